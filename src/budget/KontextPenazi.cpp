#include "budget/KontextPenazi.h"

#include "core/Funkcie.h"
#include "core/NaMieste.h"
#include "core/ProfilInstalacie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"

KontextPenazi kontextPenazi(const QString &agenda)
{
    KontextPenazi k;
    k.rok = G_YEAR;
    k.sufixTabuliek = G_TABLE_SUFFIX;
    k.uctovnictvo = G_ACCOUNTING_DATABASE;
    k.cisloFaktury = G_HAS_INVOICE_COLUMN;
    k.stredisko = G_COST_CENTRE;
    const ProfilInstalacie profil = profilInstalacie();
    k.cerpanieVislanka = profil.cerpanieVislanka;
    k.strediskoLenNerozpoctove = profil.strediskoLenNerozpoctove;
    k.kontrolaUcto = G_ACCOUNTING_CONTROL;
    k.lenVarovat = G_NO_OVERDRAW_BLOCK;
    k.provizorium = G_PROVISIONAL_BUDGET;
    k.mesiac = G_MONTH;
    k.druhObmedzenia = G_RESTRICTION_KIND;
    k.zoznamObmedzenia = G_RESTRICTION_LIST;
    k.obmedzenie = G_ACTIVE_RESTRICTION;
    k.riadkyPouzivatela = G_BUDGET_HELPER_TABLE;
    k.agenda = agenda.trimmed().toLower();
    // A write's recomputation is bounded by no work table.
    k.vsetkyDoklady = true;
    k.prepocty = {NaMieste<PrepocetDokladov>::aktualne(), NaMieste<PrepocetSpolocnychPlatieb>::aktualne()};
    k.spojenie = G_WRITE_CONNECTION;
    k.vykonavac = G_SHELL.data();
    return k;
}

QString tabulkaAgendy(const KontextPenazi &kontext, const QString &agenda)
{
    return tabulkaAgendy(agenda, kontext.sufixTabuliek);
}

bool prepocetJe(const KontextPenazi &kontext)
{
    // Without the recomputation the stored remainders would have to be trusted: the write is
    // refused instead.
    if (kontext.prepocty.dokladov)
        return true;
    OZT(QStringLiteral("Chyba pri overovaní v rozpočte"),
        QStringLiteral("Prepočet zostatkov dokladov nie je k dispozícii - kontrola v rozpočte nemôže prebehnúť "
                       "a zápis nie je vykonaný."));
    return false;
}

namespace {

// True when the shared payments' recomputation is there or not needed (no accounting control:
// no invoice or posting counts, nothing is shared); false after its box.
bool prepocetSpolocnychJe(const KontextPenazi &kontext)
{
    // Without the recomputation the documents sharing a payment with the written one would
    // keep shares of what it was before: the write is refused instead.
    if (!kontext.kontrolaUcto || kontext.prepocty.spolocnych)
        return true;
    OZT(QStringLiteral("Chyba pri overovaní v rozpočte"),
        QStringLiteral("Prepočet dokladov so spoločnou platbou nie je k dispozícii - ich zostatky nemôžu byť "
                       "prepočítané a zápis nie je vykonaný."));
    return false;
}

} // namespace

bool prepoctyJe(const KontextPenazi &kontext)
{
    return prepocetJe(kontext) && prepocetSpolocnychJe(kontext);
}

bool prepocitajDokladySpolocnychPlatieb(const KontextPenazi &kontext, const QString &agenda, const QString &cislo,
                                        const QString &kluc, QList<std::pair<QString, QString>> *doklady)
{
    if (!prepocetSpolocnychJe(kontext))
        return false;
    QList<std::pair<QString, QString>> ziadne;
    return !kontext.kontrolaUcto || kontext.prepocty.spolocnych->prepocitajSpolocne(kontext, agenda, cislo, kluc, doklady ? doklady : &ziadne);
}
