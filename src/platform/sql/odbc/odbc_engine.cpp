// The ODBC engine: the driver manager (unixODBC here, the system's on Windows) with the
// wide-character calls. Statements pass unchanged; column descriptions come from the driver.

#include "platform/sql/engine.h"

#include <QDateTime>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <vector>

namespace sql::odbc {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");

std::vector<SQLWCHAR> wide(const QString &s)
{
    std::vector<SQLWCHAR> out(size_t(s.size()) + 1, 0);
    std::memcpy(out.data(), s.utf16(), size_t(s.size()) * sizeof(SQLWCHAR));
    return out;
}

QString fromWide(const SQLWCHAR *p, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(p), length);
}

// The first diagnostic record of a handle (the one SQL Server puts its message in).
void diagnose(SQLSMALLINT type, SQLHANDLE handle, ErrorInfo &error, const QString &statement)
{
    error.clear();
    error.statement = statement;
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[2048];
    SQLSMALLINT length = 0;
    QStringList texts;
    for (SQLSMALLINT rec = 1;; ++rec) {
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &native, message,
                                            SQLSMALLINT(sizeof(message) / sizeof(SQLWCHAR)), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (rec == 1) {
            error.sqlState = fromWide(state, 5);
            error.nativeError = int(native);
        }
        texts << fromWide(message, qMin<qsizetype>(length, sizeof(message) / sizeof(SQLWCHAR) - 1));
    }
    error.message = texts.join(u'\n');
    if (error.message.isEmpty()) {
        error.sqlState = QStringLiteral("HY000");
        error.message = QStringLiteral("ODBC call failed");
    }
}

FieldInfo describe(const QString &name, SQLSMALLINT type, SQLULEN size, SQLSMALLINT decimals)
{
    FieldInfo f;
    f.name = name;
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        if (size == 0 || size > 8000) {
            f.type = u'M';
            f.length = 10;
        } else {
            f.type = u'C';
            f.length = int(size);
        }
        break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        f.type = u'M';
        f.length = 10;
        break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        f.type = u'N';
        f.length = int(size);
        f.decimals = decimals;
        break;
    case SQL_INTEGER:
        f.type = u'N';
        f.length = 10;
        break;
    case SQL_SMALLINT:
        f.type = u'N';
        f.length = 5;
        break;
    case SQL_TINYINT:
        f.type = u'N';
        f.length = 3;
        break;
    case SQL_BIGINT:
        f.type = u'N';
        f.length = 19;
        break;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        f.type = u'N';
        f.length = 15;
        f.decimals = 2;
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        f.type = u'D';
        f.length = 8;
        break;
    case SQL_BIT:
        f.type = u'L';
        f.length = 1;
        break;
    default:
        f.type = u'X';
        f.length = int(size);
    }
    return f;
}

class OdbcConnection final : public detail::EngineConnection {
public:
    ~OdbcConnection() override { close(); }

    bool open(const ConnectionSettings &settings, ErrorInfo &error) override;
    void close() override;
    bool isOpen() const override { return dbc_ != SQL_NULL_HDBC; }
    bool setAutoCommit(bool on, ErrorInfo &error) override;
    bool autoCommit() const override { return autoCommit_; }
    bool commit(ErrorInfo &error) override { return endTran(SQL_COMMIT, error); }
    bool rollback(ErrorInfo &error) override { return endTran(SQL_ROLLBACK, error); }
    bool execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error) override;
    QString name() const override { return QStringLiteral("odbc"); }
    QString serverName() const override { return serverName_; }

private:
    bool endTran(SQLSMALLINT kind, ErrorInfo &error);
    bool fetchAll(SQLHSTMT stmt, SQLSMALLINT columns, detail::ResultSet &result, ErrorInfo &error,
                  const QString &statement);

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool autoCommit_ = true;
    QString serverName_;
};

bool OdbcConnection::open(const ConnectionSettings &settings, ErrorInfo &error)
{
    close();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        error.sqlState = QStringLiteral("HY001");
        error.message = QStringLiteral("Cannot allocate the ODBC environment");
        env_ = SQL_NULL_HENV;
        return false;
    }
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        diagnose(SQL_HANDLE_ENV, env_, error, QString());
        dbc_ = SQL_NULL_HDBC;
        close();
        return false;
    }
    QString connectString = settings.dataSource;
    if (!connectString.contains(u'='))
        connectString = QStringLiteral("DSN=") + connectString + u';';
    if (!settings.user.isEmpty() && !connectString.contains(QStringLiteral("UID="), Qt::CaseInsensitive)) {
        if (!connectString.endsWith(u';'))
            connectString += u';';
        connectString += QStringLiteral("UID=") + settings.user + QStringLiteral(";PWD={")
            + QString(settings.password).replace(u'}', QStringLiteral("}}")) + QStringLiteral("};");
    }
    auto in = wide(connectString);
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, in.data(), SQL_NTS, out,
                                           SQLSMALLINT(sizeof(out) / sizeof(SQLWCHAR)), &outLength,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        diagnose(SQL_HANDLE_DBC, dbc_, error, QString());
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
        close();
        return false;
    }
    SQLWCHAR server[256] = {};
    SQLSMALLINT serverLength = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_SERVER_NAME, server, sizeof(server), &serverLength)))
        serverName_ = fromWide(server, serverLength / SQLSMALLINT(sizeof(SQLWCHAR)));
    autoCommit_ = true;
    return true;
}

void OdbcConnection::close()
{
    if (dbc_ != SQL_NULL_HDBC) {
        if (!autoCommit_)
            SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        dbc_ = SQL_NULL_HDBC;
    }
    if (env_ != SQL_NULL_HENV) {
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
        env_ = SQL_NULL_HENV;
    }
}

bool OdbcConnection::setAutoCommit(bool on, ErrorInfo &error)
{
    const SQLRETURN rc = SQLSetConnectAttrW(
        dbc_, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc)) {
        diagnose(SQL_HANDLE_DBC, dbc_, error, QString());
        return false;
    }
    autoCommit_ = on;
    return true;
}

bool OdbcConnection::endTran(SQLSMALLINT kind, ErrorInfo &error)
{
    if (autoCommit_)
        return true;
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, kind))) {
        diagnose(SQL_HANDLE_DBC, dbc_, error, QString());
        return false;
    }
    return true;
}

bool OdbcConnection::fetchAll(SQLHSTMT stmt, SQLSMALLINT columns, detail::ResultSet &result,
                              ErrorInfo &error, const QString &statement)
{
    QList<FieldInfo> fields;
    QList<SQLSMALLINT> types;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columns); ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(stmt, i, name, SQLSMALLINT(sizeof(name) / sizeof(SQLWCHAR)),
                                           &nameLength, &type, &size, &decimals, &nullable))) {
            diagnose(SQL_HANDLE_STMT, stmt, error, statement);
            return false;
        }
        fields << describe(fromWide(name, qMin<qsizetype>(nameLength, 255)), type, size, decimals);
        types << type;
    }
    QList<QVariantList> rows;
    for (;;) {
        SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            diagnose(SQL_HANDLE_STMT, stmt, error, statement);
            return false;
        }
        QVariantList row;
        row.reserve(columns);
        for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columns); ++i) {
            const FieldInfo &f = fields.at(i - 1);
            const SQLSMALLINT type = types.at(i - 1);
            SQLLEN indicator = 0;
            if (type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT
                || type == SQL_BIT) {
                SQLBIGINT v = 0;
                rc = SQLGetData(stmt, i, SQL_C_SBIGINT, &v, sizeof(v), &indicator);
                if (!SQL_SUCCEEDED(rc))
                    goto fail;
                if (indicator == SQL_NULL_DATA)
                    row << QVariant();
                else if (f.type == u'L')
                    row << QVariant(v != 0);
                else
                    row << QVariant(qlonglong(v));
            } else if (type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE) {
                double v = 0;
                rc = SQLGetData(stmt, i, SQL_C_DOUBLE, &v, sizeof(v), &indicator);
                if (!SQL_SUCCEEDED(rc))
                    goto fail;
                row << (indicator == SQL_NULL_DATA ? QVariant() : QVariant(v));
            } else if (type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP || type == SQL_TYPE_DATE
                       || type == SQL_DATE) {
                SQL_TIMESTAMP_STRUCT ts{};
                rc = SQLGetData(stmt, i, SQL_C_TYPE_TIMESTAMP, &ts, sizeof(ts), &indicator);
                if (!SQL_SUCCEEDED(rc))
                    goto fail;
                if (indicator == SQL_NULL_DATA)
                    row << QVariant();
                else
                    row << QVariant(QDateTime(QDate(ts.year, ts.month, ts.day),
                                              QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000))));
            } else {
                // Text, and numbers as text so decimals arrive exactly as the server has them.
                QString text;
                bool isNull = false;
                SQLWCHAR buffer[4096];
                for (;;) {
                    rc = SQLGetData(stmt, i, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
                    if (rc == SQL_NO_DATA)
                        break;
                    if (!SQL_SUCCEEDED(rc))
                        goto fail;
                    if (indicator == SQL_NULL_DATA) {
                        isNull = true;
                        break;
                    }
                    const qsizetype capacity = qsizetype(sizeof(buffer) / sizeof(SQLWCHAR)) - 1;
                    qsizetype chunk = capacity;
                    if (indicator != SQL_NO_TOTAL && indicator / qsizetype(sizeof(SQLWCHAR)) < capacity)
                        chunk = indicator / qsizetype(sizeof(SQLWCHAR));
                    text += fromWide(buffer, chunk);
                    if (rc == SQL_SUCCESS)
                        break;
                }
                if (isNull) {
                    row << QVariant();
                } else if (f.type == u'N') {
                    bool ok = false;
                    const double d = text.trimmed().toDouble(&ok);
                    if (!ok)
                        row << QVariant(text);
                    else if (f.decimals == 0 && d == double(qlonglong(d)) && qAbs(d) < 9e15)
                        row << QVariant(qlonglong(d));
                    else
                        row << QVariant(d);
                } else {
                    row << QVariant(text);
                }
            }
        }
        rows << row;
        continue;
    fail:
        diagnose(SQL_HANDLE_STMT, stmt, error, statement);
        return false;
    }
    result.fields = fields;
    result.rows = rows;
    result.hasResult = true;
    return true;
}

bool OdbcConnection::execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
        diagnose(SQL_HANDLE_DBC, dbc_, error, statement);
        return false;
    }
    auto text = wide(statement);
    SQLRETURN rc = SQLExecDirectW(stmt, text.data(), SQL_NTS);
    bool ok = true;
    if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc)) {
        diagnose(SQL_HANDLE_STMT, stmt, error, statement);
        ok = false;
    }
    if (rc == SQL_NO_DATA) // a searched update or delete that found no row
        result.rowsAffected = 0;
    // Every result of the batch is consumed; the first result set is kept.
    while (ok && rc != SQL_NO_DATA) {
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        if (columns > 0) {
            if (!result.hasResult) {
                ok = fetchAll(stmt, columns, result, error, statement);
                if (!ok)
                    break;
            }
        } else {
            SQLLEN count = -1;
            if (SQL_SUCCEEDED(SQLRowCount(stmt, &count)) && count >= 0)
                result.rowsAffected = count;
        }
        rc = SQLMoreResults(stmt);
        if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc)) {
            diagnose(SQL_HANDLE_STMT, stmt, error, statement);
            ok = false;
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

} // namespace

} // namespace sql::odbc

namespace sql::detail {

std::unique_ptr<EngineConnection> makeOdbcEngine()
{
    return std::make_unique<odbc::OdbcConnection>();
}

} // namespace sql::detail
