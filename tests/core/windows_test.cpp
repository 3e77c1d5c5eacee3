// The notice, wait and progress windows, the small input dialogs, the centre and period
// choices and the list-view helpers, driven as a user drives them.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/gui/control.h"
#include "platform/gui/testing.h"
#include "support/office_fixture.h"
#include "support/opened_documents.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

using namespace gui::testing;

namespace {

class WindowsTest : public OfficeFixture {
protected:
    void SetUp() override
    {
        OfficeFixture::SetUp();
        NAPLNGLOBAL();
        g_dataSource = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        ASSERT_TRUE(pripoj());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
    }
    void TearDown() override
    {
        shell_.reset();
        NAPLNGLOBAL();
        OfficeFixture::TearDown();
    }
    std::unique_ptr<SHELLOKNO> shell_;
    TestPresenter presenter_;
};

TEST_F(WindowsTest, NoticeAndWaitWindows)
{
    INFOZNAM notice(shell_.get());
    notice.INFO(QStringLiteral("Spracúvam"), QStringLiteral("Objednávky"));
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("Čakaj - pracujem"));
    EXPECT_EQ(notice.lowerText(), QStringLiteral("Spracúvam"));
    EXPECT_EQ(notice.upperText(), QStringLiteral("Objednávky"));
    // Empty texts: the time below, today's date above.
    notice.INFO();
    EXPECT_EQ(notice.lowerText().size(), 8);
    EXPECT_EQ(notice.upperText(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    notice.HIDE();
    EXPECT_FALSE(notice.isVisible());

    HODINYOKNO wait(shell_.get());
    wait.INFO(QStringLiteral("Čakaj pracujem"), QStringLiteral("Objednávky"));
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.line1(), QStringLiteral("Čakaj pracujem"));
    EXPECT_EQ(wait.line2(), QStringLiteral("Objednávky"));
    wait.INFO();
    EXPECT_EQ(wait.line1().size(), 8);
    wait.HIDE();
    EXPECT_FALSE(wait.isVisible());

    auto *progress = new HODINYTEST(shell_.get());
    progress->INFO(QStringLiteral("Objednávky"), 12);
    progress->ENABLEMAXBOX(false);
    progress->ENABLEMINBOX(false);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Čakaj pracujem"));
    EXPECT_EQ(progress->line2(), QStringLiteral("[N]12"));
    EXPECT_FALSE(progress->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    progress->ENDWINDOW();
}

// The wait window of a long work comes up in the middle of the window the clerk sees: the
// program's window, or the dialog the clerk works in over it, each wholly on the screen.
TEST_F(WindowsTest, TheWaitWindowStandsInTheMiddleOfTheWindowTheClerkSees)
{
    const QRect room = shell_->screen()->availableGeometry();
    shell_->setGeometry(room.left() + room.width() / 8, room.top() + room.height() / 8, room.width() * 3 / 4,
                        room.height() * 3 / 4);
    shell_->show();
    gui::Window dialog(shell_.get(), QStringLiteral("DIALOG"), {200, 120}, {}, gui::Placement::TopLevel);
    dialog.move(room.left() + 10, room.bottom() - dialog.height() - 10);
    const struct {
        const char *okno;
        QWidget *widget;
    } pripady[] = {{"the program's window", shell_.get()}, {"a dialog over it", &dialog}};
    for (const auto &p : pripady) {
        p.widget->show();
        activate(p.widget);
        HODINYOKNO wait(shell_.get());
        wait.INFO(QStringLiteral("Čakaj pracujem"));
        ASSERT_TRUE(wait.isVisible());
        const QPoint odchylka = wait.frameGeometry().center() - p.widget->frameGeometry().center();
        EXPECT_LE(odchylka.manhattanLength(), 10) << p.okno << ": " << odchylka.x() << "," << odchylka.y();
        wait.HIDE();
    }
}

TEST_F(WindowsTest, TextDialogOkAndReturn)
{
    presenter_.onDialog([](gui::DialogWindow &d) {
        EXPECT_EQ(d.caption(), QStringLiteral("Parcela"));
        type(*find(d, QStringLiteral("EDIT")), QStringLiteral("  1234/5 "));
        click(*find(d, QStringLiteral("OK")));
    });
    FDIALOG1(QStringLiteral("Parcela"));
    EXPECT_EQ(G_DIALOG_RESULT1, QStringLiteral("1234/5"));

    presenter_.onDialog([](gui::DialogWindow &d) {
        type(*find(d, QStringLiteral("EDIT")), QStringLiteral("   "));
        click(*find(d, QStringLiteral("OK")));
    });
    FDIALOG1(QStringLiteral("Parcela"));
    EXPECT_EQ(G_DIALOG_RESULT1, QStringLiteral("_NAVRAT"));

    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, QStringLiteral("NÁVRAT"))); });
    FDIALOG1(QStringLiteral("Parcela"));
    EXPECT_EQ(G_DIALOG_RESULT1, QStringLiteral("_NAVRAT"));
    EXPECT_EQ(presenter_.dialogsRun(), 3);
}

TEST_F(WindowsTest, TwoValueDialog)
{
    presenter_.onDialog([](gui::DialogWindow &d) {
        EXPECT_EQ(d.caption(), QStringLiteral("Zadaj parcelu"));
        EXPECT_EQ(find(d, QStringLiteral("EDIT1"))->text(), QStringLiteral("a"));
        type(*find(d, QStringLiteral("EDIT2")), QStringLiteral(" 7 "));
        click(*find(d, QStringLiteral("OK")));
    });
    FDIALOG2(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(G_DIALOG_RESULT1, QStringLiteral("a"));
    EXPECT_EQ(G_DIALOG_RESULT2, QStringLiteral("7"));
    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, QStringLiteral("NÁVRAT"))); });
    FDIALOG2(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_TRUE(G_DIALOG_RESULT1.isEmpty());
    EXPECT_TRUE(G_DIALOG_RESULT2.isEmpty());
}

TEST_F(WindowsTest, ThePeriodDialogSetsThePeriodOrLeavesItOnReturn)
{
    presenter_.onDialog([](gui::DialogWindow &d) {
        EXPECT_EQ(d.caption(), QStringLiteral("Zadaj obdobie"));
        type(*find(d, QStringLiteral("ODDATUM")), QStringLiteral("01.02.2026"));
        type(*find(d, QStringLiteral("PODATUM")), QStringLiteral("28.02.2026"));
        click(*find(d, QStringLiteral("OK")));
    });
    FDIALOGODDO();
    EXPECT_EQ(G_PERIOD_FROM, QDate(2026, 2, 1));
    EXPECT_EQ(G_PERIOD_TO, QDate(2026, 2, 28));

    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, QStringLiteral("NÁVRAT"))); });
    FDIALOGODDO();
    EXPECT_FALSE(G_PERIOD_FROM.isValid());
    EXPECT_FALSE(G_PERIOD_TO.isValid());

    DIALOGODDO preset(shell_.get());
    preset.NAPLNODDO(QDate(2026, 3, 1), QDate(2026, 3, 31));
    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, QStringLiteral("OK"))); });
    preset.showModal();
    EXPECT_EQ(G_PERIOD_FROM, QDate(2026, 3, 1));
    EXPECT_EQ(G_PERIOD_TO, QDate(2026, 3, 31));
}

TEST_F(WindowsTest, CentreChoiceNarrowsTheRestriction)
{
    exec(QStringLiteral("insert into ") + accountingDatabase() + QStringLiteral(".dbo.stred (rok, hs, nazstr) values ('") + year()
         + QStringLiteral("', '0100', 'Úrad')"));
    exec(QStringLiteral("insert into ") + accountingDatabase() + QStringLiteral(".dbo.stred (rok, hs, nazstr) values ('") + year()
         + QStringLiteral("', '0200', 'Škola')"));
    G_RESTRICTION_KIND = QStringLiteral("HS");
    G_RESTRICTION_LIST = QStringLiteral("'0100','0200'");
    int refills = 0;
    G_ACCOUNTING_CONTROL = true;
    const auto saved = rozsirenia();
    rozsirenia().AKTUALIZUJPOMROZPOCET = [&] { ++refills; };

    VYBERHS choice(shell_.get());
    gui::Control &list = *find(choice, QStringLiteral("ZOZNAMHS"));
    ASSERT_EQ(list.rowCount(), 2);
    presenter_.onDialog([&](gui::DialogWindow &d) {
        list.selectRow(1);
        click(*find(d, QStringLiteral("BTNOK")));
    });
    choice.showModal();
    EXPECT_EQ(G_ACTIVE_RESTRICTION, QStringLiteral("'0200'"));
    EXPECT_EQ(G_RESTRICTION_WHERE, QStringLiteral(" hs IN ('0200')"));

    VYBERHS again(shell_.get());
    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, QStringLiteral("BTNZRUSVYBER"))); });
    again.showModal();
    EXPECT_EQ(G_ACTIVE_RESTRICTION, G_RESTRICTION_LIST);
    EXPECT_EQ(G_RESTRICTION_WHERE, QStringLiteral(" hs IN ('0100','0200')"));
    EXPECT_EQ(refills, 2);
    rozsirenia() = saved;
}

TEST_F(WindowsTest, PeriodChoiceChangesTheYearNeverBelow2009)
{
    G_COST_CENTRE = QStringLiteral("01");
    VYBEROBDOBIA choice(shell_.get());
    presenter_.answer(gui::Answer::Ok);
    presenter_.onDialog([](gui::DialogWindow &d) {
        type(*find(d, QStringLiteral("ROK")), QStringLiteral("2008"));
        click(*find(d, QStringLiteral("BTNOK")));
        EXPECT_TRUE(static_cast<gui::DialogWindow &>(d).isRunning());
        type(*find(d, QStringLiteral("ROK")), QStringLiteral("2025"));
        click(*find(d, QStringLiteral("BTNOK")));
    });
    choice.showModal();
    EXPECT_EQ(G_YEAR, QStringLiteral("2025"));
    EXPECT_EQ(G_TABLE_SUFFIX, QStringLiteral("2025_01"));
    ASSERT_EQ(presenter_.boxes().size(), 2u); // the year refused, then the probe of the missing table
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Upozornenie: Rok nesmie byť menší ako 2009"));
}

TEST_F(WindowsTest, ListColumnsAndSeekByKey)
{
    static const gui::ControlSpec controls[] = {{100, "ZOZNAM", gui::ListView, "", {5, 5, 200, 100}, gui::FullRowSelect}};
    gui::Window window(nullptr, QStringLiteral("ZOZNAMY"), {210, 110});
    window.createControls(controls);
    gui::Control &list = window[QStringLiteral("ZOZNAM")];
    EXPECT_EQ(PRIDAJCOLUMN(&window, list, QStringLiteral("tmst"), 0, QStringLiteral("Kľúč")), &window);
    PRIDAJCOLUMN(&window, list, QStringLiteral("SUMA"), 12, QStringLiteral("Suma"), true);
    EXPECT_EQ(list.columnNames(), (QStringList{QStringLiteral("TMST"), QStringLiteral("SUMA")}));
    EXPECT_TRUE(list.isColumnHidden(QStringLiteral("TMST")));
    EXPECT_FALSE(list.isColumnHidden(QStringLiteral("SUMA")));
    for (const char *key : {"k1", "k2", "k3"}) {
        const int row = list.addRow();
        list.setCell(row, QStringLiteral("TMST"), QString::fromLatin1(key));
    }
    EXPECT_EQ(MYSEEK(list, QStringLiteral("k3")), 3);
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_TRUE(presenter_.boxes().empty());
    EXPECT_EQ(MYSEEK(list, QStringLiteral("k9")), 1);
    EXPECT_EQ(list.selectedRow(), 0);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("k9: Zadaná hodnota sa nenašla"));
}

TEST_F(WindowsTest, TheInfoPanelShowsItsCaptionAndText)
{
    INFOPANEL panel(shell_.get());
    panel.NAPLN(QStringLiteral("Porovnanie"), QStringLiteral("riadok 1\nriadok 2"));
    EXPECT_EQ(panel.caption(), QStringLiteral("Porovnanie"));
    EXPECT_EQ(panel.text(), QStringLiteral("riadok 1\nriadok 2"));
    presenter_.onDialog([](gui::DialogWindow &d) { click(*find(d, QStringLiteral("OK"))); });
    EXPECT_EQ(panel.Show(), 1);
}

// The text goes to a file of its own in the temporary folder, made new and readable by its
// owner only: a link or a file another user put there under a foreseeable name is neither
// followed nor written.
TEST_F(WindowsTest, TheInfoPanelWritesItsTextToAPrivateFileOfItsOwn)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString victim = temp.filePath(QStringLiteral("cudzi.txt"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nedotknuté");
    }
    ASSERT_TRUE(QFile::link(victim, temp.filePath(QStringLiteral("infopanel.txt"))));
    OpenedDocuments opened;
    INFOPANEL panel(shell_.get());
    panel.NAPLN(QStringLiteral("Porovnanie"), QStringLiteral("riadok 1\nriadok 2"));
    const QString first = panel.ZOBRAZCEZWRITE();
    const QString second = panel.ZOBRAZCEZWRITE();
    if (before.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
    for (const QString &path : {first, second}) {
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                               | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("riadok 1\nriadok 2"));
    }
    EXPECT_NE(first, second);
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nedotknuté"));
    EXPECT_EQ(opened.files.size(), 2);
    EXPECT_TRUE(presenter_.boxes().empty());
}

} // namespace
