#include "platform/sql/row_store.h"

#include <cmath>
#include <cstring>
#include <iterator>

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

// The powers of ten a number kept in its cell is divided by.
constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
constexpr int tensBits = 3;
// Whole numbers of up to this size are kept in a cell with their power of ten.
constexpr double scaledLimit = double(qint64(1) << 56);

// A text that UTF-8 cannot carry as it is (a lone half of a surrogate pair) stays a variant.
bool pairedSurrogates(const QString &text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (!c.isHighSurrogate() || i + 1 >= n || !text.at(i + 1).isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}

} // namespace

char *RowStore::room(qsizetype bytes, Kind kind, quint64 &cell)
{
    if (blocks_.empty() || used_ + bytes > blockBytes) {
        blocks_.push_back(std::make_unique<char[]>(size_t(blockBytes)));
        used_ = 0;
    }
    const quint64 position = quint64(blocks_.size() - 1) * quint64(blockBytes) + quint64(used_);
    char *at = blocks_.back().get() + used_;
    used_ += bytes;
    cell = (((position << lengthBits) | quint64(bytes)) << kindBits) | kind;
    return at;
}

quint64 RowStore::storeUtf8(const char *text, qsizetype bytes, Kind kind)
{
    if (bytes >= (qsizetype(1) << lengthBits) || bytes > blockBytes) {
        others_.emplace_back(QString::fromUtf8(text, bytes));
        return (quint64(others_.size() - 1) << kindBits) | Other;
    }
    if (bytes == 0)
        return kind; // an empty text needs no room
    quint64 cell = 0;
    std::memcpy(room(bytes, kind, cell), text, size_t(bytes));
    return cell;
}

quint64 RowStore::storeText(const QString &text)
{
    if (!pairedSurrogates(text)) {
        others_.emplace_back(text);
        return (quint64(others_.size() - 1) << kindBits) | Other;
    }
    const QByteArray utf8 = text.toUtf8();
    return storeUtf8(utf8.constData(), utf8.size(), Text);
}

quint64 RowStore::storeDouble(double value)
{
    // An amount is a whole number of hundredths: kept as that number and its power of ten
    // when dividing them gives the very same double back (so -0.0, infinities and NaN go
    // apart, as does any number with more decimals).
    quint64 same = 0;
    std::memcpy(&same, &value, sizeof same);
    for (int scale = 0; scale < int(std::size(tens)); ++scale) {
        const double scaled = value * tens[scale];
        if (!(std::fabs(scaled) < scaledLimit))
            break;
        const qint64 whole = std::llround(scaled);
        const double back = double(whole) / tens[scale];
        quint64 bits = 0;
        std::memcpy(&bits, &back, sizeof bits);
        if (bits == same)
            return (((quint64(whole) << tensBits) | quint64(scale)) << kindBits) | Double;
    }
    doubles_.push_back(value);
    return (quint64(doubles_.size() - 1) << kindBits) | Real;
}

double RowStore::doubleOf(quint64 c) const
{
    if (kindOf(c) == Real)
        return doubles_[size_t(c >> kindBits)];
    const qint64 payload = qint64(c) >> kindBits;
    return double(payload >> tensBits) / tens[payload & ((1 << tensBits) - 1)];
}

void RowStore::appendText(const QString &text)
{
    cells_.push_back(storeText(text));
}

void RowStore::appendUtf8(const char *text, qsizetype bytes)
{
    cells_.push_back(storeUtf8(text, bytes, Text));
}

void RowStore::appendStoredDateTime(const char *text, qsizetype bytes)
{
    const quint64 c = storeUtf8(text, bytes, StoredDateTime);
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
    cells_.push_back(storeDouble(value));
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
    case QMetaType::QString:
        return storeText(value.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        const qlonglong v = value.toLongLong();
        if (v >= -inlineLimit && v < inlineLimit)
            return (quint64(v) << kindBits) | Integer;
        break;
    }
    case QMetaType::Double:
        return storeDouble(value.toDouble());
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
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    doubles_.clear();
    std::vector<QVariant>().swap(others_);
    used_ = blockBytes;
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
    const char *block = blocks_[size_t(position / quint64(blockBytes))].get();
    return QString::fromUtf8(block + position % quint64(blockBytes), length);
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
    case Real:
        return QVariant(doubleOf(c));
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
    const Kind kind = kindOf(cell(row, column));
    return kind == Double || kind == Real;
}

bool RowStore::isNull(qsizetype row, int column) const
{
    return kindOf(cell(row, column)) == Null;
}

qsizetype RowStore::textLength(qsizetype row, int column) const
{
    const quint64 c = cell(row, column);
    if (kindOf(c) == Text)
        return textOf(c).size();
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
