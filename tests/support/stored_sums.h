#pragma once

// Tests and stations that set the documents' paid and remaining sums by hand and link no
// reconciliation to work them out from invoices list those sums as stored: they say so here,
// and each recomputation keeps them. Left empty, the register and the budget page say their
// sums are not current.

#include "core/Shell.h"
#include "register/ZaklOknoDotaz.h"

#include <QString>

// The budget page's remaining-sum commands (run before its committed sums) keep the sums.
inline void ponechajZvyskyRozpoctu()
{
    for (const char *prikaz : {"NASTAVZVYSOKOBJEDNAVKY", "NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"})
        rozsirenia().prikazyTlacidiel.insert(QLatin1String(prikaz), [] {});
}

// The register's recomputation of each agenda keeps the sums, and so do the budget page's
// commands.
inline void ponechajUlozeneSucty()
{
    const auto ponechaj = [](const QString &) { return true; };
    PrepoctyZakl &p = prepoctyRegistra();
    p.NASTAVZVYSOKOBJEDNAVKY = ponechaj;
    p.NASTAVZVYSOKZMLUVY = ponechaj;
    p.NASTAVZVYSOKROZNE = ponechaj;
    p.NASTAVZVYSOKPLATOBNE = ponechaj;
    ponechajZvyskyRozpoctu();
}
