// A connection that waits for a lock held by another connection of the same thread and
// workstation: that one cannot end its transaction while this thread waits, so the wait ends
// at once rather than at the time limit.

#include "platform/sql/sqlite/sqlite_connection.h"

#include <QMutex>

namespace sql::sqlite {

// The engine's open connections in the process, each with the thread that uses it, so that a
// connection that waits for a lock can tell whether another connection of the same thread
// holds it (lockHeldOnThisThread).
QMutex &connectionsMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

QList<SqliteConnection *> &openConnections()
{
    static auto *connections = new QList<SqliteConnection *>;
    return *connections;
}


// The name of another connection of this workstation (the same instance), used by this thread,
// that holds the write lock of a database file the waiting statement writes (of every file it
// has, for BEGIN IMMEDIATE or a statement that names none): it cannot end its transaction
// while this thread waits here. Empty when none does. The other connection is idle meanwhile (its thread is this one, inside this
// statement), so its state may be asked here.
QString SqliteConnection::lockHeldOnThisThread() const
{
    QSet<QString> needed;
    if (!lockingAll_ && !changedDatabases_.isEmpty()) {
        for (const QString &db : changedDatabases_)
            if (const QString f = files_.value(db); !f.isEmpty())
                needed.insert(f);
    }
    if (needed.isEmpty())
        for (const QString &f : files_)
            needed.insert(f);
    QMutexLocker lock(&connectionsMutex());
    for (const SqliteConnection *other : std::as_const(openConnections())) {
        if (other == this || !other->db_ || other->owner_ != owner_ || other->instance_ != instance_)
            continue;
        for (auto it = other->files_.cbegin(); it != other->files_.cend(); ++it)
            if (needed.contains(it.value()) && sqlite3_txn_state(other->db_, it.key().toUtf8().constData()) == SQLITE_TXN_WRITE)
                return other->name_;
    }
    return {};
}

} // namespace sql::sqlite
