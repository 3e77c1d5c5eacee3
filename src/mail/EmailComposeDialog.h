#pragma once

// The compose window: a new mail, a reply or a forward, stored in the Outbox and sent.

#include "mail/EmailDialog.h"

class EMAILCOMPOSEDIALOG : public EMAILDIALOG
{
    Q_OBJECT
public:
    EMAILCOMPOSEDIALOG(QWidget *owner, const CEmail &mail, MailboxOwner *mainWindow);

    void SETTOOLBAR();
    void MENUCOMMAND(int command);
    void SENDMAIL();
    void SENDMAILLATER();
    bool ACCEPTANDSAVEEMAIL(bool sendNow = false);
    void ADDATTACHMENT();
    void ATTACHBUTTON() { ADDATTACHMENT(); }
    void DELETEATTACHMENT();
    void PRINTMAIL();
    void TOBUTTON() { __GETADRESS(QStringLiteral("TOMLE")); }
    void CCBUTTON() { __GETADRESS(QStringLiteral("CCMLE")); }
    void BCCBUTTON() { __GETADRESS(QStringLiteral("BCCMLE")); }
    void __GETADRESS(const QString &edit);
    // The record this window stored its mail in (0 before the first store).
    int storedRecord() const { return storedRecord_; }
    // Where PRINTMAIL writes the mail: "Email.txt" in a folder of the process's own in the
    // temporary folder; empty when that folder cannot be made.
    static QString printFilePath();

    static const gui::ControlSpec controls[];

protected:
    bool queryClose() override;

private:
    void endAndCloseMain(bool alsoMain);
    // Tells the clerk that the mail this window stored has gone meanwhile (sent from the
    // Outbox); false when it has not.
    bool toldSentMeanwhile();
    bool sentMeanwhile_ = false; // the last store found the mail sent: nothing stored or sent
    int storedRecord_ = 0;
    QString storedKey_; // the stored mail's identity, which outlives a pack (EMAILSTORE::mailKey)
};
