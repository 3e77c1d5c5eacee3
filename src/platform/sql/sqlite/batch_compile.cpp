// A batch compiled as the server compiles it before it runs any of it: each of its
// statements translated and prepared, none of them run.

#include "platform/sql/sqlite/sqlite_connection.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace sql::sqlite {

bool SqliteConnection::compileBatch(const QList<Translated> &pieces, const QString &statement,
                                    QHash<int, QList<Translated>> &translated, ErrorInfo &error)
{
    // One statement alone is compiled as it runs: nothing else of its batch could have run.
    if (std::none_of(pieces.cbegin(), pieces.cend(), [](const Translated &p) { return p.kind == Translated::Later; }))
        return true;
    compiling_ = true;
    const auto done = qScopeGuard([this] { compiling_ = false; });
    // An INSERT's count of values is checked against the table as it is now; where the batch
    // makes, alters or drops a table, the one it will be is known only when the statement
    // runs (the server defers the statement on a table the batch makes).
    static const QRegularExpression tableChange(QStringLiteral(R"(\b(create|alter|drop)\s+table\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const bool tablesChange = tableChange.match(statement).hasMatch();
    // A column ALTER TABLE ADD names twice is known only when it runs where the batch drops a
    // column: a computed column dropped, its column altered and the computed column made again.
    static const QRegularExpression columnDrop(QStringLiteral(R"(\bdrop\s+column\b)"), QRegularExpression::CaseInsensitiveOption);
    const bool columnsDropped = tablesChange && columnDrop.match(statement).hasMatch();
    const auto compileError = [tablesChange, columnsDropped](const ErrorInfo &e) {
        const bool counts = e.nativeError == 213 || e.nativeError == 109 || e.nativeError == 110;
        return sqlite::compileError(e) && !(counts && tablesChange) && !(e.nativeError == 2705 && columnsDropped);
    };
    // Whether the steps of one statement compile; a step whose table is not there yet (an
    // earlier statement of the batch makes it) is compiled when it runs, as the server defers it.
    const auto compiles = [&](const QList<Translated> &steps) {
        for (const Translated &step : steps) {
            if (step.kind == Translated::Error) {
                if (compileError(step.error)) {
                    error = step.error;
                    return false;
                }
                continue;
            }
            if (step.kind != Translated::Sql)
                continue;
            const QByteArray text = step.sql.toUtf8();
            const char *tail = text.constData();
            const char *end = tail + text.size();
            while (tail < end) {
                sqlite3_stmt *stmt = nullptr;
                const char *next = nullptr;
                const int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &stmt, &next);
                sqlite3_finalize(stmt);
                if (rc != SQLITE_OK) {
                    ErrorInfo e;
                    setError(e, rc, statement);
                    // Whatever the engine cannot prepare the server cannot compile, but a
                    // table not there yet (the server defers its statement) and, where the
                    // batch changes tables, what the change may make right.
                    const bool unprepared = (rc & 0xff) == SQLITE_ERROR && e.nativeError != 208 && !tablesChange;
                    if (compileError(e) || unprepared) {
                        error = e;
                        return false;
                    }
                    break;
                }
                if (!next || next <= tail)
                    break;
                tail = next;
            }
        }
        return true;
    };
    QList<Translated> firstSteps;
    for (const Translated &piece : pieces) {
        if (piece.kind != Translated::Later) {
            firstSteps << piece;
            continue;
        }
        QList<Translated> steps;
        ErrorInfo e;
        if (!piece.translateLater(steps, e)) {
            if (compileError(e) || timedOut_) {
                error = e;
                return false;
            }
            continue; // translated again when the batch reaches it, and its error told then
        }
        for (Translated &step : steps)
            step.statement = piece.statement;
        if (!compiles(steps))
            return false;
        translated.insert(piece.statement, std::move(steps));
    }
    return compiles(firstSteps);
}

bool SqliteConnection::compile(const QString &statement, ErrorInfo &error)
{
    // The batch's translation counts against the statement's time limit as a run of it does.
    started_.start();
    timedOut_ = false;
    timeLimitCause_ = 0;
    const bool ok = compileWithinLimit(statement, error);
    started_.invalidate();
    if (!ok && timedOut_)
        batchTimedOut(error, statement);
    else if (!ok && error.sqlState == u"0A000")
        rollBackAfterError(error); // as a run of the batch refused (execute())
    return ok;
}

bool SqliteConnection::compileWithinLimit(const QString &statement, ErrorInfo &error)
{
    QList<Translated> pieces;
    ErrorInfo e;
    if (!dialect_->translate(statement, pieces, e, true)) {
        if (!compileError(e) && !timedOut_)
            return true;
        error = e;
    } else if (!pieces.isEmpty() && pieces.first().kind == Translated::Error) {
        if (!compileError(pieces.first().error))
            return true;
        error = pieces.first().error;
    } else {
        QHash<int, QList<Translated>> translated;
        if (compileBatch(pieces, statement, translated, error))
            return true;
    }
    error.statement = statement;
    error.endsBatch = true;
    return false;
}

} // namespace sql::sqlite
