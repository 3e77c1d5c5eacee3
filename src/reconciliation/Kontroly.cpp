#include "reconciliation/Kontroly.h"

#include "budget/CerpanieRozpoctu.h"
#include "budget/KontextPenazi.h"
#include "budget/PracovneTabulky.h"
#include "core/CitanieCisla.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Suma.h"
#include "core/UTILITY.h"
#include "core/ZamokPenazi.h"
#include "platform/sql/sql.h"
#include "platform/sql/table_marks.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/CitaniaZapisu.h"
#include "reconciliation/KnihaPlatieb.h"
#include "reconciliation/PriebehPrepoctu.h"
#include "reconciliation/ZmenyObjednavok.h"
#include "register/ZaklOknoDotaz.h"


#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace prepocty;

namespace {

// The run's work table: the documents a run recomputes, with the columns its statements
// read and write, standing for the agenda's table while the sums are worked out. The
// agenda's table is then written only where a document's sums come out other than stored,
// so a run over a year whose invoices and postings did not change writes nothing.
const QString pracovnaTabulka = QStringLiteral("#prepocet");
// The ledger's sums of the run's documents that differ from the stored ones, joined to the
// documents when the work table is made.
const QString knihaTabulka = QStringLiteral("#kniha");

// Equal (compared as `porovnanie` says, where given), or both NULL; unknown where one of
// them is NULL and the other not.
QString rovnake(const QString &a, const QString &b, const QString &porovnanie = QString())
{
    return QStringLiteral("(") + a + porovnanie + QStringLiteral("=") + b + QStringLiteral(" or (") + a + QStringLiteral(" is null and ") + b
           + QStringLiteral(" is null))");
}

// What the run reads of a document (`citane`, compared at the end so that a document changed
// meanwhile is not written), the marks it writes (`znaky`), and every result it writes.
struct StlpceBehu {
    QStringList citane;
    QStringList znaky;
    QStringList vysledky;
};

StlpceBehu stlpceBehu(const Beh &b)
{
    const bool objednavky = b.vstupy.agenda == QLatin1String("objednavky");
    StlpceBehu s;
    s.citane = QStringList{QStringLiteral("cislo"), QStringLiteral("rodcis"), QStringLiteral("pol"),   QStringLiteral("od"),
                           QStringLiteral("sk"),    QStringLiteral("tr"),     QStringLiteral("pt"),    QStringLiteral("hs"),
                           QStringLiteral("ucet"),  QStringLiteral("zdroj"),  QStringLiteral("kodeu"), QStringLiteral("p_dan"),
                           QStringLiteral("korekcia")};
    if (objednavky)
        s.citane << QStringLiteral("zmluva");
    if (b.vstupy.cisloFaktury)
        s.znaky << QStringLiteral("cfaktury");
    if (objednavky)
        s.znaky << QStringLiteral("ks");
    s.vysledky = QStringList{QStringLiteral("SumaFakt"), QStringLiteral("UhrFakt"), QStringLiteral("zvysp_dan")} + s.znaky;
    return s;
}

// The heap of a whole ledger goes back to the system as soon as the run has dropped it: a
// workstation does not keep the year's ledger for the rest of the day, and a start paints its
// register without it. A run that follows maps the pages it needs again.
void vratPamatPoBehoch()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The ledger of payments gives each document what is invoiced to it and what the payments
// credit it: the run's documents of `doklady` (terms after "where 1=1") whose invoiced or paid
// sum as the ledger works it out differs from the one stored (its paid sum less its
// correction), each with the ledger's, into the table #kniha. False after a reported failure,
// with no table left.
bool zapisKnihu(const Beh &b, const QString &t, const QString &doklady, const QString &tail)
{
    const bool objednavky = b.vstupy.agenda == QLatin1String("objednavky");
    sql::Select q(*b.vstupy.spojenie, QStringLiteral("select tmst, LTrim(RTrim(cislo)), SumaFakt, UhrFakt, korekcia from ") + t
                                           + QStringLiteral(" where 1=1") + doklady);
    if (!citaj(q))
        return false;
    struct Ulozeny {
        QString kluc;
        std::optional<qint64> fakturovane, zaplatene;
    };
    // The orders, the year's most documents, read the year whole in a run of them all; any
    // other run what its documents' numbers reach, which is less; a run of no document, nothing.
    const bool ohraniceny = !(tail.isEmpty() && objednavky);
    std::vector<Ulozeny> ulozene;
    QSet<QString> cisla;
    // The documents' numbers are the ledger's too, taken into its work table by the same
    // statement: those the ledger takes as the database gives them (ASCII without blanks around,
    // whose capitals the collation reads as the same).
    ZdrojCisel zdroj{QStringLiteral("select LTrim(RTrim(cislo)) as c from ") + t + QStringLiteral(" where 1=1") + doklady, {}};
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            const QVariant fakturovane = q.value(3), zaplatene = q.value(4);
            ulozene.push_back({q.text(1), fakturovane.isNull() ? std::nullopt : std::optional<qint64>(naCenty(fakturovane)),
                               zaplatene.isNull() ? std::nullopt : std::optional<qint64>(naCenty(zaplatene) - naCenty(q.value(5)))});
            if (const QString c = q.text(2); ohraniceny && !c.isEmpty()) {
                cisla.insert(c);
                if (c == citanie::orezane(c) && std::all_of(c.cbegin(), c.cend(), [](QChar z) { return z.unicode() < 128; }))
                    zdroj.pokryte.insert(citanie::kluc(c));
            }
        }
    q.close();
    std::shared_ptr<const KnihaPlatieb> kniha;
    if (!ulozene.empty()) {
        kniha = knihaBehu(b.vstupy, b.vstupy.citania, ohraniceny ? std::optional<QSet<QString>>(cisla) : std::nullopt, &zdroj);
        if (!kniha)
            return false;
    }
    QStringList hodnoty;
    const MiestoAgendy miesto = poradieAgendy(b.vstupy.agenda);
    const auto suma = [](qint64 centy) { return Suma::zJednotiek(centy, Suma::Doklady).text(); };
    for (const Ulozeny &u : ulozene) {
        const int d = kniha->doklad(miesto, u.kluc);
        const qint64 fakturovane = d >= 0 ? kniha->doklady[d].fakturovane : 0;
        const qint64 zaplatene = d >= 0 ? kniha->doklady[d].zaplatene : 0;
        if (u.fakturovane != fakturovane || u.zaplatene != zaplatene)
            hodnoty << u'(' + sql::quote(u.kluc) + u',' + suma(fakturovane) + u',' + suma(zaplatene) + u')';
    }
    if (!vykonaj(b.vstupy, QStringLiteral("select tmst as tmst_k, SumaFakt as fa_k, UhrFakt as uhr_k into ") + knihaTabulka + QStringLiteral(" from ") + t
                 + QStringLiteral(" where 1=0")))
        return false;
    for (qsizetype i = 0; i < hodnoty.size(); i += 500)
        if (!vykonaj(b.vstupy, QStringLiteral("insert into ") + knihaTabulka + QStringLiteral(" (tmst_k, fa_k, uhr_k) values ") + hodnoty.mid(i, 500).join(u',')))
        {
            vykonaj(b.vstupy, QStringLiteral("drop table ") + knihaTabulka);
            return false;
        }
    return true;
}

// A result as the copy works it out: with accounting control (`sFakturami`) the invoiced and
// paid sums the ledger's where it differs (#kniha as kn), the register number of one invoice
// (fa); the correction's mark as the correction sets it; else the sums at zero. The zero is a
// constant the embedded engine converts once, not for every document.
QString vyrazVysledku(const StlpceBehu &s, bool sFakturami, const QString &c)
{
    if (sFakturami && c == QLatin1String("SumaFakt"))
        return QStringLiteral("case when kn.tmst_k is null then isnull(SumaFakt,0) else kn.fa_k end");
    if (sFakturami && c == QLatin1String("UhrFakt"))
        return QStringLiteral("case when kn.tmst_k is null then isnull(UhrFakt,0)-isnull(korekcia,0) else kn.uhr_k end");
    if (sFakturami && c == QLatin1String("cfaktury"))
        return QStringLiteral("case when fa.suma_fa>0 then fa.evc_fa else cfaktury end");
    // The correction's mark as the correction sets it: '*' where there is one, emptied
    // where there is none.
    if (c == QLatin1String("ks"))
        return QStringLiteral("case when korekcia<>0 then '*' when len(ks)>0 then '' else ks end");
    return s.znaky.contains(c) ? c : QStringLiteral("convert(numeric(14,2),0)");
}

// Whether each result is as stored (`nova` the result as worked out, `ulozena` as stored):
// the case counts a result compared with a NULL (unknown) as changed, and a document whose
// first results are as stored is looked at no further than one comparison for each, the
// remaining sum, which is worked out from the paid sum, last. The remaining sum is the
// amount less the paid sum (0 where the amount is unknown); as written it is never NULL, so
// it differs where the stored one is NULL. A mark counts as changed in its letters' case too.
QString akoUlozene(const StlpceBehu &s, const std::function<QString(const QString &)> &nova,
                   const std::function<QString(const QString &)> &ulozena, const QString &suma)
{
    QStringList rovnaju;
    for (const QString &c : s.vysledky)
        if (c != QLatin1String("zvysp_dan"))
            rovnaju << rovnake(nova(c), ulozena(c), s.znaky.contains(c) ? QStringLiteral(" collate Slovak_BIN2") : QString());
    rovnaju << QStringLiteral("isnull(round(") + suma + QStringLiteral("p_dan-isnull(") + nova(QStringLiteral("UhrFakt"))
                   + QStringLiteral(",0),2),0)=") + ulozena(QStringLiteral("zvysp_dan"));
    return QStringLiteral("case when ") + rovnaju.join(QStringLiteral(" and ")) + QStringLiteral(" then 0 else 1 end=1");
}

// The documents of `doklady` (terms after "where 1=1": the user's budget lines and the tail)
// copied into the run's work table, each with its sums and marks as read (povodne_...), so
// that the end sees which of them the run changed. With accounting control the copy joins each
// document with its invoices summed by number and partner (the register number of one invoice
// where their sum is above zero) and with the ledger's sums (zapisKnihu), else the sums are at
// zero (the zeroing). A document without an invoice keeps its register number; one the ledger
// credits nothing is paid 0. The ledger's table goes whether the copy went or not.
bool skopirujDoklady(const Beh &b, const QString &t, const StlpceBehu &s, const QString &doklady, const QString &tail, bool zmluvy)
{
    const bool objednavky = b.vstupy.agenda == QLatin1String("objednavky");
    const bool sFakturami = b.vstupy.kontrolaUcto;
    // The register number of one invoice by number (cfaktury): the invoices summed by number
    // and partner, joined to each document; those of the run's documents' numbers alone, but
    // for a run of every order, which names most of the year's invoices. Where the tail names
    // the documents, the user's lines are tested on each of them (obmedzenie by rows), so that
    // the index the tail's condition names finds them, not the index of the centre, which
    // would pass over every document of the user's centres.
    const SumyFaktur fa = sumyFaktur(b, t, zmluvy,
                                     tail.isEmpty() && objednavky ? QString()
                                                                  : t + QStringLiteral(" where 1=1") + obmedzenie(b, false, !tail.isEmpty()) + tail,
                                     false);
    // The tables the sums read, each joined to the document: the invoices by number where the
    // register number of one of them is kept, and the ledger's differing sums.
    QString spojenia;
    if (sFakturami && b.vstupy.cisloFaktury)
        spojenia = QStringLiteral(" left join") + fa.tabulka + QStringLiteral(" on ") + fa.podmienka;
    if (sFakturami)
        spojenia += QStringLiteral(" left join ") + knihaTabulka + QStringLiteral(" kn on kn.tmst_k=") + t + QStringLiteral(".tmst");
    const auto vyraz = [&](const QString &c) { return vyrazVysledku(s, sFakturami, c); };
    QStringList stlpce{QStringLiteral("tmst")};
    stlpce << s.citane;
    for (const QString &c : s.vysledky)
        stlpce << vyraz(c) + QStringLiteral(" as ") + c;
    for (const QString &c : s.vysledky)
        stlpce << c + QStringLiteral(" as povodne_") + c;
    // Of the orders, the work table holds those whose results as the copy works them out
    // differ from the stored ones, and those the correction adds to: any other order comes out
    // as stored and is not written, so it is not copied either.
    QString zmenene;
    if (objednavky)
        zmenene = QStringLiteral(" and (") + akoUlozene(s, [&](const QString &c) -> QString { return u'(' + vyraz(c) + u')'; },
                                                         [&](const QString &c) -> QString { return t + u'.' + c; }, t + u'.')
                  + QStringLiteral(" or korekcia<>0)");
    const bool ok = vykonaj(b.vstupy, QStringLiteral("select ") + stlpce.join(QStringLiteral(", ")) + QStringLiteral(" into ") + pracovnaTabulka
                            + QStringLiteral(" from ") + t + spojenia + QStringLiteral(" where 1=1") + doklady + zmenene);
    return (!sFakturami || vykonaj(b.vstupy, QStringLiteral("drop table ") + knihaTabulka)) && ok;
}

// The steps of the sums as the run's progress window names them. With accounting control the
// work table is made with the invoiced and paid sums (the ledger's) and the register numbers
// (skopirujDoklady): the window shows the steps passing; without it the sums stay at zero.
void ukazKrokySum(const Beh &b)
{
    if (!b.vstupy.kontrolaUcto)
        return;
    Priebeh priebeh(500);
    priebeh.info(QStringLiteral("1.SUMAFAKT"));
    if (b.vstupy.cisloFaktury)
        priebeh.info(QStringLiteral("2.CFAKTURY"));
    priebeh.info(QStringLiteral("3.UhrFakt=UhrFakt+"));
    priebeh.info(QStringLiteral("4."));
}

// The correction added to the paid sum of the work table's documents (every one of them within
// the user's budget lines; the orders' marks were made with the copy). False after a reported
// failure.
bool pripocitajKorekciu(const Beh &b)
{
    if (vykonaj(b.vstupy, QStringLiteral("update ") + b.ciel + QStringLiteral(" set UhrFakt=isnull(UhrFakt,0)+Korekcia where 1=1 and korekcia<>0")))
        return true;
    skryCakanie();
    return false;
}

// The documents whose sums or marks came out other than stored, each written only while it is
// as the run read it: a document another workstation changed meanwhile keeps that change.
// Every document of the work table is within the user's budget lines. The work table goes.
bool zapisZmenene(const Beh &b, const QString &t, const StlpceBehu &s)
{
    const auto novaHodnota = [](const QString &c) -> QString {
        if (c == QLatin1String("zvysp_dan"))
            return QStringLiteral("isnull(round(w.p_dan-isnull(w.UhrFakt,0),2),0)");
        return QStringLiteral("w.") + c;
    };
    QStringList nastav, akoPrecital;
    for (const QString &c : s.vysledky) {
        nastav << c + u'=' + novaHodnota(c);
        akoPrecital << rovnake(t + u'.' + c, QStringLiteral("w.povodne_") + c);
    }
    for (const QString &c : s.citane)
        akoPrecital << rovnake(t + u'.' + c, QStringLiteral("w.") + c);
    const QString akoBolo = akoUlozene(s, novaHodnota, [](const QString &c) -> QString { return QStringLiteral("w.povodne_") + c; },
                                       QStringLiteral("w."));
    return vykonaj(b.vstupy, QStringLiteral("update ") + t + QStringLiteral(" set ") + nastav.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                   + pracovnaTabulka + QStringLiteral(" w where ") + t + QStringLiteral(".tmst=w.tmst and ") + akoBolo + QStringLiteral(" and ")
                   + akoPrecital.join(QStringLiteral(" and ")))
           && vykonaj(b.vstupy, QStringLiteral("drop table ") + pracovnaTabulka);
}

// The most orders a run of some orders is made for, counted on the read connection (before the
// run takes the lock, which the count would otherwise lengthen).
qsizetype najviacObjednavokPredZamkom(const KontextPenazi &vstupy)
{
    KontextPenazi citanie = vstupy;
    citanie.citania = nullptr;
    if (G_READ_CONNECTION)
        citanie.spojenie = G_READ_CONNECTION;
    return najviacObjednavok(citanie);
}

// Under the lock, in a whole run of the orders that read before it: the condition on the
// orders that the rows written since the run began reach (" and (...)"; empty: none), looked
// up with the context's reads, or nothing where they cannot all be told (the whole run is
// then made again).
std::optional<QString> dokladyZapisanychMedzitym(const KontextPenazi &k, const Agenda &a)
{
    if (&a != &agendaNaMieste(MiestoAgendy::Objednavky))
        return std::nullopt;
    const int najviac = int(std::min<qsizetype>(najviacObjednavok(k), 50000));
    QList<sql::ChangedRow> riadky;
    if (najviac <= 0 || sql::changesSinceMark(*k.spojenie, riadky, najviac) == sql::Connection::Changes::Unknown)
        return std::nullopt;
    return riadky.isEmpty() ? std::optional<QString>(QString()) : dokladyZmien(riadky, k);
}

// The sums, the correction and the remaining sums of one agenda, uncommitted: every
// document of the tail within the user's budget lines is worked out on the run's work table
// from the rows as they are, and the agenda's table written where a document's sums or
// marks come out other than stored. With `predZamkom` (a whole run the wrapper left the lock
// to) it reads before it takes the office's lock of money and proves what it read under it.
bool prepocet(const KontextPenazi &vstupy, const Agenda &a, const QString &tail, bool predZamkom = false)
{
    // The run's statements are of its agenda. A run outside a write is a scope of its own
    // reads, which go with it.
    CitaniaZapisu citania;
    Beh b{vstupy};
    b.vstupy.agenda = QString::fromLatin1(a.tabulka);
    if (!b.vstupy.citania)
        b.vstupy.citania = &citania;
    const QString t = tabulkaAgendy(b.vstupy, b.vstupy.agenda);
    const StlpceBehu s = stlpceBehu(b);
    // The office's lock of money first (held already where a write or the wrapper took it): a
    // save on another workstation waits for the run, instead of landing between what the run
    // read and what it writes. A whole run the wrapper left it to reads the ledger and fills
    // its work table first, and takes it then (below).
    if (!b.vstupy.spojenie)
        return zamkniPeniaze(b.vstupy.spojenie); // says that nothing was written
    sql::Connection &spojenie = *b.vstupy.spojenie;
    const bool poCitani = predZamkom;
    std::optional<CitaniePredZamkom> stavPred;
    if (poCitani) {
        if (!(stavPred = CitaniePredZamkom::behu(spojenie)))
            return false;
    } else if (!zamkniPeniaze(&spojenie)) {
        return false;
    }
    const QString doklady = obmedzenie(b, false, true) + tail;
    if (b.vstupy.kontrolaUcto && !zapisKnihu(b, t, doklady, tail))
        return false;
    // A run of its own reads drops its ledger once the ledger's sums are in #kniha. The year's
    // whole ledger is the most a run holds: the heap it took goes back to the system, so that a
    // workstation does not keep it for the rest of the day.
    if (b.vstupy.citania == &citania && citania.kniha) {
        const bool cela = citania.kniha->vsetko;
        citania.kniha.reset();
        if (cela)
            vratPamatPoBehoch();
    }
    if (!skopirujDoklady(b, t, s, doklady, tail, a.zmluvy))
        return false;
    // The run on the work table, which holds the tail's documents only.
    const auto naPracovnej = [&] {
        b.ciel = pracovnaTabulka;
        ukazKrokySum(b);
        return pripocitajKorekciu(b) && zapisZmenene(b, t, s);
    };
    if (!poCitani)
        return naPracovnej();
    // The bound of a run of some orders, should the rows written meanwhile be followed under
    // the lock: counted now, on the read connection, not under the lock.
    const std::optional<qsizetype> najviacPred =
        &a == &agendaNaMieste(MiestoAgendy::Objednavky) ? std::optional<qsizetype>(najviacObjednavokPredZamkom(b.vstupy)) : std::nullopt;
    // Under the lock, what the run read must still stand; else it is made again under the
    // lock, from the rows as they are.
    const PoZamknuti po = zamkniPoCitani(spojenie, *stavPred, {pracovnaTabulka});
    if (po == PoZamknuti::Zlyhalo)
        return false;
    const bool ok = [&] {
        if (po == PoZamknuti::Plati)
            return naPracovnej();
        // The orders' run: where the engine names every row written since the run began and
        // each is of a table the run of some orders follows, the work table's sums stand for
        // every order those rows do not reach, and the orders they reach are worked out again
        // from the rows as they are. Else the whole run again. The lookup and the run of the
        // orders reached share their reads, made under the lock.
        CitaniaZapisu znovaCitania;
        znovaCitania.najviacObjednavok = najviacPred;
        KontextPenazi znova = vstupy;
        znova.citania = &znovaCitania;
        if (const std::optional<QString> zasiahnute = dokladyZapisanychMedzitym(znova, a))
            return naPracovnej() && (zasiahnute->isEmpty() || prepocet(znova, a, tail + *zasiahnute)) && koniecKlucov(znova);
        if (!vykonaj(b.vstupy, QStringLiteral("drop table ") + pracovnaTabulka))
            return false;
        znova.citania = nullptr;
        return prepocet(znova, a, tail);
    }();
    if (!ok) {
        // The work table outlived the transaction it was filled in: it goes with nothing else
        // stored, so that the next run makes it anew.
        spojenie.rollback();
        sql::Statement(spojenie, QStringLiteral("drop table ") + pracovnaTabulka).execute();
        spojenie.commit();
    }
    return ok;
}

bool nastavZvysok(const Agenda &a, const QString &tail)
{
    const Beh b{vstupySedenia()};
    if (tail == bezAktualizacie)
        return true;
    // A tail naming a recomputed sum is the condition of a frozen register list.
    if (zmrazit(tail))
        return true;
    if (G_WAIT_WINDOW)
        G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj pracujem"), QString::fromUtf8(a.nazov));
    if (a.cerpanie)
        ROZPOCETCERPANIE();
    // The orders are also made for some of them: those whose invoices, journal lines,
    // postings, hand pairs or own rows were written since the last run.
    CiastocnyBeh niektore;
    std::optional<qsizetype> najviac;
    if (&a == &agendaNaMieste(MiestoAgendy::Objednavky)) {
        niektore.logy = logyObjednavok(b.vstupy);
        // Counted on the read connection: the look at what changed takes the write connection's
        // locks first, and where it cannot tell, the whole run reads before it locks. The run of
        // the orders reached takes the same bound.
        niektore.najviacRiadkovTeraz = [&] {
            najviac = najviacObjednavokPredZamkom(b.vstupy);
            return int(std::min<qsizetype>(*najviac, 50000));
        };
        niektore.beh = [&](const QList<sql::ChangedRow> &riadky) -> std::optional<bool> {
            // The orders the rows reach and their run share one read of the invoices.
            CitaniaZapisu citania;
            citania.najviacObjednavok = najviac;
            KontextPenazi k = b.vstupy;
            k.citania = &citania;
            const std::optional<QString> doklady = dokladyZmien(riadky, k);
            if (!doklady)
                return std::nullopt;
            return (doklady->isEmpty() || prepocet(k, a, tail + *doklady)) && koniecKlucov(k);
        };
    }
    // Made unless nothing it read changed since it was made with the same condition; a
    // failed run is rolled back whole. A whole run reads the ledger before it takes the lock.
    const bool ok = prepocitajPriZmene(QStringLiteral("NASTAVZVYSOK"), {tabulkaAgendy(b.vstupy, QLatin1String(a.tabulka)), tail, rozsah(b)},
                                       [&](bool predZamkom) { return prepocet(b.vstupy, a, tail, predZamkom); },
                                       niektore.beh ? &niektore : nullptr, true);
    skryCakanie();
    return ok;
}

// A run of an agenda of the table; one the table does not know is refused in words: its
// documents' sums would otherwise stand as stored while the caller took them for worked out.
bool prepocitajAgendu(const KontextPenazi &vstupy, const QString &agenda, const QString &tail)
{
    if (const Agenda *a = agendaTabulky(agenda))
        return prepocet(vstupy, *a, tail);
    OZT(QStringLiteral("Chyba pri prepočte"),
        QStringLiteral("Agenda \"") + agenda + QStringLiteral("\" nie je medzi agendami, ktorých sumy program prepočítava; nič nebolo prepočítané."));
    return false;
}

} // namespace

bool nastavZvysokAgendy(MiestoAgendy miesto, const QString &tail)
{
    return nastavZvysok(agendaNaMieste(miesto), tail);
}

bool NASTAVZVYSOKOBJEDNAVKY(const QString &tail)
{
    return nastavZvysok(agendaNaMieste(MiestoAgendy::Objednavky), tail);
}

bool NASTAVZVYSOKZMLUVY(const QString &tail)
{
    return nastavZvysok(agendaNaMieste(MiestoAgendy::Zmluvy), tail);
}

bool NASTAVZVYSOKROZNE(const QString &tail)
{
    return nastavZvysok(agendaNaMieste(MiestoAgendy::Rozne), tail);
}

bool NASTAVZVYSOKPLATOBNE(const QString &tail)
{
    return nastavZvysok(agendaNaMieste(MiestoAgendy::Platobne), tail);
}

bool prepocitajAgendu(const QString &agenda, const QString &tail)
{
    return prepocitajAgendu(vstupySedenia(), agenda, tail);
}

bool prepocitajAgenduBezObmedzenia(const KontextPenazi &kontext, const QString &agenda, const QString &tail)
{
    KontextPenazi k = kontext;
    k.vsetkyDoklady = true;
    return prepocitajAgendu(k, agenda, tail);
}

bool prepocitajSpolocnePlatby(const KontextPenazi &kontext, const QString &agenda, const QString &cislo, const QString &kluc,
                              QList<std::pair<QString, QString>> *dosiahnute)
{
    const QString c = citanie::orezane(cislo);
    if (c.isEmpty() || !kontext.kontrolaUcto)
        return true;
    // The documents sharing a payment with a document of the number, by any route and
    // transitively, are those of its groups in the ledger of payments.
    CitaniaZapisu citania;
    KontextPenazi k = kontext;
    if (!k.citania)
        k.citania = &citania;
    const std::shared_ptr<const KnihaPlatieb> kniha = knihaBehu(k, k.citania, QSet<QString>{c});
    if (!kniha)
        return false;
    const MiestoAgendy vlastna = poradieAgendy(agenda.trimmed());
    std::map<MiestoAgendy, QStringList> kluce;
    for (const int d : kniha->spolocne(c)) {
        const KnihaPlatieb::Doklad &x = kniha->doklady[d];
        // The write's own document is worked out with its line.
        if (!(x.agenda == vlastna && x.tmst == kluc))
            kluce[x.agenda] << sql::quote(x.tmst);
    }
    // Named by their keys from the write's work table where they are many (its reads, not these
    // of their own, which go with this function while the conditions go back to the caller).
    QList<std::pair<QString, QString>> doklady;
    for (auto &[miesto, zoznam] : kluce) {
        zoznam.sort();
        const std::optional<QString> podmienka = dokladyKlucov(kontext, zoznam);
        if (!podmienka)
            return false;
        doklady.append({QLatin1String(agendaNaMieste(miesto).tabulka), QStringLiteral(" and ") + *podmienka});
    }
    for (const auto &[nazov, podmienka] : std::as_const(doklady))
        if (!prepocitajAgenduBezObmedzenia(k, nazov, podmienka))
            return false;
    if (dosiahnute)
        *dosiahnute += doklady;
    return true;
}
