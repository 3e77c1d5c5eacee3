// What a clerk expects of the desktop: Enter and Escape in dialogs, the keyboard handed to
// a window as it opens and back when a notice window goes, accents above capitals drawn
// whole, a label without room on its line wrapped inside its window, lines as thin as drawn,
// closed combo boxes clear of the fields below, and message boxes with the right icon and a caption that fits.

#include "test_window.h"

#include "platform/gui/testing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QPainter>
#include "support/offscreen_desktop.h"
#include "support/test_paths.h"

#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>

namespace gt = gui::testing;

namespace {

// Two fields, OK (Enter) and Návrat (Escape); the result tells which button ended it.
class KeysDialog : public gui::DialogWindow
{
public:
    static const gui::ControlSpec controls[4];
    explicit KeysDialog(bool enterMovesToNext) : DialogWindow(nullptr, QStringLiteral("DLGKLAVESY"), QSize(150, 60))
    {
        createControls(controls);
        setEnterMovesToNext(enterMovesToNext);
        on("OK", &KeysDialog::OK);
        on("NAVRAT", &KeysDialog::NAVRAT);
    }
    void OK() { endDialog(1); }
    void NAVRAT() { endDialog(2); }
};

const gui::ControlSpec KeysDialog::controls[4] = {
    {100, "PRVE", gui::Edit, "", {8, 8, 60, 12}},
    {101, "DRUHE", gui::Edit, "", {8, 24, 60, 12}},
    {102, "OK", gui::PushButton, "&OK", {80, 40, 30, 14}, gui::DefaultButton},
    {103, "NAVRAT", gui::PushButton, "&Návrat", {114, 40, 30, 14}, gui::CancelButton},
};

struct KeyCase
{
    const char *what;
    bool enterMovesToNext;
    const char *focus; // control that has the focus
    Qt::Key key;
    int result;           // 0: the dialog is still open
    const char *focusAfter; // where the focus is when the dialog stays open
};

} // namespace

TEST(GuiDesktop, EnterPressesTheDefaultButtonAndEscapeTheCancelButton)
{
    const KeyCase cases[] = {
        {"Enter in a field", false, "PRVE", Qt::Key_Return, 1, ""},
        {"keypad Enter in a field", false, "DRUHE", Qt::Key_Enter, 1, ""},
        {"Escape in a field", false, "PRVE", Qt::Key_Escape, 2, ""},
        {"Enter on the focused Návrat", false, "NAVRAT", Qt::Key_Return, 2, ""},
        {"Enter moving to the next field", true, "PRVE", Qt::Key_Return, 0, "DRUHE"},
        {"Enter in the last field before the buttons", true, "DRUHE", Qt::Key_Return, 1, ""},
        {"Escape where Enter moves on", true, "DRUHE", Qt::Key_Escape, 2, ""},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.what);
        gt::TestPresenter presenter;
        KeysDialog dialog(c.enterMovesToNext);
        QString focusAfter;
        presenter.onDialog([&](gui::DialogWindow &d) {
            gt::focus(*d.control(QString::fromUtf8(c.focus)));
            gt::pressKeyInFocus(c.key);
            if (d.isRunning())
                for (gui::Control *ctl : d.allControls())
                    if (ctl->hasFocus())
                        focusAfter = ctl->name();
        });
        EXPECT_EQ(dialog.showModal(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(focusAfter, QString::fromUtf8(c.focusAfter));
        }
    }
}

TEST(GuiDesktop, AWindowTakesTheKeyboardWhenItOpensAndANoticeWindowGivesItBack)
{
    guitest::registerTestFormats();
    gui::ShellWindow shell(QStringLiteral("Shell"));
    shell.show();
    gt::activate(&shell);

    // An MDI child: its first control in tab order gets the keys, with no click first.
    auto *child = new gui::Window(&shell, QStringLiteral("DIETA"), QSize(120, 40));
    const gui::ControlSpec fields[] = {
        {100, "POPIS", gui::FixedText, "Filter:", {4, 4, 30, 9}},
        {101, "FILTER", gui::Edit, "", {36, 4, 60, 12}},
    };
    child->createControls(fields);
    child->showWindow();
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    gt::pressKeyInFocus(Qt::Key_1);
    gt::pressKeyInFocus(Qt::Key_2);
    EXPECT_EQ(child->control(QStringLiteral("FILTER"))->text(), QStringLiteral("12"));

    // A wait window takes the focus while it is shown and hands it back when hidden.
    gui::Window notice(&shell, QStringLiteral("CAKAJ"), QSize(100, 30), {}, gui::Placement::TopLevel);
    notice.showActive();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &notice);
    notice.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &shell);
    gt::pressKeyInFocus(Qt::Key_3);
    EXPECT_EQ(child->control(QStringLiteral("FILTER"))->text(), QStringLiteral("123"));
}

// A dialog that ends while the window system already holds the clerk's window as focused
// (it moved the focus back before the dialog went): nothing tells the program of a change, yet
// the keys go to the window's field at once, with no click.
TEST(GuiDesktop, TheKeysComeBackWhenTheWindowSystemAlreadyFocusesTheClerksWindow)
{
    guitest::registerTestFormats();
    gui::setPresenter(nullptr);
    gui::ShellWindow shell(QStringLiteral("Shell"));
    shell.show();
    gt::activate(&shell);
    auto *child = new gui::Window(&shell, QStringLiteral("DIETA"), QSize(120, 40));
    const gui::ControlSpec fields[] = {{101, "FILTER", gui::Edit, "", {36, 4, 60, 12}}};
    child->createControls(fields);
    child->showWindow();
    QCoreApplication::processEvents();

    gui::DialogWindow dialog(&shell, QStringLiteral("DIALOG"), QSize(100, 40));
    QTimer::singleShot(0, &dialog, [&] {
        // The window system's focus goes back to the shell while the dialog is still the
        // program's active window.
        shell.windowHandle()->requestActivate();
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(&dialog);
        ASSERT_EQ(QGuiApplication::focusWindow(), shell.windowHandle());
        dialog.endDialog(1);
    });
    EXPECT_EQ(dialog.showModal(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &shell);
    gt::pressKeyInFocus(Qt::Key_4);
    EXPECT_EQ(child->control(QStringLiteral("FILTER"))->text(), QStringLiteral("4"));
}

// A child window opens inside the shell's area: one placed partly outside is moved in, its
// right side and close box first; one wider than the area stands at its left edge.
TEST(GuiDesktop, AChildWindowOpensInsideTheShellsArea)
{
    gui::ShellWindow shell(QStringLiteral("Shell"));
    shell.showMaximized();
    gt::activate(&shell);
    const QRect area = shell.mdiArea()->viewport()->rect();
    ASSERT_FALSE(area.isEmpty());

    auto *aside = new gui::Window(&shell, QStringLiteral("BOKOM"), QSize(40, 20));
    aside->moveTo(area.width() - 10, area.height() - 10);
    aside->showWindow();
    EXPECT_TRUE(area.contains(aside->mdiFrame()->geometry()));

    auto *wide = new gui::Window(&shell, QStringLiteral("SIROKE"), QSize(40, 20));
    wide->mdiFrame()->setMinimumSize(area.width() + 50, 50);
    wide->moveTo(30, 30);
    wide->showWindow();
    EXPECT_EQ(wide->mdiFrame()->geometry().topLeft(), QPoint(0, 30));
}

// On a desktop of two screens side by side, of several sizes, every window opens wholly on
// the screen of the clerk's window, wherever on it that window stands: a dialog, a window of
// its own, a wait window placed over the clerk's window, a dialog larger than the screen
// (scrolling its form) and the report preview (sized for that screen). Each desktop is the
// offscreen platform's, in a program of its own.
TEST(GuiDesktop, EveryWindowOpensWhollyOnTheScreenOfTheClerksWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const char *const desktops[] = {"1280x1024+1920x1080", "1920x1200+1366x768", "1440x900+1600x1000"};
    for (const char *desktop : desktops) {
        SCOPED_TRACE(desktop);
        const QString screens = QString::fromLatin1(desktop);
        QProcess station;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SCREENS"), screens);
        station.setProcessEnvironment(env);
        const QString config = dir.filePath(screens + QStringLiteral(".json"));
        station.start(testpaths::binaryDir() + QStringLiteral("/tests/stations/screens-station"),
                      testpaths::offscreenDesktop(config, screens.split(u'+')));
        // A generous limit for a loaded machine, not a measurement.
        ASSERT_TRUE(station.waitForFinished(180000));
        const QString output = QString::fromUtf8(station.readAllStandardOutput());
        EXPECT_EQ(station.exitCode(), 0) << output.toStdString() << station.readAllStandardError().toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("screen 2 "))) << output.toStdString();
    }
}

namespace {

// Rows of the image that hold any dark pixel.
int inkRows(const QImage &image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST(GuiDesktop, AccentsAboveCapitalsAndDescendersAreDrawnWhole)
{
    struct Label
    {
        const char *text;
        gui::DuRect rect;
        gui::Options options;
        gui::FontSpec font;
    };
    const Label labels[] = {
        {"RČ / IČO", {4, 4, 40, 8}, gui::Bold, {"MS Sans Serif", 8, true}},
        {"PSČ, mesto", {4, 16, 50, 8}, gui::Bold, {"MS Sans Serif", 7, true}},
        {"IČO:", {4, 28, 26, 10}, gui::RightAligned, {}},
        {"IČ DPH:", {4, 40, 30, 8}, gui::NoOption, {"Arial", 8, true}},
        {"DIČ:", {4, 52, 26, 8}, gui::Centered, {"Tahoma", 8, false}},
        {"ŽĽŤŠĎ gjpy", {4, 64, 60, 8}, gui::Bold, {"MS Shell Dlg", 8, true}},
    };
    gui::Window window(nullptr, QStringLiteral("NAVESTIA"), QSize(120, 80), {}, gui::Placement::TopLevel);
    window.setBackground(gui::Color::White);
    for (const Label &l : labels) {
        SCOPED_TRACE(l.text);
        auto *c = window.createControl(
            gui::ControlSpec{0, l.text, gui::FixedText, l.text, l.rect, l.options, {.font = l.font}});
        window.show();
        QCoreApplication::processEvents();
        auto *label = static_cast<QLabel *>(c->widget());
        // The same text drawn where nothing can cut it.
        QImage free(label->width() + 40, label->height() * 4, QImage::Format_RGB32);
        free.fill(Qt::white);
        QPainter p(&free);
        p.setFont(label->font());
        p.setPen(Qt::black);
        p.drawText(QPoint(20, label->height() * 2), QString::fromUtf8(l.text));
        p.end();
        QImage shown(label->size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        label->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(inkRows(shown), inkRows(free)) << "label " << label->width() << "x" << label->height();
    }
}

TEST(GuiDesktop, MessageBoxesFitTheirCaptionAndShowTheirKindsIcon)
{
    const struct
    {
        gui::Icon icon;
        QMessageBox::Icon shown;
    } kinds[] = {
        {gui::Icon::Information, QMessageBox::Information},
        {gui::Icon::Warning, QMessageBox::Warning},
        {gui::Icon::Error, QMessageBox::Critical},
        {gui::Icon::Question, QMessageBox::Question},
    };
    for (const auto &k : kinds) {
        gui::MessageBox box{QStringLiteral("Výmaz OBJEDNÁVKY: OBJEDNÁVKA č. 3"), QStringLiteral("OK?"), k.icon};
        auto mb = gui::QtPresenter::buildMessageBox(box);
        mb->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(mb->icon(), k.shown);
        QFont title = QApplication::font("QMdiSubWindowTitleBar");
        title.setBold(true);
        EXPECT_GE(mb->width(), QFontMetrics(title).horizontalAdvance(box.caption) + 100);
        if (k.icon == gui::Icon::Question)
            gt::savePng(mb.get(), (testpaths::binaryDir() + QStringLiteral("/gui_message_box.png")));
        mb->hide();
    }
    // "Áno", "Nie" and "Zrušiť" each with an Alt letter of its own.
    gui::MessageBox question{QStringLiteral("Výmaz OBJEDNÁVKY"), QStringLiteral("OBJEDNÁVKA č. --> 3"),
                             gui::Icon::Question, gui::Buttons::YesNoCancel, gui::Answer::No};
    auto mb = gui::QtPresenter::buildMessageBox(question);
    QStringList letters;
    for (QAbstractButton *b : mb->buttons()) {
        const QString key = QKeySequence::mnemonic(b->text()).toString();
        EXPECT_FALSE(key.isEmpty()) << b->text().toStdString();
        EXPECT_FALSE(letters.contains(key)) << key.toStdString();
        letters << key;
    }
    EXPECT_EQ(letters.size(), 3);
    EXPECT_EQ(static_cast<QAbstractButton *>(mb->defaultButton()), mb->button(QMessageBox::No));
}

namespace {

// A form with fields of every kind the Tab key meets, declared out of id order: the ids
// give the order, read-only, hidden, disabled and left-out fields are passed by.
class TabDialog : public gui::DialogWindow
{
public:
    static const gui::ControlSpec controls[10];
    TabDialog() : DialogWindow(nullptr, QStringLiteral("DLGTAB"), QSize(200, 90))
    {
        guitest::registerTestFormats();
        createControls(controls);
    }
};

const gui::ControlSpec TabDialog::controls[10] = {
    {107, "POZN", gui::MultiLineEdit, "", {8, 50, 100, 20}},
    {100, "MENO", gui::Edit, "", {8, 8, 60, 12}},
    {102, "CISLO", gui::Edit, "", {8, 22, 40, 12}, gui::ReadOnly},
    {103, "DATUM", gui::Edit, "", {50, 22, 50, 12}, gui::NoOption, {.format = "TEST_DATUM"}},
    {101, "SKRYTE", gui::Edit, "", {70, 8, 40, 12}, gui::Hidden},
    {104, "SPOLU", gui::Edit, "", {104, 22, 50, 12}, gui::ReadOnly | gui::RightAligned, {.format = "TEST_SK14"}},
    {105, "PRAV", gui::CheckBox, "Právnická osoba", {8, 36, 70, 10}},
    {106, "VYNECHANE", gui::Edit, "", {80, 36, 40, 12}, gui::NoTabStop},
    {108, "ZAKAZANE", gui::Edit, "", {110, 50, 40, 12}, gui::Disabled},
    {109, "OK", gui::PushButton, "OK", {160, 70, 30, 14}, gui::DefaultButton},
};

// The names of the controls Tab visits from the focused one until it comes back round.
QStringList tabWalk(gui::Window &window)
{
    QStringList names;
    for (int i = 0; i < 20; ++i) {
        QString name;
        for (gui::Control *c : window.allControls())
            if (c->hasFocus())
                name = c->name();
        if (names.contains(name))
            break;
        names << name;
        gt::tab();
    }
    return names;
}

} // namespace

TEST(GuiDesktop, TabOrderFollowsTheIdsAndPassesByFieldsThatCannotBeTyped)
{
    TabDialog d;
    d.showWindow();
    gt::activate(&d);
    EXPECT_TRUE(d["MENO"].hasFocus()); // the first stop takes the keys when the window opens
    EXPECT_EQ(tabWalk(d), QStringList({"MENO", "DATUM", "PRAV", "POZN", "OK"}));
    // A field opened for typing becomes a stop; closed again, it is passed by.
    d["CISLO"].setReadOnly(false);
    d["SKRYTE"].show();
    gt::focus(d["MENO"]);
    EXPECT_EQ(tabWalk(d), QStringList({"MENO", "SKRYTE", "CISLO", "DATUM", "PRAV", "POZN", "OK"}));
    d["CISLO"].setReadOnly(true);
    gt::focus(d["MENO"]);
    EXPECT_EQ(tabWalk(d), QStringList({"MENO", "SKRYTE", "DATUM", "PRAV", "POZN", "OK"}));
    // A click still reaches a read-only field, so its text can be copied.
    gt::clickAt(d["SPOLU"].widget(), QPoint(4, 4));
    EXPECT_TRUE(d["SPOLU"].hasFocus());
}

TEST(GuiDesktop, ATabSequenceGivesTheOrderTheIdsDoNotAndTheControlsItLeavesOutFollowByTheirIds)
{
    TabDialog d;
    static const char *const sequence[] = {"OK", "POZN", "PRAV"};
    d.setTabSequence(sequence);
    d.showWindow();
    gt::activate(&d);
    EXPECT_TRUE(d["MENO"].hasFocus()); // the window still opens in its first field by id
    EXPECT_EQ(tabWalk(d), QStringList({"MENO", "DATUM", "OK", "POZN", "PRAV"}));
}

namespace {

// A field, a choice of three buttons in a group and OK.
class ChoiceDialog : public gui::DialogWindow
{
public:
    static const gui::ControlSpec controls[6];
    ChoiceDialog() : DialogWindow(nullptr, QStringLiteral("DLGVOLBA"), QSize(160, 80)) { createControls(controls); }
};

const gui::ControlSpec ChoiceDialog::controls[6] = {
    {100, "MENO", gui::Edit, "", {8, 8, 60, 12}},
    {101, "DRUH", gui::RadioGroup, "Osoba", {8, 22, 80, 44}},
    {102, "DRUH_F", gui::RadioButton, "Fyzická", {14, 32, 60, 10}, gui::NoOption, {.group = "DRUH", .value = "F"}},
    {103, "DRUH_P", gui::RadioButton, "Právnická", {14, 42, 60, 10}, gui::NoOption, {.group = "DRUH", .value = "P"}},
    {104, "DRUH_Z", gui::RadioButton, "Zamestnanec", {14, 52, 60, 10}, gui::NoOption, {.group = "DRUH", .value = "Z"}},
    {105, "OK", gui::PushButton, "OK", {120, 60, 30, 14}, gui::DefaultButton},
};

} // namespace

TEST(GuiDesktop, TheButtonsOfAGroupAreOneTabStopOnTheChosenButton)
{
    ChoiceDialog d;
    d.showWindow();
    gt::activate(&d);
    // Nothing chosen: the first button.
    EXPECT_EQ(tabWalk(d), QStringList({"MENO", "DRUH_F", "OK"}));
    // Chosen by the program: Tab comes to the chosen button and leaves the group with the next.
    d["DRUH"].setValue(QStringLiteral("P"));
    gt::focus(d["MENO"]);
    EXPECT_EQ(tabWalk(d), QStringList({"MENO", "DRUH_P", "OK"}));
    // The arrow keys choose another, and Tab comes back to that one.
    gt::focus(d["MENO"]);
    gt::tab();
    gt::pressKeyInFocus(Qt::Key_Down);
    EXPECT_EQ(d["DRUH"].value().toString(), QStringLiteral("Z"));
    gt::focus(d["MENO"]);
    EXPECT_EQ(tabWalk(d), QStringList({"MENO", "DRUH_Z", "OK"}));
    d["DRUH"].setValue(QStringLiteral("F"));
    gt::focus(d["OK"]);
    EXPECT_EQ(tabWalk(d), QStringList({"OK", "MENO", "DRUH_F"}));
}

TEST(GuiDesktop, TypingIntoAFieldWithAPictureStartsAtItsFirstPlace)
{
    struct Case
    {
        const char *what;
        const char *field;
        const char *before; // the value set by the program ("" for none)
        bool byTab;         // reached with Tab from the field before it, else clicked at its right end
        const char *keys;
        const char *shown;
    };
    const Case cases[] = {
        {"a click into an empty postcode", "PSC", "", false, "04001", "040 01"},
        {"a click into an empty date", "DATUM", "", false, "15022026", "15.02.2026"},
        // Reached with Tab, the whole value is selected and the first key replaces it.
        {"Tab into a filled postcode", "PSC", "123 45", true, "04", "04    "},
        {"Tab into a filled date", "DATUM", "01.01.2025", true, "3", "3 .  .    "},
        {"a click into a filled postcode keeps the place clicked", "PSC", "123 45", false, "9", "123 45"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        guitest::TestForm w;
        w.showWindow();
        gt::activate(&w);
        gui::Control &field = w[QString::fromUtf8(c.field)];
        const QString before = QString::fromUtf8(c.before);
        if (field.fieldSpec().isDate() && !before.isEmpty())
            field.setValue(QDate::fromString(before, QStringLiteral("dd.MM.yyyy")));
        else if (!before.isEmpty())
            field.setValue(before);
        if (c.byTab) {
            gui::Control *previous = nullptr;
            for (gui::Control *k : w.allControls()) {
                if (k == &field)
                    break;
                if (k->widget()->focusPolicy() & Qt::TabFocus && k->isVisible() && k->isEnabled())
                    previous = k;
            }
            ASSERT_NE(previous, nullptr);
            gt::focus(*previous);
            gt::tab();
            ASSERT_TRUE(field.hasFocus());
        } else {
            QWidget *e = field.widget();
            gt::clickAt(e, QPoint(e->width() - 3, e->height() / 2));
        }
        for (QChar k : QString::fromUtf8(c.keys))
            gt::pressKeyInFocus(Qt::Key(Qt::Key_0 + k.digitValue()));
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown));
    }
}

TEST(GuiDesktop, AnEmptyDateThatCannotBeTypedShowsEmpty)
{
    guitest::registerTestFormats();
    gui::Window w(nullptr, QStringLiteral("DATUMY"), QSize(120, 40), {}, gui::Placement::TopLevel);
    const gui::ControlSpec fields[] = {
        {100, "DATZVEREJ", gui::Edit, "", {4, 4, 50, 12}, gui::ReadOnly, {.format = "TEST_DATUM"}},
        {101, "PSC", gui::Edit, "", {4, 20, 40, 12}, gui::ReadOnly, {.picture = "XXX XX"}},
    };
    w.createControls(fields);
    w.show();
    gui::Control &date = w[QStringLiteral("DATZVEREJ")];
    gui::Control &psc = w[QStringLiteral("PSC")];
    EXPECT_EQ(date.text(), QString());
    EXPECT_EQ(psc.text(), QString());
    EXPECT_EQ(static_cast<QLineEdit *>(date.widget())->displayText(), QString());
    date.setValue(QDate(2026, 2, 15));
    psc.setValue(QStringLiteral("040 01"));
    EXPECT_EQ(date.text(), QStringLiteral("15.02.2026"));
    EXPECT_EQ(date.value().toDate(), QDate(2026, 2, 15));
    EXPECT_EQ(psc.text(), QStringLiteral("040 01"));
    // Opened for typing and closed again, the value stays as it was.
    date.setReadOnly(false);
    EXPECT_EQ(date.text(), QStringLiteral("15.02.2026"));
    date.setReadOnly(true);
    EXPECT_EQ(date.value().toDate(), QDate(2026, 2, 15));
    date.setValue(QDate());
    EXPECT_EQ(date.text(), QString());
    date.setReadOnly(false);
    EXPECT_TRUE(date.value().toDate().isNull());
    EXPECT_FALSE(date.isModified());
}

TEST(GuiDesktop, ALabelWithoutRoomWrapsInsideTheWindowALineStaysThinAndAClosedComboLeavesTheFieldBelowFree)
{
    const gui::FontSpec heading{"Microsoft Sans Serif", 10, true};
    gui::Window w(nullptr, QStringLiteral("HLAVICKA"), QSize(200, 70), {}, gui::Placement::TopLevel);
    const gui::ControlSpec controls[] = {
        {100, "CMB", gui::ComboBox, "", {4, 4, 120, 80}, gui::DropDown, {.font = {"Courier New", 8, false}}},
        {101, "POD", gui::Edit, "", {4, 18, 60, 12}},
        {102, "TXTSUMA", gui::FixedText, "Suma ", {2, 44, 40, 12}, gui::RightAligned, {.font = heading}},
        {103, "SUMA", gui::Edit, "", {50, 42, 60, 14}, gui::RightAligned, {.font = heading}},
        {104, "CIARA", gui::FixedText, "", {4, 62, 150, 1}, gui::NoOption, {.background = gui::Color::Blue}},
    };
    w.createControls(controls);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w[QStringLiteral("CMB")].widget()->geometry().intersects(w[QStringLiteral("POD")].widget()->geometry()));
    // A line keeps the box the table gives it.
    EXPECT_EQ(w[QStringLiteral("CIARA")].widget()->geometry(), w.dialogUnits().rect(4, 62, 150, 1));

    gui::Control &label = w[QStringLiteral("TXTSUMA")];
    auto *l = static_cast<QLabel *>(label.widget());
    const QRect before = l->geometry();
    const QFont full = l->font();
    label.setCaption(QStringLiteral("Suma objednávky :"));
    QCoreApplication::processEvents();
    // Inside the window, its right edge where the table puts it, the text whole in its lines.
    EXPECT_TRUE(w.form()->rect().contains(l->geometry())) << l->x() << "," << l->y();
    EXPECT_EQ(l->geometry().right(), before.right());
    EXPECT_TRUE(l->wordWrap());
    const QRect lines = QFontMetrics(l->font()).boundingRect(l->contentsRect(), int(l->alignment()) | Qt::TextWordWrap,
                                                            l->text());
    EXPECT_TRUE(l->rect().contains(lines)) << lines.width() << "x" << lines.height() << " in " << l->width() << "x" << l->height();
    EXPECT_FALSE(l->geometry().intersects(w[QStringLiteral("SUMA")].widget()->geometry()));
    // A caption that fits takes its line and its font back.
    label.setCaption(QStringLiteral("Suma "));
    EXPECT_FALSE(l->wordWrap());
    EXPECT_EQ(l->font(), full);
    EXPECT_EQ(l->geometry().bottom(), before.bottom());
}
