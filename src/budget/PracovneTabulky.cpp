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

std::optional<QString> podlaHodnot(const KontextPenazi &kontext, const QString &stlpec, const QStringList &hodnoty, bool cisla)
{
    if (hodnoty.size() <= najviacHodnot || !kontext.citania)
        return stlpec + QStringLiteral(" in (") + (hodnoty.isEmpty() ? QStringLiteral("NULL") : hodnoty.join(u',')) + u')';
    CitaniaZapisu &c = *kontext.citania;
    if (c.sadyKlucov < 0) {
        // The keys compare with the office's columns by the database's collation, not by the
        // temporary database's, which on the server may be another.
        if (!vykonaj(kontext, QStringLiteral("create table ") + tabulkaKlucov + QStringLiteral(" (s int, k varchar(200) collate database_default, n bigint)")))
            return std::nullopt;
        c.sadyKlucov = 0;
    }
    const QString sada = QString::number(c.sadyKlucov++);
    QStringList riadky;
    riadky.reserve(hodnoty.size());
    for (const QString &h : hodnoty)
        riadky << u'(' + sada + u',' + h + u')';
    // A number in a column of numbers: it compares with a column of numbers as a number, by
    // that column's index, and no text is ever converted to one.
    const QString hodnota = cisla ? QStringLiteral("n") : QStringLiteral("k");
    if (!vlozDoTabulky(kontext, tabulkaKlucov, QStringLiteral("s, ") + hodnota, riadky))
        return std::nullopt;
    return stlpec + QStringLiteral(" in (select ") + hodnota + QStringLiteral(" from ") + tabulkaKlucov + QStringLiteral(" where s=") + sada + u')';
}

std::optional<QString> dokladyKlucov(const KontextPenazi &kontext, const QStringList &kluce)
{
    return podlaHodnot(kontext, QStringLiteral("tmst"), kluce);
}

bool koniecKlucov(const KontextPenazi &kontext)
{
    if (!kontext.citania || kontext.citania->sadyKlucov < 0)
        return true;
    kontext.citania->sadyKlucov = -1;
    return vykonaj(kontext, QStringLiteral("drop table ") + tabulkaKlucov);
}
