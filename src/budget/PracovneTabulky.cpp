#include "budget/PracovneTabulky.h"

#include "budget/KontextPenazi.h"
#include "core/VykonavacPrikazov.h"

namespace {

const QString tabulkaKlucov = QStringLiteral("#kluce_dokladov");

// Up to so many keys stand in the condition as values: its text stays within a constant.
constexpr qsizetype najviacHodnot = 20;

bool vykonaj(const KontextPenazi &k, const QString &prikaz)
{
    return k.vykonavac && k.vykonavac->STMTEXEC(prikaz);
}

} // namespace

bool vlozDoTabulky(const KontextPenazi &kontext, const QString &tabulka, const QString &stlpce, const QStringList &riadky)
{
    for (qsizetype i = 0; i < riadky.size(); i += 500)
        if (!vykonaj(kontext, QStringLiteral("insert into ") + tabulka + QStringLiteral(" (") + stlpce + QStringLiteral(") values ") + riadky.mid(i, 500).join(u',')))
            return false;
    return true;
}

std::optional<QString> dokladyKlucov(const KontextPenazi &kontext, const QStringList &kluce)
{
    if (kluce.size() <= najviacHodnot || !kontext.citania)
        return QStringLiteral("tmst in (") + (kluce.isEmpty() ? QStringLiteral("NULL") : kluce.join(u',')) + u')';
    CitaniaZapisu &c = *kontext.citania;
    if (c.sadyKlucov < 0) {
        if (!vykonaj(kontext, QStringLiteral("create table ") + tabulkaKlucov + QStringLiteral(" (s int, k varchar(40))")))
            return std::nullopt;
        c.sadyKlucov = 0;
    }
    const QString sada = QString::number(c.sadyKlucov++);
    QStringList riadky;
    riadky.reserve(kluce.size());
    for (const QString &k : kluce)
        riadky << u'(' + sada + u',' + k + u')';
    if (!vlozDoTabulky(kontext, tabulkaKlucov, QStringLiteral("s, k"), riadky))
        return std::nullopt;
    return QStringLiteral("tmst in (select k from ") + tabulkaKlucov + QStringLiteral(" where s=") + sada + u')';
}

bool koniecKlucov(const KontextPenazi &kontext)
{
    if (!kontext.citania || kontext.citania->sadyKlucov < 0)
        return true;
    kontext.citania->sadyKlucov = -1;
    return vykonaj(kontext, QStringLiteral("drop table ") + tabulkaKlucov);
}
