// The partner detail dialog driven as a user drives it from the picker: natural and legal
// person, two addresses, the checks with their messages, new and change, saving, and a
// save that fails.

#include "adresar_fixture.h"

#include "support/test_paths.h"
#include "support/wait_window_closer.h"

#include <vector>

namespace {

using gui::testing::click;
using gui::testing::type;

// Drives the partner dialog with keys and clicks and then compares the ADRESAR rows, the boxes
// shown and the picker's list with what a clerk should get. Most tests open the picker, register a
// handler with the presenter and click the picker's button; that click runs the dialog, and the
// handler does the typing while it is open. The others build W_ADRESAR_POD directly from a record
// whose action selects new, change, view or delete. The demo office holds twelve partners, so the
// first one saved gets number 13, which many of the checks rely on.
class DialogTest : public AdresarFixture {
protected:
    // The key names what the picker looks up from the calling form, so a test that uses it must
    // fill the form's field before this call. The window is kept in picker_, which a second call
    // overwrites.
    W_ADRESAR *otvor(const QString &key = QString())
    {
        picker_ = new W_ADRESAR(formular_, QString(), nullptr, key);
        picker_->showWindow();
        return picker_;
    }
    // Gives an empty text when no box was shown, so a missing message fails a comparison instead
    // of calling back() on an empty container.
    QString posledny() const { return presenter_->boxes().empty() ? QString() : presenter_->boxes().back().text; }

    QPointer<W_ADRESAR> picker_;
};

TEST_F(DialogTest, NewNaturalPersonWithTwoAddresses)
{
    otvor();
    // The handler has to be registered before the click on BTNNOVY, because that click returns
    // after the dialog has ended. Whatever needs the open dialog belongs inside the handler, and
    // whatever concerns the stored row follows the click.
    presenter_->onDialog([this](gui::DialogWindow &d) {
        // The cast to a reference throws std::bad_cast if the picker opens some other dialog, so
        // the test cannot go on typing into the wrong window.
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        EXPECT_TRUE(w[QStringLiteral("CHB_FYZICKA")].isChecked());
        EXPECT_FALSE(w[QStringLiteral("CHB_PRAVNICKA")].isChecked());
        EXPECT_FALSE(w[QStringLiteral("NAZFIR1")].isEnabled());
        EXPECT_FALSE(w[QStringLiteral("NAZFIR2")].isEnabled());
        EXPECT_TRUE(w[QStringLiteral("MENO")].isEnabled());
        EXPECT_TRUE(w[QStringLiteral("ICO_ORG")].isEnabled());
        EXPECT_FALSE(w[QStringLiteral("ID_ADR")].isEnabled());
        type(w[QStringLiteral("TITUL_PRED")], QStringLiteral("Mgr."));
        type(w[QStringLiteral("MENO")], QStringLiteral("Peter"));
        type(w[QStringLiteral("PRIEZVISKO")], QStringLiteral("O'Neill"));
        // Typed as ten bare digits; the field's picture supplies the slash, and the row must hold
        // 851115/1234. The date on the next line works the same way: 15111985 is stored as
        // 15.11.1985.
        type(w[QStringLiteral("RODCIS")], QStringLiteral("8511151234"));
        type(w[QStringLiteral("DAT_NAR")], QStringLiteral("15111985"));
        type(w[QStringLiteral("ULICA_BC")], QStringLiteral("Lipová"));
        type(w[QStringLiteral("CISLO_OR")], QStringLiteral("5"));
        type(w[QStringLiteral("CISLO_ORZ")], QStringLiteral("A"));
        type(w[QStringLiteral("CISLO_SU")], QStringLiteral("1234"));
        type(w[QStringLiteral("PSC")], QStringLiteral("04001"));
        type(w[QStringLiteral("MESTO")], QStringLiteral("Košice"));
        type(w[QStringLiteral("ULICA_BC1")], QStringLiteral("Hlavná"));
        type(w[QStringLiteral("CISLO_OR1")], QStringLiteral("2"));
        type(w[QStringLiteral("PSC1")], QStringLiteral("81101"));
        type(w[QStringLiteral("MESTO1")], QStringLiteral("Bratislava"));
        type(w[QStringLiteral("EMAIL")], QStringLiteral("peter.o'neill@example.sk"));
        type(w[QStringLiteral("POZN")], QStringLiteral("stály dodávateľ"));
        click(w[QStringLiteral("CHB_ZOMREL")]);
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();

    ASSERT_EQ(count(t("ADRESAR"), QStringLiteral("ID_ADR=13")), 1);
    EXPECT_EQ(adr(13, "DRUH").toString(), QStringLiteral("F"));
    // The stored name is surname, first name, title before and title after, joined by single
    // blanks. The empty last title leaves the blank at the end: "O'Neill" + " " + "Peter" + " " +
    // "Mgr." + " " + "". The blank is part of the expected value and must not be trimmed here.
    EXPECT_EQ(adr(13, "NAZFIR1").toString(), QStringLiteral("O'Neill Peter Mgr. "));
    EXPECT_EQ(adr(13, "PRIEZVISKO").toString(), QStringLiteral("O'Neill"));
    // ULICA is composed from four fields: the street, then CISLO_OR 5 and CISLO_SU 1234 joined by
    // a slash, then the letter from CISLO_ORZ after a blank.
    EXPECT_EQ(adr(13, "ULICA").toString(), QStringLiteral("Lipová 5/1234 A"));
    // The postal code and the town are joined by two blanks, and the code itself carries the blank
    // of its picture although 04001 was typed.
    EXPECT_EQ(adr(13, "PSCMES").toString(), QStringLiteral("040 01  Košice"));
    EXPECT_EQ(adr(13, "RODCIS").toString(), QStringLiteral("851115/1234"));
    EXPECT_EQ(adr(13, "DAT_NAR").toString(), QStringLiteral("15.11.1985"));
    EXPECT_EQ(adr(13, "UKONCENA").toString(), QStringLiteral("1"));
    // Nobody typed this value in the handler, so it shows what a new partner receives without the
    // clerk's doing.
    EXPECT_EQ(adr(13, "T_Z").toString(), QStringLiteral("SK"));
    EXPECT_EQ(adr(13, "ULICA_BC1").toString(), QStringLiteral("Hlavná"));
    EXPECT_EQ(adr(13, "CISLO_OR1").toString(), QStringLiteral("2"));
    EXPECT_EQ(adr(13, "PSC1").toString(), QStringLiteral("811 01"));
    EXPECT_EQ(adr(13, "MESTO1").toString(), QStringLiteral("Bratislava"));
    EXPECT_EQ(adr(13, "EMAIL").toString(), QStringLiteral("peter.o'neill@example.sk"));
    EXPECT_EQ(adr(13, "POZN").toString(), QStringLiteral("stály dodávateľ"));

    // The picker shows the new partner alone, ready for the transfer.
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("ID_ADR")), QStringList{QStringLiteral("13")});
    click((*picker_)[QStringLiteral("BTNPRENOS")]);
    ASSERT_EQ(formular_->prenosy.size(), 1);
    // The form receives the number, the composed name, street and town, and the kind, in this
    // order; the last two values are empty for this partner. The name arrives with its trailing
    // blank, exactly as it is stored.
    EXPECT_EQ(formular_->prenosy[0],
              (QStringList{QStringLiteral("13"), QStringLiteral("O'Neill Peter Mgr. "), QStringLiteral("Lipová 5/1234 A"),
                           QStringLiteral("040 01  Košice"), QStringLiteral("F"), QString(), QString()}));
}

TEST_F(DialogTest, LegalPersonAndTheKindSwitch)
{
    otvor();
    presenter_->onDialog([](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        // The two kind boxes exclude each other and one of them stays checked, whichever is
        // clicked. The three clicks go from natural to legal, back to natural and to legal again.
        // The last state matters for the rest of the handler, since NAZFIR1 and NAZFIR2 accept
        // typing for a legal person.
        click(w[QStringLiteral("CHB_PRAVNICKA")]);
        EXPECT_FALSE(w[QStringLiteral("CHB_FYZICKA")].isChecked());
        EXPECT_FALSE(w[QStringLiteral("MENO")].isEnabled());
        EXPECT_FALSE(w[QStringLiteral("CHB_ZOMREL")].isEnabled());
        EXPECT_TRUE(w[QStringLiteral("NAZFIR1")].isEnabled());
        click(w[QStringLiteral("CHB_PRAVNICKA")]); // unchecking one checks the other
        EXPECT_TRUE(w[QStringLiteral("CHB_FYZICKA")].isChecked());
        EXPECT_TRUE(w[QStringLiteral("MENO")].isEnabled());
        click(w[QStringLiteral("CHB_FYZICKA")]);
        EXPECT_TRUE(w[QStringLiteral("CHB_PRAVNICKA")].isChecked());
        EXPECT_TRUE(w[QStringLiteral("NAZFIR2")].isEnabled());
        // The apostrophe has to survive both the writing of the row and the later search by name,
        // where an unescaped one would end the SQL text early.
        type(w[QStringLiteral("NAZFIR1")], QStringLiteral("Ján's s.r.o."));
        type(w[QStringLiteral("NAZFIR2")], QStringLiteral("pobočka Sever"));
        // The last digit of an IČO is a check digit, so a number made up at random would raise a
        // warning. The first seven digits weighted 8 down to 2 give 40+7+12+15+16+15+12 = 117; 117
        // mod 11 is 7, and 11 - 7 = 4, the last digit here.
        type(w[QStringLiteral("ICO_ORG")], QStringLiteral("51234564"));
        type(w[QStringLiteral("DICO")], QStringLiteral("SK2121234567"));
        type(w[QStringLiteral("DANICO")], QStringLiteral("2121234567"));
        type(w[QStringLiteral("KONATEL")], QStringLiteral("Ing. Ján Novák"));
        type(w[QStringLiteral("CISLO_SU")], QStringLiteral("12")); // a village without streets
        type(w[QStringLiteral("PSC")], QStringLiteral("96212"));
        type(w[QStringLiteral("MESTO")], QStringLiteral("Stožok"));
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    EXPECT_EQ(adr(13, "DRUH").toString(), QStringLiteral("P"));
    EXPECT_EQ(adr(13, "NAZFIR1").toString(), QStringLiteral("Ján's s.r.o."));
    EXPECT_EQ(adr(13, "NAZFIR2").toString(), QStringLiteral("pobočka Sever"));
    EXPECT_EQ(adr(13, "DICO").toString(), QStringLiteral("SK2121234567"));
    EXPECT_EQ(adr(13, "DANICO").toString(), QStringLiteral("2121234567"));
    // With no street and just CISLO_SU filled, the composed text keeps the blank that would
    // separate the street from the number.
    EXPECT_EQ(adr(13, "ULICA").toString(), QStringLiteral(" 12"));
    EXPECT_EQ(adr(13, "MENO").toString(), QString());

    // The picker finds the firm by its name with the apostrophe.
    picker_->zatvor();
    // The search text goes in as the second argument, and the list is read without showWindow, so
    // the constructor alone must have filled it.
    picker_ = new W_ADRESAR(formular_, QStringLiteral("Ján's"), nullptr, QString());
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("NAZFIR1")), QStringList{QStringLiteral("Ján's s.r.o.")});
}

// "Nový partner" as a clerk types it: the postal codes and the birth number with the blank
// and the slash their pictures show, and the second postal code without; the partner is
// stored as typed and its orders print the address from these columns.
TEST_F(DialogTest, TypingNeverLosesACharacterOfTheAddress)
{
    otvor();
    presenter_->onDialog([](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        type(w[QStringLiteral("MENO")], QStringLiteral("Eva"));
        type(w[QStringLiteral("PRIEZVISKO")], QStringLiteral("Kováčová"));
        // The typed slash must be taken as the picture's own and must not push the digits along.
        // The first test types the same number without it, and both must end up stored as
        // 851115/1234.
        type(w[QStringLiteral("RODCIS")], QStringLiteral("851115/1234"));
        type(w[QStringLiteral("DAT_NAR")], QStringLiteral("15.11.1985"));
        type(w[QStringLiteral("ULICA_BC")], QStringLiteral("Štefánikova"));
        type(w[QStringLiteral("CISLO_OR")], QStringLiteral("12"));
        type(w[QStringLiteral("PSC")], QStringLiteral("949 01"));
        type(w[QStringLiteral("MESTO")], QStringLiteral("Nitra"));
        type(w[QStringLiteral("ULICA_BC1")], QStringLiteral("Hlavná"));
        type(w[QStringLiteral("PSC1")], QStringLiteral("94901"));
        type(w[QStringLiteral("MESTO1")], QStringLiteral("Nitra"));
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    ASSERT_EQ(count(t("ADRESAR"), QStringLiteral("ID_ADR=13")), 1);
    EXPECT_EQ(adr(13, "PSC").toString(), QStringLiteral("949 01"));
    EXPECT_EQ(adr(13, "PSCMES").toString(), QStringLiteral("949 01  Nitra"));
    EXPECT_EQ(adr(13, "PSC1").toString(), QStringLiteral("949 01"));
    EXPECT_EQ(adr(13, "RODCIS").toString(), QStringLiteral("851115/1234"));
    EXPECT_EQ(adr(13, "DAT_NAR").toString(), QStringLiteral("15.11.1985"));
}

TEST_F(DialogTest, ChecksStopTheSaveInTheirOrder)
{
    otvor();
    struct Krok {
        const char *pole;    // the field the user fills after the message
        const char *hodnota;
        const char *sprava;  // the message the save shows before
    };
    // Each row holds the message expected before its field is filled, so the order of the rows is
    // the order of the checks. Filling one field lets the next save get exactly one check further;
    // a check moved in the dialog has to be moved here too.
    const std::vector<Krok> fyzicka = {
        {"MENO", "Eva", "Nie je zadané meno, opakujte operáciu ..."},
        {"PRIEZVISKO", "Malá", "Nie je zadané priezvisko, opakujte operáciu ..."},
        {"ULICA_BC", "Nová", "Nie je zadaná ulica, opakujte operáciu ..."},
        {"CISLO_OR", "3", "Nie je zadané orientačné číslo, opakujte operáciu ..."},
        {"PSC", "01001", "Nie je zadané PSČ, opakujte operáciu ..."},
        {"MESTO", "Žilina", "Nie je zadané mesto, opakujte operáciu ..."},
    };
    presenter_->onDialog([&](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        for (const Krok &k : fyzicka) {
            const size_t pred = presenter_->boxes().size();
            click(w[QStringLiteral("BTN_OK")]);
            // Inside the lambda a failed ASSERT leaves just the handler, not the test. The checks
            // after the click on BTNNOVY still run and may then report follow-on failures.
            ASSERT_EQ(presenter_->boxes().size(), pred + 1);
            EXPECT_EQ(presenter_->boxes().back().caption, QStringLiteral("Adresár"));
            EXPECT_EQ(posledny(), QString::fromUtf8(k.sprava));
            EXPECT_TRUE(d.isRunning());
            EXPECT_EQ(count(t("ADRESAR")), 12);
            type(w[QLatin1String(k.pole)], QString::fromUtf8(k.hodnota));
        }
        // With all six fields filled this press must save without a word, so the number of boxes
        // checked after the dialog equals the number of rows in the table.
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    EXPECT_EQ(presenter_->boxes().size(), fyzicka.size());
    // Two blanks remain at the end because both titles are empty: "Malá" + " " + "Eva" + " " + ""
    // + " " + "".
    EXPECT_EQ(adr(13, "NAZFIR1").toString(), QStringLiteral("Malá Eva  "));

    // The message about the street comes twice on purpose. With the address empty the street is
    // missing, and CISLO_OR 7 alone does not cure that, so the same message must return until
    // ULICA_BC is filled. The IČO 12345679 has a valid check digit (sum 112, 112 mod 11 = 2, 11 -
    // 2 = 9), which keeps the IČO warning out of this sequence.
    const std::vector<Krok> pravnicka = {
        {"NAZFIR1", "Firma", "Firma - nie je zadaný názov, opakujte operáciu ..."},
        {"ICO_ORG", "12345679", "Nie je zadané ičo, opakujte operáciu ..."},
        {"CISLO_OR", "7", "Nie je zadaná ulica, opakujte operáciu ..."},
        {"ULICA_BC", "Dlhá", "Nie je zadaná ulica, opakujte operáciu ..."},
        {"PSC", "01001", "Nie je zadané PSČ, opakujte operáciu ..."},
        {"MESTO", "Žilina", "Nie je zadané mesto, opakujte operáciu ..."},
    };
    // Drops the six boxes of the first half, so that posledny() cannot return an old message if
    // the next save shows none.
    presenter_->clear();
    presenter_->onDialog([&](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        click(w[QStringLiteral("CHB_PRAVNICKA")]);
        for (const Krok &k : pravnicka) {
            click(w[QStringLiteral("BTN_OK")]);
            EXPECT_EQ(posledny(), QString::fromUtf8(k.sprava));
            type(w[QLatin1String(k.pole)], QString::fromUtf8(k.hodnota));
        }
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    // Number 14, because the natural person saved in the first half already took 13.
    EXPECT_EQ(adr(14, "NAZFIR1").toString(), QStringLiteral("Firma"));
    EXPECT_EQ(adr(14, "ULICA").toString(), QStringLiteral("Dlhá 7"));
}

// A save refused for a missing part of the address puts the keys into the field the warning
// asks for: what the clerk types next lands there, and the field the keys were in keeps its
// text ("12" typed after "Nie je zadané orientačné číslo" is the number, not "Lipova12").
TEST_F(DialogTest, AfterAWarningTheKeysGoWhereItPoints)
{
    otvor();
    struct Pripad {
        std::vector<std::pair<const char *, const char *>> napisane; // in this order; the keys stay in the last
        const char *sprava;
        const char *pole; // the field the clerk's next keys land in
        const char *dalej;
    };
    const std::vector<Pripad> pripady = {
        {{{"ULICA_BC", "Lipova"}}, "Nie je zadané orientačné číslo, opakujte operáciu ...", "CISLO_OR", "12"},
        {{{"CISLO_OR", "12"}}, "Nie je zadaná ulica, opakujte operáciu ...", "ULICA_BC", "Lipova"},
        {{{"ULICA_BC", "Lipova"}, {"CISLO_OR", "12"}, {"PSC", "01001"}}, "Nie je zadané mesto, opakujte operáciu ...",
         "MESTO", "Zilina"},
    };
    // All cases share one picker. That works because each handler leaves the dialog without
    // saving, so every pass starts again from twelve partners.
    for (const Pripad &p : pripady) {
        presenter_->clear();
        presenter_->onDialog([&](gui::DialogWindow &d) {
            auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
            type(w[QStringLiteral("MENO")], QStringLiteral("Eva"));
            type(w[QStringLiteral("PRIEZVISKO")], QStringLiteral("Mala"));
            QMap<QString, QString> pred;
            for (const auto &[pole, text] : p.napisane) {
                type(w[QLatin1String(pole)], QString::fromUtf8(text));
                // Remembers the text as the field shows it rather than as it was typed, since a
                // picture may add characters, as with a postal code. The comparison after the key
                // presses then finds a stray character and nothing else.
                pred.insert(QLatin1String(pole), w[QLatin1String(pole)].text());
            }
            // "Uložiť" by its key, the keys staying where they were.
            w.dispatch(QStringLiteral("BTN_OK"));
            ASSERT_EQ(presenter_->boxes().size(), 1u);
            EXPECT_EQ(posledny(), QString::fromUtf8(p.sprava));
            EXPECT_TRUE(w[QLatin1String(p.pole)].hasFocus()) << p.pole;
            // Turns each character into a key code: "1" becomes Key_0 + 1, and "p" becomes "P",
            // fifteen after "A", hence Key_A + 15. This covers digits and the plain letters A to
            // Z, which is why the texts here are written without diacritics; an accented letter
            // would give an unrelated key code.
            for (QChar ch : QString::fromUtf8(p.dalej))
                gui::testing::pressKeyInFocus(ch.isDigit() ? Qt::Key(Qt::Key_0 + ch.digitValue())
                                                           : Qt::Key(Qt::Key_A + (ch.toUpper().unicode() - u'A')));
            // Compared without regard to case, because the loop above turns letters into keys and
            // the key code does not keep whether the letter was a capital.
            EXPECT_EQ(w[QLatin1String(p.pole)].text().trimmed().toLower(), QString::fromUtf8(p.dalej).toLower()) << p.pole;
            for (auto it = pred.cbegin(); it != pred.cend(); ++it)
                EXPECT_EQ(w[it.key()].text(), it.value()) << it.key().toStdString();
            w.FILEEXIT();
        });
        click((*picker_)[QStringLiteral("BTNNOVY")]);
        // One dialog in each pass, not a running total: the clear() at the start of the pass also
        // resets this count.
        EXPECT_EQ(presenter_->dialogsRun(), 1);
        EXPECT_EQ(count(t("ADRESAR")), 12);
    }
}

// An IČO another partner has, or one whose check digit is wrong, is warned of before the save;
// "Nie" (the default) goes back to the form with what was typed, "Áno" saves all the same.
TEST_F(DialogTest, AnIcoAnotherPartnerHasOrAWrongCheckDigitIsWarnedOfAndMayBeSavedAnyway)
{
    // Must run before the loop, since it gives partner 3 the IČO that the second and the sixth
    // case collide with. Its check digit is valid (sum 128, 128 mod 11 = 7, 11 - 7 = 4), so the
    // duplicate is the one reason for a warning.
    exec(QStringLiteral("update ") + t("ADRESAR") + QStringLiteral(" set ICO_ORG='35911204' where ID_ADR=3"));
    const QString menoTretieho = adr(3, "NAZFIR1").toString().trimmed();
    struct Pripad {
        // In 51234567 the last digit should be 4, as in the first case, so just the check digit is
        // wrong there. 1234A fails earlier, on its shape.
        const char *ico;
        const char *upozornenie; // nullptr: saved without a word
        const char *ulozene = nullptr; // the IČO stored, when not as typed
    };
    // Blanks only group the digits of an IČO (and of an IČ DPH or DIČ): it is read without them.
    const Pripad pripady[] = {
        {"51234564", nullptr},
        {"35911204", "už má partner"},
        {"51234567", "má nesprávnu kontrolnú číslicu"},
        {"1234A", "nemá tvar IČO"},
        {"12 345 679", nullptr, "12345679"},
        {"35 911 204", "už má partner", "35911204"},
    };
    // Every case ends with one saved partner, including those that were warned of, so the expected
    // number rises by one each time, from 13 to 18.
    int id = 13;
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.ico);
        otvor();
        presenter_->clear();
        bool otvoreny = false;
        presenter_->onDialog([&](gui::DialogWindow &d) {
            auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
            EXPECT_EQ(w.caption(), QStringLiteral("Nový partner"));
            click(w[QStringLiteral("CHB_PRAVNICKA")]);
            type(w[QStringLiteral("NAZFIR1")], QStringLiteral("Firma ") + QString::fromLatin1(p.ico));
            type(w[QStringLiteral("ICO_ORG")], QString::fromLatin1(p.ico));
            type(w[QStringLiteral("DICO")], QStringLiteral("SK 2020123456"));
            // The blanks are non-breaking ones, as a number copied from a document may carry, and
            // have to be dropped like ordinary ones. The escape takes exactly four hexadecimal
            // digits, so the 123 after it is text.
            type(w[QStringLiteral("DANICO")], QStringLiteral("2020\u00a0123\u00a0456"));
            type(w[QStringLiteral("ULICA_BC")], QStringLiteral("Dlhá"));
            type(w[QStringLiteral("CISLO_OR")], QStringLiteral("7"));
            type(w[QStringLiteral("PSC")], QStringLiteral("01001"));
            type(w[QStringLiteral("MESTO")], QStringLiteral("Žilina"));
            click(w[QStringLiteral("BTN_OK")]);
            // Without a warning the first press has already saved, so the handler stops before it
            // would look for a box or press the button a second time.
            if (!p.upozornenie)
                return;
            // Enter on the warning: the default "Nie" keeps the dialog open, nothing written.
            ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
            EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Adresár"));
            EXPECT_TRUE(posledny().contains(QString::fromUtf8(p.upozornenie))) << posledny().toStdString();
            // The partner's name is checked for the unspaced number only. By the sixth case
            // partner 14 carries the same IČO as partner 3, so the warning could name either of
            // them.
            if (qstrcmp(p.ico, "35911204") == 0) {
                EXPECT_TRUE(posledny().contains(menoTretieho)) << posledny().toStdString();
            }
            EXPECT_EQ(presenter_->boxes()[0].defaultButton, gui::Answer::No);
            otvoreny = d.isRunning();
            EXPECT_EQ(count(t("ADRESAR"), QStringLiteral("ID_ADR=") + QString::number(id)), 0);
            // The field still shows the number as typed, blanks included; they are removed from
            // the stored value, not from the form under the clerk's hands.
            EXPECT_EQ(w.TEXT(QStringLiteral("ICO_ORG")).trimmed(), QString::fromLatin1(p.ico));
            // Queued for the warning that the second press raises. The first press ran with no
            // answer waiting and so got the default.
            presenter_->answer(gui::Answer::Yes);
            click(w[QStringLiteral("BTN_OK")]);
        });
        click((*picker_)[QStringLiteral("BTNNOVY")]);
        if (p.upozornenie) {
            EXPECT_TRUE(otvoreny);
            // One warning for the refused save and one for the confirmed save. A single box would
            // mean that the second press skipped the check.
            EXPECT_EQ(presenter_->boxes().size(), 2u) << boxes();
        } else {
            EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
        }
        EXPECT_EQ(adr(id, "ICO_ORG").toString().trimmed(), QString::fromLatin1(p.ulozene ? p.ulozene : p.ico));
        EXPECT_EQ(adr(id, "DICO").toString().trimmed(), QStringLiteral("SK2020123456"));
        EXPECT_EQ(adr(id, "DANICO").toString().trimmed(), QStringLiteral("2020123456"));
        picker_->zatvor();
        ++id;
    }
}

TEST_F(DialogTest, AFailedSaveKeepsTheDialogOpenWithWhatWasTyped)
{
    otvor();
    const QString dlhe = QString(40, u'M');
    bool otvoreny = false;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        type(w[QStringLiteral("MENO")], dlhe); // the column takes 30
        type(w[QStringLiteral("PRIEZVISKO")], QStringLiteral("D'Arcy"));
        type(w[QStringLiteral("ULICA_BC")], QStringLiteral("Krátka"));
        type(w[QStringLiteral("CISLO_OR")], QStringLiteral("1"));
        type(w[QStringLiteral("PSC")], QStringLiteral("90101"));
        type(w[QStringLiteral("MESTO")], QStringLiteral("Malacky"));
        click(w[QStringLiteral("BTN_OK")]);
        // Taken inside the handler, because after the click on BTNNOVY the dialog has ended and
        // its state can no longer be asked.
        otvoreny = d.isRunning();
        EXPECT_FALSE(presenter_->boxes().empty());
        EXPECT_EQ(w.TEXT(QStringLiteral("MENO")), dlhe);
        EXPECT_EQ(w.TEXT(QStringLiteral("PRIEZVISKO")), QStringLiteral("D'Arcy"));
        EXPECT_EQ(count(t("ADRESAR")), 12);
        // Typing replaces the whole text of the field, so none of the forty letters remain and the
        // name is composed as "D'Arcy Marek" with the two blanks of the empty titles.
        type(w[QStringLiteral("MENO")], QStringLiteral("Marek"));
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    EXPECT_TRUE(otvoreny);
    // The refused save used up no number: the partner stored at the second attempt still gets 13.
    EXPECT_EQ(adr(13, "NAZFIR1").toString(), QStringLiteral("D'Arcy Marek  "));
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("ID_ADR")), QStringList{QStringLiteral("13")});
}

TEST_F(DialogTest, ChangeLoadsThePartnerAndKeepsWhatItDoesNotShow)
{
    // Prepares two sorts of columns: B_UCET, SKUPINA and TYP must come through the save untouched,
    // while the birth data and UKONCENA are loaded into fields and written back.
    exec(QStringLiteral("update ") + t("ADRESAR")
         + QStringLiteral(" set B_UCET='SK3111000000001234567890', SKUPINA='DOD', TYP='X', RODCIS='755112/1234', DAT_NAR='12.01.1975', UKONCENA='1' where ID_ADR=11"));
    formular_->pIdAdr = QStringLiteral("11");
    otvor(QStringLiteral("ID_ADR"));
    presenter_->onDialog([](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        EXPECT_EQ(w.hodnotaPola(QStringLiteral("ID_ADR")).toInt(), 11);
        EXPECT_TRUE(w[QStringLiteral("CHB_FYZICKA")].isChecked());
        // The kind is fixed once a partner exists: both boxes are disabled on a change, unlike on
        // a new partner.
        EXPECT_FALSE(w[QStringLiteral("CHB_FYZICKA")].isEnabled());
        EXPECT_FALSE(w[QStringLiteral("CHB_PRAVNICKA")].isEnabled());
        EXPECT_TRUE(w[QStringLiteral("CHB_ZOMREL")].isChecked());
        EXPECT_EQ(w.TEXT(QStringLiteral("MENO")), QStringLiteral("Ján"));
        EXPECT_EQ(w.TEXT(QStringLiteral("PRIEZVISKO")), QStringLiteral("Kováč"));
        EXPECT_EQ(w.TEXT(QStringLiteral("ULICA_BC")), QStringLiteral("Sadová"));
        EXPECT_EQ(w.TEXT(QStringLiteral("PSC")), QStringLiteral("960 01"));
        // The column holds the date as text, 12.01.1975, and the field gives it as a date. The
        // save has to turn it back into the same text, which is checked below.
        EXPECT_EQ(w.hodnotaPola(QStringLiteral("DAT_NAR")).toDate(), QDate(1975, 1, 12));
        EXPECT_FALSE(w[QStringLiteral("NAZFIR1")].isEnabled());
        type(w[QStringLiteral("TEL")], QStringLiteral("045/532 11 22"));
        click(w[QStringLiteral("CHB_ZOMREL")]);
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNZMENA")]);
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
    EXPECT_EQ(adr(11, "TEL").toString(), QStringLiteral("045/532 11 22"));
    EXPECT_EQ(adr(11, "UKONCENA").toString(), QString());
    EXPECT_EQ(adr(11, "NAZFIR1").toString(), QStringLiteral("Kováč Ján  ")); // composed for a natural person
    EXPECT_EQ(adr(11, "B_UCET").toString(), QStringLiteral("SK3111000000001234567890"));
    EXPECT_EQ(adr(11, "SKUPINA").toString(), QStringLiteral("DOD"));
    EXPECT_EQ(adr(11, "TYP").toString(), QStringLiteral("X"));
    EXPECT_EQ(adr(11, "DAT_NAR").toString(), QStringLiteral("12.01.1975"));
    EXPECT_EQ(count(t("ADRESAR")), 12);
    // stlpec() trims what it reads, so the two trailing blanks found in the stored name above are
    // absent here.
    EXPECT_EQ(stlpec(picker_->ZOZNAM(), QStringLiteral("NAZFIR1")), QStringList{QStringLiteral("Kováč Ján")});
}

TEST_F(DialogTest, PersonalDataModeReadsAndWritesTheStreetRow)
{
    // Has to be set before the dialogs are built, because it decides where they read the street
    // from and where they write it.
    G_GDPR = QStringLiteral("ANO");
    exec(QStringLiteral("insert into ") + t("KIRT") + QStringLiteral(" values (6, 'Skrytá 1', 'Skrytá')"));
    struct Pripad {
        int kluc;
        const char *ulicaBc; // shown in the dialog
        // The KIRI of the row expected in KIRT, three times the partner's number in both cases: 2
        // gives 6 and 5 gives 15.
        int kiri;
    };
    // Partner 2 has its street row; partner 5 was written while the mode was off.
    const Pripad pripady[] = {{2, "Skrytá", 6}, {5, "Javorová", 15}};
    for (const Pripad &p : pripady) {
        // The dialog gets a pointer to this record. Declared before the dialog, the record is
        // destroyed after it, and that order has to stay.
        C_R_ADRESAR r;
        r.AKCIA(QStringLiteral("ZMENA_ZAZNAM"));
        r.ID_ADR(p.kluc);
        presenter_->onDialog([&](gui::DialogWindow &d) {
            auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
            // For partner 5 no row was prepared in KIRT, so the street must come from ADRESAR. The
            // save then writes the KIRT row, and the query below expects "Javorová 9" in it.
            EXPECT_EQ(w.TEXT(QStringLiteral("ULICA_BC")), QString::fromUtf8(p.ulicaBc));
            EXPECT_TRUE(w[QStringLiteral("BTN_OK")].isEnabled());
            type(w[QStringLiteral("CISLO_OR")], QStringLiteral("9"));
            click(w[QStringLiteral("BTN_OK")]);
        });
        W_ADRESAR_POD dialog(nullptr, QVariant(), nullptr, &r);
        dialog.showModal();
        EXPECT_EQ(value(QStringLiteral("select Ua from ") + t("KIRT") + QStringLiteral(" where KIRI=") + QString::number(p.kiri))
                      .toString(),
                  QString::fromUtf8(p.ulicaBc) + QStringLiteral(" 9"));
    }
    EXPECT_EQ(adr(5, "ULICA").toString(), QStringLiteral("Javorová 21")); // ADRESAR keeps its own
    EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
}

TEST_F(DialogTest, ViewDeleteAndAFailedReadByTheRecordsAction)
{
    struct Pripad {
        const char *akcia;
        int kluc;
        gui::Answer odpoved;
        bool tlacidlo; // "Uložiť" enabled
        int ostava;    // partners left
    };
    // The confirmed delete must stay last: it removes partner 3, which the refused delete before
    // it still needs, and it is the one case that lowers the count. Number 99 belongs to no
    // partner and stands for a failed read.
    const Pripad pripady[] = {
        {"POHLAD", 3, gui::Answer::Yes, false, 12},
        {"ZMENA_ZAZNAM", 99, gui::Answer::Yes, false, 12},
        {"VYMAZ_ZAZNAM", 3, gui::Answer::No, true, 12},
        {"VYMAZ_ZAZNAM", 3, gui::Answer::Yes, true, 11},
    };
    for (const Pripad &p : pripady) {
        presenter_->clear();
        C_R_ADRESAR r;
        r.AKCIA(QLatin1String(p.akcia));
        r.ID_ADR(p.kluc);
        // Answers are taken in the order they are queued. The read error appears while the dialog
        // is being constructed, so its answer has to be waiting before that.
        presenter_->answer(gui::Answer::Ok); // a read error, when there is one
        presenter_->answer(p.odpoved);
        // Starts as true so that the check after the dialog fails if the handler never got as far
        // as pressing the button.
        bool bezal = true;
        presenter_->onDialog([&](gui::DialogWindow &d) {
            auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
            EXPECT_EQ(w[QStringLiteral("BTN_OK")].isEnabled(), p.tlacidlo) << p.akcia;
            if (p.tlacidlo) {
                // When the read succeeded, the Ok queued for the read error is still waiting and
                // would answer the delete question. Clearing and queuing again makes sure the
                // question gets this case's answer.
                presenter_->clear();
                presenter_->answer(p.odpoved);
                click(w[QStringLiteral("BTN_OK")]);
                bezal = d.isRunning();
            }
        });
        W_ADRESAR_POD dialog(nullptr, QVariant(), nullptr, &r);
        // The box is checked before showModal, which pins down that the constructor reads the
        // record and reports the failure.
        if (p.kluc == 99) {
            ASSERT_FALSE(presenter_->boxes().empty());
            EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Načítanie záznamu - "));
        }
        dialog.showModal();
        if (p.tlacidlo) {
            // The dialog ends after the delete question whichever way it was answered; "Nie" keeps
            // the partner but not the window.
            EXPECT_FALSE(bezal) << p.akcia;
        }
        EXPECT_EQ(count(t("ADRESAR")), p.ostava) << p.akcia;
    }
}

TEST_F(DialogTest, BirthDateFromTheBirthNumber)
{
    struct Pripad {
        const char *rc;
        QDate datum;
    };
    // A month from 51 to 62 means 1 to 12 of a woman: 62 - 50 = 12 gives December. Month 31 lies
    // in neither range and, like a blank number, gives an invalid QDate, not some nearby date.
    const Pripad pripady[] = {
        {"085115/1234", QDate(2008, 1, 15)},  // a woman: month 51 is January
        {"106230/123", QDate(2010, 12, 30)},
        {"105015/1234", QDate()},             // month 50 gives no date
        {"103115/1234", QDate()},
        {"      /    ", QDate()},
    };
    for (const Pripad &p : pripady)
        EXPECT_EQ(datumZrodnehoCisla(QString::fromLatin1(p.rc)), p.datum) << p.rc;

    C_R_ADRESAR r;
    r.AKCIA(QStringLiteral("NOVY_ZAZNAM"));
    W_ADRESAR_POD w(nullptr, QVariant(), nullptr, &r);
    w.hodnotaPola(QStringLiteral("RODCIS"), QStringLiteral("085115/1234"));
    LDATUM_NAR edit(&w, &w[QStringLiteral("RODCIS")]);
    // The validation returns true and, as a side effect, fills DAT_NAR from the birth number; the
    // line below checks that effect.
    EXPECT_TRUE(edit.PERFORMVALIDATIONS());
    EXPECT_EQ(w.hodnotaPola(QStringLiteral("DAT_NAR")).toDate(), QDate(2008, 1, 15));
    w.hodnotaPola(QStringLiteral("RODCIS"), QString());
    w.NAPLNDATUMNARODENIA(); // a blank birth number changes nothing
    EXPECT_EQ(w.hodnotaPola(QStringLiteral("DAT_NAR")).toDate(), QDate(2008, 1, 15));
}

TEST_F(DialogTest, SedlavaKeepsTheNameTypedForANaturalPerson)
{
    // Must be set before the dialog opens. For this office NAZFIR1 is enabled for a natural person
    // as well, and the typed text is stored in place of the name composed from surname and first
    // name.
    G_OFFICE_NAME = QStringLiteral("Sedlava");
    otvor();
    presenter_->onDialog([](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        EXPECT_TRUE(w[QStringLiteral("NAZFIR1")].isEnabled());
        type(w[QStringLiteral("MENO")], QStringLiteral("Jana"));
        type(w[QStringLiteral("PRIEZVISKO")], QStringLiteral("Horná"));
        type(w[QStringLiteral("NAZFIR1")], QStringLiteral("Kvetinárstvo Jana"));
        // CISLO_SU without a street is enough for a natural person's address too; with CISLO_OR
        // instead the save would ask for the street.
        type(w[QStringLiteral("CISLO_SU")], QStringLiteral("45"));
        type(w[QStringLiteral("PSC")], QStringLiteral("97101"));
        type(w[QStringLiteral("MESTO")], QStringLiteral("Prievidza"));
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    EXPECT_EQ(adr(13, "NAZFIR1").toString(), QStringLiteral("Kvetinárstvo Jana"));
    EXPECT_EQ(adr(13, "DRUH").toString(), QStringLiteral("F"));
}

TEST_F(DialogTest, TabVisitsTheEditsInTheirOrder)
{
    C_R_ADRESAR r;
    r.AKCIA(QStringLiteral("NOVY_ZAZNAM"));
    W_ADRESAR_POD w(nullptr, QVariant(), nullptr, &r);
    w.show();
    gui::testing::focus(w[QStringLiteral("MENO")]);
    QStringList navstivene{QStringLiteral("MENO")};
    // The expected list has 26 names: MENO, where the focus starts, and one for each of the 25
    // tabs. A field added to the dialog's order changes both the list and this number.
    for (int i = 0; i < 25; ++i) {
        gui::testing::tab();
        // The focus is searched for among the dialog's controls after each tab. A tab that lands
        // on none of them adds no name, so the list comes out short and the comparison fails.
        for (gui::Control *c : w.allControls())
            if (c->hasFocus())
                navstivene << c->name();
    }
    // The company names are disabled for a new natural person; the internal number always.
    const QStringList ocakavane = QStringLiteral(
        "MENO PRIEZVISKO PREDCH_PRIEZV RODCIS DAT_NAR TITUL_PRED TITUL_ZA ICO_ORG DICO DANICO KONATEL ULICA_BC CISLO_OR "
        "CISLO_ORZ CISLO_SU PSC MESTO ULICA_BC1 CISLO_OR1 CISLO_ORZ1 CISLO_SU1 PSC1 MESTO1 TEL FAX EMAIL")
                                      .split(u' ');
    EXPECT_EQ(navstivene, ocakavane);
}

TEST_F(DialogTest, ThePartnerDialogOfAFilledRecordIsSavedAsAPicture)
{
    // Fills the title, the birth data, the second address and the note, so that the picture shows
    // these fields with content.
    exec(QStringLiteral("update ") + t("ADRESAR")
         + QStringLiteral(" set RODCIS='755112/1234', DAT_NAR='12.01.1975', TITUL_PRED='Ing.', ULICA_BC1='Nám. SNP', CISLO_OR1='3', PSC1='960 01', MESTO1='Zvolen', POZN='maliarske práce' where ID_ADR=11"));
    C_R_ADRESAR r;
    r.AKCIA(QStringLiteral("ZMENA_ZAZNAM"));
    r.ID_ADR(11);
    W_ADRESAR_POD w(nullptr, QVariant(), nullptr, &r);
    w.show();
    gui::testing::activate(&w);
    const QString path = (testpaths::binaryDir() + QStringLiteral("/W_ADRESAR_POD.png"));
    // Requires that the picture was written; its content is not compared with anything, so a
    // changed layout does not fail here.
    ASSERT_TRUE(gui::testing::savePng(&w, path));
}

} // namespace

namespace {

// A partner's save waits for another workstation's lock (a real second process) in the wait
// window over the dialog; closing the window stops the save: nothing is stored, one box says
// so in the words of the save (no box that a write failed), and the dialog stays open with
// what was typed, to be saved again.
TEST_F(DialogTest, EveryWaitCanBeStoppedWhereverItStarts)
{
    otvor();
    // Lives outside the handler, which captures it by reference and runs during the click on
    // BTNNOVY further down.
    WaitWindowCloser zatvarac;
    bool otvoreny = false;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        auto &w = dynamic_cast<W_ADRESAR_POD &>(d);
        type(w[QStringLiteral("MENO")], QStringLiteral("Marek"));
        type(w[QStringLiteral("PRIEZVISKO")], QStringLiteral("Kováč"));
        type(w[QStringLiteral("ULICA_BC")], QStringLiteral("Krátka"));
        type(w[QStringLiteral("CISLO_OR")], QStringLiteral("1"));
        type(w[QStringLiteral("PSC")], QStringLiteral("90101"));
        type(w[QStringLiteral("MESTO")], QStringLiteral("Malacky"));
        // The save is pressed while the lock is held, so it has to wait, and the click returns
        // once the closer has shut the wait window. The checks that follow therefore see the
        // dialog just after the stopped save.
        EXPECT_TRUE(workWhileAnotherHoldsTheLock(folder(), zatvarac, [&] { click(w[QStringLiteral("BTN_OK")]); }));
        otvoreny = d.isRunning();
        EXPECT_EQ(zatvarac.riadok, QStringLiteral("Uloženie partnera čaká, kým iná pracovná stanica dokončí svoj zápis."));
        // The wait window must belong to the dialog and not to the picker behind it.
        EXPECT_EQ(zatvarac.nad, d.window());
        EXPECT_TRUE(zatvarac.skryteHned);
        ASSERT_EQ(presenter_->boxes().size(), 1u) << boxes();
        EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Zápis zastavený"));
        EXPECT_TRUE(presenter_->boxes()[0].text.contains(QStringLiteral("Uloženie partnera: zápis sa neuskutočnil, nič z neho nebolo uložené.")))
            << boxes();
        EXPECT_EQ(count(t("ADRESAR")), 12);
        EXPECT_EQ(w.TEXT(QStringLiteral("PRIEZVISKO")), QStringLiteral("Kováč"));
        // The clerk's action has ended: the next save waits for nobody and stores.
        QCoreApplication::processEvents();
        click(w[QStringLiteral("BTN_OK")]);
    });
    click((*picker_)[QStringLiteral("BTNNOVY")]);
    EXPECT_TRUE(otvoreny);
    // One partner more than the twelve: the stopped save left nothing behind, and the repeated one
    // stored the partner once.
    EXPECT_EQ(count(t("ADRESAR")), 13) << boxes();
}

} // namespace
