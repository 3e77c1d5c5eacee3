#pragma once

// How many indexes a table of an embedded engine's database file has, read from the file
// itself: the engine's own catalog is no object a statement of the system may name. The index
// the engine keeps beside a unique key that may be NULL (its name ending "__nulls") is part of
// that key, not one of the table's own.

#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

inline int indexCount(const QString &databaseFile, const QString &table)
{
    sqlite3 *file = nullptr;
    int n = -1;
    if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(file, 10000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(file, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                               "AND name NOT LIKE '%\\_\\_nulls' ESCAPE '\\'", -1,
                               &st, nullptr)
            == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    EXPECT_GE(n, 0) << (file ? sqlite3_errmsg(file) : "no database file") << " " << databaseFile.toStdString();
    sqlite3_close(file);
    return n;
}
