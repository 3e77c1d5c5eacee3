// A document refused by the budget check, saved by a workstation of its own process: while
// that workstation's clerk reads the check's verdict, another workstation of the office
// finds no trace of the document, neither its row nor what it would commit on the line,
// and after the refusal nothing stays.

#include "support/office_fixture.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RefusedSaveProcesses : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        paymentKinds({QStringLiteral("Hotovosť")});
    }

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

        QProcess stanica;
        stanica.setProgram(QStringLiteral(WORKSTATION_PROGRAM));
        stanica.setArguments({folder(), year(), suffix(), QStringLiteral("1"), QStringLiteral("1"), agenda,
                              QStringLiteral("99999.00")});
        stanica.setProcessChannelMode(QProcess::SeparateChannels);
        stanica.start();
        ASSERT_TRUE(stanica.waitForStarted(30000));

        QByteArray vystup;
        QElapsedTimer cas;
        cas.start();
        while (!vystup.contains("CHECK") && stanica.state() == QProcess::Running && cas.elapsed() < 120000) {
            stanica.waitForReadyRead(200);
            vystup += stanica.readAllStandardOutput();
        }
        ASSERT_TRUE(vystup.contains(QByteArray("CHECK ").append(agenda.toUtf8()))) << vystup.toStdString()
                                                                 << stanica.readAllStandardError().toStdString();
        // The clerk of the first workstation reads the verdict now.
        EXPECT_EQ(count(table), predtym);
        EXPECT_EQ(naRiadku(table), riadokPredtym);

        stanica.write("\n");
        ASSERT_TRUE(stanica.waitForFinished(60000));
        vystup += stanica.readAllStandardOutput();
        EXPECT_EQ(stanica.exitCode(), 0) << stanica.readAllStandardError().toStdString();
        // The refused save kept its form open and reported nothing saved.
        EXPECT_TRUE(vystup.contains(QByteArray("FAILED ").append(agenda.toUtf8()))) << vystup.toStdString();
        EXPECT_FALSE(vystup.contains("SAVED")) << vystup.toStdString();
        EXPECT_EQ(count(table), predtym);
        EXPECT_EQ(naRiadku(table), riadokPredtym);
    }
}

} // namespace
