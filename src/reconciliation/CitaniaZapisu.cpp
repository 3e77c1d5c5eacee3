#include "reconciliation/CitaniaZapisu.h"

#include "budget/SpojeUctovnictva.h"
#include "core/Funkcie.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/CitaniaUctovnictva.h"
#include "reconciliation/KnihaPlatieb.h"

namespace prepocty {

// The ledger of payments of the rows as they are, of every document or (`cisla`) of what the
// documents of those numbers are paid and share: the run's or the write's (its context's reads),
// worked out where the one kept does not hold it (then of its numbers too); nothing after a
// failed read (reported).
std::shared_ptr<const KnihaPlatieb> knihaBehu(const KontextPenazi &kontext, CitaniaZapisu *c, const std::optional<QSet<QString>> &cisla,
                                              const ZdrojCisel *zdroj)
{
    if (c && c->kniha && (cisla ? c->kniha->drzi(*cisla) : c->kniha->vsetko))
        return c->kniha;
    std::optional<QSet<QString>> semena = cisla;
    if (semena && c && c->kniha)
        for (auto it = c->kniha->skupinyCisel.cbegin(); it != c->kniha->skupinyCisel.cend(); ++it)
            semena->insert(it.key());
    // The write's own seeds, so that the ledger serves its later steps too: its numbers, and the
    // statement of more, taken beside the step's own.
    ZdrojCisel spolu;
    if (semena && zdroj && !zdroj->pokryte.isEmpty())
        spolu = *zdroj;
    if (semena && c) {
        semena->unite(c->semena);
        if (!c->zdrojSemien.isEmpty()) {
            spolu.dotaz = spolu.dotaz.isEmpty() ? c->zdrojSemien : spolu.dotaz + QStringLiteral(" union all ") + c->zdrojSemien;
            spolu.ineCisla = true;
        }
    }
    QStringList nazvy;
    for (const Agenda &a : agendy)
        nazvy << QLatin1String(a.tabulka);
    std::optional<KnihaPlatieb> k =
        rozuctujPlatby(kontext, nazvy, semena, c ? &c->zoznamyFaktur : nullptr, semena && !spolu.dotaz.isEmpty() ? &spolu : nullptr);
    if (!k)
        return nullptr;
    auto kniha = std::make_shared<const KnihaPlatieb>(std::move(*k));
    if (c)
        c->kniha = kniha;
    return kniha;
}

} // namespace prepocty

std::optional<FakturyViacerych> fakturyViacerychBehu(const KontextPenazi &k, bool zmluvy)
{
    using namespace prepocty;
    CitaniaZapisu *citania = k.citania;
    // Read once in a write or a run (its reads), as the invoices stand under its lock; never
    // taken from an earlier write or run: each reads the invoices as they are.
    if (citania && citania->fakturyViacerych[zmluvy])
        return citania->fakturyViacerych[zmluvy];
    if (!citania || !citania->obaStlpce) {
        std::optional<FakturyViacerych> faktury = fakturyViacerych(k, parovaciStlpec(zmluvy), QString());
        if (citania && faktury)
            citania->fakturyViacerych[zmluvy] = faktury;
        return faktury;
    }
    // Both columns in one pass: the invoices naming several documents by either, each column
    // then taken where it names several.
    const QString stlpce[2] = {parovaciStlpec(false), parovaciStlpec(true)};
    sql::Select q(*k.spojenie, citanieViacerych(k, stlpce[0] + u',' + stlpce[1],
                                                        u'(' + nazvaViacerych(stlpce[0]) + QStringLiteral(" or ") + nazvaViacerych(stlpce[1]) + u')',
                                                        QString()));
    if (!citaj(q))
        return std::nullopt;
    FakturyViacerych faktury[2];
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next())
            for (int i = 0; i < 2; ++i)
                if (const QString zoznam = q.value(2 + i).toString(); zoznam.contains(u','))
                    faktury[i].emplace_back(q.value(1).toString(), zoznam);
    for (int i = 0; i < 2; ++i)
        citania->fakturyViacerych[i] = std::move(faktury[i]);
    return citania->fakturyViacerych[zmluvy];
}
