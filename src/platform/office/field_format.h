#pragma once

#include <QString>

// The picture switches of a merge field: \# for numbers and \@ for dates, as the word
// processor applies them to the value of the data source.
namespace office::detail {

// \# picture. Placeholders: "0" a digit or zero, "#" a digit or nothing; the last "." (or a
// "," not followed by exactly three placeholders) separates the decimals; "," or a blank
// between integer placeholders groups thousands with that character; text before and after
// the placeholders, quoted or not, stands as it is; "positive;negative;zero" sections.
// A negative number without its own section gets "-" in front of its digits. Decimals are
// rounded half away from zero. A value that is no number is returned unchanged.
QString applyNumberPicture(const QString &value, const QString &picture);

// \@ picture with the word processor's letters (d dd ddd dddd, M MM MMM MMMM, yy yyyy,
// H HH h hh, m mm, s ss, AM/PM; text in single quotes), month and day names in Slovak.
// The value is read as dd.mm.yyyy (also d.m.yyyy and yy), yyyy-mm-dd or yyyymmdd, with an
// optional time; a value that is no date is returned unchanged.
QString applyDatePicture(const QString &value, const QString &picture);

} // namespace office::detail
