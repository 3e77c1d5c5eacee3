#pragma once

// The statements of the budget page of the financial-control window: its list and totals
// (the page's refresh and the budget recompute), the restriction condition that its
// filters build, and the copy of the budget report.
//
// The page's narrowing (the codes in force, its condition, the programme) belongs to the
// page: the builders take it with the page's filters and write nothing, and no process-wide
// value carries it, so the budget refill, the document forms and the register keep to the
// user's own restriction whatever the page shows. Every code that comes from a list or from
// the user reaches the text through the quoting helper; the restriction list is kept quoted
// by the login.

#include <QString>

// What the page's radio buttons and check boxes say at a refresh.
struct FiltreRozpoctu {
    QString STAV;          // "RBPRECERP", "RBNEVYCERP", or empty for "Všetky"
    bool nulovyRozpocet = true;   // "Nul.rozpočet" ticked: lines without a budget are listed too
    QString stlaceneTriedenie;     // the pressed sort button in upper case, empty for none
    bool ibaHs = false;    // "Iba HS": one row per centre
    QString OBMEDZENIE;    // the codes in force on the page (quoted, comma-separated)
    QString PODMIENKA;     // the page's condition, appended after " and "
    QString PROGRAM;       // the programme filter (filterProgramu)
};

// The restriction condition of a list of quoted codes: " od IN (", " kodeu IN (" or
// " hs IN (" by G_RESTRICTION_KIND, the list and ")"; the prefix and ")" for an empty list.
QString podmienkaDruhu(const QString &list);
// True when the quoted code is one the user may see: the user has no restriction or the
// restriction list names it.
bool kodPovoleny(const QString &code);

// The programme filter as the page keeps it: the code trimmed, behind two blanks when it is
// one character long or its second character is a blank, else behind one.
QString filterProgramu(const QString &code);
// The condition that keeps the lines of the chosen programme: kodeu contains the filter
// (the code behind its blanks), or kodeu is the code itself (codes kept left-aligned).
QString podmienkaProgramu(const QString &filter);

// The restriction condition after a choice in the programme list or the centre list (the
// two differ only in the order of their terms).
QString obmedzeniePoPrograme(const FiltreRozpoctu &f);
QString obmedzeniePoStredisku(const FiltreRozpoctu &f);

// The page's list statement (G_LIST_SQL) and its totals statement: the totals are those of
// the listed lines, under the list's own condition.
QString zoznamRozpoctu(const FiltreRozpoctu &f);
QString suctyRozpoctu(const FiltreRozpoctu &f);
// The budget recompute's list and totals: no restriction, no choice, no grouping; the
// totals again those of the listed lines.
QString zoznamPrepoctu(const FiltreRozpoctu &f);
QString suctyPrepoctu(const FiltreRozpoctu &f);

// The copy of the chosen lines into the budget report table.
QString kopiaZostavy(const FiltreRozpoctu &f);

// The share of a line's budget drawn and committed, as a statement's expression over the work
// table's columns, held at its column's limit.
QString podielCerpania();
