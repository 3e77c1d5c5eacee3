#pragma once

#include "item_view_control.h"

namespace gui {

// A tree view: items by name under their parents, each with a text, a value and an image;
// its value is the selected item's value.
class TreeViewControl : public ItemViewControl
{
    Q_OBJECT
public:
    TreeViewControl(Window *window, const ControlSpec &spec) : ItemViewControl(window, spec) {}

    QVariant value() const override { return treeItemValue(selectedTreeItem()); }
    bool addTreeItem(const QString &parentName, const QString &name, const QString &text,
                     const QVariant &value = {}, bool bold = false) override;
    void clearTree() override;
    QString treeItemText(const QString &name) const override;
    QVariant treeItemValue(const QString &name) const override;
    void setTreeItemImage(const QString &name, int imageIndex) override;
    int treeItemImage(const QString &name) const override;
    void expandTreeItem(const QString &name, bool expand = true) override;
    bool isTreeItemExpanded(const QString &name) const override;
    void selectTreeItem(const QString &name) override;
    QString selectedTreeItem() const override;
    QStringList treeChildren(const QString &parentName) const override;

protected:
    void setUpView(QTreeWidget *view) override;
    void connectEvents() override;
    void showValue(const QVariant &value) override { selectTreeItem(value.toString()); }

private:
    QTreeWidgetItem *itemNamed(const QString &name) const;
};

} // namespace gui
