/*
 * Shows the attachments of one mail and lets the user open the selected ones or save them to a
 * folder. The constructor builds the window, fills the list and proposes a folder; after that the
 * handlers do the work by wrapping the same list control in a short-lived ATTACHMENTLISTVIEW. That
 * wrapper holds nothing but the control's pointer, so the selection lives in the control between
 * clicks. The folder is likewise kept only as the text of LOCATION.
 */
#include "mail/AttachmentsDialog.h"
#include "mail/AttachmentList.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "mail/Contacts.h"
#include "mail/Container.h"
#include "mail/EmailConfig.h"
#include "mail/MailCommon.h"
#include "mail/ProgressWindow.h"
#include "platform/gui/images.h"
#include "platform/gui/presenter.h"
#include "platform/gui/status_bar.h"
#include "platform/net/dialer.h"
#include "platform/net/storage.h"
#include "platform/os/desktop.h"
#include "platform/os/paths.h"
#include "platform/rt/text.h"
#include "platform/rt/files.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QTextDocument>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

const gui::ControlSpec ATTACHMENTSDIALOG::controls[] = {
    {100, "SAVEBUTTON", gui::PushButton, "&Save", {202, 9, 59, 16}},
    {101, "OPENBUTTON", gui::PushButton, "&Open", {202, 32, 59, 14}},
    {102, "SELECTALLBUTTON", gui::PushButton, "&Select All", {200, 93, 58, 15}},
    {103, "CLOSEBUTTON", gui::PushButton, "&Close", {200, 115, 58, 15}},
    {104, "LOCATION", gui::Edit, "", {13, 155, 229, 13}, gui::NoOption, {.textLimit = 100}},
    {105, "ATTACHMENTS", gui::ListView, "", {10, 9, 182, 121}, gui::MultiSelect | gui::ShowSelectionAlways | gui::NoHeader},
    {106, "FIXEDTEXT1", gui::FixedText, "Save to:", {13, 140, 32, 10}},
    {107, "SELECTDIR", gui::PushButton, "...", {242, 155, 16, 13}},
};

ATTACHMENTSDIALOG::ATTACHMENTSDIALOG(QWidget *owner, const CEmail &mail)
    : DialogWindow(owner, QStringLiteral("ATTACHMENTSDIALOG"), {271, 173}, {"MS Shell Dlg", 8}), mail(mail)
{
    createControls(controls);
    // Tab walks the dialog as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"ATTACHMENTS", "SAVEBUTTON", "OPENBUTTON", "SELECTALLBUTTON",
                                                "CLOSEBUTTON", "LOCATION", "SELECTDIR"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Save Attachments"));
    setWindowIcon(gui::icon(QStringLiteral("AAP_EMAIL_ICON")));
    on("SAVEBUTTON", &ATTACHMENTSDIALOG::SAVEBUTTON);
    on("OPENBUTTON", &ATTACHMENTSDIALOG::OPENBUTTON);
    on("SELECTALLBUTTON", &ATTACHMENTSDIALOG::SELECTALLBUTTON);
    on("SELECTDIR", &ATTACHMENTSDIALOG::SELECTDIR);
    on("CLOSEBUTTON", &ATTACHMENTSDIALOG::CLOSEBUTTON);
    // A double-click in the list runs the same handler as the Open button, so both act on the
    // selected rows.
    on("LISTVIEWMOUSEBUTTONDOUBLECLICK", &ATTACHMENTSDIALOG::OPENBUTTON);
    (*this)["ATTACHMENTS"].addColumn(QStringLiteral("FILESATTACHED"), QStringLiteral("Attached Files"), 40);
    // The parameter hides the member of the same name here, hence this->mail. The member is held
    // by value because OPEN and SAVE take a non-const mail while the caller hands over a const
    // one.
    ATTACHMENTLISTVIEW(&(*this)["ATTACHMENTS"]).FILL(this->mail);
    // Saved only where the workstation's own INI says (EMAIL_ULOZENIE_PRILOH) or the clerk
    // chooses here: the mail settings' folder is a row of the office database.
    QString location = nastavenieStanice(QStringLiteral("EMAIL_ULOZENIE_PRILOH"));
    // One backslash at the end is dropped, so "D:\Prilohy\" is shown as "D:\Prilohy"; an empty
    // setting leaves the field blank.
    if (location.endsWith(QLatin1Char('\\')))
        location.chop(1);
    (*this)["LOCATION"].setValue(location);
}

void ATTACHMENTSDIALOG::SAVEBUTTON()
{
    // The folder is read at the click, so typed text counts as much as a chosen folder. It is not
    // checked here: a blank field reaches SAVE as an empty string.
    ATTACHMENTLISTVIEW(&(*this)["ATTACHMENTS"]).SAVE(mail, rt::rightTrim((*this)["LOCATION"].text()));
}

void ATTACHMENTSDIALOG::OPENBUTTON()
{
    ATTACHMENTLISTVIEW(&(*this)["ATTACHMENTS"]).OPEN(mail);
}

void ATTACHMENTSDIALOG::SELECTALLBUTTON()
{
    ATTACHMENTLISTVIEW(&(*this)["ATTACHMENTS"]).SELECTALL();
}

void ATTACHMENTSDIALOG::SELECTDIR()
{
    gui::FileDialog dialog;
    dialog.owner = this;
    dialog.caption = QStringLiteral("Select Attachment Folder");
    dialog.directory = rt::rightTrim((*this)["LOCATION"].text());
    // With no folder in the field the picker starts at the root of the file system.
    if (dialog.directory.isEmpty())
        dialog.directory = QDir::rootPath();
    // An empty answer means no folder was picked; the field then keeps what it had.
    const QString chosen = gui::presenter().folder(dialog);
    if (!chosen.isEmpty())
        (*this)["LOCATION"].setValue(chosen);
    (*this)["LOCATION"].setFocus();
}
