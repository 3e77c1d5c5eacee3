#include "publication/Zverejnenie.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/ini.h"
#include "platform/sql/sql.h"
#include "publication/WebSluzby.h"
#include "register/ZaklOkno.h"

#include <QDate>
#include <QDir>

#include <optional>

namespace {

const QString CRLF = QStringLiteral("\r\n");

bool instalacia(const char *meno)
{
    return INSTALACIA(QString::fromUtf8(meno));
}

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
                                                                   + TABULKAAGENDY(QStringLiteral("objednavky")) + QStringLiteral(" where tmst=")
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
        OZT(QStringLiteral("SQLStatement"), QStringLiteral("Chyba pri Commit"));
        SHOWERROR(G_WRITE_CONNECTION->lastError());
        return false;
    }
    return true;
}

// The register's answers that the orders table has not taken yet. A publication the
// register made is kept in the working folder until its identifier is in the order's row,
// and so is a withdrawal until the row says it: a failed write never leaves an order that
// the next publication (by hand or the automatic one) would send a second time, nor a row
// that says "published" for an order the register no longer shows. Section: the orders
// table; key: the order's key; value: "zverejnene|<id>|<date>|<row's id before>" or
// "zrusene|<withdrawn id>|<row's id before>".
const QString DENNIK = QStringLiteral("ZVEREJNENIE.INI");

QString dennik()
{
    return QDir::current().absoluteFilePath(DENNIK);
}

struct ODPOVED {
    bool zverejnene = false; // a publication (else a withdrawal)
    qlonglong id = 0;        // the register's identifier of the order (the withdrawn one)
    QString datum;           // the publication date written with it
    qlonglong predtym = 0;   // the identifier the row held when the answer was asked for
};

std::optional<ODPOVED> odpoved(const QString &tabulka, const QString &tmst)
{
    const QStringList p = rt::readProfileString(dennik(), tabulka, tmst.trimmed()).split(u'|');
    if (p.size() < 2 || (p.at(0) != QLatin1String("zverejnene") && p.at(0) != QLatin1String("zrusene")))
        return std::nullopt;
    ODPOVED o;
    o.zverejnene = p.at(0) == QLatin1String("zverejnene");
    o.id = p.at(1).toLongLong();
    o.datum = o.zverejnene ? p.value(2) : QString();
    o.predtym = p.value(o.zverejnene ? 3 : 2).toLongLong();
    return o;
}

bool zapamataj(const QString &tabulka, const QString &tmst, const ODPOVED &o)
{
    const QString hodnota = o.zverejnene
        ? QString(QStringLiteral("zverejnene|") + QString::number(o.id) + u'|' + o.datum + u'|' + QString::number(o.predtym))
        : QString(QStringLiteral("zrusene|") + QString::number(o.id) + u'|' + QString::number(o.predtym));
    return rt::writeProfileString(dennik(), tabulka, tmst.trimmed(), hodnota);
}

void zabudni(const QString &tabulka, const QString &tmst)
{
    rt::IniFile ini(dennik());
    if (ini.load() && ini.remove(tabulka, tmst.trimmed()))
        ini.save();
}

// The answer written into the order's row and committed, while the row holds the
// identifier it held when the answer was asked for (or the answer's own): a change made
// meanwhile is never overwritten. False (rolled back) when the write or its commit
// failed; errors are shown unless quiet.
bool zapisOdpoved(const QString &tabulka, const QString &tmst, const ODPOVED &o, const QString &navyse = QString(),
                  bool tichy = false)
{
    const qlonglong cielove = o.zverejnene ? o.id : 0;
    QString stmt = QStringLiteral("update ") + tabulka;
    if (o.zverejnene)
        stmt += QStringLiteral(" set idzverejnene=") + sql::number(o.id) + QStringLiteral(",CHKzVEREJNIT='.T.',datzverej=")
                + sql::quote(o.datum) + navyse;
    else
        stmt += QStringLiteral(" set idzverejnene=0,CHKzVEREJNIT='.F.',datzverej=''");
    stmt += QStringLiteral(" where tmst=") + sql::quote(tmst) + QStringLiteral(" and isnull(idzverejnene,0) in (")
            + sql::number(o.predtym) + u',' + sql::number(cielove) + u')';
    if (!G_SHELL->STMTEXEC(stmt, !tichy)) {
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

// Writes the kept answer of the order (or of every order of the year's table) into its
// row; an answer written, or one whose order is gone, is forgotten. Quiet: a write that
// fails again is tried at the next opening of the orders.
void dopln(const QString &tabulka, const QString &tmst = QString())
{
    rt::IniFile ini(dennik());
    if (!ini.load() || !G_SHELL || G_READ_ONLY_USER)
        return;
    const QStringList kluce = tmst.isNull() ? ini.keys(tabulka) : QStringList{tmst.trimmed()};
    for (const QString &kluc : kluce)
        if (const auto o = odpoved(tabulka, kluc); o && zapisOdpoved(tabulka, kluc, *o, QString(), true))
            zabudni(tabulka, kluc);
}

// The routine's variants: the live one and the two retired copies of the publish command.
enum class VERZIA { ZIVA, XXX20210920, XXX20210303 };

bool zverejnit(bool automaticky, const QString &tmst, VERZIA verzia);

} // namespace

bool MOZEZAPISOVAT(const QString &caption)
{
    if (!G_READ_ONLY_USER)
        return true;
    OZT(caption, QStringLiteral("Nemáte oprávnenie na zmenu údajov"));
    return false;
}

bool ZVEREJNITFUNCTION(bool automaticky, const QString &tmst)
{
    return zverejnit(automaticky, tmst, VERZIA::ZIVA);
}

namespace {

bool zverejnit(bool automaticky, const QString &tmst, VERZIA verzia)
{
    const QString prihlaseny = G_LOGGED_USER;
    if (!MOZEZAPISOVAT())
        return false;
    if (G_ZVER_URL.trimmed().isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je nastavená adresa služby zverejňovania (parameter ZVER_URL) - zverejnenie je blokované"));
        return false;
    }
    const QString tabulka = TABULKAAGENDY(QStringLiteral("objednavky"));
    dopln(tabulka, tmst);
    auto s = riadok(tmst);
    if (!s)
        return false;

    const qlonglong cislo = s->value(QStringLiteral("cislo")).toLongLong();
    const QString ulica = text(*s, "ulica");
    const QString pscmesto = text(*s, "pscmesto");
    const QString adresa = ulica + u',' + pscmesto;
    const double suma = s->value(QStringLiteral("p_dan")).toDouble();
    const QString scan = text(*s, "location");
    const QString datvystav = text(*s, "datvystav");
    const bool zimrava = instalacia("Zimrava");
    const QString datplnenia = zimrava ? QString() : plusDni(datvystav, 14);
    const QString ico = text(*s, "ico_rc");
    const QString priezvisko = text(*s, "priezvisko");
    QString pozn = text(*s, "pozn");
    const QString zmluva = text(*s, "zmluva");
    const QString vybavuje = text(*s, "cmbvybavuje");
    const QString odberatel = text(*s, "cmbodberatel");
    const QString podpisuje = (instalacia("Harvino") || instalacia("Orvalka")) ? odberatel : vybavuje;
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
    // What the register answered last, while the row has not taken it yet, is what holds:
    // an order the register has already is changed there, never entered a second time.
    if (const auto o = odpoved(tabulka, tmst)) {
        idzverejnene = o->zverejnene ? o->id : 0;
        flag = o->zverejnene ? QStringLiteral(".T.") : QStringLiteral(".F.");
        datzverej = o->datum;
    }
    const QString cmbrozp = text(*s, "cmbrozp");

    // Description and subject.
    QString popis = cmbrozp;
    QString predmet;
    const bool stara = verzia == VERZIA::XXX20210303;
    const bool textovyRezim = instalacia("Orvalka") || instalacia("Brelova") || G_PUBLISH_TEXT_PART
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
    if (zimrava) {
        popis = pozn;
        pozn.clear();
    }

    // Checks of the installations.
    const bool sedlava = instalacia("Sedlava");
    if (sedlava && scan.isEmpty()
        && !OZNAMOTAZKA(QStringLiteral("Upozornenie"),
                        QStringLiteral("Nepripojená príloha - chceš pokračovať vo zverejňovaní aj bez pripojenej prílohy?")))
        return false;
    const bool tarvesko = instalacia("Tarvesko");
    if (tarvesko && vybavuje.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka nebola schválená"));
        return false;
    }
    const bool ziva = verzia == VERZIA::ZIVA;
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
    QString suhrn = QStringLiteral("Číslo : ") + QString::number(cislo) + CRLF + QStringLiteral("Adresa : ") + adresa
                    + CRLF + (stara ? QString() : QStringLiteral("Predmet : ") + predmet + CRLF) + QStringLiteral("Popis : ") + popis + CRLF
                    + QStringLiteral("Suma : ") + sumaText(suma) + CRLF + QStringLiteral("Scan : ") + scan + CRLF
                    + QStringLiteral("Dát.vystavenia : ") + datvystav + CRLF;
    if (!zimrava)
        suhrn += QStringLiteral("Dát.plnenia : ") + datplnenia + CRLF;
    suhrn += QStringLiteral("IČO : ") + ico + CRLF + QStringLiteral("Priezvisko/Názov : ") + priezvisko + CRLF
             + QStringLiteral("Poznámka : ") + pozn + CRLF + QStringLiteral("Zmluva : ") + zmluva + CRLF;
    if (instalacia("Harvino"))
        suhrn += QStringLiteral("Podpisuje : ") + odberatel + CRLF;
    else if (instalacia("Orvalka"))
        suhrn += QStringLiteral("Schválil: ") + odberatel + CRLF;
    else if (tarvesko)
        suhrn += QStringLiteral("Schválil : ") + vybavuje + CRLF;
    else if (!sedlava)
        suhrn += QStringLiteral("Vybavuje : ") + vybavuje + CRLF;
    if (G_HAS_NO_VAT_COLUMN)
        suhrn += QStringLiteral("DPH : ") + (dph == QLatin1String("T") ? QStringLiteral("suma je bez DPH")
                                                                        : QStringLiteral("suma je s DPH"))
                 + CRLF;
    else
        suhrn += QStringLiteral("DPH : DPH sa neuplatňuje") + CRLF;
    if (ziva)
        suhrn += QStringLiteral("Dátum zverejnenia : ") + datumZverejnenia + CRLF;

    // Confirmation.
    if (flag == QLatin1String(".T.") && idzverejnene > 0) {
        if (!OZNAMOTAZKA(QStringLiteral("Objednávka už bola zverejnená"),
                         suhrn + CRLF + CRLF + QStringLiteral("Chceš naozaj zmenu zverejnených údajov ?")))
            return false;
    } else if (sedlava && scan.isEmpty()) {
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
    const qint64 id = ZVEREJNENIEOBJEDNAVKY(hodnoty);
    if (id <= 0)
        return false;

    // The answer is kept before the row is written: whatever happens to the write, the
    // order is never published a second time.
    const ODPOVED o{true, qlonglong(id), datumZverejnenia, idRiadku};
    const bool zapamatane = zapamataj(tabulka, tmst, o);
    const QString navyse = tarvesko ? QStringLiteral(",cmbodberatel=") + sql::quote(prihlaseny) : QString();
    if (!zapisOdpoved(tabulka, tmst, o, navyse)) {
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
            QStringLiteral("Objednávka bola zverejnená (identifikátor ") + QString::number(id)
                + QStringLiteral("), ale identifikátor sa do objednávky nepodarilo uložiť.") + CRLF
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
    MONITORSTMT(QStringLiteral("StmtExec"), stmt);
    sql::Statement s(*G_WRITE_CONNECTION, stmt);
    if (!s.execute()) {
        SHOWERROR(s.errorInfo());
        OZT(QStringLiteral("StmtExec"), stmt);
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
    QStringList kluce;
    {
        sql::Select s(*G_READ_CONNECTION, QStringLiteral("select tmst from objednavky") + G_TABLE_SUFFIX
                                               + QStringLiteral(" where Left(chkzverejnit,1)='>' order by cislo"));
        s.execute();
        if (!SHOWSELERROR(s, false, false))
            return 0;
        for (bool ok = s.recCount() > 0; ok && !s.eof(); ok = s.next())
            kluce << s.value(1).toString();
        s.close();
    }
    int zverejnene = 0;
    for (const QString &tmst : std::as_const(kluce))
        if (!odpoved(tabulka, tmst) && prevezmi(tmst) && AUTOMATICKYZVEREJNIT(tmst))
            ++zverejnene;
    return zverejnene;
}

void BTNZVEREJNIT(W_ZAKL &okno)
{
    const QString tmst = kluc(okno);
    if (tmst.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    ZVEREJNITFUNCTION(false, tmst);
    okno.METREFRES(tmst);
}

void XXX20210920_BTNZVEREJNIT(W_ZAKL &okno)
{
    const QString tmst = kluc(okno);
    if (tmst.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    zverejnit(false, tmst, VERZIA::XXX20210920);
    okno.METREFRES(tmst);
}

void XXX20210303_BTNZVEREJNIT(W_ZAKL &okno)
{
    const QString tmst = kluc(okno);
    if (tmst.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    zverejnit(false, tmst, VERZIA::XXX20210303);
    okno.METREFRES(tmst);
}

void BTNZRUSZVEREJNIT(W_ZAKL &okno)
{
    const QString tmst = kluc(okno);
    if (tmst.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Neoznačená položka"));
        return;
    }
    if (ZRUSZVEREJNENIE(tmst) != ZRUSENIE_STOP)
        okno.METREFRES(tmst);
}

int ZRUSZVEREJNENIE(const QString &tmst)
{
    if (!MOZEZAPISOVAT())
        return ZRUSENIE_STOP;
    if (G_ZVER_URL.trimmed().isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je nastavená adresa služby zverejňovania (parameter ZVER_URL) - zverejnenie je blokované"));
        return ZRUSENIE_STOP;
    }
    const QString tabulka = TABULKAAGENDY(QStringLiteral("objednavky"));
    dopln(tabulka, tmst);
    auto s = riadok(tmst);
    if (!s)
        return ZRUSENIE_STOP;
    const qlonglong cislo = s->value(QStringLiteral("cislo")).toLongLong();
    const QString datvystav = text(*s, "datvystav");
    const QString suhrn = QStringLiteral("Číslo : ") + QString::number(cislo) + CRLF + QStringLiteral("Adresa : ")
                          + text(*s, "ulica") + u',' + text(*s, "pscmesto") + CRLF + QStringLiteral("Popis : ")
                          + text(*s, "cmbrozp") + CRLF + QStringLiteral("Suma : ")
                          + sumaText(s->value(QStringLiteral("p_dan")).toDouble()) + CRLF + QStringLiteral("Scan : ")
                          + text(*s, "location") + CRLF + QStringLiteral("Dát.vystavenia : ") + datvystav + CRLF
                          + QStringLiteral("Dát.plnenia : ") + plusDni(datvystav, 14) + CRLF + QStringLiteral("IČO : ")
                          + text(*s, "ico_rc") + CRLF + QStringLiteral("Priezvisko/Názov : ") + text(*s, "priezvisko")
                          + CRLF + QStringLiteral("Poznámka : ") + text(*s, "pozn") + CRLF;
    QString flag = s->value(QStringLiteral("chkzverejnit")).toString();
    const qlonglong idRiadku = s->value(QStringLiteral("idzverejnene")).toLongLong();
    qlonglong idzverejnene = idRiadku;
    s->close();
    // What the register answered last, while the row has not taken it yet, is what holds.
    if (const auto o = odpoved(tabulka, tmst)) {
        flag = o->zverejnene ? QStringLiteral(".T.") : QStringLiteral(".F.");
        idzverejnene = o->zverejnene ? o->id : 0;
    }
    if (flag != QLatin1String(".T.") || idzverejnene == 0) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka nebola zverejnená"));
        return ZRUSENIE_STOP;
    }
    if (!OZNAMOTAZKA(QStringLiteral("Zrušenie zverejnenia objednávky"),
                     suhrn + CRLF + CRLF + QStringLiteral("Chceš naozaj zrušenie zverejnenia tejto objednávky ?")))
        return ZRUSENIE_STOP;
    if (ZRUSENIEZVEREJNENIAOBJEDNAVKY(idzverejnene)) {
        // The withdrawal is kept until the row says it, as a publication is.
        const ODPOVED o{false, idzverejnene, QString(), idRiadku};
        const bool zapamatane = zapamataj(tabulka, tmst, o);
        if (!zapisOdpoved(tabulka, tmst, o)) {
            OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
                QStringLiteral("Zverejnenie objednávky bolo zrušené, ale objednávku sa nepodarilo opraviť.") + CRLF
                    + (zapamatane ? QStringLiteral("Opraví sa pri najbližšom otvorení objednávok.")
                                  : QStringLiteral("Zrušte v objednávke označenie zverejnenia.")));
            return ZRUSENIE_STOP;
        }
        zabudni(tabulka, tmst);
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Zverejnenie Objednávky bolo zrušené"));
        return ZRUSENIE_ZRUSENE;
    }
    return ZRUSENIE_NEZRUSENE;
}
