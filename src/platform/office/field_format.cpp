#include "platform/office/field_format.h"

#include "platform/rt/numbers.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace office::detail {

namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'x';
}

// Splits at ";" outside quotes.
QStringList sections(const QString &picture)
{
    QStringList out{QString()};
    bool quoted = false;
    for (const QChar c : picture) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u';' && !quoted)
            out.append(QString());
        else
            out.last() += c;
    }
    return out;
}

QString unquoted(const QString &text)
{
    QString out = text;
    out.remove(u'\'');
    return out;
}

} // namespace

QString applyNumberPicture(const QString &value, const QString &picture)
{
    bool ok = false;
    const double number = rt::textToNumber(value, &ok);
    if (!ok || picture.isEmpty())
        return value;
    const QStringList parts = sections(picture);
    QString section = parts.value(0);
    bool minus = false;
    if (number < 0) {
        if (parts.size() > 1)
            section = parts.at(1);
        else
            minus = true;
    } else if (number == 0 && parts.size() > 2) {
        section = parts.at(2);
    }

    // The placeholders' span, outside quotes.
    qsizetype first = -1;
    qsizetype last = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (section.at(i) == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && isPlaceholder(section.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return unquoted(section);
    const QString prefix = unquoted(section.left(first));
    const QString suffix = unquoted(section.mid(last + 1));
    const QString digits = section.mid(first, last - first + 1);

    // The decimal separator: the last "."; else the last "," unless exactly three
    // placeholders follow it (then it groups thousands).
    qsizetype decimalAt = digits.lastIndexOf(u'.');
    if (decimalAt < 0) {
        const qsizetype comma = digits.lastIndexOf(u',');
        if (comma >= 0) {
            int after = 0;
            for (qsizetype i = comma + 1; i < digits.size(); ++i)
                after += isPlaceholder(digits.at(i)) ? 1 : 0;
            if (after != 3)
                decimalAt = comma;
        }
    }
    const QString integerPicture = decimalAt < 0 ? digits : digits.left(decimalAt);
    const QString decimalPicture = decimalAt < 0 ? QString() : digits.mid(decimalAt + 1);
    QChar group;
    for (const QChar c : integerPicture)
        if (!isPlaceholder(c))
            group = c;
    const int minimumDigits = int(integerPicture.count(u'0'));
    int decimals = 0;
    int requiredDecimals = 0;
    for (qsizetype i = 0; i < decimalPicture.size(); ++i)
        if (isPlaceholder(decimalPicture.at(i))) {
            ++decimals;
            if (decimalPicture.at(i) == u'0')
                requiredDecimals = decimals;
        }

    const double rounded = rt::round(std::fabs(number), decimals);
    const QString fixed = QString::number(rounded, 'f', decimals);
    QString integer = decimals > 0 ? fixed.left(fixed.indexOf(u'.')) : fixed;
    QString fraction = decimals > 0 ? fixed.mid(fixed.indexOf(u'.') + 1) : QString();
    if (integer == u"0" && minimumDigits == 0)
        integer.clear();
    while (integer.size() < minimumDigits)
        integer.prepend(u'0');
    while (fraction.size() > requiredDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!group.isNull() && group != u'.')
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, group);
    if (integer.isEmpty() && fraction.isEmpty())
        integer = QStringLiteral("0");
    QString out = prefix + (minus && rounded != 0 ? QStringLiteral("-") : QString()) + integer;
    if (!fraction.isEmpty())
        out += (decimalAt >= 0 ? digits.at(decimalAt) : QChar(u'.')) + fraction;
    return out + suffix;
}

QString applyDatePicture(const QString &value, const QString &picture)
{
    const QString text = value.trimmed();
    QDateTime when;
    static const char *dateTimeFormats[] = {"dd.MM.yyyy HH:mm:ss", "d.M.yyyy H:mm:ss", "dd.MM.yyyy HH:mm",
                                            "d.M.yyyy H:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                            "yyyy-MM-dd HH:mm"};
    static const char *dateFormats[] = {"dd.MM.yyyy", "d.M.yyyy", "d. M. yyyy", "dd.MM.yy", "yyyy-MM-dd", "yyyyMMdd"};
    for (const char *format : dateTimeFormats) {
        when = QDateTime::fromString(text, QString::fromLatin1(format));
        if (when.isValid())
            break;
    }
    if (!when.isValid())
        for (const char *format : dateFormats) {
            QDate date = QDate::fromString(text, QString::fromLatin1(format));
            if (date.isValid()) {
                if (date.year() < 1950 && QString::fromLatin1(format).endsWith(QLatin1String(".yy")))
                    date = date.addYears(100);
                when = QDateTime(date, QTime(0, 0));
                break;
            }
        }
    if (!when.isValid() || picture.isEmpty())
        return value;
    QString qtPicture = picture;
    qtPicture.replace(QLatin1String("AM/PM"), QLatin1String("AP"), Qt::CaseSensitive);
    qtPicture.replace(QLatin1String("am/pm"), QLatin1String("ap"), Qt::CaseSensitive);
    return QLocale(QLocale::Slovak, QLocale::Slovakia).toString(when, qtPicture);
}

} // namespace office::detail
