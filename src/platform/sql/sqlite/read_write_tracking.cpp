// What each statement of a connection reads, writes and changes, as the engine's authorizer
// tells it while the statement is prepared: the databases it changes (whether its transaction
// takes the office's write lock), whether it changes a schema, what it may not touch at all,
// and for the blocking check the tables it reads and writes.

#include "platform/sql/sqlite/sqlite_connection.h"

#include <QMutex>

#include <algorithm>
#include <cstring>

namespace sql::sqlite {

namespace {

// The blocking check: which tables each connection of an instance changed in its open
// transaction. A read of such a table on another connection of the instance is where SQL
// Server would make the reader wait for the writer.
struct OpenWrites {
    SqliteConnection *connection = nullptr;
    QString name;
    QSet<QString> tables; // "database.table", lower case
};

QMutex &writesMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

QHash<QString, QList<OpenWrites>> &openWrites()
{
    static auto *writes = new QHash<QString, QList<OpenWrites>>;
    return *writes;
}

} // namespace

bool blockingCheckFromEnvironment()
{
    const QByteArray v = qgetenv("OBJEDNAVKY_SQL_BLOCKING");
    return !v.isEmpty() && v != "0";
}

int SqliteConnection::authorize(void *self, int action, const char *a1, const char *a2, const char *db, const char *trigger)
{
    auto *c = static_cast<SqliteConnection *>(self);
    // What the translation kept of the catalogs is read again after any statement that may
    // change a schema, one only compiled too.
    if (c->dialect_)
        c->dialect_->authorized(action, a1, db);
    // A statement only compiled runs nothing: what it would read, write or be refused is told
    // when it runs.
    if (c->compiling_)
        return SQLITE_OK;
    // A table dropped, or an identity restarted (TRUNCATE's change of the database's
    // counters), gives its identity's values anew.
    if ((action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE) && !c->keepsIdentity_)
        c->identity_.forget(db, a1);
    else if (action == SQLITE_DELETE && a1 && std::strcmp(a1, "sqlite_sequence") == 0 && !c->keepsIdentity_)
        c->identity_.forget(db, nullptr);
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_ALTER_TABLE:
        c->schemaChanged_ = true;
        break;
    default:
        break;
    }
    if (c->stamps_ && c->stamps_->authorize(action, a1, a2, db, trigger) != SQLITE_OK) {
        c->refusal_ = (action == SQLITE_PRAGMA
                           ? QStringLiteral("The setting '%1' is the database engine's own: no statement may change it.")
                           : QStringLiteral("The table '%1' is the database engine's own: no statement may change it."))
                          .arg(QString::fromUtf8(action == SQLITE_ALTER_TABLE ? a2 : a1));
        return SQLITE_DENY;
    }
    // The office's databases are attached as the connection opens, before this check is on;
    // a statement that attached a file could read, write or create any file the workstation
    // may.
    if (action == SQLITE_ATTACH) {
        c->refusal_ = QStringLiteral("No statement may attach a database file: the office's databases are attached "
                                     "when the connection opens.");
        return SQLITE_DENY;
    }
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
        c->changedDatabases_.insert(db ? QString::fromUtf8(db).toLower() : QStringLiteral("main"));
        break;
    case SQLITE_ALTER_TABLE: // the database comes first
        c->changedDatabases_.insert(a1 ? QString::fromUtf8(a1).toLower() : QStringLiteral("main"));
        break;
    default:
        break;
    }
    if (!c->checkBlocking_)
        return SQLITE_OK;
    // A read of no column (count(*)) names no database: "*" stands for any.
    if (!a1 || std::strncmp(a1, "sqlite_", 7) == 0 || (db && std::strcmp(db, "temp") == 0))
        return SQLITE_OK;
    const QString table = (db ? QString::fromUtf8(db).toLower() : QStringLiteral("*")) + u'.' + QString::fromUtf8(a1).toLower();
    if (action == SQLITE_READ)
        c->reads_.insert(table);
    else if (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE)
        c->writes_.insert(table);
    return SQLITE_OK;
}

bool SqliteConnection::checkReads(ErrorInfo &error, const QString &statement)
{
    if (!checkBlocking_ || reads_.isEmpty())
        return true;
    QMutexLocker lock(&writesMutex());
    for (const OpenWrites &other : openWrites().value(tempKey_)) {
        if (other.connection == this)
            continue;
        for (const QString &table : reads_) {
            const bool anyDatabase = table.startsWith(u"*.");
            const QString name = table.section(u'.', 1);
            if (!(anyDatabase ? std::any_of(other.tables.cbegin(), other.tables.cend(),
                                            [&](const QString &t) { return t.section(u'.', 1) == name; })
                              : other.tables.contains(table)))
                continue;
            error.clear();
            error.statement = statement;
            error.sqlState = QStringLiteral("HY000");
            error.message = QStringLiteral("Blocking read: table '%1' is read on connection %2 while connection %3 "
                                           "holds uncommitted changes of it; on SQL Server this read waits until "
                                           "that transaction ends. Read it on %3 or after its commit.")
                                .arg(table.section(u'.', 1), name_, other.name);
            return false;
        }
    }
    return true;
}

void SqliteConnection::noteWrites()
{
    if (!checkBlocking_)
        return;
    if (sqlite3_get_autocommit(db_)) {
        forgetWrites();
        return;
    }
    if (writes_.isEmpty())
        return;
    QMutexLocker lock(&writesMutex());
    QList<OpenWrites> &list = openWrites()[tempKey_];
    for (OpenWrites &w : list)
        if (w.connection == this) {
            w.tables.unite(writes_);
            return;
        }
    list << OpenWrites{this, name_, writes_};
}

void SqliteConnection::forgetWrites()
{
    if (!checkBlocking_)
        return;
    QMutexLocker lock(&writesMutex());
    auto it = openWrites().find(tempKey_);
    if (it == openWrites().end())
        return;
    it->removeIf([this](const OpenWrites &w) { return w.connection == this; });
    if (it->isEmpty())
        openWrites().erase(it);
}

bool SqliteConnection::changesOnlyWorkTables() const
{
    if (changedDatabases_.isEmpty())
        return false;
    for (const QString &db : changedDatabases_)
        if (db != QLatin1String(Dialect::tempSchema) && db != u"temp")
            return false;
    return true;
}

} // namespace sql::sqlite
