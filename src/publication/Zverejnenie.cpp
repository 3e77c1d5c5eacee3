#include "publication/Zverejnenie.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/ini.h"
#include "platform/sql/sql.h"
#include "publication/WebSluzby.h"
#include "register/ZaklOkno.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <QUuid>

#include <optional>

namespace {

const QString koniecRiadku = QStringLiteral("\r\n");

QString dnes()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// The issue date plus days as dd.mm.yyyy; empty for a date that cannot be read.
QString plusDni(const QString &datum, int dni)
{
    const QDate d = QDate::fromString(datum.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? d.addDays(dni).toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The order's row by its key, standing on it; nothing when the select failed (shown) or
// there is no such row.
std::unique_ptr<sql::Select> riadok(const QString &tmst)
{
    auto s = std::make_unique<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from ")
                                                                   + tabulkaAgendy(QStringLiteral("objednavky")) + QStringLiteral(" where tmst=")
                                                                   + sql::quote(tmst));
    s->execute();
    if (!SHOWSELERROR(*s, false, false))
        return nullptr;
    if (s->recCount() == 0)
        return nullptr;
    s->first();
    return s;
}

QString text(const sql::Select &s, const char *stlpec)
{
    return s.value(QString::fromLatin1(stlpec)).toString().trimmed();
}

QString sumaText(double suma)
{
    return QString::number(suma, 'f', 2);
}

QString kluc(W_ZAKL &okno)
{
    if (!okno.ZOZNAM)
        return QString();
    return okno.ZOZNAM->TMST().toString().trimmed().isEmpty() ? QString() : okno.ZOZNAM->TMST().toString();
}

// The commit of this Part's writes, with its result: a failed commit is shown.
bool potvrd()
{
    if (!G_WRITE_CONNECTION)
        return false;
    if (!G_WRITE_CONNECTION->commit()) {
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Zmeny sa do databázy neuložili."));
        SHOWERROR(G_WRITE_CONNECTION->lastError());
        return false;
    }
    return true;
}

// The register's answers that the orders table has not taken yet. A publication the
// register made is kept until its identifier is in the order's row, and so is a withdrawal
// until the row says it: a failed write never leaves an order that the next publication (by
// hand or the automatic one, on any workstation) would send a second time, nor a row that
// says "published" for an order the register no longer shows.
//
// Two places keep them. The office database (ObjZverejnenie) holds one row per order whose
// publication has started: written and committed before the register is called, so that
// no other workstation sends the order meanwhile, then given the register's answer, and
// deleted in the transaction that writes the answer into the order's row. The working
// folder (ZVEREJNENIE.INI) keeps this workstation's answers besides, for when the office
// database takes no write at all. Section: the orders table; key: the order's key; value:
// "zverejnene|<id>|<date>|<row's id before>|<mark>|<user>" or
// "zrusene|<withdrawn id>|<row's id before>|<mark>".
const QString suborDennika = QStringLiteral("ZVEREJNENIE.INI");
const QString tabulkaZnaciek = QStringLiteral("ObjZverejnenie");
const QString odoslane = QStringLiteral("odoslane");
const QString stavZverejnene = QStringLiteral("zverejnene");
const QString zrusene = QStringLiteral("zrusene");

QString dennik()
{
    return QDir::current().absoluteFilePath(suborDennika);
}

struct Odpoved {
    bool zverejnene = false; // a publication (else a withdrawal)
    qlonglong id = 0;        // the register's identifier of the order (the withdrawn one)
    QString datum;           // the publication date written with it
    qlonglong predtym = 0;   // the identifier the row held when the answer was asked for
    QString znacka;          // the mark of the publication in the office database
    QString pouzivatel;      // the user who published
};

// The mark of an order whose publication has started (a row of ObjZverejnenie).
struct Znacka {
    QString tmst;
    QString stav;          // odoslane: sent, the answer not known; stavZverejnene / zrusene: the answer
    qlonglong id = 0;      // the identifier sent, or the register's answer
    QString datum;         // the publication date of an answer
    qlonglong predtym = 0; // the identifier the row held when the publication started
    QString pracovisko;
    QString pouzivatel;
    QString cas;
    QString znacka;        // this start's own, unique
};

std::optional<Odpoved> odpoved(const QString &tabulka, const QString &tmst)
{
    const QStringList p = rt::readProfileString(dennik(), tabulka, tmst.trimmed()).split(u'|');
    if (p.size() < 2 || (p.at(0) != stavZverejnene && p.at(0) != zrusene))
        return std::nullopt;
    Odpoved o;
    o.zverejnene = p.at(0) == stavZverejnene;
    o.id = p.at(1).toLongLong();
    o.datum = o.zverejnene ? p.value(2) : QString();
    o.predtym = p.value(o.zverejnene ? 3 : 2).toLongLong();
    o.znacka = p.value(o.zverejnene ? 4 : 3);
    o.pouzivatel = o.zverejnene ? p.value(5) : QString();
    return o;
}

Odpoved odpoved(const Znacka &z)
{
    const bool zverejnene = z.stav == stavZverejnene;
    return Odpoved{zverejnene, z.id, zverejnene ? z.datum : QString(), z.predtym, z.znacka, z.pouzivatel};
}

bool zapamataj(const QString &tabulka, const QString &tmst, const Odpoved &o)
{
    const QString hodnota = o.zverejnene
        ? QString(stavZverejnene + u'|' + QString::number(o.id) + u'|' + o.datum + u'|' + QString::number(o.predtym) + u'|'
                  + o.znacka + u'|' + o.pouzivatel)
        : QString(zrusene + u'|' + QString::number(o.id) + u'|' + QString::number(o.predtym) + u'|' + o.znacka);
    return rt::writeProfileString(dennik(), tabulka, tmst.trimmed(), hodnota);
}

void zabudni(const QString &tabulka, const QString &tmst)
{
    rt::IniFile ini(dennik());
    if (ini.load() && ini.remove(tabulka, tmst.trimmed()))
        ini.save();
}

QString kdeZnacka(const QString &tabulka, const QString &tmst)
{
    return QStringLiteral(" where tabulka=") + sql::quote(tabulka) + QStringLiteral(" and tmst=") + sql::quote(tmst);
}

// The marks of the table's orders (of one order when its key is given); nothing when the
// select failed (shown unless quiet).
std::optional<QList<Znacka>> znacky(const QString &tabulka, const QString &tmst = QString(), bool tichy = false)
{
    if (!G_READ_CONNECTION)
        return std::nullopt;
    QString q = QStringLiteral("select tmst, stav, idzverejnene, datzverej, predtym, pracovisko, pouzivatel, cas, znacka from ")
                + tabulkaZnaciek + QStringLiteral(" where tabulka=") + sql::quote(tabulka);
    if (!tmst.isNull())
        q += QStringLiteral(" and tmst=") + sql::quote(tmst);
    sql::Select s(*G_READ_CONNECTION, q);
    if (tichy ? !s.execute() : (s.execute(), !SHOWSELERROR(s, false, false)))
        return std::nullopt;
    QList<Znacka> vysledok;
    for (bool ok = s.recCount() > 0 && s.first(); ok && !s.eof(); ok = s.next()) {
        Znacka z;
        z.tmst = s.value(QStringLiteral("tmst")).toString();
        z.stav = s.value(QStringLiteral("stav")).toString().trimmed();
        z.id = s.value(QStringLiteral("idzverejnene")).toLongLong();
        z.datum = s.value(QStringLiteral("datzverej")).toString().trimmed();
        z.predtym = s.value(QStringLiteral("predtym")).toLongLong();
        z.pracovisko = s.value(QStringLiteral("pracovisko")).toString().trimmed();
        z.pouzivatel = s.value(QStringLiteral("pouzivatel")).toString().trimmed();
        z.cas = s.value(QStringLiteral("cas")).toString().trimmed();
        z.znacka = s.value(QStringLiteral("znacka")).toString().trimmed();
        vysledok << z;
    }
    s.close();
    return vysledok;
}

// Who started the publication of a mark and when, as the clerk is told.
QString ktoZacal(const Znacka &z)
{
    return QStringLiteral("používateľ ") + (z.pouzivatel.isEmpty() ? QStringLiteral("?") : z.pouzivatel)
           + QStringLiteral(" na pracovisku ") + (z.pracovisko.isEmpty() ? QStringLiteral("?") : z.pracovisko)
           + QStringLiteral(" ") + z.cas;
}

// The question before an order is sent again whose publication's answer nobody knows.
bool posielatZnova(qlonglong cislo, const Znacka &z)
{
    return OZNAMOTAZKA(QStringLiteral("Objednávka sa zverejňuje"),
                       QStringLiteral("Zverejnenie objednávky č.") + QString::number(cislo) + QStringLiteral(" začal ")
                           + ktoZacal(z)
                           + QStringLiteral(" a jeho výsledok sa do objednávky nezapísal (zverejňovanie ešte prebieha alebo sa prerušilo).")
                           + koniecRiadku + QStringLiteral("Ak register objednávku už má, ďalšie zverejnenie v ňom urobí druhý záznam.")
                           + koniecRiadku + koniecRiadku + QStringLiteral("Chceš ju napriek tomu zverejniť ?"));
}

const QString medziTym =
    QStringLiteral("Objednávku medzitým začal zverejňovať niekto iný alebo sa jej zverejnenie zmenilo - nič sa neodoslalo.");

// One statement on the write connection that must change exactly one row, uncommitted;
// false (rolled back) otherwise. Its error is shown unless quiet, and a refusal of the
// unique index only where `ajDuplicita` says so.
bool zmenJedenRiadok(const QString &stmt, bool tichy, bool ajDuplicita)
{
    if (!G_WRITE_CONNECTION || !G_SHELL)
        return false;
    monitorStmt(QStringLiteral("StmtExec"), stmt);
    sql::Statement s(*G_WRITE_CONNECTION, stmt);
    if (!s.execute()) {
        if (!tichy && (ajDuplicita || !s.errorInfo().sqlState.startsWith(QStringLiteral("23")))) {
            SHOWERROR(s.errorInfo());
            OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Zmena sa do databázy nezapísala."));
        }
        G_SHELL->ROLLBACK();
        return false;
    }
    if (s.rowsAffected() != 1) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return true;
}

// The same, committed. A refusal of the unique index is another workstation's mark made
// first and is not shown.
bool jedenRiadok(const QString &stmt, bool tichy)
{
    if (!zmenJedenRiadok(stmt, tichy, false))
        return false;
    if (tichy ? !G_WRITE_CONNECTION->commit() : !potvrd()) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return true;
}

// Rewrites the order's mark `predosla` (by its own value) as `z`.
bool prepisZnacku(const QString &tabulka, const Znacka &z, const QString &predosla, bool tichy,
                  const QString &podmienka = QString())
{
    return jedenRiadok(QStringLiteral("update ") + tabulkaZnaciek + QStringLiteral(" set stav=") + sql::quote(z.stav)
                           + QStringLiteral(",idzverejnene=") + sql::number(z.id) + QStringLiteral(",datzverej=")
                           + sql::quote(z.datum) + QStringLiteral(",predtym=") + sql::number(z.predtym)
                           + QStringLiteral(",pracovisko=") + sql::quote(z.pracovisko) + QStringLiteral(",pouzivatel=")
                           + sql::quote(z.pouzivatel) + QStringLiteral(",cas=") + sql::quote(z.cas)
                           + QStringLiteral(",znacka=") + sql::quote(z.znacka) + kdeZnacka(tabulka, z.tmst)
                           + QStringLiteral(" and znacka=") + sql::quote(predosla) + podmienka,
                       tichy);
}

// A new mark of this workstation for the order, in the state `stav`.
Znacka novaZnacka(const QString &tmst, const QString &stav, qlonglong id, qlonglong predtym, const QString &pouzivatel)
{
    Znacka z;
    z.tmst = tmst;
    z.stav = stav;
    z.id = id;
    z.predtym = predtym;
    z.pracovisko = QSysInfo::machineHostName().left(64);
    z.pouzivatel = pouzivatel.trimmed().left(50);
    z.cas = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    z.znacka = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return z;
}

// A new mark for the order where it has none and its row stands (on `podmienka` too).
bool vlozZnacku(const QString &tabulka, const Znacka &z, const QString &podmienka, bool tichy)
{
    return jedenRiadok(QStringLiteral("insert into ") + tabulkaZnaciek
                           + QStringLiteral(" (tabulka,tmst,stav,idzverejnene,datzverej,predtym,pracovisko,pouzivatel,cas,"
                                            "znacka) select ")
                           + sql::quote(tabulka) + u',' + sql::quote(z.tmst) + u',' + sql::quote(z.stav) + u','
                           + sql::number(z.id) + u',' + sql::quote(z.datum) + u',' + sql::number(z.predtym) + u','
                           + sql::quote(z.pracovisko) + u',' + sql::quote(z.pouzivatel) + u',' + sql::quote(z.cas) + u','
                           + sql::quote(z.znacka) + QStringLiteral(" from ") + tabulka + QStringLiteral(" where tmst=")
                           + sql::quote(z.tmst) + podmienka + QStringLiteral(" and not exists (select 1 from ") + tabulkaZnaciek
                           + kdeZnacka(tabulka, z.tmst) + u')',
                       tichy);
}

// Starts the publication of the order on this workstation: its mark, committed before the
// register is called. A new mark is made only where the order has none and its row still
// holds the identifier it was read with; a mark found (an answer the row has not taken, or
// a publication cut off that the clerk chose to send again) is taken over only as it was
// read. Nothing when another workstation was first or the write failed (shown).
std::optional<Znacka> zacni(const QString &tabulka, const QString &tmst, qlonglong idRiadku, qlonglong odoslat,
                            const QString &pouzivatel, const std::optional<Znacka> &predosla)
{
    const Znacka z = novaZnacka(tmst, odoslane, odoslat, idRiadku, pouzivatel);
    const QString riadokDrzi = QStringLiteral(" and isnull(idzverejnene,0)=") + sql::number(idRiadku);
    const bool ok = predosla ? prepisZnacku(tabulka, z, predosla->znacka, false,
                                            QStringLiteral(" and exists (select 1 from ") + tabulka
                                                + QStringLiteral(" where tmst=") + sql::quote(tmst) + riadokDrzi + u')')
                             : vlozZnacku(tabulka, z, riadokDrzi, false);
    if (!ok)
        return std::nullopt;
    return z;
}

// Ends a start whose register call made nothing: the mark found before is put back as it
// was, else the order's mark goes. Quiet.
void vrat(const QString &tabulka, const Znacka &nasa, const std::optional<Znacka> &predosla)
{
    if (predosla) {
        prepisZnacku(tabulka, *predosla, nasa.znacka, true);
        return;
    }
    jedenRiadok(QStringLiteral("delete from ") + tabulkaZnaciek + kdeZnacka(tabulka, nasa.tmst) + QStringLiteral(" and znacka=")
                    + sql::quote(nasa.znacka),
                true);
}

// A register call that gave no identifier. When the register may have made a first entry
// all the same, the order stays marked as sent with its answer unknown: no workstation
// sends it again unasked, and the clerk is told. Otherwise (nothing done, or a change of
// an entry whose identifier is known) the start is given back.
void nezverejnene(const QString &tabulka, const Znacka &nasa, const std::optional<Znacka> &predosla, qint64 vysledok,
                  qlonglong cislo)
{
    if (vysledok < 0 && nasa.id == 0) {
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
            QStringLiteral("Nie je isté, či register objednávku zverejnil. Objednávka zostáva označená ako zverejňovaná a "
                           "automaticky sa znova neodošle.")
                + koniecRiadku
                + QStringLiteral("Skontrolujte ju v registri; ak v ňom nie je, zverejnite ju znova (systém sa opýta)."));
        return;
    }
    vrat(tabulka, nasa, predosla);
}

// The answer written into the order's row and committed, while the row holds the
// identifier it held when the answer was asked for (or the answer's own): a change made
// meanwhile is never overwritten. The order's mark of that publication goes in the same
// transaction. At the installation that names the publishing user on the order, the row
// takes that user too. False (rolled back) when the write or its commit failed; errors are
// shown unless quiet.
bool zapisOdpoved(const QString &tabulka, const QString &tmst, const Odpoved &o, bool tichy = false)
{
    const qlonglong cielove = o.zverejnene ? o.id : 0;
    QString stmt = QStringLiteral("update ") + tabulka;
    if (o.zverejnene) {
        stmt += QStringLiteral(" set idzverejnene=") + sql::number(o.id) + QStringLiteral(",CHKzVEREJNIT='.T.',datzverej=")
                + sql::quote(o.datum);
        if (profilInstalacie().schvalovanieObjednavok && !o.pouzivatel.isEmpty())
            stmt += QStringLiteral(",cmbodberatel=") + sql::quote(o.pouzivatel);
    } else {
        stmt += QStringLiteral(" set idzverejnene=0,CHKzVEREJNIT='.F.',datzverej=''");
    }
    stmt += QStringLiteral(" where tmst=") + sql::quote(tmst) + QStringLiteral(" and isnull(idzverejnene,0) in (")
            + sql::number(o.predtym) + u',' + sql::number(cielove) + u')';
    // Written only when the row took it: an order deleted meanwhile (or changed by another
    // publication) matches no row, and its answer stays kept.
    if (!zmenJedenRiadok(stmt, tichy, true))
        return false;
    if (!o.znacka.isEmpty()
        && !G_SHELL->STMTEXEC(QStringLiteral("delete from ") + tabulkaZnaciek + kdeZnacka(tabulka, tmst)
                                  + QStringLiteral(" and znacka=") + sql::quote(o.znacka),
                              !tichy)) {
        G_SHELL->ROLLBACK();
        return false;
    }
    if (tichy) {
        if (!G_WRITE_CONNECTION || !G_WRITE_CONNECTION->commit()) {
            G_SHELL->ROLLBACK();
            return false;
        }
        return true;
    }
    if (!potvrd()) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return true;
}

// Writes the kept answers of the order (or of every order of the year's table) into their
// rows: this workstation's own first, then those of the office database; an answer
// written is forgotten. One whose row is gone stays kept (an order restored takes it).
// Quiet: a write that fails again is tried at the next opening of the orders.
void dopln(const QString &tabulka, const QString &tmst = QString())
{
    if (!G_SHELL || G_READ_ONLY_USER)
        return;
    rt::IniFile ini(dennik());
    if (ini.load()) {
        const QStringList kluce = tmst.isNull() ? ini.keys(tabulka) : QStringList{tmst.trimmed()};
        for (const QString &kluc : kluce)
            if (const auto o = odpoved(tabulka, kluc); o && zapisOdpoved(tabulka, kluc, *o, true))
                zabudni(tabulka, kluc);
    }
    if (const auto z = znacky(tabulka, tmst, true))
        for (const Znacka &znacka : *z)
            if (znacka.stav != odoslane)
                zapisOdpoved(tabulka, znacka.tmst, odpoved(znacka), true);
}

// The routine's variants: the live one and the two retired copies of the publish command.
enum class VERZIA { ziva, XXX20210920, XXX20210303 };

bool zverejnit(bool automaticky, const QString &tmst, VERZIA verzia);

} // namespace

bool mozeZapisovat(const QString &caption)
{
    if (!G_READ_ONLY_USER)
        return true;
    OZT(caption, QStringLiteral("Nemáte oprávnenie na zmenu údajov"));
    return false;
}

int zverejnenieRozpracovane(const QString &tmst)
{
    const QString tabulka = tabulkaAgendy(QStringLiteral("objednavky"));
    if (odpoved(tabulka, tmst))
        return 1;
    if (!G_WRITE_CONNECTION)
        return -1;
    sql::Select s(*G_WRITE_CONNECTION, QStringLiteral("select count(*) from ") + tabulkaZnaciek + kdeZnacka(tabulka, tmst));
    s.execute();
    if (!SHOWSELERROR(s, false, false))
        return -1;
    return s.recCount() > 0 && s.first() && s.value(1).toInt() > 0 ? 1 : 0;
}

bool ZVEREJNITFUNCTION(bool automaticky, const QString &tmst)
{
    return zverejnit(automaticky, tmst, VERZIA::ziva);
}

namespace {

// The order's row for its publication or withdrawal, its missing columns filled first; null
// (with a box) where the user may not write, the service has no address or the row is gone.
std::unique_ptr<sql::Select> riadokNaZverejnenie(const QString &tabulka, const QString &tmst)
{
    if (!mozeZapisovat())
        return nullptr;
    if (G_ZVER_URL.trimmed().isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je nastavená adresa služby zverejňovania (parameter ZVER_URL) - zverejnenie je blokované"));
        return nullptr;
    }
    dopln(tabulka, tmst);
    return riadok(tmst);
}

bool zverejnit(bool automaticky, const QString &tmst, VERZIA verzia)
{
    const QString prihlaseny = G_LOGGED_USER;
    const QString tabulka = tabulkaAgendy(QStringLiteral("objednavky"));
    auto s = riadokNaZverejnenie(tabulka, tmst);
    if (!s)
        return false;

    const qlonglong cislo = s->value(QStringLiteral("cislo")).toLongLong();
    const QString ulica = text(*s, "ulica");
    const QString pscmesto = text(*s, "pscmesto");
    const QString adresa = ulica + u',' + pscmesto;
    const double suma = s->value(QStringLiteral("p_dan")).toDouble();
    const QString scan = text(*s, "location");
    const QString datvystav = text(*s, "datvystav");
    const ProfilInstalacie profil = profilInstalacie();
    const QString datplnenia = profil.zverejnenieBezDatumuPlnenia ? QString() : plusDni(datvystav, 14);
    const QString ico = text(*s, "ico_rc");
    const QString priezvisko = text(*s, "priezvisko");
    QString pozn = text(*s, "pozn");
    const QString zmluva = text(*s, "zmluva");
    const QString vybavuje = text(*s, "cmbvybavuje");
    const QString odberatel = text(*s, "cmbodberatel");
    const QString podpisuje = profil.podpisujeOdberatel ? odberatel : vybavuje;
    const QString psc = pscmesto.left(6);
    const QString mesto = pscmesto.mid(7);
    QString dph;
    if (G_HAS_NO_VAT_COLUMN)
        dph = s->value(QStringLiteral("chkbezdph")).toString() == QLatin1String(".T.") ? QStringLiteral("T")
                                                                                       : QStringLiteral("F");
    QString datzverej = text(*s, "datzverej");
    const qlonglong idRiadku = s->value(QStringLiteral("idzverejnene")).toLongLong();
    qlonglong idzverejnene = idRiadku;
    QString flag = s->value(QStringLiteral("chkzverejnit")).toString();
    // The order's mark: a publication started on some workstation whose answer the row has
    // not taken. The automatic publication leaves such an order alone.
    const auto najdene = znacky(tabulka, tmst);
    if (!najdene)
        return false;
    const std::optional<Znacka> predosla = najdene->isEmpty() ? std::nullopt : std::optional<Znacka>(najdene->first());
    if (automaticky && predosla)
        return false;
    // What the register answered last, while the row has not taken it yet, is what holds:
    // an order the register has already is changed there, never entered a second time.
    // The office database's answer comes before an older one of this workstation.
    std::optional<Odpoved> posledna = odpoved(tabulka, tmst);
    if (predosla && predosla->stav != odoslane && !(posledna && posledna->znacka == predosla->znacka))
        posledna = odpoved(*predosla);
    if (posledna) {
        idzverejnene = posledna->zverejnene ? posledna->id : 0;
        flag = posledna->zverejnene ? QStringLiteral(".T.") : QStringLiteral(".F.");
        datzverej = posledna->datum;
    }
    // A publication sent whose answer nobody knows: still under way on another workstation,
    // or cut off there. Only the clerk can tell, from the register.
    const bool neznama = predosla && predosla->stav == odoslane && !(posledna && posledna->znacka == predosla->znacka);
    const QString cmbrozp = text(*s, "cmbrozp");

    // Description and subject.
    QString popis = cmbrozp;
    QString predmet;
    const bool stara = verzia == VERZIA::XXX20210303;
    const bool textovyRezim = profil.zverejnujeTextovuCast || G_PUBLISH_TEXT_PART
                              || (!stara && G_PUBLISH_ITEMS_AND_TEXT);
    if (textovyRezim) {
        QString textObj;
        if (s->value(QStringLiteral("chktextova")).toString() == QLatin1String(".T.")) {
            textObj = text(*s, "textovacast");
        } else {
            QStringList polozky;
            for (int i = 1; i <= 10; ++i) {
                const QString p = s->value(QStringLiteral("predmet") + QString::number(i)).toString().trimmed();
                if (p.isEmpty())
                    break;
                polozky << p;
            }
            textObj = polozky.join(u',');
        }
        if (!stara && G_PUBLISH_ITEMS_AND_TEXT) {
            popis = cmbrozp;
            predmet = textObj;
        } else {
            popis = textObj;
        }
    }
    if (profil.popisZverejneniaZPoznamky) {
        popis = pozn;
        pozn.clear();
    }

    // Checks of the installations.
    if (profil.zverejnenieBezPrilohyPyta && scan.isEmpty()
        && !OZNAMOTAZKA(QStringLiteral("Upozornenie"),
                        QStringLiteral("Nepripojená príloha - chceš pokračovať vo zverejňovaní aj bez pripojenej prílohy?")))
        return false;
    if (profil.schvalovanieObjednavok && vybavuje.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka nebola schválená"));
        return false;
    }
    const bool ziva = verzia == VERZIA::ziva;
    QString datumZverejnenia;
    if (!ziva)
        datumZverejnenia = dnes();
    else if (!datzverej.isEmpty())
        datumZverejnenia = datzverej;
    else if (idzverejnene == 0)
        datumZverejnenia = dnes();
    else
        OZT(QStringLiteral("Upozornenie"),
            QStringLiteral("Pre zverejnenú objednávku (idzverejnene>0) by dátum zverejnenia nemal byť prázdny."));
    s->close();

    // The summary.
    QString suhrn = QStringLiteral("Číslo : ") + QString::number(cislo) + koniecRiadku + QStringLiteral("Adresa : ") + adresa
                    + koniecRiadku + (stara ? QString() : QStringLiteral("Predmet : ") + predmet + koniecRiadku) + QStringLiteral("Popis : ") + popis + koniecRiadku
                    + QStringLiteral("Suma : ") + sumaText(suma) + koniecRiadku + QStringLiteral("Scan : ") + scan + koniecRiadku
                    + QStringLiteral("Dát.vystavenia : ") + datvystav + koniecRiadku;
    if (!profil.zverejnenieBezDatumuPlnenia)
        suhrn += QStringLiteral("Dát.plnenia : ") + datplnenia + koniecRiadku;
    suhrn += QStringLiteral("IČO : ") + ico + koniecRiadku + QStringLiteral("Priezvisko/Názov : ") + priezvisko + koniecRiadku
             + QStringLiteral("Poznámka : ") + pozn + koniecRiadku + QStringLiteral("Zmluva : ") + zmluva + koniecRiadku;
    if (!profil.suhrnOdberatela.isEmpty())
        suhrn += profil.suhrnOdberatela + odberatel + koniecRiadku;
    else if (profil.schvalovanieObjednavok)
        suhrn += QStringLiteral("Schválil : ") + vybavuje + koniecRiadku;
    else if (!profil.suhrnBezVybavujuceho)
        suhrn += QStringLiteral("Vybavuje : ") + vybavuje + koniecRiadku;
    if (G_HAS_NO_VAT_COLUMN)
        suhrn += QStringLiteral("DPH : ") + (dph == QLatin1String("T") ? QStringLiteral("suma je bez DPH")
                                                                        : QStringLiteral("suma je s DPH"))
                 + koniecRiadku;
    else
        suhrn += QStringLiteral("DPH : DPH sa neuplatňuje") + koniecRiadku;
    if (ziva)
        suhrn += QStringLiteral("Dátum zverejnenia : ") + datumZverejnenia + koniecRiadku;

    // Confirmation.
    if (neznama && !posielatZnova(cislo, *predosla))
        return false;
    if (flag == QLatin1String(".T.") && idzverejnene > 0) {
        if (!OZNAMOTAZKA(QStringLiteral("Objednávka už bola zverejnená"),
                         suhrn + koniecRiadku + koniecRiadku + QStringLiteral("Chceš naozaj zmenu zverejnených údajov ?")))
            return false;
    } else if (profil.zverejnenieBezPrilohyPyta && scan.isEmpty()) {
        if (!OZNAMOTAZKA(QStringLiteral("Chceš naozaj zverejnenie tejto objednávky bez pripojenej prílohy?"), suhrn))
            return false;
    } else if (!automaticky) {
        if (!OZNAMOTAZKA(QStringLiteral("Chceš naozaj zverejnenie tejto objednávky ?"), suhrn))
            return false;
    }

    QVariantList hodnoty = {idzverejnene, cislo,    datvystav, datplnenia, popis,   ico,       priezvisko,
                            adresa,       suma,     pozn,      scan,       dph,     zmluva,    podpisuje,
                            ulica,        psc,      mesto,     predmet,    datzverej};
    hodnoty = hodnoty.mid(0, ziva ? 19 : stara ? 17 : 18);
    // The order is marked as being published, for every workstation, before it is sent.
    const std::optional<Znacka> nasa = zacni(tabulka, tmst, idRiadku, idzverejnene, prihlaseny, predosla);
    if (!nasa) {
        if (!automaticky)
            OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), medziTym);
        return false;
    }
    const qint64 id = ZVEREJNENIEOBJEDNAVKY(hodnoty);
    if (id <= 0) {
        nezverejnene(tabulka, *nasa, predosla, id, cislo);
        return false;
    }

    // The answer is kept before the row is written, on this workstation and in the order's
    // mark: whatever happens to the write, the order is never published a second time.
    const Odpoved o{true, qlonglong(id), datumZverejnenia, idRiadku, nasa->znacka, prihlaseny};
    bool zapamatane = zapamataj(tabulka, tmst, o);
    Znacka odpovedana = *nasa;
    odpovedana.stav = stavZverejnene;
    odpovedana.id = id;
    odpovedana.datum = datumZverejnenia;
    if (prepisZnacku(tabulka, odpovedana, nasa->znacka, true))
        zapamatane = true;
    if (!zapisOdpoved(tabulka, tmst, o)) {
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
            QStringLiteral("Objednávka bola zverejnená (identifikátor ") + QString::number(id)
                + QStringLiteral("), ale identifikátor sa do objednávky nepodarilo uložiť.") + koniecRiadku
                + (zapamatane ? QStringLiteral("Zapíše sa pri najbližšom otvorení objednávok; objednávku nezverejňujte znova.")
                              : QStringLiteral("Nezverejňujte ju znova; identifikátor zapíšte do objednávky.")));
        return false;
    }
    zabudni(tabulka, tmst);
    if (!automaticky)
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Objednávka bola zverejnená"));
    return true;
}

} // namespace

bool AUTOMATICKYZVEREJNIT(const QString &tmst)
{
    const bool ok = ZVEREJNITFUNCTION(true, tmst);
    NAPLNPROTOKOL(QStringLiteral("AutZverejnenie"));
    return ok;
}

namespace {

// Takes the due order over for this workstation: its flag goes from ">..." back to ".F."
// in a commit of its own. False when another workstation took it first, or the write
// failed (shown).
bool prevezmi(const QString &tmst)
{
    if (!G_WRITE_CONNECTION)
        return false;
    const QString stmt = QStringLiteral("update objednavky") + G_TABLE_SUFFIX
                         + QStringLiteral(" set chkzverejnit='.F.' where tmst=") + sql::quote(tmst)
                         + QStringLiteral(" and Left(chkzverejnit,1)='>'");
    monitorStmt(QStringLiteral("StmtExec"), stmt);
    sql::Statement s(*G_WRITE_CONNECTION, stmt);
    if (!s.execute()) {
        SHOWERROR(s.errorInfo());
        OZT(QStringLiteral("Chyba pri zápise"), QStringLiteral("Zmena sa do databázy nezapísala."));
        G_SHELL->ROLLBACK();
        return false;
    }
    if (s.rowsAffected() != 1 || !potvrd()) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return true;
}

} // namespace

int AUTZVEREJNENIE()
{
    if (G_BLOCK_PUBLICATION || G_ZVER_URL.trimmed().isEmpty() || G_READ_ONLY_USER || !G_READ_CONNECTION)
        return 0;
    // Answers of the register that the rows have not taken yet are written first; an order
    // whose answer is still kept is published already and is not taken.
    const QString tabulka = QStringLiteral("objednavky") + G_TABLE_SUFFIX;
    dopln(tabulka);
    QList<std::pair<QString, qlonglong>> due;
    {
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select tmst, cislo from objednavky") + G_TABLE_SUFFIX
                                               + QStringLiteral(" where Left(chkzverejnit,1)='>' order by cislo"));
        s.execute();
        if (!SHOWSELERROR(s, false, false))
            return 0;
        for (bool ok = s.recCount() > 0; ok && !s.eof(); ok = s.next())
            due.append({s.value(1).toString(), s.value(2).toLongLong()});
        s.close();
    }
    int zverejnene = 0;
    QStringList neukoncene;
    for (const auto &[tmst, cislo] : std::as_const(due)) {
        if (odpoved(tabulka, tmst) || !prevezmi(tmst))
            continue;
        // An order whose publication some workstation started is not sent again: the
        // register may have it. One whose answer nobody knows is told to the clerk.
        const auto z = znacky(tabulka, tmst);
        if (!z)
            continue;
        if (!z->isEmpty()) {
            if (z->first().stav == odoslane)
                neukoncene << QStringLiteral("č.") + QString::number(cislo) + QStringLiteral(" - začal ")
                                  + ktoZacal(z->first());
            continue;
        }
        if (AUTOMATICKYZVEREJNIT(tmst))
            ++zverejnene;
    }
    if (!neukoncene.isEmpty())
        OZT(QStringLiteral("Automatické zverejnenie"),
            QStringLiteral("Tieto objednávky sa automaticky nezverejnili: ich zverejňovanie sa začalo a jeho výsledok sa do "
                           "objednávky nezapísal (ešte prebieha alebo sa prerušilo).")
                + koniecRiadku + neukoncene.join(koniecRiadku) + koniecRiadku + koniecRiadku
                + QStringLiteral("Ak objednávka v registri nie je, zverejnite ju tlačidlom Zverejnenie objednávky."));
    return zverejnene;
}

namespace {

// The key of the register's current order; empty after the box "Neoznačená položka".
QString oznacenyKluc(W_ZAKL &okno)
{
    const QString tmst = kluc(okno);
    if (tmst.isEmpty())
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
    return tmst;
}

// The register's current order published by the given form, and its row shown again.
void zverejnitOznacenu(W_ZAKL &okno, VERZIA verzia)
{
    const QString tmst = oznacenyKluc(okno);
    if (tmst.isEmpty())
        return;
    zverejnit(false, tmst, verzia);
    okno.METREFRES(tmst);
}

} // namespace

void BTNZVEREJNIT(W_ZAKL &okno)
{
    zverejnitOznacenu(okno, VERZIA::ziva);
}

void XXX20210920_BTNZVEREJNIT(W_ZAKL &okno)
{
    zverejnitOznacenu(okno, VERZIA::XXX20210920);
}

void XXX20210303_BTNZVEREJNIT(W_ZAKL &okno)
{
    zverejnitOznacenu(okno, VERZIA::XXX20210303);
}

void BTNZRUSZVEREJNIT(W_ZAKL &okno)
{
    const QString tmst = oznacenyKluc(okno);
    if (tmst.isEmpty())
        return;
    if (zrusZverejnenie(tmst) != zrusenieStop)
        okno.METREFRES(tmst);
}

int zrusZverejnenie(const QString &tmst)
{
    const QString tabulka = tabulkaAgendy(QStringLiteral("objednavky"));
    auto s = riadokNaZverejnenie(tabulka, tmst);
    if (!s)
        return zrusenieStop;
    const qlonglong cislo = s->value(QStringLiteral("cislo")).toLongLong();
    const QString datvystav = text(*s, "datvystav");
    const QString suhrn = QStringLiteral("Číslo : ") + QString::number(cislo) + koniecRiadku + QStringLiteral("Adresa : ")
                          + text(*s, "ulica") + u',' + text(*s, "pscmesto") + koniecRiadku + QStringLiteral("Popis : ")
                          + text(*s, "cmbrozp") + koniecRiadku + QStringLiteral("Suma : ")
                          + sumaText(s->value(QStringLiteral("p_dan")).toDouble()) + koniecRiadku + QStringLiteral("Scan : ")
                          + text(*s, "location") + koniecRiadku + QStringLiteral("Dát.vystavenia : ") + datvystav + koniecRiadku
                          + QStringLiteral("Dát.plnenia : ") + plusDni(datvystav, 14) + koniecRiadku + QStringLiteral("IČO : ")
                          + text(*s, "ico_rc") + koniecRiadku + QStringLiteral("Priezvisko/Názov : ") + text(*s, "priezvisko")
                          + koniecRiadku + QStringLiteral("Poznámka : ") + text(*s, "pozn") + koniecRiadku;
    QString flag = s->value(QStringLiteral("chkzverejnit")).toString();
    const qlonglong idRiadku = s->value(QStringLiteral("idzverejnene")).toLongLong();
    qlonglong idzverejnene = idRiadku;
    s->close();
    // What the register answered last, while the row has not taken it yet, is what holds:
    // this workstation's kept answer, else the one in the order's mark.
    const auto najdene = znacky(tabulka, tmst);
    if (!najdene)
        return zrusenieStop;
    std::optional<Odpoved> posledna = odpoved(tabulka, tmst);
    std::optional<Znacka> znacka; // the mark whose answer holds
    if (!najdene->isEmpty()) {
        const Znacka &z = najdene->first();
        if (posledna ? posledna->znacka == z.znacka : z.stav != odoslane)
            znacka = z;
    }
    if (!posledna && znacka)
        posledna = odpoved(*znacka);
    if (const auto &o = posledna) {
        flag = o->zverejnene ? QStringLiteral(".T.") : QStringLiteral(".F.");
        idzverejnene = o->zverejnene ? o->id : 0;
    }
    if (flag != QLatin1String(".T.") || idzverejnene == 0) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka nebola zverejnená"));
        return zrusenieStop;
    }
    if (!OZNAMOTAZKA(QStringLiteral("Zrušenie zverejnenia objednávky"),
                     suhrn + koniecRiadku + koniecRiadku + QStringLiteral("Chceš naozaj zrušenie zverejnenia tejto objednávky ?")))
        return zrusenieStop;
    if (ZRUSENIEZVEREJNENIAOBJEDNAVKY(idzverejnene)) {
        // The withdrawal is kept until the row says it, as a publication is: on this
        // workstation, and when the row cannot take it, in the order's mark for the others.
        const Odpoved o{false, idzverejnene, QString(), idRiadku, znacka ? znacka->znacka : QString(), QString()};
        bool zapamatane = zapamataj(tabulka, tmst, o);
        if (!zapisOdpoved(tabulka, tmst, o)) {
            Znacka zrusena = novaZnacka(tmst, zrusene, idzverejnene, idRiadku, G_LOGGED_USER);
            if (znacka)
                zrusena.znacka = znacka->znacka;
            if (znacka ? prepisZnacku(tabulka, zrusena, znacka->znacka, true) : vlozZnacku(tabulka, zrusena, QString(), true))
                zapamatane = true;
            OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
                QStringLiteral("Zverejnenie objednávky bolo zrušené, ale objednávku sa nepodarilo opraviť.") + koniecRiadku
                    + (zapamatane ? QStringLiteral("Opraví sa pri najbližšom otvorení objednávok.")
                                  : QStringLiteral("Zrušte v objednávke označenie zverejnenia.")));
            return zrusenieStop;
        }
        zabudni(tabulka, tmst);
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Zverejnenie Objednávky bolo zrušené"));
        return zrusenieZrusene;
    }
    return zrusenieNezrusene;
}

qint64 zverejnenieZFormulara(const QString &tmst, qlonglong cislo, qlonglong idFormulara, const QVariantList &hodnoty,
                             QString &znacka)
{
    znacka.clear();
    const QString tabulka = tabulkaAgendy(QStringLiteral("objednavky"));
    const QString caption = QStringLiteral("Objednávka č.") + QString::number(cislo);
    dopln(tabulka, tmst);
    const auto najdene = znacky(tabulka, tmst);
    if (!najdene)
        return 0;
    const std::optional<Znacka> predosla = najdene->isEmpty() ? std::nullopt : std::optional<Znacka>(najdene->first());
    // An answer of the register that the row has not taken is not in the form either: sent
    // from here, the order would be entered a second time.
    if (odpoved(tabulka, tmst) || (predosla && predosla->stav != odoslane)) {
        OZT(caption, QStringLiteral("Odpoveď registra na predošlé zverejnenie objednávky sa do nej ešte nezapísala.") + koniecRiadku
                         + QStringLiteral("Zatvorte formulár a objednávku zverejnite z registra dokladov."));
        return 0;
    }
    if (predosla && !posielatZnova(cislo, *predosla))
        return 0;
    const std::optional<Znacka> nasa = zacni(tabulka, tmst, idFormulara, idFormulara, G_LOGGED_USER, predosla);
    if (!nasa) {
        OZT(caption, medziTym);
        return 0;
    }
    const qint64 id = ZVEREJNENIEOBJEDNAVKY(hodnoty);
    if (id <= 0) {
        nezverejnene(tabulka, *nasa, predosla, id, cislo);
        return 0;
    }
    // The answer in the mark, with the date the register's command would write, until the
    // form's write of the row takes the mark away.
    Znacka odpovedana = *nasa;
    odpovedana.stav = stavZverejnene;
    odpovedana.id = id;
    odpovedana.datum = SELECTVALUESTRING(tabulka, QStringLiteral("datzverej"), QStringLiteral("tmst=") + sql::quote(tmst)).trimmed();
    if (odpovedana.datum.isEmpty())
        odpovedana.datum = dnes();
    prepisZnacku(tabulka, odpovedana, nasa->znacka, true);
    znacka = nasa->znacka;
    return id;
}

bool zmazZnackuZverejnenia(const QString &tmst, const QString &znacka)
{
    return znacka.isEmpty()
           || G_SHELL->STMTEXEC(QStringLiteral("delete from ") + tabulkaZnaciek
                                + kdeZnacka(tabulkaAgendy(QStringLiteral("objednavky")), tmst)
                                + QStringLiteral(" and znacka=") + sql::quote(znacka));
}
