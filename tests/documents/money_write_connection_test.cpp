// A money write runs wholly on the connection and through the executor its context names: the
// office's lock, the recomputation of the lines, the ledger of payments, the budget check and the
// commit or the rollback. Here the write is given a connection of the test's own to the office
// while the program's write connection is gone, so that any step still reaching for the
// program's connection or the shell's executor fails the write.

#include "budget/ZapisPenazi.h"
#include "core/Shell.h"
#include "core/VykonavacPrikazov.h"
#include "support/posting_rows.h"

#include <map>

namespace {

using namespace moneyline;

const QString K1 = QStringLiteral("01 Mar 2026 09:00:00:000"), K2 = QStringLiteral("02 Mar 2026 09:00:00:000");

class MoneyWriteConnection : public PostingRowsFixture {};

// The line of centre 0100 holds 1,000.00. On it: N-91 of 500.00, of which an invoice paid and
// posted on the line 200.00, and N-92 of 300.00. The line carries the posting's 200.00 drawn and
// 300.00 + 300.00 still committed: 800.00. The write raises N-91.
struct Pripad {
    const char *nazov;
    double novaSuma;
    // What the line carries with the raise: 200.00 drawn, N-91's new amount less its 200.00
    // paid, and N-92's 300.00.
    double naRiadkuPo;
    bool ulozeny;
};

TEST_F(MoneyWriteConnection, TheMoneyWriteRunsOnTheConnectionItIsGiven)
{
    const Pripad pripady[] = {
        {"a raise the line's budget holds", 600.00, 900.00, true},
        {"a raise that leaves the line below 0", 900.00, 1200.00, false},
    };
    for (const Pripad &c : pripady) {
        SCOPED_TRACE(c.nazov);
        ulozDokladNa(QStringLiteral("rozne"), K1, QStringLiteral("N-91"), 500.00, QStringLiteral("0100"));
        ulozDokladNa(QStringLiteral("rozne"), K2, QStringLiteral("N-92"), 300.00, QStringLiteral("0100"));
        rozpocty(1000.00, 1000.00);
        inyProcesMusi(faktura(QStringLiteral("XP1"), QStringLiteral("N-91"), 200.00) + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), 200.00));
        ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
        const double predtym = naRiadkoch().at(QStringLiteral("0100"));
        ASSERT_NEAR(predtym, 800.00, 0.001);

        // The write's own connection to the office, as the program opens its write connection.
        sql::Connection spojenie(connectionSettings());
        ASSERT_TRUE(spojenie.connect()) << spojenie.lastError().text().toStdString();
        ASSERT_TRUE(spojenie.setAutoCommit(false));
        VykonavacNaSpojeni vykonavac(&spojenie);
        KontextPenazi kontext = kontextPenazi(QStringLiteral("rozne"));
        kontext.spojenie = &spojenie;
        kontext.vykonavac = &vykonavac;

        ZapisPenazi z;
        z.agenda = QStringLiteral("rozne");
        z.kluc = K1;
        z.coSaCaka = QStringLiteral("Zápis");
        z.zapis = [&]() -> QString {
            return vykonavac.STMTEXEC(QStringLiteral("update ") + t(QStringLiteral("rozne")) + QStringLiteral(" set p_dan=")
                                      + sql::number(c.novaSuma, 2) + QStringLiteral(" where tmst=") + sql::quote(K1))
                ? K1
                : QString();
        };
        // The program's write connection is gone, and with it what the shell's executor runs on.
        sql::Connection *const programove = G_WRITE_CONNECTION;
        G_WRITE_CONNECTION = nullptr;
        presenter_->clear();
        const VerdiktZapisu v = zapisPenazi(z, kontext);
        G_WRITE_CONNECTION = programove;

        EXPECT_EQ(v.stav, c.ulozeny ? VerdiktZapisu::Ulozeny : VerdiktZapisu::Zamietnuty) << boxy();
        // What another connection reads is what the verdict says: the raise and the sums worked
        // out with it committed, or nothing of it.
        EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), c.ulozeny ? c.naRiadkuPo : predtym, 0.001);
        const QString kde = QStringLiteral(" where tmst=") + sql::quote(K1);
        EXPECT_DOUBLE_EQ(value(QStringLiteral("select p_dan from ") + t(QStringLiteral("rozne")) + kde).toDouble(), c.ulozeny ? c.novaSuma : 500.00);
        if (c.ulozeny) {
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select UhrFakt from ") + t(QStringLiteral("rozne")) + kde).toDouble(), 200.00);
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select zvysp_dan from ") + t(QStringLiteral("rozne")) + kde).toDouble(), c.novaSuma - 200.00);
        }
        // The write's connection holds nothing: another one writes the document at once.
        EXPECT_TRUE(exec(QStringLiteral("update ") + t(QStringLiteral("rozne")) + QStringLiteral(" set pozn='iná'") + kde));
        vycistiRiadky();
    }
}

} // namespace
