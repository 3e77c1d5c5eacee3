// The waits of a connection: for another connection's lock (the engine's busy handler), in
// the line of the office's writers (WriteTurn), and the statement's time limit that ends them
// and the statement itself (the progress handler).

#include "platform/sql/sqlite/sqlite_connection.h"
#include "platform/sql/time_limit.h"

#include <limits>

namespace sql::sqlite {

bool SqliteConnection::pastDeadline() const
{
    return timeoutSeconds_ > 0 && started_.isValid() && started_.elapsed() >= qint64(timeoutSeconds_) * 1000;
}

int SqliteConnection::progress(void *self)
{
    auto *c = static_cast<SqliteConnection *>(self);
    if (c->pastDeadline()) {
        c->timedOut_ = true;
        c->timeLimitCause_ = statementCancelled;
        return 1; // interrupts the statement
    }
    return 0;
}

// Whether a wait for another connection's lock that has lasted `waited` ms goes on for `next`
// ms more: within the busy timeout and the statement's time limit, and not stopped by the
// connection's wait hook (each end noted as the time limit's cause).
bool SqliteConnection::waitGoesOn(int waited, int next)
{
    // A connection that waits "as long as the time limit allows" (the busy timeout at its
    // largest) waits inside a statement until the statement's time limit (none where the
    // office set none), and outside a statement as long as a statement's time limit is, or
    // with no time limit set as long as the engine's own busy timeout: a wait nobody asked
    // for is never endless.
    const bool untilTheLimit = busyTimeoutMs_ == std::numeric_limits<int>::max();
    const int bound = !untilTheLimit || started_.isValid() ? busyTimeoutMs_
                      : timeoutSeconds_ > 0                ? timeoutSeconds_ * 1000
                                                           : ConnectionSettings().busyTimeoutMs;
    if (waited + next > bound)
        return false;
    // The lock is held by a connection this very thread uses, whose transaction cannot end
    // while this statement waits: no wait ends it but the time limit.
    if (const QString holder = lockHeldOnThisThread(); !holder.isEmpty()) {
        timedOut_ = true;
        timeLimitCause_ = waitsForItsOwnWorkstation;
        holder_ = holder;
        return false;
    }
    if (pastDeadline()) {
        timedOut_ = true;
        timeLimitCause_ = lockWaitEnded;
        return false;
    }
    if (lockWait_ && !(*lockWait_)(waited)) {
        timedOut_ = true;
        timeLimitCause_ = lockWaitStopped;
        return false;
    }
    return true;
}

// A writer that comes to the write lock while other writers wait for it takes its place
// behind them and waits until those before it have had it; it keeps the place until it has
// the lock. False when the wait ended first (its cause noted as the time limit's).
bool SqliteConnection::waitForTurn()
{
    if (!turn_ || !turn_->othersWait() || !turn_->join())
        return true;
    lockWaitSince_.start();
    while (!turn_->first()) {
        if (!waitGoesOn(int(lockWaitSince_.elapsed()), 5)) {
            if (!timedOut_) {
                timedOut_ = true;
                timeLimitCause_ = lockWaitEnded;
            }
            turn_->leave();
            return false;
        }
        sqlite3_sleep(5);
    }
    return true;
}

// Waits for another connection's lock as long as the busy timeout allows, and no longer
// than the statement's time limit. A writer waits in the line of the office's writers: it
// tries the lock again only once no writer that came before it still waits, and then often,
// so that the lock let go passes to it rather than back to the writer that let it go.
int SqliteConnection::busy(void *self, int count)
{
    auto *c = static_cast<SqliteConnection *>(self);
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int steps = int(sizeof(delays) / sizeof(delays[0]));
    if (count == 0 && !(c->takingWriteLock_ && c->lockWaitSince_.isValid()))
        c->lockWaitSince_.start();
    int delay = delays[qMin(count, steps - 1)];
    if (c->takingWriteLock_ && c->turn_ && c->turn_->join()) {
        delay = qMin(delay, 5);
        while (!c->turn_->first()) {
            if (!c->waitGoesOn(int(c->lockWaitSince_.elapsed()), 5))
                return 0;
            sqlite3_sleep(5);
        }
    }
    if (!c->waitGoesOn(int(c->lockWaitSince_.elapsed()), delay))
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

void SqliteConnection::timeLimitError(ErrorInfo &error, const QString &statement)
{
    error.clear();
    error.statement = statement;
    error.sqlState = QStringLiteral("HYT00");
    error.nativeError = timeLimitCause_;
    error.message = detail::timeLimitMessage(timeoutSeconds_, timeLimitCause_);
    if (timeLimitCause_ == waitsForItsOwnWorkstation) {
        error.sqlState = QStringLiteral("40001");
        error.message += QStringLiteral(" (%1 čakalo na %2.)").arg(name_, holder_);
    }
    rolledBackAtLock();
}

void SqliteConnection::rolledBackAtLock()
{
    const bool open = !sqlite3_get_autocommit(db_);
    if (open)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    forgetWrites();
    // The work of a connection that waits for its COMMIT went back with the statement: that
    // COMMIT stores nothing, and says so, as after an error that rolls it back, so that what
    // the work does after it is not kept by itself as half of it. (A transaction a batch began
    // stays to be ended by its script: lockEndedBatch.)
    if (open && !autoCommit_ && explicitDepth_ == 0)
        rolledBackByError_ = true;
}

} // namespace sql::sqlite
