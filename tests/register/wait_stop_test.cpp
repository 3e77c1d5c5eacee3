// A wait for another workstation's lock that a clerk meets outside a money write: the
// register's refresh (its recomputation takes the write lock first) held up by a real second
// process. The wait window stands over the register, closing it stops the wait, and what
// follows says that the refresh was stopped and nothing written, never that a write failed.

#include "register_window_fixture.h"

#include "reconciliation/PrikazyKontrol.h"
#include "support/tsql_process.h"
#include "support/wait_window_closer.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryFile>

namespace {

class WaitStopTest : public RegisterWindowFixture {};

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

    QProcess drzi;
    QTemporaryFile skript;
    ASSERT_TRUE(tsqlHoldsTheWriteLock(folder(), drzi, skript));

    // The wait window, once it shows, is closed as the window manager's close (Alt+F4) does.
    WaitWindowCloser zatvarac;
    gui::testing::click((*w)[QStringLiteral("BTNOBNOVIT")]);
    zatvarac.zavri.stop();
    drzi.closeWriteChannel();
    EXPECT_TRUE(drzi.waitForFinished(30000));

    EXPECT_EQ(zatvarac.riadok, QStringLiteral("Obnovenie zoznamu dokladov čaká, kým iná pracovná stanica dokončí svoj zápis."));
    EXPECT_EQ(zatvarac.nad, static_cast<QWidget *>(G_SHELL.data())) << "the wait window stands over no window of the program";
    EXPECT_TRUE(zatvarac.skryteHned) << "closing the wait window did not stop the wait";
    // Told once, in words: the refresh was stopped and nothing was written.
    ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Čakanie zastavené"));
    EXPECT_TRUE(presenter_->boxes()[0].text.contains(QStringLiteral("Obnovenie zoznamu dokladov: nedokončené. Nič nebolo zapísané.")))
        << boxes();
    EXPECT_EQ(boxes().find("Zápis sa neuskutočnil"), std::string::npos) << boxes();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *okno = dynamic_cast<gui::Window *>(top); okno && okno->name() == u"CAKANIENAZAPIS")
            EXPECT_FALSE(okno->isVisible());

    // Nothing of the stopped refresh stayed: the next refresh, with nobody holding the lock,
    // recomputes and shows no box.
    presenter_->clear();
    gui::testing::click((*w)[QStringLiteral("BTNOBNOVIT")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}
