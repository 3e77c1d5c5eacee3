#include "budget/ZavazkyRozpoctu.h"

#include "budget/PomRozpocet.h"

#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "core/ZamokPenazi.h"
#include "platform/sql/sql.h"

#include <optional>

namespace {

// One kind of document for the committed sums.
struct DruhDokladu {
    const char *agenda;  // the agenda's table stem
    const char *stlpec;  // the work table's column
    const char *mesiac;  // the month column of the provisional budget, or nullptr
    bool sufix;          // orders: the non-budget line does not count
    const char *zvysok;  // the remaining-sum command that brings zvysp_dan up to date first
};
const DruhDokladu druhyDokladov[] = {
    {"objednavky", "objednavky", "MesiacPlnenia", true, nullptr},
    {"dod_zmluvy", "zmluvy", "zvys_splatne", false, "NASTAVZVYSOKZMLUVY"},
    {"rozne", "rozne", nullptr, false, "NASTAVZVYSOKROZNE"},
    {"platobne", "platobne", "MesiacPlnenia", false, "NASTAVZVYSOKPLATOBNE"},
};

// The lines a kind's committed sums write, a condition ("hs<>'9999'"), or empty for every
// line: orders leave the non-budget line alone.
QString riadkyZavazkov(const DruhDokladu &druh)
{
    return druh.sufix ? QStringLiteral("hs<>'9999'") : QString();
}

// The documents' condition of a kind's committed sums, " where ...".
QString podmienkaZavazkov(const DruhDokladu &druh)
{
    QString podmienka = QStringLiteral(" where 1=1");
    if (druh.sufix)
        podmienka += QStringLiteral(" and hs<>'9999'");
    if (G_PROVISIONAL_BUDGET && druh.mesiac)
        podmienka += QStringLiteral(" and ") + QLatin1String(druh.mesiac) + u'=' + MESIAC();
    return podmienka;
}

// The committed sums of a kind worked out before the lock, applied under it.
const QString zavazkyTabulka = QStringLiteral("#zavazky");

// The committed sum of one kind of document. Every line gets the sum of its documents, and
// a line without any gets 0, so a line whose last document went away does not keep the
// sum it had. Orders on the non-budget line never count and leave that line alone.
// The documents are summed by budget key in one pass and the sums joined to the lines (a
// sum for each line, each over every document, grows with the lines times the documents);
// a key of the documents is the key of the line by the nine codes, each compared as the
// columns compare.
// A whole run the wrapper left the lock to sums the documents into a work table first and
// takes the lock then: another workstation's save goes on while the documents are read, and
// under the lock only the lines are written, from the work table where nothing the sums were
// read from changed meanwhile, else from the documents as they are.
bool zapisZavazky(const DruhDokladu &druh)
{
    const QString table = tabulkaAgendy(QLatin1String(druh.agenda));
    const QString podmienka = podmienkaZavazkov(druh);
    const QString stlpec = QLatin1String(druh.stlpec);
    const QString riadky = riadkyZavazkov(druh);
    const QStringList kluc = vsetkyKody();
    // The work table, once committed before the lock, goes with a failure after it: the next
    // run makes it anew.
    bool pracovna = false;
    const auto zlyhal = [&pracovna] {
        skryInfo();
        ROLLBACK();
        if (pracovna && G_WRITE_CONNECTION) {
            sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("drop table ") + zavazkyTabulka).execute();
            G_WRITE_CONNECTION->commit();
        }
        return false;
    };
    QStringList zhoda;
    for (const char *c : kodyRiadku)
        zhoda << QStringLiteral("zv.") + QLatin1String(c) + QStringLiteral("_zv=") + TS(c);
    QString sucty = QStringLiteral("select ");
    for (const QString &k : std::as_const(kluc))
        sucty += k + QStringLiteral(" as ") + k + QStringLiteral("_zv, ");
    sucty += QStringLiteral("sum(") + zavazokDokladu() + QStringLiteral(") as suma_zv");
    const QString zDokladov = QStringLiteral(" from ") + table + podmienka + QStringLiteral(" group by ") + kluc.join(u',');
    QString zdroj = u'(' + sucty + zDokladov + u')';
    if (citanieBezZamku()) {
        if (!G_WRITE_CONNECTION)
            return zlyhal();
        sql::Connection &spojenie = *G_WRITE_CONNECTION;
        const std::optional<qint64> stavPred = citajPredZamkom(spojenie);
        if (!stavPred || !STMT(sucty + QStringLiteral(" into ") + zavazkyTabulka + zDokladov))
            return zlyhal();
        const PoZamknuti po = zamkniPoCitani(spojenie, *stavPred, zavazkyTabulka);
        if (po == PoZamknuti::Zlyhalo)
            return zlyhal();
        pracovna = true;
        if (po == PoZamknuti::Plati) {
            zdroj = zavazkyTabulka;
        } else {
            if (!STMT(QStringLiteral("drop table ") + zavazkyTabulka))
                return zlyhal();
            pracovna = false;
        }
    }
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=0")
              + (riadky.isEmpty() ? QString() : QStringLiteral(" where ") + riadky))
        || !STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=isnull(zv.suma_zv,0) from ")
                 + zdroj + QStringLiteral(" zv where ") + zhoda.join(QStringLiteral(" and "))
                 + (riadky.isEmpty() ? QString() : QStringLiteral(" and ") + riadky))
        || (zdroj == zavazkyTabulka && !STMT(QStringLiteral("drop table ") + zavazkyTabulka)))
        return zlyhal();
    return true;
}

// The most lines a run of the committed sums makes for the documents written; more make the
// run over every line, which costs about as much.
constexpr int najviacRiadkovZavazkov = 100;

// The lines that the documents written reach: the nine codes of each, as they were and as they
// are (each read by its column's name among logovaneStlpceObjednavky), each distinct set once,
// as the condition on the work table's lines that have them (compared as the columns compare).
// Empty when they reach no line; nothing when they are too many to be worth it.
std::optional<QString> riadkyZapisanych(const QList<sql::ChangedRow> &zapisane)
{
    constexpr qsizetype kodov = qsizetype(std::size(kodyRiadku));
    // Each code read by its column's name among the columns the row log keeps.
    const QStringList logovane = logovaneStlpceObjednavky();
    QList<qsizetype> poradie;
    for (const char *c : kodyRiadku)
        poradie << logovane.indexOf(QLatin1String(c), 0);
    QSet<QStringList> riadky;
    for (const sql::ChangedRow &r : zapisane)
        for (const QVariantList *v : {&r.before, &r.after}) {
            if (v->isEmpty())
                continue;
            if (v->size() != logovane.size())
                return std::nullopt;
            // A document with a code unknown counts to no line.
            QStringList kody;
            for (qsizetype i : std::as_const(poradie))
                if (!v->at(i).isNull())
                    kody << v->at(i).toString();
            if (kody.size() == kodov) {
                riadky.insert(kody);
                if (riadky.size() > najviacRiadkovZavazkov)
                    return std::nullopt;
            }
        }
    QStringList podmienky;
    for (const QStringList &kody : std::as_const(riadky)) {
        QStringList rovnost;
        for (qsizetype i = 0; i < kodov; ++i)
            rovnost << TS(kodyRiadku[i]) + u'=' + sql::quote(kody.at(i));
        podmienky << u'(' + rovnost.join(QStringLiteral(" and ")) + u')';
    }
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
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + QLatin1String(druh.stlpec) + QStringLiteral("=isnull((select sum(")
              + zavazokDokladu() + QStringLiteral(") from ") + tabulkaAgendy(QLatin1String(druh.agenda)) + podmienkaZavazkov(druh)
              + QStringLiteral(" and ") + zhoda.join(QStringLiteral(" and ")) + QStringLiteral("),0) where ") + *riadky
              + (vlastne.isEmpty() ? QString() : QStringLiteral(" and ") + vlastne))) {
        skryInfo();
        ROLLBACK();
        return false;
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
    for (const DruhDokladu &druh : druhyDokladov) {
        if (!vsetky && a != QLatin1String(druh.agenda))
            continue;
        if (druh.zvysok) {
            // The remaining sums of the table first; that command also runs the drawing
            // and leaves the agenda on its table. Without it they stay as stored, and the
            // committed sums made from them are not current.
            const auto command = rozsirenia().prikazyTlacidiel.value(QLatin1String(druh.zvysok));
            if (command) {
                command();
            } else {
                G_AGENDA_TABLE = QLatin1String(druh.agenda);
                zvyskyAktualne = false;
            }
        }
        // The orders' sums are also made for the lines of the orders written since.
        CiastocnyBeh niektore;
        if (QLatin1String(druh.agenda) == QLatin1String("objednavky")) {
            niektore.logy = {{tabulkaAgendy(QLatin1String(druh.agenda)), logovaneStlpceObjednavky()}};
            // Each order written reaches at most two lines.
            niektore.najviacRiadkov = 2 * najviacRiadkovZavazkov;
            niektore.beh = [&druh](const QList<sql::ChangedRow> &zapisane) { return zapisZavazkyRiadkov(druh, zapisane); };
        }
        // A whole run reads the documents before it takes the lock.
        if (!prepocitajPriZmene(QStringLiteral("AKTUALIZUJOZPR"), {QLatin1String(druh.agenda), T()},
                                [&] { return zapisZavazky(druh); }, niektore.beh ? &niektore : nullptr, true))
            return false;
    }
    return zvyskyAktualne;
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
