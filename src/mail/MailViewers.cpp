/*
 * Builds the mail client's small dialogs from tables of controls. Each constructor keeps one
 * order: register the images, create the controls, then fill them and bind the buttons by name,
 * since the tables refer to images and the later steps refer to controls. The two text viewers
 * only add size, caption and text to their common base. The properties dialog also keeps a store
 * open on its record, because the header is read from it only when its button is pressed.
 */
#include "mail/MailViewers.h"

#include "mail/EmailWindowMain.h"
#include "mail/MailCommon.h"
#include "platform/gui/images.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QTextEdit>

// The text field takes the full width of 262 and ends at 107, just above the button at 110. It
// stretches and the button stays at the bottom right, which the derived viewers rely on when they
// resize the window after its controls exist.
const gui::ControlSpec VIEWERDLG::controls[] = {
    {100, "INFO", gui::MultiLineEdit, "", {0, 0, 262, 107}, gui::WantReturn | gui::VerticalScroll | gui::StretchWidth | gui::StretchHeight,
     {.font = {"Courier New", 8, false}}},
    {101, "BTNOK", gui::PushButton, "OK", {194, 110, 53, 13}, gui::AnchorBottomRight},
};

VIEWERDLG::VIEWERDLG(QWidget *owner) : DialogWindow(owner, QStringLiteral("VIEWERDLG"), {262, 127}, {"MS Shell Dlg", 8})
{
    registerMailImages();
    createControls(controls);
    setCaption(QString());
    setWindowIcon(gui::icon(QStringLiteral("AAP_EMAIL_ICON")));
    on("BTNOK", &VIEWERDLG::BTNOK);
}

void VIEWERDLG::TEXTVALUE(const QString &text)
{
    (*this)["INFO"].setValue(text);
}

// A text, even "500", and a null, zero or negative value leave the present limit as it is; a
// fraction is cut, so 1000.7 sets 1000.
void VIEWERDLG::TEXTLIMIT(const QVariant &limit)
{
    if (limit.typeId() == QMetaType::QString || limit.toDouble() <= 0)
        return;
    (*this)["INFO"].setTextLimit(int(limit.toDouble()));
}

MESSAGESOURCEDIALOG::MESSAGESOURCEDIALOG(QWidget *owner, const QString &text) : VIEWERDLG(owner)
{
    resize(500, 300);
    setCaption(QStringLiteral("Message Source"));
    // The limit is set before the text, so it is already in force when the text arrives.
    TEXTLIMIT(1000000);
    TEXTVALUE(text);
}

// Sets no text limit, so the field keeps the one it was created with.
MAILIDSDIALOG::MAILIDSDIALOG(QWidget *owner, const QString &text) : VIEWERDLG(owner)
{
    resize(250, 300);
    setCaption(QStringLiteral("Mail IDs"));
    TEXTVALUE(text);
}

// The empty captions are filled by the constructor. The names here must match the ones it looks
// up.
const gui::ControlSpec HELPABOUT::controls[] = {
    {100, "ABOUTTEXT", gui::FixedText, "", {129, 5, 163, 57}},
    {101, "PUSHBUTTON1", gui::PushButton, "OK", {240, 76, 54, 15}},
    {102, "FIXEDBITMAP1", gui::Picture, "", {3, 5, 120, 55}, gui::NoOption, {.image = "AAP_EMAIL_ICON"}},
    {103, "LINK1", gui::FixedText, "", {10, 62, 220, 10}},
    {104, "LINK2", gui::FixedText, "", {10, 74, 220, 10}},
};

HELPABOUT::HELPABOUT(QWidget *owner)
    : DialogWindow(owner, QStringLiteral("HELPABOUT"), {298, 95}, {"MS Shell Dlg", 8})
{
    registerMailImages();
    createControls(controls);
    setCaption(QStringLiteral("About Standard Application"));
    on("PUSHBUTTON1", &HELPABOUT::PUSHBUTTON1);
    // This is the version of the Qt library loaded at run time, not of the one compiled against.
    const QString version = QLibraryInfo::version().toString();
    (*this)["ABOUTTEXT"].setCaption(QStringLiteral("\nPoštový klient programu Objednávky\n\nVersion ") + version
                                    + QStringLiteral("\n\nPostavený na knižnici Qt"));
    (*this)["LINK1"].setCaption(QStringLiteral("Navštívte <a href=\"https://www.qt.io\">www.qt.io</a>"));
    (*this)["LINK2"].setCaption(QStringLiteral("Navštívte <a href=\"https://doc.qt.io\">doc.qt.io</a>"));
    for (const char *name : {"LINK1", "LINK2"}) {
        // By default a QLabel only signals a clicked link; this makes it open the address itself.
        // A control that is not a QLabel is passed over.
        if (auto *label = qobject_cast<QLabel *>((*this)[QString::fromLatin1(name)].widget()))
            label->setOpenExternalLinks(true);
    }
}

// The names do not tell the contents: TOTEXT carries "Type:" and TITLETEXT "Location:". The "Fixed
// Text" captions are all replaced in the constructor, while FROMINFOTEXT1 keeps its "Mail
// Message".
const gui::ControlSpec EMAILPROPERTIESDIALOG::controls[] = {
    {100, "CLOSEBUTTON", gui::PushButton, "&Close", {218, 211, 54, 15}},
    {101, "SOURCEBUTTON", gui::PushButton, "&Message Header", {8, 211, 197, 15}},
    {102, "TOTEXT", gui::FixedText, "Type:", {8, 56, 26, 10}, gui::NoOption, {.font = {"Microsoft Sans Serif", 8, true}}},
    {103, "FROMINFOTEXT", gui::FixedText, "Fixed Text", {42, 24, 206, 10}},
    {104, "TITLEINFOTEXT", gui::FixedText, "Fixed Text", {42, 9, 206, 8}},
    {105, "TITLETEXT", gui::FixedText, "Location:", {8, 73, 40, 8}, gui::NoOption, {.font = {"Microsoft Sans Serif", 8, true}}},
    {106, "LETTERICON", gui::Picture, "", {8, 7, 29, 27}, gui::NoOption, {.image = "letter_ico"}},
    {107, "GROUPBOX1", gui::GroupBox, "", {8, 41, 261, 5}},
    {108, "TITLETEXT1", gui::FixedText, "Sent:", {8, 140, 24, 7}, gui::NoOption, {.font = {"Microsoft Sans Serif", 8, true}}},
    {109, "TITLETEXT2", gui::FixedText, "Received:", {8, 157, 42, 10}, gui::NoOption, {.font = {"Microsoft Sans Serif", 8, true}}},
    {110, "TITLETEXT3", gui::FixedText, "Size:", {8, 91, 40, 7}, gui::NoOption, {.font = {"Microsoft Sans Serif", 8, true}}},
    {111, "GROUPBOX2", gui::GroupBox, "", {8, 105, 261, 5}},
    {112, "FROMINFOTEXT1", gui::FixedText, "Mail Message", {61, 56, 53, 10}},
    {113, "LOCATIONTEXT", gui::FixedText, "Fixed Text", {61, 73, 104, 10}},
    {114, "SIZETEXT", gui::FixedText, "Fixed Text", {61, 91, 77, 9}},
    {115, "TITLETEXT4", gui::FixedText, "Priority:", {8, 120, 32, 8}, gui::NoOption, {.font = {"Microsoft Sans Serif", 8, true}}},
    {116, "PRIORITYTEXT", gui::FixedText, "Fixed Text", {61, 120, 123, 10}},
    {117, "SENTTEXT", gui::FixedText, "Fixed Text", {61, 140, 123, 10}},
    {118, "RECEIVEDTEXT", gui::FixedText, "Fixed Text", {61, 157, 123, 10}},
};

EMAILPROPERTIESDIALOG::EMAILPROPERTIESDIALOG(QWidget *owner, int record)
    : DialogWindow(owner, QStringLiteral("EMAILPROPERTIESDIALOG"), {280, 228}, {"MS Shell Dlg", 8})
{
    registerMailImages();
    createControls(controls);
    // Tab reaches the buttons as they stand.
    static const char *const tabOrder[] = {"SOURCEBUTTON", "CLOSEBUTTON"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Email Properties"));
    on("CLOSEBUTTON", &EMAILPROPERTIESDIALOG::CLOSEBUTTON);
    on("SOURCEBUTTON", &EMAILPROPERTIESDIALOG::SOURCEBUTTON);
    store_ = std::make_unique<EMAILSTORE>();
    // GETEMAIL takes no record number, so the store has to be moved to the record first. The later
    // reads of E_SIZE, E_DATE, E_TIME and E_HEADER use the same position, so nothing in this
    // dialog may move it.
    store_->server().goTo(record);
    mail_ = store_->GETEMAIL();
    (*this)["FROMINFOTEXT"].setCaption(mail_.fromAddress);
    (*this)["TITLEINFOTEXT"].setCaption(mail_.subject);
    // With any other owner, or none, the cast gives null and the location stays blank. Of the two
    // times below, the sent one comes from the mail and is blank when its date is invalid; the
    // received one comes from the record's own fields.
    auto *main = dynamic_cast<EMAILWINDOWMAIN *>(owner);
    (*this)["LOCATIONTEXT"].setCaption(main ? main->MAILBOX : QString());
    (*this)["PRIORITYTEXT"].setCaption(QString::number(mail_.priority));
    (*this)["SIZETEXT"].setCaption(FILESIZESTRING(store_->server().get(QStringLiteral("E_SIZE"))));
    (*this)["SENTTEXT"].setCaption(mail_.date.isValid() ? mail_.date.toString(QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) : QString());
    (*this)["RECEIVEDTEXT"].setCaption(store_->server().get(QStringLiteral("E_DATE")).toDate().toString(QStringLiteral("dd.MM.yyyy"))
                                       + u' ' + store_->server().get(QStringLiteral("E_TIME")).toString());
}

void EMAILPROPERTIESDIALOG::SOURCEBUTTON()
{
    // The viewer gets its own text and runs modally, so it can live on the stack. This needs
    // store_, which is there until the dialog closes.
    MESSAGESOURCEDIALOG viewer(this, store_->server().get(QStringLiteral("E_HEADER")).toString());
    viewer.showModal();
}

void EMAILPROPERTIESDIALOG::closeEvent(QCloseEvent *event)
{
    DialogWindow::closeEvent(event);
    // Releases the store as soon as the window closes, not when the object is destroyed. From here
    // on store_ is null and SOURCEBUTTON must not run.
    store_.reset();
}
