// The T-SQL dialect: the columns of a select's result that give dates.

#include "platform/sql/sqlite/dialect_internal.h"

namespace sql::sqlite::dialect {

// SQLite declares the type of a result column only where it is a table's column. A column
// that computes a date (DATEADD, GETDATE, EOMONTH, CONVERT to datetime, ...) is told to
// the reader by its name, with the server's type: "datetime", "smalldatetime" or "date".
// Only where the engine gives the value in a date's stored form; the datetime2, time and
// datetimeoffset texts stay texts.
struct StatementTypes::DateColumns {
    QHash<QString, QHash<QString, QString>> byQualifier; // derived table's alias -> column -> type
    QHash<QString, QString> unqualified;                 // of all the derived tables
};

namespace {

int dateRank(const QString &type)
{
    return type == u"date" ? 0 : type == u"smalldatetime" ? 1 : type == u"datetime" ? 2 : -1;
}

QString dateType(const QString &declared)
{
    const QString t = serverType(declared);
    return dateRank(t) >= 0 ? t : QString();
}

// The type two date results share ("null" for a NULL), empty when one is no date.
QString widerDate(const QString &a, const QString &b)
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
qsizetype termEnd(const Seq &seq, qsizetype at, qsizetype to)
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

} // namespace

QString StatementTypes::dateOfCall(const QString &function, const Seq &args, const Scope &scope, const DateColumns &dates) const
{
    const QString f = lowered(function);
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
    // A value the typing converted already: tsql_convert('type', value).
    if (f == u"tsql_convert" && parts.size() == 2 && parts.at(0).size() == 1 && parts.at(0).at(0).kind == K::String) {
        const QString &written = parts.at(0).at(0).text;
        return dateType(written.mid(1, written.size() - 2));
    }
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

QString StatementTypes::dateOfCase(const Seq &seq, qsizetype from, qsizetype end, const Scope &scope, const DateColumns &dates) const
{
    QString type = QStringLiteral("null");
    caseResults(seq, from, end, [&](qsizetype result, qsizetype k) {
        type = widerDate(type, result < k ? dateOf(seq, result, k, scope, dates) : QString());
    });
    return dateRank(type) >= 0 ? type : QString();
}

// The date type of seq[from, to): a date term alone, or a datetime with days added or
// taken away (a number after it, or before it with +); "null" for NULL; else empty.
QString StatementTypes::dateOf(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope, const DateColumns &dates) const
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

QString StatementTypes::dateOfColumn(const Node &n, const Scope &scope, const DateColumns &dates) const
{
    if (n.kind == K::Name && n.parts.size() == 2) {
        const auto t = dates.byQualifier.constFind(lowered(n.parts.at(0)));
        if (t != dates.byQualifier.constEnd())
            return t->value(lowered(n.parts.at(1)));
    } else if (n.kind != K::Name) {
        const QString d = dates.unqualified.value(lowered(n.text));
        if (!d.isEmpty())
            return d;
    }
    return dateType(columnType(n, scope));
}

QString StatementTypes::dateOfExpression(const Seq &seq, qsizetype from, qsizetype to, const Scope &scope) const
{
    return dateOf(seq, from, to, scope, DateColumns());
}

// The columns of a select (one, no UNION) that give dates, by their names: its derived
// tables' as well, where a * or their name brings them out.
QHash<QString, QString> StatementTypes::dateColumns(const Seq &query, const Scope *parent) const
{
    if (query.isEmpty() || !is(query.at(0), "select") || combinesSelects(query))
        return {};
    return dateColumnsOf(query, scopeOf(query, parent));
}

QHash<QString, QString> StatementTypes::dateColumnsOf(const Seq &query, const Scope &scope) const
{
    QHash<QString, QString> out;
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
            dates.byQualifier.insert(lowered(query.at(a).text), inner);
        dates.unqualified.insert(inner);
    }
    for (Seq item : selectListItems(query)) {
        if (item.size() == 1 && isOp(item.at(0), "*")) {
            out.insert(dates.unqualified);
            continue;
        }
        if (item.size() == 1 && item.at(0).kind == K::Name && item.at(0).parts.last() == u"*") {
            out.insert(dates.byQualifier.value(lowered(item.at(0).parts.at(0))));
            continue;
        }
        QString name = itemName(item);
        if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        if (name.isEmpty() || item.isEmpty())
            continue;
        const QString type = dateOf(item, 0, item.size(), scope, dates);
        if (dateRank(type) >= 0)
            out.insert(lowered(name), type);
    }
    return out;
}

} // namespace sql::sqlite::dialect
