#include "platform/sql/sql.h"
#include "platform/sql/statement_check.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(HostileStatements, ANulCharacterIsRefusedInsteadOfHangingTheEngine)
{
    QTemporaryDir dir;
    sql::ConnectionSettings settings;
    settings.dataSource = dir.filePath(QStringLiteral("system.db"));
    settings.engine = QStringLiteral("sqlite");
    sql::Connection c(settings);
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
