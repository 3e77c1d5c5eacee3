// A workstation's start-up, a process of its own (the tests of a year's first start by
// several workstations start some at once): the program started on the office named in
// OBJEDNAVKY_ROK_OFFICE as the user its uziv.ini names, on the date OBJEDNAVKY_ROK_DNES
// (dd.MM.yyyy), once the file OBJEDNAVKY_ROK_START is there, so that the workstations begin
// together. Every box is answered with its default and written as "BOX <caption>: <text>" on
// one line; last "START OK" or "START FAILED".

#include "app/Registracia.h"
#include "core/Start.h"
#include "platform/gui/testing.h"
#include "support/station.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] {
        const QString office = qEnvironmentVariable("OBJEDNAVKY_ROK_OFFICE");
        ASSERT_FALSE(office.isEmpty()) << "OBJEDNAVKY_ROK_OFFICE names no office";
        const QDate dnes = QDate::fromString(qEnvironmentVariable("OBJEDNAVKY_ROK_DNES"), QStringLiteral("dd.MM.yyyy"));
        ASSERT_TRUE(dnes.isValid()) << "OBJEDNAVKY_ROK_DNES is no date";
        QTemporaryDir station;
        stanica::pracovnyPriecinok(station, office);
        if (::testing::Test::HasFatalFailure())
            return;
        registrujSubsystemy();
        const QString start = qEnvironmentVariable("OBJEDNAVKY_ROK_START");
        QElapsedTimer waited;
        waited.start();
        while (!start.isEmpty() && !QFile::exists(start) && waited.elapsed() < 120000)
            QThread::msleep(5);

        gui::testing::TestPresenter presenter;
        APP app;
        app.nastavDnes(dnes);
        const bool ok = app.spustenie();
        for (QString box : presenter.captionsAndTexts())
            std::printf("BOX %s\n", qPrintable(box.replace(u'\n', u' ')));
        std::printf("%s\n", ok ? "START OK" : "START FAILED");
        std::fflush(stdout);
    });
}
