#pragma once

// What every benchmark needs: the demo office with a generated year at a real office's
// scale, the program started on it as its privileged user, the statements an operation
// sends recorded to be run bare, the peak memory, and the benchmark binary's main().
//
// The number of generated orders is OBJEDNAVKY_BENCH_ORDERS (default 10,000), of its paid
// invoices shared by several documents OBJEDNAVKY_BENCH_SHARED_PAYMENTS (default none); CI
// runs every benchmark once on a small office so that a benchmark that no longer runs fails CI.

#include "core/Start.h"
#include "platform/gui/testing.h"
#include "platform/sql/trace.h"
#include "yeargen.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sql {
class Connection;
}
class W_ZAKL;

namespace bench {

int orders(int fallback = 10000);
// The generated year's shared payments (yeargen's Options::sharedPayments):
// OBJEDNAVKY_BENCH_SHARED_PAYMENTS, none by default. With the same number of orders, an
// office with them and one without differ only in those payments.
int sharedPayments();
// With OBJEDNAVKY_BENCH_UNSHARED=1, the year has the documents of those shared payments but
// shares none of them (yeargen's Options::unshared): the office they are measured beside.
bool unshared();
// The generated year's framework contracts (yeargen's Options::frameworkContracts), the
// orders under each: OBJEDNAVKY_BENCH_FRAMEWORK ("10,60"), none by default.
QList<int> frameworkContracts();
// What a generated year has (its orders and shared payments), as counters of the case.
void officeCounters(benchmark::State &state, const yeargen::Summary &summary);
// A case's number of iterations: OBJEDNAVKY_BENCH_ITERATIONS where set (to bound a run whose
// every iteration is long), else `fallback`.
int iterations(int fallback);

struct Office {
    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    yeargen::Summary summary;
    std::unique_ptr<gui::testing::TestPresenter> presenter;
    std::unique_ptr<APP> app;
};

// The demo office in a temporary folder with a generated year; accounting control on when
// asked. The working folder becomes the office's.
bool makeOffice(Office &office, int orders, bool accountingControl);
// Copies an office's folder (its files and sub-folders) into another, which exists.
bool copyOffice(const QString &from, const QString &to);
// Starts the program on the office (the INI start-up as the privileged user).
bool start(Office &office);
void stop(Office &office);
// The orders register opened as the privileged user's shell opens it (its whole list), and
// closed with its window deleted.
W_ZAKL *openOrdersRegister();
void closeRegister(W_ZAKL *w);
// Runs an operation of a case; with OBJEDNAVKY_BENCH_STATEMENTS each statement's time is
// listed (record()).
bool listed(const std::function<bool()> &operation);
// Empties the office's kept states of the recomputation runs (what lets a run whose tables
// did not change be left out), as a program of its own on the database file would: the
// engine writes them for its runs only. A new user or a new office starts so. With a table's
// name, only the states of the runs that read that table (of the orders' recomputation,
// "trans_dc" and the year: the next run over the orders is then the whole run).
bool forgetKeptStates(const Office &office, const QString &reading = QString());
// The boxes the program has shown, caption and text, on one line (a box's text has line
// breaks; a failed run's reason is in its last lines, e.g. a time limit behind a lock's caption).
QString shownBoxes(const Office &office);

// A change another writer could make between two runs, made and committed on the
// program's write connection (not timed by the caller). `postings`: a posting in a state
// that counts for nothing, its amount changed at each call, as the accounting system books
// lines (every summary of the postings changes, no sum does); else one order's remaining
// sum moved by a cent and back at alternate calls, as a save does. False when it failed.
bool changeMeanwhile(bool postings);

// A payment booked meanwhile: a counted posting of a paid order's invoice, its amount moved
// by a cent and back at alternate calls (that order's paid and remaining sums change, and the
// drawing). False when it failed or the year has no such posting.
bool payMeanwhile();
// A batch of payments booked meanwhile: as payMeanwhile, for up to `payments` counted
// postings of paid orders' invoices at once, in one transaction; `booked` is how many the
// year had. False when it failed or the year has none.
bool payMeanwhile(int payments, int *booked = nullptr);

// A save on another workstation meanwhile: one order's correction moved by a cent and back at
// alternate calls, written and committed on a connection of its own to the office's database,
// as another workstation's program writes it (the order's paid and remaining sums and its
// budget line's committed sum change). False when it failed.
bool changeOnAnotherWorkstation();

// A commit on another workstation meanwhile that reaches no order: a row of a table of the
// bench's own in the office's database (made at the first call, which the caller makes before
// timing) changed and committed on a connection of its own. Nothing any run reads changes, but
// the program's connections find the database changed and read their pages again. False when
// it failed.
bool commitOnAnotherWorkstation();

// One statement an operation sent, on the program's read or write connection.
struct Sent {
    bool onWrite = false;
    sql::TraceKind kind = sql::TraceKind::Statement;
    QString text;
};
// Runs the operation once and returns what it sent; ok is the operation's result.
std::vector<Sent> record(const std::function<bool()> &operation, bool *ok = nullptr);
// Called inside the operation being recorded where a part of it starts: the number of
// statements the operation sent before it (0 outside record()); with
// OBJEDNAVKY_BENCH_STATEMENTS the part's name is written among the statements.
std::size_t recordPart(const char *name);
// The statements of an operation on the engine's own C interface: each T-SQL text
// rewritten once for SQLite (not timed), then run on connections of the bench's own to the
// office's files (the same databases attached under the same names, the emulation's
// functions and collation installed), one for the read and one for the write connection:
// the write connection's changes in a transaction up to its recorded commit or rollback,
// selects stepped to their end with each column read in its stored type. What the program
// adds around its statements (its SQL layer, its rows, its windows) is what the operation
// costs above this.
struct EngineStatement {
    bool onWrite = false;
    sql::TraceKind kind = sql::TraceKind::Statement;
    QStringList texts; // rewritten for SQLite
    // What the emulation does after a text (the triggers of a table it made), by text.
    std::vector<std::function<bool(sql::ErrorInfo &)>> after;
};
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;
    // Opens the two connections on the files of the program's read connection.
    bool open();
    void close();
    // Each statement rewritten against the schema the statements before it leave (a work
    // table one of them makes), the write connection's ones run once in a transaction that
    // is then rolled back.
    std::vector<EngineStatement> rewrite(const std::vector<Sent> &sent);
    // False at the first failure, unless failures are only counted. `writeWithoutMap`: the
    // write connection reads its files without their memory map for the run, as the program's
    // money write reads its own (sql::WithoutMemoryMap).
    bool run(const std::vector<EngineStatement> &statements, int *failures = nullptr, bool writeWithoutMap = false);
    // One SQLite text on the read (or write) connection, rows read to their end.
    bool runText(const QString &text, bool onWrite = false);
    // The first column of the first row of one SQLite select on the read connection, as a
    // whole number; -1 where the select fails or gives no row.
    qint64 wholeNumber(const QString &text);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Accounting control as the benchmark runs it: on, as the demo office ships, unless
// OBJEDNAVKY_BENCH_CONTROL=off. Benchmarks that depend on it say which in their label.
bool accountingControl();
const char *controlLabel();

// The processor time of the whole process in seconds, every thread's: the clock the
// benchmarks' CPU figures are read on, for a part of an operation timed inside it. The
// statements of a connection through the driver manager run on that connection's own thread
// while the asking thread waits, so the calling thread's clock alone would leave them out.
double processSeconds();

// The process's peak resident size in KiB (VmHWM).
long peakResidentKiB();
// The process's resident size now in KiB (VmRSS).
long residentKiB();
// Of that, the process's own memory (RssAnon: its heap, the engine's page caches) and the
// pages of mapped files (RssFile: the program's libraries and the databases read through their
// memory map, pages of the system's file cache that every process reading the file shares and
// the system can take back).
long residentAnonymousKiB();
long residentFileKiB();
// The process's proportional set size in KiB (Pss): each page counted once however many of
// the process's own maps hold it (the read and the write connection each map the office's
// files, and the resident size counts a page once for each map), a page shared with other
// processes by its share.
long proportionalKiB();
// Resets the peak to what is resident now, so that the next peak is one case's.
void resetPeakResident();

// Milliseconds of the runs of a case: their median, fastest and slowest, reported as
// `<name>_median_ms`, `_min_ms` and `_max_ms`.
struct Runs {
    std::vector<double> ms;     // processor time of the process, every thread
    std::vector<double> wallMs; // what the clerk waits, the machine's load included
    // Does `work`, adding the processor time of the process and the wall time it took; what it
    // gave. The wall figures are reported beside the processor's (`<name>_wall_median_ms` ...).
    bool timed(const std::function<bool()> &work);
    double at(double part) const;
    double wallAt(double part) const;
    void report(benchmark::State &state, const std::string &name) const;
};
// The ratio of the medians of two cases' runs, 0 when the second has none.
double ratio(const Runs &of, const Runs &to);
// Several runs of a case with their spread: each repetition, and the mean, median, deviation,
// fastest and slowest of them.
void spread(benchmark::internal::Benchmark *b);

// Other workstations, processes of their own (tests/lockwriter), each writing a row of a table
// of the bench's own into the office's database every `pauseMs`, in its own transaction; with
// `statements` (';' between them, "{round}" the round's number) run first in each, as a save
// writes (the office's lock of money, a document).
struct OtherStations {
    int count = 1;
    int pauseMs = 10;
    QString statements;
};
// The other workstations write while this one does `work`, alternately with as long a time in
// which this one stands idle (the reference: the waits the machine's load gives alone);
// `meanwhile`, where given, is made before each run of the work, not timed.
// `longest_wait_ms` is the other workstations' longest wait during the work,
// `idle_longest_wait_ms` during the idle times; the work's own hold of the office's write lock,
// from each taking of the lock of money to its transaction's end, is `longest_hold_ms` (the
// longest) and `hold_per_cpu` (their sum over the work's processor time, median of the
// iterations), and of them the orders' run's, which reads the year's ledger before it locks,
// `orders_run_hold_ms` (median) and `orders_run_hold_per_cpu` (over the work's median processor
// time); `work_...` the work's processor and wall times.
void anotherStationsWait(benchmark::State &state, const Office &office, const std::function<bool()> &work,
                         const std::function<bool()> &meanwhile = {}, const OtherStations &others = {});

// A benchmark binary's main(): offscreen Qt, prepare(), the benchmarks, finish().
int run(int argc, char **argv, const std::function<bool()> &prepare, const std::function<void()> &finish = {});

} // namespace bench
