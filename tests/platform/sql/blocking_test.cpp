// Reads that would wait on SQL Server: a read on one connection of a table that another
// connection of the same instance changed and has not committed fails on the embedded
// engine with an error naming the table and both connections. A write that would wait for a
// lock another connection of the same thread holds ends at once.

#include "tsql_fixture.h"

#include "platform/sql/time_limit.h"
#include "support/test_paths.h"

#include <QProcess>

#include <limits>

namespace {

class BlockingTest : public TsqlTest {
protected:
    void SetUp() override
    {
        TsqlTest::SetUp();
        run(QStringLiteral("create table obj (cislo int, pol char(6))"));
        run(QStringLiteral("create table uctovnictvo.dbo.rozp (pol char(6), suma numeric(14,2))"));
        run(QStringLiteral("insert into obj values (1, '611000')"));
        run(QStringLiteral("insert into uctovnictvo.dbo.rozp values ('611000', 10)"));
        run(QStringLiteral("create table ##pom (pol char(6))"));
        sql::ConnectionSettings r = settings(), w = settings();
        r.name = QStringLiteral("G_READ_CONNECTION");
        w.name = QStringLiteral("G_WRITE_CONNECTION");
        r.reportBlockingReads = w.reportBlockingReads = true;
        ASSERT_TRUE(read.connect(r));
        ASSERT_TRUE(write.connect(w));
        ASSERT_TRUE(write.setAutoCommit(false));
    }

    static constexpr int limitSeconds = 30;
    sql::Connection read, write;
};

TEST_F(BlockingTest, ReadOfUncommittedChangesOfTheOtherConnectionFails)
{
    struct Case {
        const char *change; // on the write connection, not committed
        const char *read;   // on the read connection
        const char *table;  // named in the error, or nullptr when the read may go on
    } cases[] = {
        {"update obj set pol = '612000'", "select count(*) from obj", "obj"},
        {"insert into obj values (2, '611000')", "select pol from obj where cislo = 1", "obj"},
        {"delete from obj where cislo = 1", "select r.suma from uctovnictvo.dbo.rozp r join obj o on o.pol = r.pol", "obj"},
        {"update uctovnictvo.dbo.rozp set suma = 11", "select sum(suma) from uctovnictvo..rozp", "rozp"},
        {"insert into ##pom values ('611000')", "select count(*) from ##pom", "##pom"},
        {"update obj set pol = '612000'", "select count(*) from uctovnictvo.dbo.rozp", nullptr},
        {"update obj set pol = '612000'", "select 1", nullptr},
        {"select count(*) from obj", "select count(*) from obj", nullptr}, // a read holds nothing
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.change);
        run(write, QString::fromUtf8(k.change));
        sql::Select s(read, QString::fromUtf8(k.read));
        const bool ok = s.execute();
        if (!k.table) {
            EXPECT_TRUE(ok) << s.errorInfo().text().toStdString();
        } else {
            EXPECT_FALSE(ok);
            const QString m = s.errorInfo().message;
            EXPECT_TRUE(m.contains(u'\'' + QLatin1String(k.table) + u'\'')) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("G_READ_CONNECTION"))) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("G_WRITE_CONNECTION"))) << m.toStdString();
        }
        // The writer reads its own work; after its rollback the reader goes on.
        sql::Select own(write, QString::fromUtf8(k.read));
        EXPECT_TRUE(own.execute()) << own.errorInfo().text().toStdString();
        ASSERT_TRUE(write.rollback());
        sql::Select after(read, QString::fromUtf8(k.read));
        EXPECT_TRUE(after.execute()) << after.errorInfo().text().toStdString();
    }

    // After a commit the reader sees the change.
    run(write, QStringLiteral("update obj set pol = '612000'"));
    ASSERT_TRUE(write.commit());
    EXPECT_EQ(one(QStringLiteral("select pol from obj")), QStringLiteral("612000"));

    // Another instance is another workstation: its connections are not checked here (on the
    // server the lock wait ends at the time limit, see the time-limit test).
    sql::ConnectionSettings other = settings(QStringLiteral("other workstation"));
    other.reportBlockingReads = true;
    sql::Connection elsewhere(other);
    ASSERT_TRUE(elsewhere.connect());
    run(write, QStringLiteral("update obj set pol = '613000'"));
    sql::Select s(elsewhere, QStringLiteral("select count(*) from obj"));
    EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    ASSERT_TRUE(write.rollback());
}

// The write connection keeps its transaction open while its thread waits in a statement of the
// read connection: a wait for the write connection's lock could only end at the time limit,
// and meanwhile another workstation's writer would wait behind the same lock. Such a write
// ends at once as a deadlock's victim, naming both connections, its own work rolled back; the
// holder goes on, and another workstation (a process of its own, booking in the accounting
// database) writes as soon as the holder ends. A write of a file the holder has not written
// goes on. The connections are the program's as it runs in an office (no check of reads).
TEST_F(BlockingTest, AWriteWaitingForTheLockOfItsOwnThreadEndsAtOnceAndAnotherWorkstationWritesOn)
{
    sql::ConnectionSettings r = settings(), w = settings();
    r.name = QStringLiteral("G_READ_CONNECTION");
    w.name = QStringLiteral("G_WRITE_CONNECTION");
    r.statementTimeoutSeconds = w.statementTimeoutSeconds = limitSeconds;
    r.busyTimeoutMs = w.busyTimeoutMs = std::numeric_limits<int>::max();
    const QByteArray checked = qgetenv("OBJEDNAVKY_SQL_BLOCKING");
    qunsetenv("OBJEDNAVKY_SQL_BLOCKING");
    sql::Connection reader(r), writer(w);
    const bool connected = reader.connect() && writer.connect() && writer.setAutoCommit(false);
    if (!checked.isNull())
        qputenv("OBJEDNAVKY_SQL_BLOCKING", checked);
    ASSERT_TRUE(connected);

    struct Case {
        const char *held;  // on the write connection, not committed
        const char *write; // on the read connection
        bool waits;        // whether the write needs a lock the held change took
    } cases[] = {
        {"update obj set pol = '612000'", "update obj set pol = '613000' where cislo = 1", true},
        // A change of the office's tables takes the lock of every database of the instance.
        {"update obj set pol = '612000'", "insert into uctovnictvo.dbo.rozp values ('611001', 1)", true},
        {"update uctovnictvo.dbo.rozp set suma = 11", "insert into ##pom values ('611000')", true},
        // A change of work tables only takes no lock of the office's databases.
        {"insert into ##pom values ('611000')", "update obj set pol = '613000' where cislo = 1", false},
        {"insert into ##pom values ('611000')", "delete from ##pom", true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.write);
        run(writer, QString::fromUtf8(k.held));
        const sql::ErrorInfo e = error(reader, QString::fromUtf8(k.write));
        if (!k.waits) {
            EXPECT_TRUE(e.sqlState.isEmpty()) << e.text().toStdString();
        } else {
            EXPECT_TRUE(sql::waitedForItsOwnWorkstation(e)) << e.text().toStdString();
            EXPECT_TRUE(e.message.contains(QStringLiteral("G_READ_CONNECTION"))) << e.message.toStdString();
            EXPECT_TRUE(e.message.contains(QStringLiteral("G_WRITE_CONNECTION"))) << e.message.toStdString();
        }
        // The holder's work is intact and its own to end.
        EXPECT_TRUE(writer.commit()) << writer.lastError().text().toStdString();
        run(reader, QStringLiteral("update obj set pol = '611000'"));
        run(reader, QStringLiteral("update uctovnictvo.dbo.rozp set suma = 10"));
        run(reader, QStringLiteral("delete from uctovnictvo.dbo.rozp where pol <> '611000'"));
        run(reader, QStringLiteral("delete from ##pom"));
    }

    // Another workstation books while the write connection holds the lock and the read
    // connection's write ends; its time limit is the same as the read connection's.
    run(writer, QStringLiteral("update uctovnictvo.dbo.rozp set suma = 11"));
    QProcess booking;
    booking.start(testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql"),
                  {QStringLiteral("--dir"), dir.path(), QStringLiteral("--timeout"), QString::number(limitSeconds)});
    ASSERT_TRUE(booking.waitForStarted(60000));
    booking.write("update uctovnictvo.dbo.rozp set suma = suma + 1 where pol = '611000'\n");
    booking.closeWriteChannel();
    const sql::ErrorInfo e = error(reader, QStringLiteral("update obj set pol = '613000'"));
    EXPECT_TRUE(sql::waitedForItsOwnWorkstation(e)) << e.text().toStdString();
    ASSERT_TRUE(writer.commit());
    ASSERT_TRUE(booking.waitForFinished(300000));
    const QString said = QString::fromUtf8(booking.readAllStandardOutput() + booking.readAllStandardError());
    EXPECT_EQ(booking.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("ERROR"))) << said.toStdString();
    EXPECT_EQ(one(QStringLiteral("select suma from uctovnictvo.dbo.rozp where pol = '611000'")), QStringLiteral("12"));
    EXPECT_EQ(one(QStringLiteral("select count(*) from obj where pol = '613000'")), QStringLiteral("0"));
}

} // namespace
