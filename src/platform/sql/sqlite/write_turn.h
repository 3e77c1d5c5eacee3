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
// process that ends, however it ends, leaves the line at once. Where the file cannot be used
// (a folder the workstation may not write, a system without such locks) there is no line and
// writers poll the lock as before.

#include <QString>

#include <cstdint>

namespace sql::sqlite {

class WriteTurn {
public:
    // The line of the database file; none for an in-memory database.
    explicit WriteTurn(const QString &databaseFile);
    ~WriteTurn();
    WriteTurn(const WriteTurn &) = delete;
    WriteTurn &operator=(const WriteTurn &) = delete;

    bool usable() const { return fd_ >= 0; }
    // Whether a writer other than this one waits in the line now.
    bool othersWait() const;
    // Takes a place at the end of the line (nothing when this writer has one); false where
    // there is no line.
    bool join();
    bool inLine() const { return inLine_; }
    // Whether no writer that joined before this one still waits (true outside the line).
    bool first() const;
    // Gives the place up.
    void leave();

private:
    int fd_ = -1;
    bool inLine_ = false;
    std::uint64_t ticket_ = 0;
};

} // namespace sql::sqlite
