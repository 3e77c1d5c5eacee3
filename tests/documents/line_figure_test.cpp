// What a line carries at a money write is its drawing and what every document on it commits,
// each what remains of it and never less than nothing: the documents the write moves (itself and
// those sharing a payment with it) as the write leaves them, beside the line's other documents. Two orders share one posting paired by hand with both numbers; the first
// raised takes the whole posting and the second's remainder comes back onto its line, beside a
// miscellaneous document that is unpaid and one paid beyond its amount. The write is refused
// exactly where that line is left below 0, to the cent, whether the line is the written order's
// own or the line of the order sharing the posting.

#include "budget/ZapisPenazi.h"
#include "core/VykonavacPrikazov.h"
#include "core/Shell.h"
#include "platform/sql/trace.h"
#include "support/posting_rows.h"

namespace {

using namespace moneyline;

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000"),
              K3 = QStringLiteral("03 Mar 2026 09:00:00:000"), K4 = QStringLiteral("04 Mar 2026 09:00:00:000");
const QString RIADOK_0100 = QStringLiteral("637999 01 1 1 6 0100 501000 41 1.1");

struct Pripad {
    const char *nazov;
    // The centre of the raised order (the other order and the miscellaneous documents are of
    // "0100").
    const char *stredisko;
    double rozpocet0100;
    bool zamietnuty;
    // What stays available on the line of "0100" with the write.
    const char *kDispozicii;
};

class LineFigure : public PostingRowsFixture {
};

TEST_F(LineFigure, ASharedPostingMovedByAWriteCountsBesideTheLinesOtherDocumentsAsTheyStand)
{
    // On the line of "0100" with the write: the postings 1,000.00 and 500.00 drawn; order 9302
    // commits its 500.00, the raised order 9301 (first of the sorted hand pairs) now taking the
    // whole posting of 1,000.00; N-93 commits its 400.00, unpaid; N-94 of 300.00, paid 500.00,
    // commits nothing. 2,400.00 in all (1,900.00 before the write, order 9302 then paid in full).
    const Pripad pripady[] = {
        {"the raised order on the line, the budget just enough", "0100", 2400.00, false, "0.00"},
        {"the raised order on the line, a cent short", "0100", 2399.99, true, "-0.01"},
        {"the raised order in centre 1105, the budget just enough", "1105", 2400.00, false, "0.00"},
        {"the raised order in centre 1105, a cent short", "1105", 2399.99, true, "-0.01"},
    };
    for (const Pripad &c : pripady) {
        SCOPED_TRACE(c.nazov);
        const QString stredisko = QLatin1String(c.stredisko);
        ulozDokladNa(QStringLiteral("objednavky"), K1, QStringLiteral("9301"), 500, stredisko);
        ulozDokladNa(QStringLiteral("objednavky"), K2, QStringLiteral("9302"), 500, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("rozne"), K3, QStringLiteral("N-93"), 400, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("rozne"), K4, QStringLiteral("N-94"), 300, QStringLiteral("0100"));
        inyProcesMusi(riadok(QStringLiteral("DP1"), QString(), 1000) + par(QStringLiteral("DP1"), QStringLiteral("9301"))
                      + par(QStringLiteral("DP1"), QStringLiteral("9302")) + faktura(QStringLiteral("XP2"), QStringLiteral("N-94"), 500)
                      + riadok(QStringLiteral("DP2"), QStringLiteral("XP2"), 500));
        rozpocty(c.rozpocet0100, 1000);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        // The documents' sums as the last run stored them.
        for (const char *druh : {"objednavky", "rozne"})
            ASSERT_TRUE(prepocitaj(QLatin1String(druh))) << boxy();
        ASSERT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("zvysp_dan"), K2).toDouble(), 0, 0.001);
        ASSERT_NEAR(col(QStringLiteral("rozne"), QStringLiteral("zvysp_dan"), K4).toDouble(), -200, 0.001);

        ZapisPenazi z;
        z.agenda = QStringLiteral("objednavky");
        z.kluc = K1;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            return krok.STMTEXEC(QStringLiteral("update ") + t(z.agenda) + QStringLiteral(" set p_dan=1000 where tmst=") + sql::quote(K1)) ? K1
                                                                                                                                       : QString();
        };
        presenter_->clear();
        const VerdiktZapisu v = zapisPenazi(z, kontextPenazi(z.agenda));
        EXPECT_EQ(v.stav, c.zamietnuty ? VerdiktZapisu::Zamietnuty : VerdiktZapisu::Ulozeny) << boxy();
        ASSERT_TRUE(v.rozpocet.has_value()) << boxy();
        // The figure of the line of "0100": the own line's, or the other line's the dialog names.
        std::optional<Suma> kDispozicii = v.rozpocet->kDispozicii;
        if (stredisko != u"0100") {
            kDispozicii.reset();
            for (const VerdiktRozpoctu::InaPolozka &p : v.rozpocet->ine)
                if (p.riadok == RIADOK_0100) {
                    EXPECT_TRUE(p.zvysuje);
                    EXPECT_EQ(p.zakaz, c.zamietnuty);
                    kDispozicii = p.kDispozicii;
                }
        }
        ASSERT_TRUE(kDispozicii.has_value()) << boxy();
        EXPECT_EQ(kDispozicii->text().toStdString(), c.kDispozicii);
        // Stored as the verdict says: order 9302's remainder back onto its line, or nothing.
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("p_dan"), K1).toDouble(), c.zamietnuty ? 500 : 1000, 0.001);
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("zvysp_dan"), K2).toDouble(), c.zamietnuty ? 0 : 500, 0.001);
        EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), c.zamietnuty ? 1900 : 2400, 0.001);
        vycistiRiadky();
    }
}

// An order alone on its line (its invoice names it alone, of its partner, no hand pair, list or
// cash-desk line reaching it) counts at a write of another order of the line as the accounting
// rows have it then, not as the last run stored it: a payment reversed since the run brings its
// remainder back onto the line, one booked since takes it off. Order 9302 of 500.00 beside the
// written order 9301, raised to 1,000.00; the line of "0100".
TEST_F(LineFigure, AnOrderAloneOnTheLineCountsAsTheAccountingRowsHaveItAtTheWrite)
{
    const struct {
        const char *nazov;
        // The posting of 9302's invoice: counted at the run, and at the write.
        bool priBehu, priZapise;
        // The invoice's partner: 9302's, or another firm's (it pays nobody then).
        bool jehoPartner;
        double rozpocet;
        bool zamietnuty;
        const char *kDispozicii;
        // How the invoice writes the number: the ledger reads it as the database does, without
        // the blanks around it, a full-width digit as the digit, a tab as a character of its own.
        const char *objed = "9302";
    } pripady[] = {
        // Paid 800.00 at the run (stored: commits nothing); reversed since: nothing drawn, 9302
        // commits its 500.00, 9301 its 1,000.00: 1,500.00.
        {"a payment reversed since the run, the budget just enough", true, false, true, 1500.00, false, "0.00"},
        {"a payment reversed since the run, a cent short", true, false, true, 1499.99, true, "-0.01"},
        // Unpaid at the run (stored: commits 500.00); 800.00 booked since: drawn 800.00, 9302
        // paid beyond its amount commits nothing, 9301 1,000.00: 1,800.00.
        {"a payment booked since the run, the budget just enough", false, true, true, 1800.00, false, "0.00"},
        {"a payment booked since the run, a cent short", false, true, true, 1799.99, true, "-0.01"},
        // Another firm's invoice naming 9302 pays it nothing: drawn 800.00, 9302 commits
        // 500.00, 9301 1,000.00: 2,300.00.
        {"another firm's invoice naming the order", true, true, false, 2300.00, false, "0.00"},
        // Booked since the run by an invoice writing 9302 in full-width digits: it names 9302,
        // so as above 1,800.00 is just enough.
        {"a payment booked since, the number in full-width digits", false, true, true, 1800.00, false, "0.00", "９３０２"},
        // One number is compared trimmed on the right only, as an order's is: after a blank, or
        // with a tab after it, it names no document and pays nobody, as another firm's above.
        {"the number in full-width digits after a blank", false, true, true, 2300.00, false, "0.00", " ９３０２"},
        {"the number with a tab after it", true, true, true, 2300.00, false, "0.00", "9302\t"},
        // A zero before it makes another number, which no order bears.
        {"the number with a zero before it", true, true, true, 2300.00, false, "0.00", "09302"},
    };
    const QString rozpisy = acc(QStringLiteral("trans_ro") + year());
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        ulozDokladNa(QStringLiteral("objednavky"), K1, QStringLiteral("9301"), 500, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("objednavky"), K2, QStringLiteral("9302"), 500, QStringLiteral("0100"));
        inyProcesMusi(faktura(QStringLiteral("XP2"), QString::fromUtf8(c.objed), 800, QString(), c.jehoPartner ? DODAVATEL_ICO : QStringLiteral("31999999"))
                      + riadok(QStringLiteral("DP2"), QStringLiteral("XP2"), 800, QStringLiteral("0100"), c.priBehu ? QStringLiteral("U") : QStringLiteral("S")));
        rozpocty(c.rozpocet, 1000);
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        ASSERT_TRUE(prepocitaj(QStringLiteral("objednavky"))) << boxy();
        // The posting's state changed by the accounting system after the run.
        if (c.priBehu != c.priZapise)
            inyProcesMusi(QStringLiteral("update ") + rozpisy + QStringLiteral(" set STAVro=") + sql::quote(c.priZapise ? QStringLiteral("U") : QStringLiteral("S"))
                          + QStringLiteral(" where IDPOLro='DP2';\n"));

        presenter_->clear();
        const VerdiktZapisu v = zmen(QStringLiteral("objednavky"), K1, 1000);
        EXPECT_EQ(v.stav, c.zamietnuty ? VerdiktZapisu::Zamietnuty : VerdiktZapisu::Ulozeny) << boxy();
        ASSERT_TRUE(v.rozpocet.has_value()) << boxy();
        ASSERT_TRUE(v.rozpocet->kDispozicii.has_value()) << boxy();
        EXPECT_EQ(v.rozpocet->kDispozicii->text().toStdString(), c.kDispozicii);
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("p_dan"), K1).toDouble(), c.zamietnuty ? 500 : 1000, 0.001);
        // The raw rows' figure of the line agrees, with the order's own as written.
        EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), c.zamietnuty ? c.rozpocet - 500 + 0.01 : c.rozpocet, 0.001);
        vycistiRiadky();
    }
}

// The year's invoices naming lists are read before the write takes the office's lock of money;
// an invoice changed into a list after that read and before the lock counts at the write as it
// is then. Invoice XP2 of the partner, paid, its posting of 800.00 on the line of "0100", names
// "9399/9302", one number no document bears: it pays nobody, and the line carries 800.00 drawn,
// 9301 raised to 1,000.00 and 9302's 500.00, 2,300.00. At the lock it names "9399,9302", a list:
// its posting pays 9302, the one document it names, its 500.00, and the line carries 1,800.00,
// just what its budget allows. A write that read the lists before the lock and took them as
// they were would count 9302 unpaid and refuse the raise by 500.00.
TEST_F(LineFigure, AnInvoiceMadeAListBetweenTheWritesReadAndItsLockCountsAsItIsAtTheLock)
{
    const QString predpisy = acc(QStringLiteral("predpisy"));
    ulozDokladNa(QStringLiteral("objednavky"), K1, QStringLiteral("9301"), 500, QStringLiteral("0100"));
    ulozDokladNa(QStringLiteral("objednavky"), K2, QStringLiteral("9302"), 500, QStringLiteral("0100"));
    inyProcesMusi(faktura(QStringLiteral("XP2"), QStringLiteral("9399/9302"), 800) + riadok(QStringLiteral("DP2"), QStringLiteral("XP2"), 800));
    rozpocty(1800, 1000);
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    ASSERT_TRUE(prepocitaj(QStringLiteral("objednavky"))) << boxy();

    // Another workstation's change lands at the write's first taking of the lock, before its
    // statement runs; the write has read the year's lists by then.
    bool zmenene = false, zoznamyPred = false;
    sql::setStatementTrace([&](const sql::Connection &, sql::TraceKind kind, const QString &text) {
        if (kind == sql::TraceKind::Select && text.contains(QLatin1String("objed like '%,%'")))
            zoznamyPred = zoznamyPred || !zmenene;
        if (kind == sql::TraceKind::Statement && !zmenene && text.startsWith(QLatin1String("update ZamokPenazi"), Qt::CaseInsensitive)) {
            zmenene = true;
            inyProcesMusi(QStringLiteral("update ") + predpisy + QStringLiteral(" set objed='9399,9302' where idvl='XP2';\n"));
        }
    });
    presenter_->clear();
    const VerdiktZapisu v = zmen(QStringLiteral("objednavky"), K1, 1000);
    sql::setStatementTrace({});
    ASSERT_TRUE(zmenene);
    EXPECT_TRUE(zoznamyPred);
    EXPECT_EQ(v.stav, VerdiktZapisu::Ulozeny) << boxy();
    ASSERT_TRUE(v.rozpocet.has_value()) << boxy();
    ASSERT_TRUE(v.rozpocet->kDispozicii.has_value()) << boxy();
    EXPECT_EQ(v.rozpocet->kDispozicii->text().toStdString(), "0.00");
    EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("p_dan"), K1).toDouble(), 1000, 0.001);
    // The raw rows' figure of the line agrees.
    EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), 1800, 0.001);
}

} // namespace
