#pragma once

// The recomputation's reads of the accounting rows: the year's invoices summed by number and
// partner, the postings that hand pairs name and what they amount to, and the paid invoices
// naming several documents. Each gives the SQL text a run's statement joins, or reads the
// rows on the write connection (within the run's transaction).

#include "budget/KontextPenazi.h"

#include <QString>
#include <QStringList>

#include <optional>

struct Beh;

namespace prepocty {

// The year's invoices summed by number and partner as a derived table (`tabulka`, " (select
// ...) fa"), and the condition that joins it to the documents of t (`podmienka`).
struct SumyFaktur {
    QString tabulka;
    QString podmienka;
};

// Whether the documents of the run's agenda are numbered by whole numbers.
bool celeCisla(const Beh &b);
// An invoice's number read as a whole number (NULL where it is none), as SQL text.
QString cisloAkoCele(const QString &cislo);
// The year's invoices summed by number and partner, joined to the documents of `t` (`zmluvy`:
// by the contract column; the documents' numbers and partners compared trimmed on the right; `cisla`:
// the documents whose numbers alone are summed; `uhrady1105`: with what they pay centre 1105;
// `okrem`: invoices left out; `fa`: the derived table's name).
SumyFaktur sumyFaktur(const Beh &b, const QString &t, bool zmluvy, const QString &cisla, bool uhrady1105 = false,
                      const QString &okrem = QString(), const QString &fa = QStringLiteral("fa"));

// The postings of `ro` (an alias; the table's own columns where empty) that a hand pair of
// the context's accounting database names.
QString rucneParovany(const KontextPenazi &k, const QString &ro);
// Whether a hand pair is stored in the context's accounting database; nothing after a failed
// read (reported).
std::optional<bool> suRucnePary(const KontextPenazi &k);
// What the counted postings that a hand pair names amount to, of the invoice `fa` (an alias)
// through its journal lines.
QString rucneParovaneFaktury(const KontextPenazi &k, const QString &fa);
// What a payment `suma` pays by its own route once its postings that hand pairs name
// (`parovane`) pay through their hand pairs.
QString bezRucnePary(const QString &suma, const QString &parovane);

// Whether a pairing column names several documents.
QString nazvaViacerych(const QString &stlpec);
// The statement reading the year's paid invoices whose pairing columns pass `viacerych`.
QString citanieViacerych(const KontextPenazi &k, const QString &stlpce, const QString &viacerych, const QString &podmienka);
// The year's paid invoices naming several documents by the pairing column `stlpec`, each id
// with its list; nothing after a failed read (reported).
std::optional<FakturyViacerych> fakturyViacerych(const KontextPenazi &k, const QString &stlpec, const QString &podmienka);

} // namespace prepocty

// The document numbers an invoice's pairing column names ("3, 5" gives 3 and 5): each
// trimmed, without empty elements and repeats.
QStringList cislaFaktury(const QString &zoznam);
