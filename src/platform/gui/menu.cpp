/*
 * Turns item tables into Qt menus, shortcuts and tool bars, and sends the method name of a chosen
 * item to a dispatcher as a command event. Menu files its actions, methods and popups by item id;
 * a triggered action calls run, which looks the method up by that id. A tool bar button either
 * passes its press on to a menu item and follows its enabled state, or dispatches a command
 * itself. Buttons copy the item's words and state while the bar is built, so the menu has to exist
 * first.
 */
#include "menu.h"

#include "dispatcher.h"
#include "images.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace gui {

static QString fromUtf8(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

Menu::Menu(Dispatcher *target, std::span<const MenuItemSpec> items, QObject *parent)
    : QObject(parent), target_(target)
{
    // A QMenu takes only a widget as parent and Menu is none, so the popup has no parent and the
    // destructor deletes it.
    popup_ = new QMenu;
    // Popups first, so items can find their parent whatever the table's order.
    QHash<int, bool> isParent;
    for (const MenuItemSpec &it : items)
        if (it.parent)
            isParent[it.parent] = true;
    for (const MenuItemSpec &it : items) {
        const QString caption = fromUtf8(it.caption);
        QMenu *into = it.parent ? popups_.value(it.parent, popup_) : popup_;
        parents_[it.id] = it.parent;
        if (isParent.value(it.id) && !it.method) {
            QMenu *m = into->addMenu(caption);
            // A popup gets no entry in methods_, so trigger returns false for it, while its
            // caption and enabled state are reached through its menu action.
            popups_[it.id] = m;
            actions_[it.id] = m->menuAction();
            order_ << it.id;
            continue;
        }
        if (!it.caption && it.key) {
            // An accelerator without a menu item.
            auto *a = new QAction(this);
            // This action is in no popup, and Qt fires a shortcut only for an action added to a
            // widget; shortcutActions hands it out for that.
            a->setShortcut(QKeySequence(fromUtf8(it.key)));
            a->setShortcutContext(Qt::WindowShortcut);
            actions_[it.id] = a;
            methods_[it.id] = fromUtf8(it.method);
            const int id = it.id;
            connect(a, &QAction::triggered, this, [this, id] { run(id); });
            order_ << it.id;
            continue;
        }
        if (!it.caption || caption == u"-") {
            QAction *sep = into->addSeparator();
            // A separator with an id can be removed by removeItem, but it is not in order_, so
            // itemIds leaves it out.
            if (it.id)
                actions_[it.id] = sep;
            continue;
        }
        QAction *a = into->addAction(caption);
        if (it.key) {
            a->setShortcut(QKeySequence(fromUtf8(it.key)));
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (it.tooltip) {
            a->setToolTip(fromUtf8(it.tooltip));
            a->setStatusTip(fromUtf8(it.tooltip));
        }
        actions_[it.id] = a;
        methods_[it.id] = fromUtf8(it.method);
        order_ << it.id;
        const int id = it.id;
        connect(a, &QAction::triggered, this, [this, id] { run(id); });
    }
}

Menu::~Menu() { delete popup_; }

QAction *Menu::action(int id) const { return actions_.value(id); }
QString Menu::method(int id) const { return methods_.value(id); }

QString Menu::caption(int id) const
{
    QAction *a = action(id);
    return a ? a->text() : QString();
}

void Menu::setCaption(int id, const QString &caption)
{
    if (QAction *a = action(id))
        a->setText(caption);
}

void Menu::enableItem(int id, bool enabled)
{
    if (QAction *a = action(id))
        a->setEnabled(enabled);
}

bool Menu::isItemEnabled(int id) const
{
    QAction *a = action(id);
    return a && a->isEnabled();
}

void Menu::removeItem(int id)
{
    QAction *a = actions_.take(id);
    if (!a)
        return;
    methods_.remove(id);
    order_.removeAll(id);
    // The popup owns its menu action, so deleting the popup also takes its entry out of the parent
    // menu.
    if (QMenu *p = popups_.take(id)) {
        p->deleteLater();
        return;
    }
    // Removing the action from every widget takes it out of the menu, the toolbar and
    // the accelerators at once.
    for (QObject *w : a->associatedObjects())
        if (auto *widget = qobject_cast<QWidget *>(w))
            widget->removeAction(a);
    // Deletion waits for the event loop, because the call may come from a handler that this same
    // action is still running.
    a->deleteLater();
}

// True means the action was fired, not that a handler was found; an unknown or disabled item, or
// one without a method, gives false.
bool Menu::trigger(int id)
{
    QAction *a = action(id);
    if (!a || !a->isEnabled() || methods_.value(id).isEmpty())
        return false;
    a->trigger();
    return true;
}

void Menu::run(int id)
{
    const QString m = methods_.value(id);
    if (m.isEmpty() || !target_)
        return;
    Event e;
    e.name = m;
    e.id = id;
    target_->dispatchCommand(m, e);
}

// Ids come in table order, and parent 0 gives the top level, which includes accelerators that have
// no menu item.
QList<int> Menu::itemIds(int parentId) const
{
    QList<int> ids;
    for (int id : order_)
        if (parents_.value(id) == parentId)
            ids << id;
    return ids;
}

void Menu::fillMenuBar(QMenuBar *bar) const
{
    // The bar shows the same actions, not copies, so later caption and enabled changes appear in
    // it at once.
    for (QAction *a : popup_->actions())
        bar->addAction(a);
}

QList<QAction *> Menu::shortcutActions() const
{
    QList<QAction *> list;
    for (QAction *a : actions_)
        if (!a->shortcut().isEmpty())
            list << a;
    return list;
}

ToolBar::ToolBar(Dispatcher *target, Menu *menu, std::span<const ToolBarSpec> buttons, QObject *parent)
    : QObject(parent)
{
    bar_ = new QToolBar;
    bar_->setMovable(false);
    bar_->setIconSize(QSize(16, 16));
    bool anyText = false;
    for (const ToolBarSpec &b : buttons) {
        if (b.id == 0) {
            bar_->addSeparator();
            continue;
        }
        QAction *a = nullptr;
        // A button that names its own method does not follow the menu item of the same id; it
        // takes the other branch and only enableButton switches it.
        if (QAction *item = menu ? menu->action(b.id) : nullptr; item && !b.method) {
            // The button runs the menu item and follows its switch, but is an action of its
            // own: the button's image set on the item would take the place of the item's
            // words in the menu bar.
            a = new QAction(item->text(), this);
            a->setToolTip(item->toolTip());
            a->setStatusTip(item->statusTip());
            a->setEnabled(item->isEnabled());
            connect(a, &QAction::triggered, item, [item] { item->trigger(); });
            connect(item, &QAction::enabledChanged, a, &QAction::setEnabled);
            const int id = b.id;
            // Menu::removeItem leads here once the event loop deletes the item. The lambda
            // captures the button and id, since the item can no longer be used by then.
            connect(item, &QObject::destroyed, this, [this, a, id] {
                // The item was removed from the menu: its button goes with it.
                buttons_.remove(id);
                order_.removeAll(id);
                delete a;
            });
            bar_->addAction(a);
        } else {
            a = new QAction(this);
            const QString method = b.method ? QString::fromUtf8(b.method) : (menu ? menu->method(b.id) : QString());
            const int id = b.id;
            connect(a, &QAction::triggered, this, [target, method, id] {
                if (!target || method.isEmpty())
                    return;
                Event e;
                e.name = method;
                e.id = id;
                target->dispatchCommand(method, e);
            });
            bar_->addAction(a);
        }
        // Text, tooltip and image from the button table are set last, so they replace what was
        // copied from the menu item.
        if (b.text) {
            a->setIconText(QString::fromUtf8(b.text));
            anyText = true;
        }
        if (b.tooltip)
            a->setToolTip(QString::fromUtf8(b.tooltip));
        if (b.image)
            a->setIcon(gui::icon(QString::fromUtf8(b.image)));
        buttons_[b.id] = a;
        order_ << b.id;
    }
    // One button with text switches the whole bar to text under icons.
    bar_->setToolButtonStyle(anyText ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

ToolBar::~ToolBar()
{
    delete bar_.data();
}

// Switches the button alone and leaves the menu item as it is; the next change of the item's
// enabled state overrides this one.
void ToolBar::enableButton(int id, bool enabled)
{
    if (QAction *a = buttons_.value(id))
        a->setEnabled(enabled);
}

bool ToolBar::isButtonEnabled(int id) const
{
    QAction *a = buttons_.value(id);
    return a && a->isEnabled();
}

// Unlike Menu::trigger, this returns true for an enabled button even when it has no method to run.
bool ToolBar::trigger(int id)
{
    QAction *a = buttons_.value(id);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

} // namespace gui
