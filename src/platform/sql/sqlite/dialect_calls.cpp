// The T-SQL dialect: calls of the server's functions as the engine makes them.

#include "platform/sql/sqlite/dialect_internal.h"

namespace sql::sqlite::dialect {

// --- library calls with a syntax of their own -----------------------------------------------

// Rewritten before names are resolved, so that the FROM inside TRIM names no table and the
// ORDER BY inside WITHIN GROUP orders no select:
//   TRIM([LEADING|TRAILING|BOTH] [chars] FROM s)   -> trim/ltrim/rtrim(s, chars)
//   STRING_AGG(x, sep) [WITHIN GROUP (ORDER BY k [ASC|DESC], ...)]
//                                   -> tsql_string_agg(x, sep, limit, 'AD..', k, ...)
//   STRING_SPLIT(s, sep[, 0|1])     -> tsql_string_split[_ordinal](s, sep)
//   CROSS APPLY / OUTER APPLY STRING_SPLIT(...) -> CROSS JOIN / LEFT JOIN ... ON 1
// A false return sets *error to the refusal.

namespace {

void trimCall(Node &name, Seq &args)
{
    qsizetype from = -1;
    for (qsizetype k = 0; k < args.size(); ++k)
        if (is(args.at(k), "from")) {
            from = k;
            break;
        }
    if (from < 0)
        return;
    Seq characters = args.mid(0, from);
    const Seq text = args.mid(from + 1);
    QString function = QStringLiteral("trim");
    if (!characters.isEmpty() && (is(characters.at(0), "leading") || is(characters.at(0), "trailing") || is(characters.at(0), "both"))) {
        if (is(characters.at(0), "leading"))
            function = QStringLiteral("ltrim");
        else if (is(characters.at(0), "trailing"))
            function = QStringLiteral("rtrim");
        characters.remove(0);
    }
    if (characters.isEmpty())
        characters << Node::string(QStringLiteral(" "));
    name.text = function;
    args = joinWith({text, characters}, ",");
}

// The server's limit of STRING_AGG's result: none for a value converted to a MAX type,
// else 8000 bytes, which the office's single-byte code page makes 8000 characters.
int stringAggLimit(const Seq &value)
{
    const QString t = emit(value).toLower().remove(u' ');
    const bool converted = t.startsWith(QStringLiteral("cast(")) || t.startsWith(QStringLiteral("convert("));
    return converted && t.contains(QStringLiteral("varchar(max)")) ? 0 : 8000;
}

void stringAggCall(Seq &seq, qsizetype at)
{
    Seq &args = seq[at + 1].kids;
    QList<Seq> parts = splitTop(args, ",");
    if (parts.size() != 2)
        return;
    QString directions;
    if (at + 4 < seq.size() && is(seq.at(at + 2), "within") && is(seq.at(at + 3), "group") && seq.at(at + 4).kind == K::Group) {
        const Seq &order = seq.at(at + 4).kids;
        if (order.size() > 2 && is(order.at(0), "order") && is(order.at(1), "by")) {
            for (Seq key : splitTop(order.mid(2), ",")) {
                QChar direction = u'A';
                if (!key.isEmpty() && (is(key.last(), "asc") || is(key.last(), "desc"))) {
                    direction = is(key.last(), "desc") ? u'D' : u'A';
                    key.removeLast();
                }
                directions += direction;
                parts << key;
            }
            seq.remove(at + 2, 3);
        }
    }
    parts.insert(2, Seq{Node{K::Number, QString::number(stringAggLimit(parts.at(0))), {}, {}, {}}});
    parts.insert(3, Seq{Node::string(directions)});
    seq[at].text = QStringLiteral("tsql_string_agg");
    args = joinWith(parts, ",");
}

bool stringSplitCall(Seq &seq, qsizetype at, ErrorInfo *error)
{
    Seq &args = seq[at + 1].kids;
    QList<Seq> parts = splitTop(args, ",");
    bool ordinal = false;
    if (parts.size() == 3) {
        const Seq &flag = parts.at(2);
        const bool constant = flag.size() == 1 && ((flag.at(0).kind == K::Number && (flag.at(0).text == u"0" || flag.at(0).text == u"1"))
                                                   || is(flag.at(0), "null"));
        if (!constant) {
            error->sqlState = QStringLiteral("42000");
            error->message = QStringLiteral("The third argument of STRING_SPLIT must be the constant 0 or 1.");
            return false;
        }
        ordinal = flag.at(0).text == u"1";
        parts.removeLast();
    }
    if (parts.size() != 2) {
        error->sqlState = QStringLiteral("42000");
        error->nativeError = 174;
        error->message = QStringLiteral("The string_split function requires 2 argument(s).");
        return false;
    }
    seq[at] = Node::raw(ordinal ? QStringLiteral("tsql_string_split_ordinal") : QStringLiteral("tsql_string_split"));
    args = joinWith(parts, ",");
    return true;
}

// CROSS APPLY and OUTER APPLY of STRING_SPLIT: the function's arguments may name the
// columns of the tables before it, which SQLite's join of a table-valued function allows.
void applyCall(Seq &seq, qsizetype at)
{
    const bool outer = is(seq.at(at), "outer");
    seq[at] = Node::word(outer ? QStringLiteral("LEFT") : QStringLiteral("CROSS"));
    seq[at + 1] = Node::word(QStringLiteral("JOIN"));
    if (!outer)
        return;
    qsizetype end = at + 4; // after the call
    if (end < seq.size() && is(seq.at(end), "as"))
        ++end;
    if (end < seq.size() && (seq.at(end).kind == K::Word || seq.at(end).kind == K::Quoted) && !isStopWord(seq.at(end)))
        ++end;
    seq.insert(end, Node::word(QStringLiteral("ON")));
    seq.insert(end + 1, Node{K::Number, QStringLiteral("1"), {}, {}, {}});
}

} // namespace

bool libraryCalls(Seq &seq, ErrorInfo *error)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        if (seq.at(i).kind == K::Group) {
            if (!libraryCalls(seq[i].kids, error))
                return false;
            continue;
        }
        const bool call = seq.at(i).kind == K::Word && i + 1 < seq.size() && seq.at(i + 1).kind == K::Group;
        if ((is(seq.at(i), "cross") || is(seq.at(i), "outer")) && i + 3 < seq.size() && is(seq.at(i + 1), "apply")
            && is(seq.at(i + 2), "string_split") && seq.at(i + 3).kind == K::Group)
            applyCall(seq, i);
        else if (call && is(seq.at(i), "trim"))
            trimCall(seq[i], seq[i + 1].kids);
        else if (call && is(seq.at(i), "string_agg"))
            stringAggCall(seq, i);
        else if (call && is(seq.at(i), "string_split") && !stringSplitCall(seq, i, error))
            return false;
    }
    return true;
}

// --- the server's functions ----------------------------------------------------------------

// The server's functions, variables and operators as the engine has them.
void serverFunctions(Seq &seq)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind == K::Group) {
            serverFunctions(n.kids);
            continue;
        }
        if (n.kind == K::Op) {
            if (n.text == u"!<")
                n.text = QStringLiteral(">=");
            else if (n.text == u"!>")
                n.text = QStringLiteral("<=");
            continue;
        }
        if (n.kind != K::Word)
            continue;
        const QString w = lowered(n.text);
        if (w == u"current_timestamp") {
            n = Node::raw(QStringLiteral("getdate()"));
            continue;
        }
        if (w.startsWith(u"@@")) {
            if (w == u"@@identity")
                n = Node::raw(QStringLiteral("last_insert_rowid()"));
            else if (w == u"@@servername")
                n = Node::raw(QStringLiteral("tsql_servername()"));
            else if (w == u"@@rowcount")
                n = Node::raw(QStringLiteral("changes()"));
            else if (w == u"@@trancount")
                n = Node::raw(QStringLiteral("tsql_trancount()"));
            else if (w == u"@@error")
                n = Node::raw(QStringLiteral("tsql_error()"));
            continue;
        }
        if (i + 1 >= seq.size() || seq.at(i + 1).kind != K::Group)
            continue;
        Seq &args = seq[i + 1].kids;
        if (w == u"convert") {
            QList<Seq> a = splitTop(args, ",");
            if (a.size() >= 2) {
                a[0] = Seq{Node::string(emit(a[0]))};
                args = joinWith(a, ",");
                n.text = QStringLiteral("tsql_convert");
            }
        } else if (w == u"cast") {
            for (qsizetype k = args.size() - 1; k > 0; --k) {
                if (is(args.at(k), "as")) {
                    const QString type = emit(args.mid(k + 1));
                    const Seq expr = args.mid(0, k);
                    // CAST(x AS type) is CONVERT(type, x).
                    const QList<Seq> parts{Seq{Node::string(type)}, expr};
                    args = joinWith(parts, ",");
                    n.text = QStringLiteral("tsql_convert");
                    break;
                }
            }
        } else if (w == u"try_convert" || w == u"try_cast") {
            // TRY_CONVERT(type, x[, style]) and TRY_CAST(x AS type). A whole-number result is
            // typed as one, as a column of the type would be: compared with a whole-number
            // column, it can then be looked up in an index the engine makes for a join.
            QList<Seq> a;
            QString type;
            if (w == u"try_convert") {
                a = splitTop(args, ",");
                if (a.size() >= 2) {
                    type = emit(a[0]);
                    a[0] = Seq{Node::string(type)};
                }
            } else {
                for (qsizetype k = args.size() - 1; k > 0; --k)
                    if (is(args.at(k), "as")) {
                        type = emit(args.mid(k + 1));
                        a = {Seq{Node::string(type)}, args.mid(0, k)};
                        break;
                    }
            }
            if (a.size() >= 2) {
                type = type.trimmed().toLower();
                const bool whole = type == u"int" || type == u"integer" || type == u"bigint" || type == u"smallint" || type == u"tinyint";
                if (whole) {
                    Node call{K::Group, {}, joinWith(a, ","), {}, {}};
                    seq[i] = Node::raw(QStringLiteral("CAST"));
                    seq[i + 1].kids = Seq{Node::word(QStringLiteral("tsql_try_convert")), call, Node::raw(QStringLiteral("AS INTEGER"))};
                } else {
                    args = joinWith(a, ",");
                    n.text = QStringLiteral("tsql_try_convert");
                }
            }
        } else if (w == u"isnull") {
            n.text = QStringLiteral("ifnull");
        } else if (w == u"count_big") { // the engine's count is a 64-bit one already
            n.text = QStringLiteral("count");
        } else if (w == u"left") {
            n.text = QStringLiteral("tsql_left");
        } else if (w == u"right") {
            n.text = QStringLiteral("tsql_right");
        } else if (w == u"getdate" || w == u"sysdatetime") {
            n.text = QStringLiteral("getdate");
        } else if (w == u"sysutcdatetime") {
            n.text = QStringLiteral("getutcdate");
        } else if (w == u"scope_identity" || w == u"ident_current") {
            n = Node::raw(QStringLiteral("last_insert_rowid()"));
            seq.remove(i + 1);
        } else if (w == u"dateadd" || w == u"datediff" || w == u"datediff_big" || w == u"datepart" || w == u"datename"
                   || w == u"datetrunc") {
            QList<Seq> a = splitTop(args, ",");
            if (!a.isEmpty() && a[0].size() == 1 && a[0][0].kind == K::Word)
                a[0] = Seq{Node::string(a[0][0].text)};
            args = joinWith(a, ",");
        }
    }
}

// An aggregate's ALL (every value, duplicates too) is what SQLite does without it; its
// DISTINCT SQLite takes as written.
void aggregateQuantifiers(Seq &seq)
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind == K::Group) {
            aggregateQuantifiers(n.kids);
            continue;
        }
        if (n.kind == K::Word && !isStopWord(n) && i + 1 < seq.size() && seq.at(i + 1).kind == K::Group) {
            Seq &args = seq[i + 1].kids;
            if (args.size() > 1 && is(args.at(0), "all"))
                args.remove(0);
        }
    }
}

namespace {

Node group(Seq kids)
{
    Node g{K::Group, {}, {}, {}, {}};
    g.kids = std::move(kids);
    return g;
}

Node number(const char *n)
{
    return Node{K::Number, QLatin1String(n), {}, {}, {}};
}

// The one value of the select list of a subquery of ANY, SOME or ALL named tsql_value (its own
// name or alias put off); false, the query as it was, where it selects other than one value (a
// *, several) or is no plain select.
bool valueNamed(Seq &query)
{
    if (query.isEmpty() || !is(query.at(0), "select"))
        return false;
    const qsizetype from = selectListStart(query);
    qsizetype end = from;
    while (end < query.size() && !endsSelectList(query.at(end))) {
        if (isOp(query.at(end), ","))
            return false;
        ++end;
    }
    Seq item = query.mid(from, end - from);
    if (item.size() >= 3 && is(item.at(item.size() - 2), "as"))
        item.resize(item.size() - 2);
    else if (hasAlias(item))
        item.removeLast();
    else if (item.size() >= 3 && isOp(item.at(1), "=") && (item.at(0).kind == K::Word || item.at(0).kind == K::Quoted))
        item.remove(0, 2);
    if (item.isEmpty() || isOp(item.last(), "*") || (item.last().kind == K::Name && item.last().parts.last() == u"*"))
        return false;
    item << Node::word(QStringLiteral("AS")) << Node::word(QStringLiteral("tsql_value"));
    query.remove(from, end - from);
    for (qsizetype i = 0; i < item.size(); ++i)
        query.insert(from + i, item.at(i));
    return true;
}

// Whether the value calls an aggregate or a window function outside a subquery of its own:
// the engine does not evaluate such a value of the outer query inside the tests' subqueries.
bool aggregates(const Seq &value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const Node &n = value.at(i);
        if (n.kind == K::Group) {
            if ((n.kids.isEmpty() || !is(n.kids.at(0), "select")) && aggregates(n.kids))
                return true;
            continue;
        }
        if (is(n, "over"))
            return true;
        if (n.kind != K::Word || i + 1 >= value.size() || value.at(i + 1).kind != K::Group)
            continue;
        for (const char *a : {"count", "count_big", "sum", "avg", "min", "max", "stdev", "stdevp", "var", "varp",
                              "string_agg", "checksum_agg", "grouping"})
            if (is(n, a))
                return true;
    }
    return false;
}

} // namespace

// x op ANY (subquery), x op SOME (...), x op ALL (...), which the engine does not read, as the
// server's three-valued logic has them: ANY (SOME) is true where x op v holds for a value v of
// the subquery, else unknown where it is unknown for one (a NULL), else false (no value at all
// too); ALL is false where it fails for one, else unknown where it is unknown for one, else
// true (no value at all too). Each test reads the subquery's value as a derived table's column,
// so that the comparison is typed and converted as any other.
void quantifiedComparisons(Seq &seq, QString *refused)
{
    for (Node &n : seq)
        if (n.kind == K::Group)
            quantifiedComparisons(n.kids, refused);
    for (qsizetype k = 1; k + 2 < seq.size(); ++k) {
        const Node op = seq.at(k);
        if (!(isComparison(op) || isOp(op, "!<") || isOp(op, "!>")) || seq.at(k + 2).kind != K::Group)
            continue;
        const bool all = is(seq.at(k + 1), "all");
        if (!all && !is(seq.at(k + 1), "any") && !is(seq.at(k + 1), "some"))
            continue;
        Seq query = seq.at(k + 2).kids;
        const qsizetype from = comparandStart(seq, k);
        if (from >= k || !valueNamed(query))
            continue;
        const Seq left = seq.mid(from, k - from);
        if (aggregates(left)) {
            if (refused->isEmpty())
                *refused = QStringLiteral("The embedded engine does not compare an aggregate or a window function with "
                                          "ANY, SOME or ALL as the server does: nothing of the batch was run.");
            continue;
        }
        const Node derived = group(query);
        // SELECT 1 FROM (query) tsql_quantified WHERE x op tsql_quantified.tsql_value holds (1),
        // fails (0) or is unknown (-1).
        const auto test = [&](int holds) {
            Seq compared = left;
            compared << op
                     << Node::name({QStringLiteral("tsql_quantified"), QStringLiteral("tsql_value")},
                                   QStringLiteral("tsql_quantified.tsql_value"));
            Seq select{Node::word(QStringLiteral("SELECT")), number("1"), Node::word(QStringLiteral("FROM")), derived,
                       Node::word(QStringLiteral("tsql_quantified")), Node::word(QStringLiteral("WHERE"))};
            if (holds == 1)
                select << compared;
            else if (holds == 0)
                select << Node::word(QStringLiteral("NOT")) << group(compared);
            else
                select << group(compared) << Node::word(QStringLiteral("IS")) << Node::word(QStringLiteral("NULL"));
            return Seq{Node::word(QStringLiteral("EXISTS")), group(select)};
        };
        Seq value{Node::word(QStringLiteral("CASE")), Node::word(QStringLiteral("WHEN"))};
        value << test(all ? 0 : 1) << Node::word(QStringLiteral("THEN")) << number(all ? "0" : "1")
              << Node::word(QStringLiteral("WHEN")) << test(-1) << Node::word(QStringLiteral("THEN"))
              << Node::word(QStringLiteral("NULL")) << Node::word(QStringLiteral("ELSE")) << number(all ? "1" : "0")
              << Node::word(QStringLiteral("END"));
        seq.remove(from, k + 3 - from);
        seq.insert(from, group(value));
        k = from;
    }
}

} // namespace sql::sqlite::dialect
