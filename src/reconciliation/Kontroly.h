#pragma once

// The invoiced, paid and remaining sums of the documents (SumaFakt, UhrFakt, zvysp_dan,
// and for orders cfaktury and ks), recomputed from the accounting system's invoices
// (predpisy), journal lines (trans_dc<year>) and budget postings (trans_ro<year>).
//
// These are the shell's recomputation methods (SHELLOKNO:NASTAVZVYSOK...); they run on the
// connection and through the statement executor of the context they work with (the session's:
// the shell's write connection and executor).
//
// One run is one transaction: the zeroing, the invoice and posting sums, the invoices
// naming several documents, the hand-paired postings, the cash-desk payments of vouchers,
// the correction and the remaining sums are committed together at the end, and the first
// failing statement or query rolls all of it back (the executor or the box "Chyba pri
// čítaní" has then shown what failed), so the stored sums never stay half recomputed. Its
// reads run on that connection, which holds the run's own uncommitted changes.
//
// A run works the sums out on a work table of its own (#prepocet) holding the documents of
// the tail within the user's budget lines (the restriction clause), and then writes a
// document only where its sums or marks come out other than stored and it is still as the
// run read it: a run over a year in which nothing was invoiced or paid writes no document.
// It takes the agenda's write lock before it reads the documents. Documents outside the
// user's lines keep every sum a run of a user who sees them stored, so the sums do not
// depend on who refreshed last. A run is made from the rows as they are; one with the same
// condition is made again only when something it read changed since (core/PrepocetPriZmene.h),
// which nothing but the rows' own changes decides.
//
// A run works with the inputs it is handed (budget/KontextPenazi.h): the year and its tables,
// the office's switches, the user's restriction and the agenda. The money path hands its own context to the two entries
// it calls (prepocitajAgenduBezObmedzenia, prepocitajSpolocnePlatby); every other entry works
// with the session's (the process-wide settings, the agenda in G_AGENDA_TABLE as the caller set
// it), which no run changes.
//
// Every value taken from the tables (invoice id, document number, partner, budget key,
// amounts) reaches the statements quoted or as a number rounded to the cent. The condition
// tail is SQL text from the register window by design and is appended as it stands.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

#include "budget/KontextPenazi.h"
#include "core/Agendy.h"

// The document table an agenda's sums live in is tabulkaAgendy (core).
#include "core/Funkcie.h"

// Entry methods of the four agendas. The tail: empty, terms each beginning " and ", or
// "bez aktualizácie". True when done or told to do nothing; false after a reported failure
// (nothing of the run is then left in the tables).
bool NASTAVZVYSOKOBJEDNAVKY(const QString &tail = QString());
bool NASTAVZVYSOKZMLUVY(const QString &tail = QString());
bool NASTAVZVYSOKROZNE(const QString &tail = QString());
bool NASTAVZVYSOKPLATOBNE(const QString &tail = QString());
// The entry method of the agenda of the place (the command its row of agendy names).
bool nastavZvysokAgendy(MiestoAgendy miesto, const QString &tail = QString());

// One agenda's whole recomputation without the budget drawing and without the commit:
// for a write that must land together with the sums it changes (a pairing). The caller
// holds the transaction. An agenda that is no row of agendy (core/Agendy.h) is refused in
// words (false).
bool prepocitajAgendu(const QString &agenda, const QString &tail);

// The same recomputation bounded by no work table, with the inputs of the money path's context:
// the budget check's and the money writes' recomputation of a line or a document
// (PrepoctyPenazi::dokladov) counts every document and posting of the agenda.
bool prepocitajAgenduBezObmedzenia(const KontextPenazi &kontext, const QString &agenda, const QString &tail);

// The documents of every agenda that share a payment with the documents of the number `cislo`
// of the agenda (PrepoctyPenazi::spolocnych), but the write's own document of the key `kluc`,
// worked out again as prepocitajAgenduBezObmedzenia works them out, uncommitted. Nothing where
// no other document shares a payment with them.
// The documents worked out go into `doklady` (agenda, condition).
bool prepocitajSpolocnePlatby(const KontextPenazi &kontext, const QString &agenda, const QString &cislo, const QString &kluc,
                              QList<std::pair<QString, QString>> *doklady);
