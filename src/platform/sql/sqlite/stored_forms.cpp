// The stored forms of the columns' values, which the tables' triggers give every value
// written: a char(n) padded with blanks, a numeric(p,s) rounded to its scale, a datetime in
// its one text form; a text too long for its column refused; and the one call for a row that
// tells where every value is surely stored as it stands already.

#include "platform/rt/numbers.h"
#include "platform/sql/sqlite/conversions.h"
#include "platform/sql/sqlite/date_time.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sql::sqlite {

using namespace library;

namespace {

// True when the first bytes of a text are all 7-bit: each is one character.
bool ascii(const unsigned char *p, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (p[i] >= 0x80)
            return false;
    return true;
}

// The columns' kinds a row's check names, read once for each statement: "c<n>" char(n),
// "v<n>" varchar(n), "n<s>,<p>" numeric (p 0: no bound), "i<bits>" and "u8" the integer
// types, "b" bit, "d" a date and time, "a<n>" float, real, money, smallmoney (0 to 3); any
// other kind is never sure.
struct StoredKind {
    char kind = '?';
    int n = 0; // length, scale or bits
    int precision = 0;
};

// A trigger's call keeps nothing between rows (the engine drops what a function keeps for
// its statement when the trigger's program ends): the kinds are read once for each text
// and kept for the thread.
const std::vector<StoredKind> &storedKinds(sqlite3_value *spec)
{
    thread_local std::unordered_map<std::string, std::vector<StoredKind>> read;
    thread_local const std::string *lastText = nullptr;
    thread_local const std::vector<StoredKind> *last = nullptr;
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(spec));
    const std::string_view text(p ? p : "", size_t(sqlite3_value_bytes(spec)));
    if (last && *lastText == text)
        return *last;
    if (read.size() > 256) { // texts of tables long gone
        read.clear();
        last = nullptr;
    }
    auto it = read.find(std::string(text));
    if (it == read.end()) {
        std::vector<StoredKind> kinds;
        for (const QByteArray &word : QByteArray(text.data(), qsizetype(text.size())).split(' ')) {
            if (word.isEmpty())
                continue;
            StoredKind k;
            k.kind = word.at(0);
            const QList<QByteArray> numbers = word.mid(1).split(',');
            k.n = numbers.value(0).toInt();
            k.precision = numbers.value(1).toInt();
            kinds.push_back(k);
        }
        it = read.emplace(std::string(text), std::move(kinds)).first;
    }
    lastText = &it->first;
    last = &it->second;
    return *last;
}

// True when a value is surely in its column's stored form and fits it: what tsql_pad,
// substr, tsql_numeric, tsql_convert and tsql_overlong would leave as it is without an
// error. False means only "not sure".
bool surelyStored(const StoredKind &k, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return true;
    switch (k.kind) {
    case 'c': { // a text of exactly n plain characters is padded already
        if (type != SQLITE_TEXT)
            return false;
        const unsigned char *p = sqlite3_value_text(v);
        return p && sqlite3_value_bytes(v) == k.n && ascii(p, k.n);
    }
    case 'v': { // no more bytes than n: no more characters, nothing cut (substr stops at a NUL)
        if (type != SQLITE_TEXT)
            return false;
        const auto *p = sqlite3_value_text(v);
        const int bytes = sqlite3_value_bytes(v);
        return p && bytes <= k.n && !std::memchr(p, 0, size_t(bytes));
    }
    case 'n': { // a number with no more decimals than the scale, within the precision
        double d = 0;
        if (type == SQLITE_FLOAT)
            d = sqlite3_value_double(v);
        else if (type == SQLITE_INTEGER && std::llabs(sqlite3_value_int64(v)) < (1LL << 53))
            d = double(sqlite3_value_int64(v));
        else
            return false;
        if (!std::isfinite(d) || rt::round(d, k.n) != d || std::fabs(d) >= 1e11)
            return false; // (a larger value's digits are counted the full way)
        return k.precision <= 0 || std::fabs(d) < std::pow(10.0, k.precision - k.n);
    }
    case 'i': { // a whole number within the type's range
        if (type != SQLITE_INTEGER)
            return false;
        const qint64 i = sqlite3_value_int64(v);
        if (k.n >= 64)
            return true;
        const qint64 bound = qint64(1) << (k.n - 1);
        return i >= -bound && i < bound;
    }
    case 'u':
        return type == SQLITE_INTEGER && sqlite3_value_int64(v) >= 0 && sqlite3_value_int64(v) < (qint64(1) << k.n);
    case 'b':
        return type == SQLITE_INTEGER && (sqlite3_value_int64(v) == 0 || sqlite3_value_int64(v) == 1);
    case 'a': { // float (0), real (1), money (2, four decimals), smallmoney (3), within its range
        static const QString types[] = {QStringLiteral("float"), QStringLiteral("real"), QStringLiteral("money"),
                                        QStringLiteral("smallmoney")};
        double low = 0, high = 0;
        approximateRange(types[std::clamp(k.n, 0, 3)], &low, &high);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return false;
        const double d = sqlite3_value_double(v);
        return std::isfinite(d) && d >= low && d <= high
            && (k.n < 2 || (type == SQLITE_FLOAT && rt::round(d, 4) == d && std::fabs(d) < 1e11)
                                                               || (type == SQLITE_INTEGER && std::llabs(sqlite3_value_int64(v)) < (1LL << 53)));
    }
    case 'd': { // "yyyy-mm-dd hh:mi:ss.mmm" of a time that is, in steps of 1/300 s
        if (type != SQLITE_TEXT || sqlite3_value_bytes(v) != 23)
            return false;
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        if (!p || !isStoredDateTime(p, 23))
            return false;
        const auto number = [p](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i)
                value = value * 10 + (p[i] - '0');
            return value;
        };
        const int year = number(0, 4), ms = number(20, 3);
        const QDate date(year, number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2), ms);
        if (year < 1753 || !date.isValid() || !time.isValid() || std::lround(std::lround(ms * 0.3) / 0.3) != ms)
            return false;
        const QDateTime at(date, time);
        return at.date() == date && at.time() == time;
    }
    default:
        return false;
    }
}

} // namespace

// The stored form of a char(n) value: padded with blanks to n.
void fnPad(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = sqlite3_value_int(argv[1]);
    // A text of exactly n plain characters is its own stored form (the common case: a
    // value read from a column of the same width).
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const unsigned char *p = sqlite3_value_text(argv[0]);
        const int bytes = sqlite3_value_bytes(argv[0]);
        if (p && bytes == n && ascii(p, bytes)) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
    }
    QString s = textOf(argv[0]);
    if (s.size() < n)
        s = s.leftJustified(n, u' ');
    else if (s.size() > n)
        s = s.left(n); // only trailing blanks can be beyond n (checked before)
    giveText(ctx, s);
}

// True when a value does not fit a text column of n characters; trailing blanks beyond n
// are cut silently, as SQL Server does.
void fnOverlong(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int n = sqlite3_value_int(argv[1]);
    // A text of no more bytes than n has no more than n characters.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_bytes(argv[0]) <= n) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_result_int(ctx, rtrimmed(textOf(argv[0])).size() > n);
}

// The stored form of a numeric(p,s) value: tsql_numeric(value, s[, p]).
void fnNumeric(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (null(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    const int scale = sqlite3_value_int(argv[1]);
    const int precision = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
    double d = 0;
    if (!decimalValue(ctx, v, &d))
        return;
    d = rt::round(d, scale);
    if (!numericOverflow(ctx, d, precision, scale) && !beyondExactDigits(ctx, d))
        sqlite3_result_double(ctx, d);
}

// The stored form of a float, real, money or smallmoney value: tsql_approximate(value, type).
// A number beyond the type's range (an infinite one too) is the server's overflow error; money
// keeps four decimals and converts a text as the server does; a float column keeps a text as
// it is given.
void fnApproximate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const QString type = text(argv[1]);
    const bool money = type.endsWith(u"money");
    if (null(v) || (!money && !number(v))) {
        sqlite3_result_value(ctx, v);
        return;
    }
    double d = 0;
    if (!decimalValue(ctx, v, &d))
        return;
    if (money)
        d = rt::round(d, 4);
    if (approximateOverflow(ctx, d, type) || (money && beyondExactDigits(ctx, d)))
        return;
    if (!money && sqlite3_value_type(v) == SQLITE_INTEGER)
        sqlite3_result_value(ctx, v);
    else
        sqlite3_result_double(ctx, d);
}

// The stored form of a datetime value.
void fnDateTimeValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (null(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString type = QStringLiteral("datetime");
    if (number(v))
        return giveNumberAsDateTime(ctx, sqlite3_value_double(v), type);
    bool ok = false, outOfRange = false;
    const QDateTime dt = parseDateTime(text(v), 0, &ok, &outOfRange);
    if (!ok)
        return dateTextError(ctx, outOfRange, type);
    giveTextAsDateTime(ctx, dt, type);
}

// tsql_maybe_unstored(kinds, v1, ..., vn): 0 when every value is surely in its column's
// stored form and fits it, 1 otherwise. The tables' triggers ask it first, in one call for
// a row, and check each value the full way only where it is not sure.
void fnMaybeUnstored(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const std::vector<StoredKind> &kinds = storedKinds(argv[0]);
    if (qsizetype(kinds.size()) != argc - 1) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    for (int i = 1; i < argc; ++i)
        if (!surelyStored(kinds[size_t(i - 1)], argv[i])) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    sqlite3_result_int(ctx, 0);
}

} // namespace sql::sqlite
