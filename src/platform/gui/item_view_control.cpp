/*
 * Builds the tree widget that list and tree views share, and puts images from the control's list
 * on its items.
 */
#include "item_view_control.h"

#include "images.h"

#include <QTreeWidget>

namespace gui {

QWidget *ItemViewControl::createWidget(const ControlSpec &, QWidget *parent)
{
    auto *t = new QTreeWidget(parent);
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode((options() & MultiSelect) ? QAbstractItemView::ExtendedSelection
                                                   : QAbstractItemView::SingleSelection);
    // view_ is set only after this call, so a subclass must work on the widget it is passed.
    setUpView(t);
    if (options() & NoBorder)
        t->setFrameShape(QFrame::NoFrame);
    view_ = t;
    return t;
}

void ItemViewControl::setItemImage(QTreeWidgetItem *item, int imageIndex) const
{
    // The index is stored even when out of range: with three images, 3 shows the last, while 4 is
    // kept but shows no icon.
    item->setData(0, ImageRole, imageIndex);
    item->setIcon(0, imageIndex > 0 && imageIndex <= imageList_.size() ? gui::icon(imageList_[imageIndex - 1])
                                                                        : QIcon());
}

} // namespace gui
