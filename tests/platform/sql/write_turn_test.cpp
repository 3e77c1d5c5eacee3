// Writers waiting for the write lock of one office's database are served in turn, whichever
// process they run in: a writer that saves back to back does not keep the lock from one that
// waits, a writer whose process ended leaves the line at once, and one that stopped asking
// (its process stopped) is passed over after a short bound.

#include "platform/sql/sql.h"
#include "platform/sql/sqlite/write_turn.h"
#include "support/test_paths.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <sqlite3.h>

#include <memory>

namespace {

using sql::sqlite::WriteTurn;

// A database with the table the writers write into.
QString database(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("office.db"));
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "pragma journal_mode=wal; create table zapisy (stanica text, kolo int)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return file;
}

// The stations of the rows in the order they were written.
QString stations(const QString &file)
{
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return out;
    // A writer's process that ends folds its log into the file under a lock of a moment.
    sqlite3_busy_timeout(db, 60000);
    sqlite3_stmt *q = nullptr;
    if (sqlite3_prepare_v2(db, "select stanica from zapisy order by rowid", -1, &q, nullptr) != SQLITE_OK)
        out = QString::fromUtf8(sqlite3_errmsg(db));
    while (q && sqlite3_step(q) == SQLITE_ROW)
        out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

struct Writer {
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    QByteArray out;

    Writer(const QString &file, const QString &station, int rounds, int hold)
    {
        p->start(testpaths::binaryDir() + QStringLiteral("/tests/lockwriter/lockwriter"),
                 {file, station, QString::number(rounds), QString::number(hold)});
        p->waitForStarted(60000);
    }
    // Reads the output until it holds the text or the process has ended.
    bool waitFor(const QByteArray &text)
    {
        QDeadlineTimer deadline(180000);
        while (!out.contains(text) && !deadline.hasExpired()) {
            const bool more = p->waitForReadyRead(200);
            out += p->readAllStandardOutput();
            if (!more && p->state() == QProcess::NotRunning)
                break;
        }
        return out.contains(text);
    }
    std::string describe() { return QByteArray(out + p->readAllStandardError()).toStdString(); }
};

// Whether the writer has taken a place in the line (seen from another's look at it).
bool tookPlace(const WriteTurn &look, Writer &writer)
{
    QDeadlineTimer deadline(60000);
    while (!look.othersWait() && !deadline.hasExpired() && writer.p->state() == QProcess::Running)
        QThread::msleep(5);
    return look.othersWait();
}

// Places in the line are served in the order they were taken, and a place given up lets the
// next one be first.
TEST(WriteTurn, PlacesAreServedInTheOrderTheyWereTaken)
{
    QTemporaryDir dir;
    const QString file = database(dir);
    WriteTurn a(file), b(file), c(file);
    ASSERT_TRUE(a.usable());
    EXPECT_FALSE(a.othersWait());
    ASSERT_TRUE(a.join());
    ASSERT_TRUE(b.join());
    ASSERT_TRUE(c.join());
    EXPECT_TRUE(b.othersWait());
    EXPECT_TRUE(a.first());
    EXPECT_FALSE(b.first());
    EXPECT_FALSE(c.first());
    a.leave();
    EXPECT_TRUE(b.first());
    EXPECT_FALSE(c.first());
    // A place given up out of order (a writer whose wait ended) holds up no one.
    WriteTurn d(file);
    ASSERT_TRUE(d.join());
    c.leave();
    EXPECT_TRUE(b.first());
    EXPECT_FALSE(d.first());
    b.leave();
    EXPECT_TRUE(d.first());
    d.leave();
    EXPECT_FALSE(a.othersWait());
}

// One workstation writes back to back, each transaction holding the lock a moment; another
// comes to write meanwhile. It gets the lock after the transaction in hand, not after the
// last: rows of the first workstation follow its row.
TEST(WriteTurn, AWaitingWriterGetsTheLockBetweenAnotherOnesBackToBackWrites)
{
    QTemporaryDir dir;
    const QString file = database(dir);
    Writer a(file, QStringLiteral("A"), 60, 50);
    ASSERT_TRUE(a.waitFor("ROUND 2 ")) << a.describe();
    Writer b(file, QStringLiteral("B"), 1, 0);
    ASSERT_TRUE(b.waitFor("DONE")) << b.describe();
    ASSERT_TRUE(a.waitFor("DONE")) << a.describe();
    const QString order = stations(file);
    ASSERT_EQ(order.size(), 61) << order.toStdString();
    EXPECT_TRUE(order.endsWith(u'A')) << order.toStdString();
}

// A writer whose process ended while it waited in the line holds up no one: the next writer
// gets the lock once the holder lets it go.
TEST(WriteTurn, AWriterWhoseProcessEndedWhileWaitingHoldsUpNoOne)
{
    QTemporaryDir dir;
    const QString file = database(dir);
    Writer holder(file, QStringLiteral("A"), 1, 3000);
    ASSERT_TRUE(holder.waitFor("HOLDING 1")) << holder.describe();
    WriteTurn look(file);
    Writer waiting(file, QStringLiteral("C"), 1, 0);
    ASSERT_TRUE(tookPlace(look, waiting)) << waiting.describe();
    waiting.p->kill();
    ASSERT_TRUE(waiting.p->waitForFinished(60000));
    EXPECT_FALSE(look.othersWait());
    Writer next(file, QStringLiteral("D"), 1, 0);
    ASSERT_TRUE(next.waitFor("DONE")) << next.describe();
    ASSERT_TRUE(holder.waitFor("DONE")) << holder.describe();
    EXPECT_EQ(stations(file), QStringLiteral("AD"));
}

// A place whose writer does not ask for longer than the bound is passed over by the writers
// behind it; its writer, asking again, goes to the end of the line.
TEST(WriteTurn, APlaceNotAskedForIsPassedOverAndItsWriterGoesToTheEnd)
{
    QTemporaryDir dir;
    const QString file = database(dir);
    constexpr int bound = 300;
    WriteTurn a(file, bound), b(file, bound), look(file, bound);
    ASSERT_TRUE(a.join());
    ASSERT_TRUE(b.join());
    EXPECT_TRUE(look.othersWait());
    EXPECT_FALSE(b.first());
    // Neither asks for longer than the bound: nobody counts as waiting.
    QThread::msleep(3 * bound);
    EXPECT_FALSE(look.othersWait());
    // b asks again and takes a new place; a's, not asked for, holds it up no more.
    EXPECT_TRUE(b.first());
    // a asks again: its place went, and it stands behind b.
    EXPECT_FALSE(a.first());
    EXPECT_TRUE(b.first());
    b.leave();
    EXPECT_TRUE(a.first());
    a.leave();
    EXPECT_FALSE(look.othersWait());
}

// A writer waits in the line behind another whose process was stopped while it waited (a
// workstation held in a debugger, or one that stopped polling): it gets the lock once the
// holder lets it go, long before its time limit, and the stopped one, let run again, writes
// after it.
TEST(WriteTurn, AStoppedWaiterDoesNotHoldTheLine)
{
    QTemporaryDir dir;
    const QString file = database(dir);
    Writer holder(file, QStringLiteral("A"), 1, 3000);
    ASSERT_TRUE(holder.waitFor("HOLDING 1")) << holder.describe();
    WriteTurn look(file);
    Writer stopped(file, QStringLiteral("C"), 1, 0);
    ASSERT_TRUE(tookPlace(look, stopped)) << stopped.describe();
    ASSERT_EQ(::kill(pid_t(stopped.p->processId()), SIGSTOP), 0);
    Writer next(file, QStringLiteral("D"), 1, 0);
    // The writers' time limit is two minutes: held behind the stopped one, D would fail then.
    const bool nextDone = next.waitFor("DONE");
    ::kill(pid_t(stopped.p->processId()), SIGCONT);
    ASSERT_TRUE(nextDone) << next.describe();
    ASSERT_TRUE(holder.waitFor("DONE")) << holder.describe();
    ASSERT_TRUE(stopped.waitFor("DONE")) << stopped.describe();
    EXPECT_EQ(stations(file), QStringLiteral("ADC"));
}

} // namespace
