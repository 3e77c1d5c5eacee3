#include "shell_window.h"

#include "window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSet>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace gui {

namespace {

// The letter a caption's '&' marks for Alt (lower case); none when it marks none.
QChar mnemonicOf(const QString &caption)
{
    for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2)) {
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1).toLower();
    }
    return {};
}

// The letters Alt takes to the controls of a window.
QSet<QChar> controlMnemonics(const QWidget *window)
{
    QSet<QChar> letters;
    const auto note = [&letters](const QString &caption) {
        if (const QChar c = mnemonicOf(caption); !c.isNull())
            letters.insert(c);
    };
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>())
        note(b->text());
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy())
            note(l->text());
    for (const QGroupBox *g : window->findChildren<QGroupBox *>())
        note(g->title());
    return letters;
}

} // namespace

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
    // The shell's own commands stay on the bar beside a window's menu (keepShellCommands).
    if (Menu *m = currentMenu(); m != menu_ && menu_) {
        const QString method = menu_->method(id);
        if (!method.isEmpty() && m && !m->hasItem(id)) {
            for (int own : m->itemIds())
                if (m->method(own) == method)
                    return false;
            return menu_->trigger(id);
        }
    }
    return false;
}

void ShellWindow::refreshMenus()
{
    Window *active = activeWindow();
    Menu *m = active && active->menu() ? active->menu() : menu_;
    menuBar()->clear();
    // Later: the bar may change while one of them runs its command.
    for (QObject *o : std::as_const(keptCommands_))
        o->deleteLater();
    keptCommands_.clear();
    if (m)
        m->fillMenuBar(menuBar());
    if (m && m != menu_ && menu_)
        keepShellCommands(*active, *m);
    ToolBar *shown = active && active->toolBar() ? active->toolBar() : toolBar_;
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setVisible(shown && bar == shown->widget());
}

// The shell's commands stay on the bar after the active window's own menu, so that every
// command is reached by keyboard from whatever window is in front: each by its own Alt letter
// where the window gives that letter to nothing of its own; the others in one menu of their
// own ("Hlavná ponuka", under a letter the window leaves free), where each keeps its letter.
// A command the window's menu has under the same name is the window's ("Koniec" closes the
// window).
void ShellWindow::keepShellCommands(const Window &active, const Menu &shown)
{
    QSet<QString> methods;
    QSet<QChar> letters = controlMnemonics(&active);
    for (const QAction *a : menuBar()->actions())
        if (const QChar c = mnemonicOf(a->text()); !c.isNull())
            letters.insert(c);
    for (int id : shown.itemIds())
        methods.insert(shown.method(id));
    QList<QAction *> taken;
    for (int id : menu_->itemIds()) {
        QAction *own = menu_->action(id);
        const QString method = menu_->method(id);
        if (!own || (!method.isEmpty() && methods.contains(method)))
            continue;
        const QChar letter = mnemonicOf(own->text());
        if (!letter.isNull() && letters.contains(letter)) {
            taken << own;
            continue;
        }
        if (!letter.isNull())
            letters.insert(letter);
        menuBar()->addAction(own);
    }
    if (taken.isEmpty())
        return;
    QString caption = QStringLiteral("Hlavná ponuka");
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i).toLower();
        if (c.isLetterOrNumber() && !letters.contains(c)) {
            caption.insert(i, u'&');
            break;
        }
    }
    auto *more = new QMenu(caption, this);
    more->addActions(taken);
    keptCommands_ << more;
    menuBar()->addMenu(more);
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
    // Every window is asked before any closes, the one in front first: one that refuses
    // (a changed form answered "Nie") keeps every window open, the shell too.
    QList<Window *> children = childWindows();
    if (Window *front = activeWindow(); front && children.removeOne(front))
        children.prepend(front);
    QList<Window *> asked;
    for (Window *w : children) {
        if (!w->askToClose()) {
            for (Window *a : asked)
                a->keepOpen();
            event->ignore();
            return;
        }
        asked << w;
    }
    mdi_->closeAllSubWindows();
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace gui
