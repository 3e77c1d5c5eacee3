#pragma once

// The ledger of payments: to whom the year's payments go and how much, worked out in one place
// for every document of every agenda from the rows as they are (read on the write connection,
// so inside a write or a run its own uncommitted changes count).
//
// The rule:
// - Numbers and partners are read as the database reads them: without the blanks (spaces)
//   around them, a tab, a line break or a non-breaking space counting, and compared as the
//   office's collation compares (letters' case and width aside, accents not:
//   sql::collationKey); a document or an invoice whose partner is NULL is no one's partner.
// - Every other key of the accounting rows is read as the statements' plain = compares it (the
//   collation's case and width aside, blanks after it aside, blanks before it and every other
//   character counting; NULL equal to nothing): an invoice's id against a journal line's link
//   (IDPAR=idvl), a posting's link against a journal line's id (IDPOLro=IDdc), a posting's
//   header, and a posting's budget key column by column against a line's codes (the aggregate
//   statements' EKro=pol, FKro=od+sk+tr+pt, ...).
// - A posting of the year counts when the drawing counts it (zapocitanyRozpis); another pays
//   nobody.
// - A posting belongs to every journal line bearing its link, and through them to every invoice
//   of the year they settle (one, but where the accounting system wrote a line twice, which it
//   keeps no unique key against, or two invoices' ids the collation weighs alike): the routes
//   below are those of all of them, and still the posting pays its one amount once.
// - A counted posting pays the documents it reaches, each on the posting's own budget line but
//   where said:
//   - through its journal lines' invoices of the year: the documents of the invoice's partner
//     whose number the invoice names (orders, miscellaneous documents and vouchers by objed,
//     contracts by zmluva; one number, or a list "9301,9302" of numbers each trimmed, or both
//     columns together); a column naming one number counts once the invoice is paid, a list
//     once its state is "U". A document of centre 1105 takes a posting of an invoice only
//     through a list of an invoice that reaches documents through one column only, and on the
//     posting's own line (it is paid the invoice's total instead, below);
//   - through the cash desk: the vouchers "P" + its journal lines' variable symbol (a voucher
//     of centre 1105 on any line, where the year has a posting of the centre);
//   - through hand pairs alone where a hand pair names it: the documents of every agenda of
//     the pairs' numbers (a document of centre 1105 on any line).
//   One posting reaching documents by several routes pays them all from its one amount.
// - The documents a payment reaches share it in order (agenda: orders, contracts,
//   miscellaneous documents, vouchers; then the place the list or the sorted hand pairs name
//   their number, none for an invoice reaching documents through both columns; then the order of
//   entry): each takes up to what is still unpaid of its own amount, the last whatever is left.
//   So a posting credits exactly its amount, once, over every route together.
// - Payments are taken in this order: the postings of invoices naming one number, of invoices
//   reaching documents through both columns, of invoices naming a list (a posting of several
//   invoices by the widest of them), those hand pairs name, those of the cash desk alone, within
//   one kind by journal line and posting number; then the invoices' totals of centre 1105, in
//   the order the database sorts the invoices' ids (ORDER BY idvl; ids it weighs alike by their
//   characters' codes).
// - A document of centre 1105 is paid its invoices' totals (paid or not), each total less its
//   counted postings that pay otherwise: those hand pairs name and those that pay a document
//   by any route above (the cash desk included; one of two invoices from each), so that no
//   posting is paid again as a share of a total. An invoice naming one number shares what is left of its total among the documents
//   of that number and partner, one reaching documents through both columns among all of them,
//   each up to what neither the postings nor the earlier totals gave it; the documents outside
//   the centre leave their shares untaken. So no total is credited beyond its amount either.
//
// - What is invoiced to a document is shared by the same rule (each document up to what is
//   still uninvoiced of its amount, the last whatever is left), in this order (the invoices of
//   each kind in the order of their ids, as above): the year's
//   invoices naming one number, summed by their column, number and partner, among the documents
//   of that number and partner; each invoice reaching documents through both columns, its total
//   among all of them; each invoice naming a list once its state is "U", the sum of all its
//   postings (whatever their state or line) among the listed documents of its partner on the
//   budget line of one of those postings.
//
// Every amount is in whole cents, so that the shares add up exactly to what was paid.

#include "budget/KontextPenazi.h"
#include "core/Agendy.h"
#include "reconciliation/UzaverKnihy.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

struct KnihaPlatieb {
    struct Doklad {
        MiestoAgendy agenda = MiestoAgendy::Objednavky;
        QString tmst;     // its key
        QString cislo;    // its number, trimmed of blanks
        qint64 zaplatene = 0; // what the payments credit it, in cents
        qint64 fakturovane = 0; // what the invoices give it, in cents
        int skupina = -1;     // the documents sharing a payment with one another are of one group
    };
    std::vector<Doklad> doklady;
    // The place in `doklady` of an agenda's document by its key, for each agenda in its order.
    std::vector<QHash<QString, int>> podlaKluca;
    // The group of each number a document bears or a payment names (trimmed of blanks, as first
    // written), and of each such number as the collation weighs it (sql::collationKey), which
    // the lookups below take.
    QHash<QString, int> skupinyCisel;
    QHash<QString, int> skupinyKlucov;
    // Of every document of the year; else of those the payments reaching the documents of the
    // numbers asked for reach in turn (every number of skupinyCisel).
    bool vsetko = true;

    // Whether it holds what the documents of `cisla` are paid and share.
    bool drzi(const QSet<QString> &cisla) const;

    // A document's place, -1 where the ledger has none of that agenda and key.
    int doklad(MiestoAgendy agenda, const QString &tmst) const;
    // The documents sharing a payment (by any route, an invoice's total too) with a document
    // whose number, trimmed, is `cislo` (in capitals or not), transitively, whether a document
    // bears the number now or not: every document of the number's group.
    std::vector<int> spolocne(const QString &cislo) const;
};

// The ledger of the year's rows as they are now (the context's year, tables and accounting
// database), of the agendas in their order (`agendy`, the agendas' names as tabulkaAgendy takes them): of every document, or (`cisla`, trimmed) of the
// documents of those numbers and of every document a payment reaching one of them reaches in
// turn, which is all their paid sums and groups depend on (read through work tables of the
// numbers, invoices and journal lines so reached, each looked up by what names it). Nothing
// after a failed read (reported).
// `zoznamy`, where given, keeps the year's invoices naming lists, contracts or numbers after blanks (their ids with the numbers
// they name) for the next ledger of the same write: read where it holds none. `zdroj`, where
// given, is where most of `cisla` come from.
std::optional<KnihaPlatieb> rozuctujPlatby(const KontextPenazi &kontext, const QStringList &agendy, const std::optional<QSet<QString>> &cisla = std::nullopt,
                                           std::optional<QHash<QString, QStringList>> *zoznamy = nullptr, const ZdrojCisel *zdroj = nullptr);
