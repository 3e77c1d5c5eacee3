// The demo office exactly as make-demo creates it, started as a newcomer would start it:
// an order, the orders register's list report and the budget report print with the
// templates and report definitions the office ships, and the merged order reads right.

#include "budget/FinKontrola.h"
#include "core/Start.h"
#include "platform/gui/browse.h"
#include "platform/report/preview.h"
#include "register/ZaklOkno.h"

#include "print_fixture.h"
#include "support/made_demo_office.h"

#include <QTemporaryDir>

namespace {

class DemoOfficePrintTest : public MadeDemoOffice {
protected:
    void SetUp() override
    {
        MadeDemoOffice::SetUp();
        if (HasFatalFailure())
            return;
        presenter_ = std::make_unique<gui::testing::TestPresenter>();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown_, "open");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        app_.reset();
        presenter_.reset();
        MadeDemoOffice::TearDown();
    }

    QStringList boxes() const
    {
        QStringList out;
        for (const QString &b : presenter_->captionsAndTexts())
            out << b;
        return out;
    }

    // The program started in the office and the orders opened from the main menu.
    W_ZAKL *objednavky()
    {
        app_ = std::make_unique<APP>();
        if (!app_->spustenie())
            return nullptr;
        G_SHELL->_OBJEDNÁVKY();
        return dynamic_cast<W_ZAKL *>(G_REGISTER_WINDOW.data());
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

    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    std::unique_ptr<APP> app_;
    OTVORENE shown_;
};

} // namespace

TEST_F(DemoOfficePrintTest, ANewcomerPrintsAnOrderTheListReportAndTheBudgetReport)
{
    W_ZAKL *w = objednavky();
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

// The demo order 1 (Kancelária Plus s.r.o., Košice) printed on every route a clerk can set
// up: the Word template through the SQL work table, the Word template through the local
// merge table (with BezANSI2 off and on) and the report definition. Each print names the
// office as the buyer, with its IČO, the supplier, every item line and the totals, with
// every Slovak letter as typed.
TEST_F(DemoOfficePrintTest, PrintedOrderTextNamesBuyerSupplierLinesAndTotalsOnEveryRoute)
{
    W_ZAKL *w = objednavky();
    ASSERT_NE(w, nullptr) << boxes().join(u'\n').toStdString();
    gui::Browse *list = w->ZOZNAM->browser();
    for (int r = 1; r <= list->recCount(); ++r)
        if (list->goTo(r) && list->fieldValue(QStringLiteral("CISLO")).toInt() == 1)
            break;
    ASSERT_EQ(list->fieldValue(QStringLiteral("CISLO")).toInt(), 1);
    // The buyer comes from the demo office's settings.
    EXPECT_EQ(G_PRINT_DEPARTMENT, QStringLiteral("Obec Vzorová, IČO: 00318922"));

    const QStringList expected = {
        QStringLiteral("Obec Vzorová"), QStringLiteral("IČO: 00318922"),                      // the buyer
        QStringLiteral("Kancelária Plus s.r.o."), QStringLiteral("Hlavná 45"),                // the supplier
        QStringLiteral("040 01 Košice"), QStringLiteral("46123457"),
        QStringLiteral("Kancelársky papier A4, 80 g"), QStringLiteral("Zakladače pákové"),     // the lines
        QStringLiteral("Perá guľôčkové modré"), QStringLiteral("79.00"), QStringLiteral("55.50"),
        QStringLiteral("22.50"),
        QStringLiteral("157.00"), QStringLiteral("26.17"), QStringLiteral("130.83"),           // the totals
        QStringLiteral("Všeobecný materiál"),
    };
    const struct {
        const char *route;
        bool throughSql;
        const char *templateType;
        bool noAnsi2;
    } routes[] = {
        {"Word template through SQL", true, "DOCX", false},
        {"Word template, local table", false, "DOCX", false},
        {"Word template, local table, BezANSI2", false, "DOCX", true},
        {"report definition", false, "RPT", false},
        {"report definition, BezANSI2", false, "RPT", true},
    };
    for (const auto &route : routes) {
        SCOPED_TRACE(route.route);
        G_PRINT_THROUGH_SQL = route.throughSql;
        G_TEMPLATE_TYPE = QString::fromLatin1(route.templateType);
        G_NO_ANSI2 = route.noAnsi2;
        presenter_->clear();
        shown_.files.clear();
        QString text;
        if (G_TEMPLATE_TYPE == QLatin1String("RPT")) {
            presenter_->onDialog([&text](gui::DialogWindow &d) {
                auto *preview = dynamic_cast<report::PreviewWindow *>(&d);
                ASSERT_NE(preview, nullptr);
                for (const report::Page &page : preview->report().pages())
                    text += page.lines().join(u'\n') + u'\n';
            });
        }
        gui::testing::click(*gui::testing::find(*w, QStringLiteral("BTNTLAC")));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
        if (G_TEMPLATE_TYPE != QLatin1String("RPT")) {
            ASSERT_EQ(shown_.files.size(), 1);
            text = docxText(shown_.files.first());
            EXPECT_FALSE(text.contains(u'«')) << text.toStdString();
        }
        for (const QString &part : expected)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in:\n" << text.toStdString();
    }
}
