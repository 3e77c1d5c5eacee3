// The demo office exactly as make-demo creates it, started as a newcomer would start it:
// an order, the orders register's list report and the budget report print with the
// templates and report definitions the office ships, and the merged order reads right.

#include "admin/Servis.h"
#include "budget/FinKontrola.h"
#include "budget/SubRozpocet.h"
#include "core/Start.h"
#include "fieldformats/SPEC.h"
#include "platform/report/preview.h"
#include "printing/TlacPriama.h"
#include "publication/DMS.h"
#include "register/ZaklOkno.h"
#include "register/ZaklOknoZostava.h"

#include "print_fixture.h"

#include <QTemporaryDir>

namespace {

class DemoOfficePrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        names_ = officedata::YearNames::forYear(officedata::YearNames::currentYear());
        QString error;
        ASSERT_TRUE(officedata::createDemoOffice(dir_.path(), names_, &error)) << error.toStdString();
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        os::clearDriveRoots();
        os::setDriveRoot(u'c', QDir(dir_.path()).filePath(QStringLiteral("drive_c")));
        savedCommands_ = PRIKAZYZAKL();
        savedExtensions_ = ROZSIRENIA();
        // What the program registers before its start.
        registerFieldFormats();
        REGISTRUJADMIN();
        REGISTRUJROZPOCET();
        REGISTRUJZAKLOKNO();
        REGISTRUJZOSTAVY();
        REGISTRUJTLAC();
        REGISTRUJTLACPRIAMU();
        REGISTRUJDMS();
        presenter_ = std::make_unique<gui::testing::TestPresenter>();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown_, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        app_.reset();
        presenter_.reset();
        PRIKAZYZAKL() = savedCommands_;
        ROZSIRENIA() = savedExtensions_;
        NAPLNGLOBAL();
        os::clearDriveRoots();
        QDir::setCurrent(previous_);
    }

    QStringList boxes() const
    {
        QStringList out;
        for (const QString &b : presenter_->captionsAndTexts())
            out << b;
        return out;
    }

    // Answers the report preview by saving its pages as a PDF; the number of pages shown.
    int nahlad(const std::function<void()> &print)
    {
        int pages = -1;
        presenter_->onDialog([this, &pages](gui::DialogWindow &d) {
            auto *preview = dynamic_cast<report::PreviewWindow *>(&d);
            ASSERT_NE(preview, nullptr);
            pages = preview->pageCount();
            presenter_->answerFile(QDir(dir_.path()).filePath(QStringLiteral("nahlad.pdf")));
            preview->savePdf();
        });
        print();
        return pages;
    }

    QTemporaryDir dir_;
    officedata::YearNames names_;
    QString previous_;
    QHash<QString, PRIKAZZAKL> savedCommands_;
    SHELLROZSIRENIA savedExtensions_;
    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    std::unique_ptr<APP> app_;
    OTVORENE shown_;
};

} // namespace

TEST_F(DemoOfficePrintTest, ANewcomerPrintsAnOrderTheListReportAndTheBudgetReport)
{
    app_ = std::make_unique<APP>();
    ASSERT_TRUE(app_->SPUSTENIE()) << boxes().join(u'\n').toStdString();
    G_SHELL->_OBJEDNÁVKY();
    auto *w = dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
    ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();
    presenter_->clear();

    // The order of the register's current row, merged with the shipped template.
    const QString tmst = w->ZOZNAM->TMST().toString();
    sql::Select order(*G_READ_CONNECTION, QStringLiteral("select * from objednavky") + names_.suffix
                                                + QStringLiteral(" where tmst=") + sql::quote(tmst));
    ASSERT_TRUE(order.execute());
    ASSERT_EQ(order.recCount(), 1);
    const QString number = QString::number(order.value(QStringLiteral("cislo")).toLongLong());
    QStringList items;
    for (int i = 1; i <= 10; ++i)
        if (const QString p = order.value(QStringLiteral("predmet") + QString::number(i)).toString().trimmed(); !p.isEmpty())
            items << p;
    ASSERT_FALSE(items.isEmpty());
    ASSERT_LT(items.size(), 10);

    gui::testing::click(*gui::testing::find(*w, QStringLiteral("BTNTLAC")));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    ASSERT_EQ(shown_.files.size(), 1);
    const QString text = docxText(shown_.files.first());
    // The number without the padding of its column.
    EXPECT_TRUE(text.contains(QStringLiteral("OBJEDNÁVKA č. ") + number + u'/' + names_.year)) << text.toStdString();
    EXPECT_TRUE(text.contains(order.value(QStringLiteral("priezvisko")).toString().trimmed())) << text.toStdString();
    // One line per item, and none for the lines without an item.
    const QStringList lines = text.split(u'\n');
    for (int i = 1; i <= 10; ++i) {
        const QString start = QString::number(i) + QStringLiteral(".\t");
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
        if (i <= items.size()) {
            ASSERT_NE(line, lines.end()) << i << "\n" << text.toStdString();
            EXPECT_TRUE(line->startsWith(start + items[i - 1] + u'\t')) << line->toStdString();
            EXPECT_FALSE(line->contains(QStringLiteral("  "))) << line->toStdString();
        } else {
            EXPECT_EQ(line, lines.end()) << line->toStdString();
        }
    }
    EXPECT_FALSE(text.contains(QStringLiteral("\t0.00\t"))) << text.toStdString();

    // The register's list report.
    presenter_->clear();
    EXPECT_GE(nahlad([w] { w->dispatchCommand(QStringLiteral("_TLAČ")); }), 1) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();

    // The budget report of the financial-control window.
    presenter_->clear();
    G_SHELL->_FINANČNÁ_KONTROLA(); // "Finančná kontrola" of the main menu
    QCoreApplication::processEvents();
    auto *f = qobject_cast<FINKONTROLA *>(G_FINCONTROL_WINDOW.data());
    ASSERT_NE(f, nullptr) << boxes().join(u'\n').toStdString();
    presenter_->clear();
    EXPECT_GE(nahlad([f] { f->runCommand(6784); }), 1) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}
