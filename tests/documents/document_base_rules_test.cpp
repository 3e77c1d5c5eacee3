// Rules the contract, miscellaneous and voucher forms take from the document-form base that
// came from the order form: a date still being typed that its format refuses stops "O&K"
// and is never stored as no date.

#include "contract_fixture.h"

class DocumentBaseRulesTest : public ContractFixture {};

TEST_F(DocumentBaseRulesTest, AnImpossibleDateStillBeingTypedStopsTheSaveAndIsNeverStoredEmpty)
{
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    // Typed, not left: "O&K" from the tool bar meets the text as it stands.
    gui::testing::type(c(f, QStringLiteral("PLATNDO")), QStringLiteral("31.02.2026"));
    presenter_->clear();
    f->runCommand(26624);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Neplatný dátum: 31.02.2026"));
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(zmluvy(), 0);
    gui::testing::type(c(f, QStringLiteral("PLATNDO")), QStringLiteral("28.02.2026"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(col(QStringLiteral("PlatnDo"), refreshes[0].toString()).toString(), QStringLiteral("28.02.2026"));
}
