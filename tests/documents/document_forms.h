#pragma once

// The supplier-contract, miscellaneous-document and voucher forms as a clerk uses them from
// a test: the newest open one among the shell's windows, typing into a field, the supplier
// handed over by the address-book picker and a budget line of the combo.

#include "orders/DokladoveOkno.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Rozne.h"
#include "support/document_fixture.h"

// The newest open document form among the owner's windows (nothing when none is open).
inline gui::DataWindow *otvorenyDoklad(QWidget *owner) { return otvorenyFormular<DokladoveOkno>(owner); }

inline bool jeZatvoreny(gui::DataWindow *f) { return qobject_cast<DokladoveOkno *>(f)->jeZatvoreny(); }

// The supplier as the address-book picker hands it over.
inline void prenesDodavatela(gui::DataWindow *f, const QStringList &partner)
{
    qobject_cast<DokladoveOkno *>(f)->PRENOSADRESY(partner);
}
