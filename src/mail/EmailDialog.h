#pragma once

// The common base of the windows that show one mail (EMAILCOMPOSEDIALOG, EMAILDISPLAYDIALOG):
// the mail, its attachment list and body, and the mailbox window that opened it, reached
// through what it offers them (mail/MailboxOwner.h).

#include "mail/EmailStore.h"
#include "mail/MailboxOwner.h"
#include "platform/gui/menu.h"
#include "platform/gui/window.h"

#include <span>

// Recipients as the address edits show them ("a, b"), and back (";" and line ends taken for
// ",").
QString joinRecipients(const QStringList &list);
QStringList splitRecipients(const QString &text);

class EMAILDIALOG : public gui::DataWindow
{
    Q_OBJECT
public:
    EMAILDIALOG(QWidget *owner, const QString &name, QSize sizeDu, const CEmail &mail, MailboxOwner *mainWindow);

    // The mailbox window that opened this one; nullptr when there is none or it has closed.
    MailboxOwner *OMAINWINDOW() const { return mailbox_ ? mailbox_.get() : nullptr; }
    CEmail OEMAIL;
    quint32 NATTACHMENTS = 0;
    gui::Control *OATTACHLABEL = nullptr;
    gui::Control *OATTACHMENTLIST = nullptr;
    QWidget *OBODY = nullptr;
    int NLISTLEFT = 0;

    void __RESIZEBODY();
    void SETATTACHMENTS();
    void OPENBUTTON();
    void SAVEBUTTON();
    void SELECTALLBUTTON();
    void ADDRESSBOOK();
    void FILESAVEAS();
    // Ends the window without ending anything behind it (send-later, Esc).
    void closeQuietly();

protected:
    bool quietClose_ = false;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void attachListMenu(std::span<const gui::MenuItemSpec> items);
    void placeBody(QWidget *body);

private:
    MailboxPointer mailbox_;
    gui::Menu *listMenu_ = nullptr;
};
