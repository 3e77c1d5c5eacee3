#pragma once

#include <QString>

namespace rt {

// Rounds half away from zero on the decimal digits as written, so 2.675 gives 2.68 and
// 1.005 gives 1.01 although neither is exact in binary. Used wherever an amount is
// stored or shown.
double round(double value, int decimals);

// The number as text with `decimals` decimals ("." as the decimal point), rounded by
// rt::round, right-aligned in `width` characters. A number that does not fit the width is
// shown as `width` stars, as the run time does. A width <= 0 gives the text without padding.
QString numberToText(double value, int width, int decimals);

// The number as text without padding and without trailing zeros of the decimals
// (1.5 → "1.5", 3 → "3", 0.1 + 0.2 → "0.3"); up to 15 significant digits.
QString numberToText(double value);

// Text to number as the user types it: leading and trailing blanks are ignored, blanks
// between digits group thousands, "." or "," is the decimal separator (when both occur,
// the last one is the separator and the other groups thousands), a leading "+" or "-"
// gives the sign. Reading stops at the first character that cannot belong to the number,
// so "12 ks" gives 12; a text without digits gives 0. `ok` tells whether digits were read
// and nothing but blanks followed them.
// For texts the program or a stored file wrote (dBase columns, report and print values, an
// amount the program formatted), never for what a clerk typed or pasted: "2,500" would be
// 2.5 here. A typed number is read by its field (gui::FieldSpec::parse), which refuses a
// text that reads at two magnitudes.
double textToNumber(const QString &text, bool *ok = nullptr);

} // namespace rt
