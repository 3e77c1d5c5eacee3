#pragma once

// Numbers as the server converts values to them, and its errors where they do not fit: what
// the arithmetic, the conversions, the stored forms and the sums share.

#include "platform/sql/sqlite/library_values.h"

#include <QString>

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

} // namespace sql::sqlite
