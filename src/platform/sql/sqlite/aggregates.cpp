// SUM and AVG as the server adds and averages: decimals rounded to the most decimals added,
// whole numbers in the type of their column, a total beyond it the server's overflow error.

#include "platform/rt/numbers.h"
#include "platform/sql/sqlite/conversions.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/library_values.h"

#include <QString>

#include <sqlite3.h>

#include <cmath>

namespace sql::sqlite {

using namespace library;

namespace {

struct SumState {
    double sum = 0;
    qlonglong isum = 0;
    bool any = false;
    bool real = false;
    int scale = 0;
};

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

struct AvgState {
    double sum = 0;
    qlonglong isum = 0;
    qlonglong count = 0;
    bool real = false;
};

} // namespace

// SUM as SQL Server adds decimals: the result is rounded to the largest number of decimals
// among the added values, so sums of amounts carry no binary noise. Whole numbers add up as
// a bigint; tsql_sum_int, which the rewriter calls for a column of an int type, as an int
// (SQL Server's type of such a sum), and a total beyond the type is its overflow error.
void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *st = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!st || null(argv[0]))
        return;
    st->any = true;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && !st->real) {
        if (__builtin_add_overflow(st->isum, sqlite3_value_int64(argv[0]), &st->isum))
            return overflowError(ctx, "bigint");
        if (sqlite3_user_data(ctx) && !fitsInt(st->isum))
            return overflowError(ctx, "int");
        return;
    }
    double v = 0;
    if (!decimalValue(ctx, argv[0], &v, 8117, QStringLiteral("Operand data type varchar is invalid for sum operator.")))
        return;
    if (!st->real) {
        st->real = true;
        st->sum = double(st->isum);
    }
    st->sum += v;
    st->scale = qMax(st->scale, scaleOf(v));
}

void sumFinal(sqlite3_context *ctx)
{
    auto *st = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (st->real) {
        if (!approximateOverflow(ctx, st->sum, QStringLiteral("float")))
            sqlite3_result_double(ctx, rt::round(st->sum, st->scale));
    } else
        sqlite3_result_int64(ctx, st->isum);
}

// AVG as SQL Server averages: over whole numbers the result is a whole number (the sum
// divided as whole numbers), over decimals a decimal. The sum is the one SUM would give:
// tsql_avg_int's, for a column of an int type, overflows beyond int's range.
void avgStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *st = static_cast<AvgState *>(sqlite3_aggregate_context(ctx, sizeof(AvgState)));
    if (!st || null(argv[0]))
        return;
    double v = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        const qlonglong i = sqlite3_value_int64(argv[0]);
        if (!st->real && __builtin_add_overflow(st->isum, i, &st->isum))
            return overflowError(ctx, "bigint");
        if (!st->real && sqlite3_user_data(ctx) && !fitsInt(st->isum))
            return overflowError(ctx, "int");
        v = double(i);
    } else if (number(argv[0])) {
        v = sqlite3_value_double(argv[0]);
        st->real = true;
    } else {
        giveError(ctx, "42000", 8117, QStringLiteral("Operand data type varchar is invalid for avg operator."));
        return;
    }
    st->sum += v;
    ++st->count;
}

void avgFinal(sqlite3_context *ctx)
{
    auto *st = static_cast<AvgState *>(sqlite3_aggregate_context(ctx, 0));
    if (!st || st->count == 0)
        return sqlite3_result_null(ctx);
    if (st->real) {
        if (!approximateOverflow(ctx, st->sum, QStringLiteral("float")))
            sqlite3_result_double(ctx, st->sum / double(st->count));
    } else
        sqlite3_result_int64(ctx, st->isum / st->count);
}

} // namespace sql::sqlite
