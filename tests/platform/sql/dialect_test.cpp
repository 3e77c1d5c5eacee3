// T-SQL on the embedded engine, one table of cases per group of rules. Expected values are
// what SQL Server returns for the same statements.

#include "tsql_fixture.h"

#include "platform/sql/sqlite/functions.h"
#include "platform/sql/time_limit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <random>

#include <sqlite3.h>

namespace {

// --- names ---------------------------------------------------------------------------------

TEST_F(TsqlTest, NamesResolveToDatabasesAndSchemas)
{
    run(QStringLiteral("CREATE TABLE uctovnictvo.dbo.rozp (pol char(6), suma numeric(14,2))"));
    run(QStringLiteral("INSERT INTO uctovnictvo.dbo.rozp VALUES ('611000', 10)"));
    run(QStringLiteral("CREATE TABLE dbo.obj (cislo char(5), pol char(6))"));
    run(QStringLiteral("INSERT INTO objednavky.dbo.obj VALUES ('1', '611000')"));
    run(QStringLiteral("INSERT INTO obj VALUES ('2', '611000')"));
    run(QStringLiteral("CREATE VIEW obj_v AS select cislo, pol from obj"));
    run(QStringLiteral("use objednavky"));

    const ValueCase cases[] = {
        {"select count(*) from uctovnictvo.dbo.rozp", "1"},
        {"select count(*) from uctovnictvo..rozp", "1"},
        {"select count(*) from UCTOVNICTVO.DBO.ROZP", "1"},
        {"select count(*) from rozp", "1"}, // unqualified: main, then the attached databases
        {"select count(*) from objednavky.dbo.obj", "2"},
        {"select count(*) from dbo.obj", "2"},
        {"select count(*) from qj.obj", "2"},
        {"select count(*) from OBJ where CISLO = '1'", "1"},
        {"select count(*) from obj o, uctovnictvo.dbo.rozp r where o.pol = r.pol", "2"},
        // A view is found as a table is, its name in letters of either case.
        {"select count(*) from OBJ_V", "2"},
        {"select count(*) from dbo.Obj_V v join uctovnictvo.dbo.rozp r on r.pol = v.pol where v.cislo = '2'", "1"},
        {"select sum(r.suma) from dbo.obj o join uctovnictvo.dbo.rozp r on r.pol = o.pol", "20"},
        {"select count(*) from sysobjects where name = 'obj' and xtype = 'U'", "1"},
        {"select count(*) from dbo.sysobjects where lower(RTrim(name)) = lower('OBJ')", "1"},
        {"select count(*) from sysobjects where name = 'rozp'", "0"},
        {"select count(*) from uctovnictvo.dbo.sysobjects where name = 'ROZP' and xtype = 'U'", "1"},
        {"select count(*) from uctovnictvo.dbo.sysobjects where name = 'obj'", "0"},
        {"select sysobjects.xtype from sysobjects where sysobjects.name = 'obj'", "U"},
        {"select o.xtype from dbo.sysobjects o where o.name = 'obj'", "U"},
    };
    EXPECT_VALUES(cases);

    // sys.indexes: each index as CREATE INDEX named it, of its table's id, unique or not.
    run(QStringLiteral("CREATE UNIQUE INDEX [obj_cislo_jedinecny] ON obj (cislo) WHERE cislo is not null"));
    run(QStringLiteral("CREATE INDEX [obj_pol] ON obj (pol)"));
    run(QStringLiteral("CREATE UNIQUE INDEX [rozp_pol] ON uctovnictvo.dbo.rozp (pol)"));
    const ValueCase indexes[] = {
        {"select i.is_unique from sys.indexes i where i.object_id = (select id from sysobjects where name = 'obj') and "
         "i.name = 'OBJ_CISLO_JEDINECNY' and i.is_disabled = 0",
         "1"},
        {"select i.is_unique from sys.indexes i where i.object_id = (select id from sysobjects where name = 'obj') and i.name = 'obj_pol'", "0"},
        {"select count(*) from sys.indexes i where i.object_id = (select id from sysobjects where name = 'obj')", "2"},
        {"select count(*) from sys.indexes i where i.name = 'rozp_pol'", "0"},
        {"select i.is_unique from sys.objects o, sys.indexes i where o.name = 'OBJ' and o.type = 'U' and i.object_id = o.object_id and "
         "i.name = 'obj_cislo_jedinecny'",
         "1"},
        {"select count(*) from sys.objects o where o.name = 'obj' and o.object_id = (select id from sysobjects where name = 'obj')", "1"},
        {"select i.is_unique from uctovnictvo.sys.indexes i where i.object_id = (select id from uctovnictvo.dbo.sysobjects where "
         "name = 'rozp') and i.name = 'rozp_pol'",
         "1"},
    };
    EXPECT_VALUES(indexes);
    run(QStringLiteral("DROP INDEX obj.obj_cislo_jedinecny"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from sys.indexes i where i.name = 'obj_cislo_jedinecny'")), QStringLiteral("0"));

    run(QStringLiteral("DELETE obj WHERE cislo = '1'"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from obj")), QStringLiteral("1"));
    run(QStringLiteral("DELETE uctovnictvo.dbo.rozp"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from uctovnictvo.dbo.rozp")), QStringLiteral("0"));
    run(QStringLiteral("select * into qj.obj_rpt from obj"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from obj_rpt")), QStringLiteral("1"));
}

// Every database of the office is read through a memory map, so the connections of the
// process and of the other workstations on the machine share the file's pages and a new one
// starts with them; the instance's work tables are not the office's.
TEST_F(TsqlTest, TheOfficesDatabasesAreReadThroughAMemoryMap)
{
    run(QStringLiteral("create table doklady (cislo int, nazov varchar(40))"));
    run(QStringLiteral("create table uctovnictvo.dbo.pohyby (cislo int)"));
    sql::Connection second(settings());
    ASSERT_TRUE(second.connect()) << second.lastError().text().toStdString();
    for (sql::Connection *on : {&c, &second})
        for (const char *schema : {"main", "uctovnictvo"}) {
            sql::Select s(*on, QStringLiteral("PRAGMA \"") + QLatin1String(schema) + QStringLiteral("\".mmap_size"));
            ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
            EXPECT_GE(s.value(1).toLongLong(), qlonglong(1) << 30) << schema;
        }
    run(second, QStringLiteral("insert into doklady values (1, 'Ťažký kôň')"));
    EXPECT_EQ(one(QStringLiteral("select nazov from doklady")), QStringLiteral("Ťažký kôň"));
}

TEST_F(TsqlTest, LiteralsCommentsAndQuotedNamesAreNeverRewritten)
{
    run(QStringLiteral("CREATE TABLE [dbo.x + ##y] ([a+b] char(10), \"c -- d\" varchar(20))"));
    run(QStringLiteral("INSERT INTO [dbo.x + ##y] VALUES ('dbo.t+1', 'it''s -- no /* c */') -- dbo.t + ##u"));
    const ValueCase cases[] = {
        {"select [a+b] from [dbo.x + ##y]", "dbo.t+1   "},
        {"select \"c -- d\" from [dbo.x + ##y] /* ##z.a + 1 */", "it's -- no /* c */"},
        {"select 'uctovnictvo.dbo.t' + '##x' -- + 1", "uctovnictvo.dbo.t##x"},
        {"select N'top 1 convert(int, x)'", "top 1 convert(int, x)"},
        {"select count(*) from [dbo.x + ##y] where [a+b] = 'DBO.T+1'", "1"},
    };
    EXPECT_VALUES(cases);
}

TEST_F(TsqlTest, UnknownStatementPassesToSqliteAndReportsItsError)
{
    const QString bad = QStringLiteral("FROBNICATE TABLE x");
    const sql::ErrorInfo e = error(bad);
    EXPECT_EQ(e.sqlState, QStringLiteral("42000"));
    EXPECT_TRUE(e.message.contains(QStringLiteral("FROBNICATE"))) << e.message.toStdString();
    EXPECT_EQ(e.statement, bad);

    EXPECT_EQ(e.message, QStringLiteral("Incorrect syntax near 'FROBNICATE'."));

    run(QStringLiteral("create table nn (k char(3) NOT NULL, v int)"));
    const sql::ErrorInfo null = error(QStringLiteral("insert into nn values (NULL, 1)"));
    EXPECT_EQ(null.sqlState, QStringLiteral("23000"));
    EXPECT_EQ(null.nativeError, 515);
    EXPECT_EQ(null.message, QStringLiteral("Cannot insert the value NULL into column 'k', table 'nn'; column does not allow nulls. INSERT fails."));

    const sql::ErrorInfo missing = error(QStringLiteral("select * from nikde"));
    EXPECT_EQ(missing.sqlState, QStringLiteral("42S02"));
    EXPECT_EQ(missing.nativeError, 208);
    EXPECT_EQ(missing.message, QStringLiteral("Invalid object name 'nikde'."));
}

// A batch the server would not compile runs none of its statements and leaves the
// transaction an earlier batch began as it was, XACT_ABORT or not; a run-time error under
// XACT_ABORT rolls it back and ends the batch.
TEST_F(TsqlTest, ABatchTheServerWouldNotCompileLeavesTheTransactionAsItWas)
{
    run(QStringLiteral("create table bt (id int)"));
    run(QStringLiteral("insert into bt values (1) insert into bt values (2)"));
    run(QStringLiteral("set xact_abort on begin tran delete from bt where id = 1"));
    const sql::ErrorInfo refused = error(QStringLiteral("delete from bt where id = 2 end"));
    EXPECT_EQ(refused.nativeError, 156);
    EXPECT_TRUE(refused.endsBatch);
    EXPECT_EQ(rows(QStringLiteral("select @@trancount, count(*) from bt")), (QList<QStringList>{{"1", "1"}}));
    const sql::ErrorInfo divided = error(QStringLiteral("select 1 / 0 delete from bt"));
    EXPECT_EQ(divided.message, QStringLiteral("Divide by zero error encountered."));
    EXPECT_TRUE(divided.endsBatch);
    EXPECT_EQ(rows(QStringLiteral("select @@trancount, count(*) from bt")), (QList<QStringList>{{"0", "2"}}));
}

TEST_F(TsqlTest, UniqueIndexesRefuseADuplicateKeepTheirFilterAndExistOnce)
{
    run(QStringLiteral("create table uk (tmst char(24) NOT NULL, cislo int NULL)"));
    run(QStringLiteral("CREATE UNIQUE INDEX [uk_tmst_jedinecny] ON uk([tmst])"));
    run(QStringLiteral("CREATE UNIQUE INDEX [uk_cislo_jedinecny] ON uk([cislo]) WHERE [cislo] IS NOT NULL"));
    run(QStringLiteral("insert into uk values ('01 Jan 2026 10:00:00:000', NULL)"));
    run(QStringLiteral("insert into uk values ('01 Jan 2026 10:00:00:003', NULL)"));
    run(QStringLiteral("insert into uk values ('01 Jan 2026 10:00:00:007', 1)"));
    struct Case {
        const char *statement;
        const char *state;
        int native;
    };
    const Case cases[] = {
        // the key again, also with trailing blanks and in other letter case: a unique index's
        // duplicate, the server's 2601
        {"insert into uk values ('01 Jan 2026 10:00:00:000', 2)", "23000", 2601},
        {"insert into uk values ('01 JAN 2026 10:00:00:000  ', 2)", "23000", 2601},
        {"insert into uk values ('01 Jan 2026 10:00:00:010', 1)", "23000", 2601},
        {"CREATE UNIQUE INDEX [uk_tmst_jedinecny] ON uk([tmst])", "42S11", 1913},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.statement);
        const sql::ErrorInfo e = error(QString::fromUtf8(k.statement));
        EXPECT_EQ(e.sqlState, QLatin1String(k.state));
        EXPECT_EQ(e.nativeError, k.native);
    }
    EXPECT_EQ(error(QStringLiteral("CREATE UNIQUE INDEX [uk_tmst_jedinecny] ON uk([tmst])")).message,
              QStringLiteral("The operation failed because an index or statistics with name 'uk_tmst_jedinecny' already exists."));
}

// An index's included columns follow its key, so a read of the key and those columns alone is
// served by the index; a unique index is unique by its key alone, its filter after them.
TEST_F(TsqlTest, AnIndexCarriesItsIncludedColumns)
{
    run(QStringLiteral("create table ic (cislo int NULL, rodcis varchar(11), suma numeric(14,2), pozn varchar(80))"));
    run(QStringLiteral("CREATE INDEX [ic_cislo_sumy] ON ic([cislo]) INCLUDE ([suma],[rodcis])"));
    run(QStringLiteral("CREATE UNIQUE INDEX [ic_rodcis] ON ic([rodcis]) INCLUDE ([suma]) WHERE [cislo] IS NOT NULL"));
    run(QStringLiteral("insert into ic values (1, 'A', 10, 'x')"));
    run(QStringLiteral("insert into ic values (NULL, 'A', 5, 'y')"));
    EXPECT_EQ(error(QStringLiteral("insert into ic values (2, 'A', 1, 'z')")).nativeError, 2601);
    const ValueCase sums[] = {
        {"select sum(suma) from ic where cislo > 0", "10"},
        {"select count(*) from ic where rodcis = 'A'", "2"},
    };
    EXPECT_VALUES(sums);
    bool covered = false;
    for (const QStringList &r : rows(QStringLiteral("explain query plan select cislo, rodcis, suma from ic where cislo > 0")))
        covered = covered || r.last().contains(QStringLiteral("COVERING INDEX"));
    EXPECT_TRUE(covered);
}

// --- global temporary tables ---------------------------------------------------------------

TEST_F(TsqlTest, GlobalTemporaryTablesAreSharedByTheInstanceAndPrivateToIt)
{
    sql::Connection write;
    ASSERT_TRUE(write.connect(settings()));
    ASSERT_TRUE(write.setAutoCommit(false));
    run(write, QStringLiteral("create table ##wordsql_jano (tmst char(24), suma numeric(14,2))"));
    run(write, QStringLiteral("insert into ##wordsql_jano values ('k1', 12.5)"));
    ASSERT_TRUE(write.commit());
    // The read connection of the same instance sees it.
    EXPECT_EQ(rows(QStringLiteral("select tmst, suma from ##wordsql_jano")),
              (QList<QStringList>{{QStringLiteral("k1                      "), QStringLiteral("12.5")}}));
    EXPECT_EQ(one(QStringLiteral("select ##wordsql_jano.suma from ##wordsql_jano")), QStringLiteral("12.5"));
    // The file that holds them is the instance owner's alone.
    const QFileInfoList stores = QDir(QDir::tempPath())
                                     .entryInfoList(QStringList{QStringLiteral("objednavky-gtemp-%1-*").arg(QCoreApplication::applicationPid())},
                                                    QDir::Files);
    ASSERT_FALSE(stores.isEmpty());
    for (const QFileInfo &f : stores)
        EXPECT_FALSE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                        | QFileDevice::WriteOther))
            << f.fileName().toStdString();
    // Another instance on the same database does not.
    sql::Connection other;
    ASSERT_TRUE(other.connect(settings(QStringLiteral("other workstation"))));
    EXPECT_EQ(rows(other, QStringLiteral("select * from ##wordsql_jano")).first().first(),
              QStringLiteral("ERROR: Invalid object name '##wordsql_jano'."));

    const sql::ErrorInfo e = error(QStringLiteral("drop table ##nie_je"));
    EXPECT_EQ(e.message, QStringLiteral("Cannot drop the table '##nie_je', because it does not exist or you do not have permission."));
    EXPECT_EQ(e.nativeError, 3701);
    run(write, QStringLiteral("drop table ##wordsql_jano"));
    ASSERT_TRUE(write.commit());
    run(QStringLiteral("create table ##wordsql_jano (a int)"));

    // Gone with the instance: once its connections close, a new start has none.
    write.disconnect();
    c.disconnect();
    ASSERT_TRUE(c.connect(settings()));
    EXPECT_TRUE(error(QStringLiteral("select * from ##wordsql_jano")).isError());
}

// A batch's statements are read as the batch reaches them, as the server resolves names:
// a table an earlier statement of the batch made (or dropped) is known to the later ones.
TEST_F(TsqlTest, ABatchKnowsTheTablesItsEarlierStatementsMade)
{
    run(QStringLiteral("select 1 as a into #k; drop table #k"));
    EXPECT_TRUE(error(QStringLiteral("select * from #k")).isError());
    run(QStringLiteral("create table #m (a int); insert into #m values (5); select a into #n from #m; "
                       "select a + 1 as b into #o from #n; drop table #m, #n"));
    EXPECT_EQ(one(QStringLiteral("select b from #o")), QStringLiteral("6"));
    run(QStringLiteral("drop table #o; create table #o (c char(3)); alter table #o add d int; insert into #o values ('x', 2)"));
    EXPECT_EQ(one(QStringLiteral("select c + '|' from #o where d = 2")), QStringLiteral("x  |"));

    // A table the batch does not have is still the server's error, after what came before it.
    const sql::ErrorInfo e = error(QStringLiteral("select 2 as a into #p; drop table #nie_je"));
    EXPECT_EQ(e.sqlState, QStringLiteral("42S02"));
    EXPECT_EQ(e.nativeError, 3701);
    EXPECT_EQ(one(QStringLiteral("select a from #p")), QStringLiteral("2"));
}

// The same text run again after the table it names changed, however it changed: the
// translation (an INSERT of values by position names the columns where the table has an
// identity column, which takes none) follows the table as it is when the statement runs,
// never as it was at an earlier run of the same text.
TEST_F(TsqlTest, AStatementRunAgainFollowsTheTablesAsTheyAreNow)
{
    const QString insert = QStringLiteral("insert into k values ('5')");
    const QString plain = QStringLiteral("create table k (c varchar(5))");
    const QString withIdentity = QStringLiteral("create table k (id int identity, c varchar(5))");
    run(QStringLiteral("create table s (i int identity)")); // the engine's table of identities made once
    sql::Connection other; // another workstation
    ASSERT_TRUE(other.connect(settings(QStringLiteral("other workstation"))));
    ASSERT_TRUE(other.setAutoCommit(false));
    const auto inserts = [&] {
        const sql::ErrorInfo e = error(insert);
        EXPECT_FALSE(e.isError()) << e.text().toStdString();
    };
    // The table made plain in a transaction rolled back: meanwhile its schema version is the
    // one the same number of changes made since gives again.
    const auto plainRolledBack = [&] {
        ASSERT_TRUE(c.setAutoCommit(false));
        run(QStringLiteral("drop table k"));
        run(plain);
        inserts();
        ASSERT_TRUE(c.rollback());
        ASSERT_TRUE(c.setAutoCommit(true));
    };
    // The same, rolled back to a savepoint of a transaction that is then committed: the
    // transaction leaves the schema version as it found it.
    const auto plainRolledBackToASavepoint = [&] {
        run(QStringLiteral("begin transaction"));
        run(QStringLiteral("save transaction s"));
        run(QStringLiteral("drop table k"));
        run(plain);
        inserts();
        run(QStringLiteral("rollback transaction s"));
        run(QStringLiteral("commit transaction"));
    };
    const auto madeHere = [&] {
        run(QStringLiteral("drop table k"));
        run(withIdentity);
    };
    const auto madeByTheOther = [&] {
        run(other, QStringLiteral("drop table k"));
        run(other, withIdentity);
        ASSERT_TRUE(other.commit());
    };
    struct Case {
        const char *how;
        std::function<void()> change; // from the plain table to one with an identity column
    };
    const Case cases[] = {
        {"this connection makes the table again", madeHere},
        {"another workstation makes it again", madeByTheOther},
        {"another workstation makes it again after a change here was rolled back",
         [&] {
             plainRolledBack();
             madeByTheOther();
         }},
        {"another workstation makes it again after a change here was rolled back to a savepoint",
         [&] {
             plainRolledBackToASavepoint();
             madeByTheOther();
         }},
        {"this connection makes it again after a change was rolled back",
         [&] {
             plainRolledBack();
             madeHere();
         }},
        {"this connection makes it again, then a change back is rolled back",
         [&] {
             madeHere();
             plainRolledBack();
         }},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.how);
        run(QStringLiteral("drop table if exists k"));
        run(plain);
        inserts();
        t.change();
        inserts();
        inserts();
        EXPECT_EQ(one(QStringLiteral("select count(*) from k where c = '5'")), QStringLiteral("2"));
    }

    // USE: a later batch finds the name in the current database first.
    run(QStringLiteral("drop table k"));
    run(plain);
    run(QStringLiteral("create table uctovnictvo..k (id int identity, c varchar(5))"));
    inserts();
    run(QStringLiteral("use uctovnictvo"));
    inserts();
    run(QStringLiteral("use main"));
    inserts();
    EXPECT_EQ(one(QStringLiteral("select count(*) from k")), QStringLiteral("2"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from uctovnictvo..k")), QStringLiteral("1"));
}

// A comparison of a column with a number is typed by the column's declared type as the table
// has it when the statement runs: a text column's values are converted to the number (a value
// that is none is the server's conversion error), an int column's compared as they are. The
// same text run again after the column changed type, here or at another workstation.
TEST_F(TsqlTest, AComparisonRunAgainTypesItsColumnAsTheTableIsNow)
{
    const QString compares = QStringLiteral("select count(*) from kt where n = 1");
    sql::Connection other; // another workstation
    ASSERT_TRUE(other.connect(settings(QStringLiteral("other workstation"))));
    ASSERT_TRUE(other.setAutoCommit(false));
    run(QStringLiteral("create table kt (n int)"));
    run(QStringLiteral("insert into kt values (1)"));
    EXPECT_EQ(one(compares), QStringLiteral("1"));

    run(QStringLiteral("drop table kt"));
    run(QStringLiteral("create table kt (n varchar(5))"));
    run(QStringLiteral("insert into kt values ('1x')"));
    EXPECT_EQ(error(compares).nativeError, 245);

    run(other, QStringLiteral("drop table kt"));
    run(other, QStringLiteral("create table kt (n int)"));
    run(other, QStringLiteral("insert into kt values (1)"));
    ASSERT_TRUE(other.commit());
    EXPECT_EQ(one(compares), QStringLiteral("1"));

    run(other, QStringLiteral("drop table kt"));
    run(other, QStringLiteral("create table kt (n varchar(5))"));
    run(other, QStringLiteral("insert into kt values ('1x')"));
    ASSERT_TRUE(other.commit());
    EXPECT_EQ(error(compares).nativeError, 245);
}

// A statement run again that names a missing table is refused with the name as it wrote it,
// whatever statements ran between.
TEST_F(TsqlTest, AStatementRunAgainNamesAMissingTableAsItWroteIt)
{
    const QString missing = QStringLiteral("select * from uctovnictvo.dbo.nikde");
    run(QStringLiteral("create table uctovnictvo..tu (i int)"));
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        EXPECT_EQ(error(missing).message.toStdString(), "Invalid object name 'uctovnictvo.dbo.nikde'.");
        EXPECT_EQ(one(QStringLiteral("select count(*) from uctovnictvo.dbo.tu")), QStringLiteral("0"));
    }
}

TEST_F(TsqlTest, WorkTablesBeingWrittenHoldUpNoOtherWorkstationsWrite)
{
    run(QStringLiteral("create table ulozene (i int)"));
    run(QStringLiteral("create table vzor (i int)"));
    run(QStringLiteral("insert into vzor values (1)"));
    auto writer = [this](const QString &instance) {
        sql::ConnectionSettings s = settings(instance);
        s.statementTimeoutSeconds = 1; // a lock held elsewhere ends the statement at once
        auto w = std::make_unique<sql::Connection>(s);
        EXPECT_TRUE(w->connect() && w->setAutoCommit(false)) << w->lastError().text().toStdString();
        return w;
    };
    // One workstation fills its work table from the office's tables and keeps its
    // transaction open.
    auto first = writer(QStringLiteral("first"));
    run(*first, QStringLiteral("create table ##pom (i int)"));
    run(*first, QStringLiteral("insert into ##pom select i from vzor"));
    // Another saves meanwhile, at once.
    auto second = writer(QStringLiteral("second"));
    run(*second, QStringLiteral("insert into ulozene values (2)"));
    ASSERT_TRUE(second->commit()) << second->lastError().text().toStdString();
    // A change of the office's tables in the first transaction, after the other's commit,
    // is refused as a lock (its reads are older than that commit) and rolled back whole.
    const sql::ErrorInfo late = error(*first, QStringLiteral("insert into ulozene select i from ##pom"));
    EXPECT_EQ(late.sqlState, QStringLiteral("HYT00")) << late.text().toStdString();
    EXPECT_TRUE(sql::endedWaitingForLock(late));
    ASSERT_TRUE(first->rollback());
    EXPECT_TRUE(error(*first, QStringLiteral("select * from ##pom")).isError());
    // Work tables and office tables in one transaction otherwise: one commit stores both.
    run(*first, QStringLiteral("create table ##pom (i int)"));
    run(*first, QStringLiteral("insert into ##pom values (3)"));
    run(*first, QStringLiteral("insert into ulozene select i from ##pom"));
    ASSERT_TRUE(first->commit()) << first->lastError().text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("select i from ulozene order by i")),
              (QList<QStringList>{{QStringLiteral("2")}, {QStringLiteral("3")}}));
    // An office table's change takes its lock at the begin: the other workstation waits.
    run(*second, QStringLiteral("insert into ulozene values (4)"));
    EXPECT_TRUE(sql::endedWaitingForLock(error(*first, QStringLiteral("insert into ulozene values (5)"))));
    ASSERT_TRUE(second->rollback());
}

// --- fixed-width text, comparison, collation -----------------------------------------------

TEST_F(TsqlTest, CharColumnsArePaddedAndOverlongValuesRefused)
{
    run(QStringLiteral("create table t (c char(5), v varchar(5), n int identity)"));
    run(QStringLiteral("insert into t (c, v) values ('ab', 'ab')"));
    run(QStringLiteral("insert into t (c, v) values ('abc   ', 'xyz   ')")); // blanks beyond the length are cut
    const ValueCase cases[] = {
        {"select c + '|' from t where n = 1", "ab   |"},
        {"select v + '|' from t where n = 1", "ab|"},
        {"select datalength(c) from t where n = 1", "5"},
        {"select len(c) from t where n = 1", "2"},
        {"select c + '|' from t where n = 2", "abc  |"},
        {"select datalength(v) from t where n = 2", "5"},
    };
    EXPECT_VALUES(cases);

    const char *const overlong[] = {
        "insert into t (c, v) values ('abcdef', 'a')",
        "insert into t (c, v) values ('a', 'abcdef')",
        "update t set c = 'ab' + 'cdef' where n = 1",
    };
    for (const char *statement : overlong) {
        const sql::ErrorInfo e = error(QString::fromUtf8(statement));
        EXPECT_EQ(e.message, QStringLiteral("String or binary data would be truncated.")) << statement;
        EXPECT_EQ(e.sqlState, QStringLiteral("22001")) << statement;
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from t")), QStringLiteral("2"));
    EXPECT_EQ(one(QStringLiteral("select c from t where n = 1")), QStringLiteral("ab   "));
}

// A table made by SELECT INTO holds every row as its columns store it, whatever the rows'
// values were (a union's second part need not match the first part's declared types), refuses
// a value longer than its column and leaves the table empty, and keeps storing later rows so;
// a copy that failed leaves a table that does too.
TEST_F(TsqlTest, ASelectIntoStoresItsRowsAsItsColumnsStoreThem)
{
    run(QStringLiteral("create table s (c char(5), v varchar(5), n numeric(14,2), k int identity)"));
    run(QStringLiteral("insert into s (c, v, n) values ('ab', 'xy', 1.5)"));
    run(QStringLiteral("insert into s (c, v, n) values ('cde', '7', 2.25)"));
    const char *const copies[] = {
        "select c, v, n, k into #plain from s",
        "select c, v, n, k into #mixed from (select 'f' as c, 'gh  ' as v, 1.005 as n, 3 as k union all select c, v, n, k from s) x",
        "SELECT c, v, n, k INTO #upper FROM (SELECT 'f' AS c, 'gh  ' AS v, 1.005 AS n, 3 AS k UNION ALL SELECT c, v, n, k FROM s) x",
    };
    for (const char *copy : copies)
        run(QString::fromUtf8(copy));
    const ValueCase cases[] = {
        {"select c + '|' + v + '|' from #plain where k = 1", "ab   |xy|"},
        {"select sum(n) from #plain", "3.75"},
        {"select c + '|' + v + '|' from #mixed where k = 3", "f    |gh  |"},
        {"select n from #mixed where k = 3", "1.01"},
        {"select sum(datalength(c)) from #mixed", "15"},
        {"select sum(datalength(c)) + sum(n) from #upper", "19.76"},
        {"select count(*) from #mixed", "3"},
    };
    EXPECT_VALUES(cases);

    // Later rows of the made tables are stored as their columns store them.
    run(QStringLiteral("insert into #plain (c, v, n) values ('q', 'r', 0.125)"));
    run(QStringLiteral("insert into #mixed (c, v, n) values ('q', 'r', 0.125)"));
    for (const char *t : {"#plain", "#mixed"}) {
        EXPECT_EQ(one(QStringLiteral("select c + '|' + convert(varchar(20), n) from %1 where v = 'r'").arg(QLatin1String(t))),
                  QStringLiteral("q    |0.13"))
            << t;
        EXPECT_EQ(error(QStringLiteral("insert into %1 (c) values ('abcdef')").arg(QLatin1String(t))).sqlState, QStringLiteral("22001")) << t;
    }

    // Too long for its column: refused; SELECT INTO is one statement, and no table is left.
    const sql::ErrorInfo e = error(QStringLiteral("select c into #long from (select 'abcdefg' as c union all select c from s) x"));
    EXPECT_EQ(e.sqlState, QStringLiteral("22001"));
    EXPECT_EQ(e.message, QStringLiteral("String or binary data would be truncated."));
    // A copy that failed on its way.
    EXPECT_FALSE(error(QStringLiteral("select c, convert(int, v) as i into #failed from s")).sqlState.isEmpty());
    for (const char *t : {"#long", "#failed"})
        EXPECT_EQ(error(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))).nativeError, 208) << t;
}

// A column that SELECT INTO makes from a conversion to a whole-number type is of that type, as
// on the server: it compares with a text of its number and with a whole-number column as a
// number, also through an index of the made table.
TEST_F(TsqlTest, ASelectIntoColumnConvertedToAWholeNumberComparesAsOne)
{
    run(QStringLiteral("create table s (t varchar(10), m int)"));
    run(QStringLiteral("insert into s values ('12', 12)"));
    run(QStringLiteral("insert into s values ('x', 5)"));
    run(QStringLiteral("select try_convert(bigint, t) as n, convert(int, m) as i, t into #w from s"));
    run(QStringLiteral("create index n on #w (n)"));
    const ValueCase cases[] = {
        {"select count(*) from #w where n = '12'", "1"},
        {"select count(*) from #w where i = '5'", "1"},
        {"select count(*) from #w w join s on w.n = s.m", "1"},
        {"select count(*) from #w where n is null", "1"},
    };
    EXPECT_VALUES(cases);
}

// A copy is stored as its columns store it also where the rows come from a table another
// program wrote without the engine's rules.
TEST_F(TsqlTest, ASelectIntoStoresWhatAnotherProgramWrote)
{
    run(QStringLiteral("create table s (c char(5), n numeric(14,2))"));
    run(QStringLiteral("insert into s values ('ab', 1.5)"));
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(settings().dataSource.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_busy_timeout(raw, 5000);
    EXPECT_EQ(sqlite3_exec(raw, "CREATE TABLE cudzia (c char(5), n numeric(14,2)); INSERT INTO cudzia VALUES ('ab', 1.005)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    run(QStringLiteral("select c, n into #z_cudzej from cudzia"));
    run(QStringLiteral("select s.c, s.n, x.c as c2 into #zo_svojej from s join (select c from s) x on x.c = s.c"));
    const ValueCase cases[] = {
        {"select datalength(c) from #z_cudzej", "5"},
        {"select n from #z_cudzej", "1.01"},
        {"select c + '|' + c2 + '|' from #zo_svojej", "ab   |ab   |"},
        {"select n from #zo_svojej", "1.5"},
    };
    EXPECT_VALUES(cases);
}

// An update stores what it sets as the column stores it, and leaves what it does not set
// as it was.
TEST_F(TsqlTest, AnUpdateStoresTheColumnsItSetsInTheirStoredForm)
{
    run(QStringLiteral("create table u (c char(5), v varchar(5), n numeric(14,2), i int, d datetime, b bit, k int identity)"));
    run(QStringLiteral("insert into u (c, v, n, i, d, b) values ('a', 'b', 1, 2, '20260101', 0)"));
    run(QStringLiteral("update u set c = 'xy', n = 1.005, i = '7', d = '20260102 10:00', b = 5"));
    const ValueCase cases[] = {
        {"select c + '|' from u", "xy   |"},
        {"select v + '|' from u", "b|"},
        {"select n from u", "1.01"},
        {"select i + 1 from u", "8"},
        {"select convert(char(19), d, 120) from u", "2026-01-02 10:00:00"},
        {"select count(*) from u where b = 1", "1"},
    };
    EXPECT_VALUES(cases);
    run(QStringLiteral("update u set n = n * 3, c = c"));
    EXPECT_EQ(one(QStringLiteral("select n from u")), QStringLiteral("3.03"));
    EXPECT_EQ(one(QStringLiteral("select datalength(c) from u")), QStringLiteral("5"));
    for (const char *statement : {"update u set v = 'abcdef'", "update u set n = 2, c = 'abcdefg'"}) {
        const sql::ErrorInfo e = error(QString::fromUtf8(statement));
        EXPECT_EQ(e.sqlState, QStringLiteral("22001")) << statement;
    }
    EXPECT_EQ(one(QStringLiteral("select n from u")), QStringLiteral("3.03"));
}

// The tables' triggers ask first whether a row's values are surely in their stored form
// and check each value the full way only where that is not sure: wherever the quick answer
// is "stored", the full check finds the value in its form and fitting, without an error.
// Values already in their form (a row copied from a column of the same type) are seen so.
TEST(StoredForm, TheQuickCheckIsSureOnlyWhereTheFullCheckAgrees)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sql::sqlite::registerFunctions(db, QStringLiteral("LOCAL"));
    const auto value = [db](const QString &select, bool *failed) {
        sqlite3_stmt *st = nullptr;
        int result = -1;
        *failed = sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK;
        if (!*failed && sqlite3_step(st) == SQLITE_ROW)
            result = sqlite3_column_int(st, 0);
        else
            *failed = true;
        sqlite3_finalize(st);
        return result;
    };
    struct Kind {
        const char *kind;
        const char *full; // the triggers' full check of the value X
    };
    const Kind kinds[] = {
        {"c5", "tsql_overlong(X, 5) OR X IS NOT tsql_pad(X, 5) COLLATE BINARY"},
        {"v5", "tsql_overlong(X, 5) OR X IS NOT substr(X, 1, 5) COLLATE BINARY"},
        {"n2,14", "X IS NOT tsql_numeric(X, 2, 14) COLLATE BINARY"},
        {"n2,4", "X IS NOT tsql_numeric(X, 2, 4) COLLATE BINARY"},
        {"n0,18", "X IS NOT tsql_numeric(X, 0, 18) COLLATE BINARY"},
        {"n4,0", "X IS NOT tsql_numeric(X, 4) COLLATE BINARY"},
        {"i32", "X IS NOT tsql_convert('int', X) COLLATE BINARY"},
        {"i16", "X IS NOT tsql_convert('smallint', X) COLLATE BINARY"},
        {"u8", "X IS NOT tsql_convert('tinyint', X) COLLATE BINARY"},
        {"i64", "X IS NOT tsql_convert('bigint', X) COLLATE BINARY"},
        {"b", "X IS NOT tsql_convert('bit', X) COLLATE BINARY"},
        {"d", "X IS NOT tsql_datetime(X) COLLATE BINARY"},
    };
    const char *const values[] = {
        "NULL", "'abcde'", "'abc'", "'abcdef'", "'abcde   '", "'ábcd'", "'ábcde'", "'ab' || char(0) || 'de'", "''",
        "'12345'", "12345", "0", "1", "2", "-1", "255", "256", "32767", "32768", "-32769", "2147483647", "2147483648",
        "-2147483649", "9223372036854775807", "9007199254740993", "1.5", "1.25", "1.005", "0.125", "-0.0", "99.99",
        "100.0", "100", "1e20", "1e308 * 10", "2.0", "'2026-03-05 14:07:09.123'", "'2026-03-05 14:07:09.124'",
        "'2026-03-05 14:07:09.997'", "'2026-03-05 14:07:09.999'", "'2024-02-29 00:00:00.000'",
        "'2026-02-29 00:00:00.000'", "'1752-12-31 00:00:00.000'", "'1753-01-01 00:00:00.000'",
        "'2026-13-01 00:00:00.000'", "'2026-03-05 24:00:00.000'", "'2026-03-29 02:30:00.000'",
        "'2026-10-25 02:30:00.000'", "'2026-03-05 14:07:09'", "'2026-03-05T14:07:09.123'", "'20260305'"};
    int sure = 0;
    for (const Kind &k : kinds)
        for (const char *v : values) {
            bool failed = false;
            const int quick = value(QStringLiteral("select tsql_maybe_unstored('%1', %2)").arg(QLatin1String(k.kind), QLatin1String(v)),
                                    &failed);
            ASSERT_FALSE(failed) << k.kind << " " << v;
            ASSERT_TRUE(quick == 0 || quick == 1) << k.kind << " " << v;
            if (quick == 1)
                continue;
            ++sure;
            const QString full = QString::fromLatin1(k.full).replace(QStringLiteral("X"), QStringLiteral("(%1)").arg(QLatin1String(v)));
            EXPECT_EQ(value(QStringLiteral("select ") + full, &failed), 0) << k.kind << " " << v;
            EXPECT_FALSE(failed) << k.kind << " " << v << ": " << sqlite3_errmsg(db);
        }
    // Each kind has values it is sure of.
    for (const auto &[kind, v] : {std::pair{"c5", "'abcde'"}, {"v5", "'abc'"}, {"n2,14", "1.25"}, {"n4,0", "1.5"}, {"i32", "12345"},
                                  {"u8", "255"}, {"i64", "9223372036854775807"}, {"b", "1"}, {"d", "'2026-03-05 14:07:09.123'"}}) {
        bool failed = false;
        EXPECT_EQ(value(QStringLiteral("select tsql_maybe_unstored('%1', %2)").arg(QLatin1String(kind), QLatin1String(v)), &failed), 0)
            << kind << " " << v;
    }
    EXPECT_GT(sure, 50);
    // Several values at once: sure only of all of them.
    bool failed = false;
    EXPECT_EQ(value(QStringLiteral("select tsql_maybe_unstored('c2 n2,14 i32', 'ab', 1.25, 7)"), &failed), 0);
    EXPECT_EQ(value(QStringLiteral("select tsql_maybe_unstored('c2 n2,14 i32', 'ab', 1.255, 7)"), &failed), 1);
    EXPECT_EQ(value(QStringLiteral("select tsql_maybe_unstored('c2 n2,14', 'ab', 1.25, 7)"), &failed), 1);
    sqlite3_close(db);
}

TEST_F(TsqlTest, TextComparesWithoutTrailingBlanksAndCaseInSlovakOrder)
{
    run(QStringLiteral("create table s (c char(10), v varchar(20) COLLATE SQL_Slovak_CP1250_CI_AS)"));
    const char *const words[] = {"chata", "hora", "cesta", "čaj", "dom", "ihla", "Hrad", "Žaba", "zima", "šach", "sova"};
    for (const char *w : words)
        run(QStringLiteral("insert into s values (") + sql::quote(QString::fromUtf8(w)) + u','
            + sql::quote(QString::fromUtf8(w)) + u')');
    run(QStringLiteral("insert into s values ('ČAJ  ', 'ČAJ  ')"));

    const ValueCase cases[] = {
        {"select count(*) from s where c = 'CHATA'", "1"},
        {"select count(*) from s where c = 'chata   '", "1"},
        {"select count(*) from s where v = 'chata   '", "1"},
        {"select count(*) from s where c = 'čaj'", "2"},
        {"select count(*) from s where c <> 'čaj'", "10"},
        {"select count(*) from s where c in ('ČAJ', 'dom ')", "3"},
        {"select count(*) from s where c = 'caj'", "0"}, // accent-sensitive
        {"select count(distinct c) from s", "11"},
        {"select count(*) from (select c from s group by c) g", "11"},
        {"select count(*) from (select distinct v from s) g", "11"},
        {"select count(*) from s where c COLLATE SQL_Slovak_CP1250_CI_AS = 'HORA'", "1"},
        {"select count(*) from s where c = 'HORA' COLLATE Latin1_General_CI_AS", "1"},
        {"select count(*) from s where rtrim(c) = rtrim('CHATA')", "1"},
        {"select count(*) from s where upper(left(c, 2)) = 'ch'", "1"},
        {"select count(*) from s where ltrim(rtrim(v)) in ('čaj')", "2"},
        {"select len('ab  ')", "2"},
        {"select len('  ab')", "4"},
        {"select datalength('ab  ')", "4"},
        {"select len('')", "0"},
    };
    EXPECT_VALUES(cases);

    // Slovak order: c, č, d, h, ch, i, s, š, z, ž.
    QStringList ordered;
    for (const QStringList &r : rows(QStringLiteral("select rtrim(v) from s where datalength(v) = len(v) order by c")))
        ordered << r.first();
    EXPECT_EQ(ordered.join(u' ').toStdString(), std::string("cesta čaj dom hora Hrad chata ihla sova šach zima Žaba"));
    ordered.clear();
    for (const QStringList &r : rows(QStringLiteral("select rtrim(v) from s where datalength(v) = len(v) order by v desc")))
        ordered << r.first();
    EXPECT_EQ(ordered.join(u' ').toStdString(), std::string("Žaba zima šach sova ihla chata Hrad hora dom čaj cesta"));
}

// Every text comparison goes by the database's collation, not only a column's: literals,
// function results, concatenations and CASE results too. 1 where SQL Server finds the
// condition true.
TEST_F(TsqlTest, EveryTextComparisonGoesByTheCollation)
{
    run(QStringLiteral("create table k (c char(10), v varchar(10), n int)"));
    run(QStringLiteral("insert into k values ('Abc', 'Abc  ', 5)"));
    const ValueCase cases[] = {
        // literals
        {"'abc' = 'ABC'", "1"},
        {"'abc' = 'abc   '", "1"},
        {"'abc  ' <> 'ABC'", "0"},
        {"'abc' < 'ABD'", "1"},
        {"'ABC' > 'abd'", "0"},
        {"'abc' <= 'ABC '", "1"},
        {"'abc' >= 'ABC'", "1"},
        {"'čaj' > 'CESTA'", "1"},
        {"'chata' > 'HORA'", "1"}, // ch after h
        {"'ä' = 'a'", "0"},        // accents count
        // columns of both kinds
        {"c = 'ABC'", "1"},
        {"v = 'aBC'", "1"},
        {"c = v", "1"},
        {"'ABC  ' = c", "1"},
        {"c in ('x', 'ABC ')", "1"},
        // function results
        {"upper(v) = 'abc'", "1"},
        {"lower(c) = 'ABC'", "1"},
        {"ltrim('  Ab') = 'aB'", "1"},
        {"rtrim(c) = 'ABC'", "1"},
        {"substring(v, 1, 2) = 'aB'", "1"},
        {"left(c, 2) = 'AB'", "1"},
        {"isnull(NULL, 'a') = 'A'", "1"},
        {"convert(varchar(5), 'Ab') = 'aB'", "1"},
        {"upper('x') in ('X ', 'y')", "1"},
        {"lower('B') between 'A' and 'C'", "1"},
        {"lower('D') not between 'A' and 'C'", "1"},
        // concatenations
        {"rtrim(c) + '-' = 'ABC-'", "1"},
        {"'A' + 'b' = 'ab'", "1"},
        {"v + 'X' = 'ABC  x'", "1"},
        {"'a' + 'b' in ('AB')", "1"},
        // CASE
        {"case 'abc' when 'ABC' then 1 else 0 end = 1", "1"},
        {"case when n = 5 then 'Ano' else 'nie' end = 'ANO'", "1"},
        // numbers are untouched
        {"n = '5'", "1"},
        {"n + 1 = 6", "1"},
        {"'10' > '9'", "0"}, // as texts
        // a COLLATE clause decides
        {"'abc' = 'ABC' collate Latin1_General_CS_AS", "0"},
        {"'abc' collate Latin1_General_CS_AS = 'abc  '", "1"},
        {"'abc' = 'ABC' collate Latin1_General_BIN", "0"},
        {"'abc' collate Latin1_General_BIN2 = 'abc '", "1"},
        {"'á' = 'A' collate Latin1_General_CI_AI", "1"},
        {"'á' = 'A' collate Latin1_General_CI_AS", "0"},
        {"c collate SQL_Latin1_General_CP1_CS_AS = 'ABC'", "0"},
        {"'chata' < 'hora' collate Latin1_General_CI_AS", "1"}, // general order: ch is c then h
    };
    for (const ValueCase &vc : cases) {
        const QString statement = QStringLiteral("select case when ") + QString::fromUtf8(vc.statement)
            + QStringLiteral(" then 1 else 0 end from k");
        EXPECT_EQ(one(statement).toStdString(), std::string(vc.expected)) << vc.statement;
    }

    // Sets of texts: one group, one distinct value, the smallest and the largest, ordered.
    const char *const words = "(select 'b' x union all select 'A' union all select 'a  ' union all select 'B') t";
    const ValueCase sets[] = {
        {"select count(*) from (select distinct x + '' y from %1) d", "2"},
        {"select count(*) from (select distinct x from %1) d", "2"},
        {"select count(*) from (select upper(x) y from %1 group by upper(x)) d", "2"},
        {"select count(*) from (select x from %1 union select 'b') d", "2"},
        {"select count(distinct x + '') from %1", "2"},
        {"select upper(rtrim(min(x + ''))) from %1", "A"},
        {"select max(lower(x)) from %1", "b"},
        {"select upper(rtrim(min(x))) from %1", "A"},
        {"select upper(max(x)) from %1", "B"},
        {"select count(*) from %1 where x in ('A')", "2"},
        {"select top 1 upper(x) + '|' from %1 order by x + '' desc", "B|"},
    };
    for (const ValueCase &vc : sets)
        EXPECT_EQ(one(QString::fromUtf8(vc.statement).arg(QLatin1String(words))).toStdString(), std::string(vc.expected))
            << vc.statement;

    // Columns declared with a collation keep it (of another code page than the database's, an
    // nvarchar one: the server would keep a varchar's texts in that code page).
    run(QStringLiteral("create table cs (k nvarchar(10) collate Latin1_General_CS_AS, i varchar(10))"));
    run(QStringLiteral("insert into cs values ('Abc', 'Abc')"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from cs where k = 'abc'")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from cs where k = 'Abc '")), QStringLiteral("1"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from cs where i = 'abc'")), QStringLiteral("1"));
}

// COLLATE database_default gives a column or an expression the database's own collation (a
// temporary table's key compared with the office's columns, as on the server where the
// temporary database's collation may be another); a collation the engine does not compare by
// as the server does is refused in words, and so is a char or varchar column's of another code
// page, before anything of the batch runs.
TEST_F(TsqlTest, ACollationClauseIsTheDatabasesOwnOrRefusedInWords)
{
    run(QStringLiteral("create table d (cislo varchar(20), tmst char(24))"));
    run(QStringLiteral("insert into d values ('R-7  ', 'A1'), ('chata', 'b2'), ('hora', 'C3')"));
    run(QStringLiteral("create table #k (s int, k varchar(200) collate database_default, n bigint)"));
    run(QStringLiteral("create table #t (tmst char(24) COLLATE DATABASE_DEFAULT, m nvarchar(10) collate database_default)"));
    run(QStringLiteral("alter table #t add p varchar(10) collate database_default"));
    run(QStringLiteral("insert into #k (s, k) values (0, 'r-7'), (0, 'CHATA   '), (1, 'x')"));
    run(QStringLiteral("insert into #t (tmst, m, p) values ('a1', 'hora', 'chata'), ('B2  ', 'chata', 'hora')"));
    const ValueCase taken[] = {
        // the temporary table's keys against the office's columns, blanks after and case aside
        {"select count(*) from d where LTrim(RTrim(cislo)) in (select k from #k where s=0)", "2"},
        {"select count(*) from d join #k on #k.k = d.cislo", "2"},
        {"select count(*) from d where tmst in (select tmst from #t)", "2"},
        {"select count(*) from #k where k = 'R-7'", "1"},
        // in the Slovak order (ch after h), as the database's own collation has it
        {"select top 1 m from #t order by m", "hora"},
        {"select top 1 rtrim(p) from #t order by p desc", "chata"},
        {"select case when 'chata' > 'hora' collate database_default then 1 else 0 end", "1"},
        {"select case when 'ABC' collate database_default = 'abc  ' then 1 else 0 end", "1"},
        {"select top 1 cislo from d where cislo < 'i' order by cislo collate database_default desc", "chata"},
        // the database's own collation by its name, and one of another code page on nvarchar
        {"select case when 'chata' > 'hora' collate SQL_Slovak_CP1250_CI_AS then 1 else 0 end", "1"},
        {"select case when 'abc' = 'ABC' collate Slovak_CS_AS then 1 else 0 end", "0"},
        // a column named as a type, compared by a collation of another code page: no definition
        {"select count(*) from (select cislo as text from d) x where text collate Latin1_General_CS_AS = 'hora'", "1"},
    };
    EXPECT_VALUES(taken);

    const struct {
        const char *statement;
        const char *named; // what the refusal names
    } refused[] = {
        {"create table #r (k varchar(10) collate Czech_CI_AS)", "Czech_CI_AS"},
        {"create table #r (k nvarchar(10) collate German_PhoneBook_CI_AS)", "German_PhoneBook_CI_AS"},
        {"create table #r (k varchar(10) collate Slovak_CI_AS_WS)", "Slovak_CI_AS_WS"},
        {"create table #r (k varchar(10) collate catalog_default)", "catalog_default"},
        {"create table #r (k varchar(10) collate nocase)", "nocase"},
        {"create table #r (k varchar(10) collate Latin1_General_CI_AS)", "code page 1252"},
        {"create table #r (k char(10) collate SQL_Latin1_General_CP1_CI_AS)", "code page 1252"},
        {"create table #r (k varchar(max) collate Latin1_General_BIN2)", "code page 1252"},
        {"alter table #t add q varchar(10) collate Latin1_General_CS_AS", "code page 1252"},
        {"alter table #t add q nvarchar(10) collate Hungarian_CI_AS", "Hungarian_CI_AS"},
        {"select count(*) from d where cislo = 'x' collate binary", "binary"},
        {"select count(*) from d where cislo collate Latin1_General_100_CI_AS_SC = 'x'", "Latin1_General_100_CI_AS_SC"},
        {"insert into d (cislo) values ('z'); select cislo from d order by cislo collate Turkish_CI_AS", "Turkish_CI_AS"},
    };
    for (const auto &r : refused) {
        const sql::ErrorInfo e = error(QString::fromUtf8(r.statement));
        EXPECT_EQ(e.sqlState, QStringLiteral("0A000")) << r.statement << " -> " << e.text().toStdString();
        EXPECT_TRUE(e.message.contains(QLatin1String(r.named)) && e.message.contains(u"nothing of the batch was run"))
            << r.statement << " -> " << e.message.toStdString();
    }
    // Nothing of a refused batch ran: no table, no column, no row.
    EXPECT_TRUE(one(QStringLiteral("select count(*) from #r")).startsWith(u"ERROR"));
    EXPECT_TRUE(one(QStringLiteral("select count(q) from #t")).startsWith(u"ERROR"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from d")), QStringLiteral("3"));
}

// A join finds every row the collation holds equal to its key, whatever the two texts' lengths:
// blanks after a number, a full-width digit. The engine's join
// plans (an index made for the join, a filter of the rows it may find) must not tell them apart.
TEST_F(TsqlTest, AJoinFindsEveryRowTheCollationHoldsEqualWhateverItsLength)
{
    run(QStringLiteral("create table d (cislo int)"));
    run(QStringLiteral("insert into d values (9302)"));
    const char *const stored[] = {"9302", "9302   ", "\uFF19\uFF13\uFF10\uFF12", "\uFF19\uFF13\uFF10\uFF12  "};
    for (const char *t : stored) {
        const QString text = QString::fromUtf8(t);
        SCOPED_TRACE(t);
        run(QStringLiteral("create table f (objed varchar(20))"));
        run(QStringLiteral("insert into f values (") + sql::quote(QString(text)) + u')');
        const char *const joins[] = {
            "select count(f.objed) from d left join f on f.objed = convert(varchar(20), d.cislo)",
            "select count(*) from d, f where convert(varchar(20), d.cislo) = f.objed",
            "select count(p.x) from d left join (select RTrim(objed) as x, count(*) as n from f group by RTrim(objed)) p on p.x = convert(varchar(20), d.cislo)",
            "select count(*) from d join (select objed as x from f group by objed) p on p.x = convert(varchar(20), d.cislo)",
            "select count(*) from d where convert(varchar(20), d.cislo) in (select RTrim(objed) from f)",
        };
        for (const char *j : joins)
            EXPECT_EQ(one(QString::fromUtf8(j)), QStringLiteral("1")) << j;
        run(QStringLiteral("drop table f"));
    }
}

TEST(SlovakCollation, ShortcutForPlainTextsKeepsTheFullOrder)
{
    const QStringList texts = {QString(), QStringLiteral(" "), QStringLiteral("a"), QStringLiteral("A "),
                               QStringLiteral("ab"), QStringLiteral("a b"), QStringLiteral("a-b"),
                               QStringLiteral("a.b"), QStringLiteral("a:b"), QStringLiteral("a,b"),
                               QStringLiteral("a/b"), QStringLiteral("a_b"), QStringLiteral("a1"),
                               QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("2026-03-05 14:07:09.123"),
                               QStringLiteral("2026-03-05 14:07:09.2"), QStringLiteral("hora"),
                               QStringLiteral("chata"), QStringLiteral("Chata"), QStringLiteral("ihla"),
                               QStringLiteral("čaj"), QStringLiteral("cesta"), QStringLiteral("Z"),
                               QStringLiteral("611000"), QStringLiteral("6110 "), QStringLiteral("a;b"),
                               QStringLiteral("a!b"), QStringLiteral("a?b")};
    for (const QString &a : texts)
        for (const QString &b : texts)
            EXPECT_EQ(sql::sqlite::compareSlovak(a, b), sql::sqlite::compareSlovakFull(a, b))
                << a.toStdString() << " / " << b.toStdString();
}

// The shortcut decides where the texts first differ when the characters up to there are
// plain and those there stand alone; these texts differ just before, at and after marks,
// digraphs, ignorable and other characters, and in case only.
TEST(SlovakCollation, ShortcutAgreesWithTheFullOrderOnTrickyAndGeneratedTexts)
{
    const QStringList tricky = {
        QString(), QStringLiteral(" "), QStringLiteral("  a"), QStringLiteral("c"), QStringLiteral("C"),
        QStringLiteral("ch"), QStringLiteral("cH"), QStringLiteral("CH"), QStringLiteral("c h"), QStringLiteral("ca"),
        QStringLiteral("cha"), QStringLiteral("chb"), QStringLiteral("chz"), QStringLiteral("hc"), QStringLiteral("h"),
        QStringLiteral("i"), QStringLiteral("cz"), QStringLiteral("czh"), QStringLiteral("acha"), QStringLiteral("ach"),
        QStringLiteral("ac"), QStringLiteral("aci"), QString::fromUtf8("a\u0301"), QString::fromUtf8("a\u0301b"),
        QString::fromUtf8("a\u0308"), QString::fromUtf8("\u00e4"), QString::fromUtf8("az"), QString::fromUtf8("c\u030c"),
        QString::fromUtf8("\u010d"), QString::fromUtf8("\u010da"), QString::fromUtf8("ca\u030c"),
        QString::fromUtf8("\u00f4"), QString::fromUtf8("o"), QString::fromUtf8("oz"), QString::fromUtf8("a\u200b"),
        QString::fromUtf8("a\u200bb"), QString::fromUtf8("a\u00adb"), QString::fromUtf8("a\u00a0b"), QStringLiteral("a\tb"),
        QStringLiteral("a\x01"), QStringLiteral("a\x01" "b"), QStringLiteral("a'b"), QStringLiteral("ab"), QStringLiteral("a b"),
        QStringLiteral("a-"), QStringLiteral("a-b"), QStringLiteral("a--"), QStringLiteral("a(b"), QStringLiteral("a+b"),
        QStringLiteral("a1"), QStringLiteral("a10"), QStringLiteral("a9"), QStringLiteral("1/2"), QString::fromUtf8("\u00bd"),
        QString::fromUtf8("\u00df"), QStringLiteral("ss"), QString::fromUtf8("\u00e6"), QStringLiteral("ae"),
        QStringLiteral("611000"), QStringLiteral("6110001"), QStringLiteral("611000 "), QStringLiteral("61100a"),
        QStringLiteral("Z"), QString::fromUtf8("\u017e"), QString::fromUtf8("\u017ea"), QStringLiteral("za"),
        // longer than a word of eight bytes, differing before, at and after its end
        QStringLiteral("63300611-1105"), QStringLiteral("63300611-1106"), QStringLiteral("63300612-1105"),
        QStringLiteral("6330061-11050"), QStringLiteral("abcdefgCHa"), QStringLiteral("abcdefgcha"),
        QStringLiteral("abcdefgh"), QStringLiteral("ABCDEFGHI"), QStringLiteral("abcdefghi "),
        QString::fromUtf8("abcdefgh\u010d"), QString::fromUtf8("abcdefg\u010d"), QStringLiteral("abcdefghijklmnopQ"),
        QStringLiteral("ABCDEFGHIJKLMNOPq"), QStringLiteral("abcdefghijklmnop-")};

    // Texts of plain characters with marks, digraphs and other characters among them, each
    // with variants that share a beginning with it: the case changed, one character
    // changed, one added or taken away.
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"),
                                QStringLiteral("C"), QStringLiteral("h"), QStringLiteral("H"), QStringLiteral("z"),
                                QStringLiteral("0"), QStringLiteral("9"), QStringLiteral(" "), QStringLiteral("-"),
                                QStringLiteral("_"), QStringLiteral("."), QStringLiteral("/"), QStringLiteral("ch"),
                                QString::fromUtf8("\u010d"), QString::fromUtf8("\u00e4"), QString::fromUtf8("\u0301"),
                                QString::fromUtf8("\u030c"), QString::fromUtf8("\u200b"), QStringLiteral("'"),
                                QStringLiteral("\t"), QStringLiteral("x")};
    std::mt19937 random(46);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QStringList generated;
    for (int k = 0; k < 150; ++k) {
        QString text;
        for (int len = pick(9); len > 0; --len)
            text += pieces.at(pick(int(pieces.size())));
        generated << text << text.toUpper() << text + pieces.at(pick(int(pieces.size())));
        if (!text.isEmpty()) {
            QString changed = text;
            changed[pick(int(text.size()))] = pieces.at(pick(int(pieces.size()))).at(0);
            generated << changed << text.left(pick(int(text.size())));
        }
    }
    const auto agree = [](const QStringList &texts) {
        for (const QString &a : texts)
            for (const QString &b : texts)
                ASSERT_EQ(sql::sqlite::compareSlovak(a, b), sql::sqlite::compareSlovakFull(a, b))
                    << a.toStdString() << " / " << b.toStdString();
    };
    agree(tricky);
    agree(generated);
}

// Texts on which the shortcut and the full collation disagree, the first few.
struct Disagreements {
    QStringList found;
    void check(const QString &a, const QString &b)
    {
        const int shortcut = sql::sqlite::compareSlovak(a, b), full = sql::sqlite::compareSlovakFull(a, b);
        if (shortcut != full && found.size() < 10)
            found << QStringLiteral("%1 / %2: %3, the full order %4").arg(a, b).arg(shortcut).arg(full);
    }
};

// The shortcut passes over the texts' common beginning where it ends with a plain
// character, whatever the beginning holds. These hold letters with marks and marks of their
// own, a c before an h, ignorable and control characters, digits of other scripts,
// fullwidth forms, CJK, Thai, Hangul, and U+FDD1, which joins a 4 or an L after it into one
// element; after them the texts differ at once or later, in case only, or one ends.
TEST(SlovakCollation, ShortcutAgreesAfterACommonBeginningOfAnyCharacters)
{
    const QStringList marked = {
        QString::fromUtf8("\u00e1"), QString::fromUtf8("\u010c"), QString::fromUtf8("\u010d"),
        QString::fromUtf8("\u00f4"), QString::fromUtf8("\u00e4"), QString::fromUtf8("a\u0301"),
        QString::fromUtf8("c\u030c"), QString::fromUtf8("\u0301"), QString::fromUtf8("c\u0301"),
        QString::fromUtf8("\u00e7"), QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("ch"),
        QString::fromUtf8("\u200b"), QString::fromUtf8("\u00ad"), QStringLiteral("\x01"), QStringLiteral("\t"),
        QStringLiteral("'"), QStringLiteral("("), QString::fromUtf8("\u0664"), QString::fromUtf8("\u0966"),
        QString::fromUtf8("\uff43"), QString::fromUtf8("\uff10"), QString::fromUtf8("\uff2c"),
        QString::fromUtf8("\u4e2d"), QString::fromUtf8("\u0e40"), QString::fromUtf8("\u0e40\u0e01"),
        QString::fromUtf8("\u1100"), QString::fromUtf8("\u0438"), QString::fromUtf8("\u00df"),
        QString::fromUtf8("\ufdd0"), QString::fromUtf8("\ufdd1"), QString::fromUtf8("\U0001F600")};
    QStringList beginnings;
    for (const QString &m : marked)
        beginnings << m << m + QStringLiteral("FA20260000") << QString::fromUtf8("\u00fa\u010det ") + m
                   << m + QStringLiteral("c") << m + QStringLiteral("4");
    const QStringList endings = {
        QString(), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("K"),
        QStringLiteral("L"), QStringLiteral("l"), QStringLiteral("h"), QStringLiteral("H"), QStringLiteral("hA"),
        QStringLiteral("ha"), QStringLiteral("i"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral(" "),
        QStringLiteral("-"), QStringLiteral("/"), QString::fromUtf8("\u0301"), QStringLiteral("4a"),
        QString::fromUtf8("L\u0301"), QStringLiteral("ch"), QStringLiteral("Ch"), QStringLiteral("cha"),
        QStringLiteral("c"), QStringLiteral("a 2")};
    Disagreements disagreements;
    for (const QString &beginning : beginnings)
        for (const QString &a : endings)
            for (const QString &b : endings)
                disagreements.check(beginning + a, beginning + b);

    // Beginnings of one to four pieces, plain or not, each with two endings of plain
    // characters, the second one also the first with a character's case changed.
    const QStringList plain = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("c"), QStringLiteral("C"),
                               QStringLiteral("h"), QStringLiteral("H"), QStringLiteral("3"), QStringLiteral("4"),
                               QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("l"), QStringLiteral(" "),
                               QStringLiteral("-"), QStringLiteral(".")};
    const QStringList pieces = marked + plain;
    std::mt19937 random(4614);
    const auto pick = [&](const QStringList &from) { return from.at(int(random() % unsigned(from.size()))); };
    const auto ending = [&] {
        QString text;
        for (int len = int(random() % 4u); len > 0; --len)
            text += pick(plain);
        return text;
    };
    for (int k = 0; k < 5000; ++k) {
        QString beginning;
        for (int len = 1 + int(random() % 4u); len > 0; --len)
            beginning += pick(pieces);
        const QString a = ending(), b = ending();
        QString recased = a;
        if (!a.isEmpty()) {
            const int at = int(random() % unsigned(a.size()));
            recased[at] = a.at(at).isUpper() ? a.at(at).toLower() : a.at(at).toUpper();
        }
        disagreements.check(beginning + a, beginning + b);
        disagreements.check(beginning + a, beginning + recased);
    }
    EXPECT_TRUE(disagreements.found.isEmpty()) << disagreements.found.join(u'\n').toStdString();
}

// Every character of the basic plane as the texts' common beginning, alone and before a
// plain character, with endings that some characters join into one element with them.
TEST(SlovakCollation, ShortcutAgreesAfterEveryCharacterOfTheBasicPlane)
{
    const QStringList endings = {QString(),         QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("K"),
                                 QStringLiteral("L"), QStringLiteral("l"), QStringLiteral("h"), QStringLiteral("H"),
                                 QStringLiteral("i"), QStringLiteral("a"), QStringLiteral(" ")};
    Disagreements disagreements;
    for (char32_t c = 1; c <= 0xffff; ++c) {
        if (c >= 0xd800 && c <= 0xdfff)
            continue;
        const QString character = QString::fromUcs4(&c, 1);
        for (const QString &beginning : QStringList{character, character + u'a'})
            for (qsizetype i = 1; i < endings.size(); ++i) {
                disagreements.check(beginning + endings.at(i), beginning);
                disagreements.check(beginning + endings.at(i), beginning + endings.at(i % (endings.size() - 1) + 1));
            }
    }
    EXPECT_TRUE(disagreements.found.isEmpty()) << disagreements.found.join(u'\n').toStdString();
}

// Texts of every length up to a few words, the same but for one character anywhere, for
// case, or for one being the other's beginning, each with and without trailing blanks.
TEST(SlovakCollation, ShortcutFindsTheFirstDifferenceAnywhere)
{
    Disagreements disagreements;
    const QStringList blanks = {QString(), QStringLiteral(" "), QStringLiteral("   ")};
    for (int n = 0; n <= 20; ++n) {
        const QString text = QStringLiteral("FA2026000123456789ab").left(n);
        QStringList others = {text.toLower(), text + u'0', text + QStringLiteral(" a"), text.left(n - 1)};
        for (int at = 0; at < n; ++at)
            for (const QChar c : {QChar(u'0'), QChar(u'Z'), QChar(u'f'), QChar(u' '), QChar(u'\u010d')}) {
                QString changed = text;
                changed[at] = c;
                others << changed;
            }
        for (const QString &other : others)
            for (const QString &a : blanks)
                for (const QString &b : blanks) {
                    disagreements.check(text + a, other + b);
                    disagreements.check(other + a, text.toLower() + b);
                }
    }
    EXPECT_TRUE(disagreements.found.isEmpty()) << disagreements.found.join(u'\n').toStdString();
}

// Where one text is the beginning of the other, the longer goes on with a plain character,
// a blank, a c or h of a "ch", a mark, an ignorable or another character, with blanks after
// either or none.
TEST(SlovakCollation, ShortcutAgreesWhereOneTextBeginsTheOther)
{
    Disagreements disagreements;
    const QStringList beginnings = {QString(), QStringLiteral("8"), QStringLiteral("8463"), QStringLiteral("RZ1/2026"),
                                    QStringLiteral("ac"), QStringLiteral("aC"), QStringLiteral("a "), QStringLiteral("a-"),
                                    QString::fromUtf8("č"), QStringLiteral("abcdefgh")};
    const QStringList goingOn = {QStringLiteral("6"), QStringLiteral("63"), QStringLiteral("a"), QStringLiteral("h"),
                                 QStringLiteral("H"), QStringLiteral("ha"), QStringLiteral(" "), QStringLiteral(" 1"),
                                 QStringLiteral("  x"), QStringLiteral("-"), QStringLiteral("c"), QStringLiteral("ch"),
                                 QString::fromUtf8("́"), QString::fromUtf8("á"), QString::fromUtf8("​"),
                                 QString::fromUtf8("1​"), QStringLiteral("	"), QStringLiteral("'"),
                                 QString::fromUtf8("á"), QString::fromUtf8("０")};
    const QStringList blanks = {QString(), QStringLiteral(" "), QStringLiteral("  ")};
    for (const QString &b : beginnings)
        for (const QString &g : goingOn)
            for (const QString &x : blanks)
                for (const QString &y : blanks) {
                    disagreements.check(b + x, b + g + y);
                    disagreements.check(b + g + x, b.toUpper() + y);
                }
    EXPECT_TRUE(disagreements.found.isEmpty()) << disagreements.found.join(u'\n').toStdString();
}

TEST_F(TsqlTest, LikeIsCaseInsensitiveWithClasses)
{
    run(QStringLiteral("create table l (c char(12))"));
    run(QStringLiteral("insert into l values ('Čučoriedka')"));
    const ValueCase cases[] = {
        {"select count(*) from l where c like 'čuč%'", "1"},
        {"select count(*) from l where c like 'ČUČORIEDKA'", "1"}, // trailing blanks of the value do not count
        {"select count(*) from l where c like 'čučoriedka '", "0"}, // the pattern's blank counts
        {"select count(*) from l where c like 'cuc%'", "0"},
        {"select count(*) from l where c like '_učoriedk_'", "1"},
        {"select count(*) from l where c like '[čc]u%'", "1"},
        {"select count(*) from l where c like '[^č]u%'", "0"},
        {"select count(*) from l where c not like '%x%'", "1"},
        {"select case when 'abc' like '[a-c]bc' then 1 else 0 end", "1"},
        {"select case when 'dbc' like '[a-c]bc' then 1 else 0 end", "0"},
        {"select case when 'a%c' like 'a[%]c' then 1 else 0 end", "1"},
        {"select case when 'abc' like 'a[%]c' then 1 else 0 end", "0"},
        {"select case when 'ab' like 'ab ' then 1 else 0 end", "0"},
        {"select case when 'ŽABA' like 'ža_a' then 1 else 0 end", "1"},
    };
    EXPECT_VALUES(cases);
}

// Punctuation looked for in a list of numbers (a contract reference holding several), as
// texts of plain characters and others, with a start, trailing blanks and no match.
TEST_F(TsqlTest, CharIndexAndLikeFindPunctuationInAnyText)
{
    run(QStringLiteral("create table z (v varchar(20), c char(8))"));
    run(QStringLiteral("insert into z values ('12,34', '12,34')"));
    run(QStringLiteral("insert into z values ('1234', '1234')"));
    run(QStringLiteral("insert into z values (N'čaj,ž', N'čaj,ž')"));
    run(QStringLiteral("insert into z values (NULL, NULL)"));
    const ValueCase cases[] = {
        {"select charindex(',', '12,34')", "3"},
        {"select charindex(',', '1234')", "0"},
        {"select charindex(',', 'a,b,c', 3)", "4"},
        {"select charindex(',', 'a,b,c', 2)", "2"},
        {"select charindex(',', 'a,b', 4)", "0"},
        {"select charindex(',', 'a,b', 40)", "0"},
        {"select charindex(',', 'a,b', 0)", "2"},
        {"select charindex(',', 'a,b', NULL)", "2"},
        {"select charindex(', ', 'x,y, z')", "4"},
        {"select charindex(' ', 'x y')", "2"},
        {"select charindex(',', N'čaj,x')", "4"},
        {"select charindex('2', 123)", "2"},
        {"select charindex('B', 'abc')", "2"},
        {"select charindex(',', NULL)", "NULL"},
        {"select count(*) from z where charindex(',', v) > 0", "2"},
        {"select sum(charindex(',', c)) from z", "7"},
        {"select count(*) from z where v like '%,%'", "2"},
        {"select count(*) from z where c like '%,%'", "2"},
        {"select count(*) from z where isnull(v, '') not like '%,%'", "2"},
        {"select case when 'a--b' like '%--%' then 1 else 0 end", "1"},
        {"select case when 'a-b' like '%--%' then 1 else 0 end", "0"},
        {"select case when 'a,b' like '%, %' then 1 else 0 end", "0"},
        {"select case when 'a, b' like '%, %' then 1 else 0 end", "1"},
        {"select case when 'a1b' like '%[0-9]%' then 1 else 0 end", "1"},
        {"select case when 'ab,' like '%,' then 1 else 0 end", "1"},
        {"select case when ',ab' like '%,' then 1 else 0 end", "0"},
        {"select case when ' a' like ' %' then 1 else 0 end", "1"},
        {"select case when 'a ' like ' %' then 1 else 0 end", "0"},
        {"select case when '' like ' %' then 1 else 0 end", "0"},
        {"select case when '   ' like ' %' then 1 else 0 end", "1"},
        {"select case when '12,5' like '12,%' then 1 else 0 end", "1"},
        {"select case when '1' like '12%' then 1 else 0 end", "0"},
        {"select case when 12 like '1%' then 1 else 0 end", "1"},
        {"select case when N' čaj' like ' %' then 1 else 0 end", "1"},
        {"select case when 'x-' like '-%' then 1 else 0 end", "0"},
        {"select count(*) from z where rtrim(v) not like ' %'", "3"},
        {"select case when N'čaj' like '%,%' then 1 else 0 end", "0"},
        {"select case when N'ťa,va ' like '%,%' then 1 else 0 end", "1"},
        {"select case when N'12ž' like '12%' then 1 else 0 end", "1"},
        {"select case when N'ž12' like '12%' then 1 else 0 end", "0"},
        {"select case when N'ž12' not like '%12%' then 1 else 0 end", "0"},
    };
    EXPECT_VALUES(cases);
}

// Texts the functions give, short and long (on either side of what a result keeps on the
// stack), read again by the next function, with blanks, a tab, a NUL and marks inside, and
// from rows of a table one after another.
TEST_F(TsqlTest, TrimmedAndCutTextsKeepEveryCharacterAtAnyLength)
{
    run(QStringLiteral("create table t (v varchar(400))"));
    run(QStringLiteral("insert into t values ('a')"));
    run(QStringLiteral("insert into t values (replicate('b', 300) + '  ')"));
    run(QStringLiteral("insert into t values ('  c')"));
    run(QStringLiteral("insert into t values (NULL)"));
    run(QStringLiteral("insert into t values (replicate(' ', 10))"));
    const ValueCase cases[] = {
        {"select datalength(rtrim(replicate('x', 300) + '   '))", "300"},
        {"select datalength(ltrim('   ' + replicate('x', 300)))", "300"},
        {"select datalength(ltrim(rtrim('  ' + replicate('y', 255) + '  ')))", "255"},
        {"select datalength(ltrim(rtrim('  ' + replicate('y', 256) + '  ')))", "256"},
        {"select case when rtrim(replicate('ab', 200)) = replicate('ab', 200) then 1 else 0 end", "1"},
        {"select rtrim('   ') + '|'", "|"},
        {"select ltrim('') + '|'", "|"},
        {"select rtrim(NULL)", "NULL"},
        {"select ltrim(rtrim(NULL)) + 'x'", "NULL"},
        {"select rtrim(12) + 'x'", "12x"},
        {"select ltrim(' ' + 'a b ') + '|'", "a b |"},
        {"select datalength(ltrim(char(9) + 'a'))", "2"},
        {"select datalength(rtrim('a' + char(0) + 'b '))", "3"},
        {"select datalength(ltrim('a' + char(0) + 'b')) + datalength(rtrim(' a' + char(0)))", "6"},
        {"select rtrim(N'čaj  ') + '|'", "čaj|"},
        {"select ltrim(N'  ťava') + '|'", "ťava|"},
        {"select datalength(left(replicate('z', 400), 300))", "300"},
        {"select right(replicate('z', 400) + 'q', 2)", "zq"},
        {"select substring(replicate('k', 500) + 'end', 500, 4)", "kend"},
        {"select datalength(replicate('a', 200) + replicate('b', 100))", "300"},
        {"select right(replicate('a', 200) + replicate('b', 100) + 'c', 3)", "bbc"},
        {"select right(N'čaj ťava', 4) + '|'", "ťava|"},
        {"select right(N'ťava', 9) + '|'", "ťava|"},
        {"select right(N'aťa', 2) + '|'", "ťa|"},
        {"select right('abc', 0) + '|'", "|"},
        {"select right('', 2) + '|'", "|"},
        {"select datalength(right('a' + char(0) + 'bc', 3))", "3"},
        {"select right('a' + char(0) + 'bc', 2) + '|'", "bc|"},
        {"select right(12345, 2) + 'x'", "45x"},
        {"select right(rtrim(v), 1) + '|' from t where v like 'a%'", "a|"},
        {"select sum(datalength(ltrim(rtrim(v)))) from t", "302"},
        {"select count(*) from t where ltrim(rtrim(v)) = ''", "1"},
        {"select count(distinct rtrim(v)) from t", "4"},
        {"select max(ltrim(rtrim(v)) + '|') from t", "c|"},
    };
    EXPECT_VALUES(cases);
}

// --- operators and numbers -----------------------------------------------------------------

TEST_F(TsqlTest, PlusDivisionAndNumericAsSqlServer)
{
    run(QStringLiteral("create table n (k char(5), a numeric(10,2), i int)"));
    run(QStringLiteral("insert into n values ('ab', 150, 7)"));
    run(QStringLiteral("insert into n values ('x', 2.675, -7)"));
    run(QStringLiteral("insert into n values ('y', 1.005, NULL)"));
    run(QStringLiteral("insert into n values ('z', -2.675, 0)"));
    const ValueCase cases[] = {
        {"select 'a' + 'b'", "ab"},
        {"select 1 + 2", "3"},
        {"select '5' + 1", "6"},
        {"select 1 + '5'", "6"},
        {"select 1 + 2 * 3", "7"},
        {"select (1 + 2) * 3", "9"},
        {"select 10 - 2 + 1", "9"},
        {"select 'a' + 'b' + 'c' + 'd'", "abcd"},
        {"select datalength('a' + char(0) + 'b' + 'c')", "4"},
        {"select NULL + 'x'", "NULL"},
        {"select 1 + NULL", "NULL"},
        {"select k + 'c' from n where i = 7", "ab   c"},
        {"select k + str(i) from n where i = 7", "ab            7"},
        {"select a / 100 from n where i = 7", "1.5"},
        {"select 150.00 / 100", "1.5"},
        {"select i / 2 from n where i = 7", "3"},
        {"select i / 2 from n where i = -7", "-3"},
        {"select 7 / 2", "3"},
        {"select a from n where k = 'x'", "2.68"},
        {"select a from n where k = 'y'", "1.01"},
        {"select a from n where k = 'z'", "-2.68"},
        {"select sum(a) from n", "151.01"},
        {"select count(*) from n where i != 7", "2"},
        {"select count(*) from n where i !< 0", "2"},
        {"select count(*) from n where i !> 0", "2"},
        {"select i + a from n where i = 7", "157"},
        {"select case when i is null then 'nic' else 'x' end + '!' from n where k = 'y'", "nic!"},
    };
    EXPECT_VALUES(cases);
    const sql::ErrorInfo e = error(QStringLiteral("select 'a' + 1"));
    EXPECT_EQ(e.message, QStringLiteral("Conversion failed when converting the varchar value 'a' to data type int."));
    EXPECT_EQ(e.sqlState, QStringLiteral("22018"));
}

// TRY_CONVERT and TRY_CAST to a whole-number type: the value CONVERT makes, NULL where CONVERT
// fails; the result compares with a column and a text as a number of the type does.
TEST_F(TsqlTest, TryConvertGivesTheWholeNumberOrNullWhereConvertFails)
{
    run(QStringLiteral("create table tc (i int, t varchar(20))"));
    run(QStringLiteral("insert into tc values (3, '3')"));
    run(QStringLiteral("insert into tc values (-5, '-05')"));
    run(QStringLiteral("insert into tc values (2147483647, ' 2147483647 ')"));
    const ValueCase cases[] = {
        {"select try_convert(int, '123')", "123"},
        {"select try_convert(int, ' +12 ')", "12"},
        {"select try_convert(int, '')", "0"},
        {"select try_convert(int, '-2147483648')", "-2147483648"},
        {"select try_convert(bigint, '9223372036854775807')", "9223372036854775807"},
        {"select try_convert(int, 12.9)", "12"},
        {"select try_cast('7' as smallint)", "7"},
        {"select isnull(try_convert(int, '12.5'), -1)", "-1"},
        {"select isnull(try_convert(int, '1e3'), -1)", "-1"},
        {"select isnull(try_convert(int, 'x1'), -1)", "-1"},
        {"select isnull(try_convert(int, '2147483648'), -1)", "-1"},
        {"select isnull(try_convert(bigint, '9223372036854775808'), -1)", "-1"},
        {"select isnull(try_convert(tinyint, 256), -1)", "-1"},
        {"select isnull(try_cast('1 2' as int), -1)", "-1"},
        {"select isnull(try_convert(int, NULL), -1)", "-1"},
        {"select count(*) from tc where i = try_convert(bigint, t)", "3"},
        {"select count(*) from tc a join tc b on try_convert(int, a.t) = b.i", "3"},
        {"select count(*) from tc where try_convert(int, t) = '3'", "1"},
        {"select try_convert(varchar(5), 1)", "ERROR: TRY_CONVERT to varchar(5) is not supported by this engine."},
    };
    EXPECT_VALUES(cases);
}

// A grouped query selects, has and orders by its own tables' columns only as GROUP BY names
// them or inside an aggregate (the server's 8120, 8121, 8127, found before it runs); what the
// server runs runs: grouped expressions, aliases, outer columns in a subquery, windows.
TEST_F(TsqlTest, AGroupedQuerysColumnsAreGroupedOrAggregated)
{
    run(QStringLiteral("create table gr (kod varchar(10), i int, d datetime)"));
    run(QStringLiteral("insert into gr values ('a', 1, '2026-01-15')"));
    run(QStringLiteral("insert into gr values ('a', 2, '2025-03-01')"));
    run(QStringLiteral("insert into gr values ('b', 5, '2026-07-01')"));
    const ValueCase cases[] = {
        {"select kod, count(*) from gr group by kod order by kod", "a"},
        {"select top 1 kod, sum(i) as s from gr group by kod order by s desc", "b"},
        {"select s = sum(i) from gr", "8"},
        {"select n = count(*), kod from gr g group by g.kod order by n desc", "2"},
        {"select year(d) as y, count(*) from gr group by year(d) order by y", "2025"},
        {"select cast(year(d) as varchar(4)) + 'r' from gr group by year(d) order by 1", "2025r"},
        {"select upper(kod) from gr group by upper(kod) having max(i) > 2", "B"},
        {"select (select count(*) from gr h where h.kod = gr.kod) from gr group by kod order by 1 desc", "2"},
        {"select x.kod from (select kod from gr) x group by x.kod order by x.kod desc", "b"},
        {"select i, count(*) over () from gr order by i", "1"},
        {"with c as (select kod, i from gr) select kod, sum(i) from c group by kod order by kod", "a"},
        {"select kod from gr group by kod having sum(i) in (select i from gr where i > 2)", "b"},
        {"select kod from gr group by kod having kod > any (select kod from gr where i = 2)", "b"},
        {"select kod, i, count(*) from gr group by kod",
         "ERROR: Column 'gr.i' is invalid in the select list because it is not contained in either an aggregate "
         "function or the GROUP BY clause."},
        {"select max(i), kod from gr",
         "ERROR: Column 'gr.kod' is invalid in the select list because it is not contained in either an aggregate "
         "function or the GROUP BY clause."},
        {"select g.kod from gr g group by g.kod having g.i > 1",
         "ERROR: Column 'g.i' is invalid in the HAVING clause because it is not contained in either an aggregate "
         "function or the GROUP BY clause."},
        {"select kod from gr group by kod order by i",
         "ERROR: Column \"gr.i\" is invalid in the ORDER BY clause because it is not contained in either an aggregate "
         "function or the GROUP BY clause."},
        {"with c (k, n) as (select kod, i from gr) select k, n, count(*) from c group by k",
         "ERROR: Column 'c.n' is invalid in the select list because it is not contained in either an aggregate "
         "function or the GROUP BY clause."},
        {"select count(*) from gr where i in (select i from gr group by kod)",
         "ERROR: Column 'gr.i' is invalid in the select list because it is not contained in either an aggregate "
         "function or the GROUP BY clause."},
    };
    EXPECT_VALUES(cases);
}

TEST_F(TsqlTest, ANumberComparedWithATextConvertsTheTextOrFails)
{
    run(QStringLiteral("create table nt (i int, n numeric(10,2), f float, s smallint, b bigint, t varchar(10), c char(4), v varchar(10))"));
    run(QStringLiteral("insert into nt values (1, 1.50, 1.5, 1, 1, '10', '7', NULL)"));
    run(QStringLiteral("insert into nt values (2, 2.50, 2.5, 2, 2, ' 9', 'x', NULL)"));
    run(QStringLiteral("insert into nt values (0, 0, 0, 0, 0, '0', '0', NULL)"));
    // The text converts to the number's type, so it compares as that number: the empty text
    // is a whole 0, a text column holding numbers compares as numbers ('10' > 9).
    const ValueCase converted[] = {
        {"select count(*) from nt where i = '1'", "1"},
        {"select count(*) from nt where i = ' 2 '", "1"},
        {"select count(*) from nt where i = ''", "1"},
        {"select count(*) from nt where n = '1.50'", "1"},
        {"select count(*) from nt where f < '2e0'", "2"},
        {"select count(*) from nt where i in ('1', '2')", "2"},
        {"select count(*) from nt where t > 9", "1"},
        {"select count(*) from nt where t in (9, 10)", "2"},
        {"select count(*) from nt a join nt b on a.i = b.t", "1"},
        {"select count(*) from nt where 5 = '5'", "3"},
        {"select count(*) from nt where i = -1", "0"},
        // An alias or an assignment is no comparison: the value stays as written.
        {"select i = 'abc' from nt where i = 1", "abc"},
        // Where the statement writes neither side's type down: a derived table's or a common
        // table expression's column out of * or a UNION, text with a number by +.
        {"select count(*) from (select t from nt union all select '5') d where d.t > 9", "1"},
        {"select count(*) from (select * from nt) d where d.t > 9", "1"},
        {"select count(*) from (select a.* from nt a) d where t in (9, 10)", "2"},
        {"with w as (select * from nt) select count(*) from w where w.t > 9", "1"},
        {"with w (x) as (select t from nt where i > 0 union select t from nt where i = 0) select count(*) from w where x < 10",
         "2"},
        {"select count(*) from (select i from nt where i = 1 union all select t from nt where i = 2) d where d.i = ' 9'",
         "1"},
        {"select count(*) from nt where t + 1 = '11'", "1"},
        {"select count(*) from nt where 1 + t > '9'", "2"},
        // A function's result of the type of its argument or its results, a UNION's column
        // through * (the tables' columns in their order), a UNION looked for by IN.
        {"select count(*) from nt where power(i, 2) = '4'", "1"},
        {"select count(*) from nt where iif(i > 1, i, 0) = '2'", "1"},
        {"select count(*) from (select * from nt union all select * from nt) d where d.t > 9", "2"},
        {"select count(*) from (select a.* from nt a join nt b on a.i = b.i union all select * from nt) d where d.t > 9",
         "2"},
        {"select count(*) from nt where t in (select i from nt union select 9)", "2"},
        {"select count(*) from nt where (select i from nt where i = 2 union select 2) = ' 2'", "3"},
        {"select count(*) from (select percent_rank() over (order by i) as p from nt) d where d.p < '0.5'", "1"},
    };
    EXPECT_VALUES(converted);
    run(QStringLiteral("update nt set t = 5, v = rtrim(c) where i = 1"));
    EXPECT_EQ(rows(QStringLiteral("select t, v + '|' from nt where i = 1")),
              (QList<QStringList>{{QStringLiteral("5"), QStringLiteral("7|")}}));

    // A text that is no number of the type fails as on the server.
    const ValueCase failed[] = {
        {"select count(*) from nt where i = 'abc'", "ERROR: Conversion failed when converting the varchar value 'abc' to data type int."},
        {"select count(*) from nt where i = '1.0'", "ERROR: Conversion failed when converting the varchar value '1.0' to data type int."},
        {"select count(*) from nt where i not in (1, 'x')", "ERROR: Conversion failed when converting the varchar value 'x' to data type int."},
        {"select count(*) from nt where n > 'x'", "ERROR: Error converting data type varchar to numeric."},
        {"select count(*) from nt where n = ''", "ERROR: Error converting data type varchar to numeric."},
        {"select count(*) from nt where n = '1e2'", "ERROR: Error converting data type varchar to numeric."},
        {"select count(*) from nt where f = 'x'", "ERROR: Error converting data type varchar to float."},
        {"select count(*) from nt where b = '1.5'", "ERROR: Error converting data type varchar to bigint."},
        {"select count(*) from nt where s = '40000'",
         "ERROR: The conversion of the varchar value '40000' overflowed an INT2 column. Use a larger integer column."},
        {"select count(*) from nt where i = '3000000000'",
         "ERROR: The conversion of the varchar value '3000000000' overflowed an int column."},
        {"select count(*) from nt where c = 7", "ERROR: Conversion failed when converting the varchar value 'x   ' to data type int."},
        {"select count(*) from nt a join nt b on b.c >= a.i", "ERROR: Conversion failed when converting the varchar value 'x   ' to data type int."},
        {"select count(*) from nt where t in (1, 'a')", "ERROR: Conversion failed when converting the varchar value 'a' to data type int."},
        {"select count(*) from (select i from nt union all select c from nt) d where d.i > 0",
         "ERROR: Conversion failed when converting the varchar value 'x   ' to data type int."},
        {"select count(*) from nt where c + 1 > 0", "ERROR: Conversion failed when converting the varchar value 'x   ' to data type int."},
        {"select count(*) from nt where choose(2, 'a', 'b') = 2",
         "ERROR: Conversion failed when converting the varchar value 'b' to data type int."},
        {"select count(*) from nt where i in (select t from nt union select c from nt)",
         "ERROR: Conversion failed when converting the varchar value 'x   ' to data type int."},
        // A UNION's column of a number and a date is the date's: the text compared converts to it.
        {"select count(*) from (select i from nt union all select getdate()) d where d.i = 'x'",
         "ERROR: Conversion failed when converting date and/or time from character string."},
    };
    EXPECT_VALUES(failed);
    const sql::ErrorInfo e = error(QStringLiteral("select i from nt where i = 'abc'"));
    EXPECT_EQ(e.sqlState, QStringLiteral("22018"));
    EXPECT_EQ(e.nativeError, 245);
}

// A UNION's column of a date or a bit takes its type by the server's precedence (a date over a
// number, a number over a bit, a bit over a text): the other selects' texts and numbers convert
// to it as the rows are made, and what is compared with the column converts as with a column of
// the type.
TEST_F(TsqlTest, AUnionsColumnOfADateOrABitTakesItsType)
{
    run(QStringLiteral("create table ud (i int, k datetime, d date, b bit, t varchar(10))"));
    run(QStringLiteral("insert into ud values (1, '2025-12-01', '2025-12-01', 1, '1101')"));
    run(QStringLiteral("insert into ud values (2, '2026-01-15', '2026-01-15', 0, '2026-02-01')"));
    const ValueCase cases[] = {
        {"select count(*) from (select k as x from ud union all select '2026-02-01') u where u.x > '01/20/2026'", "1"},
        {"select count(*) from (select k as x from ud union all select t from ud where i = 2) u where u.x > '01/20/2026'",
         "1"},
        {"select count(*) from (select k as x from ud union all select 46000) u where u.x > 45999", "2"},
        {"select max(x) from (select k as x from ud union all select 46000.5) u", "2026-01-15 00:00:00.000"},
        {"select min(x) from (select k as x from ud union all select 46000.5) u", "2025-12-01 00:00:00.000"},
        {"select count(*) from (select d as x from ud union all select k from ud) u where u.x = '2025-12-01'", "2"},
        {"with w (x) as (select k from ud union all select '2026-03-01') select count(*) from w where x > 46050", "1"},
        {"select count(*) from ud where '01/15/2026' in (select k from ud union select '2026-01-15')", "2"},
        {"select count(*) from ud where 46035 in (select k from ud)", "2"},
        {"select count(*) from (select b as x from ud union all select 'true') u where u.x = 1", "2"},
        {"select count(*) from (select b as x from ud union all select 5) u where u.x = 5", "1"},
        // A bit with a datetime converts as a number does: 1 is 1900-01-02.
        {"select count(*) from (select k as x from ud union all select b from ud) u where u.x < '1900-01-02'", "1"},
        {"select max(x) from (select b as x from ud union all select k from ud where i = 0) u", "1900-01-02 00:00:00.000"},
        // What does not convert fails as the server's conversion does.
        {"select count(*) from (select k as x from ud union all select t from ud) u where u.x > '01/20/2026'",
         "ERROR: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
        {"select count(*) from (select k as x from ud union all select 'zajtra') u",
         "ERROR: Conversion failed when converting date and/or time from character string."},
        {"select count(*) from (select b as x from ud union all select 'ano') u",
         "ERROR: Conversion failed when converting the varchar value 'ano' to data type bit."},
        {"select count(*) from ud where 'x' in (select b from ud)",
         "ERROR: Conversion failed when converting the varchar value 'x' to data type bit."},
        {"select count(*) from ud where 1 in (select d from ud)", "ERROR: Operand type clash: int is incompatible with date"},
        // A date (the type) and a number clash on the server, before the batch runs.
        {"select count(*) from (select d as x from ud union all select 1) u where u.x > '2025-01-01'",
         "ERROR: Operand type clash: int is incompatible with date"},
        {"select count(*) from (select d as x from ud union all select b from ud) u",
         "ERROR: Operand type clash: bit is incompatible with date"},
    };
    EXPECT_VALUES(cases);
}

// A datetime compared with a number: the server converts the number to a datetime, its days
// after 1900-01-01 and a fraction the time of day (an int, a decimal, money, a float alike); a
// date compared with a number is its type clash (206), found before the batch runs.
TEST_F(TsqlTest, ADateComparedWithANumberConvertsTheNumber)
{
    run(QStringLiteral("create table dn (i int, k datetime, s smalldatetime, d date, m money)"));
    // 45990 is 1 December 2025, 46035 15 January 2026, 46344.4166 20 November 2026 10:00.
    run(QStringLiteral("insert into dn values (1, '2025-12-01', '2025-12-01', '2025-12-01', 45990)"));
    run(QStringLiteral("insert into dn values (2, '2026-01-15', '2026-01-15', '2026-01-15', 46035)"));
    run(QStringLiteral("insert into dn values (3, '2026-11-20 10:00', '2026-11-20 10:00', '2026-11-20', 46344.5)"));
    const ValueCase cases[] = {
        {"select count(*) from dn where k > 46000", "2"},
        {"select count(*) from dn where 46000 < k", "2"},
        {"select count(*) from dn where k >= 46035", "2"},
        {"select count(*) from dn where k = 46035", "1"},
        {"select count(*) from dn where k < 46344.4", "2"},
        {"select count(*) from dn where k < 46344.5", "3"},
        {"select count(*) from dn where k < 46344.5e0", "3"},
        {"select count(*) from dn where k < cast(46344.4 as money)", "2"},
        {"select count(*) from dn where k < m", "1"},
        {"select count(*) from dn where k between 45990 and 46035", "2"},
        {"select count(*) from dn where k not between 45991 and 46400", "1"},
        {"select count(*) from dn where k in (45990, 46035)", "2"},
        {"select count(*) from dn where s > 46000", "2"},
        {"select count(*) from dn where dateadd(day, 1, k) > 46035", "2"},
        {"select count(*) from dn where k > -1", "3"},
        {"select count(*) from dn where k > i", "3"},
        {"select count(*) from dn where d > 46000", "ERROR: Operand type clash: date is incompatible with int"},
        {"select count(*) from dn where 46000.5 < d", "ERROR: Operand type clash: numeric is incompatible with date"},
        {"select count(*) from dn where d in (45990, 1)", "ERROR: Operand type clash: date is incompatible with int"},
        {"select count(*) from dn where k > 3000000", "ERROR: Arithmetic overflow error converting expression to data type datetime."},
    };
    EXPECT_VALUES(cases);
    EXPECT_EQ(error(QStringLiteral("select count(*) from dn where d = 1")).nativeError, 206);

    // A number put into a datetime or smalldatetime is its days; into a date, the type clash,
    // and nothing is written.
    const struct {
        const char *statement;
        const char *error;
    } writes[] = {
        {"insert into dn (i, k, s) values (4, 46035, 46035.5)", ""},
        {"update dn set k = 45990 where i = 4", ""},
        {"insert into dn (i, d) values (5, 46035)", "Operand type clash: int is incompatible with date"},
        {"insert into dn (i, d) select 5, 46035.5", "Operand type clash: numeric is incompatible with date"},
        {"update dn set d = 46035 where i = 1", "Operand type clash: int is incompatible with date"},
        {"update dn set d = m where i = 1", "Operand type clash: money is incompatible with date"},
    };
    for (const auto &w : writes)
        EXPECT_EQ(error(QString::fromUtf8(w.statement)).message.toStdString(), std::string(w.error)) << w.statement;
    EXPECT_EQ(one(QStringLiteral("select convert(varchar(19), k, 120) + ' ' + convert(varchar(19), s, 120) from dn "
                                 "where i = 4")),
              QStringLiteral("2025-12-01 00:00:00 2026-01-15 12:00:00"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from dn where i = 5")), QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("select convert(varchar(10), d, 120) from dn where i = 1")), QStringLiteral("2025-12-01"));
}

// x op ANY (subquery), SOME and ALL as the server's three-valued logic has them: a NULL among
// the values makes unknown what no other value decides, no value at all makes ALL true and
// ANY false; x and the values are typed and converted as any comparison's.
TEST_F(TsqlTest, AnySomeAndAllCompareWithEveryValueOfTheirSubquery)
{
    run(QStringLiteral("create table qa (i int, t varchar(10))"));
    run(QStringLiteral("insert into qa values (1, '1')"));
    run(QStringLiteral("insert into qa values (2, '5')"));
    run(QStringLiteral("insert into qa values (3, NULL)"));
    run(QStringLiteral("create table qb (j int, u varchar(10))"));
    run(QStringLiteral("insert into qb values (2, 'x')"));
    run(QStringLiteral("insert into qb values (3, '3')"));
    const ValueCase cases[] = {
        {"select count(*) from qa where i > all (select j from qb)", "0"},
        {"select count(*) from qa where i >= all (select j from qb)", "1"},
        {"select count(*) from qa where i < any (select j from qb)", "2"},
        {"select count(*) from qa where i = some (select j from qb)", "2"},
        {"select count(*) from qa where i <> all (select j from qb)", "1"},
        {"select count(*) from qa where i !> all (select j from qb)", "2"},
        // No value: ALL holds, ANY does not.
        {"select count(*) from qa where i > all (select j from qb where j > 9)", "3"},
        {"select count(*) from qa where i > any (select j from qb where j > 9)", "0"},
        // A NULL: unknown where no other value decides, so neither the test nor its NOT holds.
        {"select count(*) from qa where i > all (select j - 2 from qb union all select null)", "0"},
        {"select count(*) from qa where not (i > all (select j - 2 from qb union all select null))", "1"},
        {"select count(*) from qa where i < any (select null union all select 2)", "1"},
        {"select count(*) from qa where not (i < any (select null union all select 2))", "0"},
        {"select count(*) from qa where i > all (select i from qa)", "0"},
        {"select count(*) from qa where i >= all (select top 1 j from qb order by j)", "2"},
        // Correlated, in a CASE, a text with a number.
        {"select count(*) from qa a where a.i > all (select j from qb b where b.j < a.i)", "3"},
        {"select sum(case when i < any (select j from qb) then 10 else 1 end) from qa", "21"},
        {"select count(*) from qa where t > all (select j from qb)", "1"},
        {"select count(*) from qa where i = any (select u from qb)",
         "ERROR: Conversion failed when converting the varchar value 'x' to data type int."},
        {"select count(*) from qa where i = any (select u from qb where j = 3)", "1"},
        // An aggregate compared so is refused in words, never run otherwise.
        {"select i from qa group by i having sum(i) > all (select j from qb)",
         "ERROR: The embedded engine does not compare an aggregate or a window function with ANY, SOME or ALL as the "
         "server does: nothing of the batch was run."},
    };
    EXPECT_VALUES(cases);
}

// A column of an outer query named without its table is typed by the level that has it, as the
// server resolves the name: a text compared with a number there converts as at its own level.
TEST_F(TsqlTest, AnOuterQuerysColumnIsTypedWhereItIsNamedWithoutItsTable)
{
    run(QStringLiteral("create table oa (i int, t varchar(10), k datetime)"));
    run(QStringLiteral("insert into oa values (1, '1101', '2025-12-01')"));
    run(QStringLiteral("insert into oa values (2, '900', '2026-01-15')"));
    run(QStringLiteral("create table ob (j int)"));
    run(QStringLiteral("insert into ob values (1)"));
    run(QStringLiteral("insert into ob values (2)"));
    // As numbers '900' is below 1000, as texts above it.
    const ValueCase cases[] = {
        {"select count(*) from oa where exists (select 1 from ob where ob.j = oa.i and t > 1000)", "1"},
        {"select count(*) from oa where exists (select 1 from ob where j = i and 1000 < t)", "1"},
        {"select count(*) from oa where exists (select 1 from ob where j = i and k > 46000)", "1"},
        {"select count(*) from oa where exists (select 1 from ob where j = i and k > '01/01/2025')", "2"},
        {"select count(*) from oa where exists (select 1 from (select j from ob) d where d.j = i and t > 1000)", "1"},
        // ... where a level between reads a common table expression, a derived table's * or t.*,
        // or STRING_SPLIT: every column name of theirs is counted out.
        {"with c (x) as (select j from ob) select count(*) from oa where exists (select 1 from c where c.x = oa.i and "
         "t > 1000)",
         "1"},
        {"select count(*) from oa where exists (select 1 from (select * from ob) d where d.j = i and t > 1000)", "1"},
        {"with c as (select * from ob) select count(*) from oa where exists (select 1 from (select c.* from c) d where "
         "d.j = i and t > 1000)",
         "1"},
        {"select count(*) from oa where exists (select 1 from string_split('1,2', ',') s where s.value = i and t > 1000)",
         "1"},
        {"select count(*) from oa where exists (select 1 from ob outer apply string_split('1,2', ',') s where j = i and "
         "k > 46000)",
         "1"},
        // ... or a UNION whose first select takes a derived table's or a common table expression's *.
        {"select count(*) from oa where exists (select 1 from (select * from (select j from ob) x union select 5) d "
         "where d.j = i and t > 1000)",
         "1"},
        {"with c as (select j from ob) select count(*) from oa where exists (select 1 from (select * from c union "
         "select 5) d where t > 1000)",
         "1"},
        {"select count(*) from oa where exists (select 1 from string_split('1,2', ',', 1) s where s.ordinal = i and "
         "t > 1000)",
         "1"},
        // A name a level between has is its own.
        {"with c as (select j, 'x' as t from ob) select count(*) from oa where exists (select 1 from c where c.j = oa.i "
         "and t > 'a')",
         "2"},
        {"select count(*) from oa where exists (select 1 from ob where i > 'x')",
         "ERROR: Conversion failed when converting the varchar value 'x' to data type int."},
        {"select count(*) from oa where exists (select 1 from ob where k > '31.12.2025')",
         "ERROR: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
    };
    EXPECT_VALUES(cases);
}

// The engine's own functions, which the server has not, are the server's error 195 before the
// batch runs; a type named like one of them is no call.
TEST_F(TsqlTest, TheEnginesOwnFunctionsAreNoBuiltInFunctionsOfTheServer)
{
    run(QStringLiteral("create table ef (i int, t varchar(10))"));
    run(QStringLiteral("insert into ef values (1, 'abc')"));
    const ValueCase cases[] = {
        {"select instr(t, 'b') from ef", "ERROR: 'instr' is not a recognized built-in function name."},
        {"select count(*) from ef where printf('%d', i) = '1'", "ERROR: 'printf' is not a recognized built-in function name."},
        {"select IfNull(t, 'x') from ef", "ERROR: 'IfNull' is not a recognized built-in function name."},
        {"select substr(t, 2, 1) from ef", "ERROR: 'substr' is not a recognized built-in function name."},
        {"select group_concat(t) from ef", "ERROR: 'group_concat' is not a recognized built-in function name."},
        {"select length(t) from ef", "ERROR: 'length' is not a recognized built-in function name."},
        {"select typeof(i) from ef", "ERROR: 'typeof' is not a recognized built-in function name."},
        {"select date('now')", "ERROR: 'date' is not a recognized built-in function name."},
        {"select strftime('%Y', 'now')", "ERROR: 'strftime' is not a recognized built-in function name."},
        {"select total(i) from ef", "ERROR: 'total' is not a recognized built-in function name."},
        {"select count(*) from ef a join ef b on length(a.t) = 3", "ERROR: 'length' is not a recognized built-in function name."},
        {"select count(*) from ef where i in (select tsql_number('int', t) from ef)",
         "ERROR: 'tsql_number' is not a recognized built-in function name."},
        // The server's own functions and types of those names run.
        {"select substring(t, 2, 1) from ef", "b"},
        {"select len(t) + charindex('c', t) from ef", "6"},
        {"select isnull(t, 'x') from ef", "abc"},
    };
    EXPECT_VALUES(cases);
    run(QStringLiteral("create table length (date int)"));
    run(QStringLiteral("insert into length (date) values (4)"));
    run(QStringLiteral("create index ix on length (date)"));
    EXPECT_EQ(one(QStringLiteral("select date from length")), QStringLiteral("4"));
    const sql::ErrorInfo e = error(QStringLiteral("insert into ef values (2, 'b')\nselect quote(t) from ef"));
    EXPECT_EQ(e.nativeError, 195);
    EXPECT_EQ(one(QStringLiteral("select count(*) from ef")), QStringLiteral("1"));
}

// The server's conversions, explicit (CONVERT) and, for a text, implicit (the value put into a
// column of the type): a source of each type and literal form into each target type gives the
// value the server's conversion table gives, or its error number. Money is exact to four
// decimals and rounds to a whole number; a decimal or a float is cut; dates in text read as
// the session's default format (mdy) reads them.
TEST_F(TsqlTest, TsqlConversions)
{
    struct Conversion {
        const char *source; // as a statement writes it
        const char *target; // the type, and CONVERT's style after a comma
        const char *expected;
        const char *implicit = nullptr; // put into a column, where it differs from CONVERT
    };
    const Conversion table[] = {
        // varchar to int
        {"'2026'", "int", "2026"},
        {"' 12 '", "int", "12"},
        {"''", "int", "0"},
        {"'-7'", "int", "-7"},
        {"'2026.7'", "int", "error 245"},
        {"'2e3'", "int", "error 245"},
        {"'12,5'", "int", "error 245"},
        {"'abc'", "int", "error 245"},
        {"'99999999999'", "int", "error 248"},
        {"'40000'", "smallint", "error 244"},
        {"'-1'", "tinyint", "error 244"},
        {"'99999999999'", "bigint", "99999999999"},
        {"'1.5'", "bigint", "error 8114"},
        // numbers to int: decimal and float cut, money rounds
        {"4.5", "int", "4"},
        {"-4.5", "int", "-4"},
        {"4.6e0", "int", "4"},
        {"cast(4.5 as money)", "int", "5"},
        {"cast(-4.5 as money)", "int", "-5"},
        {"cast(4.4999 as money)", "int", "4"},
        {"$4.50", "int", "5"},
        {"-$.5", "int", "-1"},
        {"2147483648", "int", "error 8115"},
        // varchar to decimal and float
        {"'12.345'", "numeric(10,2)", "12.35"},
        {"'1e3'", "numeric(10,2)", "error 8114"},
        {"''", "numeric(10,2)", "error 8114"},
        {"'12,5'", "numeric(10,2)", "error 8114"},
        {"123456789.5", "numeric(10,2)", "error 8115"},
        {"'1e3'", "float", "1000"},
        {"''", "float", "0"},
        {"'12,5'", "float", "error 8114"},
        // to money: a currency sign and thousands' commas, four decimals
        {"'$12.34'", "money", "12.34"},
        {"'1,234.56'", "money", "1234.56"},
        {"'5,5'", "money", "55"},
        {"'12.34567'", "money", "12.3457"},
        {"''", "money", "0"},
        {"'100 EUR'", "money", "error 235"},
        {"'1e3'", "money", "error 235"},
        {"1.23456e0", "money", "1.2346"},
        {"cast(4.2 as money)", "numeric(10,2)", "4.2"},
        // money to text: two decimals, commas (style 1), four decimals (style 2)
        {"cast(4.2 as money)", "varchar(10)", "4.20"},
        {"cast(1234.5 as money)", "varchar(20), 1", "1,234.50"},
        {"cast(4.2 as money)", "varchar(20), 2", "4.2000"},
        {"$1234.5", "varchar(20), 1", "1,234.50"},
        {"€12.50", "varchar(10)", "12.50"},
        {"£4.50", "int", "5"},
        {"-¥.5", "int", "-1"},
        {"€ 7", "numeric(10,2)", "7"},
        {"12", "varchar(10)", "12"},
        // varchar to datetime: month first
        {"'2026-12-31'", "datetime", "2026-12-31 00:00:00.000"},
        {"'12/31/2026'", "datetime", "2026-12-31 00:00:00.000"},
        {"'20261231'", "datetime", "2026-12-31 00:00:00.000"},
        {"'01.06.2026'", "datetime", "2026-01-06 00:00:00.000"},
        {"'31.12.2025'", "datetime", "error 242"},
        {"'2026-02-29'", "datetime", "error 242"},
        {"'zajtra'", "datetime", "error 241"},
        {"'2026'", "datetime", "2026-01-01 00:00:00.000"},
        {"'261231'", "datetime", "2026-12-31 00:00:00.000"},
        {"'991231'", "datetime", "1999-12-31 00:00:00.000"},
        {"'1101'", "datetime", "error 242"},
        {"45000", "datetime", "2023-03-17 00:00:00.000"},
        {"1.5", "datetime", "1900-01-02 12:00:00.000"},
        {"'2026-12-31'", "date", "2026-12-31"},
        // a date or a datetime to a text: a datetime in style 0, a date as yyyy-mm-dd unless a
        // style is given
        {"cast('2026-03-01 13:05' as datetime)", "varchar(30)", "Mar  1 2026  1:05PM"},
        {"cast('2026-03-01' as date)", "varchar(30)", "2026-03-01"},
        {"cast('2026-03-01' as date)", "varchar(20), 104", "01.03.2026"},
        {"cast('2026-03-01' as datetime)", "varchar(10)", "Mar  1 202"},
        // a number to a date: days after 1900-01-01 into a datetime (money too); none of the
        // server's conversions into a date, explicit (529) or implicit (206)
        {"46000", "datetime", "2025-12-11 00:00:00.000"},
        {"-1", "datetime", "1899-12-31 00:00:00.000"},
        {"cast(4.5 as money)", "datetime", "1900-01-05 12:00:00.000"},
        {"46000", "date", "error 529", "error 206"},
        {"46000.5", "date", "error 529", "error 206"},
        {"cast(4.5 as money)", "date", "error 529", "error 206"},
        // a bit converts to a datetime as a number does, to a date by none of the server's
        // conversions; a date to a number or a bit neither, a datetime to one only by CAST or
        // CONVERT (257 put into a column), which the engine refuses in words (no error number)
        {"cast(1 as bit)", "datetime", "1900-01-02 00:00:00.000"},
        {"convert(bit, 0)", "smalldatetime", "1900-01-01 00:00:00.000"},
        {"cast(1 as bit)", "date", "error 529", "error 206"},
        {"cast('2026-01-15' as date)", "int", "error 529", "error 206"},
        {"cast('2026-01-15' as date)", "money", "error 529", "error 206"},
        {"cast('2026-01-15' as date)", "bit", "error 529", "error 206"},
        {"cast('2026-01-15 13:00' as datetime)", "int", "error 0", "error 257"},
        {"getdate()", "float", "error 0", "error 257"},
        // to bit
        {"'1'", "bit", "1"},
        {"'0'", "bit", "0"},
        {"2", "bit", "1"},
        {"'abc'", "bit", "error 245"},
        {"'TRUE'", "bit", "1"},
        {"'false'", "bit", "0"},
        {"'1.5'", "bit", "error 245"},
    };
    const auto value = [this](const QString &statement) {
        sql::Select s(c, statement);
        if (!s.execute())
            return QStringLiteral("error %1").arg(s.errorInfo().nativeError);
        if (!s.first())
            return QStringLiteral("<no row>");
        if (s.fieldType(1) == u'D' && !s.isNull(1))
            return dateText(s, 1);
        const QVariant v = s.value(1);
        return v.typeId() == QMetaType::Bool ? QString::number(int(v.toBool())) : text(v);
    };
    for (const Conversion &k : table) {
        const QString source = QString::fromUtf8(k.source);
        const QString target = QString::fromUtf8(k.target);
        const qsizetype close = target.indexOf(u')');
        const QString type = close >= 0 ? target.left(close + 1) : target.section(u',', 0, 0);
        const QString style = target.mid(type.size());
        EXPECT_EQ(value(QStringLiteral("select convert(%1, %2%3) as v").arg(type, source, style)).toStdString(),
                  std::string(k.expected))
            << "CONVERT(" << k.target << ", " << k.source << ")";
        // A value put into a column of the type converts alike (implicitly): a text by an
        // INSERT's VALUES, any other value by INSERT ... SELECT.
        if (!style.isEmpty() || type.startsWith(u"varchar"))
            continue;
        run(QStringLiteral("create table conv (k int, v %1)").arg(type));
        sql::Statement insert(c, (source.startsWith(u'\'') ? QStringLiteral("insert into conv values (1, %1)")
                                                           : QStringLiteral("insert into conv select 1, %1"))
                                     .arg(source));
        const QString stored = insert.execute() ? value(QStringLiteral("select v from conv"))
                                                : QStringLiteral("error %1").arg(insert.errorInfo().nativeError);
        EXPECT_EQ(stored.toStdString(), std::string(k.implicit ? k.implicit : k.expected))
            << "INSERT of " << k.source << " into " << k.target;
        run(QStringLiteral("drop table conv"));
    }
}

TEST_F(TsqlTest, SumAndAvgOfAnIntColumnAddUpAsAnInt)
{
    run(QStringLiteral("create table w (i int, s smallint, b bigint)"));
    run(QStringLiteral("insert into w values (2147483647, 32767, 2147483647)"));
    run(QStringLiteral("insert into w values (1, 1, 1)"));
    const ValueCase cases[] = {
        {"select sum(i) from w", "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"select sum(distinct i) from w", "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"select avg(i) from w", "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"select sum(i) from w where i = 1", "1"},
        {"select sum(s) from w", "32768"},
        {"select sum(b) from w", "2147483648"},
        {"select avg(b) from w", "1073741824"},
        {"select sum(cast(i as bigint)) from w", "2147483648"},
        {"select i from w group by i having sum(i) > 1", "2147483647"},
        {"select sum(i) over () from w", "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"select sum(i) over (order by i rows between current row and current row) from w order by i", "1"},
    };
    EXPECT_VALUES(cases);
    run(QStringLiteral("insert into w values (1, 1, 9223372036854775807)"));
    EXPECT_EQ(one(QStringLiteral("select sum(b) from w")),
              QStringLiteral("ERROR: Arithmetic overflow error converting expression to data type bigint."));
}

// A number beyond what its type holds is the server's arithmetic overflow error 8115: a float
// or decimal operation, a sum, a conversion, a value stored in a float, real or money column.
// None of them leaves an infinite number in a result or a row.
TEST_F(TsqlTest, FloatAndMoneyOverflowIsTheServersError8115NeverAnInfiniteNumber)
{
    // A real column is a float on this engine (its declared type is rewritten so); a conversion
    // to real keeps its range.
    run(QStringLiteral("create table ap (f float, r real, m money, sm smallmoney, n numeric(14,2))"));
    run(QStringLiteral("insert into ap values (1e308, 1, 1, 1, 1)"));
    const char *const flt = "ERROR: Arithmetic overflow error converting expression to data type float.";
    const ValueCase cases[] = {
        {"select 1e308*10", flt},
        {"select -1e308*10", flt},
        {"select 1e308+1e308", flt},
        {"select 1e308/0.1", flt},
        {"select f*10 from ap", flt},
        {"select sum(f) from (select f from ap union all select f from ap) x", flt},
        {"select cast(1e300*1e10 as float)", flt},
        {"select cast(1e39 as real)", "ERROR: Arithmetic overflow error converting expression to data type real."},
        {"select convert(money, 1e16)", "ERROR: Arithmetic overflow error converting expression to data type money."},
        {"select cast(f*1 as numeric(14,2)) from ap", "ERROR: Arithmetic overflow error converting numeric to data type numeric."},
        {"update ap set f=f*10", flt},
        {"update ap set n=f*f", flt},
        {"update ap set m=1e16", "ERROR: Arithmetic overflow error converting expression to data type money."},
        {"update ap set sm=214748.3648", "ERROR: Arithmetic overflow error converting expression to data type smallmoney."},
        {"insert into ap (m) values (922337203685478)", "ERROR: Arithmetic overflow error converting expression to data type money."},
    };
    EXPECT_VALUES(cases);
    const sql::ErrorInfo e = error(QStringLiteral("update ap set f=f*10"));
    EXPECT_EQ(e.sqlState, QStringLiteral("22003"));
    EXPECT_EQ(e.nativeError, 8115);
    // Every row as it was.
    EXPECT_EQ(one(QStringLiteral("select count(*) from ap where f=1e308 and r=1 and m=1 and sm=1 and n=1")), QStringLiteral("1"));
    // A value in range is stored as given: money to four decimals.
    run(QStringLiteral("update ap set m=922337203685477, sm=-214748.3648, r=3e38"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from ap where sm=-214748.3648")), QStringLiteral("1"));
}

// Decimal and money arithmetic is exact: + - and * of values of up to 15 significant digits
// give the exact decimal, money rounded to four decimals; a value or result of more digits,
// which the engine's doubles do not hold, is refused in words, and money beyond its range is
// the server's overflow. A quotient of decimals whose types the statement tells is cut to the
// scale the server gives it (at least 6 decimals, more by its operands' precisions and scales),
// its operands' expressions typed as the server types them. SUM adds decimals exactly, AVG
// gives the server's scale; a total or an average of more digits is refused in words.
TEST_F(TsqlTest, DecimalAndMoneyAreExactOrRefusedInWordsNeverANearerDouble)
{
    run(QStringLiteral("create table wd (d numeric(38,2), m money, n numeric(14,2))"));
    run(QStringLiteral("insert into wd values (1234567890.12, 123456789.1234, 1234567890.12)"));
    run(QStringLiteral("create table wq (a numeric(12,2), b numeric(5,3))"));
    run(QStringLiteral("insert into wq values (10, 3)"));
    // Totals and averages: ws's money column adds up beyond money's range, its decimals to a
    // whole part and a fraction of 20 digits together.
    run(QStringLiteral("create table ws (k int, d numeric(38,5), m money, q numeric(10,2), r numeric(14,2), f float)"));
    run(QStringLiteral("insert into ws values (1, 999999999999999, 900000000000000, 1, 3, 1e16)"));
    run(QStringLiteral("insert into ws values (2, 0.00001, 900000000000000, 2, 7, 1)"));
    run(QStringLiteral("insert into ws values (3, 0.00002, 0.0001, 2, 1000.01, 0.5)"));
    const char *const result = "ERROR: The embedded engine does not hold a decimal or money value of more than 15 "
                               "significant digits exactly as the server does: it refuses the statement.";
    const char *const untyped = "ERROR: The embedded engine does not know the scale the server cuts a quotient of "
                                "decimals to where the statement does not tell their types (a CASE, a subquery): it "
                                "refuses the statement. Cast the operands to the decimal types meant.";
    const ValueCase cases[] = {
        // Exact to the last digit.
        {"select 0.1 + 0.2", "0.3"},
        {"select 12345678901.2345 * 70", "864197523086.415"},
        {"select n * 3 from wd", "3703703670.36"},
        {"select n + 0.005 from wd", "1234567890.125"},
        {"select 1234567890.12 - n from wd", "0"},
        {"select m * 1000 from wd", "123456789123.4"},
        {"select cast(85 as money) / 3 * 3", "84.9999"},
        // Quotients cut to their scale: numeric(2,1) and int give 6 decimals, numeric(12,2) by
        // numeric(5,3) 8, by int 13.
        {"select 2 / 3.0", "0.666666"},
        {"select -2 / 3.0", "-0.666666"},
        {"select 1.0 / 3 * 3", "0.999999999999"},
        {"select a / b from wq", "3.33333333"},
        {"select a / 3 from wq", "3.3333333333333"},
        {"select a / 0 from wq", "ERROR: Divide by zero error encountered."},
        // A quotient of operands the statement types by its expressions: sum(x) / sum(y) of
        // numeric(10,2) (two decimal(38,2)) has 6 decimals, as has the share of a budget drawn
        // ((sums) / (sum / 100)); (r + q) / (r / 100) 12, a cast to decimal(10,3) by an int 14.
        {"select sum(q) / (sum(q) + 1) from ws", "0.833333"},
        {"select (sum(q) + sum(r)) / (sum(r) / 100) from ws", "100.495044"},
        {"select (r + q) / (r / 100) from ws where k = 3", "100.199998000019"},
        {"select cast(q as decimal(10,3)) / 3 from ws where k = 1", "0.33333333333333"},
        // A quotient of decimals whose types the statement does not tell (a CASE, a derived
        // table's CASE): exact to 6 decimals it is the server's whatever its scale, any other
        // refused; a float's is the float's, money's four decimals.
        {"select case when 1 = 1 then 10.0 else 20.0 end / 3", untyped},
        {"select case when a > 0 then a else b end / 3 from wq", untyped},
        {"select x / 3 from (select case when 1 = 1 then 10.0 end as x) d", untyped},
        {"select case when 1 = 1 then 6.0 else 9.0 end / 3", "2"},
        {"select case when a > 0 then a else b end / 4 from wq", "2.5"},
        {"select case when 1 = 1 then cast(10 as decimal(5,0)) end / 4", "2.5"},
        {"select case when 1 = 1 then 10.0 end / case when 1 = 1 then 4.0 end", "2.5"},
        {"select case when 1 = 1 then 1.0 end / 0", "ERROR: Divide by zero error encountered."},
        {"select case when 1 = 1 then cast(10 as float) else 1.0 end / 3", "3.33333333333333"},
        {"select case when 1 = 1 then cast(10 as money) end / 3", "3.3333"},
        // A scalar subquery is of its one column's type: 10.0 by an int is 6 decimals' quotient,
        // numeric(12,2) by int 13; SUM of numeric(10,2) is a decimal(38,2), by an int 6; a float
        // subquery's quotient is the float's; a subquery of a CASE is typed by its kind alone.
        {"select 10.0 / (select 3)", "3.333333333333"},
        {"select (select a from wq) / 3", "3.3333333333333"},
        {"select a / (select b from wq) from wq", "3.33333333"},
        {"select (select sum(q) from ws) / 3", "1.666666"},
        {"select 10.0 / (select cast(3 as float))", "3.33333333333333"},
        {"select 10.0 / (select case when 1 = 1 then 3.0 end)", untyped},
        // SUM exactly: a total of more digits is refused; money's beyond its range is its
        // overflow; a float's is the float's.
        {"select sum(d) from ws", result},
        {"select sum(d) from ws where k > 1", "3e-05"},
        {"select sum(m) from ws", "ERROR: Arithmetic overflow error converting expression to data type money."},
        {"select sum(m) from ws where k > 1", result},
        {"select sum(m) from ws where k = 1", "900000000000000"},
        {"select sum(f) from ws", "1e+16"},
        // AVG of a decimal(p,s): max(s, 6) decimals, cut; of money four, rounded.
        {"select avg(q) from ws", "1.666666"},
        {"select avg(cast(q as decimal(12,8))) from ws", "1.66666666"},
        {"select avg(d) from ws", result},
        {"select avg(cast(m as decimal(19,4))) from ws where k = 3", "0.0001"},
        // More digits than the engine holds: refused, never a nearer double.
        {"select 123456789.12 * 123456789.12", result},
        {"select 99999999999999.9 + 0.01", result},
        {"select d * d from wd", result},
        {"select m * 73 from wd", "9012345606.0082"},
        {"select m * 7301 from wd", result},
        {"select 12345678901234567.89 * 3",
         "ERROR: The embedded engine does not hold the number 12345678901234567.89, of more than 15 significant "
         "digits, exactly as the server does: nothing of the batch was run."},
        {"select 99999999999999999999999999999999999.999 + 0.01",
         "ERROR: The embedded engine does not hold the number 99999999999999999999999999999999999.999, of more than "
         "15 significant digits, exactly as the server does: nothing of the batch was run."},
        {"update wd set d = 9007199254740993", result},
        {"update wd set m = m * 7301", result},
        // Beyond money's range: the server's overflow.
        {"select cast(900000000000 as money) * 2000",
         "ERROR: Arithmetic overflow error converting expression to data type money."},
    };
    EXPECT_VALUES(cases);
    // The row as it was.
    EXPECT_EQ(one(QStringLiteral("select count(*) from wd where d = 1234567890.12 and m = 123456789.1234")),
              QStringLiteral("1"));
}

// SUM adds decimals exactly at every scale up to the eighth decimal and every size up to 15
// digits: money's cents, a value that is a whole number, one of seven decimals, a total of
// more decimals than any one value, negatives, a total near 10^15 and one beyond 15 digits.
TEST_F(TsqlTest, SumAddsDecimalsExactlyAtEveryScaleAndSize)
{
    run(QStringLiteral("create table sa (g int, v numeric(30,8))"));
    const char *const rows[][2] = {
        {"1", "0.1"}, {"1", "0.2"}, {"1", "0.3"}, {"1", "0.4"},
        {"2", "1234567.125"}, {"2", "0.375"}, {"2", "-0.5"},
        {"3", "0.0000001"}, {"3", "1"}, {"3", "-2"},
        {"4", "9999999999999.9"}, {"4", "0.09"},
        {"5", "9999999999999.99"}, {"5", "0.001"},
        {"6", "123.45"}, {"6", "-123.45"}, {"6", "0.01"},
        {"7", "10000000000000"}, {"7", "0.5"},
        {"8", "0.00000001"}, {"8", "0.00000002"},
    };
    for (const auto &r : rows)
        run(QStringLiteral("insert into sa values (%1, %2)").arg(QLatin1String(r[0]), QLatin1String(r[1])));
    const char *const beyond = "ERROR: The embedded engine does not hold a decimal or money value of more than 15 "
                               "significant digits exactly as the server does: it refuses the statement.";
    const ValueCase cases[] = {
        {"select sum(v) from sa where g = 1", "1"},
        {"select sum(v) from sa where g = 2", "1234567"},
        {"select sum(v) from sa where g = 3", "-0.9999999"},
        {"select sum(v) from sa where g = 4", "9999999999999.99"},
        {"select sum(v) from sa where g = 5", beyond},
        {"select sum(v) from sa where g = 6", "0.01"},
        {"select sum(v) from sa where g = 7", "10000000000000.5"},
        {"select sum(v) from sa where g = 8", "3e-08"},
        {"select sum(v) from sa where g in (1, 6)", "1.01"},
    };
    EXPECT_VALUES(cases);
}

// Decimals of up to 15 significant digits at every scale add, subtract and sum up exactly:
// each result equals the decimal its operands' digits give, worked out here on whole numbers
// of units (the same double as the decimal's text reads; a float's addition misses many).
TEST_F(TsqlTest, DecimalsOfUpTo15DigitsAddSubtractAndSumExactlyAtEveryScale)
{
    std::mt19937_64 random(131);
    const auto decimal = [](qint64 units, int scale) -> QString {
        QString digits = QString::number(units < 0 ? -units : units).rightJustified(scale + 1, u'0');
        if (scale > 0)
            digits.insert(digits.size() - scale, u'.');
        return (units < 0 ? QStringLiteral("-") : QString()) + digits;
    };
    for (int scale = 0; scale <= 14; ++scale) {
        const QString table = QStringLiteral("ex%1").arg(scale);
        const QString type = QStringLiteral("numeric(15,%1)").arg(scale);
        run(QStringLiteral("create table %1 (a %2, b %2, s %2, d %2)").arg(table, type));
        QStringList values;
        qint64 total = 0;
        for (int i = 0; i < 120; ++i) {
            // Up to 14 digits each, so that a sum or difference has at most 15.
            const qint64 top = qint64(std::pow(10.0, 1 + int(random() % 14)));
            const qint64 a = qint64(random() % quint64(top)) * (random() % 2 ? 1 : -1);
            const qint64 b = qint64(random() % quint64(top)) * (random() % 2 ? 1 : -1);
            total += a;
            values << u'(' + decimal(a, scale) + u',' + decimal(b, scale) + u',' + decimal(a + b, scale) + u',' + decimal(a - b, scale) + u')';
        }
        run(QStringLiteral("insert into %1 values %2").arg(table, values.join(u',')));
        EXPECT_EQ(one(QStringLiteral("select count(*) from %1 where a + b <> s or a - b <> d or s - b <> a").arg(table)),
                  QStringLiteral("0"))
            << "scale " << scale;
        if (std::llabs(total) < 1000000000000000LL) {
            EXPECT_EQ(one(QStringLiteral("select case when sum(a) = %1 then 1 else 0 end from %2").arg(decimal(total, scale), table)),
                      QStringLiteral("1"))
                << "scale " << scale;
        }
    }
}

// ROUND keeps its argument's type: a result beyond it is the server's overflow, one within it
// the rounded value, for every row the statement rounds.
TEST_F(TsqlTest, RoundBeyondItsArgumentsTypeIsTheServersOverflow)
{
    run(QStringLiteral("create table rd (d numeric(6,3), i int, b bigint)"));
    run(QStringLiteral("insert into rd values (999.994, 2147483644, 9223372036854775800), (999.995, 2147483647, 9223372036854775807)"));
    const ValueCase cases[] = {
        {"select round(d, 2) from rd where d < 999.995", "999.99"},
        {"select round(d, 2) from rd where d = 999.995", "ERROR: Arithmetic overflow error converting expression to data type numeric."},
        {"select count(round(d, 2)) from rd", "ERROR: Arithmetic overflow error converting expression to data type numeric."},
        {"select round(i, -1) from rd where i < 2147483645", "2147483640"},
        {"select round(i, -1) from rd where i > 2147483645", "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"select round(b, -2) from rd where b > 9223372036854775800", "9223372036854775800"},
        {"select round(b, -1) from rd where b > 9223372036854775800", "ERROR: Arithmetic overflow error converting expression to data type bigint."},
    };
    EXPECT_VALUES(cases);
}

// A whole number rounds exactly, at any magnitude (beyond 2^53 too), half away from zero: only
// a result beyond its type is the server's overflow.
TEST_F(TsqlTest, RoundOfAWholeNumberIsExactAndOverflowsOnlyBeyondItsType)
{
    run(QStringLiteral("create table rb (k int, b bigint, i int)"));
    run(QStringLiteral("insert into rb values (1, 9223372036854775807, -2147483648), (2, -9223372036854775807, -2147483644),"
                       " (3, -9223372036854775807 - 1, -2147483645), (4, 9007199254740993, NULL), (5, -9007199254740993, NULL),"
                       " (6, 9223372036854775750, NULL), (7, -9223372036854775750, NULL), (8, 9223372036854775749, NULL)"));
    const char *const overflow = "ERROR: Arithmetic overflow error converting expression to data type bigint.";
    const ValueCase cases[] = {
        {"select round(b, -2) from rb where k = 1", "9223372036854775800"},
        {"select round(b, -1) from rb where k = 1", overflow},
        {"select round(b, 0) from rb where k = 1", "9223372036854775807"},
        {"select round(b, -2) from rb where k = 2", "-9223372036854775800"},
        {"select round(b, -1) from rb where k = 2", overflow},
        {"select round(b, -1) from rb where k = 3", overflow},
        {"select round(b, 0) from rb where k = 3", "-9223372036854775808"},
        {"select round(b, 0) from rb where k = 4", "9007199254740993"},
        {"select round(b, -1) from rb where k = 4", "9007199254740990"},
        {"select round(b, 0) from rb where k = 5", "-9007199254740993"},
        {"select round(b, -1) from rb where k = 5", "-9007199254740990"},
        {"select round(b, -2) from rb where k = 6", "9223372036854775800"},
        {"select round(b, -2) from rb where k = 7", "-9223372036854775800"},
        {"select round(b, -2) from rb where k = 8", "9223372036854775700"},
        {"select round(b, -2, 1) from rb where k = 6", "9223372036854775700"},
        {"select round(b, -20) from rb where k = 1", "0"},
        {"select round(i, -1) from rb where k = 1", "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"select round(i, -1) from rb where k = 2", "-2147483640"},
        {"select round(i, -1) from rb where k = 3", "ERROR: Arithmetic overflow error converting expression to data type int."},
    };
    EXPECT_VALUES(cases);
}

// BINARY_CHECKSUM tells rows apart by their values (a number by its value, a text by its
// bytes, NULL apart from any value); CHECKSUM_AGG puts a group's checksums together in any
// order. The numbers are the engine's own, so the cases compare checksums with each other.
TEST_F(TsqlTest, BinaryChecksumTellsValuesApartAndChecksumAggTakesNoRowOrder)
{
    run(QStringLiteral("create table ch (k int, n numeric(9,2), t char(5), v varchar(10))"));
    run(QStringLiteral("insert into ch values (1, 12, 'ab', 'x')"));
    run(QStringLiteral("insert into ch values (2, 12.5, 'ab', NULL)"));
    run(QStringLiteral("insert into ch values (3, NULL, 'AB', '')"));
    struct Case {
        const char *a, *b;
        bool equal;
    };
    const Case cases[] = {
        {"select binary_checksum(12, 'x')", "select binary_checksum(n, v) from ch where k=1", true},
        {"select binary_checksum(12.0)", "select binary_checksum(12)", true},
        {"select binary_checksum(12.5)", "select binary_checksum(12)", false},
        {"select binary_checksum(t) from ch where k=1", "select binary_checksum(t) from ch where k=3", false},
        {"select binary_checksum(v) from ch where k=2", "select binary_checksum(v) from ch where k=3", false},
        {"select binary_checksum(NULL)", "select binary_checksum(0)", false},
        {"select binary_checksum('a', 'b')", "select binary_checksum('b', 'a')", false},
        {"select binary_checksum('ab', '')", "select binary_checksum('a', 'b')", false},
        {"select checksum_agg(binary_checksum(k, n, t, v)) from ch",
         "select checksum_agg(x) from (select top 3 binary_checksum(k, n, t, v) as x from ch order by k desc) d", true},
        {"select checksum_agg(binary_checksum(k, n, t, v)) from ch",
         "select checksum_agg(binary_checksum(k, n, t, v)) from ch where k<3", false},
    };
    for (const Case &c : cases) {
        const QString a = one(QString::fromLatin1(c.a)), b = one(QString::fromLatin1(c.b));
        EXPECT_FALSE(a.startsWith(QLatin1String("ERROR")) || a == u"NULL") << c.a << ": " << a.toStdString();
        EXPECT_FALSE(b.startsWith(QLatin1String("ERROR")) || b == u"NULL") << c.b << ": " << b.toStdString();
        EXPECT_EQ(a == b, c.equal) << c.a << " / " << c.b;
    }
    EXPECT_EQ(one(QStringLiteral("select checksum_agg(binary_checksum(k)) from ch where 1=0")), QStringLiteral("NULL"));
}

TEST_F(TsqlTest, EveryAggregateWithAllOrDistinct)
{
    // Whole numbers 1, 1, 2, 4 and NULL; amounts 1.50, 2.50, 2.50 and two NULLs; texts with a
    // repeat that differs only in case and trailing blanks (the same value to the collation).
    run(QStringLiteral("create table ag (i int, n numeric(5,2), t varchar(10))"));
    run(QStringLiteral("insert into ag values (1, 1.50, 'jablko')"));
    run(QStringLiteral("insert into ag values (1, 2.50, 'Jablko  ')"));
    run(QStringLiteral("insert into ag values (2, 2.50, 'hruška')"));
    run(QStringLiteral("insert into ag values (4, NULL, NULL)"));
    run(QStringLiteral("insert into ag values (NULL, NULL, 'chren')"));
    const ValueCase cases[] = {
        {"select count(i) from ag", "4"},
        {"select count(all i) from ag", "4"},
        {"select count(distinct i) from ag", "3"},
        {"select count(distinct t) from ag", "3"},
        {"select sum(i) from ag", "8"},
        {"select sum(all i) from ag", "8"},
        {"select sum(distinct i) from ag", "7"},
        {"select sum(distinct n) from ag", "4"},
        {"select avg(i) from ag", "2"},
        {"select avg(all i) from ag", "2"},
        {"select avg(distinct i) from ag", "2"},
        {"select avg(distinct n) from ag", "2"},
        {"select avg(n) from ag where i = 1", "2"},
        {"select avg(i * 1.0) from ag", "2"},
        {"select avg(distinct i * 1.0) from ag", "2.333333"}, // a decimal's average: 6 decimals, cut
        {"select min(all i) from ag", "1"},
        {"select min(distinct i) from ag", "1"},
        {"select max(all i) from ag", "4"},
        {"select max(distinct i) from ag", "4"},
        {"select min(distinct t) from ag", "hruška"},
        {"select min(all t) from ag", "hruška"},
        {"select max(distinct t) from ag where t <> 'jablko'", "chren"},
        {"select i from ag group by i having count(distinct t) = 1 and min(all n) = 1.5", "1"},
    };
    EXPECT_VALUES(cases);
}

// Aggregates over a window: the server's default frames, its ROWS and RANGE frames, NULLs of
// PARTITION BY as one partition, each aggregate in its type (money exact, an int's average a
// whole number, a text's maximum by the collation), and the frames the server refuses.
TEST_F(TsqlTest, WindowAggregatesAsTheServerComputesThem)
{
    // Partition 1 in the order (k, m): 1.10, 0.05 and 2.20 (both k = 2), 3.30; partition NULL:
    // 5.00, 6.00; partition 2: 10.00.
    run(QStringLiteral("create table okno (g int, k int, m money, i int, s varchar(5))"));
    run(QStringLiteral("insert into okno values (1, 1, 1.10, 5, 'b'), (1, 2, 2.20, 7, 'a'), (1, 2, 0.05, 1, 'D'), "
                       "(1, 3, 3.30, NULL, 'c'), (2, 1, 10.00, 1, 'x'), (NULL, 1, 5.00, 2, 'y'), (NULL, 2, 6.00, 3, 'z')"));
    const auto joined = [this](const QString &over) {
        QStringList out;
        for (const QStringList &row : rows(QStringLiteral("select %1 from okno order by g, k, m").arg(over)))
            out << row.join(u',');
        return out.join(u" | ");
    };
    const struct {
        const char *select;
        const char *expected; // each row's values in the order g, k, m
    } cases[] = {
        // ORDER BY alone: from the partition's first row to the current row and the rows of its k.
        {"sum(m) over (partition by g order by k)", "5 | 11 | 1.1 | 3.35 | 3.35 | 6.65 | 10"},
        {"sum(m) over (partition by g order by k range between unbounded preceding and current row)",
         "5 | 11 | 1.1 | 3.35 | 3.35 | 6.65 | 10"},
        {"sum(m) over (partition by g order by k, m rows unbounded preceding)", "5 | 11 | 1.1 | 1.15 | 3.35 | 6.65 | 10"},
        {"sum(m) over (partition by g order by k, m rows between unbounded preceding and 1 preceding)",
         "NULL | 5 | NULL | 1.1 | 1.15 | 3.35 | NULL"},
        {"sum(m) over (partition by g order by k, m rows between 1 preceding and 1 following)",
         "11 | 11 | 1.15 | 3.35 | 5.55 | 5.5 | 10"},
        {"sum(m) over (partition by g order by k, m rows between current row and unbounded following)",
         "11 | 6 | 6.65 | 5.55 | 5.5 | 3.3 | 10"},
        {"sum(m) over (partition by g order by k range between current row and unbounded following)",
         "11 | 6 | 6.65 | 5.55 | 5.55 | 3.3 | 10"},
        // No ORDER BY: the whole partition.
        {"sum(m) over (partition by g)", "11 | 11 | 6.65 | 6.65 | 6.65 | 6.65 | 10"},
        {"sum(m) over ()", "27.65 | 27.65 | 27.65 | 27.65 | 27.65 | 27.65 | 27.65"},
        {"count(*) over (partition by g)", "2 | 2 | 4 | 4 | 4 | 4 | 1"},
        {"count(i) over (partition by g order by k)", "1 | 2 | 1 | 3 | 3 | 3 | 1"},
        {"sum(i) over (partition by g order by k, m rows 1 preceding)", "2 | 5 | 5 | 6 | 8 | 7 | 1"},
        {"avg(i) over (partition by g)", "2 | 2 | 4 | 4 | 4 | 4 | 1"},
        {"avg(m) over (partition by g)", "5.5 | 5.5 | 1.6625 | 1.6625 | 1.6625 | 1.6625 | 10"},
        {"avg(m) over (partition by g order by k, m rows between 1 preceding and current row)",
         "5 | 5.5 | 1.1 | 0.575 | 1.125 | 2.75 | 10"},
        {"avg(m) over (partition by g order by k, m rows between current row and unbounded following)",
         "5.5 | 6 | 1.6625 | 1.85 | 2.75 | 3.3 | 10"},
        {"avg(cast(k as money)) over (partition by g)", "1.5 | 1.5 | 2 | 2 | 2 | 2 | 1"},
        {"avg(m) over (partition by g order by k, m rows unbounded preceding)",
         "5 | 5.5 | 1.1 | 0.575 | 1.1167 | 1.6625 | 10"},
        {"min(m) over (partition by g order by k, m rows between current row and unbounded following)",
         "5 | 6 | 0.05 | 0.05 | 2.2 | 3.3 | 10"},
        {"max(m) over (partition by g order by k)", "5 | 6 | 1.1 | 2.2 | 2.2 | 3.3 | 10"},
        {"max(s) over (partition by g)", "z | z | D | D | D | D | x"},
        // A PARTITION BY of a text expression parts the rows under the database's collation: 'A' and
        // 'a' are one partition.
        {"count(*) over (partition by case when k = 1 then 'A' else s end)", "4 | 1 | 4 | 1 | 4 | 1 | 4"},
        // In arithmetic, of its aggregate's type: money divides to four decimals.
        {"sum(m) over (partition by g) / 3", "3.6667 | 3.6667 | 2.2167 | 2.2167 | 2.2167 | 2.2167 | 3.3333"},
        {"case when m > 1 then sum(m) over (partition by g) / 3 * 3 else 0 end",
         "11.0001 | 11.0001 | 6.6501 | 0 | 6.6501 | 6.6501 | 9.9999"},
        {"m - sum(m) over (partition by g order by k, m rows between unbounded preceding and current row) + m",
         "5 | 1 | 1.1 | -1.05 | 1.05 | -0.05 | 10"},
        // Refused as the server refuses them.
        {"sum(m) over (partition by g rows unbounded preceding)",
         "ERROR: Window frame with ROWS or RANGE must have an ORDER BY clause."},
        {"sum(m) over (order by k range between 1 preceding and current row)",
         "ERROR: RANGE is only supported with UNBOUNDED and CURRENT ROW window frame delimiters."},
        {"sum(m) over (order by k rows between current row and 1 preceding)",
         "ERROR: 'BETWEEN CURRENT ROW AND ... PRECEDING' is not a valid window frame and cannot be used with the OVER "
         "clause."},
        {"sum(m) over (order by k rows between 1 following and current row)",
         "ERROR: 'BETWEEN ... FOLLOWING AND CURRENT ROW' is not a valid window frame and cannot be used with the OVER "
         "clause."},
        {"sum(m) over (order by k rows 1 following)", "ERROR: Incorrect syntax near 'following'."},
        {"sum(m) over (order by k rows between 1.5 preceding and current row)", "ERROR: Incorrect syntax near '1.5'."},
        {"count(distinct i) over (partition by g)", "ERROR: Use of DISTINCT is not allowed with the OVER clause."},
    };
    for (const auto &k : cases)
        EXPECT_EQ(joined(QLatin1String(k.select)).toStdString(), std::string(k.expected)) << k.select;

    // Six derived tables deep, each level's window over the total of the level below it.
    QString nested = QStringLiteral("select g, k, m, m as s0 from okno");
    for (int level = 1; level <= 6; ++level)
        nested = QStringLiteral("select d%1.*, sum(d%1.s%1) over (partition by d%1.g order by d%1.k, d%1.m rows between "
                                "unbounded preceding and 1 preceding) as s%2 from (%3) d%1")
                     .arg(level - 1)
                     .arg(level)
                     .arg(nested);
    EXPECT_EQ(rows(QStringLiteral("select s1, s2, s3, s6 from (%1) z where g = 1 order by k, m").arg(nested)),
              (QList<QStringList>{{"NULL", "NULL", "NULL", "NULL"},
                                  {"1.1", "NULL", "NULL", "NULL"},
                                  {"1.15", "1.1", "NULL", "NULL"},
                                  {"3.35", "2.25", "1.1", "NULL"}}));
    // Derived tables nested as deep as the server nests queries (32) are read, joined and after
    // the statement's own common table expressions too; subqueries of an expression nested
    // deeper than the engine's reader goes are refused in words.
    QString deep = QStringLiteral("okno");
    for (int level = 0; level < 32; ++level)
        deep = QStringLiteral("(select * from %1 where 1 = 1) d%2").arg(deep).arg(level);
    EXPECT_EQ(one(QStringLiteral("select count(*) from ") + deep).toStdString(), "7");
    QString joins = QStringLiteral("w");
    for (int level = 0; level < 20; ++level)
        joins = QStringLiteral("(select x.* from %1 x join okno o on o.g = x.g and o.k = x.k and o.m = x.m)").arg(joins);
    EXPECT_EQ(one(QStringLiteral("with w as (select * from okno where g = 1) select count(*) from %1 d").arg(joins)).toStdString(),
              "4");
    QString subqueries = QStringLiteral("select k from okno");
    for (int level = 0; level < 25; ++level)
        subqueries = QStringLiteral("select k from okno where k in (%1)").arg(subqueries);
    EXPECT_EQ(one(QStringLiteral("select count(*) from okno where k in (%1)").arg(subqueries)).toStdString(),
              "ERROR: The embedded engine does not read a statement nested so deeply (derived tables, subqueries, "
              "parentheses): nothing of it was run.");
}

// --- functions -----------------------------------------------------------------------------

TEST_F(TsqlTest, FunctionsAsSqlServer)
{
    run(QStringLiteral("create table d (tmst char(24), datvystav char(10), dt datetime, c char(6))"));
    run(QStringLiteral("insert into d values ('05 Mar 2026 14:07:09:123', '15.03.2021', '20260305 14:07:09.123', 'ab')"));
    const ValueCase cases[] = {
        {"select convert(char(10), dt, 104) from d", "05.03.2026"},
        {"select convert(char(10), dt, 103) from d", "05/03/2026"},
        {"select convert(char(24), dt, 113) from d", "05 Mar 2026 14:07:09:123"},
        {"select convert(varchar(10), dt, 112) from d", "20260305"},
        {"select convert(datetime, tmst, 113) from d", "2026-03-05 14:07:09.123"},
        {"select convert(datetime, tmst, 103) from d", "2026-03-05 14:07:09.123"},
        {"select convert(datetime, datvystav, 103) from d", "2021-03-15 00:00:00.000"},
        {"select convert(datetime, datvystav, 104) from d", "2021-03-15 00:00:00.000"},
        {"select convert(datetime, '15/03/2021', 103)", "2021-03-15 00:00:00.000"},
        {"select convert(datetime, '20210315 10:00:00.124')", "2021-03-15 10:00:00.123"},
        {"select convert(datetime, '20210315 10:00:00.125')", "2021-03-15 10:00:00.127"},
        {"select convert(datetime, '20210315 10:00:59.999')", "2021-03-15 10:01:00.000"},
        {"select count(*) from d where convert(datetime, datvystav, 103) >= convert(datetime, '01.03.2021', 103)", "1"},
        {"select count(*) from d where convert(datetime, datvystav, 103) > convert(datetime, '16.03.2021', 103)", "0"},
        {"select count(*) from d where dt >= '20260305' and dt < '20260306'", "1"},
        {"select convert(char(10), convert(datetime, '2026-12-31'), 104)", "31.12.2026"},
        {"select len(convert(char(24), getdate(), 113))", "24"},
        {"select len(convert(char(24), current_timestamp, 113))", "24"},
        {"select convert(int, '42')", "42"},
        {"select convert(int, ' 42 ')", "42"},
        {"select convert(int, 42.9)", "42"},
        {"select convert(numeric, '0042')", "42"},
        {"select convert(numeric(10,2), '1.005')", "1.01"},
        {"select convert(varchar(3), 'abcdef')", "abc"},
        {"select convert(char(5), 'ab') + '|'", "ab   |"},
        {"select convert(varchar(10), 42)", "42"},
        {"select convert(varchar(3), -12) + '|'", "-12|"},
        {"select convert(varchar(2), 123)", "*"},
        {"select convert(varchar, 1234567890123) + '|'", "1234567890123|"},
        {"select convert(varchar(max), -42) + '|'", "-42|"},
        {"select convert(nvarchar(4), 9302) + '|'", "9302|"},
        {"select cast('12' as int) + 1", "13"},
        {"select cast(12 as varchar(5)) + 'x'", "12x"},
        {"select isnull(NULL, 'x')", "x"},
        {"select isnull('a', 'x')", "a"},
        {"select left('abcdef', 2)", "ab"},
        {"select right('abcdef', 2)", "ef"},
        {"select right(c, 2) + '|' from d", "  |"},
        {"select substring('abcdef', 2, 3)", "bcd"},
        {"select substring('abcdef', 0, 3)", "ab"},
        {"select substring('abcdef', -1, 3)", "a"},
        {"select substring('abc', 5, 2)", ""},
        {"select substring(datvystav, 4, 2) from d", "03"},
        {"select charindex('c', 'abcabc')", "3"},
        {"select charindex('c', 'abcabc', 4)", "6"},
        {"select charindex('x', 'abc')", "0"},
        {"select charindex('B', 'abc')", "2"},
        {"select ltrim('  a ') + '|'", "a |"},
        {"select rtrim(' a  ') + '|'", " a|"},
        {"select ltrim(rtrim(c)) + '|' from d", "ab|"},
        {"select str(123)", "       123"},
        {"select str(123.45, 6, 1)", " 123.5"},
        {"select str(1223, 2)", "**"},
        {"select str(-2.5)", "        -3"},
        {"select round(2.675, 2)", "2.68"},
        {"select round(-2.5, 0)", "-3"},
        {"select round(1234.5, -2)", "1200"},
        {"select round(1234.567, 1, 1)", "1234.5"},
        {"select abs(-3)", "3"},
        {"select upper('čučoriedka')", "ČUČORIEDKA"},
        {"select lower('ŽABA')", "žaba"},
        {"select convert(int, left('611000', 1))", "6"},
        {"select year(dt) * 100 + month(dt) from d", "202603"},
        {"select datepart(dd, dt) from d", "5"},
        {"select convert(char(10), dateadd(day, 30, dt), 104) from d", "04.04.2026"},
        {"select datediff(day, '20260101', dt) from d", "63"},
    };
    EXPECT_VALUES(cases);

    // datetime columns keep one form whatever literal wrote them, so they order and compare as time.
    run(QStringLiteral("insert into d (dt) values ('2025-12-31 23:59:59.997')"));
    run(QStringLiteral("insert into d (dt) values ('Mar  5 2026  2:07PM')"));
    QStringList order;
    for (const QStringList &r : rows(QStringLiteral("select convert(char(19), dt, 120) from d order by dt desc")))
        order << r.first();
    EXPECT_EQ(order.join(u'|'), QStringLiteral("2026-03-05 14:07:09|2026-03-05 14:07:00|2025-12-31 23:59:59"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from d where dt > '20251231 23:59:59'")), QStringLiteral("3"));

    EXPECT_EQ(one(QStringLiteral("select year(getdate())")), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(one(QStringLiteral("select @@servername as servername")), c.serverName());
    EXPECT_FALSE(c.serverName().isEmpty());
    const sql::ErrorInfo e = error(QStringLiteral("select convert(int, '4x')"));
    EXPECT_EQ(e.message, QStringLiteral("Conversion failed when converting the varchar value '4x' to data type int."));
    // A day the month has not: out of the datetime's range, as the server says it.
    const sql::ErrorInfo d = error(QStringLiteral("select convert(datetime, '31.02.2021', 104)"));
    EXPECT_EQ(d.message, QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in an "
                                        "out-of-range value."));
}

TEST_F(TsqlTest, ServerTimeStampIsTheRecordKey)
{
    // The record key: 24 characters "dd mon yyyy hh:mi:ss:mmm", milliseconds as datetime keeps them.
    const QString key = one(QStringLiteral("select SelectChar=convert(char(24),current_timestamp,113)"));
    ASSERT_EQ(key.size(), 24) << key.toStdString();
    const QRegularExpression shape(QStringLiteral(R"(^\d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d:\d\d[037]$)"));
    EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
    sql::Select s(c, QStringLiteral("select SelectChar=convert(char(24),current_timestamp,113)"));
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.fieldName(1), QStringLiteral("SelectChar"));
}

// --- statements ----------------------------------------------------------------------------

TEST_F(TsqlTest, StatementsAsSqlServer)
{
    run(QStringLiteral("create table dbo.debugwrite (iddebug int identity,pocc int,DruhDebug char(20),txt1 char(150))"));
    run(QStringLiteral("insert into dbo.debugwrite values (1, 'prvy', 'a')"));
    run(QStringLiteral("insert into debugwrite values (2, 'druhy', 'b')"));
    EXPECT_EQ(one(QStringLiteral("SELECT @@IDENTITY AS 'Identity'")), QStringLiteral("2"));
    sql::Select id(c, QStringLiteral("SELECT @@IDENTITY AS 'Identity'"));
    ASSERT_TRUE(id.execute());
    EXPECT_EQ(id.fieldName(1), QStringLiteral("Identity"));

    const ValueCase cases[] = {
        {"select iddebug from debugwrite where pocc = 2", "2"},
        {"select top 1 rtrim(DruhDebug) from debugwrite order by iddebug desc", "druhy"},
        {"select count(*) from (select top 1 * from debugwrite) x", "1"},
        {"select maxcislo = max(iddebug) from debugwrite", "2"},
        {"select x = (select top 1 pocc from debugwrite order by pocc desc)", "2"},
        {"select count(*) from debugwrite where iddebug in (select top 1 iddebug from debugwrite order by iddebug)", "1"},
    };
    EXPECT_VALUES(cases);

    sql::Select alias(c, QStringLiteral("select SplZvys1 = SUM(pocc), 'x' as 'nf1', pocc as [p q] from debugwrite group by pocc"));
    ASSERT_TRUE(alias.execute()) << alias.errorInfo().text().toStdString();
    EXPECT_EQ(alias.fieldName(1), QStringLiteral("SplZvys1"));
    EXPECT_EQ(alias.fieldName(2), QStringLiteral("nf1"));
    EXPECT_EQ(alias.fieldName(3), QStringLiteral("p q"));

    // SELECT INTO keeps the declared types; the copy keeps the identity values.
    run(QStringLiteral("select top 1 * into dbo.debugwrite2027 from debugwrite order by iddebug"));
    EXPECT_EQ(rows(QStringLiteral("select iddebug, pocc, DruhDebug from debugwrite2027")),
              (QList<QStringList>{{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("prvy").leftJustified(20)}}));
    run(QStringLiteral("delete from debugwrite2027"));
    run(QStringLiteral("insert into debugwrite2027 values (5, 'treti', 'c')"));
    EXPECT_EQ(one(QStringLiteral("select DruhDebug + '|' from debugwrite2027")), QStringLiteral("treti").leftJustified(20) + u'|');
    EXPECT_EQ(error(QStringLiteral("insert into debugwrite2027 values (5, 'príliš dlhý text nad dvadsať', 'c')")).message,
              QStringLiteral("String or binary data would be truncated."));

    run(QStringLiteral("create table cislovanie (id int identity(100,1), x char(1))"));
    run(QStringLiteral("insert into cislovanie values ('a')"));
    EXPECT_EQ(one(QStringLiteral("SELECT @@IDENTITY AS 'Identity'")), QStringLiteral("100"));

    // INSERT ... SELECT, TRUNCATE (the identity starts again), GRANT.
    run(QStringLiteral("create table kopia (pocc int, DruhDebug char(20), txt1 char(150))"));
    run(QStringLiteral("insert into kopia select pocc, DruhDebug, txt1 from debugwrite"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from kopia")), QStringLiteral("2"));
    run(QStringLiteral("TRUNCATE TABLE debugwrite"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from debugwrite")), QStringLiteral("0"));
    run(QStringLiteral("insert into debugwrite values (3, 'znova', 'c')"));
    EXPECT_EQ(one(QStringLiteral("select iddebug from debugwrite")), QStringLiteral("1"));
    run(QStringLiteral("GRANT ALL ON dbo.kopia TO PUBLIC"));

    // Index names repeat across tables, as SQL Server allows.
    run(QStringLiteral("create table ##PomRozpocet_jano (HS char(4) COLLATE SQL_Slovak_CP1250_CI_AS, pol char(6) COLLATE SQL_Slovak_CP1250_CI_AS, rozpocet numeric(14,2), cerpanie numeric(14,2))"));
    run(QStringLiteral("create index [pol] on ##PomRozpocet_jano([pol])"));
    run(QStringLiteral("create index [spol] on ##PomRozpocet_jano([pol],[hs])"));
    run(QStringLiteral("create table PomTlacRozpocet (hs char(4), pol char(6), rozpocet numeric(14,2), cerpanie numeric(14,2))"));
    run(QStringLiteral("create index [pol] on PomTlacRozpocet([pol])"));
    run(QStringLiteral("drop index PomTlacRozpocet.pol"));
    run(QStringLiteral("create index [pol] on PomTlacRozpocet([pol])"));

    // RTRIM of a text column compares as the column (trailing blanks never count), case
    // included, and the column's index serves it.
    run(QStringLiteral("create table fa (objed varchar(20), cislo int, suma numeric(14,2))"));
    run(QStringLiteral("create index [objed] on fa([objed])"));
    run(QStringLiteral("insert into fa values ('O1  ', 1, 10)"));
    run(QStringLiteral("insert into fa values ('o1', 1, 5)"));
    run(QStringLiteral("insert into fa values ('O2', 12, 1)"));
    const ValueCase trimmed[] = {
        {"select sum(suma) from fa where RTrim(objed) = RTrim('O1 ')", "15"},
        {"select sum(suma) from fa where RTrim(objed) <> 'O1'", "1"},
        {"select count(*) from fa where rtrim(objed) in ('o2')", "1"},
        {"select count(*) from fa where RTrim(cislo) = '12'", "1"},
        {"select count(*) from fa f where RTrim(f.objed) = (select top 1 RTrim(x.objed) from fa x where x.cislo = 12)", "1"},
    };
    EXPECT_VALUES(trimmed);
    bool searched = false;
    for (const QStringList &r : rows(QStringLiteral("explain query plan select sum(suma) from fa where RTrim(objed) = RTrim('O1')")))
        searched = searched || r.last().contains(QStringLiteral("USING INDEX"));
    EXPECT_TRUE(searched);
    // Against another table's column the trim stays, with the same result: the join then
    // searches that table rather than driving itself through the trimmed column's index.
    run(QStringLiteral("create table ob (cislo varchar(20))"));
    run(QStringLiteral("insert into ob values ('o1 ')"));
    run(QStringLiteral("insert into ob values ('O2')"));
    const ValueCase joined[] = {
        {"select sum(suma) from fa, ob where RTrim(fa.objed) = ob.cislo", "16"},
        {"select sum(fa.suma) from ob, (select objed as o, sum(suma) as suma from fa group by objed) fa where ob.cislo = RTrim(fa.o)", "16"},
        {"select count(*) from ob where exists (select 1 from fa where RTrim(fa.objed) = ob.cislo)", "2"},
    };
    EXPECT_VALUES(joined);
    bool scanned = false;
    for (const QStringList &r : rows(QStringLiteral("explain query plan select sum(suma) from fa, ob where RTrim(fa.objed) = ob.cislo")))
        scanned = scanned || r.last().startsWith(QStringLiteral("SCAN fa"));
    EXPECT_TRUE(scanned);

    // A correlated subquery in UPDATE ... SET against the work table.
    run(QStringLiteral("create table trans_ro2026 (EKro char(6), HSro char(4), SUMAro numeric(14,2), STAVro char(1))"));
    run(QStringLiteral("insert into trans_ro2026 values ('611000', '1101', 100.10, 'N')"));
    run(QStringLiteral("insert into trans_ro2026 values ('611000', '1101', 0.20, 'V')"));
    run(QStringLiteral("insert into trans_ro2026 values ('611000', '1101', 5, 'X')"));
    run(QStringLiteral("insert into ##PomRozpocet_jano values ('1101', '611000', 0, 0)"));
    run(QStringLiteral("insert into ##PomRozpocet_jano values ('1102', '611000', 0, 0)"));
    run(QStringLiteral("update ##PomRozpocet_jano set cerpanie=cerpanie + (select sum(sumaro) from trans_ro2026 where STAVro IN ('N','V','U') and EKro=##PomRozpocet_jano.pol and HSro=##PomRozpocet_jano.hs) where pol+hs in (select EKro+HSro from trans_ro2026 where STAVro IN ('N','V','U'))"));
    EXPECT_EQ(rows(QStringLiteral("select hs, cerpanie from ##PomRozpocet_jano order by hs")),
              (QList<QStringList>{{QStringLiteral("1101"), QStringLiteral("100.3")}, {QStringLiteral("1102"), QStringLiteral("0")}}));
    run(QStringLiteral("delete from PomTlacRozpocet"));
    run(QStringLiteral("insert into PomTlacRozpocet select * from ##PomRozpocet_jano where hs = '1101'"));
    EXPECT_EQ(one(QStringLiteral("select cerpanie from PomTlacRozpocet")), QStringLiteral("100.3"));
}

TEST_F(TsqlTest, AlterTableKeepsRowsAndTheNewTypesRules)
{
    run(QStringLiteral("create table o (tmst char(24), jcena1 numeric(12,2), pozn varchar(10))"));
    run(QStringLiteral("create index [tmst] on o([tmst])"));
    run(QStringLiteral("insert into o values ('a', 1.25, 'x')"));
    run(QStringLiteral("alter table o add cfaktury char(3) NULL"));
    run(QStringLiteral("alter table o alter column jcena1 numeric(12,4)"));
    run(QStringLiteral("insert into o values ('b', 1.23456, 'y', 'ab')"));
    EXPECT_EQ(rows(QStringLiteral("select rtrim(tmst), jcena1, cfaktury from o order by tmst")),
              (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("1.25"), QStringLiteral("NULL")},
                                  {QStringLiteral("b"), QStringLiteral("1.2346"), QStringLiteral("ab ")}}));
    sql::Select s(c, QStringLiteral("select jcena1, cfaktury from o"));
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.fieldDecimals(1), 4);
    EXPECT_EQ(s.fieldLength(2), 3);
    EXPECT_EQ(error(QStringLiteral("insert into o values ('c', 1, 'z', 'abcd')")).message,
              QStringLiteral("String or binary data would be truncated."));
}

// --- column metadata -----------------------------------------------------------------------

TEST_F(TsqlTest, ColumnMetadataFromDeclaredTypes)
{
    run(QStringLiteral("create table m (tmst char(24), nazov varchar(50), suma numeric(14,2), pocet int, datum datetime, poznamka text, flag bit, id int identity)"));
    run(QStringLiteral("insert into m values ('k', 'n', 1.5, 2, '20260101', 'p', 1)"));
    struct Case {
        const char *field;
        char type;
        int length;
        int decimals;
    } cases[] = {
        {"tmst", 'C', 24, 0}, {"nazov", 'C', 50, 0}, {"suma", 'N', 14, 2}, {"pocet", 'N', 10, 0},
        {"datum", 'D', 8, 0}, {"poznamka", 'M', 10, 0}, {"flag", 'L', 1, 0}, {"id", 'N', 10, 0},
    };
    for (const char *from : {"m", "##m_copy"}) {
        if (QLatin1String(from) == u"##m_copy")
            run(QStringLiteral("select * into ##m_copy from m"));
        sql::Select s(c, QStringLiteral("select * from ") + QLatin1String(from));
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        for (const Case &k : cases) {
            const QString f = QString::fromLatin1(k.field);
            EXPECT_EQ(s.fieldType(f), QChar(QLatin1Char(k.type))) << from << " " << k.field;
            EXPECT_EQ(s.fieldLength(f), k.length) << from << " " << k.field;
            EXPECT_EQ(s.fieldDecimals(f), k.decimals) << from << " " << k.field;
        }
        EXPECT_EQ(s.value(QStringLiteral("datum")).toDate(), QDate(2026, 1, 1));
        EXPECT_EQ(s.value(QStringLiteral("flag")).toBool(), true);
        EXPECT_EQ(s.value(QStringLiteral("suma")).toDouble(), 1.5);
    }
}

// A column of no declared type (an expression) is described by the values it gives: a text
// column as long as its longest text in characters (not bytes), a whole number's 10 places, a
// real number's 18 with 2 decimals, a column of NULLs alone a text of no length.
TEST_F(TsqlTest, ColumnMetadataOfExpressionsFromTheirValues)
{
    sql::Select s(c, QStringLiteral("select 'ab' + '' as t, 1 + 1 as w, 1 + 0.5 as r, null as n union all "
                                    "select N'\u010C\u0161\u017E\u0165' + '', 2 + 0, 2 + 0, null"));
    ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    const struct {
        const char *field;
        char type;
        int length;
        int decimals;
    } cases[] = {{"t", 'C', 4, 0}, {"w", 'N', 10, 0}, {"r", 'N', 18, 2}, {"n", 'C', 0, 0}};
    for (const auto &k : cases) {
        const QString f = QString::fromLatin1(k.field);
        EXPECT_EQ(s.fieldType(f), QChar(QLatin1Char(k.type))) << k.field;
        EXPECT_EQ(s.fieldLength(f), k.length) << k.field;
        EXPECT_EQ(s.fieldDecimals(f), k.decimals) << k.field;
    }
}

} // namespace

// The library's functions give the server's result types, as a program or a report sees them
// in the value it reads: a whole number, a decimal, a text or a date (a datetime with its
// time; a date-valued expression is a date also through a derived table). LOG is the natural logarithm (or
// to a base), a value outside a root's or a logarithm's domain is the server's error, and
// ISNULL gives its first argument's type: the replacement of a column is converted to the
// column's type (cut to its length, rounded to its scale, 0.5 to the int 0).
TEST_F(TsqlTest, LibraryFunctionsGiveTheServersResultTypes)
{
    run(QStringLiteral("CREATE TABLE typy (i int, si smallint, n numeric(12,2), f float, m money, s varchar(8), "
                       "c char(5), d datetime, b bit)"));
    run(QStringLiteral("INSERT INTO typy VALUES (7, 5, 12.35, 2.5, 3.5, 'abc', 'ab', '2024-01-31 10:00:00', 1)"));
    run(QStringLiteral("INSERT INTO typy (i) VALUES (NULL)"));
    enum Kind { Whole, Decimal, Text, Date, Refused };
    const struct {
        const char *expression;
        Kind kind;
        const char *value; // or the error's text; for a date as the server shows it, nullptr: now
        bool nullRow = false; // evaluated on the row of NULLs
    } cases[] = {
        // strings
        {"len(s)", Whole, "3"},
        {"datalength(s)", Whole, "3"},
        {"charindex('b', s)", Whole, "2"},
        {"patindex('%c%', s)", Whole, "3"},
        {"ascii(s)", Whole, "97"},
        {"left(s, 2)", Text, "ab"},
        {"str(n, 8, 1)", Text, "    12.4"},
        {"replicate(s, 2)", Text, "abcabc"},
        // dates
        {"datediff(day, d, '2024-03-01')", Whole, "30"},
        {"datepart(month, d)", Whole, "1"},
        {"year(d)", Whole, "2024"},
        {"dateadd(day, 1, d)", Date, "2024-02-01 10:00:00.000"},
        {"dateadd(month, 1, '2024-01-31')", Date, "2024-02-29 00:00:00.000"},
        {"dateadd(hour, 2, convert(datetime, '31.01.2024', 104))", Date, "2024-01-31 02:00:00.000"},
        {"getdate()", Date, nullptr},
        {"current_timestamp", Date, nullptr},
        {"eomonth(d)", Date, "2024-01-31"},
        {"datefromparts(2024, 2, 29)", Date, "2024-02-29"},
        {"datetimefromparts(2024, 1, 31, 23, 59, 59, 997)", Date, "2024-01-31 23:59:59.997"},
        {"convert(datetime, '2024-01-31 10:30:00', 120)", Date, "2024-01-31 10:30:00.000"},
        {"cast('20240131' as date)", Date, "2024-01-31"},
        {"datetrunc(hour, d)", Date, "2024-01-31 10:00:00.000"},
        {"d + 1", Date, "2024-02-01 10:00:00.000"},
        {"max(d)", Date, "2024-01-31 10:00:00.000"},
        {"case when i > 0 then d end", Date, "2024-01-31 10:00:00.000"},
        {"coalesce(d, getdate())", Date, "2024-01-31 10:00:00.000"},
        {"convert(varchar(23), d, 121)", Text, "2024-01-31 10:00:00.000"},
        // math
        {"round(i, -1)", Whole, "10"},
        {"round(n, 1)", Decimal, "12.4"},
        {"abs(-i)", Whole, "7"},
        {"abs(n)", Decimal, "12.35"},
        {"ceiling(n)", Decimal, "13"},
        {"floor(i)", Whole, "7"},
        {"sign(f)", Decimal, "1"},
        {"power(i, 2)", Whole, "49"},
        {"power(2, 0.5)", Whole, "1"},
        {"square(i)", Decimal, "49"},
        {"sqrt(16)", Decimal, "4"},
        {"log(exp(2))", Decimal, "2"},
        {"log(8, 2)", Decimal, "3"},
        {"log10(1000)", Decimal, "3"},
        {"log(0)", Refused, "An invalid floating point operation occurred."},
        {"sqrt(-1)", Refused, "An invalid floating point operation occurred."},
        // conversions
        {"cast(n as int)", Whole, "12"},
        {"convert(varchar(10), d, 104)", Text, "31.01.2024"},
        {"isnull(i, 0.5)", Whole, "7"},
        {"isnull(i, 0.5)", Whole, "0", true},
        {"isnull(typy.i, 2.7)", Whole, "2", true},
        {"isnull(n, 1.239)", Decimal, "1.24", true},
        {"isnull(s, 'a longer text')", Text, "a longer", true},
        {"isnull(c, 'abcdefgh')", Text, "abcde", true},
        {"isnull(d, 0)", Date, "1900-01-01 00:00:00.000", true},
        {"isnull(b, 5)", Whole, "1", true},
        {"isnull(i, 'x')", Refused, "Conversion failed when converting the varchar value 'x' to data type int.", true},
        {"isnull(null, 0.5)", Decimal, "0.5"},
        {"isnull(i + 0, 0.5)", Decimal, "0.5", true},
    };
    for (const auto &k : cases) {
        const QString statement = QStringLiteral("select ") + QLatin1String(k.expression) + QStringLiteral(" as x from typy where i ")
            + (k.nullRow ? QStringLiteral("is null") : QStringLiteral("= 7"));
        sql::Select s(c, statement);
        const bool ok = s.execute();
        if (k.kind == Refused) {
            EXPECT_FALSE(ok) << k.expression;
            EXPECT_EQ(s.errorInfo().message, QLatin1String(k.value)) << k.expression;
            continue;
        }
        ASSERT_TRUE(ok) << k.expression << ": " << s.errorInfo().text().toStdString();
        const QVariant v = s.fieldGet(QStringLiteral("x"));
        const int expected = k.kind == Whole     ? QMetaType::LongLong
                           : k.kind == Decimal ? QMetaType::Double
                           : k.kind == Date    ? QMetaType::QDate
                                               : QMetaType::QString;
        EXPECT_EQ(v.typeId(), expected) << k.expression << ": " << v.typeName();
        if (k.kind == Date && !k.value)
            EXPECT_LT(std::abs(s.dateTime(QStringLiteral("x")).secsTo(QDateTime::currentDateTime())), 60) << k.expression;
        else if (k.kind == Date)
            EXPECT_EQ(dateText(s, s.fieldPos(QStringLiteral("x"))), QLatin1String(k.value)) << k.expression;
        else
            EXPECT_EQ(text(v).trimmed(), QString::fromUtf8(k.value).trimmed()) << k.expression;
    }

    // Through a derived table, as a report's filter and order read its statement.
    for (const char *statement : {"select * from (select dateadd(day, 1, d) as x, i from typy) as z where i = 7 order by x",
                                  "select z.x from (select max(d) + 1 as x from typy) z",
                                  "select z.* from (select i, dateadd(day, 1, d) x from typy where i = 7) as z"}) {
        sql::Select s(c, QLatin1String(statement));
        ASSERT_TRUE(s.execute()) << statement << ": " << s.errorInfo().text().toStdString();
        EXPECT_EQ(s.fieldType(QStringLiteral("x")), u'D') << statement;
        EXPECT_EQ(s.dateTime(QStringLiteral("x")), QDateTime(QDate(2024, 2, 1), QTime(10, 0))) << statement;
    }
}

// Where the server refuses a value or a clause, the engine gives the server's error, never a
// value or every row; a varchar(max) is kept whole where only a varchar(n) ends at 8000
// characters; and no statement attaches a file or alters the engine's own tables.
TEST_F(TsqlTest, TheServersErrorsAndWholeTextsWhereTheEngineWouldAnswerOtherwise)
{
    run(QStringLiteral("create table dni (t datetime, n int)"));
    for (const char *day : {"2026-01-01", "2026-01-02", "2026-01-03", "2026-01-04"})
        run(QStringLiteral("insert into dni values ('%1', 1)").arg(QLatin1String(day)));
    const QString outOfRange = QStringLiteral(
        "ERROR: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
    const QString ownTable = QStringLiteral("ERROR: The table '%1' is the database engine's own: no statement may change it.");
    const struct {
        const char *statement;
        QString expected;
    } cases[] = {
        {"select convert(datetime, '1752-12-31')", outOfRange},
        {"select cast('20260230' as datetime)", outOfRange},
        {"select convert(datetime, '2026-13-01 10:00')", outOfRange},
        {"insert into dni values ('1600-01-01', 2)", outOfRange},
        {"update dni set t = '17000101' where n = 1", outOfRange},
        {"select cast('9999-12-31 23:59:59.999' as datetime)", outOfRange},
        {"select cast('1753-01-01' as smalldatetime)",
         QStringLiteral("ERROR: The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.")},
        {"select convert(datetime, 3000000)", QStringLiteral("ERROR: Arithmetic overflow error converting expression to data type datetime.")},
        {"select convert(datetime, 'zajtra')", QStringLiteral("ERROR: Conversion failed when converting date and/or time from character string.")},
        {"select convert(datetime, '1753-01-01')", QStringLiteral("1753-01-01 00:00:00.000")},
        {"select count(*) from dni where t < '2026-01-03'", QStringLiteral("2")},
        {"select top 150 percent n from dni", QStringLiteral("ERROR: Percent values must be between 0 and 100.")},
        {"select top (-5) n from dni", QStringLiteral("ERROR: A TOP or FETCH clause contains an invalid value.")},
        {"select count(*) from (select top 50 percent n from dni) x", QStringLiteral("2")},
        {"select count(*) from (select top (3) n from dni) x", QStringLiteral("3")},
        {"select count(*) from (select top 100 percent n from dni) x", QStringLiteral("4")},
        {"select len(replicate('ab', 5000))", QStringLiteral("8000")},
        {"select len(replicate(cast('ab' as varchar(max)), 5000))", QStringLiteral("10000")},
        {"select len(replicate('a', 8000) + replicate('b', 8000))", QStringLiteral("8000")},
        {"select len(convert(varchar(max), replicate('a', 8000)) + replicate('b', 8000))", QStringLiteral("16000")},
        {"select len(replicate('a', 8000) + (cast('b' as nvarchar(max)) + replicate('c', 8000)))", QStringLiteral("16001")},
        {"select len('x' + (cast('y' as varchar(max)) + replicate('z', 9000)))", QStringLiteral("8002")},
        {"alter table chg_states add x int", ownTable.arg(QStringLiteral("chg_states"))},
        {"alter table chg_counts rename to pocty", ownTable.arg(QStringLiteral("chg_counts"))},
        // Names the server reads otherwise than the engine would: another engine's parameter, a
        // variable of two @s never declared, a function of the server's the engine does not give.
        {"select n from dni where n = :n", QStringLiteral("ERROR: Incorrect syntax near ':'.")},
        {"select @@pocet", QStringLiteral("ERROR: Must declare the scalar variable \"@@pocet\".")},
        {"select @@version",
         QStringLiteral("ERROR: The embedded engine does not give @@version as the server does: nothing of the batch was run.")},
        {"select count(*) from dni where n = @@ROWCOUNT", QStringLiteral("0")},
    };
    for (const auto &k : cases)
        EXPECT_EQ(one(QString::fromUtf8(k.statement)).toStdString(), k.expected.toStdString()) << k.statement;
    EXPECT_EQ(one(QStringLiteral("select count(*) from dni where n > 1 or t < '2000-01-01'")), QStringLiteral("0"));

    // A file attached by a statement could be any the workstation may read or write: none is
    // attached, and none is made.
    const QString file = dir.filePath(QStringLiteral("cudzi.db"));
    const sql::ErrorInfo attach = error(QStringLiteral("attach database ") + sql::quote(file) + QStringLiteral(" as cudzi"));
    EXPECT_EQ(attach.message, QStringLiteral("No statement may attach a database file: the office's databases are "
                                             "attached when the connection opens."));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Nor does a statement read the engine's own list of its databases.
    EXPECT_EQ(one(QStringLiteral("select count(*) from pragma_database_list where name = 'cudzi'")),
              QStringLiteral("ERROR: Invalid object name 'pragma_database_list'."));
}

// The time limit bounds a whole batch, however short each of its statements: the batch ends
// at the limit and its transaction goes back, the work before it included, and its commit fails.
TEST_F(TsqlTest, TheTimeLimitEndsABatchOfManyShortStatements)
{
    run(QStringLiteral("create table davka (i int)"));
    sql::ConnectionSettings limited = settings();
    limited.statementTimeoutSeconds = 1;
    sql::Connection w(limited);
    ASSERT_TRUE(w.connect()) << w.lastError().text().toStdString();
    ASSERT_TRUE(w.setAutoCommit(false));
    run(w, QStringLiteral("insert into davka values (0)"));
    // Each statement takes the engine a moment, far too few steps for a check inside it; all
    // of them take many times the limit.
    QString batch;
    for (int i = 1; i <= 100000; ++i)
        batch += QStringLiteral("insert into davka values (%1);\n").arg(i);
    sql::Statement many(w, batch);
    EXPECT_FALSE(many.execute());
    EXPECT_TRUE(sql::ranTooLong(many.errorInfo())) << many.errorInfo().text().toStdString();
    // The work's commit stores nothing, and says so.
    EXPECT_FALSE(w.commit());
    EXPECT_EQ(w.lastError().nativeError, 3930) << w.lastError().text().toStdString();
    EXPECT_EQ(one(QStringLiteral("select count(*) from davka")), QStringLiteral("0"));
}

// A view's columns, the columns SELECT INTO makes and computed columns have the types the
// server gives their expressions: a date, money, a text and an int, each compared with a text
// and with a number, convert as the server converts them.
// A view's columns follow every change of what it reads: after ALTER TABLE of its table and
// CREATE OR ALTER VIEW of a view it reads, a view (and a view over it) compares by the types its
// query gives now. Here ISNULL of suma takes suma's type: int, then varchar, so '50' < '6'.
// A view that reads the table itself and a view over it (v4) is typed by both as they are now.
TEST_F(TsqlTest, ViewsAreTypedAgainWhenWhatTheyReadChanges)
{
    run(QStringLiteral("create table z (id int primary key, suma int)"));
    run(QStringLiteral("insert into z values (1, 5)\ninsert into z values (2, 50)"));
    run(QStringLiteral("create view v1 as select id, isnull(suma, 0) as s from z"));
    run(QStringLiteral("create view v2 as select id, s from v1"));
    run(QStringLiteral("create view v3 as select id, s + '' as t from v2"));
    run(QStringLiteral("create view v4 as select z.id, v2.s from z join v2 on v2.id = z.id"));
    const auto ids = [this](const char *select) {
        QStringList out;
        for (const QStringList &row : rows(QString::fromLatin1(select)))
            out << row.join(u' ');
        return out.join(u',').toStdString();
    };
    struct Step {
        const char *change;
        const char *v1, *v2, *v3; // the ids where s < '6' (t < '6' in v3)
    };
    const Step steps[] = {
        {"", "1", "1", "1"},
        {"alter table z alter column suma varchar(10)", "1,2", "1,2", "1,2"},
        {"create or alter view v1 as select id, cast(suma as int) as s from z", "1", "1", "1"},
        {"alter table z alter column suma int", "1", "1", "1"},
        {"create or alter view v1 as select id, ltrim(suma) as s from z", "1,2", "1,2", "1,2"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        if (*step.change)
            run(QString::fromLatin1(step.change));
        EXPECT_EQ(ids("select id from v1 where s < '6' order by id"), step.v1);
        EXPECT_EQ(ids("select id from v2 where s < '6' order by id"), step.v2);
        EXPECT_EQ(ids("select id from v3 where t < '6' order by id"), step.v3);
        EXPECT_EQ(ids("select id from v4 where s < '6' order by id"), step.v2);
    }
    // A view's UNION is typed as the same query alone: the text takes the number's type.
    run(QStringLiteral("create view vu as select 'A' as x union select 7"));
    EXPECT_EQ(ids("select x from vu"), "ERROR: Conversion failed when converting the varchar value 'A' to data type int.");
}

// A computed column's and a view's column of decimals keep the precision and scale the server
// derives from the expression's types: an int times a numeric(10,2) is a numeric(21,2), a
// numeric(10,2) times money a numeric(30,6). A conversion to text writes its scale, and AVG of a
// numeric(21,2) has six decimals, read from the table, from a view of it and from a view of the
// same expressions alike.
TEST_F(TsqlTest, ComputedColumnsAndViewsKeepADecimalsPrecisionAndScale)
{
    run(QStringLiteral("create table dr (id int primary key, q int, cena numeric(10,2), m money, s as q * cena, t as cena * m)"));
    run(QStringLiteral("insert into dr (id, q, cena, m) values (1, 3, 10.25, 1.5)\n"
                       "insert into dr (id, q, cena, m) values (2, 7, 0.35, 2.25)"));
    run(QStringLiteral("create view dr_v as select id, q * cena as s, cena * m as t from dr"));
    run(QStringLiteral("create view dr_c as select id, s, t from dr"));
    for (const char *source : {"dr", "dr_v", "dr_c"}) {
        SCOPED_TRACE(source);
        const QString from = QLatin1String(source);
        const ValueCase cases[] = {
            {"select cast(t as varchar(20)) from %1 where id = 1", "15.375000"},
            {"select ltrim(t) from %1 where id = 2", "0.787500"},
            {"select cast(s as varchar(20)) from %1 where id = 2", "2.45"},
            {"select cast(avg(s) as varchar(40)) from %1", "16.600000"},
            {"select cast(sum(t) as varchar(40)) from %1", "16.162500"},
        };
        for (const ValueCase &c : cases)
            EXPECT_EQ(one(QString::fromLatin1(c.statement).arg(from)).toStdString(), std::string(c.expected)) << c.statement;
    }
}

// A table and a view the engine made before it kept a decimal's precision and scale (its
// computed column of no declared type, both typed a bare "numeric") still open: their columns
// compute and read as before, a row goes in, an ALTER of a column the computed column reads is
// refused, and a conversion that needs the scale is refused in words, never written wrong.
TEST_F(TsqlTest, ComputedColumnsAndViewsMadeBeforeStillOpen)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(settings().dataSource.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_busy_timeout(raw, 5000);
    sql::sqlite::registerFunctions(raw, QStringLiteral("LOCAL"));
    EXPECT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE r /* column types {\"t\":\"numeric\"} */ /* computed columns {\"t\":\"cena * m\"} */ "
                           "(\"id\" int primary key NOT NULL, \"cena\" numeric real(10, 2), \"m\" money real, "
                           "\"t\" as (tsql_decimal_mul(cena, m)));"
                           "CREATE VIEW v AS /* column types {\"id\":\"int\",\"t\":\"numeric\"} */ "
                           "/* view query [\"select id, cena * m as t from r\"] */ "
                           "select id, (tsql_decimal_mul(cena, m)) as t from r",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    run(QStringLiteral("insert into r (id, cena, m) values (1, 10.25, 1.5)"));
    const ValueCase cases[] = {
        {"select t from r", "15.375"},
        {"select t from v", "15.375"},
        {"select count(*) from r where t > 15", "1"},
        {"select cast(t as varchar(20)) from r",
         "ERROR: The embedded engine does not know the scale the server writes a decimal with where the statement does "
         "not tell its type (a CASE, a subquery): it refuses the statement. Cast the value to the decimal type meant."},
    };
    EXPECT_VALUES(cases);
    EXPECT_EQ(error(QStringLiteral("alter table r alter column m smallmoney")).message,
              QStringLiteral("The column 't' is dependent on column 'm'. ALTER TABLE ALTER COLUMN m failed because one or "
                             "more objects access this column."));
}

TEST_F(TsqlTest, EveryColumnHasTheServersTypeInViewsSelectIntoAndComputedColumns)
{
    run(QStringLiteral("create table z (id int primary key, kedy datetime, cena money, suma int, "
                       "k2 as (dateadd(day, 0, kedy)), c2 as (cena * 2), s2 as (cast(suma as varchar(4))), n2 as (suma + 0))"));
    run(QStringLiteral("insert into z (id, kedy, cena, suma) values (1, '2025-12-01', 4.50, 5)\n"
                       "insert into z (id, kedy, cena, suma) values (2, '2026-01-15', 85, 2025)\n"
                       "insert into z (id, kedy, cena, suma) values (3, '2026-11-20 10:00', 100, 7)"));
    run(QStringLiteral("create view v as select id, dateadd(day, 0, kedy) as k, cena * 2 as c, "
                       "cast(suma as varchar(4)) as s, suma + 0 as n from z"));
    run(QStringLiteral("select id, dateadd(day, 0, kedy) as k, cena * 2 as c, cast(suma as varchar(4)) as s, "
                       "suma + 0 as n into z2 from z"));
    // A view whose query begins with a common table expression; one made by CREATE OR ALTER
    // VIEW over a view of other columns; computed columns written without parentheses.
    run(QStringLiteral("create view vw as with q as (select id, dateadd(day, 0, kedy) as k, cena * 2 as c, "
                       "cast(suma as varchar(4)) as s, suma + 0 as n from z) select id, k, c, s, n from q"));
    run(QStringLiteral("create or alter view va as select id, kedy from z"));
    run(QStringLiteral("create or alter view va as select id, dateadd(day, 0, kedy) as k, cena * 2 as c, "
                       "cast(suma as varchar(4)) as s, suma + 0 as n from z"));
    run(QStringLiteral("create table zp (id int primary key, kedy datetime, cena money, suma int, k2 as dateadd(day, 0, kedy), "
                       "c2 as cena * 2, s2 as cast(suma as varchar(4)), n2 as suma + 0 not null)"));
    run(QStringLiteral("insert into zp (id, kedy, cena, suma) select id, kedy, cena, suma from z"));
    // Each condition on the date (k), money (c), text (s) and int (n) column, and the rows the
    // server selects by it.
    struct Case {
        const char *condition;
        const char *ids;
    };
    const Case cases[] = {
        {"k < '2026-01-01'", "1"},     {"k < '01/20/2026'", "1,2"}, {"c > '50'", "2,3"},
        {"c > 50", "2,3"},             {"c = '9.00'", "1"},         {"s = 2025", "2"},
        {"s = '2025'", "2"},           {"s > 6", "2,3"},            {"n > '6'", "2,3"},
        {"n = 2025", "2"},
    };
    const struct {
        const char *table;
        const char *k, *c, *s, *n;
    } sources[] = {{"v", "k", "c", "s", "n"},  {"z2", "k", "c", "s", "n"}, {"z", "k2", "c2", "s2", "n2"},
                   {"vw", "k", "c", "s", "n"}, {"va", "k", "c", "s", "n"}, {"zp", "k2", "c2", "s2", "n2"}};
    for (const auto &source : sources) {
        for (const Case &c : cases) {
            QString condition = QString::fromLatin1(c.condition);
            condition.replace(0, 1, QLatin1String(*c.condition == 'k'   ? source.k
                                                  : *c.condition == 'c' ? source.c
                                                  : *c.condition == 's' ? source.s
                                                                        : source.n));
            const QString select = QStringLiteral("select id from %1 where %2 order by id").arg(QLatin1String(source.table), condition);
            QStringList ids;
            for (const QStringList &row : rows(select))
                ids << row.join(u' ');
            EXPECT_EQ(ids.join(u',').toStdString(), std::string(c.ids)) << select.toStdString();
        }
    }
    // A text that is no date, and one that is no number, fail as the server's conversions do.
    EXPECT_EQ(one(QStringLiteral("select count(*) from v where k <= '31.12.2025'")).toStdString(),
              "ERROR: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
    EXPECT_EQ(one(QStringLiteral("select count(*) from z2 where n = 'x'")).toStdString(),
              "ERROR: Conversion failed when converting the varchar value 'x' to data type int.");
    // A view whose columns the typing cannot count out in their order (a * of a common table
    // expression, in a UNION or beside the view's column list): a comparison of its columns is
    // refused in words, never made in the engine's order.
    run(QStringLiteral("create view vx as with q as (select id, cena * 2 as c from z) select * from q union select id, cena from z"));
    run(QStringLiteral("create view vy (a, b) as with q as (select id, cena * 2 as c from z) select * from q"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from vx where c > '50'")).toStdString(),
              "ERROR: The embedded engine cannot tell the type of c, a column of a UNION whose selects give it types it "
              "cannot put together as the server does, which a comparison of it needs: nothing of the batch was run.");
    EXPECT_EQ(one(QStringLiteral("select count(*) from vy where b > '50'")).toStdString(),
              "ERROR: The embedded engine cannot tell the type of b, a column of an expression whose type it cannot tell "
              "as the server does, which a comparison of it needs: nothing of the batch was run.");
}
