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
#include "support/payment_ledger.h"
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
        kontroly_.emplace();
        registrujKontroly();
        registrujObjednavky();
        registrujDodZmluvy();
        registrujRoznePlatobne();
    }
    void TearDown() override
    {
        obnovKontroluRozpoctu(QStringLiteral("dod_zmluvy"));
        obnovKontroluRozpoctu(QStringLiteral("objednavky"));
        kontroly_.reset();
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
        ASSERT_TRUE(exec(novaObjednavka(table, key, cislo, suma)));
    }
    // The insert of such an order.
    static QString novaObjednavka(const QString &table, const QString &key, int cislo, double suma)
    {
        const QString s = sql::number(suma, 2);
        return (QStringLiteral("insert into ") + table
                         + QStringLiteral(" (tmst, cislo, rodcis, priezvisko, ulica, pscmesto, prav, DatVystav, predmet1, mnozstvo1,"
                                          " mj1, jcena1, spolu1, mnozstvo11, p_dan, uhrfakt, sumafakt, zvysp_dan, korekcia, od, sk,"
                                          " tr, pt, pol, hs, ucet, zdroj, kodeu, cmbRozp, chktextova, MesiacPlnenia, chkzverejnit,"
                                          " ico_rc, idzverejnene) values (")
                         + sql::quote(key) + u',' + QString::number(cislo)
                         + QStringLiteral(", '1', 'Kancelária Plus s.r.o.', 'Hlavná 45', '040 01 Košice', '.T.', '02.03.2026',"
                                          " 'Služby', 1, 'ks', ")
                         + s + u',' + s + QStringLiteral(", 1, ") + s + QStringLiteral(", 0, 0, ") + s
                         + QStringLiteral(", 0, '01', '1', '1', '6', '637999', '0100', '501000', '41', '1.1', 'Skúšobná položka',"
                                          " '.F.', 3, '.F.', '46123457', 0)"));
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
    // The rows the tests' own ledger of payments reads, each table read plainly: the documents
    // of every agenda, the year's invoices, the journal lines, the postings and the hand pairs.
    platby::Kniha kniha()
    {
        QStringList doklady;
        for (const char *d : {"objednavky", "dod_zmluvy", "rozne", "platobne"})
            doklady << tabulka(QLatin1String(d));
        return platby::citajKnihu([this](const QString &q) { return rows(q); }, doklady, acc(QStringLiteral("predpisy")),
                                  acc(QStringLiteral("trans_dc") + year()), acc(QStringLiteral("trans_ro") + year()), acc(QStringLiteral("trans_dc_fk")),
                                  year());
    }
    // What the accounting system's payments paid each document of the kind `druh`, by the tests'
    // own ledger (support/payment_ledger.h): its key with what was paid.
    QHash<QString, double> zaplateneDokladov(const QString &druh)
    {
        static const char *const druhy[] = {"objednavky", "dod_zmluvy", "rozne", "platobne"};
        const platby::Kniha k = kniha();
        const platby::Rozuctovanie r = platby::rozuctuj(k);
        QHash<QString, double> out;
        for (std::size_t i = 0; i < k.doklady.size(); ++i)
            if (QLatin1String(druhy[k.doklady[i].agenda]) == druh)
                out.insert(k.doklady[i].tmst, r.zaplatene[i]);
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

private:
    std::optional<KontrolyNaMieste> kontroly_;
};

} // namespace moneyline
