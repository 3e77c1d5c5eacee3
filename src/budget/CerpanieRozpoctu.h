#pragma once

// The drawing of the work table's lines: the year's budget postings summed by their budget key.

#include <QString>

struct KontextPenazi;
struct RiadokRozpoctu;

// SHELLOKNO:ROZPOCETCERPANIE. The drawing of every line: the year's postings in the states
// 'N', 'V' and 'U' on its budget key, worked out from the postings as they are; made again
// only when the postings or the work table changed since (core/PrepocetPriZmene.h). Does
// nothing with accounting control off (true). False when a statement failed (rolled back).
bool ROZPOCETCERPANIE();
// The drawing's sums: the postings of the context's year the drawing counts (in Vislanka
// without those with an FKUro), summed by their budget key (ek_ro, fk_ro, hs_ro, ana_ro,
// zdroj_ro, prog_ro, suma_ro).
QString suctyCerpania(const KontextPenazi &kontext);
// The drawing of one line, as the drawing of every line makes it: the sum of those postings
// on the line's key (its codes each padded to its width), NULL where there is none. The key
// fixes each column the sums are grouped by, so its postings are one group of them, and the
// sum of exact decimals is the same in any order: the statement adds them without grouping.
QString cerpanieRiadku(const KontextPenazi &kontext, const RiadokRozpoctu &riadok);

// SHELLOKNO:ROZPOCETCERPANIE1105. Adds to the drawing of the lines of centre 1105 what the
// documents of that centre have paid on their sub-code. True when nothing was to do.
bool ROZPOCETCERPANIE1105();
