// The T-SQL dialect: the connection's databases and what their catalogs say.

#include "platform/sql/sqlite/dialect_internal.h"

#include <sqlite3.h>

namespace sql::sqlite::dialect {

QString Catalog::databaseFor(const QString &db) const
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

QList<Column> Catalog::columns(const QString &schema, const QString &table) const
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
QString Catalog::schemaOf(const Node &name, QString *table) const
{
    const QStringList p = name.kind == K::Name ? name.parts : QStringList{name.text};
    *table = p.last();
    if (p.size() >= 2)
        return exists(p.at(p.size() - 2), *table) ? p.at(p.size() - 2) : QString();
    QStringList order{QStringLiteral("temp")};
    if (!current.isEmpty())
        order << current;
    if (strict && !current.isEmpty())
        order << QLatin1String(Dialect::tempSchema);
    else if (strict)
        order << QStringLiteral("main") << QLatin1String(Dialect::tempSchema);
    else
        order << QStringLiteral("main") << databases << QLatin1String(Dialect::tempSchema);
    for (const QString &s : order)
        if (exists(s, *table))
            return s;
    return QString();
}

bool Catalog::exists(const QString &schema, const QString &table) const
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

QString Catalog::identityColumn(const QList<Column> &cols)
{
    for (const Column &c : cols)
        if (c.pk && c.type == u"INTEGER")
            return c.name;
    return QString();
}

bool Catalog::execQuiet(const QString &sql, ErrorInfo *error) const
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

} // namespace sql::sqlite::dialect
