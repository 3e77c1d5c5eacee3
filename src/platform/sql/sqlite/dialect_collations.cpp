// The T-SQL dialect: texts compared and ordered by the collation, as on the server.

#include "platform/sql/sqlite/dialect_internal.h"

#include "platform/sql/sqlite/functions.h"

#include <QRegularExpression>

namespace sql::sqlite::dialect {

namespace {

// The code page of a collation the engine compares by as the server does, 0 for one it does
// not: the database's own (SQL_Slovak_CP1250_CI_AS), and the Slovak and Latin1_General ones
// by their case, accent and binary parts, the SQL collations of those letters the server has.
int honouredCodePage(const QString &name)
{
    static const QRegularExpression windows(QStringLiteral(R"(^(latin1_general|slovak)(_100)?_(bin2?|c[is]_a[is])$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sqlCollation(
        QStringLiteral(R"(^sql_(latin1_general_cp1_(ci_as|cs_as|ci_ai)|slovak_cp1250_c[is]_as)$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto w = windows.match(name); w.hasMatch())
        return w.captured(1).compare(u"slovak", Qt::CaseInsensitive) == 0 ? 1250 : 1252;
    if (const auto s = sqlCollation.match(name); s.hasMatch())
        return s.captured(1).startsWith(u"slovak", Qt::CaseInsensitive) ? 1250 : 1252;
    return 0;
}

// The type a column definition's COLLATE at `at` follows whose texts keep a code page (char,
// varchar, text), after the column's name; empty for any other COLLATE.
QString codePageType(const Seq &seq, qsizetype at)
{
    qsizetype t = at - 1;
    if (t >= 0 && seq.at(t).kind == K::Group)
        --t;
    if (t < 1)
        return QString();
    const Node &type = seq.at(t), &column = seq.at(t - 1);
    const bool named = column.kind == K::Quoted || (column.kind == K::Word && !isStopWord(column));
    return named && (is(type, "char") || is(type, "varchar") || is(type, "text") || is(type, "character"))
        ? lowered(type.text)
        : QString();
}

} // namespace

std::optional<Translated> collationNames(Seq &seq)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind == K::Group) {
            if (std::optional<Translated> e = collationNames(n.kids))
                return e;
            continue;
        }
        if (!is(n, "collate") || i + 1 >= seq.size() || !(seq.at(i + 1).kind == K::Word || seq.at(i + 1).kind == K::Quoted))
            continue;
        Node &name = seq[i + 1];
        // The database's collation, in a temporary table's column as in the database's own.
        if (lowersTo(name.text, "database_default")) {
            name = Node::word(QLatin1String(slovakCollation));
            continue;
        }
        const int codePage = honouredCodePage(name.text);
        if (codePage == 0)
            return errorPiece("0A000", 0,
                              QStringLiteral("The embedded engine does not compare texts by the collation %1 as the server "
                                             "does (only by the database's own, which database_default names, and by the "
                                             "Slovak and Latin1_General collations of the server): nothing of the batch "
                                             "was run.")
                                  .arg(name.text));
        // The server keeps a char or varchar column's texts in its collation's code page, the
        // letters another one lacks turned into others; the engine keeps them as written.
        if (const QString type = codePageType(seq, i); !type.isEmpty() && codePage != 1250)
            return errorPiece("0A000", 0,
                              QStringLiteral("The embedded engine keeps the texts of a %1 column in the database's code "
                                             "page (1250) only: the collation %2 would keep them in code page %3 on the "
                                             "server, which turns the letters it lacks into others. Declare the column "
                                             "nvarchar or nchar: nothing of the batch was run.")
                                  .arg(type, name.text)
                                  .arg(codePage));
        ++i;
    }
    return std::nullopt;
}

void collateTerms(Seq &seq, qsizetype from)
{
    qsizetype end = from;
    while (end < seq.size()) {
        const Node &n = seq.at(end);
        if (is(n, "having") || is(n, "limit") || is(n, "order") || is(n, "union") || isOp(n, ";")
            || is(n, "for") || is(n, "option") || isWindowFrame(n))
            break;
        ++end;
    }
    QList<Seq> items = splitTop(seq.mid(from, end - from), ",");
    for (Seq &item : items) {
        bool hasCollate = false;
        for (const Node &n : item)
            if (is(n, "collate"))
                hasCollate = true;
        qsizetype exprEnd = item.size();
        if (exprEnd > 0 && (is(item.last(), "asc") || is(item.last(), "desc")))
            --exprEnd;
        // A lone column, alias or position keeps the collation its column declares.
        const bool simple = exprEnd == 1
            && (item.at(0).kind == K::Word || item.at(0).kind == K::Name || item.at(0).kind == K::Quoted
                || item.at(0).kind == K::Number);
        if (hasCollate || simple || exprEnd == 0)
            continue;
        item.insert(exprEnd, Node::word(QStringLiteral("COLLATE")));
        item.insert(exprEnd + 1, Node::quoted(QLatin1String(slovakCollation)));
    }
    seq = seq.mid(0, from) + joinWith(items, ",") + seq.mid(end);
}

// The text functions' results keep the collation of the text they come from on SQL
// Server, so comparisons of RTRIM(a) = RTRIM(b) ignore case there too.
void collateCalls(Seq &seq)
{
    for (Node &n : seq)
        if (n.kind == K::Group)
            collateCalls(n.kids);
    // Copied with the collations added at the copy's end, so that the work grows with the
    // statement's length alone, however many calls it has.
    Seq out;
    out.reserve(seq.size());
    for (qsizetype i = 0; i < seq.size(); ++i) {
        out << std::move(seq[i]);
        if (i + 1 >= seq.size() || out.last().kind != K::Word || seq.at(i + 1).kind != K::Group)
            continue;
        const QString &w = out.last().text;
        if (!lowersTo(w, "rtrim") && !lowersTo(w, "ltrim") && !lowersTo(w, "tsql_left") && !lowersTo(w, "tsql_right")
            && !lowersTo(w, "substring") && !lowersTo(w, "upper") && !lowersTo(w, "lower"))
            continue;
        if (i + 2 < seq.size() && is(seq.at(i + 2), "collate"))
            continue;
        out << std::move(seq[++i]);
        out << Node::word(QStringLiteral("COLLATE")) << Node::quoted(QLatin1String(slovakCollation));
    }
    seq = std::move(out);
}

bool isComparison(const Node &n)
{
    if (n.kind != K::Op)
        return false;
    for (const char *op : {"=", "<>", "!=", "<", ">", "<=", ">="})
        if (isOp(n, op))
            return true;
    return false;
}

// Text comparisons by the database's collation whatever is compared. SQLite gives a
// comparison the collation of a column operand and compares anything else byte by byte;
// SQL Server compares literals, function results, concatenations and CASE results by the
// default collation too. So where neither operand is a plain column and none names a
// collation, the left one is given the default collation explicitly; with a column the
// column's own collation decides, as on the server. Numbers are not affected: SQLite
// applies a collation only when both values are texts. Results of datetime functions
// compare as time.
namespace {

bool isBoundary(const Node &n)
{
    if (n.kind == K::Op)
        return isComparison(n) || isOp(n, ",") || isOp(n, ";");
    return isStopWord(n) && !is(n, "collate");
}

} // namespace

namespace {

// The first boundary from `p` on, walking by `step` (1 forwards, -1 backwards), outside every
// case ... end; the end of the sequence (size or -1) where there is none.
qsizetype boundaryFrom(const Seq &seq, qsizetype p, int step)
{
    const char *opens = step > 0 ? "case" : "end";
    const char *closes = step > 0 ? "end" : "case";
    int depth = 0;
    for (; p >= 0 && p < seq.size(); p += step) {
        const Node &n = seq.at(p);
        if (is(n, opens))
            ++depth;
        else if (is(n, closes) && depth > 0)
            --depth;
        else if (depth == 0 && isBoundary(n))
            break;
    }
    return p;
}

} // namespace

qsizetype comparandStart(const Seq &seq, qsizetype k)
{
    return boundaryFrom(seq, k - 1, -1) + 1;
}

qsizetype comparandEnd(const Seq &seq, qsizetype k)
{
    return boundaryFrom(seq, k, 1);
}

namespace {

bool isColumn(const Seq &seq, qsizetype from, qsizetype to)
{
    if (to - from != 1)
        return false;
    const Node &n = seq.at(from);
    return n.kind == K::Name || n.kind == K::Quoted
        || (n.kind == K::Word && !isStopWord(n) && !is(n, "null") && !n.text.startsWith(u'@'));
}

bool namesCollation(const Seq &seq, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (is(seq.at(i), "collate"))
            return true;
    return false;
}

bool isDateTimeCall(const Seq &seq, qsizetype from, qsizetype to)
{
    if (to - from != 2 || seq.at(from).kind != K::Word || seq.at(from + 1).kind != K::Group)
        return false;
    const QString f = lowered(seq.at(from).text);
    if (f == u"getdate" || f == u"dateadd")
        return true;
    const Seq &args = seq.at(from + 1).kids;
    if (f != u"tsql_convert" || args.isEmpty() || args.at(0).kind != K::String)
        return false;
    const QString type = lowered(args.at(0).text);
    return type.startsWith(u"'datetime") || type.startsWith(u"'smalldatetime") || type.startsWith(u"'date");
}

// Gives seq[from, to) the collation; returns how many nodes the range grew by.
qsizetype collate(Seq &seq, qsizetype from, qsizetype to, const char *collation = slovakCollation)
{
    qsizetype grown = 0;
    if (to - from > 1 && !(to - from == 2 && seq.at(from).kind == K::Word && seq.at(from + 1).kind == K::Group)) {
        Node g{K::Group, {}, seq.mid(from, to - from), {}, {}};
        seq.remove(from, to - from);
        seq.insert(from, g);
        grown -= to - from - 1;
        to = from + 1;
    }
    seq.insert(to, Node::word(QStringLiteral("COLLATE")));
    seq.insert(to + 1, Node::quoted(QLatin1String(collation)));
    return grown + 2;
}

// The left operand of a comparison, IN, BETWEEN or CASE x WHEN gets the collation
// unless a column or a COLLATE clause decides; `other` is the right operand of a comparison
// (other[otherFrom, otherTo)). Returns the growth of seq.
qsizetype collateOperand(Seq &seq, qsizetype from, qsizetype to, const Seq *other = nullptr, qsizetype otherFrom = 0,
                         qsizetype otherTo = 0)
{
    if (from >= to || isColumn(seq, from, to) || namesCollation(seq, from, to)
        || (to - from == 1 && seq.at(from).kind == K::Op))
        return 0;
    if (other && (isColumn(*other, otherFrom, otherTo) || namesCollation(*other, otherFrom, otherTo)))
        return 0;
    const bool time = isDateTimeCall(seq, from, to) || (other && isDateTimeCall(*other, otherFrom, otherTo));
    return collate(seq, from, to, time ? dateTimeCollation : slovakCollation);
}

// What a select list computes carries the collation out, so that DISTINCT, UNION, a
// derived table's or a view's columns compare as on the server. `lists` are where the select
// lists begin, in order; the statement is copied once, each item given its collation.
void selectItems(Seq &seq, const QList<qsizetype> &lists)
{
    if (lists.isEmpty())
        return;
    Seq out;
    out.reserve(seq.size() + 2 * seq.size() / 3);
    qsizetype copied = 0;
    for (const qsizetype from : lists) {
        if (from < copied)
            continue;
        qsizetype end = from;
        while (end < seq.size() && !endsSelectList(seq.at(end)))
            ++end;
        while (copied < from)
            out << std::move(seq[copied++]);
        for (qsizetype b = from; b <= end;) {
            qsizetype e = b;
            while (e < end && !isOp(seq.at(e), ","))
                ++e;
            Seq item = seq.mid(b, e - b);
            qsizetype valueEnd = item.size();
            if (item.size() >= 2 && is(item.at(item.size() - 2), "as"))
                valueEnd -= 2;
            else if (hasAlias(item))
                valueEnd -= 1;
            collateOperand(item, 0, valueEnd);
            out << item;
            if (e < end)
                out << std::move(seq[e]);
            b = e + 1;
        }
        copied = end;
    }
    while (copied < seq.size())
        out << std::move(seq[copied++]);
    seq = std::move(out);
}

} // namespace

void collations(Seq &seq)
{
    if (eachSetOperand(seq, collations))
        return;
    for (Node &n : seq)
        if (n.kind == K::Group)
            collations(n.kids);
    // The statement is copied as it is read, and an operand is given its collation where it
    // ends the copy: the copy grows at its end only, so that the work is linear in the
    // statement's length however many comparisons it makes.
    Seq out;
    out.reserve(seq.size() + seq.size() / 2);
    QList<qsizetype> lists;
    // The operands of CASE x WHEN being copied: where each begins in the copy, where it ends
    // in the statement.
    QList<std::pair<qsizetype, qsizetype>> caseOperands;
    for (qsizetype k = 0; k < seq.size(); ++k) {
        const Node &n = seq.at(k);
        if (isComparison(n)) {
            const qsizetype ls = comparandStart(out, out.size());
            const qsizetype re = comparandEnd(seq, k + 1);
            collateOperand(out, ls, out.size(), &seq, k + 1, re);
        } else if (is(n, "in") || is(n, "between") || is(n, "like")) {
            qsizetype at = out.size();
            if (at > 0 && is(out.at(at - 1), "not"))
                --at;
            // LIKE matches case-insensitively by itself; its operand stays as it is.
            if (!is(n, "like")) {
                Seq moved = out.mid(at);
                out.resize(at);
                collateOperand(out, comparandStart(out, at), at);
                out << moved;
            }
        } else if (is(n, "case") && k + 1 < seq.size() && !is(seq.at(k + 1), "when")) {
            const qsizetype e = comparandEnd(seq, k + 1);
            if (e > k + 1)
                caseOperands << std::pair{out.size() + 1, e};
        } else if (n.kind == K::Word && (is(n, "min") || is(n, "max")) && k + 1 < seq.size()
                   && seq.at(k + 1).kind == K::Group) {
            Seq &args = seq[k + 1].kids;
            collateOperand(args, !args.isEmpty() && is(args.at(0), "distinct") ? 1 : 0, args.size());
        } else if (is(n, "select")) {
            lists << out.size() + 1
                    + ((k + 1 < seq.size() && (is(seq.at(k + 1), "distinct") || is(seq.at(k + 1), "all"))) ? 1 : 0);
        } else if (n.kind == K::Group && !n.kids.isEmpty() && is(n.kids.at(0), "distinct")) {
            Seq &args = seq[k].kids; // count(distinct expr)
            collateOperand(args, 1, args.size());
        }
        out << std::move(seq[k]);
        while (!caseOperands.isEmpty() && caseOperands.last().second == k + 1)
            collateOperand(out, caseOperands.takeLast().first, out.size());
    }
    seq = std::move(out);
    selectItems(seq, lists);
}

} // namespace sql::sqlite::dialect
