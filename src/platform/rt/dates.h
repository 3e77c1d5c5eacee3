#pragma once

#include <QDate>
#include <QString>

// Dates as the system writes and reads them: dd.mm.yyyy, with the empty date (a null
// QDate) shown as blanks in place of the digits.
namespace rt {

// The empty date's text in the date format: "  .  .    ".
QString emptyDateText();

// dd.mm.yyyy; the empty (null or invalid) date gives emptyDateText().
QString dateToText(const QDate &date);

// Text in the date format to a date: day, month and year separated by "." (also "/" or
// "-"), one or two digits for day and month, four digits for the year or two digits
// completed by the century epoch. Blanks around the parts are ignored. A text that is not
// a valid date (blank, "  .  .    ", 31.02.2024, letters) gives the empty date.
QDate textToDate(const QString &text);

// The century window for two-digit years: a two-digit year yy means the first year
// >= epoch() that ends in yy. The run time starts with 1900; start-up sets 2000.
void setEpoch(int year);
int epoch();

// yyyymmdd (DToS); the empty date gives eight blanks.
QString dateToDtos(const QDate &date);
// yyyymmdd back to a date (SToD); blanks or an invalid text give the empty date.
QDate dtosToDate(const QString &text);

} // namespace rt
