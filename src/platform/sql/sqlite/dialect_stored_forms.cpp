// The T-SQL dialect: the triggers that keep a table's values as SQL Server stores them.

#include "platform/sql/sqlite/dialect_internal.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace sql::sqlite::dialect {

namespace {

// numeric(p,s) as stored: rounded to s decimals, refused beyond p digits.
struct NumericType {
    int precision;
    int scale;
};
NumericType numericType(const QString &precision, const QString &scale)
{
    return {precision.toInt() > 0 ? precision.toInt() : 18, scale.isEmpty() ? 0 : scale.toInt()};
}

// The condition that one of the values may not be in its stored form: one call for at
// most a hundred values (an engine function takes no more than 127 arguments).
QString maybeUnstored(const QStringList &kinds, const QStringList &values)
{
    QStringList calls;
    for (qsizetype from = 0; from < values.size(); from += 100)
        calls << QStringLiteral("tsql_maybe_unstored('%1', %2)")
                     .arg(kinds.mid(from, 100).join(u' '), values.mid(from, 100).join(QStringLiteral(", ")));
    return calls.size() == 1 ? calls.at(0) : u'(' + calls.join(QStringLiteral(" OR ")) + u')';
}

} // namespace

// The statements that drop the emulation's triggers of a table, whatever their form.
QString StoredForms::dropTriggersSql(const QString &schema, const QString &table) const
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

namespace {

// Whether the text holds UNION, EXCEPT or INTERSECT as a word of its own (in a literal too), in
// any letter case. An ASCII text is read in place; another one by the regular expression, whose
// case folding also takes letters beyond ASCII for those words' letters.
bool namesASetOperation(const QString &text)
{
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        static const QRegularExpression compound(QStringLiteral(R"(\b(union|except|intersect)\b)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        return text.contains(compound);
    }
    const auto wordCharacter = [&text](qsizetype at) {
        if (at < 0 || at >= text.size())
            return false;
        const char16_t c = text.at(at).unicode();
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t first = asciiLower(text.at(at).unicode());
        if ((first != u'u' && first != u'e' && first != u'i') || wordCharacter(at - 1))
            continue;
        for (const char *word : {"union", "except", "intersect"}) {
            if (char16_t(word[0]) != first)
                continue;
            qsizetype k = 0;
            while (word[k] && at + k < text.size() && asciiLower(text.at(at + k).unicode()) == char16_t(word[k]))
                ++k;
            if (!word[k] && !wordCharacter(at + k))
                return true;
        }
    }
    return false;
}

} // namespace

struct StoredForm {
    QString column;
    int width = 0;  // a text's declared length: a longer value is refused
    QString form;   // the column's stored form of the value X
    QString kind;   // the column's kind for tsql_maybe_unstored
};

QList<StoredForm> StoredForms::storedForms(const QString &schema, const QString &table) const
{
    QList<StoredForm> rules;
    static const QRegularExpression typeRe(QStringLiteral(R"(^\s*(\w+)(?:\s+\w+)*\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?)"));
    for (const Column &c : catalog.columns(schema, table)) {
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
        } else if (base == u"money" || base == u"smallmoney" || base == u"float" || base == u"real" || base == u"double") {
            // Beyond the type's range (an infinite number too) the server's overflow error.
            const int n = base == u"real" ? 1 : base == u"money" ? 2 : base == u"smallmoney" ? 3 : 0;
            r.form = QStringLiteral("tsql_approximate(X, '%1')").arg(base == u"double" ? QStringLiteral("float") : base);
            r.kind = QStringLiteral("a%1").arg(n);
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

namespace {

QString storedForm(const StoredForm &r, const QString &value)
{
    return QString(r.form).replace(QStringLiteral("X"), value);
}

// The refusal of a value longer than its column (empty where the column takes any).
QString overlong(const StoredForm &r, const QString &row)
{
    return r.width > 0 ? QStringLiteral("tsql_overlong(%1%2, %3)").arg(row, r.column).arg(r.width) : QString();
}

// The condition that a row (its columns named after `row`: "NEW." in a trigger) has a
// value longer than its column or not in its stored form: one call sees most rows whose
// values all are in their forms at once; each value is checked on its own only where it
// was not sure.
QString rowNotStored(const QList<StoredForm> &rules, const QString &row)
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

} // namespace

// The triggers that keep a table's values as SQL Server stores them. An insert writes
// the row again, every column in its stored form, only where a value is not yet in it;
// an update only the columns it set, each by a trigger of its own that writes the row
// again only where the value is not yet in that form, so an update of a few columns of
// many rows does not write every column of every row twice.
bool StoredForms::refreshTriggers(const QString &schema, const QString &table, ErrorInfo *error) const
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
    return sql.isEmpty() || catalog.execQuiet(sql, error);
}

// A table filled before its triggers were made gets them now. Where a row's values are
// not all in their stored forms (each row checked as the insert's trigger checks one), or
// one is too long for its column, the table is emptied and filled again by `insert`
// through the triggers, as if they had been there first.
// `stored`: columns (as quoted) whose values were copied as they stand from a column of
// that kind that keeps its values stored (see copiedStored): they are in their form.
bool StoredForms::triggersAfterFill(const QString &schema, const QString &table, const QString &insert, const QHash<QString, QString> &stored,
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
    return catalog.execQuiet(QStringLiteral("DELETE FROM %1.%2").arg(s, t), &error) && catalog.execQuiet(insert, &error);
}

// The columns of a select whose values are copied as they stand from a column of a
// table that keeps that column's values in their stored form, each with the column's
// kind: such a table carries the insert trigger and the column's update trigger, which
// store anew each row written through the engine whose value is not in its form. The
// engine names the column a result comes from also through a subquery, where the result
// is that column's value; through a compound select or a view it names the column of one
// of the parts only, so such a select has none.
QHash<QString, QString> StoredForms::copiedStored(sqlite3_stmt *st, const QString &select) const
{
    QHash<QString, QString> out;
    if (namesASetOperation(select))
        return out;
    // Any view whose name the text holds (even as part of another name) counts as read.
    sqlite3_stmt *v = nullptr;
    QStringList schemas;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &v, nullptr) == SQLITE_OK)
        while (sqlite3_step(v) == SQLITE_ROW)
            schemas << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(v, 1)));
    sqlite3_finalize(v);
    for (const QString &schema : std::as_const(schemas)) {
        Catalog::Kept *k = catalog.kept(schema);
        QStringList views;
        if (k && k->views) {
            views = *k->views;
        } else {
            const QString list = QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='view'").arg(quoteIdent(schema));
            int rc = SQLITE_ERROR;
            if (sqlite3_prepare16_v2(db, list.utf16(), -1, &v, nullptr) == SQLITE_OK)
                while ((rc = sqlite3_step(v)) == SQLITE_ROW)
                    views << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(v, 0)));
            sqlite3_finalize(v);
            if (k && rc == SQLITE_DONE)
                k->views = views;
        }
        if (std::any_of(views.cbegin(), views.cend(), [&select](const QString &view) { return select.contains(view, Qt::CaseInsensitive); }))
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
QHash<QString, QString> StoredForms::keptStored(const QString &schema, const QString &table) const
{
    Catalog::Kept *k = catalog.kept(schema);
    if (k) {
        const auto it = k->keptStored.constFind(table);
        if (it != k->keptStored.constEnd())
            return it.value();
    }
    QHash<QString, QString> out;
    // What stands between " AFTER UPDATE OF " and a " ON " after it in an update trigger's
    // text: a column stands there exactly where the text holds " AFTER UPDATE OF <column> ON ".
    QSet<QString> updated;
    bool inserts = false;
    const QString list = QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type='trigger' AND tbl_name=%2 COLLATE NOCASE")
                             .arg(quoteIdent(schema), quote(table));
    sqlite3_stmt *st = nullptr;
    int rc = SQLITE_ERROR;
    if (sqlite3_prepare16_v2(db, list.utf16(), -1, &st, nullptr) == SQLITE_OK)
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            inserts = inserts || name.compare(QStringLiteral("tsql_ins_") + table, Qt::CaseInsensitive) == 0;
            if (!name.startsWith(QStringLiteral("tsql_upd_"), Qt::CaseInsensitive))
                continue;
            const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            static const QString of = QStringLiteral(" AFTER UPDATE OF ");
            static const QString on = QStringLiteral(" ON ");
            for (qsizetype at = sql.indexOf(of); at >= 0; at = sql.indexOf(of, at + 1)) {
                const qsizetype from = at + of.size();
                for (qsizetype end = sql.indexOf(on, from); end >= 0; end = sql.indexOf(on, end + 1))
                    updated.insert(sql.mid(from, end - from));
            }
        }
    sqlite3_finalize(st);
    if (inserts)
        for (const StoredForm &r : storedForms(schema, table))
            if (updated.contains(r.column))
                out.insert(r.column, r.kind);
    if (k && rc == SQLITE_DONE)
        k->keptStored.insert(table, out);
    return out;
}

} // namespace sql::sqlite::dialect
