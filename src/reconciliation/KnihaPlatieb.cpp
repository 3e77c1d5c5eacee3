#include "reconciliation/KnihaPlatieb.h"

#include "budget/SpojeUctovnictva.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <QDateTime>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

bool citaj(sql::Select &q);

namespace {

constexpr int zmluvy = 1, platobne = 3;

qint64 centy(const QVariant &v)
{
    return std::llround(v.toDouble() * 100.0);
}

QString vpravoOrezane(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// A column's value as the statements compare it: blanks on the right aside, in capitals.
QString akoStlpec(const QVariant &v)
{
    return vpravoOrezane(v.toString()).toUpper();
}

// The order of entry: the key is the server's time stamp "dd Mon yyyy hh:mi:ss:mmm"; a key of
// another form sorts after as it stands.
QString poradieZapisu(const QString &tmst)
{
    const QDateTime t = QLocale::c().toDateTime(tmst.trimmed(), QStringLiteral("dd MMM yyyy hh:mm:ss:zzz"));
    return (t.isValid() ? QStringLiteral("0") + t.toString(QStringLiteral("yyyyMMddhhmmsszzz")) : QStringLiteral("1")) + tmst;
}

// The numbers a pairing column names: a list's elements each trimmed (an empty one names
// nothing, one named twice once), or the one number.
struct CislaStlpca {
    QStringList cisla;
    bool zoznam = false;
    QString jedno; // the one number as it compares with a document's: objed trimmed on the right only
};

CislaStlpca cislaStlpca(const QString &text, bool zmluva)
{
    CislaStlpca c;
    if (text.contains(u',')) {
        c.zoznam = true;
        for (const QString &e : text.split(u','))
            if (const QString n = e.trimmed().toUpper(); !n.isEmpty() && !c.cisla.contains(n))
                c.cisla << n;
    } else if (!text.trimmed().isEmpty()) {
        c.cisla << text.trimmed().toUpper();
        c.jedno = zmluva ? text.trimmed().toUpper() : vpravoOrezane(text).toUpper();
    }
    return c;
}

struct Doklad {
    QString cisloVpravo; // the number trimmed on the right only, in capitals
    QString partner;
    QString riadok;      // the budget key as the postings' six columns hold it
    bool centrum1105 = false;
    qint64 suma = 0;     // its amount, nothing below zero
    QString poradie;     // the order of entry
};

struct Faktura {
    CislaStlpca objed, zmluva;
    QString partner;
    qint64 spolu = 0;
    bool uhradena = false, stavU = false;
};

struct Rozpis {
    QString riadokDennika, hlavicka, idRozpisu;
    int porro = 0;
    QString riadok;
    bool centrum1105 = false;
    qint64 suma = 0;
    QString faktura, varsym;
};

// A candidate of a payment: the document and the place its number has in what names it.
struct Kandidat {
    int doklad;
    int miesto;
};

class Uctovanie
{
public:
    explicit Uctovanie(const QStringList &agendy) : agendy_(agendy) {}

    bool citaj();
    KnihaPlatieb rozuctuj();

private:
    bool citajDoklady();
    bool citajFaktury();
    bool citajRozpisy();
    bool citajPary();

    // The documents of the column's numbers of the invoice's partner (contracts by zmluva, the
    // others by objed) that `aj` lets in, each at its number's place.
    void zFaktury(const Faktura &f, bool zmluva, const std::function<bool(int)> &aj, std::vector<Kandidat> &v) const;
    bool obochStlpcov(const Faktura &f) const;
    // `suma` shared among the candidates in their order; with `zFaktur` among the totals' given
    // sums (what the earlier totals gave each document), the documents `berie` lets in taking
    // their shares.
    void rozdel(std::vector<Kandidat> kandidati, qint64 suma, bool zFaktur, const std::function<bool(int)> &berie);
    void spoj(const std::vector<Kandidat> &v);
    // The numbers `cisla` named by one source are of one group with the documents `v` it reaches.
    void spojCisla(const QStringList &cisla, const std::vector<Kandidat> &v = {});
    int koren(int d);
    int uzolCisla(const QString &cislo);

    QStringList agendy_;
    KnihaPlatieb kniha_;
    std::vector<Doklad> doklady_;
    QHash<QString, std::vector<int>> podlaCisla_; // by the number trimmed: every agenda's documents
    QHash<QString, Faktura> faktury_;              // the year's, by id
    QStringList poradieFaktur_;                    // their ids in order
    std::vector<Rozpis> rozpisy_;
    QHash<QString, QStringList> pary_;                 // by header and line number: the pairs' numbers with their posting ids
    bool rok1105_ = false;
    std::vector<qint64> zFaktur_;
    std::vector<int> rodic_;
    QHash<QString, int> uzlyCisel_; // a number's node among the groups' (after the documents')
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

bool Uctovanie::citaj()
{
    return citajDoklady() && citajFaktury() && citajRozpisy() && citajPary();
}

bool Uctovanie::citajDoklady()
{
    QStringList kody;
    for (const char *k : kodyRiadku)
        kody << QString::fromLatin1(k);
    for (int a = 0; a < agendy_.size(); ++a) {
        sql::Select q(*G_WRITE_CONNECTION, QStringLiteral("select tmst, cislo, rodcis, p_dan, ") + kody.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                                               + tabulkaAgendy(agendy_.at(a)));
        if (!::citaj(q))
            return false;
        if (q.recCount() == 0)
            continue;
        for (q.first(); !q.eof(); q.next()) {
            // The line's codes, each padded to its width, joined as the postings' columns join them.
            QHash<QString, QString> kod;
            for (int i = 0; i < kody.size(); ++i)
                kod.insert(kody.at(i), q.value(5 + i).toString());
            QStringList kluc;
            for (const StlpecKluca &s : klucRozpisu) {
                QString hodnota;
                for (const KodKluca &k : s.kody)
                    if (k.stlpec)
                        hodnota += kod.value(QString::fromLatin1(k.stlpec)).leftJustified(k.sirka, u' ', false);
                kluc << vpravoOrezane(hodnota).toUpper();
            }
            Doklad d;
            d.cisloVpravo = akoStlpec(q.value(2));
            d.partner = akoStlpec(q.value(3));
            d.riadok = kluc.join(u'|');
            d.centrum1105 = kod.value(QStringLiteral("hs")).trimmed() == u"1105";
            d.suma = std::max<qint64>(centy(q.value(4)), 0);
            const QString tmst = q.value(1).toString();
            d.poradie = poradieZapisu(tmst);
            const int i = int(doklady_.size());
            doklady_.push_back(d);
            kniha_.doklady.push_back({a, tmst, d.cisloVpravo.trimmed(), 0, -1});
            kniha_.podlaKluca.insert(QString::number(a) + u'|' + tmst, i);
            if (!d.cisloVpravo.trimmed().isEmpty())
                podlaCisla_[d.cisloVpravo.trimmed()].push_back(i);
        }
    }
    return true;
}

bool Uctovanie::citajFaktury()
{
    sql::Select q(*G_WRITE_CONNECTION, QStringLiteral("select ") + stlpecNa(riadokFaktury)
                                           + QStringLiteral(", objed, zmluva, ico, sk_tot, uhradene, stavuhr from ") + PREDPISY() + rokPredpisu()
                                           + QStringLiteral(" order by ") + stlpecNa(riadokFaktury));
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            Faktura f;
            f.objed = cislaStlpca(q.value(2).toString(), false);
            f.zmluva = cislaStlpca(q.value(3).toString(), true);
            f.partner = q.value(4).toString().trimmed().toUpper();
            f.spolu = centy(q.value(5));
            f.uhradena = q.value(6).toDouble() != 0;
            f.stavU = akoStlpec(q.value(7)).trimmed() == u"U";
            const QString id = q.value(1).toString().trimmed();
            if (!faktury_.contains(id))
                poradieFaktur_ << id;
            faktury_.insert(id, f);
        }
    return true;
}

bool Uctovanie::citajRozpisy()
{
    const QString ro = QStringLiteral("ro"), dc = QStringLiteral("dc");
    QStringList kluc;
    for (const StlpecKluca &s : klucRozpisu)
        kluc << ro + u'.' + QString::fromLatin1(s.rozpis);
    sql::Select q(*G_WRITE_CONNECTION, QStringLiteral("select ro.IDPOLro, ro.IDHLro, ro.porro, ro.sumaro, case when ") + zapocitanyRozpis(ro)
                                           + QStringLiteral(" then 1 else 0 end, dc.") + stlpceZ(riadokFaktury).value(0)
                                           + QStringLiteral(", dc.varsymdc, ") + kluc.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                                           + transRoku("trans_ro") + QStringLiteral(" ro left join ") + transRoku("trans_dc") + u' ' + dc
                                           + QStringLiteral(" on ") + spojene(rozpisRiadku, ro, dc));
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            QStringList k;
            for (int i = 0; i < kluc.size(); ++i)
                k << akoStlpec(q.value(8 + i));
            const bool centrum = k.value(2).trimmed() == u"1105";
            rok1105_ = rok1105_ || centrum;
            if (q.value(5).toInt() != 1)
                continue;
            Rozpis r;
            r.riadokDennika = q.value(1).toString().trimmed();
            r.hlavicka = q.value(2).toString().trimmed();
            r.porro = q.value(3).toInt();
            r.suma = centy(q.value(4));
            r.faktura = q.value(6).toString().trimmed();
            r.varsym = q.value(7).toString().trimmed();
            r.riadok = k.join(u'|');
            r.centrum1105 = centrum;
            rozpisy_.push_back(r);
        }
    return true;
}

bool Uctovanie::citajPary()
{
    sql::Select q(*G_WRITE_CONNECTION, QStringLiteral("select id, porro, ") + parovaciStlpec() + QStringLiteral(", idpolro from ")
                                           + tabulkaUctovnictva(TabulkaUctovnictva::RucnePary));
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next())
            pary_[q.value(1).toString().trimmed() + u'|' + QString::number(q.value(2).toInt())]
                << q.value(3).toString().trimmed().toUpper() + u'|' + q.value(4).toString().trimmed();
    return true;
}

void Uctovanie::zFaktury(const Faktura &f, bool zmluva, const std::function<bool(int)> &aj, std::vector<Kandidat> &v) const
{
    const CislaStlpca &c = zmluva ? f.zmluva : f.objed;
    for (int miesto = 0; miesto < c.cisla.size(); ++miesto)
        for (const int d : podlaCisla_.value(c.cisla.at(miesto))) {
            const Doklad &x = doklady_[d];
            if ((kniha_.doklady[d].agenda == zmluvy) != zmluva || x.partner != f.partner || !aj(d))
                continue;
            if (!c.zoznam && (zmluva ? x.cisloVpravo.trimmed() : x.cisloVpravo) != c.jedno)
                continue;
            pridaj(v, d, miesto);
        }
}

bool Uctovanie::obochStlpcov(const Faktura &f) const
{
    std::vector<Kandidat> objed, zmluva;
    const auto vsetky = [](int) { return true; };
    zFaktury(f, false, vsetky, objed);
    zFaktury(f, true, vsetky, zmluva);
    return !objed.empty() && !zmluva.empty();
}

int Uctovanie::koren(int d)
{
    while (rodic_[d] != d)
        d = rodic_[d] = rodic_[rodic_[d]];
    return d;
}

void Uctovanie::spoj(const std::vector<Kandidat> &v)
{
    spojCisla({}, v);
}

int Uctovanie::uzolCisla(const QString &cislo)
{
    if (const auto it = uzlyCisel_.constFind(cislo); it != uzlyCisel_.cend())
        return *it;
    const int u = int(rodic_.size());
    rodic_.push_back(u);
    uzlyCisel_.insert(cislo, u);
    return u;
}

void Uctovanie::spojCisla(const QStringList &cisla, const std::vector<Kandidat> &v)
{
    std::vector<int> uzly;
    for (const QString &c : cisla)
        uzly.push_back(uzolCisla(c));
    for (const Kandidat &k : v)
        uzly.push_back(k.doklad);
    for (std::size_t i = 1; i < uzly.size(); ++i) {
        const int a = koren(uzly[0]), b = koren(uzly[i]);
        if (a != b)
            rodic_[b] = a;
    }
}

void Uctovanie::rozdel(std::vector<Kandidat> kandidati, qint64 suma, bool zFaktur, const std::function<bool(int)> &berie)
{
    std::sort(kandidati.begin(), kandidati.end(), [&](const Kandidat &a, const Kandidat &b) {
        return std::make_tuple(kniha_.doklady[a.doklad].agenda, a.miesto, doklady_[a.doklad].poradie, a.doklad)
               < std::make_tuple(kniha_.doklady[b.doklad].agenda, b.miesto, doklady_[b.doklad].poradie, b.doklad);
    });
    spoj(kandidati);
    qint64 zostava = suma;
    for (std::size_t i = 0; i < kandidati.size(); ++i) {
        const int d = kandidati[i].doklad;
        const qint64 dostal = zFaktur ? zFaktur_[d] : kniha_.doklady[d].zaplatene;
        const qint64 nezaplatene = std::max<qint64>(0, doklady_[d].suma - dostal);
        const qint64 podiel = i + 1 == kandidati.size() ? zostava : std::clamp<qint64>(zostava, 0, nezaplatene);
        zostava -= podiel;
        if (zFaktur)
            zFaktur_[d] += podiel;
        if (berie(d))
            kniha_.doklady[d].zaplatene += podiel;
    }
}

KnihaPlatieb Uctovanie::rozuctuj()
{
    const int n = int(doklady_.size());
    zFaktur_.assign(n, 0);
    rodic_.resize(n);
    std::iota(rodic_.begin(), rodic_.end(), 0);
    // A document is of its number's group: the documents of a number share whatever names it.
    for (int d = 0; d < n; ++d)
        if (!kniha_.doklady[d].cislo.isEmpty())
            spojCisla({kniha_.doklady[d].cislo}, {{d, 0}});
    const auto je1105 = [&](int d) { return doklady_[d].centrum1105; };
    const auto vsetky = [](int) { return true; };

    // The numbers and their posting ids the hand pairs of a posting name, sorted.
    const auto parovane = [&](const Rozpis &r) {
        QStringList cisla;
        for (const QString &p : pary_.value(r.hlavicka + u'|' + QString::number(r.porro))) {
            const qsizetype i = p.lastIndexOf(u'|');
            const QString cislo = p.left(i), id = p.mid(i + 1);
            if ((id.isEmpty() || id == r.riadokDennika) && !cislo.isEmpty() && !cisla.contains(cislo))
                cisla << cislo;
        }
        cisla.sort();
        return cisla;
    };

    // The counted postings hand pairs name, by invoice: the totals of centre 1105 leave them out.
    QHash<QString, qint64> parovaneFaktur;
    for (const Rozpis &r : rozpisy_)
        if (!r.faktura.isEmpty() && faktury_.contains(r.faktura) && !parovane(r).isEmpty())
            parovaneFaktur[r.faktura] += r.suma;

    // The invoices' totals: shared among the documents of a number (or of both columns), those
    // outside centre 1105 leaving theirs untaken.
    for (const QString &id : std::as_const(poradieFaktur_)) {
        const Faktura &f = faktury_[id];
        const qint64 suma = std::clamp<qint64>(f.spolu - parovaneFaktur.value(id), std::min<qint64>(0, f.spolu), std::max<qint64>(0, f.spolu));
        std::vector<Kandidat> objed, zmluva;
        zFaktury(f, false, vsetky, objed);
        zFaktury(f, true, vsetky, zmluva);
        if (!objed.empty() && !zmluva.empty()) {
            objed.insert(objed.end(), zmluva.begin(), zmluva.end());
            for (Kandidat &c : objed)
                c.miesto = 0;
            rozdel(objed, suma, true, je1105);
            continue;
        }
        // The numbers an invoice names share it, its total shared or not.
        spojCisla(f.objed.cisla + f.zmluva.cisla);
        if (!f.objed.zoznam && !objed.empty())
            rozdel(objed, suma, true, je1105);
        if (!f.zmluva.zoznam && !zmluva.empty())
            rozdel(zmluva, suma, true, je1105);
    }

    // The counted postings with the documents each reaches, by the kind of its widest route.
    struct Platba {
        int rozpis;
        int druh; // 0 one number, 1 both columns, 2 a list, 3 hand pairs, 4 the cash desk alone
        std::vector<Kandidat> doklady;
    };
    std::vector<Platba> platby;
    for (int i = 0; i < int(rozpisy_.size()); ++i) {
        const Rozpis &r = rozpisy_[i];
        const auto naRiadku = [&](int d) { return doklady_[d].riadok == r.riadok; };
        Platba p{i, 0, {}};
        if (const QStringList cisla = parovane(r); !cisla.isEmpty()) {
            p.druh = 3;
            spojCisla(cisla);
            for (int m = 0; m < cisla.size(); ++m)
                for (const int d : podlaCisla_.value(cisla.at(m)))
                    if (naRiadku(d) || je1105(d))
                        pridaj(p.doklady, d, m);
            if (!p.doklady.empty())
                platby.push_back(std::move(p));
            continue;
        }
        if (const auto f = faktury_.constFind(r.faktura); !r.faktura.isEmpty() && f != faktury_.cend()) {
            const bool oboch = obochStlpcov(*f);
            for (const bool z : {false, true}) {
                const CislaStlpca &c = z ? f->zmluva : f->objed;
                if (c.cisla.isEmpty() || !(c.zoznam ? f->stavU : f->uhradena))
                    continue;
                const bool aj1105 = c.zoznam && !oboch;
                zFaktury(*f, z, [&](int d) { return naRiadku(d) && (aj1105 || !je1105(d)); }, p.doklady);
            }
            if (oboch)
                for (Kandidat &c : p.doklady)
                    c.miesto = 0;
            p.druh = oboch ? 1 : (f->objed.zoznam || f->zmluva.zoznam) ? 2 : 0;
        }
        if (!r.varsym.isEmpty()) {
            if (p.doklady.empty())
                p.druh = 4;
            spojCisla({QStringLiteral("P") + r.varsym.toUpper()});
            for (const int d : podlaCisla_.value(QStringLiteral("P") + r.varsym.toUpper()))
                if (kniha_.doklady[d].agenda == platobne && (je1105(d) ? rok1105_ : naRiadku(d)))
                    pridaj(p.doklady, d, 0);
        }
        if (!p.doklady.empty())
            platby.push_back(std::move(p));
    }
    std::stable_sort(platby.begin(), platby.end(), [&](const Platba &a, const Platba &b) {
        const Rozpis &x = rozpisy_[a.rozpis], &y = rozpisy_[b.rozpis];
        return std::tie(a.druh, x.riadokDennika, x.porro) < std::tie(b.druh, y.riadokDennika, y.porro);
    });
    for (const Platba &p : platby)
        rozdel(p.doklady, rozpisy_[p.rozpis].suma, false, vsetky);

    for (int d = 0; d < n; ++d)
        kniha_.doklady[d].skupina = koren(d);
    for (auto it = uzlyCisel_.cbegin(); it != uzlyCisel_.cend(); ++it)
        kniha_.skupinyCisel.insert(it.key(), koren(*it));
    return std::move(kniha_);
}

} // namespace

int KnihaPlatieb::doklad(int agenda, const QString &tmst) const
{
    return podlaKluca.value(QString::number(agenda) + u'|' + tmst, -1);
}

std::vector<int> KnihaPlatieb::spolocne(const QString &cislo) const
{
    const int skupina = skupinyCisel.value(cislo.trimmed().toUpper(), -1);
    std::vector<int> out;
    if (skupina < 0)
        return out;
    for (int i = 0; i < int(doklady.size()); ++i)
        if (doklady[i].skupina == skupina)
            out.push_back(i);
    return out;
}

std::optional<KnihaPlatieb> rozuctujPlatby(const QStringList &agendy)
{
    Uctovanie u(agendy);
    if (!u.citaj())
        return std::nullopt;
    return u.rozuctuj();
}
