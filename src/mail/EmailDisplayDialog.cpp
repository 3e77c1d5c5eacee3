/*
 * Shows one mail read-only and turns the clerk's commands into actions on it. The constructor
 * builds the controls, fills them from OEMAIL and keeps the mail's record number and key. Toolbar
 * buttons raise events named "_CMD" plus a number, which all lead to MENUCOMMAND. Replying,
 * forwarding, sending and deleting first ask currentRecord where the mail stands now, then hand
 * that number to the mailbox window. Paging and printing go to the body control and need no
 * record.
 */
#include "mail/EmailDisplayDialog.h"
#include "mail/AttachmentsDialog.h"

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

namespace {

constexpr gui::FontSpec labelFont{"Microsoft Sans Serif", 8, true};

} // namespace

// The names are the keys by which the constructor looks the controls up, so a renamed row must be
// renamed there too. The "Fixed Text" captions are replaced when the window opens. The body has no
// row here because the constructor creates it separately.
const gui::ControlSpec EMAILDISPLAYDIALOG::controls[] = {
    {100, "FROM_FT", gui::FixedText, "From:", {4, 1, 34, 10}, gui::NoOption, {.font = labelFont}},
    {101, "FROMTEXT", gui::FixedText, "Fixed Text", {40, 1, 139, 10}, gui::StretchWidth},
    {102, "DATE_FT", gui::FixedText, "Date:", {182, 1, 25, 10}, gui::AnchorRight, {.font = labelFont}},
    {103, "DATETEXT", gui::FixedText, "Fixed Text", {207, 1, 43, 10}, gui::AnchorRight},
    {104, "TO_FT", gui::FixedText, "To:", {4, 14, 34, 10}, gui::NoOption, {.font = labelFont}},
    {105, "TOMLE", gui::MultiLineEdit, "", {40, 13, 211, 12}, gui::ReadOnly | gui::StretchWidth | gui::NoBorder},
    {106, "CC_FT", gui::FixedText, "Cc:", {4, 27, 34, 10}, gui::NoOption, {.font = labelFont}},
    {107, "CCMLE", gui::MultiLineEdit, "", {40, 26, 211, 12}, gui::ReadOnly | gui::StretchWidth | gui::NoBorder},
    {108, "SUBJECT_FT", gui::FixedText, "Subject:", {4, 40, 34, 10}, gui::NoOption, {.font = labelFont}},
    {109, "SUBJECTTEXT", gui::FixedText, "Fixed Text", {40, 40, 211, 10}, gui::StretchWidth},
    {110, "ATTACH_FT", gui::FixedText, "Attach:", {5, 53, 33, 10}, gui::NoOption, {.font = labelFont}},
    {111, "ATTACHMENTS", gui::ListView, "", {40, 52, 211, 16}, gui::MultiSelect | gui::NoBorder | gui::NoHeader},
};

EMAILDISPLAYDIALOG::EMAILDISPLAYDIALOG(QWidget *owner, const CEmail &mail, MailboxOwner *mainWindow)
    : EMAILDIALOG(owner, QStringLiteral("EMAILDISPLAYDIALOG"), {252, 175}, mail, mainWindow)
{
    createControls(controls);
    // A new toolbar command needs its number both here and in MENUCOMMAND. The number is captured
    // by value because the loop variable is gone by the time the event arrives.
    for (int command : {40444, 26766, 26767, 40446, 40447, 40458, 40448, 40457, 40449, 40452, 40453, 40454, 40455})
        on(QStringLiteral("_CMD%1").arg(command), [this, command] { MENUCOMMAND(command); });
    on("MAILREPLY", &EMAILDISPLAYDIALOG::MAILREPLY);
    on("MAILREPLYALL", &EMAILDISPLAYDIALOG::MAILREPLYALL);
    // Paired with UNREGISTER in the destructor.
    if (mailWindows())
        mailWindows()->REGISTER(this);
    OATTACHLABEL = &(*this)["ATTACH_FT"];
    OATTACHMENTLIST = &(*this)["ATTACHMENTS"];
    browser_ = new WEBBROWSER((*this)["SUBJECTTEXT"].widget()->parentWidget());
    browser_->show();
    placeBody(browser_);
    attachListMenu(SAVEATTACHMENTSCONTEXTMENU());
    setCaption(QStringLiteral(" Email Client"));
    statusBar()->showTime(true);
    // Must be set before SETTOOLBAR, which offers the Attachments button only when the count is
    // not 0.
    NATTACHMENTS = quint32(OEMAIL.attachments.size());
    SETTOOLBAR();
    useDesignSizeAsMinimum();
    // The mail shown is fixed now: its record is kept, whatever the mailbox window's list
    // shows later.
    if (OMAINWINDOW()) {
        // With 0 here no store is opened and key_ stays empty; currentRecord then returns 0
        // without a message.
        record_ = OMAINWINDOW()->selectedRecord();
        if (record_) {
            OSERVER = std::make_unique<EMAILSTORE>();
            OSERVER->server().setOrder(QStringLiteral("BOXDATE"));
            // The key is read from the record the store stands on, so the move comes first. The
            // store stays there for the stored date read below.
            OSERVER->server().goTo(record_);
            key_ = OSERVER->mailKey();
        }
    }
    (*this)["FROMTEXT"].setCaption(OEMAIL.from());
    // A mail whose header has no date shows the day it was stored.
    QDate date = OEMAIL.date.date();
    // Without a stored record an invalid date stays invalid, and its text is empty.
    if (!date.isValid() && OSERVER)
        date = OSERVER->server().get(QStringLiteral("E_DATE")).toDate();
    (*this)["DATETEXT"].setCaption(date.toString(QStringLiteral("dd.MM.yyyy")));
    (*this)["TOMLE"].setValue(joinRecipients(OEMAIL.to));
    (*this)["CCMLE"].setValue(joinRecipients(OEMAIL.cc));
    (*this)["SUBJECTTEXT"].setCaption(OEMAIL.subject);
    // HTML wins when the mail has both forms; with neither, nothing is passed to the body control.
    if (!OEMAIL.bodyHtml.isEmpty())
        browser_->DISPLAY(OEMAIL.bodyHtml, true);
    else if (!OEMAIL.body.isEmpty())
        browser_->DISPLAY(OEMAIL.body, false);
    (*this)["ATTACHMENTS"].addColumn(QStringLiteral("FILESATTACHED"), QStringLiteral("Attached Files"), 30);
    SETATTACHMENTS();
    resize(640, 350);
    __RESIZEBODY();
}

EMAILDISPLAYDIALOG::~EMAILDISPLAYDIALOG()
{
    if (mailWindows())
        mailWindows()->UNREGISTER(this);
}

void EMAILDISPLAYDIALOG::SETTOOLBAR()
{
    // Without a mailbox window the name is empty and the Reply and Fwd buttons are used. A mail in
    // BOX02 with one attachment gets Send, then Del and Attachments, then the paging, printing and
    // Close groups.
    const QString box = OMAINWINDOW() ? OMAINWINDOW()->mailboxName() : QString();
    std::vector<gui::ToolBarSpec> buttons;
    if (box == u"BOX04")
        buttons.push_back({40446, "New", "New email", nullptr, "_CMD40446"});
    else if (box == u"BOX02")
        buttons.push_back({40447, "Send", "Send Email", nullptr, "_CMD40447"});
    else {
        buttons.push_back({40444, "Reply", "Reply to sender/all", nullptr, "_CMD40444"});
        buttons.push_back({40446, "Fwd", "Forward message", nullptr, "_CMD40446"});
    }
    buttons.push_back({0});
    buttons.push_back({40449, "Del", "Delete Email", nullptr, "_CMD40449"});
    if (NATTACHMENTS)
        buttons.push_back({40458, "Attachments", "Open, Save Attachments", nullptr, "_CMD40458"});
    buttons.push_back({0});
    buttons.push_back({40454, "Back Pge", "Previous Internet Page", nullptr, "_CMD40454"});
    buttons.push_back({40455, "Fwd Page", "Next Internet Page", nullptr, "_CMD40455"});
    buttons.push_back({0});
    buttons.push_back({40448, "Print", "Print Email", nullptr, "_CMD40448"});
    buttons.push_back({40457, "Preview", "Preview Email", nullptr, "_CMD40457"});
    buttons.push_back({0});
    buttons.push_back({40453, "Close", "Close Email", nullptr, "_CMD40453"});
    setToolBar(buttons);
}

void EMAILDISPLAYDIALOG::MENUCOMMAND(int command)
{
    switch (command) {
    case 40444: REPLYMENU(); break;
    case 26766: MAILREPLY(); break;
    case 26767: MAILREPLYALL(); break;
    // One number serves two buttons: New in BOX04, Fwd elsewhere.
    case 40446:
        if (OMAINWINDOW() && OMAINWINDOW()->mailboxName() == u"BOX04")
            MAILNEWFROM();
        else
            MAILFORWARD();
        break;
    case 40447: SENDMAIL(); break;
    case 40458: ATTACHBUTTON(); break;
    case 40448: PRINTMAIL(); break;
    case 40457: PREVIEWMAIL(); break;
    case 40449: DELETEMAIL(); break;
    case 40452: ADDRESSBOOK(); break;
    case 40453: closeWindow(); break;
    case 40454: browser_->HTMLPAGEGOBACK(); break;
    case 40455: browser_->HTMLPAGEGOFORWARD(); break;
    default: break;
    }
}

void EMAILDISPLAYDIALOG::REPLYMENU()
{
    // Built at the first use and kept for later ones. The leading :: is needed because this method
    // hides the free function of the same name.
    if (!replyMenu_)
        replyMenu_ = new gui::Menu(this, ::REPLYMENU(), this);
    SHOWBUTTONMENU(toolBar(), 40444, replyMenu_);
}

// A result other than 0 also proves that the mailbox window and the shared store exist; DELETEMAIL
// and SENDMAIL use both without testing again.
int EMAILDISPLAYDIALOG::currentRecord()
{
    if (!record_ || !OMAINWINDOW() || !G_MAIL_STORE)
        return 0;
    // Found by its key: a pack of EMAIL.DBF since the window opened renumbers the records,
    // and the number it opened with may now be another mail's.
    const int record = G_MAIL_STORE->findMail(record_, key_);
    if (!record) {
        gui::messageBox(QStringLiteral("Email sa v schránke už nenachádza - bol medzitým vymazaný."), QStringLiteral("Email"),
                        gui::Icon::Information, gui::Buttons::Ok, gui::Answer::Ok, this);
        return 0;
    }
    // The next search starts from the number found now.
    record_ = record;
    return record;
}

// Replies, forwards and the new mail are made from the mail this window shows, not from
// whatever the mailbox window's list has selected by now.
void EMAILDISPLAYDIALOG::novyZoZobrazeneho(int druh)
{
    // Both values are fetched before the window closes, so nothing below closeWindow touches a
    // member. The window closes even when the mail is gone. The values of druh are 0 for a new
    // mail from this one, 1 for a reply, 2 for a reply to all and 3 for a forward.
    const MailboxPointer main(OMAINWINDOW());
    const int record = currentRecord();
    closeWindow();
    if (main && record)
        main->createNewMailFromRecord(druh, record);
}

void EMAILDISPLAYDIALOG::MAILREPLY()
{
    novyZoZobrazeneho(1);
}

void EMAILDISPLAYDIALOG::MAILREPLYALL()
{
    novyZoZobrazeneho(2);
}

void EMAILDISPLAYDIALOG::MAILFORWARD()
{
    novyZoZobrazeneho(3);
}

void EMAILDISPLAYDIALOG::MAILNEWFROM()
{
    novyZoZobrazeneho(0);
}

void EMAILDISPLAYDIALOG::DELETEMAIL()
{
    // The list is refilled after the deletion so that it no longer shows the mail. The window
    // closes in either case.
    if (const int record = currentRecord()) {
        OMAINWINDOW()->deleteMail(record);
        OMAINWINDOW()->FILLLISTVIEW();
    }
    closeWindow();
}

void EMAILDISPLAYDIALOG::SENDMAIL()
{
    const int record = currentRecord();
    if (!record)
        return;
    net::Dialer *dialer = mailDialer();
    // Without a dialer the mail is sent with no connection check; a failed check ends here, before
    // anything is sent.
    if (dialer && !dialer->verifyConnection())
        return;
    // The window stays open after sending, so the key is read again below; later commands would
    // otherwise search by the old one.
    OMAINWINDOW()->SENDEMAILS(record);
    if (dialer)
        dialer->hangUp();
    // A sent mail carries the header it went with: the window keeps its mail by that.
    if (G_MAIL_STORE && G_MAIL_STORE->server().goTo(record))
        key_ = G_MAIL_STORE->mailKey();
}

void EMAILDISPLAYDIALOG::ATTACHBUTTON()
{
    // The attachments of the mail shown here.
    ATTACHMENTSDIALOG dialog(this, OEMAIL);
    // Works on OEMAIL alone, so attachments can be opened even when the stored record is gone.
    dialog.showModal();
}

void EMAILDISPLAYDIALOG::PRINTMAIL()
{
    browser_->PRINT();
}

void EMAILDISPLAYDIALOG::PREVIEWMAIL()
{
    browser_->PRINTPREVIEW();
}
