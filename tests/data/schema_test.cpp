// The table definitions build on the embedded engine, and the per-year tables have the
// columns the program describes, in its order (the inserts name them).

#include "core/TabulkyRoka.h"
#include "support/office_fixture.h"
#include "support/test_paths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Keeps the order and changes only the letter case. described() lowers its names too, so tables
// read through this function compare without regard to case.
QStringList lower(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << n.toLower();
    return out;
}

// The columns the program describes for a table of the office the fixture builds: a year from
// 2019 on, with chkbezDPH and cfaktury.
QStringList described(const char *table)
{
    // The year is fixed at 2026, whatever year the fixture's tables bear. The last flag is the one
    // the schema-sql test turns on to match --fifteen; here it stays off.
    QStringList names;
    for (const Stlpec &s : stlpceTabulky(QLatin1String(table), {2026, true, true, false, false}))
        names << s.meno.toLower();
    return names;
}

// The tests need an office of their own: ARowMovesWholeToTheDeleteTableAndBack leaves a row in the
// _delete table, which EveryTableExistsAndStartsEmpty expects to be empty.
class SchemaTest : public OfficeFixture {};

TEST_F(SchemaTest, OrdersTableHasTheDescribedColumnsWithTheBookkeepingColumnsInTheirPlaces)
{
    const QStringList actual = lower(columns("objednavky" + suffix()));
    // List equality compares element by element, so a column in the wrong place fails just as a
    // missing one does.
    EXPECT_EQ(actual, described("objednavky"));
    // The bookkeeping columns stand at the table's positions 63, 64, 73 and 78.
    EXPECT_EQ(actual.indexOf("uhrfakt") + 1, 63);
    // indexOf counts from 0, hence the + 1. A missing column gives -1 + 1 = 0, which cannot pass
    // for a position.
    EXPECT_EQ(actual.indexOf("zvysp_dan") + 1, 64);
    EXPECT_EQ(actual.indexOf("sumafakt") + 1, 73);
    EXPECT_EQ(actual.indexOf("korekcia") + 1, 78);
}

TEST_F(SchemaTest, DocumentTablesHaveTheDescribedColumns)
{
    // Pairs the table's name in the database, with its year or suffix, with the bare name under
    // which stlpceTabulky describes it.
    const struct {
        QString table;
        const char *description;
    } cases[] = {
        {"dod_zmluvy" + year(), "dod_zmluvy"},
        {"platobne" + year(), "platobne"},
        {"rozne" + year(), "rozne"},
        {"ObjUpravySumy" + suffix(), "ObjUpravySumy"},
        {"objednavky" + suffix() + "_1", "objednavky_1"},
    };
    for (const auto &c : cases) {
        // Two empty lists would compare equal, so a description that yields nothing has to fail
        // here before the comparison.
        EXPECT_FALSE(described(c.description).isEmpty()) << c.description;
        EXPECT_EQ(lower(columns(c.table)), described(c.description)) << c.table.toStdString();
    }
}

TEST_F(SchemaTest, DeleteTablesRepeatTheLiveTables)
{
    const QStringList tables{"objednavky" + suffix(), "dod_zmluvy" + year(), "platobne" + year(),
                             "rozne" + year()};
    for (const QString &table : tables) {
        const QStringList live = columns(table);
        EXPECT_FALSE(live.isEmpty()) << table.toStdString();
        // Compared without lower(), so the _delete table must repeat the letter case of the names
        // as well as their order.
        EXPECT_EQ(columns(table + "_delete"), live) << table.toStdString();
    }
}

TEST_F(SchemaTest, ARowMovesWholeToTheDeleteTableAndBack)
{
    const QString t = "objednavky" + suffix();
    // With a four-digit year the stamp is 24 characters long, the width of tmst. Only six columns
    // are named, so the others must accept being left out, by a default or NULL.
    ASSERT_TRUE(runScript("INSERT INTO " + t + " (tmst, cislo, p_dan, hs, pol, textovacast) "
                          "VALUES ('01 Feb {YEAR} 10:00:00:000', 7, 12.50, '0100', '633006', 'text');"));
    // The copy has to come before the delete; afterwards no row with cislo=7 would be left to
    // copy.
    ASSERT_TRUE(exec(presun("objednavky", t + "_delete", t, "cislo=7")));
    ASSERT_TRUE(exec("delete from " + t + " where cislo=7"));
    EXPECT_EQ(count(t + "_delete", "cislo=7"), 1);
    // 12.5 has an exact binary form, so comparing doubles for equality is sound here; a sum such
    // as 12.10 would need a tolerance.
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
    // The widths are plain numbers, so a column added to or dropped from these definitions has to
    // be matched here. The tables hold no rows at this point, so columns() must work without one.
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
    // {SUFFIX} becomes year and centre, 2031_3, while {YEAR} becomes the year alone, 2031, even
    // when a centre is given. The GO lines pass through untouched.
    EXPECT_EQ(officedata::substitute(script, names),
              "CREATE TABLE objednavky2031_3 (tmst char(24))\nGO\n"
              "CREATE TABLE dod_zmluvy2031 (tmst char(24))\nGO\n");
}

// A real office's database on its SQL Server gets its tables from the tool's T-SQL: the same
// scripts, every placeholder replaced; the embedded engine runs the text as it stands.
TEST(SchemaSqlTool, WritesANewOfficeDatabasesTsqlWithEveryPlaceholderReplaced)
{
    QProcess tool;
    tool.start(testpaths::binaryDir() + "/tools/demo/schema-sql", {"--year", "2027", "--centre", "3", "--fifteen"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QString script = QString::fromUtf8(tool.readAllStandardOutput());
    // Finds a leftover placeholder: capitals or digits in braces, optionally followed by a space
    // and one word, so both {YEAR} and a form like {AB cd} would match.
    EXPECT_FALSE(script.contains(QRegularExpression("\\{[A-Z0-9]+( \\w+)?\\}"))) << script.toStdString();
    EXPECT_TRUE(script.contains("CREATE TABLE objednavky2027_3 (\n    tmst char(24) NOT NULL,\n"));

    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its folder is removed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sql::ConnectionSettings settings;
    settings.engine = "sqlite";
    settings.folder = dir.path();
    settings.dataSource = dir.filePath("nova.db");
    sql::Connection db(settings);
    ASSERT_TRUE(db.connect());
    QString error;
    // The text goes in as the tool printed it, with no call to substitute(), since the tool has
    // already filled in the names.
    ASSERT_TRUE(officedata::runScript(db, script, &error)) << error.toStdString();
    // This is a plain TEST without the office fixture, so it reads column names itself. The select
    // gives the field names even when the table is empty. The lambda returns a value, which rules
    // out ASSERT_TRUE inside it.
    const auto columns = [&db](const QString &table) {
        sql::Select s(db, "select top 1 * from " + table);
        EXPECT_TRUE(s.execute()) << table.toStdString();
        QStringList names;
        // Fields are numbered from 1, so the loop runs up to and including fieldCount().
        for (int i = 1; i <= s.fieldCount(); ++i)
            names << s.fieldName(i).toLower();
        return names;
    };
    QStringList fifteen;
    for (const Stlpec &s : stlpceTabulky("objednavky", {2027, true, true, false, true}))
        fifteen << s.meno.toLower();
    EXPECT_EQ(columns("objednavky2027_3"), fifteen);
    EXPECT_EQ(columns("objednavky2027_3_delete"), fifteen);
    // The contracts table bears the centre here too. described() uses 2026 and leaves the last
    // flag off, so neither the year 2027 nor --fifteen may change this table's columns.
    EXPECT_EQ(columns("dod_zmluvy2027_3"), described("dod_zmluvy"));
    EXPECT_FALSE(columns("nastavenia").isEmpty());
}

TEST(ScriptBatches, SplitOnGoAndSemicolonAtLineEnd)
{
    // The separators are not part of the batches. GO counts in either case, with spaces around it,
    // before CRLF, and at the end of the text without a line break. In the fourth case the comment
    // line and the empty stretch between the two GOs yield nothing, leaving one batch.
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
    // The first statement is valid and the second is not, so the error has to come from the one
    // that failed rather than from the start of the script.
    EXPECT_FALSE(officedata::runScript(db(), "insert into nastavenia (Verzia) values ('a');\n"
                                             "insert into no_such_table values (1);\n",
                                       &error));
    // Only the table's name is looked for, so the test does not depend on the engine's wording.
    EXPECT_TRUE(error.contains("no_such_table")) << error.toStdString();
}

} // namespace
