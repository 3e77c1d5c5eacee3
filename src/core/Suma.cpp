/*
 * Does decimal arithmetic on whole counts of a smallest unit, so that sums, products and
 * comparisons round only where decimals are dropped. Values enter through zHodnoty, which sends
 * text to zTextu and everything else, or text that zTextu refuses, to zCisla. Requested decimals
 * are first clamped to 0 to 9 by platne. Reducing decimals later goes through vydel, while
 * addition and comparison first bring both sides to the larger number of decimals.
 */
#include "core/Suma.h"

#include "platform/rt/numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// The most decimals an amount has (a rate or a quantity may have more than money's four).
constexpr int najviacDesatinnych = 9;

// Gives 1 for n of zero or less; 10^18 is the largest power that fits a qint64.
qint64 mocnina(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A count divided by 10^n, rounded half away from zero.
qint64 vydel(__int128 jednotky, int n)
{
    if (n <= 0)
        return qint64(jednotky);
    const __int128 delitel = mocnina(n);
    // The sign is set aside because integer division truncates toward zero: -250 with n = 2
    // becomes 250 + 50 = 300, then 3, then -3.
    const bool zaporna = jednotky < 0;
    const __int128 a = zaporna ? -jednotky : jednotky;
    const __int128 q = (a + delitel / 2) / delitel;
    return qint64(zaporna ? -q : q);
}

int platne(int desatinne)
{
    return std::clamp(desatinne, 0, najviacDesatinnych);
}

} // namespace

Suma Suma::zCisla(double hodnota, int desatinne)
{
    desatinne = platne(desatinne);
    const double posunuta = rt::round(hodnota, desatinne) * double(mocnina(desatinne));
    // Tested before llround, whose result is unspecified for NaN or a value outside its range.
    if (!std::isfinite(posunuta) || std::fabs(posunuta) > 9e17)
        return Suma(0, desatinne);
    // rt::round gives the double nearest to a whole count of the unit: the count itself.
    return Suma(std::llround(posunuta), desatinne);
}

Suma Suma::zHodnoty(const QVariant &hodnota, int desatinne)
{
    if (!hodnota.isValid() || hodnota.isNull())
        return Suma(0, platne(desatinne));
    if (hodnota.typeId() == QMetaType::QString || hodnota.typeId() == QMetaType::QByteArray) {
        if (const std::optional<Suma> s = zTextu(hodnota.toString(), desatinne))
            return *s;
    }
    return zCisla(hodnota.toDouble(), desatinne);
}

std::optional<Suma> Suma::zTextu(const QString &text, int desatinne)
{
    desatinne = platne(desatinne);
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool zaporna = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        zaporna = t.at(i) == u'-';
        ++i;
    }
    QString cele, desatinneCislice;
    bool bodka = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            (bodka ? desatinneCislice : cele) += c;
        else if ((c == u'.' || c == u',') && !bodka)
            bodka = true;
        else
            return std::nullopt;
    }
    if (cele.isEmpty() && desatinneCislice.isEmpty())
        return std::nullopt;
    // Leading zeros must not count towards the 18 digits allowed below.
    while (cele.size() > 1 && cele.startsWith(u'0'))
        cele.remove(0, 1);
    // The count at the decimals asked for, and the first digit beyond them, which rounds it.
    const QString navyse = desatinneCislice.mid(desatinne);
    const QString cislice = cele + desatinneCislice.left(desatinne).leftJustified(desatinne, u'0');
    // Eighteen digits fit a qint64 with room for the rounding step.
    if (cislice.size() > 18)
        return std::nullopt;
    // With no decimals asked for, ".5" leaves no digits here: the count starts at 0 and rounds up
    // to 1.
    qint64 jednotky = cislice.isEmpty() ? 0 : cislice.toLongLong();
    if (!navyse.isEmpty() && navyse.at(0) >= u'5')
        ++jednotky;
    return Suma(zaporna ? -jednotky : jednotky, desatinne);
}

Suma Suma::zaokruhlena(int desatinne) const
{
    desatinne = platne(desatinne);
    if (desatinne >= desatinne_)
        return Suma(jednotky_ * mocnina(desatinne - desatinne_), desatinne);
    return Suma(vydel(jednotky_, desatinne_ - desatinne), desatinne);
}

Suma Suma::krat(const Suma &ina, int desatinne) const
{
    desatinne = platne(desatinne);
    // The product's decimals are the sum of both factors': 1.5 times 2.25 is 15 * 225 = 3375 at
    // three decimals, and 338 at two. The 128-bit product is rounded once.
    const __int128 sucin = __int128(jednotky_) * ina.jednotky_;
    const int d = desatinne_ + ina.desatinne_;
    if (desatinne >= d)
        return Suma(qint64(sucin * mocnina(desatinne - d)), desatinne);
    return Suma(vydel(sucin, d - desatinne), desatinne);
}

double Suma::cislo() const
{
    // A count below 2^53 divided by a power of ten is the double nearest to the amount.
    return double(jednotky_) / double(mocnina(desatinne_));
}

QString Suma::text() const
{
    const qint64 a = jednotky_ < 0 ? -jednotky_ : jednotky_;
    // Padding keeps a digit before the point: 5 at two decimals becomes "005", then "0.05".
    QString cislice = QString::number(a).rightJustified(desatinne_ + 1, u'0');
    if (desatinne_ > 0)
        cislice.insert(cislice.size() - desatinne_, u'.');
    return jednotky_ < 0 ? u'-' + cislice : cislice;
}

Suma operator+(const Suma &a, const Suma &b)
{
    const int d = std::max(a.desatinne_, b.desatinne_);
    return Suma(a.zaokruhlena(d).jednotky_ + b.zaokruhlena(d).jednotky_, d);
}

Suma operator-(const Suma &a, const Suma &b)
{
    return a + -b;
}

std::strong_ordering operator<=>(const Suma &a, const Suma &b)
{
    // Also decides operator==, so 1.5 and 1.50 are equal.
    const int d = std::max(a.desatinne_, b.desatinne_);
    return a.zaokruhlena(d).jednotky_ <=> b.zaokruhlena(d).jednotky_;
}
