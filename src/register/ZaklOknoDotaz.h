#pragma once

// The list query of the register window: what the window's filters are at a refresh, the
// recomputation condition and the list query built from them, and the recomputations of
// the invoiced, paid and remaining sums that a refresh asks for.
//
// The texts are built as the register sends them, in T-SQL. Every value typed or chosen
// in the window (period, budget line, centre, classification prefixes) and the user's
// name and further issuers reach the text through the quoting helper. The user's own
// condition (G_REGISTER_FILTER, written by the user filter) is SQL text by design and is
// appended as one parenthesised term.

#include "core/NaMieste.h"

#include <QString>

// The filters of one register window at the moment of a refresh.
struct FiltreZakl {
    QString menoAgendy;                        // "objednavky", "dod_zmluvy", "rozne" or "platobne"
    QString pozicia;                       // "K", "Z" or a record key of 24 characters
    QString MESIAC = QStringLiteral("xx"); // "01".."12" or "xx"
    QString DEN = QStringLiteral("xx");    // "01".."31" or "xx"
    QString CMBROZP;                       // the budget-line (or centre) choice as the combo box holds it
    bool STRED = false;                    // the combo box lists cost centres
    bool RBVYMAZANE = false;               // the deleted documents
    QString STAV = QStringLiteral("RBVSETKY"); // the pressed status radio, upper case
    QString stlaceneTriedenie;                     // the pressed sort radio, upper case; empty for none
    bool VZOSTUPNE = true;
    QString FFK, FEK, FANA, FZD, FPR1, FPR2, FPR3;
};

// The agenda as the register recognises it: the first of "objednavky", "dod_zmluvy",
// "rozne", "platobne" that contains the trimmed, lower-cased text; empty for none.
QString rozpoznajAgendu(const QString &agenda);

// The terms of the recomputation condition, each beginning " and " ("bez aktualizácie"
// in the deleted view).
QString podmienkaPrepoctu(const FiltreZakl &f);
// The list query without its ORDER BY (G_LIST_SQL): its select list (stlpceZoznamu, "select
// * " or with the converted sums in dual-display mode) followed by its table and condition
// (zdrojZoznamu, "from <table> where len(tmst)>0 ..."). The register reads the keys of the
// listed rows in their order, their totals in one aggregate and the rows it shows by key,
// each with zdrojZoznamu.
QString zakladZoznamu(const FiltreZakl &f);
QString stlpceZoznamu(const FiltreZakl &f);
QString zdrojZoznamu(const FiltreZakl &f);
// The table the list reads: the agenda's, or its "_delete" table in the deleted view.
QString tabulkaZoznamu(const FiltreZakl &f);
// The ORDER BY clause, beginning " ORDER BY " (G_LIST_ORDER_BY).
QString zoradenieZoznamu(const FiltreZakl &f);

// The single terms (also used by the tests and the user filter).
QString termRozpocet(const FiltreZakl &f);   // budget line or centre
QString termObmedzenie(const FiltreZakl &f); // the user's restriction
QString termVystavovatel();                  // the issuer term
QString termKlasifikacia(const FiltreZakl &f);
QString termStav(const FiltreZakl &f);       // " and " + the status condition, or ""
// The user's condition (G_REGISTER_FILTER) as the recomputation condition and the list
// query add it: " and (" + condition + ")", or "" when there is none.
QString podmienkaPouzivatela();

// The frozen key list of this instance: a global temporary table of one column
// tmst char(24), named for the instance, so two workstations never share it.
QString tmstTabulka();
// The condition that lists the frozen keys: "tmst in (select tmst from " + tmstTabulka() + ")".
QString podmienkaTmst();
// True when the user's condition names a recomputed column (zvysp_dan, uhrfakt or
// sumafakt, in any letter case), so the list is frozen. The recomputations take the same
// test for a condition that makes them do nothing: a list filtered on the sums they
// write keeps those sums as they are.
bool zmrazit(const QString &userCondition);

// The recomputation condition of the deleted view: the recomputations do nothing for it.
inline const QString bezAktualizacie = QStringLiteral("bez aktualizácie");

// The recomputation of the invoiced, paid and remaining sums of an agenda's documents
// (SHELLOKNO:NASTAVZVYSOKOBJEDNAVKY, ...ZMLUVY, ...ROZNE, ...PLATOBNE): the invoice pairing
// and reconciliation subsystem implements it (reconciliation/PrikazyKontrol.h) and the
// program puts it in place (NaMieste<PrepoctyZakl>, app/Registracia.cpp). Each takes the
// condition tail (terms beginning " and ", or "bez aktualizácie") and returns true on
// success. A program with none in place cannot bring the sums up to date: its refresh says
// that the listed sums are not current instead of showing the stored ones as if they were,
// and a form's save goes on without it.
class PrepoctyZakl
{
public:
    virtual bool NASTAVZVYSOKOBJEDNAVKY(const QString &condition) const = 0;
    virtual bool NASTAVZVYSOKZMLUVY(const QString &condition) const = 0;
    virtual bool NASTAVZVYSOKROZNE(const QString &condition) const = 0;
    virtual bool NASTAVZVYSOKPLATOBNE(const QString &condition) const = 0;

protected:
    ~PrepoctyZakl() = default;
};
// Runs the agenda's recomputation with the condition. True, with nothing changed, for an
// agenda without sums of its own and for a condition that asks for none ("bez
// aktualizácie", or one naming a recomputed column); false when none is in place.
bool NASTAVZVYSOK(const QString &agenda, const QString &condition);
