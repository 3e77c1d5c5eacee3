// Two users printing a report at the same moment, each in a program of their own: the
// orders list of the register and the budget report of the financial-control window each
// fill one report table for the whole office, and each preview must show the rows its own
// user lists, never the other's (the restricted user sees only the rows of their centres).

#include "support/office_fixture.h"
#include "support/report_stations.h"
#include "support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ReportProcesses : public DemoOfficeFixture {};

} // namespace

TEST_F(ReportProcesses, UsersPrintingAtOnceEachSeeOnlyTheRowsTheyList)
{
    const struct {
        const char *report;
        bool accountingControl; // the budget work table is built only with it
        int prints;
    } cases[] = {{"objednavky", false, 30}, {"rozpocet", true, 20}};
    const std::vector<std::pair<QString, QString>> stanice = {{QStringLiteral("stanica1"), QStringLiteral("SPRAVCA")},
                                                               {QStringLiteral("stanica2"), QStringLiteral("REFERENT")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        exec(QStringLiteral("delete from PARAMSAM where KOD='KontrolaUcto'"));
        if (c.accountingControl)
            exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', 'Kontrola v účtovníctve')"));
        QFile::remove(filePath(QStringLiteral("start")));
        for (const auto &[stanica, user] : stanice)
            ASSERT_TRUE(reportstations::priprav(folder(), stanica, user));
        const std::vector<QStringList> vystup = reportstations::spusti(
            testpaths::binaryDir() + QStringLiteral("/tests/reportstation/reportstation"), folder(), stanice, QString::fromLatin1(c.report), c.prints);
        ASSERT_EQ(vystup.size(), 2u);
        QStringList pripravene;
        for (const QStringList &riadky : vystup) {
            SCOPED_TRACE(riadky.join(u'\n').toStdString());
            ASSERT_FALSE(riadky.isEmpty());
            ASSERT_TRUE(riadky.first().startsWith(QStringLiteral("READY ")));
            pripravene << riadky.first();
            EXPECT_EQ(riadky.filter(QStringLiteral("OK ")).size(), c.prints);
            EXPECT_EQ(riadky.size(), c.prints + 1);
        }
        // The two lists differ, so a print of the other's rows would show.
        EXPECT_NE(pripravene.at(0), pripravene.at(1));
    }
}
