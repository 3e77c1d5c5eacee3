// Every key of the accounting side is read one way on the whole money path: an invoice's id, a
// journal line's links, a hand pair's id, line number and posting id joined against a posting's,
// and a posting's budget code as the statements' plain = compares them
// (the office's collation, blanks after a text aside, blanks before it counting), whether the
// line's statement of the check counts an order, the whole run works it out, or the budget page
// sums the line; a posting credits its amount once however many journal lines bear its link; and
// centre 1105's invoices' totals are taken in the order the database sorts their ids.
//
// The line L of centre "0100" has a budget of 350.00. Order 9409 of 200.00, whose invoice's
// posting of 150.00 on L pays it where its keys meet, and order 9410 of 100.00 beside it; 9410
// raised to 150.00 leaves L at 0.00 where 9409 is paid, below it where it is not.

#include "budget/CerpanieRozpoctu.h"
#include "budget/DoplnenieRozpoctu.h"
#include "budget/ZapisPenazi.h"
#include "budget/ZavazkyRozpoctu.h"
#include "core/Shell.h"
#include "support/posting_rows.h"

namespace {

using namespace moneyline;

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000"),
              K3 = QStringLiteral("03 Mar 2026 09:00:00:000");

class AccountingKeysReading : public PostingRowsFixture {
public:
    // What the budget page sums on L: drawn and committed, after its update.
    double stranaL()
    {
        EXPECT_TRUE(AKTUALIZUJPOMROZPOCET()) << boxy();
        EXPECT_TRUE(ROZPOCETCERPANIE()) << boxy();
        EXPECT_TRUE(AKTUALIZUJOZPR(QStringLiteral("finkontrola"))) << boxy();
        return value(QStringLiteral("select cerpanie+objednavky+zmluvy+rozne+platobne from ") + G_BUDGET_HELPER_TABLE
                     + QStringLiteral(" where pol='637999' and hs='0100'"))
            .toDouble();
    }
    QString ucto(const QString &tabulka) const { return acc(tabulka + year()); }
};

TEST_F(AccountingKeysReading, TheLinesAggregateAndTheLedgerReadEveryKeyAlike)
{
    const auto naRozpise = [this](const QString &nastav) -> QString {
        return QStringLiteral("update ") + ucto(QStringLiteral("trans_ro")) + QStringLiteral(" set ") + nastav + QStringLiteral(";\n");
    };
    const QString F49 = faktura(QStringLiteral("F49"), QStringLiteral("9409"), 150);
    // The posting's invoice naming a number of no order, and a hand pair of order 9409 that may
    // name the posting (its id, line 1, its posting id): the posting pays 9409 through the pair
    // alone, where the pair's id and line number joined are its header and line number joined.
    const auto parom = [this](const QString &id, const QString &idpolro) -> QString {
        return faktura(QStringLiteral("F49"), QStringLiteral("9999"), 150) + riadok(QStringLiteral("R1"), QStringLiteral("F49"), 150)
               + QStringLiteral("insert into ") + acc(QStringLiteral("trans_dc_fk")) + QStringLiteral(" (id, objed, porro, idpolro) values (")
               + sql::quote(id) + QStringLiteral(", '9409', 1, ") + sql::quote(idpolro) + QStringLiteral(");\n");
    };
    const struct {
        const char *nazov;
        QString riadky;
        // The posting is on L (its key meets L's codes) and pays 9409 (its links meet the invoice).
        bool naL, plati;
    } pripady[] = {
        {"the journal line naming the invoice's id", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49"), 150), true, true},
        {"a blank before the journal line's link", F49 + riadok(QStringLiteral("R1"), QStringLiteral(" F49"), 150), true, false},
        {"a blank after the journal line's link", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49 "), 150), true, true},
        {"a tab after the journal line's link", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49\t"), 150), true, false},
        {"a non-breaking space after the link", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49\u00A0"), 150), true, false},
        {"the link in small letters", F49 + riadok(QStringLiteral("R1"), QStringLiteral("f49"), 150), true, true},
        {"the link in full-width letters", F49 + riadok(QStringLiteral("R1"), QStringLiteral("Ｆ４９"), 150), true, true},
        {"the posting's link after a blank", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49"), 150) + naRozpise(QStringLiteral("IDPOLro=' R1'")), true,
         false},
        {"the posting's link with a blank after it", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49"), 150) + naRozpise(QStringLiteral("IDPOLro='R1 '")),
         true, true},
        {"the programme in full-width digits", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49"), 150) + naRozpise(QStringLiteral("PROGro='１.１'")), true,
         true},
        {"the item in full-width digits", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49"), 150) + naRozpise(QStringLiteral("EKro='６３７９９９'")), true,
         true},
        {"a blank before the programme code: another line", F49 + riadok(QStringLiteral("R1"), QStringLiteral("F49"), 150) + naRozpise(QStringLiteral("PROGro=' 1.1'")),
         false, false},
        {"two invoices whose ids differ by a blank before one, the line naming the one after it",
         faktura(QStringLiteral(" F64"), QStringLiteral("9409"), 150) + faktura(QStringLiteral("F64"), QStringLiteral("9999"), 150)
             + riadok(QStringLiteral("R1"), QStringLiteral(" F64"), 150),
         true, true},
        {"two invoices whose ids differ by a blank before one, the line naming the other's",
         faktura(QStringLiteral(" F64"), QStringLiteral("9999"), 150) + faktura(QStringLiteral("F64"), QStringLiteral("9409"), 150)
             + riadok(QStringLiteral("R1"), QStringLiteral(" F64"), 150),
         true, false},
        {"a hand pair naming the posting's header and line number", parom(QStringLiteral("HR1"), QString()), true, true},
        {"a blank before the hand pair's id", parom(QStringLiteral(" HR1"), QString()), true, false},
        {"a blank after the hand pair's id, before the line number joined to it", parom(QStringLiteral("HR1 "), QString()), true, false},
        {"the hand pair's id in small letters", parom(QStringLiteral("hr1"), QString()), true, true},
        {"a hand pair naming the posting's id too", parom(QStringLiteral("HR1"), QStringLiteral("R1")), true, true},
        {"a blank before the hand pair's posting id", parom(QStringLiteral("HR1"), QStringLiteral(" R1")), true, false},
        {"a blank after the hand pair's posting id, the end of the joined text", parom(QStringLiteral("HR1"), QStringLiteral("R1 ")), true, true},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        ulozDokladNa(QStringLiteral("objednavky"), K1, QStringLiteral("9409"), 200, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("objednavky"), K2, QStringLiteral("9410"), 100, QStringLiteral("0100"));
        inyProcesMusi(c.riadky);
        rozpocty(350, 1000);
        // By hand: drawn on L the posting where it is on L; 9409 commits 200.00 less what it pays
        // it, 9410 its amount.
        const double zaplatene = c.naL && c.plati ? 150 : 0, cerpanie = c.naL ? 150 : 0;
        const double pred = cerpanie + (200 - zaplatene) + 100, po = pred + 50;
        const bool zamietnuty = 350 - po < -0.005;

        // The whole run, the budget page and the tests' own ledger.
        ASSERT_TRUE(prepocitaj(QStringLiteral("objednavky"))) << boxy();
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("UhrFakt"), K1).toDouble(), zaplatene, 0.001);
        EXPECT_NEAR(stranaL(), pred, 0.001);
        EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), pred, 0.001);

        // The check's dialog of 9410's raise counts 9409 by the line's statement.
        presenter_->clear();
        const VerdiktZapisu v = zmen(QStringLiteral("objednavky"), K2, 150);
        EXPECT_EQ(v.stav, zamietnuty ? VerdiktZapisu::Zamietnuty : VerdiktZapisu::Ulozeny) << boxy();
        ASSERT_TRUE(v.rozpocet.has_value()) << boxy();
        ASSERT_TRUE(v.rozpocet->kDispozicii.has_value()) << boxy();
        EXPECT_NEAR(v.rozpocet->kDispozicii->cislo(), 350 - po, 0.001);
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("p_dan"), K2).toDouble(), zamietnuty ? 100 : 150, 0.001);
        // The page after the write shows what was stored, and never L below 0 after a raise.
        EXPECT_NEAR(stranaL(), zamietnuty ? pred : po, 0.001);
        EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), zamietnuty ? pred : po, 0.001);
        vycistiRiadky();
    }
}

// A posting of 150.00 on L whose link two journal lines bear (the accounting system keeps no
// unique key on a line's id): it belongs to both, and pays its 150.00 once among the documents
// their invoices reach, orders before miscellaneous documents. Order 9419 of 200.00 and
// miscellaneous document R-9 of 300.00 on L; L's budget 500.00: drawn 150.00, 9419 commits 50.00
// and R-9 300.00, so L stands at 0.00; credited twice, 9419 and R-9 would be 150.00 better.
TEST_F(AccountingKeysReading, APostingNamedByTwoJournalLinesIsCreditedOnce)
{
    const QString druhyRiadok = QStringLiteral("insert into ") + ucto(QStringLiteral("trans_dc")) + QStringLiteral(" (IDdc, IDHLdc, IDPAR, suma) values (");
    const struct {
        const char *nazov;
        QString riadky;
        double zaplatena9419, zaplateneR9;
    } pripady[] = {
        {"the lines settling an invoice of the order and one of the miscellaneous document",
         faktura(QStringLiteral("F19"), QStringLiteral("9419"), 150) + faktura(QStringLiteral("FR9"), QStringLiteral("R-9"), 150)
             + riadok(QStringLiteral("R9"), QStringLiteral("F19"), 150) + druhyRiadok + QStringLiteral("'R9', 'HR9', 'FR9', 150);\n"),
         150, 0},
        {"the second line's id with a blank after it",
         faktura(QStringLiteral("F19"), QStringLiteral("9419"), 150) + faktura(QStringLiteral("FR9"), QStringLiteral("R-9"), 150)
             + riadok(QStringLiteral("R9"), QStringLiteral("FR9"), 150) + druhyRiadok + QStringLiteral("'R9 ', 'HR9', 'F19', 150);\n"),
         150, 0},
        {"both lines settling the order's invoice", faktura(QStringLiteral("F19"), QStringLiteral("9419"), 150)
                                                        + riadok(QStringLiteral("R9"), QStringLiteral("F19"), 150) + druhyRiadok
                                                        + QStringLiteral("'R9', 'HR9', 'F19', 150);\n"),
         150, 0},
        {"the miscellaneous document's invoice alone, twice", faktura(QStringLiteral("FR9"), QStringLiteral("R-9"), 150)
                                                                  + riadok(QStringLiteral("R9"), QStringLiteral("FR9"), 150) + druhyRiadok
                                                                  + QStringLiteral("'R9', 'HR9', 'FR9', 150);\n"),
         0, 150},
    };
    for (const auto &c : pripady) {
        SCOPED_TRACE(c.nazov);
        ulozDokladNa(QStringLiteral("objednavky"), K1, QStringLiteral("9419"), 200, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("rozne"), K2, QStringLiteral("R-9"), 300, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("objednavky"), K3, QStringLiteral("9420"), 100, QStringLiteral("0100"));
        inyProcesMusi(c.riadky);
        const double pred = 150 + (200 - c.zaplatena9419) + (300 - c.zaplateneR9) + 100;
        rozpocty(pred, 1000);
        for (const char *druh : {"objednavky", "rozne"})
            ASSERT_TRUE(prepocitaj(QLatin1String(druh))) << boxy();
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("UhrFakt"), K1).toDouble(), c.zaplatena9419, 0.001);
        EXPECT_NEAR(col(QStringLiteral("rozne"), QStringLiteral("UhrFakt"), K2).toDouble(), c.zaplateneR9, 0.001);
        EXPECT_NEAR(stranaL(), pred, 0.001);
        EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), pred, 0.001);
        // L stands at 0.00: a raise of 9420 by a cent is refused, the dialog saying -0.01.
        presenter_->clear();
        const VerdiktZapisu v = zmen(QStringLiteral("objednavky"), K3, 100.01);
        EXPECT_EQ(v.stav, VerdiktZapisu::Zamietnuty) << boxy();
        ASSERT_TRUE(v.rozpocet.has_value() && v.rozpocet->kDispozicii.has_value()) << boxy();
        EXPECT_EQ(v.rozpocet->kDispozicii->text(), QStringLiteral("-0.01"));
        // A write of 9419 as it stands is stored and credits nothing again.
        EXPECT_EQ(zmen(QStringLiteral("objednavky"), K1, 200).stav, VerdiktZapisu::Ulozeny) << boxy();
        EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("UhrFakt"), K1).toDouble(), c.zaplatena9419, 0.001);
        EXPECT_NEAR(col(QStringLiteral("rozne"), QStringLiteral("UhrFakt"), K2).toDouble(), c.zaplateneR9, 0.001);
        vycistiRiadky();
    }
}

// Centre 1105's invoices' totals are taken in the order the database sorts the invoices' ids
// (the collation's, letters' case aside), whatever order the rows were written in. Order 9501
// of 100.00 in centre 1105 and contract Z-5 of 100.00 on L, both of the partner; invoice "B-1"
// of 300.00 names both (objed 9501, zmluva Z-5) and invoice "a-2" of 100.00 names 9501 alone.
// "a-2" sorts first: the order takes its 100.00, and of "B-1" nothing (already paid in full; the
// contract, last, is left the rest, untaken outside the centre): paid 100.00. Taken the other
// way, "B-1" would give the order 100.00 and "a-2" another 100.00.
TEST_F(AccountingKeysReading, Centre1105TakesTheInvoicesTotalsInTheOrderOfTheirIds)
{
    ulozDokladNa(QStringLiteral("objednavky"), K1, QStringLiteral("9501"), 100, QStringLiteral("1105"));
    ulozDokladNa(QStringLiteral("dod_zmluvy"), K2, QStringLiteral("Z-5"), 100, QStringLiteral("0100"));
    inyProcesMusi(faktura(QStringLiteral("B-1"), QStringLiteral("9501"), 300, QStringLiteral("Z-5")) + faktura(QStringLiteral("a-2"), QStringLiteral("9501"), 100));
    rozpocty(10000, 1000);
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    for (const char *druh : {"objednavky", "dod_zmluvy"})
        ASSERT_TRUE(prepocitaj(QLatin1String(druh))) << boxy();
    EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("UhrFakt"), K1).toDouble(), 100, 0.001);
    EXPECT_NEAR(col(QStringLiteral("dod_zmluvy"), QStringLiteral("UhrFakt"), K2).toDouble(), 0, 0.001);
    // A write of the order works it out alike, and so does the tests' own ledger.
    EXPECT_NE(zmen(QStringLiteral("objednavky"), K1, 100).stav, VerdiktZapisu::Neulozeny) << boxy();
    EXPECT_NEAR(col(QStringLiteral("objednavky"), QStringLiteral("UhrFakt"), K1).toDouble(), 100, 0.001);
    EXPECT_NEAR(zaplateneDokladov(QStringLiteral("objednavky")).value(K1), 100, 0.001);
}

} // namespace
