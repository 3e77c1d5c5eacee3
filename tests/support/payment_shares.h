#pragma once

// How one payment is shared among the documents it reaches, worked out here apart from the
// program's statements: in the documents' order, each takes up to its own amount (nothing for
// none or below zero) of what the earlier ones left, and the last whatever is left.

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <vector>

namespace platby {

// The order in which documents were entered: their record keys, the server's time stamps
// "dd Mon yyyy hh:mi:ss:mmm", compared as moments, the key itself after.
inline QString poradieZapisu(const QString &tmst)
{
    // The month's name as the server writes it (a name in other letters' case is no time stamp).
    const QString k = tmst.trimmed();
    const bool mesiac = QStringLiteral("JanFebMarAprMayJunJulAugSepOctNovDec").indexOf(k.mid(3, 3)) % 3 == 0;
    const QDateTime t = mesiac ? QLocale::c().toDateTime(k, QStringLiteral("dd MMM yyyy hh:mm:ss:zzz")) : QDateTime();
    return (t.isValid() ? t.toString(QStringLiteral("yyyyMMddhhmmsszzz")) : QString()) + u'|' + tmst;
}

// The shares of `suma` of documents of the amounts `sumy`, in their order.
inline std::vector<double> podiely(const std::vector<double> &sumy, double suma)
{
    std::vector<double> out;
    double zostava = suma;
    for (std::size_t i = 0; i < sumy.size(); ++i) {
        const double podiel = i + 1 == sumy.size() ? zostava : std::clamp(zostava, 0.0, std::max(sumy[i], 0.0));
        out.push_back(podiel);
        zostava -= podiel;
    }
    return out;
}

} // namespace platby
