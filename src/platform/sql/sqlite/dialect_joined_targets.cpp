// The T-SQL dialect: UPDATE and DELETE that join their target in a FROM clause of their own.

#include "platform/sql/sqlite/dialect_internal.h"

namespace sql::sqlite::dialect {

// SQL Server's UPDATE t SET ... FROM t JOIN s ON ... and DELETE t FROM t JOIN s ON ... name
// the changed table (or its alias) among the joined ones, and every row of it that the join
// gives is changed. SQLite's UPDATE ... FROM joins its target to the FROM clause instead,
// so a target repeated there would be a second copy of the table. Both become one statement
// over the rows the join selects, found by rowid:
//   UPDATE t SET c = j.v FROM (SELECT a.rowid AS r, <expr> AS v FROM <join> WHERE ...) AS j
//     WHERE t.rowid = j.r
//   DELETE FROM t WHERE rowid IN (SELECT a.rowid FROM <join> WHERE ...)

namespace {

QString tableWord(const Node &n)
{
    return n.kind == K::Name ? n.parts.last() : n.text;
}

struct FromItem {
    qsizetype at = -1; // the table's position
    QString table;
    QString alias;
};

// The tables of a FROM clause seq[from, to) at its top level, with their aliases.
QList<FromItem> fromItems(const Seq &seq, qsizetype from, qsizetype to)
{
    QList<FromItem> items;
    bool expectTable = true;
    for (qsizetype i = from; i < to; ++i) {
        const Node &n = seq.at(i);
        if (isOp(n, ",") || is(n, "join")) {
            expectTable = true;
            continue;
        }
        if (!expectTable)
            continue;
        expectTable = false;
        if (!((n.kind == K::Word && !isStopWord(n)) || n.kind == K::Name || n.kind == K::Quoted))
            continue; // a derived table
        FromItem item{i, tableWord(n), {}};
        qsizetype a = i + 1;
        if (a < to && is(seq.at(a), "as"))
            ++a;
        if (a < to && ((seq.at(a).kind == K::Word && !isStopWord(seq.at(a))) || seq.at(a).kind == K::Quoted))
            item.alias = seq.at(a).text;
        items << item;
    }
    return items;
}

// The FROM item the statement's target names: by its alias, or by its name when it has none.
const FromItem *targetItem(const QList<FromItem> &items, const QString &target)
{
    for (const FromItem &f : items)
        if (!f.alias.isEmpty() && f.alias.compare(target, Qt::CaseInsensitive) == 0)
            return &f;
    for (const FromItem &f : items)
        if (f.alias.isEmpty() && f.table.compare(target, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The end of a FROM clause that starts at from: its WHERE, an OPTION clause or the end.
qsizetype fromClauseEnd(const Seq &seq, qsizetype from)
{
    for (qsizetype i = from; i < seq.size(); ++i)
        if (is(seq.at(i), "where") || is(seq.at(i), "option") || isOp(seq.at(i), ";"))
            return i;
    return seq.size();
}

Node rowidOf(const QString &table)
{
    return Node::name({table, QStringLiteral("rowid")}, table + QStringLiteral(".rowid"));
}

Node group(const Seq &kids)
{
    return Node{K::Group, {}, kids, {}, {}};
}

} // namespace

bool updateWithJoinedTarget(Seq &seq)
{
    if (seq.size() < 6 || !is(seq.at(0), "update") || !is(seq.at(2), "set"))
        return false;
    qsizetype from = -1;
    for (qsizetype i = 3; i < seq.size() && from < 0; ++i)
        if (is(seq.at(i), "from"))
            from = i;
    if (from < 0)
        return false;
    const qsizetype end = fromClauseEnd(seq, from + 1);
    const QList<FromItem> items = fromItems(seq, from + 1, end);
    const FromItem *target = targetItem(items, tableWord(seq.at(1)));
    if (!target)
        return false; // the target is not joined: SQLite's UPDATE ... FROM means the same
    const QString inner = target->alias.isEmpty() ? target->table : target->alias;
    const QString outer = target->table;
    const QList<Seq> assignments = splitTop(seq.mid(3, from - 3), ",");

    Seq select{Node::word(QStringLiteral("SELECT")), rowidOf(inner), Node::word(QStringLiteral("AS")),
               Node::quoted(QStringLiteral("tsql_rowid"))};
    Seq sets;
    for (qsizetype k = 0; k < assignments.size(); ++k) {
        const Seq &a = assignments.at(k);
        if (a.size() < 3 || !isOp(a.at(1), "="))
            return false;
        const QString value = QStringLiteral("tsql_v") + QString::number(k + 1);
        select << Node::op(QStringLiteral(",")) << a.mid(2) << Node::word(QStringLiteral("AS")) << Node::quoted(value);
        if (!sets.isEmpty())
            sets << Node::op(QStringLiteral(","));
        sets << Node::quoted(tableWord(a.at(0))) << Node::op(QStringLiteral("="))
             << Node::name({QStringLiteral("tsql_j"), value}, value);
    }
    select << seq.mid(from, seq.size() - from);
    Seq out{Node::word(QStringLiteral("UPDATE")), seq.at(target->at), Node::word(QStringLiteral("SET"))};
    out << sets << Node::word(QStringLiteral("FROM")) << group(select) << Node::word(QStringLiteral("AS"))
        << Node::quoted(QStringLiteral("tsql_j")) << Node::word(QStringLiteral("WHERE")) << rowidOf(outer)
        << Node::op(QStringLiteral("=")) << Node::name({QStringLiteral("tsql_j"), QStringLiteral("tsql_rowid")}, {});
    seq = out;
    return true;
}

bool deleteWithJoinedTarget(Seq &seq)
{
    // DELETE [FROM] t FROM <join> [WHERE ...]
    if (seq.size() < 4 || !is(seq.at(0), "delete"))
        return false;
    const qsizetype at = is(seq.at(1), "from") ? 2 : 1;
    if (at + 1 >= seq.size() || !is(seq.at(at + 1), "from"))
        return false;
    const qsizetype from = at + 1;
    const qsizetype end = fromClauseEnd(seq, from + 1);
    const QList<FromItem> items = fromItems(seq, from + 1, end);
    const FromItem *target = targetItem(items, tableWord(seq.at(at)));
    // Not joined: the subquery's rowid is the deleted table's own (a correlated reference).
    const Node table = target ? seq.at(target->at) : seq.at(at);
    const QString inner = !target ? tableWord(seq.at(at)) : target->alias.isEmpty() ? target->table : target->alias;
    Seq select{Node::word(QStringLiteral("SELECT")), rowidOf(inner)};
    select << seq.mid(from, seq.size() - from);
    seq = Seq{Node::word(QStringLiteral("DELETE")), Node::word(QStringLiteral("FROM")), table, Node::word(QStringLiteral("WHERE")),
              Node::word(QStringLiteral("rowid")), Node::word(QStringLiteral("IN")), group(select)};
    return true;
}

} // namespace sql::sqlite::dialect
