#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QMessageBox;

namespace gui {

class DialogWindow;

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// A message box as the system asks for one.
struct MessageBox
{
    QString caption{};
    QString text{};
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    QWidget *owner = nullptr;
};

// What a file dialog asks the user to pick.
enum class FilePick { Open, OpenMany, Save, Folder };

struct FileDialog
{
    QString caption{};
    QString directory{};
    QString filter{};   // "Dokumenty (*.pdf *.doc);;Všetky súbory (*.*)"
    QString fileName{}; // suggested name (save)
    QWidget *owner = nullptr;
};

// Everything that waits for the user goes through one presenter: message boxes, modal
// dialogs, file and folder pickers. The program uses QtPresenter; tests put a
// testing::TestPresenter in its place (see testing.h). Whatever presenter is in place, each
// of them first calls the hook set by setBeforeWaitingOnUser.
class Presenter
{
public:
    virtual ~Presenter();
    Answer messageBox(const MessageBox &box);
    // Shows the dialog modally and returns its result when it ends.
    int runModal(DialogWindow &dialog);
    // The files the user picked (one, except for OpenMany), or the folder; empty: cancelled.
    QStringList pick(FilePick what, const FileDialog &dialog);

    // The pickers by kind; empty: cancelled.
    QString openFileName(const FileDialog &dialog) { return pick(FilePick::Open, dialog).value(0); }
    QStringList openFileNames(const FileDialog &dialog) { return pick(FilePick::OpenMany, dialog); }
    QString saveFileName(const FileDialog &dialog) { return pick(FilePick::Save, dialog).value(0); }
    QString folder(const FileDialog &dialog) { return pick(FilePick::Folder, dialog).value(0); }

protected:
    // What each presenter does to show them.
    virtual Answer showBox(const MessageBox &box) = 0;
    virtual int showModal(DialogWindow &dialog) = 0;
    virtual QStringList showPicker(FilePick what, const FileDialog &dialog) = 0;
};

class QtPresenter : public Presenter
{
public:
    // The box as messageBox shows it, built but not shown: the icon its kind calls for,
    // Slovak button texts, the default button, and wide enough for its whole caption.
    static std::unique_ptr<QMessageBox> buildMessageBox(const MessageBox &box);

protected:
    Answer showBox(const MessageBox &box) override;
    int showModal(DialogWindow &dialog) override;
    QStringList showPicker(FilePick what, const FileDialog &dialog) override;
};

// The presenter in use (a QtPresenter until another is set). setPresenter does not take
// ownership; nullptr restores the QtPresenter.
Presenter &presenter();
void setPresenter(Presenter *presenter);

// Called on the asking thread before each box, modal dialog or picker is shown, whatever the
// presenter: the program ends there what must not wait while the user reads and answers
// (empty: nothing). Not called again while it runs.
void setBeforeWaitingOnUser(std::function<void()> hook);

// Shorthands.
Answer messageBox(const QString &text, const QString &caption, Icon icon = Icon::Information,
                  Buttons buttons = Buttons::Ok, Answer defaultButton = Answer::Ok, QWidget *owner = nullptr);
bool askYesNo(const QString &text, const QString &caption, Answer defaultButton = Answer::Yes,
              QWidget *owner = nullptr);

} // namespace gui
