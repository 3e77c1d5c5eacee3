/*
 * Keeps identity numbers from being given twice on one connection. SQLite's update hook feeds
 * inserted rowids into a map of highest values held in memory, which a rollback leaves as it is
 * and only flags in lost_. Once the flag is set, beforeInsert lifts the table's row in
 * sqlite_sequence to the remembered value, so it has to run ahead of the INSERT. Nothing here
 * clears the flag again.
 */
#include "platform/sql/sqlite/identity_values.h"

#include "platform/sql/sqlite/dialect.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace sql::sqlite {

namespace {

QString quotedSchema(const QString &schema)
{
    return u'"' + QString(schema).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

void IdentityValues::install(sqlite3 *db)
{
    // SQLite holds one hook of each kind per connection, so these replace earlier ones; the object
    // must stay at this address while they are registered.
    sqlite3_update_hook(db, &IdentityValues::inserted, this);
    sqlite3_rollback_hook(db, &IdentityValues::rolledBackHook, this);
}

std::string IdentityValues::key(const QString &schema, const QString &table)
{
    return QString(schema.toLower() + u'.' + table.toLower()).toStdString();
}

void IdentityValues::inserted(void *self, int op, const char *database, const char *table, long long rowid)
{
    if (op != SQLITE_INSERT || !database || !table)
        return;
    auto *v = static_cast<IdentityValues *>(self);
    for (Recent &r : v->recent_)
        if (r.taken && r.table == table && r.database == database) {
            *r.taken = std::max(*r.taken, rowid);
            return;
        }
    // The slots are refilled in turn: with four of them, a fifth table takes the first slot.
    Recent &r = v->recent_[v->nextRecent_++ % v->recent_.size()];
    r.database = database;
    r.table = table;
    // Growing an unordered_map does not move its elements, so the pointer stays good until the
    // entry is erased. An entry already there keeps its old value, hence the max below.
    r.taken = &v->taken_.try_emplace(key(QString::fromUtf8(database), QString::fromUtf8(table)), rowid).first->second;
    *r.taken = std::max(*r.taken, rowid);
}

void IdentityValues::forget(const char *database, const char *table)
{
    // The slots point into taken_, so they are emptied before entries are erased.
    recent_ = {};
    if (!database)
        return;
    if (table) {
        taken_.erase(key(QString::fromUtf8(database), QString::fromUtf8(table)));
        return;
    }
    // The dot keeps "main" from also matching the keys of "main2".
    const std::string prefix = QString::fromUtf8(database).toLower().toStdString() + '.';
    for (auto it = taken_.begin(); it != taken_.end();)
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? taken_.erase(it) : std::next(it);
}

void IdentityValues::rolledBackHook(void *self)
{
    static_cast<IdentityValues *>(self)->lost_ = true;
}

long long IdentityValues::counter(sqlite3 *db, const QString &schema, const QString &table) const
{
    const QString sql = QStringLiteral("SELECT seq FROM %1.sqlite_sequence WHERE name = ?1 COLLATE NOCASE").arg(quotedSchema(schema));
    sqlite3_stmt *st = nullptr;
    // Stays 0 when the table has no row yet or the query cannot be prepared.
    long long seq = 0;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            seq = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return seq;
}

void IdentityValues::insertFailed(sqlite3 *db, const QString &schema, const QString &table)
{
    lost_ = true;
    long long &taken = taken_.try_emplace(key(schema, table), 0).first->second;
    // With 7 remembered and the counter at 9, 10 becomes the value taken.
    taken = std::max(taken, counter(db, schema, table)) + 1;
}

bool IdentityValues::beforeInsert(sqlite3 *db, const QString &schema, const QString &table, ErrorInfo &error)
{
    if (!lost_)
        return true;
    const auto it = taken_.find(key(schema, table));
    if (it == taken_.end())
        return true;
    const QString s = quotedSchema(schema);
    // Only ever raises the counter: with 12 remembered, 9 becomes 12 and the next row gets 13,
    // while 15 stays.
    const QString update = QStringLiteral("UPDATE %1.sqlite_sequence SET seq = ?2 WHERE name = ?1 COLLATE NOCASE AND seq < ?2").arg(s);
    // Covers a table without a counter row, as after its first insert was rolled back.
    const QString insert = QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) SELECT ?1, ?2 WHERE NOT EXISTS "
                                          "(SELECT 1 FROM %1.sqlite_sequence WHERE name = ?1 COLLATE NOCASE)")
                               .arg(s);
    const QByteArray name = table.toUtf8();
    for (const QString &sql : {update, insert}) {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, it->second);
            rc = sqlite3_step(st);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_OK) {
            error.clear();
            error.message = QString::fromUtf8(sqlite3_errmsg(db));
            error.nativeError = rc;
            translateError(error, rc);
            return false;
        }
    }
    return true;
}

} // namespace sql::sqlite
