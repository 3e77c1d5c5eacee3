/*
 * Declares the report-style list, addressed by zero-based row numbers and by column names matched
 * without regard to case. Its contents live in the inherited tree widget, with no second copy of
 * rows or columns to keep in step. Columns should be added before rows, since addRow fills and
 * aligns only the columns present at that moment.
 */
#pragma once

#include "item_view_control.h"

namespace gui {

// A list view in report view: named columns, rows of cells with a value each, an image
// beside each row; its value is the selected row.
class ListViewControl : public ItemViewControl
{
    Q_OBJECT
public:
    ListViewControl(Window *window, const ControlSpec &spec) : ItemViewControl(window, spec) {}

    // -1 while no row is selected.
    QVariant value() const override { return selectedRow(); }
    void addColumn(const QString &name, const QString &caption, int widthChars,
                   Qt::Alignment alignment = Qt::AlignLeft) override;
    void removeColumn(const QString &name) override;
    int columnCount() const override;
    QStringList columnNames() const override;
    void setColumnCaption(const QString &name, const QString &caption) override;
    QString columnCaption(const QString &name) const override;
    void setColumnHidden(const QString &name, bool hidden) override;
    bool isColumnHidden(const QString &name) const override;
    int columnWidthPixels(const QString &name) const override;
    int addRow(const QStringList &texts = {}) override;
    void setCell(int row, const QString &column, const QString &text, const QVariant &value = {}) override;
    QString cellText(int row, const QString &column) const override;
    QVariant cellValue(int row, const QString &column) const override;
    int rowCount() const override;
    void removeRow(int row) override;
    void clearRows() override;
    int selectedRow() const override;
    QList<int> selectedRows() const override;
    void selectRow(int row) override;
    void setRowImage(int row, int imageIndex) override;
    int rowImage(int row) const override;

protected:
    void setUpView(QTreeWidget *view) override;
    void connectEvents() override;
    // A value that is not a number converts to 0 and so selects the first row; -1 clears the
    // selection.
    void showValue(const QVariant &value) override { selectRow(value.toInt()); }

private:
    int columnIndex(const QString &name) const;
    // Null for a row out of range or when the widget is gone.
    QTreeWidgetItem *rowItem(int row) const;
};

} // namespace gui
