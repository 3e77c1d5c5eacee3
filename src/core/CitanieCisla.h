#pragma once

// A document's number, an invoice's id or a partner as the database reads it, the one reading
// of such a value in the program (the write of money, the runs, the delete and the restore, the
// forms and the pairing window take it from here, and the ledger of payments too):
// - without the blanks (spaces) around it, as the statements' LTrim and RTrim take them: a tab,
//   a line break, a non-breaking or an ideographic space stays and counts;
// - compared as the office's collation compares (sql::collationKey: letters' case and width
//   aside, accents not, "ſ" another letter than "s"), ordered as the database orders;
// - a value that is nothing (NULL, or blanks alone) names nothing and equals no other.

#include <QString>
#include <QStringList>

namespace citanie {

// Without the blanks around it; without those after it only.
QString orezane(const QString &s);
QString vpravoOrezane(const QString &s);
// Blanks alone, or nothing: names no document.
bool prazdne(const QString &s);
// As the statements compare it: two values have one key exactly where = holds them equal.
QString kluc(const QString &s);
// Whether = holds two values equal; nothing equals nothing.
bool rovnake(const QString &a, const QString &b);
// The database's order of two values (ORDER BY): below 0 where `a` comes first, 0 where the
// collation weighs them alike.
int porovnaj(const QString &a, const QString &b);
// The values in the database's order, those it weighs alike in the order given.
void zorad(QStringList &hodnoty);
// Whether the list holds a value = holds equal to `s`.
bool obsahuje(const QStringList &hodnoty, const QString &s);

// A code (of a budget line, a classification, an account, a source) or a row's key as a plain
// = of the statements compares it with another, no LTrim or RTrim around it: the blanks
// (spaces) after it and letters' case and width aside, the blanks before it and every other
// character counting (sql::collationKey). "a1" and "A1    " are one code, " A1" another.
bool rovnakyKod(const QString &a, const QString &b);

} // namespace citanie
