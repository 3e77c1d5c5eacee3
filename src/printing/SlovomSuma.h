#pragma once

// The amount in words of the print-template interpreter (its sub-program "SLOVNE"): a whole
// amount from 1 to 999999 spelled in Slovak words, followed by the unit text.

#include <QString>
#include <QVariant>

// The words of the amount with the unit of x3. x3 is "x3" (no unit), "[ Eur]" (the unit
// between the brackets) or the two-line form: the line selector ("1" the first line, any
// other character the second), one character not read, the line width and optionally the
// unit in brackets ("1,30[ Eur]"). An amount below 0 is spelled as its size after "MÍNUS";
// an amount of 0 (or not a number) gives " ";
// above 999999 a box and "!!! Prekročené maximum". A text longer than the length limit (a
// number; nil skips the test) or than the line width gives a warning box and stays whole.
// The words are in lower case in the Lindavka and Harvino installations (G_APP_TITLE).
QString slovomSuma(const QVariant &amount, const QString &x3, const QVariant &lengthLimit);
