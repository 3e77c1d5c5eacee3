/*
 * Checks the reading of report definitions, first as text through parseDefinition and then as
 * files through Report::open. One complete definition is compared field by field, and a table of
 * broken ones is compared by message, including the line number a user would look up. The file
 * tests cover a missing file, the shipped templates and a file in the Windows code page. After
 * open() fails, the report has to stay invalid, without sections, and refuse to run.
 */
#include "platform/report/definition.h"
#include "platform/report/report.h"
#include "platform/rt/codepage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/test_paths.h"

namespace {

// The text exercises the finer points of the format: a comment line, an sql value continued on an
// indented line, and column fields separated by bars. The order in a column is caption,
// expression, width, alignment and picture; the Rozpočet column leaves the alignment empty so that
// its default can be checked.
const char *const goodDefinition = R"RPT(; the budget by centre
[report]
name = Zostava rozpočtu
orientation = landscape
font = Arial, 8
margins = 10 12 10 12

[data]
sql = select hs, pol, popis, rozpocet, cerpanie
      from rozpocet
filter = rozpocet > 0
order = hs, pol

[variables]
nadpis = "Zostava"
GEuroKurz = 1

[page header]
title = nadpis
left = "Stav k " + dtoc(today())

[columns]
column = HS       | hs       | 4
column = Popis    | popis    | 30
column = Rozpočet | rozpocet | 13 | | 99,999,999.99
column = Rest     | rozpocet - cerpanie | 13 | right | 99,999,999.99

[group]
by = hs
header = "Stredisko " + hs
footer = "Spolu " + trim(hs) + " (" + str(count(), 0) + ")"
sum = rozpocet

[totals]
label = "Spolu"
sum = rozpocet

[page footer]
right = "Strana " + str(page(), 0)
)RPT";

} // namespace

TEST(ReportDefinition, ReadsEverySection)
{
    QString error;
    const auto d = report::parseDefinition(QString::fromUtf8(goodDefinition), QStringLiteral("rozpocet.rpt"), &error);
    ASSERT_TRUE(d) << error.toStdString();
    EXPECT_EQ(d->name, QStringLiteral("Zostava rozpočtu"));
    EXPECT_EQ(d->orientation, QPageLayout::Landscape);
    EXPECT_EQ(d->fontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(d->fontSize, 8);
    // The margins keep the order in which they are written, so index 1 is the second number of "10
    // 12 10 12".
    EXPECT_EQ(d->margins[1], 12);
    EXPECT_EQ(d->source.kind, report::Source::Kind::Sql);
    // The indented second line is joined to the first with a single blank; its own indentation
    // does not reach the statement.
    EXPECT_EQ(d->source.sql, QStringLiteral("select hs, pol, popis, rozpocet, cerpanie from rozpocet"));
    // The definition names no driver, so this is the default for an sql source.
    EXPECT_EQ(d->source.driver, QStringLiteral("SQL"));
    EXPECT_EQ(d->source.filter, QStringLiteral("rozpocet > 0"));
    EXPECT_EQ(d->source.order, QStringLiteral("hs, pol"));
    ASSERT_EQ(d->variables.size(), 2);
    EXPECT_EQ(d->variables[1].name, QStringLiteral("GEuroKurz"));
    ASSERT_EQ(d->columns.size(), 4);
    EXPECT_EQ(d->columns[1].caption, QStringLiteral("Popis"));
    EXPECT_EQ(d->columns[1].width, 30);
    // The HS column gives neither an alignment nor a picture, which leaves it on the left.
    EXPECT_EQ(d->columns[0].align, report::Align::Left);
    // A numeric picture right-aligns the column unless the alignment is given.
    EXPECT_EQ(d->columns[2].align, report::Align::Right);
    EXPECT_EQ(d->columns[2].format, QStringLiteral("99,999,999.99"));
    // The column keeps the source text of its expression along with the parsed form.
    EXPECT_EQ(d->columns[3].value.text(), QStringLiteral("rozpocet - cerpanie"));
    ASSERT_EQ(d->groups.size(), 1);
    EXPECT_EQ(d->groups[0].sums, QStringList{QStringLiteral("rozpocet")});
    EXPECT_TRUE(d->groups[0].hasFooter);
    EXPECT_TRUE(d->totals.present);
    // The lookup ignores case and goes by the field and not by the caption: "Rozpočet" is spelled
    // with č and would not match. The result counts from 0, so 2 is the third column.
    EXPECT_EQ(d->columnOfName(QStringLiteral("ROZPOCET")), 2);
}

// Each malformed definition is refused with a message that names the file and the line.
TEST(ReportDefinition, RefusesMalformedDefinitionsNamingTheLine)
{
    const QString head = QStringLiteral("[data]\nsql = select a, b from t\n[columns]\ncolumn = A | a | 5\n");
    struct Case
    {
        QString text;
        QString expected; // part of the message
    };
    const QList<Case> cases = {
        {QStringLiteral("[dat]\n"), QStringLiteral("x.rpt, line 1: unknown section [dat]")},
        {QStringLiteral("name = x\n"), QStringLiteral("x.rpt, line 1: \"name = x\" stands before the first section")},
        {head + QStringLiteral("column = B | b\n"), QStringLiteral("x.rpt, line 5: a column is")},
        {head + QStringLiteral("column = B | b | wide\n"), QStringLiteral("x.rpt, line 5: column \"B\": the width")},
        {head + QStringLiteral("column = B | b + | 5\n"), QStringLiteral("x.rpt, line 5: column \"B\": the expression ends too early")},
        {head + QStringLiteral("column = B | nosuch(b) | 5\n"), QStringLiteral("line 5: column \"B\": unknown function \"nosuch\"")},
        {head + QStringLiteral("column = B | b | 5 | middle\n"), QStringLiteral("line 5: column \"B\": align is left, right or center")},
        {head + QStringLiteral("[group]\nheader = a\n"), QStringLiteral("x.rpt, line 5: [group] needs \"by\"")},
        {head + QStringLiteral("[group]\nby = a\nsum = c\n"), QStringLiteral("x.rpt, line 5: sum \"c\" names no column")},
        {head + QStringLiteral("[totals]\nlabel = \"Spolu\n"), QStringLiteral("x.rpt, line 6: label: text begun at column 1 is not closed")},
        {head + QStringLiteral("[report]\nfont = Arial\n"), QStringLiteral("x.rpt, line 6: font is")},
        {head + QStringLiteral("[report]\ncolour = red\n"), QStringLiteral("x.rpt, line 6: unknown key \"colour\" in [report]")},
        {head + QStringLiteral("[columns]\n"), QStringLiteral("x.rpt, line 5: section [columns] is given twice (first on line 3)")},
        {head + QStringLiteral("just text\n"), QStringLiteral("x.rpt, line 5: \"key = value\" expected")},
        {QStringLiteral("[data]\nsql = select 1\ntable = c:\\x.dbf\n[columns]\ncolumn = A | a | 5\n"),
         QStringLiteral("x.rpt, line 1: [data] gives either")},
        {QStringLiteral("[columns]\ncolumn = A | a | 5\n"), QStringLiteral("x.rpt: the section [data] is missing")},
        {QStringLiteral("[data]\nsql = select 1\n"), QStringLiteral("x.rpt: the section [columns] with at least one column is missing")},
        {head + QStringLiteral("[variables]\nnadpis = \"a\"\nNADPIS = \"b\"\n"), QStringLiteral("x.rpt, line 7: variable \"NADPIS\" is declared twice")},
        {QStringLiteral("   sql = x\n"), QStringLiteral("x.rpt, line 1: an indented line continues no value")},
    };
    for (const Case &c : cases) {
        QString error;
        const auto d = report::parseDefinition(c.text, QStringLiteral("x.rpt"), &error);
        EXPECT_FALSE(d) << c.text.toStdString();
        // The expected text is only a part of the message, so the wording after it may change
        // without breaking the case.
        EXPECT_TRUE(error.contains(c.expected)) << "got: " << error.toStdString() << "\nexpected: " << c.expected.toStdString();
    }
}

TEST(ReportDefinition, OpenMapsWindowsPathAndReportsMissingFile)
{
    report::Report r;
    EXPECT_FALSE(r.open(QStringLiteral("c:\\nowhere\\missing.rpt")));
    // The message has to show the path as the caller wrote it and not the mapped one, so that a
    // user recognises it.
    EXPECT_TRUE(r.errorText().contains(QStringLiteral("c:\\nowhere\\missing.rpt"))) << r.errorText().toStdString();
    EXPECT_FALSE(r.isValid());
    EXPECT_TRUE(r.sections().isEmpty()); // a definition that failed to load has no sections
    // Running after a failed open must report failure through the return value.
    EXPECT_FALSE(r.run());
}

// Every definition the system ships reads without a fault.
TEST(ReportDefinition, ShippedDefinitionsRead)
{
    const QDir dir((testpaths::sourceDir() + QStringLiteral("/data/templates/reports")));
    QDirIterator it(dir.path(), {QStringLiteral("*.rpt"), QStringLiteral("*.RPT")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        report::Report r;
        EXPECT_TRUE(r.open(path)) << r.errorText().toStdString();
        // This stops the test at once if a file did not load, since the checks after the loop take
        // the first section of a report.
        ASSERT_EQ(r.sections().size(), 1);
    }
    // Without this count a moved or empty folder would let the loop pass without reading a single
    // definition.
    EXPECT_GE(files, 5);
    report::Report genrpt;
    ASSERT_TRUE(genrpt.open(dir.filePath(QStringLiteral("RP2zost2.rpt"))));
    // The two named templates cover both kinds of source: this one reads a dbf table and the
    // orders report does not.
    EXPECT_TRUE(genrpt.sections().first().isDbf());
    report::Report orders;
    ASSERT_TRUE(orders.open(dir.filePath(QStringLiteral("Objednavky_rpt.RPT"))));
    EXPECT_FALSE(orders.sections().first().isDbf());
}

// A definition an editor saved in the Windows code page reads with its Slovak letters.
TEST(ReportDefinition, ReadsADefinitionInTheWindowsCodePage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zostava.rpt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In this code page Č is one byte, and followed by a plain "e" it is not valid UTF-8. The
    // reader therefore has to notice the encoding by itself, as the definition does not state it.
    file.write(rt::toCp1250(QStringLiteral("[data]\nsql = select 1 as a\n[columns]\ncolumn = Čerpanie | a | 8\n")));
    // Closing flushes the buffered text; without it open() could find an empty file.
    file.close();
    report::Report r;
    ASSERT_TRUE(r.open(path)) << r.errorText().toStdString();
    EXPECT_EQ(r.definition().columns.first().caption, QStringLiteral("Čerpanie"));
    EXPECT_EQ(r.definition().path, path);
}
