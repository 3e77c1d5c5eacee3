#include "publication/Zverejnenie.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "publication/WebSluzby.h"
#include "register/ZaklOkno.h"

#include <QDate>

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
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je naplnená G_ZVER_URL - zverejnenie je blokované"));
        return false;
    }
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
    const QString datzverej = text(*s, "datzverej");
    const qlonglong idzverejnene = s->value(QStringLiteral("idzverejnene")).toLongLong();
    const QString flag = s->value(QStringLiteral("chkzverejnit")).toString();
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

    QString stmt = QStringLiteral("update ") + TABULKAAGENDY(QStringLiteral("objednavky")) + QStringLiteral(" set idzverejnene=")
                   + sql::number(qlonglong(id)) + QStringLiteral(",CHKzVEREJNIT='.T.'") + QStringLiteral(",datzverej=")
                   + sql::quote(datumZverejnenia);
    if (tarvesko)
        stmt += QStringLiteral(",cmbodberatel=") + sql::quote(prihlaseny);
    stmt += QStringLiteral(" where tmst=") + sql::quote(tmst);
    if (!G_SHELL->STMTEXEC(stmt) || !potvrd()) {
        G_SHELL->ROLLBACK();
        // The register has the order already: the user must know it, or a retry would
        // publish it a second time.
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo),
            QStringLiteral("Objednávka bola zverejnená (identifikátor ") + QString::number(id)
                + QStringLiteral("), ale identifikátor sa do objednávky nepodarilo uložiť.") + CRLF
                + QStringLiteral("Nezverejňujte ju znova; identifikátor zapíšte do objednávky."));
        return false;
    }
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
        if (prevezmi(tmst) && AUTOMATICKYZVEREJNIT(tmst))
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
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je naplnená G_ZVER_URL - zverejnenie je blokované"));
        return ZRUSENIE_STOP;
    }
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
    const QString flag = s->value(QStringLiteral("chkzverejnit")).toString();
    const qlonglong idzverejnene = s->value(QStringLiteral("idzverejnene")).toLongLong();
    s->close();
    if (flag != QLatin1String(".T.") || idzverejnene == 0) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Objednávka nebola zverejnená"));
        return ZRUSENIE_STOP;
    }
    if (!OZNAMOTAZKA(QStringLiteral("Zrušenie zverejnenia objednávky"),
                     suhrn + CRLF + CRLF + QStringLiteral("Chceš naozaj zrušenie zverejnenia tejto objednávky ?")))
        return ZRUSENIE_STOP;
    if (ZRUSENIEZVEREJNENIAOBJEDNAVKY(idzverejnene)) {
        const QString stmt = QStringLiteral("update ") + TABULKAAGENDY(QStringLiteral("objednavky"))
                             + QStringLiteral(" set idzverejnene=0,CHKzVEREJNIT='.F.'") + QStringLiteral(",datzverej=''")
                             + QStringLiteral(" where tmst=") + sql::quote(tmst);
        TRANSAKCIA t;
        if (!G_SHELL->STMTEXEC(stmt)) {
            t.ROLLBACK();
            return ZRUSENIE_STOP;
        }
        if (!t.COMMIT())
            return ZRUSENIE_STOP;
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Zverejnenie Objednávky bolo zrušené"));
        return ZRUSENIE_ZRUSENE;
    }
    return ZRUSENIE_NEZRUSENE;
}
