#pragma once

#include <QString>

class QKeyEvent;
class QLabel;
class QTimer;
class QWidget;

namespace gui {

// What an edit shares about the text a clerk enters into it, however it comes (a key, a paste,
// a drop, an input method).

// A key that types its text (a character, not a command with Ctrl, Alt or the system key).
bool typesText(const QKeyEvent &event);

// The note for a text longer than an edit's limit of `limit` characters.
QString tooLongNote(int limit);

// Why a text entered into an edit with a length limit (typed, pasted, dropped) is refused:
// the edit holding `held` characters, `replaced` of them selected under the cursor, would hold
// more than `limit` with the `entered` ones. Empty when it fits or the edit has no limit
// (`limit` 0). A text is taken whole or refused whole, never cut to fit.
QString lengthRefusal(qsizetype held, qsizetype replaced, qsizetype entered, int limit);

// The note under an edit that says why what was typed, pasted or dropped was refused. It
// beeps, stays until the field takes the next key, is left or a few seconds pass, and never
// changes the field's text.
class RefusalNote
{
public:
    explicit RefusalNote(QWidget *field) : field_(field) {}
    RefusalNote(const RefusalNote &) = delete;
    RefusalNote &operator=(const RefusalNote &) = delete;

    void show(const QString &why);
    void hide();

private:
    QWidget *field_;
    QLabel *label_ = nullptr;
    QTimer *timer_ = nullptr;
};

} // namespace gui
