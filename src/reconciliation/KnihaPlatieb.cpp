#include "reconciliation/KnihaPlatieb.h"

#include "reconciliation/CitaniaKnihy.h"
#include "reconciliation/CitanieTextov.h"
#include "reconciliation/RozdeleniePlatieb.h"

#include <utility>

using kniha::klucCisla;

int KnihaPlatieb::doklad(MiestoAgendy agenda, const QString &tmst) const
{
    const auto a = std::size_t(agenda);
    return a < podlaKluca.size() ? podlaKluca[a].value(tmst, -1) : -1;
}

bool KnihaPlatieb::drzi(const QSet<QString> &cisla) const
{
    if (vsetko)
        return true;
    for (const QString &c : cisla)
        if (const QString n = klucCisla(c); !n.isEmpty() && !skupinyKlucov.contains(n))
            return false;
    return true;
}

std::vector<int> KnihaPlatieb::spolocne(const QString &cislo) const
{
    const int skupina = skupinyKlucov.value(klucCisla(cislo), -1);
    std::vector<int> out;
    if (skupina < 0)
        return out;
    for (int i = 0; i < int(doklady.size()); ++i)
        if (doklady[i].skupina == skupina)
            out.push_back(i);
    return out;
}

std::optional<KnihaPlatieb> rozuctujPlatby(const KontextPenazi &kontext, const QStringList &agendy, const std::optional<QSet<QString>> &cisla,
                                           std::optional<QHash<QString, QStringList>> *zoznamy, const ZdrojCisel *zdroj)
{
    kniha::Uctovanie u(kontext, agendy, zoznamy, zdroj);
    if (!u.citaj(cisla))
        return std::nullopt;
    KnihaPlatieb k;
    k.podlaKluca = std::move(u.podlaKluca());
    kniha::Platby platby = u.platby();
    k.doklady.reserve(platby.doklady.size());
    for (const kniha::Doklad &d : platby.doklady)
        k.doklady.push_back({.agenda = d.agenda, .tmst = d.tmst, .cislo = d.cislo});
    kniha::Rozuctovanie r = kniha::rozuctuj(std::move(platby));
    for (std::size_t d = 0; d < k.doklady.size(); ++d) {
        k.doklady[d].zaplatene = r.zaplatene[d].v;
        k.doklady[d].fakturovane = r.fakturovane[d].v;
        k.doklady[d].skupina = r.skupiny[d];
    }
    k.skupinyCisel = std::move(r.skupinyCisel);
    k.skupinyKlucov = std::move(r.skupinyKlucov);
    k.vsetko = !cisla;
    return k;
}
