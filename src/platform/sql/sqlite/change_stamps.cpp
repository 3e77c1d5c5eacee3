#include "platform/sql/sqlite/change_stamps.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QScopeGuard>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace sql::sqlite {

namespace {

const char *const counts = "chg_counts";
const char *const states = "chg_states";
const char *const rowLog = "chg_rows";
// The row log's three triggers of a table.
const char *const logKinds[][2] = {{"chg_logi_", "INSERT"}, {"chg_logu_", "UPDATE"}, {"chg_logd_", "DELETE"}};
// How many of a database's last log entries are kept.
constexpr int keptEntries = 200000;
// The three triggers of a table, by the prefix of their names.
const char *const kinds[][2] = {{"chg_ins_", "INSERT"}, {"chg_upd_", "UPDATE"}, {"chg_del_", "DELETE"}};

QString ident(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString literal(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool engineTable(const char *name)
{
    return name && (std::strcmp(name, counts) == 0 || std::strcmp(name, states) == 0 || std::strcmp(name, rowLog) == 0);
}

QString utf8(const unsigned char *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// A statement with text parameters, stepped row by row.
class Query {
public:
    Query(sqlite3 *db, const QString &sql, const QStringList &params = {})
    {
        ok_ = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st_, nullptr) == SQLITE_OK;
        for (int i = 0; ok_ && i < params.size(); ++i) {
            const QByteArray p = params.at(i).toUtf8();
            ok_ = sqlite3_bind_text(st_, i + 1, p.constData(), int(p.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    ~Query() { sqlite3_finalize(st_); }
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;
    bool next()
    {
        if (!ok_)
            return false;
        const int rc = sqlite3_step(st_);
        ok_ = rc == SQLITE_ROW || rc == SQLITE_DONE;
        return rc == SQLITE_ROW;
    }
    bool ok() const { return ok_; }
    QString text(int i) const { return utf8(sqlite3_column_text(st_, i)); }
    // A text column's bytes as stored (UTF-8), valid until the next step.
    QByteArrayView bytes(int i) const
    {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st_, i));
        return QByteArrayView(t, t ? sqlite3_column_bytes(st_, i) : 0);
    }
    sqlite3_int64 integer(int i) const { return sqlite3_column_int64(st_, i); }
    sqlite3_stmt *statement() const { return st_; }

private:
    sqlite3_stmt *st_ = nullptr;
    bool ok_ = false;
};

// A trigger's text as the database keeps it (without the database's name).
QString triggerSql(const QString &table, int kind)
{
    return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN UPDATE %4 SET changes=changes+1, tag=random() WHERE name=%5; END")
        .arg(ident(QLatin1String(kinds[kind][0]) + table), QLatin1String(kinds[kind][1]), ident(table), QLatin1String(counts),
             literal(table.toLower()));
}

// A row log trigger's text as the database keeps it (without the database's name).
QString logTriggerSql(const QString &table, int kind, const QStringList &columns)
{
    const auto values = [&columns](const char *row) -> QString {
        QStringList v;
        for (const QString &c : columns)
            v << QLatin1String(row) + u'.' + ident(c);
        return QStringLiteral("json_array(") + v.join(u',') + u')';
    };
    return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN INSERT INTO %4 (name, tag, old_row, new_row) VALUES (%5, random(), %6, %7); END")
        .arg(ident(QLatin1String(logKinds[kind][0]) + table), QLatin1String(logKinds[kind][1]), ident(table), QLatin1String(rowLog),
             literal(table.toLower()), kind == 0 ? QStringLiteral("NULL") : values("old"), kind == 2 ? QStringLiteral("NULL") : values("new"));
}

// A logged row's values: the log's JSON array read back, as many values as the log names
// columns; nothing when it cannot be read so (a value the JSON cannot carry, such as an
// infinite number, or an entry another program changed), and then the log cannot tell which
// rows changed. An entry of no row (an insert's before, a delete's after) is an empty list.
std::optional<QVariantList> jsonRow(const QString &text, qsizetype columns)
{
    if (text.isEmpty())
        return QVariantList();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != columns)
        return std::nullopt;
    const QJsonArray values = document.array();
    for (const QJsonValue &v : values)
        if (v.isDouble() && !std::isfinite(v.toDouble()))
            return std::nullopt;
    return values.toVariantList();
}

// A logged row's digest: a 64-bit hash of its log entry's text (the JSON array the log's
// triggers write of its logged columns). A table's digest is the sum of its rows' digests
// modulo 2^64, in any order; the table's side is worked out by the function chg_digest over
// the same columns, which writes each row as the log's triggers write it (RowText), so that
// a row read from the table and the same row read from the log give the same text, and so
// the same digest. (It writes the text itself: json_array formats every value through the
// engine's printf, which made the pass over a table three times the cost of reading its
// columns.) The hash tells rows written unseen from the log's (an accident of another
// program), not a forger: a program that can write the file can write the states too. It
// takes the text eight bytes at a time, each word multiplied in and rotated, its length in,
// and mixes the result through to every bit (the constants and steps of the well-known 64-bit
// hashes): on rows of this size some fifty times faster than SHA-256, which made the check
// cost more than the run it let be made for some documents.
quint64 rowDigest(QByteArrayView text)
{
    constexpr quint64 p1 = 0x9E3779B185EBCA87ULL, p2 = 0xC2B2AE3D27D4EB4FULL, p3 = 0x165667B19E3779F9ULL;
    const auto rotl = [](quint64 x, int r) { return (x << r) | (x >> (64 - r)); };
    quint64 h = p3 + quint64(text.size());
    qsizetype i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        quint64 w = 0;
        std::memcpy(&w, text.data() + i, 8);
        h = rotl(h ^ rotl(w * p2, 31) * p1, 27) * p1 + p3;
    }
    quint64 tail = 0;
    if (i < text.size())
        std::memcpy(&tail, text.data() + i, std::size_t(text.size() - i));
    h = rotl(h ^ rotl((tail + quint64(text.size() - i)) * p2, 31) * p1, 27) * p1 + p3;
    h ^= h >> 33;
    h *= p2;
    h ^= h >> 29;
    h *= p3;
    h ^= h >> 32;
    return h;
}

// A digest moved by a log entry: its row before taken out, its row after put in (an insert
// has none before, a delete none after).
void moveDigest(quint64 &digest, QByteArrayView before, QByteArrayView after)
{
    if (!before.isEmpty())
        digest -= rowDigest(before);
    if (!after.isEmpty())
        digest += rowDigest(after);
}

// A row's text as the log's triggers write it, made in a buffer kept from row to row.
class RowText {
public:
    // The row's values as json_array writes them; false for a value the JSON cannot carry
    // (a blob, which json_array refuses too).
    bool make(int count, sqlite3_value **values)
    {
        text_.clear();
        text_ += '[';
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text_ += ',';
            sqlite3_value *v = values[i];
            switch (sqlite3_value_type(v)) {
            case SQLITE_NULL:
                text_ += "null";
                break;
            case SQLITE_INTEGER:
                number(sqlite3_value_int64(v));
                break;
            case SQLITE_FLOAT:
                real(sqlite3_value_double(v));
                break;
            case SQLITE_TEXT:
                quoted(sqlite3_value_text(v), sqlite3_value_bytes(v));
                break;
            default:
                return false;
            }
        }
        text_ += ']';
        return true;
    }
    QByteArrayView view() const { return QByteArrayView(text_.data(), qsizetype(text_.size())); }

private:
    void number(long long n)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
        text_.append(digits, std::size_t(end - digits));
    }
    // A real as json_array writes it: the engine's "%!.15g" (fifteen significant digits, no
    // trailing zeros but one after the point). An amount of whole cents below 10^13 (every
    // amount the office stores) is written here as that format writes it, without the
    // engine's formatting: its decimal has at most fifteen digits and the double nearest to
    // it is the value itself, so those digits are what the format gives.
    void real(double value)
    {
        if (std::isfinite(value) && std::fabs(value) < 1e13) {
            long long cents = std::llround(value * 100.0);
            if (double(cents) / 100.0 == value) {
                if (cents < 0) {
                    text_ += '-';
                    cents = -cents;
                }
                number(cents / 100);
                text_ += '.';
                const int fraction = int(cents % 100);
                text_ += char('0' + fraction / 10);
                if (fraction % 10 != 0)
                    text_ += char('0' + fraction % 10);
                return;
            }
        }
        char formatted[64];
        sqlite3_snprintf(int(sizeof formatted), formatted, "%!.15g", value);
        text_ += formatted;
    }
    // A text in quotes, a quote and a backslash escaped, the control characters escaped
    // (backspace, tab, line feed, form feed and carriage return by their letters, the others
    // by their code: u00 and two hexadecimal digits), every other byte as it is.
    void quoted(const unsigned char *text, int bytes)
    {
        static const char letter[32] = {0, 0, 0, 0, 0, 0, 0, 0, 'b', 't', 'n', 0, 'f', 'r'};
        const auto *chars = reinterpret_cast<const char *>(text);
        text_ += '"';
        int from = 0;
        for (int i = 0; i < bytes; ++i) {
            const unsigned char c = text[i];
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            text_.append(chars + from, std::size_t(i - from));
            from = i + 1;
            text_ += '\\';
            if (c >= 0x20) {
                text_ += char(c);
            } else if (letter[c]) {
                text_ += letter[c];
            } else {
                constexpr char hex[] = "0123456789abcdef";
                text_ += "u00";
                text_ += hex[c >> 4];
                text_ += hex[c & 15];
            }
        }
        text_.append(chars + from, std::size_t(bytes - from));
        text_ += '"';
    }

    std::string text_;
};

// chg_digest(column, ...): the table's digest by the columns, row by row.
void digestStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (!sum)
        return sqlite3_result_error_nomem(context);
    thread_local RowText row;
    if (!row.make(count, values))
        return sqlite3_result_error(context, "JSON cannot hold BLOB values", -1);
    *sum += rowDigest(row.view());
}

void digestFinal(sqlite3_context *context)
{
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sqlite3_int64(sum ? *sum : 0));
}

// "c<changes>.<tag>.v<schema version>" of a counted table: its count and schema version.
bool countOf(const QString &stamp, qint64 &changes, QString &version)
{
    if (!stamp.startsWith(u'c'))
        return false;
    const QStringList p = stamp.mid(1).split(u'.');
    bool ok = false;
    changes = p.value(0).toLongLong(&ok);
    version = p.value(2);
    return ok && p.size() == 3;
}

} // namespace

bool ChangeStamps::run(const QString &sql, ErrorInfo &error)
{
    own_ = true;
    char *msg = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    own_ = false;
    if (rc != SQLITE_OK) {
        error.clear();
        error.sqlState = QStringLiteral("HY000");
        error.nativeError = rc;
        error.message = msg ? QString::fromUtf8(msg) : QString::fromUtf8(sqlite3_errstr(rc));
        error.statement = sql;
    }
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

bool ChangeStamps::install(const QStringList &databases, ErrorInfo &error)
{
    sqlite3_create_function(db_, "chg_digest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, digestStep, digestFinal);
    for (const QString &schema : databases)
        if (!addTriggers(schema, error))
            return false;
    own_ = true;
    Query q(db_, QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name=?"), {QLatin1String(states)});
    const bool present = q.next();
    own_ = false;
    return present
           || run(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (state_key TEXT PRIMARY KEY, stamps TEXT NOT NULL, recorded TEXT NOT NULL)")
                      .arg(QLatin1String(states)),
                  error);
}

bool ChangeStamps::addTriggers(const QString &schema, ErrorInfo &error)
{
    const QString s = ident(schema);
    QStringList tables;
    QHash<QString, QString> present; // trigger name (lower case) -> its text
    {
        own_ = true;
        Query q(db_, QStringLiteral("SELECT type, name, sql FROM %1.sqlite_master WHERE type IN ('table','trigger')").arg(s));
        while (q.next()) {
            const QString name = q.text(1);
            if (q.text(0) == u"trigger")
                present.insert(name.toLower(), q.text(2));
            else if (!name.startsWith(u"sqlite_") && !engineTable(name.toUtf8().constData()))
                tables << name;
        }
        own_ = false;
    }
    QString sql;
    if (!present.isEmpty() || !tables.isEmpty()) {
        own_ = true;
        Query q(db_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name=?").arg(s), {QLatin1String(counts)});
        if (!q.next())
            sql += QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (name TEXT PRIMARY KEY, changes INTEGER NOT NULL, tag INTEGER NOT NULL);")
                       .arg(s, QLatin1String(counts));
        own_ = false;
    }
    for (const QString &table : std::as_const(tables)) {
        bool whole = true;
        for (int k = 0; k < 3; ++k)
            whole = whole && present.value((QLatin1String(kinds[k][0]) + table).toLower()) == triggerSql(table, k);
        if (whole)
            continue;
        for (int k = 0; k < 3; ++k)
            sql += QStringLiteral("DROP TRIGGER IF EXISTS %1.%2;").arg(s, ident(QLatin1String(kinds[k][0]) + table))
                   + QStringLiteral("CREATE TRIGGER ") + s + u'.' + triggerSql(table, k).mid(15) + u';';
        // A table that gets its triggers is counted as changed: what happened to it before
        // was not counted.
        sql += QStringLiteral("INSERT OR IGNORE INTO %1.%2 (name, changes, tag) VALUES (%3, 0, 0);")
                   .arg(s, QLatin1String(counts), literal(table.toLower()))
               + QStringLiteral("UPDATE %1.%2 SET changes=changes+1, tag=random() WHERE name=%3;")
                     .arg(s, QLatin1String(counts), literal(table.toLower()));
    }
    if (sql.isEmpty())
        return true;
    return run(QStringLiteral("SAVEPOINT chg_install;") + sql + QStringLiteral("RELEASE chg_install;"), error)
           || (run(QStringLiteral("ROLLBACK TO chg_install; RELEASE chg_install;"), error), false);
}

bool ChangeStamps::hasTriggers(const QString &schema, const QString &table)
{
    Query q(db_, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type='trigger' AND tbl_name=? COLLATE NOCASE").arg(ident(schema)),
            {table});
    int found = 0;
    while (q.next())
        for (int k = 0; k < 3; ++k)
            if (q.text(0).compare(QLatin1String(kinds[k][0]) + table, Qt::CaseInsensitive) == 0 && q.text(1) == triggerSql(table, k))
                ++found;
    return found == 3;
}

int ChangeStamps::authorize(int action, const char *a1, const char *a2, const char *db, const char *trigger)
{
    const bool ours = own_ || (trigger && std::strncmp(trigger, "chg_", 4) == 0);
    // The emulation's triggers write again, in their stored form, the values of the rows the
    // statement itself wrote.
    const bool storing = trigger && std::strncmp(trigger, "tsql_", 5) == 0;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (engineTable(a1) && !ours)
            return SQLITE_DENY;
        break;
    case SQLITE_DROP_TABLE:
        if (engineTable(a1) && !own_)
            return SQLITE_DENY;
        break;
    // A trigger dropped changes the database's schema version, which every stamp holds: no
    // statement sets the version back over it, nor writes the schema past it.
    case SQLITE_PRAGMA:
        if (!own_ && a1 && a2 && (sqlite3_stricmp(a1, "schema_version") == 0 || sqlite3_stricmp(a1, "writable_schema") == 0))
            return SQLITE_DENY;
        break;
    case SQLITE_CREATE_TABLE:
        if (db && !isLocal(QString::fromUtf8(db)))
            altered_.insert(QString::fromUtf8(db));
        break;
    case SQLITE_ALTER_TABLE: // the database comes first
        if (engineTable(a2) && !own_)
            return SQLITE_DENY;
        if (a1 && !isLocal(QString::fromUtf8(a1)))
            altered_.insert(QString::fromUtf8(a1));
        break;
    default:
        break;
    }
    if (!watching_ || paused_ > 0 || ours || storing || !a1 || engineTable(a1))
        return SQLITE_OK;
    const QString table = QString::fromUtf8(db ? db : "") + u'\t' + QString::fromUtf8(a1);
    const bool schemaTable = std::strncmp(a1, "sqlite_", 7) == 0;
    switch (action) {
    case SQLITE_READ:
        read_[table].insert(a2 && *a2 ? QString::fromUtf8(a2) : QStringLiteral("*"));
        break;
    case SQLITE_UPDATE:
        if (!schemaTable)
            read_[table].insert(a2 && *a2 ? QString::fromUtf8(a2) : QStringLiteral("*"));
        break;
    case SQLITE_INSERT:
    case SQLITE_DELETE:
        if (!schemaTable)
            read_[table].insert(QStringLiteral("*"));
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
        created_.insert(table);
        break;
    default:
        break;
    }
    return SQLITE_OK;
}

bool ChangeStamps::afterStatement(ErrorInfo &error)
{
    if (altered_.isEmpty())
        return true;
    const QSet<QString> schemas = std::exchange(altered_, {});
    for (const QString &s : schemas)
        if (!addTriggers(s, error))
            return false;
    return true;
}

void ChangeStamps::watch(const QList<RowLog> &logs)
{
    read_.clear();
    created_.clear();
    known_.clear();
    logs_ = logs;
    watching_ = true;
}

QStringList ChangeStamps::logged(const QString &table) const
{
    for (const RowLog &l : logs_)
        if (l.table.compare(table, Qt::CaseInsensitive) == 0)
            return l.columns;
    return {};
}

bool ChangeStamps::hasLogTriggers(const QString &schema, const QString &table, const QStringList &columns)
{
    Query q(db_, QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type='trigger' AND tbl_name=? COLLATE NOCASE").arg(ident(schema)),
            {table});
    int found = 0;
    while (q.next())
        for (int k = 0; k < 3; ++k)
            if (q.text(0).compare(QLatin1String(logKinds[k][0]) + table, Qt::CaseInsensitive) == 0
                && q.text(1) == logTriggerSql(table, k, columns))
                ++found;
    return found == 3;
}

bool ChangeStamps::addLogTriggers(const QString &schema, const QString &table, const QStringList &columns, ErrorInfo &error)
{
    if (hasLogTriggers(schema, table, columns))
        return true;
    const QString s = ident(schema);
    // The log begins with an entry of no table, so that a state always has an entry to name.
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, tag INTEGER NOT NULL,"
                                 " old_row TEXT, new_row TEXT);"
                                 "CREATE INDEX IF NOT EXISTS %1.chg_rows_name ON %2 (name, id);"
                                 "INSERT INTO %1.%2 (name, tag) SELECT '', random() WHERE NOT EXISTS (SELECT 1 FROM %1.%2);")
                      .arg(s, QLatin1String(rowLog));
    for (int k = 0; k < 3; ++k)
        sql += QStringLiteral("DROP TRIGGER IF EXISTS %1.%2;").arg(s, ident(QLatin1String(logKinds[k][0]) + table))
               + QStringLiteral("CREATE TRIGGER ") + s + u'.' + logTriggerSql(table, k, columns).mid(15) + u';';
    return run(QStringLiteral("SAVEPOINT chg_log;") + sql + QStringLiteral("RELEASE chg_log;"), error)
           || (run(QStringLiteral("ROLLBACK TO chg_log; RELEASE chg_log;"), error), false);
}

QString ChangeStamps::logPosition(const QString &schema)
{
    own_ = true;
    Query exists(db_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name=?").arg(ident(schema)), {QLatin1String(rowLog)});
    QString at;
    if (exists.next()) {
        Query q(db_, QStringLiteral("SELECT id, tag FROM %1.%2 ORDER BY id DESC LIMIT 1").arg(ident(schema), QLatin1String(rowLog)));
        if (q.next())
            at = QString::number(q.integer(0)) + u'.' + QString::number(q.integer(1));
    }
    own_ = false;
    return at;
}

qint64 ChangeStamps::rowCount(const QString &schema, const QString &table)
{
    const bool own = own_;
    own_ = true;
    Query q(db_, QStringLiteral("SELECT count(*) FROM %1.%2").arg(ident(schema), ident(table)));
    const qint64 n = q.next() ? q.integer(0) : -1;
    own_ = own;
    return n;
}

std::optional<quint64> ChangeStamps::digestSince(const QString &schema, const QString &table, quint64 known, qint64 at, qint64 *rows)
{
    const bool own = own_;
    own_ = true;
    Query q(db_, QStringLiteral("SELECT old_row, new_row FROM %1.%2 WHERE name=? AND id>? ORDER BY id").arg(ident(schema), QLatin1String(rowLog)),
            {table.toLower(), QString::number(at)});
    while (q.next()) {
        moveDigest(known, q.bytes(0), q.bytes(1));
        // An insert logs no row before, a delete none after.
        if (rows)
            *rows += (q.bytes(0).isEmpty() ? 1 : 0) - (q.bytes(1).isEmpty() ? 1 : 0);
    }
    own_ = own;
    return q.ok() ? std::optional<quint64>(known) : std::nullopt;
}

std::optional<qint64> ChangeStamps::entryTag(const QString &schema, qint64 id)
{
    const bool own = own_;
    own_ = true;
    Query q(db_, QStringLiteral("SELECT tag FROM %1.%2 WHERE id=?").arg(ident(schema), QLatin1String(rowLog)), {QString::number(id)});
    const std::optional<qint64> tag = q.next() ? std::optional<qint64>(q.integer(0)) : std::nullopt;
    own_ = own;
    return tag;
}

std::optional<ChangeStamps::Standing> ChangeStamps::standing(const QString &schema)
{
    const bool own = own_;
    own_ = true;
    const auto done = qScopeGuard([this, own] { own_ = own; });
    Standing s;
    const QString d = ident(schema);
    Query data(db_, QStringLiteral("PRAGMA %1.data_version").arg(d));
    Query version(db_, QStringLiteral("PRAGMA %1.schema_version").arg(d));
    if (!data.next() || !version.next())
        return std::nullopt;
    s.data = data.integer(0);
    s.schema = version.integer(0);
    const QString at = logPosition(schema);
    bool ok = false;
    s.at = at.section(u'.', 0, 0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    s.tag = at.section(u'.', 1).toLongLong(&ok);
    return ok ? std::optional<Standing>(s) : std::nullopt;
}

std::optional<quint64> ChangeStamps::digest(const QString &schema, const QString &table, const QStringList &columns)
{
    const QString key = schema + u'\t' + table.toLower();
    const std::optional<Standing> before = standing(schema);
    if (const auto kept = scanned_.constFind(key); kept != scanned_.cend()) {
        if (before && kept->columns == columns && kept->at.data == before->data && kept->at.schema == before->schema
            && entryTag(schema, kept->at.at) == kept->at.tag)
            if (const auto d = digestSince(schema, table, kept->digest, kept->at.at))
                return d;
        scanned_.remove(key);
    }
    QStringList list;
    for (const QString &c : columns)
        list << ident(c);
    const bool own = own_;
    own_ = true;
    std::optional<quint64> d;
    {
        Query q(db_, QStringLiteral("SELECT chg_digest(%1) FROM %2.%3").arg(list.join(u','), ident(schema), ident(table)));
        if (q.next())
            d = quint64(q.integer(0));
    }
    own_ = own;
    // Kept where the database stood still through the pass and the log's triggers of these
    // columns are on the table.
    if (d && before && standing(schema) == before && hasLogTriggers(schema, table, columns))
        scanned_.insert(key, ScannedDigest{columns, *d, *before});
    return d;
}

QString ChangeStamps::recorded(const QString &key)
{
    const QString hashed = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
    Query q(db_, QStringLiteral("SELECT stamps FROM main.%1 WHERE state_key=?").arg(QLatin1String(states)), {hashed});
    return q.next() ? q.text(0) : QString();
}

bool ChangeStamps::logSince(const QString &schema, const QString &table, qint64 from, const QStringList &columns, QList<ChangedRow> &rows,
                            quint64 *digest, qint64 *last)
{
    Query q(db_, QStringLiteral("SELECT old_row, new_row, id FROM %1.%2 WHERE name=? AND id>? ORDER BY id").arg(ident(schema), QLatin1String(rowLog)),
            {table.toLower(), QString::number(from)});
    while (q.next()) {
        // An entry the log cannot read back hides which rows it names.
        const auto before = jsonRow(q.text(0), columns.size()), after = jsonRow(q.text(1), columns.size());
        if (!before || !after || (before->isEmpty() && after->isEmpty()))
            return false;
        rows.append(ChangedRow{table.toLower(), *before, *after});
        if (digest)
            moveDigest(*digest, q.bytes(0), q.bytes(1));
        if (last)
            *last = q.integer(2);
    }
    return q.ok();
}

Connection::Changes ChangeStamps::changesSince(const QString &key, QList<ChangedRow> &rows, int limit)
{
    rows.clear();
    // What is read here is the engine's own, not the work's.
    own_ = true;
    const auto done = qScopeGuard([this] { own_ = false; });
    known_.clear();
    const QStringList lines = recorded(key).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return Connection::Changes::Unknown;
    QHash<QString, KnownDigest> known;
    for (const QString &line : lines) {
        const QStringList f = line.split(u'\t');
        if (f.size() < 4)
            return Connection::Changes::Unknown;
        const QString schema = f.at(0).isEmpty() ? schemaOf(f.at(1)) : f.at(0), table = f.at(1);
        const QString now = stamp(schema, table, f.at(2).split(u',', Qt::SkipEmptyParts));
        if (now == f.at(3)) {
            // Unchanged since the state: its digest stands as of the state's log entry (a row
            // written unseen meanwhile is not taken into it, and tells at the next check).
            bool digested = f.size() >= 7 && f.at(6).startsWith(u'd'), at = false, counted = false;
            const quint64 d = digested ? f.at(6).mid(1).toULongLong(&digested) : 0;
            const qint64 from = f.size() >= 5 ? f.at(4).section(u'.', 0, 0).toLongLong(&at) : 0;
            const qint64 n = f.size() >= 6 && f.at(5).startsWith(u'n') ? f.at(5).mid(1).toLongLong(&counted) : -1;
            if (digested && at && !logged(table).isEmpty())
                known.insert(schema + u'\t' + table.toLower(), KnownDigest{logged(table), d, from, counted ? n : -1});
            continue;
        }
        // Changed: its rows are known only from a log that holds every change since.
        const QStringList columns = logged(table);
        qint64 was = 0, is = 0;
        QString wasVersion, isVersion;
        if (columns.isEmpty() || f.size() < 5 || !countOf(f.at(3), was, wasVersion) || !countOf(now, is, isVersion)
            || wasVersion != isVersion || is <= was || is - was > limit - rows.size() || !hasLogTriggers(schema, table, columns))
            return Connection::Changes::Unknown;
        const qint64 from = f.at(4).section(u'.', 0, 0).toLongLong();
        if (const auto tag = entryTag(schema, from); !tag || QString::number(*tag) != f.at(4).section(u'.', 1))
            return Connection::Changes::Unknown;
        QList<ChangedRow> found;
        quint64 expectedDigest = 0;
        bool digested = f.size() >= 7 && f.at(6).startsWith(u'd');
        if (digested)
            expectedDigest = f.at(6).mid(1).toULongLong(&digested);
        qint64 last = from;
        if (!logSince(schema, table, from, columns, found, &expectedDigest, &last) || found.size() != is - was)
            return Connection::Changes::Unknown;
        // A row deleted without its triggers (a conflict clause REPLACE of another program)
        // is in neither the counter nor the log: the table then holds fewer rows than the
        // state's count moved by the log's inserts and deletes.
        if (f.size() < 6 || !f.at(5).startsWith(u'n'))
            return Connection::Changes::Unknown;
        bool counted = false;
        qint64 expected = f.at(5).mid(1).toLongLong(&counted);
        if (!counted)
            return Connection::Changes::Unknown;
        for (const ChangedRow &r : std::as_const(found))
            expected += (r.before.isEmpty() ? 1 : 0) - (r.after.isEmpty() ? 1 : 0);
        if (rowCount(schema, table) != expected)
            return Connection::Changes::Unknown;
        // Rows written without their triggers that keep the count (a row deleted and another
        // inserted, a logged value changed) are in the table's digest of its logged columns,
        // which then differs from the state's moved by the log's entries.
        if (!digested || digest(schema, table, columns) != expectedDigest)
            return Connection::Changes::Unknown;
        known.insert(schema + u'\t' + table.toLower(), KnownDigest{columns, expectedDigest, last, expected});
        rows += found;
    }
    // The state the work is made from is trusted: the digests it and the log give are the
    // work's own to remember, moved on by its own writes.
    known_ = known;
    // The state remembered after the work names every table this one named.
    for (const QString &line : lines) {
        const QStringList f = line.split(u'\t');
        QSet<QString> &columns = read_[f.at(0) + u'\t' + f.at(1)];
        for (const QString &c : f.at(2).split(u',', Qt::SkipEmptyParts))
            columns.insert(c);
    }
    return rows.isEmpty() ? Connection::Changes::Nothing : Connection::Changes::Rows;
}

QString ChangeStamps::schemaOf(const QString &table) const
{
    // As SQLite finds an unqualified name: temp, main, then the attached databases.
    Query list(db_, QStringLiteral("PRAGMA database_list"));
    QStringList order{QStringLiteral("temp")};
    while (list.next())
        if (list.text(1) != u"temp")
            order << list.text(1);
    for (const QString &s : std::as_const(order)) {
        Query q(db_, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name=? COLLATE NOCASE").arg(ident(s)), {table});
        if (q.next())
            return s;
    }
    return QString();
}

QString ChangeStamps::stamp(const QString &schema, const QString &table, const QStringList &columns)
{
    if (schema.isEmpty())
        return QStringLiteral("absent");
    const QString s = ident(schema);
    Query version(db_, QStringLiteral("PRAGMA %1.schema_version").arg(s));
    if (!version.next())
        return QString();
    const QString v = QStringLiteral("v") + QString::number(version.integer(0));
    if (table.startsWith(u"sqlite_") && !isLocal(schema))
        return v;
    Query kind(db_, QStringLiteral("SELECT type FROM %1.sqlite_master WHERE name=? COLLATE NOCASE").arg(s), {table});
    if (!kind.next() && !table.startsWith(u"sqlite_"))
        return QStringLiteral("absent");
    if (!table.startsWith(u"sqlite_") && kind.text(0) != u"table")
        return kind.text(0); // a view: its tables are stamped themselves
    if (!isLocal(schema)) {
        Query c(db_, QStringLiteral("SELECT changes, tag FROM %1.%2 WHERE name=?").arg(s, QLatin1String(counts)), {table.toLower()});
        if (!c.next())
            return QString();
        return QStringLiteral("c%1.%2.").arg(c.integer(0)).arg(c.integer(1)) + v;
    }
    // The instance's own table: a digest of the columns, row by row, in any order.
    // A row's rowid is no value of it: the statements find rows by it, and an equal table
    // filled in another order, or in another process, has other rowids.
    QStringList list;
    for (const QString &c : columns)
        if (c.compare(u"ROWID", Qt::CaseInsensitive) != 0)
            list << (c == u"*" ? c : ident(c));
    Query rows(db_, QStringLiteral("SELECT %1 FROM %2.%3").arg(list.isEmpty() ? QStringLiteral("*") : list.join(u','), s, ident(table)));
    std::vector<std::array<char, 32>> digests;
    QCryptographicHash h(QCryptographicHash::Sha256); // one for every row, begun again each time
    while (rows.next()) {
        h.reset();
        sqlite3_stmt *st = rows.statement();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // A number by its value, whether the engine keeps it as a whole number or not.
            int type = sqlite3_column_type(st, i);
            const sqlite3_int64 n = sqlite3_column_int64(st, i);
            const double d = sqlite3_column_double(st, i);
            if (type == SQLITE_INTEGER && double(n) == d && sqlite3_int64(d) == n)
                type = SQLITE_FLOAT;
            const char tag = char(type);
            h.addData(QByteArrayView(&tag, 1));
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                h.addData(QByteArrayView(reinterpret_cast<const char *>(type == SQLITE_INTEGER ? static_cast<const void *>(&n)
                                                                                                 : static_cast<const void *>(&d)),
                                         8));
            } else if (type != SQLITE_NULL) {
                const auto *p = static_cast<const char *>(sqlite3_column_blob(st, i));
                const qint64 bytes = sqlite3_column_bytes(st, i);
                h.addData(QByteArrayView(reinterpret_cast<const char *>(&bytes), sizeof bytes));
                h.addData(QByteArrayView(p, bytes));
            }
        }
        std::array<char, 32> d{};
        const QByteArrayView r = h.resultView();
        std::memcpy(d.data(), r.data(), d.size());
        digests.push_back(d);
    }
    if (!rows.ok())
        return QString();
    std::sort(digests.begin(), digests.end());
    QCryptographicHash all(QCryptographicHash::Sha256);
    for (const auto &d : digests)
        all.addData(QByteArrayView(d.data(), qsizetype(d.size())));
    return QStringLiteral("h") + QString::fromLatin1(all.result().toHex());
}

QString ChangeStamps::tableState(const QString &schema, const QString &table)
{
    const QString resolved = schema.isEmpty() ? schemaOf(table) : schema;
    if (resolved.isEmpty() || isLocal(resolved))
        return QString();
    // The table as its database names it (its triggers name it so).
    Query named(db_, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE").arg(ident(resolved)), {table});
    if (!named.next())
        return QString();
    const QString name = named.text(0);
    if (name.startsWith(u"sqlite_") || engineTable(name.toUtf8().constData()))
        return QString();
    const QString st = stamp(resolved, name, {});
    return st.startsWith(u'c') && hasTriggers(resolved, name) ? st : QString();
}

QString ChangeStamps::fileState(const QString &schema, const QString &table)
{
    const QString resolved = schema.isEmpty() ? schemaOf(table) : schema;
    if (resolved.isEmpty() || isLocal(resolved))
        return QString();
    const bool own = own_;
    own_ = true;
    const auto done = qScopeGuard([this, own] { own_ = own; });
    Query data(db_, QStringLiteral("PRAGMA %1.data_version").arg(ident(resolved)));
    Query version(db_, QStringLiteral("PRAGMA %1.schema_version").arg(ident(resolved)));
    if (!data.next() || !version.next())
        return QString();
    return QStringLiteral("d%1.v%2").arg(data.integer(0)).arg(version.integer(0));
}

void ChangeStamps::mark()
{
    marked_.clear();
    markedLog_.clear();
    markedData_.clear();
    const bool own = own_;
    own_ = true;
    QStringList schemas;
    for (Query list(db_, QStringLiteral("PRAGMA database_list")); list.next();)
        if (const QString n = list.text(1); !isLocal(n))
            schemas << n;
    for (const QString &s : std::as_const(schemas)) {
        Query version(db_, QStringLiteral("PRAGMA %1.schema_version").arg(ident(s)));
        if (!version.next())
            continue;
        const QString v = QStringLiteral("v") + QString::number(version.integer(0));
        marked_.insert(s + u'\t', v);
        markedLog_.insert(s, logPosition(s));
        own_ = true;
        Query data(db_, QStringLiteral("PRAGMA %1.data_version").arg(ident(s)));
        if (data.next())
            markedData_.insert(s, data.integer(0));
        own_ = true;
        for (Query c(db_, QStringLiteral("SELECT name, changes, tag FROM %1.%2").arg(ident(s), QLatin1String(counts))); c.next();)
            marked_.insert(s + u'\t' + c.text(0), QStringLiteral("c%1.%2.").arg(c.integer(1)).arg(c.integer(2)) + v);
    }
    own_ = own;
}

bool ChangeStamps::fileCountedSinceMark(const QString &schema)
{
    const auto marked = markedData_.constFind(schema);
    if (marked == markedData_.cend())
        return false;
    own_ = true;
    Query data(db_, QStringLiteral("PRAGMA %1.data_version").arg(ident(schema)));
    if (!data.next())
        return false;
    if (data.integer(0) == *marked)
        return true;
    // Another connection committed to the file since the mark: through this engine a commit
    // moves the counter of every table it wrote.
    own_ = true;
    for (Query c(db_, QStringLiteral("SELECT name, changes, tag FROM %1.%2").arg(ident(schema), QLatin1String(counts))); c.next();) {
        const QString now = QStringLiteral("c%1.%2.").arg(c.integer(1)).arg(c.integer(2));
        if (!marked_.value(schema + u'\t' + c.text(0)).startsWith(now))
            return true;
    }
    return false;
}

bool ChangeStamps::unchangedSinceMark()
{
    // No row of them written: none of them changed.
    QList<ChangedRow> rows;
    return changesSinceMark(rows, 0) == Connection::Changes::Nothing;
}

Connection::Changes ChangeStamps::changesSinceMark(QList<ChangedRow> &rows, int limit)
{
    rows.clear();
    if (marked_.isEmpty())
        return Connection::Changes::Unknown;
    const bool own = own_;
    own_ = true;
    const auto done = qScopeGuard([this, own] { own_ = own; });
    QSet<QString> files;
    for (auto it = read_.cbegin(); it != read_.cend(); ++it) {
        if (created_.contains(it.key()))
            continue;
        const QString schema = it.key().section(u'\t', 0, 0), table = it.key().section(u'\t', 1);
        const QString resolved = schema.isEmpty() ? schemaOf(table) : schema;
        if (!resolved.isEmpty() && isLocal(resolved))
            continue;
        if (!resolved.isEmpty() && !files.contains(resolved)) {
            // Another connection's commit to the file that moved none of its counters fired no
            // trigger: what it wrote is in no counter and no log.
            files.insert(resolved);
            if (!fileCountedSinceMark(resolved))
                return Connection::Changes::Unknown;
        }
        const QString st = stamp(resolved, table, {});
        if (st == u"view")
            continue;
        if (resolved.isEmpty() || st.isEmpty())
            return Connection::Changes::Unknown;
        // A database's own tables stand as its schema version says.
        if (table.startsWith(u"sqlite_")) {
            if (st != marked_.value(resolved + u'\t'))
                return Connection::Changes::Unknown;
            continue;
        }
        const QString was = marked_.value(resolved + u'\t' + table.toLower());
        if (!hasTriggers(resolved, table))
            return Connection::Changes::Unknown;
        if (st == was)
            continue;
        // Changed: its rows are known only from a log in place since the mark (the database's
        // schema as marked) that holds every change since.
        const QStringList columns = logged(table);
        qint64 before = 0, now = 0;
        QString beforeVersion, nowVersion;
        if (columns.isEmpty() || !countOf(was, before, beforeVersion) || !countOf(st, now, nowVersion) || beforeVersion != nowVersion
            || now <= before || now - before > limit - rows.size() || !hasLogTriggers(resolved, table, columns))
            return Connection::Changes::Unknown;
        own_ = true;
        const QString at = markedLog_.value(resolved);
        bool numbered = false;
        const qint64 from = at.section(u'.', 0, 0).toLongLong(&numbered);
        if (!numbered)
            return Connection::Changes::Unknown;
        if (const auto tag = entryTag(resolved, from); !tag || QString::number(*tag) != at.section(u'.', 1))
            return Connection::Changes::Unknown;
        const qsizetype earlier = rows.size();
        if (!logSince(resolved, table, from, columns, rows) || rows.size() - earlier != now - before)
            return Connection::Changes::Unknown;
    }
    return rows.isEmpty() ? Connection::Changes::Nothing : Connection::Changes::Rows;
}

void ChangeStamps::digestReadsNow()
{
    const bool own = own_;
    const QList<QString> tables = read_.keys();
    // The passes read one snapshot of each database (a read transaction of their own, where
    // none is open): another workstation's commit during a pass, which the log's last entry
    // would tell, does not make the pass useless, and the state under the lock moves it on
    // by the log's entries since instead of a pass there.
    ErrorInfo ignored;
    const bool snapshot = sqlite3_get_autocommit(db_) && run(QStringLiteral("BEGIN"), ignored);
    const auto done = qScopeGuard([&] {
        // A read's end that fails is rolled back: the connection is never left inside it.
        if (snapshot && !run(QStringLiteral("COMMIT"), ignored))
            run(QStringLiteral("ROLLBACK"), ignored);
        own_ = own;
    });
    for (const QString &t : tables) {
        const QString schema = t.section(u'\t', 0, 0), table = t.section(u'\t', 1);
        const QStringList kept = logged(table);
        own_ = true;
        const QString resolved = schema.isEmpty() ? schemaOf(table) : schema;
        if (kept.isEmpty() || created_.contains(t) || resolved.isEmpty() || isLocal(resolved) || !hasLogTriggers(resolved, table, kept))
            continue;
        const QString before = logPosition(resolved);
        own_ = true;
        const std::optional<quint64> d = digest(resolved, table, kept);
        // The rows counted now too: the state kept under the lock takes them moved on by the
        // log, no count of the table there.
        const qint64 rows = d ? rowCount(resolved, table) : -1;
        own_ = true;
        // One pass is one snapshot: with the log's last entry the same before and after the
        // pass and the count, they saw the table as of that entry.
        if (d && !before.isEmpty() && logPosition(resolved) == before)
            known_.insert(resolved + u'\t' + table.toLower(), KnownDigest{kept, *d, before.section(u'.', 0, 0).toLongLong(), rows});
    }
}

bool ChangeStamps::remember(const QString &key, ErrorInfo &error)
{
    watching_ = false;
    const QString hashed = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
    // The row logs asked for go on first: they change the database's schema, which the
    // stamps then take as it is.
    bool whole = true;
    QHash<QString, QString> logOf; // "schema\ttable" -> the table's database, where it is logged
    for (auto it = read_.cbegin(); whole && it != read_.cend(); ++it) {
        const QString schema = it.key().section(u'\t', 0, 0), table = it.key().section(u'\t', 1);
        const QStringList columns = logged(table);
        if (columns.isEmpty() || created_.contains(it.key()))
            continue;
        const QString resolved = schema.isEmpty() ? schemaOf(table) : schema;
        if (resolved.isEmpty() || isLocal(resolved))
            continue;
        whole = addLogTriggers(resolved, table, columns, error);
        logOf.insert(it.key(), resolved);
    }
    QStringList lines;
    for (auto it = read_.cbegin(); whole && it != read_.cend(); ++it) {
        if (created_.contains(it.key()))
            continue;
        const QString schema = it.key().section(u'\t', 0, 0), table = it.key().section(u'\t', 1);
        QStringList columns = it.value().values();
        if (columns.contains(QStringLiteral("*")))
            columns = {QStringLiteral("*")};
        std::sort(columns.begin(), columns.end());
        const QString resolved = schema.isEmpty() ? schemaOf(table) : schema;
        const QString st = stamp(resolved, table, columns);
        // A counted table is stamped only while its triggers count every change.
        whole = !st.isEmpty() && (!st.startsWith(u'c') || hasTriggers(resolved, table));
        QString line = schema + u'\t' + table + u'\t' + columns.join(u',') + u'\t' + st;
        if (logOf.contains(it.key()) && st.startsWith(u'c'))
            if (const QString at = logPosition(resolved); !at.isEmpty()) {
                line += u'\t' + at;
                const QStringList kept = logged(table);
                // Where the work was made from a trusted state, or read the table before its lock
                // (digestReadsNow), the digest and the rows it knew moved on by the log's entries
                // since (its own writes, and those of others before its lock); else the table's
                // rows now. A row written unseen meanwhile makes the next look's count or digest
                // differ from the log's, as any other does.
                const auto k = known_.constFind(resolved + u'\t' + table.toLower());
                std::optional<quint64> moved;
                qint64 n = k != known_.cend() ? k->rows : -1;
                if (k != known_.cend() && k->columns == kept)
                    moved = digestSince(resolved, table, k->digest, k->at, n >= 0 ? &n : nullptr);
                if (!moved || n < 0)
                    n = rowCount(resolved, table);
                if (n >= 0) {
                    line += QStringLiteral("\tn") + QString::number(n);
                    // The digest, only where the log keeps every column the work read of the
                    // table: a value it does not keep could change unseen.
                    // ("*" of a counted table: its rows read by no column, as count(*) does, or
                    // written; their number is the count's.)
                    const bool all = std::all_of(columns.cbegin(), columns.cend(), [&kept](const QString &c) {
                        return c == u"*" || kept.contains(c, Qt::CaseInsensitive);
                    });
                    std::optional<quint64> d;
                    if (all) {
                        d = moved;
                        if (!d)
                            d = digest(resolved, table, kept);
                    }
                    if (d)
                        line += QStringLiteral("\td") + QString::number(*d);
                }
            }
        lines << line;
    }
    // The log keeps its last entries only.
    for (const QString &schema : QSet<QString>(logOf.cbegin(), logOf.cend()))
        if (whole)
            run(QStringLiteral("DELETE FROM %1.%2 WHERE id < (SELECT max(id) FROM %1.%2) - %3").arg(ident(schema), QLatin1String(rowLog)).arg(keptEntries),
                error);
    read_.clear();
    created_.clear();
    known_.clear();
    if (!whole) {
        // What cannot be stamped is made again next time: an earlier state of the work goes.
        run(QStringLiteral("DELETE FROM main.%1 WHERE state_key=%2").arg(QLatin1String(states), literal(hashed)), error);
        return false;
    }
    std::sort(lines.begin(), lines.end());
    own_ = true;
    Query put(db_,
              QStringLiteral("INSERT OR REPLACE INTO main.%1 (state_key, stamps, recorded) VALUES (?, ?, datetime('now'))")
                  .arg(QLatin1String(states)),
              {hashed, lines.join(u'\n')});
    const bool ok = put.ok() && !put.next() && put.ok();
    own_ = false;
    if (!ok) {
        error.clear();
        error.sqlState = QStringLiteral("HY000");
        error.message = utf8(reinterpret_cast<const unsigned char *>(sqlite3_errmsg(db_)));
        return false;
    }
    // States not made again for a month (a condition no longer asked for) go.
    return run(QStringLiteral("DELETE FROM main.%1 WHERE recorded < datetime('now', '-30 days')").arg(QLatin1String(states)), error);
}

bool ChangeStamps::unchanged(const QString &key)
{
    const QStringList lines = recorded(key).split(u'\n', Qt::SkipEmptyParts);
    bool same = !lines.isEmpty();
    for (qsizetype i = 0; same && i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(u'\t');
        same = f.size() >= 4 && stamp(f.at(0).isEmpty() ? schemaOf(f.at(1)) : f.at(0), f.at(1), f.at(2).split(u',', Qt::SkipEmptyParts)) == f.at(3);
    }
    return same;
}

} // namespace sql::sqlite
