#pragma once

// Numbers as the server converts values to them, and its errors where they do not fit: what
// the arithmetic, the conversions, the stored forms and the sums share.

#include "platform/sql/sqlite/library_values.h"

#include <QString>

#include <cmath>
#include <limits>
#include <optional>

namespace sql::sqlite {

// A text as SQL Server converts it to a number; nothing when it is not one.
std::optional<double> toNumber(const QString &s, bool *integral = nullptr);

// A number, or a text that converts to one; false after the server's error otherwise: a
// conversion's to numeric unless the caller names the one the server gives there.
inline bool decimalValue(sqlite3_context *ctx, sqlite3_value *v, double *out, int native = 8114,
                         const QString &message = QStringLiteral("Error converting data type varchar to numeric."))
{
    if (library::number(v)) {
        *out = sqlite3_value_double(v);
        return true;
    }
    const auto n = toNumber(library::text(v));
    if (!n) {
        library::giveError(ctx, "22018", native, message);
        return false;
    }
    *out = *n;
    return true;
}

// The engine holds a decimal or money value as a double, which keeps 15 significant digits
// exactly: the digits of a value's shortest decimal form (1e+20 has one, 0.1 + 0.2 seventeen).
int significantDigits(double value);

// The decimal of at most 15 significant digits and 15 decimals a double stands for (its
// shortest form), found without its text: `units` of 10^-`scale`, the fewest decimals that
// hold it. False for any other double (more digits or decimals, beyond 10^15, not finite),
// whose shortest form tells.
bool shortDecimalOfDouble(double d, qint64 *units, int *scale);

// A decimal or money value of more than 15 significant digits is refused in words, never kept
// as a nearer double: true after the refusal.
void refuseBeyondExactDigits(sqlite3_context *ctx);
bool beyondExactDigits(sqlite3_context *ctx, double value);

// A decimal as a whole number of units of 10^-scale, computed without rounding
// (arithmetic.cpp).
struct Exact {
    __int128 units = 0;
    int scale = 0;
};

// The exact value of a number the engine holds: a whole number as it is, a double as the
// decimal of at most 15 significant digits it stands for; false where it stands for none (a
// quotient's, a float's).
bool exactValue(sqlite3_value *v, Exact *out);
bool exactOfDouble(double d, Exact *out);
// 10^n, for n from 0 to 38.
__int128 tenTo(int n);
// Rounded half away from zero to `scale` decimals, as the server rounds money.
Exact roundedTo(Exact x, int scale);
// Its significant digits, the zeros after its last decimal not counted.
int exactDigits(Exact x);
// The double nearest to it, as its decimal text reads.
double exactDouble(Exact x);
// Money's range in ten-thousandths is a bigint's: false where x, rounded to four decimals,
// is beyond it (the server's overflow).
bool moneyUnits(Exact x, Exact *out);

// A decimal value rounded to s decimals that has more than p - s whole digits does not fit
// numeric(p,s): SQL Server refuses it.
inline bool numericOverflow(sqlite3_context *ctx, double rounded, int precision, int scale)
{
    if (precision <= 0 || std::fabs(rounded) < std::pow(10.0, precision - scale))
        return false;
    library::giveError(ctx, "22003", 8115, QStringLiteral("Arithmetic overflow error converting numeric to data type numeric."));
    return true;
}

// SQL Server's int holds a whole number within 32 bits; beyond it a whole value is a bigint.
inline bool fitsInt(qlonglong v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

inline void overflowError(sqlite3_context *ctx, const char *type)
{
    library::giveError(ctx, "22003", 8115,
                       QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(QLatin1String(type)));
}

// The approximate and money types' ranges ("float", "real", "money" or "smallmoney"), and the
// server's overflow error for a value beyond its type (an infinite or undefined one too, which
// SQLite would otherwise compute and store): true, after the error, when it does not fit.
inline bool approximateRange(const QString &type, double *low, double *high)
{
    *high = std::numeric_limits<double>::max();
    if (type == u"real")
        *high = double(std::numeric_limits<float>::max());
    else if (type == u"money")
        *high = 922337203685477.5807;
    else if (type == u"smallmoney")
        *high = 214748.3647;
    *low = type == u"money" ? -922337203685477.5808 : type == u"smallmoney" ? -214748.3648 : -*high;
    return true;
}

inline bool approximateOverflow(sqlite3_context *ctx, double value, const QString &type)
{
    double low = 0, high = 0;
    approximateRange(type, &low, &high);
    if (std::isfinite(value) && value >= low && value <= high)
        return false;
    overflowError(ctx, type == u"double" ? "float" : type.toLatin1().constData());
    return true;
}

} // namespace sql::sqlite
