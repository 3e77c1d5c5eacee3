// The server's conversions of a value to another type: CONVERT and CAST, TRY_CONVERT and
// TRY_CAST to a whole number, a text compared with a number, ISNUMERIC.

#include "platform/sql/sqlite/conversions.h"

#include "platform/rt/numbers.h"
#include "platform/sql/sqlite/date_time.h"
#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/library_values.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace sql::sqlite {

using namespace library;

namespace {

struct TypeSpec {
    QString base;
    int length = -1;
    int scale = -1;
};

TypeSpec parseType(const QString &spec)
{
    TypeSpec t;
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_]+)(?:\s+[A-Za-z_0-9]+)*\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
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

} // namespace

bool shortDecimalOfDouble(double d, qint64 *units, int *scale)
{
    static constexpr double tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double a = std::fabs(d);
    // Below 10^15, a's product with a power of ten is off by less than a quarter from any
    // whole number of that many decimals that stands for a: the nearest is the only one.
    for (int s = 0; s < 16 && a * tens[s] < 1e15; ++s) {
        const double whole = std::nearbyint(a * tens[s]);
        // A whole number and a power of ten this small are doubles exactly: their quotient
        // is the double nearest to the decimal, the one its text reads as.
        if (whole / tens[s] == a) {
            *units = d < 0 ? -qint64(whole) : qint64(whole);
            *scale = s;
            return true;
        }
    }
    return false;
}

int significantDigits(double value)
{
    if (value == 0 || !std::isfinite(value))
        return 1;
    qint64 units = 0;
    int scale = 0;
    if (shortDecimalOfDouble(value, &units, &scale)) {
        quint64 u = quint64(units < 0 ? -units : units);
        while (u % 10 == 0)
            u /= 10;
        int digits = 0;
        for (; u != 0; u /= 10)
            ++digits;
        return digits;
    }
    // "d.ddde+x": the digits before the exponent.
    const QString shortest = QString::number(value, 'e', QLocale::FloatingPointShortest);
    int digits = 0;
    for (const QChar c : shortest) {
        if (c == u'e')
            break;
        digits += c.isDigit() ? 1 : 0;
    }
    return digits;
}

void refuseBeyondExactDigits(sqlite3_context *ctx)
{
    giveError(ctx, "0A000", 0,
              QStringLiteral("The embedded engine does not hold a decimal or money value of more than 15 significant "
                             "digits exactly as the server does: it refuses the statement."));
}

bool beyondExactDigits(sqlite3_context *ctx, double value)
{
    if (significantDigits(value) <= 15)
        return false;
    refuseBeyondExactDigits(ctx);
    return true;
}

std::optional<double> toNumber(const QString &s, bool *integral)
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

namespace {

// A text as the server converts it to money or smallmoney: blanks around a sign, a currency
// symbol and digits, commas among them left out, a point and its decimals (rounded to four);
// the empty text is 0. Anything else is its error 235, a value beyond the type 8115.
ComparedNumber moneyNumber(QByteArrayView kind, const QString &text)
{
    ComparedNumber out;
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*([+-]?)\s*[$€£¥]?\s*([+-]?)\s*((?:[0-9][0-9,]*)?(?:\.[0-9]*)?)\s*$)"));
    const auto m = form.match(text);
    QString digits = m.captured(3);
    digits.remove(u',');
    const bool signs = !m.captured(1).isEmpty() && !m.captured(2).isEmpty();
    if (!m.hasMatch() || signs || digits == u"." || (digits.isEmpty() && !text.trimmed().isEmpty())) {
        out.state = "22018";
        out.native = 235;
        out.message = QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax.");
        return out;
    }
    double value = digits.isEmpty() ? 0.0 : rt::round(digits.toDouble(), 4);
    if (m.captured(1) == u"-" || m.captured(2) == u"-")
        value = -value;
    const bool small = kind == "smallmoney";
    if (value > (small ? 214748.3647 : 922337203685477.5807) || value < (small ? -214748.3648 : -922337203685477.5808)) {
        out.state = "22003";
        out.native = 8115;
        out.message = QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                          .arg(small ? QStringLiteral("smallmoney") : QStringLiteral("money"));
        return out;
    }
    out.ok = true;
    out.real = value;
    return out;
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
    if (kind == "money" || kind == "smallmoney")
        return moneyNumber(kind, QString::fromUtf8(utf8Text));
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
        giveError(ctx, "42000", 0, QStringLiteral("TRY_CONVERT to %1 is not supported by this engine.").arg(QString::fromUtf8(type)));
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

namespace {

// What kind of number a value converted to text is: the dialect marks a decimal with its scale
// ("from_decimal_2"; "from_decimal" where the statement does not tell it), money
// ("from_money") and a float ("from_float"); an unmarked whole number is one of the whole
// types, any other unmarked number none the statement typed.
struct NumberSource {
    enum Kind { None, Whole, Decimal, UntypedDecimal, Money, Float, Other };
    Kind kind = None;
    int scale = 0;
};

NumberSource numberSource(const QString &written, bool fromMoney, sqlite3_value *v)
{
    NumberSource n;
    if (!number(v))
        return n;
    static const QRegularExpression decimal(QStringLiteral(R"(\bfrom_decimal(?:_(\d+))?\b)"));
    if (const auto m = decimal.match(written); m.hasMatch()) {
        n.kind = m.captured(1).isEmpty() ? NumberSource::UntypedDecimal : NumberSource::Decimal;
        n.scale = m.captured(1).toInt();
    } else if (fromMoney) {
        n.kind = NumberSource::Money;
    } else if (written.contains(QStringLiteral("from_float"))) {
        n.kind = NumberSource::Float;
    } else {
        n.kind = sqlite3_value_type(v) == SQLITE_INTEGER ? NumberSource::Whole : NumberSource::Other;
    }
    return n;
}

} // namespace

// CONVERT(type, value[, style]) and CAST(value AS type); the rewriter passes the type as text.
namespace {

// The type a conversion names, read once for a statement: the type is a constant of the
// statement's text, and a conversion of each row of a large read would parse it again.
struct Cilovy {
    QString written;
    TypeSpec type;
    bool fromMoney = false;
    // An unmarked conversion to varchar or nvarchar: a whole number becomes its digits.
    bool cislicePriamo = false;
};

Cilovy precitajCiel(sqlite3_value *typ)
{
    Cilovy c;
    c.written = text(typ);
    c.type = parseType(c.written);
    c.fromMoney = c.written.contains(QStringLiteral("from_money"));
    c.cislicePriamo = !c.written.contains(QStringLiteral("from_")) && (c.type.base == u"varchar" || c.type.base == u"nvarchar")
                      && c.type.length <= (c.type.base == u"varchar" ? 8000 : 4000);
    return c;
}

const Cilovy &cilovy(sqlite3_context *ctx, sqlite3_value *typ)
{
    if (const auto *c = static_cast<const Cilovy *>(sqlite3_get_auxdata(ctx, 0)))
        return *c;
    // Kept with the statement where the type is a constant; else dropped at once, and the
    // call reads a copy of its own.
    sqlite3_set_auxdata(ctx, 0, new Cilovy(precitajCiel(typ)), [](void *p) { delete static_cast<Cilovy *>(p); });
    if (const auto *kept = static_cast<const Cilovy *>(sqlite3_get_auxdata(ctx, 0)))
        return *kept;
    thread_local Cilovy jeden;
    jeden = precitajCiel(typ);
    return jeden;
}

} // namespace

void fnConvert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Cilovy &ciel = cilovy(ctx, argv[0]);
    const TypeSpec &type = ciel.type;
    sqlite3_value *v = argv[1];
    const int style = argc > 2 && !null(argv[2]) ? sqlite3_value_int(argv[2]) : 0;
    if (null(v)) {
        sqlite3_result_null(ctx);
        return;
    }
    // A whole number into a varchar or nvarchar its digits fit: the digits, as below.
    if (ciel.cislicePriamo && sqlite3_value_type(v) == SQLITE_INTEGER) {
        char cislice[24];
        const int n = int(std::to_chars(cislice, cislice + sizeof cislice, static_cast<long long>(sqlite3_value_int64(v))).ptr - cislice);
        if (n > 0 && n <= (type.length < 0 ? 30 : type.length == 0 ? 8000 : type.length)) {
            sqlite3_result_text(ctx, cislice, n, SQLITE_TRANSIENT);
            return;
        }
    }
    const QString &b = type.base;
    // Money, a decimal of its scale and a float as the statement types them (the dialect marks
    // the conversion).
    const QString &written = ciel.written;
    const bool fromMoney = ciel.fromMoney;
    if (b == u"char" || b == u"varchar" || b == u"nchar" || b == u"nvarchar" || b == u"text" || b == u"ntext"
        || b == u"character") {
        const NumberSource source = numberSource(written, fromMoney, v);
        if (source.kind == NumberSource::UntypedDecimal)
            return giveError(ctx, "0A000", 0,
                             QStringLiteral("The embedded engine does not know the scale the server writes a decimal "
                                            "with where the statement does not tell its type (a CASE, a subquery): it "
                                            "refuses the statement. Cast the value to the decimal type meant."));
        QString s;
        if (source.kind == NumberSource::Decimal) {
            s = QString::number(rt::round(sqlite3_value_double(v), source.scale), 'f', source.scale);
            if (s.startsWith(u'-') && rt::round(sqlite3_value_double(v), source.scale) == 0)
                s.remove(0, 1);
        } else if (fromMoney && number(v)) {
            // Style 0: two decimals; 1: two decimals and commas every three digits; 2: four.
            const double d = sqlite3_value_double(v);
            s = style == 2 || style == 126 ? QString::number(d, 'f', 4) : QString::number(d, 'f', 2);
            if (style == 1) {
                const qsizetype point = s.indexOf(u'.');
                for (qsizetype at = point - 3; at > (s.startsWith(u'-') ? 1 : 0); at -= 3)
                    s.insert(at, u',');
            }
        } else if (number(v)) {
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
            giveError(ctx, "42000", 131,
                        QStringLiteral("The size (%1) given to the type '%2' exceeds the maximum allowed for any data type (%3).")
                            .arg(length)
                            .arg(b)
                            .arg(widest));
            return;
        }
        // A number's text too long for the type is an error, never cut: a whole number's is "*" in
        // a char or varchar, as on the server.
        if (length > 0 && s.size() > length && source.kind != NumberSource::None) {
            const QString target = b == u"character" ? QStringLiteral("char") : b;
            if (source.kind == NumberSource::Whole && !b.startsWith(u'n'))
                s = QStringLiteral("*");
            else if (source.kind == NumberSource::Float)
                return giveError(ctx, "22003", 232,
                                 QStringLiteral("Arithmetic overflow error for type %1, value = %2.")
                                     .arg(target, QString::number(sqlite3_value_double(v), 'f', 6)));
            else
                return giveError(ctx, "22003", 8115,
                                 QStringLiteral("Arithmetic overflow error converting %1 to data type %2.")
                                     .arg(source.kind == NumberSource::Decimal ? QStringLiteral("numeric")
                                                                               : QStringLiteral("expression"),
                                          target));
        }
        if (length > 0 && s.size() > length)
            s = s.left(length);
        if ((b == u"char" || b == u"nchar" || b == u"character") && length > 0 && s.size() < length)
            s = s.leftJustified(length, u' ');
        giveText(ctx, s);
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
            giveError(ctx, "22003", 8115,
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
            // Money rounds half away from zero; a decimal or a float is cut.
            const double d = fromMoney ? std::round(sqlite3_value_double(v)) : std::trunc(sqlite3_value_double(v));
            if (fits(d))
                sqlite3_result_int64(ctx, qlonglong(d));
            return;
        }
        // A text as the server reads a whole number of the type: 245 (8114 for bigint) where it
        // is none, 248 (244 for smallint and tinyint) beyond the type.
        const QByteArray s = text(v).toUtf8();
        const ComparedNumber n = comparedNumber(QByteArrayView(name.toLatin1()), QByteArrayView(s));
        if (!n.ok)
            return giveError(ctx, n.state, n.native, n.message);
        sqlite3_result_int64(ctx, n.integer);
        return;
    }
    if (b == u"numeric" || b == u"decimal" || b == u"dec" || b == u"money" || b == u"smallmoney" || b == u"float"
        || b == u"real" || b == u"double") {
        // A text as the server reads a number of the type (money with its currency's sign and
        // commas; an exponent only for a float).
        double d = 0;
        if (number(v)) {
            d = sqlite3_value_double(v);
        } else {
            const QByteArray kind = b == u"money" || b == u"smallmoney" ? b.toLatin1()
                : b == u"float" || b == u"real" || b == u"double"     ? QByteArray("float")
                                                                       : QByteArray("numeric");
            const QByteArray s = text(v).toUtf8();
            const ComparedNumber n = comparedNumber(QByteArrayView(kind), QByteArrayView(s));
            if (!n.ok)
                return giveError(ctx, n.state, n.native, n.message);
            d = n.whole ? double(n.integer) : n.real;
        }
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
        if (precision == 0 && approximateOverflow(ctx, d, b == u"double" ? QStringLiteral("float") : b))
            return;
        if (numericOverflow(ctx, d, precision, scale) || (scale >= 0 && beyondExactDigits(ctx, d)))
            return;
        sqlite3_result_double(ctx, d);
        return;
    }
    if (b == u"datetime" || b == u"smalldatetime" || b == u"date" || b == u"datetime2") {
        if (number(v))
            return giveNumberAsDateTime(ctx, sqlite3_value_double(v), b);
        bool ok = false, outOfRange = false;
        const QDateTime dt = parseDateTime(text(v), style, &ok, &outOfRange);
        if (!ok)
            return dateTextError(ctx, outOfRange, b);
        return giveTextAsDateTime(ctx, dt, b);
    }
    if (b == u"bit") {
        if (number(v))
            return sqlite3_result_int(ctx, sqlite3_value_double(v) != 0);
        // A text: TRUE or FALSE, or a whole number (0 is 0, any other 1); else error 245.
        const QString s = text(v).trimmed();
        bool integral = false;
        const auto n = toNumber(s, &integral);
        if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s.compare(u"false", Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, s.compare(u"true", Qt::CaseInsensitive) == 0);
        if (!n || !integral)
            return giveError(ctx, "22018", 245,
                             QStringLiteral("Conversion failed when converting the varchar value '%1' to data type bit.")
                                 .arg(text(v)));
        return sqlite3_result_int(ctx, *n != 0);
    }
    sqlite3_result_value(ctx, v);
}

// A text compared with a number, or a number as it is: tsql_number(kind, value). The
// rewriter puts it around a text column compared with a number (and in place of a literal
// text that is no number), so that the comparison is between numbers, and fails where SQL
// Server's conversion of the text fails.
void fnNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[1];
    if (null(v) || number(v)) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const auto *kind = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const ComparedNumber n = comparedNumber(QByteArrayView(kind, sqlite3_value_bytes(argv[0])),
                                            QByteArrayView(p, sqlite3_value_bytes(v)));
    if (!n.ok)
        return giveError(ctx, n.state, n.native, n.message);
    if (n.whole)
        sqlite3_result_int64(ctx, n.integer);
    else
        sqlite3_result_double(ctx, n.real);
}

// ISNUMERIC: 1 for what converts to one of the server's number types (int, numeric,
// money, float): a sign, a currency symbol, digits with thousands commas, a decimal point,
// an exponent; a lone sign, point or currency symbol counts too, as on the server.
void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (null(argv[0]))
        return sqlite3_result_int(ctx, 0);
    if (number(argv[0]))
        return sqlite3_result_int(ctx, 1);
    static const QRegularExpression money(QStringLiteral(R"(^\s*[+-]?\s*[$€£¥]?\s*[+-]?(?:[0-9][0-9,]*)?\.?[0-9]*\s*$)"));
    static const QRegularExpression real(QStringLiteral(R"(^\s*[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)[eEdD][+-]?[0-9]+\s*$)"));
    const QString s = textOf(argv[0]);
    const bool ok = !s.trimmed().isEmpty() && (money.match(s).hasMatch() || real.match(s).hasMatch());
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

} // namespace sql::sqlite
