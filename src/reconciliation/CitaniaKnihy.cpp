#include "reconciliation/CitaniaKnihy.h"

#include "budget/SpojeUctovnictva.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Suma.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"
#include "reconciliation/BehPrepoctu.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace kniha {

namespace {

// A partner's mark where it is NULL: a document's and an invoice's differ, so that neither
// equals anything.
const QString bezPartneraDokladu = QStringLiteral("\x02d"), bezPartneraFaktury = QStringLiteral("\x02f");

} // namespace

bool Uctovanie::citaj(const std::optional<QSet<QString>> &cisla)
{
    if (cisla && !uzavri(*cisla))
        return false;
    return citajDoklady() && citajFaktury() && citajRozpisy() && citajPary() && citajPokladnu();
}

QString Uctovanie::cisloJe(int a, const QString &cislo, bool lenVpravo, bool celym) const
{
    const QString text = lenVpravo ? QString(QStringLiteral("RTrim(d.cislo)=RTrim(") + cislo + u')')
                                   : QString(QStringLiteral("LTrim(RTrim(d.cislo))=LTrim(RTrim(") + cislo + QStringLiteral("))"));
    return celym && agendy_.at(a) == QLatin1String("objednavky")
               ? QStringLiteral("d.cislo=try_convert(bigint, LTrim(RTrim(") + cislo + QStringLiteral("))) and ") + text
               : text;
}

bool Uctovanie::citajDoklady(const QString &dotaz, int a, const std::function<void(const sql::Select &, int)> &riadok)
{
    sql::Select q(*kontext_.spojenie, dotaz);
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next())
            if (const int d = podlaKluca_[std::size_t(a)].value(q.value(2).toString(), -1); d >= 0)
                riadok(q, d);
    return true;
}

bool Uctovanie::citajDoklady()
{
    QStringList kody;
    for (const char *k : kodyRiadku)
        kody << QString::fromLatin1(k);
    // For each of the postings' key columns, the places of its codes among those read and their widths.
    std::vector<std::vector<std::pair<int, int>>> poziciePoli;
    for (const StlpecKluca &s : klucRozpisu) {
        poziciePoli.emplace_back();
        for (const KodKluca &k : s.kody)
            if (k.stlpec)
                poziciePoli.back().push_back({int(kody.indexOf(QString::fromLatin1(k.stlpec))), k.sirka});
    }
    const int hs = int(kody.indexOf(QStringLiteral("hs")));
    std::string klucLatin;
    Posledny posledny;
    podlaKluca_.resize(std::size_t(agendy_.size()));
    for (int a = 0; a < agendy_.size(); ++a) {
        sql::Select q(*kontext_.spojenie, QStringLiteral("select tmst, cislo, rodcis, p_dan, ") + kody.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                                               + tabulkaAgendy(kontext_, agendy_.at(a)) + QStringLiteral(" d where 1=1") + lenDoklady(a));
        if (!::citaj(q))
            return false;
        if (q.recCount() == 0)
            continue;
        // Grown by half at least, so that the year's many orders read first are moved once at
        // most, not again for each agenda after them.
        if (const std::size_t treba = doklady_.size() + std::size_t(q.recCount()); doklady_.capacity() < treba)
            doklady_.reserve(std::max(treba, doklady_.capacity() + doklady_.capacity() / 2));
        podlaKluca_[std::size_t(a)].reserve(q.recCount());
        podlaCisla_.reserve(podlaCisla_.size() + q.recCount());
        for (q.first(); !q.eof(); q.next()) {
            // The line's codes, each padded to its width, joined as the postings' columns join
            // them; a code that is NULL matches no posting. Codes of ASCII are joined from the
            // row's bytes, the line's many documents sharing one copy of the key.
            bool bezKodu = false, ascii = true;
            klucLatin.clear();
            for (const auto &stlpec : poziciePoli) {
                if (&stlpec != &poziciePoli.front())
                    klucLatin += '|';
                const std::size_t od = klucLatin.size();
                for (const auto &[pozicia, sirka] : stlpec) {
                    std::string_view t;
                    if (asciiText(q, 5 + pozicia, t)) {
                        klucLatin.append(t);
                        if (int(t.size()) < sirka)
                            klucLatin.append(std::size_t(sirka) - t.size(), ' ');
                    } else {
                        ascii = false;
                    }
                }
                const std::size_t n = orezaneVpravo(std::string_view(klucLatin).substr(od)).size();
                klucLatin.resize(od + n);
                naVelke(klucLatin.data() + od, n);
            }
            QString kluc;
            if (!ascii) {
                for (const auto &stlpec : poziciePoli) {
                    QString hodnota;
                    for (const auto &[pozicia, sirka] : stlpec) {
                        const QVariant v = q.value(5 + pozicia);
                        bezKodu = bezKodu || v.isNull();
                        hodnota += v.toString().leftJustified(sirka, u' ', false);
                    }
                    if (!kluc.isEmpty() || &stlpec != &poziciePoli.front())
                        kluc += u'|';
                    kluc += vpravoOrezane(hodnota).toUpper();
                }
            }
            Doklad d;
            d.cisloVpravo = klucStlpca(q, 2, true);
            d.cisloKluc = klucStlpca(q, 2);
            d.partner = partnerStlpca(q, 3, true, bezPartneraDokladu);
            d.riadok = bezKodu ? QStringLiteral("\x01") : ascii ? posledny.text(klucLatin) : kluc;
            d.centrum1105 = orezanyText(q, 5 + hs) == u"1105";
            d.suma = std::max(centy(q.value(4)), Centy());
            const QString tmst = q.text(1);
            d.poradie = poradieZapisu(tmst);
            const int i = int(doklady_.size());
            const QString cislo = orezanyText(q, 2);
            if (!cislo.isEmpty())
                podlaCisla_[d.cisloKluc].push_back(i);
            d.agenda = MiestoAgendy(a);
            d.tmst = tmst;
            d.cislo = cislo;
            doklady_.push_back(std::move(d));
            podlaKluca_[std::size_t(a)].insert(tmst, i);
        }
    }
    return true;
}

bool Uctovanie::citajFaktury()
{
    const QString id = stlpecNa(riadokFaktury);
    sql::Select q(*kontext_.spojenie, QStringLiteral("select ") + id + QStringLiteral(", objed, zmluva, ico, sk_tot, uhradene, stavuhr from ") + PREDPISY(kontext_)
                                           + rokPredpisu(kontext_) + lenFaktury(id) + QStringLiteral(" order by ") + id);
    if (!::citaj(q))
        return false;
    // Made once at its size and each invoice moved in: an invoice holds its lists of numbers.
    faktury_.reserve(faktury_.size() + q.recCount());
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            Faktura f;
            f.id = klucStlpca(q, 1);
            f.objed = cislaStlpca(q.text(2), false);
            f.zmluva = cislaStlpca(q.text(3), true);
            f.partner = partnerStlpca(q, 4, false, bezPartneraFaktury);
            const QVariant spolu = q.value(5);
            f.spolu = centy(spolu);
            f.spoluPresne = desatinyTisicin(spolu);
            f.uhradena = !Suma::zHodnoty(q.value(6), Suma::Databaza).jeNula();
            f.stavU = klucStlpca(q, 7) == u"U";
            if (const auto it = faktury_.find(f.id); it != faktury_.end()) {
                *it = std::move(f);
            } else {
                poradieFaktur_ << f.id;
                QString id = f.id;
                faktury_.emplace(std::move(id), std::move(f));
            }
        }
    q.close();

    // The documents each invoice names, among those read, as the statements compare them (the
    // collation's case aside, blanks as said): of its partner, orders, miscellaneous documents
    // and vouchers by objed, contracts by zmluva; a column naming one number names the documents
    // of that number (objed trimmed on the right only, as a document's number is), a list the
    // documents of each of its numbers trimmed, at its place in the list.
    for (auto it = faktury_.begin(); it != faktury_.end(); ++it) {
        Faktura &f = *it;
        for (const bool z : {false, true}) {
            const CislaStlpca &c = z ? f.zmluva : f.objed;
            for (int m = 0; m < c.kluce.size(); ++m)
                for (const int d : dokladyPod(podlaCisla_, c.kluce.at(m)))
                    if ((doklady_[d].agenda == MiestoAgendy::Zmluvy) == z && doklady_[d].partner == f.partner
                        && (c.zoznam || z || doklady_[d].cisloVpravo == c.jedno))
                        f.menovane.push_back({z, d, c.zoznam ? m : 0});
        }
    }
    for (const QString &id : std::as_const(poradieFaktur_))
        vPoradi_.push_back(&faktury_.find(id).value());
    return true;
}

bool Uctovanie::citajRozpisy()
{
    const QString ro = QStringLiteral("ro"), dc = QStringLiteral("dc");
    QStringList kluc;
    for (const StlpecKluca &s : klucRozpisu)
        kluc << ro + u'.' + QString::fromLatin1(s.rozpis);
    sql::Select q(*kontext_.spojenie, QStringLiteral("select ro.IDPOLro, ro.IDHLro, ro.porro, ro.sumaro, case when ") + zapocitanyRozpis(ro)
                                           + QStringLiteral(" then 1 else 0 end, dc.") + stlpceZ(riadokFaktury).value(0) + QStringLiteral(", ")
                                           + cisloPokladne(dc) + QStringLiteral(", ") + kluc.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                                           + transRoku(kontext_, "trans_ro") + QStringLiteral(" ro left join ") + transRoku(kontext_, "trans_dc") + u' ' + dc
                                           + QStringLiteral(" on ") + spojene(rozpisRiadku, ro, dc) + QStringLiteral(" where 1=1") + lenRozpisy(ro));
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        rozpisy_.reserve(rozpisy_.size() + std::size_t(q.recCount()));
    std::string klucLatin;
    Posledny posledny;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            // The key's columns as the documents' codes are joined: from the row's bytes where
            // each is an ASCII text or NULL, the line's many postings sharing one copy of it.
            QString riadok;
            bool bezKodu = false, centrum1105 = false, ascii = true;
            klucLatin.clear();
            for (int i = 0; i < kluc.size() && ascii; ++i) {
                if (i > 0)
                    klucLatin += '|';
                const std::size_t od = klucLatin.size();
                ascii = pripojStlpec(q, 8 + i, klucLatin, bezKodu);
                if (ascii && i == 2)
                    centrum1105 = orezane(std::string_view(klucLatin).substr(od)) == "1105";
            }
            if (ascii) {
                riadok = posledny.text(klucLatin);
            } else {
                bezKodu = centrum1105 = false;
                for (int i = 0; i < kluc.size(); ++i) {
                    const QVariant v = q.value(8 + i);
                    bezKodu = bezKodu || v.isNull();
                    const QString kod = akoStlpec(v);
                    if (i > 0)
                        riadok += u'|';
                    riadok += kod;
                    if (i == 2)
                        centrum1105 = kod.trimmed() == u"1105";
                }
            }
            // Whether the year has a posting of centre 1105, in any state: read here where every
            // posting is.
            rok1105_ = rok1105_ || (!ohranicene_ && centrum1105);
            if (bezKodu)
                riadok = QStringLiteral("\x02");
            // What the invoices naming lists are paid in all and on which lines (the rest of
            // the invoices want neither).
            const QString faktura = klucStlpca(q, 6);
            if (!faktura.isEmpty())
                if (const auto f = faktury_.constFind(faktura); f != faktury_.cend() && (f->objed.zoznam || f->zmluva.zoznam)) {
                    rozpisyFaktur_[faktura] += desatinyTisicin(q.value(4));
                    riadkyFaktur_[faktura].insert(riadok);
                }
            if (q.value(5).toInt() != 1)
                continue;
            Rozpis r;
            r.riadokDennika = orezanyText(q, 1);
            r.hlavicka = orezanyText(q, 2);
            r.porro = q.value(3).toInt();
            r.suma = centy(q.value(4));
            r.faktura = faktura;
            if (const QString c = orezanyText(q, 7); c.size() > 1) {
                r.pokladna = c;
                r.pokladnaKluc = klucCisla(c);
            }
            r.riadok = riadok;
            r.centrum1105 = centrum1105;
            rozpisy_.push_back(std::move(r));
        }
    return true;
}


bool Uctovanie::citajPary()
{
    // The counted postings the hand pairs name, each with the pairs' numbers: a pair without a
    // posting id names those of its header and line number, one with it that posting alone.
    const QString fk = tabulkaUctovnictva(kontext_, TabulkaUctovnictva::RucnePary), ro = transRoku(kontext_, "trans_ro");
    QStringList casti;
    for (const DruhParu druh : {DruhParu::NaRozpisy, DruhParu::NaRozpis})
        casti << QStringLiteral("select ro.IDPOLro, ro.IDHLro, ro.porro, LTrim(RTrim(p.") + parovaciStlpec() + QStringLiteral(")) from ") + ro
                     + QStringLiteral(" ro, (select * from ") + fk + QStringLiteral(" where ") + druhParu(druh) + QStringLiteral(") p where ")
                     + zapocitanyRozpis(QStringLiteral("ro")) + QStringLiteral(" and ") + spojene(spojParu(druh), QStringLiteral("p"), QStringLiteral("ro"))
                     + lenRozpisy(QStringLiteral("ro"));
    sql::Select q(*kontext_.spojenie, casti.join(QStringLiteral(" union all ")));
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next())
            if (const QString c = q.value(4).toString(); !c.isEmpty()) {
                QStringList &cisla = pary_[rozpisKluc(klucCisla(q.value(1).toString()), klucCisla(q.value(2).toString()), q.value(3).toInt())];
                if (!cisla.contains(c))
                    cisla << c;
            }
    q.close();
    // The documents of every agenda a hand pair's number names, the numbers compared as texts
    // (an order's too: a number only the collation reads as the order's names it); each pair's
    // number as it is written, since numbers the collation reads alike are one to a distinct.
    for (int a = 0; a < agendy_.size(); ++a)
        if (!citajDoklady(QStringLiteral("select n.c, d.tmst from (select LTrim(RTrim(") + parovaciStlpec() + QStringLiteral(")) as c from ") + fk
                              + QStringLiteral(") n, ") + tabulkaAgendy(kontext_, agendy_.at(a)) + QStringLiteral(" d where ")
                              + cisloJe(a, QStringLiteral("n.c"), false, false) + lenDoklady(a),
                          a, [&](const sql::Select &r, int d) {
                              std::vector<int> &v = dokladyParov_[r.value(1).toString()];
                              if (std::find(v.begin(), v.end(), d) == v.end())
                                  v.push_back(d);
                          }))
            return false;
    return true;
}

bool Uctovanie::citajPokladnu()
{
    // The vouchers a counted posting's cash-desk line names ("P" and its variable symbol), among
    // the vouchers read (a bounded read takes the numbers the journal lines name), by their
    // number trimmed as the statements compare it; and whether a voucher of centre 1105 is so
    // reached (the cash desk reaches such a voucher on any line where the year has a posting of
    // the centre).
    QSet<QString> nazvane;
    for (const Rozpis &r : rozpisy_)
        if (!r.pokladna.isEmpty())
            nazvane.insert(r.pokladnaKluc);
    bool centrum = false;
    for (int d = 0; d < int(doklady_.size()); ++d)
        if (doklady_[d].agenda == MiestoAgendy::Platobne && nazvane.contains(doklady_[d].cisloKluc)) {
            poukazky_[doklady_[d].cisloKluc].push_back(d);
            centrum = centrum || doklady_[d].centrum1105;
        }
    // Asked only where a voucher of the centre is reached and not every posting was read.
    if (!centrum || !ohranicene_)
        return true;
    sql::Select q(*kontext_.spojenie, QStringLiteral("select count(*) from ") + tabulkaAgendy(kontext_, agendy_.at(int(MiestoAgendy::Platobne))) + QStringLiteral(" where hs='1105' and ")
                                           + obmedzenieNaRozpisoch(QString(), transRoku(kontext_, "trans_ro")));
    if (!::citaj(q) || q.recCount() == 0)
        return false;
    rok1105_ = q.value(1).toLongLong() > 0;
    return true;
}

Platby Uctovanie::platby()
{
    Platby p;
    p.doklady = std::move(doklady_);
    p.faktury.reserve(vPoradi_.size());
    for (Faktura *f : vPoradi_)
        p.faktury.push_back(std::move(*f));
    p.rozpisy = std::move(rozpisy_);
    p.rozpisyFaktur = std::move(rozpisyFaktur_);
    p.riadkyFaktur = std::move(riadkyFaktur_);
    p.pary = std::move(pary_);
    p.dokladyParov = std::move(dokladyParov_);
    p.poukazky = std::move(poukazky_);
    p.rok1105 = rok1105_;
    return p;
}

} // namespace kniha
