// An administrator's script run through the tsql tool (tools/tsql), a process of its own as an
// administrator runs it: a table and a chain of views each over the last (`select *, a + i as
// ci from v(i-1)`), then ALTER COLUMN of the table's column under the chain (every view typed
// again from its query) and a select of the last view. `one_...` is the whole script in one run
// of the tool; `make_...` the table and the views in one run and `alter_...` the ALTER and the
// select in the next, on the same folder; `separate_...` the two together. Each is the tool's
// processor time (every thread of its process) beside the wall. `ratio` (`ratio_wall`) is the
// one script's median over the separate runs', `alter_per_make` the ALTER's over the making's.
// The chain's length is the case's argument. The three run alternately in each iteration, each
// on a new folder. No office is made.

#include "bench_office.h"
#include "officedata.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

namespace {

double childrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the script in a process of the tool on the folder's databases: its processor time and
// wall into `runs`; whether it ran every statement and printed `expected`.
bool runTool(const QString &folder, const QString &script, const QString &expected, bench::Runs &runs)
{
    QTemporaryDir scripts;
    const QString file = scripts.filePath(QStringLiteral("script.sql"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(script.toUtf8()) < 0)
        return false;
    f.close();
    QProcess tool;
    const double started = childrenSeconds();
    const auto startedWall = std::chrono::steady_clock::now();
    tool.start(officedata::buildFolders().binary + QStringLiteral("/tools/tsql/tsql"), {QStringLiteral("--dir"), folder, file});
    const bool ended = tool.waitForFinished(-1);
    runs.wallMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedWall).count());
    runs.ms.push_back((childrenSeconds() - started) * 1e3);
    return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0
        && QString::fromUtf8(tool.readAllStandardOutput()) == expected;
}

void BM_AChainOfViewsAlteredInOneScriptBesideSeparateRuns(benchmark::State &state)
{
    const int views = int(state.range(0));
    QStringList make{QStringLiteral("create table t (id int primary key, a int)\ninsert into t values (1, 10)"),
                     QStringLiteral("create view v1 as select *, a + 1 as c1 from t")};
    for (int i = 2; i <= views; ++i)
        make << QStringLiteral("create view v%1 as select *, a + %1 as c%1 from v%2").arg(i).arg(i - 1);
    const QStringList alter{QStringLiteral("alter table t alter column a bigint"),
                            QStringLiteral("select c%1 from v%1").arg(views)};
    const QString makeScript = make.join(QStringLiteral("\nGO\n")) + QStringLiteral("\nGO\n");
    const QString alterScript = alter.join(QStringLiteral("\nGO\n")) + QStringLiteral("\nGO\n");
    // The last view's last column after the ALTER: the table's 10 and the chain's length.
    const QString expected = QStringLiteral("c%1\n%2\n").arg(views).arg(10 + views);
    bench::Runs one, made, altered, separate;
    bool fine = true;
    for (auto _ : state) {
        QTemporaryDir dir;
        fine = runTool(dir.filePath(QStringLiteral("one")), makeScript + alterScript, expected, one) && fine;
        fine = runTool(dir.filePath(QStringLiteral("separate")), makeScript, QString(), made) && fine;
        fine = runTool(dir.filePath(QStringLiteral("separate")), alterScript, expected, altered) && fine;
        separate.ms.push_back(made.ms.back() + altered.ms.back());
        separate.wallMs.push_back(made.wallMs.back() + altered.wallMs.back());
    }
    if (!fine)
        state.SkipWithError("a script did not give the last view's value");
    state.counters["views"] = views;
    one.report(state, "one");
    made.report(state, "make");
    altered.report(state, "alter");
    separate.report(state, "separate");
    state.counters["ratio"] = bench::ratio(one, separate);
    state.counters["ratio_wall"] = separate.wallAt(0.5) > 0 ? one.wallAt(0.5) / separate.wallAt(0.5) : 0.0;
    state.counters["alter_per_make"] = bench::ratio(altered, made);
}
BENCHMARK(BM_AChainOfViewsAlteredInOneScriptBesideSeparateRuns)
    ->Unit(benchmark::kMillisecond)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] { return true; });
}
