#pragma once

#include "platform/rt/codepage.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// dBase III tables (.dbf) as the system writes them for merges and reads them as mail
// stores: the header and field descriptors laid out byte for byte as the file format says,
// so other programs read the files, and texts converted between the file's code page and
// Unicode.
namespace dbf {

// Field types: C character, N numeric, D date (yyyymmdd), L logical, M memo (a text of
// any length kept in the table's .dbt memo file, dBase III layout: 512-byte blocks, the
// text ended by two 0x1A bytes; the field holds the first block's number).
struct Field {
    QString name;  // up to 10 characters: letters, digits and "_", beginning with a letter
    char type = 'C';
    int length = 0;   // D is always 8, L always 1 and M always 10, whatever is given
    int decimals = 0; // N: decimals; C: a decimal count kept in the descriptor (the field
                      // still holds text; a number put into it is formatted with it)
};

// The language driver byte of the header that names the code page of the texts.
constexpr unsigned char languageDriverWindows1250 = 0xC8;
constexpr unsigned char languageDriverCp852 = 0x64;

// One open table and its current record. Records are numbered from 1; after the last
// record comes the end position (recordCount() + 1), where the fields read as blank.
// Changes made with put() are written when the table moves to another record, appends,
// commits or closes. No method throws; a failure returns false (or an invalid QVariant)
// and leaves its reason in errorString().
class Table
{
public:
    enum class OpenMode { ReadOnly, ReadWrite };

    Table() = default;
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Creates the table anew (an existing file is replaced) with the given fields and opens
    // it, empty. A path without an extension gets ".dbf".
    bool create(const QString &path, const QList<Field> &fields,
                rt::CodePage codePage = rt::CodePage::Windows1250);
    // Opens an existing table and goes to its first record. A path without an extension
    // gets ".dbf".
    bool open(const QString &path, OpenMode mode = OpenMode::ReadWrite);
    // Writes what is pending and closes; true when nothing failed.
    bool close();

    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    QString errorString() const { return m_error; }
    rt::CodePage codePage() const { return m_codePage; }

    const QList<Field> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Index of a field by name, without regard to case; -1 when there is none.
    int fieldIndex(const QString &name) const;

    int recordCount() const { return m_recordCount; }
    int recordNumber() const { return m_recordNumber; }
    bool eof() const { return m_recordNumber > m_recordCount; }
    bool bof() const { return m_bof; }

    // Positioning; goTo() outside 1 ... recordCount() goes to the end position and fails.
    bool goTo(int recordNumber);
    bool goTop();
    bool goBottom();
    bool skip(int count = 1);

    // Field values: C → QString (trailing blanks removed), N → double (0 when blank),
    // D → QDate (null when blank), L → bool, M → QString (as written, empty when none).
    // An unknown field gives an invalid QVariant.
    QVariant get(const QString &name) const;
    QVariant get(int index) const;
    // Puts a value into the current record: a text is cut to the field's width (a memo
    // takes it whole, written at once at the end of the memo file), a number is
    // written right-aligned with the field's decimals (stars when it does not fit), a date
    // as yyyymmdd, a logical as T/F; an invalid QVariant blanks the field. Texts are
    // converted to the table's code page. Fails at the end position and on a read-only table.
    bool put(const QString &name, const QVariant &value);
    bool put(int index, const QVariant &value);

    // Appends a blank record and makes it the current one.
    bool append();
    // Forgets what was put into the current record and not yet written: the record as the
    // file holds it (a memo text already written stays in the memo file, named by nothing).
    bool revert();
    // Writes the current record when it was changed, and the header.
    bool commit();

    // The current record's deletion mark.
    bool isDeleted() const;
    // Marks the current record as deleted (it stays in the file until pack()) or takes
    // the mark away. Fail at the end position and on a read-only table.
    bool deleteRecord();
    bool recall();
    // Removes the records marked as deleted from the file, and the memo texts no
    // remaining record uses from the memo file; then goes to the first record.
    bool pack();

    // With this on, goTop(), goBottom() and skip() pass over records marked as deleted,
    // as the run time does when deleted records are hidden. Off by default.
    void setSkipDeleted(bool on) { m_skipDeleted = on; }
    bool skipDeleted() const { return m_skipDeleted; }

    // Reads the record count again from the file (another table object may have appended)
    // and the current record; the orders are built again, so that they also show what
    // other table objects changed.
    bool refresh();

    // Orders (index tags). A table's orders live in its production index, a small text
    // file beside the table ("<table>.tags", one line "TAG=key expression" each), which
    // opens with the table; the keys themselves are kept in memory, built when the table
    // opens and kept right by every append, put, delete and pack of this table object.
    // A key expression joins terms with "+": a field name, UPPER(field), DTOS(field)
    // (yyyymmdd) or STR(field[, length[, decimals]]). Character fields take part with
    // their full width, so keys of one order have one length. Tag names are matched
    // without regard to case.
    //
    // Adds the tag to the production index (replacing one of that name) and builds it.
    bool createOrder(const QString &tag, const QString &expression);
    QStringList orders() const;
    QString orderExpression(const QString &tag) const;
    // Chooses the order by which goTop(), goBottom(), skip() and seek() move; an empty
    // name is the natural order of record numbers. The scope is cleared. Fails for an
    // unknown tag and keeps the order that was chosen.
    bool setOrder(const QString &tag);
    QString order() const;
    // Scopes of the chosen order: only records whose key begins with a value from the top
    // scope up to the bottom scope are reached (a key is cut to the scope's length before
    // it is compared). An invalid QVariant leaves that side open. Dates are compared as
    // yyyymmdd, logicals as T/F, numbers as their text.
    void setScope(const QVariant &top, const QVariant &bottom);
    void clearScope() { setScope(QVariant(), QVariant()); }
    // Goes to the first record (in the chosen order, within the scope, over hidden
    // deleted records) whose key begins with the value; true when there is one. Without
    // one: with softSeek the first record whose key is greater, else the end position.
    bool seek(const QVariant &value, bool softSeek = false);
    bool found() const { return m_found; }
    // The current record's key in the chosen order (empty in the natural order).
    QString currentKey() const;

private:
    bool fail(const QString &message);
    static QString withExtension(const QString &path);
    bool readHeader();
    qint64 countInFile();
    bool writeHeader();
    bool readRecord();
    bool writeRecord();
    bool flushRecord();
    QByteArray blankRecord() const;
    qint64 recordOffset(int recordNumber) const;
    bool hasMemo() const;
    static QString memoPathFor(const QString &tablePath);
    // The memo text the field points to (dBase III or dBase IV layout); *ok false, with the
    // reason in errorString(), when the pointer or the memo block is damaged.
    QByteArray readMemo(const QByteArray &field, bool *ok = nullptr) const;
    // Writes the bytes (terminator added) at the end of the memo file; the block number. The
    // header's next free block is checked against the file first: one that is not the file's
    // end, unless only a write that never finished lies past it, is refused as damaged.
    qint64 writeMemo(const QByteArray &bytes);
    // Whether a record of the file (or the current one, not yet written) points to a memo block
    // from `block` on; false, with the reason in errorString(), when the file cannot be read.
    bool memoInUseFrom(qint64 block, bool *inUse);
    bool writeMemoHeader(quint32 nextBlock);
    bool stepOverDeleted(int direction);
    bool goToRecord(int recordNumber);
    // A skip to a record number outside the table: before the first, the first record (and
    // bof); after the last, the end position.
    bool goPastEdge(qint64 target);
    // Open, and not for reading only; else false with the reason.
    bool checkWritable();
    // Sets the current record's deletion mark ('*' deleted, ' ' not).
    bool markRecord(char mark);

    // Orders.
    struct KeyTerm {
        enum Kind { Plain, Upper, Dtos, Str } kind = Plain;
        int field = -1;
        int length = -1;
        int decimals = -1;
    };
    struct Order {
        QString tag;
        QString expression;
        QList<KeyTerm> terms;
        std::vector<std::pair<QString, int>> keys; // sorted by key, then record number
        QHash<int, QString> byRecord;
    };
    static QString tagsPathFor(const QString &tablePath);
    bool readTags();
    bool writeTags() const;
    bool parseExpression(const QString &expression, QList<KeyTerm> &terms);
    QString keyOf(const Order &order, const QByteArray &record) const;
    QString scopeKey(const QVariant &value) const;
    bool buildOrder(Order &order);
    bool buildOrders();
    void updateOrders(int recordNumber, const QByteArray &record);
    Order *currentOrder();
    const Order *currentOrder() const;
    bool inScope(const QString &key) const;
    int orderPositionOf(const Order &order, int recordNumber) const;
    bool goToOrderPosition(int position);
    // The first record from the position on in the direction that is in the scope and not
    // hidden; the end position (and bof) when there is none.
    bool goToFirstVisible(int position, int direction);
    bool orderedTop();
    bool orderedBottom();
    bool orderedSkip(int count);
    bool recordDeletedAt(int recordNumber);

    bool m_appendLocked = false;
    bool m_packing = false;
    QList<Order> m_orders;
    int m_order = -1;
    int m_orderPosition = -1;
    QString m_scopeTop;
    QString m_scopeBottom;
    bool m_found = false;

    QFile m_file;
    mutable QFile m_memo;
    quint32 m_memoNextBlock = 1;
    bool m_skipDeleted = false;
    OpenMode m_mode = OpenMode::ReadWrite;
    QList<Field> m_fields;
    QList<int> m_offsets; // of each field within the record (after the deletion mark)
    rt::CodePage m_codePage = rt::CodePage::Windows1250;
    unsigned char m_version = 0x03;
    unsigned char m_languageDriver = languageDriverWindows1250;
    int m_headerLength = 0;
    int m_recordLength = 0;
    int m_recordCount = 0;
    int m_recordNumber = 0;
    bool m_bof = false;
    QByteArray m_record;
    bool m_recordDirty = false;
    bool m_headerDirty = false;
    mutable QString m_error; // a memo that cannot be read is reported by const get()
};

} // namespace dbf
