// The SQLite ODBC driver with the embedded engine's T-SQL rewriting in front of it, for the
// tests and benchmarks that run the system's statements through a real driver manager and
// driver. The driver speaks no T-SQL: when a connection string makes it load the program's
// small extension (LoadExt=.../objednavky_sqlite_ext.so), the extension hands the driver's
// database over (objednavky_sqlite_driver_attach below), and this front puts the rewriting,
// functions and collations in front of the driver; everything else (binding, fetching,
// descriptions, transactions, errors, the time limit) is still the driver's and the ODBC
// layer's own work. A binary that links this file registers the front at its start.

#include "platform/sql/odbc/driver_front.h"
#include "platform/sql/sqlite/dialect.h"
#include "platform/sql/sqlite/types.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <atomic>
#include <chrono>

namespace {

// The database the SQLite ODBC driver handed over while it connected (on this thread).
thread_local sqlite3 *handedOver = nullptr;

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class SqliteDriverFront final : public sql::odbc::DriverFront {
public:
    SqliteDriverFront(sqlite3 *db, int timeoutSeconds) : db_(db), timeoutSeconds_(timeoutSeconds) {}
    ~SqliteDriverFront() override
    {
        sqlite3_set_authorizer(db_, nullptr, nullptr);
        dialect_.reset();
        if (!tempKey_.isEmpty())
            sql::sqlite::releaseTempStore(tempKey_);
    }

    bool open(const sql::ConnectionSettings &settings, const QString &connectString, const QString &serverName,
              sql::ErrorInfo &error);

    bool execute(const QString &statement, sql::detail::ResultSet &result, sql::ErrorInfo &error,
                 sql::odbc::DriverLink &link) override;
    void transactionEnded() override
    {
        savepoints_.clear();
        open_ = false;
    }
    void statementBegins(int timeoutSeconds) override
    {
        cancelled_ = false;
        lockWaitSince_ = -1;
        lastLockWait_ = -1;
        // The database ends the statement at its time limit as the server would (see open()).
        if (timeoutSeconds > 0)
            deadline_ = QDeadlineTimer(qint64(timeoutSeconds) * 1000);
    }
    void statementEnds() override
    {
        deadline_ = QDeadlineTimer(QDeadlineTimer::Forever);
        cancelled_ = false;
        lockWaitSince_ = -1;
        lastLockWait_ = -1;
    }
    // A wait whose last step lies further back than the longest step has ended.
    int lockWaitMs() const override
    {
        const qint64 now = steadyMs();
        const qint64 since = lockWaitSince_.load();
        const qint64 last = lastLockWait_.load();
        if (since < 0 || last < 0 || now - last > 250)
            return -1;
        return int(now - since);
    }
    // The database ends the statement at its next step (busy(), the progress handler). The
    // driver's own SQLCancel is not called: besides interrupting its database it closes the
    // statement on the calling thread, under no lock of the driver's, while the connection's
    // thread is still inside SQLExecDirect on that statement.
    void cancel() override { cancelled_ = true; }
    void declaredScales(const QString &textRun, QList<sql::FieldInfo> &fields, const QList<int> &columns) const override;

private:
    static int busy(void *self, int count);

    // The text the driver runs for a step: the server's SAVE TRAN name as a savepoint of the
    // transaction, and a ROLLBACK TRAN naming one as a return to it that keeps the
    // transaction, as on the server; every other step as translated.
    QString bridgedText(const sql::sqlite::Translated &piece) const
    {
        if (piece.kind != sql::sqlite::Translated::Transaction)
            return piece.sql;
        if (piece.sql == u"SAVE")
            return QStringLiteral("SAVEPOINT tsql_save_") + QString::number(savepoints_.size());
        if (piece.sql == u"ROLLBACK" && !piece.name.isEmpty() && savepoints_.contains(piece.name))
            return QStringLiteral("ROLLBACK TO tsql_save_") + QString::number(savepoints_.lastIndexOf(piece.name));
        return piece.sql;
    }
    void savepointDone(const sql::sqlite::Translated &piece)
    {
        if (piece.kind != sql::sqlite::Translated::Transaction)
            return;
        if (piece.sql == u"SAVE")
            savepoints_ << piece.name;
        else if (piece.sql == u"ROLLBACK" && !piece.name.isEmpty() && savepoints_.contains(piece.name))
            savepoints_.resize(savepoints_.lastIndexOf(piece.name) + 1);
        else if (piece.sql != u"BEGIN")
            savepoints_.clear();
    }

    sqlite3 *db_;
    const int timeoutSeconds_;
    std::unique_ptr<sql::sqlite::Dialect> dialect_;
    QString tempKey_;
    // The savepoints of the transaction (SAVE TRAN names, the latest last), which the driver
    // speaks as SQLite's SAVEPOINT: SQLite's savepoint tsql_save_<index>.
    QStringList savepoints_;
    // While a statement runs: when its time limit runs out.
    QDeadlineTimer deadline_{QDeadlineTimer::Forever};
    // The wait hook stopped the running statement: it ends at the next step of its wait or work.
    std::atomic<bool> cancelled_{false};
    // @@TRANCOUNT as the server keeps it for a connection whose work waits for its COMMIT: its
    // transaction began with the first statement that read or wrote a table since the last
    // commit or rollback, and an error that rolls it back on the server ended it.
    bool open_ = false;
    bool manual_ = false; // the connection's work waits for its COMMIT (autocommit off)
    // When the running statement's database began to wait for another connection's lock and
    // when it last waited (steadyMs; -1: not in this statement).
    std::atomic<qint64> lockWaitSince_{-1};
    std::atomic<qint64> lastLockWait_{-1};
};

bool SqliteDriverFront::open(const sql::ConnectionSettings &settings, const QString &connectString,
                             const QString &serverName, sql::ErrorInfo &error)
{
    static const QRegularExpression databaseRe(QStringLiteral("(?:^|;)\\s*Database\\s*=\\s*([^;]*)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QString file = QFileInfo(databaseRe.match(connectString).captured(1).trimmed()).absoluteFilePath();
    const QString folder = settings.folder.isEmpty() ? QFileInfo(file).absolutePath() : settings.folder;
    sql::sqlite::DialectContext context;
    context.mainName = settings.mainName.isEmpty() ? QFileInfo(file).completeBaseName() : settings.mainName;
    context.serverName = serverName;
    dialect_ = std::make_unique<sql::sqlite::Dialect>(db_, context);
    dialect_->install();
    // Every statement prepared on the driver's database, the driver's own too, tells the
    // translation when it may change a schema, as the embedded engine's connection does: the
    // translation then keeps what the catalogs said between statements, and a text sent again
    // is translated once while they say the same. The driver prepares on the connection's
    // thread while the owner waits for the statement, so the translation is never at work then.
    sqlite3_set_authorizer(
        db_,
        [](void *self, int action, const char *a1, const char *, const char *db, const char *) {
            static_cast<SqliteDriverFront *>(self)->dialect_->authorized(action, a1, db);
            return SQLITE_OK;
        },
        this);
    dialect_->keepCatalogs();
    // The driver's lock wait ends at the statement's time limit, as a server's would, and
    // so does a statement that runs longer (the driver ignores the query timeout); either
    // ends at once when the wait hook stopped it (the driver's own cancel reaches neither).
    sqlite3_busy_handler(db_, &SqliteDriverFront::busy, this);
    sqlite3_progress_handler(
        db_, 1000,
        [](void *self) {
            auto *f = static_cast<SqliteDriverFront *>(self);
            return f->cancelled_.load() || f->deadline_.hasExpired() ? 1 : 0;
        },
        this);
    auto exec = [&](const QString &sql) {
        char *message = nullptr;
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            error.clear();
            error.sqlState = QStringLiteral("HY000");
            error.message = QString::fromUtf8(message);
        }
        sqlite3_free(message);
        return rc == SQLITE_OK;
    };
    for (const QString &name : settings.attach) {
        const QString n = name.trimmed();
        if (n.isEmpty())
            continue;
        if (!exec(QStringLiteral("ATTACH DATABASE ") + sql::quote(QDir(folder).filePath(n + QStringLiteral(".db")))
                  + QStringLiteral(" AS \"") + n + u'"'))
            return false;
        dialect_->addDatabase(n);
    }
    tempKey_ = settings.instance + u'|' + file;
    if (!exec(QStringLiteral("ATTACH DATABASE ") + sql::quote(sql::sqlite::acquireTempStore(tempKey_))
              + QStringLiteral(" AS ") + QLatin1String(sql::sqlite::Dialect::tempSchema)))
        return false;
    dialect_->finishSetup();
    // @@TRANCOUNT: the embedded engine's functions say 0 where no engine counts; here the
    // server's count of the driver's transaction (open_), and under autocommit the driver's
    // transaction a script began itself.
    sqlite3_create_function_v2(
        db_, "tsql_trancount", 0, SQLITE_UTF8, this,
        [](sqlite3_context *c, int, sqlite3_value **) {
            auto *f = static_cast<SqliteDriverFront *>(sqlite3_user_data(c));
            sqlite3_result_int(c, (f->manual_ ? f->open_ : sqlite3_get_autocommit(f->db_) == 0) ? 1 : 0);
        },
        nullptr, nullptr, nullptr);
    return true;
}

bool SqliteDriverFront::execute(const QString &statement, sql::detail::ResultSet &result, sql::ErrorInfo &error,
                                sql::odbc::DriverLink &link)
{
    manual_ = !link.autoCommit();
    QList<sql::sqlite::Translated> pieces;
    if (!dialect_->translate(statement, pieces, error, true)) {
        error.statement = statement;
        return false;
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!sql::sqlite::expandLater(pieces, i, error)) {
            error.statement = statement;
            return false;
        }
        if (i >= pieces.size())
            break;
        const sql::sqlite::Translated &piece = pieces.at(i);
        if (piece.kind == sql::sqlite::Translated::Done) {
            if (piece.rowsAffected >= 0)
                result.rowsAffected = piece.rowsAffected;
            continue;
        }
        if (piece.kind == sql::sqlite::Translated::Error) {
            error = piece.error;
            error.statement = statement;
            return false;
        }
        const bool ran = link.run(bridgedText(piece), statement, result, error);
        if (!link.autoCommit() && sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_NONE)
            open_ = true;
        if (!ran) {
            if (error.sqlState != u"HYT00") {
                // The driver's text is SQLite's; SQL Server's state and message, as the
                // embedded engine gives them.
                error.message = QString::fromUtf8(sqlite3_errmsg(db_));
                sql::sqlite::translateError(error, sqlite3_extended_errcode(db_));
                dialect_->restoreNames(error);
                // A lock that did not come free: the transaction goes back, as after the
                // time limit, so that no half of a document stays pending.
                if (error.sqlState == u"HYT00" && !link.autoCommit()) {
                    link.endTransaction(false);
                    transactionEnded();
                }
                // A conversion error rolls the server's transaction back, XACT_ABORT or not.
                if (!link.autoCommit() && sql::sqlite::abortsTransaction(error)) {
                    link.endTransaction(false);
                    transactionEnded();
                }
            }
            if (piece.failed)
                piece.failed();
            return false;
        }
        if (piece.after && !piece.after(error)) {
            error.statement = statement;
            return false;
        }
        savepointDone(piece);
        // The driver begins its transaction at the first statement, a read too, and keeps
        // that read's snapshot: a later write of the transaction, once another workstation
        // has written, fails at once instead of waiting for the lock as on the server, where
        // a read holds no lock past its statement. A transaction that has only read ends here.
        if (!link.autoCommit() && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_READ)
            link.endTransaction(true);
    }
    return true;
}

// The database waits for another connection's lock in steps: as long as the statement's time
// limit allows (without one, as long as the embedded engine's own busy timeout), and not once
// the wait hook has stopped the statement. Each step is noted, so that the layer can tell a
// lock wait from a statement at work.
int SqliteDriverFront::busy(void *self, int count)
{
    auto *f = static_cast<SqliteDriverFront *>(self);
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int steps = int(sizeof(delays) / sizeof(delays[0]));
    const qint64 now = steadyMs();
    if (count == 0 || f->lockWaitSince_.load() < 0)
        f->lockWaitSince_ = now;
    f->lastLockWait_ = now;
    const qint64 bound =
        f->timeoutSeconds_ > 0 ? qint64(f->timeoutSeconds_) * 1000 : sql::ConnectionSettings().busyTimeoutMs;
    if (f->cancelled_.load() || now - f->lockWaitSince_.load() >= bound)
        return 0;
    sqlite3_sleep(delays[qMin(count, steps - 1)]);
    f->lastLockWait_ = steadyMs();
    return f->cancelled_.load() ? 0 : 1;
}

// The driver describes a numeric(p,s) column as a double of precision p and drops its scale,
// which SQL Server's driver reports (SQL_NUMERIC, p, s): the scale comes from the column's
// declared type in the driver's database, so that the layer describes the column as it would
// on the server.
void SqliteDriverFront::declaredScales(const QString &textRun, QList<sql::FieldInfo> &fields,
                                       const QList<int> &columns) const
{
    if (columns.isEmpty())
        return;
    sqlite3_stmt *st = nullptr;
    const QByteArray text = textRun.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return;
    }
    const int n = qMin(sqlite3_column_count(st), int(fields.size()));
    for (int i : columns) {
        if (i >= n)
            continue;
        const char *declared = sqlite3_column_decltype(st, i);
        if (!declared)
            continue;
        const sql::FieldInfo d = sql::sqlite::fieldFromDeclaredType(fields.at(i).name, QString::fromUtf8(declared));
        if (d.type == u'N') {
            fields[i].length = d.length;
            fields[i].decimals = d.decimals;
        }
    }
    sqlite3_finalize(st);
}

class SqliteDriverFrontMaker final : public sql::odbc::DriverFrontMaker {
public:
    // The SQLite ODBC driver, after a lock wait of the database's own, waits again in a loop
    // of its own as long as its Timeout= says; neither the query timeout nor SQLCancel ends
    // that loop. When it loads the extension, the front bounds the database's lock wait at
    // the statement's time limit and the driver's loop is cut to a moment.
    void prepare(const sql::ConnectionSettings &settings, QString &connectString) const override
    {
        handedOver = nullptr;
        static const QRegularExpression extensionRe(QStringLiteral("(?:^|;)\\s*LoadExt\\s*=[^;]*objednavky_sqlite_ext"),
                                                    QRegularExpression::CaseInsensitiveOption);
        if (settings.statementTimeoutSeconds > 0 && extensionRe.match(connectString).hasMatch()) {
            static const QRegularExpression timeoutRe(QStringLiteral("(^|;)\\s*Timeout\\s*=[^;]*"),
                                                      QRegularExpression::CaseInsensitiveOption);
            connectString.replace(timeoutRe, QStringLiteral("\\1Timeout=1"));
            if (!timeoutRe.match(connectString).hasMatch())
                connectString += (connectString.endsWith(u';') ? QString() : QStringLiteral(";"))
                    + QStringLiteral("Timeout=1");
        }
    }

    bool make(const sql::ConnectionSettings &settings, const QString &connectString, const QString &serverName,
              std::unique_ptr<sql::odbc::DriverFront> &front, sql::ErrorInfo &error) const override
    {
        sqlite3 *db = handedOver;
        handedOver = nullptr;
        if (!db)
            return true;
        auto made = std::make_unique<SqliteDriverFront>(db, qMax(0, settings.statementTimeoutSeconds));
        if (!made->open(settings, connectString, serverName, error))
            return false;
        front = std::move(made);
        return true;
    }
};

const SqliteDriverFrontMaker maker;
const bool registered = (sql::odbc::setDriverFrontMaker(&maker), true);

} // namespace

// Called by the loadable extension while the SQLite ODBC driver connects.
#if defined(__GNUC__)
#define OBJEDNAVKY_EXPORT __attribute__((visibility("default")))
#else
#define OBJEDNAVKY_EXPORT
#endif
extern "C" OBJEDNAVKY_EXPORT int objednavky_sqlite_driver_attach(sqlite3 *db)
{
    handedOver = db;
    return SQLITE_OK;
}
