#pragma once

// The budget check of a save, W_CERPROZP: the small dialog "Kontrola v rozpočte" that every
// document form runs when it saves a document with accounting control on. Its queries run
// on the write connection, so an order form can run it inside the transaction of its insert
// (the new order counts, nobody else sees it) and roll everything back on a veto.
//
// The check runs while the dialog is constructed. It takes the document's budget line from
// G_SELECTED_POL ... G_SELECTED_KODEU and counts the line as the rows say at that moment,
// read on the write connection inside the save's transaction: the line's budget from the
// budget work table; its drawing from the year's postings of the line's key, by the drawing's
// own statement narrowed to that key (never the work table's kept drawing); and what the
// four kinds of document still commit on it, once the line's documents' paid and remaining
// sums have been worked out again from the accounting rows (the reconciliation's run,
// ROZSIRENIA().PREPOCITAJAGENDU, narrowed to the line), so that a payment booked or a sum
// stored by another workstation since counts, and no remainder a form or a skipped run left
// is trusted. It works out what stays available once this document counts, then tells the
// owner form its verdict through the owner's handler "ZAKAZZAPISU" (a gui::Event whose value
// is the logical: true forbids the save), and the form shows the dialog with Show().
//
// A save calls it after its write, in the same transaction: the document then counts as
// written, and another workstation's write of the same line waits for the end of this one
// and counts it in turn.
//
//   // in the form's constructor
//   onEvent("ZAKAZZAPISU", [this](const gui::Event &e) { zakazZapisu_ = e.value.toBool(); });
//   // in its insert, after the commit
//   W_CERPROZP check(this, QVariant(), nullptr, 0);
//   check.Show();
//   if (zakazZapisu_) { ...delete the new row, commit, return "BAD" }
//
// A failed query never counts as enough budget: after its boxes the check forbids the save.
// Amounts are compared after rounding to two decimals.

#include "platform/gui/window.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class W_CERPROZP : public gui::DialogWindow
{
    Q_OBJECT
public:
    // owner: the document form (it receives the verdict); tmst: the key of the document
    // being updated, or nothing for one just inserted; server: a data server to attach
    // (none is given); amount: what the document commits once saved (0 for an insert).
    W_CERPROZP(QWidget *owner, const QVariant &tmst = QVariant(), gui::DataServer *server = nullptr,
               const QVariant &amount = QVariant());

    static const gui::ControlSpec controls[];

    void POSTINIT(const QVariant &tmst, const QVariant &amount);
    // The check. True with accounting control off (nothing done), nothing (an invalid
    // value) when a query failed, the dialog otherwise.
    QVariant OVERVROZPOCTE(double amount, const QString &tmst);
    void BTNOK();
    int Show() { return showModal(); }

    // The dialog's fields.
    QVariant ROZP() const { return fieldGet(QStringLiteral("ROZP")); }
    QVariant ROZP(const QVariant &v) { return fieldPut(QStringLiteral("ROZP"), v); }
    QVariant CERP() const { return fieldGet(QStringLiteral("CERP")); }
    QVariant CERP(const QVariant &v) { return fieldPut(QStringLiteral("CERP"), v); }
    QVariant OBJED() const { return fieldGet(QStringLiteral("OBJED")); }
    QVariant OBJED(const QVariant &v) { return fieldPut(QStringLiteral("OBJED"), v); }
    QVariant ZMLUVY() const { return fieldGet(QStringLiteral("ZMLUVY")); }
    QVariant ZMLUVY(const QVariant &v) { return fieldPut(QStringLiteral("ZMLUVY"), v); }
    QVariant PLATOBNE() const { return fieldGet(QStringLiteral("PLATOBNE")); }
    QVariant PLATOBNE(const QVariant &v) { return fieldPut(QStringLiteral("PLATOBNE"), v); }
    QVariant ROZNE() const { return fieldGet(QStringLiteral("ROZNE")); }
    QVariant ROZNE(const QVariant &v) { return fieldPut(QStringLiteral("ROZNE"), v); }
    QVariant KDISPOZ() const { return fieldGet(QStringLiteral("KDISPOZ")); }
    QVariant KDISPOZ(const QVariant &v) { return fieldPut(QStringLiteral("KDISPOZ"), v); }

    // The verdict given to the owner: true forbidden, false allowed; nothing when the
    // check did not run (accounting control off).
    std::optional<bool> ZAKAZ() const { return zakaz_; }

private:
    void POVEDZVLASTNIKOVI(bool forbid);

    std::optional<bool> zakaz_;
};

// The paid and remaining sums of an agenda's documents ("objednavky", ...) that the
// condition selects (terms beginning " and "), worked out from the accounting rows inside
// the caller's transaction and left uncommitted: the reconciliation hands its run over here,
// and the check runs it on the line's documents before it counts them. False after a
// reported failure. Empty: the check counts the remainders as stored.
std::function<bool(const QString &agenda, const QString &condition)> &PREPOCETDOKLADOVRIADKU();

// The 32-character budget key of the line in G_SELECTED_POL ... G_SELECTED_KODEU: each code
// filled on the right to its column's width (a code given without its trailing blanks
// still names its line).
QString KLUCVYBRANEHORIADKU();
