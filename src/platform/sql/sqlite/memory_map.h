#pragma once

// A connection's database files read without their memory map for a while.
//
// The engine reads each office file through a memory map (sqlite_engine.cpp). After another
// connection's commit it drops what it read and unmaps the file as a whole, so each page read
// after that comes back through a page fault. A pass over much of the year is served best so,
// but a short piece of work that reads a few hundred pages scattered over a large file (a
// money write on one budget line) spends more on those faults, several pages each, than on
// reading just its pages into the connection's page cache; and it does so while it holds the
// office's write lock. Such work takes the map off for its length.

#include <QByteArray>
#include <QList>
#include <QPair>

struct sqlite3;

namespace sql::sqlite {

class MapPause {
public:
    // Takes the map off every database of the connection that has one, noting its size (the
    // outermost of nested calls only). False, with nothing changed, where they could not be
    // listed or one could not be taken off.
    bool begin(sqlite3 *db);
    // Gives each back the size it had, once the outermost call ends.
    void end(sqlite3 *db);
    bool active() const { return depth_ > 0; }
    // Forgets what it noted (the connection closed).
    void reset();

private:
    QList<QPair<QByteArray, qint64>> paused_; // database name, its map's size
    int depth_ = 0;
};

} // namespace sql::sqlite
