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

namespace {

class WaitStopTest : public RegisterWindowFixture
{
protected:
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
};

} // namespace

TEST_F(WaitStopTest, EveryWaitCanBeStopped)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    registrujKontroly();
    W_ZAKL *w = open();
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
    registrujKontroly();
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
