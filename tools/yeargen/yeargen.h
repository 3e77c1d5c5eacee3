#pragma once

// A year of an office at a real office's scale, for measuring the program: N orders with
// their budget lines, suppliers, invoices and postings, generated pseudo-randomly from a
// fixed seed (the same arguments give the same data) and written in one transaction per
// database through the SQL layer.
//
// Shared payments, when asked for: paid invoices that reach more than one document, made
// from the same year's paid invoices after it is generated, so that an office with them and
// one without (the same seed and orders) differ only in those payments. They are of three
// kinds, taken in turn (the first one of the first kind):
// - an invoice naming its order and the contract the order was placed under (its `objed`
//   and its `zmluva` filled; the contract, a new one of the invoice's partner on the order's
//   budget line, also named by the order's `zmluva`);
// - an invoice naming a list of two orders of its partner in `objed` ("9301,9302"): its own
//   order and another of the partner that no other shared payment names;
// - a miscellaneous document sharing its order's number and partner (a new one, on the
//   order's budget line), which the order's invoice reaches with the order.
// `unshared` makes the same year with the same new documents, none of them sharing a payment:
// the contracts named by their orders but by no invoice, no lists, the miscellaneous documents
// under numbers of their own ("R" and the order's number): the office a shared payments' one
// is measured beside, its documents the same.
//
// Framework contracts, when asked for (one for each number N given): a contract of a partner
// (a firm) named in `zmluva` of N paid invoices, each invoice naming its own order in `objed`;
// the orders are N of the year's orders with paid invoices, each on a budget line of its own,
// made the partner's (the order, its invoice and its invoice's posting take the partner's
// name and number; the posting stays on the order's line), and name the contract too. Beside
// each contract a paid invoice of the partner names a list in `objed`: the contract's first
// order and a number no order has yet (`frameworkListNumber`), which a new order of that
// number joins; its posting is on that first order's line. Made from a draw of their own after
// the year, before the shared payments (which leave those orders alone), so the year is
// otherwise the one made without them: the same orders, amounts, lines and postings, but for
// those orders' partner and contract, the contracts and the invoices naming lists (one more
// paid invoice and posting for each, the budget of its line drawn by it).

#include "officedata.h"

#include <QString>

namespace yeargen {

struct Options {
    int orders = 10000;
    int year = 0;          // 0: today's year
    quint32 seed = 20091;  // the same seed gives the same year
    int sharedPayments = 0; // paid invoices made to reach several documents (see above)
    bool unshared = false;  // their documents made, their payments not shared (see above)
    QList<int> frameworkContracts; // one contract for each number of orders under it (see above)
};

// The number a framework contract's invoice naming a list gives beside the contract's first
// order (`contract` counts the contracts from 0): far above the year's orders, so that a new
// order numbered as the office numbers them does not take it.
int frameworkListNumber(int firstOrder, int orders, int contract);

// Framework contracts as written on a command line or in a setting: "10,60" (each at least 1);
// an empty text is none. `ok` false where the text is not such a list.
QList<int> frameworkContracts(const QString &text, bool *ok);

struct Summary {
    int orders = 0;
    int budgetLines = 0;
    int suppliers = 0;
    int invoices = 0;
    int postings = 0;
    // The shared payments made, by kind: invoices naming an order and its contract, invoices
    // naming a list of orders, miscellaneous documents sharing an order's number and partner
    // (one contract or miscellaneous document added for each of its kind). Fewer than asked
    // where the year has too few paid invoices (or partners with two orders) for them.
    int contractAndOrder = 0;
    int listsOfOrders = 0;
    int sharedNumbers = 0;
    int sharedPayments() const { return contractAndOrder + listsOfOrders + sharedNumbers; }
    // The framework contracts made, the orders under each (fewer than asked where the year has
    // too few paid invoices on lines of their own).
    QList<int> frameworkContracts;
};

// Fills the office in the folder: creates the folder, the INI files and the databases
// (from data/schema, without demo data) when they are missing, and the year's tables when
// the office has none for the year; then adds the generated rows. Numbers and keys follow
// what the office holds already, so the rows can be added to the demo office too.
bool generate(const QString &folder, const Options &options, Summary *summary = nullptr,
              QString *error = nullptr);

} // namespace yeargen
