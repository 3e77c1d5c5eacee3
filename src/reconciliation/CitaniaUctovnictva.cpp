#include "reconciliation/CitaniaUctovnictva.h"

#include "budget/SpojeUctovnictva.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/Uctovnictvo.h"

namespace prepocty {

// Whether the documents of the agenda on the table are numbered by whole numbers (the
// orders' `cislo` is an int column; the other agendas' a text).
bool celeCisla(const Beh &b)
{
    return b.vstupy.agenda == QLatin1String("objednavky");
}

// An invoice's number `cislo` (trimmed) read as a whole number, NULL where it is none. Where
// the documents' numbers are whole numbers, a document's number matches an invoice's only
// where it equals this number too, so the joins compare it first: the engine's index of the
// invoices' sums then finds a document's by a number, with the text compared by the collation
// only for the few invoices of that number.
QString cisloAkoCele(const QString &cislo)
{
    return QStringLiteral("try_convert(bigint, ") + cislo + u')';
}

namespace {

// The invoices a contract's number can be named by: those whose contract column is not blank
// (a column of blanks names no contract, as in the ledger), tested before each invoice's
// trimmed column is looked up among the documents' numbers. A plain condition: its text is the
// same whatever the year holds.
QString medziZmluvnymi()
{
    return QStringLiteral(" and ") + parovaciStlpec(true) + QStringLiteral("<>''");
}

} // namespace

// The year's invoices summed by number and partner as the derived table `fa` (one row for
// each pair, compared as the documents' own match compares them: by the collation, trailing
// blanks aside), with the condition that joins it to the documents of `t`. `cisla`, where
// given, names the documents whose numbers alone are summed (a run of some documents sums
// their own invoices only). The columns bear names no document table has, so that the tail and
// the restriction, written with bare column names, still name the document's columns.
// `uhrady1105`: the derived table has the column uhr_fa as well, what the invoices pay a
// document of centre 1105, whose paid sum is their total: each invoice's total less its counted
// postings that hand pairs name (bezRucnePary), which pay through their hand pairs alone. They
// are looked for only among the invoices of a number of a document of the centre in the agenda.
// `okrem`: a condition on the invoices' columns that leaves some of them out; `fa` the derived
// table's name.
SumyFaktur sumyFaktur(const Beh &b, const QString &t, bool zmluvy, const QString &cisla, bool uhrady1105, const QString &okrem,
                      const QString &fa)
{
    const auto orez = [](const QString &c) -> QString { return QStringLiteral("RTrim(") + c + QStringLiteral(")"); };
    const QString cisloFa = zmluvy ? QStringLiteral("LTrim(RTrim(") + parovaciStlpec(true) + QStringLiteral("))") : orez(parovaciStlpec());
    const QString svojeCisla = (cisla.isEmpty() ? QString()
                                                : QStringLiteral(" and ") + cisloFa + QStringLiteral(" in (select ") + orez(QStringLiteral("cislo"))
                                                      + QStringLiteral(" from ") + cisla + u')'
                                                      + (zmluvy ? medziZmluvnymi() : QString()))
                               + okrem;
    const bool cele = celeCisla(b);
    const QString celeFa = cele ? cisloAkoCele(cisloFa) : QString();
    QString faktury = PREDPISY(b.vstupy) + rokPredpisu(b.vstupy) + svojeCisla;
    QString uhrady;
    if (uhrady1105) {
        const QString pr = QStringLiteral("pr");
        faktury = QStringLiteral("(select ") + parovaciStlpec(zmluvy) + QStringLiteral(", ico, sk_tot, evc, case when LTrim(RTrim(")
                  + parovaciStlpec(zmluvy) + QStringLiteral(")) in (select LTrim(RTrim(cislo)) from ") + tabulkaAgendy(b.vstupy, b.vstupy.agenda)
                  + QStringLiteral(" where hs='1105') then ") + rucneParovaneFaktury(b.vstupy, pr) + QStringLiteral(" else 0 end as par_fa from ") + PREDPISY(b.vstupy)
                  + u' ' + pr + rokPredpisu(b.vstupy) + svojeCisla + QStringLiteral(") pr");
        uhrady = QStringLiteral(" isnull(round(sum(") + bezRucnePary(QStringLiteral("sk_tot"), QStringLiteral("par_fa"))
                 + QStringLiteral("),2),0) as uhr_fa,");
    }
    return {QStringLiteral(" (select ") + (cele ? celeFa + QStringLiteral(" as cislo_n, ") : QString()) + cisloFa
                + QStringLiteral(" as cislo_fa, LTrim(RTrim(ico)) as ico_fa,") + uhrady
                + QStringLiteral(" isnull(round(sum(sk_tot),2),0) as suma_fa, min(ltrim(rtrim(evc))) as evc_fa from ") + faktury
                + QStringLiteral(" group by ") + (cele ? celeFa + QStringLiteral(", ") : QString()) + cisloFa
                + QStringLiteral(", LTrim(RTrim(ico))) ") + fa,
            (cele ? fa + QStringLiteral(".cislo_n=") + t + QStringLiteral(".cislo and ") : QString()) + orez(t + QStringLiteral(".cislo"))
                + u'=' + fa + QStringLiteral(".cislo_fa and ") + orez(t + QStringLiteral(".rodcis")) + u'=' + fa + QStringLiteral(".ico_fa")};
}

// The postings of `ro` (an alias; the table's own columns where empty) that a hand pair names:
// by their header and line number (a pair without a posting id), or by those and their id (a
// pair with one). A counted posting so named pays through its hand pairs alone, never also
// through its invoice (NAPLNFAKTSUMUCEZTRANS_DC_FK shares it among the documents of the pairs'
// numbers): the hand pair, the clerk's own pairing of the posting, wins over the invoice's.
QString rucneParovany(const KontextPenazi &k, const QString &ro)
{
    const QString fk = tabulkaUctovnictva(k, TabulkaUctovnictva::RucnePary);
    return QStringLiteral("(")
           + nazvany(spojParu(DruhParu::NaRozpisy), fk + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpisy),
                     stlpecNa(spojParu(DruhParu::NaRozpisy), ro))
           + QStringLiteral(" or ")
           + nazvany(spojParu(DruhParu::NaRozpis), fk + QStringLiteral(" where ") + druhParu(DruhParu::NaRozpis),
                     stlpecNa(spojParu(DruhParu::NaRozpis), ro))
           + u')';
}

// Whether a hand pair is stored; nothing after a failed read (reported).
std::optional<bool> suRucnePary(const KontextPenazi &k)
{
    sql::Select q(*k.spojenie, QStringLiteral("select count(*) from ") + tabulkaUctovnictva(k, TabulkaUctovnictva::RucnePary));
    if (!citaj(q))
        return std::nullopt;
    return q.recCount() > 0 && q.value(1).toLongLong() > 0;
}

// What the counted postings that a hand pair names (rucneParovany) amount to, of the invoice
// `fa` (an alias) through its journal lines.
QString rucneParovaneFaktury(const KontextPenazi &k, const QString &fa)
{
    const QString ro = QStringLiteral("ro");
    return QStringLiteral("(select isnull(sum(round(ro.sumaro,2)),0) from ") + transRoku(k, "trans_ro") + QStringLiteral(" ro where ")
           + zapocitanyRozpis(ro) + QStringLiteral(" and ") + rucneParovany(k, ro) + QStringLiteral(" and ")
           + nazyva(rozpisRiadku, transRoku(k, "trans_dc") + QStringLiteral(" where ") + spojene(riadokFaktury, QString(), fa))
           + u')';
}

// What a payment `suma` pays by its own route (an invoice's total in centre 1105, a cash-desk
// journal line) once its counted postings that hand pairs name (`parovane`, what they amount
// to) pay through their hand pairs: the rest, never past zero, never more than the whole.
QString bezRucnePary(const QString &suma, const QString &parovane)
{
    return QStringLiteral("case when %1>=0 then case when %2<0 then %1 when %2>%1 then 0 else %1-%2 end"
                          " else case when %2>0 then %1 when %2<%1 then 0 else %1-%2 end end")
        .arg(suma, parovane);
}

QString nazvaViacerych(const QString &stlpec)
{
    return QStringLiteral("charindex(',',") + stlpec + QStringLiteral(")>0");
}

// The statement reading the year's paid invoices whose pairing columns pass `viacerych`, each
// id with the columns `stlpce`, in the order of their ids; `podmienka` narrows them further. The
// invoices' ids, dates and pairing columns are all in the index of their ids: the invoices
// naming several documents are found in a pass over that index, not over the invoices' rows,
// and only those are read from the rows.
QString citanieViacerych(const KontextPenazi &k, const QString &stlpce, const QString &viacerych, const QString &podmienka)
{
    const QString id = stlpecNa(riadokFaktury);
    const QString vRoku = viacerych + QStringLiteral(" and ") + podmienkaRokuPredpisu(k);
    return QStringLiteral("select ") + id + u',' + stlpce + QStringLiteral(" from ") + PREDPISY(k) + QStringLiteral(" where ") + id
           + QStringLiteral(" in (select ") + id + QStringLiteral(" from ") + PREDPISY(k) + QStringLiteral(" where ") + vRoku
           + QStringLiteral(") and ") + vRoku + QStringLiteral(" and stavuhr='U'") + podmienka + QStringLiteral(" order by ") + id;
}

// The year's paid invoices naming several documents by their pairing column (`stlpec`), each
// id with its list of numbers, in the order of their ids; `podmienka` narrows them further.
// Nothing where the read failed (reported).
std::optional<FakturyViacerych> fakturyViacerych(const KontextPenazi &k, const QString &stlpec, const QString &podmienka)
{
    sql::Select q(*k.spojenie, citanieViacerych(k, stlpec, nazvaViacerych(stlpec), podmienka));
    if (!citaj(q))
        return std::nullopt;
    FakturyViacerych faktury;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next())
            faktury.emplace_back(q.value(1).toString(), q.value(2).toString());
    return faktury;
}

} // namespace prepocty

QStringList cislaFaktury(const QString &zoznam)
{
    // The numbers of an invoice's pairing column, each without the blanks around it; an empty
    // element names no document, and a number listed twice (as the database compares) is the
    // same document.
    QStringList out;
    for (const QString &c : zoznam.split(u','))
        if (const QString t = citanie::orezane(c); !t.isEmpty() && !citanie::obsahuje(out, t))
            out << t;
    return out;
}
