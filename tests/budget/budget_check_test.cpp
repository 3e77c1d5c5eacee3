// The budget check of a save on the demo office: one budget line with a known budget,
// drawing and commitments, and the verdict the check gives the owner form for an insert,
// an update, another agenda, the non-budget line, centre 1105, a missing line, the
// settings that let an overdraft through, and a failed query.

#include "budget_fixture.h"

#include "budget/W_CerpRozp.h"
#include "core/Start.h"
#include "core/Funkcie.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/testing.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include "support/test_paths.h"

using namespace budgettest;

namespace {

// A document form as the check sees it: it answers ZAKAZZAPISU.
class Formular : public gui::Window
{
public:
    Formular() : gui::Window(nullptr, QStringLiteral("FORMULAR"), {100, 50})
    {
        onEvent(QStringLiteral("ZAKAZZAPISU"), [this](const gui::Event &e) {
            ++volania;
            zakaz = e.value.toBool();
        });
    }
    int volania = 0;
    bool zakaz = false;
};

// The line of the cases: 632001 01 1 1 6 0100 502000 41 1.1 "Energie - obecný úrad".
void vyberRiadok()
{
    nastavVybranyRiadok({"632001", "01", "1", "1", "6", "0100", "502000", "41", "1.1"});
}

class BudgetCheckTest : public BudgetWindowFixture
{
protected:
    void SetUp() override
    {
        BudgetWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The fixture's presenter answers the boxes of start-up; each test puts its own in
        // front of it.
        ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes(*presenter_);
        const QString key = QStringLiteral(" where pol='632001' and od='01' and sk='1' and tr='1' and pt='6' and hs='0100'"
                                           " and ucet='502000' and zdroj='41' and kodeu='1.1'");
        // Budget 10,000.00 and drawing 6,000.00; other orders 2,500.00, the order being
        // changed 700.00, vouchers 300.00, no contracts or miscellaneous documents. The
        // budget is the accounting budget's line as it is now and the drawing the line's
        // postings as they are (a posting in another state does not count), whatever the work
        // table kept.
        exec(QStringLiteral("update ") + accountingDatabase() + QStringLiteral(".dbo.rozp2004 set ru=10000") + key
             + QStringLiteral(" and rok=") + sql::quote(year()));
        exec(QStringLiteral("update ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" set rozpocet=1, cerpanie=1234") + key);
        const QString rozpisy = accountingDatabase() + QStringLiteral(".dbo.trans_ro") + year();
        exec(QStringLiteral("delete from ") + rozpisy + QStringLiteral(" where EKro='632001' and HSro='0100'"));
        const QString r = QStringLiteral("insert into ") + rozpisy
            + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values ");
        exec(r + QStringLiteral("('C1','H',1,'632001','01116','0100','502000','41','1.1',4000,'U')"));
        exec(r + QStringLiteral("('C2','H',1,'632001','01116','0100','502000','41','1.1',2000,'N')"));
        exec(r + QStringLiteral("('C3','H',1,'632001','01116','0100','502000','41','1.1',50,'X')"));
        exec(QStringLiteral("delete from objednavky") + suffix() + key);
        exec(QStringLiteral("delete from platobne") + year() + key);
        exec(QStringLiteral("delete from dod_zmluvy") + year() + key);
        const QString o = QStringLiteral("insert into objednavky") + suffix()
            + QStringLiteral(" (tmst, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, uhrfakt, zvysp_dan, MesiacPlnenia) values ");
        exec(o + QStringLiteral("('INE','632001','01','1','1','6','0100','502000','41','1.1',2500,0,2500,1)"));
        exec(o + QStringLiteral("('MENENA','632001','01','1','1','6','0100','502000','41','1.1',700,0,700,1)"));
        exec(QStringLiteral("insert into platobne") + year()
             + QStringLiteral(" (tmst, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, uhrfakt, zvysp_dan, MesiacPlnenia) values ")
             + QStringLiteral("('PP','632001','01','1','1','6','0100','502000','41','1.1',300,0,300,1)"));
        vyberRiadok();
        G_NO_OVERDRAW_BLOCK = false;
    }
};

struct Pripad {
    const char *nazov;
    const char *agenda;
    const char *tmst;    // nullptr: a document just inserted
    double suma;
    bool bezZakazu;      // the settings row's BEZ_ZAKAZU
    bool zakaz;          // the verdict
    double kDispozicii;
    double objednavky, zmluvy, platobne;
};

void PrintTo(const Pripad &c, std::ostream *os) { *os << c.nazov; }

class BudgetCheckCases : public BudgetCheckTest, public ::testing::WithParamInterface<Pripad> {};

TEST_P(BudgetCheckCases, VerdictAndFigures)
{
    const Pripad c = GetParam();
    G_AGENDA_TABLE = QString::fromLatin1(c.agenda);
    G_NO_OVERDRAW_BLOCK = c.bezZakazu;
    gui::testing::TestPresenter presenter;
    Formular form;
    // The form's veto flag from an earlier save must not decide this one.
    form.zakaz = !c.zakaz;
    W_CERPROZP check(&form, c.tmst ? QVariant(QString::fromLatin1(c.tmst)) : QVariant(), nullptr, c.suma);

    EXPECT_EQ(form.volania, 1);
    EXPECT_EQ(form.zakaz, c.zakaz);
    EXPECT_EQ(check.zakazZapisu(), std::optional<bool>(c.zakaz));
    EXPECT_DOUBLE_EQ(check.ROZP().toDouble(), 10000.0);
    EXPECT_DOUBLE_EQ(check.CERP().toDouble(), 6000.0);
    EXPECT_DOUBLE_EQ(check.OBJED().toDouble(), c.objednavky);
    EXPECT_DOUBLE_EQ(check.ZMLUVY().toDouble(), c.zmluvy);
    EXPECT_DOUBLE_EQ(check.PLATOBNE().toDouble(), c.platobne);
    EXPECT_DOUBLE_EQ(check.ROZNE().toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(check.KDISPOZ().toDouble(), c.kDispozicii);
    const bool cervene = c.kDispozicii < 0;
    EXPECT_EQ(check[QStringLiteral("FIXEDBITMAP1")].isVisible(), cervene);
    EXPECT_EQ(check[QStringLiteral("TXTKDISPOZ")].textColor() == gui::Color(207, 5, 81), cervene);
    EXPECT_EQ(check[QStringLiteral("TXTKDISPOZ")].caption(), check[QStringLiteral("KDISPOZ")].text().trimmed());
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    // The check leaves the setting as start-up read it.
    EXPECT_EQ(G_NO_OVERDRAW_BLOCK, c.bezZakazu);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BudgetCheckCases,
    ::testing::Values(
        // After an insert the new row is already in its kind's sum.
        Pripad{"InsertWithEnoughBudget", "objednavky", nullptr, 0, false, false, 500, 3200, 0, 300},
        // The changed order leaves its stored 700.00; its new amount counts instead.
        Pripad{"UpdateOverdrawRefused", "objednavky", "MENENA", 1500, false, true, -300, 4000, 0, 300},
        Pripad{"UpdateToExactlyZeroPasses", "objednavky", "MENENA", 1200, false, false, 0, 3700, 0, 300},
        Pripad{"OverdrawOnlyWarnsWithBezZakazu", "objednavky", "MENENA", 1500, true, false, -300, 4000, 0, 300},
        Pripad{"SmallerChangePasses", "objednavky", "MENENA", 100, false, false, 1100, 2600, 0, 300},
        // Another agenda: the order keeps its stored remainder, the amount counts on top
        // in the agenda's own kind.
        Pripad{"OtherAgendaCountsTheAmountInItsKind", "dod_zmluvy", "MENENA", 1500, false, true, -1000, 3200, 1500, 300}),
    [](const auto &info) { return std::string(info.param.nazov); });

TEST_F(BudgetCheckTest, CentsDecideNotFloatNoise)
{
    // 10,000.30 less 6,000.00, 2,500.00, 300.20 and 1,200.10 is exactly 0.00; summed as
    // binary fractions it is a hair below zero.
    exec(QStringLiteral("update ") + accountingDatabase()
         + QStringLiteral(".dbo.rozp2004 set ru=10000.30 where pol='632001' and hs='0100' and ucet='502000' and kodeu='1.1'"));
    exec(QStringLiteral("update platobne") + year() + QStringLiteral(" set zvysp_dan=300.20 where tmst='PP'"));
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    gui::testing::TestPresenter presenter;
    Formular form;
    form.zakaz = true;
    W_CERPROZP check(&form, QStringLiteral("MENENA"), nullptr, 1200.10);
    EXPECT_FALSE(form.zakaz);
    EXPECT_DOUBLE_EQ(check.KDISPOZ().toDouble(), 0.0);
    EXPECT_FALSE(check[QStringLiteral("FIXEDBITMAP1")].isVisible());
}

TEST_F(BudgetCheckTest, CodesGivenWithoutTheirBlanksStillNameTheLine)
{
    // A line whose pt is a blank, named with an empty pt.
    nastavVybranyRiadok({"637004", "05", "1", "0", "", "0300", "518000", "41", "3.1"});
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    gui::testing::TestPresenter presenter;
    Formular form;
    W_CERPROZP check(&form, QVariant(), nullptr, 0);
    EXPECT_DOUBLE_EQ(check.ROZP().toDouble(), 18000.0);
    EXPECT_FALSE(form.zakaz);
}

TEST_F(BudgetCheckTest, NonBudgetLineIsFoundByItsKeyAndCountsItsDocuments)
{
    // The non-budget line has no budget: what its documents commit is an overdraft.
    nastavVybranyRiadok({"999999", "", "", "", "", "9999"});
    G_AGENDA_TABLE = QStringLiteral("platobne");
    gui::testing::TestPresenter presenter;
    Formular form;
    W_CERPROZP check(&form, QVariant(), nullptr, 0);
    EXPECT_DOUBLE_EQ(check.ROZP().toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(check.OBJED().toDouble(), 99.0);   // order O1 of the fixture
    EXPECT_DOUBLE_EQ(check.PLATOBNE().toDouble(), 12.0); // voucher P2
    EXPECT_DOUBLE_EQ(check.KDISPOZ().toDouble(), -111.0);
    EXPECT_TRUE(form.zakaz);
}

TEST_F(BudgetCheckTest, CentreSocialBenefitsDrawWhatWasPaidAndOnlyWarnForThisCheck)
{
    nastavVybranyRiadok({"642026", "10", "7", "0", "", "1105", "05", "111"});
    G_AGENDA_TABLE = QStringLiteral("platobne");
    gui::testing::TestPresenter presenter;
    {
        Formular form;
        form.zakaz = true;
        W_CERPROZP check(&form, QVariant(), nullptr, 0);
        // Vouchers P3 and P4 paid 40.00 and 60.00 on the sub-code 05.
        EXPECT_DOUBLE_EQ(check.CERP().toDouble(), 100.0);
        EXPECT_DOUBLE_EQ(check.ROZP().toDouble(), 1.0);
        EXPECT_LT(check.KDISPOZ().toDouble(), 0.0);
        EXPECT_FALSE(form.zakaz);
        EXPECT_TRUE(check[QStringLiteral("FIXEDBITMAP1")].isVisible());
    }
    EXPECT_FALSE(G_NO_OVERDRAW_BLOCK);

    // The next check on another centre refuses its overdraft again.
    vyberRiadok();
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    Formular form;
    W_CERPROZP check(&form, QStringLiteral("MENENA"), nullptr, 1500);
    EXPECT_TRUE(form.zakaz);
}

TEST_F(BudgetCheckTest, AdministratorsOrderOnTheMealsLineIsCheckedAgainstItsBudget)
{
    // The administrator has no restriction; the meals line of centre 1102 takes its budget
    // from the year's documents of account 357 600 (15.00) all the same.
    ASSERT_TRUE(G_RESTRICTION_LIST.isEmpty());
    nastavVybranyRiadok({"637014", "10", "7", "0", "", "1102", "357600", "111", ""});
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    gui::testing::TestPresenter presenter;
    const struct {
        double suma;
        bool zakaz;
    } cases[] = {{10.00, false}, {15.00, false}, {15.01, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suma);
        Formular form;
        W_CERPROZP check(&form, QStringLiteral("NOVA"), nullptr, c.suma);
        EXPECT_DOUBLE_EQ(check.ROZP().toDouble(), 15.0);
        EXPECT_DOUBLE_EQ(check.KDISPOZ().toDouble(), rt::round(15.0 - c.suma, 2));
        EXPECT_EQ(form.zakaz, c.zakaz);
    }
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
}

// A line the accounting budget does not hold for the user (never had, deleted since the work
// table was filled, or outside the user's restriction) is refused with a message, never
// counted as a budget of 0 or as the work table's figure.
TEST_F(BudgetCheckTest, LineTheAccountingBudgetDoesNotHoldIsRefusedWithAMessage)
{
    const struct {
        const char *nazov;
        QStringList kody;
        const char *zmena; // of the accounting budget, after the work table was filled
        const char *spat;  // the accounting budget as it was
    } pripady[] = {
        {"NeverInTheBudget", {"611000", "01", "1", "1", "6", "0100", "502000", "41", "1.1"}, nullptr, nullptr},
        {"NoLongerActive", {"632001", "01", "1", "1", "6", "0100", "502000", "41", "1.1"},
         "update %1.dbo.rozp2004 set AKT='X' where pol='632001' and hs='0100' and ucet='502000' and kodeu='1.1'",
         "update %1.dbo.rozp2004 set AKT='A' where pol='632001' and hs='0100' and ucet='502000' and kodeu='1.1'"},
        {"DeletedSince", {"632001", "01", "1", "1", "6", "0100", "502000", "41", "1.1"},
         "delete from %1.dbo.rozp2004 where pol='632001' and hs='0100' and ucet='502000' and kodeu='1.1'", nullptr},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        if (c.zmena)
            exec(QString::fromLatin1(c.zmena).arg(accountingDatabase()));
        nastavVybranyRiadok(c.kody);
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        gui::testing::TestPresenter presenter;
        Formular form;
        W_CERPROZP check(&form, QStringLiteral("NOVA"), nullptr, 10);
        EXPECT_TRUE(form.zakaz);
        EXPECT_EQ(check.zakazZapisu(), std::optional<bool>(true));
        EXPECT_TRUE(check.ROZP().isNull() || check[QStringLiteral("ROZP")].text().trimmed().isEmpty());
        ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
        EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Kontrola v rozpočte"));
        EXPECT_TRUE(presenter.boxes()[0].text.startsWith(QStringLiteral("Rozpočtová položka ") + c.kody.join(u' ')
                                                         + QStringLiteral(" nie je v rozpočte roku ") + year()))
            << boxes(presenter);
        if (c.spat)
            exec(QString::fromLatin1(c.spat).arg(accountingDatabase()));
    }
}

TEST_F(BudgetCheckTest, FailedQueryRefusesTheSave)
{
    // The vouchers table of the year has lost its remainder column.
    exec(QStringLiteral("alter table platobne") + year() + QStringLiteral(" drop column zvysp_dan"));
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    gui::testing::TestPresenter presenter;
    Formular form;
    form.zakaz = false; // an earlier save was allowed
    W_CERPROZP check(&form, QStringLiteral("MENENA"), nullptr, 1);

    EXPECT_EQ(form.volania, 1);
    EXPECT_TRUE(form.zakaz);
    EXPECT_EQ(check.zakazZapisu(), std::optional<bool>(true));
    ASSERT_EQ(presenter.boxes().size(), 2u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_EQ(presenter.boxes()[1].caption, QStringLiteral("Chyba pri overovaní v Platobné"));
    EXPECT_TRUE(presenter.boxes()[1].text.startsWith(QStringLiteral("select zml=sum(case when zvysp_dan>0 then zvysp_dan else 0 end) from platobne") + year()));
    // The fields before the failure are filled, the available amount is not.
    EXPECT_DOUBLE_EQ(check.OBJED().toDouble(), 2500.0 + 1);
    EXPECT_TRUE(check[QStringLiteral("KDISPOZ")].text().trimmed().isEmpty());
    EXPECT_TRUE(check[QStringLiteral("FIXEDBITMAP1")].isVisible());
}

TEST_F(BudgetCheckTest, FailedBudgetQueryRefusesTheSaveToo)
{
    exec(QStringLiteral("drop table ") + accountingDatabase() + QStringLiteral(".dbo.rozp2004"));
    gui::testing::TestPresenter presenter;
    Formular form;
    W_CERPROZP check(&form, QVariant(), nullptr, 0);
    EXPECT_TRUE(form.zakaz);
    ASSERT_EQ(presenter.boxes().size(), 2u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[1].caption, QStringLiteral("Chyba pri overovaní v rozpočte"));
}

TEST_F(BudgetCheckTest, KeyAndRecordKeyAreQuoted)
{
    G_SELECTED_POL = QStringLiteral("63'001");
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    gui::testing::TestPresenter presenter;
    Formular form;
    W_CERPROZP check(&form, QStringLiteral("O'Brien"), nullptr, 5);
    // No statement failed: the one box says that no such line is in the budget.
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Kontrola v rozpočte"));
    EXPECT_TRUE(presenter.boxes()[0].text.startsWith(QStringLiteral("Rozpočtová položka 63'001 01 1 1 6 0100 502000 41 1.1 ")))
        << boxes(presenter);
    EXPECT_EQ(form.volania, 1);
    EXPECT_TRUE(form.zakaz);
}

TEST_F(BudgetCheckTest, WithoutAccountingControlNothingRuns)
{
    G_ACCOUNTING_CONTROL = false;
    gui::testing::TestPresenter presenter;
    Formular form;
    W_CERPROZP check(&form, QVariant(), nullptr, 1e9);
    EXPECT_EQ(form.volania, 0);
    EXPECT_FALSE(check.zakazZapisu().has_value());
    EXPECT_TRUE(check.ROZP().isNull() || check[QStringLiteral("ROZP")].text().trimmed().isEmpty());
}

TEST_F(BudgetCheckTest, DialogShowsItsFiguresAndClosesWithOK)
{
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    gui::testing::TestPresenter presenter;
    Formular form;
    W_CERPROZP check(&form, QStringLiteral("MENENA"), nullptr, 1500);
    QString shown;
    presenter.onDialog([&](gui::DialogWindow &d) {
        shown = d.caption() + u'|' + d[QStringLiteral("TXTKDISPOZ")].caption() + u'|' + d[QStringLiteral("OBJED")].text();
        gui::testing::savePng(&d, QDir(testpaths::binaryDir()).filePath(QStringLiteral("cerprozp.png")));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    EXPECT_EQ(check.Show(), 1);
    EXPECT_EQ(shown, QStringLiteral("Kontrola v rozpočte|-300.00|4,000.00"));
    EXPECT_TRUE(form.zakaz);
}

// The check is a function of the line, the document and the connection: the selected line,
// the agenda and the owner play no part, and the dialog built on its verdict shows its figures.
TEST_F(BudgetCheckTest, VerdictComesFromTheLineTheDocumentAndTheConnectionAlone)
{
    nastavVybranyRiadok({"611000", "01", "1", "1", "1", "0100", "502000", "41", ""});
    G_AGENDA_TABLE = QStringLiteral("platobne");
    gui::testing::TestPresenter presenter;
    const RiadokRozpoctu riadok{QStringLiteral("632001"), QStringLiteral("01"),   QStringLiteral("1"),
                                QStringLiteral("1"),      QStringLiteral("6"),    QStringLiteral("0100"),
                                QStringLiteral("502000"), QStringLiteral("41"),   QStringLiteral("1.1")};
    const VerdiktRozpoctu v =
        overRozpocet(riadok, {QStringLiteral("objednavky"), QStringLiteral("MENENA"), Suma::zJednotiek(150000)}, *G_WRITE_CONNECTION, kontextPenazi(QStringLiteral("objednavky")));

    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    EXPECT_EQ(v.rozpocet, std::optional<Suma>(Suma::zJednotiek(1000000)));
    EXPECT_EQ(v.cerpanie, std::optional<Suma>(Suma::zJednotiek(600000)));
    EXPECT_EQ(v.objednavky, std::optional<Suma>(Suma::zJednotiek(400000))); // 2,500.00 of the others and the new 1,500.00
    EXPECT_EQ(v.platobne, std::optional<Suma>(Suma::zJednotiek(30000)));
    EXPECT_EQ(v.zmluvy, std::optional<Suma>(Suma::zJednotiek(0)));
    EXPECT_EQ(v.rozne, std::optional<Suma>(Suma::zJednotiek(0)));
    EXPECT_EQ(v.kDispozicii, std::optional<Suma>(Suma::zJednotiek(-30000)));
    EXPECT_TRUE(v.prekrocene);
    EXPECT_TRUE(v.zakaz);
    EXPECT_FALSE(v.zlyhala);
    EXPECT_EQ(G_SELECTED_POL, QStringLiteral("611000"));
    EXPECT_EQ(G_AGENDA_TABLE, QStringLiteral("platobne"));

    W_CERPROZP dialog(nullptr, v);
    EXPECT_EQ(dialog.zakazZapisu(), std::optional<bool>(true));
    EXPECT_EQ(dialog[QStringLiteral("TXTKDISPOZ")].caption(), QStringLiteral("-300.00"));
    EXPECT_EQ(dialog[QStringLiteral("OBJED")].text().trimmed(), QStringLiteral("4,000.00"));
    EXPECT_TRUE(dialog[QStringLiteral("FIXEDBITMAP1")].isVisible());
}

TEST_F(BudgetCheckTest, EnterClosesTheDialogAsOKDoes)
{
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    gui::testing::TestPresenter presenter;
    Formular form;
    W_CERPROZP check(&form, QStringLiteral("MENENA"), nullptr, 1500);
    presenter.onDialog([&](gui::DialogWindow &) { gui::testing::pressKeyInFocus(Qt::Key_Return); });
    EXPECT_EQ(check.Show(), 1);
    EXPECT_TRUE(form.zakaz);
}

// A delete has no line of its own: a refused one says that the document was not deleted and
// names each line it moves with that line's own figure; one that passes says nothing unless it
// leaves a line over its budget.
TEST_F(BudgetCheckTest, ADeleteIsToldOfByTheLinesItMovesEachWithItsOwnFigure)
{
    const auto polozka = [](const char *riadok, double kDispozicii, bool zvysuje, bool zakaz) {
        VerdiktRozpoctu::InaPolozka p;
        p.riadok = QString::fromUtf8(riadok);
        p.kDispozicii = Suma::zCisla(kDispozicii);
        p.zvysuje = zvysuje;
        p.prekrocena = kDispozicii < 0;
        p.zakaz = zakaz;
        return p;
    };
    VerdiktRozpoctu odmietnuty;
    odmietnuty.vymaz = odmietnuty.zakaz = odmietnuty.inaPolozka = true;
    odmietnuty.ine = {polozka("633006 01 1 1 0100", 120, false, false), polozka("637004 01 1 1 0100", -50, true, true)};
    VerdiktRozpoctu prekroceny = odmietnuty;
    prekroceny.zakaz = prekroceny.inaPolozka = false;
    prekroceny.ine[1].zakaz = false;
    VerdiktRozpoctu volny = prekroceny;
    volny.ine.pop_back();

    gui::testing::TestPresenter presenter;
    ukazKontroluVRozpocte(nullptr, odmietnuty);
    ukazKontroluVRozpocte(nullptr, prekroceny);
    ukazKontroluVRozpocte(nullptr, volny);
    EXPECT_EQ(presenter.dialogsRun(), 0);
    ASSERT_EQ(presenter.boxes().size(), 2u);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Kontrola v rozpočte"));
    EXPECT_EQ(presenter.boxes()[0].text,
              QStringLiteral("Doklad nebol vymazaný, lebo výmaz zaťažuje položku nad jej rozpočet.\n"
                             "Položka 633006 01 1 1 0100: k dispozícii 120,00 - výmaz ju zaťažuje menej.\n"
                             "Položka 637004 01 1 1 0100: k dispozícii -50,00 - výmaz ju zaťažuje nad rozpočet."));
    EXPECT_EQ(presenter.boxes()[1].text,
              QStringLiteral("Doklad je vymazaný.\n"
                             "Položka 633006 01 1 1 0100: k dispozícii 120,00 - výmaz ju zaťažuje menej.\n"
                             "Položka 637004 01 1 1 0100: k dispozícii -50,00 - je prekročená; prekročenie sa len oznamuje."));
}

} // namespace
