// Each counted posting is credited once, over every route that reaches a document, and only to
// the documents it reaches (through an invoice: of the invoice's partner); a document already
// paid in full by one payment leaves another's share to the next document; a posting in a state
// the drawing does not count credits nothing. Each case's figures are worked out by hand from that rule (per posting: to whom, how
// much) and written down; the documents' paid sums after a recomputation through the program
// and after a money write must be those figures.

#include "budget/ZapisPenazi.h"
#include "core/Shell.h"
#include "support/posting_rows.h"

#include <sqlite3.h>

namespace {

using namespace moneyline;

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000"),
              K3 = QStringLiteral("03 Mar 2026 09:00:00:000");

struct Doklad {
    const char *druh;
    QString kluc;
    const char *cislo;
    double suma;
    const char *hs;
    QString ico;
    // What the rule pays it.
    double zaplatene;
};

struct Pripad {
    const char *nazov;
    std::vector<Doklad> doklady;
    std::function<QString(PostingRowsFixture &)> platby;
};

std::vector<Pripad> pripady()
{
    using F = PostingRowsFixture;
    const QString A = DODAVATEL_ICO, B = QStringLiteral("35111222");
    return {
        // The journal line of the invoice naming P91 is also the cash desk's line of symbol 91:
        // its one posting of 1,000 pays the voucher 1,000, not 2,000.
        {"a cash-desk line that also settles an invoice naming the voucher",
         {{"platobne", K1, "P91", 2000, "0100", A, 1000}},
         [](F &f) -> QString { return f.faktura("XP1", "P91", 1000) + f.pokladna("DP1", "91", 1000, "XP1"); }},
        // An invoice naming both orders: its posting of 600 in state U pays the first 500 and the
        // second 100; its posting of 400 in state X pays nobody.
        {"an uncounted posting of an invoice naming several orders",
         {{"objednavky", K1, "9301", 500, "0100", A, 500}, {"objednavky", K2, "9302", 500, "0100", A, 100}},
         [](F &f) -> QString {
             return f.faktura("XP1", "9301,9302", 1000) + f.riadok("DP1", "XP1", 600) + f.riadok("DP2", "XP1", 400, "0100", "X");
         }},
        // The cash desk's line of symbol 91 whose one posting is in state X pays nobody.
        {"an uncounted posting of a cash-desk line",
         {{"platobne", K1, "P91", 1000, "0100", A, 0}},
         [](F &f) -> QString { return f.pokladna("DP1", "91", 1000, QString(), "X"); }},
        // The cash desk's line of symbol 91 of 1,000 split 300 on centre 0100 and 700 on centre
        // 0200: the voucher of centre 0100 is paid its 300.
        {"a cash-desk line split over two budget lines",
         {{"platobne", K1, "P91", 1000, "0100", A, 300}},
         [](F &f) -> QString { return f.pokladna("DP1", "91", 300) + f.dalsiRozpis("DP1", 2, 700, "0200"); }},
        // Partner B's invoice naming "500,501" of 1,000: B's miscellaneous documents 500 and 501
        // share it (600 to the first named, the rest to the second); partner A's order 500 is not
        // B's and gets nothing.
        {"another partner's list",
         {{"objednavky", K1, "500", 1000, "0100", A, 0}, {"rozne", K2, "500", 600, "0100", B, 600}, {"rozne", K3, "501", 1000, "0100", B, 400}},
         [B](F &f) -> QString { return f.faktura("XP1", "500,501", 1000, QString(), B) + f.riadok("DP1", "XP1", 1000); }},
        // R-1 of 1,000 is paid 1,000 by its own invoice; the list "R-1,R-2" of 1,000 finds R-1
        // paid in full and pays R-2 its 1,000.
        {"a document reached by two routes, its own invoice and a list",
         {{"rozne", K1, "R-1", 1000, "0100", A, 1000}, {"rozne", K2, "R-2", 1000, "0100", A, 1000}},
         [](F &f) -> QString {
             return f.faktura("XP1", "R-1", 1000) + f.riadok("DP1", "XP1", 1000) + f.faktura("XP2", "R-1,R-2", 1000) + f.riadok("DP2", "XP2", 1000);
         }},
        // The invoices name their documents and partners in other letters' case: r-7 of partner
        // "ab12" is paid its invoice's 600, Č-8 its invoice's 400, each number and partner
        // compared in capitals.
        {"numbers and partners in other letters' case",
         {{"rozne", K1, "r-7", 1000, "0100", QStringLiteral("ab12"), 600}, {"rozne", K2, "Č-8", 1000, "0100", A, 400}},
         [](F &f) -> QString {
             return f.faktura("XP1", "R-7", 600, QString(), QStringLiteral("AB12")) + f.riadok("DP1", "XP1", 600) + f.faktura("XP2", QStringLiteral("č-8"), 400)
                    + f.riadok("DP2", "XP2", 400);
         }},
        // Three documents of the number R-5 share its invoice's 1,000 in the order they were
        // entered: the one of 15 January takes its 600 before the one of 1 February (which an
        // order of the keys as texts would put first), which takes the 400 left; a key of
        // another form than the server's time stamp comes after them and gets nothing.
        {"documents sharing a payment in the order of entry across months",
         {{"rozne", QStringLiteral("01 Feb 2026 09:00:00:000"), "R-5", 600, "0100", A, 400},
          {"rozne", QStringLiteral("15 Jan 2026 09:00:00:000"), "R-5", 600, "0100", A, 600},
          {"rozne", QStringLiteral("K-1"), "R-5", 600, "0100", A, 0}},
         [](F &f) -> QString { return f.faktura("XP1", "R-5", 1000) + f.riadok("DP1", "XP1", 1000); }},
    };
}

class EachPostingCreditedOnce : public PostingRowsFixture {};

TEST_F(EachPostingCreditedOnce, EachPostingCreditedOnceOverAllRoutes)
{
    for (const Pripad &c : pripady()) {
        SCOPED_TRACE(c.nazov);
        for (const Doklad &d : c.doklady)
            ulozDokladNa(QLatin1String(d.druh), d.kluc, QString::fromUtf8(d.cislo), d.suma, QLatin1String(d.hs), d.ico);
        inyProcesMusi(c.platby(*this));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        behAZapisKazdeho(c.doklady, true);
        vycistiRiadky();
    }
}

// A write of the accounting system that fires no trigger (an incremental write of the invoice's
// bytes) between two money writes: the second reads the invoices as they are. An invoice naming
// both orders ("9301,9302"), not yet paid (its state N), is marked paid (U) in its bytes: the
// second write pays the first order its 300 and the second what is left of the posting.
TEST_F(EachPostingCreditedOnce, EachPostingCreditedOnceAfterAWriteThatFiresNoTrigger)
{
    const QString druh = QStringLiteral("objednavky");
    ulozDokladNa(druh, K1, QStringLiteral("9301"), 300, QStringLiteral("0100"));
    ulozDokladNa(druh, K2, QStringLiteral("9302"), 500, QStringLiteral("0100"));
    inyProcesMusi(faktura(QStringLiteral("XP1"), QStringLiteral("9301,9302"), 400) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), 400)
                  + QStringLiteral("update ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" set stavuhr='N' where idvl='XP1';\n"));
    ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
    EXPECT_TRUE(zmen(druh, K2, 490).ulozeny()) << boxy();
    EXPECT_NEAR(col(druh, QStringLiteral("UhrFakt"), K1).toDouble(), 0, 0.001);
    EXPECT_NEAR(col(druh, QStringLiteral("UhrFakt"), K2).toDouble(), 0, 0.001);

    {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &h), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        // The invoice's row (its columns' collation is the engine's own: the ids are compared here).
        ASSERT_EQ(sqlite3_prepare_v2(h, "select rowid, idvl from predpisy", -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_int64 rowid = -1;
        while (sqlite3_step(st) == SQLITE_ROW)
            if (QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).trimmed() == u"XP1")
                rowid = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        ASSERT_GE(rowid, 0);
        sqlite3_blob *blob = nullptr;
        ASSERT_EQ(sqlite3_blob_open(h, "main", "predpisy", "stavuhr", rowid, 1, &blob), SQLITE_OK) << sqlite3_errmsg(h);
        EXPECT_EQ(sqlite3_blob_write(blob, "U", 1, 0), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_blob_close(blob);
        sqlite3_close(h);
    }
    ASSERT_EQ(value(QStringLiteral("select stavuhr from ") + acc(QStringLiteral("predpisy")) + QStringLiteral(" where idvl='XP1'")).toString(),
              QStringLiteral("U"));
    EXPECT_TRUE(zmen(druh, K2, 480).ulozeny()) << boxy();
    EXPECT_NEAR(col(druh, QStringLiteral("UhrFakt"), K1).toDouble(), 300, 0.001);
    EXPECT_NEAR(col(druh, QStringLiteral("UhrFakt"), K2).toDouble(), 100, 0.001);
    EXPECT_NEAR(col(druh, QStringLiteral("zvysp_dan"), K2).toDouble(), 380, 0.001);
}

// A posting that pays a miscellaneous document through its invoice's list and a voucher through
// the cash desk is shared anew when either document is deleted in the register: the one left
// takes the whole posting in the delete itself, even though no document of the deleted one's
// number is left to tie them. Miscellaneous document N-2 of 100 and voucher P91 of 300 on one
// line; invoice "N-2,9301" in state U; its journal line is the cash desk's of symbol 91, its one
// posting of 400. Before: N-2 takes 100 (its kind first), P91 the 300 left. After the delete of
// one, the other is the last the posting reaches and takes all 400.
TEST_F(EachPostingCreditedOnce, ADeleteSharesACashDeskPostingAnewWithTheDocumentsItsInvoiceLists)
{
    const struct {
        const char *zmazany, *zostava;
        QString klucZmazaneho, klucZostava;
    } pripadyVymazu[] = {{"platobne", "rozne", K1, K2}, {"rozne", "platobne", K2, K1}};
    for (const auto &c : pripadyVymazu) {
        const QString zmazany = QLatin1String(c.zmazany), zostava = QLatin1String(c.zostava);
        SCOPED_TRACE(zmazany.toStdString());
        ulozDokladNa(QStringLiteral("platobne"), K1, QStringLiteral("P91"), 300, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("rozne"), K2, QStringLiteral("N-2"), 100, QStringLiteral("0100"));
        inyProcesMusi(faktura(QStringLiteral("XP1"), QStringLiteral("N-2,9301"), 1000) + pokladna(QStringLiteral("DP1"), QStringLiteral("91"), 400, QStringLiteral("XP1")));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        for (const char *d : {"platobne", "rozne"})
            ASSERT_TRUE(prepocitaj(QLatin1String(d))) << boxy();
        ASSERT_NEAR(col(QStringLiteral("rozne"), QStringLiteral("UhrFakt"), K2).toDouble(), 100, 0.001);
        ASSERT_NEAR(col(QStringLiteral("platobne"), QStringLiteral("UhrFakt"), K1).toDouble(), 300, 0.001);

        positionOn(zmazany, tabulka(zmazany), c.klucZmazaneho);
        presenter_->clear();
        presenter_->answer(gui::Answer::Yes);
        vymazObnov(reg());
        ASSERT_EQ(value(QStringLiteral("select count(*) from ") + tabulka(zmazany) + QStringLiteral(" where tmst=") + sql::quote(c.klucZmazaneho)).toInt(), 0)
            << boxy();

        const double suma = zostava == u"rozne" ? 100 : 300;
        EXPECT_NEAR(col(zostava, QStringLiteral("UhrFakt"), c.klucZostava).toDouble(), 400, 0.001);
        EXPECT_NEAR(col(zostava, QStringLiteral("zvysp_dan"), c.klucZostava).toDouble(), suma - 400, 0.001);
        EXPECT_NEAR(zaplateneDokladov(zostava).value(c.klucZostava), 400, 0.001);
        vycistiRiadky();
    }
}

} // namespace
