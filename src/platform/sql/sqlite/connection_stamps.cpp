// What a connection's work read, remembered and asked again through the change stamps
// (change_stamps.h) of the office's databases, and the state of a table or file it names.

#include "platform/sql/sqlite/sqlite_connection.h"

namespace sql::sqlite {

std::optional<std::pair<QString, QString>> SqliteConnection::stampedTable(const QString &table) const
{
    if (!stamps_)
        return std::nullopt;
    const QStringList parts = table.trimmed().split(u'.');
    if (parts.size() == 1)
        return std::pair{QString(), parts.first()};
    if (parts.size() != 3 || (!parts.at(1).isEmpty() && parts.at(1).compare(u"dbo", Qt::CaseInsensitive) != 0))
        return std::nullopt;
    if (parts.first().compare(mainName_, Qt::CaseInsensitive) == 0)
        return std::pair{QStringLiteral("main"), parts.last()};
    for (const QString &n : std::as_const(attachedNames_))
        if (parts.first().compare(n, Qt::CaseInsensitive) == 0)
            return std::pair{n, parts.last()};
    return std::nullopt;
}

void SqliteConnection::watchReads()
{
    if (stamps_)
        stamps_->watch();
}

bool SqliteConnection::rememberReads(const QString &key, ErrorInfo &error)
{
    if (!stamps_)
        return false;
    // The state is written as a statement is: its wait for another workstation's lock
    // ends at the statement's time limit.
    started_.start();
    timedOut_ = false;
    const bool ok = stamps_->remember(key, error);
    started_.invalidate();
    return ok;
}

bool SqliteConnection::readsUnchanged(const QString &key)
{
    return stamps_ && stamps_->unchanged(key);
}

void SqliteConnection::markTables()
{
    if (stamps_)
        stamps_->mark();
}

std::optional<bool> SqliteConnection::readsUnchangedSinceMark()
{
    return stamps_ && stamps_->unchangedSinceMark();
}

Connection::Changes SqliteConnection::changesSinceMark(QList<ChangedRow> &rows, int limit)
{
    // Only inside the write transaction: no other workstation writes while the rows are read.
    if (!stamps_ || sqlite3_get_autocommit(db_))
        return Connection::Changes::Unknown;
    return stamps_->changesSinceMark(rows, limit);
}

void SqliteConnection::digestReadsBeforeLock()
{
    if (stamps_)
        stamps_->digestReadsNow();
}

void SqliteConnection::pauseWatching()
{
    if (stamps_)
        stamps_->pause();
}

void SqliteConnection::resumeWatching()
{
    if (stamps_)
        stamps_->resume();
}

void SqliteConnection::watchReadsLogging(const QList<RowLog> &logs)
{
    if (stamps_)
        stamps_->watch(logs);
}

Connection::Changes SqliteConnection::changesSince(const QString &key, QList<ChangedRow> &rows, int limit, ErrorInfo &error)
{
    if (!stamps_ || autoCommit_)
        return Connection::Changes::Unknown;
    // The write lock first: no other workstation writes between what is read here and
    // what the work then writes and remembers. The statement's time limit counts from here.
    started_.start();
    timedOut_ = false;
    if (sqlite3_get_autocommit(db_) && !exec(QStringLiteral("BEGIN IMMEDIATE"), error))
        return Connection::Changes::Unknown;
    return stamps_->changesSince(key, rows, limit);
}

QString SqliteConnection::tableState(const QString &table)
{
    const std::optional<std::pair<QString, QString>> t = stampedTable(table);
    return t ? stamps_->tableState(t->first, t->second) : QString();
}

QString SqliteConnection::fileState(const QString &table)
{
    const std::optional<std::pair<QString, QString>> t = stampedTable(table);
    return t ? stamps_->fileState(t->first, t->second) : QString();
}

} // namespace sql::sqlite
