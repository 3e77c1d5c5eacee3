#include "reconciliation/CitaniaKnihy.h"

#include "budget/SpojeUctovnictva.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Suma.h"
#include "core/UTILITY.h"
#include "platform/sql/collation.h"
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
            // them, each column as the statements compare it (klucRiadku); a code that is NULL
            // matches no posting. Codes of ASCII are joined from the row's bytes, the line's many
            // documents sharing one copy of the key.
            bool bezKodu = false, ascii = true;
            klucLatin.clear();
            for (const auto &stlpec : poziciePoli) {
                for (const auto &[pozicia, sirka] : stlpec) {
                    std::string_view t;
                    if (ascii && asciiText(q, 5 + pozicia, t)) {
                        klucLatin.append(t);
                        if (int(t.size()) < sirka)
                            klucLatin.append(std::size_t(sirka) - t.size(), ' ');
                    } else {
                        ascii = false;
                    }
                }
                klucLatin += koniecStlpca;
            }
            QString kluc;
            if (!ascii) {
                QStringList stlpce;
                for (const auto &stlpec : poziciePoli) {
                    QString hodnota;
                    for (const auto &[pozicia, sirka] : stlpec) {
                        const QVariant v = q.value(5 + pozicia);
                        bezKodu = bezKodu || v.isNull();
                        hodnota += v.toString().leftJustified(sirka, u' ', false);
                    }
                    stlpce << hodnota;
                }
                kluc = klucRiadku(stlpce);
            }
            Doklad d;
            d.cisloVpravo = klucStlpca(q, 2, true);
            d.cisloKluc = klucStlpca(q, 2);
            d.partner = partnerStlpca(q, 3, true, bezPartneraDokladu);
            d.riadok = bezKodu ? QStringLiteral("\x01") : ascii ? posledny.kluc(klucLatin) : kluc;
            d.centrum1105 = klucStlpca(q, 5 + hs, true) == u"1105";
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
    // Every invoice counts, two the collation weighs alike too (a journal line naming that id
    // settles both); the ids each with its text as stored, for their order.
    std::vector<QString> texty;
    faktury_.reserve(faktury_.size() + std::size_t(q.recCount()));
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            Faktura f;
            f.id = q.isNull(1) ? QString() : klucStlpca(q, 1, true);
            f.objed = cislaStlpca(q.text(2), false);
            f.zmluva = cislaStlpca(q.text(3), true);
            f.partner = partnerStlpca(q, 4, false, bezPartneraFaktury);
            const QVariant spolu = q.value(5);
            f.spolu = centy(spolu);
            f.spoluPresne = desatinyTisicin(spolu);
            f.uhradena = !Suma::zHodnoty(q.value(6), Suma::Databaza).jeNula();
            f.stavU = klucStlpca(q, 7) == u"U";
            texty.push_back(q.text(1));
            faktury_.push_back(std::move(f));
        }
    q.close();
    // In the order the database sorts their ids (sql::collationCompare), those it weighs alike
    // by their characters' codes, so that the order never rests on how the rows were read.
    {
        std::vector<int> poradie(faktury_.size());
        for (int i = 0; i < int(poradie.size()); ++i)
            poradie[std::size_t(i)] = i;
        std::stable_sort(poradie.begin(), poradie.end(), [&texty](int x, int y) {
            const QString &a = texty[std::size_t(x)], &b = texty[std::size_t(y)];
            const int c = sql::collationCompare(a, b);
            return c != 0 ? c < 0 : a < b;
        });
        std::vector<Faktura> zoradene;
        zoradene.reserve(faktury_.size());
        for (const int i : poradie)
            zoradene.push_back(std::move(faktury_[std::size_t(i)]));
        faktury_ = std::move(zoradene);
    }
    for (int i = 0; i < int(faktury_.size()); ++i)
        if (!faktury_[std::size_t(i)].id.isNull())
            fakturyPodlaId_[faktury_[std::size_t(i)].id].push_back(i);

    // The documents each invoice names, among those read, as the statements compare them (the
    // collation's case aside, blanks as said): of its partner, orders, miscellaneous documents
    // and vouchers by objed, contracts by zmluva; a column naming one number names the documents
    // of that number (objed trimmed on the right only, as a document's number is), a list the
    // documents of each of its numbers trimmed, at its place in the list.
    for (Faktura &f : faktury_) {
        for (const bool z : {false, true}) {
            const CislaStlpca &c = z ? f.zmluva : f.objed;
            for (int m = 0; m < c.kluce.size(); ++m)
                for (const int d : dokladyPod(podlaCisla_, c.kluce.at(m)))
                    if ((doklady_[d].agenda == MiestoAgendy::Zmluvy) == z && doklady_[d].partner == f.partner
                        && (c.zoznam || z || doklady_[d].cisloVpravo == c.jedno))
                        f.menovane.push_back({z, d, c.zoznam ? m : 0});
        }
    }
    return true;
}

bool Uctovanie::citajRiadkyDennika()
{
    // Each journal line by its id as the postings' link compares it (IDPOLro=IDdc): the invoice
    // it settles (IDPAR=idvl) and the voucher number its cash-desk link names. Several lines may
    // bear one id (the accounting system keeps no unique key on it): a posting then belongs to
    // each of them.
    const QString dc = QStringLiteral("dc");
    sql::Select q(*kontext_.spojenie, QStringLiteral("select dc.") + stlpecNa(rozpisRiadku) + QStringLiteral(", dc.") + stlpecZ(riadokFaktury) + QStringLiteral(", ")
                                           + cisloPokladne(dc) + QStringLiteral(" from ") + transRoku(kontext_, "trans_dc") + QStringLiteral(" dc where 1=1")
                                           + lenRiadkyDennika(dc));
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            if (q.isNull(1))
                continue;
            RiadokDennika r;
            if (!q.isNull(2))
                r.faktura = klucStlpca(q, 2, true);
            if (const QString c = orezanyText(q, 3); c.size() > 1) {
                r.pokladna = c;
                r.pokladnaKluc = klucCisla(c);
            }
            riadkyDennika_[klucStlpca(q, 1, true)].push_back(std::move(r));
        }
    return true;
}

bool Uctovanie::citajRozpisy()
{
    if (!citajRiadkyDennika())
        return false;
    const QString ro = QStringLiteral("ro");
    QStringList kluc;
    for (const StlpecKluca &s : klucRozpisu)
        kluc << ro + u'.' + QString::fromLatin1(s.rozpis);
    sql::Select q(*kontext_.spojenie, QStringLiteral("select ro.IDPOLro, ro.IDHLro, ro.porro, ro.sumaro, case when ") + zapocitanyRozpis(ro)
                                           + QStringLiteral(" then 1 else 0 end, ") + kluc.join(QStringLiteral(", ")) + QStringLiteral(" from ")
                                           + transRoku(kontext_, "trans_ro") + QStringLiteral(" ro where 1=1") + lenRozpisy(ro));
    if (!::citaj(q))
        return false;
    if (q.recCount() > 0)
        rozpisy_.reserve(rozpisy_.size() + std::size_t(q.recCount()));
    std::string klucLatin;
    Posledny posledny;
    static const std::vector<RiadokDennika> ziadne;
    if (q.recCount() > 0)
        for (q.first(); !q.eof(); q.next()) {
            // The key's columns as the documents' codes are joined: from the row's bytes where
            // each is an ASCII text or NULL, the line's many postings sharing one copy of it.
            QString riadok;
            bool bezKodu = false, centrum1105 = false, ascii = true;
            klucLatin.clear();
            for (int i = 0; i < kluc.size() && ascii; ++i) {
                const std::size_t od = klucLatin.size();
                ascii = pripojStlpec(q, 6 + i, klucLatin, bezKodu);
                if (ascii && i == 2)
                    centrum1105 = orezaneVpravo(std::string_view(klucLatin).substr(od)) == "1105";
                klucLatin += koniecStlpca;
            }
            if (ascii) {
                riadok = posledny.kluc(klucLatin);
            } else {
                bezKodu = false;
                QStringList stlpce;
                for (int i = 0; i < kluc.size(); ++i) {
                    const QVariant v = q.value(6 + i);
                    bezKodu = bezKodu || v.isNull();
                    stlpce << v.toString();
                }
                riadok = klucRiadku(stlpce);
                centrum1105 = sql::collationKey(stlpce.at(2)) == u"1105";
            }
            // Whether the year has a posting of centre 1105, in any state: read here where every
            // posting is.
            rok1105_ = rok1105_ || (!ohranicene_ && centrum1105);
            if (bezKodu)
                riadok = QStringLiteral("\x02");
            // Its journal lines, and the invoices they settle, each once.
            const auto riadky = q.isNull(1) ? riadkyDennika_.cend() : riadkyDennika_.constFind(klucStlpca(q, 1, true));
            const std::vector<RiadokDennika> &dennik = riadky == riadkyDennika_.cend() ? ziadne : *riadky;
            QStringList faktury;
            for (const RiadokDennika &d : dennik)
                if (!d.faktura.isEmpty() && !faktury.contains(d.faktura) && fakturyPodlaId_.contains(d.faktura))
                    faktury << d.faktura;
            // What the invoices naming lists are paid in all and on which lines (the rest of
            // the invoices want neither).
            for (const QString &faktura : std::as_const(faktury)) {
                const std::vector<int> &f = dokladyPod(fakturyPodlaId_, faktura);
                if (std::any_of(f.cbegin(), f.cend(), [this](int i) { return faktury_[std::size_t(i)].objed.zoznam || faktury_[std::size_t(i)].zmluva.zoznam; })) {
                    rozpisyFaktur_[faktura] += desatinyTisicin(q.value(4));
                    riadkyFaktur_[faktura].insert(riadok);
                }
            }
            if (q.value(5).toInt() != 1)
                continue;
            Rozpis r;
            r.riadokDennika = orezanyText(q, 1);
            r.hlavicka = orezanyText(q, 2);
            r.porro = q.value(3).toInt();
            r.kluc = rozpisKluc(q.isNull(1) ? QString() : klucStlpca(q, 1, true), q.isNull(2) ? QString() : klucStlpca(q, 2, true), r.porro);
            r.suma = centy(q.value(4));
            r.faktury = std::move(faktury);
            for (const RiadokDennika &d : dennik)
                if (!d.pokladna.isEmpty() && !r.pokladneKluce.contains(d.pokladnaKluc)) {
                    r.pokladne << d.pokladna;
                    r.pokladneKluce << d.pokladnaKluc;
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
                QStringList &cisla = pary_[rozpisKluc(q.isNull(1) ? QString() : klucStlpca(q, 1, true), q.isNull(2) ? QString() : klucStlpca(q, 2, true),
                                                      q.value(3).toInt())];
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
        for (const QString &c : r.pokladneKluce)
            nazvane.insert(c);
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
    p.faktury = std::move(faktury_);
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
