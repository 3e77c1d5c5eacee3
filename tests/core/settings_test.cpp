// Settings of the application core: the INI files, the parameter lookup's parsing, the
// working year and the settings derived from the INI values and the settings row.

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/UTILITY.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { NAPLNGLOBAL(); }
    void TearDown() override { NAPLNGLOBAL(); }
};

TEST_F(SettingsTest, ParameurGeneralSectionWithSlashComments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PARAMEUR.INI"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[INE]\r\nDSN=zle.db\r\n"
               "[General]\r\n"
               "DSN=objednavky.db            // data source\r\n"
               "  TlacVzor = c:\\vzory  \r\n"
               "; a comment line\r\n"
               "Oddelenie=Finan\xe8n\xe9 // windows-1250\r\n"
               "DSN=druhy.db\r\n");
    file.close();
    const auto values = citajParameur(path);
    EXPECT_EQ(values.value(QStringLiteral("DSN")), QStringLiteral("objednavky.db"));
    EXPECT_EQ(values.value(QStringLiteral("TLACVZOR")), QStringLiteral("c:\\vzory"));
    EXPECT_EQ(values.value(QStringLiteral("ODDELENIE")), QStringLiteral("Finančné"));
    EXPECT_EQ(values.size(), 3);
    EXPECT_TRUE(citajParameur(dir.filePath(QStringLiteral("chyba.ini"))).isEmpty());
}

TEST_F(SettingsTest, ObjednavkyIniPairsOnOneLineOrMany)
{
    const auto values = citajObjednavkyIni(QStringLiteral("SQL_KOD=novak;SQL_DSN = a.db ;\r\nEuro=ano\nbad line\n;Stredisko=01"));
    EXPECT_EQ(values.value(QStringLiteral("SQL_KOD")), QStringLiteral("novak"));
    EXPECT_EQ(values.value(QStringLiteral("SQL_DSN")), QStringLiteral("a.db"));
    EXPECT_EQ(values.value(QStringLiteral("EURO")), QStringLiteral("ano"));
    EXPECT_EQ(values.value(QStringLiteral("STREDISKO")), QStringLiteral("01"));
    EXPECT_EQ(values.size(), 4);
}

TEST_F(SettingsTest, UzivIniColumns)
{
    QString user, password;
    citajUzivIni(QStringLiteral("SPRAVCA             spravca \r\nignored"), &user, &password);
    EXPECT_EQ(user, QStringLiteral("SPRAVCA"));
    EXPECT_EQ(password, QStringLiteral("spravca"));
    // A password longer than its eight columns is cut; a short line has no password.
    citajUzivIni(QStringLiteral("ÚČTOVNÍČKA          heslo12345"), &user, &password);
    EXPECT_EQ(user, QStringLiteral("ÚČTOVNÍČKA"));
    EXPECT_EQ(password, QStringLiteral("heslo123"));
    citajUzivIni(QStringLiteral("kratky"), &user, &password);
    EXPECT_EQ(user, QStringLiteral("kratky"));
    EXPECT_TRUE(password.isEmpty());
}

TEST_F(SettingsTest, WorkingYearNeverBelow2009AndSuffixWithCentre)
{
    nastavRok(QDate(2007, 3, 5));
    EXPECT_EQ(G_YEAR, QStringLiteral("2009"));
    EXPECT_EQ(G_MONTH, QStringLiteral("03"));
    EXPECT_EQ(G_TABLE_SUFFIX, QStringLiteral("2009"));
    G_COST_CENTRE = QStringLiteral("02");
    nastavRok(QDate(2026, 11, 30));
    EXPECT_EQ(G_YEAR, QStringLiteral("2026"));
    EXPECT_EQ(G_TABLE_SUFFIX, QStringLiteral("2026_02"));
}

TEST_F(SettingsTest, BudgetHelperTableName)
{
    EXPECT_EQ(menoPomrozpocet(QStringLiteral("novak"), QTime(10, 7, 9)), QStringLiteral("##PomRozpocet_novak"));
    EXPECT_EQ(menoPomrozpocet(QStringLiteral("citajob2"), QTime(10, 7, 9)), QStringLiteral("##PomRozpocet_citajob20709"));
}

TEST_F(SettingsTest, TheRestrictionConditionNamesTheRestrictedColumn)
{
    EXPECT_EQ(podmienkaObmedzenia(QStringLiteral("OD"), QStringLiteral("'01'")), QStringLiteral(" od IN ('01')"));
    EXPECT_EQ(podmienkaObmedzenia(QStringLiteral("PROGRAM"), QStringLiteral("'1.1'")), QStringLiteral(" kodeu IN ('1.1')"));
    EXPECT_EQ(podmienkaObmedzenia(QStringLiteral("x"), QStringLiteral("'0100','0200'")),
              QStringLiteral(" hs IN ('0100','0200')"));
    EXPECT_TRUE(podmienkaObmedzenia(QStringLiteral("OD"), QString()).isEmpty());
    // The kind as a user's row may hold it: padded, in any case; any other kind is the centre.
    const struct {
        const char *druh;
        const char *stlpec;
    } cases[] = {{"OD", "od"}, {" od ", "od"}, {"PROGRAM", "kodeu"}, {"Program ", "kodeu"}, {"HS", "hs"}, {"", "hs"}, {"ODX", "hs"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.druh);
        EXPECT_EQ(stlpecDruhuObmedzenia(QLatin1String(c.druh)), QLatin1String(c.stlpec));
        G_RESTRICTION_KIND = QLatin1String(c.druh);
        EXPECT_EQ(stlpecObmedzenia(), QLatin1String(c.stlpec));
        EXPECT_EQ(jeObmedzenieStredisk(), QByteArray(c.stlpec) == "hs");
    }
}

TEST_F(SettingsTest, TheInstallationIsKnownByTheBeginningOfItsNameAsWritten)
{
    EXPECT_TRUE(profilInstalacie(QStringLiteral("Lindavka - mestský úrad")).predmetObehu);
    EXPECT_EQ(profilInstalacie(QStringLiteral("Lindavka")).schemaZostav, QStringLiteral("dbo"));
    for (const char *ina : {"Obec Lindavka", "lindavka", "", "Lindav"}) {
        SCOPED_TRACE(ina);
        const ProfilInstalacie p = profilInstalacie(QString::fromUtf8(ina));
        EXPECT_FALSE(p.predmetObehu);
        EXPECT_EQ(p.schemaZostav, QStringLiteral("qj"));
    }
    // This office's profile follows its name as it is now.
    G_OFFICE_NAME = QStringLiteral("  Pelonka ");
    EXPECT_TRUE(profilInstalacie().dicDodavatela);
    G_OFFICE_NAME = QStringLiteral("Kelmo");
    EXPECT_FALSE(profilInstalacie().dicDodavatela);
    EXPECT_TRUE(profilInstalacie().textRozpoctuAkoVZozname);
}

TEST_F(SettingsTest, ResetGivesTheDefaults)
{
    G_YEAR = QStringLiteral("2020");
    G_SQL_MONITOR = true;
    G_ATTACHMENT_FILE = QStringLiteral("x.pdf");
    G_SELECTED_POL = QStringLiteral("633006");
    G_USE_TECHNICAL_LOGIN = false;
    NAPLNGLOBAL();
    EXPECT_TRUE(G_YEAR.isEmpty());
    EXPECT_FALSE(G_SQL_MONITOR);
    EXPECT_EQ(G_ATTACHMENT_FILE, QStringLiteral("*.*"));
    EXPECT_TRUE(G_SELECTED_POL.isEmpty());
    EXPECT_TRUE(G_USE_TECHNICAL_LOGIN);
    EXPECT_EQ(G_APP_TITLE, QStringLiteral(" Objednávky [2021.1209]"));
    EXPECT_EQ(G_EURO_RATE_TEXT, QStringLiteral("30.126"));
    EXPECT_EQ(G_DOCUMENT_CIRCULATION, QStringLiteral("NIE"));
    EXPECT_EQ(G_READ_CONNECTION, nullptr);
}

// Settings derived from objednavky.ini and the settings row (no database: the parameter
// table is not reached on this path).
struct DerivedCase {
    const char *name;
    QHash<QString, QString> ini;
    RiadokNastaveni row;
    const char *year;
    std::function<bool()> check;
};

TEST_F(SettingsTest, SettingsAreDerivedFromTheIniFilesAndTheSettingsRow)
{
    const QVariant T = QStringLiteral(".T.");
    const QVariant F = QStringLiteral(".F.");
    const QList<DerivedCase> cases = {
        {"template defaults", {}, {}, "2020",
         [] {
             return G_TEMPLATE_DIR == QLatin1String("c:\\morvaxe\\ObjednavkyVzory")
                    && G_PRINT_OUTPUT_DIR == QLatin1String("c:\\tlac\\hrmtlac") && !G_PRINT_THROUGH_SQL
                    && !G_ADDRESS_BOOK && !G_EURO && G_EURO_RATE == 0;
         }},
        {"c:\\tlac gets hrmtlac", {{"HRMTLAC", "C:\\TLAC"}}, {}, "2020",
         [] { return G_PRINT_OUTPUT_DIR == QLatin1String("C:\\TLAC\\hrmtlac"); }},
        {"from 2021 address book and SQL printing by default", {}, {}, "2021",
         [] { return G_ADDRESS_BOOK && G_PRINT_THROUGH_SQL; }},
        {"settings row switches them off", {}, {{"ADRESAR", F}, {"TLAC_CEZ_SQL", F}}, "2022",
         [] { return !G_ADDRESS_BOOK && !G_PRINT_THROUGH_SQL; }},
        {"INI nie beats the row", {{"TLAC_CEZ_SQL", "nie"}}, {{"TLAC_CEZ_SQL", T}}, "2022",
         [] { return !G_PRINT_THROUGH_SQL; }},
        {"euro with its rate", {{"EURO", "Ano"}}, {}, "2020", [] { return G_EURO && G_EURO_RATE == 30.126; }},
        {"no budget from the flag", {}, {{"BEZROZPOCTU", T}, {"TYP_ORG", 1}}, "2020", [] { return G_NO_BUDGET; }},
        {"no budget from organisation type", {}, {{"BEZROZPOCTU", QString()}, {"TYP_ORG", 12}}, "2020",
         [] { return G_NO_BUDGET; }},
        {"budget for other types", {}, {{"TYP_ORG", 3}}, "2020", [] { return !G_NO_BUDGET; }},
        {"office name trimmed", {}, {{"VERZIA", QStringLiteral("  Obec Demo  ")}}, "2020",
         [] { return G_OFFICE_NAME == QLatin1String("Obec Demo"); }},
        {"flags of the row", {},
         {{"VYSTAVOVATEL", T}, {"PODMIENKA", T}, {"JEDCENA4", T}, {"JEDCENA3", F}, {"NOVAVERZIAFTP", T},
          {"AUTPRILOHA", T}, {"AUTPREDNOSTA", T}, {"ZVEREJNITEXTOVUCAST", T}},
         "2020",
         [] {
             return G_ISSUER_OPTION && G_USER_CONDITIONS_ON && G_UNIT_PRICE_4_DECIMALS && !G_UNIT_PRICE_3_DECIMALS
                    && G_UPDATE_CHECK && G_AUTO_ATTACHMENT && G_AUTO_HEAD_APPROVAL && G_PUBLISH_TEXT_PART
                    && !G_PUBLISH_ITEMS_AND_TEXT;
         }},
        {"switches of objednavky.ini", {{"BLOKUJZVEREJNENIE", "ANO"}, {"CENA_DEC4", "ano"}, {"MONITOR", "ano"},
                                         {"G_OZT_KILL", "Ano"}, {"DEBUG", "DEBUG_TLAC"}, {"OBEH_DOKL", "ANO"}},
         {}, "2020",
         [] {
             return G_BLOCK_PUBLICATION && G_PRICE_4_DECIMALS && G_SQL_MONITOR && G_MESSAGE_QUIT_OPTION == QLatin1String("ano")
                    && G_DEBUG_KINDS == QLatin1String("DEBUG_TLAC") && G_DOCUMENT_CIRCULATION == QLatin1String("ANO");
         }},
    };
    for (const DerivedCase &c : cases) {
        NAPLNGLOBAL();
        G_YEAR = QString::fromLatin1(c.year);
        g_objednavkyIni = c.ini;
        odvodNastavenia(c.row);
        EXPECT_TRUE(c.check()) << c.name;
    }
}

TEST_F(SettingsTest, OverdrawBlockLeftAloneWithoutItsColumn)
{
    G_YEAR = QStringLiteral("2020");
    G_NO_OVERDRAW_BLOCK = true;
    odvodNastavenia({});
    EXPECT_TRUE(G_NO_OVERDRAW_BLOCK);
    odvodNastavenia({{QStringLiteral("BEZ_ZAKAZU"), QStringLiteral(".F.")}});
    EXPECT_FALSE(G_NO_OVERDRAW_BLOCK);
}

// ---------------------------------------------------------------------------------------
TEST_F(SettingsTest, OneTestOfTheInstallation)
{
    const struct {
        const char *office;
        const char *name;
        bool is;
    } cases[] = {
        {"Sedlava", "Sedlava", true},
        {"Sedlava - mesto", "Sedlava", true}, // a name that begins with the installation's
        {"  Sedlava ", "Sedlava", true},
        {"Sedla", "Sedlava", false},
        {"sedlava", "Sedlava", false},
        {"Obec Sedlava", "Sedlava", false},
        {"OÚ Zervice", "OÚ Zervice", true},
        {"", "Sedlava", false},
        {"Sedlava", "", false},
    };
    for (const auto &c : cases) {
        G_OFFICE_NAME = QString::fromUtf8(c.office);
        EXPECT_EQ(jeToInstalacia(QString::fromUtf8(c.name)), c.is) << c.office << " / " << c.name;
    }
    // The installation name decides, not what the title happens to hold.
    G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
    G_APP_TITLE = QStringLiteral("Lindavka Objednávky");
    EXPECT_FALSE(jeToInstalacia(QStringLiteral("Lindavka")));
}

TEST(TextHelpers, JustifyingPadsOrCutsToTheWidth)
{
    EXPECT_EQ(LEFTJUSTIFY(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(LEFTJUSTIFY(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(LEFTJUSTIFY(QStringLiteral("ľš"), 4, QStringLiteral("*")), QStringLiteral("ľš**"));
    EXPECT_EQ(RIGHTJUSTIFY(QStringLiteral("42"), 5, QStringLiteral("0")), QStringLiteral("00042"));
    EXPECT_EQ(RIGHTJUSTIFY(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(RIGHTJUSTIFY(QString(), 2), QStringLiteral("  "));
    EXPECT_EQ(LEFTJUSTIFY(QStringLiteral("x"), 0), QString());
}

TEST(TextHelpers, RoundToWholeUnits)
{
    EXPECT_EQ(ZAOKRDUALSK(2.5), 3);
    EXPECT_EQ(ZAOKRDUALSK(-2.5), -3);
    EXPECT_EQ(ZAOKRDUALSK(2.49), 2);
    EXPECT_EQ(ZAOKRDUALSK(1234.5), 1235);
}

TEST(TextHelpers, ValueAsMessageText)
{
    EXPECT_EQ(oztText(QVariant()), QStringLiteral("NIL"));
    EXPECT_EQ(oztText(QStringLiteral("text")), QStringLiteral("text"));
    EXPECT_EQ(oztText(12.5), QStringLiteral("[N]12.5"));
    EXPECT_EQ(oztText(7), QStringLiteral("[N]7"));
    EXPECT_EQ(oztText(QDate(2026, 1, 9)), QStringLiteral("[D]09.01.2026"));
    EXPECT_EQ(oztText(true), QStringLiteral("[?]"));
}

} // namespace
