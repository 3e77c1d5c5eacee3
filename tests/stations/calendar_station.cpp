// A workstation creating one instalment calendar, a process of its own (the fee register's
// test starts several at once on one database file): the database in POPL_DB, the taxpayer
// in POPL_RODCIS and a folder in POPL_SYNC. The workstation says it is ready there and
// waits for the file "go", which holds the moment to begin (ms since the epoch).

#include "legacy/legacy_fixture.h"
#include "support/station.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

class KalendarStanica : public stanica::VProstredi<LegacyFixture>
{
protected:
    void cast() override
    {
        const QString db = qEnvironmentVariable("POPL_DB");
        ASSERT_FALSE(db.isEmpty()) << "POPL_DB names no database";
        g_dataSource = db;
        ASSERT_TRUE(pripoj()) << boxes();
        hostKalendara();
        premNastav(QStringLiteral("DBEVIDPOPL"), QVariantMap{{QStringLiteral("PRAV"), QStringLiteral(".F.")}});
        const QString rodcis = qEnvironmentVariable("POPL_RODCIS");
        const QDir sync(qEnvironmentVariable("POPL_SYNC"));
        QFile ready(sync.filePath(QStringLiteral("ready_") + rodcis));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ready.close();
        QFile go(sync.filePath(QStringLiteral("go")));
        for (int i = 0; i < 120000 && !go.exists(); ++i)
            QThread::msleep(1);
        ASSERT_TRUE(go.open(QIODevice::ReadOnly));
        const qint64 start = go.readAll().toLongLong();
        while (QDateTime::currentMSecsSinceEpoch() < start)
            QThread::msleep(1);
        EXPECT_TRUE(AKTPOCETSPLATOK(rodcis)) << boxes();
    }
};

} // namespace

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] { KalendarStanica().vykonaj(); });
}
