#include "budget/SubRozpocet.h"

#include "budget/FinKontrola.h"
#include "budget/StavStlpca.h"

#include "core/Funkcie.h"
#include "core/ObrazRiadkov.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

const QString KOLACIA = QStringLiteral(" COLLATE SQL_Slovak_CP1250_CI_AS");

bool ROZPOCETCERPANIEVYPOCET();

// The scopes of JEDNOCERPANIE open, and whether the drawing has been worked out in them.
int jednoCerpanieHlbka = 0;
bool jednoCerpanieHotove = false;

// The nine key codes of the budget key in their order, for the composite index.
const char *const KLUC[] = {"pol", "od", "sk", "tr", "pt", "hs", "ucet", "zdroj", "kodeu"};
// The single-column indexes in the order they are created.
const char *const JEDNOINDEXY[] = {"ucet", "zdroj", "kodeu", "od", "sk", "tr", "pt", "hs", "pol"};

// The fixed social-benefit lines of the centres 1102 to 1104: centre, account, item,
// description and the journal's account text their budget comes from.
struct PEVNYRIADOK {
    const char *hs;
    const char *ucet;
    const char *pol;
    const char *popis;
    const char *udal;
};
const PEVNYRIADOK PEVNERIADKY[] = {
    {"1102", "357600", "637014", "Stravovanie", "357 600"},
    {"1103", "357410", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 410"},
    {"1104", "357420", "642026", "Na dávku v hmot. núdzi a prísp. k dávke", "357 420"},
};

QString T()
{
    return G_BUDGET_HELPER_TABLE;
}

void SKRYINFO()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

bool STMT(const QString &statement, bool showErrors = true)
{
    return G_SHELL && G_SHELL->STMTEXEC(statement, showErrors);
}

bool COMMIT()
{
    return G_SHELL && G_SHELL->COMMIT();
}

void ROLLBACK()
{
    if (G_SHELL)
        G_SHELL->ROLLBACK();
}

// The name of an index of the work table. The table's own name goes into it, so the
// indexes of one user's table never clash with those of another user's table in the
// server's temporary database.
QString MENOINDEXU(const QString &table, const QString &index)
{
    QString stem = table;
    while (stem.startsWith(u'#'))
        stem.remove(0, 1);
    stem.replace(u'.', u'_');
    return u'[' + stem + u'_' + index + u']';
}

// The month of the provisional budget as the month conditions write it: a whole number
// without leading zero.
QString MESIAC()
{
    return QString::number(G_MONTH.toInt());
}

// The nine code columns of the budget key, in their order.
QStringList KODY()
{
    QStringList kody;
    for (const char *c : KLUC)
        kody << QLatin1String(c);
    return kody;
}

// "T.pol" and so on: a column of the work table's row being updated.
QString TS(const char *column)
{
    return T() + u'.' + QLatin1String(column);
}

// What this workstation last wrote into the work table, in short (SUHRNRIADKOV): the drawing
// and each kind's committed sums are worked out again only when something they are made of
// changed since, whoever changed it (the accounting system's postings, another
// workstation's documents, another writer of the table).
QHash<QString, QString> &zapisane()
{
    static QHash<QString, QString> h;
    return h;
}

// The work table's lines by their nine codes, with the column `stlpec`.
QString suhrnRiadkov(const char *stlpec)
{
    QStringList stlpce = KODY();
    stlpce << QLatin1String(stlpec);
    return SUHRNRIADKOV(T(), {stlpce});
}

// What a part of the work did: nothing (the whole work is to be made), all of it, or a
// failed statement (shown and rolled back).
enum class CAST { Nic, Hotova, Chyba };

// Runs `praca` unless what it is made of (`zdroj()`) and what it wrote into the work table
// (`ciel()`) sum up as this workstation kept them after the same work (`kluc`) last ran.
// Afterwards keeps what it was made of as read before it ran, with what it wrote: a change
// of its sources while it ran then makes the next run. A summary that could not be read
// makes the work and keeps nothing. When the work table is as this workstation left it,
// `cast` (given the sources' summary then and now) may do the work where the sources
// changed instead of all of it. A work that reads its sources' summary again itself, for
// what it makes of them, puts it into `zdrojPrace`: that one is kept with what it wrote.
bool akZmenene(const QString &kluc, const std::function<QString()> &zdroj, const std::function<QString()> &ciel,
               const std::function<bool()> &praca,
               const std::function<CAST(const QString &predtym, const QString &teraz)> &cast = {},
               const QString *zdrojPrace = nullptr)
{
    const QString z = zdroj();
    const QString c = z.isEmpty() ? QString() : ciel();
    const QString ulozene = zapisane().take(kluc);
    if (!c.isEmpty() && ulozene == z + u'|' + c) {
        zapisane().insert(kluc, ulozene);
        return true;
    }
    const qsizetype hranica = ulozene.lastIndexOf(u'|');
    const CAST urobene = cast && !c.isEmpty() && hranica > 0 && QStringView(ulozene).mid(hranica + 1) == c
                             ? cast(ulozene.left(hranica), z)
                             : CAST::Nic;
    if (urobene == CAST::Chyba || (urobene == CAST::Nic && !praca()))
        return false;
    const QString zdrojPo = urobene == CAST::Nic && zdrojPrace ? *zdrojPrace : z;
    const QString po = c.isEmpty() || zdrojPo.isEmpty() ? QString() : ciel();
    if (!po.isEmpty())
        zapisane().insert(kluc, zdrojPo + u'|' + po);
    return true;
}

// One kind of document for the committed sums.
struct DRUHDOKLADU {
    const char *agenda;  // the agenda's table stem
    const char *stlpec;  // the work table's column
    const char *mesiac;  // the month column of the provisional budget, or nullptr
    bool sufix;          // orders: the non-budget line does not count
    const char *zvysok;  // the remaining-sum command that brings zvysp_dan up to date first
};
const DRUHDOKLADU DRUHY[] = {
    {"objednavky", "objednavky", "MesiacPlnenia", true, nullptr},
    {"dod_zmluvy", "zmluvy", "zvys_splatne", false, "NASTAVZVYSOKZMLUVY"},
    {"rozne", "rozne", nullptr, false, "NASTAVZVYSOKROZNE"},
    {"platobne", "platobne", "MesiacPlnenia", false, "NASTAVZVYSOKPLATOBNE"},
};

// The committed sum of one kind of document. Every line gets the sum of its documents, and
// a line without any gets 0, so a line whose last document went away does not keep the
// sum it had. Orders on the non-budget line never count and leave that line alone.
// The documents are summed by budget key in one pass and the sums joined to the lines (a
// sum for each line, each over every document, grows with the lines times the documents);
// a key of the documents is the key of the line by the nine codes, each compared as the
// columns compare.
bool zapisZavazky(const DRUHDOKLADU &druh);
struct ZMENENEDOKLADY;
CAST zapisZavazkyZmenenych(const DRUHDOKLADU &druh, const ZMENENEDOKLADY &zmenene, const QString &predtym,
                           const QString &teraz);

// The columns of a kind's documents its committed sums are made of.
QStringList zdrojoveStlpce(const DRUHDOKLADU &druh)
{
    QStringList stlpce = KODY();
    stlpce << QStringLiteral("zvysp_dan");
    if (G_PROVISIONAL_BUDGET && druh.mesiac)
        stlpce << QLatin1String(druh.mesiac);
    return stlpce;
}

// The documents this workstation's saves wrote since the committed sums of their table were
// last made, by table: each document's key with its row as it stood before the save (its
// summary and its nine codes; nothing for a new document). The next committed sums of the
// table then make only the lines of those rows' keys, before and after, when the table
// sums up as it did then with only those rows changed.
struct PREDZMENOU {
    QString suhrn;
    QStringList kluc;
};
struct ZMENENEDOKLADY {
    QHash<QString, PREDZMENOU> doklady;
    bool vela = false; // more than are worth noting: the whole work is made
};
constexpr int MAXZMENENYCH = 50;

QHash<QString, ZMENENEDOKLADY> &zmeneneDoklady()
{
    static QHash<QString, ZMENENEDOKLADY> h;
    return h;
}

const DRUHDOKLADU *druhTabulky(const QString &tabulka)
{
    for (const DRUHDOKLADU &druh : DRUHY)
        if (TABULKAAGENDY(QLatin1String(druh.agenda)).compare(tabulka, Qt::CaseInsensitive) == 0)
            return &druh;
    return nullptr;
}

QString zavazkyKluc(const QString &table)
{
    return QStringLiteral("zavazky|") + table.toLower() + u'|';
}

// The key of a kind's committed sums in the process and in the workstation's file.
QString klucZavazkov(const DRUHDOKLADU &druh)
{
    const bool mesacne = G_PROVISIONAL_BUDGET && druh.mesiac;
    return zavazkyKluc(TABULKAAGENDY(QLatin1String(druh.agenda))) + T() + u'|' + (mesacne ? MESIAC() : QString());
}

// The lines a kind's committed sums write, a condition ("hs<>'9999'"), or empty for every
// line: orders leave the non-budget line alone.
QString riadkyZavazkov(const DRUHDOKLADU &druh)
{
    return druh.sufix ? QStringLiteral("hs<>'9999'") : QString();
}

// A kind's committed sums as kept beyond the process: what its work left in its column.
STLPECPRACE stavZavazkov(const DRUHDOKLADU &druh)
{
    const QString table = TABULKAAGENDY(QLatin1String(druh.agenda));
    return {RODINASTLPCA(QStringLiteral("zavazky"), table, zdrojoveStlpce(druh)), klucZavazkov(druh), T(),
            QLatin1String(druh.stlpec), KODY(), KOLACIA, riadkyZavazkov(druh)};
}

bool ZAPISZAVAZKY(const DRUHDOKLADU &druh)
{
    const QString table = TABULKAAGENDY(QLatin1String(druh.agenda));
    QString z;
    const auto zdroj = [&] { return z = SUHRNRIADKOV(table, {zdrojoveStlpce(druh)}); };
    const auto ciel = [&] { return suhrnRiadkov(druh.stlpec); };
    const QString kluc = klucZavazkov(druh);
    // The saves noted so far are used up by this run, whatever it makes.
    const ZMENENEDOKLADY zmenene = zmeneneDoklady().take(table.toLower());
    // With nothing of this work kept in the process, what the workstation's last process
    // left is written back when the documents and the lines sum up as they did then. After
    // a work made here, what it left is kept for the next process.
    const STLPECPRACE stav = stavZavazkov(druh);
    const bool vProcese = zapisane().contains(kluc);
    bool urobene = false;
    const bool ok = akZmenene(
        kluc, zdroj, ciel,
        [&] {
            if (!vProcese && OBNOVSTLPEC(stav, [&] { return z; }, ciel))
                return true;
            urobene = true;
            return zapisZavazky(druh);
        },
        [&](const QString &predtym, const QString &teraz) {
            const CAST c = zapisZavazkyZmenenych(druh, zmenene, predtym, teraz);
            urobene = c == CAST::Hotova;
            return c;
        });
    const QString drzane = zapisane().value(kluc);
    const qsizetype hranica = drzane.lastIndexOf(u'|');
    if (ok && urobene && hranica > 0)
        UCHOVAJSTLPEC(stav, drzane.left(hranica), drzane.mid(hranica + 1));
    return ok;
}

// After the work table was filled anew (its columns 0): each kind's committed sums as the
// workstation's last work of them left them (in this process or an earlier one), written
// back when the lines and the documents sum up as they did then, and held as this process's
// own, so that the saves and runs before the next committed sums are noted against them
// (their lines only are then made again, as after a work made here).
void zavazkyPoNaplneni()
{
    for (const DRUHDOKLADU &druh : DRUHY) {
        const QString table = TABULKAAGENDY(QLatin1String(druh.agenda));
        QString z;
        const auto ciel = [&] { return suhrnRiadkov(druh.stlpec); };
        if (!OBNOVSTLPEC(stavZavazkov(druh), [&] { return z = SUHRNRIADKOV(table, {zdrojoveStlpce(druh)}); }, ciel))
            continue;
        // What saves noted before is in the documents' summary now.
        zmeneneDoklady().remove(table.toLower());
        const QString c = ciel();
        if (c.isEmpty())
            zapisane().remove(klucZavazkov(druh));
        else
            zapisane().insert(klucZavazkov(druh), z + u'|' + c);
    }
}

// The documents' condition of a kind's committed sums, " where ...".
QString podmienkaZavazkov(const DRUHDOKLADU &druh)
{
    QString podmienka = QStringLiteral(" where 1=1");
    if (druh.sufix)
        podmienka += QStringLiteral(" and hs<>'9999'");
    if (G_PROVISIONAL_BUDGET && druh.mesiac)
        podmienka += QStringLiteral(" and ") + QLatin1String(druh.mesiac) + u'=' + MESIAC();
    return podmienka;
}

// The nine codes of each document the condition (" where ...") selects, read on the write
// connection, added to `kody`; a document with a NULL code, which matches no line, is left
// out. False when the select failed.
bool kodyDokladov(const QString &tabulka, const QString &kde, QList<QStringList> *kody)
{
    sql::Select riadky(*G_WRITE_CONNECTION, QStringLiteral("select ") + KODY().join(u',') + QStringLiteral(" from ") + tabulka + kde);
    riadky.execute();
    if (!SHOWSELERROR(riadky, false, false))
        return false;
    for (riadky.first(); !riadky.eof(); riadky.next()) {
        QStringList k;
        bool nula = false;
        for (int i = 1; i <= riadky.fieldCount(); ++i) {
            nula = nula || riadky.value(i).isNull();
            k << riadky.value(i).toString();
        }
        if (!nula)
            *kody << k;
    }
    return true;
}

// The committed sums of the lines of the documents this workstation saved, when nothing else
// changed the kind's documents since the sums were last made (`predtym`, the documents'
// summary then; `teraz`, now): each line of a key those documents had before their saves
// or have now gets the sum of its documents, as the whole work would give it.
CAST zapisZavazkyZmenenych(const DRUHDOKLADU &druh, const ZMENENEDOKLADY &zmenene, const QString &predtym,
                           const QString &teraz)
{
    const QString table = TABULKAAGENDY(QLatin1String(druh.agenda));
    if (zmenene.vela || zmenene.doklady.isEmpty())
        return CAST::Nic;
    QStringList kluce, pred;
    QList<QStringList> kody;
    for (auto it = zmenene.doklady.cbegin(); it != zmenene.doklady.cend(); ++it) {
        kluce << sql::quote(it.key());
        if (!it->suhrn.isEmpty())
            pred << it->suhrn;
        if (!it->kluc.isEmpty())
            kody << it->kluc;
    }
    const QString kde = QStringLiteral(" where tmst in (") + kluce.join(u',') + u')';
    const QString dnes = SUHRNRIADKOV(table, {zdrojoveStlpce(druh)}, kde);
    if (dnes.isEmpty() || SUHRNRIADKOVZMENENY(predtym, pred, {dnes}) != teraz)
        return CAST::Nic;
    if (!kodyDokladov(table, kde, &kody))
        return CAST::Nic;
    const QString stlpec = QLatin1String(druh.stlpec);
    const QString podmienka = podmienkaZavazkov(druh);
    QSet<QString> urobene;
    for (const QStringList &k : std::as_const(kody)) {
        QStringList zhoda;
        for (qsizetype i = 0; i < k.size(); ++i)
            zhoda << QLatin1String(KLUC[i]) + u'=' + sql::quote(k.at(i));
        const QString z = zhoda.join(QStringLiteral(" and "));
        if (urobene.contains(z.toLower()))
            continue;
        urobene.insert(z.toLower());
        if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=isnull((select sum(zvysp_dan) from ")
                  + table + podmienka + QStringLiteral(" and ") + z + QStringLiteral("),0) where ") + z
                  + (druh.sufix ? QStringLiteral(" and ") + riadkyZavazkov(druh) : QString()))) {
            SKRYINFO();
            ROLLBACK();
            return CAST::Chyba;
        }
    }
    return COMMIT() ? CAST::Hotova : CAST::Chyba;
}

bool zapisZavazky(const DRUHDOKLADU &druh)
{
    const QString table = TABULKAAGENDY(QLatin1String(druh.agenda));
    const QString podmienka = podmienkaZavazkov(druh);
    const QString stlpec = QLatin1String(druh.stlpec);
    const QString riadky = riadkyZavazkov(druh);
    const QStringList kluc = KODY();
    QStringList zhoda;
    for (const char *c : KLUC)
        zhoda << QStringLiteral("zv.") + QLatin1String(c) + QStringLiteral("_zv=") + TS(c);
    QString sucty = QStringLiteral("select ");
    for (const QString &k : std::as_const(kluc))
        sucty += k + QStringLiteral(" as ") + k + QStringLiteral("_zv, ");
    sucty += QStringLiteral("sum(zvysp_dan) as suma_zv from ") + table + podmienka + QStringLiteral(" group by ")
        + kluc.join(u',');
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=0")
              + (riadky.isEmpty() ? QString() : QStringLiteral(" where ") + riadky))
        || !STMT(QStringLiteral("update ") + T() + QStringLiteral(" set ") + stlpec + QStringLiteral("=isnull(zv.suma_zv,0) from (")
                 + sucty + QStringLiteral(") zv where ") + zhoda.join(QStringLiteral(" and "))
                 + (riadky.isEmpty() ? QString() : QStringLiteral(" and ") + riadky))) {
        SKRYINFO();
        ROLLBACK();
        return false;
    }
    return COMMIT();
}

} // namespace

void ZAVAZKYPREDZMENOU(const QString &tabulkaDokladu, const QString &kluc, bool novy)
{
    const DRUHDOKLADU *druh = druhTabulky(tabulkaDokladu);
    if (!druh || !G_WRITE_CONNECTION)
        return;
    // The table named as the committed sums name it.
    const QString tabulka = TABULKAAGENDY(QLatin1String(druh->agenda));
    // Only while committed sums of the table are kept, against which the change can count.
    const QString predpona = zavazkyKluc(tabulka);
    bool drzane = false;
    for (auto it = zapisane().cbegin(); it != zapisane().cend() && !drzane; ++it)
        drzane = it.key().startsWith(predpona);
    if (!drzane)
        return;
    ZMENENEDOKLADY &zmenene = zmeneneDoklady()[tabulka.toLower()];
    if (zmenene.vela || zmenene.doklady.contains(kluc))
        return;
    if (zmenene.doklady.size() >= MAXZMENENYCH) {
        zmenene.vela = true;
        zmenene.doklady.clear();
        return;
    }
    PREDZMENOU pred;
    if (!novy) {
        const QString kde = QStringLiteral(" where tmst=") + sql::quote(kluc);
        pred.suhrn = SUHRNRIADKOV(tabulka, {zdrojoveStlpce(*druh)}, kde);
        QList<QStringList> kody;
        // What cannot be read leaves the next committed sums to the whole work.
        if (pred.suhrn.isEmpty() || !kodyDokladov(tabulka, kde, &kody)) {
            zmenene.vela = true;
            zmenene.doklady.clear();
            return;
        }
        pred.kluc = kody.value(0);
    }
    zmenene.doklady.insert(kluc, pred);
}

QStringList ZAVAZKYSTLPCE(const QString &tabulka)
{
    const DRUHDOKLADU *druh = druhTabulky(tabulka);
    return druh ? zdrojoveStlpce(*druh) : QStringList();
}

QString STLPCEPOMROZPOCET()
{
    return QStringLiteral("HS char(4)") + KOLACIA + QStringLiteral(", rozpocet numeric(14,2)")
        + QStringLiteral(", cerpanie numeric(14,2)") + QStringLiteral(", objednavky numeric(14,2)")
        + QStringLiteral(", zmluvy numeric(14,2)") + QStringLiteral(", platobne numeric(14,2)")
        + QStringLiteral(", rozne numeric(14,2)") + QStringLiteral(", perc_cerpanie numeric(9,1)")
        + QStringLiteral(", zvysok numeric(14,2)") + QStringLiteral(", ucet char(6)") + KOLACIA
        + QStringLiteral(", popis char(40)") + KOLACIA + QStringLiteral(", od char(2)") + KOLACIA
        + QStringLiteral(", sk char(1)") + KOLACIA + QStringLiteral(", tr char(1)") + KOLACIA
        + QStringLiteral(", pt char(1)") + KOLACIA + QStringLiteral(", pol char(6)") + KOLACIA
        + QStringLiteral(", zdroj char(4)") + KOLACIA + QStringLiteral(", kodeu char(7)") + KOLACIA;
}

// ---------------------------------------------------------------------------------------
// The work table and the report table

bool SERVIS_VYTVOR_POMROZPOCET(bool notice)
{
    const QString table = T();
    jednoCerpanieHotove = false;
    const bool trvala = !table.startsWith(QStringLiteral("##"));
    if (trvala) {
        // A permanent table of that name from an earlier run goes first.
        if (!G_USE_TECHNICAL_LOGIN || SELECTPOCET(QStringLiteral("sysobjects"), QStringLiteral("name=") + sql::quote(table)) != 0)
            STMT(QStringLiteral("drop table ") + table, false);
    }

    QStringList statements;
    statements << QStringLiteral("create table ") + table + QStringLiteral(" (") + STLPCEPOMROZPOCET() + u')';
    QStringList key;
    for (const char *c : KLUC)
        key << u'[' + QLatin1String(c) + u']';
    statements << QStringLiteral("create index ") + MENOINDEXU(table, QStringLiteral("spol")) + QStringLiteral(" on ") + table
            + u'(' + key.join(u',') + u')';
    for (const char *c : JEDNOINDEXY)
        statements << QStringLiteral("create index ") + MENOINDEXU(table, QLatin1String(c)) + QStringLiteral(" on ")
                + table + QStringLiteral("([") + QLatin1String(c) + QStringLiteral("])");
    for (const QString &statement : std::as_const(statements)) {
        if (!STMT(statement)) {
            ROLLBACK();
            return false;
        }
    }
    if (!COMMIT())
        return false;

    if (trvala) {
        if (!STMT(QStringLiteral("GRANT ALL ON ") + table + QStringLiteral(" TO PUBLIC"))) {
            ROLLBACK();
            return false;
        }
        if (!COMMIT())
            return false;
    }
    if (notice)
        OZT(QStringLiteral("Oznam"), QStringLiteral("Tabuľka ") + table + QStringLiteral(" vytvorená"));
    return true;
}

bool SERVIS_VYTVOR_POMTLACROZPOCET()
{
    if (DBEXISTUJE(QStringLiteral("PomTlacRozpocet"))) {
        if (!OTAZKABOX(G_SHELL.data(), QStringLiteral("Tabuľka dbo.PomTlacRozpocet už existuje"),
                       QStringLiteral("Chceš drop a create ?"), false))
            return false;
        if (!STMT(QStringLiteral("drop table dbo.PomTlacRozpocet"), false))
            return false;
    }
    if (!STMT(QStringLiteral("create table dbo.PomTlacRozpocet (") + STLPCEPOMROZPOCET() + u')')) {
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    if (!STMT(QStringLiteral("GRANT ALL ON dbo.PomTlacRozpocet TO PUBLIC"))) {
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    OZT(QStringLiteral("Oznam"), QStringLiteral("Tabuľka dbo.PomTlacRozpocet vytvorená"));
    return true;
}

// ---------------------------------------------------------------------------------------
// The refill

QString VRATSTMTROZP2004()
{
    QString text = QStringLiteral(" from ") + G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.rozp2004 where rok='") + G_YEAR
        + u'\'' + QStringLiteral(" and UZIV=' '");
    if (G_PROVISIONAL_BUDGET)
        text += QStringLiteral(" and AKT='P'") + QStringLiteral(" and substring(DAT_UCIN,4,2)='") + G_MONTH + u'\'';
    else
        text += QStringLiteral(" and AKT='A'");
    text += QStringLiteral(" and  convert(int,left(pol,1))>=6") + QStringLiteral(" and  rozbor=''")
        + QStringLiteral(" and len(org)=0");
    const QString obmedzenie = OBMEDZENIEUZIVATELA();
    if (!obmedzenie.isEmpty())
        text += QStringLiteral(" and ") + obmedzenie;
    return text;
}

bool AKTUALIZUJPOMROZPOCET()
{
    const QString table = T();
    jednoCerpanieHotove = false;
    // The refill always takes the year's annual rows; the provisional budget ends here.
    G_PROVISIONAL_BUDGET = false;

    if (!STMT(QStringLiteral("delete from ") + table)) {
        SKRYINFO();
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;

    const QString nerozpoctova = QStringLiteral("insert into ") + table
        + QStringLiteral(" values ('9999',0,0,0,0,0,0,0,0,")
        + QStringLiteral("'','Nerozpočtová položka','  ',' ',' ',' ','999999','',''") + u')';

    if (INSTALACIA(QStringLiteral("Sedlava")) && G_COST_CENTRE == QLatin1String("6")) {
        if (!STMT(nerozpoctova)) {
            SKRYINFO();
            ROLLBACK();
            return false;
        }
        return COMMIT();
    }

    QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" select hs,ru,cerp_rs")
        + QStringLiteral(",0,0,0,0,0,0,ucet,popis,od,sk,tr,pt,pol,zdroj,kodeu") + QStringLiteral(" from ")
        + G_ACCOUNTING_DATABASE + QStringLiteral(".dbo.rozp2004 where rok='") + G_YEAR + u'\''
        + QStringLiteral(" and UZIV=' '") + QStringLiteral(" and AKT='A'")
        + QStringLiteral(" and  convert(int,left(pol,1))>=6") + QStringLiteral(" and  rozbor=''");
    // The user's whole restriction, whatever a window shows at the moment.
    const QString obmedzenie = OBMEDZENIEUZIVATELA();
    if (!obmedzenie.isEmpty())
        insert += QStringLiteral(" and ") + obmedzenie;
    insert += QStringLiteral(" and len(org)=0") + QStringLiteral(" order by HS,POL,od,sk,tr,pt,ucet,zdroj,kodeu");
    if (!STMT(insert)) {
        SKRYINFO();
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;

    if (OBMEDZENIEPOVOLUJE(QStringLiteral("9999"))) {
        if (!STMT(nerozpoctova)) {
            SKRYINFO();
            ROLLBACK();
            return false;
        }
        if (!COMMIT())
            return false;
    }
    if (!SPECAKTUALIZUJPOMROZPOCET())
        return false;
    zavazkyPoNaplneni();
    return true;
}

bool SPECAKTUALIZUJPOMROZPOCET()
{
    const QString table = T();
    auto zlyhanie = [] {
        SKRYINFO();
        ROLLBACK();
        return false;
    };

    // The 99 lines of centre 1105, one per two-digit sub-code in ucet.
    const bool povolene1105 = OBMEDZENIEPOVOLUJE(QStringLiteral("1105"));
    if (povolene1105) {
        for (int n = 1; n <= 99; ++n) {
            const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            if (!STMT(QStringLiteral("insert into ") + table + QStringLiteral(" values ('1105',0,0")
                      + QStringLiteral(",0,0,0,0,0,0,'") + nn
                      + QStringLiteral("','Soc.dávky','10','7','0','','642026','111','' )")))
                return zlyhanie();
        }
    }
    if (!COMMIT())
        return false;

    // The lines of the centres 1102 to 1104, when the accounting budget has none.
    for (const PEVNYRIADOK &r : PEVNERIADKY) {
        const QString hs = QLatin1String(r.hs);
        if (!OBMEDZENIEPOVOLUJE(hs))
            continue;
        const QString select = QStringLiteral("select hs from ") + table + QStringLiteral(" where hs='") + hs
            + QStringLiteral("' and pol='") + QLatin1String(r.pol) + QStringLiteral("' and ucet='")
            + QLatin1String(r.ucet) + u'\'';
        int rows = 0;
        {
            // The lines this refill has just inserted count too: on the write connection.
            sql::Select s(*G_WRITE_CONNECTION, select);
            s.execute();
            if (!SHOWSELERROR(s, false, false)) {
                OZT(QStringLiteral("Chyba pri čítaní"), select);
                return false;
            }
            rows = s.recCount();
        }
        if (rows == 0
            && !STMT(QStringLiteral("insert into ") + table + QStringLiteral(" values ('") + hs + QStringLiteral("',0,0")
                     + QStringLiteral(",0,0,0,0,0,0,'") + QLatin1String(r.ucet) + QStringLiteral("','")
                     + QString::fromUtf8(r.popis) + QStringLiteral("','10','7','0','','") + QLatin1String(r.pol)
                     + QStringLiteral("','111','' )")))
            return zlyhanie();
    }
    if (!COMMIT())
        return false;

    if (!G_ACCOUNTING_CONTROL)
        return true;

    // Their budgets from the accounting documents of the year, for every line the refill
    // wrote: a line without its budget would leave every document on it over budget.
    for (const PEVNYRIADOK &r : PEVNERIADKY) {
        const QString hs = QLatin1String(r.hs);
        if (!OBMEDZENIEPOVOLUJE(hs))
            continue;
        if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set rozpocet=(select isnull(sum(suma),0) from trans_dc")
                  + G_YEAR + QStringLiteral(" where udal='") + QLatin1String(r.udal) + QStringLiteral("') ")
                  + QStringLiteral(" where hs='") + hs + QStringLiteral("' and pol='") + QLatin1String(r.pol)
                  + QStringLiteral("' and od='10' and sk='7' and tr='0' and Len(pt)=0 and zdroj='111' and ucet='")
                  + QLatin1String(r.ucet) + u'\''))
            return zlyhanie();
        if (!COMMIT())
            return false;
    }
    if (povolene1105) {
        // The lines of sub-codes 01 to 99 get the sum of the year's documents of event
        // 357 5<sub-code> (0 without any): the documents summed by event in one pass over the
        // journal, instead of one pass for each line.
        QStringList podkody;
        for (int n = 1; n <= 99; ++n)
            podkody << u'\'' + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) + u'\'';
        const QString riadky = QStringLiteral(" where hs='1105' and pol='642026' and od='10' and sk='7' and tr='0' and Len(pt)=0 and zdroj='111'")
                               + QStringLiteral(" and ucet in (") + podkody.join(u',') + u')';
        if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set rozpocet=0") + riadky)
            || !STMT(QStringLiteral("update ") + table + QStringLiteral(" set rozpocet=dc.suma_dc from (select udal as udal_dc,")
                     + QStringLiteral(" isnull(sum(suma),0) as suma_dc from trans_dc") + G_YEAR
                     + QStringLiteral(" where udal like '357 5%' group by udal) dc") + riadky
                     + QStringLiteral(" and dc.udal_dc='357 5'+rtrim(ucet)")))
            return zlyhanie();
        // No line of centre 1105 keeps a budget of 0.
        if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set rozpocet=1 where rozpocet=0 and hs='1105'")))
            return zlyhanie();
        if (!COMMIT())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Drawing and committed sums

JEDNOCERPANIE::JEDNOCERPANIE()
{
    if (jednoCerpanieHlbka++ == 0)
        jednoCerpanieHotove = false;
}

JEDNOCERPANIE::~JEDNOCERPANIE()
{
    if (--jednoCerpanieHlbka == 0)
        jednoCerpanieHotove = false;
}

bool ROZPOCETCERPANIE()
{
    if (!G_ACCOUNTING_CONTROL)
        return true;
    if (jednoCerpanieHlbka > 0 && jednoCerpanieHotove)
        return true;
    if (!ROZPOCETCERPANIEVYPOCET())
        return false;
    jednoCerpanieHotove = jednoCerpanieHlbka > 0;
    return true;
}

namespace {

// The postings' condition of the drawing, " where ..." without the grouping.
QString podmienkaCerpania(bool vislanka)
{
    QString podmienka = QStringLiteral(" where STAVro IN ('N','V','U')");
    if (vislanka)
        podmienka += QStringLiteral(" and len(FKUro)=0");
    return podmienka;
}

// The line of the work table's row being updated whose nine codes are the key of the
// postings' sum `ro` (ek_ro, fk_ro, hs_ro, ana_ro, zdroj_ro, prog_ro). The key columns of the
// postings are as wide as the line's codes they stand for (FKro is od+sk+tr+pt), so a line
// matched code by code is the line whose nine codes joined are the postings' key.
QString riadokKluca()
{
    return QStringLiteral(" where ro.ek_ro=") + TS("pol") + QStringLiteral(" and ro.hs_ro=") + TS("hs")
           + QStringLiteral(" and ro.fk_ro=") + TS("od") + u'+' + TS("sk") + u'+' + TS("tr") + u'+' + TS("pt")
           + QStringLiteral(" and ro.zdroj_ro=") + TS("zdroj") + QStringLiteral(" and ro.ana_ro=") + TS("ucet")
           + QStringLiteral(" and ro.prog_ro=") + TS("kodeu");
}

// The postings' key columns in the order of the sum's columns ek_ro ... prog_ro.
const char *const KLUCROZPISU[] = {"EKro", "FKro", "HSro", "ANAro", "ZDROJro", "PROGro"};
const char *const KLUCSUCTU[] = {"ek_ro", "fk_ro", "hs_ro", "ana_ro", "zdroj_ro", "prog_ro"};

// Adds to the drawing of the lines the postings summed by budget key in one pass (a sum for
// each line, each over the year's postings, grows with the lines times the postings), each
// sum to the lines of its key; `kluc` (the six key values of the postings, in the order of
// KLUCROZPISU) narrows the sums to the postings of that key. A key whose postings give no sum
// (all left out by the condition, or without amounts) adds nothing.
bool pridajCerpanie(bool vislanka, const QStringList &kluc = {})
{
    return STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=cerpanie + isnull(ro.suma_ro,0) from (")
                + SUCTYCERPANIA(vislanka, kluc) + QStringLiteral(") ro") + riadokKluca());
}

// The drawing of every line: every line's drawing is set to 0 and committed, then the sums of
// its postings are added and committed. `zaciatokSuctov`, when given, begins the sums'
// transaction (false: nothing is added).
bool cerpanieVypocet(bool vislanka, const std::function<bool()> &zaciatokSuctov = {})
{
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=0"))) {
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    if ((zaciatokSuctov && !zaciatokSuctov()) || !pridajCerpanie(vislanka)) {
        ROLLBACK();
        return false;
    }
    return COMMIT();
}

// More changed postings, or budget keys of them, than this make the drawing of every line.
constexpr int MAXROZPISOV = 200;
constexpr int MAXKLUCOV = 50;

// The drawing of the lines of the postings that changed between the rows `stare` the last
// drawing was made of and the rows `nove` now, each key's lines made as the drawing of every
// line makes them: the lines of a key a changed posting had before or has now get 0 and the
// sum of that key's postings, with the same condition and summing; the drawing of any other
// line is made of postings that did not change. Nothing when more changed than is worth it.
CAST cerpanieZmenenych(const Citane &rozpisy, const Obraz &stare, const Obraz &nove)
{
    QList<QStringList> zmeny;
    if (!ZMENENERIADKY(stare, nove, MAXROZPISOV, zmeny))
        return CAST::Nic;
    QList<qsizetype> poradie;
    for (const char *c : KLUCROZPISU)
        poradie << rozpisy.vazby.indexOf(QString::fromLatin1(c).toLower());
    if (poradie.contains(-1))
        return CAST::Nic;
    QList<QStringList> kluce;
    QSet<QString> videne;
    for (const QStringList &r : std::as_const(zmeny)) {
        if (r.size() != rozpisy.vazby.size())
            return CAST::Nic;
        QStringList k;
        for (const qsizetype i : std::as_const(poradie))
            k << r.at(i);
        // A key a posting had before and has now (its amount or state changed) is made once.
        if (!videne.contains(k.join(u'\x1f')))
            kluce << k;
        videne.insert(k.join(u'\x1f'));
    }
    if (kluce.size() > MAXKLUCOV)
        return CAST::Nic;
    // A key's sum is of the same postings as in the drawing of every line, summed maybe in
    // another order; the column keeps it rounded to hundredths, which gives both the same
    // value while the error of summing (below the postings' count times the sum of their
    // amounts' sizes, times 2^-53) stays far below half a hundredth. Keys whose postings'
    // count times that sum reaches 10^13 (a thousand postings of ten billion in all) are drawn
    // with every line.
    QStringList polozky, zhody;
    for (const QStringList &k : std::as_const(kluce)) {
        QStringList zhoda;
        for (qsizetype i = 0; i < k.size(); ++i)
            zhoda << QLatin1String(KLUCROZPISU[i]) + u'=' + sql::quote(k.at(i));
        polozky << sql::quote(k.at(0));
        zhody << u'(' + zhoda.join(QStringLiteral(" and ")) + u')';
    }
    {
        sql::Select rozsah(*G_WRITE_CONNECTION, QStringLiteral("select count(*), sum(abs(sumaro)) from trans_ro") + G_YEAR
                                                    + podmienkaCerpania(false) + QStringLiteral(" and EKro in (")
                                                    + polozky.join(u',') + QStringLiteral(") and (")
                                                    + zhody.join(QStringLiteral(" or ")) + u')');
        if (!rozsah.execute() || rozsah.recCount() != 1
            || rozsah.value(1).toDouble() * rozsah.value(2).toDouble() >= 1e13)
            return CAST::Nic;
    }
    for (const QStringList &k : std::as_const(kluce)) {
        // The key's lines are those the sums' key names in the drawing of every line, each
        // value compared as the postings' column compares.
        QStringList hodnoty;
        for (qsizetype i = 0; i < k.size(); ++i)
            hodnoty << sql::quote(k.at(i)) + KOLACIA + QStringLiteral(" as ") + QLatin1String(KLUCSUCTU[i]);
        if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=0 from (select ") + hodnoty.join(QStringLiteral(", "))
                  + QStringLiteral(") ro") + riadokKluca())
            || !pridajCerpanie(false, k)) {
            ROLLBACK();
            return CAST::Chyba;
        }
    }
    return COMMIT() ? CAST::Hotova : CAST::Chyba;
}

// The postings' rows the last drawing of the work table was made of, with its key.
struct ObrazCerpania {
    QString kluc;
    std::shared_ptr<const Obraz> obraz;
};
ObrazCerpania &obrazCerpania()
{
    static ObrazCerpania o;
    return o;
}

bool ROZPOCETCERPANIEVYPOCET()
{
    const bool vislanka = INSTALACIA(QStringLiteral("Vislanka"));
    const QString kluc = QStringLiteral("cerpanie|") + T() + u'|' + G_YEAR + (vislanka ? QStringLiteral("|V") : QString());
    const auto ciel = [] { return suhrnRiadkov("cerpanie"); };
    if (vislanka) {
        // The postings this installation leaves out are told by a column (FKUro) the rows
        // shared with the recomputation do not hold: the drawing of every line, whenever the
        // postings changed.
        const auto zdroj = [] {
            // Its own part of one pass that also sums up what the recomputation reads.
            const Citane rozpisy = ROZPISYROKU();
            return SUHRNRIADKOV(rozpisy.tabulka,
                                {{QStringLiteral("EKro"), QStringLiteral("FKro"), QStringLiteral("HSro"), QStringLiteral("ANAro"),
                                  QStringLiteral("ZDROJro"), QStringLiteral("PROGro"), QStringLiteral("sumaro"),
                                  QStringLiteral("STAVro"), QStringLiteral("FKUro")},
                                 rozpisy.stlpce})
                .section(u':', 0, 2);
        };
        return akZmenene(kluc, zdroj, ciel, [] { return cerpanieVypocet(true); });
    }
    // The postings' summary, their rows and the drawing made of them are of one moment: the
    // work begins a transaction before the postings are read, and ends it when the drawing
    // is stored (or when nothing was to do). The drawing of every line commits the lines'
    // zeros first: its sums read the postings' summary and rows again in their own
    // transaction.
    const auto zacni = [] { return STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=cerpanie where 1=0")); };
    if (!zacni()) {
        ROLLBACK();
        return false;
    }
    // The postings are summed up with every column the recomputation reads of them, so that
    // the rows either run reads serve the other.
    const Citane rozpisy = ROZPISYROKU();
    QString teraz;
    std::shared_ptr<const Obraz> nove;
    const auto zdroj = [&] { return teraz = SUHRNRIADKOV(rozpisy.tabulka, {rozpisy.stlpce}); };
    // The drawing of every line takes the postings' rows for the next drawing where they were
    // read; it reads them itself only after a drawing of this work table in the process (the
    // first, at start-up or in a new work table, leaves them to the recomputation that reads
    // them after it, where its own kept rows do not do).
    const bool citatRiadky = zapisane().contains(kluc);
    const auto cele = [&] {
        return cerpanieVypocet(false, [&] {
            if (!zacni())
                return false;
            zdroj();
            nove = citatRiadky ? OBRAZRIADKOV(rozpisy, teraz) : POSLEDNYOBRAZ(rozpisy, teraz);
            return true;
        });
    };
    const ObrazCerpania stare = obrazCerpania();
    const auto cast = [&](const QString &predtym, const QString &) {
        // The rows the last drawing was made of: kept with it, or read since while the postings
        // summed up the same.
        auto stary = stare.kluc == kluc && stare.obraz && stare.obraz->suhrn == predtym ? stare.obraz
                                                                                         : POSLEDNYOBRAZ(rozpisy, predtym);
        if (!stary)
            return CAST::Nic;
        nove = OBRAZRIADKOV(rozpisy, teraz);
        return nove ? cerpanieZmenenych(rozpisy, *stary, *nove) : CAST::Nic;
    };
    if (!akZmenene(kluc, zdroj, ciel, cele, cast, &teraz))
        return false;
    if (!COMMIT())
        return false;
    // The rows kept are those of the postings' summary the drawing is kept with.
    const QString ulozene = zapisane().value(kluc);
    if (nove && ulozene.startsWith(nove->suhrn + u'|'))
        obrazCerpania() = {kluc, nove};
    else if (!(stare.kluc == kluc && stare.obraz && ulozene.startsWith(stare.obraz->suhrn + u'|')))
        obrazCerpania() = {};
    return true;
}

} // namespace

QString SUCTYCERPANIA(bool vislanka, const QStringList &kluc)
{
    QStringList stlpce;
    for (int i = 0; i < 6; ++i)
        stlpce << QLatin1String(KLUCROZPISU[i]) + QStringLiteral(" as ") + QLatin1String(KLUCSUCTU[i]);
    QString sucty = QStringLiteral("select ") + stlpce.join(QStringLiteral(", ")) + QStringLiteral(", sum(sumaro) as suma_ro from trans_ro")
        + G_YEAR + podmienkaCerpania(vislanka);
    for (qsizetype i = 0; i < kluc.size(); ++i)
        sucty += QStringLiteral(" and ") + QLatin1String(KLUCROZPISU[i]) + u'=' + sql::quote(kluc.at(i));
    return sucty + QStringLiteral(" group by EKro, FKro, HSro, ANAro, ZDROJro, PROGro");
}

bool ROZPOCETCERPANIE1105()
{
    if (!G_ACCOUNTING_CONTROL || !OBMEDZENIEPOVOLUJE(QStringLiteral("1105")))
        return true;
    const QString table = T();
    const QString tables[] = {TABULKAAGENDY(QStringLiteral("platobne")), TABULKAAGENDY(QStringLiteral("objednavky")),
                              TABULKAAGENDY(QStringLiteral("rozne")), TABULKAAGENDY(QStringLiteral("dod_zmluvy"))};
    for (const QString &documents : tables) {
        // What the documents paid on the line's sub-code is added to the posted drawing;
        // a line whose sub-code has no paid sum keeps its drawing.
        if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set cerpanie=cerpanie + isnull((select sum(uhrfakt) from ")
                  + documents + QStringLiteral(" where hs='1105' and ucet=") + TS("ucet") + QStringLiteral("),0)")
                  + QStringLiteral(" where ucet in (select ucet from ") + documents + QStringLiteral(") and  hs='1105'"))) {
            ROLLBACK();
            return false;
        }
    }
    if (!STMT(QStringLiteral("update ") + table + QStringLiteral(" set cerpanie=0 where cerpanie is null"))) {
        ROLLBACK();
        return false;
    }
    return COMMIT();
}

bool AKTUALIZUJOZPR(const QString &agenda)
{
    const QString a = agenda.trimmed().toLower();
    const bool vsetky = a == QLatin1String("finkontrola");
    // The remaining-sum commands move the agenda to their own table; the caller's agenda
    // comes back when the sums are written.
    const ZACHOVAJHODNOTU agendaVolajuceho(G_AGENDA_TABLE);
    for (const DRUHDOKLADU &druh : DRUHY) {
        if (!vsetky && a != QLatin1String(druh.agenda))
            continue;
        if (druh.zvysok) {
            // The remaining sums of the table first; that command also runs the drawing
            // and leaves the agenda on its table.
            const auto command = ROZSIRENIA().PRIKAZY.value(QLatin1String(druh.zvysok));
            if (command)
                command();
            else
                G_AGENDA_TABLE = QLatin1String(druh.agenda);
        }
        if (!ZAPISZAVAZKY(druh))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The description of a budget line

QVariant NAPLNPOPIS(const QString &od, const QString &sk, const QString &tr, const QString &pt, const QString &pol,
                    const QString &hs, const QString &ucet, const QString &zdroj, const QString &kodeu)
{
    // The codes come from the document rows and are quoted like every value.
    const QString kluc = QStringLiteral(" and od=") + sql::quote(od) + QStringLiteral(" and sk=") + sql::quote(sk)
        + QStringLiteral(" and tr=") + sql::quote(tr) + QStringLiteral(" and pt=") + sql::quote(pt)
        + QStringLiteral(" and pol=") + sql::quote(pol) + QStringLiteral(" and hs=") + sql::quote(hs)
        + QStringLiteral(" and ucet=") + sql::quote(ucet) + QStringLiteral(" and zdroj=") + sql::quote(zdroj)
        + QStringLiteral(" and kodeu=") + sql::quote(kodeu);
    QString statement;
    QString chyba;
    if (G_ACCOUNTING_CONTROL) {
        statement = QStringLiteral("select popis from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" ")
            + QStringLiteral(" where ") + kluc.mid(5);
        chyba = QStringLiteral("Neexistuje v ") + G_BUDGET_HELPER_TABLE;
    } else {
        if (pol == QLatin1String("999999"))
            return QString();
        statement = QStringLiteral("select popis ") + VRATSTMTROZP2004() + kluc;
        chyba = QStringLiteral("Neexistuje v rozpočte ");
    }
    const auto select = CITAJROZPOCET(statement);
    if (!select)
        return false;
    if (select->recCount() == 0) {
        OZT(od + u' ' + sk + u' ' + tr + u' ' + pt + u' ' + pol + u' ' + hs + u' ' + ucet + u' ' + zdroj + u' ' + kodeu,
            chyba);
        return QString();
    }
    const QString popis = select->value(1).toString();
    select->close();
    return popis;
}

std::unique_ptr<sql::Select> CITAJROZPOCET(const QString &statement)
{
    if (!G_READ_CONNECTION) {
        SKRYINFO();
        return nullptr;
    }
    auto select = std::make_unique<sql::Select>(*G_READ_CONNECTION, statement);
    select->execute();
    if (!SHOWSELERROR(*select, false, false)) {
        SKRYINFO();
        return nullptr;
    }
    return select;
}

// ---------------------------------------------------------------------------------------

void REGISTRUJROZPOCET()
{
    SHELLROZSIRENIA &r = ROZSIRENIA();
    r.SERVIS_VYTVOR_POMROZPOCET = [](bool notice) { SERVIS_VYTVOR_POMROZPOCET(notice); };
    r.AKTUALIZUJPOMROZPOCET = [] { AKTUALIZUJPOMROZPOCET(); };
    r.ROZPOCETCERPANIE = [] { return ROZPOCETCERPANIE(); };
    r.SERVIS_VYTVOR_POMTLACROZPOCET = [] { SERVIS_VYTVOR_POMTLACROZPOCET(); };
    // The service menu runs the two commands without an argument: the work table's with
    // its notice.
    r.PRIKAZY.insert(QStringLiteral("SERVIS_VYTVOR_POMROZPOCET"), [] { SERVIS_VYTVOR_POMROZPOCET(true); });
    r.PRIKAZY.insert(QStringLiteral("SERVIS_VYTVOR_POMTLACROZPOCET"), [] { SERVIS_VYTVOR_POMTLACROZPOCET(); });
    r.PRIKAZY.insert(QStringLiteral("AKTUALIZUJPOMROZPOCET"), [] { AKTUALIZUJPOMROZPOCET(); });
    r.PRIKAZY.insert(QStringLiteral("ROZPOCETCERPANIE"), [] { ROZPOCETCERPANIE(); });
    r.PRIKAZY.insert(QStringLiteral("ROZPOCETCERPANIE1105"), [] { ROZPOCETCERPANIE1105(); });
    // The main menu's "Finančná kontrola".
    REGISTRUJFINKONTROLU();
}

bool POMROZPOCETEXISTUJE()
{
    if (!G_READ_CONNECTION || G_BUDGET_HELPER_TABLE.isEmpty())
        return false;
    sql::Select select(*G_READ_CONNECTION, QStringLiteral("select count(*) from ") + G_BUDGET_HELPER_TABLE);
    const bool ok = select.execute();
    select.close();
    return ok;
}
