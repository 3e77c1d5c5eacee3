/*
 * Shows a mail's attachments as rows with file icons and lets the user save, open or remove them.
 * FILL stores the attachment's number, counted from 1, as the value of its cell; the selection is
 * later turned back into these numbers, and they index mail.attachments less one. The numbers hold
 * only while the attachment list is unchanged, so the rows must be filled anew after a removal.
 * Saving goes through saveAttachmentAs, which writes one file and reports why it could not.
 * Opening first shows a modal dialog, whose CRESULT decides what follows.
 */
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

QIcon GETASSOCIATEDICON(const QString &fileName, bool large)
{
    // The desktop's icon for the file type, chosen by the name alone.
    static QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(fileName));
    // An empty icon tells FILL to use the mail icon in its place.
    if (icon.isNull())
        return {};
    const int size = large ? 32 : 16;
    return QIcon(icon.pixmap(size, size));
}

// Works in two passes: the first registers the icons and builds the image list, the second adds
// the rows that refer to it. Returns the number of attachments.
quint32 ATTACHMENTLISTVIEW::FILL(const CEmail &mail)
{
    list_->clearRows();
    QStringList images;
    const int count = int(mail.attachments.size());
    for (int n = 1; n <= count; ++n) {
        const QString suffix = QFileInfo(mail.attachments.at(n - 1).fileName).suffix().toLower();
        // Images are registered per lower-case suffix, so "a.PDF" and "b.pdf" share FILETYPE_pdf
        // and the desktop is asked only for a suffix not registered yet.
        const QString name = QStringLiteral("FILETYPE_") + suffix;
        if (!gui::hasImage(name)) {
            const QIcon icon = GETASSOCIATEDICON(QStringLiteral("x.") + suffix, false);
            gui::registerImage(name, icon.isNull() ? gui::image(QStringLiteral("AAP_EMAIL_ICON")) : icon.pixmap(16, 16));
        }
        // One entry per attachment, repeats included, so that an image's position in the list
        // matches its attachment.
        images << name;
    }
    list_->setImageList(images);
    for (int n = 1; n <= count; ++n) {
        const net::Attachment &attachment = mail.attachments.at(n - 1);
        // A negative size means that none is given; the length of the content in memory is shown
        // then.
        const qint64 size = attachment.size >= 0 ? attachment.size : attachment.data.size();
        const int row = list_->addRow();
        // The text is for display only; n is the cell's value, which GETSELECTEDARRAY and OPEN
        // read back.
        list_->setCell(row, QStringLiteral("FILESATTACHED"),
                       attachment.fileName + QStringLiteral(" (") + FILESIZESTRING(double(size), true) + QStringLiteral(");"), n);
        // Images are counted from 1 and rows from 0: row 0 takes image 1.
        list_->setRowImage(row, row + 1);
    }
    return quint32(count);
}

// Returns attachment numbers, not row indexes. The rows are sorted first, so the numbers come in
// the order shown and not in the order of clicking.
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
    // Selecting everything needs the underlying tree widget; with another kind of widget only the
    // focus moves.
    if (auto *tree = qobject_cast<QTreeWidget *>(list_->widget()))
        tree->selectAll();
    list_->setFocus();
}

// Writes attachment number (counted from 1) into the folder and returns the path, or an empty
// string with the reason in error. exists turns true only when an ordinary file already has the
// name and replace is false; that is the one refusal the caller can lift by calling again with
// replace.
QString saveAttachmentAs(const CEmail &mail, const QString &folder, const QString &name, int number, bool replace,
                         QString *error, bool *exists)
{
    // The reasons are sentence ends without a subject, because SAVE puts the attachment's name in
    // front of them.
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    if (exists)
        *exists = false;
    if (number < 1 || number > mail.attachments.size())
        return fail(QStringLiteral("nie je v emaile"));
    // Only the plain file name counts: "..\\..\\x" or "/etc/x" stay inside the folder.
    const QString path = QDir(folder).filePath(net::safeFileName(name));
    const QFileInfo info(path);
    // Checked before anything about existence, so replace cannot lift this refusal.
    if (jeSuborProgramu(path))
        return fail(QStringLiteral("má meno súboru nastavení, kľúča alebo databázy programu"));
    // A link has to be caught before the exists() tests: QFileInfo follows it, so a link whose
    // target is gone would pass for a free name.
    if (info.isSymLink())
        return fail(QStringLiteral("by sa zapísala cez odkaz na iný súbor"));
    // A folder or other non-file is refused without setting exists, so the user is not asked to
    // replace something that cannot be replaced.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("má meno, ktoré v priečinku nesie niečo iné ako súbor"));
    if (info.exists() && !replace) {
        if (exists)
            *exists = true;
        return fail(QStringLiteral("už v priečinku je"));
    }
    // The whole content or nothing: a stored file is read once, within the bound.
    const net::Attachment &attachment = mail.attachments.at(number - 1);
    QByteArray content = attachment.data;
    // Content in memory comes first; the stored file is read only when there is none. An
    // attachment with neither is written as an empty file.
    if (content.isEmpty() && !attachment.storedPath.isEmpty()) {
        QString preco;
        const std::optional<QByteArray> stored = rt::readFileToSend(attachment.storedPath, rt::maxSentFileBytes, nullptr, &preco);
        if (!stored)
            return fail(QStringLiteral("sa nedá prečítať z pošty (súbor ") + preco + u')');
        content = *stored;
    }
    if (!info.exists()) {
        // A new file only: nothing placed under the name meanwhile is written through.
        QFile file(path);
        // NewOnly makes the open fail if the name has been taken since the check above.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, rt::ownerOnly))
            return fail(QStringLiteral("sa nedá zapísať: ") + file.errorString());
        // The flush belongs to the test, since buffered data may fail only when it reaches the
        // disk. A partly written file is removed, so no torn copy stays under the name.
        if (file.write(content) != content.size() || !file.flush()) {
            file.remove();
            return fail(QStringLiteral("sa nedá zapísať celá"));
        }
        return path;
    }
    // In place of the existing file, whole: its name gets the new file at once.
    rt::OwnerOnlySaveFile file(path);
    // The order of the conditions matters: commit runs only after the full length was written, so
    // a short write does not replace the existing file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return fail(QStringLiteral("sa nedá zapísať celá"));
    return path;
}

// Decides by the last suffix, whatever its case: "faktura.pdf.EXE" counts as exe.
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
    // The execute permission can be tested only on a file that exists; for a bare attachment name
    // without such a file the suffix alone decides.
    return runnable.contains(info.suffix().toLower()) || (info.exists() && info.isExecutable());
}

// Saves the selected attachments one after another. One that fails does not stop the rest: its
// reason is collected and shown in a single message at the end.
void ATTACHMENTLISTVIEW::SAVE(CEmail &mail, const QString &folder)
{
    const QList<int> numbers = GETSELECTEDARRAY();
    if (numbers.isEmpty())
        return;
    QString target = folder;
    // Without a folder the user is asked for one, and cancelling that question ends the save
    // before anything is written.
    if (target.isEmpty()) {
        target = gui::presenter().folder(suborPosty(nullptr, QStringLiteral("Choose Save Location")));
        if (target.isEmpty())
            return;
    }
    target = os::mapPath(target);
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    // The range is two steps per attachment, one before its write and one after it: three
    // attachments make 6.
    PROGRESSWINDOW progress(list_->window(), QStringLiteral("Saving Attachments"), QString(), double(2 * numbers.size()));
    progress.AVIRESOURCE(QStringLiteral("FileCopyAVI"));
    progress.SHOW();
    QStringList failed;
    for (int n : numbers) {
        const QString name = mail.attachments.value(n - 1).fileName;
        progress.MESSAGE(QString(target + name));
        progress.STEPIT(quint32(1));
        QString error;
        bool exists = false;
        // The first try never replaces; exists then tells whether asking makes sense.
        QString written = saveAttachmentAs(mail, target, name, n, false, &error, &exists);
        // An existing file is replaced only when the clerk says so.
        if (written.isEmpty() && exists) {
            if (gui::messageBox(QStringLiteral("Súbor %1 už existuje. Nahradiť ho prílohou?")
                                    .arg(QDir::toNativeSeparators(QDir(target).filePath(net::safeFileName(name)))),
                                QStringLiteral("Uloženie prílohy"), gui::Icon::Question, gui::Buttons::YesNo, gui::Answer::No)
                == gui::Answer::Yes)
                written = saveAttachmentAs(mail, target, name, n, true, &error);
            else
                error.clear();
        }
        if (written.isEmpty() && !error.isEmpty())
            failed << QStringLiteral("%1 %2").arg(name, error);
        progress.STEPIT(quint32(1));
    }
    progress.ENDDIALOG();
    if (!failed.isEmpty())
        OZT(QStringLiteral("Chyba"), QStringLiteral("Prílohu nebolo možné uložiť do %1:\n%2")
                                         .arg(QDir::toNativeSeparators(target), failed.join(u'\n')));
}

// Handles one row, asking first whether to open or save. Opening works from the stored file, not
// from content held in memory.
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
    // SAVE works on the list's selection and, given no folder, asks for one.
    if (ask.CRESULT == u"S") {
        SAVE(mail, QString());
        return;
    }
    // Anything but "O", such as a dialog left without Proceed, does nothing.
    if (ask.CRESULT != u"O")
        return;
    const QString path = mail.attachments.at(n - 1).storedPath;
    // An attachment without a stored file has nothing the desktop could open.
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

// Removes the selected attachments from the mail in memory after a confirmation. The rows are not
// touched here, so their numbers no longer fit the mail until FILL runs again.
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
    // Ascending order lets the loop below run from the highest number down, so a removal does not
    // shift those still to come. With 2 and 4 selected, 4 goes first; were 2 removed first, the
    // old fourth would have become the third.
    std::sort(numbers.begin(), numbers.end());
    // Only the mail being written loses them; a stored copy of another mail is not touched.
    for (auto it = numbers.crbegin(); it != numbers.crend(); ++it) {
        if (*it >= 1 && *it <= mail.attachments.size())
            mail.attachments.removeAt(*it - 1);
    }
}

// The two radio buttons belong to the USERCHOICE group, and their values "O" and "S" are what
// PROCEEDBUTTON puts into CRESULT and OPEN compares. The captions of MESSAGETEXT and
// ATTACHMENTNAME are replaced in the constructor.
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

// Builds the warning for one attachment name. Proceed starts disabled and is enabled by
// BUTTONCLICK, so the dialog cannot be confirmed before a choice is made.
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
    // The kind is tested because a click on a control other than a radio button, such as the check
    // box, is no choice between opening and saving.
    if (event.control && event.control->kind() == gui::RadioButton)
        (*this)["PROCEEDBUTTON"].enable();
}

void ATTACHMENTASKDIALOG::PROCEEDBUTTON()
{
    // The choice is stored before the dialog ends, because OPEN reads CRESULT as soon as showModal
    // returns.
    CRESULT = (*this)["USERCHOICE"].value().toString();
    endDialog(1);
}
