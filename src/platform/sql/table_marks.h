#pragma once

// For work that reads before it takes the write lock: markTables() notes how every table of the
// office's databases stands; readsUnchangedSinceMark(), later, says whether every table the
// work watched (Connection::watchReads) has read stands as it did then: false where any of
// them was written since, or where that cannot be told of one (a database file holding one of
// them that another connection committed to without moving any of its counters: a write that
// fires no trigger, an incremental write of a value's bytes, is in no counter and no log);
// nothing where the engine keeps no counts (ODBC), so that the caller proves it by other means.
// A write that fires no trigger committed together with counted writes to the same file is not
// told apart from them: only the digest of a logged table's rows would see it.

#include "platform/sql/sql.h"

#include <optional>

namespace sql {

void markTables(Connection &connection);
std::optional<bool> readsUnchangedSinceMark(Connection &connection);
// Inside the write transaction that holds the lock: the rows written since the mark in the
// tables the work watched and read, where every such table is logged (Connection::watchReads
// with its logs) and its log holds each of its changes since, at most `limit` of them; Nothing
// where none of them was written; Unknown otherwise (the engine keeps no log, a table read is
// not logged, its log was not in place all along, the rows are too many, or a file read was
// committed to without a counter moved, as above).
Connection::Changes changesSinceMark(Connection &connection, QList<ChangedRow> &rows, int limit);
// Once the work has read, before it takes the lock: what the state the work remembers after it
// (Connection::rememberReads) takes from a pass over a table it read is worked out now, so
// that under the lock only the changes since are added to it. Nothing where the engine keeps
// no such state.
void digestReadsBeforeLock(Connection &connection);

// A mark the program puts on the open transaction (what it took in it), gone once the
// transaction ends: by the connection's commit, rollback or abandonTransaction, or by the
// engine where it tells so (a time limit's or an error's rollback).
void markTransaction(Connection &connection);
bool transactionMarked(Connection &connection);

} // namespace sql
