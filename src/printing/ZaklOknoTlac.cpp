#include "printing/ZaklOknoTlac.h"

#include "core/CitanieCisla.h"
#include "core/DesatinyObjednavky.h"
#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Suma.h"
#include "core/UTILITY.h"
#include "platform/os/paths.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "printing/Tlac.h"
#include "publication/DMS.h"
#include "register/ZaklOkno.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

QString RiadokObjednavky::text(const QString &name) const
{
    const QVariant v = s_.value(name);
    return v.isValid() ? v.toString() : QString();
}

double RiadokObjednavky::cislo(const QString &name) const { return s_.value(name).toDouble(); }

namespace {

const QString COLLATE = QStringLiteral(" COLLATE SQL_Slovak_CP1250_CI_AS");

bool zacina(const QString &text, const char *fixed)
{
    return !text.isEmpty() && text.startsWith(QLatin1String(fixed));
}

void debug(const QString &t1, const QString &t2 = QString(), const QString &t3 = QString())
{
    DEBUGWRITE(0, QStringLiteral("DEBUG_TLAC"), t1, t2, t3);
}

// The values of one order row in the text forms of the work table.
class Riadok : public RiadokObjednavky
{
public:
    using RiadokObjednavky::RiadokObjednavky;

    // A text value between apostrophes: as read or trimmed.
    static QString lit(const QString &text) { return sql::quote(text); }
    // Fixed form w.d: the amount at its decimals, right-aligned in w characters, "." as the
    // decimal point.
    static QString pevne(double value, int width, int decimals)
    {
        return sql::quote(Suma::zCisla(value, decimals).text().rightJustified(width, u' '));
    }
    // Whole form: the number's digits without blanks or apostrophes.
    static QString cele(double value) { return rt::numberToText(value).remove(u' '); }
};

struct Stlpec {
    QString definicia;
    QString hodnota;
};

class Zostava
{
public:
    void add(const QString &name, const QString &type, const QString &value, bool collate = false)
    {
        mena << name;
        stlpce << name + u' ' + type + (collate ? COLLATE : QString());
        hodnoty << value;
    }
    QStringList mena;    // the columns, as the insert names them
    QStringList stlpce;  // their definitions, as the create writes them
    QStringList hodnoty;
    bool tlacit = true;  // false: the clerk chose not to print a text that does not fit
    bool precitane = true; // false: a value the print needs could not be read (shown)
};

// The VAT part of an amount with VAT at the rate, rounded half up to cents.
double dph(double amount, int rate)
{
    return rt::round(amount / double(100 + rate) * double(rate), 2);
}

// The line totals' decimals as the form keeps them, which some templates print with fewer.
int desatinySpolu(TlacVariant v)
{
    if (desatinySpoluRiadkov() != 4)
        return 2;
    if (v == TlacVariant::patnastRiadkov || v == TlacVariant::nvaros)
        return 4;
    if (profilInstalacie().cenyNaTriDesatinne)
        return G_PRICE_4_DECIMALS ? 3 : 2;
    return 4;
}

} // namespace

QString TLACODDELENIE()
{
    return G_PRINT_DEPARTMENT.leftJustified(35, u' ');
}

namespace {

// The layout and the row of the variant, built in column order (the lookups run in it).
// Every text column is at least as wide as the order's column (or the lookup's) it
// receives, so that no order the form could save fails to print: the recipient and the
// ordering party up to 100 characters, postal code and town 60, units of measure 10 and
// the budget-line text 100.
Zostava zostav(TlacVariant v, const Riadok &r, TlacObjednavka &o, bool lookups = true)
{
    Zostava z;
    const bool coll = v == TlacVariant::COLLATE;
    const bool stara = v == TlacVariant::stara;
    const bool nvaros = v == TlacVariant::nvaros;
    const int riadky = v == TlacVariant::patnastRiadkov ? 15 : 10;
    const auto typ = [stara](const char *varchar, const char *older) {
        return QString::fromLatin1(stara ? older : varchar);
    };
    const auto asRead = [&r](const char *c) { return Riadok::lit(r.text(QString::fromLatin1(c))); };
    const auto trimmed = [&r](const QString &c) { return Riadok::lit(r.text(c).trimmed()); };

    z.add(QStringLiteral("priezv"), typ("varchar(100)", "char(100)"), asRead("priezvisko"), coll);
    z.add(QStringLiteral("ulica"), typ("varchar(60)", "char(60)"), asRead("ulica"), coll);
    z.add(QStringLiteral("pscmesto"), typ("varchar(60)", "char(60)"), asRead("pscmesto"), coll);
    z.add(QStringLiteral("cislo"), QStringLiteral("char(10)"), Riadok::lit(Riadok::cele(double(o.cislo))));
    if (nvaros)
        z.add(QStringLiteral("datum"), QStringLiteral("char(10)"),
              Riadok::lit(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    for (int i = 1; i <= riadky; ++i)
        z.add(QStringLiteral("predmet%1").arg(i), typ("varchar(200)", "char(200)"),
              trimmed(QStringLiteral("predmet%1").arg(i)), coll);

    // Quantities with the decimals the orders table keeps them with: 1.5 m is never printed
    // as 1 or 2 m. The columns hold every quantity the form takes (a sign, eight digits and
    // the decimals), each in the fixed form 8.2 the templates know, wider only when it must be.
    const int dq = desatinyMnozstva();
    const QString mnozstvoTyp =
        dq > 0 ? QStringLiteral("char(%1)").arg(sirkaMnozstva(dq)) : QStringLiteral("int");
    for (int i = 1; i <= (riadky == 15 ? 15 : 11); ++i) {
        const double q = r.cislo(QStringLiteral("mnozstvo%1").arg(i));
        z.add(QStringLiteral("mnozstvo%1").arg(i), mnozstvoTyp, dq > 0 ? Riadok::lit(mnozstvoText(q, dq)) : Riadok::cele(q));
    }
    if (riadky == 15) {
        // The total quantity in the whole form, without blanks, with the quantities' decimals:
        // 2.00 as the other routes print it, never 2.0.
        const double t = rt::round(r.cislo(QStringLiteral("mnozstvospolu")), dq);
        z.add(QStringLiteral("mnozstvosp"), QStringLiteral("char(%1)").arg(qMax(8, sirkaMnozstva(dq))),
              Riadok::lit(QString::number(t, 'f', dq)));
    }

    // Unit prices with the decimals the orders table keeps them with, as the form shows them:
    // quantity times the printed price gives the printed line total.
    const int cd = desatinyJednotkovychCien();
    const int cw = cd > 2 ? 12 : 10;
    for (int i = 1; i <= riadky; ++i)
        z.add(QStringLiteral("jcena%1").arg(i), QStringLiteral("char(%1)").arg(cw),
              Riadok::pevne(r.cislo(QStringLiteral("jcena%1").arg(i)), cw, cd));

    const int sd = desatinySpolu(v);
    for (int i = 1; i <= riadky; ++i)
        z.add(QStringLiteral("spolu%1").arg(i), QStringLiteral("char(14)"),
              Riadok::pevne(r.cislo(QStringLiteral("spolu%1").arg(i)), 14, sd));

    int sadzba = 20;
    if (lookups && nvaros && profilInstalacie().spolocnikSadzbaDph) {
        // The order's own rate; an order without one (no companion row, or 0 in it) is printed
        // at the standard rate, a rate that could not be read (shown) not at all.
        const std::optional<QVariant> p = SELECTVALUENUMERIC(tabulkaAgendy(QStringLiteral("Objednavky")) + QStringLiteral("_1"),
                                                             QStringLiteral("PercDPH"), QStringLiteral("cislo=") + sql::number(o.cislo));
        if (!p) {
            z.precitane = false;
            return z;
        }
        if (p->toInt() != 0)
            sadzba = p->toInt();
    }
    for (int i = 1; i <= riadky; ++i)
        z.add(QStringLiteral("dph%1").arg(i), QStringLiteral("char(14)"),
              Riadok::pevne(dph(r.cislo(QStringLiteral("spolu%1").arg(i)), sadzba), 14, 2));
    for (int i = 1; i <= riadky; ++i) {
        const double s = r.cislo(QStringLiteral("spolu%1").arg(i));
        z.add(QStringLiteral("bezdph%1").arg(i), QStringLiteral("char(14)"), Riadok::pevne(s - dph(s, sadzba), 14, 2));
    }
    z.add(QStringLiteral("p_dan"), QStringLiteral("char(14)"), Riadok::pevne(o.suma, 14, 2));
    z.add(QStringLiteral("DPH"), QStringLiteral("char(14)"), Riadok::pevne(dph(o.suma, sadzba), 14, 2));
    z.add(QStringLiteral("bezDPH"), QStringLiteral("char(14)"), Riadok::pevne(o.suma - dph(o.suma, sadzba), 14, 2));
    z.add(QStringLiteral("DodLehota"), typ("varchar(50)", "char(50)"), asRead("DodLehota"), coll);
    z.add(QStringLiteral("cmbrozp"), QStringLiteral("char(100)"),
          Riadok::lit(nvaros ? r.text(QStringLiteral("cmbRozp")).trimmed() : rozpoctovyRiadok(r.select())), coll);
    const QString oddelenie = TLACODDELENIE();
    z.add(QStringLiteral("oddelenie"),
          QString((stara ? QStringLiteral("char(") : QStringLiteral("varchar(")) + QString::number(oddelenie.size()) + u')'),
          Riadok::lit(oddelenie), coll);
    for (int i = 1; i <= riadky; ++i)
        z.add(QStringLiteral("mj%1").arg(i), QStringLiteral("char(10)"), trimmed(QStringLiteral("mj%1").arg(i)));
    z.add(QStringLiteral("DatVystav"), QStringLiteral("char(10)"), asRead("DatVystav"));
    if (nvaros)
        z.add(QStringLiteral("Vystavovatel"), QStringLiteral("char(30)"),
              Riadok::lit(LEFTJUSTIFY(r.text(QStringLiteral("vystavovatel")), 30)));

    const QString text = r.text(QStringLiteral("textovacast")).trimmed();
    QStringList kusy;
    if (stara) {
        // The older layout cuts four pieces itself, without a warning; the fourth column
        // holds 254 characters like the others.
        for (int i = 0; i < 4; ++i)
            kusy << text.mid(i * 254, 254);
        kusy << QString();
    } else {
        kusy = rozdelTextObjednavky(text, &z.tlacit);
    }
    const QStringList textNames = {QStringLiteral("Text"), QStringLiteral("Text1"), QStringLiteral("Text2"),
                                   QStringLiteral("Text3"), QStringLiteral("Text4")};
    for (int i = 0; i < 5; ++i) {
        QString t = QStringLiteral("varchar(254)");
        if (stara && i < 4)
            t = QStringLiteral("char(254)");
        else if (i == 1 && (nvaros || riadky == 15))
            t = QStringLiteral("char(254)");
        z.add(textNames[i], t, Riadok::lit(kusy.value(i)), coll);
    }

    if (nvaros) {
        z.add(QStringLiteral("fin"), QStringLiteral("char(6)"),
              Riadok::lit(r.text(QStringLiteral("od")) + r.text(QStringLiteral("sk")) + r.text(QStringLiteral("tr"))
                          + r.text(QStringLiteral("pt"))));
        z.add(QStringLiteral("ekon"), QStringLiteral("char(6)"), asRead("pol"));
        z.add(QStringLiteral("Ucet"), QStringLiteral("char(6)"), asRead("ucet"));
        z.add(QStringLiteral("zdroj"), QStringLiteral("char(6)"), asRead("zdroj"));
        z.add(QStringLiteral("program"), QStringLiteral("varchar(100)"),
              Riadok::lit(!lookups ? QString()
                                   : SELECTVALUESTRING(QStringLiteral("pr_program"), QStringLiteral("popis"),
                                                       QStringLiteral("rok='2016' and kod=")
                                                           + sql::quote(r.text(QStringLiteral("kodeu"))))));
        z.add(QStringLiteral("stred"), QStringLiteral("char(6)"), asRead("hs"));
        z.add(QStringLiteral("kodeu"), QStringLiteral("char(9)"), asRead("kodeu"));
    } else {
        z.add(QStringLiteral("Ucet"), QStringLiteral("char(6)"), asRead("ucet"), coll);
        z.add(QStringLiteral("meno"), typ("varchar(40)", "char(40)"), asRead("vystavovatel"), coll);
    }
    z.add(QStringLiteral("icodod"), QStringLiteral("char(15)"), asRead("ico_rc"));
    if (lookups) {
        o.dicodod = dicoDodavatela(r.select(), stara ? QStringLiteral("DICO") : QStringLiteral("DANICO"));
        if (G_ADDRESS_BOOK)
            o.dicodod = o.dicodod.trimmed();
    }
    z.add(QStringLiteral("dicodod"), QStringLiteral("char(15)"), Riadok::lit(o.dicodod));

    // The handler's contacts are looked up by the name as stored: the codebook's = finds
    // what the order names, not what the printed (trimmed or cut) text of it would.
    const QString vybavujeUlozene = r.text(QStringLiteral("cmbVybavuje"));
    const QString vybavuje = nvaros ? LEFTJUSTIFY(vybavujeUlozene, 30) : vybavujeUlozene.trimmed();
    z.add(QStringLiteral("vybavuje"), typ("varchar(100)", "char(100)"), Riadok::lit(vybavuje), coll);
    z.add(QStringLiteral("odberatel"), typ("varchar(100)", "char(100)"),
          nvaros ? asRead("cmbOdberatel") : trimmed(QStringLiteral("cmbOdberatel")), coll);
    z.add(QStringLiteral("telefon"), typ("varchar(40)", "char(40)"),
          Riadok::lit(lookups ? kontaktVybavujuceho(vybavujeUlozene, QStringLiteral("telefon")) : QString()));
    z.add(QStringLiteral("email"), typ("varchar(40)", "char(40)"),
          Riadok::lit(lookups ? kontaktVybavujuceho(vybavujeUlozene, QStringLiteral("email")) : QString()), coll);
    z.add(QStringLiteral("pozn"), typ("varchar(80)", "char(80)"), asRead("pozn"), coll);
    // The column holds the year; a cost centre after it does not fit and is left out.
    z.add(QStringLiteral("rok"), QStringLiteral("char(4)"), Riadok::lit(G_TABLE_SUFFIX.left(4)));
    if (v == TlacVariant::standard || v == TlacVariant::COLLATE)
        z.add(QStringLiteral("zdroj"), QStringLiteral("char(10)"), trimmed(QStringLiteral("zdroj")));
    if (nvaros || (v == TlacVariant::standard && profilInstalacie().podpisVTlaci))
        z.add(QStringLiteral("podpis"), QStringLiteral("varchar(250)"),
              Riadok::lit(G_SIGNATURE_FILE.isEmpty() ? QStringLiteral("c:\\tlac") : G_SIGNATURE_FILE));
    return z;
}

// The create statement of a variant needs no order row: the definitions depend on the
// settings alone, so it is built from an empty row.
QStringList definicie(TlacVariant v)
{
    sql::Select none(*G_READ_CONNECTION, QString());
    Riadok r(none);
    TlacObjednavka o;
    return zostav(v, r, o, false).stlpce;
}

QString zlozene(const QStringList &parts)
{
    return parts.join(u',');
}

// One statement in a transaction of its own, committed; false (rolled back) when it failed.
bool zapisSam(const QString &statement)
{
    Transakcia t;
    if (!G_SHELL->STMTEXEC(statement)) {
        t.ROLLBACK();
        return false;
    }
    return t.COMMIT();
}

} // namespace

// ---------------------------------------------------------------------------------------
// The work table

TlacObjednavka naplnTlacTabulku(TlacVariant variant, const QString &tmst)
{
    TlacObjednavka o;
    const QString table = tlacTabulka();
    // The previous work table may be missing; a failed drop leaves nothing pending.
    if (!G_SHELL->STMTEXEC(QStringLiteral("drop table ") + table, false))
        G_SHELL->ROLLBACK();
    else if (!G_SHELL->COMMIT()) {
        o.vysledok = TlacObjednavka::chybaVytvorenia;
        return o;
    }
    o.stlpce = definicie(variant);
    if (!zapisSam(QStringLiteral("create table ") + table + QStringLiteral(" (") + zlozene(o.stlpce) + u')')) {
        o.vysledok = TlacObjednavka::chybaVytvorenia;
        return o;
    }

    sql::Select s(*G_READ_CONNECTION, QStringLiteral("select * from ") + tabulkaAgendy(QStringLiteral("objednavky"))
                                          + QStringLiteral(" where tmst=") + sql::quote(tmst));
    s.execute();
    if (!SHOWSELERROR(s, false, false)) {
        o.vysledok = TlacObjednavka::chybaVyberu;
        return o;
    }
    if (s.recCount() == 0) {
        // Deleted at another workstation since the list was refreshed.
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka sa v zozname už nenachádza, obnov zoznam."));
        o.vysledok = TlacObjednavka::nenajdena;
        return o;
    }
    const Riadok r(s);
    o.cislo = qlonglong(r.cislo(QStringLiteral("cislo")));
    o.suma = r.cislo(QStringLiteral("p_dan"));
    o.predmet1 = r.text(QStringLiteral("predmet1")).trimmed();
    const Zostava z = zostav(variant, r, o);
    if (!z.precitane) {
        o.vysledok = TlacObjednavka::chybaVyberu;
        return o;
    }
    if (!z.tlacit) {
        o.vysledok = TlacObjednavka::zrusena;
        return o;
    }
    o.hodnoty = z.hodnoty;
    if (!zapisSam(QStringLiteral("insert into ") + table + QStringLiteral(" (") + zlozene(z.mena) + QStringLiteral(") values (")
                  + zlozene(z.hodnoty) + u')')) {
        o.vysledok = TlacObjednavka::chybaVlozenia;
        return o;
    }
    if (G_HAS_NO_VAT_COLUMN)
        o.bezdph = r.text(QStringLiteral("chkbezDPH"));
    o.textova = r.text(QStringLiteral("chktextova"));
    return o;
}

// ---------------------------------------------------------------------------------------
// Template choice and archive lookup

QString VYBERVZOROBJEDNAVKY(const QString &textFlag, const QString &measured, const QString &vatFree,
                            const QString &kind, double)
{
    if (measured.size() > 100 && profilInstalacie().vzorDlhejPolozky)
        return QStringLiteral("Objednavka200.doc");
    const QString base = textFlag == QLatin1String(".T.") ? QStringLiteral("ObjednavkaT") : QStringLiteral("Objednavka");
    QString name = base;
    if (zacina(kind, "prednosta"))
        name += u's';
    else if (zacina(kind, "starosta"))
        name += u'b';
    if (G_HAS_NO_VAT_COLUMN && vatFree == QLatin1String(".T.")) {
        const QString folder = profilInstalacie().tlacNvaros ? QStringLiteral("Objedsql\\") : QStringLiteral("Objed\\");
        const QString test = G_TEMPLATE_DIR + u'\\' + folder + base + QStringLiteral("_bezDPH.doc");
        // Templates are kept as .docx; the merge takes that form of a .doc name too.
        if (QFileInfo::exists(os::mapPath(test)) || QFileInfo::exists(os::mapPath(test + u'x')))
            name += QStringLiteral("_bezDPH");
    }
    return name + QStringLiteral(".doc");
}

QString dicoDodavatela(const sql::Select &order, const QString &addressBookColumn)
{
    if (G_ADDRESS_BOOK) {
        const QString rodcis = order.value(QStringLiteral("rodcis")).toString().trimmed();
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        if (rodcis.isEmpty() || !digits.match(rodcis).hasMatch())
            return QString();
        return SELECTVALUESTRING(QStringLiteral("Adresar"), addressBookColumn,
                                 QStringLiteral("id_adr=") + sql::number(rodcis.toLongLong()));
    }
    return SELECTVALUESTRING(QStringLiteral("Adresy"), QStringLiteral("DICO"),
                             QStringLiteral("rtrim(ltrim(ico))=")
                                 + sql::quote(order.value(QStringLiteral("ico_rc")).toString().trimmed()));
}

int desatinyMnozstva()
{
    int stored = 0;
    if (G_READ_CONNECTION) {
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select mnozstvo1 from ")
                                              + tabulkaAgendy(QStringLiteral("objednavky")) + QStringLiteral(" where 1=0"));
        if (s.execute())
            stored = s.fieldDecimals(1);
    }
    if (stored > 0)
        return stored;
    return G_QUANTITY_DECIMALS == 2 ? 2 : 0;
}

int sirkaMnozstva(int decimals)
{
    // A sign, the eight digits the order form takes, the point and the decimals.
    return decimals > 0 ? 10 + decimals : 9;
}

QString mnozstvoText(double quantity, int decimals)
{
    // The fixed form 8.2 (five whole digits) as the quantities always had it; a larger
    // quantity whole, never as stars.
    const QString text = rt::numberToText(quantity, decimals > 0 ? 6 + decimals : 5, decimals);
    return text.contains(u'*') ? rt::numberToText(quantity, 0, decimals) : text;
}

QString kontaktVybavujuceho(const QString &handler, const QString &column)
{
    // By the name as the order stores it: = takes blanks after it alone as no difference.
    if (citanie::prazdne(handler))
        return QString();
    return SELECTVALUESTRING(QStringLiteral("vybavuje"), column, QStringLiteral("meno=") + sql::quote(citanie::vpravoOrezane(handler)));
}

QString rozpoctovyRiadok(const sql::Select &order)
{
    const auto text = [&order](const char *name) {
        const QVariant v = order.value(QString::fromLatin1(name));
        return v.isValid() ? v.toString() : QString();
    };
    const QString c = text("cmbRozp").trimmed();
    if (c.size() > 45 || G_NO_BUDGET)
        return c;
    QString out = c + QStringLiteral("    ") + text("od");
    for (const char *k : {"sk", "tr", "pt", "pol", "hs", "kodeu"})
        out += u' ' + text(k);
    return out;
}

QString priznakBezDphObjednavky(const QString &orderFlag, const QString &supplierVatNumber)
{
    if (profilInstalacie().bezDphBezSlovenskehoDic
        && (supplierVatNumber.size() <= 8 || supplierVatNumber.left(2).toUpper() != QLatin1String("SK")))
        return QStringLiteral(".T.");
    return orderFlag;
}

std::optional<int> podpisoveKroky(const QString &tmst, const QString &kind)
{
    // The workflow's steps of a document carry the identifier of its row in DOKLADY_OBEH,
    // and that row names the order by its own key (ID_EXT_APP): the step is found by the
    // order itself. Neither the order number (the same in every year and at every cost
    // centre) nor the year of the submission's time stamp (the next year for an order
    // submitted in January) can tell one order's signature from another's.
    const QString podmienka = QStringLiteral("id in (select ID from DOKLADY_OBEH where ID_EXT_APP=") + sql::quote(tmst)
        + u')' + (zacina(kind, "prednosta") ? QStringLiteral(" and akcia='FKV_PRE'") : QStringLiteral(" and akcia='FKV_STA'"))
        + QStringLiteral(" and  narade='DONE'");
    return SELECTPOCET(QStringLiteral("doklady_flow"), podmienka);
}

void automatickaPodpisovaKopia(const QString &folder, const QString &textFlag, const QString &measured,
                               const QString &vatFree, double total, qlonglong number)
{
    const QString kopia = total > double(G_MAYOR_LIMIT) ? QStringLiteral("starosta") : QStringLiteral("prednosta");
    const QString vzor = VYBERVZOROBJEDNAVKY(textFlag, measured, vatFree, kopia, total);
    debug(QStringLiteral("btnTlac"), QStringLiteral(" som v AutPrednosta"), vzor.toLower());
    if (HLADAJDOKUMENTDMS(folder + vzor, QVariant(number), kopia, true))
        return;
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->INFO(QStringLiteral("Čakaj pracujem"),
                              QString(QStringLiteral("Automatické vytvorenie dokumentu pre ") + kopia + u'-' + vzor));
    G_SHELL->TLAC(QStringLiteral("doc"), folder + vzor, QVariant(number), kopia, true);
}

// ---------------------------------------------------------------------------------------
// The order-printing routines

namespace {

void info(const QString &text)
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->INFO(QStringLiteral("Čakaj pracujem"), text);
}
// The template's file as the merge takes it: a .doc name whose file is kept as .docx names
// the .docx, so the wait window says which file is being prepared.
QString menoVzoru(const QString &folder, const QString &name)
{
    const QString path = G_TEMPLATE_DIR + u'\\' + folder + name;
    if (!QFileInfo::exists(os::mapPath(path)) && QFileInfo::exists(os::mapPath(path + u'x')))
        return name + u'x';
    return name;
}
void skryInfo()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

QString priznakBezDph(const TlacObjednavka &o)
{
    return priznakBezDphObjednavky(G_HAS_NO_VAT_COLUMN ? o.bezdph : QString(), o.dicodod);
}

// The body of the standard, collated and one office's routines.
bool tlacCezSql(TlacVariant v, const QString &tmst, QString kind)
{
    const bool nvaros = v == TlacVariant::nvaros;
    if (!nvaros)
        debug(QStringLiteral("btnTlaccezSQL"), QStringLiteral("začiatok"));
    const TlacObjednavka o = naplnTlacTabulku(v, tmst);
    switch (o.vysledok) {
    case TlacObjednavka::chybaVytvorenia:
    case TlacObjednavka::chybaVlozenia:
        return false;
    case TlacObjednavka::chybaVyberu:
    case TlacObjednavka::nenajdena:
    case TlacObjednavka::zrusena:
        if (!nvaros)
            debug(QStringLiteral("btnTLAC"), QStringLiteral("return true"));
        return true;
    case TlacObjednavka::OK:
        break;
    }
    const QString folder = nvaros ? QStringLiteral("Objedsql\\") : QStringLiteral("Objed\\");
    const QString flag = priznakBezDph(o);
    if (zacina(kind, "prednosta") && o.suma > double(G_MAYOR_LIMIT))
        kind = QStringLiteral("starosta");

    const bool podpisova = zacina(kind, "prednosta") || zacina(kind, "starosta");
    if (nvaros && G_AUTO_HEAD_APPROVAL && zacina(G_DOCUMENT_CIRCULATION, "ANO") && podpisova) {
        // A count that failed was said as such: it proves no signature (the print is refused
        // as for an unsigned order), nor claims none.
        const std::optional<int> n = podpisoveKroky(tmst, kind);
        if (n && *n <= 0)
            OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka nebola podpísaná"));
        if ((!n || *n <= 0) && !G_PRIVILEGED_USER)
            return true;
    }

    if (G_AUTO_HEAD_APPROVAL && zacina(G_DOCUMENT_CIRCULATION, "ANO") && !podpisova) {
        automatickaPodpisovaKopia(folder, o.textova, o.predmet1, flag, o.suma, o.cislo);
    }

    const QString vzor = VYBERVZOROBJEDNAVKY(o.textova, o.predmet1, flag, kind, o.suma);
    QString odpoved;
    if (nvaros && kind.left(8).toLower() == QLatin1String("ziadanka")) {
        const QString ziadanka = vzor.toLower().replace(QStringLiteral("objednavka"), QStringLiteral("ziadanka"));
        info(QStringLiteral("Príprava žiadanky ") + menoVzoru(folder, ziadanka));
        odpoved = G_SHELL->TLAC(QStringLiteral("doc"), folder + ziadanka, QVariant(o.cislo), kind);
    } else {
        info(QStringLiteral("Príprava dokumentu ") + menoVzoru(folder, vzor));
        odpoved = G_SHELL->TLAC(QStringLiteral("doc"), folder + vzor, QVariant(o.cislo), kind);
    }
    skryInfo();
    if (odpoved != QLatin1String("existuje v DMS") && !nvaros)
        debug(QStringLiteral("btnTLAC"), QStringLiteral("return true"));
    return true;
}

// The template of the fifteen-line and of the retired routine, chosen by the routine.
QString vlastnyVzor(const TlacObjednavka &o, const QString &flag, const QString &itemised)
{
    const bool textova = o.textova == QLatin1String(".T.");
    const auto bez = [&flag](const char *name) {
        if (!G_HAS_NO_VAT_COLUMN || flag != QLatin1String(".T."))
            return false;
        const QString p = G_TEMPLATE_DIR + u'\\' + QString::fromLatin1(name);
        return QFileInfo::exists(os::mapPath(p)) || QFileInfo::exists(os::mapPath(p + u'x'));
    };
    if (!textova) {
        if (o.predmet1.size() > 100 && profilInstalacie().vzorDlhejPolozky)
            return QStringLiteral("Objed\\Objednavka200.doc");
        if (bez("Objed\\Objednavka_bezDPH.doc"))
            return QStringLiteral("Objed\\Objednavka_bezDPH.doc");
        return itemised;
    }
    if (bez("Objed\\ObjednavkaT_bezDPH.doc"))
        return QStringLiteral("Objed\\ObjednavkaT_bezDPH.doc");
    return QStringLiteral("Objed\\ObjednavkaT.doc");
}

bool tlacVlastnyVzor(TlacVariant v, const QString &tmst, const QString &itemised)
{
    const TlacObjednavka o = naplnTlacTabulku(v, tmst);
    if (o.vysledok == TlacObjednavka::chybaVytvorenia)
        return false;
    if (o.vysledok != TlacObjednavka::OK)
        return true;
    G_SHELL->TLAC(QStringLiteral("doc"), vlastnyVzor(o, priznakBezDph(o), itemised), QVariant(o.cislo));
    return true;
}

} // namespace

bool BTNTLACCEZSQL(const QString &tmst, QString kind)
{
    return tlacCezSql(TlacVariant::standard, tmst, std::move(kind));
}

bool BTNTLACCEZSQL_COLLATE(const QString &tmst, QString kind)
{
    return tlacCezSql(TlacVariant::COLLATE, tmst, std::move(kind));
}

bool BTNTLACCEZSQL_NVAROS(const QString &tmst, QString kind)
{
    return tlacCezSql(TlacVariant::nvaros, tmst, std::move(kind));
}

bool BTNTLAC15CEZSQL(const QString &tmst)
{
    return tlacVlastnyVzor(TlacVariant::patnastRiadkov, tmst, QStringLiteral("Objed\\Objednavka15.doc"));
}

bool XXX20140522_BTNTLACCEZSQL(const QString &tmst)
{
    return tlacVlastnyVzor(TlacVariant::stara, tmst, QStringLiteral("Objed\\Objednavka.doc"));
}

// ---------------------------------------------------------------------------------------
// The print command

std::function<void(W_ZAKL &, const QString &)> &tlacPriama()
{
    static std::function<void(W_ZAKL &, const QString &)> slot;
    return slot;
}

std::function<void(W_ZAKL &)> &tlacPriama15()
{
    static std::function<void(W_ZAKL &)> slot;
    return slot;
}

namespace {
QString klucRiadku(W_ZAKL &window)
{
    return window.ZOZNAM ? window.ZOZNAM->TMST().toString() : QString();
}
} // namespace

void BTNTLAC15(W_ZAKL &window)
{
    if (G_PRINT_THROUGH_SQL) {
        BTNTLAC15CEZSQL(klucRiadku(window));
        return;
    }
    if (tlacPriama15())
        tlacPriama15()(window);
    else
        nedostupne(QStringLiteral("Tlač objednávky"));
}

void BTNTLAC(W_ZAKL &window, const QString &kind)
{
    debug(QStringLiteral("btnTLAC"), QStringLiteral("začiatok"));
    const ProfilInstalacie profil = profilInstalacie();
    if (profil.patnastRiadkov) {
        BTNTLAC15(window);
        return;
    }
    if (!G_PRINT_THROUGH_SQL) {
        if (tlacPriama())
            tlacPriama()(window, kind);
        else
            nedostupne(QStringLiteral("Tlač objednávky"));
        return;
    }
    const QString tmst = klucRiadku(window);
    if (profil.tlacNvaros)
        BTNTLACCEZSQL_NVAROS(tmst, kind);
    else if (profil.tlacCollate)
        BTNTLACCEZSQL_COLLATE(tmst, kind);
    else
        BTNTLACCEZSQL(tmst, kind);
}

void PrikazyTlace::BTNTLAC(W_ZAKL &window) const
{
    ::BTNTLAC(window);
}

void PrikazyTlace::BTNTLAC1(W_ZAKL &window) const
{
    ::BTNTLAC(window, QStringLiteral("ziadanka"));
}

bool PrikazyTlace::tlacPrednostu(W_ZAKL &window) const
{
    if (!zacina(G_DOCUMENT_CIRCULATION, "ANO"))
        return false;
    ::BTNTLAC(window, QStringLiteral("prednosta"));
    return true;
}
