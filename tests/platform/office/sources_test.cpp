// Where a merge gets its records, and templates that need conversion: the rows of a select
// object (the print work table as the print code fills it), a dBase record (the local merge
// table of the direct printing path), and .doc templates with and without LibreOffice.

#include "docx_builder.h"

#include "platform/dbf/table.h"
#include "platform/office/office.h"
#include "platform/sql/sql.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace office_test;

namespace {

class Sources : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        office::setConversionFolder(dir.filePath(QStringLiteral("cache")));
    }
    void TearDown() override
    {
        office::setLibreOfficeProgram(QString());
        office::setConversionFolder(QString());
    }

    QString file(const QString &name) const { return dir.filePath(name); }

    QString orderTemplate()
    {
        TemplateParts parts;
        parts.body = paragraph(run(QStringLiteral("Č. ")) + simpleField(QStringLiteral(" MERGEFIELD cislo ")))
                     + paragraph(complexField({QStringLiteral(" MERGEFIELD "), QStringLiteral("priezv ")}))
                     + paragraph(run(QStringLiteral("Suma: ")) + simpleField(QStringLiteral(" MERGEFIELD p_dan ")))
                     + paragraph(run(QStringLiteral("Dátum: ")) + simpleField(QStringLiteral(" MERGEFIELD datvystav ")))
                     + paragraph(simpleField(QStringLiteral(" MERGEFIELD pozn ")));
        const QString path = file(QStringLiteral("Objednavka.docx"));
        EXPECT_TRUE(writeTemplate(path, parts));
        return path;
    }

    static void exec(sql::Connection &connection, const QString &statement)
    {
        sql::Statement st(connection, statement);
        ASSERT_TRUE(st.execute()) << statement.toStdString() << ": " << st.errorInfo().text().toStdString();
    }

    QTemporaryDir dir;
};

// The print work table: written and committed on the write connection, read whole through
// the read connection, as the print code hands it over. Only the first row is merged unless
// more are asked for; NULL merges as empty text (and its paragraph goes).
TEST_F(Sources, RowsOfTheWorkTable)
{
    sql::ConnectionSettings settings;
    settings.dataSource = file(QStringLiteral("system.db"));
    sql::Connection write(settings);
    sql::Connection read(settings);
    ASSERT_TRUE(write.connect()) << write.lastError().text().toStdString();
    ASSERT_TRUE(read.connect()) << read.lastError().text().toStdString();
    write.setAutoCommit(false);
    exec(write, QStringLiteral("create table ##wordsql_jano (cislo char(10),priezv varchar(100),p_dan char(14),"
                              "datvystav char(10),pozn varchar(80))"));
    exec(write, QStringLiteral("insert into ##wordsql_jano values ('42','Šťastný & syn','        120.00','12.03.2021',NULL)"));
    exec(write, QStringLiteral("insert into ##wordsql_jano values ('43','Kováč','          5.50','13.03.2021','rýchlo')"));
    ASSERT_TRUE(write.commit());

    sql::Select select(read, QStringLiteral("select * from ##wordsql_jano order by cislo"));
    ASSERT_TRUE(select.execute()) << select.errorInfo().text().toStdString();

    office::Document document;
    ASSERT_TRUE(document.open(orderTemplate()));
    ASSERT_TRUE(document.merge(select));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("jeden.docx"))));
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("jeden.docx")), QStringLiteral("word/document.xml"))),
              (QStringList{QStringLiteral("Č. 42        "), QStringLiteral("Šťastný & syn"),
                           QStringLiteral("Suma:         120.00"), QStringLiteral("Dátum: 12.03.2021")}));

    ASSERT_TRUE(document.merge(select, 1, -1));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("vsetky.docx"))));
    const QStringList all = paragraphTexts(part(file(QStringLiteral("vsetky.docx")), QStringLiteral("word/document.xml")));
    EXPECT_EQ(all.size(), 9);
    EXPECT_EQ(all.mid(4), (QStringList{QStringLiteral("Č. 43        "), QStringLiteral("Kováč"),
                                       QStringLiteral("Suma:           5.50"), QStringLiteral("Dátum: 13.03.2021"),
                                       QStringLiteral("rýchlo")}));

    exec(write, QStringLiteral("delete from ##wordsql_jano"));
    ASSERT_TRUE(write.commit());
    sql::Select empty(read, QStringLiteral("select * from ##wordsql_jano"));
    ASSERT_TRUE(empty.execute());
    EXPECT_FALSE(document.merge(empty));
    EXPECT_EQ(document.error(), office::Error::NoRecord);
}

// Values of other types stand as the merge shows them.
TEST(RecordText, ValuesOfEveryType)
{
    struct Case {
        QVariant value;
        const char *text;
    };
    const Case cases[] = {
        {QVariant(), ""},
        {QVariant(QStringLiteral("  text  ")), "  text  "},
        {QVariant(qlonglong(12)), "12"},
        {QVariant(1234.5), "1234.5"},
        {QVariant(120.0), "120"},
        {QVariant(QDate(2021, 3, 2)), "02.03.2021"},
        {QVariant(true), ".T."},
        {QVariant(false), ".F."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(office::Record::text(c.value), QString::fromUtf8(c.text)) << c.text;
}

// The local merge table of the direct printing path: a dBase record, numbers with their
// declared decimals.
TEST_F(Sources, RecordOfTheLocalMergeTable)
{
    dbf::Table table;
    ASSERT_TRUE(table.create(file(QStringLiteral("hrmtlac.dbf")),
                             {{QStringLiteral("cislo"), 'C', 10, 0},
                              {QStringLiteral("priezv"), 'C', 100, 0},
                              {QStringLiteral("p_dan"), 'N', 14, 2},
                              {QStringLiteral("datvystav"), 'D', 8, 0},
                              {QStringLiteral("pozn"), 'C', 80, 0}}))
        << table.errorString().toStdString();
    ASSERT_TRUE(table.append());
    table.put(QStringLiteral("cislo"), QStringLiteral("12"));
    table.put(QStringLiteral("priezv"), QStringLiteral("Ďurčo <a> Žilina"));
    table.put(QStringLiteral("p_dan"), 1234.5);
    table.put(QStringLiteral("datvystav"), QDate(2021, 3, 2));
    ASSERT_TRUE(table.commit());

    office::Document document;
    ASSERT_TRUE(document.open(orderTemplate()));
    ASSERT_TRUE(document.merge(office::Record::fromTable(table)));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("poukaz.docx"))));
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("poukaz.docx")), QStringLiteral("word/document.xml"))),
              (QStringList{QStringLiteral("Č. 12"), QStringLiteral("Ďurčo <a> Žilina"), QStringLiteral("Suma: 1234.50"),
                           QStringLiteral("Dátum: 02.03.2021")}));
}

// A .doc template needs LibreOffice; without it the caller gets a message that says so, and
// a save in the .doc format the same.
TEST_F(Sources, DocTemplateWithoutLibreOffice)
{
    office::setLibreOfficeProgram(file(QStringLiteral("nainstalovane-nie/soffice")));
    ASSERT_FALSE(office::isLibreOfficeInstalled());
    QFile doc(file(QStringLiteral("Objednavka.doc")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0')); // a compound file's signature
    doc.close();

    office::Document document;
    EXPECT_FALSE(document.open(doc.fileName()));
    EXPECT_EQ(document.error(), office::Error::ConverterMissing);
    EXPECT_TRUE(document.errorString().contains(QStringLiteral("LibreOffice")));
    EXPECT_TRUE(document.errorString().contains(QStringLiteral("nie je nainštalovaný")));
    EXPECT_TRUE(document.errorString().contains(QStringLiteral("Objednavka.doc")));

    ASSERT_TRUE(document.open(orderTemplate()));
    ASSERT_TRUE(document.merge(office::Record()));
    EXPECT_FALSE(document.saveAs(file(QStringLiteral("out.doc")), office::Document::Format::Doc));
    EXPECT_EQ(document.error(), office::Error::ConverterMissing);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("out.doc"))));
    // Saved without a format, the merged document is written as it is, under the name given.
    EXPECT_TRUE(document.saveAs(file(QStringLiteral("out.doc"))));
    EXPECT_FALSE(part(file(QStringLiteral("out.doc")), QStringLiteral("word/document.xml")).isEmpty());
}

// With LibreOffice installed, a .doc template is converted once and merged like any other.
TEST_F(Sources, DocTemplateConvertedWithLibreOffice)
{
    if (!office::isLibreOfficeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed on this machine; the conversion cannot run";
    office::Document document;
    ASSERT_TRUE(document.open(orderTemplate()));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("Objednavka.doc")), office::Document::Format::Doc))
        << document.errorString().toStdString();

    office::Document fromDoc;
    ASSERT_TRUE(fromDoc.open(file(QStringLiteral("Objednavka.doc")))) << fromDoc.errorString().toStdString();
    EXPECT_EQ(fromDoc.templateFormat(), office::Document::Format::Doc);
    EXPECT_TRUE(fromDoc.fieldNames().contains(QStringLiteral("priezv"), Qt::CaseInsensitive));
    office::Record record;
    record.set("cislo", "77");
    record.set("priezv", "Ľudovít Štúr");
    ASSERT_TRUE(fromDoc.merge(record));
    ASSERT_TRUE(fromDoc.saveAs(file(QStringLiteral("out.docx"))));
    const QStringList texts = paragraphTexts(part(file(QStringLiteral("out.docx")), QStringLiteral("word/document.xml")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Č. 77")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ľudovít Štúr")));
    // The second open takes the converted copy.
    const QStringList cached = QDir(office::conversionFolder()).entryList({QStringLiteral("*.docx")});
    office::Document again;
    ASSERT_TRUE(again.open(file(QStringLiteral("Objednavka.doc"))));
    EXPECT_EQ(QDir(office::conversionFolder()).entryList({QStringLiteral("*.docx")}), cached);
}

} // namespace
