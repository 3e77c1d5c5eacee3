// The T-SQL dialect: the tree of a statement's tokens, nested by parentheses, with its names
// joined, and the text it gives back.

#include "platform/sql/sqlite/dialect_internal.h"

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

const QSet<QString> &stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"select", "from", "where", "and", "or", "not", "group", "order", "by", "having", "as",
                              "on", "join", "inner", "left", "right", "outer", "cross", "full", "union", "all",
                              "distinct", "top", "set", "values", "into", "insert", "update", "delete", "when",
                              "then", "else", "end", "case", "is", "in", "like", "between", "exists", "escape",
                              "asc", "desc", "limit", "create", "table", "index", "drop", "alter", "add", "primary",
                              "key", "references", "default", "constraint", "unique", "check", "collate", "with",
                              "any", "some", "except", "intersect", "offset", "percent", "glob", "regexp", "match"})
            s.insert(QLatin1String(w));
        return s;
    }();
    return words;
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
    return n.kind == K::Word && stopWords().contains(n.text.toLower());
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
