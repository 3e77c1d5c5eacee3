/*
 * Lists the headers of the mails waiting on a POP3 server and downloads or deletes the ticked
 * ones. The first show queues POSTSHOWDIALOG, which fills one row per header and stores the mail's
 * server id in the row; the tick is kept only as the row's image. OKBUTTON copies the ticked rows,
 * logs on in a new session and translates the stored ids into that session's numbers before it
 * touches a mail. The header and id listings share the session handling in naServeri, while
 * OKBUTTON runs its own.
 */
#include "mail/ChooseDownload.h"

#include "core/Zoznamy.h"
#include "mail/EmailConfig.h"
#include "mail/EmailStore.h"
#include "mail/MailCommon.h"
#include "mail/MailViewers.h"
#include "mail/MyPop.h"
#include "mail/ProgressWindow.h"
#include "platform/gui/presenter.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <vector>

// The radio buttons' values, "DELETE" and "DOWNLOAD", are what SELECTIONOPTIONS returns.
// BUTTONCLICK and OKBUTTON compare with "DOWNLOAD", so a changed value here must be changed there
// too.
const gui::ControlSpec CHOOSEDOWNLOADDIALOG::controls[] = {
    {100, "SELECTIONOPTIONS", gui::RadioGroup, "Selection Option:", {5, 4, 125, 50}, gui::NoOption,
     {.font = {"Microsoft Sans Serif", 8, true}}},
    {101, "DELETEBUTTON", gui::RadioButton, "Delete Selections", {13, 14, 93, 13}, gui::NoOption,
     {.group = "SELECTIONOPTIONS", .value = "DELETE"}},
    {102, "DOWNLOADBUTTON", gui::RadioButton, "Download Selections", {13, 27, 93, 12}, gui::NoOption,
     {.group = "SELECTIONOPTIONS", .value = "DOWNLOAD"}},
    {105, "DELETEDOWNLOADEDMAIL", gui::CheckBox, "&Delete Downloaded Emails", {24, 39, 101, 12}},
    {108, "SELECTALLBUTTON", gui::PushButton, "&Select All Headers", {173, 4, 91, 15}},
    {109, "UNSELECTALLBUTTON", gui::PushButton, "&UnSelect All Headers", {173, 22, 91, 14}},
    {110, "INVERTSELECTIONBUTTON", gui::PushButton, "&Invert Headers Selection", {173, 39, 91, 15}},
    {111, "TESTMAILIDBUTTON", gui::PushButton, "Test Mail IDs", {272, 17, 53, 27}},
    {107, "REPROCESSHEADERS", gui::PushButton, "&Get Headers", {336, 2, 64, 17}, gui::AnchorRight},
    {103, "OKBUTTON", gui::PushButton, "&Process", {336, 19, 64, 20}, gui::AnchorRight,
     {.font = {"Microsoft Sans Serif", 10, true}}},
    {104, "CLOSEBUTTON", gui::PushButton, "&Abort", {336, 39, 64, 17}, gui::AnchorRight},
    {106, "LISTVIEW1", gui::ListView, "", {0, 59, 403, 141}, gui::FullRowSelect | gui::StretchWidth | gui::StretchHeight},
};

namespace {

// The id of each mail number the server's UIDL answer names, the first where it names one
// twice (processing then finds the id not unique and leaves the mail); looked up where the
// answer holds it, with an order of its own only when the server listed the numbers out of
// order.
class IdsByNumber
{
public:
    // Looks for the first number smaller than the one before it. Without one, order_ stays empty
    // and `of` searches the answer as it stands. For the numbers 1, 3, 2 the order becomes 0, 2,
    // 1, the places of 1, 2 and 3.
    explicit IdsByNumber(const net::Pop3UidList &ids) : ids_(ids)
    {
        for (qsizetype i = 1; i < ids.size(); ++i) {
            if (ids.number(i) < ids.number(i - 1)) {
                order_.resize(size_t(ids.size()));
                std::iota(order_.begin(), order_.end(), qsizetype(0));
                // The sort must be stable: entries with the same number keep the answer's order,
                // and so the search in `of` ends on the first of them.
                std::stable_sort(order_.begin(), order_.end(),
                                 [&ids](qsizetype a, qsizetype b) { return ids.number(a) < ids.number(b); });
                break;
            }
        }
    }

    // Binary search for the first entry whose number is not below the wanted one. With the numbers
    // 1, 2, 4 and 3 wanted, middle 1 (number 2) moves low to 2, then middle 2 (number 4) moves
    // high to 2; the entry there is 4, not 3, so the result is an empty string. An empty answer
    // gives the same.
    QString of(int number) const
    {
        const qsizetype count = ids_.size();
        const auto entry = [&](qsizetype at) { return order_.empty() ? at : order_[size_t(at)]; };
        qsizetype low = 0, high = count;
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (ids_.number(entry(middle)) < number)
                low = middle + 1;
            else
                high = middle;
        }
        return low < count && ids_.number(entry(low)) == number ? ids_.uid(entry(low)) : QString();
    }

private:
    // Only a reference: the list passed in must outlive this object, as `ids` does in
    // POSTSHOWDIALOG.
    const net::Pop3UidList &ids_;
    std::vector<qsizetype> order_;
};

// A chosen mail whose id the server gives another mail too, or whose number it names with
// another id as well.
constexpr int idNotUnique = -1;

// The number on the server of each id in `numberOf` (0 when the answer does not name it,
// idNotUnique when it is not the one mail's alone), in two passes over the answer.
void numbersOnServer(const net::Pop3UidList &ids, QHash<QByteArray, int> &numberOf)
{
    QHash<int, QByteArray> idOf; // the numbers found, each with its id
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // The raw-data key borrows the answer's bytes for the lookup alone, which saves a copy per
        // entry. What is kept further down is the hash's own key, never this borrowed one.
        const auto found = numberOf.find(QByteArray::fromRawData(ids.id(i).data(), ids.id(i).size()));
        // Passed over are unusable numbers, ids nobody chose, ids already marked and a pair that
        // is merely repeated. An id seen at 3 and then at 5 gets 3 first and idNotUnique next; a
        // third sighting at 7 is skipped here, so the mark stays.
        if (ids.number(i) <= 0 || found == numberOf.end() || *found == idNotUnique || *found == ids.number(i))
            continue;
        *found = *found == 0 ? ids.number(i) : idNotUnique;
        idOf.insert(ids.number(i), found.key());
    }
    // Finds a number that carries a second id. If only "a1" is chosen and the answer has 4 with
    // "b2" and 4 with "a1", the first pass gives "a1" the number 4, and this one meets "b2" at 4
    // and marks "a1". It needs a pass of its own because the other id may stand before the chosen
    // one.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto found = idOf.constFind(ids.number(i));
        if (found != idOf.constEnd() && ids.id(i) != QByteArrayView(*found))
            numberOf[*found] = idNotUnique;
    }
}

} // namespace

CHOOSEDOWNLOADDIALOG::CHOOSEDOWNLOADDIALOG(QWidget *owner)
    : DialogWindow(owner, QStringLiteral("CHOOSEDOWNLOADDIALOG"), {404, 200}, {"MS Shell Dlg", 8})
{
    registerMailImages();
    createControls(controls);
    // Tab walks the choices, then each column of buttons down from the left, then the list under them.
    static const char *const tabOrder[] = {"DELETEBUTTON", "DOWNLOADBUTTON", "DELETEDOWNLOADEDMAIL",
                                                "SELECTALLBUTTON", "UNSELECTALLBUTTON", "INVERTSELECTIONBUTTON",
                                                "TESTMAILIDBUTTON", "REPROCESSHEADERS", "OKBUTTON", "CLOSEBUTTON",
                                                "LISTVIEW1"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Choose Mail to Download or Delete"));
    on("REPROCESSHEADERS", &CHOOSEDOWNLOADDIALOG::REPROCESSHEADERS);
    on("SELECTALLBUTTON", &CHOOSEDOWNLOADDIALOG::SELECTALLBUTTON);
    on("UNSELECTALLBUTTON", &CHOOSEDOWNLOADDIALOG::UNSELECTALLBUTTON);
    on("INVERTSELECTIONBUTTON", &CHOOSEDOWNLOADDIALOG::INVERTSELECTIONBUTTON);
    on("BUTTONCLICK", &CHOOSEDOWNLOADDIALOG::BUTTONCLICK);
    on("OKBUTTON", &CHOOSEDOWNLOADDIALOG::OKBUTTON);
    on("TESTMAILIDBUTTON", &CHOOSEDOWNLOADDIALOG::TESTMAILIDBUTTON);
    on("CLOSEBUTTON", &CHOOSEDOWNLOADDIALOG::CLOSEBUTTON);
    gui::Control &list = (*this)["LISTVIEW1"];
    // Row images count from 1: 1 is the plain box, 2 the ticked one. isTicked and setTick rely on
    // this order.
    list.setImageList({QStringLiteral("BOX_ICON"), QStringLiteral("BOXTICK_ICON")});
    // MAILNUM is there for the code: its text is the mail's id on the server, its value the mail's
    // place in the listing. OKBUTTON reads both back, and MAILSIZE as well.
    static const StlpecOkna stlpce[] = {
        {"MailDate", "Date", 10},         {"MailTime", "Time", 6}, {"MAILSENDER", "Sender", 20},
        {"MAILSUBJECT", "Subject", 25}, {"MAILSIZE", "Size", 7}, {"MAILNUM", "Number", 0},
    };
    pridajStlpce(list, stlpce);
    // A mouse press on a row flips its tick. Were the list's widget no QTreeWidget, nothing would
    // be connected and only the three selection buttons would change ticks.
    if (auto *tree = qobject_cast<QTreeWidget *>(list.widget()))
        connect(tree, &QTreeWidget::itemPressed, this, [this, tree](QTreeWidgetItem *item) {
            toggleRow(tree->indexOfTopLevelItem(item));
        });
    (*this)["DELETEDOWNLOADEDMAIL"].setChecked(mailSetting(mailDeleteMail).toBool());
    (*this)["SELECTIONOPTIONS"].setValue(QStringLiteral("DOWNLOAD"));
}

void CHOOSEDOWNLOADDIALOG::showEvent(QShowEvent *event)
{
    DialogWindow::showEvent(event);
    // A window can get more than one show event; the flag makes the automatic fetch happen once.
    // Later fetches come from REPROCESSHEADERS.
    if (!fetched_) {
        fetched_ = true;
        // The zero timer fires once control is back in the event loop, so the show event is
        // finished before the fetch takes over with its own progress window.
        QTimer::singleShot(0, this, &CHOOSEDOWNLOADDIALOG::POSTSHOWDIALOG);
    }
}

bool CHOOSEDOWNLOADDIALOG::isTicked(int row) const
{
    // operator[] is reached through a const_cast because this method is const; the control is only
    // read.
    return const_cast<CHOOSEDOWNLOADDIALOG *>(this)->operator[](QStringLiteral("LISTVIEW1")).rowImage(row) == 2;
}

void CHOOSEDOWNLOADDIALOG::setTick(int row, bool ticked)
{
    (*this)["LISTVIEW1"].setRowImage(row, ticked ? 2 : 1);
}

void CHOOSEDOWNLOADDIALOG::toggleRow(int row)
{
    // indexOfTopLevelItem gives -1 for an item it does not find, and the range check drops it.
    if (row >= 0 && row < (*this)["LISTVIEW1"].rowCount())
        setTick(row, !isTicked(row));
}

void CHOOSEDOWNLOADDIALOG::SELECTALLBUTTON()
{
    for (int row = 0; row < (*this)["LISTVIEW1"].rowCount(); ++row)
        setTick(row, true);
}

void CHOOSEDOWNLOADDIALOG::UNSELECTALLBUTTON()
{
    for (int row = 0; row < (*this)["LISTVIEW1"].rowCount(); ++row)
        setTick(row, false);
}

void CHOOSEDOWNLOADDIALOG::INVERTSELECTIONBUTTON()
{
    for (int row = 0; row < (*this)["LISTVIEW1"].rowCount(); ++row)
        setTick(row, !isTicked(row));
}

void CHOOSEDOWNLOADDIALOG::BUTTONCLICK(const gui::Event &event)
{
    // The check box has a meaning for downloads only. Disabling it does not change its tick, so
    // the choice is still there when the user goes back to DOWNLOAD.
    if (event.control && event.control->kind() == gui::RadioButton)
        (*this)["DELETEDOWNLOADEDMAIL"].setEnabled((*this)["SELECTIONOPTIONS"].value().toString() == u"DOWNLOAD");
}

// Starts over: the rows go, and the ticks with them, since a tick is nothing but a row's image.
void CHOOSEDOWNLOADDIALOG::REPROCESSHEADERS()
{
    (*this)["LISTVIEW1"].clearRows();
    // Lets the emptied list be painted before the fetch begins.
    QCoreApplication::processEvents();
    POSTSHOWDIALOG();
}

// Runs `prace` within one logged-on session and returns whether it succeeded. `prace` answers with
// a caption and a text: an empty caption means success, any other is shown as a message and gives
// false. After a failed log-on `prace` is not called at all, and the message comes from here.
bool CHOOSEDOWNLOADDIALOG::naServeri(const QString &title,
                                     const std::function<std::pair<QString, QString>(PROGRESSWINDOW &, MYPOP &)> &prace)
{
    QString caption, text;
    PROGRESSWINDOW progress(this, title, QStringLiteral("Logging on to mail server..."));
    progress.AVIRESOURCE(QStringLiteral("WebReceiveAVI"));
    progress.SHOW();
    MYPOP pop(owner(), mailSetting(mailPopServer).toString());
    // Cancel stops it at any moment, the log-on included.
    pop.PROGRESS(&progress, false);
    if (!pop.LogOn(mailSetting(mailAccount).toString(), mailSetting(mailPassword).toString())) {
        caption = QStringLiteral("Download Failure");
        text = QStringLiteral("Failed to log on to a server - TRY AGAIN");
    } else {
        pop.GetStatus();
        std::tie(caption, text) = prace(progress, pop);
    }
    // The session lets go of the progress window before that window is ended, and the message box
    // comes last, when both are finished with. Keep this order.
    pop.PROGRESS(nullptr);
    pop.Disconnect();
    pop.Close();
    progress.ENDDIALOG();
    if (caption.isEmpty())
        return true;
    gui::messageBox(text, caption);
    return false;
}

void CHOOSEDOWNLOADDIALOG::POSTSHOWDIALOG()
{
    // The result is ignored because naServeri has already told the user of a failure.
    naServeri(QStringLiteral("Downloading Email Headers"), [this](PROGRESSWINDOW &progress, MYPOP &pop) -> std::pair<QString, QString> {
        progress.MESSAGE(QStringLiteral("Obtain initial list of headers..."));
        const QList<net::Pop3ListEntry> entries = pop.GetList();
        // Each row keeps the mail's identity on the server, so that processing finds the
        // same mail even when the server's numbering has changed meanwhile.
        const net::Pop3UidList ids = pop.GetListIDs();
        // Keeps a reference to `ids`, which therefore has to be a named variable that lives
        // through the loop.
        const IdsByNumber uids(ids);
        const int n = int(entries.size());
        progress.COUNT(double(n));
        gui::Control &list = (*this)["LISTVIEW1"];
        for (int i = 1; i <= n; ++i) {
            progress.MESSAGE(QStringLiteral("Downloading %1 of %2").arg(i).arg(n));
            const CEmail header = pop.GetMailTop(entries.at(i - 1).number);
            // A mail whose header came back empty gets no row, yet the progress still advances
            // below. Row numbers can therefore lag behind i.
            if (!header.mailHeader.isEmpty()) {
                const int row = list.addRow();
                list.setCell(row, QStringLiteral("MailDate"), header.date.date().toString(QStringLiteral("dd.MM.yyyy")));
                list.setCell(row, QStringLiteral("MailTime"), header.date.time().toString(QStringLiteral("HH:mm")));
                list.setCell(row, QStringLiteral("MAILSENDER"), header.from());
                list.setCell(row, QStringLiteral("MAILSUBJECT"), header.subject);
                list.setCell(row, QStringLiteral("MAILSIZE"), QString::number(entries.at(i - 1).size));
                // The cell has two parts: the id as text, by which OKBUTTON finds the mail again,
                // and i as value, which it falls back on when the id is empty.
                list.setCell(row, QStringLiteral("MAILNUM"), uids.of(entries.at(i - 1).number), i);
                list.setRowImage(row, 1);
            }
            progress.STEPIT(quint32(1));
            // Checked after the row is added, so the rows fetched up to a cancel stay in the list
            // and can be processed.
            if (progress.CANCEL())
                return {QStringLiteral("Download In-Complete"), QStringLiteral("User aborted process part way through")};
        }
        // An empty mailbox is reported the same way as a failure, since only a non-empty caption
        // makes naServeri show a message.
        if (n == 0)
            return {QStringLiteral("Download Complete"), QStringLiteral("There was no mail to collect")};
        return {};
    });
}

void CHOOSEDOWNLOADDIALOG::OKBUTTON()
{
    const QString mode = (*this)["SELECTIONOPTIONS"].value().toString();
    if (mode.isEmpty()) {
        gui::messageBox(QStringLiteral("Please select a download mode"), QStringLiteral("Missing Information"), gui::Icon::Error);
        return;
    }
    const bool download = mode == u"DOWNLOAD";
    if (gui::messageBox(download ? QStringLiteral("Download selected headers ?") : QStringLiteral("Delete selected headers ?"),
                        QStringLiteral("Process Selections"), gui::Icon::Information, gui::Buttons::YesNo, gui::Answer::Yes)
        != gui::Answer::Yes)
        return;
    // What is needed of a ticked row, copied before the session starts so that the processing no
    // longer reads the list.
    struct Chosen {
        QString uid;
        int position = 0;
        quint32 size = 0;
    };
    QList<Chosen> chosen;
    quint32 total = 0;
    gui::Control &list = (*this)["LISTVIEW1"];
    for (int row = 0; row < list.rowCount(); ++row) {
        if (!isTicked(row))
            continue;
        Chosen c;
        c.uid = list.cellText(row, QStringLiteral("MAILNUM"));
        c.position = list.cellValue(row, QStringLiteral("MAILNUM")).toInt();
        c.size = list.cellText(row, QStringLiteral("MAILSIZE")).toUInt();
        // The sum of the sizes is the full length of the progress bar for a download; a deletion
        // counts mails instead.
        total += c.size;
        chosen << c;
    }
    // Nothing ticked ends here, before any connection is made, and the dialog stays open.
    if (chosen.isEmpty()) {
        gui::messageBox(QStringLiteral("No records to process"), QStringLiteral("Chyba"), gui::Icon::Error);
        return;
    }
    QString failures;
    bool logonFailed = false;
    PROGRESSWINDOW progress(this, QStringLiteral("Processing Selected Mail"), QStringLiteral("Logging on to mail server..."));
    progress.AVIRESOURCE(QStringLiteral("WebReceiveAVI"));
    progress.SHOW();
    MYPOP pop(this, mailSetting(mailPopServer).toString());
    pop.PROGRESS(&progress, false);
    if (!pop.LogOn(mailSetting(mailAccount).toString(), mailSetting(mailPassword).toString())) {
        failures = QStringLiteral("Failed to log on to a server - TRY AGAIN");
        logonFailed = true;
    } else {
        pop.GetStatus();
        // The mails are found by their identity on the server; a mail that is gone (or a
        // server without identities, by its position as listed) is not touched blindly, nor
        // one whose identity the server gives another mail too.
        QHash<QByteArray, int> numberOf;
        // Each id starts at 0, meaning not found on the server; numbersOnServer fills in the rest.
        // Rows without an id are left out, as they go by position.
        for (const Chosen &c : std::as_const(chosen))
            if (!c.uid.isEmpty())
                numberOf.insert(c.uid.toLatin1(), 0);
        // The ids are asked for again because POP3 numbers hold for one session only. A mail
        // listed as 5 may be 4 now if an earlier one has gone, while its id is unchanged.
        numbersOnServer(pop.GetListIDs(), numberOf);
        // Gives a number to use, 0 for a mail that is gone or idNotUnique. Both branches below
        // must test for a positive number before they turn to the server.
        const auto numberFor = [&](const Chosen &c) {
            return c.uid.isEmpty() ? c.position : numberOf.value(c.uid.toLatin1(), 0);
        };
        const int m = int(chosen.size());
        if (download) {
            pop.PROGRESS(&progress);
            progress.COUNT(double(total));
            QList<int> downloaded;
            for (int j = 1; j <= m; ++j) {
                progress.MESSAGE(QStringLiteral("Retrieving %1 of %2").arg(j).arg(m));
                // Taken before the transfer, which may move the bar by part of the mail before it
                // fails.
                const quint32 p = progress.POSITION();
                const int number = numberFor(chosen.at(j - 1));
                bool stored = false;
                // The order matters: 0 and idNotUnique never reach GetMail, and the store is used
                // only if it exists and the mail has arrived. The mail counts as downloaded only
                // when the store reports it as stored, because the deletion below relies on that.
                if (number > 0 && pop.GetMail(number) && G_MAIL_STORE)
                    stored = G_MAIL_STORE->ADDRECEIVEDEMAIL(pop.Email())->lastStored();
                if (stored) {
                    downloaded << number;
                } else {
                    // A failed mail advances the bar by its whole size, so the rest still ends at
                    // the total. With sizes 1000 and 500 and the first one failing, the bar goes
                    // from 0 to 1000.
                    progress.POSITION(double(p + chosen.at(j - 1).size));
                    failures += number == idNotUnique
                                    ? QStringLiteral("Email Download Failure - Email ID not unique on server\r\n")
                                    : QStringLiteral("Email Download Failure - Email no longer available on server\r\n");
                }
                // A cancel ends only this loop. Mails stored before it remain in `downloaded` and
                // still go on to the deletion below if the box is ticked.
                if (progress.CANCEL()) {
                    failures += QStringLiteral("User aborted Download\r\n");
                    break;
                }
            }
            pop.PROGRESS(&progress, false);
            if ((*this)["DELETEDOWNLOADEDMAIL"].isChecked()) {
                // Only what reached the Inbox is deleted on the server.
                const int k = int(downloaded.size());
                // The bar starts a new count here, in mails instead of bytes.
                progress.COUNT(double(k));
                for (int n = k; n >= 1; --n) {
                    progress.MESSAGE(QStringLiteral("Deleting %1 of %2").arg(n).arg(k));
                    if (!pop.DeleteMail(downloaded.at(n - 1)))
                        failures += QStringLiteral("Email Deletion Failure - Could not delete the message from the server\r\n");
                    progress.STEPIT(quint32(1));
                }
            }
        } else {
            progress.COUNT(double(m));
            for (int j = m; j >= 1; --j) {
                // The loop runs from the last chosen mail to the first, while the message counts
                // up: of 3 mails, j = 3 shows "1 of 3".
                progress.MESSAGE(QStringLiteral("Deleting %1 of %2").arg(m + 1 - j).arg(m));
                const int number = numberFor(chosen.at(j - 1));
                // idNotUnique is negative too, so it has to be tested before the general `number
                // <= 0` to get its own message.
                if (number == idNotUnique)
                    failures += QStringLiteral("Email Deletion Failure - Email ID not unique on server\r\n");
                else if (number <= 0 || !pop.DeleteMail(number))
                    failures += QStringLiteral("Email Deletion Failure - Could not delete the message from the server\r\n");
                progress.STEPIT(quint32(1));
            }
        }
    }
    pop.PROGRESS(nullptr);
    pop.Disconnect();
    pop.Close();
    progress.ENDDIALOG();
    // The failures were gathered as lines, so the user gets one message for the whole run instead
    // of one per mail.
    if (!failures.isEmpty())
        gui::messageBox(failures, QStringLiteral("Email Process Failure"));
    // After a failed log-on the dialog stays open with its ticks for another try. Otherwise it
    // closes with 1, even if single mails failed.
    if (!logonFailed)
        endDialog(1);
}

void CHOOSEDOWNLOADDIALOG::TESTMAILIDBUTTON()
{
    QString text;
    // `text` is captured by reference and outlives the session; the viewer opens only after
    // naServeri has closed the connection.
    const bool ok = naServeri(QStringLiteral("Downloading Email IDs"), [&text](PROGRESSWINDOW &progress, MYPOP &pop) -> std::pair<QString, QString> {
        progress.MESSAGE(QStringLiteral("Obtain initial list of IDs"));
        const net::Pop3UidList ids = pop.GetListIDs();
        progress.COUNT(double(ids.size()));
        text = QStringLiteral("Mail-No.  Mail-ID\r\n") + QString(29, QLatin1Char('-')) + QStringLiteral("\r\n");
        for (const net::Pop3UidEntry &id : ids) {
            // The number is right-aligned in 4 places and followed by 6 blanks, so the id starts
            // in column 11, under "Mail-ID" in the heading.
            text += QStringLiteral("%1").arg(id.number, 4) + QString(6, QLatin1Char(' ')) + id.uid + QStringLiteral("\r\n");
            progress.STEPIT(quint32(1));
        }
        if (ids.isEmpty())
            return {QStringLiteral("Download Complete"), QStringLiteral("There was no mail to review")};
        return {};
    });
    // Covers the empty mailbox too: `text` then holds just the heading, and naServeri has already
    // shown the message.
    if (!ok)
        return;
    MAILIDSDIALOG viewer(this, text);
    viewer.showModal();
}
