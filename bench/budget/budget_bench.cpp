// The budget work table at a real office's scale: the demo office with a generated year of
// 10,000 orders (budget lines, invoices and postings to match), started with accounting
// control on; then the refill, the drawing and the committed sums, each timed on its own.

#include "bench_office.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "platform/sql/sql.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

bench::Office office;
int lines = 0;

bool prepare()
{
    if (!bench::makeOffice(office, bench::orders(), true) || !bench::start(office))
        return false;
    sql::Select q(*G_READ_CONNECTION, QStringLiteral("select count(*) from ") + G_BUDGET_HELPER_TABLE);
    if (!q.execute())
        return false;
    lines = q.value(1).toInt();
    return true;
}

void counters(benchmark::State &state)
{
    state.counters["orders"] = office.summary.orders;
    state.counters["postings"] = office.summary.postings;
    state.counters["lines"] = lines;
}

void BM_Refill(benchmark::State &state)
{
    for (auto _ : state)
        if (!AKTUALIZUJPOMROZPOCET())
            state.SkipWithError("refill failed");
    ROZPOCETCERPANIE();
    counters(state);
}

// The drawing after the accounting system booked a posting (between the runs, not timed);
// with `nothing`, run again with nothing changed (the postings and lines summed up only).
void drawing(benchmark::State &state, bool nothing)
{
    ROZPOCETCERPANIE();
    for (auto _ : state) {
        state.PauseTiming();
        const bool changed = nothing || bench::changeMeanwhile(true);
        state.ResumeTiming();
        if (!changed || !ROZPOCETCERPANIE())
            state.SkipWithError("drawing failed");
    }
    counters(state);
}

void BM_Drawing(benchmark::State &state)
{
    drawing(state, false);
}

void BM_DrawingNothingChanged(benchmark::State &state)
{
    drawing(state, true);
}

// The orders' committed sums after one order's remaining sum changed (between the runs, not
// timed, as a save changes it); with `nothing`, run again with nothing changed.
void committedOrders(benchmark::State &state, bool nothing)
{
    AKTUALIZUJOZPR(QStringLiteral("objednavky"));
    for (auto _ : state) {
        state.PauseTiming();
        const bool changed = nothing || bench::changeMeanwhile(false);
        state.ResumeTiming();
        if (!changed || !AKTUALIZUJOZPR(QStringLiteral("objednavky")))
            state.SkipWithError("committed sums failed");
    }
    counters(state);
}

void BM_CommittedOrders(benchmark::State &state)
{
    committedOrders(state, false);
}

void BM_CommittedOrdersNothingChanged(benchmark::State &state)
{
    committedOrders(state, true);
}

void BM_CommittedAll(benchmark::State &state)
{
    for (auto _ : state)
        if (!AKTUALIZUJOZPR(QStringLiteral("finkontrola")))
            state.SkipWithError("committed sums failed");
    counters(state);
}

void BM_Drawing1105(benchmark::State &state)
{
    for (auto _ : state)
        if (!ROZPOCETCERPANIE1105())
            state.SkipWithError("centre-1105 drawing failed");
    counters(state);
}

BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedOrdersNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drawing1105)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, prepare, [] { bench::stop(office); });
}
