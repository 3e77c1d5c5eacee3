// One statement of the engine run to its end, its rows read into the result as the server's
// client would see them (a write of the office's tables taking the write lock in turn).

#include "platform/sql/sqlite/sqlite_connection.h"
#include "platform/sql/sqlite/types.h"

#include <vector>

namespace sql::sqlite {

namespace {

// The length in characters (UTF-16 units, as a QString counts them) of a text the engine
// gives as UTF-8: its bytes where all are ASCII, else as it decodes.
int utf16Length(const char *utf8, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (static_cast<unsigned char>(utf8[i]) >= 0x80)
            return int(QString::fromUtf8(utf8, bytes).size());
    return bytes;
}

} // namespace

bool SqliteConnection::runOne(sqlite3_stmt *stmt, detail::ResultSet &result, ErrorInfo &error,
                              const QString &text, const QHash<QString, QString> &dateColumns,
                              const QStringList &numberTypes)
{
    // The write connection keeps its work pending: a transaction starts before the first
    // statement that changes something. Reads outside it see what others committed.
    // IMMEDIATE takes the write lock of every attached database at once: right for a change
    // of the office's tables, which waits here for another workstation's save; a change of
    // work tables only begins without it. A change of the office's tables later in such a
    // transaction takes their lock then, in the same transaction; when another workstation
    // wrote them since this transaction first read them, or holds their lock now, SQLite refuses
    // it at once as busy (reported as a lock, the transaction rolled back as at the time limit:
    // execute()), never running it on what it read before.
    if (implicit_ && sqlite3_get_autocommit(db_) && !sqlite3_stmt_readonly(stmt)) {
        if (!exec(changesOnlyWorkTables() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), error)) {
            error.statement = text;
            return false;
        }
    }
    const int columns = sqlite3_column_count(stmt);
    const bool collect = columns > 0 && !result.hasResult;
    QList<FieldInfo> fields;
    if (collect) {
        for (int i = 0; i < columns; ++i) {
            const QString name = sqliteText(sqlite3_column_name16(stmt, i));
            QString decl = sqliteText(sqlite3_column_decltype16(stmt, i));
            // An expression that gives a date, as the server types it: read as a date with its time.
            if (decl.isEmpty())
                decl = dateColumns.value(name.toLower());
            fields << fieldFromDeclaredType(name, decl);
            if (decl.isEmpty() && i < numberTypes.size())
                fields.last().expressionType = numberTypes.at(i);
        }
    }
    detail::RowStore rows;
    rows.setColumns(collect ? columns : 0);
    rows.sumFrom(result.summedFrom);
    // The columns summed are read as numbers only: a NULL reads as 0, which adds nothing.
    const int kept = result.summedFrom >= 0 && result.summedFrom < columns ? result.summedFrom : columns;
    // A change of the office's tables outside a transaction that holds their lock takes it:
    // in turn with the other writers.
    const bool writeLock = !sqlite3_stmt_readonly(stmt) && !changesOnlyWorkTables()
                           && sqlite3_txn_state(db_, "main") < SQLITE_TXN_WRITE;
    const TakingWriteLock taking(*this, writeLock);
    if (writeLock && !waitForTurn()) {
        setError(error, SQLITE_BUSY, text);
        return false;
    }
    // Columns without a declared type (expressions) are described by their values, as they
    // are read: whether any is a text (and the longest, in characters), any a real number.
    struct Described {
        bool text = false, real = false, any = false;
        int length = 0;
    };
    std::vector<Described> described(collect ? std::size_t(columns) : 0);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!collect)
            continue;
        for (int i = 0; i < kept; ++i) {
            const FieldInfo &f = fields.at(i);
            const int type = sqlite3_column_type(stmt, i);
            if (f.type == u'X' && type != SQLITE_NULL) {
                Described &d = described[std::size_t(i)];
                d.any = true;
                d.real = d.real || type == SQLITE_FLOAT;
            }
            switch (type) {
            case SQLITE_NULL:
                rows.appendNull();
                break;
            case SQLITE_INTEGER: {
                const qlonglong v = sqlite3_column_int64(stmt, i);
                if (f.type == u'L')
                    rows.appendBool(v != 0);
                else if (f.type == u'C' || f.type == u'M')
                    rows.appendText(QString::number(v));
                else
                    rows.appendInteger(v);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, i);
                if (f.type == u'C' || f.type == u'M')
                    rows.appendText(QString::number(v, 'g', 15));
                else
                    rows.appendDouble(v);
                break;
            }
            case SQLITE_TEXT: {
                // As the engine keeps it (UTF-8), without the terminating copy a text
                // read would make.
                const auto *utf8 = utf8_ ? static_cast<const char *>(sqlite3_column_blob(stmt, i))
                                         : reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                const int bytes = sqlite3_column_bytes(stmt, i);
                if (f.type == u'D') {
                    rows.appendStoredDateTime(utf8, bytes);
                } else if (f.type == u'N') {
                    bool ok = false;
                    const QString text = QString::fromUtf8(utf8, bytes);
                    const double d = QStringView(text).trimmed().toDouble(&ok);
                    if (ok)
                        rows.appendDouble(d);
                    else
                        rows.appendText(text);
                } else {
                    rows.appendUtf8(utf8, bytes);
                    if (f.type == u'X') {
                        Described &d = described[std::size_t(i)];
                        d.text = true;
                        d.length = qMax(d.length, utf16Length(utf8, bytes));
                    }
                }
                break;
            }
            default:
                rows.append(QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                                sqlite3_column_bytes(stmt, i))));
            }
        }
        for (int i = kept; i < columns; ++i)
            rows.appendDouble(sqlite3_column_double(stmt, i));
        if (detail::resultTooLarge(rows, result, error, text))
            return false;
    }
    if (rc != SQLITE_DONE) {
        setError(error, rc, text);
        return false;
    }
    if (collect) {
        for (int i = 0; i < columns; ++i) {
            if (fields.at(i).type != u'X')
                continue;
            const Described &d = described[std::size_t(i)];
            FieldInfo &f = fields[i];
            if (d.text || !d.any) {
                f.type = u'C';
                f.length = d.length;
            } else {
                f.type = u'N';
                f.length = d.real ? 18 : 10;
                f.decimals = d.real ? 2 : 0;
            }
        }
        result.fields = fields;
        result.rows = std::move(rows);
        result.hasResult = true;
    }
    if (!sqlite3_stmt_readonly(stmt))
        result.rowsAffected = sqlite3_changes64(db_);
    return true;
}

} // namespace sql::sqlite
