// Change stamps of the embedded engine: a piece of work remembered after it read tables is
// "unchanged" only while nothing it read has changed since; the engine's own tables are not
// written through it; a table without its counting triggers is never remembered.

#include "tsql_fixture.h"

#include "platform/sql/table_marks.h"

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace {

class ChangeStampsTest : public TsqlTest {
protected:
    void SetUp() override
    {
        TsqlTest::SetUp();
        run(QStringLiteral("create table obj (cislo int, pol char(6), pozn varchar(20))"));
        run(QStringLiteral("create table uctovnictvo.dbo.ro (pol char(6), suma numeric(14,2), stav char(1))"));
        run(QStringLiteral("insert into obj values (1, '611000', ''), (2, '612000', '')"));
        run(QStringLiteral("insert into uctovnictvo.dbo.ro values ('611000', 10, 'U'), ('612000', 5, 'U')"));
        ASSERT_TRUE(w.connect(settings(QStringLiteral("w"))));
        ASSERT_TRUE(w.setAutoCommit(false));
        run(w, QStringLiteral("create table ##pom (pol char(6), popis varchar(20), suma numeric(14,2))"));
        run(w, QStringLiteral("insert into ##pom values ('611000', 'a', 0), ('612000', 'b', 0)"));
        ASSERT_TRUE(w.commit());
    }

    // The work: the postings of the work table's lines summed into it, remembered under `key`.
    bool work(const QString &key = QStringLiteral("work"), const QList<sql::RowLog> &logs = {})
    {
        w.watchReads(logs);
        sql::Statement st(w, QStringLiteral("update ##pom set suma=(select sum(r.suma) from uctovnictvo.dbo.ro r, obj o"
                                            " where r.pol=##pom.pol and o.pol=r.pol and r.stav='U')"));
        if (!st.execute())
            return false;
        const bool remembered = w.rememberReads(key);
        return w.commit() && remembered;
    }

    sql::Connection w;
};

TEST_F(ChangeStampsTest, WorkIsUnchangedOnlyWhileNothingItReadChanged)
{
    struct Case {
        const char *change; // on another connection (committed), or on the work's own, rolled back
        bool own;
        bool changed;
    } cases[] = {
        {"select count(*) from obj", false, false},
        {"update uctovnictvo.dbo.ro set suma=suma+1 where pol='611000'", false, true},
        {"insert into uctovnictvo.dbo.ro values ('699000', 1, 'N')", false, true},
        {"delete from uctovnictvo.dbo.ro where stav='N'", false, true},
        {"update obj set pozn='x'", false, true}, // a table read is counted whole: any column
        {"update obj set pozn=pozn", false, true},
        {"update ##pom set popis='c'", true, false}, // the work table's columns not read
        {"update ##pom set suma=suma+1", true, true},
        {"update ##pom set pol='613000' where pol='612000'", true, true},
        {"insert into ##pom select pol, 'z', suma from ##pom where pol='611000';"
         " delete from ##pom where pol='611000' and popis<>'z'",
         true, false}, // the same values in another row
        {"update uctovnictvo.dbo.ro set suma=99", true, false}, // rolled back below
        {"create table nova (a int)", false, true},              // the database's schema
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.change);
        ASSERT_TRUE(work());
        ASSERT_TRUE(w.readsUnchanged(QStringLiteral("work")));
        EXPECT_FALSE(w.readsUnchanged(QStringLiteral("other work")));
        const bool rolledBack = QByteArray(k.change).contains("suma=99");
        run(k.own ? w : c, QString::fromUtf8(k.change));
        if (k.own && rolledBack) {
            ASSERT_TRUE(w.rollback());
        } else if (k.own) {
            ASSERT_TRUE(w.commit());
        }
        EXPECT_EQ(w.readsUnchanged(QStringLiteral("work")), !k.changed);
    }
}

// A statement the work makes while watching is paused (a lock it takes) is not among what it
// read: another connection's change of that table leaves the work unchanged. The same
// statement watched makes the change count, and the reads after the pause are watched again.
TEST_F(ChangeStampsTest, AStatementMadeWhileWatchingIsPausedIsNotAmongTheWorksReads)
{
    run(QStringLiteral("create table zamok (stav int not null)"));
    run(QStringLiteral("insert into zamok values (0)"));
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused" : "watched");
        w.watchReads();
        {
            std::optional<sql::WithoutWatching> pause;
            if (paused)
                pause.emplace(w);
            run(w, QStringLiteral("update zamok set stav=1-stav"));
        }
        run(w, QStringLiteral("update ##pom set suma=(select sum(r.suma) from uctovnictvo.dbo.ro r where r.pol=##pom.pol)"));
        ASSERT_TRUE(w.rememberReads(QStringLiteral("locked work")));
        ASSERT_TRUE(w.commit());
        ASSERT_TRUE(w.readsUnchanged(QStringLiteral("locked work")));
        run(c, QStringLiteral("update zamok set stav=1-stav"));
        EXPECT_EQ(w.readsUnchanged(QStringLiteral("locked work")), paused);
        run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1 where pol='611000'"));
        EXPECT_FALSE(w.readsUnchanged(QStringLiteral("locked work")));
    }
}

TEST_F(ChangeStampsTest, AnotherInstanceWithTheSameWorkTableFindsTheStateAndOneWithAnotherDoesNot)
{
    ASSERT_TRUE(work());
    sql::Connection other;
    ASSERT_TRUE(other.connect(settings(QStringLiteral("other"))));
    run(other, QStringLiteral("create table ##pom (pol char(6), popis varchar(20), suma numeric(14,2))"));
    run(other, QStringLiteral("insert into ##pom values ('612000', 'b', 5), ('611000', 'x', 10)"));
    EXPECT_TRUE(other.readsUnchanged(QStringLiteral("work")));
    run(other, QStringLiteral("update ##pom set suma=0"));
    EXPECT_FALSE(other.readsUnchanged(QStringLiteral("work")));
}

TEST_F(ChangeStampsTest, TheEngineRefusesEveryWriteOfItsOwnTablesButItsOwn)
{
    ASSERT_TRUE(work());
    const QString stamps = one(QStringLiteral("select stamps from chg_states"));
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1"));
    ASSERT_FALSE(w.readsUnchanged(QStringLiteral("work")));
    const QString now = one(QStringLiteral("select changes from uctovnictvo.dbo.chg_counts where name='ro'"));
    for (const QString &s : {QStringLiteral("update chg_states set stamps=stamps"),
                             QStringLiteral("delete from chg_states"),
                             QStringLiteral("insert into chg_states values ('k', 's', '2020-01-01')"),
                             QStringLiteral("update uctovnictvo.dbo.chg_counts set changes=changes-1 where name='ro'"),
                             QStringLiteral("delete from uctovnictvo.dbo.chg_counts"),
                             QStringLiteral("drop table chg_states"),
                             QStringLiteral("drop table uctovnictvo.dbo.chg_counts")}) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_TRUE(error(s).isError());
        EXPECT_TRUE(error(w, s).isError());
        w.rollback();
    }
    EXPECT_EQ(one(QStringLiteral("select stamps from chg_states")), stamps);
    EXPECT_EQ(one(QStringLiteral("select changes from uctovnictvo.dbo.chg_counts where name='ro'")), now);
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("work")));
}

TEST_F(ChangeStampsTest, ATableWithoutItsTriggersIsNeverRememberedUntilTheyAreBack)
{
    ASSERT_TRUE(work());
    // Dropped by a program of its own on the accounting database's file.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "drop trigger chg_upd_ro", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("work")));
    EXPECT_FALSE(work());
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("work")));
    // The next connection opened puts them back.
    sql::Connection again;
    ASSERT_TRUE(again.connect(settings(QStringLiteral("again"))));
    EXPECT_TRUE(work());
    EXPECT_TRUE(w.readsUnchanged(QStringLiteral("work")));
    // A table created through the engine is counted from its creation.
    run(c, QStringLiteral("create table nova (pol char(6))"));
    w.watchReads();
    run(w, QStringLiteral("update ##pom set popis=(select max(pol) from nova)"));
    ASSERT_TRUE(w.rememberReads(QStringLiteral("nova")));
    ASSERT_TRUE(w.commit());
    EXPECT_TRUE(w.readsUnchanged(QStringLiteral("nova")));
    run(c, QStringLiteral("insert into nova values ('1')"));
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("nova")));
}

// How a table stands: another text once any row of it is written, by another connection or by
// this one's pending work (whose text, rolled back, is never seen again); nothing where the
// engine cannot tell.
TEST_F(ChangeStampsTest, ATablesStateIsAnotherOnceARowOfItIsWrittenAndNothingWhereItCannotBeTold)
{
    const QString ro = QStringLiteral("uctovnictvo.dbo.ro");
    const QString pred = w.tableState(ro);
    ASSERT_FALSE(pred.isEmpty());
    EXPECT_EQ(c.tableState(ro), pred);
    EXPECT_EQ(w.tableState(QStringLiteral("ro")), pred); // unqualified, as a statement finds it
    EXPECT_EQ(w.tableState(QStringLiteral("UCTOVNICTVO..RO")), pred);
    EXPECT_FALSE(w.tableState(QStringLiteral("obj")).isEmpty());
    EXPECT_NE(w.tableState(QStringLiteral("obj")), pred);
    run(c, QStringLiteral("select count(*) from uctovnictvo.dbo.ro"));
    run(c, QStringLiteral("update obj set pozn='y'"));
    EXPECT_EQ(w.tableState(ro), pred);

    run(w, QStringLiteral("update uctovnictvo.dbo.ro set suma=99"));
    const QString pending = w.tableState(ro);
    EXPECT_NE(pending, pred);
    ASSERT_TRUE(w.rollback());
    EXPECT_EQ(w.tableState(ro), pred);
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=99 where pol='611000'"));
    const QString po = w.tableState(ro);
    EXPECT_NE(po, pred);
    EXPECT_NE(po, pending);
    run(c, QStringLiteral("delete from uctovnictvo.dbo.ro where pol='612000'"));
    EXPECT_NE(w.tableState(ro), po);

    for (const char *nic : {"##pom", "nosuch.dbo.ro", "uctovnictvo.x.ro", "uctovnictvo.dbo.nosuch", "chg_counts"}) {
        SCOPED_TRACE(nic);
        EXPECT_TRUE(w.tableState(QString::fromLatin1(nic)).isEmpty());
    }
    // A table whose counting triggers another program dropped tells nothing until they are back.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "drop trigger chg_del_ro", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_TRUE(w.tableState(ro).isEmpty());
}

// Work that reads before it takes the write lock (a mark, its reads, its transaction ended):
// what it read stands since the mark while no table it read was written, and while every commit
// of another connection to a file it read moved a counter of that file. A write of a value's
// bytes by another program moves none: it is told. A counted write of another table of the same
// file, or of another file, leaves the work's reads standing.
TEST_F(ChangeStampsTest, WorkReadBeforeTheLockStandsOnlyWhileEveryCommitToAFileItReadIsCounted)
{
    run(QStringLiteral("create table uctovnictvo.dbo.ine (x int)"));
    const auto precitane = [this] {
        w.watchReads();
        sql::markTables(w);
        run(w, QStringLiteral("select sum(suma) from uctovnictvo.dbo.ro where stav='U'"));
        EXPECT_TRUE(w.commit());
    };
    const auto stoji = [this] {
        const std::optional<bool> s = sql::readsUnchangedSinceMark(w);
        EXPECT_TRUE(w.rollback());
        return s;
    };
    const auto bajty = [this] {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_blob *blob = nullptr;
        ASSERT_EQ(sqlite3_blob_open(db, "main", "ro", "stav", 2, 1, &blob), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_blob_write(blob, "N", 1, 0), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_blob_close(blob), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    const struct {
        const char *pripad;
        std::function<void()> zapis;
        bool stoji;
    } pripady[] = {
        {"nothing written", [] {}, true},
        {"another file written", [this] { run(c, QStringLiteral("update obj set pozn='z'")); }, true},
        {"another table of the file written", [this] { run(c, QStringLiteral("insert into uctovnictvo.dbo.ine values (1)")); }, true},
        {"the table read written", [this] { run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1 where pol='612000'")); }, false},
        {"the table read written in its bytes, no trigger fired", bajty, false},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.pripad);
        precitane();
        p.zapis();
        const std::optional<bool> s = stoji();
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(*s, p.stoji);
    }
}

// How a table's database file stands for a connection: another text once another connection
// has committed to that file, a write that fires no trigger (and so leaves the table's state)
// included; the connection's own writes and another database's leave it; nothing where the
// engine cannot tell.
TEST_F(ChangeStampsTest, AFilesStateIsAnotherOnceAnotherConnectionCommitsToItWithOrWithoutTriggers)
{
    const QString ro = QStringLiteral("uctovnictvo.dbo.ro");
    const QString pred = w.fileState(ro);
    ASSERT_FALSE(pred.isEmpty());
    EXPECT_EQ(w.fileState(QStringLiteral("ro")), pred);
    run(c, QStringLiteral("update obj set pozn='y'"));
    run(w, QStringLiteral("select count(*) from uctovnictvo.dbo.ro"));
    EXPECT_EQ(w.fileState(ro), pred);
    run(w, QStringLiteral("update uctovnictvo.dbo.ro set stav='V' where pol='611000'"));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(w.fileState(ro), pred);

    run(c, QStringLiteral("update uctovnictvo.dbo.ro set stav='N' where pol='611000'"));
    const QString poPrikaze = w.fileState(ro);
    EXPECT_NE(poPrikaze, pred);
    // Another program's write of a value's bytes: no trigger counts it.
    const QString tabulka = w.tableState(ro);
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_blob *blob = nullptr;
    ASSERT_EQ(sqlite3_blob_open(db, "main", "ro", "stav", 1, 1, &blob), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_blob_write(blob, "U", 1, 0), SQLITE_OK) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_blob_close(blob), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    EXPECT_EQ(w.tableState(ro), tabulka);
    EXPECT_NE(w.fileState(ro), poPrikaze);

    for (const char *nic : {"##pom", "nosuch.dbo.ro", "uctovnictvo.x.ro"}) {
        SCOPED_TRACE(nic);
        EXPECT_TRUE(w.fileState(QString::fromLatin1(nic)).isEmpty());
    }
}

// Work that can be made again for some rows: the rows written in the logged table since the
// state (its columns before and after), Nothing when none, Unknown when an unlogged table read
// changed or the log cannot show every change since.
class RowLogTest : public ChangeStampsTest {
protected:
    // The log keeps every column the work reads of the table.
    bool logged()
    {
        return work(QStringLiteral("work"),
                    {sql::RowLog{QStringLiteral("ro"), {QStringLiteral("pol"), QStringLiteral("suma"), QStringLiteral("stav")}}});
    }
    // What changed since, in the work's write transaction, rolled back after.
    sql::Connection::Changes since(QList<sql::ChangedRow> &rows, int limit = 100)
    {
        const auto c = w.changesSince(QStringLiteral("work"), rows, limit);
        w.rollback();
        return c;
    }
    static QString text(const sql::ChangedRow &r)
    {
        QStringList b, a;
        for (const QVariant &v : r.before)
            b << v.toString().trimmed();
        for (const QVariant &v : r.after)
            a << v.toString().trimmed();
        return r.table + u':' + b.join(u',') + u'>' + a.join(u',');
    }
};

TEST_F(RowLogTest, TheRowsWrittenSinceTheStateAreGivenAsTheyWereAndAre)
{
    using C = sql::Connection::Changes;
    const struct {
        const char *change;
        C result;
        QStringList rows;
    } cases[] = {
        {"", C::Nothing, {}},
        {"update uctovnictvo.dbo.ro set suma=suma+1 where pol='611000'", C::Rows, {QStringLiteral("ro:611000,10,U>611000,11,U")}},
        {"insert into uctovnictvo.dbo.ro values ('699000', 1, 'N')", C::Rows, {QStringLiteral("ro:>699000,1,N")}},
        {"update uctovnictvo.dbo.ro set pol='613000', stav='V' where pol='612000';"
         " delete from uctovnictvo.dbo.ro where pol='613000'",
         C::Rows, {QStringLiteral("ro:612000,5,U>613000,5,V"), QStringLiteral("ro:613000,5,V>")}},
        // Values whose log entries and table rows must read alike for the table's digest: a
        // real (0.1+0.2, then rounded as stored), a text with trailing blanks, a NULL.
        {"update uctovnictvo.dbo.ro set suma=0.1e0+0.2e0, stav=NULL where pol='611000';"
         " update uctovnictvo.dbo.ro set pol='69  ' where pol='699000'",
         // (each row written twice: as the statement gives it, then in its stored form)
         C::Rows,
         {QStringLiteral("ro:611000,11,U>611000,0.3,"), QStringLiteral("ro:611000,0.3,>611000,0.3,"), QStringLiteral("ro:699000,1,N>69,1,N"),
          QStringLiteral("ro:69,1,N>69,1,N")}},
        {"update obj set pozn='x'", C::Unknown, {}}, // read, not logged
        {"create table nova (a int)", C::Unknown, {}}, // the schema
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.change);
        ASSERT_TRUE(logged());
        if (*k.change)
            run(c, QString::fromUtf8(k.change));
        QList<sql::ChangedRow> rows;
        EXPECT_EQ(int(since(rows)), int(k.result));
        QStringList got;
        for (const sql::ChangedRow &r : rows)
            got << text(r);
        EXPECT_EQ(got, k.rows);
    }
    // More changes than asked for.
    ASSERT_TRUE(logged());
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1"));
    QList<sql::ChangedRow> rows;
    EXPECT_EQ(since(rows, 1), C::Unknown);
    EXPECT_EQ(since(rows, 2), C::Rows);
}

// A logged column given a number beyond what a float holds: the statement fails with the
// server's arithmetic overflow error, nothing is written, and the log still reads back.
TEST_F(RowLogTest, ALoggedColumnsOverflowIsTheServersErrorAndTheLogStaysReadable)
{
    using C = sql::Connection::Changes;
    ASSERT_TRUE(logged());
    for (const char *s : {"update uctovnictvo.dbo.ro set pol=1e308*10", "update uctovnictvo.dbo.ro set stav=-1e308*10 where pol='611000'",
                          "insert into uctovnictvo.dbo.ro values (1e308*10, 1, 'U')"}) {
        SCOPED_TRACE(s);
        const sql::ErrorInfo e = error(QString::fromUtf8(s));
        EXPECT_EQ(e.nativeError, 8115);
        EXPECT_EQ(e.message, QStringLiteral("Arithmetic overflow error converting expression to data type float."));
    }
    QList<sql::ChangedRow> rows;
    EXPECT_EQ(int(since(rows)), int(C::Nothing));
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set stav='V' where pol='611000'"));
    EXPECT_EQ(int(since(rows)), int(C::Rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(text(rows.at(0)), QStringLiteral("ro:611000,10,U>611000,10,V"));
}

// No statement through the engine deletes a row unseen: the conflict resolutions of SQLite's
// own (REPLACE, which deletes the row in the way without its delete triggers) are refused as
// the server refuses them, and REPLACE the text function still works.
TEST_F(RowLogTest, NeverStaleNoStatementReplacesARowPastTheLog)
{
    using C = sql::Connection::Changes;
    run(c, QStringLiteral("create unique index ro_pol on uctovnictvo.dbo.ro (pol)"));
    ASSERT_TRUE(logged());
    for (const char *s : {"update or replace ro set pol='611000' where pol='612000'",
                          "replace into uctovnictvo.dbo.ro values ('611000', 1, 'N')",
                          "insert or replace into uctovnictvo.dbo.ro values ('611000', 1, 'N')",
                          "with n as (select 1 as a) replace into uctovnictvo.dbo.ro values ('611000', 1, 'N')",
                          "create table uctovnictvo.dbo.ro2 (pol char(6) primary key on conflict replace)",
                          "create table uctovnictvo.dbo.ro2 (pol char(6), unique (pol) on conflict replace)"}) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(error(QString::fromUtf8(s)).isError());
    }
    QList<sql::ChangedRow> rows;
    EXPECT_EQ(int(since(rows)), int(C::Nothing));
    ASSERT_TRUE(logged());
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set stav=replace(stav, 'U', 'V') where pol='611000' or replace(pol, '2', '1')='x'"));
    EXPECT_EQ(int(since(rows)), int(C::Rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(text(rows.at(0)), QStringLiteral("ro:611000,10,U>611000,10,V"));
}

// A row written unseen (its counter not moved) is still seen when a logged write moves the
// counter later, even where runs made from the log were remembered in between: each keeps the
// table's digest the log vouches for, never the rows as they stand.
TEST_F(RowLogTest, ARowWrittenUnseenIsSeenAtTheNextLoggedWriteAfterRunsMadeFromTheLog)
{
    using C = sql::Connection::Changes;
    const QList<sql::RowLog> logs{{QStringLiteral("ro"), {QStringLiteral("pol"), QStringLiteral("suma"), QStringLiteral("stav")}},
                                  {QStringLiteral("obj"), {QStringLiteral("pol")}}};
    // The run as a workstation makes it: from the rows written since where the log serves.
    const auto made = [&] {
        w.watchReads(logs);
        QList<sql::ChangedRow> rows;
        const C c = w.changesSince(QStringLiteral("work"), rows, 100);
        sql::Statement st(w, QStringLiteral("update ##pom set suma=(select sum(r.suma) from uctovnictvo.dbo.ro r, obj o"
                                            " where r.pol=##pom.pol and o.pol=r.pol and r.stav='U')"));
        EXPECT_TRUE(st.execute());
        EXPECT_TRUE(w.rememberReads(QStringLiteral("work")));
        EXPECT_TRUE(w.commit());
        return c;
    };
    EXPECT_EQ(made(), C::Unknown); // no state yet: the whole run
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "update ro set suma=suma+100 where rowid=1", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Another table's rows written: the run made from them, twice.
    run(c, QStringLiteral("update obj set pozn='x' where cislo=1"));
    EXPECT_EQ(made(), C::Rows);
    run(c, QStringLiteral("update obj set pozn='y' where cislo=1"));
    EXPECT_EQ(made(), C::Rows);
    // The table written unseen now written as the program writes it: its log is not trusted.
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set stav='U' where pol='612000'"));
    EXPECT_EQ(made(), C::Unknown);
    // The whole run leaves a state the log serves again.
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set stav='U' where pol='612000'"));
    EXPECT_EQ(made(), C::Rows);
}

// Another program writing the logged table with its triggers on, values of every kind: the
// table's side of the digest reads each row as the log's entry of it reads, and the log is
// trusted after each write.
TEST_F(RowLogTest, ValuesOfEveryKindReadAlikeInTheTablesDigestAndInTheLog)
{
    using C = sql::Connection::Changes;
    // The other program's table, of SQLite's own types; the engine puts its counting triggers
    // on it at its next statement that creates a table in the database.
    const auto program = [this](const QByteArray &statement) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    program("create table hodnoty (t text, f real, i integer); insert into hodnoty values ('a', 1, 1)");
    run(c, QStringLiteral("create table uctovnictvo.dbo.ina (a int)"));
    const QList<sql::RowLog> logs{{QStringLiteral("hodnoty"), {QStringLiteral("t"), QStringLiteral("f"), QStringLiteral("i")}}};
    const auto remembered = [&] {
        w.watchReads(logs);
        sql::Statement st(w, QStringLiteral("update ##pom set suma=(select count(*) from uctovnictvo.dbo.hodnoty where t<>'' or f<>0 or i<>0)"));
        return st.execute() && w.rememberReads(QStringLiteral("work")) && w.commit();
    };
    // (t, f, i) as SQLite's own literals, written in place of the row's values.
    const char *values[] = {
        "'quote \" and backslash \\', 12.3, 0",
        "'controls ' || char(8, 9, 10, 12, 13, 1, 31, 127), 12.34, -1",
        "'č€ and more', 5.0, 9223372036854775807",
        "'', -0.5, -9223372036854775808",
        "'cents', -1234567.89, 0",
        "'cents', 9999999999999.99, 0",
        "'beyond', 1e15, 0",
        "'beyond', 12345678901234.56, 0",
        "'beyond', 0.1e0 + 0.2e0, 0",
        "'beyond', 1.0 / 3, 0",
        "'beyond', 123.456, 0",
        "'beyond', 1e-7, 0",
        "'beyond', -1e300, 0",
        "'zero', -0.0, 0",
        "'zero', 0.0, 0",
        "NULL, NULL, NULL",
        "'whole', 7, 7.5",
    };
    for (const char *v : values) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(remembered());
        program("update hodnoty set (t, f, i) = (select " + QByteArray(v) + ")");
        QList<sql::ChangedRow> rows;
        EXPECT_EQ(since(rows), C::Rows);
        EXPECT_EQ(rows.size(), 1);
    }
}

// A pass over the logged table made in the work's transaction, after a write of its own that
// is then rolled back, is not taken for the table afterwards: what it saw went with the
// rollback, and the log's entries after it may reuse its ids.
TEST_F(RowLogTest, APassMadeBeforeARollbackIsNotTakenAfterIt)
{
    using C = sql::Connection::Changes;
    ASSERT_TRUE(logged());
    QList<sql::ChangedRow> rows;
    // (Another connection's commit first: a pass made before it is not taken.)
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set stav='W' where pol='611000'"));
    run(w, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1 where pol='611000'"));
    ASSERT_EQ(since(rows), C::Rows); // the pass, then the rollback
    run(w, QStringLiteral("update uctovnictvo.dbo.ro set stav='V' where pol='612000'"));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(since(rows), C::Rows);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(text(rows.at(1)), QStringLiteral("ro:612000,5,U>612000,5,V"));
}

// A pass over the logged table is not taken once the log's triggers were made again for
// another work's columns and back: the rows written meanwhile were logged by other columns.
TEST_F(RowLogTest, APassIsNotTakenAcrossTheLogsTriggersMadeAgain)
{
    using C = sql::Connection::Changes;
    ASSERT_TRUE(logged());
    // Another work that logs the table by another column (and reads one its log does not
    // keep, so that it keeps no digest of its own).
    w.watchReads({{QStringLiteral("ro"), {QStringLiteral("pol")}}});
    run(w, QStringLiteral("update ##pom set popis=(select min(pol) from uctovnictvo.dbo.ro where suma>0)"));
    ASSERT_TRUE(w.rememberReads(QStringLiteral("other")));
    ASSERT_TRUE(w.commit());
    run(w, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1 where pol='611000'"));
    ASSERT_TRUE(w.commit());
    // The work again (the whole of it: its triggers were not on the table), then another
    // connection's write by its log.
    ASSERT_TRUE(logged());
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set stav='V' where pol='612000'"));
    QList<sql::ChangedRow> rows;
    EXPECT_EQ(since(rows), C::Rows);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(text(rows.at(0)), QStringLiteral("ro:612000,5,U>612000,5,V"));
}

TEST_F(RowLogTest, ALogThatCannotShowEveryChangeSinceTheStateIsNotTrusted)
{
    using C = sql::Connection::Changes;
    // Another program on the accounting database's file, its triggers switched off: the log's
    // last entry deleted, the entry the state names given another tag (another history), the
    // log's trigger of updates dropped; a column the work reads written unseen, a row deleted
    // and another put in its place unseen (the count as it was); then a row written.
    const char *programs[] = {
        "update ro set suma=suma+100 where rowid=1",
        "delete from ro where rowid=1; insert into ro (pol, suma, stav) values ('611000', 77, 'U')",
        "delete from chg_rows where id=(select max(id) from chg_rows)",
        "update chg_rows set tag=tag+1 where id=(select max(id) from chg_rows)-2",
        "drop trigger chg_logu_ro",
        // Entries the log cannot read back: JSON that does not parse, a number no double holds,
        // values of other columns than the log's, an entry of no row.
        "update chg_rows set new_row=new_row||']' where id=(select max(id) from chg_rows)",
        "update chg_rows set new_row='[9e999,10,\"U\"]' where id=(select max(id) from chg_rows)",
        "update chg_rows set old_row='[\"611000\"]' where id=(select max(id) from chg_rows)",
        "update chg_rows set old_row=NULL, new_row=NULL where id=(select max(id) from chg_rows)",
    };
    for (const char *program : programs) {
        SCOPED_TRACE(program);
        ASSERT_TRUE(logged());
        run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1"));
        QList<sql::ChangedRow> rows;
        ASSERT_EQ(since(rows), C::Rows);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, program, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1 where pol='612000'"));
        EXPECT_EQ(since(rows), C::Unknown);
        // The whole work made again leaves a state the log serves from then on.
        ASSERT_TRUE(logged());
        run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1 where pol='611000'"));
        EXPECT_EQ(since(rows), C::Rows);
        EXPECT_EQ(rows.size(), 1);
    }
    // Through the engine the log is the engine's own, and no statement sets a database's
    // schema version back over a trigger dropped (or makes its schema writable).
    for (const QString &s : {QStringLiteral("delete from uctovnictvo.dbo.chg_rows"), QStringLiteral("update uctovnictvo.dbo.chg_rows set tag=0"),
                             QStringLiteral("insert into uctovnictvo.dbo.chg_rows (name, tag) values ('ro', 1)"),
                             QStringLiteral("pragma uctovnictvo.schema_version=1"), QStringLiteral("pragma writable_schema=1")}) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_TRUE(error(s).isError());
    }
}

} // namespace
