// The numbers and keys a write looks up by the hundred come from the work table of its reads
// (#kluce_dokladov), whose key column is declared with the database's collation: compared with
// the office's columns it finds the rows the database holds equal (blanks after a number and
// letter case aside, accents counting), on the embedded engine and through the ODBC driver
// manager (the SQLite ODBC driver with the program's T-SQL rewriting in front of it), and a
// collation the engine cannot compare by is refused in words on both.

#include "budget/KontextPenazi.h"
#include "budget/PracovneTabulky.h"
#include "core/VykonavacPrikazov.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "support/test_paths.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct EngineCase {
    const char *name;
};

void PrintTo(const EngineCase &engine, std::ostream *out)
{
    *out << engine.name;
}

// A document's number as stored, the number a write looks it up by, and whether the database
// holds them equal once the blanks around the stored one are trimmed.
struct NumberCase {
    const char *stored;
    const char *lookedUp;
    bool found;
};

const NumberCase numberCases[] = {
    {"R-1", "R-1", true},
    {"R-2   ", "r-2", true},   // blanks after the stored number, the other case
    {"  R-3", "R-3  ", true},  // blanks before it (trimmed) and after the looked-up one
    {"r-4", "R-4", true},
    {"ch-5", "CH-5", true},
    {"Ř-6", "R-6", false},     // accents count
    {"c-7", "č-7", false},
    {"R-8", "R-8x", false},
    {"R-9", "R 9", false},
};

class WorkTableKeys : public ::testing::TestWithParam<EngineCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("system.db"));
        // The file is made by the embedded engine, as a new office's is.
        sql::ConnectionSettings made;
        made.engine = QStringLiteral("sqlite");
        made.dataSource = file;
        sql::Connection init(made);
        ASSERT_TRUE(init.connect()) << init.lastError().text().toStdString();
    }

    sql::ConnectionSettings settings() const
    {
        sql::ConnectionSettings s;
        if (QLatin1String(GetParam().name) == QLatin1String("odbc-tsql")) {
            s.engine = QStringLiteral("odbc");
            s.dataSource = QStringLiteral("DRIVER=SQLite3;Database=") + file + QStringLiteral(";Timeout=15000;LoadExt=")
                + testpaths::binaryDir() + QStringLiteral("/tools/sqlite_odbc_ext/objednavky_sqlite_ext.so");
        } else {
            s.engine = QStringLiteral("sqlite");
            s.dataSource = file;
        }
        return s;
    }

    static void run(sql::Connection &c, const QString &statement)
    {
        sql::Statement st(c, statement);
        ASSERT_TRUE(st.execute()) << statement.toStdString() << ": " << st.errorInfo().text().toStdString();
    }

    // The keys (tmst) of the documents that meet the condition.
    static QSet<QString> keys(sql::Connection &c, const QString &condition)
    {
        QSet<QString> out;
        sql::Select s(c, QStringLiteral("select tmst from doklady where ") + condition);
        EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        for (int r = 1; r <= s.recCount(); ++r) {
            s.goTo(r);
            out.insert(s.value(1).toString().trimmed());
        }
        return out;
    }

    QTemporaryDir dir;
    QString file;
};

TEST_P(WorkTableKeys, ManyNumbersAndKeysFindTheRowsTheDatabaseHoldsEqual)
{
    gui::testing::TestPresenter presenter;
    sql::Connection c(settings());
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    run(c, QStringLiteral("create table doklady (tmst char(24) not null, cislo varchar(20))"));
    QStringList lookedUp, keysLookedUp;
    QSet<QString> byNumber, byKey;
    int n = 0;
    const auto add = [&](const QString &stored, const QString &looked, bool found) {
        const QString tmst = QStringLiteral("K%1").arg(++n, 4, 10, QLatin1Char('0'));
        run(c, QStringLiteral("insert into doklady (tmst, cislo) values (%1, %2)").arg(sql::quote(tmst), sql::quote(stored)));
        lookedUp << sql::quote(looked);
        if (found)
            byNumber.insert(tmst);
        // Every other key looked up as another case and with blanks after it.
        if (n % 2 == 0) {
            keysLookedUp << sql::quote(tmst.toLower() + QStringLiteral("  "));
            byKey.insert(tmst);
        }
    };
    for (const NumberCase &k : numberCases)
        add(QString::fromUtf8(k.stored), QString::fromUtf8(k.lookedUp), k.found);
    // More than the values a condition holds as they stand.
    for (int i = 10; i <= 40; ++i)
        add(QStringLiteral("R-%1 ").arg(i), QStringLiteral("r-%1").arg(i), true);
    lookedUp << sql::quote(QStringLiteral("R-99"));
    keysLookedUp << sql::quote(QStringLiteral("K0999"));
    ASSERT_GT(keysLookedUp.size(), 20);

    // The write's reads, in its transaction.
    ASSERT_TRUE(c.setAutoCommit(false));
    VykonavacNaSpojeni vykonavac(&c);
    CitaniaZapisu citania;
    KontextPenazi k;
    k.spojenie = &c;
    k.vykonavac = &vykonavac;
    k.citania = &citania;

    const std::optional<QString> cisla = podlaHodnot(k, QStringLiteral("LTrim(RTrim(cislo))"), lookedUp);
    ASSERT_TRUE(cisla.has_value());
    ASSERT_TRUE(cisla->contains(QStringLiteral("#kluce_dokladov"))) << cisla->toStdString();
    EXPECT_EQ(keys(c, *cisla), byNumber);
    const std::optional<QString> kluce = dokladyKlucov(k, keysLookedUp);
    ASSERT_TRUE(kluce.has_value());
    ASSERT_TRUE(kluce->contains(QStringLiteral("#kluce_dokladov"))) << kluce->toStdString();
    EXPECT_EQ(keys(c, *kluce), byKey);
    // Both sets at once, as a run's condition joins them.
    EXPECT_EQ(keys(c, u'(' + *cisla + QStringLiteral(" or ") + *kluce + u')'), byNumber | byKey);
    EXPECT_TRUE(koniecKlucov(k));
    EXPECT_TRUE(presenter.captionsAndTexts().empty());

    // A collation the engine does not compare by as the server does: refused in words, nothing made.
    sql::Statement refused(c, QStringLiteral("create table #r (k varchar(10) collate Czech_CI_AS)"));
    EXPECT_FALSE(refused.execute());
    EXPECT_TRUE(refused.errorInfo().message.contains(QStringLiteral("Czech_CI_AS"))) << refused.errorInfo().text().toStdString();
    c.rollback();
}

INSTANTIATE_TEST_SUITE_P(Engines, WorkTableKeys, ::testing::Values(EngineCase{"sqlite"}, EngineCase{"odbc-tsql"}),
                         [](const ::testing::TestParamInfo<EngineCase> &i) {
                             return std::string(i.param.name) == "sqlite" ? std::string("embedded") : std::string("odbc");
                         });

} // namespace
