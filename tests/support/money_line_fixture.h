#pragma once

// The office of the money path's tests: a budget line of its own (1,200.00, nothing drawn,
// nothing committed), the accounting control on, and the program's own recomputation and
// budget check of every form; documents stored on the line, the accounting system's payments
// and postings as another process writes them, and what the line's figures are worked out
// from the raw rows.

#include "documents/Korekcia.h"
#include "documents/W_DodZmluvy.h"
#include "documents/W_Rozne.h"
#include "orders/W_Objednavky.h"
#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOknoDotaz.h"
#include "register/ZaklOknoVymaz.h"
#include "budget/CerpanieRozpoctu.h"
#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "support/document_fixture.h"
#include "support/payment_shares.h"
#include "support/test_budget_line.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace moneyline {

// A budget line of its own: 1,200.00, nothing drawn, nothing committed.
inline constexpr double ROZPOCET = 1200.00;
inline const QString DODAVATEL_ICO = QStringLiteral("46123457");
inline const QString klucZaznamu = QStringLiteral("02 Mar 2026 09:00:00:000");

class MoneyLineFixture : public DocumentFormFixture<DokladoveOkno> {
protected:
    void SetUp() override
    {
        DocumentFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year())));
        paymentKinds({QStringLiteral("Hotovosť")});
        underAccountingControl();
        if (HasFatalFailure())
            return;
        // The program as it runs: the reconciliation's recomputation and the real budget
        // check of every form.
        registrujKontroly();
        registrujObjednavky();
        registrujDodZmluvy();
        registrujRoznePlatobne();
    }
    void TearDown() override
    {
        obnovKontroluRozpoctu(QStringLiteral("dod_zmluvy"));
        obnovKontroluRozpoctu(QStringLiteral("objednavky"));
        prepoctyRegistra() = {};
        DocumentFormFixture::TearDown();
    }

    // The agenda's recomputation as the register's command makes it.
    static bool prepocitaj(const QString &druh)
    {
        if (druh == u"objednavky")
            return NASTAVZVYSOKOBJEDNAVKY();
        if (druh == u"dod_zmluvy")
            return NASTAVZVYSOKZMLUVY();
        return druh == u"rozne" ? NASTAVZVYSOKROZNE() : NASTAVZVYSOKPLATOBNE();
    }

    static QString acc(const QString &table) { return accountingDatabase() + QStringLiteral(".dbo.") + table; }
    QString tabulka(const QString &druh) const { return druh + (druh == u"objednavky" ? suffix() : year()); }
    static QString cisloDokladu(const QString &druh)
    {
        return druh == u"platobne" ? QStringLiteral("P77") : druh == u"rozne" ? QStringLiteral("R-77") : QStringLiteral("Z-77");
    }

    // A stored document of the kind on the line: its amount, its paid sum as stored; its key
    // and number where given.
    void ulozDoklad(const QString &druh, double suma, double zaplatene, const QString &kluc = klucZaznamu,
                    const QString &cislo = QString())
    {
        ASSERT_TRUE(exec(novyDoklad(druh, suma, zaplatene, kluc, cislo)));
    }
    // The insert of such a document.
    QString novyDoklad(const QString &druh, double suma, double zaplatene, const QString &kluc = klucZaznamu,
                       const QString &cislo = QString()) const
    {
        QString stlpce = QStringLiteral("tmst, rodcis, priezvisko, predmet, datvystav, p_dan, pozn, od, sk, tr, pt, pol, hs,"
                                        " cmbRozp, UhrFakt, SumaFakt, zvysp_dan, cislo, ucet, zdroj, korekcia, kodeu, ico_rc");
        QString hodnoty = sql::quote(kluc) + QStringLiteral(", '") + DODAVATEL_ICO +
                          QStringLiteral("', 'Kancelária Plus s.r.o.', 'Služby', '02.03.2026', ") + sql::number(suma, 2) +
                          QStringLiteral(", '', '01', '1', '1', '6', '637999', '0100', 'Skúšobná položka', ") +
                          sql::number(zaplatene, 2) + u',' + sql::number(zaplatene, 2) + u',' + sql::number(suma - zaplatene, 2) +
                          u',' + sql::quote(cislo.isEmpty() ? cisloDokladu(druh) : cislo) + QStringLiteral(", '501000', '41', 0, '1.1', '") + DODAVATEL_ICO +
                          u'\'';
        if (druh == u"platobne") {
            stlpce += QStringLiteral(", ulica, pscmesto, DruhPlatby, MesiacPlnenia");
            hodnoty += QStringLiteral(", 'Hlavná 45', '040 01 Košice', 'Hotovosť', 3");
        } else if (druh == u"dod_zmluvy") {
            stlpce += QStringLiteral(", ulica, pscmesto, PlatnDo, zvys_splatne, prav");
            hodnoty += QStringLiteral(", 'Hlavná 45', '040 01 Košice', '31.12.2026', 3, '.F.'");
        }
        return QStringLiteral("insert into ") + tabulka(druh) + u'(' + stlpce + QStringLiteral(") values (") + hodnoty + u')';
    }

    // An order on the line, in the orders' table or among the deleted ones: one item line of
    // the amount.
    void ulozObjednavku(const QString &table, const QString &key, int cislo, double suma)
    {
        const QString s = sql::number(suma, 2);
        ASSERT_TRUE(exec(QStringLiteral("insert into ") + table
                         + QStringLiteral(" (tmst, cislo, rodcis, priezvisko, ulica, pscmesto, prav, DatVystav, predmet1, mnozstvo1,"
                                          " mj1, jcena1, spolu1, mnozstvo11, p_dan, uhrfakt, sumafakt, zvysp_dan, korekcia, od, sk,"
                                          " tr, pt, pol, hs, ucet, zdroj, kodeu, cmbRozp, chktextova, MesiacPlnenia, chkzverejnit,"
                                          " ico_rc, idzverejnene) values (")
                         + sql::quote(key) + u',' + QString::number(cislo)
                         + QStringLiteral(", '1', 'Kancelária Plus s.r.o.', 'Hlavná 45', '040 01 Košice', '.T.', '02.03.2026',"
                                          " 'Služby', 1, 'ks', ")
                         + s + u',' + s + QStringLiteral(", 1, ") + s + QStringLiteral(", 0, 0, ") + s
                         + QStringLiteral(", 0, '01', '1', '1', '6', '637999', '0100', '501000', '41', '1.1', 'Skúšobná položka',"
                                          " '.F.', 3, '.F.', '46123457', 0)")));
    }

    // The accounting system's payment of the document's invoice: the invoice, its journal
    // line and the posting on the line, as statements of another process.
    QString platba(const QString &druh, const QString &id, double suma) const
    {
        const QString s = sql::number(suma, 2);
        return QStringLiteral("insert into ") + acc(QStringLiteral("predpisy")) +
               QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, ") +
               (druh == u"dod_zmluvy" ? QStringLiteral("zmluva") : QStringLiteral("objed")) + QStringLiteral(") values ('X") + id +
               QStringLiteral("', 'E") + id + QStringLiteral("', '15.03.") + year() + QStringLiteral("', '") + DODAVATEL_ICO +
               QStringLiteral("', 'Kancelária Plus s.r.o.', ") + s + u',' + s + QStringLiteral(", 'U', ") + sql::quote(cisloDokladu(druh)) +
               QStringLiteral(");\n") + zauctovanie(id, s);
    }
    // A journal line and its posting on the line (the invoice `X<id>`, when there is one).
    QString zauctovanie(const QString &id, const QString &suma) const
    {
        return QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + year()) +
               QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma) values ('D") + id + QStringLiteral("', 'H") + id + QStringLiteral("', 'X") +
               id + QStringLiteral("', ") + suma + QStringLiteral(");\n") + QStringLiteral("insert into ") +
               acc(QStringLiteral("trans_ro") + year()) +
               QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values ('D") + id +
               QStringLiteral("', 'H") + id + QStringLiteral("', 1, '637999', '01116', '0100', '501000', '41', '1.1', ") + suma +
               QStringLiteral(", 'U');\n");
    }
    // What another workstation's refresh stores for the document once it recomputed it.
    QString ulozenyPrepocet(const QString &druh, double zaplatene) const
    {
        const QString z = sql::number(zaplatene, 2);
        return QStringLiteral("update ") + tabulka(druh) + QStringLiteral(" set UhrFakt=") + z + QStringLiteral(", SumaFakt=") + z +
               QStringLiteral(", zvysp_dan=p_dan-") + z + QStringLiteral(" where tmst=") + sql::quote(klucZaznamu) + QStringLiteral(";\n");
    }
    void inyProcesMusi(const QString &script)
    {
        const QString out = inyProces(script);
        ASSERT_FALSE(out.contains(QStringLiteral("ERROR"))) << out.toStdString();
    }

    // Worked out from the raw rows: what the accounting system has posted on the line, and
    // what its postings paid on the document's invoices.
    double cerpanieZRiadkov()
    {
        return value(QStringLiteral("select isnull(sum(sumaro),0) from ") + acc(QStringLiteral("trans_ro") + year()) +
                     QStringLiteral(" where EKro='637999' and STAVro in ('N','V','U')"))
            .toDouble();
    }
    double zaplateneZRiadkov(const QString &druh)
    {
        return value(QStringLiteral("select isnull(sum(ro.sumaro),0) from ") + acc(QStringLiteral("trans_ro") + year()) +
                     QStringLiteral(" ro, ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" dc, ") +
                     acc(QStringLiteral("predpisy")) + QStringLiteral(" fa where ro.IDPOLro=dc.IDdc and dc.IDPAR=fa.idvl and ") +
                     (druh == u"dod_zmluvy" ? QStringLiteral("fa.zmluva=") : QStringLiteral("fa.objed=")) +
                     sql::quote(cisloDokladu(druh)) + QStringLiteral(" and ro.STAVro in ('N','V','U')"))
            .toDouble();
    }
    // Drawn and committed on the line, from the raw rows.
    double naRiadkuZRiadkov(const QString &druh)
    {
        return cerpanieZRiadkov() +
               value(QStringLiteral("select isnull(sum(p_dan),0) from ") + tabulka(druh) + QStringLiteral(" where pol='637999'"))
                   .toDouble() -
               zaplateneZRiadkov(druh);
    }

    // The rows of a select on the test's own connection, each its columns' values.
    QList<QVariantList> rows(const QString &statement)
    {
        QList<QVariantList> out;
        sql::Select q(db(), statement);
        EXPECT_TRUE(q.execute()) << statement.toStdString();
        if (q.recCount() > 0)
            for (q.first(); !q.eof(); q.next()) {
                QVariantList r;
                for (int i = 1; i <= q.fieldCount(); ++i)
                    r << q.value(i);
                out << r;
            }
        q.close();
        return out;
    }
    // What the accounting system's postings paid each document of the kind on the line, worked
    // out posting by posting from the raw rows, each posting's amount shared among the
    // documents it reaches (platby::podiely), so that no posting pays more than its amount:
    // - the counted postings on the line of the paid invoices naming one number pay the
    //   documents of that number and partner, in the order they were entered;
    // - the counted postings on the line of a paid invoice naming several numbers pay the
    //   documents of those numbers, in the order the invoice names them, then as entered;
    // - a counted posting a hand pair names pays the documents of the pairs' numbers, in the
    //   order of the numbers, then as entered, and through no invoice (the hand pair wins);
    // - a voucher's cash-desk journal line with a posting on the line pays the vouchers of its
    //   number, as entered, unless it is a line of a paid invoice of the year (it then pays
    //   through the invoice alone);
    // - in centre 1105 a document is paid its invoices' total (paid or not) where the others are
    //   paid their postings on their line, its hand pairs' postings and cash-desk lines on any
    //   line.
    // Each invoice's total and each cash-desk line pays less its counted postings a hand pair
    // names (never past zero, never more than the whole): those pay through their hand pairs.
    // Each document's key with what was paid.
    //
    // A payment that reaches documents of several kinds (an invoice's `objed` names orders,
    // miscellaneous documents and vouchers, its `zmluva` contracts; a hand pair's number every
    // kind) is shared among them in the kinds' order: orders, contracts, miscellaneous
    // documents, vouchers; within a kind as above. An invoice naming a number or a list in each
    // column that reaches a document through each pays by itself, among all of them (by kind,
    // then as entered), not through the sums of its numbers nor as an invoice naming several.
    // Each document of the kind `druh`: its key with what was paid.
    QHash<QString, double> zaplateneDokladov(const QString &druh)
    {
        static const char *const druhy[] = {"objednavky", "dod_zmluvy", "rozne", "platobne"};
        struct Doklad {
            int druh;
            QString tmst, cislo, ico;
            double suma;
            QString hs;
            bool centrum1105() const { return hs == u"1105"; }
        };
        std::vector<Doklad> doklady;
        for (int k = 0; k < 4; ++k)
            for (const QVariantList &r : rows(QStringLiteral("select tmst, cislo, rodcis, p_dan, hs from ") + tabulka(QLatin1String(druhy[k]))
                                              + QStringLiteral(" where pol='637999'")))
                doklady.push_back({k, r.value(0).toString(), r.value(1).toString().trimmed().toUpper(), r.value(2).toString().trimmed().toUpper(),
                                   r.value(3).toDouble(), r.value(4).toString().trimmed()});
        std::sort(doklady.begin(), doklady.end(), [](const Doklad &a, const Doklad &b) {
            return a.druh != b.druh ? a.druh < b.druh : platby::poradieZapisu(a.tmst) < platby::poradieZapisu(b.tmst);
        });
        QHash<QString, double> zaplatene;
        const auto kluc = [](const Doklad &d) -> QString { return QString::number(d.druh) + u'|' + d.tmst; };
        // `suma` shared among the documents of the kinds `kde` of the numbers (and of the
        // partner, where given) that `siaha` reaches: by kind, then in the numbers' order, then
        // as entered; of them, those `berie` takes are paid their shares.
        using Podmienka = std::function<bool(const Doklad &)>;
        const Podmienka vsetky = [](const Doklad &) { return true; };
        const auto rozdel = [&](const std::vector<int> &kde, const QStringList &cisla, const std::optional<QString> &ico, double suma,
                                const Podmienka &siaha, const Podmienka &berie) {
            std::vector<const Doklad *> skupina;
            std::vector<double> sumy;
            for (int k : kde)
                for (const QString &c : cisla)
                    for (const Doklad &d : doklady)
                        if (d.druh == k && d.cislo == c.trimmed().toUpper() && (!ico || d.ico == ico->trimmed().toUpper()) && siaha(d)) {
                            skupina.push_back(&d);
                            sumy.push_back(d.suma);
                        }
            const std::vector<double> podiely = platby::podiely(sumy, suma);
            for (std::size_t i = 0; i < skupina.size(); ++i)
                if (berie(*skupina[i]))
                    zaplatene[kluc(*skupina[i])] += podiely[i];
        };
        // A posting of the centre `hs` reaches the documents on its line (the documents are all
        // on the line but for their centre); `iny1105` those of centre 1105 on any line too.
        const auto naRiadku = [](const QString &hs, bool iny1105) -> Podmienka {
            return [hs, iny1105](const Doklad &d) { return (iny1105 && d.centrum1105()) || d.hs == hs; };
        };
        // What a payment pays by its own route once `parovane` pays through the hand pairs.
        const auto bezParov = [](double suma, double parovane) {
            return std::clamp(suma - parovane, std::min(0.0, suma), std::max(0.0, suma));
        };
        const QString rozpisy = QStringLiteral(" from ") + acc(QStringLiteral("trans_ro") + year()) + QStringLiteral(" ro, ")
                                + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" dc, ") + acc(QStringLiteral("predpisy"))
                                + QStringLiteral(" fa where ro.IDPOLro=dc.IDdc and dc.IDPAR=fa.idvl and ro.EKro='637999' and Right(fa.dat_pln,4)=")
                                + sql::quote(year());
        // A counted posting a hand pair names pays through its hand pairs alone, not through its
        // invoice or its cash-desk line.
        const QString parovany = QStringLiteral("ro.STAVro in ('N','V','U') and exists (select * from ") + acc(QStringLiteral("trans_dc_fk"))
                                 + QStringLiteral(" p where p.id=ro.IDHLro and p.porro=ro.porro and (len(p.idpolro)=0 or p.idpolro=ro.IDPOLro))");
        const QString rucne = QStringLiteral(" and not (") + parovany + u')';
        // What the counted postings a hand pair names of the journal lines `riadky` (a where of dc) amount to.
        const auto parovane = [&](const QString &riadky) -> QString {
            return QStringLiteral("(select isnull(sum(ro.sumaro),0) from ") + acc(QStringLiteral("trans_ro") + year()) + QStringLiteral(" ro, ")
                   + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" dc where ro.IDPOLro=dc.IDdc and ") + riadky + QStringLiteral(" and ")
                   + parovany + u')';
        };
        const Podmienka mimo1105 = [](const Doklad &d) { return !d.centrum1105(); };
        const Podmienka v1105 = [](const Doklad &d) { return d.centrum1105(); };
        // An invoice naming a number or a list in objed and in zmluva that reaches a document of
        // its partner through each (a contract by zmluva, another kind by objed) pays by itself:
        // its postings on the line and (in centre 1105) its total are shared among the documents
        // it reaches through both columns, by kind, then as entered; it pays through no number's
        // sums and no list's.
        struct FakturaObochStlpcov {
            QString idvl;
            QStringList objed, zmluva;
            QString ico;
            double suma;
            bool reaches(const Doklad &d) const { return d.ico == ico && (d.druh == 1 ? zmluva : objed).contains(d.cislo); }
        };
        std::vector<FakturaObochStlpcov> obochStlpcov;
        QStringList idObochStlpcov;
        for (const QVariantList &r : rows(QStringLiteral("select idvl, objed, zmluva, ico, sk_tot from ") + acc(QStringLiteral("predpisy"))
                                          + QStringLiteral(" where Right(dat_pln,4)=") + sql::quote(year()))) {
            const FakturaObochStlpcov f{r.value(0).toString(), cislaFaktury(r.value(1).toString().toUpper()), cislaFaktury(r.value(2).toString().toUpper()),
                                        r.value(3).toString().trimmed().toUpper(), r.value(4).toDouble()};
            if (f.objed.isEmpty() || f.zmluva.isEmpty())
                continue;
            const auto siaha = [&](bool zmluvou) {
                return std::any_of(doklady.begin(), doklady.end(), [&](const Doklad &d) { return (d.druh == 1) == zmluvou && f.reaches(d); });
            };
            if (siaha(true) && siaha(false)) {
                obochStlpcov.push_back(f);
                idObochStlpcov << sql::quote(f.idvl);
            }
        }
        const QString bezObochStlpcov = idObochStlpcov.isEmpty() ? QString() : QStringLiteral(" and fa.idvl not in (") + idObochStlpcov.join(u',') + u')';
        for (const FakturaObochStlpcov &f : obochStlpcov) {
            // The numbers of the documents reached, in the kinds' order, then as entered.
            QStringList cisla;
            for (const Doklad &d : doklady)
                if (f.reaches(d) && !cisla.contains(d.cislo))
                    cisla << d.cislo;
            const auto siaha = [&f](const Podmienka &aj) -> Podmienka { return [&f, aj](const Doklad &d) { return f.reaches(d) && aj(d); }; };
            for (const QVariantList &r : rows(QStringLiteral("select ro.HSro, sum(ro.sumaro)") + rozpisy + rucne + QStringLiteral(" and fa.idvl=")
                                              + sql::quote(f.idvl) + QStringLiteral(" and fa.uhradene<>0 and ro.STAVro in ('N','V','U') group by ro.HSro")))
                rozdel({0, 1, 2, 3}, cisla, f.ico, r.value(1).toDouble(), siaha([&](const Doklad &d) {
                           return !d.centrum1105() && naRiadku(r.value(0).toString().trimmed(), false)(d);
                       }),
                       vsetky);
            const QVariantList r = rows(QStringLiteral("select ") + parovane(QStringLiteral("dc.IDPAR=") + sql::quote(f.idvl))).value(0);
            rozdel({0, 1, 2, 3}, cisla, f.ico, bezParov(f.suma, r.value(0).toDouble()), siaha(vsetky), v1105);
        }
        for (const auto &[stlpec, kde] : {std::pair{QStringLiteral("objed"), std::vector<int>{0, 2, 3}}, std::pair{QStringLiteral("zmluva"), std::vector<int>{1}}}) {
            // Invoices naming one number: their counted postings by number and partner, outside centre 1105.
            for (const QVariantList &r : rows(QStringLiteral("select ltrim(rtrim(fa.") + stlpec + QStringLiteral(")), ltrim(rtrim(fa.ico)), ro.HSro, sum(ro.sumaro)")
                                              + rozpisy + rucne + bezObochStlpcov + QStringLiteral(" and fa.uhradene<>0 and len(fa.") + stlpec + QStringLiteral(")>0 and fa.") + stlpec
                                              + QStringLiteral(" not like '%,%' and ro.STAVro in ('N','V','U') group by ltrim(rtrim(fa.") + stlpec
                                              + QStringLiteral(")), ltrim(rtrim(fa.ico)), ro.HSro")))
                rozdel(kde, {r.value(0).toString()}, r.value(1).toString(), r.value(3).toDouble(),
                       [&](const Doklad &d) { return !d.centrum1105() && naRiadku(r.value(2).toString().trimmed(), false)(d); }, vsetky);
            // In centre 1105: the invoices' totals by number and partner, paid or not, each less
            // its counted postings a hand pair names. The total is shared among all the documents
            // of the number and partner, and those of the centre take their shares.
            for (const QVariantList &r : rows(QStringLiteral("select ltrim(rtrim(fa.") + stlpec + QStringLiteral(")), ltrim(rtrim(fa.ico)), fa.sk_tot, ")
                                              + parovane(QStringLiteral("dc.IDPAR=fa.idvl")) + QStringLiteral(" from ") + acc(QStringLiteral("predpisy"))
                                              + QStringLiteral(" fa where Right(fa.dat_pln,4)=") + sql::quote(year()) + QStringLiteral(" and fa.") + stlpec
                                              + QStringLiteral(" not like '%,%'") + bezObochStlpcov))
                rozdel(kde, {r.value(0).toString()}, r.value(1).toString(), bezParov(r.value(2).toDouble(), r.value(3).toDouble()), vsetky, v1105);
            // Invoices naming several: their counted postings on the line.
            for (const QVariantList &r : rows(QStringLiteral("select fa.") + stlpec + QStringLiteral(", ro.HSro, sum(ro.sumaro)") + rozpisy + rucne
                                              + bezObochStlpcov + QStringLiteral(" and fa.stavuhr='U' and ro.STAVro in ('N','V','U') and fa.") + stlpec
                                              + QStringLiteral(" like '%,%' group by fa.idvl, fa.") + stlpec + QStringLiteral(", ro.HSro")))
                rozdel(kde, cislaFaktury(r.value(0).toString()), std::nullopt, r.value(2).toDouble(), naRiadku(r.value(1).toString().trimmed(), false),
                       vsetky);
        }
        // Postings hand-paired: by header and line number, with the posting's id where the pair has one.
        for (const QVariantList &r : rows(QStringLiteral("select ro.IDHLro, ro.porro, ro.IDPOLro, ro.sumaro, ro.HSro from ")
                                          + acc(QStringLiteral("trans_ro") + year())
                                          + QStringLiteral(" ro where ro.EKro='637999' and ro.STAVro in ('N','V','U')"))) {
            QStringList cisla;
            for (const QVariantList &f : rows(QStringLiteral("select objed, idpolro from ") + acc(QStringLiteral("trans_dc_fk"))
                                              + QStringLiteral(" where id=") + sql::quote(r.value(0).toString())
                                              + QStringLiteral(" and porro=") + r.value(1).toString()))
                if (const QString c = f.value(0).toString().trimmed().toUpper();
                    (f.value(1).toString().trimmed().isEmpty() || f.value(1).toString().trimmed() == r.value(2).toString().trimmed())
                    && !cisla.contains(c))
                    cisla << c;
            cisla.sort();
            rozdel({0, 1, 2, 3}, cisla, std::nullopt, r.value(3).toDouble(), naRiadku(r.value(4).toString().trimmed(), true), vsetky);
        }
        // The cash desk's journal lines with a posting on the line pay the vouchers of their
        // number ("P" and the variable symbol), as entered: each voucher what the line's counted
        // postings that no hand pair names came to on its centre (a line split over two
        // centres pays each its part). A voucher of centre 1105 takes all of them, where the
        // year has a posting of the centre. A line of a paid invoice of the year pays through
        // the invoice alone.
        QStringList strediskaRoka;
        for (const QVariantList &h : rows(QStringLiteral("select distinct HSro from ") + acc(QStringLiteral("trans_ro") + year())))
            strediskaRoka << h.value(0).toString().trimmed();
        for (const QVariantList &r : rows(QStringLiteral("select pk.IDdc, pk.varsymdc from ") + acc(QStringLiteral("trans_dc") + year())
                                          + QStringLiteral(" pk where len(ltrim(pk.varsymdc))>0 and not exists (select * from ") + acc(QStringLiteral("predpisy"))
                                          + QStringLiteral(" f where f.idvl=pk.IDPAR and f.uhradene<>0 and Right(f.dat_pln,4)=") + sql::quote(year())
                                          + QStringLiteral(") and exists (select * from ")
                                          + acc(QStringLiteral("trans_ro") + year())
                                          + QStringLiteral(" ro where ro.IDPOLro=pk.IDdc and ro.EKro='637999')"))) {
            const QString cislo = QStringLiteral("P") + r.value(1).toString().trimmed();
            double spolu = 0;
            for (const QVariantList &h : rows(QStringLiteral("select ro.HSro, sum(ro.sumaro) from ") + acc(QStringLiteral("trans_ro") + year())
                                              + QStringLiteral(" ro where ro.IDPOLro=") + sql::quote(r.value(0).toString())
                                              + QStringLiteral(" and ro.EKro='637999'") + rucne + QStringLiteral(" and ro.STAVro in ('N','V','U') group by ro.HSro"))) {
                const QString hs = h.value(0).toString().trimmed();
                spolu += h.value(1).toDouble();
                rozdel({3}, {cislo}, std::nullopt, h.value(1).toDouble(), [&](const Doklad &d) { return !d.centrum1105() && d.hs == hs; }, vsetky);
            }
            rozdel({3}, {cislo}, std::nullopt, spolu, [&](const Doklad &d) { return d.centrum1105() && strediskaRoka.contains(d.hs); }, vsetky);
        }
        QHash<QString, double> out;
        for (const Doklad &d : doklady)
            if (QLatin1String(druhy[d.druh]) == druh)
                out.insert(d.tmst, zaplatene.value(kluc(d)));
        return out;
    }
    // What the line commits from the raw rows: each document's amount less what the postings
    // paid it (zaplateneDokladov) and its correction, never below 0.
    double zavazkyZRiadkov()
    {
        double spolu = 0;
        for (const char *d : {"objednavky", "dod_zmluvy", "rozne", "platobne"}) {
            const QString druh = QLatin1String(d);
            const QHash<QString, double> zaplatene = zaplateneDokladov(druh);
            for (const QVariantList &r : rows(QStringLiteral("select tmst, p_dan, isnull(korekcia,0) from ") + tabulka(druh)
                                              + QStringLiteral(" where pol='637999'")))
                spolu += std::max(0.0, r.value(1).toDouble() - zaplatene.value(r.value(0).toString()) - r.value(2).toDouble());
        }
        return spolu;
    }
    // The work table's line after the budget page's recompute (refill, drawing, committed
    // sums), beside what the raw rows give: its budget, drawing and commitments.
    void porovnajPracovnuSRiadkami()
    {
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(ROZPOCETCERPANIE());
        ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola")));
        const QList<QVariantList> r = rows(QStringLiteral("select rozpocet, cerpanie, objednavky+zmluvy+rozne+platobne from ")
                                           + G_BUDGET_HELPER_TABLE + QStringLiteral(" where pol='637999'"));
        ASSERT_EQ(r.size(), 1);
        EXPECT_DOUBLE_EQ(r[0].value(0).toDouble(),
                         value(QStringLiteral("select ru from ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" where pol='637999'")).toDouble());
        EXPECT_DOUBLE_EQ(r[0].value(1).toDouble(), cerpanieZRiadkov());
        EXPECT_NEAR(r[0].value(2).toDouble(), zavazkyZRiadkov(), 0.001);
    }
    // The boxes shown, caption and text, one a line.
    std::string boxy() const
    {
        std::string all;
        for (const QString &b : presenter_->captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }
    bool ukazalBox(const QString &caption, const QString &text) const
    {
        for (const gui::MessageBox &b : presenter_->boxes())
            if (b.caption == caption && b.text.contains(text))
                return true;
        return false;
    }

    void zavriFormulare()
    {
        for (QMdiSubWindow *w : shell_->findChildren<QMdiSubWindow *>())
            delete w;
    }

    DokladoveOkno *zmena(const QString &druh) { return openRow(druh, tabulka(druh), klucZaznamu); }

    // The form's OK with the check's dialog closed as the clerk closes it; the check's
    // available amount, or nothing when no check ran.
    std::optional<double> ok(DokladoveOkno *f)
    {
        std::optional<double> kDispozicii;
        presenter_->clear();
        presenter_->onDialog([&](gui::DialogWindow &d) {
            if (auto *k = dynamic_cast<W_CERPROZP *>(&d))
                kDispozicii = k->KDISPOZ().toDouble();
        });
        f->runCommand(26624);
        return kDispozicii;
    }
};

} // namespace moneyline
