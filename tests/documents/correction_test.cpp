/*
 * Drives the correction dialog opened from the register window and checks what ends up in the
 * database. The tests insert a keyed row, position the register on it, queue a handler with the
 * presenter and then run the command; the handler runs while the dialog is open and types, clicks
 * or presses keys in it. The outcome is read from three places: the row's korekcia column, the
 * list of refreshes and the presenter's boxes. Handlers must be queued before the command runs,
 * and results gathered inside them are asserted once it has returned.
 */
#include "misc_fixture.h"

#include "register/ZaklOkno.h"
#include "support/test_paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

namespace {

// One key serves the insert, the positioning, the read-back and the expected refresh, so all four
// must use exactly this text.
const QString klucZaznamu = QStringLiteral("07 Mar 2026 08:30:00:500");

} // namespace

class CorrectionTest : public DocumentsFixture {
protected:
    // Inserts the row the tests work on, with a correction of 3.25. It only inserts, so a test
    // calls it once for an agenda and changes the row afterwards with an update.
    void riadokAgendy(const QString &agenda)
    {
        // Orders take their table name from suffix(), the other agendas from year(). korekcia()
        // makes the same choice, and the two must stay alike or the read-back looks in another
        // table.
        const QString table = agenda + (agenda == u"objednavky" ? suffix() : year());
        // A document of 1,000.00: the corrections typed here stay within its amount (one above it
        // asks first).
        exec(QStringLiteral("insert into ") + table + QStringLiteral(" (tmst, korekcia, p_dan) values (") + sql::quote(klucZaznamu) +
             QStringLiteral(", 3.25, 1000)"));
    }
    // Reads the correction with its own select rather than from the dialog or the register, so a
    // match shows that the value reached the table.
    QVariant korekcia(const QString &agenda)
    {
        const QString table = agenda + (agenda == u"objednavky" ? suffix() : year());
        return value(QStringLiteral("select korekcia from ") + table + QStringLiteral(" where tmst=") + sql::quote(klucZaznamu));
    }
    // Returns only after the dialog has closed, which is why handlers can capture a test's locals
    // by reference and the test can assert them on the next line.
    void spusti() { korekciaZRegistra(reg()); }
};

TEST_F(CorrectionTest, TheRegistersCommandStoresTheAmountOfEachAgenda)
{
    struct Case {
        const char *agenda;
        const char *typed;
        double stored;
    };
    // The amounts cover a negative, zero, a fraction and the limit itself: 1000 equals the row's
    // p_dan and still passes without a question.
    const std::vector<Case> cases = {
        {"rozne", "-150.5", -150.5},
        {"platobne", "0", 0.0},
        {"objednavky", "12.3", 12.3},
        {"dod_zmluvy", "1000", 1000.0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.agenda);
        const QString agenda = QLatin1String(k.agenda);
        riadokAgendy(agenda);
        positionOn(agenda, klucZaznamu);
        // The list grows with each stored correction, so it is emptied here to let the check for
        // one refresh count this pass alone.
        refreshes.clear();
        QString shown;
        presenter_->onDialog([&](gui::DialogWindow &d) {
            EXPECT_EQ(d.caption(), QStringLiteral("Korekcia"));
            // Read before anything is typed, to show that the dialog opens with the stored 3.25.
            shown = d[QStringLiteral("SUMA")].text().trimmed();
            gui::testing::type(d[QStringLiteral("SUMA")], QLatin1String(k.typed));
            gui::testing::click(d[QStringLiteral("BTNOK")]);
        });
        spusti();
        EXPECT_EQ(shown, QStringLiteral("3.25"));
        EXPECT_DOUBLE_EQ(korekcia(agenda).toDouble(), k.stored);
        // An assertion that stops the test, because the next line indexes the list.
        ASSERT_EQ(refreshes.size(), 1u);
        EXPECT_EQ(refreshes[0].toString(), klucZaznamu);
        // The global holds the bare agenda name, without the year or suffix that the table name
        // carries.
        EXPECT_EQ(G_AGENDA_TABLE, agenda);
    }
    // The presenter is not cleared between passes, so this covers all four agendas at once.
    EXPECT_EQ(presenter_->boxes().size(), 0u);
}

// The typed 99 must be dropped on the way out: the row keeps its 3.25 and no refresh is recorded.
TEST_F(CorrectionTest, ReturnWritesNothingAndRefreshesNothing)
{
    riadokAgendy(QStringLiteral("rozne"));
    positionOn(QStringLiteral("rozne"), klucZaznamu);
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("99"));
        gui::testing::click(d[QStringLiteral("BTNNAVRAT")]);
    });
    spusti();
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 3.25);
    EXPECT_TRUE(refreshes.empty());
}

// From the keyboard: Enter in the amount is OK, Escape is Návrat.
TEST_F(CorrectionTest, EnterStoresAndEscapeReturns)
{
    riadokAgendy(QStringLiteral("rozne"));
    positionOn(QStringLiteral("rozne"), klucZaznamu);
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("99"));
        gui::testing::pressKeyInFocus(Qt::Key_Escape);
    });
    spusti();
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 3.25);
    EXPECT_TRUE(refreshes.empty());

    // The row is still the current one, so a second handler is enough to open the dialog on it
    // again.
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("42.5"));
        gui::testing::pressKeyInFocus(Qt::Key_Return);
    });
    spusti();
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 42.5);
    // Counts both runs together: the Escape run added nothing, the Enter run added one.
    EXPECT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(presenter_->boxes().size(), 0u);
}

// Makes the first OK fail by renaming the table away while the dialog is open, then renames it
// back and presses OK again in the same dialog.
TEST_F(CorrectionTest, AFailedWriteKeepsTheDialogWithItsAmount)
{
    riadokAgendy(QStringLiteral("rozne"));
    positionOn(QStringLiteral("rozne"), klucZaznamu);
    const QString table = QStringLiteral("rozne") + year();
    bool stillOpen = false;
    double kept = 0;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("-7.5"));
        exec(QStringLiteral("alter table ") + table + QStringLiteral(" rename to rozne_inak"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
        // State is sampled between the two clicks, since after the second one the dialog has
        // closed and would no longer show what the failed write left behind.
        stillOpen = d.isRunning();
        kept = d.fieldGet(QStringLiteral("SUMA")).toDouble();
        exec(QStringLiteral("alter table rozne_inak rename to ") + table);
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    spusti();
    EXPECT_TRUE(stillOpen);
    EXPECT_DOUBLE_EQ(kept, -7.5);
    EXPECT_FALSE(presenter_->boxes().empty());
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), -7.5);
    // One refresh for two clicks on OK: the failed attempt must not announce a change.
    EXPECT_EQ(refreshes.size(), 1u);
}

TEST_F(CorrectionTest, AnAmountTheFieldCannotReadIsRefusedAndOneWithADecimalCommaIsStored)
{
    riadokAgendy(QStringLiteral("rozne"));
    positionOn(QStringLiteral("rozne"), klucZaznamu);
    bool stillOpen = false;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        // Two commas leave no reading as a number, so OK has to refuse it and keep the dialog
        // running.
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("12,5,0"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
        stillOpen = d.isRunning();
        // The space groups thousands and the comma marks decimals, so this text is stored as
        // -1250.5.
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("-1 250,50"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    spusti();
    EXPECT_TRUE(stillOpen);
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("„12,5,0“ nie je číslo")))
        << presenter_->boxes()[0].text.toStdString();
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), -1250.5);
    EXPECT_EQ(refreshes.size(), 1u);
}

// The way out leaves whatever the amount holds: "Návrat" and Escape close the dialog while
// its field holds a text it refuses, without a box, writing and refreshing nothing.
TEST_F(CorrectionTest, NavratAndEscapeLeaveWhateverTheFieldHolds)
{
    riadokAgendy(QStringLiteral("rozne"));
    // Six passes share one inserted row. That works because no pass may write: each one expects
    // the original 3.25 again.
    for (const bool escape : {false, true})
        for (const char *typed : {"0,125", "12,5,0", "123456789012345"}) {
            SCOPED_TRACE(std::string(escape ? "Escape " : "Návrat ") + typed);
            positionOn(QStringLiteral("rozne"), klucZaznamu);
            presenter_->clear();
            refreshes.clear();
            bool closed = false;
            presenter_->onDialog([&](gui::DialogWindow &d) {
                gui::testing::type(d[QStringLiteral("SUMA")], QString::fromUtf8(typed));
                if (escape)
                    gui::testing::pressKeyInFocus(Qt::Key_Escape);
                else
                    gui::testing::click(d[QStringLiteral("BTNNAVRAT")]);
                // Taken inside the handler, right after the way out was used, because once the
                // command has returned the dialog is over in any case.
                closed = !d.isRunning();
            });
            spusti();
            EXPECT_TRUE(closed);
            // The streamed message is evaluated only when the check fails, so the first box is not
            // indexed while the list is empty.
            EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->boxes()[0].text.toStdString();
            EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 3.25);
            EXPECT_TRUE(refreshes.empty());
        }
}

// Only OK insists: a refused amount left for "Návrat" is checked when the focus goes on to
// OK instead, and OK itself refuses it with both readings named.
TEST_F(CorrectionTest, AnAmountOfTwoReadingsLeftForTheWayOutIsStillRefusedByOk)
{
    riadokAgendy(QStringLiteral("rozne"));
    positionOn(QStringLiteral("rozne"), klucZaznamu);
    // The two readings of "0,125": as a decimal it rounds to 0,13 at two places, and with the
    // comma as a thousands separator it is 125.
    const QString dveCitania = QStringLiteral("„0,125“: pole berie 2 desatinné miesta; myslíte 0,13 alebo 125?");
    std::vector<QString> boxes;
    bool backInField = false;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("0,125"));
        gui::testing::focus(d[QStringLiteral("BTNNAVRAT")]);
        // Copied at this moment, because the steps below add boxes of their own to the presenter's
        // list.
        for (const auto &b : presenter_->boxes())
            boxes.push_back(b.text);
        gui::testing::focus(d[QStringLiteral("BTNOK")]);
        // Lets a queued return of the focus take place before the field is asked whether it has
        // it.
        QCoreApplication::processEvents();
        backInField = d[QStringLiteral("SUMA")].hasFocus();
        // QAbstractButton::click() presses the button without moving the focus, so this reaches
        // the refusal made by OK itself and not the check made when the focus leaves the amount.
        static_cast<QAbstractButton *>(d[QStringLiteral("BTNOK")].widget())->click();
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("0,13"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    spusti();
    EXPECT_TRUE(boxes.empty()); // going to the way out asked nothing
    EXPECT_TRUE(backInField);
    // One box came from moving the focus to OK and one from pressing it; the final 0,13 adds none.
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[0].text, dveCitania);
    EXPECT_EQ(presenter_->boxes()[1].text, dveCitania);
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 0.13);
}

TEST_F(CorrectionTest, WithoutACurrentRowOrForAReadOnlyUserNothingOpens)
{
    positionOn(QStringLiteral("rozne"), klucZaznamu); // the table is empty
    spusti();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Neoznačená položka"));
    riadokAgendy(QStringLiteral("rozne"));
    positionOn(QStringLiteral("rozne"), klucZaznamu);
    G_READ_ONLY_USER = true;
    spusti();
    // The count spans both runs, the one without a row and the one for the read-only user.
    EXPECT_EQ(presenter_->dialogsRun(), 0);
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 3.25);
}

TEST_F(CorrectionTest, TheStoredCorrectionShowsInTheForm)
{
    riadokAgendy(QStringLiteral("rozne"));
    // riadokAgendy() fills only three columns, so the remaining fields of the document are added
    // before its form is opened. The amount drops to 10, and the correction of 4 typed below stays
    // within it.
    exec(QStringLiteral("update rozne") + year() +
         QStringLiteral(" set rodcis='1', priezvisko='X', od='01', sk='1', tr='1', pt='6', pol='633006', hs='0100', "
                        "ucet='501000', zdroj='41', kodeu='1.1', p_dan=10, uhrfakt=0"));
    positionOn(QStringLiteral("rozne"), klucZaznamu);
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("4"));
        gui::testing::click(d[QStringLiteral("BTNOK")]);
    });
    spusti();
    RoznePlatobneOkno *f = openRow(QStringLiteral("rozne"), klucZaznamu);
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(f->KOREKCIA().toDouble(), 4.0);
    // The form only displays the correction; its field cannot be edited there.
    EXPECT_TRUE(c(f, QStringLiteral("KOREKCIA")).isReadOnly());
}

TEST_F(CorrectionTest, FilledDialogScreenshot)
{
    riadokAgendy(QStringLiteral("platobne"));
    positionOn(QStringLiteral("platobne"), klucZaznamu);
    presenter_->onDialog([&](gui::DialogWindow &d) {
        gui::testing::type(d[QStringLiteral("SUMA")], QStringLiteral("-150.5"));
        // Takes the focus off the amount and lets pending events run, so that the picture shows
        // the dialog in its settled state.
        gui::testing::focus(d[QStringLiteral("BTNOK")]);
        QCoreApplication::processEvents();
        EXPECT_TRUE(gui::testing::savePng(&d, testpaths::binaryDir() +
                                                  QStringLiteral("/correction_dialog.png")));
        // Leaves without storing; this test checks the picture and that one dialog ran.
        gui::testing::click(d[QStringLiteral("BTNNAVRAT")]);
    });
    spusti();
    EXPECT_EQ(presenter_->dialogsRun(), 1);
}

// The clerk types over what the amount shows: the dialog opens with the field's whole text
// selected, so the keys typed replace it (0.00 or a stored correction alike); after "Nie" to
// the question about an amount above what remains, the keys are back in the amount, its text
// selected, and what is typed then is stored.
TEST_F(CorrectionTest, TypedAmountReplacesTheField)
{
    // Sends keys to whatever has the focus, unlike type(), which is given its field. Qt's codes
    // for digits equal their character codes ('5' is 0x35 in both), so a digit can be cast
    // directly.
    const auto typeKeys = [](const QString &keys) {
        for (QChar ch : keys)
            gui::testing::pressKeyInFocus(ch == u'.' ? Qt::Key_Period : Qt::Key(ch.unicode()));
    };
    riadokAgendy(QStringLiteral("rozne"));
    for (const char *shown : {"0", "3.25"}) {
        SCOPED_TRACE(shown);
        exec(QStringLiteral("update rozne") + year() + QStringLiteral(" set korekcia=") + QLatin1String(shown));
        positionOn(QStringLiteral("rozne"), klucZaznamu);
        presenter_->onDialog([&](gui::DialogWindow &d) {
            EXPECT_TRUE(d[QStringLiteral("SUMA")].hasFocus());
            // Nothing is cleared first: without the selection the 50 would join the digits already
            // shown, and the stored value would not be 50.
            typeKeys(QStringLiteral("50"));
            gui::testing::pressKeyInFocus(Qt::Key_Return);
        });
        spusti();
        EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 50.0);
    }

    positionOn(QStringLiteral("rozne"), klucZaznamu);
    presenter_->clear();
    // Queued ahead of the run, because the question appears while the handler is still typing.
    presenter_->answer(gui::Answer::No);
    bool inAmount = false;
    QString selected, whole;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        // 1500 exceeds the document's 1000, so Enter brings up the question instead of storing.
        typeKeys(QStringLiteral("1500"));
        gui::testing::pressKeyInFocus(Qt::Key_Return);
        QCoreApplication::processEvents();
        inAmount = d[QStringLiteral("SUMA")].hasFocus();
        if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
        {
            selected = e->selectedText();
            whole = e->text();
        }
        typeKeys(QStringLiteral("20"));
        gui::testing::pressKeyInFocus(Qt::Key_Return);
    });
    spusti();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Korekcia"));
    EXPECT_TRUE(inAmount);
    // Guards the comparison below: if no line edit had the focus both strings would be empty, and
    // so equal.
    EXPECT_TRUE(whole.contains(QStringLiteral("1500"))) << whole.toStdString();
    EXPECT_EQ(selected, whole);
    EXPECT_DOUBLE_EQ(korekcia(QStringLiteral("rozne")).toDouble(), 20.0);
}
