#include "budget/ZavazkyRozpoctu.h"

#include "budget/PomRozpocet.h"

#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/Shell.h"
#include "core/Suma.h"
#include "core/UTILITY.h"
#include "core/ZamokPenazi.h"
#include "platform/sql/sql.h"
#include "platform/sql/table_marks.h"

#include <QMap>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// A kind of document for the committed sums: an agenda's row of the one table.
using DruhDokladu = Agenda;

// The lines a kind's committed sums write, a condition ("hs<>'9999'"), or empty for every
// line: orders leave the non-budget line alone.
QString riadkyZavazkov(const DruhDokladu &druh)
{
    return druh.lenRozpoctove ? QStringLiteral("hs<>'9999'") : QString();
}

// The documents' condition of a kind's committed sums, " where ...".
QString podmienkaZavazkov(const DruhDokladu &druh)
{
    QString podmienka = QStringLiteral(" where 1=1");
    if (druh.lenRozpoctove)
        podmienka += QStringLiteral(" and hs<>'9999'");
    if (G_PROVISIONAL_BUDGET && druh.stlpecMesiaca)
        podmienka += QStringLiteral(" and ") + QLatin1String(druh.stlpecMesiaca) + u'=' + MESIAC();
    return podmienka;
}

// The committed sums of a kind worked out before the lock, applied under it: the work table of
// a run of one kind; a run of several kinds has one for each, named by its column.
const QString zavazkyTabulka = QStringLiteral("#zavazky");

// The most lines a run of the committed sums makes for the documents written; more make the
// run over every line, which costs about as much.
constexpr int najviacRiadkovZavazkov = 100;

// The work table's lines of the nine codes (compared as the columns compare), as a condition.
QString riadokKodov(const QStringList &kody)
{
    QStringList rovnost;
    for (qsizetype i = 0; i < qsizetype(std::size(kodyRiadku)); ++i)
        rovnost << TS(kodyRiadku[i]) + u'=' + sql::quote(kody.at(i));
    return u'(' + rovnost.join(QStringLiteral(" and ")) + u')';
}

// Each code's place among the columns the row log keeps of an order (logovaneStlpceObjednavky),
// read by its column's name.
QList<qsizetype> miestaKodov(const QStringList &logovane)
{
    QList<qsizetype> miesta;
    for (const char *c : kodyRiadku)
        miesta << logovane.indexOf(QLatin1String(c));
    return miesta;
}

// The nine codes of a logged document (as it was or as it is); empty where one is unknown: such
// a document counts to no line (the sums' join finds none).
QStringList kodyZapisaneho(const QVariantList &v, const QList<qsizetype> &miesta)
{
    QStringList kody;
    for (qsizetype i : miesta) {
        if (i < 0 || v.at(i).isNull())
            return {};
        kody << v.at(i).toString();
    }
    return kody;
}

// The lines that the documents written reach: the nine codes of each, as they were and as they
// are (each read by its column's name among logovaneStlpceObjednavky), each distinct set once,
// as the condition on the work table's lines that have them (compared as the columns compare).
// Empty when they reach no line; nothing when they are too many to be worth it.
std::optional<QString> riadkyZapisanych(const QList<sql::ChangedRow> &zapisane)
{
    const QStringList logovane = logovaneStlpceObjednavky();
    const QList<qsizetype> poradie = miestaKodov(logovane);
    QSet<QStringList> riadky;
    for (const sql::ChangedRow &r : zapisane)
        for (const QVariantList *v : {&r.before, &r.after}) {
            if (v->isEmpty())
                continue;
            if (v->size() != logovane.size())
                return std::nullopt;
            if (const QStringList kody = kodyZapisaneho(*v, poradie); !kody.isEmpty()) {
                riadky.insert(kody);
                if (riadky.size() > najviacRiadkovZavazkov)
                    return std::nullopt;
            }
        }
    QStringList podmienky;
    for (const QStringList &kody : std::as_const(riadky))
        podmienky << riadokKodov(kody);
    podmienky.sort();
    return podmienky.isEmpty() ? QString() : u'(' + podmienky.join(QStringLiteral(" or ")) + u')';
}

// The committed sums of one kind of document on the lines that the documents written since the
// last run reach (the lines of their codes as they were and as they are), each line given the
// sum of its documents as the run over every line gives it; nothing where they reach too many
// lines (the whole run is made).
std::optional<bool> zapisZavazkyRiadkov(const DruhDokladu &druh, const QList<sql::ChangedRow> &zapisane)
{
    const std::optional<QString> riadky = riadkyZapisanych(zapisane);
    if (!riadky)
        return std::nullopt;
    if (riadky->isEmpty())
        return true;
    QStringList zhoda;
    for (const char *c : kodyRiadku)
        zhoda << QLatin1String(c) + u'=' + TS(c);
    const QString vlastne = riadkyZavazkov(druh);
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + QLatin1String(druh.stlpecZavazkov) + QStringLiteral("=isnull((select sum(")
              + zavazokDokladu() + QStringLiteral(") from ") + tabulkaAgendy(QLatin1String(druh.tabulka)) + podmienkaZavazkov(druh)
              + QStringLiteral(" and ") + zhoda.join(QStringLiteral(" and ")) + QStringLiteral("),0) where ") + *riadky
              + (vlastne.isEmpty() ? QString() : QStringLiteral(" and ") + vlastne))) {
        skryInfo();
        ROLLBACK();
        return false;
    }
    return true;
}

// The orders' committed sums of the lines, read from the orders as they stood at the log's
// entry `zapisane` begins after, moved on by those entries (every order written since, as it
// was and as it is): each line gets what its orders written commit now less what they
// committed then, so that the lock is held for what the saves changed, not for a pass over
// the lines' orders. Nothing where the entries cannot say it (the provisional budget's month,
// which the log does not keep; a row of another table; more lines than a run of some lines is
// made for): the lines are then summed again from the orders.
std::optional<bool> posunZavazkyRiadkov(const DruhDokladu &druh, const QList<sql::ChangedRow> &zapisane)
{
    if (G_PROVISIONAL_BUDGET && druh.stlpecMesiaca)
        return std::nullopt;
    const QString tabulka = tabulkaAgendy(QLatin1String(druh.tabulka)).section(u'.', -1).toLower();
    const QStringList logovane = logovaneStlpceObjednavky();
    const qsizetype zvysok = logovane.indexOf(QLatin1String("zvysp_dan"));
    const QList<qsizetype> poradie = miestaKodov(logovane);
    if (zvysok < 0 || poradie.contains(-1))
        return std::nullopt;
    // By the nine codes as written: what the orders written commit now less then.
    QMap<QStringList, Suma> posun;
    for (const sql::ChangedRow &r : zapisane) {
        if (r.table != tabulka)
            return std::nullopt;
        for (const auto &[v, znamienko] : {std::pair<const QVariantList *, int>(&r.before, -1), {&r.after, 1}}) {
            if (v->isEmpty())
                continue;
            if (v->size() != logovane.size())
                return std::nullopt;
            const QStringList kody = kodyZapisaneho(*v, poradie);
            if (kody.isEmpty())
                continue;
            // What an order commits (zavazokDokladu): its remaining sum where above zero. A
            // value that is no number leaves the sums to be worked out again.
            const QVariant z = v->at(zvysok);
            bool cislo = z.isNull();
            const double suma = z.isNull() ? 0.0 : z.toDouble(&cislo);
            if (!cislo || !std::isfinite(suma))
                return std::nullopt;
            const Suma zavazok = std::max(Suma(), Suma::zHodnoty(z));
            posun[kody] += znamienko < 0 ? -zavazok : zavazok;
            if (posun.size() > najviacRiadkovZavazkov)
                return std::nullopt;
        }
    }
    const QString stlpec = QLatin1String(druh.stlpecZavazkov);
    const QString vlastne = riadkyZavazkov(druh);
    for (auto it = posun.cbegin(); it != posun.cend(); ++it) {
        if (it.value().jeNula())
            continue;
        const QString suma = it.value().text();
        if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + u'=' + QStringLiteral("isnull(") + stlpec
                  + QStringLiteral(",0)+") + suma + QStringLiteral(" where ") + riadokKodov(it.key())
                  + (vlastne.isEmpty() ? QString() : QStringLiteral(" and ") + vlastne))) {
            skryInfo();
            ROLLBACK();
            return false;
        }
    }
    return true;
}

// The committed sum of one kind of document, summed by budget key: the documents' sums (a
// statement selecting them, `sucty` followed by `zDokladov`) and the work table they go into.
struct SuctyDruhu {
    const DruhDokladu *druh;
    QString sucty, zDokladov, tabulka;
};

SuctyDruhu suctyDruhu(const DruhDokladu &druh, bool jedenDruh)
{
    SuctyDruhu s{&druh, QStringLiteral("select "), QString(),
                 jedenDruh ? zavazkyTabulka : zavazkyTabulka + u'_' + QLatin1String(druh.stlpecZavazkov)};
    const QStringList kluc = vsetkyKody();
    for (const QString &k : kluc)
        s.sucty += k + QStringLiteral(" as ") + k + QStringLiteral("_zv, ");
    s.sucty += QStringLiteral("sum(") + zavazokDokladu() + QStringLiteral(") as suma_zv");
    s.zDokladov = QStringLiteral(" from ") + tabulkaAgendy(QLatin1String(druh.tabulka)) + podmienkaZavazkov(druh) + QStringLiteral(" group by ")
                  + kluc.join(u',');
    return s;
}

// Every line's committed sum of the kind from `zdroj` (the sums by budget key: a work table or
// a statement in brackets). Every line gets the sum of its documents, and a line without any
// gets 0, so a line whose last document went away does not keep the sum it had. Orders on the
// non-budget line never count and leave that line alone; a key of the documents is the key of
// the line by the nine codes, each compared as the columns compare.
bool zapisZavazkyZo(const DruhDokladu &druh, const QString &zdroj)
{
    const QString stlpec = QLatin1String(druh.stlpecZavazkov);
    const QString riadky = riadkyZavazkov(druh);
    QStringList zhoda;
    for (const char *c : kodyRiadku)
        zhoda << QStringLiteral("zv.") + QLatin1String(c) + QStringLiteral("_zv=") + TS(c);
    return STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=0")
                + (riadky.isEmpty() ? QString() : QStringLiteral(" where ") + riadky))
           && STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=isnull(zv.suma_zv,0) from ") + zdroj
                   + QStringLiteral(" zv where ") + zhoda.join(QStringLiteral(" and ")) + (riadky.isEmpty() ? QString() : QStringLiteral(" and ") + riadky));
}

// The committed sums of the kinds, all in one transaction, so that the page shows the lines as
// one state of the documents: a save of another workstation is in all of its figures or in
// none. The documents are summed by budget key in one pass for each kind and the sums joined to
// the lines (a sum for each line, each over every document, grows with the lines times the
// documents).
// A whole run the wrapper left the lock to (`predZamkom`) sums the documents into work tables
// first and takes the lock then: another workstation's save goes on while the documents are
// read, and under the lock only the lines are written, from the work tables where nothing the
// sums were read from changed meanwhile. Where orders alone were written meanwhile and the row
// log names them, the lines they reach are moved on by what those orders commit now less what
// they committed when the sums read them (or summed again from the orders as they are, where
// the log cannot say it); else every kind again from the documents as they are.
bool zapisZavazky(const QList<const DruhDokladu *> &druhy, bool predZamkom)
{
    QList<SuctyDruhu> sucty;
    for (const DruhDokladu *d : druhy)
        sucty << suctyDruhu(*d, druhy.size() == 1);
    QStringList tabulky;
    for (const SuctyDruhu &s : std::as_const(sucty))
        tabulky << s.tabulka;
    // The work tables, once committed before the lock, go with a failure after it: the next run
    // makes them anew.
    bool pracovne = false;
    const auto zlyhal = [&pracovne, &tabulky] {
        skryInfo();
        ROLLBACK();
        if (pracovne && G_WRITE_CONNECTION) {
            for (const QString &t : std::as_const(tabulky))
                sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("drop table ") + t).execute();
            G_WRITE_CONNECTION->commit();
        }
        return false;
    };
    const auto zDokladov = [](const SuctyDruhu &s) { return zapisZavazkyZo(*s.druh, u'(' + s.sucty + s.zDokladov + u')'); };
    if (!predZamkom) {
        for (const SuctyDruhu &s : std::as_const(sucty))
            if (!zDokladov(s))
                return zlyhal();
        return true;
    }
    if (!G_WRITE_CONNECTION)
        return zlyhal();
    sql::Connection &spojenie = *G_WRITE_CONNECTION;
    const std::optional<CitaniePredZamkom> stavPred = CitaniePredZamkom::behu(spojenie);
    if (!stavPred)
        return zlyhal();
    // The documents' sums are read in one transaction (its work tables only), on the embedded
    // engine one snapshot of the office's database: the tables are marked again in it once the
    // first sums have read the documents, so that the row log's entries after the mark are
    // exactly the rows written after what the sums read. (The lock's value stays the one read
    // before: a server reads each statement's rows as committed when it runs.)
    for (qsizetype i = 0; i < sucty.size(); ++i) {
        if (!STMT(sucty.at(i).sucty + QStringLiteral(" into ") + sucty.at(i).tabulka + sucty.at(i).zDokladov))
            return zlyhal();
        if (i == 0)
            sql::markTables(spojenie);
    }
    const PoZamknuti po = zamkniPoCitani(spojenie, *stavPred, tabulky);
    if (po == PoZamknuti::Zlyhalo)
        return zlyhal();
    pracovne = true;
    // Under the lock, where the sums read no longer all stand: the orders written since the read
    // began, where the row log names every row written of what the run read.
    std::optional<QList<sql::ChangedRow>> zapisane;
    if (po == PoZamknuti::Znova) {
        QList<sql::ChangedRow> riadky;
        if (sql::changesSinceMark(spojenie, riadky, 2 * najviacRiadkovZavazkov) != sql::Connection::Changes::Unknown)
            zapisane = riadky;
    }
    for (const SuctyDruhu &s : std::as_const(sucty)) {
        const bool zPracovnej = po == PoZamknuti::Plati || zapisane.has_value();
        if ((zPracovnej && !zapisZavazkyZo(*s.druh, s.tabulka)) || !STMT(QStringLiteral("drop table ") + s.tabulka) || (!zPracovnej && !zDokladov(s)))
            return zlyhal();
    }
    if (zapisane && !zapisane->isEmpty())
        for (const SuctyDruhu &s : std::as_const(sucty)) {
            // Only the orders are logged: a row written of another kind's documents leaves the
            // changes unknown.
            if (s.druh->miesto != MiestoAgendy::Objednavky)
                continue;
            std::optional<bool> riadkov = posunZavazkyRiadkov(*s.druh, *zapisane);
            if (!riadkov)
                riadkov = zapisZavazkyRiadkov(*s.druh, *zapisane);
            if ((riadkov && !*riadkov) || (!riadkov && !zDokladov(s)))
                return zlyhal();
        }
    return true;
}

} // namespace

QString zavazokDokladu()
{
    return QStringLiteral("case when zvysp_dan>0 then zvysp_dan else 0 end");
}

bool AKTUALIZUJOZPR(const QString &agenda)
{
    const QString a = agenda.trimmed().toLower();
    const bool vsetky = a == QLatin1String("finkontrola");
    // The remaining-sum commands move the agenda to their own table; the caller's agenda
    // comes back when the sums are written.
    const ZachovajHodnotu agendaVolajuceho(G_AGENDA_TABLE);
    bool zvyskyAktualne = true;
    QList<const DruhDokladu *> druhy;
    for (const DruhDokladu &druh : agendy) {
        if (!vsetky && a != QLatin1String(druh.tabulka))
            continue;
        druhy << &druh;
        if (druh.zvysokPredZavazkami) {
            // The remaining sums of the table first; that command also runs the drawing
            // and leaves the agenda on its table. Without it they stay as stored, and the
            // committed sums made from them are not current.
            const auto command = rozsirenia().prikazyTlacidiel.value(QLatin1String(druh.prikazZvysku));
            if (command) {
                command();
            } else {
                G_AGENDA_TABLE = QLatin1String(druh.tabulka);
                zvyskyAktualne = false;
            }
        }
    }
    if (druhy.isEmpty())
        return zvyskyAktualne;
    // The kinds' sums are written in one run (one transaction under the lock): the budget page
    // shows them as one state of the documents. The orders' sums are also made for the lines of
    // the orders written since, where nothing else the run read was written.
    const DruhDokladu *objednavky = nullptr;
    for (const DruhDokladu *d : std::as_const(druhy))
        if (d->miesto == MiestoAgendy::Objednavky)
            objednavky = d;
    CiastocnyBeh niektore;
    if (objednavky) {
        niektore.logy = {{tabulkaAgendy(QLatin1String(objednavky->tabulka)), logovaneStlpceObjednavky()}};
        // Each order written reaches at most two lines.
        niektore.najviacRiadkov = 2 * najviacRiadkovZavazkov;
        niektore.beh = [objednavky](const QList<sql::ChangedRow> &zapisane) { return zapisZavazkyRiadkov(*objednavky, zapisane); };
    }
    // A whole run reads the documents before it takes the lock.
    return prepocitajPriZmene(QStringLiteral("AKTUALIZUJOZPR"), {vsetky ? a : QLatin1String(druhy.front()->tabulka), T()},
                              [&](bool predZamkom) { return zapisZavazky(druhy, predZamkom); }, niektore.beh ? &niektore : nullptr, true)
           && zvyskyAktualne;
}

QStringList logovaneStlpceObjednavky()
{
    // After the key and the codes, every other column the runs read of an order, so that the
    // engine's digest of the logged columns covers all they read.
    return QStringList{QStringLiteral("tmst")} + vsetkyKody()
           + QStringList{QStringLiteral("cislo"), QStringLiteral("cfaktury"), QStringLiteral("korekcia"), QStringLiteral("ks"),
                         QStringLiteral("p_dan"), QStringLiteral("rodcis"), QStringLiteral("sumafakt"), QStringLiteral("uhrfakt"),
                         QStringLiteral("zmluva"), QStringLiteral("zvysp_dan")};
}
