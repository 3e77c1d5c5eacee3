#pragma once

// The agendas whose documents commit budget and whose documents payments reach: every fact of
// an agenda that the recomputation's run, the budget check and the budget page's committed sums
// read, in one table. A new kind of document is a value of MiestoAgendy and its row here; the
// build fails until both stand (below).

#include <QString>

#include <cstddef>
#include <iterator>

// The agendas in the order the ledger of payments, the run, the check and the budget page take
// them: orders, contracts, miscellaneous documents, vouchers.
enum class MiestoAgendy { Objednavky, Zmluvy, Rozne, Platobne };

struct Agenda {
    MiestoAgendy miesto;
    // The stem of the agenda's year table ("objednavky", ...): the table is tabulkaAgendy's.
    const char *tabulka;
    // The agenda as the wait window names it while its run works.
    const char *nazov;
    // The caption of a failed query of the budget check for the agenda; none: the orders', which
    // names the agenda of the document checked.
    const char *chybaOverenia;
    // The alias of the check's committed sum ("select obj=sum(...)").
    const char *aliasZavazku;
    // The month column a provisional budget counts the documents of the current month by; none:
    // the agenda's documents count whole.
    const char *stlpecMesiaca;
    // The command that brings the agenda's remaining sums up to date (a run of the agenda).
    const char *prikazZvysku;
    // The budget page runs that command before it sums what the agenda commits; the orders'
    // remaining sums are brought up to date by the page's callers beforehand.
    bool zvysokPredZavazkami;
    // The budget work table's column of what the agenda's documents commit on a line.
    const char *stlpecZavazkov;
    // Only the agenda's documents on a budget line commit: those on the non-budget line (centre
    // 9999) leave the page's sums alone.
    bool lenRozpoctove;
    // The run brings the budget drawing up to date first.
    bool cerpanie;
    // The agenda's invoices name its documents by their contract column (`zmluva`), not `objed`.
    bool zmluvy;
    // The pairing window's captions of the document's number and sum.
    const char *popisCisla;
    const char *popisSumy;
    // The caption of the invoices list's column of the numbers the invoices name; none: the
    // list's own ("Objednávka č.").
    const char *stlpecCislaFaktur;
    // The register's list report: the definition's file in the template folder (its table is
    // the stem's "_rpt"), the title handed to the preview and the report's own title.
    const char *suborZostavy;
    const char *nahladZostavy;
    const char *nadpisZostavy;
};

inline constexpr Agenda agendy[] = {
    {MiestoAgendy::Objednavky, "objednavky", "Objednávky", nullptr, "obj", "MesiacPlnenia", "NASTAVZVYSOKOBJEDNAVKY", false,
     "objednavky", true, false, false, "Číslo objednávky :", "Suma objednávky :", "Číslo obj.", "Objednavky_rpt.RPT",
     "Zostava objednávok", "Zostava objednávok"},
    {MiestoAgendy::Zmluvy, "dod_zmluvy", "Zmluvy", "Chyba pri overovaní v dod. zmluvách", "zml", "zvys_splatne", "NASTAVZVYSOKZMLUVY",
     true, "zmluvy", false, true, true, "Číslo zmluvy :", "Suma zmluvy :", nullptr, "dod_zmluvy_rpt.RPT",
     "Zostava dodávateľských zmlúv", "Zostava dodávateľských zmlúv"},
    {MiestoAgendy::Rozne, "rozne", "Rôzne", "Chyba pri overovaní v Rôzne", "zml", nullptr, "NASTAVZVYSOKROZNE", true, "rozne", false,
     true, false, "Číslo Rôzne :", "Suma Rôzne :", "Číslo rôzne", "rozne_rpt.RPT", "Zostava Rôzne", "Zostava Rôzne"},
    {MiestoAgendy::Platobne, "platobne", "Platobné", "Chyba pri overovaní v Platobné", "zml", "MesiacPlnenia", "NASTAVZVYSOKPLATOBNE",
     true, "platobne", false, true, false, "Číslo Platobné :", "Suma Platobné :", "Číslo platobné", "platobne_rpt.RPT",
     "Zostava Platobné", "Zostava Platobné poukazy"},
};

// Whether a value of the enum names an agenda. The build fails on an agenda this switch leaves
// without its case (-Werror=switch), and so on one added to the enum and not here.
constexpr bool jeAgenda(MiestoAgendy m)
{
    switch (m) {
    case MiestoAgendy::Objednavky:
    case MiestoAgendy::Zmluvy:
    case MiestoAgendy::Rozne:
    case MiestoAgendy::Platobne:
        return true;
    }
    return false;
}

// Every agenda of the enum has its row, at its place; no row is of a value the enum lacks.
constexpr bool kazdaAgendaMaRiadok()
{
    for (std::size_t i = 0; i < std::size(agendy); ++i)
        if (!jeAgenda(MiestoAgendy(i)) || agendy[i].miesto != MiestoAgendy(i))
            return false;
    return !jeAgenda(MiestoAgendy(std::size(agendy)));
}
static_assert(kazdaAgendaMaRiadok(), "every value of MiestoAgendy has its row of agendy, in the enum's order");

// The row of an agenda.
constexpr const Agenda &agendaNaMieste(MiestoAgendy miesto)
{
    return agendy[std::size_t(miesto)];
}

// The agenda of a table stem, blanks around it and the letters' case aside; none for a stem of
// no agenda.
inline const Agenda *agendaTabulky(const QString &stem)
{
    const QString s = stem.trimmed();
    for (const Agenda &a : agendy)
        if (s.compare(QLatin1String(a.tabulka), Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}
