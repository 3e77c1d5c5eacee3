#include "reconciliation/CitanieTextov.h"

#include "core/CitanieCisla.h"
#include "core/Suma.h"
#include "platform/sql/sql.h"

#include <algorithm>
#include <limits>

namespace kniha {

Centy centy(const QVariant &v)
{
    return Centy(Suma::zHodnoty(v, Suma::Doklady).jednotky());
}

Desatisiciny desatinyTisicin(const QVariant &v)
{
    return Desatisiciny(Suma::zHodnoty(v, Suma::Databaza).jednotky());
}

Centy naCenty(Desatisiciny d)
{
    return Centy((d.v >= 0 ? d.v + 50 : d.v - 50) / 100);
}

// A text without the blanks (spaces) after it, or around it, as the statements' RTrim and
// LTrim take them: a tab, a line break or a non-breaking space stays, and counts.
QString vpravoOrezane(const QString &s)
{
    return citanie::vpravoOrezane(s);
}

QString orezaneMedzery(const QString &s)
{
    return citanie::orezane(s);
}

// A number, an invoice's id or a partner as the statements compare it: without the blanks
// around it, and then as the collation weighs it (sql::collationKey: case and width aside).
QString klucCisla(const QString &s)
{
    return citanie::kluc(s);
}

QString klucId(const QString &s)
{
    return sql::collationKey(s);
}

QString klucRiadku(const QStringList &stlpce)
{
    QString kluc;
    for (qsizetype i = 0; i < stlpce.size(); ++i) {
        if (i > 0)
            kluc += u'|';
        kluc += sql::collationKey(stlpce.at(i));
    }
    return kluc;
}

// The order of entry: the key is the server's time stamp "dd Mon yyyy hh:mi:ss:mmm", which
// sorts by year, month, day and time, as the number its fields make (yyyyMMddhhmissmmm); a key
// of another form sorts after (as the largest number), those of one number by the key as it
// stands.
qint64 poradieZapisu(const QString &tmst)
{
    static const QString mesiace = QStringLiteral("JanFebMarAprMayJunJulAugSepOctNovDec");
    constexpr qint64 ine = std::numeric_limits<qint64>::max();
    const QStringView k = QStringView(tmst).trimmed();
    if (k.size() != 24)
        return ine;
    const qsizetype m = mesiace.indexOf(k.mid(3, 3));
    qint64 cislo = 0;
    const auto cislice = [&k, &cislo](int od, int n) {
        for (int i = od; i < od + n; ++i) {
            const char16_t z = k.at(i).unicode();
            if (z < u'0' || z > u'9')
                return false;
            cislo = cislo * 10 + (z - u'0');
        }
        return true;
    };
    if (m < 0 || m % 3 != 0 || k.at(14) != u':' || k.at(17) != u':' || k.at(20) != u':' || !cislice(7, 4))
        return ine;
    cislo = cislo * 100 + m / 3 + 1;
    if (!cislice(0, 2) || !cislice(12, 2) || !cislice(15, 2) || !cislice(18, 2) || !cislice(21, 3))
        return ine;
    return cislo;
}

// A row's texts as the statements compare them, read without a variant for each: a text of
// ASCII (nearly every key, number and code is one) straight from the row's bytes, any other
// value as it converts; the same either way.
namespace {

bool medzera(char z) // a blank, as the statements trim
{
    return z == ' ';
}

} // namespace

bool asciiText(const sql::Select &q, int i, std::string_view &t)
{
    return q.utf8(i, &t) && std::all_of(t.cbegin(), t.cend(), [](char z) { return static_cast<unsigned char>(z) < 0x80; });
}

std::string_view orezaneVpravo(std::string_view t)
{
    while (!t.empty() && medzera(t.back()))
        t.remove_suffix(1);
    return t;
}

std::string_view orezane(std::string_view t)
{
    t = orezaneVpravo(t);
    while (!t.empty() && medzera(t.front()))
        t.remove_prefix(1);
    return t;
}

QString latin1(std::string_view t)
{
    return QString::fromLatin1(t.data() ? t.data() : "", qsizetype(t.size()));
}

// value(i).toString() without the blanks around it
QString orezanyText(const sql::Select &q, int i)
{
    std::string_view t;
    return asciiText(q, i, t) ? latin1(orezane(t)) : orezaneMedzery(q.value(i).toString());
}

// value(i) as klucCisla compares it; `vpravo`: blanks on the right aside only.
QString klucStlpca(const sql::Select &q, int i, bool vpravo)
{
    std::string_view t;
    if (asciiText(q, i, t))
        return sql::collationKey(latin1(vpravo ? orezaneVpravo(t) : orezane(t)));
    const QString v = q.value(i).toString();
    return vpravo ? sql::collationKey(v) : klucCisla(v);
}

// A partner (rodcis, ico) as the statements compare it; a NULL equals no partner, not even
// another NULL (`ziadny`, the side's own mark no key is).
QString partnerStlpca(const sql::Select &q, int i, bool vpravo, QStringView ziadny)
{
    return q.isNull(i) ? ziadny.toString() : klucStlpca(q, i, vpravo);
}

// Appends a column's value as it stands to `ciel`, a NULL as nothing (`jeNull` set); false,
// with nothing appended, for a value that is neither an ASCII text nor NULL, which the caller
// converts as it is.
bool pripojStlpec(const sql::Select &q, int i, std::string &ciel, bool &jeNull)
{
    std::string_view t;
    if (asciiText(q, i, t)) {
        ciel.append(t);
        return true;
    }
    if (q.utf8(i, &t) || !q.isNull(i))
        return false;
    jeNull = true;
    return true;
}

CislaStlpca cislaStlpca(const QString &text, bool zmluva)
{
    CislaStlpca c;
    if (text.contains(u',')) {
        c.zoznam = true;
        for (const QString &e : text.split(u','))
            if (const QString n = orezaneMedzery(e), k = sql::collationKey(n); !n.isEmpty() && !c.kluce.contains(k)) {
                c.cisla << n;
                c.kluce << k;
            }
    } else if (const QString n = orezaneMedzery(text); !n.isEmpty()) {
        c.cisla << n;
        c.kluce << sql::collationKey(n);
        c.jedno = zmluva ? c.kluce.constFirst() : sql::collationKey(text);
    }
    return c;
}

const QString &Posledny::kluc(const std::string &latin)
{
    if (!mam_ || latin != latin_) {
        latin_ = latin;
        QStringList stlpce;
        for (std::size_t od = 0; od < latin.size();) {
            const std::size_t koniec = latin.find(koniecStlpca, od);
            const std::size_t po = koniec == std::string::npos ? latin.size() : koniec;
            stlpce << latin1(std::string_view(latin).substr(od, po - od));
            od = po + 1;
        }
        kluc_ = klucRiadku(stlpce);
        mam_ = true;
    }
    return kluc_;
}

} // namespace kniha
