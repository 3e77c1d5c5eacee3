#pragma once

// The sums the four kinds of document commit on the work table's lines.

#include <QString>
#include <QStringList>

// What a document still commits on its budget line, as an expression of its row: its remaining
// sum, never below 0. A document paid beyond its amount, or with a correction above it, frees
// nothing of the line's budget (what it paid is the line's drawing already); the stored
// zvysp_dan stays as the recomputation works it out, for the other programs that read it.
// Every committed sum counts it: the check, the work table's sums, the budget page and report.
QString zavazokDokladu();

// The columns the row log keeps of an order written (the embedded engine keeps one set for a
// table, whatever run asks for it): its key, which the orders' recomputation reads, and its
// budget line's nine codes, which the committed sums read (an order written reaches the lines
// of its codes as they were and as they are), then every other column the runs read of it.
QStringList logovaneStlpceObjednavky();

// SHELLOKNO:AKTUALIZUJOZPR. The committed sums of the agenda ("objednavky", "dod_zmluvy",
// "rozne", "platobne", or "finkontrola" for all four): the sum of zvysp_dan of the
// documents on each line's budget key, worked out from the documents as they are, each kind
// made again only when its documents or the work table changed since. False when a statement
// failed, and when a kind's remaining-sum command (NASTAVZVYSOKZMLUVY, ...ROZNE, ...PLATOBNE)
// is not registered: its committed sums are then made from the remaining sums as stored.
bool AKTUALIZUJOZPR(const QString &agenda);
