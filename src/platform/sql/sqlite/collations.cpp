// The collations of the server's texts and dates: SQL_Slovak_CP1250_CI_AS, which every text
// column declares (its order told from the bytes for the plain characters codes and numbers
// are made of, the full collation for the rest), the datetime columns' order of points in
// time, and any other collation a statement names.

#include "platform/sql/collation.h"
#include "platform/sql/sql.h"
#include "platform/sql/sqlite/date_time.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace sql::sqlite {

using namespace library;

namespace {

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

} // namespace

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
    // One a beginning of the other, of plain characters, neither ending in a blank (which
    // would not count): the longer is the greater where its next character stands alone,
    // as compareTrimmed would find, without the call.
    if (order == 0 && n1 != n2 && (n1 == 0 || x[n1 - 1] != ' ') && (n2 == 0 || y[n2 - 1] != ' ')) {
        const int n = qMin(n1, n2);
        if (n1 > n2 ? standsAlone(x, n1, n, plainWeights[x[n]]) : standsAlone(y, n2, n, plainWeights[y[n]]))
            return n1 < n2 ? -1 : 1;
    }
    return compareTrimmed(static_cast<const char *>(p1), n1, static_cast<const char *>(p2), n2, same);
}

int dateTimeCollate(void *, int n1, const void *p1, int n2, const void *p2)
{
    if (isStoredDateTime(static_cast<const char *>(p1), n1) && isStoredDateTime(static_cast<const char *>(p2), n2)) {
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

void collationNeeded(void *, sqlite3 *db, int, const char *name)
{
    const int flags = collationFlags(QString::fromUtf8(name));
    if (flags == 0) // a Slovak case-insensitive, accent-sensitive one: the system's own
        sqlite3_create_collation(db, name, SQLITE_UTF8, nullptr, slovakCollate);
    else
        sqlite3_create_collation(db, name, SQLITE_UTF8, reinterpret_cast<void *>(quintptr(flags)), namedCollate);
}

unsigned char plainWeight(char c)
{
    return plainWeights[static_cast<unsigned char>(c)];
}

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

} // namespace sql::sqlite

namespace sql {

namespace {

// The library's sort key of a text without the blanks after it, at the settings of
// slovakCollator() (the Slovak order, case and width aside, punctuation and blanks weighed),
// after a mark: the collator tells the empty text from any other, one of characters it ignores
// too, so the empty text alone has no mark.
QString sortKey(QStringView text)
{
    thread_local UCollator *collator = [] {
        UErrorCode e = U_ZERO_ERROR;
        UCollator *c = ucol_open("sk_SK", &e);
        ucol_setAttribute(c, UCOL_NORMALIZATION_MODE, UCOL_ON, &e);
        ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &e);
        ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &e);
        ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &e);
        return c;
    }();
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    if (n == 0)
        return QString();
    std::array<uint8_t, 128> kratky;
    const auto *u = reinterpret_cast<const UChar *>(text.utf16());
    int32_t dlzka = ucol_getSortKey(collator, u, int32_t(n), kratky.data(), int32_t(kratky.size()));
    if (dlzka <= int32_t(kratky.size()))
        return u'\x01' + QString::fromLatin1(reinterpret_cast<const char *>(kratky.data()), qMax(0, dlzka - 1));
    QByteArray dlhy(dlzka, Qt::Uninitialized);
    dlzka = ucol_getSortKey(collator, u, int32_t(n), reinterpret_cast<uint8_t *>(dlhy.data()), dlzka);
    return u'\x01' + QString::fromLatin1(dlhy.constData(), qMax(0, dlzka - 1));
}

bool plainCharacter(QChar c)
{
    return c.unicode() < 0x80 && sqlite::plainWeight(char(c.unicode())) != 0;
}

QString plainInCapitals(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        out[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c);
    }
    return out;
}

} // namespace

// A text of the plain characters (letters, digits, blanks and the punctuation codes are made
// of) compares equal to another of them exactly where their capitals are the same: its key is
// its capitals, without the library. Another text's key is its capitals too where it is one of
// a plain text (its compatibility form, a full-width digit the digit, the characters the
// collator ignores left out, compares equal to it), else the library's sort key, which never
// equals a plain text's.
QString collationKey(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    text = text.left(n);
    if (std::all_of(text.begin(), text.end(), plainCharacter))
        return plainInCapitals(text);
    const QString key = sortKey(text);
    const QString a = QStringLiteral("a"), keyOfA = sortKey(a);
    QString plain;
    for (const QChar c : text.toString().normalized(QString::NormalizationForm_KC)) {
        if (plainCharacter(c))
            plain += c;
        else if (sortKey(QString(a + c)) != keyOfA)
            return key;
    }
    while (plain.endsWith(u' '))
        plain.chop(1);
    return !plain.isEmpty() && sortKey(plain) == key ? plainInCapitals(plain) : key;
}

int collationCompare(const QString &a, const QString &b)
{
    return sqlite::compareSlovak(a, b);
}

} // namespace sql
