#include "budget/ZapisPenazi.h"

#include "budget/PracovneTabulky.h"
#include "budget/RiadkyNaVazenie.h"
#include "budget/RozpocetRiadku.h"
#include "budget/SpojeUctovnictva.h"
#include "budget/W_CerpRozp.h"
#include "budget/ZavazkyRozpoctu.h"
#include "core/CakanieNaDatabazu.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "core/VykonavacPrikazov.h"
#include "core/ZamokPenazi.h"
#include "platform/gui/window.h"
#include "platform/sql/sql.h"
#include "platform/sql/table_marks.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// A document as the rows say it is at a moment of the write's transaction: its line and what
// it commits there (what remains of it, never less than nothing).
struct StavDokladuNaRiadku {
    RiadokRozpoctu riadok;
    Suma zavazok;
    QString cislo;
};

// Reads the document of the key on the write connection. Nothing in `stav` when there is no
// such row; false after a failed select (shown).
bool precitajDoklad(const KontextPenazi &k, const QString &agenda, const QString &kluc, std::optional<StavDokladuNaRiadku> *stav)
{
    stav->reset();
    sql::Select sel(*k.spojenie, QStringLiteral("select pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,zvysp_dan,cislo from ")
                                             + tabulkaAgendy(k, agenda) + QStringLiteral(" where tmst=") + sql::quote(kluc));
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
    s.zavazok = nieMenejAkoNic(Suma::zHodnoty(sel.value(10), Suma::Doklady));
    s.cislo = citanie::orezane(sel.value(11).toString());
    sel.close();
    *stav = s;
    return true;
}

// The document's paid and remaining sums worked out from the accounting rows, inside the
// transaction; false after a reported failure (a missing recomputation says so).
bool prepocitajDokladZapisu(const KontextPenazi &k, const QString &agenda, const QString &kluc)
{
    return prepocetJe(k) && k.prepocty.dokladov->prepocitajDoklady(k, agenda, QStringLiteral(" and tmst=") + sql::quote(kluc));
}

bool mimoRozpoctu(const QString &agenda, const RiadokRozpoctu &r)
{
    return agenda == u"objednavky" && nerozpoctovy(r);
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

// The documents of the agenda the condition selects (terms beginning " and "), read on the
// write connection as they stand in the transaction, into `out`; false after a failed select
// (shown).
bool precitajPodiely(const KontextPenazi &k, const QString &agenda, const QString &podmienka, PodielyDokladov *out)
{
    const QString mesiac = stlpecMesiaca(agenda);
    const QString vMesiaci = k.provizorium && !mesiac.isEmpty()
        ? QStringLiteral("case when ") + mesiac + u'=' + QString::number(k.mesiac.toInt()) + QStringLiteral(" then 1 else 0 end")
        : QStringLiteral("1");
    sql::Select sel(*k.spojenie, QStringLiteral("select tmst,pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu,") + zavazokDokladu()
                                             + QStringLiteral(",isnull(uhrfakt,0),") + vMesiaci + QStringLiteral(" from ") + tabulkaAgendy(k, agenda)
                                             + QStringLiteral(" where 1=1") + podmienka);
    sel.execute();
    if (!SHOWSELERROR(sel, false, false))
        return false;
    if (sel.recCount() > 0)
        for (sel.first(); !sel.eof(); sel.next()) {
            PodielDokladu d;
            QString *const kody[] = {&d.riadok.pol, &d.riadok.od,   &d.riadok.sk,    &d.riadok.tr,   &d.riadok.pt,
                                     &d.riadok.hs,  &d.riadok.ucet, &d.riadok.zdroj, &d.riadok.kodeu};
            for (int i = 0; i < 9; ++i)
                *kody[i] = sel.value(i + 2).toString();
            d.zavazok = Suma::zHodnoty(sel.value(11), Suma::Doklady);
            d.zaplatene = Suma::zHodnoty(sel.value(12), Suma::Doklady);
            d.vMesiaci = sel.value(13).toInt() != 0;
            out->insert({agenda, sel.value(1).toString()}, d);
        }
    sel.close();
    return true;
}

// The documents whose figures a write can move, as they stood before it: the document itself
// (as it stood) and the documents sharing a payment with it by its number as it stood, each
// worked out from the rows inside the write's transaction before the write.
struct PredZapisom {
    std::optional<StavDokladuNaRiadku> doklad;
    // The documents sharing a payment (agenda, a condition selecting them).
    QList<std::pair<QString, QString>> spolocne;
    PodielyDokladov podiely;
};

// What the document and the documents sharing a payment with it add to the lines before the
// write (the document has been worked out and read into `pred->doklad`): the sharing documents
// worked out again, then each read. False after a reported failure.
bool vazPredZapisom(const KontextPenazi &k, const QString &agenda, const QString &kluc, PredZapisom *pred)
{
    if (!pred->doklad)
        return true;
    if (!prepocitajDokladySpolocnychPlatieb(k, agenda, pred->doklad->cislo, kluc, &pred->spolocne))
        return false;
    if (!precitajPodiely(k, agenda, QStringLiteral(" and tmst=") + sql::quote(kluc), &pred->podiely))
        return false;
    for (const auto &[druh, podmienka] : std::as_const(pred->spolocne))
        if (!precitajPodiely(k, druh, podmienka, &pred->podiely))
            return false;
    return true;
}

// The documents that share a payment with the written one by its new number only (a new
// document, a renamed one) did not share it before the write: what they added to their lines
// then is worked out as the rows stand without the document, in a savepoint of the write's
// transaction undone after. (By its number as it stood they shared nothing with it, so the
// document left out is the document as it stood for them.) False after a reported failure.
bool podielyBezDokladu(const KontextPenazi &k, const QString &agenda, const QString &kluc, const QList<std::pair<QString, QString>> &doklady,
                       PodielyDokladov *out)
{
    const QString bod = QStringLiteral("pred_zapisom");
    if (!k.vykonavac->STMTEXEC(QStringLiteral("save transaction ") + bod))
        return false;
    bool ok = k.vykonavac->STMTEXEC(QStringLiteral("delete from ") + tabulkaAgendy(k, agenda) + QStringLiteral(" where tmst=") + sql::quote(kluc));
    // The ledger of payments read with the document is not the rows' without it, nor after.
    if (k.citania)
        k.citania->kniha.reset();
    for (const auto &[druh, podmienka] : doklady)
        ok = ok && k.prepocty.dokladov->prepocitajDoklady(k, druh, podmienka) && precitajPodiely(k, druh, podmienka, out);
    if (k.citania)
        k.citania->kniha.reset();
    return k.vykonavac->STMTEXEC(QStringLiteral("rollback transaction ") + bod) && ok;
}

// The orders of the lines read for the write (from `od` on) that the check takes as stored, as
// further documents of the orders' run, which works them out through the ledger first. False
// after a reported failure.
bool pridajUlozene(const KontextPenazi &k, const std::vector<ObjednavkyRiadku> &objednavky, std::size_t od, QMap<QString, QStringList> &dalsie)
{
    for (std::size_t i = od; i < objednavky.size(); ++i)
        if (!objednavky[i].ulozene.isEmpty()) {
            const std::optional<QString> podmienka = dokladyKlucov(k, objednavky[i].ulozene);
            if (!podmienka)
                return false;
            dalsie[QStringLiteral("objednavky")] << QStringLiteral(" and ") + *podmienka;
        }
    return true;
}

// The check of every line the write changes: the document's own line and every line whose
// figure it moved (the line it left, the lines of the documents sharing a payment with it by its
// number as it was and as it is). After the write the document's lines, the document and the
// documents sharing a payment with it are worked out again from the rows in one run of each
// agenda, which one ledger of payments serves; what the documents the write can move add to
// each of their lines after it is compared with what they added before it (pred), or, for a
// document sharing a payment by the new number only, without the document. A line whose figure
// moved beyond the document's own is then worked out whole in one more run of each agenda, and
// each line weighed is checked as its own, knowing whether the write raised what it carries. A
// line the write left as it was is not weighed: the write changes nothing there. The document's
// own line gives the verdict the dialog shows; the others are named in it. A line outside the
// user's restriction is read without it and named without figures. False after a reported
// failure (nothing is stored then).
bool vazRiadky(const ZapisPenazi &z, const KontextPenazi &k, const QString &agenda, const PredZapisom &pred,
               std::optional<StavDokladuNaRiadku> *po, VerdiktZapisu *v, bool *zakaz)
{
    const QString kluc = v->kluc;
    const QString vlastny = QStringLiteral(" and tmst=") + sql::quote(kluc);
    // Each line once; the orders' non-budget line takes no check (its document is worked out
    // alone, by its key).
    const auto pridaj = [](QList<RiadokRozpoctu> &riadky, const RiadokRozpoctu &r) {
        if (nerozpoctovy(r))
            return;
        if (std::none_of(riadky.cbegin(), riadky.cend(), [&r](const RiadokRozpoctu &x) { return tenIstyRiadok(x, r); }))
            riadky.append(r);
    };
    QList<RiadokRozpoctu> svoje;
    pridaj(svoje, (*po)->riadok);
    if (pred.doklad)
        pridaj(svoje, pred.doklad->riadok);
    // The orders of its lines outside centre 1105 are counted by the check from the accounting
    // rows in one statement of each line, but those that may share a payment with another
    // document, which are worked out below with the lines' other documents.
    std::vector<ObjednavkyRiadku> objednavky;
    QSet<QString> cislaZlozitych;
    const std::optional<bool> zRiadkov = objednavkyRiadkov(svoje, kluc, *k.spojenie, k, &objednavky, &cislaZlozitych);
    if (!zRiadkov)
        return false;
    // One ledger of payments serves the runs below: of the document's numbers as it stood and as
    // it is (so of every document sharing a payment with it) and of every document of its lines
    // that is worked out.
    if (k.citania) {
        k.citania->semena = cislaZlozitych;
        for (const QString &c : {(*po)->cislo, pred.doklad ? pred.doklad->cislo : QString()})
            if (!citanie::prazdne(c))
                k.citania->semena.insert(citanie::orezane(c));
        k.citania->zdrojSemien = cislaDokladovRiadkov(k, svoje, *zRiadkov);
    }
    // The documents sharing a payment with it now: those of its number as it was, and where the
    // number is another (or the document new), those of the new one.
    QList<std::pair<QString, QString>> spolocne = pred.spolocne;
    if (!pred.doklad || !citanie::rovnake(pred.doklad->cislo, (*po)->cislo)) {
        QList<std::pair<QString, QString>> nove;
        if (!prepocitajDokladySpolocnychPlatieb(k, agenda, (*po)->cislo, kluc, &nove))
            return false;
        spolocne += nove;
    }
    // Its lines, itself and those documents worked out again: one run of each agenda.
    QMap<QString, QStringList> dalsie;
    dalsie[agenda] << vlastny;
    for (const auto &[druh, podmienka] : std::as_const(spolocne))
        dalsie[druh] << podmienka;
    if (!pridajUlozene(k, objednavky, 0, dalsie) || !prepocitajRiadky(svoje, dalsie, *k.spojenie, k, *zRiadkov))
        return false;
    // A deleted document adds nothing after the write; its line stays among those worked out.
    if (!z.vymaz) {
        if (!precitajDoklad(k, agenda, kluc, po) || !zapisal(*po))
            return false;
        v->zavazok = (*po)->zavazok;
    }
    PodielyDokladov potom;
    if (!precitajPodiely(k, agenda, vlastny, &potom))
        return false;
    for (const auto &[druh, podmienka] : std::as_const(spolocne))
        if (!precitajPodiely(k, druh, podmienka, &potom))
            return false;
    // Those that shared nothing with it before: their figures without it.
    PodielyDokladov predtym = pred.podiely;
    QMap<QString, QStringList> chybaju;
    for (auto it = potom.cbegin(); it != potom.cend(); ++it)
        if (!(it.key().first == agenda && it.key().second == kluc) && !predtym.contains(it.key()))
            chybaju[it.key().first] << sql::quote(it.key().second);
    if (!chybaju.isEmpty()) {
        QList<std::pair<QString, QString>> bezDokladu;
        for (auto it = chybaju.begin(); it != chybaju.end(); ++it) {
            it->sort();
            const std::optional<QString> podmienka = dokladyKlucov(k, *it);
            if (!podmienka)
                return false;
            bezDokladu.append({it.key(), QStringLiteral(" and ") + *podmienka});
        }
        if (!podielyBezDokladu(k, agenda, kluc, bezDokladu, &predtym))
            return false;
    }

    // What the documents the write can move add to each of their lines before and after it: the
    // write changed a line where that differs. The document's own line is weighed whatever it
    // carries now (it gives the verdict); a deleted document has none.
    const std::optional<RiadokRozpoctu> vlastnyRiadok = z.vymaz ? std::nullopt : std::optional((*po)->riadok);
    const std::vector<VazenyRiadok> riadky = riadkyNaVazenie(svoje, vlastnyRiadok, predtym, potom);
    QList<RiadokRozpoctu> ineRiadky;
    for (const VazenyRiadok &w : riadky)
        if (std::none_of(svoje.cbegin(), svoje.cend(), [&w](const RiadokRozpoctu &x) { return tenIstyRiadok(x, w.riadok); }))
            ineRiadky.append(w.riadok);
    // The other lines it moved, each as it is now (the check counts its documents as the rows
    // say): their orders as on its own lines, the rest worked out in one run of each agenda, one
    // ledger of their documents.
    if (!ineRiadky.isEmpty()) {
        const std::size_t odIne = objednavky.size();
        QSet<QString> cislaIne;
        const std::optional<bool> ineZRiadkov = objednavkyRiadkov(ineRiadky, QString(), *k.spojenie, k, &objednavky, &cislaIne);
        if (!ineZRiadkov)
            return false;
        if (k.citania) {
            k.citania->kniha.reset();
            k.citania->semena = cislaIne;
            k.citania->zdrojSemien = cislaDokladovRiadkov(k, ineRiadky, *ineZRiadkov);
        }
        QMap<QString, QStringList> dalsieIne;
        if (!pridajUlozene(k, objednavky, odIne, dalsieIne) || !prepocitajRiadky(ineRiadky, dalsieIne, *k.spojenie, k, *ineZRiadkov))
            return false;
    }
    // The orders of a line as read for the write, where they were read so.
    const auto objednavkyNa = [&objednavky](const RiadokRozpoctu &r) -> const ObjednavkyRiadku * {
        for (const ObjednavkyRiadku &o : objednavky)
            if (tenIstyRiadok(o.riadok, r))
                return &o;
        return nullptr;
    };

    // The other lines are read without the user's restriction: the write changes them whoever
    // makes it.
    KontextPenazi bezObmedzenia = k;
    bezObmedzenia.zoznamObmedzenia.clear();
    bezObmedzenia.obmedzenie.clear();
    std::optional<VerdiktRozpoctu> vlastnyVerdikt;
    bool zakazVlastny = false;
    std::vector<VerdiktRozpoctu::InaPolozka> ine;
    bool zakazIna = false;
    for (const VazenyRiadok &w : riadky) {
        const RiadokRozpoctu &r = w.riadok;
        const bool zvysuje = w.zvysuje();
        if (vlastnyRiadok && tenIstyRiadok(r, *vlastnyRiadok) && !mimoRozpoctu(agenda, r)) {
            // A document that stood before counts as written: its stored commitment left out,
            // what it commits now in its place (the same figure).
            const KontrolovanyDoklad doklad = z.kluc.isEmpty() ? KontrolovanyDoklad{agenda, QString(), Suma(), zvysuje}
                                                               : KontrolovanyDoklad{agenda, kluc, (*po)->zavazok, zvysuje};
            // A check put in place refuses as it answers, a check that failed as a refusal
            // does: nothing is enough budget unread.
            if (z.inaKontrola)
                zakazVlastny = z.inaKontrola(r, doklad, &vlastnyVerdikt);
            else
                vlastnyVerdikt = overRozpocet(r, doklad, *k.spojenie, k, false, objednavkyNa(r));
            continue;
        }
        const VerdiktRozpoctu ina = overRozpocet(r, {agenda, QString(), Suma(), zvysuje}, *k.spojenie, bezObmedzenia, false, objednavkyNa(r));
        VerdiktRozpoctu::InaPolozka p;
        p.riadok = r.text();
        p.zvysuje = zvysuje;
        p.prekrocena = ina.prekrocene || (!ina.rozpocet && !ina.varovanie.isEmpty());
        p.zakaz = ina.zakaz;
        zakazIna = zakazIna || ina.zakaz;
        // Figures only of a line the user may see.
        if (ina.kDispozicii && !k.zoznamObmedzenia.trimmed().isEmpty()) {
            const RozpocetRiadku svoj = rozpocetRiadku(r, *k.spojenie, k);
            if (svoj.stav == RozpocetRiadku::Chyba)
                return false;
            if (svoj.stav == RozpocetRiadku::Drzany)
                p.kDispozicii = ina.kDispozicii;
        } else {
            p.kDispozicii = ina.kDispozicii;
        }
        ine.push_back(p);
    }
    if (!vlastnyVerdikt && !ine.empty())
        vlastnyVerdikt = VerdiktRozpoctu{};
    if (vlastnyVerdikt) {
        vlastnyVerdikt->ine = std::move(ine);
        vlastnyVerdikt->vymaz = z.vymaz;
        if (zakazIna) {
            vlastnyVerdikt->inaPolozka = !vlastnyVerdikt->zakaz;
            vlastnyVerdikt->zakaz = true;
        }
    }
    *zakaz = zakazVlastny || (vlastnyVerdikt && vlastnyVerdikt->zakaz);
    v->rozpocet = vlastnyVerdikt;
    return true;
}

// The write the budget check does not apply to (no accounting control, or the check not asked
// for): no line is weighed. The document is worked out from the rows (a deleted one is gone),
// and the documents sharing a payment with it by its number as it was and as it is take their
// shares anew. False after a reported failure.
bool zapisBezKontroly(const ZapisPenazi &z, const KontextPenazi &k, const QString &agenda, const std::optional<StavDokladuNaRiadku> &pred,
                      std::optional<StavDokladuNaRiadku> *po, VerdiktZapisu *v)
{
    if (!z.vymaz) {
        if (!prepocitajDokladZapisu(k, agenda, v->kluc) || !precitajDoklad(k, agenda, v->kluc, po) || !zapisal(*po))
            return false;
        v->zavazok = (*po)->zavazok;
    }
    QStringList cisla{(*po)->cislo};
    if (pred && !citanie::rovnake(pred->cislo, (*po)->cislo))
        cisla << pred->cislo;
    for (const QString &c : std::as_const(cisla))
        if (!prepocitajDokladySpolocnychPlatieb(k, agenda, c, v->kluc))
            return false;
    return true;
}

} // namespace

VerdiktZapisu zapisPenazi(const ZapisPenazi &z, const KontextPenazi &kontext)
{
    VerdiktZapisu v;
    const QString agenda = z.agenda.trimmed().toLower();
    if (!kontext.spojenie || !kontext.vykonavac || !z.zapis) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Program nie je spojený s databázou; nič nebolo zapísané."));
        return v;
    }
    // A recomputation missing from the context refuses the write before anything of it is made.
    if (!prepoctyJe(kontext))
        return v;
    // The write's steps share one read of the invoices naming several documents, made by the
    // first that needs it (or before the lock, below): none of them writes an invoice, and the
    // write holds the office's lock of money from its first statement.
    CitaniaZapisu citania;
    citania.obaStlpce = kontext.kontrolaUcto;
    KontextPenazi k = kontext;
    k.citania = &citania;
    // While a step waits for another workstation's lock, the clerk sees what for and may stop.
    const CakanieNaDatabazu cakanie(z.coSaCaka, CakanieNaDatabazu::Zapis);
    // The write reads a few hundred pages scattered over the year's file while every other
    // workstation waits for its lock: it reads them into the connection's cache rather than
    // through the file's map, which another's commit has just dropped (sqlite/memory_map.h).
    // The map is back after the commit or the rollback.
    const sql::WithoutMemoryMap bezMapy(*k.spojenie);
    // The year's invoices naming lists, contracts or numbers after blanks, the one read of the
    // write that grows with the year, are read before the lock where the engine can tell under
    // it that nobody has written them since: the other workstations do not wait for that pass.
    // Where something was written meanwhile, or the caller's own work is pending (its
    // transaction is the lock's), they are read under the lock as they are then. The read ends
    // its transaction before the lock's begins, so that the write reads what others commit
    // until then.
    // Whether they still stand under the lock is the money lock's one rule of "unchanged"
    // (core/ZamokPenazi.h): the engine must tell that nothing of them was written since.
    const std::optional<CitaniePredZamkom> fakturyPredZamkom =
        k.kontrolaUcto && k.prepocty.dokladov && !k.spojenie->transactionOpen()
            ? CitaniePredZamkom::tabuliek(*k.spojenie, {PREDPISY(k)})
            : std::nullopt;
    if (fakturyPredZamkom) {
        if (!k.prepocty.dokladov->precitajZoznamyFaktur(k))
            return v;
        if (!k.spojenie->commit()) {
            const sql::ErrorInfo chyba = k.spojenie->lastError();
            k.spojenie->rollback();
            SHOWERROR(chyba);
            return v;
        }
    }
    Transakcia t(k.vykonavac);
    // The office's lock of money first: another workstation's write of money waits for this
    // one, and everything the write reads below is what it writes over.
    if (!zamkniPeniaze(k.spojenie))
        return v;
    if (citania.zoznamyFaktur && !(fakturyPredZamkom && fakturyPredZamkom->stoji(*k.spojenie)))
        citania.zoznamyFaktur.reset();
    // The budget check weighs every line the write changes, each before the write and after it,
    // from the rows; a check put in place answers for the document's own line.
    const bool vazi = z.kontrola && k.kontrolaUcto;
    // What the document committed, and where, before the write: worked out from the rows, so
    // that whether the write raises what its lines carry is decided on what is true now. Where
    // the lines are weighed, what the documents sharing a payment with it add to their lines is
    // worked out too, before the write.
    PredZapisom pred;
    if (!z.kluc.isEmpty()) {
        if (!prepocitajDokladZapisu(k, agenda, z.kluc))
            return v;
        if (!precitajDoklad(k, agenda, z.kluc, &pred.doklad))
            return v;
        if (vazi && !vazPredZapisom(k, agenda, z.kluc, &pred))
            return v;
    }

    bool konciTransakciu = false;
    {
        PrikazyKroku krok(*k.spojenie);
        v.kluc = z.zapis(krok);
        konciTransakciu = krok.koniecOdmietnuty();
    }
    // What the steps before the write read of the rows is not what they are after it.
    k.citania->kniha.reset();
    // The write's change counts only inside the transaction that holds the office's lock of
    // money from before its first read: a write that tried to end it, or after which it no
    // longer stands (a box that ended it), is weighed by nobody and stores nothing.
    if (konciTransakciu || (!v.kluc.isEmpty() && !sql::transactionMarked(*k.spojenie))) {
        OZT(QStringLiteral("Chyba pri zápise"),
            QStringLiteral("Zápis dokladu sa pokúsil sám ukončiť transakciu, v ktorej ho program overuje v rozpočte, alebo ju stratil"
                           " - nič z neho nebolo uložené."));
        v.kluc.clear();
        return v;
    }
    if (v.kluc.isEmpty())
        return v;

    // The row the write names: a write that reached none is not saved.
    std::optional<StavDokladuNaRiadku> po;
    if (!precitajDoklad(k, agenda, v.kluc, &po))
        return v;
    if (z.vymaz) {
        // A delete leaves no row: the lines are those of the document as it stood.
        if (po || !pred.doklad) {
            OZT(QStringLiteral("Chyba pri výmaze"), QStringLiteral("Výmaz sa neuskutočnil, nič z neho nebolo uložené: doklad zostáva, ako bol."));
            return v;
        }
        po = pred.doklad;
    } else if (!zapisal(po)) {
        return v;
    }
    bool zakaz = false;
    if (vazi) {
        if (!vazRiadky(z, k, agenda, pred, &po, &v, &zakaz))
            return v;
    } else if (!zapisBezKontroly(z, k, agenda, pred.doklad, &po, &v)) {
        return v;
    }
    // The write's work tables go before its transaction ends.
    if (!koniecKlucov(k))
        return v;
    if (zakaz) {
        t.ROLLBACK();
        v.stav = VerdiktZapisu::Zamietnuty;
        return v;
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
