#pragma once

// Message and question boxes, the notice, wait and progress windows, the small input
// dialogs and the text helpers the whole system uses.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "platform/gui/control.h"
#include "platform/gui/window.h"


// ---------------------------------------------------------------------------------------
// Text helpers

// The text cut to its first `width` characters, or filled on the right (LEFTJUSTIFY) / on
// the left (RIGHTJUSTIFY) with the fill to exactly `width` characters.
QString LEFTJUSTIFY(const QString &text, int width, const QString &fill = QStringLiteral(" "));
QString RIGHTJUSTIFY(const QString &text, int width, const QString &fill = QStringLiteral(" "));
// The number rounded to whole units (half away from zero).
double ZAOKRDUALSK(double value);
// A value of any type as the message boxes show it: a text unchanged, nil "NIL", a number
// "[N]" and its text, a date "[D]" and dd.mm.yyyy, anything else
// (a logical too) "[?]".
QString oztText(const QVariant &value);
// A global temporary table of this user in this process: "##" + the stem, the login's
// letters, digits and underscores, and the process id, so that no two workstations' or
// instances' tables meet.
QString tabulkaProcesu(const QString &zaklad);

// ---------------------------------------------------------------------------------------
// Boxes

// A modal message box with the caption and the text, each of any type. An OK button and
// the icon of druhBoxu(caption); Yes and No buttons with the question icon when
// G_MESSAGE_QUIT_OPTION is "ano". The caller goes
// on whatever the answer.
void OZT(const QVariant &caption, const QVariant &text = QVariant());
void OZT(const QString &caption, const QString &text);
// A Yes/No question box owned by the shell window, question icon, Yes the default.
// True on Yes.
bool OZNAMOTAZKA(const QString &caption = QStringLiteral("Upozornenie"),
                 const QString &text = QStringLiteral("Chceš pokračovať ?"));
// The box of a command whose window is not part of this build yet.
void nedostupne(const QString &command);
// Opens a stored file (an attachment, a scan, a document from the archive) with the
// desktop's program for its type. Only a local document file opens; an address, a folder,
// a program, a script or a file of an unknown type is refused with a box under the
// caption, and so is a missing file. True when the file was handed to the desktop.
bool otvorUlozenySubor(const QString &path, const QString &caption);

// A box with an explicit icon and owner, used by the helpers above and by SHOWERROR.
enum class TypBoxu { Informacia, Otazka, Upozornenie, Chyba };
void ukazBox(QWidget *owner, const QString &caption, const QString &text, TypBoxu icon);
// The icon a plain box of that caption calls for: an error for "Chyba...", a warning for
// "Upozornenie" and "Pozor", else information.
TypBoxu druhBoxu(const QString &caption);
// A Yes/No box with the question icon; true on Yes.
bool otazkaBox(QWidget *owner, const QString &caption, const QString &text, bool yesDefault);
// The text to the clipboard (the SQL trace).
void schranka(const QString &text);

// ---------------------------------------------------------------------------------------
// Where the small windows of a work stand

// The window the clerk works in, for a small window of a work of `vlastnik` (a wait, a
// notice): the owner's top-level window, or, while that is not shown yet (a page being built
// before its window places it), the first shown one of its owners; the active window when
// none is.
QWidget *oknoPrace(QWidget *vlastnik);
// Puts the small window in the middle of the window `nad`, not in a corner of the screen; in
// the middle of the screen while no window of the program is shown (none given).
void postavDoStredu(QWidget *okno, QWidget *nad);

// ---------------------------------------------------------------------------------------
// The notice window "Čakaj - pracujem" (G_NOTICE_WINDOW), modeless.
class INFOZNAM : public gui::Window
{
    Q_OBJECT
public:
    explicit INFOZNAM(QWidget *owner = nullptr);
    static const gui::ControlSpec controls[];
    // Shows the window at 200,200 of its owner: text1 in the lower centred line (the time
    // hh:mm:ss when empty), text2 in the upper area (today's date when empty), with the
    // focus.
    INFOZNAM *INFO(const QVariant &text1 = QVariant(), const QVariant &text2 = QVariant());
    void HIDE() { hide(); }
    void EXIT() { hide(); }
    QString upperText() const;
    QString lowerText() const;
};

// The wait window (G_WAIT_WINDOW), modeless: two lines, each the current time when not
// given.
class HODINYOKNO : public gui::Window
{
    Q_OBJECT
public:
    explicit HODINYOKNO(QWidget *owner = nullptr);
    static const gui::ControlSpec controls[];
    HODINYOKNO *INFO(const QVariant &text1 = QVariant(), const QVariant &text2 = QVariant());
    void HIDE() { hide(); }
    QString line1() const;
    QString line2() const;
};

// The progress window of long recomputations, "Čakaj pracujem", two lines.
class HODINYTEST : public gui::Window
{
    Q_OBJECT
public:
    explicit HODINYTEST(QWidget *owner = nullptr);
    static const gui::ControlSpec controls[];
    HODINYTEST *INFO(const QVariant &text1 = QVariant(), const QVariant &text2 = QVariant());
    void ENABLEMAXBOX(bool on);
    void ENABLEMINBOX(bool on);
    void ENABLESYSTEMMENU(bool on);
    void ENDWINDOW();
    QString line1() const;
    QString line2() const;

private:
    void setFlag(Qt::WindowType flag, bool on);
};

// A modal text panel: Courier New 8 on light yellow, "OK", "Zobraz cez write", "Návrat".
class INFOPANEL : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit INFOPANEL(QWidget *owner = nullptr);
    static const gui::ControlSpec controls[];
    void NAPLN(const QString &caption, const QString &text);
    int Show() { return showModal(); }
    void OK() { endDialog(1); }
    void NÁVRAT() { endDialog(0); }
    // Writes the text to a file in the temporary folder and opens it in the desktop's
    // text editor; returns the file written.
    QString ZOBRAZCEZWRITE();
    QString text() const;
};

// The input dialog of one text: caption and start text are the argument.
class DIALOG1 : public gui::DialogWindow
{
    Q_OBJECT
public:
    DIALOG1(QWidget *owner, const QString &text);
    static const gui::ControlSpec controls[];
    void OK();
    void NÁVRAT();
};
// Shows DIALOG1 owned by the shell; the answer is in G_DIALOG_RESULT1 ("_NAVRAT" when
// cancelled or left empty).
void FDIALOG1(const QString &text);

// "Zadaj parcelu": two texts into G_DIALOG_RESULT1 and G_DIALOG_RESULT2.
class DIALOG2 : public gui::DialogWindow
{
    Q_OBJECT
public:
    DIALOG2(QWidget *owner, const QString &value1, const QString &value2);
    static const gui::ControlSpec controls[];
    void OK();
    void NÁVRAT();
};
void FDIALOG2(const QString &value1, const QString &value2);

// "Zadaj obdobie": two dates into G_PERIOD_FROM and G_PERIOD_TO.
class DIALOGODDO : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit DIALOGODDO(QWidget *owner);
    static const gui::ControlSpec controls[];
    void NAPLNODDO(const QDate &from, const QDate &to);
    void OK();
    void NÁVRAT();
};
void FDIALOGODDO();

// The centre choice: the user narrows the active restriction to centres of the year.
class VYBERHS : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit VYBERHS(QWidget *owner);
    static const gui::ControlSpec controls[];
    void BTNOK();
    void BTNZRUSVYBER();
};

// The working-period choice: the working year (never below 2009).
class VYBEROBDOBIA : public gui::DialogWindow
{
    Q_OBJECT
public:
    explicit VYBEROBDOBIA(QWidget *owner);
    static const gui::ControlSpec controls[];
    void BTNOK();
};

// ---------------------------------------------------------------------------------------
// List views

// Adds a column with that name, width in average characters of the list's font and
// caption, right-aligned when asked; width 0 hides it. Returns the window.
gui::Window *PRIDAJCOLUMN(gui::Window *window, gui::Control &list, const QString &name, int width,
                          const QString &caption, bool right = false);
// Finds the row whose TMST column equals the key and selects it; its 1-based number, or 1
// (with a box, the first row selected) when none does.
int MYSEEK(gui::Control &list, const QString &key);
