// Several workstations create instalment calendars in the same second: separate processes
// (tests/stations/calendar-station) on one database file, each with its own connections, as
// offices run the system.

#include "legacy_fixture.h"

#include "core/Connect.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <vector>

namespace {

class CalendarProcessTest : public LegacyFixture {};

TEST_F(CalendarProcessTest, ConcurrentWorkstationsGetTheirOwnKeys)
{
    const int n = 4;
    for (int i = 0; i < n; ++i) {
        exec(QStringLiteral("insert into evidpopl (rodcis,priezvisko,prav) values (%1,'P%1','.F.')").arg(101 + i));
        exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (%1,1,'10001',%2)").arg(101 + i).arg(1000 + 100 * i));
    }
    const QString sync = filePath(QStringLiteral("sync"));
    ASSERT_TRUE(QDir().mkpath(sync));
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (int i = 0; i < n; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("POPL_DB"), filePath(QStringLiteral("objednavky.db")));
        env.insert(QStringLiteral("POPL_RODCIS"), QString::number(101 + i));
        env.insert(QStringLiteral("POPL_SYNC"), sync);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(testpaths::binaryDir() + QStringLiteral("/tests/stations/calendar-station"), QStringList());
        ASSERT_TRUE(p->waitForStarted());
        workstations.push_back(std::move(p));
    }
    // When all are ready they begin at one moment, early in a second, so that their times
    // of day agree.
    for (int waited = 0; QDir(sync).entryList({QStringLiteral("ready_*")}, QDir::Files).size() < n; ++waited) {
        ASSERT_LT(waited, 120000) << "the workstations did not get ready";
        QThread::msleep(1);
    }
    const qint64 start = (QDateTime::currentMSecsSinceEpoch() + 300) / 1000 * 1000 + 1100;
    QFile go(sync + QStringLiteral("/go.tmp"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.write(QByteArray::number(start));
    go.close();
    ASSERT_TRUE(QFile::rename(go.fileName(), sync + QStringLiteral("/go")));
    for (auto &p : workstations) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("splatky")), n);
    EXPECT_EQ(value(QStringLiteral("select count(distinct tmst) from splatky")).toInt(), n);
    // They did meet in one second: the keys differ in their counter alone.
    EXPECT_LT(value(QStringLiteral("select count(distinct left(tmst,19)) from splatky")).toInt(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(count(QStringLiteral("splatky"), QStringLiteral("rodcis=%1 and suma=%2").arg(101 + i).arg(1000 + 100 * i)), 1);
    // Each journal row names its own taxpayer's calendar.
    EXPECT_EQ(value(QStringLiteral("select count(*) from p_zurnal z where cinnost='N' and exists (select * from splatky s "
                                   "where s.tmst=z.tmstpov and s.rodcis=z.rodcis and s.suma=z.saldo)"))
                  .toInt(),
              n);
}

} // namespace
