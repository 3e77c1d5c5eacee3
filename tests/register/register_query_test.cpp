// The register's list query over its filters, checked by the documents it returns on the
// demo office (with a few documents more), and the recomputation condition it hands on.

#include "register_window_fixture.h"

#include "register/ZaklOknoDotaz.h"

#include <functional>

namespace {

// A function left empty means that the defaults hold. The expected numbers are text, because
// vouchers and contracts have numbers such as P2 and Z-1.
struct QueryCase {
    const char *name;
    std::function<void(FiltreZakl &)> filters; // changes to the filters
    std::function<void()> globals;             // changes to the user and settings
    QStringList expected;                      // the numbers listed, in order
};

void PrintTo(const QueryCase &c, std::ostream *os) { *os << c.name; }

// A budget-line item of the combo box as the database builds it (fixed-width fields).
QString polozka(const char *pol, const char *od, const char *sk, const char *tr, const char *pt, const char *hs,
                const char *ucet, const char *zdroj, const char *kodeu)
{
    // Pads with blanks and also cuts, so a part has exactly its width whatever is passed: "41"
    // becomes four characters in the zdroj field. A blank part still takes its place.
    auto p = [](const char *v, int w) { return QString::fromUtf8(v).leftJustified(w, u' ', true); };
    // The places matter, as the parts carry no names. Counted from 0, the description starts at 7,
    // od at 48, hs at 57, ucet at 62, zdroj at 69 and kodeu at 74; the whole is 81 characters
    // long. A changed width moves what follows it.
    return p(pol, 6) + u' ' + p("Popis", 40) + u' ' + p(od, 2) + u' ' + p(sk, 1) + u' ' + p(tr, 1) + u' ' + p(pt, 1) + u' '
           + p(hs, 4) + u' ' + p(ucet, 6) + u' ' + p(zdroj, 4) + u' ' + p(kodeu, 7);
}

QStringList cisla(std::initializer_list<int> n)
{
    QStringList out;
    for (int i : n)
        out << QString::number(i);
    return out;
}

void restricted(const char *kind, const char *list)
{
    G_PRIVILEGED_USER = false;
    G_RESTRICTION_KIND = QString::fromLatin1(kind);
    // The list is already a piece of SQL, quoted values with commas between, and goes as it stands
    // into the IN of the condition: kind "HS" with '0300' gives hs IN ('0300').
    G_RESTRICTION_LIST = G_ACTIVE_RESTRICTION = QString::fromLatin1(list);
}

// The order cases are measured against six orders, all issued in January and listed as 1 to 6 when
// nothing narrows them. A case names only what differs from the defaults, and its functions run
// inside the test, not when the table is built.
const QueryCase cases[] = {
    {"AllByNumber", {}, {}, cisla({1, 2, 3, 4, 5, 6})},
    {"AllByNumberDescending", [](FiltreZakl &f) { f.VZOSTUPNE = false; }, {}, cisla({6, 5, 4, 3, 2, 1})},
    {"BySum", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBSUMA"); }, {}, cisla({6, 1, 2, 4, 3, 5})},
    {"ByIssueDateDescending",
     [](FiltreZakl &f) {
         f.stlaceneTriedenie = QStringLiteral("RBDATUM");
         f.VZOSTUPNE = false;
     },
     {}, cisla({6, 5, 4, 3, 2, 1})},
    {"ByEntry", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBZAPIS"); }, {}, cisla({1, 2, 3, 4, 5, 6})},
    {"ByCentreAndLine", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBHS"); }, {}, cisla({1, 2, 4, 3, 5, 6})},
    {"ByName", [](FiltreZakl &f) { f.stlaceneTriedenie = QStringLiteral("RBMENO"); }, {}, cisla({3, 2, 1, 4, 5, 6})},
    {"Paid", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBVYFAKT"); }, {}, cisla({3})},
    {"Unpaid", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBNEVYFAKT"); }, {}, cisla({1, 2, 4, 6})},
    {"PartlyPaid", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBCIASTOCNE"); }, {}, cisla({5})},
    {"Published", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBZVEREJNENE"); }, {}, cisla({1})},
    {"NotPublished", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBNEZVEREJNENE"); }, {}, cisla({2, 3, 4, 5, 6})},
    {"Invoiced", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBFAKTUROVANE"); }, {}, cisla({3, 5})},
    {"NotInvoiced", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBNEFAKTUROVANE"); }, {}, cisla({1, 2, 4, 6})},
    {"NotApproved", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBNESCHVALENE"); }, {}, cisla({})},
    {"MonthJanuary", [](FiltreZakl &f) { f.MESIAC = QStringLiteral("01"); }, {}, cisla({1, 2, 3, 4, 5, 6})},
    {"MonthFebruary", [](FiltreZakl &f) { f.MESIAC = QStringLiteral("02"); }, {}, cisla({})},
    {"Day15", [](FiltreZakl &f) { f.DEN = QStringLiteral("15"); }, {}, cisla({3})},
    {"BudgetLine",
     [](FiltreZakl &f) { f.CMBROZP = polozka("637004", "05", "1", "0", " ", "0300", "518000", "41", "3.1"); }, {},
     cisla({3})},
    {"AllLines", [](FiltreZakl &f) { f.CMBROZP = QStringLiteral("xxx všetky"); }, {}, cisla({1, 2, 3, 4, 5, 6})},
    {"Centre",
     [](FiltreZakl &f) {
         f.STRED = true;
         f.CMBROZP = QStringLiteral("0300 Stavebný úrad");
     },
     {}, cisla({3, 5})},
    {"FunctionalPrefix", [](FiltreZakl &f) { f.FFK = QStringLiteral("01"); }, {}, cisla({1, 2})},
    {"ItemPrefix", [](FiltreZakl &f) { f.FEK = QStringLiteral(" 633 "); }, {}, cisla({1, 4, 6})},
    {"AccountPrefix", [](FiltreZakl &f) { f.FANA = QStringLiteral("5010"); }, {}, cisla({1, 4, 6})},
    {"SourcePrefix", [](FiltreZakl &f) { f.FZD = QStringLiteral("42"); }, {}, cisla({})},
    {"RestrictionToCentres", {}, [] { restricted("HS", "'0300','0400'"); }, cisla({3, 5, 6})},
    {"RestrictionToFunctionalCodes", {}, [] { restricted("OD", "'05','06'"); }, cisla({3, 5})},
    // A restricted user who types another centre's line into the budget-line box gets
    // nothing of that centre.
    {"RestrictionHoldsForATypedLine",
     [](FiltreZakl &f) { f.CMBROZP = polozka("633006", "01", "1", "1", "6", "0100", "501000", "41", "1.1"); },
     [] { restricted("HS", "'0300','0400'"); }, cisla({})},
    {"RestrictionHoldsForATypedCentre",
     [](FiltreZakl &f) {
         f.STRED = true;
         f.CMBROZP = QStringLiteral("0100");
     },
     [] { restricted("HS", "'0300','0400'"); }, cisla({})},
    {"RestrictionWithOwnLine",
     [](FiltreZakl &f) { f.CMBROZP = polozka("717002", "06", "2", "0", " ", "0300", "042000", "41", "3.2"); },
     [] { restricted("HS", "'0300','0400'"); }, cisla({5})},
    {"OwnDocuments", {},
     [] {
         // The issuer option limits the list to the user's own documents, but only for a user who
         // is not privileged; PrivilegedUserSeesAll sets the same option and gets all six.
         G_PRIVILEGED_USER = false;
         G_ISSUER_OPTION = true;
         G_USER_NAME = QStringLiteral("Peter Horváth");
     },
     cisla({3, 5})},
    {"OwnDocumentsAndFurtherIssuers", {},
     [] {
         G_PRIVILEGED_USER = false;
         G_ISSUER_OPTION = true;
         G_USER_CONDITIONS_ON = true;
         G_USER_NAME = QStringLiteral("Peter Horváth");
         // Further issuers come as one text with quotes between the names but none at the two
         // ends; with them orders 4 and 6 join the user's own 3 and 5.
         G_USER_CONDITION = QStringLiteral("Eva Lukáčová','Ján Nový");
     },
     cisla({3, 4, 5, 6})},
    {"IssuerNamesAreQuoted", {},
     [] {
         G_PRIVILEGED_USER = false;
         G_ISSUER_OPTION = true;
         G_USER_CONDITIONS_ON = true;
         // Both texts contain quotes and could list all six orders, or break the statement, if a
         // quote ended the name early. No order has such an issuer, so the list has to be empty.
         G_USER_NAME = QStringLiteral("O'Brien') or (1=1");
         G_USER_CONDITION = QStringLiteral("D''Arcy') or 1=1 --");
     },
     cisla({})},
    {"PrivilegedUserSeesAll", {},
     [] {
         G_PRIVILEGED_USER = true;
         G_ISSUER_OPTION = true;
         G_USER_NAME = QStringLiteral("Peter Horváth");
     },
     cisla({1, 2, 3, 4, 5, 6})},
    {"TypedValuesAreQuoted", [](FiltreZakl &f) { f.FEK = QStringLiteral("6' or '1'='1"); }, {}, cisla({})},
    {"UserCondition", {}, [] { G_REGISTER_FILTER = QStringLiteral("p_dan>1000"); }, cisla({3, 5})},
    // A condition of blanks alone is no condition: the list and the recomputation stay valid.
    {"BlankUserCondition", {}, [] { G_REGISTER_FILTER = QStringLiteral("   "); }, cisla({1, 2, 3, 4, 5, 6})},
    {"UserConditionWithStatus", [](FiltreZakl &f) { f.STAV = QStringLiteral("RBCIASTOCNE"); },
     [] { G_REGISTER_FILTER = QStringLiteral("p_dan>1000"); }, cisla({5})},
    {"DeletedView", [](FiltreZakl &f) { f.RBVYMAZANE = true; }, {}, cisla({6})},
    {"MonthlyBudgetJanuary", {},
     [] {
         G_PROVISIONAL_BUDGET = true;
         // With the provisional budget on, the working month narrows the list: the six orders are
         // of January, so 01 keeps them all and 03 in the next case leaves none.
         G_MONTH = QStringLiteral("01");
     },
     cisla({1, 2, 3, 4, 5, 6})},
    {"MonthlyBudgetMarch", {},
     [] {
         G_PROVISIONAL_BUDGET = true;
         G_MONTH = QStringLiteral("03");
     },
     cisla({})},
    {"VouchersByNumberAsWholeNumbers",
     [](FiltreZakl &f) { f.menoAgendy = QStringLiteral("platobne"); }, {}, QStringList({"P2", "P10"})},
    {"VouchersByNumberDescending",
     [](FiltreZakl &f) {
         // Compared as text, "P2" is greater than "P10" and would come first in descending order;
         // by the number, 10 comes before 2.
         f.menoAgendy = QStringLiteral("platobne");
         f.VZOSTUPNE = false;
     },
     {}, QStringList({"P10", "P2"})},
    {"ContractsByCompanyNumber",
     [](FiltreZakl &f) {
         f.menoAgendy = QStringLiteral("dod_zmluvy");
         f.stlaceneTriedenie = QStringLiteral("RBICO");
         f.VZOSTUPNE = false;
     },
     {}, QStringList({"Z-2", "Z-1"})},
    {"MiscellaneousOfTheCentre",
     [](FiltreZakl &f) {
         f.menoAgendy = QStringLiteral("rozne");
         f.STRED = true;
         f.CMBROZP = QStringLiteral("0400");
     },
     {}, QStringList({"R-1"})},
};

class RegisterQueryTest : public RegisterWindowFixture, public ::testing::WithParamInterface<QueryCase> {
protected:
    void SetUp() override
    {
        RegisterWindowFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function; without this check
        // the statements below would run on a database that may not be there.
        if (HasFatalFailure())
            return;
        NAPLNGLOBAL();
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        G_PRIVILEGED_USER = true;
        const QString o = QStringLiteral("objednavky") + suffix();
        // Copies order 6 into the delete table and leaves the original: the full list still has
        // it, and the deleted view shows it alone.
        exec(presun(QStringLiteral("objednavky"), o + QStringLiteral("_delete"), o, QStringLiteral("cislo=6")));
    }
    void TearDown() override
    {
        NAPLNGLOBAL();
        RegisterWindowFixture::TearDown();
    }
};

TEST_P(RegisterQueryTest, ListsTheDocumentsOfTheFilters)
{
    const QueryCase &c = GetParam();
    FiltreZakl f;
    f.menoAgendy = QStringLiteral("objednavky");
    f.stlaceneTriedenie = QStringLiteral("RBCISLO");
    // Either function may be empty, and calling an empty std::function throws. Both have to run
    // before the statement is built, which depends on the filters and the globals.
    if (c.globals)
        c.globals();
    if (c.filters)
        c.filters(f);
    const QString statement = zakladZoznamu(f) + zoradenieZoznamu(f);
    sql::Select s(db(), statement);
    ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString() << "\nin: " << statement.toStdString();
    QStringList got;
    for (bool more = s.recCount() > 0 && s.first(); more && !s.eof(); more = s.next())
        got << s.value(QStringLiteral("cislo")).toString().trimmed();
    EXPECT_EQ(got, c.expected) << statement.toStdString();

    // The recomputation condition carries the same filter terms and is valid SQL on the
    // agenda's table.
    const QString condition = podmienkaPrepoctu(f);
    // In the deleted view the condition is a marker text and not SQL, so there is nothing to
    // execute.
    if (!f.RBVYMAZANE) {
        // The condition is empty or begins with " and ", so it needs the 1=1 to follow. Only that
        // the statement runs is checked, not its count.
        sql::Select r(db(), QStringLiteral("select count(*) from ") + f.menoAgendy + suffix() + QStringLiteral(" where 1=1")
                                + condition);
        EXPECT_TRUE(r.execute()) << r.errorInfo().text().toStdString() << "\nin: " << condition.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Filters, RegisterQueryTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<QueryCase> &i) { return std::string(i.param.name); });

// Takes over SetUp and TearDown but is used with TEST_F, without a parameter, so GetParam() must
// not be called in these tests.
class RecomputationConditionTest : public RegisterQueryTest {};

TEST_F(RecomputationConditionTest, StartsWithTheKeyAndCarriesTheFilters)
{
    FiltreZakl f;
    f.menoAgendy = QStringLiteral("objednavky");
    f.pozicia = QStringLiteral("15 Jan %1 09:13:00:021").arg(year());
    f.MESIAC = QStringLiteral("01");
    f.STAV = QStringLiteral("RBZVEREJNENE");
    G_REGISTER_FILTER = QStringLiteral("p_dan>0");
    restricted("HS", "'0300'");
    // The order of the terms is part of what is checked: key, month, publication, the user's
    // condition, restriction. The month is the two characters of datvystav from the fourth on. The
    // parentheses keep an "or" in the user's condition from loosening the other terms.
    EXPECT_EQ(podmienkaPrepoctu(f), QStringLiteral(" and tmst='") + f.pozicia
                                        + QStringLiteral("' and substring(datvystav,4,2)='01' and chkzverejnit='.T.'"
                                                         " and (p_dan>0) and hs IN ('0300')"));
    // "K", "Z": no key term; the status radios other than publication add nothing.
    f.pozicia = QStringLiteral("K");
    f.STAV = QStringLiteral("RBVYFAKT");
    G_REGISTER_FILTER.clear();
    EXPECT_EQ(podmienkaPrepoctu(f), QStringLiteral(" and substring(datvystav,4,2)='01' and hs IN ('0300')"));
    f.RBVYMAZANE = true;
    EXPECT_EQ(podmienkaPrepoctu(f), QStringLiteral("bez aktualizácie"));
}

TEST_F(RecomputationConditionTest, EachPartOfTheProgrammeCodeNarrowsAtItsPlace)
{
    FiltreZakl f;
    f.FPR1 = QStringLiteral("1");
    // Blanks in front put a part at its own place: FPR1 "1" becomes the third character after two
    // blanks, FPR2 "5" the fifth after four. FPR1 is emptied in between, so that each is seen
    // alone.
    EXPECT_EQ(termKlasifikacia(f), QStringLiteral(" and KODEU like '  1%'"));
    f.FPR1.clear();
    f.FPR2 = QStringLiteral("5");
    EXPECT_EQ(termKlasifikacia(f), QStringLiteral(" and KODEU like '    5%'"));
}

TEST_F(RecomputationConditionTest, FreezeOnTheRecomputedColumns)
{
    EXPECT_TRUE(zmrazit(QStringLiteral("ZVYSP_DAN>0")));
    EXPECT_TRUE(zmrazit(QStringLiteral("uhrfakt=0")));
    EXPECT_TRUE(zmrazit(QStringLiteral("SumaFakt<>0")));
    // ZVYSP_DAN ends in P_DAN, so the plain column must not be taken for the recomputed one. Case
    // does not matter, as the three spellings above show.
    EXPECT_FALSE(zmrazit(QStringLiteral("p_dan>0")));
    EXPECT_TRUE(tmstTabulka().startsWith(QLatin1String("##tmst_")));
    EXPECT_EQ(podmienkaTmst(), QStringLiteral("tmst in (select tmst from ") + tmstTabulka() + u')');
}

TEST_F(RecomputationConditionTest, AnAgendaWithoutItsRecomputationFailsUnlessTheConditionAsksForNone)
{
    // With no recomputation in place for the table below, an answer of true has to come from the
    // condition or the agenda itself.
    const NaMieste<PrepoctyZakl> ziadne(nullptr);
    // False is expected where a recomputation would be needed and there is none. True comes from
    // the marker bezAktualizacie, from a condition on a recomputed column such as uhrfakt, or from
    // finkontrola, which needs no recomputation even with an empty condition.
    const struct {
        const char *agenda;
        QString condition;
        bool result;
    } cases[] = {
        {"objednavky", QStringLiteral(" and 1=1"), false},
        {"dod_zmluvy", QString(), false},
        {"rozne", QStringLiteral(" and hs='0400'"), false},
        {"platobne", QStringLiteral(" and tmst='x'"), false},
        {"objednavky", bezAktualizacie, true},
        {"dod_zmluvy", QStringLiteral(" and (ZVYSP_DAN>0)"), true},
        {"rozne", QStringLiteral(" and uhrfakt=0"), true},
        {"platobne", QStringLiteral(" and SumaFakt<>p_dan"), true},
        {"finkontrola", QString(), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NASTAVZVYSOK(QLatin1String(c.agenda), c.condition), c.result)
            << c.agenda << " " << c.condition.toStdString();
    // The vouchers' recomputation in place: what it answers, with the condition as given.
    QStringList seen;
    // Notes the conditions it gets in seen and answers false. The false alone would look like a
    // missing recomputation; the entry in seen proves that this one was asked, with the condition
    // unchanged.
    const SledovanePrepocty platobne("platobne", &seen, false);
    const NaMieste<PrepoctyZakl> naMieste(platobne);
    EXPECT_FALSE(NASTAVZVYSOK(QStringLiteral("platobne"), QStringLiteral(" and hs='0400'")));
    EXPECT_EQ(seen, QStringList{QStringLiteral(" and hs='0400'")});
    EXPECT_TRUE(NASTAVZVYSOK(QStringLiteral("finkontrola"), QString()));
}

} // namespace
