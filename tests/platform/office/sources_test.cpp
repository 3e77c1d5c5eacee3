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

// GoogleTest builds a new fixture object for each test, so each one starts with an empty directory
// of its own, deleted when the object goes.
class Sources : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // With the converted copies kept inside the test's directory, nothing converted by an
        // earlier test or run can be picked up, which the counts of program calls depend on.
        office::setConversionFolder(dir.filePath(QStringLiteral("cache")));
    }
    void TearDown() override
    {
        // Both settings are made through free functions and outlive the fixture object. Resetting
        // them keeps the next test from inheriting paths into a directory that is about to be
        // deleted.
        office::setLibreOfficeProgram(QString());
        office::setConversionFolder(QString());
    }

    QString file(const QString &name) const { return dir.filePath(name); }

    // Writes a template of five paragraphs with one field each and returns its path. Three
    // paragraphs have a label before the field; those of priezv and pozn hold the field alone, so
    // an empty value leaves them without text.
    QString orderTemplate()
    {
        TemplateParts parts;
        // The priezv field has its instruction split in two pieces, as Word may store it, so the
        // name is found only if the pieces are joined first.
        parts.body = paragraph(run(QStringLiteral("Č. ")) + simpleField(QStringLiteral(" MERGEFIELD cislo ")))
                     + paragraph(complexField({QStringLiteral(" MERGEFIELD "), QStringLiteral("priezv ")}))
                     + paragraph(run(QStringLiteral("Suma: ")) + simpleField(QStringLiteral(" MERGEFIELD p_dan ")))
                     + paragraph(run(QStringLiteral("Dátum: ")) + simpleField(QStringLiteral(" MERGEFIELD datvystav ")))
                     + paragraph(simpleField(QStringLiteral(" MERGEFIELD pozn ")));
        const QString path = file(QStringLiteral("Objednavka.docx"));
        // EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(writeTemplate(path, parts));
        return path;
    }

    // A failed ASSERT here leaves only this helper, not the test that called it; the test runs on
    // with the failure recorded.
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
    // Two connections to the same data source: what one writes reaches the other only through the
    // database, not through shared connection state.
    sql::Connection write(settings);
    sql::Connection read(settings);
    ASSERT_TRUE(write.connect()) << write.lastError().text().toStdString();
    ASSERT_TRUE(read.connect()) << read.lastError().text().toStdString();
    // With autocommit off the rows stay in an open transaction until commit(), so the commit has
    // to come before the select on the read connection.
    write.setAutoCommit(false);
    // The char widths matter for the expected texts: char(10) pads '42' with eight spaces, while
    // varchar values keep their length.
    exec(write, QStringLiteral("create table ##wordsql_jano (cislo char(10),priezv varchar(100),p_dan char(14),"
                              "datvystav char(10),pozn varchar(80))"));
    exec(write, QStringLiteral("insert into ##wordsql_jano values ('42','Šťastný & syn','        120.00','12.03.2021',NULL)"));
    exec(write, QStringLiteral("insert into ##wordsql_jano values ('43','Kováč','          5.50','13.03.2021','rýchlo')"));
    ASSERT_TRUE(write.commit());

    // The order by fixes which row is the first, and so which one a merge of a single row takes:
    // 42 before 43.
    sql::Select select(read, QStringLiteral("select * from ##wordsql_jano order by cislo"));
    ASSERT_TRUE(select.execute()) << select.errorInfo().text().toStdString();

    office::Document document;
    ASSERT_TRUE(document.open(orderTemplate()));
    ASSERT_TRUE(document.merge(select));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("jeden.docx"))));
    // Four paragraphs, not five, since the NULL in pozn removes its own. The padding of cislo and
    // the leading spaces of p_dan are kept, and the ampersand comes back as a plain character.
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("jeden.docx")), QStringLiteral("word/document.xml"))),
              (QStringList{QStringLiteral("Č. 42        "), QStringLiteral("Šťastný & syn"),
                           QStringLiteral("Suma:         120.00"), QStringLiteral("Dátum: 12.03.2021")}));

    // Start at row 1 with no upper limit. The same document and select are used a second time, so
    // the merge has to begin again from the template's fields and from the first row, not from
    // where the previous merge ended.
    ASSERT_TRUE(document.merge(select, 1, -1));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("vsetky.docx"))));
    const QStringList all = paragraphTexts(part(file(QStringLiteral("vsetky.docx")), QStringLiteral("word/document.xml")));
    // Four paragraphs for the first row, whose pozn is NULL, and five for the second: 4 + 5 = 9.
    // The second row therefore starts at index 4.
    EXPECT_EQ(all.size(), 9);
    EXPECT_EQ(all.mid(4), (QStringList{QStringLiteral("Č. 43        "), QStringLiteral("Kováč"),
                                       QStringLiteral("Suma:           5.50"), QStringLiteral("Dátum: 13.03.2021"),
                                       QStringLiteral("rýchlo")}));

    exec(write, QStringLiteral("delete from ##wordsql_jano"));
    ASSERT_TRUE(write.commit());
    // A select without rows executes successfully; it is the merge that fails, with NoRecord, so
    // callers have to look at the result of merge() as well.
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
    // Text keeps its spaces and an invalid variant gives empty text. A double is written without
    // trailing zeros, 120.0 as 120, since a bare value has no declared decimals, unlike a numeric
    // dBase field. Dates get two-digit days and months, and logical values take the dBase form.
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
    // The two decimals declared for p_dan decide how it is printed: 1234.5 merges as 1234.50.
    ASSERT_TRUE(table.create(file(QStringLiteral("hrmtlac.dbf")),
                             {{QStringLiteral("cislo"), 'C', 10, 0},
                              {QStringLiteral("priezv"), 'C', 100, 0},
                              {QStringLiteral("p_dan"), 'N', 14, 2},
                              {QStringLiteral("datvystav"), 'D', 8, 0},
                              {QStringLiteral("pozn"), 'C', 80, 0}}))
        << table.errorString().toStdString();
    // The values are put into the record that append() adds. Nothing is put into pozn, so it stays
    // blank and its paragraph disappears from the merged document.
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
    // The character fields come without the blanks that fill them up to their width, so cislo
    // gives "12" here, where the char(10) column of the work table kept its padding. The <a> in
    // the name has to come out as text, not as markup.
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("poukaz.docx")), QStringLiteral("word/document.xml"))),
              (QStringList{QStringLiteral("Č. 12"), QStringLiteral("Ďurčo <a> Žilina"), QStringLiteral("Suma: 1234.50"),
                           QStringLiteral("Dátum: 02.03.2021")}));

    // Texts stored converted to the OEM code page, as the direct printing path stores them,
    // read back in it.
    table.put(QStringLiteral("priezv"), rt::ansiToOem(QStringLiteral("Ľubomír Šťastný, Košice")));
    // No new record is appended: these puts change the one merged above, whose number and date
    // stay as they were.
    table.put(QStringLiteral("pozn"), rt::ansiToOem(QStringLiteral("dodať do 15.3.")));
    ASSERT_TRUE(table.commit());
    // The code page has to be named, because the stored bytes are now OEM ones and would decode to
    // other accented letters under a different page. The number and the date hold only ASCII
    // characters and read the same either way.
    const office::Record oem = office::Record::fromTable(table, rt::CodePage::Cp852);
    // The name is given in capitals although the column was created as priezv: values are found
    // whatever the case.
    EXPECT_EQ(oem.value(QStringLiteral("PRIEZV")), QStringLiteral("Ľubomír Šťastný, Košice"));
    EXPECT_EQ(oem.value(QStringLiteral("pozn")), QStringLiteral("dodať do 15.3."));
    EXPECT_EQ(oem.value(QStringLiteral("p_dan")), QStringLiteral("1234.50"));
    EXPECT_EQ(oem.value(QStringLiteral("datvystav")), QStringLiteral("02.03.2021"));
}

// A .doc template needs LibreOffice; without it the caller gets a message that says so, and
// a save in the .doc format the same.
TEST_F(Sources, DocTemplateWithoutLibreOffice)
{
    // A path where no program exists makes the result the same on machines that do have
    // LibreOffice. The assertion after it confirms this before anything is opened.
    office::setLibreOfficeProgram(file(QStringLiteral("nainstalovane-nie/soffice")));
    ASSERT_FALSE(office::isLibreOfficeInstalled());
    QFile doc(file(QStringLiteral("Objednavka.doc")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    // The zeros fill the file up to 512 bytes, 8 + 504, the size of a compound file header.
    doc.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0')); // a compound file's signature
    doc.close();

    office::Document document;
    EXPECT_FALSE(document.open(doc.fileName()));
    EXPECT_EQ(document.error(), office::Error::ConverterMissing);
    // The whole message is compared, including the full path of the template, so a change of
    // wording has to be made here too.
    EXPECT_EQ(document.errorString(),
              QStringLiteral("Vzor %1 je vo formáte Word 97-2003 (.doc). Na jeho použitie treba LibreOffice, ktorý "
                             "na tomto počítači nie je nainštalovaný. Nainštalujte LibreOffice alebo uložte vzor vo "
                             "formáte .docx (Word 2007 a novší).")
                  .arg(doc.fileName()));

    // The document that failed to open is used again: a failed open does not prevent a later one.
    // The merge with an empty record also succeeds, so the only failure left is the save.
    ASSERT_TRUE(document.open(orderTemplate()));
    ASSERT_TRUE(document.merge(office::Record()));
    EXPECT_FALSE(document.saveAs(file(QStringLiteral("out.doc")), office::Document::Format::Doc));
    EXPECT_EQ(document.error(), office::Error::ConverterMissing);
    EXPECT_EQ(document.errorString(),
              QStringLiteral("Dokument %1 sa nedá uložiť vo formáte Word 97-2003 (.doc): na prevod treba LibreOffice, "
                             "ktorý na tomto počítači nie je nainštalovaný.")
                  .arg(file(QStringLiteral("out.doc"))));
    // A refused save must not leave a file behind that could be taken for the finished document.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("out.doc"))));
    // Saved without a format, the merged document is written as it is, under the name given.
    EXPECT_TRUE(document.saveAs(file(QStringLiteral("out.doc"))));
    // Reading a part by name works only on a .docx package, which shows that the .doc ending alone
    // does not trigger a conversion.
    EXPECT_FALSE(part(file(QStringLiteral("out.doc")), QStringLiteral("word/document.xml")).isEmpty());
}

// The layer's side of a conversion, with a stand-in for the LibreOffice program (it is not
// installed on every machine that runs the tests): the call it gets, a template converted
// once and again only when it changes, and a failed conversion's message.
TEST_F(Sources, DocTemplateConvertedOnceThroughTheProgram)
{
    const QString prepared = orderTemplate();
    const QString log = file(QStringLiteral("volania.txt"));
    const QString script = file(QStringLiteral("soffice"));
    QFile program(script);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The script logs its arguments as one line per call, then walks the options until only the
    // source file is left. It cuts the format at the colon, so "docx:MS Word 2007 XML" becomes
    // docx. For docx it delivers the prepared template, for other formats a copy of the source.
    // Passing both paths in one arg() call replaces them together, so a percent sign in a path is
    // not taken for a place marker.
    program.write(QStringLiteral(
                      "#!/bin/sh\n"
                      "echo \"$*\" >> '%1'\n"
                      "while [ $# -gt 1 ]; do\n"
                      "  case \"$1\" in\n"
                      "    --convert-to) format=\"${2%%:*}\"; shift ;;\n"
                      "    --outdir) outdir=\"$2\"; shift ;;\n"
                      "  esac\n"
                      "  shift\n"
                      "done\n"
                      "base=$(basename \"$1\"); base=\"${base%%.*}\"\n"
                      "if [ \"$format\" = docx ]; then cp '%2' \"$outdir/$base.docx\"; else cp \"$1\" \"$outdir/$base.$format\"; fi\n")
                      .arg(log, prepared)
                      .toUtf8());
    program.close();
    // The program is started as a process of its own, which needs the execute permission; a newly
    // written file does not have it.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    office::setLibreOfficeProgram(script);
    ASSERT_TRUE(office::isLibreOfficeInstalled());

    QFile doc(file(QStringLiteral("Objednavka.doc")));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    // Plain text is enough, because the script never reads the content when asked for docx.
    doc.write("stary format");
    doc.close();
    // Reads the log anew each time, one entry per program run. A log that does not exist yet
    // counts as no calls.
    auto calls = [&]() {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                           : QStringList();
    };

    // Each round uses a new Document, so the second one cannot reuse anything kept in the first
    // object. The merged text is checked in both rounds, as the reused copy must still have its
    // fields.
    for (int i = 0; i < 2; ++i) {
        office::Document document;
        ASSERT_TRUE(document.open(doc.fileName())) << document.errorString().toStdString();
        EXPECT_EQ(document.templateFormat(), office::Document::Format::Doc);
        office::Record record;
        record.set("cislo", "5");
        ASSERT_TRUE(document.merge(record));
        ASSERT_TRUE(document.saveAs(file(QStringLiteral("out.docx"))));
        // value(0) gives empty text when there are no paragraphs, so the check fails instead of
        // reading past the list.
        EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("out.docx")), QStringLiteral("word/document.xml"))).value(0),
                  QStringLiteral("Č. 5"));
    }
    // ASSERT, since first() below needs an entry. Two opens and one call mean the second open used
    // the converted copy.
    ASSERT_EQ(calls().size(), 1);
    const QString call = calls().first();
    // A user profile of its own lets LibreOffice convert while the user has another instance
    // running with the normal profile.
    EXPECT_TRUE(call.startsWith(QStringLiteral("-env:UserInstallation=file://"))) << call.toStdString();
    EXPECT_TRUE(call.contains(QStringLiteral("--headless")));
    EXPECT_TRUE(call.contains(QStringLiteral("--convert-to docx:MS Word 2007 XML")));
    EXPECT_TRUE(call.endsWith(doc.fileName())) << call.toStdString();

    // A changed template is converted again.
    ASSERT_TRUE(doc.open(QIODevice::Append));
    // The appended text changes the size from 12 to 20 bytes along with the modification time, so
    // the change shows even if both writes fall within one step of the file system's clock.
    doc.write(" zmeneny");
    doc.close();
    office::Document changed;
    ASSERT_TRUE(changed.open(doc.fileName()));
    EXPECT_EQ(calls().size(), 2);

    // Saved in the template's format, the merged document goes through the program too.
    ASSERT_TRUE(changed.merge(office::Record()));
    // The folder tlac does not exist yet. The save reports WriteFailed and does not create the
    // folder; that is left to the caller.
    EXPECT_FALSE(changed.saveAs(file(QStringLiteral("tlac/Objednavka.doc")), changed.templateFormat()));
    EXPECT_EQ(changed.error(), office::Error::WriteFailed);
    QDir(dir.path()).mkpath(QStringLiteral("tlac"));
    ASSERT_TRUE(changed.saveAs(file(QStringLiteral("tlac/Objednavka.doc")), changed.templateFormat()))
        << changed.errorString().toStdString();
    // Two calls before and one for the successful save: the save into the absent folder failed
    // without starting the program.
    EXPECT_EQ(calls().size(), 3);
    EXPECT_TRUE(calls().last().contains(QStringLiteral("--convert-to doc:MS Word 97")));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("tlac/Objednavka.doc"))));

    // A conversion that fails says so, with what the program said.
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\necho 'Error: source file could not be loaded'\nexit 1\n");
    program.close();
    office::Document broken;
    EXPECT_FALSE(broken.open(file(QStringLiteral("Iny.doc"))));
    // An absent template is reported as such before any conversion is tried, although the program
    // would fail as well.
    EXPECT_EQ(broken.error(), office::Error::TemplateNotFound);
    // The copy has the content of a template already converted, but under a new name. The
    // conversion is still run, and fails, so the earlier copy is not taken for it.
    QFile::copy(doc.fileName(), file(QStringLiteral("Iny.doc")));
    EXPECT_FALSE(broken.open(file(QStringLiteral("Iny.doc"))));
    EXPECT_EQ(broken.error(), office::Error::ConversionFailed);
    EXPECT_TRUE(broken.errorString().contains(QStringLiteral("sa nepodarilo previesť do formátu .docx")))
        << broken.errorString().toStdString();
    // The script prints this line to standard output, so the program's output has to be captured
    // and added to the message.
    EXPECT_TRUE(broken.errorString().contains(QStringLiteral("source file could not be loaded")));
}

// With LibreOffice installed, a .doc template is converted once and merged like any other.
TEST_F(Sources, DocTemplateConvertedWithLibreOffice)
{
    // Unlike the tests above, this one sets no program path and depends on what the machine has,
    // so it is skipped rather than failed.
    if (!office::isLibreOfficeInstalled())
        GTEST_SKIP() << "LibreOffice is not installed on this machine; the conversion cannot run";
    office::Document document;
    ASSERT_TRUE(document.open(orderTemplate()));
    // The template is saved without a merge, so its fields are still in the .doc and have to
    // survive the way back to .docx on the next open.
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
    // Only the two filled paragraphs are looked for, not the full list, so the test does not
    // depend on how the conversion treats the rest.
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
