// SQL Server's string, date and small numeric library functions that a statement, a print
// template or a report definition may call, as the server computes them (its default
// language us_english, the office's code page windows-1250 for ASCII and CHAR).

#include "platform/rt/codepage.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace sql::sqlite {

namespace {

using namespace library;

// --- strings ---------------------------------------------------------------------------

void fnAscii(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString s = textOf(argv[0]);
    if (s.isEmpty())
        return sqlite3_result_null(ctx);
    const QByteArray b = rt::toCp1250(s.left(1));
    sqlite3_result_int(ctx, b.isEmpty() ? 63 : int(uchar(b.at(0))));
}

// CHAR(code) in the code page, NCHAR(code) in Unicode (the function's data tells which).
void fnChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const bool unicode = sqlite3_user_data(ctx) != nullptr;
    const qlonglong code = sqlite3_value_int64(argv[0]);
    if (code < 0 || code > (unicode ? 0xFFFF : 255))
        return sqlite3_result_null(ctx);
    giveText(ctx, unicode ? QString(QChar(char16_t(code))) : rt::fromCp1250(QByteArray(1, char(code))));
}

void fnSpace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const qlonglong n = sqlite3_value_int64(argv[0]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    giveText(ctx, QString(int(qMin<qlonglong>(n, 8000)), u' '));
}

void fnReplicate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString s = textOf(argv[0]);
    const qlonglong n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    const qlonglong times = s.isEmpty() ? 0 : qMin<qlonglong>(n, maxVarcharLength / s.size() + 1);
    giveText(ctx, s.repeated(qsizetype(times)).left(maxVarcharLength));
}

// STUFF(text, start, length, insert): a start outside the text or a negative length gives NULL.
void fnStuff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0]) || null(argv[1]) || null(argv[2]))
        return sqlite3_result_null(ctx);
    const QString s = textOf(argv[0]);
    const qlonglong start = sqlite3_value_int64(argv[1]);
    const qlonglong length = sqlite3_value_int64(argv[2]);
    if (start < 1 || start > s.size() || length < 0)
        return sqlite3_result_null(ctx);
    const QString insert = null(argv[3]) ? QString() : textOf(argv[3]);
    giveText(ctx, s.left(start - 1) + insert + s.mid(qMin<qlonglong>(s.size(), start - 1 + length)));
}

// PATINDEX('%pattern%', text): where the LIKE pattern first matches, 0 when nowhere.
void fnPatIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString pattern = textOf(argv[0]);
    const QString s = textOf(argv[1]);
    if (!pattern.startsWith(u'%'))
        return sqlite3_result_int(ctx, likeMatch(pattern, s) ? 1 : 0);
    const QString rest = pattern.mid(1);
    for (qsizetype i = 0; i <= s.size(); ++i)
        if (likeMatch(rest, s.mid(i)))
            return sqlite3_result_int64(ctx, i + 1);
    sqlite3_result_int(ctx, 0);
}

void fnReverse(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QString s = textOf(argv[0]);
    std::reverse(s.begin(), s.end());
    giveText(ctx, s);
}

// REPLACE finds the text by the column's collation: without regard to case.
void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QString s = textOf(argv[0]);
    const QString find = textOf(argv[1]);
    if (!find.isEmpty())
        s.replace(find, textOf(argv[2]), Qt::CaseInsensitive);
    giveText(ctx, s);
}

void fnQuoteName(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString s = textOf(argv[0]);
    const QString q = argc > 1 ? textOf(argv[1]) : QStringLiteral("[");
    if (s.size() > 128)
        return sqlite3_result_null(ctx);
    QChar open, close;
    if (q == u"[" || q == u"]")
        open = u'[', close = u']';
    else if (q == u"'" || q == u"\"" || q == u"`")
        open = close = q.at(0);
    else if (q == u"(" || q == u")")
        open = u'(', close = u')';
    else if (q == u"<" || q == u">")
        open = u'<', close = u'>';
    else if (q == u"{" || q == u"}")
        open = u'{', close = u'}';
    else
        return sqlite3_result_null(ctx);
    giveText(ctx, open + QString(s).replace(close, QString(2, close)) + close);
}

void fnTranslate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QString s = textOf(argv[0]);
    const QString from = textOf(argv[1]), to = textOf(argv[2]);
    if (from.size() != to.size())
        return giveError(ctx, "42000", 9828,
                         QStringLiteral("The second and third arguments of the TRANSLATE built-in function must contain an "
                                        "equal number of characters."));
    for (QChar &c : s) {
        const qsizetype k = from.indexOf(c);
        if (k >= 0)
            c = to.at(k);
    }
    giveText(ctx, s);
}

// SOUNDEX: the first letter, then the codes of the consonants that follow (letters of one
// code next to each other, or apart only by H or W, count once; vowels part them), padded
// with zeros to four characters. Letters other than A to Z are passed over.
int soundexCode(QChar c)
{
    static const char codes[] = "01230120022455012623010202"; // A..Z
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'Z' ? codes[u - u'A'] - '0' : -1;
}

QString soundexOf(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && soundexCode(s.at(i)) < 0)
        ++i;
    if (i >= s.size())
        return QStringLiteral("0000");
    QString out(s.at(i).toUpper());
    int last = soundexCode(s.at(i));
    for (++i; i < s.size() && out.size() < 4; ++i) {
        const QChar ch = s.at(i).toUpper();
        const int code = soundexCode(ch);
        if (code < 0)
            continue;
        if (ch == u'H' || ch == u'W')
            continue; // keeps `last`: the same code on both sides counts once
        if (code == 0) {
            last = 0; // a vowel parts two letters of one code
            continue;
        }
        if (code != last)
            out += QChar(u'0' + code);
        last = code;
    }
    return out.leftJustified(4, u'0');
}

void fnSoundex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    giveText(ctx, soundexOf(textOf(argv[0])));
}

// DIFFERENCE: how many of the four characters of the two SOUNDEX codes agree (4: alike).
void fnDifference(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString a = soundexOf(textOf(argv[0])), b = soundexOf(textOf(argv[1]));
    int same = 0;
    for (int k = 0; k < 4; ++k)
        same += a.at(k) == b.at(k) ? 1 : 0;
    sqlite3_result_int(ctx, same);
}

// STRING_ESCAPE(text, 'json'): JSON's special and control characters escaped.
void fnStringEscape(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    if (textOf(argv[1]).compare(u"json", Qt::CaseInsensitive) != 0)
        return giveError(ctx, "42000", 0, QStringLiteral("STRING_ESCAPE takes the type 'json' only."));
    QString out;
    for (const QChar c : textOf(argv[0])) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'/': out += QStringLiteral("\\/"); break;
        case 8: out += QStringLiteral("\\b"); break;
        case 12: out += QStringLiteral("\\f"); break;
        case 10: out += QStringLiteral("\\n"); break;
        case 13: out += QStringLiteral("\\r"); break;
        case 9: out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 32)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    giveText(ctx, out);
}

// CONCAT: NULL counts as an empty text.
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString s;
    for (int i = 0; i < argc; ++i)
        if (!null(argv[i]) && s.size() < maxVarcharLength)
            s += textOf(argv[i]);
    giveText(ctx, s.left(maxVarcharLength));
}

// CONCAT_WS: the separator between the values that are not NULL.
void fnConcatWs(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 1 || null(argv[0]))
        return sqlite3_result_null(ctx);
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        if (!null(argv[i]))
            parts << textOf(argv[i]);
    giveText(ctx, parts.join(textOf(argv[0])).left(maxVarcharLength));
}

// ISNUMERIC: 1 for what converts to one of the server's number types (int, numeric,
// money, float): a sign, a currency symbol, digits with thousands commas, a decimal point,
// an exponent; a lone sign, point or currency symbol counts too, as on the server.
void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0]))
        return sqlite3_result_int(ctx, 0);
    if (number(argv[0]))
        return sqlite3_result_int(ctx, 1);
    static const QRegularExpression money(QStringLiteral(R"(^\s*[+-]?\s*[$€£¥]?\s*[+-]?(?:[0-9][0-9,]*)?\.?[0-9]*\s*$)"));
    static const QRegularExpression real(QStringLiteral(R"(^\s*[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)[eEdD][+-]?[0-9]+\s*$)"));
    const QString s = textOf(argv[0]);
    const bool ok = !s.trimmed().isEmpty() && (money.match(s).hasMatch() || real.match(s).hasMatch());
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

// --- dates -----------------------------------------------------------------------------

bool dateArgument(sqlite3_value *v, QDateTime *out)
{
    bool ok = false;
    *out = parseDateTime(textOf(v), 0, &ok);
    return ok;
}

void dateConversionError(sqlite3_context *ctx)
{
    giveError(ctx, "22007", 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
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

// A result of the server's date type: the day alone, which compares with datetime values
// as their midnight.
QString dateOnly(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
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

// --- the parts functions and datetimeoffset --------------------------------------------

const qint64 ticksPerSecond = 10000000;
const qint64 ticksPerDay = 86400 * ticksPerSecond;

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

QString fractionText(qint64 ticks, int precision)
{
    if (precision <= 0)
        return QString();
    return u'.' + QString::number(ticks % ticksPerSecond).rightJustified(7, u'0').left(precision);
}

QString timeText(qint64 ticks, int precision)
{
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    return two(ticks / (3600 * ticksPerSecond)) + u':' + two(ticks / (60 * ticksPerSecond) % 60) + u':'
        + two(ticks / ticksPerSecond % 60) + fractionText(ticks, precision);
}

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

// --- logic and numbers -----------------------------------------------------------------

// CHOOSE(index, a, b, ...): the index-th value, NULL outside.
void fnChoose(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2 || null(argv[0]))
        return sqlite3_result_null(ctx);
    const qlonglong k = sqlite3_value_int64(argv[0]);
    if (k < 1 || k >= argc)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[k]);
}

// CEILING and FLOOR keep a whole number whole; SIGN gives -1, 0 or 1 of the value's type.
void fnCeilingFloor(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    const double d = sqlite3_value_double(argv[0]);
    sqlite3_result_double(ctx, sqlite3_user_data(ctx) ? std::ceil(d) : std::floor(d));
}

void fnSign(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const double d = sqlite3_value_double(argv[0]);
    const int s = d > 0 ? 1 : d < 0 ? -1 : 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_int(ctx, s);
    else
        sqlite3_result_double(ctx, s);
}

void fnPower(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const double r = std::pow(sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]));
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        if (std::fabs(r) > 2147483647.0)
            return giveError(ctx, "22003", 232, QStringLiteral("Arithmetic overflow error for type int, value = %1.")
                                                    .arg(QString::number(r, 'f', 6)));
        return sqlite3_result_int64(ctx, qlonglong(std::trunc(r)));
    }
    sqlite3_result_double(ctx, r);
}

void fnSquare(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const double d = sqlite3_value_double(argv[0]);
    sqlite3_result_double(ctx, d * d);
}

// LOG(x) is the natural logarithm, LOG(x, base) the one to the base (SQLite's own LOG is the
// decimal one, with the base first); LOG10 and SQRT as the server gives them. A value outside
// their domain is the server's error, where SQLite gives NULL.
void fnRootOrLogarithm(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const double x = sqlite3_value_double(argv[0]);
    const char kind = *static_cast<const char *>(sqlite3_user_data(ctx));
    const double base = argc > 1 ? sqlite3_value_double(argv[1]) : 0;
    double r = 0;
    bool valid = true;
    if (kind == 's') {
        valid = x >= 0;
        r = std::sqrt(x);
    } else if (kind == 'd') {
        valid = x > 0;
        r = std::log10(x);
    } else {
        valid = x > 0 && (argc < 2 || (base > 0 && base != 1));
        r = argc > 1 ? std::log(x) / std::log(base) : std::log(x);
    }
    if (!valid || !std::isfinite(r))
        return giveError(ctx, "22003", 3623, QStringLiteral("An invalid floating point operation occurred."));
    sqlite3_result_double(ctx, r);
}

} // namespace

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

void registerStandardFunctions(sqlite3 *db)
{
    static int ceiling = 1, unicode = 1;
    static char naturalLog = 'n', decimalLog = 'd', squareRoot = 's';
    const ScalarFunction list[] = {
        {"ascii", 1, fnAscii},
        {"char", 1, fnChar},
        {"nchar", 1, fnChar, &unicode},
        {"space", 1, fnSpace},
        {"replicate", 2, fnReplicate},
        {"stuff", 4, fnStuff},
        {"patindex", 2, fnPatIndex},
        {"reverse", 1, fnReverse},
        {"replace", 3, fnReplace},
        {"quotename", 1, fnQuoteName},
        {"quotename", 2, fnQuoteName},
        {"translate", 3, fnTranslate},
        {"concat", -1, fnConcat},
        {"concat_ws", -1, fnConcatWs},
        {"isnumeric", 1, fnIsNumeric},
        {"datename", 2, fnDateName},
        {"eomonth", 1, fnEoMonth},
        {"eomonth", 2, fnEoMonth},
        {"datefromparts", 3, fnDateFromParts},
        {"isdate", 1, fnIsDate},
        {"datetimefromparts", 7, fnDateTimeFromParts},
        {"smalldatetimefromparts", 5, fnSmallDateTimeFromParts},
        {"datetime2fromparts", 8, fnDateTime2FromParts},
        {"timefromparts", 5, fnTimeFromParts},
        {"datetimeoffsetfromparts", 10, fnDateTimeOffsetFromParts},
        {"todatetimeoffset", 2, fnToDateTimeOffset},
        {"switchoffset", 2, fnSwitchOffset},
        {"soundex", 1, fnSoundex},
        {"string_escape", 2, fnStringEscape},
        {"datetrunc", 2, fnDateTrunc},
        {"difference", 2, fnDifference},
        {"choose", -1, fnChoose},
        {"ceiling", 1, fnCeilingFloor, &ceiling},
        {"floor", 1, fnCeilingFloor},
        {"sign", 1, fnSign},
        {"power", 2, fnPower},
        {"square", 1, fnSquare},
        {"log", 1, fnRootOrLogarithm, &naturalLog},
        {"log", 2, fnRootOrLogarithm, &naturalLog},
        {"log10", 1, fnRootOrLogarithm, &decimalLog},
        {"sqrt", 1, fnRootOrLogarithm, &squareRoot},
    };
    registerScalarFunctions(db, list);
    sqlite3_create_function(db, "getutcdate", 0, SQLITE_UTF8, nullptr, fnGetUtcDate, nullptr, nullptr);
    sqlite3_create_function(db, "sysdatetimeoffset", 0, SQLITE_UTF8, nullptr, fnSysDateTimeOffset, nullptr, nullptr);
    registerFormatFunction(db);
    registerStringLists(db);
}

} // namespace sql::sqlite
