/*
 * Shows named items in a one-column QTreeWidget and reports the user's moves in it to the window.
 * The widget is the only store: each item carries its name and value as data roles of column 0,
 * and the methods that take a name search the tree for it afresh. Expanding, collapsing and
 * changing the current item go out through the window's controlEvent with the item's name.
 */
#include "tree_view_control.h"

#include "window.h"

#include <QTreeWidget>

namespace gui {

void TreeViewControl::setUpView(QTreeWidget *t)
{
    t->setColumnCount(1);
    t->setRootIsDecorated(true);
    t->setHeaderHidden(true);
    t->setItemsExpandable(true);
}

void TreeViewControl::connectEvents()
{
    const auto nameOf = [](QTreeWidgetItem *i) { return i ? i->data(0, NameRole).toString() : QString(); };
    QTreeWidget *t = view_;
    // Qt sends this signal once the current item has moved, so the control's value is already the
    // new item's in both events; only the item name tells the one left from the one reached.
    // Either pointer may be null (no item before the first selection), which gives an empty name.
    connect(t, &QTreeWidget::currentItemChanged, this, [this, nameOf](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        window_->controlEvent(this, QStringLiteral("TREEVIEWSELECTIONCHANGING"), nameOf(before));
        window_->controlEvent(this, QStringLiteral("TREEVIEWSELECTIONCHANGED"), nameOf(now));
    });
    connect(t, &QTreeWidget::itemExpanded, this, [this, nameOf](QTreeWidgetItem *i) {
        window_->controlEvent(this, QStringLiteral("TREEVIEWITEMEXPANDED"), nameOf(i), true);
    });
    // Collapsing sends the same event name as expanding; the last argument tells them apart.
    connect(t, &QTreeWidget::itemCollapsed, this, [this, nameOf](QTreeWidgetItem *i) {
        window_->controlEvent(this, QStringLiteral("TREEVIEWITEMEXPANDED"), nameOf(i), false);
    });
}

// Walks the whole tree, each parent before its children, ignoring case. Nothing refuses a
// duplicate name, and the first match wins, so a later item of that name cannot be reached, even
// by value(), which looks the selected item up by name.
QTreeWidgetItem *TreeViewControl::itemNamed(const QString &name) const
{
    if (!view_ || name.isEmpty())
        return nullptr;
    QTreeWidgetItemIterator it(view_);
    while (*it) {
        if ((*it)->data(0, NameRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
        ++it;
    }
    return nullptr;
}

bool TreeViewControl::addTreeItem(const QString &parentName, const QString &name, const QString &text,
                                  const QVariant &value, bool bold)
{
    if (!view_)
        return false;
    // An empty parent name means the top level, an unknown one is refused, so parents go in before
    // their children: after "A" is added, "B" with the parent "a" lands under it.
    QTreeWidgetItem *parent = itemNamed(parentName);
    if (!parentName.isEmpty() && !parent)
        return false;
    // The constructor appends the item to its parent or the tree, which then owns it.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view_);
    item->setText(0, text);
    item->setData(0, NameRole, name);
    item->setData(0, ValueRole, value);
    if (bold) {
        QFont f = view_->font();
        f.setBold(true);
        item->setFont(0, f);
    }
    return true;
}

void TreeViewControl::clearTree()
{
    if (view_)
        view_->clear();
}

QString TreeViewControl::treeItemText(const QString &name) const
{
    QTreeWidgetItem *i = itemNamed(name);
    return i ? i->text(0) : QString();
}

QVariant TreeViewControl::treeItemValue(const QString &name) const
{
    QTreeWidgetItem *i = itemNamed(name);
    return i ? i->data(0, ValueRole) : QVariant();
}

void TreeViewControl::setTreeItemImage(const QString &name, int imageIndex)
{
    if (QTreeWidgetItem *i = itemNamed(name))
        setItemImage(i, imageIndex);
}

int TreeViewControl::treeItemImage(const QString &name) const
{
    // 0 also stands for an unknown name or an item with no image stored.
    QTreeWidgetItem *i = itemNamed(name);
    return i ? i->data(0, ImageRole).toInt() : 0;
}

void TreeViewControl::expandTreeItem(const QString &name, bool expand)
{
    if (QTreeWidgetItem *i = itemNamed(name))
        i->setExpanded(expand);
}

bool TreeViewControl::isTreeItemExpanded(const QString &name) const
{
    QTreeWidgetItem *i = itemNamed(name);
    return i && i->isExpanded();
}

void TreeViewControl::selectTreeItem(const QString &name)
{
    // A found item implies a view, so view_ needs no check here; an unknown name leaves the
    // selection as it was.
    if (QTreeWidgetItem *i = itemNamed(name))
        view_->setCurrentItem(i);
}

QString TreeViewControl::selectedTreeItem() const
{
    if (!view_ || !view_->currentItem())
        return {};
    return view_->currentItem()->data(0, NameRole).toString();
}

QStringList TreeViewControl::treeChildren(const QString &parentName) const
{
    QStringList names;
    if (!view_)
        return names;
    // Direct children only, in tree order; an unknown parent gives an empty list, just as a
    // childless one does.
    if (parentName.isEmpty()) {
        for (int i = 0; i < view_->topLevelItemCount(); ++i)
            names << view_->topLevelItem(i)->data(0, NameRole).toString();
    } else if (QTreeWidgetItem *p = itemNamed(parentName)) {
        for (int i = 0; i < p->childCount(); ++i)
            names << p->child(i)->data(0, NameRole).toString();
    }
    return names;
}

} // namespace gui
