// The embedded engine: libsqlite3 used directly, WAL on every database file, a busy
// timeout, the configured databases attached under their names and a per-instance database
// for the global temporary tables. The T-SQL dialect is handled by Dialect.

#include "platform/sql/sqlite/sqlite_connection.h"
#include "platform/sql/sqlite/step_failure.h"
#include "platform/sql/sqlite/types.h"
#include "platform/sql/time_limit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace sql::sqlite {

namespace {

// A database file this connection is the first to open is made readable and writable by its
// owner only, before the engine writes anything into it: it holds the users' password
// hashes and the services' scrambled passwords. The engine gives its journal and shared
// memory files the database file's permissions.
void createPrivately(const QString &file)
{
    if (file == u":memory:" || file.isEmpty() || QFileInfo::exists(file))
        return;
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        f.close();
}

// What one statement may take: a value of maxValueBytes, a statement text of 64 MB, and the
// memory of the process's engine as a whole (past the limit a statement fails for want of
// memory). The time limit is the progress handler's; these keep a statement that builds ever
// longer values or rows from taking the memory before that limit is reached.
inline constexpr int maxStatementBytes = 64 * 1024 * 1024;
inline constexpr sqlite3_int64 heapHardLimit = sqlite3_int64(2) << 30; // 2 GB

// The engine's heap is counted here, with one atomic counter, and not by the engine's own
// statistics: those take a process-wide lock around every allocation and release, and a run
// over a year's documents makes millions of them. The page caches are bounded by each
// connection's cache size and the in-memory work tables cannot give way, so the engine's soft
// limit, which needs its statistics, would change nothing.
struct CountedHeap {
    static inline sqlite3_mem_methods system{};
    static inline std::atomic<sqlite3_int64> used{0};

    static void *allocate(int bytes)
    {
        if (used.load(std::memory_order_relaxed) + bytes > heapHardLimit)
            return nullptr;
        void *p = system.xMalloc(bytes);
        if (p)
            used.fetch_add(system.xSize(p), std::memory_order_relaxed);
        return p;
    }
    static void release(void *p)
    {
        if (!p)
            return;
        used.fetch_sub(system.xSize(p), std::memory_order_relaxed);
        system.xFree(p);
    }
    static void *reallocate(void *p, int bytes)
    {
        const int before = system.xSize(p);
        if (bytes > before && used.load(std::memory_order_relaxed) + (bytes - before) > heapHardLimit)
            return nullptr;
        void *q = system.xRealloc(p, bytes);
        if (q)
            used.fetch_add(sqlite3_int64(system.xSize(q)) - before, std::memory_order_relaxed);
        return q;
    }
};

// Before the engine's first use in the process (a configuration made later is refused by the
// engine, and then its own statistics keep the same limit, its page caches giving way past
// half of it).
void limitHeap()
{
    static const bool configured = [] {
        sqlite3_mem_methods counted{};
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &CountedHeap::system) == SQLITE_OK) {
            counted = CountedHeap::system;
            counted.xMalloc = &CountedHeap::allocate;
            counted.xFree = &CountedHeap::release;
            counted.xRealloc = &CountedHeap::reallocate;
            if (sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK
                && sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK)
                return true;
        }
        sqlite3_soft_heap_limit64(heapHardLimit / 2);
        sqlite3_hard_heap_limit64(heapHardLimit);
        return false;
    }();
    Q_UNUSED(configured);
}

void limitResources(sqlite3 *db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, maxStatementBytes);
}

// The global temporary tables (##name) of one instance live in a database file of their
// own, attached by every connection of the instance and deleted when the last one closes.
struct SharedTemp {
    QString path;
    int users = 0;
};

// Never destroyed: connections held in process-wide variables close during static
// destruction, after any ordinary static would be gone.
QMutex &tempMutex()
{
    static auto *mutex = new QMutex;
    return *mutex;
}

QHash<QString, SharedTemp> &tempStores()
{
    static auto *stores = new QHash<QString, SharedTemp>;
    return *stores;
}

const QString tempPrefix = QStringLiteral("objednavky-gtemp-");

// Files of instances that ended without closing (killed, crashed) are removed by the next.
void removeStaleTempStores()
{
#ifdef Q_OS_UNIX
    QDir dir(QDir::tempPath());
    const QStringList files = dir.entryList({tempPrefix + u'*'}, QDir::Files);
    for (const QString &f : files) {
        const qsizetype dash = f.indexOf(u'-', tempPrefix.size());
        bool ok = false;
        const qint64 pid = f.mid(tempPrefix.size(), dash - tempPrefix.size()).toLongLong(&ok);
        if (ok && pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            dir.remove(f);
    }
#endif
}

} // namespace

QString acquireTempStore(const QString &key)
{
    QMutexLocker lock(&tempMutex());
    SharedTemp &t = tempStores()[key];
    if (t.users == 0 && tempStores().size() == 1)
        removeStaleTempStores();
    if (t.users == 0) {
        t.path = QDir(QDir::tempPath())
                     .filePath(tempPrefix
                               + QString::number(QCoreApplication::applicationPid()) + u'-'
                               + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".db"));
        // The work tables hold the user's documents and budget.
        createPrivately(t.path);
    }
    ++t.users;
    return t.path;
}

void releaseTempStore(const QString &key)
{
    QMutexLocker lock(&tempMutex());
    auto it = tempStores().find(key);
    if (it == tempStores().end())
        return;
    if (--it->users > 0)
        return;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(it->path + QLatin1String(suffix));
    tempStores().erase(it);
}

namespace {

// The optimizer's bits of SQLite's join filter: building it and pushing it down a join.
constexpr int bloomFilters = 0x00080000 | 0x00100000;

// OBJEDNAVKY_SQL_TRACE=1 shows on stderr what the embedded engine runs for each statement.
bool trace()
{
    static const bool on = qEnvironmentVariableIsSet("OBJEDNAVKY_SQL_TRACE");
    return on;
}

QString sqliteText(const void *p)
{
    return p ? QString::fromUtf16(static_cast<const char16_t *>(p)) : QString();
}

// The length in characters (UTF-16 units, as a QString counts them) of a text the engine
// gives as UTF-8: its bytes where all are ASCII, else as it decodes.
int utf16Length(const char *utf8, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (static_cast<unsigned char>(utf8[i]) >= 0x80)
            return int(QString::fromUtf8(utf8, bytes).size());
    return bytes;
}

} // namespace

void SqliteConnection::setError(ErrorInfo &error, int rc, const QString &statement) const
{
    error.clear();
    error.statement = statement;
    error.nativeError = db_ ? sqlite3_extended_errcode(db_) : rc;
    error.message = db_ ? sqliteText(sqlite3_errmsg16(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    const QString engineMessage = error.message;
    translateError(error, rc);
    if (dialect_)
        dialect_->nameUniqueIndex(error, engineMessage);
    if ((rc & 0xff) == SQLITE_AUTH && !refusal_.isEmpty()) {
        error.sqlState = QStringLiteral("42000");
        error.nativeError = 229; // the server's "permission was denied"
        error.message = refusal_;
    }
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        error.nativeError = lockWaitEnded;
    if (dialect_)
        dialect_->restoreNames(error);
}

bool SqliteConnection::open(const ConnectionSettings &settings, ErrorInfo &error)
{
    close();
    QString file = settings.dataSource;
    if (file.startsWith(u"sqlite:", Qt::CaseInsensitive))
        file = file.mid(7);
    QString folder = settings.folder;
    if (file != u":memory:") {
        if (QFileInfo(file).isRelative() && !folder.isEmpty())
            file = QDir(folder).filePath(file);
        if (folder.isEmpty())
            folder = QFileInfo(file).absolutePath();
        file = QFileInfo(file).absoluteFilePath();
    } else if (folder.isEmpty()) {
        folder = QDir::currentPath();
    }

    createPrivately(file);
    const QByteArray path = file.toUtf8();
    // A connection is used by the thread that opened it only: the engine takes no lock of
    // its own around each call (reading a large result calls it for every cell).
    limitHeap();
    int rc = sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        setError(error, rc, QString());
        error.sqlState = QStringLiteral("08001");
        close();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A name in double quotes is a name, as under the server's QUOTED_IDENTIFIER ON: one that
    // names no column is error 207, never a text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // A join's filter of the rows it may find (SQLite's Bloom filter, 3.38 on) tells texts
    // apart by their length; the office's collation holds texts of other lengths equal (blanks
    // after a text, a full-width digit), so a join through it would miss rows the server finds.
    // The filter is off; a library that cannot turn it off is not used.
    if (sqlite3_libversion_number() >= 3038000 && sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db_, bloomFilters) != SQLITE_OK) {
        error.clear();
        error.message = QStringLiteral("The SQLite library cannot turn off its join filter, which misses rows the collation holds equal");
        error.sqlState = QStringLiteral("08001");
        close();
        return false;
    }
    busyTimeoutMs_ = settings.busyTimeoutMs;
    namesAsTheServer_ = settings.namesAsTheServerAfterUse;
    timeoutSeconds_ = settings.statementTimeoutSeconds;
    sqlite3_busy_handler(db_, &SqliteConnection::busy, this);
    if (file != u":memory:")
        turn_ = std::make_unique<WriteTurn>(file);
    sqlite3_progress_handler(db_, 1000, &SqliteConnection::progress, this);
    limitResources(db_);

    serverName_ = QStringLiteral("LOCAL");
    QString mainName = settings.mainName;
    if (mainName.isEmpty())
        mainName = QFileInfo(file).completeBaseName();

    DialectContext ctx;
    ctx.mainName = mainName;
    mainName_ = mainName;
    attachedNames_.clear();
    ctx.serverName = serverName_;
    dialect_ = std::make_unique<Dialect>(db_, ctx);
    dialect_->install();
    // The time limit bounds a statement's translation as it bounds its run.
    dialect_->setStop([this] {
        if (!pastDeadline())
            return false;
        timedOut_ = true;
        timeLimitCause_ = statementCancelled;
        return true;
    });

    // WAL with synchronous FULL: a committed document is on the disk when the commit
    // returns, so not even a power cut takes it back. The per-instance temporary store
    // below needs no such care. The connection's own temporary tables (#name) and the
    // engine's work tables of a statement (IN lists, groups, sorts) stay in memory: they
    // live no longer than the connection, and a run over a year's documents would
    // otherwise write and read them again page by page through a file.
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA temp_store=MEMORY"), error)) {
        close();
        return false;
    }
    for (const QString &name : settings.attach) {
        const QString n = name.trimmed();
        if (n.isEmpty())
            continue;
        const QString attached = QDir(folder).filePath(n + QStringLiteral(".db"));
        createPrivately(attached);
        if (!exec(QStringLiteral("ATTACH DATABASE ") + quote(attached) + QStringLiteral(" AS \"")
                      + n + u'"',
                  error)
            || !exec(QStringLiteral("PRAGMA \"") + n + QStringLiteral("\".journal_mode=WAL; PRAGMA \"") + n
                         + QStringLiteral("\".synchronous=FULL"),
                     error)) {
            close();
            return false;
        }
        dialect_->addDatabase(n);
        attachedNames_ << n;
    }
    tempKey_ = settings.instance + u'|' + file;
    const QString tempPath = acquireTempStore(tempKey_);
    if (!exec(QStringLiteral("ATTACH DATABASE ") + quote(tempPath) + QStringLiteral(" AS ")
                  + QLatin1String(Dialect::tempSchema),
              error)
        || !exec(QStringLiteral("PRAGMA ") + QLatin1String(Dialect::tempSchema)
                     + QStringLiteral(".journal_mode=WAL; PRAGMA ") + QLatin1String(Dialect::tempSchema)
                     + QStringLiteral(".synchronous=OFF"),
                 error)) {
        close();
        return false;
    }
    dialect_->finishSetup();
    owner_ = std::this_thread::get_id();
    instance_ = settings.instance;
    files_.clear();
    if (file != u":memory:")
        files_.insert(QStringLiteral("main"), file);
    for (const QString &name : settings.attach)
        if (const QString n = name.trimmed(); !n.isEmpty())
            files_.insert(n.toLower(), QFileInfo(QDir(folder).filePath(n + QStringLiteral(".db"))).absoluteFilePath());
    files_.insert(QString::fromLatin1(Dialect::tempSchema).toLower(), QFileInfo(tempPath).absoluteFilePath());
    {
        QMutexLocker lock(&connectionsMutex());
        openConnections().append(this);
    }
    {
        // The change counters of the office's databases. Where they cannot be added now (a
        // database held by another workstation's long write), no work is remembered as
        // unchanged on the tables that lack them.
        stamps_ = std::make_unique<ChangeStamps>(db_, QStringList{QStringLiteral("temp"), QLatin1String(Dialect::tempSchema)});
        QStringList databases{QStringLiteral("main")};
        for (const QString &name : settings.attach)
            if (!name.trimmed().isEmpty())
                databases << name.trimmed();
        ErrorInfo ignored;
        stamps_->install(databases, ignored);
    }
    {
        sqlite3_stmt *encoding = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA encoding", -1, &encoding, nullptr) == SQLITE_OK && sqlite3_step(encoding) == SQLITE_ROW)
            utf8_ = std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(encoding, 0)), "UTF-8") == 0;
        sqlite3_finalize(encoding);
    }
    sizePageCaches(file, folder, settings.attach);
    autoCommit_ = true;
    implicit_ = false;
    transactionsEnded();
    xactAbort_ = false;
    sqlite3_create_function_v2(
        db_, "tsql_trancount", 0, SQLITE_UTF8, this,
        [](sqlite3_context *c, int, sqlite3_value **) {
            sqlite3_result_int(c, static_cast<SqliteConnection *>(sqlite3_user_data(c))->tranCount());
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db_, "tsql_error", 0, SQLITE_UTF8, this,
        [](sqlite3_context *c, int, sqlite3_value **) {
            sqlite3_result_int(c, static_cast<SqliteConnection *>(sqlite3_user_data(c))->lastError_);
        },
        nullptr, nullptr, nullptr);
    checkBlocking_ = settings.reportBlockingReads || blockingCheckFromEnvironment();
    static QAtomicInt numbered;
    name_ = settings.name.isEmpty() ? QStringLiteral("#") + QString::number(numbered.fetchAndAddRelaxed(1) + 1) : settings.name;
    // Always on: the begin of a transaction asks which databases a statement changes, and the
    // translation hears of every statement that may change a schema.
    sqlite3_set_authorizer(db_, &SqliteConnection::authorize, this);
    identity_.install(db_);
    dialect_->keepCatalogs();
    return true;
}

void SqliteConnection::close()
{
    if (!db_)
        return;
    {
        QMutexLocker lock(&connectionsMutex());
        openConnections().removeAll(this);
    }
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    forgetWrites();
    stamps_.reset();
    maps_.reset();
    dialect_.reset();
    turn_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (!tempKey_.isEmpty()) {
        releaseTempStore(tempKey_);
        tempKey_.clear();
    }
}

// Each database's file is read through a memory map: the connections of the process (the
// read and the write connection, a benchmark's or a tool's own) and the other workstations'
// processes on the machine read the same pages of the system's file cache instead of each
// filling a cache of its own page by page, so a new connection starts warm and the process
// holds one copy of the year, not one per connection (a piece of work that reads a few pages
// scattered over a large file after other workstations' commits, the money write, takes the
// map off for its length: memory_map.h). The page cache then keeps what does
// not come from the map (pages of the write-ahead log, pages being changed), as large as the
// file up to a bound: SQLite's default of 2 MB would read the log's pages again for each
// pass after a large write. It grows only as pages are read, so a small office spends
// nothing.
void SqliteConnection::sizePageCaches(const QString &mainFile, const QString &folder, const QStringList &attached)
{
    constexpr qint64 defaultKiB = 2 * 1024;
    constexpr qint64 boundKiB = 256 * 1024;
    // The engine maps at most what it was built to (2 GB on 64-bit builds) and takes the
    // smaller of the two.
    constexpr qint64 mapBytes = qint64(1) << 40;
    const auto size = [&](const QString &schema, const QString &path) {
        const qint64 fileKiB = QFileInfo(path).size() / 1024;
        // Room for the year to grow while the program runs.
        const qint64 kib = qBound(defaultKiB, fileKiB + fileKiB / 4, boundKiB);
        ErrorInfo ignored;
        exec(QStringLiteral("PRAGMA \"") + schema + QStringLiteral("\".cache_size=-") + QString::number(kib), ignored);
        exec(QStringLiteral("PRAGMA \"") + schema + QStringLiteral("\".mmap_size=") + QString::number(mapBytes), ignored);
    };
    if (mainFile != u":memory:")
        size(QStringLiteral("main"), mainFile);
    for (const QString &name : attached)
        if (const QString n = name.trimmed(); !n.isEmpty())
            size(n, QDir(folder).filePath(n + QStringLiteral(".db")));
}

bool SqliteConnection::exec(const QString &sql, ErrorInfo &error)
{
    // BEGIN IMMEDIATE takes the office's write lock: in turn with the other writers.
    const bool writeLock = sql == u"BEGIN IMMEDIATE";
    const TakingWriteLock taking(*this, writeLock);
    lockingAll_ = writeLock;
    const auto lockTaken = qScopeGuard([this] { lockingAll_ = false; });
    if (writeLock && !waitForTurn()) {
        timeLimitError(error, sql);
        return false;
    }
    const QByteArray text = sql.toUtf8();
    char *msg = nullptr;
    const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK) {
        setError(error, rc, sql);
        return false;
    }
    return true;
}

bool SqliteConnection::setAutoCommit(bool on, ErrorInfo &error)
{
    if (on && !autoCommit_ && rolledBackByError_ && !commit(error))
        return false;
    if (on && !autoCommit_ && !sqlite3_get_autocommit(db_)) {
        // Switching autocommit on commits the pending work, as ODBC drivers do.
        if (!exec(QStringLiteral("COMMIT"), error))
            return false;
        forgetWrites();
    }
    if (on && !autoCommit_)
        transactionsEnded();
    autoCommit_ = on;
    implicit_ = !on;
    return true;
}

bool SqliteConnection::commit(ErrorInfo &error)
{
    const bool doomed = explicitDoomed_;
    transactionsEnded();
    if (doomed || rolledBackByError_) {
        // What came after the error is not kept by itself either: it is half of the work.
        rolledBackByError_ = false;
        endTransaction(QStringLiteral("ROLLBACK"), error);
        error = nothingStored();
        return false;
    }
    return endTransaction(QStringLiteral("COMMIT"), error);
}

// The COMMIT of a transaction that an error, a refusal or the time limit ended before it.
ErrorInfo SqliteConnection::nothingStored()
{
    ErrorInfo error = transactionError(3930);
    error.message = QStringLiteral("The transaction was rolled back by an error before this COMMIT: nothing of it "
                                   "was stored.");
    return error;
}

bool SqliteConnection::rollback(ErrorInfo &error)
{
    transactionsEnded();
    rolledBackByError_ = false;
    return endTransaction(QStringLiteral("ROLLBACK"), error);
}

void SqliteConnection::rollBackAfterError(ErrorInfo &error)
{
    const bool open = !sqlite3_get_autocommit(db_) || explicitDepth_ > 0;
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    forgetWrites();
    // A refusal in words: the server would have run the statement and kept the transaction
    // open, so the script goes on to its COMMIT in later batches. The transaction the batches
    // began stays to be ended by the script, as after the time limit: its writes are refused
    // (3930) until its ROLLBACK and its COMMIT fails, so that no later batch keeps the other
    // half of it in autocommit. The server's own ends (a conversion error, XACT_ABORT) end it.
    const bool refusal = error.sqlState == u"0A000";
    if (refusal && explicitDepth_ > 0) {
        savepoints_.clear();
        explicitDoomed_ = true;
    } else {
        transactionsEnded();
    }
    error.endsBatch = true;
    if (!open)
        return;
    if (!autoCommit_)
        rolledBackByError_ = true;
    static const QString said = QStringLiteral(" The transaction was rolled back.");
    if (refusal && !error.message.endsWith(said))
        error.message += said;
}

bool SqliteConnection::endTransaction(const QString &command, ErrorInfo &error)
{
    if (sqlite3_get_autocommit(db_))
        return true;
    // A command that failed may have ended the transaction.
    const bool ok = exec(command, error);
    if (sqlite3_get_autocommit(db_))
        forgetWrites();
    return ok;
}

bool SqliteConnection::runOne(sqlite3_stmt *stmt, detail::ResultSet &result, ErrorInfo &error,
                              const QString &text, const QHash<QString, QString> &dateColumns,
                              const QStringList &numberTypes)
{
    // The write connection keeps its work pending: a transaction starts before the first
    // statement that changes something. Reads outside it see what others committed.
    // IMMEDIATE takes the write lock of every attached database at once: right for a change
    // of the office's tables, which waits here for another workstation's save; a change of
    // work tables only begins without it. A change of the office's tables later in such a
    // transaction takes their lock then, in the same transaction; when another workstation
    // wrote them since this transaction first read them, SQLite refuses it at once as busy
    // (reported as a lock; the caller rolls back), never running it on what it read before.
    if (implicit_ && sqlite3_get_autocommit(db_) && !sqlite3_stmt_readonly(stmt)) {
        if (!exec(changesOnlyWorkTables() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"), error)) {
            error.statement = text;
            return false;
        }
    }
    const int columns = sqlite3_column_count(stmt);
    const bool collect = columns > 0 && !result.hasResult;
    QList<FieldInfo> fields;
    if (collect) {
        for (int i = 0; i < columns; ++i) {
            const QString name = sqliteText(sqlite3_column_name16(stmt, i));
            QString decl = sqliteText(sqlite3_column_decltype16(stmt, i));
            // An expression that gives a date, as the server types it: read as a date with its time.
            if (decl.isEmpty())
                decl = dateColumns.value(name.toLower());
            fields << fieldFromDeclaredType(name, decl);
            if (decl.isEmpty() && i < numberTypes.size())
                fields.last().expressionType = numberTypes.at(i);
        }
    }
    detail::RowStore rows;
    rows.setColumns(collect ? columns : 0);
    rows.sumFrom(result.summedFrom);
    // The columns summed are read as numbers only: a NULL reads as 0, which adds nothing.
    const int kept = result.summedFrom >= 0 && result.summedFrom < columns ? result.summedFrom : columns;
    // A change of the office's tables outside a transaction that holds their lock takes it:
    // in turn with the other writers.
    const bool writeLock = !sqlite3_stmt_readonly(stmt) && !changesOnlyWorkTables()
                           && sqlite3_txn_state(db_, "main") < SQLITE_TXN_WRITE;
    const TakingWriteLock taking(*this, writeLock);
    if (writeLock && !waitForTurn()) {
        setError(error, SQLITE_BUSY, text);
        return false;
    }
    // Columns without a declared type (expressions) are described by their values, as they
    // are read: whether any is a text (and the longest, in characters), any a real number.
    struct Described {
        bool text = false, real = false, any = false;
        int length = 0;
    };
    std::vector<Described> described(collect ? std::size_t(columns) : 0);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!collect)
            continue;
        for (int i = 0; i < kept; ++i) {
            const FieldInfo &f = fields.at(i);
            const int type = sqlite3_column_type(stmt, i);
            if (f.type == u'X' && type != SQLITE_NULL) {
                Described &d = described[std::size_t(i)];
                d.any = true;
                d.real = d.real || type == SQLITE_FLOAT;
            }
            switch (type) {
            case SQLITE_NULL:
                rows.appendNull();
                break;
            case SQLITE_INTEGER: {
                const qlonglong v = sqlite3_column_int64(stmt, i);
                if (f.type == u'L')
                    rows.appendBool(v != 0);
                else if (f.type == u'C' || f.type == u'M')
                    rows.appendText(QString::number(v));
                else
                    rows.appendInteger(v);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(stmt, i);
                if (f.type == u'C' || f.type == u'M')
                    rows.appendText(QString::number(v, 'g', 15));
                else
                    rows.appendDouble(v);
                break;
            }
            case SQLITE_TEXT: {
                // As the engine keeps it (UTF-8), without the terminating copy a text
                // read would make.
                const auto *utf8 = utf8_ ? static_cast<const char *>(sqlite3_column_blob(stmt, i))
                                         : reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                const int bytes = sqlite3_column_bytes(stmt, i);
                if (f.type == u'D') {
                    rows.appendStoredDateTime(utf8, bytes);
                } else if (f.type == u'N') {
                    bool ok = false;
                    const QString text = QString::fromUtf8(utf8, bytes);
                    const double d = QStringView(text).trimmed().toDouble(&ok);
                    if (ok)
                        rows.appendDouble(d);
                    else
                        rows.appendText(text);
                } else {
                    rows.appendUtf8(utf8, bytes);
                    if (f.type == u'X') {
                        Described &d = described[std::size_t(i)];
                        d.text = true;
                        d.length = qMax(d.length, utf16Length(utf8, bytes));
                    }
                }
                break;
            }
            default:
                rows.append(QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                                                sqlite3_column_bytes(stmt, i))));
            }
        }
        for (int i = kept; i < columns; ++i)
            rows.appendDouble(sqlite3_column_double(stmt, i));
        if (detail::resultTooLarge(rows, result, error, text))
            return false;
    }
    if (rc != SQLITE_DONE) {
        setError(error, rc, text);
        return false;
    }
    if (collect) {
        for (int i = 0; i < columns; ++i) {
            if (fields.at(i).type != u'X')
                continue;
            const Described &d = described[std::size_t(i)];
            FieldInfo &f = fields[i];
            if (d.text || !d.any) {
                f.type = u'C';
                f.length = d.length;
            } else {
                f.type = u'N';
                f.length = d.real ? 18 : 10;
                f.decimals = d.real ? 2 : 0;
            }
        }
        result.fields = fields;
        result.rows = std::move(rows);
        result.hasResult = true;
    }
    if (!sqlite3_stmt_readonly(stmt))
        result.rowsAffected = sqlite3_changes64(db_);
    return true;
}

bool SqliteConnection::execute(const QString &statement, detail::ResultSet &result, ErrorInfo &error)
{
    started_.start();
    timedOut_ = false;
    timeLimitCause_ = 0;
    const bool ok = run(statement, result, error);
    started_.invalidate();
    // A USE of the batch made its names resolve as the server's; on the program's
    // connections the next batch finds a name the current database lacks again.
    if (!namesAsTheServer_ && dialect_)
        dialect_->resolveAsTheServer(false);
    if (!ok && timedOut_) {
        batchTimedOut(error, statement);
    } else if (!ok && error.sqlState == u"0A000") {
        // A statement the engine refused, whether it found that before the batch ran or as it
        // ran: the server would have run it, so nothing of its transaction is kept either.
        rollBackAfterError(error);
    }
    return ok;
}

void SqliteConnection::batchTimedOut(ErrorInfo &error, const QString &statement)
{
    timeLimitError(error, statement);
    // A transaction the batch began that the time limit ended stays to be ended by the
    // script: what it wrote is gone, and the statements that would write after it are refused
    // until its COMMIT (which fails) or ROLLBACK, so that none of them is kept by itself as
    // half of it.
    error.endsBatch = true;
    savepoints_.clear();
    if (explicitDepth_ > 0)
        explicitDoomed_ = true;
    else
        implicitOpen_ = false;
}

// BEGIN, COMMIT, ROLLBACK and SAVE TRAN as the server counts them (@@trancount): a nested
// BEGIN and its COMMIT only count; ROLLBACK ends them all, ROLLBACK TRAN to a savepoint
// undoes what came after it and keeps the count. BEGIN takes the write lock of the office's
// databases at once (BEGIN IMMEDIATE), waiting for another workstation's as any write does:
// on the server the statements of the transaction wait for their locks, where a deferred
// transaction would have them fail at once once another connection writes.
bool SqliteConnection::transaction(const Translated &piece, ErrorInfo &error)
{
    const QString &what = piece.sql;
    const bool open = !sqlite3_get_autocommit(db_);
    if (what == u"BEGIN") {
        if (explicitDoomed_) {
            error = transactionError(3930);
            return false;
        }
        const int before = tranCount();
        if (!open && !exec(QStringLiteral("BEGIN IMMEDIATE"), error)) {
            // The lock did not come free in time: the transaction the batch meant to begin is
            // there, ended, so that its statements do not run one by one.
            explicitDepth_ = 1;
            explicitDoomed_ = true;
            error.endsBatch = true;
            return false;
        }
        if (before == 0) {
            outerName_ = piece.name;
            // Under IMPLICIT_TRANSACTIONS the BEGIN itself first begins one.
            implicitOpen_ = implicit_;
        }
        ++explicitDepth_;
        return true;
    }
    if (what == u"COMMIT") {
        if (explicitDoomed_) {
            transactionsEnded();
            error = nothingStored();
            return false;
        }
        if (tranCount() == 0) {
            error = transactionError(3902);
            return false;
        }
        if (tranCount() > 1) {
            --explicitDepth_;
            return true;
        }
        return commit(error);
    }
    if (what == u"SAVE") {
        if (explicitDoomed_) {
            error = transactionError(3931);
            return false;
        }
        if (tranCount() == 0) {
            error = transactionError(628);
            return false;
        }
        if ((!open && !exec(QStringLiteral("BEGIN IMMEDIATE"), error))
            || !exec(QStringLiteral("SAVEPOINT tsql_save_") + QString::number(savepoints_.size()), error))
            return false;
        savepoints_ << piece.name;
        return true;
    }
    // ROLLBACK
    if (tranCount() == 0) {
        error = transactionError(3903);
        return false;
    }
    if (!piece.name.isEmpty() && piece.name != outerName_) {
        // Names are matched as written, letter case included, the latest savepoint first.
        const qsizetype k = savepoints_.lastIndexOf(piece.name);
        if (explicitDoomed_) {
            error = transactionError(3931);
            return false;
        }
        if (k < 0) {
            error = transactionError(6401, piece.name);
            return false;
        }
        if (!exec(QStringLiteral("ROLLBACK TO tsql_save_") + QString::number(k), error))
            return false;
        savepoints_.resize(k + 1);
        return true;
    }
    if (explicitDoomed_) {
        transactionsEnded();
        return true;
    }
    return rollback(error);
}

bool SqliteConnection::run(const QString &statement, detail::ResultSet &result, ErrorInfo &error)
{
    // SQLite stops reading a statement at a NUL character and would be handed the rest again
    // and again; SQL Server refuses such text too.
    if (statement.contains(QChar(u'\0'))) {
        error.clear();
        error.sqlState = QStringLiteral("42000");
        error.message = QStringLiteral("The statement contains a NUL character.");
        error.statement = statement;
        error.endsBatch = true;
        return false;
    }
    QList<Translated> pieces;
    if (!dialect_->translate(statement, pieces, error, true)) {
        if (error.statement.isEmpty())
            error.statement = statement;
        error.endsBatch = true;
        return false;
    }
    // A batch the server would not compile runs none of its statements and changes no
    // transaction, XACT_ABORT or not (one the engine refuses in words ends it: execute()). (A
    // first statement that fails alone runs as the batch reaches it.)
    if (!pieces.isEmpty() && pieces.first().kind == Translated::Error && pieces.first().endsBatch) {
        error = pieces.first().error;
        error.statement = statement;
        error.endsBatch = true;
        lastError_ = error.nativeError;
        return false;
    }
    QHash<int, QList<Translated>> compiled;
    if (!compileBatch(pieces, statement, compiled, error)) {
        error.statement = statement;
        error.endsBatch = true;
        lastError_ = error.nativeError;
        return false;
    }
    schemaChanged_ = false;
    // The statements of a batch run as the server runs them: one that fails is undone alone
    // and the batch goes on with the next, unless its error ends the batch (one that cannot
    // be compiled or names a missing table, a conversion error, the time limit, any error
    // under XACT_ABORT; a conversion error and any error under XACT_ABORT also roll the whole
    // transaction back). The batch reports its first error.
    ErrorInfo first;
    int failedStatement = -1;
    // @@ERROR: 0 once a statement has succeeded, the error's number once one failed.
    int reached = -1;
    bool reachedFailed = false;
    const auto statementEnded = [&] {
        if (reached >= 0 && !reachedFailed)
            lastError_ = 0;
        reachedFailed = false;
    };
    const auto batchEnds = qScopeGuard(statementEnded);
    // A statement the engine runs in several steps (an ALTER TABLE that rebuilds its table, a
    // SELECT INTO, a table made with its triggers) is one statement: its steps run inside a
    // savepoint, and a step that fails takes back what the ones before it did. Outside a
    // transaction the savepoint is one of its own, committed when the statement succeeded;
    // the program's connection begins the transaction that keeps its work pending first (each
    // step takes the locks of what it changes, as a statement does).
    bool inStatement = false;
    bool wasOpen = false; // a transaction of the engine's was open when the step began
    const auto severalSteps = [&](qsizetype i) {
        int steps = 0;
        for (qsizetype k = i; k < pieces.size() && pieces.at(k).statement == pieces.at(i).statement; ++k) {
            const Translated &p = pieces.at(k);
            if (p.kind == Translated::Later)
                return true;
            if (p.kind == Translated::Sql && (++steps > 1 || p.after || p.failed))
                return true;
        }
        return false;
    };
    const auto undoStatement = [&] {
        if (!std::exchange(inStatement, false) || sqlite3_get_autocommit(db_))
            return;
        sqlite3_exec(db_, "ROLLBACK TO tsql_statement; RELEASE tsql_statement", nullptr, nullptr, nullptr);
        identity_.rolledBack();
        if (sqlite3_get_autocommit(db_))
            forgetWrites();
    };
    const auto statementUndone = qScopeGuard(undoStatement);
    const auto keepStatement = [&](ErrorInfo &e) {
        if (!inStatement || sqlite3_get_autocommit(db_)) {
            inStatement = false;
            return true;
        }
        if (!exec(QStringLiteral("RELEASE tsql_statement"), e)) {
            undoStatement();
            e.statement = statement;
            e.endsBatch = true;
            return false;
        }
        inStatement = false;
        if (sqlite3_get_autocommit(db_))
            forgetWrites();
        return true;
    };
    const auto beginStatement = [&](ErrorInfo &e) {
        if (implicit_ && sqlite3_get_autocommit(db_) && !exec(QStringLiteral("BEGIN"), e))
            return false;
        if (!exec(QStringLiteral("SAVEPOINT tsql_statement"), e))
            return false;
        inStatement = true;
        return true;
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // A statement compiled with the batch runs as compiled while no statement before it
        // changed what the catalog says; else it is translated again as the batch reaches it.
        if (pieces.at(i).kind == Translated::Later && !schemaChanged_) {
            const auto it = compiled.find(pieces.at(i).statement);
            if (it != compiled.end() && !it->isEmpty()) {
                QList<Translated> now = std::move(*it);
                compiled.erase(it);
                pieces[i] = std::move(now[0]);
                for (qsizetype k = 1; k < now.size(); ++k)
                    pieces.insert(i + k, std::move(now[k]));
            }
        }
        if (!expandLater(pieces, i, error)) {
            if (error.statement.isEmpty())
                error.statement = statement;
            error.endsBatch = true;
        } else if (i >= pieces.size()) {
            break;
        } else if (pieces.at(i).statement == failedStatement) {
            continue; // the rest of a statement that failed
        } else {
            bool endsBatch = false;
            error.clear();
            bool begun = true;
            if (pieces.at(i).statement != reached) {
                if (!keepStatement(error))
                    return false;
                statementEnded();
                reached = pieces.at(i).statement;
                if (pastDeadline()) {
                    // The time limit bounds the whole batch, its statements that each take a moment too.
                    timedOut_ = true;
                    timeLimitCause_ = statementCancelled;
                    return false;
                }
                if (severalSteps(i) && !explicitDoomed_ && !beginStatement(error)) {
                    begun = false;
                    endsBatch = error.sqlState == u"HYT00";
                }
            } else if (pastDeadline()) {
                timedOut_ = true;
                timeLimitCause_ = statementCancelled;
                return false;
            }
            wasOpen = !sqlite3_get_autocommit(db_);
            if (begun && runPiece(pieces.at(i), statement, result, error, endsBatch))
                continue;
            error.endsBatch = endsBatch;
        }
        undoStatement();
        lastError_ = error.nativeError;
        reachedFailed = true;
        if (timedOut_)
            return false;
        if (xactAbort_ || abortsTransaction(error)) {
            // The whole transaction goes back and the batch ends.
            rollBackAfterError(error);
        } else if (sqlite3_get_autocommit(db_) && tranCount() > 0 && !explicitDoomed_) {
            // The engine rolled the transaction back by itself: one the batch began stays to
            // be ended by the script, what it wrote gone, the writes after it refused (3930).
            forgetWrites();
            savepoints_.clear();
            if (explicitDepth_ > 0)
                explicitDoomed_ = true;
            else {
                implicitOpen_ = false;
                rolledBackByError_ = !autoCommit_ && wasOpen;
            }
            error.endsBatch = true;
        }
        if (!first.isError())
            first = error;
        first.endsBatch = first.endsBatch || error.endsBatch;
        if (first.endsBatch) {
            error = first;
            return false;
        }
        failedStatement = pieces.at(i).statement;
    }
    if (!keepStatement(error))
        return false;
    if (first.isError()) {
        error = first;
        return false;
    }
    // A table created or altered gets its change counter's triggers in the same transaction.
    if (!stamps_->afterStatement(error)) {
        error.statement = statement;
        return false;
    }
    return true;
}

bool SqliteConnection::compileBatch(const QList<Translated> &pieces, const QString &statement,
                                    QHash<int, QList<Translated>> &translated, ErrorInfo &error)
{
    // One statement alone is compiled as it runs: nothing else of its batch could have run.
    if (std::none_of(pieces.cbegin(), pieces.cend(), [](const Translated &p) { return p.kind == Translated::Later; }))
        return true;
    compiling_ = true;
    const auto done = qScopeGuard([this] { compiling_ = false; });
    // An INSERT's count of values is checked against the table as it is now; where the batch
    // makes, alters or drops a table, the one it will be is known only when the statement
    // runs (the server defers the statement on a table the batch makes).
    static const QRegularExpression tableChange(QStringLiteral(R"(\b(create|alter|drop)\s+table\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const bool tablesChange = tableChange.match(statement).hasMatch();
    const auto compileError = [tablesChange](const ErrorInfo &e) {
        const bool counts = e.nativeError == 213 || e.nativeError == 109 || e.nativeError == 110;
        return sqlite::compileError(e) && !(counts && tablesChange);
    };
    // Whether the steps of one statement compile; a step whose table is not there yet (an
    // earlier statement of the batch makes it) is compiled when it runs, as the server defers it.
    const auto compiles = [&](const QList<Translated> &steps) {
        for (const Translated &step : steps) {
            if (step.kind == Translated::Error) {
                if (compileError(step.error)) {
                    error = step.error;
                    return false;
                }
                continue;
            }
            if (step.kind != Translated::Sql)
                continue;
            const QByteArray text = step.sql.toUtf8();
            const char *tail = text.constData();
            const char *end = tail + text.size();
            while (tail < end) {
                sqlite3_stmt *stmt = nullptr;
                const char *next = nullptr;
                const int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &stmt, &next);
                sqlite3_finalize(stmt);
                if (rc != SQLITE_OK) {
                    ErrorInfo e;
                    setError(e, rc, statement);
                    // Whatever the engine cannot prepare the server cannot compile, but a
                    // table not there yet (the server defers its statement) and, where the
                    // batch changes tables, what the change may make right.
                    const bool unprepared = (rc & 0xff) == SQLITE_ERROR && e.nativeError != 208 && !tablesChange;
                    if (compileError(e) || unprepared) {
                        error = e;
                        return false;
                    }
                    break;
                }
                if (!next || next <= tail)
                    break;
                tail = next;
            }
        }
        return true;
    };
    QList<Translated> firstSteps;
    for (const Translated &piece : pieces) {
        if (piece.kind != Translated::Later) {
            firstSteps << piece;
            continue;
        }
        QList<Translated> steps;
        ErrorInfo e;
        if (!piece.translateLater(steps, e)) {
            if (compileError(e) || timedOut_) {
                error = e;
                return false;
            }
            continue; // translated again when the batch reaches it, and its error told then
        }
        for (Translated &step : steps)
            step.statement = piece.statement;
        if (!compiles(steps))
            return false;
        translated.insert(piece.statement, std::move(steps));
    }
    return compiles(firstSteps);
}

bool SqliteConnection::compile(const QString &statement, ErrorInfo &error)
{
    // The batch's translation counts against the statement's time limit as a run of it does.
    started_.start();
    timedOut_ = false;
    timeLimitCause_ = 0;
    const bool ok = compileWithinLimit(statement, error);
    started_.invalidate();
    if (!ok && timedOut_)
        batchTimedOut(error, statement);
    else if (!ok && error.sqlState == u"0A000")
        rollBackAfterError(error); // as a run of the batch refused (execute())
    return ok;
}

bool SqliteConnection::compileWithinLimit(const QString &statement, ErrorInfo &error)
{
    QList<Translated> pieces;
    ErrorInfo e;
    if (!dialect_->translate(statement, pieces, e, true)) {
        if (!compileError(e) && !timedOut_)
            return true;
        error = e;
    } else if (!pieces.isEmpty() && pieces.first().kind == Translated::Error) {
        if (!compileError(pieces.first().error))
            return true;
        error = pieces.first().error;
    } else {
        QHash<int, QList<Translated>> translated;
        if (compileBatch(pieces, statement, translated, error))
            return true;
    }
    error.statement = statement;
    error.endsBatch = true;
    return false;
}

namespace {

std::atomic<int> stepsBeforeFailure{0};

// Whether the step about to run is the one failStep() fails, with its error.
bool stepFails(ErrorInfo &error, const QString &statement)
{
    int n = stepsBeforeFailure.load();
    while (n > 0 && !stepsBeforeFailure.compare_exchange_weak(n, n - 1)) {
    }
    if (n != 1)
        return false;
    error.clear();
    error.sqlState = QStringLiteral("HY000");
    error.message = QStringLiteral("A step of the statement failed.");
    error.statement = statement;
    return true;
}

} // namespace

// One step of a batch; `endsBatch` set when its failure ends the batch.
bool SqliteConnection::runPiece(const Translated &piece, const QString &statement, detail::ResultSet &result,
                                ErrorInfo &error, bool &endsBatch)
{
    if (piece.kind == Translated::Done) { // handled by the dialect itself
        if (piece.rowsAffected >= 0)
            result.rowsAffected = piece.rowsAffected;
        if (piece.xactAbort >= 0)
            xactAbort_ = piece.xactAbort == 1;
        if (piece.implicitTransactions >= 0)
            implicit_ = piece.implicitTransactions == 1;
        if (piece.identityInsert == 1) {
            if (!identityInsert_.isEmpty() && identityInsert_ != piece.identityTable) {
                error.sqlState = QStringLiteral("42000");
                error.nativeError = 8107;
                error.message = QStringLiteral("IDENTITY_INSERT is already ON for table '%1'. Cannot perform SET operation "
                                               "for table '%2'.")
                                    .arg(identityInsertName_, piece.identityName.section(u'.', -1));
                error.statement = statement;
                return false;
            }
            identityInsert_ = piece.identityTable;
            identityInsertName_ = piece.identityName;
        } else if (piece.identityInsert == 0 && identityInsert_ == piece.identityTable) {
            identityInsert_.clear();
            identityInsertName_.clear();
        }
        if (!piece.useDatabase.isEmpty()) {
            // The statements after it find their tables anew: the rest of its batch as the
            // server finds them.
            dialect_->useDatabase(piece.useDatabase, true);
            schemaChanged_ = true;
        }
        return true;
    }
    if (piece.kind == Translated::Transaction) {
        if (piece.sql == u"ROLLBACK")
            identity_.rolledBack(); // to a savepoint too
        const bool ok = transaction(piece, error);
        endsBatch = error.endsBatch;
        error.statement = statement;
        return ok;
    }
    if (piece.kind == Translated::Error) {
        error = piece.error;
        error.statement = statement;
        endsBatch = piece.endsBatch;
        return false;
    }
    // An INSERT gives an identity column a value only while IDENTITY_INSERT is ON for its
    // table, and then must.
    const QString identitySchema = piece.identityTable.section(u'.', 0, 0);
    if (piece.identityValue == Translated::IdentityValue::Explicit && identityInsert_ != piece.identityTable) {
        error.sqlState = QStringLiteral("23000");
        error.nativeError = 544;
        error.message = QStringLiteral("Cannot insert explicit value for identity column in table '%1' when "
                                       "IDENTITY_INSERT is set to OFF.")
                            .arg(piece.identityName);
        error.statement = statement;
        return false;
    }
    if (piece.identityValue == Translated::IdentityValue::Generated) {
        if (identityInsert_ == piece.identityTable) {
            error.sqlState = QStringLiteral("23000");
            error.nativeError = 545;
            error.message = QStringLiteral("Explicit value must be specified for identity column in table '%1' either "
                                           "when IDENTITY_INSERT is set to ON or when a replication user is inserting "
                                           "into a NOT FOR REPLICATION identity column.")
                                .arg(piece.identityName);
            error.statement = statement;
            return false;
        }
        if (!identity_.beforeInsert(db_, identitySchema, piece.identityName, error)) {
            error.statement = statement;
            endsBatch = error.sqlState == u"HYT00";
            return false;
        }
    }
    if (implicit_ && tranCount() == 0)
        implicitOpen_ = true;
    const QByteArray text = piece.sql.toUtf8();
    if (trace())
        std::fprintf(stderr, "sqlite: %s\n", text.constData());
    const char *tail = text.constData();
    const char *end = tail + text.size();
    // What the piece leaves behind when its text fails, once the failure is reported.
    struct OnFailure {
        const Translated &piece;
        SqliteConnection &connection;
        const ErrorInfo &error;
        bool ran = false;
        ~OnFailure()
        {
            if (ran)
                return;
            if (piece.failed)
                piece.failed();
            // The statement's rows are gone; the identity values it took are not, unless it
            // never ran (its lock or its time ran out first).
            connection.identity_.rolledBack();
            if (piece.identityValue == Translated::IdentityValue::Generated && error.sqlState != u"HYT00"
                && error.nativeError != 3930)
                connection.identity_.insertFailed(connection.db_, piece.identityTable.section(u'.', 0, 0), piece.identityName);
        }
    } onFailure{piece, *this, error};
    while (tail < end) {
        sqlite3_stmt *stmt = nullptr;
        const char *next = nullptr;
        reads_.clear();
        writes_.clear();
        refusal_.clear();
        changedDatabases_.clear();
        keepsIdentity_ = piece.keepsIdentity;
        const int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &stmt, &next);
        keepsIdentity_ = false;
        if (rc != SQLITE_OK) {
            // Not compiled: as the server's compile errors and missing tables, it ends the batch.
            setError(error, rc, statement);
            endsBatch = true;
            return false;
        }
        if (!next || next <= tail) { // nothing consumed: never ask again for the same text
            sqlite3_finalize(stmt);
            error.clear();
            error.sqlState = QStringLiteral("42000");
            error.message = QStringLiteral("The statement cannot be read past this point: %1")
                                .arg(QString::fromUtf8(tail, qMin<qsizetype>(40, end - tail)));
            error.statement = statement;
            endsBatch = true;
            return false;
        }
        tail = next;
        if (!stmt)
            continue;
        if (explicitDoomed_ && !sqlite3_stmt_readonly(stmt)) {
            sqlite3_finalize(stmt);
            error = transactionError(3930);
            error.statement = statement;
            return false;
        }
        if (!checkReads(error, statement)) {
            sqlite3_finalize(stmt);
            endsBatch = true;
            return false;
        }
        if (stepFails(error, statement)) {
            sqlite3_finalize(stmt);
            return false;
        }
        const QSet<QString> written = writes_;
        // PRINT's value is a message, never the batch's result.
        detail::ResultSet printed;
        const bool ok = runOne(stmt, piece.message ? printed : result, error, statement, piece.dateColumns,
                               piece.numberTypes);
        if (ok && piece.message)
            result.messages << (printed.rows.isEmpty() ? QString() : printed.rows.at(0, 0).toString());
        sqlite3_finalize(stmt);
        writes_ = written;
        noteWrites();
        if (!ok) {
            error.statement = statement;
            // A lock the engine could not wait for ends the batch, as the time limit does.
            endsBatch = error.nativeError == lockWaitEnded;
            return false;
        }
    }
    if (piece.after && stepFails(error, statement))
        return false;
    onFailure.ran = true;
    if (piece.after && !piece.after(error)) {
        error.statement = statement;
        return false;
    }
    return true;
}

void failStep(int n)
{
    stepsBeforeFailure = n;
}

} // namespace sql::sqlite

namespace sql::detail {

std::unique_ptr<EngineConnection> makeSqliteEngine()
{
    return std::make_unique<sqlite::SqliteConnection>();
}

} // namespace sql::detail
