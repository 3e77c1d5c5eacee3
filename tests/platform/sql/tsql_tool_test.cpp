// The tsql tool: a script with GO and ';' separators, result sets printed tab-separated,
// errors reported on one line without stopping the run, exit status 1 after a failure; and
// through it, what SQL Server gives for its arithmetic, conversions, aggregates, library
// functions and UPDATE/DELETE with a join.

#include "platform/sql/sql.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include "support/test_paths.h"

namespace {

struct ToolRun {
    int status = -1;
    QString out;
};

ToolRun tsql(const QStringList &args, const QString &input)
{
    QProcess p;
    p.start((testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql")), args);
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
        "A1  \tČerstvé pečivo\t12.50\n"
        "B2  \tNULL\t0.30\n"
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

// Runs `setup`, then each case after a marker of its own, and compares each case's output.
void expectCases(const QString &setup, std::span<const ScriptCase> cases)
{
    QString script = setup;
    for (qsizetype k = 0; k < qsizetype(cases.size()); ++k)
        script += QStringLiteral("select %1 as marker\nGO\n").arg(k) + QString::fromUtf8(cases[k].script) + QStringLiteral("\nGO\n");
    QTemporaryDir dir;
    const ToolRun r = tsql({QStringLiteral("--dir"), dir.filePath(QStringLiteral("office"))}, script);
    QStringList pieces = r.out.split(QStringLiteral("marker\n"));
    ASSERT_EQ(pieces.size(), qsizetype(cases.size()) + 1) << r.out.toStdString();
    EXPECT_EQ(pieces.takeFirst().toStdString(), std::string()) << "the tables are made without a message";
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QString marker = QString::number(k) + u'\n';
        ASSERT_TRUE(pieces.at(k).startsWith(marker)) << pieces.at(k).toStdString();
        EXPECT_EQ(pieces.at(k).mid(marker.size()).toStdString(), std::string(cases[k].expected)) << cases[k].script;
    }
}

// A script is read in the encoding it was saved in: by its byte-order mark (UTF-16 either
// way round, UTF-8), else as UTF-8 where it is that, else in the office's Windows code page.
TEST(TsqlTool, AScriptIsReadInTheEncodingItWasSavedIn)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const QString text = QStringLiteral("create table p (nazov varchar(30))\ninsert into p values ('Žltý kôň')\n"
                                        "select nazov, len(nazov) as dlzka from p\n");
    QByteArray utf16le("\xFF\xFE"), utf16be("\xFE\xFF");
    for (const QChar c : text) {
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    const QByteArray cp1250 = QByteArray("create table p (nazov varchar(30))\ninsert into p values ('")
                              + QByteArray("\x8Elt\xFD k\xF4\xF2") + QByteArray("')\nselect nazov, len(nazov) as dlzka from p\n");
    const std::pair<const char *, QByteArray> files[] = {
        {"windows-1250", cp1250},
        {"UTF-16 LE", utf16le},
        {"UTF-16 BE", utf16be},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-8", text.toUtf8()},
    };
    int k = 0;
    for (const auto &[encoding, bytes] : files) {
        SCOPED_TRACE(encoding);
        const QString office = folder + QString::number(++k);
        ASSERT_TRUE(QDir().mkpath(office));
        const QString path = QDir(office).filePath(QStringLiteral("skript.sql"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ToolRun r = tsql({QStringLiteral("--dir"), office, path}, QString());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.toStdString(), std::string("nazov\tdlzka\nŽltý kôň\t8\n"));
    }
}

TEST(TsqlTool, ArithmeticConversionsAggregatesAndFunctionsAsSqlServer)
{
    const ScriptCase cases[] = {
        // Result types: whole numbers divide and average as whole numbers, decimals as decimals
        // (a quotient's scale max(6, s1 + p2 + 1), an int literal a decimal(10,0)).
        {"select 7 / 2 as r", "r\n3\n"},
        {"select -7 / 2 as r", "r\n-3\n"},
        {"select 7 % 3 as r", "r\n1\n"},
        {"select 7.0 / 2 as r", "r\n3.500000000000\n"},
        {"select 150.00 / 100 as r", "r\n1.5000000000000\n"},
        {"select i / 2 as r from v where i = 5", "r\n2\n"},
        {"select n / 2 as r from v where i = 5", "r\n0.7500000000000\n"},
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
        // An operand the statement types bigint makes the arithmetic a bigint's, though its
        // values fit an int; int with int stays int, bound by the operators' order.
        {"select cast(2000000000 as bigint) * 2000000000 as r, 2000000000 * convert(bigint, 2000000000) / 1000 as q",
         "r\tq\n4000000000000000000\t4000000000000000\n"},
        {"select i + b as r, 0 - b - b as s from w where i > 1", "r\ts\n4294967294\t-4294967294\n"},
        {"select k * 2 as r from (select cast(i as bigint) as k from w) d where k > 1", "r\n4294967294\n"},
        {"select datediff_big(day, '19000101', '20000101') * 100000 as r", "r\n3652400000\n"},
        {"select count_big(*) * 2000000000 as r, count_big(distinct i) as q from v", "r\tq\n8000000000\t3\n"},
        {"select count(*) * 2000000000 as r from v", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select i * 2 + b as r from w where i > 1", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select 2000000000 * 2000000000 as r", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select cast(i as bigint) * i * i as r from w where i > 1", "ERROR: Arithmetic overflow error converting expression to data type bigint.\n"},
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
        // ... also where a side is an expression of a known type, in BETWEEN, CASE x WHEN and
        // IN (SELECT ...).
        {"select count(*) as r from v where i + 1 = 'abc'", "ERROR: Conversion failed when converting the varchar value 'abc' to data type int.\n"},
        {"select count(*) as r from v where i * 2 = ' 4 '", "r\n1\n"},
        {"select count(*) as r from v where len(t) = 'x'", "ERROR: Conversion failed when converting the varchar value 'x' to data type int.\n"},
        {"select count(*) as r from v where rtrim(t) + 'x' = 1", "ERROR: Conversion failed when converting the varchar value 'ax' to data type int.\n"},
        {"select count(*) as r from v where i = isnull(t, 0)", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select count(*) as r from v where i between '2' and 5", "r\n2\n"},
        {"select count(*) as r from v where i between 'a' and 5", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select count(*) as r from v where t not between 1 and 10", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select case i when 'x' then 1 else 0 end as r from v", "ERROR: Conversion failed when converting the varchar value 'x' to data type int.\n"},
        {"select i, case i when '2' then 'two' else 'other' end as r from v where i > 1 order by i", "i\tr\n2\ttwo\n5\tother\n"},
        {"select count(*) as r from v where i in (select t from v)", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select count(*) as r from v where t not in (select i from v)", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select count(*) as r from v where n = 'x' + t", "ERROR: Error converting data type varchar to numeric.\n"},
        {"select count(*) as r from (select t as x from v) d where d.x = 5", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select count(*) as r from (select i * 2 as k from v) d where k = ' 4'", "r\n1\n"},
        {"select count(*) as r from v join (select t from v) d on v.i = d.t", "ERROR: Conversion failed when converting the varchar value 'a' to data type int.\n"},
        // SUM and AVG of an int column add up as an int, of a bigint column as a bigint.
        {"select sum(i) as r from w", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select avg(i) as r from w", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select sum(b) as r, avg(b) as a from w", "r\ta\n2147483648\t1073741824\n"},
        // ... and of an int expression as an int, of a bigint one as a bigint.
        {"select sum(i + 0) as r from w", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select sum(case when i > 0 then i else 0 end) as r from w", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select avg(abs(i)) as r from w", "ERROR: Arithmetic overflow error converting expression to data type int.\n"},
        {"select sum(cast(w.i as bigint) + 0) as r, sum(len(t)) as l from w, v where v.i = 1", "r\tl\n4294967296\t4\n"},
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
         "id\tsuma\n1\t15.00\n2\t20.00\n3\t60.00\n"},
        {"update a set suma = 0 from h a inner join p b on a.id = b.id where b.k > 1.9\n"
         "GO\nselect id, suma from h order by id",
         "id\tsuma\n1\t15.00\n2\t20.00\n3\t0.00\n"},
        {"delete h from h join p on h.id = p.id where p.k < 2\n"
         "GO\ndelete a from h as a where a.id = 2\n"
         "GO\nselect id, suma from h order by id",
         "id\tsuma\n3\t0.00\n"},
    };
    const QString setup = QStringLiteral(
        "create table v (i int, n numeric(5,2), t varchar(10))\nGO\n"
        "insert into v values (1, 1.50, 'a')\nGO\ninsert into v values (1, 2.50, 'B')\nGO\n"
        "insert into v values (2, 2.50, 'b')\nGO\ninsert into v values (5, 1.50, 'a')\nGO\n"
        "create table h (id int, suma numeric(10,2))\nGO\ncreate table p (id int, k numeric(10,2))\nGO\n"
        "insert into h values (1, 10)\nGO\ninsert into h values (2, 20)\nGO\ninsert into h values (3, 30)\nGO\n"
        "insert into p values (1, 1.5)\nGO\ninsert into p values (3, 2)\nGO\n"
        "create table w (i int, b bigint)\nGO\ninsert into w values (2147483647, 2147483647)\nGO\n"
        "insert into w values (1, 1)\nGO\n");
    expectCases(setup, cases);
}

// FORMAT, SOUNDEX and DIFFERENCE, TRIM with characters, STRING_ESCAPE, STRING_AGG,
// STRING_SPLIT, DATETRUNC, DATEDIFF's weeks and overflow, and the date functions built from
// parts or with a time zone offset, each as SQL Server answers (the Slovak culture's rows as
// its culture data formats).
TEST(TsqlTool, LibraryFormatListAndDatePartsFunctionsAsSqlServer)
{
    const ScriptCase cases[] = {
        // FORMAT of numbers: standard and custom formats, the default culture en-US.
        {"select format(1234567.891, 'N') as a, format(1234567.891, '#,##0.00') as b, format(-1234567.8951, 'C') as c, "
         "format(1234.5, 'N0') as d, format(0.1, 'F3') as e",
         "a\tb\tc\td\te\n1,234,567.89\t1,234,567.89\t($1,234,567.90)\t1,235\t0.100\n"},
        {"select format(1234, 'D10') as a, format(-1234, 'X') as b, format(-1234, 'D') as c, format(-1234.5678, 'G5') as d, "
         "format(-1234567.8951, 'E') as e",
         "a\tb\tc\td\te\n0000001234\tFFFFFB2E\t-1234\t-1234.6\t-1.234568E+006\n"},
        {"select format(123456789, '###-##-####') as a, format(-1234567.891, '0.00;(0.00);zero') as b, "
         "format(0, '0.00;(0.00);zero') as c, format(1234567.891, '0.0e+00') as d, '[' + format(0, '#.##') + ']' as e, "
         "format(1234567.891, '#,##0,') as f",
         "a\tb\tc\td\te\tf\n123-45-6789\t(1234567.89)\tzero\t1.2e+06\t[]\t1,235\n"},
        // A format the server's run time does not take gives NULL: an unknown letter, D of a
        // decimal.
        {"select format(1234, 'Q') as a, format(1.5, 'D') as b, format(NULL, 'N') as c", "a\tb\tc\nNULL\tNULL\tNULL\n"},
        {"select format(-1234567.8951, 'N', 'iv') as a, format(-1234567.8951, 'P', 'iv') as b, format(-1234567.8951, 'P', 'en-US') as c",
         "a\tb\tc\n-1,234,567.90\t-123,456,789.51 %\t-123,456,789.51%\n"},
        {"select format(1234567.891, 'N2', 'sk-SK') as a, format(-1234.5, 'C', 'sk_SK') as b, format(0.5, '0.0 %', 'sk-SK') as c",
         "a\tb\tc\n1\u00a0234\u00a0567,89\t-1\u00a0234,50 \u20ac\t50,0 %\n"},
        // FORMAT of dates.
        {"select format(cast('2024-03-05 14:07:09.997' as datetime), 'd') as a, format(cast('2024-03-05 14:07:09.997' as datetime), 'D') as b, "
         "format(cast('2024-03-05 14:07:09.997' as datetime), 'G', 'iv') as c, format(cast('2024-03-05 14:07:09.997' as datetime), 'O') as d",
         "a\tb\tc\td\n3/5/2024\tTuesday, March 5, 2024\t03/05/2024 14:07:09\t2024-03-05T14:07:09.9970000\n"},
        {"select format(cast('2024-03-05 14:00' as datetime), 'dd/MM/yyyy') as a, format(cast('2024-03-05 14:00' as datetime), 'yyyy-MM-dd') as b, "
         "format(cast('2024-03-05 14:00' as datetime), 'hh:mm tt') as c, format(cast('2024-03-05 14:00' as datetime), 'HH:mm') as d, "
         "format(cast('2024-03-05 14:07:09.997' as datetime), 'ss.FFFFFFF') as e",
         "a\tb\tc\td\te\n05/03/2024\t2024-03-05\t02:00 PM\t14:00\t09.997\n"},
        {"select format(cast('2026-03-05' as datetime), 'dd.MM.yyyy', 'sk-SK') as a, format(cast('2026-03-05' as datetime), 'd', 'sk-SK') as b, "
         "format(cast('2026-03-05' as datetime), 'D', 'sk-SK') as c, format(cast('2026-03-05' as datetime), 'MMMM yyyy', 'sk-SK') as d, "
         "format(cast('2026-03-05' as datetime), 'dddd', 'sk-SK') as e",
         "a\tb\tc\td\te\n05.03.2026\t5. 3. 2026\t5. marca 2026\tmarec 2026\tštvrtok\n"},
        {"select format(1, 'N', 'Klingon') as r", "ERROR: The culture parameter 'Klingon' provided in the function call is not supported.\n"},
        {"select format('12.5', 'N') as r", "ERROR: Argument data type varchar is invalid for argument 1 of format function.\n"},
        // SOUNDEX, DIFFERENCE, TRIM with characters.
        {"select soundex('Smith') as a, soundex('Smythe') as b, difference('Smithers', 'Smythers') as c, difference('Anothers', 'Brothers') as d",
         "a\tb\tc\td\nS530\tS530\t4\t2\n"},
        {"select trim('.,! ' from '     #     test    .') as a, trim(leading 'x' from 'xxabcxx') as b, trim(trailing 'x' from 'xxabcxx') as c",
         "a\tb\tc\n#     test\tabcxx\txxabc\n"},
        {"select string_escape('a\"b\\c/d' + char(9) + char(1), 'json') as r", "r\na\\\"b\\\\c\\/d\\t\\u0001\n"},
        // STRING_AGG: NULLs add nothing, WITHIN GROUP orders, no rows give NULL, the 8000 limit.
        {"select town, string_agg(email, ';') within group (order by email asc) as emails from e group by town order by town",
         "town\temails\nLA\thazem0@aw.com;sam1@aw.com\nSeattle\tcatherine0@aw.com;kim2@aw.com;syed0@aw.com\n"},
        {"select string_agg(town, ',') within group (order by id desc) as a, string_agg(email, ',') as b from e where id > 100",
         "a\tb\nNULL\tNULL\n"},
        {"select count(*) as n, string_agg(isnull(email, 'N/A'), ',') within group (order by id) as csv from e where town = 'LA'",
         "n\tcsv\n3\tsam1@aw.com,N/A,hazem0@aw.com\n"},
        {"select string_agg(replicate('x', 5000), ',') as r from e where town = 'LA'",
         "ERROR: STRING_AGG aggregation result exceeded the limit of 8000 bytes. Use LOB types to avoid result truncation.\n"},
        {"select len(string_agg(cast(replicate('x', 5000) as varchar(max)), ',')) as r from e where town = 'LA'", "r\n15002\n"},
        // STRING_SPLIT: rows of a text, with the ordinal, of a column through CROSS APPLY.
        {"select value from string_split('clothing,road,,touring,bike', ',') where rtrim(value) <> ''",
         "value\nclothing\nroad\ntouring\nbike\n"},
        {"select * from string_split('E-D-C-B-A', '-', 1) order by ordinal desc", "value\tordinal\nA\t5\nB\t4\nC\t3\nD\t2\nE\t1\n"},
        {"select ProductId, value from Product cross apply string_split(Tags, ',') order by ProductId, value",
         "ProductId\tvalue\n1\tbike\n1\tclothing\n1\troad\n1\ttouring\n2\tbike\n3\tbike\n3\tmountain\n"},
        {"select value as tag, count(*) as n from Product cross apply string_split(Tags, ',') group by value having count(*) > 2",
         "tag\tn\nbike\t3\n"},
        {"select ProductId from Product where 'Clothing' in (select value from string_split(Tags, ','))", "ProductId\n1\n"},
        {"select count(*) as n from Product outer apply string_split(NULL, ',') s", "n\n3\n"},
        {"select * from string_split('a,b', ', ')",
         "ERROR: Procedure expects parameter 'separator' of type 'nchar(1)/nvarchar(1)'.\n"},
        // Dates and times from their parts.
        {"select datetimefromparts(2010, 12, 31, 23, 59, 59, 0) as a, smalldatetimefromparts(2010, 12, 31, 23, 59) as b",
         "a\tb\n2010-12-31 23:59:59.000\t2010-12-31 23:59:00.000\n"},
        {"select datetime2fromparts(2011, 8, 15, 14, 23, 44, 5, 1) as a, datetime2fromparts(2011, 8, 15, 14, 23, 44, 50, 2) as b, "
         "timefromparts(14, 23, 44, 500, 3) as c, datetimefromparts(2010, 12, 31, NULL, 59, 59, 0) as d",
         "a\tb\tc\td\n2011-08-15 14:23:44.5\t2011-08-15 14:23:44.50\t14:23:44.500\tNULL\n"},
        {"select datetimefromparts(2010, 2, 30, 23, 59, 59, 0) as r",
         "ERROR: Cannot construct data type datetime, some of the arguments have values which are not valid.\n"},
        {"select datetime2fromparts(2011, 8, 15, 14, 23, 44, 50, 1) as r",
         "ERROR: Cannot construct data type datetime2, some of the arguments have values which are not valid.\n"},
        // DATETRUNC keeps the value's type; DATEDIFF counts Sundays for weeks and overflows
        // beyond an int, DATEDIFF_BIG does not.
        {"select datetrunc(week, '2021-12-08 11:30:15.1234567') as a, datetrunc(iso_week, '2021-12-08 11:30:15.1234567') as b, "
         "datetrunc(quarter, '2021-12-08 11:30:15.1234567') as c, datetrunc(microsecond, '2021-12-08 11:30:15.1234567') as d",
         "a\tb\tc\td\n2021-12-05 00:00:00.0000000\t2021-12-06 00:00:00.0000000\t2021-10-01 00:00:00.0000000\t"
         "2021-12-08 11:30:15.1234560\n"},
        {"select datetrunc(millisecond, cast('2015-04-29 05:06:07.123' as datetime)) as a, datetrunc(hour, cast('2015-04-29 05:06:07.123' as datetime)) as b",
         "a\tb\n2015-04-29 05:06:07.123\t2015-04-29 05:00:00.000\n"},
        {"select datetrunc(microsecond, cast('2015-04-29 05:06:07.123' as datetime)) as r",
         "ERROR: The datepart microsecond is not supported by date function datetrunc for data type datetime.\n"},
        {"select datediff(week, '20211204', '20211205') as a, datediff(week, '20211205', '20211211') as b, "
         "datediff_big(millisecond, '20000101', '20260101') as c",
         "a\tb\tc\n1\t0\t820540800000\n"},
        {"select datediff(millisecond, '20000101', '20260101') as r",
         "ERROR: The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is "
         "too large. Try to use datediff with a less precise datepart.\n"},
        // datetimeoffset.
        {"select datetimeoffsetfromparts(2010, 12, 31, 14, 23, 23, 0, 12, 0, 7) as a, "
         "switchoffset('1998-09-20 7:45:50.71345 -5:00', '-08:00') as b",
         "a\tb\n2010-12-31 14:23:23.0000000 +12:00\t1998-09-20 04:45:50.7134500 -08:00\n"},
        {"select todatetimeoffset('2019-04-22 16:23:51.7666667', '-07:00') as a, todatetimeoffset('2019-04-22 11:39:21.6986813', -120) as b",
         "a\tb\n2019-04-22 16:23:51.7666667 -07:00\t2019-04-22 11:39:21.6986813 -02:00\n"},
        {"select switchoffset('2019-04-22 16:23:51', '+15:00') as r",
         "ERROR: The timezone provided to builtin function switchoffset is invalid.\n"},
        {"select len(sysdatetimeoffset()) as a, len(format(sysdatetimeoffset(), 'yyyy-MM-dd HH:mm:ss.fffffff zzz')) as b",
         "a\tb\n34\t34\n"},
    };
    const QString setup = QStringLiteral(
        "create table e (id int, town varchar(20), email varchar(40))\nGO\n"
        "insert into e values (1, 'Seattle', 'syed0@aw.com')\nGO\ninsert into e values (2, 'Seattle', 'catherine0@aw.com')\nGO\n"
        "insert into e values (3, 'LA', 'sam1@aw.com')\nGO\ninsert into e values (4, 'Seattle', 'kim2@aw.com')\nGO\n"
        "insert into e values (5, 'LA', NULL)\nGO\ninsert into e values (6, 'LA', 'hazem0@aw.com')\nGO\n"
        "create table Product (ProductId int, Name varchar(40), Tags varchar(100))\nGO\n"
        "insert into Product values (1, 'Full-Finger Gloves', 'clothing,road,touring,bike')\nGO\n"
        "insert into Product values (2, 'LL Headset', 'bike')\nGO\n"
        "insert into Product values (3, 'HL Mountain Frame', 'bike,mountain')\nGO\n");
    expectCases(setup, cases);
}

// Another workstation's write connection on the office the tool made in `folder`, with
// autocommit off as the program keeps it; null after a failure it has reported.
std::unique_ptr<sql::Connection> anotherWorkstation(const QString &folder)
{
    sql::ConnectionSettings settings;
    settings.engine = QStringLiteral("sqlite");
    settings.dataSource = QDir(folder).filePath(QStringLiteral("objednavky.db"));
    settings.attach = {QStringLiteral("uctovnictvo")};
    settings.instance = QStringLiteral("another workstation");
    auto holder = std::make_unique<sql::Connection>(settings);
    if (!holder->connect()) {
        ADD_FAILURE() << holder->lastError().text().toStdString();
        return nullptr;
    }
    if (!holder->setAutoCommit(false)) {
        ADD_FAILURE() << "autocommit could not be switched off";
        return nullptr;
    }
    return holder;
}

// A transaction of a script waits for the write lock another workstation holds, as the
// server makes its statements wait, and keeps both its statements: a posting and its journal
// line go together or not at all. The other workstation is this process; it lets its lock go
// once the tool is past the transaction's first statement, or after a moment when the tool
// is still waiting for it.
TEST(TsqlTool, ATransactionWaitsForTheWriteLockAndKeepsBothStatementsOrNeither)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const ToolRun made = tsql({QStringLiteral("--dir"), folder},
                              QStringLiteral("create table uctovnictvo.dbo.predpis (id int, suma numeric(14,2));\n"
                                             "create table uctovnictvo.dbo.riadok (id int, suma numeric(14,2));\n"
                                             "create table ine (i int);\n"
                                             "insert into uctovnictvo.dbo.predpis values (1, 10);\n"
                                             "insert into uctovnictvo.dbo.riadok values (1, 10);\n"));
    ASSERT_EQ(made.status, 0) << made.out.toStdString();

    const std::unique_ptr<sql::Connection> another = anotherWorkstation(folder);
    ASSERT_TRUE(another);
    sql::Connection &holder = *another;
    sql::Statement lock(holder, QStringLiteral("insert into ine values (1)"));
    ASSERT_TRUE(lock.execute()) << lock.errorInfo().text().toStdString();

    QProcess p;
    p.start(testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql"), {QStringLiteral("--dir"), folder});
    ASSERT_TRUE(p.waitForStarted());
    p.write("select 'zaciatok' as s;\n"
            "begin tran;\n"
            "delete from uctovnictvo.dbo.predpis where id = 1;\n"
            "select 'medzi' as s;\n"
            "delete from uctovnictvo.dbo.riadok where id = 1;\n"
            "commit tran;\n");
    p.closeWriteChannel();
    QString out;
    while (!out.contains(QStringLiteral("zaciatok")) && p.waitForReadyRead(60000))
        out += QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_TRUE(out.contains(QStringLiteral("zaciatok"))) << out.toStdString();
    QDeadlineTimer moment(1000);
    while (!out.contains(QStringLiteral("medzi")) && !moment.hasExpired() && p.waitForReadyRead(int(moment.remainingTime())))
        out += QString::fromUtf8(p.readAllStandardOutput());
    ASSERT_TRUE(holder.commit());
    ASSERT_TRUE(p.waitForFinished(120000));
    out += QString::fromUtf8(p.readAllStandardOutput());

    sql::Select left(holder, QStringLiteral("select (select count(*) from uctovnictvo.dbo.predpis), "
                                            "(select count(*) from uctovnictvo.dbo.riadok)"));
    ASSERT_TRUE(left.execute()) << left.errorInfo().text().toStdString();
    EXPECT_EQ(left.value(1).toInt(), left.value(2).toInt()) << out.toStdString();
    // The lock came free well within the wait: the transaction ran whole.
    EXPECT_EQ(left.value(1).toInt(), 0) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
}

// A statement that fails inside a script's transaction: without XACT_ABORT the statement
// alone goes back and the batch and its transaction go on, as on the server; with it the whole
// transaction goes back and the batch ends there, and the next batch runs on its own.
TEST(TsqlTool, AFailedStatementInATransactionFollowsXactAbort)
{
    QTemporaryDir dir;
    const QString setup = QStringLiteral("create table t (id int);\ninsert into t values (1);\ninsert into t values (2);\nGO\n");
    const QString transaction = QStringLiteral("begin tran;\n"
                                               "delete from t where id = 1;\n"
                                               "select 1 / 0 as r;\n"
                                               "delete from t where id = 2;\n"
                                               "commit tran;\n"
                                               "GO\n"
                                               "select count(*) as n from t;\n");
    const struct {
        const char *what;
        QString script;
        QString expected;
    } cases[] = {
        {"XACT_ABORT off", setup + transaction, QStringLiteral("ERROR: Divide by zero error encountered.\nn\n0\n")},
        {"XACT_ABORT on", setup + QStringLiteral("set xact_abort on;\n") + transaction,
         QStringLiteral("ERROR: Divide by zero error encountered.\nn\n2\n")},
        {"ended by XACT_ABORT before the script's ROLLBACK",
         setup + QStringLiteral("set xact_abort on;\nbegin tran;\ndelete from t where id = 1;\n"
                                "select 1 / 0 as r;\nGO\nset xact_abort off;\nrollback tran;\n"
                                "delete from t where id = 2;\nselect count(*) as n from t;\n"),
         QStringLiteral("ERROR: Divide by zero error encountered.\n"
                        "ERROR: The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.\nn\n1\n")},
        {"COMMIT without BEGIN", setup + QStringLiteral("commit tran;\nrollback;\n"),
         QStringLiteral("ERROR: The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.\n"
                        "ERROR: The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.\n")},
        {"nested", setup + QStringLiteral("begin tran;\nbegin tran;\ndelete from t where id = 1;\ncommit tran;\n"
                                          "rollback tran;\nselect count(*) as n from t;\n"),
         QStringLiteral("n\n2\n")},
    };
    int k = 0;
    for (const auto &c : cases) {
        const ToolRun r = tsql({QStringLiteral("--dir"), dir.filePath(QStringLiteral("o%1").arg(++k))}, c.script);
        EXPECT_EQ(r.out.toStdString(), c.expected.toStdString()) << c.what;
    }
}

// A script that ends inside a transaction it began has it rolled back, and says so with a
// failed status: nothing it meant to commit was stored. One that ends its transaction ends
// quietly.
TEST(TsqlTool, AScriptEndingInsideItsTransactionSaysItWasRolledBack)
{
    QTemporaryDir dir;
    const QString rolledBack = QStringLiteral("ERROR: The script ended inside a transaction it did not commit: the "
                                              "transaction was rolled back, nothing of it was stored.\n");
    const struct {
        const char *what;
        QString script;
        int status;
        QString said;
        int rowsKept;
    } cases[] = {
        {"BEGIN TRAN without its COMMIT", QStringLiteral("begin tran;\ninsert into t values (1);\n"), 1, rolledBack, 0},
        {"IMPLICIT_TRANSACTIONS without a COMMIT", QStringLiteral("set implicit_transactions on;\ninsert into t values (1);\n"),
         1, rolledBack, 0},
        {"committed", QStringLiteral("begin tran;\ninsert into t values (1);\ncommit;\n"), 0, QString(), 1},
    };
    int k = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(QStringLiteral("o%1").arg(++k));
        ASSERT_EQ(tsql({QStringLiteral("--dir"), folder}, QStringLiteral("create table t (id int);\n")).status, 0);
        const ToolRun r = tsql({QStringLiteral("--dir"), folder}, c.script);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out.toStdString(), c.said.toStdString());
        const ToolRun kept = tsql({QStringLiteral("--dir"), folder}, QStringLiteral("select count(*) as n from t;\n"));
        EXPECT_EQ(kept.out, QStringLiteral("n\n%1\n").arg(c.rowsKept));
    }
}

} // namespace

// A script that meets another workstation's lock waits for it as the program does, up to its
// time limit, and then says in words what happened; the batch ends there, nothing of its
// transaction is kept, and the next batch runs.
TEST(TsqlTool, ALockHeldPastTheTimeLimitIsSaidInWords)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const ToolRun made = tsql({QStringLiteral("--dir"), folder},
                              QStringLiteral("create table uctovnictvo.dbo.predpis (id int)\n"
                                             "create table uctovnictvo.dbo.riadok (id int)\n"
                                             "insert into uctovnictvo.dbo.predpis values (1)\n"
                                             "insert into uctovnictvo.dbo.riadok values (1)\n"));
    ASSERT_EQ(made.status, 0) << made.out.toStdString();

    const std::unique_ptr<sql::Connection> another = anotherWorkstation(folder);
    ASSERT_TRUE(another);
    sql::Connection &holder = *another;
    sql::Statement lock(holder, QStringLiteral("insert into uctovnictvo.dbo.riadok values (2)"));
    ASSERT_TRUE(lock.execute()) << lock.errorInfo().text().toStdString();

    const ToolRun r = tsql({QStringLiteral("--dir"), folder, QStringLiteral("--timeout"), QStringLiteral("1")},
                           QStringLiteral("begin tran\n"
                                          "delete from uctovnictvo.dbo.predpis where id = 1\n"
                                          "delete from uctovnictvo.dbo.riadok where id = 1\n"
                                          "commit tran\n"
                                          "select 'po' as s\n"
                                          "GO\n"
                                          "rollback\n"
                                          "select 'dalsia davka' as s\n"));
    ASSERT_TRUE(holder.rollback());
    EXPECT_EQ(r.out.toStdString(),
              std::string("ERROR: Vypršal časový limit príkazu SQL (1 s): príkaz čakal na údaje, ktoré mení iná "
                          "pracovná stanica. Neuložené zmeny boli vrátené späť, skúste to znova.\n"
                          "s\ndalsia davka\n"));
    EXPECT_EQ(r.status, 1);
    sql::Select left(holder, QStringLiteral("select (select count(*) from uctovnictvo.dbo.predpis), "
                                            "(select count(*) from uctovnictvo.dbo.riadok)"));
    ASSERT_TRUE(left.execute()) << left.errorInfo().text().toStdString();
    EXPECT_EQ(left.value(1).toInt(), 1);
    EXPECT_EQ(left.value(2).toInt(), 1);
}

// The time limit bounds a batch's translation as it bounds its run: a batch of thousands of
// statements, each reading a view under many conditions, stops at the limit with its error,
// before any of its statements has run.
TEST(TsqlTool, TheTimeLimitStopsAHugeBatchsTranslation)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("office"));
    const ToolRun made = tsql({QStringLiteral("--dir"), folder},
                              QStringLiteral("create table z (id int primary key, kod varchar(10), suma numeric(10,2))\n"
                                             "GO\n"
                                             "create view vz as select id, kod, suma * 2 as s2 from z\n"));
    ASSERT_EQ(made.status, 0) << made.out.toStdString();
    QStringList conditions;
    for (int k = 0; k < 10; ++k)
        conditions << QStringLiteral("kod = 'x%1' and s2 > %1").arg(k);
    const QString heavy = QStringLiteral("delete from z where id in (select id from vz where ")
        + conditions.join(QStringLiteral(" and ")) + QStringLiteral(")\n");
    QString script = QStringLiteral("insert into z (id, kod) values (1, 'y')\n");
    for (int k = 0; k < 6000; ++k)
        script += heavy;
    const ToolRun r = tsql({QStringLiteral("--dir"), folder, QStringLiteral("--timeout"), QStringLiteral("1")}, script);
    EXPECT_EQ(r.out.toStdString(), std::string("ERROR: Vypršal časový limit príkazu SQL (1 s): príkaz trval príliš dlho. "
                                               "Neuložené zmeny boli vrátené späť.\n"));
    EXPECT_EQ(r.status, 1);
    const ToolRun left = tsql({QStringLiteral("--dir"), folder}, QStringLiteral("select count(*) as n from z"));
    EXPECT_EQ(left.out.toStdString(), std::string("n\n0\n"));
}

// A value is printed as the server shows it: a decimal's and money's with the column's scale, a
// float's with every digit it holds (up to 17 significant ones), never cut to a few decimals.
TEST(TsqlTool, PrintsANumberWithItsColumnsScale)
{
    QTemporaryDir dir;
    const ToolRun r = tsql({QStringLiteral("--dir"), dir.filePath(QStringLiteral("office"))},
                           QStringLiteral("create table n (d numeric(10,2), m money, f float, i int)\n"
                                          "insert into n values (1234.5, 4.5, 12345.6789012345, 7)\n"
                                          "insert into n values (7, -0.00001, 0.1, -3)\n"
                                          "select d, m, f, i from n order by i desc\n"));
    EXPECT_EQ(r.out.toStdString(), std::string("d\tm\tf\ti\n"
                                               "1234.50\t4.5000\t12345.6789012345\t7\n"
                                               "7.00\t0.0000\t0.1\t-3\n"));
    EXPECT_EQ(r.status, 0);
}

// An expression's value is printed with the scale the server gives its type: SUM of a
// decimal(p,s) is decimal(38,s), AVG's has at least 6 decimals, a product adds its operands'
// scales, a quotient of a decimal(12,2) by an int has 13 (max(6, s1 + p2 + 1) with the int a
// decimal(10,0)), CAST gives its type's, and money with a decimal is money, of 4.
TEST(TsqlTool, PrintsAnExpressionWithTheScaleOfItsType)
{
    QTemporaryDir dir;
    const ToolRun r = tsql({QStringLiteral("--dir"), dir.filePath(QStringLiteral("office"))},
                           QStringLiteral("create table n (d numeric(12,2), m money, i int)\n"
                                          "insert into n values (1.5, 2, 5)\n"
                                          "insert into n values (2.25, 3, 50)\n"
                                          "select sum(d) as s, avg(d) as a, sum(d) * 2 as s2, sum(m) as sm, avg(m) as am, "
                                          "sum(i) as si from n\n"
                                          "select d / 3 as q, d * d as p, cast(d as decimal(5,1)) as c, d + m as dm from n "
                                          "order by d\n"));
    EXPECT_EQ(r.out.toStdString(), std::string("s\ta\ts2\tsm\tam\tsi\n"
                                               "3.75\t1.875000\t7.50\t5.0000\t2.5000\t55\n"
                                               "q\tp\tc\tdm\n"
                                               "0.5000000000000\t2.2500\t1.5\t3.5000\n"
                                               "0.7500000000000\t5.0625\t2.3\t5.2500\n"));
    EXPECT_EQ(r.status, 0);
}
