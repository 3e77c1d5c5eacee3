// Delete and restore of the register window on the demo office: a row moves whole between
// the year's table and its delete table in one transaction, the refusals say why, and the
// archive clean-up removes the deleted order's archive rows and files of the working year.

#include "register/ZaklOknoVymaz.h"
#include "zaznam_fixture.h"

#include "platform/os/paths.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>

namespace {

using gui::Answer;

// Runs vymazObnov on the fixture's window and checks what it left in the year's table, in the
// matching _delete table and in the archive. The RBVYMAZANE check box picks the direction:
// unchecked it deletes the current row, checked it restores it. Each test refreshes the list,
// stands on a row, queues the clerk's answers and then makes the call, because the question is
// answered while the call runs. Afterwards presenter_ holds the boxes shown, and okno_->pozicie
// the keys the list was told to stand on. The helpers write archive rows and archive files
// separately, so a test can have either without the other.
class DeleteRestoreTest : public RegisterFixture {
protected:
    // Every column of the row with that key, as text, from a table.
    QStringList riadok(const QString &table, const QString &key)
    {
        // The row is looked up by tmst, not by number, since a live and a deleted order may share
        // a number; the key stays the same when the row moves.
        sql::Select s(db(), QStringLiteral("select * from ") + table + QStringLiteral(" where tmst=") + sql::quote(key));
        EXPECT_TRUE(s.execute());
        QStringList out;
        // No row and several rows both give an empty list. Two empty lists would compare equal, so
        // a test has to assert that the list it took before the move is not empty.
        if (s.recCount() != 1)
            return out;
        // Fields are counted from 1. Each entry is name=value in the table's column order, so
        // comparing two lists also compares the order of the columns, and NULL is written out to
        // differ from an empty text.
        for (int i = 1; i <= s.fieldCount(); ++i)
            out << s.fieldName(i) + u'=' + (s.isNull(i) ? QStringLiteral("NULL") : s.value(i).toString());
        return out;
    }
    // The answer is queued before the call because the question comes up inside it. A failed
    // ASSERT here leaves just this helper: nothing is deleted, and the test goes on to its own
    // checks.
    void zmaz(int cislo, Answer odpoved = Answer::Yes)
    {
        ASSERT_TRUE(okno_->naCislo(cislo));
        presenter_.answer(odpoved);
        vymazObnov(okno_->reg());
    }
    // Turns the window to the deleted orders, so that the next vymazObnov restores.
    void zobrazVymazane()
    {
        (*okno_)[QStringLiteral("RBVYMAZANE")].setChecked(true);
        // The list has to be read again before naCislo can find a deleted order in it.
        okno_->refresh();
        // Positions left by an earlier delete are dropped, so a later check of the size counts the
        // restore alone.
        okno_->pozicie.clear();
    }
    // Makes the missing folders and returns the full path for the later checks of existence. The
    // file is closed when the helper returns, so nothing holds it open when the clean-up tries to
    // erase it.
    QString zapisDms(const QString &relative, const QByteArray &bytes = "dokument")
    {
        const QString path = filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Adds one archive row; the file it names need not exist. The number goes in as text, so a
    // test can pad it with spaces. Without kluc the row has NULL in ID_EXT_APP and belongs to an
    // order by its number alone; with it, the row carries the key of one particular order.
    void metadata(int rok, const QString &druh, const QString &evc, const QString &subor, const QString &cesta,
                  const QString &kluc = QString())
    {
        exec(QStringLiteral("insert into ") + accountingDatabase()
             + QStringLiteral(".dbo.DMS_METADATA (DRUH, EVC, SUBOR_FS, CESTA_FS, ROK, ID_EXT_APP) values (") + sql::quote(druh)
             + u',' + sql::quote(evc) + u',' + sql::quote(subor) + u',' + sql::quote(cesta) + u','
             + QString::number(rok) + u',' + (kluc.isEmpty() ? QStringLiteral("NULL") : sql::quote(kluc)) + u')');
    }
    int metadataRows() { return count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA")); }
    // A trigger that refuses every delete from the table: written straight into the
    // database file, since the program's statements have no trigger bodies to offer.
    void zakazVymazu(const QString &table)
    {
        // A second handle on the same database file, beside the program's own connections; the
        // trigger is stored in the file, so those connections meet it too.
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("objednavky.db")).toUtf8().constData(), &h), SQLITE_OK);
        char *err = nullptr;
        // In SQLite raise(abort) undoes the failing statement but leaves the transaction open.
        // Whatever an earlier step wrote is therefore still pending, and the code under test must
        // roll it back itself. The trigger fires for each row, so a delete that matches no row
        // passes.
        const QByteArray stmt = (QStringLiteral("create trigger zakaz_") + table + QStringLiteral(" before delete on ")
                                 + table + QStringLiteral(" begin select raise(abort, 'vymazanie zakázané'); end"))
                                    .toUtf8();
        const int rc = sqlite3_exec(h, stmt.constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
        // The message is allocated by SQLite and must be given back with sqlite3_free, which
        // accepts null when there was no error.
        sqlite3_free(err);
        sqlite3_close(h);
    }
    // The name must be put together as in zakazVymazu, zakaz_ and the table. Dropping needs no
    // trigger body, so the program's own statement will do.
    void povolVymaz(const QString &table) { exec(QStringLiteral("drop trigger zakaz_") + table); }
};

// Compares whole rows as lists, so a lost column, a changed value or a value in the wrong column
// all fail.
TEST_F(DeleteRestoreTest, RoundTripKeepsEveryColumnAndPositionsTheList)
{
    // Both keys are read before the delete: afterwards order 3 is no longer in the list, and the
    // row above it could not be told from it.
    const QString key = okno_->tmstCisla(3);
    const QString above = okno_->tmstCisla(2);
    const QStringList before = riadok(tabulka(), key);
    ASSERT_FALSE(before.isEmpty());

    zmaz(3);
    ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes(presenter_);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Výmaz OBJEDNÁVKY: OBJEDNÁVKA č. --> 3"));
    EXPECT_EQ(presenter_.boxes()[0].icon, gui::Icon::Question);
    EXPECT_EQ(presenter_.boxes()[0].owner, okno_.data());
    EXPECT_EQ(count(tabulka(), QStringLiteral("tmst=") + sql::quote(key)), 0);
    EXPECT_EQ(riadok(tabulka() + QStringLiteral("_delete"), key), before);
    // One entry means that the list was positioned once; a second entry would be a second jump.
    ASSERT_EQ(okno_->pozicie.size(), 1u);
    EXPECT_EQ(okno_->pozicie[0].toString(), above); // the row above the deleted one

    // Restore from the deleted view; the list stays there, on its first row.
    zobrazVymazane();
    presenter_.clear();
    ASSERT_TRUE(okno_->naCislo(3));
    presenter_.answer(Answer::Yes);
    vymazObnov(okno_->reg());
    ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes(presenter_);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Obnoviť objednávku?: OBJEDNÁVKA č. --> 3"));
    EXPECT_EQ(riadok(tabulka(), key), before);
    EXPECT_EQ(count(tabulka() + QStringLiteral("_delete")), 0);
    ASSERT_EQ(okno_->pozicie.size(), 1u);
    // "Z" stands here in place of a row's key and sends the list to its first row, unlike the
    // delete above, which left the key of the neighbouring row.
    EXPECT_EQ(okno_->pozicie[0].toString(), QStringLiteral("Z"));
}

// An office's _delete table may keep its columns in another order than the live table (made
// in another year, or a column added to each at another time): the row still moves whole,
// every value in its own column, both ways.
TEST_F(DeleteRestoreTest, RoundTripKeepsEveryColumnWhenTheDeleteTableKeepsAnotherOrder)
{
    const QString vymazane = tabulka() + QStringLiteral("_delete");
    // Reversing the columns makes a copy that goes by position put nearly every value in a wrong
    // column, so such a copy cannot pass by luck.
    QStringList obratene = columns(tabulka());
    std::reverse(obratene.begin(), obratene.end());
    ASSERT_TRUE(exec(QStringLiteral("drop table ") + vymazane));
    // The condition 1=0 matches no row: the new table takes the columns in the order listed and
    // starts empty.
    ASSERT_TRUE(exec(QStringLiteral("select ") + obratene.join(u',') + QStringLiteral(" into ") + vymazane
                     + QStringLiteral(" from ") + tabulka() + QStringLiteral(" where 1=0")));
    // Without this check the test would prove nothing if the table had come out in the usual
    // order.
    ASSERT_EQ(columns(vymazane), obratene);

    const QString key = okno_->tmstCisla(3);
    // These columns get values that differ from one another, so a swap between them shows; two
    // empty columns exchanged would look the same.
    exec(QStringLiteral("update ") + tabulka() + QStringLiteral(" set pozn='poznámka', location='c:\\scan\\3.pdf', ")
         + QStringLiteral("cmbVybavuje='Ing. Horváth', zmluva='Z-3', idzverejnene=41 where tmst=") + sql::quote(key));
    // The list must read the row again after the update, or the delete would be refused as a row
    // changed since it was listed.
    okno_->refresh();
    // Sorting the name=value entries takes the column order out of the comparison while each value
    // stays tied to its column's name.
    const auto poMenach = [this](const QString &table, const QString &k) {
        QStringList r = riadok(table, k);
        r.sort(Qt::CaseInsensitive);
        return r;
    };
    const QStringList before = poMenach(tabulka(), key);
    ASSERT_FALSE(before.isEmpty());

    zmaz(3);
    EXPECT_EQ(count(tabulka(), QStringLiteral("tmst=") + sql::quote(key)), 0) << boxes(presenter_);
    EXPECT_EQ(poMenach(vymazane, key), before);

    zobrazVymazane();
    presenter_.clear();
    ASSERT_TRUE(okno_->naCislo(3));
    presenter_.answer(Answer::Yes);
    vymazObnov(okno_->reg());
    EXPECT_EQ(poMenach(tabulka(), key), before) << boxes(presenter_);
    EXPECT_EQ(count(vymazane), 0);
}

TEST_F(DeleteRestoreTest, DeletingTheFirstRowPositionsOnTheFirstRow)
{
    // Order 1 has no row above it whose key could be kept, so the position is "Z"; five of the six
    // orders remain.
    zmaz(1);
    EXPECT_EQ(count(tabulka()), 5);
    ASSERT_EQ(okno_->pozicie.size(), 1u);
    EXPECT_EQ(okno_->pozicie[0].toString(), QStringLiteral("Z"));
}

TEST_F(DeleteRestoreTest, OtherAgendasAskTheirOwnQuestion)
{
    // The number is a text here, as contracts have it, and the question has to show it unchanged.
    struct Case {
        const char *agenda, *caption, *text;
    };
    const Case cases[] = {
        {"dod_zmluvy", "Výmaz DODÁVATEĽSKEJ ZMLUVY", "DOD. ZMLUVA č. --> Z-7"},
        {"rozne", "Výmaz Rôzne", "ROZNE č. --> Z-7"},
        {"platobne", "Výmaz Platobné", "Platobné č. --> Z-7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.agenda);
        // The global names the agenda that both the list and vymazObnov work with, so it is set
        // before the refresh.
        G_AGENDA_TABLE = QString::fromUtf8(c.agenda);
        const QString t = G_AGENDA_TABLE + year();
        // Both tables are emptied so that the inserted row is the only one: it is then the current
        // row without a search by number, and the counts at the end must be exactly 0 and 1.
        exec(QStringLiteral("delete from ") + t);
        exec(QStringLiteral("delete from ") + t + QStringLiteral("_delete"));
        exec(QStringLiteral("insert into ") + t + QStringLiteral(" (tmst, cislo) values ('01 Feb 2026 10:00:00:001', 'Z-7')"));
        okno_->refresh();
        presenter_.clear();
        presenter_.answer(Answer::Yes);
        vymazObnov(okno_->reg());
        ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes(presenter_);
        EXPECT_EQ(presenter_.captionsAndTexts()[0], QString::fromUtf8(c.caption) + QStringLiteral(": ")
                                                        + QString::fromUtf8(c.text));
        EXPECT_EQ(count(t), 0);
        EXPECT_EQ(count(t + QStringLiteral("_delete")), 1);
    }
}

TEST_F(DeleteRestoreTest, RefusalsChangeNothing)
{
    // One refusal. Empty answers mean that the refusal comes before any question; expected lists
    // every box in order, so a box too many fails as well as one missing.
    struct Case {
        const char *name;
        std::function<void()> setup;
        bool deletedView;
        std::vector<Answer> answers;
        std::vector<QString> expected;
    };
    const std::vector<Case> cases = {
        {"no answer yes", [] {}, false, {Answer::No}, {QStringLiteral("Výmaz OBJEDNÁVKY: OBJEDNÁVKA č. --> 2")}},
        {"published",
         [this] { exec(QStringLiteral("update ") + tabulka() + QStringLiteral(" set chkzverejnit='.T.' where cislo=2")); },
         false,
         {Answer::Yes},
         {QStringLiteral("Výmaz OBJEDNÁVKY: OBJEDNÁVKA č. --> 2"),
          QStringLiteral("Upozornenie: Objednávka bola zverejnená, vymazanie je blokované")}},
        {"publication marked",
         // The register's answer came, its write into the row failed: the mark keeps it.
         [this] {
             // The mark is tied to order 2 by the table's name and the row's tmst, while the
             // order's own chkzverejnit stays '.F.'. The refusal can therefore come from the mark
             // alone.
             exec(QStringLiteral("insert into ObjZverejnenie (tabulka, tmst, stav, idzverejnene, datzverej, predtym, "
                                 "pracovisko, pouzivatel, cas, znacka) select ")
                  + sql::quote(tabulka()) + QStringLiteral(", tmst, 'zverejnene', 9001, '02.02.2026', 0, 'PC-PODATELNA', "
                                                           "'KOVAC', '13.12.2026 08:15:00', 'z1' from ")
                  + tabulka() + QStringLiteral(" where cislo=2"));
         },
         false,
         {Answer::Yes},
         {QStringLiteral("Výmaz OBJEDNÁVKY: OBJEDNÁVKA č. --> 2"),
          QStringLiteral("Upozornenie: Objednávka sa zverejňuje alebo sa odpoveď registra do nej ešte nezapísala, "
                         "vymazanie je blokované")}},
        {"Sedlava",
         [] { G_OFFICE_NAME = QStringLiteral("Sedlava"); },
         false,
         {},
         {QStringLiteral("Upozornenie: Vymazanie objednávky je blokované")}},
        {"read-only",
         [] {
             // Both flags are set to show that read-only wins: the privilege that lifts the block
             // at Sedlava does not lift this one.
             G_READ_ONLY_USER = true;
             G_PRIVILEGED_USER = true;
         },
         false,
         {},
         {QStringLiteral("Upozornenie: Vymazanie objednávky je blokované")}},
        {"unknown agenda",
         [] { G_AGENDA_TABLE = QStringLiteral("finkontrola"); },
         false,
         {},
         {QStringLiteral("UPOZORNENIE: S týmto druhom dokladov sa tu nedá pracovať.")}},
        {"restore Sedlava",
         [] { G_OFFICE_NAME = QStringLiteral("Sedlava"); },
         true,
         {},
         {QStringLiteral("Upozornenie: Obnovenie objednávky je blokované")}},
        {"restore read-only", [] { G_READ_ONLY_USER = true; }, true, {},
         {QStringLiteral("Upozornenie: Obnovenie objednávky je blokované")}},
        {"restore no", [] {}, true, {Answer::No}, {QStringLiteral("Obnoviť objednávku?: OBJEDNÁVKA č. --> 2")}},
        {"restore duplicate number", [] {}, true,
         {Answer::Yes},
         {QStringLiteral("Obnoviť objednávku?: OBJEDNÁVKA č. --> 2"),
          QStringLiteral("Upozornenie: Objednávka s týmto číslom už existuje.")}},
        {"restore contract",
         [] { G_AGENDA_TABLE = QStringLiteral("dod_zmluvy"); },
         true,
         {},
         {QStringLiteral("UPOZORNENIE: S týmto druhom dokladov sa tu nedá pracovať.")}},
    };
    // Order 5 deleted, with number 2 as well, so a restore has a number to collide with.
    exec(presun(QStringLiteral("objednavky"), tabulka() + QStringLiteral("_delete"), tabulka(), QStringLiteral("cislo=5")));
    // The statement from presun only copies, target table first and source second, so the row has
    // to be removed from its source separately.
    exec(QStringLiteral("delete from ") + tabulka() + QStringLiteral(" where cislo=5"));
    // Number 2 now exists in both tables, so naCislo(2) finds a row in either view and one loop
    // serves the delete and the restore cases.
    exec(QStringLiteral("update ") + tabulka() + QStringLiteral("_delete set cislo=2"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change globals and stored rows, so each round starts by putting all of it
        // back; otherwise the Sedlava block, for instance, would also refuse the cases after it.
        G_OFFICE_NAME.clear();
        G_READ_ONLY_USER = false;
        G_PRIVILEGED_USER = false;
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        (*okno_)[QStringLiteral("RBVYMAZANE")].setChecked(false);
        exec(QStringLiteral("update ") + tabulka() + QStringLiteral(" set chkzverejnit='.F.'"));
        exec(QStringLiteral("delete from ObjZverejnenie"));
        // The list is read before the case's setup runs. For an unknown agenda or a contract it
        // therefore still holds the orders, and naCislo(2) can stand on one.
        okno_->refresh();
        if (c.deletedView) {
            (*okno_)[QStringLiteral("RBVYMAZANE")].setChecked(true);
            okno_->refresh();
        }
        c.setup();
        okno_->pozicie.clear();
        // Counted after the setup, so the comparison below covers vymazObnov alone.
        const int live = count(tabulka()), deleted = count(tabulka() + QStringLiteral("_delete"));
        ASSERT_TRUE(okno_->naCislo(2));
        presenter_.clear();
        for (Answer a : c.answers)
            presenter_.answer(a);
        vymazObnov(okno_->reg());
        EXPECT_EQ(presenter_.captionsAndTexts(), c.expected) << boxes(presenter_);
        EXPECT_EQ(count(tabulka()), live);
        EXPECT_EQ(count(tabulka() + QStringLiteral("_delete")), deleted);
        // A refusal must leave the clerk where they were, with no new position for the list.
        EXPECT_TRUE(okno_->pozicie.empty());
    }
}

TEST_F(DeleteRestoreTest, ARowAnotherWorkstationChangedOrMovedAfterTheListReadItIsNotMoved)
{
    struct Case {
        const char *name;
        bool deletedView;
        // May hold two statements separated by "; ": a copy into the other table and a delete from
        // the first, which together are what a delete or a restore on another workstation leaves
        // behind.
        QString meanwhile; // what another workstation stored after the list was read
        QString expected;
    };
    const QString t = tabulka(), d = tabulka() + QStringLiteral("_delete");
    const std::vector<Case> cases = {
        {"delete of a changed order", false, QStringLiteral("update ") + t + QStringLiteral(" set p_dan=999 where cislo=2"),
         QStringLiteral("Upozornenie: Doklad č. 2 medzitým zmenil iný používateľ - výmaz nie je vykonaný.\n"
                        "Pozrite si ho, ako je uložený, a vymažte ho znova.")},
        {"delete of a deleted order", false,
         presun(QStringLiteral("objednavky"), d, t, QStringLiteral("cislo=2")) + QStringLiteral("; delete from ") + t +
             QStringLiteral(" where cislo=2"),
         QStringLiteral("Upozornenie: Doklad č. 2 už neexistuje, medzitým ho vymazal iný používateľ.")},
        {"restore of a changed order", true, QStringLiteral("update ") + d + QStringLiteral(" set pozn='iná' where cislo=5"),
         QStringLiteral("Upozornenie: Objednávku č. 5 medzitým zmenil iný používateľ - obnovenie nie je vykonané.\n"
                        "Pozrite si ju, ako je uložená, a obnovte ju znova.")},
        {"restore of a restored order", true,
         presun(QStringLiteral("objednavky"), t, d, QStringLiteral("cislo=5")) + QStringLiteral("; delete from ") + d +
             QStringLiteral(" where cislo=5"),
         QStringLiteral("Upozornenie: Objednávka č. 5 už nie je medzi vymazanými, medzitým ju obnovil iný používateľ.")},
    };
    // The amount before any case changes it, kept so that each round can put it back.
    const double suma2 = value(QStringLiteral("select p_dan from ") + t + QStringLiteral(" where cislo=2")).toDouble();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Order 5 lies among the deleted ones, order 2 among the live ones.
        exec(presun(QStringLiteral("objednavky"), t, d, QStringLiteral("tmst not in (select tmst from ") + t + u')'));
        // Every row missing from the live table was copied back just above, so emptying the delete
        // table loses nothing. Example: the second case leaves order 2 among the deleted ones; the
        // copy returns it, and then order 5 alone is moved out, whatever the case before did.
        exec(QStringLiteral("delete from ") + d);
        exec(QStringLiteral("update ") + t + QStringLiteral(" set p_dan=") + QString::number(suma2, 'f', 2) +
             QStringLiteral(" where cislo=2"));
        exec(presun(QStringLiteral("objednavky"), d, t, QStringLiteral("cislo=5")));
        exec(QStringLiteral("delete from ") + t + QStringLiteral(" where cislo=5"));
        (*okno_)[QStringLiteral("RBVYMAZANE")].setChecked(c.deletedView);
        // The list must read the rows before the meanwhile statements run; the difference between
        // what it read and what is stored is what the test is about.
        okno_->refresh();
        const int cislo = c.deletedView ? 5 : 2;
        ASSERT_TRUE(okno_->naCislo(cislo));
        const QString key = okno_->tmstCisla(cislo);
        // Each statement is sent on its own, in the order written: the copy has to come before the
        // delete, or there would be no row left to copy.
        for (const QString &stmt : c.meanwhile.split(QStringLiteral("; ")))
            exec(stmt);
        // Taken after the other workstation's change, so equal counts mean that vymazObnov added
        // no move of its own.
        const int live = count(t), deleted = count(d);
        okno_->pozicie.clear();
        presenter_.clear();
        presenter_.answer(Answer::Yes);
        vymazObnov(okno_->reg());
        // The question comes first and the refusal second: the stored row is compared after the
        // clerk has said yes, which also catches a change made while the question was open.
        ASSERT_EQ(presenter_.captionsAndTexts().size(), 2u) << boxes(presenter_);
        EXPECT_EQ(presenter_.captionsAndTexts()[1], c.expected);
        EXPECT_EQ(count(t), live);
        EXPECT_EQ(count(d), deleted);
        // The list shows what is stored now.
        ASSERT_EQ(okno_->pozicie.size(), 1u);
        // The position is the refused order's own key, even where that row has left the table.
        // This differs from the refusals above, which set no position.
        EXPECT_EQ(okno_->pozicie[0].toString(), key);
    }
}

// The same office without the privilege is refused before any question, as the Sedlava case above
// shows.
TEST_F(DeleteRestoreTest, PrivilegedUserAtSedlavaDeletes)
{
    G_OFFICE_NAME = QStringLiteral("Sedlava");
    G_PRIVILEGED_USER = true;
    zmaz(4);
    EXPECT_EQ(count(tabulka() + QStringLiteral("_delete"), QStringLiteral("cislo=4")), 1);
}

// With an empty list there is no row to ask about, so the notice is the only box and no answer is
// queued.
TEST_F(DeleteRestoreTest, NoCurrentRow)
{
    exec(QStringLiteral("delete from ") + tabulka());
    okno_->refresh();
    vymazObnov(okno_->reg());
    EXPECT_EQ(presenter_.captionsAndTexts(), std::vector<QString>{QStringLiteral("Upozornenie: Neoznačená položka")});
}

TEST_F(DeleteRestoreTest, AFailedStepIsRolledBackWhole)
{
    // The delete of the second step fails: the copy into the delete table goes too.
    zakazVymazu(tabulka());
    const int live = count(tabulka());
    zmaz(3);
    // The question and at least one message of the failure; their exact number and the database's
    // wording are left open.
    ASSERT_GE(presenter_.boxes().size(), 2u) << boxes(presenter_);
    EXPECT_EQ(count(tabulka()), live);
    EXPECT_EQ(count(tabulka() + QStringLiteral("_delete")), 0);
    EXPECT_TRUE(okno_->pozicie.empty());
    // The write connection holds nothing pending: a later commit writes nothing of it.
    G_SHELL->COMMIT();
    EXPECT_EQ(count(tabulka() + QStringLiteral("_delete")), 0);

    // The same for a restore whose delete from the delete table fails.
    povolVymaz(tabulka());
    // With the trigger gone, order 3 is deleted for real, so there is a row in the delete table
    // whose restore can fail.
    presenter_.clear();
    zmaz(3);
    ASSERT_EQ(count(tabulka() + QStringLiteral("_delete")), 1);
    zakazVymazu(tabulka() + QStringLiteral("_delete"));
    zobrazVymazane();
    presenter_.clear();
    ASSERT_TRUE(okno_->naCislo(3));
    presenter_.answer(Answer::Yes);
    vymazObnov(okno_->reg());
    G_SHELL->COMMIT();
    // The insert into the live table had succeeded before the delete failed, so a row found here
    // after the commit would mean that half of the restore was kept.
    EXPECT_EQ(count(tabulka(), QStringLiteral("cislo=3")), 0);
    EXPECT_EQ(count(tabulka() + QStringLiteral("_delete")), 1);
    EXPECT_TRUE(okno_->pozicie.empty());
}

TEST_F(DeleteRestoreTest, ArchiveCleanUpRemovesEveryRowAndFileOfTheYearUnderTheRoot)
{
    // The clean-up needs both settings: G_DMS turns it on, and the DMS entry of the INI decides
    // which files may be erased.
    G_DMS = filePath(QStringLiteral("dms"));
    g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    const QString folder = G_DMS + QStringLiteral("/objednavky/") + year();
    const QString f1 = zapisDms(QStringLiteral("dms/objednavky/") + year() + QStringLiteral("/obj3.docx"));
    const QString f2 = zapisDms(QStringLiteral("dms/objednavky/") + year() + QStringLiteral("/obj3_v2.docx"));
    const QString outside = zapisDms(QStringLiteral("ine/dolezite.txt"));
    const QString otherYear = zapisDms(QStringLiteral("dms/objednavky/2019/obj3.docx"));
    const int rok = year().toInt();
    // The number is padded with spaces and must still be matched to order 3.
    metadata(rok, QStringLiteral("Objednávka"), QStringLiteral(" 3 "), QStringLiteral("obj3.docx"), folder);
    metadata(rok, QStringLiteral("Objednávka"), QStringLiteral("3"), QStringLiteral("obj3_v2.docx"), folder);
    // This row belongs to the order, but its folder lies outside the archive root: the row goes,
    // the file stays and a box names it.
    metadata(rok, QStringLiteral("Objednávka"), QStringLiteral("3"), QStringLiteral("dolezite.txt"),
             QFileInfo(outside).absolutePath());
    metadata(2019, QStringLiteral("Objednávka"), QStringLiteral("3"), QStringLiteral("obj3.docx"),
             G_DMS + QStringLiteral("/objednavky/2019"));
    // No file is written for this row or the next; they check that another number and another kind
    // of document keep their rows.
    metadata(rok, QStringLiteral("Objednávka"), QStringLiteral("4"), QStringLiteral("obj4.docx"), folder);
    metadata(rok, QStringLiteral("Zmluva"), QStringLiteral("3"), QStringLiteral("z3.docx"), folder);

    zmaz(3);
    EXPECT_FALSE(QFile::exists(f1));
    EXPECT_FALSE(QFile::exists(f2));
    EXPECT_TRUE(QFile::exists(outside)); // named by a row, but not an archive file
    EXPECT_TRUE(QFile::exists(otherYear));
    EXPECT_EQ(presenter_.captionsAndTexts().back(),
              QStringLiteral("Upozornenie: Chyba pri vymazaní Dokumentu ") + QFileInfo(outside).absolutePath()
                  + QStringLiteral("/dolezite.txt"));
    // The order's three rows of the year are gone; the other year, number and kind stay.
    EXPECT_EQ(metadataRows(), 3);
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA"), QStringLiteral("rok=2019")), 1);
}

TEST_F(DeleteRestoreTest, ArchiveCleanUpLeavesTheDocumentsOfAnotherCentresOrderOfTheSameNumber)
{
    G_DMS = filePath(QStringLiteral("dms"));
    g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    const QString folder = G_DMS + QStringLiteral("/objednavky/") + year();
    const QString vlastny = zapisDms(QStringLiteral("dms/objednavky/") + year() + QStringLiteral("/objednavka_00003.docx"));
    const QString iny = zapisDms(QStringLiteral("dms/objednavky/") + year() + QStringLiteral("/objednavka_1105_00003.docx"));
    // Read while order 3 is still in the live table; the delete takes the row away.
    const QString kluc = value(QStringLiteral("select tmst from objednavky") + suffix() + QStringLiteral(" where cislo=3")).toString();
    ASSERT_FALSE(kluc.isEmpty());
    const int rok = year().toInt();
    metadata(rok, QStringLiteral("Objednávka"), QStringLiteral("3"), QStringLiteral("objednavka_00003.docx"), folder, kluc);
    // Order 3 of centre 1105: a document of its own, filed under its own key.
    metadata(rok, QStringLiteral("Objednávka"), QStringLiteral("3"), QStringLiteral("objednavka_1105_00003.docx"), folder,
             QStringLiteral("09 Mar ") + year() + QStringLiteral(" 08:00:00:000"));

    zmaz(3);
    EXPECT_FALSE(QFile::exists(vlastny));
    EXPECT_TRUE(QFile::exists(iny));
    EXPECT_EQ(metadataRows(), 1);
    // The count alone would also pass if the wrong row had been removed, so the remaining row is
    // checked by its file name.
    EXPECT_EQ(value(QStringLiteral("select SUBOR_FS from ") + accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA")).toString(),
              QStringLiteral("objednavka_1105_00003.docx"));
}

TEST_F(DeleteRestoreTest, ArchiveUntouchedWithoutRootOrForOtherAgendasOrOnNo)
{
    const int rok = year().toInt();
    const QString f = zapisDms(QStringLiteral("dms/obj2.docx"));
    metadata(rok, QStringLiteral("Objednávka"), QStringLiteral("2"), QStringLiteral("obj2.docx"),
             filePath(QStringLiteral("dms")));

    // The order itself is deleted as usual; without a root the archive step is left out, and the
    // order's row and file remain.
    zmaz(2); // no archive root
    EXPECT_EQ(count(tabulka() + QStringLiteral("_delete")), 1);
    EXPECT_EQ(metadataRows(), 1);

    // From here on the root is set, so an untouched archive can no longer be put down to a missing
    // setting.
    G_DMS = filePath(QStringLiteral("dms"));

    g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    presenter_.clear();
    zmaz(4, Answer::No);
    EXPECT_EQ(metadataRows(), 1);
    EXPECT_TRUE(QFile::exists(f));

    // Restoring brings no archive back and erases nothing.
    zobrazVymazane();
    // The archive row carries this order's number, so a clean-up run by mistake during a restore
    // would show in the row count and in the file.
    ASSERT_TRUE(okno_->naCislo(2));
    presenter_.answer(Answer::Yes);
    vymazObnov(okno_->reg());
    EXPECT_EQ(count(tabulka(), QStringLiteral("cislo=2")), 1);
    EXPECT_EQ(metadataRows(), 1);
    EXPECT_TRUE(QFile::exists(f));
}

TEST_F(DeleteRestoreTest, ArchiveRowsWrittenWithWindowsPaths)
{
    // Drive C is mapped to a folder of the test, so Windows paths in the settings and the rows
    // lead to real files under drive_c.
    os::setDriveRoot(u'c', filePath(QStringLiteral("drive_c")));
    G_DMS = QStringLiteral("C:\\Archiv");
    g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    const QString f = zapisDms(QStringLiteral("drive_c/archiv/objednavky/") + year() + QStringLiteral("/Obj5.docx"));
    const QString inyDisk = zapisDms(QStringLiteral("drive_c/ine/Obj5.docx"));
    // Folder and file name differ in letter case from the root and from the file on disk, and the
    // file must still be found and erased.
    metadata(year().toInt(), QStringLiteral("Objednávka"), QStringLiteral("5"), QStringLiteral("OBJ5.DOCX"),
             QStringLiteral("c:\\ARCHIV\\objednavky\\") + year());
    // This path begins with the root's text, but its ".." leads to c:\ine, outside the archive.
    // Comparing the beginnings alone would let the file go; the path has to be resolved first.
    metadata(year().toInt(), QStringLiteral("Objednávka"), QStringLiteral("5"), QStringLiteral("Obj5.docx"),
             QStringLiteral("c:\\archiv\\..\\ine"));
    zmaz(5);
    // The mapping is set outside the window and its database, so it is cleared here; the checks
    // below use real paths and do not need it.
    os::clearDriveRoots();
    EXPECT_FALSE(QFile::exists(f));
    EXPECT_TRUE(QFile::exists(inyDisk));
    EXPECT_EQ(metadataRows(), 0);
    // The box shows the folder as the row stores it, with ".." unresolved, joined to the file name
    // by a slash.
    EXPECT_EQ(presenter_.captionsAndTexts().back(),
              QStringLiteral("Upozornenie: Chyba pri vymazaní Dokumentu c:\\archiv\\..\\ine/Obj5.docx"));
}

// The office database gives the archive root (its settings row) and the files its rows name; a
// writer of it who points both at the workstation's own folder erases nothing there: the root
// that guards this computer's files is the one its INI names. Without one, no file goes; with
// one, only the file inside it. Each refused file is named in a message; the rows go as before.
TEST_F(DeleteRestoreTest, AnArchiveRootTheDatabaseChoosesErasesNothingOutsideTheWorkstationsArchive)
{
    const QString ini = filePath(QStringLiteral("objednavky.ini"));
    // An INI the fixture has already made is kept; one is written only if there is none, so that
    // the check for its survival has a file to look at.
    if (!QFile::exists(ini))
        zapisDms(QStringLiteral("objednavky.ini"), "KLUC_HESIEL=tajny\r\n");
    const QString iny = zapisDms(QStringLiteral("dolezite.txt"));
    const int rok = year().toInt();
    G_DMS = filePath(QString()); // the office's working folder, as the settings row gives it
    struct Pripad {
        int cislo;
        const char *archivStanice; // the workstation's setting DMS; nullptr: none
    };
    // Without a station archive all three files are refused, giving four boxes with the question.
    // With "dms" the order's document is erased and the other two are refused, giving three.
    for (const Pripad p : {Pripad{3, nullptr}, Pripad{4, "dms"}}) {
        SCOPED_TRACE(p.cislo);
        const QString dokument =
            zapisDms(QStringLiteral("dms/objednavky/%1/obj%2.docx").arg(year()).arg(p.cislo));
        const QString cislo = QString::number(p.cislo);
        metadata(rok, QStringLiteral("Objednávka"), cislo, QStringLiteral("objednavky.ini"), G_DMS);
        metadata(rok, QStringLiteral("Objednávka"), cislo, QStringLiteral("dolezite.txt"), G_DMS);
        metadata(rok, QStringLiteral("Objednávka"), cislo, QFileInfo(dokument).fileName(), QFileInfo(dokument).absolutePath());
        // The entry is removed first, so a round without an archive cannot take over a value set
        // earlier.
        g_objednavkyIni.remove(QStringLiteral("DMS"));
        if (p.archivStanice)
            g_objednavkyIni.insert(QStringLiteral("DMS"), filePath(QString::fromLatin1(p.archivStanice)));
        presenter_.clear();

        zmaz(p.cislo);
        EXPECT_TRUE(QFile::exists(ini));
        EXPECT_TRUE(QFile::exists(iny));
        EXPECT_EQ(QFile::exists(dokument), !p.archivStanice);
        std::vector<QString> shown = presenter_.captionsAndTexts();
        ASSERT_EQ(shown.size(), p.archivStanice ? 3u : 4u); // the question, then one box for each refused file
        shown.erase(shown.begin());
        for (const QString &text : shown) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Upozornenie: Chyba pri vymazaní Dokumentu "))) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("Archív tejto stanice nie je nastavený (DMS v objednavky.ini")),
                      !p.archivStanice)
                << text.toStdString();
        }
        EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA"), QStringLiteral("evc='") + cislo + u'\''), 0);
    }
    // Both orders were moved although some of their files were refused: a refused file does not
    // undo the delete.
    EXPECT_EQ(count(tabulka() + QStringLiteral("_delete")), 2);
}

TEST_F(DeleteRestoreTest, ArchiveFolderItselfIsNeverErased)
{
    G_DMS = filePath(QStringLiteral("dms"));
    g_objednavkyIni.insert(QStringLiteral("DMS"), G_DMS); // the workstation names the same archive
    zapisDms(QStringLiteral("dms/objednavky/x.docx"));
    // The row gives a folder's name where a file's name belongs. The path lies inside the archive
    // root, so the root check alone would not stop it; the folder must survive because it is not a
    // file.
    metadata(year().toInt(), QStringLiteral("Objednávka"), QStringLiteral("6"), QStringLiteral("objednavky"), G_DMS);
    zmaz(6);
    EXPECT_TRUE(QDir(G_DMS + QStringLiteral("/objednavky")).exists());
    EXPECT_EQ(metadataRows(), 0);
}

} // namespace
