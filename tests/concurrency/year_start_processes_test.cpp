// A year's first start made by several workstations at the same moment, each a process of its
// own (tests/stations/year-start-station) on one office: each table, column and index of the
// new year is made once, by whichever workstation comes first, and no workstation tells its
// clerk of an error because another one made it meanwhile.

#include "support/index_count.h"
#include "support/office_fixture.h"
#include "support/test_paths.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class YearStartProcesses : public DemoOfficeFixture {
protected:
    bool exists(const QString &table) { return count(QStringLiteral("sysobjects"), QStringLiteral("name='") + table + u'\'') > 0; }
    int indexes(const QString &table) { return indexCount(connectionSettings().dataSource, table); }

    // A workstation starting on the office on the day, once the file `go` is there.
    std::unique_ptr<QProcess> workstation(const QDate &day, const QString &go)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OBJEDNAVKY_ROK_OFFICE"), folder());
        env.insert(QStringLiteral("OBJEDNAVKY_ROK_DNES"), day.toString(QStringLiteral("dd.MM.yyyy")));
        env.insert(QStringLiteral("OBJEDNAVKY_ROK_START"), go);
        p->setProcessEnvironment(env);
        p->setProgram(testpaths::binaryDir() + QStringLiteral("/tests/stations/year-start-station"));
        p->start();
        return p;
    }
};

TEST_F(YearStartProcesses, WorkstationsStartANewYearTogether)
{
    const QString n = QString::number(year().toInt() + 1);
    const QString n2 = QString::number(year().toInt() + 2);
    const QString orders = QStringLiteral("objednavky") + suffix();
    // An office of an older version: this year's orders lack the workflow state, the settings
    // row a column, and the table of the orders being published and the lock of money are
    // missing. The start adds each besides making the years' tables.
    for (const QString &t : QStringList{orders, orders + QStringLiteral("_delete")})
        ASSERT_TRUE(exec(QStringLiteral("alter table ") + t + QStringLiteral(" drop column StavObehu")));
    ASSERT_TRUE(exec(QStringLiteral("alter table nastavenia drop column NovaVerziaFTP")));
    ASSERT_TRUE(exec(QStringLiteral("drop table ObjZverejnenie")));
    ASSERT_TRUE(exec(QStringLiteral("drop table ZamokPenazi")));
    const QStringList olderOrders = columns(orders);
    ASSERT_FALSE(exists(QStringLiteral("objednavky") + QString(suffix()).replace(year(), n)));

    const QString go = filePath(QStringLiteral("start"));
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int i = 0; i < 5; ++i)
        stations.push_back(workstation(QDate(n.toInt(), 1, 2), go));
    for (const auto &s : stations)
        ASSERT_TRUE(s->waitForStarted(30000));
    ASSERT_TRUE(writeFile(QStringLiteral("start")));
    for (const auto &s : stations) {
        ASSERT_TRUE(s->waitForFinished(240000));
        const QString output = QString::fromUtf8(s->readAllStandardOutput());
        EXPECT_EQ(s->exitCode(), 0) << output.toStdString() << s->readAllStandardError().toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("START OK"))) << output.toStdString();
        // The one box of every start: the accounting system has no protocol of the new year.
        const QStringList boxes = output.split(u'\n').filter(QRegularExpression(QStringLiteral("^BOX ")));
        EXPECT_EQ(boxes.join(u'\n').toStdString(),
                  "BOX Iba upozornenie: Protokol činností na tento rok v databáze účtovníctva neexistuje.");
    }

    for (const QString &y : {n, n2}) {
        const QString s = QString(suffix()).replace(year(), y);
        for (const QString &base : {QStringLiteral("objednavky"), QStringLiteral("dod_zmluvy"), QStringLiteral("rozne"),
                                    QStringLiteral("platobne"), QStringLiteral("ObjUpravySumy")}) {
            const QString table = base + (base == u"objednavky" ? s : y);
            const QString model = base + (base == u"objednavky" ? suffix() : year());
            ASSERT_TRUE(exists(table)) << table.toStdString();
            EXPECT_EQ(count(table), 0) << table.toStdString();
            EXPECT_EQ(columns(table), base == u"objednavky" ? olderOrders + QStringList{QStringLiteral("StavObehu")}
                                                            : columns(model))
                << table.toStdString();
        }
        EXPECT_EQ(columns(QStringLiteral("objednavky") + s + QStringLiteral("_delete")),
                  olderOrders + QStringList{QStringLiteral("StavObehu")});
        // The orders' indexes of the new table, its keys' and its reads' (14, 2 and 5).
        EXPECT_EQ(indexes(QStringLiteral("objednavky") + s), 21) << y.toStdString();
    }
    EXPECT_TRUE(columns(QStringLiteral("nastavenia")).contains(QStringLiteral("NovaVerziaFTP")));
    EXPECT_TRUE(exists(QStringLiteral("ObjZverejnenie")));
    // The lock with its one row, however many workstations made it at once.
    EXPECT_EQ(count(QStringLiteral("ZamokPenazi")), 1);
    EXPECT_TRUE(exists(QStringLiteral("PomTlacRozpocet")));
}

} // namespace
