#pragma once

// What the orders of one budget line commit there as the accounting rows have them now, in one
// statement over the line's orders and postings: the budget check of a write on a line of many
// orders counts them so, instead of working each of them out again through the ledger of
// payments (reconciliation/KnihaPlatieb.h).
//
// An order is counted from its rows where no other document can take a share of what pays it:
// its number is named by no list, no invoice naming a contract or a number after blanks, no
// hand pair, and no other order, miscellaneous document or voucher bears it; and every counted
// posting of the line that its invoices pay (invoices of the year naming its number alone,
// paid) is of its partner, named by no hand pair, reaches no voucher through the cash desk, and
// is of one journal line of its link and of one invoice of that line's id. Every number is read
// as the ledger reads it (the order's as its text, the others without the blanks around them, an
// invoice's one number with those before it, compared as the collation compares), and every
// other key by the statement's plain =, as the ledger reads it too, so the statement and the
// ledger find the same documents and postings by them. Such an order is alone among the candidates of each of those
// postings, so by the ledger's rule it takes each whole: it has paid their sum, and commits its
// amount less that and its correction, never less than nothing. Every other order commits what
// is stored, which the caller works out through the ledger first.

#include "budget/KontextPenazi.h"

#include <QString>

#include <optional>

struct RiadokRozpoctu;

// A statement selecting, for every order on the line (outside centre 1105), tmst_s (its key),
// cislo_s (its number), mesiac_s (its month), zlozite_s (1 where its figure is the stored one)
// and zavazok_s (what it commits), read from a work table of the caller's transaction that the
// call fills from the rows as they are then and that goes with the result's `praca`. Nothing
// after a failed read (reported): the year's invoices naming lists are read once for the
// context's write (CitaniaZapisu::zoznamyFaktur).
std::optional<ZavazkyObjednavok> zavazkyObjednavokRiadku(const KontextPenazi &kontext, const RiadokRozpoctu &riadok);
