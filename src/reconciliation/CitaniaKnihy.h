#pragma once

// The reads of the ledger of payments (reconciliation/KnihaPlatieb.h): the documents of every
// agenda, the year's invoices with the documents each names, the postings and what the
// invoices naming lists are paid, the hand pairs, the cash desk; every row of the year, or those
// a closure (reconciliation/UzaverKnihy.h) reached. Read on the context's connection, so that a
// write's or a run's own uncommitted changes count; what is read is handed to the sharing
// (reconciliation/RozdeleniePlatieb.h) as plain values.

#include "reconciliation/RozdeleniePlatieb.h"
#include "reconciliation/UzaverKnihy.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace sql {
class Select;
}

namespace kniha {

class Uctovanie : public Uzaver
{
public:
    using Uzaver::Uzaver;

    // Every row of the year, or (`cisla`) those of the payments that reach the documents of
    // those numbers and of what they reach in turn. Nothing after a failed read (reported).
    bool citaj(const std::optional<QSet<QString>> &cisla);
    // What was read, handed over (the reads keep none of it), and each agenda's documents'
    // places among them by their keys (by the agenda's place among the agendas read).
    Platby platby();
    std::vector<QHash<QString, int>> &podlaKluca() { return podlaKluca_; }

private:
    bool citajDoklady();
    bool citajFaktury();
    bool citajRiadkyDennika();
    bool citajRozpisy();
    bool citajPary();
    bool citajPokladnu();
    // The rows of `dotaz` (column 1 a key, column 2 a document's key of the agenda `a`), each
    // handed to `riadok` with the document's place.
    bool citajDoklady(const QString &dotaz, int a, const std::function<void(const sql::Select &, int)> &riadok);
    // The document d of agenda `a` has the number `cislo` (an expression), both trimmed; an
    // order's number, a whole number, is looked up by its index first.
    // `celym`: an order's number is found by its index, the text compared after.
    QString cisloJe(int a, const QString &cislo, bool lenVpravo = false, bool celym = true) const;

    std::vector<Doklad> doklady_;
    std::vector<QHash<QString, int>> podlaKluca_;  // by agenda: the place of its document by its key
    QHash<QString, std::vector<int>> podlaCisla_; // by the number trimmed: every agenda's documents
    std::vector<Faktura> faktury_;                 // the year's, in the order of their ids
    QHash<QString, std::vector<int>> fakturyPodlaId_; // their places by id (as compared): two the collation weighs alike under one
    // A journal line: the invoice it settles (its id as compared; empty for none), the voucher
    // number its cash-desk link names (and as compared; empty for none).
    struct RiadokDennika {
        QString faktura, pokladna, pokladnaKluc;
    };
    QHash<QString, std::vector<RiadokDennika>> riadkyDennika_; // by the line's id as compared: every line bearing it
    std::vector<Rozpis> rozpisy_;
    QHash<QString, Desatisiciny> rozpisyFaktur_;     // by invoice naming a list: all its postings summed, whatever their state
    QHash<QString, QSet<QString>> riadkyFaktur_;     // by invoice naming a list: the budget lines of all its postings
    QHash<QString, QStringList> pary_;                // by posting: the numbers of the hand pairs naming it
    QHash<QString, std::vector<int>> dokladyParov_;   // by a hand pair's number: the documents it names
    QHash<QString, std::vector<int>> poukazky_;       // by the number a cash-desk line names: the vouchers
    bool rok1105_ = false;
};

} // namespace kniha
