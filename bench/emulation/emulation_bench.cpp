// What the T-SQL emulation on the embedded engine costs, on the generated year with
// accounting control on. Three pieces of work, as the program sends them:
//   - the register's list query (the longest select of a refresh of the orders register),
//   - the budget drawing (every statement of one drawing),
//   - the recomputation's costliest statement (the paid postings by document, on a copy of
//     the run's work table made as the run makes it),
// each run in five ways, all in one transaction that is rolled back, so that every way
// finds the same data:
//   Program     through the SQL layer on the program's write connection;
//   Rewrite     the rewriting of the texts alone;
//   Rewritten   the rewritten texts on a connection of the bench's own with the emulation's
//               functions and collation (no rewriting);
//   Binary      the same with the collation replaced by a byte-by-byte one;
//   BinaryNoTriggers  the same with the tables' emulation triggers dropped (in the
//               transaction, not timed);
// and Native: the same work written for SQLite by hand, with
// binary comparisons and no triggers. Rewrite + Rewritten is what the emulation does around
// SQLite; Rewritten - Binary is the collation's share, Binary - BinaryNoTriggers the
// triggers'. The ways on the bench's own connection report the processor time of the
// statements alone as their time (the transaction and the trigger drops aside).

#include "bench_office.h"
#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "platform/sql/sql.h"
#include "platform/sql/sqlite/dialect.h"
#include "platform/sql/sqlite/functions.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/VyradenePrepocty.h"
#include "register/ZaklOkno.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bench::Office office;

struct Work {
    const char *name;
    std::vector<bench::Sent> sent;
    QStringList native; // hand-written for SQLite; empty when not written
};
Work works[3] = {{"ListQuery", {}, {}}, {"BudgetDrawing", {}, {}}, {"RecomputationStatement", {}, {}}};

// A connection of the bench's own on the office's files: the same databases attached under
// the same names, the emulation's functions and collation installed.
struct Raw {
    sqlite3 *db = nullptr;
    std::unique_ptr<sql::sqlite::Dialect> dialect;
    ~Raw()
    {
        dialect.reset();
        if (db)
            sqlite3_close_v2(db);
    }
};
std::unique_ptr<Raw> raw;

bool exec(sqlite3 *db, const QString &text)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, text.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::fprintf(stderr, "%s\n%s\n", message ? message : "?", qPrintable(text.left(400)));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Runs one SQLite text to its end (rows read, every column taken as text, as the layer
// takes every column of a row).
bool run(sqlite3 *db, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const char *tail = utf8.constData();
    while (tail && *tail) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &st, &tail) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), qPrintable(text.left(400)));
            return false;
        }
        if (!st)
            continue;
        int rc;
        const int columns = sqlite3_column_count(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), qPrintable(text.left(400)));
            return false;
        }
    }
    return true;
}

int binaryCompare(void *, int a, const void *x, int b, const void *y)
{
    const int r = std::memcmp(x, y, size_t(std::min(a, b)));
    return r != 0 ? r : a - b;
}

bool openRaw()
{
    // Where the program's connection has its databases.
    sql::Select list(*G_READ_CONNECTION, QStringLiteral("PRAGMA database_list"));
    if (!list.execute() || list.recCount() == 0)
        return false;
    QHash<QString, QString> files;
    for (list.first(); !list.eof(); list.next())
        files.insert(list.value(2).toString(), list.value(3).toString());
    raw = std::make_unique<Raw>();
    if (sqlite3_open_v2(files.value(QStringLiteral("main")).toUtf8().constData(), &raw->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(raw->db, 10000);
    sql::sqlite::DialectContext context;
    context.mainName = QFileInfo(files.value(QStringLiteral("main"))).completeBaseName();
    context.serverName = QStringLiteral("LOCAL");
    raw->dialect = std::make_unique<sql::sqlite::Dialect>(raw->db, context);
    raw->dialect->install();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key() == u"main" || it.key() == u"temp")
            continue;
        if (!exec(raw->db, QStringLiteral("ATTACH DATABASE '") + it.value() + QStringLiteral("' AS \"") + it.key() + u'"'))
            return false;
        if (it.key() != QLatin1String(sql::sqlite::Dialect::tempSchema))
            raw->dialect->addDatabase(it.key());
    }
    raw->dialect->finishSetup();
    return true;
}

bool translate(const QString &text, QStringList *out)
{
    QList<sql::sqlite::Translated> steps;
    sql::ErrorInfo error;
    if (!raw->dialect->translate(text, steps, error))
        return false;
    if (out)
        for (const auto &s : steps)
            if (s.kind == sql::sqlite::Translated::Sql)
                *out << s.sql;
    return true;
}

// The work's statements through the SQL layer on the write connection, rolled back.
bool throughProgram(const Work &w)
{
    for (const bench::Sent &s : w.sent) {
        if (s.kind == sql::TraceKind::Select) {
            sql::Select q(*G_WRITE_CONNECTION, s.text);
            if (!q.execute())
                return false;
            for (bool more = q.first(); more && !q.eof(); more = q.next())
                benchmark::DoNotOptimize(q.value(1));
        } else if (s.kind == sql::TraceKind::Statement) {
            sql::Statement q(*G_WRITE_CONNECTION, s.text);
            if (!q.execute())
                return false;
        }
    }
    return G_WRITE_CONNECTION->rollback();
}

QStringList rewritten(const Work &w)
{
    QStringList out;
    for (const bench::Sent &s : w.sent)
        if (s.kind == sql::TraceKind::Select || s.kind == sql::TraceKind::Statement)
            translate(s.text, &out);
    return out;
}

enum class Way { Rewritten, Binary, BinaryNoTriggers, Native };

void useCollation(bool binary)
{
    sqlite3_create_collation(raw->db, sql::sqlite::slovakCollation, SQLITE_UTF8, nullptr,
                             binary ? binaryCompare : nullptr);
    if (!binary)
        sql::sqlite::registerFunctions(raw->db, QStringLiteral("LOCAL"));
}

void BM_Program(benchmark::State &state, int i)
{
    for (auto _ : state)
        if (!throughProgram(works[i])) {
            state.SkipWithError("a statement failed");
            break;
        }
    state.counters["statements"] = double(works[i].sent.size());
}

void BM_Rewrite(benchmark::State &state, int i)
{
    for (auto _ : state)
        for (const bench::Sent &s : works[i].sent)
            if (s.kind == sql::TraceKind::Select || s.kind == sql::TraceKind::Statement)
                translate(s.text, nullptr);
}

// The rewriting of one condition of `terms` comparisons joined by AND ("1=1 and 1=1 ..."), as
// an administrator's generated script may send it: its time grows with the condition's length
// (`per_term_us`, the time of one term, stays as the terms double).
void BM_RewriteCondition(benchmark::State &state)
{
    const int terms = int(state.range(0));
    QStringList conditions;
    conditions.reserve(terms);
    for (int k = 0; k < terms; ++k)
        conditions << QStringLiteral("1=1");
    const QString text = QStringLiteral("select count(*) from objednavky") + G_TABLE_SUFFIX + QStringLiteral(" where ")
        + conditions.join(QStringLiteral(" and "));
    for (auto _ : state)
        if (!translate(text, nullptr)) {
            state.SkipWithError("not translated");
            break;
        }
    state.counters["terms"] = terms;
    state.counters["per_term_us"] = benchmark::Counter(double(terms) * 1e-6,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void onRaw(benchmark::State &state, int i, Way way)
{
    const QStringList texts = way == Way::Native ? works[i].native : rewritten(works[i]);
    if (texts.isEmpty()) {
        state.SkipWithError("not written");
        return;
    }
    useCollation(way != Way::Rewritten);
    for (auto _ : state) {
        if (!exec(raw->db, QStringLiteral("BEGIN"))) {
            state.SkipWithError("no transaction");
            break;
        }
        if (way == Way::BinaryNoTriggers || way == Way::Native) {
            sqlite3_stmt *st = nullptr;
            QStringList drops;
            for (const char *schema : {"main", "uctovnictvo"}) {
                const QString q = QStringLiteral("select name from \"%1\".sqlite_master where type='trigger' and name like 'tsql_%'").arg(QLatin1String(schema));
                if (sqlite3_prepare_v2(raw->db, q.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
                    while (sqlite3_step(st) == SQLITE_ROW)
                        drops << QStringLiteral("DROP TRIGGER \"%1\".\"%2\"").arg(QLatin1String(schema),
                                                                                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))));
                sqlite3_finalize(st);
            }
            for (const QString &d : drops)
                exec(raw->db, d);
        }
        // The statements' own processor time: on a machine shared with other work the
        // wall time says more about the others than about the statements.
        const double start = bench::processSeconds();
        bool ok = true;
        for (const QString &t : texts)
            ok = ok && run(raw->db, t);
        state.SetIterationTime(bench::processSeconds() - start);
        exec(raw->db, QStringLiteral("ROLLBACK"));
        if (!ok) {
            state.SkipWithError("a statement failed");
            break;
        }
    }
    useCollation(false);
}

void BM_Rewritten(benchmark::State &state, int i)
{
    onRaw(state, i, Way::Rewritten);
}
void BM_Binary(benchmark::State &state, int i)
{
    onRaw(state, i, Way::Binary);
}
void BM_BinaryNoTriggers(benchmark::State &state, int i)
{
    onRaw(state, i, Way::BinaryNoTriggers);
}
void BM_Native(benchmark::State &state, int i)
{
    onRaw(state, i, Way::Native);
}

// The run's work table (#prepocet) lives only during the run: the bench makes a table of its
// own with the same statement, kept in the office's database for every way to write.
const QString pracovna = QStringLiteral("prepocet_bench");

// The recomputation's costliest write: the paid postings of the orders by document. The run
// over every document makes them with its work table's copy; on the agenda's own table they
// are a statement of their own, which the bench takes (chosen by its text, not by one
// timing, so that every run measures the same statement and its hand-written form) and
// points at the bench's copy of the run's work table. `kopia` gets the run's statement that
// made the work table, made to make the bench's.
std::vector<bench::Sent> costliest(const std::vector<bench::Sent> &run, const std::vector<bench::Sent> &onTable, QString *kopia)
{
    for (const bench::Sent &s : run)
        if (kopia->isEmpty() && s.kind == sql::TraceKind::Statement && s.text.contains(QLatin1String("into #prepocet")))
            *kopia = QString(s.text).replace(QStringLiteral("#prepocet"), pracovna);
    std::vector<bench::Sent> out;
    const QString table = QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    for (const bench::Sent &s : onTable)
        if (out.empty() && s.kind == sql::TraceKind::Statement && s.text.contains(QLatin1String("suma_pl")))
            out.push_back(bench::Sent{s.onWrite, s.kind, QString(s.text).replace(table, pracovna)});
    return out;
}

// The bench's work table, made as the run makes its own, and committed. The run's copy joins
// the invoiced and paid sums the ledger of payments gave its documents (#kniha, the run's own):
// an empty one of the bench's stands in for it, every document's sums then as stored.
bool makeWorkTable(const QString &kopia)
{
    Transakcia t;
    sql::Statement drop(*G_WRITE_CONNECTION, QStringLiteral("drop table ") + pracovna);
    drop.execute(); // none yet in a new office
    const bool kniha = kopia.contains(QLatin1String("#kniha"));
    if (kniha) {
        sql::Statement prazdna(*G_WRITE_CONNECTION, QStringLiteral("select tmst as tmst_k, SumaFakt as fa_k, UhrFakt as uhr_k into #kniha from objednavky") + G_TABLE_SUFFIX
                                                        + QStringLiteral(" where 1=0"));
        if (!prazdna.execute())
            return false;
    }
    sql::Statement copy(*G_WRITE_CONNECTION, kopia);
    const bool ok = copy.execute();
    if (kniha) {
        sql::Statement zmaz(*G_WRITE_CONNECTION, QStringLiteral("drop table #kniha"));
        zmaz.execute();
    }
    return ok && t.COMMIT();
}

// The same work written for SQLite by hand: || for text, the budget work table named in
// the instance's temporary database, and no conversion the data does not need (the key
// columns are stored padded to their widths, so their concatenations compare as they are).
void writeNative()
{
    const QString o = QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    const QString ro = QStringLiteral("trans_ro") + G_YEAR;
    const QString dc = QStringLiteral("trans_dc") + G_YEAR;
    const QString b = QStringLiteral("\"") + G_BUDGET_HELPER_TABLE + QStringLiteral("\"");
    const QString gb = QLatin1String(sql::sqlite::Dialect::tempSchema) + u'.' + b;
    const QString stav = QStringLiteral("STAVro in ('N','V','U')");
    works[0].native = {QStringLiteral("select * from ") + o + QStringLiteral(" where length(rtrim(tmst))>0 order by cislo, rodcis")};
    works[1].native = {
        QStringLiteral("update ") + gb + QStringLiteral(" set cerpanie=0"),
        QStringLiteral("update ") + gb + QStringLiteral(" set cerpanie=cerpanie+ifnull(ro.s,0) from (select EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sum(sumaro) as s from ")
            + ro + QStringLiteral(" where ") + stav + QStringLiteral(" group by EKro, FKro, HSro, ANAro, ZDROJro, PROGro) ro")
            + QStringLiteral(" where ro.EKro=%1.pol and ro.HSro=%1.hs and ro.FKro=%1.od||%1.sk||%1.tr||%1.pt and ro.ZDROJro=%1.zdroj and ro.ANAro=%1.ucet and ro.PROGro=%1.kodeu").arg(b)};
    works[2].native = {
            QStringLiteral("update ") + pracovna + QStringLiteral(" set UhrFakt=ifnull(UhrFakt,0)+pl.suma_pl from (select fa.cislo_pl, fa.ico_pl, ")
            + QStringLiteral("ro.EKro||ro.FKro||ro.HSro||ro.ANAro||ro.ZDROJro||ro.PROGro as kluc_pl, sum(round(ro.sumaro,2)) as suma_pl from ")
            + QStringLiteral("(select idvl as idvl_pl, trim(objed) as cislo_pl, trim(ico) as ico_pl from uctovnictvo.predpisy where substr(dat_pln,-4)=")
            + sql::quote(G_YEAR) + QStringLiteral(" and uhradene<>0 and length(rtrim(objed))>0 and idvl in (select idpar from ") + dc
            + QStringLiteral(" where IDdc in (select IDpolro from ") + ro + QStringLiteral(" where ") + stav
            + QStringLiteral(" and EKro||FKro||HSro||ANAro||ZDROJro||PROGro in (select pol||od||sk||tr||pt||hs||ucet||zdroj||kodeu from ") + gb
            + QStringLiteral("))) and rtrim(objed) in (select rtrim(cislo) from ") + o
            + QStringLiteral(" where ifnull(zmluva,'') not like '%,%' and hs in (select hs from ") + gb + QStringLiteral("))) fa, ")
            + QStringLiteral("(select distinct iddc, idpar from ") + dc + QStringLiteral(") dc, ") + ro
            + QStringLiteral(" ro where dc.idpar=fa.idvl_pl and ro.idpolro=dc.iddc and ro.") + stav
            + QStringLiteral(" and ro.sumaro is not null group by fa.cislo_pl, fa.ico_pl, ro.EKro||ro.FKro||ro.HSro||ro.ANAro||ro.ZDROJro||ro.PROGro) pl")
            + QStringLiteral(" where rtrim(%1.cislo)=pl.cislo_pl and rtrim(%1.rodcis)=pl.ico_pl and %1.pol||%1.od||%1.sk||%1.tr||%1.pt||%1.hs||%1.ucet||%1.zdroj||%1.kodeu=pl.kluc_pl").arg(pracovna)
            + QStringLiteral(" and hs in (select hs from ") + gb + QStringLiteral(") and hs<>'1105'")};
}

bool prepareWorks()
{
    if (!bench::makeOffice(office, bench::orders(), true) || !bench::start(office))
        return false;
    G_AGENDA_TABLE = QStringLiteral("objednavky");
    G_ACTIVE_RESTRICTION = G_RESTRICTION_LIST;
    // The list query as the register's refresh sends it.
    G_SHELL->OPENZAKL();
    if (!G_REGISTER_WINDOW)
        return false;
    works[0].sent = {bench::Sent{false, sql::TraceKind::Select, G_LIST_SQL + G_LIST_ORDER_BY}};
    // A posting booked first: the drawing is made, not only its tables summed up as unchanged.
    bool ok = bench::changeMeanwhile(true);
    if (!ok)
        return false;
    works[1].sent = bench::record(ROZPOCETCERPANIE, &ok);
    if (!ok)
        return false;
    // The drawing's own statements, without the summaries of its tables.
    std::erase_if(works[1].sent, [](const bench::Sent &s) { return s.text.contains(QLatin1String("checksum_agg")); });
    // The orders' run over every document (a run after a posting is made only for the
    // documents its rows name).
    QString kopia;
    const std::vector<bench::Sent> run = bench::record(
        [] {
            Transakcia t;
            return prepocitajAgendu(QStringLiteral("objednavky"), QString()) && t.COMMIT();
        },
        &ok);
    if (!ok)
        return false;
    // The paid postings on the agenda's own table, recorded in a transaction rolled back. Only
    // their texts are taken, so the table is emptied first in that transaction: on the orders
    // table itself, whose indexes lead the engine to another plan, the statement ran past the
    // 60 s statement limit at 100,000 orders.
    const std::vector<bench::Sent> onTable = bench::record(
        [] {
            Transakcia t;
            sql::Statement empty(*G_WRITE_CONNECTION, QStringLiteral("delete from objednavky") + G_TABLE_SUFFIX);
            const bool made = empty.execute() && NAPLNFAKTSUMU(QString());
            return t.ROLLBACK() && made;
        },
        &ok);
    works[2].sent = costliest(run, onTable, &kopia);
    if (!ok || works[2].sent.empty() || kopia.isEmpty() || !makeWorkTable(kopia))
        return false;
    writeNative();
    if (qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_SHOW"))
        for (const Work &w : works)
            for (const bench::Sent &s : w.sent)
                std::printf("%s: %s\n", w.name, qPrintable(s.text));
    if (qEnvironmentVariableIsSet("OBJEDNAVKY_BENCH_SHOW") && openRaw())
        for (const Work &w : works)
            for (const QString &t : rewritten(w))
                std::printf("%s rewritten: %s\n", w.name, qPrintable(t));
    if (!openRaw())
        return false;
    for (int i = 0; i < 3; ++i) {
        const std::string n = works[i].name;
        benchmark::RegisterBenchmark(("BM_Program/" + n).c_str(), BM_Program, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Rewrite/" + n).c_str(), BM_Rewrite, i)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Rewritten/" + n).c_str(), BM_Rewritten, i)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Binary/" + n).c_str(), BM_Binary, i)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BinaryNoTriggers/" + n).c_str(), BM_BinaryNoTriggers, i)->UseManualTime()->Unit(benchmark::kMillisecond);
        if (!works[i].native.isEmpty())
            benchmark::RegisterBenchmark(("BM_Native/" + n).c_str(), BM_Native, i)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_RewriteCondition", BM_RewriteCondition)
        ->Arg(2000)
        ->Arg(4000)
        ->Arg(8000)
        ->Arg(16000)
        ->Unit(benchmark::kMillisecond);
    return true;
}

// A failed preparation says why: the boxes the program showed.
bool prepare()
{
    if (prepareWorks())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(bench::shownBoxes(office)));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, prepare, [] {
        raw.reset();
        bench::stop(office);
    });
}
