#include "reconciliation/Kontroly.h"

#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "register/ZaklOknoDotaz.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace {

const QString BEZAKTUALIZACIE = QStringLiteral("bez aktualizácie");

// The accounting journal tables carry the year alone.
QString trans(const QString &name)
{
    return name + G_YEAR;
}

QString predpisy()
{
    return G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.predpisy");
}

QString rokPredpisu()
{
    return QStringLiteral(" where Right(dat_pln,4)=") + sql::quote(G_YEAR);
}

// The progress window of one run; closed when the run ends, however it ends.
class Priebeh
{
public:
    Priebeh()
    {
        if (G_WAIT_WINDOW)
            G_WAIT_WINDOW->HIDE();
        okno_ = new HODINYTEST(G_SHELL ? G_SHELL->window() : nullptr);
        okno_->ENABLEMAXBOX(false);
        okno_->ENABLEMINBOX(false);
        okno_->ENABLESYSTEMMENU(false);
        okno_->move(100, 500);
    }
    ~Priebeh()
    {
        if (okno_)
            okno_->ENDWINDOW();
    }
    void info(const QString &line2)
    {
        if (okno_)
            okno_->INFO(QStringLiteral("Objednávky"), line2);
    }

private:
    QPointer<HODINYTEST> okno_;
};

bool vykonaj(const QString &statement)
{
    return G_SHELL && G_SHELL->STMTEXEC(statement);
}

// A query on the read connection; false (with the boxes shown) when it fails.
bool citaj(sql::Select &q)
{
    q.execute();
    if (!SHOWSELERROR(q, false, false)) {
        OZT(QStringLiteral("Chyba pri čítaní"), q.statement());
        return false;
    }
    return true;
}

QString text(const sql::Select &q, const QString &column)
{
    return q.value(column).toString();
}

bool tailIgnored(const QString &tail)
{
    const QString t = tail.toLower();
    return t.contains(QLatin1String("zvysp_dan")) || t.contains(QLatin1String("uhrfakt"))
           || t.contains(QLatin1String("sumafakt"));
}

struct Agenda {
    const char *base;
    const char *line2;
    bool cerpanie;  // the budget drawing first
    bool zmluvy;    // invoices matched by their contract column
};

void skryCakanie()
{
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
}

bool nastavZvysok(const Agenda &a, const QString &tail)
{
    if (tail == BEZAKTUALIZACIE)
        return true;
    if (!tail.isEmpty() && tailIgnored(tail))
        return true;
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj pracujem"), QString::fromUtf8(a.line2));
    if (a.cerpanie)
        ROZPOCETCERPANIE();
    G_AGENDA_TABLE = QString::fromLatin1(a.base);
    const QString t = TABULKAAGENDY(G_AGENDA_TABLE);

    TRANSAKCIA transakcia;
    bool ok = NAPLNFAKTSUMU(tail, a.zmluvy ? QStringLiteral("dod_zmluvy") : QString())
              && ZOHLADNIKOREKCIU(G_AGENDA_TABLE, tail)
              && vykonaj(QStringLiteral("update ") + t
                         + QStringLiteral(" set zvysp_dan=round(p_dan-isnull(UhrFakt,0),2)")
                         + KLAUZULAOBMEDZENIA(true) + tail)
              && vykonaj(QStringLiteral("update ") + t + QStringLiteral(" set zvysp_dan=0 where zvysp_dan IS null")
                         + KLAUZULAOBMEDZENIA(false) + tail);
    skryCakanie();
    if (!ok)
        return false; // the guard rolls the whole run back
    transakcia.COMMIT();
    return true;
}

} // namespace

QString TABULKAAGENDY(const QString &agenda)
{
    if (agenda.compare(QLatin1String("objednavky"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    return agenda.toLower() + G_YEAR;
}

QString KLAUZULAOBMEDZENIA(bool opening)
{
    // Without accounting control the budget work table is not built: there is then no
    // budget line to restrict by, and every document of the tail is recomputed.
    if (!G_ACCOUNTING_CONTROL) {
        sql::Select probe(*G_READ_CONNECTION, QStringLiteral("select 1 from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" where 1=0"));
        if (!probe.execute())
            return opening ? QStringLiteral(" where 1=1") : QString();
    }
    QString column = QStringLiteral("hs");
    if (G_RESTRICTION_KIND == QLatin1String("OD"))
        column = QStringLiteral("od");
    else if (G_RESTRICTION_KIND == QLatin1String("PROGRAM"))
        column = QStringLiteral("kodeu");
    return QStringLiteral("%1%2 in (select %2 from %3)")
        .arg(opening ? QStringLiteral(" where ") : QStringLiteral(" and "), column, G_BUDGET_HELPER_TABLE);
}

DOPLNKYKONTROL &DOPLNKYKONTROLY()
{
    static DOPLNKYKONTROL d;
    return d;
}

bool NAPLNFAKTSUMU(const QString &tail, const QString &marker)
{
    if (tail == BEZAKTUALIZACIE)
        return true;
    const bool zmluvy = marker == QLatin1String("dod_zmluvy");
    const QString t = TABULKAAGENDY(G_AGENDA_TABLE);
    const QString r = G_ACTIVE_RESTRICTION.isEmpty() ? QString() : KLAUZULAOBMEDZENIA(false);
    const QString stlpec = zmluvy ? QStringLiteral("zmluva") : QStringLiteral("objed");

    // C2. Zeroing.
    if (!vykonaj(QStringLiteral("update ") + t + QStringLiteral(" set SumaFakt=0, UhrFakt=0,zvysp_dan=0 where 1=1 ") + r + tail))
        return false;
    if (!G_ACCOUNTING_CONTROL)
        return true;

    Priebeh priebeh;
    const QString m = zmluvy ? QStringLiteral(" and LTrim(RTrim(zmluva))=RTrim(") + t + QStringLiteral(".cislo) ")
                             : QStringLiteral(" and RTrim(objed)=RTrim(") + t + QStringLiteral(".cislo) ");
    const QString q = QStringLiteral(" and LTrim(RTrim(ico))=RTrim(") + t + QStringLiteral(".rodcis) ");
    const QString s = QStringLiteral(" select isnull(round(sum(sk_tot),2),0) from ") + predpisy() + rokPredpisu() + m + q;

    // C5. Invoiced sum.
    priebeh.info(QStringLiteral("1.SUMAFAKT"));
    if (!vykonaj(QStringLiteral("update ") + t + QStringLiteral(" set SumaFakt=(") + s + QStringLiteral(") where 1=1 ") + r + tail))
        return false;
    // C6. One invoice's register number.
    if (G_HAS_INVOICE_COLUMN) {
        priebeh.info(QStringLiteral("2.CFAKTURY"));
        if (!vykonaj(QStringLiteral("update ") + t + QStringLiteral(" set cfaktury=( select top 1 ltrim(rtrim(evc)) from ")
                     + predpisy() + rokPredpisu() + m + q + QStringLiteral(") where sumafakt>0") + r + tail))
            return false;
    }
    // C7. Centre 1105 is settled by invoice.
    priebeh.info(QStringLiteral("3.UhrFakt=UhrFakt+"));
    if (!vykonaj(QStringLiteral(" update ") + t + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+(") + s
                 + QStringLiteral(") where hs='1105'") + r + tail))
        return false;

    // C8. The year's paid invoices paired with the selected documents.
    QString dotaz = QStringLiteral(" select * from ") + predpisy() + rokPredpisu() + QStringLiteral(" and uhradene<>0 ")
                    + (zmluvy ? QStringLiteral(" and len(zmluva)>0") : QStringLiteral(" and len(objed)>0"))
                    + QStringLiteral(" and idvl in (select idpar from ") + trans(QStringLiteral("trans_dc"))
                    + QStringLiteral(" where IDdc in (select IDpolro from ") + trans(QStringLiteral("trans_ro"))
                    + QStringLiteral("  where STAVro IN ('N','V','U')")
                    + QStringLiteral(" and EKro+FKro+HSro+ANAro+ZDROJro+PROGro in (select pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu from ")
                    + G_BUDGET_HELPER_TABLE + QStringLiteral(") ))")
                    + (zmluvy ? QStringLiteral(" and rtrim(ltrim(zmluva)) in  (select rtrim(cislo) from ")
                              : QStringLiteral(" and rtrim(objed) in  (select rtrim(cislo) from "))
                    + t + QStringLiteral(" where 1=1 ")
                    // An order's contract reference with several numbers keeps its invoices out.
                    + QStringLiteral(" and isnull(zmluva,'') not like '%,%'") + tail + QStringLiteral(")")
                    + QStringLiteral(" order by idvl");
    struct Faktura {
        QString idvl, cislo, ico;
    };
    std::vector<Faktura> faktury;
    {
        sql::Select sel(*G_READ_CONNECTION, dotaz);
        if (!citaj(sel))
            return false;
        if (sel.recCount() > 0) {
            for (sel.first(); !sel.eof(); sel.next())
                faktury.push_back({text(sel, QStringLiteral("idvl")), text(sel, stlpec).trimmed(), text(sel, QStringLiteral("ico")).trimmed()});
        }
    }

    // C9. The counted postings of each paid invoice on its document's own budget line.
    const int n = int(faktury.size());
    for (int i = 0; i < n; ++i) {
        const Faktura &f = faktury[size_t(i)];
        priebeh.info(QStringLiteral("4.  %1/%2").arg(i + 1).arg(n));
        sql::Select sel(*G_READ_CONNECTION,
                        QStringLiteral(" select * from ") + trans(QStringLiteral("trans_ro"))
                            + QStringLiteral("  where idpolro in (select iddc from ") + trans(QStringLiteral("trans_dc"))
                            + QStringLiteral(" where idpar=") + sql::quote(f.idvl) + QStringLiteral(") ")
                            + QStringLiteral(" and STAVro IN ('N','V','U')")
                            + QStringLiteral(" and EKro+FKro+hsro+anaro+zdrojro+progro in (select pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu from ")
                            + t + QStringLiteral(" where rtrim(cislo)=") + sql::quote(f.cislo)
                            + QStringLiteral(" and rtrim(rodcis)=") + sql::quote(f.ico) + QStringLiteral(") "));
        if (!citaj(sel))
            return false;
        if (sel.recCount() == 0)
            continue;
        for (sel.first(); !sel.eof(); sel.next()) {
            const QVariant suma = sel.value(QStringLiteral("sumaro"));
            if (!suma.isValid() || suma.isNull())
                continue; // a posting without an amount adds nothing
            const QString kluc = text(sel, QStringLiteral("EKro")) + text(sel, QStringLiteral("FKro")) + text(sel, QStringLiteral("HSro"))
                                 + text(sel, QStringLiteral("ANAro")) + text(sel, QStringLiteral("ZDROJro"))
                                 + text(sel, QStringLiteral("PROGro"));
            if (!vykonaj(QStringLiteral("update ") + t + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+")
                         + sql::number(suma.toDouble(), 2)
                         + QStringLiteral(" where pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu=") + sql::quote(kluc)
                         + QStringLiteral(" and rtrim(cislo)=") + sql::quote(f.cislo)
                         + QStringLiteral(" and rtrim(rodcis)=") + sql::quote(f.ico) + r + QStringLiteral(" and hs<>'1105'")))
                return false;
        }
    }

    // C11. Invoices naming several documents, postings paired by hand.
    const DOPLNKYKONTROL &d = DOPLNKYKONTROLY();
    if (d.VIACOBJEDNAVOKJEDNOUFAKTUROU && !d.VIACOBJEDNAVOKJEDNOUFAKTUROU(tail))
        return false;
    if (d.NAPLNFAKTSUMUCEZTRANS_DC_FK && !d.NAPLNFAKTSUMUCEZTRANS_DC_FK(tail))
        return false;

    // C12. Cash-desk payments of vouchers.
    if (G_AGENDA_TABLE == QLatin1String("platobne")) {
        const QString v = QStringLiteral("platobne") + G_YEAR;
        const QString ro = trans(QStringLiteral("trans_ro"));
        const QString dc = trans(QStringLiteral("trans_dc"));
        const QString kluc = QStringLiteral(" where EKro=") + v + QStringLiteral(".pol and HSro=") + v + QStringLiteral(".hs")
                             + QStringLiteral(" and FKro=") + v + QStringLiteral(".od+") + v + QStringLiteral(".sk+") + v
                             + QStringLiteral(".tr+") + v + QStringLiteral(".pt") + QStringLiteral(" and ANAro=") + v
                             + QStringLiteral(".ucet and ZDROJro=") + v + QStringLiteral(".zdroj and PROGro=") + v
                             + QStringLiteral(".kodeu) ");
        const QString pokladna = QStringLiteral(" and 'P'+LTrim(RTrim(varsymdc))=LTrim(RTrim(") + v + QStringLiteral(".cislo))");
        if (!vykonaj(QStringLiteral("update ") + v + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+isnull(")
                     + QStringLiteral(" (select round(sum(suma),2) from ") + dc + QStringLiteral(" where iddc in (select idpolro from ") + ro
                     + kluc + pokladna + QStringLiteral("),0)")
                     + QStringLiteral(" where hs<>'1105' and LTrim(RTrim(") + v + QStringLiteral(".cislo)) in (select  'P'+LTrim(RTrim(varsymdc)) from ")
                     + dc + QStringLiteral(" where 1=1  and iddc in (select idpolro from ") + ro + kluc + QStringLiteral(") ")
                     + QStringLiteral(" and pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu in (select pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu from ")
                     + G_BUDGET_HELPER_TABLE + QStringLiteral(")") + QStringLiteral(" and Len(cislo)>0 ")
                     + QStringLiteral(" and pol+hs+od+sk+tr+pt+ucet+zdroj+kodeu in (select EKro+HSro+FKro+ANAro+ZDROJro+PROGro from ")
                     + ro + QStringLiteral(" )") + tail))
            return false;
        QString stlpecObm = QStringLiteral(" and hs in (select HSro from ");
        if (G_RESTRICTION_KIND == QLatin1String("OD"))
            stlpecObm = QStringLiteral(" and od in (select ODro from ");
        else if (G_RESTRICTION_KIND == QLatin1String("PROGRAM"))
            stlpecObm = QStringLiteral(" and kodeu in (select PROGro from ");
        if (!vykonaj(QStringLiteral("update ") + v + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+isnull(")
                     + QStringLiteral(" (select round(sum(suma),2) from ") + dc + QStringLiteral(" where iddc in (select idpolro from ") + ro
                     + QStringLiteral(")") + pokladna + QStringLiteral(" ),0)")
                     + QStringLiteral(" where hs='1105' and Len(cislo)>0 and LTrim(RTrim(") + v
                     + QStringLiteral(".cislo)) in (select  'P'+LTrim(RTrim(varsymdc)) from ") + dc
                     + QStringLiteral(" where iddc IN (select idpolro from ") + ro + QStringLiteral("))") + KLAUZULAOBMEDZENIA(false)
                     + stlpecObm + ro + QStringLiteral(" )") + tail))
            return false;
    }
    return true;
}

bool ZOHLADNIKOREKCIU(const QString &agenda, const QString &tail)
{
    if (tail == BEZAKTUALIZACIE)
        return true;
    const bool objednavky = agenda.toLower() == QLatin1String("objednavky");
    const QString t = TABULKAAGENDY(agenda);
    if (!vykonaj(QStringLiteral("update ") + t + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+Korekcia")
                 + (objednavky ? QStringLiteral(", ks='*'") : QString()) + KLAUZULAOBMEDZENIA(true)
                 + QStringLiteral(" and korekcia<>0") + tail)) {
        skryCakanie();
        return false;
    }
    if (objednavky
        && !vykonaj(QStringLiteral("update ") + t + QStringLiteral(" set ks=''") + KLAUZULAOBMEDZENIA(true)
                    + QStringLiteral(" and len(ks)>0 and isnull(korekcia,0)=0") + tail)) {
        skryCakanie();
        return false;
    }
    return true;
}

bool NASTAVZVYSOKOBJEDNAVKY(const QString &tail)
{
    return nastavZvysok({"objednavky", "Objednávky", false, false}, tail);
}

bool NASTAVZVYSOKZMLUVY(const QString &tail)
{
    return nastavZvysok({"dod_zmluvy", "Zmluvy", true, true}, tail);
}

bool NASTAVZVYSOKROZNE(const QString &tail)
{
    return nastavZvysok({"rozne", "Rôzne", true, false}, tail);
}

bool NASTAVZVYSOKPLATOBNE(const QString &tail)
{
    return nastavZvysok({"platobne", "Platobné", true, false}, tail);
}

void REGISTRUJKONTROLY()
{
    PREPOCTYZAKL &p = PREPOCTY();
    p.NASTAVZVYSOKOBJEDNAVKY = [](const QString &c) { return NASTAVZVYSOKOBJEDNAVKY(c); };
    p.NASTAVZVYSOKZMLUVY = [](const QString &c) { return NASTAVZVYSOKZMLUVY(c); };
    p.NASTAVZVYSOKROZNE = [](const QString &c) { return NASTAVZVYSOKROZNE(c); };
    p.NASTAVZVYSOKPLATOBNE = [](const QString &c) { return NASTAVZVYSOKPLATOBNE(c); };
    auto &prikazy = ROZSIRENIA().PRIKAZY;
    prikazy.insert(QStringLiteral("NASTAVZVYSOKOBJEDNAVKY"), [] { NASTAVZVYSOKOBJEDNAVKY(); });
    prikazy.insert(QStringLiteral("NASTAVZVYSOKZMLUVY"), [] { NASTAVZVYSOKZMLUVY(); });
    prikazy.insert(QStringLiteral("NASTAVZVYSOKROZNE"), [] { NASTAVZVYSOKROZNE(); });
    prikazy.insert(QStringLiteral("NASTAVZVYSOKPLATOBNE"), [] { NASTAVZVYSOKPLATOBNE(); });
}
