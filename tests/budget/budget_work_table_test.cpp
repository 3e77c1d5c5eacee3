// The budget work table on the demo office: what start-up leaves in it for the privileged
// and the restricted user, the committed sums and the centre-1105 drawing, the fixed lines
// by restriction, the provisional budget, the service commands and the description lookup.

#include "budget_fixture.h"

#include "budget/KontrolaVRozpocte.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "core/UTILITY.h"
#include "platform/gui/testing.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/trace.h"
#include "yeargen.h"

#include <QProcess>
#include <QScopeGuard>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include "support/test_paths.h"
#include "support/write_at_lock.h"

using namespace budgettest;

namespace {

class BudgetWorkTableTest : public BudgetFixture
{
protected:
    // A generated year of 60 orders, started as the privileged user (its boxes on `presenter`).
    void startOnAGeneratedYear(const gui::testing::TestPresenter &presenter)
    {
        yeargen::Options options;
        options.orders = 60;
        options.year = year().toInt();
        QString error;
        ASSERT_TRUE(yeargen::generate(folder(), options, nullptr, &error)) << error.toStdString();
        ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    }
};

// ---------------------------------------------------------------------------------------
// Start-up

struct UserCase {
    const char *user;
    QStringList strediska;
};

void PrintTo(const UserCase &c, std::ostream *os) { *os << c.user; }

class StartUpTest : public BudgetFixture, public ::testing::WithParamInterface<UserCase> {};

TEST_P(StartUpTest, WorkTableHoldsTheLinesBudgetsAndDrawingOfTheUser)
{
    const UserCase c = GetParam();
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QString::fromLatin1(c.user))) << boxes(presenter);
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);

    const QString table = QStringLiteral("##PomRozpocet_") + QString::fromLatin1(c.user);
    EXPECT_EQ(G_BUDGET_HELPER_TABLE, table);
    EXPECT_EQ(columns(table),
              QStringList({"HS", "rozpocet", "cerpanie", "objednavky", "zmluvy", "platobne", "rozne", "perc_cerpanie", "zvysok",
                           "ucet", "popis", "od", "sk", "tr", "pt", "pol", "zdroj", "kodeu"}));

    // After start-up: the refill and the drawing; the committed sums are 0.
    Model m;
    m.strediska = c.strediska;
    const QList<Riadok> lines = pracovna(table);
    // The year's lines of the user's centres, the non-budget line and the fixed lines.
    EXPECT_EQ(lines.size(), c.strediska.isEmpty() ? 40 + 1 + 99 + 3 : 20);
    porovnaj(lines, model(m));

    // The committed sums of all four kinds; the recomputations' agendas do not outlive it.
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
    m.zavazky = true;
    porovnaj(pracovna(table), model(m));
    EXPECT_EQ(G_AGENDA_TABLE, QStringLiteral("objednavky"));

    // The drawing of centre 1105 on top.
    ASSERT_TRUE(ROZPOCETCERPANIE1105());
    m.cerpanie1105 = true;
    porovnaj(pracovna(table), model(m));
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

INSTANTIATE_TEST_SUITE_P(Users, StartUpTest,
                         ::testing::Values(UserCase{"SPRAVCA", {}}, UserCase{"REFERENT", {"0300", "0400"}}),
                         [](const auto &info) { return std::string(info.param.user); });

TEST_F(BudgetWorkTableTest, StartUpShowsNoMonthAndTheListsUseTheAnnualRowsInAProvisionalYear)
{
    exec(QStringLiteral("update PARAMSAM set HODNOTA='ANO' where KOD='PROVIZORIUM") + year() + u'\'');
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    EXPECT_FALSE(G_PROVISIONAL_BUDGET);
    EXPECT_FALSE(app_->shell()->windowTitle().contains(QStringLiteral("Mesiac")));
    EXPECT_TRUE(VRATSTMTROZP2004().contains(QStringLiteral(" and AKT='A'")));
}

TEST_F(BudgetWorkTableTest, WithoutAccountingControlStartUpLeavesTheTableOutAndTheProvisionalFormStands)
{
    bezKontroly();
    exec(QStringLiteral("update PARAMSAM set HODNOTA='ANO' where KOD='PROVIZORIUM") + year() + u'\'');
    const QString mm = QStringLiteral("%1").arg(mesiac(), 2, 10, QLatin1Char('0'));
    const QString other = QStringLiteral("%1").arg(inyMesiac(), 2, 10, QLatin1Char('0'));
    const QString rozp = QStringLiteral("insert into ") + accountingDatabase()
        + QStringLiteral(".dbo.rozp2004 (rok, UZIV, AKT, DAT_UCIN, pol, popis, od, sk, tr, pt, hs, ucet, zdroj, kodeu, rozbor, org, ru, cerp_rs) values ('")
        + year() + QStringLiteral("', ' ', 'P', '01.");
    exec(rozp + mm + u'.' + year()
         + QStringLiteral("', '632001', 'Energie - provizórium', '01', '1', '1', '6', '0100', '502000', '41', '1.1', '', '', 500, 0)"));
    exec(rozp + other + u'.' + year()
         + QStringLiteral("', '632002', 'Iný mesiac', '01', '1', '1', '6', '0100', '502000', '41', '1.1', '', '', 70, 0)"));

    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    EXPECT_TRUE(G_PROVISIONAL_BUDGET);
    EXPECT_TRUE(app_->shell()->windowTitle().endsWith(QStringLiteral("  Mesiac: ") + mm));
    EXPECT_EQ(count(QStringLiteral("sysobjects"), QStringLiteral("name='##PomRozpocet_SPRAVCA'")), 0);

    const QString text = VRATSTMTROZP2004();
    EXPECT_EQ(text, QStringLiteral(" from ") + accountingDatabase() + QStringLiteral(".dbo.rozp2004 where rok='") + year()
                  + QStringLiteral("' and UZIV=' ' and AKT='P' and substring(DAT_UCIN,4,2)='") + mm
                  + QStringLiteral("' and  convert(int,left(pol,1))>=6 and  rozbor='' and len(org)=0"));
    sql::Select q(*G_READ_CONNECTION, QStringLiteral("select popis") + text);
    ASSERT_TRUE(q.execute()) << q.errorInfo().text().toStdString();
    ASSERT_EQ(q.recCount(), 1);
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("Energie - provizórium"));

    // The description lookup reads the same rows; the non-budget item needs no query.
    EXPECT_EQ(NAPLNPOPIS("01", "1", "1", "6", "632001", "0100", "502000", "41", "1.1").toString().trimmed(),
              QStringLiteral("Energie - provizórium"));
    EXPECT_EQ(NAPLNPOPIS("", "", "", "", "999999", "9999", "", "", "").toString(), QString());
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
    EXPECT_EQ(NAPLNPOPIS("01", "1", "1", "6", "632002", "0100", "502000", "41", "1.1").toString(), QString());
    ASSERT_EQ(presenter.captionsAndTexts().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.captionsAndTexts()[0], QStringLiteral("01 1 1 6 632002 0100 502000 41 1.1: Neexistuje v rozpočte "));
}

// ---------------------------------------------------------------------------------------
// The fixed lines by restriction and the provisional month of the committed sums

struct RestrictionCase {
    const char *name;
    QStringList strediska;
    bool nerozpoctova;
    int riadky1105;
    QStringList pevne; // the fixed lines of 1102 to 1104 present
};

void PrintTo(const RestrictionCase &c, std::ostream *os) { *os << c.name; }

class RestrictionTest : public BudgetFixture, public ::testing::WithParamInterface<RestrictionCase> {};

TEST_P(RestrictionTest, RefillWritesTheLinesTheRestrictionAllows)
{
    const RestrictionCase c = GetParam();
    // A line of 1102 in the accounting budget: it is not added a second time.
    exec(QStringLiteral("insert into ") + accountingDatabase()
         + QStringLiteral(".dbo.rozp2004 (rok, UZIV, AKT, DAT_UCIN, pol, popis, od, sk, tr, pt, hs, ucet, zdroj, kodeu, rozbor, org, ru, cerp_rs) values ('")
         + year() + QStringLiteral("', ' ', 'A', '01.01.") + year()
         + QStringLiteral("', '637014', 'Stravovanie dôchodcov', '10', '7', '0', '', '1102', '357600', '111', '', '', '', 444, 0)"));
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);

    QStringList quoted;
    for (const QString &hs : c.strediska)
        quoted << u'\'' + hs + u'\'';
    G_RESTRICTION_LIST = quoted.join(u',');
    G_RESTRICTION_KIND = QStringLiteral("HS");
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    G_RESTRICTION_WHERE = podmienkaObmedzenia(G_RESTRICTION_KIND, G_RESTRICTION_LIST);
    // Twice: the table is emptied first, so nothing is doubled.
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(ROZPOCETCERPANIE());
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);

    const QString t = G_BUDGET_HELPER_TABLE;
    Model m;
    m.strediska = c.strediska;
    porovnaj(pracovna(t), model(m));
    EXPECT_EQ(count(t, QStringLiteral("hs='9999'")), c.nerozpoctova ? 1 : 0);
    EXPECT_EQ(count(t, QStringLiteral("hs='1105'")), c.riadky1105);
    QStringList pevne;
    for (const char *hs : {"1102", "1103", "1104"})
        if (count(t, QStringLiteral("hs='") + QLatin1String(hs) + u'\'') > 0)
            pevne << QLatin1String(hs);
    EXPECT_EQ(pevne, c.pevne);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestrictionTest,
    ::testing::Values(
        // Everything; the budgets of 1102 to 1104 from the documents of their accounts.
        RestrictionCase{"Unrestricted", {}, true, 99, {"1102", "1103", "1104"}},
        // 1103 with the budget from the documents of 357 410; no 1102, 1104, 1105, 9999.
        RestrictionCase{"Centres1101And1103", {"1101", "1103"}, false, 0, {"1103"}},
        // 1102 from the accounting budget, its budget replaced from 357 600; 1104 from 357 420.
        RestrictionCase{"Centres1102And1104", {"1102", "1104"}, false, 0, {"1102", "1104"}},
        // The 99 lines of 1105 with budgets from 357 501 to 357 599, 1 where there are none.
        RestrictionCase{"Centre1105", {"1105"}, false, 99, {}},
        RestrictionCase{"NonBudgetOnly", {"9999"}, true, 0, {}},
        RestrictionCase{"DemoCentres", {"0300", "0400"}, false, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BudgetWorkTableTest, CentreAndPeriodChoicesRefillTheTable)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("REFERENT"))) << boxes(presenter);
    const QString t = G_BUDGET_HELPER_TABLE;

    // The centre choice narrows the restricted user's view to 0400; the refill follows,
    // without the drawing (the accounting budget's drawing stands), and still covers every
    // line of the user's restriction: a choice never shrinks the work table the document
    // forms and the budget check read.
    VYBERHS choice(app_->shell());
    gui::Control &list = *gui::testing::find(choice, QStringLiteral("ZOZNAMHS"));
    ASSERT_EQ(list.rowCount(), 2);
    ASSERT_EQ(list.cellText(1, QStringLiteral("HS")), QStringLiteral("0400"));
    presenter.onDialog([&](gui::DialogWindow &d) {
        list.selectRow(1);
        gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNOK")));
    });
    choice.showModal();
    EXPECT_EQ(G_ACTIVE_RESTRICTION, QStringLiteral("'0400'"));
    Model m;
    m.strediska = {"0300", "0400"};
    m.cerpanie = false;
    porovnaj(pracovna(t), model(m));

    // Cancelling the choice brings both centres back.
    VYBERHS again(app_->shell());
    presenter.onDialog([](gui::DialogWindow &d) { gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNZRUSVYBER"))); });
    again.showModal();
    m.strediska = {"0300", "0400"};
    porovnaj(pracovna(t), model(m));

    // The working period of a year without a budget: no lines.
    VYBEROBDOBIA period(app_->shell());
    presenter.onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(*gui::testing::find(d, QStringLiteral("ROK")), QString::number(year().toInt() - 1));
        gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNOK")));
    });
    period.showModal();
    EXPECT_EQ(G_YEAR, QString::number(year().toInt() - 1));
    EXPECT_EQ(count(t), 0);
}

TEST_F(BudgetWorkTableTest, SedlavaWithCostCentre6KeepsOnlyTheNonBudgetLine)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    G_APP_TITLE = QStringLiteral("Sedlava Objednávky");
    G_OFFICE_NAME = QStringLiteral("Sedlava");
    G_COST_CENTRE = QStringLiteral("6");
    G_RESTRICTION_LIST = QStringLiteral("'0300'");
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    EXPECT_EQ(count(G_BUDGET_HELPER_TABLE), 1);
    EXPECT_EQ(count(G_BUDGET_HELPER_TABLE, QStringLiteral("hs='9999' and pol='999999'")), 1);
}

struct MonthCase {
    const char *name;
    bool provisional;
};

void PrintTo(const MonthCase &c, std::ostream *os) { *os << c.name; }

class ProvisionalTest : public BudgetFixture, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(ProvisionalTest, CommittedSumsCountTheMonthOnlyInAProvisionalBudget)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    // The flag is on only when no refill has run since start-up, as with accounting
    // control off at start-up; here it is set as that start-up would leave it.
    G_PROVISIONAL_BUDGET = GetParam().provisional;
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
    Model m;
    m.zavazky = true;
    m.mesiac = GetParam().provisional ? mesiac() : 0;
    porovnaj(pracovna(G_BUDGET_HELPER_TABLE), model(m));
    // The contract of another month on 637004/0300 counts only in the annual budget.
    const double zmluvy = value(QStringLiteral("select zmluvy from ") + G_BUDGET_HELPER_TABLE
                                + QStringLiteral(" where hs='0300' and pol='637004' and od='05'"))
                              .toDouble();
    EXPECT_DOUBLE_EQ(zmluvy, GetParam().provisional ? 800.0 : 950.0);
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

INSTANTIATE_TEST_SUITE_P(Budget, ProvisionalTest,
                         ::testing::Values(MonthCase{"Annual", false}, MonthCase{"Provisional", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Drawing and committed sums

TEST_F(BudgetWorkTableTest, DrawingCountsTheStatesNVUAndStartsFromZero)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    const QString t = G_BUDGET_HELPER_TABLE;
    auto cerpanie = [&](const QString &where) { return value(QStringLiteral("select cerpanie from ") + t + QStringLiteral(" where ") + where); };
    // 632001/0100: the demo's postings, 100 in 'N' and 100 in 'V'; the 50 in 'X' does not count.
    const double demo = value(QStringLiteral("select sum(sumaro) from trans_ro") + year()
                              + QStringLiteral(" where EKro='632001' and HSro='0100' and STAVro='U'"))
                            .toDouble();
    EXPECT_NEAR(cerpanie(QStringLiteral("pol='632001' and hs='0100'")).toDouble(), demo + 200.0, 0.001);
    // 637004/0100 has a drawing in the accounting budget but no posting: 0.
    EXPECT_NE(value(QStringLiteral("select cerp_rs from ") + accountingDatabase()
                    + QStringLiteral(".dbo.rozp2004 where pol='637005' and hs='0100'"))
                  .toDouble(),
              0.0);
    exec(QStringLiteral("delete from trans_ro") + year() + QStringLiteral(" where EKro='637005' and HSro='0100'"));
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    EXPECT_NE(cerpanie(QStringLiteral("pol='637005' and hs='0100'")).toDouble(), 0.0); // cerp_rs after the refill
    ASSERT_TRUE(ROZPOCETCERPANIE());
    EXPECT_EQ(cerpanie(QStringLiteral("pol='637005' and hs='0100'")).toDouble(), 0.0);
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

TEST_F(BudgetWorkTableTest, VislankaLeavesOutPostingsWithFKUroWithoutLosingTheLine)
{
    // Every posting of 633009/0100 carries FKUro; one of 632001/0100 does.
    exec(QStringLiteral("update trans_ro") + year() + QStringLiteral(" set FKUro='K1' where EKro='633009' and HSro='0100'"));
    exec(QStringLiteral("update trans_ro") + year() + QStringLiteral(" set FKUro='K2' where IDPOLro='T1'"));
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    G_APP_TITLE = QStringLiteral("Vislanka ") + G_APP_TITLE;
    G_OFFICE_NAME = QStringLiteral("Vislanka");
    ASSERT_TRUE(ROZPOCETCERPANIE());
    const QString t = G_BUDGET_HELPER_TABLE;
    const QVariant v = value(QStringLiteral("select cerpanie from ") + t + QStringLiteral(" where pol='633009' and hs='0100'"));
    ASSERT_TRUE(v.isValid()) << "the line's drawing became NULL";
    EXPECT_EQ(v.toDouble(), 0.0);
    const double demo = value(QStringLiteral("select sum(sumaro) from trans_ro") + year()
                              + QStringLiteral(" where EKro='632001' and HSro='0100' and STAVro='U'"))
                            .toDouble();
    EXPECT_NEAR(value(QStringLiteral("select cerpanie from ") + t + QStringLiteral(" where pol='632001' and hs='0100'")).toDouble(),
                demo + 100.0, 0.001);
}

TEST_F(BudgetWorkTableTest, CentreDrawing1105AddsThePaidSumsAndKeepsThePostedDrawing)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    const QString t = G_BUDGET_HELPER_TABLE;
    ASSERT_TRUE(ROZPOCETCERPANIE1105());
    auto cerpanie = [&](const char *ucet) {
        return value(QStringLiteral("select cerpanie from ") + t + QStringLiteral(" where hs='1105' and ucet='")
                     + QLatin1String(ucet) + u'\'');
    };
    // 05: 25.00 posted, 40.00 and 60.00 paid by vouchers of 1105.
    EXPECT_DOUBLE_EQ(cerpanie("05").toDouble(), 125.0);
    // 07: 30.00 posted; only a voucher of another centre uses 07, so nothing is added and
    // the posted drawing stays.
    ASSERT_TRUE(cerpanie("07").isValid());
    EXPECT_DOUBLE_EQ(cerpanie("07").toDouble(), 30.0);
    EXPECT_EQ(count(t, QStringLiteral("cerpanie is null")), 0);

    // A restriction without 1105 leaves the drawing alone.
    G_RESTRICTION_LIST = QStringLiteral("'0300'");
    ASSERT_TRUE(ROZPOCETCERPANIE1105());
    EXPECT_DOUBLE_EQ(cerpanie("05").toDouble(), 125.0);
}

TEST_F(BudgetWorkTableTest, CommittedSumsFollowTheDocumentsAndALineWithoutDocumentsGetsZero)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    const QString t = G_BUDGET_HELPER_TABLE;
    auto stlpec = [&](const char *column, const QString &where) {
        return value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from ") + t + QStringLiteral(" where ") + where);
    };
    const QString riadok0100 = QStringLiteral("pol='632001' and hs='0100' and od='01'");
    const double demoObj = value(QStringLiteral("select sum(zvysp_dan) from objednavky") + suffix()
                                 + QStringLiteral(" where pol='632001' and hs='0100'"))
                               .toDouble();

    // "objednavky" changes only the orders' column.
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
    EXPECT_NEAR(stlpec("objednavky", riadok0100).toDouble(), demoObj, 0.001);
    EXPECT_EQ(stlpec("platobne", riadok0100).toDouble(), 0.0);
    // An order on the non-budget key leaves the non-budget line alone; vouchers count there.
    EXPECT_EQ(stlpec("objednavky", QStringLiteral("hs='9999'")).toDouble(), 0.0);
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("platobne")));
    EXPECT_DOUBLE_EQ(stlpec("platobne", QStringLiteral("hs='9999'")).toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(stlpec("platobne", riadok0100).toDouble(), 45.5);

    // The voucher goes away: its line gets 0, not the sum it had.
    exec(QStringLiteral("delete from platobne") + year() + QStringLiteral(" where tmst='P1'"));
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set zvysp_dan=null where pol='632001' and hs='0100'"));
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
    const QVariant platobne = stlpec("platobne", riadok0100);
    ASSERT_TRUE(platobne.isValid());
    EXPECT_EQ(platobne.toDouble(), 0.0);
    const QVariant objednavky = stlpec("objednavky", riadok0100);
    ASSERT_TRUE(objednavky.isValid());
    EXPECT_EQ(objednavky.toDouble(), 0.0);
    EXPECT_EQ(count(t, QStringLiteral("objednavky is null or zmluvy is null or platobne is null or rozne is null")), 0);
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

// A year at an office's scale beside the demo's rows: the drawing and the committed sums of
// the four kinds, each worked out by budget key in one pass, are line by line those of the
// raw postings and documents.
TEST_F(BudgetWorkTableTest, AGeneratedYearGivesEveryLineTheDrawingAndCommittedSumsOfItsRawRows)
{
    yeargen::Options options;
    options.orders = 400;
    options.year = year().toInt();
    yeargen::Summary summary;
    QString error;
    ASSERT_TRUE(yeargen::generate(folder(), options, &summary, &error)) << error.toStdString();
    ASSERT_GT(summary.postings, 100);
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    const QString t = G_BUDGET_HELPER_TABLE;
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
    Model m;
    m.zavazky = true;
    const QList<Riadok> lines = pracovna(t);
    porovnaj(lines, model(m));
    // The generated lines carry drawings and committed orders, not just zeros.
    EXPECT_GT(count(t, QStringLiteral("cerpanie<>0")), 40);
    EXPECT_GT(count(t, QStringLiteral("objednavky<>0")), 40);
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

// Statements of a program that writes the office's database with SQLite itself (the office's
// collation and functions known to it), not through this system's engine; false when one failed.
bool inyProgram(const QString &databaseFile, const QString &statements)
{
    sqlite3 *h = nullptr;
    if (sqlite3_open(databaseFile.toUtf8().constData(), &h) != SQLITE_OK) {
        sqlite3_close(h);
        return false;
    }
    sql::sqlite::registerFunctions(h, QStringLiteral("server"));
    sqlite3_busy_timeout(h, 10000);
    char *err = nullptr;
    const int rc = sqlite3_exec(h, statements.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\nin: " << statements.toStdString();
    sqlite3_free(err);
    sqlite3_close(h);
    return rc == SQLITE_OK;
}

// What another process writes with plain statements (the accounting system's postings,
// another workstation's orders) is counted by the next drawing and committed sums: every
// line then holds the sums of the raw rows. So is a write the row log cannot see: another
// program re-saves an order with SQLite's INSERT OR REPLACE, which deletes the order's row
// as it stood without its delete triggers; the committed sums after it are made over every
// line (and say so), the line the order left included.
TEST_F(BudgetWorkTableTest, TheDrawingAndCommittedSumsCountWhatAnotherProcessChanged)
{
    gui::testing::TestPresenter presenter;
    ASSERT_NO_FATAL_FAILURE(startOnAGeneratedYear(presenter));
    const QString t = G_BUDGET_HELPER_TABLE;
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
    ASSERT_TRUE(ROZPOCETCERPANIE());

    Model m;
    m.zavazky = true;
    ASSERT_TRUE(ROZPOCETCERPANIE());
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
    porovnaj(pracovna(t), model(m));

    const QString ro = QStringLiteral("trans_ro") + year(), o = QStringLiteral("objednavky") + suffix();
    // The order re-saved by the other program as it stands but for what the case changes: its
    // row copied aside, changed there, and put back in its own place.
    const auto znovaUlozena = [&o](int cislo, const QString &zmena) -> QString {
        return QStringLiteral("create temp table ulozena as select * from ") + o + QStringLiteral(" where cislo=") + QString::number(cislo)
               + QStringLiteral("; update ulozena set ") + zmena + QStringLiteral("; insert or replace into ") + o
               + QStringLiteral(" select * from ulozena; drop table ulozena;");
    };
    struct Zmena {
        const char *co;
        QString prikazy;
        // The other program's statements, else the tsql tool's; the run of the orders'
        // committed sums after them, where the case says.
        bool inyProgram = false;
        std::optional<PoslednyBeh> beh = std::nullopt;
    };
    const Zmena zmeny[] = {
        {"a posting booked on 632001/0100",
         QStringLiteral("insert into ") + ro
             + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro)")
             + QStringLiteral(" select 'NEW1', 'NEW1', 1, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, 77.7, 'U' from ") + ro
             + QStringLiteral(" where IDPOLro='T1';\n")},
        {"a posting no longer counted", QStringLiteral("update ") + ro + QStringLiteral(" set STAVro='X' where IDPOLro='NEW1';\n")},
        // Two postings alike in every column (an import booked twice), then both corrected alike.
        {"a posting booked twice",
         QStringLiteral("insert into ") + ro
             + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, sumaro, STAVro)")
             + QStringLiteral(" select 'NEW2', 'NEW2', 1, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, 10, 'U' from ") + ro
             + QStringLiteral(" where IDPOLro='T1' union all select 'NEW2', 'NEW2', 1, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, ODro, 10, 'U' from ")
             + ro + QStringLiteral(" where IDPOLro='T1';\n")},
        {"both postings booked twice corrected alike", QStringLiteral("update ") + ro + QStringLiteral(" set sumaro=25 where IDPOLro='NEW2';\n")},
        {"an order's remaining sum changed", QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=zvysp_dan+12.34 where cislo=1;\n")},
        {"an order moved to another line",
         QStringLiteral("update ") + o + QStringLiteral(" set pol='632001', hs='0100', od='01', sk='1', tr='1', pt=' ' where cislo=2;\n")},
        {"an order deleted", QStringLiteral("delete from ") + o + QStringLiteral(" where cislo=3;\n")},
        {"an order's remaining sum changed again", QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=zvysp_dan+1 where cislo=1;\n"),
         false, PoslednyBeh::Ciastocny},
        {"an order re-saved on another line with INSERT OR REPLACE",
         znovaUlozena(5, QStringLiteral("pol='632001', hs='0100', od='01', sk='1', tr='1', pt=' '")), true, PoslednyBeh::Cely},
        {"the same order's remaining sum re-saved with INSERT OR REPLACE", znovaUlozena(5, QStringLiteral("zvysp_dan=zvysp_dan+50")),
         true, PoslednyBeh::Cely},
        {"an order moved to another line after them",
         QStringLiteral("update ") + o + QStringLiteral(" set pol='632001', hs='0100', od='01', sk='1', tr='1', pt=' ' where cislo=4;\n"),
         false, PoslednyBeh::Ciastocny},
        {"an order re-saved in place of another one with INSERT OR REPLACE",
         znovaUlozena(6, QStringLiteral("tmst=(select tmst from ") + o + QStringLiteral(" where cislo=7), cislo=7")), true, PoslednyBeh::Cely},
    };
    for (const Zmena &z : zmeny) {
        SCOPED_TRACE(z.co);
        if (z.inyProgram) {
            const int riadkov = count(o);
            ASSERT_TRUE(inyProgram(filePath(QStringLiteral("objednavky.db")), z.prikazy));
            // A row replaced, none added.
            ASSERT_EQ(count(o), riadkov);
        } else {
            const QString vystup = inyProces(z.prikazy);
            ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        }
        ASSERT_TRUE(ROZPOCETCERPANIE());
        ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
        if (z.beh) {
            EXPECT_EQ(int(poslednyBeh()), int(*z.beh));
        }
        porovnaj(pracovna(t), model(m));
    }
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

// A whole run of the orders' committed sums reads the orders into its work table before it
// takes the office's lock of money. Another workstation's save committed between that read and
// the lock is seen: the lines hold the sums of the orders as they are after it, whether the save
// took the lock of money (as every write of money does) or wrote the orders alone.
TEST_F(BudgetWorkTableTest, ASaveBetweenTheCommittedSumsReadAndTheirLockIsSeen)
{
    gui::testing::TestPresenter presenter;
    ASSERT_NO_FATAL_FAILURE(startOnAGeneratedYear(presenter));
    const QString t = G_BUDGET_HELPER_TABLE, o = QStringLiteral("objednavky") + suffix();
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola"))) << boxes(presenter);
    Model m;
    m.zavazky = true;
    struct Ulozenie {
        const char *co;
        QString prikazy;
    };
    const QString zamok = QStringLiteral("update ZamokPenazi set stav=stav+1;\n");
    const Ulozenie ulozenia[] = {
        {"a save under the lock of money raising an order",
         zamok + QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=zvysp_dan+12.34 where cislo=1;\n")},
        {"a save under the lock of money moving an order to another line",
         zamok + QStringLiteral("update ") + o + QStringLiteral(" set pol='632001', hs='0100', od='01', sk='1', tr='1', pt=' ' where cislo=2;\n")},
        {"an order written without the lock of money",
         QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=zvysp_dan+7 where cislo=3;\n")},
    };
    for (const Ulozenie &u : ulozenia) {
        SCOPED_TRACE(u.co);
        // The save, at the run's taking of the lock once its work table is filled.
        {
            ZapisPriZamku zapis(QStringLiteral("#zavazky"), [&] { return inyProces(u.prikazy); });
            const bool ok = [] {
                CelyPrepocet cely;
                return AKTUALIZUJOZPR(QStringLiteral("objednavky"));
            }();
            ASSERT_TRUE(ok) << boxes(presenter);
            ASSERT_TRUE(zapis.ulozene);
            ASSERT_FALSE(zapis.vystup.contains(QLatin1String("ERROR"))) << zapis.vystup.toStdString();
        }
        porovnaj(pracovna(t), model(m));
    }
    // The state the run kept holds the orders as they are after the saves: the next run, after
    // another order's change, is made for the lines that change reaches.
    ASSERT_FALSE(inyProces(QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=zvysp_dan+1 where cislo=4;\n")).contains(QLatin1String("ERROR")));
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky"))) << boxes(presenter);
    EXPECT_EQ(int(poslednyBeh()), int(PoslednyBeh::Ciastocny));
    porovnaj(pracovna(t), model(m));
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

// The budget page's update works out the committed sums of the four kinds from one state of the
// documents: another workstation's save committed at any of the update's takings of the lock of
// money, raising what an order and a miscellaneous document commit by 100 each, shows in both
// of the page's figures it reaches (the order's line's orders, the document's line's
// miscellaneous documents) or in neither.
TEST_F(BudgetWorkTableTest, ABudgetUpdateShowsOneStateOfTheRows)
{
    gui::testing::TestPresenter presenter;
    yeargen::Options options;
    options.orders = 60;
    options.sharedPayments = 3;
    options.year = year().toInt();
    QString error;
    ASSERT_TRUE(yeargen::generate(folder(), options, nullptr, &error)) << error.toStdString();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    const QString t = G_BUDGET_HELPER_TABLE, o = QStringLiteral("objednavky") + suffix(), r = QStringLiteral("rozne") + year();
    const QString objednavka = value(QStringLiteral("select top 1 tmst from ") + o + QStringLiteral(" where zvysp_dan>0 and hs<>'9999' order by tmst")).toString();
    const QString doklad = value(QStringLiteral("select top 1 tmst from ") + r + QStringLiteral(" where zvysp_dan>0 order by tmst")).toString();
    ASSERT_FALSE(objednavka.isEmpty());
    ASSERT_FALSE(doklad.isEmpty()) << "the generated year has no miscellaneous document";
    // The line's figure of the column, on the line of the document of the table.
    const auto udaj = [&](const char *stlpec, const QString &tabulka, const QString &tmst) {
        QStringList zhoda;
        for (const char *c : {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"})
            zhoda << QStringLiteral("b.") + QLatin1String(c) + QStringLiteral("=d.") + QLatin1String(c);
        return value(QStringLiteral("select sum(b.") + QLatin1String(stlpec) + QStringLiteral(") from ") + t + QStringLiteral(" b, ") + tabulka
                     + QStringLiteral(" d where d.tmst=") + sql::quote(tmst) + QStringLiteral(" and ") + zhoda.join(QStringLiteral(" and ")))
            .toDouble();
    };
    const auto udaje = [&] { return std::pair<double, double>(udaj("objednavky", o, objednavka), udaj("rozne", r, doklad)); };
    const QString zvys = QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=zvysp_dan+100 where tmst=") + sql::quote(objednavka)
                         + QStringLiteral(";\nupdate ") + r + QStringLiteral(" set zvysp_dan=zvysp_dan+100 where tmst=") + sql::quote(doklad)
                         + QStringLiteral(";\n");
    // The save: the lock of money and the two documents in one transaction.
    const QString ulozenie = QStringLiteral("update ZamokPenazi set stav=stav+1;\n") + zvys;
    // The update's runs as the page's button makes them (each whole), the other workstation's
    // save made at its `pri`-th taking of the lock (none: 0) where the update's transaction holds
    // no write lock then; how many takings there were.
    const auto aktualizacia = [&](int pri, bool *ulozene) {
        int takings = 0;
        sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
            if (&c != G_WRITE_CONNECTION || kind != sql::TraceKind::Statement
                || !text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive))
                return;
            if (++takings == pri && !G_WRITE_CONNECTION->holdsWriteLock()) {
                const QString vystup = inyProces(ulozenie);
                EXPECT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
                *ulozene = true;
            }
        });
        const int zlyhane = zlyhaneBehy();
        {
            const CelyPrepocet cely;
            EXPECT_TRUE(AKTUALIZUJPOMROZPOCET());
            EXPECT_TRUE(ROZPOCETCERPANIE());
            // The remaining-sum commands are the recomputation's, not registered here.
            AKTUALIZUJOZPR(QStringLiteral("finkontrola"));
            EXPECT_TRUE(ROZPOCETCERPANIE1105());
        }
        sql::setStatementTrace({});
        EXPECT_EQ(zlyhaneBehy(), zlyhane);
        return takings;
    };
    bool nic = false;
    const int takings = aktualizacia(0, &nic);
    ASSERT_GT(takings, 1);
    for (int pri = 1; pri <= takings; ++pri) {
        SCOPED_TRACE(pri);
        const auto pred = udaje();
        bool ulozene = false;
        aktualizacia(pri, &ulozene);
        const auto po = udaje();
        const double objednavky = po.first - pred.first, rozne = po.second - pred.second;
        EXPECT_TRUE((std::abs(objednavky) < 0.001 && std::abs(rozne) < 0.001) || (std::abs(objednavky - 100) < 0.001 && std::abs(rozne - 100) < 0.001))
            << "orders " << objednavky << ", miscellaneous " << rozne;
        if (ulozene) {
            // Back as it was, and the page with it.
            for (const QString &z : QString(zvys).replace(QStringLiteral("+100"), QStringLiteral("-100")).split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
                exec(z);
            aktualizacia(0, &nic);
        }
    }
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

// A whole run of the committed sums that fails under the lock, after its work table was
// filled and committed, reports it and leaves no work table behind: the next run is made.
TEST_F(BudgetWorkTableTest, ACommittedSumsRunThatFailsUnderTheLockLeavesNoWorkTableBehind)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola"))) << boxes(presenter);
    // Under the lock, the work table's sums taken away before the lines are written from them.
    bool pokazene = false;
    sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        if (&c != G_WRITE_CONNECTION || kind != sql::TraceKind::Statement || pokazene)
            return;
        if (text.startsWith(QStringLiteral("update ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" set objednavky=0"), Qt::CaseInsensitive)) {
            pokazene = true;
            sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("alter table #zavazky drop column suma_zv")).execute();
        }
    });
    const bool ok = [] {
        CelyPrepocet cely;
        return AKTUALIZUJOZPR(QStringLiteral("objednavky"));
    }();
    sql::setStatementTrace({});
    ASSERT_TRUE(pokazene);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(presenter.captionsAndTexts().empty());
    presenter.clear();
    const bool znova = [] {
        CelyPrepocet cely;
        return AKTUALIZUJOZPR(QStringLiteral("objednavky"));
    }();
    EXPECT_TRUE(znova) << boxes(presenter);
    Model m;
    m.zavazky = true;
    porovnaj(pracovna(G_BUDGET_HELPER_TABLE), model(m));
}

TEST_F(BudgetWorkTableTest, CommittedSumsRunTheRemainingSumCommandsOfTheOtherKinds)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    QStringList called;
    for (const char *name : {"NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"}) {
        const QString n = QLatin1String(name);
        rozsirenia().prikazyTlacidiel.insert(n, [n, &called] { called << n; });
    }
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
    for (const char *name : {"NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"})
        rozsirenia().prikazyTlacidiel.remove(QLatin1String(name));
    EXPECT_EQ(called, QStringList({"NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"}));
    called.clear();
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
    EXPECT_TRUE(called.isEmpty());
}

TEST_F(BudgetWorkTableTest, FailedDrawingIsRolledBackAndReported)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    presenter.clear();
    // The year's postings are missing: the sum statement fails after the reset.
    exec(QStringLiteral("drop table ") + accountingDatabase() + QStringLiteral(".dbo.trans_ro") + year());
    EXPECT_FALSE(ROZPOCETCERPANIE());
    ASSERT_GE(presenter.boxes().size(), 2u);
    EXPECT_EQ(presenter.boxes().back().caption, QStringLiteral("Chyba pri zápise"));
    EXPECT_EQ(count(G_BUDGET_HELPER_TABLE, QStringLiteral("cerpanie<>0")), 0);
    // The write connection is usable afterwards.
    EXPECT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
}

// ---------------------------------------------------------------------------------------
// The service commands

TEST_F(BudgetWorkTableTest, ServiceCommandCreatesTheWorkTableOnlyWhenItIsMissing)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    const QString t = G_BUDGET_HELPER_TABLE;
    const int rows = count(t);
    ASSERT_GT(rows, 0);

    // The program's table exists: the server's error, what was not done, a rollback, no
    // notice, rows kept.
    presenter.clear();
    app_->shell()->spustPrikaz(QStringLiteral("SERVIS_VYTVOR_POMROZPOCET"));
    ASSERT_GE(presenter.boxes().size(), 2u);
    EXPECT_EQ(presenter.captionsAndTexts().back(), QStringLiteral("Chyba pri zápise: Zmena sa do databázy nezapísala."));
    for (const auto &b : presenter.boxes())
        EXPECT_NE(b.caption, QStringLiteral("Oznam"));
    EXPECT_EQ(count(t), rows);

    // Another user's table beside it, with its own ten indexes.
    G_BUDGET_HELPER_TABLE = QStringLiteral("##PomRozpocet_REFERENT");
    presenter.clear();
    app_->shell()->spustPrikaz(QStringLiteral("SERVIS_VYTVOR_POMROZPOCET"));
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Oznam"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Tabuľka ##PomRozpocet_REFERENT vytvorená"));
    EXPECT_EQ(columns(G_BUDGET_HELPER_TABLE), columns(t));
    EXPECT_EQ(count(t), rows);
}

TEST_F(BudgetWorkTableTest, WorkTableIndexNamesCarryTheTableName)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    // The statements as the SQL trace shows them before they run.
    G_BUDGET_HELPER_TABLE = QStringLiteral("##PomRozpocet_REFERENT");
    G_SQL_MONITOR = true;
    presenter.clear();
    ASSERT_TRUE(SERVIS_VYTVOR_POMROZPOCET(false));
    G_SQL_MONITOR = false;
    QStringList indexes;
    for (const auto &b : presenter.boxes())
        if (b.text.startsWith(QStringLiteral("create index ")))
            indexes << b.text;
    const QStringList expected = {
        "create index [PomRozpocet_REFERENT_spol] on ##PomRozpocet_REFERENT([pol],[od],[sk],[tr],[pt],[hs],[ucet],[zdroj],[kodeu])",
        "create index [PomRozpocet_REFERENT_ucet] on ##PomRozpocet_REFERENT([ucet])",
        "create index [PomRozpocet_REFERENT_zdroj] on ##PomRozpocet_REFERENT([zdroj])",
        "create index [PomRozpocet_REFERENT_kodeu] on ##PomRozpocet_REFERENT([kodeu])",
        "create index [PomRozpocet_REFERENT_od] on ##PomRozpocet_REFERENT([od])",
        "create index [PomRozpocet_REFERENT_sk] on ##PomRozpocet_REFERENT([sk])",
        "create index [PomRozpocet_REFERENT_tr] on ##PomRozpocet_REFERENT([tr])",
        "create index [PomRozpocet_REFERENT_pt] on ##PomRozpocet_REFERENT([pt])",
        "create index [PomRozpocet_REFERENT_hs] on ##PomRozpocet_REFERENT([hs])",
        "create index [PomRozpocet_REFERENT_pol] on ##PomRozpocet_REFERENT([pol])",
    };
    EXPECT_EQ(indexes, expected);
    // Both users' tables stand side by side.
    EXPECT_EQ(count(QStringLiteral("##PomRozpocet_REFERENT")), 0);
    EXPECT_GT(count(QStringLiteral("##PomRozpocet_SPRAVCA")), 0);
}

TEST_F(BudgetWorkTableTest, ReportTableIsCreatedGrantedAndAskedAboutWhenItExists)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    // The schema upgrade created it at start-up, without a box for the clerk.
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    EXPECT_EQ(columns(QStringLiteral("PomTlacRozpocet")), columns(G_BUDGET_HELPER_TABLE));

    // A row copied with "select *" keeps every value in the column of its name.
    exec(QStringLiteral("insert into PomTlacRozpocet select * from ") + G_BUDGET_HELPER_TABLE
         + QStringLiteral(" where hs='0100' and pol='632001'"));
    const QStringList cols = columns(G_BUDGET_HELPER_TABLE);
    for (const QString &c : cols)
        EXPECT_EQ(value(QStringLiteral("select ") + c + QStringLiteral(" from PomTlacRozpocet")),
                  value(QStringLiteral("select ") + c + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE
                        + QStringLiteral(" where hs='0100' and pol='632001'")))
            << c.toStdString();

    // It exists: No keeps it and its row.
    presenter.clear();
    presenter.answer(gui::Answer::No);
    app_->shell()->spustPrikaz(QStringLiteral("SERVIS_VYTVOR_POMTLACROZPOCET"));
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Pomocná tabuľka pre tlač rozpočtu už existuje"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Chceš ju vytvoriť znova?"));
    EXPECT_EQ(count(QStringLiteral("PomTlacRozpocet")), 1);

    // Yes drops and creates it empty.
    presenter.clear();
    presenter.answer(gui::Answer::Yes);
    app_->shell()->spustPrikaz(QStringLiteral("SERVIS_VYTVOR_POMTLACROZPOCET"));
    ASSERT_EQ(presenter.boxes().size(), 2u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[1].text, QStringLiteral("Pomocná tabuľka pre tlač rozpočtu je vytvorená."));
    EXPECT_EQ(count(QStringLiteral("PomTlacRozpocet")), 0);
}

// ---------------------------------------------------------------------------------------
// The description lookup

TEST_F(BudgetWorkTableTest, DescriptionComesFromTheWorkTableOfTheUser)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("REFERENT"))) << boxes(presenter);
    presenter.clear();

    // A line of the user's centres, its codes given shorter than the columns.
    const QVariant popis = NAPLNPOPIS("05", "1", "0", "", "637004", "0300", "518000", "41", "3.1");
    EXPECT_EQ(popis.toString(), pad(QStringLiteral("Odvoz a likvidácia odpadu"), 40));
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);

    // A line of a centre outside the restriction.
    EXPECT_EQ(NAPLNPOPIS("01", "1", "1", "6", "632001", "0100", "502000", "41", "1.1").toString(), QString());
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("01 1 1 6 632001 0100 502000 41 1.1"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Neexistuje v rozpočte, ktorý máte k dispozícii"));

    // A code with an apostrophe is a value, not SQL.
    presenter.clear();
    EXPECT_EQ(NAPLNPOPIS("05", "1", "0", "", "637004", "0300' or '1'='1", "518000", "41", "3.1").toString(), QString());
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_TRUE(presenter.boxes()[0].text.startsWith(QStringLiteral("Neexistuje v ")));
}

TEST_F(BudgetWorkTableTest, NonBudgetLineDescriptionForThePrivilegedUser)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(presenter);
    presenter.clear();
    EXPECT_EQ(NAPLNPOPIS("", "", "", "", "999999", "9999", "", "", "").toString(),
              pad(QStringLiteral("Nerozpočtová položka"), 40));
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);

    // A failed query answers false, after the select's error box.
    G_BUDGET_HELPER_TABLE = QStringLiteral("##PomRozpocet_nikto");
    const QVariant v = NAPLNPOPIS("", "", "", "", "999999", "9999", "", "", "");
    EXPECT_EQ(v.typeId(), QMetaType::Bool);
    EXPECT_FALSE(v.toBool());
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
}

// ---------------------------------------------------------------------------------------
// The line's budget: the check and the work table

struct LineBudgetCase {
    const char *name;
    const char *user;
    int generatedOrders;   // 0: the demo office as the fixture makes it
    bool unusualLines;     // lines of the accounting budget at the rules' edges
};

void PrintTo(const LineBudgetCase &c, std::ostream *os) { *os << c.name; }

class LineBudgetTest : public BudgetFixture, public ::testing::WithParamInterface<LineBudgetCase> {};

// The budget check reads a line's budget by the rules the refill writes every line by: after
// the refill, every line of the work table is held by the check with the budget the work table
// gives it (the lower one for a line held twice), and every line of the accounting budget the
// work table leaves out (another year's, another user's, a provisional row, a centre outside the
// restriction) is not held. The check reads on the write connection as a save does.
TEST_P(LineBudgetTest, TheCheckAndTheWorkTableAgreeOnEveryLine)
{
    const LineBudgetCase c = GetParam();
    if (c.generatedOrders > 0) {
        yeargen::Options options;
        options.orders = c.generatedOrders;
        options.year = year().toInt();
        QString error;
        ASSERT_TRUE(yeargen::generate(folder(), options, nullptr, &error)) << error.toStdString();
    }
    if (c.unusualLines) {
        const QString rozp = QStringLiteral("insert into ") + accountingDatabase()
            + QStringLiteral(".dbo.rozp2004 (rok, UZIV, AKT, DAT_UCIN, pol, popis, od, sk, tr, pt, hs, ucet, zdroj, kodeu, rozbor, org, ru, cerp_rs) values ('")
            + year() + QStringLiteral("', ' ', ");
        for (const char *v : {
                 // A fixed line the accounting budget holds with a programme: its budget is the documents'.
                 "'A', '', '637014', 'Stravovanie', '10', '7', '0', '', '1102', '357600', '111', '2.1', '', '', 444, 0)",
                 // A line of centre 1105 the accounting budget holds on a sub-code, with a programme.
                 "'A', '', '642026', 'Dávky', '10', '7', '0', '', '1105', '42', '111', '3.3', '', '', 9, 0)",
                 // A line of centre 1105 of no budget, and one whose budget is not given.
                 "'A', '', '642001', 'Dávky', '10', '7', '0', '', '1105', '501000', '111', '', '', '', 0, 0)",
                 "'A', '', '642002', 'Dávky', '10', '7', '0', '', '1105', '501000', '111', '', '', '', NULL, 0)",
                 // A line held twice with two budgets.
                 "'A', '', '637027', 'Dvakrát', '01', '1', '1', '6', '0100', '502000', '41', '1.1', '', '', 300, 0)",
                 "'A', '', '637027', 'Dvakrát', '01', '1', '1', '6', '0100', '502000', '41', '1.1', '', '', 200, 0)",
                 // Rows the year's selection leaves out.
                 "'P', '', '637028', 'Provizórium', '01', '1', '1', '6', '0100', '502000', '41', '1.1', '', '', 50, 0)",
                 "'A', '', '637029', 'Rozbor', '01', '1', '1', '6', '0100', '502000', '41', '1.1', 'R', '', 50, 0)",
                 "'A', '', '537029', 'Kapitola 5', '01', '1', '1', '6', '0100', '502000', '41', '1.1', '', '', 50, 0)",
             })
            ASSERT_TRUE(exec(rozp + QString::fromUtf8(v)));
    }
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start(QString::fromLatin1(c.user))) << boxes(presenter);
    ASSERT_TRUE(G_ACCOUNTING_CONTROL);

    const auto riadok = [](const Riadok &r) {
        return RiadokRozpoctu{r.pol, r.od, r.sk, r.tr, r.pt, r.hs, r.ucet, r.zdroj, r.kodeu};
    };
    const QList<Riadok> lines = pracovna(G_BUDGET_HELPER_TABLE);
    ASSERT_GT(lines.size(), 10);
    // The work table's budget of each line by its key: the lower of a line held twice.
    QHash<QString, double> budgets;
    for (const Riadok &r : lines) {
        const QString k = r.kluc();
        budgets[k] = budgets.contains(k) ? std::min(budgets[k], r.rozpocet) : r.rozpocet;
    }
    int differ = 0;
    for (const Riadok &r : lines) {
        const RozpocetRiadku b = rozpocetRiadku(riadok(r), *G_WRITE_CONNECTION, kontextPenazi(QString()));
        EXPECT_EQ(b.stav, RozpocetRiadku::Drzany) << r.text().toStdString() << "\n" << b.statement.toStdString();
        if (b.rozpocet != Suma::zCisla(budgets.value(r.kluc()))) {
            ++differ;
            ADD_FAILURE() << r.text().toStdString() << ": the check reads " << b.rozpocet.text().toStdString() << ", the work table holds "
                          << budgets.value(r.kluc());
        }
    }
    EXPECT_EQ(differ, 0);

    // Every line of the accounting budget the work table does not hold is not held by the check.
    sql::Select all(db(), QStringLiteral("select pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu from ") + accountingDatabase()
                              + QStringLiteral(".dbo.rozp2004"));
    ASSERT_TRUE(all.execute());
    int outside = 0;
    for (int i = 1; i <= all.recCount(); ++i) {
        all.goTo(i);
        Riadok r;
        r.pol = all.value(1).toString();
        r.od = all.value(2).toString();
        r.sk = all.value(3).toString();
        r.tr = all.value(4).toString();
        r.pt = all.value(5).toString();
        r.hs = all.value(6).toString();
        r.ucet = all.value(7).toString();
        r.zdroj = all.value(8).toString();
        r.kodeu = all.value(9).toString();
        r.pol = pad(r.pol, 6);
        r.od = pad(r.od, 2);
        r.sk = pad(r.sk, 1);
        r.tr = pad(r.tr, 1);
        r.pt = pad(r.pt, 1);
        r.hs = pad(r.hs, 4);
        r.ucet = pad(r.ucet, 6);
        r.zdroj = pad(r.zdroj, 4);
        r.kodeu = pad(r.kodeu, 7);
        if (budgets.contains(r.kluc()))
            continue;
        ++outside;
        const RozpocetRiadku b = rozpocetRiadku(riadok(r), *G_WRITE_CONNECTION, kontextPenazi(QString()));
        EXPECT_EQ(b.stav, RozpocetRiadku::Nedrzany) << r.text().toStdString() << " " << b.rozpocet.text().toStdString();
    }
    all.close();
    if (c.unusualLines || QString::fromLatin1(c.user) != QLatin1String("SPRAVCA")) {
        EXPECT_GT(outside, 0);
    }
    EXPECT_TRUE(presenter.captionsAndTexts().empty()) << boxes(presenter);
}

INSTANTIATE_TEST_SUITE_P(Offices, LineBudgetTest,
                         ::testing::Values(LineBudgetCase{"Demo", "SPRAVCA", 0, false},
                                           LineBudgetCase{"DemoRestricted", "REFERENT", 0, false},
                                           LineBudgetCase{"DemoUnusualLines", "SPRAVCA", 0, true},
                                           LineBudgetCase{"DemoUnusualLinesRestricted", "REFERENT", 0, true},
                                           LineBudgetCase{"Generated", "SPRAVCA", 300, false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
