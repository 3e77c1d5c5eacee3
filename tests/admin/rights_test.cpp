// The rights the login loads: the privileged and read-only flags, the restriction list,
// its kind and condition, the user condition, the user's name, for the demo office's
// users and users of the test's own; values with apostrophes stay values.

#include "admin_fixture.h"

namespace {

struct RightsCase {
    const char *label;
    // The user; an empty password field means a demo office user (the password is the
    // lower-cased code).
    const char *code;
    const char *name;
    bool ownUser;
    const char *privileg;
    const char *citanie;
    const char *obmedzenie;
    const char *druh;
    const char *podmienka;
    bool conditionsOn; // the settings row's podmienka

    // What the login must set.
    bool privileged;
    bool readOnly;
    const char *kind;
    const char *list;
    const char *where;
    const char *condition;
    // The budget lines the restriction condition must select, written out by hand.
    const char *budgetCheck;
    // How many contacts of the demo office the user condition's IN list finds.
    int contactsInCondition;
};

void PrintTo(const RightsCase &c, std::ostream *os) { *os << c.label; }

const RightsCase rightsCases[] = {
    {"privileged demo user", "SPRAVCA", "Mária Kováčová", false, "", "", "", "", "", false,
     true, false, "", "", "", "", nullptr, 0},
    {"restricted demo user (centres)", "REFERENT", "Peter Horváth", false, "", "", "", "", "", false,
     false, false, "HS", "'0300','0400'", " hs IN ('0300','0400')", "", "hs in ('0300','0400')", 0},
    {"read-only user", "CITATEL", "Jana Malá", true, ".F.", ".T.", "", "", "", false,
     false, true, "", "", "", "", nullptr, 0},
    {"functional codes", "OD_USER", "Ivan Veľký", true, ".F.", ".F.", " 01 ,, 02", "OD", "", false,
     false, false, "OD", "'01','02'", " od IN ('01','02')", "", "od in ('01','02')", 0},
    {"programmes, kind in lower case", "PRG_USER", "Oto Nový", true, ".F.", ".F.", "0101001", "program", "", false,
     false, false, "PROGRAM", "'0101001'", " kodeu IN ('0101001')", "", "kodeu in ('0101001')", 0},
    {"privileged and read-only together", "OBOJE", "Ema Obojaká", true, ".T.", ".T.", "0100", "", "", false,
     true, true, "", "'0100'", " hs IN ('0100')", "", "hs in ('0100')", 0},
    {"user conditions on", "PODM", "Rudolf Druhý", true, ".F.", ".F.", "", "", " Eva Lukáčová,Peter Horváth ", true,
     false, false, "", "", "", "Eva Lukáčová','Peter Horváth", nullptr, 2},
    {"user conditions off", "PODM", "Rudolf Druhý", true, ".F.", ".F.", "", "", "Eva Lukáčová,Peter Horváth", false,
     false, false, "", "", "", "", nullptr, 0},
    // A restriction code built to widen the IN list stays one code that nothing has.
    {"restriction code with apostrophes", "ZLY", "Zlý Kód", true, ".F.", ".F.", "0300') or ('1'='1", "HS", "", false,
     false, false, "HS", "'0300'') or (''1''=''1'", " hs IN ('0300'') or (''1''=''1')", "", "1=0", 0},
    // A name with an apostrophe stays the name; further issuers with apostrophes stay names.
    {"names with apostrophes", "ONEILL", "Ján O'Neill", true, ".F.", ".F.", "", "",
     "Anna O'Hara,Eva Lukáčová,x') or ('1'='1", true,
     false, false, "", "", "", "Anna O''Hara','Eva Lukáčová','x'') or (''1''=''1", nullptr, 1},
};

class RightsTest : public AdminFixture, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(RightsTest, LoginSetsTheRightsOfTheUser)
{
    const RightsCase &c = GetParam();
    const QString code = QString::fromUtf8(c.code);
    const QString password = code.toLower();
    if (c.ownUser)
        addUser(code, QString::fromUtf8(c.name), password, QString::fromUtf8(c.privileg), QString::fromUtf8(c.citanie),
                QString::fromUtf8(c.obmedzenie), QString::fromUtf8(c.druh), QString::fromUtf8(c.podmienka));
    exec(QStringLiteral("update nastavenia set podmienka=") + sql::quote(c.conditionsOn ? ".T." : ".F."));
    writeUziv(code, password);

    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);

    EXPECT_EQ(G_USER_CODE, code);
    EXPECT_EQ(G_LOGGED_USER, code);
    EXPECT_EQ(G_USER_NAME, QString::fromUtf8(c.name));
    EXPECT_EQ(G_PRIVILEGED_USER, c.privileged);
    EXPECT_EQ(G_READ_ONLY_USER, c.readOnly);
    EXPECT_EQ(G_USER_CONDITIONS_ON, c.conditionsOn);
    EXPECT_EQ(G_RESTRICTION_KIND, QString::fromUtf8(c.kind));
    EXPECT_EQ(G_RESTRICTION_LIST, QString::fromUtf8(c.list));
    EXPECT_EQ(G_ACTIVE_RESTRICTION, QString::fromUtf8(c.list));
    EXPECT_EQ(G_RESTRICTION_WHERE, QString::fromUtf8(c.where));
    EXPECT_EQ(G_USER_CONDITION, QString::fromUtf8(c.condition));

    // The texts do in a statement what they say, and no more.
    const QString rozpocet = accountingDatabase() + QStringLiteral(".dbo.rozp2004");
    const QString rok = QStringLiteral("rok=") + sql::quote(year());
    if (c.budgetCheck) {
        const int restricted = count(rozpocet, rok + QStringLiteral(" and") + G_RESTRICTION_WHERE);
        EXPECT_EQ(restricted, count(rozpocet, rok + QStringLiteral(" and ") + QString::fromUtf8(c.budgetCheck)));
        EXPECT_LT(restricted, count(rozpocet, rok));
    }
    if (!G_USER_CONDITION.isEmpty()) {
        EXPECT_EQ(count(QStringLiteral("vybavuje"), QStringLiteral("meno in ('") + G_USER_CONDITION + QStringLiteral("')")),
                  c.contactsInCondition);
    }
}

INSTANTIATE_TEST_SUITE_P(Users, RightsTest, ::testing::ValuesIn(rightsCases),
                         [](const ::testing::TestParamInfo<RightsCase> &info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(RightsLists, QuoteEachItemOnItsOwn)
{
    EXPECT_EQ(zoznamObmedzenia(QStringLiteral("0101,0102")), QStringLiteral("'0101','0102'"));
    EXPECT_EQ(zoznamObmedzenia(QStringLiteral(" , ")), QString());
    EXPECT_EQ(zoznamObmedzenia(QString()), QString());
    EXPECT_EQ(zoznamPodmienky(QStringLiteral("A,B")), QStringLiteral("A','B"));
    EXPECT_EQ(zoznamPodmienky(QStringLiteral("  ")), QString());
    EXPECT_EQ(zoznamPodmienky(QStringLiteral("O'Hara")), QStringLiteral("O''Hara"));
}

} // namespace

namespace {

// What a start-up step after the login sees of the rights.
struct SEEN {
    bool called = false;
    QString userName;
    QString where;
};

class RightsOrderTest : public AdminFixture {
protected:
    void TearDown() override
    {
        rozsirenia().SERVIS_VYTVOR_POMTLACROZPOCET = nullptr;
        rozsirenia().SERVIS_VYTVOR_POMROZPOCET = nullptr;
        AdminFixture::TearDown();
    }
};

TEST_F(RightsOrderTest, TheRightsStandBeforeTheSchemaUpgradeAndTheBudgetWorkTable)
{
    // Accounting control on, so start-up builds the user's budget work table.
    QFile ini(filePath(QStringLiteral("PARAMEUR.INI")));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("KontrolaUcto=ano\r\n");
    ini.close();
    writeUziv(QStringLiteral("REFERENT"), QStringLiteral("referent"));

    SEEN upgrade, budget;
    auto see = [](SEEN &s) {
        s.called = true;
        s.userName = G_USER_NAME;
        s.where = G_RESTRICTION_WHERE;
    };
    // The schema upgrade asks for the budget report table, which the demo office lacks.
    rozsirenia().SERVIS_VYTVOR_POMTLACROZPOCET = [&] { see(upgrade); };
    rozsirenia().SERVIS_VYTVOR_POMROZPOCET = [&](bool) { see(budget); };

    gui::testing::TestPresenter presenter;
    ASSERT_TRUE(start()) << boxes(presenter);
    for (const SEEN *s : {&upgrade, &budget}) {
        ASSERT_TRUE(s->called);
        EXPECT_EQ(s->userName, QStringLiteral("Peter Horváth"));
        EXPECT_EQ(s->where, QStringLiteral(" hs IN ('0300','0400')"));
    }
}

} // namespace
