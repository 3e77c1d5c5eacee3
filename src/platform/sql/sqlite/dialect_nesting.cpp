// The T-SQL dialect: derived tables nested deeply read by the engine as the server reads them.
//
// The engine's reader keeps each open parenthesis of a statement on a stack of its own, which
// holds derived tables about 15 deep; the server reads a query nested 32 deep. A derived table
// is a query of its own: it reads no column of the query around it (nor of a table beside it in
// the same FROM clause), so it can stand as a common table expression of the statement and be
// read by its name where it stood, with its alias, and the statement's text then nests no deeper
// than its deepest single query. The derived tables of the FROM clauses of the statement's query,
// and of theirs in turn, are written so where they nest deeply: the innermost first, after the
// statement's own common table expressions (which they may read). Derived tables inside a
// subquery of an expression may read that query's outer columns and stay where they are.
//   SELECT ... FROM (SELECT ... FROM (SELECT ... FROM t) a) b
// becomes
//   WITH tsql_derived_1 AS (SELECT ... FROM t), tsql_derived_2 AS (SELECT ... FROM tsql_derived_1 AS a)
//   SELECT ... FROM tsql_derived_2 AS b

#include "platform/sql/sqlite/dialect_internal.h"

#include <algorithm>

namespace sql::sqlite::dialect {

namespace {

// From this many derived tables one inside another the statement is written so; a shallower
// one (every one of the program's own) stays as it is.
constexpr int hoistedDepth = 6;

bool endsFromClause(const Node &n)
{
    for (const char *w : {"where", "group", "having", "order", "union", "except", "intersect", "option", "limit", "for"})
        if (is(n, w))
            return true;
    return isOp(n, ";");
}

// Calls `take(at)` for each derived table in a FROM clause of the query (each select of a
// UNION too): a parenthesis of a SELECT after FROM, JOIN or a comma of that clause, with an
// alias after it.
template <typename Take>
void derivedTables(const Seq &query, Take take)
{
    bool inFrom = false;
    for (qsizetype i = 0; i < query.size(); ++i) {
        const Node &n = query.at(i);
        if (is(n, "from")) {
            inFrom = true;
            continue;
        }
        if (endsFromClause(n))
            inFrom = false;
        if (!inFrom || n.kind != K::Group || n.kids.isEmpty() || !is(n.kids.at(0), "select") || i == 0)
            continue;
        const Node &prev = query.at(i - 1);
        if (!(is(prev, "from") || is(prev, "join") || isOp(prev, ",")))
            continue;
        qsizetype alias = i + 1;
        if (alias < query.size() && is(query.at(alias), "as"))
            ++alias;
        if (alias < query.size() && (query.at(alias).kind == K::Quoted || (query.at(alias).kind == K::Word && !isStopWord(query.at(alias)))))
            take(i);
    }
}

int derivedDepth(const Seq &query)
{
    int depth = 0;
    derivedTables(query, [&](qsizetype at) { depth = std::max(depth, 1 + derivedDepth(query.at(at).kids)); });
    return depth;
}

// Each derived table of the query's FROM clauses, the innermost first, becomes a definition
// of `defs` and its name where it stood.
void hoist(Seq &query, Seq &defs, int &count)
{
    QList<qsizetype> places;
    derivedTables(query, [&](qsizetype at) { places << at; });
    for (const qsizetype at : places) {
        Seq body = query.at(at).kids;
        hoist(body, defs, count);
        const QString name = QStringLiteral("tsql_derived_%1").arg(++count);
        if (!defs.isEmpty())
            defs << Node::op(QStringLiteral(","));
        defs << Node::quoted(name) << Node::word(QStringLiteral("AS")) << Node{K::Group, {}, body, {}, {}};
        query[at] = Node::quoted(name);
    }
}

} // namespace

void shallowDerivedTables(Seq &seq)
{
    if (seq.isEmpty())
        return;
    // The statement's query: after its own common table expressions, if any.
    qsizetype query = 0;
    if (is(seq.at(0), "with")) {
        query = 1;
        while (query < seq.size() && !is(seq.at(query), "select")) {
            if (is(seq.at(query), "insert") || is(seq.at(query), "update") || is(seq.at(query), "delete"))
                return;
            ++query;
        }
    }
    if (query >= seq.size() || !is(seq.at(query), "select"))
        return;
    Seq main = seq.mid(query);
    if (derivedDepth(main) < hoistedDepth)
        return;
    Seq defs;
    int count = 0;
    hoist(main, defs, count);
    Seq out;
    if (query > 0)
        out << seq.mid(0, query) << Node::op(QStringLiteral(","));
    else
        out << Node::word(QStringLiteral("WITH"));
    out << defs << main;
    seq = out;
}

} // namespace sql::sqlite::dialect
