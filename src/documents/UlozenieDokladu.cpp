#include "documents/UlozenieDokladu.h"

#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/UTILITY.h"

bool PRIPRAVPOMROZPOCET()
{
    if (G_ACCOUNTING_CONTROL || POMROZPOCETEXISTUJE())
        return true;
    if (SERVIS_VYTVOR_POMROZPOCET(false) && AKTUALIZUJPOMROZPOCET() && POMROZPOCETEXISTUJE())
        return true;
    OZT(QStringLiteral("UPOZORNENIE"),
        QStringLiteral("Pracovná tabuľka rozpočtu ") + G_BUDGET_HELPER_TABLE
            + QStringLiteral(" sa nedá vytvoriť. Skontrolujte pripojenie k databáze a spustite program znova."));
    return false;
}
