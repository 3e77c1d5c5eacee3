/*
 * Checks a browse, the table view over an SQL select, against a real SQLite table built afresh for
 * each test. The fixture opens the database and creates the table. A test then fills in numbered
 * rows, runs the select, adds the columns and attaches the select directly, through the window or
 * through a counting source. Expected cell values follow from the row number, so a wrong row shows
 * up as a wrong number. The select must outlive the browse that reads from it, so tests declare it
 * first.
 */
#include "test_window.h"

#include "platform/gui/testing.h"
#include "platform/sql/sql.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTemporaryDir>
#include "support/test_paths.h"

using namespace guitest;
namespace gt = gui::testing;

namespace {

// Counts how often each row is read from the select underneath.
class CountingSource : public gui::SelectSource
{
public:
    using SelectSource::SelectSource;
    // Keyed by the zero-based row of the source, while the browse counts records from 1: record
    // 10000 is key 9999 here. The size of the hash is the number of distinct rows read.
    QHash<int, int> reads;
    QVariantList fetchRow(int row) override
    {
        // The index operator starts an unseen row at 0, so its first read makes it 1. Counting
        // comes before the base call, so a repeated read shows up whatever that call returns.
        ++reads[row];
        return SelectSource::fetchRow(row);
    }
    int maxReads() const
    {
        // Gives 0 when nothing has been read, so a test expecting 1 also proves that reading took
        // place.
        int m = 0;
        for (int n : reads)
            m = qMax(m, n);
        return m;
    }
};

class GuiBrowse : public ::testing::Test
{
protected:
    // A failed ASSERT here, or in run() called from here, is fatal, and the test body is then
    // skipped. The formats are registered first because addColumns() looks one up by name.
    void SetUp() override
    {
        registerTestFormats();
        ASSERT_TRUE(dir.isValid());
        sql::ConnectionSettings s;
        s.dataSource = dir.filePath(QStringLiteral("browse.db"));
        s.engine = QStringLiteral("sqlite");
        connection = std::make_unique<sql::Connection>(s);
        ASSERT_TRUE(connection->connect()) << qPrintable(connection->lastError().text());
        run(QStringLiteral("CREATE TABLE obj (cislo int, priezvisko char(30), p_dan numeric(14,2), "
                           "chkzverejnit char(3), datvystav char(10))"));
    }

    // The ASSERT returns from this helper alone: the caller carries on, with the failure already
    // recorded against the test.
    void run(const QString &statement)
    {
        sql::Statement st(*connection, statement);
        ASSERT_TRUE(st.execute()) << qPrintable(st.errorInfo().text());
    }

    // n rows: number i, name "Dodávateľ i", amount i * 10.5, published every third row,
    // queued for publication every fifth.
    void fill(int n)
    {
        // One INSERT carries up to 500 rows, so fill(10000) sends 20 statements and fill(8) a
        // single short one. With n = 0 the loop does not run and no statement is sent.
        for (int start = 1; start <= n; start += 500) {
            QStringList values;
            for (int i = start; i < start + 500 && i <= n; ++i) {
                // The test for five comes first, so row 15, divisible by both, is queued and not
                // published. Rows 3 and 6 get ".T.", 5 and 10 get ">01", 4 gets ".F.".
                const QString flag = i % 5 == 0 ? QStringLiteral(">01") : i % 3 == 0 ? QStringLiteral(".T.")
                                                                                     : QStringLiteral(".F.");
                // The number fills %1 first; the other four go in with one call, so a percent sign
                // inside one of them would not be taken for a place to fill.
                values << QStringLiteral("(%1, %2, %3, %4, %5)")
                              .arg(i)
                              .arg(sql::quote(QStringLiteral("Dodávateľ %1").arg(i)), sql::number(i * 10.5, 2),
                                   sql::quote(flag), sql::quote(QStringLiteral("05.03.2026")));
            }
            run(QStringLiteral("INSERT INTO obj VALUES ") + values.join(u','));
        }
        if (!connection->autoCommit())
            connection->commit();
    }

    // The check is an EXPECT because the ASSERT macros cannot be used in a function that returns a
    // value. The caller owns the select and must keep it while a browse uses its raw pointer.
    std::unique_ptr<sql::Select> select()
    {
        auto s = std::make_unique<sql::Select>(*connection, QStringLiteral("SELECT * FROM obj ORDER BY cislo"));
        EXPECT_TRUE(s->execute()) << qPrintable(s->errorInfo().text());
        return s;
    }

    static void addColumns(gui::Browse &b)
    {
        b.addColumn(QStringLiteral("CISLO"), QStringLiteral("Číslo obj."), 12);
        b.addColumn(QStringLiteral("PRIEZVISKO"), QStringLiteral("Podnik"), 27);
        // The result of named() is dereferenced, so TEST_SK14 must be registered before this runs.
        b.addColumn(QStringLiteral("P_DAN"), QStringLiteral("Suma"), 12, *gui::FieldSpec::named(QStringLiteral("TEST_SK14")));
        b.addColumn(QStringLiteral("CHKZVEREJNIT"), QStringLiteral("Zver."), 5);
        b.addColumn(QStringLiteral("DATVYSTAV"), QStringLiteral("Dát. vystav."), 11);
    }

    // Members are destroyed in reverse order, so the connection goes before the directory holding
    // its database file is removed. Keep the directory declared first.
    QTemporaryDir dir;
    std::unique_ptr<sql::Connection> connection;
};

// The publication rule of the register: published rows white on blue-violet, queued ones red.
void publicationRule(gui::CellLook &look, const QVariant &value, int)
{
    // Values are matched by their start, so trailing padding does not matter. Any other value
    // leaves the look as it came in, and a queued row changes the background but not the text
    // colour.
    const QString v = value.toString();
    if (v.startsWith(QStringLiteral(".T."))) {
        look.background = gui::Color(128, 128, 255);
        look.textColor = gui::Color::White;
    } else if (v.startsWith(u'>')) {
        look.background = gui::Color(255, 0, 0);
    }
}

} // namespace

TEST_F(GuiBrowse, TenThousandRowsOpenAndScrollWithoutReadingARowTwice)
{
    fill(10000);
    auto sel = select();
    ASSERT_EQ(sel->recCount(), 10000);
    gui::DataWindow w(nullptr, QStringLiteral("W_ZAKL_SUB"), QSize(400, 200));
    gui::Browse *b = w.browser();
    addColumns(*b);
    auto source = std::make_shared<CountingSource>(sel.get());
    b->setSource(source);
    w.viewAsBrowse();
    w.showWindow();
    gt::activate(&w);
    gt::grab(&w); // draws what is visible
    EXPECT_EQ(b->recCount(), 10000);
    EXPECT_GT(source->reads.size(), 0);
    EXPECT_LT(source->reads.size(), 100); // only the rows on screen were read

    // Down to the end, page by page, and back to the top.
    for (int i = 0; i < 30; ++i) {
        gt::pressKey(b, Qt::Key_PageDown);
        gt::grab(&w);
    }
    b->goBottom();
    gt::grab(&w);
    EXPECT_EQ(b->recNo(), 10000);
    EXPECT_EQ(b->cellText(10000, QStringLiteral("PRIEZVISKO")).trimmed(), QStringLiteral("Dodávateľ 10000"));
    b->verticalScrollBar()->setValue(b->verticalScrollBar()->maximum() / 2);
    gt::grab(&w);
    // The top rows were already read at the first drawing. Had the browse let them go in the
    // meantime, they would be read again here and maxReads() would give 2.
    b->goTop();
    gt::grab(&w);
    EXPECT_EQ(source->maxReads(), 1);
    EXPECT_LT(source->reads.size(), 10000);
    // Holds as long as no row has been dropped: the rows the browse counts as fetched are then the
    // distinct rows the source handed out.
    EXPECT_EQ(b->fetchedRows(), source->reads.size());
}

// The select underneath holds every row: a browse scrolled through a large list keeps only
// the rows it read last, not a second copy of the whole list.
TEST_F(GuiBrowse, AListScrolledThroughToItsEndIsNotHeldASecondTime)
{
    fill(10000);
    auto sel = select();
    gui::Browse b;
    addColumns(b);
    auto source = std::make_shared<CountingSource>(sel.get());
    b.setSource(source);
    // ASSERT stops at the first wrong row instead of reporting thousands of them. Each record is
    // asked for once and in order, which makes the counts below exact.
    for (int r = 1; r <= 10000; ++r)
        ASSERT_EQ(b.cellText(r, QStringLiteral("CISLO")).trimmed(), QString::number(r));
    EXPECT_EQ(source->reads.size(), 10000);
    EXPECT_EQ(source->maxReads(), 1);

    // The last rows are still at hand; the first ones were let go and are read again.
    EXPECT_EQ(b.cellText(10000, QStringLiteral("PRIEZVISKO")).trimmed(), QStringLiteral("Dodávateľ 10000"));
    // Still 1 although another column was asked for: the row is kept whole, not cell by cell.
    EXPECT_EQ(source->reads.value(9999), 1);
    EXPECT_EQ(b.cellText(1, QStringLiteral("PRIEZVISKO")).trimmed(), QStringLiteral("Dodávateľ 1"));
    // One read from the pass through the list and one from the line above, which shows that record
    // 1 had been dropped.
    EXPECT_EQ(source->reads.value(0), 2);
}

TEST_F(GuiBrowse, ColumnsAreAddedRemovedAndFormattedAtRunTime)
{
    fill(20);
    auto sel = select();
    gui::Browse b;
    addColumns(b);
    b.setSelect(sel.get());
    EXPECT_EQ(b.columnNames(), QStringList({"CISLO", "PRIEZVISKO", "P_DAN", "CHKZVEREJNIT", "DATVYSTAV"}));
    // 12 * 10.5 = 126, shown with two decimals by the column's format. The lower-case name must
    // find the column added as P_DAN.
    EXPECT_EQ(b.cellText(12, QStringLiteral("p_dan")), QStringLiteral("126.00"));
    EXPECT_EQ(b.cellText(20, QStringLiteral("P_DAN")), QStringLiteral("210.00"));
    EXPECT_EQ(b.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Podnik"));
    const int cw = gui::DialogUnits::charWidth(b.font());
    // A width is given in characters of the browse's own font, plus 6 pixels: 27 characters here,
    // 10 after the change below.
    EXPECT_EQ(b.columnWidth(1), 27 * cw + 6);

    EXPECT_TRUE(b.removeColumn(QStringLiteral("CISLO")));
    EXPECT_FALSE(b.removeColumn(QStringLiteral("CISLO"))); // removing it twice changes nothing
    b.setColumnCaption(QStringLiteral("PRIEZVISKO"), QStringLiteral("Dodávateľ"));
    b.setColumnWidth(QStringLiteral("PRIEZVISKO"), 10);
    // With CISLO removed, PRIEZVISKO has moved from section 1 to section 0.
    EXPECT_EQ(b.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Dodávateľ"));
    EXPECT_EQ(b.columnWidth(0), 10 * cw + 6);
    b.insertColumn(0, {QStringLiteral("CISLO"), QStringLiteral("Číslo zml."), 8});
    EXPECT_EQ(b.columnNames().first(), QStringLiteral("CISLO"));
    EXPECT_EQ(b.cellText(7, QStringLiteral("CISLO")), QStringLiteral("7"));
    // The stored value stays 7 while the format changes: no decimals with this one, "7.00" with
    // the next. The texts are compared untrimmed, so padding would fail the test.
    b.setColumnSpec(QStringLiteral("CISLO"), gui::FieldSpec(QStringLiteral("NUM8"), u'N', 8, 0, QStringLiteral("@R 99999999")));
    EXPECT_EQ(b.cellText(7, QStringLiteral("CISLO")), QStringLiteral("7"));
    b.setColumnSpec(QStringLiteral("CISLO"), gui::FieldSpec(QStringLiteral("SK"), u'N', 10, 2, QStringLiteral("999,999.99")));
    EXPECT_EQ(b.cellText(7, QStringLiteral("CISLO")), QStringLiteral("7.00"));
    // A column whose field the rows do not have stays empty.
    b.addColumn(QStringLiteral("KOREKCIA"), QStringLiteral("korekcia"), 18);
    EXPECT_EQ(b.cellText(1, QStringLiteral("KOREKCIA")), QString());
}

TEST_F(GuiBrowse, CellRulesColourSingleCellsPerRow)
{
    fill(15);
    auto sel = select();
    gui::Browse b;
    addColumns(b);
    b.setColumnTextColor(QStringLiteral("P_DAN"), gui::Color::number(1));
    b.setColumnBackground(QStringLiteral("PRIEZVISKO"), gui::Color(215, 242, 255));
    // Records the number the rule is called with, to show that it is the record number counted
    // from 1.
    QList<int> rowsAsked;
    b.setCellRule(QStringLiteral("CHKZVEREJNIT"), [&rowsAsked](gui::CellLook &look, const QVariant &v, int recNo) {
        rowsAsked << recNo;
        publicationRule(look, v, recNo);
    });
    b.setSelect(sel.get());
    // An empty colour means the rule set none. Row 4 comes right after a published row to catch a
    // look carried over from one cell to the next.
    const struct {
        int row;
        gui::Color background;
        gui::Color text;
    } cases[] = {
        {1, {}, {}},                                       // ".F.": normal
        {3, gui::Color(128, 128, 255), gui::Color::White}, // ".T."
        {4, {}, {}},                                       // normal again after a published row
        {5, gui::Color(255, 0, 0), {}},                    // ">01": queued
        {6, gui::Color(128, 128, 255), gui::Color::White},
    };
    for (const auto &c : cases) {
        const gui::CellLook look = b.cellLook(c.row, QStringLiteral("CHKZVEREJNIT"));
        EXPECT_EQ(look.background, c.background) << c.row;
        EXPECT_EQ(look.textColor, c.text) << c.row;
    }
    EXPECT_TRUE(rowsAsked.contains(5));
    EXPECT_EQ(b.cellLook(2, QStringLiteral("P_DAN")).textColor, gui::Color(0, 0, 255));
    EXPECT_EQ(b.cellLook(2, QStringLiteral("PRIEZVISKO")).background, gui::Color(215, 242, 255));
    // What the view draws comes from the same rules.
    const QModelIndex published = b.model()->index(2, 3);
    // The model counts from 0, so index (2, 3) is record 3 in CHKZVEREJNIT, a published row.
    EXPECT_EQ(b.model()->data(published, Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 255));
    EXPECT_EQ(b.model()->data(published, Qt::ForegroundRole).value<QColor>(), QColor(255, 255, 255));
    // Record 1 is ".F.", so the model must return an invalid value, which leaves the view its
    // normal background, rather than some default colour.
    EXPECT_FALSE(b.model()->data(b.model()->index(0, 3), Qt::BackgroundRole).isValid());
}

TEST_F(GuiBrowse, TheCursorMovesTheWindowsServerAlong)
{
    fill(8);
    auto sel = select();
    gui::DataWindow w(nullptr, QStringLiteral("W_ZAKL_SUB"), QSize(300, 150));
    gui::Browse *b = w.browser();
    addColumns(*b);
    // The select goes to the window, not straight to the browse, so that fieldGet() on the window
    // and the cursor of the browse share one position.
    w.useSelect(sel.get());
    w.viewAsBrowse();
    w.showWindow();
    EXPECT_TRUE(w.isBrowseView());
    EXPECT_EQ(b->recNo(), 1);
    EXPECT_TRUE(b->goTo(5));
    EXPECT_EQ(sel->recNo(), 5);
    EXPECT_EQ(w.fieldGet(QStringLiteral("cislo")).toInt(), 5);
    EXPECT_TRUE(b->skip(1));
    EXPECT_EQ(b->recNo(), 6);
    EXPECT_TRUE(b->skip(-2));
    EXPECT_EQ(b->recNo(), 4);
    EXPECT_TRUE(b->goBottom());
    EXPECT_FALSE(b->skip(1)); // stays on the last row
    EXPECT_EQ(b->recNo(), 8);
    // One past the 8 rows: the move must be refused, not cut down to the last row and reported as
    // done.
    EXPECT_FALSE(b->goTo(9));
    EXPECT_TRUE(b->goTop());
    EXPECT_EQ(w.fieldGet(QStringLiteral("PRIEZVISKO")).toString().trimmed(), QStringLiteral("Dodávateľ 1"));
    // The user moves with the keys: the server follows.
    gt::pressKey(b, Qt::Key_Down);
    gt::pressKey(b, Qt::Key_Down);
    EXPECT_EQ(b->recNo(), 3);
    EXPECT_EQ(sel->recNo(), 3);
    b->setCurrentColumn(QStringLiteral("P_DAN"));
    EXPECT_EQ(b->currentColumnName(), QStringLiteral("P_DAN"));
    // The cursor is on record 3, so the amount is 3 * 10.5 = 31.5, and as a multiple of three the
    // row is published.
    EXPECT_DOUBLE_EQ(b->currentValue().toDouble(), 31.5);
    EXPECT_EQ(b->fieldValue(QStringLiteral("CHKZVEREJNIT")).toString(), QStringLiteral(".T."));
    // Drawing other rows leaves the server on the current one.
    b->cellText(7, QStringLiteral("PRIEZVISKO"));
    EXPECT_EQ(sel->recNo(), 3);
    b->hide();
    EXPECT_FALSE(b->isVisible());
    b->show();
    b->setFocus();
    EXPECT_TRUE(b->isVisible());
    w.viewAsForm();
    EXPECT_FALSE(w.isBrowseView());
}

TEST_F(GuiBrowse, ScreenshotOfTheBrowse)
{
    fill(40);
    auto sel = select();
    gui::DataWindow w(nullptr, QStringLiteral("W_ZAKL_SUB"), QSize(330, 140));
    gui::Browse *b = w.browser();
    addColumns(*b);
    b->setColumnTextColor(QStringLiteral("P_DAN"), gui::Color::number(1));
    b->setCellRule(QStringLiteral("CHKZVEREJNIT"), publicationRule);
    b->setSelect(sel.get());
    w.viewAsBrowse();
    w.showWindow();
    // Checks just that the picture could be saved; its content is for a person to look at. It goes
    // to the build directory because the temporary one disappears with the test.
    ASSERT_TRUE(gt::savePng(&w, testpaths::binaryDir() + QStringLiteral("/gui_test_browse.png")));
}
