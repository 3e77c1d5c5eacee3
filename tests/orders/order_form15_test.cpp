// The fifteen-line order form of the office that keeps fifteen item lines ("Harvino"):
// its table, the insert column by column, change, copy, history of totals, the print that
// reads what the form wrote, its own rules, and the year roll-over that makes the
// fifteen-line table. What it does as the ten-line form does is in order_forms_test.cpp.

#include "order_fixture.h"
#include "support/opened_documents.h"
#include "support/wait_window_closer.h"

#include "addressbook/Adresar.h"
#include "addressbook/Adresy.h"

#include "budget/FinKontrola.h"
#include "budget/SubRozpocet.h"
#include "core/StrukturaTabuliek.h"
#include "orders/W_Objednavky15.h"
#include "printing/Tlac.h"
#include "printing/ZaklOknoTlac.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoDotaz.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMap>
#include <QMessageBox>
#include <QTimer>

class Order15Test : public OrderFormFixture<W_OBJEDNAVKY15> {
protected:
    // Types into the field and leaves it: whether the picker that opened then was of the
    // class (it is left with "Opustiť"; none opened: false).
    template <class PICKER>
    bool otvorilVyber(W_OBJEDNAVKY15 *f, const QString &field, const QString &text)
    {
        bool jeho = false;
        presenter_->onDialog([&](gui::DialogWindow &d) {
            jeho = qobject_cast<PICKER *>(&d) != nullptr;
            d.dispatch(QStringLiteral("BTNOPUSTI"));
        });
        type(f, field, text);
        return jeho;
    }
    W_OBJEDNAVKY15 *vyplnenaNova()
    {
        W_OBJEDNAVKY15 *f = openNew();
        if (!f)
            return nullptr;
        vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
        riadokPolozky(f, 1, QStringLiteral("Tonery do tlačiarne"), QStringLiteral("3"), QStringLiteral("ks"),
                      QStringLiteral("2.50"));
        riadokPolozky(f, 2, QStringLiteral("Papier A4 'Extra'"), QStringLiteral("2"), QStringLiteral("bal"),
                      QStringLiteral("10"));
        riadokPolozky(f, 11, QStringLiteral("Obálky C5"), QStringLiteral("4"), QStringLiteral("bal5"),
                      QStringLiteral("1.25"));
        riadokPolozky(f, 15, QStringLiteral("Pečiatka"), QStringLiteral("1"), QStringLiteral("kus"),
                      QStringLiteral("12.40"));
        type(f, QStringLiteral("DODLEHOTA"), QStringLiteral("do 14 dní"));
        type(f, QStringLiteral("ZMLUVA"), QStringLiteral("Z-2026/7"));
        type(f, QStringLiteral("POZN"), QStringLiteral("Dodať na podateľňu"));
        gui::testing::choose(c(f, QStringLiteral("CMBVYBAVUJE")), QStringLiteral("Peter Horváth"));
        gui::testing::choose(c(f, QStringLiteral("CMBODBERATEL")), QStringLiteral("Ing. Jozef Baláž, starosta"));
        return f;
    }
};

TEST_F(Order15Test, ANewOrderIsWrittenColumnByColumnInTheFifteenLineOrderAndPrintedFromIt)
{
    W_OBJEDNAVKY15 *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), QStringLiteral("W_OBJEDNAVKY15"));
    EXPECT_DOUBLE_EQ(f->MNOZSTVOSPOLU().toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU11")).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 44.9);
    const QString ucet = f->UCET().toString(), zdroj = f->ZDROJ().toString(), kodeu = f->PROGRAM().toString();
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    ASSERT_EQ(refreshes.size(), 1u);
    const QString key = refreshes[0].toString();
    const QString dnes = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));

    // Every column of the fifteen-line table with its value in the row.
    std::vector<std::pair<QString, QVariant>> expected = {
        {"tmst", key}, {"rodcis", "1"}, {"priezvisko", "Kancelária Plus s.r.o."}, {"ulica", "Hlavná 45"},
        {"pscmesto", "040 01 Košice"}, {"ks", ""}, {"prav", ".T."}, {"cislo", 2.0}, {"DatVystav", dnes}};
    const QStringList predmety = {"Tonery do tlačiarne", "Papier A4 \"Extra\"", "", "", "", "", "", "", "", "",
                                  "Obálky C5", "", "", "", "Pečiatka"};
    const QList<double> mnozstva = {3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1};
    const QStringList mj = {"ks", "bal", "", "", "", "", "", "", "", "", "bal5", "", "", "", "kus"};
    const QList<double> ceny = {2.5, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1.25, 0, 0, 0, 12.4};
    const auto lines = [&](const char *column, int from, int to, auto &&value) {
        for (int n = from; n <= to; ++n)
            expected.emplace_back(QStringLiteral("%1%2").arg(QLatin1String(column)).arg(n), value(n - 1));
    };
    const auto text = [](const QStringList &l) { return [&l](int i) { return QVariant(l.at(i)); }; };
    const auto number = [](const QList<double> &l) { return [&l](int i) { return QVariant(l.at(i)); }; };
    const auto product = [&](int i) { return QVariant(mnozstva.at(i) * ceny.at(i)); };
    lines("predmet", 1, 10, text(predmety));
    lines("mnozstvo", 1, 11, number(mnozstva));
    lines("mj", 1, 10, text(mj));
    lines("jcena", 1, 10, number(ceny));
    lines("spolu", 1, 10, product);
    const std::vector<std::pair<QString, QVariant>> middle = {
        {"p_dan", 44.9}, {"pozn", "Dodať na podateľňu"}, {"uhrfakt", 0.0}, {"zvysp_dan", 44.9}, {"od", "01"},
        {"sk", "1"}, {"tr", "1"}, {"pt", "6"}, {"pol", "633006"}, {"hs", "0100"}, {"cmbRozp", "Všeobecný materiál"},
        {"DodLehota", "do 14 dní"}, {"sumafakt", 0.0}, {"chktextova", ".F."}, {"textovacast", ""}, {"ucet", ucet},
        {"zdroj", zdroj}, {"korekcia", 0.0}, {"MesiacPlnenia", double(QDate::currentDate().month())},
        {"vystavovatel", "Mária Kováčová"}, {"kodeu", kodeu}, {"location", ""}, {"chkzverejnit", ".F."},
        {"ico_rc", "46123457"}, {"idzverejnene", 0.0}, {"cmbVybavuje", "Peter Horváth"},
        {"cmbOdberatel", "Ing. Jozef Baláž, starosta"}, {"zmluva", "Z-2026/7"}};
    expected.insert(expected.end(), middle.begin(), middle.end());
    lines("predmet", 11, 15, text(predmety));
    lines("mnozstvo", 12, 15, number(mnozstva));
    lines("mj", 11, 15, text(mj));
    lines("jcena", 11, 15, number(ceny));
    lines("spolu", 11, 15, product);
    const std::vector<std::pair<QString, QVariant>> tail = {
        {"mnozstvospolu", 10.0}, {"chkbezDPH", ".F."}, {"cfaktury", ""}, {"DatZverej", "          "}, {"StavObehu", ""}};
    expected.insert(expected.end(), tail.begin(), tail.end());

    expectWholeRow(QStringLiteral("tmst=") + sql::quote(key), expected);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(presenter_->boxes().size(), 0u);

    // The fifteen-line print reads the lines, line 11's quantity and the total quantity.
    ASSERT_EQ(naplnTlacTabulku(TlacVariant::patnastRiadkov, key).vysledok, TlacObjednavka::OK);
    sql::Select print(*G_READ_CONNECTION, QStringLiteral("select * from ") + tlacTabulka());
    ASSERT_TRUE(print.execute());
    ASSERT_EQ(print.recCount(), 1);
    EXPECT_EQ(print.value(QStringLiteral("predmet15")).toString().trimmed(), QStringLiteral("Pečiatka"));
    EXPECT_EQ(print.value(QStringLiteral("predmet11")).toString().trimmed(), QStringLiteral("Obálky C5"));
    EXPECT_DOUBLE_EQ(print.value(QStringLiteral("mnozstvo11")).toString().toDouble(), 4.0);
    EXPECT_EQ(print.value(QStringLiteral("jcena15")).toString().trimmed(), QStringLiteral("12.40"));
    EXPECT_DOUBLE_EQ(print.value(QStringLiteral("mnozstvosp")).toString().toDouble(), 10.0);
}

// Each quantity stands in the form as the order prints it ("1.00" where the print has it so):
// every line's, line 11's and the total.
TEST_F(Order15Test, TheQuantitiesShowAsPrinted)
{
    W_OBJEDNAVKY15 *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    QMap<QString, QString> voFormulari;
    for (const char *pole : {"MNOZSTVO1", "MNOZSTVO2", "MNOZSTVO11", "MNOZSTVO15", "MNOZSTVOSPOLU"})
        voFormulari[QString::fromLatin1(pole)] = c(f, QString::fromLatin1(pole)).text().trimmed();
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    ASSERT_EQ(refreshes.size(), 1u);
    ASSERT_EQ(naplnTlacTabulku(TlacVariant::patnastRiadkov, refreshes[0].toString()).vysledok, TlacObjednavka::OK);
    sql::Select print(*G_READ_CONNECTION, QStringLiteral("select * from ") + tlacTabulka());
    ASSERT_TRUE(print.execute());
    ASSERT_EQ(print.recCount(), 1);
    const QMap<QString, QString> tlac = {{"MNOZSTVO1", "mnozstvo1"}, {"MNOZSTVO2", "mnozstvo2"}, {"MNOZSTVO11", "mnozstvo11"},
                                         {"MNOZSTVO15", "mnozstvo15"}, {"MNOZSTVOSPOLU", "mnozstvosp"}};
    for (auto it = tlac.begin(); it != tlac.end(); ++it) {
        const QString vytlacene = print.value(it.value()).toString().trimmed();
        EXPECT_TRUE(vytlacene.contains(u'.')) << it.key().toStdString() << ": " << vytlacene.toStdString();
        EXPECT_EQ(voFormulari.value(it.key()), vytlacene) << it.key().toStdString();
    }
}

// Types the text where the keyboard is, key by key, as a clerk does.
static void napisTu(const QString &text)
{
    for (QChar ch : text) {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
    QCoreApplication::processEvents();
}

TEST_F(Order15Test, TwelveLinesTypedWithTabLandInTheirColumns)
{
    W_OBJEDNAVKY15 *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    gui::testing::focus(c(f, QStringLiteral("PREDMET1")));
    for (int n = 1; n <= 12; ++n) {
        for (const QString &text : {QStringLiteral("Vec %1").arg(n), QString::number(n), QStringLiteral("ks"),
                                    QStringLiteral("%1.50").arg(n)}) {
            napisTu(text);
            gui::testing::tab();
        }
    }
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(c(f, QStringLiteral("PREDMET%1").arg(n)).text(), QStringLiteral("Vec %1").arg(n));
        EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("MNOZSTVO%1").arg(n)).toDouble(), n);
        EXPECT_EQ(c(f, QStringLiteral("MJ%1").arg(n)).text(), QStringLiteral("ks"));
        EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("JCENA%1").arg(n)).toDouble(), n + 0.5);
        EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU%1").arg(n)).toDouble(), n * (n + 0.5));
    }
    // After the twelfth line the keyboard is in the thirteenth.
    EXPECT_TRUE(c(f, QStringLiteral("PREDMET13")).hasFocus());
}

namespace {

// The recomputation of the invoice pairing, handed over as the program hands it while this
// lives; what was handed over before is taken back when it ends.
struct SKontrolami {
    ShellRozsirenia shell = rozsirenia();
    KontrolyNaMieste kontroly;
    SKontrolami() { registrujKontroly(); }
    ~SKontrolami() { rozsirenia() = shell; }
    SKontrolami(const SKontrolami &) = delete;
    SKontrolami &operator=(const SKontrolami &) = delete;
};

} // namespace

TEST_F(Order15Test, ANewOrderUnderAccountingControlRecomputesTheYearsRemainingSumsBeforeItsCheck)
{
    const SKontrolami sKontrolami;
    underAccountingControl();
    // The office's own order (250.00, nothing paid) carries a remaining sum nobody refreshed.
    ASSERT_TRUE(exec(QStringLiteral("update ") + objednavky() + QStringLiteral(" set zvysp_dan=999 where cislo=1")));
    W_OBJEDNAVKY15 *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    ASSERT_EQ(kontroly.size(), 1u);
    // The check counted what the order truly commits.
    EXPECT_DOUBLE_EQ(col(QStringLiteral("zvysp_dan"), QStringLiteral("cislo=1")).toDouble(), 250.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("zvysp_dan"), QStringLiteral("cislo=2")).toDouble(), 44.9);
}

TEST_F(Order15Test, ChangeKeepsTheLinesRecordsTheTotalChangeAndCopyMakesANewOrder)
{
    W_OBJEDNAVKY15 *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), QStringLiteral("W_OBJEDNAVKY15"));
    EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET12")).toString(), QStringLiteral("Licencia antivírus"));
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("MNOZSTVO12")).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("MNOZSTVOSPOLU")).toDouble(), 8.0);
    EXPECT_EQ(f->CPOVSUMA(), QStringLiteral("        250.00"));
    EXPECT_TRUE(f->CMBROZP().toString().startsWith(QStringLiteral("635002 Údržba výpočtovej techniky")));
    riadokPolozky(f, 13, QStringLiteral("Záloha dát"), QStringLiteral("1"), QStringLiteral("ks"), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 300.0);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    const QString w = QStringLiteral("cislo=1");
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), w).toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu13"), w).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("mnozstvospolu"), w).toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("mnozstvo11"), w).toDouble(), 0.0);
    EXPECT_EQ(col(QStringLiteral("predmet12"), w).toString(), QStringLiteral("Licencia antivírus"));
    EXPECT_EQ(col(QStringLiteral("vystavovatel"), w).toString(), QStringLiteral("Peter Horváth"));
    EXPECT_EQ(col(QStringLiteral("cmbRozp"), w).toString().trimmed(), QStringLiteral("Údržba výpočtovej techniky"));
    const QString key = col(QStringLiteral("tmst"), w).toString();
    EXPECT_DOUBLE_EQ(povodnaSuma(key).toDouble(), 250.0);

    // Opened again the history lists the former total; a copy becomes order 2, a new order
    // with no change of its total.
    f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(c(f, QStringLiteral("UPRAVYSUMYVIEW")).cellText(0, QStringLiteral("POVSUMA")),
              QStringLiteral("        250.00"));
    f->runCommand(26623);
    ASSERT_TRUE(f->jeZatvoreny());
    f = openRow(1, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CISLO().toInt(), 2);
    EXPECT_EQ(f->VYSTAVOVATEL().toString(), QStringLiteral("Mária Kováčová"));
    EXPECT_EQ(c(f, QStringLiteral("UPRAVYSUMYVIEW")).rowCount(), 0);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 2);
    EXPECT_EQ(col(QStringLiteral("predmet13"), QStringLiteral("cislo=2")).toString(), QStringLiteral("Záloha dát"));
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=1")).toDouble(), 300.0);
}

// Where the fifteen-line form goes its own way: the supplier fields without the address
// book, the textual switch of its fifteen lines, the supplier look-up by IČO (never the
// business register), the publication date it keeps, and the attachment it opens.
TEST_F(Order15Test, TheRulesOfItsOwnAgainstTheTenLineForm)
{
    OpenedDocuments opened;
    const QString pdf = filePath(QStringLiteral("scan.pdf"));
    const QString skript = filePath(QStringLiteral("spusti.sh"));
    for (const QString &path : {pdf, skript}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
    }
    struct Case {
        const char *what;
        bool addressBook;
        std::function<void(W_OBJEDNAVKY15 *)> check;
    };
    const Case cases[] = {
        {"address book off: the IČO is typed into RODCIS and looked up in the older list", false,
         [&](W_OBJEDNAVKY15 *f) {
             EXPECT_FALSE(gui::testing::isShown(c(f, QStringLiteral("ICO_RC"))));
             EXPECT_TRUE(gui::testing::isShown(c(f, QStringLiteral("RODCIS"))));
             EXPECT_FALSE(c(f, QStringLiteral("RODCIS")).isReadOnly());
             EXPECT_TRUE(otvorilVyber<W_ADRBRO>(f, QStringLiteral("RODCIS"), QStringLiteral("46123457")));
         }},
        {"address book on: the id moves aside, the IČO shows in its place", true,
         [&](W_OBJEDNAVKY15 *f) {
             EXPECT_TRUE(gui::testing::isShown(c(f, QStringLiteral("ICO_RC"))));
             EXPECT_FALSE(c(f, QStringLiteral("ICO_RC")).isReadOnly());
             EXPECT_FALSE(gui::testing::isShown(c(f, QStringLiteral("RODCIS"))));
         }},
        {"an IČO the address book lacks opens the picker, never the business register", true,
         [&](W_OBJEDNAVKY15 *f) {
             G_NEW_HELPER_DLL_DATE = QDate(2021, 3, 1);
             EXPECT_TRUE(otvorilVyber<W_ADRESAR>(f, QStringLiteral("ICO_RC"), QStringLiteral("99999999")));
             EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->boxes()[0].text.toStdString();
             G_NEW_HELPER_DLL_DATE = QDate();
         }},
        {"the textual switch hides the fifteen lines and the total quantity and keeps them", true,
         [&](W_OBJEDNAVKY15 *f) {
             gui::testing::click(c(f, QStringLiteral("CHKTEXTOVA")));
             EXPECT_TRUE(gui::testing::isShown(c(f, QStringLiteral("TEXTOVACAST"))));
             for (const char *name : {"PREDMET1", "PREDMET15", "SPOLU12", "MNOZSTVOSPOLU", "TXTJEDCENA"})
                 EXPECT_FALSE(gui::testing::isShown(c(f, QLatin1String(name)))) << name;
             EXPECT_FALSE(c(f, QStringLiteral("P_DAN")).isReadOnly());
             gui::testing::click(c(f, QStringLiteral("CHKTEXTOVA")));
             EXPECT_TRUE(gui::testing::isShown(c(f, QStringLiteral("PREDMET15"))));
             EXPECT_TRUE(gui::testing::isShown(c(f, QStringLiteral("MNOZSTVOSPOLU"))));
             EXPECT_TRUE(c(f, QStringLiteral("P_DAN")).isReadOnly());
             EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET12")).toString(), QStringLiteral("Licencia antivírus"));
         }},
        {"a published order keeps the date publication wrote and saves without one", true,
         [&](W_OBJEDNAVKY15 *f) {
             EXPECT_TRUE(c(f, QStringLiteral("DATZVEREJ")).isReadOnly());
             EXPECT_FALSE(gui::testing::isShown(c(f, QStringLiteral("BTNZVEREJNIT"))));
             f->IDZVEREJNENE(5123);
             f->CHKZVEREJNIT(true);
             type(f, QStringLiteral("POZN"), QStringLiteral("Zverejnená"));
             f->runCommand(26624);
             EXPECT_TRUE(f->jeZatvoreny());
             EXPECT_EQ(col(QStringLiteral("idzverejnene"), QStringLiteral("cislo=1")).toInt(), 5123);
         }},
        {"the scan opens only when it is a document", true,
         [&](W_OBJEDNAVKY15 *f) {
             f->LOCATION(skript);
             gui::testing::click(c(f, QStringLiteral("BTNZOBRAZIT")));
             EXPECT_TRUE(opened.files.isEmpty());
             ASSERT_EQ(presenter_->boxes().size(), 1u);
             EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Príloha"));
             f->LOCATION(pdf);
             gui::testing::click(c(f, QStringLiteral("BTNZOBRAZIT")));
             EXPECT_EQ(opened.files, QStringList{QFileInfo(pdf).canonicalFilePath()});
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        G_ADDRESS_BOOK = k.addressBook;
        W_OBJEDNAVKY15 *f = openRow(1, false);
        ASSERT_NE(f, nullptr);
        shell_->show();
        f->showWindow();
        QCoreApplication::processEvents();
        presenter_->clear();
        opened.files.clear();
        k.check(f);
        if (!f->jeZatvoreny())
            f->closeWindow();
        QCoreApplication::processEvents();
    }
}

// The fifteen-line form brings the year's remaining sums up to date before the money write:
// another workstation's lock held meanwhile (a real second process) shows the wait window
// over the form from that step on, closing it (as the window manager's close does) stops the
// save, the form stays with what was typed, nothing is stored and one box says so.
TEST_F(Order15Test, EveryWaitCanBeStoppedInTheFifteenLineOrdersSave)
{
    const SKontrolami sKontrolami;
    underAccountingControl();
    // A remaining sum nobody refreshed: the run before the save has something to write.
    ASSERT_TRUE(exec(QStringLiteral("update ") + objednavky() + QStringLiteral(" set zvysp_dan=999 where cislo=1")));
    const int pred = count(objednavky());
    W_OBJEDNAVKY15 *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    presenter_->clear();

    // The wait window, once it shows, is closed as the window manager's close (Alt+F4) does.
    WaitWindowCloser zatvarac;
    ASSERT_TRUE(workWhileAnotherHoldsTheLock(this->folder(), zatvarac, [f] { f->runCommand(26624); }));

    EXPECT_EQ(zatvarac.riadok.toStdString(), "Uloženie objednávky čaká, kým iná pracovná stanica dokončí svoj zápis.");
    EXPECT_EQ(zatvarac.nad, f->window()) << "the wait window stands over no window of the clerk's";
    EXPECT_TRUE(zatvarac.skryteHned) << "closing the wait window did not stop the wait";
    EXPECT_FALSE(f->jeZatvoreny()) << "the form closed as if saved";
    EXPECT_EQ(c(f, QStringLiteral("PREDMET15")).text(), QStringLiteral("Pečiatka"));
    EXPECT_EQ(count(objednavky()), pred) << "the stopped save stored the order";
    EXPECT_DOUBLE_EQ(col(QStringLiteral("zvysp_dan"), QStringLiteral("cislo=1")).toDouble(), 999.0)
        << "the stopped run stored its sums";
    EXPECT_TRUE(kontroly.empty()) << "the budget check ran after the stop";
    ASSERT_EQ(presenter_->captionsAndTexts().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Zápis zastavený"));
    EXPECT_TRUE(presenter_->boxes()[0].text.contains(QStringLiteral("Uloženie objednávky: zápis sa neuskutočnil, nič z neho nebolo uložené.")))
        << presenter_->boxes()[0].text.toStdString();

    // With nobody holding the lock the same form saves its order.
    presenter_->clear();
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    EXPECT_EQ(count(objednavky()), pred + 1);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("zvysp_dan"), QStringLiteral("cislo=1")).toDouble(), 250.0);
}

// Escape after a supplier's name is typed (the field still being edited) asks whether to leave
// without saving, and the question, a real box, stands in front with the keys: the name's
// lookup in the address book does not open over it and hide it. After "Nie" the form keeps
// the name, and leaving the field within the form looks the name up.
TEST_F(Order15Test, EscapeAsksInFrontAndTheNameIsLookedUpAfter)
{
    // Shows each box as the program does (a modal box run in its own loop, the keys given
    // back after it) and answers it "Nie" once it has the keys; a dialog run meanwhile (the
    // address book's picker) is noted and left at once.
    struct Predok : gui::QtPresenter {
        std::vector<QString> otazky;
        bool vPredu = false;      // the box was the active window while it asked
        QStringList dialogy;      // the dialogs run, "nad otázkou" after one run while the box stood
        bool otazkaStoji = false;
        gui::Answer showBox(const gui::MessageBox &box) override
        {
            otazky.push_back(box.caption + QStringLiteral(": ") + box.text);
            const qsizetype pocetDialogov = dialogy.size();
            QTimer odpoved;
            QDeadlineTimer najdlhsie(30000);
            odpoved.setInterval(20);
            QObject::connect(&odpoved, &QTimer::timeout, [&] {
                auto *mb = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                const bool aktivna = mb && QApplication::activeWindow() == mb;
                if (!mb || (!aktivna && dialogy.size() == pocetDialogov && !najdlhsie.hasExpired()))
                    return;
                // Once it is in front, a moment more: a lookup started by the field it took the
                // keys from would run now.
                QCoreApplication::processEvents();
                vPredu = aktivna && QApplication::activeWindow() == mb && dialogy.size() == pocetDialogov;
                odpoved.stop();
                mb->done(QMessageBox::No);
            });
            odpoved.start();
            otazkaStoji = true;
            const gui::Answer a = gui::QtPresenter::showBox(box);
            otazkaStoji = false;
            return a;
        }
        int showModal(gui::DialogWindow &d) override
        {
            dialogy << d.name() + (otazkaStoji ? QStringLiteral(" nad otázkou") : QString());
            return 0;
        }
        QStringList showPicker(gui::FilePick, const gui::FileDialog &) override { return {}; }
    } predok;
    W_OBJEDNAVKY15 *f = openNew();
    ASSERT_NE(f, nullptr);
    gui::testing::activate(f->window());
    gui::Control &meno = c(f, QStringLiteral("PRIEZVISKO"));
    gui::testing::type(meno, QStringLiteral("Javor"));
    ASSERT_TRUE(f->isAncestorOf(QApplication::focusWidget()));
    gui::setPresenter(&predok);
    gui::testing::pressKeyInFocus(Qt::Key_Escape);
    QCoreApplication::processEvents();
    const QStringList dialogyPriOtazke = predok.dialogy;
    // The name left within the form: its lookup runs now.
    gui::testing::pressKeyInFocus(Qt::Key_Tab);
    QCoreApplication::processEvents();
    gui::setPresenter(presenter_.get());

    EXPECT_EQ(predok.otazky, std::vector<QString>{QStringLiteral("Varovanie: Chceš skutočne návrat bez zápisu ?")});
    EXPECT_TRUE(predok.vPredu) << "the question did not stand in front with the keys";
    EXPECT_TRUE(dialogyPriOtazke.isEmpty()) << "the name's lookup opened over the question: "
                                            << dialogyPriOtazke.join(u',').toStdString();
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(meno.text().trimmed(), QStringLiteral("Javor"));
    EXPECT_EQ(predok.dialogy.size(), 1) << predok.dialogy.join(u',').toStdString();
}

// The year roll-over at the office gives the next year the fifteen-line table of the
// schema, column for column, from this year's ten-line one.
class Order15RollOverTest : public OrderFixture {};

TEST_F(Order15RollOverTest, TheNextYearGetsTheFifteenLineTable)
{
    G_OFFICE_NAME = QStringLiteral("Harvino");
    const QString next = QString::number(year().toInt() + 1);
    sql::Connection m(connectionSettings());
    ASSERT_TRUE(m.connect());
    ASSERT_TRUE(m.setAutoCommit(false));
    ASSERT_TRUE(vytvorTabulkyRoka(m, year(), next));
    EXPECT_TRUE(presenter_->boxes().empty());
    m.disconnect();
    const QStringList rolled = columns(QStringLiteral("objednavky") + next);
    ASSERT_TRUE(runScript(skriptSchemy(QStringLiteral("orders15_year.sql"))));
    EXPECT_EQ(rolled, columns(QStringLiteral("objednavky") + suffix()));
    EXPECT_EQ(columns(QStringLiteral("objednavky") + next + QStringLiteral("_delete")), rolled);
    EXPECT_EQ(count(QStringLiteral("objednavky") + next), 0);
}

// An office that kept ten item lines is switched over to fifteen: the start-up's schema
// upgrade gives its orders tables (live and deleted) the fifteen-line columns, its orders keep
// their lines and their total quantity, and the fifteen-line form saves a new order.
class Order15SwitchTest : public OrderFixture {};

TEST_F(Order15SwitchTest, AnOfficeSwitchedToFifteenLinesGetsTheFormsColumnsAndSavesAnOrder)
{
    const QString o = objednavky();
    const int cislo = value(QStringLiteral("select min(cislo) from ") + o).toInt();
    const QString kde = QStringLiteral("cislo=") + QString::number(cislo);
    const double spolu = col(QStringLiteral("mnozstvo11"), kde).toDouble();
    const QString predmet1 = col(QStringLiteral("predmet1"), kde).toString();
    const int orders = count(o);

    G_OFFICE_NAME = QStringLiteral("Harvino");
    sql::Connection m(connectionSettings());
    ASSERT_TRUE(m.connect());
    ASSERT_TRUE(m.setAutoCommit(false));
    ASSERT_TRUE(doplnStrukturuTabuliek(m)) << presenter_->captionsAndTexts().size();
    m.disconnect();
    EXPECT_EQ(presenter_->captionsAndTexts(), std::vector<QString>());

    // Every column the fifteen-line form writes, in both tables, which keep one order.
    const TvarTabulky tvar{year().toInt(), true, G_HAS_INVOICE_COLUMN, false, true};
    QStringList live = columns(o), deleted = columns(o + QStringLiteral("_delete"));
    for (QString &c : live)
        c = c.toLower();
    for (const Stlpec &s : stlpceTabulky(QStringLiteral("objednavky"), tvar))
        EXPECT_TRUE(live.contains(s.meno.toLower())) << s.meno.toStdString();
    EXPECT_EQ(columns(o), deleted);
    // The order keeps its lines; its total quantity is where the fifteen-line form reads it.
    EXPECT_EQ(count(o), orders);
    EXPECT_EQ(col(QStringLiteral("predmet1"), kde).toString(), predmet1);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("mnozstvospolu"), kde).toDouble(), spolu);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("mnozstvo11"), kde).toDouble(), 0.0);
    EXPECT_EQ(col(QStringLiteral("predmet11"), kde).toString().trimmed(), QString());

    // The fifteen-line form saves a new order with a line beyond the tenth.
    G_SHELL->zistiStlpceObjednavok();
    agenda_ = QStringLiteral("objednavky");
    zaznamNovy(reg());
    auto *f = otvorenyFormular<W_OBJEDNAVKY15>(shell_.get());
    ASSERT_NE(f, nullptr);
    f->PRENOSADRESY(DODAVATEL);
    vyberRiadokRozpoctu(f, QStringLiteral("633006 Všeobecný"));
    for (const auto &[field, text] : {std::pair{"PREDMET1", "Tonery do tlačiarne"}, {"MNOZSTVO1", "3"}, {"MJ1", "ks"},
                                      {"JCENA1", "2.50"}, {"PREDMET12", "Pečiatka"}, {"MNOZSTVO12", "1"},
                                      {"MJ12", "kus"}, {"JCENA12", "12.40"}})
        napisDo(f, QString::fromLatin1(field), QString::fromUtf8(text));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->captionsAndTexts().size();
    EXPECT_EQ(count(o), orders + 1);
    const QString nova = QStringLiteral("predmet12='Pečiatka'");
    EXPECT_EQ(count(o, nova), 1);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu12"), nova).toDouble(), 12.4);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("mnozstvospolu"), nova).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), nova).toDouble(), 19.9);
    for (const QString &b : presenter_->captionsAndTexts())
        EXPECT_FALSE(b.contains(QStringLiteral("HY000"))) << b.toStdString();
}
