// A money write costs what it changes. A framework contract is named in `zmluva` of many
// invoices, each also naming its own order in `objed`, the orders each on a line of its own and
// each invoice paid by a posting on its order's line: the contract and every order are one group
// of documents sharing payments. A change of one order moves that order's share alone; the
// write must not work out, read or weigh the group's other lines one by one, so a group of 50
// orders costs it the statements a group of 5 does. What it stores and what it reports are what
// the rows give: after it, a whole run of every agenda changes nothing, and the verdict's figure
// is the own line's worked out by hand.

#include "budget/ZapisPenazi.h"
#include "core/VykonavacPrikazov.h"
#include "core/Shell.h"
#include "platform/sql/trace.h"
#include "support/posting_rows.h"

#include <map>
#include <tuple>

namespace {

using namespace moneyline;

const QString zmluva = QStringLiteral("Z-RAMCOVA");

QString centrum(int i)
{
    return QStringLiteral("%1").arg(2000 + i, 4, 10, QLatin1Char('0'));
}

QString kluc(int i)
{
    return QStringLiteral("%1 Mar 2026 09:%2:00:000").arg(1 + i / 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
}

class WriteCost : public PostingRowsFixture {
public:
    // The contract (on the line of centre "0100") and `n` orders of 100.00, order i numbered
    // 9300 + i on the line of its own centre; invoice i of 150.00 names order i and the
    // contract, paid by a posting of 150.00 on the order's line. Every line has a budget of
    // 10,000.00. Then every agenda's sums as a whole run works them out.
    void ramcovaZmluva(int n)
    {
        ulozDokladNa(QStringLiteral("dod_zmluvy"), kluc(0), zmluva, 5000, QStringLiteral("0100"));
        QString platby;
        for (int i = 1; i <= n; ++i) {
            ulozDokladNa(QStringLiteral("objednavky"), kluc(i), QString::number(9300 + i), 100, centrum(i));
            ASSERT_TRUE(exec(skusobnyRiadokRozpoctu(accountingDatabase(), year())
                                 .replace(QStringLiteral("'0100'"), sql::quote(centrum(i)))
                                 .replace(QStringLiteral("1200.00"), QStringLiteral("10000.00"))));
            const QString id = QStringLiteral("R%1").arg(i);
            platby += faktura(QStringLiteral("F%1").arg(i), QString::number(9300 + i), 150, zmluva)
                      + riadok(id, QStringLiteral("F%1").arg(i), 150, centrum(i));
        }
        inyProcesMusi(platby);
        rozpocty(10000, 10000);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        for (const char *druh : {"objednavky", "dod_zmluvy"})
            ASSERT_TRUE(prepocitaj(QLatin1String(druh))) << boxy();
    }

    void odstran(int n)
    {
        vycistiRiadky();
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(exec(QStringLiteral("delete from ") + acc(QStringLiteral("rozp2004")) + QStringLiteral(" where hs=") + sql::quote(centrum(i))));
    }

    // Every document's stored sums, by agenda and key.
    std::map<std::pair<QString, QString>, std::tuple<double, double, double>> ulozeneSumy()
    {
        std::map<std::pair<QString, QString>, std::tuple<double, double, double>> out;
        for (const char *d : {"objednavky", "dod_zmluvy"}) {
            const QString druh = QLatin1String(d);
            sql::Select q(*G_READ_CONNECTION, QStringLiteral("select tmst, SumaFakt, UhrFakt, zvysp_dan from ") + tabulka(druh)
                                                  + QStringLiteral(" where pol='637999'"));
            EXPECT_TRUE(q.execute());
            if (q.recCount() > 0)
                for (q.first(); !q.eof(); q.next())
                    out[{druh, q.value(1).toString()}] = {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()};
        }
        return out;
    }

    struct Vysledok {
        int prikazy = 0;
        VerdiktZapisu verdikt;
    };

    // Order 1 raised to 200.00 through the routine of money writes, as a form's save calls it,
    // its statements counted.
    Vysledok zvysPrvu()
    {
        ZapisPenazi z;
        z.agenda = QStringLiteral("objednavky");
        z.kluc = kluc(1);
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            return krok.STMTEXEC(QStringLiteral("update ") + tabulka(z.agenda) + QStringLiteral(" set p_dan=200 where tmst=") + sql::quote(kluc(1)))
                       ? kluc(1)
                       : QString();
        };
        Vysledok v;
        sql::setStatementTrace([&v](const sql::Connection &, sql::TraceKind, const QString &) { ++v.prikazy; });
        v.verdikt = zapisPenazi(z, kontextPenazi(z.agenda));
        sql::setStatementTrace({});
        return v;
    }
};

TEST_F(WriteCost, AWriteDoesNotGrowWithItsPaymentGroup)
{
    std::map<int, int> prikazy;
    for (const int n : {5, 50}) {
        SCOPED_TRACE(n);
        ramcovaZmluva(n);
        if (HasFatalFailure())
            return;
        const Vysledok v = zvysPrvu();
        prikazy[n] = v.prikazy;
        ASSERT_EQ(v.verdikt.stav, VerdiktZapisu::Ulozeny) << boxy();
        // The own line: 10,000.00 less its posting of 150.00 and what order 1 still commits, its
        // 200.00 less the 150.00 its invoice's posting on the line paid it (the contract, on
        // another line, takes nothing of that posting). No other line moved.
        ASSERT_TRUE(v.verdikt.rozpocet.has_value());
        ASSERT_TRUE(v.verdikt.rozpocet->kDispozicii.has_value());
        EXPECT_EQ(v.verdikt.rozpocet->kDispozicii->text(), QStringLiteral("9800.00"));
        EXPECT_TRUE(v.verdikt.rozpocet->ine.empty());
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("UhrFakt"), kluc(1)).toDouble(), 150, 0.001);
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("zvysp_dan"), kluc(1)).toDouble(), 50, 0.001);
        // A whole run of every agenda finds nothing to change.
        const auto poZapise = ulozeneSumy();
        for (const char *druh : {"objednavky", "dod_zmluvy", "rozne", "platobne"})
            ASSERT_TRUE(prepocitaj(QLatin1String(druh))) << boxy();
        EXPECT_EQ(ulozeneSumy(), poZapise);
        odstran(n);
    }
    // The statements of the write do not follow the group's size or the lines it spans.
    EXPECT_LE(std::abs(prikazy[50] - prikazy[5]), 4) << prikazy[5] << " against " << prikazy[50];
}

// The register number of the contract's invoices, worked out in an order's write from the
// invoices the write's ledger read: every invoice naming the contract counts, one naming it in
// other letters' case between blanks too, and the write stores what a whole run stores. Invoice
// 2 of the three names the contract so, with the register number "E-7", which sorts before the
// others' "E1": the contract's number is "E-7".
TEST_F(WriteCost, AContractsInvoicesInAnOrdersWriteAreTheWholeRunsOnes)
{
    ramcovaZmluva(3);
    if (HasFatalFailure())
        return;
    inyProcesMusi(QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set zmluva=' ") + zmluva.toLower()
                  + QStringLiteral(" ', evc='E-7' where idvl='F2';\n"));
    ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(QStringLiteral("dod_zmluvy")) + QStringLiteral(" set cfaktury='', SumaFakt=0 where tmst=")
                     + sql::quote(kluc(0))));
    ASSERT_EQ(zvysPrvu().verdikt.stav, VerdiktZapisu::Ulozeny) << boxy();
    const QString zmluvy = QStringLiteral("dod_zmluvy");
    EXPECT_EQ(col(zmluvy, QStringLiteral("cfaktury"), kluc(0)).toString().trimmed(), QStringLiteral("E-7"));
    const double fakturovane = col(zmluvy, QStringLiteral("SumaFakt"), kluc(0)).toDouble();
    EXPECT_GT(fakturovane, 0);
    ASSERT_TRUE(exec(QStringLiteral("update ") + tabulka(zmluvy) + QStringLiteral(" set cfaktury='', SumaFakt=0 where tmst=") + sql::quote(kluc(0))));
    ASSERT_TRUE(prepocitaj(zmluvy)) << boxy();
    EXPECT_EQ(col(zmluvy, QStringLiteral("cfaktury"), kluc(0)).toString().trimmed(), QStringLiteral("E-7"));
    EXPECT_NEAR(col(zmluvy, QStringLiteral("SumaFakt"), kluc(0)).toDouble(), fakturovane, 0.001);
}

} // namespace
