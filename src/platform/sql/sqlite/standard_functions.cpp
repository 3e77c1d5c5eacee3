// SQL Server's string, date and small numeric library functions that a statement, a print
// template or a report definition may call, as the server computes them (its default
// language us_english, the office's code page windows-1250 for ASCII and CHAR).

#include "platform/rt/codepage.h"
#include "platform/sql/sqlite/functions.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace sql::sqlite {

namespace {

// Asked before textOf, which gives the same empty string for NULL and for an empty text.
bool null(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Goes by the storage type of the value, so a text such as '12' is not a number here.
bool number(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// The text of an argument of any type, so the string functions also take numbers: 5.0 reads as "5"
// and 2.5 as "2.5". NULL gives an empty string, so callers that must tell the two apart test for
// NULL first.
QString textOf(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return QString::number(sqlite3_value_int64(v));
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        // The bound keeps the cast within qlonglong. Other values get 15 significant digits, which
        // hides binary rounding: 0.1 + 0.2 reads as "0.3".
        return d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(qlonglong(d)) : QString::number(d, 'g', 15);
    }
    // The UTF-16 text is fetched before its length is asked, because the byte count belongs to the
    // form the value was last converted to. Half the bytes is the number of QChars.
    const void *p = sqlite3_value_text16(v);
    return p ? QString::fromUtf16(static_cast<const char16_t *>(p), sqlite3_value_bytes16(v) / 2) : QString();
}

void giveText(sqlite3_context *ctx, const QString &s)
{
    // The length is in bytes, two for each QChar. SQLITE_TRANSIENT makes SQLite copy the text
    // before returning, as the caller's string may be gone soon after.
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// Ends a function with an error of the server's. The SQLSTATE and the server's error number travel
// at the head of the message, as in "[42000/155] ...", so the format must stay as it is for
// whoever reads them back.
void giveError(sqlite3_context *ctx, const char *state, int native, const QString &message)
{
    const QByteArray m = (u'[' + QLatin1String(state) + u'/' + QString::number(native) + u"] " + message).toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// Any NULL argument gives NULL, as most of the library does.
bool anyNull(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (null(argv[i])) {
            // The result is set here, so a caller that is told true returns at once and sets none
            // of its own.
            sqlite3_result_null(ctx);
            return true;
        }
    return false;
}

// --- strings ---------------------------------------------------------------------------

void fnAscii(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString s = textOf(argv[0]);
    // An empty text has no first character to give a code for, so the answer is NULL and not 0.
    if (s.isEmpty())
        return sqlite3_result_null(ctx);
    const QByteArray b = rt::toCp1250(s.left(1));
    // 63 is the question mark, given when the conversion yields no byte. The cast to uchar keeps
    // codes above 127 positive: the byte 0xE1 gives 225, not -31.
    sqlite3_result_int(ctx, b.isEmpty() ? 63 : int(uchar(b.at(0))));
}

// CHAR(code) in the code page, NCHAR(code) in Unicode (the function's data tells which).
void fnChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    // Only whether the pointer is set counts; registerStandardFunctions passes one for NCHAR and
    // none for CHAR.
    const bool unicode = sqlite3_user_data(ctx) != nullptr;
    const qlonglong code = sqlite3_value_int64(argv[0]);
    // The upper bounds are one UTF-16 unit and one code page byte, so the narrowing casts below
    // lose nothing.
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
    // The count is cut to 8000 before the cast to int, so a huge argument can neither overflow it
    // nor ask for that much memory.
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
    // A varchar result ends at 8000 characters.
    const qlonglong times = s.isEmpty() ? 0 : qMin<qlonglong>(n, 8000 / s.size() + 1);
    // The repeat count is bounded first, so that a huge n never builds a huge text. For 'abc' and
    // n = 5000 it is 8000 / 3 + 1 = 2667, giving 8001 characters, cut here to 8000. A text already
    // longer than 8000 is repeated at most once and kept whole.
    giveText(ctx, s.repeated(qsizetype(times)).left(qMax<qsizetype>(8000, s.size())));
}

// STUFF(text, start, length, insert): a start outside the text or a negative length gives NULL.
void fnStuff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The fourth argument is left out of this test: a NULL insert does not make the result NULL,
    // it only deletes the characters.
    if (null(argv[0]) || null(argv[1]) || null(argv[2]))
        return sqlite3_result_null(ctx);
    const QString s = textOf(argv[0]);
    const qlonglong start = sqlite3_value_int64(argv[1]);
    const qlonglong length = sqlite3_value_int64(argv[2]);
    if (start < 1 || start > s.size() || length < 0)
        return sqlite3_result_null(ctx);
    const QString insert = null(argv[3]) ? QString() : textOf(argv[3]);
    // STUFF('abcdef', 2, 3, 'X') keeps "a", adds "X" and goes on from offset 4 with "ef", giving
    // "aXef". A length that runs past the end is held to the end, so the rest of the text is
    // dropped.
    giveText(ctx, s.left(start - 1) + insert + s.mid(qMin<qlonglong>(s.size(), start - 1 + length)));
}

// PATINDEX('%pattern%', text): where the LIKE pattern first matches, 0 when nowhere.
void fnPatIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString pattern = textOf(argv[0]);
    const QString s = textOf(argv[1]);
    // Without a leading % the pattern is tied to the start of the text, so the one possible
    // position is 1.
    if (!pattern.startsWith(u'%'))
        return sqlite3_result_int(ctx, likeMatch(pattern, s) ? 1 : 0);
    const QString rest = pattern.mid(1);
    // The leading % is replaced by trying the rest of the pattern at each offset in turn, which
    // finds the leftmost match: '%b%' in 'abc' fails at offset 0, matches "bc" at offset 1 and
    // gives 2. The loop includes the empty remainder, so an empty text is tried once too.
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
    // An empty search text leaves the text as it is; QString::replace would put the replacement in
    // at every position.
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
    // A longer text cannot be one of the server's names, which end at 128 characters.
    if (s.size() > 128)
        return sqlite3_result_null(ctx);
    // Either character of a pair chooses the pair. Anything else, an empty text or more than one
    // character included, gives NULL.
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
    // Only the closing character is doubled, since it alone could end the name early: a]b becomes
    // [a]]b].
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
    // Each character is looked up once, so a replaced one is not translated again: TRANSLATE('ab',
    // 'ab', 'ba') gives 'ba'. Case counts here, unlike in REPLACE, and the first of repeated
    // characters in the second argument wins.
    for (QChar &c : s) {
        const qsizetype k = from.indexOf(c);
        if (k >= 0)
            c = to.at(k);
    }
    giveText(ctx, s);
}

// CONCAT: NULL counts as an empty text.
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString s;
    for (int i = 0; i < argc; ++i)
        if (!null(argv[i]))
            s += textOf(argv[i]);
    giveText(ctx, s);
}

// CONCAT_WS: the separator between the values that are not NULL.
void fnConcatWs(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The function is registered for any number of arguments, so a call with none has to be caught
    // before argv[0] is read.
    if (argc < 1 || null(argv[0]))
        return sqlite3_result_null(ctx);
    // A NULL is left out together with its separator, while an empty text keeps its place:
    // CONCAT_WS(',', 'a', NULL, '', 'b') gives 'a,,b'.
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        if (!null(argv[i]))
            parts << textOf(argv[i]);
    giveText(ctx, parts.join(textOf(argv[0])));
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
    // Every part is optional, which is what lets a lone sign, point or currency symbol through;
    // '-$1,234.50' matches as well.
    static const QRegularExpression money(QStringLiteral(R"(^\s*[+-]?\s*[$€£¥]?\s*[+-]?(?:[0-9][0-9,]*)?\.?[0-9]*\s*$)"));
    // The exponent form needs digits on both sides of the letter: '1e5' and '2D-3' match, 'e5'
    // does not.
    static const QRegularExpression real(QStringLiteral(R"(^\s*[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)[eEdD][+-]?[0-9]+\s*$)"));
    const QString s = textOf(argv[0]);
    // The blank test is needed because the money pattern also matches an empty text and one of
    // blanks only.
    const bool ok = !s.trimmed().isEmpty() && (money.match(s).hasMatch() || real.match(s).hasMatch());
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

// --- dates -----------------------------------------------------------------------------

bool dateArgument(sqlite3_value *v, QDateTime *out)
{
    // The date is written whether or not the text could be read, so callers use it only after
    // true.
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
    // NULL goes before a bad date: an unreadable date beside a NULL argument gives NULL, not error
    // 241.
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
    // The names are written out here and not taken from the system's locale, so each workstation
    // gives the same text. The days begin with Monday because QDate counts Monday as 1.
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    static const char *const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // The part arrives as a text value, so its case, outer blanks and quotes are taken off before
    // the comparisons. The date has been checked by now: a bad date is reported ahead of an
    // unknown part.
    const QString part = textOf(argv[0]).trimmed().toLower().remove(u'\'');
    if (part == u"month" || part == u"mm" || part == u"m")
        return giveText(ctx, QLatin1String(months[dt.date().month() - 1]));
    if (part == u"weekday" || part == u"dw" || part == u"w")
        return giveText(ctx, QLatin1String(days[dt.date().dayOfWeek() - 1]));
    if (part == u"year" || part == u"yy" || part == u"yyyy")
        return giveText(ctx, QString::number(dt.date().year()));
    // Whole-number division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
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
    // QDate::addMonths holds the day to the length of the new month, so the date stays valid on
    // the way: 2024-01-31 plus 1 is 2024-02-29. Negative months go back.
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
    // QDate refuses days that do not exist, such as 2023-02-29, but accepts years before 1, which
    // need the second test.
    if (!d.isValid() || d.year() < 1)
        return giveError(ctx, "22007", 289,
                         QStringLiteral("Cannot construct data type date, some of the arguments have values which are not valid."));
    giveText(ctx, dateOnly(d));
}

// ISDATE: 1 for a text that converts to datetime (years 1753 to 9999), else 0.
void fnIsDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A stored number is answered with 0 before any parsing, even where its digits would read as a
    // date.
    if (null(argv[0]) || number(argv[0]))
        return sqlite3_result_int(ctx, 0);
    QDateTime dt;
    const bool ok = dateArgument(argv[0], &dt) && dt.date().year() >= 1753 && dt.date().year() <= 9999;
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

void fnGetUtcDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The date and time of one UTC reading are put into a plain QDateTime, so the value keeps the
    // UTC figures without being marked as UTC.
    giveText(ctx, canonicalDateTime(QDateTime(now.date(), now.time())));
}

// --- logic and numbers -----------------------------------------------------------------

// CHOOSE(index, a, b, ...): the index-th value, NULL outside.
void fnChoose(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2 || null(argv[0]))
        return sqlite3_result_null(ctx);
    const qlonglong k = sqlite3_value_int64(argv[0]);
    // argc counts the index too: with three values it is 4, so 1 to 3 are allowed and k is
    // directly the position in argv.
    if (k < 1 || k >= argc)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, argv[k]);
}

// CEILING and FLOOR keep a whole number whole; SIGN gives -1, 0 or 1 of the value's type.
void fnCeilingFloor(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    // A whole number is returned without passing through double, which would round values beyond
    // 2^53.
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
    // The result takes the argument's type: SIGN(-3) gives -1 and SIGN(-2.5) gives -1.0.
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
    // The type of the base alone decides the type of the result: POWER(2, -1) is 0.5 cut to 0,
    // while POWER(2.0, -1) stays 0.5. POWER(2, 31) is 2147483648, one past the int range, and
    // gives error 232.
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
    // The result is a float even for a whole number: SQUARE(3) gives 9.0.
    sqlite3_result_double(ctx, d * d);
}

} // namespace

void registerStandardFunctions(sqlite3 *db)
{
    // Only the addresses of these two are used, as the mark that tells NCHAR from CHAR and CEILING
    // from FLOOR. They are static because SQLite keeps the pointers after this function returns.
    static int ceiling = 1, unicode = 1;
    // The number is the count of arguments, -1 for any. SQLite holds a name with two counts as two
    // functions, so QUOTENAME and EOMONTH are listed twice. REPLACE takes the place of SQLite's
    // own, which regards case.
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
        {"choose", -1, fnChoose},
        {"ceiling", 1, fnCeilingFloor, &ceiling},
        {"floor", 1, fnCeilingFloor},
        {"sign", 1, fnSign},
        {"power", 2, fnPower},
        {"square", 1, fnSquare},
    };
    registerScalarFunctions(db, list);
    // Registered without SQLITE_DETERMINISTIC, as its answer changes with the clock.
    sqlite3_create_function(db, "getutcdate", 0, SQLITE_UTF8, nullptr, fnGetUtcDate, nullptr, nullptr);
}

} // namespace sql::sqlite
