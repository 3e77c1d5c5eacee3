#pragma once

// The windows that show one mail: the common base EMAILDIALOG, the compose window, the
// display window with its body control, and the attachment list with its two dialogs.

#include "mail/EmailStore.h"
#include "platform/gui/menu.h"
#include "platform/gui/window.h"

#include <QIcon>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

class EMAILWINDOWMAIN;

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
// from the name; a name from a mail never leads outside the folder. The path written, or
// empty after a failure.
QString saveAttachmentAs(const CEmail &mail, const QString &folder, const QString &name, int number);
// The icon of a file type, from the name alone; a null icon when there is none.
QIcon GETASSOCIATEDICON(const QString &fileName, bool large);
// Whether a file is a program or script that opening would run.
bool isRunnableAttachment(const QString &path);

// The body of a mail: the text written to a private temporary file and shown from it;
// HTML without scripts and without anything fetched from outside the file.
class WEBBROWSER : public QTextBrowser
{
    Q_OBJECT
public:
    explicit WEBBROWSER(QWidget *parent = nullptr);
    bool DISPLAY(const QString &text, bool html);
    WEBBROWSER *HTMLPAGEGOBACK();
    WEBBROWSER *HTMLPAGEGOFORWARD();
    WEBBROWSER *PRINT();
    WEBBROWSER *PRINTPREVIEW();
    WEBBROWSER *PAGESETUP() { return this; }
    WEBBROWSER *GOTOP();
    WEBBROWSER *GOEND();
    QString fileShown() const { return file_; }
    // The places of the body visited through its own links ("#anchor"; empty for the top
    // of the body, where every body starts) and the index of the one shown.
    QStringList history() const { return history_; }
    int historyIndex() const { return historyIndex_; }
    bool OKAY = true;

    // What the body may load: its own file and inline data, nothing else.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    // A link of the body: one to a place in the body is followed; one to anything outside
    // it (another page, a server) is not opened from a mail.
    void followLink(const QUrl &link);
    void showPlace(const QString &anchor);
    QTemporaryDir folder_;
    QString file_;
    QStringList history_;
    int historyIndex_ = -1;
};

class EMAILDIALOG : public gui::DataWindow
{
    Q_OBJECT
public:
    EMAILDIALOG(QWidget *owner, const QString &name, QSize sizeDu, const CEmail &mail, EMAILWINDOWMAIN *mainWindow);

    QPointer<EMAILWINDOWMAIN> OMAINWINDOW;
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
    gui::Menu *listMenu_ = nullptr;
};

class EMAILCOMPOSEDIALOG : public EMAILDIALOG
{
    Q_OBJECT
public:
    EMAILCOMPOSEDIALOG(QWidget *owner, const CEmail &mail, EMAILWINDOWMAIN *mainWindow);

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
    // Where PRINTMAIL wrote the mail (for the print action).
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

class EMAILDISPLAYDIALOG : public EMAILDIALOG
{
    Q_OBJECT
public:
    EMAILDISPLAYDIALOG(QWidget *owner, const CEmail &mail, EMAILWINDOWMAIN *mainWindow);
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
    WEBBROWSER *browser_ = nullptr;
    int record_ = 0;
    QString key_;
    std::unique_ptr<EMAILSTORE> OSERVER;
    gui::Menu *replyMenu_ = nullptr;
};

class ATTACHMENTSDIALOG : public gui::DialogWindow
{
    Q_OBJECT
public:
    ATTACHMENTSDIALOG(QWidget *owner, const CEmail &mail);
    void SAVEBUTTON();
    void OPENBUTTON();
    void SELECTALLBUTTON();
    void SELECTDIR();
    void CLOSEBUTTON() { endDialog(0); }
    CEmail mail;
    static const gui::ControlSpec controls[];
};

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
