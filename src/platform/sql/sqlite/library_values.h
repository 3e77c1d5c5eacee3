#pragma once

// How the engine's functions read their arguments and give their results: a value as the
// server turns it into text, a text as the UTF-8 bytes SQLite holds (counted in characters),
// a text result without a copy where it can be, and the server's errors.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string_view>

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

// A value as the engine holds it as text (a number as the engine writes it).
inline QString text(sqlite3_value *v)
{
    const void *p = sqlite3_value_text16(v);
    if (!p)
        return QString();
    return QString::fromUtf16(static_cast<const char16_t *>(p), sqlite3_value_bytes16(v) / 2);
}

// A number as the server writes it: a whole value without a decimal point.
inline QString numberText(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return QString::number(sqlite3_value_int64(v));
    const double d = sqlite3_value_double(v);
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

// Any value as the server turns it into text.
inline QString textOf(sqlite3_value *v)
{
    return number(v) ? numberText(v) : text(v);
}

inline QString rtrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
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

// Text functions work on the UTF-8 bytes SQLite holds, counting characters, so the
// frequent LEFT/RIGHT/SUBSTRING/LEN calls of the list queries convert nothing.
struct Utf8 {
    const char *p = nullptr;
    int n = 0;
};

inline bool utf8Of(sqlite3_value *v, Utf8 &out, QByteArray &holder)
{
    if (number(v)) {
        holder = numberText(v).toUtf8();
        out.p = holder.constData();
        out.n = int(holder.size());
        return true;
    }
    out.p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    out.n = sqlite3_value_bytes(v);
    return out.p != nullptr;
}

inline bool continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of character index k (0-based), or n when beyond the end.
inline int offsetOf(const Utf8 &s, qlonglong k)
{
    int i = 0;
    while (k > 0 && i < s.n) {
        ++i;
        while (i < s.n && continuation(s.p[i]))
            ++i;
        --k;
    }
    return i;
}

inline qlonglong charCount(const char *p, int n)
{
    qlonglong count = 0;
    for (int i = 0; i < n; ++i)
        if (!continuation(p[i]))
            ++count;
    return count;
}

// A text result the function made in `out` (n bytes and a NUL after them), of its own
// (`owned`, from sqlite3_malloc) or to be copied. Told to find the end itself, the engine
// keeps the result as ending in a NUL, so that a function reading it next (LTRIM(RTRIM(x)),
// a concatenation of a budget key) takes it as it is instead of copying it to end it; a copy
// goes into the result's own buffer, which the engine keeps from row to row. A text holding
// a NUL gives its length.
inline void resultMade(sqlite3_context *ctx, char *out, size_t n, bool owned)
{
    if (std::memchr(out, 0, n))
        sqlite3_result_text64(ctx, out, sqlite3_uint64(n), owned ? sqlite3_free : SQLITE_TRANSIENT, SQLITE_UTF8);
    else
        sqlite3_result_text(ctx, out, -1, owned ? sqlite3_free : SQLITE_TRANSIENT);
}

// Room for a short text result on the stack; a longer one is allocated.
struct ResultBuffer {
    char small[256];
    char *p = small;
    explicit ResultBuffer(size_t n)
    {
        if (n >= sizeof small)
            p = static_cast<char *>(sqlite3_malloc64(sqlite3_uint64(n) + 1));
    }
    ResultBuffer(const ResultBuffer &) = delete;
    ResultBuffer &operator=(const ResultBuffer &) = delete;
    bool owned() const { return p != small; }
};

inline void resultUtf8(sqlite3_context *ctx, const char *p, int n)
{
    ResultBuffer out(size_t(qMax(n, 0)));
    if (!out.p) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (n > 0)
        std::memcpy(out.p, p, size_t(n));
    out.p[qMax(n, 0)] = 0;
    resultMade(ctx, out.p, size_t(qMax(n, 0)), out.owned());
}

// The bytes of a text of 7-bit characters without letters (each byte one character that
// has no other case), or an empty view.
inline std::string_view sevenBitText(sqlite3_value *v, bool lettersToo)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return {};
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    if (!p)
        return {};
    for (int i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80 || (!lettersToo && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')))
            return {};
    }
    return {p, size_t(n)};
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
