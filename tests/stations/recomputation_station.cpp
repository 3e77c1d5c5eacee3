// A workstation recomputing the four agendas, a process of its own (RecomputationTest's
// tests start several at once): the program started on the office named in
// OBJEDNAVKY_PREPOCET_OFFICE as the user its uziv.ini names (or OBJEDNAVKY_PREPOCET_USER,
// whose password is the code in lower case), and the four agendas recomputed as often as
// OBJEDNAVKY_PREPOCET_RUNS says, then, with OBJEDNAVKY_PREPOCET_END, until that file is there
// and once more; "RUN OK" or "RUN FAILED <boxes>" per run.
// With OBJEDNAVKY_PREPOCET_PAUSE (a folder), once started it says "LOCK" at each taking of the
// office's lock of money, and at its first read of the invoices it says "LEDGER", leaves the
// file "ledger" in that folder and goes on only once the file "go" is there.

#include "app/Registracia.h"
#include "core/Start.h"
#include "platform/gui/testing.h"
#include "platform/sql/trace.h"
#include "reconciliation/Kontroly.h"
#include "support/station.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] {
        const QString office = qEnvironmentVariable("OBJEDNAVKY_PREPOCET_OFFICE");
        ASSERT_FALSE(office.isEmpty()) << "OBJEDNAVKY_PREPOCET_OFFICE names no office";
        // A workstation of its own: its working folder holds its INI files, the data source is
        // the office's database. OBJEDNAVKY_PREPOCET_USER: the user started (password: the code
        // in lower case), else the one the office's uziv.ini names.
        QTemporaryDir station;
        stanica::pracovnyPriecinok(station, office, qEnvironmentVariable("OBJEDNAVKY_PREPOCET_USER"));
        if (::testing::Test::HasFatalFailure())
            return;
        registrujSubsystemy();
        gui::testing::TestPresenter presenter;
        APP app;
        const auto shown = [&presenter] { return QStringList(presenter.captionsAndTexts().begin(), presenter.captionsAndTexts().end()).join(u' '); };
        ASSERT_TRUE(app.spustenie()) << shown().toStdString();
        if (const QString pauza = qEnvironmentVariable("OBJEDNAVKY_PREPOCET_PAUSE"); !pauza.isEmpty()) {
            static const QRegularExpression faktury(QStringLiteral("\\bpredpisy\\b"), QRegularExpression::CaseInsensitiveOption);
            sql::setStatementTrace([pauza, stalo = false](const sql::Connection &, sql::TraceKind kind, const QString &text) mutable {
                if (kind != sql::TraceKind::Statement && kind != sql::TraceKind::Select)
                    return;
                if (text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
                    std::printf("LOCK\n");
                    std::fflush(stdout);
                }
                if (stalo || !faktury.match(text).hasMatch())
                    return;
                stalo = true;
                std::printf("LEDGER\n");
                std::fflush(stdout);
                QFile znacka(pauza + QStringLiteral("/ledger"));
                if (!znacka.open(QIODevice::WriteOnly))
                    return;
                znacka.close();
                QElapsedTimer waited;
                waited.start();
                while (!QFile::exists(pauza + QStringLiteral("/go")) && waited.elapsed() < 240000)
                    QThread::msleep(10);
            });
        }
        const auto run = [&] {
            const bool ok = NASTAVZVYSOKOBJEDNAVKY() && NASTAVZVYSOKZMLUVY() && NASTAVZVYSOKROZNE() && NASTAVZVYSOKPLATOBNE();
            std::printf("%s\n", ok ? "RUN OK" : qPrintable(QStringLiteral("RUN FAILED ") + shown()));
            std::fflush(stdout);
            presenter.clear();
        };
        const int runs = qEnvironmentVariableIntValue("OBJEDNAVKY_PREPOCET_RUNS");
        for (int i = 0; i < runs; ++i)
            run();
        // OBJEDNAVKY_PREPOCET_END: runs until that file is there, then once more.
        const QString end = qEnvironmentVariable("OBJEDNAVKY_PREPOCET_END");
        if (!end.isEmpty()) {
            QElapsedTimer waited;
            waited.start();
            while (!QFile::exists(end) && waited.elapsed() < 240000) {
                run();
                QThread::msleep(20);
            }
            run();
        }
    });
}
