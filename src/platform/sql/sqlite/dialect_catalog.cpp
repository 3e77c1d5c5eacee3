// The T-SQL dialect: the connection's databases and what their catalogs say.

#include "platform/sql/sqlite/dialect_internal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

namespace sql::sqlite::dialect {

// Turns a database name of the T-SQL text into the engine's schema name. An empty name, the
// connection's main name and "main" itself all give "main"; an attached database comes back in the
// spelling it is listed under, whatever the case asked for; an unknown name is returned unchanged,
// so the result is no proof that the schema exists.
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

// The kept statements belong to the connection, so the catalog must be destroyed while db is still
// open: SQLite refuses to close a connection that has unfinalized statements.
Catalog::~Catalog()
{
    for (sqlite3_stmt *st : std::as_const(versionQueries))
        sqlite3_finalize(st);
    for (sqlite3_stmt *st : std::as_const(existsQueries))
        sqlite3_finalize(st);
}

// The database's schema_version or data_version, -1 where it cannot be read.
qint64 Catalog::version(const QString &schema, const char *pragma) const
{
    // A reference into the hash: preparing through &st stores the statement for the next call.
    // After a failed prepare the slot holds null, so the next call tries again.
    sqlite3_stmt *&st = versionQueries[schema + u'\t' + QLatin1String(pragma)];
    if (!st) {
        const QString sql = QStringLiteral("PRAGMA ") + quoteIdent(schema) + u'.' + QLatin1String(pragma);
        if (sqlite3_prepare16_v3(db, sql.utf16(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            return -1;
        }
    }
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    // Resetting ends the statement's read, so it holds no lock between calls and the next step
    // reads the current value.
    sqlite3_reset(st);
    return v;
}

// Gives the schema's record of kept answers, emptied first if it may be out of date, or null where
// nothing may be kept; callers then ask the engine each time. The pointer leads into keptSchemas,
// and a later call can empty or remove the record, so fetch it again after anything that calls
// this method.
Catalog::Kept *Catalog::kept(const QString &schema) const
{
    if (!keep)
        return nullptr;
    // Autocommit is on when no transaction is open: the changes noted earlier are by now committed
    // or rolled back, and records read from here on need not be provisional.
    if (sqlite3_get_autocommit(db))
        changedInTransaction.clear();
    const qint64 schemaVersion = version(schema, "schema_version");
    if (schemaVersion < 0) {
        keptSchemas.remove(schema);
        return nullptr;
    }
    const QString name = lowered(schema);
    const quint64 schemaGeneration = schemaGenerations.value(name);
    Kept &k = keptSchemas[schema];
    // The two generations catch changes announced through schemaMayChange, for all schemas or for
    // this one; schema_version catches those the database itself counted, other connections'
    // included.
    bool holds = k.read && k.generation == generation && k.schemaGeneration == schemaGeneration && k.schemaVersion == schemaVersion;
    // A record read inside a transaction that changed the schema may describe a state later rolled
    // back, and schema_version can then repeat. Say it is read at 6 and rolled back to 5, and
    // another connection commits its own change, giving 6 again: the numbers match, but
    // data_version has moved because another connection committed.
    if (holds && k.provisional) {
        const qint64 dataVersion = version(schema, "data_version");
        holds = dataVersion >= 0 && dataVersion == k.dataVersion;
    }
    if (!holds) {
        k = Kept{};
        k.read = true;
        k.generation = generation;
        k.schemaGeneration = schemaGeneration;
        k.schemaVersion = schemaVersion;
        // The empty name stands for a change that was announced without a schema, which may
        // concern this one too.
        k.provisional = changedInTransaction.contains(name) || changedInTransaction.contains(QString());
        if (k.provisional && (k.dataVersion = version(schema, "data_version")) < 0) {
            keptSchemas.remove(schema);
            return nullptr;
        }
    }
    return &k;
}

// Announces a change of one schema, or of any of them where the name is empty. Nothing is dropped
// here: the raised counter makes kept() empty the records it touches when they are next asked for.
// Names are lowered, so records kept under different spellings of one schema all go out of date
// together.
void Catalog::schemaMayChange(const QString &schema)
{
    if (schema.isEmpty())
        ++generation;
    else
        ++schemaGenerations[lowered(schema)];
    changedInTransaction.insert(lowered(schema));
}

// Starts noting the answers given by columns(), columnTypes() and exists() in the caller's list,
// which must outlive the recording; null stops it. Clearing the keys lets a new list receive
// questions that an earlier one already had.
void Catalog::recordAnswers(QList<Answer> *into) const
{
    recording = into;
    recorded.clear();
}

// Notes the first answer to each question and skips repeats. Callers check that recording is set,
// since it is dereferenced here. The key uses the names as spelled, so the same table in another
// case is noted again.
void Catalog::record(Answer answer) const
{
    const QString key = QString::number(answer.kind) + u'\t' + answer.schema + u'\t' + answer.table;
    if (recorded.contains(key))
        return;
    recorded.insert(key);
    recording->append(std::move(answer));
}

// Asks every recorded question again and stops at the first answer that differs. It goes through
// the read methods, not the public ones, so that the check adds nothing to a recording in
// progress. An empty list holds.
bool Catalog::answersStill(const QList<Answer> &answers) const
{
    for (const Answer &a : answers) {
        switch (a.kind) {
        case Answer::Exists:
            if (readExists(a.schema, a.table) != a.exists)
                return false;
            break;
        case Answer::Columns:
            if (readColumns(a.schema, a.table) != a.columns)
                return false;
            break;
        case Answer::ColumnTypes:
            if (readColumnTypes(a.schema, a.table) != a.columnTypes)
                return false;
            break;
        }
    }
    return true;
}

QList<Column> Catalog::columns(const QString &schema, const QString &table) const
{
    QList<Column> out = readColumns(schema, table);
    if (recording)
        record(Answer{Answer::Columns, schema, table, false, out, {}});
    return out;
}

QHash<QString, QString> Catalog::columnTypes(const QString &schema, const QString &table) const
{
    QHash<QString, QString> out = readColumnTypes(schema, table);
    if (recording)
        record(Answer{Answer::ColumnTypes, schema, table, false, {}, out});
    return out;
}

bool Catalog::exists(const QString &schema, const QString &table) const
{
    const bool found = readExists(schema, table);
    if (recording)
        record(Answer{Answer::Exists, schema, table, found, {}, {}});
    return found;
}

QList<Column> Catalog::readColumns(const QString &schema, const QString &table) const
{
    Kept *k = kept(schema);
    if (k) {
        const auto it = k->columns.constFind(table);
        if (it != k->columns.constEnd())
            return it.value();
    }
    QList<Column> out;
    const QString sql = QStringLiteral("PRAGMA ") + quoteIdent(schema) + QStringLiteral(".table_info(")
        + quoteIdent(table) + u')';
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) != SQLITE_OK)
        return out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Column c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        c.type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2)));
        c.pk = sqlite3_column_int(st, 5) != 0;
        out << c;
    }
    sqlite3_finalize(st);
    // A read broken off by an error returns the columns got so far but does not keep them, so the
    // next call reads again.
    if (k && rc == SQLITE_DONE)
        k->columns.insert(table, out);
    return out;
}

// Joins the declared types with those written in the CREATE statement's comment, keyed by
// lower-case column name. A column "Total" declared without a type and commented {"total":"int"}
// becomes "int", while a declared type stays unless the comment holds one of the two untyped
// marks.
QHash<QString, QString> Catalog::readColumnTypes(const QString &schema, const QString &table) const
{
    if (Kept *k = kept(schema)) {
        const auto it = k->columnTypes.constFind(table);
        if (it != k->columnTypes.constEnd())
            return it.value();
    }
    QHash<QString, QString> out;
    const QList<Column> columns = readColumns(schema, table);
    for (const Column &c : columns)
        out.insert(c.name.toLower(), c.type);
    // The types the translation gave the columns the engine declares none for (a computed
    // column the engine does not list at all), and where it found that the server's typing
    // cannot be told (a view's UNION whose columns it cannot put together), over the engine's.
    const QHash<QString, QString> given = commentedColumnTypes(createSql(schema, table));
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        if (it.key() != QLatin1String(everyOtherColumn)
            && (out.value(it.key()).isEmpty() || it.value() == QLatin1String(untypedExpressionColumn)
                || it.value() == QLatin1String(untypedUnionColumn)))
            out.insert(it.key(), it.value());
    // The catch-all entry comes last, so it reaches just the listed columns that neither the
    // engine nor an entry of their own has given a type.
    if (const auto other = given.constFind(QLatin1String(everyOtherColumn)); other != given.cend())
        for (const Column &c : columns)
            if (out.value(c.name.toLower()).isEmpty())
                out.insert(c.name.toLower(), *other);
    // Kept where the columns themselves were read whole and kept.
    if (Kept *k = kept(schema); k && k->columns.contains(table))
        k->columnTypes.insert(table, out);
    return out;
}

// The stored CREATE text of a table or view, or an empty string where there is none or it cannot
// be read. This is where the comments written by the functions below are found again.
QString Catalog::createSql(const QString &schema, const QString &table) const
{
    QString out;
    const QString sql = QStringLiteral("SELECT sql FROM ") + quoteIdent(schema)
        + QStringLiteral(".sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?1)");
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return out;
    }
    // The length is in bytes, two for each UTF-16 unit.
    sqlite3_bind_text16(st, 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT)
        out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

namespace {

// These marks are stored inside the databases' CREATE statements and searched for letter by
// letter; with a changed mark, comments already stored would no longer be found.
constexpr char typesMark[] = "/* column types ";
constexpr char expressionsMark[] = "/* computed columns ";
constexpr char primaryKeyMark[] = "/* primary key ";

// The names and their texts as a comment of the mark: JSON, where a name or a text holding "*/"
// (which would end the comment) has its '/' escaped as well.
QString namedTextsComment(const char *mark, const QList<std::pair<QString, QString>> &texts)
{
    QJsonObject o;
    // Pairs lacking a name or a text are left out, and with none left no comment is written at
    // all. Names are lowered, so of two that differ in case alone the later replaces the earlier.
    for (const auto &[name, text] : texts)
        if (!name.isEmpty() && !text.isEmpty())
            o.insert(name.toLower(), text);
    if (o.isEmpty())
        return QString();
    QString json = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    // JSON reads "\/" as a plain "/", so parsing restores the text without any step to undo this.
    json.replace(QStringLiteral("*/"), QStringLiteral("*\\/"));
    return QLatin1String(mark) + json + QStringLiteral(" */");
}

// Every comment of the mark in a CREATE statement (the table's own, and one beside each computed
// column ALTER TABLE added), read back.
QHash<QString, QString> commentedNamedTexts(const char *mark, const QString &createSql)
{
    QHash<QString, QString> out;
    for (qsizetype at = createSql.indexOf(QLatin1String(mark)); at >= 0; at = createSql.indexOf(QLatin1String(mark), at + 1)) {
        const qsizetype from = at + qsizetype(std::strlen(mark));
        const qsizetype to = createSql.indexOf(QStringLiteral(" */"), from);
        if (to < 0)
            return out;
        const QJsonObject o = QJsonDocument::fromJson(createSql.mid(from, to - from).toUtf8()).object();
        // A name found in several comments takes its text from the last one. A comment whose JSON
        // does not parse adds nothing.
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            out.insert(it.key(), it.value().toString());
    }
    return out;
}

} // namespace

QString columnTypesComment(const QList<std::pair<QString, QString>> &types)
{
    return namedTextsComment(typesMark, types);
}

QString computedExpressionsComment(const QList<std::pair<QString, QString>> &expressions)
{
    return namedTextsComment(expressionsMark, expressions);
}

QHash<QString, QString> commentedComputedExpressions(const QString &createSql)
{
    return commentedNamedTexts(expressionsMark, createSql);
}

QString primaryKeyComment(const QList<std::pair<QString, QString>> &columns)
{
    return namedTextsComment(primaryKeyMark, columns);
}

QHash<QString, QString> commentedPrimaryKey(const QString &createSql)
{
    return commentedNamedTexts(primaryKeyMark, createSql);
}

namespace {

constexpr char queryMark[] = "/* view query ";

} // namespace

QString viewQueryComment(const QString &query)
{
    // A JSON document has an array or an object at its top, hence the array around the single
    // string; the encoding also escapes the query's quotes and line breaks.
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{query}).toJson(QJsonDocument::Compact));
    json.replace(QStringLiteral("*/"), QStringLiteral("*\\/"));
    return QLatin1String(queryMark) + json + QStringLiteral(" */");
}

// Reads the first such comment back. The result is empty where there is none, where it has no end
// or where its JSON does not parse.
QString commentedViewQuery(const QString &createSql)
{
    const qsizetype at = createSql.indexOf(QLatin1String(queryMark));
    if (at < 0)
        return QString();
    const qsizetype from = at + qsizetype(std::strlen(queryMark));
    const qsizetype to = createSql.indexOf(QStringLiteral(" */"), from);
    if (to < 0)
        return QString();
    const QJsonArray a = QJsonDocument::fromJson(createSql.mid(from, to - from).toUtf8()).array();
    return a.isEmpty() ? QString() : a.at(0).toString();
}

QHash<QString, QString> commentedColumnTypes(const QString &createSql)
{
    return commentedNamedTexts(typesMark, createSql);
}

// The schema that holds a table: the one named, else main, then the attached ones.
QString Catalog::schemaOf(const Node &name, QString *table) const
{
    const QStringList p = name.kind == K::Name ? name.parts : QStringList{name.text};
    *table = p.last();
    // A qualified name is looked up in the schema it names and nowhere else; *table is set even
    // when the result is empty.
    if (p.size() >= 2)
        return exists(p.at(p.size() - 2), *table) ? p.at(p.size() - 2) : QString();
    // The engine's own temp schema goes first, as SQLite itself resolves an unqualified name.
    QStringList order{QStringLiteral("temp")};
    if (!current.isEmpty())
        order << current;
    // Strict lookup leaves out the other attached databases: with a current database set the order
    // is temp, current, tempSchema, and main is not tried either. Without strict, the current
    // database merely goes ahead of main and the rest.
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

bool Catalog::readExists(const QString &schema, const QString &table) const
{
    Kept *k = kept(schema);
    if (k) {
        const auto it = k->exists.constFind(table);
        if (it != k->exists.constEnd())
            return it.value();
    }
    // Where the connection keeps its catalogs the query is made once for each database and
    // kept (the engine prepares it again by itself where the schema changed); elsewhere (the
    // ODBC bridge, whose driver closes the database) it is made for each question.
    sqlite3_stmt *once = nullptr;
    // One reference serves both cases: the kept slot of this schema, or the local that is
    // finalized below. With keep set, once stays null and finalizing it does nothing.
    sqlite3_stmt *&st = keep ? existsQueries[schema] : once;
    if (!st) {
        const QString sql = QStringLiteral("SELECT 1 FROM ") + quoteIdent(schema)
            + QStringLiteral(".sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?1)");
        if (sqlite3_prepare16_v3(db, sql.utf16(), -1, keep ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
            // Removing the entry leaves st dangling where it refers to that slot, so st is cleared
            // before this and must not be used after it.
            existsQueries.remove(schema); // no database of that name: nothing kept for it
            return false;
        }
    }
    sqlite3_bind_text16(st, 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_finalize(once);
    // A step that fails, on a locked database for instance, answers false for this call but is not
    // kept as proof that the table is missing.
    if (k && (found || rc == SQLITE_DONE))
        k->exists.insert(table, found);
    return found;
}

// The name of the first primary key column whose type is exactly INTEGER, or an empty string.
// SQLite makes a single key column of that type an alias of the rowid, which INT or BIGINT does
// not get.
QString Catalog::identityColumn(const QList<Column> &cols)
{
    for (const Column &c : cols)
        if (c.pk && c.type == u"INTEGER")
            return c.name;
    return QString();
}

// Runs one or more statements and reports by its result; error may be null and is left untouched
// on success. Execution stops at the first failing statement, and what ran before it is undone
// only if the caller has a transaction to roll back.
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
    // The engine allocated the message, so it is released here, after its text was copied; on
    // success it is null and this does nothing.
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

} // namespace sql::sqlite::dialect
