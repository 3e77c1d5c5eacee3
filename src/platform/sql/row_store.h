#pragma once

// The rows of a result, held compactly: one 8-byte cell per value, texts side by side in
// blocks of UTF-8 (as the embedded engine keeps them, so a text is copied, not converted,
// when it is read), amounts of up to seven decimals inside their cell, other numbers in an
// array of their own, and only values of other kinds (date-times from a driver, binary
// data) as variants. A year's register of 100,000 rows of 93 columns takes about a quarter
// of what a variant per cell in a list per row takes, and no allocation per cell. Values
// are handed out as variants when they are read.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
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

    // Rows are added one cell at a time, columns() cells to a row.
    void setColumns(int columns) { columns_ = columns; }
    int columns() const { return columns_; }
    void appendNull() { cells_.push_back(0); }
    void appendText(const QString &text);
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

    qsizetype size() const { return columns_ > 0 ? qsizetype(cells_.size()) / columns_ : 0; }
    bool isEmpty() const { return size() == 0; }
    void clear();

    // 0-based row and column; invalid QVariant for NULL and beyond the ends.
    QVariant at(qsizetype row, int column) const;
    QVariantList row(qsizetype row) const;
    bool isText(qsizetype row, int column) const;
    bool isDouble(qsizetype row, int column) const;
    bool isNull(qsizetype row, int column) const;
    qsizetype textLength(qsizetype row, int column) const; // 0 unless a text
    // Replaces one value (kept apart from the rest; the old text's room is not reused).
    void set(qsizetype row, int column, const QVariant &value);

private:
    // Double: a number that is a whole number of hundredths (or of another power of ten up
    // to seven decimals) exactly, kept in its cell; Real: any other number, kept apart.
    enum Kind : quint64 { Null = 0, Text = 1, Integer = 2, Double = 3, Bool = 4, Other = 5, StoredDateTime = 6, Real = 7 };
    static constexpr int kindBits = 3;
    static constexpr int lengthBits = 21;
    static constexpr qsizetype blockBytes = qsizetype(1) << 19;

    quint64 cell(qsizetype row, int column) const;
    static Kind kindOf(quint64 cell) { return Kind(cell & ((1u << kindBits) - 1)); }
    quint64 storeUtf8(const char *text, qsizetype bytes, Kind kind);
    quint64 storeText(const QString &text);
    quint64 storeDouble(double value);
    double doubleOf(quint64 cell) const;
    QString textOf(quint64 cell) const;
    quint64 encode(const QVariant &value);

    // Room for a text of so many bytes in the last block (a new block when it is full);
    // its cell in cell.
    char *room(qsizetype bytes, Kind kind, quint64 &cell);

    // Values in chunks of a fixed size: a growing result is never moved to a larger array,
    // so reading a large one neither copies what it read so far nor holds it twice.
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
                chunks_.push_back(std::make_unique<T[]>(size_t(1) << shift));
            chunks_[size_t(size_ >> shift)][size_t(size_ & mask)] = value;
            ++size_;
        }
        void pop_back() { --size_; }
        T &operator[](size_t i) { return chunks_[i >> shift][i & mask]; }
        const T &operator[](size_t i) const { return chunks_[i >> shift][i & mask]; }
        size_t size() const { return size_; }
        void clear()
        {
            std::vector<std::unique_ptr<T[]>>().swap(chunks_);
            size_ = 0;
        }

    private:
        static constexpr int shift = 16;
        static constexpr size_t mask = (size_t(1) << shift) - 1;
        std::vector<std::unique_ptr<T[]>> chunks_;
        size_t size_ = 0;
    };

    int columns_ = 0;
    Chunks<quint64> cells_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    qsizetype used_ = blockBytes; // in the last block; a full block asks for a new one
    Chunks<double> doubles_;
    std::vector<QVariant> others_;
};

} // namespace sql::detail
