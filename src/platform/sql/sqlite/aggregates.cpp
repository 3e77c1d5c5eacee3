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

int scaleOf(double v)
{
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    for (int s = 0; s < 8; ++s) {
        const double f = tens[s];
        if (std::fabs(std::round(v * f) - v * f) < 1e-6)
            return s;
    }
    return 8;
}

constexpr qlonglong tens[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL, 100000000LL};

// What SUM and AVG add up, for a plain aggregate and for a window, whose frame also takes rows
// off again. Whole numbers add up exactly; decimals (money among them) exactly as well, in
// hundred-millionths, so that a running total over many rows taken on and off carries no
// floating-point remainder; a decimal too large for that adds up as a float.
struct Total {
    __int128 whole = 0; // the whole numbers, while no decimal came
    __int128 units = 0; // the decimals, in 1e-8
    double sum = 0;     // the same decimals as a float, for a value units cannot hold
    qlonglong count = 0;
    bool real = false;
    bool inexact = false;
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
            units = whole * tens[8];
            sum = double(whole);
        }
        sum += d * sign;
        const int s = scaleOf(d);
        scale = qMax(scale, s);
        const double scaled = d * double(tens[s]);
        if (s > 8 || std::fabs(scaled) >= 9.0e18 || !std::isfinite(scaled))
            inexact = true;
        else
            units += __int128(std::llround(scaled)) * tens[8 - s] * sign;
    }

    // The decimal total, rounded to the most decimals added.
    double decimal() const
    {
        if (inexact)
            return rt::round(sum, scale);
        const __int128 shown = units / tens[8 - scale];
        return rt::round(double(shown) / double(tens[scale]), scale);
    }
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
    if (t->real) {
        if (!approximateOverflow(ctx, t->decimal(), QStringLiteral("float")))
            sqlite3_result_double(ctx, t->decimal());
    } else if (wholeFits(ctx, *t))
        sqlite3_result_int64(ctx, qlonglong(t->whole));
}

void sumFinal(sqlite3_context *ctx)
{
    sumValue(ctx);
}

// AVG as SQL Server averages: over whole numbers the result is a whole number (the sum
// divided as whole numbers), over decimals a decimal, over money money (four decimals:
// tsql_avg_money, which the rewriter calls for a money column or expression). The sum is the one SUM would give:
// tsql_avg_int's, for a column of an int type, overflows beyond int's range.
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
    if (t->real) {
        double average = (t->inexact ? t->sum : double(t->units) / double(tens[8])) / double(t->count);
        if (sqlite3_user_data(ctx) == &moneyAverage)
            average = rt::round(average, 4);
        if (!approximateOverflow(ctx, average, QStringLiteral("float")))
            sqlite3_result_double(ctx, average);
    } else if (sqlite3_user_data(ctx) == &moneyAverage) {
        sqlite3_result_double(ctx, rt::round(double(t->whole) / double(t->count), 4)); // money held as whole numbers
    } else if (wholeFits(ctx, *t))
        sqlite3_result_int64(ctx, qlonglong(t->whole / t->count));
}

void avgFinal(sqlite3_context *ctx)
{
    avgValue(ctx);
}

} // namespace sql::sqlite
