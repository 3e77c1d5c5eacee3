#include "budget/SpojeUctovnictva.h"

#include "budget/KontextPenazi.h"
#include "budget/KontrolaVRozpocte.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/KodyRozpoctu.h"
#include "platform/sql/sql.h"

#include <cstddef>
#include <iterator>
#include <span>

namespace {

// The tables of the year `rok` in the accounting database `uctovnictvo`.
QString predpisy(const QString &uctovnictvo)
{
    return uctovnictvo + QStringLiteral(".dbo.predpisy");
}

QString podmienkaRoku(const QString &rok)
{
    return QStringLiteral("Right(dat_pln,4)=") + sql::quote(rok);
}

QString tabulkaRoku(const char *name, const QString &rok)
{
    return QString::fromLatin1(name) + rok;
}

QString tabulkaUctovnictva(TabulkaUctovnictva tabulka, const QString &uctovnictvo, const QString &rok)
{
    switch (tabulka) {
    case TabulkaUctovnictva::Faktury:
        return predpisy(uctovnictvo);
    case TabulkaUctovnictva::RiadkyDennika:
        return tabulkaRoku("trans_dc", rok);
    case TabulkaUctovnictva::Rozpisy:
        return tabulkaRoku("trans_ro", rok);
    case TabulkaUctovnictva::RucnePary:
        break;
    }
    return QStringLiteral("trans_dc_fk");
}

} // namespace

QString PREDPISY()
{
    return predpisy(G_ACCOUNTING_DATABASE);
}

QString podmienkaRokuPredpisu()
{
    return podmienkaRoku(G_YEAR);
}

QString rokPredpisu()
{
    return QStringLiteral(" where ") + podmienkaRokuPredpisu();
}

QString transRoku(const char *name)
{
    return tabulkaRoku(name, G_YEAR);
}

namespace {

// A table's place in the list of them; none for a value that names no table. The switch
// names every table, so a table added to the enum without a case fails the build here, and
// with its case but left out of the list fails the checks below.
constexpr std::size_t miestoTabulky(TabulkaUctovnictva tabulka)
{
    switch (tabulka) {
    case TabulkaUctovnictva::Faktury:
        return 0;
    case TabulkaUctovnictva::RiadkyDennika:
        return 1;
    case TabulkaUctovnictva::Rozpisy:
        return 2;
    case TabulkaUctovnictva::RucnePary:
        return 3;
    }
    return std::size_t(-1);
}

constexpr bool kazdaTabulkaRaz()
{
    for (std::size_t i = 0; i < std::size(tabulkyUctovnictva); ++i)
        if (miestoTabulky(tabulkyUctovnictva[i]) != i)
            return false;
    // The value after the last one listed is no table: the list holds them all.
    return miestoTabulky(TabulkaUctovnictva(std::size(tabulkyUctovnictva))) == std::size_t(-1);
}
static_assert(kazdaTabulkaRaz(), "tabulkyUctovnictva lists every accounting table once, in the enum's order");

} // namespace

QString tabulkaUctovnictva(TabulkaUctovnictva tabulka)
{
    return tabulkaUctovnictva(tabulka, G_ACCOUNTING_DATABASE, G_YEAR);
}

QString PREDPISY(const KontextPenazi &kontext)
{
    return predpisy(kontext.uctovnictvo);
}

QString podmienkaRokuPredpisu(const KontextPenazi &kontext)
{
    return podmienkaRoku(kontext.rok);
}

QString rokPredpisu(const KontextPenazi &kontext)
{
    return QStringLiteral(" where ") + podmienkaRokuPredpisu(kontext);
}

QString transRoku(const KontextPenazi &kontext, const char *name)
{
    return tabulkaRoku(name, kontext.rok);
}

QString tabulkaUctovnictva(const KontextPenazi &kontext, TabulkaUctovnictva tabulka)
{
    return tabulkaUctovnictva(tabulka, kontext.uctovnictvo, kontext.rok);
}

QString logovanaTabulka(const KontextPenazi &kontext, TabulkaUctovnictva tabulka)
{
    return tabulkaUctovnictva(kontext, tabulka).section(u'.', -1);
}

QStringList stlpceSpojov(TabulkaUctovnictva tabulka)
{
    switch (tabulka) {
    case TabulkaUctovnictva::Faktury:
        return {parovaciStlpec()};
    case TabulkaUctovnictva::RucnePary:
        // The number, and the posting it names: its header and line number, and its id.
        return {parovaciStlpec(), QStringLiteral("id"), QStringLiteral("porro"), QStringLiteral("idpolro")};
    case TabulkaUctovnictva::RiadkyDennika:
        return {stlpecZ(riadokFaktury)};
    case TabulkaUctovnictva::Rozpisy:
        break;
    }
    // The posting's journal line, and its header and line number that its hand pairs name.
    return stlpceZ(rozpisRiadku) + stlpceNa(parRozpisov);
}

const char *const kodyRiadku[9] = {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"};

const StlpecKluca klucRozpisu[6] = {
    {"EKro", "ek_ro", {{"pol", sirkaKodu("pol"), &RiadokRozpoctu::pol}}},
    {"FKro", "fk_ro",
     {{"od", sirkaKodu("od"), &RiadokRozpoctu::od},
      {"sk", sirkaKodu("sk"), &RiadokRozpoctu::sk},
      {"tr", sirkaKodu("tr"), &RiadokRozpoctu::tr},
      {"pt", sirkaKodu("pt"), &RiadokRozpoctu::pt}}},
    {"HSro", "hs_ro", {{"hs", sirkaKodu("hs"), &RiadokRozpoctu::hs}}},
    {"ANAro", "ana_ro", {{"ucet", sirkaKodu("ucet"), &RiadokRozpoctu::ucet}}},
    {"ZDROJro", "zdroj_ro", {{"zdroj", sirkaKodu("zdroj"), &RiadokRozpoctu::zdroj}}},
    {"PROGro", "prog_ro", {{"kodeu", sirkaKodu("kodeu"), &RiadokRozpoctu::kodeu}}},
};

namespace {

// A column of `t`, unqualified where `t` is empty.
QString stlpec(const QString &t, const char *c)
{
    return t.isEmpty() ? QString::fromLatin1(c) : t + u'.' + QLatin1String(c);
}

// The condition that each of the postings' columns (named by `nazov`, of `ro`) is the line's
// codes it stands for (of `t`).
QString zhoda(const QString &t, const QString &ro, const char *StlpecKluca::*nazov)
{
    QStringList zhoda;
    for (const StlpecKluca &k : klucRozpisu) {
        QStringList kody;
        for (const KodKluca &kod : k.kody)
            if (kod.stlpec)
                kody << stlpec(t, kod.stlpec);
        zhoda << stlpec(ro, k.*nazov) + u'=' + kody.join(u'+');
    }
    return zhoda.join(QStringLiteral(" and "));
}

// What the line's codes a posting's column stands for make of it: each padded to its width.
QString hodnotaStlpca(const StlpecKluca &k, const RiadokRozpoctu &riadok)
{
    QString hodnota;
    for (const KodKluca &kod : k.kody)
        if (kod.stlpec)
            hodnota += (riadok.*kod.pole).leftJustified(kod.sirka, u' ', false);
    return hodnota;
}

QString vSelecte(const QString &x, const QString &y, const QString &zdroj)
{
    return x + QStringLiteral(" in (select ") + y + QStringLiteral(" from ") + zdroj + u')';
}

} // namespace

QString kodyRiadkuSpolu(const QString &t)
{
    QStringList kody;
    for (const char *c : kodyRiadku)
        kody << stlpec(t, c);
    return kody.join(u'+');
}

QString stlpceKlucaRozpisu(const QString &ro)
{
    QStringList kluc;
    for (const StlpecKluca &k : klucRozpisu)
        kluc << stlpec(ro, k.rozpis);
    return kluc.join(QStringLiteral(", "));
}

QString klucRozpisuSpolu(const QString &ro, bool sMedzerami)
{
    QStringList kluc;
    for (const StlpecKluca &k : klucRozpisu)
        kluc << stlpec(ro, k.rozpis);
    return kluc.join(sMedzerami ? QStringLiteral("+' '+") : QStringLiteral("+"));
}

QString sqlPodmienky(const SpojenieKluca &spojenie)
{
    return zhoda(spojenie.riadok, spojenie.rozpis, spojenie.sucty ? &StlpecKluca::sucet : &StlpecKluca::rozpis);
}

QString sqlPodmienky(const FilterKluca &filter)
{
    QStringList zhoda;
    for (const StlpecKluca &k : klucRozpisu)
        zhoda << stlpec(filter.rozpis, k.rozpis) + u'=' + sql::quote(hodnotaStlpca(k, filter.riadok));
    return zhoda.join(QStringLiteral(" and "));
}

QString rovnakyKluc(const QString &t, const QString &ro)
{
    return sqlPodmienky(SpojenieKluca{t, ro});
}

QString rovnakyKlucSuctu(const QString &t, const QString &ro)
{
    return sqlPodmienky(SpojenieKluca{t, ro, true});
}

QString klucRiadku(const RiadokRozpoctu &riadok, const QString &ro)
{
    return sqlPodmienky(FilterKluca{riadok, ro});
}

bool rozpisJeRiadku(const sql::Select &rozpis, const RiadokRozpoctu &riadok)
{
    for (const StlpecKluca &k : klucRozpisu) {
        const QVariant v = rozpis.value(QString::fromLatin1(k.rozpis));
        if (v.isNull() || !citanie::rovnakyKod(v.toString(), hodnotaStlpca(k, riadok)))
            return false;
    }
    return true;
}

QString rozpisNaRiadkoch(const QString &zdroj, const QString &ro)
{
    return vSelecte(klucRozpisuSpolu(ro), kodyRiadkuSpolu(), zdroj);
}

QString riadokMedziRiadkami(const QString &zdroj, const QString &t)
{
    return vSelecte(kodyRiadkuSpolu(t), kodyRiadkuSpolu(), zdroj);
}

QString riadokRozpisov(const QString &zdroj, const QString &t)
{
    return vSelecte(kodyRiadkuSpolu(t), klucRozpisuSpolu(), zdroj);
}

QString parovaciStlpec(bool zmluvy)
{
    return zmluvy ? QStringLiteral("zmluva") : QStringLiteral("objed");
}

const Spoj riadokFaktury{{{"IDPAR"}}, {{"idvl"}}};
const Spoj rozpisRiadku{{{"IDPOLro"}}, {{"IDdc"}}};
const Spoj parRozpisov{{{"id"}, {"porro", true}}, {{"IDHLro"}, {"porro", true}}};
const Spoj parRozpisu{{{"id"}, {"porro", true}, {"idpolro"}}, {{"IDHLro"}, {"porro", true}, {"IDPOLro"}}};

namespace {

// The list of the keys holds each column of the budget key once, in its order, after the
// links, and each entry is one kind of key.
constexpr bool kazdyKlucRaz()
{
    const std::size_t spoje = std::size(kluceUctovnictva) - std::size(klucRozpisu);
    for (std::size_t i = 0; i < std::size(kluceUctovnictva); ++i) {
        const KlucUctovnictva &k = kluceUctovnictva[i];
        if ((k.spoj == nullptr) == (k.stlpecKluca == nullptr))
            return false;
        if (i >= spoje && k.stlpecKluca != &klucRozpisu[i - spoje])
            return false;
    }
    return true;
}
static_assert(kazdyKlucRaz(), "kluceUctovnictva lists the links, then every column of the budget key once, in klucRozpisu's order");

// The columns of one side of a link, in their order.
std::span<const StlpecSpoja> strana(const StlpecSpoja (&stlpce)[3])
{
    std::size_t n = 0;
    while (n < std::size(stlpce) && stlpce[n].meno)
        ++n;
    return {stlpce, n};
}

// One side joined as the link compares it, each column of `t` where given.
QString spolu(std::span<const StlpecSpoja> stlpce, const QString &t)
{
    QStringList casti;
    for (const StlpecSpoja &s : stlpce) {
        const QString c = stlpec(t, s.meno);
        casti << (s.cislo ? QStringLiteral("str(") + c + u')' : c);
    }
    return casti.join(u'+');
}

QStringList mena(std::span<const StlpecSpoja> stlpce)
{
    QStringList m;
    for (const StlpecSpoja &s : stlpce)
        m << QString::fromLatin1(s.meno);
    return m;
}

// Each column of a side equal to its value: "c1=v1 and c2=v2".
QString rovneHodnotam(std::span<const StlpecSpoja> stlpce, const QStringList &hodnoty)
{
    QStringList zhoda;
    for (std::size_t i = 0; i < stlpce.size(); ++i)
        zhoda << QString::fromLatin1(stlpce[i].meno) + u'=' + hodnoty.value(qsizetype(i), QStringLiteral("NULL"));
    return zhoda.join(QStringLiteral(" and "));
}

QStringList hodnoty(std::span<const StlpecSpoja> stlpce, const sql::Select &riadok)
{
    QStringList h;
    for (const StlpecSpoja &s : stlpce) {
        const QVariant v = riadok.value(QString::fromLatin1(s.meno));
        h << (s.cislo ? sql::number(v.toDouble(), 0) : sql::quote(v.toString()));
    }
    return h;
}

} // namespace

QStringList hodnotyZ(const Spoj &spoj, const sql::Select &riadok)
{
    return hodnoty(strana(spoj.z), riadok);
}

QStringList hodnotyNa(const Spoj &spoj, const sql::Select &riadok)
{
    return hodnoty(strana(spoj.na), riadok);
}

QString nazyva(const Spoj &spoj, const QString &zdroj)
{
    return vSelecte(stlpecZ(spoj), stlpecNa(spoj), zdroj);
}

QString nazyvaNieco(const Spoj &spoj)
{
    return sqlPodmienky(FilterSpoja{spoj, FilterSpoja::Nazyvajuce, {}, FilterSpoja::Vyplnene});
}

QString nazvany(const Spoj &spoj, const QString &zdroj, const QString &ako)
{
    return vSelecte(ako.isEmpty() ? stlpecNa(spoj) : ako, stlpecZ(spoj), zdroj);
}

QString sqlPodmienky(const SpojenieSpoja &spojenie)
{
    return stlpecZ(spojenie.spoj, spojenie.z) + u'=' + stlpecNa(spojenie.spoj, spojenie.na);
}

QString sqlPodmienky(const FilterSpoja &filter)
{
    const std::span<const StlpecSpoja> stlpce = filter.ktora == FilterSpoja::Nazyvajuce ? strana(filter.spoj.z) : strana(filter.spoj.na);
    if (filter.porovnanie == FilterSpoja::Rovne)
        return rovneHodnotam(stlpce, filter.hodnoty);
    QStringList vyplnene;
    for (const StlpecSpoja &s : stlpce)
        vyplnene << QStringLiteral("LTrim(RTrim(") + QLatin1String(s.meno) + QStringLiteral("))<>''");
    return vyplnene.join(QStringLiteral(" and "));
}

QString spojene(const Spoj &spoj, const QString &z, const QString &na)
{
    return sqlPodmienky(SpojenieSpoja{spoj, z, na});
}

QString stlpecZ(const Spoj &spoj, const QString &t)
{
    return spolu(strana(spoj.z), t);
}

QString stlpecNa(const Spoj &spoj, const QString &t)
{
    return spolu(strana(spoj.na), t);
}

QStringList stlpceZ(const Spoj &spoj)
{
    return mena(strana(spoj.z));
}

QStringList stlpceNa(const Spoj &spoj)
{
    return mena(strana(spoj.na));
}

QString nazvanyHodnotami(const Spoj &spoj, const QStringList &hodnoty)
{
    return sqlPodmienky(FilterSpoja{spoj, FilterSpoja::Nazvane, hodnoty});
}

QString nazyvaHodnotami(const Spoj &spoj, const QStringList &hodnoty)
{
    return sqlPodmienky(FilterSpoja{spoj, FilterSpoja::Nazyvajuce, hodnoty});
}

QString zapocitanyRozpis(const QString &ro)
{
    return stlpec(ro, "STAVro") + QStringLiteral(" IN ('N','V','U')");
}

QString druhParu(DruhParu druh)
{
    return druh == DruhParu::NaRozpis ? QStringLiteral("len(idpolro)>0") : QStringLiteral("len(idpolro)=0");
}

const Spoj &spojParu(DruhParu druh)
{
    return druh == DruhParu::NaRozpis ? parRozpisu : parRozpisov;
}

QString cisloPokladne(const QString &dc)
{
    return QStringLiteral("'P'+LTrim(RTrim(") + stlpec(dc, "varsymdc") + QStringLiteral("))");
}

QString cisloZVarSymbolu(const QString &varsym)
{
    return u'P' + varsym.trimmed();
}

QString pokladnaNazyva(const QString &cislo)
{
    return cisloPokladne() + u'=' + cislo;
}

QString pokladnouNazvane(const QString &cislo, const QString &zdroj)
{
    return vSelecte(cislo, cisloPokladne(), zdroj);
}

QString riadokPokladne()
{
    return QStringLiteral("idhldc in (select id from ") + transRoku("trans_hl") + QStringLiteral(" where okruh='PO')");
}

QString obmedzenieNaRozpisoch(const QString &druh, const QString &zdroj)
{
    // The postings' column of the document's restricting column.
    const QString stlpec = stlpecDruhuObmedzenia(druh);
    const QString rozpisu = stlpec == u"od" ? QStringLiteral("ODro") : stlpec == u"kodeu" ? QStringLiteral("PROGro") : QStringLiteral("HSro");
    return vSelecte(stlpec, rozpisu, zdroj);
}
