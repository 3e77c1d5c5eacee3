#pragma once

// The server's date and time values as the functions share them: the stored form of a
// datetime, a value read from an argument, a datetime result and the errors of both.

#include "platform/sql/sqlite/functions.h"

#include <QDate>
#include <QDateTime>
#include <QString>

struct sqlite3_context;
struct sqlite3_value;

namespace sql::sqlite {

// The units of the time of day that datetime2, time and datetimeoffset count in (100 ns).
inline constexpr qint64 ticksPerSecond = 10000000;
inline constexpr qint64 ticksPerDay = 86400 * ticksPerSecond;

// True for the bytes of "yyyy-mm-dd hh:mi:ss.mmm", the form the datetime columns keep.
inline bool isStoredDateTime(const char *p, int n)
{
    if (n != 23)
        return false;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        const bool digit = c >= '0' && c <= '9';
        if ((i == 4 || i == 7) ? c != '-' : i == 10 ? c != ' ' : (i == 13 || i == 16) ? c != ':' : i == 19 ? c != '.' : !digit)
            return false;
    }
    return true;
}

// The same form in a text, by a pattern.
bool looksLikeStoredDateTime(const QString &s);
// A time as datetime keeps it: milliseconds in steps of 1/300 s (.000, .003, .007).
QDateTime datetimePrecision(const QDateTime &dt);
// A value in the datetime's stored form; false for any other.
QDateTime storedDateTime(sqlite3_value *v, bool *ok);
// A date argument: a number of days after the server's day zero, or a text in any form a
// date literal takes.
QDateTime argDateTime(sqlite3_value *v, bool *ok);
// A datetime result: the server's overflow error when it falls outside the datetime's
// years 1753 to 9999.
void resultDateTime(sqlite3_context *ctx, const QDateTime &dt);
// The server's error for a text that is no date.
void dateConversionError(sqlite3_context *ctx);
// The server's error for a text that does not convert to a datetime (type: "datetime",
// "smalldatetime", ...): 242 for one out of the type's range, 241 for one that is no date.
void dateTextError(sqlite3_context *ctx, bool outOfRange, const QString &type);
// A value converted to a datetime type (type: "datetime", "smalldatetime", "date",
// "datetime2"; `days` after the server's day zero, or a text read as `dt`) in its stored form
// at the datetime's precision, or the server's error where it falls outside the type's range:
// 8115 for a number, 242 for a text.
void giveNumberAsDateTime(sqlite3_context *ctx, double days, const QString &type);
void giveTextAsDateTime(sqlite3_context *ctx, const QDateTime &dt, const QString &type);
// A result of the server's date type: the day alone, which compares with datetime values
// as their midnight.
QString dateOnly(const QDate &d);
// The time of day of a datetime2 or time value ("hh:mi:ss[.fffffff]") to `precision` digits
// of a second's fraction.
QString timeText(qint64 ticks, int precision);

} // namespace sql::sqlite
