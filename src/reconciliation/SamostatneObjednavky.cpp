#include "reconciliation/SamostatneObjednavky.h"

#include "budget/KontrolaVRozpocte.h"
#include "budget/PracovneTabulky.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/ZavazkyRozpoctu.h"
#include "core/CitanieCisla.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/UzaverKnihy.h"

#include <QSet>
#include <QStringList>

#include <memory>

namespace {

// The work tables of the line's statement, in the caller's transaction, dropped when the value
// holding them goes: the numbers the year's lists, contracts' invoices and numbers after blanks
// name (no text of a statement grows with them), and the line's orders each with its figures,
// worked out once for the statement that reads them.
const QString menovaneTabulka = QStringLiteral("#objednavky_menovane");
const QString riadkyTabulka = QStringLiteral("#objednavky_riadku");

class PraceRiadku
{
public:
    explicit PraceRiadku(const KontextPenazi &kontext) : kontext_(kontext) {}
    PraceRiadku(const PraceRiadku &) = delete;
    PraceRiadku &operator=(const PraceRiadku &) = delete;
    ~PraceRiadku()
    {
        for (const QString &t : std::as_const(urobene_))
            vykonaj(kontext_, QStringLiteral("drop table ") + t);
    }
    // The numbers (values as written, "('9301')") into their table, compared with the office's
    // columns by the database's collation; false after a reported failure.
    bool menovane(const QStringList &riadky)
    {
        if (!urob(menovaneTabulka, QStringLiteral("create table ") + menovaneTabulka + QStringLiteral(" (c varchar(200) collate database_default)")))
            return false;
        return vlozDoTabulky(kontext_, menovaneTabulka, QStringLiteral("c"), riadky);
    }
    // The table made by `statement` (a select into it); false after a reported failure.
    bool urob(const QString &tabulka, const QString &statement)
    {
        if (!vykonaj(kontext_, statement))
            return false;
        urobene_ << tabulka;
        return true;
    }

private:
    const KontextPenazi kontext_;
    QStringList urobene_;
};

} // namespace

std::optional<ZavazkyObjednavok> zavazkyObjednavokRiadku(const KontextPenazi &kontext, const RiadokRozpoctu &riadok)
{
    // The numbers the year's lists, contracts' invoices and numbers after blanks name, each
    // once as the collation weighs it: an order of one of them may share what pays it.
    std::optional<QHash<QString, QStringList>> vlastne;
    std::optional<QHash<QString, QStringList>> &zoznamy = kontext.citania ? kontext.citania->zoznamyFaktur : vlastne;
    if (!kniha::precitajZoznamy(kontext, zoznamy))
        return std::nullopt;
    QStringList menovane;
    QSet<QString> kluce;
    for (const QStringList &cisla : std::as_const(*zoznamy))
        for (const QString &c : cisla)
            if (const QString k = citanie::kluc(c); !k.isEmpty() && !kluce.contains(k)) {
                kluce.insert(k);
                menovane << c;
            }
    citanie::zorad(menovane);
    QStringList riadky;
    for (const QString &c : std::as_const(menovane))
        riadky << u'(' + sql::quote(citanie::orezane(c)) + u')';
    ZavazkyObjednavok out;
    const auto prace = std::make_shared<PraceRiadku>(kontext);
    out.praca = prace;
    if (!riadky.isEmpty() && !prace->menovane(riadky))
        return std::nullopt;

    const QString objednavky = tabulkaAgendy(kontext, QStringLiteral("objednavky"));
    const QString rozne = tabulkaAgendy(kontext, QStringLiteral("rozne")), platobne = tabulkaAgendy(kontext, QStringLiteral("platobne"));
    const QString ro = QStringLiteral("ro"), dc = QStringLiteral("dc"), f = QStringLiteral("f");
    const QString fk = tabulkaUctovnictva(kontext, TabulkaUctovnictva::RucnePary);
    // A number as the ledger reads it: the order's int as its text, another column without
    // the blanks around it, compared as the collation compares.
    const QString cisloObjednavky = QStringLiteral("convert(varchar(20), d.cislo)");
    const auto orezany = [](const QString &stlpec) -> QString { return QStringLiteral("LTrim(RTrim(") + stlpec + QStringLiteral("))"); };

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
    // than one invoice of the id its journal line names, more than one journal line of its link.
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
    // A journal line the accounting system wrote twice: the posting belongs to both lines.
    zdielane << QStringLiteral("(select count(*) from ") + transRoku(kontext, "trans_dc") + QStringLiteral(" dc2 where ")
                    + spojene(rozpisRiadku, ro, QStringLiteral("dc2")) + QStringLiteral(")>1");
    const QString rozpisy =
        QStringLiteral("select RTrim(f.objed) as text_r, LTrim(RTrim(f.ico)) as ico_r, ")
        + QStringLiteral("ro.sumaro as suma_r, case when ") + zdielane.join(QStringLiteral(" then 1 when ")) + QStringLiteral(" then 1 else 0 end as zlozite_r, 0 as ine_r from ")
        + transRoku(kontext, "trans_ro") + QStringLiteral(" ro, ") + transRoku(kontext, "trans_dc") + QStringLiteral(" dc, ") + PREDPISY(kontext)
        + QStringLiteral(" f where ") + klucRiadku(riadok, ro) + QStringLiteral(" and ") + zapocitanyRozpis(ro) + QStringLiteral(" and ")
        + spojene(rozpisRiadku, ro, dc) + QStringLiteral(" and ") + spojene(riadokFaktury, dc, f) + QStringLiteral(" and ") + podmienkaRokuPredpisu(kontext)
        + QStringLiteral(" and isnull(f.uhradene,0)<>0 and f.objed not like '%,%'");
    // Beside them, a row (ine_r 1, nothing else) of each number another document may bear (a
    // hand pair's, a miscellaneous document's, a voucher's), read as the ledger reads it: an
    // order of such a number is taken as stored. The numbers the lists name stay out of this
    // grouping: their work table's column takes the server's temporary database's collation,
    // which may not be the office's, and one column of a union may not mix the two.
    QStringList ine;
    ine << QStringLiteral("select ") + orezany(parovaciStlpec()) + QStringLiteral(", null, null, null, 1 from ") + fk;
    for (const QString &t : {rozne, platobne})
        ine << QStringLiteral("select ") + orezany(QStringLiteral("cislo")) + QStringLiteral(", null, null, null, 1 from ") + t;
    // By number as the ledger compares an invoice's one number with a document's (blanks after
    // it aside, those before it counting, case and width as the collation weighs them), in one
    // grouping that each order looks up once: what the postings pay (n_p of them), whether
    // another document may share one of them or the invoices write the partner in more than one
    // way, and whether another document names the number.
    const QString podlaCisla =
        QStringLiteral("select text_r as text_p, sum(suma_r) as uhr_p, min(ico_r) as ico_p, count(zlozite_r) as n_p, max(ine_r) as ine_p, ")
        + QStringLiteral("case when max(zlozite_r)=1 or min(ico_r)<>max(ico_r) or count(ico_r)<count(zlozite_r) then 1 else 0 end as zlozite_p from (")
        + rozpisy + QStringLiteral(" union all ") + ine.join(QStringLiteral(" union all ")) + QStringLiteral(") r group by text_r");

    // An order is taken as stored where another document may bear its number (another order
    // too, where the office's numbers' index does not keep them apart) or a list names it.
    QString zdielaneCislo = QStringLiteral("p.ine_p=1 or (select count(*) from ") + objednavky + QStringLiteral(" d4 where d4.cislo=d.cislo)>1");
    if (!riadky.isEmpty())
        zdielaneCislo += QStringLiteral(" or ") + cisloObjednavky + QStringLiteral(" in (select c from ") + menovaneTabulka + u')';
    // Each order of the line once (its number is its own): the postings of its number pay it
    // where their invoices write its partner as it does. Its figures are worked out once, into
    // the work table the statement reads: the engine would work them out again for each use.
    // What remains of it: its amount where nothing pays it and it has no correction, nothing
    // where its postings pay it whole, else its amount less what they pay and its correction
    // (the remainder below nothing is never counted: the statement below takes it as nothing).
    const QString zaplatene = QStringLiteral("isnull(p.uhr_p,0)+case when d.korekcia<>0 then d.korekcia else 0 end");
    const QString zvysok = QStringLiteral("case when d.korekcia=0 and p.uhr_p is null then isnull(round(d.p_dan,2),0) ")
                           + QStringLiteral("when d.korekcia=0 and d.p_dan<=p.uhr_p then 0 ")
                           + QStringLiteral("when d.korekcia=0 then isnull(round(d.p_dan-p.uhr_p,2),0) ")
                           + QStringLiteral("else isnull(round(d.p_dan-(") + zaplatene + QStringLiteral("),2),0) end");
    const QString poObjednavkach =
        QStringLiteral("select d.tmst as tmst_s, d.cislo as cislo_s, d.MesiacPlnenia as mesiac_s, d.zvysp_dan as zvysp_s, ") + zvysok
        + QStringLiteral(" as zvysok_s, case when ") + zdielaneCislo
        + QStringLiteral(" then 1 when isnull(p.n_p,0)=0 then 0 when p.zlozite_p=1 or d.rodcis is null or p.ico_p<>RTrim(d.rodcis) ")
        + QStringLiteral("then 1 else 0 end as zlozite_s into ") + riadkyTabulka + QStringLiteral(" from ") + objednavky + QStringLiteral(" d left join (")
        + podlaCisla + QStringLiteral(") p on p.text_p=") + cisloObjednavky + QStringLiteral(" where") + riadok.podmienka();
    if (!prace->urob(riadkyTabulka, poObjednavkach))
        return std::nullopt;

    const QString ulozeny = zavazokDokladu().replace(QStringLiteral("zvysp_dan"), QStringLiteral("zvysp_s"));
    out.dotaz = QStringLiteral("select tmst_s, cislo_s, mesiac_s, zlozite_s, case when zlozite_s=1 then ") + ulozeny
                + QStringLiteral(" when zvysok_s>0 then zvysok_s else 0 end as zavazok_s from ") + riadkyTabulka;
    return out;
}
