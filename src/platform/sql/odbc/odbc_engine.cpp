// The ODBC engine: the driver manager (unixODBC here, the system's on Windows) with the
// wide-character calls. Statements pass unchanged; column descriptions come from the driver.
// A front registered for the process may stand in front of a driver (driver_front.h).

#include "platform/sql/engine.h"
#include "platform/sql/odbc/driver_front.h"
#include "platform/sql/odbc/statement_thread.h"
#include "platform/sql/time_limit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace sql::odbc {

namespace {

// The front registered for the process (none in the program).
const DriverFrontMaker *frontMaker = nullptr;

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
    const auto field = [&](QChar letter, int length, int places = 0) {
        return FieldInfo{.name = name, .type = letter, .length = length, .decimals = places, .declaredType = {}};
    };
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return size == 0 || size > 8000 ? field(u'M', 10) : field(u'C', int(size));
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        return field(u'M', 10);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return field(u'N', int(size), decimals);
    case SQL_INTEGER:
        return field(u'N', 10);
    case SQL_SMALLINT:
        return field(u'N', 5);
    case SQL_TINYINT:
        return field(u'N', 3);
    case SQL_BIGINT:
        return field(u'N', 19);
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return field(u'N', 15, 2);
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return field(u'D', 8);
    case SQL_BIT:
        return field(u'L', 1);
    default:
        return field(u'X', int(size));
    }
}

class OdbcConnection final : public detail::EngineConnection,
                             public std::enable_shared_from_this<OdbcConnection>,
                             private DriverLink {
public:
    ~OdbcConnection() override { close(); }

    bool open(const ConnectionSettings &settings, ErrorInfo &error) override;
    void close() override;
    bool mayClose(ErrorInfo &error) const override { return !refusedWhileRunning(error, u"closed"); }
    bool isOpen() const override { return dbc_ != SQL_NULL_HDBC; }
    bool setAutoCommit(bool on, ErrorInfo &error) override;
    bool autoCommit() const override { return autoCommit_; }
    bool commit(ErrorInfo &error) override { return endTran(SQL_COMMIT, error); }
    bool rollback(ErrorInfo &error) override { return endTran(SQL_ROLLBACK, error); }
    bool transactionOpen() const override { return !autoCommit_ && (sentSinceEnd_ || lost_); }
    bool holdsWriteLock() const override { return !autoCommit_ && changeSentSinceEnd_; }
    bool execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error) override;
    QString name() const override { return QStringLiteral("odbc"); }
    QString serverName() const override { return serverName_; }
    void setLockWaitHandler(const std::function<bool(int)> *handler) override { lockWait_ = handler; }

private:
    bool refusedWhileRunning(ErrorInfo &error, QStringView what) const;
    bool endTran(SQLSMALLINT kind, ErrorInfo &error);
    void afterError(const ErrorInfo &error, bool sentBefore);
    void rolledBackHere();
    bool run(const QString &text, const QString &statement, detail::ResultSet &result, ErrorInfo &error);
    bool runStatement(SQLHSTMT stmt, const QString &textToRun, const QString &statement, detail::ResultSet &result,
                      ErrorInfo &error);
    enum class Waited { Answered, Stopped, GivenUp };
    Waited waitedFor(SQLHSTMT stmt);
    void giveUp(SQLHSTMT stmt);

public:
    // The connection was given up (giveUp()): it stands closed, its statement still running.
    bool givenUp() const { return givenUp_; }

private:
    void endTransaction(bool commit) override { SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK); }
    bool fetchAll(SQLHSTMT stmt, SQLSMALLINT columns, detail::ResultSet &result, ErrorInfo &error,
                  const QString &statement, const QString &textRun);
    bool readText(SQLHSTMT stmt, SQLUSMALLINT column, QString &text, bool &isNull, const detail::RowStore &rows,
                  const detail::ResultSet &result, ErrorInfo &error, const QString &statement);
    void declaredScales(const QString &textRun, QList<FieldInfo> &fields, const QList<SQLSMALLINT> &types) const;

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool autoCommit_ = true;
    // A statement was sent since the last commit or rollback (see Connection::transactionOpen).
    bool sentSinceEnd_ = false;
    // A statement other than a plain select was sent since then: the server may hold the
    // locks of what it changed until the transaction ends (see Connection::holdsWriteLock).
    bool changeSentSinceEnd_ = false;
    // The transaction the connection's work went into was rolled back before its COMMIT (by
    // the server for an error it rolls a transaction back for, here at the time limit): that
    // COMMIT stores nothing, and says so, until a rollback ends the matter. The server begins
    // a new transaction at the next statement, which is not kept by itself as half of the work.
    bool lost_ = false;
    QString serverName_;
    // What the driver allows of SQLGetData (SQL_GETDATA_EXTENSIONS): on a bound column, on
    // a column before a bound one, on a row of a block (positioned there by SQLSetPos).
    bool getDataOnBound_ = false;
    bool getDataAnyColumn_ = false;
    bool getDataInBlock_ = false;
    int timeoutSeconds_ = 0;
    // The front in front of the driver, where one stands (driver_front.h).
    std::unique_ptr<DriverFront> front_;
    // The connection's wait hook (Connection::setLockWaitHandler), while set: a statement then
    // runs on statementThread_ while the asking thread waits by steps and asks the hook.
    const std::function<bool(int)> *lockWait_ = nullptr;
    std::unique_ptr<StatementThread> statementThread_;
    // A statement runs there now: another one the hook's window might start meanwhile on
    // this connection is refused, never run beside it.
    bool statementRuns_ = false;
    bool givenUp_ = false;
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
    if (frontMaker)
        frontMaker->prepare(settings, connectString);
    SQLRETURN rc;
    bool ascii = true;
    for (const QChar c : std::as_const(connectString))
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        auto in = wide(connectString);
        SQLWCHAR out[1024];
        SQLSMALLINT outLength = 0;
        rc = SQLDriverConnectW(dbc_, nullptr, in.data(), SQL_NTS, out, SQLSMALLINT(sizeof(out) / sizeof(SQLWCHAR)),
                               &outLength, SQL_DRIVER_NOPROMPT);
    } else {
        // A path or password beyond ASCII: the driver manager, handing the wide form to a
        // narrow driver, sizes its copy by characters and loses the end of the UTF-8 text
        // (the driver then reads past it). The narrow call hands narrow drivers the UTF-8
        // text as it is; wide drivers get it converted by the driver manager.
        QByteArray in = connectString.toUtf8();
        SQLCHAR out[2048];
        SQLSMALLINT outLength = 0;
        rc = SQLDriverConnectA(dbc_, nullptr, reinterpret_cast<SQLCHAR *>(in.data()), SQL_NTS, out,
                               SQLSMALLINT(sizeof(out)), &outLength, SQL_DRIVER_NOPROMPT);
    }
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
    SQLUINTEGER extensions = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_GETDATA_EXTENSIONS, &extensions, sizeof(extensions), nullptr)))
        extensions = 0;
    SQLUSMALLINT setPos = SQL_FALSE;
    if (!SQL_SUCCEEDED(SQLGetFunctions(dbc_, SQL_API_SQLSETPOS, &setPos)))
        setPos = SQL_FALSE;
    getDataOnBound_ = (extensions & SQL_GD_BOUND) != 0;
    getDataAnyColumn_ = (extensions & SQL_GD_ANY_COLUMN) != 0;
    getDataInBlock_ = (extensions & SQL_GD_BLOCK) != 0 && setPos == SQL_TRUE;
    autoCommit_ = true;
    timeoutSeconds_ = qMax(0, settings.statementTimeoutSeconds);
    if (frontMaker && !frontMaker->make(settings, connectString, serverName_, front_, error)) {
        close();
        return false;
    }
    return true;
}

// While a statement runs on the connection's thread, the asking thread may still take events
// (the wait hook's window): ending the transaction the statement writes in, switching
// autocommit under it or closing the handles it runs on is refused, and nothing of it done.
bool OdbcConnection::refusedWhileRunning(ErrorInfo &error, QStringView what) const
{
    if (!statementRuns_)
        return false;
    error.clear();
    error.sqlState = QStringLiteral("HY010");
    error.message = QStringLiteral("A statement of the connection is still running: the connection cannot be ")
        + what + QStringLiteral(" before it ends");
    return true;
}

void OdbcConnection::close()
{
    ErrorInfo refused;
    if (refusedWhileRunning(refused, u"closed"))
        return;
    front_.reset();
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
    if (refusedWhileRunning(error, u"switched to another autocommit"))
        return false;
    // Switching autocommit on commits: a lost transaction's commit fails, as the COMMIT does.
    if (on && !autoCommit_ && lost_ && !endTran(SQL_COMMIT, error))
        return false;
    const SQLRETURN rc = SQLSetConnectAttrW(
        dbc_, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc)) {
        diagnose(SQL_HANDLE_DBC, dbc_, error, QString());
        return false;
    }
    // Switching autocommit on commits what was pending, as the driver does.
    if (on && !autoCommit_) {
        sentSinceEnd_ = false;
        changeSentSinceEnd_ = false;
        if (front_)
            front_->transactionEnded();
    }
    autoCommit_ = on;
    return true;
}

bool OdbcConnection::endTran(SQLSMALLINT kind, ErrorInfo &error)
{
    if (refusedWhileRunning(error, kind == SQL_COMMIT ? u"committed" : u"rolled back"))
        return false;
    if (front_)
        front_->transactionEnded();
    if (autoCommit_)
        return true;
    // What came after the rollback is not kept by itself either: it is half of the work.
    const bool lost = lost_;
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, lost ? SQL_ROLLBACK : kind))) {
        diagnose(SQL_HANDLE_DBC, dbc_, error, QString());
        return false;
    }
    sentSinceEnd_ = false;
    changeSentSinceEnd_ = false;
    lost_ = false;
    if (lost && kind == SQL_COMMIT) {
        error = detail::nothingStored();
        return false;
    }
    return true;
}

// The connection rolls its transaction back itself (a stopped wait, a server it cannot ask).
void OdbcConnection::rolledBackHere()
{
    if (!autoCommit_)
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    if (front_)
        front_->transactionEnded();
}

// After a statement failed on a connection whose work waits for its COMMIT: whether the
// transaction that held the work before it is gone. The time limit rolled it back here; other
// errors the server may have rolled it back for (a conversion error, a deadlock's victim, any
// error under XACT_ABORT), and then begins a new one at the next statement: the server says
// so in @@TRANCOUNT. Where it cannot be asked, the transaction is rolled back here, so that
// nothing is committed that may be half of the work.
void OdbcConnection::afterError(const ErrorInfo &error, bool sentBefore)
{
    // (A statement refused while another one runs changed nothing.)
    if (autoCommit_ || lost_ || givenUp_ || statementRuns_ || dbc_ == SQL_NULL_HDBC)
        return;
    // The server's transaction is gone, and its locks with it; the next statement begins another.
    const auto ended = [&](bool lost) {
        sentSinceEnd_ = false;
        changeSentSinceEnd_ = false;
        lost_ = lost;
    };
    if (error.sqlState == u"HYT00") {
        // Rolled back already, wherever it ended (runStatement, run, the front).
        if (front_)
            front_->transactionEnded();
        ended(sentBefore);
        return;
    }
    static const QString question = QStringLiteral("SELECT @@TRANCOUNT");
    detail::ResultSet count;
    ErrorInfo asked;
    const bool answered = (front_ ? front_->execute(question, count, asked, *this) : run(question, question, count, asked))
        && count.hasResult && count.rows.size() == 1;
    if (answered && count.rows.at(0, 0).toInt() > 0)
        return;
    if (!answered)
        rolledBackHere();
    // A statement the server never began (it did not compile) left no transaction either: the
    // work sent before it is lost, or the statement's own where an error ended it as it ran.
    ended(sentBefore || detail::endsTransaction(error));
}

// A driver that drops the scale of a numeric(p,s) column and describes it as a double: the
// front in front of it, where one stands, gives the scale the statement declares.
void OdbcConnection::declaredScales(const QString &textRun, QList<FieldInfo> &fields,
                                    const QList<SQLSMALLINT> &types) const
{
    if (!front_)
        return;
    QList<int> approximate;
    for (int i = 0; i < types.size(); ++i)
        if (types.at(i) == SQL_DOUBLE || types.at(i) == SQL_FLOAT || types.at(i) == SQL_REAL)
            approximate << i;
    front_->declaredScales(textRun, fields, approximate);
}

// How the layer asks for a column's values.
enum class Read {
    Integer, // SQL_C_SBIGINT (a logical value too)
    Double,  // SQL_C_DOUBLE
    Stamp,   // SQL_C_TYPE_TIMESTAMP
    Text,    // SQL_C_WCHAR: texts, and exact numbers as the server writes them
};

Read readAs(SQLSMALLINT type)
{
    switch (type) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
        return Read::Integer;
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return Read::Double;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return Read::Stamp;
    default:
        return Read::Text;
    }
}

// The characters a text column's value may take in a fetch buffer, or 0 when it is read
// piece by piece (long and unbounded texts, binary data, kinds the layer reads as text).
SQLLEN boundChars(SQLSMALLINT type, SQLULEN size)
{
    constexpr SQLULEN longest = 4000;
    switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return size > 0 && size <= longest ? SQLLEN(size) : 0;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // The digits, a sign, a point and a leading zero.
        return size > 0 && size <= 100 ? SQLLEN(size) + 3 : 0;
    default:
        return 0;
    }
}

// A column bound for block fetch: its values of a whole rowset side by side, each in
// elementBytes, and their lengths or SQL_NULL_DATA.
struct Bound {
    SQLSMALLINT cType = 0;
    SQLLEN elementBytes = 0;
    std::unique_ptr<char[]> values;
    std::unique_ptr<SQLLEN[]> indicators;
};

// Rows per fetch, and the most a rowset's buffers take.
constexpr SQLULEN blockRows = 512;
constexpr SQLLEN blockBytes = SQLLEN(1) << 20;

// Reads a text (or an exact number as text) whole with SQLGetData, piece by piece.
bool OdbcConnection::readText(SQLHSTMT stmt, SQLUSMALLINT column, QString &text, bool &isNull,
                              const detail::RowStore &rows, const detail::ResultSet &result, ErrorInfo &error,
                              const QString &statement)
{
    text.clear();
    isNull = false;
    SQLWCHAR buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(rc)) {
            diagnose(SQL_HANDLE_STMT, stmt, error, statement);
            return false;
        }
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        const qsizetype capacity = qsizetype(sizeof(buffer) / sizeof(SQLWCHAR)) - 1;
        qsizetype chunk = capacity;
        if (indicator != SQL_NO_TOTAL && indicator / qsizetype(sizeof(SQLWCHAR)) < capacity)
            chunk = indicator / qsizetype(sizeof(SQLWCHAR));
        text += fromWide(buffer, chunk);
        if (detail::resultTooLarge(rows, result, error, statement, qint64(text.size()) * 2))
            return false;
        if (rc == SQL_SUCCESS)
            return true;
    }
}

bool OdbcConnection::fetchAll(SQLHSTMT stmt, SQLSMALLINT columns, detail::ResultSet &result,
                              ErrorInfo &error, const QString &statement, const QString &textRun)
{
    QList<FieldInfo> fields;
    QList<SQLSMALLINT> types;
    std::vector<SQLLEN> chars(size_t(columns), 0);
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
        chars[size_t(i - 1)] = boundChars(type, size);
    }
    declaredScales(textRun, fields, types);

    // Which columns go into fetch buffers, and how many rows a fetch brings. Numbers and dates
    // always fit their buffer. A text may not (a driver of a database that does not hold a
    // column to its declared length): its whole value is then read again with SQLGetData,
    // which the driver must allow on a bound column, and on a row of a block, where it must
    // let the cursor be put on that row. Long and unbounded texts are read with SQLGetData a
    // row at a time, after the bound columns unless the driver reads any column in any order.
    std::vector<Read> reads(static_cast<size_t>(columns));
    std::vector<Bound> bound(static_cast<size_t>(columns));
    bool unbound = false;   // a column read with SQLGetData only
    bool boundText = false; // a bound text, which may not fit its buffer
    SQLLEN rowBytes = 0;
    for (int i = 0; i < columns; ++i) {
        const Read read = readAs(types.at(i));
        reads[size_t(i)] = read;
        Bound &b = bound[size_t(i)];
        if (!unbound || getDataAnyColumn_) {
            if (read == Read::Integer)
                b = Bound{SQL_C_SBIGINT, SQLLEN(sizeof(SQLBIGINT)), nullptr, nullptr};
            else if (read == Read::Double)
                b = Bound{SQL_C_DOUBLE, SQLLEN(sizeof(double)), nullptr, nullptr};
            else if (read == Read::Stamp)
                b = Bound{SQL_C_TYPE_TIMESTAMP, SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT)), nullptr, nullptr};
            else if (chars[size_t(i)] > 0 && getDataOnBound_)
                b = Bound{SQL_C_WCHAR, (chars[size_t(i)] + 1) * SQLLEN(sizeof(SQLWCHAR)), nullptr, nullptr};
        }
        unbound = unbound || b.elementBytes == 0;
        boundText = boundText || (b.elementBytes > 0 && read == Read::Text);
        rowBytes += b.elementBytes + SQLLEN(sizeof(SQLLEN));
    }
    SQLULEN rowset = !unbound && (!boundText || getDataInBlock_)
        ? qBound<SQLULEN>(1, SQLULEN(blockBytes / rowBytes), blockRows)
        : 1;
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(rowset, SQL_ROW_SUCCESS);
    // The statement's buffers are this call's: the driver forgets them before it returns.
    struct Unbind {
        SQLHSTMT stmt;
        ~Unbind()
        {
            SQLFreeStmt(stmt, SQL_UNBIND);
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
        }
    } unbind{stmt};
    if (rowset > 1) {
        SQLULEN taken = 0;
        if (!SQL_SUCCEEDED(SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowset), 0))
            || !SQL_SUCCEEDED(SQLGetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, &taken, 0, nullptr))
            || !SQL_SUCCEEDED(SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0)) || taken < 1
            || taken > rowset) {
            // A driver without block cursors: a row at a time.
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
            SQLSetStmtAttrW(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            rowset = 1;
        } else {
            rowset = taken;
        }
    }
    const bool statused = SQL_SUCCEEDED(SQLSetStmtAttrW(stmt, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0));
    for (int i = 0; i < columns; ++i) {
        Bound &b = bound[size_t(i)];
        if (b.elementBytes == 0)
            continue;
        b.values = std::make_unique_for_overwrite<char[]>(size_t(b.elementBytes) * rowset);
        b.indicators = std::make_unique_for_overwrite<SQLLEN[]>(rowset);
        if (!SQL_SUCCEEDED(SQLBindCol(stmt, SQLUSMALLINT(i + 1), b.cType, b.values.get(), b.elementBytes,
                                      b.indicators.get()))) {
            diagnose(SQL_HANDLE_STMT, stmt, error, statement);
            return false;
        }
    }

    detail::RowStore rows;
    rows.setColumns(columns);
    rows.sumFrom(result.summedFrom);
    QString text;
    for (;;) {
        if (!statused)
            std::fill(status.begin(), status.end(), SQLUSMALLINT(SQL_ROW_SUCCESS));
        SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            diagnose(SQL_HANDLE_STMT, stmt, error, statement);
            return false;
        }
        const SQLULEN n = rowset > 1 ? qMin(fetched, rowset) : 1;
        for (SQLULEN r = 0; r < n; ++r) {
            if (status[r] == SQL_ROW_NOROW)
                continue;
            if (status[r] == SQL_ROW_ERROR) {
                diagnose(SQL_HANDLE_STMT, stmt, error, statement);
                return false;
            }
            // A text read again with SQLGetData in a block: the cursor on its row first.
            bool positioned = rowset == 1;
            const auto position = [&] {
                if (!positioned
                    && !SQL_SUCCEEDED(SQLSetPos(stmt, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE))) {
                    diagnose(SQL_HANDLE_STMT, stmt, error, statement);
                    return false;
                }
                positioned = true;
                return true;
            };
            // A value of a column not bound, read on its own.
            const auto getData = [&](SQLUSMALLINT column, SQLSMALLINT cType, void *to, SQLLEN bytes, SQLLEN *indicator) {
                if (!position())
                    return false;
                if (!SQL_SUCCEEDED(SQLGetData(stmt, column, cType, to, bytes, indicator))) {
                    diagnose(SQL_HANDLE_STMT, stmt, error, statement);
                    return false;
                }
                return true;
            };
            for (int i = 0; i < columns; ++i) {
                const SQLUSMALLINT column = SQLUSMALLINT(i + 1);
                const FieldInfo &f = fields.at(i);
                const Bound &b = bound[size_t(i)];
                SQLLEN indicator = 0;
                const char *value = nullptr;
                if (b.elementBytes > 0) {
                    indicator = b.indicators[r];
                    value = b.values.get() + b.elementBytes * SQLLEN(r);
                }
                // A number or a date: from the buffer, or read on its own.
                const auto take = [&](SQLSMALLINT cType, auto &v) {
                    if (!value)
                        return getData(column, cType, &v, SQLLEN(sizeof v), &indicator);
                    std::memcpy(&v, value, sizeof v);
                    return true;
                };
                switch (reads[size_t(i)]) {
                case Read::Integer: {
                    SQLBIGINT v = 0;
                    if (!take(SQL_C_SBIGINT, v))
                        return false;
                    if (indicator == SQL_NULL_DATA)
                        rows.appendNull();
                    else if (f.type == u'L')
                        rows.appendBool(v != 0);
                    else
                        rows.appendInteger(qlonglong(v));
                    break;
                }
                case Read::Double: {
                    double v = 0;
                    if (!take(SQL_C_DOUBLE, v))
                        return false;
                    if (indicator == SQL_NULL_DATA)
                        rows.appendNull();
                    else
                        rows.appendDouble(v);
                    break;
                }
                case Read::Stamp: {
                    SQL_TIMESTAMP_STRUCT ts{};
                    if (!take(SQL_C_TYPE_TIMESTAMP, ts))
                        return false;
                    if (indicator == SQL_NULL_DATA)
                        rows.appendNull();
                    else
                        rows.append(QVariant(QDateTime(QDate(ts.year, ts.month, ts.day),
                                                       QTime(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000)))));
                    break;
                }
                case Read::Text: {
                    // Text, and numbers as text so decimals arrive exactly as the server has them.
                    QStringView view;
                    bool isNull = indicator == SQL_NULL_DATA;
                    const SQLLEN room = b.elementBytes - SQLLEN(sizeof(SQLWCHAR));
                    if (value && !isNull && indicator != SQL_NO_TOTAL && indicator <= room) {
                        view = QStringView(reinterpret_cast<const char16_t *>(value), indicator / SQLLEN(sizeof(SQLWCHAR)));
                    } else if (!value || !isNull) {
                        // Not bound, or longer than its buffer.
                        if (!position() || !readText(stmt, column, text, isNull, rows, result, error, statement))
                            return false;
                        view = text;
                    }
                    if (isNull) {
                        rows.appendNull();
                    } else if (f.type == u'N') {
                        bool ok = false;
                        const double d = view.trimmed().toDouble(&ok);
                        if (!ok)
                            rows.appendUtf16(view.utf16(), view.size());
                        else if (f.decimals == 0 && d == double(qlonglong(d)) && qAbs(d) < 9e15)
                            rows.appendInteger(qlonglong(d));
                        else
                            rows.appendDouble(d);
                    } else {
                        rows.appendUtf16(view.utf16(), view.size());
                    }
                    break;
                }
                }
            }
            if (detail::resultTooLarge(rows, result, error, statement))
                return false;
        }
    }
    result.fields = fields;
    result.rows = std::move(rows);
    result.hasResult = true;
    return true;
}

bool OdbcConnection::execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error)
{
    const bool sentBefore = sentSinceEnd_;
    sentSinceEnd_ = true;
    if (!autoCommit_ && !changeSentSinceEnd_) {
        // A select that makes no table holds no lock past itself under the server's read
        // committed, nor does a statement that makes, fills or drops a temporary table alone
        // (its locks are the connection's own); anything else may.
        static const QRegularExpression plainSelect(QStringLiteral("^\\s*select\\b(?![\\s\\S]*\\binto\\b)"),
                                                    QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression workTable(
            QStringLiteral("^\\s*(?:(?:insert\\s+into|update|delete\\s+from|delete|create\\s+table|drop\\s+table|truncate\\s+table)"
                           "\\s+#|select\\b(?:(?!\\binto\\b)[\\s\\S])*\\binto\\s+#)"
                           "(?![\\s\\S]*\\b(?:insert|update|delete|create|drop|alter|truncate|merge|exec|execute)\\b)"),
            QRegularExpression::CaseInsensitiveOption);
        changeSentSinceEnd_ = !plainSelect.match(statement).hasMatch() && !workTable.match(statement).hasMatch();
    }
    const bool ok = front_ ? front_->execute(statement, result, error, *this) : run(statement, statement, result, error);
    if (!ok)
        afterError(error, sentBefore);
    return ok;
}

bool OdbcConnection::run(const QString &textToRun, const QString &statement, detail::ResultSet &result, ErrorInfo &error)
{
    if (statementRuns_) {
        error.clear();
        error.statement = statement;
        error.sqlState = QStringLiteral("HY010");
        error.message = QStringLiteral("Another statement of the connection is still running");
        return false;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
        diagnose(SQL_HANDLE_DBC, dbc_, error, statement);
        return false;
    }
    if (front_)
        front_->statementBegins(timeoutSeconds_);
    bool ok = false;
    if (!lockWait_) {
        ok = runStatement(stmt, textToRun, statement, result, error);
    } else {
        if (!statementThread_)
            statementThread_ = std::make_unique<StatementThread>();
        // What the job works on is its own, so that a job given up may end after this call.
        struct Job {
            QString text, statement;
            detail::ResultSet result;
            ErrorInfo error;
            bool ok = false;
        };
        auto job = std::make_shared<Job>(Job{textToRun, statement, std::move(result), error, false});
        statementThread_->start([this, stmt, job] {
            job->ok = runStatement(stmt, job->text, job->statement, job->result, job->error);
        });
        statementRuns_ = true;
        const Waited waited = waitedFor(stmt);
        statementRuns_ = false;
        if (waited == Waited::GivenUp) {
            giveUp(stmt);
            error.clear();
            error.statement = statement;
            error.sqlState = QStringLiteral("HYT00");
            error.nativeError = lockWaitStopped;
            error.endsBatch = true;
            error.message = QStringLiteral("Čakanie na údaje, ktoré mení iná pracovná stanica, bolo zastavené, ale "
                                           "databáza príkaz neukončila ani do %1 s: spojenie s ňou bolo preto ukončené. ")
                                .arg(cancelBoundMs / 1000)
                + (autoCommit_ ? QStringLiteral("Či sa príkaz ešte uloží, nie je isté.")
                               : QStringLiteral("Neuložené zmeny budú vrátené späť, len čo príkaz skončí."));
            return false;
        }
        result = std::move(job->result);
        error = job->error;
        ok = job->ok;
        // A statement that answered before the cancel reached it, on a connection that
        // commits each statement, was stored: its own result stands.
        if (waited == Waited::Stopped && !(ok && autoCommit_)) {
            // Stopped: the statement ends as at its time limit, its transaction rolled back,
            // whatever the driver said of its end.
            rolledBackHere();
            ok = false;
            error.clear();
            error.statement = statement;
            error.sqlState = QStringLiteral("HYT00");
            error.nativeError = lockWaitStopped;
            error.message = detail::timeLimitMessage(timeoutSeconds_, lockWaitStopped);
            error.endsBatch = true;
        }
    }
    if (front_)
        front_->statementEnds();
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

// While the statement runs on the connection's thread: the wait hook is asked, in growing
// steps, whether the wait goes on, with how long the statement has waited. A front in front
// of the driver tells when its database waits for another connection's lock, and only that
// wait is asked about, from its start; a server's driver cannot tell a lock wait from a statement at
// work, so there every statement that has not answered is a wait, from its start. Answered
// unless the hook stopped it: then Stopped once the statement has ended, GivenUp when it had
// not ended cancelBoundMs after its cancel.
OdbcConnection::Waited OdbcConnection::waitedFor(SQLHSTMT stmt)
{
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int steps = int(sizeof(delays) / sizeof(delays[0]));
    QElapsedTimer clock;
    clock.start();
    for (int count = 0; !statementThread_->waitDone(delays[qMin(count, steps - 1)]); ++count) {
        int waited = int(clock.elapsed());
        if (front_) {
            waited = front_->lockWaitMs();
            if (waited < 0)
                continue;
        }
        if ((*lockWait_)(waited))
            continue;
        // The server's driver ends the statement on its cancel; a front, at its next step.
        if (front_)
            front_->cancel();
        else
            SQLCancel(stmt);
        return statementThread_->waitDone(cancelBoundMs) ? Waited::Stopped : Waited::GivenUp;
    }
    return Waited::Answered;
}

// A statement that its driver did not end after its cancel: the connection is given up. Its
// handles stay with its thread (the statement may still answer) until the statement has
// ended; then they are freed and the connection closed, its transaction rolled back, off the
// owner's thread. The owner holds another connection, closed, from here on (OdbcEngine).
void OdbcConnection::giveUp(SQLHSTMT stmt)
{
    givenUp_ = true;
    std::thread([self = shared_from_this(), stmt] {
        self->statementThread_->waitDone(-1);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }).detach();
}

bool OdbcConnection::runStatement(SQLHSTMT stmt, const QString &textToRun, const QString &statement,
                                  detail::ResultSet &result, ErrorInfo &error)
{
    // The statement's time limit: the driver cancels it and reports HYT00.
    SQLSetStmtAttrW(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeoutSeconds_)), SQL_IS_UINTEGER);
    auto text = wide(textToRun);
    QElapsedTimer clock;
    clock.start();
    // A failure at the time limit, while the statement runs or while its rows are fetched.
    auto limit = [&] {
        // Some drivers end a lock wait at the time limit with their own lock error: a
        // statement that failed after its whole time limit ran out of it all the same.
        const bool limitRanOut = timeoutSeconds_ > 0 && clock.elapsed() >= qint64(timeoutSeconds_) * 1000;
        if (error.sqlState == u"HYT00" || error.sqlState == u"S1T00" || limitRanOut) {
            // The server keeps a cancelled statement's transaction open; it is rolled back
            // here so that no half of a document stays pending.
            if (!autoCommit_)
                SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            error.sqlState = QStringLiteral("HYT00");
            error.message = detail::timeLimitMessage(timeoutSeconds_);
        }
    };
    SQLRETURN rc = SQLExecDirectW(stmt, text.data(), SQL_NTS);
    bool ok = true;
    if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc)) {
        diagnose(SQL_HANDLE_STMT, stmt, error, statement);
        ok = false;
        limit();
    }
    if (rc == SQL_NO_DATA) // a searched update or delete that found no row
        result.rowsAffected = 0;
    // Every result of the batch is consumed; the first result set is kept.
    while (ok && rc != SQL_NO_DATA) {
        SQLSMALLINT columns = 0;
        SQLNumResultCols(stmt, &columns);
        if (columns > 0) {
            if (!result.hasResult) {
                ok = fetchAll(stmt, columns, result, error, statement, textToRun);
                if (!ok) {
                    limit();
                    break;
                }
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
            limit();
        }
    }
    return ok;
}

// The ODBC connection as sql::Connection holds it: the connection itself, or, once it was given
// up (OdbcConnection::giveUp), which keeps it until its statement has ended, a closed one.
class OdbcEngine final : public detail::EngineConnection {
public:
    bool open(const ConnectionSettings &settings, ErrorInfo &error) override { return c_->open(settings, error); }
    void close() override { c_->close(); }
    bool mayClose(ErrorInfo &error) const override { return c_->mayClose(error); }
    bool isOpen() const override { return c_->isOpen(); }
    bool setAutoCommit(bool on, ErrorInfo &error) override { return c_->setAutoCommit(on, error); }
    bool autoCommit() const override { return c_->autoCommit(); }
    bool commit(ErrorInfo &error) override { return c_->commit(error); }
    bool rollback(ErrorInfo &error) override { return c_->rollback(error); }
    bool transactionOpen() const override { return c_->transactionOpen(); }
    bool holdsWriteLock() const override { return c_->holdsWriteLock(); }
    bool execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error) override
    {
        const bool ok = c_->execute(statement, result, error);
        if (c_->givenUp()) {
            c_ = std::make_shared<OdbcConnection>();
            c_->setLockWaitHandler(lockWait_);
        }
        return ok;
    }
    QString name() const override { return c_->name(); }
    QString serverName() const override { return c_->serverName(); }
    void setLockWaitHandler(const std::function<bool(int)> *handler) override
    {
        lockWait_ = handler;
        c_->setLockWaitHandler(handler);
    }

private:
    std::shared_ptr<OdbcConnection> c_ = std::make_shared<OdbcConnection>();
    const std::function<bool(int)> *lockWait_ = nullptr;
};

} // namespace

void setDriverFrontMaker(const DriverFrontMaker *maker)
{
    frontMaker = maker;
}

} // namespace sql::odbc

namespace sql::detail {

std::unique_ptr<EngineConnection> makeOdbcEngine()
{
    return std::make_unique<odbc::OdbcEngine>();
}

} // namespace sql::detail
