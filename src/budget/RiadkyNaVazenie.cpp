#include "budget/RiadkyNaVazenie.h"

#include "core/CitanieCisla.h"
#include "platform/sql/sql.h"

#include <QSet>

namespace {

// A line as the statements' = compares it with the columns (RiadokRozpoctu::podmienka): code by
// code, each as the office's collation weighs it (sql::collationKey). Each code's key is preceded
// by its length, so that no two lines' codes run together into one key.
QString klucNaPorovnanie(const RiadokRozpoctu &r)
{
    QString kluc;
    for (const QString *k : {&r.pol, &r.od, &r.sk, &r.tr, &r.pt, &r.hs, &r.ucet, &r.zdroj, &r.kodeu}) {
        const QString c = sql::collationKey(*k);
        kluc += QString::number(c.size()) + u':' + c;
    }
    return kluc;
}

// An account as the statements of centre 1105 compare it ("ucet=...").
QString klucUctu(const QString &ucet)
{
    return sql::collationKey(ucet);
}

// What documents add to what each line carries (its drawing and commitments): what each commits,
// where it stands on the line and the provisional budget counts it, and in centre 1105 what it
// was paid, where it is of the centre and of the line's account. Summed by line and by account
// once; a line then reads its figure.
class NaRiadkoch
{
public:
    explicit NaRiadkoch(const PodielyDokladov &doklady)
    {
        for (const PodielDokladu &d : doklady) {
            if (d.vMesiaci)
                zavazky_[klucNaPorovnanie(d.riadok)] += d.zavazok;
            if (d.riadok.centrum1105())
                zaplatene1105_[klucUctu(d.riadok.ucet)] += d.zaplatene;
        }
    }
    Suma naRiadku(const RiadokRozpoctu &r) const
    {
        Suma c = zavazky_.value(klucNaPorovnanie(r));
        if (r.centrum1105())
            c += zaplatene1105_.value(klucUctu(r.ucet));
        return c;
    }

private:
    QHash<QString, Suma> zavazky_, zaplatene1105_;
};

} // namespace

bool tenIstyRiadok(const RiadokRozpoctu &a, const RiadokRozpoctu &b)
{
    return klucNaPorovnanie(a) == klucNaPorovnanie(b);
}

bool nerozpoctovy(const RiadokRozpoctu &r)
{
    return citanie::rovnakyKod(r.hs, QStringLiteral("9999")) && citanie::rovnakyKod(r.pol, QStringLiteral("999999"));
}

std::vector<VazenyRiadok> riadkyNaVazenie(const QList<RiadokRozpoctu> &svoje, const std::optional<RiadokRozpoctu> &vlastny,
                                          const PodielyDokladov &pred, const PodielyDokladov &potom)
{
    // Each document's part summed by the line it stands on (and, of centre 1105, by its account)
    // once, so that the lines are weighed in one pass however many documents share the payment.
    const NaRiadkoch naRiadkochPred(pred), naRiadkochPotom(potom);
    std::vector<VazenyRiadok> riadky;
    QSet<QString> videne;
    const auto zvaz = [&](const RiadokRozpoctu &r) {
        const QString kluc = klucNaPorovnanie(r);
        if (nerozpoctovy(r) || videne.contains(kluc))
            return;
        videne.insert(kluc);
        VazenyRiadok w{r, naRiadkochPred.naRiadku(r), naRiadkochPotom.naRiadku(r)};
        // A delete leaves nothing of its own to show: a line it did not raise it only freed.
        if (vlastny ? w.potom == w.pred && !tenIstyRiadok(r, *vlastny) : !w.zvysuje())
            return;
        riadky.push_back(std::move(w));
    };
    for (const RiadokRozpoctu &r : svoje)
        zvaz(r);
    for (const PodielDokladu &d : potom)
        zvaz(d.riadok);
    for (const PodielDokladu &d : pred)
        zvaz(d.riadok);
    return riadky;
}
