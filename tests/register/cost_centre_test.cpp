// An office with a cost centre ("Stredisko" 3): every agenda's tables carry the table
// suffix, so the register lists, deletes and recomputes in the tables the schema made and
// the forms write; the deleted view and back with document circulation on; and the
// working year's tables of an office whose contracts still sit under the year alone.

#include "register_window_fixture.h"

#include "core/Shell.h"
#include "documents/Korekcia.h"
#include "reconciliation/Kontroly.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using gui::Answer;
using gui::testing::click;
using gui::testing::isShown;

class CostCentreTest : public CostCentreFixture<> {};

TEST_F(CostCentreTest, EveryAgendaListsDeletesCorrectsAndRecomputesInTheCentresTables)
{
    ASSERT_EQ(suffix(), year() + QStringLiteral("_3"));
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    ASSERT_EQ(G_TABLE_SUFFIX, suffix());
    presenter_->clear();

    const struct {
        const char *agenda;
        bool (*recompute)(const QString &);
    } cases[] = {{"objednavky", NASTAVZVYSOKOBJEDNAVKY},
                 {"dod_zmluvy", NASTAVZVYSOKZMLUVY},
                 {"rozne", NASTAVZVYSOKROZNE},
                 {"platobne", NASTAVZVYSOKPLATOBNE}};
    for (const auto &c : cases) {
        const QString agenda = QString::fromLatin1(c.agenda);
        SCOPED_TRACE(c.agenda);
        const QString table = agenda + suffix();
        EXPECT_EQ(tabulkaAgendy(agenda), table);
        const int rows = count(table);
        ASSERT_GT(rows, 0);

        W_ZAKL *w = open(agenda);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();
        EXPECT_EQ(column(*w, QStringLiteral("CISLO")).size(), rows);

        // The correction names the centre's table.
        EXPECT_EQ(tabulkaKorekcie(agenda), table);

        // The recomputation works on it without a box.
        EXPECT_TRUE(c.recompute(QString())) << boxes();
        EXPECT_TRUE(presenter_->boxes().empty()) << boxes();

        // Delete of the first listed document: it moves to the centre's delete table and
        // leaves the list.
        presenter_->answer(Answer::Yes);
        click((*w)[QStringLiteral("BTNVYMAZ")]);
        EXPECT_EQ(count(table), rows - 1) << boxes();
        EXPECT_EQ(count(table + QStringLiteral("_delete")), 1);
        EXPECT_EQ(column(*w, QStringLiteral("CISLO")).size(), rows - 1);
        presenter_->clear();
    }
    // Nothing was written under the year alone.
    for (const char *agenda : {"dod_zmluvy", "rozne", "platobne"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from sysobjects where name=")
                        + sql::quote(QLatin1String(agenda) + year()))
                      .toInt(),
                  0)
            << agenda;
}

TEST_F(CostCentreTest, ContractsUnderTheYearAloneGetTheCentresTableWithTheirColumns)
{
    // An office whose contracts of the year sit in dod_zmluvy<year>: the centre's own table
    // is made at start-up with the same columns; the old rows stay where they are.
    const QString old = QStringLiteral("dod_zmluvy") + year();
    const QString own = QStringLiteral("dod_zmluvy") + suffix();
    exec(QStringLiteral("select * into ") + old + QStringLiteral(" from ") + own);
    exec(QStringLiteral("drop table ") + own);
    ASSERT_EQ(count(old), 2);
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    EXPECT_EQ(columns(own), columns(old));
    EXPECT_EQ(count(own), 0);
    EXPECT_EQ(count(old), 2);
    W_ZAKL *w = open(QStringLiteral("dod_zmluvy"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(column(*w, QStringLiteral("CISLO")).isEmpty());
}

class CirculationTest : public RegisterWindowFixture {};

TEST_F(CirculationTest, DeletedViewAndBackKeepsTheWorkflowButtonInItsPlace)
{
    sKontrolou();
    {
        QFile ini(filePath(QStringLiteral("PARAMEUR.INI")));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        ASSERT_TRUE(text.contains(QStringLiteral("OBEH_DOKL=NIE")));
        text.replace(QStringLiteral("OBEH_DOKL=NIE"), QStringLiteral("OBEH_DOKL=ANO"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
    }
    ASSERT_TRUE(start(QStringLiteral("SPRAVCA"))) << boxes();
    ASSERT_EQ(G_DOCUMENT_CIRCULATION, QStringLiteral("ANO"));
    W_ZAKL *w = open();
    ASSERT_NE(w, nullptr);
    gui::Window &okno = *w;
    EXPECT_TRUE(isShown(okno[QStringLiteral("BTNOBEHDOKLADOV")]));
    EXPECT_FALSE(isShown(okno[QStringLiteral("BTNNESPARUHRADY")]));
    click(okno[QStringLiteral("RBVYMAZANE")]);
    EXPECT_FALSE(isShown(okno[QStringLiteral("BTNNESPARUHRADY")]));
    click(okno[QStringLiteral("RBVYMAZANE")]);
    EXPECT_FALSE(isShown(okno[QStringLiteral("BTNNESPARUHRADY")]));
    EXPECT_TRUE(isShown(okno[QStringLiteral("BTNOBEHDOKLADOV")]));
    EXPECT_TRUE(isShown(okno[QStringLiteral("BTNVSETKYUHRADY")]));
    EXPECT_EQ(okno[QStringLiteral("BTNVSETKYUHRADY")].caption(), QStringLiteral("Tlač predno&sta"));
}

} // namespace
