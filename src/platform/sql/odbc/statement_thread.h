#pragma once

// The thread of one ODBC connection that runs its statements while the thread that asked for
// them waits by steps (OdbcConnection::run): the driver's call blocks, so the asking thread
// stays free to show the wait and to cancel it. A connection without a wait hook runs its
// statements on the asking thread itself, bounded by their time limit, and none of this applies.
//
// Who calls what, from which thread:
//   - the connection's owner (the thread that opened the connection and asks for its
//     statements) alone calls start() and waitDone(), and destroys the object; for a
//     connection given up (below), the thread that waits for its last job does;
//   - the job runs on the statement thread; it may touch nothing of the connection that the
//     owner changes while waitDone() has not said it ended, and what it gives back (rows,
//     error) is its own until then, so that a job may outlive the call that started it.
// One job at a time: start() is called again only once waitDone() said the last one ended.
// While a job runs, the owner waits in steps and asks the connection's wait hook, whose window
// takes events: whatever they ask of the connection meanwhile (another statement, a commit
// or rollback, an autocommit switch, closing it) is refused in words and nothing of it done
// (OdbcConnection::refusedWhileRunning), so that the job's statement, handles and
// transaction stay as it found them.
// The thread is made at the first job and ended (joined) with the object, which waits for a
// job still running.
//
// A cancel (the wait hook said stop): the owner asks the driver to end the statement (a front
// in front of the driver ends it at its next step) and waits for the job at most
// cancelBoundMs. A statement that ended meanwhile ends as stopped, its transaction rolled back
// (or, on a connection that commits each statement and answered first, with its own result).
// One that has not: the owner gives the connection up (OdbcConnection::giveUp), reports that
// in words and holds a closed connection from then on; the handles the job runs on stay with
// it until it ends, and are then freed and the transaction rolled back, off the owner's
// thread. Nothing the job does after the bound is reported as done. So the owner waits for a
// statement as long as the wait hook lets it, and after a stop at most cancelBoundMs more.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sql::odbc {

// How long the owner waits for a statement after its cancel.
inline constexpr int cancelBoundMs = 10000;

class StatementThread {
public:
    StatementThread() = default;
    ~StatementThread();
    StatementThread(const StatementThread &) = delete;
    StatementThread &operator=(const StatementThread &) = delete;

    void start(std::function<void()> job);
    // Whether the job has ended, waiting at most `ms` for it (a negative `ms`: until it has).
    bool waitDone(int ms);

private:
    void loop();

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::function<void()> job_;
    bool done_ = true;
    bool quit_ = false;
};

} // namespace sql::odbc
