#pragma once

#include "control.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace gui {

// What list views and tree views share: a view of items with images from the control's
// image list, shown on the base colour.
class ItemViewControl : public Control
{
    Q_OBJECT
public:
    void setImageList(const QStringList &imageNames) override { imageList_ = imageNames; }

protected:
    ItemViewControl(Window *window, const ControlSpec &spec) : Control(window, spec) {}

    // Where an item keeps its value, its name and its image.
    static constexpr int ValueRole = Qt::UserRole + 1;
    static constexpr int NameRole = Qt::UserRole + 2;
    static constexpr int ImageRole = Qt::UserRole + 3;

    QWidget *createWidget(const ControlSpec &spec, QWidget *parent) final;
    // The kind's own settings of the view.
    virtual void setUpView(QTreeWidget *view) = 0;
    bool drawsOnBase() const override { return true; }
    // Shows the image of that index (1-based as the image list, 0: none) beside the item.
    void setItemImage(QTreeWidgetItem *item, int imageIndex) const;

    QPointer<QTreeWidget> view_;

private:
    QStringList imageList_;
};

} // namespace gui
