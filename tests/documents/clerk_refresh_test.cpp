// The clerk's "Aktualizácia rozpočtu" brings every figure of the budget page up to date,
// whatever the change counters say: rows written by a program that fires no trigger (an
// order's stored remainder, a contract's amount) move no counter, and the page then lists the
// figures the raw rows give all the same.

#include "support/money_line_fixture.h"

#include "budget/FinKontrola.h"
#include "core/Shell.h"
#include "platform/gui/testing.h"
#include "platform/rt/numbers.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace moneyline;

class ClerkRefresh : public MoneyLineFixture {
protected:
    void SetUp() override
    {
        MoneyLineFixture::SetUp();
        povodne_ = rozsirenia().FINKONTROLA;
        registrujFinKontrolu();
    }
    void TearDown() override
    {
        delete G_FINCONTROL_WINDOW.data();
        rozsirenia().FINKONTROLA = povodne_;
        MoneyLineFixture::TearDown();
    }

    // The rows' statements run by a connection of the database file's own with its triggers
    // switched off.
    void bezSpustaca(const QString &prikazy)
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("objednavky.db")).toUtf8().constData(), &raw), SQLITE_OK);
        int zapnute = -1;
        EXPECT_EQ(sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &zapnute), SQLITE_OK);
        EXPECT_EQ(zapnute, 0);
        sqlite3_busy_timeout(raw, 30000);
        // The text columns' collation, as a plain comparison of the bytes (enough for the
        // equalities below).
        const auto bajty = [](void *, int n1, const void *a, int n2, const void *b) {
            const int c = std::memcmp(a, b, std::size_t(std::min(n1, n2)));
            return c != 0 ? c : n1 - n2;
        };
        sqlite3_create_collation(raw, "SQL_Slovak_CP1250_CI_AS", SQLITE_UTF8, nullptr, bajty);
        char *chyba = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, prikazy.toUtf8().constData(), nullptr, nullptr, &chyba), SQLITE_OK) << (chyba ? chyba : "");
        sqlite3_free(chyba);
        sqlite3_close(raw);
    }

    decltype(rozsirenia().FINKONTROLA) povodne_;
};

TEST_F(ClerkRefresh, AfterWritesThatFireNoTriggerTheBudgetPagesRecomputeListsTheFiguresOfTheRows)
{
    // An order of 300.00 and a contract of 200.00 on the line, each paid 100.00.
    const QString kluc = QStringLiteral("01 Mar 2026 09:00:00:000");
    ulozObjednavku(tabulka(QStringLiteral("objednavky")), kluc, 9301, 300);
    ulozDoklad(QStringLiteral("dod_zmluvy"), 200, 0);
    inyProcesMusi(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
                  + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, objed) values ('XO', 'EO', '15.03.")
                  + year() + QStringLiteral("', '1', 'Kancelária Plus s.r.o.', 100, 100, 'U', '9301');\n")
                  + zauctovanie(QStringLiteral("O"), QStringLiteral("100")) + platba(QStringLiteral("dod_zmluvy"), QStringLiteral("Z"), 100));

    ASSERT_TRUE(shell_->runCommand(SHELLOKNO::idmFinKontrola));
    QCoreApplication::processEvents();
    auto *okno = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(okno, nullptr) << boxy();
    SUBROZPOCET &strana = *okno->strana();
    gui::testing::click(strana[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);

    // The stored remainder of the order and the amount of the contract, changed with no trigger.
    bezSpustaca(QStringLiteral("update ") + tabulka(QStringLiteral("objednavky"))
                + QStringLiteral(" set zvysp_dan=zvysp_dan+5000 where cislo=9301; update ") + tabulka(QStringLiteral("dod_zmluvy"))
                + QStringLiteral(" set p_dan=700 where pol='637999';"));
    presenter_->clear();
    gui::testing::click(strana[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);

    // The line as the page lists it: its drawing and what each kind of document commits, from
    // the raw rows; the available amount what they leave of the budget.
    sql::Select *l = strana.ZOZNAMSEL();
    ASSERT_NE(l, nullptr);
    const auto v = [l](const QVariantList &row, const char *c) { return row.value(l->fieldPos(QLatin1String(c)) - 1).toDouble(); };
    const auto zavazky = [this](const QString &druh) {
        const QHash<QString, double> zaplatene = zaplateneDokladov(druh);
        double spolu = 0;
        for (const QVariantList &r : rows(QStringLiteral("select tmst, p_dan, isnull(korekcia,0) from ") + tabulka(druh)
                                          + QStringLiteral(" where pol='637999'")))
            spolu += std::max(0.0, r.value(1).toDouble() - zaplatene.value(r.value(0).toString()) - r.value(2).toDouble());
        return spolu;
    };
    bool naRiadku = false;
    for (int r = 1; r <= l->recCount(); ++r) {
        const QVariantList row = l->row(r);
        if (row.value(l->fieldPos(QStringLiteral("pol")) - 1).toString().trimmed() != u"637999")
            continue;
        naRiadku = true;
        EXPECT_NEAR(v(row, "rozpocet"), ROZPOCET, 0.001);
        EXPECT_NEAR(v(row, "cerpanie"), cerpanieZRiadkov(), 0.001);
        EXPECT_NEAR(v(row, "objednavky"), 200.00, 0.001);
        EXPECT_NEAR(v(row, "objednavky"), zavazky(QStringLiteral("objednavky")), 0.001);
        EXPECT_NEAR(v(row, "zmluvy"), 600.00, 0.001);
        EXPECT_NEAR(v(row, "zmluvy"), zavazky(QStringLiteral("dod_zmluvy")), 0.001);
        EXPECT_NEAR(v(row, "zvysok"), ROZPOCET - cerpanieZRiadkov() - zavazkyZRiadkov(), 0.001);
    }
    EXPECT_TRUE(naRiadku);
}

} // namespace
