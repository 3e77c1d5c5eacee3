#pragma once

#include <QString>

// Text functions of the run time. Positions and lengths count characters (one Slovak
// letter is one character), and positions are 1-based as in the system's code.
namespace rt {

// The first / last `count` characters; the whole text when it is shorter, "" for count <= 0.
QString left(const QString &text, qsizetype count);
QString right(const QString &text, qsizetype count);

// `count` characters from the 1-based position `start` (all the rest when count < 0).
// A negative start counts from the end (-1 is the last character); start 0 counts as 1.
// A start beyond the end gives "".
QString substr(const QString &text, qsizetype start, qsizetype count = -1);

// Padding to a width with a fill character; a longer text is cut to the width, keeping
// its first characters (padRight, padLeft, padCenter alike). A width <= 0 gives "".
QString padRight(const QString &text, qsizetype width, QChar fill = u' ');
QString padLeft(const QString &text, qsizetype width, QChar fill = u' ');
QString padCenter(const QString &text, qsizetype width, QChar fill = u' ');

// Trimming removes blanks (the space character) only, as the run time does.
QString allTrim(const QString &text);
QString leftTrim(const QString &text);
QString rightTrim(const QString &text);

// Upper and lower case, Slovak letters included (á → Á, ľ → Ľ, ô → Ô ...).
QString upper(const QString &text);
QString lower(const QString &text);

// The text repeated / blanks.
QString replicate(const QString &text, qsizetype times);
QString space(qsizetype count);

// 1-based position of `needle` in `haystack`, 0 when absent (At).
qsizetype at(const QString &needle, const QString &haystack);

// The system's two kinds of text comparison, both case-sensitive:
// - exact: the texts are equal;
// - non-exact (the plain "=" of the system's code): the left text begins with the whole
//   right text; an empty right text matches every text, an empty left text matches only
//   an empty right text.
bool equalsExact(const QString &left, const QString &right);
bool equalsNonExact(const QString &left, const QString &right);

// Case-insensitive forms (Slovak letters included), used for setting values such as
// "ano" and "nie" and for names of files, tables and fields.
bool equalsIgnoreCase(const QString &left, const QString &right);
bool beginsWithIgnoreCase(const QString &text, const QString &prefix);
int compareIgnoreCase(const QString &left, const QString &right);

// A setting value that says yes: the value, blanks trimmed and compared without regard to
// case, begins with "ano" (so "ANO", "Ano ", "ano" count; "", "nie" do not).
bool isYes(const QString &value);
// The same for "nie".
bool isNo(const QString &value);

} // namespace rt
