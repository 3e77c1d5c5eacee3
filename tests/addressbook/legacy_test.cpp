// The older address list: number allocation in ACIS, the list functions, the legacy edit
// dialog and the legacy picker, and the retired copies of the edit dialog.

#include "adresar_fixture.h"

#include <functional>

namespace {

using gui::testing::click;
using gui::testing::type;

// Drives the older address list through its global functions and windows, then judges the outcome
// by table contents, the message boxes collected by presenter_ and the values handed to formular_.
// A window test opens a picker with otvor(), presses its buttons and reaches the edit dialog
// through editor(), which searches the children of the picker last opened. Globals such as
// G_OFFICE_NAME and G_READ_ONLY_USER are set before the window they should affect is built. Number
// allocation is followed in ACIS, where PRIZNAK is 'U' for a number in use and 'F' for a free one.
class LegacyTest : public AdresarFixture {
protected:
    // The DD condition is needed because DOKLAD repeats between series: both ICO and XY have a
    // number 1.
    QString priznak(int doklad)
    {
        return value(QStringLiteral("select PRIZNAK from ") + t("ACIS") + QStringLiteral(" where DD='ICO' and DOKLAD=")
                     + QString::number(doklad))
            .toString();
    }
    // Replaces the picker in picker_ without closing the earlier one, so a test that still has one
    // open calls zatvor() first if it should go away.
    W_ADRBRO *otvor(const QString &name = QString(), const QString &ico = QString())
    {
        picker_ = new W_ADRBRO(formular_, name, nullptr, ico);
        picker_->showWindow();
        return picker_;
    }
    // A dialog stays a child of the picker until it is destroyed, so one that is closed but not
    // yet deleted can still be found here. Null means that no picker is left or that it has no
    // such dialog.
    W_ADR_EDIT_ZD *editor() const { return picker_ ? picker_->findChild<W_ADR_EDIT_ZD *>() : nullptr; }

    // The windows may be destroyed while a test still runs; the QPointer then turns null instead
    // of dangling.
    QPointer<W_ADRBRO> picker_;
};

TEST_F(LegacyTest, NumbersAreHandedOutLowestFreeFirst)
{
    // The ICO series is right-aligned in eleven characters, ten blanks and the digit here, the
    // same form as the key "   12345678" in ADRESY.
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")), QStringLiteral("          1"));
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")), QStringLiteral("          2"));
    for (int i = 3; i <= 5; ++i)
        EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")).trimmed(), QString::number(i));
    // The release takes the number padded or bare. Number 4 is freed before 2 on purpose: handing
    // out in order of release would give 4 first, while the next allocations must give 2, then 4,
    // and then 6 as the first number beyond the five.
    ACIS_UVOLNI(QStringLiteral("ICO"), QStringLiteral("          4"));
    ACIS_UVOLNI(QStringLiteral("ICO"), QStringLiteral("2"));
    EXPECT_EQ(priznak(2), QStringLiteral("F"));
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")), QStringLiteral("          2"));
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")), QStringLiteral("          4"));
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")), QStringLiteral("          6"));
    // Nine allocations leave only six rows, because a freed number gets its old row back, marked
    // 'U', and no second row.
    EXPECT_EQ(count(t("ACIS")), 6);
    EXPECT_EQ(count(t("ACIS"), QStringLiteral("PRIZNAK='U'")), 6);
    // Another series, right-aligned in ten.
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("XY")), QStringLiteral("         1"));
    // Texts that are no number change nothing, and reach no statement.
    for (const char *zle : {"3.0", "3/1", "3,1", "3 or 1=1", "x"})
        ACIS_UVOLNI(QStringLiteral("ICO"), QString::fromLatin1(zle));
    ACIS_UVOLNI(QStringLiteral("ICO"), QStringLiteral("77")); // no such number
    // The apostrophe belongs to the series name being looked up. It matches no series, so number 1
    // of ICO stays in use.
    ACIS_UVOLNI(QStringLiteral("I'CO"), QStringLiteral("1"));
    // Counts over all series, so a release that hit the wrong row, in XY too, would show here.
    EXPECT_EQ(count(t("ACIS"), QStringLiteral("PRIZNAK='F'")), 0);
    ACIS_UVOLNI(QStringLiteral("ICO"), QStringLiteral("3"));
    ACIS_UVOLNI(QStringLiteral("ICO"), QStringLiteral("3")); // already free stays free
    EXPECT_EQ(priznak(3), QStringLiteral("F"));
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(LegacyTest, ANumberInUseIsNotHandedOutAgain)
{
    // Number 1 was free and another workstation has taken it: the allocation reads the
    // series inside its own write and hands out the next one.
    exec(QStringLiteral("insert into ") + t("ACIS") + QStringLiteral(" values ('ICO','','',1,'F')"));
    exec(QStringLiteral("update ") + t("ACIS") + QStringLiteral(" set PRIZNAK='U' where DOKLAD=1"));
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")).trimmed(), QStringLiteral("2"));
    EXPECT_EQ(ACIS_OBSAD(QStringLiteral("ICO")).trimmed(), QStringLiteral("3"));
    // A single row for number 2 shows that the allocation of 3 added a row of its own and did not
    // write 2 again.
    EXPECT_EQ(count(t("ACIS"), QStringLiteral("DOKLAD=2")), 1);
}

TEST_F(LegacyTest, ListFunctionsWriteValuesWithApostrophes)
{
    ASSERT_TRUE(ZAPISADRESY(QStringLiteral("01 Mar 2026 10:00:00:000"), QStringLiteral("   12345678"), QString(),
                            QStringLiteral("P"), QStringLiteral("O'Neill s.r.o."), QString(), QStringLiteral("D'Arcyho 5"),
                            QStringLiteral("811 01  Bratislava"), QDate()));
    // ID is the text key of an entry in ADRESY, a time stamp down to milliseconds; the selects
    // below find the entry by it.
    const QString w = QStringLiteral("ID='01 Mar 2026 10:00:00:000'");
    EXPECT_EQ(value(QStringLiteral("select NAZFIR1 from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QStringLiteral("O'Neill s.r.o."));
    // The null QDate passed above is stored as the blank form of dd/MM/yyyy, ten characters with
    // both slashes, and not as NULL.
    EXPECT_EQ(value(QStringLiteral("select DAT_PO from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QStringLiteral("  /  /    "));
    // SQLNAJDI takes its condition as finished SQL text, so the caller has to quote the value; the
    // three leading blanks are part of the stored IČO.
    EXPECT_EQ(SQLNAJDI(t("ADRESY"), QStringLiteral("NAZFIR1"), QStringLiteral("ICO=") + sql::quote(QStringLiteral("   12345678"))),
              QStringLiteral("O'Neill s.r.o."));
    // When no row matches, the result is one blank and not an empty text, so a caller has to trim
    // it before testing for emptiness.
    EXPECT_EQ(SQLNAJDI(t("ADRESY"), QStringLiteral("ICO"), QStringLiteral("ICO='nič'")), QStringLiteral(" "));

    // Absent values stay, an empty one empties, the date is today's.
    ASSERT_TRUE(ZMENAADRESY(QStringLiteral("01 Mar 2026 10:00:00:000"), std::nullopt, std::nullopt, std::nullopt,
                            QStringLiteral("Ján's"), std::nullopt, QString()));
    EXPECT_EQ(value(QStringLiteral("select NAZFIR1 from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QStringLiteral("Ján's"));
    // ULICA was passed as an empty QString and is cleared, whereas PSCMES below was passed as
    // nullopt and keeps its text. Mixing up the two would wipe columns the caller never meant to
    // touch.
    EXPECT_EQ(value(QStringLiteral("select ULICA from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString().trimmed(),
              QString());
    EXPECT_EQ(value(QStringLiteral("select PSCMES from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QStringLiteral("811 01  Bratislava"));
    EXPECT_EQ(value(QStringLiteral("select DAT_PO from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();

    // A failed write is reported to the caller.
    EXPECT_FALSE(ZAPISADRESY(QStringLiteral("x"), QString(40, u'1'), QString(), QStringLiteral("P"), QString(), QString(),
                             QString(), QString(), QDate()));
    // A failure shows twice, in the false result and in a message box, so a caller that ignores
    // the result still leaves the user informed.
    EXPECT_FALSE(presenter_->boxes().empty());
}

TEST_F(LegacyTest, PickerFindsTransfersAndDeletes)
{
    G_OFFICE_NAME = QStringLiteral("Pelonka");
    otvor(QString(), QStringLiteral("4487"));
    // Its list keeps its place, so the window keeps its size while shown: the window manager
    // draws no resize strip under its bottom edge.
    EXPECT_EQ(picker_->minimumSize(), picker_->size());
    EXPECT_EQ(picker_->maximumSize(), picker_->size());
    EXPECT_EQ(picker_->TRIED, QStringLiteral("ICO"));
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("NAZFIR1")), QStringList{QStringLiteral("Elektro Váh, s.r.o.")});
    click((*picker_)[QStringLiteral("BTNPRENOS")]);
    ASSERT_EQ(formular_->prenosy.size(), 1);
    // The legacy picker hands over six values, beginning with the IČO in its padded form; there is
    // no partner key among them, unlike the seven values of the address-book picker.
    EXPECT_EQ(formular_->prenosy[0],
              (QStringList{QStringLiteral("   44876512"), QStringLiteral("Elektro Váh, s.r.o."), QStringLiteral("Nábrežie 8"),
                           QStringLiteral("911 01  Trenčín"), QStringLiteral("P"), QStringLiteral("SK2022876512")}));

    G_OFFICE_NAME.clear();
    otvor(QStringLiteral("Stav"), QString());
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("NAZFIR1")), QStringList{QStringLiteral("Stavebniny Tatra a.s.")});
    picker_->zatvor();
    otvor();
    // The names are copied before the deletion, so their indexes keep referring to the twelve
    // original rows in the checks below.
    const QStringList mena = stlpec(picker_->ZOZNAM(), QStringLiteral("NAZFIR1"));
    ASSERT_EQ(mena.size(), 12);
    // From the last row, 12, one step back leads to row 11, which is mena.at(10) counted from
    // zero. After its deletion the current row must be mena.at(9), the tenth.
    picker_->SKIPBOTTOM();
    picker_->SKIPPREV();
    // The answer has to be ready before the click, because the deletion asks its question while
    // the click is still being handled.
    presenter_->answer(gui::Answer::Yes);
    click((*picker_)[QStringLiteral("BTNVYMAZ")]);
    EXPECT_EQ(count(t("ADRESY")), 11);
    EXPECT_EQ(count(t("ADRESY"), QStringLiteral("NAZFIR1=") + sql::quote(mena.at(10))), 0);
    // The row above the deleted one becomes current.
    EXPECT_EQ(picker_->ZOZNAM()->fieldGet(QStringLiteral("NAZFIR1")).toString().trimmed(), mena.at(9));
}

TEST_F(LegacyTest, EditDialogWritesANewEntryAfterItsChecks)
{
    otvor();
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    QPointer<W_ADR_EDIT_ZD> d = editor();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->AKCIA(), QStringLiteral("N"));
    EXPECT_EQ(d->hodnotaPola(QStringLiteral("MDRUH")).toString(), QStringLiteral("F"));
    EXPECT_EQ(d->hodnotaPola(QStringLiteral("MDAT_PO")).toDate(), QDate::currentDate());
    // Twenty-four characters is the length of a full time stamp such as "01 Mar 2026
    // 10:00:00:000"; the key exists as soon as the dialog opens, before the save.
    EXPECT_EQ(d->klucZaznamu().size(), 24);

    type((*d)[QStringLiteral("MICO")], QStringLiteral("46123457"));
    type((*d)[QStringLiteral("MNAZFIR1")], QStringLiteral("O'Brien a syn"));
    // Leaving the field pads the eight digits to eleven characters. The duplicate check depends on
    // that form, since ADRESY holds the IČO padded.
    EXPECT_EQ((*d)[QStringLiteral("MICO")].text(), QStringLiteral("   46123457"));
    click((*d)[QStringLiteral("MDRUH_Z")]);
    struct Pripad {
        const char *pscmes;
        const char *sprava;
    };
    // The cases follow the order of the checks. The first lacks the blank inside the postcode, the
    // second has one blank before the town where two are required, and only the third passes the
    // format check and reaches the test for an IČO that already exists.
    const Pripad pripady[] = {
        {"04001 Košice", "PSC a mesto  zadaj v tvare: 999 99  Mesto"},
        {"040 01 Košice", "PSC a mesto  zadaj v tvare: 999 99  Mesto"},
        {"040 01  Košice", "IČO    46123457 už existuje"},
    };
    for (const Pripad &p : pripady) {
        // Without clearing, the boxes of the earlier rounds would add up and the comparison with a
        // single message would fail.
        presenter_->clear();
        type((*d)[QStringLiteral("MPSCMES")], QString::fromUtf8(p.pscmes));
        click((*d)[QStringLiteral("BTNOK")]);
        EXPECT_EQ(boxes(), std::string("Upozornenie: ") + p.sprava + "\n");
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_EQ(count(t("ADRESY")), 12);
    type((*d)[QStringLiteral("MICO")], QStringLiteral("99887766"));
    // A postcode without a town is accepted: the format check refuses "040 01 Košice" but lets
    // "040 01" through.
    type((*d)[QStringLiteral("MPSCMES")], QStringLiteral("040 01"));
    presenter_->clear();
    // Read before the click, since a successful save closes the dialog and may destroy it.
    const QString kluc = d->klucZaznamu();
    click((*d)[QStringLiteral("BTNOK")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    const QString w = QStringLiteral("ICO='   99887766'");
    ASSERT_EQ(count(t("ADRESY"), w), 1);
    EXPECT_EQ(value(QStringLiteral("select NAZFIR1 from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QStringLiteral("O'Brien a syn"));
    EXPECT_EQ(value(QStringLiteral("select DRUH from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QStringLiteral("F")); // "Zamestnanec" is written as a natural person
    // The picker's list stands on the new entry.
    EXPECT_EQ(picker_->ZOZNAM()->fieldGet(QStringLiteral("ID")).toString(), kluc);
}

TEST_F(LegacyTest, EditDialogChangesTheSelectedEntry)
{
    // The name prefix makes the wanted entry the current row, and that row is the one BTNZMENA
    // opens for editing.
    otvor(QStringLiteral("Kanc"));
    click((*picker_)[QStringLiteral("BTNZMENA")]);
    QPointer<W_ADR_EDIT_ZD> d = editor();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->AKCIA(), QStringLiteral("E"));
    EXPECT_EQ((*d)[QStringLiteral("MICO")].text(), QStringLiteral("   46123457"));
    EXPECT_EQ(d->hodnotaPola(QStringLiteral("MDRUH")).toString(), QStringLiteral("P"));
    EXPECT_EQ(d->hodnotaPola(QStringLiteral("MDAT_PO")).toDate(), QDate(2020, 1, 1));
    type((*d)[QStringLiteral("MULICA")], QStringLiteral("Hlavná 47"));
    click((*d)[QStringLiteral("BTNOK")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    const QString w = QStringLiteral("ID='01 Jan 2020 08:00:00:001'");
    EXPECT_EQ(value(QStringLiteral("select ULICA from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QStringLiteral("Hlavná 47"));
    // The dialog showed 1 January 2020 and the test left MDAT_PO alone, so today's date comes from
    // the save itself.
    EXPECT_EQ(value(QStringLiteral("select DAT_PO from ") + t("ADRESY") + QStringLiteral(" where ") + w).toString(),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

TEST_F(LegacyTest, EditDialogSavesNothingItCouldNotCheckAndNoRowWithoutAKey)
{
    otvor();
    // The time stamp could not be read when the dialog opened: the entry still goes in
    // under a key of its own.
    G_READ_CONNECTION->disconnect();
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    // The connection is back before the save, so only the reading of the time stamp fails and the
    // duplicate check can run normally.
    ASSERT_TRUE(G_READ_CONNECTION->connect());
    QPointer<W_ADR_EDIT_ZD> d = editor();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->klucZaznamu().trimmed().isEmpty());
    type((*d)[QStringLiteral("MICO")], QStringLiteral("12121212"));
    type((*d)[QStringLiteral("MNAZFIR1")], QStringLiteral("Bez kľúča s.r.o."));
    presenter_->clear();
    click((*d)[QStringLiteral("BTNOK")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    // Testing with rtrim also catches a key made of blanks only, which is neither null nor equal
    // to '' in SQLite.
    EXPECT_EQ(count(t("ADRESY"), QStringLiteral("ID is null or rtrim(ID)=''")), 0);
    const QVariant kluc = value(QStringLiteral("select ID from ") + t("ADRESY") + QStringLiteral(" where ICO='   12121212'"));
    EXPECT_EQ(kluc.toString().size(), 24);
    // The list is placed by the key made during the save; the blank key the dialog opened with
    // would not lead to the new row.
    EXPECT_EQ(picker_->ZOZNAM()->fieldGet(QStringLiteral("ID")).toString(), kluc.toString());

    // The duplicate test's select fails: the entry is refused, the dialog stays open.
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    d = editor();
    ASSERT_TRUE(d);
    // This IČO was saved just above, so a working check would report a duplicate. The failing
    // select must lead to the different message below and must not pass for "no such IČO".
    type((*d)[QStringLiteral("MICO")], QStringLiteral("12121212"));
    type((*d)[QStringLiteral("MNAZFIR1")], QStringLiteral("Druhý s.r.o."));
    // DETACH acts on this one connection: its selects lose the accounting tables, while the tables
    // themselves and other connections stay as they are.
    sql::Statement odpoj(*G_READ_CONNECTION, QStringLiteral("DETACH DATABASE \"") + accountingDatabase() + u'"');
    ASSERT_TRUE(odpoj.execute()) << odpoj.errorInfo().message.toStdString();
    presenter_->clear();
    click((*d)[QStringLiteral("BTNOK")]);
    ASSERT_FALSE(presenter_->boxes().empty());
    // Only the last message is compared, because the failed select may show a message of its own
    // before it.
    EXPECT_EQ(presenter_->captionsAndTexts().back(),
              QStringLiteral("Upozornenie: IČO    12121212 sa nepodarilo overiť - adresa nie je zapísaná, opakujte operáciu ..."));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(count(t("ADRESY"), QStringLiteral("ICO='   12121212'")), 1);
    // Twelve entries from the fixture and the one saved in the first half; the refused one is not
    // among them.
    EXPECT_EQ(count(t("ADRESY")), 13);
}

TEST_F(LegacyTest, InternalNumberIsGivenBackUnlessSaved)
{
    G_OFFICE_NAME = QStringLiteral("Zimrava");
    otvor();
    ASSERT_TRUE((*picker_)[QStringLiteral("BTNNOVYINT")].isEnabled());
    click((*picker_)[QStringLiteral("BTNNOVYINT")]);
    QPointer<W_ADR_EDIT_ZD> d = editor();
    ASSERT_TRUE(d);
    // The number is reserved when the dialog opens, not when it is saved, which is why each way of
    // leaving without a save has to give it back.
    EXPECT_EQ((*d)[QStringLiteral("MICO")].text(), QStringLiteral("          1"));
    EXPECT_FALSE((*d)[QStringLiteral("MICO")].isEnabled());
    click((*d)[QStringLiteral("BTNOPUSTI")]);
    EXPECT_EQ(priznak(1), QStringLiteral("F"));

    // Closed by its frame: given back too.
    click((*picker_)[QStringLiteral("BTNNOVYINT")]);
    // Gives the dialog closed before a chance to go, so that editor() finds the new one.
    QCoreApplication::processEvents();
    d = editor();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rezervovane(), QStringLiteral("          1"));
    EXPECT_EQ(priznak(1), QStringLiteral("U"));
    d->close();
    // There is no event processing between close() and this check, so the number must be released
    // during the closing itself and not in some later deletion.
    EXPECT_EQ(priznak(1), QStringLiteral("F"));

    // Saved: stays in use.
    QCoreApplication::processEvents();
    click((*picker_)[QStringLiteral("BTNNOVYINT")]);
    QCoreApplication::processEvents();
    d = editor();
    ASSERT_TRUE(d);
    type((*d)[QStringLiteral("MNAZFIR1")], QStringLiteral("Občan bez IČO"));
    click((*d)[QStringLiteral("BTNOK")]);
    EXPECT_EQ(priznak(1), QStringLiteral("U"));
    EXPECT_EQ(count(t("ADRESY"), QStringLiteral("ICO='          1'")), 1);

    // The address-book picker opens the same dialog for an internal number.
    auto *adresar = new W_ADRESAR(formular_, QString(), nullptr, QString());
    adresar->showWindow();
    click((*adresar)[QStringLiteral("BTNNOVYINT")]);
    auto *z = adresar->findChild<W_ADR_EDIT_ZD *>();
    ASSERT_TRUE(z);
    // Number 1 belongs to the entry saved above, so 2 is now the lowest free one.
    EXPECT_EQ((*z)[QStringLiteral("MICO")].text(), QStringLiteral("          2"));
    click((*z)[QStringLiteral("BTNOK")]);
    EXPECT_EQ(count(t("ADRESY"), QStringLiteral("ICO='          2'")), 1);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(LegacyTest, AUserWhoMayOnlyReadChangesNoAddress)
{
    G_READ_ONLY_USER = true;
    G_OFFICE_NAME = QStringLiteral("Zimrava"); // where the internal-number button is offered
    const std::string odmietnutie = "Upozornenie: Používateľ má právo len na čítanie - zápis je blokovaný\n";
    auto *adresar = new W_ADRESAR(formular_, QStringLiteral("Kanc"), nullptr, QString());
    adresar->showWindow();
    otvor(QStringLiteral("Kanc"));
    // Pairs the name of a button, used to see that it is disabled, with a direct call of its
    // method, used to see that the method refuses as well.
    struct Tlacidlo {
        VyberAdresy *picker;
        const char *name;
        std::function<void()> run;
    };
    const Tlacidlo tlacidla[] = {
        {adresar, "BTNNOVY", [&] { adresar->BTNNOVY(); }},
        {adresar, "BTNNOVYINT", [&] { adresar->BTNNOVYINT(); }},
        {adresar, "BTNZMENA", [&] { adresar->BTNZMENA(); }},
        {picker_, "BTNNOVY", [&] { picker_->BTNNOVY(); }},
        {picker_, "BTNNOVYINT", [&] { picker_->BTNNOVYINT(); }},
        {picker_, "BTNZMENA", [&] { picker_->BTNZMENA(); }},
        {picker_, "BTNVYMAZ", [&] { picker_->BTNVYMAZ(); }},
    };
    // With Yes prepared, a deletion that got as far as its question would be carried out and
    // change the row count at the end.
    presenter_->answer(gui::Answer::Yes);
    for (const Tlacidlo &b : tlacidla) {
        SCOPED_TRACE(b.picker->name().toStdString() + " " + b.name);
        EXPECT_FALSE((*b.picker)[QLatin1String(b.name)].isEnabled());
        presenter_->clear();
        // A disabled button takes no click, so the method is called directly; that is the path of
        // code that does not go through the button.
        b.run();
        EXPECT_EQ(boxes(), odmietnutie);
        EXPECT_EQ(presenter_->dialogsRun(), 0);
        EXPECT_EQ(b.picker->findChild<W_ADR_EDIT_ZD *>(), nullptr);
    }
    // The buttons that only read stay.
    EXPECT_TRUE((*adresar)[QStringLiteral("BTNPRENOS")].isEnabled());
    EXPECT_TRUE((*picker_)[QStringLiteral("BTNPRENOS")].isEnabled());

    // Both edit dialogs, however opened, save nothing.
    C_R_ADRESAR zaznam;
    zaznam.AKCIA(QStringLiteral("ZMENA_ZAZNAM"));
    zaznam.ID_ADR(1);
    {
        W_ADRESAR_POD detail(formular_, QVariant(), nullptr, &zaznam);
        EXPECT_FALSE(detail[QStringLiteral("BTN_OK")].isEnabled());
        type(detail[QStringLiteral("NAZFIR1")], QStringLiteral("Iný názov"));
        presenter_->clear();
        detail.BTN_OK();
        EXPECT_EQ(boxes(), odmietnutie);
    }
    // Built directly, past the picker's refused buttons, on the row its list stands on, so the
    // dialog's own check is what must stop the save.
    auto *edit = new W_ADR_EDIT_ZD(picker_, QVariant(), picker_->ZOZNAM()->server(), QStringLiteral("E"));
    EXPECT_FALSE((*edit)[QStringLiteral("BTNOK")].isEnabled());
    type((*edit)[QStringLiteral("MNAZFIR1")], QStringLiteral("Iný názov"));
    presenter_->clear();
    edit->BTNOK();
    EXPECT_EQ(boxes(), odmietnutie);
    EXPECT_EQ(adr(1, "NAZFIR1").toString(), QStringLiteral("Kancelária Plus s.r.o."));
    EXPECT_EQ(count(t("ADRESY"), QStringLiteral("NAZFIR1='Kancelária Plus s.r.o.'")), 1);
    EXPECT_EQ(count(t("ADRESAR")), 12);
    EXPECT_EQ(count(t("ADRESY")), 12);
    // BTNNOVYINT was called on both pickers, yet no number was reserved: the refusal comes before
    // the allocation.
    EXPECT_EQ(count(t("ACIS")), 0);
}

TEST_F(LegacyTest, RetiredEditWindowsAreBuiltAndDoNothing)
{
    auto *layout = new W_ADRESAR_EDIT(formular_);
    EXPECT_EQ(layout->name(), QStringLiteral("W_ADRESAR_EDIT"));
    EXPECT_EQ(layout->caption(), QStringLiteral("ADRESY EDIT"));
    EXPECT_EQ(layout->allControls().size(), 20);
    delete layout;

    // "I" is the mode for an internal number. The empty MICO and the empty ACIS below show that
    // building the window does not run the set-up that would reserve one.
    auto *retired = new W_ADRESAR_EDIT_ZD(formular_, QVariant(), nullptr, QStringLiteral("I"));
    retired->showWindow();
    EXPECT_TRUE((*retired)[QStringLiteral("MICO")].text().trimmed().isEmpty());
    click((*retired)[QStringLiteral("BTNOK")]);
    click((*retired)[QStringLiteral("BTNOPUSTI")]);
    // Neither button is tied to an action any more, so even the cancel leaves the window open.
    EXPECT_TRUE(retired->isVisible());
    EXPECT_EQ(count(t("ACIS")), 0);
    EXPECT_EQ(count(t("ADRESY")), 12);
    // Called by name, its set-up reserves a number and its cancel gives it back.
    retired->XXXINIT(nullptr, QStringLiteral("I"));
    EXPECT_EQ((*retired)[QStringLiteral("MICO")].text(), QStringLiteral("          1"));
    retired->XXXBTNOPUSTI();
    EXPECT_EQ(priznak(1), QStringLiteral("F"));
}

} // namespace
