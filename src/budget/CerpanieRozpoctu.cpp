#include "budget/CerpanieRozpoctu.h"

#include "budget/KontextPenazi.h"
#include "budget/KontrolaVRozpocte.h"
#include "budget/PomRozpocet.h"

#include "core/Agendy.h"
#include "core/Funkcie.h"
#include "core/PrepocetPriZmene.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

namespace {
bool rozpocetCerpanieVypocet();
} // namespace

bool ROZPOCETCERPANIE()
{
    if (!G_ACCOUNTING_CONTROL)
        return true;
    return prepocitajPriZmene(QStringLiteral("ROZPOCETCERPANIE"), {T()}, rozpocetCerpanieVypocet);
}

namespace {

// The postings' condition of the drawing, " where ..." without the grouping.
QString podmienkaCerpania(bool vislanka)
{
    QString podmienka = QStringLiteral(" where ") + zapocitanyRozpis();
    if (vislanka)
        podmienka += QStringLiteral(" and len(FKUro)=0");
    return podmienka;
}

// The line of the work table's row being updated whose nine codes are the key of the
// postings' sum `ro` (ek_ro, fk_ro, hs_ro, ana_ro, zdroj_ro, prog_ro).
QString riadokKluca()
{
    return QStringLiteral(" where ") + rovnakyKlucSuctu(T(), QStringLiteral("ro"));
}

// The drawing of every line: every line's drawing is set to 0 and committed, then the
// postings summed by budget key in one pass (a sum for each line, each over the year's
// postings, grows with the lines times the postings) are added, each sum to the lines of its
// key, left uncommitted for the caller. A key whose postings give no sum (all left out by the
// condition, or without amounts) adds nothing.
bool rozpocetCerpanieVypocet()
{
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=0"))) {
        ROLLBACK();
        return false;
    }
    if (!COMMIT())
        return false;
    if (!STMT(QStringLiteral("update ") + T() + QStringLiteral(" set cerpanie=cerpanie + isnull(ro.suma_ro,0) from (")
              + suctyCerpania(kontextPenazi(QString())) + QStringLiteral(") ro") + riadokKluca())) {
        ROLLBACK();
        return false;
    }
    return true;
}

} // namespace

QString suctyCerpania(const KontextPenazi &kontext)
{
    QStringList stlpce, skupina;
    for (const StlpecKluca &k : klucRozpisu) {
        stlpce << QLatin1String(k.rozpis) + QStringLiteral(" as ") + QLatin1String(k.sucet);
        skupina << QLatin1String(k.rozpis);
    }
    return QStringLiteral("select ") + stlpce.join(QStringLiteral(", ")) + QStringLiteral(", sum(sumaro) as suma_ro from ")
           + transRoku(kontext, "trans_ro") + podmienkaCerpania(kontext.cerpanieVislanka) + QStringLiteral(" group by ")
           + skupina.join(QStringLiteral(", "));
}

QString cerpanieRiadku(const KontextPenazi &kontext, const RiadokRozpoctu &riadok)
{
    return QStringLiteral("select sum(sumaro) from ") + transRoku(kontext, "trans_ro") + podmienkaCerpania(kontext.cerpanieVislanka)
           + QStringLiteral(" and ") + klucRiadku(riadok);
}

bool ROZPOCETCERPANIE1105()
{
    if (!G_ACCOUNTING_CONTROL || !obmedzeniePovoluje(QStringLiteral("1105")))
        return true;
    const QString table = T();
    for (const Agenda &a : agendy) {
        const QString documents = tabulkaAgendy(QLatin1String(a.tabulka));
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
