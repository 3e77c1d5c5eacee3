#pragma once

#include <QString>

namespace sql {

// True when the text is one single SELECT statement that reads and changes nothing: its
// first word is SELECT, and outside string literals, quoted names and comments it holds no
// second statement (no ";" before its end, no GO line, no word that begins a statement that
// writes, runs code or changes the session, no SELECT ... INTO) and no comment inside a
// comment. The text is read as the embedded engine reads it (tsql_tokens.h). Meant for
// statements that come from a file or the database (a print template, a report
// definition) and must only read; on SQL Server, where statements of a batch need no
// separator, the first word alone proves nothing.
bool isSingleSelect(const QString &statement, QString *reason = nullptr);

} // namespace sql
