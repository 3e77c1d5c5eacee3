// What a clerk expects of the desktop: Enter and Escape in dialogs, the keyboard handed to
// a window as it opens and back when a notice window goes, accents above capitals drawn
// whole, and message boxes with the right icon and a caption that fits.

#include "test_window.h"

#include "platform/gui/testing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>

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
            gt::savePng(mb.get(), QStringLiteral(OBJEDNAVKY_BINARY_DIR "/gui_message_box.png"));
        mb->hide();
    }
}
