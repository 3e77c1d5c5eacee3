// The server's date functions of the datetime type: GETDATE and GETUTCDATE, DATEPART, YEAR,
// MONTH and DAY, DATEADD, DATEDIFF, DATENAME, EOMONTH, DATEFROMPARTS and ISDATE, with the
// server's default language us_english and its first day of the week, Sunday.

#include "platform/sql/sqlite/conversions.h"
#include "platform/sql/sqlite/date_time.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace sql::sqlite {

using namespace library;

namespace {

QDateTime serverNow()
{
    return datetimePrecision(QDateTime::currentDateTime());
}

QString datePart(const QString &p)
{
    // Each part's name, then the abbreviations SQL Server takes for it.
    static const char *const parts[][4] = {
        {"year", "yy", "yyyy", nullptr},   {"month", "mm", "m", nullptr},        {"day", "dd", "d", nullptr},
        {"hour", "hh", nullptr, nullptr},  {"minute", "mi", "n", nullptr},       {"second", "ss", "s", nullptr},
        {"dayofyear", "dy", "y", nullptr}, {"week", "wk", "ww", nullptr},        {"weekday", "dw", nullptr, nullptr},
        {"quarter", "qq", "q", nullptr},   {"millisecond", "ms", nullptr, nullptr}, {"microsecond", "mcs", nullptr, nullptr},
        {"iso_week", "isowk", "isoww", nullptr},
    };
    const QString s = p.trimmed().toLower();
    for (const auto &part : parts)
        for (const char *name : part)
            if (name && s == QLatin1String(name))
                return QString::fromLatin1(part[0]);
    return s;
}

bool dateArgument(sqlite3_value *v, QDateTime *out)
{
    bool ok = false;
    *out = parseDateTime(textOf(v), 0, &ok);
    return ok;
}

// The date argument at `index` of a function whose arguments are all required; false when
// the result is set instead: NULL for a NULL argument, the server's error for a text that is
// no date.
bool requiredDate(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index, QDateTime *dt)
{
    if (anyNull(ctx, argc, argv))
        return false;
    if (dateArgument(argv[index], dt))
        return true;
    dateConversionError(ctx);
    return false;
}

} // namespace

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    giveText(ctx, canonicalDateTime(serverNow()));
}

namespace {

// The call's date argument, or nothing once the call's result is given: NULL where it or
// `alsoNull` is NULL, the conversion error where it is no date.
std::optional<QDateTime> dateArgument(sqlite3_context *ctx, sqlite3_value *date, sqlite3_value *alsoNull = nullptr)
{
    if (null(date) || (alsoNull && null(alsoNull))) {
        sqlite3_result_null(ctx);
        return std::nullopt;
    }
    bool ok = false;
    const QDateTime dt = argDateTime(date, &ok);
    if (!ok) {
        dateConversionError(ctx);
        return std::nullopt;
    }
    return dt;
}

} // namespace

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::optional<QDateTime> date = dateArgument(ctx, argv[1]);
    if (!date)
        return;
    const QDateTime &dt = *date;
    const QString part = datePart(text(argv[0]));
    const QDate d = dt.date();
    qlonglong r = 0;
    if (part == u"year") r = d.year();
    else if (part == u"month") r = d.month();
    else if (part == u"day") r = d.day();
    else if (part == u"hour") r = dt.time().hour();
    else if (part == u"minute") r = dt.time().minute();
    else if (part == u"second") r = dt.time().second();
    else if (part == u"dayofyear") r = d.dayOfYear();
    else if (part == u"quarter") r = (d.month() - 1) / 3 + 1;
    else if (part == u"weekday") r = d.dayOfWeek() % 7 + 1; // Sunday = 1 (us_english)
    else if (part == u"week") r = (d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;
    sqlite3_result_int64(ctx, r);
}

void fnYearMonthDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::optional<QDateTime> date = dateArgument(ctx, argv[0]);
    if (!date)
        return;
    const QDateTime &dt = *date;
    const int which = int(reinterpret_cast<qintptr>(sqlite3_user_data(ctx)));
    const QDate d = dt.date();
    sqlite3_result_int(ctx, which == 0 ? d.year() : which == 1 ? d.month() : d.day());
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::optional<QDateTime> date = dateArgument(ctx, argv[2], argv[1]);
    if (!date)
        return;
    QDateTime dt = *date;
    // The number is an int to the server: a larger one is its overflow error.
    const double number = sqlite3_value_double(argv[1]);
    if (!(std::fabs(number) < 2147483648.0))
        return giveError(ctx, "22003", 8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    const qlonglong n = sqlite3_value_int64(argv[1]);
    const QString part = datePart(text(argv[0]));
    // Months and years far beyond the datetime's ten thousand years are not counted out.
    constexpr qlonglong anyMonths = 12 * 10000;
    if (part == u"year") dt = std::llabs(n) > anyMonths ? QDateTime() : dt.addYears(int(n));
    else if (part == u"quarter") dt = std::llabs(n * 3) > anyMonths ? QDateTime() : dt.addMonths(int(n * 3));
    else if (part == u"month") dt = std::llabs(n) > anyMonths ? QDateTime() : dt.addMonths(int(n));
    else if (part == u"week") dt = dt.addDays(n * 7);
    else if (part == u"hour") dt = dt.addSecs(n * 3600);
    else if (part == u"minute") dt = dt.addSecs(n * 60);
    else if (part == u"second") dt = dt.addSecs(n);
    else if (part == u"millisecond") dt = dt.addMSecs(n);
    else dt = dt.addDays(n);
    resultDateTime(ctx, dt);
}

// DATEDIFF counts as an int (beyond it the server's error 535), DATEDIFF_BIG (the function's
// data set) as a bigint.
void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::optional<QDateTime> first = dateArgument(ctx, argv[1], argv[2]);
    if (!first)
        return;
    const std::optional<QDateTime> second = dateArgument(ctx, argv[2]);
    if (!second)
        return;
    const QDateTime &a = *first, &b = *second;
    const QString part = datePart(text(argv[0]));
    qlonglong r = 0;
    // Boundaries crossed, as SQL Server counts them.
    if (part == u"year") r = b.date().year() - a.date().year();
    else if (part == u"quarter") r = (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
    else if (part == u"month") r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    else if (part == u"hour") r = (b.date().toJulianDay() - a.date().toJulianDay()) * 24 + b.time().hour() - a.time().hour();
    else if (part == u"minute") r = ((b.date().toJulianDay() - a.date().toJulianDay()) * 24 + b.time().hour() - a.time().hour()) * 60 + b.time().minute() - a.time().minute();
    else if (part == u"second") r = a.secsTo(b);
    else if (part == u"millisecond") r = a.msecsTo(b);
    // Weeks begin on Sunday (the server's DATEFIRST 7 of us_english): Sundays crossed.
    else if (part == u"week") r = (b.date().toJulianDay() + 1) / 7 - (a.date().toJulianDay() + 1) / 7;
    else r = b.date().toJulianDay() - a.date().toJulianDay();
    if (!sqlite3_user_data(ctx) && !fitsInt(r))
        return giveError(ctx, "22003", 535,
                           QStringLiteral("The datediff function resulted in an overflow. The number of dateparts separating "
                                          "two date/time instances is too large. Try to use datediff with a less precise "
                                          "datepart."));
    sqlite3_result_int64(ctx, r);
}

// DATENAME(part, date) in the server's default language.
void fnDateName(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime dt;
    if (!requiredDate(ctx, argc, argv, 1, &dt))
        return;
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const QString part = textOf(argv[0]).trimmed().toLower().remove(u'\'');
    if (part == u"month" || part == u"mm" || part == u"m")
        return giveText(ctx, QLatin1String(months[dt.date().month() - 1]));
    if (part == u"weekday" || part == u"dw" || part == u"w")
        return giveText(ctx, QLatin1String(days[dt.date().dayOfWeek() - 1]));
    if (part == u"year" || part == u"yy" || part == u"yyyy")
        return giveText(ctx, QString::number(dt.date().year()));
    if (part == u"quarter" || part == u"qq" || part == u"q")
        return giveText(ctx, QString::number((dt.date().month() - 1) / 3 + 1));
    if (part == u"dayofyear" || part == u"dy" || part == u"y")
        return giveText(ctx, QString::number(dt.date().dayOfYear()));
    if (part == u"day" || part == u"dd" || part == u"d")
        return giveText(ctx, QString::number(dt.date().day()));
    if (part == u"hour" || part == u"hh")
        return giveText(ctx, QString::number(dt.time().hour()));
    if (part == u"minute" || part == u"mi" || part == u"n")
        return giveText(ctx, QString::number(dt.time().minute()));
    if (part == u"second" || part == u"ss" || part == u"s")
        return giveText(ctx, QString::number(dt.time().second()));
    giveError(ctx, "42000", 155, QStringLiteral("'%1' is not a recognized datename option.").arg(part));
}

// EOMONTH(date[, months]): the last day of that month.
void fnEoMonth(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime dt;
    if (!requiredDate(ctx, argc, argv, 0, &dt))
        return;
    QDate d = dt.date();
    if (argc > 1)
        d = d.addMonths(int(sqlite3_value_int64(argv[1])));
    giveText(ctx, dateOnly(QDate(d.year(), d.month(), d.daysInMonth())));
}

void fnDateFromParts(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QDate d(int(sqlite3_value_int64(argv[0])), int(sqlite3_value_int64(argv[1])), int(sqlite3_value_int64(argv[2])));
    if (!d.isValid() || d.year() < 1)
        return giveError(ctx, "22007", 289,
                         QStringLiteral("Cannot construct data type date, some of the arguments have values which are not valid."));
    giveText(ctx, dateOnly(d));
}

// ISDATE: 1 for a text that converts to datetime (years 1753 to 9999), else 0.
void fnIsDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0]) || number(argv[0]))
        return sqlite3_result_int(ctx, 0);
    QDateTime dt;
    const bool ok = dateArgument(argv[0], &dt) && dt.date().year() >= 1753 && dt.date().year() <= 9999;
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fnGetUtcDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    giveText(ctx, canonicalDateTime(QDateTime(now.date(), now.time())));
}

} // namespace sql::sqlite
