// The orders register on the server's path: the program's connections go through the ODBC
// driver manager to the SQLite ODBC driver on the office's database, with the program's T-SQL
// rewriting loaded into the driver, as the engine tests run it. On that path the engine keeps
// no change counters and no row log, so every refresh makes the budget drawing, the whole
// recomputation of the orders' sums and their committed sums over every document. The demo
// office with a generated year of 10,000 orders (or OBJEDNAVKY_BENCH_ORDERS), started as its
// privileged user, accounting control as the demo ships it (on) unless
// OBJEDNAVKY_BENCH_CONTROL=off. Beside the refresh, its statements recorded from one refresh
// and run on the engine's own C interface (connections of the bench's own to the same files).

#include "bench_office.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "officedata.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

bench::Office office;

// PARAMEUR.INI's data source: the SQLite ODBC driver on the office's database, loading the
// extension that hands the driver's database to the program's ODBC layer.
bool pointAtOdbc(const QString &folder)
{
    QFile f(QDir(folder).filePath(QStringLiteral("PARAMEUR.INI")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString ini = QString::fromUtf8(f.readAll());
    f.close();
    const QString dsn = QStringLiteral("DSN=DRIVER=SQLite3;Database=") + QDir(folder).filePath(QLatin1String(officedata::systemDatabaseFile))
        + QStringLiteral(";Timeout=15000;LoadExt=") + officedata::buildFolders().binary
        + QStringLiteral("/tools/sqlite_odbc_ext/objednavky_sqlite_ext.so");
    const qsizetype at = ini.indexOf(QStringLiteral("DSN="));
    if (at < 0)
        return false;
    ini.replace(at, ini.indexOf(u'\n', at) - at, dsn);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(ini.toUtf8()) > 0;
}



void counters(benchmark::State &state, W_ZAKL *w)
{
    state.counters["orders"] = office.summary.orders;
    state.counters["rows"] = w && w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0;
    state.counters["peak_rss_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
    state.SetLabel(std::string(bench::controlLabel()) + ", through ODBC");
}

// The register's first opening in the process (its first refresh), wall and processor time of
// the process.
void BM_FirstOpeningThroughOdbc(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = nullptr;
    double wallMs = 0, cpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = bench::processSeconds();
        w = nullptr;
        bench::listed([&w] { return (w = bench::openOrdersRegister()) != nullptr && w->ZOZNAMSEL(); });
        cpuMs = (bench::processSeconds() - cpu) * 1000.0;
        wallMs = double(wall.nsecsElapsed()) / 1e6;
        if (!w || !w->ZOZNAMSEL()) {
            state.SkipWithError("the register did not open");
            return;
        }
    }
    counters(state, w);
    state.counters["wall_ms"] = wallMs;
    state.counters["cpu_ms"] = cpuMs;
    bench::closeRegister(w);
}

// The register's refresh with nothing changed, as a clerk presses it: on this path it makes
// every run again. Each run's wall and processor time of the process, the first counted;
// median, fastest and slowest of each.
void BM_RefreshThroughOdbc(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = bench::openOrdersRegister();
    if (!w || !w->ZOZNAMSEL()) {
        state.SkipWithError("the register did not open");
        return;
    }
    bench::Runs wall, cpu;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double started = bench::processSeconds();
        const bool refreshed = bench::listed([w] { return w->METREFRES() != nullptr; });
        cpu.ms.push_back((bench::processSeconds() - started) * 1000.0);
        wall.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!refreshed) {
            state.SkipWithError("refresh failed");
            break;
        }
    }
    counters(state, w);
    wall.report(state, "wall");
    cpu.report(state, "cpu");
    bench::closeRegister(w);
}

// The refresh beside its statements, recorded from one refresh through ODBC and run on the
// engine's own C interface (connections of the bench's own to the same files, warmed by one
// run before the first), the two alternately in each iteration; processor time of the process,
// median, fastest and slowest of each, `ratio` of the medians: what the ODBC layer and the
// program add to what the engine itself needs.
void BM_RefreshThroughOdbcBesideItsStatementsOnTheEngine(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = bench::openOrdersRegister();
    bool ok = w != nullptr;
    const std::vector<bench::Sent> sent = ok ? bench::record([w] { return w->METREFRES() != nullptr; }, &ok) : std::vector<bench::Sent>();
    bench::Engine engine;
    if (!ok || !engine.open()) {
        state.SkipWithError("refresh failed");
        if (w)
            bench::closeRegister(w);
        return;
    }
    const std::vector<bench::EngineStatement> statements = engine.rewrite(sent);
    if (!engine.run(statements)) {
        state.SkipWithError("a statement failed on the engine");
        bench::closeRegister(w);
        return;
    }
    bench::Runs program, bare;
    for (auto _ : state) {
        const bool refreshed = program.timed([w] { return w->METREFRES() != nullptr; });
        const bool ran = bare.timed([&] { return engine.run(statements); });
        if (!refreshed || !ran) {
            state.SkipWithError("refresh failed");
            break;
        }
    }
    engine.close();
    counters(state, w);
    program.report(state, "refresh");
    bare.report(state, "engine");
    state.counters["ratio"] = bench::ratio(program, bare);
    state.counters["statements"] = double(sent.size());
    bench::closeRegister(w);
}

// Another workstation's longest wait for the write lock while this one refreshes the register
// on this path (every refresh's run of the orders whole: it reads the year's ledger before it
// takes the office's lock of money), beside its waits while this one stands idle as long
// (bench::anotherStationsWait); the other workstation writes through the embedded engine on the
// same database file, a row every 10 ms.
void BM_AnotherStationsWaitDuringARefreshThroughOdbc(benchmark::State &state)
{
    W_ZAKL *w = bench::openOrdersRegister();
    if (!w || !w->ZOZNAMSEL()) {
        state.SkipWithError("the register did not open");
        return;
    }
    bench::anotherStationsWait(state, office, [w] { return w->METREFRES() != nullptr; });
    counters(state, w);
    bench::closeRegister(w);
}

BENCHMARK(BM_FirstOpeningThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnotherStationsWaitDuringARefreshThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));
BENCHMARK(BM_RefreshThroughOdbc)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RefreshThroughOdbcBesideItsStatementsOnTheEngine)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return bench::run(
        argc, argv,
        [] {
            if (!bench::makeOffice(office, bench::orders(), bench::accountingControl()) || !pointAtOdbc(office.folder)
                || !bench::start(office))
                return false;
            // The program really runs through the driver manager.
            if (!G_READ_CONNECTION || G_READ_CONNECTION->engineName() != QLatin1String("odbc")) {
                std::fprintf(stderr, "the program does not run through ODBC\n");
                return false;
            }
            return true;
        },
        [] { bench::stop(office); });
}
