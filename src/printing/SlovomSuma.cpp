#include "SlovomSuma.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/UTILITY.h"
#include "platform/report/expression.h"
#include "platform/rt/numbers.h"

#include <QStringList>
#include <cmath>

namespace {

struct Slova
{
    QStringList jednotky, nasty, desiatky, stovky, tisicky;
    QString tisic;
    QString minus; // before the words of an amount below 0
};

Slova slova()
{
    Slova s;
    s.jednotky = {QString(), u"JEDEN"_qs, u"DVA"_qs, u"TRI"_qs, u"ŠTYRI"_qs, u"PÄŤ"_qs,
                  u"ŠESŤ"_qs, u"SEDEM"_qs, u"OSEM"_qs, u"DEVÄŤ"_qs};
    s.nasty = {u"DESAŤ"_qs, u"JEDENÁSŤ"_qs, u"DVANÁSŤ"_qs, u"TRINÁSŤ"_qs, u"ŠTRNÁSŤ"_qs,
               u"PÄŤNÁSŤ"_qs, u"ŠESTNÁSŤ"_qs, u"SEDEMNÁSŤ"_qs, u"OSEMNÁSŤ"_qs, u"DEVÄŤNÁSŤ"_qs};
    s.desiatky = {QString(), QString(), u"DVADSAŤ"_qs, u"TRIDSAŤ"_qs, u"ŠTYRIDSAŤ"_qs,
                  u"PÄŤDESIAT"_qs, u"ŠESŤDESIAT"_qs, u"SEDEMDESIAT"_qs, u"OSEMDESIAT"_qs,
                  u"DEVÄŤDESIAT"_qs};
    s.stovky = {QString(), u"JEDNOSTO"_qs, u"DVESTO"_qs, u"TRISTO"_qs, u"ŠTYRISTO"_qs,
                u"PÄŤSTO"_qs, u"ŠESŤSTO"_qs, u"SEDEMSTO"_qs, u"OSEMSTO"_qs, u"DEVÄŤSTO"_qs};
    s.tisicky = {QString(), u"JEDENTISÍC"_qs, u"DVETISÍC"_qs, u"TRITISÍC"_qs,
                 u"ŠTYRITISÍC"_qs, u"PÄŤTISÍC"_qs, u"ŠESŤTISÍC"_qs, u"SEDEMTISÍC"_qs,
                 u"OSEMTISÍC"_qs, u"DEVÄŤTISÍC"_qs};
    s.tisic = u"TISÍC"_qs;
    s.minus = u"MÍNUS"_qs;
    if (profilInstalacie().sumaSlovomMalymi) {
        for (QStringList *t : {&s.jednotky, &s.nasty, &s.desiatky, &s.stovky, &s.tisicky})
            for (QString &w : *t)
                w = w.toLower();
        s.tisic = s.tisic.toLower();
        s.minus = s.minus.toLower();
    }
    return s;
}

const QString kDlzkaVzoru =
    u"UPOZORNENIE : Dĺžka textu je väčšia ako vymedzená dĺžka v tlačovom vzore"_qs;

bool dlhsiAko(const QString &text, const QVariant &limit)
{
    bool ok = false;
    const double l = limit.toDouble(&ok);
    return limit.isValid() && ok && text.size() > l;
}

} // namespace

QString slovomSuma(const QVariant &amount, const QString &x3, const QVariant &lengthLimit)
{
    const bool cislo = report::isNumber(amount);
    // An amount below 0 (a voucher that returns money) says so before its words.
    const bool zaporna = cislo && amount.toDouble() < 0;
    const double hodnota = cislo ? std::abs(amount.toDouble()) : 0.0;
    if (!cislo || !(hodnota > 0))
        return u" "_qs;
    if (hodnota > 999999) {
        OZT(u"Upozornenie"_qs, u"!!! Prekročené maximum 999999"_qs);
        return u"!!! Prekročené maximum"_qs;
    }
    const Slova s = slova();
    const QString cifry = QString::number(static_cast<qint64>(std::floor(hodnota)));
    const int n = cifry.size();
    // digit at position p counted from the right (1 = units); -1 when the number lacks it
    auto c = [&](int p) { return p <= n ? cifry.at(n - p).digitValue() : -1; };

    QString slot[7];
    if (c(1) > 0)
        slot[6] = s.jednotky[c(1)];
    if (c(2) > 0) {
        if (c(2) == 1) {
            slot[6].clear();
            slot[5] = s.nasty[c(1)];
        } else {
            slot[5] = s.desiatky[c(2)];
        }
    }
    if (c(3) > 0)
        slot[4] = s.stovky[c(3)];
    if (c(4) > 0)
        slot[3] = s.tisicky[c(4)];
    if (c(5) > 0) {
        slot[3].clear();
        if (c(5) == 1)
            slot[2] = s.nasty[c(4)] + s.tisic;
        else if (c(4) > 0)
            slot[2] = s.desiatky[c(5)] + s.jednotky[c(4)] + s.tisic;
        else
            slot[2] = s.desiatky[c(5)] + s.tisic;
    }
    if (c(6) > 0) {
        slot[1] = s.stovky[c(6)];
        if (c(5) == 0) {
            if (c(4) > 0) {
                slot[3].clear();
                slot[1] = s.stovky[c(6)] + s.jednotky[c(4)] + s.tisic;
            } else {
                slot[1] += s.tisic;
            }
        }
    }

    // The unit between the first "[" and the first "]" after it (to the end without one).
    QString jednotka;
    const int zac = x3.indexOf(u'[');
    if (zac >= 0) {
        const int kon = x3.indexOf(u']', zac + 1);
        jednotka = kon >= 0 ? x3.mid(zac + 1, kon - zac - 1) : x3.mid(zac + 1);
    }

    if (x3 == u"x3"_qs || x3.startsWith(u'[')) {
        QString vysledok;
        for (int i = 1; i <= 6; ++i)
            vysledok += slot[i];
        vysledok = vysledok.trimmed();
        if (zaporna && !vysledok.isEmpty())
            vysledok = s.minus + u' ' + vysledok;
        vysledok += jednotka;
        if (dlhsiAko(vysledok, lengthLimit))
            OZT(vysledok, kDlzkaVzoru);
        return vysledok;
    }

    const double sirka = rt::textToNumber(zac >= 2 ? x3.mid(2, zac - 2) : x3.mid(2));
    QString riadok1 = zaporna ? s.minus + u' ' + slot[1] : slot[1];
    QString riadok2;
    for (int i = 2; i <= 6; ++i) {
        if (riadok2.isEmpty() && (riadok1.size() + slot[i].size()) < sirka)
            riadok1 += slot[i];
        else
            riadok2 += slot[i];
    }
    const QString riadok = (x3.startsWith(u'1') ? riadok1 : riadok2).trimmed() + jednotka;
    if (dlhsiAko(riadok, lengthLimit))
        OZT(riadok, kDlzkaVzoru);
    if (riadok.size() > sirka)
        OZT(riadok, u"UPOZORNENIE : Dĺžka textu je väčšia ako parameter dĺžky"_qs);
    return riadok;
}
