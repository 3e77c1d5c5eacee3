// The report preview: a definition pointed at the system's database, with the filter, the
// sort order and the report variables, shown modally through the presenter.

#include "print_fixture.h"

#include "core/UTILITY.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

namespace {

// Writes a small report definition to disk, has the program prepare it, and checks what came out.
// The first tests call pripravZostavu directly and read the variables, filter and order from the
// report::Report it filled, then run the report to see the title on the page. The later ones go in
// through G_SHELL and look at the dialogs and message boxes the presenter recorded. The G_
// settings are inputs shared with the code under test, so a test must set them before it prepares
// a report.
class ReportPreviewTest : public PrintFixture {
protected:
    // The base set-up goes first because filePath() and suffix() are used here. A fatal failure in
    // it returns only from the base method, hence the check before going on.
    void SetUp() override
    {
        PrintFixture::SetUp();
        if (HasFatalFailure())
            return;
        QDir().mkpath(filePath(QStringLiteral("drive_c/vzory/zostavy")));
        QFile f(filePath(QStringLiteral("drive_c/vzory/zostavy/zoznam.rpt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The values here are the fallbacks the tests compare with: order cislo stays when neither
        // the caller nor a setting gives one. The %1 becomes the table suffix.
        f.write(QStringLiteral("[report]\nname = Zoznam\n[data]\nsql = select cislo, priezvisko, p_dan from objednavky%1\n"
                               "order = cislo\n[variables]\nnadpis = \"Zostava\"\nhlavicka = \"\"\nsucet = \"\"\nGEuroKurz = 1\n"
                               "[page header]\ntitle = nadpis\nsubtitle = hlavicka\nright = sucet\n[columns]\n"
                               "column = Číslo | cislo | 7\ncolumn = Dodávateľ | priezvisko | 30\n")
                    .arg(suffix())
                    .toUtf8());
        // Closing flushes the text, so that the report reads a complete file when it opens it by
        // path.
        f.close();
    }
    // The same file SetUp writes under drive_c, as the program names it.
    const QString path = QStringLiteral("c:\\vzory\\zostavy\\zoznam.rpt");

    // Lines of the first page; a failed run or a report without pages gives an empty list, which
    // the caller reports with errorText().
    QStringList riadky(report::Report &r)
    {
        if (!r.run() || r.pages().isEmpty())
            return {};
        return r.pages().first().lines();
    }
};

} // namespace

TEST_F(ReportPreviewTest, FilterOrderAndVariablesReachTheReport)
{
    // The first three fields are the call's arguments, the next three the settings, the last four
    // the expected result. A filled setting wins over the argument: in the third case "cislo desc"
    // replaces priezvisko, while the title argument stays because its setting is empty.
    struct Case {
        QString where, order, title, settingTitle, settingHeader, settingOrder;
        QString nadpis, hlavicka, filter, orderBy;
    } cases[] = {
        // The dispatcher's call: the path alone; header and title from the settings.
        {{}, {}, {}, QStringLiteral("Kontrola úhrad"), QStringLiteral("Č. | Suma"), {},
         QStringLiteral("Kontrola úhrad"), QStringLiteral("Č. | Suma"), {}, QStringLiteral("cislo")},
        {QStringLiteral("cislo=1"), QStringLiteral("priezvisko"), QStringLiteral("Zostava Platobné"),
         QStringLiteral("Zostava Platobné poukazy"), {}, {}, QStringLiteral("Zostava Platobné poukazy"), QStringLiteral(""),
         QStringLiteral("cislo=1"), QStringLiteral("priezvisko")},
        {QStringLiteral("  "), QStringLiteral("priezvisko"), QStringLiteral("Zostava rozpočtu"), {}, {},
         QStringLiteral("cislo desc"), QStringLiteral("Zostava rozpočtu"), QStringLiteral(""), {}, QStringLiteral("cislo desc")},
    };
    for (const Case &c : cases) {
        // All three settings are assigned in every round, empty ones too, so nothing carries over
        // from the case before.
        G_REPORT_TITLE = c.settingTitle;
        G_REPORT_HEADER = c.settingHeader;
        G_REPORT_ORDER_BY = c.settingOrder;
        report::Report r;
        ASSERT_TRUE(pripravZostavu(r, path, c.where, c.order, c.title)) << r.errorText().toStdString();
        EXPECT_EQ(r.variable(QStringLiteral("nadpis")).toString(), c.nadpis);
        EXPECT_EQ(r.variable(QStringLiteral("hlavicka")).toString(), c.hlavicka);
        EXPECT_EQ(r.variable(QStringLiteral("sucet")).toString(), QString());
        // Trimmed, so a where of blanks alone counts as no filter.
        EXPECT_EQ(r.filter().trimmed(), c.filter);
        EXPECT_EQ(r.order(), c.orderBy);
        const QStringList lines = riadky(r);
        ASSERT_FALSE(lines.isEmpty()) << r.errorText().toStdString();
        EXPECT_TRUE(lines.join(u'\n').contains(c.nadpis));
    }
}

TEST_F(ReportPreviewTest, EuroRateAndScreenRatio)
{
    report::Report r;
    ASSERT_TRUE(pripravZostavu(r, path));
    EXPECT_EQ(r.variable(QStringLiteral("GEuroKurz")).typeId(), QMetaType::Int);
    EXPECT_EQ(r.variable(QStringLiteral("GEuroKurz")).toInt(), 1);
    G_EURO = true;
    G_EURO_RATE = euroKurz;
    report::Report e;
    ASSERT_TRUE(pripravZostavu(e, path));
    EXPECT_DOUBLE_EQ(e.variable(QStringLiteral("GEuroKurz")).toDouble(), 30.126);

    // The ratios are about 1.78, 1.6 and 1.6 against 1.25, so 16:10 still counts as wide and 5:4
    // does not.
    EXPECT_TRUE(sirokaObrazovka({1920, 1080}));
    EXPECT_TRUE(sirokaObrazovka({1920, 1200}));
    EXPECT_TRUE(sirokaObrazovka({1280, 800}));
    EXPECT_FALSE(sirokaObrazovka({1280, 1024}));
}

TEST_F(ReportPreviewTest, TheDispatcherShowsTheReportInThePreview)
{
    int pages = 0;
    QString caption;
    // The wait and notice windows of the preparation, as a slow report shows them.
    G_WAIT_WINDOW = new HODINYOKNO(G_SHELL.data());
    G_NOTICE_WINDOW = new INFOZNAM(G_SHELL.data());
    G_WAIT_WINDOW->INFO(QStringLiteral("Čakaj pracujem"));
    G_NOTICE_WINDOW->INFO(QStringLiteral("Čakaj pracujem"), QStringLiteral("Zostava"));
    // Both start as true, and pages as 0, so the checks below fail if the handler never runs.
    bool waitShown = true, noticeShown = true;
    // Runs while the preview is open; the state is copied out before endDialog ends it, since the
    // windows' visibility matters only at that moment.
    presenter_->onDialog([&](gui::DialogWindow &dialog) {
        auto *preview = dynamic_cast<report::PreviewWindow *>(&dialog);
        ASSERT_NE(preview, nullptr);
        pages = preview->pageCount();
        caption = preview->windowTitle();
        waitShown = G_WAIT_WINDOW->isVisible();
        noticeShown = G_NOTICE_WINDOW->isVisible();
        preview->endDialog(0);
    });
    // The path is given without the c:\vzory folder, and an empty string is the expected answer.
    EXPECT_EQ(G_SHELL->TLAC(QStringLiteral("rpt"), QStringLiteral("zostavy\\zoznam.rpt"), 0), QString());
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(caption, QStringLiteral("Zostava"));
    // The preview is not covered by them.
    EXPECT_FALSE(waitShown);
    EXPECT_FALSE(noticeShown);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
}

TEST_F(ReportPreviewTest, ADefinitionThatCannotBeReadShowsNothing)
{
    QFile f(filePath(QStringLiteral("drive_c/vzory/zostavy/zla.rpt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The word "wide" stands where the good definition has a column's number, such as 7 or 30.
    f.write("[columns]\ncolumn = X | x | wide\n");
    f.close();
    G_SHELL->PREZERANIEZOSTAVY(QStringLiteral("c:\\vzory\\zostavy\\zla.rpt"));
    EXPECT_EQ(presenter_->dialogsRun(), 0);
    // Must be fatal: front() on an empty list would be undefined.
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Chyba"));
}
