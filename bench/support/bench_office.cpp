#include "bench_office.h"

#include "admin/Servis.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "fieldformats/SPEC.h"
#include "officedata.h"
#include "orders/W_Objednavky.h"
#include "platform/sql/sql.h"
#include "reconciliation/Kontroly.h"
#include "register/ZaklOkno.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench {

int orders(int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_ORDERS", &ok);
    return ok && n > 0 ? n : fallback;
}

namespace {

// Copies a folder's files and sub-folders into another (which exists).
bool copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QFileInfo &e : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir()) {
            if (!QDir().mkpath(target) || !copyFolder(e.filePath(), target))
                return false;
        } else if (!QFile::copy(e.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// The counts of a generated year kept beside a kept office.
const char *summaryFile = "bench_summary.txt";

} // namespace

bool makeOffice(Office &office, int orders, bool accountingControl)
{
    office.dir = std::make_unique<QTemporaryDir>();
    office.folder = office.dir->path();
    const officedata::YearNames names = officedata::YearNames::forYear(officedata::YearNames::currentYear());
    QString error;
    // OBJEDNAVKY_BENCH_OFFICE names a folder that keeps the generated office between runs:
    // the first run fills it, the later ones copy it (a year of 100,000 orders takes long
    // to generate).
    const QString kept = qEnvironmentVariable("OBJEDNAVKY_BENCH_OFFICE");
    QFile keptSummary(QDir(kept).filePath(QLatin1String(summaryFile)));
    if (!kept.isEmpty() && keptSummary.exists()) {
        if (!keptSummary.open(QIODevice::ReadOnly) || !copyFolder(kept, office.folder)) {
            std::fprintf(stderr, "the kept office could not be copied\n");
            return false;
        }
        const QList<QByteArray> n = keptSummary.readAll().split(' ');
        office.summary.orders = n.value(0).toInt();
        office.summary.budgetLines = n.value(1).toInt();
        office.summary.suppliers = n.value(2).toInt();
        office.summary.invoices = n.value(3).toInt();
        office.summary.postings = n.value(4).toInt();
    } else {
        if (!officedata::createDemoOffice(office.folder, names, &error)) {
            std::fprintf(stderr, "demo office: %s\n", qPrintable(error));
            return false;
        }
        yeargen::Options options;
        options.orders = orders;
        options.year = names.year.toInt();
        if (!yeargen::generate(office.folder, options, &office.summary, &error)) {
            std::fprintf(stderr, "yeargen: %s\n", qPrintable(error));
            return false;
        }
        if (!kept.isEmpty()) {
            const yeargen::Summary &y = office.summary;
            if (!QDir().mkpath(kept) || !copyFolder(office.folder, kept) || !keptSummary.open(QIODevice::WriteOnly)
                || keptSummary.write(QStringLiteral("%1 %2 %3 %4 %5").arg(y.orders).arg(y.budgetLines).arg(y.suppliers).arg(y.invoices).arg(y.postings).toUtf8()) < 0) {
                std::fprintf(stderr, "the office could not be kept\n");
                return false;
            }
        }
    }
    // The demo office works with accounting control on; a benchmark of the register alone
    // switches it off (no budget work table, no recomputation on a refresh).
    {
        sql::Connection db(officedata::systemSettings(office.folder));
        sql::Statement off(db, QStringLiteral("delete from PARAMSAM where KOD='KontrolaUcto'"));
        sql::Statement on(db, QStringLiteral("insert into PARAMSAM (KOD, HODNOTA, POPIS) values ('KontrolaUcto', 'ano', '')"));
        if (!db.connect() || !off.execute() || (accountingControl && !on.execute()) || !db.commit()) {
            std::fprintf(stderr, "accounting control could not be set\n");
            return false;
        }
    }
    QDir::setCurrent(office.folder);
    return true;
}

void registerSubsystems()
{
    registerFieldFormats();
    REGISTRUJADMIN();
    REGISTRUJROZPOCET();
    REGISTRUJZAKLOKNO();
    REGISTRUJKONTROLY();
    REGISTRUJOBJEDNAVKY();
}

bool start(Office &office)
{
    registerSubsystems();
    office.presenter = std::make_unique<gui::testing::TestPresenter>();
    office.app = std::make_unique<APP>();
    if (!office.app->SPUSTENIE()) {
        std::fprintf(stderr, "%s\n", qPrintable(shownBoxes(office)));
        return false;
    }
    return true;
}

void stop(Office &office)
{
    office.app.reset();
    office.presenter.reset();
}

QString shownBoxes(const Office &office)
{
    if (!office.presenter)
        return {};
    QStringList shown;
    for (const QString &box : office.presenter->captionsAndTexts())
        shown << box.simplified();
    return shown.join(QStringLiteral(" | "));
}

std::vector<Sent> record(const std::function<bool()> &operation, bool *ok)
{
    std::vector<Sent> sent;
    // OBJEDNAVKY_BENCH_STATEMENTS: each statement's time in the operation to standard error
    // (from its start to the next one's, so the program's work between them counts to it).
    const bool show = qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_STATEMENTS");
    QElapsedTimer timer;
    const auto shown = [&sent, &timer, show] {
        if (show && !sent.empty())
            std::fprintf(stderr, "%9.1f ms in the operation  %s\n", double(timer.nsecsElapsed()) / 1e6,
                         qPrintable(sent.back().text.simplified().left(160)));
        timer.start();
    };
    sql::setStatementTrace([&sent, &shown](const sql::Connection &c, sql::TraceKind kind, const QString &text) {
        shown();
        sent.push_back(Sent{&c == G_WRITE_CONNECTION, kind, text});
    });
    const bool result = operation();
    shown();
    sql::setStatementTrace({});
    if (ok)
        *ok = result;
    return sent;
}

bool runBare(const std::vector<Sent> &statements, int *failures)
{
    const auto failed = [failures] {
        if (!failures)
            return true;
        ++*failures;
        return false;
    };
    // OBJEDNAVKY_BENCH_STATEMENTS: each statement's time to standard error, to find the
    // statements a figure comes from.
    static const bool show = qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_STATEMENTS");
    QElapsedTimer timer;
    for (const Sent &s : statements) {
        if (show)
            timer.start();
        const auto shown = qScopeGuard([&] {
            if (show)
                std::fprintf(stderr, "%9.1f ms  %s\n", double(timer.nsecsElapsed()) / 1e6, qPrintable(s.text.simplified().left(160)));
        });
        sql::Connection &c = s.onWrite ? *G_WRITE_CONNECTION : *G_READ_CONNECTION;
        switch (s.kind) {
        case sql::TraceKind::Select: {
            sql::Select q(c, s.text);
            if (!q.execute() && failed())
                return false;
            for (bool more = q.first(); more && !q.eof(); more = q.next())
                benchmark::DoNotOptimize(q.value(1));
            break;
        }
        case sql::TraceKind::Statement: {
            sql::Statement q(c, s.text);
            if (!q.execute() && failed())
                return false;
            break;
        }
        case sql::TraceKind::Commit:
            if (!c.commit() && failed())
                return false;
            break;
        case sql::TraceKind::Rollback:
            if (!c.rollback() && failed())
                return false;
            break;
        }
    }
    return true;
}

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int run(int argc, char **argv, const std::function<bool()> &prepare, const std::function<void()> &finish)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QString before = QDir::currentPath();
    if (!prepare()) {
        std::fprintf(stderr, "the office could not be prepared\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (finish)
        finish();
    QDir::setCurrent(before);
    return 0;
}

} // namespace bench
