#include "platform/sql/sqlite/functions.h"

#include "platform/rt/numbers.h"
#include "platform/sql/sqlite/library_values.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sql::sqlite {

namespace {

// --- values --------------------------------------------------------------------------

QString text(sqlite3_value *v)
{
    const void *p = sqlite3_value_text16(v);
    if (!p)
        return QString();
    return QString::fromUtf16(static_cast<const char16_t *>(p), sqlite3_value_bytes16(v) / 2);
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

// Errors carry SQL Server's SQLSTATE and number in front of its text; translateError
// takes them apart.
void resultError(sqlite3_context *ctx, const char *state, int native, const QString &message)
{
    const QByteArray m = (u'[' + QLatin1String(state) + u'/' + QString::number(native) + u"] " + message).toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool isNumber(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString rtrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

// A text as SQL Server converts it to a number; nothing when it is not one.
std::optional<double> toNumber(const QString &s, bool *integral = nullptr)
{
    const QString t = s.trimmed();
    if (integral)
        *integral = false;
    if (t.isEmpty()) {
        if (integral)
            *integral = true;
        return 0.0;
    }
    static const QRegularExpression re(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    if (integral)
        *integral = !t.contains(u'.') && !t.contains(u'e') && !t.contains(u'E');
    return t.toDouble();
}

QString numberText(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return QString::number(sqlite3_value_int64(v));
    const double d = sqlite3_value_double(v);
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

QString valueText(sqlite3_value *v)
{
    return isNumber(v) ? numberText(v) : text(v);
}

// Text functions work on the UTF-8 bytes SQLite holds, counting characters, so the
// frequent LEFT/RIGHT/SUBSTRING/LEN calls of the list queries convert nothing.
struct Utf8 {
    const char *p = nullptr;
    int n = 0;
};

bool utf8Of(sqlite3_value *v, Utf8 &out, QByteArray &holder)
{
    if (isNumber(v)) {
        holder = numberText(v).toUtf8();
        out.p = holder.constData();
        out.n = int(holder.size());
        return true;
    }
    out.p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    out.n = sqlite3_value_bytes(v);
    return out.p != nullptr;
}

bool continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of character index k (0-based), or n when beyond the end.
int offsetOf(const Utf8 &s, qlonglong k)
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

qlonglong charCount(const char *p, int n)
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
void resultMade(sqlite3_context *ctx, char *out, size_t n, bool owned)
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

void resultUtf8(sqlite3_context *ctx, const char *p, int n)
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

// --- dates ---------------------------------------------------------------------------

const char *const monthNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "oct", "nov", "dec"};

int monthFromName(const QString &name)
{
    const QString n = name.left(3).toLower();
    for (int i = 0; i < 12; ++i)
        if (n == QLatin1String(monthNames[i]))
            return i + 1;
    return 0;
}

QTime parseTime(const QString &t, bool *ok)
{
    *ok = true;
    const QString s = t.trimmed();
    if (s.isEmpty())
        return QTime(0, 0);
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.:](\d{1,3}))?)?\s*([AaPp][Mm])?$)"));
    const auto m = re.match(s);
    if (!m.hasMatch()) {
        *ok = false;
        return QTime();
    }
    int h = m.captured(1).toInt();
    const QString ampm = m.captured(5).toUpper();
    if (ampm == u"PM" && h < 12)
        h += 12;
    if (ampm == u"AM" && h == 12)
        h = 0;
    QString ms = m.captured(4);
    int msec = 0;
    if (!ms.isEmpty()) {
        // After '.' the digits are a fraction; after ':' (style 113) they are milliseconds.
        const bool fraction = s.contains(u'.');
        if (fraction)
            ms = QString(ms + QStringLiteral("00")).left(3);
        msec = ms.toInt();
    }
    QTime time(h, m.captured(2).toInt(), m.captured(3).toInt(), msec);
    if (!time.isValid())
        *ok = false;
    return time;
}

int fourDigitYear(int y, int digits)
{
    if (digits <= 2)
        return y < 50 ? 2000 + y : 1900 + y; // SQL Server's two-digit year cutoff 2049
    return y;
}

} // namespace

namespace {

// The forms the system's statements and columns use, read without regular expressions:
// "yyyy-mm-dd hh:mi:ss.mmm", "yyyy-mm-dd", "dd.mm.yyyy"/"dd/mm/yyyy" (day first styles) and
// the record key "dd mon yyyy hh:mi:ss:mmm". Anything else goes the general way.
bool quickDateTime(const QString &s, int style, QDateTime *out)
{
    auto num = [&](int from, int count, int *value) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *value = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    const qsizetype n = s.size();
    if ((n == 23 || n == 10) && s.at(4) == u'-' && s.at(7) == u'-') {
        if (!num(0, 4, &y) || !num(5, 2, &mo) || !num(8, 2, &d))
            return false;
        if (n == 23 && !(s.at(10) == u' ' && s.at(13) == u':' && s.at(16) == u':' && s.at(19) == u'.' && num(11, 2, &h)
                         && num(14, 2, &mi) && num(17, 2, &sec) && num(20, 3, &ms)))
            return false;
    } else if (n == 10 && (style == 103 || style == 104 || style == 105) && s.at(2) == s.at(5)
               && (s.at(2) == u'.' || s.at(2) == u'/' || s.at(2) == u'-')) {
        if (!num(0, 2, &d) || !num(3, 2, &mo) || !num(6, 4, &y))
            return false;
    } else if (n == 24 && s.at(2) == u' ' && s.at(6) == u' ' && s.at(11) == u' ' && s.at(14) == u':' && s.at(17) == u':'
               && s.at(20) == u':') {
        mo = monthFromName(s.mid(3, 3));
        if (!mo || !num(0, 2, &d) || !num(7, 4, &y) || !num(12, 2, &h) || !num(15, 2, &mi) || !num(18, 2, &sec)
            || !num(21, 3, &ms))
            return false;
    } else {
        return false;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid() || y < 1753)
        return false;
    *out = QDateTime(date, time);
    return true;
}

} // namespace

QDateTime parseDateTime(const QString &input, int style, bool *ok)
{
    *ok = true;
    const QString s = input.trimmed();
    if (s.isEmpty())
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    QDateTime quick;
    if (quickDateTime(s, style, &quick))
        return quick;
    auto finish = [&](int y, int mo, int d, const QString &timePart) -> QDateTime {
        const QDate date(y, mo, d);
        bool timeOk = false;
        const QTime time = parseTime(timePart, &timeOk);
        if (!date.isValid() || !timeOk || y < 1753) {
            *ok = false;
            return QDateTime();
        }
        return QDateTime(date, time);
    };
    QRegularExpressionMatch m;
    // ISO forms: yyyy-mm-dd[ hh:mi...], yyyymmdd[ hh:mi...], yyyy.mm.dd
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})[-./](\d{1,2})[-./](\d{1,2})(?:[ T](.*))?$)"));
    static const QRegularExpression compact(QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:\s+(.*))?$)"));
    static const QRegularExpression numeric(
        QStringLiteral(R"(^(\d{1,2})[-./](\d{1,2})[-./](\d{2}|\d{4})(?:\s+(.*))?$)"));
    static const QRegularExpression alphaDayFirst(
        QStringLiteral(R"(^(\d{1,2})[ -]([A-Za-z]{3,9})[ -,]*(\d{2}|\d{4})(?:\s+(.*))?$)"));
    static const QRegularExpression alphaMonthFirst(
        QStringLiteral(R"(^([A-Za-z]{3,9})\s+(\d{1,2}),?\s+(\d{2}|\d{4})(?:\s+(.*))?$)"));
    if ((m = iso.match(s)).hasMatch())
        return finish(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4));
    if ((m = compact.match(s)).hasMatch())
        return finish(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4));
    if ((m = alphaDayFirst.match(s)).hasMatch()) {
        const int mo = monthFromName(m.captured(2));
        if (mo)
            return finish(fourDigitYear(m.captured(3).toInt(), int(m.captured(3).size())), mo,
                          m.captured(1).toInt(), m.captured(4));
    }
    if ((m = alphaMonthFirst.match(s)).hasMatch()) {
        const int mo = monthFromName(m.captured(1));
        if (mo)
            return finish(fourDigitYear(m.captured(3).toInt(), int(m.captured(3).size())), mo,
                          m.captured(2).toInt(), m.captured(4));
    }
    if ((m = numeric.match(s)).hasMatch()) {
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        const int y = fourDigitYear(m.captured(3).toInt(), int(m.captured(3).size()));
        // Styles 103, 104, 105 (and their two-digit forms) read day first; without a style
        // the server's default language reads month first.
        const bool dayFirst = style == 103 || style == 104 || style == 105 || style == 3 || style == 4
            || style == 5 || style == 113 || style == 13 || style == 106 || style == 131;
        return dayFirst ? finish(y, b, a, m.captured(4)) : finish(y, a, b, m.captured(4));
    }
    *ok = false;
    return QDateTime();
}

QString canonicalDateTime(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString formatDateTime(const QDateTime &dt, int style)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    const QString mon = QString::fromLatin1(monthNames[d.month() - 1]);
    const QString Mon = mon.left(1).toUpper() + mon.mid(1);
    const QString yyyy = QString::number(d.year()).rightJustified(4, u'0');
    const QString yy = yyyy.right(2);
    const QString hms = two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second());
    const QString ms = QString::number(t.msec()).rightJustified(3, u'0');
    // Spelled out as QString: a deduced return type would be a builder over temporaries that
    // are gone when it is read.
    auto ampm = [&]() -> QString {
        int h = t.hour() % 12;
        if (h == 0)
            h = 12;
        return QString::number(h).rightJustified(2, u' ') + u':' + two(t.minute())
            + (t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    };
    switch (style) {
    case 1: return two(d.month()) + u'/' + two(d.day()) + u'/' + yy;
    case 101: return two(d.month()) + u'/' + two(d.day()) + u'/' + yyyy;
    case 2: return yy + u'.' + two(d.month()) + u'.' + two(d.day());
    case 102: return yyyy + u'.' + two(d.month()) + u'.' + two(d.day());
    case 3: return two(d.day()) + u'/' + two(d.month()) + u'/' + yy;
    case 103: return two(d.day()) + u'/' + two(d.month()) + u'/' + yyyy;
    case 4: return two(d.day()) + u'.' + two(d.month()) + u'.' + yy;
    case 104: return two(d.day()) + u'.' + two(d.month()) + u'.' + yyyy;
    case 5: return two(d.day()) + u'-' + two(d.month()) + u'-' + yy;
    case 105: return two(d.day()) + u'-' + two(d.month()) + u'-' + yyyy;
    case 106: return two(d.day()) + u' ' + Mon + u' ' + yyyy;
    case 108:
    case 8: return hms;
    case 112: return yyyy + two(d.month()) + two(d.day());
    case 12: return yy + two(d.month()) + two(d.day());
    case 13:
    case 113: return two(d.day()) + u' ' + Mon + u' ' + yyyy + u' ' + hms + u':' + ms;
    case 20:
    case 120: return yyyy + u'-' + two(d.month()) + u'-' + two(d.day()) + u' ' + hms;
    case 21:
    case 121: return canonicalDateTime(dt);
    case 23: return yyyy + u'-' + two(d.month()) + u'-' + two(d.day());
    default: // 0 / 100: "mon dd yyyy hh:miAM"
        return Mon + u' ' + QString::number(d.day()).rightJustified(2, u' ') + u' ' + yyyy + u' ' + ampm();
    }
}

namespace {

bool looksLikeStoredDateTime(const QString &s)
{
    static const QRegularExpression re(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)"));
    return s.size() == 23 && re.match(s).hasMatch();
}

// A time as datetime keeps it: milliseconds in steps of 1/300 s (.000, .003, .007).
QDateTime datetimePrecision(const QDateTime &dt)
{
    const int ms = dt.time().msec();
    const int ticks = int(std::lround(ms * 0.3));
    const int rounded = int(std::lround(ticks / 0.3));
    return dt.addMSecs(rounded - ms);
}

QDateTime serverNow()
{
    return datetimePrecision(QDateTime::currentDateTime());
}

// --- collations ----------------------------------------------------------------------

QCollator &slovakCollator()
{
    thread_local QCollator collator = [] {
        QCollator c(QLocale(QLocale::Slovak, QLocale::Slovakia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setIgnorePunctuation(false);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

int trimmedLength(const char *p, int n)
{
    while (n > 0 && p[n - 1] == ' ')
        --n;
    return n;
}

// The weight of a character in the collation's order for the plain characters codes and
// numbers are made of (blanks and the common punctuation before digits, digits before
// letters, letters without case), or 0 for any other character. "ch" is a letter of its own.
constexpr std::array<unsigned char, 256> plainWeights = [] {
    std::array<unsigned char, 256> t{};
    const char *punctuation = " _-,;:!?./";
    for (int i = 0; punctuation[i]; ++i)
        t[static_cast<unsigned char>(punctuation[i])] = static_cast<unsigned char>(1 + i);
    for (int d = 0; d < 10; ++d)
        t['0' + d] = static_cast<unsigned char>(20 + d);
    for (int l = 0; l < 26; ++l)
        t['a' + l] = t['A' + l] = static_cast<unsigned char>(40 + l);
    return t;
}();

constexpr unsigned char weightOfC = plainWeights['c'], weightOfH = plainWeights['h'];

// The character at i of a text, of weight w, stands alone in the collation's order: a plain
// character, not the h of a "ch", and not the c of one (nor followed by anything but a
// plain character, which could be a mark or a letter of its own with it). Its weight then
// decides the order where the texts first differ, whatever follows.
inline bool standsAlone(const unsigned char *p, int n, int i, unsigned char w)
{
    if (!w || (w == weightOfH && i > 0 && plainWeights[p[i - 1]] == weightOfC))
        return false;
    if (i + 1 >= n)
        return true;
    const unsigned char next = plainWeights[p[i + 1]];
    return next && !(w == weightOfC && next == weightOfH);
}

inline int firstDifferentByte(const unsigned char *x, const unsigned char *y, int n)
{
    for (int i = 0; i < n; ++i)
        if (x[i] != y[i])
            return i;
    return -1;
}

template <typename Word>
inline int differenceInWord(const unsigned char *x, const unsigned char *y, int at)
{
    Word a = 0, b = 0;
    std::memcpy(&a, x + at, sizeof(Word));
    std::memcpy(&b, y + at, sizeof(Word));
    return a == b ? -1 : at + std::countr_zero(a ^ b) / 8;
}

// The first byte at which two texts of at least n bytes differ, or n; eight bytes at a time,
// the last ones (or those of a shorter text) in a word that overlaps the bytes found the same.
int firstDifference(const unsigned char *x, const unsigned char *y, int n)
{
    int d = -1;
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 8) {
            int i = 0;
            for (; i <= n - 8; i += 8)
                if ((d = differenceInWord<quint64>(x, y, i)) >= 0)
                    return d;
            if (i < n)
                d = differenceInWord<quint64>(x, y, n - 8);
        } else if (n >= 4) {
            d = differenceInWord<quint32>(x, y, 0);
            if (d < 0)
                d = differenceInWord<quint32>(x, y, n - 4);
        } else
            d = firstDifferentByte(x, y, n);
    } else
        d = firstDifferentByte(x, y, n);
    return d >= 0 ? d : n;
}

// Told where the plain texts' comparison cannot tell the order.
constexpr int notPlain = 2;

// Weighs two texts the way the full collation would from their first `same` bytes (the
// same in both) while both go on: their order (-1 or 1) where they are made of the plain
// characters up to where their weights first differ and the characters there stand alone,
// 0 where one of them ends before, notPlain otherwise. A common beginning that ends with a
// plain character weighs the same in both texts, whatever characters it holds: a plain
// character joins a plain one that follows it into one element of the collation only as
// the c of a "ch", which the h's standing alone looks at. Other characters do join some
// (U+FDD1 with a 4 or an L), so a beginning that ends with one is left to the full
// collation. Equal weights of plain characters are the same letters of the collation (case
// aside), so the first differing weight decides whatever follows it.
[[gnu::always_inline]] inline int weighPlain(const unsigned char *x, int n1, const unsigned char *y, int n2, int same)
{
    if (same > 0 && !plainWeights[x[same - 1]])
        return notPlain;
    const int n = qMin(n1, n2);
    for (int i = same; i < n; ++i) {
        const unsigned char wa = plainWeights[x[i]];
        const unsigned char wb = plainWeights[y[i]];
        if (!wa || !wb)
            return notPlain;
        if (wa != wb)
            return standsAlone(x, n1, i, wa) && standsAlone(y, n2, i, wb) ? (wa < wb ? -1 : 1) : notPlain;
    }
    return 0;
}

// Compares two texts without trailing blanks as the full collation would where they weigh
// as plain texts, or notPlain, and the full collation decides. Equal up to where one ends,
// the longer is the greater where its next character stands alone.
int comparePlain(const unsigned char *x, int n1, const unsigned char *y, int n2, int same)
{
    const int weighed = weighPlain(x, n1, y, n2, same);
    if (weighed != 0 || n1 == n2)
        return weighed;
    const int n = qMin(n1, n2);
    if (n1 > n2 ? !standsAlone(x, n1, n, plainWeights[x[n]]) : !standsAlone(y, n2, n, plainWeights[y[n]]))
        return notPlain;
    return n1 < n2 ? -1 : 1;
}

// The comparison of texts that differ where the plain texts' one cannot tell, or only in
// trailing blanks, kept out of its way: without the blanks, as plain texts where they are,
// else by the full collation.
[[gnu::noinline]] int compareTrimmed(const char *a, int n1, const char *b, int n2, int same)
{
    n1 = trimmedLength(a, n1);
    n2 = trimmedLength(b, n2);
    const int order = comparePlain(reinterpret_cast<const unsigned char *>(a), n1,
                                   reinterpret_cast<const unsigned char *>(b), n2, qMin(same, qMin(n1, n2)));
    if (order != notPlain)
        return order;
    const int c = slovakCollator().compare(QString::fromUtf8(a, n1), QString::fromUtf8(b, n2));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int slovakCollate(void *, int n1, const void *p1, int n2, const void *p2)
{
    const auto *x = static_cast<const unsigned char *>(p1);
    const auto *y = static_cast<const unsigned char *>(p2);
    const int same = firstDifference(x, y, qMin(n1, n2));
    if (same == n1 && n1 == n2)
        return 0;
    // Trailing blanks do not count, but they need not be found where the weights differ
    // before either text ends: a blank weighs the least of the plain characters, and so
    // orders a text as its end would, before any character that stands alone.
    const int order = weighPlain(x, n1, y, n2, same);
    if (order == -1 || order == 1)
        return order;
    return compareTrimmed(static_cast<const char *>(p1), n1, static_cast<const char *>(p2), n2, same);
}

bool storedForm(const char *p, int n)
{
    // "yyyy-mm-dd hh:mi:ss.mmm", the form the datetime columns keep
    if (n != 23)
        return false;
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        const bool digit = c >= '0' && c <= '9';
        if ((i == 4 || i == 7) ? c != '-' : i == 10 ? c != ' ' : (i == 13 || i == 16) ? c != ':' : i == 19 ? c != '.' : !digit)
            return false;
    }
    return true;
}

int dateTimeCollate(void *, int n1, const void *p1, int n2, const void *p2)
{
    if (storedForm(static_cast<const char *>(p1), n1) && storedForm(static_cast<const char *>(p2), n2)) {
        const int c = std::memcmp(p1, p2, 23);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const QString a = QString::fromUtf8(static_cast<const char *>(p1), n1);
    const QString b = QString::fromUtf8(static_cast<const char *>(p2), n2);
    bool okA = false, okB = false;
    const QDateTime da = parseDateTime(a, 0, &okA);
    const QDateTime db = parseDateTime(b, 0, &okB);
    if (okA && okB)
        return da < db ? -1 : (db < da ? 1 : 0);
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A collation a statement names, served as far as its name tells: _BIN/_BIN2 compare code
// points, _CS tells case apart, _AI ignores accents; Slovak and Czech collations keep the
// Slovak letter order, the others the general one. Trailing blanks never count.
enum CollationFlag { CaseSensitive = 1, AccentInsensitive = 2, Binary = 4, GeneralOrder = 8 };

QString withoutAccents(const QString &s)
{
    QString out;
    const QString d = s.normalized(QString::NormalizationForm_D);
    out.reserve(d.size());
    for (QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}

int namedCollate(void *flagsPtr, int n1, const void *p1, int n2, const void *p2)
{
    const int flags = int(reinterpret_cast<quintptr>(flagsPtr));
    const char *a = static_cast<const char *>(p1);
    const char *b = static_cast<const char *>(p2);
    n1 = trimmedLength(a, n1);
    n2 = trimmedLength(b, n2);
    if (flags & Binary) {
        const int c = std::memcmp(a, b, size_t(qMin(n1, n2)));
        return c != 0 ? (c < 0 ? -1 : 1) : (n1 == n2 ? 0 : (n1 < n2 ? -1 : 1));
    }
    thread_local QCollator collators[16];
    thread_local bool made[16] = {};
    QCollator &collator = collators[flags & 15];
    if (!made[flags & 15]) {
        collator = QCollator(flags & GeneralOrder ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                  : QLocale(QLocale::Slovak, QLocale::Slovakia));
        collator.setCaseSensitivity(flags & CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        collator.setIgnorePunctuation(false);
        collator.setNumericMode(false);
        made[flags & 15] = true;
    }
    QString x = QString::fromUtf8(a, n1), y = QString::fromUtf8(b, n2);
    if (flags & AccentInsensitive) {
        x = withoutAccents(x);
        y = withoutAccents(y);
    }
    int c = collator.compare(x, y);
    // A case-sensitive collation orders a and A apart but never calls them equal.
    if (c == 0 && (flags & CaseSensitive) && x != y)
        c = QString::compare(x, y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int collationFlags(const QString &name)
{
    const QString n = name.toUpper();
    int flags = 0;
    if (n.contains(u"_BIN"))
        flags |= Binary;
    if (n.contains(u"_CS"))
        flags |= CaseSensitive;
    if (n.contains(u"_AI"))
        flags |= AccentInsensitive;
    if (!n.contains(u"SLOVAK") && !n.contains(u"CZECH"))
        flags |= GeneralOrder;
    return flags;
}

void collationNeeded(void *, sqlite3 *db, int, const char *name)
{
    const int flags = collationFlags(QString::fromUtf8(name));
    if (flags == 0) // a Slovak case-insensitive, accent-sensitive one: the system's own
        sqlite3_create_collation(db, name, SQLITE_UTF8, nullptr, slovakCollate);
    else
        sqlite3_create_collation(db, name, SQLITE_UTF8, reinterpret_cast<void *>(quintptr(flags)), namedCollate);
}

// --- functions -----------------------------------------------------------------------

// SQL Server's int holds a whole number within 32 bits; beyond it a whole value is a bigint.
bool fitsInt(qlonglong v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

void overflowError(sqlite3_context *ctx, const char *type)
{
    resultError(ctx, "22003", 8115,
                QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(QLatin1String(type)));
}

void divideByZero(sqlite3_context *ctx)
{
    resultError(ctx, "22012", 8134, QStringLiteral("Divide by zero error encountered."));
}

// `bigint`: the statement types an operand bigint, so the result is one whatever the values.
// The data of an arithmetic operator whose operands the statement types bigint.
constexpr qintptr bigintOperator = 0x100;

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

void decimalArithmetic(sqlite3_context *ctx, char op, double a, double b)
{
    switch (op) {
    case '+':
        return sqlite3_result_double(ctx, a + b);
    case '-':
        return sqlite3_result_double(ctx, a - b);
    case '*':
        return sqlite3_result_double(ctx, a * b);
    case '/':
        if (b == 0)
            return divideByZero(ctx);
        return sqlite3_result_double(ctx, a / b);
    case '%':
        if (b == 0)
            return divideByZero(ctx);
        return sqlite3_result_double(ctx, std::fmod(a, b));
    default:
        return sqlite3_result_null(ctx);
    }
}

// Two numbers.
void arithmetic(sqlite3_context *ctx, char op, sqlite3_value *a, sqlite3_value *b, bool bigint)
{
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER)
        wholeArithmetic(ctx, op, sqlite3_value_int64(a), sqlite3_value_int64(b), bigint);
    else
        decimalArithmetic(ctx, op, sqlite3_value_double(a), sqlite3_value_double(b));
}

QDateTime storedDateTime(sqlite3_value *v, bool *ok);

// Numbers, texts that convert to the other operand's type, datetime - n.
void mixedArithmetic(sqlite3_context *ctx, char op, sqlite3_value *a, sqlite3_value *b, bool bigint)
{
    if (isNull(a) || isNull(b))
        return sqlite3_result_null(ctx);
    const bool na = isNumber(a), nb = isNumber(b);
    if (na && nb)
        return arithmetic(ctx, op, a, b, bigint);
    if (!na && op == '-') {
        bool ok = false;
        const QDateTime dt = storedDateTime(a, &ok);
        if (ok && nb)
            return resultText(ctx, canonicalDateTime(dt.addMSecs(-qint64(std::llround(sqlite3_value_double(b) * 86400000.0)))));
        bool ok2 = false;
        const QDateTime dt2 = nb ? QDateTime() : storedDateTime(b, &ok2);
        if (ok && ok2) // the difference as a datetime after the server's day zero
            return resultText(ctx, canonicalDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(dt2.msecsTo(dt))));
    }
    // A text takes the type of the number beside it; two texts cannot be computed with.
    if (!na && !nb) {
        resultError(ctx, "42000", 8117,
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
        resultError(ctx, "22018", 245,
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

// A datetime result: the server's overflow error when it falls outside the datetime's
// years 1753 to 9999.
void resultDateTime(sqlite3_context *ctx, const QDateTime &dt)
{
    if (!dt.isValid() || dt.date().year() < 1753 || dt.date().year() > 9999)
        return resultError(ctx, "22008", 517, QStringLiteral("Adding a value to a 'datetime' column caused an overflow."));
    resultText(ctx, canonicalDateTime(dt));
}

void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *a = argv[0], *b = argv[1];
    if (isNull(a) || isNull(b)) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool na = isNumber(a), nb = isNumber(b);
    if (sqlite3_value_type(a) == SQLITE_TEXT && sqlite3_value_type(b) == SQLITE_TEXT) {
        // Two texts (the budget keys the statements put together): their bytes side by side,
        // as long as a varchar holds.
        const auto *pa = reinterpret_cast<const char *>(sqlite3_value_text(a));
        int la = sqlite3_value_bytes(a);
        const auto *pb = reinterpret_cast<const char *>(sqlite3_value_text(b));
        int lb = sqlite3_value_bytes(b);
        if (la + qsizetype(lb) > library::maxVarcharLength) {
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
        resultText(ctx, QString(text(a) + text(b)).left(library::maxVarcharLength));
        return;
    }
    if (na && nb) {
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
    mixedArithmetic(ctx, char(data & ~bigintOperator), argv[0], argv[1], bigintOperation(ctx));
}

} // namespace

ComparedNumber comparedNumber(QByteArrayView kind, QByteArrayView utf8Text)
{
    ComparedNumber out;
    const bool tiny = kind == "tinyint", small = kind == "smallint", big = kind == "bigint";
    const bool whole = tiny || small || big || kind == "int";
    const bool floating = kind == "float";
    auto fail = [&]() {
        const QString value = QString::fromUtf8(utf8Text);
        if (whole && !big) {
            out.state = "22018";
            out.native = 245;
            out.message = QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                              .arg(value, QString::fromLatin1(kind));
        } else {
            out.state = "22018";
            out.native = 8114;
            out.message = QStringLiteral("Error converting data type varchar to %1.").arg(QString::fromLatin1(kind));
        }
        return out;
    };
    qsizetype b = 0, e = utf8Text.size();
    while (b < e && utf8Text.at(b) == ' ')
        ++b;
    while (e > b && utf8Text.at(e - 1) == ' ')
        --e;
    if (b == e) {
        if (!whole && !floating)
            return fail();
        out.ok = true;
        out.whole = whole;
        return out;
    }
    const bool negative = utf8Text.at(b) == '-';
    qsizetype i = b + (utf8Text.at(b) == '-' || utf8Text.at(b) == '+' ? 1 : 0);
    auto digit = [&](qsizetype k) { return k < e && utf8Text.at(k) >= '0' && utf8Text.at(k) <= '9'; };
    if (whole) {
        if (!digit(i))
            return fail();
        qlonglong v = 0;
        bool beyond = false;
        for (; i < e; ++i) {
            if (!digit(i))
                return fail();
            const int d = utf8Text.at(i) - '0';
            if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, negative ? -d : d, &v))
                beyond = true;
        }
        const qlonglong low = tiny ? 0 : small ? -32768 : big ? std::numeric_limits<qlonglong>::min() : -2147483648LL;
        const qlonglong high = tiny ? 255 : small ? 32767 : big ? std::numeric_limits<qlonglong>::max() : 2147483647LL;
        if (beyond || v < low || v > high) {
            if (big)
                return fail();
            out.state = "22003";
            if (tiny || small) {
                out.native = 244;
                out.message = QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column. Use a larger integer column.")
                                  .arg(QString::fromUtf8(utf8Text), tiny ? QStringLiteral("INT1") : QStringLiteral("INT2"));
            } else {
                out.native = 248;
                out.message = QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.")
                                  .arg(QString::fromUtf8(utf8Text));
            }
            return out;
        }
        out.ok = out.whole = true;
        out.integer = v;
        return out;
    }
    // numeric: digits with a point; float: an exponent too.
    qsizetype digits = 0;
    while (digit(i)) {
        ++i;
        ++digits;
    }
    if (i < e && utf8Text.at(i) == '.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return fail();
    if (floating && i < e && (utf8Text.at(i) == 'e' || utf8Text.at(i) == 'E')) {
        ++i;
        if (i < e && (utf8Text.at(i) == '+' || utf8Text.at(i) == '-'))
            ++i;
        if (!digit(i))
            return fail();
        while (digit(i))
            ++i;
    }
    if (i != e)
        return fail();
    out.ok = true;
    out.real = utf8Text.sliced(b, e - b).toByteArray().toDouble();
    return out;
}

namespace {

struct TypeSpec {
    QString base;
    int length = -1;
    int scale = -1;
};

TypeSpec parseType(const QString &spec)
{
    TypeSpec t;
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_]+)(?:\s+[A-Za-z_]+)*\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const auto m = re.match(spec);
    if (!m.hasMatch()) {
        t.base = spec.trimmed().toLower();
        return t;
    }
    t.base = m.captured(1).toLower();
    if (!m.captured(2).isEmpty())
        t.length = m.captured(2).compare(u"max", Qt::CaseInsensitive) == 0 ? 0 : m.captured(2).toInt();
    if (!m.captured(3).isEmpty())
        t.scale = m.captured(3).toInt();
    return t;
}

// A number, or a text that converts to one; false after the server's error otherwise: a
// conversion's to numeric unless the caller names the one the server gives there.
bool decimalValue(sqlite3_context *ctx, sqlite3_value *v, double *out, int native = 8114,
                  const QString &message = QStringLiteral("Error converting data type varchar to numeric."))
{
    if (isNumber(v)) {
        *out = sqlite3_value_double(v);
        return true;
    }
    const auto n = toNumber(text(v));
    if (!n) {
        resultError(ctx, "22018", native, message);
        return false;
    }
    *out = *n;
    return true;
}

// A decimal value rounded to s decimals that has more than p - s whole digits does not fit
// numeric(p,s): SQL Server refuses it.
bool numericOverflow(sqlite3_context *ctx, double rounded, int precision, int scale)
{
    if (precision <= 0 || std::fabs(rounded) < std::pow(10.0, precision - scale))
        return false;
    resultError(ctx, "22003", 8115, QStringLiteral("Arithmetic overflow error converting numeric to data type numeric."));
    return true;
}

// TRY_CONVERT(type, value[, style]) and TRY_CAST(value AS type) to a whole-number type: the
// value as CONVERT makes it, NULL where CONVERT would fail (a text that is no whole number of
// the type: blanks around an optional sign and digits, the empty text being 0; a value beyond
// the type's range). Other target types are refused by name. Made for every row of a join, so
// the type's name is read without a pattern and the text without a copy.
void fnTryConvert(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *type = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!type)
        type = "";
    while (*type == ' ')
        ++type;
    qlonglong low = 0, high = 0;
    if (qstricmp(type, "int") == 0 || qstricmp(type, "integer") == 0) {
        low = -2147483648LL;
        high = 2147483647LL;
    } else if (qstricmp(type, "bigint") == 0) {
        low = std::numeric_limits<qlonglong>::min();
        high = std::numeric_limits<qlonglong>::max();
    } else if (qstricmp(type, "smallint") == 0) {
        low = -32768;
        high = 32767;
    } else if (qstricmp(type, "tinyint") == 0) {
        high = 255;
    } else {
        resultError(ctx, "42000", 0, QStringLiteral("TRY_CONVERT to %1 is not supported by this engine.").arg(QString::fromUtf8(type)));
        return;
    }
    sqlite3_value *v = argv[1];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        const qlonglong i = sqlite3_value_int64(v);
        if (i >= low && i <= high)
            sqlite3_result_int64(ctx, i);
        else
            sqlite3_result_null(ctx);
        return;
    }
    case SQLITE_FLOAT: {
        const double d = std::trunc(sqlite3_value_double(v));
        if (d >= double(low) && d < double(high) + 1.0)
            sqlite3_result_int64(ctx, qlonglong(d));
        else
            sqlite3_result_null(ctx);
        return;
    }
    default:
        break;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    int e = sqlite3_value_bytes(v);
    int i = 0;
    while (i < e && p[i] == ' ')
        ++i;
    while (e > i && p[e - 1] == ' ')
        --e;
    const bool negative = i < e && p[i] == '-';
    const bool sign = i < e && (p[i] == '-' || p[i] == '+');
    if (sign)
        ++i;
    qlonglong value = 0;
    // The empty text is 0; a sign alone is no number.
    bool whole = !(sign && i == e);
    for (; whole && i < e; ++i) {
        const int d = p[i] - '0';
        whole = d >= 0 && d <= 9 && !__builtin_mul_overflow(value, 10, &value)
                && !__builtin_add_overflow(value, negative ? -d : d, &value);
    }
    if (whole && value >= low && value <= high)
        sqlite3_result_int64(ctx, value);
    else
        sqlite3_result_null(ctx);
}

// CONVERT(type, value[, style]) and CAST(value AS type); the rewriter passes the type as text.
void fnConvert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const TypeSpec type = parseType(text(argv[0]));
    sqlite3_value *v = argv[1];
    const int style = argc > 2 && !isNull(argv[2]) ? sqlite3_value_int(argv[2]) : 0;
    if (isNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString &b = type.base;
    if (b == u"char" || b == u"varchar" || b == u"nchar" || b == u"nvarchar" || b == u"text" || b == u"ntext"
        || b == u"character") {
        QString s;
        if (isNumber(v)) {
            s = numberText(v);
        } else {
            s = text(v);
            if (style != 0 || looksLikeStoredDateTime(s)) {
                if (looksLikeStoredDateTime(s)) {
                    bool ok = false;
                    const QDateTime dt = parseDateTime(s, 0, &ok);
                    if (ok)
                        s = formatDateTime(dt, style);
                }
            }
        }
        int length = type.length;
        if (length < 0)
            length = 30; // CONVERT(varchar, x) without a length is varchar(30)
        const int widest = b.startsWith(u'n') ? 4000 : 8000;
        if (length > widest) {
            resultError(ctx, "42000", 131,
                        QStringLiteral("The size (%1) given to the type '%2' exceeds the maximum allowed for any data type (%3).")
                            .arg(length)
                            .arg(b)
                            .arg(widest));
            return;
        }
        if (length > 0 && s.size() > length)
            s = s.left(length);
        if ((b == u"char" || b == u"nchar" || b == u"character") && length > 0 && s.size() < length)
            s = s.leftJustified(length, u' ');
        resultText(ctx, s);
        return;
    }
    if (b == u"int" || b == u"integer" || b == u"smallint" || b == u"tinyint" || b == u"bigint") {
        // The type's range; a value beyond it is the server's overflow error.
        const QString name = b == u"integer" ? QStringLiteral("int") : b;
        const double low = b == u"tinyint" ? 0 : b == u"smallint" ? -32768 : b == u"bigint" ? -9223372036854775808.0 : -2147483648.0;
        const double high = b == u"tinyint" ? 255 : b == u"smallint" ? 32767 : b == u"bigint" ? 9223372036854775807.0 : 2147483647.0;
        auto fits = [&](double d) {
            if (d >= low && d <= high && !(b == u"bigint" && d >= 9223372036854775807.0))
                return true;
            resultError(ctx, "22003", 8115,
                        QStringLiteral("Arithmetic overflow error converting expression to data type %1.").arg(name));
            return false;
        };
        if (sqlite3_value_type(v) == SQLITE_INTEGER) {
            const qlonglong i = sqlite3_value_int64(v);
            if (b == u"bigint" || fits(double(i)))
                sqlite3_result_int64(ctx, i);
            return;
        }
        if (sqlite3_value_type(v) == SQLITE_FLOAT) {
            const double d = std::trunc(sqlite3_value_double(v));
            if (fits(d))
                sqlite3_result_int64(ctx, qlonglong(d));
            return;
        }
        const QString s = text(v);
        bool integral = false;
        const auto n = toNumber(s, &integral);
        if (!n || !integral) {
            resultError(ctx, "22018", 245,
                        QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                            .arg(s, name));
            return;
        }
        if (*n < low || *n > high) {
            resultError(ctx, "22003", 248,
                        QStringLiteral("The conversion of the varchar value '%1' overflowed an %2 column.").arg(s.trimmed(), name));
            return;
        }
        sqlite3_result_int64(ctx, qlonglong(*n));
        return;
    }
    if (b == u"numeric" || b == u"decimal" || b == u"dec" || b == u"money" || b == u"smallmoney" || b == u"float"
        || b == u"real" || b == u"double") {
        double d = 0;
        if (!decimalValue(ctx, v, &d))
            return;
        int scale = type.scale;
        int precision = 0;
        if (b == u"numeric" || b == u"decimal" || b == u"dec") {
            scale = scale < 0 ? 0 : scale;
            precision = type.length > 0 ? type.length : 18;
        } else if (b == u"money" || b == u"smallmoney") {
            scale = 4;
        }
        if (scale >= 0)
            d = rt::round(d, scale);
        if (!numericOverflow(ctx, d, precision, scale))
            sqlite3_result_double(ctx, d);
        return;
    }
    if (b == u"datetime" || b == u"smalldatetime" || b == u"date" || b == u"datetime2") {
        QDateTime dt;
        if (isNumber(v)) {
            dt = QDateTime(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(qint64(std::llround(sqlite3_value_double(v) * 86400000.0)));
        } else {
            bool ok = false;
            dt = parseDateTime(text(v), style, &ok);
            if (!ok) {
                resultError(ctx, "22007", 241,
                            QStringLiteral("Conversion failed when converting date and/or time from character string."));
                return;
            }
        }
        if (b == u"date")
            dt.setTime(QTime(0, 0));
        resultText(ctx, canonicalDateTime(datetimePrecision(dt)));
        return;
    }
    if (b == u"bit") {
        if (isNumber(v))
            sqlite3_result_int(ctx, sqlite3_value_double(v) != 0);
        else
            sqlite3_result_int(ctx, text(v).trimmed() != u"0" && !text(v).trimmed().isEmpty());
        return;
    }
    sqlite3_result_value(ctx, v);
}

// The text and the count of characters LEFT and RIGHT take; false when the result is set
// already: NULL for a NULL argument, the server's error for a negative count.
bool textAndCount(sqlite3_context *ctx, sqlite3_value **argv, const char *function, Utf8 &t, QByteArray &holder,
                  int &n)
{
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    n = sqlite3_value_int(argv[1]);
    if (n < 0) {
        resultError(ctx, "42000", 536,
                    QStringLiteral("Invalid length parameter passed to the %1 function.").arg(QLatin1String(function)));
        return false;
    }
    utf8Of(argv[0], t, holder);
    return true;
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Utf8 t;
    QByteArray holder;
    int n = 0;
    if (textAndCount(ctx, argv, "left", t, holder, n))
        resultUtf8(ctx, t.p, offsetOf(t, n));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Utf8 t;
    QByteArray holder;
    int n = 0;
    if (!textAndCount(ctx, argv, "right", t, holder, n))
        return;
    const qlonglong count = charCount(t.p, t.n);
    const int from = n >= count ? 0 : offsetOf(t, count - n);
    resultUtf8(ctx, t.p + from, t.n - from);
}

// LTRIM and RTRIM of one text: without its leading or trailing blanks, as the engine's own
// give it (a number as its text), the result kept as resultUtf8 keeps it. Which one is the
// function's data.
void fnTrimBlanks(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!p) // out of memory, which the engine reports for the statement
        return;
    int n = sqlite3_value_bytes(argv[0]);
    if (sqlite3_user_data(ctx)) {
        while (n > 0 && *p == ' ') {
            ++p;
            --n;
        }
    } else {
        while (n > 0 && p[n - 1] == ' ')
            --n;
    }
    // Nothing cut off at the end (the engine ends every text it hands a function in a NUL):
    // the engine copies the text as it stands.
    if (p[n] == 0 && !std::memchr(p, 0, size_t(n))) {
        sqlite3_result_text(ctx, p, -1, SQLITE_TRANSIENT);
        return;
    }
    resultUtf8(ctx, p, n);
}

void fnSubstring(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    Utf8 t;
    QByteArray holder;
    utf8Of(argv[0], t, holder);
    const qlonglong start = sqlite3_value_int64(argv[1]);
    const qlonglong length = sqlite3_value_int64(argv[2]);
    if (length < 0) {
        resultError(ctx, "42000", 537, QStringLiteral("Invalid length parameter passed to the substring function."));
        return;
    }
    // Characters start .. start+length-1, counted from 1; positions below 1 take up length.
    const qlonglong from = qMax<qlonglong>(start, 1);
    const qlonglong to = start + length - 1;
    if (to < from) {
        resultUtf8(ctx, "", 0);
        return;
    }
    const int a = offsetOf(t, from - 1);
    const Utf8 rest{t.p + a, t.n - a};
    resultUtf8(ctx, rest.p, offsetOf(rest, to - from + 1));
}

// The bytes of a text of 7-bit characters without letters (each byte one character that
// has no other case), or an empty view.
std::string_view sevenBitText(sqlite3_value *v, bool lettersToo)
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

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Punctuation or digits looked for in a text of 7-bit characters (a list of numbers
    // searched for its comma): byte by byte, as every character is one byte of one case.
    if (const std::string_view what = sevenBitText(argv[0], false); !what.empty() && (argc < 3 || !isNull(argv[2]))) {
        if (const std::string_view where = sevenBitText(argv[1], true); where.data()) {
            const qlonglong from = argc > 2 ? qMax<qlonglong>(sqlite3_value_int64(argv[2]), 1) : 1;
            const size_t at = qsizetype(from - 1) > qsizetype(where.size()) ? std::string_view::npos : where.find(what, size_t(from - 1));
            sqlite3_result_int64(ctx, at == std::string_view::npos ? 0 : qlonglong(at) + 1);
            return;
        }
    }
    const QString find = valueText(argv[0]);
    const QString in = valueText(argv[1]);
    qlonglong start = argc > 2 && !isNull(argv[2]) ? sqlite3_value_int64(argv[2]) : 1;
    if (start < 1)
        start = 1;
    if (find.isEmpty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const qsizetype pos = in.indexOf(find, qsizetype(start - 1), Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, pos < 0 ? 0 : pos + 1);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    Utf8 t;
    QByteArray holder;
    utf8Of(argv[0], t, holder);
    int n = t.n;
    while (n > 0 && t.p[n - 1] == ' ')
        --n;
    sqlite3_result_int64(ctx, charCount(t.p, n));
}

void fnDataLength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_int(ctx, 4);
        return;
    case SQLITE_FLOAT:
        sqlite3_result_int(ctx, 8);
        return;
    case SQLITE_BLOB:
        sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
        return;
    default:
        // One byte per character, as in the single-byte code page of the text columns.
        sqlite3_result_int64(ctx, charCount(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                            sqlite3_value_bytes(argv[0])));
    }
}

void fnStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    double v = 0;
    if (!decimalValue(ctx, argv[0], &v, 8114, QStringLiteral("Error converting data type varchar to float.")))
        return;
    const qlonglong length = argc > 1 && !isNull(argv[1]) ? sqlite3_value_int64(argv[1]) : 10;
    int decimals = argc > 2 && !isNull(argv[2]) ? int(std::clamp<qlonglong>(sqlite3_value_int64(argv[2]), 0, 16)) : 0;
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
            resultText(ctx, QString(length, u'*'));
            return;
        }
        const int fit = qMax(0, int(length - intPart - 1));
        s = QString::number(rt::round(v, fit), 'f', fit);
        if (s.size() > length)
            s = QString::number(rt::round(v, 0), 'f', 0);
    }
    resultText(ctx, s.rightJustified(length, u' '));
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Beyond 38 places either way (the widest numeric) the result no longer changes; the
    // bound also keeps the negation below defined for any number given.
    const int places = argc > 1 && !isNull(argv[1])
        ? int(std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[1]), -38, 38))
        : 0;
    const bool truncate = argc > 2 && !isNull(argv[2]) && sqlite3_value_int(argv[2]) != 0;
    const bool integer = sqlite3_value_type(argv[0]) == SQLITE_INTEGER;
    double v = isNumber(argv[0]) ? sqlite3_value_double(argv[0]) : toNumber(text(argv[0])).value_or(0.0);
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
    if (integer)
        sqlite3_result_int64(ctx, qlonglong(v));
    else
        sqlite3_result_double(ctx, v);
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, canonicalDateTime(serverNow()));
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, valueText(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        sqlite3_result_null(ctx);
    else
        resultText(ctx, valueText(argv[0]).toLower());
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, value[, escape]) for "value LIKE pattern".
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    if (argc > 2 && !isNull(argv[2])) {
        const QString e = text(argv[2]);
        if (e.size() != 1) {
            resultError(ctx, "22019", 506, QStringLiteral("The invalid escape character \"%1\" was specified in a LIKE predicate.").arg(e));
            return;
        }
        escape = e.at(0);
    }
    // "%<punctuation or digits>%" (no wildcard, set, blank or letter between) against a text
    // of 7-bit characters: whether the value holds those bytes (its trailing blanks, which
    // do not count, cannot be part of them). "<blanks, punctuation or digits>%": whether the
    // value begins with those bytes (a value that does, trimmed or not, matches; one that
    // does not, trimmed neither).
    if (escape.isNull()) {
        const std::string_view pattern = sevenBitText(argv[0], false);
        const std::string_view value = sevenBitText(argv[1], true);
        const auto plain = [](std::string_view p, unsigned char lowest) {
            return p.find_first_of("%_[]") == std::string_view::npos
                && std::all_of(p.begin(), p.end(), [lowest](char c) { return static_cast<unsigned char>(c) >= lowest; });
        };
        if (pattern.size() >= 3 && value.data() && pattern.front() == '%' && pattern.back() == '%'
            && plain(pattern.substr(1, pattern.size() - 2), 0x21)) {
            sqlite3_result_int(ctx, value.find(pattern.substr(1, pattern.size() - 2)) != std::string_view::npos);
            return;
        }
        if (pattern.size() >= 2 && value.data() && pattern.back() == '%' && plain(pattern.substr(0, pattern.size() - 1), 0x20)) {
            sqlite3_result_int(ctx, value.substr(0, pattern.size() - 1) == pattern.substr(0, pattern.size() - 1));
            return;
        }
    }
    sqlite3_result_int(ctx, likeMatch(valueText(argv[0]), valueText(argv[1]), escape));
}

// The stored form of a char(n) value: padded with blanks to n.
// True when the first bytes of a text are all 7-bit: each is one character.
bool ascii(const unsigned char *p, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        if (p[i] >= 0x80)
            return false;
    return true;
}

void fnPad(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = sqlite3_value_int(argv[1]);
    // A text of exactly n plain characters is its own stored form (the common case: a
    // value read from a column of the same width).
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const unsigned char *p = sqlite3_value_text(argv[0]);
        const int bytes = sqlite3_value_bytes(argv[0]);
        if (p && bytes == n && ascii(p, bytes)) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
    }
    QString s = valueText(argv[0]);
    if (s.size() < n)
        s = s.leftJustified(n, u' ');
    else if (s.size() > n)
        s = s.left(n); // only trailing blanks can be beyond n (checked before)
    resultText(ctx, s);
}

// True when a value does not fit a text column of n characters; trailing blanks beyond n
// are cut silently, as SQL Server does.
void fnOverlong(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int n = sqlite3_value_int(argv[1]);
    // A text of no more bytes than n has no more than n characters.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_bytes(argv[0]) <= n) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_result_int(ctx, rtrimmed(valueText(argv[0])).size() > n);
}

// The stored form of a numeric(p,s) value: tsql_numeric(value, s[, p]).
void fnNumeric(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (isNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    const int scale = sqlite3_value_int(argv[1]);
    const int precision = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
    double d = 0;
    if (!decimalValue(ctx, v, &d))
        return;
    d = rt::round(d, scale);
    if (!numericOverflow(ctx, d, precision, scale))
        sqlite3_result_double(ctx, d);
}

// The columns' kinds a row's check names, read once for each statement: "c<n>" char(n),
// "v<n>" varchar(n), "n<s>,<p>" numeric (p 0: no bound), "i<bits>" and "u8" the integer
// types, "b" bit, "d" a date and time; any other kind is never sure.
struct StoredKind {
    char kind = '?';
    int n = 0; // length, scale or bits
    int precision = 0;
};

// A trigger's call keeps nothing between rows (the engine drops what a function keeps for
// its statement when the trigger's program ends): the kinds are read once for each text
// and kept for the thread.
const std::vector<StoredKind> &storedKinds(sqlite3_value *spec)
{
    thread_local std::unordered_map<std::string, std::vector<StoredKind>> read;
    thread_local const std::string *lastText = nullptr;
    thread_local const std::vector<StoredKind> *last = nullptr;
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(spec));
    const std::string_view text(p ? p : "", size_t(sqlite3_value_bytes(spec)));
    if (last && *lastText == text)
        return *last;
    if (read.size() > 256) { // texts of tables long gone
        read.clear();
        last = nullptr;
    }
    auto it = read.find(std::string(text));
    if (it == read.end()) {
        std::vector<StoredKind> kinds;
        for (const QByteArray &word : QByteArray(text.data(), qsizetype(text.size())).split(' ')) {
            if (word.isEmpty())
                continue;
            StoredKind k;
            k.kind = word.at(0);
            const QList<QByteArray> numbers = word.mid(1).split(',');
            k.n = numbers.value(0).toInt();
            k.precision = numbers.value(1).toInt();
            kinds.push_back(k);
        }
        it = read.emplace(std::string(text), std::move(kinds)).first;
    }
    lastText = &it->first;
    last = &it->second;
    return *last;
}

// True when a value is surely in its column's stored form and fits it: what tsql_pad,
// substr, tsql_numeric, tsql_convert and tsql_overlong would leave as it is without an
// error. False means only "not sure".
bool surelyStored(const StoredKind &k, sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return true;
    switch (k.kind) {
    case 'c': { // a text of exactly n plain characters is padded already
        if (type != SQLITE_TEXT)
            return false;
        const unsigned char *p = sqlite3_value_text(v);
        return p && sqlite3_value_bytes(v) == k.n && ascii(p, k.n);
    }
    case 'v': { // no more bytes than n: no more characters, nothing cut (substr stops at a NUL)
        if (type != SQLITE_TEXT)
            return false;
        const auto *p = sqlite3_value_text(v);
        const int bytes = sqlite3_value_bytes(v);
        return p && bytes <= k.n && !std::memchr(p, 0, size_t(bytes));
    }
    case 'n': { // a number with no more decimals than the scale, within the precision
        double d = 0;
        if (type == SQLITE_FLOAT)
            d = sqlite3_value_double(v);
        else if (type == SQLITE_INTEGER && std::llabs(sqlite3_value_int64(v)) < (1LL << 53))
            d = double(sqlite3_value_int64(v));
        else
            return false;
        if (!std::isfinite(d) || rt::round(d, k.n) != d)
            return false;
        return k.precision <= 0 || std::fabs(d) < std::pow(10.0, k.precision - k.n);
    }
    case 'i': { // a whole number within the type's range
        if (type != SQLITE_INTEGER)
            return false;
        const qint64 i = sqlite3_value_int64(v);
        if (k.n >= 64)
            return true;
        const qint64 bound = qint64(1) << (k.n - 1);
        return i >= -bound && i < bound;
    }
    case 'u':
        return type == SQLITE_INTEGER && sqlite3_value_int64(v) >= 0 && sqlite3_value_int64(v) < (qint64(1) << k.n);
    case 'b':
        return type == SQLITE_INTEGER && (sqlite3_value_int64(v) == 0 || sqlite3_value_int64(v) == 1);
    case 'd': { // "yyyy-mm-dd hh:mi:ss.mmm" of a time that is, in steps of 1/300 s
        if (type != SQLITE_TEXT || sqlite3_value_bytes(v) != 23)
            return false;
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        if (!p || !storedForm(p, 23))
            return false;
        const auto number = [p](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i)
                value = value * 10 + (p[i] - '0');
            return value;
        };
        const int year = number(0, 4), ms = number(20, 3);
        const QDate date(year, number(5, 2), number(8, 2));
        const QTime time(number(11, 2), number(14, 2), number(17, 2), ms);
        if (year < 1753 || !date.isValid() || !time.isValid() || std::lround(std::lround(ms * 0.3) / 0.3) != ms)
            return false;
        const QDateTime at(date, time);
        return at.date() == date && at.time() == time;
    }
    default:
        return false;
    }
}

// tsql_maybe_unstored(kinds, v1, ..., vn): 0 when every value is surely in its column's
// stored form and fits it, 1 otherwise. The tables' triggers ask it first, in one call for
// a row, and check each value the full way only where it is not sure.
void fnMaybeUnstored(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const std::vector<StoredKind> &kinds = storedKinds(argv[0]);
    if (qsizetype(kinds.size()) != argc - 1) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    for (int i = 1; i < argc; ++i)
        if (!surelyStored(kinds[size_t(i - 1)], argv[i])) {
            sqlite3_result_int(ctx, 1);
            return;
        }
    sqlite3_result_int(ctx, 0);
}

// A text compared with a number, or a number as it is: tsql_number(kind, value). The
// rewriter puts it around a text column compared with a number (and in place of a literal
// text that is no number), so that the comparison is between numbers, and fails where SQL
// Server's conversion of the text fails.
void fnNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[1];
    if (isNull(v) || isNumber(v)) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const auto *kind = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const ComparedNumber n = comparedNumber(QByteArrayView(kind, sqlite3_value_bytes(argv[0])),
                                            QByteArrayView(p, sqlite3_value_bytes(v)));
    if (!n.ok)
        return resultError(ctx, n.state, n.native, n.message);
    if (n.whole)
        sqlite3_result_int64(ctx, n.integer);
    else
        sqlite3_result_double(ctx, n.real);
}

// The stored form of a datetime value.
void fnDateTimeValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (isNull(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumber(v)) {
        resultText(ctx, canonicalDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0))
                                              .addMSecs(qint64(std::llround(sqlite3_value_double(v) * 86400000.0)))));
        return;
    }
    bool ok = false;
    const QDateTime dt = parseDateTime(text(v), 0, &ok);
    if (!ok) {
        resultError(ctx, "22007", 241,
                    QStringLiteral("Conversion failed when converting date and/or time from character string."));
        return;
    }
    resultText(ctx, canonicalDateTime(datetimePrecision(dt)));
}

QDateTime storedDateTime(sqlite3_value *v, bool *ok)
{
    const QString s = text(v);
    *ok = false;
    if (!looksLikeStoredDateTime(s))
        return QDateTime();
    return parseDateTime(s, 0, ok);
}

QDateTime argDateTime(sqlite3_value *v, bool *ok)
{
    if (isNumber(v)) {
        *ok = true;
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0)).addMSecs(qint64(std::llround(sqlite3_value_double(v) * 86400000.0)));
    }
    return parseDateTime(text(v), 0, ok);
}

QString datePart(const QString &p)
{
    const QString s = p.trimmed().toLower();
    if (s == u"yy" || s == u"yyyy" || s == u"year")
        return QStringLiteral("year");
    if (s == u"mm" || s == u"m" || s == u"month")
        return QStringLiteral("month");
    if (s == u"dd" || s == u"d" || s == u"day")
        return QStringLiteral("day");
    if (s == u"hh" || s == u"hour")
        return QStringLiteral("hour");
    if (s == u"mi" || s == u"n" || s == u"minute")
        return QStringLiteral("minute");
    if (s == u"ss" || s == u"s" || s == u"second")
        return QStringLiteral("second");
    if (s == u"dy" || s == u"y" || s == u"dayofyear")
        return QStringLiteral("dayofyear");
    if (s == u"wk" || s == u"ww" || s == u"week")
        return QStringLiteral("week");
    if (s == u"dw" || s == u"weekday")
        return QStringLiteral("weekday");
    if (s == u"qq" || s == u"q" || s == u"quarter")
        return QStringLiteral("quarter");
    if (s == u"ms" || s == u"millisecond")
        return QStringLiteral("millisecond");
    if (s == u"mcs" || s == u"microsecond")
        return QStringLiteral("microsecond");
    if (s == u"isowk" || s == u"isoww" || s == u"iso_week")
        return QStringLiteral("iso_week");
    return s;
}

void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    const QDateTime dt = argDateTime(argv[1], &ok);
    if (!ok) {
        resultError(ctx, "22007", 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        return;
    }
    const QString part = datePart(text(argv[0]));
    const QDate d = dt.date();
    qlonglong r = 0;
    if (part == u"year") r = d.year();
    else if (part == u"month") r = d.month();
    else if (part == u"day") r = d.day();
    else if (part == u"hour") r = dt.time().hour();
    else if (part == u"minute") r = dt.time().minute();
    else if (part == u"second") r = dt.time().second();
    else if (part == u"dayofyear") r = d.dayOfYear();
    else if (part == u"quarter") r = (d.month() - 1) / 3 + 1;
    else if (part == u"weekday") r = d.dayOfWeek() % 7 + 1; // Sunday = 1 (us_english)
    else if (part == u"week") r = (d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;
    sqlite3_result_int64(ctx, r);
}

void fnYearMonthDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    const QDateTime dt = argDateTime(argv[0], &ok);
    if (!ok) {
        resultError(ctx, "22007", 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        return;
    }
    const int which = int(reinterpret_cast<qintptr>(sqlite3_user_data(ctx)));
    const QDate d = dt.date();
    sqlite3_result_int(ctx, which == 0 ? d.year() : which == 1 ? d.month() : d.day());
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    QDateTime dt = argDateTime(argv[2], &ok);
    if (!ok) {
        resultError(ctx, "22007", 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        return;
    }
    // The number is an int to the server: a larger one is its overflow error.
    const double number = sqlite3_value_double(argv[1]);
    if (!(std::fabs(number) < 2147483648.0))
        return resultError(ctx, "22003", 8115, QStringLiteral("Arithmetic overflow error converting expression to data type int."));
    const qlonglong n = sqlite3_value_int64(argv[1]);
    const QString part = datePart(text(argv[0]));
    // Months and years far beyond the datetime's ten thousand years are not counted out.
    constexpr qlonglong anyMonths = 12 * 10000;
    if (part == u"year") dt = std::llabs(n) > anyMonths ? QDateTime() : dt.addYears(int(n));
    else if (part == u"quarter") dt = std::llabs(n * 3) > anyMonths ? QDateTime() : dt.addMonths(int(n * 3));
    else if (part == u"month") dt = std::llabs(n) > anyMonths ? QDateTime() : dt.addMonths(int(n));
    else if (part == u"week") dt = dt.addDays(n * 7);
    else if (part == u"hour") dt = dt.addSecs(n * 3600);
    else if (part == u"minute") dt = dt.addSecs(n * 60);
    else if (part == u"second") dt = dt.addSecs(n);
    else if (part == u"millisecond") dt = dt.addMSecs(n);
    else dt = dt.addDays(n);
    resultDateTime(ctx, dt);
}

// DATEDIFF counts as an int (beyond it the server's error 535), DATEDIFF_BIG (the function's
// data set) as a bigint.
void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[1]) || isNull(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok1 = false, ok2 = false;
    const QDateTime a = argDateTime(argv[1], &ok1);
    const QDateTime b = argDateTime(argv[2], &ok2);
    if (!ok1 || !ok2) {
        resultError(ctx, "22007", 241, QStringLiteral("Conversion failed when converting date and/or time from character string."));
        return;
    }
    const QString part = datePart(text(argv[0]));
    qlonglong r = 0;
    // Boundaries crossed, as SQL Server counts them.
    if (part == u"year") r = b.date().year() - a.date().year();
    else if (part == u"quarter") r = (b.date().year() * 4 + (b.date().month() - 1) / 3) - (a.date().year() * 4 + (a.date().month() - 1) / 3);
    else if (part == u"month") r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    else if (part == u"hour") r = (b.date().toJulianDay() - a.date().toJulianDay()) * 24 + b.time().hour() - a.time().hour();
    else if (part == u"minute") r = ((b.date().toJulianDay() - a.date().toJulianDay()) * 24 + b.time().hour() - a.time().hour()) * 60 + b.time().minute() - a.time().minute();
    else if (part == u"second") r = a.secsTo(b);
    else if (part == u"millisecond") r = a.msecsTo(b);
    // Weeks begin on Sunday (the server's DATEFIRST 7 of us_english): Sundays crossed.
    else if (part == u"week") r = (b.date().toJulianDay() + 1) / 7 - (a.date().toJulianDay() + 1) / 7;
    else r = b.date().toJulianDay() - a.date().toJulianDay();
    if (!sqlite3_user_data(ctx) && !fitsInt(r))
        return resultError(ctx, "22003", 535,
                           QStringLiteral("The datediff function resulted in an overflow. The number of dateparts separating "
                                          "two date/time instances is too large. Try to use datediff with a less precise "
                                          "datepart."));
    sqlite3_result_int64(ctx, r);
}

// SUM as SQL Server adds decimals: the result is rounded to the largest number of decimals
// among the added values, so sums of amounts carry no binary noise. Whole numbers add up as
// a bigint; tsql_sum_int, which the rewriter calls for a column of an int type, as an int
// (SQL Server's type of such a sum), and a total beyond the type is its overflow error.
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

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *st = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!st || isNull(argv[0]))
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
    if (st->real)
        sqlite3_result_double(ctx, rt::round(st->sum, st->scale));
    else
        sqlite3_result_int64(ctx, st->isum);
}

// AVG as SQL Server averages: over whole numbers the result is a whole number (the sum
// divided as whole numbers), over decimals a decimal. The sum is the one SUM would give:
// tsql_avg_int's, for a column of an int type, overflows beyond int's range.
struct AvgState {
    double sum = 0;
    qlonglong isum = 0;
    qlonglong count = 0;
    bool real = false;
};

void avgStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *st = static_cast<AvgState *>(sqlite3_aggregate_context(ctx, sizeof(AvgState)));
    if (!st || isNull(argv[0]))
        return;
    double v = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        const qlonglong i = sqlite3_value_int64(argv[0]);
        if (!st->real && __builtin_add_overflow(st->isum, i, &st->isum))
            return overflowError(ctx, "bigint");
        if (!st->real && sqlite3_user_data(ctx) && !fitsInt(st->isum))
            return overflowError(ctx, "int");
        v = double(i);
    } else if (isNumber(argv[0])) {
        v = sqlite3_value_double(argv[0]);
        st->real = true;
    } else {
        resultError(ctx, "42000", 8117, QStringLiteral("Operand data type varchar is invalid for avg operator."));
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
    if (st->real)
        sqlite3_result_double(ctx, st->sum / double(st->count));
    else
        sqlite3_result_int64(ctx, st->isum / st->count);
}

// BINARY_CHECKSUM(x, ...): a 32-bit checksum of the values as stored, for telling whether
// rows changed. A number counts by its value (12 and 12.0 alike), a text by its bytes, NULL
// apart from every value. The server computes its own numbers; a checksum is compared only
// with checksums of the same engine.
void fnBinaryChecksum(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    quint64 h = 14695981039346656037ULL;
    const auto mix = [&h](const void *data, size_t n) {
        const auto *b = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    };
    for (int i = 0; i < argc; ++i) {
        sqlite3_value *v = argv[i];
        unsigned char tag = 0;
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            tag = 1;
            mix(&tag, 1);
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            if (sqlite3_value_type(v) == SQLITE_INTEGER || (d == std::floor(d) && std::fabs(d) < 9.0e18)) {
                const qint64 n = sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) : qint64(d);
                tag = 2;
                mix(&tag, 1);
                mix(&n, sizeof n);
            } else {
                tag = 3;
                mix(&tag, 1);
                mix(&d, sizeof d);
            }
            break;
        }
        default: {
            tag = 4;
            mix(&tag, 1);
            const int n = sqlite3_value_bytes(v);
            const void *b = sqlite3_value_blob(v);
            mix(&n, sizeof n);
            if (b)
                mix(b, size_t(n));
            break;
        }
        }
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    sqlite3_result_int(ctx, int(qint32(quint32(h ^ (h >> 32)))));
}

// CHECKSUM_AGG(x): the checksums of a group's rows put together, whatever their order;
// NULLs are left out, a group without a value gives NULL.
struct ChecksumState {
    quint32 x = 0;
    bool any = false;
};

void checksumAggStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *st = static_cast<ChecksumState *>(sqlite3_aggregate_context(ctx, sizeof(ChecksumState)));
    if (!st || isNull(argv[0]))
        return;
    // Added mixed, not XOR-ed: two equal checksums would cancel out in an XOR, so that two
    // rows alike changed alike would leave the group's checksum as it was.
    quint32 m = quint32(sqlite3_value_int64(argv[0]));
    m ^= m >> 16;
    m *= 0x7feb352dU;
    m ^= m >> 15;
    m *= 0x846ca68bU;
    m ^= m >> 16;
    st->x += m;
    st->any = true;
}

void checksumAggFinal(sqlite3_context *ctx)
{
    auto *st = static_cast<ChecksumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->any)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(qint32(st->x)));
}

void fnServerName(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *name = static_cast<const QString *>(sqlite3_user_data(ctx));
    resultText(ctx, *name);
}

} // namespace

int compareSlovakFull(const QString &a, const QString &b)
{
    const QString x = rtrimmed(a), y = rtrimmed(b);
    const int c = slovakCollator().compare(x, y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareSlovak(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return slovakCollate(nullptr, int(x.size()), x.constData(), int(y.size()), y.constData());
}

bool likeMatch(const QString &pattern, const QString &value, QChar escape)
{
    // Compiled into a list of items: any string (%), one character (_), a set, a literal.
    struct Item {
        enum Kind { Any, One, Set, Literal } kind;
        QChar c;
        QString set; // pairs of (from, to) for ranges
        bool negated = false;
    };
    QList<Item> items;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            items.append({Item::Literal, pattern.at(++i).toCaseFolded(), {}, false});
        } else if (c == u'%') {
            if (items.isEmpty() || items.last().kind != Item::Any)
                items.append({Item::Any, {}, {}, false});
        } else if (c == u'_') {
            items.append({Item::One, {}, {}, false});
        } else if (c == u'[') {
            const qsizetype close = pattern.indexOf(u']', i + 2);
            if (close < 0) {
                items.append({Item::Literal, c, {}, false});
                continue;
            }
            Item it{Item::Set, {}, {}, false};
            qsizetype j = i + 1;
            if (pattern.at(j) == u'^') {
                it.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                const QChar from = pattern.at(j).toCaseFolded();
                if (j + 2 < close && pattern.at(j + 1) == u'-') {
                    it.set += from;
                    it.set += pattern.at(j + 2).toCaseFolded();
                    j += 2;
                } else {
                    it.set += from;
                    it.set += from;
                }
            }
            items.append(it);
            i = close;
        } else {
            items.append({Item::Literal, c.toCaseFolded(), {}, false});
        }
    }
    auto matchOne = [](const Item &it, QChar ch) {
        const QChar c = ch.toCaseFolded();
        switch (it.kind) {
        case Item::One:
            return true;
        case Item::Literal:
            return c == it.c;
        case Item::Set: {
            bool in = false;
            for (qsizetype k = 0; k + 1 < it.set.size(); k += 2)
                if (c >= it.set.at(k) && c <= it.set.at(k + 1))
                    in = true;
            return in != it.negated;
        }
        default:
            return false;
        }
    };
    auto run = [&](const QString &v) {
        // Greedy matching with backtracking to the last %.
        qsizetype p = 0, s = 0, starP = -1, starS = 0;
        while (s < v.size()) {
            if (p < items.size() && items.at(p).kind == Item::Any) {
                starP = p++;
                starS = s;
            } else if (p < items.size() && matchOne(items.at(p), v.at(s))) {
                ++p;
                ++s;
            } else if (starP >= 0) {
                p = starP + 1;
                s = ++starS;
            } else {
                return false;
            }
        }
        while (p < items.size() && items.at(p).kind == Item::Any)
            ++p;
        return p == items.size();
    };
    // Trailing blanks of the matched value do not count.
    return run(value) || run(rtrimmed(value));
}

// The level of a recursive common table expression's row (the rewriter adds it to the rows
// and gives the statement's MAXRECURSION, 0 for none): the level itself, or the server's error
// once a row lies deeper than the bound.
void fnRecursionLevel(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const sqlite3_int64 level = sqlite3_value_int64(argv[0]);
    const sqlite3_int64 bound = sqlite3_value_int64(argv[1]);
    if (bound > 0 && level > bound) {
        resultError(ctx, "42000", 530,
                    QStringLiteral("The statement terminated. The maximum recursion %1 has been exhausted before "
                                   "statement completion.")
                        .arg(bound));
        return;
    }
    sqlite3_result_int64(ctx, level);
}

void registerScalarFunctions(sqlite3 *db, std::span<const ScalarFunction> functions)
{
    for (const ScalarFunction &f : functions)
        sqlite3_create_function(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, f.data, f.fn, nullptr, nullptr);
}

void registerFunctions(sqlite3 *db, const QString &serverName)
{
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, slovakCollation, SQLITE_UTF8, nullptr, slovakCollate);
    sqlite3_create_collation(db, dateTimeCollation, SQLITE_UTF8, nullptr, dateTimeCollate);
    sqlite3_collation_needed(db, nullptr, collationNeeded);

    // The arithmetic operators and YEAR, MONTH and DAY read which one they are from their data.
    const auto tag = [](qintptr value) { return reinterpret_cast<void *>(value); };
    const ScalarFunction list[] = {
        {"tsql_add", 2, fnAdd},
        {"tsql_sub", 2, fnArithmetic, tag('-')},
        {"tsql_mul", 2, fnArithmetic, tag('*')},
        {"tsql_div", 2, fnArithmetic, tag('/')},
        {"tsql_mod", 2, fnArithmetic, tag('%')},
        {"tsql_bigint_add", 2, fnAdd, tag(bigintOperator)},
        {"tsql_bigint_sub", 2, fnArithmetic, tag('-' | bigintOperator)},
        {"tsql_bigint_mul", 2, fnArithmetic, tag('*' | bigintOperator)},
        {"tsql_bigint_div", 2, fnArithmetic, tag('/' | bigintOperator)},
        {"tsql_bigint_mod", 2, fnArithmetic, tag('%' | bigintOperator)},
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
        {"upper", 1, fnUpper},
        {"lower", 1, fnLower},
        {"like", 2, fnLike},
        {"like", 3, fnLike},
        {"tsql_pad", 2, fnPad},
        {"tsql_overlong", 2, fnOverlong},
        {"tsql_numeric", 2, fnNumeric},
        {"tsql_numeric", 3, fnNumeric},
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
    };
    registerScalarFunctions(db, list);
    // The time of day gives another result at each call.
    sqlite3_create_function(db, "getdate", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr);
    sqlite3_create_function(db, "tsql_recursion_level", 2, SQLITE_UTF8, nullptr, fnRecursionLevel, nullptr, nullptr);
    sqlite3_create_function(db, "sum", 1, det, nullptr, nullptr, sumStep, sumFinal);
    sqlite3_create_function(db, "avg", 1, det, nullptr, nullptr, avgStep, avgFinal);
    sqlite3_create_function(db, "binary_checksum", -1, det, nullptr, fnBinaryChecksum, nullptr, nullptr);
    sqlite3_create_function(db, "checksum_agg", 1, det, nullptr, nullptr, checksumAggStep, checksumAggFinal);
    // The user data marks the sums of an int column.
    static char intSum = 1;
    sqlite3_create_function(db, "tsql_sum_int", 1, det, &intSum, nullptr, sumStep, sumFinal);
    sqlite3_create_function(db, "tsql_avg_int", 1, det, &intSum, nullptr, avgStep, avgFinal);
    registerStandardFunctions(db);
    auto *name = new QString(serverName);
    sqlite3_create_function_v2(db, "tsql_servername", 0, det, name, fnServerName, nullptr, nullptr,
                               [](void *p) { delete static_cast<QString *>(p); });
}

} // namespace sql::sqlite
