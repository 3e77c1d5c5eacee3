#pragma once

// The derived sums (the documents' invoiced, paid and remaining sums, the budget drawing and
// the committed sums) are worked out by runs that read the rows and write what they work
// out. Each run is wrapped from outside by one rule:
//
//     if nothing the last run under this key read has changed since: return
//     take the office's lock of money (core/ZamokPenazi.h); run; remember what it read, in
//     its own transaction; commit
//
// What "changed" means is the database engine's: on the embedded engine every table of the
// office counts its changes (a 64-bit count and a random tag, bumped by the engine's triggers
// on every row written) and the engine itself reports every table and column the run's
// statements read or write, so the state names exactly what the run read, as it stood after
// the run's own writes, taken in the run's write transaction (platform/sql/sqlite/
// change_stamps.h says what it can and cannot see). The state lives in the office database
// (shared by every workstation, written only by the engine); no workstation keeps one of its
// own. An engine that cannot tell (ODBC: the accounting system's tables there take no
// triggers) says changed, and every run is made.
//
// The key is the run's name, its own terms (the agenda's table, the condition, the
// restriction clause, the work table) and the process-wide settings the statements are
// built from (year, table suffix, accounting database, office name, restriction, accounting
// control, the invoice column, the provisional budget and its month): a run whose statements
// differ never finds the state of another. The rows are never in the key: they are what the
// state compares.
//
// A run that can also be made for some of its documents names the tables whose written rows
// tell which documents (on the embedded engine their rows written are then logged), and its
// run of some documents. When every table the last run read that has changed since is one of
// those, and its log holds each of those changes, the run of some documents gets the rows
// written and makes what they reach; the state it remembers is the whole run's. Any other
// change (a setting, a budget line, an engine that keeps no log) makes the whole run.
//
// Nothing here decides money: the budget check counts the line's rows inside the write's
// transaction, never a figure these runs wrote.

#include "platform/sql/sql.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Makes `beh` unless the last run under the same name and terms read nothing that has changed
// since (true without running; "changed" by the money lock's one rule, core/ZamokPenazi.h).
// `beh` runs its statements on the write connection and leaves its last transaction
// uncommitted; this commits it after remembering (rolls it back when `beh` fails, and returns
// false). A run made inside another wrapped run is part of it: it runs, and the enclosing run
// remembers and commits.
struct CiastocnyBeh {
    QList<sql::RowLog> logy;
    // The most rows written it is made for; more make the whole run, their log unread.
    int najviacRiadkov = 50000;
    // Where set, a lower bound of the moment: asked only when the run is due (a statement may
    // count what the run covers, on another connection than the write connection, which is
    // asked what changed first), 0 or less making the whole run.
    std::function<int()> najviacRiadkovTeraz;
    // The documents the rows written reach, made on the write connection in the run's
    // transaction (uncommitted); false when it fails, nothing when they reach more than it
    // pays to follow (the whole run is then made, and reported as whole).
    std::function<std::optional<bool>(const QList<sql::ChangedRow> &)> beh;
};
// With `zamokPoCitani`, a whole run is made without the lock taken first: `beh` is told so
// (predZamkom), reads what it works out from, takes the lock itself and proves under it that
// what it read still stands (core/ZamokPenazi.h, zamkniPoCitani); the wrapper takes it after the
// run where the run did not. So is a whole run made after a look at what changed that could not
// tell (an engine that keeps no log, a server's; more rows written than the run of some
// documents is made for; rows that reach more documents than it pays to follow): what the look
// left pending goes first. A run of some documents and a run asked for while the caller's work
// is pending on the write connection take it first as any other; a run made inside another
// wrapped run is told to take it first (it is part of the run around it), whichever of the two
// reads first.
bool prepocitajPriZmene(const QString &nazov, const QStringList &terminy, const std::function<bool(bool predZamkom)> &beh,
                        const CiastocnyBeh *ciastocny = nullptr, bool zamokPoCitani = false);
// A run that always takes the lock first.
bool prepocitajPriZmene(const QString &nazov, const QStringList &terminy, const std::function<bool()> &beh);

// While one lives, every run the wrapper is asked for is made whole, whatever the engine says
// changed: the commands a clerk gives to bring the figures up to date (a write that fired no
// trigger leaves no count moved). The first run under a name and terms in a process is made
// whole too.
class CelyPrepocet
{
public:
    CelyPrepocet();
    ~CelyPrepocet();
    CelyPrepocet(const CelyPrepocet &) = delete;
    CelyPrepocet &operator=(const CelyPrepocet &) = delete;

private:
    bool povodne_;
};

// How the last run the wrapper was asked for went (what the benchmarks report).
enum class PoslednyBeh { Vynechany, Cely, Ciastocny };
PoslednyBeh poslednyBeh();
// How the last run under the name went (Vynechany where none was asked for in this process).
PoslednyBeh poslednyBeh(const QString &nazov);

// How many runs have failed in this process (a statement in error or ended at its time limit,
// or the commit; each rolled back whole and reported where it failed, and no state of it kept,
// so the next run is made). A window that shows figures made by runs compares it before and
// after them, and shows none of them as current when it moved.
int zlyhaneBehy();
