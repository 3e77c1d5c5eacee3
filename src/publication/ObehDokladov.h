#pragma once

// Submission of a printed order into the accounting system's approval workflow: one row in
// DOKLADY_OBEH and its steps in DOKLADY_FLOW, copied from the step templates of the kind
// "OBJ" in DOKLADY_AKCIE_ROLA.

#include <QString>

class W_ZAKL;

// TRUE when the archive holds exactly the two copies of the order (the order and its
// head-of-office or mayor copy); otherwise the box that says what is missing.
bool KONTROLAPOCTUOBJEDNAVOK(const QString &tmst);

// The submission of the order with the record key: the full one at the Lindavka
// installation (all steps, the role users, the due dates), else the simplified one (the
// document and its first step, ready at once). TRUE when it was stored.
bool obehDokladov(const QString &tmst);
bool obehDokladovBezLindavka(const QString &tmst);

// The register window's button "Obeh dokladov".
void BTNOBEHDOKLADOV(W_ZAKL &okno);
// The retired copy of the button's method: the same submission; nothing calls it.
void XXX20211108_BTNOBEHDOKLADOV(W_ZAKL &okno);
