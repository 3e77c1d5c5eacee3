// What the order forms keep of their own when they save and open through the document-form
// base: the register's budget-line filter after a save (the fifteen-line form sets it back
// to all lines, the ten-line form leaves it), the stored totals that stand until a field is
// edited, and an office without a budget.

#include "order_fixture.h"

template <class FORM>
class OrderBaseRules : public OrderFormFixture<FORM> {
protected:
    FORM *vyplnenaNova()
    {
        FORM *f = this->openNew();
        if (!f)
            return nullptr;
        f->PRENOSADRESY(DODAVATEL);
        if (!G_NO_BUDGET)
            vyberRiadokRozpoctu(f, QStringLiteral("633006 Všeobecný"));
        this->riadokPolozky(f, 1, QStringLiteral("Tonery do tlačiarne"), QStringLiteral("3"), QStringLiteral("ks"),
                            QStringLiteral("2.50"));
        return f;
    }
    QVariant stlpec(const QString &column, const QString &key) { return this->col(QStringLiteral("objednavky"), column, key); }
};

using ObeFormy = ::testing::Types<W_OBJEDNAVKY, W_OBJEDNAVKY15>;
TYPED_TEST_SUITE(OrderBaseRules, ObeFormy);

TYPED_TEST(OrderBaseRules, OnlyTheFifteenLineFormSetsTheRegistersBudgetFilterBackAfterASave)
{
    TypeParam *f = this->vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(this->refreshes.size(), 1u);
    EXPECT_DOUBLE_EQ(this->stlpec(QStringLiteral("p_dan"), this->refreshes[0].toString()).toDouble(), 7.50);
    const int resets = std::is_same_v<TypeParam, W_OBJEDNAVKY15> ? 1 : 0;
    EXPECT_EQ(this->comboResets, resets);
}

TYPED_TEST(OrderBaseRules, AnOfficeWithoutABudgetSavesOnTheNonBudgetLineWithoutChoosingOne)
{
    G_NO_BUDGET = true;
    G_SELECTED_OD = QStringLiteral("XX");
    TypeParam *f = this->vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // Without accounting control the list stays empty and its headings stay hidden.
    EXPECT_EQ(this->c(f, QStringLiteral("CMBROZP")).itemCount(), 0);
    EXPECT_FALSE(this->c(f, QStringLiteral("TXTPOL")).isVisible());
    EXPECT_FALSE(this->c(f, QStringLiteral("POL")).isVisible());
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(this->refreshes.size(), 1u);
    const QString key = this->refreshes[0].toString();
    EXPECT_EQ(this->stlpec(QStringLiteral("pol"), key).toString(), QStringLiteral("999999"));
    EXPECT_EQ(this->stlpec(QStringLiteral("hs"), key).toString(), QStringLiteral("9999"));
    // Only the item and the centre go to the budget check.
    EXPECT_EQ(G_SELECTED_POL, QStringLiteral("999999"));
    EXPECT_EQ(G_SELECTED_HS, QStringLiteral("9999"));
    EXPECT_EQ(G_SELECTED_OD, QStringLiteral("XX"));
}

using OrderStoredTotals = OrderFormFixture<W_OBJEDNAVKY>;

TEST_F(OrderStoredTotals, StoredTotalsThatNoEditTouchedAreSavedAsTheyStand)
{
    // Line 1 of the first order is stored with a total that is not its quantity times its
    // price (an older rounding, say), and so is the order's total.
    exec(QStringLiteral("update ") + objednavky() + QStringLiteral(" set spolu1=80.00, p_dan=158.00 where cislo=1"));
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU1")).toDouble(), 80.00);
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu1"), QStringLiteral("cislo=1")).toDouble(), 80.00);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=1")).toDouble(), 158.00);
    // An edited field works the totals out again.
    f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("POZN"), QStringLiteral("Prepočítané"));
    f->runCommand(26624);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu1"), QStringLiteral("cislo=1")).toDouble(), 79.00);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=1")).toDouble(), 157.00);
}
