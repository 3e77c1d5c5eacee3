// The address-book picker as a document form opens it: the first search by IČO, by the
// partner key or by name, sorting and filters, and the transfer to the form.

#include "adresar_fixture.h"

namespace {

// Opens the address-book picker the way a document form does and compares the rows listed, the
// current row and the values the form receives. otvor() passes a name and a key: the key may be
// the beginning of an IČO or the word "ID_ADR", which sends the picker to the form's pIdAdr for
// the partner. The helpers below then read the list of the picker opened last. Filters act when
// their field loses the focus, so tests type into one field and then focus another.
class PickerTest : public AdresarFixture {
protected:
    W_ADRESAR *otvor(const QString &name, const QString &key)
    {
        auto *w = new W_ADRESAR(formular_, name, nullptr, key);
        w->showWindow();
        picker_ = w;
        return w;
    }
    QStringList mena() const { return stlpec(picker_->ZOZNAM(), QStringLiteral("NAZFIR1")); }
    // Rows count from 1, so the first row is 1 and the last equals the number of rows.
    int aktualny() const { return picker_->ZOZNAM()->browser()->recNo(); }
    // A search without rows hides the browser and may keep the earlier rows, so emptiness is
    // judged by visibility and not by the row count. Asking relative to the list leaves out
    // whether the window itself is shown.
    bool zoznamViditelny() const { return picker_->ZOZNAM()->browser()->isVisibleTo(picker_->ZOZNAM()); }

    QPointer<W_ADRESAR> picker_;
};

TEST_F(PickerTest, OpenedWithAnIcoListsThePartnersWhoseIcoBeginsWithIt)
{
    // The leading blank is deliberate: partner 10 is found by "3621" only if the search strips the
    // column before comparing.
    exec(QStringLiteral("update ") + t("ADRESAR") + QStringLiteral(" set ICO_ORG=' 36211999' where ID_ADR=10"));
    otvor(QString(), QStringLiteral("3621"));
    EXPECT_EQ(picker_->TRIED, QStringLiteral("ICO"));
    EXPECT_EQ(picker_->ZOTR().toString(), QStringLiteral("I"));
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("ID_ADR")), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
    EXPECT_EQ(aktualny(), 1);
}

TEST_F(PickerTest, OpenedWithThePartnerKeyOfTheForm)
{
    formular_->pIdAdr = QStringLiteral("7");
    // The name is ignored once the key is "ID_ADR"; the partner comes from pIdAdr alone.
    otvor(QStringLiteral("čokoľvek"), QStringLiteral("ID_ADR"));
    EXPECT_EQ(picker_->TRIED, QStringLiteral("ID_ADR"));
    EXPECT_EQ(mena(), QStringList{QStringLiteral("Záhradníctvo Lipa, s.r.o.")});
    // A key that is no number finds nobody and reaches no statement.
    formular_->pIdAdr = QStringLiteral("7 or 1=1");
    picker_->zatvor();
    otvor(QString(), QStringLiteral("ID_ADR"));
    EXPECT_FALSE(zoznamViditelny());
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(PickerTest, OpenedWithANameShowsTheLongestMatchingPrefix)
{
    otvor(QStringLiteral("Elektro Xyz"), QString());
    EXPECT_EQ(picker_->TRIED, QStringLiteral("NAZOV"));
    EXPECT_EQ(picker_->ZOTR().toString(), QStringLiteral("N"));
    EXPECT_EQ(mena(), QStringList{QStringLiteral("Elektro Váh, s.r.o.")});
    // No name begins with "Elektro X", so the search falls back to "Elektro " and keeps the blank
    // at its end in the pattern.
    EXPECT_TRUE(picker_->dotaz().contains(QStringLiteral("like 'Elektro %'"))) << txt(picker_->dotaz());
}

TEST_F(PickerTest, OpenedWithNothingListsEveryPartnerByName)
{
    otvor(QString(), QString());
    const QStringList m = mena();
    ASSERT_EQ(m.size(), 12);
    EXPECT_EQ(m.first(), QStringLiteral("Autodoprava Zemplín s.r.o."));
    EXPECT_EQ(aktualny(), 1);
    // Sorting by "IČO" orders by the key and makes the last row current.
    gui::testing::click((*picker_)[QStringLiteral("ZOTR_I")]);
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("ID_ADR")).first(), QStringLiteral("1"));
    EXPECT_EQ(aktualny(), 12);
    gui::testing::click((*picker_)[QStringLiteral("ZOTR_M")]);
    // In the form "811 01  Bratislava" the town starts at the ninth character, after six for the
    // postcode and two blanks.
    EXPECT_TRUE(picker_->dotaz().endsWith(QStringLiteral("ORDER BY substring(PSCMES,9,21)")));
    EXPECT_EQ(mena().size(), 12);
}

TEST_F(PickerTest, FilterFieldsNarrowTheListWhenLeft)
{
    otvor(QString(), QString());
    gui::testing::type((*picker_)[QStringLiteral("FILT_MESTO")], QStringLiteral("košice"));
    // Moving the focus is what applies the filter; typing alone leaves the list unchanged. The
    // lower-case "košice" also has to match "Košice".
    gui::testing::focus((*picker_)[QStringLiteral("FILT_PODNIK")]);
    EXPECT_EQ(mena(), QStringList{QStringLiteral("Kancelária Plus s.r.o.")});
    EXPECT_EQ(aktualny(), 1);
    gui::testing::type((*picker_)[QStringLiteral("FILT_MESTO")], QString());
    gui::testing::focus((*picker_)[QStringLiteral("FILT_PODNIK")]);
    EXPECT_EQ(mena().size(), 12);
    // After the filter is cleared, the last of the twelve rows is current, not the first as on
    // opening.
    EXPECT_EQ(aktualny(), 12);
    gui::testing::type((*picker_)[QStringLiteral("FILT_ICO")], QStringLiteral("2114"));
    gui::testing::focus((*picker_)[QStringLiteral("FILT_PODNIK")]);
    EXPECT_EQ(mena(), QStringList{QStringLiteral("Autodoprava Zemplín s.r.o.")});
}

TEST_F(PickerTest, NamesWithApostrophesAreFoundByNameAndFilter)
{
    exec(QStringLiteral("insert into ") + t("ADRESAR") + QStringLiteral(" (ID_ADR, DRUH, NAZFIR1, PSCMES, ICO_ORG) values (20, 'P', ")
         + sql::quote(QStringLiteral("O'Neill s.r.o.")) + QStringLiteral(", '811 01  Bratislava', '55555555')"));
    otvor(QStringLiteral("O'Neill"), QString());
    EXPECT_EQ(mena(), QStringList{QStringLiteral("O'Neill s.r.o.")});
    // Typed in lower case on purpose, so the filter has to handle both the apostrophe and the case
    // of letters.
    gui::testing::type((*picker_)[QStringLiteral("FILT_PODNIK")], QStringLiteral("o'neill"));
    gui::testing::focus((*picker_)[QStringLiteral("FILT_MESTO")]);
    EXPECT_EQ(mena(), QStringList{QStringLiteral("O'Neill s.r.o.")});
    // A filter that would end the quoted text early only filters.
    gui::testing::type((*picker_)[QStringLiteral("FILT_PODNIK")], QStringLiteral("x' or '1'='1"));
    gui::testing::focus((*picker_)[QStringLiteral("FILT_MESTO")]);
    EXPECT_FALSE(zoznamViditelny());
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(PickerTest, TransferHandsTheFormTheSevenValues)
{
    // Sets up what the transfer has to tidy: blanks around both numbers and a NULL street, which
    // must reach the form as trimmed texts and an empty one.
    exec(QStringLiteral("update ") + t("ADRESAR") + QStringLiteral(" set ICO_ORG=' 46123457 ', ULICA=NULL, DICO=' SK2023145678 ' where ID_ADR=1"));
    otvor(QString(), QStringLiteral("46123457"));
    ASSERT_EQ(mena().size(), 1); // the IČO search compares the column without its blanks
    picker_->zatvor();
    formular_->pIdAdr = QStringLiteral("1");
    otvor(QString(), QStringLiteral("ID_ADR"));
    ASSERT_EQ(mena().size(), 1);
    gui::testing::click((*picker_)[QStringLiteral("BTNPRENOS")]);
    QCoreApplication::processEvents();
    EXPECT_TRUE(picker_.isNull() || !picker_->isVisible());
    ASSERT_EQ(formular_->prenosy.size(), 1);
    // The order is fixed, as the form receives a plain list: partner key, name, street, postcode
    // with town, DRUH, IČO and tax number. The town keeps the single blank it is stored with.
    EXPECT_EQ(formular_->prenosy[0],
              (QStringList{QStringLiteral("1"), QStringLiteral("Kancelária Plus s.r.o."), QString(),
                           QStringLiteral("040 01 Košice"), QStringLiteral("P"), QStringLiteral("46123457"),
                           QStringLiteral("SK2023145678")}));
    // After a transfer the form gets no call for the focus; that call belongs to leaving without a
    // transfer, as the next test shows.
    EXPECT_TRUE(formular_->focusy.isEmpty());
}

TEST_F(PickerTest, TransferWithoutAnyRowIsRefusedAndCancelCallsTheFocus)
{
    otvor(QStringLiteral("Qqq"), QString());
    EXPECT_FALSE(zoznamViditelny());
    gui::testing::click((*picker_)[QStringLiteral("BTNPRENOS")]);
    EXPECT_EQ(boxes(), "Chyba: Dodávateľ neexistuje v číselníku adries - prenos nie je možný\n");
    EXPECT_TRUE(formular_->prenosy.isEmpty());
    // The refused transfer also counts as leaving without a choice, so the form gets its focus
    // call.
    EXPECT_EQ(formular_->focusy.size(), 1);

    otvor(QString(), QString());
    // A search without rows keeps the earlier rows for the transfer.
    picker_->BTNREFRES(QStringLiteral("Z"), QStringLiteral("ICO"), QStringLiteral("99"));
    EXPECT_FALSE(zoznamViditelny());
    gui::testing::click((*picker_)[QStringLiteral("BTNOPUSTI")]);
    // One call from the refused transfer and one from this cancel.
    EXPECT_EQ(formular_->focusy.size(), 2);
    EXPECT_TRUE(formular_->prenosy.isEmpty());
}

TEST_F(PickerTest, PersonalDataModeListsTheStreetOfKirt)
{
    G_GDPR = QStringLiteral("ANO");
    // Only partner 6 gets a row in KIRT. In this mode partners without one drop out, which leaves
    // one of the twelve in the list.
    exec(QStringLiteral("insert into ") + t("KIRT") + QStringLiteral(" values (6, 'Skrytá 1', 'Skrytá')"));
    otvor(QString(), QString());
    EXPECT_EQ(mena(), QStringList{QStringLiteral("Elektro Váh, s.r.o.")});
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("ULICA")), QStringList{QStringLiteral("Skrytá 1")});
    gui::testing::click((*picker_)[QStringLiteral("BTNPRENOS")]);
    ASSERT_EQ(formular_->prenosy.size(), 1);
    EXPECT_EQ(formular_->prenosy[0].at(2), QStringLiteral("Skrytá 1"));
}

TEST_F(PickerTest, PersonalDataModeNameSearchListsTheStreetOfKirtToo)
{
    // In personal-data mode the address book keeps the street in KIRT alone.
    G_GDPR = QStringLiteral("ANO");
    // With the address book's own streets emptied, the street expected below can only come from
    // KIRT.
    exec(QStringLiteral("update ") + t("ADRESAR") + QStringLiteral(" set ULICA='', ULICA_BC=''"));
    exec(QStringLiteral("insert into ") + t("KIRT") + QStringLiteral(" values (6, 'Skrytá 1', 'Skrytá')"));
    otvor(QStringLiteral("Elektro Xyz"), QString());
    EXPECT_EQ(mena(), QStringList{QStringLiteral("Elektro Váh, s.r.o.")});
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("ULICA")), QStringList{QStringLiteral("Skrytá 1")});
    gui::testing::click((*picker_)[QStringLiteral("BTNPRENOS")]);
    ASSERT_EQ(formular_->prenosy.size(), 1);
    EXPECT_EQ(formular_->prenosy[0].at(2), QStringLiteral("Skrytá 1"));
    // A partner without its street row is found by no search, by name neither.
    otvor(QStringLiteral("Kancelária"), QString());
    EXPECT_FALSE(zoznamViditelny());
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(PickerTest, NameSearchKeepsTheFilterFieldsOfBothPickers)
{
    // A second shop of the same name, in Poprad.
    exec(QStringLiteral("insert into ") + t("ADRESAR")
         + QStringLiteral(" (ID_ADR, DRUH, NAZFIR1, ULICA, PSCMES, ICO_ORG) values (20, 'P', 'Potraviny Tatra s.r.o.', "
                          "'Levočská 3', '058 01 Poprad', '31122334')"));
    ASSERT_TRUE(ZAPISADRESY(QStringLiteral("20 Jan 2020 08:00:00:020"), QStringLiteral("   31122334"), QString(),
                            QStringLiteral("P"), QStringLiteral("Potraviny Tatra s.r.o."), QString(),
                            QStringLiteral("Levočská 3"), QStringLiteral("058 01  Poprad"), QDate()));
    struct Pripad {
        bool adresar; // the address-book picker, else the legacy one
        const char *filter;
        const char *text;
        // An empty list means that the search must find nobody.
        QStringList mena;
    };
    // The name search for "Potraviny" alone would match both the Tatra and the U mlyna shops; the
    // filter has to cut that to one, or to none for Nitra. A search that dropped the filter field
    // would list both.
    const Pripad pripady[] = {
        {true, "FILT_MESTO", "poprad", {QStringLiteral("Potraviny Tatra s.r.o.")}},
        {true, "FILT_ICO", "4690", {QStringLiteral("Potraviny U mlyna s.r.o.")}},
        {true, "FILT_PODNIK", "mlyna", {QStringLiteral("Potraviny U mlyna s.r.o.")}},
        {true, "FILT_MESTO", "nitra", {}}, // no partner in Nitra begins with "P"
        {false, "FILT_MESTO", "poprad", {QStringLiteral("Potraviny Tatra s.r.o.")}},
        {false, "FILT_PODNIK", "mlyna", {QStringLiteral("Potraviny U mlyna s.r.o.")}},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(std::string(p.adresar ? "ADRESAR " : "ADRESY ") + p.filter + " " + p.text);
        QPointer<VyberAdresy> w;
        if (p.adresar)
            w = new W_ADRESAR(formular_, QString(), nullptr, QString());
        else
            w = new W_ADRBRO(formular_, QString(), nullptr, QString());
        w->showWindow();
        // Set as a form sets it, so no focus change refreshes the list first.
        w->fieldPut(QLatin1String(p.filter), QLatin1String(p.text));
        if (auto *a = qobject_cast<W_ADRESAR *>(w.data()))
            a->BTNREFRES(QStringLiteral("Z"), QStringLiteral("NAZOV"), QStringLiteral("Potraviny"));
        else
            qobject_cast<W_ADRBRO *>(w.data())->BTNREFRES(QStringLiteral("Z"), QStringLiteral("NAZOV"), QStringLiteral("Potraviny"));
        gui::Browse *b = w->ZOZNAM()->browser();
        // Reading the column would prove nothing here, since a search without rows can leave the
        // earlier ones in place.
        if (p.mena.isEmpty())
            EXPECT_FALSE(b->isVisibleTo(w->ZOZNAM()));
        else
            EXPECT_EQ(stlpec(w->ZOZNAM(), QStringLiteral("NAZFIR1")), p.mena) << txt(w->dotaz());
        w->zatvor();
    }
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

// The list put on a partner by his key (as the edit dialog puts it after a save) stands on the
// row the statements' ID= finds: the case of letters and blanks after the key aside, a blank
// before it another key.
TEST_F(PickerTest, TheListStandsOnThePartnerItsKeyFindsAsTheDatabaseFindsHim)
{
    const QString id = QStringLiteral("20 Jan 2020 08:00:00:020");
    ASSERT_TRUE(ZAPISADRESY(id, QStringLiteral("99999999"), QString(), QStringLiteral("P"), QStringLiteral("Zelenina s.r.o."),
                            QString(), QStringLiteral("Hlavná 1"), QStringLiteral("058 01  Poprad"), QDate()));
    QPointer<W_ADRBRO> w = new W_ADRBRO(formular_, QString(), nullptr, QString());
    w->showWindow();
    w->BTNREFRES(QStringLiteral("Z"));
    // indexOf counts from 0 and recNo() from 1. A missing key gives -1, hence row 0, and is caught
    // by the next check.
    const int row = int(stlpec(w->ZOZNAM(), QStringLiteral("ID")).indexOf(id)) + 1;
    // A key that is not found leaves the list on row 1, so a partner standing there would pass
    // without having been found.
    ASSERT_GT(row, 1) << "the partner must not be the list's first row";
    for (const QString &position : QStringList{id, id.toUpper() + QStringLiteral("  "), id.toLower()}) {
        SCOPED_TRACE(position.toStdString());
        // Reloads the list before each key, so that the position reached in the previous round
        // cannot pass for a new hit.
        w->BTNREFRES(QStringLiteral("Z"));
        w->BTNREFRES(position);
        EXPECT_EQ(w->ZOZNAM()->browser()->recNo(), row);
    }
    // Blanks after the key are ignored, but one before it makes a different key, so the list stays
    // on row 1.
    w->BTNREFRES(u' ' + id);
    EXPECT_EQ(w->ZOZNAM()->browser()->recNo(), 1);
    w->zatvor();
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(PickerTest, InternalNumberButtonOnlyInZimrava)
{
    otvor(QString(), QString());
    EXPECT_FALSE((*picker_)[QStringLiteral("BTNNOVYINT")].isEnabled());
    EXPECT_FALSE((*picker_)[QStringLiteral("BTNVYMAZ")].isVisible());
    picker_->zatvor();
    // The name is read when a picker opens, so the old one is closed and a new one built after
    // each change.
    G_OFFICE_NAME = QStringLiteral("Zimrava");
    otvor(QString(), QString());
    EXPECT_TRUE((*picker_)[QStringLiteral("BTNNOVYINT")].isEnabled());
    // The same installation test as the rest of the system: a name that begins with it.
    picker_->zatvor();
    G_OFFICE_NAME = QStringLiteral("Zimrava - mesto");
    otvor(QString(), QString());
    EXPECT_TRUE((*picker_)[QStringLiteral("BTNNOVYINT")].isEnabled());
}

} // namespace
