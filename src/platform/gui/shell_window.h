#pragma once

#include "dispatcher.h"
#include "menu.h"

#include <QMainWindow>
#include <span>

class QMdiArea;
class QMdiSubWindow;

namespace gui {

class Window;

// The MDI shell: caption, menu bar, toolbar, status bar and the MDI area whose children
// are the data windows opened with the shell as owner. While a child is active the shell
// shows the child's menu and toolbar (its own when the child has none), the shell's own
// commands after the child's menu; a command goes to the active child's handler of that
// name, else to the shell's. Closing the shell asks every child first and closes none when
// one refuses.
class ShellWindow : public QMainWindow, public Dispatcher
{
    Q_OBJECT
public:
    explicit ShellWindow(const QString &caption = {});
    ~ShellWindow() override;

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    Menu *setMenu(std::span<const MenuItemSpec> items);
    Menu *menu() const { return menu_; }
    ToolBar *setToolBar(std::span<const ToolBarSpec> buttons);
    ToolBar *toolBar() const { return toolBar_; }
    void setStatusText(const QString &text);
    QString statusText() const;

    QMdiArea *mdiArea() const { return mdi_; }
    Window *activeWindow() const;
    QList<Window *> childWindows() const;
    void cascade();
    void tile();
    void closeAllChildren();

    // The menu and toolbar now shown (the active child's or the shell's).
    Menu *currentMenu() const;
    ToolBar *currentToolBar() const;
    bool runCommand(int id); // as if chosen from the menu now shown

    bool dispatchCommand(const QString &method, const Event &event = {}) override;

    // Used by windows.
    void adoptToolBar(ToolBar *bar);
    void refreshMenus();

protected:
    void closeEvent(QCloseEvent *event) override;
    virtual bool queryClose() { return true; }

private:
    void keepShellCommands(const Window &active, const Menu &shown);

    QMdiArea *mdi_ = nullptr;
    Menu *menu_ = nullptr;
    ToolBar *toolBar_ = nullptr;
    QList<QObject *> keptCommands_; // the menu of the shell's commands whose letters are taken
};

} // namespace gui
