// The budget page and the invoice pairing window open wholly inside the shell of a screen
// 1280 pixels wide: their right side and close box stand in the shell's area.

#include "register_window_fixture.h"

#include "reconciliation/PrikazyKontrol.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

namespace {

class WindowsOnScreen : public RegisterWindowFixture
{};

} // namespace

TEST_F(WindowsOnScreen, TheBudgetPageAndThePairingWindowOpenWhollyInTheShell)
{
    sKontrolou();
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    const KontrolyNaMieste kontroly;
    registrujKontroly();
    G_SHELL->showNormal();
    G_SHELL->resize(1280, 1024);
    QCoreApplication::processEvents();
    const QRect area = G_SHELL->mdiArea()->viewport()->rect();

    const struct
    {
        const char *window;
        std::function<void()> open;
    } cases[] = {
        {"budget page", [] { G_SHELL->_FINANČNÁ_KONTROLA(); }},
        {"invoice pairing", [this] {
             W_ZAKL *w = open();
             ASSERT_NE(w, nullptr);
             ASSERT_TRUE(naCislo(*w, QStringLiteral("5")));
             w->dispatch(QStringLiteral("BTNPARUJ"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        G_SHELL->closeAllChildren();
        QCoreApplication::processEvents();
        c.open();
        QCoreApplication::processEvents();
        QMdiSubWindow *front = G_SHELL->mdiArea()->currentSubWindow();
        ASSERT_NE(front, nullptr) << boxes();
        EXPECT_TRUE(area.contains(front->geometry()))
            << front->geometry().left() << ".." << front->geometry().right() << " in 0.." << area.right();
    }
    G_SHELL->closeAllChildren();
    QCoreApplication::processEvents();
}
