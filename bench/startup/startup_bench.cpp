// Start-up on the generated year: the program started as the privileged user up to the
// shell with the orders register open; against it a bare Qt main window shown and the same
// start-up's statements, recorded from one start, sent bare on the program's connections.

#include "bench_office.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "register/ZaklOkno.h"

#include <QApplication>
#include <QMainWindow>

#include <benchmark/benchmark.h>

namespace {

bench::Office office;

bool startWithRegister()
{
    if (!bench::start(office))
        return false;
    G_SHELL->_OBJEDNÁVKY();
    QApplication::processEvents();
    return G_REGISTER_WINDOW != nullptr;
}

void BM_StartUpToTheRegister(benchmark::State &state)
{
    for (auto _ : state) {
        if (!startWithRegister()) {
            state.SkipWithError("start-up failed");
            break;
        }
        state.PauseTiming();
        bench::stop(office);
        state.ResumeTiming();
    }
    state.counters["orders"] = office.summary.orders;
}

void BM_BareWindowAndStatements(benchmark::State &state)
{
    bool ok = false;
    const std::vector<bench::Sent> sent = bench::record(startWithRegister, &ok);
    if (!ok) {
        state.SkipWithError("start-up failed");
        return;
    }
    // Statements that made what exists now (work tables, the start record) may fail when
    // sent again; they are counted, not stopped at.
    int failures = 0;
    for (auto _ : state) {
        QMainWindow window;
        window.resize(1024, 700);
        window.show();
        QApplication::processEvents();
        bench::runBare(sent, &failures);
    }
    state.counters["statements"] = double(sent.size());
    state.counters["failed_again"] = double(failures) / double(state.iterations());
    bench::stop(office);
}

BENCHMARK(BM_StartUpToTheRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowAndStatements)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] { return bench::makeOffice(office, bench::orders(), false); },
                      [] { bench::stop(office); });
}
