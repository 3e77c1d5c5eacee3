#pragma once

// The invoiced, paid and remaining sums of the documents (SumaFakt, UhrFakt, zvysp_dan,
// and for orders cfaktury and ks), recomputed from the accounting system's invoices
// (predpisy), journal lines (trans_dc<year>) and budget postings (trans_ro<year>).
//
// These are the shell's recomputation methods (SHELLOKNO:NASTAVZVYSOK..., NAPLNFAKTSUMU,
// ZOHLADNIKOREKCIU); they run on the shell's write connection and its statement executor.
//
// One run is one transaction: the zeroing, the invoice and posting sums, the cash-desk
// payments of vouchers, the correction and the remaining sums are committed together at
// the end, and the first failing statement or query rolls all of it back (the executor or
// the box "Chyba pri čítaní" has then shown what failed), so the stored sums never stay
// half recomputed.
//
// Every value taken from the tables (invoice id, document number, partner, budget key,
// amounts) reaches the statements quoted or as a number rounded to the cent. The condition
// tail is SQL text from the register window by design and is appended as it stands.

#include <QString>

#include <functional>

// The document table an agenda's sums live in: orders under G_TABLE_SUFFIX, contracts,
// miscellaneous documents and vouchers under G_YEAR (as the forms write them).
QString TABULKAAGENDY(const QString &agenda);

// The restriction clause of the logged-in user by G_RESTRICTION_KIND: " where ..." when
// opening, " and ..." when continuing.
QString KLAUZULAOBMEDZENIA(bool opening);

// Entry methods of the four agendas. The tail: empty, terms each beginning " and ", or
// "bez aktualizácie". True when done or told to do nothing; false after a reported failure
// (nothing of the run is then left in the tables).
bool NASTAVZVYSOKOBJEDNAVKY(const QString &tail = QString());
bool NASTAVZVYSOKZMLUVY(const QString &tail = QString());
bool NASTAVZVYSOKROZNE(const QString &tail = QString());
bool NASTAVZVYSOKPLATOBNE(const QString &tail = QString());

// The zeroing and the invoiced and paid sums of the agenda in G_AGENDA_TABLE; "dod_zmluvy"
// as marker matches the invoices by their contract column. Leaves its work uncommitted
// for the caller; false after a reported failure (the caller rolls back).
bool NAPLNFAKTSUMU(const QString &tail, const QString &marker = QString());
// Adds the correction to the paid sum (orders: keeps the mark ks). Uncommitted; false after
// a reported failure.
bool ZOHLADNIKOREKCIU(const QString &agenda, const QString &tail);

// Further additions of invoices naming several documents and of postings paired by hand
// (run after the invoice and posting sums, each with the tail, within the same
// transaction). Empty slots are left out; a slot's false is reported by the slot and
// fails the run.
struct DOPLNKYKONTROL {
    std::function<bool(const QString &tail)> VIACOBJEDNAVOKJEDNOUFAKTUROU;
    std::function<bool(const QString &tail)> NAPLNFAKTSUMUCEZTRANS_DC_FK;
};
DOPLNKYKONTROL &DOPLNKYKONTROLY();

// Hands the four entry methods to the register window (PREPOCTY()) and to the shell's
// commands (ROZSIRENIA().PRIKAZY: NASTAVZVYSOKOBJEDNAVKY, NASTAVZVYSOKZMLUVY,
// NASTAVZVYSOKROZNE, NASTAVZVYSOKPLATOBNE, run without a tail). The program calls it once
// before start-up.
void REGISTRUJKONTROLY();
