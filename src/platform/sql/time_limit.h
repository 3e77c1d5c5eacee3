#pragma once

// Why a statement ended at its time limit (SQLSTATE HYT00), where the engine can tell: the
// error's native number is SQL Server's own for the cause. An engine that cannot tell (ODBC,
// whose driver reports its query timeout alike for both) leaves it 0.

#include "platform/sql/sql.h"

namespace sql {

// It waited for another connection's lock ("Lock request time out period exceeded.").
inline constexpr int lockWaitEnded = 1222;
// It ran that long by itself and was cancelled (the server's number for a cancelled statement).
inline constexpr int statementCancelled = 3617;

// Its wait for another connection's lock was stopped (Connection::setLockWaitHandler); the
// server's number for a batch its client aborted.
inline constexpr int lockWaitStopped = 3980;

// The lock it would wait for is held by another connection of this same program, used by the
// same thread, in a transaction that cannot end while this statement waits: the wait could
// only end at the time limit, holding every other workstation's writer behind it meanwhile.
// It ends at once instead, its transaction rolled back, as the server ends a deadlock's
// victim (its number, under SQLSTATE 40001).
inline constexpr int waitsForItsOwnWorkstation = 1205;

// The commit of a transaction that was ended before its thread waited on the clerk
// (Connection::abandonTransaction): nothing of it was stored.
inline constexpr int abandonedBeforeCommit = 3902;

inline bool wasAbandoned(const ErrorInfo &error)
{
    return error.sqlState == u"25000" && error.nativeError == abandonedBeforeCommit;
}

inline bool endedWaitingForLock(const ErrorInfo &error)
{
    return error.sqlState == u"HYT00" && error.nativeError == lockWaitEnded;
}

inline bool waitWasStopped(const ErrorInfo &error)
{
    return error.sqlState == u"HYT00" && error.nativeError == lockWaitStopped;
}

inline bool waitedForItsOwnWorkstation(const ErrorInfo &error)
{
    return error.sqlState == u"40001" && error.nativeError == waitsForItsOwnWorkstation;
}

inline bool ranTooLong(const ErrorInfo &error)
{
    return error.sqlState == u"HYT00" && error.nativeError == statementCancelled;
}

} // namespace sql
