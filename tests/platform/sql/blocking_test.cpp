// Reads that would wait on SQL Server: a read on one connection of a table that another
// connection of the same instance changed and has not committed fails on the embedded
// engine with an error naming the table and both connections.

#include "tsql_fixture.h"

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

} // namespace
