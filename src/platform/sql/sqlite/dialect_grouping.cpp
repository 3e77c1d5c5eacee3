// The T-SQL dialect: a grouped query's columns as the server compiles them. In a query with
// GROUP BY, or with an aggregate in its select list or HAVING, every column of its own tables
// that its select list, HAVING or ORDER BY names outside an aggregate must be in GROUP BY
// (as a column, or inside an expression GROUP BY names as written): else the server's 8120,
// 8121 or 8127, found while the batch is compiled. SQLite would take some row's value of the
// group.
//
// Only what is sure is refused: a column of a table of the query's own level the catalog
// knows (an outer query's column is a value of the group), outside a subquery of its own; a
// level with a window (OVER), ROLLUP, CUBE, GROUPING SETS or GROUP BY ALL is passed over.

#include "platform/sql/sqlite/dialect_internal.h"

namespace sql::sqlite::dialect {

namespace {

bool isAggregateName(const Node &n)
{
    if (n.kind != K::Word)
        return false;
    for (const char *w : {"count", "count_big", "sum", "avg", "min", "max", "stdev", "stdevp", "var", "varp",
                          "string_agg", "tsql_string_agg", "checksum_agg", "grouping", "grouping_id"})
        if (is(n, w))
            return true;
    return false;
}

bool isQueryGroup(const Node &n)
{
    return n.kind == K::Group && !n.kids.isEmpty() && (is(n.kids.at(0), "select") || is(n.kids.at(0), "with"));
}

// The date part a function of dates names first is no column.
bool namesDatePart(const Node &n)
{
    for (const char *w : {"datepart", "datename", "dateadd", "datediff", "datediff_big", "datetrunc"})
        if (is(n, w))
            return true;
    return false;
}

// A table of the level: the name the query exposes it by (its alias, else its name as
// written) and its columns in lower case.
struct LevelTable {
    QString exposed;
    QString name; // the table's own name, lower case (empty for a derived table)
    QSet<QString> columns;
};

// One grouped level: its tables and what its GROUP BY names.
struct Grouping {
    QList<LevelTable> tables;
    QSet<QString> expressions; // GROUP BY's items as written, in lower case
    QList<std::pair<QString, QString>> columns; // GROUP BY's columns: qualifier (may be empty), column

    // The table of the level that has the column (qualifier as written or empty), or nullptr.
    const LevelTable *tableOf(const QString &qualifier, const QString &column) const
    {
        const QString q = lowered(qualifier), c = lowered(column);
        for (const LevelTable &t : tables)
            if ((q.isEmpty() || q == lowered(t.exposed) || (t.exposed.compare(t.name, Qt::CaseInsensitive) == 0 && q == t.name))
                && t.columns.contains(c))
                return &t;
        return nullptr;
    }
    bool grouped(const QString &qualifier, const QString &column) const
    {
        const QString q = lowered(qualifier), c = lowered(column);
        for (const auto &[gq, gc] : columns)
            if (gc == c && (gq.isEmpty() || q.isEmpty() || gq == q))
                return true;
        return false;
    }
};

// The column a node names: qualifier (empty when none) and column; false for no column.
bool columnOf(const Node &n, QString *qualifier, QString *column)
{
    if (n.kind == K::Name && n.parts.size() == 2 && n.parts.at(1) != u"*") {
        *qualifier = n.parts.at(0);
        *column = n.parts.at(1);
        return true;
    }
    if (n.kind == K::Quoted || (n.kind == K::Word && !isStopWord(n) && !is(n, "null") && !n.text.startsWith(u'@'))) {
        qualifier->clear();
        *column = n.text;
        return true;
    }
    return false;
}

struct Ungrouped {
    QString qualifier, column;
    explicit operator bool() const { return !column.isEmpty(); }
};

// Every column seq names, in its groups too, with its qualifier (lower case).
void columnsIn(const Seq &seq, QList<std::pair<QString, QString>> &out)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        if (n.kind == K::Group) {
            columnsIn(n.kids, out);
            continue;
        }
        QString qualifier, column;
        if (!(i + 1 < seq.size() && seq.at(i + 1).kind == K::Group) && columnOf(n, &qualifier, &column))
            out << std::pair{lowered(qualifier), lowered(column)};
    }
}

// The first column of seq[from, to) that is neither grouped nor inside an aggregate.
Ungrouped ungroupedIn(const Seq &seq, qsizetype from, qsizetype to, const Grouping &g)
{
    if (to > from && g.expressions.contains(lowered(emit(seq.mid(from, to - from)))))
        return {};
    for (qsizetype i = from; i < to; ++i) {
        const Node &n = seq.at(i);
        // A call's arguments; a subquery after IN, EXISTS, ANY or ALL is none.
        if (n.kind == K::Word && i + 1 < to && seq.at(i + 1).kind == K::Group && !isQueryGroup(seq.at(i + 1))) {
            const Seq &args = seq.at(i + 1).kids;
            ++i;
            if (isAggregateName(n) || g.expressions.contains(lowered(emit(seq.mid(i - 1, 2)))))
                continue;
            qsizetype start = 0;
            if (namesDatePart(n))
                while (start < args.size() && !isOp(args.at(start), ","))
                    ++start;
            for (qsizetype a = start, b = start; b <= args.size(); ++b)
                if (b == args.size() || isOp(args.at(b), ",")) {
                    if (Ungrouped u = ungroupedIn(args, a, b, g))
                        return u;
                    a = b + 1;
                }
            continue;
        }
        if (n.kind == K::Group) {
            if (isQueryGroup(n))
                continue;
            if (Ungrouped u = ungroupedIn(n.kids, 0, n.kids.size(), g))
                return u;
            continue;
        }
        QString qualifier, column;
        if (!columnOf(n, &qualifier, &column))
            continue;
        const LevelTable *t = g.tableOf(qualifier, column);
        if (t && !g.grouped(qualifier, column))
            return Ungrouped{qualifier.isEmpty() ? t->exposed : qualifier, column};
    }
    return {};
}

// Where the clause that begins at `at` ends at its level (the next clause's word).
qsizetype clauseEnd(const Seq &seq, qsizetype at, qsizetype to)
{
    qsizetype i = at;
    while (i < to) {
        const Node &n = seq.at(i);
        if (is(n, "where") || is(n, "group") || is(n, "having") || is(n, "order") || is(n, "option") || is(n, "for")
            || is(n, "union") || is(n, "except") || is(n, "intersect") || is(n, "limit") || is(n, "offset")
            || isOp(n, ";"))
            break;
        if (is(n, "case")) {
            const qsizetype end = caseEnd(seq, i, to);
            i = end > i ? end + 1 : i + 1;
            continue;
        }
        ++i;
    }
    return i;
}

} // namespace

bool StatementTypes::ungroupedColumn(const Seq &seq, ErrorInfo *error) const
{
    // Each query of the statement: a SELECT up to the UNION, EXCEPT or INTERSECT after it;
    // the queries in its groups each as their own.
    bool combined = false;
    for (qsizetype s = 0; s < seq.size(); ++s) {
        const Node &n = seq.at(s);
        if (n.kind == K::Group) {
            if (ungroupedColumn(n.kids, error))
                return true;
            continue;
        }
        if (is(n, "union") || is(n, "except") || is(n, "intersect"))
            combined = true;
        if (!is(n, "select"))
            continue;
        qsizetype end = s + 1;
        while (end < seq.size() && !is(seq.at(end), "union") && !is(seq.at(end), "except") && !is(seq.at(end), "intersect")
               && !isOp(seq.at(end), ";"))
            ++end;
        Seq level = seq.mid(s, end - s);
        // TOP n [PERCENT] [WITH TIES] selects no column.
        const qsizetype top = level.size() > 2 && (is(level.at(1), "distinct") || is(level.at(1), "all")) ? 2 : 1;
        if (top + 1 < level.size() && is(level.at(top), "top")) {
            qsizetype past = top + 2;
            if (past < level.size() && is(level.at(past), "percent"))
                ++past;
            if (past + 1 < level.size() && is(level.at(past), "with") && is(level.at(past + 1), "ties"))
                past += 2;
            level.remove(top, past - top);
        }
        // Its clauses.
        qsizetype from = -1, group = -1, having = -1, order = -1;
        bool window = false;
        for (qsizetype i = 1; i < level.size(); ++i) {
            const Node &k = level.at(i);
            if (is(k, "from") && from < 0)
                from = i;
            else if (is(k, "group") && i + 1 < level.size() && is(level.at(i + 1), "by"))
                group = i + 2;
            else if (is(k, "having"))
                having = i + 1;
            else if (is(k, "order") && i + 1 < level.size() && is(level.at(i + 1), "by"))
                order = i + 2;
            else if (is(k, "over") || is(k, "rollup") || is(k, "cube") || is(k, "grouping"))
                window = true;
            else if (k.kind == K::Group && k.kids.size() == 4 && is(k.kids.at(2), "over"))
                window = true; // a window's call, put in parentheses by the translation
        }
        const qsizetype listEnd = clauseEnd(level, 1, from >= 0 ? from : level.size());
        const QList<std::pair<qsizetype, qsizetype>> items = selectItemValues(level, 0, nullptr);
        bool aggregated = group >= 0;
        const auto aggregates = [&](qsizetype a, qsizetype b) {
            for (qsizetype i = a; i + 1 < b; ++i)
                if (isAggregateName(level.at(i)) && level.at(i + 1).kind == K::Group)
                    return true;
            return false;
        };
        aggregated = aggregated || aggregates(1, listEnd)
                     || (having >= 0 && aggregates(having, clauseEnd(level, having, level.size())));
        if (!aggregated || window || from < 0 || items.isEmpty() || (group >= 0 && group < level.size() && is(level.at(group), "all")))
            continue;
        Grouping g;
        // The level's tables, with the names it exposes them by.
        for (qsizetype i = from + 1, fromEnd = clauseEnd(level, from + 1, level.size()); i < fromEnd; ++i) {
            const Node &k = level.at(i);
            const Node &prev = level.at(i - 1);
            if (!(is(prev, "from") || is(prev, "join") || isOp(prev, ",")) || !(k.kind == K::Name || k.kind == K::Group
                                                                               || k.kind == K::Word || k.kind == K::Quoted))
                continue;
            LevelTable t;
            if (k.kind == K::Group) {
                if (!isQueryGroup(k))
                    continue;
                const QHash<QString, QString> derived = derivedColumns(k.kids, nullptr);
                for (auto it = derived.cbegin(); it != derived.cend(); ++it)
                    t.columns.insert(it.key());
            } else if (const auto cte = statementCtes.constFind(lowered(lastPart(k)));
                       cte != statementCtes.constEnd() && (k.kind != K::Name || k.parts.size() == 1)) {
                // A common table expression: the columns its query types.
                for (auto it = cte->cbegin(); it != cte->cend(); ++it)
                    t.columns.insert(it.key());
                t.exposed = lastPart(k);
            } else {
                QString name;
                const QHash<QString, QString> *cols = tableColumns(k, &name);
                if (!cols)
                    continue;
                for (auto it = cols->cbegin(); it != cols->cend(); ++it)
                    t.columns.insert(it.key());
                t.name = lowered(name);
                const QString written = k.kind == K::Name ? k.written : k.text;
                t.exposed = written.section(u'.', -1);
                if (t.exposed.startsWith(u'[') && t.exposed.endsWith(u']'))
                    t.exposed = t.exposed.mid(1, t.exposed.size() - 2);
            }
            qsizetype a = i + 1;
            if (a < fromEnd && is(level.at(a), "as"))
                ++a;
            if (a < fromEnd && (level.at(a).kind == K::Word || level.at(a).kind == K::Quoted) && !isStopWord(level.at(a)))
                t.exposed = level.at(a).text;
            if (!t.exposed.isEmpty())
                g.tables << t;
        }
        if (g.tables.isEmpty())
            continue;
        if (group >= 0) {
            const qsizetype groupEnd = clauseEnd(level, group, level.size());
            // A column inside an expression GROUP BY names counts as grouped: the server takes
            // an expression of the grouped expression (a + b + 1 of a + b), which is not told
            // apart here, and nothing is refused that it might run.
            for (const Seq &item : splitTop(level.mid(group, groupEnd - group), ",")) {
                g.expressions.insert(lowered(emit(item)));
                columnsIn(item, g.columns);
            }
        }
        const auto refuse = [&](int native, const Ungrouped &u, const char *clause) {
            error->clear();
            error->sqlState = QStringLiteral("42000");
            error->nativeError = native;
            const QString name = u.qualifier + u'.' + u.column;
            error->message = (native == 8127 ? QStringLiteral("Column \"%1\" is invalid in the %2 clause because it is not "
                                                              "contained in either an aggregate function or the GROUP BY "
                                                              "clause.")
                                             : QStringLiteral("Column '%1' is invalid in the %2 because it is not contained "
                                                              "in either an aggregate function or the GROUP BY clause."))
                                 .arg(name, QLatin1String(clause));
            return true;
        };
        QStringList aliases;
        for (auto [a, b] : items) {
            if (b - a == 1 && isOp(level.at(a), "*"))
                continue;
            // alias = expression: the alias names no column.
            if (b - a >= 3 && isOp(level.at(a + 1), "=")
                && (level.at(a).kind == K::Word || level.at(a).kind == K::Quoted || level.at(a).kind == K::String)) {
                aliases << lowered(level.at(a).kind == K::String ? level.at(a).text.mid(1, level.at(a).text.size() - 2)
                                                                 : level.at(a).text);
                a += 2;
            }
            if (Ungrouped u = ungroupedIn(level, a, b, g))
                return refuse(8120, u, "select list");
            Seq item = level.mid(a, b - a);
            aliases << lowered(emit(item));
        }
        for (Seq item : selectListItems(level))
            if (const QString alias = itemName(item); !alias.isEmpty())
                aliases << lowered(alias);
        if (having >= 0)
            if (Ungrouped u = ungroupedIn(level, having, clauseEnd(level, having, level.size()), g))
                return refuse(8121, u, "HAVING clause");
        if (order >= 0 && !combined && end == seq.size()) {
            const qsizetype orderEnd = clauseEnd(level, order, level.size());
            for (Seq item : splitTop(level.mid(order, orderEnd - order), ",")) {
                if (!item.isEmpty() && (is(item.last(), "asc") || is(item.last(), "desc")))
                    item.removeLast();
                if (item.isEmpty() || (item.size() == 1 && item.at(0).kind == K::Number) || aliases.contains(lowered(emit(item))))
                    continue;
                if (Ungrouped u = ungroupedIn(item, 0, item.size(), g))
                    return refuse(8127, u, "ORDER BY");
            }
        }
    }
    return false;
}

} // namespace sql::sqlite::dialect
