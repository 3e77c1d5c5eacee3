/*
 * Checks windows and controls against the real Qt widgets behind them: dialog units, fonts, the
 * control table, anchoring, placement, closing and window sizes. A typical test creates a
 * TestForm, fills and shows it where needed, acts through gui::Control and then compares the
 * library's answer or the geometry, palette or text of the underlying widget. Expected places are
 * computed with the window's own DialogUnits, so they hold for whatever metrics the font gives.
 * Two tests also save PNG pictures into the binary directory. Windows created with new are owned
 * by another window, and the tests on closing follow their end through a QPointer.
 */
#include "test_window.h"

#include "platform/gui/testing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include "support/test_paths.h"

using namespace guitest;
namespace gt = gui::testing;

TEST(GuiWindows, DialogUnitsFollowTheDialogFontsMetrics)
{
    const QFont font = gui::makeFont("MS Shell Dlg", 8);
    EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
    const gui::DialogUnits du(font);
    const QFontMetrics fm(font);
    EXPECT_EQ(du.baseY(), fm.height());
    // The mean letter width, rounded in integer arithmetic: 52 letters divided by 26 give twice
    // the mean, and adding 1 before halving rounds it up. A total of 338 gives 13, then 14 / 2 = 7
    // for a mean of 6.5; a total of 312 gives 12, then 13 / 2 = 6.
    EXPECT_EQ(du.baseX(),
              (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2);
    // Four horizontal units make one base width and eight vertical units one base height, so the
    // rectangle below, 8 by 16 units, is two of each.
    EXPECT_EQ(du.x(4), du.baseX());
    EXPECT_EQ(du.y(8), du.baseY());
    EXPECT_EQ(du.rect(4, 8, 8, 16), QRect(du.baseX(), du.baseY(), 2 * du.baseX(), 2 * du.baseY()));
}

TEST(GuiWindows, WindowsFacesMapToMetricCompatibleFonts)
{
    // The dialog faces are narrower than Arial, so their stand-in is a sixteenth smaller.
    const struct {
        const char *face;
        const char *family;
        // The size expected when 10 points are asked for: 10 - 10/16 = 9.375 for the dialog faces,
        // an unchanged 10 for the others.
        double points;
    } cases[] = {
        {"MS Sans Serif", "Liberation Sans", 9.375}, {"Microsoft Sans Serif", "Liberation Sans", 9.375},
        {"MS Shell Dlg", "Liberation Sans", 9.375},  {"System", "Liberation Sans", 9.375},
        {"Arial", "Liberation Sans", 10},            {"Times New Roman", "Liberation Serif", 10},
        {"Courier New", "Liberation Mono", 10},
    };
    for (const auto &c : cases) {
        const QFont f = gui::makeFont(c.face, 10, true);
        // QFont::family() would only repeat the requested name. QFontInfo tells which font is
        // really used, so this fails on a machine without the Liberation fonts.
        EXPECT_EQ(QFontInfo(f).family(), QString::fromUtf8(c.family)) << c.face;
        EXPECT_TRUE(f.bold());
        EXPECT_DOUBLE_EQ(f.pointSizeF(), c.points) << c.face;
    }
}

TEST(GuiWindows, AControlTableCreatesEveryKindOfControl)
{
    TestForm w;
    const gui::DialogUnits &du = w.dialogUnits();
    const struct {
        const char *name;
        gui::ControlKind kind;
        // Compared with the name in the widget's meta-object, so a control that switches to a
        // subclass with its own Q_OBJECT needs a new name here.
        const char *qtClass;
    } kinds[] = {
        {"GROUPBOX1", gui::GroupBox, "QGroupBox"},       {"FIXEDTEXT1", gui::FixedText, "QLabel"},
        {"PRIEZVISKO", gui::Edit, "QLineEdit"},          {"POZN", gui::MultiLineEdit, "QPlainTextEdit"},
        {"MESIAC", gui::ComboBox, "QComboBox"},          {"PRAV", gui::CheckBox, "QCheckBox"},
        {"RBVSETKY", gui::RadioButton, "QRadioButton"},  {"FILTER", gui::RadioGroup, "QGroupBox"},
        {"ZOZNAM", gui::ListView, "QTreeWidget"},        {"STROM", gui::TreeView, "QTreeWidget"},
        {"ZALOZKY", gui::TabControl, "QTabWidget"},      {"PRIEBEH", gui::ProgressBar, "QProgressBar"},
        {"STAV", gui::StatusBar, "QStatusBar"},          {"BTNULOZ", gui::PushButton, "QPushButton"},
        {"OBRAZOK", gui::Picture, "QLabel"},             {"AREA", gui::Placeholder, "QWidget"},
    };
    for (const auto &k : kinds) {
        gui::Control *c = gt::find(w, QString::fromUtf8(k.name));
        // An assertion and not an expectation, because the next lines use the pointer.
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_EQ(c->kind(), k.kind) << k.name;
        EXPECT_STREQ(c->widget()->metaObject()->className(), k.qtClass) << k.name;
    }
    // Places in dialog units of the dialog font; ids give the lookup too.
    EXPECT_EQ(w["BTNULOZ"].widget()->geometry(), du.rect(236, 186, 44, 16));
    // 127 is the id in the BTNULOZ row. The lower-case name shows that lookup by name ignores
    // case.
    EXPECT_EQ(w.control(127), w.control(QStringLiteral("btnuloz")));
    EXPECT_EQ(w["BTNULOZ"].caption(), QStringLiteral("&Uložiť"));
    // The ampersand before U makes Alt+U the shortcut; caption() above still returns the text with
    // the ampersand.
    EXPECT_EQ(static_cast<QPushButton *>(w["BTNULOZ"].widget())->shortcut(), QKeySequence(QStringLiteral("Alt+U")));
    // A caption that does not fit the button's width goes onto two lines.
    EXPECT_EQ(static_cast<QPushButton *>(w["BTNTLAC"].widget())->text(), QStringLiteral("Tlač\nobjednávky"));
    EXPECT_FALSE(static_cast<QPushButton *>(w["BTNFILTER"].widget())->icon().isNull());
    EXPECT_EQ(w["BTNFILTER"].tooltip(), QStringLiteral("Nový filter / Pridaj filter"));
    // Settings from the table.
    EXPECT_FALSE(w["SKRYTY"].isVisible());
    EXPECT_FALSE(w["ZAKAZANY"].isEnabled());
    EXPECT_TRUE(w["PRIEZVISKO"].widget()->font().bold());
    EXPECT_EQ(QFontInfo(w["CMBROZP"].widget()->font()).family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(w["SUMA"].widget()->palette().color(QPalette::Text), QColor(255, 0, 0));
    // A label's colours are looked up under Window and WindowText, an edit's text colour under
    // Text.
    EXPECT_EQ(w["FIXEDTEXT5"].widget()->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(w["FIXEDTEXT5"].widget()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_TRUE(static_cast<QLineEdit *>(w["SUMA"].widget())->alignment() & Qt::AlignRight);
    EXPECT_EQ(w["SUMA"].fieldSpec().name(), QStringLiteral("TEST_SK14"));
    // DropDown gives a combo the user can type into, DropDownList one that only offers its items.
    EXPECT_TRUE(static_cast<QComboBox *>(w["CMBROZP"].widget())->isEditable());
    EXPECT_FALSE(static_cast<QComboBox *>(w["MESIAC"].widget())->isEditable());
    // The status bar shows its caption; the combo's height is an edit's, not its list's.
    EXPECT_EQ(w["STAV"].statusText(), QStringLiteral("Pripravené"));
    // The MESIAC row says 150 units, which covers the opened list; the closed widget has to stay
    // below 30.
    EXPECT_LT(w["MESIAC"].widget()->height(), du.y(30));
}

namespace {

// Whether each caption fits the control the table sizes for it, line by line.
void expectCaptionsFit(gui::Window &w)
{
    // Each caption gets the control's width less what the style draws beside the text; each of its
    // lines is measured against that room, and then the lines together against the height.
    for (gui::Control *c : w.allControls()) {
        QWidget *wd = c->widget();
        const QFontMetrics fm(wd->font());
        int room = wd->width();
        QString text = c->caption();
        switch (c->kind()) {
        case gui::CheckBox:
        case gui::RadioButton: {
            QStyle *st = wd->style();
            const bool check = c->kind() == gui::CheckBox;
            // The indicator and the gap after it come from the style in use, and check boxes and
            // radio buttons have separate metrics for both.
            room -= st->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth)
                    + st->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing);
            break;
        }
        case gui::PushButton:
            // The button's own text is measured, not the caption, since a multi-line button has
            // already broken it: "Tlač objednávky" has become two lines.
            text = static_cast<QPushButton *>(wd)->text();
            room -= 4;
            break;
        case gui::FixedText: break;
        // Goes on with the next control; edits, lists, group boxes and the rest are not measured.
        default: continue;
        }
        // The mnemonic marker takes no room on screen. Every ampersand is dropped, so a caption
        // that shows a literal one would be measured too short.
        text.remove(u'&');
        for (const QString &line : text.split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(line), room) << qPrintable(c->name()) << " \"" << qPrintable(line) << '"';
        // One line more than there are line breaks. Two pixels of overlap in height are tolerated,
        // so two lines of 15 pixels pass in a control 28 pixels high.
        const int lines = int(text.count(u'\n')) + 1;
        EXPECT_LE(lines * fm.height(), wd->height() + 2) << qPrintable(c->name());
    }
}

} // namespace

TEST(GuiWindows, CaptionsFitTheControlsTheTableSizesForThem)
{
    TestForm w;
    // The captions to measure come from the table; filling adds the contents of the lists and
    // edits, so the form is checked in the state a user sees.
    fillTestForm(w);
    w.showWindow();
    expectCaptionsFit(w);

    // The tightest captions of the system's own windows, in the sizes their tables give.
    // clang-format off
    const gui::ControlSpec tight[] = {
        {1,  "R1",  gui::RadioButton, "Dát. vystavenia",    {4, 4, 61, 11}},
        {2,  "R2",  gui::RadioButton, "Čiastočne uhradené", {4, 16, 80, 11}},
        {3,  "R3",  gui::RadioButton, "Neprečerpané",       {4, 28, 56, 11}},
        {4,  "R4",  gui::RadioButton, "Neschválené",        {4, 40, 56, 11}},
        {5,  "R5",  gui::RadioButton, "Nezverejnené",       {4, 52, 60, 11}},
        {6,  "R6",  gui::RadioButton, "IČO / RČ",           {4, 64, 52, 11}},
        {7,  "C1",  gui::CheckBox,    "Strediská",          {90, 40, 44, 12}},
        {8,  "C2",  gui::CheckBox,    "Vymazané",           {90, 52, 48, 12}},
        {9,  "C3",  gui::CheckBox,    "Textová objednávka", {90, 64, 80, 12}},
        {10, "L1",  gui::FixedText,   "Rozpočtované na položku:",     {140, 4, 117, 13}, gui::RightAligned, {.font = {"Times New Roman", 12, true}}},
        {11, "L2",  gui::FixedText,   "Platobné poukazy na položku:", {126, 20, 131, 12}, gui::RightAligned, {.font = {"Times New Roman", 12, true}}},
        {12, "L3",  gui::FixedText,   "Mesiac",             {180, 40, 28, 9}, gui::Centered},
        {13, "L4",  gui::FixedText,   "PROGRAM",            {210, 40, 46, 9}, gui::Centered, {.font = {"Arial", 8}}},
        {14, "L5",  gui::FixedText,   "Dátum vystavenia",   {180, 54, 58, 10}},
        {15, "B1",  gui::PushButton,  "Všetky úhrady",          {4, 80, 37, 21}, gui::MultiLineCaption},
        {16, "B2",  gui::PushButton,  "Nespár. úhrady",         {44, 80, 37, 21}, gui::MultiLineCaption},
        {17, "B3",  gui::PushButton,  "Zverejnenie objednávky", {84, 80, 43, 21}, gui::MultiLineCaption},
        {18, "B4",  gui::PushButton,  "Zrušenie zverejnenia",   {130, 80, 43, 21}, gui::MultiLineCaption},
        {19, "B5",  gui::PushButton,  "Tlač žiadanky",          {176, 80, 36, 21}, gui::MultiLineCaption},
        {20, "B6",  gui::PushButton,  "Zm&ena",                 {216, 80, 36, 21}},
        {21, "B7",  gui::PushButton,  "Číselník adries",        {4, 104, 33, 31}, gui::MultiLineCaption},
    };
    // clang-format on
    gui::DataWindow t(nullptr, QStringLiteral("W_TIGHT"), QSize(260, 140));
    // A plain DataWindow is enough, as nothing here handles events. This table names no registered
    // formats or images, so it would not depend on registerTestFormats().
    t.createControls(tight);
    t.showWindow();
    expectCaptionsFit(t);
    // A failed save fails the test too, as the picture is meant to be there for looking at.
    ASSERT_TRUE(gt::savePng(&t, testpaths::binaryDir() + QStringLiteral("/gui_test_captions.png")));
}

TEST(GuiWindows, ControlsChangeAtRunTime)
{
    TestForm w;
    w.showWindow();
    gui::Control &b = w["BTNULOZ"];
    b.hide();
    EXPECT_FALSE(gt::isShown(b));
    b.show();
    EXPECT_TRUE(gt::isShown(b));
    b.disable();
    EXPECT_FALSE(b.isEnabled());
    b.enable();
    EXPECT_TRUE(b.isEnabled());
    b.setCaption(QStringLiteral("Obnov"));
    EXPECT_EQ(static_cast<QPushButton *>(b.widget())->text(), QStringLiteral("Obnov"));
    b.move(10, 20);
    // move() takes dialog units, like the table, and changes the place only: the size is still the
    // 44 by 16 of the BTNULOZ row.
    EXPECT_EQ(b.widget()->geometry(), w.dialogUnits().rect(10, 20, 44, 16));
    w["GROUPBOX1"].setCaption(QStringLiteral("Suma"));
    EXPECT_EQ(static_cast<QGroupBox *>(w["GROUPBOX1"].widget())->title(), QStringLiteral("Suma"));
    w["SUMA"].setTextColor(gui::Color::number(1));
    // Colour number 1 is pure blue. The table had made this text red, so the new colour has to
    // replace it.
    EXPECT_EQ(w["SUMA"].widget()->palette().color(QPalette::Text), QColor(0, 0, 255));
    w["SUMA"].setBackground(gui::Color::rgb(230, 237, 247));
    // An edit's background is the palette's Base, where a label's is Window.
    EXPECT_EQ(w["SUMA"].widget()->palette().color(QPalette::Base), QColor(230, 237, 247));
    // The table created this control hidden; show() has to undo that as well as an earlier hide().
    w["SKRYTY"].show();
    EXPECT_TRUE(gt::isShown(w["SKRYTY"]));
}

TEST(GuiWindows, AnchoredControlsFollowTheBottomAndRightEdges)
{
    TestForm w;
    w.showWindow();
    // Taken after the window is shown, as the starting point that both resizes below are measured
    // from.
    const QRect save = w["BTNULOZ"].widget()->geometry();
    const QRect disabled = w["ZAKAZANY"].widget()->geometry();
    const QRect status = w["STAV"].widget()->geometry();
    const QRect name = w["PRIEZVISKO"].widget()->geometry();
    w.resize(w.width() + 100, w.height() + 50);
    // Each kind of anchor reacts in its own way to 100 more in width and 50 more in height: bottom
    // right moves by both, bottom only moves down, the stretched status bar moves down and widens,
    // and the unanchored edit stays where it was.
    EXPECT_EQ(w["BTNULOZ"].widget()->geometry(), save.translated(100, 50));
    EXPECT_EQ(w["ZAKAZANY"].widget()->geometry(), disabled.translated(0, 50));
    EXPECT_EQ(w["STAV"].widget()->geometry(), QRect(status.x(), status.y() + 50, status.width() + 100, status.height()));
    EXPECT_EQ(w["PRIEZVISKO"].widget()->geometry(), name);
    // Sized by the program below its design, the window takes them along the other way.
    w.setMinimumSize(0, 0);
    // Both the window and its form may carry a minimum size, and Qt does not let resize() go below
    // one, so both are lifted first.
    w.form()->setMinimumSize(0, 0);
    w.resize(w.width() - 130, w.height() - 60);
    // Offsets count from the first geometry, not from the enlarged one: 100 - 130 = -30 across and
    // 50 - 60 = -10 down.
    EXPECT_EQ(w["BTNULOZ"].widget()->geometry(), save.translated(-30, -10));
    EXPECT_EQ(w["STAV"].widget()->geometry(), QRect(status.x(), status.y() - 10, status.width() - 30, status.height()));
    EXPECT_EQ(w["PRIEZVISKO"].widget()->geometry(), name);
}

TEST(GuiWindows, AChildWindowTakesThePlaceOfAPlaceholder)
{
    TestForm owner;
    owner.showWindow();
    // 130 is the id of the AREA row. The child takes that row's place and size, 120 by 18 units,
    // and not the 100 by 50 of its own design.
    gui::DataWindow child(&owner, QStringLiteral("W_SUB"), QSize(100, 50), {}, gui::Placement::Placeholder, 130);
    child.setAnchor(gui::StretchWidth | gui::AnchorBottom);
    child.show();
    EXPECT_EQ(child.parentWidget(), owner.form());
    EXPECT_EQ(child.geometry(), owner.dialogUnits().rect(60, 186, 120, 18));
    owner.resize(owner.width() + 40, owner.height() + 30);
    // The top and bottom both go down by 30 while only the right edge moves by 40, so the child
    // moves down and widens without growing taller.
    EXPECT_EQ(child.geometry(), owner.dialogUnits().rect(60, 186, 120, 18).adjusted(0, 30, 40, 30));
    // An owner whose table leaves the placeholder out places the child by its own units.
    gui::DataWindow other(&owner, QStringLiteral("W_SUB2"), QSize(100, 50), {}, gui::Placement::Placeholder, 999);
    other.placeAtDu({4, 96, 100, 40});
    // Only the size is compared; the position is left open.
    EXPECT_EQ(other.geometry().size(), owner.dialogUnits().rect(4, 96, 100, 40).size());
}

TEST(GuiWindows, DataWindowsServeAsPagesOfATabControl)
{
    TestForm owner;
    owner.showWindow();
    auto *page = new TestForm(&owner);
    owner["ZALOZKY"].addPage(QStringLiteral("FORM"), QStringLiteral("Formulár"), page);
    owner["ZALOZKY"].selectPage(QStringLiteral("FORM"));
    // As a page the form is no longer a top-level window but a child widget inside the tab
    // control.
    EXPECT_FALSE(page->isWindow());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(owner["ZALOZKY"].currentPage(), QStringLiteral("FORM"));
    // The page's controls work as in any window.
    gt::click((*page)["BTNULOZ"]);
    // actions() leaves out the focus events that the click may raise. The handler runs on the
    // page, so the owner, a TestForm with a handler for the same name, records nothing.
    EXPECT_EQ(page->actions(), QStringList({"BTNULOZ"}));
    EXPECT_TRUE(owner.actions().isEmpty());
}

TEST(GuiWindows, PasswordEditsHideWhatIsTyped)
{
    TestForm w;
    // Adds one control beside those of the table, under the unused id 300.
    gui::Control *pwd = w.createControl({300, "HESLO", gui::Edit, "", {10, 190, 50, 12}, gui::Password, {.textLimit = 8}});
    w.showWindow();
    gt::type(*pwd, QStringLiteral("tajne1234"));
    // Nine characters are typed and the limit is 8, so the final 4 is lost. The value is the plain
    // text; only the display is masked.
    EXPECT_EQ(pwd->value(), QVariant(QStringLiteral("tajne123")));
    EXPECT_EQ(static_cast<QLineEdit *>(pwd->widget())->echoMode(), QLineEdit::Password);
}

TEST(GuiWindows, FieldsAreReadAndWrittenByName)
{
    TestForm w;
    w.fieldPut(QStringLiteral("SUMA"), 1234567.891);
    EXPECT_EQ(w["SUMA"].text(), QStringLiteral("1,234,567.89"));
    // Reading back gives the two decimals the format keeps, so the 1 in the third place is gone.
    EXPECT_DOUBLE_EQ(w.fieldGet(QStringLiteral("suma")).toDouble(), 1234567.89);
    w.fieldPut(QStringLiteral("DATUM"), QDate(2026, 1, 31));
    EXPECT_EQ(w["DATUM"].text(), QStringLiteral("31.01.2026"));
    EXPECT_EQ(w.fieldGet(QStringLiteral("DATUM")).toDate(), QDate(2026, 1, 31));
    w.fieldPut(QStringLiteral("PRAV"), true);
    EXPECT_EQ(w.fieldGet(QStringLiteral("PRAV")), QVariant(true));
    w.fieldPut(QStringLiteral("FILTER"), QStringLiteral("RBNevyfakt"));
    // Writing the group's value checks the button whose row carries it and leaves the others
    // unchecked; the group then reads back that same value.
    EXPECT_TRUE(w["RBNEVYFAKT"].isChecked());
    EXPECT_FALSE(w["RBVSETKY"].isChecked());
    EXPECT_EQ(w.fieldGet(QStringLiteral("FILTER")).toString(), QStringLiteral("RBNevyfakt"));
    w.fieldPut(QStringLiteral("PSC"), QStringLiteral("811 01"));
    EXPECT_EQ(w.fieldGet(QStringLiteral("PSC")).toString(), QStringLiteral("811 01"));
    // An unknown field name yields an invalid QVariant, which differs from the value of an empty
    // field.
    EXPECT_FALSE(w.fieldGet(QStringLiteral("NEEXISTUJE")).isValid());
}

TEST(GuiWindows, ListTreeTabProgressAndStatusControls)
{
    TestForm w;
    fillTestForm(w);
    gui::Control &list = w["ZOZNAM"];
    // The hidden column keeps its place among the names.
    EXPECT_EQ(list.columnNames(), QStringList({"E_DATE", "E_FROM", "E_SIZE", "E_TMST"}));
    EXPECT_TRUE(list.isColumnHidden(QStringLiteral("E_TMST")));
    EXPECT_EQ(list.columnWidthPixels(QStringLiteral("E_FROM")), 12 * gui::DialogUnits::charWidth(list.widget()->font()) + 8);
    EXPECT_EQ(list.rowCount(), 2);
    // A cell holds a shown text and a separate value, here 42, which are read back by different
    // calls.
    list.setCell(1, QStringLiteral("E_DATE"), QStringLiteral("07.03.2026"), 42);
    EXPECT_EQ(list.cellText(1, QStringLiteral("E_DATE")), QStringLiteral("07.03.2026"));
    EXPECT_EQ(list.cellValue(1, QStringLiteral("E_DATE")), QVariant(42));
    list.setColumnCaption(QStringLiteral("E_FROM"), QStringLiteral("Komu"));
    EXPECT_EQ(list.columnCaption(QStringLiteral("E_FROM")), QStringLiteral("Komu"));
    list.removeColumn(QStringLiteral("E_FROM"));
    EXPECT_EQ(list.columnNames(), QStringList({"E_DATE", "E_SIZE", "E_TMST"}));
    // Cells are found by column name, so the size is still "12 kB" after the column before it has
    // gone.
    EXPECT_EQ(list.cellText(0, QStringLiteral("E_SIZE")), QStringLiteral("12 kB"));
    list.setImageList({QStringLiteral("IMGTEST")});
    list.setRowImage(0, 1);
    EXPECT_EQ(list.rowImage(0), 1);
    list.selectRow(1);
    EXPECT_EQ(list.selectedRow(), 1);

    gui::Control &tree = w["STROM"];
    EXPECT_EQ(tree.treeChildren(QStringLiteral("ROOT")), QStringList({"INBOX", "OUTBOX"}));
    tree.selectTreeItem(QStringLiteral("OUTBOX"));
    EXPECT_EQ(tree.selectedTreeItem(), QStringLiteral("OUTBOX"));
    // The tree's value is the data of the selected item, not its key, OUTBOX.
    EXPECT_EQ(tree.value(), QVariant(QStringLiteral("BOX02")));
    EXPECT_TRUE(tree.isTreeItemExpanded(QStringLiteral("ROOT")));

    EXPECT_EQ(w["ZALOZKY"].pageCount(), 2);
    w["ZALOZKY"].selectPage(QStringLiteral("INE"));
    EXPECT_EQ(w["ZALOZKY"].currentPage(), QStringLiteral("INE"));
    EXPECT_EQ(w["PRIEBEH"].position(), 40);
    w["STAV"].setStatusText(QStringLiteral("Hotovo"));
    EXPECT_EQ(w["STAV"].statusText(), QStringLiteral("Hotovo"));
    // Sorted combo items.
    EXPECT_EQ(w["MESIAC"].itemText(0), QStringLiteral("01"));
    EXPECT_EQ(w["MESIAC"].itemText(3), QStringLiteral("xx"));
}

TEST(GuiWindows, TheShellCarriesMdiChildrenAtTheOrigin)
{
    gui::ShellWindow shell(QStringLiteral("Objednávky"));
    shell.show();
    auto *a = new TestForm(&shell);
    // Stops the test if the window is no MDI child, since the lines below use its mdiFrame().
    ASSERT_EQ(a->placement(), gui::Placement::MdiChild);
    a->moveTo(0, 0);
    a->showWindow();
    EXPECT_EQ(a->mdiFrame()->pos(), QPoint(0, 0));
    EXPECT_EQ(shell.activeWindow(), a);
    EXPECT_EQ(a->mdiFrame()->windowTitle(), QStringLiteral("[Skúšobný formulár]"));
    auto *b = new TestForm(&shell);
    b->showMaximizedWindow();
    EXPECT_TRUE(b->mdiFrame()->isMaximized());
    EXPECT_EQ(shell.activeWindow(), b);
    EXPECT_EQ(shell.childWindows().size(), 2);
    shell.cascade();
    // The QPointer turns null when the window is deleted, which the raw pointer b could not show.
    QPointer<TestForm> gone = b;
    b->closeWindow();
    // No event loop runs here, so deferred deletions have to be sent by hand before the pointer
    // and the list of children are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(shell.childWindows().size(), 1);
}

namespace {
// A TestForm that answers the question whether it may close with mayClose, and refuses until a
// test sets that to true. asked counts the questions, so a test can tell a refusal from a close
// that was not asked about.
class Guarded : public TestForm
{
public:
    using TestForm::TestForm;
    bool mayClose = false;
    int asked = 0;

protected:
    bool queryClose() override
    {
        ++asked;
        return mayClose;
    }
};
} // namespace

TEST(GuiWindows, AWindowMayRefuseToClose)
{
    gui::ShellWindow shell;
    shell.show();
    auto *w = new Guarded(&shell);
    w->showWindow();
    QPointer<Guarded> alive = w;
    int closedSignals = 0;
    // Counts over both attempts: the refused one must leave it at 0, the allowed one must bring it
    // to 1.
    QObject::connect(w, &gui::Window::closed, [&closedSignals] { ++closedSignals; });
    w->closeWindow();
    // Sent after the refusal too, so that a deletion scheduled in spite of it would show up in the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The test goes on using w, so it must stop here if the window has gone.
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(w->asked, 1);
    EXPECT_EQ(closedSignals, 0);
    EXPECT_EQ(shell.childWindows().size(), 1);
    w->mayClose = true;
    w->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(closedSignals, 1);
    EXPECT_TRUE(shell.childWindows().isEmpty());
}

// A window on its own whose controls all keep their places (a dialog, a wait window) offers
// the window manager no resize while shown, so no resize handle is drawn under its bottom
// edge; one with controls that follow its edges stays resizable.
TEST(GuiWindows, AWindowOnItsOwnWhoseControlsKeepTheirPlacesKeepsItsSizeWhileShown)
{
    gui::DialogWindow dialog(nullptr, QStringLiteral("DLGPEVNY"), QSize(120, 60));
    gui::Window wait(nullptr, QStringLiteral("CAKANIE"), QSize(200, 52), {}, gui::Placement::TopLevel);
    // The cast gives both pointers the type gui::Window *, without which the braced list would
    // have no common type.
    for (gui::Window *w : {static_cast<gui::Window *>(&dialog), &wait}) {
        SCOPED_TRACE(w->name().toStdString());
        w->setCaption(QStringLiteral("Kontrola"));
        // Read after the caption is set, because a dialog may widen to fit its title.
        const QSize size = w->size();
        w->showWindow();
        EXPECT_EQ(w->size(), size);
        EXPECT_EQ(w->minimumSize(), size);
        EXPECT_EQ(w->maximumSize(), size);
        // A dialog's longer title shown meanwhile still widens it.
        if (w == &dialog) {
            w->setCaption(QStringLiteral("Kontrola v rozpočte položky, ktorú zápis zaťažuje nad rozpočet"));
            EXPECT_GT(w->width(), size.width());
            // The upper limit has moved along with the wider dialog, which is again held at its
            // current size.
            EXPECT_EQ(w->maximumSize(), w->size());
        }
        // Hidden, the program sizes it as before.
        w->hide();
        // While shown, the limits would have held the height; after hide() ten more pixels are
        // accepted.
        w->resize(w->width() + 10, size.height() + 10);
        EXPECT_EQ(w->height(), size.height() + 10);
    }
    TestForm anchored(nullptr, gui::Placement::TopLevel);
    anchored.showWindow();
    // The status bar and several buttons of TestForm are anchored to its edges, so its minimum and
    // maximum must differ and leave room to resize.
    EXPECT_NE(anchored.minimumSize(), anchored.maximumSize());
}

TEST(GuiWindows, MinimumSizeIsTheDesignSize)
{
    TestForm w;
    w.useDesignSizeAsMinimum();
    w.showWindow();
    // Far below the design of 332 by 220 units, so the minimum is what decides the size.
    w.resize(50, 50);
    EXPECT_GE(w.form()->width(), w.designSize().width());
    EXPECT_GE(w.form()->height(), w.designSize().height());
}

TEST(GuiWindows, ScreenshotOfTheTestForm)
{
    gui::ShellWindow shell(QStringLiteral("Objednávky - skúšobná kancelária"));
    // Entries 11, 12 and 13 end with 1 and entry 21 with 2, the numbers of the two top entries.
    // Entry 12 has no caption.
    const gui::MenuItemSpec menu[] = {
        {1, "&Agenda"},  {11, "Objednávky", "_OBJEDNÁVKY", nullptr, nullptr, 1},
        {12, nullptr, nullptr, nullptr, nullptr, 1}, {13, "Koniec", "_KONIEC", nullptr, nullptr, 1},
        {2, "&Servis"},  {21, "Monitor", "SERVIS_MONITOR", nullptr, nullptr, 2},
    };
    const gui::ToolBarSpec tools[] = {{11, nullptr, "Objednávky", "IMGTEST"}, {0}, {21, nullptr, "Monitor", "IMGTEST"}};
    // Needed here although each TestForm does it too: the tool bar names IMGTEST, and it is set
    // before the first form of this test exists.
    registerTestFormats();
    shell.setMenu(menu);
    shell.setToolBar(tools);
    shell.setStatusText(QStringLiteral("Používateľ: test"));
    shell.resize(760, 560);
    shell.show();
    auto *w = new TestForm(&shell);
    fillTestForm(*w);
    w->moveTo(0, 0);
    w->showWindow();
    gt::activate(&shell);
    const QString path = testpaths::binaryDir() + QStringLiteral("/gui_test_form.png");
    ASSERT_TRUE(gt::savePng(w, path));
    ASSERT_TRUE(gt::savePng(&shell, testpaths::binaryDir() + QStringLiteral("/gui_test_shell.png")));
    const QImage img(path);
    // The picture must cover the whole window. Its size is in device pixels, hence the factor: at
    // a ratio of 1 both sizes are equal.
    EXPECT_EQ(img.size(), w->size() * img.devicePixelRatio());
}
