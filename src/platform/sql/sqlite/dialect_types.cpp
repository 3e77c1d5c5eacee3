// The T-SQL dialect: the types of the values a statement compares, adds up and computes, as
// far as its columns' declared types and its literals tell them.

#include "platform/sql/sqlite/dialect_internal.h"

#include "platform/sql/sqlite/functions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>

namespace sql::sqlite::dialect {

void StatementTypes::newStatement() const
{
    statementTables.clear();
    statementTableNames.clear();
    statementCtes.clear();
}

// WITH name [(columns)] AS (query), ...: each expression's columns whose type its query tells,
// by the names the column list gives them (by position) or the query's own.
void StatementTypes::commonTableExpressions(const Seq &seq) const
{
    if (seq.isEmpty() || !is(seq.at(0), "with"))
        return;
    qsizetype i = 1;
    while (i + 2 < seq.size() && (seq.at(i).kind == K::Word || seq.at(i).kind == K::Quoted || seq.at(i).kind == K::Name)) {
        const QString name = lowered(lastPart(seq.at(i)));
        ++i;
        QStringList names;
        if (seq.at(i).kind == K::Group) {
            for (const Seq &item : splitTop(seq.at(i).kids, ","))
                names << (item.size() == 1 ? lowered(lastPart(item.at(0))) : QString());
            ++i;
        }
        if (i + 1 >= seq.size() || !is(seq.at(i), "as") || seq.at(i + 1).kind != K::Group)
            return;
        const Seq &query = seq.at(i + 1).kids;
        QHash<QString, QString> columns;
        if (!query.isEmpty() && is(query.at(0), "select") && !combinesSelects(query)) {
            const Scope inner = scopeOf(query, nullptr);
            const QList<Seq> items = selectListItems(query);
            for (qsizetype c = 0; c < items.size(); ++c) {
                Seq item = items.at(c);
                const QString own = itemName(item);
                const QString column = names.isEmpty() ? lowered(own) : names.value(c);
                const QString kind = item.isEmpty() ? QString() : expressionKind(item, 0, item.size(), inner);
                if (column.isEmpty())
                    continue;
                if (kind == u"text")
                    columns.insert(column, QStringLiteral("derived text"));
                else if (kindRank(kind) >= 0)
                    columns.insert(column, kind);
            }
        }
        statementCtes.insert(name, columns);
        i += 2;
        if (i >= seq.size() || !isOp(seq.at(i), ","))
            return;
        ++i;
    }
}

QString StatementTypes::subqueryKind(const Seq &query, const Scope *parent) const
{
    if (query.isEmpty() || !is(query.at(0), "select") || combinesSelects(query))
        return QString();
    const QList<Seq> items = selectListItems(query);
    if (items.size() != 1)
        return QString();
    Seq item = items.first();
    itemName(item);
    if (item.isEmpty())
        return QString();
    return expressionKind(item, 0, item.size(), scopeOf(query, parent));
}

namespace {

// Declared types are read for nearly every column a statement names: an ASCII one (all of them
// the engine declares) is read in place, letters in either case, with no copy; any other as Qt
// trims and lowers it.
bool isAscii(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QStringView asciiTrimmed(QStringView s)
{
    const auto space = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (!s.isEmpty() && space(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && space(s.back()))
        s.chop(1);
    return s;
}

// Whether the ASCII text starts with the lower-case word, its letters in either case.
bool startsWithWord(QStringView s, const char *word)
{
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i == s.size())
            return false;
        if (asciiLower(s.at(i).unicode()) != char16_t(word[i]))
            return false;
    }
    return true;
}

bool isWord(QStringView s, const char *word)
{
    return s.size() == qsizetype(std::strlen(word)) && startsWithWord(s, word);
}

} // namespace

bool isTextType(const QString &type)
{
    if (isAscii(type)) {
        const QStringView t = asciiTrimmed(type);
        return startsWithWord(t, "char") || startsWithWord(t, "varchar") || startsWithWord(t, "nchar")
            || startsWithWord(t, "nvarchar") || startsWithWord(t, "text") || startsWithWord(t, "character");
    }
    const QString t = type.trimmed().toLower();
    return t.startsWith(u"char") || t.startsWith(u"varchar") || t.startsWith(u"nchar") || t.startsWith(u"nvarchar")
        || t.startsWith(u"text") || t.startsWith(u"character");
}

const QHash<QString, QString> *StatementTypes::tableColumns(const Node &n, QString *name) const
{
    const QString key = lowered(n.kind == K::Name ? n.parts.join(u'.') : n.text);
    auto it = statementTables.find(key);
    if (it == statementTables.end()) {
        QString table;
        const QString schema = catalog.schemaOf(n, &table);
        std::optional<QHash<QString, QString>> cols;
        if (!schema.isEmpty())
            cols = catalog.columnTypes(schema, table);
        statementTableNames.insert(key, table);
        it = statementTables.insert(key, cols);
    }
    *name = statementTableNames.value(key);
    return it->has_value() ? &it->value() : nullptr;
}

namespace {

// The columns of the table or derived table at seq[at]: under its alias, if one follows,
// and by their own names in `byName`, where a name two of them have is ambiguous.
void addTable(Scope &scope, const Seq &seq, qsizetype at, const QHash<QString, QString> &cols,
                     QHash<QString, QString> &byName, QSet<QString> &ambiguous)
{
    qsizetype a = at + 1;
    if (a < seq.size() && is(seq.at(a), "as"))
        ++a;
    if (a < seq.size() && (seq.at(a).kind == K::Word || seq.at(a).kind == K::Quoted) && !isStopWord(seq.at(a)))
        scope.byQualifier.insert(lowered(seq.at(a).text), cols);
    // The first table's columns are shared as they are: no name of them is ambiguous yet.
    if (byName.isEmpty()) {
        byName = cols;
        return;
    }
    for (auto it = cols.cbegin(); it != cols.cend(); ++it) {
        if (byName.contains(it.key()))
            ambiguous.insert(it.key());
        byName.insert(it.key(), it.value());
    }
}

} // namespace

Scope StatementTypes::scopeOf(const Seq &seq, const Scope *parent) const
{
    Scope scope;
    scope.parent = parent;
    scope.types = this;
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
        if (const auto cte = statementCtes.constFind(lowered(lastPart(n)));
            cte != statementCtes.constEnd() && (n.kind != K::Name || n.parts.size() == 1)) {
            scope.byQualifier.insert(cte.key(), *cte);
            addTable(scope, seq, i, *cte, scope.derived, ambiguous);
            continue;
        }
        QString name;
        const QHash<QString, QString> *known = tableColumns(n, &name);
        if (!known)
            continue;
        scope.byQualifier.insert(lowered(name), *known);
        addTable(scope, seq, i, *known, scope.unqualified, ambiguous);
    }
    for (const QString &a : ambiguous) {
        scope.unqualified.remove(a);
        scope.derived.remove(a);
    }
    return scope;
}

bool combinesSelects(const Seq &query)
{
    return std::any_of(query.cbegin(), query.cend(),
                       [](const Node &n) { return is(n, "union") || is(n, "except") || is(n, "intersect"); });
}

// The items of a select's list.
QList<Seq> selectListItems(const Seq &query)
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
QString itemName(Seq &item)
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
QHash<QString, QString> StatementTypes::derivedColumns(const Seq &query, const Scope *parent) const
{
    QHash<QString, QString> out;
    if (query.isEmpty() || !is(query.at(0), "select") || combinesSelects(query))
        return out;
    const Scope inner = scopeOf(query, parent);
    for (Seq item : selectListItems(query)) {
        const QString name = itemName(item);
        if (name.isEmpty() || item.isEmpty())
            continue;
        const QString kind = expressionKind(item, 0, item.size(), inner);
        // A text is no text column of a table: RTRIM of it stays (trimmedComparisons).
        if (kind == u"text")
            out.insert(lowered(name), QStringLiteral("derived text"));
        else if (kindRank(kind) >= 0)
            out.insert(lowered(name), kind);
    }
    return out;
}

// The declared type of a column the statement names; empty when it is no known column.
QString columnType(const Node &n, const Scope &scope)
{
    if ((n.kind == K::Word && !isStopWord(n) && !is(n, "null") && !n.text.startsWith(u'@')) || n.kind == K::Quoted) {
        // Unqualified: a column of this level's tables only (an outer one is not known here).
        const QString name = lowered(n.text);
        const auto column = scope.unqualified.constFind(name);
        return column != scope.unqualified.constEnd() ? column.value() : scope.derived.value(name);
    }
    if (n.kind == K::Name && n.parts.size() == 2) {
        const QString qualifier = lowered(n.parts.at(0));
        for (const Scope *s = &scope; s; s = s->parent) {
            const auto t = s->byQualifier.constFind(qualifier);
            if (t != s->byQualifier.constEnd())
                return t->value(lowered(n.parts.at(1)));
        }
    }
    return QString();
}

// The server's type of a column the catalog declares (as mapType wrote it); empty for a
// type whose values need no conversion to it (text, ntext) or that is not known.
QString serverType(const QString &declared)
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

// The kind of number a declared type holds ("int" ... "money" ... "float"); empty for no number.
QString numberKind(const QString &declaredType)
{
    if (isAscii(declaredType)) {
        // Its first word, up to a blank or a parenthesis.
        QStringView base = asciiTrimmed(declaredType);
        for (qsizetype i = 0; i < base.size(); ++i)
            if (base.at(i) == u' ' || base.at(i) == u'(') {
                base.truncate(i);
                break;
            }
        if (isWord(base, "int") || isWord(base, "integer"))
            return QStringLiteral("int");
        for (const char *whole : {"smallint", "tinyint", "bigint"})
            if (isWord(base, whole))
                return QLatin1String(whole);
        if (isWord(base, "numeric") || isWord(base, "decimal") || isWord(base, "dec"))
            return QStringLiteral("numeric");
        if (isWord(base, "float") || isWord(base, "real") || isWord(base, "double"))
            return QStringLiteral("float");
        for (const char *money : {"money", "smallmoney"})
            if (isWord(base, money))
                return QLatin1String(money);
        return QString();
    }
    const QString base = declaredType.trimmed().section(u' ', 0, 0).section(u'(', 0, 0).toLower();
    if (base == u"int" || base == u"integer")
        return QStringLiteral("int");
    if (base == u"smallint" || base == u"tinyint" || base == u"bigint")
        return base;
    if (base == u"numeric" || base == u"decimal" || base == u"dec")
        return QStringLiteral("numeric");
    if (base == u"float" || base == u"real" || base == u"double")
        return QStringLiteral("float");
    if (base == u"money" || base == u"smallmoney")
        return base;
    return QString();
}

// A number as written: an exponent makes it a float, a point or more digits than int
// holds a numeric.
QString literalKind(const QString &number)
{
    if (number.contains(u'e') || number.contains(u'E'))
        return QStringLiteral("float");
    bool ok = false;
    const qlonglong v = number.toLongLong(&ok);
    return ok && v <= std::numeric_limits<qint32>::max() ? QStringLiteral("int") : QStringLiteral("numeric");
}

int kindRank(const QString &kind)
{
    // The server's data type precedence: decimal over money over bigint.
    static const char *const order[] = {"tinyint", "smallint", "int", "bigint", "smallmoney", "money", "numeric", "float"};
    for (int r = 0; r < 8; ++r)
        if (kind == QLatin1String(order[r]))
            return r;
    return -1;
}

// The type of the expression seq[from, to) as far as the statement tells it: a number
// kind ("tinyint" ... "float"), "text", "null", or empty when it is not known. Literals,
// columns of the statement's tables, CAST/CONVERT, the library's functions of a known
// result type, CASE, and arithmetic (+ of texts joins them) on such terms.
QString widerKind(const QString &a, const QString &b)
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

namespace {

QString typeKind(const QString &declared)
{
    if (isTextType(declared) || declared == u"derived text")
        return QStringLiteral("text");
    return numberKind(declared);
}

QString callKind(const QString &function, const Seq &args, const Scope &scope)
{
    const QString f = lowered(function);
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
    // SUM and AVG: the whole numbers as an int (a bigint's as a bigint), money as money, a
    // decimal as a decimal, a float as a float.
    if ((f == u"sum" || f == u"avg" || f == u"tsql_sum_int" || f == u"tsql_avg_int") && parts.size() == 1
        && !parts.at(0).isEmpty()) {
        const Seq &p = parts.at(0);
        const qsizetype at = is(p.at(0), "distinct") || is(p.at(0), "all") ? 1 : 0;
        const QString k = expressionKind(p, at, p.size(), scope);
        if (k == u"tinyint" || k == u"smallint")
            return QStringLiteral("int");
        if (k == u"smallmoney")
            return QStringLiteral("money");
        return kindRank(k) >= 0 ? k : QString();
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
QString caseKind(const Seq &seq, qsizetype from, qsizetype end, const Scope &scope)
{
    QString kind = QStringLiteral("null");
    caseResults(seq, from, end, [&](qsizetype result, qsizetype k) {
        kind = widerKind(kind, result < k ? expressionKind(seq, result, k, scope) : QString());
    });
    return kind == u"null" ? QString() : kind;
}

} // namespace

QString expressionKind(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope)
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
            // A subquery as a value: its one column's type.
            if (!n.kids.isEmpty() && is(n.kids.at(0), "select"))
                term = scope.types ? scope.types->subqueryKind(n.kids, &scope) : QString();
            else
                term = expressionKind(n.kids, 0, n.kids.size(), scope);
            ++i;
        } else if ((n.kind == K::Word || n.kind == K::Name) && i + 1 < to && seq.at(i + 1).kind == K::Group) {
            term = n.kind == K::Word ? callKind(n.text, seq.at(i + 1).kids, scope) : QString();
            i += 2;
            // A window's call (OVER) is of its function's type.
            if (i + 1 < to && is(seq.at(i), "over") && seq.at(i + 1).kind == K::Group)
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

} // namespace sql::sqlite::dialect
