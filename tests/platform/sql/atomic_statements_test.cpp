// A statement the engine runs in several steps is one statement: wherever one of its steps
// fails, the database is as it was before the statement (its tables, columns, rows, indexes,
// triggers, views and identity counters), no transaction is left open, and the next statement
// runs as usual.

#include "platform/sql/sql.h"
#include "platform/sql/sqlite/functions.h"
#include "platform/sql/sqlite/step_failure.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Everything the database file holds as committed: its catalog and every table's and view's
// rows, read by a connection of its own.
QString committed(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    sql::sqlite::registerFunctions(db, QStringLiteral("LOCAL"));
    const auto rows = [db](const QString &select) {
        QStringList out;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            out << QStringLiteral("ERROR %1: %2").arg(select, QString::fromUtf8(sqlite3_errmsg(db)));
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << (sqlite3_column_type(st, i) == SQLITE_NULL
                            ? QStringLiteral("NULL")
                            : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
            out << row.join(u'|');
        }
        sqlite3_finalize(st);
        out.sort();
        return out;
    };
    QStringList out = rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    const QStringList objects = rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"));
    for (const QString &name : objects)
        out << name + u':' + rows(QStringLiteral("SELECT * FROM \"%1\"").arg(name)).join(u';');
    sqlite3_close(db);
    return out.join(u'\n');
}

// Whether another connection can take the database's write lock at once: the statement left no
// transaction of its own open.
bool writeLockFree(const QString &file)
{
    sqlite3 *db = nullptr;
    bool free = sqlite3_open(file.toUtf8().constData(), &db) == SQLITE_OK
                && sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return free;
}

struct Kind {
    const char *what;
    const char *statement;
};

TEST(AtomicStatements, EveryStatementIsAtomicWhereverAStepFails)
{
    // A table with an identity (a value given and its row deleted), an index, a computed column
    // and a view that reads it.
    const QStringList office = {
        QStringLiteral("create table o (id int identity, rok int, cislo varchar(10), nova2 int, nova3 int, "
                       "mnozstvo int, spolu as mnozstvo * 2)"),
        QStringLiteral("create index o_cislo on o (cislo)"),
        QStringLiteral("insert into o (rok, cislo, nova2, nova3, mnozstvo) values (2025, 'A1', 1, 1, 10)"),
        QStringLiteral("insert into o (rok, cislo, nova2, nova3, mnozstvo) values (2026, 'A2', 2, 2, 20)"),
        QStringLiteral("insert into o (rok, cislo, nova2, nova3, mnozstvo) values (2026, 'A3', 3, 3, 30)"),
        QStringLiteral("delete from o where id = 3"),
        QStringLiteral("create view v_o as select id, rok, cislo, spolu + 1 as s1 from o"),
        QStringLiteral("create table p (a int)"),
    };
    const Kind kinds[] = {
        {"ALTER COLUMN", "alter table o alter column rok varchar(10)"},
        {"DROP COLUMN of two columns", "alter table o drop column nova2, nova3"},
        {"ADD of two columns", "alter table o add n4 int, n5 varchar(5)"},
        {"ADD of a computed column", "alter table o add spolu2 as mnozstvo * 3"},
        {"SELECT INTO", "select id, cislo, spolu into o_kopia from o"},
        {"CREATE TABLE with an identity's first value", "create table s (id int identity(100, 1), a int not null)"},
        {"CREATE OR ALTER VIEW", "create or alter view v_o as select id, cislo from o"},
        {"TRUNCATE TABLE", "truncate table o"},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.what);
        QTemporaryDir dir;
        sql::ConnectionSettings s;
        s.engine = QStringLiteral("sqlite");
        s.dataSource = QDir(dir.path()).filePath(QStringLiteral("objednavky.db"));
        sql::Connection c(s);
        ASSERT_TRUE(c.connect()) << c.lastError().text().toStdString();
        for (const QString &statement : office) {
            sql::Statement st(c, statement);
            ASSERT_TRUE(st.execute()) << statement.toStdString() << ": " << st.errorInfo().text().toStdString();
        }
        const QString before = committed(s.dataSource);
        const auto count = [&c](const char *select) {
            sql::Select n(c, QString::fromUtf8(select));
            return n.execute() && n.first() ? n.value(1).toInt() : -1;
        };
        bool ran = false;
        int failures = 0;
        for (int step = 1; step <= 40 && !ran; ++step) {
            SCOPED_TRACE(step);
            // Inside the program's transaction, after a write of its own: the statement is
            // undone alone, the write before it stays pending.
            ASSERT_TRUE(c.setAutoCommit(false));
            sql::Statement write(c, QStringLiteral("insert into p values (1)"));
            ASSERT_TRUE(write.execute()) << write.errorInfo().text().toStdString();
            sql::sqlite::failStep(step);
            sql::Statement inTransaction(c, QString::fromUtf8(kind.statement));
            const bool ranInTransaction = inTransaction.execute();
            sql::sqlite::failStep(0);
            if (!ranInTransaction) {
                EXPECT_EQ(count("select count(*) from p"), 1);
            }
            ASSERT_TRUE(c.rollback());
            ASSERT_TRUE(c.setAutoCommit(true));
            EXPECT_EQ(committed(s.dataSource).toStdString(), before.toStdString());
            // By itself, outside a transaction.
            sql::sqlite::failStep(step);
            sql::Statement st(c, QString::fromUtf8(kind.statement));
            ran = st.execute();
            sql::sqlite::failStep(0);
            EXPECT_EQ(ran, ranInTransaction);
            if (ran)
                break;
            ++failures;
            EXPECT_EQ(st.errorInfo().message.toStdString(), "A step of the statement failed.");
            EXPECT_EQ(committed(s.dataSource).toStdString(), before.toStdString());
            EXPECT_TRUE(writeLockFree(s.dataSource));
        }
        EXPECT_TRUE(ran) << "the statement never ran whole";
        EXPECT_GE(failures, 2) << "a statement of one step";
        EXPECT_NE(committed(s.dataSource).toStdString(), before.toStdString());
        // The table goes on as it was: its identity past every value it gave.
        sql::Statement next(c, QStringLiteral("insert into o (cislo, mnozstvo) values ('B1', 1)"));
        ASSERT_TRUE(next.execute()) << next.errorInfo().text().toStdString();
        sql::Select id(c, QStringLiteral("select max(id) from o"));
        ASSERT_TRUE(id.execute() && id.first());
        EXPECT_EQ(id.value(1).toInt(), std::string(kind.what) == "TRUNCATE TABLE" ? 1 : 4);
    }
}

} // namespace
