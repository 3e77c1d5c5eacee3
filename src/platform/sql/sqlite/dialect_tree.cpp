// The T-SQL dialect: the tree of a statement's tokens, nested by parentheses, with its names
// joined, and the text it gives back.

#include "platform/sql/sqlite/dialect_internal.h"

#include <algorithm>

namespace sql::sqlite::dialect {

bool nest(const Seq &flat, qsizetype &i, Seq &out, bool inner, bool *tooDeep, int depth)
{
    while (i < flat.size()) {
        const Node &t = flat.at(i);
        if (isOp(t, "(")) {
            ++i;
            if (depth >= maxParenthesesDepth) {
                if (tooDeep)
                    *tooDeep = true;
                return false;
            }
            Node g{K::Group, {}, {}, {}, {}};
            if (!nest(flat, i, g.kids, true, tooDeep, depth + 1))
                return false;
            out << g;
            continue;
        }
        if (isOp(t, ")")) {
            ++i;
            return inner;
        }
        out << t;
        ++i;
    }
    return !inner;
}

QString unbalancedNear(const Seq &flat)
{
    int open = 0;
    for (const Node &t : flat) {
        if (isOp(t, "("))
            ++open;
        else if (isOp(t, ")") && --open < 0)
            return t.text;
    }
    return flat.isEmpty() ? QString() : emitNode(flat.last());
}

void mergeNames(Seq &seq)
{
    for (Node &n : seq)
        if (n.kind == K::Group)
            mergeNames(n.kids);
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &first = seq.at(i);
        if (first.kind != K::Word && first.kind != K::Quoted)
            continue;
        if (first.kind == K::Word && first.text.startsWith(u'@'))
            continue;
        QStringList parts{first.text};
        QString written = first.kind == K::Quoted ? u'[' + first.text + u']' : first.text;
        qsizetype j = i + 1;
        while (j < seq.size() && isOp(seq.at(j), ".")) {
            if (j + 1 < seq.size() && (seq.at(j + 1).kind == K::Word || seq.at(j + 1).kind == K::Quoted)) {
                parts << seq.at(j + 1).text;
                written += u'.' + seq.at(j + 1).text;
                j += 2;
            } else if (j + 1 < seq.size() && isOp(seq.at(j + 1), "*")) {
                parts << QStringLiteral("*");
                written += QStringLiteral(".*");
                j += 2;
                break;
            } else if (j + 1 < seq.size() && isOp(seq.at(j + 1), ".")) {
                parts << QString(); // db..table
                written += u'.';
                j += 1;
            } else {
                break;
            }
        }
        if (parts.size() > 1) {
            seq[i] = Node::name(parts, written);
            seq.remove(i + 1, j - i - 1);
        }
    }
}

QString quoteIdent(const QString &id)
{
    return u'"' + QString(id).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

bool plainIdent(const QString &p)
{
    if (p.isEmpty() || p.at(0).isDigit())
        return false;
    for (QChar c : p)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127)
            return false;
    return true;
}

// The words that end a name or an expression, in ASCII order for a binary search: a word is
// looked up for nearly every token of a statement, so without a copy or a hash of its text.
constexpr const char *stopWords[] = {
    "add", "all", "alter", "and", "any", "as", "asc", "between", "by", "case", "check", "collate", "constraint",
    "create", "cross", "default", "delete", "desc", "distinct", "drop", "else", "end", "escape", "except", "exists",
    "from", "full", "glob", "group", "having", "in", "index", "inner", "insert", "intersect", "into", "is", "join",
    "key", "left", "like", "limit", "match", "not", "offset", "on", "or", "order", "outer", "percent", "primary",
    "references", "regexp", "right", "select", "set", "some", "table", "then", "top", "union", "unique", "update",
    "values", "when", "where", "with"};

// -1, 0 or 1 as `word` (ASCII letters of either case) sorts before, as or after the stop word.
int compareWord(QStringView word, const char *stop)
{
    qsizetype i = 0;
    for (; i < word.size() && stop[i]; ++i) {
        char16_t c = word.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != char16_t(stop[i]))
            return c < char16_t(stop[i]) ? -1 : 1;
    }
    if (i == word.size())
        return stop[i] ? -1 : 0;
    return 1;
}

} // namespace

QString emitNode(const Node &n)
{
    switch (n.kind) {
    case K::Quoted:
        return quoteIdent(n.text);
    case K::Group:
        return u'(' + emit(n.kids) + u')';
    case K::Name: {
        QStringList out;
        for (const QString &p : n.parts)
            out << (p == u"*" || plainIdent(p) ? p : quoteIdent(p));
        return out.join(u'.');
    }
    case K::Word:
        if (n.text.startsWith(u'#'))
            return quoteIdent(n.text);
        return n.text;
    default:
        return n.text;
    }
}

QString emit(const Seq &seq)
{
    QString out;
    const Node *prev = nullptr;
    for (const Node &n : seq) {
        const bool call = n.kind == K::Group && prev
            && ((prev->kind == K::Word && !isStopWord(*prev)) || prev->kind == K::Name);
        if (!out.isEmpty() && !isOp(n, ",") && !isOp(n, ";") && !call)
            out += u' ';
        out += emitNode(n);
        prev = &n;
    }
    return out;
}

QList<Seq> splitTop(const Seq &seq, const char *op)
{
    QList<Seq> out{Seq()};
    for (const Node &n : seq) {
        if (isOp(n, op))
            out << Seq();
        else
            out.last() << n;
    }
    return out;
}

bool eachSetOperand(Seq &seq, void (*rewrite)(Seq &))
{
    const auto setOperator = [](const Node &n) { return is(n, "union") || is(n, "except") || is(n, "intersect"); };
    if (std::none_of(seq.cbegin(), seq.cend(), setOperator))
        return false;
    Seq out;
    out.reserve(seq.size());
    Seq part;
    const auto done = [&] {
        rewrite(part);
        for (Node &n : part)
            out << std::move(n);
        part.clear();
    };
    for (qsizetype i = 0; i < seq.size(); ++i) {
        if (!setOperator(seq.at(i))) {
            part << std::move(seq[i]);
            continue;
        }
        done();
        out << std::move(seq[i]);
        if (i + 1 < seq.size() && is(seq.at(i + 1), "all"))
            out << std::move(seq[++i]);
    }
    done();
    seq = std::move(out);
    return true;
}

Seq joinWith(const QList<Seq> &parts, const char *op)
{
    Seq out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i)
            out << Node::op(QLatin1String(op));
        out << parts.at(i);
    }
    return out;
}

bool isStopWord(const Node &n)
{
    if (n.kind != K::Word || n.text.size() < 2 || n.text.size() > 10)
        return false;
    const auto found = std::lower_bound(std::begin(stopWords), std::end(stopWords), n.text,
                                        [](const char *stop, const QString &word) { return compareWord(word, stop) > 0; });
    return found != std::end(stopWords) && compareWord(n.text, *found) == 0;
}

QString schemaOfName(const Node &n)
{
    return n.kind == K::Name && n.parts.size() >= 2 ? n.parts.at(n.parts.size() - 2) : QString();
}

QString lastPart(const Node &n)
{
    return n.kind == K::Name ? n.parts.last() : n.text;
}

} // namespace sql::sqlite::dialect
