// The T-SQL dialect on SQLite.
//
// A statement text is cut into tokens (string literals, comments and quoted identifiers are
// single tokens, so nothing inside them is ever changed), the tokens are nested by
// parentheses, and the statement is rewritten on that tree:
//   - names: <db>.dbo.<table> to the attached database, schema prefixes dropped in table
//     positions, ##name to the instance's temporary database, sysobjects to a view;
//   - statements: CREATE TABLE (types with SQLite affinity, the Slovak collation on text,
//     identity, triggers that pad char(n), refuse overlong values, round numeric(p,s) and
//     normalise datetime), CREATE/DROP INDEX (names made unique per table), DROP TABLE (SQL
//     Server's error for a missing table), ALTER TABLE ADD/DROP/ALTER COLUMN, SELECT INTO,
//     positional INSERT beside an identity, DELETE without FROM, UPDATE/DELETE with the target
//     joined in FROM, TRUNCATE, USE, GRANT, SET;
//   - expressions: binary + (text or number by the operands' types), - * / % as the server
//     computes them (overflow and division by zero are errors), CONVERT/CAST, ISNULL,
//     LEFT/RIGHT, @@IDENTITY, @@servername, CURRENT_TIMESTAMP, !< and !>, TOP n,
//     SELECT alias = expr, ORDER/GROUP BY on expressions under the Slovak collation; by
//     the declared types of the columns: a number compared with a text (the text converted
//     to the number's type), SUM and AVG of an int column (added up as an int).
//   - library calls with a syntax of their own: TRIM(chars FROM s), STRING_AGG ... WITHIN
//     GROUP (ORDER BY ...), STRING_SPLIT and CROSS/OUTER APPLY of it.
// Whatever is not recognised passes to SQLite unchanged and SQLite's error is reported.

#include "platform/sql/sqlite/dialect.h"

#include "platform/sql/sqlite/functions.h"
#include "platform/sql/tsql_tokens.h"

#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace sql::sqlite {

namespace {

// --- tokens and the tree ---------------------------------------------------------------

enum class K { Word, Quoted, String, Number, Op, Group, Raw, Name };

struct Node {
    K kind = K::Raw;
    QString text;          // Word/Number/Op/Raw: as written; Quoted: the identifier; String: the literal
    QList<Node> kids;      // Group
    QStringList parts;     // Name: identifier parts ("" for db..t)
    QString written;       // Name/Word: the name as the statement wrote it
    bool bigint = false;   // Op (arithmetic): the statement types an operand bigint

    static Node raw(const QString &t) { return Node{K::Raw, t, {}, {}, {}}; }
    static Node word(const QString &t) { return Node{K::Word, t, {}, {}, t}; }
    static Node op(const QString &t) { return Node{K::Op, t, {}, {}, {}}; }
    static Node quoted(const QString &t) { return Node{K::Quoted, t, {}, {}, t}; }
    static Node string(const QString &t) { return Node{K::String, quote(t), {}, {}, {}}; }
    static Node name(const QStringList &p, const QString &w) { return Node{K::Name, {}, {}, p, w}; }
};

using Seq = QList<Node>;

bool is(const Node &n, const char *keyword)
{
    return n.kind == K::Word && n.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool isOp(const Node &n, const char *op)
{
    return n.kind == K::Op && n.text == QLatin1String(op);
}

struct Tokens {
    Seq flat;
    bool ok = true;
    bool openComment = false; // a /* without its */
    qsizetype errorAt = 0;     // where the comment or quotation that is not closed begins
    QString tooLong;           // the first name longer than the server takes
    bool longInList = false;   // an IN list of more than maxInListItems (the text read no further)
};

// The most values an IN list may hold. The server names no number: a list of many thousands
// of values runs its query processor out of resources (error 8623) at a length that depends
// on the server and the query. 65,535 (the largest 16-bit count) lies far beyond any list the
// program writes (a user's budget lines, a selection's numbers), and below the length at which
// rewriting the list would take the engine seconds and hundreds of megabytes; it is counted
// while the text is read, so a longer list is refused before its values are taken apart.
constexpr qint64 maxInListItems = 65535;

// The longest name the server takes (sysname).
constexpr qsizetype maxIdentifierLength = 128;

// How deep a statement may nest. The server refuses subqueries nested deeper than 32 and
// CASE nested deeper than 10; these are generous multiples of those, and they keep the
// rewriter's recursion and work bounded for any text it is given.
constexpr int maxParenthesesDepth = 256;
constexpr int maxCaseDepth = 100;

// Cuts a text into tokens as the read-only check does (the one T-SQL reader); comments are
// dropped, a line holding only GO ends a statement.
Tokens tokenize(const QString &s)
{
    Tokens out;
    // For each open parenthesis, the commas counted in it when it opens an IN list, else -1.
    std::vector<qint64> commas;
    bool afterIn = false;
    const TsqlError error = scanTsql(s, [&](const TsqlToken &t) {
        if (t.kind == TsqlToken::Op) {
            const QChar c = s.at(t.begin);
            if (c == u'(' && t.end == t.begin + 1)
                commas.push_back(afterIn ? 0 : -1);
            else if (c == u')' && !commas.empty())
                commas.pop_back();
            else if (c == u',' && !commas.empty() && commas.back() >= 0 && ++commas.back() >= maxInListItems) {
                out.longInList = true;
                return false;
            }
        }
        if (t.kind != TsqlToken::Comment)
            afterIn = t.kind == TsqlToken::Word && t.end - t.begin == 2
                && QStringView(s).mid(t.begin, 2).compare(u"in", Qt::CaseInsensitive) == 0;
        switch (t.kind) {
        case TsqlToken::Comment:
            break;
        case TsqlToken::BatchEnd:
            out.flat << Node::op(QStringLiteral(";"));
            break;
        case TsqlToken::String:
            out.flat << Node::string(t.value);
            break;
        case TsqlToken::Quoted:
            if (t.value.size() > maxIdentifierLength && out.tooLong.isEmpty())
                out.tooLong = t.value;
            out.flat << Node::quoted(t.value);
            break;
        case TsqlToken::Number:
            out.flat << Node{K::Number, s.mid(t.begin, t.end - t.begin), {}, {}, {}};
            break;
        case TsqlToken::Word:
            if (t.end - t.begin > maxIdentifierLength && out.tooLong.isEmpty())
                out.tooLong = s.mid(t.begin, t.end - t.begin);
            out.flat << Node::word(s.mid(t.begin, t.end - t.begin));
            break;
        case TsqlToken::Op:
            out.flat << Node::op(s.mid(t.begin, t.end - t.begin));
            break;
        }
        return true;
    }, &out.errorAt);
    out.ok = error == TsqlError::None;
    out.openComment = error == TsqlError::OpenComment;
    return out;
}

// Nests the tokens by parentheses; false when they do not balance or nest deeper than
// maxParenthesesDepth (then *tooDeep is set).
bool nest(const Seq &flat, qsizetype &i, Seq &out, bool inner, bool *tooDeep = nullptr, int depth = 0)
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

QString emitNode(const Node &n);

// The token the server names for parentheses that do not pair up: the first ")" without
// its "(", else the last token (a "(" left open).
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

// The deepest nesting of CASE ... END in the tokens, counted in one pass.
int caseDepth(const Seq &flat)
{
    int depth = 0;
    int deepest = 0;
    for (const Node &t : flat) {
        if (is(t, "case"))
            deepest = std::max(deepest, ++depth);
        else if (depth > 0 && is(t, "end"))
            --depth;
    }
    return deepest;
}

// Joins identifier chains (a.b.c, db..t, t.*) into Name nodes.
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

QString quoteIdent(const QString &id)
{
    return u'"' + QString(id).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

bool plainIdent(const QString &p)
{
    if (p.isEmpty() || p.at(0).isDigit())
        return false;
    for (QChar c : p)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 127)
            return false;
    return true;
}

QString emit(const Seq &seq);
bool isStopWord(const Node &n);

QString emitNode(const Node &n)
{
    switch (n.kind) {
    case K::Quoted:
        return quoteIdent(n.text);
    case K::Group:
        return u'(' + emit(n.kids) + u')';
    case K::Name: {
        QStringList out;
        for (const QString &p : n.parts)
            out << (p == u"*" || plainIdent(p) ? p : quoteIdent(p));
        return out.join(u'.');
    }
    case K::Word:
        if (n.text.startsWith(u'#'))
            return quoteIdent(n.text);
        return n.text;
    default:
        return n.text;
    }
}

QString emit(const Seq &seq)
{
    QString out;
    const Node *prev = nullptr;
    for (const Node &n : seq) {
        const bool call = n.kind == K::Group && prev
            && ((prev->kind == K::Word && !isStopWord(*prev)) || prev->kind == K::Name);
        if (!out.isEmpty() && !isOp(n, ",") && !isOp(n, ";") && !call)
            out += u' ';
        out += emitNode(n);
        prev = &n;
    }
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

const QSet<QString> &stopWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"select", "from", "where", "and", "or", "not", "group", "order", "by", "having", "as",
                              "on", "join", "inner", "left", "right", "outer", "cross", "full", "union", "all",
                              "distinct", "top", "set", "values", "into", "insert", "update", "delete", "when",
                              "then", "else", "end", "case", "is", "in", "like", "between", "exists", "escape",
                              "asc", "desc", "limit", "create", "table", "index", "drop", "alter", "add", "primary",
                              "key", "references", "default", "constraint", "unique", "check", "collate", "with",
                              "any", "some", "except", "intersect", "offset", "percent", "glob", "regexp", "match"})
            s.insert(QLatin1String(w));
        return s;
    }();
    return words;
}

bool isStopWord(const Node &n)
{
    return n.kind == K::Word && stopWords().contains(n.text.toLower());
}

// --- UPDATE and DELETE with a FROM clause of their own -----------------------------------
//
// SQL Server's UPDATE t SET ... FROM t JOIN s ON ... and DELETE t FROM t JOIN s ON ... name
// the changed table (or its alias) among the joined ones, and every row of it that the join
// gives is changed. SQLite's UPDATE ... FROM joins its target to the FROM clause instead,
// so a target repeated there would be a second copy of the table. Both become one statement
// over the rows the join selects, found by rowid:
//   UPDATE t SET c = j.v FROM (SELECT a.rowid AS r, <expr> AS v FROM <join> WHERE ...) AS j
//     WHERE t.rowid = j.r
//   DELETE FROM t WHERE rowid IN (SELECT a.rowid FROM <join> WHERE ...)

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

// --- library calls with a syntax of their own -----------------------------------------------

// Rewritten before names are resolved, so that the FROM inside TRIM names no table and the
// ORDER BY inside WITHIN GROUP orders no select:
//   TRIM([LEADING|TRAILING|BOTH] [chars] FROM s)   -> trim/ltrim/rtrim(s, chars)
//   STRING_AGG(x, sep) [WITHIN GROUP (ORDER BY k [ASC|DESC], ...)]
//                                   -> tsql_string_agg(x, sep, limit, 'AD..', k, ...)
//   STRING_SPLIT(s, sep[, 0|1])     -> tsql_string_split[_ordinal](s, sep)
//   CROSS APPLY / OUTER APPLY STRING_SPLIT(...) -> CROSS JOIN / LEFT JOIN ... ON 1
// A false return sets *error to the refusal.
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

// --- recursive common table expressions -------------------------------------------------
//
// The server ends a statement whose recursive common table expression goes deeper than 100
// levels (error 530), or than its OPTION (MAXRECURSION n); 0 sets no bound. SQLite knows no
// such bound, so each recursive expression carries its rows' level in a column of its own,
// checked as each row is made, and the name the statement uses gives its columns without it:
//   WITH x (a) AS (SELECT 1 UNION ALL SELECT a + 1 FROM x WHERE a < 5) ...
// becomes
//   WITH "x__levels" (a, "__level") AS (SELECT 1, 0 UNION ALL
//          SELECT a + 1, tsql_recursion_level(x."__level" + 1, 100) FROM "x__levels" AS x WHERE a < 5),
//        x (a) AS (SELECT a FROM "x__levels") ...

constexpr int defaultMaxRecursion = 100;
constexpr int maxMaxRecursion = 32767;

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
    return (n.kind == K::Word || n.kind == K::Quoted) && n.text.compare(name, Qt::CaseInsensitive) == 0;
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

// --- the rewriter ----------------------------------------------------------------------

struct Column {
    QString name;
    QString type;
    bool pk = false;
};

} // namespace

struct Dialect::Impl {
    sqlite3 *db = nullptr;
    DialectContext context;
    QStringList databases; // attached, besides main

    // Names ----------------------------------------------------------------------------
    QString databaseFor(const QString &db) const
    {
        if (db.isEmpty() || db.compare(context.mainName, Qt::CaseInsensitive) == 0
            || db.compare(u"main", Qt::CaseInsensitive) == 0)
            return QStringLiteral("main");
        for (const QString &d : databases)
            if (d.compare(db, Qt::CaseInsensitive) == 0)
                return d;
        if (db.compare(u"tempdb", Qt::CaseInsensitive) == 0)
            return QLatin1String(Dialect::tempSchema);
        return db;
    }

    static QString sysobjectsView(const QString &database) { return QStringLiteral("sysobjects_") + database.toLower(); }

    // Table names as the statement wrote them, for SQL Server's messages.
    mutable QHash<QString, QString> writtenNames;

    // A table name in a table position: [schema, table] or [table].
    Node tableName(const Node &n) const
    {
        QStringList parts = n.kind == K::Name ? n.parts : QStringList{n.text};
        const QString written = n.kind == K::Name ? n.written : n.written.isEmpty() ? n.text : n.written;
        writtenNames.insert(parts.last().toLower(), written);
        if (parts.size() > 3)
            parts = parts.mid(parts.size() - 3);
        QString table = parts.last();
        QString database;
        if (parts.size() == 3)
            database = databaseFor(parts.at(0));
        if (table.startsWith(QStringLiteral("##")))
            return Node::name({QLatin1String(Dialect::tempSchema), table}, written);
        if (table.startsWith(u'#'))
            return Node::name({QStringLiteral("temp"), table}, written);
        if (table.compare(u"sysobjects", Qt::CaseInsensitive) == 0)
            return Node::name({QStringLiteral("temp"), sysobjectsView(database.isEmpty() ? QStringLiteral("main") : database)},
                              written);
        if (!database.isEmpty())
            return Node::name({database, table}, written);
        Node out = Node::name({table}, written);
        return out;
    }

    // A name in an expression: a column, table.column or ##t.column.
    static void expressionName(Node &n)
    {
        if (n.parts.size() >= 3)
            n.parts = n.parts.mid(n.parts.size() - 2);
    }

    void resolveNames(Seq &seq) const
    {
        bool inFrom = false;
        const Node *prev = nullptr;
        for (qsizetype i = 0; i < seq.size(); ++i) {
            Node &n = seq[i];
            if (n.kind == K::Group) {
                resolveNames(n.kids);
                prev = &n;
                continue;
            }
            if (n.kind == K::Word) {
                const QString w = n.text.toLower();
                if (w == u"from")
                    inFrom = true;
                else if (w == u"where" || w == u"group" || w == u"order" || w == u"having" || w == u"union"
                         || w == u"set" || w == u"on" || w == u"select" || w == u"values" || w == u"limit")
                    inFrom = false;
            }
            const bool nameLike = n.kind == K::Name || n.kind == K::Quoted || (n.kind == K::Word && !isStopWord(n));
            if (nameLike && !(n.kind == K::Word && n.text.startsWith(u'@'))) {
                bool tablePosition = false;
                if (prev) {
                    tablePosition = is(*prev, "from") || is(*prev, "join") || is(*prev, "into") || is(*prev, "update")
                        || is(*prev, "table") || is(*prev, "delete") || is(*prev, "insert")
                        || (isOp(*prev, ",") && inFrom);
                }
                // A function call is no table (FROM fn(...) does not occur).
                const bool call = i + 1 < seq.size() && seq.at(i + 1).kind == K::Group && !tablePosition;
                if (tablePosition && !(i + 1 < seq.size() && seq.at(i + 1).kind == K::Group && is(*prev, "from"))) {
                    n = tableName(n);
                    // sysobjects becomes a view of another name; without an alias of the
                    // statement's own, sysobjects.name keeps working through one.
                    if (n.parts.size() == 2 && n.parts.at(1).startsWith(QStringLiteral("sysobjects_"))
                        && (i + 1 >= seq.size()
                            || !(is(seq.at(i + 1), "as") || seq.at(i + 1).kind == K::Quoted
                                 || (seq.at(i + 1).kind == K::Word && !isStopWord(seq.at(i + 1)))))) {
                        seq.insert(i + 1, Node::word(QStringLiteral("AS")));
                        seq.insert(i + 2, Node::word(QStringLiteral("sysobjects")));
                        prev = &seq[i + 2];
                        i += 2;
                        continue;
                    }
                } else if (!call && n.kind == K::Name) {
                    expressionName(n);
                }
            }
            prev = &seq[i];
        }
    }

    // Expressions ------------------------------------------------------------------------
    void functions(Seq &seq) const
    {
        for (qsizetype i = 0; i < seq.size(); ++i) {
            Node &n = seq[i];
            if (n.kind == K::Group) {
                functions(n.kids);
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
            const QString w = n.text.toLower();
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
                else if (w == u"@@error" || w == u"@@trancount")
                    n = Node::raw(QStringLiteral("0"));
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

    // SELECT lists: TOP n, alias = expr; ORDER/GROUP BY expressions under the collation.
    void selects(Seq &seq) const
    {
        // This level first, so that names taken from an item's text show it as written.
        for (qsizetype i = 0; i < seq.size(); ++i) {
            if (is(seq.at(i), "select"))
                selectList(seq, i);
            if ((is(seq.at(i), "order") || is(seq.at(i), "group")) && i + 1 < seq.size() && is(seq.at(i + 1), "by"))
                collateTerms(seq, i + 2);
        }
        for (Node &n : seq)
            if (n.kind == K::Group)
                selects(n.kids);
    }

    static bool endsSelectList(const Node &n)
    {
        for (const char *w : {"from", "into", "where", "group", "order", "having", "union", "except", "intersect", "limit"})
            if (is(n, w))
                return true;
        return isOp(n, ";");
    }

    // An item of a select list ends in an alias, with or without AS: a name after any
    // complete expression (a column, a call, a literal, a parenthesis, CASE ... END).
    static bool hasAlias(const Seq &item)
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

    void selectList(Seq &seq, qsizetype at) const
    {
        qsizetype i = at + 1;
        if (i < seq.size() && (is(seq.at(i), "distinct") || is(seq.at(i), "all")))
            ++i;
        if (i + 1 < seq.size() && is(seq.at(i), "top")) {
            Node count = seq.at(i + 1);
            const bool percent = i + 2 < seq.size() && is(seq.at(i + 2), "percent");
            seq.remove(i, percent ? 3 : 2);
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

    void collateTerms(Seq &seq, qsizetype from) const
    {
        qsizetype end = from;
        while (end < seq.size()) {
            const Node &n = seq.at(end);
            if (is(n, "having") || is(n, "limit") || is(n, "order") || is(n, "union") || isOp(n, ";")
                || is(n, "for") || is(n, "option"))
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

    // Binary arithmetic: + joins texts or adds numbers (tsql_add decides by the operands'
    // types), the other operators compute as the server does (arithmeticCall).
    static qsizetype operandEnd(const Seq &seq, qsizetype p)
    {
        while (p < seq.size() && (isOp(seq.at(p), "-") || isOp(seq.at(p), "+") || isOp(seq.at(p), "~")))
            ++p;
        if (p >= seq.size())
            return -1;
        const Node &n = seq.at(p);
        qsizetype e = -1;
        switch (n.kind) {
        case K::Word:
            if (isStopWord(n))
                return -1;
            e = (p + 1 < seq.size() && seq.at(p + 1).kind == K::Group) ? p + 2 : p + 1;
            break;
        case K::Name:
            e = (p + 1 < seq.size() && seq.at(p + 1).kind == K::Group) ? p + 2 : p + 1;
            break;
        case K::Quoted:
        case K::String:
        case K::Number:
        case K::Raw:
        case K::Group:
            e = p + 1;
            break;
        default:
            return -1;
        }
        if (e + 1 < seq.size() && is(seq.at(e), "collate"))
            e += 2;
        return e;
    }

    static bool isMultiplicative(const Node &n)
    {
        return isOp(n, "*") || isOp(n, "/") || isOp(n, "%");
    }

    static bool isBinary(const Node &n)
    {
        if (n.kind != K::Op)
            return false;
        for (const char *op : {"+", "-", "*", "/", "%", "&", "|", "^"})
            if (n.text == QLatin1String(op))
                return true;
        return false;
    }

    // The END of the CASE at `at` (before `to`), or -1.
    static qsizetype caseEnd(const Seq &seq, qsizetype at, qsizetype to)
    {
        int depth = 0;
        for (qsizetype k = at; k < to; ++k) {
            if (is(seq.at(k), "case"))
                ++depth;
            else if (is(seq.at(k), "end") && --depth == 0)
                return k;
        }
        return -1;
    }

    static void collapseCase(Seq &seq)
    {
        for (qsizetype i = 0; i < seq.size(); ++i) {
            if (!is(seq.at(i), "case"))
                continue;
            const qsizetype end = caseEnd(seq, i, seq.size());
            if (end < 0)
                return;
            Seq inner = seq.mid(i + 1, end - i - 1);
            plus(inner);
            seq[i] = Node::raw(QStringLiteral("CASE ") + emit(inner) + QStringLiteral(" END"));
            seq.remove(i + 1, end - i);
        }
    }

    // The arithmetic operators as SQL Server computes them (functions.cpp: its result types,
    // overflow and division by zero), in their bigint form where the statement types an
    // operand bigint (bigintArithmetic); nullptr for the bitwise ones, which SQLite computes alike.
    static const char *arithmeticCall(const Node &op)
    {
        static const char *const calls[][2] = {{"tsql_add(", "tsql_bigint_add("}, {"tsql_sub(", "tsql_bigint_sub("},
                                               {"tsql_mul(", "tsql_bigint_mul("}, {"tsql_div(", "tsql_bigint_div("},
                                               {"tsql_mod(", "tsql_bigint_mod("}};
        const qsizetype at = QStringView(u"+-*/%").indexOf(op.text.size() == 1 ? op.text.at(0) : QChar());
        return at < 0 ? nullptr : calls[at][op.bigint ? 1 : 0];
    }

    static void plus(Seq &seq)
    {
        for (Node &n : seq)
            if (n.kind == K::Group)
                plus(n.kids);
        collapseCase(seq);
        for (qsizetype i = 0; i < seq.size(); ++i) {
            const qsizetype first = operandEnd(seq, i);
            if (first < 0)
                continue;
            // operand (op operand)*
            QList<Seq> terms{seq.mid(i, first - i)};
            Seq ops;
            qsizetype j = first;
            while (j < seq.size() && isBinary(seq.at(j))) {
                const qsizetype e = operandEnd(seq, j + 1);
                if (e < 0)
                    break;
                ops << seq.at(j);
                terms << seq.mid(j + 1, e - j - 1);
                j = e;
            }
            if (!std::any_of(ops.cbegin(), ops.cend(), [](const Node &op) { return arithmeticCall(op) != nullptr; })) {
                i = j - 1;
                continue;
            }
            // Multiplicative operators bind first, then + and - from the left.
            QStringList products{emit(terms.at(0))};
            Seq addOps;
            for (qsizetype k = 0; k < ops.size(); ++k) {
                const Node &op = ops.at(k);
                if (isMultiplicative(op))
                    products.last() = QLatin1String(arithmeticCall(op)) + products.last() + QStringLiteral(", ") + emit(terms.at(k + 1)) + u')';
                else {
                    addOps << op;
                    products << emit(terms.at(k + 1));
                }
            }
            QString acc = products.at(0);
            for (qsizetype k = 0; k < addOps.size(); ++k) {
                if (const char *call = arithmeticCall(addOps.at(k)))
                    acc = QLatin1String(call) + acc + QStringLiteral(", ") + products.at(k + 1) + u')';
                else
                    acc = u'(' + acc + u' ' + addOps.at(k).text + u' ' + products.at(k + 1) + u')';
            }
            // A text joined by + compares by the collation, as the server's result does.
            if (std::any_of(ops.cbegin(), ops.cend(), [](const Node &op) { return isOp(op, "+"); }))
                acc = u'(' + acc + QStringLiteral(" COLLATE ") + QLatin1String(slovakCollation) + u')';
            seq[i] = Node::raw(acc);
            seq.remove(i + 1, j - i - 1);
        }
    }

    // The text functions' results keep the collation of the text they come from on SQL
    // Server, so comparisons of RTRIM(a) = RTRIM(b) ignore case there too.
    static void collateCalls(Seq &seq)
    {
        for (Node &n : seq)
            if (n.kind == K::Group)
                collateCalls(n.kids);
        for (qsizetype i = 0; i + 1 < seq.size(); ++i) {
            const Node &f = seq.at(i);
            if (f.kind != K::Word || seq.at(i + 1).kind != K::Group)
                continue;
            const QString w = f.text.toLower();
            if (w != u"rtrim" && w != u"ltrim" && w != u"tsql_left" && w != u"tsql_right" && w != u"substring"
                && w != u"upper" && w != u"lower")
                continue;
            if (i + 2 < seq.size() && is(seq.at(i + 2), "collate"))
                continue;
            seq.insert(i + 2, Node::word(QStringLiteral("COLLATE")));
            seq.insert(i + 3, Node::quoted(QLatin1String(slovakCollation)));
            i += 3;
        }
    }

    // RTRIM(column) compared with something compares as the text column itself: SQL Server
    // ignores trailing blanks in comparisons anyway, and the column's collation then decides
    // (case-insensitive, as on the server) and its index can serve the comparison, which
    // turns the correlated "RTrim(objed)=RTrim(T.cislo)" lookups from scans into searches.
    // Only text columns of the tables the statement names qualify.
    struct Scope {
        QHash<QString, QHash<QString, QString>> byQualifier; // table or alias -> column -> type
        QHash<QString, QString> unqualified;                 // column -> type, when one table has it
        QHash<QString, QString> derived;                     // the same for the derived tables' columns
        const Scope *parent = nullptr;
    };

    static bool isTextType(const QString &type)
    {
        const QString t = type.trimmed().toLower();
        return t.startsWith(u"char") || t.startsWith(u"varchar") || t.startsWith(u"nchar") || t.startsWith(u"nvarchar")
            || t.startsWith(u"text") || t.startsWith(u"character");
    }

    // The declared types of a named table's columns, read from the catalog once per statement
    // (the scopes of a statement's levels and subqueries name the same tables again and
    // again); nullptr for no table. *name is the table's name.
    mutable QHash<QString, std::optional<QHash<QString, QString>>> statementTables;
    mutable QHash<QString, QString> statementTableNames;

    const QHash<QString, QString> *tableColumns(const Node &n, QString *name) const
    {
        const QString key = (n.kind == K::Name ? n.parts.join(u'.') : n.text).toLower();
        auto it = statementTables.find(key);
        if (it == statementTables.end()) {
            QString table;
            const QString schema = schemaOf(n, &table);
            std::optional<QHash<QString, QString>> cols;
            if (!schema.isEmpty()) {
                cols.emplace();
                for (const Column &c : columns(schema, table))
                    cols->insert(c.name.toLower(), c.type);
            }
            statementTableNames.insert(key, table);
            it = statementTables.insert(key, cols);
        }
        *name = statementTableNames.value(key);
        return it->has_value() ? &it->value() : nullptr;
    }

    // The columns of the table or derived table at seq[at]: under its alias, if one follows,
    // and by their own names in `byName`, where a name two of them have is ambiguous.
    static void addTable(Scope &scope, const Seq &seq, qsizetype at, const QHash<QString, QString> &cols,
                         QHash<QString, QString> &byName, QSet<QString> &ambiguous)
    {
        qsizetype a = at + 1;
        if (a < seq.size() && is(seq.at(a), "as"))
            ++a;
        if (a < seq.size() && (seq.at(a).kind == K::Word || seq.at(a).kind == K::Quoted) && !isStopWord(seq.at(a)))
            scope.byQualifier.insert(seq.at(a).text.toLower(), cols);
        for (auto it = cols.cbegin(); it != cols.cend(); ++it) {
            if (byName.contains(it.key()))
                ambiguous.insert(it.key());
            byName.insert(it.key(), it.value());
        }
    }

    Scope scopeOf(const Seq &seq, const Scope *parent) const
    {
        Scope scope;
        scope.parent = parent;
        bool inFrom = false;
        QSet<QString> ambiguous;
        for (qsizetype i = 0; i < seq.size(); ++i) {
            const Node &n = seq.at(i);
            if (is(n, "from"))
                inFrom = true;
            else if (is(n, "where") || is(n, "group") || is(n, "order") || is(n, "having") || is(n, "set")
                     || is(n, "on") || is(n, "union"))
                inFrom = false;
            if (i == 0 || (n.kind != K::Name && n.kind != K::Group))
                continue;
            const Node &prev = seq.at(i - 1);
            const bool table = is(prev, "from") || is(prev, "join") || is(prev, "update")
                || (isOp(prev, ",") && inFrom);
            if (!table)
                continue;
            if (n.kind == K::Group) {
                // A derived table: the columns whose type its select list tells; its alias
                // hides an outer table's of the same name.
                addTable(scope, seq, i, derivedColumns(n.kids, parent), scope.derived, ambiguous);
                continue;
            }
            QString name;
            const QHash<QString, QString> *known = tableColumns(n, &name);
            if (!known)
                continue;
            scope.byQualifier.insert(name.toLower(), *known);
            addTable(scope, seq, i, *known, scope.unqualified, ambiguous);
        }
        for (const QString &a : ambiguous) {
            scope.unqualified.remove(a);
            scope.derived.remove(a);
        }
        return scope;
    }

    static bool combinesSelects(const Seq &query)
    {
        return std::any_of(query.cbegin(), query.cend(),
                           [](const Node &n) { return is(n, "union") || is(n, "except") || is(n, "intersect"); });
    }

    // The items of a select's list.
    static QList<Seq> selectItems(const Seq &query)
    {
        qsizetype from = 1;
        if (from < query.size() && (is(query.at(from), "distinct") || is(query.at(from), "all")))
            ++from;
        qsizetype end = from;
        while (end < query.size() && !endsSelectList(query.at(end)))
            ++end;
        return splitTop(query.mid(from, end - from), ",");
    }

    // The name of a select list's item, its alias taken off the item; empty when it has none.
    static QString itemName(Seq &item)
    {
        QString name;
        if (item.size() >= 3 && is(item.at(item.size() - 2), "as")) {
            name = item.last().text;
            item.resize(item.size() - 2);
        } else if (hasAlias(item)) {
            name = item.last().text;
            item.removeLast();
        } else if (item.size() == 1 && item.at(0).kind == K::Name) {
            name = item.at(0).parts.last();
        } else if (item.size() == 1 && (item.at(0).kind == K::Word || item.at(0).kind == K::Quoted)) {
            name = item.at(0).text;
        }
        return name;
    }

    // The columns of a derived table's select list (one select, no UNION) whose type the
    // select tells, by their names: the declared type of a column, or the kind of an
    // expression ("derived text" for a text).
    QHash<QString, QString> derivedColumns(const Seq &query, const Scope *parent) const
    {
        QHash<QString, QString> out;
        if (query.isEmpty() || !is(query.at(0), "select") || combinesSelects(query))
            return out;
        const Scope inner = scopeOf(query, parent);
        for (Seq item : selectItems(query)) {
            const QString name = itemName(item);
            if (name.isEmpty() || item.isEmpty())
                continue;
            const QString kind = expressionKind(item, 0, item.size(), inner);
            // A text is no text column of a table: RTRIM of it stays (trimmedComparisons).
            if (kind == u"text")
                out.insert(name.toLower(), QStringLiteral("derived text"));
            else if (kindRank(kind) >= 0)
                out.insert(name.toLower(), kind);
        }
        return out;
    }

    // The declared type of a column the statement names; empty when it is no known column.
    static QString columnType(const Node &n, const Scope &scope)
    {
        if ((n.kind == K::Word && !isStopWord(n) && !is(n, "null") && !n.text.startsWith(u'@')) || n.kind == K::Quoted) {
            // Unqualified: a column of this level's tables only (an outer one is not known here).
            const QString name = n.text.toLower();
            return scope.unqualified.value(name, scope.derived.value(name));
        }
        if (n.kind == K::Name && n.parts.size() == 2) {
            for (const Scope *s = &scope; s; s = s->parent) {
                const auto t = s->byQualifier.constFind(n.parts.at(0).toLower());
                if (t != s->byQualifier.constEnd())
                    return t->value(n.parts.at(1).toLower());
            }
        }
        return QString();
    }

    static bool textColumn(const Node &n, const Scope &scope)
    {
        const QString type = columnType(n, scope);
        return !type.isEmpty() && isTextType(type);
    }

    static bool isTrimmedTextColumn(const Seq &seq, qsizetype at, const Scope &scope)
    {
        if (at < 0 || at + 1 >= seq.size() || !is(seq.at(at), "rtrim") || seq.at(at + 1).kind != K::Group)
            return false;
        const Seq &args = seq.at(at + 1).kids;
        return args.size() == 1 && textColumn(args.at(0), scope);
    }

    // A bare column of a table of this level of the statement: a named table's, or one of a
    // derived table (whose alias no level knows). An outer level's column is a value here.
    static bool joinedColumn(const Seq &seq, qsizetype at, const Scope &scope)
    {
        if (at < 0 || at >= seq.size())
            return false;
        if (at + 1 < seq.size() && seq.at(at + 1).kind == K::Group)
            return false; // a function call
        const Node &n = seq.at(at);
        if (n.kind == K::Word || n.kind == K::Quoted)
            return !isStopWord(n) && scope.unqualified.contains(n.text.toLower());
        if (n.kind != K::Name || n.parts.size() != 2)
            return false;
        const QString qualifier = n.parts.at(0).toLower();
        if (scope.byQualifier.contains(qualifier))
            return true;
        for (const Scope *s = scope.parent; s; s = s->parent)
            if (s->byQualifier.contains(qualifier))
                return false;
        return true;
    }

    static bool isComparison(const Node &n)
    {
        if (n.kind != K::Op)
            return false;
        for (const char *op : {"=", "<>", "!=", "<", ">", "<=", ">="})
            if (n.text == QLatin1String(op))
                return true;
        return false;
    }

    static bool boundaryBefore(const Seq &seq, qsizetype at)
    {
        return at < 0 || (isStopWord(seq.at(at)) && !is(seq.at(at), "collate")) || isOp(seq.at(at), ",");
    }

    static bool boundaryAfter(const Seq &seq, qsizetype at)
    {
        return at >= seq.size() || (isStopWord(seq.at(at)) && !is(seq.at(at), "collate")) || isOp(seq.at(at), ",")
            || isOp(seq.at(at), ";");
    }

    // What depends on the declared types of the columns a statement compares and adds up:
    // RTRIM(column) in a comparison, a number compared with a text, SUM and AVG of an int
    // column. Runs after the select lists are rewritten, so that alias = expr is no
    // comparison any more.
    void typedExpressions(Seq &seq, const Scope *parent) const
    {
        const bool ownTables = std::any_of(seq.cbegin(), seq.cend(), [](const Node &n) {
            return is(n, "from") || is(n, "update");
        });
        const Scope scope = ownTables ? scopeOf(seq, parent) : (parent ? *parent : Scope());
        for (Node &n : seq)
            if (n.kind == K::Group)
                typedExpressions(n.kids, &scope);
        bigintArithmetic(seq, scope);
        trimmedComparisons(seq, scope);
        numbersComparedWithTexts(seq, scope);
        wholeNumberAggregates(seq, scope);
        isnullOfColumns(seq, scope);
    }

    // The server's type of a column the catalog declares (as mapType wrote it); empty for a
    // type whose values need no conversion to it (text, ntext) or that is not known.
    static QString serverType(const QString &declared)
    {
        static const QRegularExpression re(
            QStringLiteral(R"(^\s*([a-z]+)(?:\s+(?:real|int|text))?\s*(\(\s*\d+\s*(?:,\s*\d+\s*)?\))?\s*$)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(declared);
        if (!m.hasMatch())
            return QString();
        const QString base = m.captured(1).toLower();
        const QString size = m.captured(2).remove(u' ');
        for (const char *sized : {"char", "varchar", "nchar", "nvarchar", "numeric", "decimal"})
            if (base == QLatin1String(sized))
                return size.isEmpty() ? QString() : base + size;
        for (const char *plain : {"int", "smallint", "tinyint", "bigint", "bit", "float", "money", "smallmoney", "datetime",
                                  "smalldatetime", "date"})
            if (base == QLatin1String(plain) && size.isEmpty())
                return base;
        return QString();
    }

    // ISNULL gives the type of its first argument: the replacement of a column of a known
    // type is converted to that type (a text cut to the column's length, a number to its
    // scale, 0.5 to the int 0), as the server converts it.
    static void isnullOfColumns(Seq &seq, const Scope &scope)
    {
        for (qsizetype i = 0; i + 1 < seq.size(); ++i) {
            if (!is(seq.at(i), "isnull") || seq.at(i + 1).kind != K::Group)
                continue;
            QList<Seq> parts = splitTop(seq.at(i + 1).kids, ",");
            if (parts.size() != 2 || parts.at(0).size() != 1 || parts.at(1).isEmpty())
                continue;
            const QString type = serverType(columnType(parts.at(0).at(0), scope));
            if (type.isEmpty())
                continue;
            Tokens written = tokenize(type);
            Seq typeNodes;
            qsizetype at = 0;
            if (!nest(written.flat, at, typeNodes, false))
                continue;
            Node args{K::Group, {}, {}, {}, {}};
            args.kids << typeNodes << Node::op(QStringLiteral(",")) << parts.at(1);
            parts[1] = Seq{Node::word(QStringLiteral("convert")), args};
            seq[i + 1].kids = joinWith(parts, ",");
        }
    }

    // Whole numbers: the engine types them by value, where the server computes an operation
    // as a bigint when an operand is one (a bigint column, CAST/CONVERT to bigint, COUNT_BIG,
    // DATEDIFF_BIG, arithmetic of those), so that CAST(i AS bigint) * 2 is no int's overflow.
    // Each such operator, with the operands it has in the operators' order (*, / and % first,
    // then + and - from the left), is marked for plus(). An operation of int operands stays
    // typed by value.
    static void bigintArithmetic(Seq &seq, const Scope &scope)
    {
        // The end of the term at p (its signs, a CASE ... END too), or -1.
        const auto termEnd = [&seq](qsizetype p) {
            qsizetype q = p;
            while (q < seq.size() && (isOp(seq.at(q), "-") || isOp(seq.at(q), "+") || isOp(seq.at(q), "~")))
                ++q;
            if (q < seq.size() && is(seq.at(q), "case")) {
                const qsizetype end = caseEnd(seq, q, seq.size());
                return end < 0 ? qsizetype(-1) : end + 1;
            }
            return operandEnd(seq, p);
        };
        // The kind of `a op b`, marked where it is a bigint.
        const auto operation = [&seq](qsizetype op, const QString &a, const QString &b) {
            const QString kind = widerKind(a, b);
            if (kind == u"bigint" && !isOp(seq.at(op), "&") && !isOp(seq.at(op), "|") && !isOp(seq.at(op), "^"))
                seq[op].bigint = true;
            return kind;
        };
        for (qsizetype i = 0; i < seq.size(); ++i) {
            qsizetype end = termEnd(i);
            if (end < 0)
                continue;
            QString sum, product = expressionKind(seq, i, end, scope);
            qsizetype pendingAdd = -1; // the + or - whose right side is the product being made
            while (end < seq.size() && isBinary(seq.at(end))) {
                const qsizetype op = end, next = termEnd(op + 1);
                if (next < 0)
                    break;
                const QString term = expressionKind(seq, op + 1, next, scope);
                if (isMultiplicative(seq.at(op))) {
                    product = operation(op, product, term);
                } else {
                    sum = pendingAdd < 0 ? product : operation(pendingAdd, sum, product);
                    pendingAdd = op;
                    product = term;
                }
                end = next;
            }
            if (pendingAdd >= 0)
                operation(pendingAdd, sum, product);
            i = end - 1;
        }
    }

    // column = value after SET (or after the comma of the next one) assigns, it compares nothing.
    static bool isAssignment(const Seq &seq, qsizetype k, qsizetype leftFrom)
    {
        return isOp(seq.at(k), "=") && leftFrom > 0 && (is(seq.at(leftFrom - 1), "set") || isOp(seq.at(leftFrom - 1), ","));
    }

    void trimmedComparisons(Seq &seq, const Scope &scope) const
    {
        for (qsizetype k = 0; k < seq.size(); ++k) {
            const bool in = is(seq.at(k), "in") || (is(seq.at(k), "not") && k + 1 < seq.size() && is(seq.at(k + 1), "in"));
            if (!isComparison(seq.at(k)) && !in)
                continue;
            if (!in && isAssignment(seq, k, k - 1))
                continue;
            // Against a column of a table joined at the same level the trim stays: the
            // comparison then joins two tables, and with both columns bare the planner may
            // drive the join through an index of the wrong side (a supplier's number, shared
            // by thousands of documents) where the trimmed side makes it search the other.
            const bool joinLeft = !in && k >= 1 && joinedColumn(seq, k - 1, scope) && boundaryBefore(seq, k - 2);
            const bool joinRight = !in && joinedColumn(seq, k + 1, scope) && boundaryAfter(seq, k + 2);
            if (!in && !joinLeft && isTrimmedTextColumn(seq, k + 1, scope) && boundaryAfter(seq, k + 3)) {
                seq[k + 1] = Node(seq.at(k + 2).kids.at(0));
                seq.remove(k + 2);
            }
            if (!joinRight && isTrimmedTextColumn(seq, k - 2, scope) && boundaryBefore(seq, k - 3)) {
                seq[k - 2] = Node(seq.at(k - 1).kids.at(0));
                seq.remove(k - 1);
                --k;
            }
        }
    }

    // A number compared with a text: SQL Server converts the text to the number's type and
    // fails when it is no such number (errors 245, 248, 8114); SQLite compares a text column
    // with a number as texts and holds any number smaller than a text that is no number, with
    // no error. Where the emulation knows the types (declared column types, literals), in
    // comparisons and IN lists of single values, a literal text becomes the number it converts
    // to, or tsql_number(kind, 'text'), which fails as the server does; a text column becomes
    // tsql_number(kind, column), converted row by row. The kind is the widest of the numbers
    // compared (float, numeric, bigint, int, smallint, tinyint), as the server's type order.
    static QString numberKind(const QString &declaredType)
    {
        const QString base = declaredType.trimmed().section(u' ', 0, 0).section(u'(', 0, 0).toLower();
        if (base == u"int" || base == u"integer")
            return QStringLiteral("int");
        if (base == u"smallint" || base == u"tinyint" || base == u"bigint")
            return base;
        if (base == u"numeric" || base == u"decimal" || base == u"dec")
            return QStringLiteral("numeric");
        if (base == u"float" || base == u"real" || base == u"double")
            return QStringLiteral("float");
        return QString();
    }

    // A number as written: an exponent makes it a float, a point or more digits than int
    // holds a numeric.
    static QString literalKind(const QString &number)
    {
        if (number.contains(u'e') || number.contains(u'E'))
            return QStringLiteral("float");
        bool ok = false;
        const qlonglong v = number.toLongLong(&ok);
        return ok && v <= std::numeric_limits<qint32>::max() ? QStringLiteral("int") : QStringLiteral("numeric");
    }

    static int kindRank(const QString &kind)
    {
        static const char *const order[] = {"tinyint", "smallint", "int", "bigint", "numeric", "float"};
        for (int r = 0; r < 6; ++r)
            if (kind == QLatin1String(order[r]))
                return r;
        return -1;
    }

    struct Comparand {
        enum What { Other, Number, TextLiteral, TextColumn, TextExpression };
        qsizetype from = 0, to = 0; // its nodes
        What what = Other;
        QString kind; // of a Number
    };

    // seq[from, to) when it is a literal or a column of a known type.
    static Comparand comparand(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
    {
        Comparand c{from, to, Comparand::Other, {}};
        if (to - from == 2 && (isOp(seq.at(from), "-") || isOp(seq.at(from), "+")) && seq.at(from + 1).kind == K::Number) {
            c.what = Comparand::Number;
            c.kind = literalKind(seq.at(from + 1).text);
        } else if (to - from == 1 && seq.at(from).kind == K::Number) {
            c.what = Comparand::Number;
            c.kind = literalKind(seq.at(from).text);
        } else if (to - from == 1 && seq.at(from).kind == K::String) {
            c.what = Comparand::TextLiteral;
        } else if (to - from == 1) {
            const QString type = columnType(seq.at(from), scope);
            if (isTextType(type)) {
                c.what = Comparand::TextColumn;
            } else if (!(c.kind = numberKind(type)).isEmpty()) {
                c.what = Comparand::Number;
            }
        }
        if (c.what == Comparand::Other && to > from) {
            // An expression whose type the statement tells.
            const QString kind = expressionKind(seq, from, to, scope);
            if (kind == u"text")
                c.what = Comparand::TextExpression;
            else if (kindRank(kind) >= 0)
                c = Comparand{from, to, Comparand::Number, kind};
        }
        return c;
    }

    // The type of the expression seq[from, to) as far as the statement tells it: a number
    // kind ("tinyint" ... "float"), "text", "null", or empty when it is not known. Literals,
    // columns of the statement's tables, CAST/CONVERT, the library's functions of a known
    // result type, CASE, and arithmetic (+ of texts joins them) on such terms.
    static QString widerKind(const QString &a, const QString &b)
    {
        if (a == u"null")
            return b;
        if (b == u"null")
            return a;
        if (a == u"text" || b == u"text")
            return a == b ? a : QString();
        if (a.isEmpty() || b.isEmpty())
            return QString();
        return kindRank(a) >= kindRank(b) ? a : b;
    }

    static QString typeKind(const QString &declared)
    {
        if (isTextType(declared) || declared == u"derived text")
            return QStringLiteral("text");
        return numberKind(declared);
    }

    static QString callKind(const QString &function, const Seq &args, const Scope &scope)
    {
        const QString f = function.toLower();
        for (const char *w : {"len", "datalength", "charindex", "patindex", "ascii", "unicode", "year", "month", "day",
                              "datepart", "datediff", "count", "difference", "isnumeric", "isdate"})
            if (f == QLatin1String(w))
                return QStringLiteral("int");
        if (f == u"count_big" || f == u"datediff_big")
            return QStringLiteral("bigint");
        for (const char *w : {"left", "right", "substring", "rtrim", "ltrim", "trim", "upper", "lower", "replace", "replicate",
                              "reverse", "stuff", "space", "char", "nchar", "concat", "concat_ws", "str", "quotename",
                              "translate", "soundex", "format", "tsql_string_agg", "datename", "string_escape"})
            if (f == QLatin1String(w))
                return QStringLiteral("text");
        const QList<Seq> parts = splitTop(args, ",");
        if ((f == u"cast" || f == u"try_cast") && !args.isEmpty()) {
            for (qsizetype k = args.size() - 1; k > 0; --k)
                if (is(args.at(k), "as"))
                    return typeKind(emit(args.mid(k + 1)));
            return QString();
        }
        if ((f == u"convert" || f == u"try_convert") && !parts.isEmpty())
            return typeKind(emit(parts.at(0)));
        // The type of the first argument: ISNULL's, and the numbers' of ABS, ROUND,
        // CEILING, FLOOR, SIGN.
        if ((f == u"isnull" || f == u"abs" || f == u"round" || f == u"ceiling" || f == u"floor" || f == u"sign")
            && !parts.isEmpty() && !parts.at(0).isEmpty()) {
            const QString k = expressionKind(parts.at(0), 0, parts.at(0).size(), scope);
            return f == u"isnull" || kindRank(k) >= 0 ? k : QString();
        }
        if (f == u"coalesce" || f == u"nullif" || f == u"min" || f == u"max") {
            QString k = QStringLiteral("null");
            for (const Seq &p : parts) {
                if (p.isEmpty())
                    return QString();
                const qsizetype at = is(p.at(0), "distinct") || is(p.at(0), "all") ? 1 : 0;
                k = widerKind(k, expressionKind(p, at, p.size(), scope));
                if (f == u"nullif")
                    break;
            }
            return k == u"null" ? QString() : k;
        }
        return QString();
    }

    // The results of a CASE whose END is at `end` (the CASE at `from`): the kind they share.
    static QString caseKind(const Seq &seq, qsizetype from, qsizetype end, const Scope &scope)
    {
        QString kind = QStringLiteral("null");
        caseResults(seq, from, end, [&](qsizetype result, qsizetype k) {
            kind = widerKind(kind, result < k ? expressionKind(seq, result, k, scope) : QString());
        });
        return kind == u"null" ? QString() : kind;
    }

    // Calls `take(from, to)` with the nodes of each result of the CASE at `from` whose END is
    // at `end`.
    template <typename Take>
    static void caseResults(const Seq &seq, qsizetype from, qsizetype end, Take take)
    {
        int depth = 0;
        qsizetype result = -1; // where the current result starts
        for (qsizetype k = from + 1; k <= end; ++k) {
            const Node &n = seq.at(k);
            const bool closing = k == end;
            if (is(n, "case"))
                ++depth;
            else if (is(n, "end") && !closing)
                --depth;
            if (depth > 0)
                continue;
            if (result >= 0 && (is(n, "when") || is(n, "else") || closing)) {
                take(result, k);
                result = -1;
            }
            if (is(n, "then") || is(n, "else"))
                result = k + 1;
        }
    }

    static QString expressionKind(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
    {
        QString kind;
        bool first = true, joinsTexts = true;
        qsizetype i = from;
        while (i < to) {
            // A term: signs, then a literal, a column, a call, a parenthesis or a CASE.
            while (i < to && (isOp(seq.at(i), "-") || isOp(seq.at(i), "+")))
                ++i;
            if (i >= to)
                return QString();
            const Node &n = seq.at(i);
            QString term;
            if (n.kind == K::Number) {
                term = literalKind(n.text);
                ++i;
            } else if (n.kind == K::String) {
                term = QStringLiteral("text");
                ++i;
            } else if (is(n, "null")) {
                term = QStringLiteral("null");
                ++i;
            } else if (is(n, "case")) {
                const qsizetype end = caseEnd(seq, i, to);
                if (end < 0)
                    return QString();
                term = caseKind(seq, i, end, scope);
                i = end + 1;
            } else if (n.kind == K::Group) {
                if (!n.kids.isEmpty() && is(n.kids.at(0), "select"))
                    return QString();
                term = expressionKind(n.kids, 0, n.kids.size(), scope);
                ++i;
            } else if ((n.kind == K::Word || n.kind == K::Name) && i + 1 < to && seq.at(i + 1).kind == K::Group) {
                term = n.kind == K::Word ? callKind(n.text, seq.at(i + 1).kids, scope) : QString();
                i += 2;
            } else if (n.kind == K::Word || n.kind == K::Name || n.kind == K::Quoted) {
                term = typeKind(columnType(n, scope));
                ++i;
            } else {
                return QString();
            }
            if (i + 1 < to && is(seq.at(i), "collate"))
                i += 2;
            if (term.isEmpty())
                return QString();
            if (first)
                kind = term;
            else if (joinsTexts && kind == u"text" && term == u"text")
                kind = term;
            else if (kind == u"text" || term == u"text")
                return QString(); // a text with a number: the server's conversion decides
            else
                kind = widerKind(kind, term);
            first = false;
            if (i >= to)
                break;
            if (!isBinary(seq.at(i)))
                return QString();
            joinsTexts = isOp(seq.at(i), "+");
            ++i;
        }
        return kind;
    }

    // Dates a select gives ----------------------------------------------------------------
    // SQLite declares the type of a result column only where it is a table's column. A column
    // that computes a date (DATEADD, GETDATE, EOMONTH, CONVERT to datetime, ...) is told to
    // the reader by its name, with the server's type: "datetime", "smalldatetime" or "date".
    // Only where the engine gives the value in a date's stored form; the datetime2, time and
    // datetimeoffset texts stay texts.
    struct DateColumns {
        QHash<QString, QHash<QString, QString>> byQualifier; // derived table's alias -> column -> type
        QHash<QString, QString> unqualified;                 // of all the derived tables
    };

    static int dateRank(const QString &type)
    {
        return type == u"date" ? 0 : type == u"smalldatetime" ? 1 : type == u"datetime" ? 2 : -1;
    }

    static QString dateType(const QString &declared)
    {
        const QString t = serverType(declared);
        return dateRank(t) >= 0 ? t : QString();
    }

    // The type two date results share ("null" for a NULL), empty when one is no date.
    static QString widerDate(const QString &a, const QString &b)
    {
        if (a == u"null")
            return b;
        if (b == u"null")
            return a;
        if (dateRank(a) < 0 || dateRank(b) < 0)
            return QString();
        return dateRank(a) >= dateRank(b) ? a : b;
    }

    // Where the term at seq[at] ends: a CASE ... END, a call, or one node (with its COLLATE).
    static qsizetype termEnd(const Seq &seq, qsizetype at, qsizetype to)
    {
        qsizetype end = at + 1;
        if (is(seq.at(at), "case")) {
            const qsizetype e = caseEnd(seq, at, to);
            if (e < 0)
                return -1;
            end = e + 1;
        } else if ((seq.at(at).kind == K::Word || seq.at(at).kind == K::Name) && end < to && seq.at(end).kind == K::Group) {
            ++end;
        }
        if (end + 1 < to && is(seq.at(end), "collate"))
            end += 2;
        return end;
    }

    QString dateOfCall(const QString &function, const Seq &args, const Scope &scope, const DateColumns &dates) const
    {
        const QString f = function.toLower();
        const QList<Seq> parts = splitTop(args, ",");
        const auto of = [&](qsizetype k) {
            return k < parts.size() && !parts.at(k).isEmpty() ? dateOf(parts.at(k), 0, parts.at(k).size(), scope, dates)
                                                               : QString();
        };
        if (f == u"getdate" || f == u"sysdatetime" || f == u"getutcdate" || f == u"sysutcdatetime" || f == u"datetimefromparts")
            return QStringLiteral("datetime");
        if (f == u"eomonth" || f == u"datefromparts")
            return QStringLiteral("date");
        if (f == u"smalldatetimefromparts")
            return QStringLiteral("smalldatetime");
        if (f == u"cast") {
            for (qsizetype k = args.size() - 1; k > 0; --k)
                if (is(args.at(k), "as"))
                    return dateType(emit(args.mid(k + 1)));
            return QString();
        }
        if (f == u"convert")
            return parts.isEmpty() ? QString() : dateType(emit(parts.at(0)));
        // DATEADD gives its date's type, a datetime for a text or a number; DATETRUNC its
        // date's type (a text's is a datetime2).
        if (f == u"dateadd") {
            const QString t = of(2);
            return dateRank(t) >= 0 ? t : QStringLiteral("datetime");
        }
        if (f == u"datetrunc") {
            const QString t = of(1);
            return dateRank(t) >= 0 ? t : QString();
        }
        // ISNULL of a date column converts its replacement to the column's type.
        if (f == u"isnull" && parts.size() == 2 && parts.at(0).size() == 1) {
            const QString t = dateType(columnType(parts.at(0).at(0), scope));
            if (!t.isEmpty())
                return t;
        }
        if (f == u"isnull" || f == u"coalesce" || f == u"min" || f == u"max" || f == u"nullif") {
            QString t = QStringLiteral("null");
            for (qsizetype k = 0; k < parts.size(); ++k) {
                Seq p = parts.at(k);
                if (!p.isEmpty() && (is(p.at(0), "distinct") || is(p.at(0), "all")))
                    p.removeFirst();
                if (p.isEmpty())
                    return QString();
                t = widerDate(t, dateOf(p, 0, p.size(), scope, dates));
                if (f == u"nullif")
                    break;
            }
            return dateRank(t) >= 0 ? t : QString();
        }
        return QString();
    }

    QString dateOfCase(const Seq &seq, qsizetype from, qsizetype end, const Scope &scope, const DateColumns &dates) const
    {
        QString type = QStringLiteral("null");
        caseResults(seq, from, end, [&](qsizetype result, qsizetype k) {
            type = widerDate(type, result < k ? dateOf(seq, result, k, scope, dates) : QString());
        });
        return dateRank(type) >= 0 ? type : QString();
    }

    // The date type of seq[from, to): a date term alone, or a datetime with days added or
    // taken away (a number after it, or before it with +); "null" for NULL; else empty.
    QString dateOf(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope, const DateColumns &dates) const
    {
        QString date;
        qsizetype i = from;
        bool numbers = true;
        while (i < to) {
            const bool added = i == from || isOp(seq.at(i - 1), "+");
            const qsizetype end = termEnd(seq, i, to);
            if (end < 0 || end > to)
                return QString();
            const Node &n = seq.at(i);
            QString type;
            if (is(n, "null") && end == i + 1)
                type = QStringLiteral("null");
            else if (is(n, "current_timestamp"))
                type = QStringLiteral("datetime");
            else if (is(n, "case"))
                type = dateOfCase(seq, i, end - 1, scope, dates);
            else if (n.kind == K::Group && end == i + 1)
                type = !n.kids.isEmpty() && is(n.kids.at(0), "select") ? QString() : dateOf(n.kids, 0, n.kids.size(), scope, dates);
            else if (n.kind == K::Word && i + 1 < end && seq.at(i + 1).kind == K::Group)
                type = dateOfCall(n.text, seq.at(i + 1).kids, scope, dates);
            else if (n.kind == K::Word || n.kind == K::Name || n.kind == K::Quoted)
                type = dateOfColumn(n, scope, dates);
            if (i == from && end == to)
                return type;
            if (dateRank(type) >= 1 && date.isEmpty() && added)
                date = type;
            else if (kindRank(expressionKind(seq, i, end, scope)) < 0)
                numbers = false;
            i = end;
            if (i >= to)
                break;
            if (!isOp(seq.at(i), "+") && !isOp(seq.at(i), "-"))
                return QString();
            ++i;
        }
        return numbers ? date : QString();
    }

    QString dateOfColumn(const Node &n, const Scope &scope, const DateColumns &dates) const
    {
        if (n.kind == K::Name && n.parts.size() == 2) {
            const auto t = dates.byQualifier.constFind(n.parts.at(0).toLower());
            if (t != dates.byQualifier.constEnd())
                return t->value(n.parts.at(1).toLower());
        } else if (n.kind != K::Name) {
            const QString d = dates.unqualified.value(n.text.toLower());
            if (!d.isEmpty())
                return d;
        }
        return dateType(columnType(n, scope));
    }

    // The columns of a select (one, no UNION) that give dates, by their names: its derived
    // tables' as well, where a * or their name brings them out.
    QHash<QString, QString> dateColumns(const Seq &query, const Scope *parent) const
    {
        QHash<QString, QString> out;
        if (query.isEmpty() || !is(query.at(0), "select") || combinesSelects(query))
            return out;
        const Scope scope = scopeOf(query, parent);
        DateColumns dates;
        bool inFrom = false;
        for (qsizetype i = 1; i < query.size(); ++i) {
            const Node &n = query.at(i);
            if (is(n, "from"))
                inFrom = true;
            else if (is(n, "where") || is(n, "group") || is(n, "order") || is(n, "having") || is(n, "on"))
                inFrom = false;
            const Node &prev = query.at(i - 1);
            if (n.kind != K::Group || !(is(prev, "from") || is(prev, "join") || (isOp(prev, ",") && inFrom)))
                continue;
            const QHash<QString, QString> inner = dateColumns(n.kids, &scope);
            qsizetype a = i + 1;
            if (a < query.size() && is(query.at(a), "as"))
                ++a;
            if (a < query.size() && (query.at(a).kind == K::Word || query.at(a).kind == K::Quoted) && !isStopWord(query.at(a)))
                dates.byQualifier.insert(query.at(a).text.toLower(), inner);
            dates.unqualified.insert(inner);
        }
        for (Seq item : selectItems(query)) {
            if (item.size() == 1 && isOp(item.at(0), "*")) {
                out.insert(dates.unqualified);
                continue;
            }
            if (item.size() == 1 && item.at(0).kind == K::Name && item.at(0).parts.last() == u"*") {
                out.insert(dates.byQualifier.value(item.at(0).parts.at(0).toLower()));
                continue;
            }
            QString name = itemName(item);
            if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
                name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
            if (name.isEmpty() || item.isEmpty())
                continue;
            const QString type = dateOf(item, 0, item.size(), scope, dates);
            if (dateRank(type) >= 0)
                out.insert(name.toLower(), type);
        }
        return out;
    }

    static QString literalText(const Node &string)
    {
        return string.text.mid(1, string.text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }

    // The nodes a text comparand becomes; how many nodes it grew by.
    static qsizetype convertText(Seq &seq, const Comparand &c, const QString &kind)
    {
        if (c.what == Comparand::TextLiteral) {
            const QByteArray value = literalText(seq.at(c.from)).toUtf8();
            const ComparedNumber n = comparedNumber(QByteArrayView(kind.toLatin1()), value);
            if (n.ok) {
                // The number as written (SQLite reads it alike), a whole one as its value.
                QString number = n.whole ? QString::number(n.integer) : QString::fromUtf8(value).trimmed();
                if (number.startsWith(u'+'))
                    number.remove(0, 1);
                if (number.isEmpty()) // a float's empty text
                    number = QStringLiteral("0");
                seq[c.from] = Node{K::Number, number, {}, {}, {}};
                return 0;
            }
        }
        // A literal that is no number fails when the statement runs, as on the server; a
        // column or an expression converts row by row.
        const Seq value = seq.mid(c.from, c.to - c.from);
        const Node argument = value.size() == 1 ? value.at(0) : Node{K::Group, {}, value, {}, {}};
        const Node call{K::Group, {}, Seq{Node::string(kind), Node::op(QStringLiteral(",")), argument}, {}, {}};
        seq.remove(c.from, c.to - c.from);
        seq.insert(c.from, Node::word(QStringLiteral("tsql_number")));
        seq.insert(c.from + 1, call);
        return 2 - (c.to - c.from);
    }

    void numbersComparedWithTexts(Seq &seq, const Scope &scope) const
    {
        for (qsizetype k = 0; k < seq.size(); ++k) {
            const Node &op = seq.at(k);
            const bool compares = isComparison(op) || isOp(op, "!<") || isOp(op, "!>");
            const bool in = is(op, "in") && k + 1 < seq.size() && seq.at(k + 1).kind == K::Group
                && !seq.at(k + 1).kids.isEmpty() && !is(seq.at(k + 1).kids.at(0), "select");
            const bool between = is(op, "between");
            const bool caseWhen = is(op, "case") && k + 1 < seq.size() && !is(seq.at(k + 1), "when");
            if (is(op, "in") && !in && k + 1 < seq.size() && seq.at(k + 1).kind == K::Group) {
                k += comparedWithSubquery(seq, k, scope);
                continue;
            }
            if (!compares && !in && !between && !caseWhen)
                continue;
            Comparand left;
            QList<Comparand> right; // in `seq`, or in the IN list
            Seq &list = in ? seq[k + 1].kids : seq;
            if (caseWhen) {
                // CASE x WHEN a THEN ... WHEN b ...: x compared with each value.
                left = comparand(seq, k + 1, comparandEnd(seq, k + 1), scope);
                int depth = 0;
                for (qsizetype w = k + 1; w < seq.size(); ++w) {
                    if (is(seq.at(w), "case"))
                        ++depth;
                    else if (is(seq.at(w), "end") && depth-- == 0)
                        break;
                    else if (depth == 0 && is(seq.at(w), "when"))
                        right << comparand(seq, w + 1, comparandEnd(seq, w + 1), scope);
                }
            } else {
                const qsizetype leftEnd = (in || between) && k > 0 && is(seq.at(k - 1), "not") ? k - 1 : k;
                left = comparand(seq, comparandStart(seq, leftEnd), leftEnd, scope);
                if (compares && isAssignment(seq, k, left.from))
                    continue;
                if (compares) {
                    right << comparand(seq, k + 1, comparandEnd(seq, k + 1), scope);
                } else if (between) {
                    const qsizetype low = comparandEnd(seq, k + 1);
                    if (low >= seq.size() || !is(seq.at(low), "and"))
                        continue;
                    right << comparand(seq, k + 1, low, scope) << comparand(seq, low + 1, comparandEnd(seq, low + 1), scope);
                } else {
                    qsizetype from = 0;
                    for (qsizetype i = 0; i <= list.size(); ++i) {
                        if (i < list.size() && !isOp(list.at(i), ","))
                            continue;
                        right << comparand(list, from, i, scope);
                        from = i + 1;
                    }
                }
            }
            if (left.what == Comparand::Other || left.to <= left.from)
                continue;
            // The number's type: for BETWEEN and CASE the left one's (each value is compared
            // with it), else the widest of the numbers compared.
            QString kind = left.what == Comparand::Number ? left.kind : QString();
            bool texts = left.what != Comparand::Number;
            bool known = true;
            for (const Comparand &c : right) {
                known = known && c.what != Comparand::Other && c.to > c.from;
                texts = texts || c.what != Comparand::Number;
                const bool pairwise = (between || caseWhen) && left.what == Comparand::Number;
                if (c.what == Comparand::Number && !pairwise && kindRank(c.kind) > kindRank(kind))
                    kind = c.kind;
            }
            if (!known || !texts || kind.isEmpty())
                continue;
            // From the last value back, so that the positions before stay valid.
            for (qsizetype r = right.size() - 1; r >= 0; --r)
                if (right.at(r).what != Comparand::Number)
                    convertText(list, right.at(r), kind);
            if (left.what != Comparand::Number) {
                const qsizetype grown = convertText(seq, left, kind);
                if (!caseWhen)
                    k += grown;
            }
        }
    }

    // x IN (SELECT y FROM ...): a number compared with the texts the subquery selects, or a
    // text with its numbers, converts as a comparison does. Returns the growth of seq.
    qsizetype comparedWithSubquery(Seq &seq, qsizetype k, const Scope &scope) const
    {
        const qsizetype leftEnd = k > 0 && is(seq.at(k - 1), "not") ? k - 1 : k;
        const Comparand left = comparand(seq, comparandStart(seq, leftEnd), leftEnd, scope);
        Seq &query = seq[k + 1].kids;
        if (combinesSelects(query))
            return 0; // each select of the union would need its own conversion
        qsizetype from = 1;
        if (from < query.size() && (is(query.at(from), "distinct") || is(query.at(from), "all")))
            ++from;
        if (from + 1 < query.size() && is(query.at(from), "top"))
            from += 2;
        qsizetype to = from;
        while (to < query.size() && !endsSelectList(query.at(to))) {
            if (isOp(query.at(to), ","))
                return 0; // more than one column: the server's error, not a comparison
            ++to;
        }
        const Seq item = query.mid(from, to - from);
        if (item.size() >= 2 && is(item.at(item.size() - 2), "as"))
            to -= 2;
        else if (hasAlias(item))
            to -= 1;
        if (left.what == Comparand::Other || to <= from)
            return 0;
        const Scope inner = scopeOf(query, &scope);
        const Comparand selected = comparand(query, from, to, inner);
        if (selected.what == Comparand::Other || (left.what == Comparand::Number) == (selected.what == Comparand::Number))
            return 0;
        if (left.what == Comparand::Number) {
            convertText(query, selected, left.kind);
            return 0;
        }
        return convertText(seq, left, selected.kind);
    }

    // SUM and AVG of an int expression (a column of an int type, or arithmetic, CASE or a
    // function of a known int result) add up as an int on SQL Server (a bigint one as a
    // bigint): a total beyond int's range is its overflow error.
    void wholeNumberAggregates(Seq &seq, const Scope &scope) const
    {
        for (qsizetype i = 0; i + 1 < seq.size(); ++i) {
            Node &f = seq[i];
            if (!(is(f, "sum") || is(f, "avg")) || seq.at(i + 1).kind != K::Group)
                continue;
            const Seq &args = seq.at(i + 1).kids;
            const qsizetype at = !args.isEmpty() && (is(args.at(0), "all") || is(args.at(0), "distinct")) ? 1 : 0;
            if (args.size() <= at)
                continue;
            const QString kind = expressionKind(args, at, args.size(), scope);
            if (kind == u"int" || kind == u"smallint" || kind == u"tinyint")
                f.text = is(f, "sum") ? QStringLiteral("tsql_sum_int") : QStringLiteral("tsql_avg_int");
        }
    }

    // Text comparisons by the database's collation whatever is compared. SQLite gives a
    // comparison the collation of a column operand and compares anything else byte by byte;
    // SQL Server compares literals, function results, concatenations and CASE results by the
    // default collation too. So where neither operand is a plain column and none names a
    // collation, the left one is given the default collation explicitly; with a column the
    // column's own collation decides, as on the server. Numbers are not affected: SQLite
    // applies a collation only when both values are texts. Results of datetime functions
    // compare as time.
    static bool isBoundary(const Node &n)
    {
        if (n.kind == K::Op)
            return isComparison(n) || isOp(n, ",") || isOp(n, ";");
        return isStopWord(n) && !is(n, "collate");
    }

    static qsizetype comparandStart(const Seq &seq, qsizetype k)
    {
        int depth = 0;
        qsizetype p = k - 1;
        for (; p >= 0; --p) {
            const Node &n = seq.at(p);
            if (is(n, "end"))
                ++depth;
            else if (is(n, "case") && depth > 0)
                --depth;
            else if (depth == 0 && isBoundary(n))
                break;
        }
        return p + 1;
    }

    static qsizetype comparandEnd(const Seq &seq, qsizetype k)
    {
        int depth = 0;
        qsizetype p = k;
        for (; p < seq.size(); ++p) {
            const Node &n = seq.at(p);
            if (is(n, "case"))
                ++depth;
            else if (is(n, "end") && depth > 0)
                --depth;
            else if (depth == 0 && isBoundary(n))
                break;
        }
        return p;
    }

    static bool isColumn(const Seq &seq, qsizetype from, qsizetype to)
    {
        if (to - from != 1)
            return false;
        const Node &n = seq.at(from);
        return n.kind == K::Name || n.kind == K::Quoted
            || (n.kind == K::Word && !isStopWord(n) && !is(n, "null") && !n.text.startsWith(u'@'));
    }

    static bool namesCollation(const Seq &seq, qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i)
            if (is(seq.at(i), "collate"))
                return true;
        return false;
    }

    static bool isDateTimeCall(const Seq &seq, qsizetype from, qsizetype to)
    {
        if (to - from != 2 || seq.at(from).kind != K::Word || seq.at(from + 1).kind != K::Group)
            return false;
        const QString f = seq.at(from).text.toLower();
        if (f == u"getdate" || f == u"dateadd")
            return true;
        const Seq &args = seq.at(from + 1).kids;
        if (f != u"tsql_convert" || args.isEmpty() || args.at(0).kind != K::String)
            return false;
        const QString type = args.at(0).text.toLower();
        return type.startsWith(u"'datetime") || type.startsWith(u"'smalldatetime") || type.startsWith(u"'date");
    }

    // Gives seq[from, to) the collation; returns how many nodes the range grew by.
    static qsizetype collate(Seq &seq, qsizetype from, qsizetype to, const char *collation = slovakCollation)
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
    static qsizetype collateOperand(Seq &seq, qsizetype from, qsizetype to, qsizetype otherFrom = -1, qsizetype otherTo = -1)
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
    static void selectItems(Seq &seq, qsizetype from)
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

    static void collations(Seq &seq)
    {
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

    // An aggregate's ALL (every value, duplicates too) is what SQLite does without it; its
    // DISTINCT SQLite takes as written.
    static void aggregateQuantifiers(Seq &seq)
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

    // `dates`, when given, receives the columns of the statement's result that give dates.
    void expressions(Seq &seq, QHash<QString, QString> *dates = nullptr) const
    {
        selects(seq);
        statementTables.clear(); // what the catalog said before this statement
        statementTableNames.clear();
        if (dates)
            *dates = dateColumns(seq, nullptr);
        typedExpressions(seq, nullptr);
        functions(seq);
        aggregateQuantifiers(seq);
        collations(seq);
        plus(seq);
        collateCalls(seq);
    }

    // Catalog ----------------------------------------------------------------------------
    QList<Column> columns(const QString &schema, const QString &table) const
    {
        QList<Column> out;
        const QString sql = QStringLiteral("PRAGMA ") + quoteIdent(schema) + QStringLiteral(".table_info(")
            + quoteIdent(table) + u')';
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            Column c;
            c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            c.type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
            c.pk = sqlite3_column_int(st, 5) != 0;
            out << c;
        }
        sqlite3_finalize(st);
        return out;
    }

    // The schema that holds a table: the one named, else main, then the attached ones.
    QString schemaOf(const Node &name, QString *table) const
    {
        const QStringList p = name.kind == K::Name ? name.parts : QStringList{name.text};
        *table = p.last();
        if (p.size() >= 2)
            return exists(p.at(p.size() - 2), *table) ? p.at(p.size() - 2) : QString();
        QStringList order{QStringLiteral("temp"), QStringLiteral("main")};
        order << databases << QLatin1String(Dialect::tempSchema);
        for (const QString &s : order)
            if (exists(s, *table))
                return s;
        return QString();
    }

    bool exists(const QString &schema, const QString &table) const
    {
        const QString sql = QStringLiteral("SELECT 1 FROM ") + quoteIdent(schema)
            + QStringLiteral(".sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?1)");
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        sqlite3_bind_text16(st, 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        return found;
    }

    static QString identityColumn(const QList<Column> &cols)
    {
        for (const Column &c : cols)
            if (c.pk && c.type == u"INTEGER")
                return c.name;
        return QString();
    }

    bool execQuiet(const QString &sql, ErrorInfo *error = nullptr) const
    {
        const QByteArray text = sql.toUtf8();
        char *msg = nullptr;
        const int rc = sqlite3_exec(db, text.constData(), nullptr, nullptr, &msg);
        if (rc != SQLITE_OK && error) {
            error->clear();
            error->message = QString::fromUtf8(msg);
            error->nativeError = rc;
            translateError(*error, rc);
        }
        sqlite3_free(msg);
        return rc == SQLITE_OK;
    }

    // Column types ------------------------------------------------------------------------
    struct MappedType {
        QString sql;      // the declared type SQLite gets
        bool text = false;
        bool datetime = false;
    };

    static MappedType mapType(const QString &base, const Node *args)
    {
        const QString b = base.toLower();
        const QString a = args ? emitNode(*args) : QString();
        MappedType m;
        if (b == u"char" || b == u"varchar" || b == u"nchar" || b == u"nvarchar" || b == u"character"
            || b == u"text" || b == u"ntext" || b == u"uniqueidentifier" || b == u"sysname") {
            m.sql = b + a;
            if (b == u"uniqueidentifier")
                m.sql = QStringLiteral("char(36)");
            if (b == u"sysname")
                m.sql = QStringLiteral("nvarchar(128)");
            m.text = true;
        } else if (b == u"numeric" || b == u"decimal" || b == u"dec") {
            m.sql = b + QStringLiteral(" real") + (a.isEmpty() ? QStringLiteral("(18,0)") : a);
        } else if (b == u"money" || b == u"smallmoney") {
            m.sql = b + QStringLiteral(" real");
        } else if (b == u"float" || b == u"real") {
            m.sql = QStringLiteral("float");
        } else if (b == u"int" || b == u"integer") {
            m.sql = QStringLiteral("int");
        } else if (b == u"smallint" || b == u"tinyint" || b == u"bigint") {
            m.sql = b;
        } else if (b == u"bit") {
            m.sql = QStringLiteral("bit int");
        } else if (b == u"datetime" || b == u"smalldatetime" || b == u"date" || b == u"datetime2") {
            m.sql = b + QStringLiteral(" text");
            m.datetime = true;
        } else if (b == u"image" || b == u"varbinary" || b == u"binary" || b == u"timestamp" || b == u"rowversion") {
            m.sql = b + QStringLiteral(" blob");
        } else {
            m.sql = b + a;
        }
        return m;
    }

    // One column definition of CREATE TABLE or ALTER TABLE ADD, in SQLite's form.
    // identityTaken tells whether the table already has its rowid identity.
    QString columnDefinition(const Seq &def, bool &identity, bool removePrimaryKey) const
    {
        QString out = emitNode(def.at(0).kind == K::Word ? Node::quoted(def.at(0).text) : def.at(0));
        qsizetype i = 1;
        MappedType type;
        bool hasType = false;
        if (i < def.size() && def.at(i).kind == K::Word && !isStopWord(def.at(i)) && !is(def.at(i), "null")
            && !is(def.at(i), "not") && !is(def.at(i), "identity")) {
            QString base = def.at(i).text;
            ++i;
            if (is(def.at(i - 1), "double") && i < def.size() && is(def.at(i), "precision")) {
                base = QStringLiteral("float");
                ++i;
            }
            const Node *args = (i < def.size() && def.at(i).kind == K::Group) ? &def.at(i) : nullptr;
            if (args)
                ++i;
            type = mapType(base, args);
            hasType = true;
        }
        Seq rest = def.mid(i);
        bool isIdentity = false;
        bool collated = false;
        Seq kept;
        for (qsizetype k = 0; k < rest.size(); ++k) {
            const Node &n = rest.at(k);
            if (is(n, "identity")) {
                isIdentity = true;
                if (k + 1 < rest.size() && rest.at(k + 1).kind == K::Group)
                    ++k;
                continue;
            }
            if (is(n, "clustered") || is(n, "nonclustered") || is(n, "rowguidcol"))
                continue;
            if (is(n, "collate") && k + 1 < rest.size()) {
                // The collation the script names; the engine serves it as far as its name tells.
                kept << Node::word(QStringLiteral("COLLATE")) << Node::quoted(rest.at(k + 1).text);
                collated = true;
                ++k;
                continue;
            }
            if (is(n, "default") && k + 1 < rest.size()) {
                kept << n;
                const Node &v = rest.at(k + 1);
                if ((v.kind == K::Word || v.kind == K::Raw) && k + 2 < rest.size() && rest.at(k + 2).kind == K::Group) {
                    Node g{K::Group, {}, {v, rest.at(k + 2)}, {}, {}};
                    kept << g;
                    k += 2;
                } else if (v.kind == K::Raw) {
                    Node g{K::Group, {}, {v}, {}, {}};
                    kept << g;
                    ++k;
                }
                continue;
            }
            if (removePrimaryKey && is(n, "primary") && k + 1 < rest.size() && is(rest.at(k + 1), "key")) {
                kept << Node::word(QStringLiteral("UNIQUE"));
                ++k;
                continue;
            }
            kept << n;
        }
        if (isIdentity && !identity) {
            identity = true;
            // The rowid column: numbered by the engine, never reused, read by @@IDENTITY.
            Seq withoutPk;
            for (qsizetype k = 0; k < kept.size(); ++k) {
                if (is(kept.at(k), "primary") && k + 1 < kept.size() && is(kept.at(k + 1), "key")) {
                    ++k;
                    continue;
                }
                withoutPk << kept.at(k);
            }
            return out + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT ") + emit(withoutPk);
        }
        if (hasType)
            out += u' ' + type.sql;
        if (!kept.isEmpty())
            out += u' ' + emit(kept);
        if (type.text && !collated)
            out += QStringLiteral(" COLLATE ") + quoteIdent(QLatin1String(slovakCollation));
        if (type.datetime)
            out += QStringLiteral(" COLLATE ") + quoteIdent(QLatin1String(dateTimeCollation));
        return out;
    }

    static bool isTableConstraint(const Seq &def)
    {
        return !def.isEmpty()
            && (is(def.at(0), "constraint") || is(def.at(0), "primary") || is(def.at(0), "unique")
                || is(def.at(0), "check") || is(def.at(0), "foreign") || is(def.at(0), "index"));
    }

    // numeric(p,s) as stored: rounded to s decimals, refused beyond p digits.
    struct NumericType {
        int precision;
        int scale;
    };
    static NumericType numericType(const QString &precision, const QString &scale)
    {
        return {precision.toInt() > 0 ? precision.toInt() : 18, scale.isEmpty() ? 0 : scale.toInt()};
    }

    // The condition that one of the values may not be in its stored form: one call for at
    // most a hundred values (an engine function takes no more than 127 arguments).
    static QString maybeUnstored(const QStringList &kinds, const QStringList &values)
    {
        QStringList calls;
        for (qsizetype from = 0; from < values.size(); from += 100)
            calls << QStringLiteral("tsql_maybe_unstored('%1', %2)")
                         .arg(kinds.mid(from, 100).join(u' '), values.mid(from, 100).join(QStringLiteral(", ")));
        return calls.size() == 1 ? calls.at(0) : u'(' + calls.join(QStringLiteral(" OR ")) + u')';
    }

    // The statements that drop the emulation's triggers of a table, whatever their form.
    QString dropTriggersSql(const QString &schema, const QString &table) const
    {
        QString sql;
        const QString list = QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='trigger' AND tbl_name=%2 COLLATE NOCASE AND name LIKE 'tsql\\_%' ESCAPE '\\'")
                                 .arg(quoteIdent(schema), quote(table));
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare16_v2(db, list.utf16(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                sql += QStringLiteral("DROP TRIGGER IF EXISTS %1.%2;")
                           .arg(quoteIdent(schema), quoteIdent(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))));
        sqlite3_finalize(st);
        return sql;
    }

    // How a column's value is kept as SQL Server stores it.
    struct StoredForm {
        QString column;
        int width = 0;  // a text's declared length: a longer value is refused
        QString form;   // the column's stored form of the value X
        QString kind;   // the column's kind for tsql_maybe_unstored
    };

    QList<StoredForm> storedForms(const QString &schema, const QString &table) const
    {
        QList<StoredForm> rules;
        static const QRegularExpression typeRe(QStringLiteral(R"(^\s*(\w+)(?:\s+\w+)*\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?)"));
        for (const Column &c : columns(schema, table)) {
            const auto m = typeRe.match(c.type);
            if (!m.hasMatch() || (c.pk && c.type == u"INTEGER"))
                continue;
            const QString base = m.captured(1).toLower();
            const int n = m.captured(2).toInt();
            StoredForm r{quoteIdent(c.name), 0, QString(), QStringLiteral("?")};
            if ((base == u"char" || base == u"nchar" || base == u"character") && n > 0) {
                r.width = n;
                r.form = QStringLiteral("tsql_pad(X, %1)").arg(n);
                r.kind = QStringLiteral("c%1").arg(n);
            } else if ((base == u"varchar" || base == u"nvarchar") && n > 0) {
                r.width = n;
                r.form = QStringLiteral("substr(X, 1, %1)").arg(n);
                r.kind = QStringLiteral("v%1").arg(n);
            } else if (base == u"numeric" || base == u"decimal" || base == u"dec") {
                const NumericType t = numericType(m.captured(2), m.captured(3));
                r.form = QStringLiteral("tsql_numeric(X, %1, %2)").arg(t.scale).arg(t.precision);
                r.kind = QStringLiteral("n%1,%2").arg(t.scale).arg(t.precision);
            } else if (base == u"money" || base == u"smallmoney") {
                r.form = QStringLiteral("tsql_numeric(X, 4)");
                r.kind = QStringLiteral("n4,0");
            } else if (base == u"datetime" || base == u"smalldatetime" || base == u"date" || base == u"datetime2") {
                r.form = QStringLiteral("tsql_datetime(X)");
                r.kind = QStringLiteral("d");
            } else if (base == u"int" || base == u"smallint" || base == u"tinyint" || base == u"bigint") {
                r.form = QStringLiteral("tsql_convert('%1', X)").arg(base);
                r.kind = base == u"int" ? QStringLiteral("i32") : base == u"smallint" ? QStringLiteral("i16")
                    : base == u"tinyint"                         ? QStringLiteral("u8")
                                                                 : QStringLiteral("i64");
            } else if (base == u"bit") {
                r.form = QStringLiteral("tsql_convert('bit', X)");
                r.kind = QStringLiteral("b");
            } else {
                continue;
            }
            rules << r;
        }
        return rules;
    }

    static QString storedForm(const StoredForm &r, const QString &value)
    {
        return QString(r.form).replace(QStringLiteral("X"), value);
    }

    // The refusal of a value longer than its column (empty where the column takes any).
    static QString overlong(const StoredForm &r, const QString &row)
    {
        return r.width > 0 ? QStringLiteral("tsql_overlong(%1%2, %3)").arg(row, r.column).arg(r.width) : QString();
    }

    // The condition that a row (its columns named after `row`: "NEW." in a trigger) has a
    // value longer than its column or not in its stored form: one call sees most rows whose
    // values all are in their forms at once; each value is checked on its own only where it
    // was not sure.
    static QString rowNotStored(const QList<StoredForm> &rules, const QString &row)
    {
        QStringList checks, unstored, kinds, values;
        for (const StoredForm &r : rules) {
            if (const QString check = overlong(r, row); !check.isEmpty())
                checks << check;
            unstored << QStringLiteral("%1 IS NOT %2 COLLATE BINARY").arg(row + r.column, storedForm(r, row + r.column));
            kinds << r.kind;
            values << row + r.column;
        }
        return maybeUnstored(kinds, values) + QStringLiteral(" AND (") + (checks + unstored).join(QStringLiteral(" OR ")) + u')';
    }

    // The triggers that keep a table's values as SQL Server stores them. An insert writes
    // the row again, every column in its stored form, only where a value is not yet in it;
    // an update only the columns it set, each by a trigger of its own that writes the row
    // again only where the value is not yet in that form, so an update of a few columns of
    // many rows does not write every column of every row twice.
    bool refreshTriggers(const QString &schema, const QString &table, ErrorInfo *error) const
    {
        const QList<StoredForm> rules = storedForms(schema, table);
        const QString s = quoteIdent(schema);
        const QString t = quoteIdent(table);
        const QString refusal = QStringLiteral("SELECT RAISE(ABORT, '[22001/8152] String or binary data would be truncated.') WHERE ");

        // The triggers this table had, whatever their form, go first.
        QString sql = dropTriggersSql(schema, table);
        if (!rules.isEmpty()) {
            QStringList checks, sets;
            for (const StoredForm &r : std::as_const(rules)) {
                if (const QString check = overlong(r, QStringLiteral("NEW.")); !check.isEmpty())
                    checks << check;
                sets << r.column + QStringLiteral(" = ") + storedForm(r, r.column);
            }
            QString body;
            if (!checks.isEmpty())
                body += refusal + checks.join(QStringLiteral(" OR ")) + u';';
            body += QStringLiteral(" UPDATE ") + t + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE rowid = NEW.rowid;");
            // A row whose values are all in their stored form (one copied from another
            // table) is not written a second time.
            sql += QStringLiteral(" CREATE TRIGGER %1.%2 AFTER INSERT ON %3 WHEN %4 BEGIN %5 END;")
                       .arg(s, quoteIdent(QStringLiteral("tsql_ins_") + table), t, rowNotStored(rules, QStringLiteral("NEW.")), body);
            for (qsizetype i = 0; i < rules.size(); ++i) {
                const StoredForm &r = rules.at(i);
                const QString stored = storedForm(r, QStringLiteral("NEW.") + r.column);
                const QString check = overlong(r, QStringLiteral("NEW."));
                // Byte by byte: the column's own collation would take a value and its padded
                // form for equal.
                QString when = QStringLiteral("NEW.%1 IS NOT %2 COLLATE BINARY").arg(r.column, stored);
                QString rowBody;
                if (!check.isEmpty()) {
                    when = check + QStringLiteral(" OR ") + when;
                    rowBody += refusal + check + u';';
                }
                when = maybeUnstored({r.kind}, {QStringLiteral("NEW.") + r.column}) + QStringLiteral(" AND (") + when + u')';
                rowBody += QStringLiteral(" UPDATE ") + t + QStringLiteral(" SET ") + r.column + QStringLiteral(" = ")
                    + storedForm(r, r.column) + QStringLiteral(" WHERE rowid = NEW.rowid;");
                sql += QStringLiteral(" CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 BEGIN %6 END;")
                           .arg(s, quoteIdent(QStringLiteral("tsql_upd_") + table + QStringLiteral("_") + QString::number(i + 1)),
                                r.column, t, when, rowBody);
            }
        }
        return sql.isEmpty() || execQuiet(sql, error);
    }

    // A table filled before its triggers were made gets them now. Where a row's values are
    // not all in their stored forms (each row checked as the insert's trigger checks one), or
    // one is too long for its column, the table is emptied and filled again by `insert`
    // through the triggers, as if they had been there first.
    // `stored`: columns (as quoted) whose values were copied as they stand from a column of
    // that kind that keeps its values stored (see copiedStored): they are in their form.
    bool triggersAfterFill(const QString &schema, const QString &table, const QString &insert, const QHash<QString, QString> &stored,
                           ErrorInfo &error) const
    {
        QList<StoredForm> rules = storedForms(schema, table);
        rules.removeIf([&stored](const StoredForm &r) { return stored.value(r.column) == r.kind; });
        const QString s = quoteIdent(schema);
        const QString t = quoteIdent(table);
        int rc = SQLITE_DONE;
        ErrorInfo probeError;
        if (!rules.isEmpty()) {
            sqlite3_stmt *st = nullptr;
            const QString probe = QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3 LIMIT 1").arg(s, t, rowNotStored(rules, QString()));
            rc = sqlite3_prepare16_v2(db, probe.utf16(), -1, &st, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(st);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                probeError.message = QString::fromUtf8(sqlite3_errmsg(db));
                probeError.nativeError = rc;
                translateError(probeError, rc);
            }
            sqlite3_finalize(st);
        }
        // The triggers first, whatever comes next.
        if (!refreshTriggers(schema, table, &error))
            return false;
        if (rc == SQLITE_DONE)
            return true;
        if (rc != SQLITE_ROW) {
            error = probeError;
            return false;
        }
        // (An identity column is copied with its values: filled again, it counts on as before.)
        return execQuiet(QStringLiteral("DELETE FROM %1.%2").arg(s, t), &error) && execQuiet(insert, &error);
    }

    // The columns of a select whose values are copied as they stand from a column of a
    // table that keeps that column's values in their stored form, each with the column's
    // kind: such a table carries the insert trigger and the column's update trigger, which
    // store anew each row written through the engine whose value is not in its form. The
    // engine names the column a result comes from also through a subquery, where the result
    // is that column's value; through a compound select or a view it names the column of one
    // of the parts only, so such a select has none.
    QHash<QString, QString> copiedStored(sqlite3_stmt *st, const QString &select) const
    {
        QHash<QString, QString> out;
        static const QRegularExpression compound(QStringLiteral(R"(\b(union|except|intersect)\b)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (select.contains(compound))
            return out;
        // Any view whose name the text holds (even as part of another name) counts as read.
        sqlite3_stmt *v = nullptr;
        QStringList views;
        if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &v, nullptr) == SQLITE_OK)
            while (sqlite3_step(v) == SQLITE_ROW)
                views << QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='view'")
                             .arg(quoteIdent(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(v, 1)))));
        sqlite3_finalize(v);
        for (const QString &list : std::as_const(views)) {
            bool named = false;
            if (sqlite3_prepare16_v2(db, list.utf16(), -1, &v, nullptr) == SQLITE_OK)
                while (!named && sqlite3_step(v) == SQLITE_ROW)
                    named = select.contains(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(v, 0))), Qt::CaseInsensitive);
            sqlite3_finalize(v);
            if (named)
                return out;
        }
        QHash<QString, QHash<QString, QString>> kept; // "schema\ttable" -> column (quoted) -> kind kept stored
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const char *d = sqlite3_column_database_name(st, i);
            const char *t = sqlite3_column_table_name(st, i);
            const char *c = sqlite3_column_origin_name(st, i);
            if (!d || !t || !c)
                continue;
            const QString schema = QString::fromUtf8(d), table = QString::fromUtf8(t);
            const QString key = schema + u'\t' + table;
            if (!kept.contains(key))
                kept.insert(key, keptStored(schema, table));
            const QString kind = kept.value(key).value(quoteIdent(QString::fromUtf8(c)));
            if (!kind.isEmpty())
                out.insert(quoteIdent(QString::fromUtf8(sqlite3_column_name(st, i))), kind);
        }
        return out;
    }

    // The columns (as quoted) of a table whose values its triggers keep in their stored
    // form, with their kinds: those with their update trigger, where the insert trigger is
    // there too.
    QHash<QString, QString> keptStored(const QString &schema, const QString &table) const
    {
        QHash<QString, QString> out;
        QStringList triggers;
        bool inserts = false;
        const QString list = QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type='trigger' AND tbl_name=%2 COLLATE NOCASE")
                                 .arg(quoteIdent(schema), quote(table));
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare16_v2(db, list.utf16(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                inserts = inserts || name.compare(QStringLiteral("tsql_ins_") + table, Qt::CaseInsensitive) == 0;
                if (name.startsWith(QStringLiteral("tsql_upd_"), Qt::CaseInsensitive))
                    triggers << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            }
        sqlite3_finalize(st);
        if (!inserts)
            return out;
        for (const StoredForm &r : storedForms(schema, table)) {
            const QString of = QStringLiteral(" AFTER UPDATE OF ") + r.column + QStringLiteral(" ON ");
            if (std::any_of(triggers.cbegin(), triggers.cend(), [&of](const QString &sql) { return sql.contains(of); }))
                out.insert(r.column, r.kind);
        }
        return out;
    }

    // Statements ------------------------------------------------------------------------
    bool translateStatement(Seq seq, QList<Translated> &out, ErrorInfo &error);
    bool createTable(Seq &seq, QList<Translated> &out, bool triggersLater = false);
    QString schemaOfCreated(const QString &schema, const QString &table) const;
    bool createIndex(Seq &seq, QList<Translated> &out);
    bool dropTable(Seq &seq, QList<Translated> &out);
    bool alterTable(Seq &seq, QList<Translated> &out, ErrorInfo &error);
    bool selectInto(Seq &seq, qsizetype intoAt, QList<Translated> &out, ErrorInfo &error);
    void insert(Seq &seq) const;
};

namespace {

Translated sqlPiece(const QString &sql)
{
    Translated t;
    t.sql = sql;
    return t;
}

Translated donePiece()
{
    Translated t;
    t.kind = Translated::Done;
    return t;
}

Translated errorPiece(const char *state, int native, const QString &message)
{
    Translated t;
    t.kind = Translated::Error;
    t.error.sqlState = QLatin1String(state);
    t.error.nativeError = native;
    t.error.message = message;
    return t;
}

QString schemaOfName(const Node &n)
{
    return n.kind == K::Name && n.parts.size() >= 2 ? n.parts.at(n.parts.size() - 2) : QString();
}

QString lastPart(const Node &n)
{
    return n.kind == K::Name ? n.parts.last() : n.text;
}

} // namespace

// The schema of a table just made: the one its name gives, else the one it was made in.
QString Dialect::Impl::schemaOfCreated(const QString &schema, const QString &table) const
{
    QString s = schema;
    if (s.isEmpty()) {
        QString t2;
        s = schemaOf(Node::word(table), &t2);
    }
    return s.isEmpty() ? QStringLiteral("main") : s;
}

bool Dialect::Impl::createTable(Seq &seq, QList<Translated> &out, bool triggersLater)
{
    // CREATE TABLE name ( definitions ) [ON [PRIMARY]] [TEXTIMAGE_ON ...]
    if (seq.size() < 4 || seq.at(3).kind != K::Group)
        return false;
    const Node name = seq.at(2);
    QList<Seq> defs = splitTop(seq.at(3).kids, ",");
    bool identity = false;
    qlonglong seed = 1; // IDENTITY(seed, increment): the first number; the increment is always 1 here
    for (const Seq &d : defs)
        for (qsizetype k = 0; k < d.size(); ++k)
            if (is(d.at(k), "identity") && !isTableConstraint(d)) {
                identity = true;
                if (k + 1 < d.size() && d.at(k + 1).kind == K::Group && !d.at(k + 1).kids.isEmpty()
                    && d.at(k + 1).kids.at(0).kind == K::Number)
                    seed = d.at(k + 1).kids.at(0).text.toLongLong();
            }
    QStringList outDefs;
    bool identityTaken = false;
    for (Seq &d : defs) {
        if (d.isEmpty())
            continue;
        if (isTableConstraint(d)) {
            Seq kept;
            for (qsizetype k = 0; k < d.size(); ++k) {
                if (is(d.at(k), "clustered") || is(d.at(k), "nonclustered"))
                    continue;
                if (is(d.at(k), "primary") && k + 1 < d.size() && is(d.at(k + 1), "key")) {
                    kept << Node::word(identity ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY"));
                    ++k;
                    continue;
                }
                if (is(d.at(k), "with") || is(d.at(k), "on"))
                    break;
                kept << d.at(k);
            }
            outDefs << emit(kept);
            continue;
        }
        bool taken = identityTaken;
        outDefs << columnDefinition(d, taken, identity);
        identityTaken = taken;
    }
    QString table;
    const QString schema = schemaOfName(name);
    table = lastPart(name);
    Translated t = sqlPiece(QStringLiteral("CREATE TABLE ") + emitNode(name) + QStringLiteral(" (")
                            + outDefs.join(QStringLiteral(", ")) + u')');
    t.after = [this, schema, table, seed, triggersLater](ErrorInfo &e) {
        const QString s = schemaOfCreated(schema, table);
        if (seed != 1
            && !execQuiet(QStringLiteral("INSERT INTO ") + quoteIdent(s) + QStringLiteral(".sqlite_sequence(name, seq) VALUES (")
                              + quote(table) + u',' + QString::number(seed - 1) + u')',
                          &e))
            return false;
        return triggersLater || refreshTriggers(s, table, &e);
    };
    out << t;
    return true;
}

bool Dialect::Impl::createIndex(Seq &seq, QList<Translated> &out)
{
    // CREATE [UNIQUE] [CLUSTERED|NONCLUSTERED] INDEX name ON table (columns) [WITH ...] [ON ...]
    qsizetype i = 1;
    bool unique = false;
    while (i < seq.size() && !is(seq.at(i), "index")) {
        if (is(seq.at(i), "unique"))
            unique = true;
        ++i;
    }
    if (i + 4 > seq.size() || !is(seq.at(i + 2), "on"))
        return false;
    const QString index = lastPart(seq.at(i + 1));
    const Node table = tableName(seq.at(i + 3));
    if (i + 4 >= seq.size() || seq.at(i + 4).kind != K::Group)
        return false;
    const QString tableOnly = table.parts.last();
    QString schema = table.parts.size() >= 2 ? table.parts.at(0) : QString();
    if (schema.isEmpty()) {
        QString t;
        schema = schemaOf(table, &t);
    }
    // Index names are per table on SQL Server, per database on SQLite.
    const QString indexName = tableOnly + QStringLiteral("__") + index;
    // An index on an expression matches the expression as statements have it rewritten.
    functions(seq[i + 4].kids);
    collateCalls(seq[i + 4].kids);
    QString sql = QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ")
        + (schema.isEmpty() ? QString() : quoteIdent(schema) + u'.') + quoteIdent(indexName) + QStringLiteral(" ON ")
        + quoteIdent(tableOnly) + emitNode(seq.at(i + 4));
    // A filtered index (WHERE ...) keeps its filter, up to WITH or ON of the storage options.
    if (i + 5 < seq.size() && is(seq.at(i + 5), "where")) {
        qsizetype end = i + 6;
        while (end < seq.size() && !is(seq.at(end), "with") && !is(seq.at(end), "on"))
            ++end;
        Seq filter = seq.mid(i + 6, end - i - 6);
        functions(filter);
        sql += QStringLiteral(" WHERE ") + emit(filter);
    }
    out << sqlPiece(sql);
    return true;
}

bool Dialect::Impl::dropTable(Seq &seq, QList<Translated> &out)
{
    // DROP TABLE name[, name...]: a missing table is SQL Server's error 3701.
    QList<Seq> names = splitTop(seq.mid(2), ",");
    for (const Seq &n : names) {
        if (n.size() != 1)
            return false;
        QString table;
        const QString schema = schemaOf(n.at(0), &table);
        const QString written = n.at(0).written.isEmpty() ? lastPart(n.at(0)) : n.at(0).written;
        if (schema.isEmpty()) {
            out << errorPiece("42S02", 3701,
                              QStringLiteral("Cannot drop the table '%1', because it does not exist or you do not have permission.")
                                  .arg(written));
            return true;
        }
        out << sqlPiece(QStringLiteral("DROP TABLE ") + quoteIdent(schema) + u'.' + quoteIdent(table));
    }
    return true;
}

bool Dialect::Impl::alterTable(Seq &seq, QList<Translated> &out, ErrorInfo &error)
{
    // ALTER TABLE t ADD def[, def] | DROP COLUMN c | ALTER COLUMN c type
    if (seq.size() < 4)
        return false;
    QString table;
    const QString schema = schemaOf(seq.at(2), &table);
    if (schema.isEmpty())
        return false; // SQLite reports the missing table
    const QString qualified = quoteIdent(schema) + u'.' + quoteIdent(table);
    auto refresh = [this, schema, table](ErrorInfo &e) { return refreshTriggers(schema, table, &e); };
    if (is(seq.at(3), "add")) {
        QList<Seq> defs = splitTop(seq.mid(4), ",");
        for (Seq &d : defs) {
            if (!d.isEmpty() && is(d.at(0), "column"))
                d.removeFirst();
            if (d.isEmpty() || isTableConstraint(d))
                continue;
            bool identity = false;
            // Values already in the table get the column's stored form through the triggers.
            out << sqlPiece(QStringLiteral("ALTER TABLE ") + qualified + QStringLiteral(" ADD COLUMN ")
                            + columnDefinition(d, identity, true));
        }
        if (out.isEmpty())
            return false;
        out.last().after = refresh;
        return true;
    }
    if (is(seq.at(3), "drop") && seq.size() >= 5) {
        Seq cols = seq.mid(is(seq.at(4), "column") ? 5 : 4);
        Translated first = donePiece();
        out << first;
        // Triggers name every column: they go first and come back for the columns left.
        if (const QString drops = dropTriggersSql(schema, table); !drops.isEmpty() && !execQuiet(drops, &error))
            return true;
        for (const Seq &c : splitTop(cols, ","))
            if (c.size() == 1)
                out << sqlPiece(QStringLiteral("ALTER TABLE ") + qualified + QStringLiteral(" DROP COLUMN ")
                                + quoteIdent(lastPart(c.at(0))));
        out.last().after = refresh;
        return true;
    }
    if (is(seq.at(3), "alter") && seq.size() >= 6 && is(seq.at(4), "column")) {
        // SQLite cannot change a column's type in place: the table is rebuilt with the
        // same columns in the same order, its rows copied, its indexes made again.
        const QString column = lastPart(seq.at(5));
        Seq def = seq.mid(5);
        const QList<Column> cols = columns(schema, table);
        if (cols.isEmpty())
            return false;
        // The current definitions, read back from the stored CREATE TABLE.
        sqlite3_stmt *st = nullptr;
        QString createSql;
        QStringList indexSql;
        const QString q = QStringLiteral("SELECT type, sql FROM ") + quoteIdent(schema)
            + QStringLiteral(".sqlite_master WHERE lower(tbl_name) = lower(?1) AND sql IS NOT NULL");
        if (sqlite3_prepare16_v2(db, q.utf16(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text16(st, 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                if (type == u"table")
                    createSql = sql;
                else if (type == u"index")
                    indexSql << sql;
            }
        }
        sqlite3_finalize(st);
        Tokens tk = tokenize(createSql);
        Seq tree;
        qsizetype pos = 0;
        if (!tk.ok || !nest(tk.flat, pos, tree, false) || tree.size() < 4 || tree.at(3).kind != K::Group)
            return false;
        QList<Seq> defs = splitTop(tree.at(3).kids, ",");
        bool found = false;
        bool identity = true; // never a second identity
        for (Seq &d : defs) {
            if (!d.isEmpty() && (d.at(0).kind == K::Quoted || d.at(0).kind == K::Word)
                && d.at(0).text.compare(column, Qt::CaseInsensitive) == 0 && !isTableConstraint(d)) {
                Seq nd = def;
                nd[0] = Node::quoted(d.at(0).text);
                d = Seq{Node::raw(columnDefinition(nd, identity, false))};
                found = true;
            }
        }
        if (!found)
            return false;
        const QString temp = table + QStringLiteral("__rebuild");
        QStringList names;
        for (const Column &c : cols)
            names << quoteIdent(c.name);
        out << sqlPiece(QStringLiteral("CREATE TABLE ") + quoteIdent(schema) + u'.' + quoteIdent(temp) + QStringLiteral(" (")
                        + emit(joinWith(defs, ",")) + u')');
        out << sqlPiece(QStringLiteral("INSERT INTO ") + quoteIdent(schema) + u'.' + quoteIdent(temp) + u'('
                        + names.join(u',') + QStringLiteral(") SELECT ") + names.join(u',') + QStringLiteral(" FROM ")
                        + qualified);
        out << sqlPiece(QStringLiteral("DROP TABLE ") + qualified);
        Translated rename = sqlPiece(QStringLiteral("ALTER TABLE ") + quoteIdent(schema) + u'.' + quoteIdent(temp)
                                     + QStringLiteral(" RENAME TO ") + quoteIdent(table));
        rename.after = [this, schema, table, indexSql](ErrorInfo &e) {
            for (const QString &sql : indexSql) {
                // CREATE INDEX "x" ON "t"(...) is stored without its schema.
                QString s = sql;
                s.replace(QRegularExpression(QStringLiteral(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+)"),
                                             QRegularExpression::CaseInsensitiveOption),
                          QStringLiteral("CREATE \\1INDEX ") + quoteIdent(schema) + u'.');
                if (!execQuiet(s, &e))
                    return false;
            }
            return refreshTriggers(schema, table, &e);
        };
        out << rename;
        // The new type applies to the values already stored (the update trigger stores them anew).
        out << sqlPiece(QStringLiteral("UPDATE ") + qualified + QStringLiteral(" SET ") + quoteIdent(column) + u'='
                        + quoteIdent(column));
        return true;
    }
    return false;
}

void Dialect::Impl::insert(Seq &seq) const
{
    // INSERT [INTO] t [(columns)] VALUES|SELECT ...: positional values skip an identity.
    if (seq.size() < 3)
        return;
    if (!is(seq.at(1), "into"))
        seq.insert(1, Node::word(QStringLiteral("INTO")));
    if (seq.size() < 4)
        return;
    const Node &target = seq.at(2);
    const Node &next = seq.at(3);
    if (next.kind == K::Group && !(next.kids.size() && is(next.kids.at(0), "select")))
        return; // a column list
    QString table;
    const QString schema = schemaOf(target, &table);
    if (schema.isEmpty())
        return;
    const QList<Column> cols = columns(schema, table);
    const QString identity = identityColumn(cols);
    if (identity.isEmpty())
        return;
    Node list{K::Group, {}, {}, {}, {}};
    for (const Column &c : cols) {
        if (c.name == identity)
            continue;
        if (!list.kids.isEmpty())
            list.kids << Node::op(QStringLiteral(","));
        list.kids << Node::quoted(c.name);
    }
    seq.insert(3, list);
}

bool Dialect::Impl::selectInto(Seq &seq, qsizetype intoAt, QList<Translated> &out, ErrorInfo &error)
{
    // SELECT list INTO t FROM ...: the new table takes the source's declared column types.
    const Node target = seq.at(intoAt + 1);
    seq.remove(intoAt, 2);
    expressions(seq);
    const QString select = emit(seq);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare16_v2(db, select.utf16(), -1, &st, nullptr) != SQLITE_OK) {
        error.clear();
        error.message = QString::fromUtf8(sqlite3_errmsg(db));
        error.nativeError = sqlite3_extended_errcode(db);
        translateError(error, sqlite3_errcode(db));
        return false;
    }
    QStringList defs, names;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char *d = sqlite3_column_decltype(st, i);
        QString decl = d ? QString::fromUtf8(d) : QString();
        // Back from the stored form to the declared T-SQL type.
        if (decl == u"INTEGER")
            decl = QStringLiteral("int identity");
        decl.replace(QRegularExpression(QStringLiteral(R"(\s+(real|text|int|blob)\b)"), QRegularExpression::CaseInsensitiveOption),
                     QString());
        defs << quoteIdent(name) + u' ' + decl;
        names << quoteIdent(name);
    }
    const QHash<QString, QString> stored = copiedStored(st, select);
    sqlite3_finalize(st);
    Seq create;
    const QString ddl = QStringLiteral("CREATE TABLE ") + emitNode(target) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + u')';
    Tokens tk = tokenize(ddl);
    qsizetype pos = 0;
    if (!tk.ok || !nest(tk.flat, pos, create, false))
        return false;
    mergeNames(create);
    create[2] = target; // already resolved
    // The rows are copied before the table gets its triggers, and then checked all at once:
    // a copied row's values are mostly in their stored forms already, and a trigger run for
    // every row costs more than the one look at them all.
    if (!createTable(create, out, true))
        return false;
    const QString schema = schemaOfName(target);
    const QString table = lastPart(target);
    const QString insert = QStringLiteral("INSERT INTO ") + emitNode(target) + u'(' + names.join(u',') + QStringLiteral(") ") + select;
    Translated fill = sqlPiece(insert);
    fill.after = [this, schema, table, insert, stored](ErrorInfo &e) {
        return triggersAfterFill(schemaOfCreated(schema, table), table, insert, stored, e);
    };
    // A copy that failed leaves the table empty, with its triggers.
    fill.failed = [this, schema, table] {
        ErrorInfo ignored;
        refreshTriggers(schemaOfCreated(schema, table), table, &ignored);
    };
    out << fill;
    return true;
}

bool Dialect::Impl::translateStatement(Seq seq, QList<Translated> &out, ErrorInfo &error)
{
    if (seq.isEmpty())
        return true;
    mergeNames(seq);
    if (!libraryCalls(seq, &error))
        return false;
    int maxRecursion = defaultMaxRecursion;
    if (!takeMaxRecursion(seq, &maxRecursion, &error))
        return false;
    boundRecursion(seq, maxRecursion);
    const Node &first = seq.at(0);
    auto word = [&](qsizetype i, const char *w) { return i < seq.size() && is(seq.at(i), w); };

    if (word(0, "use") || word(0, "grant") || word(0, "revoke") || word(0, "deny") || word(0, "print")
        || (word(0, "set") && !word(1, "transaction"))) {
        out << donePiece();
        return true;
    }
    // The engine's own settings are no T-SQL: they go to it as written.
    if (word(0, "pragma")) {
        out << sqlPiece(emit(seq));
        return true;
    }
    if ((word(0, "begin") || word(0, "commit") || word(0, "rollback")) && (word(1, "tran") || word(1, "transaction")
                                                                           || seq.size() == 1 || word(1, "work"))) {
        out << sqlPiece(first.text.toUpper());
        return true;
    }
    if (word(0, "update"))
        updateWithJoinedTarget(seq);
    if (word(0, "delete"))
        deleteWithJoinedTarget(seq);
    resolveNames(seq);
    if (word(0, "truncate") && word(1, "table") && seq.size() == 3) {
        QString table;
        const QString schema = schemaOf(seq.at(2), &table);
        if (schema.isEmpty()) {
            out << sqlPiece(QStringLiteral("DELETE FROM ") + emitNode(seq.at(2)));
            return true;
        }
        Translated t = sqlPiece(QStringLiteral("DELETE FROM ") + quoteIdent(schema) + u'.' + quoteIdent(table));
        t.after = [this, schema, table](ErrorInfo &) {
            execQuiet(QStringLiteral("DELETE FROM ") + quoteIdent(schema) + QStringLiteral(".sqlite_sequence WHERE name = ")
                      + quote(table));
            return true;
        };
        out << t;
        return true;
    }
    if (word(0, "create") && word(1, "table")) {
        expressions(seq);
        if (createTable(seq, out))
            return true;
    }
    if (word(0, "create") && (word(1, "index") || word(2, "index") || word(3, "index"))) {
        if (createIndex(seq, out))
            return true;
    }
    if (word(0, "drop") && word(1, "table")) {
        if (dropTable(seq, out))
            return true;
    }
    if (word(0, "drop") && word(1, "index") && seq.size() >= 3) {
        // DROP INDEX t.i | DROP INDEX i ON t
        QString index, tableText;
        Node tableNode;
        if (seq.size() == 3 && seq.at(2).kind == K::Name) {
            QStringList p = seq.at(2).parts;
            index = p.takeLast();
            tableNode = Node::name(p, p.join(u'.'));
            if (p.size() == 1)
                tableNode = Node::word(p.at(0));
        } else if (seq.size() == 5 && word(3, "on")) {
            index = lastPart(seq.at(2));
            tableNode = seq.at(4);
        }
        if (!index.isEmpty()) {
            const Node t = tableName(tableNode);
            QString table;
            const QString schema = schemaOf(t, &table);
            out << sqlPiece(QStringLiteral("DROP INDEX ") + (schema.isEmpty() ? QString() : quoteIdent(schema) + u'.')
                            + quoteIdent(lastPart(t) + QStringLiteral("__") + index));
            return true;
        }
    }
    if (word(0, "alter") && word(1, "table")) {
        expressions(seq);
        if (alterTable(seq, out, error))
            return !error.isError();
    }
    if (word(0, "delete") && seq.size() >= 2 && !word(1, "from"))
        seq.insert(1, Node::word(QStringLiteral("FROM")));
    if (word(0, "insert"))
        insert(seq);
    if (word(0, "select")) {
        for (qsizetype i = 1; i + 1 < seq.size(); ++i) {
            if (is(seq.at(i), "from"))
                break;
            if (is(seq.at(i), "into"))
                return selectInto(seq, i, out, error);
        }
    }
    QHash<QString, QString> dates;
    expressions(seq, word(0, "select") ? &dates : nullptr);
    Translated t = sqlPiece(emit(seq));
    t.dateColumns = dates;
    out << t;
    return true;
}

Dialect::Dialect(sqlite3 *db, const DialectContext &context) : d(std::make_unique<Impl>())
{
    d->db = db;
    d->context = context;
}

Dialect::~Dialect() = default;

void Dialect::install()
{
    registerFunctions(d->db, d->context.serverName);
}

void Dialect::addDatabase(const QString &name)
{
    d->databases << name;
}

void Dialect::finishSetup()
{
    // sysobjects of each database: its tables (xtype 'U') and views ('V').
    QStringList schemas{QStringLiteral("main")};
    schemas << d->databases;
    for (const QString &s : schemas) {
        d->execQuiet(QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS ") + quoteIdent(Impl::sysobjectsView(s))
                     + QStringLiteral(" AS SELECT name COLLATE ") + quoteIdent(QLatin1String(slovakCollation))
                     + QStringLiteral(" AS name, CASE type WHEN 'table' THEN 'U' ELSE 'V' END AS xtype,"
                                      " CASE type WHEN 'table' THEN 'U' ELSE 'V' END AS type, rowid AS id, 1 AS uid FROM ")
                     + quoteIdent(s)
                     + QStringLiteral(".sqlite_master WHERE type IN ('table','view') AND substr(name, 1, 7) <> 'sqlite_'"));
    }
}

void Dialect::restoreNames(ErrorInfo &error) const
{
    if (error.nativeError != 208)
        return;
    static const QRegularExpression re(QStringLiteral(R"(^Invalid object name '(.*)'\.$)"));
    const auto m = re.match(error.message);
    if (!m.hasMatch())
        return;
    const QString name = m.captured(1);
    const QString table = name.mid(name.lastIndexOf(u'.') + 1).toLower();
    const auto it = d->writtenNames.constFind(table);
    if (it != d->writtenNames.constEnd())
        error.message = QStringLiteral("Invalid object name '%1'.").arg(it.value());
}

bool expandLater(QList<Translated> &steps, qsizetype i, ErrorInfo &error)
{
    while (i < steps.size() && steps.at(i).kind == Translated::Later) {
        const Translated later = steps.takeAt(i);
        QList<Translated> now;
        if (!later.translateLater(now, error))
            return false;
        for (qsizetype k = 0; k < now.size(); ++k)
            steps.insert(i + k, now.at(k));
    }
    return true;
}

bool Dialect::translate(const QString &text, QList<Translated> &out, ErrorInfo &error, bool whenReached)
{
    d->writtenNames.clear();
    Tokens tk = tokenize(text);
    if (tk.openComment) {
        out << errorPiece("42000", 113, QStringLiteral("Missing end comment mark '*/'."));
        return true;
    }
    if (tk.longInList) {
        out << errorPiece("42000", 8623,
                          QStringLiteral("The query processor ran out of internal resources and could not produce a "
                                         "query plan. This is a rare event and only expected for extremely complex "
                                         "queries or queries that reference a very large number of tables or "
                                         "partitions. Please simplify the query. If you believe you have received this "
                                         "message in error, contact Customer Support Services for more information."));
        return true;
    }
    if (!tk.tooLong.isEmpty()) {
        out << errorPiece("42000", 103,
                          QStringLiteral("The identifier that starts with '%1' is too long. Maximum length is %2.")
                              .arg(tk.tooLong.left(maxIdentifierLength))
                              .arg(maxIdentifierLength));
        return true;
    }
    if (tk.ok && caseDepth(tk.flat) > maxCaseDepth) {
        out << errorPiece("42000", 125, QStringLiteral("Case expressions may only be nested to level %1.").arg(maxCaseDepth));
        return true;
    }
    Seq tree;
    qsizetype pos = 0;
    bool tooDeep = false;
    if (!tk.ok || !nest(tk.flat, pos, tree, false, &tooDeep)) {
        if (tooDeep) {
            out << errorPiece("42000", 191,
                              QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or "
                                             "break it up into smaller queries."));
            return true;
        }
        // Never handed to SQLite as written: its own reader would find other statements in it
        // than this one did.
        if (!tk.ok) {
            const qsizetype from = tk.errorAt + (text.at(tk.errorAt) == u'N' || text.at(tk.errorAt) == u'n' ? 2 : 1);
            out << errorPiece("42000", 105,
                              QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(text.mid(from)));
            return true;
        }
        out << errorPiece("42000", 102, QStringLiteral("Incorrect syntax near '%1'.").arg(unbalancedNear(tk.flat)));
        return true;
    }
    bool first = true;
    for (const Seq &statement : splitTop(tree, ";")) {
        if (statement.isEmpty())
            continue;
        if (whenReached && !first) {
            Translated later;
            later.kind = Translated::Later;
            later.translateLater = [impl = d.get(), statement](QList<Translated> &steps, ErrorInfo &e) {
                return impl->translateStatement(statement, steps, e);
            };
            out << later;
            continue;
        }
        first = false;
        if (!d->translateStatement(statement, out, error))
            return false;
    }
    return true;
}

void translateError(ErrorInfo &error, int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    QString &m = error.message;
    // Messages raised by the emulation carry SQL Server's state and number: "[22001/8152] ...".
    static const QRegularExpression own(QStringLiteral(R"(^\[(\w{5})/(\d+)\] (.*)$)"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const auto o = own.match(m);
    if (o.hasMatch()) {
        error.sqlState = o.captured(1);
        error.nativeError = o.captured(2).toInt();
        m = o.captured(3);
        return;
    }
    static const QRegularExpression noTable(QStringLiteral(R"(^no such table: (?:\w+\.)?(.*)$)"));
    static const QRegularExpression noColumn(QStringLiteral(R"(^no such column: (.*)$)"));
    static const QRegularExpression exists(QStringLiteral(R"re(^table "?(.*?)"? already exists$)re"));
    static const QRegularExpression indexExists(QStringLiteral(R"re(^index "?(.*?)"? already exists$)re"));
    static const QRegularExpression notNull(QStringLiteral(R"(^NOT NULL constraint failed: (\S+)\.(\S+)$)"));
    static const QRegularExpression unique(QStringLiteral(R"(^UNIQUE constraint failed: (\S+?)\.)"));
    static const QRegularExpression ambiguous(QStringLiteral(R"(^ambiguous column name: (.*)$)"));
    static const QRegularExpression nearSyntax(QStringLiteral(R"re(^near "(.*)": syntax error$)re"));
    QRegularExpressionMatch r;
    if ((r = noTable.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42S02");
        error.nativeError = 208;
        m = QStringLiteral("Invalid object name '%1'.").arg(r.captured(1));
    } else if ((r = noColumn.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42S22");
        error.nativeError = 207;
        m = QStringLiteral("Invalid column name '%1'.").arg(r.captured(1));
    } else if ((r = exists.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42S01");
        error.nativeError = 2714;
        m = QStringLiteral("There is already an object named '%1' in the database.").arg(r.captured(1));
    } else if ((r = indexExists.match(m)).hasMatch()) {
        // The index's stored name is "table__index"; SQL Server names the index alone.
        const QString index = r.captured(1);
        const qsizetype cut = index.indexOf(QStringLiteral("__"));
        error.sqlState = QStringLiteral("42S11");
        error.nativeError = 1913;
        m = QStringLiteral("The operation failed because an index or statistics with name '%1' already exists.")
                .arg(cut >= 0 ? index.mid(cut + 2) : index);
    } else if ((r = notNull.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 515;
        m = QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow nulls. INSERT fails.")
                .arg(r.captured(2), r.captured(1));
    } else if ((r = unique.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 2627;
        m = QStringLiteral("Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object '%1'.")
                .arg(r.captured(1));
    } else if (primary == SQLITE_CONSTRAINT) {
        error.sqlState = QStringLiteral("23000");
    } else if ((r = ambiguous.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 209;
        m = QStringLiteral("Ambiguous column name '%1'.").arg(r.captured(1));
    } else if ((r = nearSyntax.match(m)).hasMatch()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 102;
        m = QStringLiteral("Incorrect syntax near '%1'.").arg(r.captured(1));
    } else if (m.contains(u"syntax error") || m.contains(u"incomplete input")) {
        error.sqlState = QStringLiteral("42000");
    } else if (primary == SQLITE_NOMEM) {
        // The engine's memory bound (or the process's) reached.
        error.sqlState = QStringLiteral("HY001");
        error.nativeError = 701;
        m = QStringLiteral("There is insufficient system memory in resource pool 'default' to run this query.");
    } else if (primary == SQLITE_TOOBIG && !m.contains(u"statement too long")) {
        error.sqlState = QStringLiteral("HY000");
        error.nativeError = 7119;
        m = QStringLiteral("Attempting to grow LOB beyond maximum allowed size of %1 bytes.").arg(maxValueBytes);
    } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        error.sqlState = QStringLiteral("HYT00");
    } else {
        error.sqlState = QStringLiteral("HY000");
    }
}

} // namespace sql::sqlite
