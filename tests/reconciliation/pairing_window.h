#pragma once

// What the pairing window's tests and their workstation processes do in the window.

#include "platform/gui/browse.h"
#include "platform/gui/testing.h"
#include "reconciliation/W_Faktury.h"

// The invoice browse of the window on the invoice (all the partner's invoices shown).
inline bool naFakturu(W_FAKTURY &f, const QString &idvl)
{
    gui::testing::tick(*gui::testing::find(f, QStringLiteral("CHKICO")), true);
    gui::Browse *b = f.podokno->browser();
    for (int r = 1; r <= b->recCount(); ++r)
        if (b->cellText(r, QStringLiteral("idvl")).trimmed() == idvl)
            return b->goTo(r);
    return false;
}
