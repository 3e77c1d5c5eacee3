// The financial-control window on the demo office, opened from the shell's menu command as
// a user opens it: the recompute checked against the raw rows, the list query over its
// filters checked by the rows it lists, the restriction of a restricted user against
// whatever is typed into the lists, the navigation, the drill-down, the budget report's
// table and a picture of the window.

#include "budget_fixture.h"

#include "budget/FinKontrola.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "core/UTILITY.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>
#include "support/committed_sums.h"
#include "support/test_paths.h"

using namespace budgettest;
namespace gt = gui::testing;

namespace {

// Types into a list and confirms it, as a user who does not pick a line.
void napis(SUBROZPOCET &page, gui::Control &list, const QString &text)
{
    // Setting the text alone stands for typing; the selection handler is called by hand because no
    // line is picked. Events are processed last so that work queued by the handler has run before
    // the caller reads the page.
    gt::type(list, text);
    page.comboSelected(&list);
    QCoreApplication::processEvents();
}

// One line of the work table with its remainder figures.
struct Linka {
    // The key is the nine code columns joined with their padding and upper-cased, while hs and
    // kodeu are trimmed. Compare the latter two with plain codes such as 0300 and 3.1, and compare
    // keys only with other padded keys.
    QString kluc, hs, kodeu;
    double rozpocet = 0, cerpanie = 0, objednavky = 0, zmluvy = 0, rozne = 0, platobne = 0, zvysok = 0, perc = 0;
    // Worked out from the figures and deliberately not read from zvysok, so that it can check that
    // column. A budget of 100 with 30 drawn and 20 ordered gives 50.00; rounding to two places
    // removes the residue of floating-point subtraction.
    double remainder() const { return rt::round(rozpocet - cerpanie - objednavky - zmluvy - rozne - platobne, 2); }
};

// Offers two independent readings of the same lines: tabulka() goes to the work table, zoznam() to
// the rows behind the page's list. Both build the key from the same nine columns in the same
// order, so a filter is checked by comparing key lists. Change the key in one and the other must
// follow.
class FinKontrolaTest : public BudgetWindowFixture
{
protected:

    // Starts the program as the user and chooses "Finančná kontrola" in the main menu.
    FINKONTROLA *otvor(const QString &user)
    {
        // A failed start or a refused command gives a null pointer, so callers assert on the
        // result before touching the page.
        if (!start(user))
            return nullptr;
        // Messages shown during start-up are dropped here, so the box checks after otvor() concern
        // the opening of the window.
        presenter_->clear();
        if (!app_->shell()->runCommand(SHELLOKNO::idmFinKontrola))
            return nullptr;
        QCoreApplication::processEvents();
        // The cast gives null both when no window was registered and when the registered one is of
        // another class.
        return qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    }

    // Reads the whole work table with no condition, the non-budget centre 9999 included. The query
    // has no order, so treat the result as an unordered set.
    QList<Linka> tabulka()
    {
        QList<Linka> out;
        sql::Select q(db(), QStringLiteral("select pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,rozpocet,cerpanie,objednavky,zmluvy,rozne,platobne,zvysok,perc_cerpanie from ")
                                + G_BUDGET_HELPER_TABLE);
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and an empty list returned; the caller's checks on sizes or keys then run
        // against nothing.
        if (!q.execute()) {
            ADD_FAILURE() << q.errorInfo().text().toStdString();
            return out;
        }
        for (q.first(); q.recCount() > 0 && !q.eof(); q.next()) {
            Linka l;
            // Columns count from 1 and the first nine form the key. They are appended untrimmed so
            // that every code keeps its position: pol 637004, od 05, sk 1, tr 0, a blank pt, hs
            // 0300 and ucet 518000 start the key as "6370040510 0300518000".
            for (int i = 1; i <= 9; ++i)
                l.kluc += q.value(i).toString();
            l.kluc = l.kluc.toUpper();
            l.hs = q.value(6).toString().trimmed();
            l.kodeu = q.value(9).toString().trimmed();
            // The targets stand in the order of columns 10 to 17 of the select above. A figure
            // added to or moved in one must be moved in the other, or values land in the wrong
            // member without any error.
            double *v[] = {&l.rozpocet, &l.cerpanie, &l.objednavky, &l.zmluvy, &l.rozne, &l.platobne, &l.zvysok, &l.perc};
            for (int i = 0; i < 8; ++i)
                *v[i] = q.value(10 + i).toDouble();
            out << l;
        }
        return out;
    }

    // The keys the page lists now, in its order.
    static QStringList zoznam(SUBROZPOCET &page)
    {
        QStringList keys;
        // A page without a current list query counts as listing nothing, which is how the tests
        // see figures that were withheld after a failed recompute.
        sql::Select *s = page.ZOZNAMSEL();
        if (!s)
            return keys;
        const char *const columns[] = {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"};
        // Rows are addressed from 1 on the query, and so are the field positions, but the row
        // itself is a list counted from 0; hence the subtraction of 1 below. Columns are found by
        // name because the list query puts HS first, unlike the work table's select.
        for (int r = 1; r <= s->recCount(); ++r) {
            const QVariantList row = s->row(r);
            QString key;
            for (const char *c : columns)
                key += row.value(s->fieldPos(QLatin1String(c)) - 1).toString();
            keys << key.toUpper();
        }
        return keys;
    }

    // Applies a plain C++ predicate to the table's lines, so the expected list owes nothing to the
    // page's SQL. The result is sorted, and callers sort the page's keys too unless the list's own
    // order already agrees.
    static QStringList ocakavane(const QList<Linka> &lines, const std::function<bool(const Linka &)> &keep)
    {
        QStringList keys;
        for (const Linka &l : lines)
            if (keep(l))
                keys << l.kluc;
        keys.sort();
        return keys;
    }

};

// ---------------------------------------------------------------------------------------
// Opening and the recompute

TEST_F(FinKontrolaTest, MenuCommandOpensTheWindowWithItsBudgetTabFilled)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr) << boxes(*presenter_);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    EXPECT_EQ(w->caption(), QStringLiteral("Finančná kontrola"));
    // The recomputations ran under their own agendas; the user's agenda stands.
    EXPECT_TRUE(G_AGENDA_TABLE.isEmpty()) << G_AGENDA_TABLE.toStdString();
    // One page is expected in the tab control, and the page object, its global pointer and its
    // list server must all be the same instance; other code reaches the page through those
    // globals.
    gui::Control &tab = (*w)[QStringLiteral("TabControl1")];
    EXPECT_EQ(tab.pageCount(), 1);
    EXPECT_EQ(tab.currentPage(), QStringLiteral("SUBROZPOCET"));
    SUBROZPOCET *page = w->strana();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(G_BUDGET_PAGE_WINDOW.data(), page);
    EXPECT_EQ(G_BUDGET_PAGE_SERVER, page->ZOZNAM->server());
    EXPECT_TRUE(gt::isShown((*page)[QStringLiteral("BTNPOLOZKY")]));
    EXPECT_FALSE(gt::isShown((*page)[QStringLiteral("EROZPOCET")]));
    // The list's available amount is worked out from the figures it lists.
    EXPECT_TRUE(page->zoznamSql().startsWith(QStringLiteral("select HS,rozpocet,cerpanie,"))) << page->zoznamSql().toStdString();
    EXPECT_TRUE(page->zoznamSql().contains(QStringLiteral(",zvysok=(rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne),")));
    EXPECT_TRUE(page->zoznamSql().endsWith(QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE
                                           + QStringLiteral(" where hs<>'9999' order by hs,pol,od,sk,tr,pt,ucet")));
    EXPECT_TRUE(G_LIST_SQL.isEmpty()); // the register's last list query is not the page's

    // The work table against the raw rows: refill, drawing, committed sums, centre 1105.
    Model m;
    // The expected table is built with both options on, since the opening recompute adds the
    // committed sums and the drawing of centre 1105 to the basic refill.
    m.zavazky = true;
    m.cerpanie1105 = true;
    porovnaj(pracovna(G_BUDGET_HELPER_TABLE), model(m));

    // Each line's remainder and percentage, computed here from its figures.
    const QList<Linka> lines = tabulka();
    // 143 lines in all. One of them belongs to centre 9999, so the unfiltered list has 142, a
    // number that later tests use again.
    ASSERT_EQ(lines.size(), 40 + 1 + 99 + 3);
    // Seven sums in the order rozpocet, cerpanie, objednavky, zmluvy, platobne, rozne, zvysok. The
    // arrays filled below and the field names at the end follow the same order, with platobne
    // before rozne, unlike the table's columns.
    double totals[7] = {};
    for (const Linka &l : lines) {
        EXPECT_DOUBLE_EQ(l.zvysok, l.remainder()) << l.kluc.toStdString();
        // The percentage is everything drawn or committed against a hundredth of the budget: 50
        // used of 200 gives 50 / 2 = 25.0. A zero budget is expected to give 0 instead of a
        // division by zero. The tolerance of 0.051 allows half a step of the one-decimal column
        // and a little floating-point noise.
        const double used = l.cerpanie + l.objednavky + l.zmluvy + l.rozne + l.platobne;
        EXPECT_NEAR(l.perc, l.rozpocet == 0 ? 0.0 : rt::round(used / (l.rozpocet / 100), 1), 0.051) << l.kluc.toStdString();
        const double v[] = {l.rozpocet, l.cerpanie, l.objednavky, l.zmluvy, l.platobne, l.rozne, l.zvysok};
        for (int i = 0; i < 7; ++i)
            totals[i] += v[i];
    }
    // The list leaves out the non-budget line, and so do the totals of the listed lines.
    EXPECT_EQ(zoznam(*page).size(), lines.size() - 1);
    // The totals were gathered over the whole table, so the figures of centre 9999 are taken off
    // again before they are compared with the page's fields.
    for (const Linka &l : lines)
        if (l.hs == u"9999") {
            const double v[] = {l.rozpocet, l.cerpanie, l.objednavky, l.zmluvy, l.platobne, l.rozne, l.zvysok};
            for (int i = 0; i < 7; ++i)
                totals[i] -= v[i];
        }
    // These names must keep the order of the sums above, because field and sum are paired by index
    // alone.
    const char *fields[] = {"ROZPOCET", "CERPANIE", "OBJEDNAVKY", "ZMLUVY", "PLATOBNE", "ROZNE", "ZVYSOK"};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ((*page)[QString::fromLatin1(fields[i])].value().toDouble(), rt::round(totals[i], 2)) << fields[i];
}

TEST_F(FinKontrolaTest, APercentageBeyondWhatItsColumnHoldsStopsAtTheColumnsLimit)
{
    // Two lines with a budget of 1: one drawn a million over it, one with a refund of two
    // million. numeric(9,1) holds 99999999.9 at most; the recompute must not fail on them.
    const QString rozpocet = QStringLiteral("update ") + accountingDatabase() + QStringLiteral(".dbo.rozp2004 set ru=1 where rok=")
                             + sql::quote(year()) + QStringLiteral(" and pol=");
    // The rows are changed before the program starts, so the recompute that fills the page already
    // meets the extreme figures. The first posting alone gives 1000000 / (1 / 100) = 100000000
    // percent, just over the column's limit; the second gives -200000000, well under the negative
    // one.
    exec(rozpocet + QStringLiteral("'633009' and hs='0100'"));
    exec(rozpocet + QStringLiteral("'633004' and hs='0300'"));
    const QString ro = QStringLiteral("insert into ") + accountingDatabase() + QStringLiteral(".dbo.trans_ro") + year()
                       + QStringLiteral(" (IDPOLro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro, FKUro) values ");
    exec(ro + QStringLiteral("('T9','633009','01116','0100','501000','41','1.1',1000000.00,'N','')"));
    exec(ro + QStringLiteral("('T10','633004','0510 ','0300','501000','41','3.1',-2000000.00,'N','')"));

    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr) << boxes(*presenter_);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    // The third case is an ordinary line without a limit. It shows that capping the two extremes
    // leaves the percentages of other lines as they were.
    const struct {
        const char *pol, *hs;
        std::optional<double> limit; // none: the line's own percentage
    } cases[] = {{"633009", "0100", 99999999.9}, {"633004", "0300", -99999999.9}, {"632001", "0100", std::nullopt}};
    const QList<Linka> lines = tabulka();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pol) + " " + c.hs);
        // Counting the matches keeps the loop from passing on nothing: exactly one line must carry
        // this item and centre.
        int found = 0;
        for (const Linka &l : lines) {
            if (!l.kluc.startsWith(QLatin1String(c.pol)) || l.hs != QLatin1String(c.hs))
                continue;
            ++found;
            // The remainders of every line are the new ones.
            EXPECT_DOUBLE_EQ(l.zvysok, l.remainder());
            const double used = l.cerpanie + l.objednavky + l.zmluvy + l.rozne + l.platobne;
            // A capped line is compared with the limit, any other with its own computed
            // percentage, both with the tolerance of a one-decimal column.
            EXPECT_NEAR(l.perc, c.limit ? *c.limit : rt::round(used / (l.rozpocet / 100), 1), 0.051);
        }
        EXPECT_EQ(found, 1);
    }
}

TEST_F(FinKontrolaTest, RecomputeButtonRefillsForTheWholeRestrictionAndShowsTheChoiceAgain)
{
    // This user is restricted to centres 0300 and 0400. The page filter is then narrowed to one of
    // them, which sets apart two things the recompute must not mix up: the choice shown and the
    // restriction that decides what is refilled.
    FINKONTROLA *w = otvor(QStringLiteral("REFERENT"));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    vyber(page[QStringLiteral("CMBHS")], QStringLiteral("0300"));
    EXPECT_EQ(page.filtre().OBMEDZENIE, QStringLiteral("'0300'"));
    // The choice narrows the page's filter but not the active restriction. If the refill took the
    // filter instead, the lines of 0400 would go missing from the work table or stay out of date.
    EXPECT_EQ(G_ACTIVE_RESTRICTION, G_RESTRICTION_LIST);
    // A new voucher on a line of 0400 while the page shows 0300.
    exec(QStringLiteral("insert into platobne") + year()
         + QStringLiteral(" (tmst, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, uhrfakt, zvysp_dan, MesiacPlnenia) values ")
         + QStringLiteral("('PX','642001','08','1','0','','0400','548000','41','4.2',70,0,70,1)"));
    gt::click(page[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    // The recompute works over the wider restriction, so the page's own choice has to be in force
    // again once it is done.
    EXPECT_EQ(page.filtre().OBMEDZENIE, QStringLiteral("'0300'"));

    const QList<Linka> lines = tabulka();
    // Keeping just the lines of 0300 and 0400 must lose none, which proves that the table holds no
    // other centre.
    EXPECT_EQ(ocakavane(lines, [](const Linka &l) { return l.hs == u"0300" || l.hs == u"0400"; }).size(), lines.size());
    EXPECT_EQ(lines.size(), 20);
    for (const Linka &l : lines) {
        // The new voucher of 70 sits on a centre the page does not show, so finding it here means
        // the refill reached beyond the visible choice.
        if (l.hs == u"0400" && l.kluc.startsWith(u"642001")) {
            EXPECT_DOUBLE_EQ(l.platobne, 70.0);
        }
    }
    // The page's keys are compared unsorted. Within one centre the list is ordered by pol, od, sk,
    // tr, pt and ucet, the order in which the key is built, so it agrees with the sorted
    // expectation.
    EXPECT_EQ(zoznam(page), ocakavane(lines, [](const Linka &l) { return l.hs == u"0300"; }));
}

// A program without one of the remaining-sum commands (the orders' one before the committed
// sums, or one the committed sums of another kind run) cannot bring the figures up to date:
// the recompute lists none of them and says they are not current, as after a failed run, and
// lists them again once the command is there.
TEST_F(FinKontrolaTest, WithoutARemainingSumCommandTheRecomputeSaysTheFiguresAreNotCurrent)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr) << boxes(*presenter_);
    SUBROZPOCET &page = *w->strana();
    // The opening list is kept as the reference: after the command is put back, the same lines
    // must return in the same order.
    const QStringList listed = zoznam(page);
    ASSERT_FALSE(listed.isEmpty());
    for (const char *name : {"NASTAVZVYSOKOBJEDNAVKY", "NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"}) {
        SCOPED_TRACE(name);
        const QString n = QLatin1String(name);
        // take() removes the command from the shared register and hands it over, so the test holds
        // the one needed to restore it. An empty result would mean the name was not registered and
        // the case would test nothing.
        const auto prikaz = rozsirenia().prikazyTlacidiel.take(n);
        ASSERT_TRUE(prikaz);
        presenter_->clear();
        gt::click(page[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);
        ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes(*presenter_);
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
        EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("Rozpočet sa nepodarilo prepočítať"))) << boxes(*presenter_);
        // An empty list with a zero total is what keeps stale figures from being read as current.
        EXPECT_TRUE(zoznam(page).isEmpty());
        EXPECT_EQ(page[QStringLiteral("ZVYSOK")].value().toDouble(), 0.0);

        // The command goes back before the second recompute, and before the next pass too, so each
        // pass runs with a single command missing.
        rozsirenia().prikazyTlacidiel.insert(n, prikaz);
        presenter_->clear();
        gt::click(page[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
        EXPECT_EQ(zoznam(page), listed);
    }
}

// The page open while another process writes orders and the register refreshes the committed
// sums (the register writes those alone): every line the page lists shows as available its
// budget less its drawing and commitments as listed beside it, and those commitments are the
// raw rows'. Figures a failed recompute left are neither listed nor printed.
TEST_F(FinKontrolaTest, EveryListedAvailableFigureIsItsOwnColumnsAfterAnotherProcessWritesAndTheRegisterRefreshes)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr) << boxes(*presenter_);
    SUBROZPOCET &page = *w->strana();
    ASSERT_FALSE(zoznam(page).isEmpty());
    const QString objednavky = QStringLiteral("objednavky") + suffix();
    // The amount and the remaining amount of order 1 rise together by 777, which keeps the order
    // consistent while making the sums in the work table out of date.
    const QString out = inyProces(QStringLiteral("update ") + objednavky
                                  + QStringLiteral(" set p_dan=p_dan+777, zvysp_dan=zvysp_dan+777 where cislo=1;\n"));
    ASSERT_FALSE(out.contains(QStringLiteral("ERROR"))) << out.toStdString();
    // The register's refresh of the committed sums, then the page lists its lines again.
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
    // Lists the lines again without the full recompute, so the available amounts must come from
    // the refreshed figures and not from a value stored earlier.
    page.REFRESHROZPOCET();
    // An empty list of differences means that the orders in the work table agree with the raw
    // rows.
    EXPECT_EQ(committed::rozdiely(db(), G_BUDGET_HELPER_TABLE, objednavky, QStringLiteral("objednavky"), true), QStringList());
    sql::Select *s = page.ZOZNAMSEL();
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->recCount(), 0);
    // Looks a figure up by column name in the row; the position counts from 1 and the row from 0.
    const auto v = [s](const QVariantList &row, const char *c) { return row.value(s->fieldPos(QLatin1String(c)) - 1).toDouble(); };
    double spolu = 0;
    for (int r = 1; r <= s->recCount(); ++r) {
        const QVariantList row = s->row(r);
        const double volne = rt::round(v(row, "rozpocet") - v(row, "cerpanie") - v(row, "objednavky") - v(row, "zmluvy")
                                           - v(row, "rozne") - v(row, "platobne"),
                                       2);
        // The available amount is recomputed from the columns listed in the same row, so a
        // remainder left over from before the other process wrote would differ by the ordered
        // amount.
        EXPECT_NEAR(v(row, "zvysok"), volne, 0.001) << r;
        spolu += volne;
    }
    // The page's total is checked against the recomputed remainders and not against the listed
    // zvysok, so the two cannot be wrong together.
    EXPECT_NEAR(page[QStringLiteral("ZVYSOK")].value().toDouble(), spolu, 0.005);

    // A recompute that cannot bring the figures up to date: Tlač, which brings them up to date
    // first, prints none of them.
    const auto prikaz = rozsirenia().prikazyTlacidiel.take(QStringLiteral("NASTAVZVYSOKOBJEDNAVKY"));
    gt::click(page[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);
    // The recompute without its command has already shown its warning; it is cleared so that the
    // boxes checked below come from the print.
    presenter_->clear();
    EXPECT_FALSE(page.BTNTLAC());
    // Put back before the assertion below, which leaves the test on failure and would otherwise
    // skip the restoring.
    rozsirenia().prikazyTlacidiel.insert(QStringLiteral("NASTAVZVYSOKOBJEDNAVKY"), prikaz);
    ASSERT_FALSE(presenter_->boxes().empty()) << boxes(*presenter_);
    // The last box is the one checked, since printing runs a recompute first and that can show a
    // warning of its own.
    EXPECT_EQ(presenter_->boxes().back().text,
              QStringLiteral("Sumy rozpočtu nie sú aktuálne, zostava sa preto netlačí.\nSkúste Aktualizáciu rozpočtu znova."));
}

// ---------------------------------------------------------------------------------------
// The list query over its filters

struct ListCase {
    const char *name;
    const char *user;
    // The steps act on the page as the user would, and the predicate states independently which
    // table lines should remain. The pair describes a case fully, so a new filter needs a new
    // entry and no new test body.
    std::function<void(SUBROZPOCET &)> steps;
    std::function<bool(const Linka &)> keep;
    const char *box = nullptr; // the caption of the one box the steps show
};

// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }

// Joins the window fixture with the parameter source, which lets a TEST_P body use otvor(),
// tabulka() and zoznam() as well as GetParam().
class ListQueryTest : public FinKontrolaTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListQueryTest, ListsTheLinesOfTheChoice)
{
    const ListCase &c = GetParam();
    FINKONTROLA *w = otvor(QString::fromLatin1(c.user));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    // Cleared after the opening and before the steps, so the count of boxes further down covers
    // the steps alone.
    presenter_->clear();
    c.steps(page);
    const QList<Linka> lines = tabulka();
    // The list is ordered by centre first while the key begins with pol, so with several centres
    // both sides have to be sorted before they can be compared.
    QStringList listed = zoznam(page);
    listed.sort();
    EXPECT_EQ(listed, ocakavane(lines, c.keep)) << G_LIST_SQL.toStdString();
    // Exactly one box is required where a caption is given. A second message, for instance from
    // the click that follows a refused entry, would fail the case.
    if (c.box) {
        ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes(*presenter_);
        EXPECT_EQ(presenter_->boxes()[0].caption, QString::fromUtf8(c.box));
    } else {
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    }
    // An empty choice must also hide the browse and zero the totals, or the figures of the
    // previous choice would remain on screen.
    if (listed.isEmpty()) {
        EXPECT_FALSE(page.ZOZNAM->browser()->isVisible());
        for (const char *n : {"ROZPOCET", "ZVYSOK"})
            EXPECT_DOUBLE_EQ(page[QString::fromLatin1(n)].value().toDouble(), 0.0);
    } else {
        // The totals cover the listed lines (the non-budget line has no figures here).
        double sum = 0;
        for (const Linka &l : lines)
            if (c.keep(l))
                sum += l.rozpocet;
        EXPECT_DOUBLE_EQ(page[QStringLiteral("ROZPOCET")].value().toDouble(), rt::round(sum, 2));
    }
}

// Stands for the condition that every unrestricted list carries: the non-budget centre 9999 stays
// out even when no filter is chosen.
bool bezNerozpoctovej(const Linka &l) { return l.hs != u"9999"; }

// The function at the end turns each case's name into the test's name. GoogleTest requires these
// to be unique and made of letters and digits, so keep spaces and diacritics out of new names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListQueryTest,
    ::testing::Values(
        ListCase{"AsOpened", "SPRAVCA", [](SUBROZPOCET &) {}, bezNerozpoctovej},
        ListCase{"ExhaustedWithABudget", "SPRAVCA",
                 [](SUBROZPOCET &p) {
                     // Exhausted means a remainder of zero or less. Lines with a zero budget and
                     // nothing drawn would match as well, and unticking the second control drops
                     // them; hence the extra condition on the budget in the predicate.
                     gt::click(p[QStringLiteral("RBPRECERP")]);
                     gt::tick(p[QStringLiteral("CHKNULROZP")], false);
                 },
                 [](const Linka &l) { return bezNerozpoctovej(l) && l.remainder() <= 0 && l.rozpocet > 0; }},
        ListCase{"NotExhausted", "SPRAVCA", [](SUBROZPOCET &p) { gt::click(p[QStringLiteral("RBNEVYCERP")]); },
                 [](const Linka &l) { return bezNerozpoctovej(l) && l.remainder() > 0; }},
        ListCase{"OneCentre", "SPRAVCA",
                 [](SUBROZPOCET &p) { vyber(p[QStringLiteral("CMBHS")], QStringLiteral("0200")); },
                 [](const Linka &l) { return l.hs == u"0200"; }},
        ListCase{"OneProgramme", "SPRAVCA",
                 [](SUBROZPOCET &p) { vyber(p[QStringLiteral("CMBPROGRAM")], QStringLiteral("3.1")); },
                 [](const Linka &l) { return l.kodeu == u"3.1"; }},
        ListCase{"CentreAndProgrammeThatDoNotMeet", "SPRAVCA",
                 [](SUBROZPOCET &p) {
                     // Each choice has lines of its own but no line has both, so the predicate
                     // rejects everything and a message about the empty choice is expected.
                     vyber(p[QStringLiteral("CMBHS")], QStringLiteral("0100"));
                     vyber(p[QStringLiteral("CMBPROGRAM")], QStringLiteral("3.1"));
                 },
                 [](const Linka &) { return false; }, "Prázdny výber"},
        ListCase{"CentreThenAllCentresKeepsTheProgramme", "SPRAVCA",
                 [](SUBROZPOCET &p) {
                     // Going back to all centres must lift the centre condition alone. The
                     // expected lines are those of programme 3.2 in whatever centre, not just in
                     // 0300.
                     vyber(p[QStringLiteral("CMBHS")], QStringLiteral("0300"));
                     vyber(p[QStringLiteral("CMBPROGRAM")], QStringLiteral("3.2"));
                     vyber(p[QStringLiteral("CMBHS")], QStringLiteral("xxxx"));
                 },
                 [](const Linka &l) { return l.kodeu == u"3.2"; }},
        ListCase{"OneBudgetLine", "SPRAVCA",
                 [](SUBROZPOCET &p) {
                     // The text picks the line by its beginning. The expected key start spells out
                     // the codes with the blank pt in the eleventh place, which is why a space
                     // stands in the middle.
                     vyber(p[QStringLiteral("CMBROZPOCET")], QStringLiteral("637004 Odvoz"));
                 },
                 [](const Linka &l) { return l.kluc.startsWith(u"6370040510 0300518000"); }},
        ListCase{"RestrictedUserAsOpened", "REFERENT", [](SUBROZPOCET &) {},
                 [](const Linka &l) { return l.hs == u"0300" || l.hs == u"0400"; }},
        // Whatever is typed into the lists, a restricted user sees only the own centres.
        ListCase{"RestrictedUserTypesAnotherCentre", "REFERENT",
                 [](SUBROZPOCET &p) {
                     // The entry is refused with one warning. The click afterwards makes the page
                     // build its query again, which would show whether the refused text had stayed
                     // behind in the filter.
                     napis(p, p[QStringLiteral("CMBHS")], QStringLiteral("0100 Obecný úrad"));
                     gt::click(p[QStringLiteral("RBVSETKY")]);
                 },
                 [](const Linka &l) { return l.hs == u"0300" || l.hs == u"0400"; }, "Upozornenie"},
        ListCase{"RestrictedUserTypesSqlIntoTheCentreList", "REFERENT",
                 [](SUBROZPOCET &p) {
                     // Put into the query as typed, this text would close the quoted centre and
                     // add a condition true for every line. It is not an item of the list, so it
                     // is refused and the two own centres remain.
                     napis(p, p[QStringLiteral("CMBHS")], QStringLiteral("0300') or 1=1 or hs in ('x"));
                     gt::click(p[QStringLiteral("RBVSETKY")]);
                 },
                 [](const Linka &l) { return l.hs == u"0300" || l.hs == u"0400"; }, "Upozornenie"},
        ListCase{"RestrictedUserTypesAnotherCentresBudgetLine", "REFERENT",
                 [](SUBROZPOCET &p) {
                     // A well-formed budget line, but one of centre 0100. The correct format must
                     // not be enough: the line is not among those offered to this user.
                     napis(p, p[QStringLiteral("CMBROZPOCET")],
                                           QStringLiteral("632001 Energie - obecný úrad                   01 1 1 6 0100 502000 41   1.1    "));
                     gt::click(p[QStringLiteral("RBVSETKY")]);
                 },
                 [](const Linka &l) { return l.hs == u"0300" || l.hs == u"0400"; }, "Upozornenie"},
        ListCase{"RestrictedUserTypesSqlIntoTheProgrammeList", "REFERENT",
                 [](SUBROZPOCET &p) {
                     // Here the text would end a quoted pattern and comment out what follows it,
                     // the restriction included. The outcome must be the same warning and the same
                     // two centres.
                     napis(p, p[QStringLiteral("CMBPROGRAM")], QStringLiteral("%' or 1=1 --"));
                     gt::click(p[QStringLiteral("RBVSETKY")]);
                 },
                 [](const Linka &l) { return l.hs == u"0300" || l.hs == u"0400"; }, "Upozornenie"},
        ListCase{"RestrictedUserChoosesOwnCentre", "REFERENT",
                 [](SUBROZPOCET &p) { vyber(p[QStringLiteral("CMBHS")], QStringLiteral("0400")); },
                 [](const Linka &l) { return l.hs == u"0400"; }}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// The totals are those of the listed rows, whatever the page's filters

TEST_F(FinKontrolaTest, BudgetPageTotalsAreTheSumsOfTheListedRowsForEveryFilter)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    presenter_->clear();
    // The fixture's non-budget line carries a voucher: a total that counted it would show.
    bool nonBudgetCounts = false;
    for (const Linka &l : tabulka())
        nonBudgetCounts = nonBudgetCounts || (l.hs == u"9999" && l.platobne != 0);
    ASSERT_TRUE(nonBudgetCounts);

    // Page fields and list columns are paired by index, so both arrays must change together.
    const char *const totals[] = {"ROZPOCET", "CERPANIE", "OBJEDNAVKY", "ZMLUVY", "PLATOBNE", "ROZNE", "ZVYSOK"};
    const char *const columns[] = {"rozpocet", "cerpanie", "objednavky", "zmluvy", "platobne", "rozne", "zvysok"};
    // The first twelve cases cross the three remainder filters with both settings of the two tick
    // boxes; the last three add a choice from each of the lists.
    const struct {
        const char *remainder; // the remainder filter's radio button
        bool zeroBudgets;      // "Nul.rozpočet"
        bool centresOnly;      // "Iba HS"
        const char *choice;    // a line chosen in one of the lists ("CMBHS 0300"), or none
    } cases[] = {
        {"RBVSETKY", true, false, nullptr},     {"RBVSETKY", false, false, nullptr},
        {"RBPRECERP", true, false, nullptr},    {"RBPRECERP", false, false, nullptr},
        {"RBNEVYCERP", true, false, nullptr},   {"RBNEVYCERP", false, false, nullptr},
        {"RBVSETKY", true, true, nullptr},      {"RBVSETKY", false, true, nullptr},
        {"RBPRECERP", true, true, nullptr},     {"RBPRECERP", false, true, nullptr},
        {"RBNEVYCERP", true, true, nullptr},    {"RBNEVYCERP", false, true, nullptr},
        {"RBNEVYCERP", true, false, "CMBHS 0300"},
        {"RBVSETKY", true, false, "CMBPROGRAM 3.1"},
        {"RBNEVYCERP", false, false, "CMBROZPOCET 637004 Odvoz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.remainder) + (c.zeroBudgets ? " nul" : "") + (c.centresOnly ? " iba hs " : " ")
                     + (c.choice ? c.choice : ""));
        // Both tick boxes and the radio button are set in every pass, so a case does not depend on
        // the settings of the one before. The choice comes last because ticking the centres-only
        // box resets the lists.
        gt::tick(page[QStringLiteral("CHKIBAHS")], c.centresOnly);
        gt::tick(page[QStringLiteral("CHKNULROZP")], c.zeroBudgets);
        gt::click(page[QString::fromLatin1(c.remainder)]);
        if (c.choice) {
            // The text is split at its first space: "CMBROZPOCET 637004 Odvoz" gives the control
            // CMBROZPOCET and the entry "637004 Odvoz", whose own space is kept.
            const QString choice = QString::fromUtf8(c.choice);
            vyber(page[choice.section(u' ', 0, 0)], choice.section(u' ', 1));
        }
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
        presenter_->clear();

        // The rows as the list holds them, summed here.
        sql::Select *s = page.ZOZNAMSEL();
        ASSERT_NE(s, nullptr) << page.zoznamSql().toStdString();
        // An empty list would make all sums zero and let the comparison pass without checking
        // anything, so every case has to list something.
        ASSERT_GT(s->recCount(), 0);
        double sums[7] = {};
        for (int r = 1; r <= s->recCount(); ++r) {
            const QVariantList row = s->row(r);
            const auto value = [&](const char *column) { return row.value(s->fieldPos(QLatin1String(column)) - 1).toDouble(); };
            EXPECT_NE(row.value(s->fieldPos(QStringLiteral("hs")) - 1).toString(), QStringLiteral("9999"));
            for (int i = 0; i < 7; ++i)
                sums[i] += value(columns[i]);
            if (c.centresOnly) {
                // A centre's share: what it drew and committed against its budget.
                const double budget = value("rozpocet");
                // The share has to come from the centre's summed figures, not from adding up the
                // percentages of its lines. Two lines of budget 100 with 50 and 100 used give 150
                // / 2 = 75 percent, where adding would give 150.
                const double used = value("cerpanie") + value("objednavky") + value("zmluvy") + value("rozne") + value("platobne");
                EXPECT_NEAR(value("perc_cerpanie"), budget == 0 ? 0.0 : used / (budget / 100), 0.051)
                    << row.value(s->fieldPos(QStringLiteral("hs")) - 1).toString().toStdString();
            }
        }
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(page[QString::fromLatin1(totals[i])].value().toDouble(), sums[i], 0.005) << totals[i];

        // The entry starting with xxxx stands for no choice. Without this step the chosen line
        // would still narrow the following case, or keep the other lists shut.
        if (c.choice) // back to all lines for the next case
            vyber(page[QString::fromUtf8(c.choice).section(u' ', 0, 0)], QStringLiteral("xxxx"));
        presenter_->clear();
    }
}

// ---------------------------------------------------------------------------------------
// One row per centre, the list of a chosen line and the restriction of the choices

TEST_F(FinKontrolaTest, CentresOnlyGivesOneRowPerCentreWithItsSums)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    // A centre and a programme are chosen first so that ticking the box has something to reset;
    // otherwise the checks on the two lists below would hold without any work by the page.
    vyber(page[QStringLiteral("CMBHS")], QStringLiteral("0200"));
    vyber(page[QStringLiteral("CMBPROGRAM")], QStringLiteral("2.1"));
    gt::tick(page[QStringLiteral("CHKIBAHS")], true);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    // A row for a whole centre has no single budget line, so the line list is disabled and the
    // drill-down button hidden while this view is on.
    EXPECT_TRUE(page.filtre().ibaHs);
    EXPECT_FALSE(page[QStringLiteral("CMBROZPOCET")].isEnabled());
    EXPECT_FALSE(gt::isShown(page[QStringLiteral("BTNPOLOZKY")]));
    EXPECT_EQ(page[QStringLiteral("CMBHS")].value().toString(), QStringLiteral("xxxx všetky strediská"));
    EXPECT_EQ(page[QStringLiteral("CMBPROGRAM")].value().toString(), QStringLiteral("xxxx všetky programy"));
    EXPECT_TRUE(page.filtre().PROGRAM.isEmpty());

    // The expected sums are gathered from the table by centre, without 9999. The size of the map
    // is then also the number of rows the list must have.
    QMap<QString, double> budgets;
    for (const Linka &l : tabulka())
        if (l.hs != u"9999")
            budgets[l.hs] += l.rozpocet;
    sql::Select *s = page.ZOZNAMSEL();
    ASSERT_NE(s, nullptr);
    // Equal counts together with the comparison by centre below rule out missing and surplus rows.
    ASSERT_EQ(s->recCount(), budgets.size());
    for (int r = 1; r <= s->recCount(); ++r) {
        const QVariantList row = s->row(r);
        const QString hs = row.value(s->fieldPos(QStringLiteral("hs")) - 1).toString().trimmed();
        EXPECT_DOUBLE_EQ(row.value(s->fieldPos(QStringLiteral("rozpocet")) - 1).toDouble(), rt::round(budgets.value(hs), 2)) << hs.toStdString();
        // The line codes are blanked in a centre's row; a single space is expected here, not an
        // empty string.
        EXPECT_EQ(row.value(s->fieldPos(QStringLiteral("pol")) - 1).toString(), QStringLiteral(" "));
    }
    // Back to the lines: the list and the button return.
    gt::tick(page[QStringLiteral("CHKIBAHS")], false);
    EXPECT_TRUE(page[QStringLiteral("CMBROZPOCET")].isEnabled());
    EXPECT_TRUE(gt::isShown(page[QStringLiteral("BTNPOLOZKY")]));
    // The reset made on ticking stays: the earlier centre and programme do not come back, so the
    // full 142 lines are listed.
    EXPECT_EQ(zoznam(page).size(), 143 - 1);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
}

TEST_F(FinKontrolaTest, BudgetLineChoiceFillsTheCodesAndShutsTheOtherListsUntilAllLines)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    vyber(page[QStringLiteral("CMBROZPOCET")], QStringLiteral("637004 Odvoz"));
    EXPECT_EQ(page[QStringLiteral("HS")].value().toString(), QStringLiteral("0300"));
    EXPECT_EQ(page[QStringLiteral("POL")].value().toString(), QStringLiteral("637004"));
    EXPECT_EQ(page[QStringLiteral("UCET")].value().toString(), QStringLiteral("518000"));
    // The global keeps the code at its full column width of seven characters, padding included,
    // because the selected codes are joined into a fixed-width key for the drill-down.
    EXPECT_EQ(G_SELECTED_KODEU, QStringLiteral("3.1    "));
    EXPECT_EQ(G_SELECTED_ITEM_TEXT.trimmed(), QStringLiteral("Odvoz a likvidácia odpadu"));
    // A budget line already fixes its centre and programme, so the two lists are shut; another
    // choice there could only contradict it.
    EXPECT_FALSE(page[QStringLiteral("CMBHS")].isEnabled());
    EXPECT_FALSE(page[QStringLiteral("CMBPROGRAM")].isEnabled());
    EXPECT_EQ(zoznam(page).size(), 1);

    // Choosing all lines has to undo everything the single line set: the shut lists, the code
    // fields and the selected codes in the globals.
    vyber(page[QStringLiteral("CMBROZPOCET")], QStringLiteral("xxxx"));
    EXPECT_TRUE(page[QStringLiteral("CMBHS")].isEnabled());
    EXPECT_TRUE(page[QStringLiteral("CMBPROGRAM")].isEnabled());
    EXPECT_TRUE(page[QStringLiteral("POL")].value().toString().isEmpty());
    EXPECT_TRUE(G_SELECTED_POL.isEmpty());
    EXPECT_EQ(zoznam(page).size(), 143 - 1);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
}

TEST_F(FinKontrolaTest, RestrictedUserKeepsTheOwnCentresAfterTypingAndARecompute)
{
    FINKONTROLA *w = otvor(QStringLiteral("REFERENT"));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    // The lists offer the own centres only.
    gui::Control &centres = page[QStringLiteral("CMBHS")];
    // Besides the two own centres, the entry for all centres is allowed. For this user it means
    // all within the restriction, as the filter check after the typing shows.
    for (int i = 0; i < centres.itemCount(); ++i)
        EXPECT_TRUE(centres.itemText(i).startsWith(u"0300") || centres.itemText(i).startsWith(u"0400")
                    || centres.itemText(i).startsWith(u"xxxx"))
            << centres.itemText(i).toStdString();

    napis(page, centres, QStringLiteral("0100 Obecný úrad"));
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes(*presenter_);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Zvolená hodnota nie je v zozname: 0100 Obecný úrad"));
    // The refused text does not stay in the control. The list falls back to its entry for all
    // centres and the filter to the user's full restriction, so what is shown and what is queried
    // agree.
    EXPECT_EQ(centres.value().toString(), QStringLiteral("xxxx všetky strediská"));
    EXPECT_EQ(page.filtre().OBMEDZENIE, G_RESTRICTION_LIST);

    // The refill after the typing still covers the own centres only.
    gt::click(page[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);
    const QList<Linka> lines = tabulka();
    // The same 20 lines as for an untouched page of this user: the refused centre has neither
    // widened nor narrowed the refill.
    EXPECT_EQ(lines.size(), 20);
    for (const Linka &l : lines)
        EXPECT_TRUE(l.hs == u"0300" || l.hs == u"0400") << l.kluc.toStdString();
    QStringList listed = zoznam(page);
    listed.sort();
    // The predicate accepts every line, so the list must show the whole work table, which at this
    // point holds the own centres and nothing else.
    EXPECT_EQ(listed, ocakavane(lines, [](const Linka &) { return true; }));
}

// ---------------------------------------------------------------------------------------
// Navigation, drill-down, report

TEST_F(FinKontrolaTest, RecordCommandsMoveTheBrowseAndKoniecClosesOnlyTheWindow)
{
    FINKONTROLA *w = otvor(QStringLiteral("REFERENT"));
    ASSERT_NE(w, nullptr);
    gui::Browse *b = w->strana()->ZOZNAM->browser();
    // With more than two rows, the second row and the last but one are reached by real moves and
    // not by stopping at an end.
    ASSERT_GT(b->recCount(), 2);
    // Going to the start first makes the next step land on row 2 wherever the browse stood.
    // Likewise, going to the end and one back gives the last but one, for example row 4 of 5.
    ASSERT_TRUE(w->runCommand(6782)); // Začiatok
    ASSERT_TRUE(w->runCommand(6780)); // Dopredu
    EXPECT_EQ(b->recNo(), 2);
    ASSERT_TRUE(w->runCommand(6783)); // Koniec of the popup
    ASSERT_TRUE(w->runCommand(6781)); // Späť
    EXPECT_EQ(b->recNo(), b->recCount() - 1);
    EXPECT_FALSE(w->isCommandEnabled(6785)); // PDF is the register's
    // Closing may delete the window, so it is watched through a QPointer, which becomes null on
    // deletion. Both a deleted and a merely hidden window count as closed.
    QPointer<FINKONTROLA> guard(w);
    ASSERT_TRUE(w->runCommand(6786)); // Koniec at the top level
    QCoreApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_TRUE(app_->shell()->isVisible());
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
}

TEST_F(FinKontrolaTest, EachWindowMovesItsOwnBrowse)
{
    FINKONTROLA *first = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(first, nullptr);
    // The main menu's command again, while the first window is active.
    app_->shell()->_FINANČNÁ_KONTROLA();
    // The global now refers to the newer window. The first one stays open and has to go on working
    // through its own page, not through the globals.
    auto *second = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(G_BUDGET_PAGE_WINDOW.data(), second->strana());
    first->RÔZNE_KONIEC();
    EXPECT_EQ(first->strana()->ZOZNAM->browser()->recNo(), first->strana()->ZOZNAM->browser()->recCount());
    // The second browse must still stand on its first row. A move routed through the global page
    // would have shifted it instead of the first.
    EXPECT_EQ(second->strana()->ZOZNAM->browser()->recNo(), 1);
}

TEST_F(FinKontrolaTest, DrillDownTakesTheLineAtFullWidthAndSaysThePostingsAreNotAvailable)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    vyber(page[QStringLiteral("CMBHS")], QStringLiteral("0300"));
    ASSERT_EQ(presenter_->boxes().size(), 0u) << boxes(*presenter_);
    // With the program's own commands in place the drill-down ends in a message, but the selected
    // codes are filled in all the same and are checked next.
    gt::click(page[QStringLiteral("BTNPOLOZKY")]);
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes(*presenter_);
    EXPECT_EQ(presenter_->boxes()[0].text,
              QStringLiteral("Funkcia Predpisy a účtovné položky nie je v tejto verzii programu k dispozícii."));
    const QString key = G_SELECTED_POL + G_SELECTED_OD + G_SELECTED_SK + G_SELECTED_TR + G_SELECTED_PT + G_SELECTED_HS
        + G_SELECTED_UCET + G_SELECTED_ZDROJ + G_SELECTED_KODEU;
    // The widths add up to the fixed key: 6 + 2 + 1 + 1 + 1 + 4 + 6 + 4 + 7 = 32. Trimming any
    // code would shift those after it, so the blank pt and the padded source are checked as well.
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(G_SELECTED_HS, QStringLiteral("0300"));
    EXPECT_EQ(G_SELECTED_PT, QStringLiteral(" "));
    EXPECT_EQ(G_SELECTED_ZDROJ, QStringLiteral("41  "));

    // The drill-down of the budget page's commands in place, which writes down what it is
    // handed.
    struct Polozky : PrikazyRozpoctu {
        // The overridden method is const, so it cannot change members; it writes through these
        // pointers to variables of the test, which must outlive the object.
        QWidget **owner;
        bool *document;
        Polozky(QWidget **o, bool *d) : owner(o), document(d) {}
        void POLOZKYOKNO(QWidget *o, bool d) const override
        {
            *owner = o;
            *document = d;
        }
        // The payment commands are left empty because the click below is meant to reach the
        // drill-down alone.
        void BTNNESPUHRADY() const override {}
        void BTNVSETKYUHRADY() const override {}
        void BTNBADUHRADY() const override {}
    };
    // The starting values are the opposite of those expected, so the checks at the end can hold
    // only if the call really took place.
    bool document = true;
    QWidget *owner = nullptr;
    {
        const Polozky polozky(&owner, &document);
        // The replacement is tied to this block. The commands object is declared first and so
        // destroyed last, which keeps it alive for as long as it stands in for the usual one.
        const NaMieste<PrikazyRozpoctu> naMieste(polozky);
        gt::click(page[QStringLiteral("BTNPOLOZKY")]);
    }
    // The page itself must be passed as the owner, not the window around it.
    EXPECT_EQ(owner, &page);
    EXPECT_FALSE(document);
}

TEST_F(FinKontrolaTest, ReportCopiesTheChosenLinesAndRoutesThePreview)
{
    FINKONTROLA *w = otvor(QStringLiteral("REFERENT"));
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    vyber(page[QStringLiteral("CMBHS")], QStringLiteral("0400"));
    presenter_->clear();

    // Without the definition of the budget by line (the office ships it).
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("vzory/rozpocet_pol.rpt"))));
    ASSERT_TRUE(w->runCommand(6784)); // Tlač
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes(*presenter_);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Zostava vzory\\rozpocet_pol.rpt sa nenašla"));
    // The lines are copied to the print table even though the definition is missing. They are
    // compared with the chosen centre's lines in the work table, and the next check makes sure no
    // other centre got in.
    EXPECT_EQ(count(QStringLiteral("PomTlacRozpocet")), count(G_BUDGET_HELPER_TABLE, QStringLiteral("hs='0400'")));
    EXPECT_EQ(count(QStringLiteral("PomTlacRozpocet"), QStringLiteral("hs<>'0400'")), 0);
    EXPECT_TRUE(G_REPORT_TITLE.isEmpty()); // the report's title counts for its preview only

    // With it: the preview is the report layer's, not available yet.
    QDir().mkpath(filePath(QStringLiteral("vzory")));
    // An empty file is enough, since this step depends on the definition being present and not on
    // its content.
    QFile rpt(filePath(QStringLiteral("vzory/rozpocet_pol.rpt")));
    ASSERT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.close();
    presenter_->clear();
    ASSERT_TRUE(w->runCommand(6784));
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes(*presenter_);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Funkcia Prezeranie zostavy nie je v tejto verzii programu k dispozícii."));

    // One row per centre: the centre definition, whatever the page lists.
    QString shown;
    // The replacement notes the two globals while the preview is being called. They are set for
    // that moment only, so reading them afterwards would not show what the preview saw.
    rozsirenia().PREZERANIEZOSTAVY = [&](const QString &path, const QVariant &, const QVariant &, const QVariant &title) {
        shown = path + u'|' + title.toString() + u'|' + G_REPORT_TITLE + u'|' + G_REPORT_HEADER;
    };
    gt::tick(page[QStringLiteral("CHKIBAHS")], true);
    // A header left by another report is simulated, so that both its absence during the preview
    // and its return afterwards can be seen.
    G_REPORT_HEADER = QStringLiteral("Dátum úhrady  Suma");
    ASSERT_TRUE(w->runCommand(6784));
    // The function holds a reference to a local variable, so it is taken out of the shared
    // register before the test ends.
    rozsirenia().PREZERANIEZOSTAVY = nullptr;
    // The preview saw the report's own title and no header; the values come back after it.
    EXPECT_EQ(shown, QStringLiteral("vzory\\rozpocet_hs.rpt|Zostava rozpočtu|Zostava rozpočtu|"));
    EXPECT_EQ(G_REPORT_HEADER, QStringLiteral("Dátum úhrady  Suma"));
    EXPECT_TRUE(G_REPORT_TITLE.isEmpty());
    // Ticking the box reset the centre choice, so the print table now holds as many lines as the
    // whole work table and no longer those of 0400 alone.
    EXPECT_EQ(count(QStringLiteral("PomTlacRozpocet")), count(G_BUDGET_HELPER_TABLE));
}

TEST_F(FinKontrolaTest, TheMaximisedWindowIsSavedAsAPicture)
{
    FINKONTROLA *w = otvor(QStringLiteral("SPRAVCA"));
    ASSERT_NE(w, nullptr);
    G_SHELL->resize(1400, 860);
    // The window need not have a frame in the shell's area; in that case it is drawn at its own
    // size.
    if (w->mdiFrame())
        w->mdiFrame()->showMaximized();
    // Resizing and maximising take effect through events, which are processed first so that the
    // picture shows the final layout.
    QCoreApplication::processEvents();
    const QString path = QDir(testpaths::binaryDir()).filePath(QStringLiteral("finkontrola.png"));
    EXPECT_TRUE(gt::savePng(G_SHELL, path));
}

// ---------------------------------------------------------------------------------------
// The page's state by settings and restriction kind

TEST_F(FinKontrolaTest, WithoutAccountingControlThePageHasNoRemainderFiltersOrPaymentButtons)
{
    // The setting is changed before the start, since start-up already depends on it. The window is
    // opened step by step because otvor() leaves no room for the service command between start and
    // opening.
    bezKontroly();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA")));
    // Without accounting control start-up makes no work table; the service command does.
    ASSERT_TRUE(SERVIS_VYTVOR_POMROZPOCET(false));
    presenter_->clear();
    app_->shell()->_FINANČNÁ_KONTROLA();
    auto *w = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    SUBROZPOCET &page = *w->strana();
    EXPECT_FALSE(page[QStringLiteral("RBPRECERP")].isEnabled());
    EXPECT_FALSE(page[QStringLiteral("RBNEVYCERP")].isEnabled());
    // With the remainder filters disabled, the filter for all lines must be the one in force, or
    // the list would be narrowed with no way back.
    EXPECT_TRUE(page[QStringLiteral("RBVSETKY")].isChecked());
    for (const char *n : {"BTNPOLOZKY", "BTNNESPUHRADY", "BTNVSETKYUHRADY", "BTNBADUHRADY"})
        EXPECT_FALSE(gt::isShown(page[QString::fromLatin1(n)])) << n;
    EXPECT_EQ(zoznam(page).size(), 40 + 99 + 3);
}

TEST_F(FinKontrolaTest, RestrictionByFunctionalCodeKeepsTheCentreListShut)
{
    // The restriction is changed in the user's record before signing in, so that the program
    // starts with it.
    exec(QStringLiteral("update fin_kody set OBMEDZENIE='05', DRUH_OBMEDZENIA='OD' where KOD='REFERENT'"));
    FINKONTROLA *w = otvor(QStringLiteral("REFERENT"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
    SUBROZPOCET &page = *w->strana();
    // The condition is built on the functional code column instead of the centre, which is why the
    // controls that work by centre are shut below.
    EXPECT_EQ(page.filtre().PODMIENKA, QStringLiteral(" od IN ('05')"));
    EXPECT_FALSE(page[QStringLiteral("CHKIBAHS")].isEnabled());
    EXPECT_FALSE(page[QStringLiteral("CMBHS")].isEnabled());
    vyber(page[QStringLiteral("CMBROZPOCET")], QStringLiteral("637004 Odvoz"));
    // Picking a line of centre 0300 must leave the restriction at the functional code; in a user
    // restricted by centre, the filter takes the chosen centre instead.
    EXPECT_EQ(page.filtre().OBMEDZENIE, QStringLiteral("'05'"));
    vyber(page[QStringLiteral("CMBROZPOCET")], QStringLiteral("xxxx"));
    // Returning to all lines opens the centre list for other users, but here the kind of
    // restriction has to keep it shut.
    EXPECT_FALSE(page[QStringLiteral("CMBHS")].isEnabled());
    // A programme narrows the functional code, never replaces it.
    vyber(page[QStringLiteral("CMBPROGRAM")], QStringLiteral("3.1"));
    QStringList listed = zoznam(page);
    listed.sort();
    const QList<Linka> lines = tabulka();
    // The functional code takes the two characters after the six of pol, so in "6370040510..."
    // mid(6, 2) gives 05. This relies on the key being built from untrimmed columns.
    EXPECT_EQ(listed, ocakavane(lines, [](const Linka &l) { return l.kodeu == u"3.1" && l.kluc.mid(6, 2) == u"05"; }));
    for (const Linka &l : lines)
        EXPECT_EQ(l.kluc.mid(6, 2), QStringLiteral("05")) << l.kluc.toStdString();
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes(*presenter_);
}

TEST_F(FinKontrolaTest, DualDisplayShowsTheConvertedTotalsInWholeUnits)
{
    ASSERT_TRUE(start(QStringLiteral("REFERENT")));
    // The dual display is switched on after the start and before the window opens, so the page
    // meets it while it is being set up.
    G_EURO = true;
    G_EURO_RATE = euroKurz;
    presenter_->clear();
    app_->shell()->_FINANČNÁ_KONTROLA();
    auto *w = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(w, nullptr);
    SUBROZPOCET &page = *w->strana();
    for (const char *n : {"ROZPOCET", "CERPANIE", "ZVYSOK"}) {
        const QString f = QString::fromLatin1(n);
        // The converted field bears the name of the original with an E in front. It is computed
        // from the total shown, not from converted lines, so rounding happens once per total.
        EXPECT_TRUE(gt::isShown(page[u'E' + f])) << n;
        EXPECT_DOUBLE_EQ(page[u'E' + f].value().toDouble(), ZAOKRDUALSK(page[f].value().toDouble() * euroKurz)) << n;
    }
    // Zero converts to zero, so the comparisons above would also pass on an unfilled page; this
    // check rules that out.
    EXPECT_GT(page[QStringLiteral("EROZPOCET")].value().toDouble(), 0.0);
}

} // namespace
