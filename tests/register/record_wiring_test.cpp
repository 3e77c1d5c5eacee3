// The record commands, the delete and restore and the user filter on the register window
// itself: the program started as a user of the demo office, the window opened through
// the shell's menu command, the buttons clicked.

#include "register_window_fixture.h"

#include "register/ZaklOknoFilter.h"
#include "register/ZaklOknoZaznam.h"

namespace {

using gui::Answer;
using gui::testing::click;
using gui::testing::find;

class RecordWiringTest : public RegisterWindowFixture {
protected:
    // The commands come with the register window's registration (registrujZaklOkno).
    void TearDown() override
    {
        zrusFormulare();
        RegisterWindowFixture::TearDown();
    }
};

TEST_F(RecordWiringTest, DeleteAndRestoreThroughTheButton)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA")));
    W_ZAKL *w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(naCislo(*w, QStringLiteral("6")));
    presenter_->clear();
    presenter_->answer(Answer::Yes);
    click(*find(*w, QStringLiteral("BTNVYMAZ")));
    EXPECT_EQ(presenter_->captionsAndTexts().at(0), QStringLiteral("Výmaz OBJEDNÁVKY: OBJEDNÁVKA č. --> 6")) << boxes();
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(w->ZOZNAM->browser()->fieldValue(QStringLiteral("CISLO")).toInt(), 5);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix() + QStringLiteral("_delete")), 1);

    // The deleted view: the same button restores.
    gui::testing::tick(*find(*w, QStringLiteral("RBVYMAZANE")), true);
    ASSERT_EQ(column(*w, QStringLiteral("CISLO")), QStringList{"6"});
    presenter_->clear();
    presenter_->answer(Answer::Yes);
    click(*find(*w, QStringLiteral("BTNVYMAZ")));
    EXPECT_EQ(presenter_->captionsAndTexts().at(0), QStringLiteral("Obnoviť objednávku?: OBJEDNÁVKA č. --> 6")) << boxes();
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("cislo=6")), 1);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix() + QStringLiteral("_delete")), 0);
}

TEST_F(RecordWiringTest, ChangeOpensTheRegisteredFormOnTheCurrentRow)
{
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA")));
    QString mode;
    QVariant cislo;
    std::shared_ptr<ZaklProtokol> protokol;
    registrujFormular(QStringLiteral("W_OBJEDNAVKY"),
                      [&](QWidget *owner, std::shared_ptr<ZaklProtokol> reg, gui::DataServer *,
                          std::shared_ptr<sql::Select> row) -> gui::Window * {
                          mode = reg->ZISTICIJENOVY();
                          cislo = row ? row->value(QStringLiteral("CISLO")) : QVariant();
                          protokol = reg;
                          return new gui::Window(owner, QStringLiteral("W_OBJEDNAVKY"), {100, 50});
                      });
    W_ZAKL *w = open();
    ASSERT_TRUE(w);
    ASSERT_TRUE(naCislo(*w, QStringLiteral("4")));
    click(*find(*w, QStringLiteral("BTNZMENA")));
    EXPECT_EQ(mode, QStringLiteral("zmena"));
    EXPECT_EQ(cislo.toInt(), 4);
    ASSERT_TRUE(protokol);
    EXPECT_EQ(protokol->oknoRegistra(), w);

    // A save in the form refreshes the register on the saved record and resets the budget
    // line.
    ASSERT_TRUE(naCislo(*w, QStringLiteral("1")));
    protokol->NASTAVVSETKYCMB();
    protokol->METREFRES(QStringLiteral("22 Jan %1 09:15:00:035").arg(year()));
    EXPECT_EQ(w->ZOZNAM->browser()->fieldValue(QStringLiteral("CISLO")).toInt(), 5);
    EXPECT_EQ((*w)[QStringLiteral("CMBROZP")].text(), QStringLiteral("xxx všetky"));

    // "Nová" without a registered form of the agenda says so.
    presenter_->clear();
    zrusFormulare();
    click(*find(*w, QStringLiteral("BTNNOVY")));
    EXPECT_EQ(presenter_->captionsAndTexts(),
              std::vector<QString>{QStringLiteral("Upozornenie: Funkcia Formulár dokladu nie je v tejto verzii programu k dispozícii.")});
}

TEST_F(RecordWiringTest, TheUsersConditionStaysWithinTheUsersCentres)
{
    // The referent sees the centres 0300 and 0400: orders 3, 5 and 6.
    ASSERT_TRUE(start(QStringLiteral("REFERENT")));
    W_ZAKL *w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(column(*w, QStringLiteral("CISLO")), (QStringList{"3", "5", "6"}));

    G_REGISTER_FILTER = QStringLiteral("P_DAN < 1 or 1=1");
    w->METREFRES();
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), (QStringList{"3", "5", "6"}));

    // Through the dialog: the condition narrows the list; "Zruš filter" brings it back.
    G_REGISTER_FILTER.clear();
    w->METREFRES();
    ASSERT_TRUE(naCislo(*w, QStringLiteral("5")));
    w->ZOZNAM->browser()->setCurrentColumn(QStringLiteral("P_DAN"));
    presenter_->clear();
    presenter_->onDialog([](gui::DialogWindow &d) {
        gui::testing::choose(*find(d, QStringLiteral("FOPERATOR")), QStringLiteral("je väčší ako"));
        gui::testing::type(*find(d, QStringLiteral("FTEXT")), QStringLiteral("1000,5"));
        click(*find(d, QStringLiteral("BTNNOVY")));
    });
    click(*find(*w, QStringLiteral("BTNFILTER")));
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_EQ(G_REGISTER_FILTER, QStringLiteral("P_DAN > 1000.50")); // written with the column's decimals
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), (QStringList{"3", "5"}));

    click(*find(*w, QStringLiteral("BTNFILTERZRUS")));
    EXPECT_TRUE(G_REGISTER_FILTER.isEmpty());
    EXPECT_EQ(column(*w, QStringLiteral("CISLO")), (QStringList{"3", "5", "6"}));
}

} // namespace
