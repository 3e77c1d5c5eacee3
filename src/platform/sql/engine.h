#pragma once

// The one interface behind which the engines live. Nothing outside platform/sql includes this.

#include "platform/sql/row_store.h"
#include "platform/sql/sql.h"

#include <memory>
#include <optional>

namespace sql::detail {

// Everything one execute produced: the columns and rows of the first result set (rows
// fetched completely) and the number of rows the last changing statement affected.
struct ResultSet {
    QList<FieldInfo> fields;
    RowStore rows; // C/M: QString, N: qlonglong or double, D: QDateTime, L: bool
    qint64 rowsAffected = -1;
    bool hasResult = false; // a statement returned a result set (possibly empty)
    QStringList messages;   // the texts PRINT gave, in their order
    // Set before execute: the result's columns from this one (0-based) on are summed, not
    // kept (RowStore::sumFrom); -1 keeps every column.
    int summedFrom = -1;
    // Set before execute: the most the rows may take in memory (RowStore::bytes); 0, none.
    qint64 maxBytes = defaultMaxResultBytes;
};

// True, with the error set, when the rows have outgrown the result's bound: the engine ends
// the statement there, as a server's client refuses an answer it cannot hold.
bool resultTooLarge(const RowStore &rows, const ResultSet &result, ErrorInfo &error, const QString &statement,
                    qint64 valueBytes = 0); // and a value being read of so many bytes

class EngineConnection {
public:
    virtual ~EngineConnection() = default;
    // The program's mark on the open transaction (sql::markTransaction), cleared when the
    // connection ends the transaction.
    bool marked = false;
    virtual bool open(const ConnectionSettings &settings, ErrorInfo &error) = 0;
    virtual void close() = 0;
    // Whether the connection may be closed now: false, with the error, where closing it would
    // pull it from under a statement of its own still running (see odbc/statement_thread.h);
    // close() then leaves it as it is.
    virtual bool mayClose(ErrorInfo &) const { return true; }
    virtual bool isOpen() const = 0;
    virtual bool setAutoCommit(bool on, ErrorInfo &error) = 0;
    virtual bool autoCommit() const = 0;
    virtual bool commit(ErrorInfo &error) = 0;
    virtual bool rollback(ErrorInfo &error) = 0;
    // See Connection::transactionOpen; an engine that cannot tell says open.
    virtual bool transactionOpen() const { return true; }
    // See Connection::holdsWriteLock; an engine that cannot tell says it does while a
    // transaction may be open.
    virtual bool holdsWriteLock() const { return !autoCommit() && transactionOpen(); }
    // Runs a statement text (one or more statements); false with error on the first failure.
    virtual bool execute(const QString &statement, ResultSet &result, ErrorInfo &error) = 0;
    // Whether the batch compiles as the server compiles it before running any of it: false,
    // with the error, where it would run none of it. An engine whose server compiles the batch
    // itself when it runs it says true.
    virtual bool compile(const QString &, ErrorInfo &) { return true; }
    virtual QString name() const = 0;
    virtual QString serverName() const = 0;
    // See Connection::setLockWaitHandler; the handler outlives every statement it is set for.
    virtual void setLockWaitHandler(const std::function<bool(int)> *) {}
    // Change stamps (sql::Connection::watchReads ...); an engine that cannot tell what changed
    // remembers nothing and always says changed.
    virtual void watchReads() {}
    virtual bool rememberReads(const QString &, ErrorInfo &) { return false; }
    virtual bool readsUnchanged(const QString &) { return false; }
    virtual void watchReadsLogging(const QList<RowLog> &) { watchReads(); }
    virtual Connection::Changes changesSince(const QString &, QList<ChangedRow> &, int, ErrorInfo &) { return Connection::Changes::Unknown; }
    virtual QString tableState(const QString &) { return QString(); }
    virtual QString fileState(const QString &) { return QString(); }
    virtual void markTables() {}
    virtual std::optional<bool> readsUnchangedSinceMark() { return std::nullopt; }
    virtual Connection::Changes changesSinceMark(QList<ChangedRow> &, int) { return Connection::Changes::Unknown; }
    virtual void digestReadsBeforeLock() {}
    virtual void pauseWatching() {}
    virtual void resumeWatching() {}
    // See Connection::pauseMemoryMap; an engine that maps no file has no map to take off.
    virtual bool pauseMemoryMap() { return false; }
    virtual void resumeMemoryMap() {}
};

// The message of a statement cancelled at its time limit, the same on both engines; it says
// why where the engine can tell (cause: lockWaitEnded or statementCancelled, time_limit.h).
QString timeLimitMessage(int seconds, int cause = 0);

// The COMMIT of a transaction that an error, a refusal or the time limit rolled back before it
// (3930), the same on both engines: nothing of it was stored, what came after it neither.
ErrorInfo nothingStored();

// Whether the server rolls the whole transaction back at the error, XACT_ABORT or not: a text
// that is no number, date or money of its type, a number out of its type's range, a
// deadlock's victim.
bool endsTransaction(const ErrorInfo &error);

std::unique_ptr<EngineConnection> makeSqliteEngine();
std::unique_ptr<EngineConnection> makeOdbcEngine();

// What an engine knows of a data source before it connects to it, and the connection it
// makes: one object per engine (sqlite/sqlite_kind.cpp, odbc/odbc_kind.cpp).
class EngineKind {
public:
    virtual ~EngineKind() = default;
    virtual QString name() const = 0; // as the settings name it ("sqlite", "odbc")
    virtual std::unique_ptr<EngineConnection> makeConnection() const = 0;
    // Whether the data source is a database file of this computer, rather than a source a
    // driver reaches by its name.
    virtual bool namesDatabaseFile() const = 0;
    // The name the data source's database answers to in <db>.dbo.<table>.
    virtual QString databaseName(const ConnectionSettings &settings) const = 0;
};
const EngineKind &sqliteKind();
const EngineKind &odbcKind();
// The engine that serves the settings (ConnectionSettings::resolvedEngine); null for a name
// no engine answers to.
const EngineKind *engineKind(const ConnectionSettings &settings);

} // namespace sql::detail
