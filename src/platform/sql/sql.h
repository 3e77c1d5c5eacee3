#pragma once

// The SQL class library of the system: a connection with commit, rollback and an autocommit
// switch, a select object whose rows are fetched into memory at execute, a statement object,
// error information, and the quoting helpers through which every outside value reaches SQL.
//
// Statements are written in T-SQL, as the production server runs them. Two engines run them:
//   - "odbc":   an ODBC data source (SQL Server in an office); statements pass unchanged;
//   - "sqlite": the embedded engine, which makes SQLite answer as SQL Server does for what the
//               system relies on (see sqlite/ for the dialect rules).
// Callers never ask which engine they run on; engineName() is for diagnostics only.
//
// No function of this library throws. Failures are reported by the return value and by the
// error information of the object that failed.
//
// Positions: record numbers AND field positions are 1-based, as the system counts them
// (field 1 is the first column, record 1 the first row).

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <string_view>

namespace sql {

namespace detail {
class EngineConnection;
struct ResultSet;
struct Pages;
class RowStore;
} // namespace detail

// What a failed (or diagnosed) statement left behind.
struct ErrorInfo {
    QString sqlState;    // five-character SQLSTATE ("42S02", "23000", "HY000", ...)
    int nativeError = 0; // the engine's own error number
    QString message;     // the engine's message text
    QString statement;   // the statement that failed (empty for connection-level errors)
    // The error ended the batch it came from, as the server ends it (a statement that cannot
    // be compiled, a missing table, any error under SET XACT_ABORT ON, the time limit): a
    // client that sends a batch's statements one by one sends none of the rest.
    bool endsBatch = false;

    bool isError() const { return !message.isEmpty() || !sqlState.isEmpty(); }
    void clear() { *this = ErrorInfo(); }
    // One line for a message box or a log: "[SQLSTATE] message".
    QString text() const;
};

// Where a connection goes. The engine follows from the data source unless set explicitly:
// a data source that names a file (ends in ".db", ".sqlite", contains a path separator) or
// that starts with "sqlite:" is a SQLite database; anything else is an ODBC data source name
// or an ODBC connection string ("DRIVER=...;..." or "DSN=...;...").
struct ConnectionSettings {
    QString dataSource; // SQLite file path, or ODBC DSN / connection string
    QString engine;     // "sqlite", "odbc" or empty (derived from dataSource)
    QString user;       // ODBC only (UID/PWD added to a DSN); never logged
    QString password;

    // SQLite only.
    QString folder;            // where relative database files and attached databases live;
                               // empty = the folder of dataSource
    QStringList attach;        // extra databases attached under their names: "uctovnictvo"
                               // attaches <folder>/uctovnictvo.db as "uctovnictvo", so
                               // uctovnictvo.dbo.<table> resolves; created empty when missing
    QString mainName;          // the name the main database answers to in <db>.dbo.<table>
                               // (empty = the file's base name)
    int busyTimeoutMs = 15000; // how long a connection waits for another's lock
    // Connections with the same instance key and main database share their global temporary
    // tables (##name). Empty = the process's own instance (the program's two connections).
    QString instance;
    // Reports, as an error naming the table and both connections, a read of a table that
    // another connection of the same instance changed and has not committed: SQL Server's
    // locking makes such a read wait until that transaction ends, the embedded engine's
    // WAL answers at once. On when OBJEDNAVKY_SQL_BLOCKING is set (every test sets it).
    bool reportBlockingReads = false;
    // After USE, names resolve as the server's: an unqualified name means the current
    // database's table alone (208 when it has none), and CREATE TABLE makes it there. Off
    // (the program's connections), the USE's own batch resolves so, and the statements of
    // later batches still find a table the current database lacks in the connection's other
    // databases: the embedded layout keeps in two files the tables a server keeps in the one
    // database the program's write connection makes current.
    bool namesAsTheServerAfterUse = false;

    // Both engines.
    QString name;                  // what messages call the connection ("G_READ_CONNECTION")
    int statementTimeoutSeconds = 60; // a statement running or waiting longer is cancelled
                                      // and its transaction rolled back; 0 = no limit

    // The settings for a data source as the system's INI files give it.
    static ConnectionSettings fromDataSource(const QString &dataSource);
    // The engine that will serve these settings: "sqlite" or "odbc".
    QString resolvedEngine() const;
};

// A table whose written rows the engine keeps by the columns named (Connection::watchReads).
struct RowLog {
    QString table; // as named in statements, without its database
    QStringList columns;
};
// A row written: the logged columns as they were (empty for a row inserted) and as they are
// (empty for a row deleted).
struct ChangedRow {
    QString table; // lower case
    QVariantList before, after;
};

class Connection {
public:
    Connection();
    explicit Connection(const ConnectionSettings &settings); // does not connect
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool connect(); // with the settings given at construction or to the last connect
    bool connect(const ConnectionSettings &settings);
    // Rolls back what was not committed. False, with lastError() and the connection left open as
    // it was, while a statement of the connection still runs (the lock wait hook's window may
    // ask meanwhile).
    bool disconnect();
    bool isConnected() const;

    // Autocommit on: every statement commits by itself (the read connection).
    // Autocommit off: work stays pending until commit() or rollback() (the write connection).
    bool setAutoCommit(bool on);
    bool autoCommit() const;
    bool commit();
    bool rollback();
    // Whether work of this connection may wait for its commit or rollback: the embedded
    // engine's transaction, which the first change begins (a failure that rolled it back
    // included, until it is ended); through ODBC any statement since the last commit or
    // rollback, since a server's implicit transaction begins with a read too. Work that would
    // commit in its middle asks first, so as never to commit a caller's work with its own.
    bool transactionOpen() const;
    // Whether the open transaction holds what another workstation's write waits for: on the
    // embedded engine the write lock of an office database (a change of the instance's `##`
    // work tables alone holds none); through ODBC, a statement other than a plain select
    // sent since the last commit or rollback.
    bool holdsWriteLock() const;
    // Ends the open transaction at once, rolled back, because the thread that uses the
    // connection is about to wait on something that is not the database (the clerk's answer
    // to a box): no other workstation's write waits for that meanwhile. The work it belonged
    // to can no longer be stored: the next commit fails (SQLSTATE 25000, native 3902, `why`
    // as its message), rolling back whatever came after, until the next rollback, which the
    // work's own error path makes. False where the rollback failed.
    bool abandonTransaction(const QString &why);
    bool transactionAbandoned() const { return !abandoned_.isEmpty(); }

    // Whether a batch compiles as the server compiles it before running any of it (a syntax
    // error, a column or function that is not there, what the engine refuses to run): false,
    // with lastError(), where the server would run none of it. Nothing of it runs here; a
    // client that sends a batch's statements one by one asks this first. A batch the engine
    // refuses in words (0A000: the server would have run it) ends the open transaction as
    // running it would (a transaction a BEGIN TRAN began stays to be ended by a ROLLBACK,
    // every write before it refused), so a client that cut the batch itself sends it here too.
    bool compile(const QString &batch);

    const ErrorInfo &lastError() const;
    const ConnectionSettings &settings() const;
    QString engineName() const; // "sqlite" or "odbc" (diagnostics only)
    QString serverName() const; // what @@servername gives on this connection

    // Whether a piece of work (a recomputation) needs making again: watchReads() begins
    // noting what the statements on this connection read and write; rememberReads(key), in the
    // work's open transaction after its writes, stores under `key` in the database how each of
    // those tables stands now (false, nothing stored, where the engine cannot tell);
    // readsUnchanged(key) is true only when such a state exists and every table it names
    // stands as stored. The embedded engine counts every change of a table (see
    // sqlite/change_stamps.h); an engine that cannot always says changed.
    void watchReads();
    bool rememberReads(const QString &key);
    bool readsUnchanged(const QString &key);
    // The same, for work that can also be made again for some of its rows: watchReads(logs)
    // also keeps, from the next rememberReads on, the rows written in each table of `logs`
    // (the named columns, before and after the change). changesSince(key, rows, limit), which
    // takes the write lock of the office's databases first (the transaction that follows
    // holds it), says what changed since the state under key: Nothing; Rows, when every table
    // the work read that changed is one of the logged ones and its log holds each of its
    // changes since, at most `limit` of them, given in `rows`; else Unknown (the whole work is
    // made again). Either of the first two also notes the tables of that state as read, so
    // that the state remembered after the work made for some rows names every table the
    // whole work read.
    enum class Changes { Nothing, Rows, Unknown };
    void watchReads(const QList<RowLog> &logs);
    Changes changesSince(const QString &key, QList<ChangedRow> &rows, int limit);
    // How a table of the office's databases stands now, named as the statements name it
    // ("table" or "database.dbo.table"): a text that is another one once any row of the table
    // was inserted, updated or deleted, or the table or its database's schema was changed, by
    // any connection (this one's pending work included, so that a rolled-back change leaves a
    // text never seen again). Two equal texts: nothing of the table was written in between.
    // Empty where the engine cannot tell (ODBC; a table without the engine's counters, a view,
    // a connection's own table): then nothing may be taken as unchanged.
    QString tableState(const QString &table);
    // How the database file that holds a table stands for this connection: a text that is
    // another one once any other connection has committed to that file (a write that fires no
    // trigger included, which tableState does not see) or its schema changed. Empty where the
    // engine cannot tell (ODBC; a connection's own table). What this connection writes itself
    // leaves it as it is: tableState tells that.
    QString fileState(const QString &table);
    // While paused (calls nest), what the statements on this connection read and write is not
    // noted for the work watchReads() watches: a statement the work makes for another reason
    // than what it works out (a lock it takes, whose table's changes say nothing of its
    // results), whose table another workstation's writes change without changing the work's.
    void pauseWatching();
    void resumeWatching();

    // The connection's database files read without their memory map until resumeMemoryMap()
    // (the embedded engine maps each file, see sqlite/memory_map.h for when that costs more
    // than it saves): false where the engine maps nothing (ODBC) or could not take the map
    // off, and then nothing changed. Calls nest; the map comes back as it was when the
    // outermost resumes. What a statement reads or writes is the same either way.
    bool pauseMemoryMap();
    void resumeMemoryMap();

    // Called while a statement waits for another connection's lock, with how long it has
    // waited (ms), before each further wait, on the thread that runs the statement: false
    // stops the wait, and the statement ends as at its time limit (HYT00, native error
    // lockWaitStopped), its transaction rolled back. The limits still bound the wait. The
    // ODBC engine runs the statement on a thread of the connection meanwhile and cancels it
    // on a stop; a server's driver cannot tell a lock wait from a statement at work, so there
    // the hook is asked while any statement has not yet answered. Empty: none.
    using LockWaitHandler = std::function<bool(int waitedMs)>;
    void setLockWaitHandler(LockWaitHandler handler);

    detail::EngineConnection *engine() const; // for Select and Statement

    // While a step of work runs inside a transaction that its caller began and ends (calls
    // nest; see KeptTransaction), the connection neither commits, rolls back nor switches
    // autocommit on, and a statement that begins, ends or goes back in a transaction (BEGIN
    // TRAN, COMMIT, ROLLBACK, SAVE TRAN, SET IMPLICIT_TRANSACTIONS) is refused before any of
    // its batch runs: an error (SQLSTATE 25000) that is
    // counted (transactionEndsRefused). Abandoning the transaction before a box still ends it.
    void keepTransaction();
    void releaseTransaction();
    int transactionEndsRefused() const { return endsRefused_; }
    // False, with `error` set and the refusal counted, where the statement may not run now.
    bool mayRun(const QString &statement, ErrorInfo &error);

private:
    bool refuseAbandoned();
    bool refuseEnd(ErrorInfo &error, const QString &what);

    int kept_ = 0;
    int endsRefused_ = 0;

    LockWaitHandler lockWait_;
    // Why the transaction was abandoned (abandonTransaction), until the next rollback.
    QString abandoned_;
    ConnectionSettings settings_;
    std::unique_ptr<detail::EngineConnection> engine_;
    mutable ErrorInfo error_;
};

// A scope whose statements read the connection's files without their memory map
// (Connection::pauseMemoryMap); the map is back when it ends, however it ends.
class WithoutMemoryMap {
public:
    explicit WithoutMemoryMap(Connection &connection)
        : connection_(connection)
        , paused_(connection.pauseMemoryMap())
    {
    }
    ~WithoutMemoryMap()
    {
        if (paused_)
            connection_.resumeMemoryMap();
    }
    WithoutMemoryMap(const WithoutMemoryMap &) = delete;
    WithoutMemoryMap &operator=(const WithoutMemoryMap &) = delete;

private:
    Connection &connection_;
    bool paused_;
};

// A step of work inside the transaction its caller holds (Connection::keepTransaction): for
// its length nothing on the connection commits or rolls back; endAttempted() tells whether the
// step tried to, refused.
class KeptTransaction {
public:
    explicit KeptTransaction(Connection &connection)
        : connection_(connection)
        , before_(connection.transactionEndsRefused())
    {
        connection_.keepTransaction();
    }
    ~KeptTransaction() { connection_.releaseTransaction(); }
    KeptTransaction(const KeptTransaction &) = delete;
    KeptTransaction &operator=(const KeptTransaction &) = delete;
    bool endAttempted() const { return connection_.transactionEndsRefused() != before_; }

private:
    Connection &connection_;
    int before_;
};

// A scope whose statements are not noted for the watched work (Connection::pauseWatching);
// the noting is back when it ends, however it ends.
class WithoutWatching {
public:
    explicit WithoutWatching(Connection &connection)
        : connection_(connection)
    {
        connection_.pauseWatching();
    }
    ~WithoutWatching() { connection_.resumeWatching(); }
    WithoutWatching(const WithoutWatching &) = delete;
    WithoutWatching &operator=(const WithoutWatching &) = delete;

private:
    Connection &connection_;
};

// The description of one result column. Type letters: C text, N number, D date,
// L logical, M memo (long text), X other.
struct FieldInfo {
    QString name;
    QChar type = u'C';
    int length = 0;
    int decimals = 0;
    QString declaredType; // as the table declares it, when known ("char(24)", "numeric(14,2)")
    // An expression's type as the server gives it, where the engine tells it and the table
    // declares none: a decimal's or money's ("decimal(38,2)", "money").
    QString expressionType = {};
};

// The most the rows of one result may take in memory. A year's register of 100,000 orders
// takes under a tenth of it; a select that reads far more (a definition's or a template's
// select over a cross join of wide columns) would otherwise take the process's memory row by
// row until it ended without a word.
inline constexpr qint64 defaultMaxResultBytes = qint64(512) << 20;

// A query whose rows are fetched into memory when it is executed, or (executePaged) a list
// whose keys are read at execute and whose rows are read a page at a time as they are moved
// to or read. After execute the object stands on the first row (bof() and eof() are both
// true when there is none).
// Stepping beyond an end sets bof()/eof() and stays on the first/last row.
// Values: NULL is an invalid QVariant; C/M give QString, N gives qlonglong or double,
// D gives QDate (dateTime() keeps the time), L gives bool.
class Select {
public:
    Select(Connection &connection, const QString &statement); // does not execute
    ~Select();
    Select(const Select &) = delete;
    Select &operator=(const Select &) = delete;

    bool execute(); // runs the statement; false and errorInfo() on failure
    bool execute(const QString &statement);
    // A long list read as it is shown: `keysStatement` gives the key of every row in the
    // list's order (its first column; filtered and sorted by the statement), each further
    // column it selects a number summed over the listed rows (total()): the totals are of the
    // very rows listed, read by the same statement, whatever another connection commits
    // meanwhile. A row's values come from `rowsStatement` (a select of one table without a
    // condition) with " where " + keyColumn + " in (...)" added, for the page of `pageRows`
    // rows around it, when the row is first moved to or read. A few pages are kept, the
    // current row's always. A row that is gone since its key was read reads as NULLs. What
    // fieldPut writes stays only while its page is kept. statement() is the keys statement.
    bool executePaged(const QString &keysStatement, const QString &rowsStatement, const QString &keyColumn,
                      int pageRows = 100);
    bool isPaged() const { return pages_ != nullptr; }
    // Of a paged list: the record number of the first row whose key, blanks trimmed, is the
    // text trimmed; 0 when there is none (or the list is not paged).
    int findKey(const QString &key) const;
    // Of a paged list: how many times a page of rows was read so far.
    int pagesRead() const;
    // Of a paged list: the sum over the listed rows of the keys statement's column at the
    // position (2 the first after the key; NULLs count as nothing); 0 otherwise.
    double total(int position) const;
    // The most the rows may take in memory (defaultMaxResultBytes unless set; 0, no bound):
    // past it execute() fails (HY001) with a message saying so, and no row is kept.
    void setMaxBytes(qint64 bytes) { maxBytes_ = bytes; }
    bool isExecuted() const;
    const ErrorInfo &errorInfo() const;
    bool hasError() const { return errorInfo().isError(); }
    const QString &statement() const { return statement_; }
    Connection &connection() const { return *connection_; }
    // The texts the statement's PRINTs gave, in their order.
    QStringList messages() const;

    bool bof() const;
    bool eof() const;
    bool first();
    bool next();
    bool previous();
    bool last();
    bool skip(int rows = 1); // negative goes back
    bool goTo(int recordNumber); // 1-based
    int recNo() const;           // 0 when there are no rows
    int recCount() const;

    int fieldCount() const;
    QString fieldName(int position) const;  // 1-based
    int fieldPos(const QString &name) const; // case-insensitive; 0 when unknown
    const FieldInfo &fieldInfo(int position) const;
    QChar fieldType(int position) const;
    QChar fieldType(const QString &name) const;
    int fieldLength(int position) const;
    int fieldLength(const QString &name) const;
    int fieldDecimals(int position) const;
    int fieldDecimals(const QString &name) const;

    QVariant value(int position) const; // of the current row; invalid when NULL or no row
    QVariant value(const QString &name) const;
    QVariant fieldGet(const QString &name) const { return value(name); }
    QDateTime dateTime(const QString &name) const; // a D field with its time
    QDateTime dateTime(int position) const;
    bool isNull(int position) const;
    // A text value of the current row as the engine gave it (UTF-8), neither decoded nor
    // copied, valid while the row is not moved from; false when the value is no text kept so
    // (NULL, a number, ...): value() reads it then.
    bool utf8(int position, std::string_view *out) const;
    // value(position).toString(), a text without a variant made for it.
    QString text(int position) const;
    bool isNull(const QString &name) const;
    // Writes a value into a column of the current row, in memory only (the database is not
    // changed): converted to the column's type, a text cut to the column's length, a
    // number rounded to its decimals. Returns what the row holds afterwards (read as
    // value()); invalid when the column or the row does not exist or the value does not
    // convert, which leaves the row as it was.
    QVariant fieldPut(const QString &name, const QVariant &value);
    QVariantList row() const; // the current row's values
    QVariantList row(int recordNumber) const; // any row's values, without moving (1-based)

    // Releases the statement; the current row stays readable, navigation ends.
    void close();
    bool isClosed() const;

private:
    bool run(int summedFrom); // execute(), the columns from summedFrom on summed (RowStore::sumFrom)
    bool moveTo(int index);
    int rowCount() const;
    // The rows that hold the row of the index (0-based) and its place in them; nullptr when
    // there is no such row (or, paged, its page could not be read or the row is gone).
    const detail::RowStore *rowsOf(int index, qsizetype *at) const;

    Connection *connection_;
    QString statement_;
    std::unique_ptr<detail::ResultSet> result_;
    std::unique_ptr<detail::Pages> pages_;
    ErrorInfo error_;
    QVariantList closedRow_;
    qint64 maxBytes_ = defaultMaxResultBytes;
    int index_ = -1; // 0-based row index, -1 when none
    bool bof_ = true;
    bool eof_ = true;
    bool executed_ = false;
    bool closed_ = false;
};

// A statement that returns no rows (insert, update, delete, DDL, ...).
class Statement {
public:
    Statement(Connection &connection, const QString &statement);
    ~Statement();
    bool execute();
    bool execute(const QString &statement);
    const ErrorInfo &errorInfo() const { return error_; }
    bool hasError() const { return error_.isError(); }
    qint64 rowsAffected() const { return rowsAffected_; }
    const QString &statement() const { return statement_; }

private:
    Connection *connection_;
    QString statement_;
    ErrorInfo error_;
    qint64 rowsAffected_ = -1;
};

// The only way outside values reach SQL text. Each gives a complete literal, or NULL.
QString quote(const QString &text);                // 'text' with ' doubled, NUL removed
QString quoteOrNull(const QString &text);          // NULL for an empty text, else quote()
QString number(double value, int decimals);        // rounded half away from zero, "." separator
QString number(qlonglong value);
QString date(const QDate &date);                   // 'yyyymmdd', NULL for an invalid date
QString dateTime(const QDateTime &dateTime);       // 'yyyymmdd hh:mm:ss.zzz', NULL when invalid
QString logical(bool value);                       // '.T.' / '.F.' as the system stores flags

// A text as the office's collation (SQL_Slovak_CP1250_CI_AS, every text column's) weighs it:
// two texts a statement's = holds equal have the same key, any others different keys. Blanks
// (spaces) after the text do not count, nor letters' case or width (a full-width digit is the
// digit); accents and every other character do (a tab, a line break, a non-breaking space).
// A key is for comparing only, never shown.
QString collationKey(QStringView text);

} // namespace sql
