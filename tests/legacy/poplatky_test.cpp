// The fee register's money rules on a real database: instalment split, calendar rebuild,
// payment distribution, arrears/penalty/fine/interest updates, tax objects and sums.
// Expected amounts are worked out by hand from the register's rules.

#include "legacy_fixture.h"

#include "core/TabulkyRoka.h"
#include "core/UTILITY.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Runs the fee register's update routines against database tables and compares the rows they leave
// with fixed amounts. Tests seed calendar rows with kalendar() and payments with platba(), set
// host variables through premNastav(), call a routine and read columns back through spl(), num()
// or count(). Amounts come from the objects in byt and the payments in uhrady and end up in
// splatky, penale, pokuty, nedopl and byt itself, while calendar changes are journalled in
// p_zurnal. Host variables, the G_ globals and the boxes kept by presenter_ are shared state, so
// tests with several cases reset what the next call depends on.
class FeeTest : public LegacyFixture {
protected:
    // A calendar row of taxpayer `rodcis` with four instalments and zero amounts above.
    void kalendar(int rodcis, const QString &pocet, std::array<double, 4> spl, double uhrady = 0, double ulava = 0)
    {
        // The sum fills both suma and povspl through the repeated %3, so a relief passed in ulava
        // is stored but not taken off: four times 300 with a relief of 100 still gives 1200 in
        // both columns. The key is 'T' plus rodcis, so a test that wants another calendar for the
        // same taxpayer deletes the old one first.
        double suma = 0;
        for (double s : spl)
            suma += s;
        // splzvysok is written as 0 even though the instalments are open, and uhrady is taken as
        // given without any row in uhrady. Only a distribution run brings these columns in line
        // with the payments.
        QString cols = QStringLiteral("tmst,rodcis,ks,prav,pocet,suma,povspl,uhrady,preplatok,splzvysok,ulava,urokcelkom");
        QString vals = QStringLiteral("'T%1','%1','10001','.F.','%2',%3,%3,%4,0,0,%5,0")
                           .arg(rodcis)
                           .arg(pocet)
                           .arg(suma, 0, 'f', 2)
                           .arg(uhrady, 0, 'f', 2)
                           .arg(ulava, 0, 'f', 2);
        // The row gets all twelve instalment pairs, and spl and splzvys start equal, so no
        // instalment looks paid yet. Positions 5 to 12 hold 0 rather than NULL.
        for (int i = 1; i <= 12; ++i) {
            cols += QStringLiteral(",spl%1,splzvys%1").arg(i);
            const double s = i <= 4 ? spl[i - 1] : 0;
            vals += QStringLiteral(",%1,%1").arg(s, 0, 'f', 2);
        }
        // A failed ASSERT inside a helper leaves only the helper; the calling test runs on. When
        // later amounts look absurd, check first whether this insert was reported as failed.
        ASSERT_TRUE(exec(QStringLiteral("insert into splatky (") + cols + QStringLiteral(") values (") + vals + QStringLiteral(")")));
    }
    void platba(int rodcis, int rodcis1, const char *druh, double suma, const char *okruh = "DA", const char *ks = "10001")
    {
        // The payment lands in uhrady and nothing else moves: the calendar, penalty or object row
        // changes only when the test calls the matching update routine. The kind in druh decides
        // which debt it pays: '6' and blank the tax, '5' an advance, '7' penalties, '8' fines, '9'
        // arrears, '4' interest.
        ASSERT_TRUE(exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,druh,suma,datuhr) values (%1,%2,'%3','%4','%5',%6,'01.03.2026')")
                             .arg(rodcis)
                             .arg(rodcis1)
                             .arg(QLatin1String(ks))
                             .arg(QLatin1String(okruh))
                             .arg(QLatin1String(druh))
                             .arg(suma, 0, 'f', 2)));
    }
    double spl(const char *column, int rodcis = 7)
    {
        // The filter is the taxpayer alone, without the register code, so the reading is only
        // clear while the taxpayer has a single calendar row.
        return num(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from splatky where rodcis=") + QString::number(rodcis));
    }
    QString text(const QString &select) { return value(select).toString().trimmed(); }
};

// ---------------------------------------------------------------------------------------
// Instalment split

struct SplitCase {
    // An empty pocet asks the split to choose the count itself from the tax and the limits;
    // expectedCount is then the code it must write back to G_POCETSPL.
    const char *pocet;
    double dan;
    bool danZNehn;
    const char *prav;
    std::array<double, 4> expected;
    const char *expectedCount;
};

// All instalments but the last are rounded to whole units and the last takes the rest, so the
// parts add up to the tax: 1001 in four is 250.25, giving 250 three times and 251. Code 'z' leaves
// the first instalment empty and takes 20 %, 30 % and the rest, so 1005 gives 201, 302 and 502.
TEST_F(FeeTest, InstalmentSplitByCountCode)
{
    const SplitCase cases[] = {
        {"1", 750, false, ".F.", {750, 0, 0, 0}, "1"},
        {"2", 1001, false, ".F.", {501, 500, 0, 0}, "2"},     // 500.5 rounds half away from zero
        {"3", 100, false, ".F.", {33, 33, 34, 0}, "3"},
        {"4", 1001, false, ".F.", {250, 250, 250, 251}, "4"},
        {"7", 1000, false, ".F.", {143, 143, 143, 143}, "7"}, // 6 x 143, the seventh 142
        {"z", 1000, false, ".F.", {0, 200, 300, 500}, "z"},
        {"z", 1005, false, ".F.", {0, 201, 302, 502}, "z"},   // 301.5 rounds up
        {"", 500, true, ".T.", {500, 0, 0, 0}, "1"},          // legal person, threshold 500
        {"", 501, true, ".T.", {125, 125, 125, 126}, "4"},
        {"", 501, true, ".F.", {501, 0, 0, 0}, "1"},          // natural person, threshold 800
    };
    // G_PLIMIT applies to '.T.' and G_FLIMIT to '.F.'. A tax equal to the limit stays in one
    // instalment: 500 against 500 gives count 1, 501 gives 4, and the same 501 against 800 stays
    // at 1.
    premNastav(QStringLiteral("G_PLIMIT"), QVariantList{500.0});
    premNastav(QStringLiteral("G_FLIMIT"), QVariantList{800.0});
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(std::string(c.pocet) + " " + std::to_string(c.dan));
        // G_DANZNEHN is on only in the cases with an empty code, where the count is chosen from
        // the limits. Cases with an explicit code run with it off.
        premNastav(QStringLiteral("G_DANZNEHN"), c.danZNehn);
        // The split overwrites this variable with the count it settled on, so it has to be set
        // again before each call; otherwise an empty code would arrive as the previous case's
        // result.
        premNastav(QStringLiteral("G_POCETSPL"), QLatin1String(c.pocet));
        // Zeroing the twelve sums keeps one case's amounts from passing for the next one's. After
        // 125, 125, 125, 126 the following case expects 501 and three zeros, which must not depend
        // on what was there before.
        QVariantList zero;
        for (int i = 0; i < 12; ++i)
            zero << 0.0;
        premNastav(QStringLiteral("G_SUMASPL"), zero);
        ASSERT_TRUE(ZISTISUMY1(c.dan, QLatin1String(c.prav)));
        // The list counts from 0 while instalments count from 1, so s[3] is the fourth instalment
        // and index 6, used further down, is the seventh.
        const QVariantList s = prem(QStringLiteral("G_SUMASPL")).toList();
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(s[i].toDouble(), c.expected[i]) << "instalment " << i + 1;
        EXPECT_EQ(prem(QStringLiteral("G_POCETSPL")).toString(), QLatin1String(c.expectedCount));
    }
    // The seven-instalment split keeps the rest in the seventh.
    premNastav(QStringLiteral("G_DANZNEHN"), false);
    // Run again because the table compares only the first four instalments, and its last case has
    // left count 1 and other sums behind.
    premNastav(QStringLiteral("G_POCETSPL"), QStringLiteral("7"));
    ASSERT_TRUE(ZISTISUMY1(1000, QStringLiteral(".F.")));
    // 1000 / 7 is 142.86 and rounds to 143; six of those make 858, which leaves 142 for the
    // seventh.
    EXPECT_DOUBLE_EQ(prem(QStringLiteral("G_SUMASPL")).toList()[6].toDouble(), 142);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
}

TEST_F(FeeTest, InvalidCountCodeIsRefused)
{
    // 'o' marks a deferred tax in a calendar row but is no count the split can work with, and 13
    // lies just past the twelve instalment columns. The presenter is cleared in each round so that
    // the size check proves exactly one box per refusal.
    for (const char *pocet : {"o", "", "13", "x"}) {
        presenter_.clear();
        premNastav(QStringLiteral("G_POCETSPL"), QLatin1String(pocet));
        EXPECT_FALSE(ZISTISUMY1(100, QStringLiteral(".F.")));
        ASSERT_EQ(presenter_.boxes().size(), 1u);
        EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Splátky: Neplatný počet splátok(1-12,z)"));
    }
}

// ---------------------------------------------------------------------------------------
// Calendar rebuild

TEST_F(FeeTest, NewCalendarInPropertyTaxRegisterRoundsTheTaxUpAndJournals)
{
    // 600.30 and 400.10 make 1000.40, and the calendar must hold 1001: ordinary rounding would
    // give 1000. The cents are dropped before the split, which therefore shares out 1001 as 250,
    // 250, 250, 251.
    hostKalendara();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',600.30)"));
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,2,'10001',400.10)")); // 1000.40 in all
    premNastav(QStringLiteral("DBEVIDPOPL"), QVariantMap{{QStringLiteral("PRIEZVISKO"), QStringLiteral("Kováč")},
                                                         {QStringLiteral("PRAV"), QStringLiteral(".F.")}});
    // The taxpayer has no calendar row yet, so this call takes the insert path: count, dates, name
    // and key are filled in, not just amounts.
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
    EXPECT_EQ(count(QStringLiteral("splatky")), 1);
    EXPECT_DOUBLE_EQ(spl("suma"), 1001);
    EXPECT_DOUBLE_EQ(spl("povspl"), 1001);
    EXPECT_EQ(value(QStringLiteral("select pocet from splatky")).toString().trimmed(), QStringLiteral("4"));
    const double expected[] = {250, 250, 250, 251};
    // With no payment booked, the remainder of an instalment equals the instalment itself. A new
    // row with splzvys left at 0 would look fully paid.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_DOUBLE_EQ(spl(QStringLiteral("spl%1").arg(i).toLatin1().constData()), expected[i - 1]);
        EXPECT_DOUBLE_EQ(spl(QStringLiteral("splzvys%1").arg(i).toLatin1().constData()), expected[i - 1]);
    }
    EXPECT_EQ(value(QStringLiteral("select datspl3 from splatky")).toString().trimmed(), QStringLiteral("31.05.2026"));
    EXPECT_EQ(value(QStringLiteral("select priezv from splatky")).toString().trimmed(), QStringLiteral("Kováč"));
    // The key is a date and time followed by a three-digit counter, and the first calendar made in
    // a second gets 001.
    EXPECT_TRUE(value(QStringLiteral("select tmst from splatky")).toString().trimmed().endsWith(QStringLiteral(":001")));
    // The journal entry carries the rounded tax in saldo and kind 'N' for a new calendar;
    // recomputing an existing row is journalled as 'U'.
    EXPECT_EQ(count(QStringLiteral("p_zurnal"), QStringLiteral("cinnost='N' and skupina='P' and objekt='splatky' and saldo=1001 and kod='NOVAK' and rodcis=7")), 1);
}

// The new calendar's row, read back by column name: every column holds what the calendar
// gives it, whatever order the fee register's table keeps its columns in.
TEST_F(FeeTest, NewCalendarRowHoldsEveryColumnWhateverTheTablesColumnOrder)
{
    // An insert that lists values by position would still pass on a table in its usual column
    // order. Running the same call on a reversed table shows whether values are tied to column
    // names.
    hostKalendara();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',1001)"));
    premNastav(QStringLiteral("DBEVIDPOPL"), QVariantMap{{QStringLiteral("PRIEZVISKO"), QStringLiteral("Kováč")},
                                                         {QStringLiteral("PRAV"), QStringLiteral(".F.")}});
    // The type of the expected value picks the comparison later on: doubles are compared as
    // numbers, the rest as trimmed text. A count such as pocet is text, so it is written "4" and
    // not 4.
    QList<std::pair<QString, QVariant>> expected = {
        {"rodcis", 7.0}, {"oznacenie", ""}, {"ks", "10001"}, {"prav", ".F."}, {"suma", 1001.0}, {"povspl", 1001.0},
        {"pocet", "4"},  {"rok", "2026"},   {"priezv", "Kováč"},
    };
    const double splatky[] = {250, 250, 250, 251};
    for (int i = 1; i <= 12; ++i) {
        const QString n = QString::number(i);
        const double s = i <= 4 ? splatky[i - 1] : 0;
        expected.append({{"spl" + n, s}, {"splzvys" + n, s}});
        expected.append({"datspl" + n, i <= 4 ? QStringLiteral("31.0%1.2026").arg(i + 2) : QString()});
        expected.append({{"uhr" + n, 0.0}, {"datuhr" + n, ""}, {"doklad" + n, ""}, {"pen" + n, 0.0}, {"urok" + n, 0.0},
                         {"zvys" + n, 0.0}});
    }
    expected.append({{"uhrady", 0.0},     {"preplatok", 0.0},  {"splzvysok", 0.0}, {"uzavrete", ".F."},
                     {"urokcelkom", 0.0}, {"urokuhrady", 0.0}, {"urokzvysok", 0.0}, {"poznamka", ""},
                     {"ulava", 0.0},      {"zaloha", 0.0},     {"datzmeny", ""},    {"odpis", 0.0}});

    // The table as the fee register makes it, then with its columns in the reverse order.
    const QStringList order = columns(QStringLiteral("splatky"));
    // The one column missing from the list is tmst, whose value depends on the clock and is
    // checked by its two ends. The list has 9 + 12 x 9 + 12 = 129 entries against 130 columns, so
    // a column added to the table stops the test here until its expected value is listed.
    ASSERT_EQ(order.size(), expected.size() + 1);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed columns" : "the script's columns");
        if (reversed) {
            // The split is on a comma followed by a line break, so a comma within one column's
            // definition does not cut it in two.
            QStringList definitions = ddlStlpcov(QStringLiteral("splatky"), {}).split(QStringLiteral(",\n"));
            std::reverse(definitions.begin(), definitions.end());
            ASSERT_TRUE(exec(QStringLiteral("drop table splatky")));
            ASSERT_TRUE(exec(QStringLiteral("create table splatky (") + definitions.join(u',') + u')'));
            // Dropping the table took its indexes with it; the unique index on tmst is made again
            // so that the reversed table refuses duplicate keys.
            ASSERT_TRUE(exec(QStringLiteral("create unique index splatky_tmst on splatky(tmst)")));
            // Proves that the table really is reversed. Without this check a rebuild that kept the
            // old order would turn the second pass into a repeat of the first.
            ASSERT_EQ(columns(QStringLiteral("splatky")).first(), QStringLiteral("odpis"));
        }
        ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
        ASSERT_EQ(count(QStringLiteral("splatky")), 1);
        EXPECT_TRUE(text(QStringLiteral("select tmst from splatky")).startsWith(QStringLiteral("2026.03.01 ")));
        EXPECT_TRUE(text(QStringLiteral("select tmst from splatky")).endsWith(QStringLiteral(":001")));
        for (const auto &[column, want] : expected) {
            SCOPED_TRACE(column.toStdString());
            const QVariant got = value(QStringLiteral("select ") + column + QStringLiteral(" from splatky"));
            ASSERT_TRUE(got.isValid());
            // A NULL would read as 0 or as empty text and so match many of the expected values;
            // this check is what tells a column left out of the insert from one set to nothing.
            EXPECT_FALSE(got.isNull());
            if (want.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            else
                EXPECT_EQ(got.toString().trimmed(), want.toString());
        }
        exec(QStringLiteral("delete from splatky"));
    }
}

TEST_F(FeeTest, NewCalendarOutsidePropertyTaxFailsAndWritesNothing)
{
    // Taxpayer 7 has a taxed object but no calendar row, hence no count to take over, and the run
    // ends with the split's own refusal. The false result must come with neither a calendar nor a
    // journal row.
    objekty();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',100)"));
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    EXPECT_FALSE(AKTPOCETSPLATOK(QStringLiteral("7")));
    EXPECT_EQ(count(QStringLiteral("splatky")), 0);
    EXPECT_EQ(count(QStringLiteral("p_zurnal")), 0);
    ASSERT_FALSE(presenter_.boxes().empty());
    EXPECT_EQ(presenter_.captionsAndTexts().back(), QStringLiteral("Splátky: Neplatný počet splátok(1-12,z)"));
}

TEST_F(FeeTest, ChangedTaxRecomputesTheRowAndRedistributesPayments)
{
    objekty();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',100)"));
    // The old calendar holds 900 and the object now 100. Only the count 3 is taken over from the
    // row; 100 in three gives 33, 33 and the rest, 34.
    kalendar(7, QStringLiteral("3"), {300, 300, 300, 0});
    platba(7, 1, "6", 50);
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    // One call does both steps: it rewrites the instalments and then spends the payments on the
    // new ones. Distributing over the old amounts would leave 250 open in the first instalment
    // instead of 0.
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
    EXPECT_DOUBLE_EQ(spl("suma"), 100);
    EXPECT_DOUBLE_EQ(spl("spl1"), 33);
    EXPECT_DOUBLE_EQ(spl("spl2"), 33);
    EXPECT_DOUBLE_EQ(spl("spl3"), 34);
    EXPECT_DOUBLE_EQ(spl("spl4"), 0);
    // 50 paid: the first instalment in full, 17 of the second.
    EXPECT_DOUBLE_EQ(spl("uhrady"), 50);
    EXPECT_DOUBLE_EQ(spl("splzvys1"), 0);
    EXPECT_DOUBLE_EQ(spl("splzvys2"), 16);
    EXPECT_DOUBLE_EQ(spl("splzvys3"), 34);
    EXPECT_DOUBLE_EQ(spl("splzvysok"), 50);
    // saldo records the new tax, not the difference from the old 900.
    EXPECT_EQ(count(QStringLiteral("p_zurnal"), QStringLiteral("cinnost='U' and saldo=100")), 1);
}

TEST_F(FeeTest, CalendarLeftAloneWhenUnchangedDeferredOrDeclined)
{
    objekty();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',900)"));
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});

    // Three times 300 equals the tax of 900, so there is nothing to rewrite. True here means that
    // no error occurred, not that the row was changed.
    kalendar(7, QStringLiteral("3"), {300, 300, 300, 0});
    EXPECT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7")));
    EXPECT_EQ(count(QStringLiteral("p_zurnal")), 0);

    // The tax now differs from the calendar's 900, so the code 'o' alone holds the rewrite back.
    // The call still succeeds and tells the user with a box.
    exec(QStringLiteral("update byt set p_dan=1200"));
    exec(QStringLiteral("update splatky set pocet='o'"));
    EXPECT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(spl("suma"), 900);
    EXPECT_EQ(presenter_.captionsAndTexts().back(),
              QStringLiteral("Var.symbol:7: Odložená daň - je možná iba manuálna zmena splátkového kalendára"));

    // The count is valid again and the tax still differs, which leaves the user's No as the only
    // reason for keeping 900. Declining is also a success, so a caller cannot learn from the
    // result whether the calendar was rewritten.
    exec(QStringLiteral("update splatky set pocet='3'"));
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("R")});
    presenter_.answer(gui::Answer::No);
    EXPECT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(spl("suma"), 900);
    EXPECT_EQ(count(QStringLiteral("p_zurnal")), 0);
}

TEST_F(FeeTest, TaxBelowMinimumGivesAZeroCalendarAndReliefIsRecorded)
{
    objekty();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',3)"));
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    // A tax of 3 lies under the limit of 5 and is charged as 0. The existing row stays and is set
    // to zero; it is not deleted.
    premNastav(QStringLiteral("G_DANLIMIT"), QVariantList{5.0});
    kalendar(7, QStringLiteral("1"), {100, 0, 0, 0});
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
    EXPECT_DOUBLE_EQ(spl("suma"), 0);

    // A relief of 100 on a tax of 1000: povspl keeps the full tax, the calendar the rest.
    exec(QStringLiteral("delete from splatky"));
    exec(QStringLiteral("update byt set p_dan=1000"));
    // The starting sum of 1200 differs from the wanted 900, so the call has something to rewrite.
    // The relief is read from the row's ulava: 1000 - 100 = 900, and a quarter of that is 225.
    kalendar(7, QStringLiteral("4"), {300, 300, 300, 300}, 0, 100);
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
    EXPECT_DOUBLE_EQ(spl("povspl"), 1000);
    EXPECT_DOUBLE_EQ(spl("suma"), 900);
    EXPECT_DOUBLE_EQ(spl("spl4"), 225);
}

TEST_F(FeeTest, NonNumericTaxpayerKeyNeverReachesTheStatement)
{
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    // The key is passed as text, so a value that is not a plain number has to be turned down
    // before it can become part of a condition. The caller sees false.
    EXPECT_FALSE(AKTPOCETSPLATOK(QStringLiteral("7 or 1=1")));
    EXPECT_EQ(count(QStringLiteral("splatky")), 0);
}

// ---------------------------------------------------------------------------------------
// Payment distribution

struct DistCase {
    // rest holds the expected splzvys1 to splzvys4 and splzvysok their sum, as in 0 + 0 + 150 +
    // 251 = 401. A negative rest means an overpayment.
    const char *pocet;
    std::array<double, 4> spl;
    std::array<double, 3> payments; // kind '6', kind ' ', kind '6' (split to show cents add up)
    std::array<double, 4> rest;
    double splzvysok;
};

TEST_F(FeeTest, PaymentsAreSpentOnInstalmentsInOrder)
{
    // In the first case 600 covers two instalments of 250 and 100 of the third, leaving 150 and
    // 251. With 1100 paid on 1001, the 99 too much stays as a negative rest in the last
    // instalment. For 'z' the empty first instalment takes nothing, so 200 settles the second.
    const DistCase cases[] = {
        {"4", {250, 250, 250, 251}, {300.10, 200.20, 99.70}, {0, 0, 150, 251}, 401},
        {"4", {250, 250, 250, 251}, {1000, 100, 0}, {0, 0, 0, -99}, -99},
        {"4", {250, 250, 250, 251}, {1000, 1, 0}, {0, 0, 0, 0}, 0},
        {"4", {250, 250, 250, 251}, {0, 0, 0}, {250, 250, 250, 251}, 1001},
        {"z", {0, 200, 300, 500}, {200, 0, 0}, {0, 0, 300, 500}, 800},
    };
    // Distribution must not depend on the kind of register, so the same cases and the same results
    // run with G_DANZNEHN on and off.
    for (bool danZNehn : {true, false}) {
        for (const DistCase &c : cases) {
            SCOPED_TRACE(std::string(c.pocet) + " paid " + std::to_string(c.payments[0] + c.payments[1] + c.payments[2])
                         + (danZNehn ? " property" : " other"));
            // Calendar and payments both go before each case: the helper would reuse key T7, and
            // payments left in uhrady would add to the next case's total.
            exec(QStringLiteral("delete from splatky"));
            exec(QStringLiteral("delete from uhrady"));
            kalendar(7, QLatin1String(c.pocet), c.spl);
            // A zero means that no payment row is made at all, so the case with three zeros also
            // covers a taxpayer who has paid nothing for the tax.
            if (c.payments[0] != 0)
                platba(7, 1, "6", c.payments[0]);
            if (c.payments[1] != 0)
                platba(7, 1, " ", c.payments[1]);
            if (c.payments[2] != 0)
                platba(7, 1, "6", c.payments[2]);
            // Payments that never count for the tax here.
            platba(7, 1, "5", 1000);              // an advance, advances off
            platba(7, 1, "6", 1000, "XX");        // another ledger
            platba(7, 1, "6", 1000, "DA", "20002"); // another register code
            platba(8, 1, "6", 1000);              // another taxpayer
            premNastav(QStringLiteral("G_DANZNEHN"), danZNehn);
            AKTUALIZUJSPLATKY(QStringLiteral("7"), false);
            for (int i = 1; i <= 4; ++i)
                EXPECT_DOUBLE_EQ(spl(QStringLiteral("splzvys%1").arg(i).toLatin1().constData()), c.rest[i - 1]) << "instalment " << i;
            // EXPECT_DOUBLE_EQ tolerates only the last few bits, so a cent lost or gained while
            // adding 300.10, 200.20 and 99.70 would fail here.
            EXPECT_DOUBLE_EQ(spl("splzvysok"), c.splzvysok);
        }
    }
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
}

TEST_F(FeeTest, AdvancesCountWhenTheRegisterSaysSo)
{
    kalendar(7, QStringLiteral("4"), {250, 250, 250, 251});
    platba(7, 1, "6", 400);
    platba(7, 1, "5", 200);
    // Kind '5' is left out of the tax payments unless this switch is on. With it, 400 + 200 = 600
    // is spent and 1001 - 600 = 401 stays open.
    premNastav(QStringLiteral("G_ZALOHA_DO_DANE"), true);
    AKTUALIZUJSPLATKY(QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(spl("uhrady"), 600);
    EXPECT_DOUBLE_EQ(spl("splzvysok"), 401);
}

TEST_F(FeeTest, ReadOnlyUserChangesNothing)
{
    kalendar(7, QStringLiteral("4"), {250, 250, 250, 251});
    platba(7, 1, "6", 600);
    exec(QStringLiteral("insert into penale values (7,1,'10001',100,0,0)"));
    platba(7, 1, "7", 30);
    // The flag is raised only after the data is in place. Without it the two calls would write 600
    // into uhrady and 70 into the penalty's zvysok, so the zeros below prove that both were held
    // back.
    G_READ_ONLY_USER = true;
    AKTUALIZUJSPLATKY(QStringLiteral("7"));
    AKTUALIZUJPENALE(7);
    EXPECT_DOUBLE_EQ(spl("uhrady"), 0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from penale")), 0);

    // Nor does the calendar change for a changed tax: refused with a box.
    objekty();
    // 2000 differs from the calendar's 1001, so the call gets as far as wanting to write. Unlike
    // an unchanged calendar, a blocked one returns false.
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',2000)"));
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    EXPECT_FALSE(AKTPOCETSPLATOK(QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(spl("suma"), 1001);
    EXPECT_DOUBLE_EQ(spl("spl1"), 250);
    EXPECT_EQ(count(QStringLiteral("p_zurnal")), 0);
    ASSERT_FALSE(presenter_.boxes().empty());
    EXPECT_EQ(presenter_.captionsAndTexts().back(), QStringLiteral("Upozornenie: Používateľ má právo len na čítanie - zápis je blokovaný"));
}

TEST_F(FeeTest, SevenInstalmentCalendarWritesEveryInstalmentAndTheTaxAsTotal)
{
    objekty();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',1000)"));
    // The helper fills only four instalments, so the sum is 400 and the row counts as changed. The
    // count 7 is what the rewrite keeps.
    kalendar(7, QStringLiteral("7"), {100, 100, 100, 100});
    // What an earlier, longer calendar left above the count.
    exec(QStringLiteral("update splatky set spl8=60,spl9=60,spl12=60,datspl5='01.01.2020',datspl6='01.01.2020',datspl8='01.01.2020'"));
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    // The host supplies dates for instalments 5 and 7 and none for 6, so both sources of a date
    // occur in one calendar: the host's value first, the row's own as a fallback.
    premNastav(QStringLiteral("G_DATSPL5"), QVariantList{QStringLiteral("30.07.2026")});
    premNastav(QStringLiteral("G_DATSPL7"), QVariantList{QStringLiteral("30.09.2026")});
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
    for (int i = 1; i <= 12; ++i) {
        // Six times 143 plus 142 is 1000. Positions 8 to 12 must go back to 0, or the 60s left
        // there would count as instalments on top of the tax.
        const double expected = i <= 6 ? 143 : i == 7 ? 142 : 0;
        EXPECT_DOUBLE_EQ(spl(QStringLiteral("spl%1").arg(i).toLatin1().constData()), expected) << "instalment " << i;
        EXPECT_DOUBLE_EQ(spl(QStringLiteral("splzvys%1").arg(i).toLatin1().constData()), expected) << "remainder " << i;
    }
    EXPECT_DOUBLE_EQ(spl("suma"), 1000);
    EXPECT_DOUBLE_EQ(spl("splzvysok"), 1000);
    // Dates: the host's where it gives one, the row's own where not, none above the count.
    EXPECT_EQ(text(QStringLiteral("select datspl5 from splatky")), QStringLiteral("30.07.2026"));
    EXPECT_EQ(text(QStringLiteral("select datspl6 from splatky")), QStringLiteral("01.01.2020"));
    EXPECT_EQ(text(QStringLiteral("select datspl7 from splatky")), QStringLiteral("30.09.2026"));
    EXPECT_EQ(text(QStringLiteral("select datspl8 from splatky")), QString());
    EXPECT_EQ(count(QStringLiteral("p_zurnal"), QStringLiteral("cinnost='U' and saldo=1000")), 1);
}

TEST_F(FeeTest, CalendarsMadeInOneSecondGetTheirOwnKeys)
{
    hostKalendara();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',1000)"));
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (8,1,'10001',400)"));
    // Other taxpayers' calendars hold the keys with counter 001 of this second and the next two.
    const QTime now = QTime::currentTime();
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(exec(QStringLiteral("insert into splatky (tmst,rodcis,ks,suma,spl1) values ('2026.03.01 %1:001',%2,'10001',5,5)")
                             .arg(now.addSecs(k).toString(QStringLiteral("HH:mm:ss")))
                             .arg(91 + k)));
    premNastav(QStringLiteral("DBEVIDPOPL"), QVariantMap{{QStringLiteral("PRAV"), QStringLiteral(".F.")}});
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("8"))) << boxes();
    // Three rows put there beforehand and two new ones give five different keys. A key maker that
    // did not look for taken counters would collide on 001.
    EXPECT_EQ(value(QStringLiteral("select count(distinct tmst) from splatky")).toInt(), 5);
    EXPECT_EQ(count(QStringLiteral("p_zurnal"), QStringLiteral("cinnost='N'")), 2);
    // Equal counts would not show crossed links, so the join asks for the key and the taxpayer
    // together.
    EXPECT_EQ(value(QStringLiteral("select count(*) from p_zurnal z where exists (select * from splatky s where s.tmst=z.tmstpov "
                                   "and s.rodcis=z.rodcis)"))
                  .toInt(),
              2); // each journal row names its own calendar

    // A later recomputation of one taxpayer changes that taxpayer's row alone.
    exec(QStringLiteral("update byt set p_dan=2000 where rodcis=7"));
    // Rewriting by a shared or repeated key would spill over into other rows; taxpayer 8 and the
    // three rows above 90 hold amounts of their own that would give this away.
    ASSERT_TRUE(AKTPOCETSPLATOK(QStringLiteral("7"))) << boxes();
    EXPECT_DOUBLE_EQ(spl("suma", 7), 2000);
    EXPECT_DOUBLE_EQ(spl("suma", 8), 400);
    EXPECT_EQ(count(QStringLiteral("splatky"), QStringLiteral("rodcis>90 and suma=5 and spl1=5")), 3);
}

TEST_F(FeeTest, FailedObjectReadIsNoTaxOfZero)
{
    objekty();
    // The first table reads well and gives 1200, the second does not exist. A partial sum would
    // look like a real tax, so the reading as a whole must count as failed.
    G_FEE_TABLES = {QStringLiteral("byt"), QStringLiteral("chyba_tabulka")};
    G_FEE_LIST = {1, 1};
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',1200)"));
    kalendar(7, QStringLiteral("3"), {300, 300, 300, 0});
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    // The caller's own open work on the write connection.
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("insert into p_zurnal (tmstpov,kod,rodcis) values ('x','HOST',7)")));

    // Starts as true so that the false below can only come from the call. The returned 0 alone
    // cannot be told from a taxpayer without objects, which is why callers have to look at the
    // flag.
    bool ok = true;
    EXPECT_DOUBLE_EQ(SUMADANZOBJEKTOV(7, &ok), 0);
    EXPECT_FALSE(ok);
    presenter_.clear();
    EXPECT_FALSE(AKTPOCETSPLATOK(QStringLiteral("7")));
    EXPECT_DOUBLE_EQ(spl("suma"), 900);
    EXPECT_DOUBLE_EQ(spl("spl1"), 300);
    ASSERT_FALSE(presenter_.boxes().empty());
    EXPECT_EQ(presenter_.captionsAndTexts().back(),
              QStringLiteral("Splátky: Daň z objektov sa nepodarilo zistiť - splátkový kalendár sa nemení"));
    // Committing what is still open shows that the caller's row survived: the failed call must not
    // roll back work it did not start. The second count shows that it added no journal entry of
    // its own.
    G_SHELL->COMMIT();
    EXPECT_EQ(count(QStringLiteral("p_zurnal"), QStringLiteral("kod='HOST'")), 1);
    EXPECT_EQ(count(QStringLiteral("p_zurnal")), 1);
}

TEST_F(FeeTest, FailingStepLeavesTheAmountsAsTheyWere)
{
    objekty();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan,uhrp_dan,zvysp_dan) values (7,1,'10001',1200,11,1189)"));
    // 123 paid, 77 open and 1 on the first instalment do not fit the payment of 600 or each other.
    // Any step that ran and was not undone would replace them with sensible amounts.
    kalendar(7, QStringLiteral("3"), {300, 300, 300, 0}, 123);
    exec(QStringLiteral("update splatky set splzvysok=77,splzvys1=1"));
    platba(7, 1, "6", 600);
    premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
    // The arrears step of every chain below fails on its first statement.
    ASSERT_TRUE(exec(QStringLiteral("drop table nedopl")));

    struct Case {
        const char *what;
        bool danZNehn;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"distribution", true, [] { return AKTUALIZUJSPLATKY(QStringLiteral("7")); }},
        {"calendar", true, [] { return AKTPOCETSPLATOK(QStringLiteral("7")); }},
        {"objects", false, [] { return AKTUALIZUJPOPLATOK(7); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        presenter_.clear();
        // The switches send overpaid arrears to the calendar for the first two chains and to the
        // objects for the third, so that the arrears step takes part in the chain under test.
        premNastav(QStringLiteral("G_DANZNEHN"), c.danZNehn);
        premNastav(QStringLiteral("G_PREPL_DO_DANE"), c.danZNehn);
        premNastav(QStringLiteral("G_PREPL_DO_POPLATKU"), !c.danZNehn);
        // The cases share one set of rows without reseeding. That works because each run must
        // leave them exactly as found, and a partial write would also show up in the cases after
        // it.
        EXPECT_FALSE(c.run());
        ASSERT_FALSE(presenter_.boxes().empty());
        EXPECT_EQ(presenter_.boxes().back().caption, QStringLiteral("Chyba pri zápise"));
        EXPECT_DOUBLE_EQ(spl("suma"), 900);
        EXPECT_DOUBLE_EQ(spl("spl1"), 300);
        EXPECT_DOUBLE_EQ(spl("uhrady"), 123);
        EXPECT_DOUBLE_EQ(spl("splzvysok"), 77);
        EXPECT_DOUBLE_EQ(spl("splzvys1"), 1);
        EXPECT_DOUBLE_EQ(num(QStringLiteral("select uhrp_dan from byt")), 11);
        EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysp_dan from byt")), 1189);
        EXPECT_EQ(count(QStringLiteral("p_zurnal")), 0);
    }
}

TEST_F(FeeTest, OverpaidArrearsCreditedToObjectsLeaveOtherRowsAlone)
{
    objekty();
    premNastav(QStringLiteral("G_PREPL_DO_POPLATKU"), true);
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan,preplatok) values (7,1,'10001',1000,0)"));
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan,preplatok) values (8,1,'10001',1000,0)"));
    // The values are rodcis, rodcis1, ks, the amount owed, paid, zvysok and preplatok. A debt of
    // 100 with 125 paid is overpaid by 25, which moves to the object's preplatok and brings zvysok
    // back to 0.
    exec(QStringLiteral("insert into nedopl values (7,1,'10001',100,0,0,0)"));
    platba(7, 1, "9", 125);
    // Overpaid rows outside the scope: another taxpayer's, and another register code's.
    exec(QStringLiteral("insert into nedopl values (8,1,'10001',100,140,-40,0)"));
    exec(QStringLiteral("insert into nedopl values (7,1,'20002',100,110,-10,0)"));
    ASSERT_TRUE(AKTUALIZUJNEDOPLATOK(7)) << boxes();
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from nedopl where rodcis=7 and ks='10001'")), 0);
    // 25 and not 35: the 10 overpaid under code 20002 belongs to the same taxpayer but must not be
    // credited here.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select preplatok from byt where rodcis=7")), 25);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select preplatok from nedopl where rodcis=8")), 0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from nedopl where rodcis=8")), -40);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select preplatok from nedopl where ks='20002'")), 0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select preplatok from byt where rodcis=8")), 0);
}

// ---------------------------------------------------------------------------------------
// Penalties, fines, interest, arrears

TEST_F(FeeTest, PenaltiesFinesAndInterestFromTheirPayments)
{
    // Payments are matched by taxpayer, second key and kind: 30 + 50 = 80 leaves 20 of the first
    // penalty. The second has no payments and must end with 0 paid and 100 open, not with NULL or
    // unchanged zeros.
    exec(QStringLiteral("insert into penale values (7,1,'10001',100,0,0)"));
    exec(QStringLiteral("insert into penale values (7,2,'10001',100,0,0)"));   // no payments
    exec(QStringLiteral("insert into pokuty values (7,1,' 10001',50.50,0,0)")); // code after blanks
    platba(7, 1, "7", 30);
    platba(7, 1, "7", 50);
    platba(7, 1, "7", 10, "XX"); // another ledger: not counted
    platba(7, 1, "8", 20.25);
    kalendar(7, QStringLiteral("1"), {100, 0, 0, 0});
    exec(QStringLiteral("update splatky set urokcelkom=40"));
    // Interest sits on the calendar row, which has no second key, so a payment under 99 still
    // counts: 40 - 15 = 25.
    platba(7, 99, "4", 15); // interest is matched without the second key
    AKTUALIZUJPENALE(7);
    AKTUALIZUJPOKUTU(7);
    AKTUALIZUJUROK(7);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select uhrady from penale where rodcis1=1")), 80);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from penale where rodcis1=1")), 20);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select uhrady from penale where rodcis1=2")), 0);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from penale where rodcis1=2")), 100);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from pokuty")), 30.25);
    EXPECT_DOUBLE_EQ(spl("urokuhrady"), 15);
    EXPECT_DOUBLE_EQ(spl("urokzvysok"), 25);
}

// The credit is limited by what the calendar has open. In nedopl it is stored as a negative
// number, and rest is the overpayment that found no room: 50 overpaid against 30 open gives -30,
// leaves -20 and puts 30 on the calendar. With two records the first is served first, so 60 open
// takes 40 and then 20.
struct CreditCase {
    double open;                  // what the calendar still has open
    std::array<double, 2> overpaid; // of records 1 and 2 (0: no record)
    std::array<double, 2> credit;   // nedopl.preplatok
    std::array<double, 2> rest;     // nedopl.zvysok
    double calendarCredit;          // splatky.preplatok
};

TEST_F(FeeTest, OverpaidArrearsAreCreditedToTheCalendar)
{
    const CreditCase cases[] = {
        {30, {50, 0}, {-30, 0}, {-20, 0}, 30},
        {80, {50, 0}, {-50, 0}, {0, 0}, 50},
        {0, {50, 0}, {0, 0}, {-50, 0}, 0},
        {60, {40, 40}, {-40, -20}, {0, -20}, 60},
    };
    premNastav(QStringLiteral("G_DANZNEHN"), true);
    premNastav(QStringLiteral("G_PREPL_DO_DANE"), true);
    for (const CreditCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.open));
        exec(QStringLiteral("delete from splatky"));
        exec(QStringLiteral("delete from nedopl"));
        exec(QStringLiteral("delete from uhrady"));
        // The open amount is set through uhrady: 1001 - 30 = 971 paid leaves 30. No payments of
        // the tax stand behind it.
        kalendar(7, QStringLiteral("4"), {250, 250, 250, 251}, 1001 - c.open);
        for (int r = 0; r < 2; ++r) {
            if (c.overpaid[r] == 0)
                continue;
            exec(QStringLiteral("insert into nedopl values (7,%1,'10001',100,0,0,0)").arg(r + 1));
            // Paying the debt of 100 plus the wanted excess makes the routine work out the
            // overpayment itself; the record starts with zvysok 0.
            platba(7, r + 1, "9", 100 + c.overpaid[r]);
        }
        AKTUALIZUJNEDOPLATOK(7);
        for (int r = 0; r < 2; ++r) {
            if (c.overpaid[r] == 0)
                continue;
            EXPECT_DOUBLE_EQ(num(QStringLiteral("select preplatok from nedopl where rodcis1=%1").arg(r + 1)), c.credit[r]);
            EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from nedopl where rodcis1=%1").arg(r + 1)), c.rest[r]);
        }
        EXPECT_DOUBLE_EQ(spl("preplatok"), c.calendarCredit);
    }
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
}

// ---------------------------------------------------------------------------------------
// Taxed objects

TEST_F(FeeTest, ObjectAmountsFromPaymentsFinesAndCredits)
{
    objekty();
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,1,'10001',1000)"));
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan) values (7,2,'10001',300)"));
    exec(QStringLiteral("insert into pokuty values (7,1,'10001',50,0,0)"));
    platba(7, 1, "6", 400);
    platba(7, 1, " ", 200);
    platba(7, 1, "8", 20);
    platba(7, 1, "5", 100);
    platba(7, 2, "6", 999, "DA", "20002"); // another code: not this object's
    // Object 1 has 400 + 200 paid on 1000 and 20 on a fine of 50, so 400 + 30 = 430 is owed in
    // spolu. The advance of 100 is left out while G_ZALOHA_DO_DANE is off.
    AKTUALIZUJPOPLATOK(7);
    auto byt = [this](const char *col, int r1 = 1) {
        return num(QStringLiteral("select ") + QLatin1String(col) + QStringLiteral(" from byt where rodcis1=") + QString::number(r1));
    };
    EXPECT_DOUBLE_EQ(byt("uhrp_dan"), 600);
    EXPECT_DOUBLE_EQ(byt("pokuty"), 50);
    EXPECT_DOUBLE_EQ(byt("uhrpok"), 20);
    EXPECT_DOUBLE_EQ(byt("zvysp_dan"), 400);
    EXPECT_DOUBLE_EQ(byt("zvyspok"), 30);
    EXPECT_DOUBLE_EQ(byt("spolu"), 430);
    EXPECT_DOUBLE_EQ(byt("uhrp_dan", 2), 0);
    EXPECT_DOUBLE_EQ(byt("zvysp_dan", 2), 300);

    // Counting the advance raises the paid amount to 700 and lowers the total to 300 + 30 = 330.
    // The call recomputes from the payments, so repeating it does not add them twice.
    premNastav(QStringLiteral("G_ZALOHA_DO_DANE"), true);
    AKTUALIZUJPOPLATOK(7);
    EXPECT_DOUBLE_EQ(byt("uhrp_dan"), 700);
    EXPECT_DOUBLE_EQ(byt("spolu"), 330);

    // Arrears overpaid by 25 move to the object.
    premNastav(QStringLiteral("G_ZALOHA_DO_DANE"), false);
    premNastav(QStringLiteral("G_PREPL_DO_POPLATKU"), true);
    exec(QStringLiteral("insert into nedopl values (7,1,'10001',100,0,0,0)"));
    platba(7, 1, "9", 125);
    // The object update also runs the arrears step, since nothing else is called here. The paid
    // amount is back at 600, so 1000 - 600 - 25 = 375, and with 30 of the fine 405.
    AKTUALIZUJPOPLATOK(7);
    EXPECT_DOUBLE_EQ(byt("preplatok"), 25);
    EXPECT_DOUBLE_EQ(byt("zvysp_dan"), 375);
    EXPECT_DOUBLE_EQ(byt("spolu"), 405);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from nedopl")), 0);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();

    // This name stands for no table to update, so the run passes it by. The 1 written into spolu
    // would turn into 405 if the objects were still recomputed.
    G_FEE_TABLES = {QStringLiteral("REGISTER")};
    exec(QStringLiteral("update byt set spolu=1"));
    AKTUALIZUJPOPLATOK(7);
    EXPECT_DOUBLE_EQ(byt("spolu"), 1);
}

// ---------------------------------------------------------------------------------------
// Sums and small helpers

TEST_F(FeeTest, PaymentsAreSummedByTaxpayerKindAndAdvance)
{
    platba(7, 1, "6", 100.10);
    platba(7, 1, " ", 200.20);
    platba(7, 1, "5", 50);
    platba(7, 2, "7", 5);
    platba(8, 1, "6", 1000);
    // Without a kind, 100.10 + 200.20 + 5 are added and the advance is left out. Asking for kind
    // '6' also brings in the payments with a blank kind, giving 300.30.
    EXPECT_DOUBLE_EQ(SUMAUHRAD(QStringLiteral("7")), 305.30);         // no advance, all other kinds
    EXPECT_DOUBLE_EQ(SUMAUHRAD(QStringLiteral("7"), QStringLiteral("6")), 300.30);
    premNastav(QStringLiteral("G_ZALOHA_DO_DANE"), true);
    EXPECT_DOUBLE_EQ(SUMAUHRAD(QStringLiteral("7"), QStringLiteral("6")), 350.30);
    EXPECT_DOUBLE_EQ(SUMAUHRAD(QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("2")), 5);
    // An empty taxpayer lifts that condition: 350.30 of taxpayer 7, advance included, plus 1000 of
    // taxpayer 8.
    EXPECT_DOUBLE_EQ(SUMAUHRAD(QVariant(), QStringLiteral("6")), 1350.30); // all taxpayers

    // With no records the list still has three entries, but the first is an invalid QVariant while
    // the second is 0. Code that reads the first directly has to allow for that; dvaRiadok turns
    // it into 0.
    const QVariantList bez = SUMANEDOPL(7);
    ASSERT_EQ(bez.size(), 3);
    EXPECT_FALSE(bez[0].isValid());
    EXPECT_DOUBLE_EQ(bez[1].toDouble(), 0);
    EXPECT_DOUBLE_EQ(dvaRiadok(SUMAPENALE(7), 1), 0);
    EXPECT_DOUBLE_EQ(dvaRiadok(SUMAPENALE(7), 2), 0);

    exec(QStringLiteral("insert into penale values (7,1,'10001',100,80,20)"));
    exec(QStringLiteral("insert into penale values (8,1,'10001',10,0,10)"));
    // dvaRiadok counts from 1: position 1 is the amount of 100 and position 2 the open 20, the
    // values found at indexes 0 and 1 of the list.
    EXPECT_DOUBLE_EQ(dvaRiadok(SUMAPENALE(7), 1), 100);
    EXPECT_DOUBLE_EQ(dvaRiadok(SUMAPENALE(7), 2), 20);
    EXPECT_DOUBLE_EQ(dvaRiadok(SUMAPENALE(), 1), 110); // the host's selection
    exec(QStringLiteral("insert into nedopl values (7,1,'10001',100,150,-50,0)"));
    const QVariantList n = SUMANEDOPL(7);
    EXPECT_DOUBLE_EQ(n[0].toDouble(), 100);
    EXPECT_DOUBLE_EQ(n[1].toDouble(), -50);

    EXPECT_DOUBLE_EQ(SUMADANZOBJEKTOV(7), 0); // no object tables named
    G_FEE_TABLES = {QStringLiteral("byt")};
    // G_FEE_LIST goes with G_FEE_TABLES entry by entry, so the two are set together and with equal
    // length.
    G_FEE_LIST = {1};
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan,zvysp_dan) values (7,1,'10001',100.10,50)"));
    exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan,zvysp_dan) values (7,2,'10001',200.20,0)"));
    EXPECT_DOUBLE_EQ(SUMADANZOBJEKTOV(7), 300.30);
    EXPECT_DOUBLE_EQ(dvaRiadok(SUMAPOPLATOK(7), 2), 50);
    // The second argument narrows the sum to one rodcis1, so only the object with 200.20 is left.
    EXPECT_DOUBLE_EQ(dvaRiadok(SUMAPOPLATOK(7, 2), 1), 200.20);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();

    SQL_SUMA s;
    EXPECT_EQ(s.UHRSUMA(), 0);
    EXPECT_TRUE(s.SELECTCHAR().isEmpty());
}

TEST_F(FeeTest, StatementPartsViewsAndObjectNames)
{
    // The blank before the condition stays when an order clause follows and is missing when the
    // condition ends the statement. Code comparing these texts has to expect both forms.
    EXPECT_EQ(ZISTIWHERE(QStringLiteral("select * from byt where rodcis=5 order by rodcis1")), QStringLiteral(" rodcis=5"));
    EXPECT_EQ(ZISTIWHERE(QStringLiteral("select * from byt where rodcis=5")), QStringLiteral("rodcis=5"));
    EXPECT_EQ(ZISTIWHERE(QStringLiteral("select * from byt")), QString());
    EXPECT_EQ(ZISTIORDER(QStringLiteral("select * from byt where rodcis=5 order by rodcis1")), QStringLiteral("rodcis1"));
    // The keywords are found in any case, but the returned text keeps its own spelling.
    EXPECT_EQ(ZISTIORDER(QStringLiteral("select * from byt Order By Rodcis1")), QStringLiteral("Rodcis1"));
    EXPECT_EQ(ZISTIORDER(QStringLiteral("select * from byt")), QString());
    EXPECT_TRUE(JEPOMOCNA(QStringLiteral("[Úhrady]")));
    EXPECT_FALSE(JEPOMOCNA(QStringLiteral("Úhrady")));
    EXPECT_TRUE(JEOBJEKT(QStringLiteral("garaze")));
    // A known object name may carry a digit at the end, while a shortened name or one with a
    // capital letter is not recognised.
    EXPECT_TRUE(JEOBJEKT(QStringLiteral("garaze2")));
    EXPECT_FALSE(JEOBJEKT(QStringLiteral("garaz")));
    EXPECT_FALSE(JEOBJEKT(QStringLiteral("Byt")));
}

TEST_F(FeeTest, JournalStartEntriesAreNumberedPerUser)
{
    for (int i = 1; i <= 7; ++i)
        exec(QStringLiteral("insert into p_zurnal values ('x','01.01.2026','10:00:00','NOVAK',0,'Š','Š','',%1,'10001')").arg(i));
    exec(QStringLiteral("insert into p_zurnal values ('x','01.01.2026','10:00:00','INY',0,'Š','Š','',50,'10001')"));
    // The variable says 1 but the user's rows already reach 7, so the next number must come from
    // the table: 8. The other user's 50 must not push it to 51.
    premNastav(QStringLiteral("G_MAXSTART"), 1);
    ASSERT_TRUE(P_ZURNAL(QStringLiteral("k"), QStringLiteral("NOVAK"), 7, QStringLiteral("Š"), QStringLiteral("Š"), QString(), 0));
    G_SHELL->COMMIT();
    EXPECT_EQ(prem(QStringLiteral("G_MAXSTART")).toInt(), 8);
    EXPECT_EQ(count(QStringLiteral("p_zurnal"), QStringLiteral("kod='NOVAK' and saldo=8 and ks='10001'")), 1);
    // An ordinary entry keeps the amount it was given in saldo and leaves the running number at 8.
    ASSERT_TRUE(P_ZURNAL(QStringLiteral("k"), QStringLiteral("NOVAK"), 7, QStringLiteral("U"), QStringLiteral("P"),
                         QStringLiteral("splatky"), 12.5));
    G_SHELL->COMMIT();
    EXPECT_EQ(prem(QStringLiteral("G_MAXSTART")).toInt(), 8);
    premNastav(QStringLiteral("G_ZURNAL"), false);
    EXPECT_FALSE(P_ZURNAL(QStringLiteral("k"), QStringLiteral("NOVAK"), 7, QStringLiteral("U"), QStringLiteral("P"),
                          QStringLiteral("splatky"), 1));
    // Seven seeded rows for one user, one for the other and two written by the calls make 10; the
    // refused third call adds nothing.
    EXPECT_EQ(count(QStringLiteral("p_zurnal")), 10);
}

} // namespace

namespace {

// Adds nothing to the base; it only groups the tests below under a suite name of their own.
class FeeSelectionTest : public FeeTest {};

TEST_F(FeeSelectionTest, WholeSelectionWithTheNoticeWindowAndTheTaxpayerContext)
{
    G_NOTICE_WINDOW = new INFOZNAM(G_SHELL);
    kalendar(7, QStringLiteral("4"), {250, 250, 250, 251});
    kalendar(8, QStringLiteral("2"), {100, 100, 0, 0});
    platba(7, 1, "6", 600);
    platba(8, 1, "6", 150);
    // Called without a taxpayer, the distribution covers the whole selection and must keep
    // payments apart: 600 of 1001 leaves 401 for taxpayer 7, while 150 on two instalments of 100
    // leaves 50 in the second for taxpayer 8.
    AKTUALIZUJSPLATKY();
    EXPECT_DOUBLE_EQ(spl("splzvysok", 7), 401);
    EXPECT_DOUBLE_EQ(spl("splzvys2", 8), 50);
    EXPECT_DOUBLE_EQ(spl("splzvysok", 8), 50);
    EXPECT_FALSE(G_NOTICE_WINDOW->isVisible()); // hidden at the end

    // The name is given 40 characters to show that the routine cuts it to 35.
    premNastav(QStringLiteral("OEVIDOKNOBR"), QVariantMap{{QStringLiteral("RODCIS"), 7},
                                                          {QStringLiteral("PRIEZVISKO"), QString(40, QLatin1Char('K'))},
                                                          {QStringLiteral("PRAV"), QStringLiteral(".F.")},
                                                          {QStringLiteral("ULICA"), QStringLiteral("Hlavná 1")}});
    EXPECT_TRUE(ZISTIIDENTUDAJE());
    EXPECT_EQ(G_TAXPAYER_NAME.size(), 35);
    EXPECT_EQ(G_FEE_KIND_CODE, QStringLiteral("10001"));
    EXPECT_EQ(prem(QStringLiteral("G_RODCIS")).toInt(), 7);
}

TEST_F(FeeSelectionTest, FailedStatementRollsBackAndCodesStayValues)
{
    // The table does not exist, so the statement itself fails and the user sees the write error.
    // The next case differs: there the name is rejected by its form, with a box of its own.
    G_FEE_TABLES = {QStringLiteral("chyba_tabulka")};
    AKTUALIZUJPOPLATOK(7);
    ASSERT_FALSE(presenter_.boxes().empty());
    EXPECT_EQ(presenter_.boxes().back().caption, QStringLiteral("Chyba pri zápise"));

    presenter_.clear();
    G_FEE_TABLES = {QStringLiteral("byt; drop table uhrady")};
    AKTUALIZUJPOPLATOK(7);
    EXPECT_EQ(presenter_.captionsAndTexts().at(0), QStringLiteral("Chyba: Neplatný názov tabuľky objektov: byt; drop table uhrady"));

    presenter_.clear();
    exec(QStringLiteral("insert into penale values (7,1,'10001',100,0,0)"));
    // The quotes must travel as part of the code's value. Such a code matches no record, so the
    // penalty keeps zvysok 0 instead of getting 100, and no box appears because the statement
    // remains valid.
    premNastav(QStringLiteral("G_INDKS"), QVariantList{QStringLiteral("1' or '1'='1")});
    AKTUALIZUJPENALE(7);
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select zvysok from penale")), 0); // not in scope: untouched
}

} // namespace
