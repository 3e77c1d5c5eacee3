/*
 * Checks the named sort orders of dbf::Table: walking and seeking by key, limiting the walk to a
 * scope, and keeping the keys right while records change. The tests begin with fill(), which
 * writes the seven rows, commits them and then builds two orders over the existing records. An
 * order has to be chosen with setOrder() before scopes and seeks work on its keys. Expected
 * results are mostly record numbers, which are the positions in rows counted from 1. The last test
 * starts several processes that append to the same table at once.
 */
#include "platform/dbf/table.h"
#include "support/test_paths.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The BOXDATE key built from these fields is 5 + 8 + 8 = 21 characters. Fixed widths make plain
// text comparison sort by box, then date, then time.
const QList<dbf::Field> mailFields = {
    {QStringLiteral("BOXID"), 'C', 5, 0},
    {QStringLiteral("E_DATE"), 'D', 8, 0},
    {QStringLiteral("E_TIME"), 'C', 8, 0},
    {QStringLiteral("E_SUBJECT"), 'C', 20, 0},
    {QStringLiteral("E_SIZE"), 'N', 8, 0},
    {QStringLiteral("E_BODY"), 'M', 10, 0},
};

// Holds only what fill() writes from a table row; E_SIZE is never filled and E_BODY is derived
// from the subject.
struct Row {
    const char *box;
    QDate date;
    const char *time;
    const char *subject;
};

// Rows in an order that differs from the key order on purpose.
const Row rows[] = {
    {"BOX02", QDate(2026, 3, 2), "10:00:00", "out b"},     // 1
    {"BOX01", QDate(2026, 3, 5), "09:00:00", "in c"},      // 2
    {"BOX01", QDate(2026, 3, 1), "08:00:00", "in a"},      // 3
    {"BOX03", QDate(2026, 1, 1), "07:00:00", "deleted"},   // 4
    {"BOX01", QDate(2026, 3, 1), "12:30:00", "in b"},      // 5
    {"BOX02", QDate(2026, 2, 1), "10:00:00", "out a"},     // 6
    {"BOX04", QDate(2026, 3, 9), "11:00:00", "sent"},      // 7
};

class DbfOrder : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("EMAIL.DBF")); }

    // Leaves the table open for the caller, with both orders built but neither chosen.
    void fill(dbf::Table &table)
    {
        ASSERT_TRUE(table.create(path(), mailFields)) << table.errorString().toStdString();
        for (const Row &row : rows) {
            ASSERT_TRUE(table.append());
            table.put("BOXID", QString::fromLatin1(row.box));
            table.put("E_DATE", row.date);
            table.put("E_TIME", QString::fromLatin1(row.time));
            table.put("E_SUBJECT", QString::fromLatin1(row.subject));
            table.put("E_BODY", QString(QStringLiteral("text of ") + QString::fromLatin1(row.subject)));
        }
        // The rows are written before the orders exist, so createOrder() has to index records
        // already present.
        ASSERT_TRUE(table.commit());
        ASSERT_TRUE(table.createOrder("BOXDATE", "BOXID+DTOS(E_DATE)+E_TIME")) << table.errorString().toStdString();
        ASSERT_TRUE(table.createOrder("SUBJECT", "UPPER(E_SUBJECT)"));
    }

    // Record numbers from the top to the end, and back from the bottom.
    static QList<int> walk(dbf::Table &table)
    {
        QList<int> seen;
        for (table.goTop(); !table.eof(); table.skip())
            seen << table.recordNumber();
        return seen;
    }
    static QList<int> walkBack(dbf::Table &table)
    {
        // Mirrors walk(). An empty scope may leave goBottom() at either end position, so both are
        // tested before the first record number is taken.
        QList<int> seen;
        table.goBottom();
        while (!table.eof() && !table.bof()) {
            seen << table.recordNumber();
            table.skip(-1);
            if (table.bof())
                break;
        }
        return seen;
    }
};

} // namespace

TEST_F(DbfOrder, ScopesAndOrderingByBox)
{
    dbf::Table table;
    fill(table);
    ASSERT_TRUE(table.setOrder("boxdate"));
    EXPECT_EQ(table.order(), QStringLiteral("BOXDATE"));

    // A null bound leaves that side open. Bounds are compared as prefixes, so "BOX01202603" on
    // both sides takes in every March key of BOX01, which is records 3, 5 and 2, while adding the
    // day "01" leaves only 3 and 5.
    struct Case {
        const char *top;
        const char *bottom;
        QList<int> expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, {3, 5, 2, 6, 1, 4, 7}},
        {"BOX01", "BOX01", {3, 5, 2}},
        {"BOX02", "BOX02", {6, 1}},
        {"BOX02", "BOX03", {6, 1, 4}},
        {"BOX05", "BOX05", {}},
        {"BOX01202603", "BOX01202603", {3, 5, 2}},
        {"BOX0120260301", "BOX0120260301", {3, 5}},
        {"BOX03", nullptr, {4, 7}},
        {nullptr, "BOX01", {3, 5, 2}},
    };
    for (const Case &c : cases) {
        table.setScope(c.top ? QVariant(QString::fromLatin1(c.top)) : QVariant(),
                       c.bottom ? QVariant(QString::fromLatin1(c.bottom)) : QVariant());
        EXPECT_EQ(walk(table), c.expected) << (c.top ? c.top : "-") << " .. " << (c.bottom ? c.bottom : "-");
        // The backward walk must give the same records in exactly the opposite order, so one
        // expected list serves both directions.
        QList<int> reversed(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(walkBack(table), reversed) << (c.top ? c.top : "-") << " .. " << (c.bottom ? c.bottom : "-");
        if (c.expected.isEmpty()) {
            // No record matches, so the top of the scope is already the end position.
            table.goTop();
            EXPECT_TRUE(table.eof());
        }
    }
    // The natural order again.
    ASSERT_TRUE(table.setOrder(QString()));
    EXPECT_EQ(walk(table), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // An unknown name is refused and the table stays in natural order, with an empty order name.
    EXPECT_FALSE(table.setOrder("NOSUCH"));
    EXPECT_EQ(table.order(), QString());
}

TEST_F(DbfOrder, SeekHardSoftAndWithinScope)
{
    dbf::Table table;
    fill(table);
    ASSERT_TRUE(table.setOrder("BOXDATE"));
    // A hard seek that misses goes to the end position. A soft one stops at the next higher key
    // but still reports not found: "BOX0120260302" lies between the keys of 1 and 5 March and so
    // stops at record 2. A scope limits both kinds: soft "BOX00" in scope BOX02 stops at record 6,
    // although record 3 has the next higher key in the whole order.
    struct Case {
        const char *key;
        bool soft;
        const char *scope;
        bool found;
        int record; // 0 = the end position
    };
    const Case cases[] = {
        {"BOX02", false, nullptr, true, 6},
        {"BOX0120260305", false, nullptr, true, 2},
        {"BOX0120260302", false, nullptr, false, 0},
        {"BOX0120260302", true, nullptr, false, 2},
        {"BOX09", true, nullptr, false, 0},
        {"BOX04", false, "BOX01", false, 0},
        {"BOX00", true, "BOX02", false, 6},
    };
    for (const Case &c : cases) {
        // The same table runs through all the cases, so each one has to set or clear the scope
        // left by the one before.
        if (c.scope)
            table.setScope(QString::fromLatin1(c.scope), QString::fromLatin1(c.scope));
        else
            table.clearScope();
        EXPECT_EQ(table.seek(QString::fromLatin1(c.key), c.soft), c.found) << c.key;
        EXPECT_EQ(table.found(), c.found) << c.key;
        if (c.record)
            EXPECT_EQ(table.recordNumber(), c.record) << c.key;
        else
            EXPECT_TRUE(table.eof()) << c.key;
    }
    // A second order with UPPER: case does not matter in the key.
    ASSERT_TRUE(table.setOrder("SUBJECT"));
    EXPECT_TRUE(table.seek(QStringLiteral("IN B")));
    EXPECT_EQ(table.recordNumber(), 5);
    // The key is built from a field 20 wide, so trimmed() allows for the padding.
    EXPECT_EQ(table.currentKey().trimmed(), QStringLiteral("IN B"));
}

TEST_F(DbfOrder, OrdersStayRightAfterAppendChangeDeleteAndPack)
{
    dbf::Table table;
    fill(table);
    table.setSkipDeleted(true);
    ASSERT_TRUE(table.setOrder("BOXDATE"));
    table.setScope(QStringLiteral("BOX01"), QStringLiteral("BOX01"));

    // Append: the new mail takes its place by date within the box.
    ASSERT_TRUE(table.append());
    table.put("BOXID", QStringLiteral("BOX01"));
    table.put("E_DATE", QDate(2026, 3, 3));
    table.put("E_TIME", QStringLiteral("06:00:00"));
    ASSERT_TRUE(table.commit());
    EXPECT_EQ(walk(table), (QList<int>{3, 5, 8, 2}));

    // Change of the key: a mail moved to another box leaves this scope at once.
    ASSERT_TRUE(table.goTo(5));
    // Changing BOXID changes the key, so commit() has to take the old key out of the order and
    // enter the new one.
    table.put("BOXID", QStringLiteral("BOX03"));
    ASSERT_TRUE(table.commit());
    EXPECT_EQ(walk(table), (QList<int>{3, 8, 2}));
    table.setScope(QStringLiteral("BOX03"), QStringLiteral("BOX03"));
    // Record 5 now follows record 4, since 1 March comes after 1 January within BOX03.
    EXPECT_EQ(walk(table), (QList<int>{4, 5}));

    // Walking a scope while moving its records out of it, as emptying a box does.
    for (table.goTop(); !table.eof(); table.skip())
        table.deleteRecord();
    table.commit();
    EXPECT_EQ(walk(table), QList<int>{});

    // Delete hides, pack renumbers; the orders are built anew.
    ASSERT_TRUE(table.pack());
    EXPECT_EQ(table.recordCount(), 6);
    table.clearScope();
    QStringList subjects;
    for (table.goTop(); !table.eof(); table.skip())
        subjects << table.get("E_SUBJECT").toString();
    // The empty subject belongs to the appended record, which never got one; it stands second
    // because of its date.
    EXPECT_EQ(subjects, (QStringList{"in a", "", "in c", "out a", "out b", "sent"}));
    table.goTop();
    // The memo text must still belong to its record after the pack.
    EXPECT_EQ(table.get("E_BODY").toString(), QStringLiteral("text of in a"));

    // The production index opens with the table; another table object's append is seen
    // after a refresh.
    ASSERT_TRUE(table.close());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("EMAIL.tags"))));
    dbf::Table reopened;
    ASSERT_TRUE(reopened.open(path())) << reopened.errorString().toStdString();
    // No order is created on this object; names and expressions come from the index stored beside
    // the table.
    EXPECT_EQ(reopened.orders(), (QStringList{"BOXDATE", "SUBJECT"}));
    EXPECT_EQ(reopened.orderExpression("boxdate"), QStringLiteral("BOXID+DTOS(E_DATE)+E_TIME"));
    ASSERT_TRUE(reopened.setOrder("BOXDATE"));
    reopened.setScope(QStringLiteral("BOX02"), QStringLiteral("BOX02"));
    {
        // This object chooses no order, yet its append must reach the stored index.
        dbf::Table other;
        ASSERT_TRUE(other.open(path()));
        ASSERT_TRUE(other.append());
        other.put("BOXID", QStringLiteral("BOX02"));
        other.put("E_DATE", QDate(2025, 12, 31));
        ASSERT_TRUE(other.close());
    }
    ASSERT_TRUE(reopened.refresh());
    // The new date is earlier than any other in BOX02, so the record has to come up first.
    reopened.goTop();
    EXPECT_EQ(reopened.get("E_DATE").toDate(), QDate(2025, 12, 31));
}

TEST_F(DbfOrder, RefusesBadTagsAndExpressions)
{
    dbf::Table table;
    fill(table);
    // In turn: an unknown field, DTOS() on a text field, a memo as a key, an expression that
    // breaks off after the plus, and a tag that begins with a digit.
    EXPECT_FALSE(table.createOrder("X", "NOFIELD"));
    EXPECT_FALSE(table.createOrder("X", "DTOS(BOXID)"));
    EXPECT_FALSE(table.createOrder("X", "E_BODY"));
    EXPECT_FALSE(table.createOrder("X", "BOXID+"));
    EXPECT_FALSE(table.createOrder("1BAD", "BOXID"));
    EXPECT_TRUE(table.createOrder("SIZE", "STR(E_SIZE,8)+BOXID"));
    // The refused tags leave no trace, and the list keeps the order of creation.
    EXPECT_EQ(table.orders(), (QStringList{"BOXDATE", "SUBJECT", "SIZE"}));
    // Creating an order does not choose it, so there are no keys to seek in.
    EXPECT_FALSE(table.seek(QStringLiteral("x"))); // no order chosen
}

// Several processes append to one table at once: every record arrives whole, each under
// its own number, and the order holds them all.
TEST_F(DbfOrder, AppendsFromSeveralProcesses)
{
    {
        // The inner block ends the life of this table object before the other processes open the
        // file.
        dbf::Table table;
        fill(table);
    }
    const int processes = 4;
    const int each = 40;
    QList<QProcess *> running;
    for (int p = 0; p < processes; ++p) {
        // All the processes are started before any is waited for, so that their appends overlap.
        // Each gets the table path, its own tag P0 to P3 and its record count through the
        // environment.
        auto *process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBF_APPEND_TABLE"), path());
        env.insert(QStringLiteral("DBF_APPEND_TAG"), QStringLiteral("P%1").arg(p));
        env.insert(QStringLiteral("DBF_APPEND_COUNT"), QString::number(each));
        process->setProcessEnvironment(env);
        process->start(testpaths::binaryDir() + QStringLiteral("/tests/stations/dbf-appender"), QStringList());
        running << process;
    }
    for (QProcess *process : running) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardOutput().toStdString();
        delete process;
    }
    dbf::Table table;
    ASSERT_TRUE(table.open(path()));
    // The seven rows of fill() and 4 * 40 appended ones make 167; a lost or overwritten append
    // would lower the count.
    EXPECT_EQ(table.recordCount(), int(std::size(rows)) + processes * each);
    ASSERT_TRUE(table.setOrder("SUBJECT"));
    for (int p = 0; p < processes; ++p) {
        // The space ends the tag: "P1" alone would also match subjects beginning with "P10".
        table.setScope(QStringLiteral("P%1 ").arg(p), QStringLiteral("P%1 ").arg(p));
        int count = 0;
        for (table.goTop(); !table.eof(); table.skip()) {
            const QString subject = table.get("E_SUBJECT").toString();
            // Comparing the memo with the subject of the same record shows up texts mixed between
            // processes.
            EXPECT_EQ(table.get("E_BODY").toString(), QStringLiteral("body of ") + subject);
            ++count;
        }
        EXPECT_EQ(count, each) << p;
    }
}

