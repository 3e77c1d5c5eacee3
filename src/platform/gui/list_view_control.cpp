/*
 * Runs a report-style list on a flat QTreeWidget whose top-level items are the rows. Callers give
 * column names and row numbers; columnIndex and rowItem turn these into positions and items, and a
 * miss makes a method do nothing or return an empty, zero or -1 result. The header item holds each
 * column's name and alignment, and addRow copies the alignment to new cells. Selection changes and
 * double clicks go to the window as events with the row number as text.
 */
#include "list_view_control.h"

#include "window.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace gui {

void ListViewControl::setUpView(QTreeWidget *t)
{
    // A new QTreeWidget starts with one column; dropping it lets the first addColumn take position
    // 0.
    t->setColumnCount(0);
    t->setRootIsDecorated(false);
    t->header()->setStretchLastSection(false);
    t->header()->setSectionsMovable(false);
    t->setHeaderHidden(options() & NoHeader);
    if (options() & GridLines)
        t->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d4d4d4; "
                                        "border-bottom: 1px solid #d4d4d4; }"));
}

void ListViewControl::connectEvents()
{
    QTreeWidget *t = view_;
    // With nothing selected the event carries "-1", as selectedRow gives it.
    connect(t, &QTreeWidget::itemSelectionChanged, this, [this] {
        window_->controlEvent(this, QStringLiteral("LISTVIEWITEMCHANGED"), QString::number(selectedRow()));
    });
    connect(t, &QTreeWidget::itemDoubleClicked, this, [this, t](QTreeWidgetItem *item) {
        window_->controlEvent(this, QStringLiteral("LISTVIEWMOUSEBUTTONDOUBLECLICK"),
                              QString::number(t->indexOfTopLevelItem(item)));
    });
}

// A missing widget and an unknown name both give -1, so a caller that gets 0 or more can use view_
// without testing it. Of two columns with the same name the first is found.
int ListViewControl::columnIndex(const QString &name) const
{
    if (!view_)
        return -1;
    QTreeWidgetItem *h = view_->headerItem();
    for (int i = 0; i < view_->columnCount(); ++i)
        if (h->data(i, NameRole).toString().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QTreeWidgetItem *ListViewControl::rowItem(int row) const
{
    return view_ && row >= 0 && row < view_->topLevelItemCount() ? view_->topLevelItem(row) : nullptr;
}

void ListViewControl::addColumn(const QString &name, const QString &caption, int widthChars, Qt::Alignment alignment)
{
    QTreeWidget *t = view_;
    if (!t)
        return;
    const int i = t->columnCount();
    t->setColumnCount(i + 1);
    QTreeWidgetItem *h = t->headerItem();
    h->setText(i, caption);
    h->setData(i, NameRole, name);
    h->setTextAlignment(i, alignment | Qt::AlignVCenter);
    // ValueRole means two things: on the header item it is the column's alignment, read back by
    // addRow, and on a row's item it is the cell's value.
    h->setData(i, ValueRole, int(alignment));
    // The width is counted in average characters of the list's font plus 8 pixels: 10 characters
    // of 6 pixels give 68.
    t->setColumnWidth(i, widthChars * DialogUnits::charWidth(t->font()) + 8);
}

void ListViewControl::removeColumn(const QString &name)
{
    QTreeWidget *t = view_;
    // A null view gives -1 here too, so t is not used before the return below.
    const int i = columnIndex(name);
    if (i < 0)
        return;
    // QTreeWidget has no column removal: rebuild the header and shift the cells.
    const int n = t->columnCount();
    QTreeWidgetItem *h = t->headerItem();
    // Widths belong to the header's sections, not to the items, so copying cells does not move
    // them; they are noted before the column count changes.
    QList<int> widths;
    for (int c = 0; c < n; ++c)
        widths << t->columnWidth(c);
    // Goes left to right, so each column is read before it is overwritten. Removing column 1 of 4
    // copies 2 to 1 and 3 to 2, then the count drops to 3 and the leftover last column goes.
    for (int c = i; c < n - 1; ++c) {
        h->setText(c, h->text(c + 1));
        h->setData(c, NameRole, h->data(c + 1, NameRole));
        h->setData(c, ValueRole, h->data(c + 1, ValueRole));
        h->setTextAlignment(c, Qt::Alignment(h->textAlignment(c + 1)));
        for (int r = 0; r < t->topLevelItemCount(); ++r) {
            QTreeWidgetItem *it = t->topLevelItem(r);
            it->setText(c, it->text(c + 1));
            it->setData(c, ValueRole, it->data(c + 1, ValueRole));
            it->setTextAlignment(c, Qt::Alignment(it->textAlignment(c + 1)));
            it->setIcon(c, it->icon(c + 1));
        }
    }
    t->setColumnCount(n - 1);
    // The noted widths are one place further on: after column 1 is removed, the new column 1 takes
    // widths[2].
    for (int c = i; c < n - 1; ++c)
        t->setColumnWidth(c, widths[c + 1]);
}

int ListViewControl::columnCount() const { return view_ ? view_->columnCount() : 0; }

QStringList ListViewControl::columnNames() const
{
    QStringList names;
    if (view_)
        for (int i = 0; i < view_->columnCount(); ++i)
            names << view_->headerItem()->data(i, NameRole).toString();
    return names;
}

void ListViewControl::setColumnCaption(const QString &name, const QString &caption)
{
    if (const int i = columnIndex(name); i >= 0)
        view_->headerItem()->setText(i, caption);
}

QString ListViewControl::columnCaption(const QString &name) const
{
    const int i = columnIndex(name);
    return i >= 0 ? view_->headerItem()->text(i) : QString();
}

void ListViewControl::setColumnHidden(const QString &name, bool hidden)
{
    if (const int i = columnIndex(name); i >= 0)
        view_->setColumnHidden(i, hidden);
}

bool ListViewControl::isColumnHidden(const QString &name) const
{
    const int i = columnIndex(name);
    return i >= 0 && view_->isColumnHidden(i);
}

int ListViewControl::columnWidthPixels(const QString &name) const
{
    const int i = columnIndex(name);
    return i >= 0 ? view_->columnWidth(i) : 0;
}

int ListViewControl::addRow(const QStringList &texts)
{
    QTreeWidget *t = view_;
    if (!t)
        return -1;
    // Constructing the item with the tree as parent appends it as the last row, which is why the
    // returned number is the count less one.
    auto *item = new QTreeWidgetItem(t);
    for (int c = 0; c < t->columnCount(); ++c) {
        // Missing texts leave their cells blank and surplus texts are dropped, but every existing
        // column gets its alignment.
        if (c < texts.size())
            item->setText(c, texts[c]);
        item->setTextAlignment(c, Qt::Alignment(t->headerItem()->data(c, ValueRole).toInt()) | Qt::AlignVCenter);
    }
    return t->topLevelItemCount() - 1;
}

// Text and value are replaced together: a call that leaves out the value clears the one stored
// before.
void ListViewControl::setCell(int row, const QString &column, const QString &text, const QVariant &value)
{
    const int c = columnIndex(column);
    QTreeWidgetItem *item = c < 0 ? nullptr : rowItem(row);
    if (!item)
        return;
    item->setText(c, text);
    item->setData(c, ValueRole, value);
}

QString ListViewControl::cellText(int row, const QString &column) const
{
    const int c = columnIndex(column);
    QTreeWidgetItem *item = c < 0 ? nullptr : rowItem(row);
    return item ? item->text(c) : QString();
}

QVariant ListViewControl::cellValue(int row, const QString &column) const
{
    const int c = columnIndex(column);
    QTreeWidgetItem *item = c < 0 ? nullptr : rowItem(row);
    return item ? item->data(c, ValueRole) : QVariant();
}

int ListViewControl::rowCount() const { return view_ ? view_->topLevelItemCount() : 0; }

void ListViewControl::removeRow(int row)
{
    // takeTopLevelItem hands the item over to the caller, so it must be deleted here. The rows
    // below move up by one, and row numbers held for them go stale.
    if (rowItem(row))
        delete view_->takeTopLevelItem(row);
}

void ListViewControl::clearRows()
{
    // Removes the rows only; the header item stays, and with it the column names, captions and
    // alignments.
    if (view_)
        view_->clear();
}

int ListViewControl::selectedRow() const
{
    if (!view_)
        return -1;
    const auto sel = view_->selectedItems();
    if (sel.isEmpty())
        return -1;
    // When several rows are selected this is the first one Qt lists, which need not be the
    // topmost; selectedRows gives them all in order.
    return view_->indexOfTopLevelItem(sel.first());
}

QList<int> ListViewControl::selectedRows() const
{
    QList<int> rows;
    if (view_)
        for (QTreeWidgetItem *it : view_->selectedItems())
            rows << view_->indexOfTopLevelItem(it);
    // Qt promises no row order for the selected items. A caller that removes these rows should
    // start from the last, since each removal shifts the rows below it.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ListViewControl::selectRow(int row)
{
    if (!view_)
        return;
    // Clearing comes first, so no other row stays selected in a multi-selection list, and a row
    // out of range, such as -1, simply leaves nothing selected.
    view_->clearSelection();
    if (QTreeWidgetItem *item = rowItem(row)) {
        view_->setCurrentItem(item);
        item->setSelected(true);
    }
}

void ListViewControl::setRowImage(int row, int imageIndex)
{
    if (QTreeWidgetItem *item = rowItem(row))
        setItemImage(item, imageIndex);
}

// Gives the index as it was set, even one that shows no icon; 0 stands for no image and for no
// such row.
int ListViewControl::rowImage(int row) const
{
    QTreeWidgetItem *item = rowItem(row);
    return item ? item->data(0, ImageRole).toInt() : 0;
}

} // namespace gui
