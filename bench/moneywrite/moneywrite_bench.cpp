// The money write, the one routine every write that commits money goes through, on the
// generated year with accounting control on: a new order, a change of an order's amount and
// a correction, each on a budget line of about 200 orders, on one of 1,000 (an eighth of a
// smaller year) and on a line of many (20,000 at 100,000 orders, a fifth of the year on a
// smaller one). What is timed is the write from its
// start to its commit, wall beside the processor's; alternately with it the same
// write's statements, recorded from one of its runs, on the engine's C interface, the write
// connection's files read without their memory map as the write reads its own (`hold_...`,
// `bare_...` medians, fastest and slowest, `ratio` of the medians of the processor's time,
// `ratio_wall` of the wall's); and of the write, the part from its taking of the office's lock
// of money to its commit, what another workstation's write waits for (`lock_...`: the write
// reads the year's invoices naming lists before it takes the lock). A change on the large line runs alternately with a change on the
// line of about 200 too, in one process (`large_...`, `small_...`, `ratio`): what a write costs
// beside the size of its line. The check of the line runs as for every
// write; an overdraft only warns, so that every write is stored and its work the same
// whatever the line's budget.
//
// Beside it another workstation, a process of its own (tests/lockwriter), writes one row of a
// table of the bench's own after another, 10 ms apart, while the program makes changes on
// the line back to back: its longest wait for the write lock beside the longest single hold
// (`longest_wait_ms`, `longest_hold_ms`, `ratio`), and how many of its writes went through
// meanwhile (`other_writes`).
//
// On an office with framework contracts (OBJEDNAVKY_BENCH_FRAMEWORK, yeargen's
// --framework-contracts: a contract named in `zmluva` of N paid invoices, each naming its own
// order, the orders on N lines), for each contract: a change of the amount of an order under
// it, a correction of it, and a new order taking the number the partner's invoice names in a
// list beside that order (`...UnderAFrameworkContractOf<N>`), each alternately with the same
// write of a plain order on the same line (a new one copied from it; of a few plain orders of
// the line, the one whose change costs the median), in one process:
// `hold_...` the framework order's write and `plain_...` the plain one's, from its start to its
// commit, processor's and wall, `ratio` and `ratio_wall` of the medians, `statements` and
// `plain_statements` what each sent (recorded in the first iteration); and the other
// workstation's longest wait while the framework order's changes go back to back. The orders
// under a framework contract stay where they are when the lines above are shaped.

#include "bench_office.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/ZapisPenazi.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "officedata.h"
#include "platform/sql/sql.h"
#include "platform/sql/trace.h"
#include "support/test_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

bench::Office office;

const char *const kody[] = {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"};

struct Line {
    RiadokRozpoctu riadok;
    int documents = 0;
    QString key; // an order of the line: the one changed and corrected, and the one a new order copies
};
Line smallLine, mediumLine, largeLine;

// A framework contract of the office: an order under it (the one its partner's invoice names in
// a list beside a number no order has) and a plain order of the same line.
struct Framework {
    QString contract;
    int orders = 0;     // under it
    Line framed, plain; // framed.key the order under it, plain.key a plain order of its line
    int listNumber = 0; // the number the list names beside the framed order
    std::vector<double> plainCosts; // a change's processor ms of each plain candidate, the plain one the median
};
std::vector<Framework> frameworks;

// The orders under a framework contract (yeargen names those contracts "RZ..."), left out
// where lines are shaped and plain orders picked; nothing on an office without them.
QString notFramed()
{
    return frameworks.empty() ? QString() : QStringLiteral(" and zmluva not like 'RZ%'");
}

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
                + QStringLiteral(" where") + on + notFramed() + QStringLiteral(" and tmst not in (select top ") + QString::number(count)
                + QStringLiteral(" tmst from ") + orders() + QStringLiteral(" where") + on + QStringLiteral(" order by tmst)")))
        return false;
    if (now < count
        && !run(QStringLiteral("update ") + orders() + QStringLiteral(" set ") + codes(line.riadok, QStringLiteral(", "))
                + QStringLiteral(" where tmst in (select top ") + QString::number(count - now) + QStringLiteral(" tmst from ")
                + orders() + QStringLiteral(" where hs not in ('1105','9999') and not (") + on + u')' + kept + notFramed()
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
                                              + notFramed() + QStringLiteral(" order by tmst"));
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

// The money write of the kind on the line; a new order's key goes to `made`. A new order takes
// `number` where given (under no contract), else the office's next number.
ZapisPenazi write(Op op, const Line &line, QString *made, int number = 0)
{
    static int calls = 0;
    const QString step = ++calls % 2 ? QStringLiteral("+0.01") : QStringLiteral("-0.01");
    ZapisPenazi z;
    z.agenda = QStringLiteral("objednavky");
    z.coSaCaka = QStringLiteral("Zápis");
    if (op != Op::New)
        z.kluc = line.key;
    // Read (and its read ended) before the write: the step cannot end a transaction.
    const QStringList cols = columns();
    z.zapis = [op, &line, made, step, number, cols](PrikazyKroku &krok) -> QString {
        if (op == Op::New) {
            const QString key = vlozNovyRiadok(krok, [&line, number, &cols](const QString &k) -> QString {
                QStringList values;
                for (const QString &c : cols)
                    values << (c.compare(u"tmst", Qt::CaseInsensitive) == 0 ? sql::quote(k)
                               : c.compare(u"cislo", Qt::CaseInsensitive) == 0
                                   ? (number ? QString::number(number) : QStringLiteral("(select max(cislo)+1 from ") + orders() + u')')
                               : number && c.compare(u"zmluva", Qt::CaseInsensitive) == 0 ? QStringLiteral("''")
                                                                                          : c);
                return QStringLiteral("insert into ") + orders() + QStringLiteral(" (") + cols.join(u',') + QStringLiteral(") select ")
                       + values.join(u',') + QStringLiteral(" from ") + orders() + QStringLiteral(" where tmst=") + sql::quote(line.key);
            });
            if (made)
                *made = key;
            return key;
        }
        const QString column = op == Op::Change ? QStringLiteral("p_dan") : QStringLiteral("korekcia");
        if (!krok.STMTEXEC(QStringLiteral("update ") + orders() + QStringLiteral(" set ") + column + u'=' + column + step
                               + QStringLiteral(" where tmst=") + sql::quote(line.key)))
            return QString();
        return line.key;
    };
    return z;
}

bool stored(Op op, const Line &line, QString *made = nullptr, int number = 0)
{
    const ZapisPenazi z = write(op, line, made, number);
    return zapisPenazi(z, kontextPenazi(z.agenda)).ulozeny();
}

void fail(benchmark::State &state, const char *what)
{
    state.SkipWithError(qPrintable(QString::fromLatin1(what) + u' ' + bench::shownBoxes(office)));
}

// Times `work` whole into `whole` and, into `locked`, from its first taking of the office's lock
// of money (the statement that changes the lock's row) to its end. False where the work failed
// or took no lock.
bool timedWithLock(bench::Runs &whole, bench::Runs &locked, const std::function<bool()> &work)
{
    double cpu = -1;
    std::chrono::steady_clock::time_point wall;
    sql::setStatementTrace([&](const sql::Connection &, sql::TraceKind kind, const QString &text) {
        if (cpu < 0 && kind == sql::TraceKind::Statement && text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
            cpu = bench::processSeconds();
            wall = std::chrono::steady_clock::now();
        }
    });
    const bool done = whole.timed(work);
    const double cpuEnd = bench::processSeconds();
    const auto wallEnd = std::chrono::steady_clock::now();
    sql::setStatementTrace({});
    if (cpu < 0)
        return false;
    locked.ms.push_back((cpuEnd - cpu) * 1e3);
    locked.wallMs.push_back(std::chrono::duration<double, std::milli>(wallEnd - wall).count());
    return done;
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
    bench::Runs hold, locked, bare;
    for (auto _ : state) {
        if (!timedWithLock(hold, locked, [&] { return stored(op, line); })) {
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
    locked.report(state, "lock");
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

// A row of the order written by a framework case removed (not timed), so that the next write of
// the case makes the same order again; nothing where none was made.
bool removeMade(const QString &made)
{
    return made.isEmpty()
           || (run(QStringLiteral("delete from ") + orders() + QStringLiteral(" where tmst=") + sql::quote(made)) && G_WRITE_CONNECTION->commit());
}

// The write of an order under the framework contract, alternately with the same write of the
// plain order of its line, each from its start to its commit; the statements of each recorded in
// the first iteration. A new order under the contract takes the number the list names, a plain
// one the office's next; each removed after its write.
void besideAPlainWrite(benchmark::State &state, Op op, const Framework &f)
{
    bench::resetPeakResident();
    const int number = op == Op::New ? f.listNumber : 0;
    QString made;
    // The first writes make the lines' sums as the rows have them: not timed.
    if (!stored(op, f.framed, &made, number) || !removeMade(made) || !stored(op, f.plain, &made) || !removeMade(made)) {
        fail(state, "the first write was not stored");
        return;
    }
    std::size_t statements = 0, plainStatements = 0;
    bench::Runs hold, plain;
    const auto timed = [&](bench::Runs &runs, const Line &line, int n, std::size_t *sent) {
        made.clear();
        const bool ok = runs.timed([&] {
            if (*sent)
                return stored(op, line, &made, n);
            bool done = false;
            *sent = bench::record([&] { return stored(op, line, &made, n); }, &done).size();
            return done;
        });
        state.PauseTiming();
        const bool removed = removeMade(made);
        state.ResumeTiming();
        return ok && removed;
    };
    for (auto _ : state)
        if (!timed(hold, f.framed, number, &statements) || !timed(plain, f.plain, 0, &plainStatements)) {
            fail(state, "the write was not stored");
            break;
        }
    counters(state, f.framed);
    state.counters["contract_orders"] = f.orders;
    hold.report(state, "hold");
    plain.report(state, "plain");
    state.counters["ratio"] = bench::ratio(hold, plain);
    state.counters["ratio_wall"] = plain.wallAt(0.5) > 0 ? hold.wallAt(0.5) / plain.wallAt(0.5) : 0.0;
    state.counters["statements"] = double(statements);
    state.counters["plain_statements"] = double(plainStatements);
    if (!f.plainCosts.empty()) {
        state.counters["plain_candidates_min_ms"] = f.plainCosts.front();
        state.counters["plain_candidates_max_ms"] = f.plainCosts.back();
    }
}

// The office's framework contracts (yeargen's), each with the order its partner's invoice names
// in a list beside a number no order has: the contract's orders, its partner, that invoice.
bool findFrameworks()
{
    sql::Select contracts(*G_WRITE_CONNECTION, QStringLiteral("select zmluva, count(*) from ") + PREDPISY()
                                                   + QStringLiteral(" where zmluva like 'RZ%' group by zmluva order by count(*)"));
    if (!contracts.execute())
        return false;
    for (contracts.first(); contracts.recCount() > 0 && !contracts.eof(); contracts.next())
        frameworks.push_back(Framework{contracts.value(1).toString().trimmed(), contracts.value(2).toInt(), {}, {}, 0, {}});
    contracts.close();
    for (Framework &f : frameworks) {
        QSet<int> under;
        QString partner;
        sql::Select o(*G_WRITE_CONNECTION, QStringLiteral("select cislo, rodcis from ") + orders() + QStringLiteral(" where zmluva=")
                                               + sql::quote(f.contract));
        if (!o.execute() || o.recCount() == 0)
            return false;
        for (o.first(); !o.eof(); o.next()) {
            under << o.value(1).toInt();
            partner = o.value(2).toString().trimmed();
        }
        o.close();
        sql::Select lists(*G_WRITE_CONNECTION, QStringLiteral("select objed from ") + PREDPISY() + QStringLiteral(" where ico=")
                                                   + sql::quote(partner) + QStringLiteral(" and zmluva='' and objed like '%,%'"));
        if (!lists.execute())
            return false;
        int framed = 0;
        for (lists.first(); lists.recCount() > 0 && !lists.eof() && !framed; lists.next()) {
            const QStringList numbers = lists.value(1).toString().split(u',');
            if (numbers.size() == 2 && under.contains(numbers[0].trimmed().toInt())
                && number(QStringLiteral("select count(*) from ") + orders() + QStringLiteral(" where cislo=") + QString::number(numbers[1].trimmed().toInt())) == 0) {
                framed = numbers[0].trimmed().toInt();
                f.listNumber = numbers[1].trimmed().toInt();
            }
        }
        lists.close();
        if (!framed) {
            std::fprintf(stderr, "no invoice of the partner of %s names a list\n", qPrintable(f.contract));
            return false;
        }
        sql::Select line(*G_WRITE_CONNECTION, QStringLiteral("select tmst, pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu from ") + orders()
                                                  + QStringLiteral(" where cislo=") + QString::number(framed));
        if (!line.execute() || line.recCount() == 0)
            return false;
        f.framed.key = line.value(1).toString();
        QString *const c[] = {&f.framed.riadok.pol, &f.framed.riadok.od, &f.framed.riadok.sk,    &f.framed.riadok.tr,   &f.framed.riadok.pt,
                              &f.framed.riadok.hs,  &f.framed.riadok.ucet, &f.framed.riadok.zdroj, &f.framed.riadok.kodeu};
        for (int k = 0; k < 9; ++k)
            *c[k] = line.value(QLatin1String(kody[k])).toString();
        line.close();
    }
    return G_WRITE_CONNECTION->commit();
}

// For each framework contract, once the lines are shaped: a plain order of its order's line
// (under no contract, its number in no invoice's list and no miscellaneous document's), and the
// line's orders. Plain orders of one line cost a change differently (their invoices and
// postings differ), so the one taken is the median of a few candidates spread over the line:
// each changed once untimed (its line's sums made as the rows have them), then three times,
// its processor's median its cost.
bool findPlainOrders()
{
    constexpr int candidates = 5;
    for (Framework &f : frameworks) {
        const QString on = f.framed.riadok.podmienka();
        const QString plain = orders() + QStringLiteral(" o where") + on
                              + QStringLiteral(" and zmluva='' and convert(varchar(20), cislo) not in (select rtrim(cislo) from ")
                              + tabulkaAgendy(QStringLiteral("rozne")) + QStringLiteral(") and not exists (select 1 from ") + PREDPISY()
                              + QStringLiteral(" p where p.objed like '%,%' and (p.objed like convert(varchar(20), o.cislo)+',%'"
                                               " or p.objed like '%,'+convert(varchar(20), o.cislo)))");
        const qint64 count = number(QStringLiteral("select count(*) from ") + plain);
        if (count <= 0) {
            std::fprintf(stderr, "no plain order on the line of %s\n", qPrintable(f.contract));
            return false;
        }
        // Candidates at even steps through the line's plain orders in the order of their keys.
        QStringList keys;
        sql::Select all(*G_WRITE_CONNECTION, QStringLiteral("select tmst from ") + plain + QStringLiteral(" order by tmst"));
        if (!all.execute() || all.recCount() == 0) {
            std::fprintf(stderr, "no plain order on the line of %s: %s\n", qPrintable(f.contract), qPrintable(all.errorInfo().text()));
            return false;
        }
        const qint64 step = std::max<qint64>(1, count / candidates);
        qint64 i = 0;
        for (all.first(); !all.eof() && keys.size() < candidates; all.next(), ++i)
            if (i % step == 0)
                keys << all.value(1).toString();
        all.close();
        f.plain.riadok = f.framed.riadok;
        std::vector<std::pair<double, QString>> costs;
        for (const QString &key : std::as_const(keys)) {
            Line candidate = f.plain;
            candidate.key = key;
            bench::Runs runs;
            if (!stored(Op::Change, candidate))
                return false;
            for (int n = 0; n < 3; ++n)
                if (!runs.timed([&] { return stored(Op::Change, candidate); }))
                    return false;
            costs.emplace_back(runs.at(0.5), key);
        }
        std::sort(costs.begin(), costs.end());
        f.plain.key = costs[costs.size() / 2].second;
        f.plainCosts.clear();
        for (const auto &c : costs)
            f.plainCosts.push_back(c.first);
        f.framed.documents = f.plain.documents = int(number(QStringLiteral("select count(*) from ") + orders() + QStringLiteral(" where") + on));
    }
    return G_WRITE_CONNECTION->commit();
}

// The framework cases, for each contract of the office.
void registerFrameworkCases()
{
    for (std::size_t i = 0; i < frameworks.size(); ++i) {
        const std::string n = std::to_string(frameworks[i].orders);
        const struct {
            const char *name;
            Op op;
        } writes[] = {{"BM_ChangeUnderAFrameworkContractOf", Op::Change},
                      {"BM_CorrectionUnderAFrameworkContractOf", Op::Correction},
                      {"BM_NewOrderNamedInAListUnderAFrameworkContractOf", Op::New}};
        for (const auto &w : writes) {
            const Op op = w.op;
            benchmark::RegisterBenchmark((w.name + n).c_str(), [i, op](benchmark::State &state) { besideAPlainWrite(state, op, frameworks[i]); })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(bench::iterations(5));
        }
        benchmark::RegisterBenchmark(("BM_AnotherStationsWaitWhileChangesGoBackToBackUnderAFrameworkContractOf" + n).c_str(),
                                     [i](benchmark::State &state) { anotherStationsWait(state, frameworks[i].framed); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(bench::iterations(8));
    }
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
// A change on the large line and a change on the line of about 200, alternately in one process:
// what a write costs beside the size of its line (`large_...`, `small_...`, `ratio` of the
// processor's medians, `ratio_wall` of the wall's).
void BM_ChangeOnALargeLineBesideALineOf200(benchmark::State &state)
{
    bench::resetPeakResident();
    // The first change of each line makes its sums as the rows have them: not timed.
    if (!stored(Op::Change, largeLine) || !stored(Op::Change, smallLine)) {
        fail(state, "the write was not stored");
        return;
    }
    bench::Runs large, small;
    for (auto _ : state) {
        if (!large.timed([] { return stored(Op::Change, largeLine); }) || !small.timed([] { return stored(Op::Change, smallLine); })) {
            fail(state, "the write was not stored");
            break;
        }
    }
    counters(state, largeLine);
    state.counters["small_line_orders"] = smallLine.documents;
    large.report(state, "large");
    small.report(state, "small");
    state.counters["ratio"] = bench::ratio(large, small);
    state.counters["ratio_wall"] = small.wallAt(0.5) > 0 ? large.wallAt(0.5) / small.wallAt(0.5) : 0.0;
}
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
BENCHMARK(BM_ChangeOnALargeLineBesideALineOf200)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));
BENCHMARK(BM_AnotherStationsWaitWhileChangesGoBackToBackOnALineOf200)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(8));
BENCHMARK(BM_AnotherStationsWaitWhileChangesGoBackToBackOnALargeLine)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(8));

bool prepare()
{
    if (!bench::makeOffice(office, bench::orders(), bench::accountingControl()) || !bench::start(office))
        return false;
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    // An overdraft only warns: every write is stored, its work the same whatever the budget.
    G_NO_OVERDRAW_BLOCK = true;
    if (!findFrameworks() || !shapeLines() || !findPlainOrders())
        return false;
    registerFrameworkCases();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, prepare, [] { bench::stop(office); });
}
