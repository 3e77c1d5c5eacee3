// A batch cut into statements as the server reads it: where a word begins the next statement and
// where it goes on with the one being read.

#include "platform/sql/tsql_statements.h"

#include <gtest/gtest.h>

namespace {

// Covers batches in which one keyword both starts and continues statements. In update a set x = 1
// set nocount on, the first set belongs to the update and the second begins a statement of its
// own. After union all, or after an insert's column list, a select goes on with its statement,
// while the next one starts afresh. The same holds for delete and update in a foreign key's on
// clauses and in a grant's list of rights.
TEST(TsqlStatements, ABatchIsCutWhereTheNextStatementBegins)
{
    // A semicolon stays at the end of the statement it closes. The mark | must not occur in a
    // batch itself, or the expected cuts would be ambiguous.
    const struct {
        const char *batch;
        const char *statements; // each statement's text, trimmed, between | marks
    } cases[] = {
        {"begin tran\ndelete from a where id=2;\ndelete from b where "
         "id=2;\ncommit tran;",
         "begin tran|delete from a where id=2;|delete from b where id=2;|commit "
         "tran;"},
        {"set nocount on insert into a values (1) print 'x' delete a use db "
         "select 1",
         "set nocount on|insert into a values (1)|print 'x'|delete a|use "
         "db|select 1"},
        // Words that go on with their statement.
        {"update a set x = 1 set nocount on", "update a set x = 1|set nocount on"},
        {"insert into a (x) select y from b union all select 2 select 3",
         "insert into a (x) select y from b union all select 2|select 3"},
        {"insert into a values (1) select 2", "insert into a values (1)|select 2"},
        {"with c (x) as (select 1) update a set x = c.x from c set xact_abort on",
         "with c (x) as (select 1) update a set x = c.x from c|set xact_abort "
         "on"},
        {"select top 5 with ties x from a order by x select 1", "select top 5 with ties x from a order by x|select 1"},
        {"alter table a add constraint f foreign key (x) references b (y) on "
         "delete set null on update cascade "
         "alter table a drop column z alter table a alter column w int drop "
         "table b",
         "alter table a add constraint f foreign key (x) references b (y) on "
         "delete set null on update cascade|"
         "alter table a drop column z|alter table a alter column w int|drop "
         "table b"},
        {"grant select, insert, update, delete, execute on a to public, clerk "
         "delete from a",
         "grant select, insert, update, delete, execute on a to public, "
         "clerk|delete from a"},
        {"grant select on a to public with grant option delete from a",
         "grant select on a to public with grant option|delete from a"},
        {"with c (x) as (select 1) insert into a (x) select x from c select 2",
         "with c (x) as (select 1) insert into a (x) select x from c|select 2"},
        {"with c (x) as (select 1) insert into a values (1) delete from a",
         "with c (x) as (select 1) insert into a values (1)|delete from a"},
        {"select case when x = 1 then 'a' else 'b' end from a update a set x = 2",
         "select case when x = 1 then 'a' else 'b' end from a|update a set x = "
         "2"},
        {"create view v as select x from a union select y from b",
         "create view v as select x from a union select y from b"},
        {"save tran s1 rollback tran s1 commit", "save tran s1|rollback tran s1|commit"},
        {"drop table if exists a create table a (x int)", "drop table if exists a|create table a (x int)"},
        // Literals, quoted names and comments are not words.
        {"select 'delete' as [update] /* insert */ -- set\nfrom a",
         "select 'delete' as [update] /* insert */ -- set\nfrom a"},
    };
    for (const auto &c : cases) {
        const QList<sql::TsqlBatch> batches = sql::tsqlBatches(QString::fromUtf8(c.batch));
        // No case has a GO line, so one batch must come back; the ASSERT also guards at(0) below.
        ASSERT_EQ(batches.size(), 1) << c.batch;
        EXPECT_FALSE(batches.at(0).refused.isError()) << c.batch;
        // Trimmed because a statement keeps the white space after it, as the GO lines test shows
        // with "select 2 ".
        QStringList trimmed;
        for (const QString &s : batches.at(0).statements)
            trimmed << s.trimmed();
        EXPECT_EQ(trimmed.join(u'|').toStdString(), std::string(c.statements)) << c.batch;
    }
}

// One unacceptable word refuses the batch even when the statement before it is well formed, as in
// delete from a end. Syntax errors quote the word as it was written, so RELEASE stays in capitals;
// T-SQL that the engine does not run is named by its statement; and a CREATE VIEW after another
// statement has a message of its own.
TEST(TsqlStatements, ABatchTheServerRefusesRunsNoneOfIt)
{
    const struct {
        const char *batch;
        const char *error;
    } cases[] = {
        {"delete from a end", "Incorrect syntax near the keyword 'end'."},
        {"delete from a; savepoint s1", "Incorrect syntax near 'savepoint'."},
        {"RELEASE s1", "Incorrect syntax near 'RELEASE'."},
        {"delete from a if 1 = 1 delete from b",
         "The embedded engine does not run T-SQL's IF statement: nothing of the "
         "batch was run."},
        {"begin delete from a end", "The embedded engine does not run T-SQL's BEGIN statement: nothing of "
                                    "the batch was run."},
        {"delete from a rollback to s1", "Incorrect syntax near 'to'."},
        {"commit s1", "Incorrect syntax near 's1'."},
        {"save tran", "Incorrect syntax near 'tran'."},
        {"declare @x int", "The embedded engine does not run T-SQL's DECLARE "
                           "statement: nothing of the batch was run."},
        {"delete from a create view v as select x from a",
         "'CREATE VIEW' must be the first statement in a query batch."},
    };
    for (const auto &c : cases) {
        const QList<sql::TsqlBatch> batches = sql::tsqlBatches(QString::fromUtf8(c.batch));
        ASSERT_EQ(batches.size(), 1) << c.batch;
        // Only the message is compared; what statements holds for a refused batch is left open
        // here.
        EXPECT_EQ(batches.at(0).refused.message.toStdString(), std::string(c.error)) << c.batch;
    }
    // GO lines end batches; one refused leaves the others to run.
    const QList<sql::TsqlBatch> batches =
        sql::tsqlBatches(QStringLiteral("select 1\nGO\nend\ngo\nselect 2 select 3\n"));
    // GO counts in either case, and the end of the text closes the last batch without one.
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches.at(0).statements, QStringList{QStringLiteral("select 1")});
    EXPECT_TRUE(batches.at(1).refused.isError());
    // The space before the second select stays with the first statement, while the newline at the
    // end of the text belongs to neither.
    EXPECT_EQ(batches.at(2).statements, (QStringList{QStringLiteral("select 2 "), QStringLiteral("select 3")}));
}

// A count is stored in repeat, and the batch appears once in the list, not three times. Spaces
// around the GO line are allowed, and a GO without a number gives 1.
TEST(TsqlStatements, GoWithACountRunsItsBatchSoManyTimes)
{
    const QList<sql::TsqlBatch> batches =
        sql::tsqlBatches(QStringLiteral("select 1\n  go 3  \nselect 2\nGO\nselect 3\nGO 0\nselect 4\nGO3\n"));
    // The third batch is everything from select 3 on. A cut at GO 0 would make a fourth, and a
    // count read from GO3 would show as a repeat of 3.
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches.at(0).statements, QStringList{QStringLiteral("select 1")});
    EXPECT_EQ(batches.at(0).repeat, 3);
    EXPECT_EQ(batches.at(1).repeat, 1);
    // "GO 0" and "GO3" end no batch: they are words of the statement.
    EXPECT_EQ(batches.at(2).repeat, 1);
    EXPECT_TRUE(batches.at(2).text().contains(QStringLiteral("GO 0")));
}

} // namespace
