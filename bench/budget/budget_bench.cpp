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

// The office's database file, as the program's connections open it.
QString databaseFile()
{
    const sql::ConnectionSettings s = officedata::systemSettings(office.folder);
    return QDir(office.folder).absoluteFilePath(s.dataSource);
}

// The rounds the other workstation reported since the last call: the longest wait among them
// and how many.
struct Rounds {
    double longestWait = 0;
    int writes = 0;
};
Rounds rounds(QProcess &other, int drainMs)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The write that waited for the work's last hold reports once it is through.
    while (t.elapsed() < drainMs && other.waitForReadyRead(int(drainMs - t.elapsed())))
        out += other.readAllStandardOutput();
    out += other.readAllStandardOutput();
    Rounds r;
    for (const QByteArray &l : out.split('\n'))
        if (l.startsWith("ROUND ")) {
            r.longestWait = std::max(r.longestWait, l.split(' ').value(2).toDouble());
            ++r.writes;
        }
    return r;
}

// Another workstation (tests/lockwriter, a process of its own) writes a row of a table of the
// bench's own every 10 ms while this workstation does `work`, alternately with as long a time
// in which this one stands idle (the reference: the waits the machine's load gives alone).
// `longest_wait_ms` is the other workstation's longest wait during the work, `idle_longest_wait_ms`
// during the idle times; the work's own hold of the office's write lock, from each taking of
// the lock of money to its transaction's end, is `longest_hold_ms` (the longest) and
// `hold_per_cpu` (their sum over the work's processor time, median of the iterations), and of
// them the orders' run's, which reads the year's ledger before it locks, `orders_run_hold_ms`
// (median) and `orders_run_hold_per_cpu` (over the work's median processor time).
void anotherStationsWait(benchmark::State &state, const std::function<bool()> &work)
{
    bench::resetPeakResident();
    sql::Select t(*G_WRITE_CONNECTION, QStringLiteral("select count(*) from sysobjects where name='zapisy'"));
    if (!t.execute() || (t.value(1).toInt() == 0 && !sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("create table zapisy (stanica varchar(20), kolo int)")).execute())
        || !G_WRITE_CONNECTION->commit()) {
        state.SkipWithError("the other workstation's table could not be made");
        return;
    }
    // The first run in the process is not timed: what the process reads once is read.
    if (!work()) {
        state.SkipWithError(qPrintable(QStringLiteral("the work failed: ") + bench::shownBoxes(office)));
        return;
    }
    QProcess other;
    other.start(testpaths::binaryDir() + QStringLiteral("/tests/lockwriter/lockwriter"),
                {databaseFile(), QStringLiteral("W"), QStringLiteral("1000000"), QStringLiteral("0"), QStringLiteral("10")});
    QByteArray started;
    while (!started.contains("ROUND 2 ") && other.state() != QProcess::NotRunning && other.waitForReadyRead(60000))
        started += other.readAllStandardOutput();
    if (!started.contains("ROUND 2 ")) {
        state.SkipWithError(qPrintable(QStringLiteral("the other workstation did not write: ") + QString::fromUtf8(started + other.readAllStandardError())));
        other.kill();
        other.waitForFinished();
        return;
    }
    // The holds: from the write connection's taking of the lock to its commit or rollback; the
    // orders' run's (the lock taken once its work table is filled from the year's ledger) apart.
    // OBJEDNAVKY_BENCH_HOLDS: each hold of 20 ms or more to standard error, with what was sent
    // under it (each statement's time from its start to the next one's).
    std::vector<double> holds;
    double holdSum = 0, ledgerHold = 0;
    QElapsedTimer held;
    bool workTable = false, ledgers = false;
    const bool showHolds = qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_HOLDS");
    std::vector<std::pair<qint64, QString>> underHold;
    sql::setStatementTrace([&](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        if (&c != G_WRITE_CONNECTION)
            return;
        if (showHolds && held.isValid())
            underHold.emplace_back(held.nsecsElapsed(), kind == sql::TraceKind::Commit     ? QStringLiteral("commit")
                                                        : kind == sql::TraceKind::Rollback ? QStringLiteral("rollback")
                                                                                           : text.simplified().left(140));
        if (kind == sql::TraceKind::Statement && text.contains(QLatin1String("into #prepocet"), Qt::CaseInsensitive))
            workTable = true;
        if (kind == sql::TraceKind::Statement && !held.isValid() && text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
            held.start();
            underHold.clear();
            if (showHolds)
                underHold.emplace_back(0, text.simplified().left(140));
            ledgers = workTable;
        } else if (kind == sql::TraceKind::Commit || kind == sql::TraceKind::Rollback) {
            if (held.isValid()) {
                holds.push_back(double(held.nsecsElapsed()) / 1e6);
                if (showHolds && holds.back() >= 20) {
                    std::fprintf(stderr, "hold %.1f ms\n", holds.back());
                    for (std::size_t i = 0; i < underHold.size(); ++i)
                        std::fprintf(stderr, "  %8.1f ms  %s\n",
                                     double((i + 1 < underHold.size() ? underHold[i + 1].first : held.nsecsElapsed()) - underHold[i].first) / 1e6,
                                     qPrintable(underHold[i].second));
                }
                underHold.clear();
                holdSum += holds.back();
                if (ledgers)
                    ledgerHold += holds.back();
                held.invalidate();
                workTable = ledgers = false;
            }
        }
    });
    rounds(other, 200);
    bench::Runs runs;
    std::vector<double> perCpu, ledgerHolds;
    double longestWait = 0, idleLongestWait = 0;
    int writes = 0, idleWrites = 0;
    for (auto _ : state) {
        holdSum = ledgerHold = 0;
        if (!runs.timed(work)) {
            state.SkipWithError(qPrintable(QStringLiteral("the work failed: ") + bench::shownBoxes(office)));
            break;
        }
        perCpu.push_back(runs.ms.back() > 0 ? holdSum / runs.ms.back() : 0.0);
        ledgerHolds.push_back(ledgerHold);
        state.PauseTiming();
        const Rounds during = rounds(other, 500);
        longestWait = std::max(longestWait, during.longestWait);
        writes += during.writes;
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < qint64(runs.wallMs.back()))
            QThread::msleep(10);
        const Rounds quiet = rounds(other, 500);
        idleLongestWait = std::max(idleLongestWait, quiet.longestWait);
        idleWrites += quiet.writes;
        state.ResumeTiming();
    }
    sql::setStatementTrace({});
    other.terminate();
    if (!other.waitForFinished(30000)) {
        other.kill();
        other.waitForFinished();
    }
    counters(state);
    runs.report(state, "work");
    std::sort(perCpu.begin(), perCpu.end());
    std::sort(ledgerHolds.begin(), ledgerHolds.end());
    const double ledgerMedian = ledgerHolds.empty() ? 0.0 : ledgerHolds[ledgerHolds.size() / 2];
    state.counters["orders_run_hold_ms"] = ledgerMedian;
    state.counters["orders_run_hold_per_cpu"] = runs.at(0.5) > 0 ? ledgerMedian / runs.at(0.5) : 0.0;
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["idle_longest_wait_ms"] = idleLongestWait;
    state.counters["other_writes"] = writes;
    state.counters["idle_other_writes"] = idleWrites;
    state.counters["longest_hold_ms"] = holds.empty() ? 0.0 : *std::max_element(holds.begin(), holds.end());
    state.counters["hold_per_cpu"] = perCpu.empty() ? 0.0 : perCpu[perCpu.size() / 2];
}

// A colleague's start as a new process makes its runs (each of them whole): the budget work
// table's refill and drawing, then the orders register opened, whose refresh makes the drawing,
// the orders' sums and their committed sums.
void BM_AnotherStationsWaitDuringAColleaguesStart(benchmark::State &state)
{
    anotherStationsWait(state, [] {
        const CelyPrepocet cely;
        if (!AKTUALIZUJPOMROZPOCET() || !ROZPOCETCERPANIE())
            return false;
        W_ZAKL *w = bench::openOrdersRegister();
        if (!w)
            return false;
        bench::closeRegister(w);
        return true;
    });
}

// The budget page's update ("Aktualizácia rozpočtu"): the runs its button makes, each whole.
void BM_AnotherStationsWaitDuringABudgetUpdate(benchmark::State &state)
{
    anotherStationsWait(state, [] {
        const CelyPrepocet cely;
        const int failed = zlyhaneBehy();
        bool ok = AKTUALIZUJPOMROZPOCET();
        ok = ROZPOCETCERPANIE() && ok;
        ok = NASTAVZVYSOKOBJEDNAVKY() && ok;
        ok = AKTUALIZUJOZPR(QStringLiteral("finkontrola")) && ok;
        ok = ROZPOCETCERPANIE1105() && ok;
        return ok && failed == zlyhaneBehy() && G_WRITE_CONNECTION->commit();
    });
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

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, prepare, [] { bench::stop(office); });
}
