#pragma once

// The rows of a result, held compactly: each row one run of bytes in large blocks, each of
// its values a one-byte tag and what the value needs: a text its length and its UTF-8 (as
// the embedded engine keeps it, so a text is copied, not converted, when it is read),
// a whole number or an amount (a whole number of hundredths, or of another power of ten up
// to seven decimals) a variable-length integer, any other number its eight bytes, NULL and
// logical values nothing. Only values of other kinds (date-times from a driver, binary data)
// are kept as variants. A year's register of 100,000 rows of 93 columns takes about 45 MiB
// (the texts two thirds of it), a ninth of a variant per cell in a list per row, with no
// allocation per value. Values are handed out as variants when they are read; the places
// of the values of the row read last are kept, so reading a row's values one by one walks
// the row once.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sql::detail {

class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;
    RowStore(RowStore &&) = default;
    RowStore &operator=(RowStore &&) = default;

    // Rows are added one value at a time, columns() values to a row; a row counts once its
    // last value is added.
    void setColumns(int columns) { columns_ = columns; }
    int columns() const { return columns_; }
    // The columns from `column` (0-based) on are summed over the rows as they are added, each
    // with its rounding error carried (Neumaier), and not kept: a list's totals read with its
    // keys cost no room per row. Their values read as NULL; a NULL or a date adds nothing, a
    // text its number. Set before the first row.
    void sumFrom(int column);
    // The sum of a summed column over the rows added; 0 for any other column.
    double total(int column) const;
    void appendNull();
    void appendText(const QString &text);
    // A text as UTF-16 (a driver's buffer), the same as appendText() without a QString.
    void appendUtf16(const char16_t *text, qsizetype length);
    // A text as UTF-8, kept as it comes (decoded when it is read).
    void appendUtf8(const char *text, qsizetype bytes);
    // A date-time as the embedded engine stores it (UTF-8), read into a QDateTime when
    // asked for (NULL when it does not read as one).
    void appendStoredDateTime(const char *text, qsizetype bytes);
    void appendInteger(qlonglong value);
    void appendDouble(double value);
    void appendBool(bool value);
    void append(const QVariant &value); // any value, by its type
    void appendRow(const QVariantList &row);

    qsizetype size() const { return qsizetype(rows_.size()); }
    bool isEmpty() const { return size() == 0; }
    // The memory the rows take, in bytes (their blocks, the index of their starts, the
    // values kept as variants).
    qint64 bytes() const
    {
        return allocated_ + qint64(rows_.size()) * qint64(sizeof(quint64)) + qint64(others_.size()) * qint64(sizeof(QVariant))
            + qint64(pending_.capacity());
    }
    void clear();

    // 0-based row and column; invalid QVariant for NULL and beyond the ends.
    QVariant at(qsizetype row, int column) const;
    QVariantList row(qsizetype row) const;
    // A text as it is kept (UTF-8), without decoding or copying it; false for any other value.
    bool utf8At(qsizetype row, int column, std::string_view *out) const;
    // Replaces one value (the row is written anew after the others; its old room is not
    // reused).
    void set(qsizetype row, int column, const QVariant &value);

private:
    // Double + n: a whole number of units of n decimals (n from 0 to 7).
    enum Tag : unsigned char {
        Null = 0,
        Text = 1,
        StoredDateTime = 2,
        Integer = 3,
        Real = 4,
        False = 5,
        True = 6,
        Other = 7,
        Double = 8,
    };
    // Blocks grow from a few KiB (most results are a row or a few) to 1 MiB.
    static constexpr qsizetype firstBlockBytes = qsizetype(1) << 12;
    static constexpr qsizetype blockBytes = qsizetype(1) << 20;

    // Adding: the value's bytes go to the row being added, which goes into the blocks when
    // its last value is there.
    void putTag(Tag tag) { pending_.push_back(char(tag)); }
    void putNumber(quint64 value);
    void putBytes(const char *bytes, qsizetype n);
    void putText(Tag tag, const char *utf8, qsizetype bytes);
    void putString(const QString &text);
    void putDouble(double value);
    void putVariant(const QVariant &value);
    void endValue();
    // Whether the value being added is of a summed column; add() sums it and ends it.
    bool summing() const { return summedFrom_ >= 0 && pendingValues_ >= summedFrom_; }
    void add(double value);
    int kept() const { return summedFrom_ >= 0 ? summedFrom_ : columns_; } // columns kept per row
    quint64 place(const char *bytes, qsizetype n); // the bytes into the blocks; where they start

    // Reading.
    const char *rowStart(qsizetype row) const;
    const char *valueAt(qsizetype row, int column) const; // nullptr beyond the ends
    static const char *skip(const char *value);
    QVariant read(const char *value) const;

    template <typename T>
    class Chunks
    {
    public:
        Chunks() = default;
        Chunks(Chunks &&other) noexcept : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0)) {}
        Chunks &operator=(Chunks &&other) noexcept
        {
            chunks_ = std::move(other.chunks_);
            size_ = std::exchange(other.size_, 0);
            return *this;
        }
        void push_back(T value)
        {
            if ((size_ & mask) == 0 && size_t(size_ >> shift) == chunks_.size())
                chunks_.push_back(std::make_unique_for_overwrite<T[]>(size_t(1) << shift));
            chunks_[size_t(size_ >> shift)][size_t(size_ & mask)] = value;
            ++size_;
        }
        T &operator[](size_t i) { return chunks_[i >> shift][i & mask]; }
        const T &operator[](size_t i) const { return chunks_[i >> shift][i & mask]; }
        size_t size() const { return size_; }
        void clear()
        {
            std::vector<std::unique_ptr<T[]>>().swap(chunks_);
            size_ = 0;
        }

    private:
        static constexpr int shift = 12;
        static constexpr size_t mask = (size_t(1) << shift) - 1;
        std::vector<std::unique_ptr<T[]>> chunks_;
        size_t size_ = 0;
    };

    int columns_ = 0;
    int summedFrom_ = -1;
    std::vector<double> sums_, carried_; // of the summed columns
    std::string pending_; // the row being added
    int pendingValues_ = 0;
    Chunks<quint64> rows_; // where each row starts: block << 32 | offset
    std::vector<std::unique_ptr<char[]>> blocks_;
    qsizetype used_ = 0, capacity_ = 0; // of the last block
    qint64 allocated_ = 0;              // of all blocks
    std::vector<QVariant> others_;
    // The places of the values of the row read last (offsets from the row's start).
    mutable qsizetype placedRow_ = -1;
    mutable std::vector<quint32> places_;
};

} // namespace sql::detail
