#pragma once

// The committed sums of one kind of document as the tests check them: every line of the
// user's budget work table against the sum of the remaining sums of the stored documents
// on its nine codes (each remainder counted as never below 0) (compared as the columns compare: case and trailing blanks aside),
// worked out here from the rows.

#include "platform/sql/sql.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace committed {

// The lines whose column `stlpec` of `pracovna` differs from the sum of `zvysp_dan` of the
// documents of `doklady` on their key, each as "codes: stored, expected" (amounts in cents);
// `nenulove` takes how many lines hold a sum other than zero. Orders (`objednavky`) leave
// the non-budget line out on both sides. A select that failed gives one line saying so.
inline QStringList rozdiely(sql::Connection &c, const QString &pracovna, const QString &doklady, const QString &stlpec,
                            bool objednavky, int *nenulove = nullptr)
{
    const QString kody = QStringLiteral("pol,od,sk,tr,pt,hs,ucet,zdroj,kodeu");
    const QString kde = objednavky ? QStringLiteral(" where hs<>'9999'") : QString();
    const auto kluc = [](const sql::Select &s) {
        QStringList k;
        for (int i = 1; i <= 9; ++i)
            k << s.value(i).toString().trimmed().toUpper();
        return k.join(u'|');
    };
    QHash<QString, qint64> model;
    sql::Select d(c, QStringLiteral("select ") + kody + QStringLiteral(",zvysp_dan from ") + doklady + kde);
    if (!d.execute())
        return {QStringLiteral("the documents could not be read")};
    for (d.first(); !d.eof(); d.next())
        model[kluc(d)] += qRound64(std::max(0.0, d.value(10).toDouble()) * 100); // never less than nothing
    sql::Select w(c, QStringLiteral("select ") + kody + u',' + stlpec + QStringLiteral(" from ") + pracovna + kde);
    if (!w.execute())
        return {QStringLiteral("the work table could not be read")};
    QStringList out;
    if (nenulove)
        *nenulove = 0;
    for (w.first(); !w.eof(); w.next()) {
        const qint64 ulozene = qRound64(w.value(10).toDouble() * 100);
        if (ulozene != model.value(kluc(w)))
            out << kluc(w) + QStringLiteral(": ") + QString::number(ulozene) + QStringLiteral(", ")
                       + QString::number(model.value(kluc(w)));
        if (nenulove && ulozene != 0)
            ++*nenulove;
    }
    return out;
}

} // namespace committed
