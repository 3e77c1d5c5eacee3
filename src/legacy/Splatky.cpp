// The instalment calendar of a taxpayer (splatky) and the distribution of the tax payments
// over its instalments.

#include "legacy/Poplatky.h"

#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <QTime>

#include <cmath>

namespace {

QVariantList nuly(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list << 0.0;
    return list;
}

double celeJednotky(double value) { return rt::round(value, 0); }

void oznam(bool show, const QString &text1, const QString &text2 = QString())
{
    if (show && G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->INFO(text1, text2);
}

void skryOznam()
{
    if (G_NOTICE_WINDOW)
        G_NOTICE_WINDOW->HIDE();
}

} // namespace

bool ZISTISUMY1(double dan, const QString &prav)
{
    QVariantList sumy = PREM(QStringLiteral("G_SUMASPL")).toList();
    while (sumy.size() < 12)
        sumy << 0.0;
    QString pocet = PREM(QStringLiteral("G_POCETSPL")).toString();
    if (PREMLOG(QStringLiteral("G_DANZNEHN")) && pocet != QStringLiteral("z") && pocet != QStringLiteral("o")) {
        const double limit = prav == QStringLiteral(".T.") ? PREM1CISLO(QStringLiteral("G_PLIMIT"))
                                                          : PREM1CISLO(QStringLiteral("G_FLIMIT"));
        pocet = dan > limit ? QStringLiteral("4") : QStringLiteral("1");
        PREMNASTAV(QStringLiteral("G_POCETSPL"), pocet);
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
        PREMNASTAV(QStringLiteral("G_SUMASPL"), sumy);
        return false;
    }
    PREMNASTAV(QStringLiteral("G_SUMASPL"), sumy);
    return true;
}

bool AKTPOCETSPLATOK(const QString &rodcis)
{
    MONITOR(QStringLiteral("AktPocetSplatok(rodcis)"), rodcis);
    PREMNASTAV(QStringLiteral("G_SUMASPL"), nuly(12));
    PREMNASTAV(QStringLiteral("G_POCETSPL"), QString());
    qlonglong key = 0;
    if (!KLUCPOPLATNIKA(rodcis, &key))
        return false;
    const QString kod = PREM1TEXT(QStringLiteral("G_INDKS"));

    double dan = rt::round(SUMADANZOBJEKTOV(key), 2);
    if (rt::numberToText(dan, 0, 2) != rt::numberToText(std::trunc(dan), 0, 2))
        dan = std::trunc(dan) + 1;
    const double minimum = PREM1CISLO(QStringLiteral("G_DANLIMIT"));
    if (minimum > 0 && dan < minimum)
        dan = 0;

    const QVariantMap poplatnik = PREM(QStringLiteral("DBEVIDPOPL")).toMap();
    const QString priezv = poplatnik.value(QStringLiteral("PRIEZVISKO")).toString().left(35);
    const QString prav = poplatnik.value(QStringLiteral("PRAV")).toString();
    PREMNASTAV(QStringLiteral("PRIEZV"), priezv);
    PREMNASTAV(QStringLiteral("PRAV"), prav);

    if (PREM1TEXT(QStringLiteral("G_INDSPLATKY")).trimmed().isEmpty())
        return true;

    auto select = POPLSELECT(QStringLiteral("select suma,pocet,tmst,ulava from splatky where rodcis = ") + sql::number(key)
                             + QStringLiteral(" and substring(ltrim(ks),1,5)=") + sql::quote(kod)
                             + QStringLiteral(" and rodcis IN ") + VYBERPOPLATNIKOV());
    if (!select) {
        G_SHELL->ROLLBACK();
        return false;
    }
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

    if (ulava != 0) {
        staraSuma = rt::round(staraSuma - ulava, 2);
        if (!G_SHELL->STMTEXEC(QStringLiteral("update splatky set povspl=") + SUMA2(dan) + QStringLiteral(" where tmst=")
                               + sql::quote(tmst))) {
            G_SHELL->ROLLBACK();
            return false;
        }
        G_SHELL->COMMIT();
        dan = rt::round(dan - ulava, 2);
    }
    if (existuje && rt::round(dan, 2) == rt::round(staraSuma, 2))
        return true;
    if (PREM1TEXT(QStringLiteral("G_INDSPLATKY")).toLower() == QStringLiteral("r")
        && !OZNAMOTAZKA(QStringLiteral("Splátky"), QStringLiteral("Zmenila sa suma dane - chceš prepočítať splátky ?")))
        return true;

    auto sumy = [] { return PREM(QStringLiteral("G_SUMASPL")).toList(); };
    auto datum = [](int i) { return sql::quote(PREM1TEXT(QStringLiteral("G_DATSPL") + QString::number(i))); };

    if (existuje) {
        PREMNASTAV(QStringLiteral("G_POCETSPL"), pocet.trimmed());
        if (pocet.trimmed().toLower() == QStringLiteral("o")) {
            OZT(QStringLiteral("Var.symbol:") + rodcis.trimmed(),
                QStringLiteral("Odložená daň - je možná iba manuálna zmena splátkového kalendára"));
            return true;
        }
        if (!ZISTISUMY1(dan, prav)) {
            G_SHELL->ROLLBACK();
            return false;
        }
        const QVariantList s = sumy();
        const double spolu = rt::round(s[0].toDouble() + s[1].toDouble() + s[2].toDouble() + s[3].toDouble(), 2);
        QString update = QStringLiteral("update splatky set pocet=") + sql::quote(PREM(QStringLiteral("G_POCETSPL")).toString())
                         + QStringLiteral(",suma=") + SUMA2(spolu);
        for (int i = 1; i <= 4; ++i)
            update += QStringLiteral(",spl") + QString::number(i) + QStringLiteral("=") + SUMA2(s[i - 1].toDouble());
        for (int i = 1; i <= 4; ++i)
            update += QStringLiteral(",datspl") + QString::number(i) + QStringLiteral("=") + datum(i);
        update += QStringLiteral(" where tmst=") + sql::quote(tmst);
        if (!G_SHELL->STMTEXEC(update)) {
            G_SHELL->ROLLBACK();
            return false;
        }
        G_SHELL->COMMIT();
        AKTUALIZUJSPLATKY(QString::number(key), true);
        P_ZURNAL(tmst, G_LOGGED_USER, key, QStringLiteral("U"), QStringLiteral("P"), QStringLiteral("splatky"), spolu);
        G_SHELL->COMMIT();
        return true;
    }

    if (!ZISTISUMY1(dan, prav)) {
        G_SHELL->ROLLBACK();
        return false;
    }
    const QVariantList s = sumy();
    const double spolu = rt::round(s[0].toDouble() + s[1].toDouble() + s[2].toDouble() + s[3].toDouble(), 2);
    // The key: the host's date part, the time, ":" and the counter's last three digits.
    const QString novyKluc = PREM(QStringLiteral("G_AKTDATUM")).toString()
                             + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(":001");
    QStringList v;
    v << sql::quote(novyKluc) << sql::number(key) << sql::quote(QStringLiteral(" ")) << sql::quote(kod) << sql::quote(prav)
      << SUMA2(dan) << SUMA2(dan) << sql::quote(PREM(QStringLiteral("G_POCETSPL")).toString());
    for (int i = 0; i < 4; ++i)
        v << SUMA2(s[i].toDouble()) << SUMA2(s[i].toDouble());
    for (int i = 1; i <= 4; ++i)
        v << datum(i);
    v << sql::quote(PREM(QStringLiteral("A_ROK")).toString());
    for (int i = 0; i < 16; ++i)
        v << SUMA2(0);
    for (int i = 0; i < 8; ++i)
        v << sql::quote(QStringLiteral(" "));
    v << sql::quote(priezv);
    for (int i = 0; i < 12; ++i)
        v << SUMA2(0) << sql::quote(QStringLiteral(" ")) << sql::quote(QStringLiteral(" ")) << SUMA2(0) << SUMA2(0) << SUMA2(0);
    v << SUMA2(0) << SUMA2(0) << SUMA2(0) << sql::quote(QStringLiteral(".F.")) << SUMA2(0) << SUMA2(0) << SUMA2(0)
      << sql::quote(QString()) << SUMA2(0) << SUMA2(0) << sql::quote(QString()) << SUMA2(0);
    if (!G_SHELL->STMTEXEC(QStringLiteral("insert into splatky values (") + v.join(QLatin1Char(',')) + QStringLiteral(")"))) {
        G_SHELL->ROLLBACK();
        return false;
    }
    P_ZURNAL(novyKluc, G_LOGGED_USER, key, QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("splatky"), spolu);
    G_SHELL->COMMIT();
    return true;
}

void AKTUALIZUJSPLATKY(const QString &rodcis, bool nedoplAno)
{
    if (G_READ_ONLY_USER)
        return;
    MONITOR(QStringLiteral("AktualizujSplatky(p_rodcis,NedoplAno)"), rodcis);
    const bool jeden = !rodcis.trimmed().isEmpty();
    qlonglong key = 0;
    if (jeden && !KLUCPOPLATNIKA(rodcis, &key))
        return;
    const bool ukaz = !jeden;
    const QString c = QStringLiteral("(") + SKUPINAKODOV() + QStringLiteral(" )")
                      + (jeden ? QStringLiteral(" and rodcis = ") + sql::number(key)
                               : QStringLiteral(" and rodcis IN ") + VYBERPOPLATNIKOV());
    const bool zaloha = PREMLOG(QStringLiteral("G_ZALOHA_DO_DANE"));
    const QString p = QStringLiteral("rodcis=splatky.rodcis and substring(LTrim(kspopl),1,5)=")
                      + sql::quote(PREM1TEXT(QStringLiteral("G_INDKS")))
                      + QStringLiteral(" and (okruh='DA' or okruh='PO') and (druh='6' or ")
                      + (zaloha ? QStringLiteral("druh='5' or ") : QString()) + QStringLiteral("druh=' ')");
    const bool danZNehn = PREMLOG(QStringLiteral("G_DANZNEHN"));
    const bool doDane = PREMLOG(QStringLiteral("G_PREPL_DO_DANE"));

    auto krok = [&](const QString &statement, bool commit = true) {
        if (!G_SHELL->STMTEXEC(statement)) {
            skryOznam();
            G_SHELL->ROLLBACK();
            return false;
        }
        if (commit)
            G_SHELL->COMMIT();
        return true;
    };
    QString zvysky;
    for (int i = 1; i <= 12; ++i)
        zvysky += (i > 1 ? QStringLiteral(",") : QString()) + QStringLiteral("splzvys") + QString::number(i) + QStringLiteral("=0");

    if (jeden && danZNehn && doDane && !nedoplAno) {
        if (!krok(QStringLiteral("update splatky set splzvysok=0, ") + zvysky + QStringLiteral(" where ") + c))
            return;
    } else {
        oznam(ukaz, QStringLiteral("Splátky"), QStringLiteral("Zvyšok"));
        if (!krok(QStringLiteral("update splatky set uhrady=0,splzvysok=0,preplatok=0, ") + zvysky + QStringLiteral(" where ") + c))
            return;
        if (!krok(QStringLiteral("update splatky set uhrady=(select sum(suma) from uhrady where ") + p
                  + QStringLiteral(") where rodcis in (select rodcis from uhrady where ") + p + QStringLiteral(") and ") + c))
            return;
    }
    if (!krok(QStringLiteral("update splatky set splzvysok=uhrady where uhrady<>0 and ") + c))
        return;
    oznam(ukaz, QStringLiteral("Splátky"), QStringLiteral("Preplatok"));
    if (danZNehn && doDane) {
        if (nedoplAno)
            AKTUALIZUJNEDOPLATOK(jeden ? QVariant(key) : QVariant());
        if (!krok(QStringLiteral("update splatky set splzvysok=splzvysok+preplatok where preplatok <> 0 and ") + c))
            return;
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
        oznam(ukaz, QStringLiteral("Splátky"), QString::fromLatin1(rimske[n - 1]));
        if (!krok(splatka(n)))
            return;
    }
    if (danZNehn) {
        auto select = POPLSELECT(QStringLiteral("select pocet from splatky where rtrim(pocet)='o' and ") + c);
        if (!select) {
            skryOznam();
            G_SHELL->ROLLBACK();
            return;
        }
        const bool odlozena = select->recCount() > 0;
        select->close();
        if (!odlozena) {
            skryOznam();
            krok(QStringLiteral("update splatky set splzvysok = CASE when splzvysok>0 then -splzvysok else "
                                "splzvys1+splzvys2+splzvys3+splzvys4 end where ")
                 + c);
            return;
        }
        G_SHELL->COMMIT();
    }
    for (int n = 5; n <= 12; ++n) {
        oznam(ukaz, QStringLiteral("Splátky"), QString::fromLatin1(rimske[n - 1]));
        if (!krok(splatka(n), false))
            return;
    }
    G_SHELL->COMMIT();
    QString vsetky;
    for (int i = 1; i <= 12; ++i)
        vsetky += (i > 1 ? QStringLiteral("+") : QString()) + QStringLiteral("splzvys") + QString::number(i);
    if (!G_SHELL->STMTEXEC(QStringLiteral("update splatky set splzvysok = case when splzvysok>0 then -splzvysok else ") + vsetky
                           + QStringLiteral(" end where ") + c)) {
        skryOznam();
        G_SHELL->ROLLBACK();
        return;
    }
    skryOznam();
    G_SHELL->COMMIT();
}
