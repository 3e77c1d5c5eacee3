// The budget work table at a real office's scale: the demo office with a generated year of
// 10,000 orders (budget lines, invoices and postings to match), started with accounting
// control on; then the refill, the drawing and the committed sums, each timed on its own.

#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "officedata.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "yeargen.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Office {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<gui::testing::TestPresenter> presenter;
    std::unique_ptr<APP> app;
    yeargen::Summary summary;
    int lines = 0;
};

Office *office = nullptr;

bool prepare(int orders)
{
    office = new Office;
    office->dir = std::make_unique<QTemporaryDir>();
    const QString folder = office->dir->path();
    const officedata::YearNames names = officedata::YearNames::forYear(officedata::YearNames::currentYear());
    QString error;
    if (!officedata::createDemoOffice(folder, names, &error)) {
        std::fprintf(stderr, "demo office: %s\n", qPrintable(error));
        return false;
    }
    yeargen::Options options;
    options.orders = orders;
    options.year = names.year.toInt();
    if (!yeargen::generate(folder, options, &office->summary, &error)) {
        std::fprintf(stderr, "yeargen: %s\n", qPrintable(error));
        return false;
    }
    {
        sql::Connection db(officedata::systemSettings(folder));
        if (!db.connect())
            return false;
        sql::Statement s(db, QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', '')"));
        if (!s.execute())
            return false;
    }
    QDir::setCurrent(folder);
    REGISTRUJROZPOCET();
    office->presenter = std::make_unique<gui::testing::TestPresenter>();
    office->app = std::make_unique<APP>();
    if (!office->app->SPUSTENIE())
        return false;
    sql::Select q(*G_READ_CONNECTION, QStringLiteral("select count(*) from ") + G_BUDGET_HELPER_TABLE);
    q.execute();
    office->lines = q.value(1).toInt();
    return true;
}

void counters(benchmark::State &state)
{
    state.counters["orders"] = office->summary.orders;
    state.counters["postings"] = office->summary.postings;
    state.counters["lines"] = office->lines;
}

void BM_Refill(benchmark::State &state)
{
    for (auto _ : state)
        if (!AKTUALIZUJPOMROZPOCET())
            state.SkipWithError("refill failed");
    ROZPOCETCERPANIE();
    counters(state);
}

void BM_Drawing(benchmark::State &state)
{
    for (auto _ : state)
        if (!ROZPOCETCERPANIE())
            state.SkipWithError("drawing failed");
    counters(state);
}

void BM_CommittedOrders(benchmark::State &state)
{
    for (auto _ : state)
        if (!AKTUALIZUJOZPR(QStringLiteral("objednavky")))
            state.SkipWithError("committed sums failed");
    counters(state);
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

// The same drawing with an index on the postings' item code, as an accounting database
// may have it (the schema of this one has none).
void BM_DrawingIndexedPostings(benchmark::State &state)
{
    static bool indexed = [] {
        sql::Statement s(*G_WRITE_CONNECTION, QStringLiteral("create index [trans_ro") + G_YEAR + QStringLiteral("_ekro] on trans_ro")
                                                  + G_YEAR + QStringLiteral("([EKro])"));
        const bool ok = s.execute() && G_WRITE_CONNECTION->commit();
        return ok;
    }();
    if (!indexed)
        state.SkipWithError("index not created");
    for (auto _ : state)
        if (!ROZPOCETCERPANIE())
            state.SkipWithError("drawing failed");
    counters(state);
}

BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommittedAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Drawing1105)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawingIndexedPostings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepare(10000)) {
        std::fprintf(stderr, "the office could not be prepared\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const QString previous = QDir::tempPath();
    office->app.reset();
    office->presenter.reset();
    QDir::setCurrent(previous);
    delete office;
    return 0;
}
