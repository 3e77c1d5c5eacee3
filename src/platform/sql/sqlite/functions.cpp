// Every function, aggregate, table and collation the engine adds to SQLite for the server's
// dialect, registered on each connection in one table; the files named in
// function_callbacks.h define them.

#include "platform/sql/sqlite/functions.h"

#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/library_values.h"

#include <QString>

#include <sqlite3.h>

#include <span>

namespace sql::sqlite {

namespace {

using namespace library;

// A row of a table of scalar functions: the name, how many arguments (-1: any), the function
// and what it reads as its user data.
struct ScalarFunction {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    void *data = nullptr;
};

// Registers the table's functions; each gives the same result for the same arguments.
void registerScalarFunctions(sqlite3 *db, std::span<const ScalarFunction> functions)
{
    for (const ScalarFunction &f : functions)
        sqlite3_create_function(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, f.data, f.fn, nullptr, nullptr);
}

void fnServerName(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *name = static_cast<const QString *>(sqlite3_user_data(ctx));
    giveText(ctx, *name);
}

// The level of a recursive common table expression's row (the rewriter adds it to the rows
// and gives the statement's MAXRECURSION, 0 for none): the level itself, or the server's error
// once a row lies deeper than the bound.
void fnRecursionLevel(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const sqlite3_int64 level = sqlite3_value_int64(argv[0]);
    const sqlite3_int64 bound = sqlite3_value_int64(argv[1]);
    if (bound > 0 && level > bound) {
        giveError(ctx, "42000", 530,
                  QStringLiteral("The statement terminated. The maximum recursion %1 has been exhausted before "
                                 "statement completion.")
                      .arg(bound));
        return;
    }
    sqlite3_result_int64(ctx, level);
}

// A scalar subquery's value (the rewriter adds it with the count of the subquery's rows):
// the value itself, or the server's error where the subquery gives more than one row.
void fnSingleRow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_int64(argv[1]) > 1) {
        giveError(ctx, "21000", 512,
                  QStringLiteral("Subquery returned more than 1 value. This is not permitted when the subquery "
                                 "follows =, !=, <, <= , >, >= or when the subquery is used as an expression."));
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

} // namespace

void registerFunctions(sqlite3 *db, const QString &serverName)
{
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, slovakCollation, SQLITE_UTF8, nullptr, slovakCollate);
    sqlite3_create_collation(db, dateTimeCollation, SQLITE_UTF8, nullptr, dateTimeCollate);
    sqlite3_collation_needed(db, nullptr, collationNeeded);

    // The arithmetic operators and YEAR, MONTH and DAY read which one they are from their data,
    // as do NCHAR, CEILING, LOG, LOG10 and SQRT, LTRIM and DATEDIFF_BIG.
    const auto tag = [](qintptr value) { return reinterpret_cast<void *>(value); };
    static int ceiling = 1, unicode = 1;
    static char naturalLog = 'n', decimalLog = 'd', squareRoot = 's';
    const ScalarFunction list[] = {
        {"tsql_add", 2, fnAdd},
        {"tsql_sub", 2, fnArithmetic, tag('-')},
        {"tsql_mul", 2, fnArithmetic, tag('*')},
        {"tsql_div", 2, fnArithmetic, tag('/')},
        {"tsql_mod", 2, fnArithmetic, tag('%')},
        {"tsql_bigint_add", 2, fnAdd, tag(bigintOperator)},
        {"tsql_add_max", 2, fnAdd, tag(maxTextOperator)},
        {"tsql_top", 2, fnTop},
        {"tsql_bigint_sub", 2, fnArithmetic, tag('-' | bigintOperator)},
        {"tsql_bigint_mul", 2, fnArithmetic, tag('*' | bigintOperator)},
        {"tsql_bigint_div", 2, fnArithmetic, tag('/' | bigintOperator)},
        {"tsql_bigint_mod", 2, fnArithmetic, tag('%' | bigintOperator)},
        {"tsql_money_add", 2, fnArithmetic, tag('+' | moneyOperator)},
        {"tsql_money_sub", 2, fnArithmetic, tag('-' | moneyOperator)},
        {"tsql_money_mul", 2, fnArithmetic, tag('*' | moneyOperator)},
        {"tsql_money_div", 2, fnArithmetic, tag('/' | moneyOperator)},
        {"tsql_decimal_add", 2, fnAdd, tag(decimalOperator)},
        {"tsql_decimal_sub", 2, fnArithmetic, tag('-' | decimalOperator)},
        {"tsql_decimal_mul", 2, fnArithmetic, tag('*' | decimalOperator)},
        {"tsql_decimal_div", 2, fnArithmetic, tag('/' | decimalOperator)},
        {"tsql_decimal_div", 6, fnDecimalQuotient, tag('/' | decimalOperator)},
        {"tsql_decimal_mod", 2, fnArithmetic, tag('%' | decimalOperator)},
        {"tsql_convert", 2, fnConvert},
        {"tsql_convert", 3, fnConvert},
        {"tsql_try_convert", 2, fnTryConvert},
        {"tsql_try_convert", 3, fnTryConvert},
        {"tsql_left", 2, fnLeft},
        {"tsql_right", 2, fnRight},
        {"ltrim", 1, fnTrimBlanks, tag(1)},
        {"rtrim", 1, fnTrimBlanks},
        {"substring", 3, fnSubstring},
        {"charindex", 2, fnCharIndex},
        {"charindex", 3, fnCharIndex},
        {"len", 1, fnLen},
        {"datalength", 1, fnDataLength},
        {"str", 1, fnStr},
        {"str", 2, fnStr},
        {"str", 3, fnStr},
        {"round", 1, fnRound},
        {"round", 2, fnRound},
        {"round", 3, fnRound},
        {"round", 4, fnRound},
        {"upper", 1, fnUpper},
        {"lower", 1, fnLower},
        {"like", 2, fnLike},
        {"like", 3, fnLike},
        {"tsql_pad", 2, fnPad},
        {"tsql_overlong", 2, fnOverlong},
        {"tsql_numeric", 2, fnNumeric},
        {"tsql_numeric", 3, fnNumeric},
        {"tsql_approximate", 2, fnApproximate},
        {"tsql_datetime", 1, fnDateTimeValue},
        {"tsql_maybe_unstored", -1, fnMaybeUnstored},
        {"tsql_number", 2, fnNumber},
        {"datepart", 2, fnDatePart},
        {"dateadd", 3, fnDateAdd},
        {"datediff", 3, fnDateDiff},
        {"datediff_big", 3, fnDateDiff, tag(1)},
        {"year", 1, fnYearMonthDay, tag(0)},
        {"month", 1, fnYearMonthDay, tag(1)},
        {"day", 1, fnYearMonthDay, tag(2)},
        {"ascii", 1, fnAscii},
        {"char", 1, fnChar},
        {"nchar", 1, fnChar, &unicode},
        {"space", 1, fnSpace},
        {"replicate", 2, fnReplicate},
        {"tsql_replicate_max", 2, fnReplicate, tag(maxTextOperator)},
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
    // The time of day gives another result at each call.
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr);
    sqlite3_create_function(db, "getutcdate", 0, SQLITE_UTF8, nullptr, fnGetUtcDate, nullptr, nullptr);
    sqlite3_create_function(db, "sysdatetimeoffset", 0, SQLITE_UTF8, nullptr, fnSysDateTimeOffset, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_recursion_level", 2, SQLITE_UTF8, nullptr, fnRecursionLevel, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_single_row", 2, det, nullptr, fnSingleRow, nullptr, nullptr);
    // FORMAT takes any number of arguments, so that the wrong number is the server's error, not
    // another function of the same name.
    sqlite3_create_function(db, "format", -1, SQLITE_UTF8, nullptr, fnFormat, nullptr, nullptr);

    // SUM and AVG also over a window (OVER), as the engine's own MIN, MAX and COUNT are; the
    // user data marks the sums of an int column (tsql_sum_int, tsql_avg_int), the sum of money
    // and of a float and the averages of money and of a decimal (function_callbacks.h).
    for (void *data : {static_cast<void *>(nullptr), static_cast<void *>(&intTotal)}) {
        sqlite3_create_window_function(db, data ? "tsql_sum_int" : "sum", 1, det, data, sumStep, sumFinal, sumValue,
                                       sumInverse, nullptr);
        sqlite3_create_window_function(db, data ? "tsql_avg_int" : "avg", 1, det, data, avgStep, avgFinal, avgValue,
                                       avgInverse, nullptr);
    }
    sqlite3_create_window_function(db, "tsql_avg_money", 1, det, &moneyAverage, avgStep, avgFinal, avgValue, avgInverse,
                                   nullptr);
    sqlite3_create_window_function(db, "tsql_sum_money", 1, det, &moneyTotal, sumStep, sumFinal, sumValue, sumInverse,
                                   nullptr);
    sqlite3_create_window_function(db, "tsql_sum_float", 1, det, &floatTotal, sumStep, sumFinal, sumValue, sumInverse,
                                   nullptr);
    sqlite3_create_window_function(db, "tsql_avg_decimal", 1, det, &decimalAverage[0], avgStep, avgFinal, avgValue,
                                   avgInverse, nullptr);
    for (int scale = 6; scale <= 38; ++scale)
        sqlite3_create_window_function(db, QByteArray("tsql_avg_decimal_" + QByteArray::number(scale)).constData(), 1, det,
                                       &decimalAverage[scale], avgStep, avgFinal, avgValue, avgInverse, nullptr);
    sqlite3_create_function(db, "binary_checksum", -1, det, nullptr, fnBinaryChecksum, nullptr, nullptr);
    sqlite3_create_function(db, "checksum_agg", 1, det, nullptr, nullptr, checksumAggStep, checksumAggFinal);
    sqlite3_create_function(db, "tsql_string_agg", -1, det, nullptr, nullptr, stringAggStep, stringAggFinal);

    static int ordinal = 1;
    sqlite3_create_module(db, "tsql_string_split", &stringSplitModule(), nullptr);
    sqlite3_create_module(db, "tsql_string_split_ordinal", &stringSplitModule(), &ordinal);

    // @@trancount where no engine counts the transactions (the ODBC driver's database): the
    // embedded engine's connection puts its own count in its place.
    sqlite3_create_function_v2(
        db, "tsql_trancount", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_int(c, 0); }, nullptr, nullptr, nullptr);
    // @@ERROR likewise: the embedded engine's connection keeps its last statement's error.
    sqlite3_create_function_v2(
        db, "tsql_error", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_int(c, 0); }, nullptr, nullptr, nullptr);
    auto *name = new QString(serverName);
    sqlite3_create_function_v2(db, "tsql_servername", 0, det, name, fnServerName, nullptr, nullptr,
                               [](void *p) { delete static_cast<QString *>(p); });
}

} // namespace sql::sqlite
