/*
 * Turns field values into the text a field shows and typed text back into values, guided by a type
 * letter, a length, a number of decimals and a picture. The picture is split into function letters
 * and a template; formatting fills the template, parsing checks a text against it and gives a
 * value or a message for the clerk, and a third path turns it into a Qt input mask. Numbers pass
 * through one common reading of the template in both directions, dates through one common text
 * reader. Two pieces of state are shared by the whole program: the catalogue of named
 * specifications and the epoch that completes two-digit years.
 */
#include "field_spec.h"

#include "platform/rt/numbers.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace gui {

namespace {

// Held inside a function so that it is built on first use; a registration made while other static
// objects are being constructed then finds it ready.
QHash<QString, FieldSpec> &catalogue()
{
    static QHash<QString, FieldSpec> specs;
    return specs;
}

// First year of the hundred-year window two-digit years fall into: with 1950 they mean 1950 to
// 2049.
int g_centuryEpoch = 1950;

bool isDigitPos(QChar c) { return c == u'9' || c == u'#'; }
// In a text template these places take a character of the value; any other character is a literal
// that stands for itself.
bool isMaskChar(QChar c)
{
    return c == u'9' || c == u'#' || c == u'A' || c == u'N' || c == u'X' || c == u'!' || c == u'L' || c == u'Y';
}

// Decides whether one place of a text template takes a character. It is stricter than isMaskChar
// suggests for some letters and open for X and '!', which take anything.
bool fitsMask(QChar mask, QChar c)
{
    // parse pads a short text with blanks, so refusing a blank here would refuse every text that
    // does not fill its template.
    if (c == u' ')
        return true; // a position not typed yet
    switch (mask.unicode()) {
    case '9': return c.isDigit();
    case '#': return c.isDigit() || c == u'+' || c == u'-';
    case 'A': return c.isLetter();
    case 'N': return c.isLetterOrNumber();
    case 'L': return QStringLiteral("TFYNtfyn").contains(c);
    case 'Y': return QStringLiteral("YNyn").contains(c);
    default: return true; // X and !
    }
}

// An empty date is a good answer: it gives a null QDate with ok true. Only a text that is no date
// sets ok to false, so callers must look at ok and not just at the validity of the result.
QDate dateFromText(const QString &text, bool *ok)
{
    *ok = true;
    QString t = text;
    // An untouched date mask reads "  .  .    " and shrinks to ".." here, which counts as empty. A
    // half-filled "1 . 2 .2026" becomes "1.2.2026" and is read normally.
    t.remove(u' ');
    if (t.isEmpty() || t == u".." || t == u"." || t == u"//")
        return {};
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{2}|\\d{4})$"));
    // Digits without separators need both places of day and month: "010226" is 1 February 2026
    // under the epoch 1950, and "01022026" is the same day.
    static const QRegularExpression packed(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = dotted.match(t);
    if (!m.hasMatch())
        m = packed.match(t);
    if (!m.hasMatch()) {
        *ok = false;
        return {};
    }
    const int d = m.captured(1).toInt(), mo = m.captured(2).toInt();
    int y = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        // Starts in the epoch's century and moves on by one when the year falls before the epoch.
        // With 1950, "50" gives 1950 and stays, while "49" gives 1949 and becomes 2049.
        y += (g_centuryEpoch / 100) * 100;
        if (y < g_centuryEpoch)
            y += 100;
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        *ok = false;
    return date;
}

// Accepts a date, a date with time, or a text in one of several forms. An empty text is recognised
// and gives a null date; recognised turns false only when no form fits, which lets format show
// such a text unchanged.
QDate dateFromValue(const QVariant &value, bool *recognised)
{
    *recognised = true;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return {};
    bool ok = false;
    QDate d = dateFromText(s, &ok);
    if (ok)
        return d;
    // Ten characters hold the whole ISO date, so a time after it, as in "2026-02-01T08:30", is
    // ignored.
    d = QDate::fromString(s.left(10), Qt::ISODate);
    if (d.isValid())
        return d;
    d = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd"));
    if (d.isValid())
        return d;
    *recognised = false;
    return {};
}

} // namespace

// The type letter is upper-cased once here, because the other methods compare it with capital
// letters only.
FieldSpec::FieldSpec(const QString &name, QChar type, int length, int decimals, const QString &picture,
                     const HyperLabel &hyperLabel)
    : name_(name), type_(type.toUpper()), length_(length), decimals_(decimals), picture_(picture),
      hyperLabel_(hyperLabel)
{
    if (hyperLabel_.name.isEmpty())
        hyperLabel_.name = name;
}

// The letters between a leading '@' and the first blank, upper-cased: "@r! 999 99" gives "R!". A
// picture without '@' has no functions.
QString FieldSpec::functions() const
{
    if (!picture_.startsWith(u'@'))
        return {};
    const int blank = picture_.indexOf(u' ');
    return (blank < 0 ? picture_.mid(1) : picture_.mid(1, blank - 1)).toUpper();
}

// What follows the first blank of a picture with functions, or the whole picture when there is no
// '@'. A picture such as "@D" has functions alone and gives an empty template. Its case is kept,
// since small letters are literals.
QString FieldSpec::templateText() const
{
    if (!picture_.startsWith(u'@'))
        return picture_;
    const int blank = picture_.indexOf(u' ');
    return blank < 0 ? QString() : picture_.mid(blank + 1);
}

// Goes by the type letter alone; a function D in the picture does not change it. For numbers,
// dates and logical fields it equals what parse makes of an empty text.
QVariant FieldSpec::emptyValue() const
{
    switch (type_.unicode()) {
    case 'N': return 0.0;
    case 'D': return QDate();
    case 'L': return false;
    default: return QString();
    }
}

// ---------------------------------------------------------------------------------------
// Numbers

namespace {

// The whole and decimal parts keep their separators and literals, while the two counts cover digit
// places only. Width checks must use the counts, not the lengths of the strings.
struct NumericTemplate
{
    QString intPart;
    QString decPart;
    bool hasPoint = false;
    int intPositions = 0;
    int decPositions = 0;
};

NumericTemplate numericTemplate(const QString &tmpl, int length, int decimals)
{
    NumericTemplate t;
    QString text = tmpl;
    if (!text.contains(u'9') && !text.contains(u'#')) {
        // Without digit places in the picture, one is built from the length, in which the point
        // takes a place of its own: length 8 with 2 decimals leaves 8 - 3 = 5 whole digits,
        // "99999.99". At least one whole digit remains however small the length.
        const int intDigits = qMax(1, length - (decimals > 0 ? decimals + 1 : 0));
        text = QString(intDigits, u'9');
        if (decimals > 0)
            text += u'.' + QString(decimals, u'9');
    }
    const int dot = text.indexOf(u'.');
    t.hasPoint = dot >= 0;
    t.intPart = t.hasPoint ? text.left(dot) : text;
    t.decPart = t.hasPoint ? text.mid(dot + 1) : QString();
    for (QChar c : t.intPart)
        t.intPositions += isDigitPos(c);
    for (QChar c : t.decPart)
        t.decPositions += isDigitPos(c);
    return t;
}

// A number as a clerk types it: a sign first, digits, a decimal separator and thousands
// separators. A blank (a no-break space too) separates thousands, and so does a comma
// before the one dot ("1,250.50", as the program shows amounts); a separator between
// thousands stands only between groups of three digits, after a first group that is not 0.
// The one comma, or the one dot without a comma, is the decimal separator. When three
// digits follow it and the field has fewer than three decimals, the text reads at two
// magnitudes ("2,500": two and a half, or two thousand five hundred) and is refused with
// both readings named, never guessed. Anything else that is no number is refused too:
// "1.250,50" or "12,5,0".
struct TypedNumber
{
    // Starts as true, so an empty text comes back as accepted with no digits, and parse makes 0 of
    // it. The twoReadings flag is set only together with a refusal.
    bool ok = true;
    bool twoReadings = false;
    QString error;
    bool negative = false;
    QString intDigits; // without separators
    QString decDigits;
};

// "2 desatinné miesta", "1 desatinné miesto", "5 desatinných miest".
QString decimalPlaces(int decimals)
{
    if (decimals == 1)
        return QStringLiteral("1 desatinné miesto");
    if (decimals >= 2 && decimals <= 4)
        return QStringLiteral("%1 desatinné miesta").arg(decimals);
    return QStringLiteral("%1 desatinných miest").arg(decimals);
}

// What a field takes after the point, as its messages say it.
QString fieldTakes(int decimals)
{
    return decimals == 0 ? QStringLiteral("pole berie len celé čísla") : QStringLiteral("pole berie ") + decimalPlaces(decimals);
}

// The two readings of a separator followed by three digits: the decimal one as the field
// would hold it (rounded to its decimals, or as typed in a field of whole numbers) and the
// thousands one.
QString bothReadings(const QString &typed, bool negative, const QString &intDigits, const QString &threeDigits,
                     int decimals)
{
    const QString sign = negative ? QStringLiteral("-") : QString();
    QString whole = intDigits;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // Nothing stands before the separator in a text like ",125", and the message needs a number to
    // show.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString asDecimal;
    // For "2,500", two decimals give "2,50" and a field of whole numbers gives "2,5", with the
    // trailing zeros dropped. The thousands reading is 2500 in both.
    if (decimals > 0) {
        const double v = QString(whole + u'.' + threeDigits).toDouble();
        asDecimal = QString::number(rt::round(v, decimals), 'f', decimals);
    } else {
        QString dec = threeDigits;
        while (dec.endsWith(u'0'))
            dec.chop(1);
        asDecimal = dec.isEmpty() ? whole : whole + u'.' + dec;
    }
    asDecimal.replace(u'.', u',');
    QString asThousands = intDigits + threeDigits;
    while (asThousands.size() > 1 && asThousands.startsWith(u'0'))
        asThousands.remove(0, 1);
    return QStringLiteral("„%1“: %2; myslíte %3 alebo %4?")
        .arg(typed, fieldTakes(decimals), sign + asDecimal, sign + asThousands);
}

// Judges only how the number is written. The decimals serve to detect a text with two readings and
// to word its message; whether the number has too many digits for the field is left to parse.
TypedNumber readTypedNumber(const QString &typed, int decimals)
{
    TypedNumber n;
    QString s = typed;
    // Brings four Unicode blanks to the plain one, the only blank the character check and the
    // grouping pattern below know.
    for (const QChar blank : {QChar(0x00A0), QChar(0x202F), QChar(0x2007), QChar(0x2009)})
        s.replace(blank, u' ');
    s = s.trimmed();
    const auto refuse = [&n, &typed](const QString &why) {
        n.ok = false;
        n.error = why.arg(typed.trimmed());
        return n;
    };
    if (s.isEmpty())
        return n;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        n.negative = s.startsWith(u'-');
        // Trimming again after the sign lets "- 5" through as -5.
        s = s.mid(1).trimmed();
    }
    // QChar::isDigit also accepts the digits of other scripts. Limiting the range here lets the
    // later steps count on 0 to 9.
    for (QChar c : s)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != u'.' && c != u',' && c != u' ')
            return refuse(QStringLiteral("„%1“ nie je číslo: pole berie číslice, desatinnú čiarku alebo bodku a "
                                         "medzery či čiarky medzi tisícmi."));
    const qsizetype dots = s.count(u'.');
    const qsizetype commas = s.count(u',');
    if (dots > 1)
        return refuse(QStringLiteral("„%1“ nie je číslo: má viac desatinných bodiek."));
    // The decimal separator: the dot, else the one comma; more commas without a dot only
    // separate thousands.
    qsizetype point = -1;
    // A dot wins over commas, so "1,250.50" splits at the dot and leaves the comma as grouping.
    // "1,250,500" has two commas and no dot, so no decimal part is split off.
    if (dots == 1)
        point = s.indexOf(u'.');
    else if (commas == 1)
        point = s.indexOf(u',');
    QString intPart = point < 0 ? s : s.left(point);
    if (point >= 0)
        n.decDigits = s.mid(point + 1);
    // This is where "1.250,50" fails: the dot was taken as the decimal separator, which leaves
    // "250,50" behind it.
    for (QChar c : n.decDigits)
        if (!c.isDigit())
            return refuse(QStringLiteral("„%1“ nie je číslo: za desatinnou čiarkou či bodkou smú byť len číslice."));
    // The whole part: digits, each separator followed by a group of three (the first group
    // may be longer, as the picture "9999,999,999.99" shows it, but not 0).
    intPart = intPart.trimmed();
    if (!intPart.isEmpty()) {
        // The second capture holds the last group and is empty when no separator was typed. That
        // is why "000" passes as plain digits, while "0 125" is refused for a first group of
        // zeros.
        static const QRegularExpression grouped(QStringLiteral("^(\\d+)([ ,]\\d{3})*$"));
        const QRegularExpressionMatch m = grouped.match(intPart);
        const bool leadingZeroGroup =
            m.hasMatch() && !m.captured(2).isEmpty() && m.captured(1).count(u'0') == m.captured(1).size();
        if (!m.hasMatch() || leadingZeroGroup)
            return refuse(QStringLiteral("„%1“ nie je číslo: medzera alebo čiarka oddeľuje tisíce len medzi "
                                         "skupinami troch číslic; desatinná čiarka má za sebou najviac toľko "
                                         "číslic, koľko má pole desatinných miest."));
        for (QChar c : intPart)
            if (c.isDigit())
                n.intDigits += c;
    }
    // Reached by a lone sign or a lone separator; the empty text has already returned above.
    if (n.intDigits.isEmpty() && n.decDigits.isEmpty())
        return refuse(QStringLiteral("„%1“ nie je číslo."));
    // One separator and three digits after it, with no comma before a dot to tell the
    // program's way of showing amounts. In a field of fewer than three decimals it reads at
    // two magnitudes whatever it is. In a field of three or four decimals a comma does too
    // ("1,250": one and a quarter, or a thousand two hundred and fifty, as a unit price of
    // "999,999.9999" shows it), unless the part before it can be no group of thousands
    // ("0,125", ",125"); a dot there is the field's own decimal point.
    const bool programsGrouping = dots == 1 && commas > 0;
    const bool thousandsBefore = !n.intDigits.isEmpty() && n.intDigits.count(u'0') != n.intDigits.size();
    // In a field of two decimals "1,250" is refused, while "1,250.500" passes because its comma
    // already shows what the dot is. With three decimals "1.250" passes as one and a quarter, but
    // "1,250" is still refused.
    if (point >= 0 && !programsGrouping && n.decDigits.size() == 3
        && (decimals < 3 || (s.at(point) == u',' && thousandsBefore))) {
        // The digits stay in the result despite the refusal: parse rebuilds both readings from
        // them to see whether the text is the field's own way of showing a number.
        n.ok = false;
        n.twoReadings = true;
        n.error = bothReadings(typed.trimmed(), n.negative, n.intDigits, n.decDigits, decimals);
        return n;
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------------------------------

QString FieldSpec::format(const QVariant &value) const
{
    const QString fn = functions();
    const QString tmpl = templateText();
    // Function D overrules the type letter, here as in parse and inputMask, so a date kept in a
    // text field is shown, read and masked as a date.
    const QChar type = fn.contains(u'D') ? QChar(u'D') : type_;

    if (type == u'N') {
        if (!value.isValid() || value.isNull())
            return {};
        bool ok = false;
        double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                        : value.toDouble(&ok);
        if (!ok)
            return value.toString();
        const NumericTemplate t = numericTemplate(tmpl, length_, decimals_);
        // Rounding comes before the zero and width checks, so they judge the number that will be
        // shown: 999.996 in "999.99" becomes 1000.00 and no longer fits.
        v = rt::round(v, t.decPositions);
        const QString width = t.intPart + (t.hasPoint ? u"." + t.decPart : QString());
        if (v == 0 && fn.contains(u'Z'))
            return QString(width.size(), u' ');
        // Taken after rounding, so a small negative amount that rounds to zero gets no minus.
        const bool negative = v < 0;
        const QString digits = QString::number(std::fabs(v), 'f', t.decPositions);
        const int point = digits.indexOf(u'.');
        QString intDigits = point < 0 ? digits : digits.left(point);
        const QString decDigits = point < 0 ? QString() : digits.mid(point + 1);
        // A template such as ".99" has no whole places. Without dropping the lone zero, 0.5 would
        // count as too wide and show stars instead of ".50".
        if (intDigits == u"0" && t.intPositions == 0)
            intDigits.clear();
        // The minus needs a digit place of its own: -100 in "999.99" needs four places, has three,
        // and shows as "***.**". The fits method recognises a number that is too wide by these
        // stars.
        if (intDigits.size() + (negative ? 1 : 0) > t.intPositions) {
            QString stars(width.size(), u'*');
            if (t.hasPoint)
                stars[t.intPart.size()] = u'.';
            return stars;
        }
        // Fills from the right; once the digits run out, the next free place takes the minus and
        // the rest turn blank. For -42 in "9,999" the places become 2, 4, minus, blank, blank,
        // giving "  -42". A separator's place can carry the sign too: -420 gives " -420". The
        // width check above guarantees that a place is left for it.
        QString intOut = t.intPart;
        int k = int(intDigits.size()) - 1;
        bool signPlaced = !negative;
        for (int i = int(intOut.size()) - 1; i >= 0; --i) {
            const QChar c = t.intPart[i];
            const bool slot = isDigitPos(c) || c == u',' || c == u' ';
            if (!slot)
                continue; // a literal stays
            if (isDigitPos(c) && k >= 0) {
                intOut[i] = intDigits[k--];
            } else if (!isDigitPos(c) && k >= 0) {
                intOut[i] = c; // a separator between digits
            } else if (!signPlaced) {
                intOut[i] = u'-';
                signPlaced = true;
            } else {
                intOut[i] = u' ';
            }
        }
        QString decOut = t.decPart;
        int j = 0;
        for (int i = 0; i < decOut.size(); ++i)
            if (isDigitPos(decOut[i]))
                decOut[i] = j < decDigits.size() ? decDigits[j++] : u'0';
        QString out = intOut + (t.hasPoint ? u"." + decOut : QString());
        // Function B moves the number to the left edge and pads on the right, keeping the full
        // width.
        if (fn.contains(u'B'))
            out = out.trimmed().leftJustified(out.size(), u' ');
        return out;
    }

    if (type == u'D') {
        if (!value.isValid() || value.isNull())
            return {};
        bool recognised = false;
        const QDate d = dateFromValue(value, &recognised);
        if (!recognised)
            return value.toString();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }

    if (type == u'L') {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
        return value.toString().trimmed();
    }

    // Text.
    QString s = value.toString();
    const bool upper = fn.contains(u'!');
    if (tmpl.isEmpty())
        return upper ? s.toUpper() : s;
    QString out;
    out.reserve(tmpl.size());
    int vi = 0;
    // With R the value holds no literals, so it has its own index that moves on only at mask
    // places: "94901" through "999 99" becomes "949 01". Without R the value carries the literals
    // itself and is read at the template's own positions. The result is as wide as the template
    // either way.
    const bool r = fn.contains(u'R');
    for (int i = 0; i < tmpl.size(); ++i) {
        const QChar t = tmpl[i];
        if (isMaskChar(t)) {
            const int at = r ? vi++ : i;
            QChar c = at < s.size() ? s[at] : QChar(u' ');
            if (t == u'!' || upper)
                c = c.toUpper();
            out += c;
        } else {
            out += t;
        }
    }
    return out;
}

QString FieldSpec::formatTrimmed(const QVariant &value) const
{
    if (type_ == u'N' && value.isValid() && !value.isNull() && !functions().contains(u'D')) {
        // A number wider than the picture is shown whole, without groups, never as stars:
        // what an edit shows is what it gives back, and the field refuses it.
        bool ok = false;
        const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                              : value.toDouble(&ok);
        // For example, 12345.6 in "999.99" gives "12345.60" instead of stars; parse reads that
        // back as 12345.6 and marks it as an overflow.
        if (ok && !fits(v)) {
            const int decimals = numericTemplate(templateText(), length_, decimals_).decPositions;
            return QString::number(rt::round(v, decimals), 'f', decimals);
        }
    }
    const QString s = format(value);
    // The blanks around a number or date are only padding. In a text they may be places of the
    // template, so they stay.
    if (type_ == u'N' || type_ == u'D')
        return s.trimmed();
    return s;
}

// Asks format instead of counting digits again, which takes in the rounding and the place for the
// sign. Meant for numeric fields, where stars mark a number that is too wide.
bool FieldSpec::fits(double value) const
{
    return !format(value).contains(u'*');
}

// A refused text carries a message but no value, with one exception: a number that is too wide
// sets overflow and keeps its value, which callers may still use.
ParseResult FieldSpec::parse(const QString &text) const
{
    ParseResult r;
    const QString fn = functions();
    const QString tmpl = templateText();
    const QChar type = fn.contains(u'D') ? QChar(u'D') : type_;

    if (type == u'N') {
        const NumericTemplate t = numericTemplate(tmpl, length_, decimals_);
        const TypedNumber n = readTypedNumber(text, t.decPositions);
        if (!n.ok && n.twoReadings) {
            // A picture that groups with commas reads its own grouping back: a text exactly
            // as the field shows the thousands reading (and not as it shows the other) is
            // that number.
            const double thousands = QString(n.intDigits + n.decDigits).toDouble() * (n.negative ? -1 : 1);
            const double asDecimal = QString(n.intDigits + u'.' + n.decDigits).toDouble() * (n.negative ? -1 : 1);
            const QString typed = text.trimmed();
            // In a "999,999" field 2500 is shown as "2,500", so that text is taken back as 2500;
            // the decimal reading would be shown as a single digit. In a "9999" field 2500 shows
            // as "2500", the typed text does not match, and the refusal stands.
            if (fits(thousands) && formatTrimmed(thousands) == typed && formatTrimmed(asDecimal) != typed) {
                r.value = thousands;
                return r;
            }
        }
        if (!n.ok) {
            r.ok = false;
            r.twoReadings = n.twoReadings;
            r.error = n.error;
            return r;
        }
        QString intDigits = n.intDigits;
        // Leading zeros of the whole part and trailing zeros of the decimals do not change the
        // number, so they must not count against the places: "007" needs one digit, and "1,50"
        // fits a field of one decimal.
        while (intDigits.startsWith(u'0'))
            intDigits.remove(0, 1);
        QString decDigits = n.decDigits;
        while (decDigits.endsWith(u'0'))
            decDigits.chop(1);
        double v = QString((intDigits.isEmpty() ? QStringLiteral("0") : intDigits)
                           + (decDigits.isEmpty() ? QString() : u'.' + decDigits))
                       .toDouble();
        if (n.negative)
            v = -v;
        // Extra decimals are refused, not rounded away, so the clerk never gets a number other
        // than the one typed.
        if (decDigits.size() > t.decPositions) {
            r.ok = false;
            r.error = t.decPositions == 0
                          ? QStringLiteral("Pole berie len celé čísla.")
                          : QStringLiteral("Pole berie najviac %1.").arg(decimalPlaces(t.decPositions));
            return r;
        }
        if (intDigits.size() + (n.negative ? 1 : 0) > t.intPositions) {
            // The number as typed stays the field's value, so nothing reads it as 0; the
            // field refuses it.
            r.ok = false;
            r.overflow = true;
            r.value = v;
            // Tells a number that fails only because of its minus from one with too many digits.
            // In "999", -100 has three digits that would fit unsigned and gets the message about
            // the sign; -1234 gets the one about size. Both name two digits as the most.
            r.error = n.negative && intDigits.size() <= t.intPositions
                          ? QStringLiteral("Záporné číslo sa do poľa nezmestí: pole má miesto pre znamienko a najviac "
                                           "%1 číslic pred desatinnou čiarkou.")
                                .arg(t.intPositions - 1)
                          : QStringLiteral("Číslo je príliš veľké: pole má miesto najviac pre %1 číslic pred "
                                           "desatinnou čiarkou.")
                                .arg(t.intPositions - (n.negative ? 1 : 0));
            return r;
        }
        r.value = v;
        return r;
    }

    if (type == u'D') {
        bool ok = false;
        const QDate d = dateFromText(text, &ok);
        if (!ok) {
            r.ok = false;
            r.error = QStringLiteral("Neplatný dátum: %1").arg(text.trimmed());
            return r;
        }
        r.value = d;
        return r;
    }

    if (type == u'L') {
        const QString s = text.trimmed().toUpper();
        // An empty text counts as false, so a logical field left blank is accepted.
        if (s.isEmpty() || s == u"F" || s == u".F." || s == u"N" || s == u"0") {
            r.value = false;
        } else if (s == u"T" || s == u".T." || s == u"Y" || s == u"A" || s == u"1") {
            r.value = true;
        } else {
            r.ok = false;
            r.error = QStringLiteral("Zadajte T alebo F.");
        }
        return r;
    }

    // Text.
    const bool upper = fn.contains(u'!');
    if (tmpl.isEmpty()) {
        // A length of 0 or less means no limit.
        if (length_ > 0 && text.size() > length_) {
            r.ok = false;
            r.error = QStringLiteral("Text je príliš dlhý: najviac %1 znakov.").arg(length_);
            return r;
        }
        r.value = upper ? text.toUpper() : text;
        return r;
    }
    if (text.size() > tmpl.size()) {
        r.ok = false;
        r.error = QStringLiteral("Text je príliš dlhý: najviac %1 znakov.").arg(tmpl.size());
        return r;
    }
    const bool keepLiterals = !fn.contains(u'R');
    QString value;
    for (int i = 0; i < tmpl.size(); ++i) {
        const QChar t = tmpl[i];
        // A text shorter than the template is read as if blanks followed, so the value has a
        // character for each mask place: "949" through "@R 999 99" becomes "949" and two blanks.
        QChar c = i < text.size() ? text[i] : QChar(u' ');
        if (isMaskChar(t)) {
            if (!fitsMask(t, c)) {
                r.ok = false;
                r.error = QStringLiteral("Znak „%1“ nezodpovedá predlohe „%2“.").arg(c).arg(tmpl);
                return r;
            }
            if (t == u'!' || upper)
                c = c.toUpper();
            value += c;
        } else {
            // A literal's place may be blank in the text; without R the value still receives the
            // template's literal there. With R it is left out, which is the form format expects
            // back.
            if (c != t && c != u' ') {
                r.ok = false;
                r.error = QStringLiteral("Text nezodpovedá predlohe „%1“.").arg(tmpl);
                return r;
            }
            if (keepLiterals)
                value += t;
        }
    }
    r.value = value;
    return r;
}

// An empty result means the field is typed without a mask, as numbers and logical fields are, and
// texts without a template.
QString FieldSpec::inputMask(bool digitsOnly) const
{
    const QString fn = functions();
    // Qt's '0' allows a digit without requiring one, so an incomplete date can be left in the edit
    // and is judged by parse. The character after the semicolon is what an empty place shows, a
    // blank here.
    if (type_ == u'D' || fn.contains(u'D'))
        return QStringLiteral("00.00.0000; ");
    if (type_ != u'C')
        return {};
    const QString tmpl = templateText();
    if (tmpl.isEmpty())
        return {};
    // Characters with a meaning of their own in a Qt mask. A template literal among them needs a
    // backslash, or it would become a typed place, a case switch or the start of the blank
    // character.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString mask;
    if (fn.contains(u'!'))
        mask += u'>';
    for (QChar t : tmpl) {
        switch (t.unicode()) {
        case '9': mask += u'0'; break;
        case '#': mask += digitsOnly ? u'0' : u'#'; break;
        case 'A': mask += digitsOnly ? u'0' : u'a'; break;
        case 'N': mask += digitsOnly ? u'0' : u'n'; break;
        case 'X':
        case 'L':
        case 'Y': mask += digitsOnly ? u'0' : u'x'; break;
        // The '>' turns this place to upper case, and the '!' after it ends the conversion so that
        // it does not run on into the following places.
        case '!': mask += digitsOnly ? QStringLiteral("0") : QStringLiteral(">x!"); break;
        default:
            if (special.contains(t))
                mask += u'\\';
            mask += t;
        }
    }
    return mask + QStringLiteral("; ");
}

// Counts the template's literals as well as its typed places. The 0 for types other than text
// means no limit, not that nothing may be typed.
int FieldSpec::maxInputLength() const
{
    if (type_ == u'C') {
        const QString tmpl = templateText();
        return tmpl.isEmpty() ? length_ : int(tmpl.size());
    }
    return 0;
}

// Names are kept in upper case, so lookups ignore case. Registering a name again replaces the
// earlier specification.
void FieldSpec::registerNamed(const FieldSpec &spec) { catalogue().insert(spec.name().toUpper(), spec); }

std::optional<FieldSpec> FieldSpec::named(const QString &name)
{
    const auto it = catalogue().constFind(name.toUpper());
    if (it == catalogue().constEnd())
        return std::nullopt;
    // Hands out a copy, so a caller that changes its picture leaves the catalogue as it was.
    return *it;
}

bool FieldSpec::isRegistered(const QString &name) { return catalogue().contains(name.toUpper()); }

// Affects two-digit years read from now on, both in parse and when format is given a date as text.
// Dates already read keep their year.
void FieldSpec::setCenturyEpoch(int year) { g_centuryEpoch = year; }
int FieldSpec::centuryEpoch() { return g_centuryEpoch; }

} // namespace gui
