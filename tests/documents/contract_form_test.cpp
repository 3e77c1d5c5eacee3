/*
 * These tests drive the contract form W_DODZMLUVY as a clerk would: they open it, type into its
 * fields, save with command 26624 or leave with 26623, and then look at the stored row. The
 * fixture supplies the year's tables, a presenter that records message boxes and answers them, and
 * a budget check whose calls land in kontroly. A saved document is recognised by a closed form and
 * one key in refreshes, a refused one by an open form and an unchanged table. Globals such as the
 * year, accounting control or the restriction have to be set before the step that depends on them,
 * as does an answer or dialog handler.
 */
#include "contract_fixture.h"

#include "core/UTILITY.h"

using gui::testing::tab;

namespace {

// The columns of the contract table in the order the table has them.
QStringList stlpceZmluv()
{
    // The order matters as much as the names, because the save test pairs its expected values with
    // this list by position. There are 70 names: 22 here, 36 instalment columns and 12 at the end.
    QStringList c = {"tmst", "rodcis", "priezvisko", "ulica", "pscmesto", "ks", "prav", "cislo", "DatVystav", "predmet",
                     "PlatnDo", "p_dan", "SumaFakt", "UhrFakt", "zvysp_dan", "pozn", "od", "sk", "tr", "pt", "pol", "hs"};
    // The numbered columns run base by base, spl1 to spl12, then datspl1 to datspl12, then
    // splzvys1 to splzvys12; they are not interleaved by month.
    for (const char *base : {"spl", "datspl", "splzvys"})
        for (int n = 1; n <= 12; ++n)
            c << QLatin1String(base) + QString::number(n);
    // The last three names, ico_rc, cfaktury and StavObehu, are the ones some years lack. The
    // tests for older years cut the list with mid(0, 67), which ends at kodeu, so a column
    // inserted before them shifts that cut.
    c << "cmbRozp" << "splkalendar" << "zvys_splatne" << "pocetsplatok" << "chksplatky" << "ucet" << "zdroj"
      << "korekcia" << "kodeu" << "ico_rc" << "cfaktury" << "StavObehu";
    return c;
}

} // namespace

// Adds to the contract fixture one helper that several tests start from: a form complete enough to
// save, so that each test changes only the one thing it is about.
class ContractFormTest : public ContractFixture {
protected:
    // A new contract filled as a clerk does: supplier from the picker, a budget line, the
    // number, dates, subject, amount and note.
    W_DODZMLUVY *vyplnenaNova()
    {
        // openNew may give null; the helper passes that on and the calling test asserts on it.
        W_DODZMLUVY *f = openNew();
        if (!f)
            return nullptr;
        vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
        type(f, QStringLiteral("CISLO"), QStringLiteral("ZM-12/2026"));
        type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("02.02.2026"));
        type(f, QStringLiteral("PLATNDO"), QStringLiteral("31.12.2026"));
        // The apostrophes are deliberate: the text goes into an SQL statement, and the save test
        // expects it back unchanged, which fails if the quoting is wrong.
        type(f, QStringLiteral("PREDMET"), QStringLiteral("Upratovanie 'budovy' úradu"));
        type(f, QStringLiteral("P_DAN"), QStringLiteral("1250.5"));
        type(f, QStringLiteral("POZN"), QStringLiteral("Platba mesačne"));
        return f;
    }
};

TEST_F(ContractFormTest, TheTableHasTheColumnsOfTheInsertInTheirOrder)
{
    // The live table and its _delete twin must have the same columns in the same order; the
    // fixture's insert into either one names no columns and relies on position.
    EXPECT_EQ(columns(QStringLiteral("dod_zmluvy") + year()), stlpceZmluv());
    EXPECT_EQ(columns(QStringLiteral("dod_zmluvy") + year() + QStringLiteral("_delete")), stlpceZmluv());
}

// Checks what a new contract shows before anything is typed: defaults, which fields are writable,
// which controls are visible, and the list of budget lines.
TEST_F(ContractFormTest, NewContractOpensThroughTheRegisterWithItsDefaults)
{
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rezim(), QStringLiteral("novy"));
    EXPECT_EQ(f->caption(), QStringLiteral("[Dodávateľské zmluvy - oprava]"));
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("0"));
    // The default is the number of the current month, so the expectation is worked out at run time
    // and not written as a constant.
    EXPECT_EQ(f->ZVYS_SPLATNE().toInt(), QDate::currentDate().month());
    EXPECT_FALSE(f->DATVYSTAV().toDate().isValid());
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 0.0);
    // Writable after set-up, and what never is.
    for (const char *name : {"PRIEZVISKO", "CISLO", "DATVYSTAV", "PREDMET", "PLATNDO", "P_DAN", "POZN", "ICO_RC"})
        EXPECT_FALSE(c(f, QLatin1String(name)).isReadOnly()) << name;
    for (const char *name : {"RODCIS", "OD", "POL", "HS", "UCET", "ZDROJ", "PROGRAM", "UHRFAKT", "ZVYSP_DAN", "KOREKCIA",
                             "ZVYS_SPLATNE"})
        EXPECT_TRUE(c(f, QLatin1String(name)).isReadOnly()) << name;
    EXPECT_TRUE(c(f, QStringLiteral("CMBROZP")).isVisible());
    EXPECT_TRUE(c(f, QStringLiteral("TXTPOPIS")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("EP_DAN")).isVisible()); // no euro display
    EXPECT_FALSE(c(f, QStringLiteral("BOXEUR")).isVisible());
    EXPECT_TRUE(c(f, QStringLiteral("ICO_RC")).isVisible());
    // 26624 is the command that saves; it has to be enabled for a normal user in this mode.
    EXPECT_TRUE(f->isCommandEnabled(26624));
    // The user's budget lines with a budget, each a row of 81 characters.
    gui::Control &combo = c(f, QStringLiteral("CMBROZP"));
    // Must hold first, or the width check in the loop below would pass on an empty list without
    // testing anything.
    ASSERT_GT(combo.itemCount(), 0);
    EXPECT_EQ(combo.itemCount(),
              value(QStringLiteral("select count(*) from ") + G_BUDGET_HELPER_TABLE + QStringLiteral(" where rozpocet>0")).toInt());
    // The 81 characters are fixed columns with one blank between: item 6, description 40, od 2,
    // sk, tr and pt 1 each, hs 4, ucet 6, zdroj 4, kodeu 7. That is 73 characters and 8...
    // separators counted between the nine neighbours of ten fields, less the overlap.
    for (int i = 0; i < combo.itemCount(); ++i)
        EXPECT_EQ(combo.itemText(i).size(), 81);
    EXPECT_TRUE(presenter_->boxes().empty());
}

TEST_F(ContractFormTest, ChoosingABudgetLineCutsItIntoTheKeyFields)
{
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    const QString r = riadok(f, QStringLiteral("633006 Všeobecný"));
    ASSERT_FALSE(r.isEmpty());
    gui::testing::choose(c(f, QStringLiteral("CMBROZP")), r);
    // The form cuts the chosen row by position, so these offsets are the layout itself: item at 0,
    // od at 48, sk, tr and pt at 51, 53 and 55, hs at 57, ucet at 62, zdroj at 69, kodeu at 74. A
    // change of any width in the list moves the later ones.
    EXPECT_EQ(f->POL().toString(), r.mid(0, 6));
    EXPECT_EQ(f->OD().toString(), r.mid(48, 2));
    EXPECT_EQ(f->SK().toString(), r.mid(51, 1));
    EXPECT_EQ(f->TR().toString(), r.mid(53, 1));
    EXPECT_EQ(f->PT().toString(), r.mid(55, 1));
    EXPECT_EQ(f->HS().toString(), QStringLiteral("0100"));
    EXPECT_EQ(f->UCET().toString(), r.mid(62, 6));
    EXPECT_EQ(f->ZDROJ().toString(), r.mid(69, 4)); // blanks kept
    EXPECT_EQ(f->ZDROJ().toString().size(), 4);
    EXPECT_EQ(f->PROGRAM().toString(), r.mid(74, 7)); // all seven characters
    // Choosing a line also moves the focus on to the issue date, the next thing to fill in.
    EXPECT_TRUE(c(f, QStringLiteral("DATVYSTAV")).hasFocus());
}

TEST_F(ContractFormTest, RestrictionLimitsTheBudgetLines)
{
    struct Case {
        const char *kind;
        const char *list;
        const char *column;
    };
    // The kind is not always the column's name: PROGRAM filters on kodeu. Its value is padded to
    // seven characters, the width kodeu has in the list row.
    const Case cases[] = {{"OD", "'09'", "od"}, {"PROGRAM", "'2.1    '", "kodeu"}, {"HS", "'0200'", "hs"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.kind);
        // The restriction is set before the form opens, because the list is counted straight after
        // opening.
        G_RESTRICTION_KIND = QLatin1String(k.kind);
        G_RESTRICTION_LIST = QLatin1String(k.list);
        W_DODZMLUVY *f = openNew();
        ASSERT_NE(f, nullptr);
        // The expected number comes from the helper table with the same condition, so the test
        // does not depend on how many lines the test budget holds.
        const int expected = value(QStringLiteral("select count(*) from ") + G_BUDGET_HELPER_TABLE +
                                   QStringLiteral(" where rozpocet>0 and ") + QLatin1String(k.column) +
                                   QStringLiteral(" IN (") + QLatin1String(k.list) + u')')
                                 .toInt();
        // Guards against a restriction that matches nothing, where comparing 0 with 0 would prove
        // nothing.
        EXPECT_GT(expected, 0);
        EXPECT_EQ(c(f, QStringLiteral("CMBROZP")).itemCount(), expected);
        // Nothing was typed, so the form closes without a question and the next case can open its
        // own.
        f->runCommand(26623);
    }
}

// Saves a filled form and compares the stored row with a full list of expected values, so a value
// written into the wrong column shows up under that column's name.
TEST_F(ContractFormTest, SaveOfANewContractWritesTheRowColumnByColumn)
{
    W_DODZMLUVY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // The balance is the amount less what was paid, here 1250.5 less 0.
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 1250.5);
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(zmluvy(), 1);
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(comboResets, 1);
    const QString key = refreshes[0].toString();
    // The key is a time stamp written as text, such as "01 Mar 2026 10:00:00:000", which is 24
    // characters.
    EXPECT_EQ(key.size(), 24);
    EXPECT_TRUE(kontroly.empty()); // accounting control off: no budget check

    // The values follow the order of stlpceZmluv(). Their C++ type also matters: a double or an
    // int is compared as a number and everything else as text, so 0.0 and "" are not
    // interchangeable here.
    QVariantList expected = {key, "1", "Kancelária Plus s.r.o.", "Hlavná 45", "040 01 Košice", "", ".T.", "ZM-12/2026",
                             "02.02.2026", "Upratovanie 'budovy' úradu", "31.12.2026", 1250.5, 0.0, 0.0, 1250.5,
                             "Platba mesačne", "01", "1", "1", "6", "633006", "0100"};
    for (int i = 0; i < 12; ++i)
        expected << 0.0;
    for (int i = 0; i < 12; ++i)
        expected << QString(10, u' '); // char(10) keeps an empty date as blanks
    for (int i = 0; i < 12; ++i)
        expected << 0.0;
    // Rebuilds the list row of the chosen line from its columns. The cuts below work only because
    // the columns come back padded to full width; a trimmed description would shift all that
    // follows it.
    const QString r = value(QStringLiteral("select pol+' '+popis+' '+od+' '+sk+' '+tr+' '+pt+' '+hs+' '+ucet+' '+zdroj+' "
                                           "'+kodeu from ") +
                            G_BUDGET_HELPER_TABLE + QStringLiteral(" where pol='633006' and hs='0100'"))
                          .toString();
    // From the row come the description at 7, ucet at 62, zdroj at 69 and kodeu at 74. The padding
    // is kept, so blanks lost on the way into the table would fail the comparison.
    expected << r.mid(7, 40) << "" << QDate::currentDate().month() << 0 << ".F." << r.mid(62, 6) << r.mid(69, 4) << 0.0
             << r.mid(74, 7) << "46123457" << "" << "";
    const QStringList cols = stlpceZmluv();
    // Has to stop the test when the lengths differ, since the loop indexes both lists with the
    // same number.
    ASSERT_EQ(expected.size(), cols.size());
    for (int i = 0; i < cols.size(); ++i) {
        SCOPED_TRACE(cols[i].toStdString());
        const QVariant got = col(cols[i], key);
        const QVariant &e = expected[i];
        if (e.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), e.toDouble());
        else if (e.typeId() == QMetaType::Int)
            EXPECT_EQ(got.toInt(), e.toInt());
        else
            EXPECT_EQ(got.toString(), e.toString());
    }
    // The budget line handed to the budget check.
    EXPECT_EQ(G_SELECTED_POL, QStringLiteral("633006"));
    EXPECT_EQ(G_SELECTED_HS, QStringLiteral("0100"));
    EXPECT_EQ(G_SELECTED_ITEM_TEXT, r.mid(7, 40));
    EXPECT_EQ(presenter_->boxes().size(), 0u);
}

// Saves with only a supplier and a budget line chosen, to show which fields may stay at their
// defaults.
TEST_F(ContractFormTest, AContractWithoutDatesKeepsTenBlanks)
{
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    f->runCommand(26624);
    ASSERT_EQ(refreshes.size(), 1u);
    const QString key = refreshes[0].toString();
    // An empty date is stored as ten blanks, neither null nor an empty string, so code that looks
    // for missing dates has to trim first.
    EXPECT_EQ(col(QStringLiteral("DatVystav"), key).toString(), QString(10, u' '));
    EXPECT_EQ(col(QStringLiteral("PlatnDo"), key).toString(), QString(10, u' '));
    EXPECT_EQ(col(QStringLiteral("cislo"), key).toString(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), key).toDouble(), 0.0);
}

TEST_F(ContractFormTest, ChecksStopTheSaveWithTheirMessagesAndKeepTheForm)
{
    struct Case {
        const char *caption;
        const char *text;
        // Each case spoils one field of a form that would otherwise save, so the message seen can
        // only come from that check.
        std::function<void(W_DODZMLUVY *)> spoil;
    };
    // The first three cases set blanks from code, the last types a date. 31.12.1999 is the day
    // before the earliest accepted one, which the end of the test saves successfully.
    const std::vector<Case> cases = {
        {"Chyba", "Nezadaný názov", [](W_DODZMLUVY *f) { f->PRIEZVISKO(QStringLiteral("   ")); }},
        {"Chyba", "Dodávateľ neexistuje v číselníku adries", [](W_DODZMLUVY *f) { f->RODCIS(QStringLiteral(" ")); }},
        {"UPOZORNENIE", "Nezadaná položka z rozpočtu!", [](W_DODZMLUVY *f) { f->CMBROZP(QStringLiteral(" ")); }},
        {"Dátum vystavenia:31.12.1999", "Neplatný dátum vystavenia",
         [](W_DODZMLUVY *f) { type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("31.12.1999")); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        W_DODZMLUVY *f = vyplnenaNova();
        ASSERT_NE(f, nullptr);
        k.spoil(f);
        // Boxes from filling in the form are dropped here, so that what is examined next belongs
        // to the save.
        presenter_->clear();
        expectSaveRefused(f, QString::fromUtf8(k.caption), QString::fromUtf8(k.text));
        EXPECT_EQ(zmluvy(), 0);
        EXPECT_EQ(f->PREDMET().toString(), QStringLiteral("Upratovanie 'budovy' úradu"));
        // Leaving still asks: what was typed is not dropped without a question.
        presenter_->clear();
        // The answer is queued before the command that asks, because the question is put while
        // runCommand is running.
        presenter_->answer(gui::Answer::Yes);
        f->runCommand(26623);
        EXPECT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_TRUE(f->jeZatvoreny());
    }
    // The first valid issue date passes.
    W_DODZMLUVY *f = vyplnenaNova();
    type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("01.01.2000"));
    presenter_->clear();
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(zmluvy(), 1);
}

// Opens a stored contract, changes amount and subject, and checks three things: what the form
// shows, what the update writes, and which columns it leaves alone.
TEST_F(ContractFormTest, ChangeLoadsTheRowAndUpdatesOnlyItsOwnColumns)
{
    // The stored row has p_dan 1000, UhrFakt 250 and zvysp_dan 750, and carries a description of
    // its own that differs from the one the budget holds.
    const QString key = ulozZmluvu();
    W_DODZMLUVY *f = openRow(key);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rezim(), QStringLiteral("zmena"));
    EXPECT_EQ(f->RODCIS().toString(), QStringLiteral("7"));
    EXPECT_EQ(f->ICO_RC().toString(), QStringLiteral("36111111"));
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("Stavby Juh s.r.o."));
    EXPECT_TRUE(c(f, QStringLiteral("PRAV")).isChecked());
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("Z-2026/4"));
    EXPECT_EQ(f->DATVYSTAV().toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(f->PLATNDO().toDate(), QDate(2026, 12, 31));
    // The stored correction of 10 is shown but does not enter the balance checked below, which is
    // 750 and not 740.
    EXPECT_DOUBLE_EQ(f->KOREKCIA().toDouble(), 10.0);
    EXPECT_EQ(f->ZVYS_SPLATNE().toInt(), 4);
    // The balance is worked out again on opening: 1000 less 250 paid.
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 750.0);
    // The budget line is rebuilt from the key and the budget's description.
    const QString popis = value(QStringLiteral("select popis from ") + G_BUDGET_HELPER_TABLE +
                                QStringLiteral(" where pol='633006' and hs='0100' and od='01' and kodeu='1.1'"))
                              .toString();
    // The description shown is the budget's, padded to 40 characters, not the text stored with the
    // contract; the rest is put together from the stored key columns.
    EXPECT_EQ(f->CMBROZP().toString(), QStringLiteral("633006 ") + LEFTJUSTIFY(popis, 40) +
                                           QStringLiteral(" 01 1 1 6 0100 501000 41   1.1     "));
    EXPECT_EQ(gui::testing::captionOf(c(f, QStringLiteral("FIXEDTEXT_ULICA"))), QStringLiteral("Južná 3"));

    type(f, QStringLiteral("P_DAN"), QStringLiteral("2000"));
    // The typed amount less the 250 paid: 2000 - 250 = 1750.
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 1750.0);
    type(f, QStringLiteral("PREDMET"), QStringLiteral("Oprava strechy a odkvapov"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    // A change keeps the document's key, and the register is told to refresh that same row.
    EXPECT_EQ(refreshes[0].toString(), key);
    EXPECT_TRUE(kontroly.empty());
    EXPECT_EQ(zmluvy(), 1);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), key).toDouble(), 2000.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("zvysp_dan"), key).toDouble(), 1750.0);
    EXPECT_EQ(col(QStringLiteral("predmet"), key).toString(), QStringLiteral("Oprava strechy a odkvapov"));
    // Saving also replaces the stored description with the budget's, even though the clerk never
    // touched the budget line.
    EXPECT_EQ(col(QStringLiteral("cmbRozp"), key).toString(), LEFTJUSTIFY(popis, 40));
    EXPECT_EQ(col(QStringLiteral("DatVystav"), key).toString(), QStringLiteral("15.03.2026"));
    EXPECT_EQ(col(QStringLiteral("ico_rc"), key).toString(), QStringLiteral("36111111"));
    // Columns the update never writes keep their values.
    EXPECT_EQ(col(QStringLiteral("ks"), key).toString(), QStringLiteral("X1"));
    EXPECT_EQ(col(QStringLiteral("zvys_splatne"), key).toInt(), 4);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("korekcia"), key).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spl1"), key).toDouble(), 5.0);
    EXPECT_EQ(col(QStringLiteral("splkalendar"), key).toString(), QStringLiteral("vzor"));
    EXPECT_EQ(col(QStringLiteral("cfaktury"), key).toString(), QStringLiteral("F1"));
    EXPECT_EQ(col(QStringLiteral("StavObehu"), key).toString(), QStringLiteral("schválená"));
}

// With accounting control on, the new row is inserted first and the budget check runs on it before
// the commit. A refusal must therefore take the row back out and still leave the form ready for
// another try.
TEST_F(ContractFormTest, BudgetCheckVetoOfANewContractRemovesTheRowAndKeepsTheForm)
{
    // The check is called only under accounting control; zakaz then makes the test's own check
    // refuse.
    G_ACCOUNTING_CONTROL = true;
    zakaz = true;
    W_DODZMLUVY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // Wrapped because a fatal failure inside the helper returns only from the helper, and the next
    // line reads kontroly[0], which might then not exist.
    ASSERT_NO_FATAL_FAILURE(expectBudgetVeto(f, QString(), 0.0));
    EXPECT_EQ(kontroly[0].rows, 1); // the check counts the new row, not yet committed
    EXPECT_TRUE(f->LZAKAZZAPISU());
    EXPECT_EQ(zmluvy(), 0);
    EXPECT_EQ(f->PREDMET().toString(), QStringLiteral("Upratovanie 'budovy' úradu"));
    EXPECT_TRUE(f->LZMENA());
    // A second OK runs the check again and saves with a new key.
    zakaz = false;
    f->runCommand(26624);
    // The list of calls is not emptied between the attempts, so two entries mean one check for
    // each press of OK.
    EXPECT_EQ(kontroly.size(), 2u);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(zmluvy(), 1);
}

TEST_F(ContractFormTest, BudgetCheckVetoOfAChangeWritesNothing)
{
    G_ACCOUNTING_CONTROL = true;
    zakaz = true;
    const QString key = ulozZmluvu();
    W_DODZMLUVY *f = openRow(key);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("9000"));
    // The typed 9000 less the 250 already paid gives 8750.
    expectBudgetVeto(f, key, 8750.0);
    // The stored amount is still the original 1000, so nothing of the refused change reached the
    // table.
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), key).toDouble(), 1000.0);
}

TEST_F(ContractFormTest, TheSystemsBudgetCheckRefusesAnOverdraft)
{
    registrujDodZmluvy(); // the system's budget check in place of the test's
    G_ACCOUNTING_CONTROL = true;
    W_DODZMLUVY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("99999999"));
    f->runCommand(26624);
    // The system's check reports through a dialog, where the test's check only records its call.
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_TRUE(f->LZAKAZZAPISU());
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(zmluvy(), 0);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("10"));
    f->runCommand(26624);
    // The count goes up for the accepted save too: the dialog appears whatever the outcome, so its
    // presence alone does not mean a refusal.
    EXPECT_EQ(presenter_->dialogsRun(), 2);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(zmluvy(), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select zvysp_dan from dod_zmluvy") + year()).toDouble(), 10.0);
}

// Shows when the balance and the converted amounts are recomputed: typing an amount updates both,
// setting a field from code updates neither, and a button click updates the balance alone.
TEST_F(ContractFormTest, BalanceAndConversionBlock)
{
    G_EURO = true;
    G_EURO_RATE = 30.126;
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c(f, QStringLiteral("EP_DAN")).isVisible());
    // Set from code, so it has no effect by itself; the amount typed next picks it up.
    f->UHRFAKT(40);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 60.0);
    // At the rate 30.126 the results are rounded to whole units: 100 gives 3012.6, so 3013; 40
    // gives 1205.04, so 1205; the balance of 60 gives 1807.56, so 1808.
    EXPECT_DOUBLE_EQ(f->EP_DAN().toDouble(), 3013.0);
    EXPECT_DOUBLE_EQ(f->EUHRFAKT().toDouble(), 1205.0);
    EXPECT_DOUBLE_EQ(f->EZVYSP_DAN().toDouble(), 1808.0);
    // Setting a field from code recomputes nothing; a button click sets the balance only.
    f->P_DAN(1000);
    f->UHRFAKT(250);
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 60.0);
    // Closes the address dialog as soon as it opens, without picking anyone, so the changes seen
    // afterwards come from the click and not from a new supplier.
    presenter_->onDialog([](gui::DialogWindow &d) { d.endDialog(0); });
    gui::testing::click(c(f, QStringLiteral("BTNCISADRIES")));
    // Now 1000 - 250 = 750, while the converted amount still shows 3013 from the earlier typing.
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 750.0);
    EXPECT_DOUBLE_EQ(f->EP_DAN().toDouble(), 3013.0);
}

TEST_F(ContractFormTest, ModesUsersAndViewsThatCannotSave)
{
    // A read-only user edits but cannot save.
    G_READ_ONLY_USER = true;
    auto *f = openDirect(QStringLiteral("novy"));
    EXPECT_FALSE(f->isCommandEnabled(26624));
    EXPECT_FALSE(c(f, QStringLiteral("PREDMET")).isReadOnly());
    f->runCommand(26623);
    // Put back so that the next part shows the deleted view blocking the save by itself.
    G_READ_ONLY_USER = false;
    // A contract from the deleted view is shown, not saved into the live table.
    deleted_ = true;
    const QString key = ulozZmluvu(true);
    W_DODZMLUVY *g = openRow(key);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->PRIEZVISKO().toString(), QStringLiteral("Stavby Juh s.r.o."));
    EXPECT_FALSE(g->isCommandEnabled(26624));
    // Called directly because the disabled command would not get this far; the form must hold back
    // the save here as well.
    g->OBJOK();
    EXPECT_FALSE(g->jeZatvoreny());
    EXPECT_EQ(zmluvy(), 0);
}

TEST_F(ContractFormTest, WithoutTheAddressBookTheIcoIsTheSupplierKey)
{
    G_ADDRESS_BOOK = false;
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(c(f, QStringLiteral("ICO_RC")).isVisible());
    EXPECT_TRUE(c(f, QStringLiteral("ICO_RC")).isReadOnly());
    // Hands over a supplier as the picker would. The first value, 31322832, is the one expected in
    // ico_rc at the end, although the ICO_RC field is hidden and read-only.
    f->PRENOSADRESY({QStringLiteral("31322832"), QStringLiteral("Papier s.r.o."), QStringLiteral("Dlhá 1"),
                     QStringLiteral("811 01 Bratislava"), QStringLiteral("F"), QString()});
    EXPECT_FALSE(c(f, QStringLiteral("PRAV")).isChecked());
    EXPECT_TRUE(c(f, QStringLiteral("CISLO")).hasFocus());
    // Only the budget line is chosen here; the helper that also picks a supplier would replace the
    // one just handed over.
    vyberRiadok(f, QStringLiteral("633006 Všeobecný"));
    f->runCommand(26624);
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(col(QStringLiteral("ico_rc"), refreshes[0].toString()).toString(), QStringLiteral("31322832"));
}

// Tables of different years end in different columns, and an insert must supply just those. Each
// case builds such a table, switches the program to that year and saves a contract into it.
TEST_F(ContractFormTest, OlderYearsEndTheInsertEarlier)
{
    struct Case {
        const char *year;
        bool invoiceColumn;
        int columns;
    };
    // All start from 67 common columns. 2010 with cfaktury has 68; 2015 has ico_rc and so 68, or
    // 69 with cfaktury; 2020 has ico_rc and StavObehu and so 69.
    const Case cases[] = {{"2010", true, 68}, {"2015", false, 67 + 1}, {"2015", true, 69}, {"2020", false, 69}};
    const QStringList all = stlpceZmluv();
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.year) + (k.invoiceColumn ? " with cfaktury" : ""));
        QStringList cols = all.mid(0, 67);
        const int y = QString::fromLatin1(k.year).toInt();
        if (y >= 2011)
            cols << "ico_rc";
        if (k.invoiceColumn)
            cols << "cfaktury";
        if (y >= 2019)
            cols << "StavObehu";
        // Checks the case itself: the rules just applied must give the number of columns written
        // in the table of cases.
        ASSERT_EQ(cols.size(), k.columns);
        const QString table = QStringLiteral("dod_zmluvy") + QLatin1String(k.year);
        // 2015 appears twice with different columns, so the table of the earlier case has to go
        // first.
        exec(QStringLiteral("drop table if exists ") + table);
        // The condition 1=0 matches no row, so this creates an empty table with the chosen columns
        // and their types.
        exec(QStringLiteral("select ") + cols.join(u',') + QStringLiteral(" into ") + table +
             QStringLiteral(" from dod_zmluvy") + year() + QStringLiteral(" where 1=0"));
        // Year, table suffix and invoice flag belong together and are set before the form opens;
        // if they disagree, the insert does not fit the table.
        G_YEAR = QLatin1String(k.year);
        G_TABLE_SUFFIX = sufixRoka(G_YEAR);
        G_HAS_INVOICE_COLUMN = k.invoiceColumn;
        // The register asks before a new document of a past year; the form is opened as
        // the register does after a Yes.
        auto *f = openDirect(QStringLiteral("novy"));
        gui::testing::activate(f);
        vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
        f->runCommand(26624);
        EXPECT_TRUE(f->jeZatvoreny());
        EXPECT_EQ(count(table), 1);
        // No message is expected. Any that did appear is reported with its text, which tells more
        // than a failed count would.
        for (const QString &b : presenter_->captionsAndTexts())
            ADD_FAILURE() << b.toStdString();
        presenter_->clear();
    }
}

TEST_F(ContractFormTest, LeavingAsksOnlyAfterAFieldWasLeft)
{
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    // A form in which nothing was typed closes at once, without the question.
    f->runCommand(26623);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_TRUE(presenter_->boxes().empty());

    W_DODZMLUVY *g = openNew();
    ASSERT_NE(g, nullptr);
    type(g, QStringLiteral("POZN"), QStringLiteral("niečo"));
    EXPECT_TRUE(g->LZMENA());
    // No keeps the form open with its contents; only the later Yes closes it.
    presenter_->answer(gui::Answer::No);
    g->runCommand(26623);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Varovanie"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Chceš skutočne návrat bez zápisu ?"));
    EXPECT_FALSE(g->jeZatvoreny());
    presenter_->answer(gui::Answer::Yes);
    g->runCommand(26623);
    EXPECT_TRUE(g->jeZatvoreny());
}

TEST_F(ContractFormTest, LeavingTheNameStartsALookupByName)
{
    W_DODZMLUVY *f = openNew();
    ASSERT_NE(f, nullptr);
    // Set from code, which starts no lookup; the single dialog counted at the end comes from
    // leaving the name.
    f->ICO_RC(QStringLiteral("46123457"));
    bool shown = false;
    // Has to be in place before the name is typed, because the dialog opens during that call. The
    // handler presses the transfer button in place of the clerk.
    presenter_->onDialog([&](gui::DialogWindow &d) {
        shown = true;
        d.dispatch(QStringLiteral("BTNPRENOS"));
    });
    type(f, QStringLiteral("PRIEZVISKO"), QStringLiteral("Kancel"));
    EXPECT_TRUE(shown);
    // The key was empty until now, so a value here shows that the supplier picked in the dialog
    // reached the form.
    EXPECT_FALSE(f->RODCIS().toString().trimmed().isEmpty());
    EXPECT_TRUE(c(f, QStringLiteral("NAZOVULICA")).isVisible());
    // Other fields start no lookup.
    type(f, QStringLiteral("POZN"), QStringLiteral("x"));
    EXPECT_EQ(presenter_->dialogsRun(), 1);
}

TEST_F(ContractFormTest, UnknownModeOpensTheWindowWithoutMenuOrData)
{
    G_RECORD_ACTION = QStringLiteral("tlac");
    W_DODZMLUVY *f = openDirect(QString());
    expectUnknownMode(f, QStringLiteral("[Zmluvy]"));
    // The helper's fatal assertions end only the helper, so the test has to stop itself before it
    // uses f.
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(c(f, QStringLiteral("CMBROZP")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("PREDMET")).isReadOnly());
    EXPECT_TRUE(c(f, QStringLiteral("PRIEZVISKO")).isReadOnly());
    // The window was opened outside the register and is not closed by a command here, so the test
    // destroys it.
    delete f;
}

TEST_F(ContractFormTest, FilledFormScreenshot)
{
    G_EURO = true;
    G_EURO_RATE = 30.126;
    const QString key = ulozZmluvu();
    W_DODZMLUVY *f = openRow(key);
    ASSERT_NE(f, nullptr);
    // Brings in a complete supplier so that the address part of the picture is filled as well.
    f->PRENOSADRESY(DODAVATEL);
    screenshot(f, QStringLiteral("contract_form.png"));
}

// Follows the recalculation started by a save: a new contract triggers one without a condition,
// meaning all contracts, and a change triggers none.
TEST_F(ContractFormTest, TheInsertRecomputesAllContractsAndTheUpdateNone)
{
    QStringList podmienky;
    // Records the condition of each recalculation in podmienky, which is declared first so that it
    // outlives the object pointing to it. The local name zmluvy hides the fixture's zmluvy() count
    // within this test.
    const SledovanePrepocty zmluvy("dod_zmluvy", &podmienky);
    const NaMieste<PrepoctyZakl> naMieste(zmluvy);
    W_DODZMLUVY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    ASSERT_EQ(refreshes.size(), 1u);
    ASSERT_EQ(podmienky.size(), 1u);
    EXPECT_TRUE(podmienky[0].isEmpty());
    W_DODZMLUVY *g = openRow(refreshes[0].toString());
    ASSERT_NE(g, nullptr);
    type(g, QStringLiteral("POZN"), QStringLiteral("zmena"));
    g->runCommand(26624);
    EXPECT_TRUE(g->jeZatvoreny());
    // Still the one entry from the insert, so the update added none.
    EXPECT_EQ(podmienky.size(), 1u);
}

TEST_F(ContractFormTest, AFailedSaveKeepsTheFormAndWhatWasTyped)
{
    W_DODZMLUVY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // Dropped only after the form is filled, so that opening and typing work and the failure comes
    // from the save.
    exec(QStringLiteral("drop table dod_zmluvy") + year());
    f->runCommand(26624);
    EXPECT_FALSE(presenter_->boxes().empty()); // the statement executor's error
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(f->PREDMET().toString(), QStringLiteral("Upratovanie 'budovy' úradu"));
    EXPECT_TRUE(f->LZMENA());
}

TEST_F(ContractFormTest, AnAmountTooWideIsRefusedAndOneWithADecimalCommaIsStoredAsTyped)
{
    W_DODZMLUVY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    presenter_->clear();
    type(f, QStringLiteral("P_DAN"), QStringLiteral("1234567890"));
    // Lets pending events run before the message and the focus are examined.
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(c(f, QStringLiteral("P_DAN")).hasFocus());
    f->runCommand(26624);
    // Saving does not get past the refused amount: it brings a second message, and still no row is
    // written.
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(zmluvy(), 0);
    // A blank between thousands and a decimal comma are accepted together: "1 250,50" is stored as
    // 1250.5.
    gui::testing::type(c(f, QStringLiteral("P_DAN")), QStringLiteral("1 250,50"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), refreshes[0].toString()).toDouble(), 1250.5);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("zvysp_dan"), refreshes[0].toString()).toDouble(), 1250.5);
}

TEST_F(ContractFormTest, AnAmountOfTwoReadingsIsNeverStoredAtEither)
{
    W_DODZMLUVY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // Three digits after the comma do not fit a field with two decimals, so the comma could be a
    // decimal sign, giving 2,50, or a thousands separator, giving 2500. The form asks and does not
    // choose.
    expectTwoReadingsRefused(f, QStringLiteral("P_DAN"), QStringLiteral("2,500"),
                             QStringLiteral("„2,500“: pole berie 2 desatinné miesta; myslíte 2,50 alebo 2500?"));
    // Empties the field so that the second case does not start from the refused text.
    gui::testing::type(c(f, QStringLiteral("P_DAN")), QString());
    expectTwoReadingsRefused(f, QStringLiteral("P_DAN"), QStringLiteral("0,125"),
                             QStringLiteral("„0,125“: pole berie 2 desatinné miesta; myslíte 0,13 alebo 125?"));
    EXPECT_EQ(zmluvy(), 0);
    // With a blank as separator there is only one reading, 2500, and the save goes through.
    gui::testing::type(c(f, QStringLiteral("P_DAN")), QStringLiteral("2 500"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), refreshes[0].toString()).toDouble(), 2500.0);
}

TEST_F(ContractFormTest, ACopyIsSavedAsANewContract)
{
    const QString key = ulozZmluvu();
    // No condition is needed because the table holds just the one contract stored above.
    auto row = std::make_shared<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from dod_zmluvy") + year());
    ASSERT_TRUE(row->execute());
    auto *f = openDirect(QStringLiteral("kopia"), row);
    gui::testing::activate(f);
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("Stavby Juh s.r.o."));
    type(f, QStringLiteral("P_DAN"), QStringLiteral("5"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    // Two rows now: the copy was inserted under a key of its own and the original was left in
    // place, with its amount still 1000.
    EXPECT_EQ(zmluvy(), 2);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), key).toDouble(), 1000.0);
}

TEST_F(ContractFormTest, AChangeInATableOf2010LeavesOutTheIcoColumn)
{
    const QString key = ulozZmluvu();
    // The first 67 columns end at kodeu, so this table has no ico_rc, cfaktury or StavObehu; the
    // stored row is copied along with its key.
    exec(QStringLiteral("select ") + stlpceZmluv().mid(0, 67).join(u',') + QStringLiteral(" into dod_zmluvy2010 from dod_zmluvy") +
         year());
    G_YEAR = QStringLiteral("2010");
    G_TABLE_SUFFIX = sufixRoka(G_YEAR);
    auto row = std::make_shared<sql::Select>(*G_READ_CONNECTION, QStringLiteral("select * from dod_zmluvy2010"));
    ASSERT_TRUE(row->execute());
    auto *f = openDirect(QStringLiteral("zmena"), row);
    gui::testing::activate(f);
    EXPECT_EQ(f->ICO_RC().toString(), QString()); // no such column that year
    presenter_->clear(); // the budget of 2010 does not know the line: said when loading
    type(f, QStringLiteral("P_DAN"), QStringLiteral("1500"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_TRUE(presenter_->boxes().empty());
    // The update found the row by its key and did not name ico_rc, which in this table would have
    // made the statement fail.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select p_dan from dod_zmluvy2010 where tmst=") + sql::quote(key)).toDouble(), 1500.0);
}
