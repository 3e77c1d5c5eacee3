// The orders register at a real office's scale: the demo office with a generated year of
// 10,000 orders (or OBJEDNAVKY_BENCH_ORDERS), started as its privileged user, accounting
// control as the demo ships it (on) unless OBJEDNAVKY_BENCH_CONTROL=off. Opening the
// register (set-up, budget-line box, first refresh with the recomputation and the budget
// work the refresh runs; the first opening in the process apart), refreshing it, moving
// through it, and, for comparison, the same statements of a refresh run bare on the
// engine's own C interface, and the register's list written for SQLite by hand and read
// natively. Each case reports its own peak resident size.

#include "bench_office.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "platform/sql/sql.h"
#include "register/ZaklOkno.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

bench::Office office;
// Whether the register was opened in this process yet, and the processor time of that first
// opening.
bool openedBefore = false;
double firstOpeningMs = 0;

W_ZAKL *openOrders()
{
    openedBefore = true;
    return bench::openOrdersRegister();
}

void counters(benchmark::State &state, int rows)
{
    state.counters["orders"] = office.summary.orders;
    state.counters["rows"] = rows;
    state.counters["peak_rss_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
    state.SetLabel(bench::controlLabel());
}

// What the register's list reads written for SQLite by hand: the keys of the orders of the
// year with their sums, in the register's order (the rows it shows are read by key as they
// are painted, list_bench), read natively, each column in its stored type.
QString listKeysByHand()
{
    return QStringLiteral("select tmst, p_dan, uhrfakt, zvysp_dan from objednavky") + G_TABLE_SUFFIX
           + QStringLiteral(" where length(rtrim(tmst))>0 order by cislo, rodcis");
}

W_ZAKL *openOrdersListed()
{
    W_ZAKL *w = nullptr;
    bench::listed([&w] { return (w = openOrders()) != nullptr; });
    return w;
}

// The register opened as a clerk opens it again during the day. The first opening in the
// process is made before the timed ones and its processor time reported apart
// (`first_opening_ms`): a new process knows of no run of the drawing, the recomputation and
// the committed sums, so its first refresh makes them all over every document, as the
// start-up's does (startup_bench); the timed openings find them made.
void BM_OpenOrdersRegister(benchmark::State &state)
{
    bench::resetPeakResident();
    if (!openedBefore) {
        const double started = bench::processSeconds();
        W_ZAKL *first = openOrdersListed();
        firstOpeningMs = (bench::processSeconds() - started) * 1000.0;
        if (!first || !first->ZOZNAMSEL()) {
            state.SkipWithError("the register did not open");
            return;
        }
        bench::closeRegister(first);
    }
    int rows = 0;
    for (auto _ : state) {
        W_ZAKL *w = openOrdersListed();
        if (!w || !w->ZOZNAMSEL()) {
            state.SkipWithError("the register did not open");
            break;
        }
        rows = w->ZOZNAMSEL()->recCount();
        state.PauseTiming();
        bench::closeRegister(w);
        state.ResumeTiming();
    }
    counters(state, rows);
    state.counters["first_opening_ms"] = firstOpeningMs;
}

// The first opening of the register in this process as a case of its own (run first): the
// processor time of the one opening that finds no run of the drawing, the recomputation and
// the committed sums made in the process. When another case opened the register first, it
// says so and times nothing.
void BM_FirstOpeningInTheProcess(benchmark::State &state)
{
    bench::resetPeakResident();
    const bool first = !openedBefore;
    for (auto _ : state) {
        if (!first)
            continue;
        const double started = bench::processSeconds();
        W_ZAKL *w = openOrdersListed();
        firstOpeningMs = (bench::processSeconds() - started) * 1000.0;
        if (!w || !w->ZOZNAMSEL()) {
            state.SkipWithError("the register did not open");
            break;
        }
        state.PauseTiming();
        bench::closeRegister(w);
        state.ResumeTiming();
    }
    counters(state, 0);
    state.counters["first_opening_ms"] = firstOpeningMs;
    if (!first)
        state.SetLabel(std::string(bench::controlLabel()) + ", not the first opening in the process");
}

// The register's refresh; with `afterAPosting`, each after the accounting system booked a
// posting (made between the refreshes, not timed): the recomputation and the drawing are
// then made again, not only their tables summed up as unchanged.
void refresh(benchmark::State &state, bool afterAPosting, bool payment = false)
{
    bench::resetPeakResident();
    W_ZAKL *w = openOrders();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool changed = !afterAPosting || (payment ? bench::payMeanwhile() : bench::changeMeanwhile(true));
        state.ResumeTiming();
        const bool refreshed = w && bench::listed([w] { return w->METREFRES(); });
        if (!changed || !refreshed) {
            state.SkipWithError("refresh failed");
            break;
        }
        rows = w->ZOZNAMSEL()->recCount();
    }
    counters(state, rows);
    if (w)
        bench::closeRegister(w);
}

void BM_RefreshOrdersRegister(benchmark::State &state)
{
    refresh(state, false);
}

void BM_RefreshOrdersRegisterAfterAPosting(benchmark::State &state)
{
    refresh(state, true);
}

// After a payment of an order's invoice was booked: that order is recomputed.
void BM_RefreshOrdersRegisterAfterAPayment(benchmark::State &state)
{
    refresh(state, true, true);
}

// The register's refresh after a batch of payments was booked (the case's argument: as many
// payments, or as many as the year has), booked between the refreshes, not timed (`program`:
// the orders' recomputation made as the program chooses, for the orders the payments reach or
// over every order), beside the refresh after such a batch with the orders' recomputation made
// over every order (`whole`: its kept state forgotten before, not timed), the two alternately
// in each iteration; `partial` says whether the program's last run was made for some orders.
void BM_RefreshOrdersRegisterAfterPayments(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = openOrders();
    int rows = 0, booked = 0;
    bool partial = false;
    bench::Runs program, whole;
    const QString journalLines = QStringLiteral("trans_dc") + G_YEAR;
    for (auto _ : state) {
        state.PauseTiming();
        bool paid = bench::payMeanwhile(int(state.range(0)), &booked);
        state.ResumeTiming();
        bool refreshed = w && program.timed([w] { return bench::listed([w] { return w->METREFRES(); }); });
        state.PauseTiming();
        partial = poslednyBeh(QStringLiteral("NASTAVZVYSOK")) == PoslednyBeh::Ciastocny;
        paid = paid && bench::payMeanwhile(int(state.range(0))) && bench::forgetKeptStates(office, journalLines);
        state.ResumeTiming();
        refreshed = refreshed && whole.timed([w] { return w->METREFRES() != nullptr; });
        if (!paid || !refreshed) {
            state.SkipWithError("refresh failed");
            break;
        }
        rows = w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0;
    }
    counters(state, rows);
    state.counters["payments"] = booked;
    state.counters["partial"] = partial ? 1 : 0;
    program.report(state, "program");
    whole.report(state, "whole");
    state.counters["ratio"] = bench::ratio(program, whole);
    if (w)
        bench::closeRegister(w);
}

// The register's refresh beside one pass of the engine over the orders table with the list's
// condition (the listed rows counted) and beside what the list reads written by hand
// (listKeysByHand), the three alternately in each iteration: the pass and the list on a
// connection of the bench's own (the program's page cache and memory map), warmed by a pass
// before the first, as the program's connection is by its opening. Processor time of the
// thread and wall time; `ratio` (to the pass) and `ratio_list` are of the medians.
void BM_RefreshBesideOnePassOfTheEngine(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = openOrders();
    bench::Engine engine;
    if (!w || !w->ZOZNAMSEL() || !engine.open()) {
        state.SkipWithError("the register did not open");
        return;
    }
    const std::vector<bench::EngineStatement> pass = engine.rewrite(
        {bench::Sent{false, sql::TraceKind::Select, QStringLiteral("select count(*) ") + zdrojZoznamu(w->filtre())}});
    if (!w->METREFRES() || !engine.run(pass)) {
        state.SkipWithError("refresh failed");
        return;
    }
    const QString keys = listKeysByHand();
    bench::Runs program, bare, list;
    for (auto _ : state) {
        const bool refreshed = program.timed([w] { return w->METREFRES() != nullptr; });
        state.PauseTiming();
        const bool passed = bare.timed([&] { return engine.run(pass); });
        const bool listed = list.timed([&] { return engine.runText(keys); });
        state.ResumeTiming();
        if (!refreshed || !passed || !listed) {
            state.SkipWithError("refresh failed");
            break;
        }
    }
    counters(state, w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0);
    program.report(state, "refresh");
    bare.report(state, "pass");
    list.report(state, "list_keys");
    state.counters["ratio"] = bench::ratio(program, bare);
    state.counters["ratio_list"] = bench::ratio(program, list);
    bench::closeRegister(w);
}

// What a clerk waits for when another workstation saved an order: the register's refresh after
// that save (the order's recomputation, the committed sums of its budget line, the list read
// again) beside the refresh after another workstation committed a write that reaches no order
// (no run is made, but the program's connections find the database changed and read their
// pages again: the clerk's usual refresh in an office where others save all day) and a refresh
// with nothing changed (the pages warm), the three alternately in each iteration. Processor
// time of the process and wall time; `ratio` is the save's median over the other commit's,
// `ratio_warm` over the warm one's.
void BM_RefreshAfterAnotherWorkstationSavedAnOrder(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = openOrders();
    // The other workstation's table made before the first timed refresh.
    if (!w || !bench::commitOnAnotherWorkstation() || !w->METREFRES()) {
        state.SkipWithError("the register did not open");
        return;
    }
    bench::Runs unchanged, committed, changed;
    for (auto _ : state) {
        const bool warm = unchanged.timed([w] { return w->METREFRES() != nullptr; });
        state.PauseTiming();
        const bool other = bench::commitOnAnotherWorkstation();
        state.ResumeTiming();
        const bool cold = committed.timed([w] { return w->METREFRES() != nullptr; });
        state.PauseTiming();
        const bool saved = bench::changeOnAnotherWorkstation();
        state.ResumeTiming();
        const bool second = changed.timed([w] { return bench::listed([w] { return w->METREFRES() != nullptr; }); });
        if (!warm || !other || !cold || !saved || !second) {
            state.SkipWithError("refresh failed");
            break;
        }
    }
    counters(state, w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0);
    unchanged.report(state, "nothing_changed");
    committed.report(state, "after_another_commit");
    changed.report(state, "after_a_save");
    state.counters["ratio"] = bench::ratio(changed, committed);
    state.counters["ratio_warm"] = bench::ratio(changed, unchanged);
    bench::closeRegister(w);
}

void BM_SortAndNavigate(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = openOrders();
    int rows = 0;
    for (auto _ : state) {
        w->BTNDESC();
        w->RÔZNE_ZAČIATOK();
        for (int i = 0; i < 20; ++i)
            w->RÔZNE_DOPREDU();
        w->BTNASC();
        rows = w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0;
    }
    counters(state, rows);
    bench::closeRegister(w);
}

// The first opening of the register in a new process of the workstation, after an earlier
// process of it opened the register and ended (this binary started as the program, as
// `--first-opening`): the recomputation, the drawing and the committed sums find the states
// the earlier process's runs kept in the office's database. Each case starts from a process
// run first with the office's kept states emptied, as for a new user or a new office (its
// first opening reported as `cold_first_opening_ms`); with `paid`, a payment
// of an order's invoice is booked before each timed process opens the register. The time is
// the timed process's first opening, processor time of its thread, as first_opening_ms.
QString program; // this binary

struct FirstOpening {
    double ms = -1;
    double peakMiB = 0;
};

FirstOpening openInANewProcess(bool paid)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--first-opening"), office.folder};
    if (paid)
        arguments << QStringLiteral("paid");
    child.start(program, arguments);
    FirstOpening out;
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return out;
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    out.ms = figures.value(0).toDouble();
    out.peakMiB = figures.value(1).toDouble() / 1024.0;
    return out;
}

void firstOpeningInANewProcess(benchmark::State &state, bool paid)
{
    // The program of this process stops for the others (one program per workstation
    // folder) and starts again after them.
    bench::stop(office);
    if (!bench::forgetKeptStates(office)) {
        state.SkipWithError("the kept states could not be emptied");
        bench::start(office);
        return;
    }
    struct StartAgain {
        ~StartAgain() { bench::start(office); }
    } startAgain;
    const FirstOpening cold = openInANewProcess(false);
    if (cold.ms < 0) {
        state.SkipWithError("the register did not open");
        return;
    }
    double sum = 0, peak = 0;
    for (auto _ : state) {
        const FirstOpening kept = openInANewProcess(paid);
        if (kept.ms < 0) {
            state.SkipWithError("the register did not open");
            break;
        }
        state.SetIterationTime(kept.ms / 1000.0);
        sum += kept.ms;
        peak = qMax(peak, kept.peakMiB);
    }
    state.counters["orders"] = office.summary.orders;
    state.counters["cold_first_opening_ms"] = cold.ms;
    state.counters["first_opening_ms"] = state.iterations() ? sum / double(state.iterations()) : 0.0;
    state.counters["process_peak_rss_MiB"] = peak;
    state.SetLabel(bench::controlLabel());
}

void BM_FirstOpeningInANewProcess(benchmark::State &state)
{
    firstOpeningInANewProcess(state, false);
}

void BM_FirstOpeningInANewProcessAfterAPayment(benchmark::State &state)
{
    firstOpeningInANewProcess(state, true);
}

// The started program of the cases above: the office's start-up, with `paid` a payment
// booked, and the register's first opening; writes its processor time in ms and the
// process's peak resident size in KiB to standard output.
int firstOpeningProcess(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    office.folder = QString::fromLocal8Bit(argv[2]);
    QDir::setCurrent(office.folder);
    if (!bench::start(office))
        return 1;
    if (argc > 3 && std::strcmp(argv[3], "paid") == 0 && !bench::payMeanwhile())
        return 1;
    const double started = bench::processSeconds();
    W_ZAKL *w = openOrdersListed();
    const double ms = (bench::processSeconds() - started) * 1000.0;
    if (!w || !w->ZOZNAMSEL())
        return 1;
    bench::closeRegister(w);
    bench::stop(office);
    std::printf("%.1f %ld\n", ms, bench::peakResidentKiB());
    return 0;
}

// Peak memory of the program with the register open on the whole year, and what stays
// resident once it is open.
void BM_MemoryWithRegisterOpen(benchmark::State &state)
{
    bench::resetPeakResident();
    W_ZAKL *w = openOrders();
    for (auto _ : state)
        benchmark::DoNotOptimize(w && w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0);
    counters(state, w && w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0);
    state.counters["rss_open_MiB"] = double(bench::residentKiB()) / 1024.0;
    state.counters["rss_anon_MiB"] = double(bench::residentAnonymousKiB()) / 1024.0;
    state.counters["rss_file_MiB"] = double(bench::residentFileKiB()) / 1024.0;
    state.counters["pss_open_MiB"] = double(bench::proportionalKiB()) / 1024.0;
    if (w)
        bench::closeRegister(w);
}

// The statements of one refresh (the three order totals, the budget work and the
// recomputation with accounting control on, and the list query), recorded from one
// refresh and run on the engine's own C interface: what the engine itself needs. With
// `meanwhile`, the refresh is recorded after that change and each run follows it again
// (not timed), as the program's refreshes after a posting or a payment.
void statementsOnTheEngine(benchmark::State &state, const std::function<bool()> &meanwhile = {})
{
    bench::resetPeakResident();
    W_ZAKL *w = openOrders();
    bool ok = w && (!meanwhile || meanwhile());
    const std::vector<bench::Sent> sent = ok ? bench::record([w] { return w->METREFRES(); }, &ok) : std::vector<bench::Sent>();
    const int rows = w && w->ZOZNAMSEL() ? w->ZOZNAMSEL()->recCount() : 0;
    if (w)
        bench::closeRegister(w);
    bench::Engine engine;
    if (!ok || !engine.open()) {
        state.SkipWithError("refresh failed");
        return;
    }
    const std::vector<bench::EngineStatement> statements = engine.rewrite(sent);
    for (auto _ : state) {
        if (meanwhile) {
            state.PauseTiming();
            const bool changed = meanwhile();
            state.ResumeTiming();
            if (!changed) {
                state.SkipWithError("the change meanwhile failed");
                break;
            }
        }
        if (!engine.run(statements)) {
            state.SkipWithError("a statement failed");
            break;
        }
    }
    counters(state, rows);
    state.counters["statements"] = double(sent.size());
}

void BM_RefreshStatementsOnTheEngine(benchmark::State &state)
{
    statementsOnTheEngine(state);
}

void BM_RefreshAfterAPostingStatementsOnTheEngine(benchmark::State &state)
{
    statementsOnTheEngine(state, [] { return bench::changeMeanwhile(true); });
}

void BM_RefreshAfterAPaymentStatementsOnTheEngine(benchmark::State &state)
{
    statementsOnTheEngine(state, [] { return bench::payMeanwhile(); });
}

void BM_NativeListQuery(benchmark::State &state)
{
    bench::resetPeakResident();
    bench::Engine engine;
    if (!engine.open()) {
        state.SkipWithError("no connection");
        return;
    }
    const QString text = listKeysByHand();
    for (auto _ : state)
        if (!engine.runText(text)) {
            state.SkipWithError("the query failed");
            break;
        }
    counters(state, office.summary.orders);
}

BENCHMARK(BM_FirstOpeningInTheProcess)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenOrdersRegister)->Unit(benchmark::kMillisecond)->Apply(bench::spread);
BENCHMARK(BM_RefreshOrdersRegister)->Unit(benchmark::kMillisecond)->Apply(bench::spread);
BENCHMARK(BM_RefreshBesideOnePassOfTheEngine)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_RefreshOrdersRegisterAfterAPosting)->Unit(benchmark::kMillisecond)->Apply(bench::spread);
BENCHMARK(BM_RefreshOrdersRegisterAfterAPayment)->Unit(benchmark::kMillisecond)->Apply(bench::spread);
BENCHMARK(BM_RefreshAfterAnotherWorkstationSavedAnOrder)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_RefreshOrdersRegisterAfterPayments)->Arg(100)->Arg(600)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefreshStatementsOnTheEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAfterAPostingStatementsOnTheEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAfterAPaymentStatementsOnTheEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAndNavigate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpeningInANewProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstOpeningInANewProcessAfterAPayment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoryWithRegisterOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--first-opening") == 0)
        return firstOpeningProcess(argc, argv);
    program = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    return bench::run(
        argc, argv,
        [] { return bench::makeOffice(office, bench::orders(), bench::accountingControl()) && bench::start(office); },
        [] { bench::stop(office); });
}
