/*
 * Shows the mail settings row for editing and writes it back. Opening loads the row through
 * GETEMAILCONFIG and copies the settings array into the controls; OK checks the input, updates the
 * row in one statement, loads the array again and restarts the owner's mail timer. Controls are
 * reached by the names in the table below, so a name changed there must be changed in the methods
 * too. A refused check or a failed write leaves the dialog open with the typed values.
 */
#include "mail/EmailConfigDialog.h"

#include "core/UTILITY.h"
#include "mail/EmailConfig.h"
#include "platform/sql/sql.h"

namespace {

// Four fonts tell the parts of the dialog apart: its title, the group boxes, the field labels and
// the check boxes.
constexpr gui::FontSpec titleFont{"MS Sans Serif", 24, true};
constexpr gui::FontSpec groupFont{"MS Sans Serif", 10, true};
constexpr gui::FontSpec labelFont{"MS Sans Serif", 8, true};
constexpr gui::FontSpec checkFont{"Microsoft Sans Serif", 8, true};

} // namespace

// The passwords are masked: they are settings of the office, not for the eyes of whoever
// stands behind the clerk.
const gui::ControlSpec EMAILCONFIG::controls[] = {
    {121, "FIXEDTEXT6", gui::FixedText, "Internet Mail", {7, 4, 205, 22}, gui::NoOption, {.font = titleFont}},
    {123, "GROUPBOX2", gui::GroupBox, "Personal Information:", {7, 28, 205, 42}, gui::NoOption, {.font = groupFont}},
    {100, "FIXEDTEXT4", gui::FixedText, "&Full name", {13, 40, 60, 10}, gui::NoOption, {.font = labelFont}},
    {101, "SLEFULLNAME", gui::Edit, "", {80, 39, 125, 12}, gui::NoOption, {.textLimit = 20}},
    {102, "FIXEDTEXT5", gui::FixedText, "&Email address", {13, 55, 60, 10}, gui::NoOption, {.font = labelFont}},
    {103, "SLEEMAIL", gui::Edit, "", {80, 54, 125, 12}, gui::NoOption, {.textLimit = 20}},
    {122, "GROUPBOX1", gui::GroupBox, "Incoming Mail Server (POP3):", {7, 73, 205, 100}, gui::NoOption, {.font = groupFont}},
    {104, "FIXEDTEXT3", gui::FixedText, "&Server Name", {13, 86, 60, 10}, gui::NoOption, {.font = labelFont}},
    {105, "SLEPOPSERVER", gui::Edit, "", {80, 85, 125, 12}, gui::NoOption, {.textLimit = 20}},
    {106, "FIXEDTEXT1", gui::FixedText, "&Account name", {13, 101, 60, 10}, gui::NoOption, {.font = labelFont}},
    {107, "SLEACCOUNT", gui::Edit, "", {80, 100, 125, 12}, gui::NoOption, {.textLimit = 20}},
    {108, "FIXEDTEXT2", gui::FixedText, "&Password", {13, 116, 60, 10}, gui::NoOption, {.font = labelFont}},
    {109, "SLEPASSWORD", gui::Edit, "", {80, 115, 125, 12}, gui::Password, {.textLimit = 20}},
    {110, "INSPECTHEADERS", gui::CheckBox, "&Inspect Headers before Download", {13, 130, 190, 10}, gui::NoOption, {.font = checkFont}},
    {126, "DELETEDOWNLOADS", gui::CheckBox, "&Delete downloaded mail from Server", {13, 143, 190, 10}, gui::NoOption, {.font = checkFont}},
    {128, "FIXEDTEXT9", gui::FixedText, "&Check for new Mail every", {13, 157, 100, 10}, gui::NoOption, {.font = labelFont}},
    {127, "PERIOD", gui::Edit, "", {115, 156, 30, 12}, gui::DigitsOnly, {.textLimit = 6}},
    {129, "FIXEDTEXT10", gui::FixedText, "minutes", {150, 157, 50, 10}, gui::NoOption, {.font = labelFont}},
    {125, "GROUPBOX3", gui::GroupBox, "Outgoing Mail Server (SMTP):", {7, 176, 205, 75}, gui::NoOption, {.font = groupFont}},
    {111, "FIXEDTEXT7", gui::FixedText, "Server name", {13, 189, 60, 10}, gui::NoOption, {.font = labelFont}},
    {112, "SLESMTPSERVER", gui::Edit, "", {80, 188, 125, 12}, gui::NoOption, {.textLimit = 20}},
    {113, "AUTHENTICATION", gui::CheckBox, "Smtp Server Requires &Authentication", {13, 203, 190, 10}, gui::NoOption, {.font = checkFont}},
    {114, "SMTPUSERNAMEFT", gui::FixedText, "&User name", {13, 218, 60, 10}, gui::NoOption, {.font = labelFont}},
    {115, "SLESMTPUSERNAME", gui::Edit, "", {80, 217, 125, 12}, gui::NoOption, {.textLimit = 20}},
    {116, "SMTPPASSWORDFT", gui::FixedText, "&Password", {13, 233, 60, 10}, gui::NoOption, {.font = labelFont}},
    {117, "SLESMTPPASSWORD", gui::Edit, "", {80, 232, 125, 12}, gui::Password, {.textLimit = 20}},
    {124, "FIXEDTEXT8", gui::FixedText, "Attachments &Directory:", {7, 258, 90, 10}, gui::NoOption, {.font = labelFont}},
    {118, "SLEDIRECTORY", gui::Edit, "", {100, 257, 112, 12}, gui::NoOption, {.textLimit = 20}},
    {130, "INBOXSTARTUP", gui::CheckBox, "Startup at my Inbox", {7, 274, 150, 10}, gui::NoOption, {.font = checkFont}},
    {119, "PBOK", gui::PushButton, "&OK", {105, 310, 50, 14}},
    {120, "PBCANCEL", gui::PushButton, "&Cancel", {162, 310, 50, 14}},
};

EMAILCONFIG::EMAILCONFIG(QWidget *owner)
    : DialogWindow(owner, QStringLiteral("EMAILCONFIG"), {219, 332}, {"MS Shell Dlg", 8})
{
    // Must come first: the tab order and POSTINIT look the controls up by name.
    createControls(controls);
    // Tab walks the dialog as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"SLEFULLNAME", "SLEEMAIL", "SLEPOPSERVER", "SLEACCOUNT", "SLEPASSWORD",
                                                "INSPECTHEADERS", "DELETEDOWNLOADS", "PERIOD", "SLESMTPSERVER",
                                                "AUTHENTICATION", "SLEDIRECTORY", "INBOXSTARTUP", "PBOK",
                                                "PBCANCEL"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Email Sample Configuration"));
    on("PBOK", &EMAILCONFIG::PBOK);
    on("PBCANCEL", &EMAILCONFIG::PBCANCEL);
    // One handler receives the clicks and picks out by name the one it needs.
    on("BUTTONCLICK", &EMAILCONFIG::BUTTONCLICK);
    // Called last, when the controls exist. It runs inside the constructor, so its messages, and
    // the question whether to create missing settings, can appear before the dialog does.
    POSTINIT();
}

void EMAILCONFIG::POSTINIT()
{
    // Loading here is more than a read: it can create the table with a default row or replace
    // older passwords with sealed ones, and both are committed at once. Cancel does not take them
    // back.
    if (!GETEMAILCONFIG()) {
        OZT(QStringLiteral("Chyba"), QStringLiteral("Nastavenia pošty sa nepodarilo načítať."));
        // With no settings the fields stay blank and the SMTP name and password are disabled, as
        // with an unchecked box.
        SETSMTPAUTHENTICATION(false);
        return;
    }
    // Relies on GETEMAILCONFIG having just filled the array; the array is read by item number, so
    // the order of the lines below does not matter.
    auto text = [](int item) { return mailSetting(item).toString(); };
    (*this)["SLEEMAIL"].setValue(text(mailAddress));
    (*this)["SLESMTPSERVER"].setValue(text(mailSmtpServer));
    (*this)["SLEPOPSERVER"].setValue(text(mailPopServer));
    (*this)["SLEFULLNAME"].setValue(text(mailFullname));
    (*this)["SLEACCOUNT"].setValue(text(mailAccount));
    (*this)["SLEPASSWORD"].setValue(text(mailPassword));
    (*this)["SLEDIRECTORY"].setValue(text(mailAttachPath));
    (*this)["INSPECTHEADERS"].setChecked(mailSetting(mailHeaders).toBool());
    (*this)["DELETEDOWNLOADS"].setChecked(mailSetting(mailDeleteMail).toBool());
    (*this)["PERIOD"].setValue(QString::number(qlonglong(mailSetting(mailDelay).toDouble())));
    (*this)["AUTHENTICATION"].setChecked(mailSetting(mailSmtpAuth).toBool());
    (*this)["SLESMTPUSERNAME"].setValue(text(mailSmtpName));
    (*this)["SLESMTPPASSWORD"].setValue(text(mailSmtpPasswd));
    (*this)["INBOXSTARTUP"].setChecked(mailSetting(mailStartInbox).toBool());
    // Brings the SMTP fields into line with the box just loaded, without waiting for a click.
    SETSMTPAUTHENTICATION((*this)["AUTHENTICATION"].isChecked());
    // Comes after the fields are filled: without a usable key both passwords load as empty texts,
    // and this message tells the user why they are blank.
    if (const QString problem = emailChybaKluca(); !problem.isEmpty())
        OZT(QStringLiteral("Zabezpečenie pošty"), problem);
}

void EMAILCONFIG::BUTTONCLICK(const gui::Event &event)
{
    // The event may carry no control, hence the null test first. Clicks on other controls fall
    // through without effect.
    if (event.control && event.control->name().compare(QLatin1String("AUTHENTICATION"), Qt::CaseInsensitive) == 0)
        SETSMTPAUTHENTICATION(event.control->isChecked());
}

void EMAILCONFIG::SETSMTPAUTHENTICATION(bool enable)
{
    // Disables the two labels along with their fields. Nothing is cleared: PBOK still reads and
    // stores the name and password of disabled fields, so they are there when the box is checked
    // again.
    for (const char *name : {"SLESMTPPASSWORD", "SLESMTPUSERNAME", "SMTPUSERNAMEFT", "SMTPPASSWORDFT"})
        (*this)[QString::fromLatin1(name)].setEnabled(enable);
}

void EMAILCONFIG::PBOK()
{
    const auto text = [this](const char *name) { return (*this)[QString::fromLatin1(name)].text(); };
    // Gives the digit for the statement; GETEMAILCONFIG reads exactly 1 back as true.
    const auto flag = [this](const char *name) {
        return (*this)[QString::fromLatin1(name)].isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    bool numeric = false;
    // An empty field or one that is no number leaves numeric false: it passes the limit check
    // below and is stored as 0. Typing "15" stores 15.
    const qulonglong delay = text("PERIOD").trimmed().toULongLong(&numeric);
    if (numeric && delay > mailMaxDelay) {
        // Its milliseconds would not fit the timer: refused before anything is written.
        OZT(QStringLiteral("Chyba"), QStringLiteral("Kontrola novej pošty môže byť najviac každých %1 minút.")
                                         .arg(mailMaxDelay));
        (*this)["PERIOD"].setFocus();
        // Returns with the dialog open and the cursor in the field to correct.
        return;
    }
    // Without the mail key no password can be stored: a typed one is refused with the text
    // kept, and the stored ones (which the dialog could not show) stay as they are.
    const bool bezKluca = !emailChybaKluca().isEmpty();
    // Blank password fields are let through, so the other settings can still be saved without a
    // key. One typed password, in either field, is enough to refuse.
    if (bezKluca && !(text("SLEPASSWORD").trimmed().isEmpty() && text("SLESMTPPASSWORD").trimmed().isEmpty())) {
        OZT(QStringLiteral("Chyba"), emailChybaKluca());
        (*this)["SLEPASSWORD"].setFocus();
        // Stops before the table is touched, so there is nothing to roll back.
        return;
    }
    // A sealed password needs wider columns than an older office's table has.
    if (!bezKluca && !emailSirokeHesla())
        return;
    // Gives a whole piece of the statement with its leading comma, such as ",Password='...'", or
    // nothing at all. Leaving the column out is what keeps the stored password when there is no
    // key; with a key, an emptied field stores an empty password.
    const auto heslo = [&](const char *column, const char *name) {
        return bezKluca ? QString()
                        : u',' + QLatin1String(column) + u'=' + sql::quote(emailZasifruj(QLatin1String(column), text(name).trimmed()));
    };
    // Every typed value reaches the statement quoted, the sealed passwords too.
    const QString statement =
        QStringLiteral("update EmailConfig set ") + QStringLiteral("Address=") + sql::quote(text("SLEEMAIL").trimmed())
        + QStringLiteral(",SmtpServer=") + sql::quote(text("SLESMTPSERVER").trimmed())
        + QStringLiteral(",PopServer=") + sql::quote(text("SLEPOPSERVER").trimmed())
        + QStringLiteral(",Fullname=") + sql::quote(text("SLEFULLNAME").trimmed())
        + QStringLiteral(",Account=") + sql::quote(text("SLEACCOUNT").trimmed()) + heslo("Password", "SLEPASSWORD")
        + QStringLiteral(",AttachPath=") + sql::quote(text("SLEDIRECTORY"))
        + QStringLiteral(",Headers=") + flag("INSPECTHEADERS") + QStringLiteral(",DeleteMail=") + flag("DELETEDOWNLOADS")
        + QStringLiteral(",Delay=") + QString::number(numeric ? delay : 0) + QStringLiteral(",SmtpAuth=")
        + flag("AUTHENTICATION") + QStringLiteral(",SmtpName=") + sql::quote(text("SLESMTPUSERNAME").trimmed())
        + heslo("SmtpPasswd", "SLESMTPPASSWORD") + QStringLiteral(",StartInbox=") + flag("INBOXSTARTUP");
    // The update has no condition, as the table is meant to hold a single row. A failure is rolled
    // back here because EMAILSTMTEXEC leaves the transaction open; a widening of the columns done
    // above has its own commit and stays.
    if (!EMAILSTMTEXEC(statement)) {
        EMAILROLLBACK();
        return;
    }
    // Not saved (the commit rolled back): the dialog stays open with what the user typed.
    if (!EMAILCOMMIT())
        return;
    // Refills the process-wide array from the table, so the rest of the mail client sees the
    // values as stored. This has to happen before the timer is set again, or the owner would find
    // the old delay in the array.
    GETEMAILCONFIG();
    // The dialog may be opened from a window that has no mail timer: the cast then gives null and
    // the restart is skipped. The old timer is stopped before the new one is set.
    if (auto *timerOwner = dynamic_cast<MailTimerOwner *>(owner())) {
        timerOwner->KILLTHETIMER();
        timerOwner->SETMYTIMER();
    }
    // Ends with 1 after a save and with 0 after Cancel, so the caller can tell them apart.
    endDialog(1);
}

void EMAILCONFIG::PBCANCEL()
{
    // Drops what was typed. The settings array still holds what POSTINIT loaded, and the owner's
    // timer is left alone.
    endDialog(0);
}
