#pragma once

// What the windows of one mail ask of the mailbox window that opened them (EMAILWINDOWMAIN
// offers it): they name nothing else of it, so the mailbox window opens them and they call
// back through this alone.

#include <QPointer>
#include <QString>
#include <QWidget>

class MailboxOwner
{
public:
    virtual ~MailboxOwner() = default;
    // The mailbox window itself, for a mail window to see whether it still stands.
    virtual QWidget *mailboxWidget() = 0;
    // The box the list shows (MAILBOX).
    virtual QString mailboxName() const = 0;
    // The record of the list's selected mail; 0 for none.
    virtual int selectedRecord() = 0;
    virtual void ADDADDRESS() = 0;
    virtual bool SENDEMAILS(int record) = 0;
    virtual void createNewMailFromRecord(int mode, int record) = 0;
    virtual void deleteMail(int record) = 0;
    virtual void FILLLISTVIEW(const QString &treeItem = QString()) = 0;
    virtual void closeMailbox() = 0;
};

// The mailbox window as a mail window holds it: false once the mailbox window has closed,
// also after the mail window itself has closed.
class MailboxPointer
{
public:
    MailboxPointer(MailboxOwner *owner = nullptr) : widget_(owner ? owner->mailboxWidget() : nullptr), owner_(owner) {}
    explicit operator bool() const { return widget_ && owner_; }
    MailboxOwner *get() const { return owner_; }
    MailboxOwner *operator->() const { return owner_; }
    QWidget *widget() const { return widget_; }

private:
    QPointer<QWidget> widget_;
    MailboxOwner *owner_;
};
