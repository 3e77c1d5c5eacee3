#pragma once

// A hook that sees every statement a connection's select and statement objects send, and
// every commit and rollback. The benchmarks record an operation's statements with it to run
// the same statements bare, side by side with the operation.

#include <QString>

#include <functional>

namespace sql {

class Connection;

enum class TraceKind { Select, Statement, Commit, Rollback };

using StatementTrace = std::function<void(const Connection &connection, TraceKind kind, const QString &text)>;

// Sets the hook for the whole process (an empty function: none).
void setStatementTrace(StatementTrace trace);

} // namespace sql
