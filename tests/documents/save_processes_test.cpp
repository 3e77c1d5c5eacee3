// A document refused by the budget check, saved by a workstation of its own process: while
// that workstation's clerk reads the check's verdict, another workstation of the office
// finds no trace of the document, neither its row nor what it would commit on the line,
// and after the refusal nothing stays.

#include "support/workstation_process.h"

#include <gtest/gtest.h>

namespace {

class RefusedSaveProcesses : public WorkstationProcessOffice {
protected:
    // What the line 633006 of centre 0100 carries in the agenda's table: the documents and
    // the sum they commit, as another workstation's budget check reads them.
    std::pair<int, double> naRiadku(const QString &table)
    {
        const QString kde = QStringLiteral(" where pol='633006' and hs='0100'");
        return {value(QStringLiteral("select count(*) from ") + table + kde).toInt(),
                value(QStringLiteral("select isnull(sum(zvysp_dan),0) from ") + table + kde).toDouble()};
    }
};

TEST_F(RefusedSaveProcesses, NoOtherWorkstationSeesARefusedDocumentWhileItsCheckIsShown)
{
    for (const char *druh : {"dod_zmluvy", "rozne", "platobne"}) {
        const QString agenda = QLatin1String(druh);
        SCOPED_TRACE(druh);
        const QString table = agenda + year();
        const int predtym = count(table);
        const auto riadokPredtym = naRiadku(table);

        WorkstationProcess stanica =
            startWorkstation({QStringLiteral("1"), QStringLiteral("1"), agenda, QStringLiteral("99999.00")});
        stanica.waitFor("CHECK");
        QByteArray &vystup = stanica.output;
        ASSERT_TRUE(vystup.contains(QByteArray("CHECK ").append(agenda.toUtf8()))) << stanica.describe();
        // The clerk of the first workstation reads the verdict now.
        EXPECT_EQ(count(table), predtym);
        EXPECT_EQ(naRiadku(table), riadokPredtym);

        stanica.process->write("\n");
        ASSERT_TRUE(stanica.process->waitForFinished(60000));
        vystup += stanica.process->readAllStandardOutput();
        EXPECT_EQ(stanica.process->exitCode(), 0) << stanica.process->readAllStandardError().toStdString();
        // The refused save kept its form open and reported nothing saved.
        EXPECT_TRUE(vystup.contains(QByteArray("FAILED ").append(agenda.toUtf8()))) << vystup.toStdString();
        EXPECT_FALSE(vystup.contains("SAVED")) << vystup.toStdString();
        EXPECT_EQ(count(table), predtym);
        EXPECT_EQ(naRiadku(table), riadokPredtym);
    }
}

} // namespace
