// The server's text functions. LEFT, RIGHT, SUBSTRING, LTRIM, RTRIM, CHARINDEX, LEN and
// DATALENGTH, which the list queries call for every row, work on the UTF-8 bytes the engine
// holds; the others of the library (ASCII and CHAR in the office's code page windows-1250)
// on the text as the server would.

#include "platform/rt/codepage.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/library_values.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace sql::sqlite {

using namespace library;

namespace {

// The text and the count of characters LEFT and RIGHT take; false when the result is set
// already: NULL for a NULL argument, the server's error for a negative count.
bool textAndCount(sqlite3_context *ctx, sqlite3_value **argv, const char *function, Utf8 &t, QByteArray &holder,
                  int &n)
{
    if (null(argv[0]) || null(argv[1])) {
        sqlite3_result_null(ctx);
        return false;
    }
    n = sqlite3_value_int(argv[1]);
    if (n < 0) {
        giveError(ctx, "42000", 536,
                    QStringLiteral("Invalid length parameter passed to the %1 function.").arg(QLatin1String(function)));
        return false;
    }
    utf8Of(argv[0], t, holder);
    return true;
}

// SOUNDEX: the first letter, then the codes of the consonants that follow (letters of one
// code next to each other, or apart only by H or W, count once; vowels part them), padded
// with zeros to four characters. Letters other than A to Z are passed over.
int soundexCode(QChar c)
{
    static const char codes[] = "01230120022455012623010202"; // A..Z
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'Z' ? codes[u - u'A'] - '0' : -1;
}

QString soundexOf(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && soundexCode(s.at(i)) < 0)
        ++i;
    if (i >= s.size())
        return QStringLiteral("0000");
    QString out(s.at(i).toUpper());
    int last = soundexCode(s.at(i));
    for (++i; i < s.size() && out.size() < 4; ++i) {
        const QChar ch = s.at(i).toUpper();
        const int code = soundexCode(ch);
        if (code < 0)
            continue;
        if (ch == u'H' || ch == u'W')
            continue; // keeps `last`: the same code on both sides counts once
        if (code == 0) {
            last = 0; // a vowel parts two letters of one code
            continue;
        }
        if (code != last)
            out += QChar(u'0' + code);
        last = code;
    }
    return out.leftJustified(4, u'0');
}

} // namespace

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
    int from = t.n;
    if (t.n > 0 && continuation(t.p[0])) {
        // A text that begins with bytes inside a character: counted and cut from its start.
        const qlonglong count = charCount(t.p, t.n);
        from = n >= count ? 0 : offsetOf(t, count - n);
    } else {
        // The last n characters begin at the n-th byte from the end that begins one; the
        // text itself where it has no more.
        for (int left = n; left > 0 && from > 0;)
            if (!continuation(t.p[--from]))
                --left;
    }
    // What is left ends where the text does, in the NUL the engine (or the number's text)
    // ends it in: the engine copies it as it stands unless it holds a NUL of its own.
    if (!std::memchr(t.p + from, 0, size_t(t.n - from))) {
        sqlite3_result_text(ctx, t.p + from, -1, SQLITE_TRANSIENT);
        return;
    }
    resultUtf8(ctx, t.p + from, t.n - from);
}

// LTRIM and RTRIM of one text: without its leading or trailing blanks, as the engine's own
// give it (a number as its text), the result kept as resultUtf8 keeps it. Which one is the
// function's data.
void fnTrimBlanks(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0])) {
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
    if (null(argv[0]) || null(argv[1]) || null(argv[2])) {
        sqlite3_result_null(ctx);
        return;
    }
    Utf8 t;
    QByteArray holder;
    utf8Of(argv[0], t, holder);
    const qlonglong start = sqlite3_value_int64(argv[1]);
    const qlonglong length = sqlite3_value_int64(argv[2]);
    if (length < 0) {
        giveError(ctx, "42000", 537, QStringLiteral("Invalid length parameter passed to the substring function."));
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

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (null(argv[0]) || null(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Punctuation or digits looked for in a text of 7-bit characters (a list of numbers
    // searched for its comma): byte by byte, as every character is one byte of one case.
    if (const std::string_view what = sevenBitText(argv[0], false); !what.empty() && (argc < 3 || !null(argv[2]))) {
        if (const std::string_view where = sevenBitText(argv[1], true); where.data()) {
            const qlonglong from = argc > 2 ? qMax<qlonglong>(sqlite3_value_int64(argv[2]), 1) : 1;
            const size_t at = qsizetype(from - 1) > qsizetype(where.size()) ? std::string_view::npos : where.find(what, size_t(from - 1));
            sqlite3_result_int64(ctx, at == std::string_view::npos ? 0 : qlonglong(at) + 1);
            return;
        }
    }
    const QString find = textOf(argv[0]);
    const QString in = textOf(argv[1]);
    qlonglong start = argc > 2 && !null(argv[2]) ? sqlite3_value_int64(argv[2]) : 1;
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
    if (null(argv[0])) {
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

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0]))
        sqlite3_result_null(ctx);
    else
        giveText(ctx, textOf(argv[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0]))
        sqlite3_result_null(ctx);
    else
        giveText(ctx, textOf(argv[0]).toLower());
}

void fnAscii(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString s = textOf(argv[0]);
    if (s.isEmpty())
        return sqlite3_result_null(ctx);
    const QByteArray b = rt::toCp1250(s.left(1));
    sqlite3_result_int(ctx, b.isEmpty() ? 63 : int(uchar(b.at(0))));
}

// CHAR(code) in the code page, NCHAR(code) in Unicode (the function's data tells which).
void fnChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const bool unicode = sqlite3_user_data(ctx) != nullptr;
    const qlonglong code = sqlite3_value_int64(argv[0]);
    if (code < 0 || code > (unicode ? 0xFFFF : 255))
        return sqlite3_result_null(ctx);
    giveText(ctx, unicode ? QString(QChar(char16_t(code))) : rt::fromCp1250(QByteArray(1, char(code))));
}

void fnSpace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const qlonglong n = sqlite3_value_int64(argv[0]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    giveText(ctx, QString(int(qMin<qlonglong>(n, 8000)), u' '));
}

void fnReplicate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString s = textOf(argv[0]);
    const qlonglong n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    // Of a varchar(max) the whole repetition, up to the longest value a statement may make;
    // of any other text no more than a varchar's 8000 characters.
    if (sqlite3_user_data(ctx)) {
        if (!s.isEmpty() && n > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1) / s.size())
            return sqlite3_result_error_toobig(ctx);
        return giveText(ctx, s.repeated(qsizetype(n)));
    }
    const qlonglong times = s.isEmpty() ? 0 : qMin<qlonglong>(n, maxVarcharLength / s.size() + 1);
    giveText(ctx, s.repeated(qsizetype(times)).left(maxVarcharLength));
}

// STUFF(text, start, length, insert): a start outside the text or a negative length gives NULL.
void fnStuff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0]) || null(argv[1]) || null(argv[2]))
        return sqlite3_result_null(ctx);
    const QString s = textOf(argv[0]);
    const qlonglong start = sqlite3_value_int64(argv[1]);
    const qlonglong length = sqlite3_value_int64(argv[2]);
    if (start < 1 || start > s.size() || length < 0)
        return sqlite3_result_null(ctx);
    const QString insert = null(argv[3]) ? QString() : textOf(argv[3]);
    giveText(ctx, s.left(start - 1) + insert + s.mid(qMin<qlonglong>(s.size(), start - 1 + length)));
}

void fnReverse(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QString s = textOf(argv[0]);
    std::reverse(s.begin(), s.end());
    giveText(ctx, s);
}

// REPLACE finds the text by the column's collation: without regard to case.
void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QString s = textOf(argv[0]);
    const QString find = textOf(argv[1]);
    if (!find.isEmpty())
        s.replace(find, textOf(argv[2]), Qt::CaseInsensitive);
    giveText(ctx, s);
}

void fnQuoteName(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString s = textOf(argv[0]);
    const QString q = argc > 1 ? textOf(argv[1]) : QStringLiteral("[");
    if (s.size() > 128)
        return sqlite3_result_null(ctx);
    QChar open, close;
    if (q == u"[" || q == u"]")
        open = u'[', close = u']';
    else if (q == u"'" || q == u"\"" || q == u"`")
        open = close = q.at(0);
    else if (q == u"(" || q == u")")
        open = u'(', close = u')';
    else if (q == u"<" || q == u">")
        open = u'<', close = u'>';
    else if (q == u"{" || q == u"}")
        open = u'{', close = u'}';
    else
        return sqlite3_result_null(ctx);
    giveText(ctx, open + QString(s).replace(close, QString(2, close)) + close);
}

void fnTranslate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    QString s = textOf(argv[0]);
    const QString from = textOf(argv[1]), to = textOf(argv[2]);
    if (from.size() != to.size())
        return giveError(ctx, "42000", 9828,
                         QStringLiteral("The second and third arguments of the TRANSLATE built-in function must contain an "
                                        "equal number of characters."));
    for (QChar &c : s) {
        const qsizetype k = from.indexOf(c);
        if (k >= 0)
            c = to.at(k);
    }
    giveText(ctx, s);
}

void fnSoundex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    giveText(ctx, soundexOf(textOf(argv[0])));
}

// DIFFERENCE: how many of the four characters of the two SOUNDEX codes agree (4: alike).
void fnDifference(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    const QString a = soundexOf(textOf(argv[0])), b = soundexOf(textOf(argv[1]));
    int same = 0;
    for (int k = 0; k < 4; ++k)
        same += a.at(k) == b.at(k) ? 1 : 0;
    sqlite3_result_int(ctx, same);
}

// STRING_ESCAPE(text, 'json'): JSON's special and control characters escaped.
void fnStringEscape(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(ctx, argc, argv))
        return;
    if (textOf(argv[1]).compare(u"json", Qt::CaseInsensitive) != 0)
        return giveError(ctx, "42000", 0, QStringLiteral("STRING_ESCAPE takes the type 'json' only."));
    QString out;
    for (const QChar c : textOf(argv[0])) {
        switch (c.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'/': out += QStringLiteral("\\/"); break;
        case 8: out += QStringLiteral("\\b"); break;
        case 12: out += QStringLiteral("\\f"); break;
        case 10: out += QStringLiteral("\\n"); break;
        case 13: out += QStringLiteral("\\r"); break;
        case 9: out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 32)
                out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    giveText(ctx, out);
}

// CONCAT: NULL counts as an empty text.
void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QString s;
    for (int i = 0; i < argc; ++i)
        if (!null(argv[i]) && s.size() < maxVarcharLength)
            s += textOf(argv[i]);
    giveText(ctx, s.left(maxVarcharLength));
}

// CONCAT_WS: the separator between the values that are not NULL.
void fnConcatWs(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 1 || null(argv[0]))
        return sqlite3_result_null(ctx);
    QStringList parts;
    for (int i = 1; i < argc; ++i)
        if (!null(argv[i]))
            parts << textOf(argv[i]);
    giveText(ctx, parts.join(textOf(argv[0])).left(maxVarcharLength));
}

} // namespace sql::sqlite
