#include "platform/sql/sqlite/dialect.h"

#include <sqlite3.h>

namespace sql::sqlite {

struct Dialect::Impl {
    sqlite3 *db = nullptr;
    DialectContext context;
    QStringList databases;
};

Dialect::Dialect(sqlite3 *db, const DialectContext &context) : d(std::make_unique<Impl>())
{
    d->db = db;
    d->context = context;
}

Dialect::~Dialect() = default;

void Dialect::install() {}

void Dialect::addDatabase(const QString &name)
{
    d->databases << name;
}

bool Dialect::translate(const QString &text, QList<Translated> &out, ErrorInfo &)
{
    Translated t;
    t.sql = text;
    out << t;
    return true;
}

void translateError(ErrorInfo &error, int sqliteCode)
{
    const int primary = sqliteCode & 0xff;
    const QString &m = error.message;
    if (primary == SQLITE_CONSTRAINT)
        error.sqlState = QStringLiteral("23000");
    else if (m.startsWith(u"no such table"))
        error.sqlState = QStringLiteral("42S02");
    else if (m.startsWith(u"no such column"))
        error.sqlState = QStringLiteral("42S22");
    else if (m.contains(u"syntax error"))
        error.sqlState = QStringLiteral("42000");
    else if (m.contains(u"already exists"))
        error.sqlState = QStringLiteral("42S01");
    else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        error.sqlState = QStringLiteral("HYT00");
    else
        error.sqlState = QStringLiteral("HY000");
}

} // namespace sql::sqlite
