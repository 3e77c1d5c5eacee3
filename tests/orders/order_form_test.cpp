/*
 * Drives the order form W_OBJEDNAVKY the way a clerk works with it and checks what reaches the
 * database, the message boxes and the budget check. A test opens a form for a new, changed or
 * copied order, fills it by typing, clicking or setters, and runs command 26624 to save or 26623
 * to leave; jeZatvoreny tells whether the form accepted that. The tests share the fixture's
 * presenter_, refreshes and kontroly and the program's G_ settings, which pick the office's
 * variant. Settings are set before the form opens, and answers and dialog handlers are queued
 * before the action that asks. The demo year starts with orders 1 to 6, so a first new order is
 * number 7. Helpers in another process play a second workstation on the same database.
 */
#include "order_fixture.h"
#include "support/committed_sums.h"
#include "support/opened_documents.h"

#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "core/StrukturaTabuliek.h"
#include "core/UTILITY.h"
#include "platform/services/loopback_server.h"
#include "platform/sql/trace.h"
#include "register/ZaklOknoVymaz.h"
#include "yeargen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sqlite3.h>
#include "support/test_paths.h"

#include <map>

using gui::testing::tab;

namespace {

// The label is found by its control name, so a test can check which wording an office's variant
// gives it. The name is taken as Latin-1 and must therefore be plain ASCII.
QString captionOfText(W_OBJEDNAVKY *f, const char *name) { return (*f)[QLatin1String(name)].caption(); }

} // namespace

// Adds to OrderFixture what several form tests need: a filled new order, a whole stored row as a
// map, and an orders table with finer unit prices. It keeps no state of its own, so what a test
// changes lies in the inherited members, the G_ settings and the database.
class OrderFormTest : public OrderFixture {
protected:
    // A new order filled as a clerk does: supplier from the picker, a budget line, two
    // item lines, a delivery term and a note.
    W_OBJEDNAVKY *vyplnenaNova()
    {
        // An ASSERT needs a function that returns void, so a form that did not open is passed on
        // as null and the calling test asserts on it before using the pointer.
        W_OBJEDNAVKY *f = openNew();
        if (!f)
            return nullptr;
        // The supplier and the budget line come first because a save is refused without them, as
        // the table of refused saves below shows. The line is chosen by the beginning of its text,
        // code and name.
        vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
        // The first line gives 3 x 2.50 = 7.50 and the second 1.5 x 10 = 15.00, so the order's
        // total is 22.50 and the sum of quantities 4.5. Tests that compare stored amounts rely on
        // these numbers; changing them here changes their expected values.
        riadokPolozky(f, 1, QStringLiteral("Tonery do tlačiarne HP"), QStringLiteral("3"), QStringLiteral("ks"),
                      QStringLiteral("2.50"));
        // The apostrophes are deliberate: item texts are expected in the database with double
        // quotes in their place, as "Extra", while a note or a supplier's name keeps its
        // apostrophes.
        riadokPolozky(f, 2, QStringLiteral("Papier A4 'Extra'"), QStringLiteral("1.5"), QStringLiteral("bal"),
                      QStringLiteral("10"));
        type(f, QStringLiteral("DODLEHOTA"), QStringLiteral("do 14 dní"));
        type(f, QStringLiteral("POZN"), QStringLiteral("Dodať na podateľňu"));
        return f;
    }

    // Every column of the table's row that meets the condition, by its name in lower case, as
    // text ("NULL" for a null); empty unless one row meets it.
    std::map<QString, QString> riadokTabulky(const QString &table, const QString &where)
    {
        // The condition goes into the statement as it stands, so the caller quotes the texts in
        // it, for instance with sql::quote.
        sql::Select s(db(), QStringLiteral("select * from ") + table + QStringLiteral(" where ") + where);
        EXPECT_TRUE(s.execute());
        std::map<QString, QString> out;
        // Columns are numbered from 1. A null gets a word of its own, so that comparing two maps
        // tells a null from an empty text. With no row or with several the map stays empty, and a
        // test that compares two such maps should first make sure one of them is filled.
        if (s.recCount() == 1)
            for (int i = 1; i <= s.fieldCount(); ++i)
                out[s.fieldName(i).toLower()] = s.isNull(i) ? QStringLiteral("NULL") : s.value(i).toString();
        return out;
    }

    // The year's orders table made anew with unit prices of four decimals, as an office that
    // keeps them so has it (its demo orders are gone), and looked at again as start-up does.
    void cenySoStyrmiDesatinnymi()
    {
        // The script is the system's own description of a year's tables, so the rebuilt table has
        // the same columns as the real one apart from the precision changed below.
        QString script = officedata::substitute(skriptSchemy(QStringLiteral("system_year.sql")), {year(), suffix()});
        // The first batch ends at the first GO, and the 4 takes in that separator itself. With no
        // separator indexOf gives -1 and 3 characters would be left, which the check for jcena10
        // below would report.
        script = script.left(script.indexOf(QStringLiteral("\nGO\n")) + 4); // the orders table
        // The group keeps the column's name and its number, so jcena1 to jcena10 change in one
        // pass and the other numeric(13,2) columns stay as they are.
        script.replace(QRegularExpression(QStringLiteral("(jcena\\d+) numeric\\(13,2\\)")), QStringLiteral("\\1 numeric(12,4)"));
        // Looking for the tenth price column proves that the pattern matched the script's
        // spelling; otherwise the table would be built with two decimals and the tests of four
        // would fail for a reason hard to see. A failed ASSERT leaves this helper alone, not the
        // test that called it.
        ASSERT_TRUE(script.contains(QStringLiteral("jcena10 numeric(12,4)")));
        ASSERT_TRUE(runScript(QStringLiteral("DROP TABLE objednavky{SUFFIX}\nGO\n") + script));
        // The look at the columns has to follow the rebuild. The form compares the setting for
        // four decimals with what the table keeps, so it must know the new precision before it
        // opens.
        G_SHELL->zistiStlpceObjednavok();
    }
};

// Shows the state a clerk meets before typing: the next free number, today's date and month, the
// signed-in user as issuer, and the itemised layout with computed fields locked.
TEST_F(OrderFormTest, NewOrderOpensWithDefaultsThroughTheRegister)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rezim(), QStringLiteral("novy"));
    EXPECT_EQ(f->caption(), QStringLiteral("[Objednávky-oprava]"));
    EXPECT_EQ(f->CISLO().toInt(), 7); // the demo year has orders 1 to 6
    // The number of a new order is given by the program and may be taken again at the save, so the
    // clerk cannot type it. When a stored order is changed the same field is open.
    EXPECT_TRUE(c(f, QStringLiteral("CISLO")).isReadOnly());
    EXPECT_EQ(f->DATVYSTAV().toDate(), QDate::currentDate());
    EXPECT_EQ(f->MESIACPLNENIA().toInt(), QDate::currentDate().month());
    EXPECT_EQ(f->VYSTAVOVATEL().toString(), QStringLiteral("Mária Kováčová"));
    EXPECT_FALSE(c(f, QStringLiteral("PREDMET1")).isReadOnly());
    EXPECT_TRUE(c(f, QStringLiteral("SPOLU1")).isReadOnly());
    EXPECT_TRUE(c(f, QStringLiteral("P_DAN")).isReadOnly());
    EXPECT_FALSE(c(f, QStringLiteral("TEXTOVACAST")).isVisible());
    EXPECT_TRUE(c(f, QStringLiteral("CMBROZP")).isVisible());
    // Budget lines of the year and the non-budget line last.
    gui::Control &combo = c(f, QStringLiteral("CMBROZP"));
    // More than one entry is needed, because the checks below look at the first entry as a budget
    // line and at the last as the non-budget one.
    ASSERT_GT(combo.itemCount(), 1);
    EXPECT_EQ(combo.itemText(combo.itemCount() - 1).left(27), QStringLiteral("999999 Nerozpočtová položka"));
    // The entries are texts of fixed width, with the codes at fixed positions; the test of
    // restricted users reads the centre from position 57. A change of this width moves those
    // positions.
    EXPECT_EQ(combo.itemText(0).size(), 81);
    EXPECT_EQ(c(f, QStringLiteral("CMBVYBAVUJE")).itemCount(), 2);
    EXPECT_TRUE(f->isCommandEnabled(26624));
}

// Follows one edited form through recomputation, both layouts and an attempt to leave. As the form
// has been edited, the leave at the end is expected to ask; the untouched form that closes without
// a question has a test of its own.
TEST_F(OrderFormTest, EditingRecomputesLineTotalsAndLeavingWithoutChangesAsksNothing)
{
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // The totals are read as numbers and the order's total also as text, since the value a field
    // holds and what it displays are separate things: 7.50 + 15.00 must be 22.50 in both.
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU1")).toDouble(), 7.50);
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU2")).toDouble(), 15.00);
    // MNOZSTVO11 is no eleventh line but the sum of the quantities, 3 + 1.5.
    EXPECT_DOUBLE_EQ(f->MNOZSTVO11().toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 22.50);
    EXPECT_EQ(c(f, QStringLiteral("P_DAN")).text().trimmed(), QStringLiteral("22.50"));
    EXPECT_TRUE(f->LZMENA());
    // The budget line's codes come from the chosen text.
    EXPECT_EQ(f->POL().toString(), QStringLiteral("633006"));
    EXPECT_EQ(f->HS().toString(), QStringLiteral("0100"));
    // The textual layout hides the grid and keeps its values; the itemised layout shows them again.
    gui::testing::click(c(f, QStringLiteral("CHKTEXTOVA")));
    EXPECT_TRUE(c(f, QStringLiteral("TEXTOVACAST")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("PREDMET1")).isVisible());
    // In the textual layout there are no lines to add up, so the total opens for typing; in the
    // itemised one it is computed and locked.
    EXPECT_FALSE(c(f, QStringLiteral("P_DAN")).isReadOnly());
    // The text and its amount follow the check box under Tab.
    EXPECT_TRUE(c(f, QStringLiteral("CHKTEXTOVA")).hasFocus());
    tab();
    EXPECT_TRUE(c(f, QStringLiteral("TEXTOVACAST")).hasFocus());
    tab();
    EXPECT_TRUE(c(f, QStringLiteral("P_DAN")).hasFocus());
    gui::testing::click(c(f, QStringLiteral("CHKTEXTOVA")));
    EXPECT_TRUE(c(f, QStringLiteral("PREDMET1")).isVisible());
    EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET1")).toString(), QStringLiteral("Tonery do tlačiarne HP"));
    // Leaving an edited form asks; No keeps it open.
    presenter_->answer(gui::Answer::No);
    // The answer is queued before the command because the box is answered while the command runs.
    // One box is then expected, and No leaves the form open with its contents.
    f->runCommand(26623);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Varovanie"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Chceš skutočne návrat bez zápisu ?"));
    EXPECT_FALSE(f->jeZatvoreny());
}

TEST_F(OrderFormTest, ChecksStopTheSaveWithTheirMessagesAndKeepTheForm)
{
    // Each case fills in just enough to reach the check it names, so the table also shows the
    // order of the checks: the name, then the supplier's place in the address book, then the
    // budget line, and with these given the month and the dates.
    struct Case {
        const char *caption;
        const char *text;
        std::function<void(W_OBJEDNAVKY *)> fill;
    };
    // In the second case a name set by hand without an address book entry is not enough; the third
    // takes the whole supplier and lacks the line. The last three choose both and then spoil one
    // value: month 13, an issue date in 1999, or a publication identifier without a publication
    // date.
    const std::vector<Case> cases = {
        {"Chyba", "Nezadaný názov", [](W_OBJEDNAVKY *) {}},
        {"Chyba", "Dodávateľ neexistuje v číselníku adries",
         [](W_OBJEDNAVKY *f) { f->PRIEZVISKO(QStringLiteral("Nová firma")); }},
        {"UPOZORNENIE", "Nezadaná položka z rozpočtu!", [](W_OBJEDNAVKY *f) { f->PRENOSADRESY(DODAVATEL); }},
        {"Mesiac plnenia", "Nepovolená hodnota",
         [](W_OBJEDNAVKY *f) {
             vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
             f->MESIACPLNENIA(13);
         }},
        {"Dátum vystavenia:31.12.1999", "Neplatný dátum vystavenia",
         [](W_OBJEDNAVKY *f) {
             vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
             type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("31.12.1999"));
         }},
        {"Nezadaný dátum zverejnenia", "Pre zverejnenú objednávku nie je možné nastaviť prázdny dátum zverejnenia",
         [](W_OBJEDNAVKY *f) {
             vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
             f->IDZVEREJNENE(5123);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        W_OBJEDNAVKY *f = openNew();
        ASSERT_NE(f, nullptr);
        k.fill(f);
        // Boxes that appeared while the form was being filled are dropped, so that the refusal
        // checked next is the one the save caused.
        presenter_->clear();
        expectSaveRefused(f, QString::fromUtf8(k.caption), QString::fromUtf8(k.text));
        EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);
        // The refused form is still open and has to be closed by hand. Running the pending events
        // finishes that work before the next case opens its form.
        f->closeWindow();
        QCoreApplication::processEvents();
    }
}

// Checks the stored row twice: first the columns that matter to a reader, then the full list, in
// which a value that slipped into a neighbouring column is found.
TEST_F(OrderFormTest, SaveOfANewOrderWritesTheRowColumnByColumn)
{
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(count(QStringLiteral("objednavky") + suffix()), 7);
    // One successful save gives one refresh, and its value is the key tmst of the new row. The key
    // is used below to find the row, so the test does not depend on the order's number for that.
    ASSERT_EQ(refreshes.size(), 1u);
    const QString key = refreshes[0].toString();
    EXPECT_EQ(key.size(), 24);
    const QString w = QStringLiteral("tmst=") + sql::quote(key);
    const QString dnes = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    // Several values differ from what was typed: item apostrophes become double quotes, check
    // boxes are stored as .T. or .F., and an empty publication date is ten blanks. As nothing is
    // invoiced yet, the remaining sum zvysp_dan equals the total, 22.5.
    expectRowWhere(objednavky(), w, {
        {"rodcis", "1"},
        {"priezvisko", "Kancelária Plus s.r.o."},
        {"ulica", "Hlavná 45"},
        {"pscmesto", "040 01 Košice"},
        {"prav", ".T."},
        {"cislo", 7},
        {"DatVystav", dnes},
        {"predmet1", "Tonery do tlačiarne HP"},
        {"predmet2", "Papier A4 \"Extra\""},
        {"predmet3", ""},
        {"mnozstvo1", 3.0},
        {"mnozstvo2", 1.5},
        {"mnozstvo11", 4.5},
        {"mj1", "ks"},
        {"mj2", "bal"},
        {"jcena1", 2.5},
        {"jcena2", 10.0},
        {"spolu1", 7.5},
        {"spolu2", 15.0},
        {"p_dan", 22.5},
        {"pozn", "Dodať na podateľňu"},
        {"uhrfakt", 0.0},
        {"zvysp_dan", 22.5},
        {"od", "01"},
        {"sk", "1"},
        {"pol", "633006"},
        {"hs", "0100"},
        {"cmbRozp", "Všeobecný materiál", true},
        {"DodLehota", "do 14 dní"},
        {"sumafakt", 0.0},
        {"chktextova", ".F."},
        {"korekcia", 0.0},
        {"MesiacPlnenia", QDate::currentDate().month()},
        {"vystavovatel", "Mária Kováčová"},
        {"chkzverejnit", ".F."},
        {"ico_rc", "46123457"},
        {"idzverejnene", 0},
        {"chkbezDPH", ".F."},
        {"DatZverej", "          "},
        {"StavObehu", ""},
    });
    // The budget-line variables the budget check reads.
    EXPECT_EQ(G_SELECTED_POL, QStringLiteral("633006"));
    EXPECT_EQ(G_SELECTED_HS, QStringLiteral("0100"));
    EXPECT_EQ(G_SELECTED_ITEM_TEXT.trimmed(), QStringLiteral("Všeobecný materiál"));
    EXPECT_EQ(presenter_->boxes().size(), 0u);

    // Every column the insert writes, each with its value, so that two neighbouring columns'
    // values swapped fail.
    std::vector<std::pair<QString, QVariant>> vsetky = {
        {"tmst", key}, {"rodcis", "1"}, {"priezvisko", "Kancelária Plus s.r.o."}, {"ulica", "Hlavná 45"},
        {"pscmesto", "040 01 Košice"}, {"ks", ""}, {"prav", ".T."}, {"cislo", 7.0}, {"DatVystav", dnes}};
    const QStringList predmety = {"Tonery do tlačiarne HP", "Papier A4 \"Extra\""};
    const QList<double> mnozstva = {3, 1.5}, ceny = {2.5, 10};
    const QStringList mj = {"ks", "bal"};
    // Columns are numbered from 1 and the lists from 0, so column n takes value n - 1: mnozstvo2
    // gets 1.5 and mnozstvo3 gets 0.
    const auto riadky = [&](const char *column, int to, auto &&value) {
        for (int n = 1; n <= to; ++n)
            vsetky.emplace_back(QStringLiteral("%1%2").arg(QLatin1String(column)).arg(n), value(n - 1));
    };
    riadky("predmet", 10, [&](int i) { return QVariant(predmety.value(i)); });
    riadky("mnozstvo", 10, [&](int i) { return QVariant(mnozstva.value(i)); });
    // The sum of quantities stands apart from the loop because the loop would give it the value of
    // an eleventh line, which is 0, instead of 4.5.
    vsetky.emplace_back("mnozstvo11", 4.5);
    riadky("mj", 10, [&](int i) { return QVariant(mj.value(i)); });
    riadky("jcena", 10, [&](int i) { return QVariant(ceny.value(i)); });
    riadky("spolu", 10, [&](int i) { return QVariant(mnozstva.value(i) * ceny.value(i)); });
    // The codes tr, pt, ucet, zdroj and kodeu were not typed anywhere; they come with the chosen
    // budget line and have to be stored together with pol and hs for the line to be found again.
    const std::vector<std::pair<QString, QVariant>> zvysok = {
        {"p_dan", 22.5}, {"pozn", "Dodať na podateľňu"}, {"uhrfakt", 0.0}, {"zvysp_dan", 22.5}, {"od", "01"},
        {"sk", "1"}, {"tr", "1"}, {"pt", "6"}, {"pol", "633006"}, {"hs", "0100"}, {"cmbRozp", "Všeobecný materiál"},
        {"DodLehota", "do 14 dní"}, {"sumafakt", 0.0}, {"chktextova", ".F."}, {"textovacast", ""},
        {"ucet", "501000"}, {"zdroj", "41"}, {"korekcia", 0.0}, {"MesiacPlnenia", double(QDate::currentDate().month())},
        {"vystavovatel", "Mária Kováčová"}, {"kodeu", "1.1"}, {"location", ""}, {"chkzverejnit", ".F."},
        {"ico_rc", "46123457"}, {"idzverejnene", 0.0}, {"cmbVybavuje", ""}, {"cmbOdberatel", ""},
        {"chkbezDPH", ".F."}, {"zmluva", ""}, {"cfaktury", ""}, {"DatZverej", "          "}, {"StavObehu", ""}};
    vsetky.insert(vsetky.end(), zvysok.begin(), zvysok.end());
    expectWholeRow(w, vsetky);
}

// The number shown in an open form is provisional. The test follows it through a save that finds
// it occupied and through the next new order.
TEST_F(OrderFormTest, NumbersFollowEachOtherAndTheFormNumberIsTakenAgainOnSave)
{
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CISLO().toInt(), 7);
    // Another workstation saves order 7 while this form is open.
    exec(QStringLiteral("insert into objednavky") + suffix() +
         QStringLiteral(" (tmst, cislo, priezvisko) values ('01 Jan 2000 00:00:00:000', 7, 'Iná')"));
    // The form still shows 7, which is taken by now, so the save has to store 8. The following
    // form is therefore offered 9, and each of the three numbers ends up on one row.
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    W_OBJEDNAVKY *g = vyplnenaNova();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->CISLO().toInt(), 9);
    g->runCommand(26624);
    ASSERT_TRUE(g->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("cislo=7")), 1);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("cislo=8")), 1);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("cislo=9")), 1);
    // The number of distinct values less the number of rows is 0 when no number repeats; a
    // duplicate would make it negative.
    EXPECT_EQ(value(QStringLiteral("select count(distinct cislo) - count(*) from objednavky") + suffix()).toInt(), 0);
}

// A veto of the budget check must undo the order and its companion row together, leave the typed
// values in the form, and not stand in the way of a later save.
TEST_F(OrderFormTest, RefusedSaveKeepsTheFormAndLeavesNoRow)
{
    // Without accounting control the save does not call the budget check, as the test of a changed
    // order shows, so a veto needs it switched on. The flag zakaz then decides the answer of the
    // fixture's check.
    underAccountingControl();
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    zakaz = true;
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->PERCDPH(20);
    // For a new order the check is expected with no key and a sum of 0.0, because the row is
    // already inserted in the open transaction and is counted there. A change of a stored order
    // passes its key and its new total instead.
    expectBudgetVeto(f, QString(), 0.0);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix() + QStringLiteral("_1")), 0);
    // What the user typed is still there; the next save passes.
    EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET1")).toString(), QStringLiteral("Tonery do tlačiarne HP"));
    // The same form is saved again, which proves that the veto left neither a transaction nor a
    // mark in the form that would block it. The VAT rate set before the refusal arrives with this
    // save.
    zakaz = false;
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 7);
    EXPECT_EQ(value(QStringLiteral("select PercDPH from objednavky") + suffix() + QStringLiteral("_1 where cislo=7")).toInt(), 20);
}

TEST_F(OrderFormTest, NonBudgetLineRunsNoBudgetCheck)
{
    underAccountingControl();
    // The veto is set although no check should take place: if the non-budget line were checked
    // after all, the save would fail and not just be recorded in kontroly.
    zakaz = true;
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("999999"));
    EXPECT_EQ(f->POL().toString(), QStringLiteral("999999"));
    EXPECT_EQ(f->HS().toString(), QStringLiteral("9999"));
    f->runCommand(26624);
    EXPECT_TRUE(kontroly.empty());
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 7);
}

// Changes a stored order, then opens it again to see the recorded change of its total, and finally
// saves it with the total untouched. The second and third steps use the row and the count the
// first one left.
TEST_F(OrderFormTest, ChangeLoadsTheRowUpdatesItAndRecordsTheTotalChange)
{
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rezim(), QStringLiteral("zmena"));
    EXPECT_FALSE(c(f, QStringLiteral("CISLO")).isReadOnly());
    EXPECT_EQ(f->CISLO().toInt(), 1);
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("Kancelária Plus s.r.o."));
    // CPOVSUMA holds the total as it was when the form opened, right-aligned as text. It is what
    // the save compares with and what the list of changes shows later, in the same width.
    EXPECT_EQ(f->CPOVSUMA(), QStringLiteral("        157.00"));
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU1")).toDouble(), 79.0);
    EXPECT_TRUE(f->CMBROZP().toString().startsWith(QStringLiteral("633006 Všeobecný materiál")));
    // A later record command of the register does not change the open form's mode.
    G_RECORD_ACTION = QStringLiteral("novy");
    // The unit price is 3.95, so raising the quantity from 20 to 30 takes the line from 79.00 to
    // 118.50 and the order from 157.00 to 196.50. The other lines stay as loaded.
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("30"));
    type(f, QStringLiteral("PREDMET3"), QStringLiteral("Obálky C5 'biele'"));
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 196.50);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    ASSERT_EQ(kontroly.size(), 0u); // accounting control is off in the demo office
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);
    const QString w = QStringLiteral("cislo=1");
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), w).toDouble(), 196.50);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu1"), w).toDouble(), 118.50);
    EXPECT_EQ(col(QStringLiteral("predmet3"), w).toString(), QStringLiteral("Obálky C5 \"biele\""));
    EXPECT_EQ(col(QStringLiteral("vystavovatel"), w).toString(), QStringLiteral("Mária Kováčová"));
    // The key is read after the save, and the refresh as well as the recorded change must carry
    // it; otherwise the register would look for a row that is not there and the change would
    // belong to no order.
    const QString key = col(QStringLiteral("tmst"), w).toString();
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].toString(), key);
    EXPECT_EQ(count(QStringLiteral("ObjUpravySumy") + suffix(), QStringLiteral("objtmst=") + sql::quote(key)), 1);
    // The record keeps the total from before the change, 157.00, not the new 196.50, so that the
    // history can be read from the older amounts.
    EXPECT_DOUBLE_EQ(povodnaSuma(key).toDouble(), 157.0);

    // Opened again, the form lists the change; an unchanged total records nothing.
    f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    gui::Control &view = c(f, QStringLiteral("UPRAVYSUMYVIEW"));
    ASSERT_GE(view.rowCount(), 1);
    EXPECT_EQ(view.cellText(0, QStringLiteral("POVSUMA")), QStringLiteral("        157.00"));
    EXPECT_EQ(view.cellText(0, QStringLiteral("DATUM")), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // The count is taken before the second save and compared after it. Changing the note alone
    // leaves the total at 196.50, so no further record may appear.
    const int rows = view.rowCount();
    type(f, QStringLiteral("POZN"), QStringLiteral("Bez zmeny sumy"));
    f->runCommand(26624);
    EXPECT_EQ(count(QStringLiteral("ObjUpravySumy") + suffix(), QStringLiteral("objtmst=") + sql::quote(key)), rows);
}

TEST_F(OrderFormTest, ChangeToANumberOfAnotherOrderIsRefused)
{
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    // In a change the clerk may type another number, so uniqueness has to be checked at the save.
    // Number 2 belongs to another demo order, and the refusal names it.
    type(f, QStringLiteral("CISLO"), QStringLiteral("2"));
    expectSaveRefused(f, QStringLiteral("Chyba"), QStringLiteral("Číslo objednávky:2 už existuje"));
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("cislo=2")), 1);
}

TEST_F(OrderFormTest, ChangeRefusedByTheBudgetCheckWritesNothing)
{
    underAccountingControl();
    zakaz = true;
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    // The total becomes 196.50 as in the earlier test, and the check is expected to receive this
    // new sum with the order's key. After the veto the row still holds 157.00.
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("30"));
    expectBudgetVeto(f, col(QStringLiteral("tmst"), QStringLiteral("cislo=1")).toString(), 196.50);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=1")).toDouble(), 157.0);
    EXPECT_EQ(count(QStringLiteral("ObjUpravySumy") + suffix()), 1); // the demo's own row
}

TEST_F(OrderFormTest, AnOrderMovedToAnotherLineAndRaisedCommitsItsNewTotalThereForTheNextCheck)
{
    // The system's own budget check, over the user's work table.
    underAccountingControl();
    // The fixture's check only records calls and answers by a flag; this test needs real sums, so
    // the system's own kontrolujDoklad takes its place for orders.
    nahradKontroluRozpoctu(QStringLiteral("objednavky"), kontrolujDoklad);
    double kDispozicii = 0;
    // The amount left on the line is read while the check's window is open. The cast passes over
    // other dialogs, and kDispozicii then stays 0, which neither expected value below matches.
    const auto precitaj = [&kDispozicii](gui::DialogWindow &d) {
        if (auto *k = dynamic_cast<W_CERPROZP *>(&d))
            kDispozicii = k->KDISPOZ().toDouble();
    };
    // Order 1 (157.00 of material, centre 0100) goes to the line of books (budget 400.00,
    // nothing drawn or committed there) at 390.00, while the register lists the line it
    // came from.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set zvysp_dan=p_dan where cislo=1"));
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    vyberRiadok(f, QStringLiteral("633009 Knihy, časopisy"));
    // The first line becomes 1 x 390 and the other two filled lines are set to 0, so the total is
    // the round 390.00 from which the rest of the test is worked out.
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("1"));
    type(f, QStringLiteral("JCENA1"), QStringLiteral("390"));
    type(f, QStringLiteral("MNOZSTVO2"), QStringLiteral("0"));
    type(f, QStringLiteral("MNOZSTVO3"), QStringLiteral("0"));
    ASSERT_DOUBLE_EQ(f->P_DAN().toDouble(), 390.0);
    // A handler serves one dialog, so it is queued before this save and once more before the
    // second one.
    presenter_->onDialog(precitaj);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->captionsAndTexts().size();
    // The line of books has 400.00 and the moved order takes 390.00, which leaves 10.00. A check
    // that used the old line or the old total of 157.00 would give another number.
    EXPECT_DOUBLE_EQ(kDispozicii, 10.0);
    const QString w = QStringLiteral("cislo=1");
    EXPECT_EQ(col(QStringLiteral("pol"), w).toString().trimmed(), QStringLiteral("633009"));
    // What the order commits moved with it.
    EXPECT_DOUBLE_EQ(col(QStringLiteral("zvysp_dan"), w).toDouble(), 390.0);

    // A new order of 200.00 on the line of books: with 390.00 committed it overdraws the
    // line by 190.00 and is refused.
    W_OBJEDNAVKY *g = openNew();
    ASSERT_NE(g, nullptr);
    vyberDodavatelaARiadok(g, QStringLiteral("633009 Knihy, časopisy"));
    riadokPolozky(g, 1, QStringLiteral("Encyklopédia"), QStringLiteral("1"), QStringLiteral("ks"), QStringLiteral("200"));
    presenter_->onDialog(precitaj);
    g->runCommand(26624);
    EXPECT_FALSE(g->jeZatvoreny());
    EXPECT_TRUE(g->LZAKAZZAPISU());
    // From 400.00 go the 390.00 committed by order 1 and the 200.00 of this one, giving -190.00.
    // If the first save had left the remaining sum at 157.00, the line would show 43.00 and the
    // order would pass.
    EXPECT_DOUBLE_EQ(kDispozicii, -190.0);
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("pol='633009'")), 1);
}

// The orders' committed sums after saves through the form, with other orders written by
// another process before or after a save (a change, a new one, the saved order moved on):
// every line holds the sum of its orders' remaining sums, worked out here from the stored
// rows.
TEST_F(OrderFormTest, CommittedSumsAfterSavesHoldEveryLinesOrdersWhateverAnotherProcessWrote)
{
    // Each round changes the orders, brings the work table up to date and compares it with sums
    // worked out from the stored rows. The rounds build on one another, so a difference left by
    // one case would also show in those after it.
    underAccountingControl();
    const QString t = G_BUDGET_HELPER_TABLE, o = objednavky();
    // The remaining sums are set equal to the totals so that the orders commit something; the
    // comparison needs lines that are not zero to say anything.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=p_dan"));
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
    // Line by line (the nine codes, case and trailing blanks aside) the stored orders' sum,
    // and the work table's column.
    const auto porovnaj = [&](const char *co) {
        // The helper returns the lines that differ, one text for each, and counts those with a
        // nonzero sum. Asking for more than one of them keeps the test from passing on an empty or
        // zeroed table.
        int nenulove = 0;
        const QStringList r = committed::rozdiely(*G_READ_CONNECTION, t, o, QStringLiteral("objednavky"), true, &nenulove);
        EXPECT_TRUE(r.isEmpty()) << co << ": " << r.join(u'\n').toStdString();
        EXPECT_GT(nenulove, 1) << co;
    };
    porovnaj("the first run");

    // Order 2 is not touched by the form in these cases, so its 7.25 can reach the work table only
    // if the update also looks at rows this process did not write.
    const QString druhy = QStringLiteral("update ") + o + QStringLiteral(" set zvysp_dan=zvysp_dan+7.25 where cislo=2;\n");
    struct Pripad {
        const char *co;
        int cislo;             // the order changed in the form, 0 for a new order
        const char *riadok;    // the line the form chooses
        QString predtym, potom; // another process's statements before and after the save
    };
    // The statements before a save test a form that works on top of foreign changes, those after
    // it test an update whose own knowledge of the saved order is out of date. The last case
    // copies order 5 under a number higher by 1000 with a remaining sum of 5.
    const Pripad pripady[] = {
        {"a new order", 0, "633006 Všeobecný", {}, {}},
        {"an order moved to another line and raised", 1, "633009 Knihy, časopisy", {}, {}},
        {"a new order while another process changed another order", 0, "633006 Všeobecný", {}, druhy},
        {"another process changed another order before the save", 3, "633009 Knihy, časopisy", druhy, {}},
        {"another process moved the saved order on after the save", 4, "633006 Všeobecný", {},
         QStringLiteral("update ") + o + QStringLiteral(" set pol='637004', hs='0300', od='05', sk='1', tr='0' where cislo=4;\n")},
        {"another process added an order", 0, "633009 Knihy, časopisy", {},
         QStringLiteral("insert into ") + o + QStringLiteral(" (tmst, cislo, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, p_dan, zvysp_dan)")
             + QStringLiteral(" select '01 Jan 2000 10:00:00:000', cislo + 1000, pol, od, sk, tr, pt, hs, ucet, zdroj, kodeu, 5, 5 from ") + o
             + QStringLiteral(" where cislo=5;\n")},
    };
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.co);
        if (!p.predtym.isEmpty()) {
            // The output of the other process is searched for an error, because a statement that
            // failed there would leave the case without the change it is named after.
            const QString vystup = inyProces(p.predtym);
            ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        }
        W_OBJEDNAVKY *f = p.cislo ? openRow(p.cislo, false) : openNew();
        ASSERT_NE(f, nullptr);
        if (p.cislo) {
            vyberRiadok(f, QString::fromUtf8(p.riadok));
            // The price is typed with a decimal comma and means 11.10; a new order gets 2 x 3.15 =
            // 6.30. The cents make it visible when a sum is rounded or an old amount is left in.
            type(f, QStringLiteral("JCENA1"), QStringLiteral("11,10"));
        } else {
            vyberDodavatelaARiadok(f, QString::fromUtf8(p.riadok));
            riadokPolozky(f, 1, QStringLiteral("Tonery"), QStringLiteral("2"), QStringLiteral("ks"), QStringLiteral("3,15"));
        }
        f->runCommand(26624);
        ASSERT_TRUE(f->jeZatvoreny());
        if (!p.potom.isEmpty()) {
            const QString vystup = inyProces(p.potom);
            ASSERT_FALSE(vystup.contains(QLatin1String("ERROR"))) << vystup.toStdString();
        }
        // The update comes after the other process has finished, so the comparison sees the final
        // rows. Run before it, it would be compared with rows it could not have known.
        ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
        porovnaj(p.co);
    }
}

TEST_F(OrderFormTest, CopyTakesANewNumberAndClearsPublication)
{
    // The source order is made published, with an attachment and a publication date, so that there
    // is something a copy must not take over.
    exec(QStringLiteral("update objednavky") + suffix() +
         QStringLiteral(" set idzverejnene=5123, chkzverejnit='.T.', location='c:\\scan\\1.pdf', DatZverej='20.01.") +
         year() + QStringLiteral("' where cislo=2"));
    W_OBJEDNAVKY *f = openRow(2, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rezim(), QStringLiteral("kopia"));
    // The copy counts as a new order: the next number, today's date, and no identifier,
    // publication mark or attachment. The supplier and the amounts are carried over.
    EXPECT_EQ(f->CISLO().toInt(), 7);
    EXPECT_EQ(f->DATVYSTAV().toDate(), QDate::currentDate());
    EXPECT_EQ(f->IDZVEREJNENE().toInt(), 0);
    EXPECT_FALSE(c(f, QStringLiteral("CHKZVEREJNIT")).isChecked());
    EXPECT_TRUE(f->LOCATION().toString().isEmpty());
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("IT Servis Dunaj s.r.o."));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 7);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=7")).toDouble(), 228.0);
    EXPECT_EQ(col(QStringLiteral("idzverejnene"), QStringLiteral("cislo=7")).toInt(), 0);
    // The original keeps its identifier, which shows that the clearing took place in the copy and
    // not in the row it was loaded from.
    EXPECT_EQ(col(QStringLiteral("idzverejnene"), QStringLiteral("cislo=2")).toInt(), 5123);
}

TEST_F(OrderFormTest, ApostrophesInEveryTextAreStoredSafely)
{
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // The supplier is handed over as the picker would do it, a list in fixed order with the
    // address book's id first, then the name, the street, and the postcode with the town. The
    // apostrophes in the name and the street must come through unchanged.
    f->PRENOSADRESY({QStringLiteral("1"), QStringLiteral("O'Neill & syn s.r.o."), QStringLiteral("Nám. SNP 1'"),
                     QStringLiteral("040 01 Košice"), QStringLiteral("P"), QStringLiteral("46123457"), QString()});
    // The note would end a text literal and start a statement of its own if it were joined into
    // the SQL unquoted. It has to arrive in the column character by character, and the queries
    // after the save need the table to exist.
    type(f, QStringLiteral("POZN"), QStringLiteral("'); drop table objednavky") + suffix() + QStringLiteral("; --"));
    type(f, QStringLiteral("ZMLUVA"), QStringLiteral("Z'12"));
    type(f, QStringLiteral("DODLEHOTA"), QStringLiteral("do 'zajtra'"));
    gui::testing::type(c(f, QStringLiteral("CMBVYBAVUJE")), QStringLiteral("D'Artagnan"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    const QString w = QStringLiteral("cislo=7");
    EXPECT_EQ(col(QStringLiteral("priezvisko"), w).toString(), QStringLiteral("O'Neill & syn s.r.o."));
    EXPECT_EQ(col(QStringLiteral("ulica"), w).toString(), QStringLiteral("Nám. SNP 1'"));
    EXPECT_EQ(col(QStringLiteral("pozn"), w).toString(),
              QStringLiteral("'); drop table objednavky") + suffix() + QStringLiteral("; --"));
    EXPECT_EQ(col(QStringLiteral("zmluva"), w).toString(), QStringLiteral("Z'12"));
    EXPECT_EQ(col(QStringLiteral("DodLehota"), w).toString(), QStringLiteral("do 'zajtra'"));
    EXPECT_EQ(col(QStringLiteral("cmbVybavuje"), w).toString(), QStringLiteral("D'Artagnan"));

    // The update writes the same texts by name.
    f = openRow(7, false);
    // The insert and the update are separate statements, so the quoting is tested in both. The
    // supplier's name is not typed again; it makes the round trip from the row to the form and
    // back.
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("ZMLUVA"), QStringLiteral("Z'13"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(col(QStringLiteral("zmluva"), w).toString(), QStringLiteral("Z'13"));
    EXPECT_EQ(col(QStringLiteral("priezvisko"), w).toString(), QStringLiteral("O'Neill & syn s.r.o."));
}

TEST_F(OrderFormTest, ReadOnlyUserAndDeletedViewCannotSave)
{
    // The flag makes the register show deleted orders, and the row is moved to their table to
    // match, so openRow finds order 1 there. Such an order can be looked at, while the save and
    // the attachment button are disabled.
    deleted_ = true;
    exec(presun(QStringLiteral("objednavky"), objednavky() + QStringLiteral("_delete"), objednavky(), QStringLiteral("cislo=1")));
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isCommandEnabled(26624));
    EXPECT_FALSE(c(f, QStringLiteral("BTNPRIPOJIT")).isEnabled());
}

TEST_F(OrderFormTest, AttachmentIsChosenShownAndCleared)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    const QString path = filePath(QStringLiteral("scan.pdf"));
    // The file is queued as the answer of the file dialog before the click that opens it. The
    // chosen path goes to the form's field and to G_ATTACHMENT_FILE.
    presenter_->answerFile(path);
    gui::testing::click(c(f, QStringLiteral("BTNPRIPOJIT")));
    EXPECT_EQ(f->LOCATION().toString(), path);
    EXPECT_EQ(G_ATTACHMENT_FILE, path);
    gui::testing::click(c(f, QStringLiteral("BTNNULUJLOCATION")));
    EXPECT_TRUE(f->LOCATION().toString().isEmpty());
    gui::testing::click(c(f, QStringLiteral("BTNZOBRAZIT"))); // nothing to open: nothing happens
    EXPECT_TRUE(presenter_->boxes().empty());
    // Which stored paths open is the table of the test below; a missing file is named.
    EXPECT_FALSE(OTVORPRILOHU(filePath(QStringLiteral("missing.pdf"))));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text,
              QStringLiteral("Súbor ") + filePath(QStringLiteral("missing.pdf")) + QStringLiteral(" sa nenašiel"));
}

TEST_F(OrderFormTest, SupplierButtonOpensTheAddressBookPickerAndTakesItsChoice)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    // With an id already in the form the picker is expected to open on that supplier; the handler
    // checks P_ID_ADR while the dialog runs.
    f->RODCIS(QStringLiteral("1"));
    bool shown = false;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        shown = true;
        EXPECT_EQ(f->P_ID_ADR(), QStringLiteral("1"));
        d.dispatch(QStringLiteral("BTNPRENOS"));
    });
    gui::testing::click(c(f, QStringLiteral("BTNCISADRIES")));
    // Without this flag a picker that did not open would leave the handler's expectation unused,
    // and the id set above would satisfy the next check by itself.
    EXPECT_TRUE(shown);
    EXPECT_EQ(f->RODCIS().toString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("Kancelária Plus s.r.o."));
    EXPECT_TRUE(c(f, QStringLiteral("PRAV")).isChecked());
    EXPECT_TRUE(c(f, QStringLiteral("NAZOVULICA")).isVisible());
}

TEST_F(OrderFormTest, ASupplierIdTheAddressBookCouldNotBeAskedAboutOpensNothing)
{
    // The count of the address book's rows of the id fails (said once): the id is not taken as
    // found, and no picker opens on it.
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    f->RODCIS(QStringLiteral("1"));
    // The table is dropped after the form has opened, so the failure falls on the query behind the
    // button and not on the opening.
    ASSERT_TRUE(exec(QStringLiteral("drop table ") + accountingDatabase() + QStringLiteral(".dbo.ADRESAR")));
    presenter_->clear();
    gui::testing::click(c(f, QStringLiteral("BTNCISADRIES")));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_EQ(presenter_->dialogsRun(), 0);
    EXPECT_TRUE(f->P_ID_ADR().isEmpty());
    EXPECT_EQ(f->RODCIS().toString().trimmed(), QStringLiteral("1"));
}

// ---------------------------------------------------------------------------------------
// Layouts, decimals, modes and installations.

TEST_F(OrderFormTest, TextualOrderOfZimravaKeepsItsTypedTotal)
{
    // The office's name is read when the form opens, so it has to be set first. This office starts
    // in the textual layout and has another caption for the delivery term.
    G_OFFICE_NAME = QStringLiteral("Zimrava");
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c(f, QStringLiteral("CHKTEXTOVA")).isChecked());
    EXPECT_TRUE(c(f, QStringLiteral("TEXTOVACAST")).isVisible());
    EXPECT_FALSE(c(f, QStringLiteral("JCENA1")).isVisible());
    EXPECT_EQ(captionOfText(f, "TXTDODLEHOTA"), QStringLiteral("Značka"));
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    type(f, QStringLiteral("TEXTOVACAST"), QStringLiteral("Objednávame opravu strechy podľa ponuky 'A'"));
    // With no item lines the typed amount is the total. If the save added up the empty lines, 0
    // would be stored in place of 1234.56.
    type(f, QStringLiteral("P_DAN"), QStringLiteral("1234.56"));
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 1234.56);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=7")).toDouble(), 1234.56);
    EXPECT_EQ(col(QStringLiteral("chktextova"), QStringLiteral("cislo=7")).toString(), QStringLiteral(".T."));
    EXPECT_EQ(col(QStringLiteral("textovacast"), QStringLiteral("cislo=7")).toString(),
              QStringLiteral("Objednávame opravu strechy podľa ponuky \"A\""));
}

TEST_F(OrderFormTest, FourDecimalUnitPricesGiveLineTotalsRoundedToTheCent)
{
    cenySoStyrmiDesatinnymi();
    // The setting alone is not enough: the table is rebuilt first, because the form warns and
    // falls back to two decimals when the table keeps fewer than the setting asks.
    G_UNIT_PRICE_4_DECIMALS = true;
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("3"));
    // 3 x 0.3333 = 0.9999, which is shown as 1.00, while the price itself keeps its four decimals.
    type(f, QStringLiteral("JCENA1"), QStringLiteral("0.3333"));
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("JCENA1")).toDouble(), 0.3333);
    EXPECT_EQ(c(f, QStringLiteral("SPOLU1")).text().trimmed(), QStringLiteral("1.00"));
    type(f, QStringLiteral("MNOZSTVO2"), QStringLiteral("1"));
    // The number 2.675 has no exact binary form and lies slightly below it, so rounding the bare
    // double can give 2.67. The expected 2.68 requires rounding by the decimal value.
    type(f, QStringLiteral("JCENA2"), QStringLiteral("2.675"));
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU2")).toDouble(), 2.68);
    // The order's total adds the rounded lines, 1.00 + 2.68 = 3.68. Rounding the sum of the
    // unrounded ones, 3.6749, would give 3.67 and disagree with the lines printed above it.
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 3.68);
}

// ---------------------------------------------------------------------------------------
// Amounts as the clerk typed them.

TEST_F(OrderFormTest, AUnitPriceTypedWithADecimalCommaIsStoredAsTyped)
{
    // Typing and display use different marks: a comma is accepted as the decimal mark and a blank
    // between thousands, while the field shows a point for decimals and a comma for thousands.
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    riadokPolozky(f, 1, QStringLiteral("Spisové obaly"), QStringLiteral("2"), QStringLiteral("ks"), QStringLiteral("12,50"));
    riadokPolozky(f, 2, QStringLiteral("Kancelársky papier"), QStringLiteral("1"), QStringLiteral("bal"),
                  QStringLiteral("1 250,50"));
    // The lines are 2 x 12.50 = 25.00 and 1 x 1250.50, together 1275.50. Dropping the comma
    // instead of reading it would make the first price 1250.
    EXPECT_EQ(c(f, QStringLiteral("JCENA1")).text(), QStringLiteral("12.50"));
    EXPECT_EQ(c(f, QStringLiteral("SPOLU1")).text(), QStringLiteral("25.00"));
    EXPECT_EQ(c(f, QStringLiteral("P_DAN")).text(), QStringLiteral("1,275.50"));
    // The demo office keeps quantities with two decimals: "2,5" is two and a half, not 25.
    riadokPolozky(f, 3, QStringLiteral("Lepiaca páska"), QStringLiteral("2,5"), QStringLiteral("bal"), QStringLiteral("4"));
    EXPECT_EQ(c(f, QStringLiteral("SPOLU3")).text(), QStringLiteral("10.00"));
    // A text that is no number by any reading is refused where it is typed, and the field
    // keeps the focus and the text.
    presenter_->clear();
    // A point followed by a comma fits neither way of writing a number. The events are run after
    // typing because the refusal and the return of the focus are expected once they have been
    // handled.
    type(f, QStringLiteral("JCENA4"), QStringLiteral("1.250,50"));
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("„1.250,50“ nie je číslo")))
        << presenter_->boxes()[0].text.toStdString();
    EXPECT_TRUE(c(f, QStringLiteral("JCENA4")).hasFocus());
    EXPECT_EQ(c(f, QStringLiteral("JCENA4")).text(), QStringLiteral("1.250,50"));
    // The field is emptied before saving, as the save would refuse the text standing in it. The
    // fourth line then adds nothing and the total is 25.00 + 1250.50 + 10.00 = 1285.50.
    gui::testing::type(c(f, QStringLiteral("JCENA4")), QString());
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    const QString w = QStringLiteral("cislo=7");
    EXPECT_DOUBLE_EQ(col(QStringLiteral("jcena1"), w).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu1"), w).toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("jcena2"), w).toDouble(), 1250.5);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("mnozstvo3"), w).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu3"), w).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), w).toDouble(), 1285.5);
}

// "2,500" pieces at "0,125" were once stored as 2500 at 125: a comma and three digits in a
// field of two decimals reads at two magnitudes, and the clerk is asked which one.
TEST_F(OrderFormTest, AQuantityOrPriceOfTwoReadingsIsNeverStoredAtEither)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    type(f, QStringLiteral("PREDMET1"), QStringLiteral("Spinky"));
    type(f, QStringLiteral("MJ1"), QStringLiteral("bal"));
    // The count is kept so that the check after both refusals holds whatever number of orders the
    // demo office starts with.
    const int before = count(objednavky());
    // Read with a decimal comma, 2,500 is two and a half; read with a thousands comma it is 2500.
    // The message offers both in the form the field would store them, which for 0,125 means 0,13
    // after rounding to two decimals.
    expectTwoReadingsRefused(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("2,500"),
                             QStringLiteral("„2,500“: pole berie 2 desatinné miesta; myslíte 2,50 alebo 2500?"));
    gui::testing::type(c(f, QStringLiteral("MNOZSTVO1")), QStringLiteral("2,5"));
    expectTwoReadingsRefused(f, QStringLiteral("JCENA1"), QStringLiteral("0,125"),
                             QStringLiteral("„0,125“: pole berie 2 desatinné miesta; myslíte 0,13 alebo 125?"));
    EXPECT_EQ(count(objednavky()), before);
    gui::testing::type(c(f, QStringLiteral("JCENA1")), QStringLiteral("0,13"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    const QString w = QStringLiteral("cislo=7");
    EXPECT_DOUBLE_EQ(col(QStringLiteral("mnozstvo1"), w).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("jcena1"), w).toDouble(), 0.13);
    // 2.5 x 0.13 is about a third of one unit of currency, while a price of 125 would give 312.50.
    // The bound catches the wrong magnitude without depending on how the cents are rounded.
    EXPECT_LT(col(QStringLiteral("p_dan"), w).toDouble(), 1.0);
}

TEST_F(OrderFormTest, AnAmountTooWideIsRefusedWhereItIsTypedAndNothingIsStored)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("1"));
    // A unit price one digit longer than its field: refused at the field, never shown as
    // stars and read as 0.
    presenter_->clear();
    // The price field takes six digits before the decimal mark and this number has seven, so it is
    // refused before any total is computed.
    type(f, QStringLiteral("JCENA1"), QStringLiteral("1234567"));
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text,
              QStringLiteral("Číslo je príliš veľké: pole má miesto najviac pre 6 číslic pred desatinnou čiarkou."));
    EXPECT_TRUE(c(f, QStringLiteral("JCENA1")).hasFocus());
    // "O&K" while it stands there: the same refusal, nothing stored.
    f->runCommand(26624);
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].caption, QStringLiteral("Chyba"));
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);

    // Each number fits its field but the line's total does not fit its own: the line shows
    // the whole total and the save names the line.
    gui::testing::type(c(f, QStringLiteral("JCENA1")), QStringLiteral("99999.99"));
    tab();
    // 20000 x 99999.99 = 1999999800.00. The quantity and the price fit their own fields, so the
    // overflow first appears in the product and has to be checked separately at the save.
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("20000"));
    EXPECT_EQ(c(f, QStringLiteral("SPOLU1")).text(), QStringLiteral("1999999800.00"));
    EXPECT_DOUBLE_EQ(f->hodnotaPola(QStringLiteral("SPOLU1")).toDouble(), 1999999800.0);
    presenter_->clear();
    f->runCommand(26624);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(
        QStringLiteral("Riadok 1: suma riadku 1999999800.00 sa do poľa Spolu nezmestí.")))
        << presenter_->boxes()[0].text.toStdString();
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);

    // Lines that fit, whose sum does not fit the order's total, are refused the same way.
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("6000"));
    // Both lines are 6000 x 99999.99 = 599999940.00 and fit, but their sum 1199999880.00 does not
    // fit the total. This is a third check, after the single field and the single line.
    riadokPolozky(f, 2, QStringLiteral("Ďalšie"), QStringLiteral("6000"), QStringLiteral("ks"), QStringLiteral("99999.99"));
    presenter_->clear();
    f->runCommand(26624);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("Suma objednávky 1199999880.00 sa do poľa Spolu nezmestí.")))
        << presenter_->boxes()[0].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);

    // With 2 pieces the second line is 199999.98 and the total 600199939.98, which fits. The large
    // order is then stored to the cent, so the limits refuse no more than they must.
    type(f, QStringLiteral("MNOZSTVO2"), QStringLiteral("2"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu1"), QStringLiteral("cislo=7")).toDouble(), 599999940.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=7")).toDouble(), 600199939.98);
}

TEST_F(OrderFormTest, AFourDecimalPriceIsStoredAsTypedAndAnUnchangedOrderKeepsItsTotal)
{
    cenySoStyrmiDesatinnymi();
    G_UNIT_PRICE_4_DECIMALS = true;
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(presenter_->boxes().empty()); // the table keeps what the setting asks
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    // The thousands as the field shows them ("1,250.0000"), its decimals left out: asked,
    // never taken for a price a thousand times smaller.
    type(f, QStringLiteral("PREDMET1"), QStringLiteral("Tlačivá"));
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("3"));
    type(f, QStringLiteral("MJ1"), QStringLiteral("ks"));
    // In a field of four decimals, three digits after a comma could still be a plain decimal
    // fraction, so the text is not refused for having too many. It is asked about because the
    // field itself writes thousands with that comma.
    expectTwoReadingsRefused(f, QStringLiteral("JCENA1"), QStringLiteral("1,250"),
                             QStringLiteral("„1,250“: pole berie 4 desatinné miesta; myslíte 1,2500 alebo 1250?"));
    expectTwoReadingsRefused(f, QStringLiteral("JCENA1"), QStringLiteral("12,500"),
                             QStringLiteral("„12,500“: pole berie 4 desatinné miesta; myslíte 12,5000 alebo 12500?"));
    // The rebuilt table is empty, so the count is 0 here and the order saved next gets number 1,
    // not 7.
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 0);
    // 3 x 12.3456 = 37.0368, rounded to 37.04. The price must be stored with its four decimals, or
    // the line could not be computed to the same amount again later.
    gui::testing::type(c(f, QStringLiteral("JCENA1")), QStringLiteral("12,3456"));
    tab();
    EXPECT_EQ(c(f, QStringLiteral("SPOLU1")).text(), QStringLiteral("37.04"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    const QString w = QStringLiteral("cislo=1");
    EXPECT_DOUBLE_EQ(col(QStringLiteral("jcena1"), w).toDouble(), 12.3456);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu1"), w).toDouble(), 37.04);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), w).toDouble(), 37.04);
    const QString key = col(QStringLiteral("tmst"), w).toString();

    // Opened again and saved with only the note changed: the price, the line and the order
    // keep their amounts, and no change of the total is recorded.
    f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    // The loaded price shows four decimals. A form that loaded 12.35 would recompute the line as
    // 37.05 and record a change of the total that nobody made.
    EXPECT_EQ(c(f, QStringLiteral("JCENA1")).text(), QStringLiteral("12.3456"));
    type(f, QStringLiteral("POZN"), QStringLiteral("Len poznámka"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(QStringLiteral("jcena1"), w).toDouble(), 12.3456);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), w).toDouble(), 37.04);
    EXPECT_EQ(col(QStringLiteral("pozn"), w).toString().trimmed(), QStringLiteral("Len poznámka"));
    EXPECT_EQ(count(QStringLiteral("ObjUpravySumy") + suffix(), QStringLiteral("objtmst=") + sql::quote(key)), 0);
}

TEST_F(OrderFormTest, ASettingForMoreDecimalsThanTheTableKeepsIsToldOnceAndNothingIsRounded)
{
    // The setting is raised without rebuilding the table, so the two disagree. The table's
    // precision wins and the clerk is told when the form opens.
    G_UNIT_PRICE_4_DECIMALS = true; // the demo office's table keeps two
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(presenter_->boxes()[0].text,
              QStringLiteral("Nastavenie jednotkových cien žiada 4 desatinné miesta, tabuľka objednávok ich má len 2. "
                             "Ceny sa zadávajú a ukladajú na 2 desatinné miesta."));
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("3"));
    presenter_->clear();
    // Four decimals are refused at the field and not rounded silently, so the clerk decides on
    // 12.35 and the total is 3 x 12.35 = 37.05.
    type(f, QStringLiteral("JCENA1"), QStringLiteral("12.3456"));
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Pole berie najviac 2 desatinné miesta."));
    gui::testing::type(c(f, QStringLiteral("JCENA1")), QStringLiteral("12.35"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(QStringLiteral("jcena1"), QStringLiteral("cislo=7")).toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=7")).toDouble(), 37.05);
}

TEST_F(OrderFormTest, AnOrderItemisedAgainIsStoredWithItsLinesSumNotTheTypedTotal)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    vyberDodavatelaARiadok(f, QStringLiteral("633006 Všeobecný"));
    riadokPolozky(f, 1, QStringLiteral("Stoličky"), QStringLiteral("2"), QStringLiteral("ks"), QStringLiteral("125"));
    // The first click goes to the textual layout, where the total can be typed; the second returns
    // to the lines. The total must then be computed anew as 2 x 125 = 250.00, since the typed 1000
    // no longer belongs to the layout in use.
    gui::testing::click(c(f, QStringLiteral("CHKTEXTOVA")));
    type(f, QStringLiteral("P_DAN"), QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(f->P_DAN().toDouble(), 1000.0);
    gui::testing::click(c(f, QStringLiteral("CHKTEXTOVA")));
    EXPECT_EQ(c(f, QStringLiteral("P_DAN")).text(), QStringLiteral("250.00"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=7")).toDouble(), 250.0);
    EXPECT_EQ(col(QStringLiteral("chktextova"), QStringLiteral("cislo=7")).toString(), QStringLiteral(".F."));
}

TEST_F(OrderFormTest, UnknownModeOpensNothingButTheNotice)
{
    // The form is opened past the register with an empty mode, which is neither a new order, a
    // change nor a copy.
    W_OBJEDNAVKY *f = openDirect(QString());
    expectUnknownMode(f, QStringLiteral("[[Objednávky]"));
    // An ASSERT that fails inside a helper ends the helper alone. Without this return the test
    // would go on to use a form that the helper may have found unusable.
    if (HasFatalFailure())
        return;
    f->closeWindow();
}

TEST_F(OrderFormTest, LomnavaTurnsAwayAUserWhoDidNotIssueTheOrder)
{
    // In this office an ordinary user may change the orders issued in his own name. Order 1 has
    // another issuer, so openRow gives null and one box names the issuer in its caption and the
    // user in its text.
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    G_PRIVILEGED_USER = false;
    G_USER_NAME = QStringLiteral("Peter Horváth");
    W_OBJEDNAVKY *f = openRow(1, false);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Vyhotovil:Mária Kováčová"));
    EXPECT_EQ(presenter_->boxes()[0].text,
              QStringLiteral("Prihlásený používateľ Peter Horváth nie je vystavovateľ tejto objednávky - zmena objednávky je blokovaná"));
    // Its own order opens, with the VAT rate of the companion row.
    exec(QStringLiteral("insert into objednavky") + suffix() + QStringLiteral("_1 values (3, 20, 0, '')"));
    presenter_->clear();
    f = openRow(3, false);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c(f, QStringLiteral("PERCDPH")).isVisible());
    EXPECT_EQ(f->PERCDPH().toInt(), 20);
    EXPECT_EQ(captionOfText(f, "TXTODBERATEL"), QStringLiteral("Vedúci odd."));
}

TEST_F(OrderFormTest, LomnavasVatRateThatCouldNotBeReadIsNotShownAsZero)
{
    // The companion table cannot be read (missing): said once, and the form does not open
    // with a rate of 0 that a save would store over the order's own.
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    // The suffix _1 marks the companion table, which holds values for offices that keep more about
    // an order than the shared table has room for.
    const QString t = QStringLiteral("objednavky") + suffix() + QStringLiteral("_1");
    ASSERT_TRUE(exec(QStringLiteral("drop table ") + t));
    presenter_->clear();
    EXPECT_EQ(openRow(3, false), nullptr);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->captionsAndTexts()[0],
              QStringLiteral("Chyba pri čítaní: Údaje sa nedajú prečítať: v databáze chýba tabuľka, v ktorej sú uložené."));
}

TEST_F(OrderFormTest, TheHandlerIsStoredAsChosenBlanksAfterItAside)
{
    // What is stored is the name the clerk chose, as the database's = takes it: blanks after it
    // dropped, a blank before it, a tab or a non-breaking space after it kept; a change of the
    // order stores it again unchanged.
    const QString nbsp(QChar(0x00A0));
    const struct {
        QString chosen, stored;
    } cases[] = {
        {QStringLiteral("Ing. Horváth  "), QStringLiteral("Ing. Horváth")},
        {QStringLiteral(" Ing. Horváth"), QStringLiteral(" Ing. Horváth")},
        {QStringLiteral("Ing. Horváth\t"), QStringLiteral("Ing. Horváth\t")},
        {QStringLiteral("Ing. Horváth") + nbsp + QStringLiteral("  "), QStringLiteral("Ing. Horváth") + nbsp},
    };
    // Each case saves one more order, so the number runs along with the loop, starting at the
    // first free 7.
    int cislo = 7;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(u'[' + c.chosen + u']').toStdString());
        W_OBJEDNAVKY *f = vyplnenaNova();
        ASSERT_NE(f, nullptr);
        f->CMBVYBAVUJE(c.chosen);
        f->runCommand(26624);
        ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
        // The number is raised after it has been put into the condition. The condition keeps
        // pointing at the order just saved, and the change below opens it as cislo - 1.
        const QString w = QStringLiteral("cislo=") + QString::number(cislo++);
        EXPECT_EQ(col(QStringLiteral("cmbVybavuje"), w).toString(), c.stored);
        f = openRow(cislo - 1, false);
        ASSERT_NE(f, nullptr);
        type(f, QStringLiteral("POZN"), QStringLiteral("Zmena"));
        f->runCommand(26624);
        ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
        // Stored twice, the name must stay the same: the change loads what the insert wrote, and a
        // load or an update that trimmed more widely would lose the leading blank, the tab or the
        // non-breaking space.
        EXPECT_EQ(col(QStringLiteral("cmbVybavuje"), w).toString(), c.stored);
    }
}

TEST_F(OrderFormTest, TarveskoTellsTheApproverAndTheIssuerFromTheClerkAsTheDatabaseComparesNames)
{
    // With approval of orders, an order approved by another than the clerk, or issued by another
    // who is no handler of the office, is not changed by the clerk. Whether a name is the
    // clerk's is the database's =: case and blanks after a name aside, nothing else (an accent,
    // a blank before it, a tab or a non-breaking space after it count); blanks alone name no
    // approver.
    G_OFFICE_NAME = QStringLiteral("Tarvesko");
    // The restriction concerns ordinary users, so the privilege is taken away for the whole test.
    G_PRIVILEGED_USER = false;
    const QString nbsp(QChar(0x00A0));
    // The rows that allow the change cover what the comparison ignores, trailing blanks and case,
    // and an approver made of blanks. The rows that refuse it differ in one character that counts,
    // or name somebody else.
    const struct {
        QString user, issuer, approver;
        bool mayChange;
    } cases[] = {
        {QStringLiteral("Ján Novák"), QStringLiteral("Ján Novák"), QString(), true},
        {QStringLiteral("Ján Novák  "), QStringLiteral("Ján Novák"), QString(), true},
        {QStringLiteral("Ján Novák"), QStringLiteral("JÁN NOVÁK"), QStringLiteral("ján novák   "), true},
        {QStringLiteral("Ján Novák"), QStringLiteral("Ján Novák"), QStringLiteral("   "), true},
        {QStringLiteral("Ján Novák"), QStringLiteral("Ján Novák\t"), QString(), false},
        {QStringLiteral("Ján Novák"), QStringLiteral(" Ján Novák"), QString(), false},
        {QStringLiteral("Ján Novák"), QStringLiteral("Jan Novak"), QString(), false},
        {QStringLiteral("Ján Novák"), QStringLiteral("Ján Novák"), QStringLiteral("Ján Novák") + nbsp, false},
        {QStringLiteral("Ján Novák"), QStringLiteral("Ján Novák"), QStringLiteral("Peter Horváth"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(u"user [" + c.user + u"] issuer [" + c.issuer + u"] approver [" + c.approver + u']').toStdString());
        G_USER_NAME = c.user;
        // Both names are written straight into order 1, because saving them through the form would
        // trim the blanks that some of the cases are about.
        ASSERT_TRUE(exec(QStringLiteral("update ") + objednavky() + QStringLiteral(" set vystavovatel=") + sql::quote(c.issuer)
                         + QStringLiteral(", cmbVybavuje=") + sql::quote(c.approver) + QStringLiteral(" where cislo=1")));
        // The database's own reading of the same names: the register's filters of the clerk's
        // orders and of the approved ones.
        EXPECT_EQ(col(QStringLiteral("count(*)"),
                      QStringLiteral("cislo=1 and vystavovatel=") + sql::quote(c.user) + QStringLiteral(" and (len(cmbVybavuje)=0 or cmbVybavuje=")
                          + sql::quote(c.user) + u')')
                      .toInt(),
                  c.mayChange ? 1 : 0);
        presenter_->clear();
        // The form works the comparison out for itself, and the query above asks the database.
        // Both are held to the same expected value, so the form cannot drift from what the
        // register's filters show.
        W_OBJEDNAVKY *f = openRow(1, false);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->isCommandEnabled(26624), c.mayChange);
        f->closeWindow();
    }
}

TEST_F(OrderFormTest, LeavingAnUntouchedFormClosesWithoutAQuestion)
{
    W_OBJEDNAVKY *f = openRow(2, false);
    ASSERT_NE(f, nullptr);
    // The leave command is the same as in the test of an edited form; as nothing has changed here,
    // no box appears, and since nothing was saved the register gets no refresh.
    f->runCommand(26623);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_TRUE(presenter_->boxes().empty());
    EXPECT_TRUE(refreshes.empty());
}

// ---------------------------------------------------------------------------------------
// Supplier lookup from the fields.

TEST_F(OrderFormTest, LeavingTheNameStartsOneLookupByNameAndOtherFieldsNone)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    // The counter tells a lookup from no lookup. It must be 1 after the name is left and stay 1
    // after the note and after the name is emptied.
    int shown = 0;
    presenter_->onDialog([&](gui::DialogWindow &d) {
        ++shown;
        d.dispatch(QStringLiteral("BTNPRENOS"));
    });
    // Part of a name is enough to find the supplier. When the picker confirms its row, the full
    // name and the registration number replace what was typed.
    type(f, QStringLiteral("PRIEZVISKO"), QStringLiteral("IT Servis"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("IT Servis Dunaj s.r.o."));
    EXPECT_EQ(f->ICO_RC().toString(), QStringLiteral("50377219"));
    type(f, QStringLiteral("POZN"), QStringLiteral("bez hľadania"));
    EXPECT_EQ(shown, 1);
    // Emptying the supplier blanks the address.
    f->RODCIS(QString());
    // The id is cleared first, so nothing ties the form to a supplier when the empty name is left.
    // The address labels are then blanked and hidden instead of showing the previous supplier's
    // street.
    type(f, QStringLiteral("PRIEZVISKO"), QString());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(c(f, QStringLiteral("FIXEDTEXT_ULICA")).caption(), QStringLiteral(" "));
    EXPECT_FALSE(c(f, QStringLiteral("NAZOVULICA")).isVisible());
}

// ---------------------------------------------------------------------------------------
// The system's budget check and the helper services.

class OrderServicesTest : public OrderFormTest {
protected:
    // Points the program's service address at a server inside the test, so a lookup gets prepared
    // answers and leaves the machine alone. The server has to exist first, because its address
    // becomes known when it starts.
    void gateway(const LoopbackServer &server)
    {
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SLUZBY_URL', '%1')")
                 .arg(server.url(QStringLiteral("/brana"))));
    }
};

TEST_F(OrderServicesTest, AnIcoMissingFromTheAddressBookIsImportedFromTheBusinessRegister)
{
    // The import tests set this date before opening the form; it is part of the setting under
    // which the form turns to the business register.
    G_NEW_HELPER_DLL_DATE = QDate(2021, 3, 1);
    // The answers are given in the order of the requests: the search by registration number, which
    // returns a hit with an id, and then the full entry. A change in the number or order of the
    // requests breaks this pairing.
    LoopbackServer server({
        {200, R"({"ok":true,"hits":[{"id":"2","ICO":"31322832","OBCHODNEMENO":"Papier Slovakia s.r.o."}]})"},
        {200, R"({"ok":true,"entry":{"ICO":"31322832","OBCHODNEMENO":"Papier Slovakia s.r.o.","PRAVNAFORMA":"s.r.o.",)"
              R"("SIDLO_ULICA":"Hlavná","SIDLO_CISLO_SUPISNE":"345","SIDLO_CISLO_ORIENTACNE":"12",)"
              R"("SIDLO_PSC":"811 01","SIDLO_MESTO":"Bratislava","DEN_ZAPISU":"01.02.2003"}})"},
    });
    gateway(server);
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    // Yes is queued before the number is typed, because leaving the field starts the search and
    // the question follows from it.
    presenter_->answer(gui::Answer::Yes);
    type(f, QStringLiteral("ICO_RC"), QStringLiteral("31322832"));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Nová firma z obchodného registra"));
    EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("IČO: 31322832\r\nObchodné meno: Papier Slovakia s.r.o.\r\n")));
    EXPECT_TRUE(presenter_->boxes()[0].text.endsWith(QStringLiteral("\r\n\r\n\r\nChceš zaradiť do centrálneho číselníka adries ?")));
    EXPECT_EQ(presenter_->dialogsRun(), 0); // no picker
    const QString adresar = accountingDatabase() + QStringLiteral(".dbo.ADRESAR");
    ASSERT_EQ(count(adresar, QStringLiteral("ICO_ORG='31322832'")), 1);
    // The id is given by the address book at the import, so it is read back and compared with the
    // one the form took, not expected as a fixed number.
    const QString id = value(QStringLiteral("select ID_ADR from ") + adresar + QStringLiteral(" where ICO_ORG='31322832'")).toString();
    const auto adr = [&](const char *column) {
        return value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from ") + adresar +
                     QStringLiteral(" where ICO_ORG='31322832'"))
            .toString();
    };
    EXPECT_EQ(adr("NAZFIR1"), QStringLiteral("Papier Slovakia s.r.o."));
    // The printed street uses the orientation number 12, and the other number, 345, is kept in a
    // column of its own. The street without a number is stored as well, so the parts need not be
    // cut from the joined text.
    EXPECT_EQ(adr("ULICA"), QStringLiteral("Hlavná 12"));
    EXPECT_EQ(adr("ULICA_BC"), QStringLiteral("Hlavná"));
    EXPECT_EQ(adr("CISLO_OR"), QStringLiteral("12"));
    EXPECT_EQ(adr("CISLO_SU"), QStringLiteral("345"));
    EXPECT_EQ(adr("PSC"), QStringLiteral("811 01"));
    EXPECT_EQ(adr("MESTO"), QStringLiteral("Bratislava"));
    EXPECT_EQ(adr("PSCMES"), QStringLiteral("811 01 Bratislava"));
    EXPECT_EQ(adr("POZN"), QStringLiteral("ORSR"));
    EXPECT_EQ(f->RODCIS().toString(), id);
    EXPECT_EQ(f->PRIEZVISKO().toString(), QStringLiteral("Papier Slovakia s.r.o."));
    EXPECT_EQ(f->ULICA().toString(), QStringLiteral("Hlavná 12"));
    EXPECT_EQ(f->PSCMESTO().toString(), QStringLiteral("811 01 Bratislava"));
    EXPECT_EQ(c(f, QStringLiteral("FIXEDTEXT_PSC")).caption(), QStringLiteral("811 01 Bratislava"));
    EXPECT_TRUE(c(f, QStringLiteral("PRAV")).isChecked());
}

TEST_F(OrderServicesTest, TheImportTakesThePostcodeAndTheTownFromTheRegistersOwnFields)
{
    G_NEW_HELPER_DLL_DATE = QDate(2021, 3, 1);
    struct Case {
        const char *ico, *psc, *mesto;
        const char *adrPsc, *adrMesto, *pscMesto;
    };
    // The rows cover a postcode without its blank, which is stored as 974 01, one with blanks
    // around it, which are dropped, and an empty one, where the joined text must be the town alone
    // with no blank before it.
    const Case cases[] = {
        {"31322840", "97401", "Banská Bystrica", "974 01", "Banská Bystrica", "974 01 Banská Bystrica"},
        {"31322841", " 040 01 ", "Košice", "040 01", "Košice", "040 01 Košice"},
        {"31322842", "", "Zvolen", "", "Zvolen", "Zvolen"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ico);
        // The values are put in by one call with three arguments, which replaces the marks in a
        // single pass, so a percent sign in a value would not be taken for another mark.
        const QString entry = QStringLiteral(R"({"ok":true,"entry":{"ICO":"%1","OBCHODNEMENO":"Firma %1","SIDLO_ULICA":"Nová",)"
                                             R"("SIDLO_CISLO_ORIENTACNE":"3","SIDLO_PSC":"%2","SIDLO_MESTO":"%3"}})")
                                  .arg(QLatin1String(k.ico), QLatin1String(k.psc), QString::fromUtf8(k.mesto));
        LoopbackServer server({{200, QStringLiteral(R"({"ok":true,"hits":[{"id":"2","ICO":"%1","OBCHODNEMENO":"Firma %1"}]})")
                                         .arg(QLatin1String(k.ico))
                                         .toUtf8()},
                               {200, entry.toUtf8()}});
        gateway(server);
        W_OBJEDNAVKY *f = openNew();
        ASSERT_NE(f, nullptr);
        presenter_->clear();
        // Clearing the presenter comes before queueing the answer. Each case needs an answer of
        // its own, as the question about the import is asked again for every company.
        presenter_->answer(gui::Answer::Yes);
        type(f, QStringLiteral("ICO_RC"), QLatin1String(k.ico));
        const QString where = QStringLiteral("ICO_ORG='") + QLatin1String(k.ico) + u'\'';
        const QString adresar = accountingDatabase() + QStringLiteral(".dbo.ADRESAR");
        const auto adr = [&](const char *column) {
            return value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from ") + adresar +
                         QStringLiteral(" where ") + where)
                .toString();
        };
        ASSERT_EQ(count(adresar, where), 1);
        EXPECT_EQ(adr("PSC").trimmed(), QString::fromUtf8(k.adrPsc));
        EXPECT_EQ(adr("MESTO"), QString::fromUtf8(k.adrMesto));
        EXPECT_EQ(adr("PSCMES"), QString::fromUtf8(k.pscMesto));
        EXPECT_EQ(f->PSCMESTO().toString(), QString::fromUtf8(k.pscMesto));
        f->closeWindow();
        QCoreApplication::processEvents();
        // The next case starts a new server with its own address. Without this delete the old
        // address would stay beside the new one and the lookup could go to a server that has
        // ended.
        exec(QStringLiteral("delete from paramsam where kod='SLUZBY_URL'"));
    }
}

TEST_F(OrderServicesTest, AnIcoTheRegisterLacksSaysSoAndOpensThePicker)
{
    G_NEW_HELPER_DLL_DATE = QDate(2021, 3, 1);
    // A single answer is prepared, because a search without hits has no entry to ask for.
    LoopbackServer server({{200, R"({"ok":true,"hits":[]})"}});
    gateway(server);
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    // The picker is the fallback after the notice, and the handler closes it without a choice so
    // that the test can go on. One dialog and no new address book row are then expected.
    presenter_->onDialog([](gui::DialogWindow &d) { d.dispatch(QStringLiteral("BTNOPUSTI")); });
    type(f, QStringLiteral("ICO_RC"), QStringLiteral("99999999"));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Zadané IČO sa nenašlo v centrálnom adresári ani v obchodnom registri"));
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.ADRESAR"), QStringLiteral("ICO_ORG='99999999'")), 0);
}

TEST_F(OrderServicesTest, PublicationAsksFirstAndIsBlockedWithoutItsAddress)
{
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    // Without an address there is nowhere to send the order, so the notice comes in place of the
    // question and no answer needs to be queued.
    G_ZVER_URL.clear();
    f->BTNZVEREJNIT();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Nie je nastavená adresa služby zverejňovania (parameter ZVER_URL) - zverejnenie je blokované"));
    LoopbackServer server({{200, R"({"ok":true})"}});
    G_ZVER_URL = server.url(QStringLiteral("/zver"));
    presenter_->clear();
    // With the address set the question comes first. No must stop before anything is sent, which
    // the empty list of received requests proves, and the form gets no identifier.
    presenter_->answer(gui::Answer::No);
    f->BTNZVEREJNIT();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Objednávka č.1"));
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Chceš naozaj zverejnenie tejto objednávky ?"));
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(f->IDZVEREJNENE().toInt(), 0);
}

TEST_F(OrderFormTest, SaveFromTheToolBarCountsTheFieldStillBeingTyped)
{
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    // A tool bar command does not move the focus, so the field's usual handling on leaving has not
    // run. The save has to take the text over itself: 1.5 x 20 = 30.00, and with 7.50 the total is
    // 37.50.
    gui::testing::type(c(f, QStringLiteral("JCENA2")), QStringLiteral("20")); // no Tab: the save comes next
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_DOUBLE_EQ(col(QStringLiteral("spolu2"), QStringLiteral("cislo=7")).toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(col(QStringLiteral("p_dan"), QStringLiteral("cislo=7")).toDouble(), 37.5);
}

TEST_F(OrderFormTest, ANumberTakenMeanwhileByAnotherWorkstationIsNotKept)
{
    // Another workstation stores order 7 just before this insert of the same number, and
    // the table's unique index refuses this one; a trigger, written straight into the
    // database file, stands in for both once (FAIL keeps the other row).
    const QString t = QStringLiteral("objednavky") + suffix();
    // The trigger is made through the SQLite library and not through the program's own connection,
    // so it goes to the engine in its own dialect.
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("objednavky.db")).toUtf8().constData(), &raw), SQLITE_OK);
    // The condition lets the trigger act on the first insert of number 7, while no such row
    // exists. FAIL stops that insert but keeps the row the trigger added, so the repeated save
    // finds 7 taken and stores 8, which the trigger lets pass.
    const QByteArray trigger =
        (QStringLiteral("create trigger druha_stanica before insert on ") + t +
         QStringLiteral(" when new.cislo = 7 and (select count(*) from ") + t +
         QStringLiteral(" where cislo = 7) = 0 begin insert into ") + t +
         QStringLiteral(" (tmst, cislo, priezvisko) values ('druha', 7, 'Druhá stanica');"
                        " select raise(FAIL, 'UNIQUE constraint failed: ") + t + QStringLiteral(".cislo'); end"))
            .toUtf8();
    char *error = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, trigger.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to be released by its own function, which also
    // accepts the null left by a successful call. The connection is closed before the form saves,
    // so it holds nothing on the file.
    sqlite3_free(error);
    sqlite3_close(raw);
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(col(QStringLiteral("cislo"), QStringLiteral("priezvisko = 'Druhá stanica'")).toInt(), 7);
    // The same supplier already has a demo order with a low number, so the condition on cislo
    // picks the one saved here.
    EXPECT_EQ(col(QStringLiteral("cislo"), QStringLiteral("priezvisko = 'Kancelária Plus s.r.o.' and cislo > 6")).toInt(), 8);
    // Rows less distinct numbers gives 0 when each order has a number of its own, the other
    // station's included.
    EXPECT_EQ(value(QStringLiteral("select count(*) - count(distinct cislo) from ") + t).toInt(), 0);
}

TEST_F(OrderFormTest, ARestrictedUserSeesOnlyTheLinesOfItsCentres)
{
    struct Case {
        const char *restriction;
        bool nonBudget;
    };
    // The two lists differ in whether they include centre 9999, under which the non-budget line is
    // kept. That line may be offered in the second case and not in the first.
    for (const Case &k : {Case{"'0300','0400'", false}, Case{"'0300','9999'", true}}) {
        SCOPED_TRACE(k.restriction);
        G_RESTRICTION_LIST = QString::fromLatin1(k.restriction);
        G_RESTRICTION_KIND = QStringLiteral("HS");
        W_OBJEDNAVKY *f = openNew();
        ASSERT_NE(f, nullptr);
        gui::Control &combo = c(f, QStringLiteral("CMBROZP"));
        ASSERT_GT(combo.itemCount(), 0);
        bool mimo = false;
        for (int i = 0; i < combo.itemCount(); ++i) {
            // The four characters at position 57 of the fixed-width text are the centre. The
            // non-budget line is noted separately, and any other line must have its centre in the
            // user's list.
            const QString hs = combo.itemText(i).mid(57, 4);
            if (combo.itemText(i).startsWith(QStringLiteral("999999")))
                mimo = true;
            else
                EXPECT_TRUE(G_RESTRICTION_LIST.contains(hs)) << combo.itemText(i).toStdString();
        }
        EXPECT_EQ(mimo, k.nonBudget);
        f->closeWindow();
        QCoreApplication::processEvents();
    }
}

TEST_F(OrderFormTest, ReadOnlyUserAndPublishedOrderOfSedlavaCannotBeSaved)
{
    // A read-only user can open the order, but both the save and the button that shows the
    // attachment are disabled.
    G_READ_ONLY_USER = true;
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isCommandEnabled(26624));
    EXPECT_FALSE(c(f, QStringLiteral("BTNZOBRAZIT")).isEnabled());
    f->closeWindow();
    G_READ_ONLY_USER = false;

    G_OFFICE_NAME = QStringLiteral("Sedlava");
    // The order is marked as published directly in its row. In this office that blocks the change
    // for an ordinary user with a notice, while a privileged user is told of the publication and
    // may still save.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chkzverejnit='.T.' where cislo=2"));
    G_PRIVILEGED_USER = false;
    f = openRow(2, false);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isCommandEnabled(26624));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Zmena zverejnenej objednávky je blokovaná"));
    f->closeWindow();
    presenter_->clear();
    G_PRIVILEGED_USER = true;
    f = openRow(2, false);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isCommandEnabled(26624));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Objednávka bola zverejnená"));
}

TEST_F(OrderFormTest, AnOfficeWithoutBudgetStoresTheNonBudgetLine)
{
    G_NO_BUDGET = true;
    // The variable is shared with other documents and keeps the text of the line chosen last. It
    // is filled with a foreign text to prove that an order without a budget does not store it:
    // cmbRozp must end up empty.
    G_SELECTED_ITEM_TEXT = QStringLiteral("text of another document's line");
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->POL().toString(), QStringLiteral("999999"));
    EXPECT_EQ(f->HS().toString(), QStringLiteral("9999"));
    EXPECT_FALSE(c(f, QStringLiteral("POL")).isVisible());
    f->PRENOSADRESY(DODAVATEL);
    f->runCommand(26624); // an empty budget line is accepted
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(col(QStringLiteral("pol"), QStringLiteral("cislo=7")).toString(), QStringLiteral("999999"));
    EXPECT_EQ(col(QStringLiteral("hs"), QStringLiteral("cislo=7")).toString(), QStringLiteral("9999"));
    EXPECT_EQ(col(QStringLiteral("cmbRozp"), QStringLiteral("cislo=7")).toString(), QString());
}

TEST_F(OrderFormTest, AFailedCompanionRowUndoesTheWholeOrderAndKeepsTheForm)
{
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    // The companion row is written in the same save as the order, so the dropped table makes the
    // second write fail after the order's own insert. The count of 6 shows that the first write
    // was undone with it.
    ASSERT_TRUE(exec(QStringLiteral("drop table objednavky") + suffix() + QStringLiteral("_1")));
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->PERCDPH(20);
    f->runCommand(26624);
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);
    ASSERT_FALSE(presenter_->boxes().empty());
    // The last box is examined, since it is the one that reports the failed write; others may come
    // before it.
    EXPECT_EQ(presenter_->boxes().back().caption, QStringLiteral("Chyba pri zápise"));
    EXPECT_EQ(f->hodnotaPola(QStringLiteral("PREDMET1")).toString(), QStringLiteral("Tonery do tlačiarne HP"));
}

TEST_F(OrderFormTest, TabWalksTheItemLinesAndSkipsTheLineTotals)
{
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    // The walk starts in the middle of the lines and crosses into the next one, which shows the
    // rule: from the unit price the focus goes to the next line's text, because the computed total
    // takes no input.
    gui::testing::focus(c(f, QStringLiteral("PREDMET6")));
    for (const char *next : {"MNOZSTVO6", "MJ6", "JCENA6", "PREDMET7", "MNOZSTVO7"}) {
        tab();
        EXPECT_TRUE(c(f, QLatin1String(next)).hasFocus()) << next;
    }
}

TEST_F(OrderServicesTest, APublishedOrderGetsItsIdentifierInTheForm)
{
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    // One Yes is enough: the first box asks and the second only reports the result.
    presenter_->answer(gui::Answer::Yes);
    f->BTNZVEREJNIT();
    ASSERT_EQ(server.received().size(), 1);
    // The body of the request is read as JSON to check what the register is told. The form keeps
    // the postcode and town as one text, "040 01 Košice", and the message must carry them as two
    // fields.
    const QJsonObject sent = QJsonDocument::fromJson(server.received().first().body).object();
    EXPECT_EQ(sent.value("number").toInt(), 1);
    EXPECT_DOUBLE_EQ(sent.value("amount").toDouble(), 157.0);
    EXPECT_EQ(sent.value("street").toString(), QStringLiteral("Hlavná 45"));
    EXPECT_EQ(sent.value("postcode").toString(), QStringLiteral("040 01"));
    EXPECT_EQ(sent.value("town").toString(), QStringLiteral("Košice"));
    EXPECT_EQ(sent.value("description").toString(), QStringLiteral("Všeobecný materiál"));
    EXPECT_EQ(f->IDZVEREJNENE().toInt(), 9001);
    EXPECT_TRUE(c(f, QStringLiteral("CHKZVEREJNIT")).isChecked());
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].caption, QStringLiteral("Objednávka č.1"));
    EXPECT_EQ(presenter_->boxes()[1].text, QStringLiteral("Objednávka bola zverejnená"));
    // The row keeps its identifier once saved, which needs the publication date first.
    f->runCommand(26624);
    // The identifier is now in the form and the publication date is empty, a combination the save
    // refuses. With the date typed the same command passes.
    EXPECT_EQ(presenter_->boxes().back().caption, QStringLiteral("Nezadaný dátum zverejnenia"));
    type(f, QStringLiteral("DATZVEREJ"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(col(QStringLiteral("idzverejnene"), QStringLiteral("cislo=1")).toInt(), 9001);
    EXPECT_EQ(col(QStringLiteral("chkzverejnit"), QStringLiteral("cislo=1")).toString(), QStringLiteral(".T."));
}

// ---------------------------------------------------------------------------------------
// Faults mended: what another workstation sees, what a save reports, what a field refuses.

namespace {

// Another workstation: a process that runs statements on the office's database and prints
// the results tab-separated.
QString ina(const QString &folder, const QString &script)
{
    QProcess p;
    p.start((testpaths::binaryDir() + QStringLiteral("/tools/tsql/tsql")), {QStringLiteral("--dir"), folder});
    // A text is returned when the tool could not start. Several tests take an empty output as
    // success, and a silent failure would look the same.
    if (!p.waitForStarted())
        return QStringLiteral("<not started>");
    p.write(script.toUtf8());
    // Closing the input tells the tool that no more statements follow, so it can finish; otherwise
    // the wait below would run to its limit of a minute.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(OrderFormTest, TheBudgetCheckCountsTheNewOrderWhichNoOtherWorkstationSeesAndAVetoLeavesNothing)
{
    underAccountingControl();
    const QString t = QStringLiteral("objednavky") + suffix();
    QStringList seen;
    bool veto = true;
    // The replacement looks at the database at the moment the check runs, between the insert and
    // the end of the transaction, which cannot be seen from outside the save. The flag veto is
    // captured by reference, so the test can change the answer between two saves.
    nahradKontroluRozpoctu(QStringLiteral("objednavky"), [&](gui::Window *form, const QVariant &, double) {
        // While the check runs: the save's own connection counts the new order, another
        // workstation does not.
        sql::Select own(*G_WRITE_CONNECTION, QStringLiteral("select pocet=count(*) from ") + t);
        own.execute();
        // The tool prints a heading line first, so the part after the first line break is the
        // number itself.
        seen << own.value(QStringLiteral("pocet")).toString()
             << ina(folder(), QStringLiteral("select count(*) as pocet from ") + t + u'\n').section(u'\n', 1);
        // The check answers by sending the form an event whose value is true for a refusal; the
        // form ends the transaction accordingly.
        gui::Event e;
        e.value = veto;
        form->dispatch(QStringLiteral("ZAKAZZAPISU"), e);
    });
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    // The saving connection sees its own uncommitted row and counts 7, the other process counts 6.
    // This is how the check can include the order without anyone else meeting one that may yet be
    // refused.
    EXPECT_EQ(seen, QStringList({QStringLiteral("7"), QStringLiteral("6")}));
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(t), 6);
    // Nothing is left pending: another workstation writes at once, and the next save passes.
    EXPECT_EQ(ina(folder(), QStringLiteral("update ") + t + QStringLiteral(" set pozn='iná' where cislo=1\n")), QString());
    veto = false;
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(count(t), 7);
    EXPECT_EQ(col(QStringLiteral("pozn"), QStringLiteral("cislo=1")).toString(), QStringLiteral("iná"));
}

TEST_F(OrderFormTest, AChangeOfAnOrderAnotherWorkstationDeletedFailsAndKeepsTheForm)
{
    // With a budget line the paid-sum query finds no row; on the non-budget line the
    // update itself changes none.
    for (const bool mimoRozpoctu : {false, true}) {
        SCOPED_TRACE(mimoRozpoctu);
        // The two passes use different orders because order 1 is gone after the first.
        const int cislo = mimoRozpoctu ? 2 : 1;
        if (mimoRozpoctu)
            exec(QStringLiteral("update objednavky") + suffix() +
                 QStringLiteral(" set pol='999999', hs='9999' where cislo=2"));
        W_OBJEDNAVKY *f = openRow(cislo, false);
        ASSERT_NE(f, nullptr);
        type(f, QStringLiteral("POZN"), QStringLiteral("Zmena po vymazaní"));
        // The row is deleted after the form has loaded it, so the form cannot know. The save has
        // to notice that nothing was changed and may not report success.
        ina(folder(), QStringLiteral("delete from objednavky") + suffix() + QStringLiteral(" where cislo=") +
                          QString::number(cislo) + u'\n');
        presenter_->clear();
        refreshes.clear();
        expectSaveRefused(f, QStringLiteral("Chyba"),
                          QStringLiteral("Objednávka už neexistuje, medzitým ju vymazal iný používateľ - zmena nie je zapísaná"));
        EXPECT_TRUE(refreshes.empty());
        EXPECT_EQ(f->POZN().toString(), QStringLiteral("Zmena po vymazaní"));
        // The form stays marked as changed, so a later leave would still ask before the typed text
        // is lost.
        EXPECT_TRUE(f->LZMENA());
        EXPECT_EQ(count(QStringLiteral("objednavky") + suffix(), QStringLiteral("cislo=") + QString::number(cislo)), 0);
        f->closeWindow();
        QCoreApplication::processEvents();
    }
}

TEST_F(OrderFormTest, ACompanionRowAnotherWorkstationSavedWhileTheFormWasOpenIsChangedNotDoubled)
{
    // Order 1 opens without a companion row; another workstation stores one for it before
    // this form saves. The save changes that row and adds none.
    const QString t = QStringLiteral("objednavky") + suffix() + QStringLiteral("_1");
    struct Case {
        const char *office;
        const char *column;
        const char *theirs;
        QString ours;
    };
    // The rows of the other workstation begin with the order's number 1 and hold a value that
    // differs from this form's: a rate of 10 against 20, or another circulation text. The result
    // therefore shows whose value was stored.
    const Case cases[] = {{"Lomnava", "PercDPH", "(1, 10, 0, '')", QStringLiteral("20")},
                          {"Lindavka", "reserva2", "(1, 0, 0, 'Ich obeh')", QStringLiteral("Náš obeh")}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.office);
        // The companion rows are removed before the form opens, so that the form starts from the
        // state in which it would have to insert one.
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + t));
        G_OFFICE_NAME = QString::fromUtf8(k.office);
        W_OBJEDNAVKY *f = openRow(1, false);
        ASSERT_NE(f, nullptr);
        type(f, QStringLiteral("POZN"), QStringLiteral("Zmena s druhým riadkom"));
        if (G_OFFICE_NAME == u"Lomnava")
            f->PERCDPH(k.ours.toInt());
        else
            f->OBEH_PREDMET(k.ours);
        // The tool prints nothing for a successful insert, so an empty output confirms that the
        // foreign row is in place before the save.
        ASSERT_EQ(ina(folder(), QStringLiteral("insert into ") + t + QStringLiteral(" values ") +
                                    QString::fromUtf8(k.theirs) + u'\n'),
                  QString());
        presenter_->clear();
        f->runCommand(26624);
        ASSERT_TRUE(f->jeZatvoreny()) << (presenter_->boxes().empty() ? std::string()
                                                                      : presenter_->boxes().back().text.toStdString());
        // One row with this form's value means that the save looked for the row again at the time
        // of writing, and did not rely on what it had found at the opening.
        EXPECT_EQ(count(t, QStringLiteral("cislo=1")), 1);
        EXPECT_EQ(value(QStringLiteral("select ") + QString::fromUtf8(k.column) + QStringLiteral(" from ") + t +
                        QStringLiteral(" where cislo=1")).toString().trimmed(),
                  k.ours);
    }
}

// The companion rows are counted in the save's transaction: a count that fails there fails
// the save, with its message, and nothing of the order is written.
TEST_F(OrderFormTest, ACompanionCountThatFailsRefusesTheSaveAndWritesNothing)
{
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    const QString t = QStringLiteral("objednavky") + suffix() + QStringLiteral("_1");
    ASSERT_TRUE(exec(QStringLiteral("delete from ") + t));
    // The note is remembered before the change, so that the end of the test can prove the order's
    // row was left untouched.
    const QString pred = col(QStringLiteral("pozn"), QStringLiteral("cislo=1")).toString();
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("POZN"), QStringLiteral("Zmena bez druhého riadku"));
    f->PERCDPH(20);
    // Another workstation drops the companion table while the form is open.
    ASSERT_EQ(ina(folder(), QStringLiteral("drop table ") + t + u'\n'), QString());
    presenter_->clear();
    // Refreshes are cleared just before the save, so an empty list afterwards belongs to this save
    // alone.
    refreshes.clear();
    f->runCommand(26624);
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_TRUE(refreshes.empty());
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_TRUE(presenter_->boxes()[0].text.startsWith(QStringLiteral("Údaje sa z databázy nepodarilo prečítať.")))
        << presenter_->boxes()[0].text.toStdString();
    EXPECT_EQ(f->POZN().toString(), QStringLiteral("Zmena bez druhého riadku"));
    EXPECT_EQ(col(QStringLiteral("pozn"), QStringLiteral("cislo=1")).toString(), pred);
}

TEST_F(OrderFormTest, TheCompanionTableIsLookedAtOnlyWhereItIsKept)
{
    // The demo office keeps no companion row, so the save must not ask about the table at all.
    // With the table dropped, any query on it would raise a box.
    exec(QStringLiteral("drop table objednavky") + suffix() + QStringLiteral("_1"));
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("POZN"), QStringLiteral("Bez sprievodnej tabuľky"));
    f->runCommand(26624);
    EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->boxes()[0].caption.toStdString();
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(col(QStringLiteral("pozn"), QStringLiteral("cislo=1")).toString(), QStringLiteral("Bez sprievodnej tabuľky"));
}

TEST_F(OrderFormTest, AnImpossibleIssueDateIsRefusedAndNeverStoredEmpty)
{
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    presenter_->clear();
    // February has no 31st day. Such a date must not turn into an empty value on the way to the
    // database, so it is refused when the field is left and again when the save takes the field
    // over.
    type(f, QStringLiteral("DATVYSTAV"), QStringLiteral("31.02.2026"));
    QCoreApplication::processEvents();
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Neplatný dátum: 31.02.2026"));
    EXPECT_TRUE(c(f, QStringLiteral("DATVYSTAV")).hasFocus());
    // "O&K" from the tool bar while the field still holds it: refused, nothing stored.
    f->runCommand(26624);
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(presenter_->boxes()[1].text, QStringLiteral("Neplatný dátum: 31.02.2026"));
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 6);
    gui::testing::type(c(f, QStringLiteral("DATVYSTAV")), QStringLiteral("27.02.2026"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(col(QStringLiteral("DatVystav"), QStringLiteral("cislo=7")).toString(), QStringLiteral("27.02.2026"));
}

TEST_F(OrderFormTest, LeavingFromTheToolBarAsksAboutTextStillBeingTyped)
{
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    // The form starts unchanged, so the question later can only come from the text still being
    // typed, which the leave command has to take over before it decides.
    EXPECT_FALSE(f->LZMENA());
    gui::testing::type(c(f, QStringLiteral("POZN")), QStringLiteral("Ešte nedopísané")); // no Tab
    presenter_->answer(gui::Answer::No);
    f->runCommand(26623);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes()[0].text, QStringLiteral("Chceš skutočne návrat bez zápisu ?"));
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(f->POZN().toString(), QStringLiteral("Ešte nedopísané"));
}

TEST_F(OrderFormTest, AMonthOfFulfilmentStoredAs0CanBeCorrected)
{
    // A zero month is outside 1 to 12 and the save would refuse it, while the field is normally
    // locked in a change. The form has to unlock it, or the order could not be saved any more.
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set MesiacPlnenia=0 where cislo=1"));
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(c(f, QStringLiteral("MESIACPLNENIA")).isReadOnly());
    type(f, QStringLiteral("MESIACPLNENIA"), QStringLiteral("3"));
    f->runCommand(26624);
    EXPECT_TRUE(f->jeZatvoreny());
    EXPECT_EQ(col(QStringLiteral("MesiacPlnenia"), QStringLiteral("cislo=1")).toInt(), 3);
    // A stored month in range stays read-only.
    f = openRow(2, false);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(c(f, QStringLiteral("MESIACPLNENIA")).isReadOnly());
}

TEST_F(OrderFormTest, TheInstallationsTailsOfTheInsertFollowTheirTables)
{
    // Each office's table ends as its insert writes it; the table is rebuilt for each case
    // from the demo's, with the optional columns the case has, in the office's order.
    const QString t = QStringLiteral("objednavky") + suffix();
    // The demo's table with its orders is copied to a pattern, because the original is dropped and
    // built again for each case.
    ASSERT_TRUE(exec(QStringLiteral("select * into objednavky_vzor from ") + t));
    QStringList head;
    // The column is added before the test for the last one, so the shared beginning includes
    // cmbOdberatel and the office's part starts right after it.
    for (const QString &c : columns(t)) {
        head << c;
        if (c.compare(u"cmbOdberatel", Qt::CaseInsensitive) == 0)
            break;
    }
    struct Case {
        const char *office;
        QStringList tail;
    };
    const std::vector<Case> cases = {
        {"Zimrava", {"zmluva", "cfaktury", "DatZverej", "chkbezDPH"}},
        {"Zimrava", {"zmluva", "DatZverej"}},
        {"Sedlava", {"zmluva", "chkbezDPH", "cfaktury", "DatZverej"}},
        {"OÚ Zervice", {"zmluva", "chkbezDPH", "DatZverej"}},
        {"Obec Vzorová", {"chkbezDPH", "zmluva", "DatZverej"}},
        {"Obec Vzorová", {"zmluva", "cfaktury", "DatZverej"}},
        {"Lindavka", {"chkbezDPH", "zmluva", "cfaktury", "DatZverej"}},
    };
    // The demo's columns after the head that no case moves or leaves out, as the description
    // gives them: every office's table ends with them.
    QStringList ostatne = columns(t).mid(head.size());
    // What remains after the columns of all the cases are taken out must be in every office's
    // table, so it is appended unchanged. A column left out by one case is thereby truly absent
    // from its table.
    for (const Case &k : cases)
        for (const QString &c : k.tail)
            ostatne.removeAll(c);
    ASSERT_TRUE(ostatne.contains(QStringLiteral("StavObehu")));
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.office) + ": " + k.tail.join(u',').toStdString());
        ASSERT_TRUE(exec(QStringLiteral("drop table ") + t));
        // A select into a new table creates the columns in the order they are listed, which gives
        // the case its own order and brings the six orders back from the pattern.
        ASSERT_TRUE(exec(QStringLiteral("select ") + (head + k.tail + ostatne).join(u',') +
                         QStringLiteral(" into ") + t + QStringLiteral(" from objednavky_vzor")));
        ASSERT_TRUE(exec(QStringLiteral("delete from ") + t + QStringLiteral("_1")));
        // The program has to look at the columns again after each rebuild; with the previous
        // case's columns in mind the insert would not match the table.
        G_SHELL->zistiStlpceObjednavok();
        G_OFFICE_NAME = QString::fromUtf8(k.office);
        W_OBJEDNAVKY *f = vyplnenaNova();
        ASSERT_NE(f, nullptr);
        type(f, QStringLiteral("ZMLUVA"), QStringLiteral("Z-1"));
        // The check box is used only where the column exists, and the stored .T. later shows that
        // the value went to that column and not to its neighbour.
        if (k.tail.contains(QStringLiteral("chkbezDPH")))
            gui::testing::click(c(f, QStringLiteral("CHKBEZDPH")));
        if (G_OFFICE_NAME == u"Lindavka")
            f->OBEH_PREDMET(QStringLiteral("Obeh X"));
        presenter_->clear();
        f->runCommand(26624);
        ASSERT_TRUE(f->jeZatvoreny()) << (presenter_->boxes().empty() ? std::string()
                                                                      : presenter_->boxes().back().text.toStdString());
        const QString w = QStringLiteral("cislo=7");
        EXPECT_EQ(col(QStringLiteral("zmluva"), w).toString(), QStringLiteral("Z-1"));
        // The ten blanks of an empty date sit beside text columns in the varying part, so a
        // shifted value would show in zmluva, DatZverej or cfaktury.
        EXPECT_EQ(col(QStringLiteral("DatZverej"), w).toString(), QString(10, u' '));
        EXPECT_EQ(col(QStringLiteral("StavObehu"), w).toString(), QString());
        if (k.tail.contains(QStringLiteral("chkbezDPH"))) {
            EXPECT_EQ(col(QStringLiteral("chkbezDPH"), w).toString(), QStringLiteral(".T."));
        }
        if (k.tail.contains(QStringLiteral("cfaktury"))) {
            EXPECT_EQ(col(QStringLiteral("cfaktury"), w).toString(), QString());
        }
        // The companion row only where the office keeps one.
        EXPECT_EQ(value(QStringLiteral("select reserva2 from ") + t + QStringLiteral("_1 where cislo=7")).toString(),
                  G_OFFICE_NAME == u"Lindavka" ? QStringLiteral("Obeh X") : QString());
    }
}

// ---------------------------------------------------------------------------------------
// Budget keys, stored descriptions, publication, attachments and the older years' tables.

TEST_F(OrderFormTest, ASevenCharacterProgrammeCodeIsSavedCheckedAndCommittedWhole)
{
    // A budget line whose programme code has all seven characters.
    ASSERT_TRUE(exec(QStringLiteral("insert into ") + accountingDatabase() +
                     QStringLiteral(".dbo.rozp2004 (rok, UZIV, AKT, DAT_UCIN, pol, popis, od, sk, tr, pt, hs, ucet, zdroj,"
                                    " kodeu, rozbor, org, ru, cerp_rs) values (") +
                     sql::quote(year()) + QStringLiteral(", ' ', 'A', ") + sql::quote(QStringLiteral("01.01.") + year()) +
                     QStringLiteral(", '637027', 'Odmeny mimo pracovného pomeru', '08', '2', '0', ' ', '0100', '518000',"
                                    " '41', '0110101', '', '', 1000.00, 0)")));
    registrujObjednavky(); // the system's budget check in place of the test's
    underAccountingControl();
    // The handler confirms the check's window. Confirming does not override the check: the second
    // order below is refused although its window is confirmed in the same way.
    const auto ok = [](gui::DialogWindow &d) { d.dispatch(QStringLiteral("BTNOK")); };
    for (int i = 0; i < 3; ++i)
        presenter_->onDialog(ok);
    // Makes an order of two pieces at the given price on the new line, so 300 means 600.00 and 250
    // means 500.00. It returns null when the form did not open, as an ASSERT cannot be used in a
    // function with a result.
    const auto objednaj = [&](const QString &cena) {
        W_OBJEDNAVKY *f = openNew();
        if (!f)
            return f;
        vyberDodavatelaARiadok(f, QStringLiteral("637027 "));
        type(f, QStringLiteral("PREDMET1"), QStringLiteral("Dohoda o vykonaní práce"));
        type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("2"));
        type(f, QStringLiteral("JCENA1"), cena);
        return f;
    };
    W_OBJEDNAVKY *f = objednaj(QStringLiteral("300"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->PROGRAM().toString(), QStringLiteral("0110101"));
    f->runCommand(26624);
    EXPECT_EQ(presenter_->dialogsRun(), 1);
    ASSERT_TRUE(f->jeZatvoreny()) << f->LZAKAZZAPISU();
    // The code is compared with all seven characters, since it is part of the key that joins the
    // order to its budget line. A shortened code would be stored without an error, but the
    // commitment would find no line.
    EXPECT_EQ(col(QStringLiteral("kodeu"), QStringLiteral("cislo=7")).toString(), QStringLiteral("0110101"));

    // The order's commitment reaches its line.
    ASSERT_TRUE(AKTUALIZUJOZPR(QStringLiteral("objednavky")));
    sql::Select line(*G_READ_CONNECTION, QStringLiteral("select objednavky from ") + G_BUDGET_HELPER_TABLE +
                                             QStringLiteral(" where pol='637027' and kodeu='0110101'"));
    ASSERT_TRUE(line.execute());
    ASSERT_EQ(line.recCount(), 1);
    // The 600.00 is read from the user's work table after its update and searched by the full
    // code, which proves that both sides of the join use the same seven characters.
    EXPECT_DOUBLE_EQ(line.value(QStringLiteral("objednavky")).toDouble(), 600.0);
    line.close();

    // The next order counts it: 500 more overdraws the 400 left and is refused.
    f = objednaj(QStringLiteral("250"));
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    EXPECT_EQ(presenter_->dialogsRun(), 2);
    // Of the budget of 1000.00, 600.00 is committed and 400.00 is left, so 500.00 overdraws the
    // line. The number of orders stays at 7.
    EXPECT_TRUE(f->LZAKAZZAPISU());
    EXPECT_FALSE(f->jeZatvoreny());
    EXPECT_EQ(count(QStringLiteral("objednavky") + suffix()), 7);
}

TEST_F(OrderServicesTest, APublicationIsStoredAtOnceAndTheNextOneChangesTheSameEntry)
{
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    presenter_->answer(gui::Answer::Yes);
    f->BTNZVEREJNIT();
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].text, QStringLiteral("Objednávka bola zverejnená"));
    // Another workstation sees the identifier and the mark before the form is saved.
    EXPECT_EQ(ina(folder(), QStringLiteral("select idzverejnene, chkzverejnit from objednavky") + suffix() +
                                QStringLiteral(" where cislo=1\n"))
                  .section(u'\n', 1),
              QStringLiteral("9001\t.T."));
    // Leaving without saving keeps them; the next publication changes that entry.
    f->runCommand(26623);
    ASSERT_TRUE(f->jeZatvoreny());
    f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->IDZVEREJNENE().toInt(), 9001);
    EXPECT_TRUE(c(f, QStringLiteral("CHKZVEREJNIT")).isChecked());
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    f->BTNZVEREJNIT();
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->boxes()[0].text,
              QStringLiteral("Objednávka už bola zverejnená, chceš naozaj zmenu zverejnených údajov ?"));
    ASSERT_EQ(server.received().size(), 2);
    // The first request carries identifier 0, which stands for a new entry, and the second the
    // 9001 received earlier, so the register changes the same entry and does not get the order
    // twice.
    EXPECT_EQ(QJsonDocument::fromJson(server.received().at(0).body).object().value("identifier").toInt(), 0);
    EXPECT_EQ(QJsonDocument::fromJson(server.received().at(1).body).object().value("identifier").toInt(), 9001);
}

// A stored order whose publication another workstation started and whose answer nobody
// knows is sent from the form only when the clerk says so; one whose register's answer
// has reached its row meanwhile is not sent with the form's old identifier.
TEST_F(OrderServicesTest, TheFormSendsAnOrderAnotherWorkstationStartedToPublishOnlyWhenTheClerkSaysSo)
{
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    const QString o = QStringLiteral("objednavky") + suffix();
    // Writes the mark another workstation leaves when it publishes: the order's table and key, a
    // state, an identifier, and who started it, where and when. The key is taken from the order
    // itself by its number.
    auto znacka = [&](int cislo, const char *stav, int id) {
        exec(QStringLiteral("insert into ObjZverejnenie (tabulka, tmst, stav, idzverejnene, datzverej, predtym, pracovisko, "
                            "pouzivatel, cas, znacka) select ")
             + sql::quote(o) + QStringLiteral(", tmst, ") + sql::quote(QLatin1String(stav)) + u',' + QString::number(id)
             + QStringLiteral(", '02.02.2026', 0, 'PC-PODATELNA', 'KOVAC', '13.12.2026 08:15:00', 'ina' from ") + o
             + QStringLiteral(" where cislo=") + QString::number(cislo));
    };
    // The state says the order was sent, and the identifier 0 that no answer is known. Sending it
    // again could create a second entry, which is why the clerk has to decide.
    znacka(1, "odoslane", 0);
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    // Two questions are expected in this order, the usual one about publishing and then the one
    // about the other workstation. Yes to the first and No to the second must send nothing and
    // leave the mark in place.
    presenter_->answer(gui::Answer::Yes);
    presenter_->answer(gui::Answer::No);
    f->BTNZVEREJNIT();
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].caption, QStringLiteral("Objednávka sa zverejňuje"));
    EXPECT_TRUE(presenter_->boxes()[1].text.startsWith(
        QStringLiteral("Zverejnenie objednávky č.1 začal používateľ KOVAC na pracovisku PC-PODATELNA 13.12.2026 08:15:00")))
        << presenter_->boxes()[1].text.toStdString();
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(f->IDZVEREJNENE().toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("ObjZverejnenie")), 1);

    // Yes: it is sent; the row and the form take the identifier and the mark goes.
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    presenter_->answer(gui::Answer::Yes);
    f->BTNZVEREJNIT();
    EXPECT_EQ(server.received().size(), 1);
    EXPECT_EQ(f->IDZVEREJNENE().toInt(), 9001);
    EXPECT_EQ(value(QStringLiteral("select idzverejnene from ") + o + QStringLiteral(" where cislo=1")).toInt(), 9001);
    EXPECT_EQ(count(QStringLiteral("ObjZverejnenie")), 0);
    f->runCommand(26623);

    // Order 2 is open in the form when another workstation's answer 7002 reaches its row.
    f = openRow(2, false);
    ASSERT_NE(f, nullptr);
    // This mark already carries an answer. The form was opened before it, so its own identifier 0
    // is out of date.
    znacka(2, "zverejnene", 7002);
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    f->BTNZVEREJNIT();
    // The number of requests is still 1, from order 1. The answer 7002 is moved from the mark to
    // the order's row and the mark is removed, while the open form keeps 0 until it is opened
    // again.
    EXPECT_EQ(server.received().size(), 1);
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->boxes().back().text,
              QStringLiteral("Objednávku medzitým začal zverejňovať niekto iný alebo sa jej zverejnenie zmenilo - nič sa neodoslalo."));
    EXPECT_EQ(value(QStringLiteral("select idzverejnene from ") + o + QStringLiteral(" where cislo=2")).toInt(), 7002);
    EXPECT_EQ(f->IDZVEREJNENE().toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("ObjZverejnenie")), 0);
}

TEST_F(OrderFormTest, OnlyALocalDocumentFileIsOpenedFromTheAttachmentPath)
{
    // The object collects the files the program hands over for opening, so the test can see them
    // without a viewer being started.
    OpenedDocuments opened;
    // All the files get the same content, a shell script's first line, whatever their names. The
    // PDF with this content is still opened, so the decision rests on the file's name, kind and
    // target and not on reading it.
    const auto subor = [this](const QString &name, QFileDevice::Permissions extra = {}) {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (extra)
            file.setPermissions(file.permissions() | extra);
        return filePath(name);
    };
    const QString pdf = subor(QStringLiteral("scan objednávky.pdf"));
    const QString tif = subor(QStringLiteral("SKEN.TIF"));
    const QString skript = subor(QStringLiteral("spusti.sh"), QFileDevice::ExeOwner);
    const QString program = subor(QStringLiteral("program.exe"));
    const QString vstup = subor(QStringLiteral("spustac.desktop"));
    const QString odkaz = filePath(QStringLiteral("faktura.pdf"));
    // The link has a document's name but leads to a script. It has to be refused, so the check
    // must look at the file the link leads to and not at the name in the path.
    ASSERT_TRUE(QFile::link(skript, odkaz));
    const QString zlozka = filePath(QStringLiteral("zlozka.pdf"));
    // A folder may also carry a name ending in .pdf, and it gets a message of its own because it
    // is no file at all.
    ASSERT_TRUE(QDir().mkpath(zlozka));
    const QString nie = QStringLiteral(" nie je dokument (program, skript alebo neznámy typ súboru) - nebude otvorený");
    struct Case {
        QString path;
        QString box; // empty: the file is opened
    };
    const Case cases[] = {
        {pdf, {}},
        {tif, {}},
        {skript, QStringLiteral("Súbor ") + skript + nie},
        {program, QStringLiteral("Súbor ") + program + nie},
        {vstup, QStringLiteral("Súbor ") + vstup + nie},
        {odkaz, QStringLiteral("Súbor ") + odkaz + nie},
        {zlozka, zlozka + QStringLiteral(" nie je súbor")},
        {filePath(QStringLiteral("chyba.pdf")), QStringLiteral("Súbor ") + filePath(QStringLiteral("chyba.pdf")) +
                                                    QStringLiteral(" sa nenašiel")},
        {QStringLiteral("https://example.org/scan.pdf"),
         QStringLiteral("https://example.org/scan.pdf nie je súbor na disku - otvoriť sa dá len dokument zo súboru")},
        {QStringLiteral("file:///bin/sh"),
         QStringLiteral("file:///bin/sh nie je súbor na disku - otvoriť sa dá len dokument zo súboru")},
    };
    W_OBJEDNAVKY *f = openRow(1, false);
    ASSERT_NE(f, nullptr);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.path.toStdString());
        presenter_->clear();
        opened.files.clear();
        f->LOCATION(k.path);
        gui::testing::click(c(f, QStringLiteral("BTNZOBRAZIT")));
        if (k.box.isEmpty()) {
            EXPECT_TRUE(presenter_->boxes().empty());
            // The file is expected under its canonical path, with links resolved, so that what was
            // checked and what is opened are the same file.
            EXPECT_EQ(opened.files, QStringList{QFileInfo(k.path).canonicalFilePath()});
        } else {
            EXPECT_TRUE(opened.files.isEmpty());
            ASSERT_EQ(presenter_->boxes().size(), 1u);
            EXPECT_EQ(presenter_->boxes()[0].caption, QStringLiteral("Príloha"));
            EXPECT_EQ(presenter_->boxes()[0].text, k.box);
        }
    }
}

TEST_F(OrderFormTest, AChangeOfAnOrderOfAYearBeforeThePublicationColumnsIsStored)
{
    // The orders tables of 2010 have neither the IČO nor the publication columns.
    QStringList stlpce = columns(QStringLiteral("objednavky") + suffix());
    // Removing the columns from the demo's list and selecting the rest builds an older table with
    // one order in it, without a second description to maintain.
    for (const char *chyba : {"ico_rc", "idzverejnene", "location", "chkzverejnit", "StavObehu"})
        stlpce.removeAll(QLatin1String(chyba));
    ASSERT_TRUE(exec(QStringLiteral("select ") + stlpce.join(u',') + QStringLiteral(" into objednavky2010 from objednavky") +
                     suffix() + QStringLiteral(" where cislo=1")));
    // The condition is never true, so the table of changes gets its columns and no rows; the count
    // of 1 at the end is then this test's own record.
    ASSERT_TRUE(exec(QStringLiteral("select * into ObjUpravySumy2010 from ObjUpravySumy") + suffix() +
                     QStringLiteral(" where 1=0")));
    // The year and the suffix are switched together before the columns are looked at, since the
    // names of the tables are made from them.
    G_YEAR = QStringLiteral("2010");
    G_TABLE_SUFFIX = QStringLiteral("2010");
    G_SHELL->zistiStlpceObjednavok();
    W_OBJEDNAVKY *f = openRow(1, false, QStringLiteral("objednavky2010"));
    ASSERT_NE(f, nullptr);
    presenter_->clear();
    type(f, QStringLiteral("POZN"), QStringLiteral("Zmena z roku 2010"));
    // One more piece at 3.95 raises the total from 157.00 to 160.95. The change of the total makes
    // the save write to the table of changes of the older year too.
    type(f, QStringLiteral("MNOZSTVO1"), QStringLiteral("21"));
    f->runCommand(26624);
    EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->boxes()[0].text.toStdString();
    ASSERT_TRUE(f->jeZatvoreny());
    const auto stary = [this](const char *column) {
        return value(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from objednavky2010 where cislo=1"));
    };
    EXPECT_EQ(stary("pozn").toString(), QStringLiteral("Zmena z roku 2010"));
    EXPECT_DOUBLE_EQ(stary("p_dan").toDouble(), 160.95);
    EXPECT_EQ(count(QStringLiteral("ObjUpravySumy2010")), 1);
}

// A column a later version describes reaches every year the office keeps, not only the two
// the start-up upgrades: an older year opened from the period dialog gets it in its orders
// table and their _delete table, and a new order is saved and changed there.
TEST_F(OrderFormTest, AnOlderYearGetsTheColumnWhenOpenedAndTakesANewOrderAndItsChange)
{
    // Three years back lies outside the two years that start-up brings up to date, so the column
    // can come only from opening the year.
    const QString older = QString::number(year().toInt() - 3);
    const QString tabulka = QStringLiteral("objednavky") + sufixRoka(older);
    {
        sql::Connection m(connectionSettings());
        ASSERT_TRUE(m.connect());
        ASSERT_TRUE(m.setAutoCommit(false));
        ASSERT_TRUE(vytvorTabulkyRoka(m, year(), older));
        m.disconnect();
    }
    ASSERT_EQ(count(tabulka), 0);
    const auto texty = [this] {
        std::string out;
        for (const QString &b : presenter_->captionsAndTexts())
            out += b.toStdString() + '\n';
        return out;
    };
    // The column is described after the older year's tables were made, so they lack it, as the
    // check below confirms before the period is changed.
    pridajStlpec(QStringLiteral("objednavky"), {QStringLiteral("PoradieVyberu"), QStringLiteral("varchar(30)"), {},
                                                QStringLiteral("'bez výberu'")});
    // The added description is shared by the whole process. The guard removes it even when an
    // ASSERT leaves the test early, so the tests that follow do not meet the column.
    const auto guard = qScopeGuard([] { odoberPridaneStlpce(); });
    const auto maStlpec = [this](const QString &t) {
        return columns(t).contains(QStringLiteral("PoradieVyberu"), Qt::CaseInsensitive);
    };
    ASSERT_FALSE(maStlpec(tabulka));

    VYBEROBDOBIA period(G_SHELL);
    presenter_->onDialog([&older](gui::DialogWindow &d) {
        gui::testing::type(*gui::testing::find(d, QStringLiteral("ROK")), older);
        gui::testing::click(*gui::testing::find(d, QStringLiteral("BTNOK")));
    });
    period.showModal();
    ASSERT_EQ(G_YEAR, older);
    EXPECT_TRUE(maStlpec(tabulka));
    EXPECT_TRUE(maStlpec(tabulka + QStringLiteral("_delete")));
    // Deleting and restoring moves whole rows between the two tables, so they are compared in the
    // order of their columns and not just by the presence of the new one.
    EXPECT_EQ(columns(tabulka), columns(tabulka + QStringLiteral("_delete")));
    EXPECT_TRUE(presenter_->captionsAndTexts().empty()) << texty();

    // "Áno" to the question whether a new order goes into a past year; the year has no
    // budget, the order stands outside it.
    presenter_->answer(gui::Answer::Yes);
    W_OBJEDNAVKY *f = openNew();
    ASSERT_NE(f, nullptr);
    presenter_->clear();
    vyberDodavatelaARiadok(f, QStringLiteral("999999"));
    riadokPolozky(f, 1, QStringLiteral("Tonery do tlačiarne HP"), QStringLiteral("3"), QStringLiteral("ks"),
                  QStringLiteral("2.50"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << texty();
    ASSERT_EQ(count(tabulka), 1);
    // The number is read from the single stored row, as numbering in this year starts from its own
    // empty table.
    const int cislo = value(QStringLiteral("select cislo from ") + tabulka).toInt();
    const QString w = QStringLiteral("cislo=") + QString::number(cislo);
    EXPECT_EQ(colWhere(tabulka, QStringLiteral("PoradieVyberu"), w).toString(), QStringLiteral("bez výberu"));

    f = openRow(cislo, false, tabulka);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("POZN"), QStringLiteral("Zmenené v staršom roku"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << texty();
    EXPECT_EQ(colWhere(tabulka, QStringLiteral("pozn"), w).toString().trimmed(), QStringLiteral("Zmenené v staršom roku"));
    EXPECT_EQ(colWhere(tabulka, QStringLiteral("PoradieVyberu"), w).toString(), QStringLiteral("bez výberu"));
    // HY000 is the general error state of ODBC. A box that carried it would mean that a statement
    // failed although the form closed.
    for (const QString &b : presenter_->captionsAndTexts())
        EXPECT_FALSE(b.contains(QStringLiteral("HY000"))) << b.toStdString();
}

// A row the program cannot make whole (a described column it gives no value) is not written,
// and the clerk is told so, the column named for the administrator.
TEST_F(OrderFormTest, AnOrderRowLackingAColumnsValueIsNotWrittenAndSaysWhy)
{
    // The last part of the description, the value for new rows, is left empty. The insert then has
    // a column it knows of and nothing to put in it.
    pridajStlpec(QStringLiteral("objednavky"), {QStringLiteral("PoradieVyberu"), QStringLiteral("varchar(30)"), {}, {}});
    const auto guard = qScopeGuard([] { odoberPridaneStlpce(); });
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    presenter_->clear();
    f->runCommand(26624);
    EXPECT_EQ(count(objednavky()), 6);
    EXPECT_EQ(presenter_->captionsAndTexts(),
              (std::vector<QString>{QStringLiteral("Chyba pri zápise: Záznam sa do tabuľky ") + objednavky()
                                    + QStringLiteral(" nezapísal: program nedal hodnotu stĺpcu PoradieVyberu.\n"
                                                     "Nič nebolo zapísané. Oznámte to správcovi systému.")}));
}

// A column a later version describes, added before anything is built: the demo office and a
// generated year are made with it, every writer of their orders' rows takes it, and an order
// saved, changed, deleted and restored through the program keeps its value.
class OrderColumnAddedTest : public OrderFormTest {
protected:
    // The column is described before the base class builds the office, so the tables are created
    // with it and not altered later. TearDown goes the other way and withdraws the description
    // once the office is gone.
    void SetUp() override
    {
        pridajStlpec(QStringLiteral("objednavky"), {QStringLiteral("PoradieVyberu"), QStringLiteral("varchar(30)"), {},
                                                    QStringLiteral("'bez výberu'")});
        OrderFormTest::SetUp();
    }
    void TearDown() override
    {
        OrderFormTest::TearDown();
        odoberPridaneStlpce();
    }
    // Reads an order by its number from either table, the current or the deleted one, so that the
    // same row can be compared before and after a move.
    std::map<QString, QString> riadok(const QString &table, int cislo)
    {
        return riadokTabulky(table, QStringLiteral("cislo=") + QString::number(cislo));
    }
};

TEST_F(OrderColumnAddedTest, AColumnAddedReachesEveryWriter)
{
    const QString t = objednavky(), vymazane = objednavky() + QStringLiteral("_delete");
    const QString stlpec = QStringLiteral("PoradieVyberu");
    // The demo office: both tables hold the column, in one order, and the demo orders are in.
    EXPECT_EQ(columns(t).last(), stlpec);
    EXPECT_EQ(columns(vymazane), columns(t));
    EXPECT_EQ(count(t), 6);

    // A generated year of another office holds it, in each of its orders.
    {
        QTemporaryDir ine;
        ASSERT_TRUE(ine.isValid());
        yeargen::Options moznosti;
        moznosti.orders = 40;
        moznosti.year = 2025;
        QString chyba;
        // The generator makes another office in a folder of its own. The scope closes its
        // connection and removes the folder before the form part begins.
        ASSERT_TRUE(yeargen::generate(ine.path(), moznosti, nullptr, &chyba)) << chyba.toStdString();
        sql::Connection generovany(officedata::systemSettings(ine.path()));
        ASSERT_TRUE(generovany.connect());
        sql::Select s(generovany, QStringLiteral("select count(*) from objednavky2025 where PoradieVyberu='bez výberu'"));
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        EXPECT_EQ(s.value(1).toInt(), 40);
    }

    // A new order takes the column's value; a change keeps what the row holds in it.
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    EXPECT_EQ(col(stlpec, QStringLiteral("cislo=7")).toString(), QStringLiteral("bez výberu"));
    // The value is changed to one that differs from the default. If a change of the order wrote
    // the default again, the column would return to it and the comparison below would show it.
    exec(QStringLiteral("update ") + t + QStringLiteral(" set PoradieVyberu='tretí' where cislo=7"));
    f = openRow(7, false);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("POZN"), QStringLiteral("Po zmene"));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    const std::map<QString, QString> zmeneny = riadok(t, 7);
    EXPECT_EQ(zmeneny.at(QStringLiteral("pozn")), QStringLiteral("Po zmene"));
    EXPECT_EQ(zmeneny.at(QStringLiteral("poradievyberu")), QStringLiteral("tretí"));

    // Deleted and restored from the register, the row moves whole both ways.
    presenter_->clear();
    positionOnRow(QStringLiteral("objednavky"), QStringLiteral("select * from ") + t + QStringLiteral(" order by cislo"),
                  QStringLiteral("cislo"), 7);
    presenter_->answer(gui::Answer::Yes);
    // The same function deletes or restores, depending on whether the register shows current or
    // deleted orders. This first call is made on the current ones and is expected to move order 7
    // away.
    vymazObnov(reg());
    EXPECT_EQ(count(t, QStringLiteral("cislo=7")), 0) << presenter_->captionsAndTexts().size();
    EXPECT_EQ(riadok(vymazane, 7), zmeneny);
    // With the flag set the register works on the deleted orders, and it is positioned on the row
    // again because that row now comes from another table.
    deleted_ = true;
    positionOnRow(QStringLiteral("objednavky"), QStringLiteral("select * from ") + vymazane, QStringLiteral("cislo"), 7);
    presenter_->answer(gui::Answer::Yes);
    vymazObnov(reg());
    EXPECT_EQ(count(vymazane), 0);
    // The whole maps are equal after two moves, so no column was lost, reordered or reset on the
    // way, the added one included.
    EXPECT_EQ(riadok(t, 7), zmeneny);
}

// The insert and the update store the form's values alike: an order saved with blanks after
// its contract, attachment path and contacts, then changed in its note alone, keeps every
// other column as the insert stored it.
TEST_F(OrderFormTest, AChangeStoresEveryColumnAsTheNewOrdersInsertDid)
{
    const auto riadok = [this](const QString &w) { return riadokTabulky(objednavky(), w); };
    W_OBJEDNAVKY *f = vyplnenaNova();
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("ZMLUVA"), QStringLiteral("Z-12  "));
    // These values are set directly with their trailing blanks, while the contract is typed, so
    // both ways into the form are covered. The insert is expected to drop the blanks in all four
    // columns.
    f->LOCATION(QStringLiteral("c:\\scan\\7.pdf  "));
    f->CMBVYBAVUJE(QStringLiteral("Ing. Horváth  "));
    f->CMBODBERATEL(QStringLiteral("Sekretariát  "));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    const QString w = QStringLiteral("cislo=7");
    std::map<QString, QString> vlozeny = riadok(w);
    // An empty map would mean that the row was not found, and the comparison at the end would then
    // have nothing to compare.
    ASSERT_FALSE(vlozeny.empty());
    EXPECT_EQ(vlozeny["zmluva"], QStringLiteral("Z-12"));
    EXPECT_EQ(vlozeny["location"], QStringLiteral("c:\\scan\\7.pdf"));
    EXPECT_EQ(vlozeny["cmbvybavuje"], QStringLiteral("Ing. Horváth"));
    EXPECT_EQ(vlozeny["cmbodberatel"], QStringLiteral("Sekretariát"));

    f = openRow(7, false);
    ASSERT_NE(f, nullptr);
    type(f, QStringLiteral("POZN"), QStringLiteral("Iná poznámka"));
    // The loaded form shows the values trimmed; typed blanks again, the change trims them too.
    type(f, QStringLiteral("ZMLUVA"), QStringLiteral("Z-12   "));
    f->runCommand(26624);
    ASSERT_TRUE(f->jeZatvoreny()) << presenter_->boxes().size();
    std::map<QString, QString> zmeneny = riadok(w);
    EXPECT_EQ(zmeneny["pozn"], QStringLiteral("Iná poznámka"));
    // The note is the one column meant to differ. With it taken out of both maps the rest must be
    // equal, so an update that trims, formats or fills a column differently from the insert is
    // reported by name.
    vlozeny.erase(QStringLiteral("pozn"));
    zmeneny.erase(QStringLiteral("pozn"));
    EXPECT_EQ(zmeneny, vlozeny);
}
