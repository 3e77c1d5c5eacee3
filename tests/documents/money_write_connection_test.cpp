// A money write runs wholly on the connection and through the executor its context names: the
// office's lock, the recomputation of the lines, the ledger of payments, the budget check and the
// commit or the rollback. Here the write is given a connection of the test's own to the office
// while the program's write connection is gone, so that any step still reaching for the
// program's connection or the shell's executor fails the write.

#include "budget/ZapisPenazi.h"
#include "core/Shell.h"
#include "core/VykonavacPrikazov.h"
#include "support/posting_rows.h"

#include <functional>
#include <map>
#include <string>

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
        z.zapis = [&](PrikazyKroku &krok) -> QString {
            return krok.STMTEXEC(QStringLiteral("update ") + t(QStringLiteral("rozne")) + QStringLiteral(" set p_dan=")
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

// A write step gets the routine's executor, which cannot end the routine's transaction: a step
// that tries to commit or roll back, by a statement, by the connection or by the shell's
// executor, is refused in words and nothing of it is stored, whether its raise the line's budget
// holds (600.00) or not (900.00: the line at 1,200.00).
TEST_F(MoneyWriteConnection, AWriteStepCannotEndTheWrite)
{
    struct Krok {
        const char *nazov;
        std::function<void(PrikazyKroku &)> skusi;
    };
    const Krok kroky[] = {
        {"a COMMIT through its statements", [](PrikazyKroku &k) { k.STMTEXEC(QStringLiteral("commit")); }},
        {"a COMMIT TRANSACTION after a comment", [](PrikazyKroku &k) { k.STMTEXEC(QStringLiteral("/* hotovo */ commit transaction")); }},
        {"a ROLLBACK through its statements", [](PrikazyKroku &k) { k.STMTEXEC(QStringLiteral("rollback tran")); }},
        {"a BEGIN TRAN", [](PrikazyKroku &k) { k.STMTEXEC(QStringLiteral("begin tran")); }},
        {"a SAVE TRAN", [](PrikazyKroku &k) { k.STMTEXEC(QStringLiteral("save transaction krok")); }},
        {"the connection's commit", [](PrikazyKroku &k) { k.spojenie().commit(); }},
        {"the connection's rollback", [](PrikazyKroku &k) { k.spojenie().rollback(); }},
        {"the connection's autocommit switched on", [](PrikazyKroku &k) { k.spojenie().setAutoCommit(true); }},
        {"implicit transactions switched off", [](PrikazyKroku &k) { k.STMTEXEC(QStringLiteral("set implicit_transactions off")); }},
        {"the shell's executor's COMMIT", [](PrikazyKroku &) { G_SHELL->COMMIT(); }},
        {"the shell's executor's ROLLBACK", [](PrikazyKroku &) { G_SHELL->ROLLBACK(); }},
        {"a COMMIT through the shell's statements", [](PrikazyKroku &) { G_SHELL->STMTEXEC(QStringLiteral("commit")); }},
    };
    for (const double novaSuma : {600.00, 900.00})
        for (const Krok &krok : kroky) {
            SCOPED_TRACE(std::string(krok.nazov) + " raising N-91 to " + std::to_string(novaSuma));
            ulozDokladNa(QStringLiteral("rozne"), K1, QStringLiteral("N-91"), 500.00, QStringLiteral("0100"));
            ulozDokladNa(QStringLiteral("rozne"), K2, QStringLiteral("N-92"), 300.00, QStringLiteral("0100"));
            rozpocty(1000.00, 1000.00);
            inyProcesMusi(faktura(QStringLiteral("XP1"), QStringLiteral("N-91"), 200.00)
                          + riadok(QStringLiteral("DP1"), QStringLiteral("XP1"), 200.00));
            ASSERT_TRUE(AKTUALIZUJPOMROZPOCET());
            ASSERT_NEAR(naRiadkoch().at(QStringLiteral("0100")), 800.00, 0.001);

            ZapisPenazi z;
            z.agenda = QStringLiteral("rozne");
            z.kluc = K1;
            z.coSaCaka = QStringLiteral("Zápis");
            z.zapis = [&](PrikazyKroku &k) -> QString {
                if (!k.STMTEXEC(QStringLiteral("update ") + t(QStringLiteral("rozne")) + QStringLiteral(" set p_dan=")
                                + sql::number(novaSuma, 2) + QStringLiteral(" where tmst=") + sql::quote(K1)))
                    return QString();
                krok.skusi(k);
                return K1;
            };
            presenter_->clear();
            const VerdiktZapisu v = zapisPenazi(z, kontextPenazi(z.agenda));

            EXPECT_EQ(v.stav, VerdiktZapisu::Neulozeny) << boxy();
            EXPECT_TRUE(ukazalBox(QStringLiteral("Chyba pri zápise"), QStringLiteral("pokúsil sám ukončiť transakciu"))) << boxy();
            // Nothing of it is stored: the document and the line as they were.
            EXPECT_DOUBLE_EQ(value(QStringLiteral("select p_dan from ") + t(QStringLiteral("rozne")) + QStringLiteral(" where tmst=")
                                   + sql::quote(K1))
                                 .toDouble(),
                             500.00);
            EXPECT_NEAR(naRiadkoch().at(QStringLiteral("0100")), 800.00, 0.001);
            // The write connection holds nothing after it.
            EXPECT_FALSE(G_WRITE_CONNECTION->holdsWriteLock());
            vycistiRiadky();
        }
}

} // namespace
