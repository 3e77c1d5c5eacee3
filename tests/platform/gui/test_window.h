/*
 * Supplies the window that the gui tests drive. TestForm builds its controls from a static table
 * and connects handlers that do nothing but append a line to calls, so a test can read back which
 * events ran and in what order. The formats and the image that the table names are registered in
 * the constructor before the controls are created. Filling is a separate step, fillTestForm(), so
 * a test can also start from an empty form. Functions and the table are inline because more than
 * one test source includes the header.
 */
#pragma once

// A small form with one control of every kind, laid out as the system's forms are, and
// the field specifications it names.

#include "platform/gui/gui.h"

#include <QDate>
#include <QPainter>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace guitest {

// Runs in each TestForm and AmountDialog constructor, so many times in one process. The formats
// are registered anew on each call, while the image is drawn only when it is not there yet. It
// needs a running QGuiApplication, as a QPixmap cannot be made without one.
inline void registerTestFormats()
{
    // Fourteen characters with two decimals, which is the length of the picture too. 1234567.891
    // is shown as 1,234,567.89, as windows_test.cpp checks.
    gui::FieldSpec::registerNamed(gui::FieldSpec(QStringLiteral("TEST_SK14"), u'N', 14, 2,
                                                 QStringLiteral("999,999,999.99")));
    gui::FieldSpec::registerNamed(gui::FieldSpec(QStringLiteral("TEST_C30"), u'C', 30, 0));
    gui::FieldSpec::registerNamed(gui::FieldSpec(QStringLiteral("TEST_DATUM"), u'D', 8, 0));
    if (!gui::hasImage(QStringLiteral("IMGTEST"))) {
        QPixmap pm(16, 16);
        // A new QPixmap has undefined content, so it is cleared before the shape is drawn.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(30, 110, 200));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(15, 2), QPoint(9, 9), QPoint(9, 14), QPoint(7, 14),
                                QPoint(7, 9)}));
        // The painter would otherwise stay active on pm until the end of the block, so it is ended
        // before the pixmap is handed on.
        p.end();
        gui::registerImage(QStringLiteral("IMGTEST"), pm);
    }
}

class TestForm : public gui::DataWindow
{
public:
    static const gui::ControlSpec controls[];
    QStringList calls; // handler name and control name, in the order they ran
    // The calls without the focus events (which a click into the window also raises).
    QStringList actions() const
    {
        QStringList a;
        for (const QString &c : calls)
            if (!c.startsWith(QStringLiteral("EDITFOCUSCHANGE")))
                a << c;
        return a;
    }

    // With the default placement the owner decides what the window becomes: under a ShellWindow it
    // turns into an MDI child, as windows_test.cpp checks.
    explicit TestForm(QWidget *owner = nullptr, gui::Placement placement = gui::Placement::Auto);

    // Recorded as the bare control name, unlike the event handlers below, which put the event's
    // name before the control's.
    void BTNULOZ() { calls << QStringLiteral("BTNULOZ"); }
    void BTNFILTER() { calls << QStringLiteral("BTNFILTER"); }
    // A click on BTNULOZ leaves just "BTNULOZ" in actions(), so a button with a handler of its own
    // does not arrive here as well.
    void BUTTONCLICK(const gui::Event &e) { calls << QStringLiteral("BUTTONCLICK ") + e.name; }
    void LISTBOXSELECT(const gui::Event &e)
    {
        // Gives, for example, "LISTBOXSELECT MESIAC=02".
        calls << QStringLiteral("LISTBOXSELECT ") + e.name + u'=' + e.value.toString();
    }
    void EDITFOCUSCHANGE(const gui::Event &e)
    {
        // A plus marks focus gained and a minus focus lost, as in "EDITFOCUSCHANGE SUMA+".
        // actions() filters on this prefix, so the two have to change together.
        calls << QStringLiteral("EDITFOCUSCHANGE ") + e.name + (e.gotFocus ? u'+' : u'-');
    }
    void PREVALIDATE(const gui::Event &e) { calls << QStringLiteral("PREVALIDATE ") + e.name; }
};

// clang-format off
inline const gui::ControlSpec TestForm::controls[] = {
    {100, "GROUPBOX1",   gui::GroupBox,      " Dodávateľ ",      {4, 2, 200, 60}},
    {101, "FIXEDTEXT1",  gui::FixedText,     "Názov:",           {10, 15, 40, 9}},
    {102, "PRIEZVISKO",  gui::Edit,          "",                 {54, 13, 144, 12}, gui::Bold, {.format = "TEST_C30"}},
    {103, "FIXEDTEXT2",  gui::FixedText,     "PSČ:",             {10, 30, 40, 9}},
    {104, "PSC",         gui::Edit,          "",                 {54, 28, 40, 12}, gui::NoOption, {.picture = "XXX XX"}},
    {105, "FIXEDTEXT3",  gui::FixedText,     "Dátum:",           {104, 30, 28, 9}},
    {106, "DATUM",       gui::Edit,          "",                 {134, 28, 50, 12}, gui::NoOption, {.format = "TEST_DATUM"}},
    {107, "FIXEDTEXT4",  gui::FixedText,     "Suma:",            {10, 45, 40, 9}},
    {108, "SUMA",        gui::Edit,          "",                 {54, 43, 70, 12}, gui::Bold | gui::RightAligned,
     {.textColor = gui::Color::Red, .format = "TEST_SK14"}},
    {109, "PRAV",        gui::CheckBox,      "Právnická osoba",  {130, 44, 68, 11}},
    {110, "FILTER",      gui::RadioGroup,    "Filter",           {208, 2, 120, 60}},
    {111, "RBVSETKY",    gui::RadioButton,   "Všetky",           {214, 14, 40, 11}, gui::NoOption, {.group = "FILTER", .value = "RBVsetky"}},
    {112, "RBVYFAKT",    gui::RadioButton,   "Uhradené",         {214, 42, 48, 11}, gui::NoOption, {.group = "FILTER", .value = "RBVyfakt"}},
    {113, "RBNEVYFAKT",  gui::RadioButton,   "Neuhradené",       {262, 14, 56, 11}, gui::NoOption, {.group = "FILTER", .value = "RBNevyfakt"}},
    {131, "RBCIASTOCNE", gui::RadioButton,   "Čiastočne uhradené", {214, 28, 80, 11}, gui::NoOption, {.group = "FILTER", .value = "RBCiastocne"}},
    {132, "RBVYMAZANE",  gui::CheckBox,      "Vymazané",         {266, 42, 48, 12}},
    {114, "FIXEDTEXT5",  gui::FixedText,     "Mesiac",           {4, 67, 40, 9}, gui::Centered,
     {.textColor = gui::Color::White, .background = gui::Color(128, 128, 128), .font = {"Arial", 8}}},
    {115, "MESIAC",      gui::ComboBox,      "",                 {4, 77, 40, 150}, gui::DropDownList | gui::Sorted},
    {116, "FIXEDTEXT6",  gui::FixedText,     "Položka    Popis", {50, 67, 120, 9}, gui::NoOption,
     {.textColor = gui::Color::White, .background = gui::Color(128, 128, 128)}},
    {117, "CMBROZP",     gui::ComboBox,      "",                 {50, 77, 278, 108}, gui::DropDown, {.font = {"Courier New", 8}}},
    {118, "POZN",        gui::MultiLineEdit, "",                 {4, 96, 160, 34}, gui::WantReturn},
    {119, "ZOZNAM",      gui::ListView,      "",                 {168, 96, 160, 58}, gui::FullRowSelect | gui::GridLines},
    {120, "STROM",       gui::TreeView,      "",                 {4, 134, 76, 46}, gui::TreeLines},
    {121, "ZALOZKY",     gui::TabControl,    "",                 {84, 134, 80, 46}},
    {122, "PRIEBEH",     gui::ProgressBar,   "",                 {168, 158, 160, 8}},
    {123, "OBRAZOK",     gui::Picture,       "",                 {168, 170, 14, 14}, gui::NoOption, {.image = "IMGTEST"}},
    {124, "BTNFILTER",   gui::PushButton,    "",                 {186, 168, 20, 18}, gui::NoOption,
     {.tooltip = "Nový filter / Pridaj filter", .image = "IMGTEST"}},
    {125, "SKRYTY",      gui::Edit,          "",                 {210, 170, 20, 12}, gui::Hidden},
    {126, "ZAKAZANY",    gui::PushButton,    "Zakázaný",         {4, 186, 50, 16}, gui::Disabled | gui::AnchorBottom},
    {127, "BTNULOZ",     gui::PushButton,    "&Uložiť",          {236, 186, 44, 16}, gui::AnchorBottomRight},
    {128, "BTNTLAC",     gui::PushButton,    "Tlač objednávky",  {284, 184, 44, 20}, gui::AnchorBottomRight | gui::MultiLineCaption},
    {129, "STAV",        gui::StatusBar,     "Pripravené",       {0, 208, 332, 12}, gui::AnchorBottom | gui::StretchWidth},
    {130, "AREA",        gui::Placeholder,   "",                 {60, 186, 120, 18}},
};
// clang-format on

inline TestForm::TestForm(QWidget *owner, gui::Placement placement)
    : DataWindow(owner, QStringLiteral("W_TEST"), QSize(332, 220), {}, placement)
{
    // Must precede createControls(), since the table refers to TEST_SK14, TEST_C30, TEST_DATUM and
    // IMGTEST by name.
    registerTestFormats();
    createControls(controls);
    setCaption(QStringLiteral("[Skúšobný formulár]"));
    // The first two names are those of controls in the table; the other four are names of events,
    // whose handlers take the control's name from the Event.
    on("BTNULOZ", &TestForm::BTNULOZ);
    on("BTNFILTER", &TestForm::BTNFILTER);
    on("BUTTONCLICK", &TestForm::BUTTONCLICK);
    on("LISTBOXSELECT", &TestForm::LISTBOXSELECT);
    on("EDITFOCUSCHANGE", &TestForm::EDITFOCUSCHANGE);
    on("PREVALIDATE", &TestForm::PREVALIDATE);
}

// Fills the lists so a screenshot shows what a user would see.
inline void fillTestForm(TestForm &w)
{
    // Added out of order on purpose: MESIAC is a sorted combo, so "01" ends up at index 0 and "xx"
    // at index 3.
    for (const char *m : {"03", "01", "02", "xx"})
        w["MESIAC"].addItem(QString::fromUtf8(m));
    // The runs of spaces line the columns up only because CMBROZP uses a fixed-width font, Courier
    // New.
    w["CMBROZP"].addItem(QStringLiteral("633006 Všeobecný materiál      01 1 1 2"));
    w["CMBROZP"].addItem(QStringLiteral("637004 Všeobecné služby        01 1 1 2"));
    gui::Control &list = w["ZOZNAM"];
    // Column widths are counted in characters, not pixels; the test of the list expects 12
    // characters plus 8 pixels for E_FROM.
    list.addColumn(QStringLiteral("E_DATE"), QStringLiteral("Dátum"), 10);
    list.addColumn(QStringLiteral("E_FROM"), QStringLiteral("Od"), 12);
    list.addColumn(QStringLiteral("E_SIZE"), QStringLiteral("Veľkosť"), 7, Qt::AlignRight);
    list.addColumn(QStringLiteral("E_TMST"), QStringLiteral("Kľúč"), 5);
    list.setColumnHidden(QStringLiteral("E_TMST"), true);
    // Three cells for four columns: the hidden E_TMST, which comes last, gets no text.
    list.addRow({QStringLiteral("05.03.2026"), QStringLiteral("Mesto Skalica"), QStringLiteral("12 kB")});
    list.addRow({QStringLiteral("06.03.2026"), QStringLiteral("Ján Novák"), QStringLiteral("3 kB")});
    gui::Control &tree = w["STROM"];
    // The root is added first, as the next two items name its key as their parent. The fourth
    // argument is what value() returns for a selected item: BOX02 for OUTBOX.
    tree.addTreeItem({}, QStringLiteral("ROOT"), QStringLiteral("Pošta"), QStringLiteral("ROOT"), true);
    tree.addTreeItem(QStringLiteral("ROOT"), QStringLiteral("INBOX"), QStringLiteral("Doručené"), QStringLiteral("BOX01"));
    tree.addTreeItem(QStringLiteral("ROOT"), QStringLiteral("OUTBOX"), QStringLiteral("Na odoslanie"), QStringLiteral("BOX02"));
    tree.expandTreeItem(QStringLiteral("ROOT"));
    w["ZALOZKY"].addPage(QStringLiteral("HLAVNE"), QStringLiteral("Hlavné"));
    w["ZALOZKY"].addPage(QStringLiteral("INE"), QStringLiteral("Iné"));
    w["PRIEBEH"].setPosition(40);
    w["PRIEZVISKO"].setValue(QStringLiteral("Stavebniny Novák, s.r.o."));
    w["SUMA"].setValue(1234.5);
    w["DATUM"].setValue(QDate(2026, 3, 5));
    w["PSC"].setValue(QStringLiteral("909 01"));
    w["POZN"].setValue(QStringLiteral("Dodať do 30 dní."));
    // A radio group is set by the value given in a button's row, "RBVsetky", and not by the
    // button's name, RBVSETKY.
    w["FILTER"].setValue(QStringLiteral("RBVsetky"));
}

} // namespace guitest
