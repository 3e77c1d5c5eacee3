#include "reconciliation/SamostatneObjednavky.h"

#include "budget/KontrolaVRozpocte.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/ZavazkyRozpoctu.h"
#include "core/CitanieCisla.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/UzaverKnihy.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

std::optional<QString> zavazkyObjednavokRiadku(const KontextPenazi &kontext, const RiadokRozpoctu &riadok)
{
    // The numbers the year's lists, contracts' invoices and numbers after blanks name, as whole
    // numbers: an order of one of them may share what pays it. A number that reads as the
    // order's only with its blanks or zeros left out counts too, which errs towards the ledger.
    std::optional<QHash<QString, QStringList>> vlastne;
    std::optional<QHash<QString, QStringList>> &zoznamy = kontext.citania ? kontext.citania->zoznamyFaktur : vlastne;
    if (!kniha::precitajZoznamy(kontext, zoznamy))
        return std::nullopt;
    QSet<qint64> menovane;
    for (const QStringList &cisla : std::as_const(*zoznamy))
        for (const QString &c : cisla) {
            // As written and as the collation weighs it (a full-width digit is the digit).
            const QString orezane = citanie::orezane(c);
            for (const QString &t : {orezane, sql::collationKey(orezane)}) {
                bool cele = false;
                const qint64 n = t.toLongLong(&cele);
                if (cele)
                    menovane.insert(n);
            }
        }
    QList<qint64> zoradene(menovane.cbegin(), menovane.cend());
    std::sort(zoradene.begin(), zoradene.end());
    QStringList zoznam;
    for (const qint64 n : std::as_const(zoradene))
        zoznam << QString::number(n);

    const QString objednavky = tabulkaAgendy(kontext, QStringLiteral("objednavky"));
    const QString rozne = tabulkaAgendy(kontext, QStringLiteral("rozne")), platobne = tabulkaAgendy(kontext, QStringLiteral("platobne"));
    const QString ro = QStringLiteral("ro"), dc = QStringLiteral("dc"), f = QStringLiteral("f");
    const QString fk = tabulkaUctovnictva(kontext, TabulkaUctovnictva::RucnePary);
    const auto akoCele = [](const QString &stlpec) -> QString { return QStringLiteral("try_convert(bigint, LTrim(RTrim(") + stlpec + QStringLiteral(")))"); };

    // Whether the year has a hand pair and a voucher at all: a posting's test against them is
    // made only where there is one.
    sql::Select q(*kontext.spojenie, QStringLiteral("select case when exists (select 1 from ") + fk
                                          + QStringLiteral(") then 1 else 0 end, case when exists (select 1 from ") + platobne
                                          + QStringLiteral(") then 1 else 0 end"));
    if (!::citaj(q) || q.recCount() < 1)
        return std::nullopt;
    const bool pary = q.value(1).toInt() != 0, poukazky = q.value(2).toInt() != 0;
    q.close();

    // The counted postings of the line that an invoice of the year naming one number pays, each
    // with that number and partner as the orders' match compares them, and whether another
    // document may share it: a hand pair naming it, a voucher its cash-desk line names, more
    // than one invoice of the id its journal line names.
    QStringList zdielane;
    if (pary)
        zdielane << prepocty::rucneParovany(kontext, ro);
    if (poukazky) {
        const QString pokladna = cisloPokladne(dc);
        zdielane << QStringLiteral("len(") + pokladna + QStringLiteral(")>1 and ") + pokladna + QStringLiteral(" in (select LTrim(RTrim(cislo)) from ") + platobne
                        + u')';
    }
    zdielane << QStringLiteral("(select count(*) from ") + PREDPISY(kontext) + QStringLiteral(" f2 where ") + spojene(riadokFaktury, dc, QStringLiteral("f2"))
                    + QStringLiteral(")>1");
    const QString rozpisy =
        QStringLiteral("select ") + akoCele(f + QStringLiteral(".objed")) + QStringLiteral(" as cislo_r, RTrim(f.objed) as text_r, LTrim(RTrim(f.ico)) as ico_r, ")
        + QStringLiteral("ro.sumaro as suma_r, case when ") + zdielane.join(QStringLiteral(" then 1 when ")) + QStringLiteral(" then 1 else 0 end as zlozite_r from ")
        + transRoku(kontext, "trans_ro") + QStringLiteral(" ro, ") + transRoku(kontext, "trans_dc") + QStringLiteral(" dc, ") + PREDPISY(kontext)
        + QStringLiteral(" f where ") + klucRiadku(riadok, ro) + QStringLiteral(" and ") + zapocitanyRozpis(ro) + QStringLiteral(" and ")
        + spojene(rozpisRiadku, ro, dc) + QStringLiteral(" and ") + spojene(riadokFaktury, dc, f) + QStringLiteral(" and ") + podmienkaRokuPredpisu(kontext)
        + QStringLiteral(" and isnull(f.uhradene,0)<>0 and f.objed not like '%,%'");
    // By number (a whole number, so that the orders find theirs by it): what the postings pay,
    // and whether another document may share one of them, or the invoices write the number or
    // the partner in more than one way.
    const QString podlaCisla =
        QStringLiteral("select cislo_r as cislo_p, sum(suma_r) as uhr_p, min(text_r) as text_p, min(ico_r) as ico_p, case when max(zlozite_r)=1 ")
        + QStringLiteral("or min(text_r)<>max(text_r) or min(ico_r)<>max(ico_r) or count(ico_r)<count(*) then 1 else 0 end as zlozite_p from (") + rozpisy
        + QStringLiteral(") r group by cislo_r");

    // Whether the order's number may be another document's (another order's too, where the
    // office's numbers' index does not keep them apart) or named beside others.
    QStringList ine;
    ine << QStringLiteral("exists (select 1 from ") + objednavky + QStringLiteral(" d2 where d2.cislo=d.cislo and d2.tmst<>d.tmst)");
    if (!zoznam.isEmpty())
        ine << QStringLiteral("d.cislo in (") + zoznam.join(u',') + u')';
    ine << QStringLiteral("d.cislo in (select ") + akoCele(parovaciStlpec()) + QStringLiteral(" from ") + fk + u')';
    for (const QString &t : {rozne, platobne})
        ine << QStringLiteral("d.cislo in (select ") + akoCele(QStringLiteral("cislo")) + QStringLiteral(" from ") + t + u')';
    // An invoice naming the number as the collation reads it (a full-width digit, a character
    // it passes over) that the postings' whole number above does not find: the ledger pays the
    // order from it, the statement would not. Any such invoice, paid or not, of any year.
    ine << QStringLiteral("exists (select 1 from ") + PREDPISY(kontext) + QStringLiteral(" f3 where f3.objed=convert(varchar(20), d.cislo) and isnull(")
               + akoCele(QStringLiteral("f3.objed")) + QStringLiteral(",0)<>d.cislo)");
    // Each order of the line once (its number is its own): the postings of its number pay it
    // where their invoices write its number and its partner as it does.
    const QString poObjednavkach =
        QStringLiteral("select d.tmst as tmst_s, d.cislo as cislo_s, d.MesiacPlnenia as mesiac_s, d.p_dan as p_dan_s, d.korekcia as kor_s, ")
        + QStringLiteral("d.zvysp_dan as zvysp_s, isnull(p.uhr_p,0) as uhr_s, case when ") + ine.join(QStringLiteral(" or "))
        + QStringLiteral(" then 1 when p.cislo_p is null then 0 when p.zlozite_p=1 or d.rodcis is null or p.text_p<>RTrim(d.cislo) or p.ico_p<>RTrim(d.rodcis) ")
        + QStringLiteral("then 1 else 0 end as zlozite_s from ") + objednavky + QStringLiteral(" d left join (") + podlaCisla
        + QStringLiteral(") p on p.cislo_p=d.cislo where") + riadok.podmienka();

    const QString zaplatene = QStringLiteral("uhr_s+case when kor_s<>0 then kor_s else 0 end");
    const QString zvysok = QStringLiteral("isnull(round(p_dan_s-(") + zaplatene + QStringLiteral("),2),0)");
    const QString ulozeny = zavazokDokladu().replace(QStringLiteral("zvysp_dan"), QStringLiteral("zvysp_s"));
    return QStringLiteral("select tmst_s, cislo_s, mesiac_s, zlozite_s, case when zlozite_s=1 then ") + ulozeny + QStringLiteral(" when ") + zvysok
           + QStringLiteral(">0 then ") + zvysok + QStringLiteral(" else 0 end as zavazok_s from (") + poObjednavkach + QStringLiteral(") q");
}
