// The ledger of payments reads a number, an invoice's id and a partner as the database reads
// them (blanks around them aside, a tab, a line break or a non-breaking space counting, compared
// as the office's collation compares, a NULL partner nobody's), so the whole ledger and a ledger
// bounded by some numbers give a document they both hold the same figures; and centre 1105 is
// paid each payment once.

#include "budget/KontextPenazi.h"
#include "budget/ZapisPenazi.h"
#include "core/Shell.h"
#include "reconciliation/BehPrepoctu.h"
#include "reconciliation/KnihaPlatieb.h"
#include "support/posting_rows.h"

#include <QRandomGenerator>

namespace {

using namespace moneyline;

const char *const druhy[] = {"objednavky", "dod_zmluvy", "rozne", "platobne"};
const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000");

class LedgerReading : public PostingRowsFixture {
protected:
    // The cash desk's line of symbol 91 of the invoice `idvl`, its one posting of centre 1105.
    QString pokladna1105(const QString &id, const QString &idvl, double suma) const
    {
        return riadok(id, idvl, suma, QStringLiteral("1105")) + QStringLiteral("update ") + acc(QStringLiteral("trans_dc") + year())
               + QStringLiteral(" set varsymdc='91' where IDdc=") + sql::quote(id) + QStringLiteral(";\n");
    }
    static QStringList nazvyAgend()
    {
        QStringList out;
        for (const Agenda &a : agendy)
            out << QLatin1String(a.tabulka);
        return out;
    }
};

struct Doklad {
    const char *druh;
    QString kluc;
    const char *cislo;
    double suma;
    const char *hs;
    double zaplatene; // what the rule pays it, worked out by hand
};

struct Pripad {
    const char *nazov;
    std::vector<Doklad> doklady;
    std::function<QString()> platby;
};

TEST_F(LedgerReading, Centre1105IsPaidEachPaymentOnce)
{
    const std::vector<Pripad> pripady{
        // Voucher P91 of centre 1105 named by invoice X1 of 1,000, paid: the invoice's one posting
        // of 1,000, on the cash desk's line of symbol 91, pays P91 1,000 through the cash desk;
        // the invoice's total less that posting leaves 0 for P91 to take. Paid 1,000 of 2,000.
        {"a voucher of centre 1105 of 2,000 at the cash desk",
         {{"platobne", K1, "P91", 2000, "1105", 1000}},
         [this]() -> QString { return faktura("X1", "P91", 1000) + pokladna1105("DP1", "X1", 1000); }},
        // The same voucher of 1,000: paid 1,000, not 2,000.
        {"a voucher of centre 1105 of 1,000 at the cash desk",
         {{"platobne", K1, "P91", 1000, "1105", 1000}},
         [this]() -> QString { return faktura("X1", "P91", 1000) + pokladna1105("DP1", "X1", 1000); }},
        // Order 9301 of centre 1105 (500) and miscellaneous document 9301 on line 0100 (1,000);
        // invoice "9301" of 1,000, paid, its posting of 1,000 on line 0100 pays the document
        // there 1,000; the total less that posting leaves the order 0. 1,000 credited of 1,000.
        {"an order of centre 1105 and a document on a line sharing an invoice's number",
         {{"objednavky", K1, "9301", 500, "1105", 0}, {"rozne", K2, "9301", 1000, "0100", 1000}},
         [this]() -> QString { return faktura("X1", "9301", 1000) + riadok("DP1", "X1", 1000); }},
        // Invoice "R-7" of 1,000 of which 600 is paid on line 0100, split into R-7 of 400 in
        // centre 1105 (entered first) and R-7 of 600 on line 0100: the posting of 600 pays the
        // one on the line 600; the total less it, 400, goes to R-7 of centre 1105 (the other is
        // paid in full). 1,000 credited of the invoice's 1,000.
        {"an invoice split between centre 1105 and a line",
         {{"rozne", K1, "R-7", 400, "1105", 400}, {"rozne", K2, "R-7", 600, "0100", 600}},
         [this]() -> QString {
             return faktura("X1", "R-7", 1000) + riadok("DP1", "X1", 600) + QStringLiteral("update ") + acc(QStringLiteral("predpisy"))
                    + QStringLiteral(" set uhradene=600 where idvl='X1';\n");
         }},
        // The same with R-7 of centre 1105 at 1,000: the total less the posting of 600 leaves it
        // 400, not the invoice's whole 1,000 (1,600 credited of 1,000).
        {"an invoice split between centre 1105, the greater, and a line",
         {{"rozne", K1, "R-7", 1000, "1105", 400}, {"rozne", K2, "R-7", 600, "0100", 600}},
         [this]() -> QString {
             return faktura("X1", "R-7", 1000) + riadok("DP1", "X1", 600) + QStringLiteral("update ") + acc(QStringLiteral("predpisy"))
                    + QStringLiteral(" set uhradene=600 where idvl='X1';\n");
         }},
    };
    for (const Pripad &c : pripady) {
        SCOPED_TRACE(c.nazov);
        for (const Doklad &d : c.doklady)
            ulozDokladNa(QLatin1String(d.druh), d.kluc, QString::fromUtf8(d.cislo), d.suma, QLatin1String(d.hs));
        inyProcesMusi(c.platby());
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        behAZapisKazdeho<Doklad>(c.doklady, false, [this](const Doklad &d) {
            EXPECT_NEAR(col(QLatin1String(d.druh), QStringLiteral("zvysp_dan"), d.kluc).toDouble(), d.suma - d.zaplatene, 0.001) << d.cislo;
        });
        vycistiRiadky();
    }
}

// Random offices whose rows the accounting system wrote with tabs, line breaks, non-breaking
// spaces, lower case, full-width digits, NULL and blank partners, invoices' ids in another case
// on their journal lines: every document's figures in the whole ledger are those of every
// ledger bounded by a number that holds it; a whole run and then a write of each document that
// changes nothing store the same sums, and every write is stored.
TEST_F(LedgerReading, AWholeAndABoundedLedgerAgree)
{
    QRandomGenerator rng(110);
    const auto jeden = [&rng](const QStringList &v) { return v.at(int(rng.bounded(int(v.size())))); };
    const QString A = DODAVATEL_ICO;
    // The numbers as the accounting system may write them, and the documents' own.
    const QStringList cisla{QStringLiteral("9301"), QStringLiteral("9301\t"), QStringLiteral(" 9301"), QStringLiteral("９３０１"),
                            QStringLiteral("9301\u00A0"), QStringLiteral("9301\r\n"), QStringLiteral("r-7"), QStringLiteral("R-7"),
                            QStringLiteral("r-7\u00A0"), QStringLiteral("P91"), QStringLiteral("p91"), QStringLiteral("Ｐ９１"),
                            QStringLiteral("N-1\t"), QStringLiteral("n-1"), QStringLiteral("9301,r-7"), QStringLiteral("p91,N-1")};
    const QStringList cislaDokladov[] = {{QStringLiteral("9301")},
                                         {QStringLiteral("Z-1")},
                                         {QStringLiteral("R-7"), QStringLiteral("9301"), QStringLiteral("N-1"), QStringLiteral("n-1\t")},
                                         {QStringLiteral("P91"), QStringLiteral("p91")}};
    // A partner as written: the supplier, its id before a tab, after a blank, in full-width
    // digits, blank, NULL.
    const QStringList partneri{A, A, A + QStringLiteral("\t"), QStringLiteral(" ") + A, QStringLiteral("４６１２３４５７"), QString(), QStringLiteral("NULL")};
    // Orders and vouchers of a number that repeats: kept without the numbers' index.
    for (const char *a : {"objednavky", "platobne"})
        ASSERT_TRUE(exec(QStringLiteral("DROP INDEX [") + tabulka(QLatin1String(a)) + QStringLiteral("_cislo_jedinecny] ON ") + tabulka(QLatin1String(a))));
    for (int kancelaria = 0; kancelaria < 8 && !HasFailure(); ++kancelaria) {
        SCOPED_TRACE(kancelaria);
        QString zaznam;
        std::vector<std::pair<int, QString>> doklady;
        for (int i = 0, n = 4 + int(rng.bounded(5)); i < n; ++i) {
            const int a = int(rng.bounded(4));
            const QString kluc = QStringLiteral("%1 Mar 2026 09:00:%2:000").arg(1 + i, 2, 10, QLatin1Char('0')).arg(kancelaria * 10 + i, 2, 10, QLatin1Char('0'));
            const QString cislo = jeden(cislaDokladov[a]), hs = jeden({QStringLiteral("0100"), QStringLiteral("0200"), QStringLiteral("1105")});
            ulozDokladNa(QLatin1String(druhy[a]), kluc, cislo, jeden({QStringLiteral("300"), QStringLiteral("500"), QStringLiteral("800")}).toDouble(), hs);
            const QString p = jeden(partneri);
            ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(QLatin1String(druhy[a])) + QStringLiteral(" set rodcis=")
                             + (p == u"NULL" ? QStringLiteral("NULL") : sql::quote(p)) + QStringLiteral(" where tmst=") + sql::quote(kluc)));
            doklady.push_back({a, kluc});
            zaznam += QStringLiteral("%1 %2 [%3] %4 partner [%5]\n").arg(QLatin1String(druhy[a]), kluc, cislo, hs, p);
        }
        QString s;
        for (int i = 0, n = 2 + int(rng.bounded(4)); i < n; ++i) {
            const QString idvl = QStringLiteral("xf%1").arg(i), p = jeden(partneri);
            s += faktura(idvl, jeden(cisla), jeden({QStringLiteral("500"), QStringLiteral("1000")}).toDouble(), rng.bounded(4) == 0 ? QStringLiteral("Z-1") : QString(),
                         p == u"NULL" ? A : p);
            if (p == u"NULL")
                s += QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set ico=NULL where idvl=") + sql::quote(idvl) + QStringLiteral(";\n");
            // The journal line names the invoice in capitals, or as it is.
            const QString id = QStringLiteral("DF%1").arg(i);
            s += riadok(id, rng.bounded(2) ? idvl.toUpper() : idvl, jeden({QStringLiteral("300"), QStringLiteral("500")}).toDouble(),
                        jeden({QStringLiteral("0100"), QStringLiteral("0200"), QStringLiteral("1105")}));
            if (rng.bounded(3) == 0)
                s += QStringLiteral("update ") + acc(QStringLiteral("trans_dc") + year()) + QStringLiteral(" set varsymdc=")
                     + sql::quote(jeden({QStringLiteral("91"), QStringLiteral("91\t"), QStringLiteral("９１")})) + QStringLiteral(" where IDdc=") + sql::quote(id)
                     + QStringLiteral(";\n");
        }
        if (rng.bounded(2))
            s += riadok(QStringLiteral("DH1"), QString(), 400, QStringLiteral("0100")) + par(QStringLiteral("DH1"), jeden(cisla));
        zaznam += s;
        inyProcesMusi(s);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());

        // The whole ledger, and one bounded by each number a document or an invoice bears.
        const KontextPenazi kontext = kontextPenazi(QStringLiteral("rozne"));
        const std::optional<KnihaPlatieb> cela = rozuctujPlatby(kontext, nazvyAgend());
        ASSERT_TRUE(cela.has_value());
        QSet<QString> vsetkyCisla;
        for (const QVariantList &r : rows(QStringLiteral("select objed from ") + acc(QStringLiteral("predpisy"))))
            vsetkyCisla.insert(r.value(0).toString());
        for (const auto &[a, kluc] : doklady)
            vsetkyCisla.insert(col(QLatin1String(druhy[a]), QStringLiteral("cislo"), kluc).toString());
        for (const QString &c : std::as_const(vsetkyCisla)) {
            const std::optional<KnihaPlatieb> ohranicena = rozuctujPlatby(kontext, nazvyAgend(), QSet<QString>{c});
            ASSERT_TRUE(ohranicena.has_value());
            for (const auto &[a, kluc] : doklady) {
                const int d = ohranicena->doklad(MiestoAgendy(a), kluc), w = cela->doklad(MiestoAgendy(a), kluc);
                if (d < 0)
                    continue;
                ASSERT_GE(w, 0);
                EXPECT_EQ(ohranicena->doklady[d].zaplatene, cela->doklady[w].zaplatene)
                    << "bounded by [" << c.toStdString() << "]: " << druhy[a] << ' ' << kluc.toStdString() << '\n' << zaznam.toStdString();
                EXPECT_EQ(ohranicena->doklady[d].fakturovane, cela->doklady[w].fakturovane)
                    << "bounded by [" << c.toStdString() << "]: " << druhy[a] << ' ' << kluc.toStdString() << '\n' << zaznam.toStdString();
            }
        }
        // Whole runs, then a write of each document that changes nothing: stored, the sums as
        // the whole run stored them.
        for (const char *a : druhy)
            ASSERT_TRUE(prepocitaj(QLatin1String(a))) << boxy();
        QHash<QString, QPair<double, double>> poCelom;
        for (const auto &[a, kluc] : doklady)
            poCelom.insert(kluc, {col(QLatin1String(druhy[a]), QStringLiteral("UhrFakt"), kluc).toDouble(),
                                  col(QLatin1String(druhy[a]), QStringLiteral("SumaFakt"), kluc).toDouble()});
        for (const auto &[a, kluc] : doklady) {
            const double suma = col(QLatin1String(druhy[a]), QStringLiteral("p_dan"), kluc).toDouble();
            EXPECT_EQ(zmen(QLatin1String(druhy[a]), kluc, suma).stav, VerdiktZapisu::Ulozeny) << boxy() << zaznam.toStdString();
            for (const auto &[b, k] : doklady) {
                EXPECT_NEAR(col(QLatin1String(druhy[b]), QStringLiteral("UhrFakt"), k).toDouble(), poCelom.value(k).first, 0.001)
                    << "after the write of " << kluc.toStdString() << ": " << k.toStdString() << '\n' << zaznam.toStdString();
                EXPECT_NEAR(col(QLatin1String(druhy[b]), QStringLiteral("SumaFakt"), k).toDouble(), poCelom.value(k).second, 0.001)
                    << "after the write of " << kluc.toStdString() << ": " << k.toStdString() << '\n' << zaznam.toStdString();
            }
        }
        vycistiRiadky();
    }
}

} // namespace
