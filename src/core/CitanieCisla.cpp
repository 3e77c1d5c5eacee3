/*
 * Brings a value to one trimmed, collated form, so that equality, order and list lookup agree on
 * blanks and letter case; rovnakyKod alone compares without trimming.
 */
#include "core/CitanieCisla.h"

#include "platform/rt/text.h"
#include "platform/sql/collation.h"
#include "platform/sql/sql.h"

#include <algorithm>

namespace citanie {

QString orezane(const QString &s)
{
    return rt::allTrim(s);
}

QString vpravoOrezane(const QString &s)
{
    return rt::rightTrim(s);
}

bool prazdne(const QString &s)
{
    return orezane(s).isEmpty();
}

QString kluc(const QString &s)
{
    return sql::collationKey(orezane(s));
}

bool rovnake(const QString &a, const QString &b)
{
    // The blank tests are needed: two blank values share one key and would otherwise count as
    // equal. So obsahuje does not find a blank value even in a list that holds one.
    return !prazdne(a) && !prazdne(b) && kluc(a) == kluc(b);
}

int porovnaj(const QString &a, const QString &b)
{
    return sql::collationCompare(orezane(a), orezane(b));
}

void zorad(QStringList &hodnoty)
{
    std::stable_sort(hodnoty.begin(), hodnoty.end(), [](const QString &a, const QString &b) { return porovnaj(a, b) < 0; });
}

bool obsahuje(const QStringList &hodnoty, const QString &s)
{
    return std::any_of(hodnoty.cbegin(), hodnoty.cend(), [&s](const QString &h) { return rovnake(h, s); });
}

bool rovnakyKod(const QString &a, const QString &b)
{
    return sql::collationKey(a) == sql::collationKey(b);
}

} // namespace citanie
