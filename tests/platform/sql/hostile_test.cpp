#include "platform/sql/sql.h"
#include "platform/sql/statement_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

sql::ConnectionSettings embedded(const QTemporaryDir &dir)
{
    sql::ConnectionSettings settings;
    settings.dataSource = dir.filePath(QStringLiteral("system.db"));
    settings.engine = QStringLiteral("sqlite");
    return settings;
}

} // namespace

TEST(HostileStatements, ANulCharacterIsRefusedInsteadOfHangingTheEngine)
{
    QTemporaryDir dir;
    sql::Connection c(embedded(dir));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("CREATE TABLE t (a int)")).execute());
    const QString nul(QChar(u'\0'));
    for (const QString &text : QStringList{QStringLiteral("select 1") + nul + QStringLiteral(" union select 2"),
                                QStringLiteral("insert into t values (1)") + nul + QStringLiteral("; delete from t"),
                                nul, QStringLiteral("select 1;") + nul}) {
        sql::Select s(c, text);
        EXPECT_FALSE(s.execute());
        EXPECT_EQ(s.errorInfo().sqlState, QStringLiteral("42000"));
        EXPECT_TRUE(s.errorInfo().message.contains(QStringLiteral("NUL"))) << s.errorInfo().message.toStdString();
    }
    sql::Select count(c, QStringLiteral("select count(*) as n from t"));
    ASSERT_TRUE(count.execute());
    EXPECT_EQ(count.fieldGet(QStringLiteral("n")).toInt(), 0);
}

TEST(HostileStatements, OnlyOneSingleSelectPassesTheReadOnlyCheck)
{
    const std::pair<const char *, bool> cases[] = {
        {"select * from objednavky2024 where cislo = 5", true},
        {"  SELECT a, 'delete; drop' as [insert], \"update\" from t -- ; delete\n order by 1", true},
        {"select a from t /* exec xp_cmdshell; */ where b = 'it''s'", true},
        {"select replace(a, 'x', 'y') from t;", true},
        {"select 1 delete from t", false},
        {"select 1; delete from t", false},
        {"select 1;\n select 2", false},
        {"select * into kopia from t", false},
        {"select 1 exec('drop table t')", false},
        {"select 1 waitfor delay '00:10'", false},
        {"select * from openrowset('SQLNCLI', 'x', 'y')", false},
        {"select 1 ; -- nothing after", true},
        {"delete from t", false},
        {"with x as (select 1) delete from t", false},
        {"(select 1)", false},
        {"select 'unclosed", false},
        {"select 1 /* unclosed", false},
        {"select [unclosed", false},
        {"", false},
        // The server reads a comment inside a comment as one; a statement that only reads
        // needs none, and another reader would find the delete after the first */.
        {"select 1 /* /* nested */ still a comment; delete */", false},
        {"select * from fin_kody /* /* */ ; delete from fin_kody -- */ */", false},
        {"select 1 /* a */ /* b */ -- /* c", true},
        {"select 1 as `a; delete from t; select `", false},
        {"select 1\nGO\nselect 2", false},
        {"select xp_cmdshell('dir')", false},
        {"select load_extension('x')", false},
        {"select 1 {call p}", false},
    };
    for (const auto &[text, ok] : cases) {
        QString reason;
        EXPECT_EQ(sql::isSingleSelect(QString::fromUtf8(text), &reason), ok) << text;
        EXPECT_EQ(reason.isEmpty(), ok) << text;
    }
}

// The engine reads a statement as the server and the read-only check do: a comment inside a
// comment ends where the outer one ends, and a text that cannot be read (a quotation or
// parentheses left open) runs nothing of it, where the engine's own reader once found and
// ran the statements before the fault.
TEST(HostileStatements, NestedCommentsAndUnreadableTextRunAsOnTheServer)
{
    QTemporaryDir dir;
    sql::Connection c(embedded(dir));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("CREATE TABLE fin_kody (a int)")).execute());
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("INSERT INTO fin_kody VALUES (1), (2)")).execute());
    const struct {
        const char *statement;
        const char *refusal; // nullptr: gives n = 2
    } cases[] = {
        // The comment ends at "-- */" (a line comment does not begin inside a block comment),
        // so the last */ is a fault, as on the server.
        {"select count(*) as n from fin_kody /* /* */ ; delete from fin_kody -- */ */", "Incorrect syntax near '*'"},
        {"select count(*) as n from fin_kody /* /* */ ; delete from fin_kody -- */", nullptr},
        {"select 2 as n /*/* */*/", nullptr},
        {"select 2 as n /* /* /* */ */ ; delete from fin_kody */", nullptr},
        {"select 2 as n; delete from fin_kody; select (", "Incorrect syntax near '('"},
        {"select 2 as n; delete from fin_kody; select 1)", "Incorrect syntax near ')'"},
        {"select 2 as n; delete from fin_kody; select 'open", "Unclosed quotation mark after the character string 'open'"},
        {"select 2 as n; delete from fin_kody; select [open", "Unclosed quotation mark"},
        {"select 2 as n /* /* */ ; delete from fin_kody", "Missing end comment mark"},
    };
    for (const auto &k : cases) {
        sql::Select s(c, QString::fromUtf8(k.statement));
        const bool ok = s.execute();
        if (k.refusal) {
            EXPECT_FALSE(ok) << k.statement;
            EXPECT_TRUE(s.errorInfo().message.contains(QLatin1String(k.refusal)))
                << k.statement << ": " << s.errorInfo().message.toStdString();
        } else {
            ASSERT_TRUE(ok) << k.statement << ": " << s.errorInfo().text().toStdString();
            EXPECT_EQ(s.fieldGet(QStringLiteral("n")).toInt(), 2) << k.statement;
        }
        sql::Select count(c, QStringLiteral("select count(*) as n from fin_kody"));
        ASSERT_TRUE(count.execute());
        EXPECT_EQ(count.fieldGet(QStringLiteral("n")).toInt(), 2) << k.statement;
    }
}

// Statements that once crashed the engine or took its memory: each one now gives a result
// or the server's refusal, and the connection goes on working.
TEST(HostileStatements, DeepNestingLongDatesAndWildPlacesNeitherCrashNorExhaustTheEngine)
{
    QTemporaryDir dir;
    sql::Connection c(embedded(dir));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    auto nestedCase = [](int levels) -> QString {
        return QStringLiteral("select ") + QStringLiteral("case when 1 = 1 then ").repeated(levels) + u'1'
            + QStringLiteral(" end").repeated(levels);
    };
    const struct {
        const char *what;
        QString statement;
        const char *refusal; // nullptr: runs
    } cases[] = {
        {"a datetime cast to text", QStringLiteral("select cast(getdate() as varchar(30)) as x"), nullptr},
        {"a stored datetime's text converted",
         QStringLiteral("select convert(varchar(30), '2026-01-05 10:11:12.000', 100) as x"), nullptr},
        {"20,000 parentheses in a comparison",
         QStringLiteral("select 1 as x where 1 = ") + QStringLiteral("(").repeated(20000) + u'1'
             + QStringLiteral(")").repeated(20000),
         "nested too deeply"},
        {"100,000 parentheses in a select",
         QStringLiteral("select ") + QStringLiteral("(").repeated(100000) + u'1' + QStringLiteral(")").repeated(100000),
         "nested too deeply"},
        {"20,000 nested ISNULL", QStringLiteral("select ") + QStringLiteral("isnull(").repeated(20000) + u'1'
                                      + QStringLiteral(", 0)").repeated(20000),
         "nested too deeply"},
        {"30 parentheses", QStringLiteral("select ") + QStringLiteral("(").repeated(30) + u'1' + QStringLiteral(")").repeated(30), nullptr},
        {"10 nested CASE", nestedCase(10), nullptr},
        {"5,000 nested CASE", nestedCase(5000), "nested to level"},
        {"ROUND to the least int", QStringLiteral("select round(12.5, -2147483648) as x"), nullptr},
        {"ROUND to the greatest int", QStringLiteral("select round(12.5, 2147483647) as x"), nullptr},
        {"an unterminated comment", QStringLiteral("select 1 as x /* the rest"), "end comment"},
        {"STR two billion wide", QStringLiteral("select str(1, 2000000000, 2147483647) as x"), nullptr},
        {"a cast to char of two billion", QStringLiteral("select cast('a' as char(2000000000)) as x"),
         "exceeds the maximum"},
    };
    for (const auto &k : cases) {
        sql::Select s(c, k.statement);
        const bool ok = s.execute();
        if (k.refusal) {
            EXPECT_FALSE(ok) << k.what;
            EXPECT_TRUE(s.errorInfo().message.contains(QLatin1String(k.refusal)))
                << k.what << ": " << s.errorInfo().message.toStdString();
        } else {
            EXPECT_TRUE(ok) << k.what << ": " << s.errorInfo().text().toStdString();
        }
        s.close();
    }
    sql::Select after(c, QStringLiteral("select 2 as n"));
    ASSERT_TRUE(after.execute());
    EXPECT_EQ(after.fieldGet(QStringLiteral("n")).toInt(), 2);
}

// Joined texts end at the server's length of a varchar (8000), so a short statement that joins
// a text to itself again and again gives its answer at once instead of taking the memory.
TEST(HostileStatements, JoinedTextsEndAtTheServersLength)
{
    QTemporaryDir dir;
    sql::Connection c(embedded(dir));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    // Derived tables eight deep, each joining four copies of the one below: 8000 * 4^8
    // characters without the bound, under 1 KB of statement.
    QString doubling = QStringLiteral("select replicate('x', 8000) as v");
    for (int level = 0; level < 8; ++level)
        doubling = QStringLiteral("select t.v + t.v + t.v + t.v as v from (") + doubling + QStringLiteral(") as t");
    const struct {
        QString expression;
        int length;
    } cases[] = {
        {QStringLiteral("(") + doubling + u')', 8000},
        {QStringLiteral("replicate('ab', 5000) + 'c'"), 8000},
        {QStringLiteral("replicate('é', 7999) + 'čž'"), 8000},
        {QStringLiteral("'a' + replicate('ž', 9000)"), 8000},
        {QStringLiteral("concat(replicate('x', 8000), 'y', 5)"), 8000},
        {QStringLiteral("concat_ws(',', replicate('x', 5000), replicate('y', 5000))"), 8000},
        {QStringLiteral("replicate('xyz', 100000)"), 8000},
        {QStringLiteral("replicate('x', 10) + 'y'"), 11},
    };
    for (const auto &k : cases) {
        sql::Select s(c, QStringLiteral("select len(") + k.expression + QStringLiteral(") as n"));
        ASSERT_TRUE(s.execute()) << k.expression.toStdString() << ": " << s.errorInfo().text().toStdString();
        EXPECT_EQ(s.fieldGet(QStringLiteral("n")).toInt(), k.length) << k.expression.toStdString();
    }
}

// A database the engine makes (the demo office's, a new office's, an attached accounting
// database) holds the users' password hashes: it and its journal files are its owner's only.
TEST(HostileStatements, ANewDatabaseFileIsReadableByItsOwnerOnly)
{
    QTemporaryDir dir;
    sql::ConnectionSettings settings = embedded(dir);
    settings.attach = QStringList{QStringLiteral("uctovnictvo")};
    sql::Connection c(settings);
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("CREATE TABLE t (a int)")).execute());
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("INSERT INTO t VALUES (1)")).execute());
    for (const char *file : {"system.db", "system.db-wal", "system.db-shm", "uctovnictvo.db"}) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        ASSERT_TRUE(QFile::exists(path)) << file;
        EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << file << " " << std::hex << int(QFile::permissions(path));
    }
}

// Answers beyond the server's ranges are the server's errors, never a wrapped value; TOP n
// PERCENT gives n percent of the rows, a part of a row counted as a row.
TEST(HostileStatements, DatesNamesAndPercentsBeyondTheServersRangesAreItsAnswers)
{
    QTemporaryDir dir;
    sql::Connection c(embedded(dir));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("CREATE TABLE t (a int)")).execute());
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(sql::Statement(c, QStringLiteral("INSERT INTO t VALUES (%1)").arg(i)).execute());
    const QString name128(128, u'n');
    const struct {
        QString statement;
        const char *answer; // the value of x, or with refusal the error's text
        bool refusal;
    } cases[] = {
        {QStringLiteral("select dateadd(day, 2147483647, getdate()) as x"), "Adding a value to a 'datetime' column caused an overflow.", true},
        {QStringLiteral("select dateadd(year, -300, '2024-01-01') as x"), "caused an overflow", true},
        {QStringLiteral("select dateadd(month, 2147483647, '2024-01-01') as x"), "caused an overflow", true},
        {QStringLiteral("select dateadd(day, 2147483648, getdate()) as x"), "Arithmetic overflow error converting expression to data type int.", true},
        {QStringLiteral("select getdate() + 1e12 as x"), "caused an overflow", true},
        {QStringLiteral("select dateadd(millisecond, 1500, '2024-01-01') as x"), "2024-01-01 00:00:01.500", false},
        {QStringLiteral("select dateadd(day, 3, '2024-02-27') as x"), "2024-03-01 00:00:00.000", false},
        {QStringLiteral("select 1 as ") + name128 + u'x', "The identifier that starts with 'nnnn", true},
        {QStringLiteral("select 1 as [") + name128 + QStringLiteral("x]"), "is too long. Maximum length is 128.", true},
        {QStringLiteral("select count(*) as x from (select 1 as ") + name128 + QStringLiteral(") as y"), "1", false},
        {QStringLiteral("select count(*) as x from (select top 10 percent a from t) as p"), "3", false},
        {QStringLiteral("select count(*) as x from (select top (100) percent a from t where a > 5) as p"), "20", false},
        {QStringLiteral("select sum(a) as x from (select top 20 percent a from t order by a desc) as p"), "115", false},
        {QStringLiteral("select count(*) as x from (select top 0 percent a from t) as p"), "0", false},
    };
    for (const auto &k : cases) {
        sql::Select s(c, k.statement);
        const bool ok = s.execute();
        if (k.refusal) {
            EXPECT_FALSE(ok) << k.statement.left(80).toStdString();
            EXPECT_TRUE(s.errorInfo().message.contains(QLatin1String(k.answer)))
                << k.statement.left(80).toStdString() << ": " << s.errorInfo().message.toStdString();
        } else {
            ASSERT_TRUE(ok) << k.statement.toStdString() << ": " << s.errorInfo().text().toStdString();
            // A date with its time, as the server shows a datetime.
            const QString x = s.fieldType(QStringLiteral("x")) == u'D'
                ? s.dateTime(QStringLiteral("x")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                : s.fieldGet(QStringLiteral("x")).toString();
            EXPECT_EQ(x, QLatin1String(k.answer)) << k.statement.toStdString();
        }
    }
}

// An IN list is bounded as the server bounds it (it runs out of its resources with error 8623
// at many thousands of values): beyond 65,535 values the list is refused while the text is
// read, before its values are taken apart, and the connection goes on.
TEST(HostileStatements, AnInListBeyondTheBoundIsRefusedWithTheServersError)
{
    QTemporaryDir dir;
    sql::Connection c(embedded(dir));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("CREATE TABLE t (a int)")).execute());
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("INSERT INTO t VALUES (1), (2), (70000)")).execute());
    auto list = [](int items) {
        QStringList values;
        values.reserve(items);
        for (int i = 1; i <= items; ++i)
            values << QString::number(i);
        return values.join(u',');
    };
    const struct {
        const char *what;
        QString condition;
        int count; // -1: refused
    } cases[] = {
        {"65,535 values", QStringLiteral("a in (") + list(65535) + u')', 2},
        {"65,536 values", QStringLiteral("a in (") + list(65536) + u')', -1},
        {"a million values not in", QStringLiteral("a not in (") + list(1000000) + u')', -1},
        {"65,535 values in a subquery's list", QStringLiteral("a in (select a from t where a in (") + list(65535) + QStringLiteral("))"), 2},
        {"commas of calls in the list", QStringLiteral("a in (coalesce(null, 1), abs(-2), 3) /* in (1,2) */"), 2},
        {"a list beside another", QStringLiteral("a in (1, 2) and a in (") + list(65535) + u')', 2},
    };
    for (const auto &k : cases) {
        sql::Select s(c, QStringLiteral("select count(*) as n from t where ") + k.condition);
        const bool ok = s.execute();
        if (k.count < 0) {
            EXPECT_FALSE(ok) << k.what;
            EXPECT_EQ(s.errorInfo().nativeError, 8623) << k.what;
            EXPECT_TRUE(s.errorInfo().message.startsWith(
                QLatin1String("The query processor ran out of internal resources and could not produce a query plan.")))
                << k.what << ": " << s.errorInfo().message.toStdString();
        } else {
            ASSERT_TRUE(ok) << k.what << ": " << s.errorInfo().text().toStdString();
            EXPECT_EQ(s.fieldGet(QStringLiteral("n")).toInt(), k.count) << k.what;
        }
    }
    sql::Select after(c, QStringLiteral("select count(*) as n from t"));
    ASSERT_TRUE(after.execute());
    EXPECT_EQ(after.fieldGet(QStringLiteral("n")).toInt(), 3);
}

// A recursive common table expression stops at 100 levels with the server's error 530, or at
// the statement's OPTION (MAXRECURSION n), where 0 sets no bound; the statement sees the
// expression's columns as it wrote them.
TEST(HostileStatements, ARecursiveExpressionStopsAtTheServersMaximumRecursion)
{
    QTemporaryDir dir;
    sql::Connection c(embedded(dir));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("CREATE TABLE strom (id int, rodic int, nazov varchar(20))")).execute());
    ASSERT_TRUE(sql::Statement(c, QStringLiteral("INSERT INTO strom VALUES (1, NULL, 'koreň'), (2, 1, 'a'), (3, 2, 'b'), (4, 3, 'c')"))
                    .execute());
    const QString counter = QStringLiteral("with n as (select 1 as i union all select i + 1 from n where i < %1) ");
    const struct {
        QString statement;
        const char *answer; // x, or the error's text
        int error;          // the server's number, 0 for an answer
    } cases[] = {
        {counter.arg(101) + QStringLiteral("select count(*) as x from n"), "101", 0},
        {counter.arg(102) + QStringLiteral("select count(*) as x from n"),
         "The statement terminated. The maximum recursion 100 has been exhausted before statement completion.", 530},
        {QStringLiteral("with n as (select 1 as i union all select i + 1 from n) select max(i) as x from n"),
         "The maximum recursion 100 has been exhausted", 530},
        {counter.arg(5000) + QStringLiteral("select count(*) as x from n option (maxrecursion 0)"), "5000", 0},
        {counter.arg(500) + QStringLiteral("select count(*) as x from n option (maxrecursion 499)"), "500", 0},
        {counter.arg(500) + QStringLiteral("select count(*) as x from n option (MAXRECURSION 498)"),
         "The maximum recursion 498 has been exhausted", 530},
        {counter.arg(10) + QStringLiteral("select count(*) as x from n option (maxrecursion 32768)"),
         "The value 32768 specified for the MAXRECURSION option exceeds the allowed maximum of 32767.", 310},
        {QStringLiteral("select 7 as x option (maxrecursion 3)"), "7", 0},
        // The expression's own columns, a column list, an alias, a join and a later expression.
        {QStringLiteral("with cesta (id, hlbka, meno) as (select id, 0, cast(nazov as varchar(100)) from strom where rodic is null "
                        "union all select s.id, c.hlbka + 1, cast(c.meno + '/' + s.nazov as varchar(100)) from strom as s "
                        "join cesta c on s.rodic = c.id), posledna as (select * from cesta where hlbka = 3) "
                        "select meno as x from posledna"),
         "koreň/a/b/c", 0},
        {QStringLiteral("with cesta as (select id, nazov from strom where id = 4 union all select s.id, s.nazov from cesta "
                        "inner join strom s on s.id = (select rodic from strom where id = cesta.id)) "
                        "select count(*) as x from cesta"),
         "4", 0},
        {QStringLiteral("with n as (select 1 as i union all select i + 1 from n where i < 3) select * from n order by i desc"), "3", 0},
    };
    for (const auto &k : cases) {
        sql::Select s(c, k.statement);
        const bool ok = s.execute();
        if (k.error) {
            EXPECT_FALSE(ok) << k.statement.toStdString();
            EXPECT_EQ(s.errorInfo().nativeError, k.error) << k.statement.toStdString();
            EXPECT_TRUE(s.errorInfo().message.contains(QLatin1String(k.answer)))
                << k.statement.toStdString() << ": " << s.errorInfo().message.toStdString();
        } else {
            ASSERT_TRUE(ok) << k.statement.toStdString() << ": " << s.errorInfo().text().toStdString();
            EXPECT_EQ(s.fieldGet(s.fieldName(1)).toString(), QString::fromUtf8(k.answer)) << k.statement.toStdString();
            EXPECT_EQ(s.fieldCount(), 1) << k.statement.toStdString();
        }
    }
}
