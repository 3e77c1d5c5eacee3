/*
 * Feeds a table view from a row source, fetching a row only when one of its cells is first needed.
 * A request for a cell goes to the model, which takes the row from its cache or the source and
 * finds the value through the column's field name. In the other direction, moving to another row
 * is passed to the source first and then announced by recordChanged. Columns are kept apart from
 * rows, so they outlast a change of source. Rows count from 0 inside and from 1 in the public
 * record numbers.
 */
#include "browse.h"

#include "platform/sql/sql.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>

#include <deque>

namespace gui {

RowSource::~RowSource() = default;

// ---------------------------------------------------------------------------------------

SelectSource::SelectSource(sql::Select *select) : select_(select)
{
    current_ = select_ ? select_->recNo() : 0;
}

// The model asks for this only when a source is set. A select executed afresh has to be set on the
// browse again before a new count shows.
int SelectSource::rowCount() const { return select_ && select_->isExecuted() ? select_->recCount() : 0; }

QStringList SelectSource::fieldNames() const
{
    QStringList names;
    // Fields count from 1 in the select, but field 1 lands at position 0 here, the position its
    // value is looked up at in a fetched row.
    if (select_)
        for (int i = 1; i <= select_->fieldCount(); ++i)
            names << select_->fieldName(i);
    return names;
}

QVariantList SelectSource::fetchRow(int row)
{
    // The model keeps this empty list like any other row, so the cells of that row show nothing.
    if (!select_ || select_->isClosed())
        return {};
    // The position must be read before goTo moves the cursor. With record 5 current, fetching row
    // 11 goes to record 12, takes its values and returns to 5.
    const int keep = select_->recNo();
    select_->goTo(row + 1);
    QVariantList values = select_->row();
    if (keep > 0)
        select_->goTo(keep);
    return values;
}

void SelectSource::setCurrentRow(int row)
{
    current_ = row + 1;
    if (select_ && !select_->isClosed() && row >= 0)
        select_->goTo(row + 1);
}

bool SelectServer::hasField(const QString &name) const { return select_ && select_->fieldPos(name) > 0; }
QVariant SelectServer::fieldGet(const QString &name) const { return select_ ? select_->value(name) : QVariant(); }

// ---------------------------------------------------------------------------------------

class BrowseModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    std::shared_ptr<RowSource> source;
    // In the order shown, which need not be the order of the source's fields.
    std::vector<BrowseColumn> columns;
    // The rows fetched last, at most keptRows of them: the source holds every row already,
    // so the browse keeps what it shows and what it showed lately, not a second copy of a
    // large list scrolled through.
    static constexpr size_t keptRows = 4096;
    // One slot for each record, empty until the row is fetched. Its size is the row count the view
    // sees.
    std::vector<std::optional<QVariantList>> rows;
    // Holds the row number of each filled slot once, oldest fetch first, so its length is the
    // number of rows kept.
    std::deque<int> fetchOrder;
    QHash<QString, int> fieldIndex; // upper-case field name -> position in a fetched row
    // Also counts a row fetched again after it was let go, so it can exceed the number of rows.
    int fetched = 0;

    // Qt keeps these calls protected. The wrappers let Browse put them around its changes to
    // columns, without which the view would work with a stale column count.
    void beginInsert(int at) { beginInsertColumns({}, at, at); }
    void endInsert() { endInsertColumns(); }
    void beginRemove(int at) { beginRemoveColumns({}, at, at); }
    void endRemove() { endRemoveColumns(); }

    // Drops everything that belongs to the old source, but leaves the columns alone.
    void reset(std::shared_ptr<RowSource> s)
    {
        beginResetModel();
        source = std::move(s);
        rows.clear();
        fetchOrder.clear();
        fieldIndex.clear();
        fetched = 0;
        if (source) {
            rows.resize(size_t(qMax(0, source->rowCount())));
            // Trimmed and upper-cased here, so the lookups only have to upper-case the name they
            // search for. When two fields share a name, the later one is found.
            const QStringList names = source->fieldNames();
            for (int i = 0; i < names.size(); ++i)
                fieldIndex.insert(names[i].trimmed().toUpper(), i);
        }
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }

    // Gives the values of a row, or nullptr when the row is out of range or there is no source.
    // The pointer holds only until the row is let go or the model is reset, so use it before
    // asking for other rows.
    const QVariantList *row(int r) const
    {
        if (r < 0 || r >= int(rows.size()) || !source)
            return nullptr;
        // The view reads through const methods, yet a first read has to fill the cache.
        auto *self = const_cast<BrowseModel *>(this);
        auto &slot = self->rows[size_t(r)];
        if (!slot) {
            slot = source->fetchRow(r);
            ++self->fetched;
            self->fetchOrder.push_back(r);
            // The oldest fetch goes, however recently it was read: fetching a 4097th row empties
            // the slot of the first. The row just fetched is at the back, so it is never the one
            // dropped here.
            if (fetchOrder.size() > keptRows) {
                self->rows[size_t(fetchOrder.front())].reset();
                self->fetchOrder.pop_front();
            }
        }
        return &*slot;
    }

    QVariant value(int r, int c) const
    {
        if (c < 0 || c >= int(columns.size()))
            return {};
        const QVariantList *values = row(r);
        if (!values)
            return {};
        // A column whose name matches no field gives an invalid value, which shows as an empty
        // cell.
        const int f = fieldIndex.value(columns[size_t(c)].name.toUpper(), -1);
        return f >= 0 && f < values->size() ? values->at(f) : QVariant();
    }

    // The column must exist: value() checks c, but the column is also indexed directly here. A
    // spec, when there is one, formats even an invalid value; the type rules below serve only
    // columns without one.
    QString text(int r, int c) const
    {
        const QVariant v = value(r, c);
        const BrowseColumn &col = columns[size_t(c)];
        if (!col.spec.isNull())
            return col.spec.formatTrimmed(v);
        if (!v.isValid() || v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'f', -1);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        return v.toString();
    }

    // Starts from the column's own colours and lets the rule change them. The view asks for text
    // colour and background separately, so a rule runs at least twice when a cell is painted and
    // should be quick and free of side effects.
    CellLook look(int r, int c) const
    {
        const BrowseColumn &col = columns[size_t(c)];
        CellLook l{col.textColor, col.background};
        if (col.cellRule)
            col.cellRule(l, value(r, c), r + 1);
        return l;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int r = index.row(), c = index.column();
        switch (role) {
        case Qt::DisplayRole: return text(r, c);
        case Qt::EditRole: return value(r, c);
        case Qt::ForegroundRole: {
            const CellLook l = look(r, c);
            // An empty answer leaves the colour to the view's palette.
            return l.textColor.isValid() ? QVariant(l.textColor.toQColor()) : QVariant();
        }
        case Qt::BackgroundRole: {
            const CellLook l = look(r, c);
            return l.background.isValid() ? QVariant(l.background.toQColor()) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            const BrowseColumn &col = columns[size_t(c)];
            bool numeric = col.spec.isNumeric();
            // Without a spec the value's own type decides, cell by cell, so one column may hold
            // both left- and right-aligned cells.
            if (col.spec.isNull()) {
                const QVariant v = value(r, c);
                numeric = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                          || v.typeId() == QMetaType::Int;
            }
            return int((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(columns.size()))
            return columns[size_t(section)].caption;
        if (o == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
};

// ---------------------------------------------------------------------------------------

Browse::Browse(QWidget *parent) : QTableView(parent), model_(new BrowseModel(this))
{
    // Has to come before the connect below, since it is setModel that creates the selection model.
    // A later setModel would bring a new one without this connection.
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the window's next control; the arrows move within the rows.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    // The vertical header sets the row heights even while it is hidden.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(12);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // Moving sideways within a row is no change of record.
                if (now.row() == before.row())
                    return;
                // The source moves before the signal goes out, so a handler that reads the select
                // already finds the new record.
                if (model_->source && now.row() >= 0)
                    model_->source->setCurrentRow(now.row());
                Q_EMIT recordChanged(now.row() + 1);
            });
}

// The model is a child object of the browse, so Qt deletes it.
Browse::~Browse() = default;

// The select is not owned and has to outlive its use here.
void Browse::setSelect(sql::Select *select)
{
    setSource(select ? std::make_shared<SelectSource>(select) : nullptr);
}

void Browse::setSource(std::shared_ptr<RowSource> source)
{
    model_->reset(std::move(source));
    applyWidths();
    // The reset left no current cell. Choosing the first one moves the source to record 1 and
    // emits recordChanged(1). This takes at least one column, as index(0, 0) is invalid without
    // any.
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, 0));
}

RowSource *Browse::source() const { return model_->source.get(); }

int Browse::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < model_->columns.size(); ++i)
        if (model_->columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Browse::addColumn(const BrowseColumn &column) { insertColumn(int(model_->columns.size()), column); }

void Browse::addColumn(const QString &name, const QString &caption, int widthChars, const FieldSpec &spec)
{
    BrowseColumn c;
    c.name = name;
    c.caption = caption;
    c.widthChars = widthChars;
    c.spec = spec;
    addColumn(c);
}

// A position out of range is pulled to the nearest end: with 3 columns, 10 becomes 3 and appends.
void Browse::insertColumn(int position, const BrowseColumn &column)
{
    position = qBound(0, position, int(model_->columns.size()));
    model_->beginInsert(position);
    model_->columns.insert(model_->columns.begin() + position, column);
    model_->endInsert();
    applyWidths();
}

bool Browse::removeColumn(const QString &name)
{
    const int i = columnIndex(name);
    if (i < 0)
        return false;
    // The header drops this section and keeps the other widths, so applyWidths is not needed.
    model_->beginRemove(i);
    model_->columns.erase(model_->columns.begin() + i);
    model_->endRemove();
    return true;
}

int Browse::columnCount() const { return int(model_->columns.size()); }

QStringList Browse::columnNames() const
{
    QStringList names;
    for (const BrowseColumn &c : model_->columns)
        names << c.name;
    return names;
}

// The pointer goes stale once columns are inserted or removed.
const BrowseColumn *Browse::column(const QString &name) const
{
    const int i = columnIndex(name);
    return i >= 0 ? &model_->columns[size_t(i)] : nullptr;
}

void Browse::setColumnCaption(const QString &name, const QString &caption)
{
    const int i = columnIndex(name);
    if (i < 0)
        return;
    model_->columns[size_t(i)].caption = caption;
    Q_EMIT model_->headerDataChanged(Qt::Horizontal, i, i);
}

void Browse::setColumnWidth(const QString &name, int widthChars)
{
    const int i = columnIndex(name);
    if (i < 0)
        return;
    model_->columns[size_t(i)].widthChars = widthChars;
    applyWidths();
}

// Makes the view ask again for a column's cells. The rows stay cached, since only the way they are
// shown has changed.
static void refreshColumn(BrowseModel *m, int i)
{
    if (m->rowCount() > 0)
        Q_EMIT m->dataChanged(m->index(0, i), m->index(m->rowCount() - 1, i));
}

void Browse::setColumnSpec(const QString &name, const FieldSpec &spec)
{
    if (const int i = columnIndex(name); i >= 0) {
        model_->columns[size_t(i)].spec = spec;
        refreshColumn(model_, i);
    }
}

void Browse::setColumnTextColor(const QString &name, const Color &color)
{
    if (const int i = columnIndex(name); i >= 0) {
        model_->columns[size_t(i)].textColor = color;
        refreshColumn(model_, i);
    }
}

void Browse::setColumnBackground(const QString &name, const Color &color)
{
    if (const int i = columnIndex(name); i >= 0) {
        model_->columns[size_t(i)].background = color;
        refreshColumn(model_, i);
    }
}

void Browse::setCellRule(const QString &name, CellRule rule)
{
    if (const int i = columnIndex(name); i >= 0) {
        model_->columns[size_t(i)].cellRule = std::move(rule);
        refreshColumn(model_, i);
    }
}

void Browse::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        applyWidths();
    }
}

// Sets every column from its width in characters, so a width dragged with the mouse is lost. With
// characters 7 pixels wide, 10 of them give 76 pixels.
void Browse::applyWidths()
{
    const int cw = DialogUnits::charWidth(font());
    // Qualified because the setColumnWidth of this class, which takes a name, hides the inherited
    // one.
    for (size_t i = 0; i < model_->columns.size(); ++i)
        QTableView::setColumnWidth(int(i), model_->columns[i].widthChars * cw + 6);
}

int Browse::recCount() const { return model_->rowCount(); }

int Browse::recNo() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

bool Browse::goTo(int recordNumber)
{
    if (recordNumber < 1 || recordNumber > recCount())
        return false;
    // Keeps the current column; with no current cell, column() is -1 and the first column is used.
    const int col = qMax(0, currentIndex().column());
    const QModelIndex i = model_->index(recordNumber - 1, col);
    setCurrentIndex(i);
    // Needed when the record is already current but scrolled out of view, as setCurrentIndex then
    // changes nothing.
    scrollTo(i);
    return true;
}

bool Browse::goTop() { return goTo(1); }
bool Browse::goBottom() { return goTo(recCount()); }

// Stops at the ends and tells whether the record changed. At record 8 of 10, skip(5) lands on 10
// and returns true; repeated there it returns false.
bool Browse::skip(int rows)
{
    if (recCount() == 0)
        return false;
    const int target = qBound(1, qMax(1, recNo()) + rows, recCount());
    // Compared before goTo, which changes recNo().
    const bool moved = target != recNo();
    goTo(target);
    return moved;
}

QString Browse::currentColumnName() const
{
    const int c = currentIndex().column();
    return c >= 0 && c < columnCount() ? model_->columns[size_t(c)].name : QString();
}

void Browse::setCurrentColumn(const QString &name)
{
    const int c = columnIndex(name);
    // With no current record, the cell is chosen in the first row.
    if (c >= 0)
        setCurrentIndex(model_->index(qMax(0, recNo() - 1), c));
}

QVariant Browse::currentValue() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? model_->value(i.row(), i.column()) : QVariant();
}

// Reads from the fetched row itself, so the field need not have a column. With no current record,
// r is -1 and the result is invalid.
QVariant Browse::fieldValue(const QString &name) const
{
    const int r = recNo() - 1;
    const QVariantList *values = model_->row(r);
    if (!values)
        return {};
    const int f = model_->fieldIndex.value(name.toUpper(), -1);
    return f >= 0 && f < values->size() ? values->at(f) : QVariant();
}

QVariant Browse::cellValue(int recordNumber, const QString &column) const
{
    return model_->value(recordNumber - 1, columnIndex(column));
}

QString Browse::cellText(int recordNumber, const QString &column) const
{
    const int c = columnIndex(column);
    // text() relies on a column that exists, so an unknown name must stop here.
    if (c < 0 || recordNumber < 1 || recordNumber > recCount())
        return {};
    return model_->text(recordNumber - 1, c);
}

CellLook Browse::cellLook(int recordNumber, const QString &column) const
{
    const int c = columnIndex(column);
    if (c < 0 || recordNumber < 1 || recordNumber > recCount())
        return {};
    return model_->look(recordNumber - 1, c);
}

int Browse::fetchedRows() const { return model_->fetched; }

} // namespace gui
