// Workstations saving at once on the demo office: 2, 4 and 8 processes, each saving 60 new
// documents (orders, contracts and vouchers in turn) through the real forms. Measured: the
// wall time of all saves together; counted: the saves reported and the rows found once
// under their keys. A run whose stored rows differ from the reports fails.

#include "officedata.h"
#include "platform/sql/sql.h"
#include "support/test_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Each iteration builds a fresh office in a temporary folder, so no run meets rows left by the one
// before. The first argument is the number of processes, the second the saves each of them makes.
// The clock is stopped while the office is made and again while the result is checked, leaving the
// processes' start, work and exit in the measured time.
void workstations(benchmark::State &state)
{
    const int stations = int(state.range(0));
    const int saves = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const officedata::YearNames names = officedata::YearNames::forYear(officedata::YearNames::currentYear());
        QString error;
        if (!officedata::createDemoOffice(dir.path(), names, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        {
            // This connection lives only in the inner block, so it is gone before the first
            // workstation process starts on the same database.
            sql::ConnectionSettings settings;
            settings.dataSource = QDir(dir.path()).filePath(QStringLiteral("objednavky.db"));
            sql::Connection c;
            if (!c.connect(settings)
                || !sql::Statement(c, QStringLiteral("create table druhplatby (druhplatby varchar(30) NULL)")).execute()
                || !sql::Statement(c, QStringLiteral("insert into druhplatby values ('Hotovosť')")).execute()) {
                state.SkipWithError("druhplatby");
                return;
            }
        }
        state.ResumeTiming();
        // All processes are started before any is waited for; waiting inside this loop would run
        // the workstations one after another and nothing would compete.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < stations; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(testpaths::binaryDir() + QStringLiteral("/tests/workstation/workstation"),
                     {dir.path(), names.year, names.suffix, QString::number(i + 1), QString::number(saves),
                      QStringLiteral("objednavky,dod_zmluvy,platobne")});
            processes.push_back(std::move(p));
        }
        QStringList keys;
        int failed = 0;
        for (auto &p : processes) {
            // No time limit (-1). The waits go in start order, yet together they last only until
            // the slowest process ends.
            p->waitForFinished(-1);
            for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
                const QStringList parts = QString::fromUtf8(line).split(u' ');
                // A report is four parts split at spaces, so the key's own space travels as an
                // underscore: "SAVED objednavky 2024-05-06_10:11:12 x" becomes
                // "objednavky|2024-05-06 10:11:12". Any other line that is not blank counts as
                // failed.
                if (parts.size() == 4 && parts[0] == u"SAVED")
                    keys << parts[1] + u'|' + QString(parts[2]).replace(u'_', u' ');
                else if (!line.trimmed().isEmpty())
                    ++failed;
            }
        }
        state.PauseTiming();
        sql::ConnectionSettings settings;
        settings.dataSource = QDir(dir.path()).filePath(QStringLiteral("objednavky.db"));
        sql::Connection c;
        c.connect(settings);
        int stored = 0;
        for (const QString &k : keys) {
            const QString kind = k.section(u'|', 0, 0);
            // Orders are kept in a table ending in the office's suffix, the other two kinds in one
            // ending in the year.
            const QString table = kind + (kind == u"objednavky" ? names.suffix : names.year);
            sql::Select s(c, QStringLiteral("select n=count(*) from ") + table + QStringLiteral(" where tmst=") +
                                 sql::quote(k.section(u'|', 1)));
            // Exactly one row passes: 0 means the reported save is lost, 2 that two rows share a
            // key.
            if (s.execute() && s.value(1).toInt() == 1)
                ++stored;
        }
        state.counters["reported"] = keys.size();
        state.counters["stored_once"] = stored;
        state.counters["failed"] = failed;
        if (stored != keys.size())
            state.SkipWithError("a reported save is not stored once");
        state.ResumeTiming();
    }
    // The numerator is the saves asked for: 4 stations with 60 saves give 240, which in 8 seconds
    // is 30 per second.
    state.counters["saves_per_s"] =
        benchmark::Counter(double(stations * saves), benchmark::Counter::kIsIterationInvariantRate);
}

// Real time is used because the work happens in child processes, whose processor time this
// process's own clock does not show.
BENCHMARK(workstations)->Args({2, 60})->Args({4, 60})->Args({8, 60})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
