#include "budget/FinKontrolaDotaz.h"

#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "platform/sql/sql.h"

namespace {

const QString ZVYSOK = QStringLiteral("(rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne)");

// The work table's columns as the page lists and prints them: what stays available and the
// share drawn and committed are worked out from the figures listed beside them, never taken
// as a run stored them (the register's refresh writes the committed sums alone, and a
// line's available amount would disagree with its own columns).
QString stlpceZoznamu()
{
    QStringList stlpce;
    for (const QString &meno : menaStlpcovPomRozpoctu().split(u',')) {
        if (meno.compare(QLatin1String("zvysok"), Qt::CaseInsensitive) == 0)
            stlpce << QStringLiteral("zvysok=") + ZVYSOK;
        else if (meno.compare(QLatin1String("perc_cerpanie"), Qt::CaseInsensitive) == 0)
            stlpce << QStringLiteral("perc_cerpanie=") + podielCerpania();
        else
            stlpce << meno;
    }
    return stlpce.join(u',');
}

// The condition of the listed lines, beginning " where ": the remainder filter, the
// zero-budget check, the exclusion of the non-budget line and, when asked, the page's
// restriction term. The list and its totals both take it from here, so the totals are
// always those of the lines the list shows.
QString podmienkaRiadkov(const FiltreRozpoctu &f, bool obmedzenie)
{
    const QString nul = f.nulovyRozpocet ? QString() : QStringLiteral(" and rozpocet > 0");
    QString w;
    if (f.STAV == QLatin1String("RBPRECERP"))
        w = QStringLiteral(" where ") + ZVYSOK + QStringLiteral(" <= 0") + nul + QStringLiteral(" and hs<>'9999'");
    else if (f.STAV == QLatin1String("RBNEVYCERP"))
        w = QStringLiteral(" where ") + ZVYSOK + QStringLiteral(" > 0") + nul + QStringLiteral(" and hs<>'9999'");
    else
        w = QStringLiteral(" where hs<>'9999'") + nul;
    // The restriction term of the page's statements in detailed mode; one row per centre
    // groups the whole work table, which holds only the user's lines.
    if (obmedzenie && !f.ibaHs && (!f.OBMEDZENIE.isEmpty() || !f.PROGRAM.isEmpty()))
        w += QStringLiteral(" and ") + f.PODMIENKA;
    return w;
}

// The totals of the lines the condition chooses.
QString suctyRiadkov(const QString &podmienka)
{
    return QStringLiteral("select SRozpocet=sum(rozpocet),SCerpanie=sum(cerpanie)")
        + QStringLiteral(" ,SObjednavky=sum(objednavky),Szmluvy=sum(zmluvy),SPlatobne=sum(platobne),SRozne=sum(rozne),Szvysok=sum(") + ZVYSOK + QStringLiteral(")")
        + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE + podmienka;
}

// The order of the sort button: by the programme's and the centre's columns as the list
// names them, by an amount alike for every list.
QString poradie(const QString &button, const QString &program, const QString &hs)
{
    if (button == QLatin1String("RBTRIEDPROGRAM"))
        return QStringLiteral(" order by ") + program;
    if (button == QLatin1String("RBTRIEDHS"))
        return QStringLiteral(" order by ") + hs;
    if (button == QLatin1String("RBTRIEDRU"))
        return QStringLiteral(" order by rozpocet");
    if (button == QLatin1String("RBTRIEDCERP_RS"))
        return QStringLiteral(" order by cerpanie");
    if (button == QLatin1String("RBTRIEDZVYSOK"))
        return QStringLiteral(" order by zvysok");
    return QString();
}

} // namespace

// The share of a line's budget drawn and committed, held at its column's limit (numeric(9,1):
// a tiny budget and a large drawing would overflow it), 99999999.9 either way.
QString podielCerpania()
{
    const QString podiel = QStringLiteral("(cerpanie+objednavky+zmluvy+rozne+platobne)/(rozpocet/100)");
    return QStringLiteral("CASE when rozpocet=0 then 0 when ") + podiel + QStringLiteral(">=99999999.9 then 99999999.9 when ")
        + podiel + QStringLiteral("<=-99999999.9 then -99999999.9 ELSE ") + podiel + QStringLiteral(" END");
}

QString podmienkaDruhu(const QString &list)
{
    return u' ' + stlpecObmedzenia() + QStringLiteral(" IN (") + list + u')';
}

bool kodPovoleny(const QString &code)
{
    if (G_RESTRICTION_LIST.trimmed().isEmpty())
        return true;
    return QString(u',' + G_RESTRICTION_LIST + u',').contains(QString(u',' + code + u','));
}

QString filterProgramu(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    if (c.size() == 1 || c.at(1) == u' ')
        return QStringLiteral("  ") + c;
    return u' ' + c;
}

QString podmienkaProgramu(const QString &filter)
{
    return QStringLiteral(" (kodeu like ") + sql::quote(u'%' + filter + u'%') + QStringLiteral(" or ltrim(kodeu)=")
        + sql::quote(filter.trimmed()) + u')';
}

QString obmedzeniePoPrograme(const FiltreRozpoctu &f)
{
    if (!f.PROGRAM.isEmpty()) {
        QString w = podmienkaProgramu(f.PROGRAM);
        if (!f.OBMEDZENIE.isEmpty())
            w += QStringLiteral(" and ") + stlpecObmedzenia() + QStringLiteral(" in (") + f.OBMEDZENIE + u')';
        return w;
    }
    if (!f.OBMEDZENIE.isEmpty())
        return podmienkaDruhu(f.OBMEDZENIE);
    return {};
}

QString obmedzeniePoStredisku(const FiltreRozpoctu &f)
{
    if (!f.OBMEDZENIE.isEmpty()) {
        QString w = podmienkaDruhu(f.OBMEDZENIE);
        if (!f.PROGRAM.isEmpty())
            w += QStringLiteral(" and") + podmienkaProgramu(f.PROGRAM);
        return w;
    }
    if (!f.PROGRAM.isEmpty())
        return podmienkaProgramu(f.PROGRAM);
    return {};
}

QString zoznamRozpoctu(const FiltreRozpoctu &f)
{
    QString s;
    if (f.ibaHs)
        s = QStringLiteral("select distinct hs,rozpocet=sum(rozpocet)")
            + QStringLiteral(",cerpanie=sum(cerpanie),objednavky=sum(objednavky),zmluvy=sum(zmluvy)")
            + QStringLiteral(",platobne=sum(platobne),rozne=sum(rozne)")
            // A centre's share is what its lines drew and committed against what they were
            // given, as a line's own; a sum of the lines' shares would mean nothing.
            + QStringLiteral(",perc_cerpanie=CASE when sum(rozpocet)=0 then 0 ELSE ")
            + QStringLiteral("(sum(cerpanie)+sum(objednavky)+sum(zmluvy)+sum(rozne)+sum(platobne))/(sum(rozpocet)/100) END")
            + QStringLiteral(",zvysok=sum(") + ZVYSOK + u')'
            + QStringLiteral(",pol=' ',popis=' ',od=' ',sk=' ',tr=' ',pt=' ',ucet=' ',zdroj=' ',kodeu=' '")
            + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE;
    else
        s = QStringLiteral("select ") + stlpceZoznamu() + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE;
    s += podmienkaRiadkov(f, true);
    if (f.ibaHs)
        s += QStringLiteral(" group by hs");

    return s + poradie(f.stlaceneTriedenie, QStringLiteral("kodeu"),
                       f.ibaHs ? QStringLiteral("hs") : QStringLiteral("hs,pol,od,sk,tr,pt,ucet,zdroj,kodeu"));
}

QString suctyRozpoctu(const FiltreRozpoctu &f)
{
    return suctyRiadkov(podmienkaRiadkov(f, true));
}

QString zoznamPrepoctu(const FiltreRozpoctu &f)
{
    return QStringLiteral("select ") + stlpceZoznamu() + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE + podmienkaRiadkov(f, false)
           + poradie(f.stlaceneTriedenie, QStringLiteral("kodeu,pol,od,sk,tr,pt,ucet"), QStringLiteral("hs,pol,od,sk,tr,pt,ucet"));
}

QString suctyPrepoctu(const FiltreRozpoctu &f)
{
    return suctyRiadkov(podmienkaRiadkov(f, false));
}

QString kopiaZostavy(const FiltreRozpoctu &f)
{
    const QString stlpce = menaStlpcovPomRozpoctu();
    QString s = QStringLiteral("insert into PomTlacRozpocet (") + stlpce + QStringLiteral(") select ") + stlpceZoznamu()
                + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE;
    if (f.PODMIENKA.size() > 9) {
        if (f.PODMIENKA.trimmed().toLower() != QLatin1String("kodeu in ()"))
            s += QStringLiteral(" where ") + f.PODMIENKA;
        return s;
    }
    if (!f.PROGRAM.isEmpty())
        s += QStringLiteral(" where kodeu=") + sql::quote(f.PROGRAM);
    if (!f.OBMEDZENIE.isEmpty())
        s += (s.contains(QLatin1String("where")) ? QStringLiteral(" and ") : QStringLiteral(" where "))
            + stlpecObmedzenia() + QStringLiteral(" IN (") + f.OBMEDZENIE + u')';
    return s;
}
