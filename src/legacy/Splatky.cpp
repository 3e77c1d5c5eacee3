// The instalment calendar of a taxpayer (splatky) and the distribution of the tax payments
// over its instalments.

#include "legacy/Poplatky.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/TabulkyRoka.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QTime>

#include <cmath>

namespace {

// The end of a calendar's write: its row in the activity journal where the office keeps one,
// and the commit; false (rolled back) when either failed.
bool zapisKalendara(const QString &tmst, qlonglong key, const QString &cinnost, double spolu)
{
    if (premLog(QStringLiteral("G_ZURNAL"))
        && !P_ZURNAL(tmst, G_LOGGED_USER, key, cinnost, QStringLiteral("P"), QStringLiteral("splatky"), spolu)) {
        G_SHELL->ROLLBACK();
        return false;
    }
    return poplCommit();
}

QVariantList nuly(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << 0.0;
    return list;
}

double celeJednotky(double value) { return rt::round(value, 0); }

// The number of instalments of a count code: "1" to "12", four for "z"; 0 for any other.
int pocetSplatok(const QString &pocet)
{
    if (pocet.toLower() == QStringLiteral("z"))
        return 4;
    bool ok = false;
    const int n = pocet.toInt(&ok);
    return ok && n >= 1 && n <= 12 && pocet == QString::number(n) ? n : 0;
}

// The due date of instalment i as the host gives it (G_DATSPL<i> item [1]); invalid when the
// host gives none.
QVariant datumSplatky(int i) { return prem1(QStringLiteral("G_DATSPL") + QString::number(i)); }

// Whether a row of splatky already holds the key; read on the write connection, so that the
// check sees what this transaction and every committed one wrote.
bool klucObsadeny(const QString &key, bool *chyba)
{
    auto select = poplSelect(QStringLiteral("select pocet=count(*) from splatky where tmst=") + sql::quote(key), true);
    if (!select) {
        *chyba = true;
        return false;
    }
    const bool obsadeny = select->value(QStringLiteral("pocet")).toLongLong() > 0;
    select->close();
    return obsadeny;
}

} // namespace

bool ZISTISUMY1(double dan, const QString &prav)
{
    QVariantList sumy = prem(QStringLiteral("G_SUMASPL")).toList();
    while (sumy.size() < 12)
        sumy << 0.0;
    QString pocet = prem(QStringLiteral("G_POCETSPL")).toString();
    if (premLog(QStringLiteral("G_DANZNEHN")) && pocet != QStringLiteral("z") && pocet != QStringLiteral("o")) {
        const double limit = prav == QStringLiteral(".T.") ? prem1Cislo(QStringLiteral("G_PLIMIT"))
                                                          : prem1Cislo(QStringLiteral("G_FLIMIT"));
        pocet = dan > limit ? QStringLiteral("4") : QStringLiteral("1");
        premNastav(QStringLiteral("G_POCETSPL"), pocet);
    }
    bool ok = false;
    const int n = pocet.toInt(&ok);
    if (pocet == QStringLiteral("1")) {
        sumy[0] = rt::round(dan, 2);
        sumy[1] = sumy[2] = sumy[3] = 0.0;
    } else if (ok && n >= 2 && n <= 12 && pocet == QString::number(n)) {
        double spolu = 0;
        for (int i = 0; i < n - 1; ++i) {
            const double splatka = celeJednotky(dan / n);
            sumy[i] = splatka;
            spolu += splatka;
        }
        // The last instalment takes the rounding difference, kept to the cent.
        sumy[n - 1] = rt::round(dan - spolu, 2);
        if (n == 2)
            sumy[2] = sumy[3] = 0.0;
        if (n == 3)
            sumy[3] = 0.0;
    } else if (pocet.toLower() == QStringLiteral("z")) {
        sumy[0] = 0.0;
        const double druha = celeJednotky(dan / 100 * 20);
        const double tretia = celeJednotky(dan / 100 * 30);
        sumy[1] = druha;
        sumy[2] = tretia;
        sumy[3] = rt::round(dan - druha - tretia, 2);
    } else {
        OZT(QStringLiteral("Splátky"), QStringLiteral("Neplatný počet splátok(1-12,z)"));
        premNastav(QStringLiteral("G_SUMASPL"), sumy);
        return false;
    }
    premNastav(QStringLiteral("G_SUMASPL"), sumy);
    return true;
}

bool AKTPOCETSPLATOK(const QString &rodcis)
{
    MONITOR(QStringLiteral("AktPocetSplatok(rodcis)"), rodcis);
    premNastav(QStringLiteral("G_SUMASPL"), nuly(12));
    premNastav(QStringLiteral("G_POCETSPL"), QString());
    // A user who may only read changes no calendar.
    if (G_READ_ONLY_USER) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Používateľ má právo len na čítanie - zápis je blokovaný"));
        return false;
    }
    qlonglong key = 0;
    if (!klucPoplatnika(rodcis, &key))
        return false;
    const QString kod = prem1Text(QStringLiteral("G_INDKS"));

    // A tax that is not known (no object table named) or could not be read is no tax of 0:
    // the calendar stays as it is. Nothing of this calendar is open yet, so nothing is
    // rolled back either. The calendar of a register code holds the tax of that code's objects.
    if (!maObjektoveTabulky()) {
        OZT(QStringLiteral("Splátky"), QStringLiteral("Nie je zadaná tabuľka objektov poplatku - splátkový kalendár sa nemení"));
        return false;
    }
    bool danOk = false;
    double dan = rt::round(SUMADANZOBJEKTOV(key, &danOk, kod), 2);
    if (!danOk) {
        OZT(QStringLiteral("Splátky"), QStringLiteral("Daň z objektov sa nepodarilo zistiť - splátkový kalendár sa nemení"));
        return false;
    }
    if (rt::numberToText(dan, 0, 2) != rt::numberToText(std::trunc(dan), 0, 2))
        dan = std::trunc(dan) + 1;
    const double minimum = prem1Cislo(QStringLiteral("G_DANLIMIT"));
    if (minimum > 0 && dan < minimum)
        dan = 0;

    const QVariantMap poplatnik = prem(QStringLiteral("DBEVIDPOPL")).toMap();
    const QString priezv = poplatnik.value(QStringLiteral("PRIEZVISKO")).toString().left(35);
    const QString prav = poplatnik.value(QStringLiteral("PRAV")).toString();
    premNastav(QStringLiteral("PRIEZV"), priezv);
    premNastav(QStringLiteral("PRAV"), prav);

    if (prem1Text(QStringLiteral("G_INDSPLATKY")).trimmed().isEmpty())
        return true;

    // The taxpayer's own row: every change names it by its key, the taxpayer and the code.
    const QString riadok = QStringLiteral(" and rodcis = ") + sql::number(key) + QStringLiteral(" and substring(ltrim(ks),1,5)=")
                           + sql::quote(kod);
    auto select = poplSelect(QStringLiteral("select suma,pocet,tmst,ulava from splatky where rodcis = ") + sql::number(key)
                             + QStringLiteral(" and substring(ltrim(ks),1,5)=") + sql::quote(kod)
                             + QStringLiteral(" and rodcis IN ") + vyberPoplatnikov());
    if (!select)
        return false;
    const bool existuje = select->recCount() > 0;
    double staraSuma = 0, ulava = 0;
    QString pocet, tmst;
    if (existuje) {
        staraSuma = select->value(QStringLiteral("suma")).toDouble();
        pocet = select->value(QStringLiteral("pocet")).toString();
        tmst = select->value(QStringLiteral("tmst")).toString().trimmed();
        ulava = select->value(QStringLiteral("ulava")).toDouble(); // NULL reads as 0
    }
    select->close();
    const QString tenRiadok = QStringLiteral(" where tmst=") + sql::quote(tmst) + riadok;

    // The stored total is the calendar after the relief: it is compared with the tax less
    // the relief, so that an unchanged tax with a relief stays unchanged.
    if (ulava != 0) {
        // The full tax is kept before anything is asked, so that no question is answered
        // while this workstation holds the table.
        if (!poplKrok(QStringLiteral("update splatky set povspl=") + suma2(dan) + tenRiadok) || !poplCommit())
            return false;
        dan = rt::round(dan - ulava, 2);
    }
    if (existuje && rt::round(dan, 2) == rt::round(staraSuma, 2))
        return true;
    if (prem1Text(QStringLiteral("G_INDSPLATKY")).toLower() == QStringLiteral("r")
        && !OZNAMOTAZKA(QStringLiteral("Splátky"), QStringLiteral("Zmenila sa suma dane - chceš prepočítať splátky ?")))
        return true;

    if (existuje) {
        premNastav(QStringLiteral("G_POCETSPL"), pocet.trimmed());
        if (pocet.trimmed().toLower() == QStringLiteral("o")) {
            OZT(QStringLiteral("Var.symbol:") + rodcis.trimmed(),
                QStringLiteral("Odložená daň - je možná iba manuálna zmena splátkového kalendára"));
            return true;
        }
    }
    if (!ZISTISUMY1(dan, prav))
        return false;

    // Every instalment of the count is written with its due date, those above it are
    // cleared, and the total is the sum of them all: the tax.
    const QString pocetSpl = prem(QStringLiteral("G_POCETSPL")).toString();
    const int n = pocetSplatok(pocetSpl);
    QVariantList s = prem(QStringLiteral("G_SUMASPL")).toList();
    double spolu = 0;
    for (int i = 0; i < 12; ++i) {
        if (i >= qMax(n, 4))
            s[i] = 0.0;
        spolu += s[i].toDouble();
    }
    spolu = rt::round(spolu, 2);
    premNastav(QStringLiteral("G_SUMASPL"), s);
    auto suma = [&](int i) { return suma2(s[i - 1].toDouble()); };
    auto datum = [](int i) { return sql::quote(datumSplatky(i).toString()); };

    if (existuje) {
        QString update = QStringLiteral("update splatky set pocet=") + sql::quote(pocetSpl) + QStringLiteral(",suma=") + suma2(spolu);
        for (int i = 1; i <= 12; ++i)
            update += QStringLiteral(",spl") + QString::number(i) + QStringLiteral("=") + suma(i);
        for (int i = 1; i <= 12; ++i) {
            // Dates 1 to 4 are the register's own; a later one is the host's where it gives
            // one, kept as the row has it where not, and cleared above the count.
            if (i > 4 && i <= n && !datumSplatky(i).isValid())
                continue;
            update += QStringLiteral(",datspl") + QString::number(i) + QStringLiteral("=")
                      + (i > 4 && i > n ? sql::quote(QStringLiteral(" ")) : datum(i));
        }
        update += tenRiadok;
        if (!poplKrok(update) || !splatkyKroky(QString::number(key), true))
            return false;
        return zapisKalendara(tmst, key, QStringLiteral("U"), spolu);
    }

    // The new row: the calendar's instalments and due dates, every payment empty.
    const QString medzera = sql::quote(QStringLiteral(" "));
    const QString nula = suma2(0);
    HodnotyRiadku riadokKalendara;
    riadokKalendara.nastav(QStringLiteral("rodcis"), sql::number(key));
    riadokKalendara.nastav(QStringLiteral("oznacenie"), medzera);
    riadokKalendara.nastav(QStringLiteral("ks"), sql::quote(kod));
    riadokKalendara.nastav(QStringLiteral("prav"), sql::quote(prav));
    riadokKalendara.nastav(QStringLiteral("suma"), suma2(dan));
    riadokKalendara.nastav(QStringLiteral("povspl"), suma2(dan));
    riadokKalendara.nastav(QStringLiteral("pocet"), sql::quote(pocetSpl));
    riadokKalendara.nastav(QStringLiteral("rok"), sql::quote(prem(QStringLiteral("A_ROK")).toString()));
    riadokKalendara.nastav(QStringLiteral("priezv"), sql::quote(priezv));
    for (int i = 1; i <= 12; ++i) {
        const QString c = QString::number(i);
        riadokKalendara.nastav(QStringLiteral("spl") + c, suma(i));
        riadokKalendara.nastav(QStringLiteral("splzvys") + c, suma(i));
        // Dates 1 to 4 always, a later one up to the count.
        riadokKalendara.nastav(QStringLiteral("datspl") + c, i <= 4 || i <= n ? datum(i) : medzera);
        for (const char *stlpec : {"uhr", "pen", "urok", "zvys"})
            riadokKalendara.nastav(QLatin1String(stlpec) + c, nula);
        riadokKalendara.nastav(QStringLiteral("datuhr") + c, medzera);
        riadokKalendara.nastav(QStringLiteral("doklad") + c, medzera);
    }
    for (const char *stlpec : {"uhrady", "preplatok", "splzvysok", "urokcelkom", "urokuhrady", "urokzvysok", "ulava", "zaloha", "odpis"})
        riadokKalendara.nastav(QLatin1String(stlpec), nula);
    riadokKalendara.nastav(QStringLiteral("uzavrete"), sql::quote(QStringLiteral(".F.")));
    riadokKalendara.nastav(QStringLiteral("poznamka"), sql::quote(QString()));
    riadokKalendara.nastav(QStringLiteral("datzmeny"), sql::quote(QString()));

    // The key: the host's date part, the time, ":" and a three-digit counter, the first one
    // whose key no row holds. The unique index on tmst refuses a key that another
    // workstation took in the meantime; the next counter is then tried.
    const QString predpona = prem(QStringLiteral("G_AKTDATUM")).toString()
                             + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(":");
    QString novyKluc;
    for (int citac = 1; citac <= 999 && novyKluc.isEmpty(); ++citac) {
        const QString kandidat = predpona + QString::number(citac).rightJustified(3, QLatin1Char('0'));
        bool chyba = false;
        if (klucObsadeny(kandidat, &chyba))
            continue;
        if (chyba) {
            G_SHELL->ROLLBACK();
            return false;
        }
        riadokKalendara.nastav(QStringLiteral("tmst"), sql::quote(kandidat));
        const QString insert = vlozRiadok(QStringLiteral("splatky"), QStringLiteral("splatky"), {}, riadokKalendara);
        if (insert.isEmpty()) {
            G_SHELL->ROLLBACK();
            return false;
        }
        if (G_SHELL->STMTEXEC(insert, false)) {
            novyKluc = kandidat;
            break;
        }
        if (klucObsadeny(kandidat, &chyba) && !chyba)
            continue;
        // Not a taken key: the insert runs once more to show the database's reason.
        if (chyba || !poplKrok(insert)) {
            G_SHELL->ROLLBACK();
            return false;
        }
        novyKluc = kandidat;
    }
    if (novyKluc.isEmpty()) {
        G_SHELL->ROLLBACK();
        OZT(QStringLiteral("Splátky"), QStringLiteral("Nepodarilo sa prideliť kľúč novému splátkovému kalendáru"));
        return false;
    }
    return zapisKalendara(novyKluc, key, QStringLiteral("N"), spolu);
}

bool AKTUALIZUJSPLATKY(const QString &rodcis, bool nedoplAno)
{
    if (G_READ_ONLY_USER)
        return true;
    return splatkyKroky(rodcis, nedoplAno) && poplCommit();
}

bool splatkyKroky(const QString &rodcis, bool nedoplAno)
{
    MONITOR(QStringLiteral("AktualizujSplatky(p_rodcis,NedoplAno)"), rodcis);
    const bool jeden = !rodcis.trimmed().isEmpty();
    qlonglong key = 0;
    if (jeden && !klucPoplatnika(rodcis, &key))
        return false;
    const bool ukaz = !jeden;
    auto oznam = [ukaz](const QString &text) {
        if (ukaz)
            poplOznam(QStringLiteral("Splátky"), text);
    };
    const QString c = QStringLiteral("(") + skupinaKodov() + QStringLiteral(" )")
                      + (jeden ? QStringLiteral(" and rodcis = ") + sql::number(key)
                               : QStringLiteral(" and rodcis IN ") + vyberPoplatnikov());
    const bool zaloha = premLog(QStringLiteral("G_ZALOHA_DO_DANE"));
    // Each calendar takes the payments of its own register code: the scope holds every
    // code of the register, and a payment under one code never pays another code's calendar.
    const QString p = QStringLiteral("rodcis=splatky.rodcis and substring(LTrim(kspopl),1,5)=substring(LTrim(splatky.ks),1,5)")
                      + QStringLiteral(" and (okruh='DA' or okruh='PO') and (druh='6' or ")
                      + (zaloha ? QStringLiteral("druh='5' or ") : QString()) + QStringLiteral("druh=' ')");
    const bool danZNehn = premLog(QStringLiteral("G_DANZNEHN"));
    const bool doDane = premLog(QStringLiteral("G_PREPL_DO_DANE"));

    QString zvysky;
    for (int i = 1; i <= 12; ++i)
        zvysky += (i > 1 ? QStringLiteral(",") : QString()) + QStringLiteral("splzvys") + QString::number(i) + QStringLiteral("=0");

    if (jeden && danZNehn && doDane && !nedoplAno) {
        if (!poplKrok(QStringLiteral("update splatky set splzvysok=0, ") + zvysky + QStringLiteral(" where ") + c))
            return false;
    } else {
        oznam(QStringLiteral("Zvyšok"));
        // The calendar's credit of overpaid arrears stays: the arrears step owns it and
        // sets it anew when it runs below; without it the credit is still the one that
        // the arrears record shows as moved here, and clearing it would lose that money.
        if (!poplKrok(QStringLiteral("update splatky set uhrady=0,splzvysok=0, ") + zvysky + QStringLiteral(" where ") + c))
            return false;
        if (!poplKrok(QStringLiteral("update splatky set uhrady=(select sum(suma) from uhrady where ") + p
                      + QStringLiteral(") where rodcis in (select rodcis from uhrady where ") + p + QStringLiteral(") and ") + c))
            return false;
    }
    if (!poplKrok(QStringLiteral("update splatky set splzvysok=uhrady where uhrady<>0 and ") + c))
        return false;
    oznam(QStringLiteral("Preplatok"));
    if (danZNehn && doDane) {
        if (nedoplAno && !nedoplatokKroky(jeden ? QVariant(key) : QVariant()))
            return false;
        if (!poplKrok(QStringLiteral("update splatky set splzvysok=splzvysok+preplatok where preplatok <> 0 and ") + c))
            return false;
    }
    static const char *const rimske[] = {"I.", "II.", "III.", "IV.", "V.", "VI.", "VII.", "VIII.", "IX.", "X.", "XI.", "XII."};
    auto splatka = [&](int n) -> QString {
        const QString N = QString::number(n);
        QString zvys;
        if (n < 12)
            zvys = QStringLiteral("splzvys") + N + QStringLiteral("=CASE when splzvysok >= spl") + N + QStringLiteral(" and spl")
                   + QString::number(n + 1) + QStringLiteral(">0 then 0 ELSE spl") + N + QStringLiteral("-splzvysok END");
        else
            zvys = QStringLiteral("splzvys12=CASE when splzvysok >= spl12 then 0 ELSE spl12-splzvysok END");
        return QStringLiteral("update splatky set ") + zvys + QStringLiteral(",splzvysok=CASE when splzvysok >= spl") + N
               + QStringLiteral(" then splzvysok-spl") + N + QStringLiteral(" ELSE 0 END where ") + c
               + (n >= 2 ? QStringLiteral(" and spl") + N + QStringLiteral(">0") : QString());
    };
    for (int n = 1; n <= 4; ++n) {
        oznam(QString::fromLatin1(rimske[n - 1]));
        if (!poplKrok(splatka(n)))
            return false;
    }
    if (danZNehn) {
        auto select = poplSelect(QStringLiteral("select pocet from splatky where rtrim(pocet)='o' and ") + c, true);
        if (!select) {
            poplSkry();
            G_SHELL->ROLLBACK();
            return false;
        }
        const bool odlozena = select->recCount() > 0;
        select->close();
        if (!odlozena) {
            poplSkry();
            return poplKrok(QStringLiteral("update splatky set splzvysok = CASE when splzvysok>0 then -splzvysok else "
                                           "splzvys1+splzvys2+splzvys3+splzvys4 end where ")
                            + c);
        }
    }
    for (int n = 5; n <= 12; ++n) {
        oznam(QString::fromLatin1(rimske[n - 1]));
        if (!poplKrok(splatka(n)))
            return false;
    }
    QString vsetky;
    for (int i = 1; i <= 12; ++i)
        vsetky += (i > 1 ? QStringLiteral("+") : QString()) + QStringLiteral("splzvys") + QString::number(i);
    if (!poplKrok(QStringLiteral("update splatky set splzvysok = case when splzvysok>0 then -splzvysok else ") + vsetky
                  + QStringLiteral(" end where ") + c))
        return false;
    poplSkry();
    return true;
}
