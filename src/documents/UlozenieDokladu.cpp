/*
 * Makes and fills the budget work table when it is missing.
 */
#include "documents/UlozenieDokladu.h"

#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/UTILITY.h"

bool pripravPomrozpocet()
{
    if (G_ACCOUNTING_CONTROL || pomrozpocetExistuje())
        return true;
    // The table is made before it is filled, and a failed step skips those after it.
    if (SERVIS_VYTVOR_POMROZPOCET(false) && AKTUALIZUJPOMROZPOCET() && pomrozpocetExistuje())
        return true;
    OZT(QStringLiteral("UPOZORNENIE"),
        QStringLiteral("Pracovná tabuľka rozpočtu ") + G_BUDGET_HELPER_TABLE
            + QStringLiteral(" sa nedá vytvoriť. Skontrolujte pripojenie k databáze a spustite program znova."));
    return false;
}
