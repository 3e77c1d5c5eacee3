// The T-SQL dialect: texts compared and ordered by the collation, as on the server.

#include "platform/sql/sqlite/dialect_internal.h"

#include "platform/sql/sqlite/functions.h"

namespace sql::sqlite::dialect {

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
    const Seq joined = joinWith(items, ",");
    seq.remove(from, end - from);
    for (qsizetype k = 0; k < joined.size(); ++k)
        seq.insert(from + k, joined.at(k));
}

// The text functions' results keep the collation of the text they come from on SQL
// Server, so comparisons of RTRIM(a) = RTRIM(b) ignore case there too.
void collateCalls(Seq &seq)
{
    for (Node &n : seq)
        if (n.kind == K::Group)
            collateCalls(n.kids);
    for (qsizetype i = 0; i + 1 < seq.size(); ++i) {
        const Node &f = seq.at(i);
        if (f.kind != K::Word || seq.at(i + 1).kind != K::Group)
            continue;
        const QString &w = f.text;
        if (!lowersTo(w, "rtrim") && !lowersTo(w, "ltrim") && !lowersTo(w, "tsql_left") && !lowersTo(w, "tsql_right")
            && !lowersTo(w, "substring") && !lowersTo(w, "upper") && !lowersTo(w, "lower"))
            continue;
        if (i + 2 < seq.size() && is(seq.at(i + 2), "collate"))
            continue;
        seq.insert(i + 2, Node::word(QStringLiteral("COLLATE")));
        seq.insert(i + 3, Node::quoted(QLatin1String(slovakCollation)));
        i += 3;
    }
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
// unless a column or a COLLATE clause decides. Returns the growth of seq.
qsizetype collateOperand(Seq &seq, qsizetype from, qsizetype to, qsizetype otherFrom = -1, qsizetype otherTo = -1)
{
    if (from >= to || isColumn(seq, from, to) || namesCollation(seq, from, to)
        || (to - from == 1 && seq.at(from).kind == K::Op))
        return 0;
    if (otherFrom >= 0 && (isColumn(seq, otherFrom, otherTo) || namesCollation(seq, otherFrom, otherTo)))
        return 0;
    const bool time = isDateTimeCall(seq, from, to) || (otherFrom >= 0 && isDateTimeCall(seq, otherFrom, otherTo));
    return collate(seq, from, to, time ? dateTimeCollation : slovakCollation);
}

// What a select list computes carries the collation out, so that DISTINCT, UNION, a
// derived table's or a view's columns compare as on the server.
void selectItems(Seq &seq, qsizetype from)
{
    qsizetype end = from;
    while (end < seq.size() && !endsSelectList(seq.at(end)))
        ++end;
    QList<qsizetype> starts{from};
    for (qsizetype i = from; i < end; ++i)
        if (isOp(seq.at(i), ","))
            starts << i + 1;
    // From the last item back, so that the positions before stay valid.
    for (qsizetype k = starts.size() - 1; k >= 0; --k) {
        const qsizetype b = starts.at(k);
        qsizetype e = k + 1 < starts.size() ? starts.at(k + 1) - 1 : end;
        const Seq item = seq.mid(b, e - b);
        if (item.size() >= 2 && is(item.at(item.size() - 2), "as"))
            e -= 2;
        else if (hasAlias(item))
            e -= 1;
        collateOperand(seq, b, e);
    }
}

} // namespace

void collations(Seq &seq)
{
    if (eachSetOperand(seq, collations))
        return;
    for (Node &n : seq)
        if (n.kind == K::Group)
            collations(n.kids);
    QList<qsizetype> lists;
    for (qsizetype k = 0; k < seq.size(); ++k) {
        const Node &n = seq.at(k);
        if (isComparison(n)) {
            const qsizetype ls = comparandStart(seq, k);
            const qsizetype re = comparandEnd(seq, k + 1);
            k += collateOperand(seq, ls, k, k + 1, re);
        } else if (is(n, "in") || is(n, "between") || is(n, "like")) {
            qsizetype at = k;
            if (at > 0 && is(seq.at(at - 1), "not"))
                --at;
            // LIKE matches case-insensitively by itself; its operand stays as it is.
            if (!is(n, "like"))
                k += collateOperand(seq, comparandStart(seq, at), at);
        } else if (is(n, "case") && k + 1 < seq.size() && !is(seq.at(k + 1), "when")) {
            collateOperand(seq, k + 1, comparandEnd(seq, k + 1)); // after k: k stays
        } else if (n.kind == K::Word && (is(n, "min") || is(n, "max")) && k + 1 < seq.size()
                   && seq.at(k + 1).kind == K::Group) {
            Seq &args = seq[k + 1].kids;
            collateOperand(args, !args.isEmpty() && is(args.at(0), "distinct") ? 1 : 0, args.size());
        } else if (is(n, "select")) {
            lists << k + 1 + ((k + 1 < seq.size() && (is(seq.at(k + 1), "distinct") || is(seq.at(k + 1), "all"))) ? 1 : 0);
        } else if (n.kind == K::Group && !n.kids.isEmpty() && is(n.kids.at(0), "distinct")) {
            Seq &args = seq[k].kids; // count(distinct expr)
            collateOperand(args, 1, args.size());
        }
    }
    for (qsizetype k = lists.size() - 1; k >= 0; --k)
        selectItems(seq, lists.at(k));
}

} // namespace sql::sqlite::dialect
