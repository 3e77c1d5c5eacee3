#pragma once

// The tests' own ledger of payments: to whom each payment of the accounting system goes and how
// much, worked out in C++ over rows read plainly from the tables (the documents of every agenda,
// the year's invoices, journal lines, postings with their states and lines, hand pairs), posting
// by posting, by the rule as a clerk states it:
//
// - A posting counts when its state is N, V or U; one in another state pays nobody.
// - A counted posting pays the documents it reaches, each on the posting's own budget line:
//   - through its invoice (its journal line's invoice of the year): the documents of the
//     invoice's partner whose number the invoice names, orders, miscellaneous documents and
//     vouchers by `objed`, contracts by `zmluva`, one number or a list of them ("9301,9302",
//     each element trimmed), both columns together; a column naming one number counts once the
//     invoice is paid (`uhradene`), a list once its state is "U". A document of centre 1105
//     takes no posting of an invoice (it is paid the invoice's total, below) but through a list
//     of an invoice that reaches documents through one column only;
//   - through the cash desk: its journal line's variable symbol n reaches the vouchers "Pn" (on
//     any line in centre 1105, where the year has a posting of that centre);
//   - through hand pairs alone, where a hand pair names it: the documents of every agenda of the
//     pairs' numbers (on any line in centre 1105). A hand pair names a posting by one text joined
//     of its columns, compared with the posting's joined alike as a plain = compares them (below):
//     its id and its line number (a number written right-aligned in ten places, ten asterisks
//     where it does not fit) against the posting's header and line number; a pair whose posting
//     id is filled (more than blanks) names only the posting whose header, line number and id so
//     joined are its id, line number and posting id joined. A pair with a NULL among them, or a
//     posting with one among its own, is named by none.
//   A posting reaching documents by several routes pays them all from its one amount.
// - Numbers and partners are read as the database reads them: without the blanks (spaces)
//   around them, a tab, a line break or a non-breaking space counting, compared as the office's
//   collation compares (letters' case and width aside: sql::collationKey); a NULL partner is no
//   document's or invoice's partner.
// - An invoice's id against a journal line's link, a journal line's id against a posting's link,
//   and a posting's budget key column by column against a line's codes, as a plain = compares
//   them: by the collation, blanks after them aside, blanks before them counting.
// - A posting belongs to every journal line bearing its link (the accounting system may write
//   one twice), and through them to every invoice of the year they settle; it still pays its
//   one amount once.
// - The documents a payment reaches share it in order: by agenda (orders, contracts,
//   miscellaneous documents, vouchers), within one by the place the list names their number
//   (a hand pair's numbers as sorted; an invoice reaching documents through both its columns
//   names no places), then as entered. Each takes up to what is left unpaid of its own amount
//   (what earlier payments credited it counts) of what the earlier ones left; the last takes
//   whatever is left. So a posting credits exactly its amount, once, over every route together.
// - Payments are taken in this order: the postings of invoices naming one number, of invoices
//   reaching documents through both columns, of invoices naming a list, those hand pairs name,
//   then of cash-desk lines (a voucher's own step, after the others), within one kind by journal
//   line and posting number; then the invoices' totals of centre 1105, in the order the database
//   sorts their ids (ids it weighs alike by their characters' codes).
// - A document of centre 1105 is paid its invoices' totals (paid or not), each total less its
//   counted postings that pay otherwise: those a hand pair names and those that pay a document
//   by any route above (a posting is paid once). An invoice naming one number shares what is
//   left of its total among the documents of that number and partner, one reaching documents
//   through both columns among all of them, each up to what neither the postings nor the
//   earlier totals gave it; those of the centre take their shares, the others leave theirs
//   untaken (and the next total finds them given).

#include "platform/sql/collation.h"
#include "platform/sql/sql.h"
#include "support/payment_shares.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platby {

enum Agenda { Objednavky = 0, Zmluvy = 1, Rozne = 2, Platobne = 3 };

struct Doklad {
    int agenda = Objednavky;
    QString tmst;
    QString cislo;   // as stored
    QString partner; // rodcis as stored
    bool bezPartnera = false; // rodcis is NULL
    QString riadok;  // the budget line: pol|od+sk+tr+pt|hs|ucet|zdroj|kodeu, each part as = compares it
    QString hs;
    double suma = 0;
    double korekcia = 0; // counts as paid beside what the payments credit
};

struct Faktura {
    QString idvl, objed, zmluva, ico;
    bool bezPartnera = false; // ico is NULL
    double spolu = 0;       // sk_tot
    bool uhradena = false;  // uhradene<>0
    bool stavU = false;     // stavuhr='U'
};

struct RiadokDennika {
    QString id, faktura, varsym;
    bool bezId = false, bezFaktury = false; // IDdc, IDPAR NULL
};

struct Rozpis {
    QString riadokDennika; // IDPOLro
    QString hlavicka;      // IDHLro
    int porro = 0;
    bool bezHlavicky = false, bezPorro = false; // IDHLro, porro NULL
    QString riadok; // EKro|FKro|HSro|ANAro|ZDROJro|PROGro, each as = compares it
    QString hs;
    double suma = 0;
    QString stav;
    bool bezRiadku = false; // IDPOLro NULL
    bool zapocitany() const { return stav == u"N" || stav == u"V" || stav == u"U"; }
};

struct Par {
    QString hlavicka, cislo, idpolro; // id, objed, idpolro as stored
    int porro = 0;
    bool bezKluca = false;     // id or porro NULL
    bool bezIdRozpisu = false; // idpolro NULL
};

struct Kniha {
    std::vector<Doklad> doklady;
    std::vector<Faktura> faktury; // of the year
    std::vector<RiadokDennika> riadky;
    std::vector<Rozpis> rozpisy;
    std::vector<Par> pary;
};

// One payment's credit to one document.
struct Pripisanie {
    int zdroj = -1;   // the posting's index in rozpisy; -1 an invoice's total
    QString faktura;  // the invoice of a total
    int doklad = -1;  // index in doklady
    double suma = 0;
};

struct Rozuctovanie {
    std::vector<double> zaplatene; // for each document of doklady
    std::vector<Pripisanie> pripisania;
};

// Without the blanks (spaces) after it, or around it: as the statements' RTrim and LTrim.
inline QString rtrim(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}
inline QString orez(const QString &s)
{
    int od = 0;
    while (od < s.size() && s.at(od) == u' ')
        ++od;
    return rtrim(s.mid(od));
}
// As the collation compares a text trimmed of blanks.
inline QString kluc(const QString &s)
{
    return sql::collationKey(orez(s));
}
// As a plain = compares a text: blanks after it aside, those before it counting.
inline QString rovne(const QString &s)
{
    return sql::collationKey(s);
}
// A code of the budget key padded to its width, as a char column holds it.
inline QString kod(const QVariant &v, int sirka)
{
    return v.toString().leftJustified(sirka, u' ', false);
}

// The numbers a pairing column names, in its order: a list's elements each trimmed (an empty one
// names nothing, one named twice is named once), or the one number (objed trimmed on the right
// only: a leading blank matches no document; zmluva on both sides).
struct Cisla {
    QStringList cisla;
    bool zoznam = false;
};
inline Cisla cislaStlpca(const QString &text, bool zmluva)
{
    Cisla c;
    if (text.contains(u',')) {
        c.zoznam = true;
        for (const QString &e : text.split(u','))
            if (const QString t = kluc(e); !t.isEmpty() && !c.cisla.contains(t))
                c.cisla << t;
    } else if (!orez(text).isEmpty()) {
        c.cisla << (zmluva ? kluc(text) : sql::collationKey(text));
    }
    return c;
}

// The rows the ledger reads, each table read plainly through `rows` (a select's rows, each its
// columns' values in order): the documents of the four agendas' tables `doklady` (in the
// agendas' order), the invoices of the year `rok` in `predpisy`, the journal lines `dennik`,
// the postings `rozpisy` and the hand pairs `pary`.
inline Kniha citajKnihu(const std::function<QList<QVariantList>(const QString &)> &rows, const QStringList &doklady, const QString &predpisy,
                        const QString &dennik, const QString &rozpisy, const QString &pary, const QString &rok)
{
    Kniha k;
    const auto t = [](const QVariant &v) { return orez(v.toString()); };
    const auto r = [](const QVariant &v) { return rovne(v.toString()); };
    for (int a = 0; a < int(doklady.size()); ++a)
        for (const QVariantList &d : rows(QStringLiteral("select tmst, cislo, rodcis, p_dan, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, isnull(korekcia,0) from ")
                                          + doklady.at(a)))
            k.doklady.push_back({a, d.value(0).toString(), d.value(1).toString(), d.value(2).toString(), d.value(2).isNull(),
                                 r(d.value(4)) + u'|' + rovne(kod(d.value(5), 2) + kod(d.value(6), 1) + kod(d.value(7), 1) + kod(d.value(8), 1)) + u'|'
                                     + r(d.value(9)) + u'|' + r(d.value(10)) + u'|' + r(d.value(11)) + u'|' + r(d.value(12)),
                                 r(d.value(9)), d.value(3).toDouble(), d.value(13).toDouble()});
    for (const QVariantList &f : rows(QStringLiteral("select idvl, objed, zmluva, ico, sk_tot, uhradene, stavuhr, dat_pln from ") + predpisy))
        if (t(f.value(7)).right(4) == rok)
            k.faktury.push_back({f.value(0).toString(), f.value(1).toString(), f.value(2).toString(), f.value(3).toString(), f.value(3).isNull(), f.value(4).toDouble(),
                                 f.value(5).toDouble() != 0, t(f.value(6)) == u"U"});
    // In the order the database sorts their ids, those it weighs alike by their characters' codes.
    std::stable_sort(k.faktury.begin(), k.faktury.end(), [](const Faktura &a, const Faktura &b) {
        const int c = sql::collationCompare(a.idvl, b.idvl);
        return c != 0 ? c < 0 : a.idvl < b.idvl;
    });
    for (const QVariantList &d : rows(QStringLiteral("select IDdc, IDPAR, varsymdc from ") + dennik))
        k.riadky.push_back({d.value(0).toString(), d.value(1).toString(), d.value(2).toString(), d.value(0).isNull(), d.value(1).isNull()});
    for (const QVariantList &p : rows(QStringLiteral("select IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro from ") + rozpisy))
        k.rozpisy.push_back({p.value(0).toString(), p.value(1).toString(), p.value(2).toInt(), p.value(1).isNull(), p.value(2).isNull(),
                             r(p.value(3)) + u'|' + r(p.value(4)) + u'|' + r(p.value(5)) + u'|' + r(p.value(6)) + u'|' + r(p.value(7)) + u'|' + r(p.value(8)),
                             r(p.value(5)), p.value(9).toDouble(), kluc(p.value(10).toString()), p.value(0).isNull()});
    for (const QVariantList &p : rows(QStringLiteral("select id, objed, porro, idpolro from ") + pary))
        k.pary.push_back({p.value(0).toString(), p.value(1).toString(), p.value(3).toString(), p.value(2).toInt(), p.value(0).isNull() || p.value(2).isNull(),
                          p.value(3).isNull()});
    return k;
}

// A line number as the database's str() writes it: right-aligned in ten places, ten asterisks
// where it does not fit.
inline QString str10(int n)
{
    const QString s = QString::number(n);
    return s.size() > 10 ? QString(10, u'*') : s.rightJustified(10, u' ');
}

// Whether the hand pair names the posting: its id and line number joined against the posting's
// header and line number joined, with the posting's id after each where the pair's is filled (as
// len() counts it: blanks after it aside), as a plain = compares the joined texts.
inline bool nazyva(const Par &r, const Rozpis &p)
{
    if (r.bezKluca || r.bezIdRozpisu || p.bezHlavicky || p.bezPorro)
        return false;
    if (rtrim(r.idpolro).isEmpty())
        return rovne(r.hlavicka + str10(r.porro)) == rovne(p.hlavicka + str10(p.porro));
    return !p.bezRiadku && rovne(r.hlavicka + str10(r.porro) + r.idpolro) == rovne(p.hlavicka + str10(p.porro) + p.riadokDennika);
}

// The journal lines of a posting: every line bearing its link (IDPOLro=IDdc).
inline std::vector<const RiadokDennika *> riadkyRozpisu(const Kniha &k, const Rozpis &p)
{
    std::vector<const RiadokDennika *> out;
    for (const RiadokDennika &r : k.riadky)
        if (!p.bezRiadku && !r.bezId && rovne(r.id) == rovne(p.riadokDennika))
            out.push_back(&r);
    return out;
}

// The invoices of the year a posting's journal lines settle (IDPAR=idvl), each once, in their order.
inline std::vector<const Faktura *> fakturyRozpisu(const Kniha &k, const Rozpis &p)
{
    std::vector<const Faktura *> out;
    const std::vector<const RiadokDennika *> riadky = riadkyRozpisu(k, p);
    for (const Faktura &f : k.faktury)
        for (const RiadokDennika *r : riadky)
            if (!r->bezFaktury && rovne(f.idvl) == rovne(r->faktura)) {
                out.push_back(&f);
                break;
            }
    return out;
}

inline Rozuctovanie rozuctuj(const Kniha &k)
{
    Rozuctovanie out;
    out.zaplatene.assign(k.doklady.size(), 0.0);
    const auto cislo = [&](int d) { return kluc(k.doklady[d].cislo); };
    const auto je1105 = [&](int d) { return k.doklady[d].hs == u"1105"; };

    // What the invoices' totals gave each document, whether it took its share or not: the
    // totals are shared among all the documents of a number, those outside centre 1105 leaving
    // theirs untaken, and each total finds what the earlier ones gave.
    std::vector<double> zFaktur(k.doklady.size(), 0.0);
    // What the postings credited each document, which a total's share counts as paid.
    std::vector<double> zRozpisov(k.doklady.size(), 0.0);
    // The documents `kandidati` (index, place in its list) share `suma` in order; each takes up
    // to what is left unpaid of its amount (of a total: what the totals left of it), the last
    // whatever is left. `berie`: who takes.
    const auto rozdel = [&](std::vector<std::pair<int, int>> kandidati, double suma, int zdroj, const QString &faktura,
                            const std::function<bool(int)> &berie) {
        std::sort(kandidati.begin(), kandidati.end(), [&](const auto &a, const auto &b) {
            const Doklad &x = k.doklady[a.first], &y = k.doklady[b.first];
            if (x.agenda != y.agenda)
                return x.agenda < y.agenda;
            if (a.second != b.second)
                return a.second < b.second;
            return poradieZapisu(x.tmst) < poradieZapisu(y.tmst);
        });
        double zostava = suma;
        for (std::size_t i = 0; i < kandidati.size(); ++i) {
            const int d = kandidati[i].first;
            const double nezaplatene = std::max(0.0, std::max(k.doklady[d].suma, 0.0) - (zdroj < 0 ? zFaktur[d] + zRozpisov[d] : out.zaplatene[d]));
            const double podiel = i + 1 == kandidati.size() ? zostava : std::clamp(zostava, 0.0, nezaplatene);
            zostava -= podiel;
            if (zdroj < 0)
                zFaktur[d] += podiel;
            if (berie(d)) {
                out.zaplatene[d] += podiel;
                out.pripisania.push_back({zdroj, faktura, d, podiel});
            }
        }
    };
    // One candidate per document, at its first place.
    const auto pridaj = [](std::vector<std::pair<int, int>> &v, int d, int miesto) {
        for (auto &c : v)
            if (c.first == d) {
                c.second = std::min(c.second, miesto);
                return;
            }
        v.push_back({d, miesto});
    };
    // The documents of the invoice's column (contracts by zmluva, the others by objed) of its
    // partner, with their places in the column's list.
    const auto zFaktury = [&](const Faktura &f, bool zmluva, const std::function<bool(int)> &aj, std::vector<std::pair<int, int>> &v) {
        const Cisla c = cislaStlpca(zmluva ? f.zmluva : f.objed, zmluva);
        for (int d = 0; d < int(k.doklady.size()); ++d) {
            const Doklad &x = k.doklady[d];
            if ((x.agenda == Zmluvy) != zmluva || x.bezPartnera || f.bezPartnera || sql::collationKey(x.partner) != kluc(f.ico) || !aj(d))
                continue;
            const int miesto = int(c.cisla.indexOf(c.zoznam || zmluva ? cislo(d) : sql::collationKey(x.cislo)));
            if (miesto >= 0)
                pridaj(v, d, miesto);
        }
    };
    // Whether the invoice reaches documents of its partner through both its columns (on any
    // line): it is then shared by itself among all of them, by agenda, then as entered.
    const auto obochStlpcov = [&](const Faktura &f) {
        std::vector<std::pair<int, int>> objed, zmluva;
        zFaktury(f, false, [](int) { return true; }, objed);
        zFaktury(f, true, [](int) { return true; }, zmluva);
        return !objed.empty() && !zmluva.empty();
    };
    const auto bezMiesta = [](std::vector<std::pair<int, int>> &v) {
        for (auto &c : v)
            c.second = 0;
    };
    const auto parovany = [&](const Rozpis &p) {
        QStringList cisla, texty;
        for (const Par &r : k.pary)
            if (nazyva(r, p) && !orez(r.cislo).isEmpty() && !cisla.contains(kluc(r.cislo))) {
                cisla << kluc(r.cislo);
                texty << orez(r.cislo);
            }
        // Sorted as the database sorts them (the office's collation), not by their keys.
        std::stable_sort(texty.begin(), texty.end(), [](const QString &a, const QString &b) { return sql::collationCompare(a, b) < 0; });
        cisla.clear();
        for (const QString &t : std::as_const(texty))
            cisla << kluc(t);
        return cisla;
    };
    bool rok1105 = false;
    for (const Rozpis &p : k.rozpisy)
        rok1105 = rok1105 || p.hs == u"1105";

    // The counted postings, each with the documents it reaches and the kind of its widest route.
    struct Platba {
        int rozpis;
        int druh; // 0 one number, 1 both columns, 2 a list, 3 hand pairs, 4 the cash desk
        std::vector<std::pair<int, int>> doklady;
    };
    std::vector<Platba> platby;
    for (int i = 0; i < int(k.rozpisy.size()); ++i) {
        const Rozpis &p = k.rozpisy[i];
        if (!p.zapocitany())
            continue;
        const auto naRiadku = [&](int d) { return k.doklady[d].riadok == p.riadok; };
        Platba pl{i, 0, {}};
        if (const QStringList cisla = parovany(p); !cisla.isEmpty()) {
            pl.druh = 3;
            for (int d = 0; d < int(k.doklady.size()); ++d)
                if (const int m = int(cisla.indexOf(cislo(d))); m >= 0 && (naRiadku(d) || je1105(d)))
                    pridaj(pl.doklady, d, m);
            // Kept where it reaches nobody too: it pays through its hand pairs alone.
            platby.push_back(pl);
            continue;
        }
        // Through every invoice its journal lines settle, the kind its widest.
        for (const Faktura *f : fakturyRozpisu(k, p)) {
            const Cisla objed = cislaStlpca(f->objed, false), zmluva = cislaStlpca(f->zmluva, true);
            const bool oboch = obochStlpcov(*f);
            std::vector<std::pair<int, int>> v;
            for (bool z : {false, true}) {
                const Cisla &c = z ? zmluva : objed;
                if (c.cisla.isEmpty() || !(c.zoznam ? f->stavU : f->uhradena))
                    continue;
                // Centre 1105 takes a posting of an invoice only through a list.
                const bool aj1105 = c.zoznam && !oboch;
                zFaktury(*f, z, [&](int d) { return naRiadku(d) && (aj1105 || !je1105(d)); }, v);
            }
            if (oboch)
                bezMiesta(v);
            for (const auto &[d, miesto] : v)
                pridaj(pl.doklady, d, miesto);
            pl.druh = std::max(pl.druh, oboch ? 1 : (objed.zoznam || zmluva.zoznam) ? 2 : 0);
        }
        const bool zFaktur = !pl.doklady.empty();
        for (const RiadokDennika *r : riadkyRozpisu(k, p))
            if (!orez(r->varsym).isEmpty()) {
                const QString c = kluc(QStringLiteral("P") + orez(r->varsym));
                if (!zFaktur)
                    pl.druh = 4;
                for (int d = 0; d < int(k.doklady.size()); ++d)
                    if (k.doklady[d].agenda == Platobne && cislo(d) == c && (je1105(d) ? rok1105 : naRiadku(d)))
                        pridaj(pl.doklady, d, 0);
            }
        if (!pl.doklady.empty())
            platby.push_back(pl);
    }
    std::stable_sort(platby.begin(), platby.end(), [&](const Platba &a, const Platba &b) {
        if (a.druh != b.druh)
            return a.druh < b.druh;
        const Rozpis &x = k.rozpisy[a.rozpis], &y = k.rozpisy[b.rozpis];
        if (orez(x.riadokDennika) != orez(y.riadokDennika))
            return orez(x.riadokDennika) < orez(y.riadokDennika);
        return x.porro < y.porro;
    });
    for (const Platba &pl : platby)
        if (!pl.doklady.empty())
            rozdel(pl.doklady, k.rozpisy[pl.rozpis].suma, pl.rozpis, QString(), [](int) { return true; });

    // What the postings credited each document.
    zRozpisov = out.zaplatene;
    // The invoices' totals of centre 1105, each less its counted postings that pay otherwise:
    // those a hand pair names, and those that pay a document by any route.
    for (const Faktura &f : k.faktury) {
        double parovane = 0;
        for (const Platba &pl : platby) {
            const std::vector<const Faktura *> faktury = fakturyRozpisu(k, k.rozpisy[pl.rozpis]);
            if (std::find(faktury.begin(), faktury.end(), &f) != faktury.end() && (pl.druh == 3 || !pl.doklady.empty()))
                parovane += k.rozpisy[pl.rozpis].suma;
        }
        const double suma = std::clamp(f.spolu - parovane, std::min(0.0, f.spolu), std::max(0.0, f.spolu));
        const auto vsetky = [](int) { return true; };
        std::vector<std::pair<int, int>> objed, zmluva;
        zFaktury(f, false, vsetky, objed);
        zFaktury(f, true, vsetky, zmluva);
        if (!objed.empty() && !zmluva.empty()) {
            for (const auto &c : zmluva)
                objed.push_back(c);
            bezMiesta(objed);
            rozdel(objed, suma, -1, f.idvl, je1105);
            continue;
        }
        for (bool z : {false, true})
            if (const Cisla c = cislaStlpca(z ? f.zmluva : f.objed, z); !c.zoznam && !c.cisla.isEmpty())
                rozdel(z ? zmluva : objed, suma, -1, f.idvl, je1105);
    }

    return out;
}

} // namespace platby
