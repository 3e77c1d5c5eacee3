// A save whose commit the database refuses: the form stays open with what the user typed,
// the refusal is shown, nothing of the save is stored, and the next save goes through.

#include "order_fixture.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace {

// Statements straight into the database file, past the program's connections.
void priamo(const QString &file, const QString &statements)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, statements.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(raw);
}

} // namespace

class CommitFailureTest : public OrderFixture {
protected:
    // A new order of one item line, with its supplier and budget line.
    W_OBJEDNAVKY *novaObjednavka(const QString &predmet, const QString &mnozstvo, const QString &cena)
    {
        W_OBJEDNAVKY *f = openNew();
        if (!f)
            return nullptr;
        vyberDodavatelaARiadok(f, QStringLiteral("633006"));
        riadokPolozky(f, 1, predmet, mnozstvo, QStringLiteral("ks"), cena);
        return f;
    }
};

TEST_F(CommitFailureTest, ARefusedCommitKeepsTheFormAndItsTextAndStoresNothing)
{
    // Every new order drags a row whose deferred reference is checked only at the commit,
    // and the commit refuses it.
    const QString t = QStringLiteral("objednavky") + suffix();
    priamo(filePath(QStringLiteral("objednavky.db")),
           QStringLiteral("create table nikde (x int primary key);"
                          "create table zlyhanie (c int references nikde(x) deferrable initially deferred);"
                          "create trigger zlyhanie_commitu after insert on ") +
               t + QStringLiteral(" begin insert into zlyhanie values (1); end;"));
    ASSERT_TRUE(sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("PRAGMA foreign_keys=ON")).execute());

    W_OBJEDNAVKY *f = novaObjednavka(QStringLiteral("Tonery do tlačiarne HP"), QStringLiteral("3"), QStringLiteral("2.50"));
    ASSERT_NE(f, nullptr);
    const int pred = count(t);
    const qint64 mapa = mapaZapisu();
    ASSERT_GT(mapa, 0);

    f->runCommand(26624);
    EXPECT_FALSE(f->jeZatvoreny());
    // The save read without the file's map, which is back after the refused commit.
    EXPECT_EQ(mapaZapisu(), mapa);
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET1")).toString(), QStringLiteral("Tonery do tlačiarne HP"));
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 7.5);
    ASSERT_GE(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba pri zápise"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Zmeny sa do databázy neuložili."));
    EXPECT_EQ(count(t), pred);
    // Nothing of the refused save is left pending on the write connection either.
    EXPECT_TRUE(G_WRITE_CONNECTION->commit());
    EXPECT_EQ(count(t), pred);

    // Once the database takes commits again, the same form saves what it holds.
    priamo(filePath(QStringLiteral("objednavky.db")), QStringLiteral("drop trigger zlyhanie_commitu;"));
    presenter_->clear();
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_TRUE(presenter_->boxes().empty());
    EXPECT_EQ(count(t), pred + 1);
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(col(QStringLiteral("predmet1"), QStringLiteral("tmst=") + sql::quote(refreshes[0].toString())).toString(),
              QStringLiteral("Tonery do tlačiarne HP"));
}

TEST_F(CommitFailureTest, ASaveWaitsForAnotherWorkstationsLockAndFailsInPlainWordsWhenItIsNotReleased)
{
    // This workstation waits for a lock at most 300 ms; another workstation holds the
    // database's write lock, once past that time and once for a shorter while.
    sql::ConnectionSettings kratko = G_WRITE_CONNECTION->settings();
    kratko.busyTimeoutMs = 300;
    ASSERT_TRUE(G_WRITE_CONNECTION->connect(kratko));
    ASSERT_TRUE(G_WRITE_CONNECTION->setAutoCommit(false));
    const QString t = QStringLiteral("objednavky") + suffix();
    const int pred = count(t);

    W_OBJEDNAVKY *f = novaObjednavka(QStringLiteral("Papier A4"), QStringLiteral("2"), QStringLiteral("4"));
    ASSERT_NE(f, nullptr);
    // The save while another workstation holds the lock for that long.
    const auto uloz = [&](int drziMs) {
        presenter_->clear();
        sqlite3 *ina = nullptr;
        ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("objednavky.db")).toUtf8().constData(), &ina), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(ina, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread uvolni([ina, drziMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(drziMs));
            sqlite3_exec(ina, "ROLLBACK", nullptr, nullptr, nullptr);
        });
        f->runCommand(26624);
        uvolni.join();
        sqlite3_close(ina);
    };

    uloz(1500);
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(t), pred);
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Databáza je obsadená"));
    EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET1")).toString(), QStringLiteral("Papier A4"));

    // A lock held for less than the wait only delays the save.
    uloz(100);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_TRUE(presenter_->boxes().empty());
    EXPECT_EQ(count(t), pred + 1);
}
