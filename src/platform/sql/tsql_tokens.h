#pragma once

// The one reader of T-SQL text into tokens. The read-only check (statement_check.h) and the
// embedded engine's rewriter (sqlite/dialect_tokens.cpp) both read a statement through it, so a
// statement the check takes for one select is the statement the engine runs: a comment, a
// literal or a quoted name ends for both where it ends on SQL Server.
//
// As the server reads it: "--" comments to the end of the line; "/* */" comments that nest
// ("/* /* */ */" is one comment); text literals '...' and N'...' and quoted names [...] and
// "..." in which a doubled closing mark stands for itself; a line that holds only GO, or GO and
// a count, ends a batch. Nothing else quotes: a backquote is an operator character, as on the server.

#include <QString>

#include <functional>

namespace sql {

struct TsqlToken {
    enum Kind { Word, Number, String, Quoted, Op, Comment, BatchEnd };
    Kind kind = Op;
    qsizetype begin = 0; // where it stands in the text
    qsizetype end = 0;
    // String: the literal's text (without quotes, doubled quotes made single); Quoted: the
    // name; else empty (the token is the text between begin and end).
    QString value;
    bool nested = false; // Comment: a block comment that holds another one
    int repeat = 1;      // BatchEnd: how many times the batch runs (GO n)
};

enum class TsqlError { None, OpenComment, OpenQuote };

// Hands each token of the text to `visit` in order, until the end of the text, a token it
// answers false to, or a comment or quotation that is not closed (then the error, and
// `*errorAt` is where that comment or quotation began).
TsqlError scanTsql(const QString &text, const std::function<bool(const TsqlToken &)> &visit,
                   qsizetype *errorAt = nullptr);

// Characters of a word: letters, digits and _ @ # $.
bool isTsqlWordChar(QChar c);

} // namespace sql
