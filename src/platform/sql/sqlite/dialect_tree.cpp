// The T-SQL dialect: the tree of a statement's tokens, nested by parentheses, with its names
// joined, and the text it gives back.

#include "platform/sql/sqlite/dialect_internal.h"

#include <algorithm>
#include <array>
#include <cstring>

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
        // Only a name that a '.' follows is a chain of parts.
        if (i + 1 >= seq.size() || !isOp(seq.at(i + 1), "."))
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

bool isKeywordFolded(const QString &word, const char *keyword)
{
    return word.size() == qsizetype(std::strlen(keyword)) && word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

QString lowered(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return text.toLower();
    return text;
}

bool lowersTo(const QString &text, const char *word)
{
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i == text.size())
            return false;
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return text.toLower() == QLatin1String(word);
        if (asciiLower(c) != char16_t(uchar(word[i])))
            return false;
    }
    if (i == text.size())
        return true;
    // Longer: equal only where what follows lowers to nothing, which no ASCII character does.
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k).unicode() >= 0x80)
            return text.toLower() == QLatin1String(word);
    return false;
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

namespace {

void emitInto(QString &out, const Seq &seq);

// The node's text added to `out`: a group's inner text written into it directly, not made
// apart and copied once for each group around it.
void emitNodeInto(QString &out, const Node &n)
{
    switch (n.kind) {
    case K::Quoted:
        out += quoteIdent(n.text);
        return;
    case K::Group:
        out += u'(';
        emitInto(out, n.kids);
        out += u')';
        return;
    case K::Name: {
        bool first = true;
        for (const QString &p : n.parts) {
            if (!first)
                out += u'.';
            first = false;
            if (p == u"*" || plainIdent(p))
                out += p;
            else
                out += quoteIdent(p);
        }
        return;
    }
    case K::Word:
        if (n.text.startsWith(u'#'))
            out += quoteIdent(n.text);
        else
            out += n.text;
        return;
    default:
        out += n.text;
        return;
    }
}

void emitInto(QString &out, const Seq &seq)
{
    const Node *prev = nullptr;
    const qsizetype start = out.size();
    for (const Node &n : seq) {
        const bool call = n.kind == K::Group && prev
            && ((prev->kind == K::Word && !isStopWord(*prev)) || prev->kind == K::Name);
        if (out.size() > start && !isOp(n, ",") && !isOp(n, ";") && !call)
            out += u' ';
        emitNodeInto(out, n);
        prev = &n;
    }
}

} // namespace

QString emitNode(const Node &n)
{
    QString out;
    emitNodeInto(out, n);
    return out;
}

QString emit(const Seq &seq)
{
    QString out;
    emitInto(out, seq);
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
    // The stop words of the word's first letter, found once: where each letter's run begins in
    // the sorted list.
    static const auto runs = [] {
        std::array<qsizetype, 27> at{};
        qsizetype w = 0;
        for (int letter = 0; letter < 26; ++letter) {
            at[size_t(letter)] = w;
            while (w < qsizetype(std::size(stopWords)) && stopWords[w][0] == char('a' + letter))
                ++w;
        }
        at[26] = w;
        return at;
    }();
    const char16_t first = asciiLower(n.text.at(0).unicode());
    if (first < u'a' || first > u'z')
        return false;
    const size_t letter = size_t(first - u'a');
    for (qsizetype w = runs[letter]; w < runs[letter + 1]; ++w)
        if (compareWord(n.text, stopWords[w]) == 0)
            return true;
    return false;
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
