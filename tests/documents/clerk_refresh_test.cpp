// The clerk's "Aktualizácia rozpočtu" brings every figure of the budget page up to date,
// whatever the change counters say: rows written by a program that fires no trigger (an
// order's stored remainder, a contract's amount) move no counter, and the page then lists the
// figures the raw rows give all the same. The page's own refresh, made only for what changed,
// trusts the row log of a table only while the table's rows are what the log says they are:
// rows written unseen before a logged write make its whole run.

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

    // The rows' statements run by a connection of the database file's own (the office's, or the
    // accounting system's) with its triggers switched off.
    void bezSpustaca(const QString &prikazy, const QString &subor = QStringLiteral("objednavky.db"))
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(filePath(subor).toUtf8().constData(), &raw), SQLITE_OK);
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

    // The budget page as the shell opens it (its figures made as on any opening).
    SUBROZPOCET *otvorStranu()
    {
        delete G_FINCONTROL_WINDOW.data();
        if (!shell_->runCommand(SHELLOKNO::idmFinKontrola))
            return nullptr;
        QCoreApplication::processEvents();
        auto *okno = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
        return okno ? okno->strana() : nullptr;
    }

    // The line as the page lists it: its drawing and what each kind of document commits, from
    // the raw rows; the available amount what they leave of the budget.
    void porovnajSRiadkami(SUBROZPOCET &strana)
    {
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
            EXPECT_NEAR(v(row, "objednavky"), zavazky(QStringLiteral("objednavky")), 0.001);
            EXPECT_NEAR(v(row, "zmluvy"), zavazky(QStringLiteral("dod_zmluvy")), 0.001);
            EXPECT_NEAR(v(row, "zvysok"), ROZPOCET - cerpanieZRiadkov() - zavazkyZRiadkov(), 0.001);
        }
        EXPECT_TRUE(naRiadku);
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

    // The line as the page lists it, beside the raw rows.
    sql::Select *l = strana.ZOZNAMSEL();
    ASSERT_NE(l, nullptr);
    for (int r = 1; r <= l->recCount(); ++r)
        if (l->row(r).value(l->fieldPos(QStringLiteral("pol")) - 1).toString().trimmed() == u"637999") {
            EXPECT_NEAR(l->row(r).value(l->fieldPos(QStringLiteral("objednavky")) - 1).toDouble(), 200.00, 0.001);
            EXPECT_NEAR(l->row(r).value(l->fieldPos(QStringLiteral("zmluvy")) - 1).toDouble(), 600.00, 0.001);
        }
    porovnajSRiadkami(strana);
}

// Rows written by a program that fires no trigger, such that the logged table keeps its count
// (a row deleted and another put in, a column the runs read changed), then a row written as
// the program writes it, so that the table's counter moves and its log names that row alone:
// the page's next opening (no clerk's command) lists the figures of the raw rows.
struct ZapisBezSpustaca {
    const char *nazov;
    // The statements with no trigger: on the orders' table ({objednavky}) or on the
    // accounting system's postings ({trans_ro}).
    const char *prikazy;
    bool uctovnictvo;
};

void PrintTo(const ZapisBezSpustaca &z, std::ostream *os)
{
    *os << z.nazov;
}

class ClerkRefreshUnseenWrite : public ClerkRefresh, public ::testing::WithParamInterface<ZapisBezSpustaca> {};

TEST_P(ClerkRefreshUnseenWrite, ThePagesNextOpeningAfterAWriteTheLogDoesNotShowListsTheFiguresOfTheRows)
{
    // An order of 300.00 on the line, paid 100.00 by one posting of its invoice.
    ulozObjednavku(tabulka(QStringLiteral("objednavky")), QStringLiteral("01 Mar 2026 09:00:00:000"), 9301, 300);
    inyProcesMusi(QStringLiteral("insert into ") + acc(QStringLiteral("predpisy"))
                  + QStringLiteral(" (idvl, evc, dat_pln, ico, podnik, sk_tot, uhradene, stavuhr, objed) values ('XO', 'EO', '15.03.")
                  + year() + QStringLiteral("', '1', 'Kancelária Plus s.r.o.', 100, 100, 'U', '9301');\n")
                  + zauctovanie(QStringLiteral("O"), QStringLiteral("100")));
    SUBROZPOCET *strana = otvorStranu();
    ASSERT_NE(strana, nullptr) << boxy();
    gui::testing::click((*strana)[QStringLiteral("BTNAKTUALIZUJROZPOCET")]);

    const ZapisBezSpustaca &z = GetParam();
    QString prikazy = QString::fromUtf8(z.prikazy);
    prikazy.replace(QStringLiteral("{objednavky}"), tabulka(QStringLiteral("objednavky")))
        .replace(QStringLiteral("{trans_ro}"), QStringLiteral("trans_ro") + year());
    bezSpustaca(prikazy, z.uctovnictvo ? accountingDatabase() + QStringLiteral(".db") : QStringLiteral("objednavky.db"));
    if (z.uctovnictvo)
        inyProcesMusi(zauctovanie(QStringLiteral("N"), QStringLiteral("10"))); // a posting that pays no document
    else
        ulozObjednavku(tabulka(QStringLiteral("objednavky")), QStringLiteral("03 Mar 2026 09:00:00:000"), 9302, 50);

    presenter_->clear();
    strana = otvorStranu();
    ASSERT_NE(strana, nullptr) << boxy();
    EXPECT_TRUE(presenter_->boxes().empty()) << boxy();
    porovnajSRiadkami(*strana);
}

const ZapisBezSpustaca zapisyBezSpustaca[] = {
    {"OrdersRemainder", "update {objednavky} set zvysp_dan=zvysp_dan+5000 where cislo=9301", false},
    {"OrderDeletedAndAnotherPutIn",
     "create temp table t as select * from {objednavky} where cislo=9301;"
     " delete from {objednavky} where cislo=9301;"
     " update t set tmst='04 Mar 2026 09:00:00:000', cislo=9303, p_dan=900;"
     " insert into {objednavky} select * from t",
     false},
    {"PostingsAmount", "update {trans_ro} set sumaro=250 where IDPOLro='DO'", true},
    {"PostingDeletedAndAnotherPutIn",
     "create temp table t as select * from {trans_ro} where IDPOLro='DO';"
     " delete from {trans_ro} where IDPOLro='DO';"
     " update t set sumaro=250;"
     " insert into {trans_ro} select * from t",
     true},
};

INSTANTIATE_TEST_SUITE_P(Writes, ClerkRefreshUnseenWrite, ::testing::ValuesIn(zapisyBezSpustaca),
                         [](const ::testing::TestParamInfo<ZapisBezSpustaca> &i) { return std::string(i.param.nazov); });

} // namespace
