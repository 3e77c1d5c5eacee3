#include "budget/SpojeUctovnictva.h"

#include "budget/KontrolaVRozpocte.h"
#include "core/Funkcie.h"
#include "core/KodyRozpoctu.h"
#include "platform/sql/sql.h"

QString PREDPISY()
{
    return G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.predpisy");
}

QString podmienkaRokuPredpisu()
{
    return QStringLiteral("Right(dat_pln,4)=") + sql::quote(G_YEAR);
}

QString rokPredpisu()
{
    return QStringLiteral(" where ") + podmienkaRokuPredpisu();
}

QString transRoku(const char *name)
{
    return QString::fromLatin1(name) + G_YEAR;
}

QString tabulkaUctovnictva(TabulkaUctovnictva tabulka)
{
    switch (tabulka) {
    case TabulkaUctovnictva::Faktury:
        return PREDPISY();
    case TabulkaUctovnictva::RiadkyDennika:
        return transRoku("trans_dc");
    case TabulkaUctovnictva::Rozpisy:
        return transRoku("trans_ro");
    case TabulkaUctovnictva::RucnePary:
        break;
    }
    return QStringLiteral("trans_dc_fk");
}

QString logovanaTabulka(TabulkaUctovnictva tabulka)
{
    return tabulkaUctovnictva(tabulka).section(u'.', -1);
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
    return {stlpecZ(rozpisRiadku), QStringLiteral("IDHLro"), QStringLiteral("porro")};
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

QString rovnakyKluc(const QString &t, const QString &ro)
{
    return zhoda(t, ro, &StlpecKluca::rozpis);
}

QString rovnakyKlucSuctu(const QString &t, const QString &ro)
{
    return zhoda(t, ro, &StlpecKluca::sucet);
}

QString klucRiadku(const RiadokRozpoctu &riadok, const QString &ro)
{
    QStringList zhoda;
    for (const StlpecKluca &k : klucRozpisu) {
        QString hodnota;
        for (const KodKluca &kod : k.kody)
            if (kod.stlpec)
                hodnota += (riadok.*kod.pole).leftJustified(kod.sirka, u' ', false);
        zhoda << stlpec(ro, k.rozpis) + u'=' + sql::quote(hodnota);
    }
    return zhoda.join(QStringLiteral(" and "));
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

const Spoj riadokFaktury{"IDPAR", "idvl"};
const Spoj rozpisRiadku{"IDPOLro", "IDdc"};
const Spoj parRozpisov{"id+str(porro)", "IDHLro+str(porro)"};
const Spoj parRozpisu{"id+str(porro)+idpolro", "IDHLro+str(porro)+IDPOLro"};

QString nazyva(const Spoj &spoj, const QString &zdroj)
{
    return vSelecte(stlpecZ(spoj), stlpecNa(spoj), zdroj);
}

QString nazvany(const Spoj &spoj, const QString &zdroj, const QString &ako)
{
    return vSelecte(ako.isEmpty() ? stlpecNa(spoj) : ako, stlpecZ(spoj), zdroj);
}

QString spojene(const Spoj &spoj, const QString &z, const QString &na)
{
    return z + u'.' + stlpecZ(spoj) + u'=' + na + u'.' + stlpecNa(spoj);
}

QString stlpecZ(const Spoj &spoj)
{
    return QString::fromLatin1(spoj.z);
}

QString stlpecNa(const Spoj &spoj)
{
    return QString::fromLatin1(spoj.na);
}
