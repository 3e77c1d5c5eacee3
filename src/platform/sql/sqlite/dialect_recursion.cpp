// The T-SQL dialect: recursive common table expressions bounded as the server bounds them.

#include "platform/sql/sqlite/dialect_internal.h"

#include <algorithm>

namespace sql::sqlite::dialect {

// The server ends a statement whose recursive common table expression goes deeper than 100
// levels (error 530), or than its OPTION (MAXRECURSION n); 0 sets no bound. SQLite knows no
// such bound, so each recursive expression carries its rows' level in a column of its own,
// checked as each row is made, and the name the statement uses gives its columns without it:
//   WITH x (a) AS (SELECT 1 UNION ALL SELECT a + 1 FROM x WHERE a < 5) ...
// becomes
//   WITH "x__levels" (a, "__level") AS (SELECT 1, 0 UNION ALL
//          SELECT a + 1, tsql_recursion_level(x."__level" + 1, 100) FROM "x__levels" AS x WHERE a < 5),
//        x (a) AS (SELECT a FROM "x__levels") ...

namespace {

constexpr int maxMaxRecursion = 32767;

// The members of a compound select, and the words that join them.
struct Compound {
    QList<Seq> members;
    QList<Seq> joins;
};

Compound compoundMembers(const Seq &body)
{
    Compound c{{Seq()}, {}};
    for (qsizetype i = 0; i < body.size(); ++i) {
        const Node &n = body.at(i);
        if (is(n, "union") || is(n, "except") || is(n, "intersect")) {
            Seq join{n};
            if (i + 1 < body.size() && is(body.at(i + 1), "all"))
                join << body.at(++i);
            c.joins << join;
            c.members << Seq();
        } else {
            c.members.last() << n;
        }
    }
    return c;
}

Seq joinCompound(const Compound &c)
{
    Seq out;
    for (qsizetype i = 0; i < c.members.size(); ++i) {
        if (i)
            out << c.joins.at(i - 1);
        out << c.members.at(i);
    }
    return out;
}

bool sameName(const Node &n, const QString &name)
{
    return (n.kind == K::Word || n.kind == K::Quoted || (n.kind == K::Name && n.parts.size() == 1))
        && lastPart(n).compare(name, Qt::CaseInsensitive) == 0;
}

// Where a select's list of values ends: its FROM, or the first clause after the list.
qsizetype selectListEnd(const Seq &member)
{
    for (qsizetype i = 1; i < member.size(); ++i) {
        const Node &n = member.at(i);
        if (is(n, "from") || is(n, "where") || is(n, "group") || is(n, "having") || is(n, "order"))
            return i;
    }
    return member.size();
}

// Where the member names the expression as a table of its FROM clause; -1 when it does not.
qsizetype selfReference(const Seq &member, const QString &name)
{
    const qsizetype from = selectListEnd(member);
    for (qsizetype i = from + 1; i < member.size(); ++i)
        if (sameName(member.at(i), name)
            && (is(member.at(i - 1), "from") || is(member.at(i - 1), "join") || isOp(member.at(i - 1), ",")))
            return i;
    return -1;
}

// The names of the columns a select gives, from its list; empty when one is not written
// there (a * or an expression without a name, which the server refuses in a recursive
// expression without a column list).
QStringList selectNames(const Seq &member)
{
    qsizetype from = 1;
    while (from < member.size() && (is(member.at(from), "distinct") || is(member.at(from), "all")))
        ++from;
    QStringList names;
    for (const Seq &item : splitTop(member.mid(from, selectListEnd(member) - from), ",")) {
        if (item.isEmpty())
            return {};
        const Node &last = item.last();
        if (item.size() >= 3 && isOp(item.at(1), "=") && (item.at(0).kind == K::Word || item.at(0).kind == K::Quoted))
            names << item.at(0).text;
        else if ((item.size() == 1 || (item.size() >= 3 && is(item.at(item.size() - 2), "as")))
                 && (last.kind == K::Word || last.kind == K::Quoted) && !isStopWord(last))
            names << last.text;
        else if (item.size() == 1 && last.kind == K::Name && last.parts.last() != u"*")
            names << last.parts.last();
        else
            return {};
    }
    return names;
}

Node columnGroup(const QStringList &names)
{
    Node g{K::Group, {}, {}, {}, {}};
    for (const QString &name : names) {
        if (!g.kids.isEmpty())
            g.kids << Node::op(QStringLiteral(","));
        g.kids << Node::quoted(name);
    }
    return g;
}

} // namespace

bool readsItself(const Seq &body, const QString &name)
{
    const Compound c = compoundMembers(body);
    return c.members.size() > 1
        && std::any_of(c.members.cbegin(), c.members.cend(), [&](const Seq &m) { return selfReference(m, name) >= 0; });
}

// Takes the statement's closing OPTION (MAXRECURSION n) off into *bound. Another hint keeps
// the clause (the engine refuses it, as it did); false with the server's error for a bound
// beyond its range.
bool takeMaxRecursion(Seq &seq, int *bound, ErrorInfo *error)
{
    const qsizetype n = seq.size();
    if (n < 2 || !is(seq.at(n - 2), "option") || seq.at(n - 1).kind != K::Group)
        return true;
    int found = -1;
    for (const Seq &hint : splitTop(seq.at(n - 1).kids, ",")) {
        if (hint.size() != 2 || !is(hint.at(0), "maxrecursion") || hint.at(1).kind != K::Number)
            return true;
        bool ok = false;
        const qint64 value = hint.at(1).text.toLongLong(&ok);
        if (!ok || value > maxMaxRecursion) {
            error->sqlState = QStringLiteral("42000");
            error->nativeError = 310;
            error->message = QStringLiteral("The value %1 specified for the MAXRECURSION option exceeds the allowed "
                                            "maximum of %2.")
                                 .arg(hint.at(1).text)
                                 .arg(maxMaxRecursion);
            return false;
        }
        found = int(value);
    }
    if (found >= 0)
        *bound = found;
    seq.remove(n - 2, 2);
    return true;
}

// Bounds the recursive common table expressions of a statement that begins with WITH.
void boundRecursion(Seq &seq, int bound)
{
    if (bound == 0 || seq.isEmpty() || !is(seq.at(0), "with"))
        return;
    static const QString levelColumn = QStringLiteral("__level");
    qsizetype i = 1;
    while (i + 2 < seq.size()) {
        if (seq.at(i).kind != K::Word && seq.at(i).kind != K::Quoted)
            return;
        const QString name = seq.at(i).text;
        const qsizetype nameAt = i++;
        const qsizetype columnsAt = seq.at(i).kind == K::Group ? i++ : -1;
        if (i + 1 >= seq.size() || !is(seq.at(i), "as") || seq.at(i + 1).kind != K::Group)
            return;
        const qsizetype bodyAt = i + 1;
        i += 2;
        Compound body = compoundMembers(seq.at(bodyAt).kids);
        bool recursive = false;
        for (const Seq &member : body.members)
            recursive = recursive || selfReference(member, name) >= 0;
        QStringList names;
        if (columnsAt >= 0) {
            for (const Seq &column : splitTop(seq.at(columnsAt).kids, ","))
                if (column.size() == 1 && (column.at(0).kind == K::Word || column.at(0).kind == K::Quoted))
                    names << column.at(0).text;
                else
                    return;
        } else if (recursive && !body.members.isEmpty() && !body.members.at(0).isEmpty()
                   && is(body.members.at(0).at(0), "select")) {
            names = selectNames(body.members.at(0));
        }
        bool readable = recursive && !names.isEmpty();
        for (const Seq &member : body.members)
            readable = readable && !member.isEmpty() && is(member.at(0), "select");
        if (readable) {
            const QString levels = name + QStringLiteral("__levels");
            for (Seq &member : body.members) {
                const qsizetype at = selfReference(member, name);
                const qsizetype end = selectListEnd(member);
                Seq level;
                if (at < 0) {
                    level << Node{K::Number, QStringLiteral("0"), {}, {}, {}};
                } else {
                    // The member's name for the expression: its alias, else the name itself.
                    QString alias = name;
                    qsizetype aliasAt = at + 1;
                    if (aliasAt < member.size() && is(member.at(aliasAt), "as"))
                        ++aliasAt;
                    const bool aliased = aliasAt < member.size()
                        && (member.at(aliasAt).kind == K::Quoted || (member.at(aliasAt).kind == K::Word && !isStopWord(member.at(aliasAt))))
                        && !is(member.at(aliasAt), "where");
                    if (aliased)
                        alias = member.at(aliasAt).text;
                    member[at] = Node::quoted(levels);
                    if (!aliased) {
                        member.insert(at + 1, Node::word(QStringLiteral("AS")));
                        member.insert(at + 2, Node::quoted(name));
                    }
                    Node args{K::Group, {}, {}, {}, {}};
                    args.kids << Node::name({alias, levelColumn}, alias + u'.' + levelColumn) << Node::op(QStringLiteral("+"))
                              << Node{K::Number, QStringLiteral("1"), {}, {}, {}} << Node::op(QStringLiteral(","))
                              << Node{K::Number, QString::number(bound), {}, {}, {}};
                    level << Node::raw(QStringLiteral("tsql_recursion_level")) << args;
                }
                level.prepend(Node::op(QStringLiteral(",")));
                for (qsizetype k = 0; k < level.size(); ++k)
                    member.insert(end + k, level.at(k));
            }
            // x__levels (columns, __level) AS (...), x (columns) AS (SELECT columns FROM x__levels)
            Node levelsColumns = columnGroup(names);
            levelsColumns.kids << Node::op(QStringLiteral(",")) << Node::quoted(levelColumn);
            Node wrapper{K::Group, {}, {}, {}, {}};
            wrapper.kids << Node::word(QStringLiteral("SELECT")) << columnGroup(names).kids
                         << Node::word(QStringLiteral("FROM")) << Node::quoted(levels);
            Seq replacement{Node::quoted(levels), levelsColumns, Node::word(QStringLiteral("AS")),
                            Node{K::Group, {}, joinCompound(body), {}, {}}, Node::op(QStringLiteral(",")),
                            seq.at(nameAt), columnGroup(names), Node::word(QStringLiteral("AS")), wrapper};
            seq.remove(nameAt, bodyAt + 1 - nameAt);
            for (qsizetype k = 0; k < replacement.size(); ++k)
                seq.insert(nameAt + k, replacement.at(k));
            i = nameAt + replacement.size();
        }
        if (i >= seq.size() || !isOp(seq.at(i), ","))
            return;
        ++i;
    }
}

} // namespace sql::sqlite::dialect
