/*
 * Drives a form with simulated clicks, keys, drops and focus changes, and compares the text log
 * its handlers leave with the expected one, so that the order of events is checked as well as
 * their presence. The tests read either the full log in calls or, through actions(), a narrower
 * one without the focus entries; many empty the log first so that only the step under test counts.
 * The second half hangs menus, tool bars and accelerators on a shell and its child windows and
 * checks by command id who answers. There the shell and the windows keep separate logs, which
 * shows where a command ended up.
 */
#include "test_window.h"

#include "platform/gui/testing.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace guitest;
namespace gt = gui::testing;

// The log tells which route a click took: a bare control name means the method of that name ran,
// BUTTONCLICK with a name behind it means the general handler got it. BTNULOZ and BTNFILTER go the
// first way, BTNTLAC, PRAV and RBVYFAKT the second.
TEST(GuiEvents, ControlsCallTheirHandlersByName)
{
    TestForm w;
    w.showWindow();
    gt::activate(&w);
    gt::click(w["BTNULOZ"]);   // a button with a method of its name
    gt::click(w["BTNTLAC"]);   // a button without one
    gt::click(w["PRAV"]);      // a check box
    gt::click(w["RBVYFAKT"]);  // a radio button
    gt::click(w["BTNFILTER"]); // an image button
    EXPECT_EQ(w.actions(), QStringList({"BTNULOZ", "BUTTONCLICK BTNTLAC", "BUTTONCLICK PRAV", "BUTTONCLICK RBVYFAKT",
                                    "BTNFILTER"}));
    EXPECT_TRUE(w["PRAV"].value().toBool());
    // The radio buttons are also read through FILTER, whose value is the chosen button's name in
    // mixed case, although the button itself is looked up in capitals. A comparison with the
    // capital form would fail.
    EXPECT_EQ(w["FILTER"].value(), QVariant(QStringLiteral("RBVyfakt")));
    gt::click(w["RBNEVYFAKT"]);
    EXPECT_FALSE(w["RBVYFAKT"].isChecked());
    EXPECT_EQ(w["FILTER"].value(), QVariant(QStringLiteral("RBNevyfakt")));
}

TEST(GuiEvents, ChoosingInAComboCallsListBoxSelect)
{
    TestForm w;
    fillTestForm(w);
    w.showWindow();
    // The log is emptied after filling and showing, so the single entry expected below can only
    // come from the choice.
    w.calls.clear();
    gt::choose(w["MESIAC"], QStringLiteral("02"));
    EXPECT_EQ(w.actions(), QStringList({"LISTBOXSELECT MESIAC=02"}));
    // The chosen value has to arrive twice: in the handler's entry as MESIAC=02 and in the form's
    // field read by name.
    EXPECT_EQ(w.fieldGet(QStringLiteral("MESIAC")), QVariant(QStringLiteral("02")));
}

// In this log a plus behind a name is focus gained and a minus focus lost. An edited field is
// pre-validated while it still counts as focused: its PREVALIDATE stands before its own minus, and
// the next field's plus comes last.
TEST(GuiEvents, LeavingAnEditedFieldPreValidatesBeforeTheNextFocusEvent)
{
    TestForm w;
    w.showWindow();
    gt::focus(w["PRIEZVISKO"]);
    gt::type(w["PRIEZVISKO"], QStringLiteral("Novak"));
    gt::tab(); // to PSC
    EXPECT_EQ(w.calls, QStringList({"EDITFOCUSCHANGE PRIEZVISKO+", "PREVALIDATE PRIEZVISKO",
                                    "EDITFOCUSCHANGE PRIEZVISKO-", "EDITFOCUSCHANGE PSC+"}));
    EXPECT_EQ(w.fieldGet(QStringLiteral("PRIEZVISKO")), QVariant(QStringLiteral("Novak")));
    // Leaving a field that was not edited does not pre-validate.
    w.calls.clear();
    gt::tab();
    EXPECT_EQ(w.calls, QStringList({"EDITFOCUSCHANGE PSC-", "EDITFOCUSCHANGE DATUM+"}));
    // Clicking a button after an edit: pre-validation first, then the button.
    w.calls.clear();
    // type() brings the focus to SUMA by itself, which gives the DATUM- and SUMA+ entries. DATUM
    // was not edited, so no PREVALIDATE stands between them.
    gt::type(w["SUMA"], QStringLiteral("12.5"));
    gt::click(w["BTNULOZ"]);
    EXPECT_EQ(w.calls, QStringList({"EDITFOCUSCHANGE DATUM-", "EDITFOCUSCHANGE SUMA+", "PREVALIDATE SUMA",
                                    "EDITFOCUSCHANGE SUMA-", "BTNULOZ"}));
    // The typed text has become a number in the form's field by the time the button's method has
    // run.
    EXPECT_DOUBLE_EQ(w.fieldGet(QStringLiteral("SUMA")).toDouble(), 12.5);
}

TEST(GuiEvents, AValueSetFromCodeCallsNoHandler)
{
    TestForm w;
    fillTestForm(w);
    w.showWindow();
    w.calls.clear();
    w["PRAV"].setValue(true);
    w["RBVYFAKT"].setChecked(true);
    w["FILTER"].setValue(QStringLiteral("RBNevyfakt"));
    w["MESIAC"].setValue(QStringLiteral("03"));
    w["PRIEZVISKO"].setValue(QStringLiteral("Kováč"));
    w["POZN"].setValue(QStringLiteral("iná poznámka"));
    // The full log is checked here, not actions(), so a stray focus or pre-validation entry would
    // fail the test too. The joined log is printed to show which handler ran.
    EXPECT_TRUE(w.calls.isEmpty()) << qPrintable(w.calls.join(u','));
    // The modified flag stays off after setValue, in line with the last check: a field left in
    // that state gets no PREVALIDATE.
    EXPECT_FALSE(w["PRIEZVISKO"].isModified());
    EXPECT_EQ(w["MESIAC"].value(), QVariant(QStringLiteral("03")));
    // Nor does leaving a field whose value came from code.
    gt::focus(w["PRIEZVISKO"]);
    gt::tab();
    EXPECT_FALSE(w.calls.contains(QStringLiteral("PREVALIDATE PRIEZVISKO")));
}

TEST(GuiEvents, TreeAndListEventsNameTheirItem)
{
    TestForm w;
    fillTestForm(w);
    QStringList seen;
    for (const char *name : {"TREEVIEWSELECTIONCHANGING", "TREEVIEWSELECTIONCHANGED", "TREEVIEWITEMEXPANDED",
                             "LISTVIEWMOUSEBUTTONDOUBLECLICK"}) {
        // The name is copied into a QString that the lambda holds by value, as the handlers run
        // after this loop has ended.
        const QString n = QString::fromUtf8(name);
        w.onEvent(n, [&seen, n](const gui::Event &e) {
            // An entry is the event name, a blank, the item and one closing character: plus or
            // minus for an expansion, otherwise a blank. The expected strings below therefore end
            // in a blank, which must not be trimmed.
            seen << n + u' ' + e.item + (n.endsWith(QStringLiteral("EXPANDED")) ? (e.expanded ? u'+' : u'-') : u' ');
        });
    }
    w.showWindow();
    gui::Control &tree = w["STROM"];
    tree.selectTreeItem(QStringLiteral("INBOX"));
    tree.selectTreeItem(QStringLiteral("OUTBOX"));
    tree.expandTreeItem(QStringLiteral("ROOT"), false);
    // CHANGING names the item being left and CHANGED the one arrived at. Nothing was selected at
    // first, so the first CHANGING has an empty item and shows two blanks in a row; the second
    // names INBOX. Collapsing ROOT adds its own entry and no change of selection.
    EXPECT_EQ(seen, QStringList({"TREEVIEWSELECTIONCHANGING  ", "TREEVIEWSELECTIONCHANGED INBOX ",
                                 "TREEVIEWSELECTIONCHANGING INBOX ", "TREEVIEWSELECTIONCHANGED OUTBOX ",
                                 "TREEVIEWITEMEXPANDED ROOT-"}));
    seen.clear();
    auto *list = static_cast<QTreeWidget *>(w["ZOZNAM"].widget());
    // visualItemRect answers in the viewport's coordinates, so the double click has to go to the
    // viewport and not to the tree widget around it. Rows count from 0: item 1 is the second row,
    // and the same 1 comes back in the event and in selectedRow().
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    gt::doubleClickAt(list->viewport(), row.center());
    EXPECT_EQ(seen, QStringList({"LISTVIEWMOUSEBUTTONDOUBLECLICK 1 "}));
    EXPECT_EQ(w["ZOZNAM"].selectedRow(), 1);
}

// Return is pressed in the same field with the setting off and then on, so only the setting can
// explain the move. The focus goes to PSC, the field Tab also reaches from PRIEZVISKO.
TEST(GuiEvents, EnterMovesToTheNextControlWhenTheWindowAsks)
{
    TestForm w;
    w.showWindow();
    gt::focus(w["PRIEZVISKO"]);
    gt::pressKey(w["PRIEZVISKO"], Qt::Key_Return);
    EXPECT_TRUE(w["PRIEZVISKO"].hasFocus());
    w.setEnterMovesToNext(true);
    gt::pressKey(w["PRIEZVISKO"], Qt::Key_Return);
    EXPECT_TRUE(w["PSC"].hasFocus());
    // A multi-line edit that wants Enter keeps it.
    gt::focus(w["POZN"]);
    gt::pressKey(w["POZN"], Qt::Key_Return);
    EXPECT_TRUE(w["POZN"].hasFocus());
}

TEST(GuiEvents, EditsRefuseWhatTheirPictureRefuses)
{
    gt::TestPresenter presenter; // leaving the impossible date below shows its box
    TestForm w;
    w.showWindow();
    // An amount keeps what was typed, and a text it cannot take is refused, never cut: no
    // keystroke is dropped to make it fit.
    gt::type(w["SUMA"], QStringLiteral("12a3"));
    EXPECT_EQ(w["SUMA"].text(), QStringLiteral("12a3"));
    EXPECT_FALSE(w["SUMA"].validationError().isEmpty());
    // type() replaces what the field holds rather than adding to it; the text check that follows
    // would otherwise see the earlier 12a3 in front.
    gt::type(w["SUMA"], QStringLiteral("1234567890"));
    EXPECT_EQ(w["SUMA"].text(), QStringLiteral("1234567890")); // nine digits before the point fit
    EXPECT_FALSE(w["SUMA"].validationError().isEmpty());
    EXPECT_DOUBLE_EQ(w["SUMA"].value().toDouble(), 1234567890.0); // refused, yet never read as 0
    gt::type(w["SUMA"], QStringLiteral("1234.567"));
    EXPECT_EQ(w["SUMA"].text(), QStringLiteral("1234.567"));
    EXPECT_FALSE(w["SUMA"].validationError().isEmpty());
    // A blank may group the thousands and a comma may stand for the decimal point, so this reads
    // as 1234.56 without an error.
    gt::type(w["SUMA"], QStringLiteral("1 234,56"));
    EXPECT_TRUE(w["SUMA"].validationError().isEmpty());
    EXPECT_DOUBLE_EQ(w["SUMA"].value().toDouble(), 1234.56);
    gt::type(w["PSC"], QStringLiteral("81101"));
    // Five digits typed in a row come back with the blank the picture puts after the third.
    EXPECT_EQ(w["PSC"].value(), QVariant(QStringLiteral("811 01")));
    gt::type(w["DATUM"], QStringLiteral("05032026"));
    // Eight digits are laid out as day, month and year with the points filled in: 05032026 becomes
    // 05.03.2026.
    EXPECT_EQ(w["DATUM"].text(), QStringLiteral("05.03.2026"));
    EXPECT_EQ(w["DATUM"].value(), QVariant(QDate(2026, 3, 5)));
    gt::type(w["DATUM"], QStringLiteral("31022026"));
    EXPECT_FALSE(w["DATUM"].validationError().isEmpty());
    EXPECT_FALSE(w["DATUM"].value().toDate().isValid());
    // A date that does not exist holds the focus when its field is left, so a real one is typed
    // over it before the input moves on to other controls.
    gt::type(w["DATUM"], QStringLiteral("28022026"));
    // A text limit and digits only, as the classification filters have them.
    gui::Control *ffk = w.createControl({200, "FFK", gui::Edit, "", {10, 190, 28, 11}, gui::DigitsOnly | gui::RightAligned,
                                         {.picture = "XXXXX", .textLimit = 5}});
    // The letter is dropped, leaving 123456, and the limit of 5 then stops the last digit: 12345.
    // This differs from SUMA above, which keeps the letter and reports an error.
    gt::type(*ffk, QStringLiteral("12a3456"));
    EXPECT_EQ(ffk->value().toString().trimmed(), QStringLiteral("12345"));
    gui::Control *fana = w.createControl({201, "FANA", gui::Edit, "", {40, 190, 36, 11}, gui::DigitsOnly,
                                          {.picture = "XXX XXX", .textLimit = 6}});
    gt::type(*fana, QStringLiteral("1234567"));
    // The blank from the picture counts towards the limit of 6: three digits, the blank and two
    // digits fill it, so 6 and 7 find no room.
    EXPECT_EQ(fana->text(), QStringLiteral("123 45"));
    gui::Control *limited = w.createControl({202, "POZN2", gui::Edit, "", {80, 190, 36, 11}, gui::NoOption, {.textLimit = 4}});
    // With neither a picture nor digits only, the limit works alone: four of the six letters go
    // in.
    gt::type(*limited, QStringLiteral("abcdef"));
    EXPECT_EQ(limited->value(), QVariant(QStringLiteral("abcd")));
}

// The limit binds the user's typing, not setValue. Both kinds of edit go through the same steps
// with a limit of 6 and program values of 7 characters, since the rule has to hold for the
// single-line and the multi-line edit alike.
TEST(GuiEvents, AValueSetByTheProgramIsNeverCutToTheLimitTheUserTypesWithin)
{
    TestForm w;
    w.showWindow();
    struct Case {
        int id;
        gui::ControlKind kind;
        const char *name;
    };
    for (const Case &k : {Case{300, gui::Edit, "PROGRAM"}, Case{301, gui::MultiLineEdit, "POPIS"}}) {
        SCOPED_TRACE(k.name);
        // The vertical position follows from the id, 210 for 300 and 230 for 301; at a height of
        // 12 the two controls do not overlap.
        gui::Control *c =
            w.createControl({k.id, k.name, k.kind, "", {10, 210 + 20 * (k.id - 300), 60, 12}, gui::NoOption, {.textLimit = 6}});
        c->setValue(QStringLiteral("1234567"));
        EXPECT_EQ(c->value(), QVariant(QStringLiteral("1234567")));
        // Typing at its end adds nothing past the longer value.
        gt::focus(*c);
        gt::pressKey(*c, Qt::Key_End);
        gt::pressKey(*c, Qt::Key_8);
        EXPECT_EQ(c->value(), QVariant(QStringLiteral("1234567")));
        // Shortened by the user, it may not grow past the limit again.
        gt::pressKey(*c, Qt::Key_Backspace);
        gt::pressKey(*c, Qt::Key_Backspace);
        gt::pressKey(*c, Qt::Key_9);
        gt::pressKey(*c, Qt::Key_9);
        // Two Backspaces take 1234567 to 12345, the first 9 makes it six characters long and the
        // second 9 is refused.
        EXPECT_EQ(c->value(), QVariant(QStringLiteral("123459")));
        gt::type(*c, QStringLiteral("abcdefgh"));
        EXPECT_EQ(c->value(), QVariant(QStringLiteral("abcdef")));
        // A shorter value from the program leaves the limit as it was.
        c->setValue(QStringLiteral("xy"));
        // The limit must still be 6 and not have shrunk to the two characters of xy: six of the
        // eight letters are taken.
        gt::type(*c, QStringLiteral("abcdefgh"));
        EXPECT_EQ(c->value(), QVariant(QStringLiteral("abcdef")));
        // Seven characters from the program pass again, even after the user's typing was held to
        // six.
        c->setValue(QStringLiteral("0110101"));
        EXPECT_EQ(c->value(), QVariant(QStringLiteral("0110101")));
    }
}

// A multi-line edit takes what is typed, pasted or dropped as the single-line one does: a text
// that would make it longer than its limit is refused whole with a note, the field keeping its
// text, its cursor and its undo; what fits goes in where the cursor stands, over the selection.
TEST(GuiEvents, AMultiLineEditRefusesWholeWhatPassesItsLimit)
{
    TestForm w;
    w.showWindow();
    // WantReturn is needed for the Enter case below: the key has to reach the edit as a new line
    // for the limit to have something to refuse.
    gui::Control *c = w.createControl(
        {310, "PREDMET", gui::MultiLineEdit, "", {10, 210, 120, 40}, gui::WantReturn, {.textLimit = 10}});
    // The cursor, the undo steps and the drop target are reached through the Qt widget itself. The
    // assertion ends the test if the control is built on another class, as everything below uses
    // this pointer.
    auto *pe = qobject_cast<QPlainTextEdit *>(c->widget());
    ASSERT_NE(pe, nullptr);
    enum class Way { Key, Enter, CtrlV, Drop };
    struct Case {
        const char *what;
        const char *held;
        int from, to; // the cursor, over the selection [from, to)
        Way way;
        // Empty for Way::Enter, which does not read it. Way::Key takes its first character, so
        // there it needs at least one.
        const char *entered;
        const char *after; // nullptr: refused
    };
    // The limit is 10 characters. Eight held and three pasted make 11, refused; two make 10 and
    // fit. Over the selection 2 to 5, three go and five come: 8 - 3 + 5 = 10. The text X\r\nY
    // counts as three, since its line end becomes one character, so with seven held it just fits.
    const Case cases[] = {
        {"a paste at the start", "abcdefgh", 0, 0, Way::CtrlV, "XYZ", nullptr},
        {"a paste in the middle", "abcdefgh", 4, 4, Way::CtrlV, "XYZ", nullptr},
        {"a paste that fits", "abcdefgh", 4, 4, Way::CtrlV, "XY", "abcdXYefgh"},
        {"a paste over a selection", "abcdefgh", 2, 5, Way::CtrlV, "XYZWV", "abXYZWVfgh"},
        {"a paste whose line end is one", "abcdefg", 0, 0, Way::CtrlV, "X\r\nY", "X\nYabcdefg"},
        {"a drop at the end", "abcdefgh", 2, 2, Way::Drop, "XYZ", nullptr},
        {"a drop that fits", "abcdefgh", 2, 2, Way::Drop, "XY", "abcdefghXY"},
        {"a key at the start of a full field", "abcdefghij", 0, 0, Way::Key, "Q", nullptr},
        {"a key in the middle of a full field", "abcdefghij", 5, 5, Way::Key, "Q", nullptr},
        {"Enter in a full field", "abcdefghij", 5, 5, Way::Enter, "", nullptr},
        {"a key that fits", "abcdefghi", 0, 0, Way::Key, "Q", "Qabcdefghi"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        gt::type(*c, QString::fromUtf8(k.held));
        const QString held = c->text();
        // The later checks compare with the held text, so a case stops here if the starting text
        // did not go in as written.
        ASSERT_EQ(held, QString::fromUtf8(k.held));
        QTextCursor cur = pe->textCursor();
        // The first call sets both anchor and cursor, the second moves the cursor alone, which
        // selects from..to; equal numbers give a plain cursor. textCursor() hands out a copy, so
        // nothing changes in the edit until setTextCursor.
        cur.setPosition(k.from);
        cur.setPosition(k.to, QTextCursor::KeepAnchor);
        pe->setTextCursor(cur);
        // Taken after the starting text and the cursor are in place, so that a refused entry must
        // leave exactly this number.
        const int undoSteps = pe->document()->availableUndoSteps();
        const QString entered = QString::fromUtf8(k.entered);
        switch (k.way) {
        // The key code is counted from A: Q lies 16 after it and gives Key_Q, with Shift for the
        // capital. This works for the letters A to Z only.
        case Way::Key: gt::pressKey(*c, Qt::Key(Qt::Key_A + (entered.at(0).unicode() - u'A')), Qt::ShiftModifier); break;
        case Way::Enter: gt::pressKey(*c, Qt::Key_Return); break;
        case Way::CtrlV:
            QGuiApplication::clipboard()->setText(entered);
            gt::pressKey(*c, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::Drop: {
            // Dragged over the field from another window, let go at the end of its text.
            QTextCursor end = cur;
            // Only this copy of the cursor moves; the edit's own stays at from..to, which a
            // refused drop is checked against below. The drop lands at the end of the text
            // although the cursor stands at 2, hence abcdefghXY.
            end.movePosition(QTextCursor::End);
            gt::dropTextAt(pe->viewport(), pe->cursorRect(end).center() + QPoint(2, 0), entered);
            break;
        }
        }
        // Looked up anew for each case, and a missing label counts the same as a hidden one.
        auto *note = pe->findChild<QLabel *>(QStringLiteral("refusedKey"));
        const bool noted = note && note->isVisible();
        if (!k.after) {
            EXPECT_EQ(c->text(), held);
            EXPECT_EQ(pe->textCursor().selectionStart(), k.from);
            EXPECT_EQ(pe->textCursor().selectionEnd(), k.to);
            // An insertion that was made and then taken back could leave the same text but a
            // different number of undo steps.
            EXPECT_EQ(pe->document()->availableUndoSteps(), undoSteps);
            // An assertion, because the next line reads the label and it may be null.
            ASSERT_TRUE(noted) << "refused without a word";
            EXPECT_EQ(note->text(), QStringLiteral("Pole berie najviac 10 znakov."));
            continue;
        }
        EXPECT_EQ(c->text(), QString::fromUtf8(k.after));
        // A note left by the refused cases before must be gone by now. The message is built only
        // when the check fails, which means noted is true and note is not null.
        EXPECT_FALSE(noted) << note->text().toStdString();
        // Undo takes the text back whole.
        gt::pressKey(*c, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(c->text(), held);
    }
}

// ---------------------------------------------------------------------------------------
// Menus, toolbars and accelerators

namespace {

// clang-format off
const gui::MenuItemSpec registerMenu[] = {
    {6779, "&Rôzne"},
    {6780, "Dopredu\tCtrl+D",      "RÔZNE_DOPREDU",   "Ctrl+D",    "Ďalší záznam",          6779},
    {6781, "Späť\tCtrl+S",         "RÔZNE_SPÄŤ",      "Ctrl+S",    "Predchádzajúci záznam", 6779},
    {6782, "Začiatok\tCtrl+Home",  "RÔZNE_ZAČIATOK",  "Ctrl+Home", "Prvý záznam",           6779},
    {6783, "Koniec\tCtrl+End",     "RÔZNE_KONIEC",    "Ctrl+End",  "Posledný záznam",       6779},
    {6784, "Tlač",                 "_TLAČ",           nullptr,     "Tlač zostavy",          6779},
    {6785, "PDF",                  "TLACPDF",         nullptr,     nullptr,                 6779},
    {6786, "Koniec",               "_KONIEC",         nullptr,     "Ukončenie programu",    6779},
};
// The ids are those of the menu items, so a button and an item share one command. The entry with
// id 0 separates groups and does not show up in buttonIds().
const gui::ToolBarSpec registerToolBar[] = {
    {6782, nullptr, "Prvý záznam", "IMGTEST"},
    {6781, nullptr, "Predchádzajúci záznam", "IMGTEST"},
    {6780, nullptr, "Ďalší záznam", "IMGTEST"},
    {6783, nullptr, "Posledný záznam", "IMGTEST"},
    {0},
    {6784, nullptr, "Tlač zostavy", "IMGTEST"},
    {6786, nullptr, "Ukončenie programu", "IMGTEST"},
};
// The last number is the id of the parent entry, here 1. Register has no method called
// SERVIS_MONITOR, while Shell has one.
const gui::MenuItemSpec registerContextMenu[] = {
    {1, "Servis"},
    {27907, "Monitor", "SERVIS_MONITOR", nullptr, nullptr, 1},
};
// _KONIEC is also the method of item 6786 in the window's menu, under another id and with another
// handler, so the logs can tell whose method ran.
const gui::MenuItemSpec shellMenu[] = {
    {100, "&Agenda"},
    {101, "Objednávky", "_OBJEDNÁVKY", nullptr, nullptr, 100},
    {102, "Koniec", "_KONIEC", nullptr, nullptr, 100},
};
// clang-format on

class Shell : public gui::ShellWindow
{
public:
    // Entries start with SHELL, so they cannot be mistaken for those of a window that has a method
    // of the same name.
    QStringList calls;
    Shell() : ShellWindow(QStringLiteral("Objednávky"))
    {
        on("SERVIS_MONITOR", [this] { calls << QStringLiteral("SHELL SERVIS_MONITOR"); });
        on("_KONIEC", [this] { calls << QStringLiteral("SHELL _KONIEC"); });
        on("_OBJEDNÁVKY", [this] { calls << QStringLiteral("SHELL _OBJEDNÁVKY"); });
        setMenu(shellMenu);
    }
};

// A test form with a menu, a tool bar and a context menu, whose methods write their own name into
// the log inherited from TestForm. TLACPDF and SERVIS_MONITOR stand in its menus without a handler
// here, which the routing test relies on.
class Register : public TestForm
{
public:
    explicit Register(QWidget *owner) : TestForm(owner)
    {
        setMenu(registerMenu);
        setToolBar(registerToolBar);
        setContextMenu(registerContextMenu);
        for (const char *m : {"RÔZNE_DOPREDU", "RÔZNE_SPÄŤ", "RÔZNE_ZAČIATOK", "RÔZNE_KONIEC", "_TLAČ", "_KONIEC"}) {
            // Each handler keeps its own copy of the name, since it runs long after the loop
            // variable is gone.
            const QString name = QString::fromUtf8(m);
            on(name, [this, name] { calls << name; });
        }
    }
};

// Gives the top entries from left to right with the ampersand of the shortcut letter still in the
// text, so expected titles have to be written with it.
QStringList barTitles(QMenuBar *bar)
{
    QStringList t;
    for (QAction *a : bar->actions())
        t << a->text();
    return t;
}

} // namespace

TEST(GuiMenus, CommandsGoToTheActiveWindowElseToTheShell)
{
    Shell shell;
    shell.show();
    auto *w = new Register(&shell);
    w->showWindow();
    gt::activate(&shell);
    // Three ways lead to the same window: the shell passes a command to its active child, the
    // window runs its own, and a tool bar button triggers one. The three ids turn up in the
    // window's log in this order.
    EXPECT_TRUE(shell.runCommand(6780));
    EXPECT_TRUE(w->runCommand(6784));
    EXPECT_TRUE(w->toolBar()->trigger(6783));
    EXPECT_EQ(w->actions(), QStringList({"RÔZNE_DOPREDU", "_TLAČ", "RÔZNE_KONIEC"}));
    // The window has no method for "Monitor" or "PDF": the first goes on to the shell,
    // the second finds nobody and does nothing.
    EXPECT_TRUE(w->contextMenu()->trigger(27907));
    // True does not mean that a method ran: PDF has none in either window and leaves no entry.
    // False is what a disabled command gives, as the tests below show.
    EXPECT_TRUE(w->runCommand(6785));
    EXPECT_EQ(shell.calls, QStringList({"SHELL SERVIS_MONITOR"}));
    // "Koniec" of the window's menu runs the window's own _KONIEC, not the shell's.
    w->runCommand(6786);
    EXPECT_EQ(w->calls.last(), QStringLiteral("_KONIEC"));
    // Still the single entry from Monitor, so Koniec did not run in both places.
    EXPECT_EQ(shell.calls.size(), 1);
}

TEST(GuiMenus, AcceleratorsRunTheirCommandWhileTheWindowIsActive)
{
    Shell shell;
    shell.show();
    auto *w = new Register(&shell);
    w->showWindow();
    gt::focus((*w)["PRIEZVISKO"]);
    // An accelerator wins over the edit's own use of the key, as on the desktop.
    gt::pressKeyInFocus(Qt::Key_D, Qt::ControlModifier);
    // In a line edit Ctrl+Home would move the cursor, and Ctrl+End below is pressed on a check
    // box; in both places the command runs instead.
    gt::pressKeyInFocus(Qt::Key_Home, Qt::ControlModifier);
    gt::focus((*w)["PRAV"]);
    gt::pressKeyInFocus(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w->actions(), QStringList({"RÔZNE_DOPREDU", "RÔZNE_ZAČIATOK", "RÔZNE_KONIEC"}));
    // Another window's keys do not reach it.
    TestForm other;
    other.showWindow();
    gt::focus(other["PRIEZVISKO"]);
    gt::pressKeyInFocus(Qt::Key_D, Qt::ControlModifier);
    // The count stays at three: the key went to the window that has the focus, and that one has no
    // such accelerator.
    EXPECT_EQ(w->actions().size(), 3);
}

TEST(GuiMenus, AnAcceleratorTableWorksWithoutMenuItems)
{
    // The texts are null, so the table ties ids, methods and keys together and gives nothing to
    // show in a menu.
    const gui::MenuItemSpec keys[] = {
        {6780, nullptr, "RÔZNE_DOPREDU", "Ctrl+D"},
        {6781, nullptr, "RÔZNE_SPÄŤ", "Ctrl+S"},
    };
    TestForm w;
    w.on("RÔZNE_DOPREDU", [&w] { w.calls << QStringLiteral("RÔZNE_DOPREDU"); });
    w.setAccelerators(keys);
    w.showWindow();
    gt::focus(w["PRIEZVISKO"]);
    gt::pressKeyInFocus(Qt::Key_D, Qt::ControlModifier);
    w.disableCommand(6780);
    gt::pressKeyInFocus(Qt::Key_D, Qt::ControlModifier);
    // The key was pressed twice but left one entry, as the command was disabled in between.
    EXPECT_EQ(w.actions(), QStringList({"RÔZNE_DOPREDU"}));
    EXPECT_FALSE(w.isCommandEnabled(6780));
    EXPECT_FALSE(w.runCommand(6780));
    w.enableCommand(6780);
    EXPECT_TRUE(w.runCommand(6780));
    // One entry from the first key press and one from runCommand after enabling; the refused
    // attempts added none.
    EXPECT_EQ(w.actions().size(), 2);
}

// One call by id has to reach the menu item, the tool bar button and the accelerator, since they
// share the command. The key, runCommand and the button's trigger are each tried while it is
// disabled.
TEST(GuiMenus, DisablingACommandDisablesItsItemButtonAndKeyTogether)
{
    Shell shell;
    shell.show();
    auto *w = new Register(&shell);
    w->showWindow();
    w->disableCommand(6780);
    EXPECT_FALSE(w->menu()->isItemEnabled(6780));
    EXPECT_FALSE(w->toolBar()->isButtonEnabled(6780));
    EXPECT_FALSE(w->isCommandEnabled(6780));
    gt::focus((*w)["PRIEZVISKO"]);
    w->calls.clear();
    gt::pressKeyInFocus(Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(w->runCommand(6780));
    EXPECT_FALSE(w->toolBar()->trigger(6780));
    EXPECT_FALSE(w->calls.contains(QStringLiteral("RÔZNE_DOPREDU")));
    w->enableCommand(6780);
    EXPECT_TRUE(w->toolBar()->isButtonEnabled(6780));
    EXPECT_TRUE(w->runCommand(6780));
    // Removing an item by id takes it out of the menu.
    w->menu()->removeItem(6785);
    EXPECT_FALSE(w->menu()->hasItem(6785));
    // The children of 6779 keep their order and only 6785 is missing.
    EXPECT_EQ(w->menu()->itemIds(6779), QList<int>({6780, 6781, 6782, 6783, 6784, 6786}));
    shell.menu()->removeItem(101);
    EXPECT_EQ(shell.menu()->itemIds(100), QList<int>({102}));
}

TEST(GuiMenus, EachMdiChildBringsItsOwnMenuAndToolbar)
{
    Shell shell;
    shell.show();
    EXPECT_EQ(barTitles(shell.menuBar()), QStringList({"&Agenda"}));
    auto *w = new Register(&shell);
    w->showWindow();
    EXPECT_EQ(shell.activeWindow(), w);
    // The child's menu first, the shell's own commands after it, reachable from the child.
    EXPECT_EQ(barTitles(shell.menuBar()), QStringList({"&Rôzne", "&Agenda"}));
    EXPECT_TRUE(w->toolBar()->widget()->isVisible());
    // The buttons stand in the order of the tool bar's table, not of the menu.
    EXPECT_EQ(w->toolBar()->buttonIds(), QList<int>({6782, 6781, 6780, 6783, 6784, 6786}));
    // A child without a menu of its own shows the shell's.
    auto *plain = new TestForm(&shell);
    plain->showWindow();
    EXPECT_EQ(shell.activeWindow(), plain);
    EXPECT_EQ(barTitles(shell.menuBar()), QStringList({"&Agenda"}));
    // A child's tool bar is hidden while another child is active, although its window is still
    // open.
    EXPECT_FALSE(w->toolBar()->widget()->isVisible());
    // Its commands still reach the shell.
    EXPECT_TRUE(shell.runCommand(101));
    EXPECT_EQ(shell.calls, QStringList({"SHELL _OBJEDNÁVKY"}));
    plain->closeWindow();
    // Carries out at once whatever was left to deleteLater on closing, which would otherwise wait
    // for an event loop that the test does not run. After this plain must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Making the first child active again has to bring its menu back in front of the shell's.
    shell.mdiArea()->setActiveSubWindow(w->mdiFrame());
    EXPECT_EQ(barTitles(shell.menuBar()), QStringList({"&Rôzne", "&Agenda"}));
}

TEST(GuiEvents, AnImpossibleDateIsRefusedWhenTheFieldIsLeft)
{
    // Takes the message boxes in place of the user and records them, so the test can read the
    // caption and the text.
    gt::TestPresenter presenter;
    TestForm w;
    w.showWindow();
    gt::type(w["DATUM"], QStringLiteral("31.02.2026"));
    w.calls.clear();
    gt::tab();
    // Pending events are run before the boxes are counted.
    QCoreApplication::processEvents();
    // An assertion, because the next lines read the first box.
    ASSERT_EQ(presenter.boxes().size(), 1u);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Neplatný dátum: 31.02.2026"));
    // The field keeps the focus and the text; nothing pre-validates it.
    EXPECT_TRUE(w["DATUM"].hasFocus());
    EXPECT_EQ(w["DATUM"].text(), QStringLiteral("31.02.2026"));
    EXPECT_FALSE(w.calls.contains(QStringLiteral("PREVALIDATE DATUM")));
    // A possible date passes as before.
    gt::type(w["DATUM"], QStringLiteral("28.02.2026"));
    gt::tab();
    QCoreApplication::processEvents();
    // Still the one box from the impossible date; leaving the field with a real one shows none.
    EXPECT_EQ(presenter.boxes().size(), 1u);
    EXPECT_EQ(w.fieldGet(QStringLiteral("DATUM")).toDate(), QDate(2026, 2, 28));
    EXPECT_TRUE(w.calls.contains(QStringLiteral("PREVALIDATE DATUM")));
}

namespace {

// clang-format off
// Commands straight on the menu bar, as the register and the forms have them, with tool
// bar buttons for the same commands.
const gui::MenuItemSpec barMenu[] = {
    {6779, "&Rôzne"},
    {6780, "Dopredu\tCtrl+D", "RÔZNE_DOPREDU", "Ctrl+D", nullptr, 6779},
    {6784, "Tlač",            "_TLAČ"},
    {6786, "Koniec",          "_KONIEC",       nullptr,  "Ukončenie programu"},
    {26623, "&Návrat",        "OBJOPUSTIŤ",    nullptr,  "Návrat bez zápisu"},
    {26624, "O&K",            "OBJOK",         nullptr,  "Zápis"},
};
// 6780 belongs to an item inside the &Rôzne submenu, the other four to items that stand on the bar
// itself. Both sorts have to work from a button.
const gui::ToolBarSpec barToolBar[] = {
    {6780, nullptr, "Ďalší záznam", "IMGTEST"},
    {6784, nullptr, "Tlač zostavy", "IMGTEST"},
    {6786, nullptr, "Ukončenie programu", "IMGTEST"},
    {26623, nullptr, "Návrat bez zápisu", "IMGTEST"},
    {26624, nullptr, "Zápis", "IMGTEST"},
};
// clang-format on

class BarForm : public TestForm
{
public:
    // The placement is passed on, so one form can be tried both as a child in the shell and as a
    // window with its own menu bar.
    explicit BarForm(QWidget *owner, gui::Placement placement = gui::Placement::Auto) : TestForm(owner, placement)
    {
        setMenu(barMenu);
        setToolBar(barToolBar);
        for (const char *m : {"RÔZNE_DOPREDU", "_TLAČ", "_KONIEC", "OBJOPUSTIŤ", "OBJOK"}) {
            const QString name = QString::fromUtf8(m);
            on(name, [this, name] { calls << name; });
        }
    }
};

// Each item of the bar is drawn with its words in full and no image in their place; after
// the window's own, the items `after` it (the shell's commands beside an MDI child's menu).
void expectWordsOnTheBar(QMenuBar *bar, const QStringList &after = {})
{
    // The bar is given its size and its pending events are run first, because the item widths
    // measured below depend on the finished layout.
    bar->adjustSize();
    QCoreApplication::processEvents();
    const QStringList expected = QStringList{"&Rôzne", "Tlač", "Koniec", "&Návrat", "O&K"} + after;
    QStringList shown;
    for (QAction *a : bar->actions()) {
        shown << a->text();
        EXPECT_TRUE(a->icon().isNull()) << a->text().toStdString();
        // The ampersand only marks the shortcut letter and is not drawn; measured with it, O&K
        // would ask for more room than the word OK takes.
        QString plain = a->text();
        plain.remove(u'&');
        // An item narrower than its text would show it cut off, even though text() still returned
        // it whole.
        EXPECT_GE(bar->actionGeometry(a).width(), bar->fontMetrics().horizontalAdvance(plain))
            << a->text().toStdString();
    }
    EXPECT_EQ(shown, expected);
}

} // namespace

TEST(GuiMenus, MenuItemsShowTheirWordsAndToolBarButtonsTheirImages)
{
    registerTestFormats();
    Shell shell;
    shell.show();
    auto *child = new BarForm(&shell);
    child->showWindow();
    expectWordsOnTheBar(shell.menuBar(), {"&Agenda"});
    // Without an owner and placed at top level, the form carries its own menu bar, found among its
    // children. The child above has its items on the shell's bar, followed by &Agenda.
    BarForm own(nullptr, gui::Placement::TopLevel);
    own.showWindow();
    expectWordsOnTheBar(own.findChild<QMenuBar *>());
    for (gui::ToolBar *bar : {child->toolBar(), own.toolBar()})
        for (int id : bar->buttonIds()) {
            // The tool bar knows actions; the widget that draws one is looked up to see the image
            // on the button itself. It is null if the action has no tool button.
            auto *button = qobject_cast<QToolButton *>(bar->widget()->widgetForAction(bar->button(id)));
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(button->icon().isNull()) << id;
        }
    // A button still runs its menu item and follows its switch.
    EXPECT_TRUE(own.toolBar()->trigger(26624));
    // Switched through the menu this time and not through disableCommand; the button has to follow
    // the item either way.
    own.menu()->enableItem(6784, false);
    EXPECT_FALSE(own.toolBar()->isButtonEnabled(6784));
    EXPECT_FALSE(own.toolBar()->trigger(6784));
    EXPECT_EQ(own.actions(), QStringList({"OBJOK"}));
    // Removed from the menu, the item's button goes too.
    own.menu()->removeItem(6786);
    // Deferred deletions are run now, so that the button is looked up after they have been carried
    // out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(own.toolBar()->button(6786), nullptr);
    EXPECT_EQ(own.toolBar()->buttonIds(), QList<int>({6780, 6784, 26623, 26624}));
}
