#pragma once

#include "color.h"
#include "field_spec.h"
#include "window.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sql {
class Select;
}

namespace gui {

// Where a browse takes its rows from. Rows are numbered from 0 here; fetchRow is asked for
// a row when the browse needs it (the browse keeps the rows it fetched last, a few thousand,
// and asks again for one it let go).
class RowSource
{
public:
    virtual ~RowSource();
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QVariantList fetchRow(int row) = 0;
    // The browse's current row moved: a source that has a cursor of its own follows it.
    virtual void setCurrentRow(int row) { Q_UNUSED(row); }
};

// The rows of an executed select object. Fetching a row for display leaves the select on
// the browse's current row, so the window's fields keep reading the row under the cursor.
class SelectSource : public RowSource
{
public:
    explicit SelectSource(sql::Select *select);
    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariantList fetchRow(int row) override;
    void setCurrentRow(int row) override;
    sql::Select *select() const { return select_; }

private:
    sql::Select *select_;
    int current_ = 0;
};

// A select object as a data window's server: the fields of its current row by name.
class SelectServer : public DataServer
{
public:
    explicit SelectServer(sql::Select *select) : select_(select) {}
    bool hasField(const QString &name) const override;
    QVariant fieldGet(const QString &name) const override;
    sql::Select *select() const { return select_; }

private:
    sql::Select *select_;
};

// How one cell is drawn; a cell rule may change it for the cell it is run for.
struct CellLook
{
    Color textColor{};
    Color background{};
};
// A cell rule: the look (the column's normal one when it is called), the cell's value and
// the cell's record number (1-based).
using CellRule = std::function<void(CellLook &look, const QVariant &value, int recordNumber)>;

struct BrowseColumn
{
    QString name{};    // the field it shows, compared without regard to case
    QString caption{};
    int widthChars = 10;
    FieldSpec spec{};  // may be null: values shown as they are
    Color textColor{};
    Color background{};
    CellRule cellRule{};
};

class BrowseModel;

// The browse: a table over a row source with columns added and removed at run time.
class Browse : public QTableView
{
    Q_OBJECT
public:
    explicit Browse(QWidget *parent = nullptr);
    ~Browse() override;

    // Attaching rows.
    void setSelect(sql::Select *select); // nullptr detaches
    void setSource(std::shared_ptr<RowSource> source);
    RowSource *source() const;

    // Columns.
    void addColumn(const BrowseColumn &column);
    void addColumn(const QString &name, const QString &caption, int widthChars, const FieldSpec &spec = {});
    void insertColumn(int position, const BrowseColumn &column);
    bool removeColumn(const QString &name); // false when the browse has no such column
    int columnCount() const;
    QStringList columnNames() const;
    const BrowseColumn *column(const QString &name) const;
    void setColumnCaption(const QString &name, const QString &caption);
    void setColumnWidth(const QString &name, int widthChars);
    void setColumnSpec(const QString &name, const FieldSpec &spec);
    void setColumnTextColor(const QString &name, const Color &color);
    void setColumnBackground(const QString &name, const Color &color);
    void setCellRule(const QString &name, CellRule rule);

    // Rows and the cursor (record numbers are 1-based; 0: no row).
    int recCount() const;
    int recNo() const;
    bool goTop();
    bool goBottom();
    bool skip(int rows = 1);
    bool goTo(int recordNumber);
    QString currentColumnName() const;
    void setCurrentColumn(const QString &name);
    QVariant currentValue() const;
    QVariant fieldValue(const QString &name) const; // of the current row

    // What a cell shows.
    QVariant cellValue(int recordNumber, const QString &column) const;
    QString cellText(int recordNumber, const QString &column) const;
    CellLook cellLook(int recordNumber, const QString &column) const;
    int fetchedRows() const; // reads of a row from the source so far

Q_SIGNALS:
    void recordChanged(int recordNumber);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyWidths();
    int columnIndex(const QString &name) const;

    BrowseModel *model_;
};

} // namespace gui
