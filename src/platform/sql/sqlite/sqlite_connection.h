#pragma once

// The embedded engine's connection (engine.h's EngineConnection over libsqlite3), declared for
// the files that make it up, each one idea:
// - sqlite_engine.cpp: the connection opened and closed, its databases, its statements' errors;
// - heap_limits.cpp: what the engine may take of the process's memory;
// - temp_store.cpp: the database file of an instance's global temporary tables;
// - lock_waits.cpp: the writers' queue and the waits for another connection's lock, ended by
//   the statement's time limit;
// - deadlock_check.cpp: a wait for a lock that a connection of the same thread holds;
// - read_write_tracking.cpp: what each statement reads, writes and changes (the authorizer),
//   and the blocking check over the writes the instance's connections hold open;
// - transactions.cpp: the transactions as the server counts them, and after an error;
// - batch_compile.cpp: a batch compiled before any of it runs;
// - batches.cpp: a batch run statement by statement, each step prepared, checked and run;
// - statement_rows.cpp: one statement run, its rows read into the result;
// - connection_stamps.cpp: what a work read, asked again through the change stamps.
// Nothing outside this folder includes it.

#include "platform/sql/engine.h"
#include "platform/sql/sqlite/change_stamps.h"
#include "platform/sql/sqlite/dialect.h"
#include "platform/sql/sqlite/identity_values.h"
#include "platform/sql/sqlite/memory_map.h"
#include "platform/sql/sqlite/write_turn.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

class QMutex;

namespace sql::sqlite {

class SqliteConnection final : public detail::EngineConnection {
public:
    ~SqliteConnection() override { close(); }

    bool open(const ConnectionSettings &settings, ErrorInfo &error) override;
    void close() override;
    bool isOpen() const override { return db_ != nullptr; }
    bool setAutoCommit(bool on, ErrorInfo &error) override;
    bool autoCommit() const override { return autoCommit_; }
    bool commit(ErrorInfo &error) override;
    bool rollback(ErrorInfo &error) override;
    bool transactionOpen() const override
    {
        return db_ && (!sqlite3_get_autocommit(db_) || explicitDepth_ > 0 || rolledBackByError_);
    }
    bool holdsWriteLock() const override
    {
        if (!db_ || sqlite3_get_autocommit(db_))
            return false;
        const QString work = QString::fromLatin1(Dialect::tempSchema).toLower();
        for (auto it = files_.cbegin(); it != files_.cend(); ++it)
            if (it.key() != work && sqlite3_txn_state(db_, it.key().toUtf8().constData()) == SQLITE_TXN_WRITE)
                return true;
        return false;
    }
    bool execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error) override;
    QString name() const override { return QStringLiteral("sqlite"); }
    bool run(const QString &statement, detail::ResultSet &result, ErrorInfo &error);
    bool compile(const QString &statement, ErrorInfo &error) override;
    // Every statement of a translated batch as the server compiles the batch before it runs any
    // of it: false, with the error, at the first one it could not compile. The statements after
    // the first one are translated here; `translated` receives their steps by statement number.
    bool compileBatch(const QList<Translated> &pieces, const QString &statement,
                      QHash<int, QList<Translated>> &translated, ErrorInfo &error);
    bool runPiece(const Translated &piece, const QString &statement, detail::ResultSet &result, ErrorInfo &error,
                  bool &endsBatch);
    bool transaction(const Translated &piece, ErrorInfo &error);
    QString serverName() const override { return serverName_; }
    void setLockWaitHandler(const std::function<bool(int)> *handler) override { lockWait_ = handler; }
    // What the work read, asked again through the change stamps (connection_stamps.cpp).
    void watchReads() override;
    bool rememberReads(const QString &key, ErrorInfo &error) override;
    bool readsUnchanged(const QString &key) override;
    void markTables() override;
    std::optional<bool> readsUnchangedSinceMark() override;
    Connection::Changes changesSinceMark(QList<ChangedRow> &rows, int limit) override;
    void digestReadsBeforeLock() override;
    void pauseWatching() override;
    void resumeWatching() override;
    void watchReadsLogging(const QList<RowLog> &logs) override;
    Connection::Changes changesSince(const QString &key, QList<ChangedRow> &rows, int limit, ErrorInfo &error) override;
    QString tableState(const QString &table) override;
    QString fileState(const QString &table) override;

    bool pauseMemoryMap() override { return maps_.begin(db_); }
    void resumeMemoryMap() override
    {
        if (db_)
            maps_.end(db_);
    }

private:
    // A table as the statements name it: "table", or "database.dbo.table" (the owner may be left
    // out, as "database..table"), the database the main one or an attached one; its schema
    // (empty for an unqualified name) and name. Nothing for any other form, or without stamps.
    std::optional<std::pair<QString, QString>> stampedTable(const QString &table) const;
    bool exec(const QString &sql, ErrorInfo &error);
    void sizePageCaches(const QString &mainFile, const QString &folder, const QStringList &attached);
    bool runOne(sqlite3_stmt *stmt, detail::ResultSet &result, ErrorInfo &error, const QString &text,
                const QHash<QString, QString> &dateColumns, const QStringList &numberTypes = {});
    void setError(ErrorInfo &error, int rc, const QString &statement) const;

    // Blocking check.
    static int authorize(void *self, int action, const char *a1, const char *a2, const char *db, const char *trigger);
    bool checkReads(ErrorInfo &error, const QString &statement);
    void noteWrites();
    void forgetWrites();
    // COMMIT or ROLLBACK of a pending transaction (nothing to do without one); the writes
    // are forgotten once no transaction is left.
    bool endTransaction(const QString &command, ErrorInfo &error);
    // Time limit.
    static int progress(void *self);
    static int busy(void *self, int count);
    bool waitGoesOn(int waited, int next);
    bool waitForTurn();
    class TakingWriteLock;
    bool pastDeadline() const;
    void timeLimitError(ErrorInfo &error, const QString &statement);
    // The time limit ended the batch: its error, and the transaction it began left to be ended.
    void batchTimedOut(ErrorInfo &error, const QString &statement);
    // The transaction goes back at the time limit or at a lock that did not come free.
    void rolledBackAtLock();
    // A lock that did not come free ended the batch: its transaction goes back as at the time
    // limit, and one the batch began is left to be ended.
    void lockEndedBatch(ErrorInfo &error);
    bool compileWithinLimit(const QString &statement, ErrorInfo &error);

    sqlite3 *db_ = nullptr;
    bool autoCommit_ = true;
    QString tempKey_;
    QString serverName_;
    std::unique_ptr<Dialect> dialect_;
    std::unique_ptr<ChangeStamps> stamps_;
    MapPause maps_;
    QString mainName_;          // what the main database answers to in <db>.dbo.<table>
    QStringList attachedNames_; // the office's other databases, as attached

    bool checkBlocking_ = false;
    QString name_;
    // The thread that opened the connection and alone uses it, the workstation (instance) it
    // belongs to, and the file of each of its databases (by schema name, lower case).
    std::thread::id owner_;
    QString instance_;
    QHash<QString, QString> files_;
    bool lockingAll_ = false; // BEGIN IMMEDIATE runs: it takes the write lock of every database
    QString holder_;          // the connection of this thread whose write the wait ended at
    QString lockHeldOnThisThread() const;
    QSet<QString> reads_, writes_; // of the statement being prepared
    QString refusal_;              // why the statement being prepared was refused
    bool compiling_ = false;       // statements prepared to be compiled only, none of them run
    bool schemaChanged_ = false;   // a statement of the running batch made, dropped or altered an object
    int busyTimeoutMs_ = 0;
    bool namesAsTheServer_ = false; // ConnectionSettings::namesAsTheServerAfterUse
    int timeoutSeconds_ = 0;
    const std::function<bool(int)> *lockWait_ = nullptr; // the connection's, while set
    std::unique_ptr<WriteTurn> turn_; // the line of the writers waiting for the office's write lock
    bool takingWriteLock_ = false;    // the statement being run takes the office's write lock
    QElapsedTimer lockWaitSince_;     // the start of the wait for another's lock
    QElapsedTimer started_; // the running statement's start
    bool timedOut_ = false;
    int timeLimitCause_ = 0; // lockWaitEnded or statementCancelled
    bool utf8_ = true; // the database keeps its texts as UTF-8 (its encoding, set when it was made)
    // SET IDENTITY_INSERT: the one table ("db.table", lower case) whose identity column an
    // INSERT may give a value, and its name as the server's messages give it.
    QString identityInsert_, identityInsertName_;
    IdentityValues identity_; // the values identity columns gave, kept outside transactions
    bool keepsIdentity_ = false; // the step being prepared drops a table its statement makes anew
    // The transactions the batches began (BEGIN TRAN) and not yet ended, as the server counts
    // them; doomed when an error ended them first (see execute()). SET XACT_ABORT ON makes any
    // error inside one end it.
    int explicitDepth_ = 0;
    bool explicitDoomed_ = false;
    bool xactAbort_ = false;
    // SET IMPLICIT_TRANSACTIONS ON (and the connection's autocommit off, which a server's
    // driver keeps by it): a statement begins a transaction that only a COMMIT or ROLLBACK
    // ends, counted once in @@trancount beside those BEGIN TRAN began.
    bool implicit_ = false;
    bool implicitOpen_ = false;
    QStringList savepoints_; // SAVE TRAN names, the latest last (SQLite's savepoint tsql_save_<index>)
    QString outerName_;      // the name the outermost BEGIN TRAN gave its transaction
    int tranCount() const { return explicitDepth_ + (implicitOpen_ ? 1 : 0); }
    // @@ERROR: the number of the last statement's error, 0 after one that succeeded.
    int lastError_ = 0;
    // An error rolled back the transaction of a connection whose work waits for its COMMIT:
    // that COMMIT stores nothing, and says so, until a ROLLBACK ends the matter.
    bool rolledBackByError_ = false;
    // An error that ends the transaction: it is rolled back whole, the batch ends, and a
    // refusal of the engine's own says that the transaction went with it.
    void rollBackAfterError(ErrorInfo &error);
    void transactionsEnded()
    {
        explicitDepth_ = 0;
        explicitDoomed_ = false;
        implicitOpen_ = false;
        savepoints_.clear();
        outerName_.clear();
    }

    // The instance's work tables (##name) live in a database of their own. A transaction
    // whose first change is to them takes no lock of the office's databases, so that a
    // workstation filling its work tables never holds up another's save; one that changes
    // the office's tables takes their write lock at its first change, as before.
    QSet<QString> changedDatabases_; // of the statement being prepared, lower case
    bool changesOnlyWorkTables() const;

};

// While a statement takes the office's write lock: the writer's place in the line, if it
// took one, is given up once the statement has the lock or has failed.
class SqliteConnection::TakingWriteLock {
public:
    TakingWriteLock(SqliteConnection &c, bool taking) : c_(c)
    {
        c_.takingWriteLock_ = taking;
        c_.lockWaitSince_.invalidate();
    }
    ~TakingWriteLock()
    {
        if (c_.turn_)
            c_.turn_->leave();
        c_.takingWriteLock_ = false;
        c_.lockWaitSince_.invalidate();
    }
    TakingWriteLock(const TakingWriteLock &) = delete;
    TakingWriteLock &operator=(const TakingWriteLock &) = delete;

private:
    SqliteConnection &c_;
};

// A database file this connection is the first to open, made readable and writable by its
// owner only (sqlite_engine.cpp).
void createPrivately(const QString &file);

// The engine's heap bounded, before its first use in the process; a connection's bounds of a
// value and a statement's text (heap_limits.cpp).
void limitHeap();
void limitResources(sqlite3 *db);

inline QString sqliteText(const void *p)
{
    return p ? QString::fromUtf16(static_cast<const char16_t *>(p)) : QString();
}

// The engine's open connections in the process (deadlock_check.cpp), each with the thread that
// uses it.
QMutex &connectionsMutex();
QList<SqliteConnection *> &openConnections();

// Whether OBJEDNAVKY_SQL_BLOCKING asks for the blocking check (read_write_tracking.cpp).
bool blockingCheckFromEnvironment();

} // namespace sql::sqlite
