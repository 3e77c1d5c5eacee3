// The recomputation's retired form NAPLNFAKTSUMU, with its steps for the invoices naming several
// documents and the postings paired by hand, as it works the sums out on the agenda's own
// table, statement by statement. The run (reconciliation/Kontroly.cpp) calls none of it: it
// works the sums out from the ledger of payments on its work table.

#include "reconciliation/VyradenePrepocty.h"

#include "budget/KontextPenazi.h"
#include "budget/SpojeUctovnictva.h"
#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/CitaniaZapisu.h"
#include "reconciliation/PriebehPrepoctu.h"
#include "reconciliation/Uctovnictvo.h"
#include "register/ZaklOknoDotaz.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using namespace prepocty;

namespace {

bool viacDokladovJednouFakturou(const Beh &b, const QString &tail);
bool naplnFaktSumuCezRucnePary(const Beh &b, const QString &tail);

// The order in which documents were entered, as a text that sorts so: the record key is the
// server's time stamp "dd Mon yyyy hh:mi:ss:mmm", here year, month (a letter A to L), day and
// time. Texts of another form sort as they come; the key itself breaks ties.
QString poradieZapisu(const QString &t)
{
    const QString k = t + QStringLiteral(".tmst");
    return QStringLiteral("substring(%1,8,4)+char(64+(charindex(substring(%1,4,3),'JanFebMarAprMayJunJulAugSepOctNovDec')+2)/3)"
                          "+substring(%1,1,2)+substring(%1,13,12)")
        .arg(k);
}

// A document's amount as it takes a share of a payment: nothing for none or below zero.
QString sumaNaPodiel(const QString &t)
{
    return QStringLiteral("case when ") + t + QStringLiteral(".p_dan>0 then ") + t + QStringLiteral(".p_dan else 0 end");
}

// A document's amount as a step shares a payment (`suma`), and what joins it to the document d
// (`spoj`). These forms work on the agenda's own table, whose sums each step adds to from zero:
// every document takes up to its amount (sumaNaPodiel), whatever the sum `uz` it adds to.
struct ZvysokNaPodiel {
    QString suma;
    QString spoj;
};

ZvysokNaPodiel zvysokNaPodiel(const Beh &, const QString &, const QString &)
{
    return {sumaNaPodiel(QStringLiteral("d")), QString()};
}

// What the shares of a step give each document of the run's agenda, in cents.
struct PodielDokladu {
    qint64 fakturovane = 0;
    qint64 zaplatene = 0;
};

using PodielyZdrojov = QHash<QString, PodielDokladu>;

// The sources of a statement's rows (agenda_pd, tmst_pd, idvl_m, poradie_m, poradie_pd, suma_pd,
// p_pd, zdroj1, zdroj2: a row for each document a source reaches; the source is told by zdroj1,
// zdroj2 and idvl_m) shared one after another in the order of zdroj1, zdroj2, each among its
// documents in their order (by agenda, the number's place poradie_m — a whole number, or with
// `miestoTextom` a text —, the order of entry, the key): each takes up to what is left of what
// it may take (p_pd, less what the earlier sources gave it) of what the earlier ones left, the
// last whatever is left. The shares of the run's agenda's documents are added to `podiely` (its
// member `kam`). False after a reported failure.
bool rozdelZdroje(const Beh &b, const QString &dotaz, PodielyZdrojov &podiely, qint64 PodielDokladu::*kam, bool miestoTextom = false)
{
    sql::Select q(*b.vstupy.spojenie, dotaz);
    if (!citaj(q))
        return false;
    struct Riadok {
        int agenda;
        QString kluc, faktura, poradieZapisu;
        QString miesto;
        qint64 suma, moze;
        QString zdroj1;
        qint64 zdroj2;
    };
    std::vector<Riadok> riadky;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next())
            riadky.push_back({q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(5).toString(),
                              miestoTextom ? q.value(4).toString() : QStringLiteral("%1").arg(q.value(4).toLongLong(), 12, 10, QLatin1Char('0')),
                              naCenty(q.value(6)), std::max<qint64>(naCenty(q.value(7)), 0), q.value(8).toString(), q.value(9).toLongLong()});
    std::stable_sort(riadky.begin(), riadky.end(), [](const Riadok &a, const Riadok &b) {
        return std::tie(a.zdroj1, a.zdroj2, a.faktura, a.agenda, a.miesto, a.poradieZapisu, a.kluc)
               < std::tie(b.zdroj1, b.zdroj2, b.faktura, b.agenda, b.miesto, b.poradieZapisu, b.kluc);
    });
    const int agendaBehu = int(poradieAgendy(b.vstupy.agenda));
    // What each document may still take, by its agenda and key.
    QHash<QString, qint64> zostava;
    for (std::size_t i = 0; i < riadky.size();) {
        std::size_t j = i;
        while (j < riadky.size() && riadky[j].zdroj1 == riadky[i].zdroj1 && riadky[j].zdroj2 == riadky[i].zdroj2 && riadky[j].faktura == riadky[i].faktura)
            ++j;
        qint64 zvysok = riadky[i].suma;
        for (std::size_t r = i; r < j; ++r) {
            const Riadok &x = riadky[r];
            const QString kto = QString::number(x.agenda) + u'|' + x.kluc;
            const qint64 moze = zostava.contains(kto) ? zostava.value(kto) : x.moze;
            const qint64 podiel = r + 1 == j ? zvysok : std::clamp<qint64>(zvysok, 0, moze);
            zvysok -= podiel;
            zostava[kto] = std::max<qint64>(moze - podiel, 0);
            if (x.agenda == agendaBehu)
                podiely[x.kluc].*kam += podiel;
        }
        i = j;
    }
    return true;
}

// The shares added to the sums of the documents of `t` that meet `podmienka` (terms after
// "and"), through a work table of them: the paid sums, and with `fakturovane` the invoiced
// ones; false after a reported failure.
bool pripisPodiely(const Beh &b, const PodielyZdrojov &podiely, const QString &t, const QString &podmienka, bool fakturovane = true)
{
    if (podiely.isEmpty())
        return true;
    const QString tabulka = QStringLiteral("#podiely_zdrojov");
    if (!vykonaj(b.vstupy, QStringLiteral("select tmst as tmst_v, SumaFakt as fa_v, UhrFakt as uhr_v into ") + tabulka + QStringLiteral(" from ") + t
                 + QStringLiteral(" where 1=0")))
        return false;
    QStringList hodnoty;
    for (auto it = podiely.cbegin(); it != podiely.cend(); ++it)
        hodnoty << u'(' + sql::quote(it.key()) + u',' + sql::number(double(it->fakturovane) / 100.0, 2) + u','
                       + sql::number(double(it->zaplatene) / 100.0, 2) + u')';
    hodnoty.sort();
    bool ok = true;
    for (qsizetype i = 0; ok && i < hodnoty.size(); i += 500)
        ok = vykonaj(b.vstupy, QStringLiteral("insert into ") + tabulka + QStringLiteral(" (tmst_v, fa_v, uhr_v) values ") + hodnoty.mid(i, 500).join(u','));
    ok = ok
         && vykonaj(b.vstupy, QStringLiteral("update ") + t + QStringLiteral(" set ")
                    + (fakturovane ? QStringLiteral("SumaFakt=isnull(SumaFakt,0)+x.fa_v, ") : QString()) + QStringLiteral("UhrFakt=isnull(UhrFakt,0)+x.uhr_v from ")
                    + tabulka + QStringLiteral(" x where ") + t + QStringLiteral(".tmst=x.tmst_v") + podmienka);
    return vykonaj(b.vstupy, QStringLiteral("drop table ") + tabulka) && ok;
}

// The documents a source reaches in the run's agenda and in the agendas `ine`: the union of
// `vyber` of each (a select of its table as d, with its place as agenda_pd).
QString dokladyAgend(const Beh &b, const QStringList &ine, const std::function<QString(const QString &agenda)> &vyber)
{
    QStringList casti;
    for (const QString &a : QStringList{b.vstupy.agenda} + ine)
        casti << vyber(a);
    return casti.join(QStringLiteral(" union all "));
}

// The document d of the agenda has the number `cislo` (an expression), both trimmed; an order
// (a whole number) is found by its number's index.
QString cisloDokladuJe(const QString &agenda, const QString &cislo)
{
    const QString text = QStringLiteral("LTrim(RTrim(d.cislo))=LTrim(RTrim(") + cislo + QStringLiteral("))");
    return agenda == QLatin1String("objednavky") ? QStringLiteral("d.cislo=try_convert(bigint, LTrim(RTrim(") + cislo + QStringLiteral("))) and ") + text
                                                 : text;
}

// The year's paid invoices of the documents of `t` that meet `doklady` (a condition on t's
// columns, unqualified: the restriction and the tail), and their counted postings summed by
// the invoice's number and partner and by budget key as the derived table `pl` with the
// condition that joins it to the documents of t (outside centre 1105 the condition adds).
struct PlateneFaktury {
    QString tabulka;             // " (select ... group by ...) pl"
    QString podmienka;           // the join to the documents of t
};

PlateneFaktury plateneFaktury(const Beh &b, const QString &t, const QString &doklady, bool zmluvy)
{
    const QString stlpec = parovaciStlpec(zmluvy);
    auto orezMale = [&](const QString &c) -> QString {
        return QStringLiteral("rtrim(") + c + QStringLiteral(")");
    };
    const QString dc = transRoku(b.vstupy, "trans_dc");
    // C8. The year's paid invoices for every document the paid sums below can reach, found
    // without a list of every document's number. A number without a leading blank that reaches a
    // document is the number of that document (of the selected ones), so in the orders, whose
    // own contract reference decides, it is left out only when every order of that number
    // holds several contract numbers: the lists are those of the few such orders. In the
    // other agendas the reference is the invoice's own. A number with a leading blank reaches
    // a document of the number without it and is looked up among the documents' numbers.
    const QString cisloDokladu = orezMale(QStringLiteral("cislo"));
    const QString cisloFaktury = zmluvy ? QStringLiteral("rtrim(ltrim(") + stlpec + QStringLiteral("))") : orezMale(stlpec);
    const auto cislaDokladov = [&](const QString &podmienka) -> QString {
        return QStringLiteral("(select ") + cisloDokladu + QStringLiteral(" from ") + t + QStringLiteral(" where 1=1 ") + podmienka + doklady
               + u')';
    };
    // Whether the number starts with a blank: it differs from itself without its leading
    // blanks (a trailing blank does not count, as in a LIKE ' %'; on the embedded engine this
    // costs a fraction of the pattern's test, made for every paid invoice).
    const QString bezMedzery = QStringLiteral("ltrim(") + cisloFaktury + QStringLiteral(")=") + cisloFaktury;
    const QString sMedzerou = QStringLiteral("ltrim(") + cisloFaktury + QStringLiteral(")<>") + cisloFaktury;
    QString cislaPlatenych;
    if (b.vstupy.agenda == QLatin1String("objednavky")) {
        const QString jedna = QStringLiteral(" and isnull(zmluva,'') not like '%,%'");
        const QString viac = QStringLiteral(" and zmluva like '%,%' and cislo is not null");
        cislaPlatenych = QStringLiteral(" and ((") + bezMedzery + QStringLiteral(" and (") + cisloFaktury + QStringLiteral(" not in ")
                         + cislaDokladov(viac) + QStringLiteral(" or ") + cisloFaktury + QStringLiteral(" in ")
                         + cislaDokladov(jedna + QStringLiteral(" and ") + cisloDokladu + QStringLiteral(" in ") + cislaDokladov(viac))
                         + QStringLiteral(")) or (") + sMedzerou + QStringLiteral(" and ") + cisloFaktury + QStringLiteral(" in ")
                         + cislaDokladov(jedna) + QStringLiteral("))");
    } else {
        cislaPlatenych = QStringLiteral(" and isnull(zmluva,'') not like '%,%' and (") + bezMedzery + QStringLiteral(" or ")
                         + cisloFaktury + QStringLiteral(" in ") + cislaDokladov(QString()) + u')';
    }
    // A paid invoice counts when one of its journal lines has a counted posting on one of the
    // user's budget lines. The postings' keys are looked up joined in the list of the lines'
    // keys: the embedded engine makes the list once and looks each posting up in it, where a
    // comparison column by column would look the lines up for every posting.
    // Where no work table bounds the run, the lines are those of the documents it recomputes
    // (a posting counts for a document only on its own line): the line's, for the
    // recomputation of a line, not every line of the agenda's year.
    const QString zdrojRiadkov = !b.vstupy.vsetkyDoklady ? riadkyBehu(b) : riadkyBehu(b) + QStringLiteral(" where 1=1") + doklady;
    const auto naRiadkoch = [&zdrojRiadkov](const QString &r) -> QString { return rozpisNaRiadkoch(zdrojRiadkov, r); };
    const QString naRiadkochZaplatene = dc + QStringLiteral(" where ")
                                        + nazvany(rozpisRiadku, transRoku(b.vstupy, "trans_ro") + QStringLiteral("  where ") + zapocitanyRozpis() + QStringLiteral(" and ")
                                                                    + naRiadkoch(QString()));
    const QString sCislom = rokPredpisu(b.vstupy) + QStringLiteral(" and uhradene<>0 ")
                            + QStringLiteral(" and len(") + stlpec + QStringLiteral(")>0");
    // C9's sums: the counted postings of the paid invoices summed by the invoice's number and
    // partner and by budget key, each sum to be added to the documents of that number,
    // partner and key outside centre 1105. A posting counts once for each invoice row it
    // belongs to (the distinct journal lines), as an amount rounded to the cent; a posting
    // without an amount adds nothing. The derived table's columns bear names no document
    // table has, so that the tail and the restriction, written with bare column names, still
    // name the document's columns; the budget key stays in the postings' six columns as
    // stored (rovnakyKluc).
    const QString ro = transRoku(b.vstupy, "trans_ro");
    const QString klucRo = stlpceKlucaRozpisu(QStringLiteral("ro"));
    // The orders' numbers are whole numbers: the invoice's number read as one leads the
    // grouping and the join (cisloAkoCele).
    const bool cele = celeCisla(b);
    const QString cisloPl = QStringLiteral("LTrim(RTrim(") + stlpec + QStringLiteral("))");
    const QString celePl = cele ? QStringLiteral("fa.cislo_n, ") : QString();
    // An invoice counts when one of its counted postings lies on one of the user's budget
    // lines: a posting summed here that lies on one shows it by itself, so the invoice's
    // other postings are looked at only for a posting on a key outside the lines.
    PlateneFaktury pf;
    const QString zaplatene = QStringLiteral("(select ") + stlpecNa(riadokFaktury) + QStringLiteral(" as idvl_pl, ")
                              + (cele ? cisloAkoCele(cisloPl) + QStringLiteral(" as cislo_n, ") : QString()) + cisloPl
                              + QStringLiteral(" as cislo_pl, LTrim(RTrim(ico)) as ico_pl from ") + PREDPISY(b.vstupy) + sCislom
                              + cislaPlatenych + QStringLiteral(") fa");
    const QString riadky = QStringLiteral("(select distinct ") + stlpecNa(rozpisRiadku) + u',' + stlpecZ(riadokFaktury) + QStringLiteral(" from ") + dc
                           + QStringLiteral(") dc");
    const QString zapocitane = QStringLiteral("dc.") + stlpecZ(riadokFaktury) + QStringLiteral("=fa.idvl_pl and ") + spojene(rozpisRiadku, QStringLiteral("ro"), QStringLiteral("dc"))
                               + QStringLiteral(" and ") + zapocitanyRozpis(QStringLiteral("ro")) + QStringLiteral(" and ro.sumaro is not null")
                               + QStringLiteral(" and not ") + rucneParovany(b.vstupy, QStringLiteral("ro"))
                               + QStringLiteral(" and (") + naRiadkoch(QStringLiteral("ro")) + QStringLiteral(" or ") + nazvany(riadokFaktury, naRiadkochZaplatene, QStringLiteral("fa.idvl_pl")) + QStringLiteral(")");
    pf.tabulka = QStringLiteral(" (select ") + celePl + QStringLiteral("fa.cislo_pl, fa.ico_pl, ") + klucRo + QStringLiteral(", sum(round(ro.sumaro,2)) as suma_pl")
                 + QStringLiteral(" from ") + zaplatene + QStringLiteral(", ") + riadky + QStringLiteral(", ") + ro + QStringLiteral(" ro where ") + zapocitane
                 + QStringLiteral(" group by ") + celePl + QStringLiteral("fa.cislo_pl, fa.ico_pl, ") + klucRo + QStringLiteral(") pl");
    pf.podmienka = (cele ? QStringLiteral("pl.cislo_n=") + t + QStringLiteral(".cislo and ") : QString())
                   + orezMale(t + QStringLiteral(".cislo")) + QStringLiteral("=pl.cislo_pl and ")
                   + orezMale(t + QStringLiteral(".rodcis")) + QStringLiteral("=pl.ico_pl and ") + rovnakyKluc(t, QStringLiteral("pl"));
    return pf;
}

// A voucher's budget line as one text (centre 1105 as its centre alone: it takes postings of any
// line), so that the vouchers sharing a source are those of one line.
QString klucDokladu(const QString &d)
{
    QStringList kody;
    for (const char *k : {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"})
        kody << QStringLiteral("isnull(RTrim(") + d + u'.' + QLatin1String(k) + QStringLiteral("),'')");
    return QStringLiteral("case when ") + d + QStringLiteral(".hs='1105' then '1105' else ") + kody.join(QStringLiteral("+'|'+")) + QStringLiteral(" end");
}

bool naplnFaktSumu(const Beh &b, const QString &tail, const QString &marker)
{
    if (tail == bezAktualizacie)
        return true;
    const bool zmluvy = marker == QLatin1String("dod_zmluvy");
    const QString t = tabulkaAgendy(b.vstupy, b.vstupy.agenda);
    // Every statement stays within the documents the zeroing reached.
    const QString r = rozsah(b);

    // C2. Zeroing.
    if (!vykonaj(b.vstupy, QStringLiteral("update ") + t + QStringLiteral(" set SumaFakt=0, UhrFakt=0,zvysp_dan=0 where 1=1 ") + r + tail))
        return false;
    if (!b.vstupy.kontrolaUcto)
        return true;

    auto priebeh = std::make_unique<Priebeh>(500);
    auto info = [&](const QString &line2) {
        if (priebeh)
            priebeh->info(line2);
    };

    // Steps C5 to C7 join the documents with the year's invoices summed by number and
    // partner: one pass over the invoices rather than one for every document. A document
    // without an invoice keeps the 0 of the zeroing.
    // C5 to C7 in one pass: the invoiced sum; the register number of one invoice (of
    // several, the lowest) where the invoiced sum is above zero; centre 1105 settled by
    // invoice. A document's other values stay as they were.
    info(QStringLiteral("1.SUMAFAKT"));
    if (b.vstupy.cisloFaktury)
        info(QStringLiteral("2.CFAKTURY"));
    info(QStringLiteral("3.UhrFakt=UhrFakt+"));
    {
        // Centre 1105 is paid the invoices' total less their counted postings that hand pairs
        // name.
        const std::optional<bool> s = suRucnePary(b.vstupy);
        if (!s)
            return false;
        const bool uhrady1105 = *s;
        const SumyFaktur fa = sumyFaktur(b, t, zmluvy, QString(), uhrady1105);
        if (!vykonaj(b.vstupy, QStringLiteral("update ") + t + QStringLiteral(" set SumaFakt=fa.suma_fa")
                     + (b.vstupy.cisloFaktury ? QStringLiteral(", cfaktury=case when fa.suma_fa>0 then fa.evc_fa else cfaktury end") : QString())
                     + QStringLiteral(", UhrFakt=case when hs='1105' then isnull(UhrFakt,0)+fa.") + (uhrady1105 ? QStringLiteral("uhr_fa") : QStringLiteral("suma_fa"))
                     + QStringLiteral(" else UhrFakt end from") + fa.tabulka
                     + QStringLiteral(" where ") + fa.podmienka + u' ' + r + tail))
            return false;
    }

    // C8. The year's paid invoices paired with the selected documents (plateneFaktury).
    const PlateneFaktury pf = plateneFaktury(b, t, r + tail, zmluvy);

    // C9. The counted postings of the paid invoices on their documents' own budget lines, in
    // one statement: the postings summed by the invoice's number and partner and by budget
    // key (plateneFaktury), each sum added to the documents of that number, partner and key
    // outside centre 1105.
    // The form "update T set ... from (...) x where" reads the same on both engines.
    info(QStringLiteral("4."));
    if (!vykonaj(b.vstupy, QStringLiteral("update ") + t + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+pl.suma_pl from") + pf.tabulka
                    + QStringLiteral(" where ") + pf.podmienka + r + QStringLiteral(" and hs<>'1105'") + tail))
        return false;
    priebeh.reset();

    // C11. Invoices naming several documents, postings paired by hand.
    if (!viacDokladovJednouFakturou(b, tail))
        return false;
    if (!naplnFaktSumuCezRucnePary(b, tail))
        return false;
    // C12. Cash-desk payments of vouchers.
    if (b.vstupy.agenda == QLatin1String("platobne")) {
        const QString v = tabulkaAgendy(b.vstupy, QStringLiteral("platobne"));
        const QString ro = transRoku(b.vstupy, "trans_ro");
        const QString dc = transRoku(b.vstupy, "trans_dc");
        // The postings on the voucher's own budget line.
        const QString rozpisyDokladu = ro + QStringLiteral(" where ") + rovnakyKluc(v, QString());
        const QString pokladna = QStringLiteral(" and ") + pokladnaNazyva(QStringLiteral("LTrim(RTrim(") + v + QStringLiteral(".cislo))"));
        // Vouchers that share a number share each cash-desk journal line as every payment is
        // shared (podielyPlatieb): among all the vouchers of its number it reaches (outside
        // centre 1105 those with a posting of the line on their budget line, in it those of a
        // line with any posting), in the order they were entered. Where no two vouchers share
        // a number each takes the lines of its number whole, as below.
        sql::Select spolocne(*b.vstupy.spojenie, QStringLiteral("select count(*) from (select LTrim(RTrim(cislo)) as c from ")
                                                      + tabulkaAgendy(b.vstupy, QStringLiteral("platobne"))
                                                      + QStringLiteral(" where Len(cislo)>0 group by LTrim(RTrim(cislo)) having count(*)>1) d"));
        if (!citaj(spolocne) || spolocne.recCount() == 0)
            return false;
        const bool delit = spolocne.value(1).toLongLong() > 0;
        // A cash-desk journal line of a paid invoice of the year pays through that invoice (its
        // postings are the invoice's), never also through the cash desk.
        const QString pr = QStringLiteral("pr");
        const auto mimoFaktury = [&](const QString &riadok) -> QString {
            return QStringLiteral(" and not exists (select 1 from ") + PREDPISY(b.vstupy) + u' ' + pr + QStringLiteral(" where ") + stlpecNa(riadokFaktury, pr)
                   + u'=' + riadok + u'.' + stlpecZ(riadokFaktury) + QStringLiteral(" and pr.uhradene<>0 and Right(pr.dat_pln,4)=")
                   + sql::quote(b.vstupy.rok) + u')';
        };
        // What a cash-desk journal line pays a voucher: each of its postings once, those counted
        // (in the states the drawing counts) that no hand pair names, on the voucher's own budget
        // line (in centre 1105 on any line), so that a line split over two budget lines pays
        // each voucher its own line's part. `riadok` the journal line, `doklad` the voucher.
        const QString rp = QStringLiteral("rp");
        const auto postingyRiadku = [&](const QString &riadok, const QString &doklad) -> QString {
            return spojene(rozpisRiadku, rp, riadok) + QStringLiteral(" and ") + zapocitanyRozpis(rp) + QStringLiteral(" and not ")
                   + rucneParovany(b.vstupy, rp) + QStringLiteral(" and (") + doklad + QStringLiteral(".hs='1105' or ") + rovnakyKluc(doklad, rp) + u')';
        };
        const auto zaplateneRiadkom = [&](const QString &riadok, const QString &doklad) -> QString {
            return QStringLiteral("(select isnull(round(sum(round(rp.sumaro,2)),2),0) from ") + ro + u' ' + rp + QStringLiteral(" where ")
                   + postingyRiadku(riadok, doklad) + u')';
        };
        // Vouchers sharing a number share each journal line's postings on their line, line by
        // line (rozdelZdroje): each takes up to what the run's earlier steps and the earlier
        // lines left of its amount (zvysokNaPodiel).
        PodielyZdrojov podiely;
        if (delit) {
            const QString d = QStringLiteral("d");
            const ZvysokNaPodiel z = zvysokNaPodiel(b, QStringLiteral("platobne"), QStringLiteral("UhrFakt"));
            if (!rozdelZdroje(b, QStringLiteral("select agenda_pd, tmst_pd, kluc_pd as idvl_m, 0 as poradie_m, poradie_pd, suma_pd, p_pd, iddc_pd as zdroj1,")
                                  + QStringLiteral(" 0 as zdroj2 from (select d.tmst as tmst_pd, ") + QString::number(int(MiestoAgendy::Platobne))
                                  + QStringLiteral(" as agenda_pd, ") + zaplateneRiadkom(QStringLiteral("dc"), d) + QStringLiteral(" as suma_pd, ") + z.suma
                                  + QStringLiteral(" as p_pd, dc.IDdc as iddc_pd, ") + klucDokladu(d) + QStringLiteral(" as kluc_pd, ") + poradieZapisu(d)
                                  + QStringLiteral(" as poradie_pd from ") + tabulkaAgendy(b.vstupy, QStringLiteral("platobne")) + QStringLiteral(" d") + z.spoj
                                  + QStringLiteral(", ") + dc + QStringLiteral(" dc where Len(d.cislo)>0 and ") + cisloPokladne(QStringLiteral("dc"))
                                  + QStringLiteral("=LTrim(RTrim(d.cislo))") + mimoFaktury(QStringLiteral("dc")) + QStringLiteral(" and ((d.hs<>'1105' and ")
                                  + nazvany(rozpisRiadku, ro + QStringLiteral(" where ") + rovnakyKluc(d, QString()), QStringLiteral("dc.IDdc"))
                                  + QStringLiteral(") or (d.hs='1105' and ") + nazvany(rozpisRiadku, ro, QStringLiteral("dc.IDdc")) + QStringLiteral("))) z"),
                              podiely, &PodielDokladu::zaplatene))
                return false;
        }
        // The addition to the vouchers of `kde` (the terms after "where"): the journal lines of
        // `riadky` of the voucher's number, or its shares.
        const auto pridaj = [&](const QString &riadky, const QString &kde) -> bool {
            if (delit)
                return pripisPodiely(b, podiely, v, QStringLiteral(" and ") + kde, false);
            return vykonaj(b.vstupy, QStringLiteral("update ") + v + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+isnull(") + QStringLiteral(" (select round(sum(round(rp.sumaro,2)),2) from ")
                   + dc + QStringLiteral(" pk, ") + ro + u' ' + rp + QStringLiteral(" where ") + nazvany(rozpisRiadku, riadky) + pokladna
                   + mimoFaktury(QStringLiteral("pk")) + QStringLiteral(" and ") + postingyRiadku(QStringLiteral("pk"), v) + QStringLiteral("),0) where ") + kde);
        };
        const QString cisloDokladu = QStringLiteral("LTrim(RTrim(") + v + QStringLiteral(".cislo))");
        if (!pridaj(rozpisyDokladu, QStringLiteral("hs<>'1105' and ")
                                                + pokladnouNazvane(cisloDokladu, dc + QStringLiteral(" where 1=1  and ") + nazvany(rozpisRiadku, rozpisyDokladu))
                                                + QStringLiteral(" ")
                                                + QStringLiteral(" and ") + riadokMedziRiadkami(riadkyBehu(b)) + QStringLiteral(" and Len(cislo)>0 ")
                                                + QStringLiteral(" and ") + riadokRozpisov(ro + u' ') + tail))
            return false;
        if (!pridaj(ro, QStringLiteral("hs='1105' and Len(cislo)>0 and ")
                                    + pokladnouNazvane(cisloDokladu, dc + QStringLiteral(" where ") + nazvany(rozpisRiadku, ro)) + obmedzenie(b, false, false)
                                    + QStringLiteral(" and ") + obmedzenieNaRozpisoch(b.vstupy.druhObmedzenia, ro) + tail))
            return false;
    }
    return true;
}

} // namespace

bool NAPLNFAKTSUMU(const QString &tail, const QString &marker)
{
    return naplnFaktSumu(Beh{vstupySedenia()}, tail, marker);
}

namespace {

bool viacDokladovJednouFakturou(const Beh &b, const QString &tail)
{
    if (tail == bezAktualizacie)
        return true;
    const bool zmluvy = b.vstupy.agenda == QLatin1String("dod_zmluvy");
    // The invoices are those on the lines of any document of the agenda; the sums go to
    // the documents the run recomputes.
    const QString tabulka = tabulkaAgendy(b.vstupy, b.vstupy.agenda);
    const QString t = tabulkaAgendy(b.vstupy, b.vstupy.agenda);
    const QString ro = transRoku(b.vstupy, "trans_ro");
    const QString dc = transRoku(b.vstupy, "trans_dc");
    // Invoices naming several documents are few: that test comes first, so that the year's
    // other invoices are passed over after one look at their number. Where no restriction
    // narrows them they are the write's or run's one read.
    QString podmienka;
    if (!b.vstupy.obmedzenie.isEmpty())
        podmienka = QStringLiteral(" and ")
                    + nazvany(riadokFaktury, dc + QStringLiteral(" where ")
                                                 + nazvany(rozpisRiadku, ro + QStringLiteral("  where ") + zapocitanyRozpis() + QStringLiteral(" and ")
                                                                             + rozpisNaRiadkoch(tabulka) + QStringLiteral(" and ")
                                                                             + rozpisNaRiadkoch(riadkyBehu(b)) + u' '));
    std::optional<FakturyViacerych> precitane;
    if (podmienka.isEmpty())
        precitane = fakturyViacerychBehu(b.vstupy, zmluvy);
    else
        precitane = fakturyViacerych(b.vstupy, parovaciStlpec(zmluvy), podmienka);
    if (!precitane)
        return false;
    // The numbers each invoice names, with their places in its list, as a work table.
    QStringList hodnoty;
    for (const auto &[idvl, zoznam] : *precitane) {
        int poradie = 0;
        for (const QString &cislo : cislaFaktury(zoznam))
            hodnoty << u'(' + sql::quote(idvl) + u',' + sql::quote(cislo) + u',' + QString::number(++poradie) + u')';
    }
    if (hodnoty.isEmpty())
        return true;
    const QString menovane = QStringLiteral("#menovane");
    if (!vykonaj(b.vstupy, QStringLiteral("select ") + stlpecNa(riadokFaktury) + QStringLiteral(" as idvl_m, ") + parovaciStlpec(zmluvy)
                 + QStringLiteral(" as cislo_m, 0 as poradie_m, ico as ico_m into ") + menovane + QStringLiteral(" from ") + PREDPISY(b.vstupy)
                 + QStringLiteral(" where 1=0")))
        return false;
    // The work table goes whether the statements below went or not.
    const auto zmaz = [&menovane, &b](bool ok) { return vykonaj(b.vstupy, QStringLiteral("drop table ") + menovane) && ok; };
    for (qsizetype k = 0; k < hodnoty.size(); k += 500)
        if (!vykonaj(b.vstupy, QStringLiteral("insert into ") + menovane + QStringLiteral(" (idvl_m, cislo_m, poradie_m) values ")
                     + hodnoty.mid(k, 500).join(u',')))
            return zmaz(false);
    // A list names documents of the invoice's own partner: its partner beside each number,
    // found by the invoices' id.
    if (!vykonaj(b.vstupy, QStringLiteral("update ") + menovane + QStringLiteral(" set ico_m=LTrim(RTrim(pr.ico)) from ") + PREDPISY(b.vstupy)
                 + QStringLiteral(" pr where ") + stlpecNa(riadokFaktury, QStringLiteral("pr")) + u'=' + menovane + QStringLiteral(".idvl_m")))
        return zmaz(false);
    // Each invoice's postings, all of them whatever their state and line: their total, and
    // their sums by budget key.
    const QString faktura = QStringLiteral("(select distinct idvl_m from ") + menovane + QStringLiteral(") f, ") + ro
                            + QStringLiteral(" ro where ")
                            + nazyva(rozpisRiadku, dc + QStringLiteral(" where ") + stlpecZ(riadokFaktury) + QStringLiteral("=f.idvl_m"));
    const QString spolu = QStringLiteral("(select f.idvl_m as idvl_s, round(sum(ro.sumaro),2) as suma_s from ") + faktura
                          + QStringLiteral(" group by f.idvl_m) s");
    const QString klucRo = stlpceKlucaRozpisu(QStringLiteral("ro"));
    // Of them only a counted posting pays (in the states the drawing counts), and one a hand pair
    // names pays through its hand pairs alone (rucneParovany).
    const QString naKluci = QStringLiteral("(select f.idvl_m as idvl_k, ") + klucRo
                            + QStringLiteral(", sum(case when ") + zapocitanyRozpis(QStringLiteral("ro")) + QStringLiteral(" and not ") + rucneParovany(b.vstupy, QStringLiteral("ro"))
                            + QStringLiteral(" then ro.sumaro else 0 end) as suma_k from ") + faktura
                            + QStringLiteral(" group by f.idvl_m, ") + klucRo + QStringLiteral(") k");
    // Each counted posting of the invoices that no hand pair names, one row: its journal line
    // (id_k) and number (porro_k), its budget key and amount. Grouped, so that the engine makes
    // the rows once and looks them up by the invoice rather than reading the postings again for
    // each document.
    const QString klucRozpisuK = stlpecZ(rozpisRiadku, QStringLiteral("ro")) + QStringLiteral(", ro.porro, ") + klucRo;
    const QString rozpisyK = QStringLiteral("(select f.idvl_m as idvl_k, ") + stlpecZ(rozpisRiadku, QStringLiteral("ro"))
                             + QStringLiteral(" as id_k, ro.porro as porro_k, ") + klucRo + QStringLiteral(", sum(ro.sumaro) as suma_k from ") + faktura
                             + QStringLiteral(" and ") + zapocitanyRozpis(QStringLiteral("ro")) + QStringLiteral(" and not ")
                             + rucneParovany(b.vstupy, QStringLiteral("ro")) + QStringLiteral(" and ro.sumaro is not null group by f.idvl_m, ") + klucRozpisuK
                             + QStringLiteral(") k");
    // The documents each invoice reaches: of a number it names, on the budget line of one of its
    // postings (`zdroj`, the postings as k), of the invoice's partner; those of the other agendas
    // an invoice's numbers name too among them. Each row: the document's agenda place and key,
    // the invoice, the number's place in its list, the order of entry, what its source paid
    // (`suma`), what the document may take (zvysokNaPodiel, `uz` the sum it is taken from) and
    // the columns `zdrojStlpce` that order the sources.
    QStringList kluc;
    for (const StlpecKluca &k : klucRozpisu)
        kluc << QString::fromLatin1(k.rozpis);
    const QString d = QStringLiteral("d");
    const auto dosiahnute = [&](const QString &zdroj, const QString &suma, const QString &uz, const QString &zdrojStlpce) -> QString {
        return QStringLiteral("select agenda_pd, tmst_pd, idvl_m, poradie_m, poradie_pd, suma_pd, p_pd, zdroj1, zdroj2 from (")
               + dokladyAgend(b, ineAgendy(b.vstupy.agenda, false), [&](const QString &agenda) -> QString {
                     const ZvysokNaPodiel z = zvysokNaPodiel(b, agenda, uz);
                     return QStringLiteral("select d.tmst as tmst_pd, ") + QString::number(int(poradieAgendy(agenda))) + QStringLiteral(" as agenda_pd, ")
                            + suma + QStringLiteral(" as suma_pd, ") + z.suma + QStringLiteral(" as p_pd, m.idvl_m, m.poradie_m, ") + zdrojStlpce
                            + QStringLiteral(", ") + poradieZapisu(d) + QStringLiteral(" as poradie_pd from ") + tabulkaAgendy(b.vstupy, agenda) + QStringLiteral(" d")
                            + z.spoj + QStringLiteral(", ") + menovane + QStringLiteral(" m, ") + zdroj + QStringLiteral(", ") + spolu
                            + QStringLiteral(" where ")
                            + (agenda == b.vstupy.agenda ? QStringLiteral("LTrim(RTrim(d.cislo))=LTrim(RTrim(m.cislo_m))")
                                                             : cisloDokladuJe(agenda, QStringLiteral("m.cislo_m")))
                            + QStringLiteral(" and RTrim(d.rodcis)=m.ico_m and k.idvl_k=m.idvl_m and s.idvl_s=m.idvl_m and ")
                            + rovnakyKluc(d, QStringLiteral("k"));
                 })
               + QStringLiteral(") z");
    };
    // The invoices' totals are shared invoice by invoice, their postings posting by posting (by
    // journal line and number), each among the documents it reaches (rozdelZdroje): a document
    // two lists name takes from the second only what the first left of its amount.
    PodielyZdrojov podiely;
    if (!rozdelZdroje(b, dosiahnute(naKluci, QStringLiteral("s.suma_s"), QStringLiteral("SumaFakt"), QStringLiteral("k.idvl_k as zdroj1, 0 as zdroj2")),
                      podiely, &PodielDokladu::fakturovane)
        || (!rozdelZdroje(b, dosiahnute(rozpisyK, QStringLiteral("k.suma_k"), QStringLiteral("UhrFakt"),
                                    QStringLiteral("k.id_k as zdroj1, k.porro_k as zdroj2")),
                         podiely, &PodielDokladu::zaplatene)))
        return zmaz(false);
    return zmaz(pripisPodiely(b, podiely, t, QStringLiteral(" and ") + riadokMedziRiadkami(riadkyBehu(b)) + tail));
}

bool naplnFaktSumuCezRucnePary(const Beh &b, const QString &tail)
{
    if (tail == bezAktualizacie)
        return true;
    const QString t = tabulkaAgendy(b.vstupy, b.vstupy.agenda);
    const QString fk = tabulkaUctovnictva(b.vstupy, TabulkaUctovnictva::RucnePary);
    const std::optional<bool> su = suRucnePary(b.vstupy);
    if (!su)
        return false;
    if (!*su)
        return true;
    // The postings in state N, V or U that a hand pair names: by their header and line number
    // (a pair without a posting id), or by those and their id (a pair with one); each with
    // its amount and with the numbers of the pairs that name it.
    const QString ro = transRoku(b.vstupy, "trans_ro");
    const QString bezId = fk + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpisy), sId = fk + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpis);
    const Spoj &parBezId = spojParu(DruhParu::NaRozpisy), &parSId = spojParu(DruhParu::NaRozpis);
    const QString klucRo = stlpceKlucaRozpisu(QString());
    // A posting as the hand pairs with a posting id name it: its header, line number and id.
    const QString rozpisParu = stlpceNa(parSId).join(QStringLiteral(", "));
    const QString rozpisy = QStringLiteral("(select ") + rozpisParu + QStringLiteral(", ") + klucRo + QStringLiteral(", sum(sumaro) as suma_r from ") + ro
                            + QStringLiteral(" where ") + zapocitanyRozpis() + QStringLiteral(" and (") + nazvany(parBezId, bezId) + QStringLiteral(" or ")
                            + nazvany(parSId, sId) + QStringLiteral(") group by ") + rozpisParu + QStringLiteral(", ") + klucRo + QStringLiteral(") p");
    // The numbers compared trimmed on both sides as the documents' are: a column of a derived
    // table compared as it stands is looked up by the engine in an index of its own made
    // without the collation, so that numbers only the collation reads as equal would not meet.
    const QString cislo = QStringLiteral(" and LTrim(RTrim(") + parovaciStlpec() + QStringLiteral("))=LTrim(RTrim(c.cislo_r))");
    const QString sCislami = QStringLiteral("(select p.*, c.cislo_r from ") + rozpisy + QStringLiteral(", (select distinct LTrim(RTrim(")
                             + parovaciStlpec() + QStringLiteral(")) as cislo_r from ") + fk + QStringLiteral(") c where ")
                             + nazvany(parBezId, bezId + cislo) + QStringLiteral(" or ") + nazvany(parSId, sId + cislo) + QStringLiteral(") n");
    // Each posting is shared (podielyPlatieb) among the documents of the numbers that name it,
    // outside centre 1105 those on its own budget line: in the order of the numbers, and for
    // documents of one number, in the order they were entered.
    QStringList skupina = stlpceNa(parSId);
    for (const StlpecKluca &k : klucRozpisu)
        skupina << QString::fromLatin1(k.rozpis);
    const QString d = QStringLiteral("d");
    // A hand pair's number names the documents of that number in every agenda: they share the
    // posting in the agendas' order, then by the numbers' order. A document of the run takes up
    // to what the run's earlier steps (its invoices, the lists naming it) and the earlier
    // postings left of its amount (zvysokNaPodiel, rozdelZdroje); the postings are shared by
    // journal line and number.
    QStringList skupinaText;
    for (const QString &c : skupina)
        if (c.compare(QLatin1String("porro"), Qt::CaseInsensitive) != 0)
            skupinaText << QStringLiteral("isnull(") + c + QStringLiteral(",'')");
    const QString dotaz = QStringLiteral("select agenda_pd, tmst_pd, ") + skupinaText.join(QStringLiteral("+'|'+"))
                          + QStringLiteral(" as idvl_m, cislo_r as poradie_m, poradie_pd, suma_pd, p_pd, ") + stlpecZ(rozpisRiadku)
                          + QStringLiteral(" as zdroj1, porro as zdroj2 from (") + dokladyAgend(b, ineAgendy(b.vstupy.agenda, true), [&](const QString &agenda) -> QString {
                                               const ZvysokNaPodiel z = zvysokNaPodiel(b, agenda, QStringLiteral("UhrFakt"));
                                               return QStringLiteral("select d.tmst as tmst_pd, ") + QString::number(int(poradieAgendy(agenda)))
                                                      + QStringLiteral(" as agenda_pd, n.suma_r as suma_pd, ") + z.suma + QStringLiteral(" as p_pd, n.")
                                                      + skupina.join(QStringLiteral(", n.")) + QStringLiteral(", n.cislo_r, ") + poradieZapisu(d)
                                                      + QStringLiteral(" as poradie_pd from ") + tabulkaAgendy(b.vstupy, agenda) + QStringLiteral(" d") + z.spoj
                                                      + QStringLiteral(", ") + sCislami + QStringLiteral(" where ")
                                                      + (agenda == b.vstupy.agenda ? QStringLiteral("LTrim(RTrim(d.cislo))=LTrim(RTrim(n.cislo_r))")
                                                                                  : cisloDokladuJe(agenda, QStringLiteral("n.cislo_r")))
                                                      + QStringLiteral(" and (d.hs='1105' or ") + rovnakyKluc(d, QStringLiteral("n")) + u')';
                                           })
                          + QStringLiteral(") z");
    PodielyZdrojov podiely;
    return rozdelZdroje(b, dotaz, podiely, &PodielDokladu::zaplatene, true) && pripisPodiely(b, podiely, t, rozsah(b) + tail, false);
}

} // namespace
