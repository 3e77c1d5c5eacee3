#include "reconciliation/PrikazyKontrol.h"

#include "budget/FinKontrola.h"
#include "budget/KontextPenazi.h"
#include "core/Shell.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PolozkyOkno.h"
#include "reconciliation/Uhrady.h"
#include "reconciliation/W_Faktury.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoDotaz.h"

void registrujKontroly()
{
    PrepoctyZakl &p = prepoctyRegistra();
    p.NASTAVZVYSOKOBJEDNAVKY = [](const QString &c) { return NASTAVZVYSOKOBJEDNAVKY(c); };
    p.NASTAVZVYSOKZMLUVY = [](const QString &c) { return NASTAVZVYSOKZMLUVY(c); };
    p.NASTAVZVYSOKROZNE = [](const QString &c) { return NASTAVZVYSOKROZNE(c); };
    p.NASTAVZVYSOKPLATOBNE = [](const QString &c) { return NASTAVZVYSOKPLATOBNE(c); };
    p.prepocitajAgendu = [](const QString &a, const QString &c) { return prepocitajAgendu(a, c); };
    // The register's pairing, drill-down and payment checks, and the budget page's.
    auto &zakl = prikazyZakl();
    zakl.insert(QStringLiteral("BTNPARUJ"), [](W_ZAKL &w) { parujZRegistra(w); });
    zakl.insert(QStringLiteral("BTNPOLOZKYZAKL"), [](W_ZAKL &w) { polozkyZRegistra(w); });
    zakl.insert(QStringLiteral("BTNNESPARUHRADY"), [](W_ZAKL &w) { nesparUhradyZRegistra(w); });
    zakl.insert(QStringLiteral("BTNVSETKYUHRADY"), [](W_ZAKL &w) { vsetkyUhradyZRegistra(w); });
    auto &rozpocet = rozsireniaFinKontroly();
    rozpocet.POLOZKYOKNO = [](QWidget *owner, bool document) { polozkyZRozpoctu(owner, document); };
    rozpocet.prikazyTlacidiel.insert(QStringLiteral("BTNNESPUHRADY"), [] { nespUhradyZRozpoctu(); });
    rozpocet.prikazyTlacidiel.insert(QStringLiteral("BTNVSETKYUHRADY"), [] { vsetkyUhradyZRozpoctu(); });
    rozpocet.prikazyTlacidiel.insert(QStringLiteral("BTNBADUHRADY"), [] { badUhradyZRozpoctu(); });
    // The budget check's and the money writes' recomputation of a line or a document is
    // bounded by no work table: what decides money counts every document and posting.
    prepoctyPenazi() = {prepocitajAgenduBezObmedzenia, prepocitajSpolocnePlatby};
    auto &prikazy = rozsirenia().prikazyTlacidiel;
    prikazy.insert(QStringLiteral("NASTAVZVYSOKOBJEDNAVKY"), [] { NASTAVZVYSOKOBJEDNAVKY(); });
    prikazy.insert(QStringLiteral("NASTAVZVYSOKZMLUVY"), [] { NASTAVZVYSOKZMLUVY(); });
    prikazy.insert(QStringLiteral("NASTAVZVYSOKROZNE"), [] { NASTAVZVYSOKROZNE(); });
    prikazy.insert(QStringLiteral("NASTAVZVYSOKPLATOBNE"), [] { NASTAVZVYSOKPLATOBNE(); });
}
