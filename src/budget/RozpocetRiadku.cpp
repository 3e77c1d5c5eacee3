#include "budget/RozpocetRiadku.h"

#include "budget/KontextPenazi.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/PomRozpocet.h"
#include "budget/RiadkyNaVazenie.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/SubRozpocet.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

namespace {

// The fixed social-benefit lines of the centres 1102 to 1104: centre, account, item,
// description and the journal's account text their budget comes from.
struct PevnyRiadok {
    const char *hs;
    const char *ucet;
    const char *pol;
    const char *popis;
    const char *udal;
};
const PevnyRiadok pevneRiadky[] = {
    {"1102", "357600", "637014", "Stravovanie", "357 600"},
    {"1103", "357410", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 410"},
    {"1104", "357420", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 420"},
};

// The budget of a fixed line: the year's accounting documents of its account text.
QString rozpocetZDokladov(const KontextPenazi &k, const QString &udal)
{
    return QStringLiteral("(select isnull(sum(suma),0) from ") + transRoku(k, "trans_dc") + QStringLiteral(" where udal=") + sql::quote(udal)
        + u')';
}

// The account text a line of centre 1105 takes its budget from: "357 5" and its sub-code.
QString udal1105(const QString &podkod)
{
    return QStringLiteral("357 5") + podkod.trimmed();
}

// VRATSTMTROZP2004 with the switches and the restriction of the context.
QString rozpocetRoka(const KontextPenazi &k)
{
    QString text = QStringLiteral(" from ") + k.uctovnictvo + QStringLiteral(".dbo.rozp2004 where rok='") + k.rok
        + u'\'' + QStringLiteral(" and UZIV=' '");
    if (k.provizorium)
        text += QStringLiteral(" and AKT='P'") + QStringLiteral(" and substring(DAT_UCIN,4,2)='") + k.mesiac + u'\'';
    else
        text += QStringLiteral(" and AKT='A'");
    text += QStringLiteral(" and  convert(int,left(pol,1))>=6") + QStringLiteral(" and  rozbor=''")
        + QStringLiteral(" and len(org)=0");
    const QString obmedzenie = podmienkaObmedzenia(k.druhObmedzenia, k.zoznamObmedzenia);
    if (!obmedzenie.isEmpty())
        text += QStringLiteral(" and ") + obmedzenie;
    return text;
}

} // namespace

QString VRATSTMTROZP2004()
{
    return rozpocetRoka(kontextPenazi(QString()));
}

namespace {

// The first row's count and amount of a select on the connection (NULL counts as 0); false
// after its box when it failed.
bool pocetASuma(sql::Connection &spojenie, const QString &statement, qint64 *pocet, Suma *suma)
{
    *pocet = 0;
    *suma = Suma();
    sql::Select select(spojenie, statement);
    select.execute();
    if (!SHOWSELERROR(select, false, false))
        return false;
    if (select.recCount() > 0) {
        *pocet = select.value(1).toLongLong();
        *suma = Suma::zHodnoty(select.value(2), Suma::Doklady);
    }
    select.close();
    return true;
}

// A line the office adds to the accounting budget's: its codes as the work table holds them.
struct PridanyRiadok {
    QString hs, ucet, popis, od, sk, tr, pt, pol, zdroj, kodeu;
    // Whether the line is this one, as lines compare (tenIstyRiadok).
    bool je(const RiadokRozpoctu &r) const { return tenIstyRiadok({pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu}, r); }
};

// The line of no budget.
PridanyRiadok nerozpoctovaPolozka()
{
    return {QStringLiteral("9999"), QString(), QStringLiteral("Nerozpočtová položka"), QStringLiteral("  "), QStringLiteral(" "),
            QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("999999"), QString(), QString()};
}

// A fixed social-benefit line: centre, account, item and description with the fixed codes.
PridanyRiadok pevnaPolozka(const QString &hs, const QString &ucet, const QString &pol, const QString &popis)
{
    return {hs, ucet, popis, QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("0"), QString(), pol, QStringLiteral("111"), QString()};
}

// The codes every fixed line has besides its centre, item and account, as a condition on a
// budget line's columns (an empty code: the column empty).
QString kodyPevnehoRiadku()
{
    const PridanyRiadok r = pevnaPolozka(QString(), QString(), QString(), QString());
    QString podmienka;
    const std::pair<const char *, QString> kody[] = {{"od", r.od}, {"sk", r.sk}, {"tr", r.tr}, {"pt", r.pt}, {"zdroj", r.zdroj}};
    for (const auto &[stlpec, kod] : kody)
        if (kod.isEmpty())
            podmienka += QStringLiteral(" and Len(") + QLatin1String(stlpec) + QStringLiteral(")=0");
        else
            podmienka += QStringLiteral(" and ") + QLatin1String(stlpec) + u'=' + sql::quote(kod);
    return podmienka;
}

// The work table's 18 columns of a select, each value named as its column.
QString stlpceVyberu(const QStringList &hodnoty)
{
    const QStringList mena = menaStlpcovPomRozpoctu().split(u',');
    QStringList out;
    for (qsizetype i = 0; i < mena.size(); ++i)
        out << hodnoty.value(i) + QStringLiteral(" as ") + mena.at(i);
    return QStringLiteral("select ") + out.join(QStringLiteral(", "));
}

// The work table's columns of a line the office adds, with its budget: everything else 0.
QString hodnotyPridaneho(const PridanyRiadok &r, const QString &rozpocet, const QString &ucet = QString())
{
    return stlpceVyberu({sql::quote(r.hs), rozpocet, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         ucet.isEmpty() ? sql::quote(r.ucet) : ucet, sql::quote(r.popis), sql::quote(r.od), sql::quote(r.sk),
                         sql::quote(r.tr), sql::quote(r.pt), sql::quote(r.pol), sql::quote(r.zdroj), sql::quote(r.kodeu)});
}

// The sub-codes "01" to "99" of the lines of centre 1105.
QStringList podkody1105()
{
    QStringList podkody;
    for (int n = 1; n <= 99; ++n)
        podkody << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    return podkody;
}

// A budget as a line of centre 1105 keeps it: none keeps 0.
QString najmenej1(const QString &rozpocet)
{
    return QStringLiteral("case when isnull(") + rozpocet + QStringLiteral(",0)=0 then 1 else ") + rozpocet + QStringLiteral(" end");
}

// The budget of a line of the accounting budget (a row of VRATSTMTROZP2004) as the office
// counts it: with accounting control, a fixed line of an allowed centre takes its budget from
// the accounting documents, whatever the accounting budget gives it, and no line of centre
// 1105 keeps a budget of 0; else the accounting budget's.
QString rozpocetUctovnehoRiadku(const KontextPenazi &k)
{
    if (!k.kontrolaUcto)
        return QStringLiteral("ru");
    QStringList pripady;
    for (const PevnyRiadok &r : pevneRiadky)
        if (obmedzeniePovoluje(QLatin1String(r.hs), k.zoznamObmedzenia))
            pripady << QStringLiteral("when hs=") + sql::quote(QLatin1String(r.hs)) + QStringLiteral(" and pol=")
                    + sql::quote(QLatin1String(r.pol)) + QStringLiteral(" and ucet=") + sql::quote(QLatin1String(r.ucet))
                    + kodyPevnehoRiadku() + QStringLiteral(" then ") + rozpocetZDokladov(k, QLatin1String(r.udal));
    if (obmedzeniePovoluje(QStringLiteral("1105"), k.zoznamObmedzenia)) {
        QStringList podkody;
        for (const QString &p : podkody1105())
            podkody << sql::quote(p);
        pripady << QStringLiteral("when hs='1105' and pol='642026'") + kodyPevnehoRiadku() + QStringLiteral(" and ucet in (")
                + podkody.join(u',') + QStringLiteral(") then ")
                + najmenej1(QStringLiteral("(select sum(suma) from ") + transRoku(k, "trans_dc") + QStringLiteral(" where udal=")
                            + sql::quote(udal1105(QString())) + QStringLiteral("+rtrim(ucet))"));
        pripady << QStringLiteral("when hs='1105' then ") + najmenej1(QStringLiteral("ru"));
    }
    if (pripady.isEmpty())
        return QStringLiteral("ru");
    return QStringLiteral("case ") + pripady.join(u' ') + QStringLiteral(" else ru end");
}

} // namespace

// The budget lines the user works with, each kind a select of the work table's columns, in the
// order the refill writes them: the year's lines of the accounting budget (VRATSTMTROZP2004),
// the line of no budget, the 99 lines of centre 1105 and the fixed lines of the centres 1102 to
// 1104 where the accounting budget has no line of their centre, item and account, each with
// its budget. These are the line's budget rules: the refill writes every line by them, the
// budget check reads one line by them, as the rows are at that moment. Narrowed to a line, each
// select gives that line alone (the accounting budget's through its codes' indexes) and a kind
// that cannot give it is left out.
QStringList vyberyRiadkov(const KontextPenazi &k, const RiadokRozpoctu *riadok)
{
    QStringList vybery;
    const auto pridaj = [&](const PridanyRiadok &r, const QString &select) {
        if (!riadok || r.je(*riadok))
            vybery << select;
    };
    if (lenNerozpoctova(k)) {
        pridaj(nerozpoctovaPolozka(), hodnotyPridaneho(nerozpoctovaPolozka(), QStringLiteral("0")));
        return vybery;
    }
    vybery << stlpceVyberu({QStringLiteral("hs"), rozpocetUctovnehoRiadku(k), QStringLiteral("cerp_rs"), QStringLiteral("0"),
                            QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                            QStringLiteral("ucet"), QStringLiteral("popis"), QStringLiteral("od"), QStringLiteral("sk"),
                            QStringLiteral("tr"), QStringLiteral("pt"), QStringLiteral("pol"), QStringLiteral("zdroj"),
                            QStringLiteral("kodeu")})
        + rozpocetRoka(k) + (riadok ? QStringLiteral(" and") + riadok->podmienka() : QString());
    if (obmedzeniePovoluje(QStringLiteral("9999"), k.zoznamObmedzenia))
        pridaj(nerozpoctovaPolozka(), hodnotyPridaneho(nerozpoctovaPolozka(), QStringLiteral("0")));

    // The 99 lines of centre 1105, one per two-digit sub-code in ucet; their budgets the sums
    // of the year's documents of event 357 5<sub-code>, summed by event in one pass over the
    // journal.
    if (obmedzeniePovoluje(QStringLiteral("1105"), k.zoznamObmedzenia)) {
        QStringList podkody;
        for (const QString &p : podkody1105())
            if (!riadok || pevnaPolozka(QStringLiteral("1105"), p, QStringLiteral("642026"), QString()).je(*riadok))
                podkody << QStringLiteral("select ") + sql::quote(p) + QStringLiteral(" as ucet");
        if (!podkody.isEmpty()) {
            const PridanyRiadok r = pevnaPolozka(QStringLiteral("1105"), QString(), QStringLiteral("642026"), QStringLiteral("Soc.dávky"));
            const QString udalosti = podkody.size() == 1 ? QStringLiteral(" where udal=") + sql::quote(udal1105(riadok->ucet))
                                                         : QStringLiteral(" where udal like ") + sql::quote(udal1105(QStringLiteral("%")));
            vybery << (k.kontrolaUcto
                           ? QString(hodnotyPridaneho(r, najmenej1(QStringLiteral("dc.suma_dc")), QStringLiteral("k.ucet"))
                                 + QStringLiteral(" from (") + podkody.join(QStringLiteral(" union all "))
                                 + QStringLiteral(") k left join (select udal as udal_dc, sum(suma) as suma_dc from ") + transRoku(k, "trans_dc")
                                 + udalosti + QStringLiteral(" group by udal) dc on dc.udal_dc=") + sql::quote(udal1105(QString()))
                                 + QStringLiteral("+rtrim(k.ucet)"))
                           : QString(hodnotyPridaneho(r, QStringLiteral("0"), QStringLiteral("k.ucet")) + QStringLiteral(" from (")
                                 + podkody.join(QStringLiteral(" union all ")) + QStringLiteral(") k")));
        }
    }

    // The lines of the centres 1102 to 1104, when the accounting budget has none of their
    // centre, item and account; their budgets from the year's accounting documents.
    for (const PevnyRiadok &p : pevneRiadky) {
        const QString hs = QLatin1String(p.hs);
        if (!obmedzeniePovoluje(hs, k.zoznamObmedzenia))
            continue;
        const PridanyRiadok r = pevnaPolozka(hs, QLatin1String(p.ucet), QLatin1String(p.pol), QString::fromUtf8(p.popis));
        pridaj(r, hodnotyPridaneho(r, k.kontrolaUcto ? rozpocetZDokladov(k, QLatin1String(p.udal)) : QStringLiteral("0"))
                      + QStringLiteral(" where not exists (select hs") + rozpocetRoka(k) + QStringLiteral(" and hs=") + sql::quote(hs)
                      + QStringLiteral(" and pol=") + sql::quote(r.pol) + QStringLiteral(" and ucet=") + sql::quote(r.ucet) + u')');
    }
    return vybery;
}

bool lenNerozpoctova(const KontextPenazi &kontext)
{
    const QString &stredisko = kontext.strediskoLenNerozpoctove;
    return !stredisko.isEmpty() && kontext.stredisko == stredisko;
}

RozpocetRiadku rozpocetRiadku(const RiadokRozpoctu &riadok, sql::Connection &spojenie, const KontextPenazi &kontext)
{
    RozpocetRiadku v;
    const QStringList vybery = vyberyRiadkov(kontext, &riadok);
    if (vybery.isEmpty()) {
        v.stav = RozpocetRiadku::Nedrzany;
        return v;
    }
    // The line held twice counts the lower budget.
    const QString statement = QStringLiteral("select count(*), min(isnull(r.rozpocet,0)) from (")
        + vybery.join(QStringLiteral(" union all ")) + QStringLiteral(") r");
    qint64 pocet = 0;
    Suma rozpocet;
    if (!pocetASuma(spojenie, statement, &pocet, &rozpocet)) {
        v.statement = statement;
        return v;
    }
    v.stav = pocet > 0 ? RozpocetRiadku::Drzany : RozpocetRiadku::Nedrzany;
    v.rozpocet = pocet > 0 ? rozpocet : Suma();
    return v;
}
