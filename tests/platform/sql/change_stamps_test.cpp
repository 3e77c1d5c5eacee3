// Change stamps of the embedded engine: a piece of work remembered after it read tables is
// "unchanged" only while nothing it read has changed since; the engine's own tables are not
// written through it; a table without its counting triggers is never remembered.

#include "tsql_fixture.h"

#include <sqlite3.h>

namespace {

class ChangeStampsTest : public TsqlTest {
protected:
    void SetUp() override
    {
        TsqlTest::SetUp();
        run(QStringLiteral("create table obj (cislo int, pol char(6), pozn varchar(20))"));
        run(QStringLiteral("create table uctovnictvo.dbo.ro (pol char(6), suma numeric(14,2), stav char(1))"));
        run(QStringLiteral("insert into obj values (1, '611000', ''), (2, '612000', '')"));
        run(QStringLiteral("insert into uctovnictvo.dbo.ro values ('611000', 10, 'U'), ('612000', 5, 'U')"));
        ASSERT_TRUE(w.connect(settings(QStringLiteral("w"))));
        ASSERT_TRUE(w.setAutoCommit(false));
        run(w, QStringLiteral("create table ##pom (pol char(6), popis varchar(20), suma numeric(14,2))"));
        run(w, QStringLiteral("insert into ##pom values ('611000', 'a', 0), ('612000', 'b', 0)"));
        ASSERT_TRUE(w.commit());
    }

    // The work: the postings of the work table's lines summed into it, remembered under `key`.
    bool work(const QString &key = QStringLiteral("work"))
    {
        w.watchReads();
        sql::Statement st(w, QStringLiteral("update ##pom set suma=(select sum(r.suma) from uctovnictvo.dbo.ro r, obj o"
                                            " where r.pol=##pom.pol and o.pol=r.pol and r.stav='U')"));
        if (!st.execute())
            return false;
        const bool remembered = w.rememberReads(key);
        return w.commit() && remembered;
    }

    sql::Connection w;
};

TEST_F(ChangeStampsTest, WorkIsUnchangedOnlyWhileNothingItReadChanged)
{
    struct Case {
        const char *change; // on another connection (committed), or on the work's own, rolled back
        bool own;
        bool changed;
    } cases[] = {
        {"select count(*) from obj", false, false},
        {"update uctovnictvo.dbo.ro set suma=suma+1 where pol='611000'", false, true},
        {"insert into uctovnictvo.dbo.ro values ('699000', 1, 'N')", false, true},
        {"delete from uctovnictvo.dbo.ro where stav='N'", false, true},
        {"update obj set pozn='x'", false, true}, // a table read is counted whole: any column
        {"update obj set pozn=pozn", false, true},
        {"update ##pom set popis='c'", true, false}, // the work table's columns not read
        {"update ##pom set suma=suma+1", true, true},
        {"update ##pom set pol='613000' where pol='612000'", true, true},
        {"insert into ##pom select pol, 'z', suma from ##pom where pol='611000';"
         " delete from ##pom where pol='611000' and popis<>'z'",
         true, false}, // the same values in another row
        {"update uctovnictvo.dbo.ro set suma=99", true, false}, // rolled back below
        {"create table nova (a int)", false, true},              // the database's schema
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.change);
        ASSERT_TRUE(work());
        ASSERT_TRUE(w.readsUnchanged(QStringLiteral("work")));
        EXPECT_FALSE(w.readsUnchanged(QStringLiteral("other work")));
        const bool rolledBack = QByteArray(k.change).contains("suma=99");
        run(k.own ? w : c, QString::fromUtf8(k.change));
        if (k.own && rolledBack)
            ASSERT_TRUE(w.rollback());
        else if (k.own)
            ASSERT_TRUE(w.commit());
        EXPECT_EQ(w.readsUnchanged(QStringLiteral("work")), !k.changed);
    }
}

TEST_F(ChangeStampsTest, AnotherInstanceWithTheSameWorkTableFindsTheStateAndOneWithAnotherDoesNot)
{
    ASSERT_TRUE(work());
    sql::Connection other;
    ASSERT_TRUE(other.connect(settings(QStringLiteral("other"))));
    run(other, QStringLiteral("create table ##pom (pol char(6), popis varchar(20), suma numeric(14,2))"));
    run(other, QStringLiteral("insert into ##pom values ('612000', 'b', 5), ('611000', 'x', 10)"));
    EXPECT_TRUE(other.readsUnchanged(QStringLiteral("work")));
    run(other, QStringLiteral("update ##pom set suma=0"));
    EXPECT_FALSE(other.readsUnchanged(QStringLiteral("work")));
}

TEST_F(ChangeStampsTest, TheEngineRefusesEveryWriteOfItsOwnTablesButItsOwn)
{
    ASSERT_TRUE(work());
    const QString stamps = one(QStringLiteral("select stamps from chg_states"));
    run(c, QStringLiteral("update uctovnictvo.dbo.ro set suma=suma+1"));
    ASSERT_FALSE(w.readsUnchanged(QStringLiteral("work")));
    const QString now = one(QStringLiteral("select changes from uctovnictvo.dbo.chg_counts where name='ro'"));
    for (const QString &s : {QStringLiteral("update chg_states set stamps=stamps"),
                             QStringLiteral("delete from chg_states"),
                             QStringLiteral("insert into chg_states values ('k', 's', '2020-01-01')"),
                             QStringLiteral("update uctovnictvo.dbo.chg_counts set changes=changes-1 where name='ro'"),
                             QStringLiteral("delete from uctovnictvo.dbo.chg_counts"),
                             QStringLiteral("drop table chg_states"),
                             QStringLiteral("drop table uctovnictvo.dbo.chg_counts")}) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_TRUE(error(s).isError());
        EXPECT_TRUE(error(w, s).isError());
        w.rollback();
    }
    EXPECT_EQ(one(QStringLiteral("select stamps from chg_states")), stamps);
    EXPECT_EQ(one(QStringLiteral("select changes from uctovnictvo.dbo.chg_counts where name='ro'")), now);
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("work")));
}

TEST_F(ChangeStampsTest, ATableWithoutItsTriggersIsNeverRememberedUntilTheyAreBack)
{
    ASSERT_TRUE(work());
    // Dropped by a program of its own on the accounting database's file.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("uctovnictvo.db")).toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "drop trigger chg_upd_ro", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("work")));
    EXPECT_FALSE(work());
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("work")));
    // The next connection opened puts them back.
    sql::Connection again;
    ASSERT_TRUE(again.connect(settings(QStringLiteral("again"))));
    EXPECT_TRUE(work());
    EXPECT_TRUE(w.readsUnchanged(QStringLiteral("work")));
    // A table created through the engine is counted from its creation.
    run(c, QStringLiteral("create table nova (pol char(6))"));
    w.watchReads();
    run(w, QStringLiteral("update ##pom set popis=(select max(pol) from nova)"));
    ASSERT_TRUE(w.rememberReads(QStringLiteral("nova")));
    ASSERT_TRUE(w.commit());
    EXPECT_TRUE(w.readsUnchanged(QStringLiteral("nova")));
    run(c, QStringLiteral("insert into nova values ('1')"));
    EXPECT_FALSE(w.readsUnchanged(QStringLiteral("nova")));
}

} // namespace
