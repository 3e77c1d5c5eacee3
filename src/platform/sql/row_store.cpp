#include "platform/sql/row_store.h"

#include <algorithm>
#include <cmath>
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

// The powers of ten an amount's whole number is divided by.
constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
// Whole numbers up to this size are kept with their power of ten.
constexpr double scaledLimit = double(qint64(1) << 62);

// Signed numbers as unsigned ones, small either way: 0, -1, 1, -2, 2 ...
quint64 zigzag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
qint64 unzigzag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

// A number written seven bits a byte, the high bit saying that more follow.
const char *readNumber(const char *p, quint64 &value)
{
    value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*p++);
        value |= quint64(byte & 0x7f) << shift;
        if (byte < 0x80)
            return p;
    }
}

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

// ---------------------------------------------------------------------------------------
// Adding

void RowStore::putNumber(quint64 value)
{
    while (value >= 0x80) {
        pending_.push_back(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    pending_.push_back(char(value));
}

void RowStore::putBytes(const char *bytes, qsizetype n)
{
    if (n > 0)
        pending_.append(bytes, size_t(n));
}

void RowStore::putText(Tag tag, const char *utf8, qsizetype bytes)
{
    putTag(tag);
    putNumber(quint64(bytes));
    putBytes(utf8, bytes);
}

void RowStore::putString(const QString &text)
{
    if (!pairedSurrogates(text)) {
        others_.emplace_back(text);
        putTag(Other);
        putNumber(others_.size() - 1);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    putText(Text, utf8.constData(), utf8.size());
}

void RowStore::putDouble(double value)
{
    // An amount is a whole number of hundredths: kept as that number and its power of ten
    // when dividing them gives the very same double back (so -0.0, infinities and NaN keep
    // their eight bytes, as does any number with more decimals).
    quint64 same = 0;
    std::memcpy(&same, &value, sizeof same);
    if (same == 0) { // +0.0, the most common amount of all
        putTag(Double);
        putNumber(0);
        return;
    }
    // Whole numbers first, then hundredths; any power that gives the value back serves.
    for (int scale : {0, 2, 1, 3, 4, 5, 6, 7}) {
        const double scaled = value * tens[scale];
        if (!(std::fabs(scaled) < scaledLimit))
            break;
        const qint64 whole = qint64(std::rint(scaled)); // checked below, so any rounding serves
        const double back = double(whole) / tens[scale];
        quint64 bits = 0;
        std::memcpy(&bits, &back, sizeof bits);
        if (bits == same) {
            putTag(Tag(Double + scale));
            putNumber(zigzag(whole));
            return;
        }
    }
    putTag(Real);
    putBytes(reinterpret_cast<const char *>(&value), sizeof value);
}

void RowStore::putVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return putTag(Null);
    switch (value.typeId()) {
    case QMetaType::QString:
        return putString(value.toString());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        putTag(Integer);
        return putNumber(zigzag(value.toLongLong()));
    case QMetaType::Double:
        return putDouble(value.toDouble());
    case QMetaType::Bool:
        return putTag(value.toBool() ? True : False);
    default:
        break;
    }
    others_.push_back(value);
    putTag(Other);
    putNumber(others_.size() - 1);
}

quint64 RowStore::place(const char *bytes, qsizetype n)
{
    if (blocks_.empty() || used_ + n > capacity_) {
        const qsizetype next = blocks_.empty() ? firstBlockBytes : qMin(capacity_ * 2, blockBytes);
        capacity_ = qMax(n, next); // a row larger than a block has one of its own
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size_t(capacity_)));
        allocated_ += capacity_;
        used_ = 0;
    }
    std::memcpy(blocks_.back().get() + used_, bytes, size_t(n));
    const quint64 at = (quint64(blocks_.size() - 1) << 32) | quint64(used_);
    used_ += n;
    return at;
}

void RowStore::sumFrom(int column)
{
    summedFrom_ = column >= 0 && column < columns_ ? column : -1;
    sums_.assign(summedFrom_ >= 0 ? size_t(columns_ - summedFrom_) : 0, 0.0);
    carried_ = sums_;
}

double RowStore::total(int column) const
{
    if (summedFrom_ < 0 || column < summedFrom_ || column >= columns_)
        return 0;
    return sums_[size_t(column - summedFrom_)] + carried_[size_t(column - summedFrom_)];
}

void RowStore::add(double value)
{
    const size_t c = size_t(pendingValues_ - summedFrom_);
    double &sum = sums_[c];
    const double t = sum + value;
    carried_[c] += std::fabs(sum) >= std::fabs(value) ? (sum - t) + value : (value - t) + sum;
    sum = t;
    endValue();
}

void RowStore::endValue()
{
    if (columns_ <= 0 || ++pendingValues_ < columns_)
        return;
    rows_.push_back(place(pending_.data(), qsizetype(pending_.size())));
    pending_.clear();
    pendingValues_ = 0;
}

void RowStore::appendNull()
{
    if (summing())
        return endValue();
    putTag(Null);
    endValue();
}

void RowStore::appendText(const QString &text)
{
    if (summing())
        return add(text.toDouble());
    putString(text);
    endValue();
}

void RowStore::appendUtf16(const char16_t *text, qsizetype length)
{
    const QStringView view(text, length);
    if (summing())
        return add(view.toDouble());
    // Plain ASCII, most texts of a list, goes in as it is; any other by way of appendText.
    for (qsizetype i = 0; i < length; ++i) {
        if (text[i] >= 0x80)
            return appendText(view.toString());
    }
    putTag(Text);
    putNumber(quint64(length));
    const size_t at = pending_.size();
    pending_.resize(at + size_t(length));
    for (qsizetype i = 0; i < length; ++i)
        pending_[at + size_t(i)] = char(text[i]);
    endValue();
}

void RowStore::appendUtf8(const char *text, qsizetype bytes)
{
    if (summing())
        return add(QString::fromUtf8(text, bytes).toDouble());
    putText(Text, text, bytes);
    endValue();
}

void RowStore::appendStoredDateTime(const char *text, qsizetype bytes)
{
    if (summing())
        return endValue();
    putText(StoredDateTime, text, bytes);
    endValue();
}

void RowStore::appendInteger(qlonglong value)
{
    if (summing())
        return add(double(value));
    putTag(Integer);
    putNumber(zigzag(value));
    endValue();
}

void RowStore::appendDouble(double value)
{
    if (summing())
        return add(value);
    putDouble(value);
    endValue();
}

void RowStore::appendBool(bool value)
{
    if (summing())
        return add(value ? 1.0 : 0.0);
    putTag(value ? True : False);
    endValue();
}

void RowStore::append(const QVariant &value)
{
    if (summing())
        return value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate ? endValue()
                                                                                            : add(value.toDouble());
    putVariant(value);
    endValue();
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
    rows_.clear();
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    std::vector<QVariant>().swap(others_);
    std::string().swap(pending_);
    pendingValues_ = 0;
    std::fill(sums_.begin(), sums_.end(), 0.0);
    std::fill(carried_.begin(), carried_.end(), 0.0);
    used_ = capacity_ = 0;
    allocated_ = 0;
    placedRow_ = -1;
}

// ---------------------------------------------------------------------------------------
// Reading

const char *RowStore::rowStart(qsizetype row) const
{
    const quint64 at = rows_[size_t(row)];
    return blocks_[size_t(at >> 32)].get() + (at & 0xffffffffu);
}

const char *RowStore::skip(const char *p)
{
    const auto tag = static_cast<unsigned char>(*p++);
    quint64 n = 0;
    switch (tag) {
    case Null:
    case False:
    case True:
        return p;
    case Text:
    case StoredDateTime:
        p = readNumber(p, n);
        return p + n;
    case Real:
        return p + sizeof(double);
    default: // Integer, Other, Double + n
        return readNumber(p, n);
    }
}

const char *RowStore::valueAt(qsizetype row, int column) const
{
    if (row < 0 || row >= size() || column < 0 || column >= kept())
        return nullptr;
    const char *start = rowStart(row);
    if (placedRow_ != row) {
        places_.resize(size_t(kept()));
        const char *p = start;
        for (int c = 0; c < kept(); ++c) {
            places_[size_t(c)] = quint32(p - start);
            p = skip(p);
        }
        placedRow_ = row;
    }
    return start + places_[size_t(column)];
}

QVariant RowStore::read(const char *p) const
{
    const auto tag = static_cast<unsigned char>(*p++);
    quint64 n = 0;
    switch (tag) {
    case Null:
        return QVariant();
    case False:
        return QVariant(false);
    case True:
        return QVariant(true);
    case Text:
        p = readNumber(p, n);
        return QVariant(n == 0 ? QString::fromUtf8("", 0) /* empty, not null, as the engines read it */
                               : QString::fromUtf8(p, qsizetype(n)));
    case StoredDateTime: {
        p = readNumber(p, n);
        const QDateTime dt = parseStoredDateTime(QString::fromUtf8(p, qsizetype(n)));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case Integer:
        readNumber(p, n);
        return QVariant(qlonglong(unzigzag(n)));
    case Real: {
        double v = 0;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case Other:
        readNumber(p, n);
        return others_[size_t(n)];
    default:
        readNumber(p, n);
        return QVariant(double(unzigzag(n)) / tens[tag - Double]);
    }
}

QVariant RowStore::at(qsizetype row, int column) const
{
    const char *p = valueAt(row, column);
    return p ? read(p) : QVariant();
}

QVariantList RowStore::row(qsizetype r) const
{
    QVariantList out;
    if (r < 0 || r >= size())
        return out;
    out.reserve(columns_);
    for (const char *p = rowStart(r); out.size() < kept(); p = skip(p))
        out << read(p);
    while (out.size() < columns_)
        out << QVariant(); // the summed columns
    return out;
}

bool RowStore::utf8At(qsizetype row, int column, std::string_view *out) const
{
    const char *p = valueAt(row, column);
    if (!p || *p != Text)
        return false;
    quint64 n = 0;
    p = readNumber(p + 1, n);
    *out = std::string_view(p, std::size_t(n));
    return true;
}

void RowStore::set(qsizetype row, int column, const QVariant &value)
{
    const char *p = valueAt(row, column);
    if (!p)
        return;
    // The row written anew: its values before the column, the new value, those after it.
    const char *start = rowStart(row);
    const char *after = skip(p);
    const char *end = after;
    for (int c = column + 1; c < kept(); ++c)
        end = skip(end);
    std::string keep;
    keep.swap(pending_);
    putBytes(start, p - start);
    putVariant(value);
    putBytes(after, end - after);
    rows_[size_t(row)] = place(pending_.data(), qsizetype(pending_.size()));
    pending_.swap(keep);
    placedRow_ = -1;
}

} // namespace sql::detail
