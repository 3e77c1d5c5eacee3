#pragma once

// Where the statements of a T-SQL batch begin, as the server reads them: a statement ends where the
// next one begins, with or without ';'. Both the embedded engine's rewriter (on its tokens) and the
// tsql tool (on a script's text) cut a batch here, so that a statement is never taken into the one
// before it (a BEGIN TRAN that would swallow the DELETE after it, a SET NOCOUNT ON that would
// swallow an INSERT).
//
// A word begins a statement where T-SQL has a statement begin with it and the statement being read
// cannot go on with it: SELECT after UNION, after INSERT's column list or inside a view's
// definition, SET after UPDATE, DELETE in ON DELETE or a GRANT's privileges, DROP COLUMN in ALTER
// TABLE go on with their statement. A batch the server would refuse before running any of it is
// refused here whole: END outside CASE, the embedded engine's own SAVEPOINT and RELEASE (the
// server's syntax errors), and the statements of T-SQL the embedded engine does not run (control of
// flow, variables, procedures), which would otherwise run some statements of the batch and not
// others.

#include "platform/sql/sql.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <span>

namespace sql {

// A token as the cutting sees it (literals, quoted names and numbers are Other; comments are left
// out by the caller).
struct TsqlStatementToken {
    enum Kind { Word, Open, Close, End, Other }; // End: ';' or a GO line
    Kind kind = Other;
    QStringView text;
};

struct TsqlStatements {
    // The index of each statement's first token, in order (an End token begins none).
    QList<qsizetype> starts;
    // Set when the batch is refused whole, as the server refuses it before running any of it.
    ErrorInfo refused;
};

TsqlStatements tsqlStatements(std::span<const TsqlStatementToken> tokens);

// A script cut into batches (at GO lines, GO n running the batch n times) and each batch into its statements' texts (each as it
// stands in the script, its comments and closing ';' included). A batch whose text holds a comment
// or quotation that is not closed is one statement, for the engine to refuse.
struct TsqlBatch {
    QStringList statements;
    ErrorInfo refused; // as TsqlStatements::refused
    int repeat = 1;    // how many times the batch runs (GO n ending it)
    // The batch's text, from its first statement's beginning to its end.
    QString text() const { return statements.join(QString()); }
};
QList<TsqlBatch> tsqlBatches(const QString &script);

// Whether a statement of the text, as the server cuts it, begins, ends or goes back in a
// transaction: BEGIN TRAN[SACTION] or BEGIN DISTRIBUTED, COMMIT, ROLLBACK, SAVE TRAN[SACTION].
// A text with a comment or quotation that is not closed holds none (the engine refuses it).
bool controlsTransaction(const QString &text);

} // namespace sql
