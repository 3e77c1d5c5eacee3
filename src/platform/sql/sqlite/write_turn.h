#pragma once

// The order in which writers that wait for an office database's write lock get it. The
// engine's own lock has no queue: a writer that waits polls it, and a workstation that saves
// back to back takes it again the moment it lets it go, so another one could wait until its
// time limit. Each waiting writer therefore takes a numbered place in a line kept in a small
// file beside the database ("<database>-turn"), across every process of the office: a writer
// tries the lock only when no writer that came before it still waits, and a writer that
// comes to the lock while others wait joins the line behind them.
//
// A place is a lock on one byte of the file (an open file description's lock), so that a
// process that ends, however it ends, leaves the line at once. A writer that waits keeps its
// place by asking whether it is first: each time it asks, it notes the moment beside its
// place. A place not asked for longer than a short bound (the process stopped, held in a
// debugger, or busy with something else) is passed over by the writers behind it, and its
// writer, once it asks again, takes a new place at the end of the line: no process, stopped
// or busy, holds the others. The moments are the machine's monotonic clock: the processes of
// the line run on the computer that holds the file. Where the file cannot be used
// (a folder the workstation may not write, a system without such locks) there is no line and
// writers poll the lock as before.

#include <QString>

#include <cstdint>

namespace sql::sqlite {

class WriteTurn {
public:
    // How long a place may go without its writer asking before the others pass it over (ms).
    static constexpr int defaultKeepMs = 2000;

    // The line of the database file; none for an in-memory database.
    explicit WriteTurn(const QString &databaseFile, int keepMs = defaultKeepMs);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    bool usable() const { return fd_ >= 0; }
    // Whether a writer other than this one waits in the line now (and still asks).
    bool othersWait() const;
    // Takes a place at the end of the line (nothing when this writer has one); false where
    // there is no line.
    bool join();
    bool inLine() const { return inLine_; }
    // Whether no writer that joined before this one still waits (true outside the line); it
    // keeps this writer's place, or takes a new one at the end when it was not asked for
    // longer than the bound.
    bool first();
    // Gives the place up.
    void leave();

private:
    bool takePlace();
    void noteAsked(std::int64_t now);
    bool askedLately(std::uint64_t place, std::int64_t now) const;
    bool waiterIn(std::uint64_t from, std::uint64_t to, std::int64_t now) const;

    int fd_ = -1;
    int keepMs_ = defaultKeepMs;
    bool inLine_ = false;
    std::uint64_t ticket_ = 0;
    std::int64_t asked_ = 0; // when this writer last asked (ms, monotonic)
};

} // namespace sql::sqlite
