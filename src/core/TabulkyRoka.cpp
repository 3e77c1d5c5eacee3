#include "core/TabulkyRoka.h"

#include "core/KodyRozpoctu.h"
#include "core/UTILITY.h"

#include <QSet>

#include <cstddef>
#include <span>

namespace {

using enum StlpecRoka::Potrebuje;

// A part of a table: its columns once, or the whole group again for each number od .. po
// with the number after each name (spl1, splzvys1, spl2, splzvys2, ...).
struct Cast {
    std::span<const StlpecRoka> stlpce;
    int od = 0;
    int po = 0;

    constexpr Cast(std::span<const StlpecRoka> s) : stlpce(s) {}
    template <std::size_t N>
    constexpr Cast(const StlpecRoka (&s)[N], int prve = 0, int posledne = 0) : stlpce(s), od(prve), po(posledne)
    {
    }
};

// The supplier of an order or a contract.
const StlpecRoka dodavatel[] = {
    {"tmst", "char(24) NOT NULL"},
    {"rodcis", "varchar(11)"},
    {"priezvisko", "varchar(100)"},
    {"ulica", "varchar(60)"},
    {"pscmesto", "varchar(60)"},
    {"ks", "varchar(20)"},
    {"prav", "char(3)"},
};

// The functional classification, the budget item and the economic centre of a document.
const StlpecRoka kody[] = {
    {"od", typKodu("od")}, {"sk", typKodu("sk")},   {"tr", typKodu("tr")},
    {"pt", typKodu("pt")}, {"pol", typKodu("pol")}, {"hs", typKodu("hs")},
};

// Orders. The ten-line table ends with the contacts, the contract and the optional
// columns; the fifteen-line one holds its lines 11 to 15 and the total quantity after the
// contract, and mnozstvo11 there is line 11's quantity (the ten-line table's total). The
// four bookkeeping columns uhrfakt, zvysp_dan, sumafakt and korekcia stand among the
// order's own, where the accounting's first years put them.
const StlpecRoka objednavkaRiadky[] = {
    {"cislo", "int"},
    {"DatVystav", "char(10)"},
    {"predmet", "varchar(200)", vzdy, 1, 10},
    {"mnozstvo", "numeric(12,2)", vzdy, 1, 11},
    {"mj", "varchar(10)", vzdy, 1, 10},
    {"jcena", "numeric(13,2)", vzdy, 1, 10},
    {"spolu", "numeric(14,2)", vzdy, 1, 10},
    {"p_dan", "numeric(14,2)"},
    {"pozn", "varchar(80)"},
    {"uhrfakt", "numeric(14,2)"},
    {"zvysp_dan", "numeric(14,2)"},
};

const StlpecRoka objednavkaDalej[] = {
    {"cmbRozp", "varchar(100)"},
    {"DodLehota", "varchar(50)"},
    {"sumafakt", "numeric(14,2)"},
    {"chktextova", "char(3)"},
    {"textovacast", "text"},
    {"ucet", typKodu("ucet")},
    {"zdroj", typKodu("zdroj")},
    {"korekcia", "numeric(14,2)"},
    {"MesiacPlnenia", "int"},
    {"vystavovatel", "varchar(40)"},
    {"kodeu", typKodu("kodeu")},
    {"location", "varchar(150)", od2011},
    {"chkzverejnit", "char(3)", od2011},
    {"ico_rc", "varchar(15)", od2011},
    {"idzverejnene", "numeric(11,0)", od2011},
    {"cmbVybavuje", "varchar(100)"},
    {"cmbOdberatel", "varchar(100)"},
    {"chkbezDPH", "char(3)", bezDph | desatRiadkov},
    {"zmluva", "varchar(20)"},
    {"predmet", "varchar(200)", patnastRiadkov, 11, 15, "predmet10"},
    {"mnozstvo", "numeric(12,2)", patnastRiadkov, 12, 15, "mnozstvo10"},
    {"mj", "varchar(10)", patnastRiadkov, 11, 15, "mj10"},
    {"jcena", "numeric(13,2)", patnastRiadkov, 11, 15, "jcena10"},
    {"spolu", "numeric(14,2)", patnastRiadkov, 11, 15, "spolu10"},
    {"mnozstvospolu", "numeric(12,2)", patnastRiadkov, 0, 0, "mnozstvo11"},
    {"chkbezDPH", "char(3)", bezDph | patnastRiadkov},
    {"cfaktury", "varchar(20)", cislaFaktur},
    {"DatZverej", "char(10)"},
    {"StavObehu", "varchar(50)", od2019},
    {"dico", "char(14)", dic | desatRiadkov},
};

// The orders' companion rows, kept by two installations.
const StlpecRoka objednavkaSpolocnik[] = {
    {"cislo", "int NOT NULL"},
    {"PercDPH", "int"},
    {"reserva1", "numeric(14,2)"},
    {"reserva2", "varchar(100)"},
};

// The history of order total changes.
const StlpecRoka upravySumy[] = {
    {"objtmst", "char(24) NOT NULL"},
    {"povp_dan", "numeric(14,2)"},
    {"datum_zmeny", "char(10)"},
};

// Supplier contracts: twelve instalments with their dates and remaining sums.
const StlpecRoka zmluva[] = {
    {"cislo", "varchar(20)"},
    {"DatVystav", "char(10)"},
    {"predmet", "varchar(300)"},
    {"PlatnDo", "char(10)"},
    {"p_dan", "numeric(14,2)"},
    {"SumaFakt", "numeric(14,2)"},
    {"UhrFakt", "numeric(14,2)"},
    {"zvysp_dan", "numeric(14,2)"},
    {"pozn", "varchar(140)"},
};

const StlpecRoka zmluvaSplatky[] = {
    {"spl", "numeric(14,2)", vzdy, 1, 12},
    {"datspl", "char(10)", vzdy, 1, 12},
    {"splzvys", "numeric(14,2)", vzdy, 1, 12},
    {"cmbRozp", "varchar(100)"},
    {"splkalendar", "varchar(50)"},
    {"zvys_splatne", "int"},
    {"pocetsplatok", "int"},
    {"chksplatky", "char(3)"},
    {"ucet", typKodu("ucet")},
};

// The end of a contract's and of a miscellaneous document's row.
const StlpecRoka koniecDokladu[] = {
    {"zdroj", typKodu("zdroj")},
    {"korekcia", "numeric(14,2)"},
    {"kodeu", typKodu("kodeu")},
    {"ico_rc", "varchar(15)", od2011},
    {"cfaktury", "varchar(20)", cislaFaktur},
    {"StavObehu", "varchar(50)", od2019},
};

// Vouchers and miscellaneous documents: what the document is and what it draws.
const StlpecRoka predmetDokladu[] = {
    {"predmet", "varchar(300)"},
    {"datvystav", "char(10)"},
    {"p_dan", "numeric(14,2)"},
    {"pozn", "varchar(140)"},
};

const StlpecRoka sumyDokladu[] = {
    {"cmbRozp", "varchar(100)"},
    {"UhrFakt", "numeric(14,2)"},
    {"SumaFakt", "numeric(14,2)"},
    {"zvysp_dan", "numeric(14,2)"},
    {"cislo", "varchar(20)"},
    {"ucet", typKodu("ucet")},
};

// Payment vouchers for the cash desk (cislo is 'P' and a number) and what is particular
// to them.
const StlpecRoka poukaz[] = {
    {"DruhPlatby", "varchar(30)"},
    {"zdroj", typKodu("zdroj")},
    {"korekcia", "numeric(14,2)"},
    {"MesiacPlnenia", "int"},
    {"kodeu", typKodu("kodeu")},
    {"ico_rc", "varchar(15)", od2011},
    {"cfaktury", "varchar(20)", cislaFaktur},
};

// The fee register's instalment calendar (splatky): one row per taxpayer and register
// code. The first four instalments and their due dates stand before the year, the other
// eight after it; then the twelve payments, each with its date, document, penalty,
// interest and remainder, and the calendar's totals.
constexpr const char *suma = "numeric(14,2)";

const StlpecRoka kalendar[] = {
    {"tmst", "char(24)"}, {"rodcis", "int"}, {"oznacenie", "char(10)"}, {"ks", "char(10)"},
    {"prav", "char(3)"},  {"suma", suma},    {"povspl", suma},          {"pocet", "char(2)"},
};

const StlpecRoka splatka[] = {{"spl", suma}, {"splzvys", suma}};

const StlpecRoka rokKalendara[] = {{"datspl", "char(10)", vzdy, 1, 4}, {"rok", "char(4)"}};

const StlpecRoka datumyAPoplatnik[] = {{"datspl", "char(10)", vzdy, 5, 12}, {"priezv", "char(35)"}};

const StlpecRoka uhrada[] = {
    {"uhr", suma}, {"datuhr", "char(10)"}, {"doklad", "char(10)"}, {"pen", suma}, {"urok", suma}, {"zvys", suma},
};

const StlpecRoka stavKalendara[] = {
    {"uhrady", suma},          {"preplatok", suma}, {"splzvysok", suma}, {"uzavrete", "char(3)"},
    {"urokcelkom", suma},      {"urokuhrady", suma}, {"urokzvysok", suma}, {"poznamka", "varchar(50)"},
    {"ulava", suma},           {"zaloha", suma},    {"datzmeny", "varchar(10)"}, {"odpis", suma},
};

// The orders being published, shared by the workstations: one row per order whose
// publication has started and whose row has not taken the register's answer.
const StlpecRoka zverejnovane[] = {
    {"tabulka", "varchar(40) NOT NULL"},
    {"tmst", "char(24) NOT NULL"},
    {"stav", "varchar(10) NOT NULL"},
    {"idzverejnene", "numeric(11,0)"},
    {"datzverej", "char(10)"},
    {"predtym", "numeric(11,0)"},
    {"pracovisko", "varchar(64)"},
    {"pouzivatel", "varchar(50)"},
    {"cas", "varchar(19)"},
    {"znacka", "varchar(40) NOT NULL"},
};

// The mail client's settings row. The passwords are kept sealed, in the width the mail
// client widens an older office's columns to (sirkaHesla, mail/EmailConfig.h).
const StlpecRoka nastaveniaPosty[] = {
    {"ADDRESS", "char(20) NOT NULL"},    {"SMTPSERVER", "char(20) NOT NULL"}, {"POPSERVER", "char(20) NOT NULL"},
    {"FULLNAME", "char(20) NOT NULL"},   {"ACCOUNT", "char(20) NOT NULL"},    {"PASSWORD", "varchar(200) NOT NULL"},
    {"ATTACHPATH", "char(20) NOT NULL"}, {"HEADERS", "int NOT NULL"},         {"DELETEMAIL", "int NOT NULL"},
    {"DELAY", "int NOT NULL"},           {"SMTPAUTH", "int NOT NULL"},        {"SMTPNAME", "char(20) NOT NULL"},
    {"SMTPPASSWD", "varchar(200) NOT NULL"}, {"STARTINBOX", "int NOT NULL"},
};

// The office's lock of money (core/ZamokPenazi.h): one row, whose value every writer of money
// moves on first in its transaction.
const StlpecRoka zamokPenazi[] = {
    {"stav", "int NOT NULL"},
};

// A voucher's supplier has an address, a miscellaneous document's has none.
const Cast adresa = std::span(dodavatel).first(5);
const Cast bezAdresy = std::span(dodavatel).first(3);

const Cast objednavky[] = {dodavatel, objednavkaRiadky, kody, objednavkaDalej};
const Cast spolocnik[] = {objednavkaSpolocnik};
const Cast zmenySumy[] = {upravySumy};
const Cast zmluvy[] = {dodavatel, zmluva, kody, zmluvaSplatky, koniecDokladu};
const Cast platobne[] = {adresa, predmetDokladu, kody, sumyDokladu, poukaz};
const Cast rozne[] = {bezAdresy, predmetDokladu, kody, sumyDokladu, koniecDokladu};
const Cast splatky[] = {
    kalendar, {splatka, 1, 4}, rokKalendara, {splatka, 5, 12}, datumyAPoplatnik, {uhrada, 1, 12}, stavKalendara,
};

struct Tabulka {
    const char *meno;
    std::span<const Cast> casti;
};

const Cast zverejnovanie[] = {zverejnovane};
const Cast posta[] = {nastaveniaPosty};
const Cast zamok[] = {zamokPenazi};

const Tabulka tabulky[] = {
    {"objednavky", objednavky}, {"objednavky_1", spolocnik}, {"ObjUpravySumy", zmenySumy},
    {"dod_zmluvy", zmluvy},     {"platobne", platobne},      {"rozne", rozne},
    {"splatky", splatky},       {"ObjZverejnenie", zverejnovanie}, {"EmailConfig", posta},
    {"ZamokPenazi", zamok},
};

// The columns added while the program runs (pridajStlpec), by the table's name in lower case.
QList<std::pair<QString, Stlpec>> &pridaneStlpce()
{
    static QList<std::pair<QString, Stlpec>> pridane;
    return pridane;
}

unsigned priznaky(const TvarTabulky &tvar)
{
    unsigned p = tvar.patnastRiadkov ? patnastRiadkov : desatRiadkov;
    if (tvar.rok >= 2011)
        p |= od2011;
    if (tvar.rok >= 2019)
        p |= od2019;
    if (tvar.bezDph)
        p |= bezDph;
    if (tvar.cislaFaktur)
        p |= cislaFaktur;
    if (tvar.dic)
        p |= dic;
    return p;
}

} // namespace

QList<Stlpec> stlpceTabulky(const QString &tabulka, const TvarTabulky &tvar)
{
    QString meno = tabulka;
    if (meno.endsWith(QStringLiteral("_delete"), Qt::CaseInsensitive))
        meno.chop(7);
    const unsigned p = priznaky(tvar);
    QList<Stlpec> list;
    for (const Tabulka &t : tabulky) {
        if (meno.compare(QLatin1String(t.meno), Qt::CaseInsensitive) != 0)
            continue;
        for (const Cast &cast : t.casti)
            for (int k = cast.od; k <= cast.po; ++k)
                for (const StlpecRoka &s : cast.stlpce) {
                    if ((s.potrebuje & p) != s.potrebuje)
                        continue;
                    const QString typ = QString::fromLatin1(s.typ);
                    const QString model = QString::fromLatin1(s.zDesatRiadkov);
                    const QString stlpec = QString::fromLatin1(s.meno) + (k > 0 ? QString::number(k) : QString());
                    if (s.od == 0)
                        list.append({stlpec, typ, model, {}});
                    for (int n = s.od; n > 0 && n <= s.po; ++n)
                        list.append({stlpec + QString::number(n), typ, model, {}});
                }
    }
    for (const auto &[t, s] : std::as_const(pridaneStlpce()))
        if (t == meno.toLower())
            list.append(s);
    return list;
}

void pridajStlpec(const QString &tabulka, const Stlpec &stlpec)
{
    pridaneStlpce().append({tabulka.toLower(), stlpec});
}

void odoberPridaneStlpce()
{
    pridaneStlpce().clear();
}

QString ddlStlpcov(const QString &tabulka, const TvarTabulky &tvar)
{
    QStringList riadky;
    for (const Stlpec &s : stlpceTabulky(tabulka, tvar))
        riadky << QStringLiteral("    ") + s.meno + u' ' + s.typ
                      + (s.typ.endsWith(QStringLiteral("NULL")) ? QString() : QStringLiteral(" NULL"));
    return riadky.join(QStringLiteral(",\n"));
}

void HodnotyRiadku::nastav(const QString &stlpec, const QString &hodnota)
{
    const QString kluc = stlpec.toLower();
    const auto it = poradie_.constFind(kluc);
    if (it != poradie_.cend()) {
        hodnoty_[it.value()].second = hodnota;
        return;
    }
    poradie_.insert(kluc, hodnoty_.size());
    hodnoty_.append({stlpec, hodnota});
}

void HodnotyRiadku::nastavRiadky(const QString &stlpec, int from, const QStringList &hodnoty)
{
    for (int i = 0; i < hodnoty.size(); ++i)
        nastav(stlpec + QString::number(from + i), hodnoty.at(i));
}

const QString *HodnotyRiadku::hodnota(const QString &stlpec) const
{
    const auto it = poradie_.constFind(stlpec.toLower());
    return it == poradie_.cend() ? nullptr : &hodnoty_.at(it.value()).second;
}

QString HodnotyRiadku::priradenia(const QString &tabulka, const TvarTabulky &tvar) const
{
    QSet<QString> ma;
    for (const Stlpec &s : stlpceTabulky(tabulka, tvar))
        ma.insert(s.meno.toLower());
    QStringList list;
    for (const auto &[stlpec, hodnota] : hodnoty_)
        if (ma.contains(stlpec.toLower()))
            list << stlpec + u'=' + hodnota;
    return list.join(u',');
}

QString vlozRiadok(const QString &ciel, const QString &tabulka, const TvarTabulky &tvar, const HodnotyRiadku &hodnoty)
{
    // A row that is not whole is never written; the box says which column the program gave
    // no value, so that the clerk knows nothing was saved and the administrator what to report.
    const auto nezapisany = [&ciel](const QString &dovod) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Záznam sa do tabuľky ") + ciel
                                                    + QStringLiteral(" nezapísal: ") + dovod
                                                    + QStringLiteral("\nNič nebolo zapísané. Oznámte to správcovi systému."));
        return QString();
    };
    QStringList stlpce, hodnotyStlpcov;
    for (const Stlpec &s : stlpceTabulky(tabulka, tvar)) {
        const QString *h = hodnoty.hodnota(s.meno);
        if (!h && !s.bezHodnoty.isEmpty())
            h = &s.bezHodnoty;
        if (!h)
            return nezapisany(QStringLiteral("program nedal hodnotu stĺpcu ") + s.meno + u'.');
        stlpce << s.meno;
        hodnotyStlpcov << *h;
    }
    if (stlpce.isEmpty())
        return nezapisany(QStringLiteral("program nepozná stĺpce tabuľky ") + tabulka + u'.');
    return QStringLiteral("insert into ") + ciel + QStringLiteral(" (") + stlpce.join(u',') + QStringLiteral(") values (")
           + hodnotyStlpcov.join(u',') + u')';
}

QString presunRiadkov(const QString &ciel, const QString &zdroj, const QString &tabulka, const TvarTabulky &tvar,
                      const QString &podmienka)
{
    QStringList stlpce;
    for (const Stlpec &s : stlpceTabulky(tabulka, tvar))
        stlpce << s.meno;
    if (stlpce.isEmpty())
        return QString();
    const QString zoznam = stlpce.join(u',');
    return QStringLiteral("insert into ") + ciel + QStringLiteral(" (") + zoznam + QStringLiteral(") select ") + zoznam
           + QStringLiteral(" from ") + zdroj + QStringLiteral(" where ") + podmienka;
}
