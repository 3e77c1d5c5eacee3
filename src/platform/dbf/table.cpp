/*
 * Reads and writes dBase III tables with their memo files through one record held in memory.
 * Moving calls flushRecord first, then readRecord loads the new record; put and markRecord change
 * only the memory and set m_recordDirty. writeRecord stores the record, files it in the orders and
 * marks the header as due, which writeHeader writes at commit, close, append or pack. Other table
 * objects may use the same file, so counts are read again from the file and appends, header and
 * memo writes take a lock file. The position one past the last record is end of file, with a blank
 * record.
 */
#include "platform/dbf/table.h"

#include "platform/rt/dates.h"
#include "platform/rt/numbers.h"
#include "platform/rt/text.h"
#include "platform/rt/values.h"
#include "platform/rt/files.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>

#include <optional>
#include <QSet>

#include <limits>

namespace dbf {

namespace {

// The fixed sizes and marks of the dBase layout: a header, one descriptor for each field, a
// terminator, then the records and an end mark.
constexpr int headerSize = 32;
constexpr int descriptorSize = 32;
constexpr char headerTerminator = 0x0D;
constexpr char endOfFile = 0x1A;
// Block 0 of a memo file is its header, so texts begin at block 1; block 2 starts at byte 1024.
constexpr int memoBlockSize = 512;
constexpr int memoFieldLength = 10;

// The low byte goes first, whatever the machine: 300 is stored as 2C 01. The array must already
// reach past at + 1.
void putUInt16(QByteArray &bytes, int at, quint32 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void putUInt32(QByteArray &bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// char may be signed, so each byte passes through quint8; otherwise F0 would spread its sign over
// the upper bits.
quint32 uint16At(const QByteArray &bytes, int at)
{
    return quint32(quint8(bytes[at])) | (quint32(quint8(bytes[at + 1])) << 8);
}

// The counterpart of putUInt32: it starts from the last byte, which is the highest.
quint32 uint32At(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// isLetter accepts letters beyond ASCII, hence the extra limit of 0x80. Ten characters leave room
// for the closing zero in the eleven name bytes of a descriptor.
bool validName(const QString &name)
{
    if (name.isEmpty() || name.size() > 10 || !(name.at(0).isLetter() && name.at(0).unicode() < 0x80))
        return false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}

// Any mark other than the one for code page 852 is read as Windows-1250.
rt::CodePage codePageOf(unsigned char languageDriver)
{
    return languageDriver == languageDriverCp852 ? rt::CodePage::Cp852 : rt::CodePage::Windows1250;
}

// A memo text as it is stored: the text, two end marks, zeros up to a whole block; *blocks
// is how many blocks it takes.
QByteArray memoBlocks(const QByteArray &text, qsizetype *blocks)
{
    // The end marks count towards the size: 510 bytes of text fill one block exactly, 511 need
    // two.
    QByteArray data = text + QByteArray(2, endOfFile);
    *blocks = (data.size() + memoBlockSize - 1) / memoBlockSize;
    data += QByteArray(*blocks * memoBlockSize - data.size(), '\0');
    return data;
}

// The lock file beside a table or memo file that keeps two processes from writing at once;
// a lock left by a process that died is taken over after ten seconds.
bool lockBeside(QLockFile &lock)
{
    lock.setStaleLockTime(10000);
    // Waits up to ten seconds for another holder. The lock lasts as long as the caller's QLockFile
    // object, so that object must live until the writing is done.
    return lock.tryLock(10000);
}

} // namespace

// Pending changes are still written here, but a failure cannot be reported; a caller that must
// know calls commit or close first.
Table::~Table()
{
    close();
}

// Returns false so that a failing method can store its message and leave in one statement.
bool Table::fail(const QString &message)
{
    m_error = message;
    return false;
}

// Guards the methods that change data; the message tells a closed table from one opened for
// reading.
bool Table::checkWritable()
{
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    if (m_mode == OpenMode::ReadOnly)
        return fail(QStringLiteral("The table is open for reading only."));
    return true;
}

// "stock" becomes "stock.dbf", while "stock.old" keeps its own extension.
QString Table::withExtension(const QString &path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".dbf") : path;
}

// Records count from 1 and the sum is made in 64 bits, so large files do not overflow. With a
// header of 129 bytes and records of 20, record 3 begins at 169. The number after the last record
// gives the place of the end mark.
qint64 Table::recordOffset(int recordNumber) const
{
    return qint64(m_headerLength) + qint64(recordNumber - 1) * m_recordLength;
}

// The first blank is also the deletion mark of a record that is not deleted.
QByteArray Table::blankRecord() const
{
    return QByteArray(m_recordLength, ' ');
}

// Ignores case and surrounding blanks; -1 means there is no such field, and callers must check it
// before using it as an index.
int Table::fieldIndex(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Makes a new table and leaves it open and empty, at both beginning and end of file. An existing
// file at that path is emptied, but only after the field list has passed its checks. The memo file
// is made before the table's header is written.
bool Table::create(const QString &path, const QList<Field> &fields, rt::CodePage codePage)
{
    close();
    m_error.clear();
    if (fields.isEmpty())
        return fail(QStringLiteral("A table needs at least one field."));

    // The fields are checked and normalised in a copy, so a refused definition touches no file.
    QList<Field> checked;
    QSet<QString> names;
    // The deletion mark takes the first byte of each record.
    int recordLength = 1;
    for (Field field : fields) {
        field.name = field.name.trimmed().toUpper();
        field.type = char(QChar(QLatin1Char(field.type)).toUpper().toLatin1());
        if (!validName(field.name))
            return fail(QStringLiteral("Invalid field name \"%1\".").arg(field.name));
        if (names.contains(field.name))
            return fail(QStringLiteral("Field \"%1\" is given twice.").arg(field.name));
        names.insert(field.name);
        switch (field.type) {
        case 'C':
            if (field.length < 1 || field.length > 254 || field.decimals < 0 || field.decimals > 15)
                return fail(QStringLiteral("Field %1: a character field is 1 to 254 wide.").arg(field.name));
            break;
        case 'N':
            // Decimals need a point and at least one digit before it: a width of 5 allows at most
            // 3 decimals, as in 1.234.
            if (field.length < 1 || field.length > 20 || field.decimals < 0
                || (field.decimals > 0 && field.decimals > field.length - 2))
                return fail(QStringLiteral("Field %1: invalid width or decimals of a numeric field.")
                                .arg(field.name));
            break;
        case 'D':
            // Dates, logicals and memos have fixed widths in the format, so what the caller gave
            // is replaced.
            field.length = 8;
            field.decimals = 0;
            break;
        case 'L':
            field.length = 1;
            field.decimals = 0;
            break;
        case 'M':
            field.length = memoFieldLength;
            field.decimals = 0;
            break;
        default:
            return fail(QStringLiteral("Field %1: type %2 is not supported.")
                            .arg(field.name, QString(QLatin1Char(field.type))));
        }
        recordLength += field.length;
        checked.append(field);
    }
    // The header stores the record length in two bytes.
    if (recordLength > 65535)
        return fail(QStringLiteral("The record is too long."));

    m_file.setFileName(withExtension(path));
    m_orders.clear();
    m_order = -1;
    // The orders of a former table at this path would name fields the new one may not have.
    QFile::remove(tagsPathFor(m_file.fileName()));
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered, rt::ownerOnly))
        return fail(m_file.errorString());
    m_mode = OpenMode::ReadWrite;
    m_fields = checked;
    m_offsets.clear();
    // Fields of widths 5 and 8 get the offsets 1 and 6, in a record of 14 bytes.
    int offset = 1;
    for (const Field &field : m_fields) {
        m_offsets.append(offset);
        offset += field.length;
    }
    m_codePage = codePage;
    m_languageDriver = codePage == rt::CodePage::Cp852 ? languageDriverCp852 : languageDriverWindows1250;
    // The version byte tells readers whether a memo file belongs to the table. hasMemo looks at
    // m_fields, so they are set before this.
    m_version = hasMemo() ? 0x83 : 0x03;
    if (hasMemo()) {
        m_memo.setFileName(memoPathFor(m_file.fileName()));
        if (!m_memo.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered, rt::ownerOnly)) {
            // The reason is copied before the close and the building of the message.
            const QString reason = m_memo.errorString();
            m_file.close();
            return fail(QStringLiteral("The memo file %1 cannot be created: %2").arg(m_memo.fileName(), reason));
        }
        // A new memo file is one block holding the header, which names block 1 as the next free
        // one.
        if (!m_memo.write(QByteArray(memoBlockSize, '\0')) || !writeMemoHeader(1)) {
            m_file.close();
            m_memo.close();
            return false;
        }
    }
    // Three fields give 32 + 3 * 32 + 1 = 129 bytes, the last one being the terminator.
    m_headerLength = headerSize + descriptorSize * int(m_fields.size()) + 1;
    m_recordLength = recordLength;
    m_recordCount = 0;
    // Without this mark writeHeader would return at once and leave the file empty.
    m_headerDirty = true;
    if (!writeHeader()) {
        m_file.close();
        return false;
    }
    // An empty table has its end mark directly behind the header.
    m_file.seek(m_headerLength);
    m_file.write(&endOfFile, 1);
    if (!m_file.flush())
        return fail(m_file.errorString());
    // One past a count of zero, which is end of file.
    m_recordNumber = 1;
    m_bof = true;
    m_record = blankRecord();
    m_recordDirty = false;
    return true;
}

// Opens the table, its memo file and its tags, then goes to the first visible record. If one of
// the three cannot be used, whatever was opened is closed again and m_error keeps the reason.
bool Table::open(const QString &path, OpenMode mode)
{
    close();
    m_error.clear();
    m_file.setFileName(withExtension(path));
    // Unbuffered: several table objects (of this process or others) may use one
    // file, so every read sees what another wrote and every write reaches the
    // file at once.
    const auto flags =
        (mode == OpenMode::ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite) | QIODevice::Unbuffered;
    if (!m_file.open(flags))
        return fail(m_file.errorString());
    m_mode = mode;
    if (!readHeader()) {
        // Saved first, since the clean-up that follows must not replace the reason reported.
        const QString reason = m_error;
        m_file.close();
        m_fields.clear();
        return fail(reason);
    }
    if (hasMemo()) {
        m_memo.setFileName(memoPathFor(m_file.fileName()));
        if (!m_memo.exists() || !m_memo.open(flags)) {
            const QString reason = m_memo.errorString();
            m_file.close();
            m_fields.clear();
            return fail(QStringLiteral("The memo file %1 cannot be opened: %2").arg(m_memo.fileName(), reason));
        }
    }
    // No record is current yet, so building the orders reads each record from the file.
    m_recordNumber = 0;
    if (!readTags()) {
        const QString reason = m_error;
        close();
        return fail(reason);
    }
    goTop();
    return true;
}

// Fills the version, lengths, code page, fields, offsets and record count from the file. The other
// methods compute file positions from these values without checking them again.
bool Table::readHeader()
{
    // Every count and length of the header is checked against the file before anything is
    // read through it: a damaged or hostile file is refused here, before any write could
    // land in the wrong place.
    const QByteArray header = m_file.read(headerSize);
    // Also catches an empty file.
    if (header.size() < headerSize)
        return fail(QStringLiteral("Not a dBase table: the header is incomplete."));
    m_version = quint8(header[0]);
    // The low three bits must be 3, which admits 0x03, 0x83 and the dBase IV form 0x8B.
    if ((m_version & 0x07) != 0x03)
        return fail(QStringLiteral("Not a dBase III table (version byte 0x%1).")
                        .arg(m_version, 2, 16, QLatin1Char('0')));
    const quint32 storedCount = uint32At(header, 4);
    m_headerLength = int(uint16At(header, 8));
    m_recordLength = int(uint16At(header, 10));
    m_languageDriver = quint8(header[29]);
    m_codePage = codePageOf(m_languageDriver);
    const qint64 fileSize = m_file.size();
    // A record has at least its mark and one byte of data. This limit also keeps the division by
    // the record length below from dividing by zero.
    if (m_headerLength < headerSize + 1 || m_headerLength > fileSize || m_recordLength < 2)
        return fail(QStringLiteral("Damaged dBase table header."));

    m_fields.clear();
    m_offsets.clear();
    int offset = 1;
    bool terminated = false;
    // Stops when less than a whole descriptor is left. For a header of 129 bytes, three
    // descriptors end at 128 and one byte remains, which is tested after the loop.
    while (m_file.pos() + descriptorSize <= m_headerLength) {
        const QByteArray descriptor = m_file.read(descriptorSize);
        // The terminator may also come earlier, when the header is longer than its fields need.
        if (descriptor.isEmpty() || descriptor.at(0) == headerTerminator) {
            terminated = true;
            break;
        }
        if (descriptor.size() < descriptorSize)
            return fail(QStringLiteral("Not a dBase table: a field descriptor is incomplete."));
        Field field;
        // The name takes eleven bytes and ends at the first zero; what follows the zero is
        // ignored.
        const QByteArray rawName = descriptor.left(11);
        const qsizetype end = rawName.indexOf('\0');
        field.name = QString::fromLatin1(end >= 0 ? rawName.left(end) : rawName).trimmed();
        field.type = descriptor.at(11);
        field.length = quint8(descriptor[16]);
        field.decimals = quint8(descriptor[17]);
        // Dates, logicals and memos must have the widths of the format, because get and put count
        // on them.
        const bool lengthFits = field.type == 'D'   ? field.length == 8
                                : field.type == 'L' ? field.length == 1
                                : field.type == 'M' ? field.length == memoFieldLength
                                                    : field.length >= 1;
        // Decimals must be fewer than the width: a numeric field 5 wide with 5 decimals is
        // refused.
        if (!QByteArrayView("CNFDLM").contains(field.type) || !lengthFits || field.name.isEmpty()
            || ((field.type == 'N' || field.type == 'F') && field.decimals >= field.length && field.decimals > 0))
            return fail(QStringLiteral("Damaged dBase table: the descriptor of field %1 is not valid.")
                            .arg(m_fields.size() + 1));
        m_fields.append(field);
        m_offsets.append(offset);
        offset += field.length;
    }
    // The usual case: the single byte left after the last descriptor has to be the terminator.
    if (!terminated && m_file.pos() < m_headerLength) {
        const QByteArray last = m_file.read(1);
        terminated = last.size() == 1 && last.at(0) == headerTerminator;
    }
    if (m_fields.isEmpty())
        return fail(QStringLiteral("Not a dBase table: it has no fields."));
    if (!terminated)
        return fail(QStringLiteral("Damaged dBase table: the field descriptors are not terminated."));
    // The mark and the field widths must add up exactly to the record length, so a field's offset
    // and width cannot reach outside a record.
    if (offset != m_recordLength)
        return fail(QStringLiteral("Damaged dBase table: the fields do not fit the record length."));
    // The memo writer here makes dBase III blocks, which would not fit a dBase IV memo file.
    if (m_version == 0x8B && m_mode != OpenMode::ReadOnly && hasMemo())
        return fail(QStringLiteral("A dBase IV table with memos can be opened for reading only."));
    // A header that counts more records than the file holds (a copy cut short) is trusted
    // only that far for reading; a write into such a file is refused.
    const qint64 room = (fileSize - m_headerLength) / m_recordLength;
    // Record numbers are held as int, so a larger count is refused before the conversion.
    if (storedCount > quint32(std::numeric_limits<int>::max()))
        return fail(QStringLiteral("Damaged dBase table: the header counts %1 records.").arg(storedCount));
    if (qint64(storedCount) > room && m_mode != OpenMode::ReadOnly)
        return fail(QStringLiteral("Damaged dBase table: the header counts %1 records, the file holds %2.")
                        .arg(storedCount)
                        .arg(room));
    // When reading a file cut short, only the records wholly present are counted.
    m_recordCount = int(qMin<qint64>(storedCount, room));
    return true;
}

// The record count the file's header holds now (another table object may have appended),
// checked against the file; -1 when it cannot be read or does not fit.
qint64 Table::countInFile()
{
    // The count lies in bytes 4 to 7. The file is unbuffered, so this is what the file holds at
    // the moment.
    if (!m_file.seek(4))
        return -1;
    const QByteArray count = m_file.read(4);
    if (count.size() != 4)
        return -1;
    const qint64 stored = uint32At(count, 0);
    const qint64 room = (m_file.size() - m_headerLength) / m_recordLength;
    return stored > room ? -1 : stored;
}

// Does nothing unless a write made the header due. A failure leaves m_headerDirty set, so a later
// commit or close tries again.
bool Table::writeHeader()
{
    if (!m_headerDirty)
        return true;
    // Another process may have appended since this object last read the count: the
    // header keeps the larger count (only pack makes it smaller), read and written under
    // the append lock.
    std::optional<QLockFile> lock;
    // append holds this very lock already, and taking it twice would wait and then fail. A file
    // shorter than a header has just been created and has no count to preserve. The optional keeps
    // the lock until the method ends.
    if (!m_appendLocked && m_file.size() >= headerSize) {
        lock.emplace(m_file.fileName() + QStringLiteral(".lck"));
        if (!lockBeside(*lock))
            return fail(QStringLiteral("The table %1 is locked by another program.").arg(m_file.fileName()));
    }
    // If this object knows 10 records and the file says 12, the header keeps 12 and this object
    // takes that count over.
    if (!m_packing && m_file.size() >= headerSize && m_file.seek(4)) {
        const QByteArray count = m_file.read(4);
        if (count.size() == 4)
            m_recordCount = qMax(m_recordCount, int(uint32At(count, 0)));
    }
    QByteArray header(headerSize, '\0');
    const QDate today = QDate::currentDate();
    header[0] = char(m_version);
    // The year is stored as years since 1900, so 2024 becomes 124.
    header[1] = char((today.year() - 1900) & 0xFF);
    header[2] = char(today.month());
    header[3] = char(today.day());
    putUInt32(header, 4, quint32(m_recordCount));
    putUInt16(header, 8, quint32(m_headerLength));
    putUInt16(header, 10, quint32(m_recordLength));
    header[29] = char(m_languageDriver);

    // Only the fixed part changes after creation; the descriptors are written once.
    if (!m_file.seek(0) || m_file.write(header) != headerSize)
        return fail(m_file.errorString());
    // True only while a new table is being created. The descriptors follow directly, as the file
    // position stands right behind the fixed part.
    if (m_file.size() < m_headerLength) {
        QByteArray descriptors;
        for (const Field &field : m_fields) {
            QByteArray descriptor(descriptorSize, '\0');
            // At most ten bytes are copied, so the eleventh stays zero and ends the name.
            const QByteArray name = field.name.toLatin1().left(10);
            for (int i = 0; i < name.size(); ++i)
                descriptor[i] = name[i];
            descriptor[11] = field.type;
            descriptor[16] = char(field.length);
            descriptor[17] = char(field.decimals);
            descriptors += descriptor;
        }
        descriptors += headerTerminator;
        if (m_file.write(descriptors) != descriptors.size())
            return fail(m_file.errorString());
    }
    m_headerDirty = false;
    return true;
}

// Loads the current record and drops unsaved changes, so callers that want to keep them flush
// first. At end of file it supplies a blank record.
bool Table::readRecord()
{
    m_recordDirty = false;
    if (eof()) {
        m_record = blankRecord();
        return true;
    }
    if (!m_file.seek(recordOffset(m_recordNumber)))
        return fail(m_file.errorString());
    m_record = m_file.read(m_recordLength);
    if (m_record.size() != m_recordLength) {
        // Even after a failed read the buffer has its full length, which field access depends on.
        m_record = blankRecord();
        return fail(QStringLiteral("Record %1 cannot be read.").arg(m_recordNumber));
    }
    return true;
}

// Throws away unsaved changes by reading the record again. Memo texts already written by put stay
// in the memo file, but the record no longer points to them.
bool Table::revert()
{
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    return readRecord();
}

// Writes the record at m_recordNumber without checking it against the count; flushRecord excludes
// end of file, and append raises the count first. The orders follow only after the file was
// written, so a failed write leaves the keys as they were.
bool Table::writeRecord()
{
    if (!m_file.seek(recordOffset(m_recordNumber)) || m_file.write(m_record) != m_recordLength)
        return fail(m_file.errorString());
    m_recordDirty = false;
    m_headerDirty = true; // the date of the last change
    updateOrders(m_recordNumber, m_record);
    return true;
}

// Called before the current record changes, since readRecord would discard the changes. With
// nothing pending, or at end of file, it succeeds without writing.
bool Table::flushRecord()
{
    if (!m_recordDirty || eof())
        return true;
    return writeRecord();
}

// Writes what is pending and resets the object for another open. The files are closed even when a
// write failed, and the result is then false. A table that is not open gives true.
bool Table::close()
{
    if (!m_file.isOpen())
        return true;
    bool ok = true;
    if (m_mode == OpenMode::ReadWrite) {
        // The record goes first because writing it makes the header due.
        ok = flushRecord() && writeHeader();
        // The call stands before ok so that the flush runs even after an earlier failure.
        ok = m_file.flush() && ok;
    }
    m_file.close();
    if (m_memo.isOpen()) {
        ok = (m_mode == OpenMode::ReadOnly || m_memo.flush()) && ok;
        m_memo.close();
    }
    m_fields.clear();
    m_offsets.clear();
    m_record.clear();
    m_recordCount = 0;
    m_recordNumber = 0;
    m_recordDirty = false;
    m_headerDirty = false;
    // Orders and scope belong to the table just closed and must not reach the next one.
    m_orders.clear();
    m_order = -1;
    m_orderPosition = -1;
    m_scopeTop.clear();
    m_scopeBottom.clear();
    return ok;
}

// goToRecord moves the record only; here its place in the selected order is brought into line,
// also after a failure, so that a later skip starts from the right entry.
bool Table::goTo(int recordNumber)
{
    const bool ok = goToRecord(recordNumber);
    if (const Order *order = currentOrder())
        m_orderPosition = eof() ? int(order->keys.size()) : orderPositionOf(*order, m_recordNumber);
    return ok;
}

// Moves to a record by number and leaves m_orderPosition alone, for goTo and goToOrderPosition to
// set. A number outside the table goes to end of file and returns false; a failed flush stays on
// the present record.
bool Table::goToRecord(int recordNumber)
{
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    if (!flushRecord())
        return false;
    m_bof = false;
    if (recordNumber < 1 || recordNumber > m_recordCount) {
        m_recordNumber = m_recordCount + 1;
        readRecord();
        return fail(QStringLiteral("Record %1 does not exist.").arg(recordNumber));
    }
    m_recordNumber = recordNumber;
    return readRecord();
}

// Goes to the first record of the order and scope, or of the file, stepping over deleted records
// if they are hidden.
bool Table::goTop()
{
    if (currentOrder())
        return orderedTop();
    if (m_recordCount == 0) {
        // In an empty table this fails by design and leaves end of file; the message is cleared
        // because an empty table is no error.
        goTo(1);
        m_bof = true;
        m_error.clear();
        return true;
    }
    if (!goTo(1))
        return false;
    return stepOverDeleted(1);
}

// Goes to the last visible record. In an empty table, or one whose records are all hidden, it ends
// at both beginning and end of file.
bool Table::goBottom()
{
    if (currentOrder())
        return orderedBottom();
    if (m_recordCount == 0)
        return goTop();
    if (!goTo(m_recordCount))
        return false;
    if (!stepOverDeleted(-1))
        return false;
    if (m_bof) { // every record is deleted
        m_recordNumber = m_recordCount + 1;
        readRecord();
    }
    return true;
}

// Moves from a hidden deleted record to the nearest visible one in the given direction, 1 or -1.
// When nothing visible lies before, it turns round and goes to the first visible record with m_bof
// set. Without m_skipDeleted it changes nothing.
bool Table::stepOverDeleted(int direction)
{
    if (!m_skipDeleted)
        return true;
    while (!eof() && isDeleted()) {
        const int target = m_recordNumber + direction;
        if (target < 1) {
            // Nothing undeleted before: the first undeleted record, at the beginning.
            if (!goTo(1))
                return false;
            while (!eof() && isDeleted()) {
                if (m_recordNumber == m_recordCount) {
                    // From the last record this leads to end of file and ends the search when the
                    // whole table is deleted.
                    skip(1);
                    break;
                }
                goTo(m_recordNumber + 1);
            }
            // Set last, because each goTo clears it.
            m_bof = true;
            return true;
        }
        if (target > m_recordCount)
            return goPastEdge(target);
        if (!goTo(target))
            return false;
    }
    return true;
}

// Moves relative to the current record: by the order if one is selected, by visible records if
// deleted ones are hidden, else by record number. Reaching either edge is a success that the
// caller sees through the beginning and end of file states.
bool Table::skip(int count)
{
    if (currentOrder() && isOpen())
        return orderedSkip(count);
    if (m_skipDeleted && count != 0 && isOpen()) {
        const int direction = count > 0 ? 1 : -1;
        // One visible record at a time. With record 3 deleted, a skip of 2 from record 1 goes
        // through 2 to 4.
        for (int i = 0; i != count; i += direction) {
            const qint64 target = qint64(m_recordNumber) + direction;
            if (target < 1 || target > m_recordCount)
                return goPastEdge(target);
            if (!goTo(int(target)) || !stepOverDeleted(direction))
                return false;
            // At an edge the remaining steps are dropped.
            if (m_bof || eof())
                return true;
        }
        return true;
    }
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    // Added in 64 bits, so a very large count cannot overflow before the edge test.
    const qint64 target = qint64(m_recordNumber) + count;
    if (target < 1 || target > m_recordCount)
        return goPastEdge(target);
    return goTo(int(target));
}

// Before the first record means the top with m_bof set; past the last means end of file with a
// blank record.
bool Table::goPastEdge(qint64 target)
{
    if (target < 1) {
        // goTop clears m_bof when it finds a record, so the mark is set after it.
        goTop();
        m_bof = true;
        return true;
    }
    if (!flushRecord())
        return false;
    m_recordNumber = m_recordCount + 1;
    m_bof = false;
    return readRecord();
}

QVariant Table::get(const QString &name) const
{
    return get(fieldIndex(name));
}

// Reads a field from the record in memory, unsaved changes included. An index out of range, or no
// loaded record, gives an invalid value.
QVariant Table::get(int index) const
{
    if (index < 0 || index >= m_fields.size() || m_record.size() != m_recordLength)
        return {};
    const Field &field = m_fields.at(index);
    const QByteArray raw = m_record.mid(m_offsets.at(index), field.length);
    switch (field.type) {
    case 'N':
    case 'F': {
        const QByteArray trimmed = raw.trimmed();
        // Blank numbers and fields filled with asterisks, the dBase sign for a number too wide,
        // read as 0.
        if (trimmed.isEmpty() || trimmed.contains('*'))
            return 0.0;
        return rt::textToNumber(QString::fromLatin1(trimmed));
    }
    case 'D':
        return rt::dtosToDate(QString::fromLatin1(raw));
    case 'L':
        return raw == "T" || raw == "t" || raw == "Y" || raw == "y";
    case 'M': {
        bool ok = false;
        const QByteArray text = readMemo(raw, &ok);
        // An invalid value marks a damaged memo, with the reason in m_error; a memo without text
        // gives an empty text instead.
        if (!ok)
            return QVariant();
        return rt::toUnicode(text, m_codePage);
    }
    default:
        // The padding up to the field's width is removed, so blanks a caller stored at the end do
        // not come back.
        return rt::rightTrim(rt::toUnicode(raw, m_codePage));
    }
}

bool Table::put(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return fail(QStringLiteral("The table has no field \"%1\".").arg(name));
    return put(index, value);
}

// Converts the value to the field's stored form and puts it into the record in memory; the table
// file changes with the next flush. A memo text is the exception and goes to the memo file at
// once. A nil value leaves the field blank.
bool Table::put(int index, const QVariant &value)
{
    if (!checkWritable())
        return false;
    if (index < 0 || index >= m_fields.size())
        return fail(QStringLiteral("The table has no field number %1.").arg(index + 1));
    if (eof())
        return fail(QStringLiteral("There is no current record."));
    const Field &field = m_fields.at(index);
    const bool blank = rt::isNil(value);
    QByteArray bytes;
    switch (field.type) {
    case 'N':
    case 'F': {
        if (!blank) {
            const double number = value.typeId() == QMetaType::QString
                                      ? rt::textToNumber(value.toString())
                                      : value.toDouble();
            bytes = rt::numberToText(number, field.length, field.decimals).toLatin1();
        }
        break;
    }
    case 'D': {
        QDate date;
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            date = value.toDate();
        else if (!blank)
            date = rt::textToDate(value.toString());
        bytes = rt::dateToDtos(date).toLatin1();
        break;
    }
    case 'L':
        if (!blank) {
            const bool on = value.typeId() == QMetaType::Bool ? value.toBool()
                                                              : rt::textToLogical(value.toString());
            bytes = on ? "T" : "F";
        }
        break;
    case 'M': {
        const QString text = blank ? QString() : value.toString();
        if (!text.isEmpty()) {
            // The text gets new blocks even when it replaces another; the former blocks stay
            // unused until pack.
            const qint64 block = writeMemo(rt::fromUnicode(text, m_codePage));
            if (block <= 0)
                return false;
            bytes = QByteArray::number(block);
        }
        break;
    }
    case 'C':
    default: {
        QString text;
        const int typeId = value.typeId();
        // Numbers put into a character field are laid out to the field's width and decimals.
        if (typeId == QMetaType::Double || typeId == QMetaType::Float || typeId == QMetaType::Int
            || typeId == QMetaType::LongLong)
            text = rt::numberToText(value.toDouble(), field.length, field.decimals);
        else if (typeId == QMetaType::QDate)
            text = rt::dateToText(value.toDate());
        else if (typeId == QMetaType::Bool)
            text = rt::logicalText(value.toBool());
        else if (!blank)
            text = value.toString();
        bytes = rt::fromUnicode(text, m_codePage);
        break;
    }
    }
    // Longer values are cut to the width.
    bytes = bytes.left(field.length);
    // Numbers and memo block numbers stand at the right: 42 in a field of 5 becomes three blanks
    // and "42". Other values are filled with blanks on the right.
    if (field.type == 'N' || field.type == 'F' || field.type == 'M')
        bytes = QByteArray(field.length - bytes.size(), ' ') + bytes;
    else
        bytes += QByteArray(field.length - bytes.size(), ' ');
    // The replacement has exactly the old length, so the offsets of the following fields stay
    // valid.
    m_record.replace(m_offsets.at(index), field.length, bytes);
    m_recordDirty = true;
    return true;
}

// Adds a blank record, writes it at once and makes it current; the caller then fills it with put.
// The former record is flushed first, and a failure there stops the append.
bool Table::append()
{
    if (!checkWritable() || !flushRecord())
        return false;
    // Several processes append to one file: the record count is read and the new
    // record and the header written under a lock beside the table, so that no two
    // appends take the same record number.
    QLockFile lock(m_file.fileName() + QStringLiteral(".lck"));
    if (!lockBeside(lock))
        return fail(QStringLiteral("The table %1 is locked by another program.").arg(m_file.fileName()));
    // Tells writeHeader that the lock is already held; the guard resets the flag on every way out.
    m_appendLocked = true;
    const auto unlocked = qScopeGuard([this] { m_appendLocked = false; });
    // Another table object on the same file may have appended since this one read
    // the header: the new record goes after the file's last record.
    const qint64 inFile = countInFile();
    // The upper limit keeps the increment below from overflowing.
    if (inFile < 0 || inFile >= std::numeric_limits<int>::max())
        return fail(QStringLiteral("Damaged dBase table: the record count in its header does not match the file."));
    // If this object counted 10 records and the file 12, the new one becomes record 13 instead of
    // overwriting record 11.
    m_recordCount = qMax(m_recordCount, int(inFile));
    ++m_recordCount;
    m_recordNumber = m_recordCount;
    m_bof = false;
    m_record = blankRecord();
    // Afterwards the file position stands right behind the new record, as updating the orders does
    // not touch the file; the end mark is written there without a seek. A failed write takes the
    // count back.
    if (!writeRecord()) {
        --m_recordCount;
        return false;
    }
    // The end-of-file mark follows the last record.
    if (m_file.write(&endOfFile, 1) != 1)
        return fail(m_file.errorString());
    m_headerDirty = true;
    return writeHeader();
}

// Writes the pending record, then the header it made due, and keeps the table open. A table opened
// for reading has nothing to write and gives true.
bool Table::commit()
{
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    if (m_mode == OpenMode::ReadOnly)
        return true;
    if (!flushRecord() || !writeHeader())
        return false;
    if (!m_file.flush())
        return fail(m_file.errorString());
    return true;
}

// Tests the first byte of the record in memory; an empty buffer counts as not deleted.
bool Table::isDeleted() const
{
    return !m_record.isEmpty() && m_record.at(0) == '*';
}

// Only marks the record; it stays in the file, and recall can restore it, until pack removes it.
bool Table::deleteRecord()
{
    return markRecord('*');
}

bool Table::recall()
{
    return markRecord(' ');
}

// Changes the mark in memory; like a change by put, it reaches the file with the next flush.
bool Table::markRecord(char mark)
{
    if (!checkWritable())
        return false;
    if (eof())
        return fail(QStringLiteral("There is no current record."));
    m_record[0] = mark;
    m_recordDirty = true;
    return true;
}

bool Table::hasMemo() const
{
    for (const Field &field : m_fields) {
        if (field.type == 'M')
            return true;
    }
    return false;
}

// The extension follows the case of the table's own when a new file is named: STOCK.DBF gives
// STOCK.DBT, stock.dbf gives stock.dbt.
QString Table::memoPathFor(const QString &tablePath)
{
    const QFileInfo info(tablePath);
    const QString base = info.completeBaseName();
    const bool upper = info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty();
    const QString wanted = base + (upper ? QStringLiteral(".DBT") : QStringLiteral(".dbt"));
    // An existing memo file is found whatever the case of its extension.
    const QDir dir = info.absoluteDir();
    for (const QString &name : dir.entryList({base + QStringLiteral(".*")}, QDir::Files)) {
        if (name.compare(base + QStringLiteral(".dbt"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return dir.filePath(wanted);
}

// Overwrites only the first four bytes of the memo file, which hold the number of the next free
// block.
bool Table::writeMemoHeader(quint32 nextBlock)
{
    QByteArray header(4, '\0');
    putUInt32(header, 0, nextBlock);
    if (!m_memo.seek(0) || m_memo.write(header) != 4)
        return fail(QStringLiteral("The memo file cannot be written: %1").arg(m_memo.errorString()));
    m_memoNextBlock = nextBlock;
    return true;
}

// Returns the text of the block whose number is in the field. An empty field or a table without an
// open memo file gives an empty text with *ok true; *ok is false only for damage. Block numbers
// are checked against the file size before reading.
QByteArray Table::readMemo(const QByteArray &field, bool *ok) const
{
    const auto damaged = [&](const QString &why) {
        // Set directly, since fail cannot be called from a const method.
        m_error = QStringLiteral("Damaged memo file %1: %2").arg(m_memo.fileName(), why);
        if (ok)
            *ok = false;
        return QByteArray();
    };
    if (ok)
        *ok = true;
    const QByteArray trimmed = field.trimmed();
    if (trimmed.isEmpty() || !m_memo.isOpen())
        return {};
    bool number = false;
    const qint64 block = trimmed.toLongLong(&number);
    const qint64 memoSize = m_memo.size();
    if (m_version == 0x8B) {
        // dBase IV: the block size is in the memo file's header; a text's block begins with
        // FF FF 08 00 and the text's length including those eight bytes.
        if (!m_memo.seek(20))
            return damaged(QStringLiteral("the header cannot be read"));
        const QByteArray size = m_memo.read(2);
        const qint64 blockSize = size.size() == 2 && uint16At(size, 0) ? uint16At(size, 0) : memoBlockSize;
        // The eight bytes of the text's head must lie inside the file as well.
        if (!number || block <= 0 || block * blockSize + 8 > memoSize || !m_memo.seek(block * blockSize))
            return damaged(QStringLiteral("a record points to block %1, outside the file").arg(QString::fromLatin1(trimmed)));
        const QByteArray head = m_memo.read(8);
        if (head.size() != 8 || quint8(head[0]) != 0xFF || quint8(head[1]) != 0xFF || head[2] != 0x08 || head[3] != 0)
            return damaged(QStringLiteral("block %1 does not begin a memo text").arg(block));
        // A stored length of 108 means 100 bytes of text.
        const qint64 length = qint64(uint32At(head, 4)) - 8;
        if (length < 0 || block * blockSize + 8 + length > memoSize)
            return damaged(QStringLiteral("the text of block %1 runs past the end of the file").arg(block));
        return m_memo.read(length);
    }
    // Block 0 is the header and never a text.
    if (!number || block <= 0 || block * memoBlockSize >= memoSize || !m_memo.seek(block * memoBlockSize))
        return damaged(QStringLiteral("a record points to block %1, outside the file").arg(QString::fromLatin1(trimmed)));
    QByteArray text;
    for (;;) {
        const QByteArray chunk = m_memo.read(memoBlockSize);
        // A last text without an end mark is accepted up to the end of the file.
        if (chunk.isEmpty())
            return text;
        // The text ends at the first end mark; until one appears, further blocks are added.
        const qsizetype end = chunk.indexOf(endOfFile);
        if (end >= 0)
            return text + chunk.left(end);
        text += chunk;
    }
}

// Stores a text in new blocks at the end of the memo file and returns the number of the first, or
// -1 on failure. Existing texts are not overwritten.
qint64 Table::writeMemo(const QByteArray &bytes)
{
    if (!m_memo.isOpen()) {
        fail(QStringLiteral("The table has no memo file."));
        return -1;
    }
    // The next free block as the file says: another table object may have written
    // since. The lock keeps two processes from taking the same blocks.
    QLockFile lock(m_memo.fileName() + QStringLiteral(".lck"));
    if (!lockBeside(lock)) {
        fail(QStringLiteral("The memo file %1 is locked by another program.").arg(m_memo.fileName()));
        return -1;
    }
    // The next free block as the file's header says (another table object may have written
    // since), checked against the file: a text goes only where no record's text can lie, and
    // never leaves a hole.
    const auto damaged = [&](const QString &why) {
        fail(QStringLiteral("Damaged memo file %1: %2").arg(m_memo.fileName(), why));
        return qint64(-1);
    };
    // A part of a block at the end counts as a whole one: 1000 bytes make 2 blocks.
    const qint64 fileBlocks = (m_memo.size() + memoBlockSize - 1) / memoBlockSize;
    const QByteArray header = m_memo.seek(0) ? m_memo.read(4) : QByteArray();
    if (header.size() != 4)
        return damaged(QStringLiteral("its header cannot be read"));
    const qint64 next = uint32At(header, 0);
    const QString pointer = QStringLiteral("its header names block %1 as the next free one, the file holds %2 blocks")
                                .arg(next)
                                .arg(fileBlocks);
    // Normally next equals the number of blocks, so the text continues the file. 0 would hit the
    // header and a larger number would leave a hole.
    if (next < 1 || next > fileBlocks)
        return damaged(pointer);
    qint64 at = next;
    if (next < fileBlocks) {
        // Blocks past it that no record points to are left by a write that never finished;
        // the new text goes after them. Any other is a damaged header.
        bool inUse = false;
        // The result says whether the check could be made, inUse what it found.
        if (!memoInUseFrom(next, &inUse))
            return -1;
        if (inUse)
            return damaged(pointer);
        at = fileBlocks;
    }
    qsizetype blocks = 0;
    const QByteArray data = memoBlocks(bytes, &blocks);
    // The next free block must fit the four bytes of the header; such a number has at most ten
    // digits and so also fits the memo field.
    if (at + blocks > std::numeric_limits<quint32>::max())
        return damaged(QStringLiteral("it has no room for another text"));
    // The text is written before the header. If the work stops between the two, the extra blocks
    // belong to no record and the next write goes after them.
    if (!m_memo.seek(at * memoBlockSize) || m_memo.write(data) != data.size()) {
        fail(QStringLiteral("The memo file cannot be written: %1").arg(m_memo.errorString()));
        return -1;
    }
    if (!writeMemoHeader(quint32(at + blocks)))
        return -1;
    return at;
}

// Finds out whether a record points to the given block or a later one. The return value is false
// only when the table cannot be read. Deleted records count too, since they can be recalled.
bool Table::memoInUseFrom(qint64 block, bool *inUse)
{
    *inUse = false;
    const auto pointsPast = [&](const QByteArray &record) {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).type != 'M')
                continue;
            bool number = false;
            // A blank memo field is no number and so points nowhere.
            const qint64 first = record.mid(m_offsets.at(i), memoFieldLength).trimmed().toLongLong(&number);
            if (number && first >= block)
                return true;
        }
        return false;
    };
    // The current record may hold a block number from put that is not in the table file yet.
    if (m_record.size() == m_recordLength && pointsPast(m_record)) {
        *inUse = true;
        return true;
    }
    // Every record the file holds, as another table object may have appended since.
    const qint64 count = (m_file.size() - m_headerLength) / m_recordLength;
    // Read in portions, so that a large table is not held in memory as a whole.
    constexpr qint64 recordsAtOnce = 1024;
    for (qint64 first = 0; first < count; first += recordsAtOnce) {
        const qint64 n = std::min(recordsAtOnce, count - first);
        if (!m_file.seek(m_headerLength + first * m_recordLength))
            return fail(m_file.errorString());
        const QByteArray records = m_file.read(n * m_recordLength);
        if (records.size() != n * m_recordLength)
            return fail(QStringLiteral("The table %1 cannot be read.").arg(m_file.fileName()));
        for (qint64 r = 0; r < n; ++r) {
            if (pointsPast(records.mid(r * m_recordLength, m_recordLength))) {
                *inUse = true;
                return true;
            }
        }
    }
    return true;
}

// Removes the deleted records for good and closes the gaps, so later records get lower numbers.
// The remaining records are collected in memory first and then written over the old ones. Memo
// texts are copied into a fresh memo file content, which drops unused blocks. Afterwards the
// orders are rebuilt and the table stands at its top.
bool Table::pack()
{
    if (!checkWritable() || !flushRecord())
        return false;
    QList<QByteArray> kept;
    for (int n = 1; n <= m_recordCount; ++n) {
        // The flush above put pending changes into the file, so reading from there misses nothing.
        if (!m_file.seek(recordOffset(n)))
            return fail(m_file.errorString());
        const QByteArray record = m_file.read(m_recordLength);
        if (record.size() != m_recordLength)
            return fail(QStringLiteral("Record %1 cannot be read.").arg(n));
        if (record.at(0) != '*')
            kept.append(record);
    }
    if (hasMemo()) {
        // The memo texts of the remaining records, written anew from block 1.
        QByteArray memo(memoBlockSize, '\0');
        // The first text takes block 1; one of two blocks makes the next text start at block 3.
        quint32 next = 1;
        for (QByteArray &record : kept) {
            for (int i = 0; i < m_fields.size(); ++i) {
                if (m_fields.at(i).type != 'M')
                    continue;
                const QByteArray raw = record.mid(m_offsets.at(i), memoFieldLength);
                if (raw.trimmed().isEmpty())
                    continue;
                bool memoOk = false;
                const QByteArray text = readMemo(raw, &memoOk);
                if (!memoOk)
                    return false; // nothing written yet: the damaged file stays as it is
                qsizetype blocks = 0;
                const QByteArray data = memoBlocks(text, &blocks);
                QByteArray number = QByteArray::number(next);
                // Block numbers stand at the right of the field, as put writes them.
                number = QByteArray(memoFieldLength - number.size(), ' ') + number;
                record.replace(m_offsets.at(i), memoFieldLength, number);
                memo += data;
                next += quint32(blocks);
            }
        }
        // The header in block 0 can be filled only now that the next free block is known.
        putUInt32(memo, 0, next);
        if (!m_memo.resize(0) || !m_memo.seek(0) || m_memo.write(memo) != memo.size())
            return fail(QStringLiteral("The memo file cannot be written: %1").arg(m_memo.errorString()));
        m_memoNextBlock = next;
    }
    if (!m_file.seek(m_headerLength))
        return fail(m_file.errorString());
    for (const QByteArray &record : kept) {
        if (m_file.write(record) != m_recordLength)
            return fail(m_file.errorString());
    }
    if (m_file.write(&endOfFile, 1) != 1)
        return fail(m_file.errorString());
    // Cuts the file right behind the end mark. With a header of 129 bytes, records of 20 and two
    // kept, the mark lies at 169 and the file becomes 170 bytes long.
    if (!m_file.resize(recordOffset(int(kept.size()) + 1) + 1))
        return fail(m_file.errorString());
    m_recordCount = int(kept.size());
    m_headerDirty = true;
    // Lets writeHeader store the smaller count; otherwise it would keep the larger one still in
    // the file.
    m_packing = true;
    const bool written = writeHeader();
    m_packing = false;
    if (!written || !m_file.flush())
        return false;
    m_recordDirty = false;
    // The buffer holds a record from before the renumbering. With no current record, buildOrders
    // reads each one from the file instead of using it.
    m_recordNumber = 0;
    if (!buildOrders())
        return false;
    return goTop();
}

// Takes over what other table objects wrote to the file: the record count, the current record and
// the keys of the orders. Own pending changes are written first, as readRecord would drop them.
bool Table::refresh()
{
    if (!isOpen())
        return fail(QStringLiteral("The table is not open."));
    if (!flushRecord())
        return false;
    if (m_file.seek(4)) {
        const QByteArray count = m_file.read(4);
        if (count.size() == 4) {
            const qint64 room = (m_file.size() - m_headerLength) / m_recordLength;
            // Limited to the records the file really holds, as in readHeader.
            m_recordCount = int(qMin<qint64>(qint64(uint32At(count, 0)), qMin<qint64>(room, std::numeric_limits<int>::max())));
        }
    }
    // If another object's pack removed the current record's number, the table goes to end of file.
    if (m_recordNumber > m_recordCount)
        m_recordNumber = m_recordCount + 1;
    if (!readRecord())
        return false;
    // Records changed or added elsewhere are missing from the keys in memory, so these are
    // computed again from the file.
    return buildOrders();
}

} // namespace dbf
