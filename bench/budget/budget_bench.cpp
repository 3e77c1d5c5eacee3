// The budget work table at a real office's scale: the demo office with a generated year of
// 10,000 orders (budget lines, invoices and postings to match), started with accounting
// control on; then the refill, the drawing and the committed sums, each timed on its own; and
// another workstation's longest wait for the write lock while this one makes a start's runs or
// updates the budget page.

#include "bench_office.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "officedata.h"
#include "platform/sql/sql.h"
#include "platform/sql/trace.h"
#include "reconciliation/Kontroly.h"
#include "register/ZaklOkno.h"
#include "support/test_paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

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

void anotherStationsWait(benchmark::State &state, const std::function<bool()> &work, const std::function<bool()> &meanwhile = {},
                         const bench::OtherStations &others = {})
{
    bench::anotherStationsWait(state, office, work, meanwhile, others);
    counters(state);
}

// A colleague's start as a new process makes its runs (each of them whole): the budget work
// table's refill and drawing, then the orders register opened through its menu command (the
// opening's publication marks, then the register's refresh: the drawing, the orders' sums and
// their committed sums).
void BM_AnotherStationsWaitDuringAColleaguesStart(benchmark::State &state)
{
    anotherStationsWait(state, [] {
        const CelyPrepocet cely;
        if (!AKTUALIZUJPOMROZPOCET() || !ROZPOCETCERPANIE())
            return false;
        G_SHELL->_OBJEDNÁVKY();
        W_ZAKL *w = dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
        if (!w)
            return false;
        bench::closeRegister(w);
        return true;
    });
}

// The budget page's update ("Aktualizácia rozpočtu"): the runs its button makes, each whole.
bool budgetUpdate()
{
    const CelyPrepocet cely;
    const int failed = zlyhaneBehy();
    bool ok = AKTUALIZUJPOMROZPOCET();
    ok = ROZPOCETCERPANIE() && ok;
    ok = NASTAVZVYSOKOBJEDNAVKY() && ok;
    ok = AKTUALIZUJOZPR(QStringLiteral("finkontrola")) && ok;
    ok = ROZPOCETCERPANIE1105() && ok;
    return ok && failed == zlyhaneBehy() && G_WRITE_CONNECTION->commit();
}

void BM_AnotherStationsWaitDuringABudgetUpdate(benchmark::State &state)
{
    anotherStationsWait(state, budgetUpdate);
}

// The same while three other workstations save: each, every 100 ms, takes the office's lock of
// money and writes an order's remaining sum (as it stands; another order each time) in its
// transaction, as a save does; the update's runs that read before their lock then find the lock
// taken meanwhile and the orders written, and make again under the lock what those reach.
void BM_AnotherStationsWaitDuringABudgetUpdateWithThreeSaving(benchmark::State &state)
{
    const QString objednavky = QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    bench::OtherStations saving;
    saving.count = 3;
    saving.pauseMs = 100;
    saving.statements = QStringLiteral("update ZamokPenazi set stav=case when stav>=2147483646 or stav<0 then 0 else stav+1 end;update ") + objednavky
                        + QStringLiteral(" set zvysp_dan=zvysp_dan where cislo=(select min(cislo) from ") + objednavky + QStringLiteral(")+{round}%997");
    anotherStationsWait(state, budgetUpdate, {}, saving);
}

// A refresh of the orders register after more orders were written than its run of some orders
// is made for (a twelfth of the year's orders, at least 100: each written again as it stands,
// not timed, before the refresh): its run of the orders is whole, and reads the ledger before
// its lock.
void BM_AnotherStationsWaitDuringARefreshPastThePartialFormsThreshold(benchmark::State &state)
{
    W_ZAKL *w = bench::openOrdersRegister();
    if (!w) {
        state.SkipWithError("the register did not open");
        return;
    }
    const QString objednavky = QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    const int pastThreshold = std::max(100, office.summary.orders / 12) + 50;
    anotherStationsWait(
        state, [w] { return w->METREFRES() != nullptr; },
        [&] {
            sql::Statement s(*G_WRITE_CONNECTION, QStringLiteral("update ") + objednavky + QStringLiteral(" set korekcia=korekcia where cislo<=(select min(cislo) from ")
                                                      + objednavky + QStringLiteral(")+") + QString::number(pastThreshold));
            return s.execute() && G_WRITE_CONNECTION->commit();
        });
    state.counters["rows_written"] = pastThreshold;
    bench::closeRegister(w);
}

BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedOrdersNothingChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drawing1105)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnotherStationsWaitDuringAColleaguesStart)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));
BENCHMARK(BM_AnotherStationsWaitDuringABudgetUpdate)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));
BENCHMARK(BM_AnotherStationsWaitDuringABudgetUpdateWithThreeSaving)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));
BENCHMARK(BM_AnotherStationsWaitDuringARefreshPastThePartialFormsThreshold)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, prepare, [] { bench::stop(office); });
}
