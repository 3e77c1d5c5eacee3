// A table's summary given again without reading while nothing it read can have changed: what
// another process, another connection of this process and the connection's own statements
// change is seen; a summary a run notes after its own writes is given after its commit only
// while nothing changed since.

#include "platform/sql/trace.h"
#include "support/tsql_process.h"
#include "tsql_fixture.h"

#include <functional>

namespace {

// Sets up one table in each place a summary can come from: the connection's own database, the
// attached one, a global work table and a local one. The tests ask for a summary through
// summary(), which also tells whether a select ran for it, and hold it against fresh(), which puts
// its own query. A kept summary is right only when both agree, so a stale value shows even where
// the read count is as expected.
class KeptSummariesTest : public TsqlTest {
protected:
    void SetUp() override
    {
        TsqlTest::SetUp();
        run(QStringLiteral("create table su (k int, n numeric(10,2), t varchar(10))"));
        run(QStringLiteral("insert into su values (1, 10, 'ab')"));
        run(QStringLiteral("insert into su values (2, 12, 'cd')"));
        run(QStringLiteral("create table uctovnictvo.dbo.ro (k int, suma numeric(10,2))"));
        run(QStringLiteral("insert into uctovnictvo.dbo.ro values (1, 5)"));
        run(QStringLiteral("create table ##g (k int, suma numeric(10,2))"));
        run(QStringLiteral("insert into ##g values (1, 7)"));
        run(QStringLiteral("create table #t (k int, suma numeric(10,2))"));
        run(QStringLiteral("insert into #t values (1, 3)"));
        // Only selects on c that work out a checksum are counted, so the statements a test runs to
        // make its changes leave the count alone.
        sql::setStatementTrace([this](const sql::Connection &on, sql::TraceKind kind, const QString &text) {
            if (&on == &c && kind == sql::TraceKind::Select && text.contains(QLatin1String("checksum_agg")))
                ++reads;
        });
    }
    // The trace is set by a free function and its handler captures this fixture; left in place, it
    // would be called after the fixture is gone.
    void TearDown() override { sql::setStatementTrace({}); }

    QString folder() const { return dir.path(); }

    // The summary through the connection, and whether it was read.
    QString summary(const QString &table, bool *read = nullptr, const QList<QStringList> &sets = {})
    {
        // The count is never set back, so only its difference around this one call matters;
        // checksum queries put elsewhere in a test cannot be mistaken for a read.
        const int before = reads;
        const QString s = c.rowsSummary(table, sets.isEmpty() ? columns(table) : sets);
        if (read)
            *read = reads != before;
        return s;
    }
    // One set holding every column of the table, chosen by the end of its name: su has k, n and t,
    // while ro, ##g, #t and si have k and suma. A new table must fit one of the two.
    static QList<QStringList> columns(const QString &table)
    {
        return {table.endsWith(u"su") ? QStringList{QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("t")}
                                      : QStringList{QStringLiteral("k"), QStringLiteral("suma")}};
    }
    // The same summary read afresh, past what the connection keeps.
    QString fresh(const QString &table)
    {
        // Gives the form rowsSummary has for one set, the row count, a colon and the checksum.
        // Over no rows checksum_agg is NULL, so an empty table gives "0:"; a result without
        // exactly two columns in its first row gives an empty string.
        const auto r = rows(QStringLiteral("select count(*), checksum_agg(h0) from (select binary_checksum(")
                            + columns(table).first().join(u',') + QStringLiteral(") as h0 from ") + table + QStringLiteral(") s"));
        return r.isEmpty() || r.first().size() != 2 ? QString()
                                                    : r.first().at(0) + u':' + (r.first().at(1) == u"NULL" ? QString() : r.first().at(1));
    }

    int reads = 0;
};

// The cases run in order on the same tables, and each starts from what the earlier ones left.
// Every case takes a summary, makes its change and asks again.
TEST_F(KeptSummariesTest, AChangeIsSeenWhoeverMadeItAndNothingElseMakesARead)
{
    sql::Connection second;
    ASSERT_TRUE(second.connect(settings()));
    const QString ro = QStringLiteral("uctovnictvo.dbo.ro"), su = QStringLiteral("su");
    struct Case {
        const char *what;
        QString table;
        std::function<void()> change;
        // Apart from differs, since a write that leaves the values as they were still costs a
        // read: "set t=t" expects true here and false there.
        bool read;    // the summary is read again; else given as kept
        bool differs; // from the one before
    };
    const Case cases[] = {
        {"nothing changed", su, [] {}, false, false},
        {"an update of no row", su, [&] { run(QStringLiteral("update su set n=n+1 where 1=0")); }, false, false},
        {"a read of another table", su, [&] { rows(QStringLiteral("select * from uctovnictvo.dbo.ro")); }, false, false},
        {"another process's update", su,
         [&] { EXPECT_EQ(tsqlProcess(folder(), QStringLiteral("update su set n=n+1 where k=1\n")), QString()); }, true, true},
        {"another process's insert into the attached database", ro,
         [&] { EXPECT_EQ(tsqlProcess(folder(), QStringLiteral("insert into uctovnictvo.dbo.ro values (2, 6)\n")), QString()); },
         true, true},
        {"another process's change of another database", su,
         [&] { EXPECT_EQ(tsqlProcess(folder(), QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1\n")), QString()); },
         false, false},
        {"a second connection's commit", su, [&] { run(second, QStringLiteral("delete from su where k=2")); }, true, true},
        {"a second connection's commit to a global work table", QStringLiteral("##g"),
         [&] { run(second, QStringLiteral("update ##g set suma=8")); }, true, true},
        {"an own update", ro, [&] { run(QStringLiteral("update uctovnictvo.dbo.ro set suma=0 where k=1")); }, true, true},
        {"an own insert into a work table", QStringLiteral("#t"), [&] { run(QStringLiteral("insert into #t values (2, 4)")); }, true, true},
        {"an own select into a work table", ro, [&] { run(QStringLiteral("select k, n into #w from su")); }, false, false},
        {"an own update to the same value", su, [&] { run(QStringLiteral("update su set t=t")); }, true, false},
        {"an own table of the same name found before the attached one", QStringLiteral("ro"),
         [&] {
             // Until now the bare name ro reached the attached table, which has two rows by this
             // case; from here it means this one with a single row, so the count alone goes from 2
             // to 1.
             run(QStringLiteral("create table ro (k int, suma numeric(10,2))"));
             run(QStringLiteral("insert into ro values (9, 9)"));
         },
         true, true},
        {"an own select into after a drop", QStringLiteral("si"),
         [&] {
             run(QStringLiteral("drop table si"));
             // By now su holds only (1, 11, 'ab'), so si goes from suma 10 to 11. The difference
             // rests on the earlier case that added 1 to n where k=1.
             run(QStringLiteral("select k, n as suma into si from su"));
         },
         true, true},
        {"an own drop and create of the same table", QStringLiteral("si"),
         [&] {
             run(QStringLiteral("drop table si"));
             // The new table has the same name and columns but no rows, so the summary goes from
             // one row to "0:".
             run(QStringLiteral("create table si (k int, suma numeric(10,2))"));
         },
         true, true},
    };
    // Must come before the loop: the changes run only when called there, and this copy has to take
    // su's row while n is still 10.
    run(QStringLiteral("select k, n as suma into si from su where k=1"));
    for (const Case &p : cases) {
        const QString before = summary(p.table);
        ASSERT_FALSE(before.isEmpty()) << p.what;
        p.change();
        bool read = false;
        const QString after = summary(p.table, &read);
        // The value must be right whether it was read or kept; the next two checks tell which it
        // was, and that the change did what its case says.
        EXPECT_EQ(after, fresh(p.table)) << p.what;
        EXPECT_EQ(read, p.read) << p.what;
        EXPECT_EQ(after != before, p.differs) << p.what;
    }
}

TEST_F(KeptSummariesTest, ASetReadWithAnotherIsGivenAlone)
{
    const QStringList a{QStringLiteral("k")}, b{QStringLiteral("n"), QStringLiteral("t")};
    bool read = false;
    // Two sets give the count, then a checksum for each in the order asked. From "2:A:B", asking
    // for b alone must give "2:B", and b before a "2:B:A", both without a read.
    const QString both = summary(QStringLiteral("su"), &read, {a, b});
    EXPECT_TRUE(read);
    EXPECT_EQ(summary(QStringLiteral("su"), &read, {b}), both.section(u':', 0, 0) + u':' + both.section(u':', 2, 2));
    EXPECT_FALSE(read);
    EXPECT_EQ(summary(QStringLiteral("su"), &read, {b, a}),
              both.section(u':', 0, 0) + u':' + both.section(u':', 2, 2) + u':' + both.section(u':', 1, 1));
    EXPECT_FALSE(read);
}

TEST_F(KeptSummariesTest, ASummaryReadInATransactionRolledBackIsNotGiven)
{
    const QString before = summary(QStringLiteral("su"));
    ASSERT_TRUE(c.setAutoCommit(false));
    run(QStringLiteral("update su set n=99 where k=1"));
    // This summary is of n=99, which the rollback undoes; given again afterwards it would describe
    // rows that no longer exist.
    const QString inside = summary(QStringLiteral("su"));
    EXPECT_NE(inside, before);
    ASSERT_TRUE(c.rollback());
    bool read = false;
    EXPECT_EQ(summary(QStringLiteral("su"), &read), before);
    // The value equals the first summary, yet it has to come from a new read.
    EXPECT_TRUE(read);
}

TEST_F(KeptSummariesTest, ASummaryNotedAfterOwnWritesIsGivenAfterTheCommitWhileNothingChanged)
{
    // Each case: the writes, the summary worked out (here read, as a run works it out without
    // reading) and noted; then what happens before the commit and after it.
    struct Case {
        const char *what;
        std::function<void()> beforeCommit;
        bool commit;
        std::function<void()> afterCommit;
        bool given;
    };
    const Case cases[] = {
        {"nothing else", [] {}, true, [] {}, true},
        {"a write after the note", [&] { run(QStringLiteral("update su set t='zz' where k=2")); }, true, [] {}, false},
        {"a rollback", [] {}, false, [] {}, false},
        {"another process's commit after ours", [] {}, true,
         [&] { EXPECT_EQ(tsqlProcess(folder(), QStringLiteral("update su set n=n+5 where k=2\n")), QString()); }, false},
    };
    int round = 0;
    for (const Case &p : cases) {
        ASSERT_TRUE(c.setAutoCommit(false));
        // n is 101 in the first round and 104 in the last, so each round's update really changes
        // the row and an earlier round's summary cannot pass for the current one.
        run(QStringLiteral("update su set n=") + QString::number(100 + ++round) + QStringLiteral(" where k=1"));
        // Read inside the transaction, so it includes the pending update. It goes past
        // rowsSummary, which leaves the note below as the only way the connection learns of it.
        const QString worked = fresh(QStringLiteral("su"));
        c.noteRowsSummary(QStringLiteral("su"), columns(QStringLiteral("su")), QString(), worked);
        p.beforeCommit();
        ASSERT_TRUE(p.commit ? c.commit() : c.rollback()) << p.what;
        // Back to autocommit before the last step, so that the summary is asked for outside the
        // transaction.
        ASSERT_TRUE(c.setAutoCommit(true));
        p.afterCommit();
        bool read = false;
        EXPECT_EQ(summary(QStringLiteral("su"), &read), fresh(QStringLiteral("su"))) << p.what;
        EXPECT_EQ(read, !p.given) << p.what;
    }
    // Outside a transaction a note is nothing.
    const QString now = fresh(QStringLiteral("su"));
    run(QStringLiteral("update su set n=1 where k=1"));
    // The noted value was taken before the update to n=1 and is already out of date; if the
    // connection took it, the check below would get the old summary.
    c.noteRowsSummary(QStringLiteral("su"), columns(QStringLiteral("su")), QString(), now);
    bool read = false;
    EXPECT_EQ(summary(QStringLiteral("su"), &read), fresh(QStringLiteral("su")));
    EXPECT_TRUE(read);
}

TEST_F(KeptSummariesTest, ANoteOfATransactionThatHeldNoLockOfTheTableIsNotGivenOnceAnotherConnectionCommittedToIt)
{
    // A transaction that changed only a work table holds no lock of the office's tables:
    // another connection commits to the noted table between the note and the commit.
    sql::Connection second;
    ASSERT_TRUE(second.connect(settings()));
    ASSERT_TRUE(c.setAutoCommit(false));
    run(QStringLiteral("update ##g set suma=9"));
    const QString worked = fresh(QStringLiteral("su"));
    c.noteRowsSummary(QStringLiteral("su"), columns(QStringLiteral("su")), QString(), worked);
    // Raises n from 10 to 11 after the note was taken, so the noted summary is out of date before
    // c commits.
    run(second, QStringLiteral("update su set n=n+1 where k=1"));
    ASSERT_TRUE(c.commit());
    ASSERT_TRUE(c.setAutoCommit(true));
    bool read = false;
    const QString after = summary(QStringLiteral("su"), &read);
    EXPECT_TRUE(read);
    // Shows that the other connection's update really changed the summary; without it, a note
    // wrongly given could equal the right value.
    EXPECT_NE(after, worked);
    EXPECT_EQ(after, fresh(QStringLiteral("su")));
}

} // namespace
