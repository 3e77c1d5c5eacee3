#include "platform/gui/testing.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"
#include "print_qt.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "support/offscreen_desktop.h"
#include "support/test_paths.h"

namespace {

const char *const ordersDefinition = R"RPT(; orders by centre
[report]
name = Zostava objednávok
orientation = landscape
font = Arial, 9

[data]
sql = select hs, cislo, datum, dodavatel, predmet, suma from objednavky
order = hs, cislo

[variables]
nadpis = "Zostava objednávok"
hlavicka = ""

[page header]
title = nadpis
subtitle = hlavicka
left = "Stav k " + dtoc(today())

[columns]
column = Číslo      | cislo     | 6  | right
column = Dátum      | datum     | 10 | | @D
column = Dodávateľ  | dodavatel | 28
column = Predmet    | predmet   | 40
column = Suma s DPH | suma      | 14 | | 999,999,999.99

[group]
by = hs
header = "Stredisko " + hs
footer = "Spolu stredisko " + hs + ", objednávok: " + str(count(), 0)
sum = suma

[totals]
label = "Spolu za všetky strediská"
sum = suma

[page footer]
left = "Vytlačené " + dtoc(today())
right = "Strana " + str(page(), 0) + " z " + str(pages(), 0)
)RPT";

class ReportOutput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        connection = std::make_unique<sql::Connection>(
            sql::ConnectionSettings::fromDataSource(dir.filePath(QStringLiteral("report.db"))));
        ASSERT_TRUE(connection->connect());
        exec(QStringLiteral("create table objednavky (hs char(4), cislo int, datum datetime, dodavatel varchar(60), "
                            "predmet varchar(100), suma numeric(14,2))"));
        const QStringList suppliers = {QStringLiteral("Kancelárske potreby Žilina s.r.o."),
                                       QStringLiteral("Ľubomír Šťastný - elektro"), QStringLiteral("Tlačiareň Ďurčo")};
        const QStringList items = {QStringLiteral("Papier A4, tonery do tlačiarní"),
                                   QStringLiteral("Oprava osvetlenia v zasadačke"),
                                   QStringLiteral("Tlač letákov k voľbám, 2 000 ks")};
        for (int i = 0; i < rows; ++i)
            exec(QStringLiteral("insert into objednavky values (%1, %2, %3, %4, %5, %6)")
                     .arg(sql::quote(i < rows / 2 ? QStringLiteral("0101") : QStringLiteral("0102")))
                     .arg(i + 1)
                     .arg(sql::date(QDate(2026, 1, 5).addDays(i)), sql::quote(suppliers[i % 3]),
                          sql::quote(items[i % 3]), sql::number(1234.5 * (i % 7) + 99.99, 2)));
    }

    void exec(const QString &statement)
    {
        sql::Statement s(*connection, statement);
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    }

    void load(report::Report &r)
    {
        ASSERT_TRUE(r.load(QString::fromUtf8(ordersDefinition), QStringLiteral("objednavky.rpt")))
            << r.errorText().toStdString();
        r.setConnection(connection.get());
        r.setToday(QDate(2026, 12, 12));
    }

    static int pdfPageCount(const QByteArray &pdf)
    {
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
        int n = 0;
        auto it = page.globalMatch(QString::fromLatin1(pdf));
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }

    int rows = 70;
    QTemporaryDir dir;
    std::unique_ptr<sql::Connection> connection;
};

} // namespace

TEST_F(ReportOutput, WritesPdfWithOnePagePerLaidOutPage)
{
    report::Report r;
    load(r);
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    ASSERT_GE(r.pageCount(), 2);
    const QString path = dir.filePath(QStringLiteral("zostava.pdf"));
    ASSERT_TRUE(r.exportPdf(path)) << r.errorText().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(pdfPageCount(pdf), r.pageCount());
}

// Printing goes through the same painting; a printer writing a PDF file shows what it got.
TEST_F(ReportOutput, PrintsEveryPageOnAPrinter)
{
    report::Report r;
    load(r);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(QStringLiteral("tlaciaren.pdf"));
    printer.setOutputFileName(path);
    ASSERT_TRUE(r.print(printer)) << r.errorText().toStdString();
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdfPageCount(file.readAll()), r.pageCount());
}

TEST_F(ReportOutput, PdfIntoAMissingFolderIsRefused)
{
    report::Report r;
    load(r);
    EXPECT_FALSE(r.exportPdf(dir.filePath(QStringLiteral("nie/je/tu.pdf"))));
    EXPECT_TRUE(r.errorText().startsWith(QStringLiteral("The PDF file "))) << r.errorText().toStdString();
}

// The first page as the user sees it: saved next to the build for a look, and checked for
// ink where the title, the amounts and the footer stand.
TEST_F(ReportOutput, RendersAPageImage)
{
    report::Report r;
    load(r);
    r.setFilter(QStringLiteral("cislo <= 8 or cislo > 62"));
    r.setVariable(QStringLiteral("hlavicka"), QStringLiteral("Objednávky roka 2026 podľa stredísk"));
    const QImage image = r.renderPage(0, 100);
    ASSERT_FALSE(image.isNull()) << r.errorText().toStdString();
    EXPECT_NEAR(image.width(), 297 / 25.4 * 100, 1); // A4 landscape at 100 dpi
    EXPECT_NEAR(image.height(), 210 / 25.4 * 100, 1);
    image.save((testpaths::binaryDir() + QStringLiteral("/report_page.png")));
    auto inkIn = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    const report::Page &page = r.pages().first();
    const double scale = report::Layout::scaleFor(100);
    for (const report::Band &b : page.bands) {
        const QRect band(0, int(b.y * scale), image.width(), qMax(1, int(b.height * scale)));
        if (!b.text.trimmed().isEmpty()) {
            EXPECT_TRUE(inkIn(band)) << "band without ink: " << b.text.toStdString();
        }
    }
    // Margins stay white.
    EXPECT_FALSE(inkIn(QRect(0, 0, image.width(), 30)));
    EXPECT_FALSE(inkIn(QRect(0, 0, 30, image.height())));
}

// The preview is a modal dialog of the GUI layer: the test presenter drives it as a user
// would, turning pages and saving a PDF through the file dialog.
TEST_F(ReportOutput, PreviewShowsPagesTurnsThemAndSavesPdf)
{
    report::Report r;
    load(r);
    ASSERT_TRUE(r.run());
    gui::testing::TestPresenter presenter;
    const QString pdf = dir.filePath(QStringLiteral("z_nahladu"));
    presenter.answerFile(pdf);
    int seenPages = 0;
    QString caption, afterNext;
    presenter.onDialog([&](gui::DialogWindow &dialog) {
        auto *preview = dynamic_cast<report::PreviewWindow *>(&dialog);
        ASSERT_NE(preview, nullptr);
        caption = dialog.caption();
        seenPages = preview->pageCount();
        preview->action(QStringLiteral("next"))->trigger();
        afterNext = preview->pageText();
        preview->action(QStringLiteral("pdf"))->trigger();
        preview->action(QStringLiteral("close"))->trigger();
        EXPECT_FALSE(dialog.isRunning());
    });
    EXPECT_TRUE(r.preview(nullptr));
    EXPECT_EQ(presenter.dialogsRun(), 1);
    EXPECT_EQ(text(caption), "Zostava");
    EXPECT_EQ(seenPages, r.pageCount());
    EXPECT_EQ(text(afterNext), text(QStringLiteral("Strana 2 z %1").arg(r.pageCount())));
    EXPECT_TRUE(QFileInfo::exists(pdf + QStringLiteral(".pdf")));
    EXPECT_TRUE(presenter.boxes().empty());
}

// The preview opens with the page as wide as the window shows it, and each button of its
// toolbar has an Alt letter of its own.
TEST_F(ReportOutput, PreviewOpensAtPageWidthWithAnAltLetterOnEachButton)
{
    report::Report r;
    load(r);
    ASSERT_TRUE(r.run());
    gui::testing::TestPresenter presenter;
    presenter.onDialog([&](gui::DialogWindow &dialog) {
        auto *preview = dynamic_cast<report::PreviewWindow *>(&dialog);
        ASSERT_NE(preview, nullptr);
        QCoreApplication::processEvents();
        QPrintPreviewWidget *pages = preview->previewWidget();
        EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // The pages fill the window, not a corner of it.
        EXPECT_GT(pages->width(), dialog.width() * 9 / 10);
        EXPECT_GT(pages->height(), dialog.height() * 3 / 4);
        QStringList letters;
        for (QAction *a : pages->parentWidget()->findChildren<QAction *>()) {
            if (a->isSeparator() || a->objectName().isEmpty())
                continue;
            const QString key = QKeySequence::mnemonic(a->iconText()).toString();
            EXPECT_FALSE(key.isEmpty()) << a->objectName().toStdString();
            EXPECT_FALSE(letters.contains(key)) << key.toStdString();
            letters << key;
        }
        EXPECT_GE(letters.size(), 10);
        preview->action(QStringLiteral("close"))->trigger();
    });
    EXPECT_TRUE(r.preview(nullptr));
    EXPECT_EQ(presenter.dialogsRun(), 1);
}

// The page as the clerk sees it, in pixels of the preview's view: the widest page item, as
// the view shows it now.
static QRect shownPage(QPrintPreviewWidget *pages)
{
    auto *view = pages->findChild<QGraphicsView *>();
    if (!view || !view->scene())
        return {};
    QRect widest;
    for (QGraphicsItem *item : view->scene()->items()) {
        const QRect r = view->mapFromScene(item->sceneBoundingRect()).boundingRect();
        if (r.width() > widest.width())
            widest = r;
    }
    return widest;
}

// Measured in pixels as shown: the preview opens with the landscape page as wide as its view,
// on a wide screen too (where the shell asks for its wide-screen preview); "Celá strana" shows
// the whole page, and "Na šírku" makes it as wide as the view again.
TEST_F(ReportOutput, PreviewPageWidthInPixels)
{
    report::Report r;
    load(r);
    ASSERT_TRUE(r.run());
    gui::testing::TestPresenter presenter;
    int viewWidth = 0, viewHeight = 0, windowWidth = 0;
    QRect opened, whole, toWidth;
    presenter.onDialog([&](gui::DialogWindow &dialog) {
        auto *preview = dynamic_cast<report::PreviewWindow *>(&dialog);
        ASSERT_NE(preview, nullptr);
        QCoreApplication::processEvents();
        QPrintPreviewWidget *pages = preview->previewWidget();
        auto *view = pages->findChild<QGraphicsView *>();
        ASSERT_NE(view, nullptr);
        windowWidth = dialog.width();
        viewWidth = view->viewport()->width();
        viewHeight = view->viewport()->height();
        opened = shownPage(pages);
        preview->action(QStringLiteral("fitPage"))->trigger();
        QCoreApplication::processEvents();
        whole = shownPage(pages);
        preview->action(QStringLiteral("fitWidth"))->trigger();
        QCoreApplication::processEvents();
        toWidth = shownPage(pages);
        preview->action(QStringLiteral("close"))->trigger();
    });
    EXPECT_TRUE(r.preview(nullptr, {.caption = QStringLiteral("Zostava"), .facingPages = true}));
    ASSERT_EQ(presenter.dialogsRun(), 1);
    EXPECT_GT(viewWidth, windowWidth * 9 / 10);
    EXPECT_GE(opened.width(), viewWidth * 9 / 10) << "opened " << opened.width() << " px in a view of " << viewWidth;
    EXPECT_LE(whole.height(), viewHeight) << "whole page " << whole.height() << " px high in a view of " << viewHeight;
    EXPECT_LT(whole.width(), opened.width());
    EXPECT_GE(toWidth.width(), viewWidth * 9 / 10) << "to width " << toWidth.width() << " px in a view of " << viewWidth;
}

// On every screen a clerk's desktop has, wide ones whose page width happens to fall just
// where the page view needs its scroll bar or not among them, the preview's layout comes to
// rest within a bounded number of rounds of events and Escape closes it. Each screen is the
// offscreen platform's one screen of that size, in a program of its own.
TEST_F(ReportOutput, ThePreviewSettlesOnEveryScreen)
{
    const char *const screens[] = {"1440x900", "1600x1000", "1680x1050", "1366x768",  "1280x1024",
                                   "1600x900", "1600x1200", "1920x1080", "1920x1200"};
    std::vector<std::unique_ptr<QProcess>> running;
    for (const char *screen : screens) {
        const QString size = QString::fromLatin1(screen);
        const QStringList arguments =
            testpaths::offscreenDesktop(dir.filePath(QStringLiteral("obrazovka_%1.json").arg(size)), {size});
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PREVIEW_SCREEN"), size);
        process->setProcessEnvironment(env);
        process->start(testpaths::binaryDir() + QStringLiteral("/tests/stations/preview-station"), arguments);
        running.push_back(std::move(process));
    }
    for (size_t i = 0; i < running.size(); ++i) {
        SCOPED_TRACE(screens[i]);
        QProcess &process = *running[i];
        // A generous limit for a loaded machine, not a measurement.
        ASSERT_TRUE(process.waitForFinished(180000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString() << process.readAllStandardError().toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("settled 1 closed 1"))) << output.toStdString();
    }
}

// A report that cannot run shows no preview; the caller gets false and the reason.
TEST_F(ReportOutput, NoPreviewWhenTheReportFails)
{
    report::Report r;
    load(r);
    r.setFilter(QStringLiteral("nosuchcolumn = 1"));
    gui::testing::TestPresenter presenter;
    EXPECT_FALSE(r.preview(nullptr));
    EXPECT_EQ(presenter.dialogsRun(), 0);
    EXPECT_TRUE(r.errorText().contains(QStringLiteral("nosuchcolumn"))) << r.errorText().toStdString();
}
