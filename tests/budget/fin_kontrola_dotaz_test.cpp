// The statements of the budget page as texts: the list and totals by filter, sort,
// grouping and restriction, the recompute's list, the conditions that the list choices
// build, and the copy of the budget report.

#include "budget/FinKontrolaDotaz.h"
#include "core/Funkcie.h"

#include <gtest/gtest.h>

namespace {

// nastav puts this name into G_BUDGET_HELPER_TABLE, so the builders and the expected texts name
// the same table.
const QString T = QStringLiteral("##PomRozpocet_X");
// The outer brackets let a comparison such as " > 0" follow the whole difference. SUCTY and STLPCE
// spell the formula out again, so a change to it has to be made there too.
const QString ZV = QStringLiteral("(rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne)");
// Texts are compared character by character, so the blank before ",SObjednavky" and the mixed
// capitals are part of the expectation. The closing " from " is there so that T can be appended
// directly.
const QString SUCTY = QStringLiteral("select SRozpocet=sum(rozpocet),SCerpanie=sum(cerpanie) ,SObjednavky=sum(objednavky),"
                                     "Szmluvy=sum(zmluvy),SPlatobne=sum(platobne),SRozne=sum(rozne),Szvysok=sum((rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne)) from ");
// The listed columns: what stays available and the share worked out from the figures beside
// them, never as stored.
const QString PODIEL = QStringLiteral("(cerpanie+objednavky+zmluvy+rozne+platobne)/(rozpocet/100)");
// The zero budget is tested first, because the later branches divide by rozpocet. A budget of 200
// with 50 drawn gives 50/(200/100) = 25. A budget of 0.01 with 20000 drawn would give 200000000
// and is held at 99999999.9. PODIEL has to be defined above this constant, and this one above
// VYBER, since they are initialised in the order of their definitions.
const QString STLPCE = QStringLiteral("HS,rozpocet,cerpanie,objednavky,zmluvy,platobne,rozne,perc_cerpanie=CASE when rozpocet=0 then 0 when ")
                       + PODIEL + QStringLiteral(">=99999999.9 then 99999999.9 when ") + PODIEL
                       + QStringLiteral("<=-99999999.9 then -99999999.9 ELSE ") + PODIEL
                       + QStringLiteral(" END,zvysok=(rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne),ucet,popis,od,sk,tr,pt,pol,zdroj,kodeu");
const QString VYBER = QStringLiteral("select ") + STLPCE + QStringLiteral(" from ");

// The cases fill this by position, so the order of the fields matters; {} leaves a field empty.
struct Stav {
    QString list;     // G_RESTRICTION_LIST
    QString active;   // the codes in force on the page
    QString where;    // the page's condition
    QString programme;
};

// The user's restriction is process-wide; the page's narrowing travels with its filters.
FiltreRozpoctu nastav(const Stav &s, FiltreRozpoctu f = {})
{
    // Runs before the assignments so that the values of the case are the ones left in the three
    // globals.
    NAPLNGLOBAL();
    G_BUDGET_HELPER_TABLE = T;
    G_RESTRICTION_KIND = QStringLiteral("HS");
    G_RESTRICTION_LIST = s.list;
    // f is a copy, so the filter stored in a case stays as it was. These three fields are
    // overwritten from Stav, while the choices made through F pass through unchanged.
    f.OBMEDZENIE = s.active;
    f.PODMIENKA = s.where;
    f.PROGRAM = s.programme;
    return f;
}

// nulrozp true keeps the rows with a zero budget; false adds "rozpocet > 0" to the condition. An
// empty triedenie means no "order by", and ibahs asks for one summed row per hs.
FiltreRozpoctu F(const QString &stav, bool nulrozp, const QString &triedenie, bool ibahs)
{
    FiltreRozpoctu f;
    f.STAV = stav;
    f.nulovyRozpocet = nulrozp;
    f.stlaceneTriedenie = triedenie;
    f.ibaHs = ibahs;
    return f;
}

struct TextCase {
    // Becomes the suffix of the test name, so it must be unique within the suite and free of
    // blanks and punctuation.
    const char *name;
    Stav stav;
    FiltreRozpoctu f;
    QString list;
    QString totals;
};

// GoogleTest finds this overload through the type's namespace and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class ListTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ListTextTest, ListAndTotals)
{
    const TextCase &c = GetParam();
    // Has to come before both builders, which take the table name from the global set here.
    const FiltreRozpoctu f = nastav(c.stav, c.f);
    EXPECT_EQ(zoznamRozpoctu(f), c.list);
    EXPECT_EQ(suctyRozpoctu(f), c.totals);
}

// Starts with a blank, so the expected texts hold two blanks after "and" or "where".
const QString R = QStringLiteral(" hs IN ('0101','0102')");

// A balance of exactly zero falls under RBPRECERP: a budget of 100 fully drawn matches "<= 0", not
// "> 0". The budget condition stands before hs<>'9999' when a state is chosen and after it
// otherwise. An empty " hs IN ()" adds nothing to the text. The totals repeat the list's condition
// without sorting or grouping. The grouped share comes from sums, not from an average of shares:
// rows of 50 drawn from 100 and 30 from 300 give 80/(400/100) = 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListTextTest,
    ::testing::Values(
        TextCase{"AsOpened", {{}, {}, QStringLiteral(" hs IN ()"), {}}, F(QString(), true, QStringLiteral("RBTRIEDHS"), false),
                 VYBER + T + QStringLiteral(" where hs<>'9999' order by hs,pol,od,sk,tr,pt,ucet,zdroj,kodeu"),
                 SUCTY + T + QStringLiteral(" where hs<>'9999'")},
        TextCase{"NotExhaustedWithABudget", {{}, {}, QStringLiteral(" hs IN ()"), {}},
                 F(QStringLiteral("RBNEVYCERP"), false, QStringLiteral("RBTRIEDRU"), false),
                 VYBER + T + QStringLiteral(" where ") + ZV
                     + QStringLiteral(" > 0 and rozpocet > 0 and hs<>'9999' order by rozpocet"),
                 SUCTY + T + QStringLiteral(" where ") + ZV + QStringLiteral(" > 0 and rozpocet > 0 and hs<>'9999'")},
        TextCase{"AllWithoutZeroBudgetsUnsorted", {{}, {}, QStringLiteral(" hs IN ()"), {}}, F(QString(), false, QString(), false),
                 VYBER + T + QStringLiteral(" where hs<>'9999' and rozpocet > 0"),
                 SUCTY + T + QStringLiteral(" where hs<>'9999' and rozpocet > 0")},
        TextCase{"RestrictedUser", {QStringLiteral("'0101','0102'"), QStringLiteral("'0101','0102'"), R, {}},
                 F(QStringLiteral("RBPRECERP"), true, QStringLiteral("RBTRIEDZVYSOK"), false),
                 VYBER + T + QStringLiteral(" where ") + ZV + QStringLiteral(" <= 0 and hs<>'9999' and ") + R
                     + QStringLiteral(" order by zvysok"),
                 SUCTY + T + QStringLiteral(" where ") + ZV + QStringLiteral(" <= 0 and hs<>'9999' and ") + R},
        TextCase{"OneRowPerCentreExhausted", {QStringLiteral("'0101','0102'"), QStringLiteral("'0101','0102'"), R, {}},
                 F(QStringLiteral("RBPRECERP"), false, QStringLiteral("RBTRIEDHS"), true),
                 QStringLiteral("select distinct hs,rozpocet=sum(rozpocet),cerpanie=sum(cerpanie),objednavky=sum(objednavky),"
                                "zmluvy=sum(zmluvy),platobne=sum(platobne),rozne=sum(rozne),perc_cerpanie=CASE when "
                                "sum(rozpocet)=0 then 0 ELSE (sum(cerpanie)+sum(objednavky)+sum(zmluvy)+sum(rozne)+sum(platobne))"
                                "/(sum(rozpocet)/100) END,zvysok=sum((rozpocet-cerpanie-objednavky-zmluvy-rozne-platobne)),pol=' ',popis=' ',od=' ',sk=' ',tr=' ',pt=' ',ucet=' ',zdroj=' ',kodeu=' ' from ")
                     + T + QStringLiteral(" where ") + ZV
                     + QStringLiteral(" <= 0 and rozpocet > 0 and hs<>'9999' group by hs order by hs"),
                 SUCTY + T + QStringLiteral(" where ") + ZV + QStringLiteral(" <= 0 and rozpocet > 0 and hs<>'9999'")},
        TextCase{"ProgrammeWithoutRestriction", {{}, {}, QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12')"), QStringLiteral(" 12")},
                 F(QString(), true, QStringLiteral("RBTRIEDPROGRAM"), false),
                 VYBER + T
                     + QStringLiteral(" where hs<>'9999' and  (kodeu like '% 12%' or ltrim(kodeu)='12') order by kodeu"),
                 SUCTY + T + QStringLiteral(" where hs<>'9999' and  (kodeu like '% 12%' or ltrim(kodeu)='12')")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BudgetPageTexts, RecomputeListsWithoutChoiceOrGrouping)
{
    // Called for its globals only. The returned filter is dropped, so '0101' stays in
    // G_RESTRICTION_LIST and must not show up in the texts below.
    nastav({QStringLiteral("'0101'"), QStringLiteral("'0101'"), QStringLiteral(" hs IN ('0101')"), {}});
    // The same sort choice ends at ucet here, while the page's list goes on with zdroj and kodeu.
    EXPECT_EQ(zoznamPrepoctu(F(QString(), true, QStringLiteral("RBTRIEDHS"), false)),
              VYBER + T + QStringLiteral(" where hs<>'9999' order by hs,pol,od,sk,tr,pt,ucet"));
    // The totals under the list's condition, without the non-budget line.
    EXPECT_EQ(suctyPrepoctu(F(QString(), true, QStringLiteral("RBTRIEDHS"), false)),
              SUCTY + T + QStringLiteral(" where hs<>'9999'"));
    EXPECT_EQ(suctyPrepoctu(F(QStringLiteral("RBNEVYCERP"), false, QString(), false)),
              SUCTY + T + QStringLiteral(" where ") + ZV + QStringLiteral(" > 0 and rozpocet > 0 and hs<>'9999'"));
}

TEST(BudgetPageTexts, ProgrammeFilterTakesItsBlanks)
{
    // In these cases the part before the first inner blank is padded on the left to three
    // characters and the trailing blanks go: "1" gets two blanks, "12" gets one.
    EXPECT_EQ(filterProgramu(QStringLiteral("1      ")), QStringLiteral("  1"));
    EXPECT_EQ(filterProgramu(QStringLiteral("12     ")), QStringLiteral(" 12"));
    EXPECT_EQ(filterProgramu(QStringLiteral("1 2    ")), QStringLiteral("  1 2"));
    // A null and an empty QString compare equal, so either result passes.
    EXPECT_EQ(filterProgramu(QStringLiteral("       ")), QString());
}

TEST(BudgetPageTexts, ChoicesCombineCentreAndProgrammeAndQuoteTheCode)
{
    FiltreRozpoctu f = nastav({{}, QStringLiteral("'0101'"), {}, QStringLiteral(" 12")});
    // The like half finds 12 after a blank anywhere in kodeu; the ltrim half adds a kodeu of plain
    // '12', which has no blank before it. A kodeu of '112' matches neither.
    EXPECT_EQ(obmedzeniePoPrograme(f), QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12') and hs in ('0101')"));
    // The order of the parts swaps and the centre part is written with a capital IN; the
    // comparison is case-sensitive.
    EXPECT_EQ(obmedzeniePoStredisku(f), QStringLiteral(" hs IN ('0101') and (kodeu like '% 12%' or ltrim(kodeu)='12')"));
    f.OBMEDZENIE.clear();
    // With one part missing, no "and" may be left hanging.
    EXPECT_EQ(obmedzeniePoStredisku(f), QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12')"));
    f.PROGRAM.clear();
    EXPECT_TRUE(obmedzeniePoPrograme(f).isEmpty());
    // A code with an apostrophe stays one quoted value.
    EXPECT_EQ(podmienkaProgramu(QStringLiteral(" 1'2")), QStringLiteral(" (kodeu like '% 1''2%' or ltrim(kodeu)='1''2')"));
    // Restrictions of the other kinds name their own column.
    G_RESTRICTION_KIND = QStringLiteral("OD");
    f.OBMEDZENIE = QStringLiteral("'05'");
    f.PROGRAM = QStringLiteral(" 12");
    EXPECT_EQ(obmedzeniePoPrograme(f), QStringLiteral(" (kodeu like '% 12%' or ltrim(kodeu)='12') and od in ('05')"));
    // An empty list still yields the bare "IN ()", the form that the list and the report copy
    // leave out.
    EXPECT_EQ(podmienkaDruhu(QString()), QStringLiteral(" od IN ()"));
}

TEST(BudgetPageTexts, CodeIsAllowedOnlyWithinTheRestriction)
{
    // Also puts the restriction kind back to HS after the test above changed it.
    nastav({QStringLiteral("'0300','0400'"), {}, {}, {}});
    EXPECT_TRUE(kodPovoleny(QStringLiteral("'0300'")));
    EXPECT_TRUE(kodPovoleny(QStringLiteral("'0400'")));
    EXPECT_FALSE(kodPovoleny(QStringLiteral("'0100'")));
    // One code outside the list is enough to refuse the whole choice.
    EXPECT_FALSE(kodPovoleny(QStringLiteral("'0300','0100'")));
    // An empty list means no restriction, so the code refused above is now allowed.
    nastav({{}, {}, {}, {}});
    EXPECT_TRUE(kodPovoleny(QStringLiteral("'0100'")));
}

struct CopyCase {
    const char *name;
    Stav stav;
    QString tail; // after "insert into PomTlacRozpocet (<columns>) select <columns> from " + T
};

void PrintTo(const CopyCase &c, std::ostream *os) { *os << c.name; }

class ReportCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(ReportCopyTest, TheReportCopyKeepsTheUsersRestriction)
{
    const CopyCase &c = GetParam();
    // The insert pairs columns by position, so this order must match STLPCE, where perc_cerpanie
    // and zvysok are expressions instead of plain names.
    const QString stlpce = QStringLiteral("HS,rozpocet,cerpanie,objednavky,zmluvy,platobne,rozne,perc_cerpanie,zvysok,ucet,"
                                          "popis,od,sk,tr,pt,pol,zdroj,kodeu");
    EXPECT_EQ(kopiaZostavy(nastav(c.stav)),
              QStringLiteral("insert into PomTlacRozpocet (") + stlpce + QStringLiteral(") select ") + STLPCE
                  + QStringLiteral(" from ") + T + c.tail);
}

// Without a ready condition the copy builds its own from the programme and the centre. The
// programme is then matched by equality, with its leading blank kept and its apostrophe doubled.
// Unlike the list, the copy adds neither hs<>'9999' nor a sort.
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
