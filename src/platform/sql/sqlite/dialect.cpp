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
//     joined in FROM, TRUNCATE, USE, GRANT, SET; SQLite's own conflict clauses (REPLACE INTO,
//     INSERT/UPDATE OR ..., ON CONFLICT <resolution>) refused, as the server refuses them;
//   - expressions: binary + (text or number by the operands' types), - * / % as the server
//     computes them (overflow and division by zero are errors), CONVERT/CAST, ISNULL,
//     LEFT/RIGHT, @@IDENTITY, @@servername, CURRENT_TIMESTAMP, !< and !>, TOP n,
//     SELECT alias = expr, ORDER/GROUP BY on expressions under the Slovak collation; by
//     the declared types of the columns: a number compared with a text (the text converted
//     to the number's type), SUM and AVG of an int column (added up as an int).
//   - library calls with a syntax of their own: TRIM(chars FROM s), STRING_AGG ... WITHIN
//     GROUP (ORDER BY ...), STRING_SPLIT and CROSS/OUTER APPLY of it.
// Whatever is not recognised passes to SQLite unchanged and SQLite's error is reported.
//
// Each of those rewrites lives in a file of its own (dialect_*.cpp, declared together in
// dialect_internal.h); this file runs them in their order for each statement of a text.

#include "platform/sql/sqlite/dialect.h"

#include "platform/sql/sqlite/dialect_internal.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/tsql_statements.h"

#include <QRegularExpression>

#include <algorithm>

#include <sqlite3.h>

#include <vector>

namespace sql::sqlite {

using namespace dialect;

namespace {

// The word near which a statement names a conflict resolution of SQLite's own (REPLACE INTO,
// INSERT or UPDATE OR <resolution>, ON CONFLICT <resolution> in a table's definition), empty
// where it names none. None of them is T-SQL, and the one that deletes rows (REPLACE) deletes
// them without the delete triggers that count and log every row written.
QString conflictResolution(const Seq &seq)
{
    const auto at = [&seq](qsizetype i, const char *w) { return i < seq.size() && is(seq.at(i), w); };
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &n = seq.at(i);
        if (n.kind == K::Group) {
            if (const QString w = conflictResolution(n.kids); !w.isEmpty())
                return w;
        } else if (is(n, "replace") && at(i + 1, "into")) {
            return n.text;
        } else if ((is(n, "insert") || is(n, "update")) && at(i + 1, "or")) {
            return seq.at(i + 1).text;
        } else if (is(n, "on") && at(i + 1, "conflict") && i + 2 < seq.size() && seq.at(i + 2).kind == K::Word && !at(i + 2, "do")) {
            return seq.at(i + 1).text;
        }
    }
    return QString();
}

// A table value constructor in a FROM clause, (VALUES (a, b), (c, d)) alias (x, y), as the
// server reads it: a UNION ALL of one select for each row, the column list's names on the first
// one, so that each column takes the type of its values by the server's precedence (a text
// among numbers converts to the number) and a column the list does not name has no name (8155).
// A derived table's column list, (SELECT ...) alias (x, y), names its first select's values.
// The server's error where the rows or the column list do not agree, empty where none; a
// column list of a * the engine refuses in words.
std::optional<Translated> valuesInFrom(Seq &seq)
{
    const auto failed = [](int number, const QString &message) { return errorPiece("42000", number, message); };
    bool inFrom = false;
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind != K::Group) {
            if (is(n, "from"))
                inFrom = true;
            else if (is(n, "where") || is(n, "group") || is(n, "order") || is(n, "having") || is(n, "union")
                     || is(n, "except") || is(n, "intersect") || is(n, "select") || is(n, "set") || is(n, "option")
                     || is(n, "values"))
                inFrom = false;
            continue;
        }
        if (std::optional<Translated> e = valuesInFrom(n.kids))
            return e;
        const Node *prev = i > 0 ? &seq.at(i - 1) : nullptr;
        const bool rows = prev && (is(*prev, "from") || is(*prev, "join") || (isOp(*prev, ",") && inFrom));
        if (!rows || n.kids.isEmpty() || !(is(n.kids.at(0), "values") || is(n.kids.at(0), "select")))
            continue;
        qsizetype a = i + 1;
        if (a < seq.size() && is(seq.at(a), "as"))
            ++a;
        if (a >= seq.size() || !(seq.at(a).kind == K::Word || seq.at(a).kind == K::Quoted) || isStopWord(seq.at(a)))
            continue; // no alias: the server's syntax error, as the engine gives it
        const QString alias = seq.at(a).text;
        QStringList names;
        const bool listed = a + 1 < seq.size() && seq.at(a + 1).kind == K::Group;
        if (listed)
            for (const Seq &item : splitTop(seq.at(a + 1).kids, ",")) {
                if (item.size() != 1 || !(item.at(0).kind == K::Word || item.at(0).kind == K::Quoted))
                    return failed(102, QStringLiteral("Incorrect syntax near '%1'.").arg(alias));
                names << item.at(0).text;
            }
        const auto widthAgrees = [&](qsizetype width) -> std::optional<Translated> {
            if (names.size() < width)
                return failed(8158, QStringLiteral("'%1' has more columns than were specified in the column list.")
                                        .arg(alias));
            if (names.size() > width)
                return failed(8159, QStringLiteral("'%1' has fewer columns than were specified in the column list.")
                                        .arg(alias));
            return std::nullopt;
        };
        if (is(n.kids.at(0), "select")) {
            // (SELECT ...) alias (x, y): the names on the first select's values.
            if (!listed)
                continue;
            Seq &query = n.kids;
            const qsizetype from = selectListStart(query);
            qsizetype end = from;
            while (end < query.size() && !endsSelectList(query.at(end)))
                ++end;
            QList<Seq> items = splitTop(query.mid(from, end - from), ",");
            if (std::any_of(items.cbegin(), items.cend(), [](const Seq &item) { return item.isEmpty(); }))
                continue; // the server's syntax error, as the engine gives it
            for (const Seq &item : items)
                if (item.size() == 1
                    && (isOp(item.at(0), "*") || (item.at(0).kind == K::Name && item.at(0).parts.last() == u"*")))
                    return errorPiece("0A000", 0,
                                      QStringLiteral("The embedded engine does not name the columns of a * by a derived "
                                                     "table's column list as the server does: nothing of the batch was "
                                                     "run."));
            if (std::optional<Translated> e = widthAgrees(items.size()))
                return e;
            for (qsizetype c = 0; c < items.size(); ++c) {
                Seq &item = items[c];
                if (item.size() >= 3 && isOp(item.at(1), "=")
                    && ((item.at(0).kind == K::Word && !item.at(0).text.startsWith(u'@') && !isStopWord(item.at(0)))
                        || item.at(0).kind == K::Quoted || item.at(0).kind == K::String))
                    item.remove(0, 2);
                else
                    itemName(item);
                item << Node::word(QStringLiteral("AS")) << Node::quoted(names.at(c));
            }
            query.remove(from, end - from);
            const Seq list = joinWith(items, ",");
            for (qsizetype k = 0; k < list.size(); ++k)
                query.insert(from + k, list.at(k));
            seq.removeAt(a + 1);
            continue;
        }
        QList<Seq> values;
        for (const Seq &row : splitTop(n.kids.mid(1), ",")) {
            if (row.size() != 1 || row.at(0).kind != K::Group || row.at(0).kids.isEmpty())
                return failed(102, QStringLiteral("Incorrect syntax near '%1'.")
                                       .arg(row.isEmpty() ? QStringLiteral(",") : emitNode(row.at(0))));
            values << row.at(0).kids;
        }
        Seq out;
        qsizetype width = -1;
        for (const Seq &row : values) {
            const QList<Seq> items = splitTop(row, ",");
            if (width >= 0 && items.size() != width)
                return failed(10709, QStringLiteral("The number of columns for each row in a table value constructor "
                                                    "must be the same."));
            const bool first = width < 0;
            width = items.size();
            if (first && listed)
                if (std::optional<Translated> e = widthAgrees(width))
                    return e;
            if (!first)
                out << Node::word(QStringLiteral("UNION")) << Node::word(QStringLiteral("ALL"));
            out << Node::word(QStringLiteral("SELECT"));
            for (qsizetype c = 0; c < items.size(); ++c) {
                if (c > 0)
                    out << Node::op(QStringLiteral(","));
                out << items.at(c);
                if (first && listed)
                    out << Node::word(QStringLiteral("AS")) << Node::quoted(names.at(c));
            }
        }
        n.kids = out;
        if (listed)
            seq.removeAt(a + 1);
    }
    return std::nullopt;
}

// The table hints the server takes, and those of them the engine runs as the server does: a
// read under NOLOCK or READUNCOMMITTED may give the committed rows, which are all the engine
// reads; READCOMMITTED is how it reads; ROWLOCK, PAGLOCK and TABLOCK only say what the server
// locks for the statement, whose rows and results they do not change. The others keep locks
// to the end of the transaction, skip locked rows, fail instead of waiting or choose a plan or
// an index, which the engine does not do as the server does.
constexpr const char *tableHintWords[] = {"nolock", "readuncommitted", "readcommitted", "readcommittedlock",
                                          "rowlock", "paglock", "tablock", "tablockx", "updlock", "xlock",
                                          "holdlock", "serializable", "repeatableread", "readpast", "nowait",
                                          "index", "forceseek", "forcescan", "noexpand", "snapshot",
                                          "keepidentity", "keepdefaults", "ignore_constraints", "ignore_triggers"};
constexpr const char *honouredHints[] = {"nolock", "readuncommitted", "readcommitted", "readcommittedlock",
                                         "rowlock", "paglock", "tablock"};

bool isHintWord(const Node &n, const char *const *words, size_t count)
{
    return n.kind == K::Word && std::any_of(words, words + count, [&](const char *w) { return is(n, w); });
}

// Whether a group is a list of table hints: (NOLOCK), (UPDLOCK, ROWLOCK), (INDEX(i)), (INDEX = i).
bool hintList(const Node &group)
{
    if (group.kind != K::Group || group.kids.isEmpty())
        return false;
    for (const Seq &item : splitTop(group.kids, ",")) {
        if (item.isEmpty() || !isHintWord(item.at(0), tableHintWords, std::size(tableHintWords)))
            return false;
        if (item.size() > 1 && !is(item.at(0), "index") && !is(item.at(0), "forceseek"))
            return false;
    }
    return true;
}

// The table hints of a statement's tables, WITH (hints) or the older (hints) after a table and
// its alias: those the engine runs as the server does taken off, where it does not run one the
// refusal in words, and NOLOCK or READUNCOMMITTED on the table an INSERT, UPDATE or DELETE
// writes the server's 1065. Empty where there is no error.
std::optional<Translated> tableHints(Seq &seq)
{
    bool inFrom = false;
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind == K::Group) {
            if (std::optional<Translated> e = tableHints(n.kids))
                return e;
            continue;
        }
        const Node *prev = i > 0 ? &seq.at(i - 1) : nullptr;
        const bool target = prev
            && ((i == 1 && (is(*prev, "update") || is(*prev, "delete") || is(*prev, "insert")))
                || (i == 2 && (is(*prev, "from") || is(*prev, "into")) && (is(seq.at(0), "delete") || is(seq.at(0), "insert"))));
        const bool table = target || (prev && (is(*prev, "from") || is(*prev, "join") || (isOp(*prev, ",") && inFrom)));
        if (is(n, "from"))
            inFrom = true;
        else if (is(n, "where") || is(n, "group") || is(n, "order") || is(n, "having") || is(n, "union")
                 || is(n, "except") || is(n, "intersect") || is(n, "select") || is(n, "set") || is(n, "option")
                 || is(n, "values") || is(n, "on"))
            inFrom = false;
        if (!table || !(n.kind == K::Word || n.kind == K::Name || n.kind == K::Quoted) || isStopWord(n))
            continue;
        // After the table: [[AS] alias] then WITH (hints) or (hints).
        qsizetype at = i + 1;
        if (!(at < seq.size() && hintList(seq.at(at)))) {
            if (at < seq.size() && is(seq.at(at), "as"))
                ++at;
            if (at < seq.size() && (seq.at(at).kind == K::Word || seq.at(at).kind == K::Quoted) && !isStopWord(seq.at(at))
                && !is(seq.at(at), "with"))
                ++at;
        }
        qsizetype from = at;
        if (at + 1 < seq.size() && is(seq.at(at), "with") && hintList(seq.at(at + 1)))
            ++at;
        else if (!(at < seq.size() && hintList(seq.at(at))))
            continue;
        for (const Seq &item : splitTop(seq.at(at).kids, ",")) {
            const Node &hint = item.at(0);
            if (target && (is(hint, "nolock") || is(hint, "readuncommitted")))
                return errorPiece("42000", 1065,
                              QStringLiteral("The NOLOCK and READUNCOMMITTED lock hints are not allowed for target tables "
                                             "of INSERT, UPDATE, DELETE or MERGE statements."));
            if (!isHintWord(hint, honouredHints, std::size(honouredHints)))
                return errorPiece("0A000", 0,
                              QStringLiteral("The embedded engine does not honour the table hint %1 as the server does: "
                                             "nothing of the batch was run.")
                                  .arg(hint.text.toUpper()));
        }
        seq.remove(from, at + 1 - from);
    }
    return std::nullopt;
}

// The SET options the engine runs as the server does with the values given: each option with
// the values the engine's own behaviour agrees with (XACT_ABORT and IMPLICIT_TRANSACTIONS, which
// the engine keeps, are taken before). NOCOUNT changes no result the engine gives.
struct HeldOption {
    const char *name;
    const char *values; // separated by '|'
};
constexpr HeldOption heldOptions[] = {
    {"nocount", "on|off"},
    {"ansi_nulls", "on"},
    {"ansi_warnings", "on"},
    {"ansi_padding", "on"},
    {"ansi_null_dflt_on", "on"},
    {"ansi_null_dflt_off", "off"},
    {"quoted_identifier", "on"},
    {"concat_null_yields_null", "on"},
    {"arithabort", "on"},
    {"numeric_roundabort", "off"},
    {"cursor_close_on_commit", "off"},
    {"noexec", "off"},
    {"parseonly", "off"},
    {"fmtonly", "off"},
    {"forceplan", "off"},
    {"showplan_text", "off"},
    {"showplan_all", "off"},
    {"showplan_xml", "off"},
    {"statistics", "off"},
    {"rowcount", "0"},
    {"dateformat", "mdy"},
    {"datefirst", "7"},
    {"language", "us_english|english"},
    {"identity_insert", "on|off"},
};

// The option a SET statement names that the engine does not run with its value, as written
// (empty when it runs it): the engine's behaviour is the server's under its default settings
// for a connection of the program's driver, and a setting that would change what a statement
// does is refused rather than ignored.
QString unheldOption(const Seq &seq)
{
    const QString written = emit(seq.mid(1)).simplified();
    if (seq.size() < 3)
        return written;
    const Node &last = seq.last();
    const QString value = last.text.toLower();
    // SET IDENTITY_INSERT table ON | OFF; SET STATISTICS IO, TIME OFF.
    QStringList names;
    if (is(seq.at(1), "identity_insert")) {
        names << QStringLiteral("identity_insert");
    } else {
        const bool statistics = is(seq.at(1), "statistics");
        for (qsizetype i = statistics ? 2 : 1; i + 1 < seq.size(); ++i) {
            const Node &n = seq.at(i);
            if (isOp(n, ","))
                continue;
            if (n.kind != K::Word)
                return written;
            names << (statistics ? QStringLiteral("statistics") : n.text.toLower());
        }
    }
    if (names.isEmpty() || !(last.kind == K::Word || last.kind == K::Number || last.kind == K::String))
        return written;
    for (const QString &name : names) {
        const auto held = std::find_if(std::begin(heldOptions), std::end(heldOptions),
                                       [&](const HeldOption &o) { return name == QLatin1String(o.name); });
        if (held == std::end(heldOptions)
            || !QString::fromLatin1(held->values).split(u'|').contains(value))
            return written;
    }
    return QString();
}

// USE <database>: the connection's own database or one attached to it becomes the current one.
Translated useStatement(const Seq &seq, const Catalog &catalog)
{
    const Node *name = seq.size() == 2 ? &seq.at(1) : nullptr;
    if (!name || !(name->kind == K::Word || name->kind == K::Quoted))
        return errorPiece("42000", 102,
                          QStringLiteral("Incorrect syntax near '%1'.").arg(emitNode(seq.at(qMin<qsizetype>(2, seq.size() - 1)))));
    const QString database = catalog.databaseFor(name->text);
    if (database != u"main" && !catalog.databases.contains(database))
        return errorPiece("08004", 911,
                          QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.")
                              .arg(name->text));
    Translated t = donePiece();
    t.useDatabase = database;
    return t;
}

// Whether the sequence or a group in it holds the word.
bool containsWord(const Seq &seq, const char *w)
{
    return std::any_of(seq.cbegin(), seq.cend(),
                       [w](const Node &n) { return is(n, w) || (n.kind == K::Group && containsWord(n.kids, w)); });
}

// GRANT <permissions> ON <table or view> TO PUBLIC: what every connection may do already,
// run as done once the object is there. Any other grant, and every REVOKE and DENY, would
// change what a login may do: the engine has none.
Translated permissionStatement(const Seq &seq, const Catalog &catalog, const TableNames &tables)
{
    const QString verb = seq.at(0).text.toUpper();
    const auto at = [&](const char *w) {
        const auto it = std::find_if(seq.cbegin(), seq.cend(), [w](const Node &n) { return is(n, w); });
        return it == seq.cend() ? qsizetype(-1) : qsizetype(it - seq.cbegin());
    };
    const qsizetype on = at("on"), to = at("to");
    if (verb == u"GRANT" && on > 1 && to == on + 2 && seq.size() == to + 2 && is(seq.at(to + 1), "public")) {
        QString table;
        if (catalog.schemaOf(tables.tableName(seq.at(on + 1)), &table).isEmpty())
            return errorPiece("42S02", 15151,
                              QStringLiteral("Cannot find the object '%1', because it does not exist or you do not have "
                                             "permission.")
                                  .arg(table));
        return donePiece();
    }
    return errorPiece("0A000", 0,
                      QStringLiteral("The embedded engine has no logins: it does not run %1 as the server does (only "
                                     "GRANT ... ON a table TO PUBLIC, which every connection holds already); nothing "
                                     "of the batch was run.")
                          .arg(verb));
}

// SET IDENTITY_INSERT t ON | OFF: the setting is the connection's and is taken when the step
// runs (an INSERT that names an identity column is refused while it is not ON for its table).
// A table that is not there, or has no identity, fails the statement as on the server.
Translated identityInsert(const Node &name, bool on, const Catalog &catalog, const TableNames &tables)
{
    QString table;
    const QString schema = catalog.schemaOf(tables.tableName(name), &table);
    Translated t;
    if (schema.isEmpty()) {
        t = errorPiece("42S02", 1088,
                       QStringLiteral("Cannot find the object \"%1\" because it does not exist or you do not have "
                                      "permissions.")
                           .arg(table));
    } else if (Catalog::identityColumn(catalog.columns(schema, table)).isEmpty()) {
        t = errorPiece("42000", 8106,
                       QStringLiteral("Table '%1' does not have the identity property. Cannot perform SET operation.")
                           .arg(table));
    } else {
        t = donePiece();
        t.identityInsert = on ? 1 : 0;
        t.identityTable = schema.toLower() + u'.' + table.toLower();
        t.identityName = (schema == u"main" ? catalog.context.mainName : schema) + QStringLiteral(".dbo.") + table;
        return t;
    }
    t.endsBatch = false;
    return t;
}

// Cuts the text's tokens into statements as the server reads them (tsql_statements.h): a ';'
// is put where a statement begins without one. False, with the batch's error in `out`, when
// the server would refuse the batch before running any of it.
bool cutStatements(Seq &flat, QList<Translated> &out)
{
    std::vector<TsqlStatementToken> tokens;
    tokens.reserve(size_t(flat.size()));
    for (const Node &n : flat) {
        auto kind = TsqlStatementToken::Other;
        if (n.kind == K::Word)
            kind = TsqlStatementToken::Word;
        else if (n.kind == K::Op && n.text.size() == 1)
            kind = n.text.at(0) == u'('   ? TsqlStatementToken::Open
                   : n.text.at(0) == u')' ? TsqlStatementToken::Close
                   : n.text.at(0) == u';' ? TsqlStatementToken::End
                                          : TsqlStatementToken::Other;
        tokens.push_back({kind, n.text});
    }
    const TsqlStatements cut = tsqlStatements(tokens);
    if (cut.refused.isError()) {
        Translated t;
        t.kind = Translated::Error;
        t.error = cut.refused;
        out << t;
        return false;
    }
    // A common table expression must follow a ';': the server reads WITH after a statement
    // not ended by one as that statement's and refuses the batch.
    for (qsizetype start : cut.starts)
        if (start > 0 && tokens[size_t(start - 1)].kind != TsqlStatementToken::End && is(flat.at(start), "with")) {
            out << errorPiece("42000", 319,
                              QStringLiteral("Incorrect syntax near the keyword 'with'. If this statement is a common "
                                             "table expression, an xmlnamespaces clause or a change tracking context "
                                             "clause, the previous statement must be terminated with a semicolon."));
            return false;
        }
    bool separated = true;
    for (qsizetype start : cut.starts)
        if (start > 0 && tokens[size_t(start - 1)].kind != TsqlStatementToken::End)
            separated = false;
    if (separated)
        return true;
    Seq with;
    with.reserve(flat.size() + cut.starts.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < flat.size(); ++i) {
        if (next < cut.starts.size() && cut.starts.at(next) == i) {
            if (i > 0 && tokens[size_t(i - 1)].kind != TsqlStatementToken::End)
                with << Node::op(QStringLiteral(";"));
            ++next;
        }
        with << std::move(flat[i]);
    }
    flat = std::move(with);
    return true;
}

// A subquery used as a value gives the server's error 512 when it returns more than one row
// (SQLite would take its first): its one column is read through tsql_single_row with the
// count of its rows (for a DISTINCT or a UNION, EXCEPT or INTERSECT, the count of the rows
// the subquery gives). A subquery that returns one row whatever its table holds (an
// aggregate without GROUP BY, a LIMIT 1) is left as it is, as are subqueries of IN, EXISTS,
// ANY, ALL, a FROM or a common table expression, which may return rows. `startIsValue`: a
// group that begins the sequence is a value (the sequence is no table's place).
// Whether an expression calls one of the aggregates outside a subquery of its own.
template <std::size_t N>
bool aggregated(const Seq &seq, const char *const (&aggregates)[N])
{
    for (qsizetype i = 0; i < seq.size(); ++i) {
        const Node &k = seq.at(i);
        if (k.kind == K::Group) {
            if (!(!k.kids.isEmpty() && is(k.kids.at(0), "select")) && aggregated(k.kids, aggregates))
                return true;
            continue;
        }
        if (i + 1 < seq.size() && seq.at(i + 1).kind == K::Group
            && std::any_of(std::begin(aggregates), std::end(aggregates), [&](const char *a) { return is(k, a); }))
            return true;
    }
    return false;
}

void singleRowSubqueries(Seq &seq, bool startIsValue)
{
    static const char *const sets[] = {"in", "exists", "any", "all", "some", "from", "join", "as",
                                       "union", "except", "intersect", "apply"};
    static const char *const aggregates[] = {"sum", "count", "min", "max", "avg", "count_big", "total",
                                             "group_concat", "string_agg", "stdev", "stdevp", "var", "varp"};
    bool inFrom = false;
    for (qsizetype i = 0; i < seq.size(); ++i) {
        Node &n = seq[i];
        if (n.kind == K::Word) {
            if (is(n, "from"))
                inFrom = true;
            else if (is(n, "where") || is(n, "group") || is(n, "order") || is(n, "having") || is(n, "set")
                     || is(n, "select") || is(n, "values") || is(n, "union") || is(n, "except") || is(n, "intersect"))
                inFrom = false;
        }
        if (n.kind != K::Group)
            continue;
        const Node *prev = i > 0 ? &seq.at(i - 1) : nullptr;
        const bool callArguments = prev && prev->kind == K::Word && !isStopWord(*prev);
        // A group where a table or a set of rows stands (or after the engine's own text, as
        // TOP ... PERCENT counts rows by); a subquery anywhere else is a value.
        const bool rows = prev ? std::any_of(std::begin(sets), std::end(sets), [&](const char *w) { return is(*prev, w); })
                                     || (isOp(*prev, ",") && inFrom) || prev->kind == K::Raw
                               : !startIsValue;
        singleRowSubqueries(n.kids, !rows);
        Seq &q = n.kids;
        if (rows || callArguments || q.isEmpty() || !is(q.at(0), "select"))
            continue;
        // The select list: up to the clause that ends it; one column.
        qsizetype end = 1;
        while (end < q.size()
               && !(q.at(end).kind == K::Word
                    && (is(q.at(end), "from") || is(q.at(end), "where") || is(q.at(end), "group")
                        || is(q.at(end), "having") || is(q.at(end), "order") || is(q.at(end), "limit")
                        || is(q.at(end), "union") || is(q.at(end), "except") || is(q.at(end), "intersect"))))
            ++end;
        const bool oneRow =
            std::any_of(q.cbegin() + 1, q.cbegin() + end, [](const Node &k) { return isOp(k, ","); })
            || std::any_of(q.cbegin(), q.cend(), [&](const Node &k) {
                   const qsizetype at = &k - q.data();
                   return is(k, "limit") && at + 1 < q.size() && q.at(at + 1).text == u"1" && at + 2 == q.size();
               })
            || (std::none_of(q.cbegin(), q.cend(), [](const Node &k) {
                    return is(k, "group") || is(k, "union") || is(k, "except") || is(k, "intersect");
                })
                && aggregated(q.mid(1, end - 1), aggregates));
        if (oneRow)
            continue;
        qsizetype valueEnd = end;
        if (valueEnd - 2 >= 1 && is(q.at(valueEnd - 2), "as"))
            valueEnd -= 2;
        if (valueEnd <= 1 || q.at(valueEnd - 1).text.endsWith(u'*') || isOp(q.at(valueEnd - 1), "*"))
            continue;
        Node args;
        args.kind = K::Group;
        if (std::any_of(q.cbegin(), q.cend(),
                        [](const Node &k) { return is(k, "distinct") || is(k, "union") || is(k, "except") || is(k, "intersect"); })) {
            // Its rows are counted after DISTINCT or the set operation made them: the
            // subquery's value, and the count of its rows by the subquery as written.
            Node counted;
            counted.kind = K::Group;
            counted.kids << Node::raw(QStringLiteral("SELECT count(*) FROM")) << n;
            args.kids << n << Node::op(QStringLiteral(",")) << counted;
            seq[i] = Node::word(QStringLiteral("tsql_single_row"));
            seq.insert(i + 1, args);
            ++i;
            continue;
        }
        // Else its one column, with the count of its rows beside it.
        args.kids = q.mid(1, valueEnd - 1);
        args.kids << Node::op(QStringLiteral(",")) << Node::word(QStringLiteral("count"));
        Node star;
        star.kind = K::Group;
        star.kids << Node::op(QStringLiteral("*"));
        Node none;
        none.kind = K::Group;
        args.kids << star << Node::word(QStringLiteral("over")) << none;
        q.remove(1, valueEnd - 1);
        q.insert(1, Node::word(QStringLiteral("tsql_single_row")));
        q.insert(2, args);
    }
}

} // namespace

Translated dialect::sqlPiece(const QString &sql)
{
    Translated t;
    t.sql = sql;
    return t;
}

Translated dialect::donePiece()
{
    Translated t;
    t.kind = Translated::Done;
    return t;
}

Translated dialect::errorPiece(const char *state, int native, const QString &message)
{
    Translated t;
    t.kind = Translated::Error;
    t.error.sqlState = QLatin1String(state);
    t.error.nativeError = native;
    t.error.message = message;
    return t;
}

// A comparison of a value whose server's type the typing cannot tell: refused in words, as the
// engine would compare it otherwise than the server.
bool Dialect::Impl::untypedComparison(QList<Translated> &out) const
{
    if (!types.typeClash().isEmpty()) {
        out << errorPiece("22018", types.typeClashNumber(), types.typeClash());
        return true;
    }
    if (!types.refusal().isEmpty()) {
        out << errorPiece("0A000", 0, types.refusal());
        return true;
    }
    if (types.untypedComparison().isEmpty())
        return false;
    out << errorPiece("0A000", 0,
                      QStringLiteral("The embedded engine cannot tell the type of %1 as the server does, which a "
                                     "comparison of it needs: nothing of the batch was run.")
                          .arg(types.untypedComparison()));
    return true;
}

// `dates`, when given, receives the columns of the statement's result that give dates.
void Dialect::Impl::expressions(Seq &seq, QHash<QString, QString> *dates, QStringList *numbers) const
{
    // A statement stopped half way is never run: its translation fails (translateAnew).
    selects(seq);
    QString refused;
    quantifiedComparisons(seq, &refused);
    if (stopped())
        return;
    types.typedStatement(seq, dates, numbers);
    if (!refused.isEmpty())
        types.refuse(refused);
    if (stopped())
        return;
    serverFunctions(seq);
    aggregateQuantifiers(seq);
    collations(seq);
    if (stopped())
        return;
    plus(seq);
    collateCalls(seq);
    singleRowSubqueries(seq, false);
}

bool Dialect::Impl::stopped(ErrorInfo *error) const
{
    if (!stop || !stop())
        return false;
    if (error) {
        error->clear();
        error->sqlState = QStringLiteral("HYT00");
        error->message = QStringLiteral("The statement's time limit ended its translation.");
        error->endsBatch = true;
    }
    return true;
}

bool Dialect::Impl::translateStatement(Seq seq, QList<Translated> &out, ErrorInfo &error)
{
    if (seq.isEmpty())
        return true;
    if (const QString near = conflictResolution(seq); !near.isEmpty()) {
        out << errorPiece("42000", 102, QStringLiteral("Incorrect syntax near '%1'.").arg(near));
        return true;
    }
    mergeNames(seq);
    // CREATE OR ALTER VIEW: CREATE VIEW, the view before it dropped first.
    bool orAlter = false;
    if (seq.size() > 4 && is(seq.at(0), "create") && is(seq.at(1), "or") && is(seq.at(2), "alter") && is(seq.at(3), "view")) {
        seq.remove(1, 2);
        orAlter = true;
    }
    // ALTER VIEW: the view there made anew, as CREATE OR ALTER VIEW makes it; a name that is no
    // view is the server's 208.
    if (seq.size() > 3 && is(seq.at(0), "alter") && is(seq.at(1), "view")) {
        QString view;
        const QString schema = catalog.schemaOf(seq.at(2), &view);
        if (schema.isEmpty() || !catalog.createSql(schema, view).startsWith(QStringLiteral("CREATE VIEW"), Qt::CaseInsensitive)) {
            const QString written = seq.at(2).written.isEmpty() ? lastPart(seq.at(2)) : seq.at(2).written;
            out << errorPiece("42S02", 208, QStringLiteral("Invalid object name '%1'.").arg(written));
            return true;
        }
        seq[0] = Node::word(QStringLiteral("CREATE"));
        orAlter = true;
    }
    if (std::optional<Translated> refused = valuesInFrom(seq);
        refused || (refused = tableHints(seq)) || (refused = collationNames(seq))) {
        out << *refused;
        return true;
    }
    if (Translated refused; serverCompileError(seq, &refused) || !windowClauses(seq, &refused)) {
        out << refused;
        return true;
    }
    if (!libraryCalls(seq, &error))
        return false;
    int maxRecursion = defaultMaxRecursion;
    if (!takeMaxRecursion(seq, &maxRecursion, &error))
        return false;
    boundRecursion(seq, maxRecursion);
    const Node &first = seq.at(0);
    auto word = [&](qsizetype i, const char *w) { return i < seq.size() && is(seq.at(i), w); };

    // XACT_ABORT: whether an error inside a transaction the batch began rolls all of it back.
    if (word(0, "set") && word(1, "xact_abort") && seq.size() == 3 && (word(2, "on") || word(2, "off"))) {
        Translated t = donePiece();
        t.xactAbort = word(2, "on") ? 1 : 0;
        out << t;
        return true;
    }
    // IMPLICIT_TRANSACTIONS: whether a statement begins a transaction that only COMMIT ends.
    if (word(0, "set") && word(1, "implicit_transactions") && seq.size() == 3 && (word(2, "on") || word(2, "off"))) {
        Translated t = donePiece();
        t.implicitTransactions = word(2, "on") ? 1 : 0;
        out << t;
        return true;
    }
    if (word(0, "use")) {
        out << useStatement(seq, catalog);
        return true;
    }
    if (word(0, "set") && word(1, "identity_insert") && seq.size() == 4 && (word(3, "on") || word(3, "off"))) {
        out << identityInsert(seq.at(2), word(3, "on"), catalog, tables);
        return true;
    }
    if (word(0, "set")) {
        if (const QString option = unheldOption(seq); !option.isEmpty())
            out << errorPiece("0A000", 0,
                              QStringLiteral("The embedded engine does not run SET %1 as the server does: nothing of the "
                                             "batch was run.")
                                  .arg(option));
        else
            out << donePiece();
        return true;
    }
    // GRANT ... TO PUBLIC gives every login what every connection of the engine may already
    // do; the engine has no logins, so no other grant, revoke or deny can run as on the server.
    if (word(0, "grant") || word(0, "revoke") || word(0, "deny")) {
        out << permissionStatement(seq, catalog, tables);
        return true;
    }
    // PRINT: its expression is evaluated as the server evaluates it, its text a message.
    if (word(0, "print")) {
        if (seq.size() < 2) {
            out << errorPiece("42000", 102, QStringLiteral("Incorrect syntax near '%1'.").arg(first.text));
            return true;
        }
        seq[0] = Node::word(QStringLiteral("select"));
        tables.resolveNames(seq);
        expressions(seq);
        if (untypedComparison(out))
            return true;
        Translated t = sqlPiece(emit(seq));
        t.message = true;
        out << t;
        return true;
    }
    // A FOREIGN KEY the engine would keep and not check: refused in words.
    if ((word(0, "create") || word(0, "alter")) && word(1, "table") && containsWord(seq, "references")) {
        out << errorPiece("0A000", 0,
                          QStringLiteral("The embedded engine does not enforce a FOREIGN KEY constraint as the server "
                                         "does: nothing of the batch was run."));
        return true;
    }
    // The engine's own settings are no T-SQL: they go to it as written.
    if (word(0, "pragma")) {
        out << sqlPiece(emit(seq));
        return true;
    }
    // BEGIN TRAN [name], COMMIT [TRAN [name] | WORK], ROLLBACK [TRAN [name] | WORK], SAVE TRAN name.
    // The engine's own forms (ROLLBACK TO, COMMIT/ROLLBACK TRANSACTION TO ...) are the server's
    // syntax errors.
    if (word(0, "begin") || word(0, "commit") || word(0, "rollback") || word(0, "save")) {
        const bool tran = word(1, "tran") || word(1, "transaction");
        const bool bare =
            (word(0, "commit") || word(0, "rollback")) && (seq.size() == 1 || (word(1, "work") && seq.size() == 2));
        QString name;
        qsizetype next = 2;
        if (tran && seq.size() > 2
            && (seq.at(2).kind == K::Quoted || (seq.at(2).kind == K::Word && !seq.at(2).text.startsWith(u'@')))
            && !(word(2, "to") || word(2, "with"))) {
            name = seq.at(2).text;
            next = 3;
        }
        // Only BEGIN TRAN name takes more: WITH MARK ['description'].
        const bool rest = next < seq.size() && !(word(0, "begin") && word(next, "with"));
        if (bare || (tran && !rest && (!name.isEmpty() || !word(0, "save")))) {
            Translated t;
            t.kind = Translated::Transaction;
            t.sql = first.text.toUpper();
            t.name = name;
            out << t;
            return true;
        }
        const qsizetype near = tran ? qMin(next, seq.size() - 1) : qMin<qsizetype>(1, seq.size() - 1);
        out << errorPiece("42000", 102, QStringLiteral("Incorrect syntax near '%1'.").arg(emitNode(seq.at(near))));
        return true;
    }
    if (word(0, "update"))
        updateWithJoinedTarget(seq);
    if (word(0, "delete"))
        deleteWithJoinedTarget(seq);
    tables.resolveNames(seq);
    if (word(0, "select") || word(0, "insert") || word(0, "update") || word(0, "delete") || word(0, "with")) {
        types.newStatement(seq);
        if (ErrorInfo e; types.ungroupedColumn(seq, &e) || types.columnNamedTwice(seq, &e)) {
            out << errorPiece("42000", e.nativeError, e.message);
            return true;
        }
    }
    if (word(0, "truncate") && word(1, "table") && seq.size() == 3) {
        QString table;
        const QString schema = catalog.schemaOf(seq.at(2), &table);
        if (schema.isEmpty()) {
            out << sqlPiece(QStringLiteral("DELETE FROM ") + emitNode(seq.at(2)));
            return true;
        }
        Translated t = sqlPiece(QStringLiteral("DELETE FROM ") + quoteIdent(schema) + u'.' + quoteIdent(table));
        t.after = [this, schema, table](ErrorInfo &) {
            catalog.execQuiet(QStringLiteral("DELETE FROM ") + quoteIdent(schema) + QStringLiteral(".sqlite_sequence WHERE name = ")
                      + quote(table));
            return true;
        };
        out << t;
        return true;
    }
    if (word(0, "create") && word(1, "view") && createView(seq, out, orAlter))
        return true;
    if (word(0, "create") && word(1, "table")) {
        parenthesizedComputedColumns(seq);
        QList<std::pair<QString, QString>> kept;
        const auto computed = computedColumnTypes(seq, &kept);
        expressions(seq);
        if (createTable(seq, out, false, computed, kept))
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
            const Node t = tables.tableName(tableNode);
            QString table;
            const QString schema = catalog.schemaOf(t, &table);
            out << sqlPiece(QStringLiteral("DROP INDEX ") + (schema.isEmpty() ? QString() : quoteIdent(schema) + u'.')
                            + quoteIdent(lastPart(t) + QStringLiteral("__") + index));
            return true;
        }
    }
    if (word(0, "alter") && word(1, "table")) {
        QList<std::pair<QString, QString>> kept;
        const auto added = addedComputedColumnTypes(seq, &kept);
        expressions(seq);
        if (alterTable(seq, out, error, added, kept))
            return !error.isError();
    }
    if (word(0, "delete") && seq.size() >= 2 && !word(1, "from"))
        seq.insert(1, Node::word(QStringLiteral("FROM")));
    Translated identityUse;
    if (word(0, "insert") && !insert(seq, identityUse)) {
        out << identityUse;
        return true;
    }
    if (word(0, "select")) {
        for (qsizetype i = 1; i + 1 < seq.size(); ++i) {
            if (is(seq.at(i), "from"))
                break;
            if (is(seq.at(i), "into"))
                return selectInto(seq, i, out, error);
        }
    }
    QHash<QString, QString> dates;
    QStringList numbers;
    expressions(seq, word(0, "select") ? &dates : nullptr, word(0, "select") ? &numbers : nullptr);
    if (untypedComparison(out))
        return true;
    shallowDerivedTables(seq);
    Translated t = sqlPiece(emit(seq));
    t.dateColumns = dates;
    t.numberTypes = numbers;
    t.identityTable = identityUse.identityTable;
    t.identityName = identityUse.identityName;
    t.identityValue = identityUse.identityValue;
    out << t;
    return true;
}

Dialect::Dialect(sqlite3 *db, const DialectContext &context) : d(std::make_unique<Impl>(db, context))
{
}

Dialect::~Dialect() = default;

void Dialect::install()
{
    registerFunctions(d->catalog.db, d->catalog.context.serverName);
}

void Dialect::addDatabase(const QString &name)
{
    d->catalog.databases << name;
}

void Dialect::finishSetup()
{
    // sysobjects of each database: its tables (xtype 'U') and views ('V').
    QStringList schemas{QStringLiteral("main")};
    schemas << d->catalog.databases;
    for (const QString &s : schemas) {
        d->catalog.execQuiet(QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS ") + quoteIdent(Catalog::sysobjectsView(s))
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
    const auto it = d->tables.writtenNames.constFind(table);
    if (it != d->tables.writtenNames.constEnd())
        error.message = QStringLiteral("Invalid object name '%1'.").arg(it.value());
}

void Dialect::useDatabase(const QString &database, bool asTheServer)
{
    d->catalog.current = database == u"main" ? QString() : database;
    d->catalog.strict = asTheServer;
}

void Dialect::resolveAsTheServer(bool on)
{
    d->catalog.strict = on;
}

void Dialect::keepCatalogs()
{
    d->catalog.keep = true;
}

void Dialect::schemaMayChange(const QString &database)
{
    d->catalog.schemaMayChange(database);
}

namespace {

// Whether a statement with the action may change a database's schema.
bool mayChangeSchema(int action)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return true;
    default:
        return false;
    }
}

} // namespace

void Dialect::authorized(int action, const char *a1, const char *db)
{
    if (!mayChangeSchema(action))
        return;
    // The database comes first for ALTER TABLE and DETACH, last for the others.
    const char *database = action == SQLITE_ALTER_TABLE || action == SQLITE_DETACH ? a1 : db;
    schemaMayChange(database ? QString::fromUtf8(database) : QString());
}

bool expandLater(QList<Translated> &steps, qsizetype i, ErrorInfo &error)
{
    // The step is replaced where it stands: a batch of many thousand statements is not moved
    // along for each of them.
    while (i < steps.size() && steps.at(i).kind == Translated::Later) {
        const auto translateLater = std::move(steps[i].translateLater);
        QList<Translated> now;
        if (!translateLater(now, error))
            return false;
        if (now.isEmpty()) {
            steps.remove(i);
            continue;
        }
        for (Translated &step : now)
            step.statement = steps.at(i).statement;
        steps[i] = std::move(now[0]);
        for (qsizetype k = 1; k < now.size(); ++k)
            steps.insert(i + k, std::move(now[k]));
    }
    return true;
}

ErrorInfo transactionError(int native, const QString &name)
{
    ErrorInfo e;
    e.sqlState = QStringLiteral("25000");
    e.nativeError = native;
    switch (native) {
    case 628:
        e.message = QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction.");
        break;
    case 6401:
        e.message =
            QStringLiteral("Cannot roll back %1. No transaction or savepoint of that name was found.").arg(name);
        break;
    case 3931:
        e.message = QStringLiteral("The current transaction cannot be committed and cannot be rolled back to a "
                                   "savepoint. Roll back the entire transaction.");
        break;
    case 3902:
        e.message = QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.");
        break;
    case 3903:
        e.message = QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.");
        break;
    default:
        e.nativeError = 3930;
        e.message = QStringLiteral("The current transaction cannot be committed and cannot support operations that "
                                   "write to the log file. Roll back the transaction.");
        break;
    }
    return e;
}

bool Dialect::translate(const QString &text, QList<Translated> &out, ErrorInfo &error, bool whenReached)
{
    return d->translate(text, out, error, whenReached);
}

void Dialect::setStop(std::function<bool()> stop)
{
    d->stop = std::move(stop);
}

bool Dialect::Impl::translateAnew(const QString &text, QList<Translated> &out, ErrorInfo &error, bool whenReached)
{
    tables.writtenNames.clear();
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
    if (tk.ok && !cutStatements(tk.flat, out))
        return true;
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
    if (stopped(&error))
        return false;
    bool first = true;
    int number = 0;
    for (const Seq &statement : splitTop(tree, ";")) {
        if (statement.isEmpty())
            continue;
        ++number;
        if (whenReached && !first) {
            Translated later;
            later.kind = Translated::Later;
            later.statement = number;
            later.translateLater = [impl = this, statement](QList<Translated> &steps, ErrorInfo &e) {
                return !impl->stopped(&e) && impl->translateStatement(statement, steps, e) && !impl->stopped(&e);
            };
            out << later;
            continue;
        }
        first = false;
        const qsizetype from = out.size();
        if (stopped(&error) || !translateStatement(statement, out, error) || stopped(&error))
            return false;
        for (qsizetype k = from; k < out.size(); ++k)
            out[k].statement = number;
    }
    return true;
}

} // namespace sql::sqlite
