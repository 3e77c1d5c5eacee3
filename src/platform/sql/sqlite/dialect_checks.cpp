// The T-SQL dialect: errors the server finds while it compiles a statement, so before any
// statement of its batch runs: a variable never declared (137), a parameter marker with no
// value (102), a condition that is no true or false (4145), an aggregate in WHERE (147), a
// column given two values (264), ORDER BY items a SELECT DISTINCT does not select (145).
// SQLite would run each of them some way of its own (a variable as NULL, a number as a
// condition, the last of two values) or find it only when its statement is reached.

#include "platform/sql/sqlite/dialect_internal.h"

#include <algorithm>
#include <cmath>

namespace sql::sqlite::dialect {

namespace {

bool isAggregate(const Seq &seq, qsizetype i)
{
    if (i + 1 >= seq.size() || seq.at(i + 1).kind != K::Group || seq.at(i).kind != K::Word)
        return false;
    for (const char *w : {"count", "count_big", "sum", "avg", "min", "max", "stdev", "stdevp", "var", "varp",
                          "string_agg", "checksum_agg", "grouping"})
        if (is(seq.at(i), w))
            return true;
    return false;
}

bool isQuery(const Node &n)
{
    return n.kind == K::Group && !n.kids.isEmpty() && (is(n.kids.at(0), "select") || is(n.kids.at(0), "with"));
}

// The text a "near" of the server's message names for a token.
QString nearText(const Node &n)
{
    if (n.kind == K::Group)
        return QStringLiteral(")");
    if (n.kind == K::String)
        return n.text.mid(1, n.text.size() - 2);
    if (n.kind == K::Name)
        return n.parts.isEmpty() ? n.written : n.parts.last();
    return n.text;
}

struct Found {
    int native = 0;
    QString message;
    explicit operator bool() const { return native != 0; }
};

// The server's 4145, near the token after the expression: the parenthesis that closes its
// level, else its own last token where nothing follows.
Found nonBoolean(const Seq &seq, qsizetype near, bool closed)
{
    return Found{4145, QStringLiteral("An expression of non-boolean type specified in a context where a condition is "
                                      "expected, near '%1'.")
                           .arg(near < seq.size() ? nearText(seq.at(near))
                                : closed          ? QStringLiteral(")")
                                                  : nearText(seq.last()))};
}

// The words that end a condition begun by WHERE, HAVING, ON or WHEN at its own level (LEFT and
// RIGHT of a join, not the functions).
bool endsCondition(const Seq &seq, qsizetype at)
{
    const Node &n = seq.at(at);
    if ((is(n, "left") || is(n, "right")) && at + 1 < seq.size() && seq.at(at + 1).kind == K::Group)
        return false;
    if (isOp(n, ";") || isOp(n, ","))
        return true;
    for (const char *w : {"group", "order", "having", "union", "except", "intersect", "option", "for", "then", "join",
                          "inner", "left", "right", "full", "cross", "outer", "where", "on", "when", "else", "end",
                          "select", "into", "window", "apply"})
        if (is(n, w))
            return true;
    return false;
}

// Past a CASE ... END that starts at i (the position after it), else i + 1.
qsizetype pastTerm(const Seq &seq, qsizetype i, qsizetype to)
{
    if (is(seq.at(i), "case")) {
        const qsizetype end = caseEnd(seq, i, to);
        if (end > i)
            return end + 1;
    }
    return i + 1;
}

Found condition(const Seq &seq, qsizetype from, qsizetype to, bool closed);

// Whether seq[from, to) (no AND or OR of its own) is a predicate: a comparison, IS, IN, LIKE,
// BETWEEN, EXISTS, or a condition in parentheses. Else the server's 4145, near the token
// after it (its last one where nothing follows).
Found predicate(const Seq &seq, qsizetype from, qsizetype to, qsizetype near, bool closed)
{
    while (from < to && is(seq.at(from), "not"))
        ++from;
    if (from >= to)
        return {};
    if (to - from == 1 && seq.at(from).kind == K::Group && !isQuery(seq.at(from))) {
        const Seq &kids = seq.at(from).kids;
        if (kids.isEmpty())
            return {};
        return condition(kids, 0, kids.size(), true);
    }
    for (qsizetype i = from; i < to; i = pastTerm(seq, i, to)) {
        const Node &n = seq.at(i);
        if (isComparison(n) || isOp(n, "!<") || isOp(n, "!>") || is(n, "is") || is(n, "in") || is(n, "like")
            || is(n, "between") || is(n, "exists") || is(n, "contains") || is(n, "freetext"))
            return {};
    }
    return nonBoolean(seq, near, closed);
}

// The condition seq[from, to): each operand of its AND and OR a predicate (the AND of a
// BETWEEN is its own).
Found condition(const Seq &seq, qsizetype from, qsizetype to, bool closed)
{
    qsizetype start = from;
    bool between = false;
    for (qsizetype i = from; i <= to;) {
        if (i < to && is(seq.at(i), "between")) {
            between = true;
        } else if (i < to && is(seq.at(i), "and") && between) {
            between = false;
        } else if (i == to || is(seq.at(i), "and") || is(seq.at(i), "or")) {
            if (i > start)
                if (Found f = predicate(seq, start, i, i, closed))
                    return f;
            start = i + 1;
            if (i == to)
                break;
        }
        i = i < to ? pastTerm(seq, i, to) : i + 1;
    }
    return {};
}

Found aggregateIn(const Seq &seq, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (isAggregate(seq, i))
            return Found{147, QStringLiteral("An aggregate may not appear in the WHERE clause unless it is in a "
                                             "subquery contained in a HAVING clause or a select list, and the column "
                                             "being aggregated is an outer reference.")};
        if (seq.at(i).kind == K::Group && !isQuery(seq.at(i)))
            if (Found f = aggregateIn(seq.at(i).kids, 0, seq.at(i).kids.size()))
                return f;
    }
    return {};
}

// The conditions of one level of a statement: WHERE, HAVING and a join's ON up to their
// clause's end, a searched CASE's WHEN up to its THEN.
Found conditions(const Seq &seq, bool query, bool closed)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        const bool where = is(n, "where");
        const bool when = is(n, "when") && i > 0;
        const bool clause = where || is(n, "having") || (query && is(n, "on"));
        if (!clause && !when)
            continue;
        if (when) {
            // Only a searched CASE's WHEN is a condition: CASE x WHEN compares x with a value.
            qsizetype c = i - 1;
            int depth = 0;
            bool searched = false;
            for (; c >= 0; --c) {
                if (is(seq.at(c), "end"))
                    ++depth;
                else if (is(seq.at(c), "case") && depth-- == 0) {
                    searched = is(seq.at(c + 1), "when");
                    break;
                }
            }
            if (!searched)
                continue;
        }
        if (where && i + 1 < seq.size() && is(seq.at(i + 1), "current"))
            continue;
        qsizetype end = i + 1;
        while (end < seq.size() && !endsCondition(seq, end))
            end = pastTerm(seq, end, seq.size());
        if (end > seq.size())
            end = seq.size();
        if (Found f = condition(seq, i + 1, end, closed))
            return f;
        if (where)
            if (Found f = aggregateIn(seq, i + 1, end))
                return f;
    }
    return {};
}

QString columnName(const Node &n)
{
    if (n.kind == K::Word || n.kind == K::Quoted)
        return n.text;
    if (n.kind == K::Name && !n.parts.isEmpty())
        return n.parts.last();
    return QString();
}

Found twice(const QString &column)
{
    return Found{264, QStringLiteral("The column name '%1' is specified more than once in the SET clause or column "
                                     "list of an INSERT. A column cannot be assigned more than one value in the same "
                                     "clause. Modify the clause to make sure that a column is updated only once. If "
                                     "this statement updates or inserts columns into a view, column aliasing can "
                                     "conceal the duplication in your code.")
                         .arg(column)};
}

// An INSERT's column list or an UPDATE's SET that names a column twice.
Found columnsTwice(const Seq &seq)
{
    QSet<QString> seen;
    if (!seq.isEmpty() && is(seq.at(0), "insert")) {
        qsizetype i = 1;
        if (i < seq.size() && is(seq.at(i), "into"))
            ++i;
        ++i; // the table
        if (i >= seq.size() || seq.at(i).kind != K::Group || isQuery(seq.at(i)))
            return {};
        for (const Seq &item : splitTop(seq.at(i).kids, ",")) {
            if (item.size() != 1)
                return {};
            const QString name = columnName(item.at(0));
            if (name.isEmpty())
                return {};
            if (seen.contains(lowered(name)))
                return twice(name);
            seen.insert(lowered(name));
        }
        return {};
    }
    if (seq.isEmpty() || !is(seq.at(0), "update"))
        return {};
    qsizetype i = 1;
    while (i < seq.size() && !is(seq.at(i), "set"))
        ++i;
    qsizetype end = i + 1;
    while (end < seq.size() && !is(seq.at(end), "where") && !is(seq.at(end), "from") && !is(seq.at(end), "option")
           && !is(seq.at(end), "output"))
        end = pastTerm(seq, end, seq.size());
    if (i >= seq.size() || end > seq.size())
        return {};
    for (const Seq &item : splitTop(seq.mid(i + 1, end - i - 1), ",")) {
        if (item.size() < 2 || !(isOp(item.at(1), "=") || isOp(item.at(1), "+=") || isOp(item.at(1), "-=")))
            continue;
        const QString name = columnName(item.at(0));
        if (name.isEmpty() || name.startsWith(u'@'))
            continue;
        if (seen.contains(lowered(name)))
            return twice(name);
        seen.insert(lowered(name));
    }
    return {};
}

// SELECT DISTINCT ... ORDER BY an item it does not select: the server's 145. An item selects
// what it is as written, or names an alias or a position; a * selects what the engine would
// have to look up, and is passed over.
// The items of the ORDER BY whose first item is at `order`, each without its ASC or DESC.
QList<Seq> orderByItems(const Seq &query, qsizetype order)
{
    qsizetype end = order;
    while (end < query.size() && !is(query.at(end), "option") && !is(query.at(end), "offset") && !is(query.at(end), "for"))
        ++end;
    QList<Seq> items = splitTop(query.mid(order, end - order), ",");
    for (Seq &item : items)
        if (!item.isEmpty() && (is(item.last(), "asc") || is(item.last(), "desc")))
            item.removeLast();
    return items;
}

Found distinctOrder(const Seq &query)
{
    if (query.size() < 2 || !is(query.at(0), "select") || !is(query.at(1), "distinct"))
        return {};
    qsizetype order = -1;
    for (qsizetype i = 2; i + 1 < query.size(); ++i)
        if (is(query.at(i), "order") && is(query.at(i + 1), "by"))
            order = i + 2;
        else if (is(query.at(i), "union") || is(query.at(i), "except") || is(query.at(i), "intersect"))
            return {};
    if (order < 0)
        return {};
    QSet<QString> selected;
    for (Seq item : selectListItems(query)) {
        if (item.size() == 1 && (isOp(item.at(0), "*") || (item.at(0).kind == K::Name && item.at(0).parts.last() == u"*")))
            return {};
        const QString alias = itemName(item);
        if (!alias.isEmpty())
            selected.insert(lowered(alias));
        selected.insert(lowered(emit(item)));
        if (item.size() == 1 && item.at(0).kind == K::Name)
            selected.insert(lowered(item.at(0).parts.last()));
    }
    for (Seq item : orderByItems(query, order)) {
        if (item.isEmpty() || (item.size() == 1 && item.at(0).kind == K::Number))
            continue;
        if (item.size() >= 3 && is(item.at(item.size() - 2), "collate"))
            item.resize(item.size() - 2);
        const bool found = selected.contains(lowered(emit(item)))
            || (item.size() == 1 && item.at(0).kind == K::Name && selected.contains(lowered(item.at(0).parts.last())));
        if (!found)
            return Found{145, QStringLiteral("ORDER BY items must appear in the select list if SELECT DISTINCT is "
                                             "specified.")};
    }
    return {};
}

// A name of two @s: the engine's own (@@IDENTITY, @@ROWCOUNT, @@TRANCOUNT, @@ERROR,
// @@SERVERNAME) passes; another of the server's functions is refused in words; any other name
// is a variable never declared, as on the server.
Found serverVariable(const QString &name)
{
    const QString w = lowered(name);
    for (const char *own : {"@@identity", "@@rowcount", "@@trancount", "@@error", "@@servername"})
        if (w == QLatin1String(own))
            return {};
    for (const char *server :
         {"@@connections", "@@cpu_busy", "@@cursor_rows", "@@datefirst", "@@dbts", "@@def_sortorder_id",
          "@@default_langid", "@@fetch_status", "@@idle", "@@io_busy", "@@langid", "@@language", "@@lock_timeout",
          "@@max_connections", "@@max_precision", "@@microsoftversion", "@@nestlevel", "@@options", "@@pack_received",
          "@@pack_sent", "@@packet_errors", "@@procid", "@@remserver", "@@servicename", "@@spid", "@@textsize",
          "@@timeticks", "@@total_errors", "@@total_read", "@@total_write", "@@version"})
        if (w == QLatin1String(server))
            return Found{-1, QStringLiteral("The embedded engine does not give %1 as the server does: nothing of the "
                                            "batch was run.")
                                 .arg(name)};
    return Found{137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(name)};
}

// A decimal literal of more than 17 significant digits, or of more than 15 whose whole part
// has more than 15 (one beyond a bigint's whole numbers too): the engine would hold it as a
// nearer double, so it is refused in words. A float's (with an exponent) is approximate on the
// server as well.
Found wideNumbers(const Seq &seq)
{
    for (const Node &n : seq) {
        if (n.kind == K::Group) {
            if (Found f = wideNumbers(n.kids))
                return f;
            continue;
        }
        if (n.kind != K::Number || n.text.contains(u'e') || n.text.contains(u'E') || n.text.startsWith(QStringLiteral("0x"))
            || n.text.startsWith(QStringLiteral("0X")))
            continue;
        bool whole = false;
        n.text.toLongLong(&whole);
        if (whole)
            continue;
        // From the first digit not 0 to the last, the zeros after the decimal point not counted.
        QString digits = n.text;
        const qsizetype point = digits.indexOf(u'.');
        if (point >= 0) {
            while (digits.endsWith(u'0'))
                digits.chop(1);
            digits.remove(point, 1);
        }
        qsizetype first = 0;
        while (first < digits.size() && digits.at(first) == u'0')
            ++first;
        // A double a program writes out with its 17 digits (40.100000000000001, 0.30000000000000004)
        // is read as that double, as before: what it stands for is a decimal of the program's.
        const qsizetype significant = digits.size() - first;
        if (significant > 17 || (significant > 15 && std::fabs(n.text.toDouble()) >= 1e15))
            return Found{-1, QStringLiteral("The embedded engine does not hold the number %1, of more than 15 "
                                            "significant digits, exactly as the server does: nothing of the batch "
                                            "was run.")
                                 .arg(n.text)};
    }
    return {};
}

Found variables(const Seq &seq)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        if (n.kind == K::Group) {
            if (Found f = variables(n.kids))
                return f;
        } else if (n.kind == K::Word && n.text.startsWith(u'@') && !n.text.startsWith(QStringLiteral("@@"))) {
            return Found{137, QStringLiteral("Must declare the scalar variable \"%1\".").arg(n.text)};
        } else if (n.kind == K::Word && n.text.startsWith(QStringLiteral("@@"))) {
            if (Found f = serverVariable(n.text))
                return f;
        } else if (isOp(n, ":") && i + 1 < seq.size() && (seq.at(i + 1).kind == K::Word || seq.at(i + 1).kind == K::Number)) {
            // A named parameter of another engine's (:name): the engine would take it for one of
            // its own, never given a value; on the server the syntax error.
            return Found{102, QStringLiteral("Incorrect syntax near ':'.")};
        } else if (n.kind == K::Word && n.text.startsWith(u'$')) {
            // A pseudocolumn ($IDENTITY, $ROWGUID) or no name at all; the engine would take it
            // for a parameter of its own, never given a value. (A money literal is read before.)
            return Found{-1, QStringLiteral("The embedded engine does not run %1 as the server does: nothing of the "
                                            "batch was run.")
                                 .arg(n.text)};
        } else if (isOp(n, "?")) {
            // A parameter marker: no statement is given values for it (the engine would take
            // it for NULL); in a batch it is the server's syntax error.
            return Found{102, QStringLiteral("Incorrect syntax near '?'.")};
        }
    }
    return {};
}

// The engine's own functions, which the server has not: its library's (INSTR, PRINTF, IFNULL,
// SUBSTR, GROUP_CONCAT, DATE ...) and the ones the translation calls (tsql_...). A statement
// that calls one is the server's 195, before any statement of its batch runs; the engine would
// run it. The translation's own calls are made after this check, on the statement's text alone.
bool engineOnlyFunction(const QString &name)
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const char *n :
             {"acosh", "asinh", "atanh", "atan2", "bm25", "ceil", "changes", "chg_digest", "cosh", "date", "datetime",
              "fts3_tokenizer", "fts5", "fts5_source_id", "glob", "group_concat", "hex", "highlight", "ifnull", "instr",
              "json", "json_array_length", "json_extract", "json_group_array", "json_group_object", "json_insert",
              "json_patch", "json_quote", "json_remove", "json_replace", "json_set", "json_type", "json_valid",
              "julianday", "last_insert_rowid", "length", "likelihood", "likely", "ln", "load_extension", "log2",
              "match", "matchinfo", "mod", "nth_value", "octet_length", "offsets", "optimize", "pow", "printf",
              "quote", "random", "randomblob", "rtreecheck", "rtreedepth", "rtreenode", "sinh", "snippet",
              "sqlite_compileoption_get", "sqlite_compileoption_used", "sqlite_log", "sqlite_source_id",
              "sqlite_version", "strftime", "substr", "subtype", "tanh", "time", "timediff", "total",
              "total_changes", "trunc", "typeof", "unhex", "unixepoch", "unlikely", "zeroblob"})
            s.insert(QLatin1String(n));
        return s;
    }();
    const QString f = lowered(name);
    return names.contains(f) || f.startsWith(u"tsql_");
}

Found engineFunctions(const Seq &seq, bool createsIndex = false)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        if (n.kind == K::Group) {
            if (Found f = engineFunctions(n.kids))
                return f;
            continue;
        }
        if (n.kind != K::Word || i + 1 >= seq.size() || seq.at(i + 1).kind != K::Group)
            continue;
        // MAX and MIN of several values are the engine's scalar functions; the server's aggregates
        // take one.
        const bool extreme = (is(n, "max") || is(n, "min")) && (i == 0 || !isOp(seq.at(i - 1), "."));
        const bool random = is(n, "rand");
        if (!extreme && !random && !engineOnlyFunction(n.text))
            continue;
        // A table's or a common table expression's name before its columns is no call, nor is
        // TIME(n), the type.
        if (i > 0) {
            const Node &prev = seq.at(i - 1);
            if (is(prev, "into") || is(prev, "insert") || is(prev, "table") || is(prev, "view")
                || (is(prev, "on") && createsIndex) || is(prev, "references") || is(prev, "update")
                || is(prev, "from") || is(prev, "join"))
                continue;
        }
        if (i + 2 < seq.size() && is(seq.at(i + 2), "as") && (i + 3 >= seq.size() || seq.at(i + 3).kind == K::Group))
            continue;
        const Seq &args = seq.at(i + 1).kids;
        if (extreme) {
            if (std::any_of(args.cbegin(), args.cend(), [](const Node &a) { return isOp(a, ","); }))
                return Found{174, QStringLiteral("The %1 function requires 1 argument(s).").arg(lowered(n.text))};
            continue;
        }
        // RAND: the server's gives one number for the whole statement, from the connection's seed;
        // the engine has no such generator.
        if (random)
            return Found{-1, QStringLiteral("The embedded engine does not give RAND's numbers as the server does: "
                                            "nothing of the batch was run.")};
        if (is(n, "time") && args.size() == 1 && args.at(0).kind == K::Number)
            continue;
        return Found{195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(n.text)};
    }
    return {};
}

// The engine's internal tables (sqlite_master, sqlite_schema, sqlite_sequence ...) and its
// table-valued functions (json_each, json_tree, pragma_...): objects the server has not, so a
// statement of the batch that names one is the server's 208 where it is reached; the engine would
// read them. The translation's own statements name them after this check.
bool engineOnlyObject(const QString &name)
{
    const QString n = lowered(name);
    return n.startsWith(u"sqlite_") || n.startsWith(u"pragma_") || n == u"json_each" || n == u"json_tree";
}

// Whether the name at seq[at] stands where a statement names a table (after FROM, JOIN, INTO,
// UPDATE, DELETE, INSERT, TABLE, APPLY, a comma of a FROM clause, or IN, which the engine reads
// as a table's too); anywhere else it names a column or calls a function.
bool tablePosition(const Seq &seq, qsizetype at, bool inFrom)
{
    if (at == 0)
        return false;
    const Node &prev = seq.at(at - 1);
    for (const char *w : {"from", "join", "into", "update", "delete", "insert", "table", "apply", "in", "using", "merge"})
        if (is(prev, w))
            return true;
    return isOp(prev, ",") && inFrom;
}

// Whether a FROM clause goes on after the node, where it did before it (inFrom).
bool stillInFrom(const Node &n, bool inFrom)
{
    if (is(n, "from"))
        return true;
    for (const char *w : {"where", "group", "order", "having", "union", "except", "intersect", "set", "select",
                          "values", "option", "output"})
        if (is(n, w))
            return false;
    return inFrom;
}

Found engineObjects(const Seq &seq)
{
    bool inFrom = false;
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        if (n.kind == K::Group) {
            if (Found f = engineObjects(n.kids))
                return f;
            continue;
        }
        inFrom = stillInFrom(n, inFrom);
        const QString name = n.kind == K::Word ? n.text
            : n.kind == K::Name && !n.parts.isEmpty() ? n.parts.last()
            : n.kind == K::Quoted ? n.text
                                  : QString();
        if (name.isEmpty() || !engineOnlyObject(name) || (i > 0 && is(seq.at(i - 1), "as")))
            continue;
        const QString written = n.kind == K::Quoted ? n.text : n.written.isEmpty() ? n.text : n.written;
        if (!tablePosition(seq, i, inFrom)) {
            // A column of that name (t.sqlite_x) is the engine's to find or not, as any column;
            // a call of a table-valued function as a value is no function of the server's.
            if (i + 1 < seq.size() && seq.at(i + 1).kind == K::Group && n.kind == K::Word)
                return Found{195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(n.text)};
            continue;
        }
        return Found{208, QStringLiteral("Invalid object name '%1'.").arg(written)};
    }
    return {};
}

// A function named with its schema (dbo.max(a, b), dbo.len(t)): a user-defined function, which
// the engine has none of, so the server's 4121 before the batch runs (the engine would find
// its own function of the name, or fail to read the name); one of the server's system schema
// (sys.fn_...) is refused in words. A table's name before its columns is no call.
Found schemaFunctions(const Seq &seq, bool createsIndex)
{
    bool inFrom = false;
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        if (n.kind == K::Group) {
            if (Found f = schemaFunctions(n.kids, false))
                return f;
            continue;
        }
        inFrom = stillInFrom(n, inFrom);
        if (n.kind != K::Name || n.parts.size() < 2 || i + 1 >= seq.size() || seq.at(i + 1).kind != K::Group
            || n.parts.last() == u"*")
            continue;
        if (tablePosition(seq, i, inFrom))
            continue;
        if (i > 0) {
            const Node &prev = seq.at(i - 1);
            if (is(prev, "view") || is(prev, "references") || is(prev, "procedure") || is(prev, "proc")
                || is(prev, "function") || is(prev, "exec") || is(prev, "execute") || (is(prev, "on") && createsIndex))
                continue;
        }
        if (lowered(n.parts.at(n.parts.size() - 2)) == u"sys")
            return Found{-1, QStringLiteral("The embedded engine does not run the server's system function %1: nothing "
                                            "of the batch was run.")
                                 .arg(n.written)};
        return Found{4121, QStringLiteral("Cannot find either column \"%1\" or the user-defined function or aggregate "
                                          "\"%2\", or the name is ambiguous.")
                               .arg(n.parts.first(), n.written)};
    }
    return {};
}

// IN takes a list or a subquery in parentheses: a table's name after it is the server's
// syntax error (102), where the engine would read the table's rows as the list.
Found listlessIn(const Seq &seq)
{
    for (qsizetype i = 0; i + 1 < seq.size(); ++i)
        if (is(seq.at(i), "in") && seq.at(i + 1).kind != K::Group)
            return Found{102, QStringLiteral("Incorrect syntax near '%1'.").arg(nearText(seq.at(i + 1)))};
    return {};
}

// CROSS or OUTER APPLY of anything but STRING_SPLIT (a subquery, a function of the server's):
// the engine's reader has no APPLY of its own, and would refuse it as the server's syntax error.
Found otherApply(const Seq &seq)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        if (seq.at(i).kind == K::Group) {
            if (Found f = otherApply(seq.at(i).kids))
                return f;
            continue;
        }
        if ((is(seq.at(i), "cross") || is(seq.at(i), "outer")) && i + 1 < seq.size() && is(seq.at(i + 1), "apply")
            && !(i + 3 < seq.size() && is(seq.at(i + 2), "string_split") && seq.at(i + 3).kind == K::Group))
            return Found{-1, QStringLiteral("The embedded engine does not run APPLY of anything but STRING_SPLIT as "
                                            "the server does: nothing of the batch was run.")};
    }
    return {};
}

// Whether a query (one level) is ordered by ORDER BY without TOP, OFFSET or FOR XML.
bool orderedWithoutLimit(const Seq &q)
{
    bool ordered = false, limited = false;
    for (qsizetype k = 0; k < q.size(); ++k) {
        if (is(q.at(k), "select") && k + 1 < q.size()
            && (is(q.at(k + 1), "top") || ((is(q.at(k + 1), "distinct") || is(q.at(k + 1), "all")) && k + 2 < q.size() && is(q.at(k + 2), "top"))))
            limited = true;
        else if (is(q.at(k), "offset") || is(q.at(k), "for"))
            limited = true;
        else if (is(q.at(k), "order") && k + 1 < q.size() && is(q.at(k + 1), "by"))
            ordered = true;
    }
    return ordered && !limited;
}

Found orderedQuery()
{
    return Found{1033, QStringLiteral("The ORDER BY clause is invalid in views, inline functions, derived tables, "
                                      "subqueries, and common table expressions, unless TOP, OFFSET or FOR XML is "
                                      "also specified.")};
}

// The server's 1033: a subquery, a derived table, a common table expression or an operand of
// UNION, EXCEPT or INTERSECT in parentheses ordered by ORDER BY without TOP, OFFSET or FOR XML.
// The engine would order it and run the statement.
Found orderedSubquery(const Seq &seq)
{
    for (qsizetype i = 0; i < seq.size(); ++i)
        if (isQuery(seq.at(i)) && orderedWithoutLimit(seq.at(i).kids))
            return orderedQuery();
    return {};
}

// The same of a view's own query (CREATE [OR ALTER] VIEW, ALTER VIEW): the engine would keep
// the order, which a query of the view may then take for granted.
Found orderedView(const Seq &seq)
{
    qsizetype view = 1;
    while (view < seq.size() && view < 4 && !is(seq.at(view), "view"))
        ++view;
    if (view >= seq.size() || !is(seq.at(view), "view"))
        return {};
    for (qsizetype as = view + 1; as < seq.size(); ++as)
        if (is(seq.at(as), "as"))
            return orderedWithoutLimit(seq.mid(as + 1)) ? orderedQuery() : Found{};
    return {};
}

// The server's 108: ORDER BY a position the select list does not reach (a * counted out
// by the engine when it runs).
Found orderPositions(const Seq &query)
{
    if (query.isEmpty() || !is(query.at(0), "select"))
        return {};
    qsizetype order = -1;
    for (qsizetype i = 1; i + 1 < query.size(); ++i)
        if (is(query.at(i), "order") && is(query.at(i + 1), "by"))
            order = i + 2;
    if (order < 0)
        return {};
    const QList<Seq> items = selectListItems(query);
    for (const Seq &item : items)
        if (item.isEmpty() || isOp(item.last(), "*") || (item.last().kind == K::Name && item.last().parts.last() == u"*"))
            return {};
    for (const Seq &item : orderByItems(query, order)) {
        if (item.size() != 1 || item.at(0).kind != K::Number)
            continue;
        bool whole = false;
        const qint64 position = item.at(0).text.toLongLong(&whole);
        if (whole && (position < 1 || position > items.size()))
            return Found{108, QStringLiteral("The ORDER BY position number %1 is out of range of the number of items in "
                                             "the select list.")
                                  .arg(item.at(0).text)};
    }
    return {};
}

// One level of a statement and the queries in it.
Found levels(const Seq &seq, bool query, bool closed)
{
    if (Found f = orderPositions(seq))
        return f;
    if (Found f = orderedSubquery(seq))
        return f;
    if (Found f = listlessIn(seq))
        return f;
    if (Found f = conditions(seq, query, closed))
        return f;
    if (Found f = distinctOrder(seq))
        return f;
    for (const Node &n : seq)
        if (n.kind == K::Group && !n.kids.isEmpty())
            if (Found f = levels(n.kids, query || isQuery(n), true))
                return f;
    return {};
}

} // namespace

bool serverCompileError(const Seq &seq, Translated *error)
{
    if (seq.isEmpty())
        return false;
    Found f = variables(seq);
    if (!f)
        f = wideNumbers(seq);
    if (!f)
        f = engineFunctions(seq, is(seq.at(0), "create"));
    if (!f)
        f = engineObjects(seq);
    // The engine's own settings (PRAGMA main.x(...)) go to it as written.
    if (!f && !is(seq.at(0), "pragma"))
        f = schemaFunctions(seq, is(seq.at(0), "create"));
    const bool dml = is(seq.at(0), "select") || is(seq.at(0), "insert") || is(seq.at(0), "update")
        || is(seq.at(0), "delete") || is(seq.at(0), "with") || is(seq.at(0), "print");
    if (!f && dml)
        f = levels(seq, true, false);
    if (!f && dml)
        f = columnsTwice(seq);
    if (!f && dml)
        f = otherApply(seq);
    if (!f && (is(seq.at(0), "create") || is(seq.at(0), "alter")))
        f = orderedView(seq);
    if (!f)
        return false;
    // The engine's own refusal (0A000) where the server would run the statement.
    *error = f.native < 0 ? errorPiece("0A000", 0, f.message)
        : f.native == 208 ? errorPiece("42S02", f.native, f.message)
                          : errorPiece("42000", f.native, f.message);
    return true;
}

} // namespace sql::sqlite::dialect
