// The year generator: a consistent year of orders, budget, suppliers, invoices and postings,
// the same for the same seed, added after what an office holds.

#include "support/office_fixture.h"
#include "yeargen.h"

#include <QProcess>
#include <QTemporaryDir>
#include "support/test_paths.h"

namespace {

class YearGenerator : public OfficeFixture {
protected:
    // A past year, whole: its orders are old enough to be invoiced whatever today is.
    officedata::YearNames officeNames() const override { return officedata::YearNames::forYear(2025); }

    yeargen::Summary generate(int orders, quint32 seed = 20091)
    {
        yeargen::Options options;
        options.orders = orders;
        options.year = year().toInt();
        options.seed = seed;
        yeargen::Summary summary;
        QString error;
        EXPECT_TRUE(yeargen::generate(folder(), options, &summary, &error)) << error.toStdString();
        return summary;
    }
    QString orders() const { return "objednavky" + suffix(); }
};

TEST_F(YearGenerator, OrdersWithTheirBudgetLinesSuppliersAndInvoices)
{
    const yeargen::Summary s = generate(200);
    EXPECT_EQ(s.orders, 200);
    EXPECT_EQ(count(orders()), 200);
    EXPECT_EQ(value("select count(distinct cislo) from " + orders()).toInt(), 200);
    EXPECT_EQ(value("select count(distinct tmst) from " + orders()).toInt(), 200);
    EXPECT_EQ(count("rozp2004", "rok='" + year() + "'"), s.budgetLines);
    EXPECT_EQ(count("ADRESAR"), s.suppliers);
    EXPECT_EQ(count("predpisy"), s.invoices);
    EXPECT_EQ(count("trans_ro" + year()), s.postings);
    EXPECT_GT(s.invoices, 0);
    EXPECT_GT(s.postings, 0);

    const QString o = orders() + ".";
    // Every order names an existing supplier and budget line of the year.
    EXPECT_EQ(count(orders(), "not exists (select 1 from ADRESAR a where a.ID_ADR=cast(" + o
                                  + "rodcis as int) and a.ICO_ORG=" + o + "ico_rc)"),
              0);
    EXPECT_EQ(count(orders(), "not exists (select 1 from rozp2004 r where r.rok='" + year() + "' and r.pol="
                                  + o + "pol and r.hs=" + o + "hs and r.od=" + o + "od and r.sk=" + o
                                  + "sk and r.tr=" + o + "tr and r.pt=" + o + "pt and r.ucet=" + o
                                  + "ucet and r.zdroj=" + o + "zdroj and r.kodeu=" + o + "kodeu)"),
              0);
    // Sums: the total is the line totals', the paid sum the paid invoices', the remainder
    // what is not paid.
    EXPECT_EQ(count(orders(), "abs(p_dan - (spolu1+spolu2+spolu3+spolu4+spolu5+spolu6+spolu7+spolu8"
                              "+spolu9+spolu10)) > 0.001"),
              0);
    EXPECT_EQ(count(orders(), "abs(uhrfakt - coalesce((select sum(p.uhradene) from predpisy p where p.objed="
                              "cast(" + o + "cislo as varchar(20))), 0)) > 0.001"),
              0);
    EXPECT_EQ(count(orders(), "abs(zvysp_dan - (p_dan - uhrfakt)) > 0.001"), 0);
    EXPECT_EQ(count("predpisy", "objed not in (select cast(cislo as varchar(20)) from " + orders() + ")"), 0);
    // The budget's drawing is its postings'.
    const QString postings = "coalesce((select sum(sumaro) from trans_ro" + year()
                             + " where STAVro in ('N','V','U') and EKro=pol and HSro=hs and ANAro=ucet"
                               " and ZDROJro=zdroj and PROGro=kodeu and ODro=od), 0)";
    EXPECT_EQ(count("rozp2004", "rok='" + year() + "' and abs(cerp_rs - " + postings + ") > 0.001"), 0);
    EXPECT_EQ(count("rozp2004", "rok='" + year() + "' and cerp_rs > ru"), 0);
}

TEST_F(YearGenerator, TheSameSeedGivesTheSameYear)
{
    generate(60);
    const QString total = value("select sum(p_dan) from " + orders()).toString();
    const QString names = value("select max(priezvisko) from " + orders()).toString();

    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    const struct {
        quint32 seed;
        bool same;
    } cases[] = {{20091, true}, {7, false}};
    for (const auto &c : cases) {
        const QString office = other.filePath(QString::number(c.seed));
        yeargen::Options options;
        options.orders = 60;
        options.year = year().toInt();
        options.seed = c.seed;
        QString error;
        ASSERT_TRUE(yeargen::generate(office, options, nullptr, &error)) << error.toStdString();
        sql::Connection connection(officedata::systemSettings(office));
        ASSERT_TRUE(connection.connect());
        sql::Select s(connection, "select sum(p_dan), max(priezvisko) from " + orders());
        ASSERT_TRUE(s.execute());
        EXPECT_EQ(s.value(1).toString() == total && s.value(2).toString() == names, c.same) << c.seed;
    }
}

class YearGeneratorOnDemo : public DemoOfficeFixture {};

TEST_F(YearGeneratorOnDemo, AddsAfterWhatTheOfficeHolds)
{
    yeargen::Options options;
    options.orders = 30;
    options.year = year().toInt();
    QString error;
    ASSERT_TRUE(yeargen::generate(folder(), options, nullptr, &error)) << error.toStdString();
    const QString orders = "objednavky" + suffix();
    EXPECT_EQ(count(orders), 36);
    EXPECT_EQ(value("select min(cislo) from " + orders + " where vystavovatel='Generátor'").toInt(), 7);
    EXPECT_EQ(value("select count(distinct tmst) from " + orders).toInt(), 36);
    EXPECT_EQ(count("ADRESAR", "ID_ADR <= 12"), 12);
    EXPECT_EQ(value("select count(distinct ID_ADR) from ADRESAR").toInt(), count("ADRESAR"));
    EXPECT_EQ(value("select count(distinct idvl) from predpisy").toInt(), count("predpisy"));
    EXPECT_EQ(value("select count(distinct IDdc) from trans_dc" + year()).toInt(), count("trans_dc" + year()));
}

TEST(YearGeneratorTool, CreatesAnOfficeForAnotherYear)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString office = dir.filePath("office");
    QProcess p;
    p.start(testpaths::binaryDir() + "/tools/yeargen/yeargen",
            {"--orders", "50", "--year", "2025", office});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("50 orders"));
    sql::Connection connection(officedata::systemSettings(office));
    ASSERT_TRUE(connection.connect());
    sql::Select s(connection, "select count(*) from objednavky2025");
    ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    EXPECT_EQ(s.value(1).toInt(), 50);
    // Issue dates lie in the year asked for.
    sql::Select dates(connection, "select count(*) from objednavky2025 where DatVystav not like '%.2025'");
    ASSERT_TRUE(dates.execute());
    EXPECT_EQ(dates.value(1).toInt(), 0);

    QProcess bad;
    bad.start(testpaths::binaryDir() + "/tools/yeargen/yeargen", {"--orders", "x", office});
    ASSERT_TRUE(bad.waitForFinished(60000));
    EXPECT_EQ(bad.exitCode(), 2);
}

} // namespace
