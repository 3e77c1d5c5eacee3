// SUM and AVG as the server adds and averages: decimals rounded to the most decimals added,
// whole numbers in the type of their column, a total beyond it the server's overflow error.

#include "platform/rt/numbers.h"
#include "platform/sql/sqlite/conversions.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/library_values.h"

#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace sql::sqlite {

using namespace library;

namespace {

constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

// Below 2^51 a double's whole number nearest to it, ties to even, is its sum with 1.5 * 2^52
// less that again: the sum has no bits below its units. A tie is never within the 4e-16 of a
// decimal, nor is a value of 2^51 or more near a whole number below 10^15, so where either
// rounding is taken below, the nearest whole number is the same, whichever way ties go.
constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52

// The decimal a value added stands for, in units of 10^-scale: of up to seven decimals and
// 15 digits at once, one of more as its shortest form reads; false for a value of more than
// 15 significant digits (a float's, an inexact quotient's).
bool decimalOfValue(double d, Exact *out)
{
    for (int s = 0; s < 8; ++s) {
        const double scaled = d * tens[s];
        const double size = std::fabs(scaled);
        if (!(size < 2251799813685248.0)) // 2^51, or not a number
            break;
        const double near = (scaled + roundingShift) - roundingShift;
        if (std::fabs(near - scaled) <= size * 4e-16 && std::fabs(near) < 1e15) {
            *out = Exact{__int128(qlonglong(near)), s};
            return true;
        }
    }
    return exactOfDouble(d, out);
}

// x * 10^n, false where it does not fit 128 bits; a product of a 64-bit number and at most
// 10^18 always fits, and needs no overflow test of 128 bits.
inline bool timesTen(__int128 x, int n, __int128 *out)
{
    if (n == 0) {
        *out = x;
        return true;
    }
    if (n <= 18 && x >= std::numeric_limits<qlonglong>::min() && x <= std::numeric_limits<qlonglong>::max()) {
        *out = x * tenTo(n);
        return true;
    }
    return !__builtin_mul_overflow(x, tenTo(n), out);
}

// What SUM and AVG add up, for a plain aggregate and for a window, whose frame also takes rows
// off again. Whole numbers add up exactly; decimals (money among them) exactly as well, in
// units of the most decimals added, so that a running total over many rows taken on and off
// carries no floating-point remainder. A value of more than 15 digits (a float's) adds up
// rounded to eight decimals; a total beyond 38 digits as a float.
struct Total {
    __int128 whole = 0; // the whole numbers, while no decimal came
    __int128 units = 0; // the decimals, in 10^-scale
    double sum = 0;     // the same decimals as a float, for a total units cannot hold
    qlonglong count = 0;
    bool real = false;
    bool inexact = false; // units do not hold the total: only sum does
    bool rounded = false; // a value of more than 15 digits was added rounded to eight decimals
    int scale = 0;

    // Adds (sign 1) or takes off (sign -1) a number; an integer after a decimal adds as one.
    void add(sqlite3_value *v, int sign)
    {
        count += sign;
        if (sqlite3_value_type(v) == SQLITE_INTEGER && !real) {
            whole += __int128(sqlite3_value_int64(v)) * sign;
            return;
        }
        addDecimal(sqlite3_value_type(v) == SQLITE_INTEGER ? double(sqlite3_value_int64(v)) : sqlite3_value_double(v), sign);
    }

    void addDecimal(double d, int sign)
    {
        if (!real) {
            real = true;
            units = whole;
            sum = double(whole);
        }
        sum += d * sign;
        if (inexact)
            return;
        Exact x;
        if (!decimalOfValue(d, &x)) {
            const double scaled = d * tens[8];
            if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.0e18) {
                inexact = true;
                return;
            }
            rounded = true;
            x = Exact{__int128(std::llround(scaled)), 8};
        }
        if (x.scale > scale) {
            if (x.scale > 38 || !timesTen(units, x.scale - scale, &units)) {
                inexact = true;
                return;
            }
            scale = x.scale;
        }
        __int128 u = 0;
        if (!timesTen(x.units, scale - x.scale, &u)
            || (sign > 0 ? __builtin_add_overflow(units, u, &units) : __builtin_sub_overflow(units, u, &units)))
            inexact = true;
    }

    // The exact total (real or whole).
    Exact exact() const { return real ? Exact{units, scale} : Exact{whole, 0}; }

    // The decimal total as a double, to the most decimals added.
    double decimal() const { return inexact ? rt::round(sum, std::min(scale, 8)) : exactDouble(exact()); }
};

// A whole-number total beyond bigint, or beyond int for a column of an int type (the user
// data of tsql_sum_int and tsql_avg_int), is the server's overflow error.
bool wholeFits(sqlite3_context *ctx, const Total &t)
{
    if (t.whole > std::numeric_limits<qlonglong>::max() || t.whole < std::numeric_limits<qlonglong>::min()) {
        overflowError(ctx, "bigint");
        return false;
    }
    if (sqlite3_user_data(ctx) == &intTotal && !fitsInt(qlonglong(t.whole))) {
        overflowError(ctx, "int");
        return false;
    }
    return true;
}

// The aggregate's total in the memory the engine keeps for it (zeroed when made: a Total of
// zeros is an empty one). That memory is aligned for 8 bytes only, and a Total's 128-bit
// numbers want 16: the total is placed at the first such address within it.
Total *totalOf(sqlite3_context *ctx, bool make)
{
    void *kept = sqlite3_aggregate_context(ctx, make ? int(sizeof(Total) + alignof(Total)) : 0);
    if (!kept)
        return nullptr;
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(kept) + alignof(Total) - 1) & ~std::uintptr_t(alignof(Total) - 1);
    return reinterpret_cast<Total *>(at);
}

void step(sqlite3_context *ctx, sqlite3_value *v, int sign, const char *op)
{
    Total *t = totalOf(ctx, true);
    if (!t || null(v))
        return;
    if (number(v))
        return t->add(v, sign);
    double d = 0;
    if (!decimalValue(ctx, v, &d, 8117, QStringLiteral("Operand data type varchar is invalid for %1 operator.").arg(QLatin1String(op))))
        return;
    t->count += sign;
    t->addDecimal(d, sign);
}

} // namespace

// SUM as SQL Server adds decimals: the result is rounded to the largest number of decimals
// among the added values, so sums of amounts carry no binary noise. Whole numbers add up as
// a bigint; tsql_sum_int, which the rewriter calls for a column of an int type, as an int
// (SQL Server's type of such a sum), and a total beyond the type is its overflow error.
// Each is also a window function: a frame's rows taken off (sumInverse) leave the total of
// those still in it.
void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    step(ctx, argv[0], 1, "sum");
}

void sumInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    step(ctx, argv[0], -1, "sum");
}

void sumValue(sqlite3_context *ctx)
{
    const Total *t = totalOf(ctx, false);
    if (!t || t->count == 0)
        return sqlite3_result_null(ctx);
    const void *data = sqlite3_user_data(ctx);
    if (data == &moneyTotal) {
        // Money's total is money: beyond its range the server's overflow.
        Exact m;
        if (t->inexact || !moneyUnits(t->exact(), &m))
            return overflowError(ctx, "money");
        if (exactDigits(m) > 15)
            return refuseBeyondExactDigits(ctx);
        return sqlite3_result_double(ctx, exactDouble(m));
    }
    if (!t->real) {
        if (wholeFits(ctx, *t))
            sqlite3_result_int64(ctx, qlonglong(t->whole));
        return;
    }
    if (data == &floatTotal) {
        if (!approximateOverflow(ctx, t->decimal(), QStringLiteral("float")))
            sqlite3_result_double(ctx, t->decimal());
        return;
    }
    // A decimal total of more digits than the engine holds is refused, never a nearer double.
    if (t->inexact || (t->rounded ? std::fabs(t->decimal()) >= 1e15 : exactDigits(t->exact()) > 15))
        return refuseBeyondExactDigits(ctx);
    sqlite3_result_double(ctx, t->decimal());
}

void sumFinal(sqlite3_context *ctx)
{
    sumValue(ctx);
}

namespace {

// x / n in units of 10^-scale, cut toward zero or rounded half away from zero; false where it
// does not fit 38 digits.
bool dividedBy(Exact x, qlonglong n, int scale, bool round, Exact *out, bool *cut = nullptr)
{
    __int128 dividend = x.units, divisor = n;
    if (scale > 38 || x.scale - scale > 38
        || (scale >= x.scale ? __builtin_mul_overflow(dividend, tenTo(scale - x.scale), &dividend)
                             : __builtin_mul_overflow(divisor, tenTo(x.scale - scale), &divisor)))
        return false;
    __int128 q = dividend / divisor;
    const __int128 r = dividend % divisor;
    if (cut)
        *cut = r != 0;
    if (round && (r < 0 ? -r : r) * 2 >= (divisor < 0 ? -divisor : divisor))
        q += (dividend < 0) != (divisor < 0) ? -1 : 1;
    *out = Exact{q, scale};
    return true;
}

// The scale tsql_avg_decimal_N's data tells (N), -1 for tsql_avg_decimal's (a decimal of a
// scale the statement does not tell); -2 for any other average.
int decimalAverageScale(sqlite3_context *ctx)
{
    const char *data = static_cast<const char *>(sqlite3_user_data(ctx));
    if (data == &decimalAverage[0])
        return -1;
    if (data > &decimalAverage[0] && data <= &decimalAverage[38])
        return int(data - &decimalAverage[0]);
    return -2;
}

} // namespace

// AVG as SQL Server averages: over whole numbers the result is a whole number (the sum
// divided as whole numbers), over money money (four decimals, rounded: tsql_avg_money, which
// the rewriter calls for a money column or expression), over a decimal(p,s) a decimal of
// max(s, 6) decimals, cut (tsql_avg_decimal_N, N that scale; tsql_avg_decimal where the
// statement does not tell s: the average only where it ends within the decimals added and
// six, which any s gives alike). The sum is the one SUM would give: tsql_avg_int's, for a
// column of an int type, overflows beyond int's range. A money or decimal average of more
// digits than the engine holds is refused in words; any other (a float's) is the double's.
void avgStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!null(argv[0]) && sqlite3_value_type(argv[0]) != SQLITE_INTEGER && !number(argv[0]))
        return giveError(ctx, "42000", 8117, QStringLiteral("Operand data type varchar is invalid for avg operator."));
    step(ctx, argv[0], 1, "avg");
}

void avgInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    step(ctx, argv[0], -1, "avg");
}

void avgValue(sqlite3_context *ctx)
{
    const Total *t = totalOf(ctx, false);
    if (!t || t->count == 0)
        return sqlite3_result_null(ctx);
    const bool money = sqlite3_user_data(ctx) == &moneyAverage;
    const int told = decimalAverageScale(ctx);
    if (money || told > -2) {
        const int scale = money ? 4 : told >= 0 ? told : std::max(t->scale, 6);
        Exact average;
        bool cut = false;
        // Of a scale the statement does not tell, the server's average is this one only where
        // nothing is cut at these decimals.
        if (t->inexact || t->rounded || !dividedBy(t->exact(), t->count, scale, money, &average, &cut)
            || (told == -1 && cut) || exactDigits(average) > 15)
            return refuseBeyondExactDigits(ctx);
        return sqlite3_result_double(ctx, exactDouble(average));
    }
    if (t->real) {
        const double average = (t->inexact ? t->sum : exactDouble(t->exact())) / double(t->count);
        if (!approximateOverflow(ctx, average, QStringLiteral("float")))
            sqlite3_result_double(ctx, average);
    } else if (wholeFits(ctx, *t))
        sqlite3_result_int64(ctx, qlonglong(t->whole / t->count));
}

void avgFinal(sqlite3_context *ctx)
{
    avgValue(ctx);
}

} // namespace sql::sqlite
