// The statements of the budget page as texts: the list and totals by filter, sort,
// grouping and restriction, the recompute's list, the conditions that the list choices
// build, and the copy of the budget report.

#include "budget/FinKontrolaDotaz.h"
#include "core/Funkcie.h"

#include <gtest/gtest.h>

namespace {

const QString T = QStringLiteral("##PomRozpocet_X");
const QString ZV = QStringLiteral("(rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne)");
const QString SUCTY = QStringLiteral("select SRozpocet=sum(rozpocet),SCerpanie=sum(cerpanie) ,SObjednavky=sum(objednavky),"
                                     "Szmluvy=sum(zmluvy),SPlatobne=sum(platobne),SRozne=sum(rozne),Szvysok=sum(zvysok) from ");

struct Stav {
    QString list;     // G_RESTRICTION_LIST
    QString active;   // G_ACTIVE_RESTRICTION
    QString where;    // G_RESTRICTION_WHERE
    QString programme;
};

void nastav(const Stav &s)
{
    NAPLNGLOBAL();
    G_BUDGET_HELPER_TABLE = T;
    G_RESTRICTION_KIND = QStringLiteral("HS");
    G_RESTRICTION_LIST = s.list;
    G_ACTIVE_RESTRICTION = s.active;
    G_RESTRICTION_WHERE = s.where;
    G_PROGRAMME_FILTER = s.programme;
}

struct TextCase {
    const char *name;
    Stav stav;
    FILTREROZPOCTU f;
    QString list;
    QString totals;
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class ListTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ListTextTest, ListAndTotals)
{
    const TextCase &c = GetParam();
    nastav(c.stav);
    EXPECT_EQ(ZOZNAMROZPOCTU(c.f), c.list);
    EXPECT_EQ(SUCTYROZPOCTU(c.f), c.totals);
}

const QString R = QStringLiteral(" hs IN ('0101','0102')");

INSTANTIATE_TEST_SUITE_P(
    Cases, ListTextTest,
    ::testing::Values(
        TextCase{"AsOpened", {{}, {}, QStringLiteral(" hs IN ()"), {}}, {{}, true, QStringLiteral("RBTRIEDHS"), false},
                 QStringLiteral("select * from ") + T + QStringLiteral(" where hs<>'9999' order by hs,pol,od,sk,tr,pt,ucet,zdroj,kodeu"),
                 SUCTY + T + QStringLiteral(" where 1=1 ")},
        TextCase{"NotExhaustedWithABudget", {{}, {}, QStringLiteral(" hs IN ()"), {}},
                 {QStringLiteral("RBNEVYCERP"), false, QStringLiteral("RBTRIEDRU"), false},
                 QStringLiteral("select * from ") + T + QStringLiteral(" where ") + ZV
                     + QStringLiteral(" > 0 and rozpocet > 0 and hs<>'9999' order by rozpocet"),
                 SUCTY + T + QStringLiteral(" where 1=1  and ") + ZV + QStringLiteral(" > 0 and rozpocet > 0")},
        TextCase{"AllWithoutZeroBudgetsUnsorted", {{}, {}, QStringLiteral(" hs IN ()"), {}}, {{}, false, {}, false},
                 QStringLiteral("select * from ") + T + QStringLiteral(" where hs<>'9999' and rozpocet > 0"),
                 SUCTY + T + QStringLiteral(" where 1=1  and rozpocet > 0")},
        TextCase{"RestrictedUser", {QStringLiteral("'0101','0102'"), QStringLiteral("'0101','0102'"), R, {}},
                 {QStringLiteral("RBPRECERP"), true, QStringLiteral("RBTRIEDZVYSOK"), false},
                 QStringLiteral("select * from ") + T + QStringLiteral(" where ") + ZV + QStringLiteral(" <= 0 and hs<>'9999' and ") + R
                     + QStringLiteral(" order by zvysok"),
                 SUCTY + T + QStringLiteral(" where 1=1  and ") + ZV + QStringLiteral(" <= 0 and ") + R},
        TextCase{"OneRowPerCentreExhausted", {QStringLiteral("'0101','0102'"), QStringLiteral("'0101','0102'"), R, {}},
                 {QStringLiteral("RBPRECERP"), false, QStringLiteral("RBTRIEDHS"), true},
                 QStringLiteral("select distinct hs,rozpocet=sum(rozpocet),cerpanie=sum(cerpanie),objednavky=sum(objednavky),"
                                "zmluvy=sum(zmluvy),platobne=sum(platobne),rozne=sum(rozne),perc_cerpanie=sum(perc_cerpanie),"
                                "zvysok=sum(zvysok),pol=' ',popis=' ',od=' ',sk=' ',tr=' ',pt=' ',ucet=' ',zdroj=' ',kodeu=' ' from ")
                     + T + QStringLiteral(" where ") + ZV
                     + QStringLiteral(" <= 0 and rozpocet > 0 and hs<>'9999' group by hs order by hs"),
                 SUCTY + T + QStringLiteral(" where 1=1  and ") + ZV + QStringLiteral(" <= 0 and rozpocet > 0")},
        TextCase{"ProgrammeWithoutRestriction", {{}, {}, QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12')"), QStringLiteral(" 12")},
                 {{}, true, QStringLiteral("RBTRIEDPROGRAM"), false},
                 QStringLiteral("select * from ") + T
                     + QStringLiteral(" where hs<>'9999' and  (kodeu like '% 12%' or ltrim(kodeu)='12') order by kodeu"),
                 SUCTY + T + QStringLiteral(" where 1=1  and  (kodeu like '% 12%' or ltrim(kodeu)='12')")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BudgetPageTexts, RecomputeListsWithoutChoiceOrGrouping)
{
    nastav({QStringLiteral("'0101'"), QStringLiteral("'0101'"), QStringLiteral(" hs IN ('0101')"), {}});
    EXPECT_EQ(ZOZNAMPREPOCTU({{}, true, QStringLiteral("RBTRIEDHS"), false}),
              QStringLiteral("select * from ") + T + QStringLiteral(" where hs<>'9999' order by hs,pol,od,sk,tr,pt,ucet"));
    const QString totals = SUCTYPREPOCTU({{}, true, QStringLiteral("RBTRIEDHS"), false});
    EXPECT_TRUE(totals.endsWith(QStringLiteral(" from ") + T)) << totals.toStdString();
    EXPECT_TRUE(SUCTYPREPOCTU({QStringLiteral("RBNEVYCERP"), false, {}, false})
                    .endsWith(QStringLiteral(" where ") + ZV + QStringLiteral(" > 0 and rozpocet > 0")));
}

TEST(BudgetPageTexts, ProgrammeFilterTakesItsBlanks)
{
    EXPECT_EQ(FILTERPROGRAMU(QStringLiteral("1      ")), QStringLiteral("  1"));
    EXPECT_EQ(FILTERPROGRAMU(QStringLiteral("12     ")), QStringLiteral(" 12"));
    EXPECT_EQ(FILTERPROGRAMU(QStringLiteral("1 2    ")), QStringLiteral("  1 2"));
    EXPECT_EQ(FILTERPROGRAMU(QStringLiteral("       ")), QString());
}

TEST(BudgetPageTexts, ChoicesCombineCentreAndProgrammeAndQuoteTheCode)
{
    nastav({{}, QStringLiteral("'0101'"), {}, QStringLiteral(" 12")});
    EXPECT_EQ(OBMEDZENIEPOPROGRAME(), QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12') and hs in ('0101')"));
    EXPECT_EQ(OBMEDZENIEPOSTREDISKU(), QStringLiteral(" hs IN ('0101') and (kodeu like '% 12%' or ltrim(kodeu)='12')"));
    G_ACTIVE_RESTRICTION.clear();
    EXPECT_EQ(OBMEDZENIEPOSTREDISKU(), QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12')"));
    G_PROGRAMME_FILTER.clear();
    EXPECT_TRUE(OBMEDZENIEPOPROGRAME().isEmpty());
    // A code with an apostrophe stays one quoted value.
    EXPECT_EQ(PODMIENKAPROGRAMU(QStringLiteral(" 1'2")), QStringLiteral(" (kodeu like '% 1''2%' or ltrim(kodeu)='1''2')"));
    // Restrictions of the other kinds name their own column.
    G_RESTRICTION_KIND = QStringLiteral("OD");
    G_ACTIVE_RESTRICTION = QStringLiteral("'05'");
    G_PROGRAMME_FILTER = QStringLiteral(" 12");
    EXPECT_EQ(OBMEDZENIEPOPROGRAME(), QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12') and od in ('05')"));
    EXPECT_EQ(PODMIENKADRUHU(QString()), QStringLiteral(" od IN ()"));
}

TEST(BudgetPageTexts, CodeIsAllowedOnlyWithinTheRestriction)
{
    nastav({QStringLiteral("'0300','0400'"), {}, {}, {}});
    EXPECT_TRUE(KODPOVOLENY(QStringLiteral("'0300'")));
    EXPECT_TRUE(KODPOVOLENY(QStringLiteral("'0400'")));
    EXPECT_FALSE(KODPOVOLENY(QStringLiteral("'0100'")));
    EXPECT_FALSE(KODPOVOLENY(QStringLiteral("'0300','0100'")));
    nastav({{}, {}, {}, {}});
    EXPECT_TRUE(KODPOVOLENY(QStringLiteral("'0100'")));
}

struct CopyCase {
    const char *name;
    Stav stav;
    QString tail; // after "insert into PomTlacRozpocet select * from " + T
};

void PrintTo(const CopyCase &c, std::ostream *os) { *os << c.name; }

class ReportCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ReportCopyTest, CopyStatement)
{
    const CopyCase &c = GetParam();
    nastav(c.stav);
    EXPECT_EQ(KOPIAZOSTAVY(), QStringLiteral("insert into PomTlacRozpocet select * from ") + T + c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportCopyTest,
    ::testing::Values(CopyCase{"NoRestriction", {{}, {}, QStringLiteral(" hs IN ()"), {}}, {}},
                      CopyCase{"RestrictedUser", {QStringLiteral("'0101','0102'"), QStringLiteral("'0101','0102'"), R, {}},
                               QStringLiteral(" where ") + R},
                      CopyCase{"EmptyProgrammeKind", {{}, {}, QStringLiteral(" kodeu IN ()"), {}}, {}},
                      CopyCase{"ProgrammeAndCentreWithoutCondition",
                               {{}, QStringLiteral("'0101'"), QString(), QStringLiteral(" 1'2")},
                               QStringLiteral(" where kodeu=' 1''2' and hs IN ('0101')")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
