// The T-SQL dialect: a statement text cut into tokens.

#include "platform/sql/sqlite/dialect_internal.h"

#include "platform/sql/tsql_tokens.h"

#include <algorithm>
#include <array>
#include <vector>

namespace sql::sqlite::dialect {

namespace {

// An operator of one ASCII character, one shared text for each (a statement holds hundreds of
// commas, parentheses and comparisons).
const QString &oneCharacterOp(char c)
{
    static const auto texts = [] {
        std::array<QString, 128> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = QString(QChar(char16_t(i)));
        return all;
    }();
    return texts[size_t(uchar(c))];
}

// A money literal ($12, $12.50, $.5: the reader gives "$12" and ".50"; €12.50, £5, ¥.5: a sign
// and a number) as CAST(12.50 AS money), which the engine would otherwise take for a parameter
// of its own, never given a value, or refuse as a character it does not know.
void moneyLiterals(Seq &flat)
{
    for (qsizetype i = 0; i < flat.size(); ++i) {
        const Node &n = flat.at(i);
        QString number;
        qsizetype end = i + 1;
        if (n.kind == K::Op && (n.text == u"€" || n.text == u"£" || n.text == u"¥") && end < flat.size()
            && flat.at(end).kind == K::Number) {
            number = flat.at(end++).text;
        } else if (n.kind == K::Word && n.text.startsWith(u'$')
                   && std::all_of(n.text.cbegin() + 1, n.text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            number = n.text.mid(1);
        } else {
            continue;
        }
        if (n.kind == K::Word && end < flat.size() && flat.at(end).kind == K::Number && flat.at(end).text.startsWith(u'.'))
            number += flat.at(end++).text;
        if (number.isEmpty() || number == u"." || number.contains(u'e') || number.contains(u'E'))
            continue;
        if (number.startsWith(u'.'))
            number.prepend(u'0');
        const Seq cast{Node::word(QStringLiteral("cast")), Node::op(QStringLiteral("(")), Node{K::Number, number, {}, {}, {}},
                       Node::word(QStringLiteral("as")), Node::word(QStringLiteral("money")), Node::op(QStringLiteral(")"))};
        flat.remove(i, end - i);
        for (qsizetype k = 0; k < cast.size(); ++k)
            flat.insert(i + k, cast.at(k));
        i += cast.size() - 1;
    }
}

} // namespace

Tokens tokenize(const QString &s)
{
    Tokens out;
    out.flat.reserve(qMin<qsizetype>(s.size() / 4, 4096) + 8); // about a token for four characters
    // For each open parenthesis, the commas counted in it when it opens an IN list, else -1.
    std::vector<qint64> commas;
    bool afterIn = false;
    const TsqlError error = scanTsql(s, [&](const TsqlToken &t) {
        if (t.kind == TsqlToken::Op) {
            const QChar c = s.at(t.begin);
            if (c == u'(' && t.end == t.begin + 1)
                commas.push_back(afterIn ? 0 : -1);
            else if (c == u')' && !commas.empty())
                commas.pop_back();
            else if (c == u',' && !commas.empty() && commas.back() >= 0 && ++commas.back() >= maxInListItems) {
                out.longInList = true;
                return false;
            }
        }
        if (t.kind != TsqlToken::Comment)
            afterIn = t.kind == TsqlToken::Word && t.end - t.begin == 2
                && QStringView(s).mid(t.begin, 2).compare(u"in", Qt::CaseInsensitive) == 0;
        switch (t.kind) {
        case TsqlToken::Comment:
            break;
        case TsqlToken::BatchEnd:
            out.flat << Node::op(QStringLiteral(";"));
            // A batch run again (GO n) is the script tool's, no statement: the server's
            // syntax error, as the word GO is.
            if (t.repeat > 1)
                out.flat << Node::word(QStringLiteral("GO"));
            break;
        case TsqlToken::String:
            out.flat << Node::string(t.value);
            break;
        case TsqlToken::Quoted:
            if (t.value.size() > maxIdentifierLength && out.tooLong.isEmpty())
                out.tooLong = t.value;
            out.flat << Node::quoted(t.value);
            break;
        case TsqlToken::Number:
            out.flat << Node{K::Number, s.mid(t.begin, t.end - t.begin), {}, {}, {}};
            break;
        case TsqlToken::Word:
            if (t.end - t.begin > maxIdentifierLength && out.tooLong.isEmpty())
                out.tooLong = s.mid(t.begin, t.end - t.begin);
            out.flat << Node::word(s.mid(t.begin, t.end - t.begin));
            break;
        case TsqlToken::Op:
            if (t.end == t.begin + 1 && s.at(t.begin).unicode() < 128)
                out.flat << Node::op(oneCharacterOp(char(s.at(t.begin).unicode())));
            else
                out.flat << Node::op(s.mid(t.begin, t.end - t.begin));
            break;
        }
        return true;
    }, &out.errorAt);
    out.ok = error == TsqlError::None;
    out.openComment = error == TsqlError::OpenComment;
    moneyLiterals(out.flat);
    return out;
}

int caseDepth(const Seq &flat)
{
    int depth = 0;
    int deepest = 0;
    for (const Node &t : flat) {
        if (is(t, "case"))
            deepest = std::max(deepest, ++depth);
        else if (depth > 0 && is(t, "end"))
            --depth;
    }
    return deepest;
}

} // namespace sql::sqlite::dialect
