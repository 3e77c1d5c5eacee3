// The tsql tool: a script with GO and ';' separators, result sets printed tab-separated,
// errors reported on one line without stopping the run, exit status 1 after a failure; and
// through it, what SQL Server gives for its arithmetic, conversions, aggregates, library
// functions and UPDATE/DELETE with a join.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int status = -1;
    QString out;
};

ToolRun tsql(const QStringList &args, const QString &input)
{
    QProcess p;
    p.start(QStringLiteral(OBJEDNAVKY_BINARY_DIR "/tools/tsql/tsql"), args);
    if (!p.waitForStarted())
        return {};
    p.write(input.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

TEST(TsqlTool, RunsAScriptAndPrintsResults)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const QString script = QStringLiteral(
        "-- a comment line\n"
        "create table p (kod char(4), nazov varchar(30), suma numeric(10,2))\n"
        "GO\n"
        "insert into p values ('A1', 'Čerstvé pečivo', 12.5);\n"
        "insert into p values ('B2', NULL, 0.1 + 0.2);\n"
        "insert into uctovnictvo.dbo.nikde values (1)\n"
        "go\n"
        "select kod, nazov, suma\n"
        "from p order by kod;\n"
        "select count(*) as pocet from p;\n");
    const ToolRun r = tsql({QStringLiteral("--dir"), folder}, script);
    EXPECT_EQ(r.status, 1) << "a statement failed";
    const QString expected = QStringLiteral(
        "ERROR: Invalid object name 'uctovnictvo.dbo.nikde'.\n"
        "kod\tnazov\tsuma\n"
        "A1  \tČerstvé pečivo\t12.5\n"
        "B2  \tNULL\t0.3\n"
        "pocet\n"
        "2\n");
    EXPECT_EQ(r.out.toStdString(), expected.toStdString());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/objednavky.db")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/uctovnictvo.db")));

    // The databases stay: a second run from a file sees the rows, and succeeds.
    QFile file(dir.filePath(QStringLiteral("q.sql")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("select rtrim(kod) + '/' + nazov from p where suma > 1\n");
    file.close();
    const ToolRun again = tsql({QStringLiteral("--dir"), folder, file.fileName()}, QString());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out.toStdString(), std::string("rtrim(kod) + '/' + nazov\nA1/Čerstvé pečivo\n"));
}

struct ScriptCase {
    const char *script;   // one or more statements, GO between them
    const char *expected; // what the tool prints for them, as SQL Server answers
};

TEST(TsqlTool, ArithmeticConversionsAggregatesAndFunctionsAsSqlServer)
{
    const ScriptCase cases[] = {
        // Result types: whole numbers divide and average as whole numbers, decimals as decimals.
        {"select 7 / 2 as r", "r\n3\n"},
        {"select -7 / 2 as r", "r\n-3\n"},
        {"select 7 % 3 as r", "r\n1\n"},
        {"select 7.0 / 2 as r", "r\n3.5\n"},
        {"select 150.00 / 100 as r", "r\n1.5\n"},
        {"select i / 2 as r from v where i = 5", "r\n2\n"},
        {"select n / 2 as r from v where i = 5", "r\n0.75\n"},
        {"select avg(i) as r from v", "r\n2\n"},
        // Aggregates with ALL and DISTINCT.
        {"select count(distinct i) as a, sum(distinct i) as b, avg(distinct i) as c, min(distinct i) as d, max(all i) as e from v",
         "a\tb\tc\td\te\n3\t8\t2\t1\t5\n"},
        {"select count(all t) as a, count(distinct t) as b from v", "a\tb\n4\t2\n"},
        // Overflow, division by zero, failed conversions: errors, never a value.
        {"select 2147483647 + 1 as r", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select 65536 * 65536 as r", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select i * 2147483647 as r from v where i = 5", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select 2147483648 + 1 as r", "r\n2147483649\n"},
        {"select 1 / 0 as r", "ERROR: Divide by zero error encountered.\n"},
        {"select 1.5 / 0 as r", "ERROR: Divide by zero error encountered.\n"},
        {"select 5 % 0 as r", "ERROR: Divide by zero error encountered.\n"},
        {"select i / (i - 5) as r from v where i = 5", "ERROR: Divide by zero error encountered.\n"},
        {"insert into v (i, n) values (9, 12345.6)", "ERROR: Arithmetic overflow error converting numeric to data type numeric.\n"},
        {"update v set n = n * 1000 where i = 5", "ERROR: Arithmetic overflow error converting numeric to data type numeric.\n"},
        {"insert into v (i) values (3000000000)", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select count(*) as r from v where i = 9 or n > 999", "r\n0\n"},
        {"select convert(numeric(5,2), 12345.6) as r", "ERROR: Arithmetic overflow error converting numeric to data type numeric.\n"},
        {"select convert(int, 3000000000) as r", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select convert(int, 'abc') as r", "ERROR: Conversion failed when converting the varchar value 'abc' to data type int.\n"},
        {"select cast('12,5' as numeric(10,2)) as r", "ERROR: Error converting data type varchar to numeric.\n"},
        {"select 'a' * 2 as r", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select '6' * 2 as r", "r\n12\n"},
        // A number compared with a text: the text converts to the number's type, or fails.
        {"select count(*) as r from v where i = ' 5 '", "r\n1\n"},
        {"select count(*) as r from v where i = 'abc'", "ERROR: Conversion failed when converting the varchar value 'abc' to data type int.\n"},
        {"select count(*) as r from v where n > 'x'", "ERROR: Error converting data type varchar to numeric.\n"},
        {"select count(*) as r from v where i in (1, 'x')", "ERROR: Conversion failed when converting the varchar value 'x' to data type int.\n"},
        {"select count(*) as r from v a join v b on a.i = b.t", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        // SUM and AVG of an int column add up as an int, of a bigint column as a bigint.
        {"select sum(i) as r from w", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select avg(i) as r from w", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select sum(b) as r, avg(b) as a from w", "r\ta\n2147483648\t1073741824\n"},
        // The string functions of the library.
        {"select isnumeric('12.5') as a, isnumeric('abc') as b, isnumeric('$') as c, isnumeric('1e5') as d, isnumeric('') as e, isnumeric(NULL) as f",
         "a\tb\tc\td\te\tf\n1\t0\t1\t1\t0\t0\n"},
        {"select replicate('ab', 3) as a, replicate('x', -1) as b", "a\tb\nababab\tNULL\n"},
        {"select stuff('abcdef', 2, 3, 'ijklmn') as a, stuff('abc', 5, 1, 'x') as b", "a\tb\naijklmnef\tNULL\n"},
        {"select patindex('%ter%', 'interesting data') as a, patindex('%[0-9]%', 'ab12') as b, patindex('xyz', 'abc') as c",
         "a\tb\tc\n3\t3\t0\n"},
        {"select '[' + space(3) + ']' as r", "r\n[   ]\n"},
        {"select ascii('A') as a, ascii('č') as b, char(65) as c, char(232) as d", "a\tb\tc\td\n65\t232\tA\tč\n"},
        {"select reverse('abc') as a, replace('abcABC', 'b', 'x') as b, quotename('a]b') as c", "a\tb\tc\ncba\taxcAxC\t[a]]b]\n"},
        {"select concat('a', NULL, 1) as r", "r\na1\n"},
        // The date functions of the library.
        {"select datename(month, '20260305') as a, datename(weekday, '20260305') as b", "a\tb\nMarch\tThursday\n"},
        {"select eomonth('20260215') as a, datefromparts(2026, 2, 28) as b, isdate('20260230') as c, isdate('20260228') as d",
         "a\tb\tc\td\n2026-02-28\t2026-02-28\t0\t1\n"},
        {"select datefromparts(2026, 2, 30) as r",
         "ERROR: Cannot construct data type date, some of the arguments have values which are not valid.\n"},
        // UPDATE and DELETE with their target joined in FROM.
        {"update h set suma = h.suma * p.k from h join p on h.id = p.id\n"
         "GO\nselect id, suma from h order by id",
         "id\tsuma\n1\t15\n2\t20\n3\t60\n"},
        {"update a set suma = 0 from h a inner join p b on a.id = b.id where b.k > 1.9\n"
         "GO\nselect id, suma from h order by id",
         "id\tsuma\n1\t15\n2\t20\n3\t0\n"},
        {"delete h from h join p on h.id = p.id where p.k < 2\n"
         "GO\ndelete a from h as a where a.id = 2\n"
         "GO\nselect id, suma from h order by id",
         "id\tsuma\n3\t0\n"},
    };
    QString script = QStringLiteral(
        "create table v (i int, n numeric(5,2), t varchar(10))\nGO\n"
        "insert into v values (1, 1.50, 'a')\nGO\ninsert into v values (1, 2.50, 'B')\nGO\n"
        "insert into v values (2, 2.50, 'b')\nGO\ninsert into v values (5, 1.50, 'a')\nGO\n"
        "create table h (id int, suma numeric(10,2))\nGO\ncreate table p (id int, k numeric(10,2))\nGO\n"
        "insert into h values (1, 10)\nGO\ninsert into h values (2, 20)\nGO\ninsert into h values (3, 30)\nGO\n"
        "insert into p values (1, 1.5)\nGO\ninsert into p values (3, 2)\nGO\n"
        "create table w (i int, b bigint)\nGO\ninsert into w values (2147483647, 2147483647)\nGO\n"
        "insert into w values (1, 1)\nGO\n");
    // Each case's output follows a marker of its own.
    for (qsizetype k = 0; k < qsizetype(std::size(cases)); ++k)
        script += QStringLiteral("select %1 as marker\nGO\n").arg(k) + QString::fromUtf8(cases[k].script) + QStringLiteral("\nGO\n");
    QTemporaryDir dir;
    const ToolRun r = tsql({QStringLiteral("--dir"), dir.filePath(QStringLiteral("office"))}, script);
    QStringList pieces = r.out.split(QStringLiteral("marker\n"));
    ASSERT_EQ(pieces.size(), qsizetype(std::size(cases)) + 1) << r.out.toStdString();
    EXPECT_EQ(pieces.takeFirst().toStdString(), std::string()) << "the tables are made without a message";
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QString marker = QString::number(k) + u'\n';
        ASSERT_TRUE(pieces.at(k).startsWith(marker)) << pieces.at(k).toStdString();
        EXPECT_EQ(pieces.at(k).mid(marker.size()).toStdString(), std::string(cases[k].expected)) << cases[k].script;
    }
}

} // namespace
