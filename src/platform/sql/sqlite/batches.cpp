// A batch run as the server runs it: its statements one after another, each undone alone
// where it fails, the batch ended by the errors that end it there, and each step of a
// statement prepared, checked and run.

#include "platform/sql/sqlite/sqlite_connection.h"
#include "platform/sql/sqlite/step_failure.h"
#include "platform/sql/time_limit.h"

#include <QScopeGuard>

#include <atomic>
#include <cstdio>
#include <utility>

namespace sql::sqlite {

namespace {

// OBJEDNAVKY_SQL_TRACE=1 shows on stderr what the embedded engine runs for each statement.
bool trace()
{
    static const bool on = qEnvironmentVariableIsSet("OBJEDNAVKY_SQL_TRACE");
    return on;
}

std::atomic<int> stepsBeforeFailure{0};

// Whether the step about to run is the one failStep() fails, with its error.
bool stepFails(ErrorInfo &error, const QString &statement)
{
    int n = stepsBeforeFailure.load();
    while (n > 0 && !stepsBeforeFailure.compare_exchange_weak(n, n - 1)) {
    }
    if (n != 1)
        return false;
    error.clear();
    error.sqlState = QStringLiteral("HY000");
    error.message = QStringLiteral("A step of the statement failed.");
    error.statement = statement;
    return true;
}

} // namespace

bool SqliteConnection::execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error)
{
    started_.start();
    timedOut_ = false;
    timeLimitCause_ = 0;
    const bool ok = run(statement, result, error);
    started_.invalidate();
    // A USE of the batch made its names resolve as the server's; on the program's
    // connections the next batch finds a name the current database lacks again.
    if (!namesAsTheServer_ && dialect_)
        dialect_->resolveAsTheServer(false);
    if (!ok && timedOut_) {
        batchTimedOut(error, statement);
    } else if (!ok && error.sqlState == u"HYT00") {
        // A lock that did not come free at once: a write of a transaction that read what
        // another workstation writes now, which the server would have had wait, at worst to
        // the time limit. Its transaction cannot go on either.
        lockEndedBatch(error);
    } else if (!ok && error.sqlState == u"0A000") {
        // A statement the engine refused, whether it found that before the batch ran or as it
        // ran: the server would have run it, so nothing of its transaction is kept either.
        rollBackAfterError(error);
    }
    return ok;
}

bool SqliteConnection::run(const QString &statement, detail::ResultSet &result, ErrorInfo &error)
{
    // SQLite stops reading a statement at a NUL character and would be handed the rest again
    // and again; SQL Server refuses such text too.
    if (statement.contains(QChar(u'\0'))) {
        error.clear();
        error.sqlState = QStringLiteral("42000");
        error.message = QStringLiteral("The statement contains a NUL character.");
        error.statement = statement;
        error.endsBatch = true;
        return false;
    }
    QList<Translated> pieces;
    if (!dialect_->translate(statement, pieces, error, true)) {
        if (error.statement.isEmpty())
            error.statement = statement;
        error.endsBatch = true;
        return false;
    }
    // A batch the server would not compile runs none of its statements and changes no
    // transaction, XACT_ABORT or not (one the engine refuses in words ends it: execute()). (A
    // first statement that fails alone runs as the batch reaches it.)
    if (!pieces.isEmpty() && pieces.first().kind == Translated::Error && pieces.first().endsBatch) {
        error = pieces.first().error;
        error.statement = statement;
        error.endsBatch = true;
        lastError_ = error.nativeError;
        return false;
    }
    QHash<int, QList<Translated>> compiled;
    if (!compileBatch(pieces, statement, compiled, error)) {
        error.statement = statement;
        error.endsBatch = true;
        lastError_ = error.nativeError;
        return false;
    }
    schemaChanged_ = false;
    // The statements of a batch run as the server runs them: one that fails is undone alone
    // and the batch goes on with the next, unless its error ends the batch (one that cannot
    // be compiled or names a missing table, a conversion error, the time limit, any error
    // under XACT_ABORT; a conversion error and any error under XACT_ABORT also roll the whole
    // transaction back). The batch reports its first error.
    ErrorInfo first;
    int failedStatement = -1;
    // @@ERROR: 0 once a statement has succeeded, the error's number once one failed.
    int reached = -1;
    bool reachedFailed = false;
    const auto statementEnded = [&] {
        if (reached >= 0 && !reachedFailed)
            lastError_ = 0;
        reachedFailed = false;
    };
    const auto batchEnds = qScopeGuard(statementEnded);
    // A statement the engine runs in several steps (an ALTER TABLE that rebuilds its table, a
    // SELECT INTO, a table made with its triggers) is one statement: its steps run inside a
    // savepoint, and a step that fails takes back what the ones before it did. Outside a
    // transaction the savepoint is one of its own, committed when the statement succeeded;
    // the program's connection begins the transaction that keeps its work pending first (each
    // step takes the locks of what it changes, as a statement does).
    bool inStatement = false;
    bool wasOpen = false; // a transaction of the engine's was open when the step began
    const auto severalSteps = [&](qsizetype i) {
        int steps = 0;
        for (qsizetype k = i; k < pieces.size() && pieces.at(k).statement == pieces.at(i).statement; ++k) {
            const Translated &p = pieces.at(k);
            if (p.kind == Translated::Later)
                return true;
            if (p.kind == Translated::Sql && (++steps > 1 || p.after || p.failed))
                return true;
        }
        return false;
    };
    const auto undoStatement = [&] {
        if (!std::exchange(inStatement, false) || sqlite3_get_autocommit(db_))
            return;
        sqlite3_exec(db_, "ROLLBACK TO tsql_statement; RELEASE tsql_statement", nullptr, nullptr, nullptr);
        identity_.rolledBack();
        if (sqlite3_get_autocommit(db_))
            forgetWrites();
    };
    const auto statementUndone = qScopeGuard(undoStatement);
    const auto keepStatement = [&](ErrorInfo &e) {
        if (!inStatement || sqlite3_get_autocommit(db_)) {
            inStatement = false;
            return true;
        }
        if (!exec(QStringLiteral("RELEASE tsql_statement"), e)) {
            undoStatement();
            e.statement = statement;
            e.endsBatch = true;
            return false;
        }
        inStatement = false;
        if (sqlite3_get_autocommit(db_))
            forgetWrites();
        return true;
    };
    const auto beginStatement = [&](ErrorInfo &e) {
        if (implicit_ && sqlite3_get_autocommit(db_) && !exec(QStringLiteral("BEGIN"), e))
            return false;
        if (!exec(QStringLiteral("SAVEPOINT tsql_statement"), e))
            return false;
        inStatement = true;
        return true;
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // A statement compiled with the batch runs as compiled while no statement before it
        // changed what the catalog says; else it is translated again as the batch reaches it.
        if (pieces.at(i).kind == Translated::Later && !schemaChanged_) {
            const auto it = compiled.find(pieces.at(i).statement);
            if (it != compiled.end() && !it->isEmpty()) {
                QList<Translated> now = std::move(*it);
                compiled.erase(it);
                pieces[i] = std::move(now[0]);
                for (qsizetype k = 1; k < now.size(); ++k)
                    pieces.insert(i + k, std::move(now[k]));
            }
        }
        if (!expandLater(pieces, i, error)) {
            if (error.statement.isEmpty())
                error.statement = statement;
            error.endsBatch = true;
        } else if (i >= pieces.size()) {
            break;
        } else if (pieces.at(i).statement == failedStatement) {
            continue; // the rest of a statement that failed
        } else {
            bool endsBatch = false;
            error.clear();
            bool begun = true;
            if (pieces.at(i).statement != reached) {
                if (!keepStatement(error))
                    return false;
                statementEnded();
                reached = pieces.at(i).statement;
                if (pastDeadline()) {
                    // The time limit bounds the whole batch, its statements that each take a moment too.
                    timedOut_ = true;
                    timeLimitCause_ = statementCancelled;
                    return false;
                }
                if (severalSteps(i) && !explicitDoomed_ && !beginStatement(error)) {
                    begun = false;
                    endsBatch = error.sqlState == u"HYT00";
                }
            } else if (pastDeadline()) {
                timedOut_ = true;
                timeLimitCause_ = statementCancelled;
                return false;
            }
            wasOpen = !sqlite3_get_autocommit(db_);
            if (begun && runPiece(pieces.at(i), statement, result, error, endsBatch))
                continue;
            error.endsBatch = endsBatch;
        }
        undoStatement();
        lastError_ = error.nativeError;
        reachedFailed = true;
        if (timedOut_ || error.sqlState == u"HYT00")
            return false;
        if (xactAbort_ || abortsTransaction(error)) {
            // The whole transaction goes back and the batch ends.
            rollBackAfterError(error);
        } else if (sqlite3_get_autocommit(db_) && tranCount() > 0 && !explicitDoomed_) {
            // The engine rolled the transaction back by itself: one the batch began stays to
            // be ended by the script, what it wrote gone, the writes after it refused (3930).
            forgetWrites();
            savepoints_.clear();
            if (explicitDepth_ > 0)
                explicitDoomed_ = true;
            else {
                implicitOpen_ = false;
                rolledBackByError_ = !autoCommit_ && wasOpen;
            }
            error.endsBatch = true;
        }
        if (!first.isError())
            first = error;
        first.endsBatch = first.endsBatch || error.endsBatch;
        if (first.endsBatch) {
            error = first;
            return false;
        }
        failedStatement = pieces.at(i).statement;
    }
    if (!keepStatement(error))
        return false;
    if (first.isError()) {
        error = first;
        return false;
    }
    // A table created or altered gets its change counter's triggers in the same transaction.
    if (!stamps_->afterStatement(error)) {
        error.statement = statement;
        return false;
    }
    return true;
}

// One step of a batch; `endsBatch` set when its failure ends the batch.
bool SqliteConnection::runPiece(const Translated &piece, const QString &statement, detail::ResultSet &result,
                                ErrorInfo &error, bool &endsBatch)
{
    if (piece.kind == Translated::Done) { // handled by the dialect itself
        if (piece.rowsAffected >= 0)
            result.rowsAffected = piece.rowsAffected;
        if (piece.xactAbort >= 0)
            xactAbort_ = piece.xactAbort == 1;
        if (piece.implicitTransactions >= 0)
            implicit_ = piece.implicitTransactions == 1;
        if (piece.identityInsert == 1) {
            if (!identityInsert_.isEmpty() && identityInsert_ != piece.identityTable) {
                error.sqlState = QStringLiteral("42000");
                error.nativeError = 8107;
                error.message = QStringLiteral("IDENTITY_INSERT is already ON for table '%1'. Cannot perform SET operation "
                                               "for table '%2'.")
                                    .arg(identityInsertName_, piece.identityName.section(u'.', -1));
                error.statement = statement;
                return false;
            }
            identityInsert_ = piece.identityTable;
            identityInsertName_ = piece.identityName;
        } else if (piece.identityInsert == 0 && identityInsert_ == piece.identityTable) {
            identityInsert_.clear();
            identityInsertName_.clear();
        }
        if (!piece.useDatabase.isEmpty()) {
            // The statements after it find their tables anew: the rest of its batch as the
            // server finds them.
            dialect_->useDatabase(piece.useDatabase, true);
            schemaChanged_ = true;
        }
        return true;
    }
    if (piece.kind == Translated::Transaction) {
        if (piece.sql == u"ROLLBACK")
            identity_.rolledBack(); // to a savepoint too
        const bool ok = transaction(piece, error);
        endsBatch = error.endsBatch;
        error.statement = statement;
        return ok;
    }
    if (piece.kind == Translated::Error) {
        error = piece.error;
        error.statement = statement;
        endsBatch = piece.endsBatch;
        return false;
    }
    // An INSERT gives an identity column a value only while IDENTITY_INSERT is ON for its
    // table, and then must.
    const QString identitySchema = piece.identityTable.section(u'.', 0, 0);
    if (piece.identityValue == Translated::IdentityValue::Explicit && identityInsert_ != piece.identityTable) {
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 544;
        error.message = QStringLiteral("Cannot insert explicit value for identity column in table '%1' when "
                                       "IDENTITY_INSERT is set to OFF.")
                            .arg(piece.identityName);
        error.statement = statement;
        return false;
    }
    if (piece.identityValue == Translated::IdentityValue::Generated) {
        if (identityInsert_ == piece.identityTable) {
            error.sqlState = QStringLiteral("23000");
            error.nativeError = 545;
            error.message = QStringLiteral("Explicit value must be specified for identity column in table '%1' either "
                                           "when IDENTITY_INSERT is set to ON or when a replication user is inserting "
                                           "into a NOT FOR REPLICATION identity column.")
                                .arg(piece.identityName);
            error.statement = statement;
            return false;
        }
        if (!identity_.beforeInsert(db_, identitySchema, piece.identityName, error)) {
            error.statement = statement;
            endsBatch = error.sqlState == u"HYT00";
            return false;
        }
    }
    if (implicit_ && tranCount() == 0)
        implicitOpen_ = true;
    const QByteArray text = piece.sql.toUtf8();
    if (trace())
        std::fprintf(stderr, "sqlite: %s\n", text.constData());
    const char *tail = text.constData();
    const char *end = tail + text.size();
    // What the piece leaves behind when its text fails, once the failure is reported.
    struct OnFailure {
        const Translated &piece;
        SqliteConnection &connection;
        const ErrorInfo &error;
        bool ran = false;
        ~OnFailure()
        {
            if (ran)
                return;
            if (piece.failed)
                piece.failed();
            // The statement's rows are gone; the identity values it took are not, unless it
            // never ran (its lock or its time ran out first).
            connection.identity_.rolledBack();
            if (piece.identityValue == Translated::IdentityValue::Generated && error.sqlState != u"HYT00"
                && error.nativeError != 3930)
                connection.identity_.insertFailed(connection.db_, piece.identityTable.section(u'.', 0, 0), piece.identityName);
        }
    } onFailure{piece, *this, error};
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *next = nullptr;
        reads_.clear();
        writes_.clear();
        refusal_.clear();
        changedDatabases_.clear();
        keepsIdentity_ = piece.keepsIdentity;
        const int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &stmt, &next);
        keepsIdentity_ = false;
        if (rc != SQLITE_OK) {
            // Not compiled: as the server's compile errors and missing tables, it ends the batch.
            setError(error, rc, statement);
            endsBatch = true;
            return false;
        }
        if (!next || next <= tail) { // nothing consumed: never ask again for the same text
            sqlite3_finalize(stmt);
            error.clear();
            error.sqlState = QStringLiteral("42000");
            error.message = QStringLiteral("The statement cannot be read past this point: %1")
                                .arg(QString::fromUtf8(tail, qMin<qsizetype>(40, end - tail)));
            error.statement = statement;
            endsBatch = true;
            return false;
        }
        tail = next;
        if (!stmt)
            continue;
        if (explicitDoomed_ && !sqlite3_stmt_readonly(stmt)) {
            sqlite3_finalize(stmt);
            error = transactionError(3930);
            error.statement = statement;
            return false;
        }
        if (!checkReads(error, statement)) {
            sqlite3_finalize(stmt);
            endsBatch = true;
            return false;
        }
        if (stepFails(error, statement)) {
            sqlite3_finalize(stmt);
            return false;
        }
        const QSet<QString> written = writes_;
        // PRINT's value is a message, never the batch's result.
        detail::ResultSet printed;
        const bool ok = runOne(stmt, piece.message ? printed : result, error, statement, piece.dateColumns,
                               piece.numberTypes);
        if (ok && piece.message)
            result.messages << (printed.rows.isEmpty() ? QString() : printed.rows.at(0, 0).toString());
        sqlite3_finalize(stmt);
        writes_ = written;
        noteWrites();
        if (!ok) {
            error.statement = statement;
            // A lock the engine could not wait for ends the batch, as the time limit does.
            endsBatch = error.nativeError == lockWaitEnded;
            return false;
        }
    }
    if (piece.after && stepFails(error, statement))
        return false;
    onFailure.ran = true;
    if (piece.after && !piece.after(error)) {
        error.statement = statement;
        return false;
    }
    return true;
}

void failStep(int n)
{
    stepsBeforeFailure = n;
}

} // namespace sql::sqlite
