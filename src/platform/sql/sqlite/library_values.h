#pragma once

// The small helpers the library functions (standard_functions.cpp, format.cpp) read their
// arguments and give their results with.

#include <QString>

#include <sqlite3.h>

#include <cmath>

namespace sql::sqlite::library {

inline bool null(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

inline bool number(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

inline QString textOf(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return QString::number(sqlite3_value_int64(v));
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        return d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(qlonglong(d)) : QString::number(d, 'g', 15);
    }
    const void *p = sqlite3_value_text16(v);
    return p ? QString::fromUtf16(static_cast<const char16_t *>(p), sqlite3_value_bytes16(v) / 2) : QString();
}

// The longest text a varchar value of the server holds unless it is varchar(max): joined
// texts (+, CONCAT, CONCAT_WS, REPLICATE) end there as on the server, so no statement can
// build ever longer values.
inline constexpr qsizetype maxVarcharLength = 8000;

// How many of the first bytes of a UTF-8 text hold at most `characters` characters.
inline qsizetype utf8PrefixBytes(const char *text, qsizetype bytes, qsizetype characters)
{
    if (bytes <= characters)
        return bytes;
    qsizetype i = 0;
    for (qsizetype n = 0; i < bytes; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == characters)
            break;
    }
    return i;
}

inline void giveText(sqlite3_context *ctx, const QString &s)
{
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// An error with the server's SQLSTATE and number in front of its text (translateError takes
// them apart).
inline void giveError(sqlite3_context *ctx, const char *state, int native, const QString &message)
{
    const QByteArray m = (u'[' + QLatin1String(state) + u'/' + QString::number(native) + u"] " + message).toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// Any NULL argument gives NULL, as most of the library does; true when it did.
inline bool anyNull(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (null(argv[i])) {
            sqlite3_result_null(ctx);
            return true;
        }
    return false;
}

} // namespace sql::sqlite::library
