/*
 * Drives the gui library's modal services and a few small ones without a user. Three tests create
 * a TestPresenter on the stack, queue answers or a dialog callback on it, then call the code that
 * asks, and read back what was recorded. One test calls setPresenter(nullptr) instead and steers
 * the dialog from a timer inside its event loop. AmountDialog is run both ways; its OK handler
 * raises a message box of its own, so boxes and dialogs are met together.
 */
#include "test_window.h"

#include "platform/gui/testing.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

using namespace guitest;
namespace gt = gui::testing;

namespace {

// A small modal dialog: one edit, OK and Cancel.
class AmountDialog : public gui::DialogWindow
{
public:
    static const gui::ControlSpec controls[];
    explicit AmountDialog(QWidget *owner);
    void BTNOK()
    {
        if (value("SUMA").toDouble() <= 0) {
            gui::messageBox(QStringLiteral("Zadajte sumu."), QStringLiteral("Upozornenie"), gui::Icon::Warning,
                            gui::Buttons::Ok, gui::Answer::Ok, this);
            return;
        }
        endDialog(1);
    }
    void BTNZRUS() { endDialog(0); }
    QVariant value(const char *name) { return fieldGet(QString::fromUtf8(name)); }
};

const gui::ControlSpec AmountDialog::controls[] = {
    {100, "FIXEDTEXT1", gui::FixedText, "Suma:", {8, 10, 30, 9}},
    {101, "SUMA", gui::Edit, "", {40, 8, 60, 12}, gui::RightAligned, {.format = "TEST_SK14"}},
    {102, "BTNOK", gui::PushButton, "O&K", {20, 30, 40, 14}},
    {103, "BTNZRUS", gui::PushButton, "&Zrušiť", {64, 30, 40, 14}},
};

AmountDialog::AmountDialog(QWidget *owner) : DialogWindow(owner, QStringLiteral("DLGSUMA"), QSize(112, 50))
{
    // The formats come before the controls, because the SUMA row names TEST_SK14.
    registerTestFormats();
    createControls(controls);
    setCaption(QStringLiteral("Suma"));
    on("BTNOK", &AmountDialog::BTNOK);
    on("BTNZRUS", &AmountDialog::BTNZRUS);
}

} // namespace

TEST(GuiPresenter, BoxesAreAnsweredInOrderAndRecorded)
{
    gt::TestPresenter p;
    p.answer(gui::Answer::No);
    p.answer(gui::Answer::Yes);
    EXPECT_FALSE(gui::askYesNo(QStringLiteral("Vymazať záznam?"), QStringLiteral("Otázka")));
    EXPECT_TRUE(gui::askYesNo(QStringLiteral("Naozaj?"), QStringLiteral("Otázka")));
    EXPECT_EQ(gui::messageBox(QStringLiteral("Chyba spojenia"), QStringLiteral("Chyba"), gui::Icon::Error),
              gui::Answer::Ok); // nothing queued: the default button
    ASSERT_EQ(p.boxes().size(), 3u);
    EXPECT_EQ(p.boxes()[0].buttons, gui::Buttons::YesNo);
    EXPECT_EQ(p.boxes()[2].icon, gui::Icon::Error);
    EXPECT_EQ(p.captionsAndTexts(),
              std::vector<QString>({"Otázka: Vymazať záznam?", "Otázka: Naozaj?", "Chyba: Chyba spojenia"}));
    EXPECT_EQ(p.unansweredBoxes(), 1);
}

TEST(GuiPresenter, AModalDialogIsDrivenByTheTestsCallback)
{
    gt::TestPresenter p;
    TestForm owner;
    owner.showWindow();
    AmountDialog dlg(&owner);
    // Set before showModal(), which does not return until the dialog has ended; the clicks
    // therefore run from inside that call.
    p.onDialog([](gui::DialogWindow &d) {
        // OK with no amount brings a box and keeps the dialog open; then a proper amount.
        gt::click(d["BTNOK"]);
        EXPECT_TRUE(d.isRunning());
        gt::type(d["SUMA"], QStringLiteral("250.5"));
        gt::click(d["BTNOK"]);
    });
    EXPECT_EQ(dlg.showModal(), 1);
    EXPECT_DOUBLE_EQ(dlg.value("SUMA").toDouble(), 250.5); // still readable after it ended
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(p.captionsAndTexts(), std::vector<QString>({"Upozornenie: Zadajte sumu."}));
    // Cancel, and a dialog the callback leaves open, end with 0.
    p.onDialog([](gui::DialogWindow &d) { gt::click(d["BTNZRUS"]); });
    EXPECT_EQ(dlg.showModal(), 0);
    p.onDialog([](gui::DialogWindow &) {});
    EXPECT_EQ(dlg.showModal(), 0);
    EXPECT_EQ(p.dialogsRun(), 3);
}

TEST(GuiPresenter, TheQtPresenterRunsADialogModallyUntilItEnds)
{
    gui::setPresenter(nullptr);
    AmountDialog dlg(nullptr);
    // The zero timer cannot fire before an event loop runs, so its body executes while showModal()
    // is waiting. Without it nothing would end the dialog. 10.0 passes the check in BTNOK, which
    // keeps a second modal box from opening here.
    QTimer::singleShot(0, &dlg, [&dlg] {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.isModal());
        dlg["SUMA"].setValue(10.0);
        dlg.BTNOK();
    });
    EXPECT_EQ(dlg.showModal(), 1);
    EXPECT_FALSE(dlg.isRunning());
}

TEST(GuiPresenter, FilePickersAreAnsweredByTheTest)
{
    gt::TestPresenter p;
    p.answerFile(QStringLiteral("/tmp/scan.pdf"));
    p.answerFile(QStringLiteral("/tmp/vystup"));
    // Answers are used up in order whatever kind of picker asks: the first goes to the open
    // picker, the second to the folder picker, and the third call finds none left.
    EXPECT_EQ(gui::presenter().openFileName({QStringLiteral("Pripojiť scan")}), QStringLiteral("/tmp/scan.pdf"));
    EXPECT_EQ(gui::presenter().folder({QStringLiteral("Priečinok")}), QStringLiteral("/tmp/vystup"));
    EXPECT_TRUE(gui::presenter().saveFileName({QStringLiteral("Uložiť")}).isEmpty()); // cancelled
}

TEST(GuiServices, ClipboardTimerAndPendingEvents)
{
    gui::setClipboardText(QStringLiteral("SELECT * FROM objednavky2026"));
    EXPECT_EQ(gui::clipboardText(), QStringLiteral("SELECT * FROM objednavky2026"));

    TestForm w;
    int ticks = 0;
    w.on("TIMERTICK", [&ticks] { ++ticks; });
    gui::Timer timer(&w, QStringLiteral("TIMERTICK"));
    timer.start(60000);
    EXPECT_TRUE(timer.isActive());
    // The long interval leaves the timer no chance to tick by itself, so the one tick counted
    // comes from fire().
    timer.fire();
    EXPECT_EQ(ticks, 1);
    timer.stop();
    EXPECT_FALSE(timer.isActive());

    bool ran = false;
    QMetaObject::invokeMethod(&w, [&ran] { ran = true; }, Qt::QueuedConnection);
    // A queued call only posts an event; ran stays false until the pending events are processed.
    gui::processPendingEvents();
    EXPECT_TRUE(ran);
}
