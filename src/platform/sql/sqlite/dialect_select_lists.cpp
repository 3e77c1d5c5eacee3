// The T-SQL dialect: select lists (TOP n, alias = expr, expressions named by their text).

#include "platform/sql/sqlite/dialect_internal.h"

#include "platform/sql/sqlite/functions.h"

namespace sql::sqlite::dialect {

namespace {

void selectList(Seq &seq, qsizetype at)
{
    qsizetype i = at + 1;
    if (i < seq.size() && (is(seq.at(i), "distinct") || is(seq.at(i), "all")))
        ++i;
    if (i + 1 < seq.size() && is(seq.at(i), "top")) {
        Node count = seq.at(i + 1);
        const bool percent = i + 2 < seq.size() && is(seq.at(i + 2), "percent");
        seq.remove(i, percent ? 3 : 2);
        // A count the server would refuse (below 0, a percentage beyond 100, none) is its
        // error, never all the rows: any but a plain whole number is checked as it is read.
        bool plain = count.kind == K::Number;
        for (QChar ch : count.text)
            plain = plain && ch.isDigit();
        if (!plain || (percent && count.text.toLongLong() > 100)) {
            Node checked{K::Group, {}, {}, {}, {}};
            checked.kids = {Node::raw(QStringLiteral("tsql_top(") + emitNode(count) + QStringLiteral(", ")
                                      + QLatin1String(percent ? "1" : "0") + u')')};
            count = checked;
        }
        // LIMIT goes at the end of this select: the end of the sequence, or before a UNION.
        qsizetype end = seq.size();
        for (qsizetype k = i; k < seq.size(); ++k)
            if (is(seq.at(k), "union") || isOp(seq.at(k), ";")) {
                end = k;
                break;
            }
        if (percent) {
            // n percent of the select's rows, a part of a row counted as a row: the same
            // select counted (written whole, so that the rewriting of select lists leaves
            // the count as it is).
            Node counted{K::Group, {}, {}, {}, {}};
            counted.kids = seq.mid(at, end - at);
            Node share{K::Group, {}, {}, {}, {}};
            share.kids = {Node::raw(QStringLiteral("SELECT count(*) * ") + emitNode(count)
                                    + QStringLiteral(" / 100.0 AS tsql_rows FROM")),
                          counted};
            Node limit{K::Group, {}, {}, {}, {}};
            limit.kids = {Node::raw(QStringLiteral("SELECT CAST(tsql_rows AS integer) + (tsql_rows > "
                                                   "CAST(tsql_rows AS integer)) FROM")),
                          share};
            count = limit;
        }
        seq.insert(end, Node::word(QStringLiteral("LIMIT")));
        seq.insert(end + 1, count);
    }
    qsizetype end = i;
    while (end < seq.size() && !endsSelectList(seq.at(end)))
        ++end;
    QList<Seq> items = splitTop(seq.mid(i, end - i), ",");
    bool changed = false;
    for (Seq &item : items) {
        if (item.isEmpty())
            continue;
        const bool simple = item.size() == 1
            && (item.at(0).kind == K::Word || item.at(0).kind == K::Name || item.at(0).kind == K::Quoted
                || isOp(item.at(0), "*"));
        const bool aliased = hasAlias(item);
        const bool assigned = item.size() >= 3 && isOp(item.at(1), "=");
        if (!simple && !aliased && !assigned) {
            // An expression is named by its text as the statement wrote it.
            const QString name = emit(item);
            item << Node::word(QStringLiteral("AS")) << Node::quoted(name);
            changed = true;
            continue;
        }
        if (item.size() >= 3 && isOp(item.at(1), "=")
            && (item.at(0).kind == K::Word || item.at(0).kind == K::Quoted || item.at(0).kind == K::String)
            && !isStopWord(item.at(0)) && !item.at(0).text.startsWith(u'@')) {
            QString alias = item.at(0).text;
            if (item.at(0).kind == K::String)
                alias = alias.mid(1, alias.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            Seq out = item.mid(2);
            out << Node::word(QStringLiteral("AS")) << Node::quoted(alias);
            item = out;
            changed = true;
        }
    }
    if (changed) {
        const Seq joined = joinWith(items, ",");
        seq.remove(i, end - i);
        for (qsizetype k = 0; k < joined.size(); ++k)
            seq.insert(i + k, joined.at(k));
    }
}

} // namespace

// SELECT lists: TOP n, alias = expr; ORDER/GROUP/PARTITION BY expressions under the collation.
void selects(Seq &seq)
{
    if (eachSetOperand(seq, selects))
        return;
    // This level first, so that names taken from an item's text show it as written.
    for (qsizetype i = 0; i < seq.size(); ++i) {
        if (is(seq.at(i), "select"))
            selectList(seq, i);
        // A window's PARTITION BY groups its rows as GROUP BY does.
        if ((is(seq.at(i), "order") || is(seq.at(i), "group") || is(seq.at(i), "partition")) && i + 1 < seq.size()
            && is(seq.at(i + 1), "by"))
            collateTerms(seq, i + 2);
    }
    for (Node &n : seq)
        if (n.kind == K::Group)
            selects(n.kids);
}

qsizetype selectListStart(const Seq &query)
{
    qsizetype from = 1;
    if (from < query.size() && (is(query.at(from), "distinct") || is(query.at(from), "all")))
        ++from;
    if (from + 1 < query.size() && is(query.at(from), "top")) {
        from += 2;
        if (from < query.size() && is(query.at(from), "percent"))
            ++from;
        if (from + 1 < query.size() && is(query.at(from), "with") && is(query.at(from + 1), "ties"))
            from += 2;
    }
    return from;
}

bool endsSelectList(const Node &n)
{
    for (const char *w : {"from", "into", "where", "group", "order", "having", "union", "except", "intersect", "limit"})
        if (is(n, w))
            return true;
    return isOp(n, ";");
}

// An item of a select list ends in an alias, with or without AS: a name after any
// complete expression (a column, a call, a literal, a parenthesis, CASE ... END).
bool hasAlias(const Seq &item)
{
    if (item.size() < 2)
        return false;
    const Node &last = item.last();
    const bool name = (last.kind == K::Word && !isStopWord(last) && !last.text.startsWith(u'@'))
        || last.kind == K::Quoted || last.kind == K::String;
    if (!name)
        return false;
    const Node &before = item.at(item.size() - 2);
    switch (before.kind) {
    case K::Word:
        return is(before, "as") || is(before, "end") || !isStopWord(before);
    case K::Group:
    case K::Name:
    case K::Quoted:
    case K::Number:
    case K::String:
    case K::Raw:
        return true;
    default:
        return false;
    }
}

} // namespace sql::sqlite::dialect
