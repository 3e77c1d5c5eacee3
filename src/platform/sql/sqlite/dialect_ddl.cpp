// The T-SQL dialect: CREATE, ALTER and DROP of tables and indexes, INSERT beside an identity,
// SELECT INTO.

#include "platform/sql/sqlite/dialect_internal.h"

#include "platform/sql/sqlite/functions.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>

#include <sqlite3.h>

namespace sql::sqlite {

using namespace dialect;

namespace {

// Column types ------------------------------------------------------------------------
struct MappedType {
    QString sql;      // the declared type SQLite gets
    bool text = false;
    bool datetime = false;
};

MappedType mapType(const QString &base, const Node *args)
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
QString columnDefinition(const Seq &def, bool &identity, bool removePrimaryKey, bool keyNotNull = true)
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
    bool primaryKey = false, notNull = false;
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
        if (is(n, "primary") && k + 1 < rest.size() && is(rest.at(k + 1), "key")) {
            primaryKey = true;
            if (removePrimaryKey) {
                kept << Node::word(QStringLiteral("UNIQUE"));
                ++k;
                continue;
            }
        }
        if (is(n, "not") && k + 1 < rest.size() && is(rest.at(k + 1), "null"))
            notNull = true;
        kept << n;
    }
    // A key's column holds no NULL, as on the server (the engine's own key would take one).
    if (primaryKey && !notNull && keyNotNull)
        kept << Node::word(QStringLiteral("NOT")) << Node::word(QStringLiteral("NULL"));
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

bool isTableConstraint(const Seq &def)
{
    return !def.isEmpty()
        && (is(def.at(0), "constraint") || is(def.at(0), "primary") || is(def.at(0), "unique")
            || is(def.at(0), "check") || is(def.at(0), "foreign") || is(def.at(0), "index"));
}

// The name the server gives a constraint the script did not name (without the number it adds,
// which no script can know): PK__t, UQ__t, CK__t__c, DF__t__c.
QString constraintName(const char *prefix, const QString &table, const QString &column = QString())
{
    return QLatin1String(prefix) + QStringLiteral("__") + table + (column.isEmpty() ? QString() : QStringLiteral("__") + column);
}

// The name CONSTRAINT gives the constraint whose keyword is at k of the definition, else empty.
QString namedConstraint(const Seq &def, qsizetype k)
{
    return k >= 2 && is(def.at(k - 2), "constraint") ? lastPart(def.at(k - 1)) : QString();
}

// The columns a constraint's parenthesized list names (PRIMARY KEY (a, b), UNIQUE (a)).
QStringList listedColumns(const Node &group)
{
    QStringList out;
    for (const Seq &c : splitTop(group.kids, ","))
        if (!c.isEmpty() && (c.at(0).kind == K::Word || c.at(0).kind == K::Quoted || c.at(0).kind == K::Name))
            out << lastPart(c.at(0));
    return out;
}

// Whether the tokens name the column anywhere (a CHECK's condition).
bool namesColumn(const Seq &seq, const QString &column)
{
    for (const Node &n : seq) {
        if (n.kind == K::Group ? namesColumn(n.kids, column)
                               : (n.kind == K::Word || n.kind == K::Quoted || n.kind == K::Name)
                    && lastPart(n).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The columns of the PRIMARY KEY a CREATE TABLE's definitions give, each with its constraint's name.
QList<std::pair<QString, QString>> primaryKeyColumns(const QList<Seq> &defs, const QString &table)
{
    QList<std::pair<QString, QString>> out;
    for (const Seq &d : defs)
        for (qsizetype k = 0; k + 1 < d.size(); ++k) {
            if (!is(d.at(k), "primary") || !is(d.at(k + 1), "key"))
                continue;
            QString name = namedConstraint(d, k);
            if (name.isEmpty())
                name = constraintName("PK", table);
            if (!isTableConstraint(d)) {
                out.append({lastPart(d.at(0)), name});
            } else {
                qsizetype g = k + 2;
                while (g < d.size() && d.at(g).kind != K::Group)
                    ++g;
                if (g < d.size())
                    for (const QString &c : listedColumns(d.at(g)))
                        out.append({c, name});
            }
            break;
        }
    return out;
}

} // namespace

// The schema of a table just made: the one its name gives, else the one it was made in.
QString Dialect::Impl::schemaOfCreated(const QString &schema, const QString &table) const
{
    QString s = schema;
    if (s.isEmpty()) {
        QString t2;
        s = catalog.schemaOf(Node::word(table), &t2);
    }
    return s.isEmpty() ? QStringLiteral("main") : s;
}

namespace {

// A computed column's definition: name AS (expression); its expression's nodes, else none.
const Node *computedExpression(const Seq &def)
{
    return def.size() >= 3 && is(def.at(1), "as") && def.at(2).kind == K::Group ? &def.at(2) : nullptr;
}

// Where a stored computed column's definition has its AS (expression): after its name, or after
// the type the engine declares it with (a decimal's or money's, numeric real(21,2) AS (...));
// 0 for any other definition.
qsizetype storedComputedAt(const Seq &def)
{
    if (def.isEmpty() || isTableConstraint(def))
        return 0;
    qsizetype k = 1;
    while (k < def.size() && !is(def.at(k), "as") && (def.at(k).kind == K::Word || def.at(k).kind == K::Group))
        ++k;
    return k + 1 < def.size() && is(def.at(k), "as") && def.at(k + 1).kind == K::Group ? k : 0;
}

// The definitions of a table's stored CREATE TABLE, its columns' and its constraints'; none
// where it does not read.
QList<Seq> storedDefinitions(const QString &createSql)
{
    const Tokens tk = tokenize(createSql);
    Seq tree;
    qsizetype pos = 0;
    if (!tk.ok || !nest(tk.flat, pos, tree, false) || tree.size() < 4 || tree.at(3).kind != K::Group)
        return {};
    return splitTop(tree.at(3).kids, ",");
}

// A table's stored CREATE TABLE and CREATE INDEX statements.
void storedTable(sqlite3 *db, const QString &schema, const QString &table, QString *createSql, QStringList *indexSql)
{
    sqlite3_stmt *st = nullptr;
    const QString q = QStringLiteral("SELECT type, sql FROM ") + quoteIdent(schema)
        + QStringLiteral(".sqlite_master WHERE lower(tbl_name) = lower(?1) AND sql IS NOT NULL");
    if (sqlite3_prepare16_v2(db, q.utf16(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text16(st, 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            if (type == u"table")
                *createSql = sql;
            else if (type == u"index")
                *indexSql << sql;
        }
    }
    sqlite3_finalize(st);
}

// The type the engine declares a computed column with where the server gives it a scale (a
// decimal's or money's, as columnTypesComment keeps it): the table's columns of that type are
// declared so, and a select of it describes it as the server does. None for any other.
Seq declaredComputedType(const QList<std::pair<QString, QString>> &given, const QString &column)
{
    for (const auto &[name, type] : given) {
        if (name.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        if (!type.startsWith(QStringLiteral("numeric(")) && type != u"money" && type != u"smallmoney")
            return {};
        const Tokens tk = tokenize(type);
        Seq nodes;
        qsizetype at = 0;
        return tk.ok && nest(tk.flat, at, nodes, false) ? nodes : Seq{};
    }
    return {};
}

// Whether the word ends a computed column's expression written without parentheses: what may
// follow the expression in its definition.
bool endsComputedExpression(const Node &n)
{
    static const char *const after[] = {"persisted", "constraint", "primary", "unique", "check", "not", "null", "references", "foreign"};
    return std::any_of(std::begin(after), std::end(after), [&n](const char *w) { return is(n, w); });
}

} // namespace

// name AS expression, the expression not in parentheses (as the server takes it too): in
// parentheses, as the engine takes it and as the rest of the translation finds it.
void dialect::parenthesizedComputedColumns(Seq &seq)
{
    if (seq.size() < 4 || seq.at(3).kind != K::Group)
        return;
    QList<Seq> defs = splitTop(seq.at(3).kids, ",");
    bool changed = false;
    for (Seq &d : defs) {
        if (d.size() < 3 || !is(d.at(1), "as") || isTableConstraint(d))
            continue;
        qsizetype end = 2;
        int cases = 0;
        for (; end < d.size(); ++end) {
            if (is(d.at(end), "case"))
                ++cases;
            else if (is(d.at(end), "end") && cases > 0)
                --cases;
            else if (cases == 0 && endsComputedExpression(d.at(end)))
                break;
        }
        if (end == 3 && d.at(2).kind == K::Group)
            continue;
        Node group{K::Group, {}, d.mid(2, end - 2), {}, {}};
        d = d.mid(0, 2) + Seq{group} + d.mid(end);
        changed = true;
    }
    if (!changed)
        return;
    Seq kids;
    for (const Seq &d : defs) {
        if (!kids.isEmpty())
            kids << Node::op(QStringLiteral(","));
        kids << d;
    }
    seq[3].kids = kids;
}

namespace {

// The type a view's or a computed column's expression is kept with (columnTypesComment): the
// kind the typing passes on, a decimal's with the precision and scale the server gives it where
// the statement tells them, untypedExpressionColumn where the typing cannot tell it.
QString typedAsKept(const QString &passed, const QString &decimal)
{
    if (passed.isEmpty() || passed == u"null")
        return QLatin1String(untypedExpressionColumn);
    return passed == u"numeric" && !decimal.isEmpty() ? decimal : passed;
}

} // namespace

// A computed column takes its expression's type, as the table's other columns give it (before
// the statement's expressions are rewritten), and computes as the same expression does in a
// query of the table: its operations typed by the columns (money's, decimals' rounded to their
// scale), so that a value compares and is found as the server's.
QList<std::pair<QString, QString>> Dialect::Impl::computedColumnTypes(Seq &seq,
                                                                     QList<std::pair<QString, QString>> *expressions) const
{
    QList<std::pair<QString, QString>> out;
    if (seq.size() < 4 || seq.at(3).kind != K::Group)
        return out;
    const QList<Seq> defs = splitTop(seq.at(3).kids, ",");
    Scope columns;
    columns.types = &types;
    for (const Seq &d : defs)
        if (d.size() >= 2 && !isTableConstraint(d) && !computedExpression(d) && d.at(1).kind == K::Word)
            columns.unqualified.insert(lowered(lastPart(d.at(0))), emit(d.mid(1, d.size() > 2 && d.at(2).kind == K::Group ? 2 : 1)));
    for (const Seq &d : defs)
        if (const Node *expression = computedExpression(d)) {
            const QString type = typedAsKept(types.passedType(expression->kids, 0, expression->kids.size(), columns),
                                             decimalExpressionType(expression->kids, 0, expression->kids.size(), columns));
            out.append({lastPart(d.at(0)), type});
            if (expressions)
                expressions->append({lastPart(d.at(0)), emit(expression->kids)});
        }
    Seq &kids = seq[3].kids;
    for (qsizetype k = 0; k + 2 < kids.size(); ++k)
        if ((k == 0 || isOp(kids.at(k - 1), ",")) && is(kids.at(k + 1), "as") && kids.at(k + 2).kind == K::Group) {
            types.newStatement();
            types.typedExpressions(kids[k + 2].kids, &columns);
        }
    return out;
}

QString Dialect::Impl::computedExpressionSql(const QString &expression, const Scope &columns) const
{
    const Tokens tokens = tokenize(expression);
    Seq nodes;
    qsizetype at = 0;
    if (!tokens.ok || !nest(tokens.flat, at, nodes, false))
        return QString();
    mergeNames(nodes);
    types.newStatement();
    types.typedExpressions(nodes, &columns);
    serverFunctions(nodes);
    collations(nodes);
    plus(nodes);
    collateCalls(nodes);
    return emit(nodes);
}

bool Dialect::Impl::createTable(Seq &seq, QList<Translated> &out, bool triggersLater,
                                QList<std::pair<QString, QString>> given,
                                const QList<std::pair<QString, QString>> &expressions)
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
    // The columns of a PRIMARY KEY the table names apart from them hold no NULL either.
    QSet<QString> keyColumns;
    for (const Seq &d : defs)
        if (isTableConstraint(d))
            for (qsizetype k = 0; k + 2 < d.size(); ++k)
                if (is(d.at(k), "primary") && is(d.at(k + 1), "key")) {
                    qsizetype g = k + 2;
                    while (g < d.size() && d.at(g).kind != K::Group)
                        ++g;
                    if (g < d.size())
                        for (const Seq &c : splitTop(d.at(g).kids, ","))
                            if (!c.isEmpty())
                                keyColumns.insert(lastPart(c.at(0)).toLower());
                }
    QStringList outDefs;
    bool identityTaken = false;
    for (Seq &d : defs) {
        if (d.isEmpty())
            continue;
        if (!isTableConstraint(d) && keyColumns.contains(lastPart(d.at(0)).toLower())) {
            bool nullable = true;
            for (qsizetype k = 0; k + 1 < d.size(); ++k)
                nullable = nullable && !(is(d.at(k), "not") && is(d.at(k + 1), "null"));
            if (nullable)
                d << Node::word(QStringLiteral("NOT")) << Node::word(QStringLiteral("NULL"));
        }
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
        if (computedExpression(d))
            d = d.mid(0, 1) + declaredComputedType(given, lastPart(d.at(0))) + d.mid(1);
        bool taken = identityTaken;
        outDefs << columnDefinition(d, taken, identity);
        identityTaken = taken;
    }
    QString comment = columnTypesComment(given);
    if (const QString kept = computedExpressionsComment(expressions); !kept.isEmpty())
        comment += u' ' + kept;
    QString table;
    const QString schema = schemaOfName(name);
    table = lastPart(name);
    if (identity)
        if (const QString key = primaryKeyComment(primaryKeyColumns(defs, table)); !key.isEmpty())
            comment += (comment.isEmpty() ? QString() : QStringLiteral(" ")) + key;
    Translated t = sqlPiece(QStringLiteral("CREATE TABLE ") + emitNode(name) + (comment.isEmpty() ? QString() : u' ' + comment)
                            + QStringLiteral(" (") + outDefs.join(QStringLiteral(", ")) + u')');
    t.after = [this, schema, table, seed, triggersLater](ErrorInfo &e) {
        const QString s = schemaOfCreated(schema, table);
        if (seed != 1
            && !catalog.execQuiet(QStringLiteral("INSERT INTO ") + quoteIdent(s) + QStringLiteral(".sqlite_sequence(name, seq) VALUES (")
                              + quote(table) + u',' + QString::number(seed - 1) + u')',
                          &e))
            return false;
        if (!triggersLater && !forms.refreshTriggers(s, table, &e))
            return false;
        if (!nullKeysOnce(s, table, QString(), &e))
            return false;
        // A view left reading a table of this name that was dropped reads this one now, typed
        // by its columns.
        retypeViewsReading(s, table);
        return true;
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
    const Node table = tables.tableName(seq.at(i + 3));
    if (i + 4 >= seq.size() || seq.at(i + 4).kind != K::Group)
        return false;
    const QString tableOnly = table.parts.last();
    QString schema = table.parts.size() >= 2 ? table.parts.at(0) : QString();
    if (schema.isEmpty()) {
        QString t;
        schema = catalog.schemaOf(table, &t);
    }
    // Index names are per table on SQL Server, per database on SQLite.
    const QString indexName = tableOnly + QStringLiteral("__") + index;
    // An index on an expression matches the expression as statements have it rewritten.
    serverFunctions(seq[i + 4].kids);
    collateCalls(seq[i + 4].kids);
    // The columns an index carries besides its key (INCLUDE (...)) follow the key's columns:
    // the engine has no other way to keep them in the index, and an index read alone still
    // finds every column it names. A unique index keeps its key alone, which alone is unique.
    qsizetype next = i + 5;
    if (next + 1 < seq.size() && is(seq.at(next), "include") && seq.at(next + 1).kind == K::Group) {
        if (!unique && !seq.at(next + 1).kids.isEmpty()) {
            seq[i + 4].kids << Node::op(QStringLiteral(","));
            seq[i + 4].kids << seq.at(next + 1).kids;
        }
        next += 2;
    }
    QString sql = QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ")
        + (schema.isEmpty() ? QString() : quoteIdent(schema) + u'.') + quoteIdent(indexName) + QStringLiteral(" ON ")
        + quoteIdent(tableOnly) + emitNode(seq.at(i + 4));
    // A filtered index (WHERE ...) keeps its filter, up to WITH or ON of the storage options.
    if (next < seq.size() && is(seq.at(next), "where")) {
        const qsizetype from = next + 1;
        qsizetype end = from;
        while (end < seq.size() && !is(seq.at(end), "with") && !is(seq.at(end), "on"))
            ++end;
        Seq filter = seq.mid(from, end - from);
        serverFunctions(filter);
        sql += QStringLiteral(" WHERE ") + emit(filter);
    }
    out << sqlPiece(sql);
    if (unique) {
        const QString s = schema.isEmpty() ? QStringLiteral("main") : schema;
        out.last().after = [this, s, tableOnly, indexName](ErrorInfo &e) { return nullKeysOnce(s, tableOnly, indexName, &e); };
    }
    return true;
}

// The rows of a pragma (or any query of the engine's own), each a list of its texts.
QList<QStringList> dialect::pragmaRows(sqlite3 *db, const QString &sql)
{
    QList<QStringList> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            out << row;
        }
    sqlite3_finalize(st);
    return out;
}

// A UNIQUE constraint or unique index of the server holds one NULL of its key, as any other
// value; the engine's takes NULLs without end. Beside each such index of a key that may be
// NULL, a unique index of the rows whose key holds a NULL, over the key with NULL as a value
// of its own (each text column by its collation), makes a second NULL a duplicate key.
bool Dialect::Impl::nullKeysOnce(const QString &schema, const QString &table, const QString &onlyIndex, ErrorInfo *error) const
{
    const QString s = quoteIdent(schema);
    QSet<QString> nullable;
    for (const QStringList &c : pragmaRows(catalog.db, QStringLiteral("PRAGMA %1.table_info(%2)").arg(s, quoteIdent(table))))
        if (c.value(3) == u"0" && c.value(5) == u"0") // notnull, pk
            nullable.insert(c.value(1).toLower());
    if (nullable.isEmpty())
        return true;
    const QList<QStringList> indexes = pragmaRows(catalog.db, QStringLiteral("PRAGMA %1.index_list(%2)").arg(s, quoteIdent(table)));
    QSet<QString> existing;
    for (const QStringList &i : indexes)
        existing.insert(i.value(1).toLower());
    for (const QStringList &i : indexes) {
        // seq, name, unique, origin, partial
        const QString index = i.value(1);
        const bool constraint = i.value(3) == u"u";
        if (i.value(2) != u"1" || i.value(4) != u"0" || !(constraint || i.value(3) == u"c")
            || (!onlyIndex.isEmpty() && index.compare(onlyIndex, Qt::CaseInsensitive) != 0)
            || index.endsWith(QLatin1String(nullKeysSuffix)))
            continue;
        QStringList key, anyNull;
        bool mayBeNull = false;
        for (const QStringList &c : pragmaRows(catalog.db, QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(s, quoteIdent(index)))) {
            // seqno, cid, name, desc, coll, key
            if (c.value(5) != u"1")
                continue;
            if (c.value(1) == u"-2") { // an expression: left as the engine keeps it
                key.clear();
                break;
            }
            const QString column = quoteIdent(c.value(2));
            key << QStringLiteral("ifnull(%1, x'') COLLATE %2").arg(column, quoteIdent(c.value(4)));
            anyNull << column + QStringLiteral(" IS NULL");
            mayBeNull = mayBeNull || nullable.contains(c.value(2).toLower());
        }
        if (key.isEmpty() || !mayBeNull)
            continue;
        const QString name = (constraint ? table + QStringLiteral("__unique_") + i.value(0) : index) + QLatin1String(nullKeysSuffix);
        if (existing.contains(name.toLower()))
            continue;
        if (!catalog.execQuiet(QStringLiteral("CREATE UNIQUE INDEX %1.%2 ON %3(%4) WHERE %5")
                                   .arg(s, quoteIdent(name), quoteIdent(table), key.join(QStringLiteral(", ")),
                                        anyNull.join(QStringLiteral(" OR "))),
                               error)) {
            // The index CREATE UNIQUE INDEX made finds a NULL of its key twice.
            if (error && error->nativeError == 2627 && !constraint)
                duplicateKeyFound(*error, table,
                                  index.startsWith(table + QStringLiteral("__"), Qt::CaseInsensitive) ? index.mid(table.size() + 2) : index);
            return false;
        }
    }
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
        const QString schema = catalog.schemaOf(n.at(0), &table);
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

QList<std::pair<QString, QString>> Dialect::Impl::addedComputedColumnTypes(Seq &seq,
                                                                          QList<std::pair<QString, QString>> *expressions) const
{
    QList<std::pair<QString, QString>> out;
    if (seq.size() < 5 || !is(seq.at(3), "add"))
        return out;
    const qsizetype from = is(seq.at(4), "column") ? 5 : 4;
    Seq definitions{Node::word(QStringLiteral("create")), Node::word(QStringLiteral("table")), seq.at(2),
                    Node{K::Group, {}, seq.mid(from), {}, {}}};
    parenthesizedComputedColumns(definitions);
    seq = seq.mid(0, from) + definitions.at(3).kids;
    for (const Seq &d : splitTop(definitions.at(3).kids, ","))
        if (const Node *expression = computedExpression(d)) {
            Seq query{Node::word(QStringLiteral("select")), *expression, Node::word(QStringLiteral("from")), seq.at(2)};
            types.newStatement(query);
            const auto columns = types.resultColumns(query);
            const QStringList decimals = types.decimalColumns(query);
            const QString type = typedAsKept(columns.isEmpty() ? QString() : columns.first().second,
                                             decimals.isEmpty() ? QString() : decimals.first());
            out.append({lastPart(d.at(0)), type});
            expressions->append({lastPart(d.at(0)), emit(expression->kids)});
            // It computes as the same expression in a query of the table.
            types.typedStatement(query, nullptr);
            for (qsizetype k = from; k + 2 < seq.size(); ++k)
                if ((k == from || isOp(seq.at(k - 1), ",")) && lastPart(seq.at(k)).compare(lastPart(d.at(0)), Qt::CaseInsensitive) == 0
                    && is(seq.at(k + 1), "as") && seq.at(k + 2).kind == K::Group)
                    seq[k + 2] = query.at(1);
        }
    return out;
}

namespace {

// What guards a column against ALTER COLUMN (a computed column that reads it against DROP
// COLUMN too), with the name the server's message gives it.
struct ColumnGuard {
    enum Kind { PrimaryKey, Unique, Index, Check, Default, Identity, Computed };
    Kind kind;
    QString name;
};

// A column's stored definition taken apart: the clauses that guard it (UNIQUE, CHECK, DEFAULT,
// each with its CONSTRAINT name) as they stand, to be kept in its new definition, and what
// guards it there, its key and identity too.
struct ColumnClauses {
    Seq kept;
    QList<ColumnGuard> guards;
    QString type;     // the declared type's first word, lower case
    const Node *size = nullptr; // its (length) or (precision, scale)
};

ColumnClauses columnClauses(const Seq &d, const QString &table, const QString &column)
{
    static const char *const clauses[] = {"constraint", "primary", "unique", "check", "default", "not",
                                          "null", "collate", "references", "generated", "as"};
    const auto clause = [](const Node &n) {
        return std::any_of(std::begin(clauses), std::end(clauses), [&n](const char *w) { return is(n, w); });
    };
    ColumnClauses out;
    qsizetype i = 1;
    if (i < d.size() && d.at(i).kind == K::Word && !clause(d.at(i)))
        out.type = d.at(i).text.toLower();
    for (; i < d.size() && ((d.at(i).kind == K::Word && !clause(d.at(i))) || d.at(i).kind == K::Group); ++i)
        if (d.at(i).kind == K::Group && !out.size)
            out.size = &d.at(i);
    const bool identity = std::any_of(d.cbegin(), d.cend(), [](const Node &n) { return is(n, "autoincrement"); });
    Seq named; // CONSTRAINT name before the clause
    while (i < d.size()) {
        const Node &n = d.at(i);
        if (is(n, "constraint") && i + 1 < d.size()) {
            named = d.mid(i, 2);
            i += 2;
            continue;
        }
        qsizetype end = i + 1;
        std::optional<ColumnGuard> guard;
        const QString name = named.isEmpty() ? QString() : lastPart(named.at(1));
        if (is(n, "primary") && i + 1 < d.size() && is(d.at(i + 1), "key")) {
            end = i + 2;
            guard = identity ? ColumnGuard{ColumnGuard::Identity, {}}
                             : ColumnGuard{ColumnGuard::PrimaryKey, name.isEmpty() ? constraintName("PK", table) : name};
        } else if (is(n, "unique")) {
            guard = ColumnGuard{ColumnGuard::Unique, name.isEmpty() ? constraintName("UQ", table) : name};
        } else if (is(n, "check") && i + 1 < d.size() && d.at(i + 1).kind == K::Group) {
            end = i + 2;
            guard = ColumnGuard{ColumnGuard::Check, name.isEmpty() ? constraintName("CK", table, column) : name};
        } else if (is(n, "default") && i + 1 < d.size()) {
            end = i + 2 < d.size() && (isOp(d.at(i + 1), "-") || isOp(d.at(i + 1), "+")) ? i + 3 : i + 2;
            guard = ColumnGuard{ColumnGuard::Default, name.isEmpty() ? constraintName("DF", table, column) : name};
        }
        if (guard) {
            out.guards << *guard;
            if (guard->kind != ColumnGuard::PrimaryKey && guard->kind != ColumnGuard::Identity)
                out.kept << named << d.mid(i, end - i);
            named.clear();
        }
        i = end;
    }
    return out;
}

// The table's constraints and indexes that name the column (a key or UNIQUE by its list, a
// CHECK anywhere in its condition), and its place in the server's PRIMARY KEY where the engine
// keeps that in another form.
QList<ColumnGuard> tableGuards(const QList<Seq> &defs, const QStringList &indexSql, const QString &createSql,
                               const QString &table, const QString &column)
{
    QList<ColumnGuard> out;
    const QHash<QString, QString> key = commentedPrimaryKey(createSql);
    if (const auto it = key.constFind(column.toLower()); it != key.cend())
        out << ColumnGuard{ColumnGuard::PrimaryKey, *it};
    for (const Seq &d : defs) {
        if (!isTableConstraint(d))
            continue;
        for (qsizetype k = 0; k < d.size(); ++k) {
            const bool primary = is(d.at(k), "primary"), unique = is(d.at(k), "unique"), check = is(d.at(k), "check");
            if (!primary && !unique && !check)
                continue;
            qsizetype g = k + 1;
            while (g < d.size() && d.at(g).kind != K::Group)
                ++g;
            if (g >= d.size())
                break;
            const bool names = check ? namesColumn(d.at(g).kids, column)
                                     : listedColumns(d.at(g)).contains(column, Qt::CaseInsensitive);
            QString name = namedConstraint(d, k);
            // On a table with an identity the server's key is kept as UNIQUE: the comment told it.
            if (names && !(unique && !key.isEmpty()))
                out << ColumnGuard{primary ? ColumnGuard::PrimaryKey : unique ? ColumnGuard::Unique : ColumnGuard::Check,
                                   !name.isEmpty() ? name : constraintName(primary ? "PK" : unique ? "UQ" : "CK", table, check ? column : QString())};
            break;
        }
    }
    for (const QString &sql : indexSql) {
        if (sql.contains(QLatin1String(nullKeysSuffix)))
            continue; // goes with the constraint or index it serves
        const Tokens tk = tokenize(sql);
        Seq tree;
        qsizetype pos = 0;
        if (!tk.ok || !nest(tk.flat, pos, tree, false))
            continue;
        for (qsizetype k = 0; k + 2 < tree.size(); ++k)
            if (is(tree.at(k), "on") && tree.at(k + 2).kind == K::Group) {
                if (namesColumn(tree.at(k + 2).kids, column)) {
                    QString name = lastPart(tree.at(k - 1));
                    if (name.startsWith(table + QStringLiteral("__"), Qt::CaseInsensitive))
                        name = name.mid(table.size() + 2);
                    out << ColumnGuard{ColumnGuard::Index, name};
                }
                break;
            }
    }
    return out;
}

// The table's computed columns that read the column: by the expressions the statements that
// made them wrote (kept in the table's text), else by the engine's form of them.
QList<ColumnGuard> computedReaders(const QList<Seq> &defs, const QString &createSql, const QString &column)
{
    QList<ColumnGuard> out;
    const QHash<QString, QString> written = commentedComputedExpressions(createSql);
    for (const Seq &d : defs) {
        const qsizetype as = storedComputedAt(d);
        if (as == 0 || lastPart(d.at(0)).compare(column, Qt::CaseInsensitive) == 0)
            continue;
        const QString name = lastPart(d.at(0));
        Seq expression = d.at(as + 1).kids;
        if (const auto it = written.constFind(name.toLower()); it != written.cend()) {
            const Tokens tk = tokenize(*it);
            Seq nodes;
            qsizetype at = 0;
            if (tk.ok && nest(tk.flat, at, nodes, false)) {
                mergeNames(nodes);
                expression = nodes;
            }
        }
        if (namesColumn(expression, column))
            out << ColumnGuard{ColumnGuard::Computed, name};
    }
    return out;
}

// The length of a text type's (n), the most for (max) or none given (the server's 1).
qint64 typeLength(const Node *size)
{
    if (!size || size->kids.isEmpty())
        return 1;
    if (is(size->kids.at(0), "max"))
        return std::numeric_limits<qint64>::max();
    return size->kids.at(0).text.toLongLong();
}

// The server's refusal of an ALTER TABLE ALTER COLUMN or DROP COLUMN (`verb`) of a column that
// the guard depends on: its 5074 naming the guard and the 4922 after it, in one message.
Translated dependentRefusal(const ColumnGuard &g, const QString &column, const char *verb)
{
    Translated refused = errorPiece(
        "42000", 5074,
        QStringLiteral("The %1 '%2' is dependent on column '%3'. ALTER TABLE %4 COLUMN %3 failed because one or "
                       "more objects access this column.")
            .arg(g.kind == ColumnGuard::Index      ? QStringLiteral("index")
                     : g.kind == ColumnGuard::Computed ? QStringLiteral("column")
                                                       : QStringLiteral("object"),
                 g.name, column, QLatin1String(verb)));
    refused.endsBatch = false;
    return refused;
}

// The server's refusal of an ALTER COLUMN that a guard of the column forbids (its 5074 and the
// 4922 after it), else none: a key always; a UNIQUE or an index unless a varchar, nvarchar or
// varbinary keeps its type and grows; a CHECK unless such a type only changes its length; a
// DEFAULT unless the type stays (its length, precision or scale may change); a computed column
// that reads it always; an identity unless the new type is one an identity may have (the
// server's 2749).
std::optional<Translated> alterColumnRefused(const QList<ColumnGuard> &guards, const ColumnClauses &was,
                                             const Seq &def, const QString &column)
{
    static const QSet<QString> synonyms[] = {{QStringLiteral("int"), QStringLiteral("integer")},
                                             {QStringLiteral("numeric"), QStringLiteral("decimal"), QStringLiteral("dec")},
                                             {QStringLiteral("char"), QStringLiteral("character")}};
    const auto base = [](QString t) {
        for (const QSet<QString> &s : synonyms)
            if (s.contains(t))
                return *s.cbegin();
        return t;
    };
    const QString from = base(was.type);
    const QString to = base(def.size() > 1 && def.at(1).kind == K::Word ? def.at(1).text.toLower() : QString());
    const Node *size = def.size() > 2 && def.at(2).kind == K::Group ? &def.at(2) : nullptr;
    const bool sameType = from == to;
    const bool variable = sameType && (to == u"varchar" || to == u"nvarchar" || to == u"varbinary");
    const bool grows = variable && typeLength(size) >= typeLength(was.size);
    for (const ColumnGuard &g : guards) {
        bool allowed = false;
        switch (g.kind) {
        case ColumnGuard::PrimaryKey:
        case ColumnGuard::Computed:
            break;
        case ColumnGuard::Unique:
        case ColumnGuard::Index:
            allowed = grows;
            break;
        case ColumnGuard::Check:
            allowed = variable;
            break;
        case ColumnGuard::Default:
            allowed = sameType;
            break;
        case ColumnGuard::Identity: {
            const bool wholeDecimal = to == u"numeric"
                && (!size || splitTop(size->kids, ",").size() < 2 || emit(splitTop(size->kids, ",").at(1)).trimmed() == u"0");
            if (to == u"int" || to == u"bigint" || to == u"smallint" || to == u"tinyint" || wholeDecimal)
                continue;
            Translated refused = errorPiece("42000", 2749,
                                            QStringLiteral("Identity column '%1' must be of data type int, bigint, "
                                                           "smallint, tinyint, or decimal or numeric with a scale of 0, "
                                                           "and constrained to be nonnullable.")
                                                .arg(column));
            refused.endsBatch = false;
            return refused;
        }
        }
        if (allowed)
            continue;
        return dependentRefusal(g, column, "ALTER");
    }
    return std::nullopt;
}

} // namespace

bool Dialect::Impl::alterTable(Seq &seq, QList<Translated> &out, ErrorInfo &error,
                               const QList<std::pair<QString, QString>> &added,
                               const QList<std::pair<QString, QString>> &addedExpressions)
{
    // ALTER TABLE t ADD def[, def] | DROP COLUMN c | ALTER COLUMN c type
    if (seq.size() < 4)
        return false;
    QString table;
    const QString schema = catalog.schemaOf(seq.at(2), &table);
    if (schema.isEmpty())
        return false; // SQLite reports the missing table
    const QString qualified = quoteIdent(schema) + u'.' + quoteIdent(table);
    auto refresh = [this, schema, table](ErrorInfo &e) {
        if (!forms.refreshTriggers(schema, table, &e))
            return false;
        retypeViewsReading(schema, table);
        return true;
    };
    if (is(seq.at(3), "add")) {
        QList<Seq> defs = splitTop(seq.mid(4), ",");
        for (Seq &d : defs) {
            if (!d.isEmpty() && is(d.at(0), "column"))
                d.removeFirst();
            if (d.isEmpty() || isTableConstraint(d))
                continue;
            bool identity = false;
            // A computed column's type is kept beside its definition, where the table's others are
            // read from.
            QString comment;
            if (computedExpression(d) && !d.isEmpty()) {
                for (const auto &[name, type] : added)
                    if (name.compare(lastPart(d.at(0)), Qt::CaseInsensitive) == 0)
                        comment = u' ' + columnTypesComment({{name, type}});
                for (const auto &[name, expression] : addedExpressions)
                    if (name.compare(lastPart(d.at(0)), Qt::CaseInsensitive) == 0)
                        comment += u' ' + computedExpressionsComment({{name, expression}});
                d = d.mid(0, 1) + declaredComputedType(added, lastPart(d.at(0))) + d.mid(1);
            }
            // Values already in the table get the column's stored form through the triggers.
            out << sqlPiece(QStringLiteral("ALTER TABLE ") + qualified + QStringLiteral(" ADD COLUMN ")
                            + columnDefinition(d, identity, true, false) + comment);
        }
        if (out.isEmpty())
            return false;
        out.last().after = refresh;
        return true;
    }
    if (is(seq.at(3), "drop") && seq.size() >= 5) {
        Seq cols = seq.mid(is(seq.at(4), "column") ? 5 : 4);
        // Every column named is checked before any is dropped: the server drops all or none. A
        // computed column (which the engine does not list among the table's columns) is one too,
        // and a column that a key, a UNIQUE, a CHECK, a DEFAULT, an index or a computed column
        // left in the table depends on is not dropped (5074, 4922).
        QStringList present;
        for (const Column &c : catalog.columns(schema, table))
            present << c.name;
        QString createSql;
        QStringList indexSql;
        storedTable(catalog.db, schema, table, &createSql, &indexSql);
        const QList<Seq> defs = storedDefinitions(createSql);
        for (const Seq &d : defs)
            if (storedComputedAt(d) > 0)
                present << lastPart(d.at(0));
        QStringList dropped;
        for (const Seq &c : splitTop(cols, ","))
            if (c.size() == 1)
                dropped << lastPart(c.at(0));
        for (const QString &name : std::as_const(dropped)) {
            if (!present.contains(name, Qt::CaseInsensitive)) {
                Translated refused = errorPiece("42000", 4924,
                                                QStringLiteral("ALTER TABLE DROP COLUMN failed because column '%1' does "
                                                               "not exist in table '%2'.")
                                                    .arg(name, lastPart(seq.at(2))));
                refused.endsBatch = false;
                out << refused;
                return true;
            }
        }
        for (const QString &name : std::as_const(dropped)) {
            QList<ColumnGuard> guards = tableGuards(defs, indexSql, createSql, table, name) + computedReaders(defs, createSql, name);
            for (const Seq &d : defs)
                if (!d.isEmpty() && !isTableConstraint(d) && lastPart(d.at(0)).compare(name, Qt::CaseInsensitive) == 0)
                    guards += columnClauses(d, table, name).guards;
            for (const ColumnGuard &g : std::as_const(guards))
                if (g.kind != ColumnGuard::Identity && !(g.kind == ColumnGuard::Computed && dropped.contains(g.name, Qt::CaseInsensitive))) {
                    out << dependentRefusal(g, name, "DROP");
                    return true;
                }
            // The identity is the engine's own key of the table's rows, which it cannot drop.
            if (std::any_of(guards.cbegin(), guards.cend(), [](const ColumnGuard &g) { return g.kind == ColumnGuard::Identity; })) {
                out << errorPiece("0A000", 0,
                                  QStringLiteral("The embedded engine does not drop an identity column (%1) as the server "
                                                 "does: nothing of the batch was run.")
                                      .arg(name));
                return true;
            }
        }
        // Triggers name every column: they go first and come back for the columns left, all
        // in the statement's own steps.
        if (const QString drops = forms.dropTriggersSql(schema, table); !drops.isEmpty())
            out << sqlPiece(drops);
        else
            out << donePiece();
        // Computed columns first: the engine drops no column a computed column still reads.
        std::stable_partition(dropped.begin(), dropped.end(), [&defs](const QString &name) {
            return std::any_of(defs.cbegin(), defs.cend(), [&name](const Seq &d) {
                return storedComputedAt(d) > 0 && lastPart(d.at(0)).compare(name, Qt::CaseInsensitive) == 0;
            });
        });
        for (const QString &name : std::as_const(dropped))
            out << sqlPiece(QStringLiteral("ALTER TABLE ") + qualified + QStringLiteral(" DROP COLUMN ") + quoteIdent(name));
        out.last().after = refresh;
        return true;
    }
    if (is(seq.at(3), "alter") && seq.size() >= 6 && is(seq.at(4), "column")) {
        // SQLite cannot change a column's type in place: the table is rebuilt with the
        // same columns in the same order, its rows copied, its indexes made again.
        const QString column = lastPart(seq.at(5));
        Seq def = seq.mid(5);
        const QList<Column> cols = catalog.columns(schema, table);
        if (cols.isEmpty())
            return false;
        // The current definitions, read back from the stored CREATE TABLE.
        QString createSql;
        QStringList indexSql;
        storedTable(catalog.db, schema, table, &createSql, &indexSql);
        QList<Seq> defs = storedDefinitions(createSql);
        if (defs.isEmpty())
            return false;
        bool found = false;
        bool identity = true; // never a second identity
        for (Seq &d : defs) {
            if (!d.isEmpty() && (d.at(0).kind == K::Quoted || d.at(0).kind == K::Word)
                && d.at(0).text.compare(column, Qt::CaseInsensitive) == 0 && !isTableConstraint(d)) {
                // A computed column has no type of its own to change (the server's 4928).
                if (storedComputedAt(d) > 0) {
                    Translated refused = errorPiece("42000", 4928,
                                                    QStringLiteral("Cannot alter column '%1' because it is 'COMPUTED'.")
                                                        .arg(column));
                    refused.endsBatch = false;
                    out << refused;
                    return true;
                }
                // What guards the column stays whole (its key, UNIQUE, CHECK, DEFAULT, indexes,
                // the computed columns that read it and its identity), or the ALTER is refused as
                // the server refuses it and changes nothing.
                const ColumnClauses was = columnClauses(d, table, column);
                const QList<ColumnGuard> guards = tableGuards(defs, indexSql, createSql, table, column)
                    + computedReaders(defs, createSql, column) + was.guards;
                if (std::optional<Translated> refused = alterColumnRefused(guards, was, def, column)) {
                    out << *refused;
                    return true;
                }
                // The identity stays the engine's own key, whole-numbered as before.
                if (std::any_of(guards.cbegin(), guards.cend(), [](const ColumnGuard &g) { return g.kind == ColumnGuard::Identity; })) {
                    found = true;
                    continue;
                }
                Seq nd = def;
                nd[0] = Node::quoted(d.at(0).text);
                d = Seq{Node::raw(columnDefinition(nd, identity, false) + (was.kept.isEmpty() ? QString() : u' ' + emit(was.kept)))};
                found = true;
            }
        }
        if (!found)
            return false;
        // The rows wait in a copy while the table is made anew under its own name: a view that
        // reads the table reads the new one, and its identity goes on from where it was (a value
        // it gave and whose row was deleted is not given again).
        const QString temp = table + QStringLiteral("__rebuild");
        const QString held = quoteIdent(schema) + u'.' + quoteIdent(temp);
        const QString sequence = quoteIdent(schema) + QStringLiteral(".sqlite_sequence");
        const bool identityTable = !Catalog::identityColumn(cols).isEmpty();
        QStringList names;
        for (const Column &c : cols)
            names << quoteIdent(c.name);
        // Its computed columns are typed again by their expressions, as the table's columns give
        // them with the column's new type (one whose expression the table does not keep keeps
        // its type).
        const QHash<QString, QString> kept = commentedComputedExpressions(createSql);
        Scope columns;
        columns.types = &types;
        const QHash<QString, QString> declared = catalog.columnTypes(schema, table);
        for (auto it = declared.cbegin(); it != declared.cend(); ++it)
            if (!kept.contains(it.key()))
                columns.unqualified.insert(it.key(), it.value());
        columns.unqualified.insert(column.toLower(), emit(def.mid(1, def.size() > 2 && def.at(2).kind == K::Group ? 2 : 1)));
        QList<std::pair<QString, QString>> computed, expressions;
        const QHash<QString, QString> commented = commentedColumnTypes(createSql);
        for (auto it = commented.cbegin(); it != commented.cend(); ++it) {
            QString type = it.value();
            Tokens expression = tokenize(kept.value(it.key()));
            Seq nodes;
            qsizetype at = 0;
            if (kept.contains(it.key()) && expression.ok && nest(expression.flat, at, nodes, false)) {
                mergeNames(nodes);
                types.newStatement();
                type = typedAsKept(types.passedType(nodes, 0, nodes.size(), columns),
                                   decimalExpressionType(nodes, 0, nodes.size(), columns));
                expressions.append({it.key(), kept.value(it.key())});
            }
            computed.append({it.key(), type});
        }
        // They compute as their expressions do in a query of the table with the column's new type.
        for (Seq &d : defs)
            if (const qsizetype as = storedComputedAt(d); as > 0)
                if (const QString expression = kept.value(lastPart(d.at(0)).toLower()); !expression.isEmpty())
                    if (const QString sql = computedExpressionSql(expression, columns); !sql.isEmpty())
                        d[as + 1] = Node::raw(u'(' + sql + u')');
        std::sort(computed.begin(), computed.end());
        std::sort(expressions.begin(), expressions.end());
        QString comment = columnTypesComment(computed);
        if (const QString text = computedExpressionsComment(expressions); !text.isEmpty())
            comment += u' ' + text;
        const QHash<QString, QString> key = commentedPrimaryKey(createSql);
        QList<std::pair<QString, QString>> keyColumns;
        for (auto it = key.cbegin(); it != key.cend(); ++it)
            keyColumns.append({it.key(), it.value()});
        std::sort(keyColumns.begin(), keyColumns.end());
        if (const QString text = primaryKeyComment(keyColumns); !text.isEmpty())
            comment += (comment.isEmpty() ? QString() : QStringLiteral(" ")) + text;
        out << sqlPiece(QStringLiteral("CREATE TABLE ") + held + QStringLiteral(" AS SELECT ") + names.join(u',')
                        + QStringLiteral(" FROM ") + qualified);
        if (identityTable)
            out << sqlPiece(QStringLiteral("INSERT INTO ") + sequence + QStringLiteral("(name, seq) SELECT ") + quote(temp)
                            + QStringLiteral(", seq FROM ") + sequence + QStringLiteral(" WHERE lower(name) = lower(")
                            + quote(table) + u')');
        out << sqlPiece(QStringLiteral("DROP TABLE ") + qualified);
        out.last().keepsIdentity = true;
        out << sqlPiece(QStringLiteral("CREATE TABLE ") + qualified + (comment.isEmpty() ? QString() : u' ' + comment)
                        + QStringLiteral(" (") + emit(joinWith(defs, ",")) + u')');
        Translated rename = sqlPiece(QStringLiteral("INSERT INTO ") + qualified + u'(' + names.join(u',')
                                     + QStringLiteral(") SELECT ") + names.join(u',') + QStringLiteral(" FROM ") + held);
        rename.after = [this, schema, table, indexSql](ErrorInfo &e) {
            for (const QString &sql : indexSql) {
                // CREATE INDEX "x" ON "t"(...) is stored without its schema.
                QString s = sql;
                s.replace(QRegularExpression(QStringLiteral(R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+)"),
                                             QRegularExpression::CaseInsensitiveOption),
                          QStringLiteral("CREATE \\1INDEX ") + quoteIdent(schema) + u'.');
                if (!catalog.execQuiet(s, &e))
                    return false;
            }
            if (!forms.refreshTriggers(schema, table, &e) || !nullKeysOnce(schema, table, QString(), &e))
                return false;
            retypeViewsReading(schema, table);
            return true;
        };
        out << rename;
        // The new type applies to the values already stored (the update trigger stores them anew).
        out << sqlPiece(QStringLiteral("UPDATE ") + qualified + QStringLiteral(" SET ") + quoteIdent(column) + u'='
                        + quoteIdent(column));
        if (identityTable)
            out << sqlPiece(QStringLiteral("DELETE FROM ") + sequence + QStringLiteral(" WHERE lower(name) = lower(")
                            + quote(table) + QStringLiteral("); UPDATE ") + sequence + QStringLiteral(" SET name = ")
                            + quote(table) + QStringLiteral(" WHERE name = ") + quote(temp));
        if (identityTable)
            out.last().keepsIdentity = true;
        out << sqlPiece(QStringLiteral("DROP TABLE ") + held);
        return true;
    }
    return false;
}

namespace {

// How many values the first row of an INSERT's VALUES, or its SELECT's list, gives (-1: not
// told, a * among them).
qsizetype valuesGiven(const Seq &seq, qsizetype values)
{
    if (values < 0)
        return -1;
    if (values + 1 < seq.size() && is(seq.at(values), "values") && seq.at(values + 1).kind == K::Group)
        return splitTop(seq.at(values + 1).kids, ",").size();
    if (values >= seq.size() || !is(seq.at(values), "select"))
        return -1;
    const QList<Seq> items = selectListItems(seq.mid(values));
    for (const Seq &item : items)
        if (!item.isEmpty() && (isOp(item.last(), "*") || (item.last().kind == K::Name && item.last().parts.last() == u"*")))
            return -1;
    return items.size();
}

} // namespace

bool Dialect::Impl::insert(Seq &seq, Translated &identityUse) const
{
    // INSERT [INTO] t [(columns)] VALUES|SELECT ...: positional values skip an identity.
    if (seq.size() < 3)
        return true;
    if (!is(seq.at(1), "into"))
        seq.insert(1, Node::word(QStringLiteral("INTO")));
    if (seq.size() < 4)
        return true;
    const Node &target = seq.at(2);
    QString table;
    const QString schema = catalog.schemaOf(target, &table);
    if (schema.isEmpty())
        return true;
    const QList<Column> cols = catalog.columns(schema, table);
    const Node &next = seq.at(3);
    // An identity takes its value from the table unless the column list names it (which
    // IDENTITY_INSERT must allow when the statement runs).
    const QString identity = Catalog::identityColumn(cols);
    if (!identity.isEmpty()) {
        identityUse.identityTable = schema.toLower() + u'.' + table.toLower();
        identityUse.identityName = table;
        identityUse.identityValue = Translated::IdentityValue::Generated;
    }
    // The columns the values go to, in their order: the list's, else the table's but an identity.
    QStringList targets;
    if (next.kind == K::Group && !(next.kids.size() && is(next.kids.at(0), "select"))) {
        for (const Seq &item : splitTop(next.kids, ",")) {
            targets << (item.size() == 1 ? (item.at(0).kind == K::Name ? lastPart(item.at(0)) : item.at(0).text) : QString());
            if (!identity.isEmpty() && targets.last().compare(identity, Qt::CaseInsensitive) == 0)
                identityUse.identityValue = Translated::IdentityValue::Explicit;
        }
    } else {
        // A value for every column, the identity's too, is one the server takes only by a
        // column list (8101).
        if (!identity.isEmpty() && valuesGiven(seq, is(seq.at(3), "default") ? -1 : 3) == cols.size()) {
            identityUse.kind = Translated::Error;
            identityUse.endsBatch = false;
            identityUse.error.sqlState = QStringLiteral("42000");
            identityUse.error.nativeError = 8101;
            identityUse.error.message = QStringLiteral("An explicit value for the identity column in table '%1' can only be "
                                                       "specified when a column list is used and IDENTITY_INSERT is ON.")
                                            .arg(table);
            return false;
        }
        Node list{K::Group, {}, {}, {}, {}};
        for (const Column &c : cols) {
            if (c.name == identity)
                continue;
            if (!list.kids.isEmpty())
                list.kids << Node::op(QStringLiteral(","));
            list.kids << Node::quoted(c.name);
            targets << c.name;
        }
        if (!identity.isEmpty())
            seq.insert(3, list);
    }
    // A text literal among the VALUES for a column of a number type converts as the server
    // converts it ('2026.7' into an int is its error 245, not 2026), and so does money put
    // into a whole-number column (rounded).
    const qsizetype values = seq.at(3).kind == K::Group ? 4 : 3;
    if (values + 1 >= seq.size() || !(is(seq.at(values), "values") || is(seq.at(values), "select")))
        return true;
    QStringList kinds, declared;
    for (const QString &name : targets) {
        QString type;
        for (const Column &c : cols)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                type = c.type;
        kinds << numberKind(type);
        declared << type;
    }
    if (is(seq.at(values), "select")) {
        if (const QString clash = types.valuesForColumns(seq, values, declared); !clash.isEmpty()) {
            identityUse = errorPiece("22018", conversionErrorNumber(clash), clash);
            return false;
        }
        return true;
    }
    for (qsizetype r = values + 1; r < seq.size(); ++r) {
        if (seq.at(r).kind != K::Group)
            continue;
        Seq &row = seq[r].kids;
        qsizetype column = 0;
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (isOp(row.at(i), ",")) {
                ++column;
                continue;
            }
            const bool alone = (i == 0 || isOp(row.at(i - 1), ",")) && (i + 1 == row.size() || isOp(row.at(i + 1), ","));
            if (alone && column < kinds.size() && !kinds.at(column).isEmpty() && row.at(i).kind == K::String) {
                textValueToNumber(row, i, kinds.at(column));
                if (i + 1 < row.size() && row.at(i + 1).kind == K::Group)
                    ++i; // the conversion's arguments
            } else if (column < declared.size() && (i == 0 || isOp(row.at(i - 1), ","))) {
                qsizetype to = i;
                while (to < row.size() && !isOp(row.at(to), ","))
                    ++to;
                if (const QString clash = valueForColumn(row, i, to, declared.at(column)); !clash.isEmpty()) {
                    identityUse = errorPiece("22018", conversionErrorNumber(clash), clash);
                    return false;
                }
                while (i + 1 < row.size() && !isOp(row.at(i + 1), ","))
                    ++i; // the rest of the value
            }
        }
    }
    return true;
}

namespace {

// Whether the nodes name MAX anywhere (a varchar(max) conversion, a column of one).
bool mentionsMax(const Seq &seq)
{
    return std::any_of(seq.cbegin(), seq.cend(), [](const Node &n) { return is(n, "max") || (n.kind == K::Group && mentionsMax(n.kids)); });
}

} // namespace

bool Dialect::Impl::selectInto(Seq &seq, qsizetype intoAt, QList<Translated> &out, ErrorInfo &error)
{
    // SELECT list INTO t FROM ...: the new table takes the source's declared column types.
    const Node target = seq.at(intoAt + 1);
    seq.remove(intoAt, 2);
    // A column made by a conversion to a whole-number type takes that type, as on the server:
    // the engine then compares it with a whole-number column as a number, through an index of
    // the new table. Any other expression's column stays without a type of its own.
    QStringList converted;
    QList<bool> longText; // an item that may give a text beyond 8000 characters (varchar(max))
    for (Seq item : selectListItems(seq)) {
        itemName(item);
        QString kind;
        if (item.size() == 2 && item.at(0).kind == K::Word && item.at(1).kind == K::Group) {
            const QString f = lowered(item.at(0).text);
            if (f == u"convert" || f == u"try_convert" || f == u"cast" || f == u"try_cast")
                kind = expressionKind(item, 0, item.size(), Scope{});
        }
        converted << (kind == u"tinyint" || kind == u"smallint" || kind == u"int" || kind == u"bigint" ? kind : QString());
        longText << mentionsMax(item);
    }
    // Any other expression's column takes the type the server gives it: a whole type where the
    // typing tells it, a text as varchar(8000) (its length the typing does not count; the
    // longest a varchar holds but max), a decimal with the precision and scale the server derives
    // where the statement tells them, else the kind it passes on ("#numeric", "#derived text"
    // for a text that may be longer), or none it can tell ("#" and untypedExpressionColumn).
    if (const auto result = types.resultColumns(seq); result.size() == converted.size()) {
        const QStringList decimals = types.decimalColumns(seq);
        for (qsizetype c = 0; c < converted.size(); ++c) {
            if (!converted.at(c).isEmpty())
                continue;
            const QString &kind = result.at(c).second;
            if (kind == u"derived text")
                converted[c] = longText.at(c) ? QStringLiteral("#derived text") : QStringLiteral("varchar(8000)");
            else if ((kindRank(kind) >= 0 && kind != u"numeric") || isDateOrBit(kind))
                converted[c] = kind;
            else if (kind == u"numeric" && decimals.size() == converted.size() && !decimals.at(c).isEmpty())
                converted[c] = decimals.at(c);
            else if (kind == u"numeric")
                converted[c] = QStringLiteral("#numeric");
            else
                converted[c] = u'#' + QLatin1String(untypedExpressionColumn);
        }
    }
    expressions(seq);
    if (untypedComparison(out))
        return true;
    const QString select = emit(seq);
    if (!selectIntos)
        return selectIntoTable(target, select, converted, out, error);
    // A translation kept to be used again makes this half again each time (selectIntoTable).
    selectIntos->append(SelectIntoMade{target, select, converted, out.size(), out.size()});
    const qsizetype made = selectIntos->size() - 1;
    const bool ok = selectIntoTable(target, select, converted, out, error);
    if (selectIntos)
        (*selectIntos)[made].to = out.size();
    return ok;
}

// SELECT ... INTO's second half, from the select as rewritten: the table with the columns the
// engine declares for the select's result as the catalogs stand now, and its fill.
bool Dialect::Impl::selectIntoTable(const Node &target, const QString &select, const QStringList &converted, QList<Translated> &out,
                                    ErrorInfo &error)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare16_v2(catalog.db, select.utf16(), -1, &st, nullptr) != SQLITE_OK) {
        error.clear();
        error.message = QString::fromUtf8(sqlite3_errmsg(catalog.db));
        error.nativeError = sqlite3_extended_errcode(catalog.db);
        translateError(error, sqlite3_errcode(catalog.db));
        return false;
    }
    QStringList defs, names;
    QList<std::pair<QString, QString>> given;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char *d = sqlite3_column_decltype(st, i);
        QString decl = d ? QString::fromUtf8(d) : QString();
        if (!d && converted.size() == sqlite3_column_count(st))
            decl = converted.at(i);
        if (decl.startsWith(u'#')) {
            given.append({name, decl.mid(1)});
            decl.clear();
        }
        // Back from the stored form to the declared T-SQL type.
        if (decl == u"INTEGER")
            decl = QStringLiteral("int identity");
        static const QRegularExpression storedType(QStringLiteral(R"(\s+(real|text|int|blob)\b)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        decl.replace(storedType, QString());
        defs << quoteIdent(name) + u' ' + decl;
        names << quoteIdent(name);
    }
    const QHash<QString, QString> stored = forms.copiedStored(st, select);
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
    if (!createTable(create, out, true, given))
        return false;
    const QString schema = schemaOfName(target);
    const QString table = lastPart(target);
    const QString insert = QStringLiteral("INSERT INTO ") + emitNode(target) + u'(' + names.join(u',') + QStringLiteral(") ") + select;
    Translated fill = sqlPiece(insert);
    // SELECT INTO is one statement: a copy that failed leaves no table behind.
    const auto drop = [this, schema, table] {
        catalog.execQuiet(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdent(schemaOfCreated(schema, table)) + u'.'
                          + quoteIdent(table));
    };
    fill.after = [this, schema, table, insert, stored, drop](ErrorInfo &e) {
        if (forms.triggersAfterFill(schemaOfCreated(schema, table), table, insert, stored, e))
            return true;
        drop();
        return false;
    };
    fill.failed = drop;
    out << fill;
    return true;
}

// CREATE VIEW name [(columns)] AS query: the view's columns of expressions take the types their
// query gives them (the engine declares none), kept in the view's text.
bool Dialect::Impl::createView(Seq &seq, QList<Translated> &out, bool orAlter)
{
    qsizetype as = 3;
    QStringList listed;
    if (as < seq.size() && seq.at(as).kind == K::Group) {
        for (const Seq &item : splitTop(seq.at(as).kids, ","))
            listed << (item.size() == 1 ? lastPart(item.at(0)) : QString());
        ++as;
    }
    if (as + 1 >= seq.size() || !is(seq.at(as), "as") || !(is(seq.at(as + 1), "select") || is(seq.at(as + 1), "with")))
        return false;
    const Seq query = seq.mid(as + 1);
    // After its common table expressions (their columns typed for the query), the query proper.
    types.newStatement(query);
    qsizetype select = 0;
    while (select < query.size() && !is(query.at(select), "select"))
        ++select;
    QList<std::pair<QString, QString>> columns = types.resultColumns(query.mid(select), listed);
    const QStringList decimals = types.decimalColumns(query.mid(select));
    for (qsizetype c = 0; c < columns.size(); ++c)
        columns[c].second = typedAsKept(columns.at(c).second, decimals.size() == columns.size() ? decimals.at(c) : QString());
    // Where the typing cannot name the columns in their order (a * of a source whose columns it
    // knows in no order, in a UNION or beside a column list), every column the engine declares
    // no type for is one whose type it cannot tell.
    if (columns.isEmpty())
        columns.append({QLatin1String(everyOtherColumn), QLatin1String(untypedExpressionColumn)});
    const QString comment = columnTypesComment(columns) + u' ' + viewQueryComment(emit(query));
    const QString prefix = emit(seq.mid(0, as + 1));
    // CREATE OR ALTER VIEW: the view made anew, the one before it put back where the new one
    // cannot be made.
    QString dropped, before;
    if (orAlter) {
        dropped = QStringLiteral("DROP VIEW IF EXISTS ") + emitNode(seq.at(2));
        QString view;
        if (const QString schema = catalog.schemaOf(seq.at(2), &view); !schema.isEmpty())
            before = catalog.createSql(schema, view);
    }
    // The query is typed as the same query alone is (the columns of a UNION by the server's
    // type precedence).
    Seq typed = seq.mid(as + 1);
    expressions(typed);
    seq = seq.mid(0, as + 1) + typed;
    if (untypedComparison(out))
        return true;
    QString sql = emit(seq);
    if (!comment.isEmpty() && sql.startsWith(prefix))
        sql = prefix + u' ' + comment + sql.mid(prefix.size());
    // The views that read it (a view of this name dropped before, or the one replaced) are typed
    // by what it gives now.
    const auto retype = [this, name = seq.at(2)](ErrorInfo &) {
        QString view;
        if (const QString schema = catalog.schemaOf(name, &view); !schema.isEmpty())
            retypeViewsReading(schema, view);
        return true;
    };
    if (!dropped.isEmpty()) {
        out << sqlPiece(dropped);
        // Never kept to be used again: the view before is read anew each time.
        Translated made = sqlPiece(sql);
        made.failed = [this, before] {
            if (!before.isEmpty())
                catalog.execQuiet(before);
        };
        made.after = retype;
        out << made;
        return true;
    }
    Translated made = sqlPiece(sql);
    made.after = retype;
    out << made;
    return true;
}

// The views that read the object, and the views that read those, are made again from their
// queries, each once and after every view it reads (so a view over two of them is typed by both
// as they are now). All of them are dropped before the first is made again: the engine forgets
// what it worked out of every view's columns whenever a view is dropped, and working out a view
// over a chain of views anew walks the whole chain again for each view below it, so a chain made
// again view by view (each dropped and made in turn) cost the cube of its length for each view.
// A view that cannot be made again (or reads nothing that was) is put back as it was.
void Dialect::Impl::retypeViewsReading(const QString &schema, const QString &object)
{
    struct View {
        QString name, sql, query;
        QStringList reads; // the changed object and the views of the ones made again that it reads
    };
    QList<View> views;
    {
        sqlite3_stmt *st = nullptr;
        const QString q = QStringLiteral("SELECT name, sql FROM ") + quoteIdent(schema)
            + QStringLiteral(".sqlite_master WHERE type = 'view'");
        if (sqlite3_prepare16_v2(catalog.db, q.utf16(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                View v;
                v.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                v.sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
                v.query = commentedViewQuery(v.sql);
                if (!v.query.isEmpty())
                    views.append(v);
            }
        sqlite3_finalize(st);
    }
    // Those that read the object, or a view that does, in the order they are reached.
    QList<qsizetype> reached;
    QSet<QString> done{object.toLower()};
    QStringList names{object};
    for (qsizetype next = 0; next < names.size(); ++next) {
        const QString name = names.at(next); // a copy: the list grows below
        const QRegularExpression reads(QStringLiteral(R"re((?<![\w$#@])"?%1"?(?![\w$#@]))re").arg(QRegularExpression::escape(name)),
                                       QRegularExpression::CaseInsensitiveOption);
        for (qsizetype i = 0; i < views.size(); ++i) {
            View &v = views[i];
            if (v.name.compare(name, Qt::CaseInsensitive) == 0 || !reads.match(v.query).hasMatch())
                continue;
            v.reads << name.toLower();
            if (!done.contains(v.name.toLower())) {
                done.insert(v.name.toLower());
                reached << i;
                names << v.name;
            }
        }
    }
    if (reached.isEmpty())
        return;
    // Each after the views it reads (where views read one another in a ring, in the order reached).
    QList<qsizetype> order;
    QSet<QString> placed{object.toLower()};
    while (order.size() < reached.size()) {
        qsizetype pick = -1;
        for (const qsizetype i : std::as_const(reached))
            if (!order.contains(i)) {
                if (pick < 0)
                    pick = i;
                const QStringList &reads = views.at(i).reads;
                if (std::all_of(reads.cbegin(), reads.cend(), [&](const QString &r) { return placed.contains(r); })) {
                    pick = i;
                    break;
                }
            }
        order << pick;
        placed.insert(views.at(pick).name.toLower());
    }
    const QString qualified = quoteIdent(schema) + u'.';
    // Made again whole or not at all: where a view can be neither made again nor put back as it
    // was, every view stays as it was.
    if (!catalog.execQuiet(QStringLiteral("SAVEPOINT tsql_views_typed")))
        return;
    const auto undo = [this] {
        catalog.execQuiet(QStringLiteral("ROLLBACK TO tsql_views_typed"));
        catalog.execQuiet(QStringLiteral("RELEASE tsql_views_typed"));
    };
    for (const qsizetype i : std::as_const(order))
        if (!catalog.execQuiet(QStringLiteral("DROP VIEW ") + qualified + quoteIdent(views.at(i).name)))
            return undo();
    static const QRegularExpression createView(QStringLiteral(R"(^\s*CREATE\s+VIEW\s+)"), QRegularExpression::CaseInsensitiveOption);
    QSet<QString> changed{object.toLower()};
    for (const qsizetype i : std::as_const(order)) {
        const View &v = views.at(i);
        bool made = false;
        if (std::any_of(v.reads.cbegin(), v.reads.cend(), [&](const QString &r) { return changed.contains(r); })) {
            const QString named = schema == u"main" ? QString(u'[' + v.name + u']')
                                                   : QString(u'[' + schema + QStringLiteral("].dbo.[") + v.name + u']');
            QList<Translated> steps;
            ErrorInfo e;
            if (translate(QStringLiteral("CREATE VIEW ") + named + QStringLiteral(" AS ") + v.query, steps, e, false)
                && catalog.execQuiet(QStringLiteral("SAVEPOINT tsql_view_typed"))) {
                made = true;
                for (const Translated &step : std::as_const(steps))
                    if (step.kind == Translated::Error || (step.kind == Translated::Sql && !catalog.execQuiet(step.sql))) {
                        made = false;
                        break;
                    }
                if (!made)
                    catalog.execQuiet(QStringLiteral("ROLLBACK TO tsql_view_typed"));
                catalog.execQuiet(QStringLiteral("RELEASE tsql_view_typed"));
            }
        }
        if (made)
            changed.insert(v.name.toLower());
        else if (QString before = v.sql; !before.contains(createView)
                 || !catalog.execQuiet(before.replace(createView, QStringLiteral("CREATE VIEW ") + qualified)))
            return undo();
    }
    catalog.execQuiet(QStringLiteral("RELEASE tsql_views_typed"));
}

} // namespace sql::sqlite
