#pragma once

// The display window: one received or stored mail, its body and attachments, and the
// replies, forwards and deletion made from it.

#include "mail/EmailDialog.h"
#include "mail/WebBrowser.h"

#include <memory>

class EMAILDISPLAYDIALOG : public EMAILDIALOG
{
    Q_OBJECT
public:
    EMAILDISPLAYDIALOG(QWidget *owner, const CEmail &mail, MailboxOwner *mainWindow);
    ~EMAILDISPLAYDIALOG() override;

    void SETTOOLBAR();
    void MENUCOMMAND(int command);
    void REPLYMENU();
    void MAILREPLY();
    void MAILREPLYALL();
    void MAILFORWARD();
    void MAILNEWFROM();
    void DELETEMAIL();
    void SENDMAIL();
    void ATTACHBUTTON();
    void PRINTMAIL();
    void PREVIEWMAIL();

    WEBBROWSER *webBrowser() const { return browser_; }
    // The record of the mail shown (0 when it was opened without a selected mail), as it
    // stood when the window opened or last acted; the window finds its mail by its key.
    int record() const { return record_; }
    gui::Menu *replyMenu() const { return replyMenu_; }

    static const gui::ControlSpec controls[];

private:
    // The record that holds this window's mail now, found by its key in the mailbox
    // window's store; 0, after a box saying so, when the mail is gone.
    int currentRecord();
    // Closes the window and has the mailbox window make a new mail of the kind (0 new from,
    // 1 reply, 2 reply to all, 3 forward) from the mail this window shows.
    void novyZoZobrazeneho(int druh);
    WEBBROWSER *browser_ = nullptr;
    int record_ = 0;
    QString key_;
    std::unique_ptr<EMAILSTORE> OSERVER;
    gui::Menu *replyMenu_ = nullptr;
};
