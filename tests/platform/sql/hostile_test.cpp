#include "platform/sql/sql.h"
#include "platform/sql/statement_check.h"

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
        {"select 1 /* /* nested */ still a comment; delete */", true},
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
