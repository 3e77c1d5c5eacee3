// The money write, the one routine every write that commits money goes through, on the
// generated year with accounting control on: a new order, a change of an order's amount and
// a correction, each on a budget line of about 200 orders, on one of 1,000 (an eighth of a
// smaller year) and on a line of many (20,000 at 100,000 orders, a fifth of the year on a
// smaller one). What is timed is the write from its
// start to its commit, which is the time it holds the office's write lock (the routine's
// first statement is a write), wall beside the processor's; alternately with it the same
// write's statements, recorded from one of its runs, on the engine's C interface, the write
// connection's files read without their memory map as the write reads its own (`hold_...`,
// `bare_...` medians, fastest and slowest, `ratio` of the medians of the processor's time,
// `ratio_wall` of the wall's). The check of the line runs as for every
// write; an overdraft only warns, so that every write is stored and its work the same
// whatever the line's budget.
//
// Beside it another workstation, a process of its own (tests/lockwriter), writes one row of a
// table of the bench's own after another, 10 ms apart, while the program makes changes on
// the line back to back: its longest wait for the write lock beside the longest single hold
// (`longest_wait_ms`, `longest_hold_ms`, `ratio`), and how many of its writes went through
// meanwhile (`other_writes`).

#include "bench_office.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/ZapisPenazi.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "officedata.h"
#include "platform/sql/sql.h"
#include "support/test_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

bench::Office office;

const char *const kody[] = {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"};

struct Line {
    RiadokRozpoctu riadok;
    int documents = 0;
    QString key; // an order of the line: the one changed and corrected, and the one a new order copies
};
Line smallLine, mediumLine, largeLine;

QString orders()
{
    return tabulkaAgendy(QStringLiteral("objednavky"));
}

QString codes(const RiadokRozpoctu &r, const QString &separator)
{
    return r.podmienka().trimmed().replace(QStringLiteral(" and "), separator);
}

bool run(const QString &statement)
{
    sql::Statement s(*G_WRITE_CONNECTION, statement);
    if (s.execute())
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(s.errorInfo().text()), qPrintable(statement.left(400)));
    G_WRITE_CONNECTION->rollback();
    return false;
}

qint64 number(const QString &statement)
{
    sql::Select s(*G_WRITE_CONNECTION, statement);
    if (!s.execute() || s.recCount() == 0) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(s.errorInfo().text()), qPrintable(statement.left(400)));
        return -1;
    }
    return s.value(1).toLongLong();
}

// The line made to hold `count` orders: its orders past the first `count` moved to `spare`,
// or orders of other lines (not of `keep`) moved onto it, the postings of its orders'
// invoices with them.
bool shape(Line &line, int count, const RiadokRozpoctu &spare, const QList<const Line *> &keep)
{
    QString kept;
    for (const Line *k : keep)
        kept += QStringLiteral(" and not (") + k->riadok.podmienka() + u')';
    const QString on = line.riadok.podmienka();
    const qint64 now = number(QStringLiteral("select count(*) from ") + orders() + QStringLiteral(" where") + on);
    if (now < 0)
        return false;
    if (now > count
        && !run(QStringLiteral("update ") + orders() + QStringLiteral(" set ") + codes(spare, QStringLiteral(", "))
                + QStringLiteral(" where") + on + QStringLiteral(" and tmst not in (select top ") + QString::number(count)
                + QStringLiteral(" tmst from ") + orders() + QStringLiteral(" where") + on + QStringLiteral(" order by tmst)")))
        return false;
    if (now < count
        && !run(QStringLiteral("update ") + orders() + QStringLiteral(" set ") + codes(line.riadok, QStringLiteral(", "))
                + QStringLiteral(" where tmst in (select top ") + QString::number(count - now) + QStringLiteral(" tmst from ")
                + orders() + QStringLiteral(" where hs not in ('1105','9999') and not (") + on + u')' + kept
                + QStringLiteral(" order by tmst)")))
        return false;
    // The postings of the line's orders' invoices lie on the line, as the accounting system
    // books an order's payments on its budget line.
    if (!run(QStringLiteral("update ") + transRoku("trans_ro") + QStringLiteral(" set ")
             + klucRiadku(line.riadok).replace(QStringLiteral(" and "), QStringLiteral(", "))
             + QStringLiteral(" where IDPOLro in (select IDdc from ") + transRoku("trans_dc") + QStringLiteral(" where IDPAR in (select idvl from ")
             + PREDPISY() + QStringLiteral(" where rtrim(objed) in (select convert(varchar(20), cislo) from ") + orders()
             + QStringLiteral(" where") + on + QStringLiteral(")))")))
        return false;
    sql::Select key(*G_WRITE_CONNECTION, QStringLiteral("select top 1 tmst from ") + orders() + QStringLiteral(" where") + on
                                              + QStringLiteral(" order by tmst"));
    if (!key.execute() || key.recCount() == 0)
        return false;
    line.key = key.value(1).toString();
    line.documents = count;
    return G_WRITE_CONNECTION->commit();
}

// The three lines of the most orders outside centre 1105 and the non-budget line, shaped to
// about 200 orders, to 1,000 and to many; the fourth gets what they give up.
bool shapeLines()
{
    sql::Select top(*G_WRITE_CONNECTION, QStringLiteral("select top 4 pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,pocet=count(*) from ")
                                             + orders()
                                             + QStringLiteral(" where hs not in ('1105','9999') group by pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu"
                                                              " order by count(*) desc"));
    if (!top.execute() || top.recCount() < 4)
        return false;
    RiadokRozpoctu lines[4];
    for (int i = 0; i < 4; ++i) {
        top.goTo(i + 1);
        QString *const c[] = {&lines[i].pol, &lines[i].od, &lines[i].sk,    &lines[i].tr,   &lines[i].pt,
                              &lines[i].hs,  &lines[i].ucet, &lines[i].zdroj, &lines[i].kodeu};
        for (int k = 0; k < 9; ++k)
            *c[k] = top.value(QLatin1String(kody[k])).toString();
    }
    top.close();
    G_WRITE_CONNECTION->commit();
    const int n = office.summary.orders;
    smallLine.riadok = lines[0];
    mediumLine.riadok = lines[1];
    largeLine.riadok = lines[2];
    return shape(smallLine, std::min(200, n / 10), lines[3], {&mediumLine, &largeLine})
           && shape(mediumLine, std::min(1000, n / 8), lines[3], {&smallLine, &largeLine})
           && shape(largeLine, std::min(20000, n / 5), lines[3], {&smallLine, &mediumLine});
}

enum class Op { New, Change, Correction };

// The columns of the orders table, for a new order copied from one of the line.
QStringList columns()
{
    static QStringList out;
    if (out.isEmpty()) {
        sql::Select s(*G_WRITE_CONNECTION, QStringLiteral("select * from ") + orders() + QStringLiteral(" where 1=0"));
        if (s.execute())
            for (int i = 1; i <= s.fieldCount(); ++i)
                out << s.fieldName(i);
        G_WRITE_CONNECTION->commit();
    }
    return out;
}

// The money write of the kind on the line; a new order's key goes to `made`.
ZapisPenazi write(Op op, const Line &line, QString *made)
{
    static int calls = 0;
    const QString step = ++calls % 2 ? QStringLiteral("+0.01") : QStringLiteral("-0.01");
    ZapisPenazi z;
    z.agenda = QStringLiteral("objednavky");
    z.coSaCaka = QStringLiteral("Zápis");
    if (op != Op::New)
        z.kluc = line.key;
    z.zapis = [op, &line, made, step]() -> QString {
        if (op == Op::New) {
            const QString key = G_SHELL->vlozNovyRiadok([&line](const QString &k) -> QString {
                QStringList values;
                for (const QString &c : columns())
                    values << (c.compare(u"tmst", Qt::CaseInsensitive) == 0    ? sql::quote(k)
                               : c.compare(u"cislo", Qt::CaseInsensitive) == 0 ? QStringLiteral("(select max(cislo)+1 from ") + orders() + u')'
                                                                                : c);
                return QStringLiteral("insert into ") + orders() + QStringLiteral(" (") + columns().join(u',') + QStringLiteral(") select ")
                       + values.join(u',') + QStringLiteral(" from ") + orders() + QStringLiteral(" where tmst=") + sql::quote(line.key);
            });
            if (made)
                *made = key;
            return key;
        }
        const QString column = op == Op::Change ? QStringLiteral("p_dan") : QStringLiteral("korekcia");
        if (!G_SHELL->STMTEXEC(QStringLiteral("update ") + orders() + QStringLiteral(" set ") + column + u'=' + column + step
                               + QStringLiteral(" where tmst=") + sql::quote(line.key)))
            return QString();
        return line.key;
    };
    return z;
}

bool stored(Op op, const Line &line, QString *made = nullptr)
{
    const ZapisPenazi z = write(op, line, made);
    return zapisPenazi(z, kontextPenazi(z.agenda)).ulozeny();
}

void fail(benchmark::State &state, const char *what)
{
    state.SkipWithError(qPrintable(QString::fromLatin1(what) + u' ' + bench::shownBoxes(office)));
}

void counters(benchmark::State &state, const Line &line)
{
    bench::officeCounters(state, office.summary);
    state.counters["line_orders"] = line.documents;
    state.counters["peak_rss_MiB"] = double(bench::peakResidentKiB()) / 1024.0;
    state.SetLabel(bench::controlLabel());
}

// The write, alternately with its statements run bare.
void besideItsStatements(benchmark::State &state, Op op, const Line &line)
{
    bench::resetPeakResident();
    // The first write of a case makes the line's sums as the rows have them (a shaped line's
    // orders moved from other lines): not timed, nor recorded.
    QString made;
    if (!stored(op, line)) {
        fail(state, "the write was not stored");
        return;
    }
    bool ok = false;
    const std::vector<bench::Sent> sent = bench::record([&] { return stored(op, line, &made); }, &ok);
    if (!ok) {
        fail(state, "the recorded write was not stored");
        return;
    }
    // A recorded new order's row goes before each run of its statements, whose insert would
    // meet its key again.
    const auto deleteMade = [&] {
        return op != Op::New || made.isEmpty()
               || (run(QStringLiteral("delete from ") + orders() + QStringLiteral(" where tmst=") + sql::quote(made))
                   && G_WRITE_CONNECTION->commit());
    };
    bench::Engine engine;
    if (!deleteMade() || !engine.open()) {
        fail(state, "the engine's connections could not be made ready");
        return;
    }
    const std::vector<bench::EngineStatement> statements = engine.rewrite(sent);
    int failures = 0;
    bench::Runs hold, bare;
    for (auto _ : state) {
        if (!hold.timed([&] { return stored(op, line); })) {
            fail(state, "the write was not stored");
            break;
        }
        state.PauseTiming();
        const bool deleted = deleteMade();
        state.ResumeTiming();
        if (!deleted) {
            fail(state, "the recorded new order could not be deleted");
            break;
        }
        bare.timed([&] { return engine.run(statements, &failures, true); });
    }
    deleteMade();
    engine.close();
    counters(state, line);
    hold.report(state, "hold");
    bare.report(state, "bare");
    state.counters["ratio"] = bench::ratio(hold, bare);
    state.counters["ratio_wall"] = bare.wallAt(0.5) > 0 ? hold.wallAt(0.5) / bare.wallAt(0.5) : 0.0;
    state.counters["statements"] = double(sent.size());
    state.counters["failed_again"] = state.iterations() ? double(failures) / double(state.iterations()) : 0.0;
}

// The office's database file, as the program's connections open it.
QString databaseFile()
{
    const sql::ConnectionSettings s = officedata::systemSettings(office.folder);
    return QDir(office.folder).absoluteFilePath(s.dataSource);
}

// Another workstation's longest wait for the write lock while the program changes an order
// of the line back to back, one write for each iteration.
void anotherStationsWait(benchmark::State &state, const Line &line)
{
    bench::resetPeakResident();
    if (number(QStringLiteral("select count(*) from sysobjects where name='zapisy'")) == 0
        && !(run(QStringLiteral("create table zapisy (stanica varchar(20), kolo int)")) && G_WRITE_CONNECTION->commit())) {
        fail(state, "the other workstation's table could not be made");
        return;
    }
    G_WRITE_CONNECTION->commit();
    if (!stored(Op::Change, line)) {
        fail(state, "the write was not stored");
        return;
    }
    QProcess other;
    other.start(testpaths::binaryDir() + QStringLiteral("/tests/lockwriter/lockwriter"),
                {databaseFile(), QStringLiteral("W"), QStringLiteral("1000000"), QStringLiteral("0"), QStringLiteral("10")});
    QByteArray out;
    while (!out.contains("ROUND 2 ") && other.state() != QProcess::NotRunning && other.waitForReadyRead(60000))
        out += other.readAllStandardOutput();
    if (!out.contains("ROUND 2 ")) {
        fail(state, qPrintable(QStringLiteral("the other workstation did not write: ") + QString::fromUtf8(out + other.readAllStandardError())));
        other.kill();
        other.waitForFinished();
        return;
    }
    out.clear();
    other.readAllStandardOutput();
    bench::Runs holds;
    for (auto _ : state)
        if (!holds.timed([&] { return stored(Op::Change, line); })) {
            fail(state, "the write was not stored");
            break;
        }
    // The other workstation's write that waited for the last save ends after it.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 2000 && other.waitForReadyRead(int(2000 - after.elapsed())))
        out += other.readAllStandardOutput();
    other.terminate();
    if (!other.waitForFinished(30000)) {
        other.kill();
        other.waitForFinished();
    }
    out += other.readAllStandardOutput();
    double longestWait = 0;
    int writes = 0;
    for (const QByteArray &l : out.split('\n'))
        if (l.startsWith("ROUND ")) {
            const QList<QByteArray> f = l.split(' ');
            longestWait = std::max(longestWait, f.value(2).toDouble());
            ++writes;
        }
    const double longestHold = holds.wallMs.empty() ? 0.0 : *std::max_element(holds.wallMs.begin(), holds.wallMs.end());
    counters(state, line);
    holds.report(state, "hold");
    state.counters["longest_hold_ms"] = longestHold;
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["ratio"] = longestHold > 0 ? longestWait / longestHold : 0.0;
    state.counters["other_writes"] = writes;
}

void BM_NewOrderOnALineOf200(benchmark::State &state) { besideItsStatements(state, Op::New, smallLine); }
void BM_ChangeOnALineOf200(benchmark::State &state) { besideItsStatements(state, Op::Change, smallLine); }
void BM_CorrectionOnALineOf200(benchmark::State &state) { besideItsStatements(state, Op::Correction, smallLine); }
void BM_NewOrderOnALineOf1000(benchmark::State &state) { besideItsStatements(state, Op::New, mediumLine); }
void BM_ChangeOnALineOf1000(benchmark::State &state) { besideItsStatements(state, Op::Change, mediumLine); }
void BM_CorrectionOnALineOf1000(benchmark::State &state) { besideItsStatements(state, Op::Correction, mediumLine); }
void BM_NewOrderOnALargeLine(benchmark::State &state) { besideItsStatements(state, Op::New, largeLine); }
void BM_ChangeOnALargeLine(benchmark::State &state) { besideItsStatements(state, Op::Change, largeLine); }
void BM_CorrectionOnALargeLine(benchmark::State &state) { besideItsStatements(state, Op::Correction, largeLine); }
void BM_AnotherStationsWaitWhileChangesGoBackToBackOnALineOf200(benchmark::State &state)
{
    anotherStationsWait(state, smallLine);
}
void BM_AnotherStationsWaitWhileChangesGoBackToBackOnALargeLine(benchmark::State &state)
{
    anotherStationsWait(state, largeLine);
}

BENCHMARK(BM_NewOrderOnALineOf200)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_ChangeOnALineOf200)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_CorrectionOnALineOf200)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_NewOrderOnALineOf1000)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_ChangeOnALineOf1000)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_CorrectionOnALineOf1000)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_NewOrderOnALargeLine)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_ChangeOnALargeLine)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_CorrectionOnALargeLine)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_AnotherStationsWaitWhileChangesGoBackToBackOnALineOf200)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(8));
BENCHMARK(BM_AnotherStationsWaitWhileChangesGoBackToBackOnALargeLine)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(8));

bool prepare()
{
    if (!bench::makeOffice(office, bench::orders(), bench::accountingControl()) || !bench::start(office))
        return false;
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    // An overdraft only warns: every write is stored, its work the same whatever the budget.
    G_NO_OVERDRAW_BLOCK = true;
    return shapeLines();
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, prepare, [] { bench::stop(office); });
}
