#include "platform/sql/row_store.h"

#include <cstring>

namespace sql::detail {

namespace {

// A date-time as the embedded engine stores it ("yyyy-mm-dd hh:mi:ss.mmm" and the other
// forms it accepts on the way in).
QDateTime parseStoredDateTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "yyyyMMdd",
                            "yyyyMMdd HH:mm:ss.zzz", "yyyyMMdd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                            "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

constexpr qint64 inlineLimit = qint64(1) << 60;

} // namespace

char16_t *RowStore::room(qsizetype length, Kind kind, quint64 &cell)
{
    if (blocks_.empty() || used_ + length > blockChars) {
        blocks_.push_back(std::make_unique<char16_t[]>(size_t(blockChars)));
        used_ = 0;
    }
    const quint64 position = quint64(blocks_.size() - 1) * quint64(blockChars) + quint64(used_);
    char16_t *at = blocks_.back().get() + used_;
    used_ += length;
    cell = (((position << lengthBits) | quint64(length)) << kindBits) | kind;
    return at;
}

quint64 RowStore::storeText(const char16_t *text, qsizetype length, Kind kind)
{
    if (length >= (qsizetype(1) << lengthBits) || length > blockChars) {
        others_.emplace_back(QString(reinterpret_cast<const QChar *>(text), length));
        return (quint64(others_.size() - 1) << kindBits) | Other;
    }
    if (length == 0)
        return kind; // an empty text needs no room
    quint64 cell = 0;
    std::memcpy(room(length, kind, cell), text, size_t(length) * sizeof(char16_t));
    return cell;
}

void RowStore::appendText(const char16_t *text, qsizetype length)
{
    cells_.push_back(storeText(text, length, Text));
}

void RowStore::appendUtf8(const char *text, qsizetype bytes)
{
    // Plain 7-bit text (codes, numbers, most names) is one character a byte.
    bool ascii = bytes < (qsizetype(1) << lengthBits) && bytes <= blockChars;
    for (qsizetype i = 0; ascii && i < bytes; ++i)
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (!ascii) {
        appendText(QString::fromUtf8(text, bytes));
        return;
    }
    if (bytes == 0) {
        cells_.push_back(Text);
        return;
    }
    quint64 cell = 0;
    char16_t *at = room(bytes, Text, cell);
    for (qsizetype i = 0; i < bytes; ++i)
        at[i] = char16_t(static_cast<unsigned char>(text[i]));
    cells_.push_back(cell);
}

void RowStore::appendStoredDateTime(const char16_t *text, qsizetype length)
{
    const quint64 c = storeText(text, length, StoredDateTime);
    if (kindOf(c) == Other) { // too long to be a date-time: NULL, as it reads
        others_.pop_back();
        cells_.push_back(Null);
        return;
    }
    cells_.push_back(c);
}

void RowStore::appendInteger(qlonglong value)
{
    if (value >= -inlineLimit && value < inlineLimit) {
        cells_.push_back((quint64(value) << kindBits) | Integer);
        return;
    }
    others_.emplace_back(value);
    cells_.push_back((quint64(others_.size() - 1) << kindBits) | Other);
}

void RowStore::appendDouble(double value)
{
    doubles_.push_back(value);
    cells_.push_back((quint64(doubles_.size() - 1) << kindBits) | Double);
}

void RowStore::appendBool(bool value)
{
    cells_.push_back((quint64(value ? 1 : 0) << kindBits) | Bool);
}

quint64 RowStore::encode(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Null;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString s = value.toString();
        return storeText(reinterpret_cast<const char16_t *>(s.constData()), s.size(), Text);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        const qlonglong v = value.toLongLong();
        if (v >= -inlineLimit && v < inlineLimit)
            return (quint64(v) << kindBits) | Integer;
        break;
    }
    case QMetaType::Double:
        doubles_.push_back(value.toDouble());
        return (quint64(doubles_.size() - 1) << kindBits) | Double;
    case QMetaType::Bool:
        return (quint64(value.toBool() ? 1 : 0) << kindBits) | Bool;
    default:
        break;
    }
    others_.push_back(value);
    return (quint64(others_.size() - 1) << kindBits) | Other;
}

void RowStore::append(const QVariant &value)
{
    cells_.push_back(encode(value));
}

void RowStore::appendRow(const QVariantList &row)
{
    if (columns_ == 0)
        columns_ = int(row.size());
    for (int i = 0; i < columns_; ++i)
        append(row.value(i));
}

void RowStore::clear()
{
    // The memory goes back at once, not when the store is destroyed.
    cells_.clear();
    std::vector<std::unique_ptr<char16_t[]>>().swap(blocks_);
    doubles_.clear();
    std::vector<QVariant>().swap(others_);
    used_ = blockChars;
}

quint64 RowStore::cell(qsizetype row, int column) const
{
    if (row < 0 || column < 0 || column >= columns_)
        return Null;
    const size_t i = size_t(row) * size_t(columns_) + size_t(column);
    return i < cells_.size() ? cells_[i] : quint64(Null);
}

QString RowStore::textOf(quint64 c) const
{
    const quint64 payload = c >> kindBits;
    const qsizetype length = qsizetype(payload & ((quint64(1) << lengthBits) - 1));
    if (length == 0)
        return QString::fromUtf8("", 0); // empty, not null, as the engines read it
    const quint64 position = payload >> lengthBits;
    const char16_t *block = blocks_[size_t(position / quint64(blockChars))].get();
    return QString(reinterpret_cast<const QChar *>(block + position % quint64(blockChars)), length);
}

QVariant RowStore::at(qsizetype row, int column) const
{
    const quint64 c = cell(row, column);
    switch (kindOf(c)) {
    case Null:
        return QVariant();
    case Text:
        return QVariant(textOf(c));
    case StoredDateTime: {
        const QDateTime dt = parseStoredDateTime(textOf(c));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case Integer:
        return QVariant(qlonglong(qint64(c) >> kindBits));
    case Double:
        return QVariant(doubles_[size_t(c >> kindBits)]);
    case Bool:
        return QVariant((c >> kindBits) != 0);
    case Other:
        return others_[size_t(c >> kindBits)];
    }
    return QVariant();
}

QVariantList RowStore::row(qsizetype r) const
{
    QVariantList out;
    if (r < 0 || r >= size())
        return out;
    out.reserve(columns_);
    for (int c = 0; c < columns_; ++c)
        out << at(r, c);
    return out;
}

bool RowStore::isText(qsizetype row, int column) const
{
    const quint64 c = cell(row, column);
    return kindOf(c) == Text || (kindOf(c) == Other && others_[size_t(c >> kindBits)].typeId() == QMetaType::QString);
}

bool RowStore::isDouble(qsizetype row, int column) const
{
    return kindOf(cell(row, column)) == Double;
}

bool RowStore::isNull(qsizetype row, int column) const
{
    return kindOf(cell(row, column)) == Null;
}

qsizetype RowStore::textLength(qsizetype row, int column) const
{
    const quint64 c = cell(row, column);
    if (kindOf(c) == Text)
        return qsizetype((c >> kindBits) & ((quint64(1) << lengthBits) - 1));
    if (kindOf(c) == Other && others_[size_t(c >> kindBits)].typeId() == QMetaType::QString)
        return others_[size_t(c >> kindBits)].toString().size();
    return 0;
}

void RowStore::set(qsizetype row, int column, const QVariant &value)
{
    if (row < 0 || column < 0 || column >= columns_)
        return;
    const size_t i = size_t(row) * size_t(columns_) + size_t(column);
    if (i < cells_.size())
        cells_[i] = encode(value);
}

} // namespace sql::detail
