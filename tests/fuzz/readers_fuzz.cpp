// Each reader of outside input on mutated inputs: nothing may crash, hang, read out of
// bounds or overflow; a damaged input is refused or read as far as it goes.

#include "mutator.h"

#include "platform/dbf/table.h"
#include "platform/net/message.h"
#include "platform/office/xml_tree.h"
#include "platform/office/zip_archive.h"
#include "platform/report/definition.h"
#include "platform/report/expression.h"
#include "platform/rt/ini.h"
#include "platform/sql/sql.h"
#include "platform/sql/statement_check.h"
#include "platform/sql/tsql_statements.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(Fuzz, AnyDbaseTableIsReadOrRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    const QString memo = dir.filePath(QStringLiteral("t.dbt"));
    {
        dbf::Table table;
        ASSERT_TRUE(table.create(path, {{QStringLiteral("NAME"), 'C', 8, 0},
                                        {QStringLiteral("SUM"), 'N', 10, 2},
                                        {QStringLiteral("DAY"), 'D', 8, 0},
                                        {QStringLiteral("OK"), 'L', 1, 0},
                                        {QStringLiteral("NOTE"), 'M', 10, 0}}));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(table.append());
            table.put("NAME", QStringLiteral("čaj %1").arg(i));
            table.put("SUM", 12.5 * i);
            table.put("DAY", QDate(2024, 1, 1 + i));
            table.put("OK", i % 2 == 0);
            table.put("NOTE", QStringLiteral("poznámka ").repeated(i * 40));
        }
        ASSERT_TRUE(table.close());
    }
    const QByteArray table = readAll(path);
    const QByteArray memoBytes = readAll(memo);
    fuzz::run({table, memoBytes}, [&](const QByteArray &input) {
        // Half the inputs damage the table, half the memo file.
        const bool memoInput = input.size() >= 512 && input.size() % 2 == 0;
        writeAll(path, memoInput ? table : input);
        writeAll(memo, memoInput ? input : memoBytes);
        for (const auto mode : {dbf::Table::OpenMode::ReadOnly, dbf::Table::OpenMode::ReadWrite}) {
            dbf::Table t;
            if (!t.open(path, mode))
                continue;
            for (int n = 0; n < 50 && !t.eof(); ++n) {
                for (int f = 0; f < t.fieldCount(); ++f)
                    t.get(f);
                t.skip();
            }
            if (mode == dbf::Table::OpenMode::ReadWrite && t.append()) {
                t.put(0, QStringLiteral("nový"));
                t.close();
                // What was appended to is still a table.
                dbf::Table again;
                EXPECT_TRUE(again.open(path, dbf::Table::OpenMode::ReadOnly)) << again.errorString().toStdString();
            }
        }
    });
}

TEST(Fuzz, AnyDocumentXmlIsReadOrRefused)
{
    const QByteArray document =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)"
        R"(<w:p><w:r><w:t xml:space="preserve">Objednávka </w:t></w:r><w:fldSimple w:instr=" MERGEFIELD cislo ">)"
        R"(<w:r><w:t>«cislo»</w:t></w:r></w:fldSimple></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>a &amp; b</w:t></w:r>)"
        R"(</w:p></w:tc></w:tr></w:tbl><!-- c --><w:sectPr/></w:body></w:document>)";
    // Thousands of paragraphs, and an element of countless attributes.
    const QByteArray paragraphs = R"(<w:document xmlns:w="w"><w:body>)"
                                  + QByteArray(R"(<w:p><w:r><w:t>riadok</w:t></w:r></w:p>)").repeated(2000)
                                  + "</w:body></w:document>";
    QByteArray attributes = "<w:document><w:p";
    for (int i = 0; i < 12000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"1\"";
    attributes += "/></w:document>";
    // The same behind a ">" inside a value, and "=" inside values and texts that count no
    // attribute: what the reader refuses or reads, it reads back as written.
    QByteArray hidden = "<w:document><w:p v=\">\"";
    for (int i = 0; i < 12000; ++i)
        hidden += " b" + QByteArray::number(i) + "='='";
    hidden += "/><w:t>" + QByteArray("a=b ").repeated(12000) + "</w:t></w:document>";
    fuzz::run({document, paragraphs, attributes, hidden}, [](const QByteArray &input) {
        office::xml::Document parsed;
        if (!office::xml::parse(input, &parsed))
            return;
        const QByteArray written = office::xml::serialize(parsed);
        office::xml::Document again;
        EXPECT_TRUE(office::xml::parse(written, &again)) << "written XML does not read back";
        parsed.top->clone();
        parsed.top->descendants(QStringLiteral("w:t"));
    });
}

TEST(Fuzz, AnyDocumentArchiveIsReadOrRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.docx"));
    ASSERT_TRUE(office::writeZip(path, {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                        {QStringLiteral("word/document.xml"), QByteArray("<w:document/>").repeated(50)},
                                        {QStringLiteral("word/media/a.png"), QByteArray(3000, 'p')}}));
    fuzz::run({readAll(path)}, [](const QByteArray &input) {
        QList<office::ZipEntry> entries;
        office::readZipData(input, &entries);
        qint64 total = 0;
        for (const office::ZipEntry &entry : entries)
            total += entry.data.size();
        EXPECT_LE(total, office::maxZipTotalSize);
    });
}

TEST(Fuzz, AnyReportDefinitionIsReadOrRefused)
{
    const QByteArray definition = R"(; a list
[report]
name = Zoznam
orientation = landscape
font = Arial, 8
margins = 10 12 10 12

[data]
sql = select hs, pol, popis, rozpocet from rozpocet
      where rok = 2024
order = hs, pol

[variables]
nadpis = "Zoznam"
kurz = 1

[page header]
left = nadpis + " " + dtoc(today())

[columns]
column = HS       | hs       | 4
column = Popis    | iif(empty(popis), "-", upper(left(popis, 20))) | 30
column = Suma     | round(rozpocet * kurz, 2) + -(1) | 13 | right | 99,999,999.99

[totals]
sum = rozpocet
)";
    fuzz::run({definition}, [](const QByteArray &input) {
        QString error;
        const auto parsed = report::parseDefinition(QString::fromUtf8(input), QStringLiteral("fuzz.rpt"), &error);
        if (!parsed) {
            EXPECT_FALSE(error.isEmpty());
        }
    });
}

// Report expressions are parsed and evaluated: every number, infinity and NaN included, gives
// a value or a failure with its code, and no text an expression makes is longer than a memo.
TEST(Fuzz, AnyReportExpressionIsEvaluatedOrRefused)
{
    // An infinity and NaN as an expression makes them (the language has no literal for them).
    const QByteArray infinity = "(" + QByteArray("10000000000*").repeated(31) + "1)";
    const QByteArray nan = "(" + infinity + "-" + infinity + ")";
    // Many padded texts joined in a balanced tree: each join within a varchar, the whole far
    // beyond what one evaluation may make.
    QByteArray joined = "left(padl(nazov, 8000), 1)";
    for (int i = 0; i < 10; ++i)
        joined = "(" + joined + "+" + joined + ")";
    const QList<QByteArray> seeds = {
        "iif(empty(nazov), \"-\", upper(left(nazov, 20))) + str(suma, 12, 2) + dtoc(datum + 14)",
        "padl(padl(padl(nazov, 8000), 8000), 8000) + padr(nazov, 8000)",
        "datum + " + infinity,
        "datum - " + infinity,
        "datum - -" + infinity,
        "datum - ctod(\"01.01.0001\") - (datum - ctod(\"31.12.9999\"))",
        "left(nazov, " + infinity + ") + right(nazov, -" + infinity + ") + substr(nazov, " + nan + ", " + infinity + ")",
        "str(" + nan + ", 10, 2) + str(-" + infinity + ") + padl(nazov, " + nan + ")",
        "round(" + infinity + ", 2) + abs(" + nan + ") + round(suma, " + nan + ")",
        "poznamka + poznamka + upper(poznamka) + substr(poznamka, 2)",
        joined,
    };
    report::EvalContext context;
    context.lookup = [](const QString &name) -> std::optional<QVariant> {
        const QString n = name.toLower();
        if (n == u"nazov")
            return QVariant(QStringLiteral("Papier, s.r.o."));
        if (n == u"poznamka")
            return QVariant(QStringLiteral("dlhá poznámka ").repeated(1500)); // a memo's text
        if (n == u"suma")
            return QVariant(1234.5);
        if (n == u"datum")
            return QVariant(QDate(2024, 2, 29));
        return std::nullopt;
    };
    context.aggregate = [](const QString &, const QString &) -> std::optional<QVariant> { return QVariant(3.0); };
    fuzz::run(seeds, [&](const QByteArray &input) {
        report::Expression expression;
        QString error;
        if (!expression.parse(QString::fromUtf8(input), &error)) {
            EXPECT_FALSE(error.isEmpty());
            return;
        }
        for (const bool strict : {false, true}) {
            context.strictTypes = strict;
            error.clear();
            report::EvalFailure failure = report::EvalFailure::None;
            const QVariant value = expression.evaluate(context, &error, &failure);
            EXPECT_EQ(error.isEmpty(), failure == report::EvalFailure::None) << error.toStdString();
            if (value.typeId() == QMetaType::QString) {
                EXPECT_LE(value.toString().size(), report::maxMemoText);
            }
            report::displayText(value);
        }
    });
}

TEST(Fuzz, AnyIniFileIsReadAndWrittenBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    const QByteArray ini = "[Pripojenie]\r\nServer=sql01 // hlavný\r\nDatabaza=dunobase\r\n\r\n[Tlac]\r\n"
                           "Vzory=c:\\vzory\\\r\n;komentár\r\nKluc = hodnota = druha\r\n";
    // And a file of thousands of sections, each read by its name.
    QByteArray sections;
    for (int i = 0; i < 5000; ++i)
        sections += "[s" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    fuzz::run({ini, sections}, [&](const QByteArray &input) {
        writeAll(path, input);
        for (const bool slash : {false, true}) {
            rt::IniFile file(path, slash);
            if (!file.load())
                continue;
            for (const QString &section : file.sections())
                for (const QString &key : file.keys(section))
                    file.value(section, key);
            file.setValue(QStringLiteral("Tlac"), QStringLiteral("Nove"), QStringLiteral("x"));
            file.save();
        }
    });
}

TEST(Fuzz, AnyMailMessageIsReadOrRefused)
{
    net::Message mail;
    mail.fromAddress = QStringLiteral("jan@urad.sk");
    mail.fromName = QStringLiteral("Ján Kováč");
    mail.to = {QStringLiteral("\"Firma, s.r.o.\" <a@b.sk>"), QStringLiteral("c@d.sk")};
    mail.subject = QStringLiteral("Objednávka č. 12 – ťažká žltá");
    mail.body = QStringLiteral("Dobrý deň,\r\n.bodka\r\nS pozdravom");
    mail.bodyHtml = QStringLiteral("<p>Dobrý deň</p>");
    mail.attachments.append({QStringLiteral("objednávka č. 12.pdf"), QStringLiteral("application/pdf"), "%PDF-1.4", {}, -1});
    const QByteArray raw = mail.toBytes();
    ASSERT_FALSE(raw.isEmpty());
    fuzz::run({raw}, [](const QByteArray &input) {
        net::Message parsed = net::Message::parse(input);
        parsed.htmlText();
        // A parsed mail written again never carries a header line it did not have.
        const QByteArray again = parsed.toBytes();
        if (!again.isEmpty()) {
            const QList<QByteArray> lines = again.left(again.indexOf("\r\n\r\n")).split('\n');
            for (const QByteArray &line : lines)
                EXPECT_FALSE(line.startsWith("Bcc:"));
        }
    });
}

TEST(Fuzz, StatementRewriterAndTheReadOnlyCheck)
{
    QTemporaryDir dir;
    sql::ConnectionSettings settings;
    settings.dataSource = dir.filePath(QStringLiteral("system.db"));
    settings.engine = QStringLiteral("sqlite");
    // A mutation can take a recursive expression's bound away (MAXRECURSION 0) or make a join
    // without end: the statement's time limit ends it, sooner than the program's own.
    settings.statementTimeoutSeconds = 5;
    sql::Connection c(settings);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("CREATE TABLE t (a char(10), b numeric(12,2), d datetime)")).execute());
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("INSERT INTO t VALUES ('x', 1.5, '2024-01-02')")).execute());
    const QList<QByteArray> statements = {
        "SELECT TOP 5 a, b = ISNULL(b, 0) + 1, CONVERT(char(10), d, 104) FROM dbo.t WHERE a LIKE '[a-z]%' ORDER BY a",
        "SELECT LEFT(a, 2) + RIGHT(a, 1), SUBSTRING(a, 1, 3), CHARINDEX('x', a), LEN(a), STR(b, 10, 2) FROM t",
        "UPDATE t SET b = ROUND(b * 1.2, 2) WHERE DATALENGTH(a) > 0 AND d < GETDATE()",
        "SELECT a INTO ##kopia FROM t; DELETE t WHERE a = 'y'",
        "SELECT COUNT(*) FROM t WHERE a IN ('x', 'y') GROUP BY a HAVING SUM(b) > 0",
        // The datetime formatting and the nesting limits, which mutation alone reached late.
        "SELECT CAST(GETDATE() AS varchar(30)), CONVERT(varchar(30), d, 100), CAST(d AS char(20)) FROM t",
        "SELECT CASE WHEN b > 0 THEN CASE WHEN a = 'x' THEN ROUND(b, -2147483648) ELSE ISNULL(CONVERT(int, b), 0) END "
        "END FROM t WHERE ((((((b > 0)))))) /* note */",
        // Comments inside comments, which the read-only check and the engine read alike, and
        // texts left open.
        "SELECT a FROM t /* /* */ ; DELETE FROM t -- */ */",
        "SELECT 1 /*/* */*/; SELECT a FROM t /* /* /* */ */ ; UPDATE t SET a = 'y' */ WHERE a = 'x'",
        "SELECT 1; DELETE FROM t; SELECT ('open",
        // Texts joined to themselves again and again: each ends at a varchar's 8000.
        "SELECT LEN(x.v + x.v + x.v + x.v) FROM (SELECT y.v + y.v + y.v + y.v AS v FROM (SELECT z.v + z.v + z.v + z.v "
        "AS v FROM (SELECT REPLICATE('x', 8000) AS v) AS z) AS y) AS x",
        "SELECT CONCAT(REPLICATE(a, 8000), a, b), CONCAT_WS(',', REPLICATE(a, 9000), a) + a FROM t WHERE a IN ('x', 'y')",
        // Dates, names and shares beyond the server's ranges.
        "SELECT DATEADD(day, 2147483647, GETDATE()), DATEADD(month, -2147483648, d), d + 1e12, DATEADD(ms, 1500, d) FROM t",
        "SELECT TOP 10 PERCENT a AS " + QByteArray(129, 'n') + " FROM t ORDER BY a",
        "SELECT TOP (50) PERCENT a FROM t WHERE a IN (" + QByteArray("'x', ").repeated(2000) + "'y')",
        // An IN list one value beyond the bound, a recursive expression without an end, and one
        // with a column list, a join and its own MAXRECURSION.
        "SELECT COUNT(*) FROM t WHERE b NOT IN (" + QByteArray("1,").repeated(65535) + "2)",
        "WITH n AS (SELECT 1 AS i UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n",
        "WITH n (i, x) AS (SELECT 1, a FROM t UNION ALL SELECT n.i + 1, t.a FROM n JOIN t ON t.a = n.x WHERE n.i < 500) "
        "SELECT x, MAX(i) FROM n GROUP BY x OPTION (MAXRECURSION 1000)",
        // Batches whose statements need no ';', transactions counted and rolled back to a
        // savepoint, and the statements a batch is refused for.
        "BEGIN TRAN\nUPDATE t SET b = 1 SAVE TRAN s1 DELETE t WHERE a = 'x' ROLLBACK TRAN s1 SELECT @@TRANCOUNT COMMIT",
        "SET IMPLICIT_TRANSACTIONS ON INSERT INTO t (a) SELECT a FROM t UNION SELECT 'q' SET IMPLICIT_TRANSACTIONS OFF "
        "COMMIT TRAN WITH c AS (SELECT a FROM t) UPDATE c SET a = 'w' PRINT 'x' GRANT SELECT, DELETE ON t TO public",
        "ALTER TABLE t ADD c int CONSTRAINT f REFERENCES t (a) ON DELETE SET NULL ALTER TABLE t DROP COLUMN c "
        "SELECT CASE WHEN 1 = 1 THEN 2 END END",
    };
    QList<QByteArray> seeds = statements;
    fuzz::run(seeds, [&](const QByteArray &input) {
        const QString text = QString::fromUtf8(input);
        sql::isSingleSelect(text);
        sql::tsqlBatches(text);
        // Long enough for a statement nested past the rewriter's limits.
        sql::Select s(c, text.left(300000));
        if (s.execute())
            for (int n = 0; n < 100 && !s.eof(); ++n)
                s.next();
    });
}
