// The office layer's mail merge: .docx templates built here with fields of every shape,
// merged, written, read back from the zip and checked in their XML.

#include "docx_builder.h"

#include "platform/office/office.h"
#include "platform/office/zip_archive.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace office_test;

namespace {

// GoogleTest makes a new fixture object for each test, so each has its own temporary directory,
// which is deleted with the object. Files of one test are not seen by another.
class Merge : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Only joins the path; the file and its folders need not exist, which the failure tests use
    // for names that are meant to be missing.
    QString file(const QString &name) const { return dir.filePath(name); }

    // Builds the template, merges it with the record and returns the merged file's path.
    QString mergeOne(const TemplateParts &parts, const office::Record &record,
                     const office::MergeOptions &options = {})
    {
        // The file names are fixed, so a second call in the same test overwrites the first result.
        // Read what you need from the returned path before merging again. The checks are EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        const QString templatePath = file(QStringLiteral("vzor.docx"));
        EXPECT_TRUE(writeTemplate(templatePath, parts));
        office::Document document;
        EXPECT_TRUE(document.open(templatePath)) << document.errorString().toStdString();
        EXPECT_TRUE(document.merge(record, options)) << document.errorString().toStdString();
        missing = document.missingFields();
        const QString out = file(QStringLiteral("vysledok.docx"));
        EXPECT_TRUE(document.saveAs(out)) << document.errorString().toStdString();
        return out;
    }

    QTemporaryDir dir;
    QStringList missing;
};

// Shared by several tests, which compare against these literal values; a change to "cislo", for
// one, reaches the path mapping and the packed run tests. The names deliberately differ in letter
// case from those in the templates, as PRIEZV does from priezv.
office::Record sampleRecord()
{
    office::Record record;
    record.set("PRIEZV", "Šťastný & syn, s.r.o.");
    record.set("ulica", "Hlavná 5 <dvor>");
    record.set("PSCmesto", "811 01 Bratislava – \"Staré Mesto\"");
    record.set("cislo", "42");
    // The blanks in front belong to the value: a field without a picture switch must give them
    // back untouched.
    record.set("p_dan", "      1 234.50");
    record.set("DatVystav", "12.03.2021");
    record.set("oddelenie", "Oddelenie ekonomiky a rozpočtu");
    record.set("rok", "2021");
    return record;
}

// Every shape of field in every place: simple and complex (code split across runs) in the
// body, a table cell, the header and the footer; values with Slovak letters and characters
// XML must escape; the field's result formatting kept.
TEST_F(Merge, FieldsOfEveryShapeInBodyTableHeaderAndFooter)
{
    TemplateParts parts;
    // The simple fields show their result in bold and the complex ones in italics by default,
    // while pscmesto brings its own font and size. The formatting checks at the end rest on these
    // differences.
    parts.body =
        paragraph(run(QStringLiteral("Dodávateľ: ")) + simpleField(QStringLiteral(" MERGEFIELD priezv \\* MERGEFORMAT "),
                                                                  QStringLiteral("«priezv»")))
        + paragraph(complexField({QStringLiteral(" MERGE"), QStringLiteral("FIELD "), QStringLiteral("ul"),
                                  QStringLiteral("ica \\* MERGEFORMAT ")},
                                 QStringLiteral("«ulica»")))
        + paragraph(complexField({QStringLiteral(" MERGEFIELD pscmesto ")}, QStringLiteral("«pscmesto»"),
                                 QStringLiteral("<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:sz w:val=\"20\"/>")))
        + table({tableRow({paragraph(run(QStringLiteral("Číslo"))),
                           paragraph(simpleField(QStringLiteral(" MERGEFIELD cislo "), QStringLiteral("«cislo»")))}),
                 tableRow({paragraph(run(QStringLiteral("Spolu"))),
                           paragraph(complexField({QStringLiteral(" MERGEFIELD "), QStringLiteral("p_dan")},
                                                  QStringLiteral("«p_dan»")))})});
    // Two blanks follow the keyword and the name is in a separate run, so the code has to be
    // joined before it is split into words.
    parts.header = paragraph(complexField({QStringLiteral(" MERGEFIELD  "), QStringLiteral("oddelenie ")},
                                          QStringLiteral("«oddelenie»")));
    parts.footer = paragraph(run(QStringLiteral("Rok ")) + simpleField(QStringLiteral(" MERGEFIELD rok "), QStringLiteral("«rok»"))
                             + run(QStringLiteral(", vystavené ")) +
                             complexField({QStringLiteral(" MERGEFIELD DatVystav ")}, QStringLiteral("«DatVystav»")));

    const QString out = mergeOne(parts, sampleRecord());
    const QByteArray body = part(out, QStringLiteral("word/document.xml"));
    const QByteArray header = part(out, QStringLiteral("word/header1.xml"));
    const QByteArray footer = part(out, QStringLiteral("word/footer1.xml"));

    // Being well-formed is an ASSERT, as the readers stop at a parse error and the checks after it
    // would mislead.
    for (const QByteArray &xml : {body, header, footer}) {
        QString error;
        ASSERT_TRUE(wellFormed(xml, &error)) << error.toStdString();
        // This search alone would not see a keyword split across runs, such as " MERGE" and "FIELD
        // "; the element counts below catch such leftovers.
        EXPECT_FALSE(xml.contains("MERGEFIELD"));
        EXPECT_FALSE(xml.contains("«"));
        EXPECT_EQ(countElements(xml, QStringLiteral("w:fldChar")), 0);
        EXPECT_EQ(countElements(xml, QStringLiteral("w:instrText")), 0);
        EXPECT_EQ(countElements(xml, QStringLiteral("w:fldSimple")), 0);
    }
    // Cells appear in reading order between the paragraphs around them, row by row. The list is
    // complete, so an extra empty paragraph left by the merge would fail here too.
    EXPECT_EQ(paragraphTexts(body),
              (QStringList{QStringLiteral("Dodávateľ: Šťastný & syn, s.r.o."), QStringLiteral("Hlavná 5 <dvor>"),
                           QStringLiteral("811 01 Bratislava – \"Staré Mesto\""), QStringLiteral("Číslo"),
                           QStringLiteral("42"), QStringLiteral("Spolu"), QStringLiteral("      1 234.50")}));
    EXPECT_EQ(paragraphTexts(header), QStringList{QStringLiteral("Oddelenie ekonomiky a rozpočtu")});
    EXPECT_EQ(paragraphTexts(footer), QStringList{QStringLiteral("Rok 2021, vystavené 12.03.2021")});

    // Escaped in the file, whole when read.
    EXPECT_TRUE(body.contains("Šťastný &amp; syn"));
    EXPECT_TRUE(body.contains("Hlavná 5 &lt;dvor&gt;"));

    // Each value in the formatting of its field's result.
    auto formatOf = [](const QByteArray &xml, const QString &text) {
        // Finds the first run whose whole text equals the value, so a value spread over two runs
        // is not found.
        for (const RunInfo &r : runs(xml))
            if (r.text == text)
                return r.properties;
        // Differs from the empty list, which is the right answer for a run without properties. A
        // missing run therefore cannot pass for an unformatted one.
        return QStringList{QStringLiteral("<no run>")};
    };
    EXPECT_EQ(formatOf(body, QStringLiteral("Šťastný & syn, s.r.o.")), QStringList{QStringLiteral("b")});
    EXPECT_EQ(formatOf(body, QStringLiteral("Hlavná 5 <dvor>")), QStringList{QStringLiteral("i")});
    EXPECT_EQ(formatOf(body, QStringLiteral("811 01 Bratislava – \"Staré Mesto\"")),
              (QStringList{QStringLiteral("rFonts"), QStringLiteral("sz")}));
    // The plain text in front of a bold field must not take on the field's formatting.
    EXPECT_EQ(formatOf(body, QStringLiteral("Dodávateľ: ")), QStringList{});
    EXPECT_EQ(formatOf(header, QStringLiteral("Oddelenie ekonomiky a rozpočtu")), QStringList{QStringLiteral("i")});
}

// The written file is a complete package: every entry of the template, the content types
// first, every XML part well-formed.
TEST_F(Merge, WritesACompletePackage)
{
    TemplateParts parts;
    parts.body = paragraph(simpleField(QStringLiteral(" MERGEFIELD cislo ")));
    const QString out = mergeOne(parts, sampleRecord());
    QList<office::ZipEntry> entries;
    ASSERT_TRUE(office::readZip(out, &entries));
    QStringList names;
    // The check suits each entry because this package holds nothing but XML, the .rels parts
    // included. A template with a picture would need an exception.
    for (const office::ZipEntry &entry : entries) {
        names.append(entry.name);
        QString error;
        EXPECT_TRUE(wellFormed(entry.data, &error)) << entry.name.toStdString() << ": " << error.toStdString();
    }
    // The same order in which writeTemplate lists the entries, so this also shows that nothing was
    // added, lost or moved.
    EXPECT_EQ(names, (QStringList{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                                  QStringLiteral("word/document.xml"), QStringLiteral("word/_rels/document.xml.rels"),
                                  QStringLiteral("word/header1.xml"), QStringLiteral("word/footer1.xml"),
                                  QStringLiteral("word/settings.xml")}));
    EXPECT_TRUE(part(out, QStringLiteral("word/document.xml")).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
}

// Field names are matched as the word processor matches them: in any letter case, quoted
// or not; a field the record lacks is merged empty and reported.
TEST_F(Merge, NamesMatchInAnyCaseAndMissingFieldsAreEmptyAndReported)
{
    TemplateParts parts;
    parts.body = paragraph(simpleField(QStringLiteral(" MERGEFIELD Priezv ")))
                 + paragraph(complexField({QStringLiteral(" mergefield \"PSCMESTO\" ")}))
                 + paragraph(run(QStringLiteral("Telefón: ")) + simpleField(QStringLiteral(" MERGEFIELD telefon ")))
                 + paragraph(run(QStringLiteral("E-mail: ")) + complexField({QStringLiteral(" MERGEFIELD Email ")}));
    // The letter case differs from the template on purpose: Priezv against priezv, PSCMESTO
    // against pscMesto. The fields telefon and Email have no entry at all, unlike a field whose
    // value is empty.
    office::Record record;
    record.set("priezv", "Kováč");
    record.set("pscMesto", "040 01 Košice");

    // The steps are written out instead of using mergeOne because the field names are asked for
    // between opening and merging.
    const QString templatePath = file(QStringLiteral("vzor.docx"));
    ASSERT_TRUE(writeTemplate(templatePath, parts));
    office::Document document;
    ASSERT_TRUE(document.open(templatePath));
    // Names come in the order of the document, spelled as the template has them and without the
    // quotes.
    EXPECT_EQ(document.fieldNames(), (QStringList{QStringLiteral("Priezv"), QStringLiteral("PSCMESTO"),
                                                  QStringLiteral("telefon"), QStringLiteral("Email")}));
    ASSERT_TRUE(document.merge(record));
    EXPECT_EQ(document.missingFields(), (QStringList{QStringLiteral("telefon"), QStringLiteral("Email")}));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("out.docx"))));
    // The lines of the two missing fields stay because they hold other text, and the blank after
    // the colon is kept.
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("out.docx")), QStringLiteral("word/document.xml"))),
              (QStringList{QStringLiteral("Kováč"), QStringLiteral("040 01 Košice"), QStringLiteral("Telefón: "),
                           QStringLiteral("E-mail: ")}));
}

// Blank lines: a paragraph whose merge fields all came out blank and that holds nothing else
// goes; one with other text, a value or a tab stays; a table cell keeps its paragraph.
TEST_F(Merge, BlankLinesRemovedWhereAsked)
{
    TemplateParts parts;
    parts.body = paragraph(run(QStringLiteral("Objednávka")))
                 + paragraph(simpleField(QStringLiteral(" MERGEFIELD ulica ")))                      // empty → goes
                 + paragraph(complexField({QStringLiteral(" MERGEFIELD text1 ")}) + run(QStringLiteral(" "))
                             + complexField({QStringLiteral(" MERGEFIELD text2 ")}))                  // both blank → goes
                 + paragraph(simpleField(QStringLiteral(" MERGEFIELD mj1 ")))                        // blanks only → goes
                 + paragraph(run(QStringLiteral("Ulica: ")) + simpleField(QStringLiteral(" MERGEFIELD ulica ")))
                 + paragraph(simpleField(QStringLiteral(" MERGEFIELD ulica ")) + simpleField(QStringLiteral(" MERGEFIELD mesto ")))
                 + paragraph(QStringLiteral("<w:r><w:tab/></w:r>") + simpleField(QStringLiteral(" MERGEFIELD ulica ")))
                 + paragraph(QString())                                                              // the template's own → stays
                 + table({tableRow({paragraph(simpleField(QStringLiteral(" MERGEFIELD ulica "))),
                                    paragraph(run(QStringLiteral("x")))})})
                 + paragraph(run(QStringLiteral("Koniec")));
    // Covers the kinds of blank: an empty string, and values of two and of five spaces. Only mesto
    // has something to show, and it saves the paragraph it shares with the empty ulica.
    office::Record record;
    record.set("ulica", "");
    record.set("text1", "");
    record.set("text2", "  ");
    record.set("mj1", "     ");
    record.set("mesto", "Nitra");

    const QStringList suppressed = paragraphTexts(part(mergeOne(parts, record), QStringLiteral("word/document.xml")));
    // Eleven paragraphs less the three that go make eight. Of the two empty strings in a row, the
    // first is the template's own empty paragraph and the second the table cell, which must not
    // lose its only paragraph.
    EXPECT_EQ(suppressed, (QStringList{QStringLiteral("Objednávka"), QStringLiteral("Ulica: "), QStringLiteral("Nitra"),
                                       QStringLiteral("\t"), QString(), QString(), QStringLiteral("x"),
                                       QStringLiteral("Koniec")}));

    office::MergeOptions keep;
    keep.suppressBlankLines = false;
    // Merges the same parts and record over the earlier files; the first result has already been
    // read into suppressed.
    const QStringList kept = paragraphTexts(part(mergeOne(parts, record, keep), QStringLiteral("word/document.xml")));
    // With the option off, all the paragraphs stay: ten outside and inside the table's first cell
    // aside, "x" makes the eleventh.
    EXPECT_EQ(kept.size(), 11);
    EXPECT_EQ(kept.at(1), QString());
    // Three blanks: nothing from text1, the one typed between the fields, and two from text2.
    EXPECT_EQ(kept.at(2), QStringLiteral("   "));
    EXPECT_EQ(kept.at(3), QStringLiteral("     "));
}

// A value's line breaks and tabs become the document's; switches \b, \f, \*, \# and \@ are
// applied; characters XML cannot carry are dropped instead of breaking the file.
TEST_F(Merge, LinesTabsSwitchesAndControlCharacters)
{
    TemplateParts parts;
    // The switches \b and \f give text to put before and after a value, and only if there is one.
    // The field telefon is between brackets so that an empty result can be told from a missing
    // paragraph.
    parts.body =
        paragraph(simpleField(QStringLiteral(" MERGEFIELD Text ")))
        + paragraph(complexField({QStringLiteral(" MERGEFIELD meno \\b \"Vybavuje: \" \\f \".\" \\* Upper ")}))
        + paragraph(run(QStringLiteral("[")) + simpleField(QStringLiteral(" MERGEFIELD telefon \\b \"tel. \" ")) + run(QStringLiteral("]")))
        + paragraph(simpleField(QStringLiteral(" MERGEFIELD \"poznámka k objednávke\" \\* FirstCap ")))
        + paragraph(simpleField(QStringLiteral(" MERGEFIELD riadiace ")))
        + paragraph(complexField({QStringLiteral(" MERGEFIELD p_dan \\# \"# ##0.00\" ")}) + run(QStringLiteral(" € dňa "))
                    + simpleField(QStringLiteral(" MERGEFIELD DatVystav \\@ \"d. MMMM yyyy\" ")));
    office::Record record;
    // Has both kinds of line end: "\r\n" must give one break, not two, just as "\n" does.
    record.set("Text", "Prvý riadok\r\nDruhý\triadok\nTretí");
    record.set("meno", "Ján Novák");
    record.set("telefon", "");
    // The name contains blanks, so the template has to quote it, and it differs there in the first
    // letter's case.
    record.set("Poznámka k objednávke", "dodať do piatku");
    // U+0001 and U+0008 are not allowed in XML 1.0 even as character references, so escaping would
    // not help; "abc" is expected.
    record.set("riadiace", QString::fromUtf16(u"a\u0001b\u0008c"));
    record.set("p_dan", "      1234.50");
    record.set("DatVystav", "02.03.2021");

    const QByteArray xml = part(mergeOne(parts, record), QStringLiteral("word/document.xml"));
    ASSERT_TRUE(wellFormed(xml));
    // Upper changes the value but not the text of \b, giving "Vybavuje: JÁN NOVÁK.". The empty
    // telefon drops its "tel. " as well. The amount loses its leading blanks here because the
    // number picture rewrites it.
    EXPECT_EQ(paragraphTexts(xml),
              (QStringList{QStringLiteral("Prvý riadok\nDruhý\triadok\nTretí"), QStringLiteral("Vybavuje: JÁN NOVÁK."),
                           QStringLiteral("[]"), QStringLiteral("Dodať do piatku"), QStringLiteral("abc"),
                           QStringLiteral("1 234.50 € dňa 2. marca 2021")}));
}

// A merge field inside an IF decides it; inside another field's code it feeds that code.
TEST_F(Merge, NestedFieldsFeedTheOuterField)
{
    TemplateParts parts;
    // The field characters are written by hand because complexField cannot put a field inside the
    // code of another.
    const QString begin = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>");
    const QString separate = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>");
    const QString end = QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
    auto instr = [](const QString &text) -> QString {
        // The text is not escaped, so it must not contain "&" or "<". Quotes need no escaping in
        // element content.
        return QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">") + text + QStringLiteral("</w:instrText></w:r>");
    };
    auto ifField = [&](const QString &field) -> QString {
        // The inner field stands in the code of the IF, before the outer separate. Both fields
        // start with the result "v hlavnom meste", so the second, which must end as "mimo hlavného
        // mesta", shows that the condition is worked out anew.
        return begin + instr(QStringLiteral(" IF ")) + begin + instr(QStringLiteral(" MERGEFIELD ") + field + u' ') + separate
               + run(QStringLiteral("«") + field + QStringLiteral("»")) + end
               + instr(QStringLiteral(" = \"Bratislava*\" \"v hlavnom meste\" \"mimo hlavného mesta\" ")) + separate
               + run(QStringLiteral("v hlavnom meste"), QStringLiteral("<w:u w:val=\"single\"/>")) + end;
    };
    // The asterisk in the IF matches any ending: "Bratislava – Petržalka" fits "Bratislava*",
    // while "Nové Mesto nad Váhom" does not.
    parts.body = paragraph(ifField(QStringLiteral("mesto1")))
                 + paragraph(ifField(QStringLiteral("mesto2")))
                 + paragraph(begin + instr(QStringLiteral(" INCLUDEPICTURE \"")) + begin
                             + instr(QStringLiteral(" MERGEFIELD podpis ")) + separate + run(QStringLiteral("«podpis»")) + end
                             + instr(QStringLiteral("\" \\d ")) + separate + run(QStringLiteral("obrázok")) + end);
    office::Record record;
    record.set("mesto1", "Bratislava – Petržalka");
    record.set("mesto2", "Nové Mesto nad Váhom");
    record.set("podpis", "c:\\tlac\\podpis.png");

    const QByteArray xml = part(mergeOne(parts, record), QStringLiteral("word/document.xml"));
    const QStringList texts = paragraphTexts(xml);
    // Fatal, since at() below must not be called beyond the end of the list.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(0), QStringLiteral("v hlavnom meste"));
    EXPECT_EQ(texts.at(1), QStringLiteral("mimo hlavného mesta"));
    // The picture field stays a field for the word processor, its code now naming the file.
    EXPECT_EQ(countElements(xml, QStringLiteral("w:fldChar")), 3);
    // Three field characters remain, the begin, separate and end of the picture field. Its code
    // stays in pieces: this one still ends at the opening quote, and the path stands where the
    // inner field was.
    EXPECT_TRUE(xml.contains(" INCLUDEPICTURE \"</w:instrText>"));
    EXPECT_TRUE(xml.contains("c:\\tlac\\podpis.png"));
    EXPECT_FALSE(xml.contains("MERGEFIELD"));
}

// Several records make one document: a copy of the body per record, each after the first
// on a new page (a section break with the template's page set-up), MERGEREC counting.
TEST_F(Merge, SeveralRecordsOneCopyEach)
{
    TemplateParts parts;
    // The bookmark in the last paragraph is there to be copied: each copy of the body would
    // otherwise repeat its name, which must be unique in a document.
    parts.body = paragraph(run(QStringLiteral("Objednávka č. ")) + simpleField(QStringLiteral(" MERGEFIELD cislo ")))
                 + paragraph(run(QStringLiteral("Záznam ")) + complexField({QStringLiteral(" MERGEREC ")}))
                 + QStringLiteral("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"koniec\"/><w:r><w:t>Podpis</w:t></w:r>"
                                  "<w:bookmarkEnd w:id=\"0\"/></w:p>");
    parts.header = paragraph(simpleField(QStringLiteral(" MERGEFIELD cislo ")));
    QList<office::Record> records;
    for (const char *number : {"7", "8", "9"}) {
        office::Record record;
        record.set("cislo", number);
        records.append(record);
    }
    const QString templatePath = file(QStringLiteral("vzor.docx"));
    ASSERT_TRUE(writeTemplate(templatePath, parts));
    office::Document document;
    ASSERT_TRUE(document.open(templatePath));
    ASSERT_TRUE(document.merge(records));
    ASSERT_TRUE(document.saveAs(file(QStringLiteral("out.docx"))));

    const QByteArray xml = part(file(QStringLiteral("out.docx")), QStringLiteral("word/document.xml"));
    ASSERT_TRUE(wellFormed(xml));
    // Three records times three paragraphs. MERGEREC counts from 1, and no empty paragraph may
    // appear at the section breaks.
    EXPECT_EQ(paragraphTexts(xml),
              (QStringList{QStringLiteral("Objednávka č. 7"), QStringLiteral("Záznam 1"), QStringLiteral("Podpis"),
                           QStringLiteral("Objednávka č. 8"), QStringLiteral("Záznam 2"), QStringLiteral("Podpis"),
                           QStringLiteral("Objednávka č. 9"), QStringLiteral("Záznam 3"), QStringLiteral("Podpis")}));
    EXPECT_EQ(countElements(xml, QStringLiteral("w:sectPr")), 3); // two breaks and the body's own
    // Each break carries its own page size, so the copies keep the template's page format.
    EXPECT_EQ(countElements(xml, QStringLiteral("w:pgSz")), 3);
    // The first copy keeps the name and the later ones get the record number as a suffix, "_2" and
    // "_3".
    EXPECT_TRUE(xml.contains("w:name=\"koniec\""));
    EXPECT_TRUE(xml.contains("w:name=\"koniec_2\""));
    EXPECT_TRUE(xml.contains("w:name=\"koniec_3\""));
    // The sections share one header part, so it can hold just one value, and that is the first
    // record's.
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("out.docx")), QStringLiteral("word/header1.xml"))),
              QStringList{QStringLiteral("7")});
}

// One opened template serves several merges, each from the template again.
TEST_F(Merge, EachMergeStartsFromTheTemplate)
{
    TemplateParts parts;
    parts.body = paragraph(simpleField(QStringLiteral(" MERGEFIELD cislo ")));
    const QString templatePath = file(QStringLiteral("vzor.docx"));
    ASSERT_TRUE(writeTemplate(templatePath, parts));
    // Kept for comparison at the end, to see that merging and saving did not touch the template on
    // disk.
    const QByteArray before = part(templatePath, QStringLiteral("word/document.xml"));
    office::Document document;
    ASSERT_TRUE(document.open(templatePath));
    // The document is opened once, outside the loop. If a merge worked on the previous result, the
    // field would be gone and the second file would hold "1" again.
    for (const char *number : {"1", "2"}) {
        office::Record record;
        record.set("cislo", number);
        ASSERT_TRUE(document.merge(record));
        ASSERT_TRUE(document.saveAs(file(QStringLiteral("out%1.docx").arg(QLatin1String(number)))));
    }
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("out1.docx")), QStringLiteral("word/document.xml"))),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("out2.docx")), QStringLiteral("word/document.xml"))),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(part(templatePath, QStringLiteral("word/document.xml")), before);
}

// A template that is a mail-merge main document (.dotx, linked to an ODBC query) gives a
// plain document: no link the word processor would ask about, a document's content type.
TEST_F(Merge, OutputIsAPlainDocument)
{
    TemplateParts parts;
    parts.body = paragraph(simpleField(QStringLiteral(" MERGEFIELD cislo ")));
    parts.mailMergeSettings = true;
    parts.asTemplate = true;
    // The extension alone does not decide the content type of the built package; asTemplate does.
    const QString templatePath = file(QStringLiteral("vzor.dotx"));
    ASSERT_TRUE(writeTemplate(templatePath, parts));
    // Makes sure the link is there to begin with. Without this the later check for its absence
    // would pass on a template that never had one.
    ASSERT_TRUE(part(templatePath, QStringLiteral("word/settings.xml")).contains("w:mailMerge"));
    QString error;
    // Goes from the template's path to the written file in one call, with {} for the default
    // options.
    ASSERT_TRUE(office::mergeToFile(templatePath, sampleRecord(), file(QStringLiteral("out.docx")), {}, &error))
        << error.toStdString();
    const QByteArray settings = part(file(QStringLiteral("out.docx")), QStringLiteral("word/settings.xml"));
    EXPECT_FALSE(settings.contains("mailMerge"));
    // The neighbouring setting must survive: the link is taken out, not the whole settings part.
    EXPECT_TRUE(settings.contains("<w:defaultTabStop w:val=\"708\"/>"));
    const QByteArray types = part(file(QStringLiteral("out.docx")), QStringLiteral("[Content_Types].xml"));
    EXPECT_TRUE(types.contains("wordprocessingml.document.main+xml"));
    EXPECT_FALSE(types.contains("template.main"));
}

// Paths as the system writes them: a drive path maps to its configured folder.
TEST_F(Merge, WindowsPathsAreMapped)
{
    // The mapping is not part of the fixture and would outlast this test, so it is cleared once
    // the merge has run. Here c:\tlac\Objednavka.docx stands for tlac/Objednavka.docx in the
    // temporary directory.
    os::setDriveRoot(u'c', dir.path());
    // The folder is created in lower case while the merge asks for SABLONY, so the lookup has to
    // ignore case even where the file system does not.
    QDir(dir.path()).mkpath(QStringLiteral("sablony/Objed"));
    QDir(dir.path()).mkpath(QStringLiteral("tlac"));
    TemplateParts parts;
    parts.body = paragraph(simpleField(QStringLiteral(" MERGEFIELD cislo ")));
    ASSERT_TRUE(writeTemplate(file(QStringLiteral("sablony/Objed/Objednavka.docx")), parts));
    QString error;
    EXPECT_TRUE(office::mergeToFile(QStringLiteral("c:\\SABLONY\\Objed\\Objednavka.docx"), sampleRecord(),
                                    QStringLiteral("c:\\tlac\\Objednavka.docx"), {}, &error))
        << error.toStdString();
    os::clearDriveRoots();
    // Reads by the real path, which shows that the output landed in the mapped folder.
    EXPECT_EQ(paragraphTexts(part(file(QStringLiteral("tlac/Objednavka.docx")), QStringLiteral("word/document.xml"))),
              QStringList{QStringLiteral("42")});
}

// Failures come back as values with a message for the box, never as exceptions.
TEST_F(Merge, FailuresAreReportedAsMessages)
{
    // One object goes through all the failures in turn, so the test also shows that a failed step
    // leaves it fit for the next. Here nothing has been opened yet.
    office::Document document;
    EXPECT_FALSE(document.merge(sampleRecord()));
    EXPECT_EQ(document.error(), office::Error::NotOpen);

    EXPECT_FALSE(document.open(file(QStringLiteral("Objednavka.docx"))));
    EXPECT_EQ(document.error(), office::Error::TemplateNotFound);
    // The message is compared whole, so it must name the full path that was asked for.
    EXPECT_EQ(document.errorString(), QStringLiteral("Vzor %1 sa nenašiel").arg(file(QStringLiteral("Objednavka.docx"))));

    QFile junk(file(QStringLiteral("zly.docx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("toto nie je zip");
    // Closed first so that the bytes are on disk before the document reads them.
    junk.close();
    EXPECT_FALSE(document.open(junk.fileName()));
    EXPECT_EQ(document.error(), office::Error::NotADocument);
    EXPECT_TRUE(document.errorString().contains(QStringLiteral("nie je dokument vo formáte .docx")));

    TemplateParts parts;
    parts.body = paragraph(simpleField(QStringLiteral(" MERGEFIELD cislo ")));
    ASSERT_TRUE(writeTemplate(file(QStringLiteral("vzor.docx")), parts));
    ASSERT_TRUE(document.open(file(QStringLiteral("vzor.docx"))));
    // An empty list is a failure of its own kind, not a document without pages. The type is
    // spelled out because a bare {} could also stand for a single empty record.
    EXPECT_FALSE(document.merge(QList<office::Record>{}));
    EXPECT_EQ(document.error(), office::Error::NoRecord);
    // Succeeds without opening again: the refused empty list has not cost the document its
    // template.
    ASSERT_TRUE(document.merge(sampleRecord()));
    // The folders in this path do not exist, and saving reports that instead of creating them.
    EXPECT_FALSE(document.saveAs(file(QStringLiteral("chyba/neexistuje/out.docx"))));
    EXPECT_EQ(document.error(), office::Error::WriteFailed);

    QString error;
    EXPECT_FALSE(office::showDocument(file(QStringLiteral("nic.docx")), &error));
    EXPECT_EQ(error, QStringLiteral("Dokument %1 sa nenašiel").arg(file(QStringLiteral("nic.docx"))));
}

// Runs as other producers write them: a field's characters and code packed into few runs,
// a result that spans two paragraphs, and damaged fields (an end without a begin, a begin
// without an end), which are left alone without harm to the rest.
TEST_F(Merge, PackedRunsSpanningResultsAndDamagedFields)
{
    TemplateParts parts;
    // The first paragraph packs text, a whole field and more text into a single underlined run.
    // The next two share one field: it begins in one paragraph and ends in the other. The fourth
    // has an end without a begin, the fifth a begin without an end.
    parts.body =
        paragraph(QStringLiteral("<w:r><w:rPr><w:u w:val=\"single\"/></w:rPr><w:t>Pred </w:t><w:fldChar w:fldCharType=\"begin\"/>"
                                 "<w:instrText> MERGEFIELD cislo </w:instrText><w:fldChar w:fldCharType=\"separate\"/>"
                                 "<w:t>«cislo»</w:t><w:fldChar w:fldCharType=\"end\"/><w:t> za</w:t></w:r>"))
        + paragraph(QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> MERGEFIELD priezv </w:instrText></w:r>"
                                   "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>prvý riadok</w:t></w:r>"))
        + paragraph(QStringLiteral("<w:r><w:t>druhý riadok</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")
                    + run(QStringLiteral(" ďalej")))
        + paragraph(run(QStringLiteral("osamelý koniec")) + QStringLiteral("<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"))
        + paragraph(QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> MERGEFIELD ulica </w:instrText></w:r>")
                    + run(QStringLiteral("neukončené")));
    const QByteArray xml = part(mergeOne(parts, sampleRecord()), QStringLiteral("word/document.xml"));
    ASSERT_TRUE(wellFormed(xml));
    // The value stands where the spanning field began, and the rest of its old result goes,
    // leaving " ďalej" in the second paragraph. The unfinished field shows no value; its code is
    // not in the list because paragraphTexts reads w:t, not w:instrText.
    EXPECT_EQ(paragraphTexts(xml),
              (QStringList{QStringLiteral("Pred 42 za"), QStringLiteral("Šťastný & syn, s.r.o."), QStringLiteral(" ďalej"),
                           QStringLiteral("osamelý koniec"), QStringLiteral("neukončené")}));
    // Stays false if no run reads exactly "42". The packed run must therefore be split around the
    // value, and the new run must carry over the underline.
    bool underlined = false;
    for (const RunInfo &r : runs(xml))
        if (r.text == u"42")
            underlined = r.properties == QStringList{QStringLiteral("u")};
    EXPECT_TRUE(underlined);
}

// A document a word processor keeps open is found in use; one nobody holds is not.
TEST_F(Merge, DocumentInUseByAWordProcessor)
{
    // Default parts are enough: the package is complete even with an empty body.
    ASSERT_TRUE(writeTemplate(file(QStringLiteral("Objednavka.docx")), TemplateParts()));
    EXPECT_FALSE(office::isDocumentInUse(file(QStringLiteral("Objednavka.docx"))));
    EXPECT_FALSE(office::isDocumentInUse(file(QStringLiteral("Nie.docx"))));
    // Three names for the file an editor puts beside an open document: a lock name around the full
    // name, "~$" in front of it, and "~$" in place of its first two letters, so Objednavka becomes
    // ~$jednavka.
    for (const char *owner : {".~lock.Objednavka.docx#", "~$Objednavka.docx", "~$jednavka.docx"}) {
        QFile lock(file(QString::fromLatin1(owner)));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The file is empty and already closed when the check runs, so its presence alone must
        // count.
        lock.close();
        EXPECT_TRUE(office::isDocumentInUse(file(QStringLiteral("Objednavka.docx")))) << owner;
        // Removed so that the next name is tested by itself and not found through this one.
        lock.remove();
    }
}

} // namespace
