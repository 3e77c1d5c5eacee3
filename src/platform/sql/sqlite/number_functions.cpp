// The server's numeric functions: ROUND, STR, CEILING, FLOOR, SIGN, POWER, SQUARE, LOG,
// LOG10 and SQRT, each in the type the server gives, and CHOOSE.

#include "platform/rt/numbers.h"
#include "platform/sql/sqlite/conversions.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/library_values.h"

#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sql::sqlite {

using namespace library;

// TOP n and TOP n PERCENT: the count as given, or the server's error for one it does not take
// (a count below 0 or none; a percentage outside 0 to 100).
void fnTop(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool percent = sqlite3_value_int(argv[1]) != 0;
    const double n = null(argv[0]) ? -1 : sqlite3_value_double(argv[0]);
    if (percent && !(n >= 0 && n <= 100))
        return giveError(ctx, "42000", 1031, QStringLiteral("Percent values must be between 0 and 100."));
    if (!(n >= 0))
        return giveError(ctx, "42000", 1014, QStringLiteral("A TOP or FETCH clause contains an invalid value."));
    sqlite3_result_value(ctx, argv[0]);
}

void fnStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (null(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0;
    if (!decimalValue(ctx, argv[0], &v, 8114, QStringLiteral("Error converting data type varchar to float.")))
        return;
    const qlonglong length = argc > 1 && !null(argv[1]) ? sqlite3_value_int64(argv[1]) : 10;
    int decimals = argc > 2 && !null(argv[2]) ? int(std::clamp<qlonglong>(sqlite3_value_int64(argv[2]), 0, 16)) : 0;
    // A varchar ends at 8000 characters: a wider STR is refused as an empty one is.
    if (length <= 0 || length > 8000) {
        sqlite3_result_null(ctx);
        return;
    }
    decimals = qBound(0, decimals, 16);
    QString s = QString::number(rt::round(v, decimals), 'f', decimals);
    if (s.startsWith(u"-") && s.mid(1).count(u'0') + s.count(u'.') == s.size() - 1)
        s.remove(0, 1);
    if (s.size() > length) {
        // Fewer decimals when the integer part fits, else asterisks.
        const qsizetype dot = s.indexOf(u'.');
        const qsizetype intPart = dot < 0 ? s.size() : dot;
        if (intPart > length) {
            giveText(ctx, QString(length, u'*'));
            return;
        }
        const int fit = qMax(0, int(length - intPart - 1));
        s = QString::number(rt::round(v, fit), 'f', fit);
        if (s.size() > length)
            s = QString::number(rt::round(v, 0), 'f', 0);
    }
    giveText(ctx, s.rightJustified(length, u' '));
}

namespace {

// The type the dialect gives ROUND's argument: "decimal(p,s)", "int", "bigint" or another.
struct RoundedType {
    enum Kind { Other, Decimal, Int, Bigint } kind = Other;
    int precision = 0;
    int scale = 0;
};

// Read from the bytes where they are the plain ones the dialect writes (a statement runs it
// for every row), else as the text reads.
RoundedType roundedType(sqlite3_value *v)
{
    RoundedType t;
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    const std::string_view type(p ? p : "", p ? size_t(n) : 0);
    if (type == "int") {
        t.kind = RoundedType::Int;
        return t;
    }
    if (type == "bigint") {
        t.kind = RoundedType::Bigint;
        return t;
    }
    const auto number = [&type](size_t &at, int &out) {
        const size_t from = at;
        for (out = 0; at < type.size() && at - from < 9 && type[at] >= '0' && type[at] <= '9'; ++at)
            out = out * 10 + (type[at] - '0');
        return at > from && (at == type.size() || type[at] < '0' || type[at] > '9');
    };
    size_t at = 8;
    if (type.starts_with("decimal(") && number(at, t.precision) && at < type.size() && type[at] == ',' && number(++at, t.scale)
        && at + 1 == type.size() && type[at] == ')') {
        t.kind = RoundedType::Decimal;
        return t;
    }
    if (!type.starts_with("decimal(") && std::all_of(type.begin(), type.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return t;
    // Any other text as the pattern reads it.
    static const QRegularExpression decimal(QStringLiteral(R"(^decimal\((\d+),(\d+)\)$)"));
    if (const auto m = decimal.match(text(v)); m.hasMatch()) {
        t.kind = RoundedType::Decimal;
        t.precision = m.captured(1).toInt();
        t.scale = m.captured(2).toInt();
    }
    return t;
}

} // namespace

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (null(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Beyond 38 places either way (the widest numeric) the result no longer changes; the
    // bound also keeps the negation below defined for any number given.
    const int places = argc > 1 && !null(argv[1])
        ? int(std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[1]), -38, 38))
        : 0;
    const bool truncate = argc > 2 && !null(argv[2]) && sqlite3_value_int(argv[2]) != 0;
    const bool integer = sqlite3_value_type(argv[0]) == SQLITE_INTEGER;
    double v = number(argv[0]) ? sqlite3_value_double(argv[0]) : toNumber(text(argv[0])).value_or(0.0);
    if (places >= 0) {
        if (truncate) {
            const double f = std::pow(10.0, places);
            v = std::trunc(v * f) / f;
        } else {
            v = rt::round(v, places);
        }
    } else {
        const double f = std::pow(10.0, -places);
        v = truncate ? std::trunc(v / f) * f : std::copysign(std::floor(std::fabs(v) / f + 0.5), v) * f;
    }
    // The type the statement gives the argument (the dialect's fourth argument): a result
    // beyond it is the server's overflow.
    if (argc > 3 && !null(argv[3])) {
        const RoundedType t = roundedType(argv[3]);
        const bool beyond = t.kind == RoundedType::Decimal ? std::fabs(v) >= std::pow(10.0, t.precision - t.scale)
                          : t.kind == RoundedType::Int    ? std::fabs(v) > 2147483647.0 && v != -2147483648.0
                          : t.kind == RoundedType::Bigint ? !(v >= -9223372036854775808.0 && v < 9223372036854775807.0)
                                                          : false;
        if (beyond)
            return overflowError(ctx, t.kind == RoundedType::Decimal ? "numeric" : t.kind == RoundedType::Int ? "int" : "bigint");
    }
    if (integer)
        sqlite3_result_int64(ctx, qlonglong(v));
    else
        sqlite3_result_double(ctx, v);
}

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

} // namespace sql::sqlite
