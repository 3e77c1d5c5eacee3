#include "platform/sql/tsql_statements.h"

#include "platform/sql/tsql_tokens.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace sql {

namespace {

// The words the cutting looks at; every other word is None.
enum class Kw {
    None, Add, After, All, Alter, As, Begin, Break, Case, Catch, Column, Commit, Continue, Create, Database,
    Declare, Default, Delete, Deny, Distributed, Drop, Else, End, Except, Exec, Execute, Exists, Explain, From,
    Function, Goto, Grant, If, Index, Insert, Intersect, Login, Merge, Not, On, Or, Pragma, Print, Proc, Procedure,
    Raiserror, Release, Return, Revoke, Role, Rollback, Save, Savepoint, Schema, Select, Set, Synonym, Table, Throw,
    To, Tran, Transaction, Trigger, Truncate, Try, Type, Union, Update, Use, User, Values, View, Waitfor, While,
    With, Work,
};

struct Keyword {
    const char *text; // lower case, in ascending order
    Kw kw;
};

constexpr Keyword keywords[] = {
    {"add", Kw::Add},
    {"after", Kw::After},
    {"all", Kw::All},
    {"alter", Kw::Alter},
    {"as", Kw::As},
    {"begin", Kw::Begin},
    {"break", Kw::Break},
    {"case", Kw::Case},
    {"catch", Kw::Catch},
    {"column", Kw::Column},
    {"commit", Kw::Commit},
    {"continue", Kw::Continue},
    {"create", Kw::Create},
    {"database", Kw::Database},
    {"declare", Kw::Declare},
    {"default", Kw::Default},
    {"delete", Kw::Delete},
    {"deny", Kw::Deny},
    {"distributed", Kw::Distributed},
    {"drop", Kw::Drop},
    {"else", Kw::Else},
    {"end", Kw::End},
    {"except", Kw::Except},
    {"exec", Kw::Exec},
    {"execute", Kw::Execute},
    {"exists", Kw::Exists},
    {"explain", Kw::Explain},
    {"from", Kw::From},
    {"function", Kw::Function},
    {"goto", Kw::Goto},
    {"grant", Kw::Grant},
    {"if", Kw::If},
    {"index", Kw::Index},
    {"insert", Kw::Insert},
    {"intersect", Kw::Intersect},
    {"login", Kw::Login},
    {"merge", Kw::Merge},
    {"not", Kw::Not},
    {"on", Kw::On},
    {"or", Kw::Or},
    {"pragma", Kw::Pragma},
    {"print", Kw::Print},
    {"proc", Kw::Proc},
    {"procedure", Kw::Procedure},
    {"raiserror", Kw::Raiserror},
    {"release", Kw::Release},
    {"return", Kw::Return},
    {"revoke", Kw::Revoke},
    {"role", Kw::Role},
    {"rollback", Kw::Rollback},
    {"save", Kw::Save},
    {"savepoint", Kw::Savepoint},
    {"schema", Kw::Schema},
    {"select", Kw::Select},
    {"set", Kw::Set},
    {"synonym", Kw::Synonym},
    {"table", Kw::Table},
    {"throw", Kw::Throw},
    {"to", Kw::To},
    {"tran", Kw::Tran},
    {"transaction", Kw::Transaction},
    {"trigger", Kw::Trigger},
    {"truncate", Kw::Truncate},
    {"try", Kw::Try},
    {"type", Kw::Type},
    {"union", Kw::Union},
    {"update", Kw::Update},
    {"use", Kw::Use},
    {"user", Kw::User},
    {"values", Kw::Values},
    {"view", Kw::View},
    {"waitfor", Kw::Waitfor},
    {"while", Kw::While},
    {"with", Kw::With},
    {"work", Kw::Work},
};

// Compares a word with a lower-case keyword, letters of the word in any case.
int compareKeyword(QStringView word, const char *keyword)
{
    qsizetype i = 0;
    for (; i < word.size() && keyword[i]; ++i) {
        const char16_t c = word[i].unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if (lower != char16_t(keyword[i]))
            return lower < char16_t(keyword[i]) ? -1 : 1;
    }
    if (i < word.size())
        return 1;
    return keyword[i] ? -1 : 0;
}

// The keywords by their first letter: where those of each letter begin in the table.
struct Letters {
    int begin[27] = {};
    constexpr Letters()
    {
        int k = 0;
        for (int letter = 0; letter < 26; ++letter) {
            begin[letter] = k;
            while (k < int(std::size(keywords)) && keywords[k].text[0] == 'a' + letter)
                ++k;
        }
        begin[26] = k;
    }
};
constexpr Letters letters;

// Called for every word outside parentheses of every statement the program sends: most words are
// names, found no keyword by their first letter and length or after a few comparisons.
Kw keyword(const TsqlStatementToken &t)
{
    if (t.kind != TsqlStatementToken::Word || t.text.size() < 2 || t.text.size() > 11)
        return Kw::None;
    char16_t c = t.text[0].unicode();
    if (c >= u'A' && c <= u'Z')
        c = char16_t(c + 32);
    if (c < u'a' || c > u'z')
        return Kw::None;
    for (int k = letters.begin[c - u'a']; k < letters.begin[c - u'a' + 1]; ++k)
        if (const int order = compareKeyword(t.text, keywords[k].text); order <= 0)
            return order == 0 ? keywords[k].kw : Kw::None;
    return Kw::None;
}

// The statements of T-SQL the embedded engine does not run: control of flow, variables,
// procedures and MERGE.
bool controlOfFlow(Kw k)
{
    switch (k) {
    case Kw::If:
    case Kw::Else:
    case Kw::While:
    case Kw::Break:
    case Kw::Continue:
    case Kw::Goto:
    case Kw::Return:
    case Kw::Waitfor:
    case Kw::Declare:
    case Kw::Exec:
    case Kw::Execute:
    case Kw::Raiserror:
    case Kw::Throw:
    case Kw::Merge:
    case Kw::Try:
    case Kw::Catch:
        return true;
    default:
        return false;
    }
}

ErrorInfo syntaxError(int native, const QString &message)
{
    ErrorInfo e;
    e.sqlState = QStringLiteral("42000");
    e.nativeError = native;
    e.message = message;
    return e;
}

// What the statement being read has taken so far.
struct Statement {
    Kw verb = Kw::None;      // its first word (for a common table expression, the
                             // statement after it)
    bool wholeBatch = false; // CREATE VIEW, PROCEDURE, FUNCTION, TRIGGER: to the
                             // end of the batch
    bool taken = false;      // INSERT: its VALUES, SELECT or EXEC; WITH: its statement
    bool sawSet = false;     // UPDATE: its SET
    bool afterTo = false;    // GRANT, REVOKE, DENY: past the privileges (TO or FROM)
    int caseDepth = 0;
};

class Cutter {
public:
    explicit Cutter(std::span<const TsqlStatementToken> tokens) : t_(tokens) {}

    TsqlStatements cut()
    {
        int depth = 0;
        bool inStatement = false;
        Kw prev = Kw::None;
        for (qsizetype i = 0; i < qsizetype(t_.size()) && !out_.refused.isError(); ++i) {
            const TsqlStatementToken &t = t_[i];
            switch (t.kind) {
            case TsqlStatementToken::End:
                if (depth == 0)
                    inStatement = false;
                prev = Kw::None;
                continue;
            case TsqlStatementToken::Open:
                if (!inStatement)
                    begin(i, Kw::None);
                inStatement = true;
                ++depth;
                prev = Kw::None;
                continue;
            case TsqlStatementToken::Close:
                depth = std::max(0, depth - 1);
                prev = Kw::None;
                continue;
            default:
                break;
            }
            if (depth > 0)
                continue;
            const Kw k = keyword(t);
            if (!inStatement) {
                inStatement = true;
                begin(i, k);
            } else if (goesOn(i, k, prev)) {
                // taken into the statement being read
            } else {
                begin(i, k);
            }
            prev = k;
        }
        return std::move(out_);
    }

private:
    Kw at(qsizetype i) const { return i < qsizetype(t_.size()) ? keyword(t_[i]) : Kw::None; }

    void refuse(ErrorInfo e) { out_.refused = std::move(e); }

    void unsupported(qsizetype i)
    {
        ErrorInfo e;
        e.sqlState = QStringLiteral("0A000");
        e.message = QStringLiteral("The embedded engine does not run T-SQL's %1 "
                                   "statement: nothing of the batch was run.")
                        .arg(t_[i].text.toString().toUpper());
        refuse(e);
    }

    void begin(qsizetype i, Kw k)
    {
        out_.starts << i;
        s_ = Statement{};
        s_.verb = k;
        if (controlOfFlow(k)) {
            unsupported(i);
            return;
        }
        switch (k) {
        case Kw::End:
            refuse(syntaxError(156, QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(t_[i].text)));
            break;
        case Kw::Savepoint:
        case Kw::Release:
            refuse(syntaxError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(t_[i].text)));
            break;
        case Kw::Begin:
            // BEGIN TRAN; a block (BEGIN ... END, TRY, CATCH) belongs to control of flow.
            if (const Kw next = at(i + 1); next != Kw::Tran && next != Kw::Transaction)
                unsupported(i);
            break;
        case Kw::Commit:
        case Kw::Rollback:
            // COMMIT [WORK | TRAN [name]], ROLLBACK likewise: another name after it, or the
            // engine's own ROLLBACK TO, is the server's syntax error.
            if (i + 1 < qsizetype(t_.size()) && t_[i + 1].kind == TsqlStatementToken::Word
                && (at(i + 1) == Kw::None || at(i + 1) == Kw::To))
                refuse(syntaxError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(t_[i + 1].text)));
            break;
        case Kw::Save:
            // SAVE TRAN name.
            if (const Kw tran = at(i + 1); tran != Kw::Tran && tran != Kw::Transaction)
                refuse(syntaxError(
                    102,
                    QStringLiteral("Incorrect syntax near '%1'.").arg(t_[qMin(i + 1, qsizetype(t_.size()) - 1)].text)));
            else if (i + 2 >= qsizetype(t_.size())
                     || !(t_[i + 2].kind == TsqlStatementToken::Other
                          || (t_[i + 2].kind == TsqlStatementToken::Word && at(i + 2) == Kw::None)))
                refuse(syntaxError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(t_[i + 1].text)));
            break;
        case Kw::Create: {
            // CREATE OR ALTER: as CREATE.
            const qsizetype object = at(i + 1) == Kw::Or && at(i + 2) == Kw::Alter ? i + 3 : i + 1;
            if (const Kw what = at(object); what == Kw::View || what == Kw::Procedure || what == Kw::Proc
                                           || what == Kw::Function || what == Kw::Trigger) {
                s_.wholeBatch = true;
                // Such a definition is its batch's only statement.
                if (out_.starts.size() > 1)
                    refuse(syntaxError(111, QStringLiteral("'CREATE %1' must be the first statement in a query batch.")
                                                .arg(what == Kw::Proc ? QStringLiteral("PROCEDURE")
                                                                      : t_[object].text.toString().toUpper())));
            }
            break;
        }
        case Kw::Alter:
            // ALTER VIEW: its query to the end of the batch, as CREATE VIEW's.
            if (at(i + 1) == Kw::View) {
                s_.wholeBatch = true;
                if (out_.starts.size() > 1)
                    refuse(syntaxError(111, QStringLiteral("'ALTER VIEW' must be the first statement in a query batch.")));
            }
            break;
        default:
            break;
        }
    }

    // A common table expression: WITH name [(columns)] AS (...).
    bool tableExpression(qsizetype i) const
    {
        qsizetype j = i + 1;
        if (j >= qsizetype(t_.size()) || t_[j].kind != TsqlStatementToken::Word)
            return false;
        ++j;
        if (j < qsizetype(t_.size()) && t_[j].kind == TsqlStatementToken::Open) {
            int depth = 0;
            for (; j < qsizetype(t_.size()); ++j) {
                if (t_[j].kind == TsqlStatementToken::Open)
                    ++depth;
                else if (t_[j].kind == TsqlStatementToken::Close && --depth == 0)
                    break;
            }
            ++j;
        }
        return at(j) == Kw::As;
    }

    // Whether the word at i goes on with the statement being read (else it begins the next).
    bool goesOn(qsizetype i, Kw k, Kw prev)
    {
        if (s_.wholeBatch)
            return true;
        if (k == Kw::Case) {
            ++s_.caseDepth;
            return true;
        }
        if (k == Kw::End && s_.caseDepth > 0) {
            --s_.caseDepth;
            return true;
        }
        if (s_.caseDepth > 0 || k == Kw::None)
            return true;
        // The engine's own EXPLAIN [QUERY PLAN] (a diagnosis, never the program's) takes the
        // statement after it.
        if (s_.verb == Kw::Explain && !s_.taken) {
            s_.taken = true;
            s_.verb = k;
            return true;
        }
        const bool definition = s_.verb == Kw::Create || s_.verb == Kw::Alter;
        if ((s_.verb == Kw::Grant || s_.verb == Kw::Revoke || s_.verb == Kw::Deny) && !s_.afterTo) {
            // The privileges (SELECT, INSERT, UPDATE, DELETE, EXECUTE, CREATE TABLE ...) up to TO
            // or FROM and the principals.
            s_.afterTo = k == Kw::To || k == Kw::From;
            return true;
        }
        // ... WITH GRANT OPTION after the principals.
        if ((s_.verb == Kw::Grant || s_.verb == Kw::Revoke || s_.verb == Kw::Deny) && k == Kw::Grant && prev == Kw::With)
            return true;
        switch (k) {
        case Kw::End:
            return false; // refused as it begins a statement
        case Kw::Select:
            if (prev == Kw::Union || prev == Kw::All || prev == Kw::Except || prev == Kw::Intersect)
                return true;
            if ((s_.verb == Kw::Insert || s_.verb == Kw::With) && !s_.taken) {
                s_.taken = true;
                return true;
            }
            return false;
        case Kw::Insert:
        case Kw::Update:
        case Kw::Delete:
        case Kw::Merge:
            // ON DELETE / ON UPDATE of a reference.
            if (definition && prev == Kw::On)
                return true;
            if (s_.verb == Kw::With && !s_.taken) {
                // An INSERT after its common table expressions still takes its SELECT or VALUES.
                s_.taken = k != Kw::Insert;
                s_.verb = k;
                return true;
            }
            return false;
        case Kw::Set:
            if (s_.verb == Kw::Update && !s_.sawSet) {
                s_.sawSet = true;
                return true;
            }
            // ON DELETE SET NULL, ON UPDATE SET DEFAULT.
            return definition && (prev == Kw::Delete || prev == Kw::Update);
        case Kw::Exec:
        case Kw::Execute:
            if (s_.verb == Kw::Insert && !s_.taken) {
                s_.taken = true;
                return true;
            }
            return false;
        case Kw::Values:
        case Kw::Default:
            if (s_.verb == Kw::Insert)
                s_.taken = true;
            return true;
        case Kw::Drop:
            if (s_.verb == Kw::Alter) {
                // ALTER TABLE ... DROP COLUMN / CONSTRAINT goes on; DROP TABLE begins a statement.
                const Kw what = at(i + 1);
                return !(what == Kw::Table || what == Kw::View || what == Kw::Index || what == Kw::Procedure
                         || what == Kw::Proc || what == Kw::Function || what == Kw::Trigger || what == Kw::Database
                         || what == Kw::Schema || what == Kw::User || what == Kw::Login || what == Kw::Role
                         || what == Kw::Type || what == Kw::Synonym);
            }
            return false;
        case Kw::Alter:
            return s_.verb == Kw::Alter && at(i + 1) == Kw::Column;
        case Kw::If:
            // DROP TABLE IF EXISTS, ALTER TABLE ... DROP COLUMN IF EXISTS.
            return (s_.verb == Kw::Drop || s_.verb == Kw::Alter || s_.verb == Kw::Create)
                   && (at(i + 1) == Kw::Exists || at(i + 1) == Kw::Not);
        case Kw::With:
            return !tableExpression(i);
        case Kw::Begin:
        case Kw::Commit:
        case Kw::Rollback:
        case Kw::Save:
        case Kw::Print:
        case Kw::Use:
        case Kw::Grant:
        case Kw::Revoke:
        case Kw::Deny:
        case Kw::Truncate:
        case Kw::Create:
            return false;
        default:
            // THROW, TRY and CATCH are no reserved words: a statement only at a statement's start.
            return !controlOfFlow(k) || k == Kw::Throw || k == Kw::Try || k == Kw::Catch;
        }
    }

    std::span<const TsqlStatementToken> t_;
    TsqlStatements out_;
    Statement s_;
};

} // namespace

TsqlStatements tsqlStatements(std::span<const TsqlStatementToken> tokens)
{
    return Cutter(tokens).cut();
}

QList<TsqlBatch> tsqlBatches(const QString &script)
{
    QList<TsqlBatch> out;
    std::vector<TsqlStatementToken> tokens;
    std::vector<std::pair<qsizetype, qsizetype>> spans; // each token's place in the script
    qsizetype batchBegin = 0;
    const auto finish = [&](int repeat) {
        const TsqlStatements cut = tsqlStatements(tokens);
        TsqlBatch batch;
        batch.refused = cut.refused;
        batch.repeat = repeat;
        for (qsizetype k = 0; k < cut.starts.size(); ++k) {
            const qsizetype from = spans[size_t(cut.starts.at(k))].first;
            const qsizetype to =
                k + 1 < cut.starts.size() ? spans[size_t(cut.starts.at(k + 1))].first : spans.back().second;
            batch.statements << script.mid(from, to - from);
        }
        if (!batch.statements.isEmpty() || batch.refused.isError())
            out << batch;
        tokens.clear();
        spans.clear();
    };
    const TsqlError error = scanTsql(script, [&](const TsqlToken &t) {
        switch (t.kind) {
        case TsqlToken::Comment:
            return true;
        case TsqlToken::BatchEnd:
            finish(t.repeat);
            batchBegin = t.end;
            return true;
        case TsqlToken::Word:
            tokens.push_back({TsqlStatementToken::Word, QStringView(script).mid(t.begin, t.end - t.begin)});
            break;
        case TsqlToken::Op: {
            const QStringView op = QStringView(script).mid(t.begin, t.end - t.begin);
            const auto kind = op == u"("   ? TsqlStatementToken::Open
                              : op == u")" ? TsqlStatementToken::Close
                              : op == u";" ? TsqlStatementToken::End
                                           : TsqlStatementToken::Other;
            tokens.push_back({kind, op});
            break;
        }
        default:
            tokens.push_back({TsqlStatementToken::Other, QStringView()});
            break;
        }
        spans.emplace_back(t.begin, t.end);
        return true;
    });
    if (error != TsqlError::None) {
        // The engine refuses the text with the server's error for what is not closed.
        TsqlBatch batch;
        batch.statements << script.mid(batchBegin);
        out << batch;
        return out;
    }
    finish(1);
    return out;
}

bool controlsTransaction(const QString &text)
{
    std::vector<TsqlStatementToken> tokens;
    const TsqlError error = scanTsql(text, [&](const TsqlToken &t) {
        const QStringView s = QStringView(text).mid(t.begin, t.end - t.begin);
        switch (t.kind) {
        case TsqlToken::Comment:
            return true;
        case TsqlToken::BatchEnd:
            tokens.push_back({TsqlStatementToken::End, s});
            return true;
        case TsqlToken::Word:
            tokens.push_back({TsqlStatementToken::Word, s});
            return true;
        case TsqlToken::Op:
            tokens.push_back({s == u"(" ? TsqlStatementToken::Open
                              : s == u")" ? TsqlStatementToken::Close
                              : s == u";" ? TsqlStatementToken::End
                                          : TsqlStatementToken::Other,
                              s});
            return true;
        default:
            tokens.push_back({TsqlStatementToken::Other, QStringView()});
            return true;
        }
    });
    if (error != TsqlError::None)
        return false;
    const auto word = [&tokens](qsizetype i, const char *w) {
        return i < qsizetype(tokens.size()) && tokens[size_t(i)].kind == TsqlStatementToken::Word
               && tokens[size_t(i)].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    for (const qsizetype i : tsqlStatements(tokens).starts) {
        if (word(i, "commit") || word(i, "rollback"))
            return true;
        // Implicit transactions switched off would let the step's next statements commit on
        // their own, and the caller's later ones after the step.
        if (word(i, "set") && word(i + 1, "implicit_transactions"))
            return true;
        if ((word(i, "begin") || word(i, "save"))
            && (word(i + 1, "tran") || word(i + 1, "transaction") || (word(i, "begin") && word(i + 1, "distributed"))))
            return true;
    }
    return false;
}

} // namespace sql
