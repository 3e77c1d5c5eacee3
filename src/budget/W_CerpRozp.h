#pragma once

// The dialog "Kontrola v rozpočte" (W_CERPROZP): the figures of the budget check's verdict
// (budget/KontrolaVRozpocte.h) on the document's budget line, and the warning picture when
// the line is overdrawn.
//
// Every money write runs the check inside its transaction through one routine
// (budget/ZapisPenazi.h), and its window shows the verdict with the dialog built on it once
// the transaction has ended (ukazVerdikt), so no lock is held while the clerk reads it. A write
// that passes on a line left over its budget says so under the figures.
//
// Built with the record key and the amount, the dialog runs the check itself while it is
// constructed (POSTINIT, OVERVROZPOCTE) on the line in G_SELECTED_POL ... G_SELECTED_KODEU and
// the agenda in G_AGENDA_TABLE, and tells the owner its verdict through the owner's handler
// "ZAKAZZAPISU" (a gui::Event whose value is the logical: true forbids the save).

#include "budget/KontrolaVRozpocte.h"
#include "platform/gui/window.h"

#include <QString>
#include <QVariant>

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
    // The dialog of a verdict the save has already given.
    W_CERPROZP(QWidget *owner, const VerdiktRozpoctu &verdikt);

    static const gui::ControlSpec controls[];

    void POSTINIT(const QVariant &tmst, const QVariant &amount);
    // The check of the selected line, shown, and its verdict told to the owner. True with
    // accounting control off (nothing done), nothing (an invalid value) when a query failed,
    // the dialog otherwise.
    QVariant OVERVROZPOCTE(const Suma &amount, const QString &tmst);
    // The verdict's figures into the fields (those it reached), the available amount's text,
    // its colour and the warning picture.
    void ukaz(const VerdiktRozpoctu &verdikt);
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
    std::optional<bool> zakazZapisu() const { return zakaz_; }

private:
    void vytvor();
    void povedzVlastnikovi(bool forbid);

    std::optional<bool> zakaz_;
};

// The other lines a verdict names (VerdiktRozpoctu::ine), one a line: each line's codes, what
// stays available there (only where the user may see the line) and what the write does to it.
QString inePolozky(const VerdiktRozpoctu &verdikt);

// Shows the verdict of a save's check in the dialog owned by `owner`, modally, once the save's
// transaction has ended; nothing when the check did not run.
void ukazKontroluVRozpocte(QWidget *owner, const std::optional<VerdiktRozpoctu> &verdikt);
