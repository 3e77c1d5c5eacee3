#pragma once

// The attachment list of a mail window and what it does with a mail's attachments: fill,
// open, save, delete; the file-type icon, the check of a runnable file and the question asked
// before one is opened (ATTACHMENTASKDIALOG).

#include "mail/EmailStore.h"
#include "platform/gui/control.h"
#include "platform/gui/window.h"

#include <QIcon>
#include <QList>
#include <QString>

// The attachment list: one row per attachment of the mail, the row's value its number in
// the mail (from 1).
class ATTACHMENTLISTVIEW
{
public:
    explicit ATTACHMENTLISTVIEW(gui::Control *list) : list_(list) {}
    quint32 FILL(const CEmail &mail);
    void OPEN(CEmail &mail);
    void SAVE(CEmail &mail, const QString &folder);
    void DELETE(CEmail &mail);
    void SELECTALL();
    QList<int> GETSELECTEDARRAY() const; // attachment numbers of the selected rows, in list order
    int GETSELECTEDCOUNT() const { return int(GETSELECTEDARRAY().size()); }

private:
    gui::Control *list_;
};

// Writes attachment n (from 1) of the mail into the folder under a plain file name made
// from the name (net::safeFileName: no folders, no device names); a name from a mail never
// leads outside the folder. Never through a link, never as one of the program's own files
// (INI, key, database: jeSuborProgramu), never short (an attachment whose stored file is
// beyond the bound or cannot be read is refused), and over an existing file only when
// `replace`. The path written, or empty after a failure, with `error` saying why in words
// that follow the file's name and `exists` set when the file is there already.
QString saveAttachmentAs(const CEmail &mail, const QString &folder, const QString &name, int number,
                         bool replace = false, QString *error = nullptr, bool *exists = nullptr);
// The icon of a file type, from the name alone; a null icon when there is none.
QIcon GETASSOCIATEDICON(const QString &fileName, bool large);
// Whether a file is a program or script that opening would run.
bool isRunnableAttachment(const QString &path);

class ATTACHMENTASKDIALOG : public gui::DialogWindow
{
    Q_OBJECT
public:
    ATTACHMENTASKDIALOG(QWidget *owner, const QString &name);
    void BUTTONCLICK(const gui::Event &event);
    void PROCEEDBUTTON();
    void CLOSEBUTTON() { endDialog(0); }
    QString CRESULT;
    static const gui::ControlSpec controls[];
};
