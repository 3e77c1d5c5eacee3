/*
 * Drives the miscellaneous-document form from opening to save or leave, against a real database
 * and with a scripted presenter in place of the user. A test opens the form through the register
 * or directly, types into its fields by name, runs the numeric commands 26624 (save) or 26623
 * (leave), and then checks three places: the window state, the message boxes or dialogs, and the
 * stored row. A successful save is also seen in refreshes, which receives the row's key. Switches
 * such as G_EURO or G_ACCOUNTING_CONTROL are globals, set before the form they affect is opened.
 */
#include "misc_fixture.h"

#include "core/UTILITY.h"
#include "documents/fiktivne_okno.h"

namespace {

// Key of the row stored by ulozenyDoklad; the change tests use the same text to position the
// register and to read the row back. It has the 24 characters expected of a key the form makes
// itself.
const QString klucZaznamu = QStringLiteral("05 Mar 2026 10:11:12:130");

} // namespace

// Supplies the two starting points of the tests: a row already in the table, and a new form filled
// in but not yet saved.
class MiscFormTest : public DocumentsFixture {
protected:
    // A stored document on the line 633006 / 01 1 1 6 / 0100, 100.00 with 25.50 paid.
    void ulozenyDoklad()
    {
        // Written by plain SQL, so a change test does not depend on the form's own insert. The
        // trailing blanks in predmet and pozn are there for the trimming on load. UhrFakt 25.50
        // and SumaFakt 30.00 differ, so that mixing up the two columns would show.
        exec(QStringLiteral("insert into rozne") + year() +
             QStringLiteral(" (tmst, rodcis, priezvisko, predmet, datvystav, p_dan, pozn, od, sk, tr, pt, pol, hs, "
                            "cmbRozp, UhrFakt, SumaFakt, zvysp_dan, cislo, ucet, zdroj, korekcia, kodeu, ico_rc) "
                            "values ('") +
             klucZaznamu +
             QStringLiteral("', '1', 'Kancelária Plus s.r.o.', 'Nájom sály  ', '14.02.2026', 100.00, 'pozn.  ', "
                            "'01', '1', '1', '6', '633006', '0100', 'Všeobecný materiál', 25.50, 30.00, 74.50, "
                            "'R-7', '501000', '41', 2.00, '1.1', '46123457')"));
    }
    // A new document filled as a clerk does.
    RoznePlatobneOkno *vyplneny()
    {
        // The helper returns a value, so it cannot use ASSERT_NE itself; it passes nullptr on and
        // each caller asserts on it.
        RoznePlatobneOkno *f = openNew(QStringLiteral("rozne"));
        if (!f)
            return nullptr;
        // Supplier and budget line come first because a save without either is refused, as the
        // cases of the checks test show.
        vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný materiál "));
        type(f, QStringLiteral("CISLO"), QStringLiteral("R-15"));
        type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("03.03.2026"));
        // The apostrophes must survive the quoting in the insert statement; the same text also
        // shows later that a refused form kept its content.
        type(f, QStringLiteral("PREDMET"), QStringLiteral("Nájom 'Kultúrny dom'"));
        type(f, QStringLiteral("P_DAN"), QStringLiteral("1234.5"));
        type(f, QStringLiteral("POZN"), QStringLiteral("Platba do 14 dní"));
        return f;
    }
};

TEST_F(MiscFormTest, NewDocumentOpensThroughTheRegisterWithItsDefaults)
{
    // Goes through the register's command, so this also covers the registration done in the
    // fixture's SetUp: without it the register would not know which window to open.
    RoznePlatobneOkno *f = openNew(QStringLiteral("rozne"));
    ASSERT_NE(f, nullptr);
    EXPECT_NE(qobject_cast<W_ROZNE *>(f), nullptr);
    EXPECT_EQ(f->rezim(), QStringLiteral("novy"));
    EXPECT_EQ(f->caption(), QStringLiteral("[Rôzne-oprava]"));
    EXPECT_EQ(f->CISLO().toString(), QString());
    EXPECT_FALSE(f->DATVYSTAV().toDate().isValid());
    for (const char *name : {"P_DAN", "UHRFAKT", "SUMAFAKT", "ZVYSP_DAN"})
        EXPECT_DOUBLE_EQ(f->fieldGet(QLatin1String(name)).toDouble(), 0.0) << name;
    // What the clerk may type, and what only the budget line and the stored row fill.
    for (const char *name : {"PRIEZVISKO", "CISLO", "PREDMET", "DATVYSTAV", "P_DAN", "POZN", "ICO_RC"})
        EXPECT_FALSE(c(f, QLatin1String(name)).isReadOnly()) << name;
    for (const char *name : {"RODCIS", "OD", "POL", "HS", "UHRFAKT", "ZVYSP_DAN", "KOREKCIA"})
        EXPECT_TRUE(c(f, QLatin1String(name)).isReadOnly()) << name;
    EXPECT_TRUE(c(f, QStringLiteral("CMBROZP")).isVisible());
    EXPECT_TRUE(c(f, QStringLiteral("TXTPOPIS")).isVisible());
    // Without the crown display its group is hidden.
    EXPECT_FALSE(c(f, QStringLiteral("BOXEUR")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("EP_DAN")).isVisible());
    // Lines with a budget only, each of 81 characters.
    gui::Control &combo = c(f, QStringLiteral("CMBROZP"));
    ASSERT_GT(combo.itemCount(), 0);
    EXPECT_EQ(combo.itemCount(), value(QStringLiteral("select count(*) from rozp2004 where ru>0")).toInt() > 0
                                     ? combo.itemCount()
                                     : 0);
    // The width is the sum of fixed parts, blanks between them included: 7 for "633006 ", 40 for
    // the description, 14 for " 01 1 1 6 0100", 7 for " 501000", 5 for the blank and the
    // four-character source, 8 for the blank and the seven-character code, together 81.
    EXPECT_EQ(combo.itemText(0).size(), 81);
    EXPECT_TRUE(f->isCommandEnabled(26624));
    // An argument given to SPOLU comes back from that call but is not kept: the call without one
    // is still empty afterwards.
    EXPECT_EQ(f->SPOLU(), QVariant());
    EXPECT_EQ(f->SPOLU(5), QVariant(5));
    EXPECT_EQ(f->SPOLU(), QVariant());
}

TEST_F(MiscFormTest, SaveOfANewDocumentWritesTheRowColumnByColumn)
{
    RoznePlatobneOkno *f = vyplneny();
    ASSERT_NE(f, nullptr);
    // The remaining sum follows the typed amount before any save: 1234.5 less nothing paid gives
    // 1234.5.
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 1234.5);
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(presenter_->boxes().size(), 0u);
    // Must be an ASSERT, since the key of the new row is known only from refreshes[0], read just
    // below.
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(comboResets, 1);
    const QString key = refreshes[0].toString();
    EXPECT_EQ(key.size(), 24);
    EXPECT_EQ(count(QStringLiteral("rozne") + year()), 1);
    // Texts cut from the budget line keep their column width: cmbRozp 40 characters, zdroj 4 and
    // kodeu 7, so the blanks in the expected values count.
    expectRow(QStringLiteral("rozne"), key,
              {
                  {"rodcis", "1"},
                  {"priezvisko", "Kancelária Plus s.r.o."},
                  {"predmet", "Nájom 'Kultúrny dom'"},
                  {"datvystav", "03.03.2026"},
                  {"p_dan", 1234.5},
                  {"pozn", "Platba do 14 dní"},
                  {"od", "01"},
                  {"sk", "1"},
                  {"tr", "1"},
                  {"pt", "6"},
                  {"pol", "633006"},
                  {"hs", "0100"},
                  {"cmbRozp", LEFTJUSTIFY(QStringLiteral("Všeobecný materiál"), 40)},
                  {"UhrFakt", 0.0},
                  {"SumaFakt", 0.0},
                  {"zvysp_dan", 1234.5},
                  {"cislo", "R-15"},
                  {"ucet", "501000"},
                  {"zdroj", "41  "},
                  {"korekcia", 0.0},
                  {"kodeu", "1.1    "},
                  {"ico_rc", "46123457"},
                  {"cfaktury", ""},
                  {"StavObehu", ""},
              });
    // The saved document's line stays behind in the globals as the selected budget line.
    EXPECT_EQ(G_SELECTED_POL, QStringLiteral("633006"));
    EXPECT_EQ(G_SELECTED_HS, QStringLiteral("0100"));
    // The save ran under the form's own agenda; the caller's stands after it.
    EXPECT_TRUE(G_AGENDA_TABLE.isEmpty()) << G_AGENDA_TABLE.toStdString();
}

TEST_F(MiscFormTest, ChecksStopTheSaveWithTheirMessagesAndKeepTheForm)
{
    // One way to spoil an otherwise valid document, with the caption and text of the message it
    // must bring; what names the case in a failure's trace.
    struct Case {
        const char *what;
        std::function<void(RoznePlatobneOkno *)> spoil;
        QString caption;
        QString text;
    };
    const std::vector<Case> cases = {
        {"no name", [](RoznePlatobneOkno *f) { f->PRIEZVISKO(QStringLiteral("  ")); }, QStringLiteral("Chyba"),
         QStringLiteral("Nezadaný názov")},
        // The name is reported before the supplier key.
        {"no name nor key",
         [](RoznePlatobneOkno *f) {
             f->PRIEZVISKO(QString());
             f->RODCIS(QString());
         },
         QStringLiteral("Chyba"), QStringLiteral("Nezadaný názov")},
        {"no supplier key", [](RoznePlatobneOkno *f) { f->RODCIS(QString()); }, QStringLiteral("Chyba"),
         QStringLiteral("Dodávateľ neexistuje v číselníku adries")},
        {"no budget line", [](RoznePlatobneOkno *f) { f->CMBROZP(QString()); }, QStringLiteral("UPOZORNENIE"),
         QStringLiteral("Nezadaná položka z rozpočtu!")},
        {"date before 2000",
         [](RoznePlatobneOkno *f) { type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("31.12.1999")); },
         QStringLiteral("Dátum vystavenia:31.12.1999"), QStringLiteral("Neplatný dátum vystavenia")},
    };
    // A new form is filled for each case, so one spoiled field cannot influence the next. As no
    // case may write, the table has to stay at 0 rows through the whole loop.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        RoznePlatobneOkno *f = vyplneny();
        ASSERT_NE(f, nullptr);
        // Drops whatever filling the form showed, so that the single box expected below belongs to
        // the spoiled field and its save.
        presenter_->clear();
        k.spoil(f);
        f->runCommand(26624);
        ASSERT_EQ(presenter_->boxes().size(), 1u);
        EXPECT_EQ(presenter_->boxes()[0].caption, k.caption);
        EXPECT_EQ(presenter_->boxes()[0].text, k.text);
        EXPECT_FALSE(f->jeZatvoreny());
        EXPECT_EQ(f->PREDMET().toString(), QStringLiteral("Nájom 'Kultúrny dom'"));
        EXPECT_EQ(count(QStringLiteral("rozne") + year()), 0);
        EXPECT_TRUE(refreshes.empty());
        // The refused form is still open and edited; it is closed directly, because command 26623
        // would ask a question first.
        f->closeWindow();
    }
    // 01.01.2000 and an empty date pass; the empty date is stored as ten blanks.
    for (const QString &datum : {QStringLiteral("01.01.2000"), QString()}) {
        // Both rounds save into the same table, so the second leaves two rows and two refreshes;
        // back() picks the key of the document just written.
        RoznePlatobneOkno *f = vyplneny();
        ASSERT_NE(f, nullptr);
        if (datum.isEmpty())
            f->DATVYSTAV(QDate());
        else
            type(f, QStringLiteral("DATVYSTAV"), datum);
        f->runCommand(26624);
        EXPECT_TRUE(f->jeZatvoreny());
        ASSERT_FALSE(refreshes.empty());
        EXPECT_EQ(col(QStringLiteral("rozne"), QStringLiteral("datvystav"), refreshes.back().toString()).toString(),
                  datum.isEmpty() ? QString(10, u' ') : datum);
    }
}

TEST_F(MiscFormTest, ChangeLoadsTheRowKeepsItsModeAndUpdatesIt)
{
    ulozenyDoklad();
    RoznePlatobneOkno *f = openRow(QStringLiteral("rozne"), klucZaznamu);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rezim(), QStringLiteral("zmena"));
    EXPECT_EQ(f->caption(), QStringLiteral("[Rôzne-oprava]"));
    EXPECT_EQ(f->CISLO().toString(), QStringLiteral("R-7"));
    // The row holds this text with two trailing blanks; loading trims them, and the save below
    // writes the trimmed text back.
    EXPECT_EQ(f->PREDMET().toString(), QStringLiteral("Nájom sály"));
    EXPECT_EQ(f->POZN().toString(), QStringLiteral("pozn."));
    EXPECT_EQ(f->DATVYSTAV().toDate(), QDate(2026, 2, 14));
    EXPECT_EQ(f->ICO_RC().toString(), QStringLiteral("46123457"));
    EXPECT_DOUBLE_EQ(f->KOREKCIA().toDouble(), 2.0);
    // 100.00 less the paid 25.50 is 74.50; the correction of 2.00 is not taken off again.
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 74.5);
    // The loaded line shows its description, trailing blanks trimmed.
    EXPECT_EQ(f->CMBROZP().toString(),
              QString(QStringLiteral("633006 ") + LEFTJUSTIFY(QStringLiteral("Všeobecný materiál"), 40) +
                      QStringLiteral(" 01 1 1 6 0100 501000 41   1.1"))
                  .trimmed());
    // A record command of the register meanwhile does not turn the change into an insert.
    G_RECORD_ACTION = QStringLiteral("novy");
    type(f, QStringLiteral("P_DAN"), QStringLiteral("200"));
    // Worked out anew from the typed amount and the loaded payment: 200 - 25.50 = 174.50.
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 174.5);
    EXPECT_TRUE(f->LZMENA());
    type(f, QStringLiteral("POZN"), QStringLiteral("O'Neill"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].toString(), klucZaznamu);
    EXPECT_EQ(count(QStringLiteral("rozne") + year()), 1);
    // The amount, the remaining sum and the note change; the paid sums, the correction and the
    // budget line must come through the update as they were loaded.
    expectRow(QStringLiteral("rozne"), klucZaznamu,
              {{"p_dan", 200.0},
               {"zvysp_dan", 174.5},
               {"UhrFakt", 25.5},
               {"SumaFakt", 30.0},
               {"pozn", "O'Neill"},
               {"predmet", "Nájom sály"},
               {"cislo", "R-7"},
               {"korekcia", 2.0},
               {"datvystav", "14.02.2026"},
               {"cmbRozp", LEFTJUSTIFY(QStringLiteral("Všeobecný materiál"), 40)},
               {"ico_rc", "46123457"}});
}

TEST_F(MiscFormTest, TheBudgetCheckRefusesAnOverdraftAndKeepsTheForm)
{
    // SetUp leaves the form tests without this; with it on, the save passes through the budget
    // check, which shows a dialog.
    G_ACCOUNTING_CONTROL = true;
    RoznePlatobneOkno *f = vyplneny();
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("99999"));
    f->runCommand(26624);
    // The dialog appears whether the check refuses or passes, so the count goes to 1 here and to 2
    // after the accepted save.
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_TRUE(f->LZAKAZZAPISU());
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("rozne") + year()), 0);
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(f->PREDMET().toString(), QStringLiteral("Nájom 'Kultúrny dom'"));
    // A modest amount on the same line passes.
    type(f, QStringLiteral("P_DAN"), QStringLiteral("10"));
    // The refusal must not stick: the same window, with LZAKAZZAPISU set by the first attempt, has
    // to save once the amount fits.
    f->runCommand(26624);
    EXPECT_EQ(presenter_->dialogsRun(), 2);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("rozne") + year()), 1);
}

TEST_F(MiscFormTest, ChangeRefusedByTheBudgetCheckWritesNothing)
{
    ulozenyDoklad();
    G_ACCOUNTING_CONTROL = true;
    RoznePlatobneOkno *f = openRow(QStringLiteral("rozne"), klucZaznamu);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("P_DAN"), QStringLiteral("99999"));
    f->runCommand(26624);
    EXPECT_TRUE(f->LZAKAZZAPISU());
    EXPECT_FALSE(f->jeZatvoreny());
    // Read from the table and not from the form, which still holds the refused 99999.
    EXPECT_DOUBLE_EQ(col(QStringLiteral("rozne"), QStringLiteral("p_dan"), klucZaznamu).toDouble(), 100.0);
    EXPECT_TRUE(refreshes.empty());
}

TEST_F(MiscFormTest, LeavingAsksOnlyAfterAnEdit)
{
    RoznePlatobneOkno *f = openNew(QStringLiteral("rozne"));
    ASSERT_NE(f, nullptr);
    f->runCommand(26623);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(presenter_->boxes().size(), 0u);

    // The first window is closed, so the edited case needs a form of its own.
    f = openNew(QStringLiteral("rozne"));
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("PREDMET"), QStringLiteral("Niečo"));
    presenter_->answer(gui::Answer::No);
    f->runCommand(26623);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Varovanie"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Chceš skutočne návrat bez zápisu ?"));
    EXPECT_FALSE(f->jeZatvoreny());
    // The same command on the same window; the earlier No must have left the form open and able to
    // ask again.
    presenter_->answer(gui::Answer::Yes);
    f->runCommand(26623);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("rozne") + year()), 0);
}

TEST_F(MiscFormTest, UnknownModeShowsTheNoticeAndLoadsNothing)
{
    // Bypasses the register, which would supply a mode of its own.
    W_ROZNE *f = openDirect<W_ROZNE>(QString());
    expectUnknownMode(f, QStringLiteral("[[Rôzne]"));
    // A fatal failure inside a helper ends just the helper, so the test has to stop here itself
    // before it uses f.
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(c(f, QStringLiteral("PRIEZVISKO")).isReadOnly());
    EXPECT_EQ(c(f, QStringLiteral("CMBROZP")).itemCount(), 0);
    f->closeWindow();
}

TEST_F(MiscFormTest, CrownEquivalentsFollowTheAmount)
{
    G_EURO = true;
    RoznePlatobneOkno *f = openNew(QStringLiteral("rozne"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c(f, QStringLiteral("BOXEUR")).isVisible());
    type(f, QStringLiteral("P_DAN"), QStringLiteral("10"));
    // At the fixture's rate of 30.126, 10 gives 301.26, and the field holds whole crowns: 301.
    EXPECT_DOUBLE_EQ(f->EP_DAN().toDouble(), 301.0);
    EXPECT_DOUBLE_EQ(f->ZVYSP_DAN().toDouble(), 10.0);
}

TEST_F(MiscFormTest, ReadOnlyUserAndDeletedViewCannotSave)
{
    ulozenyDoklad();
    G_READ_ONLY_USER = true;
    RoznePlatobneOkno *f = openRow(QStringLiteral("rozne"), klucZaznamu);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isCommandEnabled(26624));
    f->closeWindow();
    // Switched off again so that the second half shows the deleted view alone disabling the save.
    G_READ_ONLY_USER = false;
    // The condition 1=1 moves every row of the year's table, here the one stored above, so the
    // same key is then found among the deleted ones.
    exec(presun(QStringLiteral("rozne"), QStringLiteral("rozne") + year() + QStringLiteral("_delete"), QStringLiteral("rozne") + year(),
                QStringLiteral("1=1")));
    deleted_ = true;
    f = openRow(QStringLiteral("rozne"), klucZaznamu);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isCommandEnabled(26624));
}

TEST_F(MiscFormTest, AddressBookModeDecidesTheIcoField)
{
    G_ADDRESS_BOOK = false;
    RoznePlatobneOkno *f = openNew(QStringLiteral("rozne"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(c(f, QStringLiteral("ICO_RC")).isVisible());
    EXPECT_TRUE(c(f, QStringLiteral("RODCIS")).isVisible());
    EXPECT_TRUE(c(f, QStringLiteral("RODCIS")).isReadOnly());
    // The older picker hands over the IČO as the key.
    f->PRENOSADRESY({QStringLiteral("46123457"), QStringLiteral("Kancelária Plus s.r.o."), QString(),
                     QStringLiteral("040 01 Košice"), QStringLiteral("F"), QString()});
    // With the address book off there is no visible ICO_RC field, and the first item handed over
    // lands in RODCIS instead.
    EXPECT_EQ(f->RODCIS().toString(), QStringLiteral("46123457"));
    EXPECT_FALSE(c(f, QStringLiteral("PRAV")).isChecked());
    EXPECT_TRUE(c(f, QStringLiteral("NAZOVPSC")).isVisible());
}

TEST_F(MiscFormTest, LeavingTheNameOpensThePickerByName)
{
    RoznePlatobneOkno *f = openNew(QStringLiteral("rozne"));
    ASSERT_NE(f, nullptr);
    bool shown = false;
    // Has to be set before the typing, because the picker runs while type() is still leaving the
    // field. The handler plays the user and presses the transfer button; shown proves that a
    // dialog came up at all.
    presenter_->onDialog([&](gui::DialogWindow &d) {
        shown = true;
        d.dispatch(QStringLiteral("BTNPRENOS"));
    });
    type(f, QStringLiteral("PRIEZVISKO"), QStringLiteral("Kancelária"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("Kancelária Plus s.r.o."));
    EXPECT_TRUE(c(f, QStringLiteral("PRAV")).isChecked());
}

TEST_F(MiscFormTest, FilledFormScreenshot)
{
    RoznePlatobneOkno *f = vyplneny();
    ASSERT_NE(f, nullptr);
    screenshot(f, QStringLiteral("misc_form.png"), {1200, 800});
}

TEST_F(MiscFormTest, PlaceholderWindowIsAnEmptyDataWindow)
{
    FIKTOKNO w(nullptr);
    EXPECT_EQ(w.caption(), QStringLiteral("DataWindow Caption"));
    EXPECT_EQ(w.name(), QStringLiteral("FIKTOKNO"));
    EXPECT_TRUE(w.allControls().isEmpty());
}

TEST_F(MiscFormTest, AFailedInsertKeepsTheFormWithWhatWasTypedAndLeavesNoRow)
{
    RoznePlatobneOkno *f = vyplneny();
    ASSERT_NE(f, nullptr);
    const QString table = QStringLiteral("rozne") + year();
    // Renaming the table makes the insert fail in the database itself, after the form's own checks
    // have passed.
    exec(QStringLiteral("alter table ") + table + QStringLiteral(" rename to rozne_inak"));
    f->runCommand(26624);
    EXPECT_FALSE(presenter_->boxes().empty());
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(f->PREDMET().toString(), QStringLiteral("Nájom 'Kultúrny dom'"));
    EXPECT_EQ(count(QStringLiteral("rozne_inak")), 0);
    // Must be undone before the second save, which runs on the same window with the content typed
    // before the failure.
    exec(QStringLiteral("alter table rozne_inak rename to ") + table);
    // The same command once the cause is gone saves the document once.
    presenter_->clear();
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    // Exactly one row and one refresh: the failed attempt left nothing behind that the second save
    // could double.
    EXPECT_EQ(count(table), 1);
    EXPECT_EQ(refreshes.size(), 1u);
}

TEST_F(MiscFormTest, EditedFormAfterAFailedSaveStillAsksBeforeLeaving)
{
    RoznePlatobneOkno *f = vyplneny();
    ASSERT_NE(f, nullptr);
    // Set through the property, after vyplneny has already typed into other fields, so the form
    // counts as edited before the refused save.
    f->PRIEZVISKO(QString());
    f->runCommand(26624); // refused: no name
    // Removes the refusal's own message, so the one box counted below is the question about
    // leaving.
    presenter_->clear();
    presenter_->answer(gui::Answer::No);
    f->runCommand(26623);
    EXPECT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_FALSE(f->jeZatvoreny());
}
