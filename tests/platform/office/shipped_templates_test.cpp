// The Word templates shipped in data/templates: every merge field they use is a column of
// the table the print fills for them, and a merge leaves no field behind.

#include "docx_builder.h"

#include "platform/office/office.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/test_paths.h"

using namespace office_test;

namespace {

// Lower-casing makes the comparison in the test ignore case: the column DatVystav matches a
// template field written datvystav or DATVYSTAV.
QSet<QString> lowered(const QStringList &names)
{
    QSet<QString> out;
    for (const QString &name : names)
        out.insert(name.toLower());
    return out;
}

// Both bounds are included, so numbered("mj", 1, 10) gives mj1 to mj10. A from above to gives an
// empty list.
QStringList numbered(const char *base, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out.append(QString::fromLatin1(base) + QString::number(i));
    return out;
}

// The print work table's columns (the local merge table has the same names, Text4 aside).
QStringList orderColumns()
{
    QStringList columns = {QStringLiteral("priezv"), QStringLiteral("ulica"), QStringLiteral("pscmesto"),
                           QStringLiteral("cislo")};
    // The mnozstvo columns run to 11 while the other numbered groups stop at 10. The order of the
    // names does not matter, as the test looks them up in a set and fills the record by name.
    columns += numbered("predmet", 1, 10) + numbered("mnozstvo", 1, 11) + numbered("jcena", 1, 10)
               + numbered("spolu", 1, 10) + numbered("dph", 1, 10) + numbered("bezdph", 1, 10);
    columns += {QStringLiteral("p_dan"), QStringLiteral("DPH"), QStringLiteral("bezDPH"), QStringLiteral("DodLehota"),
                QStringLiteral("cmbrozp"), QStringLiteral("oddelenie")};
    columns += numbered("mj", 1, 10);
    columns += {QStringLiteral("DatVystav"), QStringLiteral("Text"), QStringLiteral("Text1"), QStringLiteral("Text2"),
                QStringLiteral("Text3"), QStringLiteral("Text4"), QStringLiteral("Ucet"), QStringLiteral("meno"),
                QStringLiteral("icodod"), QStringLiteral("dicodod"), QStringLiteral("vybavuje"),
                QStringLiteral("odberatel"), QStringLiteral("telefon"), QStringLiteral("email"), QStringLiteral("pozn"),
                QStringLiteral("rok"), QStringLiteral("zdroj")};
    return columns;
}

// The voucher layout of the local merge table.
QStringList voucherColumns()
{
    // This list is checked against Poukaz.docx alone; the order templates have their own. A field
    // added to the voucher needs its column here, or the test fails.
    return {QStringLiteral("rodcis"), QStringLiteral("priezv"), QStringLiteral("predmet"), QStringLiteral("datvystav"),
            QStringLiteral("p_dan"), QStringLiteral("cent"), QStringLiteral("pozn"), QStringLiteral("od"),
            QStringLiteral("sk"), QStringLiteral("tr"), QStringLiteral("pt"), QStringLiteral("hs"),
            QStringLiteral("ucet"), QStringLiteral("pol"), QStringLiteral("cmbrozp"), QStringLiteral("uhrfakt"),
            QStringLiteral("sumafakt"), QStringLiteral("zvysp_dan"), QStringLiteral("cislo"), QStringLiteral("druh"),
            QStringLiteral("zdroj"), QStringLiteral("kodeu"), QStringLiteral("oddelenie"), QStringLiteral("slovom"),
            QStringLiteral("slovomce")};
}

// The column list of a case is used twice: to check the field names of the template, and to fill a
// record for the merge whose output is then searched for leftovers.
TEST(ShippedTemplates, FieldsAreColumnsOfTheirTableAndAllMerge)
{
    const QDir templates((testpaths::sourceDir() + QStringLiteral("/data/templates")));
    struct Case {
        QString path;
        QStringList columns;
    };
    QList<Case> cases;
    for (const char *name : {"Objednavka", "Objednavkas", "Objednavkab", "ObjednavkaT", "ObjednavkaTs", "ObjednavkaTb"})
        cases.append({templates.filePath(QStringLiteral("Objed/%1.docx").arg(QLatin1String(name))), orderColumns()});
    cases.append({templates.filePath(QStringLiteral("Platobne/Poukaz.docx")), voucherColumns()});

    // The cases share this directory and the name out.docx, so each save replaces the output of
    // the template before it.
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        office::Document document;
        ASSERT_TRUE(document.open(c.path)) << document.errorString().toStdString();
        const QStringList used = document.fieldNames();
        // Without a lower limit, a template in which no fields were found would pass the loop
        // below with nothing checked.
        EXPECT_GT(used.size(), 10);
        const QSet<QString> columns = lowered(c.columns);
        // EXPECT rather than ASSERT, so one run names each unknown field instead of stopping at
        // the first.
        for (const QString &name : used)
            EXPECT_TRUE(columns.contains(name.toLower())) << name.toStdString();

        // Each column gets its own name in angle brackets as its value, cislo becoming <cislo>. No
        // value is empty, and the brackets must be escaped on writing, or the check for
        // well-formed XML fails.
        office::Record record;
        for (const QString &column : c.columns)
            record.set(column, QStringLiteral("<") + column + QStringLiteral(">"));
        ASSERT_TRUE(document.merge(record));
        EXPECT_TRUE(document.missingFields().isEmpty());
        const QString out = dir.filePath(QStringLiteral("out.docx"));
        ASSERT_TRUE(document.saveAs(out));
        // Headers and footers are separate parts of a .docx, so fields left there would not show
        // up in document.xml.
        for (const char *partName : {"word/document.xml", "word/header1.xml", "word/footer1.xml"}) {
            const QByteArray xml = part(out, QString::fromLatin1(partName));
            EXPECT_TRUE(wellFormed(xml)) << partName;
            EXPECT_FALSE(xml.contains("MERGEFIELD")) << partName;
            // The two bytes are the UTF-8 form of the opening guillemet that Word puts around a
            // field's placeholder, as in «cislo». This catches a placeholder left as plain text
            // after its field code is gone.
            EXPECT_FALSE(xml.contains("\xC2\xAB")) << partName; // «
        }
    }
}

} // namespace
