#pragma once

// Which lines a money write weighs, from what the documents it can move added to the lines
// before it and add after it. A pure rule: the rows are read by the money write
// (budget/ZapisPenazi.h), which then checks each line this answers.

#include "budget/KontrolaVRozpocte.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// What a document adds to what the lines carry, as the rows say at a moment of the write: its
// line, what it commits there (what remains of it, never less than nothing), whether the
// provisional budget counts it (its month), and what it was paid, which a document of centre
// 1105 adds to the drawing of the centre's lines of its account.
struct PodielDokladu {
    RiadokRozpoctu riadok;
    Suma zavazok;
    bool vMesiaci = true;
    Suma zaplatene;
};
// By the document's agenda and key.
using PodielyDokladov = QHash<std::pair<QString, QString>, PodielDokladu>;

// Two lines are one where the statements' = holds each code equal to the other's, the one rule of
// the program for whether two lines are one: as the office's collation compares them
// (sql::collationKey), blanks (spaces) after a code aside, letters' case and width aside; blanks
// before a code, a tab, a non-breaking space and accents counting.
bool tenIstyRiadok(const RiadokRozpoctu &a, const RiadokRozpoctu &b);
// The non-budget line (centre 9999, item 999999, as = compares them): the orders' takes no budget
// check.
bool nerozpoctovy(const RiadokRozpoctu &r);

// A line the write weighs: what the documents it can move add to it before the write and after.
struct VazenyRiadok {
    RiadokRozpoctu riadok;
    Suma pred, potom;
    // The write raised what the line carries: a line it raised may not be left below 0.
    bool zvysuje() const { return potom > pred; }
};

// The lines a write weighs, each once: every line a document of `pred` or `potom` stands on,
// and the lines of `svoje` (the written document's line and the line it left), each where
// what the documents add to it differs before and after; the written document's own line
// (`vlastny`) whatever it carries, since it gives the verdict. A delete (no `vlastny`: its
// document is gone) weighs only the lines it raised; the others it only freed. Each document adds what it commits where the provisional budget counts it and,
// of centre 1105, what it was paid to every line of the centre and its account. The
// non-budget line is never weighed. The lines of `svoje` come first.
std::vector<VazenyRiadok> riadkyNaVazenie(const QList<RiadokRozpoctu> &svoje, const std::optional<RiadokRozpoctu> &vlastny,
                                          const PodielyDokladov &pred, const PodielyDokladov &potom);
