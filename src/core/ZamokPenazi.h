#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace sql {
class Connection;
}

// The office's lock of money. Every write that moves money (the money write of every form,
// a restore, the register's delete, the pairing window's writes) and every recomputation run
// takes it first in its transaction, before it reads a document or an accounting row, and
// holds it until the transaction ends: writers of money go one after another, each reading
// what the one before it committed.
//
// It is a change of the one row of the office's table ZamokPenazi. A server holds a changed
// row's lock until the transaction ends whatever the database's isolation (read committed
// snapshot included: a reader is not held, a second writer of the row is); the embedded
// engine takes its write lock of the office's databases with a transaction's first change.
// A change that matched no row would lock nothing: a missing row refuses the work. The wait
// for another workstation's lock is a statement's wait: the wait window shows it and can stop
// it, and the office's time limit ends it.
//
// Taken again in the same transaction it waits for nothing. A recomputation run watched for
// what it reads (core/PrepocetPriZmene.h) does not count the lock among its reads: another
// workstation's lock changes the row, never what the run works out.

// On the connection given, in its open transaction. False after a failure shown to the clerk
// (the statement's box, a stopped or timed-out wait, or the missing row's box): the caller
// rolls its work back. With `stav`, the row's value as this taking left it.
bool zamkniPeniaze(sql::Connection *spojenie, qint64 *stav = nullptr);
// The same on the write connection.
bool zamkniPeniaze();
// Whether the connection's open transaction took the lock (and so holds it till it ends).
bool drziZamokPenazi(sql::Connection &spojenie);

// The row's value counts the takings (wrapping round far beyond a year's): work that reads
// before it takes the lock reads the value as committed first (stavPenazi), and the value its
// own taking leaves is the next one (dalsiStavPenazi) exactly when no other writer of money
// took the lock in between, whatever it wrote. Nothing when it cannot be read (shown).
std::optional<qint64> stavPenazi(sql::Connection *spojenie);
qint64 dalsiStavPenazi(qint64 stav);

// The one rule of "unchanged" of the money path, for the write's read before its lock
// (budget/ZapisPenazi.cpp), a recomputation run's read before its lock (zamkniPoCitani) and the
// skip of a run whose last reads have not changed (core/PrepocetPriZmene.cpp). What was read
// stands exactly where:
//   - the database engine tells that nothing of it was written since: no table read was
//     written by any connection (this one's pending work included), nor a file holding one
//     committed to by another connection without moving a counter (a write that fires no
//     trigger); where the engine cannot tell (a server's tables take no counters), it stands
//     only by the lock, below;
//   - and, where the lock vouches for the read, no other writer of money took the lock in
//     between. The lock vouches for a recomputation run's reads: every document is written
//     under it, and the accounting system, which never takes it, is counted as of the read
//     whether the run reads before the lock or under it (its later bookings reach the next
//     run). It vouches for nothing the write reads before it: the year's invoices, which the
//     write weighs money by, are taken under the lock where the engine cannot tell.
class CitaniePredZamkom
{
public:
    // The write's read of the tables named (the year's invoices), marked before it: nothing
    // where the engine cannot tell whether they stand later (the write reads them under the lock).
    static std::optional<CitaniePredZamkom> tabuliek(sql::Connection &spojenie, const QStringList &tabulky);
    // A run's read before its lock, of every table its watched reads reach (Connection::
    // watchReads), marked before its first read: how the tables stand (the engine's marks) and
    // the lock's value as committed; nothing after a failure shown.
    static std::optional<CitaniePredZamkom> behu(sql::Connection &spojenie);
    // Under the lock, where `stavZamku` is the value the connection's taking of it left (a run's
    // read): whether what was read stands.
    bool stoji(sql::Connection &spojenie, std::optional<qint64> stavZamku = std::nullopt) const;

private:
    CitaniePredZamkom() = default;
    QStringList tabulky_;
    QStringList stavy_;
    // The lock's value before a run's read: the lock vouches for it.
    std::optional<qint64> zamok_;
};

// The skip by the same rule: whether nothing the last run under `kluc` read has changed since
// (Connection::rememberReads); the lock vouches for nothing kept from run to run.
bool nezmeneneOdBehu(sql::Connection &spojenie, const QString &kluc);

// A run that reads before it takes the lock (core/PrepocetPriZmene.h: a run told so) and writes
// nothing but its own work tables meanwhile starts with CitaniePredZamkom::behu, before its first
// read. Once it has read: its transaction (its work tables only) ends, the state it remembers is
// worked out from what it read, and the lock is taken. `Plati`: what it read stands
// (CitaniePredZamkom's rule); `Znova`: it is made again under the lock, its work tables dropped
// by the caller first; `Zlyhalo`: a failure shown, the work tables `pracovneTabulky` dropped and
// nothing else written.
enum class PoZamknuti { Plati, Znova, Zlyhalo };
PoZamknuti zamkniPoCitani(sql::Connection &spojenie, const CitaniePredZamkom &citanie, const QStringList &pracovneTabulky);

// The lock's table, as the schema and the upgrade of an older office make it.
inline constexpr char tabulkaZamkuPenazi[] = "ZamokPenazi";
