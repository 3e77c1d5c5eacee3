#pragma once

#include <QString>
#include <QVariant>

// Values of any type as the system's code passes them around: nil (an invalid QVariant),
// logical (bool), number (double or an integer type), text (QString) and date (QDate).
namespace rt {

// True for nil: an invalid QVariant or one holding nullptr.
bool isNil(const QVariant &value);

// The value as a message box shows it: nil → "NIL", logical → ".T." / ".F.", a date as
// dd.mm.yyyy (the empty date as blanks), a number without trailing zeros of its decimals,
// text as it stands.
QString valueToText(const QVariant &value);

// The run time's emptiness test: nil, a text of blanks only, 0, .F. and the empty date.
bool isEmptyValue(const QVariant &value);

// Logical values as the system stores them in text columns: ".T." and ".F.".
QString logicalText(bool value);
// ".T." (also "T", "Y", ".Y.", any case, blanks around ignored) is true; anything else false.
bool textToLogical(const QString &text);

} // namespace rt
