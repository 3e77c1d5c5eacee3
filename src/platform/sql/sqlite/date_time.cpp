// The server's date and time values read and written: the literals a statement or a column
// may hold, the datetime's stored form and its precision of 1/300 s, the CONVERT styles, and
// the datetime2 and datetimeoffset forms.

#include "platform/sql/sqlite/date_time.h"

#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <cmath>

namespace sql::sqlite {

using namespace library;

namespace {

const char *const monthNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};

int monthFromName(const QString &name)
{
    const QString n = name.left(3).toLower();
    for (int i = 0; i < 12; ++i)
        if (n == QLatin1String(monthNames[i]))
            return i + 1;
    return 0;
}

QTime parseTime(const QString &t, bool *ok)
{
    *ok = true;
    const QString s = t.trimmed();
    if (s.isEmpty())
        return QTime(0, 0);
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.:](\d{1,3}))?)?\s*([AaPp][Mm])?$)"));
    const auto m = re.match(s);
    if (!m.hasMatch()) {
        *ok = false;
        return QTime();
    }
    int h = m.captured(1).toInt();
    const QString ampm = m.captured(5).toUpper();
    if (ampm == u"PM" && h < 12)
        h += 12;
    if (ampm == u"AM" && h == 12)
        h = 0;
    QString ms = m.captured(4);
    int msec = 0;
    if (!ms.isEmpty()) {
        // After '.' the digits are a fraction; after ':' (style 113) they are milliseconds.
        const bool fraction = s.contains(u'.');
        if (fraction)
            ms = QString(ms + QStringLiteral("00")).left(3);
        msec = ms.toInt();
    }
    QTime time(h, m.captured(2).toInt(), m.captured(3).toInt(), msec);
    if (!time.isValid())
        *ok = false;
    return time;
}

int fourDigitYear(int y, int digits)
{
    if (digits <= 2)
        return y < 50 ? 2000 + y : 1900 + y; // SQL Server's two-digit year cutoff 2049
    return y;
}

// The forms the system's statements and columns use, read without regular expressions:
// "yyyy-mm-dd hh:mi:ss.mmm", "yyyy-mm-dd", "dd.mm.yyyy"/"dd/mm/yyyy" (day first styles) and
// the record key "dd mon yyyy hh:mi:ss:mmm". Anything else goes the general way.
bool quickDateTime(const QString &s, int style, QDateTime *out)
{
    auto num = [&](int from, int count, int *value) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *value = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    const qsizetype n = s.size();
    if ((n == 23 || n == 10) && s.at(4) == u'-' && s.at(7) == u'-') {
        if (!num(0, 4, &y) || !num(5, 2, &mo) || !num(8, 2, &d))
            return false;
        if (n == 23 && !(s.at(10) == u' ' && s.at(13) == u':' && s.at(16) == u':' && s.at(19) == u'.' && num(11, 2, &h)
                         && num(14, 2, &mi) && num(17, 2, &sec) && num(20, 3, &ms)))
            return false;
    } else if (n == 10 && (style == 103 || style == 104 || style == 105) && s.at(2) == s.at(5)
               && (s.at(2) == u'.' || s.at(2) == u'/' || s.at(2) == u'-')) {
        if (!num(0, 2, &d) || !num(3, 2, &mo) || !num(6, 4, &y))
            return false;
    } else if (n == 24 && s.at(2) == u' ' && s.at(6) == u' ' && s.at(11) == u' ' && s.at(14) == u':' && s.at(17) == u':'
               && s.at(20) == u':') {
        mo = monthFromName(s.mid(3, 3));
        if (!mo || !num(0, 2, &d) || !num(7, 4, &y) || !num(12, 2, &h) || !num(15, 2, &mi) || !num(18, 2, &sec)
            || !num(21, 3, &ms))
            return false;
    } else {
        return false;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid() || y < 1753)
        return false;
    *out = QDateTime(date, time);
    return true;
}

QString fractionText(qint64 ticks, int precision)
{
    if (precision <= 0)
        return QString();
    return u'.' + QString::number(ticks % ticksPerSecond).rightJustified(7, u'0').left(precision);
}

} // namespace

QDateTime parseDateTime(const QString &input, int style, bool *ok, bool *outOfRange)
{
    *ok = true;
    if (outOfRange)
        *outOfRange = false;
    const QString s = input.trimmed();
    if (s.isEmpty())
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    QDateTime quick;
    if (quickDateTime(s, style, &quick))
        return quick;
    auto finish = [&](int y, int mo, int d, const QString &timePart) -> QDateTime {
        const QDate date(y, mo, d);
        bool timeOk = false;
        const QTime time = parseTime(timePart, &timeOk);
        if (!date.isValid() || !timeOk || y < 1753) {
            *ok = false;
            if (outOfRange)
                *outOfRange = timeOk;
            return QDateTime();
        }
        return QDateTime(date, time);
    };
    QRegularExpressionMatch m;
    // ISO forms: yyyy-mm-dd[ hh:mi...], yyyymmdd[ hh:mi...], yyyy.mm.dd
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})[-./](\d{1,2})[-./](\d{1,2})(?:[ T](.*))?$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:\s+(.*))?$)"));
    static const QRegularExpression numeric(
        QStringLiteral(R"(^(\d{1,2})[-./](\d{1,2})[-./](\d{2}|\d{4})(?:\s+(.*))?$)"));
    static const QRegularExpression alphaDayFirst(
        QStringLiteral(R"(^(\d{1,2})[ -]([A-Za-z]{3,9})[ -,]*(\d{2}|\d{4})(?:\s+(.*))?$)"));
    static const QRegularExpression alphaMonthFirst(
        QStringLiteral(R"(^([A-Za-z]{3,9})\s+(\d{1,2}),?\s+(\d{2}|\d{4})(?:\s+(.*))?$)"));
    if ((m = iso.match(s)).hasMatch())
        return finish(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4));
    if ((m = compact.match(s)).hasMatch())
        return finish(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4));
    // The server's other unseparated forms: yymmdd, and a year alone (its 1 January).
    static const QRegularExpression shortCompact(QStringLiteral(R"(^(\d{2})(\d{2})(\d{2})(?:\s+(.*))?$)"));
    static const QRegularExpression yearOnly(QStringLiteral(R"(^(\d{4})(?:\s+(.*))?$)"));
    if ((m = shortCompact.match(s)).hasMatch())
        return finish(fourDigitYear(m.captured(1).toInt(), 2), m.captured(2).toInt(), m.captured(3).toInt(),
                      m.captured(4));
    if ((m = yearOnly.match(s)).hasMatch())
        return finish(m.captured(1).toInt(), 1, 1, m.captured(2));
    if ((m = alphaDayFirst.match(s)).hasMatch()) {
        const int mo = monthFromName(m.captured(2));
        if (mo)
            return finish(fourDigitYear(m.captured(3).toInt(), int(m.captured(3).size())), mo,
                          m.captured(1).toInt(), m.captured(4));
    }
    if ((m = alphaMonthFirst.match(s)).hasMatch()) {
        const int mo = monthFromName(m.captured(1));
        if (mo)
            return finish(fourDigitYear(m.captured(3).toInt(), int(m.captured(3).size())), mo,
                          m.captured(2).toInt(), m.captured(4));
    }
    if ((m = numeric.match(s)).hasMatch()) {
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        const int y = fourDigitYear(m.captured(3).toInt(), int(m.captured(3).size()));
        // Styles 103, 104, 105 (and their two-digit forms) read day first; without a style
        // the server's default language reads month first.
        const bool dayFirst = style == 103 || style == 104 || style == 105 || style == 3 || style == 4
            || style == 5 || style == 113 || style == 13 || style == 106 || style == 131;
        return dayFirst ? finish(y, b, a, m.captured(4)) : finish(y, a, b, m.captured(4));
    }
    *ok = false;
    return QDateTime();
}

QString canonicalDateTime(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString formatDateTime(const QDateTime &dt, int style)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    const QString mon = QString::fromLatin1(monthNames[d.month() - 1]);
    const QString Mon = mon.left(1).toUpper() + mon.mid(1);
    const QString yyyy = QString::number(d.year()).rightJustified(4, u'0');
    const QString yy = yyyy.right(2);
    const QString hms = two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second());
    const QString ms = QString::number(t.msec()).rightJustified(3, u'0');
    // Spelled out as QString: a deduced return type would be a builder over temporaries that
    // are gone when it is read.
    auto ampm = [&]() -> QString {
        int h = t.hour() % 12;
        if (h == 0)
            h = 12;
        return QString::number(h).rightJustified(2, u' ') + u':' + two(t.minute())
            + (t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    };
    switch (style) {
    case 1: return two(d.month()) + u'/' + two(d.day()) + u'/' + yy;
    case 101: return two(d.month()) + u'/' + two(d.day()) + u'/' + yyyy;
    case 2: return yy + u'.' + two(d.month()) + u'.' + two(d.day());
    case 102: return yyyy + u'.' + two(d.month()) + u'.' + two(d.day());
    case 3: return two(d.day()) + u'/' + two(d.month()) + u'/' + yy;
    case 103: return two(d.day()) + u'/' + two(d.month()) + u'/' + yyyy;
    case 4: return two(d.day()) + u'.' + two(d.month()) + u'.' + yy;
    case 104: return two(d.day()) + u'.' + two(d.month()) + u'.' + yyyy;
    case 5: return two(d.day()) + u'-' + two(d.month()) + u'-' + yy;
    case 105: return two(d.day()) + u'-' + two(d.month()) + u'-' + yyyy;
    case 106: return two(d.day()) + u' ' + Mon + u' ' + yyyy;
    case 108:
    case 8: return hms;
    case 112: return yyyy + two(d.month()) + two(d.day());
    case 12: return yy + two(d.month()) + two(d.day());
    case 13:
    case 113: return two(d.day()) + u' ' + Mon + u' ' + yyyy + u' ' + hms + u':' + ms;
    case 20:
    case 120: return yyyy + u'-' + two(d.month()) + u'-' + two(d.day()) + u' ' + hms;
    case 21:
    case 121: return canonicalDateTime(dt);
    case 23: return yyyy + u'-' + two(d.month()) + u'-' + two(d.day());
    default: // 0 / 100: "mon dd yyyy hh:miAM"
        return Mon + u' ' + QString::number(d.day()).rightJustified(2, u' ') + u' ' + yyyy + u' ' + ampm();
    }
}

bool looksLikeStoredDateTime(const QString &s)
{
    static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)"));
    return s.size() == 23 && re.match(s).hasMatch();
}

// A time as datetime keeps it: milliseconds in steps of 1/300 s (.000, .003, .007).
QDateTime datetimePrecision(const QDateTime &dt)
{
    const int ms = dt.time().msec();
    const int ticks = int(std::lround(ms * 0.3));
    const int rounded = int(std::lround(ticks / 0.3));
    return dt.addMSecs(rounded - ms);
}

QDateTime storedDateTime(sqlite3_value *v, bool *ok)
{
    const QString s = text(v);
    *ok = false;
    if (!looksLikeStoredDateTime(s))
        return QDateTime();
    return parseDateTime(s, 0, ok);
}

QDateTime argDateTime(sqlite3_value *v, bool *ok)
{
    if (number(v)) {
        *ok = true;
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(qint64(std::llround(sqlite3_value_double(v) * 86400000.0)));
    }
    return parseDateTime(text(v), 0, ok);
}

// A datetime result: the server's overflow error when it falls outside the datetime's
// years 1753 to 9999.
void resultDateTime(sqlite3_context *ctx, const QDateTime &dt)
{
    if (!dt.isValid() || dt.date().year() < 1753 || dt.date().year() > 9999)
        return giveError(ctx, "22008", 517, QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
    giveText(ctx, canonicalDateTime(dt));
}

namespace {

// Whether a datetime (at its type's precision) lies within the type's range: smalldatetime
// from 1900-01-01 to 2079-06-06 23:59, the others (as far as the engine reads them) from 1753
// to 9999.
bool withinRange(const QDateTime &dt, const QString &type)
{
    if (!dt.isValid())
        return false;
    if (type == u"smalldatetime")
        return dt >= QDateTime(QDate(1900, 1, 1), QTime(0, 0)) && dt <= QDateTime(QDate(2079, 6, 6), QTime(23, 59));
    return dt.date().year() >= 1753 && dt.date().year() <= 9999;
}

void giveWithin(sqlite3_context *ctx, QDateTime dt, const QString &type, bool fromNumber)
{
    if (type == u"date")
        dt.setTime(QTime(0, 0));
    dt = datetimePrecision(dt);
    if (withinRange(dt, type))
        return giveText(ctx, canonicalDateTime(dt));
    if (!fromNumber)
        return dateTextError(ctx, true, type);
    giveError(ctx, "22003", 8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(type));
}

} // namespace

void giveNumberAsDateTime(sqlite3_context *ctx, double days, const QString &type)
{
    // Further than any date reaches: the overflow, never a wrapped number of milliseconds.
    const QDateTime dt = std::fabs(days) < 4e6
        ? QDateTime(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(qint64(std::llround(days * 86400000.0)))
        : QDateTime();
    giveWithin(ctx, dt, type, true);
}

void giveTextAsDateTime(sqlite3_context *ctx, const QDateTime &dt, const QString &type)
{
    giveWithin(ctx, dt, type, false);
}

void dateTextError(sqlite3_context *ctx, bool outOfRange, const QString &type)
{
    if (!outOfRange)
        return dateConversionError(ctx);
    giveError(ctx, "22007", 242,
              QStringLiteral("The conversion of a varchar data type to a %1 data type resulted in an out-of-range value.")
                  .arg(type));
}

void dateConversionError(sqlite3_context *ctx)
{
    giveError(ctx, "22007", 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
}

QString dateOnly(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString timeText(qint64 ticks, int precision)
{
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    return two(ticks / (3600 * ticksPerSecond)) + u':' + two(ticks / (60 * ticksPerSecond) % 60) + u':'
        + two(ticks / ticksPerSecond % 60) + fractionText(ticks, precision);
}

QDateTime ServerDateTime::local() const
{
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ticks / 10000)));
}

bool parseServerDateTime(const QString &text, ServerDateTime *out)
{
    ServerDateTime v;
    const QString s = text.trimmed();
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,7}))?)?)?\s*(?:([+-])(\d{1,2}):(\d{2})|(Z))?$)"));
    const auto m = re.match(s);
    if (m.hasMatch()) {
        v.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), sec = m.captured(6).toInt();
        if (!v.date.isValid() || h > 23 || mi > 59 || sec > 59)
            return false;
        v.ticks = ((h * 60LL + mi) * 60 + sec) * ticksPerSecond + m.captured(7).leftJustified(7, u'0').toLongLong();
        v.dateOnly = m.captured(4).isEmpty();
        // The stored form of a datetime (its three digits) is a datetime; any other text
        // reads as a datetime2 or datetimeoffset of seven.
        v.precision = s.size() == 23 && m.captured(7).size() == 3 && m.captured(8).isEmpty() ? 3 : 7;
        if (!m.captured(8).isEmpty() || !m.captured(11).isEmpty()) {
            v.hasOffset = true;
            v.offsetMinutes = m.captured(11).isEmpty()
                ? (m.captured(8) == u"-" ? -1 : 1) * (m.captured(9).toInt() * 60 + m.captured(10).toInt())
                : 0;
            if (std::abs(v.offsetMinutes) > 840)
                return false;
        }
        *out = v;
        return true;
    }
    bool ok = false;
    const QDateTime dt = parseDateTime(s, 0, &ok);
    if (!ok)
        return false;
    v.date = dt.date();
    v.ticks = qint64(dt.time().msecsSinceStartOfDay()) * 10000;
    *out = v;
    return true;
}

QString serverDateTimeText(const ServerDateTime &v)
{
    QString s = v.date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + timeText(v.ticks, v.precision);
    if (v.hasOffset) {
        const int m = std::abs(v.offsetMinutes);
        s += QStringLiteral(" %1%2:%3")
                 .arg(QChar(v.offsetMinutes < 0 ? u'-' : u'+'))
                 .arg(m / 60, 2, 10, QChar(u'0'))
                 .arg(m % 60, 2, 10, QChar(u'0'));
    }
    return s;
}

} // namespace sql::sqlite
