/*
 * Drives the voucher form W_PLATOBNE as a user would and checks what it shows, what it reports in
 * boxes and what it leaves in the year's platobne table. A test opens a new form, a filled one or
 * a stored row, runs command 26624 to save, and then reads the row back. A completed save closes
 * the form and, for a new voucher, puts the row's key in refreshes, which is how the tests find
 * the row; a refused save leaves the form open for another try. Boxes pile up in presenter_, so a
 * test clears them before counting those of the next step. The global settings are set before the
 * form they should affect is opened.
 */
#include "misc_fixture.h"

#include "core/UTILITY.h"

namespace {

// Key of the stored voucher that the change test opens. The same text reads the row again after
// the save, so a save that altered tmst would fail there.
const QString klucZaznamu = QStringLiteral("06 Mar 2026 09:00:00:010");

} // namespace

class VoucherFormTest : public DocumentsFixture {
protected:
    // Gives nullptr when no window opened or the window is of another class, so callers assert on
    // the result before using it.
    W_PLATOBNE *otvorNovy()
    {
        return qobject_cast<W_PLATOBNE *>(openNew(QStringLiteral("platobne")));
    }
    // A voucher of that number straight in the table.
    void poukaz(const QString &tmst, const QString &cislo)
    {
        // Going round the form lets a test store numbers the form itself would refuse, such as
        // "P5a". The amount of 40.00 stands in both p_dan and zvysp_dan, and MesiacPlnenia is 2,
        // which the change test relies on to tell a loaded month from the current one.
        exec(QStringLiteral("insert into platobne") + year() +
             QStringLiteral(" (tmst, rodcis, priezvisko, ulica, pscmesto, predmet, datvystav, p_dan, pozn, od, sk, tr, "
                            "pt, pol, hs, cmbRozp, UhrFakt, SumaFakt, zvysp_dan, cislo, ucet, DruhPlatby, zdroj, "
                            "korekcia, MesiacPlnenia, kodeu, ico_rc) values (") +
             sql::quote(tmst) + QStringLiteral(", '1', 'Kancelária Plus s.r.o.', 'Hlavná 45', '040 01 Košice', "
                                               "'Správny poplatok', '10.02.2026', 40.00, '', '01', '1', '1', '6', "
                                               "'633006', '0100', 'Všeobecný materiál', 0, 0, 40.00, ") +
             sql::quote(cislo) + QStringLiteral(", '501000', 'Bankový prevod', '41', 0, 2, '1.1', '46123457')"));
    }
    // Leaves the form open and unsaved, so a test can still alter a field or the table before
    // running the save. The values typed here are those the save test expects in the row.
    W_PLATOBNE *vyplneny()
    {
        W_PLATOBNE *f = otvorNovy();
        if (!f)
            return nullptr;
        vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný materiál "));
        type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("04.03.2026"));
        // The apostrophes check that the text reaches the SQL statement properly quoted; the save
        // test expects them unchanged in the row.
        type(f, QStringLiteral("PREDMET"), QStringLiteral("Poplatok za 'vývoz' odpadu"));
        type(f, QStringLiteral("P_DAN"), QStringLiteral("17.35"));
        gui::testing::choose(c(f, QStringLiteral("CMBDRUHPLATBY")), QStringLiteral("Bankový prevod"));
        type(f, QStringLiteral("POZN"), QStringLiteral("pokladňa 2"));
        return f;
    }
};

TEST_F(VoucherFormTest, NewVoucherTakesTheNextNumberTheMonthAndTheFirstPaymentKind)
{
    W_PLATOBNE *f = otvorNovy();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), QStringLiteral("[Platobné-oprava]"));
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("P1"));
    EXPECT_EQ(f->MESIACPLNENIA().toInt(), QDate::currentDate().month());
    EXPECT_TRUE(c(f, QStringLiteral("MESIACPLNENIA")).isReadOnly());
    EXPECT_EQ(f->CMBDRUHPLATBY().toString(), QStringLiteral("Hotovosť"));
    // Two payment kinds are listed, and a new voucher already has one of them chosen without any
    // typing.
    EXPECT_EQ(c(f, QStringLiteral("CMBDRUHPLATBY")).itemCount(), 2);
    // Address-book mode: the IČO field in view, the key moved out of it.
    EXPECT_TRUE(c(f, QStringLiteral("ICO_RC")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("ICO_RC")).isReadOnly());
    EXPECT_EQ(c(f, QStringLiteral("RODCIS")).rectDu().x, 1010);
    EXPECT_EQ(c(f, QStringLiteral("RODCIS")).rectDu().y, 500);
    f->closeWindow();

    // The setting is changed only after the first form is closed, and a second form is opened to
    // show the other layout: no IČO field, and the key editable at its place on the left.
    G_ADDRESS_BOOK = false;
    f = otvorNovy();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(c(f, QStringLiteral("ICO_RC")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("RODCIS")).isReadOnly());
    EXPECT_EQ(c(f, QStringLiteral("RODCIS")).rectDu().x, 72);
}

TEST_F(VoucherFormTest, NumbersRankNumericallyAfterTheLetter)
{
    // Ten rows, P1 to P10, are the smallest set that tells the two orders apart. Compared as text,
    // "P9" is the highest and the next number would be P10, which is taken; compared as numbers,
    // 10 is the highest and the next is P11.
    for (int n = 1; n <= 10; ++n)
        poukaz(QStringLiteral("01 Jan 2026 00:00:00:%1").arg(n, 3, 10, QLatin1Char('0')), QStringLiteral("P%1").arg(n));
    W_PLATOBNE *f = otvorNovy();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ZISTIMAXCISLO().toString(), QStringLiteral("P11"));
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("P11"));
}

TEST_F(VoucherFormTest, NumbersOutOfTheSystemsFormAreLeftOutOfTheNumberingAndSaidOnce)
{
    // A restored row "P7a", numbers of another kind, and an empty number beside P3.
    poukaz(QStringLiteral("01 Jan 2026 00:00:00:001"), QStringLiteral("P3"));
    // These three rows are the ones the box counts: a letter after the digits, another leading
    // letter, and eleven digits. The row with an empty number is skipped without being counted, so
    // the box says 3 and not 4, and P3 alone decides that the next number is P4.
    poukaz(QStringLiteral("01 Jan 2026 00:00:00:002"), QStringLiteral("P7a"));
    poukaz(QStringLiteral("01 Jan 2026 00:00:00:003"), QStringLiteral("X99"));
    poukaz(QStringLiteral("01 Jan 2026 00:00:00:004"), QStringLiteral("P12345678901"));
    poukaz(QStringLiteral("01 Jan 2026 00:00:00:005"), QString());
    W_PLATOBNE *f = vyplneny();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("P4"));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_TRUE(presenter_->boxes()[0].text.contains(QStringLiteral(" má 3 poukaz(ov) s číslom")))
        << presenter_->boxes()[0].text.toStdString();
    presenter_->clear();

    // The three odd rows are still in the table, yet the save goes through with no further box and
    // keeps the number P4.
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_TRUE(presenter_->boxes().empty());
    ASSERT_EQ(refreshes.size(), 1u);
    expectRow(QStringLiteral("platobne"), refreshes[0].toString(), {{"cislo", "P4"}});

    // The next voucher: the next number, and no second box.
    f = otvorNovy();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("P5"));
    EXPECT_TRUE(presenter_->boxes().empty());
}

TEST_F(VoucherFormTest, SaveWritesTheRowColumnByColumnWithTheNumberFreeAtThatMoment)
{
    W_PLATOBNE *f = vyplneny();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("P1"));
    // Another workstation saves P1 while this form is open.
    poukaz(QStringLiteral("01 Jan 2026 00:00:00:001"), QStringLiteral("P1"));
    // The form still shows P1, which the other row has taken since. The save must pick the number
    // again instead of storing the one shown, and does so without a box, so the row gets P2.
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(presenter_->boxes().size(), 0u);
    ASSERT_EQ(refreshes.size(), 1u);
    const QString key = refreshes[0].toString();
    // Nothing is invoiced or paid on a new voucher, so zvysp_dan equals the whole amount, 17.35.
    // Some columns are compared with their padding: cmbRozp is filled to 40 characters, zdroj to 4
    // and kodeu to 7.
    expectRow(QStringLiteral("platobne"), key,
              {
                  {"rodcis", "1"},
                  {"priezvisko", "Kancelária Plus s.r.o."},
                  {"ulica", "Hlavná 45"},
                  {"pscmesto", "040 01 Košice"},
                  {"predmet", "Poplatok za 'vývoz' odpadu"},
                  {"datvystav", "04.03.2026"},
                  {"p_dan", 17.35},
                  {"pozn", "pokladňa 2"},
                  {"od", "01"},
                  {"sk", "1"},
                  {"tr", "1"},
                  {"pt", "6"},
                  {"pol", "633006"},
                  {"hs", "0100"},
                  {"cmbRozp", LEFTJUSTIFY(QStringLiteral("Všeobecný materiál"), 40)},
                  {"UhrFakt", 0.0},
                  {"SumaFakt", 0.0},
                  {"zvysp_dan", 17.35},
                  {"cislo", "P2"},
                  {"ucet", "501000"},
                  {"DruhPlatby", "Bankový prevod"},
                  {"zdroj", "41  "},
                  {"korekcia", 0.0},
                  {"MesiacPlnenia", QDate::currentDate().month()},
                  {"kodeu", "1.1    "},
                  {"ico_rc", "46123457"},
                  {"cfaktury", ""},
              });
    // The difference is 0 only when no number repeats: P1 and P2 give 2 - 2 = 0, while P1 twice
    // would give 1 - 2 = -1.
    EXPECT_EQ(value(QStringLiteral("select count(distinct cislo) - count(*) from platobne") + year()).toInt(), 0);
}

TEST_F(VoucherFormTest, AnAmountOfTwoReadingsIsNeverStoredAtEither)
{
    W_PLATOBNE *f = vyplneny();
    ASSERT_NE(f, nullptr);
    // With the comma as a decimal mark this is 0.125, rounded to 0,13; with the comma as a
    // thousands mark it is 125. The form has to ask rather than choose.
    expectTwoReadingsRefused(f, QStringLiteral("P_DAN"), QStringLiteral("0,125"),
                             QStringLiteral("„0,125“: pole berie 2 desatinné miesta; myslíte 0,13 alebo 125?"));
    gui::testing::type(c(f, QStringLiteral("P_DAN")), QString());
    // Here the decimal reading loses nothing, 2,50, but the three digits after the comma also
    // allow 2500, so it is refused as well.
    expectTwoReadingsRefused(f, QStringLiteral("P_DAN"), QStringLiteral("2,500"),
                             QStringLiteral("„2,500“: pole berie 2 desatinné miesta; myslíte 2,50 alebo 2500?"));
    EXPECT_EQ(count(QStringLiteral("platobne") + year()), 0);
    // One digit after the comma cannot be a group of thousands, so only 2.5 is left and the save
    // goes through.
    gui::testing::type(c(f, QStringLiteral("P_DAN")), QStringLiteral("2,5"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("platobne"), QStringLiteral("p_dan"), refreshes[0].toString()).toDouble(), 2.5);
}

TEST_F(VoucherFormTest, ChangeLoadsTheVoucherAndRefusesAnotherVouchersNumber)
{
    // P5 is the voucher being changed; P6 exists only so that its number can be collided with.
    poukaz(klucZaznamu, QStringLiteral("P5"));
    poukaz(QStringLiteral("01 Jan 2026 00:00:00:001"), QStringLiteral("P6"));
    auto *f = qobject_cast<W_PLATOBNE *>(openRow(QStringLiteral("platobne"), klucZaznamu));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("P5"));
    EXPECT_EQ(f->ULICA().toString(), QStringLiteral("Hlavná 45"));
    EXPECT_EQ(c(f, QStringLiteral("FIXEDTEXT_PSC")).caption(), QStringLiteral("040 01 Košice"));
    EXPECT_EQ(f->CMBDRUHPLATBY().toString(), QStringLiteral("Bankový prevod"));
    // The month comes from the stored row, not from today's date as on a new voucher.
    EXPECT_EQ(f->MESIACPLNENIA().toInt(), 2);
    EXPECT_FALSE(c(f, QStringLiteral("NAZOVULICA")).isVisible());

    type(f, QStringLiteral("CISLO"), QStringLiteral("P6"));
    f->runCommand(26624);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Číslo poukazu:P6 už existuje"));
    EXPECT_FALSE(f->jeZatvoreny());

    // A number the next vouchers' numbering could not read is refused too.
    presenter_->clear();
    type(f, QStringLiteral("CISLO"), QStringLiteral("P5a"));
    f->runCommand(26624);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Číslo poukazu:P5a nie je v tvare P a poradové číslo"));
    EXPECT_FALSE(f->jeZatvoreny());
    // Neither refused save may have touched the row.
    EXPECT_EQ(col(QStringLiteral("platobne"), QStringLiteral("cislo"), klucZaznamu).toString(), QStringLiteral("P5"));

    // Back to the voucher's own number, which is in the table already: the check for duplicates
    // must not count the row being changed.
    type(f, QStringLiteral("CISLO"), QStringLiteral("P5"));
    type(f, QStringLiteral("P_DAN"), QStringLiteral("1234.5"));
    gui::testing::choose(c(f, QStringLiteral("CMBDRUHPLATBY")), QStringLiteral("Hotovosť"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    // zvysp_dan follows the new amount, from 40.00 to 1234.5, while the month and the address that
    // were not edited keep their stored values.
    expectRow(QStringLiteral("platobne"), klucZaznamu,
              {{"p_dan", 1234.5},
               {"zvysp_dan", 1234.5},
               {"cislo", "P5"},
               {"DruhPlatby", "Hotovosť"},
               {"MesiacPlnenia", 2},
               {"ulica", "Hlavná 45"},
               {"ico_rc", "46123457"}});
}

TEST_F(VoucherFormTest, BudgetLinesFollowAccountingControlAndTheRestriction)
{
    // A line without budget in the user's work table.
    writeExec(QStringLiteral("insert into ") + G_BUDGET_HELPER_TABLE +
              QStringLiteral(" (pol, popis, od, sk, tr, pt, hs, ucet, zdroj, kodeu, rozpocet) values "
                             "('637999', 'Bez rozpočtu', '01', '1', '1', '6', '1103', '501000', '41', '1.1', 0)"));
    struct Case {
        bool control;
        QString restriction;
        bool zeroLineListed;
    };
    // The zero line is listed in the three cases without accounting control, whether there is no
    // restriction or one that includes '1103', and in neither case with control.
    const std::vector<Case> cases = {
        {false, QString(), true},
        {false, QStringLiteral("'1103'"), true},
        {false, QStringLiteral("'1103','0100'"), true},
        {true, QString(), false},
        {true, QStringLiteral("'1103'"), false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE((k.control ? "control " : "no control ") + k.restriction.toStdString());
        G_ACCOUNTING_CONTROL = k.control;
        G_RESTRICTION_LIST = k.restriction;
        G_RESTRICTION_KIND = QStringLiteral("HS");
        W_PLATOBNE *f = otvorNovy();
        ASSERT_NE(f, nullptr);
        // riadok gives an empty text when the list has no such line, so the negation reads as "the
        // line is listed".
        EXPECT_EQ(!riadok(f, QStringLiteral("637999 Bez rozpočtu")).isEmpty(), k.zeroLineListed);
        f->closeWindow();
    }
    // A restriction without any of the four centres lists budgeted lines only; the
    // miscellaneous form never lists the line.
    G_ACCOUNTING_CONTROL = false;
    G_RESTRICTION_LIST = QStringLiteral("'0100'");
    W_PLATOBNE *f = otvorNovy();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(riadok(f, QStringLiteral("637999")).isEmpty());
    // The budgeted line still being there shows that the zero line was left out on its own account
    // and that the list is not simply empty.
    EXPECT_FALSE(riadok(f, QStringLiteral("633006")).isEmpty());
    f->closeWindow();
    // With no restriction and no control, the voucher form does list the zero line, as the first
    // case shows. The miscellaneous form is opened under the same settings, so its missing line is
    // its own rule.
    G_RESTRICTION_LIST.clear();
    RoznePlatobneOkno *r = openNew(QStringLiteral("rozne"));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(riadok(r, QStringLiteral("637999")).isEmpty());
}

TEST_F(VoucherFormTest, ChoosingALineFillsTheCodesAndMovesToTheDate)
{
    W_PLATOBNE *f = otvorNovy();
    ASSERT_NE(f, nullptr);
    const QString line = riadok(f, QStringLiteral("633006 Všeobecný materiál "));
    ASSERT_EQ(line.size(), 81);
    gui::testing::choose(c(f, QStringLiteral("CMBROZP")), line);
    EXPECT_EQ(f->POL().toString(), QStringLiteral("633006"));
    EXPECT_EQ(f->OD().toString(), QStringLiteral("01"));
    EXPECT_EQ(f->SK().toString(), QStringLiteral("1"));
    EXPECT_EQ(f->TR().toString(), QStringLiteral("1"));
    EXPECT_EQ(f->PT().toString(), QStringLiteral("6"));
    EXPECT_EQ(f->HS().toString(), QStringLiteral("0100"));
    EXPECT_EQ(f->UCET().toString(), QStringLiteral("501000"));
    // This code and the programme are compared without blanks, as their values can be padded.
    EXPECT_EQ(f->ZDROJ().toString().trimmed(), QStringLiteral("41"));
    EXPECT_EQ(f->PROGRAM().toString().trimmed(), QStringLiteral("1.1"));
    EXPECT_TRUE(c(f, QStringLiteral("DATVYSTAV")).hasFocus());
}

TEST_F(VoucherFormTest, TheBudgetCheckRefusesAnOverdraftAndTheNumberIsNotUsedUp)
{
    G_ACCOUNTING_CONTROL = true;
    W_PLATOBNE *f = vyplneny();
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("99999"));
    f->runCommand(26624);
    // The refusal over the budget is counted as a dialog run, not as a message box.
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("platobne") + year()), 0);
    EXPECT_TRUE(refreshes.empty());
    // The same form is saved again with an amount that fits. Its row gets P1, so the refused
    // attempt took no number.
    type(f, QStringLiteral("P_DAN"), QStringLiteral("12"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(col(QStringLiteral("platobne"), QStringLiteral("cislo"), refreshes[0].toString()).toString(),
              QStringLiteral("P1"));
}

TEST_F(VoucherFormTest, FilledFormScreenshot)
{
    G_EURO = true;
    W_PLATOBNE *f = vyplneny();
    ASSERT_NE(f, nullptr);
    // The picture shows a complete voucher that has not been saved yet.
    screenshot(f, QStringLiteral("voucher_form.png"), {1200, 800});
}
