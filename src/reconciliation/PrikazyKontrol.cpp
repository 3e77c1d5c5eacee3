/*
 * Passes calls from the money path, the register and the budget page on to the free functions that
 * do the work, so those callers need only the interfaces PrikazyKontrol overrides. The object
 * holds no state: what a call needs comes in its arguments, and a called function's result is
 * returned as it comes. The remainder commands go another way, as lambdas in the shell's table
 * that hand an agenda's place to nastavZvysokAgendy.
 */
#include "reconciliation/PrikazyKontrol.h"

#include "core/Shell.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PolozkyOkno.h"
#include "reconciliation/SamostatneObjednavky.h"
#include "reconciliation/Uhrady.h"
#include "reconciliation/UzaverKnihy.h"
#include "reconciliation/W_Faktury.h"

bool PrikazyKontrol::prepocitajDoklady(const KontextPenazi &kontext, const QString &agenda, const QString &podmienka) const
{
    return prepocitajAgenduBezObmedzenia(kontext, agenda, podmienka);
}

std::optional<ZavazkyObjednavok> PrikazyKontrol::zavazkyObjednavokRiadku(const KontextPenazi &kontext, const RiadokRozpoctu &riadok) const
{
    // The leading :: is needed: inside the class the bare name finds this method first, and the
    // call would recurse without end.
    return ::zavazkyObjednavokRiadku(kontext, riadok);
}

bool PrikazyKontrol::precitajZoznamyFaktur(const KontextPenazi &kontext) const
{
    // With no citania there is nowhere to put the lists, so nothing is read and that counts as
    // success; false comes only from a read that failed.
    return !kontext.citania || kniha::precitajZoznamy(kontext, kontext.citania->zoznamyFaktur);
}

bool PrikazyKontrol::prepocitajSpolocne(const KontextPenazi &kontext, const QString &agenda, const QString &cislo,
                                        const QString &kluc, QList<std::pair<QString, QString>> *doklady) const
{
    return prepocitajSpolocnePlatby(kontext, agenda, cislo, kluc, doklady);
}

bool PrikazyKontrol::NASTAVZVYSOKOBJEDNAVKY(const QString &condition) const
{
    return ::NASTAVZVYSOKOBJEDNAVKY(condition);
}

bool PrikazyKontrol::NASTAVZVYSOKZMLUVY(const QString &condition) const
{
    return ::NASTAVZVYSOKZMLUVY(condition);
}

bool PrikazyKontrol::NASTAVZVYSOKROZNE(const QString &condition) const
{
    return ::NASTAVZVYSOKROZNE(condition);
}

bool PrikazyKontrol::NASTAVZVYSOKPLATOBNE(const QString &condition) const
{
    return ::NASTAVZVYSOKPLATOBNE(condition);
}

void PrikazyKontrol::BTNPARUJ(W_ZAKL &window) const
{
    parujZRegistra(window);
}

void PrikazyKontrol::BTNPOLOZKYZAKL(W_ZAKL &window) const
{
    polozkyZRegistra(window);
}

void PrikazyKontrol::BTNNESPARUHRADY(W_ZAKL &window) const
{
    nesparUhradyZRegistra(window);
}

void PrikazyKontrol::BTNVSETKYUHRADY(W_ZAKL &window) const
{
    vsetkyUhradyZRegistra(window);
}

void PrikazyKontrol::POLOZKYOKNO(QWidget *owner, bool document) const
{
    polozkyZRozpoctu(owner, document);
}

void PrikazyKontrol::BTNNESPUHRADY() const
{
    nespUhradyZRozpoctu();
}

void PrikazyKontrol::BTNVSETKYUHRADY() const
{
    vsetkyUhradyZRozpoctu();
}

void PrikazyKontrol::BTNBADUHRADY() const
{
    badUhradyZRozpoctu();
}

void registrujKontroly()
{
    // Taken by reference so the inserts reach the shared table. Each command copies miesto,
    // because the loop's a is out of scope when it runs.
    auto &prikazy = rozsirenia().prikazyTlacidiel;
    // Each agenda's remainder command by the name its row gives it (the budget page runs them).
    for (const Agenda &a : agendy)
        prikazy.insert(QLatin1String(a.prikazZvysku), [m = a.miesto] { nastavZvysokAgendy(m); });
}
