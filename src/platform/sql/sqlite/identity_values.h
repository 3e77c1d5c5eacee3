#pragma once

// The values an identity column gave, as the server gives them: a value an insert took is
// never given again, though the insert failed or its transaction was rolled back (the server
// leaves the gap). The engine's identity is SQLite's AUTOINCREMENT counter, which goes back
// with a failed statement or a rollback; so the connection remembers, outside its
// transactions, the highest value each identity table gave it (every row it inserted, and one
// more for an insert that failed), and before it next inserts into such a table puts the
// table's counter past it.
//
// What this cannot see: another workstation's process does not know of the gap, so an insert
// of another process into the table before this connection's next one takes the value again;
// and the gap is left only by the connection's next insert into the table (a process that
// ends first leaves none).

#include <QString>

#include <array>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace sql {
struct ErrorInfo;
}

namespace sql::sqlite {

class IdentityValues {
public:
    // Watches the connection's inserts and rollbacks (its update and rollback hooks).
    void install(sqlite3 *db);
    // A statement failed or a transaction (or part of one) was rolled back: what it inserted
    // is gone, the values it took are not.
    void rolledBack() { lost_ = true; }
    // An INSERT that gives the identity of `table` (in `schema`) its values failed: the row it
    // failed at took the next value too.
    void insertFailed(sqlite3 *db, const QString &schema, const QString &table);
    // Before an INSERT into the identity table: its counter past every value the connection
    // took. False, with the error, where the counter could not be written.
    bool beforeInsert(sqlite3 *db, const QString &schema, const QString &table, ErrorInfo &error);
    // A table dropped, or a database's identities restarted (TRUNCATE): its values start anew.
    void forget(const char *database, const char *table);

private:
    static void inserted(void *self, int op, const char *database, const char *table, long long rowid);
    static void rolledBackHook(void *self);
    static std::string key(const QString &schema, const QString &table);
    long long counter(sqlite3 *db, const QString &schema, const QString &table) const;

    // "schema.table" in lower case -> the highest value the table gave the connection.
    std::unordered_map<std::string, long long> taken_;
    // The tables of the last rows inserted, and their entries, so that a statement inserting
    // many rows (into its table and, by triggers, into a log or two) finds each row's entry
    // without a look-up.
    struct Recent {
        std::string database, table;
        long long *taken = nullptr;
    };
    std::array<Recent, 4> recent_;
    size_t nextRecent_ = 0;
    bool lost_ = false;
};

} // namespace sql::sqlite
