#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace gui {

class Dispatcher;

// One row of a menu table. A row without a method whose id other rows name as their
// parent is a popup; a row whose caption is nullptr or "-" is a separator. key is an
// accelerator ("Ctrl+D", "Ctrl+Home", "F5"); a row with only a key and no caption is an
// accelerator without a menu item.
struct MenuItemSpec
{
    int id = 0;
    const char *caption = nullptr;
    const char *method = nullptr;
    const char *key = nullptr;
    const char *tooltip = nullptr; // also the status-bar description
    int parent = 0;                // id of the popup the item belongs to; 0: the menu bar
};

// One toolbar button: the command of that id (its method from the menu row of the same
// id, or its own method), a text, a tooltip and an image; id 0 is a separator.
struct ToolBarSpec
{
    int id = 0;
    const char *text = nullptr;
    const char *tooltip = nullptr;
    const char *image = nullptr;
    const char *method = nullptr;
};

// A menu (bar or context menu) and accelerators built from a table. Commands run the
// method named in the table on their target: the window that owns the menu, which passes
// commands it has no handler for on to its owner and at last the shell.
class Menu : public QObject
{
    Q_OBJECT
public:
    Menu(Dispatcher *target, std::span<const MenuItemSpec> items, QObject *parent = nullptr);
    ~Menu() override;

    QAction *action(int id) const;
    bool hasItem(int id) const { return action(id) != nullptr; }
    QString method(int id) const;
    QString caption(int id) const;
    void setCaption(int id, const QString &caption);
    void enableItem(int id, bool enabled = true);
    bool isItemEnabled(int id) const;
    void removeItem(int id);
    bool trigger(int id); // as if the user chose it; false when missing or disabled
    QList<int> itemIds(int parentId = 0) const; // the items of a popup (0: the bar)

    void fillMenuBar(QMenuBar *bar) const;
    QMenu *popup() const { return popup_; } // the whole menu as one popup (context menus)
    // Actions with an accelerator, to be added to the window that shows the menu.
    QList<QAction *> shortcutActions() const;

    void setTarget(Dispatcher *target) { target_ = target; }
    Dispatcher *target() const { return target_; }

private:
    void run(int id);

    Dispatcher *target_;
    QHash<int, QAction *> actions_;
    QHash<int, QString> methods_;
    QHash<int, QMenu *> popups_;
    QHash<int, int> parents_;
    QList<int> order_;
    QMenu *popup_ = nullptr;
};

// A toolbar whose buttons run commands as the menu does.
class ToolBar : public QObject
{
    Q_OBJECT
public:
    ToolBar(Dispatcher *target, Menu *menu, std::span<const ToolBarSpec> buttons, QObject *parent = nullptr);
    ~ToolBar() override;

    QToolBar *widget() const { return bar_; }
    QAction *button(int id) const { return buttons_.value(id); }
    QList<int> buttonIds() const { return order_; }
    void enableButton(int id, bool enabled = true);
    bool isButtonEnabled(int id) const;
    bool trigger(int id);

private:
    QPointer<QToolBar> bar_;
    QHash<int, QAction *> buttons_;
    QList<int> order_;
};

} // namespace gui
