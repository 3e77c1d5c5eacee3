#include "platform/rt/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <iterator>

namespace rt {

double round(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // A value that already has no more decimals (an amount read from a column of that
    // scale, the common case) is its own rounding: the nearest double to a whole number of
    // hundredths, say, which the decimal route below gives back unchanged. Zero without
    // its sign, as that route gives it.
    static constexpr double scales[] = {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6};
    if (decimals >= 0 && decimals < int(std::size(scales))) {
        const double scale = scales[decimals];
        const double shifted = value * scale;
        if (std::fabs(shifted) < 1e13 && std::round(shifted) / scale == value)
            return value == 0 ? 0.0 : value;
    }
    // The shortest decimal text that reads back as the same double is the number the
    // user typed or the database stored; rounding that text avoids binary artefacts.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    const double exact = std::strtod(buffer, nullptr);
    const double scale = std::pow(10.0, decimals);
    char scaled[64];
    std::snprintf(scaled, sizeof scaled, "%.15g", exact * scale);
    double shifted = std::strtod(scaled, nullptr);
    shifted = shifted < 0 ? -std::floor(-shifted + 0.5) : std::floor(shifted + 0.5);
    return shifted / scale;
}

} // namespace rt

namespace rt {

QString numberToText(double value, int width, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    QString text;
    if (!std::isfinite(value)) {
        text = QString(width > 0 ? width : 1, u'*');
        return text;
    }
    double rounded = round(value, decimals);
    if (rounded == 0.0)
        rounded = 0.0; // no "-0.00"
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
    text = QString::fromLatin1(buffer);
    if (width <= 0)
        return text;
    if (text.size() > width)
        return QString(width, u'*');
    return QString(width - text.size(), u' ') + text;
}

QString numberToText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("*");
    if (value == 0.0)
        return QStringLiteral("0");
    // 15 significant digits drop the binary artefacts (0.1 + 0.2 gives 0.3).
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(14 - magnitude, 0, 15);
    QString text = numberToText(round(value, decimals), 0, decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

double textToNumber(const QString &text, bool *ok)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (i < n && isBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
        while (i < n && isBlank(text.at(i)))
            ++i;
    }
    // The run of digits, separators and grouping blanks that forms the number.
    QString run;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 0x80) {
            run.append(c);
        } else if (c == u'.' || c == u',') {
            run.append(c);
        } else if (c == u' ') {
            // A blank groups thousands only between digits.
            if (i + 1 < n && text.at(i + 1).isDigit() && !run.isEmpty() && run.back().isDigit()) {
                ++i;
                continue;
            }
            break;
        } else {
            break;
        }
        ++i;
    }
    qsizetype rest = i;
    while (rest < n && isBlank(text.at(rest)))
        ++rest;
    const bool clean = rest == n;

    const qsizetype lastDot = run.lastIndexOf(u'.');
    const qsizetype lastComma = run.lastIndexOf(u',');
    qsizetype separator = -1;
    if (lastDot >= 0 && lastComma >= 0)
        separator = std::max(lastDot, lastComma);
    else if (lastDot >= 0 && run.count(u'.') == 1)
        separator = lastDot;
    else if (lastComma >= 0 && run.count(u',') == 1)
        separator = lastComma;

    QByteArray number;
    bool digits = false;
    for (qsizetype k = 0; k < run.size(); ++k) {
        const QChar c = run.at(k);
        if (c.isDigit()) {
            number.append(char(c.unicode()));
            digits = true;
        } else if (k == separator) {
            number.append('.');
        }
    }
    if (ok)
        *ok = digits && clean;
    if (!digits)
        return 0.0;
    const double value = std::strtod(number.constData(), nullptr);
    return negative ? -value : value;
}

} // namespace rt
