// What the order forms keep of their own when they save and open through the document-form
// base: the register's budget-line filter after a save (the fifteen-line form sets it back
// to all lines, the ten-line form leaves it), the stored totals that stand until a field is
// edited, and an office without a budget.

#include "support/document_fixture.h"

#include "orders/W_Objednavky.h"
#include "orders/W_Objednavky15.h"

#include <QFile>

namespace {

const QStringList DODAVATEL = {QStringLiteral("1"), QStringLiteral("Kancelária Plus s.r.o."),
                               QStringLiteral("Hlavná 45"), QStringLiteral("040 01 Košice"), QStringLiteral("P"),
                               QStringLiteral("46123457"), QStringLiteral("SK2023456789")};

const QString PRVA = QStringLiteral("08 Jan %1 09:11:00:007");

} // namespace

class OrderBaseRulesTest : public DocumentFormFixture<W_OBJEDNAVKY> {
protected:
    void SetUp() override
    {
        DocumentFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        G_HANDLERS = {QStringLiteral("Mária Kováčová")};
        REGISTRUJOBJEDNAVKY();
        NASTAVKONTROLUROZPOCTU({});
    }
    void TearDown() override
    {
        NASTAVKONTROLUROZPOCTU({});
        DocumentFormFixture::TearDown();
    }

    // The office becomes the one that keeps fifteen lines, with its year's tables.
    void patnastRiadkov()
    {
        G_OFFICE_NAME = QStringLiteral("Harvino");
        QFile f(officedata::schemaDir() + QStringLiteral("/orders15_year.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(runScript(QString::fromUtf8(f.readAll())));
        G_SHELL->ZISTISTLPCEOBJEDNAVOK();
    }

    W_OBJEDNAVKY *vyplnenaNova()
    {
        W_OBJEDNAVKY *f = openNew(QStringLiteral("objednavky"));
        if (!f)
            return nullptr;
        f->PRENOSADRESY(DODAVATEL);
        if (!G_NO_BUDGET)
            gui::testing::choose(c(f, QStringLiteral("CMBROZP")), riadok(f, QStringLiteral("633006 Všeobecný")));
        type(f, QStringLiteral("PREDMET1"), QStringLiteral("Tonery do tlačiarne"));
        type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("3"));
        type(f, QStringLiteral("JCENA1"), QStringLiteral("2.50"));
        return f;
    }

    QVariant stlpec(const QString &column, const QString &key) { return col(QStringLiteral("objednavky"), column, key); }
};

TEST_F(OrderBaseRulesTest, OnlyTheFifteenLineFormSetsTheRegistersBudgetFilterBackAfterASave)
{
    struct Case {
        bool patnast;
        int resets;
    };
    for (const Case k : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(k.patnast ? "fifteen lines" : "ten lines");
        if (k.patnast) {
            patnastRiadkov();
            ASSERT_FALSE(HasFatalFailure());
        }
        comboResets = 0;
        refreshes.clear();
        W_OBJEDNAVKY *f = vyplnenaNova();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(qobject_cast<W_OBJEDNAVKY15 *>(f) != nullptr, k.patnast);
        f->runCommand(26624);
        EXPECT_TRUE(f->jeZatvoreny());
        ASSERT_EQ(refreshes.size(), 1u);
        EXPECT_DOUBLE_EQ(stlpec(QStringLiteral("p_dan"), refreshes[0].toString()).toDouble(), 7.50);
        EXPECT_EQ(comboResets, k.resets);
    }
}

TEST_F(OrderBaseRulesTest, StoredTotalsThatNoEditTouchedAreSavedAsTheyStand)
{
    // Line 1 of the first order is stored with a total that is not its quantity times its
    // price (an older rounding, say), and so is the order's total.
    const QString key = PRVA.arg(year());
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set spolu1=80.00, p_dan=158.00 where tmst=") +
         sql::quote(key));
    W_OBJEDNAVKY *f = openRow(QStringLiteral("objednavky"), QStringLiteral("objednavky") + suffix(), key);
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->POLE(QStringLiteral("SPOLU1")).toDouble(), 80.00);
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(stlpec(QStringLiteral("spolu1"), key).toDouble(), 80.00);
    EXPECT_DOUBLE_EQ(stlpec(QStringLiteral("p_dan"), key).toDouble(), 158.00);
    // An edited field works the totals out again.
    f = openRow(QStringLiteral("objednavky"), QStringLiteral("objednavky") + suffix(), key);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("POZN"), QStringLiteral("Prepočítané"));
    f->runCommand(26624);
    EXPECT_DOUBLE_EQ(stlpec(QStringLiteral("spolu1"), key).toDouble(), 79.00);
    EXPECT_DOUBLE_EQ(stlpec(QStringLiteral("p_dan"), key).toDouble(), 157.00);
}

TEST_F(OrderBaseRulesTest, AnOfficeWithoutABudgetSavesOnTheNonBudgetLineWithoutChoosingOne)
{
    G_NO_BUDGET = true;
    G_SELECTED_OD = QStringLiteral("XX");
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // Without accounting control the list stays empty and its headings stay hidden.
    EXPECT_EQ(c(f, QStringLiteral("CMBROZP")).itemCount(), 0);
    EXPECT_FALSE(c(f, QStringLiteral("TXTPOL")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("POL")).isVisible());
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    const QString key = refreshes[0].toString();
    EXPECT_EQ(stlpec(QStringLiteral("pol"), key).toString(), QStringLiteral("999999"));
    EXPECT_EQ(stlpec(QStringLiteral("hs"), key).toString(), QStringLiteral("9999"));
    // Only the item and the centre go to the budget check.
    EXPECT_EQ(G_SELECTED_POL, QStringLiteral("999999"));
    EXPECT_EQ(G_SELECTED_HS, QStringLiteral("9999"));
    EXPECT_EQ(G_SELECTED_OD, QStringLiteral("XX"));
}
