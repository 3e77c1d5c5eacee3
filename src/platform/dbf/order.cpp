// Orders (index tags) of a table: the production index's tag list and the keys kept in
// memory.

#include "platform/dbf/table.h"

#include "platform/rt/numbers.h"
#include "platform/rt/text.h"
#include "platform/rt/files.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace dbf {

namespace {

using KeyEntry = std::pair<QString, int>;

// Sorts by key and, among equal keys, by record number, so each entry has exactly one place and
// binary search can find it. Records count from 1, so a search for (key, 0) lands before the first
// entry with that key.
bool keyLess(const KeyEntry &a, const KeyEntry &b)
{
    const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
    return c < 0 || (c == 0 && a.second < b.second);
}

} // namespace

// Only the last extension is replaced: dir/a.b.dbf gives dir/a.b.tags.
QString Table::tagsPathFor(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tags");
}

// Splits the expression at "+" and turns each part into a term holding a field index, a kind and,
// for STR, a width. UPPER(NAME)+DTOS(DAY) gives two terms. On failure m_error is set and terms may
// be partly filled. The indexes hold only for the present field list, so the fields must be loaded
// first.
bool Table::parseExpression(const QString &expression, QList<KeyTerm> &terms)
{
    // Groups 1 to 4 are the function, its field and the two optional numbers; group 5 is a field
    // named without a function.
    static const QRegularExpression termPattern(QStringLiteral(
        R"(^\s*(?:([A-Za-z_][A-Za-z0-9_]*)\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?:,\s*(\d+)\s*(?:,\s*(\d+)\s*)?)?\)|([A-Za-z_][A-Za-z0-9_]*))\s*$)"));
    terms.clear();
    const QStringList parts = expression.split(QLatin1Char('+'));
    for (const QString &part : parts) {
        const QRegularExpressionMatch match = termPattern.match(part);
        if (!match.hasMatch())
            return fail(QStringLiteral("The key expression \"%1\" cannot be read.").arg(expression));
        KeyTerm term;
        const QString function = match.captured(1).toUpper();
        const QString fieldName = function.isEmpty() ? match.captured(5) : match.captured(2);
        term.field = fieldIndex(fieldName);
        if (term.field < 0)
            return fail(QStringLiteral("The key expression \"%1\" names the unknown field \"%2\".")
                            .arg(expression, fieldName));
        const char type = m_fields.at(term.field).type;
        // The record holds only the block number of a memo, not its text.
        if (type == 'M')
            return fail(QStringLiteral("A memo field cannot be part of a key (\"%1\").").arg(expression));
        if (function.isEmpty())
            term.kind = KeyTerm::Plain;
        else if (function == QLatin1String("UPPER"))
            term.kind = KeyTerm::Upper;
        else if (function == QLatin1String("DTOS") && type == 'D')
            term.kind = KeyTerm::Dtos;
        else if (function == QLatin1String("STR") && (type == 'N' || type == 'F')) {
            term.kind = KeyTerm::Str;
            // STR without numbers formats to ten places and no decimals; STR(PRICE,8,2) gives 8
            // and 2.
            term.length = match.captured(3).isEmpty() ? 10 : match.captured(3).toInt();
            term.decimals = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
        } else
            return fail(QStringLiteral("The key expression \"%1\" uses %2 on a field it does not fit.")
                            .arg(expression, function));
        // Only STR takes a width; UPPER(NAME,5) is refused here rather than having its number
        // ignored.
        if (function.isEmpty() || term.kind != KeyTerm::Str) {
            if (!match.captured(3).isEmpty())
                return fail(QStringLiteral("The key expression \"%1\" cannot be read.").arg(expression));
        }
        terms.append(term);
    }
    return !terms.isEmpty();
}

// Joins the terms at their stored width, blanks included, so that the parts of two keys line up
// when compared as text. A five-wide NAME "AB" followed by a three-wide number 7 gives "AB" with
// three blanks, then two blanks and "7".
QString Table::keyOf(const Order &order, const QByteArray &record) const
{
    QString key;
    for (const KeyTerm &term : order.terms) {
        const Field &field = m_fields.at(term.field);
        const QByteArray raw = record.mid(m_offsets.at(term.field), field.length);
        switch (term.kind) {
        case KeyTerm::Str: {
            const QByteArray trimmed = raw.trimmed();
            // A blank field or one filled with asterisks counts as 0, as it does in get.
            const double value =
                trimmed.isEmpty() || trimmed.contains('*') ? 0.0 : rt::textToNumber(QString::fromLatin1(trimmed));
            key += rt::numberToText(value, term.length, term.decimals);
            break;
        }
        case KeyTerm::Upper:
            key += rt::toUnicode(raw, m_codePage).toUpper();
            break;
        case KeyTerm::Dtos:
        // A date lies in the record as yyyymmdd already, so its raw bytes sort by time and DTOS
        // has nothing to convert.
        case KeyTerm::Plain:
        default:
            key += field.type == 'C' ? rt::toUnicode(raw, m_codePage) : QString::fromLatin1(raw);
            break;
        }
    }
    return key;
}

// Brings a scope or seek value into the form of the keys. A date becomes yyyyMMdd and an invalid
// date eight blanks, the way a blank date field looks; other values apart from logicals are used
// as their plain text, without padding.
QString Table::scopeKey(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return value.toDate().isValid() ? value.toDate().toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default:
        return value.toString();
    }
}

// Reads the whole table and computes the order's keys anew. It moves the file position but not the
// current record. A failure leaves the order partly filled, which is why createOrder builds in a
// local copy first.
bool Table::buildOrder(Order &order)
{
    order.keys.clear();
    order.byRecord.clear();
    order.keys.reserve(size_t(m_recordCount));
    for (int n = 1; n <= m_recordCount; ++n) {
        QByteArray record;
        // The current record is taken from memory, where it may hold changes not yet written. With
        // m_recordNumber at 0, as open and pack set it, each record comes from the file.
        if (n == m_recordNumber && m_record.size() == m_recordLength) {
            record = m_record;
        } else {
            if (!m_file.seek(recordOffset(n)))
                return fail(m_file.errorString());
            record = m_file.read(m_recordLength);
            if (record.size() != m_recordLength)
                return fail(QStringLiteral("Record %1 cannot be read.").arg(n));
        }
        const QString key = keyOf(order, record);
        order.keys.emplace_back(key, n);
        // The key a record is filed under is remembered, because updateOrders must find the old
        // entry after the record's fields have changed.
        order.byRecord.insert(n, key);
    }
    std::sort(order.keys.begin(), order.keys.end(), keyLess);
    return true;
}

// Rebuilds the keys of the orders and then finds the current record's place again, since positions
// from before the rebuild no longer hold. End of file is the position just past the last key.
bool Table::buildOrders()
{
    for (Order &order : m_orders) {
        if (!buildOrder(order))
            return false;
    }
    if (const Order *order = currentOrder())
        m_orderPosition = eof() ? int(order->keys.size()) : orderPositionOf(*order, m_recordNumber);
    return true;
}

// Called by writeRecord once the record is in the file. Unselected orders are updated too, so
// switching to another order needs no rebuild.
void Table::updateOrders(int recordNumber, const QByteArray &record)
{
    for (Order &order : m_orders) {
        const QString key = keyOf(order, record);
        const auto old = order.byRecord.constFind(recordNumber);
        if (old != order.byRecord.cend()) {
            // An unchanged key keeps its entry where it is.
            if (*old == key)
                continue;
            const KeyEntry entry(*old, recordNumber);
            // The list is sorted, so the entry is found through its old key; a record just
            // appended has none and skips this removal.
            const auto at = std::lower_bound(order.keys.begin(), order.keys.end(), entry, keyLess);
            if (at != order.keys.end() && *at == entry)
                order.keys.erase(at);
        }
        const KeyEntry entry(key, recordNumber);
        // Inserting at the sorted place keeps keyLess order, on which the binary searches rely.
        order.keys.insert(std::upper_bound(order.keys.begin(), order.keys.end(), entry, keyLess), entry);
        order.byRecord.insert(recordNumber, key);
    }
    // Removing and inserting shifted the entries, so the position stored for the current record is
    // computed again.
    if (const Order *order = currentOrder(); order && recordNumber == m_recordNumber)
        m_orderPosition = orderPositionOf(*order, recordNumber);
}

// A table without a tags file is valid and simply has no orders. Each line holds TAG=expression;
// one unreadable line fails the whole reading. No order is selected afterwards, so the table
// starts in record order.
bool Table::readTags()
{
    m_orders.clear();
    m_order = -1;
    QFile file(tagsPathFor(m_file.fileName()));
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("The production index %1 cannot be read: %2").arg(file.fileName(), file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // The first "=" divides the line. A line without one, or with nothing before it, is
        // refused below.
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        Order order;
        order.tag = trimmed.left(equals).trimmed().toUpper();
        order.expression = trimmed.mid(equals + 1).trimmed();
        if (equals <= 0 || !parseExpression(order.expression, order.terms))
            return fail(QStringLiteral("The production index %1 has a tag that cannot be read: %2")
                            .arg(file.fileName(), trimmed));
        m_orders.append(order);
    }
    // The file holds expressions, not keys, so the keys are computed from the records each time
    // the tags are read.
    return buildOrders();
}

// Rewrites the whole list of tags; the result is true only when commit succeeded.
bool Table::writeTags() const
{
    rt::OwnerOnlySaveFile file(tagsPathFor(m_file.fileName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray text;
    for (const Order &order : m_orders)
        text += (order.tag + QLatin1Char('=') + order.expression + QLatin1Char('\n')).toUtf8();
    file.write(text);
    return file.commit();
}

// Adds an order or replaces the one with the same tag, then stores the tag list. The new order is
// not selected: the one chosen before stays chosen, and without one the table stays in record
// order. Re-selecting clears the scope.
bool Table::createOrder(const QString &tag, const QString &expression)
{
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    // One to ten characters, the first a letter or underscore; this also keeps "=" and line ends
    // out of the tags file.
    static const QRegularExpression tagPattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,9}$"));
    if (!tagPattern.match(tag).hasMatch())
        return fail(QStringLiteral("\"%1\" is not a tag name.").arg(tag));
    // A pending change is written before anything is built, so that a write error stops the work
    // while the order list is untouched.
    if (!flushRecord())
        return false;
    Order order;
    order.tag = tag.toUpper();
    order.expression = expression.trimmed();
    // Built in the local copy, so a bad expression or an unreadable record leaves m_orders as it
    // was.
    if (!parseExpression(order.expression, order.terms) || !buildOrder(order))
        return false;
    // The local variable order hides the method of that name, hence this->.
    const QString chosen = this->order();
    int at = -1;
    for (int i = 0; i < m_orders.size(); ++i) {
        if (m_orders.at(i).tag == order.tag)
            at = i;
    }
    // Replaced in place, so m_order and the indexes of the other orders keep their meaning.
    if (at >= 0)
        m_orders[at] = order;
    else
        m_orders.append(order);
    if (!writeTags())
        return fail(QStringLiteral("The production index of %1 cannot be written.").arg(m_file.fileName()));
    // If the chosen order was the one replaced, its keys are new; selecting it again computes the
    // position.
    if (!chosen.isEmpty())
        setOrder(chosen);
    return true;
}

QStringList Table::orders() const
{
    QStringList tags;
    for (const Order &order : m_orders)
        tags << order.tag;
    return tags;
}

// The tag is compared without regard to case; an unknown tag gives an empty text.
QString Table::orderExpression(const QString &tag) const
{
    for (const Order &order : m_orders) {
        if (order.tag.compare(tag, Qt::CaseInsensitive) == 0)
            return order.expression;
    }
    return {};
}

// A blank tag returns to record order. An unknown tag fails and leaves the selection and scope as
// they were. The current record does not move; only its position within the newly chosen order is
// computed.
bool Table::setOrder(const QString &tag)
{
    int chosen = -1;
    if (!tag.trimmed().isEmpty()) {
        for (int i = 0; i < m_orders.size(); ++i) {
            if (m_orders.at(i).tag.compare(tag.trimmed(), Qt::CaseInsensitive) == 0)
                chosen = i;
        }
        if (chosen < 0)
            return fail(QStringLiteral("The table has no order \"%1\".").arg(tag));
    }
    m_order = chosen;
    // Scope limits are texts in the form of one order's keys and would mean nothing in another.
    m_scopeTop.clear();
    m_scopeBottom.clear();
    if (const Order *order = currentOrder())
        m_orderPosition = eof() ? int(order->keys.size()) : orderPositionOf(*order, m_recordNumber);
    return true;
}

QString Table::order() const
{
    const Order *order = currentOrder();
    return order ? order->tag : QString();
}

// Null means record order. The pointer leads into m_orders and must not be kept across a change of
// that list.
Table::Order *Table::currentOrder()
{
    return m_order >= 0 && m_order < m_orders.size() ? &m_orders[m_order] : nullptr;
}

const Table::Order *Table::currentOrder() const
{
    return m_order >= 0 && m_order < m_orders.size() ? &m_orders.at(m_order) : nullptr;
}

// An invalid value, or one whose text is empty, leaves that end open. The current record does not
// move, so it may lie outside the new scope until the caller goes to the top or seeks.
void Table::setScope(const QVariant &top, const QVariant &bottom)
{
    m_scopeTop = top.isValid() ? scopeKey(top) : QString();
    m_scopeBottom = bottom.isValid() ? scopeKey(bottom) : QString();
}

// Only as many characters as the limit has are compared, so a limit covers the keys that begin
// with it. With top "10" and bottom "12", the key "129" is inside because "12" equals the limit,
// and "130" is outside.
bool Table::inScope(const QString &key) const
{
    if (!m_scopeTop.isEmpty() && QString::compare(key.left(m_scopeTop.size()), m_scopeTop) < 0)
        return false;
    if (!m_scopeBottom.isEmpty() && QString::compare(key.left(m_scopeBottom.size()), m_scopeBottom) > 0)
        return false;
    return true;
}

// Computed from the record in memory, so it shows unsaved changes that the stored keys do not have
// yet.
QString Table::currentKey() const
{
    const Order *order = currentOrder();
    if (!order || eof())
        return {};
    return keyOf(*order, m_record);
}

// Looks up the key the record is filed under and searches for that pair. A record the order does
// not know gets the position past the end.
int Table::orderPositionOf(const Order &order, int recordNumber) const
{
    const auto key = order.byRecord.constFind(recordNumber);
    if (key == order.byRecord.cend())
        return int(order.keys.size());
    const KeyEntry entry(*key, recordNumber);
    const auto at = std::lower_bound(order.keys.begin(), order.keys.end(), entry, keyLess);
    return int(at - order.keys.begin());
}

// Reads just the mark byte, so skipping over deleted records leaves the current one in place. The
// current record is asked in memory, where its mark may not be written yet. A failed read counts
// as not deleted.
bool Table::recordDeletedAt(int recordNumber)
{
    if (recordNumber == m_recordNumber && m_record.size() == m_recordLength)
        return isDeleted();
    char mark = ' ';
    if (!m_file.seek(recordOffset(recordNumber)) || m_file.read(&mark, 1) != 1)
        return false;
    return mark == '*';
}

// Goes to the record at a place in the order; a place outside the list, such as -1, means end of
// file. The callers here flush the record before computing the position, since a flush inside
// goToRecord could move entries and make it stale.
bool Table::goToOrderPosition(int position)
{
    const Order *order = currentOrder();
    m_bof = false;
    if (!order || position < 0 || position >= int(order->keys.size())) {
        if (!flushRecord())
            return false;
        m_recordNumber = m_recordCount + 1;
        m_orderPosition = order ? int(order->keys.size()) : -1;
        return readRecord();
    }
    // Copied out before the move, as goToRecord may flush and change the list.
    const int recordNumber = order->keys.at(size_t(position)).second;
    if (!goToRecord(recordNumber))
        return false;
    m_orderPosition = position;
    return true;
}

// Walks from position until an entry is in scope and not hidden as deleted. The caller starts at
// the scope's edge, so the first entry outside ends the search. Finding nothing leaves the table
// at both beginning and end of file.
bool Table::goToFirstVisible(int position, int direction)
{
    const Order &order = *currentOrder();
    for (; position >= 0 && position < int(order.keys.size()); position += direction) {
        const KeyEntry &entry = order.keys.at(size_t(position));
        if (!inScope(entry.first))
            break;
        if (m_skipDeleted && recordDeletedAt(entry.second))
            continue;
        return goToOrderPosition(position);
    }
    const bool ok = goToOrderPosition(-1);
    // Set after the move, because goToOrderPosition clears it.
    m_bof = true;
    return ok;
}

// Needs a selected order; goTop and orderedSkip see to that.
bool Table::orderedTop()
{
    if (!flushRecord())
        return false;
    const Order &order = *currentOrder();
    auto it = order.keys.begin();
    // Record number 0 sorts before any real record, so the search stops at the first key equal to
    // or above the limit.
    if (!m_scopeTop.isEmpty())
        it = std::lower_bound(order.keys.begin(), order.keys.end(), KeyEntry(m_scopeTop, 0), keyLess);
    return goToFirstVisible(int(it - order.keys.begin()), 1);
}

bool Table::orderedBottom()
{
    if (!flushRecord())
        return false;
    const Order &order = *currentOrder();
    int position = int(order.keys.size());
    if (!m_scopeBottom.isEmpty()) {
        const qsizetype length = m_scopeBottom.size();
        // Finds the end of the keys whose beginning is at most the limit. With bottom "12" the key
        // "12A" still belongs, although it sorts after "12"; a plain search for the limit would
        // stop before it.
        const auto it = std::partition_point(order.keys.begin(), order.keys.end(), [&](const KeyEntry &entry) {
            return QString::compare(entry.first.left(length), m_scopeBottom) <= 0;
        });
        position = int(it - order.keys.begin());
    }
    return goToFirstVisible(position - 1, -1);
}

// Moves by count visible entries; hidden ones do not count. Going past the end of the scope gives
// end of file, going before its start gives the first visible record with m_bof set, and both
// count as success. A count of 0 reads the current record again.
bool Table::orderedSkip(int count)
{
    if (!flushRecord())
        return false;
    const Order &order = *currentOrder();
    const int size = int(order.keys.size());
    if (count == 0)
        return eof() ? true : readRecord();
    const int direction = count > 0 ? 1 : -1;
    // From end of file the walk starts behind the last key, so a skip of -1 reaches the last
    // visible entry.
    int position = eof() ? size : m_orderPosition;
    if (position < 0 || position > size)
        position = orderPositionOf(order, m_recordNumber);
    for (int step = 0; step != count; step += direction) {
        int next = position + direction;
        for (;;) {
            if (direction < 0) {
                // Backwards, only the start of the list or a key below the top limit ends the
                // walk; keys above the bottom limit are passed over further down.
                if (next < 0 || (!m_scopeTop.isEmpty() && !inScope(order.keys.at(size_t(next)).first)
                                 && QString::compare(order.keys.at(size_t(next)).first.left(m_scopeTop.size()), m_scopeTop) < 0)) {
                    const bool ok = orderedTop();
                    m_bof = true;
                    return ok;
                }
            } else if (next >= size || !inScope(order.keys.at(size_t(next)).first)) {
                return goToOrderPosition(-1);
            }
            const KeyEntry &entry = order.keys.at(size_t(next));
            // Coming from end of file backwards, entries beyond the bottom limit are met first and
            // must be stepped over, not taken for the end.
            if ((direction < 0 && !inScope(entry.first)) || (m_skipDeleted && recordDeletedAt(entry.second))) {
                next += direction;
                continue;
            }
            break;
        }
        position = next;
    }
    // The walk used only keys and deletion marks; the record itself is read once, here.
    return goToOrderPosition(position);
}

// Finds the first visible entry in scope whose key begins with the value, so part of a key is
// enough. The result is false when there is no match, even if softSeek left the table on the next
// higher entry; without softSeek a miss goes to end of file.
bool Table::seek(const QVariant &value, bool softSeek)
{
    m_found = false;
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    const Order *order = currentOrder();
    if (!order)
        return fail(QStringLiteral("Seeking needs an order."));
    if (!flushRecord())
        return false;
    const QString sought = scopeKey(value);
    // The search starts at the higher of the value and the top limit, since entries below the
    // scope would end the loop at once.
    QString from = sought;
    if (!m_scopeTop.isEmpty() && QString::compare(m_scopeTop, from) > 0)
        from = m_scopeTop;
    auto it = std::lower_bound(order->keys.begin(), order->keys.end(), KeyEntry(from, 0), keyLess);
    for (int position = int(it - order->keys.begin()); position < int(order->keys.size()); ++position) {
        const KeyEntry &entry = order->keys.at(size_t(position));
        if (!inScope(entry.first))
            break;
        if (m_skipDeleted && recordDeletedAt(entry.second))
            continue;
        // Seeking "AB" finds "ABC". If the first visible key is "AC" instead, it is no match, and
        // softSeek decides whether the table stops there.
        m_found = entry.first.startsWith(sought);
        if (!m_found && !softSeek)
            break;
        goToOrderPosition(position);
        return m_found;
    }
    goToOrderPosition(-1);
    return false;
}

} // namespace dbf
