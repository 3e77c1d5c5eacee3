#pragma once

// What every benchmark needs: the demo office with a generated year at a real office's
// scale, the program started on it as its privileged user, the statements an operation
// sends recorded to be run bare, the peak memory, and the benchmark binary's main().
//
// The number of generated orders is OBJEDNAVKY_BENCH_ORDERS (default 10,000); CI runs every
// benchmark once on a small office so that a benchmark that no longer runs fails CI.

#include "core/Start.h"
#include "platform/gui/testing.h"
#include "platform/sql/trace.h"
#include "yeargen.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace sql {
class Connection;
}

namespace bench {

int orders(int fallback = 10000);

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
// Registers the subsystems the benchmarks reach, as the program does at start.
void registerSubsystems();
// Starts the program on the office (the INI start-up as the privileged user).
bool start(Office &office);
void stop(Office &office);
// The boxes the program has shown, caption and text, on one line (a box's text has line
// breaks; a failed run's reason is in its last lines, e.g. a time limit behind a lock's caption).
QString shownBoxes(const Office &office);

// One statement an operation sent, on the program's read or write connection.
struct Sent {
    bool onWrite = false;
    sql::TraceKind kind = sql::TraceKind::Statement;
    QString text;
};
// Runs the operation once and returns what it sent; ok is the operation's result.
std::vector<Sent> record(const std::function<bool()> &operation, bool *ok = nullptr);
// Runs the statements bare on the program's connections: selects read to their end, writes
// executed, commits and rollbacks done. False at the first failure, unless the failures are
// expected (statements that made what exists now, run again) and only counted.
bool runBare(const std::vector<Sent> &statements, int *failures = nullptr);

// The process's peak resident size in KiB (VmHWM).
long peakResidentKiB();

// A benchmark binary's main(): offscreen Qt, prepare(), the benchmarks, finish().
int run(int argc, char **argv, const std::function<bool()> &prepare, const std::function<void()> &finish = {});

} // namespace bench
