#pragma once

// A budget line of the accounting budget that no demo document uses: 637999 / 01 1 1 6 /
// 0100 / 501000 / 41 / 1.1, budget 1,200.00, nothing drawn. Its postings' key is 637999,
// 01116, 0100, 501000, 41, 1.1.

#include <QString>

inline QString skusobnyRiadokRozpoctu(const QString &accountingDatabase, const QString &year)
{
    return QStringLiteral("INSERT INTO ") + accountingDatabase +
           QStringLiteral(".dbo.rozp2004 (rok, UZIV, AKT, DAT_UCIN, pol, popis, od, sk, tr, pt, hs, ucet,"
                          " zdroj, kodeu, rozbor, org, ru, cerp_rs) VALUES ('") +
           year + QStringLiteral("', ' ', 'A', '01.01.") + year +
           QStringLiteral("', '637999', 'Skúšobná položka', '01', '1', '1', '6', '0100', '501000', '41',"
                          " '1.1', '', '', 1200.00, 0)");
}
