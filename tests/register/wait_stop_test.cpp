// A wait for another workstation's lock that a clerk meets outside a money write: the
// register's refresh and the budget page's opening and update (their recomputation takes the
// write lock first) held up by a real second process. The wait window stands over the window
// the clerk works in, closing it stops the wait, and what follows says that the work was
// stopped and nothing written, never that a write failed.

#include "register_window_fixture.h"

#include "reconciliation/PrikazyKontrol.h"
#include "support/wait_window_closer.h"

#include <QApplication>
#include <QPointer>

#include <optional>

namespace {

class WaitStopTest : public RegisterWindowFixture
{
protected:
    // The reconciliation in place and its commands handed over, as the program has them.
    void sKontrolami()
    {
        kontroly_.emplace();
        registrujKontroly();
    }
    void TearDown() override
    {
        kontroly_.reset();
        RegisterWindowFixture::TearDown();
    }
    // The program started under accounting control with the orders register open.
    W_ZAKL *registerPodKontrolou()
    {
        sKontrolou();
        EXPECT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
        sKontrolami();
        W_ZAKL *w = open();
        if (!w)
            ADD_FAILURE() << "the register did not open";
        return w;
    }

    // What follows a stopped wait of a work that only reads: one box, in words, that the work
    // was stopped and nothing was written, never that a write failed; the wait window gone.
    void povedaneRazZeNicNebolo(const QString &praca)
    {
        ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Čakanie zastavené"));
        EXPECT_TRUE(presenter_->boxes()[0].text.contains(praca + QStringLiteral(": nedokončené. Nič nebolo zapísané.")))
            << boxes();
        EXPECT_EQ(boxes().find("Zápis sa neuskutočnil"), std::string::npos) << boxes();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *okno = dynamic_cast<gui::Window *>(top); okno && okno->name() == u"CAKANIENAZAPIS") {
                EXPECT_FALSE(okno->isVisible());
            }
        }
    }

private:
    std::optional<KontrolyNaMieste> kontroly_;
};

} // namespace

TEST_F(WaitStopTest, EveryWaitCanBeStopped)
{
    W_ZAKL *w = registerPodKontrolou();
    ASSERT_NE(w, nullptr);
    const QString o = QStringLiteral("objednavky") + suffix();
    // Something for the refresh to recompute: a payment booked meanwhile.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0 where cislo=3"));
    presenter_->clear();

    // The wait window, once it shows, is closed as the window manager's close (Alt+F4) does.
    WaitWindowCloser zatvarac;
    ASSERT_TRUE(workWhileAnotherHoldsTheLock(folder(), zatvarac, [&] { gui::testing::click((*w)[QStringLiteral("BTNOBNOVIT")]); }));

    EXPECT_EQ(zatvarac.riadok, QStringLiteral("Obnovenie zoznamu dokladov čaká, kým iná pracovná stanica dokončí svoj zápis."));
    EXPECT_EQ(zatvarac.nad, static_cast<QWidget *>(G_SHELL.data())) << "the wait window stands over no window of the program";
    EXPECT_TRUE(zatvarac.skryteHned) << "closing the wait window did not stop the wait";
    // Told once, in words: the refresh was stopped and nothing was written.
    povedaneRazZeNicNebolo(QStringLiteral("Obnovenie zoznamu dokladov"));
    if (HasFatalFailure())
        return;

    // Nothing of the stopped refresh stayed: the next refresh, with nobody holding the lock,
    // recomputes and shows no box.
    presenter_->clear();
    gui::testing::click((*w)[QStringLiteral("BTNOBNOVIT")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

// The budget page brings the documents' remaining sums up to date (their run writes the
// orders) when it opens and when the clerk asks for "Aktualizácia rozpočtu": another
// workstation's lock held meanwhile (a real second process) shows the wait window over the
// page's window, closing it stops the run, and one box says that the page's work was stopped
// and nothing written, never that a write failed or that the budget could not be recomputed.
TEST_F(WaitStopTest, EveryWaitCanBeStoppedOnTheBudgetPage)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    sKontrolami();
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString uhrada = QStringLiteral("select uhrfakt from ") + o + QStringLiteral(" where cislo=3");

    const struct {
        const char *praca;
        bool otvorenie;
    } pripady[] = {
        {"Načítanie stránky rozpočtu", true},
        {"Aktualizácia rozpočtu", false},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.praca);
        const QString praca = QString::fromUtf8(p.praca);
        QPointer<FINKONTROLA> okno = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
        if (!p.otvorenie) {
            ASSERT_FALSE(okno.isNull()) << "the budget page did not open";
            ASSERT_NE(okno->strana(), nullptr);
        }
        // Something for the run to write: a payment taken back meanwhile.
        exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0 where cislo=3"));
        presenter_->clear();

        // The wait window, once it shows, is closed as the window manager's close (Alt+F4) does.
        WaitWindowCloser zatvarac;
        ASSERT_TRUE(workWhileAnotherHoldsTheLock(folder(), zatvarac, [&] {
            if (p.otvorenie)
                app_->shell()->runCommand(SHELLOKNO::idmFinKontrola);
            else
                gui::testing::click((*okno->strana())[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);
        }));
        okno = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
        ASSERT_FALSE(okno.isNull());

        EXPECT_EQ(zatvarac.riadok, praca + QStringLiteral(" čaká, kým iná pracovná stanica dokončí svoj zápis."));
        EXPECT_EQ(zatvarac.nad, okno->window()) << "the wait window stands over no window of the program";
        EXPECT_TRUE(okno->window()->isVisible());
        EXPECT_TRUE(zatvarac.skryteHned) << "closing the wait window did not stop the wait";
        // Told once, in words: the page's work was stopped and nothing was written.
        povedaneRazZeNicNebolo(praca);
        if (HasFatalFailure())
            return;
        // The stopped run wrote nothing, and the page lists no figures it could not bring up to date.
        EXPECT_DOUBLE_EQ(value(uhrada).toDouble(), 0.0);
        EXPECT_EQ(okno->strana()->ZOZNAMSEL(), nullptr);
        // Nor totals: no zeros a clerk could take for the budget's.
        for (const char *sucet : {"ROZPOCET", "CERPANIE", "OBJEDNAVKY", "ZVYSOK"}) {
            EXPECT_EQ((*okno->strana())[QString::fromLatin1(sucet)].text().trimmed(), QString()) << sucet;
        }
    }

    // Nothing of the stopped runs stayed: with nobody holding the lock the page's update
    // lists its figures and shows no box.
    presenter_->clear();
    gui::testing::click((*qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data())->strana())[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    EXPECT_NE(qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data())->strana()->ZOZNAMSEL(), nullptr);
    // The run that went through wrote the payment back: the stopped ones had it to write.
    EXPECT_NE(value(uhrada).toDouble(), 0.0);
}

// A wait for another workstation's lock shows the wait window and can be stopped wherever the
// clerk's action starts it, on any statement: opening the orders register from the menu (its
// marks for publication), deleting and restoring an order (their version check comes first),
// with a real second process holding the lock. A stop is told once, in the words of what the
// clerk did, and writes nothing; no box says that a write failed. A refresh held past the
// time limit waits once (its recomputations that follow wait no second time limit) and says
// so once, in the same words.
TEST_F(WaitStopTest, EveryWaitCanBeStoppedWhereverItStarts)
{
    W_ZAKL *w = registerPodKontrolou();
    ASSERT_NE(w, nullptr);
    const QString o = QStringLiteral("objednavky") + suffix();
    const int objednavok = count(o);
    // A deleted order for the restore.
    ASSERT_TRUE(naCislo(*w, QStringLiteral("2")));
    presenter_->answer(gui::Answer::Yes);
    gui::testing::click((*w)[QStringLiteral("BTNVYMAZ")]);
    ASSERT_EQ(count(o), objednavok - 1) << boxes();
    // Something for the recomputations to write: a payment booked meanwhile.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0 where cislo=3"));
    // An order marked as overdue for publication: the opening's reset of the marks writes, and
    // so waits (an opening with no mark to change writes nothing and waits for no one).
    exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit='>14' where cislo=4"));

    // What the clerk was told: the one box of the stop (or of the time limit) in the words of
    // the work, besides the question the action asked; nothing that says a write failed.
    const auto povedaneRaz = [&](const QString &nadpis, const QString &slova, const QString &otazka = QString()) {
        int zastavenia = 0;
        for (const auto &b : presenter_->boxes()) {
            if (!otazka.isEmpty() && b.caption == otazka)
                continue;
            EXPECT_EQ(b.caption, nadpis) << boxes();
            EXPECT_TRUE(b.text.contains(slova)) << boxes();
            EXPECT_FALSE(b.text.contains(QStringLiteral("Zápis sa neuskutočnil"))) << boxes();
            ++zastavenia;
        }
        EXPECT_EQ(zastavenia, 1) << boxes();
        EXPECT_EQ(boxes().find("Chyba pri"), std::string::npos) << boxes();
    };
    const struct {
        const char *praca;
        std::function<void()> akcia;
        const char *nadpis;
        const char *dosledok;
        const char *otazka;
    } pripady[] = {
        {"Otvorenie registra objednávok", [&] { app_->shell()->runCommand(SHELLOKNO::idmObjednavky); },
         "Čakanie zastavené", ": nedokončené. Nič nebolo zapísané.", nullptr},
        {"Výmaz dokladu",
         [&] {
             ASSERT_TRUE(naCislo(*w, QStringLiteral("5")));
             presenter_->answer(gui::Answer::Yes);
             gui::testing::click((*w)[QStringLiteral("BTNVYMAZ")]);
         },
         "Zápis zastavený", ": zápis sa neuskutočnil, nič z neho nebolo uložené.", "Výmaz OBJEDNÁVKY"},
        {"Obnovenie objednávky",
         [&] {
             presenter_->answer(gui::Answer::Yes);
             gui::testing::click((*w)[QStringLiteral("BTNVYMAZ")]);
         },
         "Zápis zastavený", ": zápis sa neuskutočnil, nič z neho nebolo uložené.", "Obnoviť objednávku?"},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.praca);
        const QString praca = QString::fromUtf8(p.praca);
        if (praca == u"Obnovenie objednávky") {
            gui::testing::click((*w)[QStringLiteral("RBVYMAZANE")]);
            ASSERT_EQ(w->ZOZNAM->browser()->recCount(), 1) << boxes();
        }
        presenter_->clear();
        const int vymazanych = count(o + QStringLiteral("_delete"));
        WaitWindowCloser zatvarac;
        ASSERT_TRUE(workWhileAnotherHoldsTheLock(folder(), zatvarac, p.akcia));
        EXPECT_EQ(zatvarac.riadok, praca + QStringLiteral(" čaká, kým iná pracovná stanica dokončí svoj zápis."));
        EXPECT_EQ(zatvarac.nad, static_cast<QWidget *>(G_SHELL.data())) << "the wait window stands over no window of the program";
        EXPECT_TRUE(zatvarac.skryteHned) << "closing the wait window did not stop the wait";
        povedaneRaz(QString::fromUtf8(p.nadpis), praca + QString::fromUtf8(p.dosledok),
                    p.otazka ? QString::fromUtf8(p.otazka) : QString());
        // Nothing was moved.
        EXPECT_EQ(count(o), objednavok - 1);
        EXPECT_EQ(count(o + QStringLiteral("_delete")), vymazanych);
        QCoreApplication::processEvents();
    }
    gui::testing::click((*w)[QStringLiteral("RBVYMAZANE")]);

    // The refresh, held past this workstation's time limit of two seconds.
    const sql::ConnectionSettings povodne = G_WRITE_CONNECTION->settings();
    sql::ConnectionSettings kratko = povodne;
    kratko.statementTimeoutSeconds = 2;
    ASSERT_TRUE(G_WRITE_CONNECTION->connect(kratko));
    ASSERT_TRUE(G_WRITE_CONNECTION->setAutoCommit(false));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set uhrfakt=0 where cislo=3"));
    presenter_->clear();
    {
        WaitWindowCloser pozorovatel(WaitWindowCloser::Nechat);
        ASSERT_TRUE(workWhileAnotherHoldsTheLock(folder(), pozorovatel, [&] { gui::testing::click((*w)[QStringLiteral("BTNOBNOVIT")]); }));
        EXPECT_GE(pozorovatel.ukazane, 1);
        EXPECT_EQ(pozorovatel.nad, static_cast<QWidget *>(G_SHELL.data()));
    }
    ASSERT_TRUE(G_WRITE_CONNECTION->connect(povodne));
    ASSERT_TRUE(G_WRITE_CONNECTION->setAutoCommit(false));
    povedaneRaz(QStringLiteral("Databáza je obsadená"), QStringLiteral("Obnovenie zoznamu dokladov: nedokončené. Nič nebolo zapísané."));
}
