// A delete from the register moves the shares of the documents that shared a payment with the
// deleted one, and is weighed as every money write is: a line whose figure the delete raised and
// that it leaves below 0 refuses it, named with its own figure in the check's box, and nothing of
// the delete is stored; where overdrafts only warn it passes with the warning; a delete that only frees money
// passes, on an over line too. The figures of each case are worked out by hand from the sharing
// rule: a payment goes to the documents it reaches in their order, each up to what it lacks, the
// last taking the rest (a credit note's negative amount so falls to the last).

#include "budget/W_CerpRozp.h"
#include "budget/ZapisPenazi.h"
#include "core/Shell.h"
#include "register/ZaklOknoVymaz.h"
#include "support/posting_rows.h"

#include <functional>

namespace {

using namespace moneyline;

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000"),
              K3 = QStringLiteral("03 Mar 2026 09:00:00:000");
const QString L = QStringLiteral("637999 01 1 1 6 0100 501000 41 1.1");

struct Doklad {
    const char *druh;
    QString kluc;
    const char *cislo;
    double suma;
};

struct Zostatok {
    const char *druh;
    QString kluc;
    double zaplatene, zavazok;
};

class ADeleteIsWeighed : public PostingRowsFixture {};

struct Pripad {
    const char *nazov;
    std::vector<Doklad> doklady; // all on the line L (centre 0100)
    std::function<QString(ADeleteIsWeighed &)> platby;
    double rozpocet; // the budget of L
    Doklad vymazany;
    bool lenVarovat;
    // The delete is refused (nothing stored), else stored with these figures of the documents left:
    // paid, and what remains (below 0 where paid more: the line counts 0).
    bool zamietnuty;
    std::vector<Zostatok> potom;
    // L is named in the check's box (a line the delete raised).
    bool menujeL;
};

std::vector<Pripad> pripady()
{
    using F = ADeleteIsWeighed;
    // R-1 and R-2 (200 each); a list invoice "R-1,R-2" paid 250, a credit note on the same list
    // of -100, an invoice "R-2" paid 300. Before the delete: R-2's own invoice pays it 300, the
    // credit note's -100 falls to R-2 (the last), the list's 250 pays R-1 200 and R-2 the rest
    // 50: R-1 200, R-2 250, both commit 0; L draws 450. Without R-2: R-1 takes the credit note
    // and the list, 150, and commits 50.
    const auto dobropis = [](F &f) -> QString {
        return f.faktura("XL", "R-1,R-2", 250) + f.riadok("DL", "XL", 250) + f.faktura("XC", "R-1,R-2", -100) + f.riadok("DC", "XC", -100)
               + f.faktura("XR", "R-2", 300) + f.riadok("DR", "XR", 300);
    };
    // Vouchers P91 and P92 (300 each) and R-2 (150). A posting of 300 of an invoice "R-2", also the
    // cash desk's line of 91, pays R-2 150 and P91 the rest 150; a list invoice "P91,P92" of 300
    // then pays P91 what it lacks, 150, and P92 the rest, 150: P92 commits 150, L draws 600.
    // Without R-2 the posting is the cash desk's alone, shared after the list: the list pays P91
    // 300, P92 nothing, so P92 commits 300.
    const auto pokladna = [](F &f) -> QString {
        return f.faktura("XA", "R-2", 300) + f.pokladna("DA", "91", 300, "XA") + f.faktura("XB", "P91,P92", 300) + f.riadok("DB", "XB", 300);
    };
    // R-1 and R-2 (200 each), a list "R-1,R-2" paid 250: R-1 200, R-2 50 (commits 150). Without
    // is paid 250 and commits 0: the delete frees 150 on L.
    const auto zoznam = [](F &f) -> QString { return f.faktura("XL", "R-1,R-2", 250) + f.riadok("DL", "XL", 250); };
    const std::vector<Doklad> rozne{{"rozne", K1, "R-1", 200}, {"rozne", K2, "R-2", 200}};
    const std::vector<Doklad> poukazky{{"platobne", K1, "P91", 300}, {"platobne", K2, "P92", 300}, {"rozne", K3, "R-2", 150}};
    return {
        {"a credit note left to the other document of its list, L at 0", rozne, dobropis, 450, {"rozne", K2, "R-2", 200}, false, true, {}, true},
        {"the same where overdrafts only warn", rozne, dobropis, 450, {"rozne", K2, "R-2", 200}, true, false, {{"rozne", K1, 150, 50}}, true},
        {"a cash-desk payment shared after a list once its invoice's document is gone", poukazky, pokladna, 750, {"rozne", K3, "R-2", 150}, false,
         true, {}, true},
        {"a delete that frees money", rozne, zoznam, 400, {"rozne", K2, "R-2", 200}, false, false, {{"rozne", K1, 250, -50}}, false},
        {"a delete that frees money on an over line", rozne, zoznam, 300, {"rozne", K2, "R-2", 200}, false, false, {{"rozne", K1, 250, -50}}, false},
    };
}

TEST_F(ADeleteIsWeighed, ADeleteIsWeighedLikeEveryWrite)
{
    const bool lenVarovat = G_NO_OVERDRAW_BLOCK;
    for (const Pripad &c : pripady()) {
        SCOPED_TRACE(c.nazov);
        for (const Doklad &d : c.doklady)
            ulozDokladNa(QLatin1String(d.druh), d.kluc, QLatin1String(d.cislo), d.suma, QStringLiteral("0100"));
        rozpocty(c.rozpocet, 1000);
        inyProcesMusi(c.platby(*this));
        G_NO_OVERDRAW_BLOCK = c.lenVarovat;
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        for (const char *d : {"rozne", "platobne"})
            ASSERT_TRUE(prepocitaj(QLatin1String(d))) << boxy();
        const auto ulozene = [&] {
            QList<QVariantList> out;
            for (const char *d : {"rozne", "platobne"})
                out += rows(QStringLiteral("select tmst, UhrFakt, zvysp_dan from ") + t(QLatin1String(d))
                            + QStringLiteral(" where pol='637999' order by tmst"));
            return out;
        };
        const QList<QVariantList> pred = ulozene();

        const QString druh = QLatin1String(c.vymazany.druh);
        positionOn(druh, t(druh), c.vymazany.kluc);
        presenter_->clear();
        presenter_->answer(gui::Answer::Yes);
        vymazObnov(reg());
        const std::string ukazane = boxy();
        // The check's box: whether it says that the delete was refused, and the lines it names.
        std::optional<bool> zakazDialogu;
        QString ine;
        for (const gui::MessageBox &b : presenter_->boxes())
            if (b.caption == u"Kontrola v rozpočte") {
                zakazDialogu = b.text.startsWith(QStringLiteral("Doklad nebol vymazaný, lebo výmaz zaťažuje položku nad jej rozpočet.\n"));
                ine = b.text;
            }
        // A delete has no line of its own: no dialog of a line's figures.
        EXPECT_EQ(presenter_->dialogsRun(), 0) << ukazane;
        const auto pocet = [&](const QString &tabulka) {
            return value(QStringLiteral("select count(*) from ") + tabulka + QStringLiteral(" where tmst=") + sql::quote(c.vymazany.kluc)).toInt();
        };

        if (c.zamietnuty) {
            EXPECT_EQ(pocet(t(druh)), 1) << ukazane;
            EXPECT_EQ(pocet(t(druh) + QStringLiteral("_delete")), 0) << ukazane;
            EXPECT_EQ(ulozene(), pred) << ukazane;
            EXPECT_EQ(zakazDialogu, std::optional<bool>(true)) << ukazane;
        } else {
            EXPECT_EQ(pocet(t(druh)), 0) << ukazane;
            EXPECT_EQ(pocet(t(druh) + QStringLiteral("_delete")), 1) << ukazane;
            for (const Zostatok &z : c.potom) {
                EXPECT_NEAR(col(QLatin1String(z.druh), QStringLiteral("UhrFakt"), z.kluc).toDouble(), z.zaplatene, 0.001) << ukazane;
                EXPECT_NEAR(col(QLatin1String(z.druh), QStringLiteral("zvysp_dan"), z.kluc).toDouble(), z.zavazok, 0.001) << ukazane;
            }
            // A warning where a line it raised is over, no box where it only frees money.
            if (c.menujeL) {
                EXPECT_EQ(zakazDialogu, std::optional<bool>(false)) << ukazane;
            } else {
                EXPECT_FALSE(zakazDialogu.has_value()) << ine.toStdString();
            }
            // A whole run after the delete changes nothing it stored.
            const QList<QVariantList> poVymaze = ulozene();
            for (const char *d : {"rozne", "platobne"})
                ASSERT_TRUE(prepocitaj(QLatin1String(d))) << boxy();
            EXPECT_EQ(ulozene(), poVymaze);
        }
        if (c.menujeL) {
            EXPECT_TRUE(ine.contains(QStringLiteral("Položka ") + L + QStringLiteral(": k dispozícii "))) << ine.toStdString() << ukazane;
        }
        G_NO_OVERDRAW_BLOCK = lenVarovat;
        vycistiRiadky();
    }
}

} // namespace
