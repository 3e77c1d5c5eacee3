/*
 * Hands one job at a time to a thread made on first use: mutex_ guards the job and both flags,
 * wake_ announces a job or quitting, finished_ announces that done_ is set.
 */
#include "platform/sql/odbc/statement_thread.h"

#include <chrono>

namespace sql::odbc {

StatementThread::~StatementThread()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void StatementThread::start(std::function<void()> job)
{
    if (!thread_.joinable())
        thread_ = std::thread([this] { loop(); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = std::move(job);
        done_ = false;
    }
    wake_.notify_all();
}

bool StatementThread::waitDone(int ms)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (ms < 0) {
        finished_.wait(lock, [this] { return done_; });
        return true;
    }
    return finished_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done_; });
}

void StatementThread::loop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || job_; });
        if (quit_)
            return;
        std::function<void()> job = std::move(job_);
        // A moved-from std::function may still test as set, which would pass the wait above again.
        job_ = nullptr;
        // Unlocked while the job runs, so that waitDone() can time out and the destructor can set
        // quit_.
        lock.unlock();
        job();
        lock.lock();
        done_ = true;
        finished_.notify_all();
    }
}

} // namespace sql::odbc
