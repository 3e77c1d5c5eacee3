// Dates built from their parts (DATETIMEFROMPARTS and the others of the datetime2, time,
// smalldatetime and datetimeoffset types), moved between time zone offsets
// (TODATETIMEOFFSET, SWITCHOFFSET, SYSDATETIMEOFFSET) and cut to a part (DATETRUNC).

#include "platform/sql/sqlite/date_time.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

namespace sql::sqlite {

using namespace library;

namespace {

void constructionError(sqlite3_context *ctx, const char *type)
{
    giveError(ctx, "22007", 289,
              QStringLiteral("Cannot construct data type %1, some of the arguments have values which are not valid.")
                  .arg(QLatin1String(type)));
}

qlonglong intArg(sqlite3_value *v)
{
    return sqlite3_value_int64(v);
}

// The date and time of the parts at argv[0..6) (year to seconds), false when any is out of
// its range.
bool partsDateTime(sqlite3_value **argv, int count, QDate *date, qint64 *ticks)
{
    qlonglong p[6] = {0, 1, 1, 0, 0, 0};
    for (int k = 0; k < count; ++k)
        p[k] = intArg(argv[k]);
    for (qlonglong v : p)
        if (v < 0 || v > 9999)
            return false;
    *date = QDate(int(p[0]), int(p[1]), int(p[2]));
    if (!date->isValid() || p[0] < 1 || p[3] > 23 || p[4] > 59 || p[5] > 59)
        return false;
    *ticks = ((p[3] * 60 + p[4]) * 60 + p[5]) * ticksPerSecond;
    return true;
}

// The fraction of a second in ticks for `fractions` at `precision` digits, false when
// either is out of range.
bool fractionTicks(qlonglong fractions, qlonglong precision, qint64 *ticks)
{
    if (precision < 0 || precision > 7)
        return false;
    qlonglong limit = 1;
    for (int k = 0; k < precision; ++k)
        limit *= 10;
    if (fractions < 0 || fractions >= limit)
        return false;
    *ticks = fractions * (ticksPerSecond / limit);
    return true;
}

// The precision argument of a parts function: the server refuses NULL and values beyond 0..7.
bool precisionArg(sqlite3_context *ctx, sqlite3_value *v, const char *type, int *precision)
{
    if (null(v) || intArg(v) < 0 || intArg(v) > 7) {
        giveError(ctx, "42000", 10760,
                  QStringLiteral("Scale argument is not valid. Valid expressions for data type %1 scale argument are "
                                 "integer constants and integer constant expressions.")
                      .arg(QLatin1String(type)));
        return false;
    }
    *precision = int(intArg(v));
    return true;
}

// The other arguments NULL (the precision, argument `precisionAt`, is checked first).
bool otherNull(sqlite3_context *ctx, int argc, sqlite3_value **argv, int precisionAt)
{
    for (int k = 0; k < argc; ++k)
        if (k != precisionAt && null(argv[k])) {
            sqlite3_result_null(ctx);
            return true;
        }
    return false;
}

// The date, time and fraction of DATETIME2FROMPARTS and DATETIMEOFFSETFROMPARTS (year to
// fractions at argv[0..7), the precision at `precisionAt`); false when the result is set
// instead: the server's error, or NULL for a NULL part.
bool fractionalParts(sqlite3_context *ctx, int argc, sqlite3_value **argv, int precisionAt, const char *type,
                     ServerDateTime *v)
{
    int precision = 0;
    if (!precisionArg(ctx, argv[precisionAt], type, &precision) || otherNull(ctx, argc, argv, precisionAt))
        return false;
    qint64 fraction = 0;
    if (!partsDateTime(argv, 6, &v->date, &v->ticks) || !fractionTicks(intArg(argv[6]), precision, &fraction)) {
        constructionError(ctx, type);
        return false;
    }
    v->ticks += fraction;
    v->precision = precision;
    return true;
}

// A time zone offset argument: "+hh:mm"/"-hh:mm" or whole minutes, within 14 hours.
bool offsetArg(sqlite3_value *v, int *minutes)
{
    if (number(v)) {
        const qlonglong m = sqlite3_value_int64(v);
        *minutes = int(m);
        return m >= -840 && m <= 840;
    }
    static const QRegularExpression re(QStringLiteral(R"(^\s*([+-])(\d{1,2}):(\d{2})\s*$)"));
    const auto m = re.match(textOf(v));
    if (!m.hasMatch())
        return false;
    const int h = m.captured(2).toInt(), mi = m.captured(3).toInt();
    *minutes = (m.captured(1) == u"-" ? -1 : 1) * (h * 60 + mi);
    return mi < 60 && std::abs(*minutes) <= 840;
}

// The first argument of TODATETIMEOFFSET and SWITCHOFFSET with the offset of the second;
// false after the server's error.
bool offsetArguments(sqlite3_context *ctx, sqlite3_value **argv, const char *function, ServerDateTime *v, int *minutes)
{
    if (null(argv[0]) || null(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    if (!parseServerDateTime(textOf(argv[0]), v)) {
        dateConversionError(ctx);
        return false;
    }
    if (!offsetArg(argv[1], minutes)) {
        giveError(ctx, "22023", 9812,
                  QStringLiteral("The timezone provided to builtin function %1 is invalid.").arg(QLatin1String(function)));
        return false;
    }
    return true;
}

} // namespace

// DATETIMEFROMPARTS(year, month, day, hour, minute, seconds, milliseconds): a datetime.
void fnDateTimeFromParts(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QDate date;
    qint64 ticks = 0;
    const qlonglong ms = intArg(argv[6]);
    if (!partsDateTime(argv, 6, &date, &ticks) || date.year() < 1753 || ms < 0 || ms > 999)
        return constructionError(ctx, "datetime");
    // The datetime keeps steps of 1/300 s.
    const qlonglong steps = std::llround(double(ms) * 0.3);
    const QDateTime dt = QDateTime(date, QTime(0, 0)).addMSecs(ticks / 10000 + std::llround(double(steps) / 0.3));
    giveText(ctx, canonicalDateTime(dt));
}

// SMALLDATETIMEFROMPARTS(year, month, day, hour, minute): a smalldatetime (1900 to 2079-06-06).
void fnSmallDateTimeFromParts(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QDate date;
    qint64 ticks = 0;
    if (!partsDateTime(argv, 5, &date, &ticks) || date < QDate(1900, 1, 1) || date > QDate(2079, 6, 6))
        return constructionError(ctx, "smalldatetime");
    giveText(ctx, canonicalDateTime(QDateTime(date, QTime(0, 0)).addMSecs(ticks / 10000)));
}

// DATETIME2FROMPARTS(year, month, day, hour, minute, seconds, fractions, precision).
void fnDateTime2FromParts(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    ServerDateTime v;
    if (fractionalParts(ctx, argc, argv, 7, "datetime2", &v))
        giveText(ctx, serverDateTimeText(v));
}

// TIMEFROMPARTS(hour, minute, seconds, fractions, precision).
void fnTimeFromParts(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    int precision = 0;
    if (!precisionArg(ctx, argv[4], "time", &precision) || otherNull(ctx, argc, argv, 4))
        return;
    const qlonglong h = intArg(argv[0]), m = intArg(argv[1]), sec = intArg(argv[2]);
    qint64 fraction = 0;
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59 || !fractionTicks(intArg(argv[3]), precision, &fraction))
        return constructionError(ctx, "time");
    giveText(ctx, timeText(((h * 60 + m) * 60 + sec) * ticksPerSecond + fraction, precision));
}

// DATETIMEOFFSETFROMPARTS(year, month, day, hour, minute, seconds, fractions, hour_offset,
// minute_offset, precision).
void fnDateTimeOffsetFromParts(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    ServerDateTime v;
    if (!fractionalParts(ctx, argc, argv, 9, "datetimeoffset", &v))
        return;
    const qlonglong oh = intArg(argv[7]), om = intArg(argv[8]);
    const bool offsetOk = oh >= -14 && oh <= 14 && om > -60 && om < 60 && !(oh > 0 && om < 0) && !(oh < 0 && om > 0)
        && std::abs(oh * 60 + om) <= 14 * 60;
    if (!offsetOk)
        return constructionError(ctx, "datetimeoffset");
    v.hasOffset = true;
    v.offsetMinutes = int(oh * 60 + om);
    giveText(ctx, serverDateTimeText(v));
}

// SYSDATETIMEOFFSET(): now, in the server's local time with its offset.
void fnSysDateTimeOffset(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QDateTime now = QDateTime::currentDateTime();
    ServerDateTime v;
    v.date = now.date();
    v.ticks = qint64(now.time().msecsSinceStartOfDay()) * 10000;
    v.hasOffset = true;
    v.offsetMinutes = now.offsetFromUtc() / 60;
    giveText(ctx, serverDateTimeText(v));
}

// TODATETIMEOFFSET(datetime, offset): the same local time, with that offset.
void fnToDateTimeOffset(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    ServerDateTime v;
    int minutes = 0;
    if (!offsetArguments(ctx, argv, "todatetimeoffset", &v, &minutes))
        return;
    v.hasOffset = true;
    v.offsetMinutes = minutes;
    giveText(ctx, serverDateTimeText(v));
}

// SWITCHOFFSET(datetimeoffset, offset): the same point in time seen at another offset (a
// value without one is at +00:00).
void fnSwitchOffset(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    ServerDateTime v;
    int minutes = 0;
    if (!offsetArguments(ctx, argv, "switchoffset", &v, &minutes))
        return;
    qint64 t = v.ticks + qint64(minutes - (v.hasOffset ? v.offsetMinutes : 0)) * 60 * ticksPerSecond;
    const qint64 days = t >= 0 ? t / ticksPerDay : -((-t + ticksPerDay - 1) / ticksPerDay);
    v.date = v.date.addDays(days);
    v.ticks = t - days * ticksPerDay;
    v.hasOffset = true;
    v.offsetMinutes = minutes;
    giveText(ctx, serverDateTimeText(v));
}

// DATETRUNC(part, date): the value cut to the start of its year, quarter, month, week
// (from Sunday, us_english), ISO week, day, hour, minute, second or millisecond, of its own
// type.
void fnDateTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    ServerDateTime v;
    if (!parseServerDateTime(textOf(argv[1]), &v))
        return dateConversionError(ctx);
    const QString part = textOf(argv[0]).trimmed().toLower().remove(u'\'');
    const char *type = v.dateOnly ? "date" : v.hasOffset ? "datetimeoffset" : v.precision == 3 ? "datetime" : "datetime2";
    const QDate d = v.date;
    qint64 unit = 0; // a time part: the ticks it keeps whole
    if (part == u"year" || part == u"yy" || part == u"yyyy")
        v.date = QDate(d.year(), 1, 1);
    else if (part == u"quarter" || part == u"qq" || part == u"q")
        v.date = QDate(d.year(), (d.month() - 1) / 3 * 3 + 1, 1);
    else if (part == u"month" || part == u"mm" || part == u"m")
        v.date = QDate(d.year(), d.month(), 1);
    else if (part == u"week" || part == u"wk" || part == u"ww")
        v.date = d.addDays(-(d.dayOfWeek() % 7));
    else if (part == u"iso_week" || part == u"isowk" || part == u"isoww")
        v.date = d.addDays(1 - d.dayOfWeek());
    else if (part == u"day" || part == u"dd" || part == u"d" || part == u"dayofyear" || part == u"dy" || part == u"y")
        ;
    else if (part == u"hour" || part == u"hh")
        unit = 3600 * ticksPerSecond;
    else if (part == u"minute" || part == u"mi" || part == u"n")
        unit = 60 * ticksPerSecond;
    else if (part == u"second" || part == u"ss" || part == u"s")
        unit = ticksPerSecond;
    else if ((part == u"millisecond" || part == u"ms") && v.precision >= 3)
        unit = 10000;
    else if ((part == u"microsecond" || part == u"mcs") && v.precision >= 6)
        unit = 10;
    else
        unit = -1;
    if (unit < 0 || (unit > 0 && v.dateOnly))
        return giveError(ctx, "42000", 9810,
                         QStringLiteral("The datepart %1 is not supported by date function datetrunc for data type %2.")
                             .arg(part, QLatin1String(type)));
    v.ticks = unit > 0 ? v.ticks - v.ticks % unit : 0;
    giveText(ctx, v.dateOnly ? dateOnly(v.date) : serverDateTimeText(v));
}

} // namespace sql::sqlite
