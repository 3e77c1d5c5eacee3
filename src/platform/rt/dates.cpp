/*
 * Converts between QDate and two text forms, dd.mm.yyyy and yyyymmdd, giving a null QDate for text
 * that does not parse. Both parsers cut the text into parts, let datePart() turn each into a
 * number or -1, and leave the calendar check to QDate. The century base is one value for the whole
 * process, read when a two-digit year is parsed, so setEpoch() affects later calls only.
 */
#include "platform/rt/dates.h"

#include <QStringList>

#include <atomic>

namespace rt {

namespace {
std::atomic<int> centuryEpoch{1900};

// A part of a date: blanks around it ignored, digits only; -1 when it is not a number.
int datePart(const QString &part, int maxDigits)
{
    const QString digits = part.trimmed();
    // The digit limit also keeps the value below from overflowing an int.
    if (digits.isEmpty() || digits.size() > maxDigits)
        return -1;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}
} // namespace

QString emptyDateText()
{
    return QStringLiteral("  .  .    ");
}

QString dateToText(const QDate &date)
{
    if (!date.isValid())
        return emptyDateText();
    return QString::asprintf("%02d.%02d.%04d", date.day(), date.month(), date.year());
}

void setEpoch(int year)
{
    centuryEpoch = year;
}

int epoch()
{
    return centuryEpoch;
}

QDate textToDate(const QString &text)
{
    QString normalized = text;
    normalized.replace(u'/', u'.').replace(u'-', u'.');
    const QStringList parts = normalized.split(u'.');
    if (parts.size() != 3)
        return {};
    const int day = datePart(parts[0], 2);
    const int month = datePart(parts[1], 2);
    const QString yearText = parts[2].trimmed();
    int year = datePart(yearText, 4);
    if (day < 0 || month < 0 || year < 0)
        return {};
    if (yearText.size() <= 2) {
        const int base = epoch();
        // With epoch 1950, year 49 first becomes 1949, which is below the base, and moves on to
        // 2049; year 50 stays 1950.
        year += base - base % 100;
        if (year < base)
            year += 100;
    } else if (yearText.size() != 4) {
        return {};
    }
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

QString dateToDtos(const QDate &date)
{
    if (!date.isValid())
        return QString(8, u' ');
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

QDate dtosToDate(const QString &text)
{
    if (text.size() != 8)
        return {};
    const int year = datePart(text.left(4), 4);
    const int month = datePart(text.mid(4, 2), 2);
    const int day = datePart(text.mid(6, 2), 2);
    // datePart() ignores blanks around a part, so "2024 5 1" would pass as 1 May without the test
    // for blanks.
    if (year < 0 || month < 0 || day < 0 || text.contains(u' '))
        return {};
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

} // namespace rt
