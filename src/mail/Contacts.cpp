/*
 * Keeps the contacts in a DBF table and puts two modal dialogs over it: a look-up window that
 * gathers recipients into one text, and an entry form for a single contact. Both dialogs work on
 * the same open table, and its current record is the state they share: selecting a row or a
 * successful search moves it, and adding to the list or editing reads it. The look-up window owns
 * the table and lends it to the entry form. When the form closes, the list is rebuilt around
 * whatever record is then current.
 */
#include "mail/Contacts.h"

#include "core/UTILITY.h"
#include "mail/EmailConfig.h"
#include "platform/gui/presenter.h"
#include "platform/os/paths.h"
#include "platform/rt/text.h"

#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QTreeWidget>

namespace {

// Each name serves twice in the entry dialog, as the name of an edit control and as the name of
// the table field behind it. A name added here therefore needs both a control in
// EMAILADDRESSBOOK::controls and a field in contactsFields().
const char *const fieldNames[] = {"CONTACT", "COMPANY", "STREET", "CITY", "STATE", "PHONE", "FAX", "MOBILE", "EMAIL"};

} // namespace

// Used when the table has to be created. An existing CONTACTS.DBF is opened with the structure it
// already has, so a change here does not reach it.
QList<dbf::Field> contactsFields()
{
    return {
        {QStringLiteral("CONTACT"), 'C', 40, 0}, {QStringLiteral("COMPANY"), 'C', 40, 0},
        {QStringLiteral("STREET"), 'C', 40, 0},  {QStringLiteral("CITY"), 'C', 30, 0},
        {QStringLiteral("STATE"), 'C', 30, 0},   {QStringLiteral("PHONE"), 'C', 20, 0},
        {QStringLiteral("FAX"), 'C', 20, 0},     {QStringLiteral("MOBILE"), 'C', 20, 0},
        {QStringLiteral("EMAIL"), 'C', 60, 0},
    };
}

CONTACTS::CONTACTS()
{
    // The address book lives beside the mail store, in the program's mail folder.
    QString folder = G_MAIL_CONTACTS_PATH.trimmed();
    // The contacts path wins, then the mail data path. With both blank, the bare file name goes
    // through os::mapPath.
    if (folder.isEmpty())
        folder = G_MAIL_DATA_PATH.trimmed();
    const QString path = os::mapPath(folder.isEmpty() ? QStringLiteral("CONTACTS.DBF")
                                                      : QDir(os::mapPath(folder)).filePath(QStringLiteral("CONTACTS.DBF")));
    // The file's presence decides between open and create, so a file that exists but cannot be
    // opened is reported below rather than created anew.
    bool ok = QFileInfo::exists(path) ? table_.open(path) : table_.create(path, contactsFields());
    if (ok) {
        table_.setSkipDeleted(true);
        // The order is built once, when the table does not have it yet. Its key is the contact
        // name, which is what the look-up search and the list sequence rest on.
        if (table_.orderExpression(QStringLiteral("CONTACT")).isEmpty())
            ok = table_.createOrder(QStringLiteral("CONTACT"), QStringLiteral("CONTACT"));
    }
    if (!ok)
        OZT(QStringLiteral("Kontakty - chyba"), QStringLiteral("Kontakty sa nepodarilo otvoriť.\n\n") + table_.errorString());
}

// ---------------------------------------------------------------------------------------

const gui::ControlSpec ADDRESSFROMBOOK::controls[] = {
    {107, "FIXEDTEXT1", gui::FixedText, "Look Up", {5, 4, 148, 15}, gui::Centered, {.font = {"MS Sans Serif", 12, true}}},
    {101, "SLELOOKUP", gui::Edit, "", {5, 19, 148, 12}},
    {100, "LOOKUP", gui::ListView, "", {5, 39, 272, 201}, gui::FullRowSelect | gui::ShowSelectionAlways},
    {108, "PBMOVE", gui::PushButton, "ADD TO LIST", {290, 39, 64, 29}, gui::NoOption,
     {.font = {"Microsoft Sans Serif", 8, true}}},
    {104, "PBNEW", gui::PushButton, "New", {290, 83, 62, 17}},
    {105, "PBEDIT", gui::PushButton, "Edit", {290, 110, 62, 18}},
    {103, "PBOK", gui::PushButton, "OK", {290, 189, 62, 17}},
    {106, "PBEXIT", gui::PushButton, "Exit", {290, 221, 62, 17}},
    {102, "MULTILINEEDIT1", gui::MultiLineEdit, "", {5, 246, 349, 93}, gui::WantReturn},
};

// Takes over the table for the life of the window. The target is held twice: as the control that
// will receive the text, and as a QPointer to its widget, which turns null if that widget is
// destroyed while the window is open.
ADDRESSFROMBOOK::ADDRESSFROMBOOK(QWidget *owner, std::unique_ptr<CONTACTS> server, gui::Control *target)
    : DialogWindow(owner, QStringLiteral("ADDRESSFROMBOOK"), {361, 345}, {"MS Shell Dlg", 8}),
      server_(std::move(server)), targetWidget_(target ? target->widget() : nullptr), target_(target)
{
    createControls(controls);
    // Tab walks the dialog as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"SLELOOKUP", "LOOKUP", "PBNEW", "PBEDIT", "PBEXIT"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Address Book Look Up"));
    on("EDITCHANGE", &ADDRESSFROMBOOK::EDITCHANGE);
    on("PBMOVE", &ADDRESSFROMBOOK::PBMOVE);
    on("PBOK", &ADDRESSFROMBOOK::PBOK);
    on("PBEXIT", &ADDRESSFROMBOOK::PBEXIT);
    on("PBNEW", &ADDRESSFROMBOOK::PBNEW);
    on("PBEDIT", &ADDRESSFROMBOOK::PBEDIT);
    on("LISTVIEWMOUSEBUTTONDOUBLECLICK", &ADDRESSFROMBOOK::lookupCellDoubleClick);
    // Keeps the table's current record in step with the selected row, because PBMOVE and PBEDIT
    // act on the current record and do not look at the list. The range test covers the state
    // without a selection and rows that rowRecords_ does not hold yet while the list is being
    // filled.
    on("LISTVIEWITEMCHANGED", [this] {
        const int row = (*this)["LOOKUP"].selectedRow();
        if (row >= 0 && row < rowRecords_.size())
            server_->server().goTo(rowRecords_.at(row));
    });
    gui::Control &list = (*this)["LOOKUP"];
    list.addColumn(QStringLiteral("CONTACT"), QStringLiteral("Contact:"), 33);
    list.addColumn(QStringLiteral("EMAIL"), QStringLiteral("Email:"), 35);
    // textEdited fires for the user's typing and not for text set by the program, so each
    // keystroke searches at once. The event is made up here because EDITCHANGE ignores one that
    // does not name SLELOOKUP.
    if (auto *edit = qobject_cast<QLineEdit *>((*this)["SLELOOKUP"].widget()))
        connect(edit, &QLineEdit::textEdited, this, [this] {
            gui::Event event;
            event.control = &(*this)["SLELOOKUP"];
            EDITCHANGE(event);
        });
    refreshList();
    // Without a target there is nowhere to deliver the text, so the controls that assemble and
    // hand it over are disabled; browsing, New and Edit still work.
    if (!target_) {
        (*this)["PBMOVE"].disable();
        (*this)["MULTILINEEDIT1"].disable();
        (*this)["PBOK"].disable();
    } else {
        (*this)["MULTILINEEDIT1"].setValue(target_->text());
    }
}

// Rebuilds the list by walking the table from the top, and notes the record number of each row in
// rowRecords_. If the third row shows record 7, rowRecords_[2] is 7; the selection handler reads
// this from row to record, and EDITCHANGE from record to row.
void ADDRESSFROMBOOK::refreshList()
{
    dbf::Table &table = server_->server();
    // Read before the refresh and the walk, since the walk moves the current record to the end of
    // the table.
    const int current = table.recordNumber();
    gui::Control &list = (*this)["LOOKUP"];
    list.clearRows();
    rowRecords_.clear();
    table.refresh();
    // Stays -1 when the walk does not meet the former record, for instance because it is deleted
    // and hidden; then no row is selected.
    int selected = -1;
    for (table.goTop(); !table.eof(); table.skip()) {
        const int row = list.addRow();
        list.setCell(row, QStringLiteral("CONTACT"), table.get(QStringLiteral("CONTACT")).toString());
        list.setCell(row, QStringLiteral("EMAIL"), table.get(QStringLiteral("EMAIL")).toString());
        rowRecords_ << table.recordNumber();
        if (table.recordNumber() == current)
            selected = row;
    }
    // The walk has ended past the last record, so the position is put back. A number outside 1 to
    // recordCount() cannot be returned to, and the first record is taken instead.
    if (current >= 1 && current <= table.recordCount())
        table.goTo(current);
    else
        table.goTop();
    if (selected >= 0)
        list.selectRow(selected);
}

// Seeks the typed text in the table's order and selects the row of the record found. A failed
// search shows a box and leaves the list's selection as it was.
void ADDRESSFROMBOOK::EDITCHANGE(const gui::Event &event)
{
    if (!event.control || event.control->name() != u"SLELOOKUP")
        return;
    const QString text = rt::rightTrim(event.control->text());
    dbf::Table &table = server_->server();
    if (!table.seek(text)) {
        gui::messageBox(QStringLiteral("The case sensitive search failed to find ") + text, QStringLiteral("Lookup Failed"),
                        gui::Icon::Error);
        return;
    }
    // indexOf gives -1 for a record that is not among the listed rows; the list then keeps its
    // selection.
    const int row = int(rowRecords_.indexOf(table.recordNumber()));
    if (row >= 0)
        (*this)["LOOKUP"].selectRow(row);
}

// Appends the current contact to the text being assembled. The edit stays open to the user, so
// what was typed there by hand is kept in front of the new entry.
void ADDRESSFROMBOOK::PBMOVE()
{
    dbf::Table &table = server_->server();
    if (table.eof())
        return;
    const QString current = (*this)["MULTILINEEDIT1"].text().trimmed();
    const QString address = table.get(QStringLiteral("EMAIL")).toString();
    const QString name = table.get(QStringLiteral("CONTACT")).toString();
    // A contact with name N and address A becomes "N" <A>, and one without a name becomes just A.
    // Entries after the first are joined with a semicolon and a space.
    const QString entry = name.isEmpty() ? address : u'"' + name + QStringLiteral("\" <") + address + u'>';
    (*this)["MULTILINEEDIT1"].setValue(current.isEmpty() ? entry : current + QStringLiteral("; ") + entry);
}

void ADDRESSFROMBOOK::lookupCellDoubleClick()
{
    PBMOVE();
}

void ADDRESSFROMBOOK::PBOK()
{
    // Both must hold: target_ is a plain pointer and does not show that its control is gone, while
    // targetWidget_ turns null with the widget. In that case the text is dropped and the window
    // still ends with 1.
    if (target_ && targetWidget_)
        target_->setValue((*this)["MULTILINEEDIT1"].text());
    endDialog(1);
}

void ADDRESSFROMBOOK::PBNEW()
{
    // The form borrows the table and works on it directly. It is modal and local to this method,
    // so it is gone before server_ can be. After a save the appended record is current, and
    // refreshList selects it.
    EMAILADDRESSBOOK entry(this, server_.get(), true);
    entry.showModal();
    refreshList();
}

void ADDRESSFROMBOOK::PBEDIT()
{
    // Past the end, as in an empty table, there is no record whose fields the form could show or
    // overwrite.
    if (server_->server().eof())
        return;
    EMAILADDRESSBOOK entry(this, server_.get(), false);
    entry.showModal();
    refreshList();
}

// ---------------------------------------------------------------------------------------

namespace {

constexpr gui::FontSpec entryLabelFont{"MS Sans Serif", 8, true};

} // namespace

const gui::ControlSpec EMAILADDRESSBOOK::controls[] = {
    {100, "TCAPTION", gui::FixedText, "Address Book Entry", {15, 1, 230, 23}, gui::Centered,
     {.font = {"MS Sans Serif", 24, true}}},
    {101, "TCONTACT", gui::FixedText, "Contact", {10, 28, 77, 10}, gui::RightAligned, {.font = entryLabelFont}},
    {102, "TCOMPANY", gui::FixedText, "Company", {10, 43, 77, 10}, gui::RightAligned, {.font = entryLabelFont}},
    {103, "TSTREET", gui::FixedText, "Street Address", {10, 58, 77, 10}, gui::RightAligned, {.font = entryLabelFont}},
    {104, "TCITY", gui::FixedText, "City", {10, 73, 77, 10}, gui::RightAligned, {.font = entryLabelFont}},
    {105, "TSTATE", gui::FixedText, "State", {10, 88, 77, 9}, gui::RightAligned, {.font = entryLabelFont}},
    {106, "TPHONE", gui::FixedText, "Phone", {10, 102, 77, 10}, gui::RightAligned, {.font = entryLabelFont}},
    {107, "TFAX", gui::FixedText, "Fax", {10, 117, 77, 10}, gui::RightAligned, {.font = entryLabelFont}},
    {108, "TMOBILE", gui::FixedText, "Mobile", {10, 132, 77, 10}, gui::RightAligned, {.font = entryLabelFont}},
    {109, "TEMAIL", gui::FixedText, "Email Address", {10, 147, 77, 9}, gui::RightAligned, {.font = entryLabelFont}},
    {110, "CONTACT", gui::Edit, "", {90, 26, 162, 12}, gui::NoOption, {.tooltip = "Enter the full name of a friend"}},
    {111, "COMPANY", gui::Edit, "", {90, 41, 162, 13}, gui::NoOption, {.tooltip = "Enter the full name of a friend"}},
    {112, "STREET", gui::Edit, "", {90, 56, 162, 12}, gui::NoOption, {.tooltip = "Enter the street address of the person"}},
    {113, "CITY", gui::Edit, "", {90, 71, 162, 12}, gui::NoOption, {.tooltip = "Enter the city of the person"}},
    {114, "STATE", gui::Edit, "", {90, 86, 161, 12}, gui::NoOption, {.tooltip = "Enter the state "}},
    {115, "PHONE", gui::Edit, "", {90, 100, 110, 13}, gui::NoOption, {.tooltip = "Enter the phone number of the person"}},
    {116, "MOBILE", gui::Edit, "", {90, 130, 110, 12}, gui::NoOption, {.tooltip = "Enter the phone number of the person"}},
    {117, "FAX", gui::Edit, "", {90, 115, 110, 13}, gui::NoOption, {.tooltip = "Enter the phone number of the person"}},
    {118, "EMAIL", gui::Edit, "", {90, 145, 164, 12}, gui::NoOption, {.tooltip = "Enter the Email address of the person"}},
    {119, "PBNEW", gui::PushButton, "New", {15, 170, 53, 12}, gui::NoOption, {.tooltip = "To add a new friend"}},
    {120, "PBEXIT", gui::PushButton, "Exit", {191, 170, 53, 12}, gui::NoOption, {.tooltip = "Exit"}},
    {121, "PBSAVE", gui::PushButton, "Save", {103, 170, 53, 12}, gui::NoOption, {.tooltip = "To save entry"}},
};

EMAILADDRESSBOOK::EMAILADDRESSBOOK(QWidget *owner, CONTACTS *server, bool isNew)
    : DialogWindow(owner, QStringLiteral("EMAILADDRESSBOOK"), {260, 190}, {"MS Shell Dlg", 8}), OCONTACTS(server)
{
    createControls(controls);
    // Tab walks the dialog as it reads, rows from the top and each row from the left.
    static const char *const tabOrder[] = {"CONTACT", "COMPANY", "STREET", "CITY", "STATE", "PHONE", "FAX",
                                                "MOBILE", "EMAIL", "PBEXIT"};
    setTabSequence(tabOrder);
    setCaption(QStringLiteral("Email Address Book"));
    on("PBSAVE", &EMAILADDRESSBOOK::PBSAVE);
    on("PBNEW", &EMAILADDRESSBOOK::PBNEW);
    on("PBEXIT", &EMAILADDRESSBOOK::PBEXIT);
    // Any change of text, by the user or by the program, re-evaluates the Save button. EDITCHANGE
    // does not use its argument, so an empty event is enough.
    for (const char *name : fieldNames) {
        if (auto *edit = qobject_cast<QLineEdit *>((*this)[QString::fromLatin1(name)].widget()))
            connect(edit, &QLineEdit::textChanged, this, [this] { EDITCHANGE({}); });
    }
    (*this)["PBNEW"].disable();
    (*this)["PBSAVE"].disable();
    // The fields are filled while LREADY is still false, so the textChanged signals this raises do
    // not enable Save for a contact nobody has altered yet.
    FILLCONTROLS(isNew);
    LREADY = true;
}

// Starts the form on a blank contact or on the table's current record. Setting newRecord_ to 0
// states that nothing has been appended for this entry, which PBSAVE uses to choose between
// appending and rewriting.
void EMAILADDRESSBOOK::FILLCONTROLS(bool isNew)
{
    LNEW = isNew;
    newRecord_ = 0;
    for (const char *name : fieldNames) {
        const QString field = QString::fromLatin1(name);
        (*this)[field].setValue(isNew ? QString() : OCONTACTS->server().get(field).toString());
    }
}

void EMAILADDRESSBOOK::EDITCHANGE(const gui::Event &)
{
    if (!LREADY)
        return;
    (*this)["PBSAVE"].setEnabled(!(*this)["COMPANY"].text().isEmpty() && !(*this)["EMAIL"].text().isEmpty());
}

// Checks the required fields in order and stops at the first failure, with a box and the focus on
// the field concerned. The address passes when it contains both an @ and a dot; their places are
// not examined.
bool EMAILADDRESSBOOK::CONTROLVERIFY()
{
    for (const char *name : {"COMPANY", "EMAIL"}) {
        gui::Control &edit = (*this)[QString::fromLatin1(name)];
        if (edit.text().isEmpty()) {
            gui::messageBox(QStringLiteral("This control cannot be empty"), QStringLiteral("Error"), gui::Icon::Error,
                            gui::Buttons::Ok, gui::Answer::Ok, this);
            edit.setFocus();
            return false;
        }
    }
    const QString address = (*this)["EMAIL"].text();
    if (!address.contains(u'@') || !address.contains(u'.')) {
        gui::messageBox(QStringLiteral("The Email address is in an invalid format"), QStringLiteral("Error"),
                        gui::Icon::Error, gui::Buttons::Ok, gui::Answer::Ok, this);
        (*this)["EMAIL"].setFocus();
        return false;
    }
    return true;
}

// Writes the form into one of three records: a freshly appended one, the one appended earlier for
// this same entry, or, when editing, the table's current record, which must still be the one the
// form was filled from.
void EMAILADDRESSBOOK::PBSAVE()
{
    if (!CONTROLVERIFY())
        return;
    dbf::Table &table = OCONTACTS->server();
    table.refresh();
    // A new contact is appended once; saving it again after a change writes the same record.
    if (LNEW && newRecord_ == 0) {
        if (!table.append()) {
            OZT(QStringLiteral("Kontakty - chyba"), QStringLiteral("Kontakt sa neuložil.\n\n") + table.errorString());
            return;
        }
        // Remembered before the fields are written, so if the commit below fails, the next press
        // of Save returns to this record and appends no second one.
        newRecord_ = table.recordNumber();
    } else if (LNEW) {
        table.goTo(newRecord_);
    }
    for (const char *name : fieldNames) {
        const QString field = QString::fromLatin1(name);
        table.put(field, rt::rightTrim((*this)[field].text()));
    }
    // A failed commit returns before the buttons change, so Save stays enabled for another try.
    if (!table.commit()) {
        OZT(QStringLiteral("Kontakty - chyba"), QStringLiteral("Kontakt sa neuložil.\n\n") + table.errorString());
        return;
    }
    (*this)["PBNEW"].enable();
    (*this)["PBSAVE"].disable();
}

// Turns the form to a further new contact, also when it was opened to edit one. FILLCONTROLS
// clears newRecord_, so the next Save appends instead of overwriting the contact just saved.
void EMAILADDRESSBOOK::PBNEW()
{
    (*this)["PBNEW"].disable();
    (*this)["PBSAVE"].disable();
    FILLCONTROLS(true);
}
