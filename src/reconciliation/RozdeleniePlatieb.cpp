#include "reconciliation/RozdeleniePlatieb.h"

#include "core/CitanieCisla.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <tuple>
#include <utility>

namespace kniha {

// The documents a hash holds under `kluc`, none where it holds nothing: read in place.
const std::vector<int> &dokladyPod(const QHash<QString, std::vector<int>> &h, const QString &kluc)
{
    static const std::vector<int> ziadne;
    const auto it = h.constFind(kluc);
    return it == h.cend() ? ziadne : *it;
}

// A posting as the ledger tells it: its journal line, header and line number.
QString rozpisKluc(const QString &riadok, const QString &hlavicka, int porro)
{
    return riadok + u'|' + hlavicka + u'|' + QString::number(porro);
}

namespace {

// A candidate of a payment: the document and the place its number has in what names it.
struct Kandidat {
    int doklad;
    int miesto;
};

void pridaj(std::vector<Kandidat> &v, int d, int miesto)
{
    for (Kandidat &c : v)
        if (c.doklad == d) {
            c.miesto = std::min(c.miesto, miesto);
            return;
        }
    v.push_back({d, miesto});
}

// One sharing of the values it is handed.
class Rozdelenie
{
public:
    explicit Rozdelenie(Platby platby)
        : platby_(std::move(platby)), doklady_(platby_.doklady), faktury_(platby_.faktury), rozpisy_(platby_.rozpisy),
          rozpisyFaktur_(platby_.rozpisyFaktur), riadkyFaktur_(platby_.riadkyFaktur), pary_(platby_.pary), dokladyParov_(platby_.dokladyParov),
          poukazky_(platby_.poukazky), rok1105_(platby_.rok1105)
    {
        const std::size_t n = doklady_.size();
        vysledok_.zaplatene.assign(n, Centy());
        vysledok_.fakturovane.assign(n, Centy());
        miestoZapisu_.assign(n, 0);
        // Made at their size once: the year's documents and invoices are many thousands, and a
        // hash grown a step at a time rehashes each of them again at every step.
        podlaId_.reserve(qsizetype(faktury_.size()));
        uzlyCisel_.reserve(qsizetype(n));
        cislaUzlov_.reserve(qsizetype(n));
        for (int i = 0; i < int(faktury_.size()); ++i)
            if (!faktury_[std::size_t(i)].id.isNull())
                podlaId_[faktury_[std::size_t(i)].id].push_back(i);
        for (Faktura &f : faktury_)
            f.oboch = siahaObomaStlpcami(f);
    }
    Rozdelenie(const Rozdelenie &) = delete;
    Rozdelenie &operator=(const Rozdelenie &) = delete;

    Rozuctovanie rozuctuj();

private:
    // The places of the invoices of the id (as compared), none where the year has none.
    const std::vector<int> &fakturyId(const QString &id) const { return dokladyPod(podlaId_, id); }
    // The documents of the column's numbers of the invoice's partner (contracts by zmluva, the
    // others by objed) that `aj` lets in, each at its number's place.
    void zFaktury(const Faktura &f, bool zmluva, const std::function<bool(int)> &aj, std::vector<Kandidat> &v) const;
    bool siahaObomaStlpcami(const Faktura &f) const;
    // What a share is of: a payment, an invoice's total paid to centre 1105, an invoiced sum.
    enum class Podiel { Platba, Suma1105, Fakturovane };
    // `suma` shared among the candidates in their order, each up to what is left of its amount
    // after the earlier shares of the kind (of the totals: what the earlier totals gave each
    // document, the documents `berie` lets in taking theirs as paid).
    void rozdel(std::vector<Kandidat> kandidati, Centy suma, Podiel co, const std::function<bool(int)> &berie);
    // What is invoiced to the documents (Rozuctovanie::fakturovane).
    void fakturuj();
    void spoj(const std::vector<Kandidat> &v);
    // The numbers `cisla` named by one source are of one group with the documents `v` it reaches.
    void spojCisla(const QStringList &cisla, const std::vector<Kandidat> &v = {});
    int koren(int d);
    int uzolCisla(const QString &cislo);
    // The same, for a number without blanks around it and its klucCisla as the reads give them
    // (worked out where it is not given).
    int uzolCisla(const QString &cislo, const QString &kluc);
    void spojUzly(const std::vector<int> &uzly);

    Platby platby_;
    const std::vector<Doklad> &doklady_;
    std::vector<Faktura> &faktury_;
    const std::vector<Rozpis> &rozpisy_;
    const QHash<QString, Desatisiciny> &rozpisyFaktur_;
    const QHash<QString, QSet<QString>> &riadkyFaktur_;
    const QHash<QString, QStringList> &pary_;
    const QHash<QString, std::vector<int>> &dokladyParov_;
    const QHash<QString, std::vector<int>> &poukazky_;
    const bool rok1105_;
    QHash<QString, std::vector<int>> podlaId_; // the invoices' places by their ids
    Rozuctovanie vysledok_;
    std::vector<int> miestoZapisu_;  // each document's place in the order of entry among the documents
    std::vector<Centy> zFaktur_;
    std::vector<Centy> zRozpisov_;  // what the postings credited each document
    std::vector<int> rodic_;
    QHash<QString, int> uzlyCisel_;  // a number's node among the groups' (after the documents'), by the number as compared
    QHash<QString, QString> cislaUzlov_; // each such number as first written
};

void Rozdelenie::zFaktury(const Faktura &f, bool zmluva, const std::function<bool(int)> &aj, std::vector<Kandidat> &v) const
{
    for (const Menovany &m : f.menovane)
        if (m.zmluva == zmluva && aj(m.doklad))
            pridaj(v, m.doklad, m.miesto);
}

bool Rozdelenie::siahaObomaStlpcami(const Faktura &f) const
{
    std::vector<Kandidat> objed, zmluva;
    const auto vsetky = [](int) { return true; };
    zFaktury(f, false, vsetky, objed);
    zFaktury(f, true, vsetky, zmluva);
    return !objed.empty() && !zmluva.empty();
}

int Rozdelenie::koren(int d)
{
    while (rodic_[d] != d)
        d = rodic_[d] = rodic_[rodic_[d]];
    return d;
}

void Rozdelenie::spoj(const std::vector<Kandidat> &v)
{
    spojCisla({}, v);
}

int Rozdelenie::uzolCisla(const QString &cislo)
{
    return uzolCisla(orezaneMedzery(cislo), klucCisla(cislo));
}

int Rozdelenie::uzolCisla(const QString &cislo, const QString &dany)
{
    const QString kluc = dany.isEmpty() && !cislo.isEmpty() ? klucCisla(cislo) : dany;
    if (const auto it = uzlyCisel_.constFind(kluc); it != uzlyCisel_.cend())
        return *it;
    const int u = int(rodic_.size());
    rodic_.push_back(u);
    uzlyCisel_.insert(kluc, u);
    cislaUzlov_.insert(kluc, cislo);
    return u;
}

void Rozdelenie::spojCisla(const QStringList &cisla, const std::vector<Kandidat> &v)
{
    std::vector<int> uzly;
    for (const QString &c : cisla)
        uzly.push_back(uzolCisla(c));
    for (const Kandidat &k : v)
        uzly.push_back(k.doklad);
    spojUzly(uzly);
}

void Rozdelenie::spojUzly(const std::vector<int> &uzly)
{
    for (std::size_t i = 1; i < uzly.size(); ++i) {
        const int a = koren(uzly[0]), b = koren(uzly[i]);
        if (a != b)
            rodic_[b] = a;
    }
}

void Rozdelenie::rozdel(std::vector<Kandidat> kandidati, Centy suma, Podiel co, const std::function<bool(int)> &berie)
{
    std::sort(kandidati.begin(), kandidati.end(), [&](const Kandidat &a, const Kandidat &b) {
        return std::make_tuple(doklady_[a.doklad].agenda, a.miesto, miestoZapisu_[a.doklad], a.doklad)
               < std::make_tuple(doklady_[b.doklad].agenda, b.miesto, miestoZapisu_[b.doklad], b.doklad);
    });
    spoj(kandidati);
    Centy zostava = suma;
    for (std::size_t i = 0; i < kandidati.size(); ++i) {
        const int d = kandidati[i].doklad;
        Centy &dostal = co == Podiel::Suma1105 ? zFaktur_[d] : co == Podiel::Fakturovane ? vysledok_.fakturovane[d] : vysledok_.zaplatene[d];
        const Centy nezaplatene = std::max(Centy(), doklady_[d].suma - dostal - (co == Podiel::Suma1105 ? zRozpisov_[d] : Centy()));
        const Centy podiel = i + 1 == kandidati.size() ? zostava : std::clamp(zostava, Centy(), nezaplatene);
        zostava -= podiel;
        dostal += podiel;
        if (co == Podiel::Suma1105 && berie(d))
            vysledok_.zaplatene[d] += podiel;
    }
}

void Rozdelenie::fakturuj()
{
    const auto vsetky = [](int) { return true; };
    // The invoices naming one number, summed by their column, number and partner (the documents
    // such a sum reaches are those of the number and partner, the same for each of its
    // invoices), in the order of their first invoice.
    struct Suma {
        Desatisiciny suma;
        std::vector<Kandidat> doklady;
    };
    QHash<QString, int> podlaCisla;
    std::vector<Suma> sumy;
    podlaCisla.reserve(qsizetype(faktury_.size()));
    sumy.reserve(faktury_.size());
    for (const Faktura &f : faktury_) {
        if (f.oboch)
            continue;
        std::vector<Kandidat> objed, zmluva;
        zFaktury(f, false, vsetky, objed);
        zFaktury(f, true, vsetky, zmluva);
        for (const bool z : {false, true}) {
            const CislaStlpca &c = z ? f.zmluva : f.objed;
            std::vector<Kandidat> &v = z ? zmluva : objed;
            if (c.zoznam || v.empty())
                continue;
            const QString kluc = QString::number(z) + u'|' + c.jedno + u'|' + f.partner;
            auto it = podlaCisla.constFind(kluc);
            if (it == podlaCisla.cend()) {
                it = podlaCisla.insert(kluc, int(sumy.size()));
                sumy.push_back({Desatisiciny(), v});
            }
            sumy[*it].suma += f.spoluPresne;
        }
    }
    for (const Suma &s : sumy)
        rozdel(s.doklady, naCenty(s.suma), Podiel::Fakturovane, vsetky);
    // Each invoice reaching documents through both columns: its total among all of them.
    for (const Faktura &f : faktury_) {
        if (!f.oboch)
            continue;
        std::vector<Kandidat> objed, zmluva;
        zFaktury(f, false, vsetky, objed);
        zFaktury(f, true, vsetky, zmluva);
        objed.insert(objed.end(), zmluva.begin(), zmluva.end());
        for (Kandidat &c : objed)
            c.miesto = 0;
        rozdel(objed, f.spolu, Podiel::Fakturovane, vsetky);
    }
    // Each invoice naming a list, once its state is "U": all its postings among the listed
    // documents of its partner on the line of one of them.
    for (const Faktura &f : faktury_) {
        const QString &id = f.id;
        if (!f.stavU || !(f.objed.zoznam || f.zmluva.zoznam) || f.oboch)
            continue;
        const QSet<QString> riadky = riadkyFaktur_.value(id);
        std::vector<Kandidat> v;
        for (const bool z : {false, true})
            if ((z ? f.zmluva : f.objed).zoznam)
                zFaktury(f, z, [&](int d) { return riadky.contains(doklady_[d].riadok); }, v);
        if (!v.empty())
            rozdel(v, naCenty(rozpisyFaktur_.value(id)), Podiel::Fakturovane, vsetky);
    }
}

Rozuctovanie Rozdelenie::rozuctuj()
{
    const int n = int(doklady_.size());
    // The documents' order of entry as places, sorted once.
    {
        std::vector<int> poradie(n);
        std::iota(poradie.begin(), poradie.end(), 0);
        std::sort(poradie.begin(), poradie.end(), [&](int a, int b) {
            if (doklady_[a].poradie != doklady_[b].poradie)
                return doklady_[a].poradie < doklady_[b].poradie;
            return std::tie(doklady_[a].tmst, a) < std::tie(doklady_[b].tmst, b);
        });
        for (int i = 0; i < n; ++i)
            miestoZapisu_[poradie[i]] = i;
    }
    zFaktur_.assign(n, Centy());
    rodic_.resize(n);
    std::iota(rodic_.begin(), rodic_.end(), 0);
    // A document is of its number's group: the documents of a number share whatever names it.
    for (int d = 0; d < n; ++d)
        if (!doklady_[d].cislo.isEmpty()) {
            const int a = koren(uzolCisla(doklady_[d].cislo, doklady_[d].cisloKluc)), b = koren(d);
            if (a != b)
                rodic_[b] = a;
        }
    const auto je1105 = [&](int d) { return doklady_[d].centrum1105; };
    const auto vsetky = [](int) { return true; };

    // The numbers of the hand pairs naming a posting, in the order the database sorts them.
    const auto parovane = [&](const Rozpis &r) {
        if (pary_.isEmpty())
            return QStringList();
        QStringList cisla = pary_.value(r.kluc);
        citanie::zorad(cisla);
        return cisla;
    };

    // The counted postings with the documents each reaches, by the kind of its widest route.
    struct Platba {
        int rozpis;
        int druh; // 0 one number, 1 both columns, 2 a list, 3 hand pairs, 4 the cash desk alone
        std::vector<Kandidat> doklady;
    };
    std::vector<Platba> platby;
    // By invoice (its place): its counted postings a hand pair names or that pay a document by
    // any route (its invoice, a list, the cash desk); a document of centre 1105 takes none of
    // them again as a share of the invoice's total.
    std::vector<Centy> uhradeneInak(faktury_.size());
    const auto platiInak = [&](const Rozpis &r) {
        for (const QString &id : r.faktury)
            for (const int f : fakturyId(id))
                uhradeneInak[std::size_t(f)] += r.suma;
    };
    for (int i = 0; i < int(rozpisy_.size()); ++i) {
        const Rozpis &r = rozpisy_[i];
        const auto naRiadku = [&](int d) { return doklady_[d].riadok == r.riadok; };
        Platba p{i, 0, {}};
        if (const QStringList cisla = parovane(r); !cisla.isEmpty()) {
            p.druh = 3;
            platiInak(r);
            spojCisla(cisla);
            for (int m = 0; m < cisla.size(); ++m)
                for (const int d : dokladyPod(dokladyParov_, cisla.at(m)))
                    if (naRiadku(d) || je1105(d))
                        pridaj(p.doklady, d, m);
            if (!p.doklady.empty())
                platby.push_back(std::move(p));
            continue;
        }
        // The numbers it pays by its invoice and the cash desk are one group with the documents
        // it reaches: a document of one of them that is gone shared it with the others.
        // Through every invoice its journal lines settle (one, but for lines the accounting
        // system wrote twice or ids the collation weighs alike), the kind its widest.
        QStringList cislaPlatby;
        for (const QString &id : r.faktury)
            for (const int i : fakturyId(id)) {
                const Faktura &f = faktury_[std::size_t(i)];
                std::vector<Kandidat> kandidati;
                for (const bool z : {false, true}) {
                    const CislaStlpca &c = z ? f.zmluva : f.objed;
                    if (c.cisla.isEmpty() || !(c.zoznam ? f.stavU : f.uhradena))
                        continue;
                    cislaPlatby += c.cisla;
                    const bool aj1105 = c.zoznam && !f.oboch;
                    zFaktury(f, z, [&](int d) { return naRiadku(d) && (aj1105 || !je1105(d)); }, kandidati);
                }
                for (const Kandidat &c : kandidati)
                    pridaj(p.doklady, c.doklad, f.oboch ? 0 : c.miesto);
                p.druh = std::max(p.druh, f.oboch ? 1 : (f.objed.zoznam || f.zmluva.zoznam) ? 2 : 0);
            }
        if (!r.pokladne.isEmpty() && p.doklady.empty())
            p.druh = 4;
        for (qsizetype c = 0; c < r.pokladne.size(); ++c) {
            cislaPlatby << r.pokladne.at(c);
            for (const int d : dokladyPod(poukazky_, r.pokladneKluce.at(c)))
                if (doklady_[d].agenda == MiestoAgendy::Platobne && (je1105(d) ? rok1105_ : naRiadku(d)))
                    pridaj(p.doklady, d, 0);
        }
        if (!cislaPlatby.isEmpty())
            spojCisla(cislaPlatby, p.doklady);
        if (!p.doklady.empty()) {
            platiInak(r);
            platby.push_back(std::move(p));
        }
    }
    std::stable_sort(platby.begin(), platby.end(), [&](const Platba &a, const Platba &b) {
        const Rozpis &x = rozpisy_[a.rozpis], &y = rozpisy_[b.rozpis];
        return std::tie(a.druh, x.riadokDennika, x.porro) < std::tie(b.druh, y.riadokDennika, y.porro);
    });
    for (const Platba &p : platby)
        rozdel(p.doklady, rozpisy_[p.rozpis].suma, Podiel::Platba, vsetky);

    // What the postings credited each document, which the totals' shares count as paid.
    zRozpisov_.resize(std::size_t(n));
    for (int d = 0; d < n; ++d)
        zRozpisov_[d] = vysledok_.zaplatene[d];

    // The invoices' totals, each less its counted postings that pay otherwise (uhradeneInak):
    // shared among the documents of a number (or of both columns), those outside centre 1105
    // leaving theirs untaken.
    std::vector<int> uzly;
    for (std::size_t i = 0; i < faktury_.size(); ++i) {
        const Faktura &f = faktury_[i];
        const Centy suma = std::clamp(f.spolu - uhradeneInak[i], std::min(Centy(), f.spolu), std::max(Centy(), f.spolu));
        std::vector<Kandidat> objed, zmluva;
        zFaktury(f, false, vsetky, objed);
        zFaktury(f, true, vsetky, zmluva);
        // The numbers an invoice names share it, its total shared or not, whichever documents
        // bear them now.
        uzly.clear();
        for (const CislaStlpca *c : {&f.objed, &f.zmluva})
            for (qsizetype m = 0; m < c->cisla.size(); ++m)
                uzly.push_back(uzolCisla(c->cisla.at(m), c->kluce.at(m)));
        spojUzly(uzly);
        if (f.oboch) {
            objed.insert(objed.end(), zmluva.begin(), zmluva.end());
            for (Kandidat &c : objed)
                c.miesto = 0;
            rozdel(objed, suma, Podiel::Suma1105, je1105);
            continue;
        }
        if (!f.objed.zoznam && !objed.empty())
            rozdel(objed, suma, Podiel::Suma1105, je1105);
        if (!f.zmluva.zoznam && !zmluva.empty())
            rozdel(zmluva, suma, Podiel::Suma1105, je1105);
    }

    fakturuj();

    vysledok_.skupiny.resize(std::size_t(n));
    vysledok_.skupinyKlucov.reserve(uzlyCisel_.size());
    vysledok_.skupinyCisel.reserve(uzlyCisel_.size());
    for (int d = 0; d < n; ++d)
        vysledok_.skupiny[d] = koren(d);
    for (auto it = uzlyCisel_.cbegin(); it != uzlyCisel_.cend(); ++it) {
        vysledok_.skupinyKlucov.insert(it.key(), koren(*it));
        vysledok_.skupinyCisel.insert(cislaUzlov_.value(it.key()), koren(*it));
    }
    return std::move(vysledok_);
}

} // namespace

Rozuctovanie rozuctuj(Platby platby)
{
    return Rozdelenie(std::move(platby)).rozuctuj();
}

} // namespace kniha
