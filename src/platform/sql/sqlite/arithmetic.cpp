// The server's arithmetic operators: + (which also joins texts and moves a datetime by
// days), -, *, / and %, in the types the server computes them in, with its errors where a
// result does not fit or a divisor is zero.

#include "platform/sql/sqlite/conversions.h"

#include "platform/rt/numbers.h"
#include "platform/sql/sqlite/date_time.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace sql::sqlite {

using namespace library;

bool exactValue(sqlite3_value *v, Exact *out)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        *out = Exact{sqlite3_value_int64(v), 0};
        return true;
    }
    return exactOfDouble(sqlite3_value_double(v), out);
}

bool exactOfDouble(double d, Exact *out)
{
    if (qint64 units = 0; shortDecimalOfDouble(d, &units, &out->scale)) {
        out->units = units;
        return true;
    }
    if (!std::isfinite(d) || significantDigits(d) > 15)
        return false;
    // "-d.ddde-x"
    const QString form = QString::number(d, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = form.indexOf(u'e');
    __int128 units = 0;
    int digits = 0;
    for (qsizetype i = 0; i < e; ++i)
        if (form.at(i).isDigit()) {
            units = units * 10 + (form.at(i).unicode() - u'0');
            ++digits;
        }
    int scale = digits - 1 - form.mid(e + 1).toInt();
    for (; scale < 0; ++scale)
        if (__builtin_mul_overflow(units, __int128(10), &units))
            return false;
    if (scale > 30)
        return false;
    *out = Exact{d < 0 ? -units : units, scale};
    return true;
}

__int128 tenTo(int n)
{
    static const auto powers = [] {
        std::array<__int128, 39> p{};
        p[0] = 1;
        for (int k = 1; k < 39; ++k)
            p[k] = p[k - 1] * 10;
        return p;
    }();
    return n <= 0 ? 1 : powers[std::min(n, 38)];
}

Exact roundedTo(Exact x, int scale)
{
    if (x.scale <= scale)
        return x;
    const __int128 unit = tenTo(x.scale - scale);
    __int128 q = x.units / unit;
    const __int128 r = x.units % unit;
    if ((r < 0 ? -r : r) * 2 >= unit)
        q += x.units < 0 ? -1 : 1;
    return Exact{q, scale};
}

int exactDigits(Exact x)
{
    if (x.units >= -__int128(std::numeric_limits<qint64>::max()) && x.units <= std::numeric_limits<qint64>::max()) {
        quint64 u = quint64(x.units < 0 ? -qint64(x.units) : qint64(x.units));
        for (int s = x.scale; s > 0 && u % 10 == 0; --s)
            u /= 10;
        int digits = 0;
        for (; u != 0; u /= 10)
            ++digits;
        return std::max(digits, 1);
    }
    while (x.scale > 0 && x.units % 10 == 0) {
        x.units /= 10;
        --x.scale;
    }
    int digits = 0;
    for (__int128 u = x.units < 0 ? -x.units : x.units; u != 0; u /= 10)
        ++digits;
    return std::max(digits, 1);
}

double exactDouble(Exact x)
{
    // Units and a power of ten that doubles hold exactly: their quotient is the double nearest
    // to the decimal, as the text below reads.
    static constexpr double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr __int128 exactUnits = __int128(1) << 53;
    if (x.scale >= 0 && x.scale <= 22 && x.units <= exactUnits && x.units >= -exactUnits)
        return double(qint64(x.units)) / tens[x.scale];
    QByteArray digits;
    for (__int128 u = x.units < 0 ? -x.units : x.units; u != 0; u /= 10)
        digits.prepend(char('0' + int(u % 10)));
    digits = digits.rightJustified(x.scale + 1, '0');
    if (x.scale > 0)
        digits.insert(digits.size() - x.scale, '.');
    if (x.units < 0)
        digits.prepend('-');
    return std::strtod(digits.constData(), nullptr);
}

bool moneyUnits(Exact x, Exact *out)
{
    Exact r = roundedTo(x, 4);
    const __int128 top = __int128(std::numeric_limits<qint64>::max());
    if (__builtin_mul_overflow(r.units, tenTo(4 - r.scale), &r.units) || r.units > top || r.units < -top - 1)
        return false;
    r.scale = 4;
    *out = r;
    return true;
}

namespace {

void divideByZero(sqlite3_context *ctx)
{
    giveError(ctx, "22012", 8134, QStringLiteral("Divide by zero error encountered."));
}

void wholeArithmetic(sqlite3_context *ctx, char op, qlonglong a, qlonglong b, bool bigint)
{
    const bool asInt = !bigint && fitsInt(a) && fitsInt(b);
    qlonglong r = 0;
    bool overflow = false;
    switch (op) {
    case '+':
        overflow = __builtin_add_overflow(a, b, &r);
        break;
    case '-':
        overflow = __builtin_sub_overflow(a, b, &r);
        break;
    case '*':
        overflow = __builtin_mul_overflow(a, b, &r);
        break;
    case '/':
    case '%':
        if (b == 0)
            return divideByZero(ctx);
        if (b == -1 && a == std::numeric_limits<qlonglong>::min())
            overflow = true;
        else
            r = op == '/' ? a / b : a % b; // toward zero, as the server divides
        break;
    default:
        break;
    }
    if (overflow || (asInt && !fitsInt(r)))
        return overflowError(ctx, asInt ? "int" : "bigint");
    sqlite3_result_int64(ctx, r);
}

// A decimal result beyond what a float holds is the server's overflow error, never an
// infinite number that a later statement would store.
void decimalResult(sqlite3_context *ctx, double r)
{
    if (!approximateOverflow(ctx, r, QStringLiteral("float")))
        sqlite3_result_double(ctx, r);
}

void decimalArithmetic(sqlite3_context *ctx, char op, double a, double b)
{
    switch (op) {
    case '+':
        return decimalResult(ctx, a + b);
    case '-':
        return decimalResult(ctx, a - b);
    case '*':
        return decimalResult(ctx, a * b);
    case '/':
        if (b == 0)
            return divideByZero(ctx);
        return decimalResult(ctx, a / b);
    case '%':
        if (b == 0)
            return divideByZero(ctx);
        return decimalResult(ctx, std::fmod(a, b));
    default:
        return sqlite3_result_null(ctx);
    }
}

// a op b exactly (+, - and *); false where it does not fit 38 digits.
bool computeExactly(char op, Exact a, Exact b, Exact *out)
{
    if (op == '*') {
        out->scale = a.scale + b.scale;
        return out->scale <= 38 && !__builtin_mul_overflow(a.units, b.units, &out->units);
    }
    const int scale = std::max(a.scale, b.scale);
    if (scale > 38 || __builtin_mul_overflow(a.units, tenTo(scale - a.scale), &a.units)
        || __builtin_mul_overflow(b.units, tenTo(scale - b.scale), &b.units))
        return false;
    out->scale = scale;
    return !(op == '-' ? __builtin_sub_overflow(a.units, b.units, &out->units)
                       : __builtin_add_overflow(a.units, b.units, &out->units));
}

// The server cuts a quotient of decimals to a scale of at least 6 that only their types tell.
// Where the statement does not tell them (a CASE, a subquery), a quotient exact to 6 decimals
// is the server's whatever that scale is; any other is refused in words, never a double's.
void untypedDecimalQuotient(sqlite3_context *ctx, sqlite3_value *a, sqlite3_value *b)
{
    Exact x, y;
    if (!exactValue(a, &x) || !exactValue(b, &y))
        return refuseBeyondExactDigits(ctx);
    if (y.units == 0)
        return divideByZero(ctx);
    // x / y in millionths: x * 10^(6 + y.scale - x.scale) / y, with no remainder.
    const int shift = 6 + y.scale - x.scale;
    __int128 dividend = x.units, divisor = y.units;
    const bool fits = shift <= 38 && shift >= -38
        && !(shift >= 0 ? __builtin_mul_overflow(dividend, tenTo(shift), &dividend)
                        : __builtin_mul_overflow(divisor, tenTo(-shift), &divisor));
    if (!fits || dividend % divisor != 0) {
        giveError(ctx, "0A000", 0,
                  QStringLiteral("The embedded engine does not know the scale the server cuts a quotient of decimals to "
                                 "where the statement does not tell their types (a CASE, a subquery): it refuses the "
                                 "statement. Cast the operands to the decimal types meant."));
        return;
    }
    const double v = exactDouble(Exact{dividend / divisor, 6});
    if (std::fabs(v) >= 1e15)
        return refuseBeyondExactDigits(ctx);
    sqlite3_result_double(ctx, v);
}

// A result of decimal operands (the statement types the operation decimal): + - and * of
// values of at most 15 significant digits exactly, and a result of more digits refused in
// words; money's rounded to four decimals, beyond money's range its overflow. A money
// quotient is the double's rounded to four decimals, a decimal one untypedDecimalQuotient's.
void exactArithmetic(sqlite3_context *ctx, char op, sqlite3_value *a, sqlite3_value *b, bool money)
{
    if (op == '/' && !money)
        return untypedDecimalQuotient(ctx, a, b);
    Exact x, y, r;
    if (op != '/' && op != '%' && exactValue(a, &x) && exactValue(b, &y)) {
        if (!computeExactly(op, x, y, &r))
            return refuseBeyondExactDigits(ctx);
        if (money && !moneyUnits(r, &r))
            return overflowError(ctx, "money");
        if (exactDigits(r) > 15)
            return refuseBeyondExactDigits(ctx);
        return sqlite3_result_double(ctx, exactDouble(r));
    }
    const double p = sqlite3_value_double(a), q = sqlite3_value_double(b);
    if ((op == '/' || op == '%') && q == 0)
        return divideByZero(ctx);
    double v = op == '*' ? p * q : op == '/' ? p / q : op == '%' ? std::fmod(p, q) : op == '-' ? p - q : p + q;
    if (money) {
        v = rt::round(v, 4);
        if (approximateOverflow(ctx, v, QStringLiteral("money")) || beyondExactDigits(ctx, v))
            return;
    } else if (approximateOverflow(ctx, v, QStringLiteral("float"))) {
        return;
    } else if (std::fabs(v) >= 1e15) {
        return refuseBeyondExactDigits(ctx);
    }
    sqlite3_result_double(ctx, v);
}

// The scale the server gives a quotient of a decimal(p1,s1) by a decimal(p2,s2): at least 6
// decimals, fewer than its rule asks where its precision would pass 38 (the whole part kept).
int quotientScale(int p1, int s1, int p2, int s2)
{
    int scale = std::max(6, s1 + p2 + 1);
    const int precision = p1 - s1 + s2 + scale;
    if (precision > 38) {
        const int whole = precision - scale;
        scale = whole < 32 ? std::min(scale, 38 - whole) : std::min(scale, 6);
    }
    return scale;
}

// Two numbers.
void arithmetic(sqlite3_context *ctx, char op, sqlite3_value *a, sqlite3_value *b, bool bigint)
{
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER)
        wholeArithmetic(ctx, op, sqlite3_value_int64(a), sqlite3_value_int64(b), bigint);
    else
        decimalArithmetic(ctx, op, sqlite3_value_double(a), sqlite3_value_double(b));
}

// Numbers, texts that convert to the other operand's type, datetime - n.
void mixedArithmetic(sqlite3_context *ctx, char op, sqlite3_value *a, sqlite3_value *b, bool bigint)
{
    if (null(a) || null(b))
        return sqlite3_result_null(ctx);
    const bool na = number(a), nb = number(b);
    if (na && nb)
        return arithmetic(ctx, op, a, b, bigint);
    if (!na && op == '-') {
        bool ok = false;
        const QDateTime dt = storedDateTime(a, &ok);
        if (ok && nb)
            return giveText(ctx, canonicalDateTime(dt.addMSecs(-qint64(std::llround(sqlite3_value_double(b) * 86400000.0)))));
        bool ok2 = false;
        const QDateTime dt2 = nb ? QDateTime() : storedDateTime(b, &ok2);
        if (ok && ok2) // the difference as a datetime after the server's day zero
            return giveText(ctx, canonicalDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(dt2.msecsTo(dt))));
    }
    // A text takes the type of the number beside it; two texts cannot be computed with.
    if (!na && !nb) {
        giveError(ctx, "42000", 8117,
                    QStringLiteral("Operand data type varchar is invalid for %1 operator.")
                        .arg(op == '-' ? QStringLiteral("subtract") : op == '*' ? QStringLiteral("multiply")
                                 : op == '/'                          ? QStringLiteral("divide")
                                                                      : QStringLiteral("modulo")));
        return;
    }
    sqlite3_value *t = na ? b : a;
    sqlite3_value *n = na ? a : b;
    const bool intTarget = sqlite3_value_type(n) == SQLITE_INTEGER;
    const QString s = text(t);
    bool integral = false;
    const auto v = toNumber(s, &integral);
    if (!v || (intTarget && !integral)) {
        giveError(ctx, "22018", 245,
                    QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                        .arg(s, intTarget ? QStringLiteral("int") : QStringLiteral("numeric")));
        return;
    }
    if (intTarget) {
        const qlonglong tv = qlonglong(*v), nv = sqlite3_value_int64(n);
        return na ? wholeArithmetic(ctx, op, nv, tv, bigint) : wholeArithmetic(ctx, op, tv, nv, bigint);
    }
    const double nv = sqlite3_value_double(n);
    return na ? decimalArithmetic(ctx, op, nv, *v) : decimalArithmetic(ctx, op, *v, nv);
}

// Where the operator's data says bigint, the operands' whole-number type is bigint (the
// statement tells it); where it does not, their values decide.
bool bigintOperation(sqlite3_context *ctx)
{
    return (qintptr(sqlite3_user_data(ctx)) & bigintOperator) != 0;
}

} // namespace

void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *a = argv[0], *b = argv[1];
    if (null(a) || null(b)) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool na = number(a), nb = number(b);
    const bool maxText = (qintptr(sqlite3_user_data(ctx)) & maxTextOperator) != 0;
    if (sqlite3_value_type(a) == SQLITE_TEXT && sqlite3_value_type(b) == SQLITE_TEXT) {
        // Two texts (the budget keys the statements put together): their bytes side by side,
        // as long as a varchar holds.
        const auto *pa = reinterpret_cast<const char *>(sqlite3_value_text(a));
        int la = sqlite3_value_bytes(a);
        const auto *pb = reinterpret_cast<const char *>(sqlite3_value_text(b));
        int lb = sqlite3_value_bytes(b);
        if (!maxText && la + qsizetype(lb) > library::maxVarcharLength) {
            la = int(library::utf8PrefixBytes(pa, la, library::maxVarcharLength));
            const qsizetype room = library::maxVarcharLength - QString::fromUtf8(pa, la).size();
            lb = int(library::utf8PrefixBytes(pb, lb, room));
        }
        ResultBuffer out(size_t(la) + size_t(lb));
        if (!out.p) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        if (la > 0)
            std::memcpy(out.p, pa, size_t(la));
        if (lb > 0)
            std::memcpy(out.p + la, pb, size_t(lb));
        out.p[la + lb] = 0;
        resultMade(ctx, out.p, size_t(la) + size_t(lb), out.owned());
        return;
    }
    if (!na && !nb) {
        giveText(ctx, maxText ? text(a) + text(b) : QString(text(a) + text(b)).left(library::maxVarcharLength));
        return;
    }
    if (na && nb) {
        const bool decimal = (qintptr(sqlite3_user_data(ctx)) & decimalOperator) != 0;
        if (decimal && (sqlite3_value_type(a) != SQLITE_INTEGER || sqlite3_value_type(b) != SQLITE_INTEGER))
            return exactArithmetic(ctx, '+', a, b, false);
        arithmetic(ctx, '+', a, b, bigintOperation(ctx));
        return;
    }
    // Text and a number: a datetime moves by days, any other text becomes the number's type.
    sqlite3_value *t = na ? b : a;
    sqlite3_value *n = na ? a : b;
    const QString s = text(t);
    if (looksLikeStoredDateTime(s)) {
        bool ok = false;
        const QDateTime dt = parseDateTime(s, 0, &ok);
        const double days = sqlite3_value_double(n);
        // Further than the datetime's range reaches: its overflow, never a wrapped number.
        resultDateTime(ctx, std::fabs(days) < 4e6 ? dt.addMSecs(qint64(std::llround(days * 86400000.0))) : QDateTime());
        return;
    }
    mixedArithmetic(ctx, '+', a, b, bigintOperation(ctx));
}

// The other arithmetic operators. Whole numbers compute as SQL Server's int (bigint once a
// value is beyond int's range, or where the statement types an operand bigint: the
// tsql_bigint_ forms) and a result beyond the type is its overflow error, never a
// wider value; a division or remainder by zero is its error, never NULL; a whole number
// divided by a whole number is a whole number, a decimal makes the result decimal. A text
// operand converts to the other operand's type (datetime - n moves back by days).
// tsql_sub, tsql_mul, tsql_div and tsql_mod; the operator is the function's data.
void fnArithmetic(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const qintptr data = qintptr(sqlite3_user_data(ctx));
    const char op = char(data & 0xff);
    if ((data & (moneyOperator | decimalOperator)) && number(argv[0]) && number(argv[1])) {
        // Money keeps four decimals after each operation: 85 / 3 is 28.3333, times 3 84.9999.
        // Decimals with no fraction are still decimals: 10 / 4 of them is 2.5.
        const bool whole = sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER;
        if (!(data & moneyOperator) && whole && op != '/')
            return mixedArithmetic(ctx, op, argv[0], argv[1], bigintOperation(ctx));
        return exactArithmetic(ctx, op, argv[0], argv[1], (data & moneyOperator) != 0);
    }
    mixedArithmetic(ctx, op, argv[0], argv[1], bigintOperation(ctx));
}

// A decimal divided by a decimal, their types told by the statement: the quotient cut (not
// rounded) to the scale the server gives it, as it computes it, exactly where both operands
// are exact (else as a quotient of two decimals of unknown types is).
void fnDecimalQuotient(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *a = argv[0], *b = argv[1];
    Exact x, y;
    if (null(a) || null(b) || !number(a) || !number(b) || !exactValue(a, &x) || !exactValue(b, &y))
        return fnArithmetic(ctx, 2, argv);
    if (y.units == 0)
        return divideByZero(ctx);
    const int scale = quotientScale(sqlite3_value_int(argv[2]), sqlite3_value_int(argv[3]), sqlite3_value_int(argv[4]),
                                    sqlite3_value_int(argv[5]));
    // x / y in units of 10^-scale: x * 10^(scale + y.scale - x.scale) / y.
    const int shift = scale + y.scale - x.scale;
    __int128 dividend = x.units, divisor = y.units;
    if (shift > 38 || shift < -38
        || (shift >= 0 ? __builtin_mul_overflow(dividend, tenTo(shift), &dividend)
                       : __builtin_mul_overflow(divisor, tenTo(-shift), &divisor)))
        return fnArithmetic(ctx, 2, argv);
    const Exact quotient{dividend / divisor, scale}; // toward zero, as the server cuts it
    const double v = exactDouble(quotient);
    if (std::fabs(v) >= 1e15)
        return refuseBeyondExactDigits(ctx);
    sqlite3_result_double(ctx, v);
}

} // namespace sql::sqlite
