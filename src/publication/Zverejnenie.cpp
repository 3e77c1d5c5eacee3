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
    return G_OFFICE_NAME.startsWith(QString::fromUtf8(meno));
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
    auto s = std::make_unique<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from objednavky")
                                                                   + G_TABLE_SUFFIX + QStringLiteral(" where tmst=")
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

} // namespace

bool ZVEREJNITFUNCTION(bool automaticky, const QString &tmst)
{
    const QString prihlaseny = G_LOGGED_USER;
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
    const bool textovyRezim = instalacia("Orvalka") || instalacia("Brelova") || G_PUBLISH_TEXT_PART
                              || G_PUBLISH_ITEMS_AND_TEXT;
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
        if (G_PUBLISH_ITEMS_AND_TEXT) {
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
    QString datumZverejnenia;
    if (!datzverej.isEmpty())
        datumZverejnenia = datzverej;
    else if (idzverejnene == 0)
        datumZverejnenia = dnes();
    else
        OZT(QStringLiteral("Upozornenie"),
            QStringLiteral("Pre zverejnenú objednávku (idzverejnene>0) by dátum zverejnenia nemal byť prázdny."));
    s->close();

    // The summary.
    QString suhrn = QStringLiteral("Číslo : ") + QString::number(cislo) + CRLF + QStringLiteral("Adresa : ") + adresa
                    + CRLF + QStringLiteral("Predmet : ") + predmet + CRLF + QStringLiteral("Popis : ") + popis + CRLF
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

    const QVariantList hodnoty = {idzverejnene, cislo,    datvystav, datplnenia, popis,   ico,       priezvisko,
                                  adresa,       suma,     pozn,      scan,       dph,     zmluva,    podpisuje,
                                  ulica,        psc,      mesto,     predmet,    datzverej};
    const qint64 id = ZVEREJNENIEOBJEDNAVKY(hodnoty);
    if (id <= 0)
        return false;

    QString stmt = QStringLiteral("update objednavky") + G_TABLE_SUFFIX + QStringLiteral(" set idzverejnene=")
                   + sql::number(qlonglong(id)) + QStringLiteral(",CHKzVEREJNIT='.T.'") + QStringLiteral(",datzverej=")
                   + sql::quote(datumZverejnenia);
    if (tarvesko)
        stmt += QStringLiteral(",cmbodberatel=") + sql::quote(prihlaseny);
    stmt += QStringLiteral(" where tmst=") + sql::quote(tmst);
    TRANSAKCIA t;
    if (!G_SHELL->STMTEXEC(stmt)) {
        t.ROLLBACK();
        return false;
    }
    t.COMMIT();
    if (!automaticky)
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Objednávka bola zverejnená"));
    return true;
}

bool AUTOMATICKYZVEREJNIT(const QString &tmst)
{
    const bool ok = ZVEREJNITFUNCTION(true, tmst);
    NAPLNPROTOKOL(QStringLiteral("AutZverejnenie"));
    return ok;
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
        const QString stmt = QStringLiteral("update objednavky") + G_TABLE_SUFFIX
                             + QStringLiteral(" set idzverejnene=0,CHKzVEREJNIT='.F.'") + QStringLiteral(",datzverej=''")
                             + QStringLiteral(" where tmst=") + sql::quote(tmst);
        TRANSAKCIA t;
        if (!G_SHELL->STMTEXEC(stmt)) {
            t.ROLLBACK();
            return ZRUSENIE_STOP;
        }
        t.COMMIT();
        OZT(QStringLiteral("Objednávka č.") + QString::number(cislo), QStringLiteral("Zverejnenie Objednávky bolo zrušené"));
        return ZRUSENIE_ZRUSENE;
    }
    return ZRUSENIE_NEZRUSENE;
}
