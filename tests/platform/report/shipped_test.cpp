// The report definitions the system ships, run over the tables their callers fill.
#include "support/office_fixture.h"
#include "platform/dbf/table.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/rt/numbers.h"
#include "print_qt.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include "support/test_paths.h"

namespace {

QString shipped(const char *name)
{
    return (testpaths::sourceDir() + QStringLiteral("/data/templates/reports/")) + QString::fromLatin1(name);
}

QStringList linesOfKind(const report::Report &r, report::BandKind kind)
{
    QStringList out;
    for (const report::Page &p : r.pages())
        for (const report::Band &b : p.bands)
            if (b.kind == kind)
                out << b.text.simplified();
    return out;
}

class ShippedReports : public DemoOfficeFixture
{
protected:
    void TearDown() override
    {
        os::clearDriveRoots();
        DemoOfficeFixture::TearDown();
    }

    // The orders list run as the register hands it over: the shipped definition in the
    // template folder, over the report table the test filled.
    void runOrdersList(report::Report &r)
    {
        QDir().mkpath(folder() + QStringLiteral("/sablony"));
        ASSERT_TRUE(QFile::copy(shipped("Objednavky_rpt.RPT"), folder() + QStringLiteral("/sablony/Objednavky_rpt.RPT")));
        os::setDriveRoot(u'c', folder());
        ASSERT_TRUE(r.open(QStringLiteral("c:\\sablony\\Objednavky_rpt.RPT"))) << r.errorText().toStdString();
        r.setConnection(&db());
        ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    }

    // The budget report table with the columns of the user's budget work table.
    void budgetRows()
    {
        ASSERT_TRUE(exec(QStringLiteral(
            "create table PomTlacRozpocet (HS char(4), rozpocet numeric(14,2), cerpanie numeric(14,2), "
            "objednavky numeric(14,2), zmluvy numeric(14,2), platobne numeric(14,2), rozne numeric(14,2), "
            "perc_cerpanie numeric(9,1), zvysok numeric(14,2), ucet char(6), popis char(40), od char(2), sk char(1), "
            "tr char(1), pt char(1), pol char(6), zdroj char(4), kodeu char(7))")));
        ASSERT_TRUE(exec(QStringLiteral("insert into PomTlacRozpocet values ('0200', 5000, 612.40, 612.40, 0, 0, 0, "
                                        "12.2, 4387.60, '501000', 'Potraviny - školská jedáleň', '09', '1', '1', '1', "
                                        "'633011', '41', '')")));
        ASSERT_TRUE(exec(QStringLiteral("insert into PomTlacRozpocet values ('0100', 2000, 385, 157, 0, 228, 0, 19.3, "
                                        "1615, '501000', 'Všeobecný materiál', '01', '1', '1', '6', '633006', '41', '')")));
        ASSERT_TRUE(exec(QStringLiteral("insert into PomTlacRozpocet values ('0100', 1000, 0, 0, 0, 0, 0, 0, 1000, "
                                        "'511000', 'Údržba výpočtovej techniky', '01', '1', '1', '6', '635002', '41', '')")));
    }
};

} // namespace

// The register's list report: the orders copied into the report table in the list's order.
TEST_F(ShippedReports, OrdersListOverTheReportTable)
{
    ASSERT_TRUE(exec(QStringLiteral("select * into qj.objednavky_rpt from objednavky") + suffix()
                     + QStringLiteral(" where cislo > 0 order by cislo")));
    // The definition lies in the template folder under another letter case; the caller
    // names it with a Windows path.
    QDir().mkpath(folder() + QStringLiteral("/sablony"));
    ASSERT_TRUE(QFile::copy(shipped("Objednavky_rpt.RPT"), folder() + QStringLiteral("/sablony/objednavky_rpt.rpt")));
    os::setDriveRoot(u'c', folder());

    report::Report r;
    ASSERT_TRUE(r.open(QStringLiteral("c:\\sablony\\Objednavky_rpt.RPT"))) << r.errorText().toStdString();
    r.setConnection(&db());
    EXPECT_TRUE(r.setVariable(QStringLiteral("nadpis"), QStringLiteral("Zostava objednávok")));
    EXPECT_TRUE(r.setVariable(QStringLiteral("sucet"), QString()));
    EXPECT_TRUE(r.setVariable(QStringLiteral("GEuroKurz"), 1));
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();

    const int orders = count(QStringLiteral("objednavky") + suffix(), QStringLiteral("cislo > 0"));
    ASSERT_GT(orders, 0);
    const QStringList details = linesOfKind(r, report::BandKind::Detail);
    ASSERT_EQ(details.size(), orders);
    EXPECT_TRUE(details.first().startsWith(QStringLiteral("1 08.01.") + year() + QStringLiteral(" Kancelária Plus s.r.o.")))
        << text(details.first());
    const double sum = value(QStringLiteral("select sum(p_dan) from objednavky") + suffix()
                             + QStringLiteral(" where cislo > 0")).toDouble();
    const QStringList totals = linesOfKind(r, report::BandKind::Total);
    ASSERT_EQ(totals.size(), 1);
    EXPECT_TRUE(totals.first().startsWith(QStringLiteral("Spolu %1 objednávok").arg(orders))) << text(totals.first());
    EXPECT_TRUE(totals.first().contains(QLocale(QLocale::English).toString(sum, 'f', 2))) << text(totals.first());
    EXPECT_EQ(linesOfKind(r, report::BandKind::Title), QStringList(QStringLiteral("Zostava objednávok")));
}

// Order numbers of six, seven and eight digits (an office numbering its orders with the
// year in front) and amounts as wide as the column's picture each stand whole on one line of
// the list, right-aligned in their column.
TEST_F(ShippedReports, OrderNumbersAndAmountsAtTheirWidthPrintedOnThePage)
{
    ASSERT_TRUE(exec(QStringLiteral("select * into qj.objednavky_rpt from objednavky") + suffix()
                     + QStringLiteral(" where cislo > 0 order by cislo")));
    ASSERT_TRUE(exec(QStringLiteral("delete from qj.objednavky_rpt where cislo > 3")));
    struct Row {
        int cislo;
        const char *suma, *fakturovane;
    } rows[] = {{202601, "999999999.99", "0"}, {2026001, "0", "999999999.99"}, {12345678, "0", "0"}};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(exec(QStringLiteral("update qj.objednavky_rpt set cislo=%1, p_dan=%2, sumafakt=%3 where cislo=%4")
                             .arg(rows[i].cislo)
                             .arg(QString::fromLatin1(rows[i].suma), QString::fromLatin1(rows[i].fakturovane))
                             .arg(i + 1)));
    report::Report r;
    runOrdersList(r);
    ASSERT_FALSE(HasFatalFailure());

    QList<report::Band> details;
    for (const report::Page &p : r.pages())
        for (const report::Band &b : p.bands)
            if (b.kind == report::BandKind::Detail)
                details << b;
    ASSERT_EQ(details.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const report::Band &b = details[i];
        SCOPED_TRACE(rows[i].cislo);
        // The row's first line carries them all (a long item text goes on below).
        const QString first = b.text.section(u'\n', 0, 0);
        ASSERT_GE(b.cells.size(), 9);
        EXPECT_EQ(b.cells[0].text, QString::number(rows[i].cislo));
        EXPECT_TRUE(first.startsWith(QString::number(rows[i].cislo).rightJustified(8) + u' ')) << b.text.toStdString();
        const QString suma = rows[i].suma[0] == '9' ? QStringLiteral("999,999,999.99") : QStringLiteral("0.00");
        const QString fakturovane = rows[i].fakturovane[0] == '9' ? QStringLiteral("999,999,999.99") : QStringLiteral("0.00");
        EXPECT_EQ(b.cells[7].text, suma);
        EXPECT_EQ(b.cells[8].text, fakturovane);
        EXPECT_TRUE(first.endsWith(u' ' + fakturovane)) << b.text.toStdString();
    }
    // The totals as wide as the picture stand whole too.
    const QStringList totals = linesOfKind(r, report::BandKind::Total);
    ASSERT_EQ(totals.size(), 1);
    EXPECT_TRUE(totals.first().endsWith(QStringLiteral("999,999,999.99 999,999,999.99"))) << text(totals.first());
}

// Every caption of the orders list stands whole above its column, also where the column is
// narrower than its caption ("Položka" over the six characters of an item code).
TEST_F(ShippedReports, EveryCaptionOfTheOrdersListStandsWhole)
{
    ASSERT_TRUE(exec(QStringLiteral("select * into qj.objednavky_rpt from objednavky") + suffix()
                     + QStringLiteral(" where cislo > 0 order by cislo")));
    report::Report r;
    runOrdersList(r);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList headers = linesOfKind(r, report::BandKind::ColumnHeader);
    ASSERT_FALSE(headers.isEmpty());
    for (const char *caption : {"Číslo", "Vystavená", "Dodávateľ", "IČO", "Predmet", "HS", "Položka", "Suma s DPH",
                                "Fakturované"})
        EXPECT_TRUE(QString(u' ' + headers.first() + u' ').contains(u' ' + QString::fromUtf8(caption) + u' '))
            << caption << " in " << text(headers.first());
}

// An IČO or a birth number (the supplier's code kept as text) stands whole in the orders list,
// never broken over two lines, whatever the list's other columns hold.
TEST_F(ShippedReports, CodesGivenAsTextStandWholeInTheOrdersList)
{
    ASSERT_TRUE(exec(QStringLiteral("select * into qj.objednavky_rpt from objednavky") + suffix()
                     + QStringLiteral(" where cislo > 0 order by cislo")));
    ASSERT_TRUE(exec(QStringLiteral("delete from qj.objednavky_rpt where cislo > 2")));
    ASSERT_TRUE(exec(QStringLiteral("update qj.objednavky_rpt set ico_rc='800101/1234' where cislo=1")));
    ASSERT_TRUE(exec(QStringLiteral("update qj.objednavky_rpt set ico_rc='00318922' where cislo=2")));
    report::Report r;
    runOrdersList(r);
    ASSERT_FALSE(HasFatalFailure());
    QStringList codes;
    for (const report::Page &p : r.pages())
        for (const report::Band &b : p.bands)
            if (b.kind == report::BandKind::Detail && b.cells.size() > 3)
                codes << b.cells[3].text;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("800101/1234"), QStringLiteral("00318922")}));
}

// The budget report by budget line: a group per centre with its sums, and the totals.
TEST_F(ShippedReports, BudgetByBudgetLineAndByCentre)
{
    budgetRows();
    report::Report r;
    ASSERT_TRUE(r.open(shipped("rozpocet_pol.rpt"))) << r.errorText().toStdString();
    r.setConnection(&db());
    r.setVariable(QStringLiteral("nadpis"), QStringLiteral("Zostava rozpočtu"));
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    EXPECT_EQ(linesOfKind(r, report::BandKind::GroupHeader),
              QStringList({QStringLiteral("Stredisko 0100"), QStringLiteral("Stredisko 0200")}));
    EXPECT_EQ(linesText(linesOfKind(r, report::BandKind::GroupFooter)),
              linesText({QStringLiteral("Spolu stredisko 0100 3,000.00 157.00 0.00 228.00 0.00 385.00 2,615.00"),
                         QStringLiteral("Spolu stredisko 0200 5,000.00 612.40 0.00 0.00 0.00 612.40 4,387.60")}));
    EXPECT_EQ(linesText(linesOfKind(r, report::BandKind::Total)),
              linesText({QStringLiteral("Spolu 8,000.00 769.40 0.00 228.00 0.00 997.40 7,002.60")}));
    const QStringList details = linesOfKind(r, report::BandKind::Detail);
    ASSERT_EQ(details.size(), 3);
    EXPECT_EQ(text(details.first()),
              "0100 633006 01116 501000 41 Všeobecný materiál 2,000.00 157.00 0.00 228.00 0.00 385.00 1,615.00 19.3");
    r.renderPage(0, 100).save((testpaths::binaryDir() + QStringLiteral("/report_budget.png"))); // for a look

    report::Report centres;
    ASSERT_TRUE(centres.open(shipped("rozpocet_hs.rpt"))) << centres.errorText().toStdString();
    centres.setConnection(&db());
    ASSERT_TRUE(centres.run()) << centres.errorText().toStdString();
    EXPECT_TRUE(linesOfKind(centres, report::BandKind::Detail).isEmpty());
    EXPECT_EQ(linesText(linesOfKind(centres, report::BandKind::GroupFooter)),
              linesText({QStringLiteral("0100 3,000.00 385.00 157.00 0.00 228.00 0.00 2,615.00"),
                         QStringLiteral("0200 5,000.00 612.40 612.40 0.00 0.00 0.00 4,387.60")}));
}

// Lines that differ only by their account, and totals of a hundred million and more: each
// line shows its account, every amount its figure, and a centre's columns add up to its
// remainder.
TEST_F(ShippedReports, BudgetReportsShowTheAccountAndLargeTotals)
{
    budgetRows();
    for (const char *ucet : {"01", "02"})
        ASSERT_TRUE(exec(QStringLiteral("insert into PomTlacRozpocet values ('1105', 60000000, 10000000.50, 1000000, "
                                        "2000000, 3000000, 4000000, 33.3, 39999999.50, '")
                         + QLatin1String(ucet) + QStringLiteral("', 'Soc.dávky', '10', '7', '0', '', '642026', '111', '')")));
    report::Report r;
    ASSERT_TRUE(r.open(shipped("rozpocet_pol.rpt"))) << r.errorText().toStdString();
    r.setConnection(&db());
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    const QStringList details = linesOfKind(r, report::BandKind::Detail);
    ASSERT_EQ(details.size(), 5);
    for (int i : {3, 4})
        EXPECT_EQ(details[i], QStringLiteral("1105 642026 1070 0%1 111 Soc.dávky 60,000,000.00 1,000,000.00 2,000,000.00 "
                                             "3,000,000.00 4,000,000.00 10,000,000.50 39,999,999.50 33.3")
                                  .arg(i - 2));
    EXPECT_EQ(linesText(linesOfKind(r, report::BandKind::Total)),
              linesText({QStringLiteral("Spolu 120,008,000.00 2,000,769.40 4,000,000.00 6,000,228.00 8,000,000.00 "
                                        "20,000,998.40 80,007,001.60")}));

    report::Report centres;
    ASSERT_TRUE(centres.open(shipped("rozpocet_hs.rpt"))) << centres.errorText().toStdString();
    centres.setConnection(&db());
    ASSERT_TRUE(centres.run()) << centres.errorText().toStdString();
    const QStringList footers = linesOfKind(centres, report::BandKind::GroupFooter);
    ASSERT_EQ(footers.size(), 3);
    EXPECT_EQ(text(footers[2]), "1105 120,000,000.00 20,000,001.00 2,000,000.00 4,000,000.00 6,000,000.00 8,000,000.00 "
                                "79,999,999.00");
    EXPECT_EQ(linesText(linesOfKind(centres, report::BandKind::Total)),
              linesText({QStringLiteral("Spolu 120,008,000.00 20,000,998.40 2,000,769.40 4,000,000.00 6,000,228.00 "
                                        "8,000,000.00 80,007,001.60")}));
    // Budget less drawing and the four committed sums is the printed remainder.
    const QStringList figures = footers[2].split(u' ');
    ASSERT_EQ(figures.size(), 8);
    const auto n = [&](int i) { return rt::textToNumber(QString(figures[i]).remove(u',')); };
    EXPECT_DOUBLE_EQ(rt::round(n(1) - n(2) - n(3) - n(4) - n(5) - n(6), 2), n(7));
}

// The payment checks: the ready-made lines of c:\genrpt.dbf under the header and the title
// the check leaves in the report variables.
TEST_F(ShippedReports, PaymentCheckLinesFromTheExportFile)
{
    os::setDriveRoot(u'c', folder());
    {
        dbf::Table t;
        ASSERT_TRUE(t.create(os::mapPath(QStringLiteral("c:\\genrpt.dbf")), {{QStringLiteral("aaa"), 'C', 250, 0}}));
        for (const char *line : {"0100 633006 01116   41   ", "0200 633011 09111   41   "}) {
            ASSERT_TRUE(t.append());
            t.put(QStringLiteral("aaa"), QString(QString::fromLatin1(line) + QStringLiteral("Potraviny       612.40 | 2026/0001")));
        }
        ASSERT_TRUE(t.close());
    }
    report::Report r;
    ASSERT_TRUE(r.open(shipped("RP2zost2.rpt"))) << r.errorText().toStdString();
    EXPECT_TRUE(r.sections().first().isDbf());
    r.setVariable(QStringLiteral("nadpis"), QStringLiteral("Analýza úhrad - nesprávne spárované úhrady "));
    r.setVariable(QStringLiteral("hlavicka"), QStringLiteral("Číslo               dátum"));
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    const QStringList lines = r.pages().first().lines();
    r.renderPage(0, 100).save((testpaths::binaryDir() + QStringLiteral("/report_genrpt.png"))); // for a look
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(text(lines[0].trimmed()), "Analýza úhrad - nesprávne spárované úhrady");
    EXPECT_EQ(text(lines[1]), "Číslo               dátum"); // the column header, as the check wrote it
    EXPECT_EQ(text(lines[3]), "0100 633006 01116   41   Potraviny       612.40 | 2026/0001");
    EXPECT_EQ(text(lines[4]), "0200 633011 09111   41   Potraviny       612.40 | 2026/0001");
}

// The order print on the local path: the one record of the local merge table in the ten-line
// order layout, its used item lines as rows.
TEST_F(ShippedReports, OrderFromTheLocalMergeTable)
{
    QList<dbf::Field> layout = {{QStringLiteral("priezv"), 'C', 30, 0},
                                {QStringLiteral("ulica"), 'C', 30, 0},
                                {QStringLiteral("pscmesto"), 'C', 30, 0},
                                {QStringLiteral("cislo"), 'N', 10, 0}};
    auto numbered = [&](const char *name, int count, char type, int width, int decimals) {
        for (int i = 1; i <= count; ++i)
            layout.append({QString::fromLatin1(name) + QString::number(i), type, width, decimals});
    };
    numbered("predmet", 10, 'C', 200, 0);
    numbered("mnozstvo", 11, 'C', 8, 2);
    numbered("jcena", 10, 'C', 10, 2);
    numbered("spolu", 10, 'C', 14, 2);
    numbered("dph", 10, 'C', 14, 2);
    numbered("bezdph", 10, 'C', 14, 2);
    layout += QList<dbf::Field>{{QStringLiteral("p_dan"), 'C', 14, 2},     {QStringLiteral("DPH"), 'C', 14, 2},
                                {QStringLiteral("bezDPH"), 'C', 14, 2},    {QStringLiteral("DodLehota"), 'C', 50, 0},
                                {QStringLiteral("cmbrozp"), 'C', 80, 0},   {QStringLiteral("oddelenie"), 'C', 35, 0}};
    numbered("mj", 10, 'C', 5, 0);
    layout += QList<dbf::Field>{
        {QStringLiteral("DatVystav"), 'C', 10, 0}, {QStringLiteral("Text"), 'C', 254, 0},
        {QStringLiteral("Text1"), 'C', 254, 0},    {QStringLiteral("Text2"), 'C', 254, 0},
        {QStringLiteral("Text3"), 'C', 254, 0},    {QStringLiteral("Ucet"), 'C', 6, 0},
        {QStringLiteral("meno"), 'C', 40, 0},      {QStringLiteral("icodod"), 'C', 15, 0},
        {QStringLiteral("dicodod"), 'C', 15, 0},   {QStringLiteral("vybavuje"), 'C', 100, 0},
        {QStringLiteral("odberatel"), 'C', 30, 0}, {QStringLiteral("telefon"), 'C', 20, 0},
        {QStringLiteral("email"), 'C', 40, 0},     {QStringLiteral("pozn"), 'C', 80, 0},
        {QStringLiteral("rok"), 'C', 4, 0},        {QStringLiteral("zdroj"), 'C', 30, 0}};
    ASSERT_EQ(layout.size(), 97);

    os::setDriveRoot(u'c', folder());
    QDir().mkpath(os::mapPath(QStringLiteral("c:\\tlac\\hrmtlac")));
    {
        dbf::Table t;
        ASSERT_TRUE(t.create(os::mapPath(QStringLiteral("c:\\tlac\\hrmtlac\\hrmtlac")), layout)) << t.errorString().toStdString();
        ASSERT_TRUE(t.append());
        const QList<std::pair<const char *, QVariant>> values = {
            {"priezv", QStringLiteral("Kancelária Plus s.r.o.")}, {"ulica", QStringLiteral("Hlavná 45")},
            {"pscmesto", QStringLiteral("040 01 Košice")},        {"cislo", 17},
            {"predmet1", QStringLiteral("Kancelársky papier A4, 80 g")}, {"mnozstvo1", 20.0},
            {"mj1", QStringLiteral("bal")},                       {"jcena1", 3.95},
            {"spolu1", 79.0},                                     {"predmet3", QStringLiteral("Perá guľôčkové modré")},
            {"mnozstvo3", 50.0},                                  {"mj3", QStringLiteral("ks")},
            {"jcena3", 0.45},                                     {"spolu3", 22.5},
            {"p_dan", 101.5},                                     {"DPH", 16.92},
            {"bezDPH", 84.58},                                    {"DatVystav", QStringLiteral("08.01.2026")},
            {"DodLehota", QStringLiteral("do 14 dní")},           {"meno", QStringLiteral("Mária Kováčová")},
            {"odberatel", QStringLiteral("Ing. Jozef Baláž, starosta")}, {"rok", QStringLiteral("2026")},
            {"icodod", QStringLiteral("46123457")},               {"oddelenie", QStringLiteral("Obec Vzorová, IČO: 00318922")},
            {"Text", QString(QStringLiteral("Tovar dodajte na podateľňu obecného úradu v pracovných dňoch. ").repeated(3))}};
        for (const auto &[name, value] : values)
            ASSERT_TRUE(t.put(QString::fromLatin1(name), value)) << name;
        ASSERT_TRUE(t.close());
    }
    report::Report r;
    ASSERT_TRUE(r.open(shipped("Objed/Objednavka.rpt"))) << r.errorText().toStdString();
    ASSERT_TRUE(r.run()) << r.errorText().toStdString();
    ASSERT_EQ(r.pageCount(), 1);
    r.renderPage(0, 100).save((testpaths::binaryDir() + QStringLiteral("/report_order.png"))); // for a look

    EXPECT_EQ(linesOfKind(r, report::BandKind::Title), QStringList(QStringLiteral("Objednávka č. 17/2026")));
    const QStringList header = linesOfKind(r, report::BandKind::ReportHeader);
    ASSERT_GE(header.size(), 5);
    // The supplier on the left, the buyer (the office, and who orders) on the right.
    EXPECT_EQ(text(header[1]), "Kancelária Plus s.r.o. Obec Vzorová, IČO: 00318922");
    EXPECT_EQ(text(header[2]), "Hlavná 45 Objednáva: Ing. Jozef Baláž, starosta");
    EXPECT_EQ(text(header[4]), "IČO: 46123457");
    // The two used item lines, numbered as on the order; the empty second line is left out.
    EXPECT_EQ(linesText(linesOfKind(r, report::BandKind::Detail)),
              linesText({QStringLiteral("1 Kancelársky papier A4, 80 g 20.00 bal 3.95 79.00"),
                         QStringLiteral("3 Perá guľôčkové modré 50.00 ks 0.45 22.50")}));
    // The order's stored total, not a sum of the lines printed.
    EXPECT_TRUE(linesOfKind(r, report::BandKind::Total).isEmpty());
    const QStringList footer = linesOfKind(r, report::BandKind::ReportFooter);
    ASSERT_GE(footer.size(), 3);
    EXPECT_EQ(text(footer[0]), "Spolu s DPH 101.50");
    EXPECT_EQ(text(footer[1]), "z toho DPH 16.92");
    EXPECT_EQ(text(footer[2]), "bez DPH 84.58");
    // The long text part goes on in further lines instead of being cut.
    EXPECT_TRUE(footer.join(u' ').contains(
        QString(QStringLiteral("Tovar dodajte na podateľňu obecného úradu v pracovných dňoch. ").repeated(3)).trimmed()));
}
