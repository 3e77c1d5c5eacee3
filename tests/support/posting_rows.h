#pragma once

// The accounting rows of the money path's tests as another process writes them: journal lines
// and their postings by centre and state, paid invoices of a partner naming numbers in either
// pairing column, hand pairs and cash-desk lines; and documents on the test's budget item.

#include "support/money_line_fixture.h"

#include "budget/KontextPenazi.h"
#include "budget/ZapisPenazi.h"
#include "core/VykonavacPrikazov.h"

#include <map>

namespace moneyline {

// Three lines of one budget item, told apart by their centre: the office's "0100" and "0200",
// and centre 1105, which only warns.
inline const QStringList strediska{QStringLiteral("0100"), QStringLiteral("0200"), QStringLiteral("1105")};

class PostingRowsFixture : public MoneyLineFixture {
public:
    // A journal line `id` of the invoice `idvl` (none: a line of no invoice) and its posting of
    // the centre `hs`, under the header "H" + id, line 1.
    QString riadok(const QString &id, const QString &idvl, double suma, const QString &hs = QStringLiteral("0100"),
                   const QString &stav = QStringLiteral("U")) const
    {
        const QString s = sql::number(suma, 2);
        return QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma) values (")
               + sql::quote(id) + QStringLiteral(", 'H") + id + QStringLiteral("', ") + sql::quote(idvl) + QStringLiteral(", ") + s
               + QStringLiteral(");\ninsert into ") + acc(QStringLiteral("trans_ro") + year())
               + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values (") + sql::quote(id)
               + QStringLiteral(", 'H") + id + QStringLiteral("', 1, '637999', '01116', ") + sql::quote(hs) + QStringLiteral(", '501000', '41', '1.1', ")
               + s + QStringLiteral(", ") + sql::quote(stav) + QStringLiteral(");\n");
    }
    // A further posting of the journal line `id` (line number `porro`) of the centre `hs`.
    QString dalsiRozpis(const QString &id, int porro, double suma, const QString &hs, const QString &stav = QStringLiteral("U")) const
    {
        return QStringLiteral("insert into ") + acc(QStringLiteral("trans_ro") + year())
               + QStringLiteral(" (IDPOLro, IDHLro, porro, EKro, FKro, HSro, ANAro, ZDROJro, PROGro, sumaro, STAVro) values (") + sql::quote(id)
               + QStringLiteral(", 'H") + id + QStringLiteral("', ") + QString::number(porro) + QStringLiteral(", '637999', '01116', ") + sql::quote(hs)
               + QStringLiteral(", '501000', '41', '1.1', ") + sql::number(suma, 2) + QStringLiteral(", ") + sql::quote(stav) + QStringLiteral(");\n");
    }
    // A paid invoice of the partner naming `objed` (and `zmluva`).
    QString faktura(const QString &idvl, const QString &objed, double suma, const QString &zmluva = QString(),
                    const QString &ico = DODAVATEL_ICO) const
    {
        return QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
               + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, objed, zmluva) values (") + sql::quote(idvl)
               + QStringLiteral(", 'E1', '15.03.") + year() + QStringLiteral("', ") + sql::quote(ico) + QStringLiteral(", 'Kancelária Plus s.r.o.', ")
               + sql::number(suma, 2) + u',' + sql::number(suma, 2) + QStringLiteral(", 'U', ") + sql::quote(objed) + u',' + sql::quote(zmluva)
               + QStringLiteral(");\n");
    }
    // A hand pair of the posting of the journal line `id` with the number.
    QString par(const QString &id, const QString &cislo) const
    {
        return QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc_fk")) + QStringLiteral(" (id, objed, porro, idpolro) values ('H") + id
               + QStringLiteral("', ") + sql::quote(cislo) + QStringLiteral(", 1, '');\n");
    }
    // The cash desk's journal line of the variable symbol.
    QString pokladna(const QString &id, const QString &varsym, double suma, const QString &idvl = QString(),
                     const QString &stav = QStringLiteral("U")) const
    {
        return riadok(id, idvl, suma, QStringLiteral("0100"), stav) + QStringLiteral("update ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" set varsymdc=")
               + sql::quote(varsym) + QStringLiteral(" where IDdc=") + sql::quote(id) + QStringLiteral(";\n");
    }
    QString t(const QString &druh) const { return tabulka(druh); }
    QString novy(const QString &druh, double suma, const QString &kluc, const QString &cislo) const
    {
        return novyDoklad(druh, suma, 0, kluc, cislo);
    }
    // A document of the kind on the item, of the centre and partner.
    void ulozDokladNa(const QString &druh, const QString &kluc, const QString &cislo, double suma, const QString &hs,
                      const QString &ico = DODAVATEL_ICO)
    {
        if (druh == u"objednavky")
            ulozObjednavku(tabulka(druh), kluc, cislo.toInt(), suma);
        else
            ulozDoklad(druh, suma, 0, kluc, cislo);
        ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(druh) + QStringLiteral(" set rodcis=") + sql::quote(ico) + QStringLiteral(", hs=")
                         + sql::quote(hs) + QStringLiteral(" where tmst=") + sql::quote(kluc)));
    }
    // The budgets of the item's lines of the centres "0100" and "0200".
    void rozpocty(double r0100, double r0200)
    {
        ASSERT_TRUE(exec(QStringLiteral("update ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" set ru=") + sql::number(r0100, 2)
                         + QStringLiteral(" where pol='637999' and hs='0100'")));
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" where pol='637999' and hs='0200'")));
        ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year()).replace(QStringLiteral("'0100'"), QStringLiteral("'0200'"))
                             .replace(QStringLiteral("1200.00"), sql::number(r0200, 2))));
    }

    // What each line of the item carries, from the raw rows: its drawing (the counted postings of
    // its centre; in centre 1105 what its documents were paid) and what its documents commit,
    // each its amount less what the tests' ledger pays it and its correction, never below 0.
    std::map<QString, double> naRiadkoch()
    {
        const platby::Kniha k = kniha();
        return naRiadkoch(k, platby::rozuctuj(k));
    }
    static std::map<QString, double> naRiadkoch(const platby::Kniha &k, const platby::Rozuctovanie &r)
    {
        std::map<QString, double> out;
        for (const QString &hs : strediska)
            out[hs] = 0;
        // The line of the item and the centre, its key as the ledger reads it.
        const auto naRiadku = [](const QString &riadok, const QString &hs) {
            return riadok == QStringLiteral("637999|01116|") + hs + QStringLiteral("|501000|41|1.1");
        };
        for (const platby::Rozpis &p : k.rozpisy)
            if (p.zapocitany() && naRiadku(p.riadok, p.hs) && p.hs != u"1105" && out.count(p.hs))
                out[p.hs] += p.suma;
        for (std::size_t i = 0; i < k.doklady.size(); ++i) {
            const platby::Doklad &d = k.doklady[i];
            if (!naRiadku(d.riadok, d.hs) || !out.count(d.hs))
                continue;
            out[d.hs] += std::max(0.0, d.suma - r.zaplatene[i] - d.korekcia);
            if (d.hs == u"1105")
                out[d.hs] += r.zaplatene[i];
        }
        return out;
    }

    // The document written with the amount it has through the routine of money writes, its
    // recomputation inside the write, as a form's save makes it.
    VerdiktZapisu zmen(const QString &druh, const QString &kluc, double suma)
    {
        ZapisPenazi z;
        z.agenda = druh;
        z.kluc = kluc;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            return krok.STMTEXEC(QStringLiteral("update ") + tabulka(druh) + QStringLiteral(" set p_dan=") + sql::number(suma, 2)
                                     + QStringLiteral(" where tmst=") + sql::quote(kluc))
                       ? kluc
                       : QString();
        };
        return zapisPenazi(z, kontextPenazi(druh));
    }

    // The documents (each with druh, kluc, cislo, suma and zaplatene, what the rule pays it) after
    // the clerk's whole run of each kind and then after a write of each that changes nothing (each
    // stored; `ajVarovanie`: with a warning too): each paid what the rule pays it, every time, and
    // by the tests' own ledger as well. `poBehu` checks more after the run.
    template <class Doklad>
    void behAZapisKazdeho(const std::vector<Doklad> &doklady, bool ajVarovanie, const std::function<void(const Doklad &)> &poBehu = {})
    {
        const auto zaplatene = [this](const Doklad &d) {
            return col(QLatin1String(d.druh), QStringLiteral("UhrFakt"), d.kluc).toDouble();
        };
        for (const Doklad &d : doklady)
            ASSERT_TRUE(prepocitaj(QLatin1String(d.druh))) << boxy();
        for (const Doklad &d : doklady) {
            EXPECT_NEAR(zaplatene(d), d.zaplatene, 0.001) << d.cislo;
            if (poBehu)
                poBehu(d);
        }
        for (const Doklad &d : doklady) {
            const VerdiktZapisu v = zmen(QLatin1String(d.druh), d.kluc, d.suma);
            if (ajVarovanie)
                EXPECT_NE(v.stav, VerdiktZapisu::Neulozeny) << boxy();
            else
                EXPECT_EQ(v.stav, VerdiktZapisu::Ulozeny) << boxy();
            for (const Doklad &e : doklady)
                EXPECT_NEAR(zaplatene(e), e.zaplatene, 0.001) << "after the write of " << d.cislo << ": " << e.cislo;
        }
        for (const Doklad &d : doklady)
            EXPECT_NEAR(zaplateneDokladov(QLatin1String(d.druh)).value(d.kluc), d.zaplatene, 0.001) << d.cislo;
    }

    // The documents on the item and the accounting rows taken away.
    void vycistiRiadky()
    {
        zavriFormulare();
        for (const char *d : {"objednavky", "dod_zmluvy", "rozne", "platobne"}) {
            ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(QLatin1String(d)) + QStringLiteral(" where pol='637999'")));
            ASSERT_TRUE(exec(QStringLiteral("delete from ") + tabulka(QLatin1String(d)) + QStringLiteral("_delete where pol='637999'")));
        }
        QString s;
        for (const char *tab : {"predpisy", "trans_dc_fk"})
            s += QStringLiteral("delete from ") + acc(QLatin1String(tab)) + QStringLiteral(";\n");
        for (const char *tab : {"trans_dc", "trans_ro"})
            s += QStringLiteral("delete from ") + acc(QLatin1String(tab) + year()) + QStringLiteral(";\n");
        inyProcesMusi(s);
    }
};

} // namespace moneyline
