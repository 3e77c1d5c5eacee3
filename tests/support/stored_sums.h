#pragma once

// Tests and stations that set the documents' paid and remaining sums by hand and link no
// reconciliation to work them out from invoices list those sums as stored: they say so here,
// and each recomputation keeps them. Left empty, the register and the budget page say their
// sums are not current.

#include "budget/KontextPenazi.h"
#include "core/Shell.h"
#include "register/ZaklOknoDotaz.h"

#include <QString>

// The budget page's remaining-sum commands (run before its committed sums) keep the sums.
inline void ponechajZvyskyRozpoctu()
{
    for (const char *prikaz : {"NASTAVZVYSOKOBJEDNAVKY", "NASTAVZVYSOKZMLUVY", "NASTAVZVYSOKROZNE", "NASTAVZVYSOKPLATOBNE"})
        rozsirenia().prikazyTlacidiel.insert(QLatin1String(prikaz), [] {});
}

// The money path's recomputations keep the sums as stored: both of them, so that every
// context a write builds is whole (a write missing one is refused).
inline PrepoctyPenazi prepoctyAkoUlozene()
{
    return {[](const KontextPenazi &, const QString &, const QString &) { return true; },
            [](const KontextPenazi &, const QString &, const QString &, const QString &, QList<std::pair<QString, QString>> *) { return true; }};
}

// While it lives, the budget check and the money writes count the sums as the test stored them
// (prepoctyAkoUlozene); what was registered before comes back when it ends.
class PenazeAkoUlozene
{
public:
    PenazeAkoUlozene() : povodne_(prepoctyPenazi()) { prepoctyPenazi() = prepoctyAkoUlozene(); }
    ~PenazeAkoUlozene() { prepoctyPenazi() = povodne_; }
    PenazeAkoUlozene(const PenazeAkoUlozene &) = delete;
    PenazeAkoUlozene &operator=(const PenazeAkoUlozene &) = delete;

private:
    PrepoctyPenazi povodne_;
};

// The same, and the register's recomputation of an agenda (a restore, a pairing) keeps the sums
// too: left unset, a restore would be refused. What the register had comes back at the end.
class SumyAkoUlozene
{
public:
    SumyAkoUlozene() : registra_(prepoctyRegistra())
    {
        prepoctyRegistra().prepocitajAgendu = [](const QString &, const QString &) { return true; };
    }
    ~SumyAkoUlozene() { prepoctyRegistra() = registra_; }
    SumyAkoUlozene(const SumyAkoUlozene &) = delete;
    SumyAkoUlozene &operator=(const SumyAkoUlozene &) = delete;

private:
    PrepoctyZakl registra_;
    PenazeAkoUlozene penaze_;
};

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
