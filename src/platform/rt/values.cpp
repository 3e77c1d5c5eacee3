/*
 * Shows QVariant values as text and tests them for emptiness, choosing by the type the variant
 * holds. Both paths settle nil first and leave types they do not name to QVariant's own
 * conversion. Logical values have a pair of functions that turn them into text and back.
 */
#include "platform/rt/values.h"

#include "platform/rt/codepage.h"
#include "platform/rt/dates.h"
#include "platform/rt/numbers.h"
#include "platform/rt/text.h"

#include <QDate>
#include <QDateTime>

namespace rt {

bool isNil(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

QString valueToText(const QVariant &value)
{
    // Nil must be caught here, or an invalid variant would reach the default case and give "".
    if (isNil(value))
        return QStringLiteral("NIL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return logicalText(value.toBool());
    case QMetaType::QDate:
        return dateToText(value.toDate());
    case QMetaType::QDateTime:
        // The time of day is dropped.
        return dateToText(value.toDateTime().date());
    case QMetaType::Double:
    case QMetaType::Float:
        return numberToText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Integers skip numberToText, whose double would lose digits of large 64-bit values.
        return value.toString();
    case QMetaType::QByteArray:
        return fromCp1250(value.toByteArray());
    default:
        return value.toString();
    }
}

bool isEmptyValue(const QVariant &value)
{
    if (isNil(value))
        return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return !value.toBool();
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    // Texts are settled before the numeric test below, so "0" is not empty although it converts to
    // 0.
    case QMetaType::QString:
        return allTrim(value.toString()).isEmpty();
    case QMetaType::QByteArray:
        // Unlike allTrim, this also strips tabs and line ends.
        return value.toByteArray().trimmed().isEmpty();
    default:
        break;
    }
    bool isNumber = false;
    // Types that do not convert to a number leave isNumber false and are judged by their text.
    const double number = value.toDouble(&isNumber);
    if (isNumber)
        return number == 0.0;
    return value.toString().isEmpty();
}

QString logicalText(bool value)
{
    return value ? QStringLiteral(".T.") : QStringLiteral(".F.");
}

// " .t. " is trimmed and raised to ".T.", so it is true; an unknown text cannot be told from
// ".F.".
bool textToLogical(const QString &text)
{
    const QString t = allTrim(text).toUpper();
    return t == QLatin1String(".T.") || t == QLatin1String("T") || t == QLatin1String(".Y.")
           || t == QLatin1String("Y");
}

} // namespace rt
