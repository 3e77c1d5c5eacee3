#pragma once

// Change stamps of the embedded engine: how a piece of work that reads tables and writes
// what it works out of them (a recomputation of sums) can tell, later, that nothing it read
// has changed since it last ran.
//
// What it sees
// - Every table of the office's databases (main and the attached ones) gets a change counter:
//   a row of the database's table chg_counts that triggers of the engine (chg_ins_, chg_upd_,
//   chg_del_ + table) bump on every insert, update and delete of a row of it: a 64-bit count
//   that only grows, and a random tag drawn anew at each bump, so that two histories that
//   reach the same count (a database file put back from a copy and changed again) differ. The
//   triggers are added at every open to the tables that lack them and after every statement
//   of this engine that creates or alters a table; adding them bumps the counter too.
// - What the work read comes from the engine itself: the authorizer reports every table and
//   column a statement reads or writes as it is prepared (subqueries, views and triggers
//   included), so no list of tables or columns is kept beside the statements.
// - A table of the office's databases is stamped by its counter and tag and the database's
//   schema version (a table or trigger created, altered or dropped changes it). The instance's
//   own tables (#name, ##name), which no other process writes and which have no counters, are
//   stamped by a SHA-256 digest of the columns the work read or wrote, row by row, whatever the
//   rows' order: equal contents give equal stamps in every process. Tables the work created
//   itself are its scratch and not stamped.
// - The stamps are taken on the connection that ran the work, in its open transaction, after
//   the work's own writes, and stored in main's chg_states in that transaction: what the work
//   read, what it wrote and what is stored are one moment (the embedded engine's write
//   transaction is exclusive). A state is stored only when every office table read carries its
//   three triggers as the engine writes them.
// - Through this engine no statement writes chg_counts except its triggers, and none writes
//   chg_states except the engine's own remembering, and none sets a database's schema
//   version (which would hide a trigger dropped) or makes its schema writable: a statement
//   that tries is refused.
//
// - Rows (for work that can be made again for some of its rows): a table the work names in
//   its row log (watch(logs)) gets three more triggers (chg_logi_, chg_logu_, chg_logd_ +
//   table) that write every row inserted, updated or deleted, by the named columns before and
//   after, into the database's chg_rows, each with a random tag. The state of such a table
//   adds where the log stood (the last entry's id and tag). A later look (changesSince) takes
//   a changed table's entries since then as every change of it only when the database's
//   schema is as it was (the triggers were in place all along), the entry the state names is
//   still there with its tag (the log is the one the state saw, not a copy's), and the
//   entries for the table number exactly as many as its counter moved: both triggers fire for
//   every row written, and the table holds as many rows as the state counted with the log's
//   inserts added and its deletes taken away, and its rows are what the state's rows became
//   by the log's entries: the state keeps a digest of the table by the log's columns (each
//   row's JSON array of them, as the log's triggers write it, hashed; the rows' hashes added
//   up modulo 2^64, in any order), and the table's digest now must equal it with each entry's
//   row before taken out and its row after put in. The digest is kept only where the log
//   keeps every column the work read of the table (else a value the log does not keep could
//   change unseen, and the log is never trusted for that work). An entry it cannot read back
//   as the named columns' values (its JSON does not parse, or holds a number no double holds)
//   makes the answer "unknown". Entries older than the last 200,000 of a database go; a state
//   that needed them makes the whole work again. The table's digest is one pass over its
//   rows; the works that follow on the connection take it moved on by the log while no other
//   connection has committed to the database since (see scanned_).
//
// What it cannot see
// - A database file changed by a program that drops or replaces the triggers and then writes
//   rows: the schema version changes with the triggers, so the next check runs the work, and
//   no state is stored again until this engine has added them back (at the next open); a
//   program that writes chg_counts or chg_states directly (the sqlite3 shell) can make a state
//   claim what is not so, as it could write the sums themselves.
// - Reads made on another connection than the one that ran the work.
// - A database file written other than through SQLite (its bytes overwritten, a copy put in
//   its place) while a connection has it open: the connection's data version does not move,
//   and a pass over a logged table that the connection keeps is taken as before.
// - A row that a conflict clause REPLACE deletes (SQLite fires no delete trigger for it): the
//   row inserted in its place is logged and counted, the one it replaced is not. Through this
//   engine no statement asks for it: the dialect refuses SQLite's conflict clauses (REPLACE
//   INTO, INSERT/UPDATE OR ..., ON CONFLICT ... in a table's definition) as the server does.
//   Another program's REPLACE on a logged table leaves it a row short of what its log says:
//   the logged table's row count, kept in the state, tells it, and the log is not used. Rows
//   another program writes with its triggers off (a row's logged values changed, a row
//   deleted and another inserted) make the table's digest differ from the log's: the log is
//   not used either. Until some logged write moves the table's counter, though, such rows are
//   not seen at all (the counter says the table is as it was); the clerk's commands and a
//   workstation's first run make the whole work for that.
// - A log entry and a row of equal values read as the same JSON only while the table's side
//   writes a row as the SQLite that wrote the log did: another version that prints a number
//   otherwise makes the digests differ, and the whole work is made.

#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

struct sqlite3;

namespace sql::sqlite {

class ChangeStamps {
public:
    // `localSchemas`: the instance's own databases ("temp" and the ## store).
    ChangeStamps(sqlite3 *db, const QStringList &localSchemas) : db_(db), local_(localSchemas) {}

    // The counter table of each office database and the triggers of every table lacking them.
    bool install(const QStringList &databases, ErrorInfo &error);
    // From the connection's authorizer: SQLITE_DENY for a write of the engine's own tables
    // that is not the engine's, else SQLITE_OK; notes what the work reads.
    int authorize(int action, const char *a1, const char *a2, const char *db, const char *trigger);
    // After a statement: the triggers of the tables it created or altered.
    bool afterStatement(ErrorInfo &error);

    void watch(const QList<RowLog> &logs = {});
    // While paused (calls nest), the statements prepared are not noted as the work's.
    void pause() { ++paused_; }
    void resume() { paused_ = std::max(0, paused_ - 1); }
    bool remember(const QString &key, ErrorInfo &error);
    bool unchanged(const QString &key);
    // Inside the write transaction: what changed since the state under key (see above).
    Connection::Changes changesSince(const QString &key, QList<ChangedRow> &rows, int limit);
    // How a counted table of an office database stands (Connection::tableState): its counter,
    // tag and database's schema version, while its triggers count every change; empty
    // otherwise. `schema` empty: the table as an unqualified name finds it.
    QString tableState(const QString &schema, const QString &table);
    // How the database holding the table stands for this connection (Connection::fileState):
    // its data version, which every commit of another connection moves, and its schema
    // version; empty for a local database or one that cannot be read.
    QString fileState(const QString &schema, const QString &table);
    // How every counted table of the office's databases stands now (mark), and whether every
    // table the watched work has read since stands as it stood then: true only where each of
    // them is counted and its counter, tag and database's schema version are as marked.
    void mark();
    bool unchangedSinceMark();
    // Inside the write transaction: the rows written since the mark in the tables the watched
    // work has read (their logs' entries since the log's last entry at the mark), where each
    // such table that changed is logged with its log in place all along (its database's schema
    // as marked) and its log's entries number exactly as many as its counter moved; at most
    // `limit` rows. Unknown otherwise.
    Connection::Changes changesSinceMark(QList<ChangedRow> &rows, int limit);
    // For work that reads before it takes the write lock, once it has read: the digest of each
    // logged table it read, by a pass now, and its rows counted, with the log's entry they stand
    // at (one snapshot of the database, where no transaction is open), so that the state
    // remembered after the work moves them on by the log's entries since instead of a pass and
    // a count under the lock.
    void digestReadsNow();

private:
    bool isLocal(const QString &schema) const { return local_.contains(schema); }
    bool addTriggers(const QString &schema, ErrorInfo &error);
    bool hasTriggers(const QString &schema, const QString &table);
    // The stamp of one table as it stands; empty when it cannot be stamped.
    QString stamp(const QString &schema, const QString &table, const QStringList &columns);
    QString schemaOf(const QString &table) const;
    bool run(const QString &sql, ErrorInfo &error);
    // The columns of the row log asked for the table; empty when it is not logged.
    QStringList logged(const QString &table) const;
    // The log's triggers on the table, made where they are not as asked.
    bool addLogTriggers(const QString &schema, const QString &table, const QStringList &columns, ErrorInfo &error);
    bool hasLogTriggers(const QString &schema, const QString &table, const QStringList &columns);
    // Where the database's row log stands: "id.tag" of its last entry; empty without a log.
    QString logPosition(const QString &schema);
    // The rows of a table now; -1 when they cannot be counted.
    qint64 rowCount(const QString &schema, const QString &table);
    // The digest of the table's rows by the columns; nothing when it cannot be worked out.
    // A pass over the table, or the digest an earlier pass of this connection found, moved
    // on by the log, where only this connection wrote the database since (see scanned_).
    std::optional<quint64> digest(const QString &schema, const QString &table, const QStringList &columns);
    // How a database stands for the digests kept: the connection's data version (moved by
    // every commit of another connection), the schema version, the row log's last entry.
    struct Standing {
        qint64 data = -1, schema = -1, at = -1, tag = 0;
        bool operator==(const Standing &) const = default;
    };
    std::optional<Standing> standing(const QString &schema);
    // The tag of the log entry of that id; nothing when it is not there.
    std::optional<qint64> entryTag(const QString &schema, qint64 id);
    // The log's entries of the table after the entry `from`, appended to `rows` (its logged
    // columns before and after), the digest moved on by each and `last` the id of the last
    // where given; false where one cannot be read back.
    bool logSince(const QString &schema, const QString &table, qint64 from, const QStringList &columns, QList<ChangedRow> &rows,
                  quint64 *digest = nullptr, qint64 *last = nullptr);
    // A logged table's digest known as of a log entry, moved on by the table's entries since;
    // with `rows`, its rows then moved on by the inserts and deletes among them.
    std::optional<quint64> digestSince(const QString &schema, const QString &table, quint64 known, qint64 at, qint64 *rows = nullptr);
    QString recorded(const QString &key);

    sqlite3 *db_;
    QStringList local_;
    bool watching_ = false;
    bool own_ = false; // the engine's own statements run
    int paused_ = 0;   // statements that are not the watched work's run
    QList<RowLog> logs_;
    QHash<QString, QSet<QString>> read_; // "schema\ttable" -> columns ("*" every column)
    QSet<QString> created_;              // "schema\ttable" created by the work
    QSet<QString> altered_;              // schemas where a statement created or altered a table
    // The logged tables' digests known from the state the work's changesSince found trusted, or
    // from the pass before the lock (digestReadsNow): "schema\ttable" (lower case) -> the digest
    // by the columns and the table's rows (-1: not counted) as of the log entry.
    struct KnownDigest {
        QStringList columns;
        quint64 digest;
        qint64 at;
        qint64 rows = -1;
    };
    QHash<QString, KnownDigest> known_;
    // The logged tables' digests this connection worked out by a pass over them, with how
    // their database stood: "schema\ttable" (lower case) -> the digest by the columns and the
    // standing. While no other connection has committed to the database (its data version
    // is as it was), its schema is as it was (the log's triggers, there at the pass, were on
    // the table all along) and the log's entry of the pass is still there with its tag (no
    // rollback took back what the pass saw), every write of the table since was this
    // connection's, and this connection's writes all pass the log's triggers (it never turns
    // triggers off, and its dialect refuses REPLACE): they are in the log after that entry,
    // the digest now is the pass's moved on by them, and the works of one refresh make one
    // pass over a table, not one each.
    struct ScannedDigest {
        QStringList columns;
        quint64 digest;
        Standing at;
    };
    QHash<QString, ScannedDigest> scanned_;
    // The marked stamps: "schema\ttable" (the counter's name) -> the table's stamp, and
    // "schema\t" -> the database's schema version.
    QHash<QString, QString> marked_;
    // Where each database's row log stood at the mark: schema -> "id.tag" of its last entry
    // (empty without a log).
    QHash<QString, QString> markedLog_;
    // Each database's data version at the mark (moved by every commit of another connection).
    QHash<QString, qint64> markedData_;
    // Whether every commit of another connection to the database since the mark moved a
    // counter of it (nothing committed, or at least one counted table written); false where a
    // commit moved none (a write that fired no trigger) or it cannot be read.
    bool fileCountedSinceMark(const QString &schema);
};

} // namespace sql::sqlite
