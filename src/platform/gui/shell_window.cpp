#include "shell_window.h"

#include "window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace gui {

ShellWindow::ShellWindow(const QString &caption)
{
    setWindowTitle(caption);
    setFont(makeFont("MS Shell Dlg", 8));
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setBackground(QColor(128, 128, 128));
    // Each child keeps the state it was opened in: a form opened maximised does not pass
    // its state on to the register when it closes, so the register's buttons stay put.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(mdi_);
    statusBar()->setSizeGripEnabled(true);
    menuBar();
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { refreshMenus(); });
    resize(1024, 700);
}

ShellWindow::~ShellWindow()
{
    // Children first, while the shell they talk to still exists.
    for (QMdiSubWindow *w : mdi_->subWindowList())
        delete w;
}

Menu *ShellWindow::setMenu(std::span<const MenuItemSpec> items)
{
    delete menu_;
    menu_ = new Menu(this, items, this);
    for (QAction *a : menu_->shortcutActions())
        addAction(a);
    refreshMenus();
    return menu_;
}

ToolBar *ShellWindow::setToolBar(std::span<const ToolBarSpec> buttons)
{
    delete toolBar_;
    toolBar_ = new ToolBar(this, menu_, buttons, this);
    addToolBar(Qt::TopToolBarArea, toolBar_->widget());
    refreshMenus();
    return toolBar_;
}

void ShellWindow::adoptToolBar(ToolBar *bar)
{
    if (!bar)
        return;
    addToolBar(Qt::TopToolBarArea, bar->widget());
    refreshMenus();
}

void ShellWindow::setStatusText(const QString &text) { statusBar()->showMessage(text); }
QString ShellWindow::statusText() const { return const_cast<ShellWindow *>(this)->statusBar()->currentMessage(); }

Window *ShellWindow::activeWindow() const
{
    QMdiSubWindow *s = mdi_->activeSubWindow();
    return s ? qobject_cast<Window *>(s->widget()) : nullptr;
}

QList<Window *> ShellWindow::childWindows() const
{
    QList<Window *> list;
    for (QMdiSubWindow *s : mdi_->subWindowList())
        if (auto *w = qobject_cast<Window *>(s->widget()))
            list << w;
    return list;
}

void ShellWindow::cascade() { mdi_->cascadeSubWindows(); }
void ShellWindow::tile() { mdi_->tileSubWindows(); }
void ShellWindow::closeAllChildren() { mdi_->closeAllSubWindows(); }

Menu *ShellWindow::currentMenu() const
{
    Window *w = activeWindow();
    return w && w->menu() ? w->menu() : menu_;
}

ToolBar *ShellWindow::currentToolBar() const
{
    Window *w = activeWindow();
    return w && w->toolBar() ? w->toolBar() : toolBar_;
}

bool ShellWindow::runCommand(int id)
{
    if (Menu *m = currentMenu(); m && m->trigger(id))
        return true;
    if (ToolBar *t = currentToolBar(); t && t->trigger(id))
        return true;
    return false;
}

void ShellWindow::refreshMenus()
{
    Window *active = activeWindow();
    Menu *m = active && active->menu() ? active->menu() : menu_;
    menuBar()->clear();
    if (m)
        m->fillMenuBar(menuBar());
    ToolBar *shown = active && active->toolBar() ? active->toolBar() : toolBar_;
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setVisible(shown && bar == shown->widget());
}

bool ShellWindow::dispatchCommand(const QString &method, const Event &event)
{
    if (Window *w = activeWindow())
        return w->Dispatcher::dispatchCommand(method, event);
    return dispatch(method, event);
}

void ShellWindow::closeEvent(QCloseEvent *event)
{
    if (!queryClose()) {
        event->ignore();
        return;
    }
    mdi_->closeAllSubWindows();
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace gui
