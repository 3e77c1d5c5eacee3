// Paid and remaining amounts of arrears, penalties, fines, interest and the taxed objects,
// recomputed from the payments table uhrady.

#include "legacy/Poplatky.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

namespace {

bool jedenPoplatnik(const QVariant &rodcis) { return rodcis.isValid() && !rodcis.isNull(); }

QString kluc(const QVariant &rodcis) { return sql::number(rodcis.toLongLong()); }

// " substring(LTrim(ks),1,5)='K'" and the taxpayer or the host's selection.
QString rozsah(const QVariant &rodcis)
{
    return QStringLiteral(" substring(LTrim(ks),1,5)=") + sql::quote(prem1Text(QStringLiteral("G_INDKS")))
           + (jedenPoplatnik(rodcis) ? QStringLiteral(" and rodcis=") + kluc(rodcis)
                                     : QStringLiteral(" and rodcis IN  ") + vyberPoplatnikov());
}

struct Dlh {
    const char *caption;
    const char *table;
    const char *charged;
    const char *paid;
    const char *rest;
    const char *kind;
    const char *link;
};

// Reset, payments and remainder of one debt table.
bool zakladneKroky(const Dlh &d, const QVariant &rodcis, const QString &reset)
{
    const QString t = QLatin1String(d.table);
    const QString c = rozsah(rodcis);
    const QString platby = QStringLiteral("druh='") + QLatin1String(d.kind) + QStringLiteral("' and substring(LTrim(kspopl),1,5)= substring(LTrim(")
                           + t + QStringLiteral(".KS),1,5) and (okruh='DA' or okruh='PO') and ") + QString::fromUtf8(d.link);
    if (!poplKrok(reset + QStringLiteral(" where") + c))
        return false;
    if (!poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set ") + QLatin1String(d.paid)
              + QStringLiteral("= (select sum(suma) from uhrady where ") + platby
              + QStringLiteral(") where rodcis in (select rodcis from uhrady where ") + platby + QStringLiteral(" ) and") + c))
        return false;
    return poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set ") + QLatin1String(d.rest) + QStringLiteral("=")
                + QLatin1String(d.charged) + QStringLiteral("-") + QLatin1String(d.paid) + QStringLiteral(" where") + c);
}

bool aktualizujDlh(const Dlh &d, const QVariant &rodcis)
{
    if (G_READ_ONLY_USER)
        return true;
    MONITOR(QString::fromLatin1(d.caption), rodcis);
    return zakladneKroky(d, rodcis,
                         QStringLiteral("update ") + QLatin1String(d.table) + QStringLiteral(" set ") + QLatin1String(d.paid)
                             + QStringLiteral("=0,") + QLatin1String(d.rest) + QStringLiteral("=") + QLatin1String(d.charged))
           && poplCommit();
}

const Dlh PENALE{"AktualizujPenale(p_rodcis)", "penale", "sumapen", "uhrady", "zvysok", "7",
                 "rodcis = penale.rodcis and rodcis1=penale.rodcis1"};
const Dlh POKUTY{"AktualizujPokutu(p_rodcis)", "pokuty", "pokuta", "uhrady", "zvysok", "8",
                 "rodcis = pokuty.rodcis and rodcis1=pokuty.rodcis1"};
const Dlh urok{"AktualizujUrok(p_rodcis)", "splatky", "urokcelkom", "urokuhrady", "urokzvysok", "4", "rodcis = splatky.rodcis"};
const Dlh NEDOPL{"AktualizujNedoplatok(p_rodcis)", "nedopl", "nedopl", "uhrady", "zvysok", "9",
                 "rodcis = nedopl.rodcis and rodcis1=nedopl.rodcis1"};

// The first object table, or empty text (with a box) when the host has named none.
QString objektovaTabulka()
{
    const QString t = G_FEE_TABLES.isEmpty() ? QString() : G_FEE_TABLES.first().toString().trimmed();
    if (t.isEmpty()) {
        OZT(QStringLiteral("Upozornenie"), QStringLiteral("Nie je zadaná tabuľka objektov poplatku"));
        return QString();
    }
    // The name stands in the statements as a table name: nothing but a plain name passes.
    if (!jeMenoTabulky(t)) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Neplatný názov tabuľky objektov: ") + t);
        return QString();
    }
    return t;
}

} // namespace

bool AKTUALIZUJPENALE(const QVariant &rodcis) { return aktualizujDlh(PENALE, rodcis); }
bool AKTUALIZUJPOKUTU(const QVariant &rodcis) { return aktualizujDlh(POKUTY, rodcis); }
bool AKTUALIZUJUROK(const QVariant &rodcis) { return aktualizujDlh(urok, rodcis); }

bool AKTUALIZUJNEDOPLATOK(const QVariant &rodcis)
{
    if (G_READ_ONLY_USER)
        return true;
    return nedoplatokKroky(rodcis) && poplCommit();
}

bool nedoplatokKroky(const QVariant &rodcis)
{
    MONITOR(QString::fromLatin1(NEDOPL.caption), rodcis);
    if (!zakladneKroky(NEDOPL, rodcis, QStringLiteral("update nedopl set uhrady=0,preplatok=0,zvysok=nedopl")))
        return false;
    const QString K = sql::quote(prem1Text(QStringLiteral("G_INDKS")));
    const QString c = rozsah(rodcis);
    const bool jeden = jedenPoplatnik(rodcis);

    if (premLog(QStringLiteral("G_DANZNEHN")) && premLog(QStringLiteral("G_PREPL_DO_DANE"))) {
        const QString dotaz = QStringLiteral("select PocetViet=count(*),NedoplSuma=Max(rodcis1) from nedopl where zvysok<0 and") + c;
        auto select = poplSelect(dotaz, true);
        if (!select) {
            monitorStmt(QStringLiteral("Chyba pri čítaní z databázy"), dotaz);
            OZT(QStringLiteral("Chyba pri čítaní z databázy"), QStringLiteral("Nedoplatky poplatníkov sa nepodarilo prečítať."));
            G_SHELL->ROLLBACK();
            return false;
        }
        const int pocet = select->value(QStringLiteral("PocetViet")).toInt();
        const qlonglong m = select->value(QStringLiteral("NedoplSuma")).toLongLong();
        select->close();
        premNastav(QStringLiteral("POCETVIET"), pocet);
        // Every calendar of this code in scope loses its credit, as its arrears records did
        // above: a taxpayer whose arrears are no longer overpaid keeps no credit either.
        const QString zrus = QStringLiteral("update splatky set preplatok=0 where (substring(LTrim(ks),1,5)=") + K
                             + (jeden ? QStringLiteral(") and rodcis=") + kluc(rodcis)
                                      : QStringLiteral(") and rodcis IN  ") + vyberPoplatnikov());
        if (!poplKrok(zrus))
            return false;
        if (pocet > 0) {
            for (qlonglong i = 0; i <= m; ++i) {
                const QString I = sql::number(i);
                const QString overenie = QStringLiteral("select PocetViet=count(*) from nedopl where zvysok<0 and") + c
                                         + QStringLiteral(" and rodcis1=") + I;
                auto existuje = poplSelect(overenie, true);
                if (!existuje) {
                    OZT(QStringLiteral("Chyba pri overovaní existencie rodcis1"), overenie);
                    G_SHELL->ROLLBACK();
                    return false;
                }
                const int n = existuje->value(QStringLiteral("PocetViet")).toInt();
                existuje->close();
                if (n == 0)
                    continue;
                const QString o = QStringLiteral("(select suma-uhrady-preplatok from splatky where rodcis=nedopl.rodcis and substring(ltrim(ks),1,5)=")
                                  + K + QStringLiteral(")");
                if (!poplKrok(QStringLiteral("update nedopl set preplatok=case when ") + o + QStringLiteral("<=0 then 0 when abs(zvysok)<=") + o
                          + QStringLiteral(" then zvysok else -") + o + QStringLiteral(" end where zvysok < 0 and") + c
                          + QStringLiteral(" and rodcis1=") + I))
                    return false;
                QString pridaj = QStringLiteral("update splatky set preplatok=preplatok-(select preplatok from nedopl where substring(LTrim(ks),1,5)=")
                                 + K + QStringLiteral(" and rodcis=splatky.rodcis and rodcis1=") + I
                                 + QStringLiteral(" and preplatok<>0) where substring(LTrim(ks),1,5)=") + K;
                if (jeden)
                    pridaj += QStringLiteral(" and rodcis=") + kluc(rodcis);
                pridaj += QStringLiteral(" and rodcis IN (select rodcis from nedopl where substring(LTrim(ks),1,5)=") + K
                          + QStringLiteral(" and preplatok<>0 and rodcis1=") + I + QStringLiteral(" and rodcis IN  ") + vyberPoplatnikov()
                          + QStringLiteral(")");
                if (!poplKrok(pridaj))
                    return false;
            }
        }
        return poplKrok(QStringLiteral("update nedopl set zvysok=zvysok-preplatok where preplatok<>0 and") + c);
    }

    if (!premLog(QStringLiteral("G_DANZNEHN")) && premLog(QStringLiteral("G_PREPL_DO_POPLATKU"))) {
        const QString t = objektovaTabulka();
        if (t.isEmpty()) {
            G_SHELL->ROLLBACK();
            return false;
        }
        // Only this register code's and this taxpayer's (or the selection's) overpaid rows,
        // as in the neighbouring statements: other taxpayers' rows stay as they are.
        // Only an overpayment that an object of the same keys and of this code takes is
        // moved: one without such an object stays in its arrears record.
        if (!poplKrok(QStringLiteral("update nedopl set preplatok=zvysok  where zvysok < 0 and rodcis In (select rodcis from ") + t
                      + QStringLiteral(" where rodcis1=nedopl.rodcis1 and substring(LTrim(") + t + QStringLiteral(".KS),1,5)=") + K
                      + QStringLiteral(") and") + c))
            return false;
        // The object's credit is the sum of what its arrears records of this code passed on,
        // set anew on every run (never added to what an earlier run left), and only on the
        // objects of this code.
        const QString objekty = QStringLiteral(" where substring(LTrim(KS),1,5)=") + K
                                + (jeden ? QStringLiteral(" and rodcis=") + kluc(rodcis)
                                         : QStringLiteral(" and rodcis IN  ") + vyberPoplatnikov());
        if (!poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set preplatok=0") + objekty))
            return false;
        const QString presun = QStringLiteral("update ") + t
                               + QStringLiteral(" set preplatok=-(select sum(preplatok) from nedopl where substring(LTrim(ks),1,5)=") + K
                               + QStringLiteral(" and rodcis=") + t + QStringLiteral(".rodcis and rodcis1=") + t
                               + QStringLiteral(".rodcis1 and preplatok<>0)") + objekty
                               + QStringLiteral(" and rodcis IN (select rodcis from nedopl where substring(LTrim(ks),1,5)=") + K
                               + QStringLiteral(" and preplatok<>0 and rodcis1=") + t + QStringLiteral(".rodcis1)");
        if (!poplKrok(presun))
            return false;
        return poplKrok(QStringLiteral("update nedopl set zvysok=zvysok-preplatok where preplatok<>0 and") + c);
    }
    return true;
}

bool AKTUALIZUJPOPLATOK(const QVariant &rodcis)
{
    if (G_READ_ONLY_USER)
        return true;
    MONITOR(QStringLiteral("AktualizujPoplatok(p_rodcis)"), rodcis);
    const QString t = objektovaTabulka();
    if (t.isEmpty())
        return false;
    if (rovnake(t.toUpper(), QStringLiteral("REGISTER")))
        return true;
    const bool jeden = jedenPoplatnik(rodcis);
    const QString c = jeden ? QString(QStringLiteral(" rodcis=") + kluc(rodcis) + QStringLiteral(" and (") + skupinaKodov() + QStringLiteral(" )"))
                            : QString(QStringLiteral(" rodcis IN  ") + vyberPoplatnikov());
    const bool zaloha = premLog(QStringLiteral("G_ZALOHA_DO_DANE"));
    const bool kredit = premLog(QStringLiteral("G_PREPL_DO_POPLATKU"));
    const QString d = zaloha ? QStringLiteral("(druh='6' or druh=' ' or druh='5')") : QStringLiteral("(druh='6' or druh=' ')");
    const QString lu = QStringLiteral("substring(LTrim(kspopl),1,5)= substring(LTrim(") + t
                       + QStringLiteral(".KS),1,5) and (okruh='DA' or okruh='PO') and rodcis = ") + t + QStringLiteral(".rodcis and rodcis1=")
                       + t + QStringLiteral(".rodcis1");
    const QString lp = QStringLiteral("substring(LTrim(ks),1,5)= substring(LTrim(") + t + QStringLiteral(".KS),1,5) and rodcis =") + t
                       + QStringLiteral(".rodcis and rodcis1=") + t + QStringLiteral(".rodcis1");
    const bool harvino = profilInstalacie().poplatkyHarvino
                         && rovnake(G_FEE_KIND_CODE, prem(QStringLiteral("G_HARVINO_KS")).toString())
                         && !prem(QStringLiteral("G_HARVINO_KS")).toString().isEmpty();
    auto oznam = [&](const QString &text) { poplOznam(text, t); };
    auto sumaDo = [&](const QString &column, const QString &source) -> QString {
        return QStringLiteral("update ") + t + QStringLiteral(" set ") + column + QStringLiteral("= (select ") + source
               + QStringLiteral(") where rodcis in (select rodcis from ");
    };

    oznam(QStringLiteral("Úhrady,pokuty"));
    if (!poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set pokuty=0,uhrpok=0,uhrp_dan=0")
              + (harvino ? QStringLiteral(",datuhrady=' '") : QString()) + (kredit ? QStringLiteral(",preplatok=0") : QString())
              + QStringLiteral(" where") + c))
        return false;
    if (!poplKrok(sumaDo(QStringLiteral("uhrp_dan"), QStringLiteral("sum(suma) from uhrady where ") + d + QStringLiteral(" and ") + lu)
              + QStringLiteral("uhrady where ") + d + QStringLiteral(" and ") + lu + QStringLiteral(") and") + c))
        return false;
    if (!poplKrok(sumaDo(QStringLiteral("pokuty"), QStringLiteral("sum(pokuta) from pokuty where ") + lp) + QStringLiteral("pokuty where ")
              + lp + QStringLiteral(") and") + c))
        return false;
    if (!poplKrok(sumaDo(QStringLiteral("uhrpok"), QStringLiteral("sum(suma) from uhrady where druh='8' and ") + lu)
              + QStringLiteral("uhrady where druh='8' and ") + lu + QStringLiteral(") and") + c))
        return false;
    if (harvino
        && !poplKrok(sumaDo(QStringLiteral("datuhrady"), QStringLiteral("max(datuhr) from uhrady where ") + d + QStringLiteral(" and ") + lu)
                 + QStringLiteral("uhrady where ") + d + QStringLiteral(" and ") + lu + QStringLiteral(") and") + c))
        return false;
    if (kredit) {
        if (!nedoplatokKroky(rodcis))
            return false;
        if (!poplKrok(sumaDo(QStringLiteral("preplatok"), QStringLiteral("sum(abs(preplatok)) from nedopl where preplatok<>0 and ") + lp)
                  + QStringLiteral("nedopl where preplatok <>0 and ") + lp + QStringLiteral(") and") + c))
            return false;
    }
    oznam(QStringLiteral("Zvyšok"));
    if (!poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set zvysp_dan=p_dan-uhrp_dan") + (kredit ? QStringLiteral("-preplatok") : QString())
              + QStringLiteral(",zvyspok=pokuty-uhrpok where") + c))
        return false;
    oznam(QStringLiteral("Spolu"));
    if (!poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set spolu=p_dan+pokuty-uhrp_dan-uhrpok")
                  + (kredit ? QStringLiteral("-preplatok") : QString()) + QStringLiteral(" where") + c))
        return false;
    if (t.toLower().startsWith(QStringLiteral("zmluvy"))
        && profilInstalacie().nedoplatkySoSaldami) {
        oznam(QStringLiteral("Spolu1"));
        if (!poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set spolu1=spolu+saldo1+saldo2 where") + c))
            return false;
    } else {
        oznam(QStringLiteral("Spolu"));
        if (!poplKrok(QStringLiteral("update ") + t + QStringLiteral(" set spolu=zvysp_dan+zvyspok where") + c))
            return false;
    }
    poplSkry();
    return poplCommit();
}
