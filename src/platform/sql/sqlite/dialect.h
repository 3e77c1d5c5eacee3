#pragma once

// The T-SQL dialect on the embedded engine: statements as SQL Server runs them are
// rewritten for SQLite (outside literals, comments and quoted identifiers only), and the
// functions and collation SQL Server offers are registered on every connection.

#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>

#include <functional>

struct sqlite3;

namespace sql::sqlite {

struct DialectContext {
    QString mainName;   // the name of the main database in <db>.dbo.<table>
    QString serverName; // what @@servername gives
};

// One step of a translated statement text.
struct Translated {
    // Transaction: BEGIN, COMMIT or ROLLBACK TRAN[SACTION] and SAVE TRAN[SACTION], in `sql` as
    // "BEGIN", "COMMIT", "ROLLBACK" or "SAVE", the transaction's or savepoint's name in `name`;
    // the engine keeps the transactions a batch begins as the server counts them.
    enum Kind { Sql, Done, Error, Later, Transaction };
    Kind kind = Sql;
    QString sql;                               // Sql: run through SQLite
    QString name;                              // Transaction: the name after TRAN, if any
    int statement = 0;                         // which statement of the batch the step is of
    qint64 rowsAffected = -1;                  // Done
    int xactAbort = -1;                        // Done: SET XACT_ABORT ON (1) or OFF (0)
    int implicitTransactions = -1;             // Done: SET IMPLICIT_TRANSACTIONS ON (1) or OFF (0)
    QString useDatabase;                       // Done: USE made this database current ("main": the connection's own)
    bool message = false;                      // Sql: PRINT's text, its one value a message, not a result
    // Done: SET IDENTITY_INSERT of the table (its database and name in lower case, "db.table")
    // ON (1) or OFF (0); Sql: the identity table the INSERT writes, with how it gives the
    // identity column its value.
    enum class IdentityValue { None, Explicit, Generated };
    int identityInsert = -1;
    QString identityTable;
    QString identityName;                      // the table as the statement wrote it
    IdentityValue identityValue = IdentityValue::None;
    ErrorInfo error;                           // Error
    bool endsBatch = true;                     // Error: it ends the batch (else only its statement fails)
    std::function<bool(ErrorInfo &)> after;    // Sql: run after the text succeeded
    // Sql: drops a table, or its identity's counter, that its statement makes anew with its
    // rows (ALTER COLUMN's rebuild): the values its identity gave stay taken.
    bool keepsIdentity = false;
    std::function<void()> failed;              // Sql: run after the text failed, its error taken
    // Sql: the result's columns that give dates though they are no table's column (SQLite
    // declares no type for them), by name in lower case: "datetime", "smalldatetime", "date".
    QHash<QString, QString> dateColumns;
    // Sql: the server's type of each of the result's columns, by position, that is an expression
    // of a decimal or of money whose type the statement tells ("decimal(38,2)", "money"); empty
    // for any other column.
    QStringList numberTypes;
    // Later: a statement of a batch translated when the batch reaches it, after the ones
    // before it ran (a table one of them made or dropped is then known).
    std::function<bool(QList<Translated> &, ErrorInfo &)> translateLater;
};

// Puts the steps of a Later step at i in its place, until the step at i (if any) is not one;
// false after a failed translation.
bool expandLater(QList<Translated> &steps, qsizetype i, ErrorInfo &error);

// The server's errors of the transactions a batch begins and ends (SQLSTATE 25000); `name`
// the savepoint a ROLLBACK TRAN named.
ErrorInfo transactionError(int native, const QString &name = QString());

// The file of an instance's global temporary tables (##name), shared by the connections
// that name the same key and deleted when the last of them releases it.
QString acquireTempStore(const QString &key);
void releaseTempStore(const QString &key);

// The longest value a statement may make (the server's text and binary values reach 2 GB;
// no document's value comes near this bound).
inline constexpr int maxValueBytes = 64 * 1024 * 1024;

// Maps an SQLite failure to SQLSTATE and SQL Server's message where the system relies on it.
void translateError(ErrorInfo &error, int sqliteCode);

// Whether the server finds the error when it compiles a batch, so that it runs none of it: a
// syntax error, a column or function that is not there (of a table that is), a statement that
// must begin its batch, what the embedded engine refuses to run.
bool compileError(const ErrorInfo &error);
// Whether the error ends its batch and rolls its transaction back on the server, XACT_ABORT or
// not: a value that does not convert to the type asked for; and the engine's own refusals.
bool abortsTransaction(const ErrorInfo &error);

class Dialect {
public:
    static constexpr const char *tempSchema = "gtemp";

    Dialect(sqlite3 *db, const DialectContext &context);
    ~Dialect();

    void install(); // functions and collations on this connection
    void addDatabase(const QString &name);
    void finishSetup(); // after every database is attached
    // Every statement of the text at once, or (whenReached) the first one, the others as
    // Later steps.
    bool translate(const QString &text, QList<Translated> &out, ErrorInfo &error, bool whenReached = false);
    // Puts back the table name as the failed statement wrote it into SQL Server's message.
    void restoreNames(ErrorInfo &error) const;
    // A duplicate key (2627) that a unique index of CREATE UNIQUE INDEX refused, as the
    // server reports it: 2601, naming the index. `engineMessage` is the engine's own text.
    void nameUniqueIndex(ErrorInfo &error, const QString &engineMessage) const;
    // Makes a database the connection's current one, as USE does ("main": its own). While
    // `asTheServer`, an unqualified name then means that database's table alone (or the
    // table a CREATE or SELECT INTO makes there); else a name it lacks is still found in
    // the connection's other databases.
    void useDatabase(const QString &database, bool asTheServer);
    // Whether names resolve as the server's after USE (the last useDatabase said so).
    void resolveAsTheServer(bool on);
    // From now on the connection tells every statement that may change a schema before it is
    // prepared (schemaMayChange): only then does the translation keep what it read of the
    // catalogs between statements (a connection that does not tell has them read each time).
    void keepCatalogs();
    // A statement that may change the database's schema (empty: any database's) is being
    // prepared on the connection: what the translation kept of its catalog is read again at
    // its next use.
    void schemaMayChange(const QString &database);
    // From the connection's authorizer, for each action of a statement being prepared (its
    // arguments as SQLite gives them): schemaMayChange where the action may change a schema.
    void authorized(int action, const char *a1, const char *db);
    // Translation asks `stop` between its statements and its passes over a statement, and
    // fails once it says so (the statement's time limit has passed): a long batch is never
    // translated beyond its limit.
    void setStop(std::function<bool()> stop);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sql::sqlite
