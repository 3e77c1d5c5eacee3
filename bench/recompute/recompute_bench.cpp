// The recomputation of invoiced, paid and remaining sums of the four agendas, as the
// register runs it on a refresh, on the generated year with accounting control on; and the
// same statements, recorded from one run, run on the engine's own C interface.

#include "bench_office.h"
#include "core/Shell.h"
#include "reconciliation/Kontroly.h"

#include <benchmark/benchmark.h>

namespace {

bench::Office office;

bool recompute()
{
    return NASTAVZVYSOKOBJEDNAVKY() && NASTAVZVYSOKZMLUVY() && NASTAVZVYSOKROZNE() && NASTAVZVYSOKPLATOBNE();
}

// The run failed: the boxes it showed go with the error, whole and on one line.
void failed(benchmark::State &state)
{
    state.SkipWithError(qPrintable(QStringLiteral("recomputation failed: ") + bench::shownBoxes(office)));
}

void counters(benchmark::State &state, std::size_t statements)
{
    state.counters["orders"] = office.summary.orders;
    state.counters["invoices"] = office.summary.invoices;
    state.counters["statements"] = double(statements);
    state.counters["peak_rss_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
}

// Each run after the accounting system booked a posting that names no document (between the
// runs, not timed), or (`payment`) a payment of an order's invoice: the orders, contracts and
// miscellaneous documents are recomputed for the documents the changed postings name, the
// vouchers in full.
void recomputeAfter(benchmark::State &state, bool payment)
{
    bench::resetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        const bool changed = payment ? bench::payMeanwhile() : bench::changeMeanwhile(true);
        state.ResumeTiming();
        if (!changed || !recompute()) {
            failed(state);
            break;
        }
    }
    counters(state, 0);
}

void BM_Recompute(benchmark::State &state)
{
    recomputeAfter(state, false);
}

void BM_RecomputeAfterAPayment(benchmark::State &state)
{
    recomputeAfter(state, true);
}

// Runs with nothing changed since the last: each agenda's tables summed up, no statement of
// the run sent.
void BM_RecomputeNothingChanged(benchmark::State &state)
{
    bench::resetPeakResident();
    if (!recompute()) {
        failed(state);
        return;
    }
    for (auto _ : state)
        if (!recompute()) {
            failed(state);
            break;
        }
    counters(state, 0);
}

void BM_RecomputeStatementsOnTheEngine(benchmark::State &state)
{
    bench::resetPeakResident();
    bool ok = bench::changeMeanwhile(true);
    const std::vector<bench::Sent> sent = ok ? bench::record(recompute, &ok) : std::vector<bench::Sent>();
    bench::Engine engine;
    if (!ok || !engine.open()) {
        failed(state);
        return;
    }
    const std::vector<bench::EngineStatement> statements = engine.rewrite(sent);
    for (auto _ : state)
        if (!engine.run(statements)) {
            state.SkipWithError("a statement failed");
            break;
        }
    counters(state, sent.size());
}

// The run over every document of the four agendas, each statement of it made (nothing
// compared with an earlier run), committed: what a workstation with no state of its own
// makes. The first in the process is a case of its own (run first).
bool fullRun()
{
    Transakcia transakcia;
    for (const char *agenda : {"objednavky", "dod_zmluvy", "rozne", "platobne"})
        if (!prepocitajAgendu(QString::fromLatin1(agenda), QString()))
            return false;
    return transakcia.COMMIT();
}

void fullRunCase(benchmark::State &state)
{
    bench::resetPeakResident();
    std::size_t statements = 0;
    for (auto _ : state) {
        bool ok = false;
        statements = bench::record(fullRun, &ok).size();
        if (!ok) {
            failed(state);
            break;
        }
    }
    counters(state, statements);
}

void BM_FullRunFirstInTheProcess(benchmark::State &state)
{
    fullRunCase(state);
}

void BM_FullRun(benchmark::State &state)
{
    fullRunCase(state);
}

BENCHMARK(BM_FullRunFirstInTheProcess)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeAfterAPayment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeStatementsOnTheEngine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::run(
        argc, argv, [] { return bench::makeOffice(office, bench::orders(), true) && bench::start(office); },
        [] { bench::stop(office); });
}
