// A connection's transactions: the program's (autocommit off, COMMIT, ROLLBACK) and those a
// batch begins, counted as the server counts them, and what is left of them after an error or
// the time limit.

#include "platform/sql/sqlite/sqlite_connection.h"

namespace sql::sqlite {

bool SqliteConnection::setAutoCommit(bool on, ErrorInfo &error)
{
    if (on && !autoCommit_ && rolledBackByError_ && !commit(error))
        return false;
    if (on && !autoCommit_ && !sqlite3_get_autocommit(db_)) {
        // Switching autocommit on commits the pending work, as ODBC drivers do.
        if (!exec(QStringLiteral("COMMIT"), error))
            return false;
        forgetWrites();
    }
    if (on && !autoCommit_)
        transactionsEnded();
    autoCommit_ = on;
    implicit_ = !on;
    return true;
}

bool SqliteConnection::commit(ErrorInfo &error)
{
    const bool doomed = explicitDoomed_;
    transactionsEnded();
    if (doomed || rolledBackByError_) {
        // What came after the error is not kept by itself either: it is half of the work.
        rolledBackByError_ = false;
        endTransaction(QStringLiteral("ROLLBACK"), error);
        error = detail::nothingStored();
        return false;
    }
    return endTransaction(QStringLiteral("COMMIT"), error);
}

bool SqliteConnection::rollback(ErrorInfo &error)
{
    transactionsEnded();
    rolledBackByError_ = false;
    return endTransaction(QStringLiteral("ROLLBACK"), error);
}

void SqliteConnection::rollBackAfterError(ErrorInfo &error)
{
    const bool open = !sqlite3_get_autocommit(db_) || explicitDepth_ > 0;
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    forgetWrites();
    // A refusal in words: the server would have run the statement and kept the transaction
    // open, so the script goes on to its COMMIT in later batches. The transaction the batches
    // began stays to be ended by the script, as after the time limit: its writes are refused
    // (3930) until its ROLLBACK and its COMMIT fails, so that no later batch keeps the other
    // half of it in autocommit. The server's own ends (a conversion error, XACT_ABORT) end it.
    const bool refusal = error.sqlState == u"0A000";
    if (refusal && explicitDepth_ > 0) {
        savepoints_.clear();
        explicitDoomed_ = true;
    } else {
        transactionsEnded();
    }
    error.endsBatch = true;
    if (!open)
        return;
    if (!autoCommit_)
        rolledBackByError_ = true;
    static const QString said = QStringLiteral(" The transaction was rolled back.");
    if (refusal && !error.message.endsWith(said))
        error.message += said;
}

bool SqliteConnection::endTransaction(const QString &command, ErrorInfo &error)
{
    if (sqlite3_get_autocommit(db_))
        return true;
    // A command that failed may have ended the transaction.
    const bool ok = exec(command, error);
    if (sqlite3_get_autocommit(db_))
        forgetWrites();
    return ok;
}

void SqliteConnection::batchTimedOut(ErrorInfo &error, const QString &statement)
{
    timeLimitError(error, statement);
    lockEndedBatch(error);
}

void SqliteConnection::lockEndedBatch(ErrorInfo &error)
{
    rolledBackAtLock();
    // A transaction the batch began that the time limit or a lock ended stays to be ended by
    // the script: what it wrote is gone, and the statements that would write after it are refused
    // until its COMMIT (which fails) or ROLLBACK, so that none of them is kept by itself as
    // half of it.
    error.endsBatch = true;
    savepoints_.clear();
    if (explicitDepth_ > 0)
        explicitDoomed_ = true;
    else
        implicitOpen_ = false;
}

// BEGIN, COMMIT, ROLLBACK and SAVE TRAN as the server counts them (@@trancount): a nested
// BEGIN and its COMMIT only count; ROLLBACK ends them all, ROLLBACK TRAN to a savepoint
// undoes what came after it and keeps the count. BEGIN takes the write lock of the office's
// databases at once (BEGIN IMMEDIATE), waiting for another workstation's as any write does:
// on the server the statements of the transaction wait for their locks, where a deferred
// transaction would have them fail at once once another connection writes.
bool SqliteConnection::transaction(const Translated &piece, ErrorInfo &error)
{
    const QString &what = piece.sql;
    const bool open = !sqlite3_get_autocommit(db_);
    if (what == u"BEGIN") {
        if (explicitDoomed_) {
            error = transactionError(3930);
            return false;
        }
        const int before = tranCount();
        if (!open && !exec(QStringLiteral("BEGIN IMMEDIATE"), error)) {
            // The lock did not come free in time: the transaction the batch meant to begin is
            // there, ended, so that its statements do not run one by one.
            explicitDepth_ = 1;
            explicitDoomed_ = true;
            error.endsBatch = true;
            return false;
        }
        if (before == 0) {
            outerName_ = piece.name;
            // Under IMPLICIT_TRANSACTIONS the BEGIN itself first begins one.
            implicitOpen_ = implicit_;
        }
        ++explicitDepth_;
        return true;
    }
    if (what == u"COMMIT") {
        if (explicitDoomed_) {
            transactionsEnded();
            error = detail::nothingStored();
            return false;
        }
        if (tranCount() == 0) {
            error = transactionError(3902);
            return false;
        }
        if (tranCount() > 1) {
            --explicitDepth_;
            return true;
        }
        return commit(error);
    }
    if (what == u"SAVE") {
        if (explicitDoomed_) {
            error = transactionError(3931);
            return false;
        }
        if (tranCount() == 0) {
            error = transactionError(628);
            return false;
        }
        if ((!open && !exec(QStringLiteral("BEGIN IMMEDIATE"), error))
            || !exec(QStringLiteral("SAVEPOINT tsql_save_") + QString::number(savepoints_.size()), error))
            return false;
        savepoints_ << piece.name;
        return true;
    }
    // ROLLBACK
    if (tranCount() == 0) {
        error = transactionError(3903);
        return false;
    }
    if (!piece.name.isEmpty() && piece.name != outerName_) {
        // Names are matched as written, letter case included, the latest savepoint first.
        const qsizetype k = savepoints_.lastIndexOf(piece.name);
        if (explicitDoomed_) {
            error = transactionError(3931);
            return false;
        }
        if (k < 0) {
            error = transactionError(6401, piece.name);
            return false;
        }
        if (!exec(QStringLiteral("ROLLBACK TO tsql_save_") + QString::number(k), error))
            return false;
        savepoints_.resize(k + 1);
        return true;
    }
    if (explicitDoomed_) {
        transactionsEnded();
        return true;
    }
    return rollback(error);
}

} // namespace sql::sqlite
