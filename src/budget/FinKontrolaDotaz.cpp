#include "budget/FinKontrolaDotaz.h"

#include "core/Funkcie.h"
#include "platform/sql/sql.h"

namespace {

const QString ZVYSOK = QStringLiteral("(rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne)");

QString DRUH()
{
    return G_RESTRICTION_KIND.trimmed().toUpper();
}

// The remainder filter of the list (with the exclusion of the non-budget line) and of the
// totals, each beginning with its own keyword.
QString FILTERZOZNAMU(const FILTREROZPOCTU &f)
{
    const QString nul = f.NULROZP ? QString() : QStringLiteral(" and rozpocet > 0");
    if (f.STAV == QLatin1String("RBPRECERP"))
        return QStringLiteral(" where ") + ZVYSOK + QStringLiteral(" <= 0") + nul + QStringLiteral(" and hs<>'9999'");
    if (f.STAV == QLatin1String("RBNEVYCERP"))
        return QStringLiteral(" where ") + ZVYSOK + QStringLiteral(" > 0") + nul + QStringLiteral(" and hs<>'9999'");
    return QStringLiteral(" where hs<>'9999'") + nul;
}

QString FILTERSUCTOV(const FILTREROZPOCTU &f)
{
    const QString nul = f.NULROZP ? QString() : QStringLiteral(" and rozpocet > 0");
    if (f.STAV == QLatin1String("RBPRECERP"))
        return QStringLiteral(" and ") + ZVYSOK + QStringLiteral(" <= 0") + nul;
    if (f.STAV == QLatin1String("RBNEVYCERP"))
        return QStringLiteral(" and ") + ZVYSOK + QStringLiteral(" > 0") + nul;
    return nul;
}

// The restriction term of the page's statements in detailed mode.
QString OBMEDZENIE(const FILTREROZPOCTU &f)
{
    if (f.IBAHS)
        return {};
    if (!G_ACTIVE_RESTRICTION.isEmpty() || !G_PROGRAMME_FILTER.isEmpty())
        return QStringLiteral(" and ") + G_RESTRICTION_WHERE;
    return {};
}

} // namespace

QString STLPECOBMEDZENIA()
{
    const QString k = DRUH();
    if (k == QLatin1String("OD"))
        return QStringLiteral("od");
    if (k == QLatin1String("PROGRAM"))
        return QStringLiteral("kodeu");
    return QStringLiteral("hs");
}

QString PODMIENKADRUHU(const QString &list)
{
    return u' ' + STLPECOBMEDZENIA() + QStringLiteral(" IN (") + list + u')';
}

bool KODPOVOLENY(const QString &code)
{
    if (G_RESTRICTION_LIST.trimmed().isEmpty())
        return true;
    return QString(u',' + G_RESTRICTION_LIST + u',').contains(QString(u',' + code + u','));
}

QString FILTERPROGRAMU(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    if (c.size() == 1 || c.at(1) == u' ')
        return QStringLiteral("  ") + c;
    return u' ' + c;
}

QString PODMIENKAPROGRAMU(const QString &filter)
{
    return QStringLiteral(" (kodeu like ") + sql::quote(u'%' + filter + u'%') + QStringLiteral(" or ltrim(kodeu)=")
        + sql::quote(filter.trimmed()) + u')';
}

QString OBMEDZENIEPOPROGRAME()
{
    if (!G_PROGRAMME_FILTER.isEmpty()) {
        QString w = PODMIENKAPROGRAMU(G_PROGRAMME_FILTER);
        if (!G_ACTIVE_RESTRICTION.isEmpty())
            w += QStringLiteral(" and ") + STLPECOBMEDZENIA() + QStringLiteral(" in (") + G_ACTIVE_RESTRICTION + u')';
        return w;
    }
    if (!G_ACTIVE_RESTRICTION.isEmpty())
        return PODMIENKADRUHU(G_ACTIVE_RESTRICTION);
    return {};
}

QString OBMEDZENIEPOSTREDISKU()
{
    if (!G_ACTIVE_RESTRICTION.isEmpty()) {
        QString w = PODMIENKADRUHU(G_ACTIVE_RESTRICTION);
        if (!G_PROGRAMME_FILTER.isEmpty())
            w += QStringLiteral(" and") + PODMIENKAPROGRAMU(G_PROGRAMME_FILTER);
        return w;
    }
    if (!G_PROGRAMME_FILTER.isEmpty())
        return PODMIENKAPROGRAMU(G_PROGRAMME_FILTER);
    return {};
}

QString ZOZNAMROZPOCTU(const FILTREROZPOCTU &f)
{
    QString s;
    if (f.IBAHS)
        s = QStringLiteral("select distinct hs,rozpocet=sum(rozpocet)")
            + QStringLiteral(",cerpanie=sum(cerpanie),objednavky=sum(objednavky),zmluvy=sum(zmluvy)")
            + QStringLiteral(",platobne=sum(platobne),rozne=sum(rozne),perc_cerpanie=sum(perc_cerpanie),zvysok=sum(zvysok)")
            + QStringLiteral(",pol=' ',popis=' ',od=' ',sk=' ',tr=' ',pt=' ',ucet=' ',zdroj=' ',kodeu=' '")
            + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE;
    else
        s = QStringLiteral("select * from ") + G_BUDGET_HELPER_TABLE;
    s += FILTERZOZNAMU(f);
    if (f.IBAHS)
        s += QStringLiteral(" group by hs");
    else
        s += OBMEDZENIE(f);

    const QString t = f.TRIEDENIE;
    if (t == QLatin1String("RBTRIEDPROGRAM"))
        s += QStringLiteral(" order by kodeu");
    else if (t == QLatin1String("RBTRIEDHS"))
        s += f.IBAHS ? QStringLiteral(" order by hs") : QStringLiteral(" order by hs,pol,od,sk,tr,pt,ucet,zdroj,kodeu");
    else if (t == QLatin1String("RBTRIEDRU"))
        s += QStringLiteral(" order by rozpocet");
    else if (t == QLatin1String("RBTRIEDCERP_RS"))
        s += QStringLiteral(" order by cerpanie");
    else if (t == QLatin1String("RBTRIEDZVYSOK"))
        s += QStringLiteral(" order by zvysok");
    return s;
}

QString SUCTYROZPOCTU(const FILTREROZPOCTU &f)
{
    return QStringLiteral("select SRozpocet=sum(rozpocet),SCerpanie=sum(cerpanie)")
        + QStringLiteral(" ,SObjednavky=sum(objednavky),Szmluvy=sum(zmluvy),SPlatobne=sum(platobne),SRozne=sum(rozne),Szvysok=sum(zvysok)")
        + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" where 1=1 ") + FILTERSUCTOV(f) + OBMEDZENIE(f);
}

QString ZOZNAMPREPOCTU(const FILTREROZPOCTU &f)
{
    QString s = QStringLiteral("select * from ") + G_BUDGET_HELPER_TABLE + FILTERZOZNAMU(f);
    const QString t = f.TRIEDENIE;
    if (t == QLatin1String("RBTRIEDPROGRAM"))
        s += QStringLiteral(" order by kodeu,pol,od,sk,tr,pt,ucet");
    else if (t == QLatin1String("RBTRIEDHS"))
        s += QStringLiteral(" order by hs,pol,od,sk,tr,pt,ucet");
    else if (t == QLatin1String("RBTRIEDRU"))
        s += QStringLiteral(" order by rozpocet");
    else if (t == QLatin1String("RBTRIEDCERP_RS"))
        s += QStringLiteral(" order by cerpanie");
    else if (t == QLatin1String("RBTRIEDZVYSOK"))
        s += QStringLiteral(" order by zvysok");
    return s;
}

QString SUCTYPREPOCTU(const FILTREROZPOCTU &f)
{
    QString s = QStringLiteral("select SRozpocet=sum(rozpocet),SCerpanie=sum(cerpanie)")
        + QStringLiteral(" ,SObjednavky=sum(objednavky),Szmluvy=sum(zmluvy),SRozne=sum(rozne),SPlatobne=sum(platobne),Szvysok=sum(zvysok)")
        + QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE;
    const QString nul = f.NULROZP ? QString() : QStringLiteral(" and rozpocet > 0");
    if (f.STAV == QLatin1String("RBPRECERP"))
        s += QStringLiteral(" where ") + ZVYSOK + QStringLiteral(" <= 0") + nul;
    else if (f.STAV == QLatin1String("RBNEVYCERP"))
        s += QStringLiteral(" where ") + ZVYSOK + QStringLiteral(" > 0") + nul;
    else if (!f.NULROZP)
        s += QStringLiteral(" where rozpocet > 0");
    return s;
}

QString KOPIAZOSTAVY()
{
    QString s = QStringLiteral("insert into PomTlacRozpocet select * from ") + G_BUDGET_HELPER_TABLE;
    if (G_RESTRICTION_WHERE.size() > 9) {
        if (G_RESTRICTION_WHERE.trimmed().toLower() != QLatin1String("kodeu in ()"))
            s += QStringLiteral(" where ") + G_RESTRICTION_WHERE;
        return s;
    }
    if (!G_PROGRAMME_FILTER.isEmpty())
        s += QStringLiteral(" where kodeu=") + sql::quote(G_PROGRAMME_FILTER);
    if (!G_ACTIVE_RESTRICTION.isEmpty())
        s += (s.contains(QLatin1String("where")) ? QStringLiteral(" and ") : QStringLiteral(" where "))
            + STLPECOBMEDZENIA() + QStringLiteral(" IN (") + G_ACTIVE_RESTRICTION + u')';
    return s;
}
