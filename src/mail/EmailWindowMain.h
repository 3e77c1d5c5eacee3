#pragma once

// EMAILWINDOWMAIN: the mailbox window: banner, folder tree, the mail list of the chosen
// box, toolbar, status line and the receive timer, and the commands on the listed mails.
// Receiving and sending themselves: mail/PrenosPosty.

#include "mail/EmailConfigDialog.h"
#include "mail/EmailStore.h"
#include "mail/MailboxOwner.h"
#include "mail/MyPop.h"
#include "mail/PrenosPosty.h"
#include "platform/gui/menu.h"
#include "platform/gui/window.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariant>

class EMAILWINDOWMAIN : public gui::DataWindow, public InternetStatusOwner, public MailTimerOwner, public MailboxOwner
{
    Q_OBJECT
public:
    // The stand-alone start: the client's objects, the store on its order BOXDATE and the
    // window, maximised; the settings dialog when no POP3 password is set. The window
    // closes the store when it closes.
    static EMAILWINDOWMAIN *START();

    explicit EMAILWINDOWMAIN(QWidget *owner = nullptr);
    ~EMAILWINDOWMAIN() override;

    QString MAILBOX = QStringLiteral("ROOT");
    gui::Control &ODCEMAILLISTVIEW() { return (*this)["EMAILLISTVIEW"]; }
    gui::Control &ODCEMAILTREEVIEW() { return (*this)["EMAILTREEVIEW"]; }

    void BUILDTREE();
    void BUILDLIST();
    void FILLLISTVIEW(const QString &treeItem = QString()) override;
    void SETTOOLBAR();
    void SETMENUAVAILABLE(const QString &treeItem = QString());
    void MENUCOMMAND(int command);
    // The window's timer message; 1 when it was the receive timer.
    int dispatchTimer(int id);
    void SETMYTIMER() override;
    void KILLTHETIMER() override;
    bool INTERNETSTATUS(int code, const QString &text) override;
    void CONFIG();
    void ADDADDRESS() override;
    void REGISTEREMAILCLIENT() {}

    // Receiving and sending.
    void SENDRECEIVE();
    void CHECKEMAILS();
    void CHECKEMAILHEADERS();
    // Sends the mails of these record numbers (an empty list: the store's current record
    // is not meant, nothing is sent); true when every one went.
    bool SENDEMAILS(const QList<int> &records, double totalSize);
    bool SENDEMAILS(int record) override;
    void SENDALLMAIL();

    // Commands on the listed mails.
    void EMAILDELETE(int row = -1);
    void DELETESELECTED(int count);
    void DELETESINGLE(int row);
    void EMPTYDELETED();
    void TOGGLEREAD();
    void MAILREAD();
    void FILESAVEAS();
    void SHOWEMAILPROPERTIES();
    void MAILNEWFROM() { __CREATENEWMAILFROM(0); }
    void MAILREPLY() { __CREATENEWMAILFROM(1); }
    void MAILREPLYALL() { __CREATENEWMAILFROM(2); }
    void MAILFORWARD() { __CREATENEWMAILFROM(3); }
    void __CREATENEWMAILFROM(int mode);
    // The same for the mail of a record, whatever the list shows.
    void createNewMailFromRecord(int mode, int record) override;
    // Deletes the mail of a record after the question: for good when it lies in the
    // Deleted box, else moved there.
    void deleteMail(int record) override;
    void REPLYMENU();
    void NEWMAIL();
    void IMPORTMAIL();

    // The record number a list row stands for; 0 for none.
    int recordOfRow(int row);
    // The store standing on the mail of the list's selected row (its row in `row`); null when
    // no mail is selected or it cannot be read.
    EMAILSTORE *vybranyMail(int *row);
    // What the windows of one mail ask of it (MailboxOwner).
    QWidget *mailboxWidget() override { return this; }
    QString mailboxName() const override { return MAILBOX; }
    int selectedRecord() override { return recordOfRow(ODCEMAILLISTVIEW().selectedRow()); }
    void closeMailbox() override { closeWindow(); }
    QTimer &receiveTimer() { return timer_; }
    // Milliseconds until the timer next receives; -1 when no timer runs.
    qint64 receiveDueInMs() const;
    gui::Menu *replyMenu() const { return replyMenu_; }

    static const gui::ControlSpec controls[];

protected:
    bool queryClose() override;

private:
    void TREEVIEWITEMEXPANDED(const gui::Event &event);
    void TREEVIEWSELECTIONCHANGING(const gui::Event &event);
    void TREEVIEWSELECTIONCHANGED(const gui::Event &event);
    void setBanner(const QString &text);
    // Deletes the record for good (in the Deleted box) or moves it there; no commit.
    bool removeOrMove(int record, bool inDeleted);
    EMAILSTORE *store() const;
    void openCompose(CEmail mail, const QString &caption);
    // Receiving and sending for this window's store and list.
    PRENOSPOSTY prenos();

    void armTimerPart();

    QTimer timer_;
    qint64 timerLeftMs_ = 0;    // of the delay, beyond the part the timer now runs
    bool timerChained_ = false; // the delay runs in parts
    gui::Menu *replyMenu_ = nullptr;
    gui::Menu *listMenu_ = nullptr;
    bool ownsStore_ = false;
};

// A new mail's copy of the attachments: their contents read into the mail, so that
// storing it writes files of its own.
void CLONEATTACHMENTS(CEmail &mail);
// The quoted body of a reply or forward.
QString CREATEREPLYBODY(const CEmail &mail);
