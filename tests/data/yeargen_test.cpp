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

// Rows of a select on a connection to the office, each row's columns joined by '|'.
QStringList rows(const sql::ConnectionSettings &settings, const QString &select)
{
    sql::Connection connection(settings);
    EXPECT_TRUE(connection.connect());
    sql::Select s(connection, select);
    EXPECT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    QStringList out;
    if (s.recCount() > 0)
        for (s.first(); !s.eof(); s.next()) {
            QStringList columns;
            for (int i = 1; i <= s.fieldCount(); ++i)
                columns << s.value(i).toString().trimmed();
            out << columns.join(u'|');
        }
    return out;
}

// Shared payments: each kind made as many times as the summary says, each payment reaching
// the documents it says (of its own partner), and the office otherwise the very office made
// without them from the same seed.
TEST_F(YearGenerator, SharedPaymentsOfEachKindInAnOtherwiseEqualYear)
{
    const struct {
        int asked, contractAndOrder, lists, numbers;
    } cases[] = {{1, 1, 0, 0}, {50, 17, 17, 16}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain");
    yeargen::Options options;
    options.orders = 200;
    options.year = year().toInt();
    yeargen::Summary without;
    QString error;
    ASSERT_TRUE(yeargen::generate(plain, options, &without, &error)) << error.toStdString();
    EXPECT_EQ(without.sharedPayments(), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        const QString shared = dir.filePath(QString::number(c.asked));
        options.sharedPayments = c.asked;
        yeargen::Summary withShares;
        ASSERT_TRUE(yeargen::generate(shared, options, &withShares, &error)) << error.toStdString();
        EXPECT_EQ(withShares.contractAndOrder, c.contractAndOrder);
        EXPECT_EQ(withShares.listsOfOrders, c.lists);
        EXPECT_EQ(withShares.sharedNumbers, c.numbers);

        const sql::ConnectionSettings sys = officedata::systemSettings(shared), acc = officedata::accountingSettings(shared);
        const QString o = orders(), z = "dod_zmluvy" + suffix(), r = "rozne" + suffix();
        const auto number = [&](const sql::ConnectionSettings &on, const QString &select) {
            return rows(on, select).value(0).toInt();
        };
        // Invoices naming an order and a contract: the contract is the partner's, on the
        // order's line, and the order names it too; every contract is one of theirs.
        const QStringList both = rows(acc, "select objed, zmluva, ico from predpisy where zmluva<>'' and objed<>''");
        EXPECT_EQ(both.size(), c.contractAndOrder);
        EXPECT_EQ(number(sys, "select count(*) from " + z), c.contractAndOrder);
        for (const QString &invoice : both) {
            const QStringList f = invoice.split(u'|');
            EXPECT_EQ(number(sys, "select count(*) from " + o + " d join " + z + " k on k.cislo=d.zmluva and k.rodcis=d.rodcis"
                                  " and k.pol=d.pol and k.hs=d.hs and k.od=d.od and k.zdroj=d.zdroj where d.cislo=" + f[0]
                                  + " and d.zmluva='" + f[1] + "' and d.rodcis='" + f[2] + "'"),
                      1) << invoice.toStdString();
        }
        // Invoices naming a list: two orders, both the partner's; no other invoice names one.
        const QStringList lists = rows(acc, "select objed, ico from predpisy where objed like '%,%'");
        EXPECT_EQ(lists.size(), c.lists);
        for (const QString &invoice : lists) {
            const QStringList f = invoice.split(u'|');
            const QStringList numbers = f[0].split(u',');
            ASSERT_EQ(numbers.size(), 2) << invoice.toStdString();
            EXPECT_NE(numbers[0], numbers[1]);
            EXPECT_EQ(number(sys, "select count(*) from " + o + " where cislo in (" + f[0] + ") and rodcis='" + f[1] + "'"), 2)
                << invoice.toStdString();
        }
        // Miscellaneous documents: each of a paid order's number and partner, on its line.
        const QStringList misc = rows(sys, "select cislo, rodcis, pol, hs from " + r);
        EXPECT_EQ(misc.size(), c.numbers);
        for (const QString &document : misc) {
            const QStringList f = document.split(u'|');
            EXPECT_EQ(number(sys, "select count(*) from " + o + " where cislo=" + f[0] + " and rodcis='" + f[1] + "' and pol='" + f[2]
                                  + "' and hs='" + f[3] + "' and uhrfakt<>0"),
                      1) << document.toStdString();
            EXPECT_EQ(number(acc, "select count(*) from predpisy where objed='" + f[0] + "' and ico='" + f[1] + "' and uhradene<>0"), 1);
        }

        // The rest is the plain year's: the same orders (their contract aside), invoices (their
        // document columns aside), postings and budget; the documents changed are the payments'.
        const sql::ConnectionSettings plainSys = officedata::systemSettings(plain), plainAcc = officedata::accountingSettings(plain);
        const QString orderColumns = "select cislo, tmst, rodcis, p_dan, uhrfakt, zvysp_dan, pol, hs, od, zdroj from " + o + " order by cislo";
        EXPECT_EQ(rows(sys, orderColumns), rows(plainSys, orderColumns));
        const QString invoiceColumns = "select idvl, ico, sk_tot, uhradene, stavuhr from predpisy order by idvl";
        EXPECT_EQ(rows(acc, invoiceColumns), rows(plainAcc, invoiceColumns));
        for (const QString &select : QStringList{"select IDPOLro, sumaro, EKro, HSro, STAVro from trans_ro" + year() + " order by IDPOLro",
                                      QStringLiteral("select pol, hs, ru, cerp_rs from rozp2004 order by pol, hs, od, zdroj")})
            EXPECT_EQ(rows(acc, select), rows(plainAcc, select));
        const QStringList invoices = rows(acc, "select objed, zmluva from predpisy order by idvl");
        const QStringList plainInvoices = rows(plainAcc, "select objed, zmluva from predpisy order by idvl");
        ASSERT_EQ(invoices.size(), plainInvoices.size());
        int changed = 0;
        for (int i = 0; i < invoices.size(); ++i)
            changed += invoices[i] != plainInvoices[i];
        EXPECT_EQ(changed, c.contractAndOrder + c.lists);
        EXPECT_EQ(number(sys, "select count(*) from " + o + " where zmluva<>''"), c.contractAndOrder);
        EXPECT_EQ(number(plainSys, "select count(*) from " + o + " where zmluva<>''"), 0);
    }
}

// Unshared: the documents of the shared payments asked for (the same contracts and
// miscellaneous documents as a shared year's), none of them sharing a payment: the invoices
// are the plain year's to the document columns, and no miscellaneous document bears an order's
// number.
TEST_F(YearGenerator, AnUnsharedYearHasTheSharedOnesDocumentsAndThePlainOnesInvoices)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    yeargen::Options options;
    options.orders = 200;
    options.year = year().toInt();
    QString error;
    const QString plain = dir.filePath("plain"), shared = dir.filePath("shared"), unshared = dir.filePath("unshared");
    ASSERT_TRUE(yeargen::generate(plain, options, nullptr, &error)) << error.toStdString();
    options.sharedPayments = 50;
    ASSERT_TRUE(yeargen::generate(shared, options, nullptr, &error)) << error.toStdString();
    options.unshared = true;
    yeargen::Summary made;
    ASSERT_TRUE(yeargen::generate(unshared, options, &made, &error)) << error.toStdString();
    EXPECT_EQ(made.contractAndOrder, 17);
    EXPECT_EQ(made.sharedNumbers, 16);

    const auto sys = [](const QString &f) { return officedata::systemSettings(f); };
    const auto acc = [](const QString &f) { return officedata::accountingSettings(f); };
    const QString o = orders(), z = "dod_zmluvy" + suffix(), r = "rozne" + suffix();
    const QString invoices = "select idvl, objed, zmluva, ico, sk_tot, uhradene from predpisy order by idvl";
    EXPECT_EQ(rows(acc(unshared), invoices), rows(acc(plain), invoices));
    for (const QString &select : QStringList{"select cislo, rodcis, p_dan, pol, hs from " + z + " order by tmst", "select zmluva from " + o + " order by cislo",
                                  "select rodcis, p_dan, pol, hs from " + r + " order by tmst"})
        EXPECT_EQ(rows(sys(unshared), select), rows(sys(shared), select)) << select.toStdString();
    EXPECT_EQ(rows(sys(unshared), "select count(*) from " + r + " d join " + o + " o on ltrim(rtrim(d.cislo))=convert(varchar(20), o.cislo)"),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(rows(sys(unshared), "select count(*) from " + r + " where cislo like 'R%'"), QStringList{QStringLiteral("16")});
}

// Framework contracts: for each number asked, a contract of one partner named in `zmluva` of
// that many paid invoices, each naming its own order in `objed`, the orders the partner's, under
// the contract and on as many lines, each invoice's posting on its order's line; beside it the
// partner's paid invoice naming a list of one of those orders and a number no order has. The
// office otherwise the one made without them: the same orders, amounts and lines.
TEST_F(YearGenerator, FrameworkContractsOfTheShapeAskedInAnOtherwiseEqualYear)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain"), framed = dir.filePath("framed");
    yeargen::Options options;
    options.orders = 300;
    options.year = year().toInt();
    QString error;
    yeargen::Summary without, with;
    ASSERT_TRUE(yeargen::generate(plain, options, &without, &error)) << error.toStdString();
    options.frameworkContracts = {5, 12};
    ASSERT_TRUE(yeargen::generate(framed, options, &with, &error)) << error.toStdString();
    EXPECT_EQ(with.frameworkContracts, (QList<int>{5, 12}));
    EXPECT_TRUE(without.frameworkContracts.isEmpty());

    const sql::ConnectionSettings sys = officedata::systemSettings(framed), acc = officedata::accountingSettings(framed);
    const QString o = orders(), z = "dod_zmluvy" + suffix();
    const auto number = [&](const sql::ConnectionSettings &on, const QString &select) { return rows(on, select).value(0).toInt(); };
    const QStringList contracts = rows(sys, "select cislo, rodcis from " + z + " order by cislo");
    ASSERT_EQ(contracts.size(), 2);
    QStringList partners;
    for (int c = 0; c < contracts.size(); ++c) {
        const QString contract = contracts[c].section(u'|', 0, 0), partner = contracts[c].section(u'|', 1, 1);
        SCOPED_TRACE(contract.toStdString());
        const int n = options.frameworkContracts[c];
        partners << partner;
        const QStringList invoices = rows(acc, "select idvl, objed, ico, uhradene, stavuhr from predpisy where zmluva='" + contract + "'");
        ASSERT_EQ(invoices.size(), n);
        QStringList numbers;
        for (const QString &invoice : invoices) {
            const QStringList f = invoice.split(u'|');
            EXPECT_FALSE(f[1].contains(u',')) << invoice.toStdString();
            EXPECT_EQ(f[2], partner);
            EXPECT_NE(f[3].toDouble(), 0.0);
            EXPECT_EQ(f[4], "U");
            numbers << f[1];
            // The order it names: the partner's, under the contract; the posting on its line.
            EXPECT_EQ(number(sys, "select count(*) from " + o + " where cislo=" + f[1] + " and rodcis='" + partner + "' and zmluva='" + contract + "'"), 1);
            const QStringList line = rows(sys, "select pol, hs, ucet, zdroj, od from " + o + " where cislo=" + f[1]);
            ASSERT_EQ(line.size(), 1);
            const QStringList l = line[0].split(u'|');
            EXPECT_EQ(rows(acc, "select r.EKro, r.HSro, r.ANAro, r.ZDROJro, r.ODro, d.ICOdc from trans_dc" + year() + " d join trans_ro" + year()
                                    + " r on r.IDPOLro=d.IDdc where d.IDPAR='" + f[0] + "'"),
                      QStringList{line[0] + u'|' + partner})
                << l.join(u' ').toStdString();
        }
        numbers.removeDuplicates();
        EXPECT_EQ(numbers.size(), n);
        EXPECT_EQ(number(sys, "select count(*) from " + o + " where zmluva='" + contract + "'"), n);
        EXPECT_EQ(number(sys, "select count(*) from (select distinct pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu from " + o + " where zmluva='"
                                  + contract + "') t"),
                  n);
        // The list: one of those orders and a number no order has, paid by the partner.
        const QStringList lists = rows(acc, "select objed, uhradene from predpisy where ico='" + partner + "' and objed like '%,%'");
        ASSERT_EQ(lists.size(), 1);
        const QStringList listed = lists[0].section(u'|', 0, 0).split(u',');
        ASSERT_EQ(listed.size(), 2);
        EXPECT_TRUE(numbers.contains(listed[0])) << lists[0].toStdString();
        EXPECT_EQ(number(sys, "select count(*) from " + o + " where cislo=" + listed[1]), 0);
        EXPECT_NE(lists[0].section(u'|', 1, 1).toDouble(), 0.0);
    }
    EXPECT_NE(partners[0], partners[1]);

    // The rest is the plain year's: the same orders, amounts and lines; the invoices and
    // postings the plain year's and the two lists' with theirs.
    const sql::ConnectionSettings plainSys = officedata::systemSettings(plain), plainAcc = officedata::accountingSettings(plain);
    const QString orderColumns = "select cislo, tmst, p_dan, uhrfakt, zvysp_dan, pol, hs, od, zdroj, kodeu from " + o + " order by cislo";
    EXPECT_EQ(rows(sys, orderColumns), rows(plainSys, orderColumns));
    const QString others = "select cislo, rodcis, priezvisko, zmluva from " + o + " where zmluva not like 'RZ%' order by cislo";
    const QStringList plainOthers = rows(plainSys, "select cislo, rodcis, priezvisko, zmluva from " + o + " where cislo not in ("
                                                       + rows(sys, "select cislo from " + o + " where zmluva like 'RZ%'").join(u',') + ") order by cislo");
    EXPECT_EQ(rows(sys, others), plainOthers);
    const QString invoiceColumns = "select idvl, sk_tot, uhradene, stavuhr from predpisy where objed not like '%,%' order by idvl";
    EXPECT_EQ(rows(acc, invoiceColumns), rows(plainAcc, invoiceColumns));
    EXPECT_EQ(with.invoices, without.invoices + 2);
    EXPECT_EQ(with.postings, without.postings + 2);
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
