// The SQL helper layer and the shell's statement executor on a real office database:
// results, empty results and errors, with the boxes the system shows.

#include "core/Connect.h"
#include "core/DesatinyObjednavky.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "core/ZamokPenazi.h"
#include "platform/gui/testing.h"
#include "platform/os/desktop.h"
#include "platform/sql/sql.h"
#include "platform/sql/time_limit.h"
#include "support/office_fixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

class SqlHelpersTest : public OfficeFixture {
protected:
    void SetUp() override
    {
        OfficeFixture::SetUp();
        NAPLNGLOBAL();
        g_dataSource = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        G_LOGGED_USER = QStringLiteral("NOVAK");
        ASSERT_TRUE(pripoj());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        exec(QStringLiteral("create table skuska (kod char(5) NULL, suma numeric(14,2) NULL, popis varchar(20) NULL)"));
        exec(QStringLiteral("insert into skuska values ('A1', 10.50, 'prvý')"));
        exec(QStringLiteral("insert into skuska values ('B2', NULL, NULL)"));
    }
    void TearDown() override
    {
        shell_.reset();
        NAPLNGLOBAL();
        OfficeFixture::TearDown();
    }

    static std::string boxes(const gui::testing::TestPresenter &p)
    {
        std::string all;
        for (const QString &b : p.captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }
    std::unique_ptr<SHELLOKNO> shell_;
    gui::testing::TestPresenter presenter_;
};

TEST_F(SqlHelpersTest, StmtExecRunsWithoutCommitting)
{
    EXPECT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("insert into skuska values ('C3', 1, 'x')")));
    // Another workstation does not see the row before the commit (this instance's own read
    // connection would wait for it on SQL Server, and is refused here).
    sql::ConnectionSettings other = connectionSettings();
    other.instance = QStringLiteral("another workstation");
    sql::Connection elsewhere(other);
    ASSERT_TRUE(elsewhere.connect()) << elsewhere.lastError().text().toStdString();
    sql::Select before(elsewhere, QStringLiteral("select count(*) from skuska"));
    ASSERT_TRUE(before.execute()) << before.errorInfo().text().toStdString();
    EXPECT_EQ(before.value(1).toInt(), 2);
    G_SHELL->COMMIT();
    EXPECT_EQ(count(QStringLiteral("skuska")), 3);
    EXPECT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("delete from skuska")));
    G_SHELL->ROLLBACK();
    EXPECT_EQ(count(QStringLiteral("skuska")), 3);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(SqlHelpersTest, TheProgramsConnectionsWaitForALockUntilTheTimeLimit)
{
    // SQL_TIMEOUT bounds a statement's run and its wait for another workstation's lock alike
    // (0: no limit, from the workstation's INI only), as on the server: no shorter wait of the
    // engine's own gives up first. The workstation's INI sets the bound; the parameter table
    // may only lower it.
    // It is where the other settings are on either start path: objednavky.ini, or
    // PARAMEUR.INI on the uziv.ini path, and the parameter table on both.
    const struct {
        bool uzivIni;
        const char *ini;   // objednavky.ini, or PARAMEUR.INI on the uziv.ini path
        const char *table; // the parameter table's row
        int seconds;
    } cases[] = {
        {false, nullptr, nullptr, 60}, {false, "2", nullptr, 2},    {false, "0", nullptr, 0},
        {false, "5000000", nullptr, 5000000}, {false, nullptr, "7", 7}, {false, "2", "7", 2},
        {true, nullptr, nullptr, 60},  {true, nullptr, "7", 7},     {true, "3", "7", 3},
        // A row of the database may lower the workstation's bound, never raise it or take it
        // away: only the workstation's INI can.
        {true, nullptr, "0", 60}, {false, nullptr, "0", 60}, {false, nullptr, "999999999", 60},
        {true, nullptr, "999999999", 60}, {false, "2", "1", 1}, {true, "5", "999", 5}, {false, "0", "7", 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.uzivIni ? "uziv.ini" : "objednavky.ini") + " " + (c.ini ? c.ini : "-") + " "
                     + (c.table ? c.table : "-"));
        zatvorSpojenia();
        g_startedWithUzivIni = c.uzivIni;
        g_objednavkyIni.remove(QStringLiteral("SQL_TIMEOUT"));
        g_parameurGeneral.remove(QStringLiteral("SQL_TIMEOUT"));
        if (c.ini)
            (c.uzivIni ? g_parameurGeneral : g_objednavkyIni).insert(QStringLiteral("SQL_TIMEOUT"), QString::fromLatin1(c.ini));
        exec(QStringLiteral("delete from paramsam where kod='SQL_TIMEOUT'"));
        if (c.table)
            exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SQL_TIMEOUT', '%1')").arg(QLatin1String(c.table)));
        ASSERT_TRUE(pripoj());
        for (sql::Connection *connection : {G_READ_CONNECTION, G_WRITE_CONNECTION}) {
            EXPECT_EQ(connection->settings().statementTimeoutSeconds, c.seconds);
            EXPECT_EQ(connection->settings().busyTimeoutMs, std::numeric_limits<int>::max());
        }
        const std::unique_ptr<sql::Connection> servis = SERVISNESPOJENIE();
        ASSERT_TRUE(servis);
        EXPECT_EQ(servis->settings().statementTimeoutSeconds, c.seconds);
    }
    g_startedWithUzivIni = false;
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

// The maintenance connection opened ahead on a thread of its own while this one works on:
// handed over, it writes and commits on this thread as the one SERVISNESPOJENIE opens; not
// taken, it is closed; a failure to open it is shown when it is taken, as SERVISNESPOJENIE
// shows it.
TEST_F(SqlHelpersTest, TheMaintenanceConnectionOpenedAheadIsHandedOverOrItsFailureShownWhenTaken)
{
    {
        ServisneSpojenieVoPred ahead;
        EXPECT_EQ(count(QStringLiteral("skuska")), 2);
        const std::unique_ptr<sql::Connection> servis = ahead.take();
        ASSERT_TRUE(servis) << boxes(presenter_);
        EXPECT_EQ(servis->settings().name, QStringLiteral("SERVISNESPOJENIE"));
        EXPECT_FALSE(servis->autoCommit());
        sql::Statement insert(*servis, QStringLiteral("insert into skuska values ('S1', 2, 'servis')"));
        ASSERT_TRUE(insert.execute()) << insert.errorInfo().text().toStdString();
        ASSERT_TRUE(servis->commit());
        EXPECT_EQ(count(QStringLiteral("skuska")), 3);
    }
    { ServisneSpojenieVoPred notTaken; }
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);

    const QString dataSource = g_dataSource;
    g_dataSource = filePath(QStringLiteral("nejestvuje/objednavky.db"));
    EXPECT_FALSE(SERVISNESPOJENIE());
    const std::vector<QString> direct = presenter_.captionsAndTexts();
    presenter_.clear();
    {
        ServisneSpojenieVoPred ahead;
        EXPECT_FALSE(ahead.take());
    }
    g_dataSource = dataSource;
    EXPECT_EQ(presenter_.captionsAndTexts(), direct);
    ASSERT_FALSE(direct.empty());
    EXPECT_TRUE(direct.back().contains(QStringLiteral("Nepodarilo sa otvoriť servisné spojenie k databáze"))) << boxes(presenter_);
}

TEST_F(SqlHelpersTest, AStatementThatRanTooLongIsToldApartFromALockWait)
{
    const struct {
        int cause;
        const char *caption;
    } cases[] = {
        {sql::statementCancelled, "Príkaz trval príliš dlho"},
        {sql::lockWaitEnded, "Databáza je obsadená"},
        {0, "Databáza je obsadená"}, // ODBC cannot tell
    };
    for (const auto &c : cases) {
        presenter_.clear();
        sql::ErrorInfo e;
        e.sqlState = QStringLiteral("HYT00");
        e.message = QStringLiteral("limit");
        e.nativeError = c.cause;
        SHOWERROR(e);
        ASSERT_EQ(presenter_.boxes().size(), 1u);
        EXPECT_EQ(presenter_.boxes()[0].caption, QString::fromUtf8(c.caption));
    }
}

TEST_F(SqlHelpersTest, StmtExecEmptyAndFailingStatements)
{
    EXPECT_FALSE(G_SHELL->STMTEXEC(QStringLiteral("   ")));
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Chyba pri zápise: Do databázy nie je čo zapísať; nič nebolo zapísané."));

    presenter_.clear();
    const QString bad = QStringLiteral("update neexistuje set a=1");
    EXPECT_FALSE(G_SHELL->STMTEXEC(bad));
    ASSERT_EQ(presenter_.boxes().size(), 2u) << boxes(presenter_);
    // First the database's refusal in words (its text below), then what was not done, in
    // words: the statement itself only in the SQL trace.
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Chyba databázy"));
    EXPECT_TRUE(presenter_.boxes()[0].text.contains(QStringLiteral("[42S02]")));
    EXPECT_FALSE(presenter_.boxes()[0].text.isEmpty());
    EXPECT_EQ(presenter_.boxes()[1].caption, QStringLiteral("Chyba pri zápise"));
    EXPECT_EQ(presenter_.boxes()[1].text, QStringLiteral("Zmena sa do databázy nezapísala."));

    presenter_.clear();
    EXPECT_FALSE(G_SHELL->STMTEXEC(bad, false));
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(SqlHelpersTest, MonitorShowsAndCopiesStatementsAndNoSwitchesItOff)
{
    G_SQL_MONITOR = true;
    const QString insert = QStringLiteral("insert into skuska values ('M', 2, 'm')");
    presenter_.answer(gui::Answer::Yes);
    EXPECT_TRUE(G_SHELL->STMTEXEC(insert));
    EXPECT_EQ(os::clipboardText(), insert);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("StmtExec"));
    EXPECT_EQ(presenter_.boxes()[0].text, insert);
    EXPECT_TRUE(G_SQL_MONITOR);

    presenter_.answer(gui::Answer::No);
    G_SHELL->COMMIT();
    EXPECT_EQ(presenter_.boxes().back().caption, QStringLiteral("Commit"));
    EXPECT_FALSE(G_SQL_MONITOR);
    EXPECT_EQ(count(QStringLiteral("skuska")), 3);
}

TEST_F(SqlHelpersTest, CommitAndRollbackFailuresAreShown)
{
    G_WRITE_CONNECTION->disconnect();
    G_SHELL->COMMIT();
    ASSERT_GE(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Chyba pri zápise: Zmeny sa do databázy neuložili."));
    presenter_.clear();
    G_SHELL->ROLLBACK();
    EXPECT_EQ(presenter_.boxes().size(), 1u) << boxes(presenter_);
}

TEST_F(SqlHelpersTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        Transakcia t;
        ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("delete from skuska")));
        // Leaves the scope without its commit.
    }
    EXPECT_EQ(count(QStringLiteral("skuska")), 2);
    {
        Transakcia t;
        ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("delete from skuska where kod='A1'")));
        t.COMMIT();
    }
    EXPECT_EQ(count(QStringLiteral("skuska")), 1);
}

// A box shown in the middle of a write of money (a failed statement's, a warning) waits for
// the clerk, who may be away: the write's transaction, which holds the office's lock of money,
// ends before it, so that another workstation's write goes on at once, and the write is not
// stored, its commit saying so. A write that took no lock of money (its caller may go on and
// commit it) and a change of work tables alone keep their work across the box.
TEST_F(SqlHelpersTest, ABoxInTheMiddleOfAWriteOfMoneyHoldsNoOtherWorkstation)
{
    sql::ConnectionSettings other = connectionSettings();
    other.instance = QStringLiteral("another workstation");
    other.busyTimeoutMs = 3000;
    other.statementTimeoutSeconds = 30;
    sql::Connection elsewhere(other);
    ASSERT_TRUE(elsewhere.connect()) << elsewhere.lastError().text().toStdString();
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("create table ##pracovna (kod char(5))")));
    ASSERT_TRUE(G_SHELL->COMMIT());
    const struct {
        const char *write;  // the write's statement, on the write connection
        bool peniaze;       // taken under the office's lock of money
        bool failingStep;   // then a statement that fails (its boxes), else a warning's box
        bool stored;        // whether the write's commit stores it
    } cases[] = {
        {"insert into skuska values ('C3', 1, 'x')", true, false, false},
        {"update skuska set suma = 11 where kod = 'A1'", true, true, false},
        {"insert into ##pracovna values ('P1')", false, false, true},
        {"insert into skuska values ('E5', 5, 'bez zámku')", false, false, true},
    };
    int cislo = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.write);
        presenter_.clear();
        const int predtym = count(QStringLiteral("skuska"));
        if (c.peniaze) {
            ASSERT_TRUE(zamkniPeniaze()) << boxes(presenter_);
        }
        ASSERT_TRUE(G_SHELL->STMTEXEC(QString::fromLatin1(c.write)));
        if (c.failingStep)
            EXPECT_FALSE(G_SHELL->STMTEXEC(QStringLiteral("update neexistuje set a=1")));
        else
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Skontrolujte sumu."));
        const bool ine = c.peniaze || std::string_view(c.write).find("##") != std::string_view::npos;
        if (ine) {
            // The clerk has not answered yet: another workstation writes meanwhile.
            sql::Statement zapis(elsewhere,
                                 QStringLiteral("insert into skuska values ('W%1', 2, 'iná stanica')").arg(++cislo));
            EXPECT_TRUE(zapis.execute()) << zapis.errorInfo().text().toStdString();
        }
        const bool ulozene = G_SHELL->COMMIT();
        EXPECT_EQ(ulozene, c.stored) << boxes(presenter_);
        const std::vector<QString> texty = presenter_.captionsAndTexts();
        const bool povedane = std::any_of(texty.begin(), texty.end(), [](const QString &t) {
            return t.startsWith(QStringLiteral("Chyba pri zápise: Zápis sa neuložil: program čakal na odpoveď"));
        });
        EXPECT_EQ(povedane, !c.stored) << boxes(presenter_);
        const bool vlastny = c.stored && std::string_view(c.write).find("skuska") != std::string_view::npos;
        EXPECT_EQ(count(QStringLiteral("skuska")), predtym + (ine ? 1 : 0) + (vlastny ? 1 : 0));
        EXPECT_EQ(value(QStringLiteral("select suma from skuska where kod='A1'")).toDouble(), 10.5);
        EXPECT_EQ(count(QStringLiteral("skuska"), QStringLiteral("kod='C3'")), 0);
    }
    sql::Select pracovna(*G_READ_CONNECTION, QStringLiteral("select count(*) from ##pracovna"));
    ASSERT_TRUE(pracovna.execute()) << pracovna.errorInfo().text().toStdString();
    EXPECT_EQ(pracovna.value(1).toInt(), 1);

    // The next write of money stands on its own: stored by its commit.
    presenter_.clear();
    ASSERT_TRUE(zamkniPeniaze());
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("insert into skuska values ('D4', 4, 'ďalší')")));
    EXPECT_TRUE(G_SHELL->COMMIT()) << boxes(presenter_);
    EXPECT_EQ(count(QStringLiteral("skuska"), QStringLiteral("kod='D4'")), 1);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(SqlHelpersTest, TimestampKeysAreTwentyFourCharactersAndNeverRepeat)
{
    QSet<QString> keys;
    for (int i = 0; i < 25; ++i) {
        const QString key = G_SHELL->ZISTITIMESTAMP();
        ASSERT_EQ(key.size(), 24) << key.toStdString();
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 25);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);

    G_READ_CONNECTION->disconnect();
    EXPECT_TRUE(G_SHELL->ZISTITIMESTAMP().isEmpty());
    ASSERT_FALSE(presenter_.boxes().empty());
    EXPECT_EQ(presenter_.boxes().front().caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_EQ(presenter_.captionsAndTexts().back(),
              QStringLiteral("Chyba pri čítaní z databázy: Čas servera pre kľúč nového záznamu sa nepodarilo zistiť."));
}

TEST_F(SqlHelpersTest, ShowSelErrorFlags)
{
    struct Case {
        const char *statement;
        bool showEmpty, failEmpty, result;
        const char *box; // caption of the box shown, nullptr for none
    };
    const Case cases[] = {
        {"select * from skuska", true, true, true, nullptr},
        {"select * from skuska where 1=0", false, false, true, nullptr},
        {"select * from skuska where 1=0", true, false, true, "Prázdny výber"},
        {"select * from skuska where 1=0", false, true, false, nullptr},
        {"select * from skuska where 1=0", true, true, false, "Prázdny výber"},
        {"select * from neexistuje", false, false, false, "Chyba pri čítaní z databázy"},
    };
    for (const Case &c : cases) {
        presenter_.clear();
        sql::Select select(*G_READ_CONNECTION, QString::fromUtf8(c.statement));
        select.execute();
        EXPECT_EQ(SHOWSELERROR(select, c.showEmpty, c.failEmpty), c.result) << c.statement;
        if (c.box) {
            ASSERT_EQ(presenter_.boxes().size(), 1u) << c.statement;
            EXPECT_EQ(presenter_.boxes()[0].caption, QString::fromUtf8(c.box));
            if (QString::fromUtf8(c.box).contains(QStringLiteral("Prázdny"))) {
                EXPECT_EQ(presenter_.boxes()[0].text, QStringLiteral("Databáza nevrátila žiadny záznam."));
            }
        } else {
            EXPECT_TRUE(presenter_.boxes().empty()) << c.statement << boxes(presenter_);
        }
    }
    sql::Select rows(*G_READ_CONNECTION, QStringLiteral("select kod from skuska order by kod"));
    rows.execute();
    rows.last();
    EXPECT_TRUE(SHOWSELERROR(rows));
    EXPECT_EQ(rows.recNo(), 1);
}

TEST_F(SqlHelpersTest, SelectValueString)
{
    EXPECT_EQ(SELECTVALUESTRING(QStringLiteral("skuska"), QStringLiteral("popis"), QStringLiteral("kod='A1'")),
              QStringLiteral("prvý"));
    EXPECT_EQ(SELECTVALUESTRING(QStringLiteral("skuska"), QStringLiteral("kod"), QString(), QStringLiteral("kod desc")),
              QStringLiteral("B2   "));
    EXPECT_EQ(SELECTVALUESTRING(QStringLiteral("skuska"), QStringLiteral("max(kod) as posledny"), QString()),
              QStringLiteral("B2   "));
    EXPECT_EQ(SELECTVALUESTRING(QStringLiteral("skuska"), QStringLiteral("popis"), QStringLiteral("kod='B2'")), QString());
    EXPECT_EQ(SELECTVALUESTRING(QStringLiteral("skuska"), QStringLiteral("popis"), QStringLiteral("kod='ZZ'")), QString());
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);

    EXPECT_EQ(SELECTVALUESTRING(QStringLiteral("skuska"), QStringLiteral("neznamy"), QStringLiteral("1=1")), QString());
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
}

TEST_F(SqlHelpersTest, SelectValueNumericReadsZeroForNoRowAndNothingAfterAFailure)
{
    const auto value = [](const QString &table, const QString &column, const QString &condition = QString()) {
        return SELECTVALUENUMERIC(table, column, condition);
    };
    EXPECT_DOUBLE_EQ(value(QStringLiteral("skuska"), QStringLiteral("suma"), QStringLiteral("kod='A1'")).value().toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("skuska"), QStringLiteral("sum(suma) as spolu")).value().toDouble(), 10.5);
    // NULL and no row read as 0, and say nothing.
    EXPECT_EQ(value(QStringLiteral("skuska"), QStringLiteral("suma"), QStringLiteral("kod='B2'")).value().toDouble(), 0);
    EXPECT_EQ(value(QStringLiteral("skuska"), QStringLiteral("suma"), QStringLiteral("kod='ZZ'")).value().toDouble(), 0);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);

    // A table the database lacks and a column it lacks: no value, and one box each.
    EXPECT_EQ(value(QStringLiteral("chyba"), QStringLiteral("suma")), std::nullopt);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.captionsAndTexts()[0],
              QStringLiteral("Chyba pri čítaní: Údaje sa nedajú prečítať: v databáze chýba tabuľka, v ktorej sú uložené."));

    presenter_.clear();
    EXPECT_EQ(value(QStringLiteral("skuska"), QStringLiteral("neznamy")), std::nullopt);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
}

TEST_F(SqlHelpersTest, SelectPocetCountsRowsOrGivesNoCountAndShowsTheError)
{
    EXPECT_EQ(SELECTPOCET(QStringLiteral("skuska"), QStringLiteral("1=1")), std::optional<int>(2));
    EXPECT_EQ(SELECTPOCET(QStringLiteral("skuska"), QStringLiteral("kod='ZZ'")), std::optional<int>(0));
    EXPECT_TRUE(presenter_.boxes().empty());
    EXPECT_EQ(SELECTPOCET(QStringLiteral("neexistuje"), QStringLiteral("1=1")), std::nullopt);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    // The database's error for the clerk; the statement only in the SQL trace.
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_FALSE(presenter_.boxes()[0].text.contains(QStringLiteral("select")));
}

TEST_F(SqlHelpersTest, SqlSelGivesTheOpenSelectOrNothingAndShowsTheError)
{
    auto select = SQLSEL(QStringLiteral("select kod from skuska order by kod"));
    ASSERT_TRUE(select);
    EXPECT_EQ(select->recNo(), 1);
    EXPECT_EQ(select->value(1).toString().trimmed(), QStringLiteral("A1"));
    auto empty = SQLSEL(QStringLiteral("select kod from skuska where 1=0"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(presenter_.boxes().empty());

    EXPECT_FALSE(SQLSEL(QStringLiteral("select x from neexistuje")));
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_FALSE(presenter_.boxes()[0].text.contains(QStringLiteral("select")));

    presenter_.clear();
    G_SQL_MONITOR = true;
    presenter_.answer(gui::Answer::Yes);
    ASSERT_TRUE(SQLSEL(QStringLiteral("select kod from skuska")));
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Monitor: select kod from skuska"));
}

TEST_F(SqlHelpersTest, DbExistujeFindsATableInEitherDatabaseByAQuotedName)
{
    EXPECT_TRUE(DBEXISTUJE(QStringLiteral("skuska")));
    EXPECT_TRUE(DBEXISTUJE(QStringLiteral("SKUSKA")));
    EXPECT_FALSE(DBEXISTUJE(QStringLiteral("neexistuje")));
    EXPECT_TRUE(DBEXISTUJE(QStringLiteral("stred"), accountingDatabase()));
    EXPECT_FALSE(DBEXISTUJE(QStringLiteral("skuska"), accountingDatabase()));
    // A name with a quote reaches SQL as a literal.
    EXPECT_FALSE(DBEXISTUJE(QStringLiteral("x') or ('1'='1")));
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(SqlHelpersTest, DebugWriteOnlyForNamedChannels)
{
    EXPECT_FALSE(DEBUGWRITE(1, QStringLiteral("DEBUG_TLAC"), QStringLiteral("a")));
    EXPECT_FALSE(DBEXISTUJE(QStringLiteral("debugwrite")));

    G_DEBUG_KINDS = QStringLiteral("DEBUG_TLAC,DEBUG_X");
    EXPECT_TRUE(DEBUGWRITE(1, QStringLiteral("DEBUG_TLAC"), QStringLiteral("ShellOkno:Tlac"), QStringLiteral("it's")));
    EXPECT_TRUE(DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), QString(200, u'x')));
    EXPECT_EQ(count(QStringLiteral("debugwrite")), 2);
    EXPECT_EQ(value(QStringLiteral("select txt2 from debugwrite where pocc=1")).toString().trimmed(), QStringLiteral("it's"));
    // Counter 1 starts the table afresh.
    EXPECT_TRUE(DEBUGWRITE(1, QStringLiteral("DEBUG_X")));
    EXPECT_EQ(count(QStringLiteral("debugwrite")), 1);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(SqlHelpersTest, ProtocolRecordOrNotice)
{
    EXPECT_TRUE(NAPLNPROTOKOL(QStringLiteral("AutZverejnenie")));
    EXPECT_EQ(count(protokolTabulka(), QStringLiteral("uzivatel='NOVAK' and akcia='AutZverejnenie'")), 1);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);

    G_YEAR = QString::number(year().toInt() + 5);
    EXPECT_FALSE(NAPLNPROTOKOL(QStringLiteral("AutZverejnenie")));
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Iba upozornenie"));
    EXPECT_EQ(presenter_.boxes()[0].text, QStringLiteral("Protokol činností na tento rok v databáze účtovníctva neexistuje."));
}

TEST_F(SqlHelpersTest, MessageBoxesOfOztAndQuestions)
{
    OZT(QStringLiteral("Oznam"), 12);
    G_MESSAGE_QUIT_OPTION = QStringLiteral("ano");
    OZT(QVariant(), QDate(2026, 2, 3));
    presenter_.answer(gui::Answer::No);
    EXPECT_FALSE(OZNAMOTAZKA());
    presenter_.answer(gui::Answer::Yes);
    EXPECT_TRUE(OZNAMOTAZKA(QStringLiteral("Otázka"), QStringLiteral("Pokračovať?")));
    const auto &b = presenter_.boxes();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].text, QStringLiteral("[N]12"));
    EXPECT_EQ(b[0].icon, gui::Icon::Information); // a plain box is no question
    EXPECT_EQ(b[0].buttons, gui::Buttons::Ok);
    EXPECT_EQ(b[1].caption, QStringLiteral("NIL"));
    EXPECT_EQ(b[1].text, QStringLiteral("[D]03.02.2026"));
    EXPECT_EQ(b[1].buttons, gui::Buttons::YesNo);
    EXPECT_EQ(b[2].caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(b[2].text, QStringLiteral("Chceš pokračovať ?"));
    EXPECT_EQ(b[2].owner, G_SHELL.data());
    EXPECT_EQ(b[2].defaultButton, gui::Answer::Yes);
}

TEST_F(SqlHelpersTest, ShowErrorOfOtherErrors)
{
    SHOWERROR(sql::ErrorInfo{});
    EXPECT_TRUE(presenter_.boxes().empty());
    SHOWERROR(QStringLiteral("BASE"), QStringLiteral("W_ZAKL"), QStringLiteral("METREFRES"), QStringLiteral("BTNNOVY"),
              QStringLiteral("Chyba"));
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.boxes()[0].text,
              QStringLiteral("Subsys: BASE MethodSelf: W_ZAKL FuncSym: METREFRES CallFuncSym: BTNNOVY"));
}

TEST_F(SqlHelpersTest, AUnitPricesDecimalsAreThoseTheOrdersTableKeepsElseTheSettings)
{
    // What the orders table keeps wins (2 to 4: two at the least, four at the most); only a
    // table not looked at leaves the settings row's JEDCENA4 (4), JEDCENA3 (3) or neither (2).
    const struct {
        const char *jcena; // the table's unit price column, nullptr: none
        bool jedcena4, jedcena3;
        int shown, asked;
    } cases[] = {
        {"numeric(13,2)", true, false, 2, 4}, {"numeric(12,3)", false, false, 3, 2},
        {"numeric(12,4)", false, true, 4, 3},  {"numeric(12,0)", false, false, 2, 2},
        {"numeric(12,0)", true, false, 2, 4},  {"numeric(12,0)", false, true, 2, 3},
        {"numeric(14,6)", false, false, 4, 2}, {nullptr, true, true, 4, 4},
        {nullptr, false, true, 3, 3},          {nullptr, false, false, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.jcena ? c.jcena : "-") + (c.jedcena4 ? " JEDCENA4" : "") + (c.jedcena3 ? " JEDCENA3" : ""));
        G_UNIT_PRICE_4_DECIMALS = c.jedcena4;
        G_UNIT_PRICE_3_DECIMALS = c.jedcena3;
        ASSERT_TRUE(exec(QStringLiteral("create table ceny (cislo int NULL%1)")
                             .arg(c.jcena ? QStringLiteral(", jcena1 %1 NULL").arg(QLatin1String(c.jcena)) : QString())));
        sql::Select select(*G_READ_CONNECTION, QStringLiteral("select top 1 * from ceny"));
        ASSERT_TRUE(select.execute()) << select.errorInfo().text().toStdString();
        zistiDesatinyObjednavok(select);
        select.close();
        ASSERT_TRUE(exec(QStringLiteral("drop table ceny")));
        EXPECT_EQ(desatinyJednotkovychCien(), c.shown);
        EXPECT_EQ(ziadaneDesatinyJednotkovychCien(), c.asked);
        // A reset forgets the table: the settings decide again.
        zabudniDesatinyObjednavok();
        EXPECT_EQ(desatinyJednotkovychCien(), c.asked);
    }
}

} // namespace
