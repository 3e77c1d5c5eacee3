#include "mail/EmailDialogs.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "mail/Contacts.h"
#include "mail/Container.h"
#include "mail/EmailConfig.h"
#include "mail/EmailWindowMain.h"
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

// ---------------------------------------------------------------------------------------
// The attachment list.

QIcon GETASSOCIATEDICON(const QString &fileName, bool large)
{
    // The desktop's icon for the file type, chosen by the name alone.
    static QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(fileName));
    if (icon.isNull())
        return {};
    const int size = large ? 32 : 16;
    return QIcon(icon.pixmap(size, size));
}

quint32 ATTACHMENTLISTVIEW::FILL(const CEmail &mail)
{
    list_->clearRows();
    QStringList images;
    const int count = int(mail.attachments.size());
    for (int n = 1; n <= count; ++n) {
        const QString suffix = QFileInfo(mail.attachments.at(n - 1).fileName).suffix().toLower();
        const QString name = QStringLiteral("FILETYPE_") + suffix;
        if (!gui::hasImage(name)) {
            const QIcon icon = GETASSOCIATEDICON(QStringLiteral("x.") + suffix, false);
            gui::registerImage(name, icon.isNull() ? gui::image(QStringLiteral("AAP_EMAIL_ICON")) : icon.pixmap(16, 16));
        }
        images << name;
    }
    list_->setImageList(images);
    for (int n = 1; n <= count; ++n) {
        const net::Attachment &attachment = mail.attachments.at(n - 1);
        const qint64 size = attachment.size >= 0 ? attachment.size : attachment.data.size();
        const int row = list_->addRow();
        list_->setCell(row, QStringLiteral("FILESATTACHED"),
                       attachment.fileName + QStringLiteral(" (") + FILESIZESTRING(double(size), true) + QStringLiteral(");"), n);
        list_->setRowImage(row, row + 1);
    }
    return quint32(count);
}

QList<int> ATTACHMENTLISTVIEW::GETSELECTEDARRAY() const
{
    QList<int> numbers;
    QList<int> rows = list_->selectedRows();
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        numbers << list_->cellValue(row, QStringLiteral("FILESATTACHED")).toInt();
    return numbers;
}

void ATTACHMENTLISTVIEW::SELECTALL()
{
    if (auto *tree = qobject_cast<QTreeWidget *>(list_->widget()))
        tree->selectAll();
    list_->setFocus();
}

QString saveAttachmentAs(const CEmail &mail, const QString &folder, const QString &name, int number)
{
    if (number < 1 || number > mail.attachments.size())
        return {};
    // Only the plain file name counts: "..\\..\\x" or "/etc/x" stay inside the folder.
    const QString path = QDir(folder).filePath(net::safeFileName(name));
    QFile file(path);
    const QByteArray content = mail.attachments.at(number - 1).content();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, rt::ownerOnly) || file.write(content) != content.size())
        return {};
    return path;
}

bool isRunnableAttachment(const QString &path)
{
    static const QStringList runnable = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("scr"),
        QStringLiteral("pif"), QStringLiteral("msi"), QStringLiteral("vbs"), QStringLiteral("vbe"), QStringLiteral("js"),
        QStringLiteral("jse"), QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("ps1"), QStringLiteral("hta"),
        QStringLiteral("lnk"), QStringLiteral("reg"), QStringLiteral("jar"), QStringLiteral("sh"), QStringLiteral("desktop"),
        QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("py"), QStringLiteral("pl"),
    };
    const QFileInfo info(path);
    return runnable.contains(info.suffix().toLower()) || (info.exists() && info.isExecutable());
}

void ATTACHMENTLISTVIEW::SAVE(CEmail &mail, const QString &folder)
{
    const QList<int> numbers = GETSELECTEDARRAY();
    if (numbers.isEmpty())
        return;
    QString target = folder;
    if (target.isEmpty()) {
        gui::FileDialog dialog;
        dialog.caption = QStringLiteral("Choose Save Location");
        dialog.directory = os::mapPath(mailSetting(mailAttachPath).toString());
        target = gui::presenter().folder(dialog);
        if (target.isEmpty())
            return;
    }
    target = os::mapPath(target);
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    PROGRESSWINDOW progress(list_->window(), QStringLiteral("Saving Attachments"), QString(), double(2 * numbers.size()));
    progress.AVIRESOURCE(QStringLiteral("FileCopyAVI"));
    progress.SHOW();
    QStringList failed;
    for (int n : numbers) {
        const QString name = mail.attachments.value(n - 1).fileName;
        progress.MESSAGE(QString(target + name));
        progress.STEPIT(quint32(1));
        if (saveAttachmentAs(mail, target, name, n).isEmpty())
            failed << name;
        progress.STEPIT(quint32(1));
    }
    progress.ENDDIALOG();
    if (!failed.isEmpty())
        OZT(QStringLiteral("Chyba"), QStringLiteral("Prílohu nebolo možné uložiť do %1: %2").arg(target, failed.join(u", ")));
}

void ATTACHMENTLISTVIEW::OPEN(CEmail &mail)
{
    const int row = list_->selectedRow();
    if (row < 0)
        return;
    const int n = list_->cellValue(row, QStringLiteral("FILESATTACHED")).toInt();
    if (n < 1 || n > mail.attachments.size())
        return;
    const QString name = mail.attachments.at(n - 1).fileName;
    ATTACHMENTASKDIALOG ask(list_->window(), name);
    ask.showModal();
    if (ask.CRESULT == u"S") {
        SAVE(mail, QString());
        return;
    }
    if (ask.CRESULT != u"O")
        return;
    const QString path = mail.attachments.at(n - 1).storedPath;
    if (path.isEmpty()) {
        gui::messageBox(QStringLiteral("Can't open ") + name, QStringLiteral("File Open Error"), gui::Icon::Error);
        return;
    }
    // A received program or script is never started from here: it can only be saved.
    if (isRunnableAttachment(path) || isRunnableAttachment(name)) {
        gui::messageBox(QStringLiteral("Príloha %1 je program alebo skript a nebude spustená. Uložte ju a skontrolujte.").arg(name),
                        QStringLiteral("File Open Error"), gui::Icon::Error);
        return;
    }
    os::openDocument(path);
}

void ATTACHMENTLISTVIEW::DELETE(CEmail &mail)
{
    QList<int> numbers = GETSELECTEDARRAY();
    if (numbers.isEmpty())
        return;
    if (gui::messageBox(QStringLiteral("Remove Selected Attachment") + (numbers.size() > 1 ? QStringLiteral("s") : QString())
                            + QStringLiteral(" ?"),
                        QStringLiteral("Delete Warning"), gui::Icon::Information, gui::Buttons::YesNo, gui::Answer::Yes)
        != gui::Answer::Yes)
        return;
    std::sort(numbers.begin(), numbers.end());
    // Only the mail being written loses them; a stored copy of another mail is not touched.
    for (auto it = numbers.crbegin(); it != numbers.crend(); ++it) {
        if (*it >= 1 && *it <= mail.attachments.size())
            mail.attachments.removeAt(*it - 1);
    }
}

// ---------------------------------------------------------------------------------------
// The body control.

WEBBROWSER::WEBBROWSER(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("WEBBROWSER"));
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &WEBBROWSER::followLink);
    OKAY = folder_.isValid();
}

void WEBBROWSER::followLink(const QUrl &link)
{
    // Only a place in this body: "#name", or the body's own file with "#name".
    const bool ownPage = link.hasFragment()
                         && ((link.scheme().isEmpty() && link.path().isEmpty())
                             || (link.isLocalFile() && !file_.isEmpty() && QFileInfo(link.toLocalFile()) == QFileInfo(file_)));
    if (!ownPage || historyIndex_ < 0)
        return;
    history_ = history_.mid(0, historyIndex_ + 1);
    history_ << link.fragment();
    historyIndex_ = int(history_.size()) - 1;
    showPlace(history_.last());
}

void WEBBROWSER::showPlace(const QString &anchor)
{
    if (anchor.isEmpty())
        verticalScrollBar()->setValue(0);
    else
        scrollToAnchor(anchor);
}

QVariant WEBBROWSER::loadResource(int type, const QUrl &name)
{
    // The body is shown from its own file only: nothing is fetched from the network or
    // from other files (a mail's pictures and style sheets from outside stay away).
    if (name.isLocalFile() && QFileInfo(name.toLocalFile()) == QFileInfo(file_))
        return QTextBrowser::loadResource(type, name);
    if (name.scheme() == u"data")
        return QTextBrowser::loadResource(type, name);
    return {};
}

bool WEBBROWSER::DISPLAY(const QString &text, bool html)
{
    if (!folder_.isValid())
        return false;
    // A folder of this window's own (readable by this user only), not a shared name in
    // the temporary folder that another program could put in the way.
    const QString path = folder_.filePath(html ? QStringLiteral("temp.htm") : QStringLiteral("temp.txt"));
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, rt::ownerOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    file_ = path;
    if (html)
        setHtml(text);
    else
        setPlainText(text);
    document()->setMetaInformation(QTextDocument::DocumentUrl, QUrl::fromLocalFile(path).toString());
    // A new body starts a new walk, at its top.
    history_ = QStringList{QString()};
    historyIndex_ = 0;
    return true;
}

WEBBROWSER *WEBBROWSER::HTMLPAGEGOBACK()
{
    if (historyIndex_ > 0)
        showPlace(history_.at(--historyIndex_));
    return this;
}

WEBBROWSER *WEBBROWSER::HTMLPAGEGOFORWARD()
{
    if (historyIndex_ >= 0 && historyIndex_ + 1 < history_.size())
        showPlace(history_.at(++historyIndex_));
    return this;
}

WEBBROWSER *WEBBROWSER::PRINT()
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        return this;
    QPrinter printer;
    document()->print(&printer);
    return this;
}

WEBBROWSER *WEBBROWSER::PRINTPREVIEW()
{
    QPrintPreviewDialog preview(this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) { document()->print(printer); });
    preview.exec();
    return this;
}

WEBBROWSER *WEBBROWSER::GOTOP()
{
    verticalScrollBar()->setValue(0);
    return this;
}

WEBBROWSER *WEBBROWSER::GOEND()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    return this;
}

// ---------------------------------------------------------------------------------------
// The common base.

EMAILDIALOG::EMAILDIALOG(QWidget *owner, const QString &name, QSize sizeDu, const CEmail &mail,
                         EMAILWINDOWMAIN *mainWindow)
    : DataWindow(owner, name, sizeDu, {"MS Shell Dlg", 8}, gui::Placement::TopLevel), OMAINWINDOW(mainWindow),
      OEMAIL(mail)
{
    registerMailImages();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(gui::icon(QStringLiteral("AAP_EMAIL_ICON")));
    on("OPENBUTTON", &EMAILDIALOG::OPENBUTTON);
    on("SAVEBUTTON", &EMAILDIALOG::SAVEBUTTON);
    on("SELECTALLBUTTON", &EMAILDIALOG::SELECTALLBUTTON);
    on("ADDRESSBOOK", &EMAILDIALOG::ADDRESSBOOK);
    on("LISTVIEWMOUSEBUTTONDOUBLECLICK", &EMAILDIALOG::OPENBUTTON);
}

void EMAILDIALOG::attachListMenu(std::span<const gui::MenuItemSpec> items)
{
    if (!OATTACHMENTLIST)
        return;
    listMenu_ = new gui::Menu(this, items, this);
    QWidget *list = OATTACHMENTLIST->widget();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, listMenu_,
            [this, list](const QPoint &p) { listMenu_->popup()->popup(list->mapToGlobal(p)); });
}

// The body fills the form below the header fields; the form also changes its size without
// the window (as the status line takes its height), and the body follows it then too.
void EMAILDIALOG::placeBody(QWidget *body)
{
    OBODY = body;
    if (body && body->parentWidget())
        body->parentWidget()->installEventFilter(this);
}

bool EMAILDIALOG::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = DataWindow::eventFilter(watched, event);
    if (!handled && event->type() == QEvent::Resize && OBODY && watched == OBODY->parentWidget() && !isMinimized())
        __RESIZEBODY();
    return handled;
}

void EMAILDIALOG::SETATTACHMENTS()
{
    if (!OATTACHMENTLIST)
        return;
    QWidget *list = OATTACHMENTLIST->widget();
    NLISTLEFT = list->x();
    list->resize(qMax(0, list->parentWidget()->width() - NLISTLEFT), 23);
    NATTACHMENTS = ATTACHMENTLISTVIEW(OATTACHMENTLIST).FILL(OEMAIL);
    OATTACHMENTLIST->setVisible(NATTACHMENTS > 0);
    if (OATTACHLABEL)
        OATTACHLABEL->setVisible(NATTACHMENTS > 0);
}

void EMAILDIALOG::__RESIZEBODY()
{
    if (isMinimized() || !OATTACHMENTLIST || !OBODY || !OBODY->parentWidget())
        return;
    QWidget *area = OBODY->parentWidget();
    int top = 90;
    if (NATTACHMENTS > 0) {
        auto *tree = qobject_cast<QTreeWidget *>(OATTACHMENTLIST->widget());
        int bottom = 0;
        if (tree && tree->topLevelItemCount() > 0) {
            const QRect last = tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1));
            bottom = last.bottom() + (tree->header()->isHidden() ? 0 : tree->header()->height());
        }
        top = bottom + 1;
        top = qMin(top, 64) + 4;
        OATTACHMENTLIST->widget()->resize(qMax(0, area->width() - NLISTLEFT), top);
        top += 88;
    }
    OBODY->setGeometry(0, top, area->width(), qMax(0, area->height() - top));
}

void EMAILDIALOG::resizeEvent(QResizeEvent *event)
{
    DataWindow::resizeEvent(event);
    if (!isMinimized())
        __RESIZEBODY();
}

void EMAILDIALOG::closeQuietly()
{
    quietClose_ = true;
    closeWindow();
}

void EMAILDIALOG::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeQuietly();
        return;
    }
    if (OATTACHMENTLIST && OATTACHMENTLIST->widget()->hasFocus()) {
        if (event->key() == Qt::Key_Delete && hasHandler(QStringLiteral("DELETEATTACHMENT"))) {
            dispatch(QStringLiteral("DELETEATTACHMENT"));
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            OPENBUTTON();
            return;
        }
    }
    DataWindow::keyPressEvent(event);
}

void EMAILDIALOG::OPENBUTTON()
{
    if (OATTACHMENTLIST)
        ATTACHMENTLISTVIEW(OATTACHMENTLIST).OPEN(OEMAIL);
}

void EMAILDIALOG::SAVEBUTTON()
{
    if (OATTACHMENTLIST)
        ATTACHMENTLISTVIEW(OATTACHMENTLIST).SAVE(OEMAIL, QString());
}

void EMAILDIALOG::SELECTALLBUTTON()
{
    if (OATTACHMENTLIST)
        ATTACHMENTLISTVIEW(OATTACHMENTLIST).SELECTALL();
}

void EMAILDIALOG::ADDRESSBOOK()
{
    if (OMAINWINDOW)
        OMAINWINDOW->ADDADDRESS();
}

void EMAILDIALOG::FILESAVEAS()
{
    if (G_MAIL_STORE)
        G_MAIL_STORE->FILESAVEAS(this, &OEMAIL);
}

// ---------------------------------------------------------------------------------------
// The compose window.

namespace {

const gui::ToolBarSpec composeButtonsFull[] = {
    {40447, "Pošli email", "Pošli email", nullptr, "_CMD40447"},
    {0},
    {40458, "Vlož prílohu", "Vlož prílohu", nullptr, "_CMD40458"},
    {40448, "Print", "Print Email", nullptr, "_CMD40448"},
    {0},
    {40453, "Koniec", "Koniec", nullptr, "_CMD40453"},
};
const gui::ToolBarSpec composeButtonsRestricted[] = {
    {40447, "Pošli email", "Pošli email", nullptr, "_CMD40447"},
    {0},
    {40458, "Vlož prílohu", "Vlož prílohu", nullptr, "_CMD40458"},
    {0},
    {40453, "Koniec", "Koniec", nullptr, "_CMD40453"},
};

// Recipients as the edits show them, and back.
QString joinRecipients(const QStringList &list)
{
    return list.join(QStringLiteral(", "));
}

QStringList splitRecipients(const QString &text)
{
    QString cleaned = rt::rightTrim(text);
    cleaned.replace(QLatin1Char(';'), QLatin1Char(','));
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return net::splitAddressList(cleaned);
}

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

EMAILCOMPOSEDIALOG::EMAILCOMPOSEDIALOG(QWidget *owner, const CEmail &mail, EMAILWINDOWMAIN *mainWindow)
    : EMAILDIALOG(owner, QStringLiteral("EMAILCOMPOSEDIALOG"), {182, 175}, mail, mainWindow)
{
    createControls(controls);
    // Tab walks each line from its button to its field, then the text.
    static const char *const tabOrder[] = {"TOBUTTON", "TOMLE", "CCBUTTON", "CCMLE", "BCCBUTTON", "BCCMLE",
                                                "SUBJECTSLE", "ATTACHBUTTON", "ATTACHMENTS", "BODY"};
    setTabSequence(tabOrder);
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

QString EMAILCOMPOSEDIALOG::printFilePath()
{
    return GETTEMPFILEPATH() + QStringLiteral("Email.txt");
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
    case 40453: endAndCloseMain(!G_MAIL_COMPOSE_FULL); break;
    default: break;
    }
}

void EMAILCOMPOSEDIALOG::endAndCloseMain(bool alsoMain)
{
    QPointer<EMAILWINDOWMAIN> main = OMAINWINDOW;
    closeWindow();
    if (alsoMain && main)
        main->closeWindow();
}

bool EMAILCOMPOSEDIALOG::queryClose()
{
    // In the restricted form the mailbox window goes with the compose window, except after
    // send-later and Esc.
    if (!G_MAIL_COMPOSE_FULL && OMAINWINDOW && !quietClose_) {
        QPointer<EMAILWINDOWMAIN> main = OMAINWINDOW;
        QMetaObject::invokeMethod(main, [main] { if (main) main->closeWindow(); }, Qt::QueuedConnection);
    }
    return true;
}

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
    sentMeanwhile_ = false;
    {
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
            if (record > 0 && store.replaceEmail(record, OEMAIL)) {
                storedRecord_ = record;
                stored = true;
            } else if (store.ADDEMAILFORTRANSMISSION(OEMAIL)) {
                storedRecord_ = store.server().recordNumber();
                stored = true;
            }
            if (stored)
                storedKey_ = store.mailKey();
        }
    }
    unsetCursor();
    if (!stored)
        return false;
    if (!sendNow)
        return true;
    net::Dialer *dialer = mailDialer();
    if (dialer && !dialer->verifyConnection())
        return false;
    const bool sent = OMAINWINDOW && OMAINWINDOW->SENDEMAILS(storedRecord_);
    if (dialer)
        dialer->hangUp();
    return sent;
}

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
    if (storedRecord_ > 0)
        gui::messageBox(QStringLiteral("Failed TO transmit email - try again"), QStringLiteral("Error"), gui::Icon::Error,
                        gui::Buttons::Ok, gui::Answer::Ok, this);
}

void EMAILCOMPOSEDIALOG::SENDMAILLATER()
{
    if (ACCEPTANDSAVEEMAIL(false) || toldSentMeanwhile())
        closeQuietly();
}

void EMAILCOMPOSEDIALOG::ADDATTACHMENT()
{
    gui::FileDialog dialog;
    dialog.owner = this;
    dialog.fileName = QStringLiteral("*.*");
    dialog.caption = QStringLiteral("Select Email Attachments");
    dialog.directory = os::mapPath(mailSetting(mailAttachPath).toString());
    dialog.filter = QStringLiteral("All Files (*.*)");
    const QStringList files = gui::presenter().openFileNames(dialog);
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
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            gui::messageBox(path, QStringLiteral("Attachment Error"), gui::Icon::Error);
            continue;
        }
        net::Attachment attachment;
        attachment.fileName = QFileInfo(path).fileName();
        attachment.data = file.readAll();
        attachment.size = attachment.data.size();
        OEMAIL.attachments.append(attachment);
    }
    SETATTACHMENTS();
    __RESIZEBODY();
    unsetCursor();
}

void EMAILCOMPOSEDIALOG::DELETEATTACHMENT()
{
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
    normal.replace(QLatin1Char('\t'), QString(9, QLatin1Char(' ')));
    for (QString line : normal.split(QLatin1Char('\n'))) {
        while (line.size() > 120) {
            qsizetype cut = line.lastIndexOf(QLatin1Char(' '), 120);
            if (cut <= 0)
                cut = 120;
            out << line.left(cut);
            line = line.mid(cut).trimmed();
        }
        out << line;
    }
    return out;
}

} // namespace

void EMAILCOMPOSEDIALOG::PRINTMAIL()
{
    QFile file(printFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text, rt::ownerOnly)) {
        gui::messageBox(file.errorString(), QStringLiteral("ERROR OPENING FILE"), gui::Icon::Error);
        return;
    }
    OEMAIL.writeHeader();
    QStringList lines = wrapped(OEMAIL.mailHeader);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines << QString();
    lines << wrapped(OEMAIL.body);
    file.write(lines.join(QStringLiteral("\r\n")).toLocal8Bit() + "\r\n");
    file.close();
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QTextDocument document;
        document.setPlainText(lines.join(QLatin1Char('\n')));
        QPrinter printer;
        document.print(&printer);
    }
}

void EMAILCOMPOSEDIALOG::__GETADRESS(const QString &edit)
{
    auto contacts = std::make_unique<CONTACTS>();
    if (!contacts->isOpen())
        return;
    contacts->server().setOrder(QStringLiteral("CONTACT"));
    contacts->server().goTop();
    ADDRESSFROMBOOK lookup(this, std::move(contacts), &(*this)[edit]);
    lookup.showModal();
}

// ---------------------------------------------------------------------------------------
// The display window.

namespace {

constexpr gui::FontSpec labelFont{"Microsoft Sans Serif", 8, true};

} // namespace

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

EMAILDISPLAYDIALOG::EMAILDISPLAYDIALOG(QWidget *owner, const CEmail &mail, EMAILWINDOWMAIN *mainWindow)
    : EMAILDIALOG(owner, QStringLiteral("EMAILDISPLAYDIALOG"), {252, 175}, mail, mainWindow)
{
    createControls(controls);
    for (int command : {40444, 26766, 26767, 40446, 40447, 40458, 40448, 40457, 40449, 40452, 40453, 40454, 40455})
        on(QStringLiteral("_CMD%1").arg(command), [this, command] { MENUCOMMAND(command); });
    on("MAILREPLY", &EMAILDISPLAYDIALOG::MAILREPLY);
    on("MAILREPLYALL", &EMAILDISPLAYDIALOG::MAILREPLYALL);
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
    NATTACHMENTS = quint32(OEMAIL.attachments.size());
    SETTOOLBAR();
    useDesignSizeAsMinimum();
    // The mail shown is fixed now: its record is kept, whatever the mailbox window's list
    // shows later.
    if (OMAINWINDOW) {
        record_ = OMAINWINDOW->recordOfRow(OMAINWINDOW->ODCEMAILLISTVIEW().selectedRow());
        if (record_) {
            OSERVER = std::make_unique<EMAILSTORE>();
            OSERVER->server().setOrder(QStringLiteral("BOXDATE"));
            OSERVER->server().goTo(record_);
            key_ = OSERVER->mailKey();
        }
    }
    (*this)["FROMTEXT"].setCaption(OEMAIL.from());
    // A mail whose header has no date shows the day it was stored.
    QDate date = OEMAIL.date.date();
    if (!date.isValid() && OSERVER)
        date = OSERVER->server().get(QStringLiteral("E_DATE")).toDate();
    (*this)["DATETEXT"].setCaption(date.toString(QStringLiteral("dd.MM.yyyy")));
    (*this)["TOMLE"].setValue(joinRecipients(OEMAIL.to));
    (*this)["CCMLE"].setValue(joinRecipients(OEMAIL.cc));
    (*this)["SUBJECTTEXT"].setCaption(OEMAIL.subject);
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
    const QString box = OMAINWINDOW ? OMAINWINDOW->MAILBOX : QString();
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
    case 40446:
        if (OMAINWINDOW && OMAINWINDOW->MAILBOX == u"BOX04")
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
    if (!replyMenu_)
        replyMenu_ = new gui::Menu(this, ::REPLYMENU(), this);
    SHOWBUTTONMENU(toolBar(), 40444, replyMenu_);
}

int EMAILDISPLAYDIALOG::currentRecord()
{
    if (!record_ || !OMAINWINDOW || !G_MAIL_STORE)
        return 0;
    // Found by its key: a pack of EMAIL.DBF since the window opened renumbers the records,
    // and the number it opened with may now be another mail's.
    const int record = G_MAIL_STORE->findMail(record_, key_);
    if (!record) {
        gui::messageBox(QStringLiteral("Email sa v schránke už nenachádza - bol medzitým vymazaný."), QStringLiteral("Email"),
                        gui::Icon::Information, gui::Buttons::Ok, gui::Answer::Ok, this);
        return 0;
    }
    record_ = record;
    return record;
}

// Replies, forwards and the new mail are made from the mail this window shows, not from
// whatever the mailbox window's list has selected by now.
void EMAILDISPLAYDIALOG::MAILREPLY()
{
    QPointer<EMAILWINDOWMAIN> main = OMAINWINDOW;
    const int record = currentRecord();
    closeWindow();
    if (main && record)
        main->createNewMailFromRecord(1, record);
}

void EMAILDISPLAYDIALOG::MAILREPLYALL()
{
    QPointer<EMAILWINDOWMAIN> main = OMAINWINDOW;
    const int record = currentRecord();
    closeWindow();
    if (main && record)
        main->createNewMailFromRecord(2, record);
}

void EMAILDISPLAYDIALOG::MAILFORWARD()
{
    QPointer<EMAILWINDOWMAIN> main = OMAINWINDOW;
    const int record = currentRecord();
    closeWindow();
    if (main && record)
        main->createNewMailFromRecord(3, record);
}

void EMAILDISPLAYDIALOG::MAILNEWFROM()
{
    QPointer<EMAILWINDOWMAIN> main = OMAINWINDOW;
    const int record = currentRecord();
    closeWindow();
    if (main && record)
        main->createNewMailFromRecord(0, record);
}

void EMAILDISPLAYDIALOG::DELETEMAIL()
{
    if (const int record = currentRecord()) {
        OMAINWINDOW->deleteMail(record);
        OMAINWINDOW->FILLLISTVIEW();
    }
    closeWindow();
}

void EMAILDISPLAYDIALOG::SENDMAIL()
{
    const int record = currentRecord();
    if (!record)
        return;
    net::Dialer *dialer = mailDialer();
    if (dialer && !dialer->verifyConnection())
        return;
    OMAINWINDOW->SENDEMAILS(record);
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

// ---------------------------------------------------------------------------------------
// The attachment dialogs.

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
    on("LISTVIEWMOUSEBUTTONDOUBLECLICK", &ATTACHMENTSDIALOG::OPENBUTTON);
    (*this)["ATTACHMENTS"].addColumn(QStringLiteral("FILESATTACHED"), QStringLiteral("Attached Files"), 40);
    ATTACHMENTLISTVIEW(&(*this)["ATTACHMENTS"]).FILL(this->mail);
    QString location = mailSetting(mailAttachPath).toString();
    if (location.endsWith(QLatin1Char('\\')))
        location.chop(1);
    (*this)["LOCATION"].setValue(location);
}

void ATTACHMENTSDIALOG::SAVEBUTTON()
{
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
    if (dialog.directory.isEmpty())
        dialog.directory = QDir::rootPath();
    const QString chosen = gui::presenter().folder(dialog);
    if (!chosen.isEmpty())
        (*this)["LOCATION"].setValue(chosen);
    (*this)["LOCATION"].setFocus();
}

const gui::ControlSpec ATTACHMENTASKDIALOG::controls[] = {
    {100, "USERCHOICE", gui::RadioGroup, "Select what you wish to do:", {18, 81, 222, 50}, gui::NoOption,
     {.textColor = gui::Color(0, 128, 0), .font = {"Microsoft Sans Serif", 8, true}}},
    {101, "OPENBUTTON", gui::RadioButton, "Open this attachment - I accept the risk of viruses.", {34, 96, 192, 12},
     gui::NoOption, {.group = "USERCHOICE", .value = "O"}},
    {102, "SAVEBUTTON", gui::RadioButton, "Save this attachment to another location.", {34, 110, 176, 13}, gui::NoOption,
     {.group = "USERCHOICE", .value = "S"}},
    {103, "MESSAGETEXT", gui::FixedText, "Fixed Text", {18, 36, 222, 40}, gui::NoOption, {.textColor = gui::Color(255, 0, 0)}},
    {104, "CLOSEBUTTON", gui::PushButton, "&Abort", {186, 137, 53, 16}},
    {105, "PROCEEDBUTTON", gui::PushButton, "&Proceed", {130, 137, 53, 16}},
    {106, "GROUPBOX1", gui::GroupBox, "", {18, 27, 222, 5}},
    {107, "VIRUSWARNING", gui::CheckBox, "Show this warning always", {18, 140, 104, 12}},
    {108, "ATTACHMENTNAME", gui::FixedText, "Fixed Text", {18, 4, 222, 20}},
};

ATTACHMENTASKDIALOG::ATTACHMENTASKDIALOG(QWidget *owner, const QString &name)
    : DialogWindow(owner, QStringLiteral("ATTACHMENTASKDIALOG"), {260, 157}, {"MS Shell Dlg", 8})
{
    createControls(controls);
    // Tab walks the dialog as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"OPENBUTTON", "VIRUSWARNING", "CLOSEBUTTON"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Attachment Virus Warning"));
    setWindowIcon(gui::icon(QStringLiteral("AAP_EMAIL_ICON")));
    on("BUTTONCLICK", &ATTACHMENTASKDIALOG::BUTTONCLICK);
    on("PROCEEDBUTTON", &ATTACHMENTASKDIALOG::PROCEEDBUTTON);
    on("CLOSEBUTTON", &ATTACHMENTASKDIALOG::CLOSEBUTTON);
    (*this)["ATTACHMENTNAME"].setCaption(rt::rightTrim(name));
    (*this)["MESSAGETEXT"].setCaption(
        QStringLiteral("VIRUS WARNING - You need to be aware that attachments can carrry ")
        + QStringLiteral("viruses. Even htm pages, Word documents and Excel spreadsheets ")
        + QStringLiteral("can contain macros which cause implications. If you are in doubt ")
        + QStringLiteral("about the origin of this attachment, your best course of action ")
        + QStringLiteral("is to save the file to disk and scan the saved file for viruses."));
    (*this)["VIRUSWARNING"].setChecked(true);
    (*this)["PROCEEDBUTTON"].disable();
}

void ATTACHMENTASKDIALOG::BUTTONCLICK(const gui::Event &event)
{
    if (event.control && event.control->kind() == gui::RadioButton)
        (*this)["PROCEEDBUTTON"].enable();
}

void ATTACHMENTASKDIALOG::PROCEEDBUTTON()
{
    CRESULT = (*this)["USERCHOICE"].value().toString();
    endDialog(1);
}
