// Start-up on the generated year: the program started as the privileged user up to the
// shell with the orders register open, in this process and as a process of its own (from
// its exec to the register's first paint, as the clerk waits for it); against it a bare
// Qt main window shown and the same start-up's statements, recorded from one start, run
// bare on the engine's own C interface. Accounting control as the demo ships it (on)
// unless OBJEDNAVKY_BENCH_CONTROL=off.

#include "bench_office.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/StavPrepoctu.h"
#include "register/ZaklOkno.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

bench::Office office;
QString program; // this binary, started again as the program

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
    bench::resetPeakResident();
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
    state.counters["peak_rss_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
    state.SetLabel(bench::controlLabel());
}

double childrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The program as a process: from its exec to the first paint of the orders register. The
// time is the wall time of the process; its processor time is a counter. Each process
// starts with the workstation's cache folder empty (nothing kept of earlier processes), or
// with `kept` after a process of its own (the one before, and one untimed before the
// first) left there what its recomputation runs found.
void startUpAsAProcess(benchmark::State &state, bool kept)
{
    double cpu = 0;
    double peakMiB = 0;
    const QString cache = QDir(office.folder).filePath(QStringLiteral("cache"));
    DOKONCIZAPISODTLACKOV();
    QDir(cache).removeRecursively();
    if (kept) {
        QProcess first;
        first.start(program, {QStringLiteral("--first-paint"), office.folder});
        if (!first.waitForFinished(600000) || first.exitCode() != 0) {
            state.SkipWithError("the program did not paint the register");
            return;
        }
    }
    for (auto _ : state) {
        if (!kept)
            QDir(cache).removeRecursively();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const double before = childrenCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        child.start(program, {QStringLiteral("--first-paint"), office.folder});
        if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            state.SkipWithError("the program did not paint the register");
            break;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        cpu += childrenCpuSeconds() - before;
        peakMiB = qMax(peakMiB, child.readAllStandardOutput().trimmed().toDouble() / 1024.0);
    }
    state.counters["orders"] = office.summary.orders;
    state.counters["process_cpu_ms"] = state.iterations() ? 1000.0 * cpu / double(state.iterations()) : 0.0;
    // As the process itself tells it: the children's peak that the system keeps also
    // counts what a child held of this process before its exec.
    state.counters["process_peak_rss_MiB"] = peakMiB;
    state.SetLabel(bench::controlLabel());
}

void BM_StartUpAsAProcessToTheFirstPaint(benchmark::State &state)
{
    startUpAsAProcess(state, false);
}

void BM_StartUpAsAProcessToTheFirstPaintAfterAnEarlierProcess(benchmark::State &state)
{
    startUpAsAProcess(state, true);
}

void BM_BareWindowAndStatementsOnTheEngine(benchmark::State &state)
{
    bool ok = false;
    const std::vector<bench::Sent> sent = bench::record(startWithRegister, &ok);
    bench::Engine engine;
    if (!ok || !engine.open()) {
        state.SkipWithError("start-up failed");
        return;
    }
    const std::vector<bench::EngineStatement> statements = engine.rewrite(sent);
    // Statements that made what exists now (work tables, the start record) may fail when
    // sent again; they are counted, not stopped at.
    int failures = 0;
    for (auto _ : state) {
        QMainWindow window;
        window.resize(1024, 700);
        window.show();
        QApplication::processEvents();
        engine.run(statements, &failures);
    }
    engine.close();
    state.counters["statements"] = double(sent.size());
    state.counters["failed_again"] = double(failures) / double(state.iterations());
    state.SetLabel(bench::controlLabel());
    bench::stop(office);
}

BENCHMARK(BM_StartUpToTheRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpAsAProcessToTheFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpAsAProcessToTheFirstPaintAfterAnEarlierProcess)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWindowAndStatementsOnTheEngine)->Unit(benchmark::kMillisecond);

// The started program: the office's start-up as the privileged user, the orders register
// opened, and the process ends at the register's first paint (2 when it never comes),
// writing its peak resident size in KiB to standard output.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] { QApplication::exit(0); });
        return QObject::eventFilter(watched, event);
    }
};

int startedProgram(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    office.folder = QString::fromLocal8Bit(argv[2]);
    QDir::setCurrent(office.folder);
    if (!startWithRegister())
        return 1;
    FirstPaint first;
    for (QWidget *w : G_REGISTER_WINDOW->findChildren<QWidget *>())
        w->installEventFilter(&first);
    G_REGISTER_WINDOW->installEventFilter(&first);
    QTimer::singleShot(600000, [] { QApplication::exit(2); });
    G_REGISTER_WINDOW->update();
    const int code = QApplication::exec();
    std::printf("%ld\n", bench::peakResidentKiB());
    bench::stop(office);
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--first-paint") == 0)
        return startedProgram(argc, argv);
    program = QString::fromLocal8Bit(argv[0]);
    return bench::run(argc, argv, [] {
        program = QFileInfo(program).absoluteFilePath();
        return bench::makeOffice(office, bench::orders(), bench::accountingControl());
    }, [] { bench::stop(office); });
}
