/*
 * Runs SQL on one of two engines, sqlite or odbc, behind a common engine interface, and builds the
 * literals that go into its statements. A Connection picks its engine from the settings, owns it,
 * and guards how a transaction may end. Select and Statement fetch that engine from the connection
 * for each run, so the connection must outlive them. A Select holds its rows in memory and moves a
 * cursor over them; in paged form it holds only the keys and reads the rows page by page.
 * Positions and record numbers count from 1, the indexes beneath them from 0.
 */
#include "platform/sql/sql.h"

#include "platform/rt/numbers.h"
#include "platform/sql/data_source.h"
#include "platform/sql/engine.h"
#include "platform/sql/table_marks.h"
#include "platform/sql/time_limit.h"
#include "platform/sql/trace.h"
#include "platform/sql/tsql_statements.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <utility>

namespace sql {

namespace {
// One hook for the connections of the whole process. It may be empty, so each use tests it before
// the call.
StatementTrace g_trace;
} // namespace

void setStatementTrace(StatementTrace trace) { g_trace = std::move(trace); }

// ---------------------------------------------------------------------------------------
// ErrorInfo

QString ErrorInfo::text() const
{
    // With a state the text reads like "[08003] Connection not open"; without one the brackets are
    // left out.
    if (sqlState.isEmpty())
        return message;
    return u'[' + sqlState + u"] " + message;
}

namespace detail {

// Turns the cause of an ended wait into the message shown. The seconds appear only where a limit
// ran out; a wait that was stopped, or a statement that was never run, has no limit to name. A
// cause not listed gets the last text, which leaves open whether the statement waited or merely
// took too long.
QString timeLimitMessage(int seconds, int cause)
{
    // Shown to the clerk as it stands, so in the system's language.
    switch (cause) {
    case lockWaitEnded:
        return QStringLiteral("Vypršal časový limit príkazu SQL (%1 s): príkaz čakal na údaje, ktoré mení iná "
                              "pracovná stanica. Neuložené zmeny boli vrátené späť, skúste to znova.")
            .arg(seconds);
    case lockWaitStopped:
        return QStringLiteral("Čakanie na údaje, ktoré mení iná pracovná stanica, bolo zastavené. Neuložené zmeny "
                              "boli vrátené späť.");
    case waitsForItsOwnWorkstation:
        return QStringLiteral("Príkaz by čakal na údaje, ktoré v nedokončenom zápise mení táto pracovná stanica "
                              "sama: nebol vykonaný. Neuložené zmeny boli vrátené späť.");
    case statementCancelled:
        return QStringLiteral("Vypršal časový limit príkazu SQL (%1 s): príkaz trval príliš dlho. Neuložené "
                              "zmeny boli vrátené späť.")
            .arg(seconds);
    default:
        break;
    }
    return QStringLiteral("Vypršal časový limit príkazu SQL (%1 s): príkaz čakal na údaje, ktoré mení iná "
                          "pracovná stanica, alebo trval príliš dlho. Neuložené zmeny boli vrátené späť, "
                          "skúste to znova.")
        .arg(seconds);
}

ErrorInfo nothingStored()
{
    ErrorInfo error;
    error.sqlState = QStringLiteral("25000");
    error.nativeError = 3930;
    error.message = QStringLiteral("The transaction was rolled back by an error before this COMMIT: nothing of it "
                                   "was stored.");
    return error;
}

// Tells by the native error number whether an error takes the whole transaction with it. The
// conversion errors count by number alone; 1205 counts only together with state 40001. Anything
// else is taken to leave the transaction standing.
bool endsTransaction(const ErrorInfo &error)
{
    switch (error.nativeError) {
    case 241:  // a text that is no date and/or time
    case 242:  // a date out of its type's range
    case 235:  // a text that is no money
    case 245:  // a text that is no integer
    case 248:  // an integer out of int's range
    case 8114: // a text that is no number of the type
        return true;
    case 1205: // chosen as a deadlock's victim
        return error.sqlState == u"40001";
    default:
        return false;
    }
}

// Checks the bytes already stored plus valueBytes against the result's limit, and fills the error
// only when the limit is passed. A limit of 0 or less means none, and a sum exactly equal to the
// limit still fits.
bool resultTooLarge(const RowStore &rows, const ResultSet &result, ErrorInfo &error, const QString &statement,
                    qint64 valueBytes)
{
    if (result.maxBytes <= 0 || rows.bytes() + valueBytes <= result.maxBytes)
        return false;
    error.clear();
    error.statement = statement;
    error.sqlState = QStringLiteral("HY001");
    // Shown to the clerk as it stands, so in the system's language.
    error.message = QStringLiteral("Výsledok príkazu SQL je väčší ako %1 MB, ktoré smie zabrať v pamäti; príkaz bol "
                                   "ukončený. Zúžte výber (podmienkou alebo menej stĺpcami).")
                        .arg(result.maxBytes >> 20);
    // The shift by 20 bits above turns bytes into whole megabytes: 67108864 is shown as 64.
    return true;
}

} // namespace detail

// ---------------------------------------------------------------------------------------
// ConnectionSettings

ConnectionSettings ConnectionSettings::fromDataSource(const QString &dataSource)
{
    ConnectionSettings s;
    s.dataSource = dataSource.trimmed();
    // The prefix is seven characters long, whatever its case, and names the engine outright:
    // "sqlite::memory:" leaves ":memory:" as the data source. Without the prefix the engine stays
    // unset and resolvedEngine() works it out.
    if (s.dataSource.startsWith(u"sqlite:", Qt::CaseInsensitive)) {
        s.dataSource = s.dataSource.mid(7);
        s.engine = QStringLiteral("sqlite");
    }
    return s;
}

// An engine named in the settings wins; otherwise the form of the data source decides. The result
// is lower case when it comes from the settings, and engineKind() compares it exactly, so an
// engine's own name has to be lower case too.
QString ConnectionSettings::resolvedEngine() const
{
    const QString e = engine.trimmed().toLower();
    if (!e.isEmpty())
        return e;
    const QString ds = dataSource.trimmed();
    // Must come before the test for a path: a connection string may hold slashes or end in ".db"
    // and would otherwise be taken for a database file.
    if (ds.contains(u'=')) // an ODBC connection string
        return QStringLiteral("odbc");
    if (ds.contains(u'/') || ds.contains(u'\\') || ds.endsWith(u".db", Qt::CaseInsensitive)
        || ds.endsWith(u".sqlite", Qt::CaseInsensitive) || ds.endsWith(u".sqlite3", Qt::CaseInsensitive)
        || ds == u":memory:")
        return QStringLiteral("sqlite");
    // A bare name, with no path, no known ending and no equals sign, goes to ODBC.
    return QStringLiteral("odbc");
}

bool namesDatabaseFile(const ConnectionSettings &settings)
{
    const detail::EngineKind *kind = detail::engineKind(settings);
    return kind && kind->namesDatabaseFile();
}

// With an unknown engine there is nobody to interpret the data source, so it is returned as it
// stands.
QString databaseName(const ConnectionSettings &settings)
{
    const detail::EngineKind *kind = detail::engineKind(settings);
    return kind ? kind->databaseName(settings) : settings.dataSource;
}

// Returns null for a name neither engine bears; callers have to test for it. The pointer refers to
// an object owned elsewhere and is not to be deleted.
const detail::EngineKind *detail::engineKind(const ConnectionSettings &settings)
{
    const QString name = settings.resolvedEngine();
    for (const EngineKind *kind : {&sqliteKind(), &odbcKind()})
        if (kind->name() == name)
            return kind;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Connection

Connection::Connection() = default;

Connection::Connection(const ConnectionSettings &settings) : settings_(settings) {}

Connection::~Connection()
{
    disconnect();
}

bool Connection::connect()
{
    return connect(settings_);
}

// Closes the present connection first. If that is refused, the old engine and the old settings
// stay in use and the error is the one disconnect() left. If opening fails, the engine is dropped
// again, so a non-null engine_ is one that was opened once.
bool Connection::connect(const ConnectionSettings &settings)
{
    if (!disconnect())
        return false;
    settings_ = settings;
    error_.clear();
    const detail::EngineKind *kind = detail::engineKind(settings_);
    if (!kind) {
        error_.sqlState = QStringLiteral("IM002");
        error_.message = QStringLiteral("Unknown database engine: ") + settings_.resolvedEngine();
        return false;
    }
    // A reason left from an abandoned transaction of an earlier connection must not make the first
    // commit of this one fail, so it is cleared here.
    engine_ = kind->makeConnection();
    abandoned_.clear();
    if (!engine_->open(settings_, error_)) {
        engine_.reset();
        return false;
    }
    engine_->setLockWaitHandler(lockWait_ ? &lockWait_ : nullptr);
    return true;
}

// The engine may refuse to close, and then everything stays as it was and the reason goes to
// error_. Without an engine there is nothing to do, which counts as success.
bool Connection::disconnect()
{
    if (!engine_)
        return true;
    ErrorInfo error;
    if (!engine_->mayClose(error)) {
        error_ = error;
        return false;
    }
    engine_->close();
    engine_.reset();
    abandoned_.clear();
    return true;
}

// An engine object alone is not enough: it may exist and no longer be open, so both are asked.
bool Connection::isConnected() const
{
    return engine_ && engine_->isOpen();
}

// Fills whichever error it is given, the connection's own or that of a Select or Statement, and
// returns false so that a caller can return the call itself.
static bool notConnected(ErrorInfo &error)
{
    error.clear();
    error.sqlState = QStringLiteral("08003");
    error.message = QStringLiteral("Connection not open");
    return false;
}

bool Connection::setAutoCommit(bool on)
{
    if (!isConnected())
        return notConnected(error_);
    error_.clear();
    // Autocommit switched on commits the pending work: a step inside its caller's transaction
    // may not do that either.
    if (on && !engine_->autoCommit() && kept_ > 0)
        return refuseEnd(error_, QStringLiteral("commit"));
    // Only the change from off to on ends a transaction, so only that is checked. After an
    // abandoned transaction the work is rolled back, the reason is reported and autocommit stays
    // off.
    if (on && !engine_->autoCommit() && refuseAbandoned())
        return false;
    if (on)
        engine_->marked = false;
    return engine_->setAutoCommit(on, error_);
}

// Without a connection the answer is true: no transaction can be pending.
bool Connection::autoCommit() const
{
    return isConnected() ? engine_->autoCommit() : true;
}

// Refused while a caller holds the transaction. After abandonTransaction() it rolls back instead
// of storing, and fails with the reason given there; the next commit is then an ordinary one.
bool Connection::commit()
{
    if (!isConnected())
        return notConnected(error_);
    error_.clear();
    if (kept_ > 0)
        return refuseEnd(error_, QStringLiteral("commit"));
    if (g_trace)
        g_trace(*this, TraceKind::Commit, {});
    engine_->marked = false;
    if (refuseAbandoned())
        return false;
    return engine_->commit(error_);
}

bool Connection::rollback()
{
    if (!isConnected())
        return notConnected(error_);
    error_.clear();
    if (kept_ > 0)
        return refuseEnd(error_, QStringLiteral("roll back"));
    // An explicit rollback settles an abandoned transaction as well: with the reason gone, the
    // next commit is not refused.
    abandoned_.clear();
    engine_->marked = false;
    if (g_trace)
        g_trace(*this, TraceKind::Rollback, {});
    return engine_->rollback(error_);
}

// Holds nest: each call needs its own releaseTransaction(), and while the count is above 0
// commit(), rollback(), switching autocommit on and transaction statements are refused.
void Connection::keepTransaction()
{
    ++kept_;
}

void Connection::releaseTransaction()
{
    // The count stops at 0; below it, a later keepTransaction() would only bring it back to 0 and
    // hold nothing.
    if (kept_ > 0)
        --kept_;
}

// Counts each refusal in endsRefused_ besides reporting it, so an attempt leaves a trace even when
// the step ignores the error. It returns false for the caller to pass on.
bool Connection::refuseEnd(ErrorInfo &error, const QString &what)
{
    ++endsRefused_;
    error.clear();
    error.sqlState = QStringLiteral("25000");
    error.message = QStringLiteral("A step of work inside a transaction its caller holds may not ") + what
                    + QStringLiteral(" it: the caller ends the transaction.");
    return false;
}

// The same rule as in commit() and rollback(), for transactions controlled by statement text. Only
// statements that controlsTransaction() recognises are refused, and only while the transaction is
// held.
bool Connection::mayRun(const QString &statement, ErrorInfo &error)
{
    if (kept_ == 0 || !controlsTransaction(statement))
        return true;
    refuseEnd(error, QStringLiteral("begin, end or go back in"));
    error.statement = statement;
    return false;
}

bool Connection::transactionOpen() const
{
    return isConnected() && engine_->transactionOpen();
}

bool Connection::holdsWriteLock() const
{
    return isConnected() && engine_->holdsWriteLock();
}

// Rolls back at once, even while a caller holds the transaction, and remembers why. The caller
// does not know yet that its work is gone, so its later commit has to fail rather than store just
// what was written afterwards.
bool Connection::abandonTransaction(const QString &why)
{
    if (!isConnected())
        return notConnected(error_);
    error_.clear();
    // An empty abandoned_ means that nothing was abandoned, so an empty reason is replaced by a
    // text; otherwise the later commit would go through.
    abandoned_ = why.isEmpty() ? QStringLiteral("The transaction was rolled back before its commit.") : why;
    engine_->marked = false;
    if (g_trace)
        g_trace(*this, TraceKind::Rollback, {});
    return engine_->rollback(error_);
}

// A commit (or autocommit switched on) after the transaction was abandoned stores nothing of
// what came after either: it is half of the work.
bool Connection::refuseAbandoned()
{
    // Returns true when it has refused, with error_ set; false lets the caller go on to its
    // commit.
    if (abandoned_.isEmpty())
        return false;
    // The result of this rollback is dropped on purpose: the error to report is why the
    // transaction was abandoned.
    ErrorInfo ignored;
    engine_->rollback(ignored);
    error_.clear();
    error_.sqlState = QStringLiteral("25000");
    error_.nativeError = abandonedBeforeCommit;
    // Takes the reason and empties it in one step, so the refusal happens once and work begun
    // after it can be committed.
    error_.message = std::exchange(abandoned_, QString());
    return true;
}

bool Connection::compile(const QString &batch)
{
    if (!isConnected())
        return notConnected(error_);
    error_.clear();
    return engine_->compile(batch, error_);
}

const ErrorInfo &Connection::lastError() const
{
    return error_;
}

const ConnectionSettings &Connection::settings() const
{
    return settings_;
}

QString Connection::engineName() const
{
    return engine_ ? engine_->name() : settings_.resolvedEngine();
}

// The engine is given the address of lockWait_, or null for an empty handler. A handler set before
// connecting is kept and handed over by connect() once the engine is open.
void Connection::setLockWaitHandler(LockWaitHandler handler)
{
    lockWait_ = std::move(handler);
    if (engine_)
        engine_->setLockWaitHandler(lockWait_ ? &lockWait_ : nullptr);
}

void Connection::watchReads()
{
    if (isConnected())
        engine_->watchReads();
}

bool Connection::rememberReads(const QString &key)
{
    if (!isConnected())
        return false;
    error_.clear();
    return engine_->rememberReads(key, error_);
}

// False without a connection: unchanged may be claimed only where the engine can tell.
bool Connection::readsUnchanged(const QString &key)
{
    return isConnected() && engine_->readsUnchanged(key);
}

void Connection::watchReads(const QList<RowLog> &logs)
{
    if (isConnected())
        engine_->watchReadsLogging(logs);
}

Connection::Changes Connection::changesSince(const QString &key, QList<ChangedRow> &rows, int limit)
{
    // Emptied before anything else, so that a caller never sees rows of an earlier call next to
    // Unknown.
    rows.clear();
    if (!isConnected())
        return Changes::Unknown;
    error_.clear();
    return engine_->changesSince(key, rows, limit, error_);
}

QString Connection::tableState(const QString &table)
{
    return isConnected() ? engine_->tableState(table) : QString();
}

QString Connection::fileState(const QString &table)
{
    return isConnected() ? engine_->fileState(table) : QString();
}

void markTransaction(Connection &connection)
{
    if (connection.isConnected())
        connection.engine()->marked = true;
}

// The mark alone does not suffice. It is cleared where this class ends a transaction, but one may
// also end by a statement or an error, so the engine is asked whether a transaction is still open.
bool transactionMarked(Connection &connection)
{
    return connection.isConnected() && connection.engine()->marked && connection.engine()->transactionOpen();
}

void markTables(Connection &connection)
{
    if (connection.isConnected())
        connection.engine()->markTables();
}

void digestReadsBeforeLock(Connection &connection)
{
    if (connection.isConnected())
        connection.engine()->digestReadsBeforeLock();
}

Connection::Changes changesSinceMark(Connection &connection, QList<ChangedRow> &rows, int limit)
{
    rows.clear();
    if (!connection.isConnected())
        return Connection::Changes::Unknown;
    return connection.engine()->changesSinceMark(rows, limit);
}

// Without a connection the answer is a plain false, not an empty optional; an empty one can come
// only from the engine.
std::optional<bool> readsUnchangedSinceMark(Connection &connection)
{
    if (!connection.isConnected())
        return false;
    return connection.engine()->readsUnchangedSinceMark();
}

void Connection::pauseWatching()
{
    if (isConnected())
        engine_->pauseWatching();
}

void Connection::resumeWatching()
{
    if (isConnected())
        engine_->resumeWatching();
}

bool Connection::pauseMemoryMap()
{
    return isConnected() && engine_->pauseMemoryMap();
}

void Connection::resumeMemoryMap()
{
    if (isConnected())
        engine_->resumeMemoryMap();
}

QString Connection::serverName() const
{
    return engine_ ? engine_->serverName() : QString();
}

detail::EngineConnection *Connection::engine() const
{
    return engine_.get();
}

// ---------------------------------------------------------------------------------------
// Select

namespace detail {

// The keys of a paged list and the pages of its rows read so far.
struct Pages {
    QString rowsStatement, keyColumn;
    int pageRows = 100;
    // Column 0 of these rows is the key; its index here is the index of the row in the whole list,
    // whether or not its page has been read.
    ResultSet keys; // the rows' keys in the list's order, and the sums of the further columns
    struct Page {
        int number = 0;
        ResultSet result;
        std::vector<int> rowOf; // the page's rows in the list's order -> rows of result (-1: gone)
        quint64 used = 0;
    };
    // Enough for a few screens either side of what is shown; the current row's page is
    // never let go.
    static constexpr size_t keptPages = 8;
    std::vector<std::unique_ptr<Page>> kept;
    // Raised at each access and copied into the page's used, so the smallest used marks the page
    // left alone longest.
    quint64 clock = 0;
    int read = 0;
    ErrorInfo error; // of the last page that could not be read
};

} // namespace detail

namespace {

// The engine that runs `statement` on `connection` now, the statement traced as `kind`; none,
// with `error` set, where the connection is not open or the statement may not run now.
detail::EngineConnection *engineFor(Connection &connection, const QString &statement, TraceKind kind, ErrorInfo &error)
{
    auto *engine = connection.engine();
    if (!engine || !engine->isOpen()) {
        notConnected(error);
        error.statement = statement;
        return nullptr;
    }
    // Checked before tracing, so a statement that is refused does not show up in the trace as run.
    if (!connection.mayRun(statement, error))
        return nullptr;
    if (g_trace)
        g_trace(connection, kind, statement);
    return engine;
}

} // namespace

Select::Select(Connection &connection, const QString &statement)
    : connection_(&connection), statement_(statement)
{
}

Select::~Select() = default;

bool Select::execute(const QString &statement)
{
    statement_ = statement;
    return execute();
}

bool Select::execute()
{
    return run(-1);
}

// Resets the whole state before anything can fail, so a failed run leaves no rows of the one
// before. summedFrom is the column index from which columns are summed instead of kept; -1, as
// execute() passes it, sums none.
bool Select::run(int summedFrom)
{
    error_.clear();
    closedRow_.clear();
    closed_ = false;
    executed_ = false;
    index_ = -1;
    bof_ = eof_ = true;
    pages_.reset();
    result_ = std::make_unique<detail::ResultSet>();
    result_->summedFrom = summedFrom;
    result_->maxBytes = maxBytes_;
    auto *engine = engineFor(*connection_, statement_, TraceKind::Select, error_);
    if (!engine)
        return false;
    if (!engine->execute(statement_, *result_, error_)) {
        if (error_.statement.isEmpty())
            error_.statement = statement_;
        // Rows read before the error are dropped: a partial result must not pass for a whole one.
        result_->rows.clear();
        return false;
    }
    executed_ = true;
    if (!result_->rows.isEmpty()) {
        // A result with rows starts on its first; an empty one keeps index -1 with bof and eof
        // both true.
        index_ = 0;
        bof_ = eof_ = false;
    }
    return true;
}

QStringList Select::messages() const
{
    return result_ ? result_->messages : QStringList();
}

// A key as a literal of the page's IN list.
static QString keyLiteral(const QVariant &key)
{
    switch (key.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return number(key.toLongLong());
    // Seventeen significant digits bring a double back exactly; with fewer, the key in the list
    // could miss the row it was read from.
    case QMetaType::Double: return QString::number(key.toDouble(), 'g', 17);
    case QMetaType::QDateTime: return dateTime(key.toDateTime());
    case QMetaType::QDate: return date(key.toDate());
    default: return quote(key.toString());
    }
}

// The form in which keys are compared. rowsOf() files and looks up keys by it, so a key read as
// int by one statement and as a 64-bit integer by the other still matches: both give "5". Date
// keys keep their milliseconds, or two keys within one second would fall together.
static QString keyText(const QVariant &key)
{
    return key.typeId() == QMetaType::QDateTime ? key.toDateTime().toString(Qt::ISODateWithMs) : key.toString();
}

// Reads all keys now and the rows later, as they are asked for. The first column of keysStatement
// is the key. A where clause is appended to rowsStatement as text, so it must not bring its own or
// end in an order by; the order comes from the keys.
bool Select::executePaged(const QString &keysStatement, const QString &rowsStatement, const QString &keyColumn,
                          int pageRows)
{
    statement_ = keysStatement;
    // The further columns are summed as the keys are read (each with its rounding error
    // carried, so a year of amounts adds up as the amounts do), not kept row by row.
    if (!run(1))
        return false;
    auto pages = std::make_unique<detail::Pages>();
    pages->rowsStatement = rowsStatement;
    pages->keyColumn = keyColumn;
    pages->pageRows = qMax(1, pageRows);
    // The keys move out, and result_ starts anew: from here on it carries only the field
    // descriptions of the rows statement, never rows.
    pages->keys = std::move(*result_);
    result_ = std::make_unique<detail::ResultSet>();
    pages_ = std::move(pages);
    if (pages_->keys.rows.isEmpty()) {
        // No row to read: the columns from a select of none.
        executed_ = false;
        auto *engine = connection_->engine();
        const QString describe = rowsStatement + QStringLiteral(" where 1=0");
        if (g_trace)
            g_trace(*connection_, TraceKind::Select, describe);
        if (!engine->execute(describe, *result_, error_)) {
            if (error_.statement.isEmpty())
                error_.statement = describe;
            return false;
        }
        executed_ = true;
        return true;
    }
    qsizetype at = 0;
    // Reads the first page at once, which brings the field descriptions and shows an error early.
    // A null without an error means only that the first row is gone since its key was read, and
    // the list stands.
    if (!rowsOf(0, &at) && pages_->error.isError()) {
        error_ = pages_->error;
        executed_ = false;
        index_ = -1;
        bof_ = eof_ = true;
        return false;
    }
    return true;
}

// Returns the record number of the first match, 0 for none or for a select that is not paged. It
// goes through the keys in memory, reads no page and does not move the cursor. Blanks around
// either side do not count: " A1" finds the key "A1  ".
int Select::findKey(const QString &key) const
{
    if (!pages_)
        return 0;
    const detail::RowStore &keys = pages_->keys.rows;
    const QString wanted = key.trimmed();
    const QByteArray wantedUtf8 = wanted.toUtf8();
    const std::string_view want(wantedUtf8.constData(), size_t(wantedUtf8.size()));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        std::string_view text;
        // Compares the bytes in place where the store can give them, which spares a QString for
        // each key of a long list.
        if (keys.utf8At(i, 0, &text)) {
            while (!text.empty() && text.front() == ' ')
                text.remove_prefix(1);
            while (!text.empty() && text.back() == ' ')
                text.remove_suffix(1);
            if (text == want)
                return int(i) + 1;
        } else if (keyText(keys.at(i, 0)).trimmed() == wanted) {
            return int(i) + 1;
        }
    }
    return 0;
}

int Select::pagesRead() const
{
    return pages_ ? pages_->read : 0;
}

// Position is that of the keys statement: 1 is the key itself, so sums start at 2. Any other case
// gives 0.
double Select::total(int position) const
{
    return pages_ && position >= 2 ? pages_->keys.rows.total(position - 1) : 0.0;
}

int Select::rowCount() const
{
    if (pages_)
        return int(pages_->keys.rows.size());
    return result_ ? int(result_->rows.size()) : 0;
}

// Finds the store and the row in it that hold list index `index`, reading the page if need be.
// Null means out of range, page not readable, or row gone. The pointer leads into a kept page,
// which a later call for another page may let go, so use it before calling again.
const detail::RowStore *Select::rowsOf(int index, qsizetype *at) const
{
    if (!pages_) {
        if (!result_ || index < 0 || index >= result_->rows.size())
            return nullptr;
        *at = index;
        return &result_->rows;
    }
    detail::Pages &p = *pages_;
    if (index < 0 || index >= p.keys.rows.size())
        return nullptr;
    // With 100 rows a page, index 250 lies on page 2, which covers 200 to 299, at place 50.
    const int number = index / p.pageRows;
    detail::Pages::Page *page = nullptr;
    for (const auto &kept : p.kept)
        if (kept->number == number)
            page = kept.get();
    if (!page) {
        auto *engine = connection_->engine();
        if (!engine || !engine->isOpen())
            return nullptr;
        const int first = number * p.pageRows;
        const int end = qMin(first + p.pageRows, int(p.keys.rows.size()));
        QString list;
        QHash<QString, QList<int>> places; // key -> its places in the page
        for (int i = first; i < end; ++i) {
            const QVariant key = p.keys.rows.at(i, 0);
            // A NULL key matches nothing in an IN list; its place stays at -1 and reads as a row
            // that is gone.
            if (!key.isValid())
                continue;
            if (!list.isEmpty())
                list += u',';
            list += keyLiteral(key);
            places[keyText(key)].append(i - first);
        }
        auto read = std::make_unique<detail::Pages::Page>();
        read->number = number;
        read->rowOf.assign(size_t(end - first), -1);
        if (!list.isEmpty()) {
            const QString statement = p.rowsStatement + QStringLiteral(" where ") + p.keyColumn
                                      + QStringLiteral(" in (") + list + u')';
            if (g_trace)
                g_trace(*connection_, TraceKind::Select, statement);
            ErrorInfo error;
            if (!engine->execute(statement, read->result, error)) {
                if (error.statement.isEmpty())
                    error.statement = statement;
                // Kept with the pages because this method is const; errorInfo() hands it out. The
                // page is not kept, so the next access tries to read it again.
                p.error = error;
                return nullptr;
            }
            ++p.read;
            // The rows statement has to return the key column under this name. Otherwise keyPos
            // stays -1 and no row finds its place.
            int keyPos = -1;
            for (int c = 0; c < read->result.fields.size(); ++c)
                if (read->result.fields.at(c).name.compare(p.keyColumn, Qt::CaseInsensitive) == 0)
                    keyPos = c;
            // Each row goes to the first place of its key not yet taken: a key that stands
            // twice in the list (a table without a unique key) shows its rows in turn.
            for (qsizetype r = 0; keyPos >= 0 && r < read->result.rows.size(); ++r) {
                // With key 7 at places 3 and 5, the first row read with key 7 goes to 3 and the
                // second to 5. A third finds the list empty and is left out.
                QList<int> &free = places[keyText(read->result.rows.at(r, keyPos))];
                if (!free.isEmpty())
                    read->rowOf[size_t(free.takeFirst())] = int(r);
            }
            if (result_->fields.isEmpty())
                result_->fields = read->result.fields;
        }
        // Lets go the page unused for longest, but not the one the cursor stands on, so reading
        // along the current row needs no second query.
        if (p.kept.size() >= detail::Pages::keptPages) {
            const int current = index_ >= 0 ? index_ / p.pageRows : -1;
            auto oldest = p.kept.end();
            for (auto it = p.kept.begin(); it != p.kept.end(); ++it)
                if ((*it)->number != current && (oldest == p.kept.end() || (*it)->used < (*oldest)->used))
                    oldest = it;
            if (oldest != p.kept.end())
                p.kept.erase(oldest);
        }
        // Taken before the move: the unique_ptr hands over ownership, the page itself stays where
        // it is.
        page = read.get();
        p.kept.push_back(std::move(read));
    }
    page->used = ++p.clock;
    const int row = page->rowOf[size_t(index - number * p.pageRows)];
    if (row < 0)
        return nullptr;
    *at = row;
    return &page->result.rows;
}

bool Select::isExecuted() const
{
    return executed_;
}

// An error of the select itself goes first; otherwise a page that failed while values were being
// read is reported, since value() can only answer with NULL.
const ErrorInfo &Select::errorInfo() const
{
    if (!error_.isError() && pages_ && pages_->error.isError())
        return pages_->error;
    return error_;
}

bool Select::bof() const
{
    return bof_;
}

bool Select::eof() const
{
    return eof_;
}

// A move past either end stops on the nearest row, sets bof or eof and returns false. With 10
// rows, skipping 5 from record 8 asks for index 12, lands on index 9 and sets eof. The last row
// stays readable there, so a loop has to go by the return value or eof.
bool Select::moveTo(int index)
{
    const int n = rowCount();
    if (closed_ || !result_ || n == 0)
        return false;
    bof_ = eof_ = false;
    if (index < 0) {
        index_ = 0;
        bof_ = true;
        return false;
    }
    if (index >= n) {
        index_ = n - 1;
        eof_ = true;
        return false;
    }
    index_ = index;
    return true;
}

bool Select::first()
{
    return moveTo(0);
}

bool Select::last()
{
    return result_ ? moveTo(rowCount() - 1) : false;
}

bool Select::next()
{
    return skip(1);
}

bool Select::previous()
{
    return skip(-1);
}

bool Select::skip(int rows)
{
    if (index_ < 0)
        return false;
    return moveTo(index_ + rows);
}

// Unlike moveTo(), a number out of range leaves the cursor and the bof and eof flags untouched.
bool Select::goTo(int recordNumber)
{
    if (!result_ || recordNumber < 1 || recordNumber > rowCount())
        return false;
    return moveTo(recordNumber - 1);
}

int Select::recNo() const
{
    return index_ + 1;
}

// 0 once closed, although recNo() and the fields still answer.
int Select::recCount() const
{
    return result_ && !closed_ ? rowCount() : 0;
}

int Select::fieldCount() const
{
    return result_ ? int(result_->fields.size()) : 0;
}

static const FieldInfo &noField()
{
    // Static because fieldInfo() returns a reference, which has to outlive the call.
    static const FieldInfo none{};
    return none;
}

const FieldInfo &Select::fieldInfo(int position) const
{
    if (!result_ || position < 1 || position > result_->fields.size())
        return noField();
    return result_->fields.at(position - 1);
}

QString Select::fieldName(int position) const
{
    return fieldInfo(position).name;
}

// Ignores case and returns the first match. The 0 for an unknown name is out of range for the
// overloads by position, so these answer with NULL, 0 or an empty type without a check of their
// own.
int Select::fieldPos(const QString &name) const
{
    if (!result_)
        return 0;
    for (int i = 0; i < result_->fields.size(); ++i)
        if (result_->fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

QChar Select::fieldType(int position) const
{
    return position >= 1 && position <= fieldCount() ? fieldInfo(position).type : QChar();
}

QChar Select::fieldType(const QString &name) const
{
    return fieldType(fieldPos(name));
}

int Select::fieldLength(int position) const
{
    return fieldInfo(position).length;
}

int Select::fieldLength(const QString &name) const
{
    return fieldLength(fieldPos(name));
}

int Select::fieldDecimals(int position) const
{
    return fieldInfo(position).decimals;
}

int Select::fieldDecimals(const QString &name) const
{
    return fieldDecimals(fieldPos(name));
}

static QVariant rawAt(const QVariantList &row, int position)
{
    if (position < 1 || position > row.size())
        return QVariant();
    return row.at(position - 1);
}

static QVariant rawAt(const detail::RowStore &rows, qsizetype index, int position)
{
    if (position < 1 || position > rows.columns())
        return QVariant();
    return rows.at(index, position - 1);
}

// Gives a date and time as the date alone; dateTime() keeps the time. NULL, a position out of
// range and a row that is gone all come back as an invalid QVariant.
QVariant Select::value(int position) const
{
    QVariant v;
    qsizetype at = 0;
    if (closed_)
        v = rawAt(closedRow_, position);
    else if (const detail::RowStore *rows = rowsOf(index_, &at))
        v = rawAt(*rows, at, position);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v;
}

// The view owns no bytes, so take a copy before moving, closing or writing. False does not mean
// NULL: the caller falls back on value(), as text() does.
bool Select::utf8(int position, std::string_view *out) const
{
    qsizetype at = 0;
    const detail::RowStore *rows = closed_ ? nullptr : rowsOf(index_, &at);
    if (!rows || position < 1 || position > rows->columns())
        return false;
    return rows->utf8At(at, position - 1, out);
}

QString Select::text(int position) const
{
    std::string_view t;
    if (utf8(position, &t)) // an empty text is no NULL: empty, not null, as value() reads it
        return t.empty() ? QString::fromUtf8("", 0) : QString::fromUtf8(t.data(), qsizetype(t.size()));
    return value(position).toString();
}

QVariant Select::value(const QString &name) const
{
    return value(fieldPos(name));
}

QDateTime Select::dateTime(const QString &name) const
{
    return dateTime(fieldPos(name));
}

QDateTime Select::dateTime(int pos) const
{
    QVariant v;
    qsizetype at = 0;
    if (closed_)
        v = rawAt(closedRow_, pos);
    else if (const detail::RowStore *rows = rowsOf(index_, &at))
        v = rawAt(*rows, at, pos);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // A plain date counts from the start of its day; any other type gives an invalid QDateTime.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return QDateTime();
}

bool Select::isNull(int position) const
{
    return !value(position).isValid();
}

bool Select::isNull(const QString &name) const
{
    return isNull(fieldPos(name));
}

// Changes the current row in memory only; no SQL is run. The value is fitted to the field's type
// and read back as the result. A value that does not fit returns an invalid QVariant and leaves
// the row as it was. In a paged list the change lasts as long as its page is kept.
QVariant Select::fieldPut(const QString &name, const QVariant &value)
{
    const int pos = fieldPos(name);
    QVariantList *row = nullptr;
    qsizetype at = 0;
    const detail::RowStore *live = nullptr;
    if (closed_)
        row = closedRow_.isEmpty() ? nullptr : &closedRow_;
    else
        live = rowsOf(index_, &at);
    if (pos < 1 || (!row && !live) || (row && pos > row->size()) || (live && pos > live->columns()))
        return QVariant();
    const FieldInfo &info = fieldInfo(pos);
    QVariant stored;
    // An invalid or null value skips the conversion, and stored, still invalid, is written as
    // NULL.
    if (value.isValid() && !value.isNull()) {
        switch (info.type.unicode()) {
        case 'N': {
            bool ok = false;
            const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                  : value.toDouble(&ok);
            // A bool would convert to 0 or 1, so it is turned away by its type. With 2 decimals,
            // 3.14159 is stored as 3.14; with none, the value is stored as an integer.
            if (!ok || value.typeId() == QMetaType::Bool)
                return QVariant();
            stored = info.decimals > 0 ? QVariant(rt::round(d, info.decimals)) : QVariant(qlonglong(rt::round(d, 0)));
            break;
        }
        case 'D': {
            QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
            if (value.typeId() == QMetaType::QString)
                date = QDate::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
            if (!date.isValid())
                return QVariant();
            // Stored as midnight, so that value() yields the date and dateTime() a valid time.
            stored = QDateTime(date, QTime(0, 0));
            break;
        }
        case 'L':
            if (value.typeId() != QMetaType::Bool)
                return QVariant();
            stored = value.toBool();
            break;
        default: {
            if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QVariantMap)
                return QVariant();
            QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                                              : value.toString();
            // Cut to the field's length, not refused: "ABCDEF" becomes "ABCD" in a field of 4. A
            // length of 0 sets no limit.
            if (info.length > 0 && text.size() > info.length)
                text.truncate(info.length);
            stored = text;
        }
        }
    }
    if (row)
        (*row)[pos - 1] = stored;
    else
        const_cast<detail::RowStore *>(live)->set(at, pos - 1, stored);
    // The store belongs to this select and is const only by way of rowsOf(), which is why the
    // const may be cast away above.
    return this->value(pos);
}

QVariantList Select::row() const
{
    QVariantList out;
    for (int i = 1; i <= fieldCount(); ++i)
        out << value(i);
    return out;
}

// Reads any record without moving the cursor. A number out of range gives an empty list, while a
// paged row that is gone gives one NULL per field, so the columns still line up.
QVariantList Select::row(int recordNumber) const
{
    QVariantList out;
    qsizetype at = 0;
    const detail::RowStore *rows = closed_ ? nullptr : rowsOf(recordNumber - 1, &at);
    if (!rows) {
        // A row of a paged list that is gone since its key was read: NULLs.
        if (!closed_ && pages_ && recordNumber >= 1 && recordNumber <= rowCount())
            for (int i = 0; i < fieldCount(); ++i)
                out << QVariant();
        return out;
    }
    out.reserve(rows->columns());
    for (int c = 0; c < rows->columns(); ++c) {
        const QVariant v = rows->at(at, c);
        out << (v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : v);
    }
    return out;
}

// Frees the rows but copies the current one first, so value(), dateTime() and fieldPut() go on
// working on it. The field descriptions stay too, as names are resolved through them.
void Select::close()
{
    if (closed_)
        return;
    qsizetype at = 0;
    if (const detail::RowStore *rows = rowsOf(index_, &at))
        closedRow_ = rows->row(at);
    if (result_)
        result_->rows.clear();
    pages_.reset();
    closed_ = true;
}

bool Select::isClosed() const
{
    return closed_;
}

// ---------------------------------------------------------------------------------------
// Statement

Statement::Statement(Connection &connection, const QString &statement)
    : connection_(&connection), statement_(statement)
{
}

Statement::~Statement() = default;

bool Statement::execute(const QString &statement)
{
    statement_ = statement;
    return execute();
}

bool Statement::execute()
{
    error_.clear();
    // Stays -1 when the statement never reached the engine, which tells that case from 0 rows
    // affected.
    rowsAffected_ = -1;
    auto *engine = engineFor(*connection_, statement_, TraceKind::Statement, error_);
    if (!engine)
        return false;
    detail::ResultSet result;
    const bool ok = engine->execute(statement_, result, error_);
    if (!ok && error_.statement.isEmpty())
        error_.statement = statement_;
    rowsAffected_ = result.rowsAffected;
    return ok;
}

// ---------------------------------------------------------------------------------------
// Quoting

QString quote(const QString &text)
{
    // Doubling the quote keeps it inside the literal: d'Or becomes 'd''Or'. NUL characters are
    // dropped.
    QString s = text;
    s.remove(QChar(0));
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

QString quoteOrNull(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : quote(text);
}

// Rounds first, then writes without an exponent: 1234.5 with 2 decimals gives 1234.50. Infinity
// and NaN have no SQL literal and become NULL; negative decimals count as 0.
QString number(double value, int decimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    if (decimals < 0)
        decimals = 0;
    const double r = rt::round(value, decimals);
    QString s = QString::number(r, 'f', decimals);
    // "-0.00" is zero; SQL gets no sign for it.
    bool nonZero = false;
    for (QChar c : s)
        if (c.isDigit() && c != u'0')
            nonZero = true;
    // -0.004 with 2 decimals is written as -0.00; no digit other than 0 is found, so the sign goes
    // and 0.00 remains.
    if (!nonZero && s.startsWith(u'-'))
        s.remove(0, 1);
    return s;
}

// A separate overload because a double holds integers exactly only up to 2^53; a large key would
// change on the way.
QString number(qlonglong value)
{
    return QString::number(value);
}

// Year, month and day without separators leave no doubt about their order. An invalid date becomes
// NULL, unquoted.
QString date(const QDate &d)
{
    if (!d.isValid())
        return QStringLiteral("NULL");
    return u'\'' + d.toString(QStringLiteral("yyyyMMdd")) + u'\'';
}

QString dateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return QStringLiteral("NULL");
    return u'\'' + dt.toString(QStringLiteral("yyyyMMdd HH:mm:ss.zzz")) + u'\'';
}

QString logical(bool value)
{
    return value ? QStringLiteral("'.T.'") : QStringLiteral("'.F.'");
}

} // namespace sql
