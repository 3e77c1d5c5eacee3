/*
 * Shows the mail boxes as a folder tree beside a list of the chosen box's mails, and runs the
 * commands on those mails from toolbar, menus and a repeating receive timer. Choosing a folder
 * stores its box code in MAILBOX and refills the list from the shared store G_MAIL_STORE; each row
 * carries a record number and a mail key, from which the commands find their mail again. A command
 * therefore goes from row to record, moves the store to it, changes it, commits, and then
 * refreshes the list or just the row's image. Receiving and sending are handed to a short-lived
 * PRENOSPOSTY, which calls back to refill the list. The timer is stopped while a menu command or a
 * receive runs and started afresh afterwards, so its delay counts from the end of the last such
 * action.
 */
#include "mail/EmailWindowMain.h"

#include "core/Funkcie.h"
#include "core/UTILITY.h"
#include "mail/ChooseDownload.h"
#include "mail/Contacts.h"
#include "mail/Container.h"
#include "mail/EmailConfig.h"
#include "mail/AttachmentsDialog.h"
#include "mail/AttachmentList.h"
#include "mail/EmailComposeDialog.h"
#include "mail/EmailDisplayDialog.h"
#include "mail/EmailStore.h"
#include "mail/MailCommon.h"
#include "mail/MailViewers.h"
#include "mail/ProgressWindow.h"
#include "platform/gui/images.h"
#include "platform/gui/presenter.h"
#include "platform/gui/status_bar.h"
#include "platform/net/dialer.h"
#include "platform/os/paths.h"
#include "platform/rt/files.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTreeWidget>

namespace {

// An identifier, not a duration: the timeout handler passes it to dispatchTimer, which ignores
// other ids.
constexpr int receiveTimerId = 500;
// The longest single run of the receive timer; a longer delay is waited out in runs of
// this length, far from the limits of the toolkit's timer arithmetic.
constexpr qint64 timerPartMs = 3600000;

// The number is the id that SETMENUAVAILABLE enables or disables and MENUCOMMAND switches on; the
// last column is the event name, which must equal "_CMD" plus that number to reach the handlers
// bound in the constructor.
const gui::ToolBarSpec toolBarButtons[] = {
    {20771, "New", "New Email", "bmpNew", "_CMD20771"},
    {20773, "Reply", "Reply to sender", nullptr, "_CMD20773"},
    {20774, "Forward", "Forward message", nullptr, "_CMD20774"},
    {20778, "Delete", "Delete message", "bmpDelete", "_CMD20778"},
    {0},
    {20777, "Receive", "Receive Email messages", nullptr, "_CMD20777"},
    {20783, "Import", "Imports email from file", nullptr, "_CMD20783"},
    {20779, "Empty", "Empty deleted message folder", nullptr, "_CMD20779"},
    {0},
    {20772, "Address", "Add contact to address book", nullptr, "_CMD20772"},
    {20776, "Config", "Configuration", nullptr, "_CMD20776"},
    {20780, "Help About", "Help About", nullptr, "_CMD20780"},
};

// The constructor binds one handler for each number here, so a new command needs an entry here as
// well as a case in MENUCOMMAND. 20775, 26766 and 26767 have no toolbar button in the table above.
const int commandNumbers[] = {20771, 20772, 20773, 20774, 20775, 20776, 20777,
                              20778, 20779, 20780, 20783, 26766, 26767};

QString fullName()
{
    return mailSetting(mailFullname).toString();
}

} // namespace

// The rectangles are x, y, width and height and fit together: the banner is 27 high, the folder
// caption takes the next 12, so the tree starts at 39; the list starts at x 128, the tree's width.
// Tree (39 + 182) and list (27 + 194) both end at 221. The names are the keys by which the window
// looks its controls up.
const gui::ControlSpec EMAILWINDOWMAIN::controls[] = {
    {100, "FTMODE", gui::FixedText, "Fixed Text", {0, 0, 420, 27}, gui::StretchWidth,
     {.textColor = gui::Color(255, 255, 255), .background = gui::Color(128, 128, 128),
      .font = {"Microsoft Sans Serif", 26, true}}},
    {101, "EMAILLISTVIEW", gui::ListView, "", {128, 27, 290, 194},
     gui::ShowSelectionAlways | gui::MultiSelect | gui::FullRowSelect | gui::NoBorder | gui::StretchWidth
         | gui::StretchHeight},
    {102, "EMAILTREEVIEW", gui::TreeView, "", {0, 39, 128, 182},
     gui::TreeLines | gui::ShowSelectionAlways | gui::NoBorder | gui::StretchHeight,
     {.background = gui::Color(190, 255, 255)}},
    {103, "_STATUSFT", gui::FixedText, "EMail - Folders", {0, 27, 128, 12}, gui::NoOption,
     {.font = {"Microsoft Sans Serif", 8, true}}},
};

EMAILWINDOWMAIN *EMAILWINDOWMAIN::START()
{
    // The registry of mail windows doubles as the sign that the client's objects exist, so a
    // second start does not create them again.
    if (!mailWindows())
        emailStartup();
    registerMailImages();
    auto *store = new EMAILSTORE;
    store->server().setOrder(QStringLiteral("BOXDATE"));
    // Must be set before the window is built: the constructor may already choose the Inbox, and
    // filling the list reads the store through this pointer.
    G_MAIL_STORE = store;
    auto *window = new EMAILWINDOWMAIN(nullptr);
    // Marks this window as the one whose destructor deletes the store. A window built directly
    // through the constructor leaves the flag false and the store alone.
    window->ownsStore_ = true;
    // Closing the window then deletes it, which runs the destructor and so releases the store.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximizedWindow();
    if (mailSetting(mailPassword).toString().isEmpty()) {
        EMAILCONFIG dialog(window);
        dialog.showModal();
    }
    return window;
}

EMAILWINDOWMAIN::EMAILWINDOWMAIN(QWidget *owner)
    : DataWindow(owner, QStringLiteral("EMAILWINDOWMAIN"), {419, 222}, {"MS Shell Dlg", 8}, gui::Placement::TopLevel)
{
    registerMailImages();
    createControls(controls);
    // Tab goes from the folders to the mails beside them.
    static const char *const tabOrder[] = {"EMAILTREEVIEW", "EMAILLISTVIEW"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Pošta"));
    setWindowIcon(gui::icon(QStringLiteral("AAP_EMAIL_ICON")));

    on("TREEVIEWITEMEXPANDED", &EMAILWINDOWMAIN::TREEVIEWITEMEXPANDED);
    on("TREEVIEWSELECTIONCHANGING", &EMAILWINDOWMAIN::TREEVIEWSELECTIONCHANGING);
    on("TREEVIEWSELECTIONCHANGED", &EMAILWINDOWMAIN::TREEVIEWSELECTIONCHANGED);
    on("LISTVIEWMOUSEBUTTONDOUBLECLICK", &EMAILWINDOWMAIN::MAILREAD);
    on("MAILREAD", &EMAILWINDOWMAIN::MAILREAD);
    on("MAILFORWARD", &EMAILWINDOWMAIN::MAILFORWARD);
    on("MAILREPLY", &EMAILWINDOWMAIN::MAILREPLY);
    on("MAILREPLYALL", &EMAILWINDOWMAIN::MAILREPLYALL);
    on("TOGGLEREAD", &EMAILWINDOWMAIN::TOGGLEREAD);
    // A lambda rather than a method pointer, because EMAILDELETE takes a row and a pointer to it
    // would lose the default of -1, which stands for the selected row.
    on("EMAILDELETE", [this] { EMAILDELETE(); });
    on("FILESAVEAS", &EMAILWINDOWMAIN::FILESAVEAS);
    on("SHOWEMAILPROPERTIES", &EMAILWINDOWMAIN::SHOWEMAILPROPERTIES);
    for (int command : commandNumbers)
        on(QStringLiteral("_CMD%1").arg(command), [this, command] { MENUCOMMAND(command); });

    // The list's context menu: each item runs the operation it names.
    listMenu_ = new gui::Menu(this, EMAILBROWSERCONTEXTMENU(), this);
    // The platform list does not open the menu itself; its request signal gives a point in the
    // list's own coordinates, which has to be mapped to the screen before the popup is shown.
    QWidget *list = ODCEMAILLISTVIEW().widget();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, listMenu_,
            [this, list](const QPoint &p) { listMenu_->popup()->popup(list->mapToGlobal(p)); });

    // The scope operator is needed: inside the class the plain name means the member that opens
    // this menu, not the free function that describes it.
    replyMenu_ = new gui::Menu(this, ::REPLYMENU(), this);
    SETTOOLBAR();
    statusBar()->showTime(true);
    useDesignSizeAsMinimum();
    MAILTREEVIEW(ODCEMAILTREEVIEW().widget());
    setBanner(fullName());

    // A repeating timer, so a delay of up to an hour needs no restart here. A delay run in parts
    // does: the timer would otherwise repeat with the length of its last part.
    timer_.setSingleShot(false);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A delay longer than one run of the timer holds is waited out in parts.
        if (timerLeftMs_ > 0) {
            armTimerPart();
            return;
        }
        if (timerChained_)
            SETMYTIMER(); // the next full delay, as a repeating timer would start it
        dispatchTimer(receiveTimerId);
    });
    // Started after the timeout handler is connected.
    SETMYTIMER();

    // Images are numbered from 1 in the order given: 1 read, 2 unread, 3 sent. FILLLISTVIEW,
    // TOGGLEREAD and MAILREAD use these numbers, so the order here may not change alone.
    ODCEMAILLISTVIEW().setImageList({QStringLiteral("READICO"), QStringLiteral("UNREADICO"), QStringLiteral("SENTICO")});
    // 1 is the closed book and 2 the open one, as the tree handlers use them.
    ODCEMAILTREEVIEW().setImageList({QStringLiteral("BOOK"), QStringLiteral("OPENBOOK")});
    // Tree and columns have to exist before the Inbox is chosen below, since choosing a folder
    // fills the list.
    BUILDTREE();
    MAILBOX = QStringLiteral("ROOT");
    BUILDLIST();
    if (mailSetting(mailStartInbox).toBool()) {
        ODCEMAILTREEVIEW().expandTreeItem(QStringLiteral("EMAILNAME"));
        ODCEMAILTREEVIEW().selectTreeItem(QStringLiteral("INBOX"));
    }
}

EMAILWINDOWMAIN::~EMAILWINDOWMAIN()
{
    timer_.stop();
    // The pointer is reset after the delete because store() hands it out and its callers test it
    // for null. The line is hung up here only by the window that owns the store.
    if (ownsStore_ && G_MAIL_STORE) {
        delete G_MAIL_STORE;
        G_MAIL_STORE = nullptr;
        if (net::Dialer *dialer = mailDialer())
            dialer->hangUp();
    }
}

EMAILSTORE *EMAILWINDOWMAIN::store() const
{
    return G_MAIL_STORE;
}

void EMAILWINDOWMAIN::setBanner(const QString &text)
{
    (*this)["FTMODE"].setCaption(text);
}

// Each item has a key, a shown text and a value. The value is the box code that FILLLISTVIEW uses
// as its range, for example INBOX with BOX01; the keys are used to choose folders from code. The
// shown texts matter too, as SETMENUAVAILABLE compares them.
void EMAILWINDOWMAIN::BUILDTREE()
{
    gui::Control &tree = ODCEMAILTREEVIEW();
    // Clearing first lets the tree be built again without doubling its items.
    tree.clearTree();
    tree.addTreeItem(QString(), QStringLiteral("EMAILNAME"), QStringLiteral("Mailbox-") + fullName(),
                     QStringLiteral("ROOT"), true);
    tree.addTreeItem(QStringLiteral("EMAILNAME"), QStringLiteral("DELETED"), QStringLiteral("Deleted"), QStringLiteral("BOX03"));
    tree.addTreeItem(QStringLiteral("EMAILNAME"), QStringLiteral("INBOX"), QStringLiteral("Inbox"), QStringLiteral("BOX01"));
    tree.addTreeItem(QStringLiteral("EMAILNAME"), QStringLiteral("OUTBOX"), QStringLiteral("Outbox"), QStringLiteral("BOX02"));
    tree.addTreeItem(QStringLiteral("EMAILNAME"), QStringLiteral("SENTITEMS"), QStringLiteral("Sent Items"),
                     QStringLiteral("BOX04"));
    for (const char *name : {"EMAILNAME", "DELETED", "INBOX", "OUTBOX", "SENTITEMS"})
        tree.setTreeItemImage(QString::fromLatin1(name), 1);
}

// The column names are the ones FILLLISTVIEW writes its cells under. Nothing is cleared first,
// unlike in BUILDTREE; the constructor calls this once.
void EMAILWINDOWMAIN::BUILDLIST()
{
    gui::Control &list = ODCEMAILLISTVIEW();
    list.addColumn(QStringLiteral("E_STATE"), QStringLiteral("."), 3);
    list.addColumn(QStringLiteral("E_DATE"), QStringLiteral("Date"), 8);
    list.addColumn(QStringLiteral("E_TIME"), QStringLiteral("Time"), 8);
    list.addColumn(QStringLiteral("E_FROM"), QStringLiteral("From"), 15);
    list.addColumn(QStringLiteral("E_SUBJECT"), QStringLiteral("Subject"), 25);
    list.addColumn(QStringLiteral("E_SIZE"), QStringLiteral("Size"), 7, Qt::AlignRight);
    list.addColumn(QStringLiteral("E_ATCH"), QStringLiteral("#"), 3);
}

// Fills the list for the given tree item, or for the selected one when none is given. With no item
// at all the list stays as it was; with the root, or a store that is not open, it ends up empty.
void EMAILWINDOWMAIN::FILLLISTVIEW(const QString &treeItem)
{
    gui::Control &tree = ODCEMAILTREEVIEW();
    const QString item = treeItem.isEmpty() ? tree.selectedTreeItem() : treeItem;
    if (item.isEmpty())
        return;
    const QString box = tree.treeItemValue(item).toString();
    gui::Control &list = ODCEMAILLISTVIEW();
    list.clearRows();
    // The root stands for no box, so it gets a banner with the owner's name and no rows.
    if (box == u"ROOT") {
        setBanner(QStringLiteral("Personal Folder of ") + fullName());
        return;
    }
    setBanner(tree.treeItemText(item));
    EMAILSTORE *mailStore = store();
    if (!mailStore || !mailStore->isOpen())
        return;
    dbf::Table &table = mailStore->server();
    // Other workstations and windows may have written since: the orders are read anew.
    table.refresh();
    // An order already set is kept; BOXDATE is the fallback, because the scope below is a range of
    // keys in the active order.
    if (table.order().isEmpty())
        table.setOrder(QStringLiteral("BOXDATE"));
    table.clearScope();
    // Both ends are the same box code, so the loop runs over that one box, for example from BOX01
    // to BOX01.
    table.setScope(box, box);
    for (table.goTop(); !table.eof(); table.skip()) {
        // The record number goes with the date cell and the mail key with the time cell.
        // recordOfRow reads them back from exactly these two columns, so they must be kept in
        // step.
        const int row = list.addRow();
        list.setCell(row, QStringLiteral("E_DATE"), table.get(QStringLiteral("E_DATE")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                     table.recordNumber());
        // The row keeps its mail's key beside the record number, which a pack may give to
        // another mail.
        list.setCell(row, QStringLiteral("E_TIME"), table.get(QStringLiteral("E_TIME")).toString(), mailStore->mailKey());
        // The Inbox shows who sent a mail, the other boxes to whom it went, in the same column;
        // its caption follows.
        list.setColumnCaption(QStringLiteral("E_FROM"), box == u"BOX01" ? QStringLiteral("From") : QStringLiteral("To"));
        list.setCell(row, QStringLiteral("E_FROM"),
                     table.get(box == u"BOX01" ? QStringLiteral("E_FROM") : QStringLiteral("E_TO")).toString());
        list.setCell(row, QStringLiteral("E_SUBJECT"), table.get(QStringLiteral("E_SUBJECT")).toString());
        list.setCell(row, QStringLiteral("E_SIZE"), FILESIZESTRING(table.get(QStringLiteral("E_SIZE"))));
        list.setCell(row, QStringLiteral("E_ATCH"), table.get(QStringLiteral("E_ATCH")).toBool() ? QStringLiteral("#") : QString());
        // Sent is tested before unread, so a sent mail that still has the unread mark gets image
        // 3.
        const int image = table.get(QStringLiteral("E_SENT")).toBool()     ? 3
                          : table.get(QStringLiteral("E_UNREAD")).toBool() ? 2
                                                                           : 1;
        list.setRowImage(row, image);
    }
}

void EMAILWINDOWMAIN::SETTOOLBAR()
{
    setToolBar(toolBarButtons);
}

// Sets the four buttons that depend on the folder. The root matches no branch, so it keeps the
// starting values: only emptying is allowed.
void EMAILWINDOWMAIN::SETMENUAVAILABLE(const QString &treeItem)
{
    gui::ToolBar *bar = toolBar();
    const QString item = treeItem.isEmpty() ? ODCEMAILTREEVIEW().selectedTreeItem() : treeItem;
    if (!bar || item.isEmpty())
        return;
    // Without an item given the last row applies, whatever is chosen.
    const QString folder = treeItem.isEmpty() ? QString() : ODCEMAILTREEVIEW().treeItemText(item).toUpper();
    bool reply = false, forward = false, empty = true, remove = false;
    if (folder == u"DELETED") {
        empty = remove = true;
    } else if (folder == u"INBOX") {
        reply = forward = remove = true;
        empty = false;
    } else if (folder == u"OUTBOX") {
        remove = true;
        empty = false;
    } else if (folder == u"SENT ITEMS") {
        forward = remove = true;
        empty = false;
    }
    bar->enableButton(20773, reply);
    bar->enableButton(20774, forward);
    bar->enableButton(20779, empty);
    bar->enableButton(20778, remove);
}

// The timer stands still during the command, because modal dialogs go on processing events and a
// receive could start behind them. Starting it again at the end also takes over a delay just
// changed in CONFIG; a delay set to 0 leaves it off, since it was stopped here first.
void EMAILWINDOWMAIN::MENUCOMMAND(int command)
{
    KILLTHETIMER();
    switch (command) {
    case 20771: NEWMAIL(); break;
    case 20772: ADDADDRESS(); break;
    case 20776: CONFIG(); break;
    // The Reply button opens a menu instead of replying; 26766 and 26767 below run the two kinds
    // of reply.
    case 20773: REPLYMENU(); break;
    case 26766: MAILREPLY(); break;
    case 26767: MAILREPLYALL(); break;
    case 20774: MAILFORWARD(); break;
    case 20777: SENDRECEIVE(); break;
    case 20778: EMAILDELETE(); break;
    case 20779: EMPTYDELETED(); break;
    // Returns without starting the timer again, as the window is closing.
    case 20775: closeWindow(); return;
    case 20783: IMPORTMAIL(); break;
    case 20780: {
        HELPABOUT about(this);
        about.showModal();
        break;
    }
    default: break;
    }
    SETMYTIMER();
}

int EMAILWINDOWMAIN::dispatchTimer(int id)
{
    if (id != receiveTimerId)
        return 0;
    SENDRECEIVE();
    return 1;
}

// Starts the full delay from now. A delay of 90 minutes is 5,400,000 ms, more than one part: the
// first run takes 3,600,000 and leaves 1,800,000, the second takes the rest, and only its end
// triggers the receive. Exactly 60 minutes still fits one part and simply repeats.
void EMAILWINDOWMAIN::SETMYTIMER()
{
    const double minutes = mailSetting(mailDelay).toDouble();
    // A delay of zero or less means no automatic receiving. A timer already running is not stopped
    // here, so a caller that wants it off calls KILLTHETIMER first.
    if (minutes <= 0)
        return;
    if (minutes > mailMaxDelay) {
        // Its milliseconds do not fit the timer; no timer rather than a wrong one.
        KILLTHETIMER();
        statusBar()->setMessage(QStringLiteral("Kontrola novej pošty: interval %1 minút je príliš dlhý.").arg(minutes));
        return;
    }
    // Every delay the settings allow (up to 71,582 minutes, about 4.3 billion ms) is kept
    // whole in 64 bits; a delay longer than an hour runs in parts of an hour.
    const qint64 total = qint64(quint32(minutes)) * 60000;
    timerChained_ = total > timerPartMs;
    timerLeftMs_ = total;
    armTimerPart();
}

// Takes the next part off the remaining delay and runs it. The part is at most 3,600,000, so the
// conversion to int cannot overflow.
void EMAILWINDOWMAIN::armTimerPart()
{
    const qint64 part = qMin(timerLeftMs_, timerPartMs);
    timerLeftMs_ -= part;
    timer_.start(int(part));
}

qint64 EMAILWINDOWMAIN::receiveDueInMs() const
{
    // The running part plus what is still to come: ten minutes into a delay of 90 the timer has 50
    // minutes left and 30 wait in timerLeftMs_, which gives 4,800,000 ms.
    return timer_.isActive() ? timer_.remainingTime() + timerLeftMs_ : -1;
}

// The remainder is cleared together with the timer, so that no part of an old delay is left to be
// counted or continued.
void EMAILWINDOWMAIN::KILLTHETIMER()
{
    timer_.stop();
    timerLeftMs_ = 0;
    timerChained_ = false;
}

bool EMAILWINDOWMAIN::INTERNETSTATUS(int code, const QString &text)
{
    // These four codes are accepted without being shown; the status line keeps its last text.
    if (code == 40 || code == 41 || code == 30 || code == 31)
        return true;
    // Texts of codes up to 10000 are cut to 64 characters, higher codes keep theirs whole. The
    // code is padded with zeros to five digits, so 220 shows as "00220: ".
    QString shown = code > 10000 ? text : text.left(64);
    QString line = QStringLiteral("%1: ").arg(code, 5, 10, QLatin1Char('0')) + shown;
    // The pairs go first; removing the line feeds first would leave the carriage returns behind in
    // the status line.
    line.remove(QStringLiteral("\r\n"));
    line.remove(QLatin1Char('\n'));
    statusBar()->setMessage(line);
    return true;
}

bool EMAILWINDOWMAIN::queryClose()
{
    // The loop works on its own copy of the list, so windows leaving the registry as they close do
    // not disturb it. It runs from the last entry to the first, and an entry whose window is
    // already gone is null through QPointer and is skipped.
    const QList<QPointer<QObject>> windows = mailWindows() ? mailWindows()->ELEMENTS() : QList<QPointer<QObject>>();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (auto *window = qobject_cast<gui::Window *>(it->data()))
            window->closeWindow();
    }
    KILLTHETIMER();
    return true;
}

void EMAILWINDOWMAIN::TREEVIEWITEMEXPANDED(const gui::Event &event)
{
    if (!event.item.isEmpty())
        ODCEMAILTREEVIEW().setTreeItemImage(event.item, event.expanded ? 2 : 1);
}

void EMAILWINDOWMAIN::TREEVIEWSELECTIONCHANGING(const gui::Event &event)
{
    if (!event.item.isEmpty())
        ODCEMAILTREEVIEW().setTreeItemImage(event.item, 1);
}

// Sets MAILBOX before the list is filled, because DELETESELECTED and the callback from prenos take
// the shown box from it.
void EMAILWINDOWMAIN::TREEVIEWSELECTIONCHANGED(const gui::Event &event)
{
    if (event.item.isEmpty())
        return;
    ODCEMAILTREEVIEW().setTreeItemImage(event.item, 2);
    MAILBOX = ODCEMAILTREEVIEW().treeItemValue(event.item).toString();
    // The item is passed on explicitly; without it SETMENUAVAILABLE would apply its defaults
    // whatever the folder.
    SETMENUAVAILABLE(event.item);
    FILLLISTVIEW(event.item);
}

void EMAILWINDOWMAIN::CONFIG()
{
    EMAILCONFIG dialog(this);
    dialog.showModal();
}

void EMAILWINDOWMAIN::ADDADDRESS()
{
    auto contacts = std::make_unique<CONTACTS>();
    if (!contacts->isOpen())
        return;
    // Order and position are set before the move below, after which this pointer is null; the
    // lookup dialog then owns the contacts.
    contacts->server().setOrder(QStringLiteral("CONTACT"));
    contacts->server().goTop();
    ADDRESSFROMBOOK lookup(this, std::move(contacts), nullptr);
    lookup.showModal();
}

// A row outside the list, such as -1 when none is selected, gives 0, which the callers take as
// nothing to do. A row without a key falls back on its bare record number.
int EMAILWINDOWMAIN::recordOfRow(int row)
{
    if (row < 0 || row >= ODCEMAILLISTVIEW().rowCount())
        return 0;
    const int record = ODCEMAILLISTVIEW().cellValue(row, QStringLiteral("E_DATE")).toInt();
    const QString key = ODCEMAILLISTVIEW().cellValue(row, QStringLiteral("E_TIME")).toString();
    EMAILSTORE *mailStore = store();
    if (key.isEmpty() || !mailStore)
        return record;
    // The mail of the row wherever it stands now; none when it is gone.
    return mailStore->findMail(record, key);
}

// ---------------------------------------------------------------------------------------
// Receiving and sending.

void EMAILWINDOWMAIN::SENDRECEIVE()
{
    // Stopped before the questions, since a message box goes on processing events and the timer
    // could start a second receive while the first still waits for an answer.
    KILLTHETIMER();
    net::Dialer *dialer = mailDialer();
    // Without a dialer the connection is taken as given. When the dialer reports no connection,
    // nothing is asked or fetched, but the list is still refilled and the timer started again.
    if (!dialer || dialer->verifyConnection()) {
        // The setting decides which question is asked: headers open the chooser dialog, otherwise
        // whole mails are fetched. A No to either skips the download.
        if (mailSetting(mailHeaders).toBool()) {
            if (gui::messageBox(QStringLiteral("Confirm Header Only Download"), QStringLiteral("Download all available headers"),
                                gui::Icon::Information, gui::Buttons::YesNo, gui::Answer::Yes)
                == gui::Answer::Yes)
                CHECKEMAILHEADERS();
        } else if (gui::messageBox(QStringLiteral("Confirm Mail Download"), QStringLiteral("Download all available mail in full"),
                                   gui::Icon::Information, gui::Buttons::YesNo, gui::Answer::Yes)
                   == gui::Answer::Yes) {
            CHECKEMAILS();
        }
        if (dialer)
            dialer->hangUp();
    }
    FILLLISTVIEW();
    SETMYTIMER();
}

void EMAILWINDOWMAIN::CHECKEMAILS()
{
    prenos().prijmiVsetko();
    SETMYTIMER();
}

void EMAILWINDOWMAIN::CHECKEMAILHEADERS()
{
    KILLTHETIMER();
    {
        CHOOSEDOWNLOADDIALOG chooser(this);
        chooser.showModal();
    }
    FILLLISTVIEW();
    SETMYTIMER();
}


bool EMAILWINDOWMAIN::SENDEMAILS(int record)
{
    EMAILSTORE *mailStore = store();
    if (!mailStore)
        return false;
    // The mail may have been stored by another window's store a moment ago.
    mailStore->server().refresh();
    // MAILSIZE below takes the size of the record the store stands on, so the move has to succeed
    // first.
    if (!mailStore->server().goTo(record))
        return false;
    return SENDEMAILS(QList<int>{record}, mailStore->MAILSIZE());
}

bool EMAILWINDOWMAIN::SENDEMAILS(const QList<int> &records, double totalSize)
{
    return prenos().odosli(records, totalSize);
}

void EMAILWINDOWMAIN::SENDALLMAIL()
{
    double total = 0;
    // Returns the records still to be sent and puts their total size in total.
    const QList<int> records = prenos().neodoslane(&total);
    if (records.isEmpty())
        return;
    if (gui::messageBox(QStringLiteral("Confirm Transmission"),
                        QStringLiteral("Send all %1 unsent messages now...").arg(records.size()), gui::Icon::Information,
                        gui::Buttons::YesNo, gui::Answer::Yes)
        == gui::Answer::Yes) {
        SENDEMAILS(records, total);
        FILLLISTVIEW();
    }
}

// Builds a new object for each call, on the store as it is now. Its callback holds this window, so
// it must not be kept longer than the window lives. A null box refills the list regardless; a
// named one only when it is on show, so a change in BOX04 leaves a list of BOX01 and its selection
// alone.
PRENOSPOSTY EMAILWINDOWMAIN::prenos()
{
    return PRENOSPOSTY(this, store(), [this](const char *box) {
        if (!box || MAILBOX == QLatin1String(box))
            FILLLISTVIEW();
    });
}

// ---------------------------------------------------------------------------------------
// Commands on the listed mails.

void EMAILWINDOWMAIN::EMAILDELETE(int row)
{
    const int chosen = row >= 0 ? row : ODCEMAILLISTVIEW().selectedRow();
    const int selected = int(ODCEMAILLISTVIEW().selectedRows().size());
    if (selected > 1)
        DELETESELECTED(selected);
    else
        DELETESINGLE(chosen);
}

void EMAILWINDOWMAIN::DELETESINGLE(int row)
{
    deleteMail(recordOfRow(row));
}

void EMAILWINDOWMAIN::deleteMail(int record)
{
    EMAILSTORE *mailStore = store();
    if (!record || !mailStore)
        return;
    mailStore->server().refresh();
    if (!mailStore->server().goTo(record))
        return;
    // The box is read from the mail itself and not from MAILBOX, since other windows may call this
    // for a mail the list does not show.
    const bool inDeleted = mailStore->server().get(QStringLiteral("BOXID")).toString() == u"BOX03";
    if (gui::messageBox(inDeleted ? QStringLiteral("Do you want to permanently delete this message")
                                  : QStringLiteral("Move this message to the Deleted Box"),
                        QStringLiteral("Email Delete"), gui::Icon::Question, gui::Buttons::YesNo, gui::Answer::Yes)
        != gui::Answer::Yes)
        return;
    removeOrMove(record, inDeleted);
    mailStore->commitShown();
    FILLLISTVIEW();
}

bool EMAILWINDOWMAIN::removeOrMove(int record, bool inDeleted)
{
    EMAILSTORE *mailStore = store();
    // Moves to the record again even when the caller stood on it, because a question may have been
    // open in between and the store is shared. Committing is left to the caller, so that several
    // mails need one commit.
    if (!record || !mailStore || !mailStore->server().goTo(record))
        return false;
    if (inDeleted)
        return mailStore->DELETE();
    return mailStore->server().put(QStringLiteral("BOXID"), QStringLiteral("BOX03"));
}

void EMAILWINDOWMAIN::DELETESELECTED(int count)
{
    EMAILSTORE *mailStore = store();
    if (!mailStore)
        return;
    // The selected rows all come from the box on show, so MAILBOX answers for every one of them.
    const bool inDeleted = MAILBOX == u"BOX03";
    if (gui::messageBox(inDeleted ? QStringLiteral("Permanently delete %1  messages ?").arg(count)
                                  : QStringLiteral("Move %1 messages to the Deleted Box ?").arg(count),
                        QStringLiteral("Email Delete"), gui::Icon::Warning, gui::Buttons::YesNo, gui::Answer::Yes)
        != gui::Answer::Yes) {
        gui::messageBox(QStringLiteral("Delete action aborted...."), QStringLiteral("Email Delete"));
        return;
    }
    // The list is refilled only after the loop, so the row numbers stay valid while the mails
    // behind them are moved or deleted.
    const QList<int> rows = ODCEMAILLISTVIEW().selectedRows();
    for (int row : rows)
        removeOrMove(recordOfRow(row), inDeleted);
    mailStore->commitShown();
    FILLLISTVIEW();
}

void EMAILWINDOWMAIN::EMPTYDELETED()
{
    EMAILSTORE *mailStore = store();
    if (!mailStore)
        return;
    if (gui::messageBox(QStringLiteral("Are you sure you want to clean out all deleted messages"), QStringLiteral("Email Delete"),
                        gui::Icon::Question, gui::Buttons::YesNo, gui::Answer::Yes)
        != gui::Answer::Yes)
        return;
    dbf::Table &table = mailStore->server();
    table.refresh();
    // Limits the walk to the Deleted box. The scope stays on the table until FILLLISTVIEW sets its
    // own.
    table.setScope(QStringLiteral("BOX03"), QStringLiteral("BOX03"));
    for (table.goTop(); !table.eof(); table.skip())
        mailStore->DELETE();
    // Packing takes the deleted records out of the table and can renumber the others, which is why
    // rows are resolved through the mail key. On failure the user is told and the list is still
    // refilled.
    if (!table.pack())
        OZT(QStringLiteral("Pošta - chyba"), QStringLiteral("Zmazané emaily sa nepodarilo odstrániť.\n\n") + table.errorString());
    ODCEMAILTREEVIEW().selectTreeItem(QStringLiteral("DELETED"));
    FILLLISTVIEW();
}

// The row is written even when null is returned, so callers look at the result before using it.
EMAILSTORE *EMAILWINDOWMAIN::vybranyMail(int *row)
{
    *row = ODCEMAILLISTVIEW().selectedRow();
    const int record = recordOfRow(*row);
    EMAILSTORE *mailStore = store();
    if (!record || !mailStore || !mailStore->server().goTo(record))
        return nullptr;
    return mailStore;
}

void EMAILWINDOWMAIN::TOGGLEREAD()
{
    int row = 0;
    EMAILSTORE *mailStore = vybranyMail(&row);
    if (!mailStore)
        return;
    dbf::Table &table = mailStore->server();
    // A sent mail has its own image and no read state to switch.
    if (table.get(QStringLiteral("E_SENT")).toBool())
        return;
    const bool unread = !table.get(QStringLiteral("E_UNREAD")).toBool();
    table.put(QStringLiteral("E_UNREAD"), unread);
    // The image follows only a successful commit, so the list does not show a state that was not
    // stored. Changing one row instead of refilling keeps the selection.
    if (mailStore->commitShown())
        ODCEMAILLISTVIEW().setRowImage(row, unread ? 2 : 1);
}

void EMAILWINDOWMAIN::MAILREAD()
{
    int row = 0;
    EMAILSTORE *mailStore = vybranyMail(&row);
    if (!mailStore)
        return;
    // The row's image 2 serves as the unread test here, so it has to match what FILLLISTVIEW
    // assigns.
    if (ODCEMAILLISTVIEW().rowImage(row) == 2) {
        mailStore->server().put(QStringLiteral("E_UNREAD"), false);
        if (mailStore->commitShown())
            ODCEMAILLISTVIEW().setRowImage(row, 1);
    }
    CEmail mail = mailStore->GETEMAIL();
    auto *display = new EMAILDISPLAYDIALOG(nullptr, mail, this);
    display->setCaption(mail.subject);
    // Shown without waiting, so the mailbox stays usable and several mails can be open together.
    display->showMaximizedWindow();
}

void EMAILWINDOWMAIN::FILESAVEAS()
{
    const int record = recordOfRow(ODCEMAILLISTVIEW().selectedRow());
    EMAILSTORE *mailStore = store();
    if (!record || !mailStore || !mailStore->server().goTo(record))
        return;
    mailStore->FILESAVEAS(this);
}

void EMAILWINDOWMAIN::SHOWEMAILPROPERTIES()
{
    const int record = recordOfRow(ODCEMAILLISTVIEW().selectedRow());
    if (!record)
        return;
    EMAILPROPERTIESDIALOG dialog(this, record);
    dialog.showModal();
}

void CLONEATTACHMENTS(CEmail &mail)
{
    for (net::Attachment &attachment : mail.attachments) {
        // Only a file of the mail store is taken in; any other stays named, and the send
        // refuses it.
        if (attachment.data.isEmpty() && !dovodNeodoslaniaZPosty(attachment.storedPath).isEmpty())
            continue;
        // The content is fetched before the stored path is cleared, as the path is what names the
        // file it comes from.
        attachment.data = attachment.content();
        attachment.storedPath.clear();
        attachment.size = attachment.data.size();
    }
}

QString CREATEREPLYBODY(const CEmail &mail)
{
    QString quoted;
    // Line ends are unified before the split so that no quoted line keeps a stray carriage return:
    // "a\r\nb" becomes "> a" and "> b". An empty body still gives one line with just the mark.
    const QStringList lines = QString(mail.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString &line : lines)
        quoted += QStringLiteral("> ") + line + QStringLiteral("\r\n");
    return QStringLiteral("\r\n\r\n----- Original Message -----\r\nFrom: ") + mail.from() + QStringLiteral("\r\nSent: ")
           + mail.date.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral("\r\nSubject: ") + mail.subject
           + QStringLiteral("\r\n\r\n") + quoted;
}

// The modes are 0 new mail from this one, 1 reply, 2 reply to all, 3 forward.
void EMAILWINDOWMAIN::__CREATENEWMAILFROM(int mode)
{
    createNewMailFromRecord(mode, recordOfRow(ODCEMAILLISTVIEW().selectedRow()));
}

void EMAILWINDOWMAIN::createNewMailFromRecord(int mode, int record)
{
    if (!record)
        return;
    CEmail mail;
    {
        // A store of its own reads the mail, so the shared store keeps its position; the block
        // ends its life before the compose window opens.
        EMAILSTORE second;
        if (!second.isOpen() || !second.server().goTo(record))
            return;
        mail = second.GETEMAIL();
    }
    CLONEATTACHMENTS(mail);
    // The quote names the original sender, so it is made before the sender fields are overwritten
    // below. An HTML mail and mode 0 keep their body as it is.
    if (mail.bodyHtml.isEmpty() && mode != 0)
        mail.body = CREATEREPLYBODY(mail);
    const QString subject = mail.subject;
    QString caption;
    switch (mode) {
    case 1:
        caption = QStringLiteral(" Reply To: ") + subject;
        mail.subject = QStringLiteral("Re: ") + subject;
        // Also needs the original sender, which is why the user's own address is set only after
        // the switch.
        mail.to = QStringList{mail.from()};
        mail.cc.clear();
        break;
    case 2:
        caption = QStringLiteral(" Reply To: ") + subject;
        mail.subject = QStringLiteral("Re: ") + subject;
        break;
    case 3:
        caption = QStringLiteral(" Forward: ") + subject;
        mail.subject = QStringLiteral("Fwd: ") + subject;
        // A forward starts without recipients; the user has to enter them.
        mail.to.clear();
        mail.cc.clear();
        break;
    default:
        caption = QStringLiteral(" New EMail from: ") + subject;
        break;
    }
    // From here the copy becomes the user's own mail: own address and name, and no blind copies,
    // header, message id or date left over from the original.
    mail.fromAddress = mailSetting(mailAddress).toString();
    mail.fromName = fullName();
    mail.replyTo = mailSetting(mailAddress).toString();
    mail.bcc.clear();
    mail.mailHeader.clear();
    mail.messageId.clear();
    mail.date = QDateTime();
    openCompose(mail, caption);
}

void EMAILWINDOWMAIN::openCompose(CEmail mail, const QString &caption)
{
    auto *compose = new EMAILCOMPOSEDIALOG(nullptr, mail, this);
    // Tests for null, not for empty: NEWMAIL passes QString() to leave the caption the dialog
    // gives itself.
    if (!caption.isNull())
        compose->setCaption(caption);
    compose->showMaximizedWindow();
}

void EMAILWINDOWMAIN::REPLYMENU()
{
    SHOWBUTTONMENU(toolBar(), 20773, replyMenu_);
}

void EMAILWINDOWMAIN::NEWMAIL()
{
    // The attachment store prepares the new mail when there is one; otherwise a blank mail is
    // used. The fields set below apply to both.
    CEmail mail = mailAttachmentStore() ? mailAttachmentStore()->CREATENEWEMAIL() : CEmail();
    mail.fromAddress = mailSetting(mailAddress).toString();
    mail.fromName = fullName();
    mail.replyTo = mailSetting(mailAddress).toString();
    mail.subject = G_NEW_MAIL_SUBJECT;
    mail.to = G_NEW_MAIL_RECIPIENTS.isEmpty() ? QStringList() : net::splitAddressList(G_NEW_MAIL_RECIPIENTS);
    mail.body = QStringLiteral("Vlož text emailu");
    openCompose(mail, QString());
}

void EMAILWINDOWMAIN::IMPORTMAIL()
{
    const QString fileName = gui::presenter().openFileName(suborPosty(
        this, QStringLiteral("Import email"), QStringLiteral("*.eml"), QStringLiteral("Email eml-files (*.eml);;Email text files (*.txt)")));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Lets the windows repaint after the file dialog has closed, before the reading below keeps
    // the thread busy.
    QApplication::processEvents();
    // Every path from here on has to reach unsetCursor at the end; the early returns all lie
    // above.
    setCursor(Qt::BusyCursor);
    // Whole lines, however long, each passed on with CR LF.
    QByteArray raw;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Strips the line ends present, whichever they are, so "abc\n" and "abc\r\n" both become
        // "abc\r\n". A last line without an end gets one, and an empty line stays as the separator
        // between header and body.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        raw += line + "\r\n";
    }
    CEmail mail = CEmail::parse(raw);
    // Without a store the parsed mail is not kept; the list is refilled and the cursor restored
    // all the same.
    if (EMAILSTORE *mailStore = store())
        mailStore->ADDRECEIVEDEMAIL(mail);
    FILLLISTVIEW();
    unsetCursor();
}
