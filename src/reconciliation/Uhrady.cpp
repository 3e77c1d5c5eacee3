/*
 * Builds two text reports on postings and the invoices they settle, each written to a one-column
 * DBF file that the shell then previews. UHRADY lists counted postings with their invoice;
 * badUhrady lists invoice numbers that match no document, then those whose document shares no
 * budget line with the invoice's counted postings. Both use Export in the order otvor, riadok,
 * zatvor, and call ukaz only after a successful close, so the preview opens on a finished file.
 * The report globals and the wait window are shared with the rest of the program.
 */
#include "reconciliation/Uhrady.h"

#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Suma.h"
#include "core/UTILITY.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"
#include "reconciliation/Uctovnictvo.h"
#include "register/ZaklOkno.h"

#include <memory>
#include <vector>

namespace {

const QString SUBOR = QStringLiteral("c:\\genrpt.dbf");
const QString HLAVICKA = QStringLiteral("HS   Pol.Od Sk Tr Pt Zdroj Program Účet   Popis             Suma       | ")
                         + QStringLiteral("Číslo           Dát.vyst.    Suma fakt. Text faktúry       Podnik             IČO    S  EVC");

// The export file: created anew, one line per record. A line that cannot be written ends
// the report with a box; no preview shows a list with lines missing.
class Export
{
public:
    bool otvor()
    {
        if (t_.create(os::mapPath(SUBOR), {{QStringLiteral("aaa"), 'C', 250, 0}}))
            return true;
        OZT(SUBOR, QStringLiteral("Chyba pri otvorení"));
        return false;
    }
    bool riadok(const QString &text)
    {
        if (t_.append() && t_.put(QStringLiteral("aaa"), text))
            return true;
        OZT(SUBOR, QStringLiteral("Chyba pri zápise: ") + t_.errorString());
        return false;
    }
    bool zatvor()
    {
        // The close counts as a write: a caller about to show the preview must give it up when
        // this returns false.
        if (t_.close())
            return true;
        OZT(SUBOR, QStringLiteral("Chyba pri zápise: ") + t_.errorString());
        return false;
    }

private:
    dbf::Table t_;
};

QString pole(const sql::Select &q, const char *name, int width)
{
    return LEFTJUSTIFY(q.value(QString::fromLatin1(name)).toString().trimmed(), width);
}
QString cislo(const sql::Select &q, const char *name, int width)
{
    // A null amount converts to 0 here and prints as zero, unlike the empty text sumaVZozname
    // gives.
    return rt::numberToText(q.value(QString::fromLatin1(name)).toDouble(), width, 2);
}

// Sets the globals before the shell opens the template. The sum and the ordering are cleared so
// that nothing set for an earlier report carries over; without a shell only the globals change.
void ukaz(const QString &title, const QString &header)
{
    G_REPORT_TITLE = title;
    G_REPORT_HEADER = header;
    G_REPORT_SUM.clear();
    G_REPORT_ORDER_BY.clear();
    if (G_SHELL)
        G_SHELL->PREZERANIEZOSTAVY(G_TEMPLATE_DIR + QStringLiteral("\\RP2zost2.rpt"));
}

void cakaj()
{
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj pracujem"));
}
void hotovo()
{
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->HIDE();
}

} // namespace

// Returns false only when the export file cannot be created, written or closed. A failed read or
// an empty result returns true as well, but without a preview, so true does not mean that a report
// was shown.
bool UHRADY(bool all, const QString &table, const QString &agenda)
{
    Export ex;
    if (!ex.otvor())
        return false;
    // The year's invoices, without a number in their pairing column unless all are asked for.
    QString faktury = PREDPISY() + rokPredpisu();
    // The agenda decides which pairing column must be empty: dod_zmluvy has its own, and an empty
    // agenda falls back on G_AGENDA_TABLE. With `all` set the agenda plays no part in the
    // selection.
    if (!all)
        faktury += QStringLiteral(" and Len(")
                   + parovaciStlpec((agenda.isEmpty() ? G_AGENDA_TABLE : agenda) == QLatin1String("dod_zmluvy")) + QStringLiteral(")=0");
    // Nested from the outside in: a counted posting, whose journal line settles one of the
    // invoices chosen above, and which stands on a budget line of the helper table. A given table
    // narrows the lines further; it does not replace the helper table.
    QString s = QStringLiteral("select * from ") + transRoku("trans_ro") + QStringLiteral(" where  ") + zapocitanyRozpis()
                + QStringLiteral(" and ") + nazyva(rozpisRiadku, transRoku("trans_dc") + QStringLiteral(" where ") + nazyva(riadokFaktury, faktury))
                + QStringLiteral(" and ") + rozpisNaRiadkoch(G_BUDGET_HELPER_TABLE);
    if (!table.isEmpty())
        s += QStringLiteral(" and ") + rozpisNaRiadkoch(table);
    s += QStringLiteral(" order by ") + klucRozpisuSpolu();
    auto q = vyberUctov(s);
    if (!q) {
        ex.zatvor();
        return true;
    }
    if (q->recCount() == 0) {
        OZT(QStringLiteral("UPOZORNENIE"),
            all ? QStringLiteral("Žiadne položky úhrad")
                : QStringLiteral("Analýza úhrad - žiadne nespárované položky úhrad existujúce v PREDPISY s prázdnym  OBJED"));
        ex.zatvor();
        return true;
    }
    for (q->first(); !q->eof(); q->next()) {
        // The posting's part takes 71 characters at these widths, the bar included, and the
        // invoice's part 92 plus its date. That leaves 87 of the field's 250 for the date, so
        // widening a column uses up this reserve.
        QString line = pole(*q, "HSro", 4) + u' ' + pole(*q, "EKro", 6) + u' ' + pole(*q, "FKro", 7) + u' ' + pole(*q, "ZDROJro", 4) + u' '
                       + pole(*q, "PROGro", 7) + u' ' + pole(*q, "ANAro", 6) + u' ' + pole(*q, "POPISro", 15) + u' '
                       + cislo(*q, "SUMAro", 12) + QStringLiteral(" | ");
        // Walks the links the other way, from this posting's own key values to its journal line
        // and on to the invoice. It runs once per posting, and the empty pairing column is not
        // asked for again.
        auto f = vyberUctov(QStringLiteral("select * from ") + PREDPISY() + rokPredpisu() + QStringLiteral(" and ")
                            + nazvany(riadokFaktury, transRoku("trans_dc") + QStringLiteral(" where ")
                                                         + nazvanyHodnotami(rozpisRiadku, hodnotyZ(rozpisRiadku, *q))));
        if (!f) {
            ex.zatvor();
            return true;
        }
        // Only the first invoice row is printed, so a posting stays one line even if several are
        // found. With none, the line ends after the posting's part.
        if (f->recCount() > 0) {
            f->first();
            line += pole(*f, "objed", 15) + u' ' + f->value(QStringLiteral("dat_vys")).toString() + u' ' + cislo(*f, "sk_tot", 12) + u' '
                    + pole(*f, "textfa", 18) + u' ' + pole(*f, "podnik", 18) + u' ' + pole(*f, "ico", 10) + u' ' + pole(*f, "stavuhr", 1)
                    + u' ' + pole(*f, "evc", 10) + u' ';
        }
        if (!ex.riadok(line))
            return false;
    }
    q.reset();
    if (!ex.zatvor())
        return false;
    ukaz(all ? QStringLiteral("Analýza úhrad - všetky položky úhrad existujúce v PREDPISY (OBJED='' aj zadané OBJED) ")
             : QStringLiteral("Analýza úhrad - nespárované položky úhrad existujúce v PREDPISY s prázdnym OBJED"),
         HLAVICKA);
    return true;
}

// Works in two passes over the same records: the first looks each number up among the documents,
// the second checks the budget lines of those found. As in UHRADY, false means trouble with the
// export file, while a failed read returns true without a preview.
bool badUhrady()
{
    cakaj();
    Export ex;
    if (!ex.otvor()) {
        hotovo();
        return false;
    }
    // The common way out for early ends once the file is open: it closes the file and hides the
    // wait window. The normal end does both itself, because there the result of the close matters.
    auto koniec = [&](bool ok) {
        ex.zatvor();
        hotovo();
        return ok;
    };
    if (!ex.riadok(QStringLiteral("Číslo vo faktúre neexistujúce v objednávkach") + QStringLiteral(", zmluvách, platobných ani v rôzne")))
        return koniec(false);
    QString s = QStringLiteral("select * from ") + PREDPISY() + rokPredpisu() + QStringLiteral(" and len(") + parovaciStlpec() + QStringLiteral(")>0 ");
    // With a restriction list set, only invoices reached from postings on the helper table's
    // budget lines remain; otherwise all the year's invoices with a number are checked.
    if (!G_RESTRICTION_LIST.isEmpty())
        s += QStringLiteral(" and ")
             + nazvany(riadokFaktury, transRoku("trans_dc") + QStringLiteral(" where ")
                                          + nazvany(rozpisRiadku, transRoku("trans_ro") + QStringLiteral(" where ") + rozpisNaRiadkoch(G_BUDGET_HELPER_TABLE)));
    auto q = vyberUctov(s);
    if (!q)
        return koniec(true);
    struct Zaznam {
        QString cislo, idvl, datPln, textfa, podnik, evc, ico, tabulka;
        Suma skTot;
    };
    std::vector<Zaznam> zaznamy;
    if (q->recCount() > 0)
        for (q->first(); !q->eof(); q->next()) {
            auto v = [&](const char *n) { return q->value(QString::fromLatin1(n)).toString(); };
            QString objed = q->value(parovaciStlpec()).toString().trimmed();
            QStringList cisla;
            // One invoice may name several documents: "9301,9302" gives the records 9301 and 9302.
            // Each carries the invoice's whole sk_tot, not a share, so the printed amounts must
            // not be added up.
            while (objed.contains(u',')) {
                cisla << objed.section(u',', 0, 0);
                objed = objed.section(u',', 1);
            }
            cisla << objed;
            for (const QString &c : cisla)
                zaznamy.push_back({c, v("idvl"), v("dat_pln"), v("textfa"), v("podnik"), v("evc"), v("ico"), QString(),
                                   Suma::zHodnoty(q->value(QStringLiteral("sk_tot")), Suma::Doklady)});
        }
    q.reset();
    auto riadok = [](const Zaznam &z) -> QString {
        return LEFTJUSTIFY(z.cislo, 20) + u' ' + z.datPln + u' ' + rt::numberToText(z.skTot.cislo(), 14, 2) + u' ' + LEFTJUSTIFY(z.textfa, 20)
               + u' ' + LEFTJUSTIFY(z.podnik, 20) + u' ' + LEFTJUSTIFY(z.ico, 11) + u' ';
    };
    std::vector<Zaznam> najdene;
    for (Zaznam &z : zaznamy) {
        if (G_WAIT_WINDOW)
            G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj pracujem"), z.cislo);
        // The search stops at the first agenda that has the number, so the order of `agendy`
        // decides which document the second pass checks. An empty `tabulka` afterwards means that
        // no agenda has it.
        for (const Agenda &a : agendy) {
            // The year's tables as every statement names them: with the cost centre of an
            // office that has one.
            const QString tabulka = tabulkaAgendy(QLatin1String(a.tabulka));
            auto d = vyberUctov(QStringLiteral("select * from ") + tabulka + QStringLiteral(" where LTrim(RTrim(cislo))=") + sql::quote(z.cislo));
            if (!d)
                return koniec(true);
            if (d->recCount() > 0) {
                z.tabulka = tabulka;
                break;
            }
        }
        if (z.tabulka.isEmpty()) {
            if (!ex.riadok(riadok(z) + z.evc))
                return koniec(false);
        } else {
            najdene.push_back(z);
        }
    }
    if (!ex.riadok(QStringLiteral("========================Zle spárované faktúry==========================")))
        return koniec(false);
    for (const Zaznam &z : najdene) {
        if (G_WAIT_WINDOW)
            G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj pracujem"), z.idvl);
        const QString faktura = PREDPISY() + rokPredpisu() + QStringLiteral(" and ") + nazvanyHodnotami(riadokFaktury, {sql::quote(z.idvl)});
        // Looks for a counted posting that settles this invoice and stands on a budget line of the
        // document found. One is enough to accept the pairing. An invoice with no counted posting
        // at all also yields no rows, and so is listed too.
        auto p = vyberUctov(QStringLiteral("select * from ") + transRoku("trans_ro") + QStringLiteral(" where  ") + zapocitanyRozpis()
                            + QStringLiteral(" and ") + nazyva(rozpisRiadku, transRoku("trans_dc") + QStringLiteral(" where ") + nazyva(riadokFaktury, faktura))
                            + QStringLiteral(" and ") + rozpisNaRiadkoch(z.tabulka + QStringLiteral(" where ltrim(rtrim(cislo))=") + sql::quote(z.cislo)));
        if (!p)
            return koniec(true);
        if (p->recCount() == 0 && !ex.riadok(riadok(z) + LEFTJUSTIFY(z.evc, 11) + u' ' + LEFTJUSTIFY(z.tabulka, 20)))
            return koniec(false);
    }
    hotovo();
    if (!ex.zatvor())
        return false;
    ukaz(QStringLiteral("Analýza úhrad - nesprávne spárované úhrady "),
         QStringLiteral("Číslo               dátum              Suma    Popis                Názov                  IČO          EVC         "));
    return true;
}

// The table with the suffix limits the budget lines, while the bare agenda name picks the pairing
// column, so the two arguments are not interchangeable. UHRADY does not touch the wait window
// itself; its callers show and hide it.
void nesparUhradyZRegistra(W_ZAKL &okno)
{
    cakaj();
    UHRADY(false, okno.menoAgendy() + G_TABLE_SUFFIX, okno.menoAgendy());
    hotovo();
}

void vsetkyUhradyZRegistra(W_ZAKL &okno)
{
    cakaj();
    UHRADY(true, okno.menoAgendy() + G_TABLE_SUFFIX, okno.menoAgendy());
    hotovo();
}

// Without a table only the budget helper table limits the lines, and G_AGENDA_TABLE picks the
// pairing column.
void nespUhradyZRozpoctu()
{
    cakaj();
    UHRADY(false);
    hotovo();
}

void vsetkyUhradyZRozpoctu()
{
    cakaj();
    UHRADY(true);
    hotovo();
}

// No wait message here, since badUhrady shows and hides its own on every path.
void badUhradyZRozpoctu()
{
    badUhrady();
}
