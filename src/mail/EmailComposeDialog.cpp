/*
 * Lets the user write a mail, attach files to it, print it, and send it now or leave it in the
 * Outbox. The fields are filled from OEMAIL when the window opens and read back into it on saving,
 * while attachments go into OEMAIL directly. Sending goes through the store: the mail is first
 * written to the Outbox, and the mailbox window then transmits that record. The record number and
 * key are kept, so that a repeated attempt reuses the same Outbox mail. G_MAIL_COMPOSE_FULL
 * chooses between the full form and a restricted one, whose closing normally closes the mailbox
 * window too.
 */
#include "mail/EmailComposeDialog.h"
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
#include <QTemporaryDir>
#include <QTextDocument>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

namespace {

// The last field of a button is the event name that the constructor connects to MENUCOMMAND, so a
// new button also needs its number in the constructor's loop and a case in the switch.
const gui::ToolBarSpec composeButtonsFull[] = {
    {40447, "Pošli email", "Pošli email", nullptr, "_CMD40447"},
    {0},
    {40458, "Vlož prílohu", "Vlož prílohu", nullptr, "_CMD40458"},
    {40448, "Print", "Print Email", nullptr, "_CMD40448"},
    {0},
    {40453, "Koniec", "Koniec", nullptr, "_CMD40453"},
};
// The same commands without printing, for the restricted form.
const gui::ToolBarSpec composeButtonsRestricted[] = {
    {40447, "Pošli email", "Pošli email", nullptr, "_CMD40447"},
    {0},
    {40458, "Vlož prílohu", "Vlož prílohu", nullptr, "_CMD40458"},
    {0},
    {40453, "Koniec", "Koniec", nullptr, "_CMD40453"},
};

} // namespace

const gui::ControlSpec EMAILCOMPOSEDIALOG::controls[] = {
    {100, "TOMLE", gui::MultiLineEdit, "", {43, 0, 139, 12}, gui::StretchWidth | gui::WantReturn,
     {.background = gui::Color(255, 255, 255)}},
    {101, "CCMLE", gui::MultiLineEdit, "", {43, 13, 139, 12}, gui::StretchWidth | gui::WantReturn},
    {102, "BCCMLE", gui::MultiLineEdit, "", {43, 26, 139, 12}, gui::StretchWidth | gui::WantReturn},
    {103, "SUBJECTSLE", gui::Edit, "", {43, 39, 139, 12}, gui::StretchWidth},
    {104, "ATTACHMENTS", gui::ListView, "", {43, 52, 139, 16}, gui::MultiSelect | gui::NoBorder | gui::NoHeader},
    {105, "TOBUTTON", gui::PushButton, "&TO:", {0, 0, 43, 12}},
    {106, "CCBUTTON", gui::PushButton, "&CC:", {0, 13, 43, 12}},
    {107, "BCCBUTTON", gui::PushButton, "&BCC:", {0, 26, 43, 12}},
    {108, "ATTACHBUTTON", gui::PushButton, "&Attach:", {0, 52, 43, 12}},
    {109, "SUBJECT_FT", gui::FixedText, "Subject:", {0, 41, 42, 10}, gui::Centered,
     {.font = {"Microsoft Sans Serif", 8, true}}},
    {110, "BODY", gui::MultiLineEdit, "", {0, 91, 182, 83}, gui::WantReturn | gui::VerticalScroll,
     {.font = {"Courier New", 8, false}}},
};

EMAILCOMPOSEDIALOG::EMAILCOMPOSEDIALOG(QWidget *owner, const CEmail &mail, MailboxOwner *mainWindow)
    : EMAILDIALOG(owner, QStringLiteral("EMAILCOMPOSEDIALOG"), {182, 175}, mail, mainWindow)
{
    createControls(controls);
    // Tab walks each line from its button to its field, then the text.
    static const char *const tabOrder[] = {"TOBUTTON", "TOMLE", "CCBUTTON", "CCMLE", "BCCBUTTON", "BCCMLE",
                                                "SUBJECTSLE", "ATTACHBUTTON", "ATTACHMENTS", "BODY"};
    setTabSequence(tabOrder);
    // Each number becomes an event name, for example 40447 becomes _CMD40447, and leads to
    // MENUCOMMAND. The list also covers 40456 and 40452, which neither toolbar table offers.
    for (int command : {40447, 40456, 40448, 40452, 40458, 40453})
        on(QStringLiteral("_CMD%1").arg(command), [this, command] { MENUCOMMAND(command); });
    on("TOBUTTON", &EMAILCOMPOSEDIALOG::TOBUTTON);
    on("CCBUTTON", &EMAILCOMPOSEDIALOG::CCBUTTON);
    on("BCCBUTTON", &EMAILCOMPOSEDIALOG::BCCBUTTON);
    on("ATTACHBUTTON", &EMAILCOMPOSEDIALOG::ATTACHBUTTON);
    on("DELETEATTACHMENT", &EMAILCOMPOSEDIALOG::DELETEATTACHMENT);
    OATTACHLABEL = &(*this)["ATTACHBUTTON"];
    OATTACHMENTLIST = &(*this)["ATTACHMENTS"];
    placeBody((*this)["BODY"].widget());
    attachListMenu(COMPOSEEMAILCONTEXTMENU());
    setCaption(QStringLiteral(" Nový Email"));
    statusBar()->showTime(true);
    SETTOOLBAR();
    useDesignSizeAsMinimum();
    (*this)["BODY"].setValue(OEMAIL.body);
    (*this)["TOMLE"].setValue(joinRecipients(OEMAIL.to));
    (*this)["CCMLE"].setValue(joinRecipients(OEMAIL.cc));
    (*this)["BCCMLE"].setValue(joinRecipients(OEMAIL.bcc));
    (*this)["SUBJECTSLE"].setValue(OEMAIL.subject);
    (*this)["ATTACHMENTS"].addColumn(QStringLiteral("FILESATTACHED"), QStringLiteral("Attached Files"), 30);
    // The list needs its column before the attachments the mail already carries are shown in it.
    SETATTACHMENTS();
    resize(500, 300);
    if (!G_MAIL_COMPOSE_FULL) {
        (*this)["TOBUTTON"].disable();
        (*this)["TOMLE"].setReadOnly(true);
        (*this)["CCBUTTON"].disable();
        (*this)["CCMLE"].disable();
        (*this)["BCCBUTTON"].hide();
        (*this)["BCCMLE"].hide();
    }
    __RESIZEBODY();
}

// Gives the path of the print file, or an empty string when the folder could not be created, which
// PRINTMAIL checks. The folder is static: it is made at the first call, shared by later ones, and
// removed with its content when the static object is destroyed at exit.
QString EMAILCOMPOSEDIALOG::printFilePath()
{
    // A folder of this process's own in the temporary folder (its owner's alone, a new one
    // with a name nobody foresees): a file or a link someone placed in the shared temporary
    // folder is never written through.
    static QTemporaryDir folder(GETTEMPFILEPATH() + QStringLiteral("posta-XXXXXX"));
    return folder.isValid() ? folder.filePath(QStringLiteral("Email.txt")) : QString();
}

void EMAILCOMPOSEDIALOG::SETTOOLBAR()
{
    if (G_MAIL_COMPOSE_FULL)
        setToolBar(composeButtonsFull);
    else
        setToolBar(composeButtonsRestricted);
}

void EMAILCOMPOSEDIALOG::MENUCOMMAND(int command)
{
    switch (command) {
    case 40447: SENDMAIL(); break;
    case 40456: SENDMAILLATER(); break;
    case 40448: PRINTMAIL(); break;
    case 40452: ADDRESSBOOK(); break;
    case 40458: ATTACHBUTTON(); break;
    // Leaving the restricted form by this command takes the mailbox window along.
    case 40453: endAndCloseMain(!G_MAIL_COMPOSE_FULL); break;
    default: break;
    }
}

void EMAILCOMPOSEDIALOG::endAndCloseMain(bool alsoMain)
{
    // Fetched before closeWindow(), so that what follows relies on a local pointer and not on this
    // window. It is tested again after the close, because the mailbox window may have gone in the
    // meantime.
    const MailboxPointer main(OMAINWINDOW());
    closeWindow();
    if (alsoMain && main)
        main->closeMailbox();
}

// Does not refuse a close; it only arranges for the mailbox window to follow where that is wanted.
bool EMAILCOMPOSEDIALOG::queryClose()
{
    // In the restricted form the mailbox window goes with the compose window, except after
    // send-later and Esc.
    if (!G_MAIL_COMPOSE_FULL && OMAINWINDOW() && !quietClose_) {
        const MailboxPointer main(OMAINWINDOW());
        // Queued, so the mailbox closes from the event loop once the handling of this close has
        // returned, not from inside it. The pointer is checked again when the call finally runs.
        QMetaObject::invokeMethod(main.widget(), [main] { if (main) main->closeMailbox(); }, Qt::QueuedConnection);
    }
    return true;
}

// Copies the fields into OEMAIL, stores it in the Outbox and, with sendNow, transmits it. True
// means stored when sendNow is false, and sent when it is true. False also covers a mail that
// already left the Outbox, which sentMeanwhile_ tells apart for the callers.
bool EMAILCOMPOSEDIALOG::ACCEPTANDSAVEEMAIL(bool sendNow)
{
    if ((*this)["TOMLE"].text().trimmed().isEmpty()) {
        gui::messageBox(QStringLiteral("Sorry - you must supply at least a dummy 'TO' name"), QStringLiteral("Error"),
                        gui::Icon::Error);
        return false;
    }
    setCursor(Qt::WaitCursor);
    OEMAIL.body = rt::rightTrim((*this)["BODY"].text());
    OEMAIL.to = splitRecipients((*this)["TOMLE"].text());
    OEMAIL.cc = splitRecipients((*this)["CCMLE"].text());
    OEMAIL.bcc = splitRecipients((*this)["BCCMLE"].text());
    OEMAIL.subject = rt::rightTrim((*this)["SUBJECTSLE"].text());
    // Refused once here, before the Outbox record is written anew or added.
    if (!EMAILSTORE::headerAccepted(OEMAIL)) {
        unsetCursor();
        return false;
    }
    bool stored = false;
    // Cleared for each attempt, so that toldSentMeanwhile() speaks of this attempt and not of an
    // earlier one.
    sentMeanwhile_ = false;
    {
        // The store lives only in this block, so it is destroyed before SENDEMAILS is asked to
        // work on the stored record.
        EMAILSTORE store;
        // A mail this window stored that was sent from the Outbox meanwhile is not stored
        // or sent a second time.
        if (store.isOpen() && storedRecord_ > 0 && store.sentMail(OEMAIL.messageId)) {
            sentMeanwhile_ = true;
        } else if (store.isOpen()) {
            // A second press after a failed send writes the same Outbox mail again rather
            // than a second copy of it. Its record is found by the mail's key: a pack of
            // the table meanwhile may have given its number to another mail.
            const int record = storedRecord_ > 0 ? store.findMail(storedRecord_, storedKey_) : 0;
            // A record of 0 means that this window has not stored the mail yet, or that its key
            // was not found. Then, and also when the rewrite fails, the mail is added as a new
            // Outbox record.
            if (record > 0 && store.replaceEmail(record, OEMAIL)) {
                storedRecord_ = record;
                stored = true;
            } else if (store.ADDEMAILFORTRANSMISSION(OEMAIL)) {
                storedRecord_ = store.server().recordNumber();
                stored = true;
            }
            // The key is taken while the store still exists and renewed after each successful
            // write; the next attempt needs it together with the number to find the mail.
            if (stored)
                storedKey_ = store.mailKey();
        }
    }
    unsetCursor();
    // Also the way out for a mail sent meanwhile, since that branch leaves stored false.
    if (!stored)
        return false;
    if (!sendNow)
        return true;
    net::Dialer *dialer = mailDialer();
    // Without a dialer the transmission starts straight away. If the connection fails, the mail
    // remains in the Outbox and the method reports false.
    if (dialer && !dialer->verifyConnection())
        return false;
    // Hands over just this mail's record. Without a mailbox window nothing is transmitted, which
    // counts as not sent.
    const bool sent = OMAINWINDOW() && OMAINWINDOW()->SENDEMAILS(storedRecord_);
    // Runs after a failed transmission as well, so the line is not left connected.
    if (dialer)
        dialer->hangUp();
    return sent;
}

// Answers whether the last attempt found the mail already sent, and tells the user if so. The
// callers ask it only after ACCEPTANDSAVEEMAIL returned false, and a true answer lets them close
// the window as if the sending had succeeded.
bool EMAILCOMPOSEDIALOG::toldSentMeanwhile()
{
    if (!sentMeanwhile_)
        return false;
    gui::messageBox(QStringLiteral("Email už bol zaslaný (z priečinka Outbox) - znova sa neposiela"), QStringLiteral("OK..."),
                    gui::Icon::Information, gui::Buttons::Ok, gui::Answer::Ok, this);
    return true;
}

void EMAILCOMPOSEDIALOG::SENDMAIL()
{
    if (ACCEPTANDSAVEEMAIL(true) || toldSentMeanwhile()) {
        endAndCloseMain(!G_MAIL_COMPOSE_FULL);
        return;
    }
    // With no Outbox record the attempt ended before any transmission, so a failure to transmit is
    // not reported. Otherwise the window stays open and another press retries the same record.
    if (storedRecord_ > 0)
        gui::messageBox(QStringLiteral("Failed TO transmit email - try again"), QStringLiteral("Error"), gui::Icon::Error,
                        gui::Buttons::Ok, gui::Answer::Ok, this);
}

void EMAILCOMPOSEDIALOG::SENDMAILLATER()
{
    if (ACCEPTANDSAVEEMAIL(false) || toldSentMeanwhile())
        closeQuietly();
}

// Adds the chosen files to OEMAIL one by one. A file that is refused or unreadable gets its own
// box and is skipped, and the others are still attached.
void EMAILCOMPOSEDIALOG::ADDATTACHMENT()
{
    const QStringList files = gui::presenter().openFileNames(
        suborPosty(this, QStringLiteral("Select Email Attachments"), QStringLiteral("*.*"), QStringLiteral("All Files (*.*)")));
    if (files.isEmpty())
        return;
    setCursor(Qt::WaitCursor);
    for (const QString &path : files) {
        // A file that is there goes only from the folders the workstation sends files from;
        // one that cannot be read is said below as before.
        if (const QString dovod = QFileInfo::exists(path) ? dovodNeodoslania(path) : QString(); !dovod.isEmpty()) {
            gui::messageBox(dovod, QStringLiteral("Attachment Error"), gui::Icon::Error);
            continue;
        }
        // Read from one opening, and judged again as that opening shows the file.
        QString skutocna, preco;
        // Besides the content, the call fills skutocna with the path of the file as opened and
        // preco with the reason for a failure. An empty result means the file could not be taken.
        const std::optional<QByteArray> data = rt::readFileToSend(path, rt::maxSentFileBytes, &skutocna, &preco);
        if (!data) {
            // A file that is not there is named alone, as ever.
            const QFileInfo info(path);
            // exists() follows a link and is false when its target is missing, so isSymLink() is
            // asked too; such a link gets the full message with the reason.
            gui::messageBox(info.exists() || info.isSymLink() ? QString(QStringLiteral("Súbor ") + QDir::toNativeSeparators(path)
                                                                              + u' ' + preco + QStringLiteral(", nepriloží sa."))
                                                                : path,
                            QStringLiteral("Attachment Error"), gui::Icon::Error);
            continue;
        }
        // The chosen path may lead to a file in another folder, so the folder rule is applied once
        // more to the path that was really opened, before its data is used.
        if (const QString dovod = dovodNeodoslania(skutocna); !dovod.isEmpty()) {
            gui::messageBox(dovod, QStringLiteral("Attachment Error"), gui::Icon::Error);
            continue;
        }
        net::Attachment attachment;
        // The recipient sees the name the user picked, without its folders. The content is held in
        // memory, so later changes to the file on disk do not alter the mail.
        attachment.fileName = QFileInfo(path).fileName();
        attachment.data = *data;
        attachment.size = attachment.data.size();
        OEMAIL.attachments.append(attachment);
    }
    SETATTACHMENTS();
    __RESIZEBODY();
    unsetCursor();
}

void EMAILCOMPOSEDIALOG::DELETEATTACHMENT()
{
    // The selected entries are removed from OEMAIL first; the list is then rebuilt from it, and
    // the body is laid out again for the new list.
    ATTACHMENTLISTVIEW(OATTACHMENTLIST).DELETE(OEMAIL);
    SETATTACHMENTS();
    __RESIZEBODY();
}

namespace {

// Lines wrapped at 120 characters on word boundaries, tabs counted as 9.
QStringList wrapped(const QString &text)
{
    QStringList out;
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Every tab becomes nine blanks whatever its column, so the length test below counts plain
    // characters.
    normal.replace(QLatin1Char('\t'), QString(9, QLatin1Char(' ')));
    for (QString line : normal.split(QLatin1Char('\n'))) {
        while (line.size() > 120) {
            // The search runs backwards from index 120, so a blank exactly there still yields a
            // full line of 120 characters.
            qsizetype cut = line.lastIndexOf(QLatin1Char(' '), 120);
            // No blank was found, or only one at the very start, so the line is cut hard. A single
            // word of 300 characters comes out as 120, 120 and 60.
            if (cut <= 0)
                cut = 120;
            out << line.left(cut);
            // Trimming removes the blank at the cut, so that the next line does not begin with it.
            line = line.mid(cut).trimmed();
        }
        out << line;
    }
    return out;
}

} // namespace

// Writes the header and body as wrapped text into the print file and, where a printer is
// installed, prints the same lines. The printed pages are made from the lines in memory, not from
// the file.
void EMAILCOMPOSEDIALOG::PRINTMAIL()
{
    QFile file(printFilePath());
    if (file.fileName().isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, rt::ownerOnly)) {
        gui::messageBox(file.fileName().isEmpty() ? QString(QStringLiteral("Dočasný priečinok sa nedá vytvoriť v ") + GETTEMPFILEPATH())
                                                  : file.errorString(),
                        QStringLiteral("ERROR OPENING FILE"), gui::Icon::Error);
        return;
    }
    // Called before mailHeader is read below, so that the text comes from the header as just
    // written.
    OEMAIL.writeHeader();
    QStringList lines = wrapped(OEMAIL.mailHeader);
    // Drops however many empty lines end the header, so that exactly one separates it from the
    // body.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines << QString();
    lines << wrapped(OEMAIL.body);
    file.write(lines.join(QStringLiteral("\r\n")).toLocal8Bit() + "\r\n");
    file.close();
    // Without a printer the text file is the whole result, and no box is shown.
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QTextDocument document;
        document.setPlainText(lines.join(QLatin1Char('\n')));
        QPrinter printer;
        document.print(&printer);
    }
}

// Opens the address book for the named recipient field, which receives the assembled text on OK.
void EMAILCOMPOSEDIALOG::__GETADRESS(const QString &edit)
{
    auto contacts = std::make_unique<CONTACTS>();
    // The constructor of CONTACTS has already shown the error, so a second box is not needed.
    if (!contacts->isOpen())
        return;
    // The order is set before goTop(), so that the top is the first contact by name and the
    // window's search runs on names.
    contacts->server().setOrder(QStringLiteral("CONTACT"));
    contacts->server().goTop();
    // The table passes to the window and contacts is empty from here on; both end when this method
    // returns.
    ADDRESSFROMBOOK lookup(this, std::move(contacts), &(*this)[edit]);
    lookup.showModal();
}
