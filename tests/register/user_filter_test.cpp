// The user filter: the condition built for each column type and operator, the refusals,
// what typed text can and cannot do to the list query, and the dialog "Vlastný filter"
// driven as a user drives it over the demo office's orders.

#include "register/ZaklOknoFilter.h"
#include "zaznam_fixture.h"

namespace {

using gui::testing::choose;
using gui::testing::click;
using gui::testing::find;
using gui::testing::isShown;
using gui::testing::type;

// Each row fills exactly one of vysledok and odmietnutie and leaves the other "", because the loop
// below takes an empty condition to mean a refusal. The strings are UTF-8 literals and have to be
// decoded with fromUtf8, or the Slovak operator names would not match.
struct PodmienkaCase {
    const char *stlpec;
    const char *typ;
    // Together with the type this decides whether a value may be handled as a date: a "C" column
    // of width 10 gets the convert(...) form for a real date, while a "C" column of width 100 is
    // compared as text.
    int dlzka;
    const char *op;
    const char *hodnota;
    const char *vysledok;   // the condition, or "" when refused
    const char *odmietnutie; // "caption: text" of the refusal
};

// Calls vytvorPodmienku directly, with no window or database, so every row is a pure mapping from
// column, operator and typed value to a condition or a refusal.
TEST(UserFilterConditionTest, BuildsOrRefusesByColumnTypeAndOperator)
{
    // Some rows traced: " 5.3.2021 " is trimmed and padded to 05.03.2021, but 31.02.2021 is no
    // calendar day and falls back to a plain text comparison. A quote in a text value is doubled,
    // so x' or '1'='1 stays inside one literal, while a typed % is passed on and acts as a
    // wildcard. In 1,250.50 the comma groups thousands; 1,250 alone could mean 1.25 or 1250 and is
    // refused with a question.
    const PodmienkaCase cases[] = {
        // Dates kept as text: the date form, the date written back as dd.mm.yyyy.
        {"DATVYSTAV", "C", 10, "je väčší alebo rovná sa", "15.03.2021",
         "convert(datetime,DATVYSTAV,103) >= convert(datetime,'15.03.2021',103)", ""},
        {"DATVYSTAV", "C", 10, "začína na", " 5.3.2021 ",
         "convert(datetime,DATVYSTAV,103) like convert(datetime,'05.03.2021',103)", ""},
        {"DATVYSTAV", "C", 10, "rovná sa", "31.02.2021", "DATVYSTAV = '31.02.2021'", ""},
        // Text.
        {"PRIEZVISKO", "C", 100, "obsahuje", "papier", "PRIEZVISKO like '%papier%'", ""},
        {"PRIEZVISKO", "C", 100, "začína na", "papier", "PRIEZVISKO like 'papier%'", ""},
        {"PRIEZVISKO", "C", 100, "neobsahuje", "papier", "PRIEZVISKO not like '%papier%'", ""},
        {"PRIEZVISKO", "C", 100, "nerovná sa", "  papier  ", "PRIEZVISKO <> 'papier'", ""},
        {"PRIEZVISKO", "C", 100, "je menší alebo rovná sa", "", "PRIEZVISKO <= ''", ""},
        {"PRIEZVISKO", "C", 100, "rovná sa", "x' or '1'='1", "PRIEZVISKO = 'x'' or ''1''=''1'", ""},
        {"PRIEZVISKO", "C", 100, "obsahuje", "%1' --", "PRIEZVISKO like '%%1'' --%'", ""},
        // Numbers as a clerk types them: a decimal comma or point, a sign, thousands in groups
        // of three; anything else is not a number.
        {"P_DAN", "N", 14, "je menší ako", "12,5", "P_DAN < 12.50", ""},
        {"P_DAN", "N", 14, "je väčší ako", " -3 ", "P_DAN > -3.00", ""},
        {"P_DAN", "N", 14, "rovná sa", "+7.", "P_DAN = 7.00", ""},
        {"P_DAN", "N", 14, "je menší ako", "1 000,50", "P_DAN < 1000.50", ""},
        {"P_DAN", "N", 14, "je menší ako", "1,250.50", "P_DAN < 1250.50", ""},
        {"P_DAN", "N", 14, "je menší ako", "1,250", "",
         "UPOZORNENIE: „1,250“: pole berie 2 desatinné miesta; myslíte 1,25 alebo 1250?"},
        {"P_DAN", "N", 14, "je menší ako", "1 or 1=1", "", "UPOZORNENIE: Hodnota nie je číslo!"},
        {"P_DAN", "N", 14, "je menší ako", "1.250,50", "", "UPOZORNENIE: Hodnota nie je číslo!"},
        {"P_DAN", "N", 14, "je menší ako", "12,5,0", "", "UPOZORNENIE: Hodnota nie je číslo!"},
        {"P_DAN", "N", 14, "je menší ako", "", "", "UPOZORNENIE: Hodnota nie je číslo!"},
        {"P_DAN", "N", 14, "je menší ako", "1e3", "", "UPOZORNENIE: Hodnota nie je číslo!"},
        // Operators and columns come only from the dialog's lists.
        {"P_DAN", "N", 14, "", "1", "", "UPOZORNENIE: Nezadaný operátor!"},
        {"P_DAN", "N", 14, "< 1 or 1=1 or P_DAN", "1", "", "UPOZORNENIE: Nezadaný operátor!"},
        {"P_DAN<1 or 1", "N", 14, "rovná sa", "1", "", "UPOZORNENIE: Neplatné pole: P_DAN<1 or 1"},
        // Other column types.
        {"DATUM", "D", 8, "rovná sa", "15.03.2021", "", "D: Neplatný typ poľa"},
        {"CHK", "", 0, "rovná sa", "x", "", ": Neplatný typ poľa"},
    };
    for (const PodmienkaCase &c : cases) {
        SCOPED_TRACE(std::string(c.stlpec) + " " + c.op + " [" + c.hodnota + "]");
        // A new object for each row, since the vlastnik check below also runs for accepted rows
        // and expects false there; a flag left over from an earlier refusal would fail them.
        Odmietnutie o;
        const QString vysledok = vytvorPodmienku(QString::fromUtf8(c.stlpec), QString::fromUtf8(c.op),
                                                 QString::fromUtf8(c.hodnota), QString::fromUtf8(c.typ), c.dlzka, &o);
        EXPECT_EQ(vysledok, QString::fromUtf8(c.vysledok));
        // The refusal is read only when no condition came back, and is joined as "caption: text".
        // For the column with an empty type the caption is empty too, so the expected string
        // begins with ": ".
        EXPECT_EQ(vysledok.isEmpty() ? o.caption + QStringLiteral(": ") + o.text : QString(),
                  QString::fromUtf8(c.odmietnutie));
        // Only the refusals about the column's type set vlastnik; wrong values, operators and
        // column names leave it false. AColumnOfAnotherTypeGivesTheOwnersWarning shows the effect
        // in the dialog: the box belongs to the register window.
        EXPECT_EQ(o.vlastnik, QString::fromUtf8(c.odmietnutie).contains(u"typ poľa"));
    }
    // A column outside the list's columns is refused too.
    Odmietnutie o;
    // The last argument is the list of permitted columns. The calls in the table leave it out, and
    // there P_DAN<1 or 1 is refused without any list.
    EXPECT_EQ(vytvorPodmienku(QStringLiteral("heslo"), QStringLiteral("rovná sa"), QStringLiteral("x"),
                              QStringLiteral("C"), 20, &o, {QStringLiteral("CISLO"), QStringLiteral("PRIEZVISKO")}),
              QString());
    // The permitted names are matched without regard to case, and the condition keeps the spelling
    // that was passed in, not the one in the list.
    EXPECT_EQ(vytvorPodmienku(QStringLiteral("priezvisko"), QStringLiteral("rovná sa"), QStringLiteral("x"),
                              QStringLiteral("C"), 20, &o, {QStringLiteral("CISLO"), QStringLiteral("PRIEZVISKO")}),
              QStringLiteral("priezvisko = 'x'"));
}

TEST(UserFilterConditionTest, OperatorListByColumn)
{
    struct Case {
        const char *typ;
        int dlzka;
        const char *hodnota;
        int pocet;
    };
    const Case cases[] = {
        {"C", 10, "15.03.2021", 6}, {"C", 10, "", 9}, {"C", 10, "abc", 9}, {"C", 100, "15.03.2021", 9},
        {"N", 14, "12.5", 6},       {"D", 8, "", 6},  {"", 0, "", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typ) + " " + std::to_string(c.dlzka) + " " + c.hodnota);
        const QStringList l = zoznamOperatorov(QString::fromUtf8(c.typ), c.dlzka, QString::fromUtf8(c.hodnota));
        // ASSERT, because first() on an empty list would be invalid.
        ASSERT_EQ(l.size(), c.pocet);
        EXPECT_EQ(l.first(), QStringLiteral("rovná sa"));
        if (c.pocet == 9) {
            // Indexes 6 to 8 must hold the text searches in this order, so the six-operator list
            // is the same list cut short.
            EXPECT_EQ(l.mid(6), (QStringList{QStringLiteral("začína na"), QStringLiteral("obsahuje"),
                                             QStringLiteral("neobsahuje")}));
        }
    }
}

// The tests drive the filter through filterOtvor and filterZrus and read the outcome from two
// places: the condition text in G_REGISTER_FILTER, and okno_->pozicie, which gains one entry for
// each accepted change and none for a refusal.
class UserFilterTest : public RegisterFixture {
protected:
    // The cursor on the order with that number, in that column.
    void bunka(int cislo, const char *stlpec)
    {
        // A failed ASSERT leaves only this helper. The calling test carries on with whatever cell
        // is current, so the first reported failure is the one to look at.
        ASSERT_TRUE(okno_->naCislo(cislo));
        okno_->zoznam->setCurrentColumn(QString::fromLatin1(stlpec));
        ASSERT_EQ(okno_->zoznam->currentColumnName(), QString::fromLatin1(stlpec));
    }
    // The orders the list query shows for a user restricted to centre 0100, with the
    // user's condition added as the list query adds it.
    QStringList cislaPreStredisko0100()
    {
        // The "where 1=1" lets the user's part be empty or begin with its own "and". The centre
        // restriction follows it, so the user's part must arrive parenthesised: AND binds tighter
        // than OR, and a bare "P_DAN < 1 or 1=1" would let in orders of other centres with P_DAN
        // below 1.
        sql::Select s(db(), QStringLiteral("select cislo from ") + tabulka() + QStringLiteral(" where 1=1")
                                + podmienkaPouzivatela() + QStringLiteral(" and hs IN ('0100') order by cislo"));
        // EXPECT and not ASSERT, because ASSERT returns void and this function returns a list.
        EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        QStringList out;
        // Rows and columns of a Select are counted from 1.
        for (int i = 1; i <= s.recCount(); ++i) {
            s.goTo(i);
            out << s.value(1).toString();
        }
        return out;
    }
};

TEST_F(UserFilterTest, NewFilterFromTheCurrentCell)
{
    bunka(1, "PRIEZVISKO");
    // Set on the last line of the handler. A failed ASSERT inside the lambda leaves only the
    // lambda, so this flag shows that the handler ran to its end.
    bool checked = false;
    // The handler is registered before filterOtvor, which runs the dialog and returns only after
    // it has ended; the results are therefore checked after that call.
    presenter_.onDialog([&](gui::DialogWindow &d) {
        ASSERT_EQ(d.caption(), QStringLiteral("Vlastný filter"));
        EXPECT_EQ(find(d, QStringLiteral("FPOLE"))->text(), QStringLiteral("PRIEZVISKO"));
        EXPECT_TRUE(find(d, QStringLiteral("FPOLE"))->isReadOnly());
        EXPECT_EQ(find(d, QStringLiteral("FTEXT"))->text(), QStringLiteral("Kancelária Plus s.r.o."));
        gui::Control &op = *find(d, QStringLiteral("FOPERATOR"));
        EXPECT_EQ(op.itemCount(), 9);
        EXPECT_EQ(op.itemText(op.currentIndex()), QStringLiteral("rovná sa"));
        // No condition in force: no "Pridaj filter", no "a" / "alebo".
        EXPECT_FALSE(isShown(*find(d, QStringLiteral("BTNPRIDAJ"))));
        EXPECT_FALSE(isShown(*find(d, QStringLiteral("RB_AND"))));
        EXPECT_FALSE(isShown(*find(d, QStringLiteral("RB_OR"))));
        choose(op, QStringLiteral("obsahuje"));
        // The surrounding spaces are trimmed before the wildcards are added, which gives
        // '%s.r.o.%' and not '% s.r.o. %'.
        type(*find(d, QStringLiteral("FTEXT")), QStringLiteral(" s.r.o. "));
        click(*find(d, QStringLiteral("BTNNOVY")));
        EXPECT_FALSE(d.isRunning());
        checked = true;
    });
    filterOtvor(okno_->reg());
    EXPECT_TRUE(checked);
    EXPECT_EQ(presenter_.dialogsRun(), 1);
    EXPECT_EQ(G_REGISTER_FILTER, QStringLiteral("PRIEZVISKO like '%s.r.o.%'"));
    ASSERT_EQ(okno_->pozicie.size(), 1u);
    EXPECT_FALSE(okno_->pozicie[0].isValid());
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

TEST_F(UserFilterTest, AddWithAndOrNestsTheConditions)
{
    // Put in force directly, without the dialog, so that the first opening already offers "Pridaj
    // filter"; this way of setting it adds nothing to pozicie.
    G_REGISTER_FILTER = QStringLiteral("P_DAN < 12.5");
    auto pridaj = [&](int cislo, const char *stlpec, const QString &op, const QString &hodnota, bool alebo) {
        bunka(cislo, stlpec);
        presenter_.onDialog([=](gui::DialogWindow &d) {
            EXPECT_TRUE(isShown(*find(d, QStringLiteral("BTNPRIDAJ"))));
            // "a" is preselected at every opening, also after an addition made with "alebo": the
            // third call finds it checked although the second chose RB_OR.
            EXPECT_TRUE(find(d, QStringLiteral("RB_AND"))->isChecked());
            if (alebo)
                click(*find(d, QStringLiteral("RB_OR")));
            choose(*find(d, QStringLiteral("FOPERATOR")), op);
            type(*find(d, QStringLiteral("FTEXT")), hodnota);
            click(*find(d, QStringLiteral("BTNPRIDAJ")));
        });
        filterOtvor(okno_->reg());
    };
    pridaj(1, "PRIEZVISKO", QStringLiteral("začína na"), QStringLiteral("papier"), false);
    EXPECT_EQ(G_REGISTER_FILTER, QStringLiteral("P_DAN < 12.5 and PRIEZVISKO like 'papier%'"));
    pridaj(2, "CISLO", QStringLiteral("rovná sa"), QStringLiteral("2"), true);
    // Adding with "alebo" puts the whole result in parentheses, while "a" is just appended.
    // Without them a condition added later with "a" would bind to the last alternative alone.
    // CISLO takes 2 without decimals, unlike the two places written for P_DAN.
    EXPECT_EQ(G_REGISTER_FILTER, QStringLiteral("(P_DAN < 12.5 and PRIEZVISKO like 'papier%' or CISLO = 2)"));
    pridaj(3, "DATVYSTAV", QStringLiteral("je menší ako"), QStringLiteral("15.01.") + year(), true);
    EXPECT_EQ(G_REGISTER_FILTER, QStringLiteral("((P_DAN < 12.5 and PRIEZVISKO like 'papier%' or CISLO = 2) or "
                                                "convert(datetime,DATVYSTAV,103) < convert(datetime,'15.01.")
                                     + year() + QStringLiteral("',103))"));
    EXPECT_EQ(okno_->pozicie.size(), 3u);
    // The server takes the condition as it stands.
    sql::Select s(db(), QStringLiteral("select cislo from ") + tabulka() + QStringLiteral(" where 1=1")
                            + podmienkaPouzivatela() + QStringLiteral(" order by cislo"));
    ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    EXPECT_EQ(s.recCount(), 2); // 2, and 1 issued before 15 January
}

TEST_F(UserFilterTest, ARefusalKeepsTheDialogOpenAndTheConditionInForce)
{
    G_REGISTER_FILTER = QStringLiteral("CISLO = 1");
    bunka(2, "P_DAN");
    presenter_.onDialog([&](gui::DialogWindow &d) {
        EXPECT_EQ(find(d, QStringLiteral("FTEXT"))->text(), QStringLiteral("228"));
        EXPECT_EQ(find(d, QStringLiteral("FOPERATOR"))->itemCount(), 6);
        choose(*find(d, QStringLiteral("FOPERATOR")), QStringLiteral("je menší ako"));
        type(*find(d, QStringLiteral("FTEXT")), QStringLiteral("1 or 1=1"));
        // Both buttons run the same check on the value. A refusal leaves the dialog running, so
        // one handler can try "BTNNOVY", then "BTNPRIDAJ", and then leave through "BTNNAVRAT",
        // which changes nothing.
        click(*find(d, QStringLiteral("BTNNOVY")));
        EXPECT_TRUE(d.isRunning());
        click(*find(d, QStringLiteral("BTNPRIDAJ")));
        EXPECT_TRUE(d.isRunning());
        click(*find(d, QStringLiteral("BTNNAVRAT")));
        EXPECT_FALSE(d.isRunning());
    });
    filterOtvor(okno_->reg());
    // One box for each of the two refused clicks; leaving the dialog shows none.
    EXPECT_EQ(presenter_.captionsAndTexts(), (std::vector<QString>{QStringLiteral("UPOZORNENIE: Hodnota nie je číslo!"),
                                                                   QStringLiteral("UPOZORNENIE: Hodnota nie je číslo!")}));
    EXPECT_EQ(G_REGISTER_FILTER, QStringLiteral("CISLO = 1"));
    EXPECT_TRUE(okno_->pozicie.empty());
}

TEST_F(UserFilterTest, AColumnOfAnotherTypeGivesTheOwnersWarning)
{
    bunka(1, "TEXTOVACAST");
    presenter_.onDialog([&](gui::DialogWindow &d) {
        EXPECT_EQ(find(d, QStringLiteral("FOPERATOR"))->itemCount(), 6);
        click(*find(d, QStringLiteral("BTNNOVY")));
        EXPECT_TRUE(d.isRunning());
    });
    filterOtvor(okno_->reg());
    ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes(presenter_);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("M: Neplatný typ poľa"));
    // The owner is the register window, not the dialog in which the button was clicked.
    EXPECT_EQ(presenter_.boxes()[0].owner, okno_.data());
    EXPECT_TRUE(G_REGISTER_FILTER.isEmpty());
}

TEST_F(UserFilterTest, EmptyListOpensNoDialog)
{
    exec(QStringLiteral("delete from ") + tabulka());
    // The rows were deleted behind the window's back, so the list has to be read again before it
    // counts as empty.
    okno_->refresh();
    filterOtvor(okno_->reg());
    EXPECT_EQ(presenter_.dialogsRun(), 0);
    EXPECT_EQ(presenter_.captionsAndTexts(), std::vector<QString>{QStringLiteral("Upozornenie: Prázdny výber - zruš filter")});
}

TEST_F(UserFilterTest, ClearingEmptiesTheConditionAndTheClassificationEdits)
{
    G_REGISTER_FILTER = QStringLiteral("CISLO = 1");
    // Filled beforehand so that the clearing can be seen; edits that were empty from the start
    // would pass even if filterZrus left them alone.
    for (const char *e : {"FFK", "FEK", "FANA", "FZD", "FPR1", "FPR2", "FPR3", "FORG", "FFKU"})
        (*okno_)[QString::fromLatin1(e)].setValue(QStringLiteral("12"));
    filterZrus(okno_->reg());
    EXPECT_TRUE(G_REGISTER_FILTER.isEmpty());
    for (const char *e : {"FFK", "FEK", "FANA", "FZD", "FPR1", "FPR2", "FPR3", "FORG", "FFKU"})
        EXPECT_EQ((*okno_)[QString::fromLatin1(e)].text(), QString()) << e;
    EXPECT_EQ(okno_->pozicie.size(), 1u);
    // Also with no condition in force.
    filterZrus(okno_->reg());
    // Clearing adds an entry to pozicie even when there was nothing to clear, hence 2 after the
    // second call.
    EXPECT_EQ(okno_->pozicie.size(), 2u);
}

TEST_F(UserFilterTest, NoConditionWidensTheListBeyondTheUsersCentres)
{
    // Orders 1 and 2 belong to centre 0100.
    const QStringList vlastne{QStringLiteral("1"), QStringLiteral("2")};
    // The baseline with no user condition; the later checks compare against this list.
    EXPECT_EQ(cislaPreStredisko0100(), vlastne);

    // A condition as an older program could have stored it: parenthesised, it still only
    // narrows the user's own list.
    G_REGISTER_FILTER = QStringLiteral("P_DAN < 1 or 1=1");
    EXPECT_EQ(cislaPreStredisko0100(), vlastne);

    // What a user types as a value stays a value.
    struct Pokus {
        const char *stlpec;
        const char *op;
        const char *hodnota;
        QStringList cisla;
    };
    // The first two values end up inside one literal and match no order. The third is a name no
    // order has, so "nerovná sa" keeps both. A typed % gives like '%%', which fits any name. The
    // last value is no date, so DATVYSTAV is compared as text, and dates beginning with a digit
    // sort before x.
    const Pokus pokusy[] = {
        {"PRIEZVISKO", "rovná sa", "x' or '1'='1", {}},
        {"PRIEZVISKO", "obsahuje", "' or hs<>'", {}},
        {"PRIEZVISKO", "nerovná sa", "x') or (1=1", vlastne},
        {"PRIEZVISKO", "začína na", "%", vlastne},
        {"DATVYSTAV", "je väčší ako", "x' or '1'='1", {}},
    };
    for (const Pokus &p : pokusy) {
        SCOPED_TRACE(p.hodnota);
        // Emptied for each attempt so that the check after the dialog proves a condition was
        // really stored. Where both orders are expected, a filter that was never applied would
        // give the same list.
        G_REGISTER_FILTER.clear();
        bunka(1, p.stlpec);
        presenter_.onDialog([&](gui::DialogWindow &d) {
            choose(*find(d, QStringLiteral("FOPERATOR")), QString::fromUtf8(p.op));
            type(*find(d, QStringLiteral("FTEXT")), QString::fromUtf8(p.hodnota));
            click(*find(d, QStringLiteral("BTNNOVY")));
        });
        filterOtvor(okno_->reg());
        EXPECT_FALSE(G_REGISTER_FILTER.isEmpty());
        EXPECT_EQ(cislaPreStredisko0100(), p.cisla);
    }
    // The boxes are not cleared between attempts, so this covers the whole loop: every value was
    // accepted as a value, and none was turned away with a warning.
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes(presenter_);
}

} // namespace
