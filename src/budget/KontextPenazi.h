#pragma once

// What the money path works with, handed to it as one value: the working year and where its
// tables are, the office's switches, the user's restriction, the agenda, and the recomputations that work the documents' sums out
// from the accounting rows. The caller (a form's save, the register's delete and restore, a
// correction, the budget dialog) builds it from the office's settings and the user's session
// when it writes (kontextPenazi); the routine of money writes (budget/ZapisPenazi.h) hands it
// to the budget check (budget/KontrolaVRozpocte.h) and to the recomputation
// (reconciliation/Kontroly.h), which read these inputs from it and from nowhere else: the
// connection they read and write on and the executor of their statements too.

#include "budget/PrepoctyPenazi.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The year's paid invoices naming several documents ("3,5") by one pairing column (the orders'
// and the other documents' numbers, or the contracts'): each invoice's id with that column as
// stored, in the order of their ids.
using FakturyViacerych = std::vector<std::pair<QString, QString>>;

// What one money write, or one run of the recomputation, reads of the accounting rows once for
// all of its steps. Within it the invoices cannot change: it holds the office's write lock from
// its first statement to its end, and neither its own write nor its recomputations write an
// invoice. So the first step that needs the invoices naming several documents by a column reads
// them (a pass over the year's invoices) and every later step of the same write takes that
// read. It is made at the start of the write or run and goes with it: no later write or run
// takes it, each reads the invoices as they are (no kept copy decides money).
struct KnihaPlatieb;
class VykonavacPrikazov;
namespace sql {
class Connection;
}

struct CitaniaZapisu {
    // By the orders' column (objed), by the contracts' (zmluva).
    std::optional<FakturyViacerych> fakturyViacerych[2];
    // The write needs both (its documents sharing a payment are looked for by both columns):
    // one pass reads them together.
    bool obaStlpce = false;
    // The year's invoices naming lists, contracts or numbers after blanks, each id with the
    // numbers it names (the ledger's closure reads them once in the write, which changes no
    // invoice; a money write may read them just before its lock, and reads them again under it
    // where anything could have written them in between).
    std::optional<QHash<QString, QStringList>> zoznamyFaktur;
    // The ledger of payments of the rows as they are (reconciliation/KnihaPlatieb.h): worked out
    // once for the steps that read the same rows, dropped by whatever changes what it read (the
    // write itself, a document left out for a while).
    std::shared_ptr<const KnihaPlatieb> kniha;
    // What the next ledger of the write is worked out for besides the documents of the step that
    // asks for it, so that one ledger serves every step after it: numbers (`semena`, trimmed),
    // and a statement selecting more (`zdrojSemien`: one column c, the numbers of documents, each
    // trimmed of blanks as the database trims; empty for none).
    QSet<QString> semena;
    QString zdrojSemien;
    // The sets of documents' keys its statements name from a work table (budget/PracovneTabulky.h):
    // how many so far, -1 while the table is not made.
    int sadyKlucov = -1;
    // The most orders a run of some orders is made for (reconciliation/ZmenyObjednavok.h),
    // where the run counted them before it took the lock: a bound, which the few orders written
    // meanwhile do not move, and no pass over the orders under the lock.
    std::optional<qsizetype> najviacObjednavok;
};

struct KontextPenazi {
    // The working year and where its tables are: the year ("YYYY": the invoices' year and the
    // journal tables' suffix), the document tables' suffix (the year, or the year and the
    // cost centre), the accounting system's database; and whether the document tables keep
    // the register number of an invoice (cfaktury).
    QString rok;
    QString sufixTabuliek;
    QString uctovnictvo;
    bool cisloFaktury = false;
    // The cost centre the process works in (a part of the document tables' suffix), and what
    // the office's installation changes on the money path: the drawing of a line summed its
    // own way (Vislanka), and the centre whose lines are the non-budget line alone.
    QString stredisko;
    bool cerpanieVislanka = false;
    QString strediskoLenNerozpoctove;
    // The office's switches.
    bool kontrolaUcto = false;   // accounting control: the budget check runs, invoices count
    bool lenVarovat = false;     // every overdraft only warns
    bool provizorium = false;    // the provisional budget: the month's documents count
    QString mesiac;              // the working month, "MM"
    // The user's restriction: its kind ("OD", "PROGRAM", else the centre), the user's list of
    // codes (empty for none), the restriction in force (the list, or a narrower choice of
    // centres), and the user's budget work table whose lines bound the register's runs.
    QString druhObmedzenia;
    QString zoznamObmedzenia;
    QString obmedzenie;
    QString riadkyPouzivatela;
    // The agenda the write or the run is of ("objednavky", "dod_zmluvy", "rozne", "platobne").
    QString agenda;
    // The recomputation counts every document of its agenda, bounded by no work table: what
    // decides money counts every document and posting. Off for the register's own runs, which
    // keep to the user's lines.
    bool vsetkyDoklady = false;
    // The recomputations in place when the context was built (budget/PrepoctyPenazi.h).
    PrepoctyPenazi prepocty;
    // Where the write or the run reads and writes, in its transaction: the connection, and the
    // executor of its statements on that connection, which ends the transaction too (the
    // program's: the write connection and the shell's executor). Not owned.
    sql::Connection *spojenie = nullptr;
    VykonavacPrikazov *vykonavac = nullptr;
    // The reads of the write or run under way (none: each run reads for itself), not owned:
    // the routine of money writes and a run's entry each make one of their own for their
    // length and put it here; a context the caller built has none.
    CitaniaZapisu *citania = nullptr;
};

// An agenda's document table of the context's year (core's tabulkaAgendy with its suffix).
QString tabulkaAgendy(const KontextPenazi &kontext, const QString &agenda);

// The money path's inputs as the office's settings and the user's session hold them now, for
// a write of the agenda, with the recomputations in place now (NaMieste<PrepocetDokladov>,
// NaMieste<PrepocetSpolocnychPlatieb>): the program's, or a test's that keeps the sums as it
// stored them; on the write connection, through the shell's executor.
KontextPenazi kontextPenazi(const QString &agenda);

// True when the context's recomputation of documents is there; false after the box that says
// the write cannot be checked without it.
bool prepocetJe(const KontextPenazi &kontext);

// True when the recomputations a money write of the context needs are there: the recomputation
// of documents always, under accounting control the shared payments' too (without it invoices
// do not count, and nothing is shared). False after the box that names the one missing: the
// write is refused before anything of it is made.
bool prepoctyJe(const KontextPenazi &kontext);

// The documents sharing a payment with the documents of the number `cislo` of the agenda (but
// the one of the key `kluc`) worked out again through the context's hook, under accounting
// control. False after a reported failure; a missing hook refuses the write with a message, as a
// missing recomputation of documents does.
// The documents worked out are added to `doklady` where given (agenda, condition).
bool prepocitajDokladySpolocnychPlatieb(const KontextPenazi &kontext, const QString &agenda, const QString &cislo,
                                        const QString &kluc, QList<std::pair<QString, QString>> *doklady = nullptr);
