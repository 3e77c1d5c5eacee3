/*
 * Checks the table file itself: creating it, writing and reading typed fields, the exact bytes on
 * disk, code pages, refused input, file permissions and replacement. Tests write through one
 * dbf::Table and then reopen the file or read its raw bytes, so that errors which cancel out
 * between writing and reading in memory still show. The fixture gives each test its own temporary
 * directory, and names without an extension are completed by the table. Field names are matched
 * without regard to case throughout.
 */
#include "platform/dbf/table.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Uses EXPECT because a gtest ASSERT returns without a value and cannot stand in a function that
// returns one. If the file does not open, the result is empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// 34 letters, which fit the 40-wide text fields below, where each letter takes one byte in either
// code page.
const QString slovak = QStringLiteral("áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ");

// A small merge table: text, number, a character field with a decimal count, date, logical.
const QList<dbf::Field> mergeFields = {
    {QStringLiteral("priezv"), 'C', 40, 0},
    {QStringLiteral("cislo"), 'N', 10, 0},
    {QStringLiteral("p_dan"), 'C', 14, 2},
    {QStringLiteral("suma"), 'N', 12, 2},
    {QStringLiteral("datum"), 'D', 0, 0},
    {QStringLiteral("zverejn"), 'L', 0, 0},
};

// path() only joins the name to the directory; a missing ".dbf" is left for the table to add.
class DbfTable : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(DbfTable, CreateAppendPutAndReadBackAfterReopen)
{
    {
        dbf::Table table;
        ASSERT_TRUE(table.create(path("hrmtlac"), mergeFields)) << table.errorString().toStdString();
        EXPECT_EQ(table.path(), path("hrmtlac.dbf"));
        EXPECT_EQ(table.recordCount(), 0);
        // A table without records has no current record and starts at the end position.
        EXPECT_TRUE(table.eof());

        ASSERT_TRUE(table.append());
        EXPECT_EQ(table.recordNumber(), 1);
        EXPECT_TRUE(table.put("PRIEZV", slovak));
        EXPECT_TRUE(table.put("Cislo", 2024017.0));
        EXPECT_TRUE(table.put("p_dan", 1234.5)); // text formatted with the field's decimals
        // The double nearest to 2.675 lies slightly below it, so plain formatting to two places
        // would give 2.67. The test expects 2.68, rounded as the decimal number reads.
        EXPECT_TRUE(table.put("suma", 2.675));
        EXPECT_TRUE(table.put("datum", QDate(2024, 12, 24)));
        EXPECT_TRUE(table.put("zverejn", true));

        // Nothing was committed for record 1, so moving on to a new record must keep its values;
        // they are read back below.
        ASSERT_TRUE(table.append());
        EXPECT_EQ(table.recordNumber(), 2);
        // Longer than the field's 40 characters. put() still reports success and the text is cut,
        // as the read after reopening shows.
        EXPECT_TRUE(table.put("priezv", QStringLiteral("Ďalší dodávateľ s veľmi dlhým názvom, ktorý presahuje šírku")));
        // A number field also takes its value as text.
        EXPECT_TRUE(table.put("cislo", QStringLiteral("17")));
        EXPECT_TRUE(table.put("suma", -0.5));
        EXPECT_FALSE(table.put("nieje", 1));
        EXPECT_TRUE(table.close());
    }

    dbf::Table table;
    ASSERT_TRUE(table.open(path("hrmtlac.dbf")));
    // No code page was given to create(), so this is the default.
    EXPECT_EQ(table.codePage(), rt::CodePage::Windows1250);
    EXPECT_EQ(table.recordCount(), 2);
    ASSERT_EQ(table.fieldCount(), 6);
    // Names are stored in capitals, whatever case the definition used.
    EXPECT_EQ(table.fields().at(0).name, QStringLiteral("PRIEZV"));
    EXPECT_EQ(table.fields().at(2).decimals, 2);
    // The date field was declared with length 0 and gets the fixed 8 characters of YYYYMMDD.
    EXPECT_EQ(table.fields().at(4).length, 8);
    EXPECT_EQ(table.fieldIndex("Zverejn"), 5);

    ASSERT_EQ(table.recordNumber(), 1);
    // The padding after the text is not returned, while the leading spaces of p_dan two lines
    // below are: "1234.50" has 7 characters and is right-aligned in 14.
    EXPECT_EQ(table.get("priezv").toString(), slovak);
    EXPECT_DOUBLE_EQ(table.get("cislo").toDouble(), 2024017.0);
    EXPECT_EQ(table.get("p_dan").toString(), QStringLiteral("       1234.50"));
    EXPECT_DOUBLE_EQ(table.get("SUMA").toDouble(), 2.68);
    EXPECT_EQ(table.get("datum").toDate(), QDate(2024, 12, 24));
    EXPECT_EQ(table.get("zverejn").toBool(), true);
    // An unknown field gives an invalid QVariant, unlike an empty field, which gives an empty
    // value.
    EXPECT_FALSE(table.get("nieje").isValid());

    ASSERT_TRUE(table.skip());
    EXPECT_EQ(table.recordNumber(), 2);
    EXPECT_EQ(table.get("priezv").toString(), QStringLiteral("Ďalší dodávateľ s veľmi dlhým názvom, kt"));
    EXPECT_DOUBLE_EQ(table.get("cislo").toDouble(), 17.0);
    EXPECT_DOUBLE_EQ(table.get("suma").toDouble(), -0.5);
    // Fields never set on record 2 read as empty text, an invalid date and false.
    EXPECT_EQ(table.get("p_dan").toString(), QString());
    EXPECT_FALSE(table.get("datum").toDate().isValid());
    EXPECT_EQ(table.get("zverejn").toBool(), false);

    // Stepping from the last record to the end position still counts as a successful skip; put()
    // is refused there because there is no record to change.
    ASSERT_TRUE(table.skip());
    EXPECT_TRUE(table.eof());
    EXPECT_FALSE(table.put("cislo", 1));
    EXPECT_EQ(table.get("priezv").toString(), QString()); // blank at the end position
    // The table has two records, so 3 is out of range; a valid goTo() works again afterwards.
    EXPECT_FALSE(table.goTo(3));
    EXPECT_TRUE(table.goTo(1));
    EXPECT_FALSE(table.isDeleted());

    // A change written back at commit and seen after reopening.
    EXPECT_TRUE(table.put("priezv", QStringLiteral("Zmenený")));
    EXPECT_TRUE(table.commit());
    table.close();
    // A table opened read-only can be read and walked, but put() refuses to change it.
    ASSERT_TRUE(table.open(path("hrmtlac"), dbf::Table::OpenMode::ReadOnly));
    EXPECT_EQ(table.get("priezv").toString(), QStringLiteral("Zmenený"));
    EXPECT_FALSE(table.put("priezv", QStringLiteral("x")));
    table.goBottom();
    EXPECT_EQ(table.recordNumber(), 2);
}

TEST_F(DbfTable, FileLayoutIsDbaseThree)
{
    {
        dbf::Table table;
        ASSERT_TRUE(table.create(path("layout.dbf"),
                                 {{QStringLiteral("Nazov"), 'C', 5, 0},
                                  {QStringLiteral("cena"), 'N', 7, 2},
                                  {QStringLiteral("dat"), 'D', 8, 0},
                                  {QStringLiteral("ok"), 'L', 1, 0},
                                  {QStringLiteral("jcena1"), 'C', 10, 2}},
                                 rt::CodePage::Cp852));
        ASSERT_TRUE(table.append());
        table.put("nazov", QStringLiteral("Žaba"));
        table.put("cena", 12.345);
        table.put("dat", QDate(2025, 1, 31));
        table.put("ok", false);
        table.put("jcena1", 99.999);
        ASSERT_TRUE(table.close());
    }
    const QByteArray bytes = readAll(path("layout.dbf"));
    const int fields = 5;
    // 32 bytes of file header, a 32-byte descriptor for each field and one closing byte: 32 + 160
    // + 1 = 193.
    const int headerLength = 32 + 32 * fields + 1;
    // The leading 1 is the delete flag, which gives 32 bytes for a record and 193 + 32 + 1 = 226
    // for the whole file.
    const int recordLength = 1 + 5 + 7 + 8 + 1 + 10;
    ASSERT_EQ(bytes.size(), headerLength + recordLength + 1);

    const QDate today = QDate::currentDate();
    EXPECT_EQ(quint8(bytes[0]), 0x03);
    // The date of the last change is three bytes, with the year counted from 1900.
    EXPECT_EQ(quint8(bytes[1]), today.year() - 1900);
    EXPECT_EQ(quint8(bytes[2]), today.month());
    EXPECT_EQ(quint8(bytes[3]), today.day());
    // The length is passed explicitly, since a plain literal would end at the first zero byte. The
    // count is stored lowest byte first.
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\x01\x00\x00\x00", 4));             // one record
    // The quint8 cast matters: 193 does not fit a signed char, and a negative value would spoil
    // the combined number.
    EXPECT_EQ(quint8(bytes[8]) | quint8(bytes[9]) << 8, headerLength);
    EXPECT_EQ(quint8(bytes[10]) | quint8(bytes[11]) << 8, recordLength);
    EXPECT_EQ(quint8(bytes[29]), 0x64);                                       // CP852
    EXPECT_EQ(bytes.mid(12, 17), QByteArray(17, '\0'));

    const QByteArray first = bytes.mid(32, 32);
    // The name fills 11 bytes, in capitals and padded with zeros.
    EXPECT_EQ(first.left(11), QByteArray("NAZOV\0\0\0\0\0\0", 11));
    EXPECT_EQ(first[11], 'C');
    EXPECT_EQ(first[16], 5);
    EXPECT_EQ(first[17], 0);
    const QByteArray last = bytes.mid(32 + 32 * 4, 32);
    EXPECT_EQ(last.left(7), QByteArray("JCENA1\0", 7));
    EXPECT_EQ(last[11], 'C');
    // For text fields too the descriptor keeps width and decimals in separate bytes, so jcena1 has
    // 10 and 2.
    EXPECT_EQ(last[16], 10);
    EXPECT_EQ(last[17], 2);
    EXPECT_EQ(bytes.mid(32 + 32 * 2 + 11, 1), QByteArray("D"));
    EXPECT_EQ(bytes[headerLength - 1], '\x0D');

    const QByteArray record = bytes.mid(headerLength, recordLength);
    // The first space marks a record that is not deleted. Text is padded on the right and numbers
    // on the left: 12.345 becomes "12.35" in 7 places and 99.999 rounds up to "100.00" in 10.
    EXPECT_EQ(record, QByteArray(" ") + rt::toCp852(QStringLiteral("Žaba ")) + QByteArray("  12.35")
                          + QByteArray("20250131") + QByteArray("F") + QByteArray("    100.00"));
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(DbfTable, SlovakTextInBothCodePages)
{
    for (const auto cp : {rt::CodePage::Windows1250, rt::CodePage::Cp852}) {
        const QString file = path(cp == rt::CodePage::Cp852 ? "oem.dbf" : "ansi.dbf");
        {
            // There is no close() here, so the record has to reach the file when the table object
            // is destroyed.
            dbf::Table table;
            ASSERT_TRUE(table.create(file, {{QStringLiteral("text"), 'C', 40, 0}}, cp));
            ASSERT_TRUE(table.append());
            ASSERT_TRUE(table.put("text", slovak));
        }
        const QByteArray bytes = readAll(file);
        EXPECT_EQ(quint8(bytes[29]), cp == rt::CodePage::Cp852 ? 0x64 : 0xC8);
        // Looks for the encoded bytes themselves, because the same wrong conversion in both
        // directions would still read back correctly.
        EXPECT_TRUE(bytes.contains(rt::fromUnicode(slovak, cp)));

        dbf::Table table;
        // open() is not told the code page; it must take it from the mark in the header.
        ASSERT_TRUE(table.open(file));
        EXPECT_EQ(table.codePage(), cp);
        EXPECT_EQ(table.get("TEXT").toString(), slovak);
    }
}

TEST_F(DbfTable, RefusesBadDefinitionsAndFiles)
{
    dbf::Table table;
    // A name has 11 bytes including its closing zero, and a field length is a single byte, which
    // rules out the long name and the width of 300. A number 4 wide with 3 decimals leaves no
    // place for a digit before the point. "a" and "A" clash because names ignore case.
    const std::pair<const char *, QList<dbf::Field>> bad[] = {
        {"no fields", {}},
        {"long name", {{QStringLiteral("velmidlhynazov"), 'C', 5, 0}}},
        {"name with a letter outside ASCII", {{QStringLiteral("čiastka"), 'N', 5, 0}}},
        {"name twice", {{QStringLiteral("a"), 'C', 5, 0}, {QStringLiteral("A"), 'N', 5, 0}}},
        {"wide text", {{QStringLiteral("a"), 'C', 300, 0}}},
        {"decimals", {{QStringLiteral("a"), 'N', 4, 3}}},
        {"type", {{QStringLiteral("a"), 'X', 4, 0}}},
    };
    for (const auto &[what, fields] : bad) {
        EXPECT_FALSE(table.create(path("bad.dbf"), fields)) << what;
        EXPECT_FALSE(table.errorString().isEmpty()) << what;
        // The same object is used for every case, so a refused create() must not leave it half
        // open.
        EXPECT_FALSE(table.isOpen()) << what;
    }

    QFile text(path("text.dbf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Longer than the 32 bytes of a file header, so shortness alone does not give it away.
    text.write("this is not a table, only some text of a sufficient length to fill a header");
    text.close();
    EXPECT_FALSE(table.open(path("text.dbf")));
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(table.open(path("missing.dbf")));
    // Nothing was opened successfully, so there is no table to append to.
    EXPECT_FALSE(table.append());
}

// The local merge table and the mail store hold an office's data: a table the program makes,
// with its memo file, is its owner's alone from its creation.
TEST_F(DbfTable, ANewTableAndItsMemoAreTheOwnersAlone)
{
    // This mask alone would let new files be readable by everyone, so the result cannot come from
    // a strict setting of the environment. It applies to the whole process, hence the old value is
    // put back at the end.
    const mode_t before = ::umask(022);
    dbf::Table table;
    ASSERT_TRUE(table.create(path("email"), {{QStringLiteral("text"), 'C', 20, 0}, {QStringLiteral("telo"), 'M', 10, 0}}))
        << table.errorString().toStdString();
    table.close();
    // The comparison is exact, so any right for the group or others fails it. On Unix, Qt reports
    // the rights of the current user beside those of the owner, which is why both pairs are
    // listed.
    for (const char *name : {"email.dbf", "email.dbt"})
        EXPECT_EQ(QFile::permissions(path(name)), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                     | QFileDevice::WriteUser)
            << name;
    ::umask(before);
}

TEST_F(DbfTable, CreateReplacesThePreviousTable)
{
    dbf::Table table;
    ASSERT_TRUE(table.create(path("t"), {{QStringLiteral("a"), 'C', 200, 0}}));
    ASSERT_TRUE(table.append());
    ASSERT_TRUE(table.put("a", QStringLiteral("prvá tlač")));
    ASSERT_TRUE(table.close());
    // The same object creates a smaller table over the first one.
    ASSERT_TRUE(table.create(path("t"), {{QStringLiteral("b"), 'N', 5, 0}}));
    ASSERT_TRUE(table.close());
    // Header, one descriptor, the closing byte and the end mark make 66 bytes; the earlier file
    // with its 201-byte record was longer, so leftovers would show in the size.
    EXPECT_EQ(readAll(path("t.dbf")).size(), 32 + 32 + 1 + 1);
    ASSERT_TRUE(table.open(path("t")));
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.fieldIndex("a"), -1);
    EXPECT_TRUE(table.eof());
}
