// The embedded engine's connection: libsqlite3 used directly, WAL on every database file, a
// busy timeout, the configured databases attached under their names and a per-instance database
// for the global temporary tables, and its statements' errors told as the server's. The T-SQL
// dialect is handled by Dialect; the rest of the connection's work is in the files
// sqlite_connection.h lists.

#include "platform/sql/sqlite/sqlite_connection.h"
#include "platform/sql/sqlite/types.h"
#include "platform/sql/time_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>

#include <sqlite3.h>

#include <cstring>

namespace sql::sqlite {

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

namespace {

// The optimizer's bits of SQLite's join filter: building it and pushing it down a join.
constexpr int bloomFilters = 0x00080000 | 0x00100000;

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

} // namespace sql::sqlite

namespace sql::detail {

std::unique_ptr<EngineConnection> makeSqliteEngine()
{
    return std::make_unique<sqlite::SqliteConnection>();
}

} // namespace sql::detail
