#include "budget/ZapisPenazi.h"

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
    // its first statement. It goes with the write; the next one takes it only where the
    // invoices' table stands as it stood for it, else reads them again.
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
    // What the document committed, and where, before the write: worked out from the rows, so
    // that whether the write raises what its line commits is decided on what is true now.
    std::optional<StavDokladuNaRiadku> pred;
    if (!z.kluc.isEmpty() && (!prepocitajDokladZapisu(k, agenda, z.kluc) || !precitajDoklad(agenda, z.kluc, &pred)))
        return v;

    v.kluc = z.zapis();
    if (v.kluc.isEmpty())
        return v;

    // The row the write names: a write that reached none is not saved.
    std::optional<StavDokladuNaRiadku> po;
    if (!precitajDoklad(agenda, v.kluc, &po))
        return v;
    if (!po) {
        OZT(QStringLiteral("Chyba pri zápise"),
            QStringLiteral("Zápis nezapísal žiadny doklad (medzitým ho vymazal iný používateľ) - nič nebolo uložené."));
        return v;
    }
    // What it commits now, worked out from the rows: with the documents of its line where the
    // system's check counts that line (once, for both), else the document alone.
    const bool kontroluje = z.kontrola && k.kontrolaUcto && !mimoRozpoctu(agenda, po->riadok);
    const bool riadokPrepocitany = kontroluje && !z.inaKontrola;
    if (!(riadokPrepocitany ? prepocitajRiadok(po->riadok, *G_WRITE_CONNECTION, k) : prepocitajDokladZapisu(k, agenda, v.kluc))
        || !precitajDoklad(agenda, v.kluc, &po))
        return v;
    if (!po) {
        OZT(QStringLiteral("Chyba pri zápise"),
            QStringLiteral("Zápis nezapísal žiadny doklad (medzitým ho vymazal iný používateľ) - nič nebolo uložené."));
        return v;
    }
    v.zavazok = po->zavazok;

    // The line the document left: its documents' sums follow the write too.
    if (pred && !tenIstyRiadok(pred->riadok, po->riadok) && !mimoRozpoctu(agenda, pred->riadok)
        && !prepocitajRiadok(pred->riadok, *G_WRITE_CONNECTION, k))
        return v;
    // The documents that share a payment with it, by its number as it was and as it is, on
    // other lines too: their shares follow its amount in this write (a missing recomputation
    // refuses the write).
    QStringList cisla{po->cislo};
    if (pred && pred->cislo.compare(po->cislo, Qt::CaseInsensitive) != 0)
        cisla << pred->cislo;
    for (const QString &c : std::as_const(cisla))
        if (!prepocitajDokladySpolocnychPlatieb(k, agenda, c, v.kluc))
            return v;

    if (kontroluje) {
        // The write raises what the line commits when the document commits more on it than
        // before (all of it, for a document new on the line).
        const double predtym = pred && tenIstyRiadok(pred->riadok, po->riadok) ? pred->zavazok : 0.0;
        const bool zvysuje = po->zavazok > predtym;
        // A document that stood before counts as written: its stored commitment left out,
        // what it commits now in its place (the same figure, told to a check put in place).
        const KontrolovanyDoklad doklad = z.kluc.isEmpty() ? KontrolovanyDoklad{agenda, QString(), 0.0, zvysuje}
                                                           : KontrolovanyDoklad{agenda, v.kluc, po->zavazok, zvysuje};
        bool zakaz = false;
        if (z.inaKontrola) {
            zakaz = z.inaKontrola(po->riadok, doklad, &v.rozpocet);
        } else {
            v.rozpocet = overRozpocet(po->riadok, doklad, *G_WRITE_CONNECTION, k, false);
            zakaz = v.rozpocet->zakaz;
        }
        // A check that failed refuses as a refusal does: nothing is enough budget unread.
        if (zakaz) {
            t.ROLLBACK();
            v.stav = VerdiktZapisu::Zamietnuty;
            return v;
        }
    }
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
