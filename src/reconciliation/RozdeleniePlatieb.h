#pragma once

// The sharing of the ledger of payments (reconciliation/KnihaPlatieb.h states the rule): who
// takes how much of each counted posting, of each invoice's total paid to centre 1105 and of
// each invoiced sum, worked out from plain values (the documents, the invoices with the
// documents each names, the counted postings, the hand pairs, the cash desk), with no
// database. The ledger's reads (reconciliation/CitaniaKnihy.h) give those values from the rows.

#include "reconciliation/CitanieTextov.h"
#include "core/Agendy.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace kniha {

// A document, by its place among those read.
struct Doklad {
    MiestoAgendy agenda = MiestoAgendy::Objednavky;
    QString tmst;        // its key
    QString cislo;       // its number, trimmed of blanks
    QString cisloVpravo; // the number trimmed on the right only, as compared (klucCisla)
    QString cisloKluc;   // the number trimmed, as compared
    QString partner;     // as compared, or bezPartneraDokladu
    QString riadok;      // the budget key as the postings' six columns hold it
    bool centrum1105 = false;
    Centy suma;          // its amount, nothing below zero
    qint64 poradie = 0;  // the order of entry (poradieZapisu), then by its key
};

// A document an invoice names: by its contract column or the other, at its number's place.
struct Menovany {
    bool zmluva;
    int doklad;
    int miesto;
};

struct Faktura {
    QString id; // as compared (klucId); none (a null text) where it is NULL
    CislaStlpca objed, zmluva;
    QString partner;
    Centy spolu;
    Desatisiciny spoluPresne;
    bool uhradena = false, stavU = false;
    bool oboch = false; // it reaches documents through both columns (the sharing works it out)
    std::vector<Menovany> menovane; // the documents it names
};

// A counted posting.
struct Rozpis {
    QString riadokDennika, hlavicka; // trimmed of blanks
    QString kluc;                    // rozpisKluc of its journal line, header and line number as compared
    int porro = 0;
    QString riadok;
    bool centrum1105 = false;
    Centy suma;
    // The invoices its journal lines settle (each id as compared, once), and the voucher numbers
    // their cash-desk links name (as written, and as compared): of every line bearing its link.
    QStringList faktury;
    QStringList pokladne, pokladneKluce;
};

// What the ledger shares: every value the sharing reads.
struct Platby {
    std::vector<Doklad> doklady;
    std::vector<Faktura> faktury;                  // the year's, in the order the database sorts their ids
    std::vector<Rozpis> rozpisy;                   // the counted postings
    QHash<QString, Desatisiciny> rozpisyFaktur;    // by invoice naming a list: all its postings summed, whatever their state
    QHash<QString, QSet<QString>> riadkyFaktur;    // by invoice naming a list: the budget lines of all its postings
    QHash<QString, QStringList> pary;              // by posting (rozpisKluc): the numbers of the hand pairs naming it
    QHash<QString, std::vector<int>> dokladyParov; // by a hand pair's number: the documents it names
    QHash<QString, std::vector<int>> poukazky;     // by the number a cash-desk line names, as compared: the vouchers
    bool rok1105 = false;                          // the year has a posting of centre 1105, in any state
};

// What the sharing gives each document (by its place in Platby::doklady), and the
// groups of documents and numbers sharing a payment (as KnihaPlatieb holds them).
struct Rozuctovanie {
    std::vector<Centy> zaplatene;
    std::vector<Centy> fakturovane;
    std::vector<int> skupiny;
    QHash<QString, int> skupinyCisel;
    QHash<QString, int> skupinyKlucov;
};

// The payments and invoiced sums shared among the documents by the ledger's rule.
Rozuctovanie rozuctuj(Platby platby);

// A posting as the ledger tells it: its journal line, header and line number (each as compared,
// klucId).
QString rozpisKluc(const QString &riadok, const QString &hlavicka, int porro);

// The documents a hash holds under `kluc`, none where it holds nothing: read in place.
const std::vector<int> &dokladyPod(const QHash<QString, std::vector<int>> &h, const QString &kluc);

} // namespace kniha
