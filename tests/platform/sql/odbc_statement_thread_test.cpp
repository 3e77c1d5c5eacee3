// The ODBC connection while a statement of it runs on the connection's thread and the asking
// thread takes events meanwhile (the lock wait hook's window): ending the transaction,
// switching autocommit and closing the connection are refused in words and leave everything
// as it was; once the statement has ended, each works. On the SQLite ODBC driver alone (which,
// as a server's driver, cannot tell a lock wait from a statement at work) and with the
// program's T-SQL rewriting in front of it. A statement its driver does not end after a stop
// is waited for only so long: the connection is then given up and says so.

#include "platform/sql/sql.h"
#include "platform/sql/time_limit.h"
#include "support/test_paths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sqlite3.h>

namespace {

class DriverDatabase : public ::testing::Test {
protected:
    // The database, and another workstation's connection to it (another program's).
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("system.db"));
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
        ASSERT_TRUE(exec("CREATE TABLE z (i int)"));
    }
    void TearDown() override { sqlite3_close(other); }

    bool exec(const char *sql)
    {
        const bool ok = sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        EXPECT_TRUE(ok) << sql << ": " << sqlite3_errmsg(other);
        return ok;
    }

    // The rows the other workstation sees.
    int storedRows()
    {
        sqlite3_stmt *st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(other, "SELECT count(*) FROM z", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }

    sql::ConnectionSettings driver(QLatin1String name) const
    {
        sql::ConnectionSettings s;
        s.engine = QStringLiteral("odbc");
        s.dataSource = QStringLiteral("DRIVER=SQLite3;Database=") + file + QStringLiteral(";Timeout=60000");
        if (name == u"odbc-tsql")
            s.dataSource += QStringLiteral(";LoadExt=") + testpaths::binaryDir()
                + QStringLiteral("/tools/sqlite_odbc_ext/objednavky_sqlite_ext.so");
        return s;
    }

    static int rows(sql::Connection &c)
    {
        sql::Select s(c, QStringLiteral("SELECT count(*) FROM z"));
        return s.execute() ? s.value(1).toInt() : -1;
    }

    QTemporaryDir dir;
    QString file;
    sqlite3 *other = nullptr;
};

class DriverConnection : public DriverDatabase, public ::testing::WithParamInterface<const char *> {};

TEST_P(DriverConnection, AConnectionRefusesToEndWhileAStatementRuns)
{
    // Another workstation holds the database's write lock; the statement waits for it.
    ASSERT_TRUE(exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(exec("INSERT INTO z VALUES (1)"));

    sql::Connection c(driver(QLatin1String(GetParam())));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(c.setAutoCommit(false)) << c.lastError().text().toStdString();

    const struct {
        const char *what;
        std::function<bool(sql::Connection &)> call;
    } ends[] = {
        {"commit", [](sql::Connection &k) { return k.commit(); }},
        {"rollback", [](sql::Connection &k) { return k.rollback(); }},
        {"autocommit on", [](sql::Connection &k) { return k.setAutoCommit(true); }},
        {"close", [](sql::Connection &k) { return k.disconnect(); }},
    };
    int asked = 0;
    c.setLockWaitHandler([&](int) {
        if (asked++ > 0)
            return true;
        for (const auto &end : ends) {
            SCOPED_TRACE(end.what);
            EXPECT_FALSE(end.call(c));
            EXPECT_EQ(c.lastError().sqlState, QStringLiteral("HY010"));
            EXPECT_TRUE(c.lastError().message.contains(QStringLiteral("still running")))
                << c.lastError().text().toStdString();
            EXPECT_TRUE(c.isConnected());
            EXPECT_FALSE(c.autoCommit());
        }
        // The other workstation lets go: the statement goes on.
        EXPECT_TRUE(exec("ROLLBACK"));
        return true;
    });
    sql::Statement waiting(c, QStringLiteral("INSERT INTO z VALUES (2)"));
    ASSERT_TRUE(waiting.execute()) << waiting.errorInfo().text().toStdString();
    ASSERT_GE(asked, 1) << "the statement did not wait";

    // Nothing was ended by the refused calls: the row is the transaction's, still pending.
    EXPECT_FALSE(c.autoCommit());
    EXPECT_EQ(storedRows(), 0);
    EXPECT_EQ(rows(c), 1);
    for (const auto &end : ends) {
        SCOPED_TRACE(end.what);
        EXPECT_TRUE(end.call(c)) << c.lastError().text().toStdString();
        if (QLatin1String(end.what) == "commit") {
            EXPECT_EQ(storedRows(), 1) << "the commit stored the row";
        }
    }
    EXPECT_TRUE(c.autoCommit());
    EXPECT_FALSE(c.isConnected());
}

// The SQLite ODBC driver waits for a lock again in a loop of its own, as long as its Timeout=
// says, where the statement has no time limit; a stop does not end that loop.
TEST_F(DriverDatabase, AStatementTheDriverDoesNotEndAfterItsStopGivesTheConnectionUp)
{
    ASSERT_TRUE(exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(exec("INSERT INTO z VALUES (1)"));

    sql::ConnectionSettings settings = driver(QLatin1String("odbc-tsql"));
    settings.statementTimeoutSeconds = 0;
    settings.dataSource.replace(QStringLiteral("Timeout=60000"), QStringLiteral("Timeout=3600000"));
    sql::Connection c(settings);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(c.setAutoCommit(false));
    int asked = 0;
    c.setLockWaitHandler([&](int) {
        ++asked;
        return false;
    });
    sql::Statement waiting(c, QStringLiteral("INSERT INTO z VALUES (2)"));
    EXPECT_FALSE(waiting.execute());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sql::waitWasStopped(waiting.errorInfo())) << waiting.errorInfo().text().toStdString();
    EXPECT_TRUE(waiting.errorInfo().message.contains(QStringLiteral("spojenie s ňou bolo preto ukončené")))
        << waiting.errorInfo().text().toStdString();
    EXPECT_TRUE(waiting.errorInfo().message.contains(QStringLiteral("budú vrátené späť")))
        << waiting.errorInfo().text().toStdString();
    // The connection stands closed: nothing more is asked of the statement's handles.
    EXPECT_FALSE(c.isConnected());
    EXPECT_FALSE(c.commit());
    EXPECT_EQ(c.lastError().sqlState, QStringLiteral("08003"));

    // The other workstation lets go; the statement, once it has its turn, is rolled back with
    // its connection, and the other workstation writes again.
    ASSERT_TRUE(exec("ROLLBACK"));
    sqlite3_busy_timeout(other, 600000);
    ASSERT_TRUE(exec("BEGIN IMMEDIATE"));
    ASSERT_TRUE(exec("INSERT INTO z VALUES (3)"));
    ASSERT_TRUE(exec("COMMIT"));
    EXPECT_EQ(storedRows(), 1);
    // A connection made anew works.
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    c.setLockWaitHandler({});
    sql::Statement again(c, QStringLiteral("INSERT INTO z VALUES (4)"));
    EXPECT_TRUE(again.execute()) << again.errorInfo().text().toStdString();
    EXPECT_TRUE(c.commit()) << c.lastError().text().toStdString();
    EXPECT_EQ(storedRows(), 2);
}

std::string driverName(const ::testing::TestParamInfo<const char *> &info)
{
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverConnection, ::testing::Values("odbc", "odbc-tsql"), driverName);

} // namespace
