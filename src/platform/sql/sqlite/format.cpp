// FORMAT(value, format[, culture]) as SQL Server formats: numbers and dates with the standard
// and custom format strings of its run time, in the cultures en-US (also the default, the
// server's language being us_english), sk-SK and the invariant culture (iv). Numbers are
// rounded half away from zero on their decimal digits (a float on its 15 significant
// digits first); a format the run time would not accept gives NULL; an unknown culture name
// is the server's error 9818. What this engine does not hold (another culture, or a few
// Slovak names and designators it cannot vouch for) is refused with an error of its own,
// never formatted another way.

#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace sql::sqlite {

using namespace library;

namespace {

// --- cultures --------------------------------------------------------------------------

const char *const englishMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char *const englishMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const englishDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const englishDaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const slovakMonths[] = {"január", "február", "marec",     "apríl",   "máj",      "jún",
                                    "júl",    "august",  "september", "október", "november", "december"};
const char *const slovakMonthsGenitive[] = {"januára", "februára", "marca",     "apríla",   "mája",      "júna",
                                            "júla",    "augusta",  "septembra", "októbra", "novembra", "decembra"};
const char *const slovakDays[] = {"nedeľa", "pondelok", "utorok", "streda", "štvrtok", "piatok", "sobota"};

struct Culture {
    const char *name;
    QChar decimal;
    QString group;
    // Currency: symbol and the run time's patterns ("$n", "($n)", "n $", "-n $").
    const char *currencyPositive; // nullptr: not held here
    const char *currencyNegative;
    const char *currencySymbol;
    const char *percentPositive; // "n%", "n %"; nullptr: not held here
    const char *percentNegative;
    const char *shortDate, *longDate, *shortTime, *longTime, *monthDay, *yearMonth;
    const char *dateSeparator; // nullptr: not held here
    const char *am, *pm;       // nullptr: not held here
    const char *era;
    const char *const *months;
    const char *const *monthsGenitive; // nullptr: the same as months
    const char *const *monthsShort;    // nullptr: not held here
    const char *const *days;
    const char *const *daysShort; // nullptr: not held here
};

const Culture enUS{"en-US", u'.', QStringLiteral(","), "$n", "($n)", "$", "n%", "-n%",
                   "M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt", "MMMM d", "MMMM yyyy",
                   "/", "AM", "PM", "A.D.", englishMonths, nullptr, englishMonthsShort, englishDays, englishDaysShort};
const Culture invariant{"iv", u'.', QStringLiteral(","), "\u00a4n", "(\u00a4n)", "\u00a4", "n %", "-n %",
                        "MM/dd/yyyy", "dddd, dd MMMM yyyy", "HH:mm", "HH:mm:ss", "MMMM dd", "yyyy MMMM",
                        "/", "AM", "PM", "A.D.", englishMonths, nullptr, englishMonthsShort, englishDays, englishDaysShort};
const Culture skSK{"sk-SK", u',', QString(QChar(0x00a0)), "n \u20ac", "-n \u20ac", "\u20ac", nullptr, nullptr,
                   "d. M. yyyy", "d. MMMM yyyy", "H:mm", "H:mm:ss", "d. MMMM", "MMMM yyyy",
                   nullptr, nullptr, nullptr, nullptr, slovakMonths, slovakMonthsGenitive, nullptr, slovakDays, nullptr};

// Thrown (as a value) where this engine does not hold what the run time would give.
struct NotHeld {
    QString what;
};

// --- decimal digits --------------------------------------------------------------------

// A number as its decimal digits: value = 0.d1d2d3... x 10^point, digits without leading
// or trailing zeros (none for zero).
struct Decimal {
    QString digits;
    int point = 0;
    bool negative = false;

    bool zero() const { return digits.isEmpty(); }

    void trim()
    {
        qsizetype lead = 0;
        while (lead < digits.size() && digits.at(lead) == u'0')
            ++lead;
        digits.remove(0, lead);
        point -= int(lead);
        while (!digits.isEmpty() && digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.isEmpty())
            point = 0;
    }

    // Rounds half away from zero to `decimals` digits after the point.
    void round(int decimals)
    {
        const qsizetype keep = qsizetype(point) + decimals;
        if (keep >= digits.size())
            return;
        if (keep < 0) {
            digits.clear();
            point = 0;
            return;
        }
        const bool up = digits.at(keep) >= u'5';
        digits.truncate(keep);
        if (up) {
            qsizetype i = keep - 1;
            while (i >= 0 && digits.at(i) == u'9') {
                digits[i] = u'0';
                --i;
            }
            if (i < 0) {
                digits.prepend(u'1');
                ++point;
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            }
        }
        trim();
    }

    // Rounds to `significant` digits.
    void roundSignificant(int significant)
    {
        if (!zero())
            round(significant - point);
    }

    // The whole part's digits ("" for none) and exactly `decimals` digits of the fraction.
    QString whole() const
    {
        if (point <= 0)
            return QString();
        return digits.left(point).leftJustified(point, u'0');
    }
    QString fraction(int decimals) const
    {
        QString f;
        for (int k = 0; k < decimals; ++k) {
            const qsizetype at = qsizetype(point) + k;
            f += at >= 0 && at < digits.size() ? digits.at(at) : u'0';
        }
        return f;
    }
    // The fraction's digits, as many as there are.
    QString fraction() const { return fraction(qMax(0, int(digits.size()) - point)); }
};

Decimal decimalOf(qlonglong v)
{
    Decimal d;
    d.negative = v < 0;
    // The magnitude of the smallest bigint does not fit a bigint.
    d.digits = QString::number(qulonglong(v < 0 ? -(v + 1) : v) + (v < 0 ? 1u : 0u));
    d.point = int(d.digits.size());
    d.trim();
    return d;
}

// A float's digits as QString::number writes them in the exponent form with `precision`.
Decimal decimalOf(double v, int precision)
{
    Decimal d;
    d.negative = std::signbit(v) && v != 0;
    const QString e = QString::number(std::fabs(v), 'e', precision); // d.ddde+XX
    const qsizetype at = e.indexOf(u'e');
    d.digits = e.left(at).remove(u'.');
    d.point = e.mid(at + 1).toInt() + 1;
    d.trim();
    return d;
}

QString grouped(const QString &whole, const QString &separator)
{
    QString out;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += whole.at(i);
    }
    return out;
}

QString fixed(const Decimal &d, int decimals, const Culture &c, bool group, int minWhole = 1)
{
    QString whole = d.whole();
    if (whole.size() < minWhole)
        whole = whole.rightJustified(minWhole, u'0');
    QString s = group ? grouped(whole, c.group) : whole;
    if (decimals > 0)
        s += c.decimal + d.fraction(decimals);
    return s;
}

QString exponentText(int exponent, int minDigits, bool plus, const char *letter)
{
    QString s = QLatin1String(letter);
    if (exponent < 0)
        s += u'-';
    else if (plus)
        s += u'+';
    return s + QString::number(std::abs(exponent)).rightJustified(minDigits, u'0');
}

// d.ddd...E+xxx with `decimals` digits after the point.
QString scientific(Decimal d, int decimals, const Culture &c, const char *letter, int minExponentDigits)
{
    d.roundSignificant(decimals + 1);
    const int exponent = d.zero() ? 0 : d.point - 1;
    d.point = 1;
    QString s = d.whole().isEmpty() ? QStringLiteral("0") : d.whole();
    if (decimals > 0)
        s += c.decimal + d.fraction(decimals);
    return s + exponentText(exponent, minExponentDigits, true, letter);
}

// Places a number's text into a pattern such as "$n" or "-n %".
QString placed(const char *pattern, const QString &number)
{
    return QString::fromUtf8(pattern).replace(u'n', number);
}

// --- numbers -----------------------------------------------------------------------------

struct Number {
    bool integral = false;
    qlonglong integer = 0;
    double real = 0;
    // A float on its 15 significant digits, as the run time formats a double.
    Decimal decimal() const { return integral ? decimalOf(integer) : decimalOf(real, 14); }
};

QString withSign(const Decimal &d, const QString &s)
{
    return d.negative && !d.zero() ? u'-' + s : s;
}

// A number in the general form: fixed where its exponent is at least -5 and below `digits`,
// else d.dddE+xx; `d` is rounded to `digits` significant digits already.
QString generalOf(const Decimal &d, int digits, const Culture &c)
{
    if (d.zero())
        return QStringLiteral("0");
    const int exponent = d.point - 1;
    Decimal m = d;
    if (exponent < -5 || exponent >= digits)
        m.point = 1;
    QString s = m.whole().isEmpty() ? QStringLiteral("0") : m.whole();
    const QString f = m.fraction();
    if (!f.isEmpty())
        s += c.decimal + f;
    if (m.point != d.point)
        s += exponentText(exponent, 2, true, "E");
    return withSign(d, s);
}

// The general format: a whole number's digits, a float's 15 (or `precision`) significant
// digits.
QString general(const Number &n, int precision, const Culture &c)
{
    Decimal d = n.decimal();
    if (n.integral && (precision <= 0 || d.point <= precision))
        return generalOf(d, 20, c);
    const int digits = precision > 0 ? precision : 15;
    d.roundSignificant(digits);
    return generalOf(d, digits, c);
}

// The round-trip format of a float: its shortest digits that read back as the same value.
QString roundTrip(double v, const Culture &c)
{
    const Decimal d = decimalOf(v, QLocale::FloatingPointShortest);
    return generalOf(d, 15, c);
}

std::optional<QString> standardNumber(const Number &n, QChar letter, int precision, const Culture &c)
{
    Decimal d = n.decimal();
    const int defaultDecimals = 2;
    const int decimals = precision >= 0 ? precision : defaultDecimals;
    switch (letter.toUpper().unicode()) {
    case u'C': {
        if (!c.currencyPositive)
            throw NotHeld{QStringLiteral("the currency format")};
        d.round(decimals);
        const QString body = fixed(d, decimals, c, true);
        return placed(d.negative && !d.zero() ? c.currencyNegative : c.currencyPositive, body);
    }
    case u'D': {
        if (!n.integral)
            return std::nullopt;
        const QString digits = d.zero() ? QStringLiteral("0") : d.whole();
        return withSign(d, digits.rightJustified(qMax(precision, 1), u'0'));
    }
    case u'E': {
        const QString s = scientific(d, precision >= 0 ? precision : 6, c, letter == u'e' ? "e" : "E", 3);
        return withSign(d, s);
    }
    case u'F':
        d.round(decimals);
        return withSign(d, fixed(d, decimals, c, false));
    case u'G':
        return general(n, precision, c);
    case u'N':
        d.round(decimals);
        return withSign(d, fixed(d, decimals, c, true));
    case u'P': {
        if (!c.percentPositive)
            throw NotHeld{QStringLiteral("the percent format")};
        d.point += 2;
        d.round(decimals);
        const QString body = fixed(d, decimals, c, true);
        return placed(d.negative && !d.zero() ? c.percentNegative : c.percentPositive, body);
    }
    case u'R':
        if (n.integral)
            return std::nullopt;
        return roundTrip(n.real, c);
    case u'X': {
        if (!n.integral)
            return std::nullopt;
        const bool wide = n.integer < std::numeric_limits<qint32>::min() || n.integer > std::numeric_limits<qint32>::max();
        const qulonglong bits = wide ? qulonglong(n.integer) : qulonglong(quint32(qint32(n.integer)));
        QString s = QString::number(bits, 16).rightJustified(qMax(precision, 1), u'0');
        return letter == u'X' ? s.toUpper() : s;
    }
    default:
        return std::nullopt;
    }
}

// A custom format in pieces: literal text (quoted with ' or ", or one character after \)
// and the format's own characters, one piece each.
struct Piece {
    bool literal = false;
    QString text;
    bool is(char16_t c) const { return !literal && text.size() == 1 && text.at(0) == c; }
};
using Pieces = QList<Piece>;

// False for a quote left open or a \ at the end, which the run time refuses.
bool piecesOf(const QString &format, Pieces *out)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == u'\'' || ch == u'"') {
            const qsizetype end = format.indexOf(ch, i + 1);
            if (end < 0)
                return false;
            *out << Piece{true, format.mid(i + 1, end - i - 1)};
            i = end;
        } else if (ch == u'\\') {
            if (i + 1 >= format.size())
                return false;
            *out << Piece{true, format.at(++i)};
        } else {
            *out << Piece{false, ch};
        }
    }
    return true;
}

// One section of a custom number format, read once.
struct NumberPattern {
    Pieces pieces;
    int wholePlaceholders = 0;
    int minWhole = 0;     // placeholders from the first '0' to the point
    int maxFraction = 0;
    int minFraction = 0;  // up to the last '0' after the point
    bool group = false;
    int scale = 0;        // powers of ten: % +2, per mille +3, each trailing ',' -3
    qsizetype exponentAt = -1; // the piece of E or e that starts the exponent
    bool exponentPlus = false;
    int exponentDigits = 0;
};

// The exponent that starts at piece `at` (E or e, a sign, zeros): how many zeros, 0 when none.
int exponentZeros(const Pieces &p, qsizetype at, bool *plus)
{
    qsizetype k = at + 1;
    *plus = k < p.size() && p.at(k).is(u'+');
    if (k < p.size() && (p.at(k).is(u'+') || p.at(k).is(u'-')))
        ++k;
    int zeros = 0;
    while (k < p.size() && p.at(k).is(u'0')) {
        ++zeros;
        ++k;
    }
    return zeros;
}

NumberPattern readPattern(const Pieces &pieces)
{
    NumberPattern p;
    p.pieces = pieces;
    bool afterPoint = false, seenZero = false;
    int pendingCommas = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        if (piece.literal)
            continue;
        const QChar ch = piece.text.at(0);
        if (ch == u'0' || ch == u'#') {
            if (pendingCommas > 0 && !afterPoint)
                p.group = true;
            pendingCommas = 0;
            if (afterPoint) {
                ++p.maxFraction;
                if (ch == u'0')
                    p.minFraction = p.maxFraction;
            } else {
                ++p.wholePlaceholders;
                seenZero = seenZero || ch == u'0';
                if (seenZero)
                    ++p.minWhole;
            }
        } else if (ch == u'.' && !afterPoint) {
            p.scale -= 3 * pendingCommas;
            pendingCommas = 0;
            afterPoint = true;
        } else if (ch == u',' && !afterPoint && p.wholePlaceholders > 0) {
            ++pendingCommas;
        } else if (ch == u'%') {
            p.scale += 2;
        } else if (ch == QChar(0x2030)) {
            p.scale += 3;
        } else if ((ch == u'E' || ch == u'e') && p.exponentAt < 0) {
            bool plus = false;
            const int zeros = exponentZeros(pieces, i, &plus);
            if (zeros > 0) {
                p.exponentAt = i;
                p.exponentPlus = plus;
                p.exponentDigits = zeros;
                i += zeros + (i + 1 < pieces.size() && !pieces.at(i + 1).is(u'0') ? 1 : 0);
            }
        }
    }
    if (!afterPoint)
        p.scale -= 3 * pendingCommas;
    return p;
}

// Writes the number into the pattern: whole digits right-aligned into the whole part's
// placeholders (any more at the first of them), fraction digits into the fraction's.
QString applyPattern(const NumberPattern &p, Decimal d, const Culture &c, bool sign)
{
    int exponent = 0;
    if (!d.zero())
        d.point += p.scale;
    if (p.exponentAt >= 0 && !d.zero()) {
        const int wholeDigits = qMax(1, p.wholePlaceholders);
        d.roundSignificant(wholeDigits + p.maxFraction);
        exponent = d.point - wholeDigits;
        d.point = wholeDigits;
    } else {
        d.round(p.maxFraction);
    }
    QString whole = d.whole();
    if (whole.size() < p.minWhole)
        whole = whole.rightJustified(p.minWhole, u'0');
    QString fraction = d.fraction(p.maxFraction);
    while (fraction.size() > p.minFraction && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString out;
    int wholeLeft = p.wholePlaceholders; // placeholders left, this one included
    qsizetype wholeAt = 0;               // next digit of `whole` to write
    qsizetype fractionAt = 0;
    bool afterPoint = false;
    for (qsizetype i = 0; i < p.pieces.size(); ++i) {
        const Piece &piece = p.pieces.at(i);
        if (piece.literal) {
            out += piece.text;
            continue;
        }
        const QChar ch = piece.text.at(0);
        if (i == p.exponentAt) {
            const char letter[2] = {char(ch.unicode()), 0};
            out += exponentText(exponent, p.exponentDigits, p.exponentPlus, letter);
            bool plus = false;
            i += exponentZeros(p.pieces, i, &plus) + (i + 1 < p.pieces.size() && !p.pieces.at(i + 1).is(u'0') ? 1 : 0);
        } else if ((ch == u'0' || ch == u'#') && afterPoint) {
            if (fractionAt < fraction.size())
                out += fraction.at(fractionAt++);
        } else if (ch == u'0' || ch == u'#') {
            // The first placeholder takes the digits the others leave; each other one its own.
            const qsizetype remaining = whole.size() - wholeAt;
            const qsizetype take = wholeLeft == p.wholePlaceholders ? remaining - (wholeLeft - 1) : (remaining >= wholeLeft ? 1 : 0);
            for (qsizetype k = 0; k < take; ++k) {
                out += whole.at(wholeAt++);
                const qsizetype after = whole.size() - wholeAt;
                if (p.group && after > 0 && after % 3 == 0)
                    out += c.group;
            }
            --wholeLeft;
        } else if (ch == u'.') {
            // Without a placeholder before the point its whole digits stand there.
            if (!afterPoint && p.wholePlaceholders == 0)
                out += p.group ? grouped(whole, c.group) : whole;
            if (!afterPoint && !fraction.isEmpty())
                out += c.decimal;
            afterPoint = true;
        } else if (ch != u',') {
            out += ch;
        }
    }
    if (sign && d.negative && !d.zero())
        out.prepend(u'-');
    return out;
}

// Up to three sections split at ';': positive (and all), negative, zero.
std::optional<QString> customNumber(const Number &n, const QString &format, const Culture &c)
{
    Pieces pieces;
    if (!piecesOf(format, &pieces))
        return std::nullopt;
    QList<Pieces> parts{Pieces()};
    for (const Piece &piece : std::as_const(pieces)) {
        if (piece.is(u';'))
            parts << Pieces();
        else
            parts.last() << piece;
    }
    const Decimal d = n.decimal();
    if (parts.size() >= 3 && d.zero() && !parts.at(2).isEmpty())
        return applyPattern(readPattern(parts.at(2)), d, c, false);
    if (parts.size() >= 2 && d.negative && !d.zero() && !parts.at(1).isEmpty()) {
        Decimal magnitude = d;
        magnitude.negative = false;
        return applyPattern(readPattern(parts.at(1)), magnitude, c, false);
    }
    return applyPattern(readPattern(parts.at(0)), d, c, true);
}

std::optional<QString> formatNumber(const Number &n, const QString &format, const Culture &c)
{
    if (format.isEmpty())
        return general(n, -1, c);
    static const QRegularExpression standard(QStringLiteral("^([A-Za-z])(\\d{0,2})$"));
    const auto m = standard.match(format);
    if (m.hasMatch())
        return standardNumber(n, m.captured(1).at(0), m.captured(2).isEmpty() ? -1 : m.captured(2).toInt(), c);
    return customNumber(n, format, c);
}

// --- dates -------------------------------------------------------------------------------

// Whether a format shows the day's number (d or dd), which makes the month's name genitive.
bool usesDayNumber(const Pieces &pieces)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        qsizetype run = 0;
        while (i + run < pieces.size() && pieces.at(i + run).is(u'd'))
            ++run;
        if (run > 0 && run <= 2)
            return true;
        i += qMax<qsizetype>(run, 1) - 1;
    }
    return false;
}

QString two(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

QString offsetText(int minutes, int parts)
{
    const QChar sign = minutes < 0 ? u'-' : u'+';
    const int m = std::abs(minutes);
    if (parts == 1)
        return sign + QString::number(m / 60);
    if (parts == 2)
        return sign + two(m / 60);
    return sign + two(m / 60) + u':' + two(m % 60);
}

// d, dd, ddd, dddd (and M ... MMMM): the number, two digits, the short name, the name.
QString numberOrName(qsizetype run, int value, const char *const *shortNames, const char *const *names, int index,
                     const char *what)
{
    if (run <= 2)
        return run == 1 ? QString::number(value) : two(value);
    if (run == 3) {
        if (!shortNames)
            throw NotHeld{QLatin1String(what)};
        return QString::fromUtf8(shortNames[index]);
    }
    return QString::fromUtf8(names[index]);
}

// The offset of a value: its own, or (a datetime's) the server's local zone's on that day.
int offsetOf(const ServerDateTime &v)
{
    if (v.hasOffset)
        return v.offsetMinutes;
    return v.local().offsetFromUtc() / 60;
}

// A custom date and time format; std::nullopt where the run time would fail.
std::optional<QString> customDate(const ServerDateTime &v, const QString &format, const Culture &c)
{
    Pieces pieces;
    if (!piecesOf(format, &pieces))
        return std::nullopt;
    const QDate date = v.date;
    const qint64 ticks = v.ticks;
    const int hour = int(ticks / 36000000000LL), minute = int(ticks / 600000000LL % 60), second = int(ticks / 10000000 % 60);
    const QString fraction = QString::number(ticks % 10000000).rightJustified(7, u'0');
    const bool genitive = c.monthsGenitive && usesDayNumber(pieces);
    QString out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces.at(i);
        if (piece.literal) {
            out += piece.text;
            continue;
        }
        const QChar ch = piece.text.at(0);
        qsizetype run = 1;
        while (i + run < pieces.size() && pieces.at(i + run).is(ch.unicode()))
            ++run;
        switch (ch.unicode()) {
        case u'%':
            if (run > 1)
                return std::nullopt;
            break;
        case u'd':
            out += numberOrName(run, date.day(), c.daysShort, c.days, date.dayOfWeek() % 7, "ddd");
            break;
        case u'M':
            out += numberOrName(run, date.month(), c.monthsShort, genitive ? c.monthsGenitive : c.months, date.month() - 1,
                                "MMM");
            break;
        case u'y':
            if (run == 1)
                out += QString::number(date.year() % 100);
            else if (run == 2)
                out += two(date.year() % 100);
            else
                out += QString::number(date.year()).rightJustified(int(run), u'0');
            break;
        case u'h': {
            const int h12 = hour % 12 == 0 ? 12 : hour % 12;
            out += run == 1 ? QString::number(h12) : two(h12);
            break;
        }
        case u'H':
            out += run == 1 ? QString::number(hour) : two(hour);
            break;
        case u'm':
            out += run == 1 ? QString::number(minute) : two(minute);
            break;
        case u's':
            out += run == 1 ? QString::number(second) : two(second);
            break;
        case u'f':
        case u'F': {
            if (run > 7)
                return std::nullopt;
            QString f = fraction.left(run);
            if (ch == u'F') {
                while (f.endsWith(u'0'))
                    f.chop(1);
                if (f.isEmpty() && out.endsWith(u'.'))
                    out.chop(1);
            }
            out += f;
            break;
        }
        case u't': {
            if (!c.am)
                throw NotHeld{QStringLiteral("tt")};
            const QString designator = QString::fromUtf8(hour < 12 ? c.am : c.pm);
            out += run == 1 ? designator.left(1) : designator;
            break;
        }
        case u'g':
            if (!c.era)
                throw NotHeld{QStringLiteral("g")};
            out += QString::fromUtf8(c.era);
            break;
        case u'z':
            out += offsetText(offsetOf(v), int(qMin<qsizetype>(run, 3)));
            break;
        case u'K':
            if (v.hasOffset)
                out += offsetText(v.offsetMinutes, 3);
            run = 1;
            break;
        case u':':
            out += u':';
            run = 1;
            break;
        case u'/':
            if (!c.dateSeparator)
                throw NotHeld{QStringLiteral("/")};
            out += QString::fromUtf8(c.dateSeparator);
            run = 1;
            break;
        default:
            out += QString(int(run), ch);
        }
        i += run - 1;
    }
    return out;
}

// The value at UTC (a datetimeoffset's; other values are taken as they are).
ServerDateTime universal(const ServerDateTime &v)
{
    if (!v.hasOffset)
        return v;
    ServerDateTime u = v;
    const qint64 day = 864000000000LL;
    qint64 t = v.ticks - qint64(v.offsetMinutes) * 600000000LL;
    int days = 0;
    while (t < 0) {
        t += day;
        --days;
    }
    while (t >= day) {
        t -= day;
        ++days;
    }
    u.ticks = t;
    u.date = v.date.addDays(days);
    u.hasOffset = false;
    return u;
}

std::optional<QString> formatDate(const ServerDateTime &v, const QString &given, const Culture &c)
{
    const QString format = given.isEmpty() ? QStringLiteral("G") : given;
    if (format.size() != 1)
        return customDate(v, format, c);
    const auto pattern = [&](const char *a, const char *b = nullptr) {
        return customDate(v, b ? QString::fromUtf8(a) + u' ' + QString::fromUtf8(b) : QString::fromUtf8(a), c);
    };
    switch (format.at(0).unicode()) {
    case u'd': return pattern(c.shortDate);
    case u'D': return pattern(c.longDate);
    case u'f': return pattern(c.longDate, c.shortTime);
    case u'F': return pattern(c.longDate, c.longTime);
    case u'g': return pattern(c.shortDate, c.shortTime);
    case u'G': return pattern(c.shortDate, c.longTime);
    case u'm':
    case u'M': return pattern(c.monthDay);
    case u'y':
    case u'Y': return pattern(c.yearMonth);
    case u't': return pattern(c.shortTime);
    case u'T': return pattern(c.longTime);
    case u'o':
    case u'O':
        return customDate(v, v.hasOffset ? QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss.fffffffzzz")
                                         : QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss.fffffff"), invariant);
    case u'r':
    case u'R': return customDate(universal(v), QStringLiteral("ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"), invariant);
    case u's': return customDate(v, QStringLiteral("yyyy'-'MM'-'dd'T'HH':'mm':'ss"), invariant);
    case u'u': return customDate(universal(v), QStringLiteral("yyyy'-'MM'-'dd HH':'mm':'ss'Z'"), invariant);
    case u'U': throw NotHeld{QStringLiteral("U")};
    default: return std::nullopt;
    }
}

// --- the function --------------------------------------------------------------------------

// The culture a name stands for; nullptr after the error (the server's 9818 for a name that
// is none, this engine's own for a culture it does not hold).
const Culture *cultureFor(sqlite3_context *ctx, sqlite3_value *arg)
{
    if (!arg)
        return &enUS;
    const QString name = null(arg) ? QStringLiteral("NULL") : textOf(arg);
    const QString key = name.toLower().replace(u'_', u'-');
    if (key == u"en-us" || key == u"en")
        return &enUS;
    if (key == u"sk-sk" || key == u"sk")
        return &skSK;
    if (key == u"iv")
        return &invariant;
    static const QRegularExpression tag(QStringLiteral("^[a-z]{2,3}(-[a-z0-9]{1,8})*$"));
    if (!null(arg) && tag.match(key).hasMatch()) {
        giveError(ctx, "0A000", 0,
                  QStringLiteral("FORMAT with the culture '%1' is not available in the embedded engine.").arg(name));
        return nullptr;
    }
    giveError(ctx, "42000", 9818,
              QStringLiteral("The culture parameter '%1' provided in the function call is not supported.").arg(name));
    return nullptr;
}

} // namespace

void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2 || argc > 3)
        return giveError(ctx, "42000", 189, QStringLiteral("The format function requires 2 to 3 arguments."));
    const Culture *culture = cultureFor(ctx, argc > 2 ? argv[2] : nullptr);
    if (!culture || null(argv[0]))
        return culture ? sqlite3_result_null(ctx) : void();
    const QString format = null(argv[1]) ? QString() : textOf(argv[1]);
    try {
        std::optional<QString> out;
        if (number(argv[0])) {
            Number n;
            n.integral = sqlite3_value_type(argv[0]) == SQLITE_INTEGER;
            n.integer = sqlite3_value_int64(argv[0]);
            n.real = sqlite3_value_double(argv[0]);
            out = formatNumber(n, format, *culture);
        } else {
            ServerDateTime v;
            if (!parseServerDateTime(textOf(argv[0]), &v))
                return giveError(ctx, "42000", 8116,
                                 QStringLiteral("Argument data type varchar is invalid for argument 1 of format function."));
            out = formatDate(v, format, *culture);
        }
        if (!out)
            return sqlite3_result_null(ctx);
        giveText(ctx, out->left(4000));
    } catch (const NotHeld &n) {
        giveError(ctx, "0A000", 0,
                  QStringLiteral("FORMAT with '%1' in the culture '%2' is not available in the embedded engine.")
                      .arg(n.what, QLatin1String(culture->name)));
    }
}

} // namespace sql::sqlite
