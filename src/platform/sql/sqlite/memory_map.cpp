#include "platform/sql/sqlite/memory_map.h"

#include <sqlite3.h>

namespace sql::sqlite {

namespace {

QByteArray quoted(const QByteArray &name)
{
    // Doubling inner quotes keeps any schema name one identifier: a"b becomes "a""b".
    return '"' + QByteArray(name).replace('"', "\"\"") + '"';
}

bool setMapSize(sqlite3 *db, const QByteArray &database, qint64 size)
{
    const QByteArray pragma = "PRAGMA " + quoted(database) + ".mmap_size=" + QByteArray::number(size);
    return sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool MapPause::begin(sqlite3 *db)
{
    if (!db)
        return false;
    // Reading sizes again here would find the zeros the outer call set.
    if (depth_ > 0) {
        ++depth_;
        return true;
    }
    QList<QByteArray> databases;
    {
        sqlite3_stmt *list = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &list, nullptr) != SQLITE_OK)
            return false;
        while (sqlite3_step(list) == SQLITE_ROW)
            if (const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(list, 1)); name && qstrcmp(name, "temp") != 0)
                databases << QByteArray(name);
        sqlite3_finalize(list);
    }
    paused_.clear();
    for (const QByteArray &database : std::as_const(databases)) {
        sqlite3_stmt *size = nullptr;
        const QByteArray pragma = "PRAGMA " + quoted(database) + ".mmap_size";
        qint64 bytes = 0;
        if (sqlite3_prepare_v2(db, pragma.constData(), -1, &size, nullptr) == SQLITE_OK && sqlite3_step(size) == SQLITE_ROW)
            bytes = sqlite3_column_int64(size, 0);
        sqlite3_finalize(size);
        // No map, or a size that could not be read: nothing to restore later.
        if (bytes <= 0)
            continue;
        if (!setMapSize(db, database, 0)) {
            // depth_ is still 0, so this restores at once the databases already noted; the failed
            // one is not among them.
            end(db);
            return false;
        }
        paused_.append({database, bytes});
    }
    depth_ = 1;
    return true;
}

void MapPause::end(sqlite3 *db)
{
    // From depth 2 to 1 the maps stay off.
    if (depth_ > 1) {
        --depth_;
        return;
    }
    depth_ = 0;
    // A database detached meanwhile is no longer there to map.
    for (const auto &[database, bytes] : std::as_const(paused_))
        setMapSize(db, database, bytes);
    paused_.clear();
}

void MapPause::reset()
{
    // Without this, the next begin would only count up.
    paused_.clear();
    depth_ = 0;
}

} // namespace sql::sqlite
