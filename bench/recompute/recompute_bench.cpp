// The recomputation of invoiced, paid and remaining sums of the four agendas, as the
// register runs it on a refresh, on the generated year with accounting control on; and the
// same statements, recorded from one run, sent bare on the program's connections.

#include "bench_office.h"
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
}

void BM_Recompute(benchmark::State &state)
{
    for (auto _ : state)
        if (!recompute()) {
            failed(state);
            break;
        }
    counters(state, 0);
}

void BM_RecomputeStatementsBare(benchmark::State &state)
{
    bool ok = false;
    const std::vector<bench::Sent> sent = bench::record(recompute, &ok);
    if (!ok) {
        failed(state);
        return;
    }
    for (auto _ : state)
        if (!bench::runBare(sent)) {
            state.SkipWithError("a statement failed");
            break;
        }
    counters(state, sent.size());
}

BENCHMARK(BM_Recompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomputeStatementsBare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::run(
        argc, argv, [] { return bench::makeOffice(office, bench::orders(), true) && bench::start(office); },
        [] { bench::stop(office); });
}
