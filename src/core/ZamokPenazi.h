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

// The row's value counts the takings (wrapping round far beyond a year's): a run that reads
// before it takes the lock reads the value as committed first (stavPenazi), and the value its
// own taking leaves is the next one (dalsiStavPenazi) exactly when no other writer of money
// took the lock in between, whatever it wrote. Nothing when it cannot be read (shown).
std::optional<qint64> stavPenazi(sql::Connection *spojenie);
qint64 dalsiStavPenazi(qint64 stav);

// A run that reads before it takes the lock (core/PrepocetPriZmene.h, citanieBezZamku) and
// writes nothing but its own work tables meanwhile. Its start (before its first read): where
// the tables stand (the embedded engine's counts) and the lock's value as committed; nothing
// after a failure shown.
std::optional<qint64> citajPredZamkom(sql::Connection &spojenie);
// Once it has read: its transaction (its work tables only) ends, the state it remembers is
// worked out from what it read, and the lock is taken. `Plati`: what it read stands (no other
// writer of money took the lock in between, and no table it read was written since where the
// engine counts changes, nor any file it read committed to by another connection without moving
// a counter of it: a write that fires no trigger); `Znova`: it is made again under the lock, its
// work tables dropped by the caller first; `Zlyhalo`: a failure shown, the work tables
// `pracovneTabulky` dropped and nothing else written.
enum class PoZamknuti { Plati, Znova, Zlyhalo };
PoZamknuti zamkniPoCitani(sql::Connection &spojenie, qint64 stavPred, const QStringList &pracovneTabulky);

// The lock's table, as the schema and the upgrade of an older office make it.
inline constexpr char tabulkaZamkuPenazi[] = "ZamokPenazi";
