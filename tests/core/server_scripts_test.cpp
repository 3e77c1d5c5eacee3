// Scripts as an administrator writes them for SQL Server, run through the tsql tool as a process
// and through the program's statement path (the shell's STMTEXEC on the write connection, then the
// shell's COMMIT after a success or ROLLBACK after an error, as every caller does): each keeps the
// rows the server would keep and raises the server's error.
//
// The tool runs as sqlcmd does, in autocommit; the program's write connection has autocommit off,
// which a server's driver keeps by SET IMPLICIT_TRANSACTIONS ON: there a BEGIN TRAN with no
// transaction open counts two in @@trancount, its COMMIT leaves one, and nothing is kept until the
// shell's COMMIT.

#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "support/office_fixture.h"
#include "support/tsql_process.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

class ServerScriptsTest : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        app_ = std::make_unique<APP>();
        ASSERT_TRUE(app_->spustenie());
        presenter_.clear();
    }
    void TearDown() override
    {
        app_.reset();
        DemoOfficeFixture::TearDown();
    }

    gui::testing::TestPresenter presenter_;
    std::unique_ptr<APP> app_;
};

// t1 and t2 are what the scripts change; zmeny is a log whose typed columns they select by;
// nr numbers its rows by an identity; ck refuses a code 'x' and a number twice; riadky has a
// computed column, ceny computed columns of a decimal and money.
const QString tables = QStringLiteral("create table t1 (id int primary key)\n"
                                      "create table t2 (id int primary key)\n"
                                      "create table zmeny (id int primary key, kedy datetime, cena money, "
                                      "kod varchar(10), suma int, hotovo bit)\n"
                                      "create table nr (id int identity, a int not null)\n"
                                      "create table ck (id int primary key, kod varchar(10) check (kod <> 'x'), cislo int)\n"
                                      "create unique index ck_cislo on ck (cislo)\n"
                                      "create table riadky (id int primary key, mnozstvo int, cena int, "
                                      "spolu as mnozstvo * cena)\n"
                                      "create table ceny (id int primary key, mnozstvo numeric(10,2), cena money, "
                                      "spolu as mnozstvo * cena, d as cena * 0.2)\n");
const QString rows = QStringLiteral("delete from t1\ndelete from t2\n"
                                    "insert into t1 values (1)\ninsert into t1 "
                                    "values (2)\ninsert into t1 values (3)\n"
                                    "insert into t2 values (1)\ninsert into t2 "
                                    "values (2)\ninsert into t2 values (3)\n"
                                    "delete from zmeny\n"
                                    "insert into zmeny values (1, '2025-12-01', 4.50, '1101', 5, 1)\n"
                                    "insert into zmeny values (2, '2026-01-15', 85, '1102', 0, 0)\n"
                                    "insert into zmeny values (3, '2026-11-20 10:00', 100, '1103', 7, 0)\n"
                                    "truncate table nr\n"
                                    "delete from riadky\ninsert into riadky values (1, 2, 20)\n"
                                    "insert into riadky values (2, 3, 30)\n"
                                    "delete from ceny\ninsert into ceny (id, mnozstvo, cena) values (1, 3, 4.2)\n");

// Views of zmeny whose columns are expressions, each made by a batch of its own.
const QStringList views = {
    QStringLiteral("create view v_zmeny as select id, dateadd(day, 0, kedy) as k, cena * 2 as c2, "
                   "cast(suma as varchar(4)) as s from zmeny"),
    QStringLiteral("create view v_sum as select kod, sum(cena) as spolu from zmeny group by kod")};

// "t1:1,2,3 t2:1,2,3"
QString kept(sql::Connection &c)
{
    QStringList out;
    for (const char *t : {"t1", "t2"}) {
        sql::Select s(c, QStringLiteral("select id from %1 order by id").arg(QLatin1String(t)));
        if (!s.execute())
            return s.errorInfo().message;
        QStringList ids;
        for (int r = 1; r <= s.recCount(); ++r) {
            s.goTo(r);
            ids << s.value(1).toString();
        }
        out << QLatin1String(t) + u':' + ids.join(u',');
    }
    return out.join(u' ');
}

struct Script {
    const char *what;
    const char *text;
    // The tool (autocommit): rows kept and its error lines.
    const char *toolRows;
    const char *toolError;
    // The program (autocommit off, the shell's COMMIT or ROLLBACK after it).
    const char *programRows;
    const char *programError;
};

constexpr const char *all = "t1:1,2,3 t2:1,2,3";
constexpr const char *divide = "Divide by zero error encountered.";
constexpr const char *several = "Subquery returned more than 1 value. This is not permitted when the subquery follows "
                                "=, !=, <, <= , >, >= or when the subquery is used as an expression.";
constexpr const char *outOfRangeDate =
    "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.";
constexpr const char *noDate = "Conversion failed when converting date and/or time from character string.";
constexpr const char *noIdentity =
    "Explicit value must be specified for identity column in table 'nr' either when IDENTITY_INSERT is set to ON or "
    "when a replication user is inserting into a NOT FOR REPLICATION identity column.";
constexpr const char *noMoney = "Cannot convert a char value to money. The char value has incorrect syntax.";
constexpr const char *twice =
    "The column name 'id' is specified more than once in the SET clause or column list of an INSERT. A column "
    "cannot be assigned more than one value in the same clause. Modify the clause to make sure that a column is "
    "updated only once. If this statement updates or inserts columns into a view, column aliasing can conceal the "
    "duplication in your code.";
constexpr const char *computedReads = "The column 'spolu' is dependent on column 'mnozstvo'. ALTER TABLE ALTER COLUMN "
                                      "mnozstvo failed because one or more objects access this column.";
constexpr const char *computedReadsDropped = "The column 'spolu' is dependent on column 'mnozstvo'. ALTER TABLE DROP "
                                             "COLUMN mnozstvo failed because one or more objects access this column.";
constexpr const char *noForeignKeys =
    "The embedded engine does not enforce a FOREIGN KEY constraint as the server does: nothing of the batch was run.";
// The server's 1033, before the next error of its script where one follows.
#define ORDERED_SUBQUERY                                                                                          \
    "The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and common table " \
    "expressions, unless TOP, OFFSET or FOR XML is also specified."
constexpr const char *duplicateKey = "Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object 't1'.";
constexpr const char *beyondDigits = "The embedded engine does not hold a decimal or money value of more than 15 "
                                     "significant digits exactly as the server does: it refuses the statement.";
constexpr const char *untypedQuotient =
    "The embedded engine does not know the scale the server cuts a quotient of decimals to where the statement does "
    "not tell their types (a CASE, a subquery): it refuses the statement. Cast the operands to the decimal types meant.";
// The refusal of a number of more digits than the engine holds.
const char *wideNumber(const char *number)
{
    static std::map<std::string, std::string> texts;
    std::string &t = texts[number];
    if (t.empty())
        t = std::string("The embedded engine does not hold the number ") + number
            + ", of more than 15 significant digits, exactly as the server does: nothing of the batch was run.";
    return t.c_str();
}
// A refusal met while the batch ran, on a connection whose transaction it rolled back.
const char *rolledBack(const char *refusal)
{
    static std::map<std::string, std::string> texts;
    std::string &t = texts[refusal];
    if (t.empty())
        t = std::string(refusal) + " The transaction was rolled back.";
    return t.c_str();
}
// The tool's error lines `said`, and then its word that the script ended inside a transaction
// it began and did not commit, which it rolled back.
const char *endedInside(const char *said)
{
    static std::map<std::string, std::string> texts;
    std::string &t = texts[said];
    if (t.empty())
        t = std::string(said) + (*said ? "\n" : "")
            + "The script ended inside a transaction it did not commit: the transaction was rolled back, nothing of "
              "it was stored.";
    return t.c_str();
}
// The refusal of a GRANT, REVOKE or DENY.
const char *noLogins(const char *verb)
{
    static std::map<std::string, std::string> texts;
    std::string &t = texts[verb];
    if (t.empty())
        t = std::string("The embedded engine has no logins: it does not run ") + verb
            + " as the server does (only GRANT ... ON a table TO PUBLIC, which every connection holds already); "
              "nothing of the batch was run.";
    return t.c_str();
}

const Script scripts[] = {
    // Statements on lines of their own, without ';', control statements first, in the middle and
    // last.
    {"a posting and its journal line",
     "begin tran\ndelete from t1 where id=2;\ndelete from t2 where "
     "id=2;\ncommit tran;",
     "t1:1,3 t2:1,3", "", "t1:1,3 t2:1,3", ""},
    {"BEGIN and COMMIT round an insert", "begin tran\ninsert into t1 values (4)\ncommit tran", "t1:1,2,3,4 t2:1,2,3",
     "", "t1:1,2,3,4 t2:1,2,3", ""},
    {"SET first", "set nocount on\ninsert into t1 values (4)", "t1:1,2,3,4 t2:1,2,3", "", "t1:1,2,3,4 t2:1,2,3", ""},
    {"PRINT first", "print 'x'\ndelete from t1 where id = 1", "t1:2,3 t2:1,2,3", "", "t1:2,3 t2:1,2,3", ""},
    {"XACT_ABORT, BEGIN and a bare COMMIT", "set xact_abort on\nbegin tran\ninsert into t1 values (4)\ncommit",
     "t1:1,2,3,4 t2:1,2,3", "", "t1:1,2,3,4 t2:1,2,3", ""},
    {"control statements in the middle and last",
     "insert into t1 values (4) set nocount on insert into t2 values (4) print "
     "'hotovo'",
     "t1:1,2,3,4 t2:1,2,3,4", "", "t1:1,2,3,4 t2:1,2,3,4", ""},
    {"USE and GRANT between statements",
     "use objednavky\ndelete from t1 where id = 1\ngrant select, delete on t1 "
     "to public\ndelete from t2 where id = 1",
     "t1:2,3 t2:2,3", "", "t1:2,3 t2:2,3", ""},
    {"an UPDATE's SET and a SET after it",
     "update t1 set id = id + 10 where id = 3 set nocount on delete from t2 "
     "where id = 3",
     "t1:1,2,13 t2:1,2", "", "t1:1,2,13 t2:1,2", ""},
    {"INSERT ... SELECT and a SELECT after it", "insert into t2 select id + 10 from t1 where id > 1 select 1 as x",
     "t1:1,2,3 t2:1,2,3,12,13", "", "t1:1,2,3 t2:1,2,3,12,13", ""},

    // An error in the middle: without XACT_ABORT the statement alone is undone and the batch goes
    // on; with it the transaction goes back and the batch ends. The program rolls back after any
    // error.
    {"an error in a transaction, XACT_ABORT off",
     "begin tran\ndelete from t1 where id = 1\nupdate t1 set id = id / 0 where "
     "id = 3\ndelete from t1 where id = 2\ncommit tran",
     "t1:3 t2:1,2,3", divide, all, divide},
    {"an error in a transaction, XACT_ABORT on",
     "set xact_abort on\nbegin tran\ndelete from t1 where id = 1\nupdate t1 "
     "set id = id / 0 where id = 3\n"
     "delete from t1 where id = 2\ncommit tran",
     all, divide, all, divide},
    {"an error without a transaction, XACT_ABORT off",
     "delete from t1 where id = 1\nupdate t1 set id = id / 0\ndelete from t2 "
     "where id = 1",
     "t1:2,3 t2:2,3", divide, all, divide},
    {"an error without a transaction, XACT_ABORT on",
     "set xact_abort on\ndelete from t1 where id = 1\nupdate t1 set id = id / "
     "0\ndelete from t2 where id = 1",
     "t1:2,3 t2:1,2,3", divide, all, divide},
    {"a missing table ends the batch, the transaction stays to be ended",
     "delete from t1 where id = 1\ndelete from nikde\ndelete from t2 where id "
     "= 1",
     "t1:2,3 t2:1,2,3", "Invalid object name 'nikde'.", all, "Invalid object name 'nikde'."},

    // Nested transactions and savepoints, counted in @@trancount.
    {"nested BEGIN and COMMIT count",
     "begin tran\nbegin tran\ninsert into t2 values (@@trancount + 10)\ncommit "
     "tran\n"
     "insert into t2 values (@@trancount + 20)\ncommit tran\ninsert into t2 "
     "values (@@trancount + 30)",
     "t1:1,2,3 t2:1,2,3,12,21,30", "", "t1:1,2,3 t2:1,2,3,13,22,31", ""},
    {"ROLLBACK ends every level",
     "begin tran\nbegin tran\ndelete from t1 where id = 1\nrollback "
     "tran\ninsert into t2 values (@@trancount + 10)",
     "t1:1,2,3 t2:1,2,3,10", "", "t1:1,2,3 t2:1,2,3,11", ""},
    {"ROLLBACK TRAN to a savepoint keeps the count",
     "begin tran\ndelete from t1 where id = 1\nbegin tran\nsave tran "
     "s1\ndelete from t1 where id = 2\nrollback tran s1\n"
     "insert into t2 values (@@trancount + 10)\ncommit tran\ndelete from t2 "
     "where id = 1\ncommit tran",
     "t1:2,3 t2:2,3,12", "", "t1:2,3 t2:2,3,13", ""},
    {"savepoints by name, the latest of two first, letter case counting",
     "begin tran\nsave tran s\ndelete from t1 where id = 1\nsave tran "
     "S\ndelete from t1 where id = 2\nsave tran s\n"
     "delete from t1 where id = 3\nrollback tran s\nrollback tran S\ncommit "
     "tran",
     "t1:2,3 t2:1,2,3", "", "t1:2,3 t2:1,2,3", ""},
    {"ROLLBACK TRAN the outer transaction's name ends it",
     "begin tran zapis\nsave tran s1\ndelete from t1 where id = 1\nrollback "
     "tran zapis\ninsert into t2 values (@@trancount + 10)",
     "t1:1,2,3 t2:1,2,3,10", "", "t1:1,2,3 t2:1,2,3,11", ""},
    {"ROLLBACK TRAN to a savepoint that is not there",
     "begin tran\ndelete from t1 where id = 1\nrollback tran s9\ncommit tran", "t1:2,3 t2:1,2,3",
     "Cannot roll back s9. No transaction or savepoint of that name was found.", all,
     "Cannot roll back s9. No transaction or savepoint of that name was "
     "found."},
    {"SAVE TRAN without a transaction", "save tran s1\ndelete from t1 where id = 1", "t1:2,3 t2:1,2,3",
     "Cannot issue SAVE TRANSACTION when there is no active transaction.", all,
     "Cannot issue SAVE TRANSACTION when there is no active transaction."},
    {"COMMIT without a transaction", "commit tran\ninsert into t1 values (4)", "t1:1,2,3,4 t2:1,2,3",
     "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", all,
     "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."},

    // IMPLICIT_TRANSACTIONS: a statement begins a transaction only COMMIT ends; the tool rolls
    // back the one a script leaves open, and says so.
    {"IMPLICIT_TRANSACTIONS ON and no COMMIT", "set implicit_transactions on\ninsert into t1 values (4)", all,
     endedInside(""),
     "t1:1,2,3,4 t2:1,2,3", ""},
    {"IMPLICIT_TRANSACTIONS ON and its COMMIT",
     "set implicit_transactions on\ninsert into t1 values (4)\ninsert into t2 "
     "values (@@trancount + 10)\ncommit",
     "t1:1,2,3,4 t2:1,2,3,11", "", "t1:1,2,3,4 t2:1,2,3,11", ""},

    // The engine's own statements are the server's syntax errors, and the batch runs none of its
    // statements.
    {"the engine's END", "begin tran\ndelete from t1 where id = 1\nend", all,
     "Incorrect syntax near the keyword 'end'.", all, "Incorrect syntax near the keyword 'end'."},
    {"the engine's SAVEPOINT", "begin tran;\nsavepoint s1;\ndelete from t1 where id = 1;\ncommit;", all,
     "Incorrect syntax near 'savepoint'.", all, "Incorrect syntax near 'savepoint'."},
    {"the engine's RELEASE", "delete from t1 where id = 1\nrelease s1", all, "Incorrect syntax near 'release'.", all,
     "Incorrect syntax near 'release'."},
    {"the engine's ROLLBACK TO", "begin tran\ndelete from t1 where id = 1\nrollback to s1\ncommit", all,
     "Incorrect syntax near 'to'.", all, "Incorrect syntax near 'to'."},
    // A batch is compiled whole before any statement of it runs: what the server finds then runs
    // none of it.
    {"a column that is not there, after a change", "update t1 set id = id + 10 where id = 1\nupdate t2 set cena = 1",
     all, "Invalid column name 'cena'.", all, "Invalid column name 'cena'."},
    {"a function that is not there, after a change", "delete from t1 where id = 1\nselect nijaka(id) from t2", all,
     "'nijaka' is not a recognized built-in function name.", all,
     "'nijaka' is not a recognized built-in function name."},
    {"a syntax error after a change", "delete from t1 where id = 1\ndelete from t2 where id = = 1", all,
     "Incorrect syntax near '='.", all, "Incorrect syntax near '='."},
    {"CREATE VIEW not first in its batch", "delete from t1 where id = 1\ncreate view v1 as select id from t1", all,
     "'CREATE VIEW' must be the first statement in a query batch.", all,
     "'CREATE VIEW' must be the first statement in a query batch."},

    // A conversion error ends the batch and rolls its transaction back, XACT_ABORT or not.
    {"a conversion error in a transaction",
     "begin tran\ndelete from t1 where id = 1\ninsert into t2 values (cast('x1' as int))\n"
     "delete from t1 where id = 2\ncommit tran\ninsert into t2 values (@@trancount + 10)",
     all, "Conversion failed when converting the varchar value 'x1' to data type int.", all,
     "Conversion failed when converting the varchar value 'x1' to data type int."},
    {"a date that is no date, without a transaction",
     "delete from t1 where id = 1\ninsert into t2 values (day(convert(datetime, '31.02.2026', 104)))\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3",
     "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.", all,
     "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},

    // A SET option the engine does not run as the server does is refused, the batch not run.
    {"SET ROWCOUNT", "set rowcount 1\ndelete from t1",
     all, "The embedded engine does not run SET rowcount 1 as the server does: nothing of the batch was run.", all,
     "The embedded engine does not run SET rowcount 1 as the server does: nothing of the batch was run."},
    {"SET NOEXEC ON as a dry run", "delete from t1 where id = 1\nset noexec on\ndelete from t2", all,
     "The embedded engine does not run SET noexec on as the server does: nothing of the batch was run.", all,
     "The embedded engine does not run SET noexec on as the server does: nothing of the batch was run."},
    {"SET DATEFORMAT dmy", "set dateformat dmy\ninsert into t1 values (month('01.02.2026'))", all,
     "The embedded engine does not run SET dateformat dmy as the server does: nothing of the batch was run.", all,
     "The embedded engine does not run SET dateformat dmy as the server does: nothing of the batch was run."},
    {"SET ANSI_NULLS OFF", "set ansi_nulls off\ndelete from t1 where id = null", all,
     "The embedded engine does not run SET ansi_nulls off as the server does: nothing of the batch was run.", all,
     "The embedded engine does not run SET ansi_nulls off as the server does: nothing of the batch was run."},
    {"SET options as the engine runs them",
     "set ansi_nulls, quoted_identifier on\nset dateformat mdy\nset rowcount 0\ndelete from t1 where id = 1",
     "t1:2,3 t2:1,2,3", "", "t1:2,3 t2:1,2,3", ""},

    // Statements the cutting keeps whole. The engine has no logins: a grant it would keep
    // and not hold, a revoke or a deny is refused, the batch not run.
    {"GRANT ... WITH GRANT OPTION", "grant select on t1 to public with grant option\ndelete from t1 where id = 1",
     all, noLogins("GRANT"), all, noLogins("GRANT")},
    {"GRANT to a login", "delete from t1 where id = 1\ngrant select on t1 to uctovnik", all, noLogins("GRANT"), all,
     noLogins("GRANT")},
    {"REVOKE", "revoke delete on t1 from public\ndelete from t1", all, noLogins("REVOKE"), all, noLogins("REVOKE")},
    {"DENY", "deny delete on t1 to public\ndelete from t1", all, noLogins("DENY"), all, noLogins("DENY")},
    {"GRANT on a table that is not there", "delete from t1 where id = 1\ngrant select on nikde to public\n"
     "delete from t1 where id = 2", "t1:2,3 t2:1,2,3",
     "Cannot find the object 'nikde', because it does not exist or you do not have permission.", all,
     "Cannot find the object 'nikde', because it does not exist or you do not have permission."},
    {"WITH ... INSERT ... SELECT", "with c (x) as (select id + 10 from t1) insert into t2 select x from c",
     "t1:1,2,3 t2:1,2,3,11,12,13", "", "t1:1,2,3 t2:1,2,3,11,12,13", ""},
    // GO n runs its batch n times in the script tool; the server itself knows no GO.
    {"GO n", "insert into t2 select max(id) + 1 from t2\nGO 2", "t1:1,2,3 t2:1,2,3,4,5", "", all,
     "Incorrect syntax near 'GO'."},

    // A subquery used as a value that returns several rows ends its statement (512); the batch
    // goes on. One that returns one row is its value.
    {"a subquery of several rows as a value",
     "delete from t1 where id = 1\ndelete from t2 where id = (select id from t1)\ndelete from t2 where id = 3",
     "t1:2,3 t2:1,2", several, all, several},
    {"a subquery of several rows set as a value", "update t2 set id = (select id + 10 from t1) where id = 1",
     all, several, all, several},
    {"a subquery of several distinct rows as a value", "insert into t2 values ((select distinct id + 10 from t1))",
     all, several, all, several},
    {"a UNION of several rows as a value", "delete from t2 where id = (select 1 union select 2)", all, several, all,
     several},
    {"subqueries of one row", "delete from t2 where id = (select id from t1 where id = 2)\n"
     "delete from t1 where id = (select max(id) from t2)\ninsert into t2 select 10 + (select count(*) from t1)\n"
     "insert into t2 values ((select distinct id + 20 from t1 where id = 1))\n"
     "delete from t2 where id = (select 1 union select 1)",
     "t1:1,2 t2:3,12,21", "", "t1:1,2 t2:3,12,21", ""},

    // A FOREIGN KEY the engine would keep and not check is refused, the batch not run.
    {"FOREIGN KEY in CREATE TABLE",
     "create table t3 (id int primary key, t1 int references t1 (id))\ninsert into t3 values (1, 9)", all,
     noForeignKeys, all, noForeignKeys},
    {"FOREIGN KEY added to a table", "delete from t2 where id = 1\nalter table t2 add constraint t2_t1 foreign key (id) "
     "references t1 (id)", all, noForeignKeys, all, noForeignKeys},

    // After USE, an unqualified name is the current database's table alone, and CREATE TABLE
    // makes its table there.
    {"USE, then a table the current database has not", "use uctovnictvo\ndelete from t1 where id = 1", all,
     "Invalid object name 't1'.", all, "Invalid object name 't1'."},
    {"USE, then CREATE TABLE", "use uctovnictvo\ncreate table t9 (id int)\ninsert into t9 values (5)\n"
     "insert into objednavky.dbo.t1 select id + 10 from uctovnictvo.dbo.t9\ndrop table uctovnictvo.dbo.t9",
     "t1:1,2,3,15 t2:1,2,3", "", "t1:1,2,3,15 t2:1,2,3", ""},

    // A text that ends before its statement does.
    {"a text that ends too soon", "delete from t1 where id = 1\ndelete from t2 where", all,
     "Incorrect syntax near 'where'.", all, "Incorrect syntax near 'where'."},

    // A text compared with a datetime or money column converts to the column's type (the
    // server's type precedence), in the session's date format (mdy): one that does not is a
    // conversion error, which ends the batch and rolls its transaction back.
    {"a datetime compared with a text that is no date of the format",
     "begin tran\ndelete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where kedy <= '31.12.2025')\ncommit tran",
     all, outOfRangeDate, all, outOfRangeDate},
    {"a datetime BETWEEN texts that are no dates of the format",
     "delete from t2 where id in (select id from zmeny where kedy between '01.06.2026' and '30.06.2026')", all,
     outOfRangeDate, all, outOfRangeDate},
    {"a date DATEADD computes compared with a text that is no date of the format",
     "begin tran\ndelete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where dateadd(day, 1, kedy) <= '31.12.2025')\ncommit tran",
     all, outOfRangeDate, all, outOfRangeDate},
    {"a datetime plus days compared with a date of the format",
     "delete from t2 where id in (select id from zmeny where kedy + 1 between '01/02/2026' and '11/21/2026')",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    {"a datetime compared with a date of the format",
     "delete from t2 where id in (select id from zmeny where kedy between '01/01/2026' and '11/20/2026')",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    {"money compared with a text of money (commas left out)",
     "delete from t2 where id in (select id from zmeny where cena between 0 and '5,5')", "t1:1,2,3 t2:2,3", "",
     "t1:1,2,3 t2:2,3", ""},
    {"money compared with a text that is no money",
     "begin tran\ndelete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where cena < '100 EUR')\ncommit tran",
     all, noMoney, all, noMoney},

    // A text put into an int column converts as the server converts it: a decimal point or an
    // exponent is its error 245, a number beyond int 248, and either ends the batch.
    {"a text with a decimal point into an int",
     "begin tran\ndelete from t1 where id = 1\ninsert into t2 values ('2026.7')\ncommit tran", all,
     "Conversion failed when converting the varchar value '2026.7' to data type int.", all,
     "Conversion failed when converting the varchar value '2026.7' to data type int."},
    {"a text with an exponent into an int",
     "delete from t1 where id = 1\ninsert into t2 values ('2e3')\ndelete from t1 where id = 2", "t1:2,3 t2:1,2,3",
     "Conversion failed when converting the varchar value '2e3' to data type int.", all,
     "Conversion failed when converting the varchar value '2e3' to data type int."},
    {"a text beyond int into an int ends the batch",
     "delete from t1 where id = 1\ninsert into t2 values ('99999999999')\ndelete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "The conversion of the varchar value '99999999999' overflowed an int column.", all,
     "The conversion of the varchar value '99999999999' overflowed an int column."},
    {"a text with a decimal point set into an int", "update t2 set id = '2.5' where id = 1", all,
     "Conversion failed when converting the varchar value '2.5' to data type int.", all,
     "Conversion failed when converting the varchar value '2.5' to data type int."},
    {"texts of whole numbers into an int", "insert into t2 values (' 4 ')\nupdate t2 set id = '5' where id = 1",
     "t1:1,2,3 t2:2,3,4,5", "", "t1:1,2,3 t2:2,3,4,5", ""},

    // A CASE's results and a UNION's columns take the type of their number (the server's type
    // precedence): a text among them converts to it and fails where it is no number.
    {"a CASE of a number and a text",
     "delete from t1 where id = 1\ndelete from t2 where id in (select case when id = 1 then 1 else 'x' end from t1)",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"a UNION of a number and a text", "delete from t2 where id in (select id from t1 union select 'x')", all,
     "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"a CASE of a number and a text of a number", "delete from t2 where id in (select case when id = 1 then 1 else '3' end from t1)",
     "t1:1,2,3 t2:2", "", "t1:1,2,3 t2:2", ""},

    // What the server finds while it compiles a batch runs none of it.
    {"a condition that is no true or false", "delete from t1 where id = 1\ndelete from t2 where id = 6 or 5", all,
     "An expression of non-boolean type specified in a context where a condition is expected, near '5'.", all,
     "An expression of non-boolean type specified in a context where a condition is expected, near '5'."},
    {"a text as a condition",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where kod = '1101' or '1102')",
     all, "An expression of non-boolean type specified in a context where a condition is expected, near ')'.", all,
     "An expression of non-boolean type specified in a context where a condition is expected, near ')'."},
    {"a column as a join's condition",
     "delete from t1 where id = 1\ndelete from t2 where id in (select a.id from t1 a join zmeny b on b.suma where a.id = 1)",
     all, "An expression of non-boolean type specified in a context where a condition is expected, near 'where'.", all,
     "An expression of non-boolean type specified in a context where a condition is expected, near 'where'."},
    {"a parameter marker", "delete from t1 where id = 1\ndelete from t2 where id = ?", all, "Incorrect syntax near '?'.",
     all, "Incorrect syntax near '?'."},
    {"a pseudocolumn", "delete from t1 where id = 1\ndelete from t2 where id = $identity", all,
     "The embedded engine does not run $identity as the server does: nothing of the batch was run.", all,
     "The embedded engine does not run $identity as the server does: nothing of the batch was run."},
    {"a variable never declared", "delete from t1 where id = 1\nupdate t2 set id = @novy where id = 2", all,
     "Must declare the scalar variable \"@novy\".", all, "Must declare the scalar variable \"@novy\"."},
    {"an INSERT of more values than the table has columns",
     "begin tran\nupdate t1 set id = id + 10 where id = 1\ninsert into t2 values (4, 5)\ncommit tran", all,
     "Column name or number of supplied values does not match table definition.", all,
     "Column name or number of supplied values does not match table definition."},
    {"an INSERT of fewer values than its columns",
     "delete from t1 where id = 1\ninsert into zmeny (id, suma) values (4)", all,
     "There are more columns in the INSERT statement than values specified in the VALUES clause. The number of "
     "values in the VALUES clause must match the number of columns specified in the INSERT statement.",
     all,
     "There are more columns in the INSERT statement than values specified in the VALUES clause. The number of "
     "values in the VALUES clause must match the number of columns specified in the INSERT statement."},
    {"an aggregate in WHERE", "delete from t1 where id = 1\ndelete from t2 where count(*) > 1", all,
     "An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a "
     "select list, and the column being aggregated is an outer reference.",
     all,
     "An aggregate may not appear in the WHERE clause unless it is in a subquery contained in a HAVING clause or a "
     "select list, and the column being aggregated is an outer reference."},
    {"a subquery of two columns as a value", "delete from t1 where id = 1\ndelete from t2 where id = (select id, id from t1)",
     all, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS.",
     all, "Only one expression can be specified in the select list when the subquery is not introduced with EXISTS."},
    {"a column twice in an INSERT's list", "delete from t1 where id = 1\ninsert into t2 (id, id) values (4, 5)", all,
     twice, all, twice},
    {"a column set twice", "delete from t1 where id = 1\nupdate t2 set id = id + 10, id = id + 20", all, twice, all,
     twice},
    {"ORDER BY what a SELECT DISTINCT does not select",
     "delete from t1 where id = 1\nselect distinct kod from zmeny order by suma", all,
     "ORDER BY items must appear in the select list if SELECT DISTINCT is specified.", all,
     "ORDER BY items must appear in the select list if SELECT DISTINCT is specified."},
    {"a text in double quotes is a column's name",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where kod = \"1101\")", all,
     "Invalid column name '1101'.", all, "Invalid column name '1101'."},
    {"a column named twice in CREATE TABLE", "delete from t1 where id = 1\ncreate table t9 (a int, A int)", all,
     "Column names in each table must be unique. Column name 'A' in table 't9' is specified more than once.", all,
     "Column names in each table must be unique. Column name 'A' in table 't9' is specified more than once."},

    // A datetime compared with a text column or expression, and a bit with any text, convert
    // the text to the column's type: one that is no date (241) or no bit (245) ends the batch.
    {"a datetime compared with a text column that holds years before the type's range",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where kedy <= kod)\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", outOfRangeDate, all, outOfRangeDate},
    {"a datetime compared with a text expression that holds no date",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where kedy <= kod + 'x')\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", noDate, all, noDate},
    {"a datetime compared with a text expression that is a date",
     "delete from t2 where id in (select id from zmeny where kedy >= ltrim(' 01/01/2026'))", "t1:1,2,3 t2:1", "",
     "t1:1,2,3 t2:1", ""},
    {"a bit compared with a text of a bit", "delete from t2 where id in (select id from zmeny where hotovo = 'true')",
     "t1:1,2,3 t2:2,3", "", "t1:1,2,3 t2:2,3", ""},
    {"a bit compared with a text that is no bit",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where hotovo = 'ano')\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'ano' to data type bit.", all,
     "Conversion failed when converting the varchar value 'ano' to data type bit."},

    // Money put into an int column rounds (4.50 is 5), through INSERT ... SELECT and UPDATE.
    {"money into an int by INSERT ... SELECT",
     "insert into t2 select cena from zmeny where id = 1 union all select cena + 10 from zmeny where id = 1",
     "t1:1,2,3 t2:1,2,3,5,15", "", "t1:1,2,3 t2:1,2,3,5,15", ""},
    {"money into an int by UPDATE",
     "update zmeny set suma = cena where id = 1\ninsert into t2 select suma + 10 from zmeny where id = 1",
     "t1:1,2,3 t2:1,2,3,15", "", "t1:1,2,3 t2:1,2,3,15", ""},

    // An identity takes a value of the script's only under IDENTITY_INSERT ON, and then must;
    // a value an insert took is not given again though the insert failed or was rolled back.
    {"an identity value without IDENTITY_INSERT",
     "insert into nr (id, a) values (5, 1)\ninsert into t2 select count(*) + 10 from nr", "t1:1,2,3 t2:1,2,3,10",
     "Cannot insert explicit value for identity column in table 'nr' when IDENTITY_INSERT is set to OFF.", all,
     "Cannot insert explicit value for identity column in table 'nr' when IDENTITY_INSERT is set to OFF."},
    {"IDENTITY_INSERT ON and OFF",
     "set identity_insert nr on\ninsert into nr (id, a) values (5, 1)\nset identity_insert nr off\n"
     "insert into nr (a) values (2)\ninsert into t2 select id + 10 from nr",
     "t1:1,2,3 t2:1,2,3,15,16", "", "t1:1,2,3 t2:1,2,3,15,16", ""},
    {"IDENTITY_INSERT ON and no identity value",
     "set identity_insert nr on\ninsert into nr (a) values (2)\nset identity_insert nr off\n"
     "insert into t2 select count(*) + 10 from nr",
     "t1:1,2,3 t2:1,2,3,10", noIdentity, all, noIdentity},
    {"a value for every column, the identity's too",
     "delete from t1 where id = 1\ninsert into nr values (5, 1)\ndelete from t1 where id = 2", "t1:3 t2:1,2,3",
     "An explicit value for the identity column in table 'nr' can only be specified when a column list is used and "
     "IDENTITY_INSERT is ON.",
     all,
     "An explicit value for the identity column in table 'nr' can only be specified when a column list is used and "
     "IDENTITY_INSERT is ON."},
    {"a failed insert leaves its identity value unused",
     "insert into nr (a) values (1)\ninsert into nr (a) values (null)\ninsert into nr (a) values (2)\n"
     "insert into t2 select id + 10 from nr",
     "t1:1,2,3 t2:1,2,3,11,13", "Cannot insert the value NULL into column 'a', table 'nr'; column does not allow nulls. INSERT fails.",
     all, "Cannot insert the value NULL into column 'a', table 'nr'; column does not allow nulls. INSERT fails."},
    {"a rolled back insert leaves its identity value unused",
     "begin tran\ninsert into nr (a) values (1)\nrollback\ninsert into nr (a) values (2)\n"
     "insert into t2 select id + 10 from nr",
     "t1:1,2,3 t2:1,2,3,12", "", "t1:1,2,3 t2:1,2,3,12", ""},

    // A grouped query's column outside GROUP BY and every aggregate is found while the batch
    // is compiled.
    {"a column outside GROUP BY", "delete from t1 where id = 1\ninsert into t2 select id from zmeny group by kod", all,
     "Column 'zmeny.id' is invalid in the select list because it is not contained in either an aggregate function or "
     "the GROUP BY clause.",
     all,
     "Column 'zmeny.id' is invalid in the select list because it is not contained in either an aggregate function or "
     "the GROUP BY clause."},
    {"a column in HAVING outside GROUP BY",
     "delete from t1 where id = 1\ndelete from t2 where id in (select max(id) from zmeny z group by kod having z.suma > 1)",
     all,
     "Column 'z.suma' is invalid in the HAVING clause because it is not contained in either an aggregate function or "
     "the GROUP BY clause.",
     all,
     "Column 'z.suma' is invalid in the HAVING clause because it is not contained in either an aggregate function or "
     "the GROUP BY clause."},

    // A subquery's value and a common table expression's column are typed as the server types
    // them: a text compared with their number converts to it, their money put into an int rounds.
    {"a text compared with a subquery's number",
     "delete from t1 where id = 1\ndelete from t2 where (select max(id) from t1) = 'x'\ndelete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"a subquery's money put into an int", "update t2 set id = (select cena from zmeny where id = 1) + 10 where id = 3",
     "t1:1,2,3 t2:1,2,15", "", "t1:1,2,3 t2:1,2,15", ""},
    {"a common table expression's text compared with a number",
     "delete from t1 where id = 1;\n"
     "with c (x) as (select kod + 'a' from zmeny) delete from t2 where exists (select 1 from c where x > 5)",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value '1101a' to data type int.", all,
     "Conversion failed when converting the varchar value '1101a' to data type int."},

    // Money through a derived table's * or a UNION keeps four decimals after each operation
    // (85 / 3 * 3 is 84.9999), a text with a number by + converts to the number.
    {"money through a derived table's *",
     "delete from t2 where id * 10000 = (select x.cena / 3 * 3 * 10000 - 819999 from (select * from zmeny) x where x.id = 2)",
     "t1:1,2,3 t2:1,2", "", "t1:1,2,3 t2:1,2", ""},
    {"money through a UNION",
     "delete from t2 where id * 10000 in (select c / 3 * 3 * 10000 - 819999 from (select cena as c from zmeny where id = 2 "
     "union all select 1) u)",
     "t1:1,2,3 t2:1,2", "", "t1:1,2,3 t2:1,2", ""},
    {"a text column with a number by +", "delete from t1 where id in (select id from zmeny where kod + 1 = '1103')",
     "t1:1,3 t2:1,2,3", "", "t1:1,3 t2:1,2,3", ""},

    // Money with a text: the text converts to money (a currency's sign and commas allowed, four
    // decimals) and the sum is money; one that is no money ends the batch.
    {"money plus a text of money", "delete from t2 where id in (select id from zmeny where cena + '1,5' = 19.5)",
     "t1:1,2,3 t2:2,3", "", "t1:1,2,3 t2:2,3", ""},
    {"money plus a text of five decimals",
     "delete from t2 where id in (select id from zmeny where cena + '0.00006' = 85.0001)", "t1:1,2,3 t2:1,3", "",
     "t1:1,2,3 t2:1,3", ""},
    {"money plus a text that is no money",
     "begin tran\ndelete from t1 where id = 1\nupdate zmeny set cena = cena + '5 EUR'\ncommit tran", all, noMoney, all,
     noMoney},

    // What the statement gives neither side's type of by its columns is typed as the server
    // types it: a function's result, a UNION's column through *, a UNION's texts a number is
    // looked for in; a UNION's column of a date and a text takes the date's type, one of a date
    // and a number is the server's type clash (206), before the batch runs.
    {"a function's number compared with a text", "delete from t2 where power(id, 2) = '4'", "t1:1,2,3 t2:1,3", "",
     "t1:1,2,3 t2:1,3", ""},
    {"a UNION's column through * compared with a number",
     "delete from t2 where id in (select d.id from (select * from zmeny union all select * from zmeny) d where d.kod > 999 "
     "and d.id > 1)",
     "t1:1,2,3 t2:1", "", "t1:1,2,3 t2:1", ""},
    {"a UNION of a table's * and a text", "delete from t2 where id in (select * from t1 union select 'x')", all,
     "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"a number looked for in a UNION's texts",
     "delete from t1 where id = 1\ndelete from t2 where id in (select kod from zmeny union select 'x')\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"a UNION's column of a date and a text that is a date",
     "delete from t2 where id in (select d.id from (select id, kedy as x from zmeny union all select 9, '2026-01-15') d "
     "where d.x = '01/15/2026')",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    {"a UNION's column of a date and texts that are none",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select d.id from (select id, kedy as x from zmeny union all select id, kod from zmeny) d "
     "where d.x = '2026-01-15')\ndelete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", outOfRangeDate, all, outOfRangeDate},
    {"a UNION's column of a date and a number compared with a text",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select d.id from (select id, cast(kedy as date) as x from zmeny union all select id, 5 "
     "from zmeny) d where d.x = '2026-01-15')",
     all, "Operand type clash: int is incompatible with date", all, "Operand type clash: int is incompatible with date"},

    // A window's running total as the server adds it; a frame the server refuses is found while
    // the batch is compiled.
    {"a running total before each row",
     "delete from t2 where id in (select id from (select id, sum(cena) over (order by id rows between unbounded "
     "preceding and 1 preceding) as pred from zmeny) z where pred = 4.5)",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    {"a window's frame without ORDER BY",
     "delete from t1 where id = 1\nselect sum(cena) over (partition by kod rows unbounded preceding) from zmeny", all,
     "Window frame with ROWS or RANGE must have an ORDER BY clause.", all,
     "Window frame with ROWS or RANGE must have an ORDER BY clause."},
    {"a RANGE frame of a number of rows",
     "delete from t1 where id = 1\n"
     "select sum(cena) over (order by id range between 1 preceding and current row) from zmeny",
     all, "RANGE is only supported with UNBOUNDED and CURRENT ROW window frame delimiters.", all,
     "RANGE is only supported with UNBOUNDED and CURRENT ROW window frame delimiters."},

    // Names and literals the server reads otherwise than the engine would.
    {"another engine's named parameter", "delete from t1 where id = 1\ndelete from t2 where id = :id", all,
     "Incorrect syntax near ':'.", all, "Incorrect syntax near ':'."},
    {"a variable of two @s never declared", "delete from t1 where id = 1\nupdate t2 set id = @@pocet where id = 3", all,
     "Must declare the scalar variable \"@@pocet\".", all, "Must declare the scalar variable \"@@pocet\"."},
    {"a money literal in euro put into an int", "update t2 set id = €4.50 where id = 3", "t1:1,2,3 t2:1,2,5", "",
     "t1:1,2,3 t2:1,2,5", ""},

    // A datetime compared with a number: the number converts to a datetime (days after
    // 1900-01-01, a fraction the time of day); a date and a number clash before the batch runs.
    {"a datetime compared with a number of days",
     "delete from t2 where id in (select id from zmeny where kedy > 46000)", "t1:1,2,3 t2:1", "", "t1:1,2,3 t2:1", ""},
    {"a datetime compared with days and a time of day",
     "delete from t2 where id in (select id from zmeny where kedy between 45990 and 46344.4)", "t1:1,2,3 t2:3", "",
     "t1:1,2,3 t2:3", ""},
    {"a date compared with a number",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where cast(kedy as date) > 46000)",
     all, "Operand type clash: date is incompatible with int", all, "Operand type clash: date is incompatible with int"},

    // A column of an outer query named without its table is typed by its own table.
    {"an outer query's text column compared with a number",
     "delete from t1 where id in (select id from zmeny where exists (select 1 from t2 where t2.id = zmeny.id and kod > 999))",
     "t1: t2:1,2,3", "", "t1: t2:1,2,3", ""},
    {"an outer query's datetime compared with a text that is no date",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where exists (select 1 from t1 where t1.id = zmeny.id and "
     "kedy <= '31.12.2025'))\ndelete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", outOfRangeDate, all, outOfRangeDate},

    // ... through a common table expression, a derived table's * of several tables and APPLY
    // between them: the level between names every column its sources give.
    {"an outer query's text column compared with a number through a common table expression",
     "with c as (select id from t2) delete from t1 where id in (select id from zmeny where exists (select 1 from c where "
     "c.id = zmeny.id and kod > 999))",
     "t1: t2:1,2,3", "", "t1: t2:1,2,3", ""},
    {"an outer query's int column compared with a text through a derived table's * of two tables",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where exists (select 1 from (select * from t2 join (select id as n "
     "from t1) u on u.n = t2.id) d where d.id = zmeny.id and suma > 'x'))\ndelete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"an outer query's datetime compared with a text that is no date through APPLY",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where exists (select 1 from t1 cross apply string_split('1,2', ',') s "
     "where t1.id = zmeny.id and kedy <= '31.12.2025'))\ndelete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", outOfRangeDate, all, outOfRangeDate},

    // A number where the server makes a date of it: a CASE's or COALESCE's value of a date's type,
    // a date looked for among a subquery's numbers, CASE of a date WHEN a number; CAST of a number
    // to a date is none of the server's conversions.
    {"a CASE of a datetime and a number of days",
     "delete from t2 where id in (select id from zmeny where case when id = 1 then kedy else 46000 end > '2025-12-05')",
     "t1:1,2,3 t2:1", "", "t1:1,2,3 t2:1", ""},
    {"COALESCE of a date and a number",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where coalesce(cast(kedy as date), 0) > '2026-01-01')",
     all, "Operand type clash: int is incompatible with date", all, "Operand type clash: int is incompatible with date"},
    {"a datetime looked for among a subquery's numbers",
     "delete from t2 where id in (select id from zmeny where kedy in (select 45990))", "t1:1,2,3 t2:2,3", "",
     "t1:1,2,3 t2:2,3", ""},
    {"CASE of a datetime WHEN a number",
     "delete from t2 where id in (select id from zmeny where case kedy when 45990 then 1 else 0 end = 1)",
     "t1:1,2,3 t2:2,3", "", "t1:1,2,3 t2:2,3", ""},
    {"CAST of a number to a date", "delete from t1 where id = 1\nupdate zmeny set kedy = cast(46000 as date)", all,
     "Explicit conversion from data type int to date is not allowed.", all,
     "Explicit conversion from data type int to date is not allowed."},
    {"a datetime looked for among a UNION's numbers",
     "delete from t2 where id in (select id from zmeny where kedy in (select 45990 union select 46035))", "t1:1,2,3 t2:3",
     "", "t1:1,2,3 t2:3", ""},
    {"a date looked for among a UNION's numbers",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where cast(kedy as date) in (select 45990 union select 46035))",
     all, "Operand type clash: date is incompatible with int", all, "Operand type clash: date is incompatible with int"},
    {"a UNION of a date and a number", "delete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where kedy in (select cast(kedy as date) from zmeny union select 46035))",
     all, "Operand type clash: int is incompatible with date", all, "Operand type clash: int is incompatible with date"},
    {"a CASE of a datetime and a bit",
     "delete from t2 where id in (select id from zmeny where case when id = 1 then kedy else hotovo end = '1900-01-01')",
     "t1:1,2,3 t2:1", "", "t1:1,2,3 t2:1", ""},
    {"a CASE of a date and a bit",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select id from zmeny where case when id = 1 then cast(kedy as date) else hotovo end > "
     "'2025-01-01')",
     all, "Operand type clash: bit is incompatible with date", all, "Operand type clash: bit is incompatible with date"},
    {"ISNULL of a number and a date",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where isnull(suma, cast(kedy as date)) > 1)",
     all, "Operand type clash: date is incompatible with int", all, "Operand type clash: date is incompatible with int"},
    {"NULLIF of a number and a date",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where nullif(suma, cast(kedy as date)) > 1)",
     all, "Operand type clash: int is incompatible with date", all, "Operand type clash: int is incompatible with date"},
    {"NULLIF of a date and a number",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where nullif(cast(kedy as date), suma) "
     "is null)",
     all, "Operand type clash: date is incompatible with int", all, "Operand type clash: date is incompatible with int"},
    {"NULLIF of a number of days and a datetime",
     "delete from t2 where id in (select id from zmeny where nullif(45989 + id, kedy) is null)", "t1:1,2,3 t2:2,3", "",
     "t1:1,2,3 t2:2,3", ""},
    {"NULLIF of a text and a datetime",
     "delete from t2 where id in (select id from zmeny where nullif('01/15/2026', kedy) is null)", "t1:1,2,3 t2:1,3", "",
     "t1:1,2,3 t2:1,3", ""},
    {"ISNULL of a text and a datetime",
     "update zmeny set kod = null where id = 1\n"
     "delete from t2 where id in (select id from zmeny where isnull(cast(kod as varchar(20)), kedy) = 'Dec  1 2025 12:00AM')",
     "t1:1,2,3 t2:2,3", "", "t1:1,2,3 t2:2,3", ""},
    {"ISNULL of a text column and a date",
     "update zmeny set kod = null where id = 2\n"
     "delete from t2 where id in (select id from zmeny where isnull(kod, cast(kedy as date)) = '2026-01-15')",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    {"ISNULL of a text of a length not told and a datetime",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where isnull(kod + '', kedy) = 'x')",
     all,
     "The embedded engine cannot tell the length of the text ISNULL gives, to which the server cuts the datetime put "
     "in its place: nothing of the batch was run.",
     all,
     "The embedded engine cannot tell the length of the text ISNULL gives, to which the server cuts the datetime put "
     "in its place: nothing of the batch was run."},
    {"ISNULL of a number and a datetime",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from zmeny where isnull(suma, kedy) > 1)", all,
     "Implicit conversion from data type datetime to int is not allowed. Use the CONVERT function to run this query.", all,
     "Implicit conversion from data type datetime to int is not allowed. Use the CONVERT function to run this query."},

    // STRING_SPLIT's ordinal is an int: a text compared with it converts to one.
    {"STRING_SPLIT's ordinal compared with a text", "delete from t2 where id in (select ordinal from string_split('a,b', ',', 1) "
     "where ordinal = ' 2')",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    {"STRING_SPLIT's ordinal compared with a text that is no number",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select ordinal from string_split('a,b', ',', 1) where ordinal = '2x')\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value '2x' to data type int.", all,
     "Conversion failed when converting the varchar value '2x' to data type int."},

    // A UNION whose first select takes a derived table's * has that table's columns in their
    // order, typed by their places; one that takes a common table expression's * names its
    // columns (an outer query's column is typed by its own level), and a column of it compared is
    // refused in words.
    {"a column of a UNION of a derived table's * compared with a text that is no number",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select n from (select * from (select id as n from t1) x union select 9) d where n = 'x')",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"an outer query's text column compared with a number through a UNION of a common table expression's *",
     "with c as (select id as n from t2) delete from t1 where id in (select id from zmeny where exists (select 1 from "
     "(select * from c union select 9) d where kod > 999))",
     "t1: t2:1,2,3", "", "t1: t2:1,2,3", ""},
    {"a column of a UNION of a common table expression's * compared",
     "delete from t1 where id = 1;\n"
     "with c as (select id as n from t1) delete from t2 where id in (select n from (select * from c union select 9) d "
     "where n = '2')",
     all,
     "The embedded engine cannot tell the type of n, a column of a UNION whose selects give it types it cannot put "
     "together as the server does, which a comparison of it needs: nothing of the batch was run.",
     all,
     "The embedded engine cannot tell the type of n, a column of a UNION whose selects give it types it cannot put "
     "together as the server does, which a comparison of it needs: nothing of the batch was run."},

    // What the server finds while it compiles the batch: IN of a table's name, a derived table or
    // common table expression that names a column twice, a qualifier of no table.
    {"IN a table's name", "delete from t1 where id = 1\ndelete from t2 where id in t1", all,
     "Incorrect syntax near 't1'.", all, "Incorrect syntax near 't1'."},
    {"a derived table's * naming a column twice",
     "delete from t1 where id = 1\n"
     "delete from t2 where id in (select d.n from (select *, t1.id + 1 as n from t1 join t2 on t2.id = t1.id) d)",
     all, "The column 'id' was specified multiple times for 'd'.", all,
     "The column 'id' was specified multiple times for 'd'."},
    {"a common table expression naming a column twice",
     "delete from t1 where id = 1;\n"
     "with c as (select t1.id, t2.id from t1 join t2 on t2.id = t1.id) delete from t2 where id in (select 1 from c)",
     all, "The column 'id' was specified multiple times for 'c'.", all,
     "The column 'id' was specified multiple times for 'c'."},
    {"a derived table's value of no name", "delete from t1 where id = 1\nselect * from (select 1) d", all,
     "No column name was specified for column 1 of 'd'.", all, "No column name was specified for column 1 of 'd'."},
    {"a derived table's first value of no name, its second named",
     "delete from t1 where id = 1\ndelete from t2 where id in (select x from (select 1, 2 as x) d)", all,
     "No column name was specified for column 1 of 'd'.", all, "No column name was specified for column 1 of 'd'."},
    {"a common table expression's value of no name after a *",
     "delete from t1 where id = 1;\nwith c as (select *, id + 1 from t2) delete from t2 where id in (select id from c)",
     all, "No column name was specified for column 2 of 'c'.", all,
     "No column name was specified for column 2 of 'c'."},
    {"derived tables' values named by an alias, by name = and by a column list",
     "delete from t2 where id in (select n from (select n = 2, 3 'm', id from t1) d) or id in (select k from (select top "
     "1 3 as x, 4 from t1) as e (k, l))",
     "t1:1,2,3 t2:1", "", "t1:1,2,3 t2:1", ""},
    {"a derived table's column list of fewer names than its values",
     "delete from t1 where id = 1\ndelete from t2 where id in (select k from (select 3, 4) e (k))", all,
     "'e' has more columns than were specified in the column list.", all,
     "'e' has more columns than were specified in the column list."},
    {"a table value constructor in FROM",
     "delete from t2 where id in (select n from (values (1, 'a'), (3, 'b')) as v (n, t) where t = 'b')",
     "t1:1,2,3 t2:1,2", "", "t1:1,2,3 t2:1,2", ""},
    {"a table value constructor of a number and a text that is no number",
     "delete from t1 where id = 1\ndelete from t2 where id in (select n from (values (1), ('x')) v (n))\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"a table value constructor with no column list",
     "delete from t1 where id = 1\nselect * from (values (1, 2)) v", all,
     "No column name was specified for column 1 of 'v'.", all, "No column name was specified for column 1 of 'v'."},
    {"a table value constructor of rows of two lengths",
     "delete from t1 where id = 1\nselect * from (values (1, 2), (3)) v (a, b)", all,
     "The number of columns for each row in a table value constructor must be the same.", all,
     "The number of columns for each row in a table value constructor must be the same."},
    // Table hints: a read under NOLOCK may give the committed rows, and ROWLOCK only says what
    // the server locks; a hint that keeps locks, skips rows or fails instead of waiting is
    // refused in words.
    {"NOLOCK and ROWLOCK on the tables read",
     "delete from t2 where id in (select id from zmeny (nolock) where suma > 5) or id in (select z.id from zmeny as z "
     "with (nolock, rowlock) where z.suma = 0)",
     "t1:1,2,3 t2:1", "", "t1:1,2,3 t2:1", ""},
    {"ROWLOCK on the table an UPDATE writes", "update t2 with (rowlock) set id = id + 10 where id = 3",
     "t1:1,2,3 t2:1,2,13", "", "t1:1,2,3 t2:1,2,13", ""},
    {"NOLOCK on the table a DELETE writes", "delete from t1 where id = 1\ndelete from t2 with (nolock) where id = 1",
     all,
     "The NOLOCK and READUNCOMMITTED lock hints are not allowed for target tables of INSERT, UPDATE, DELETE or MERGE "
     "statements.",
     all,
     "The NOLOCK and READUNCOMMITTED lock hints are not allowed for target tables of INSERT, UPDATE, DELETE or MERGE "
     "statements."},
    {"UPDLOCK on a table read", "delete from t1 where id = 1\nselect id from zmeny z with (updlock) where id = 1", all,
     "The embedded engine does not honour the table hint UPDLOCK as the server does: nothing of the batch was run.",
     all, "The embedded engine does not honour the table hint UPDLOCK as the server does: nothing of the batch was run."},
    {"APPLY of a subquery",
     "delete from t1 where id = 1\nselect t2.id, a.n from t2 cross apply (select t2.id + 1 as n) a", all,
     "The embedded engine does not run APPLY of anything but STRING_SPLIT as the server does: nothing of the batch was "
     "run.",
     all,
     "The embedded engine does not run APPLY of anything but STRING_SPLIT as the server does: nothing of the batch was "
     "run."},
    {"a qualifier of no table of the statement", "delete from t1 where id = 1\ndelete from t2 where x.id = 1", all,
     "The multi-part identifier \"x.id\" could not be bound.", all,
     "The multi-part identifier \"x.id\" could not be bound."},

    // ANY, SOME and ALL over a subquery, in the server's three-valued logic.
    {"greater than or equal to all", "delete from t2 where id >= all (select id from t1)", "t1:1,2,3 t2:1,2", "",
     "t1:1,2,3 t2:1,2", ""},
    {"greater than all of no value", "delete from t2 where id > all (select id from t1 where id > 5)", "t1:1,2,3 t2:",
     "", "t1:1,2,3 t2:", ""},
    {"less than any, a NULL among the values", "delete from t2 where id < any (select null union all select 2)",
     "t1:1,2,3 t2:2,3", "", "t1:1,2,3 t2:2,3", ""},
    {"not greater than all, a NULL among the values",
     "delete from t2 where not (id > all (select 1 union all select null))", "t1:1,2,3 t2:2,3", "", "t1:1,2,3 t2:2,3",
     ""},
    {"equal to some text that is no number",
     "delete from t1 where id = 1\ndelete from t2 where id = some (select kod + 'a' from zmeny)\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value '1101a' to data type int.", all,
     "Conversion failed when converting the varchar value '1101a' to data type int."},

    // The engine's own functions are none of the server's: the batch runs none of its statements.
    {"the engine's INSTR", "delete from t1 where id = 1\ndelete from t2 where instr('abc', 'b') = id", all,
     "'instr' is not a recognized built-in function name.", all, "'instr' is not a recognized built-in function name."},
    {"the engine's IFNULL after a change",
     "update t1 set id = id + 10 where id = 3\ninsert into t2 select ifnull(max(id), 0) + 1 from t2", all,
     "'ifnull' is not a recognized built-in function name.", all, "'ifnull' is not a recognized built-in function name."},
    {"the engine's GROUP_CONCAT", "delete from t1 where id = 1\nselect group_concat(kod) from zmeny", all,
     "'group_concat' is not a recognized built-in function name.", all,
     "'group_concat' is not a recognized built-in function name."},

    // The engine's own tables and table-valued functions are no objects of the server's.
    {"the engine's catalog after a change",
     "delete from t1 where id = 1\nselect name from sqlite_master\ndelete from t2 where id = 1", "t1:2,3 t2:1,2,3",
     "Invalid object name 'sqlite_master'.", all, "Invalid object name 'sqlite_master'."},
    {"the engine's JSON_EACH", "delete from t2 where id in (select value from json_each('[1,2]'))", all,
     "Invalid object name 'json_each'.", all, "Invalid object name 'json_each'."},
    {"the engine's pragma table", "delete from t2 where id in (select cid from main.pragma_table_info('t2'))", all,
     "Invalid object name 'main.pragma_table_info'.", all, "Invalid object name 'main.pragma_table_info'."},

    {"a table alias's column named like the engine's catalog",
     "delete from t1 where id = 1\nselect z.sqlite_x from zmeny z", all, "Invalid column name 'sqlite_x'.", all,
     "Invalid column name 'sqlite_x'."},
    {"MAX of two values named with its schema",
     "delete from t1 where id = 1\nupdate t2 set id = dbo.max(id, 10) where id = 3", all,
     "Cannot find either column \"dbo\" or the user-defined function or aggregate \"dbo.max\", or the name is "
     "ambiguous.",
     all,
     "Cannot find either column \"dbo\" or the user-defined function or aggregate \"dbo.max\", or the name is "
     "ambiguous."},
    {"MAX of two values", "delete from t1 where id = 1\nupdate t2 set id = max(id, 10) where id = 3", all,
     "The max function requires 1 argument(s).", all, "The max function requires 1 argument(s)."},
    {"MIN of three values", "delete from t1 where id = 1\nselect min(id, 2, 3) from t2", all,
     "The min function requires 1 argument(s).", all, "The min function requires 1 argument(s)."},

    // A view's columns of expressions are of the types their query gives them.
    {"a view's date column against a text that is no date",
     "delete from t1 where id = 1\ndelete from t2 where id in (select id from v_zmeny where k <= '31.12.2025')\n"
     "delete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", outOfRangeDate, all, outOfRangeDate},
    {"a view's date column against a date", "delete from t2 where id in (select id from v_zmeny where k < '12/31/2025')",
     "t1:1,2,3 t2:2,3", "", "t1:1,2,3 t2:2,3", ""},
    {"a view's sum against a text",
     "delete from t2 where id in (select id from zmeny where kod in (select kod from v_sum where spolu < '90'))",
     "t1:1,2,3 t2:3", "", "t1:1,2,3 t2:3", ""},

    // An error the server finds while it compiles the batch runs none of it: the transfer's
    // first half is not kept, and the COMMIT after it has no transaction.
    {"a transfer with ORDER BY a column a UNION does not select",
     "begin tran\ndelete from t1 where id = 1\nselect id from zmeny union select id from t2 order by suma\n"
     "delete from t2 where id = 1\nGO\ncommit",
     all, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator.\n"
          "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.",
     all, "ORDER BY items must appear in the select list if the statement contains a UNION, INTERSECT or EXCEPT operator."},
    {"a transfer with a UNION of one and two columns",
     "begin tran\ndelete from t1 where id = 1\nselect id from t1 union select id, kod from zmeny\n"
     "delete from t2 where id = 1\nGO\ncommit",
     all, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in "
          "their target lists.\nThe COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.",
     all, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an equal number of expressions in "
          "their target lists."},
    {"a transfer with ORDER BY in a subquery",
     "begin tran\ndelete from t1 where id = 1\nselect id from t1 where id in (select id from t2 order by id)\n"
     "delete from t2 where id = 1\nGO\ncommit",
     all, ORDERED_SUBQUERY "\nThe COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", all, ORDERED_SUBQUERY},
    {"a transfer with ORDER BY in a UNION's operand in parentheses",
     "begin tran\ndelete from t1 where id = 1\nselect id from t1 where id in ((select id from t2 order by id) union select 5)\n"
     "delete from t2 where id = 1\nGO\ncommit",
     all, ORDERED_SUBQUERY "\nThe COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", all, ORDERED_SUBQUERY},
    {"a common table expression after a statement with no ';'",
     "delete from t1 where id = 1\nwith x as (select 2 as n) delete from t2 where id in (select n from x)", all,
     "Incorrect syntax near the keyword 'with'. If this statement is a common table expression, an xmlnamespaces "
     "clause or a change tracking context clause, the previous statement must be terminated with a semicolon.",
     all,
     "Incorrect syntax near the keyword 'with'. If this statement is a common table expression, an xmlnamespaces "
     "clause or a change tracking context clause, the previous statement must be terminated with a semicolon."},

    // INSERT ... SELECT types its UNION as the SELECT alone does: the text takes the number's type.
    {"INSERT of a UNION of a text and a number",
     "delete from t1 where id = 1\ninsert into t2 select 'x' union select 5\ndelete from t1 where id = 2",
     "t1:2,3 t2:1,2,3", "Conversion failed when converting the varchar value 'x' to data type int.", all,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    // A text compared with a datetime is rounded to its 1/300 s: .999 is the next midnight.
    {"the last millisecond of a year",
     "insert into zmeny values (4, '2026-01-01', 1, '1104', 0, 0)\n"
     "delete from t2 where id in (select id - 2 from zmeny where kedy <= '2025-12-31 23:59:59.999')",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    // @@ERROR is the number of the statement before's error.
    {"@@ERROR after a duplicate key",
     "delete from t2 where id = 1\ninsert into t1 values (1)\ndelete from t2 where id = @@error - 2624",
     "t1:1,2,3 t2:2", duplicateKey, all, duplicateKey},
    // Decimal and money to 15 significant digits exactly: a number of more, or a result of more,
    // is refused in words (the server holds 38 digits; its money overflows beyond
    // 922,337,203,685,477.5807), never kept as a nearer double.
    {"a 17-digit money product",
     "delete from t1 where id = 1\nupdate zmeny set cena = 12345678901234567.89 * 3 where id = 1\n"
     "delete from t2 where id = 1",
     all, wideNumber("12345678901234567.89"), all, wideNumber("12345678901234567.89")},
    {"35 nines plus 0.01",
     "delete from t1 where id = 1\ndelete from t2 where id in "
     "(select 1 where cast(99999999999999999999999999999999999.999 as decimal(38,3)) + 0.01 > 0)",
     all, wideNumber("99999999999999999999999999999999999.999"), all,
     wideNumber("99999999999999999999999999999999999.999")},
    // A quotient of decimals is cut to the scale the server gives it: 2 / 3.0 is 0.666666.
    {"a quotient's scale",
     "delete from t1 where id = 1\ndelete from t2 where id in (select 2 where 2 / 3.0 = 0.666666)\n"
     "delete from t2 where id in (select 3 where 1.0 / 3 * 3 = 0.999999999999)",
     "t1:2,3 t2:1", "", "t1:2,3 t2:1", ""},
    // A quotient of decimals whose types the statement does not tell (a CASE) has the scale the
    // server gives it only where it is exact to 6 decimals; any other is refused in words.
    {"a CASE of decimals divided by 3",
     "delete from t1 where id = 1\ndelete from t2 where id in "
     "(select 2 where case when 1 = 1 then 10.0 else 20.0 end / 3 = 3.333333333333)\ndelete from t2 where id = 3",
     "t1:2,3 t2:1,2,3", untypedQuotient, all, rolledBack(untypedQuotient)},
    {"a CASE of decimals divided exactly",
     "delete from t1 where id = 1\ndelete from t2 where id in "
     "(select 2 where case when 1 = 1 then 6.0 else 9.0 end / 3 = 2)",
     "t1:2,3 t2:1,3", "", "t1:2,3 t2:1,3", ""},
    // SUM adds decimals exactly: a total of 20 digits is refused, money's beyond its range is its
    // overflow; AVG of a decimal has at least 6 decimals, cut, as has sum(x) / sum(y).
    {"a SUM of 20 digits",
     "delete from t1 where id = 1\ndelete from t2 where id in (select 1 where (select sum(x) from "
     "(select cast(999999999999999 as decimal(38,5)) as x union all select 0.00001) d) > 999999999999999)\n"
     "delete from t2 where id = 2",
     "t1:2,3 t2:1,2,3", beyondDigits, all, rolledBack(beyondDigits)},
    {"a SUM of money beyond its range",
     "update zmeny set cena = 900000000000000 where id < 3\n"
     "delete from t2 where id in (select 1 where (select sum(cena) from zmeny) > 0)\ndelete from t1 where id = 1",
     "t1:2,3 t2:1,2,3", "Arithmetic overflow error converting expression to data type money.", all,
     "Arithmetic overflow error converting expression to data type money."},
    {"an AVG of decimals and a quotient of SUMs",
     "delete from t2 where id in (select 1 where (select avg(cast(cena as decimal(10,2))) from zmeny) = 63.166666)\n"
     "delete from t2 where id in (select 2 where (select sum(cast(cena as decimal(10,2))) / "
     "sum(cast(suma as decimal(10,2))) from zmeny) = 15.791666)\n"
     "delete from t2 where id in (select 3 where (select sum(cena) from zmeny) = 189.5)",
     "t1:1,2,3 t2:", "", "t1:1,2,3 t2:", ""},
    {"a money product of 16 digits",
     "delete from t1 where id = 1\nupdate zmeny set cena = 123456789.1234 where id = 1\n"
     "update zmeny set cena = cena * 7301 where id = 1\ndelete from t2 where id = 1",
     "t1:2,3 t2:1,2,3", beyondDigits, all, rolledBack(beyondDigits)},

    // A number converted to a text too short for it is the server's error, never cut: a
    // decimal's and money's 8115, a whole number's '*' in a varchar; the statement alone fails.
    {"a decimal cast to a too short varchar",
     "delete from t1 where id = 1\ndelete from t2 where cast(1234567.89 as varchar(5)) = '12345'\n"
     "delete from t1 where id = 2",
     "t1:3 t2:1,2,3", "Arithmetic overflow error converting numeric to data type varchar.", all,
     "Arithmetic overflow error converting numeric to data type varchar."},
    {"money and an int cast to a too short varchar",
     "delete from t2 where id = 1 and cast(1234567 as varchar(5)) = '*'\n"
     "update zmeny set kod = cast(cena * 1000000 as varchar(5)) where id = 1\ndelete from t1 where id = 1",
     "t1:2,3 t2:2,3", "Arithmetic overflow error converting expression to data type varchar.", all,
     "Arithmetic overflow error converting expression to data type varchar."},
    // ROUND gives its argument's type: 999.9 is a decimal(4,1), which cannot hold 1000.0.
    {"ROUND beyond its argument's type",
     "delete from t1 where id = 1\ndelete from t2 where round(999.9, 0) = 1000\n"
     "delete from t2 where id = 1 and round(999.4, 0) = 999",
     "t1:2,3 t2:2,3", "Arithmetic overflow error converting expression to data type numeric.", all,
     "Arithmetic overflow error converting expression to data type numeric."},
    // A decimal's text has its type's scale: 4.50 of a decimal(10,2), not 4.5.
    {"a decimal's text",
     "update zmeny set kod = cast(cast(cena as decimal(10,2)) as varchar(10)) where id = 1\n"
     "delete from t2 where id in (select 1 from zmeny where kod = '4.50')\n"
     "delete from t2 where id = 2 and 'Suma: ' + cast(cast(1234.5 as numeric(10,2)) as varchar(20)) = 'Suma: 1234.50'",
     "t1:1,2,3 t2:3", "", "t1:1,2,3 t2:3", ""},
    // ISNULL is of its first argument's type: money, so 2.34567 is 2.3457.
    {"ISNULL of money and a decimal",
     "delete from t2 where id = 2 and isnull((select max(cena) from zmeny where id = 9), 2.34567) = 2.3457",
     "t1:1,2,3 t2:1,3", "", "t1:1,2,3 t2:1,3", ""},
    // @@ERROR is the server's number: 547 after a CHECK constraint, 2601 after a unique index.
    {"@@ERROR after a CHECK constraint",
     "delete from ck\ninsert into ck values (1, 'x', 1)\ndelete from t2 where id = @@error - 544", "t1:1,2,3 t2:1,2",
     "The INSERT statement conflicted with the CHECK constraint \"kod <> 'x'\".", all,
     "The INSERT statement conflicted with the CHECK constraint \"kod <> 'x'\"."},
    {"@@ERROR after a unique index",
     "delete from ck\ninsert into ck values (1, 'a', 5)\ninsert into ck values (2, 'b', 5)\n"
     "delete from t2 where id = @@error - 2598",
     "t1:1,2,3 t2:1,2", "Cannot insert duplicate key row in object 'ck' with unique index 'ck_cislo'.", all,
     "Cannot insert duplicate key row in object 'ck' with unique index 'ck_cislo'."},

    // What the server runs and the engine does not: the batch is refused whole, not run in part.
    {"RAND", "delete from t1 where id = 1\nupdate t2 set id = id + floor(rand())", all,
     "The embedded engine does not give RAND's numbers as the server does: nothing of the batch was run.", all,
     "The embedded engine does not give RAND's numbers as the server does: nothing of the batch was run."},
    {"control of flow", "delete from t1 where id = 1\nif @@trancount > 0 commit", all,
     "The embedded engine does not run T-SQL's IF statement: nothing of the "
     "batch was run.",
     all,
     "The embedded engine does not run T-SQL's IF statement: nothing of the "
     "batch was run."},

    // A refusal while the batch runs ends it and rolls its transaction back: the transfer's
    // first half is not kept by the COMMIT after it.
    {"a transfer whose second statement is refused",
     "update zmeny set cena = 123456789.1234 where id = 1\nbegin tran\ndelete from t1 where id = 1\n"
     "update zmeny set cena = cena * 7301 where id = 1\ndelete from t2 where id = 1\ncommit tran",
     all, endedInside(rolledBack(beyondDigits)), all, rolledBack(beyondDigits)},
    // ALTER TABLE is one statement: the table a view reads is altered with its rows, identity
    // and computed columns; one that fails leaves the table as it was.
    {"ALTER COLUMN of a table a view reads",
     "alter table zmeny alter column kod varchar(20)\n"
     "delete from t2 where id in (select id from v_zmeny where s = '0')\n"
     "delete from t1 where id in (select id from zmeny where kod = '1103')\n"
     "alter table zmeny alter column kod varchar(10)",
     "t1:1,2 t2:1,3", "", "t1:1,2 t2:1,3", ""},
    {"a failed ALTER COLUMN",
     "alter table zmeny alter column kod varchar(3)\ninsert into zmeny values (4, '2026-02-01', 1, '11040', 0, 0)\n"
     "delete from t1 where id in (select id - 3 from zmeny where kod = '11040')",
     "t1:2,3 t2:1,2,3", "String or binary data would be truncated.", all,
     "String or binary data would be truncated."},
    {"DROP COLUMN of a column a computed column reads",
     "alter table riadky drop column mnozstvo\ndelete from t2 where id in (select id from riadky where spolu < '50')",
     "t1:1,2,3 t2:2,3", computedReadsDropped, all, computedReadsDropped},
    {"DROP COLUMN of a column and one that is not there",
     "alter table zmeny drop column hotovo, neexistuje\ndelete from t1 where id in (select id from zmeny where hotovo = 1)",
     "t1:2,3 t2:1,2,3", "ALTER TABLE DROP COLUMN failed because column 'neexistuje' does not exist in table 'zmeny'.", all,
     "ALTER TABLE DROP COLUMN failed because column 'neexistuje' does not exist in table 'zmeny'."},
    {"an identity after ALTER COLUMN",
     "insert into nr (a) values (1)\ninsert into nr (a) values (2)\ndelete from nr where a = 2\n"
     "alter table nr alter column a bigint not null\ninsert into nr (a) values (3)\n"
     "delete from t2 where id = (select max(id) from nr)\nalter table nr alter column a int not null",
     "t1:1,2,3 t2:1,2", "", "t1:1,2,3 t2:1,2", ""},
    // A column a computed column reads keeps its type (5074, then 4922); the batch goes on.
    {"ALTER COLUMN of a column a computed column reads",
     "alter table riadky alter column mnozstvo bigint\n"
     "delete from t2 where id in (select id from riadky where spolu < '50')",
     "t1:1,2,3 t2:2,3", computedReads, all, computedReads},
    // The rows of a VALUES are typed together: a text among numbers converts to the number's
    // type, and one that is no number ends the batch and its transaction.
    {"a VALUES of a text and a number in one column",
     "begin tran\ndelete from t1 where id = 1\ninsert into zmeny (id, kod) values (4, 'A'), (5, 7)\n"
     "delete from t2 where id in (select id - 3 from zmeny)\ncommit tran",
     all, "Conversion failed when converting the varchar value 'A' to data type int.", all,
     "Conversion failed when converting the varchar value 'A' to data type int."},
    // A date among them makes the column a date: a text that is no date ends the batch.
    {"a VALUES of a text and a date in one column",
     "begin tran\ndelete from t1 where id = 1\ninsert into zmeny (id, kod) values (4, 'A'), (5, getdate())\n"
     "delete from t2 where id in (select id - 3 from zmeny)\ncommit tran",
     all, noDate, all, noDate},
    // A key's column takes no NULL (515); the batch goes on.
    {"NULL into a key",
     "delete from t1 where id = 1\ninsert into t1 values (null)\ndelete from t2 where id = 1",
     "t1:2,3 t2:2,3", "Cannot insert the value NULL into column 'id', table 't1'; column does not allow nulls. INSERT fails.",
     all, "Cannot insert the value NULL into column 'id', table 't1'; column does not allow nulls. INSERT fails."},

    // A computed column computes as the same expression in a query: a decimal times money is a
    // decimal of scale 6 (12.600000), money times 0.2 one of scale 5 (0.84000), each found by
    // its value.
    {"computed columns of decimals and money",
     "delete from t1 where id in (select id from ceny where spolu = 12.6)\n"
     "delete from t2 where id in (select id from ceny where d = 0.84)",
     "t1:2,3 t2:2,3", "", "t1:2,3 t2:2,3", ""},
    // A value an identity gave stays taken after a rollback, an ALTER COLUMN of its table in the
    // transaction too.
    {"an identity after an ALTER COLUMN rolled back",
     "begin tran\ninsert into nr (a) values (1)\ninsert into nr (a) values (2)\nalter table nr alter column a bigint not null\n"
     "rollback\ninsert into nr (a) values (3)\ninsert into t2 select id + 10 from nr",
     "t1:1,2,3 t2:1,2,3,13", "", "t1:1,2,3 t2:1,2,3,13", ""},
    // A view's own query is ordered only with TOP, OFFSET or FOR XML (1033).
    {"ORDER BY in a view", "create view v_poradie as select id from t1 order by id", all, ORDERED_SUBQUERY, all,
     ORDERED_SUBQUERY},
    // A unique key holds one NULL as it holds one of any value: a unique index (2601), a UNIQUE
    // constraint (2627), and CREATE UNIQUE INDEX over two (1505).
    {"NULL twice in a unique index",
     "delete from ck\ninsert into ck (id, kod) values (1, 'a')\ninsert into ck (id, kod) values (2, 'b')\n"
     "insert into t2 select count(*) + 10 from ck",
     "t1:1,2,3 t2:1,2,3,11", "Cannot insert duplicate key row in object 'ck' with unique index 'ck_cislo'.", all,
     "Cannot insert duplicate key row in object 'ck' with unique index 'ck_cislo'."},
    {"NULL twice under a UNIQUE constraint",
     "create table t9 (id int primary key, kod varchar(5) unique)\ninsert into t9 values (1, null)\n"
     "insert into t9 values (2, null)\ninsert into t2 select count(*) + 10 from t9\ndrop table t9",
     "t1:1,2,3 t2:1,2,3,11", "Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object 't9'.", all,
     "Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object 't9'."},
    {"a unique index over two NULLs",
     "create table t9 (a int)\ninsert into t9 values (null)\ninsert into t9 values (null)\n"
     "create unique index t9_a on t9 (a)\ninsert into t9 values (null)\ninsert into t2 select count(*) + 10 from t9\n"
     "drop table t9",
     "t1:1,2,3 t2:1,2,3,13",
     "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 't9' and the "
     "index name 't9_a'.",
     all,
     "The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for the object name 't9' and the "
     "index name 't9_a'."},
    // A decimal or money given to a function of texts is written with its type's scale.
    {"a decimal's and money's text in functions of texts",
     "delete from t1 where id in (select id from ceny where ltrim(rtrim(mnozstvo)) = '3.00' and len(mnozstvo) = 4)\n"
     "delete from t2 where id in (select id from zmeny where rtrim(cena) + '' = '4.50')",
     "t1:2,3 t2:2,3", "", "t1:2,3 t2:2,3", ""},
};

// The main database of the tool's folder, for a connection of the test's own.
sql::ConnectionSettings toolDatabase(const QString &folder)
{
    sql::ConnectionSettings s;
    s.engine = QStringLiteral("sqlite");
    s.dataSource = QDir(folder).filePath(QStringLiteral("objednavky.db"));
    s.instance = QStringLiteral("test");
    return s;
}

// The tool as a process on a folder of its own: `setup`, which must run without a word, then
// `script`. What the tool printed, its exit status and what `read` finds in its database after.
struct ToolRun {
    QString out;
    int status = -1;
    QString read;
};
void runTool(const QString &folder, const QString &setup, const QString &script,
             const std::function<QString(sql::Connection &)> &read, ToolRun &run)
{
    const QString made = tsqlProcess(folder, setup);
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    run.out = tsqlProcess(folder, script, &run.status);
    sql::Connection c(toolDatabase(folder));
    ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
    run.read = read(c);
}

QString errorLines(const QString &out)
{
    QStringList errors;
    for (const QString &line : out.split(u'\n'))
        if (line.startsWith(QStringLiteral("ERROR: ")))
            errors << line.mid(7);
    return errors.join(u'\n');
}

TEST_F(ServerScriptsTest, ScriptsAsTheServerRunsThem)
{
    // The program's statement path on the demo office's database.
    ASSERT_NE(G_SHELL, nullptr);
    ASSERT_TRUE(G_SHELL->STMTEXEC(tables, false)) << G_SHELL->poslednaChyba().text().toStdString();
    ASSERT_TRUE(G_SHELL->COMMIT());
    for (const QString &view : views) {
        ASSERT_TRUE(G_SHELL->STMTEXEC(view, false)) << G_SHELL->poslednaChyba().text().toStdString();
        ASSERT_TRUE(G_SHELL->COMMIT());
    }

    QTemporaryDir dir;
    int k = 0;
    for (const Script &c : scripts) {
        SCOPED_TRACE(c.what);
        const QString script = QString::fromUtf8(c.text);

        // The tool, on a folder of its own.
        ToolRun tool;
        ASSERT_NO_FATAL_FAILURE(runTool(dir.filePath(QStringLiteral("o%1").arg(++k)),
                                        tables + QStringLiteral("GO\n") + views.join(QStringLiteral("\nGO\n"))
                                            + QStringLiteral("\nGO\n") + rows,
                                        script, kept, tool));
        EXPECT_EQ(errorLines(tool.out).toStdString(), std::string(c.toolError)) << tool.out.toStdString();
        EXPECT_EQ(tool.read.toStdString(), std::string(c.toolRows)) << "the tool";

        // The program: its statement path, then the shell's COMMIT or ROLLBACK.
        ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("set xact_abort off\n") + rows, false))
            << G_SHELL->poslednaChyba().text().toStdString();
        ASSERT_TRUE(G_SHELL->COMMIT());
        const bool ok = G_SHELL->STMTEXEC(script, false);
        EXPECT_EQ(G_SHELL->poslednaChyba().message.toStdString(), std::string(c.programError));
        EXPECT_EQ(ok, !*c.programError);
        if (ok)
            EXPECT_TRUE(G_SHELL->COMMIT());
        else
            EXPECT_TRUE(G_SHELL->ROLLBACK());
        ASSERT_NE(G_READ_CONNECTION, nullptr);
        EXPECT_EQ(kept(*G_READ_CONNECTION).toStdString(), std::string(c.programRows)) << "the program";
    }
    EXPECT_TRUE(presenter_.boxes().empty());
}

// A view's and a computed column's types follow every change of what they read, batch by batch
// as an administrator runs them: ALTER VIEW, a column a computed column reads altered between
// the computed column's drop and its making again (the ALTER alone is refused, as the server
// refuses it), and a table dropped and made again under a view. Each check compares a column with a text,
// which converts to the column's type: as a text '50' < '6', as a number 50 > 6.
TEST_F(ServerScriptsTest, TypesFollowEveryChangeOfWhatTheyRead)
{
    const QString setup = QStringLiteral("create table p (id int primary key, kod int, znak as isnull(kod, 0))\n"
                                         "insert into p (id, kod) values (1, 5)\ninsert into p (id, kod) values (2, 50)");
    const QStringList made = {tables, views.at(1), setup, QStringLiteral("create view vp as select id, isnull(kod, 0) as k from p"),
                              rows};
    struct Step {
        const char *change; // a batch of its own, or none
        const char *check;  // a select of ids, or none
        const char *result; // what the tool prints
    };
    const Step steps[] = {
        {"", "select kod as id from v_sum where spolu < '10' order by kod", "id\n1101"},
        {"alter view v_sum as select kod, cast(sum(suma) as varchar(10)) as spolu from zmeny group by kod",
         "select kod as id from v_sum where spolu < '10' order by kod", "id\n1102"},
        {"alter view chyba as select 1 as x", "", "ERROR: Invalid object name 'chyba'."},
        {"", "select id from p where znak < '6' order by id", "id\n1"},
        {"alter table p alter column kod varchar(10)", "select id from p where znak < '6' order by id",
         "ERROR: The column 'znak' is dependent on column 'kod'. ALTER TABLE ALTER COLUMN kod failed because one or more "
         "objects access this column.\nid\n1"},
        {"alter table p drop column znak\nalter table p alter column kod varchar(10)\nalter table p add znak as isnull(kod, 0)",
         "select id from p where znak < '6' order by id", "id\n1\n2"},
        {"", "select id from vp where k < '6' order by id", "id\n1\n2"},
        {"drop table p\ncreate table p (id int primary key, kod int)\ninsert into p values (1, 5)\ninsert into p values (2, 50)",
         "select id from vp where k < '6' order by id", "id\n1"},
    };

    // The tool, all of it as one script of batches.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("o"));
    const QString built = tsqlProcess(folder, made.join(QStringLiteral("\nGO\n")));
    ASSERT_TRUE(built.isEmpty()) << built.toStdString();
    QStringList script, expected;
    for (const Step &step : steps) {
        for (const char *batch : {step.change, step.check})
            if (*batch)
                script << QString::fromUtf8(batch);
        expected << QString::fromUtf8(step.result);
    }
    EXPECT_EQ(tsqlProcess(folder, script.join(QStringLiteral("\nGO\n"))).toStdString(),
              expected.join(u'\n').toStdString());

    // The program: each batch through its statement path and the shell's COMMIT.
    for (const QString &batch : made) {
        ASSERT_TRUE(G_SHELL->STMTEXEC(batch, false)) << G_SHELL->poslednaChyba().text().toStdString();
        ASSERT_TRUE(G_SHELL->COMMIT());
    }
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        QStringList out;
        if (*step.change) {
            if (G_SHELL->STMTEXEC(QString::fromUtf8(step.change), false)) {
                EXPECT_TRUE(G_SHELL->COMMIT());
            } else {
                out << QStringLiteral("ERROR: ") + G_SHELL->poslednaChyba().message;
                EXPECT_TRUE(G_SHELL->ROLLBACK());
            }
        }
        if (*step.check) {
            sql::Select s(*G_READ_CONNECTION, QString::fromUtf8(step.check));
            ASSERT_TRUE(s.execute()) << s.errorInfo().message.toStdString();
            out << s.fieldName(1);
            for (int r = 1; r <= s.recCount(); ++r) {
                s.goTo(r);
                out << s.value(1).toString().trimmed();
            }
        }
        EXPECT_EQ(out.join(u'\n').toStdString(), std::string(step.result));
    }
    EXPECT_TRUE(presenter_.boxes().empty());
}

// A caller that commits after a statement the engine refused (and after more work) stores
// nothing and is told so: the refusal rolled the transaction back, and what came after it is
// no whole either.
TEST_F(ServerScriptsTest, ACommitAfterARefusalStoresNothing)
{
    ASSERT_TRUE(G_SHELL->STMTEXEC(tables, false)) << G_SHELL->poslednaChyba().text().toStdString();
    ASSERT_TRUE(G_SHELL->STMTEXEC(rows, false)) << G_SHELL->poslednaChyba().text().toStdString();
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("update zmeny set cena = 123456789.1234 where id = 1"), false));
    ASSERT_TRUE(G_SHELL->COMMIT());
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("delete from t1 where id = 1"), false));
    EXPECT_FALSE(G_SHELL->STMTEXEC(QStringLiteral("update zmeny set cena = cena * 7301 where id = 1"), false));
    EXPECT_EQ(G_SHELL->poslednaChyba().message.toStdString(), std::string(rolledBack(beyondDigits)));
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("delete from t2 where id = 1"), false));
    EXPECT_FALSE(G_SHELL->COMMIT());
    const std::vector<QString> boxes = presenter_.captionsAndTexts();
    EXPECT_NE(std::find(boxes.cbegin(), boxes.cend(), QStringLiteral("Chyba pri zápise: Zmeny sa do databázy neuložili.")),
              boxes.cend());
    EXPECT_EQ(kept(*G_READ_CONNECTION).toStdString(), std::string(all));
    // The next work is stored as usual.
    ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("delete from t2 where id = 3"), false));
    EXPECT_TRUE(G_SHELL->COMMIT());
    EXPECT_EQ(kept(*G_READ_CONNECTION).toStdString(), "t1:1,2,3 t2:1,2");
}

// A transfer split over batches, as an administrator writes it for the server: the debit and
// BEGIN TRAN in the first, the credit and COMMIT in the last. Where the engine refuses a
// statement of a batch between them that the server would have run (while it runs, before any
// of its batch runs, a FOREIGN KEY), the server would keep the whole transfer; the engine
// keeps none of it: the transaction is rolled back and stays to be ended, the credit is refused,
// and the COMMIT says that nothing was stored. Never the credit alone in autocommit.
TEST_F(ServerScriptsTest, AScriptNeverKeepsHalfATransaction)
{
    const QString accounts = QStringLiteral("create table ucty (id int primary key, zostatok money)");
    const QString balances = QStringLiteral("delete from ucty\ninsert into ucty values (1, 5000)\n"
                                            "insert into ucty values (2, 123456789.1234)\ninsert into ucty values (3, 0)");
    const QString debit = QStringLiteral("begin tran\nupdate ucty set zostatok = zostatok - 1000 where id = 1");
    const QString credit = QStringLiteral("update ucty set zostatok = zostatok + 1000 where id = 3\ncommit");
    const auto stored = [](sql::Connection &c) {
        sql::Select s(c, QStringLiteral("select id, zostatok from ucty order by id"));
        if (!s.execute())
            return s.errorInfo().message;
        QStringList out;
        for (int r = 1; r <= s.recCount(); ++r) {
            s.goTo(r);
            out << s.value(1).toString() + u':' + QString::number(s.value(2).toDouble(), 'f', 2);
        }
        return out.join(u' ');
    };
    constexpr const char *untouched = "1:5000.00 2:123456789.12 3:0.00";
    const std::string commitRefused = "The transaction was rolled back by an error before this COMMIT: nothing of it "
                                      "was stored.";
    const std::string writeRefused = "The current transaction cannot be committed and cannot support operations that "
                                     "write to the log file. Roll back the transaction.";
    const struct {
        const char *what;
        const char *between; // the batch between the debit and the credit
        const char *refusal;
    } cases[] = {
        {"refused while it runs", "update ucty set zostatok = zostatok * 7301 where id = 2", rolledBack(beyondDigits)},
        {"refused by the tool before it runs",
         "if exists (select 1 from ucty where id = 2) update ucty set zostatok = zostatok + 1 where id = 2",
         rolledBack("The embedded engine does not run T-SQL's IF statement: nothing of the batch was run.")},
        {"refused while its batch is compiled", "set dateformat dmy\nupdate ucty set zostatok = zostatok + 1 where id = 2",
         rolledBack("The embedded engine does not run SET dateformat dmy as the server does: nothing of the batch was "
                    "run.")},
        {"a foreign key alone in its batch", "create table pohyby (id int primary key, ucet int references ucty (id))",
         rolledBack(noForeignKeys)},
    };

    ASSERT_TRUE(G_SHELL->STMTEXEC(accounts, false)) << G_SHELL->poslednaChyba().text().toStdString();
    ASSERT_TRUE(G_SHELL->COMMIT());
    QTemporaryDir dir;
    int k = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString between = QString::fromUtf8(c.between);

        // The tool, as a process: the script's batches at GO.
        ToolRun tool;
        ASSERT_NO_FATAL_FAILURE(runTool(dir.filePath(QStringLiteral("o%1").arg(++k)), accounts + QStringLiteral("\nGO\n") + balances,
                                        QStringList{debit, between, credit}.join(QStringLiteral("\nGO\n")), stored, tool));
        EXPECT_EQ(tool.status, 1);
        EXPECT_EQ(errorLines(tool.out).toStdString(), std::string(c.refusal) + '\n' + writeRefused + '\n' + commitRefused)
            << tool.out.toStdString();
        EXPECT_EQ(tool.read.toStdString(), untouched) << "the tool";

        // The program: each batch through its statement path, the shell's COMMIT at the end.
        ASSERT_TRUE(G_SHELL->STMTEXEC(balances, false)) << G_SHELL->poslednaChyba().text().toStdString();
        ASSERT_TRUE(G_SHELL->COMMIT());
        EXPECT_TRUE(G_SHELL->STMTEXEC(debit, false)) << G_SHELL->poslednaChyba().text().toStdString();
        EXPECT_FALSE(G_SHELL->STMTEXEC(between, false));
        EXPECT_EQ(G_SHELL->poslednaChyba().message.toStdString(), std::string(c.refusal));
        EXPECT_FALSE(G_SHELL->STMTEXEC(credit, false));
        EXPECT_FALSE(G_SHELL->COMMIT());
        EXPECT_EQ(stored(*G_READ_CONNECTION).toStdString(), untouched) << "the program";
        // The next work is stored as usual.
        ASSERT_TRUE(G_SHELL->STMTEXEC(QStringLiteral("update ucty set zostatok = 1 where id = 3"), false))
            << G_SHELL->poslednaChyba().text().toStdString();
        EXPECT_TRUE(G_SHELL->COMMIT());
        EXPECT_EQ(stored(*G_READ_CONNECTION).toStdString(), "1:5000.00 2:123456789.12 3:1.00");
    }
}

// The server's refusal (5074, then 4922) of ALTER TABLE's ALTER or DROP COLUMN of a column the
// object depends on.
std::string dependentOn(const char *verb, const char *object, const char *name, const char *column)
{
    return QStringLiteral("The %1 '%2' is dependent on column '%3'. ALTER TABLE %4 COLUMN %3 failed because one or "
                          "more objects access this column.")
        .arg(QLatin1String(object), QLatin1String(name), QLatin1String(column), QLatin1String(verb))
        .toStdString();
}

// A change of a table's columns and a write after it, each a batch with the server's error it
// must give (empty: none; no write where it is empty), on a table `setup` makes; `check`, a
// select of one value, must then give `value`.
struct GuardCase {
    const char *what;
    const char *setup;
    const char *change;
    std::string changeError;
    const char *write;
    std::string writeError;
    const char *check;
    const char *value;
};

// The case through the tool as a process (each batch at GO), then through the program's
// statement path, each batch followed by the shell's COMMIT or ROLLBACK.
void batchesOnBothPaths(const QString &folder, const GuardCase &c)
{
    const std::pair<const char *, std::string> batches[] = {{c.change, c.changeError}, {c.write, c.writeError}};
    const QString made = tsqlProcess(folder, QString::fromUtf8(c.setup));
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    QStringList script, expected;
    for (const auto &[text, error] : batches) {
        if (!*text)
            continue;
        script << QString::fromUtf8(text);
        if (!error.empty())
            expected << QStringLiteral("ERROR: ") + QString::fromStdString(error);
    }
    script << QString::fromUtf8(c.check);
    expected << QString::fromUtf8(c.check).section(u' ', 3, 3) << QString::fromUtf8(c.value);
    EXPECT_EQ(tsqlProcess(folder, script.join(QStringLiteral("\nGO\n"))).toStdString(), expected.join(u'\n').toStdString());

    ASSERT_TRUE(G_SHELL->STMTEXEC(QString::fromUtf8(c.setup), false)) << G_SHELL->poslednaChyba().text().toStdString();
    ASSERT_TRUE(G_SHELL->COMMIT());
    for (const auto &[text, error] : batches) {
        if (!*text)
            continue;
        const bool ok = G_SHELL->STMTEXEC(QString::fromUtf8(text), false);
        EXPECT_EQ(ok ? std::string() : G_SHELL->poslednaChyba().message.toStdString(), error) << text;
        if (ok)
            EXPECT_TRUE(G_SHELL->COMMIT());
        else
            EXPECT_TRUE(G_SHELL->ROLLBACK());
    }
    sql::Select s(*G_READ_CONNECTION, QString::fromUtf8(c.check));
    ASSERT_TRUE(s.execute()) << s.errorInfo().message.toStdString();
    ASSERT_EQ(s.recCount(), 1);
    s.goTo(1);
    EXPECT_EQ(s.value(1).toString().toStdString(), c.value) << "the program";
}

// ALTER COLUMN of a column that a key, a UNIQUE constraint, a CHECK, a DEFAULT, an index, a
// computed column or an identity guards: the server refuses it (5074, then 4922) and changes
// nothing, or keeps the guard whole where it allows the change (a varchar widened under a UNIQUE
// or a CHECK, a default's column keeping its type, an identity widened); a later write meets the
// guard. A computed column's own type is no ALTER's to change (4928).
TEST_F(ServerScriptsTest, AnAlterNeverDropsWhatGuardsAColumn)
{
    const auto dependent = [](const char *object, const char *name, const char *column) {
        return dependentOn("ALTER", object, name, column);
    };
    const std::string duplicate = "Violation of UNIQUE KEY constraint. Cannot insert duplicate key in object '%1'.";
    const auto duplicateIn = [&](const char *table) { return QString::fromStdString(duplicate).arg(QLatin1String(table)).toStdString(); };
    const auto checked = [](const char *condition) {
        return std::string("The INSERT statement conflicted with the CHECK constraint \"") + condition + "\".";
    };
    const GuardCase cases[] = {
        {"a key widened", "create table k (id varchar(5) primary key, a int)\ninsert into k values ('1', 1)",
         "alter table k alter column id varchar(10)", dependent("object", "PK__k", "id"), "insert into k values ('1', 2)",
         duplicateIn("k"), "select count(*) as n from k", "1"},
        {"a key of a named constraint", "create table k2 (id int not null, a int, constraint k2_kluc primary key (id))",
         "alter table k2 alter column id bigint not null", dependent("object", "k2_kluc", "id"), "", "",
         "select count(*) as n from k2", "0"},
        {"a unique varchar widened", "create table u (id int primary key, kod varchar(5) unique)\ninsert into u values (1, 'a')",
         "alter table u alter column kod varchar(10)", "", "insert into u values (2, 'a')", duplicateIn("u"),
         "select count(*) as n from u", "1"},
        {"a unique column of another type", "create table u2 (id int primary key, kod varchar(5) unique)",
         "alter table u2 alter column kod char(10)", dependent("object", "UQ__u2", "kod"), "", "",
         "select count(*) as n from u2", "0"},
        {"a checked number widened", "create table c (id int primary key, suma numeric(10,2) check (suma >= 0))",
         "alter table c alter column suma numeric(12,2)", dependent("object", "CK__c__suma", "suma"),
         "insert into c values (1, -50)", checked("suma >= 0"), "select count(*) as n from c", "0"},
        {"a checked varchar widened", "create table c2 (id int primary key, kod varchar(5) check (kod <> 'x'))",
         "alter table c2 alter column kod varchar(10)", "", "insert into c2 values (1, 'x')", checked("kod <> 'x'"),
         "select count(*) as n from c2", "0"},
        {"a default's column keeping its type", "create table d (id int primary key, kedy datetime default getdate())",
         "alter table d alter column kedy datetime", "", "insert into d (id) values (1)", "",
         "select count(*) as n from d where kedy is not null", "1"},
        {"a default's column of another type", "create table d2 (id int primary key, kedy datetime default getdate())",
         "alter table d2 alter column kedy smalldatetime", dependent("object", "DF__d2__kedy", "kedy"),
         "insert into d2 (id) values (1)", "", "select count(*) as n from d2 where kedy is not null", "1"},
        {"an identity widened", "create table n (id int identity, a int not null)\ninsert into n (a) values (1)\n"
         "insert into n (a) values (2)",
         "alter table n alter column id bigint", "", "insert into n (a) values (3)", "", "select max(id) as m from n", "3"},
        {"an identity of the key", "create table n2 (id int identity primary key, a int)",
         "alter table n2 alter column id bigint", dependent("object", "PK__n2", "id"), "insert into n2 (a) values (1)", "",
         "select max(id) as m from n2", "1"},
        {"an indexed number", "create table x (id int primary key, kod int)\ncreate index x_kod on x (kod)",
         "alter table x alter column kod bigint", dependent("index", "x_kod", "kod"), "", "",
         "select count(*) as n from x", "0"},
        {"a number a computed column reads",
         "create table cc (id int primary key, mnozstvo int, cena int, spolu as mnozstvo * cena)\n"
         "insert into cc values (1, 2, 20)",
         "alter table cc alter column mnozstvo bigint", dependent("column", "spolu", "mnozstvo"), "", "",
         "select spolu as n from cc", "40"},
        {"a varchar a computed column reads widened",
         "create table cv (id int primary key, kod varchar(5), k as upper(kod))\ninsert into cv values (1, 'ab')",
         "alter table cv alter column kod varchar(10)", dependent("column", "k", "kod"),
         "insert into cv values (2, 'abcdefgh')", "String or binary data would be truncated.",
         "select count(*) as n from cv", "1"},
        {"a computed column", "create table cc2 (id int primary key, a int, b as a * 2)\ninsert into cc2 values (1, 4)",
         "alter table cc2 alter column b bigint", "Cannot alter column 'b' because it is 'COMPUTED'.", "", "",
         "select b as n from cc2", "8"},
    };

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("o"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(batchesOnBothPaths(folder, c));
    }
    EXPECT_TRUE(presenter_.boxes().empty());
}

// DROP COLUMN of a column that a key, a UNIQUE constraint, a CHECK, a DEFAULT, an index or a
// computed column depends on: the server refuses it (5074, then 4922) and the column stays; a
// computed column is dropped, with the column it reads in one statement too. An identity column
// the engine cannot drop is refused in words.
TEST_F(ServerScriptsTest, ADropNeverTakesAColumnSomethingDependsOn)
{
    const auto dependent = [](const char *object, const char *name, const char *column) {
        return dependentOn("DROP", object, name, column);
    };
    const GuardCase cases[] = {
        {"a default's column", "create table d1 (id int primary key, kedy datetime default getdate())",
         "alter table d1 drop column kedy", dependent("object", "DF__d1__kedy", "kedy"), "", "", "select count(kedy) as n from d1", "0"},
        {"a checked column", "create table d2 (id int primary key, kod varchar(5) check (kod <> 'x'))",
         "alter table d2 drop column kod", dependent("object", "CK__d2__kod", "kod"), "", "", "select count(kod) as n from d2", "0"},
        {"a unique column", "create table d3 (id int primary key, kod varchar(5) unique)", "alter table d3 drop column kod",
         dependent("object", "UQ__d3", "kod"), "", "", "select count(kod) as n from d3", "0"},
        {"an indexed column", "create table d4 (id int primary key, kod int)\ncreate index d4_kod on d4 (kod)",
         "alter table d4 drop column kod", dependent("index", "d4_kod", "kod"), "", "", "select count(kod) as n from d4", "0"},
        {"a column of a named key", "create table d5 (id int not null, a int not null, constraint d5_k primary key (id, a))",
         "alter table d5 drop column a", dependent("object", "d5_k", "a"), "", "", "select count(a) as n from d5", "0"},
        {"a column a table's CHECK reads", "create table d6 (id int primary key, a int, b int, constraint d6_ch check (a < b))",
         "alter table d6 drop column a", dependent("object", "d6_ch", "a"), "", "", "select count(a) as n from d6", "0"},
        {"a column a computed column reads", "create table d7 (id int primary key, a int, b as a * 2)",
         "alter table d7 drop column a", dependent("column", "b", "a"), "", "", "select count(a) as n from d7", "0"},
        {"a computed column and the column it reads", "create table d8 (id int primary key, a int, c int, b as a * 2)",
         "alter table d8 drop column a, b", "", "", "", "select count(*) as n from d8 where c is null", "0"},
        {"an identity column", "create table d10 (id int identity, a int)", "alter table d10 drop column id",
         "The embedded engine does not drop an identity column (id) as the server does: nothing of the batch was run.",
         "", "", "select count(id) as n from d10", "0"},
        {"a plain column", "create table d9 (id int primary key, a int, c int)\ninsert into d9 values (1, 2, 3)",
         "alter table d9 drop column a", "", "", "", "select count(*) as n from d9 where c = 3", "1"},
    };

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("o"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(batchesOnBothPaths(folder, c));
    }
    EXPECT_TRUE(presenter_.boxes().empty());
}

// USE makes a database of the connection current as on the server: its tables are the ones an
// unqualified name then means, a database the connection does not have is refused, and a SELECT
// INTO whose copy fails leaves no table behind.
TEST_F(ServerScriptsTest, UseAndSelectIntoAsTheServerRunsThem)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("o"));
    const QString made = tsqlProcess(folder, QStringLiteral("create table t1 (id int)\ninsert into t1 values (1)\n"
                                                            "create table uctovnictvo.dbo.t1 (id int)\n"
                                                            "insert into uctovnictvo.dbo.t1 values (2)\n"));
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QString out = tsqlProcess(folder, QStringLiteral("use uctovnictvo\ndelete from t1\n"
                                                           "select count(*) as n from objednavky.dbo.t1\nGO\n"
                                                           "use nikde\nGO\n"
                                                           "select id, cast('x' + ltrim(str(id)) as int) as y into t3 from objednavky.dbo.t1\n"
                                                           "GO\nselect * from t3\n"));
    EXPECT_EQ(out.toStdString(),
              std::string("n\n1\n"
                          "ERROR: Database 'nikde' does not exist. Make sure that the name is entered correctly.\n"
                          "ERROR: Conversion failed when converting the varchar value 'x1' to data type int.\n"
                          "ERROR: Invalid object name 't3'."));
    const QString left = tsqlProcess(folder, QStringLiteral("select count(*) as n from uctovnictvo.dbo.t1"));
    EXPECT_EQ(left.toStdString(), std::string("n\n0"));
}

// PRINT evaluates its expression as the server does: the tool shows its text where it shows
// the server's messages, an error in it is the statement's error, and on the program's
// connection its value is no result of the batch.
TEST_F(ServerScriptsTest, PrintShowsItsTextAndIsNoResult)
{
    QTemporaryDir dir;
    const QString out = tsqlProcess(dir.filePath(QStringLiteral("o")),
                                    QStringLiteral("print 'Hotovo: ' + ltrim(str(@@trancount + 2))\nprint 1 / 0\n"
                                                   "select 5 as n\nprint null\nprint 'koniec'"));
    EXPECT_EQ(out.toStdString(), std::string("Hotovo: 2\nERROR: Divide by zero error encountered.\nn\n5\n\nkoniec"));

    ASSERT_NE(G_WRITE_CONNECTION, nullptr);
    sql::Select select(*G_WRITE_CONNECTION, QStringLiteral("print 'x'\nselect 5 as n"));
    ASSERT_TRUE(select.execute()) << select.errorInfo().message.toStdString();
    ASSERT_EQ(select.fieldCount(), 1);
    EXPECT_EQ(select.fieldName(1).toStdString(), "n");
    ASSERT_TRUE(select.first());
    EXPECT_EQ(select.value(1).toInt(), 5);
    EXPECT_EQ(select.messages(), QStringList{QStringLiteral("x")});
    EXPECT_TRUE(G_SHELL->ROLLBACK());
}

} // namespace
