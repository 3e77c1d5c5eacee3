#pragma once

// Helpers for tests that drive windows as a user would: real Qt events on real widgets
// (offscreen), so focus changes, pre-validation and handlers run as they do for a user.
// Nothing here links QtTest.

#include "presenter.h"
#include "window.h"

#include <QImage>
#include <deque>
#include <functional>
#include <vector>

namespace gui::testing {

// Answers message boxes from a queue (the default button when the queue is empty), records
// every box shown, drives each modal dialog with the next callback of its queue and answers
// file and folder pickers from theirs. Installs itself on construction and restores the
// previous presenter when destroyed.
class TestPresenter : public Presenter
{
public:
    TestPresenter();
    ~TestPresenter() override;

    void answer(Answer a) { answers_.push_back(a); }
    void answerFile(const QString &path) { files_.push_back(path); }
    // The callback runs while the dialog is shown; it types and clicks and usually ends
    // the dialog. A dialog still running after it is ended with result 0.
    void onDialog(std::function<void(DialogWindow &)> callback) { dialogs_.push_back(std::move(callback)); }

    const std::vector<MessageBox> &boxes() const { return shown_; }
    int dialogsRun() const { return dialogsRun_; }
    int unansweredBoxes() const { return unanswered_; }
    std::vector<QString> captionsAndTexts() const; // "caption: text" of each box
    void clear();

protected:
    Answer showBox(const MessageBox &box) override;
    int showModal(DialogWindow &dialog) override;
    // The next queued file answer, whatever the picker; for OpenMany, several files in it
    // are separated by new lines.
    QStringList showPicker(FilePick what, const FileDialog &dialog) override;

private:
    Presenter *previous_ = nullptr;
    std::deque<Answer> answers_;
    std::deque<QString> files_;
    std::deque<std::function<void(DialogWindow &)>> dialogs_;
    std::vector<MessageBox> shown_;
    int dialogsRun_ = 0;
    int unanswered_ = 0;
};

// Shows the window's top-level window and makes it the active one, so focus works.
void activate(QWidget *window);

// Finding controls.
Control *find(Window &window, const QString &name); // nullptr when missing

// Acting as a user.
void focus(Control &control);                      // as a click into it does
void type(Control &edit, const QString &text);     // focuses, selects all, types the text
inline void clearAndType(Control &edit, const QString &text) { type(edit, text); }
void pressKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void pressKey(Control &control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void pressKeyInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier); // to the focus widget
void tab();                                        // Tab in the focused widget
void click(Control &control);                      // push button, check box, radio button
void tick(Control &checkBox, bool checked);        // clicks when the state differs
void choose(Control &combo, const QString &itemText); // opens nothing: chooses the item as a user does
// Chooses the first item that begins with the text, as choose does; false when none does.
bool chooseBeginning(Control &combo, const QString &begin);
void clickAt(QWidget *widget, QPoint position);
void doubleClickAt(QWidget *widget, QPoint position);
// Drags a text over the widget from another window and lets it go at the position, as the
// desktop sends it.
void dropTextAt(QWidget *widget, QPoint position, const QString &text);

// Reading.
QString captionOf(const Control &control);
bool isShown(const Control &control); // visible as the user would see it (window shown)

// A PNG of the window as it is drawn now.
QImage grab(QWidget *window);
bool savePng(QWidget *window, const QString &path);

} // namespace gui::testing
