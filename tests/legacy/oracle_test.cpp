// The fee steps against amounts worked out here from the seeded rows alone, in a register
// of two codes (10001 first, 10002 second): each step is run twice in a row, then over the
// host's whole selection, then again for each taxpayer, and every run must leave exactly
// the computed calendars, arrears and objects. A second run changes nothing.

#include "legacy_fixture.h"

#include "platform/rt/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Seeded rows.

struct Payment {
    // rodcis is the taxpayer and rodcis1 one of the taxpayer's objects. kspopl may have blanks
    // around the code, so it is compared through code5 and not directly.
    int rodcis;
    int rodcis1;
    const char *kspopl;
    const char *okruh;
    const char *druh;
    double suma;
};
struct Arrears {
    int rodcis;
    int rodcis1;
    const char *ks;
    double nedopl;
};
// A calendar as stored before the steps run. Unused instalments are 0 and must stand after the
// used ones, because the expected remainders look only at the next instalment to find out whether
// the current one is the last.
struct Calendar {
    int rodcis;
    const char *ks;
    const char *pocet;
    std::array<double, 4> spl;
    double ulava;
};
struct Object {
    int rodcis;
    int rodcis1;
    const char *ks;
    double pDan;
};
struct Fine {
    int rodcis;
    int rodcis1;
    const char *ks;
    double pokuta;
};

const char *const firstCode = "10001";

// The blanks go before the cut: " 10001" gives "10001", while cutting first would leave " 1000"
// and the payment would match no code.
QString code5(const char *ks) { return QString::fromLatin1(ks).trimmed().left(5); }
// Amounts are doubles, so sums and differences are brought back to cents before they are compared
// or carried on.
double r2(double v) { return rt::round(v, 2); }

// The payments of a taxpayer (and object, when rodcis1 > 0) under a code, of the kinds.
double paid(const std::vector<Payment> &payments, int rodcis, int rodcis1, const QString &code, const QString &kinds)
{
    // A rodcis1 of 0 takes in all objects of the taxpayer. The kind is looked up as a substring,
    // so "6 " accepts both "6" and a single blank, and an empty druh would match any kinds. In the
    // calendar test, taxpayer 7 under 10001 gets 300 + 250.50 = 550.50: the 999 fails on its
    // okruh, the 70, 150 and 90 on their kind.
    double sum = 0;
    for (const Payment &p : payments) {
        const QString okruh = QString::fromLatin1(p.okruh);
        if (p.rodcis == rodcis && (rodcis1 == 0 || p.rodcis1 == rodcis1) && code5(p.kspopl) == code
            && (okruh == u"DA" || okruh == u"PO") && kinds.contains(QLatin1String(p.druh)))
            sum += p.suma;
    }
    return r2(sum);
}

const QString taxKinds = QStringLiteral("6 "); // advances do not count in these registers

// ---------------------------------------------------------------------------------------
// Expected rows.

struct ExpectedCalendar {
    double suma = 0;
    std::array<double, 4> spl{};
    double uhrady = 0;
    // Credit taken over from overpaid arrears; it is spent on the instalments together with the
    // payments.
    double preplatok = 0;
    std::array<double, 4> zvys{};
    // The sum of the open remainders or, when money is left after the last instalment, that
    // surplus as a negative amount.
    double splzvysok = 0;
};
struct ExpectedArrears {
    double uhrady = 0;
    double zvysok = 0;
    // Zero or negative: the part of an overpayment that was passed on. It keeps nedopl - uhrady -
    // preplatok equal to zvysok, as in 40 - 100 + 20 = -40.
    double preplatok = 0;
};
struct ExpectedObject {
    double uhrpDan = 0, pokuty = 0, uhrpok = 0, preplatok = 0, zvyspDan = 0, zvyspok = 0, spolu = 0;
};

using Key = std::pair<int, int>; // (rodcis, rodcis1) or (rodcis, code)

// Arrears after their payments: another code's records are not the first code's steps'
// and stay as seeded.
ExpectedArrears paidArrears(const Arrears &a, const std::vector<Payment> &payments)
{
    if (code5(a.ks) != QLatin1String(firstCode))
        return {0, a.nedopl, 0};
    // The remainder goes below zero when more was paid than owed: 100 owed and 150 paid gives -50.
    // Passing that surplus on is left to the tests, since the two kinds of register do it
    // differently.
    const double uhrady = paid(payments, a.rodcis, a.rodcis1, code5(a.ks), QStringLiteral("9"));
    return {uhrady, r2(a.nedopl - uhrady), 0};
}

// Instalments of a tax by a count code "1" to "4".
std::array<double, 4> split(double tax, const QString &pocet)
{
    // The count must be 1 to 4. With 0 or unreadable text the last index would be -1, and above 4
    // the writes would leave the array.
    const int n = pocet.toInt();
    std::array<double, 4> s{};
    double sum = 0;
    for (int i = 0; i < n - 1; ++i) {
        // All instalments but the last are whole units and the last takes the rest, so the sum is
        // exactly the tax: 1001 in four gives 250, 250, 250 and 251. With a count of 1 the loop
        // does not run and the whole tax lands in the first.
        s[i] = rt::round(tax / n, 0);
        sum += s[i];
    }
    s[n - 1] = r2(tax - sum);
    return s;
}

// Shared tools of the oracle tests: seed writes the starting rows, cal, arr and obj read one
// amount back, and twice runs a step with its check. The tests compute the expected amounts from
// the same seed vectors and not from what the steps stored.
class FeeOracleTest : public LegacyFixture {
protected:
    void seed(const std::vector<Calendar> &calendars, const std::vector<Payment> &payments,
              const std::vector<Arrears> &arrears, const std::vector<Object> &objects, const std::vector<Fine> &fines)
    {
        // Numbers the calendars K1, K2 and so on, so that each row gets a tmst of its own.
        int key = 0;
        for (const Calendar &c : calendars) {
            double suma = 0;
            for (double s : c.spl)
                suma += s;
            // uhrady, preplatok and splzvysok start at 0 and povspl equals suma, so any other
            // value found later was written by a step.
            QString cols = QStringLiteral("tmst,rodcis,ks,prav,pocet,suma,povspl,uhrady,preplatok,splzvysok,ulava,urokcelkom");
            QString vals = QStringLiteral("'K%1',%2,'%3','.F.','%4',%5,%5,0,0,0,%6,0")
                               .arg(++key)
                               .arg(c.rodcis)
                               .arg(QLatin1String(c.ks), QLatin1String(c.pocet))
                               .arg(suma, 0, 'f', 2)
                               .arg(c.ulava, 0, 'f', 2);
            for (int i = 1; i <= 12; ++i) {
                cols += QStringLiteral(",spl%1,splzvys%1").arg(i);
                // The table has twelve instalments but the seed only four; the test on i keeps the
                // index inside the array and writes 0 for 5 to 12.
                vals += QStringLiteral(",%1,0").arg(i <= 4 ? c.spl[i - 1] : 0, 0, 'f', 2);
            }
            // A failed ASSERT leaves only seed, not the test that called it, so each caller checks
            // HasFatalFailure afterwards.
            ASSERT_TRUE(exec(QStringLiteral("insert into splatky (") + cols + QStringLiteral(") values (") + vals + QStringLiteral(")")));
        }
        for (const Payment &p : payments)
            ASSERT_TRUE(exec(QStringLiteral("insert into uhrady (rodcis,rodcis1,kspopl,okruh,druh,suma,datuhr) values (%1,%2,'%3','%4','%5',%6,'01.03.2026')")
                                 .arg(p.rodcis)
                                 .arg(p.rodcis1)
                                 .arg(QLatin1String(p.kspopl), QLatin1String(p.okruh), QLatin1String(p.druh))
                                 .arg(p.suma, 0, 'f', 2)));
        for (const Arrears &a : arrears)
            ASSERT_TRUE(exec(QStringLiteral("insert into nedopl values (%1,%2,'%3',%4,0,%4,0)")
                                 .arg(a.rodcis)
                                 .arg(a.rodcis1)
                                 .arg(QLatin1String(a.ks))
                                 .arg(a.nedopl, 0, 'f', 2)));
        for (const Object &o : objects)
            ASSERT_TRUE(exec(QStringLiteral("insert into byt (rodcis,rodcis1,ks,p_dan,uhrp_dan,pokuty,uhrpok,preplatok,zvysp_dan,zvyspok,spolu) "
                                            "values (%1,%2,'%3',%4,0,0,0,0,%4,0,%4)")
                                 .arg(o.rodcis)
                                 .arg(o.rodcis1)
                                 .arg(QLatin1String(o.ks))
                                 .arg(o.pDan, 0, 'f', 2)));
        for (const Fine &f : fines)
            ASSERT_TRUE(exec(QStringLiteral("insert into pokuty values (%1,%2,'%3',%4,0,%4)")
                                 .arg(f.rodcis)
                                 .arg(f.rodcis1)
                                 .arg(QLatin1String(f.ks))
                                 .arg(f.pokuta, 0, 'f', 2)));
    }

    // Every row of the fee tables the steps write, as text, for "nothing changed".
    QStringList snapshot()
    {
        QStringList rows;
        for (const char *table : {"splatky", "nedopl", "byt", "p_zurnal"}) {
            // Two snapshots are compared as lists, so the rows need a fixed order; without the
            // sort, unchanged rows could still come out as a difference.
            sql::Select select(db(), QStringLiteral("select * from ") + QLatin1String(table) + QStringLiteral(" order by 1,2,3"));
            EXPECT_TRUE(select.execute()) << table;
            for (bool row = select.first(); row; row = select.next()) {
                QStringList values;
                // Columns are counted from 1 here, hence the bound includes fieldCount.
                for (int i = 1; i <= select.fieldCount(); ++i)
                    values << select.value(i).toString();
                rows << QLatin1String(table) + u':' + values.join(u'|');
            }
        }
        return rows;
    }

    double cal(int rodcis, const char *ks, const QString &column)
    {
        // Taxpayer and code must identify one calendar, so a seed should hold at most one for each
        // such pair.
        return num(QStringLiteral("select ") + column + QStringLiteral(" from splatky where rodcis=%1 and ks='%2'").arg(rodcis).arg(QLatin1String(ks)));
    }
    double arr(int rodcis, int rodcis1, const char *ks, const char *column)
    {
        return num(QStringLiteral("select %1 from nedopl where rodcis=%2 and rodcis1=%3 and ks='%4'")
                       .arg(QLatin1String(column))
                       .arg(rodcis)
                       .arg(rodcis1)
                       .arg(QLatin1String(ks)));
    }
    double obj(const Object &o, const char *column)
    {
        return num(QStringLiteral("select %1 from byt where rodcis=%2 and rodcis1=%3 and ks='%4'")
                       .arg(QLatin1String(column))
                       .arg(o.rodcis)
                       .arg(o.rodcis1)
                       .arg(QLatin1String(o.ks)));
    }

    void checkArrears(const std::vector<Arrears> &arrears, std::map<Key, ExpectedArrears> &expected)
    {
        for (const Arrears &a : arrears) {
            SCOPED_TRACE("arrears " + std::to_string(a.rodcis) + "/" + std::to_string(a.rodcis1));
            // Indexing the map adds a zero entry for an unknown key, so expected has to be filled
            // for all the records before this runs; a forgotten one would be compared with zeros.
            const ExpectedArrears &e = expected[{a.rodcis, a.rodcis1}];
            EXPECT_DOUBLE_EQ(arr(a.rodcis, a.rodcis1, a.ks, "uhrady"), e.uhrady);
            EXPECT_DOUBLE_EQ(arr(a.rodcis, a.rodcis1, a.ks, "zvysok"), e.zvysok);
            EXPECT_DOUBLE_EQ(arr(a.rodcis, a.rodcis1, a.ks, "preplatok"), e.preplatok);
        }
    }

    // Runs the step twice: the second run must leave every row and the journal as the first
    // did, and ask nothing.
    void twice(const char *what, const std::function<void()> &step, const std::function<void()> &check)
    {
        SCOPED_TRACE(what);
        step();
        check();
        const QStringList after = snapshot();
        // Cleared between the runs, so that boxes from the first run are not held against the
        // second.
        presenter_.clear();
        step();
        EXPECT_EQ(snapshot(), after) << "the second run changed rows";
        EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
        // When the snapshots differ, this second check names the amounts that moved away from the
        // expected ones.
        check();
    }
};

// ---------------------------------------------------------------------------------------
// Property-tax register: calendars per code, payments per code, overpaid arrears of the
// first code credited to its calendars.

TEST_F(FeeOracleTest, FeeOracleCalendarsAndArrearsCreditsPerRegisterCode)
{
    hostKalendara();
    premNastav(QStringLiteral("G_INDKS"), QVariantList{QStringLiteral("10001"), QStringLiteral("10002")});
    premNastav(QStringLiteral("G_PREPL_DO_DANE"), true);
    premNastav(QStringLiteral("DBEVIDPOPL"), QVariantMap{{QStringLiteral("PRIEZVISKO"), QStringLiteral("Kováč")},
                                                         {QStringLiteral("PRAV"), QStringLiteral(".F.")}});

    const std::vector<Calendar> calendars = {
        {7, "10001", "4", {200, 200, 200, 200}, 101}, // tax changed to 1001, a relief of 101
        {7, "10002", "2", {190, 190, 0, 0}, 0},
        {8, "10001", "1", {500, 0, 0, 0}, 0},         // tax unchanged
        {8, "10002", "1", {120, 0, 0, 0}, 0},         // nothing paid under this code
    };
    const std::vector<Object> objects = {
        {7, 1, "10001", 600.30}, {7, 2, "10001", 400.10}, {7, 3, "10002", 380}, {8, 1, "10001", 500}, {8, 2, "10002", 120},
    };
    const std::vector<Payment> payments = {
        {7, 1, "10001", "DA", "6", 300},     {7, 1, " 10001", "PO", " ", 250.50}, {7, 2, "10002", "DA", "6", 200},
        {7, 1, "10001", "XX", "6", 999},     {7, 1, "10001", "DA", "5", 70},      {7, 1, "10001", "DA", "9", 150},
        {7, 2, "10001", "DA", "9", 90},      {7, 3, "10002", "DA", "9", 130},     {8, 1, "10001", "DA", "6", 480},
        {8, 1, "10001", "DA", "9", 100},
    };
    const std::vector<Arrears> arrears = {
        {7, 1, "10001", 100}, {7, 2, "10001", 60}, {7, 3, "10002", 100}, {8, 1, "10001", 40},
    };
    // The seed mixes rows that must count with rows that must not: a code with a leading blank, a
    // foreign okruh, and kinds that belong to arrears or to nothing computed here.
    seed(calendars, payments, arrears, objects, {});
    if (HasFatalFailure())
        return;

    // The oracle. The calendars of the first code are rebuilt from their objects' tax:
    // rounded up to whole units, less the relief, split by the count code.
    std::map<Key, ExpectedCalendar> expected;
    // The calendars come first because the credit below needs their suma and uhrady. Those of the
    // second code keep their seeded instalments and only get their payments: 7 under 10002 stays
    // at 190 + 190 with 200 paid.
    for (const Calendar &c : calendars) {
        ExpectedCalendar &e = expected[{c.rodcis, QString::fromLatin1(c.ks).toInt()}];
        e.spl = c.spl;
        if (code5(c.ks) == QLatin1String(firstCode)) {
            double tax = 0;
            for (const Object &o : objects)
                if (o.rodcis == c.rodcis && code5(o.ks) == code5(c.ks))
                    tax += o.pDan;
            // Rounding to cents before ceil keeps a tiny error in the sum of doubles from adding a
            // whole unit. For taxpayer 7, 600.30 + 400.10 = 1000.40 becomes 1001, less the relief
            // of 101 is 900, and split makes it four times 225.
            tax = std::ceil(r2(tax)) - c.ulava;
            e.spl = split(tax, QLatin1String(c.pocet));
        }
        e.suma = r2(e.spl[0] + e.spl[1] + e.spl[2] + e.spl[3]);
        e.uhrady = paid(payments, c.rodcis, 0, code5(c.ks), taxKinds);
    }
    // Overpaid arrears of the first code, record by record, up to what the calendar has open.
    std::map<Key, ExpectedArrears> expectedArrears;
    // The key has no code in it, so a taxpayer's object may have only one arrears record in the
    // seed; a second would overwrite the first.
    for (const Arrears &a : arrears) {
        ExpectedArrears &e = expectedArrears[{a.rodcis, a.rodcis1}];
        e = paidArrears(a, payments);
        if (code5(a.ks) != QLatin1String(firstCode))
            continue;
        // The taxpayer needs a calendar under the first code. Otherwise this lookup would add an
        // empty one, and check would go looking for it in the table.
        ExpectedCalendar &c = expected[{a.rodcis, QString::fromLatin1(firstCode).toInt()}];
        // Worked out anew for each record, because an earlier one may have used up part of it.
        // Taxpayer 7 has 900 - 550.50 = 349.50 open, takes 50 from the first record, then 30 from
        // the second out of the remaining 299.50.
        const double open = r2(c.suma - c.uhrady - c.preplatok);
        if (e.zvysok < 0 && open > 0) {
            // What the calendar cannot take stays with the arrears. Taxpayer 8 is overpaid by 60
            // but has only 500 - 480 = 20 open, so 20 moves over and zvysok ends at -40.
            const double credit = std::min(-e.zvysok, open);
            e.preplatok = -credit;
            e.zvysok = r2(e.zvysok + credit);
            c.preplatok = r2(c.preplatok + credit);
        }
    }
    // The pool (payments and credit) spent on the instalments in order.
    for (auto &[key, c] : expected) {
        // Runs after all credits are known. For taxpayer 7 the pool is 550.50 + 80 = 630.50: it
        // covers two instalments of 225, leaves 44.50 open on the third and all 225 on the fourth,
        // so splzvysok is 269.50.
        double pool = r2(c.uhrady + c.preplatok);
        for (int n = 0; n < 4; ++n) {
            if (n > 0 && c.spl[n] <= 0)
                continue;
            const bool later = n < 3 && c.spl[n + 1] > 0;
            if (pool >= c.spl[n]) {
                // Only the last instalment may show a surplus; an earlier one shows 0 and hands
                // the rest on. A pool of 520 against a single instalment of 500 would give -20
                // here and in splzvysok.
                c.zvys[n] = later ? 0 : r2(c.spl[n] - pool);
                pool = r2(pool - c.spl[n]);
            } else {
                c.zvys[n] = r2(c.spl[n] - pool);
                pool = 0;
            }
        }
        c.splzvysok = pool > 0 ? -pool : r2(c.zvys[0] + c.zvys[1] + c.zvys[2] + c.zvys[3]);
    }

    // Used after each stage below, so all stages have to arrive at the same amounts. It covers the
    // arrears too, which means the calendar steps alone must already have settled them and taken
    // over their credit.
    auto check = [&] {
        for (const auto &[key, c] : expected) {
            const QByteArray ks = QByteArray::number(key.second);
            SCOPED_TRACE("calendar " + std::to_string(key.first) + " " + ks.toStdString());
            EXPECT_DOUBLE_EQ(cal(key.first, ks, QStringLiteral("suma")), c.suma);
            EXPECT_DOUBLE_EQ(cal(key.first, ks, QStringLiteral("uhrady")), c.uhrady);
            EXPECT_DOUBLE_EQ(cal(key.first, ks, QStringLiteral("preplatok")), c.preplatok);
            EXPECT_DOUBLE_EQ(cal(key.first, ks, QStringLiteral("splzvysok")), c.splzvysok);
            for (int n = 1; n <= 4; ++n) {
                EXPECT_DOUBLE_EQ(cal(key.first, ks, QStringLiteral("spl%1").arg(n)), c.spl[n - 1]) << "instalment " << n;
                EXPECT_DOUBLE_EQ(cal(key.first, ks, QStringLiteral("splzvys%1").arg(n)), c.zvys[n - 1]) << "remainder " << n;
            }
        }
        checkArrears(arrears, expectedArrears);
        // The full tax before the relief is kept beside the calendar.
        EXPECT_DOUBLE_EQ(cal(7, "10001", QStringLiteral("povspl")), 1001);
        // One journal row: the one calendar whose tax changed, once.
        EXPECT_EQ(count(QStringLiteral("p_zurnal")), 1);
        // The saldo is the new tax after relief, 900, in place of the seeded 800. Since this is
        // checked after each stage, no later run may add another row.
        EXPECT_EQ(count(QStringLiteral("p_zurnal"), QStringLiteral("cinnost='U' and rodcis=7 and saldo=900 and ks='10001'")), 1);
    };

    auto calendarsOfEach = [this] {
        for (const char *rodcis : {"7", "8"}) {
            // Both calls are needed for the expected state: the instalments must follow the
            // objects' tax, and the payments must be spread over those new instalments.
            EXPECT_TRUE(AKTPOCETSPLATOK(QLatin1String(rodcis))) << boxes();
            EXPECT_TRUE(AKTUALIZUJSPLATKY(QLatin1String(rodcis))) << boxes();
        }
    };
    twice("calendars", calendarsOfEach, check);
    twice("arrears of each", [] { AKTUALIZUJNEDOPLATOK(7); AKTUALIZUJNEDOPLATOK(8); }, check);
    // Over the whole selection, the stored credits kept and then recomputed.
    twice("selection without arrears", [] { EXPECT_TRUE(AKTUALIZUJSPLATKY(QString(), false)); }, check);
    // Starts from rows that already hold credits, so a step that added to them instead of
    // computing them anew would fail here.
    twice("selection", [] { EXPECT_TRUE(AKTUALIZUJSPLATKY()); }, check);
    twice("arrears of the selection", [] { EXPECT_TRUE(AKTUALIZUJNEDOPLATOK()); }, check);
    twice("calendars again", calendarsOfEach, check);
}

// ---------------------------------------------------------------------------------------
// A fee register: the objects' payments per code, overpaid arrears of the first code passed
// on to the object of that code, never added up run after run.

TEST_F(FeeOracleTest, FeeOracleObjectsAndTheirCreditsPerRegisterCode)
{
    objekty();
    premNastav(QStringLiteral("G_INDKS"), QVariantList{QStringLiteral("10001"), QStringLiteral("10002")});
    premNastav(QStringLiteral("G_PREPL_DO_POPLATKU"), true);

    const std::vector<Object> objects = {
        {7, 1, "10001", 1000}, {7, 1, "10002", 300}, {7, 2, "10001", 200}, {7, 3, "10002", 60},
        {8, 1, "10001", 500},  {8, 3, "10002", 90},
    };
    const std::vector<Payment> payments = {
        {7, 1, "10001", "DA", "6", 400}, {7, 1, "10001", "DA", " ", 200}, {7, 1, "10002", "PO", "6", 100},
        {7, 1, "10001", "DA", "8", 20},  {7, 2, "10001", "DA", "6", 50},  {7, 1, "10001", "DA", "9", 125},
        {7, 1, "10001", "DA", "5", 33},  {8, 1, "10001", "DA", "6", 500}, {8, 1, "10001", "DA", "9", 10},
        {8, 3, "10002", "DA", "9", 70},  {7, 3, "10001", "DA", "9", 35},
    };
    // 7/3 is overpaid under the first code, but its object is of the other code: the
    // overpayment stays with the arrears.
    const std::vector<Arrears> arrears = {{7, 1, "10001", 100}, {7, 3, "10001", 20}, {8, 1, "10001", 40}, {8, 3, "10002", 50}};
    const std::vector<Fine> fines = {{7, 1, "10001", 50}};
    // No calendars in this register. The seed gives object 1 of taxpayer 7 a row under both codes,
    // so payments, fines and credit must be told apart by code and not by object alone.
    seed({}, payments, arrears, objects, fines);
    if (HasFatalFailure())
        return;

    std::map<Key, ExpectedArrears> expectedArrears;
    for (const Arrears &a : arrears) {
        ExpectedArrears &e = expectedArrears[{a.rodcis, a.rodcis1}];
        e = paidArrears(a, payments);
        if (code5(a.ks) != QLatin1String(firstCode))
            continue;
        const bool objectOfCode = std::any_of(objects.begin(), objects.end(), [&](const Object &o) {
            return o.rodcis == a.rodcis && o.rodcis1 == a.rodcis1 && code5(o.ks) == code5(a.ks);
        });
        // Unlike with calendars, the overpayment moves whole, with no limit from what the object
        // still owes. 7/1 paid 125 on 100, so 25 moves and zvysok becomes 0; 7/3 keeps its -15
        // because its only object is under 10002.
        if (e.zvysok < 0 && objectOfCode) {
            e.preplatok = e.zvysok;
            e.zvysok = 0;
        }
    }
    auto expectedObject = [&](const Object &o) {
        ExpectedObject e;
        e.uhrpDan = paid(payments, o.rodcis, o.rodcis1, code5(o.ks), taxKinds);
        e.uhrpok = paid(payments, o.rodcis, o.rodcis1, code5(o.ks), QStringLiteral("8"));
        for (const Fine &f : fines)
            if (f.rodcis == o.rodcis && f.rodcis1 == o.rodcis1 && code5(f.ks) == code5(o.ks))
                e.pokuty += f.pokuta;
        for (const Arrears &a : arrears)
            if (a.rodcis == o.rodcis && a.rodcis1 == o.rodcis1 && code5(a.ks) == code5(o.ks))
                e.preplatok -= expectedArrears[{a.rodcis, a.rodcis1}].preplatok;
        // For 7/1 under 10001: 1000 - 600 - 25 = 375 of tax, 50 - 20 = 30 of fines, 405 together.
        // The payment of 33 of kind 5 enters neither.
        e.zvyspDan = r2(o.pDan - e.uhrpDan - e.preplatok);
        e.zvyspok = r2(e.pokuty - e.uhrpok);
        e.spolu = r2(e.zvyspDan + e.zvyspok);
        return e;
    };

    auto check = [&](bool objectsUpdated) {
        checkArrears(arrears, expectedArrears);
        for (const Object &o : objects) {
            SCOPED_TRACE("object " + std::to_string(o.rodcis) + "/" + std::to_string(o.rodcis1) + " " + o.ks);
            const ExpectedObject e = expectedObject(o);
            EXPECT_DOUBLE_EQ(obj(o, "preplatok"), e.preplatok);
            // After the arrears step alone only the credit is expected on the object; its payments
            // and remainders still have their seeded values until the object step has run.
            if (!objectsUpdated)
                continue;
            EXPECT_DOUBLE_EQ(obj(o, "uhrp_dan"), e.uhrpDan);
            EXPECT_DOUBLE_EQ(obj(o, "pokuty"), e.pokuty);
            EXPECT_DOUBLE_EQ(obj(o, "uhrpok"), e.uhrpok);
            EXPECT_DOUBLE_EQ(obj(o, "zvysp_dan"), e.zvyspDan);
            EXPECT_DOUBLE_EQ(obj(o, "zvyspok"), e.zvyspok);
            EXPECT_DOUBLE_EQ(obj(o, "spolu"), e.spolu);
        }
    };

    twice("arrears of each", [] { AKTUALIZUJNEDOPLATOK(7); AKTUALIZUJNEDOPLATOK(8); }, [&] { check(false); });
    auto objectsOfEach = [] {
        EXPECT_TRUE(AKTUALIZUJPOPLATOK(7));
        EXPECT_TRUE(AKTUALIZUJPOPLATOK(8));
    };
    twice("objects", objectsOfEach, [&] { check(true); });
    // From here on the objects are up to date, so the arrears step must leave their payments,
    // remainders and totals complete as well.
    twice("arrears of the selection", [] { EXPECT_TRUE(AKTUALIZUJNEDOPLATOK()); }, [&] { check(true); });
    twice("objects of the selection", [] { EXPECT_TRUE(AKTUALIZUJPOPLATOK()); }, [&] { check(true); });
    twice("objects again", objectsOfEach, [&] { check(true); });
}

// A tax that is not known changes no calendar: no object table named, as start-up leaves
// the list.
TEST_F(FeeOracleTest, UnknownTaxRefusesTheCalendarAndChangesNothing)
{
    hostKalendara();
    premNastav(QStringLiteral("DBEVIDPOPL"), QVariantMap{{QStringLiteral("PRAV"), QStringLiteral(".F.")}});
    // The stored instalments add up to 1001 while the object's tax is 1000, so a calendar that was
    // recomputed after all would show up in the snapshot.
    seed({{7, "10001", "4", {250, 250, 250, 251}, 0}}, {{7, 1, "10001", "DA", "6", 300}}, {}, {{7, 1, "10001", 1000}}, {});
    if (HasFatalFailure())
        return;
    // Taken once before the cases, so each of them is compared with the seeded state; the journal
    // is part of it and must stay empty of new rows too.
    const QStringList before = snapshot();
    struct Case {
        const char *what;
        QVariantList tables;
        QVariantList list;
        const char *message;
    };
    const Case cases[] = {
        {"none named", {}, {}, "Splátky: Nie je zadaná tabuľka objektov poplatku - splátkový kalendár sa nemení"},
        {"blank name", {QStringLiteral(" ")}, {1}, "Splátky: Nie je zadaná tabuľka objektov poplatku - splátkový kalendár sa nemení"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases expect the same message, so the box of the first must not be there to satisfy
        // the second.
        presenter_.clear();
        // Replaces the table list that hostKalendara set through objekty, which is why it has to
        // come after that call.
        G_FEE_TABLES = c.tables;
        G_FEE_LIST = c.list;
        EXPECT_FALSE(AKTPOCETSPLATOK(QStringLiteral("7")));
        // An ASSERT, because back() on an empty list in the next line would be undefined.
        ASSERT_FALSE(presenter_.boxes().empty());
        EXPECT_EQ(presenter_.captionsAndTexts().back(), QString::fromUtf8(c.message));
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
