#include "budget/ZapisPenazi.h"

#include "budget/RozpocetRiadku.h"
#include "budget/W_CerpRozp.h"
#include "core/CakanieNaDatabazu.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/gui/window.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {

// A document as the rows say it is at a moment of the write's transaction: its line and what
// it commits there (what remains of it, never less than nothing).
struct StavDokladuNaRiadku {
    RiadokRozpoctu riadok;
    double zavazok = 0;
    QString cislo;
};

// Reads the document of the key on the write connection. Nothing in `stav` when there is no
// such row; false after a failed select (shown).
bool precitajDoklad(const QString &agenda, const QString &kluc, std::optional<StavDokladuNaRiadku> *stav)
{
    stav->reset();
    sql::Select sel(*G_WRITE_CONNECTION, QStringLiteral("select pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,zvysp_dan,cislo from ")
                                             + tabulkaAgendy(agenda) + QStringLiteral(" where tmst=") + sql::quote(kluc));
    sel.execute();
    if (!SHOWSELERROR(sel, false, false))
        return false;
    if (sel.recCount() == 0)
        return true;
    StavDokladuNaRiadku s;
    QString *const kody[] = {&s.riadok.pol, &s.riadok.od,   &s.riadok.sk,    &s.riadok.tr,   &s.riadok.pt,
                             &s.riadok.hs,  &s.riadok.ucet, &s.riadok.zdroj, &s.riadok.kodeu};
    for (int i = 0; i < 9; ++i)
        *kody[i] = sel.value(i + 1).toString();
    s.zavazok = std::max(0.0, rt::round(sel.value(10).toDouble(), 2));
    s.cislo = sel.value(11).toString().trimmed();
    sel.close();
    *stav = s;
    return true;
}

// The document's paid and remaining sums worked out from the accounting rows, inside the
// transaction; false after a reported failure (a missing recomputation says so).
bool prepocitajDokladZapisu(const KontextPenazi &k, const QString &agenda, const QString &kluc)
{
    return prepocetJe(k) && k.prepocty.dokladov(k, agenda, QStringLiteral(" and tmst=") + sql::quote(kluc));
}

// Two lines are one when each code is (as the columns compare: blanks around and case aside).
bool tenIstyRiadok(const RiadokRozpoctu &a, const RiadokRozpoctu &b)
{
    return a.text().compare(b.text(), Qt::CaseInsensitive) == 0;
}

// The orders' non-budget line takes no budget check.
bool mimoRozpoctu(const QString &agenda, const RiadokRozpoctu &r)
{
    return agenda == u"objednavky" && r.hs.trimmed() == u"9999" && r.pol.trimmed() == u"999999";
}

// Whether the write's row is there; else the box that says nothing was stored.
bool zapisal(const std::optional<StavDokladuNaRiadku> &po)
{
    if (po)
        return true;
    OZT(QStringLiteral("Chyba pri zápise"),
        QStringLiteral("Zápis nezapísal žiadny doklad (medzitým ho vymazal iný používateľ) - nič nebolo uložené."));
    return false;
}

// The row of the document changed, as it stood before the write, kept in the write's
// transaction.
const QString predZapisom = QStringLiteral("#zapis_pred");

// The document's line, the line it left and the lines of the documents that share a payment
// with it (by its number as it was and as it is), each once: the lines the write can change.
// The documents sharing a payment are worked out again here (their shares follow the write).
// False after a reported failure.
bool riadkyZapisu(const KontextPenazi &k, const QString &agenda, const std::optional<StavDokladuNaRiadku> &pred,
                  const StavDokladuNaRiadku &po, const QString &kluc, QList<RiadokRozpoctu> *riadky)
{
    const auto pridaj = [riadky](const RiadokRozpoctu &r) {
        if (std::none_of(riadky->cbegin(), riadky->cend(), [&r](const RiadokRozpoctu &x) { return tenIstyRiadok(x, r); }))
            riadky->append(r);
    };
    pridaj(po.riadok);
    if (pred)
        pridaj(pred->riadok);
    QStringList cisla{po.cislo};
    if (pred && pred->cislo.compare(po.cislo, Qt::CaseInsensitive) != 0)
        cisla << pred->cislo;
    QList<std::pair<QString, QString>> spolocne;
    for (const QString &c : std::as_const(cisla))
        if (!prepocitajDokladySpolocnychPlatieb(k, agenda, c, kluc, &spolocne))
            return false;
    for (const auto &[druh, podmienka] : std::as_const(spolocne)) {
        sql::Select sel(*G_WRITE_CONNECTION, QStringLiteral("select distinct pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu from ") + tabulkaAgendy(druh)
                                                 + QStringLiteral(" where 1=1") + podmienka);
        sel.execute();
        if (!SHOWSELERROR(sel, false, false))
            return false;
        if (sel.recCount() > 0)
            for (sel.first(); !sel.eof(); sel.next()) {
                RiadokRozpoctu r;
                QString *const kody[] = {&r.pol, &r.od, &r.sk, &r.tr, &r.pt, &r.hs, &r.ucet, &r.zdroj, &r.kodeu};
                for (int i = 0; i < 9; ++i)
                    *kody[i] = sel.value(i + 1).toString();
                pridaj(r);
            }
        sel.close();
    }
    return true;
}

// What each line carries (zatazenieRiadku) once its documents are worked out again from the
// rows as they stand in the transaction; false after a reported failure.
bool zatazenia(const QList<RiadokRozpoctu> &riadky, const KontextPenazi &k, QList<double> *out)
{
    out->clear();
    for (const RiadokRozpoctu &r : riadky) {
        if (!prepocitajRiadok(r, *G_WRITE_CONNECTION, k))
            return false;
        const std::optional<double> z = zatazenieRiadku(r, *G_WRITE_CONNECTION, k);
        if (!z)
            return false;
        *out << *z;
    }
    return true;
}

// The document as it stood before the write put back in its place, inside a savepoint of the
// write's transaction: a document the write made is taken away, a changed one back as kept.
bool bezZapisu(const QString &agenda, const QString &kluc, bool stal)
{
    const QString tabulka = tabulkaAgendy(agenda);
    return G_SHELL->STMTEXEC(QStringLiteral("delete from ") + tabulka + QStringLiteral(" where tmst=") + sql::quote(kluc))
           && (!stal || G_SHELL->STMTEXEC(QStringLiteral("insert into ") + tabulka + QStringLiteral(" select * from ") + predZapisom));
}

// The check of every line the write can change: what each carries after the write (its
// documents worked out from the rows) and before it (the same with the document as it stood, in
// a savepoint undone after), then each line checked as its own, knowing whether the write raised
// what it carries. The document's own line gives the verdict the dialog shows; the others are
// named in it. A line outside the user's restriction is read without it and named without
// figures. False after a reported failure (nothing is stored then).
bool vazRiadky(const ZapisPenazi &z, const KontextPenazi &k, const QString &agenda, const std::optional<StavDokladuNaRiadku> &pred,
               std::optional<StavDokladuNaRiadku> *po, VerdiktZapisu *v, bool *zakaz)
{
    QList<RiadokRozpoctu> riadky;
    if (!riadkyZapisu(k, agenda, pred, **po, v->kluc, &riadky))
        return false;
    // The orders' non-budget line takes no check.
    QList<RiadokRozpoctu> vazene;
    for (const RiadokRozpoctu &r : std::as_const(riadky))
        if (!(r.hs.trimmed() == u"9999" && r.pol.trimmed() == u"999999"))
            vazene << r;
    QList<double> potom, predtym;
    if (!zatazenia(vazene, k, &potom) || !precitajDoklad(agenda, v->kluc, po))
        return false;
    if (!zapisal(*po))
        return false;
    v->zavazok = (*po)->zavazok;
    if (!vazene.isEmpty()) {
        const QString bod = QStringLiteral("pred_zapisom");
        if (!G_SHELL->STMTEXEC(QStringLiteral("save transaction ") + bod))
            return false;
        const bool ok = bezZapisu(agenda, v->kluc, pred.has_value()) && zatazenia(vazene, k, &predtym);
        if (!G_SHELL->STMTEXEC(QStringLiteral("rollback transaction ") + bod) || !ok)
            return false;
    }
    // The other lines are read without the user's restriction: the write changes them whoever
    // makes it.
    KontextPenazi bezObmedzenia = k;
    bezObmedzenia.zoznamObmedzenia.clear();
    bezObmedzenia.obmedzenie.clear();
    std::optional<VerdiktRozpoctu> vlastny;
    std::vector<VerdiktRozpoctu::InaPolozka> ine;
    bool zakazIna = false;
    for (qsizetype i = 0; i < vazene.size(); ++i) {
        const RiadokRozpoctu &r = vazene[i];
        const bool zvysuje = potom[i] > predtym[i];
        if (tenIstyRiadok(r, (*po)->riadok) && !mimoRozpoctu(agenda, r)) {
            // A document that stood before counts as written: its stored commitment left out,
            // what it commits now in its place (the same figure).
            const KontrolovanyDoklad doklad = z.kluc.isEmpty() ? KontrolovanyDoklad{agenda, QString(), 0.0, zvysuje}
                                                               : KontrolovanyDoklad{agenda, v->kluc, (*po)->zavazok, zvysuje};
            vlastny = overRozpocet(r, doklad, *G_WRITE_CONNECTION, k, false);
            continue;
        }
        const VerdiktRozpoctu ina = overRozpocet(r, {agenda, QString(), 0.0, zvysuje}, *G_WRITE_CONNECTION, bezObmedzenia, false);
        VerdiktRozpoctu::InaPolozka p;
        p.riadok = r.text();
        p.zvysuje = zvysuje;
        p.prekrocena = ina.prekrocene || (!ina.rozpocet && !ina.varovanie.isEmpty());
        p.zakaz = ina.zakaz;
        zakazIna = zakazIna || ina.zakaz;
        // Figures only of a line the user may see.
        if (ina.kDispozicii && !k.zoznamObmedzenia.trimmed().isEmpty()) {
            const RozpocetRiadku svoj = rozpocetRiadku(r, *G_WRITE_CONNECTION, k);
            if (svoj.stav == RozpocetRiadku::Chyba)
                return false;
            if (svoj.stav == RozpocetRiadku::Drzany)
                p.kDispozicii = ina.kDispozicii;
        } else {
            p.kDispozicii = ina.kDispozicii;
        }
        // A line the write left as it was is not named unless it is over.
        if (potom[i] != predtym[i] || p.prekrocena || p.zakaz)
            ine.push_back(p);
    }
    if (!vlastny && !ine.empty())
        vlastny = VerdiktRozpoctu{};
    if (vlastny) {
        vlastny->ine = std::move(ine);
        if (zakazIna) {
            vlastny->inaPolozka = !vlastny->zakaz;
            vlastny->zakaz = true;
        }
    }
    *zakaz = vlastny && vlastny->zakaz;
    v->rozpocet = vlastny;
    return true;
}

// The write without the system's check of every line (no accounting control, the check not
// asked for, or a check put in place): the document and its line worked out, the line it left
// and the documents sharing a payment with it, and the check put in place on its own line.
bool zapisBezVazenia(const ZapisPenazi &z, const KontextPenazi &k, const QString &agenda, const std::optional<StavDokladuNaRiadku> &pred,
                     std::optional<StavDokladuNaRiadku> *po, VerdiktZapisu *v, bool *zakaz)
{
    const bool kontroluje = z.kontrola && k.kontrolaUcto && !mimoRozpoctu(agenda, (*po)->riadok);
    if (!(kontroluje ? prepocitajRiadok((*po)->riadok, *G_WRITE_CONNECTION, k) : prepocitajDokladZapisu(k, agenda, v->kluc))
        || !precitajDoklad(agenda, v->kluc, po))
        return false;
    if (!zapisal(*po))
        return false;
    v->zavazok = (*po)->zavazok;
    if (pred && !tenIstyRiadok(pred->riadok, (*po)->riadok) && !mimoRozpoctu(agenda, pred->riadok)
        && !prepocitajRiadok(pred->riadok, *G_WRITE_CONNECTION, k))
        return false;
    QStringList cisla{(*po)->cislo};
    if (pred && pred->cislo.compare((*po)->cislo, Qt::CaseInsensitive) != 0)
        cisla << pred->cislo;
    for (const QString &c : std::as_const(cisla))
        if (!prepocitajDokladySpolocnychPlatieb(k, agenda, c, v->kluc))
            return false;
    if (kontroluje && z.inaKontrola) {
        const double predtym = pred && tenIstyRiadok(pred->riadok, (*po)->riadok) ? pred->zavazok : 0.0;
        const bool zvysuje = (*po)->zavazok > predtym;
        const KontrolovanyDoklad doklad = z.kluc.isEmpty() ? KontrolovanyDoklad{agenda, QString(), 0.0, zvysuje}
                                                           : KontrolovanyDoklad{agenda, v->kluc, (*po)->zavazok, zvysuje};
        // A check that failed refuses as a refusal does: nothing is enough budget unread.
        *zakaz = z.inaKontrola((*po)->riadok, doklad, &v->rozpocet);
    }
    return true;
}

} // namespace

VerdiktZapisu zapisPenazi(const ZapisPenazi &z, const KontextPenazi &kontext)
{
    VerdiktZapisu v;
    const QString agenda = z.agenda.trimmed().toLower();
    if (!G_SHELL || !G_WRITE_CONNECTION || !z.zapis) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Program nie je spojený s databázou; nič nebolo zapísané."));
        return v;
    }
    // A recomputation missing from the context refuses the write before anything of it is made.
    if (!prepoctyJe(kontext))
        return v;
    // The write's steps share one read of the invoices naming several documents, made by the
    // first that needs it: none of them writes an invoice, and the write holds the lock from
    // its first statement.
    KontextPenazi k = kontext;
    k.citania = std::make_shared<CitaniaZapisu>();
    k.citania->obaStlpce = k.kontrolaUcto;
    // While a step waits for another workstation's lock, the clerk sees what for and may stop.
    const CakanieNaDatabazu cakanie(z.coSaCaka, CakanieNaDatabazu::Zapis);
    // The write reads a few hundred pages scattered over the year's file while every other
    // workstation waits for its lock: it reads them into the connection's cache rather than
    // through the file's map, which another's commit has just dropped (sqlite/memory_map.h).
    // The map is back after the commit or the rollback.
    const sql::WithoutMemoryMap bezMapy(*G_WRITE_CONNECTION);
    Transakcia t;
    // The system's check weighs every line the write changes, each before the write and after
    // it, from the rows; a check put in place gets the document's own line as before.
    const bool vazi = z.kontrola && k.kontrolaUcto && !z.inaKontrola;
    // What the document committed, and where, before the write: worked out from the rows, so
    // that whether the write raises what its line commits is decided on what is true now. Where
    // the lines are weighed, the row as it stands is kept aside in the transaction instead, so
    // that the lines can be worked out without the write once it is made.
    std::optional<StavDokladuNaRiadku> pred;
    if (!z.kluc.isEmpty()) {
        // Its recomputation takes the agenda's write lock first (waiting, with the wait window,
        // for another workstation's write), before anything of the write is read.
        if (!prepocitajDokladZapisu(k, agenda, z.kluc))
            return v;
        if (!precitajDoklad(agenda, z.kluc, &pred))
            return v;
        if (vazi && pred
            && !G_SHELL->STMTEXEC(QStringLiteral("select * into ") + predZapisom + QStringLiteral(" from ") + tabulkaAgendy(agenda)
                                  + QStringLiteral(" where tmst=") + sql::quote(z.kluc)))
            return v;
    }

    v.kluc = z.zapis();
    if (v.kluc.isEmpty())
        return v;

    // The row the write names: a write that reached none is not saved.
    std::optional<StavDokladuNaRiadku> po;
    if (!precitajDoklad(agenda, v.kluc, &po))
        return v;
    if (!zapisal(po))
        return v;
    bool zakaz = false;
    if (vazi) {
        if (!vazRiadky(z, k, agenda, pred, &po, &v, &zakaz))
            return v;
    } else if (!zapisBezVazenia(z, k, agenda, pred, &po, &v, &zakaz)) {
        return v;
    }
    if (zakaz) {
        t.ROLLBACK();
        v.stav = VerdiktZapisu::Zamietnuty;
        return v;
    }
    if (vazi && pred && !G_SHELL->STMTEXEC(QStringLiteral("drop table ") + predZapisom))
        return v;
    if (!t.COMMIT()) {
        v.rozpocet.reset();
        return v;
    }
    v.stav = VerdiktZapisu::Ulozeny;
    return v;
}

void ukazVerdikt(QWidget *owner, const VerdiktZapisu &verdikt)
{
    if (verdikt.stav == VerdiktZapisu::Neulozeny)
        return;
    ukazKontroluVRozpocte(owner, verdikt.rozpocet);
}
