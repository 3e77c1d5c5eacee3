/*
 * Budget lines pass through the lists as plain text, and their codes are recovered by position
 * alone. stmtZoznamuRozpoctu adds source, terms and order to the select list of
 * vyberRiadkaRozpoctu, riadokRozpoctu composes the same layout in memory, and zRiadku cuts either.
 * A width changed in one must change in the others.
 */
#include "budget/ZoznamRozpoctu.h"

#include "budget/SubRozpocet.h"
#include "core/Funkcie.h"
#include "core/UTILITY.h"

KodyRozpoctu KodyRozpoctu::zRiadku(const QString &entry)
{
    KodyRozpoctu k;
    // Padding stays in the codes: a pol of "637" comes back with three blanks after it.
    k.POL = entry.mid(0, 6);
    k.POPIS = entry.mid(7, 40);
    k.OD = entry.mid(48, 2);
    k.SK = entry.mid(51, 1);
    k.TR = entry.mid(53, 1);
    k.PT = entry.mid(55, 1);
    k.HS = entry.mid(57, 4);
    k.UCET = entry.mid(62, 6);
    k.ZDROJ = entry.mid(69, 4);
    k.KODEU = entry.mid(74, 7);
    return k;
}

QString KodyRozpoctu::kodObmedzenia() const
{
    const QString column = stlpecObmedzenia();
    if (column == QLatin1String("od"))
        return OD;
    if (column == QLatin1String("kodeu"))
        return KODEU;
    return HS;
}

QString riadokRozpoctu(const QString &pol, const QString &popis, const QString &od, const QString &sk,
                       const QString &tr, const QString &pt, const QString &hs, const QString &ucet,
                       const QString &zdroj, const QString &kodeu)
{
    // sk, tr, pt and hs go in unpadded, so they must come 1, 1, 1 and 4 characters long; an hs of
    // 3 would shift ucet and all after it one place left of its cut.
    return LEFTJUSTIFY(pol, 6) + u' ' + LEFTJUSTIFY(popis, 40) + u' ' + LEFTJUSTIFY(od, 2) + u' ' + sk + u' ' + tr
           + u' ' + pt + u' ' + hs + u' ' + LEFTJUSTIFY(ucet, 6) + u' ' + LEFTJUSTIFY(zdroj, 4) + u' '
           + LEFTJUSTIFY(kodeu, 7) + u' ';
}

QString vyberRiadkaRozpoctu()
{
    return QStringLiteral("select pol+' '+popis+' '+od+' '+sk+' '+tr+' '+pt+' '+hs+' '+ucet+' '+zdroj+' '+kodeu as riadrozp");
}

QString stmtZoznamuRozpoctu(bool pracovna, const QString &terms, const QString &order)
{
    QString s = vyberRiadkaRozpoctu();
    if (pracovna) {
        // The 1=1 lets terms and the restriction each start with "and", whichever is empty.
        s += QStringLiteral(" from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" where 1=1") + terms;
        const QString r = obmedzenieUzivatela();
        if (!r.isEmpty())
            s += QStringLiteral(" and") + r;
    } else {
        // The accounting budget's text carries the user's restriction already.
        s += VRATSTMTROZP2004() + terms;
    }
    if (!order.isEmpty())
        s += QStringLiteral(" order by ") + order;
    return s;
}
