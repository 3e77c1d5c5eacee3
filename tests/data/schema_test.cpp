// The table definitions build on the embedded engine, and the per-year tables have their
// columns in the order an office's tables have always had them (the inserts name them).

#include "support/office_fixture.h"

namespace {

QStringList numbered(const QString &stem, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << stem + QString::number(i);
    return names;
}

QStringList lower(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << n.toLower();
    return out;
}

// The value order of the order form's insert: columns 1 to 85, the contacts, then the tail
// of an ordinary installation whose table has chkbezDPH and cfaktury, and StavObehu.
QStringList orderInsertColumns()
{
    QStringList c{"tmst", "rodcis", "priezvisko", "ulica", "pscmesto", "ks", "prav", "cislo", "DatVystav"};
    c << numbered("predmet", 1, 10) << numbered("mnozstvo", 1, 11) << numbered("mj", 1, 10)
      << numbered("jcena", 1, 10) << numbered("spolu", 1, 10);
    c << "p_dan" << "pozn" << "uhrfakt" << "zvysp_dan"                     // 61-64
      << "od" << "sk" << "tr" << "pt" << "pol" << "hs"                      // 65-70
      << "cmbRozp" << "DodLehota" << "sumafakt" << "chktextova" << "textovacast" // 71-75
      << "ucet" << "zdroj" << "korekcia" << "MesiacPlnenia" << "vystavovatel"     // 76-80
      << "kodeu" << "location" << "chkzverejnit" << "ico_rc" << "idzverejnene"    // 81-85
      << "cmbVybavuje" << "cmbOdberatel"
      << "chkbezDPH" << "zmluva" << "cfaktury" << "DatZverej" << "StavObehu";
    return c;
}

QStringList contractColumns()
{
    QStringList c{"tmst", "rodcis", "priezvisko", "ulica", "pscmesto", "ks", "prav", "cislo",
                  "DatVystav", "predmet", "PlatnDo", "p_dan", "SumaFakt", "UhrFakt", "zvysp_dan",
                  "pozn", "od", "sk", "tr", "pt", "pol", "hs"};
    c << numbered("spl", 1, 12) << numbered("datspl", 1, 12) << numbered("splzvys", 1, 12);
    c << "cmbRozp" << "splkalendar" << "zvys_splatne" << "pocetsplatok" << "chksplatky" << "ucet"
      << "zdroj" << "korekcia" << "kodeu" << "ico_rc" << "cfaktury" << "StavObehu";
    return c;
}

QStringList voucherColumns()
{
    return {"tmst", "rodcis", "priezvisko", "ulica", "pscmesto", "predmet", "datvystav", "p_dan",
            "pozn", "od", "sk", "tr", "pt", "pol", "hs", "cmbRozp", "UhrFakt", "SumaFakt",
            "zvysp_dan", "cislo", "ucet", "DruhPlatby", "zdroj", "korekcia", "MesiacPlnenia",
            "kodeu", "ico_rc", "cfaktury"};
}

QStringList miscColumns()
{
    return {"tmst", "rodcis", "priezvisko", "predmet", "datvystav", "p_dan", "pozn", "od", "sk",
            "tr", "pt", "pol", "hs", "cmbRozp", "UhrFakt", "SumaFakt", "zvysp_dan", "cislo",
            "ucet", "zdroj", "korekcia", "kodeu", "ico_rc", "cfaktury", "StavObehu"};
}

class SchemaTest : public OfficeFixture {};

TEST_F(SchemaTest, OrdersTableHasTheInsertsColumnOrder)
{
    const QStringList expected = orderInsertColumns();
    ASSERT_EQ(expected.size(), 92);
    const QStringList actual = columns("objednavky" + suffix());
    EXPECT_EQ(lower(actual), lower(expected));
    // The bookkeeping columns stand at the table's positions 63, 64, 73 and 78.
    ASSERT_EQ(actual.size(), 92);
    EXPECT_EQ(actual[62].toLower(), "uhrfakt");
    EXPECT_EQ(actual[63].toLower(), "zvysp_dan");
    EXPECT_EQ(actual[72].toLower(), "sumafakt");
    EXPECT_EQ(actual[77].toLower(), "korekcia");
}

TEST_F(SchemaTest, DocumentTablesHaveTheirInsertsColumnOrder)
{
    const struct {
        QString table;
        QStringList expected;
    } cases[] = {
        {"dod_zmluvy" + year(), contractColumns()},
        {"platobne" + year(), voucherColumns()},
        {"rozne" + year(), miscColumns()},
        {"ObjUpravySumy" + suffix(), {"objtmst", "povp_dan", "datum_zmeny"}},
        {"objednavky" + suffix() + "_1", {"cislo", "PercDPH", "reserva1", "reserva2"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lower(columns(c.table)), lower(c.expected)) << c.table.toStdString();
    EXPECT_EQ(contractColumns().size(), 70);
}

TEST_F(SchemaTest, DeleteTablesRepeatTheLiveTables)
{
    const QStringList tables{"objednavky" + suffix(), "dod_zmluvy" + year(), "platobne" + year(),
                             "rozne" + year()};
    for (const QString &table : tables) {
        const QStringList live = columns(table);
        EXPECT_FALSE(live.isEmpty()) << table.toStdString();
        EXPECT_EQ(columns(table + "_delete"), live) << table.toStdString();
    }
}

TEST_F(SchemaTest, ARowMovesWholeToTheDeleteTableAndBack)
{
    const QString t = "objednavky" + suffix();
    ASSERT_TRUE(runScript("INSERT INTO " + t + " (tmst, cislo, p_dan, hs, pol, textovacast) "
                          "VALUES ('01 Feb {YEAR} 10:00:00:000', 7, 12.50, '0100', '633006', 'text');"));
    ASSERT_TRUE(exec("insert into " + t + "_delete select * from " + t + " where cislo=7"));
    ASSERT_TRUE(exec("delete from " + t + " where cislo=7"));
    EXPECT_EQ(count(t + "_delete", "cislo=7"), 1);
    EXPECT_EQ(value("select p_dan from " + t + "_delete where cislo=7").toDouble(), 12.5);
    EXPECT_EQ(count(t), 0);
}

TEST_F(SchemaTest, EveryTableExistsAndStartsEmpty)
{
    const QStringList system{"nastavenia", "ciselnik", "fin_kody", "vybavuje",
                             "objednavky" + suffix(), "objednavky" + suffix() + "_delete",
                             "objednavky" + suffix() + "_1", "ObjUpravySumy" + suffix(),
                             "dod_zmluvy" + year(), "dod_zmluvy" + year() + "_delete",
                             "platobne" + year(), "platobne" + year() + "_delete",
                             "rozne" + year(), "rozne" + year() + "_delete"};
    // The accounting tables resolve unqualified through the attached database.
    const QStringList accounting{"rozp2004", "stred", "pr_program", "predpisy", "trans_dc_fk",
                                 "ADRESAR", "KIRT", "ADRESY", "ACIS", accountingDatabase() + ".dbo.paramsam", "DMS_METADATA",
                                 "trans_dc" + year(), "trans_ro" + year(), "trans_hl" + year(),
                                 "protokol" + year()};
    for (const QString &table : system + accounting)
        EXPECT_EQ(count(table), 0) << table.toStdString();
    // A new office's database holds no password and no key of stored passwords.
    EXPECT_EQ(count("PARAMSAM"), 0);
    EXPECT_EQ(columns("ADRESAR").size(), 52);
    EXPECT_EQ(columns("ADRESY").size(), 25);
    EXPECT_EQ(columns("DMS_METADATA").size(), 28); // the identity ID and the 27 inserted
}

TEST(ScriptPlaceholders, YearAndTheSuffixOfACostCentre)
{
    const officedata::YearNames names = officedata::YearNames::forYear(2031, "3");
    EXPECT_EQ(names.suffix, "2031_3");
    const QString script = "CREATE TABLE objednavky{SUFFIX} (tmst char(24))\nGO\n"
                           "CREATE TABLE dod_zmluvy{YEAR} (tmst char(24))\nGO\n";
    EXPECT_EQ(officedata::substitute(script, names),
              "CREATE TABLE objednavky2031_3 (tmst char(24))\nGO\n"
              "CREATE TABLE dod_zmluvy2031 (tmst char(24))\nGO\n");
}

TEST(ScriptBatches, SplitOnGoAndSemicolonAtLineEnd)
{
    const struct {
        const char *script;
        QStringList batches;
    } cases[] = {
        {"create table a (x int)\nGO\ncreate table b (y int)\ngo\n",
         {"create table a (x int)", "create table b (y int)"}},
        {"insert into a values (1);\ninsert into a values (2);\n",
         {"insert into a values (1)", "insert into a values (2)"}},
        // A ';' inside a line, or a GO inside a word, does not end a batch.
        {"insert into a values ('x;y')\nGO\nselect 'GOOD' from a\n",
         {"insert into a values ('x;y')", "select 'GOOD' from a"}},
        {"-- comment\r\ncreate table c (z int)\r\n  GO  \r\n\r\nGO\r\n", {"create table c (z int)"}},
        {"create table d (\n  a int,\n  b int\n)\nGO", {"create table d (\n  a int,\n  b int\n)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(officedata::splitBatches(QString::fromUtf8(c.script)), c.batches) << c.script;
}

TEST_F(SchemaTest, AFailingStatementNamesItself)
{
    QString error;
    EXPECT_FALSE(officedata::runScript(db(), "insert into nastavenia (Verzia) values ('a');\n"
                                             "insert into no_such_table values (1);\n",
                                       &error));
    EXPECT_TRUE(error.contains("no_such_table")) << error.toStdString();
}

} // namespace
