// The service command "Monitor" of the register's context menu, answered by the shell.

#include "admin_fixture.h"

#include "core/Shell.h"
#include "platform/gui/window.h"

namespace {

class ServisTest : public AdminFixture {};

TEST_F(ServisTest, MonitorFromAWindowsContextMenuSwitchesTheSqlTraceOverAndSaysSo)
{
    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    ASSERT_FALSE(G_SQL_MONITOR);

    // A window of the shell with the context menu the register window uses; it has no
    // method of its own for the item, so the shell answers it.
    gui::Window window(app().shell(), QStringLiteral("W_TEST"), {100, 50});
    window.setContextMenu(SHELLMANKONTMENU::items());

    ASSERT_TRUE(window.runCommand(27907));
    EXPECT_TRUE(G_SQL_MONITOR);
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Oznam"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Monitor zapnutý"));

    ASSERT_TRUE(window.runCommand(27907));
    EXPECT_FALSE(G_SQL_MONITOR);
    ASSERT_EQ(presenter.boxes().size(), 2u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[1].caption, QStringLiteral("Oznam"));
    EXPECT_EQ(presenter.boxes()[1].text, QStringLiteral("Monitor vypnutý"));
}

} // namespace
