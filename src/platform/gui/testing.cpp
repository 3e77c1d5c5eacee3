/*
 * Plays the user's part: TestPresenter answers boxes, dialogs and pickers from queues, and the
 * helpers send key, mouse and drop events straight to widgets. Queues are read first in, first
 * out, so an answer must be queued before the action that asks for it. Events are sent
 * synchronously, and the helpers that send them finish by processing waiting events, so a test can
 * read the result at once. Typing and choosing start with focus(), which calls activate(), because
 * a widget gets keyboard focus only in an active window.
 */
#include "testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>

// The shortcut dispatch that QTest uses for synthesized key presses; exported by QtGui.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace gui::testing {

// The current presenter is remembered in the initializer, before the body replaces it.
TestPresenter::TestPresenter() : previous_(&presenter())
{
    setPresenter(this);
}

// Puts the earlier presenter back only while this one is still installed, so one installed later
// stays in place.
TestPresenter::~TestPresenter()
{
    if (&presenter() == this)
        setPresenter(previous_ == this ? nullptr : previous_);
}

std::vector<QString> TestPresenter::captionsAndTexts() const
{
    std::vector<QString> list;
    for (const MessageBox &b : shown_)
        list.push_back(b.caption + QStringLiteral(": ") + b.text);
    return list;
}

void TestPresenter::clear()
{
    answers_.clear();
    files_.clear();
    dialogs_.clear();
    shown_.clear();
    dialogsRun_ = 0;
    unanswered_ = 0;
}

// The box is recorded before the queue is looked at, so unanswered boxes are in the list too and
// are also counted.
Answer TestPresenter::showBox(const MessageBox &box)
{
    shown_.push_back(box);
    if (answers_.empty()) {
        ++unanswered_;
        return box.defaultButton;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

// Starts no event loop of its own: the dialog is shown, the callback drives it to its end, and the
// result is read straight after.
int TestPresenter::showModal(DialogWindow &dialog)
{
    ++dialogsRun_;
    dialog.beginRun();
    dialog.show();
    activate(&dialog);
    dialog.takeKeyboard();
    if (!dialogs_.empty()) {
        // Taken off the queue before it runs, so a second dialog opened from inside the callback
        // gets the next callback and not this one again.
        auto callback = std::move(dialogs_.front());
        dialogs_.pop_front();
        callback(dialog);
    } else {
        qWarning("gui::testing: a modal dialog %s ran with no callback queued", qPrintable(dialog.name()));
    }
    // With no callback, or one that leaves the dialog open, the run must still end here, or the
    // caller would get back a dialog that is still running.
    if (dialog.isRunning())
        dialog.endDialog(0);
    return dialog.result();
}

QStringList TestPresenter::showPicker(FilePick what, const FileDialog &)
{
    if (files_.empty())
        return {};
    const QString f = files_.front();
    files_.pop_front();
    // Empty parts are dropped: "a\n\nb" gives the two files a and b.
    if (what == FilePick::OpenMany)
        return f.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return f.isEmpty() ? QStringList() : QStringList{f};
}

// ---------------------------------------------------------------------------------------

void activate(QWidget *window)
{
    QWidget *top = window->window();
    if (!top->isVisible())
        top->show();
    if (QGuiApplication::platformName() != u"offscreen")
        top->raise();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    // Lets the activation events arrive before the caller sets focus or sends keys.
    QCoreApplication::processEvents();
}

Control *find(Window &window, const QString &name) { return window.control(name); }

void focus(Control &control)
{
    QWidget *w = control.widget();
    activate(w);
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

static void sendKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    if (!target)
        return;
    // Shortcuts get the key first, as with a real keyboard; when one takes it, the widget must not
    // see the press as well.
    if (qt_sendShortcutOverrideEvent(target, 0, key, modifiers, text))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

static QString keyText(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl and Alt combinations carry no text, so an edit field does not take them for typed
    // letters.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Space: return QStringLiteral(" ");
    default: break;
    }
    // The key's distance from the first of its range gives the character: Key_7 is 7 after Key_0
    // and gives "7"; Key_C is 2 after Key_A and gives "c", or "C" with Shift.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar((modifiers & Qt::ShiftModifier ? u'A' : u'a') + (key - Qt::Key_A)));
    return {};
}

void pressKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    sendKey(target, key, modifiers, keyText(key, modifiers));
    QCoreApplication::processEvents();
}

void pressKey(Control &control, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = control.widget();
    // An editable combo box takes its typing in the inner line edit, so the keys go there.
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        w = c->lineEdit();
    pressKey(w, key, modifiers);
}

void pressKeyInFocus(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // With no widget in focus the target is null and sendKey drops the key.
    pressKey(QApplication::focusWidget(), key, modifiers);
}

void tab() { pressKeyInFocus(Qt::Key_Tab); }

void type(Control &edit, const QString &text)
{
    focus(edit);
    QWidget *w = edit.widget();
    if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
        w = c->lineEdit();
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        // The old text is selected and deleted by keys, so the field sees the same events as when
        // a user clears it.
        sendKey(le, Qt::Key_A, Qt::ControlModifier, {});
        sendKey(le, Qt::Key_Delete, Qt::NoModifier, {});
        le->home(false);
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(w)) {
        sendKey(pe, Qt::Key_A, Qt::ControlModifier, {});
        sendKey(pe, Qt::Key_Delete, Qt::NoModifier, {});
    }
    for (QChar ch : text) {
        // A character with no case below, such as "č", keeps Key_unknown but still carries its
        // text, which is what the edit inserts.
        Qt::Key key = Qt::Key_unknown;
        if (ch == u'\n')
            key = Qt::Key_Return;
        else if (ch.isDigit())
            key = Qt::Key(Qt::Key_0 + ch.digitValue());
        else if (ch.toUpper() >= u'A' && ch.toUpper() <= u'Z')
            key = Qt::Key(Qt::Key_A + (ch.toUpper().unicode() - u'A'));
        else if (ch == u' ')
            key = Qt::Key_Space;
        else if (ch == u'.')
            key = Qt::Key_Period;
        else if (ch == u',')
            key = Qt::Key_Comma;
        else if (ch == u'-')
            key = Qt::Key_Minus;
        else if (ch == u'/')
            key = Qt::Key_Slash;
        const QString t = ch == u'\n' ? QStringLiteral("\r") : QString(ch);
        // These events skip sendKey and its shortcut step, so a typed character cannot set off a
        // shortcut.
        QKeyEvent press(QEvent::KeyPress, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, t);
        QApplication::sendEvent(w, &release);
    }
    QCoreApplication::processEvents();
}

static void mouse(QWidget *w, QEvent::Type type, QPoint pos)
{
    // The buttons state is the one after the event, so a release reports none held.
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void clickAt(QWidget *widget, QPoint position)
{
    activate(widget);
    // An event sent straight to the widget skips Qt's own focus change on a click, so it is made
    // here for widgets that accept it.
    if (widget->focusPolicy() & Qt::ClickFocus)
        widget->setFocus(Qt::MouseFocusReason);
    mouse(widget, QEvent::MouseButtonPress, position);
    mouse(widget, QEvent::MouseButtonRelease, position);
    QCoreApplication::processEvents();
}

void doubleClickAt(QWidget *widget, QPoint position)
{
    clickAt(widget, position);
    mouse(widget, QEvent::MouseButtonPress, position);
    mouse(widget, QEvent::MouseButtonDblClick, position);
    mouse(widget, QEvent::MouseButtonRelease, position);
    QCoreApplication::processEvents();
}

void dropTextAt(QWidget *widget, QPoint position, const QString &text)
{
    // The data can live on the stack because all three events are handled before the function
    // returns.
    QMimeData mime;
    mime.setText(text);
    const auto actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(position, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(position, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(position), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    QCoreApplication::processEvents();
}

void click(Control &control)
{
    QWidget *w = control.widget();
    QPoint at = w->rect().center();
    // A box 100 wide is clicked at x = 8, one 10 wide at x = 5, so the point stays inside a narrow
    // widget.
    if (control.kind() == CheckBox || control.kind() == RadioButton)
        at = QPoint(qMin(8, w->width() / 2), w->height() / 2); // on the indicator
    clickAt(w, at);
}

void tick(Control &checkBox, bool checked)
{
    // A click toggles, so one already in the wanted state is left alone.
    if (checkBox.isChecked() != checked)
        click(checkBox);
}

void choose(Control &combo, const QString &itemText)
{
    auto *c = qobject_cast<QComboBox *>(combo.widget());
    if (!c)
        return;
    focus(combo);
    // Matches the whole text without regard to case; when nothing matches, the focus has moved but
    // the choice stays.
    const int i = c->findText(itemText, Qt::MatchFixedString);
    if (i < 0)
        return;
    // As the list does when the user picks an item: the index changes, then "activated".
    c->setCurrentIndex(i);
    // Setting the index from code does not emit this signal, so it is emitted by hand.
    Q_EMIT c->activated(i);
    QCoreApplication::processEvents();
}

bool chooseBeginning(Control &combo, const QString &begin)
{
    for (int i = 0; i < combo.itemCount(); ++i)
        if (combo.itemText(i).startsWith(begin)) {
            // The prefix test is case-sensitive, but choose then looks up the full text ignoring
            // case.
            choose(combo, combo.itemText(i));
            return true;
        }
    return false;
}

QString captionOf(const Control &control) { return control.caption(); }

bool isShown(const Control &control) { return control.widget() && control.widget()->isVisible(); }

QImage grab(QWidget *window)
{
    QWidget *w = window;
    // Waiting layout and paint work runs first, so the picture shows the current state.
    QCoreApplication::processEvents();
    return w->grab().toImage();
}

bool savePng(QWidget *window, const QString &path) { return grab(window).save(path, "PNG"); }

} // namespace gui::testing
