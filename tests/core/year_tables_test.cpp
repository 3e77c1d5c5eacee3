// The description of the per-year tables and of the fee register's instalment calendar:
// the tables the schema scripts make are the ones it describes, its inserts name their
// columns whatever order an office's table keeps them in, and the year roll-over makes a
// fifteen-line orders table by it.

#include "core/StrukturaTabuliek.h"
#include "core/TabulkyRoka.h"
#include "officedata.h"
#include "platform/gui/testing.h"
#include "support/office_fixture.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString skript(const char *name)
{
    QFile f(officedata::schemaDir() + u'/' + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The column definitions of a CREATE TABLE of the script, as written there.
QString ddlSkriptu(const QString &script, const QString &table)
{
    const QString head = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (\n");
    const qsizetype from = script.indexOf(head);
    if (from < 0)
        return QStringLiteral("(no table ") + table + u')';
    const qsizetype start = from + head.size();
    return script.mid(start, script.indexOf(QStringLiteral("\n)\n"), start) - start);
}

// The shape of the demo office's tables (and every test's): the years from 2019 on, with
// chkbezDPH and cfaktury.
TvarTabulky demo(bool patnast = false) { return {2026, true, true, false, patnast}; }

} // namespace

TEST(YearTablesTest, TheSchemaScriptsTakeTheirColumnsFromTheDescription)
{
    const QString system = skript("system_year.sql");
    const QString orders15 = skript("orders15_year.sql");
    const QString feeRegister = skript("legacy.sql");
    const QString systemTables = skript("system.sql");
    ASSERT_FALSE(systemTables.isEmpty());
    ASSERT_FALSE(system.isEmpty());
    ASSERT_FALSE(orders15.isEmpty());
    ASSERT_FALSE(feeRegister.isEmpty());
    const officedata::YearNames names = officedata::YearNames::forYear(2026);
    struct Case {
        const QString &script;
        const char *table;
        const char *description;
        bool patnast;
    };
    const Case cases[] = {
        {system, "objednavky{SUFFIX}", "objednavky", false},
        {system, "objednavky{SUFFIX}_delete", "objednavky_delete", false},
        {system, "objednavky{SUFFIX}_1", "objednavky_1", false},
        {system, "ObjUpravySumy{SUFFIX}", "ObjUpravySumy", false},
        {system, "dod_zmluvy{SUFFIX}", "dod_zmluvy", false},
        {system, "dod_zmluvy{SUFFIX}_delete", "dod_zmluvy_delete", false},
        {system, "platobne{SUFFIX}", "platobne", false},
        {system, "platobne{SUFFIX}_delete", "platobne_delete", false},
        {system, "rozne{SUFFIX}", "rozne", false},
        {system, "rozne{SUFFIX}_delete", "rozne_delete", false},
        {orders15, "objednavky{SUFFIX}", "objednavky", true},
        {orders15, "objednavky{SUFFIX}_delete", "objednavky_delete", true},
        {feeRegister, "splatky", "splatky", false},
        {systemTables, "ObjZverejnenie", "ObjZverejnenie", false},
        {systemTables, "EmailConfig", "EmailConfig", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.patnast ? " (fifteen lines)" : ""));
        // The script names the description's table and lists no column of its own ...
        EXPECT_EQ(ddlSkriptu(c.script, QLatin1String(c.table)),
                  (c.patnast ? QStringLiteral("{COLUMNS15 ") : QStringLiteral("{COLUMNS ")) + QLatin1String(c.description) + u'}');
        // ... and the text that runs has the described columns.
        EXPECT_EQ(ddlStlpcov(QLatin1String(c.description), demo(c.patnast)),
                  ddlSkriptu(officedata::substitute(c.script, names), officedata::substitute(QLatin1String(c.table), names)));
    }
}

TEST(YearTablesTest, TheColumnsFollowTheYearTheOfficesColumnsAndTheInstallation)
{
    const auto names = [](const char *table, const TvarTabulky &tvar) {
        QStringList n;
        for (const Stlpec &s : stlpceTabulky(QLatin1String(table), tvar))
            n << s.meno;
        return n;
    };
    const auto numbered = [](const char *stem, int from, int to) {
        QStringList n;
        for (int i = from; i <= to; ++i)
            n << QLatin1String(stem) + QString::number(i);
        return n;
    };
    // What a year, an optional column of the office or the installation adds to a table of
    // the same office without it (nothing goes), and how the table then ends.
    const TvarTabulky y2010{2010, false, false, false, false}, y2011{2011, false, false, false, false},
        y2019{2019, false, false, false, false}, bezDph{2019, true, false, false, false}, obe{2019, true, true, false, false},
        dic{2019, true, true, true, false}, patnast{2019, true, true, false, true};
    struct Case {
        const char *table;
        TvarTabulky from, to;
        QStringList added;
        QStringList tail;
        bool sameOrder = true; // the fifteen-line table puts chkbezDPH after its own lines
    };
    const Case cases[] = {
        {"objednavky", y2010, y2011, {"location", "chkzverejnit", "ico_rc", "idzverejnene"}, {"cmbOdberatel", "zmluva", "DatZverej"}},
        {"objednavky", y2011, y2019, {"StavObehu"}, {"zmluva", "DatZverej", "StavObehu"}},
        {"objednavky", y2019, bezDph, {"chkbezDPH"}, {"chkbezDPH", "zmluva", "DatZverej", "StavObehu"}},
        {"objednavky", bezDph, obe, {"cfaktury"}, {"chkbezDPH", "zmluva", "cfaktury", "DatZverej", "StavObehu"}},
        {"Objednavky", obe, dic, {"dico"}, {"cfaktury", "DatZverej", "StavObehu", "dico"}},
        {"objednavky", obe, patnast,
         numbered("predmet", 11, 15) + numbered("mnozstvo", 12, 15) + numbered("mj", 11, 15) + numbered("jcena", 11, 15)
             + numbered("spolu", 11, 15) + QStringList{"mnozstvospolu"},
         {"mnozstvospolu", "chkbezDPH", "cfaktury", "DatZverej", "StavObehu"},
         false},
        {"rozne", y2010, {2010, false, true, false, false}, {"cfaktury"}, {"kodeu", "cfaktury"}},
        {"platobne_delete", y2010, y2019, {"ico_rc"}, {"MesiacPlnenia", "kodeu", "ico_rc"}},
        {"dod_zmluvy", y2010, {2019, false, true, false, false}, {"ico_rc", "cfaktury", "StavObehu"}, {"ico_rc", "cfaktury", "StavObehu"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.from.rok) + " -> " + std::to_string(c.to.rok));
        const QStringList before = names(c.table, c.from);
        QStringList after = names(c.table, c.to);
        ASSERT_FALSE(before.isEmpty());
        QStringList added;
        for (const QString &n : after)
            if (!before.contains(n))
                added << n;
        QStringList kept = after;
        for (const QString &n : std::as_const(added))
            kept.removeOne(n);
        EXPECT_EQ(added, c.added);
        if (!c.sameOrder) {
            kept.sort();
            QStringList sorted = before;
            sorted.sort();
            EXPECT_EQ(kept, sorted) << "a column went";
        } else {
            EXPECT_EQ(kept, before) << "a column went, or moved";
        }
        // The case's tail stands together in that order; after it only columns the table had
        // before (a column the description adds for every year and option at its end).
        const qsizetype start = after.indexOf(c.tail.first());
        ASSERT_GE(start, 0);
        EXPECT_EQ(after.mid(start, c.tail.size()), c.tail);
        for (const QString &n : after.mid(start + c.tail.size()))
            EXPECT_TRUE(before.contains(n) && !c.added.contains(n)) << n.toStdString();
        EXPECT_EQ(after.removeDuplicates(), 0);
    }
    // The tables of no year and no option.
    EXPECT_EQ(names("objednavky_1", {}), (QStringList{"cislo", "PercDPH", "reserva1", "reserva2"}));
    EXPECT_EQ(names("ObjUpravySumy", {}), (QStringList{"objtmst", "povp_dan", "datum_zmeny"}));
    const QStringList calendar = names("splatky", {});
    EXPECT_EQ(calendar.size(), 130);
    EXPECT_EQ(calendar.mid(126), (QStringList{"ulava", "zaloha", "datzmeny", "odpis"}));
    EXPECT_TRUE(names("neznama", {}).isEmpty());
}

class YearTablesOfficeTest : public OfficeFixture {};

TEST_F(YearTablesOfficeTest, AnInsertNamesItsColumnsWhateverOrderTheOfficesTableKeeps)
{
    // A history of total changes whose columns stand in another order than the description's.
    ASSERT_TRUE(exec(QStringLiteral("create table ObjUpravySumyX (datum_zmeny char(10) NULL, objtmst char(24) NOT NULL,"
                                    " povp_dan numeric(14,2) NULL)")));
    HodnotyRiadku v;
    v.nastav(QStringLiteral("OBJTMST"), QStringLiteral("'k1'"));
    v.nastav(QStringLiteral("povp_dan"), QStringLiteral("12.50"));
    {
        gui::testing::TestPresenter presenter;
        EXPECT_EQ(vlozRiadok(QStringLiteral("ObjUpravySumyX"), QStringLiteral("ObjUpravySumy"), {}, v), QString())
            << "a row without every column's value is not written";
        EXPECT_EQ(presenter.captionsAndTexts(),
                  std::vector<QString>{QStringLiteral("Chyba pri zápise: Záznam sa do tabuľky ObjUpravySumyX nezapísal: "
                                                      "program nedal hodnotu stĺpcu datum_zmeny.\nNič nebolo zapísané. "
                                                      "Oznámte to správcovi systému.")});
    }
    v.nastav(QStringLiteral("datum_zmeny"), QStringLiteral("'01.02.2026'"));
    v.nastav(QStringLiteral("stlpec_ineho_roka"), QStringLiteral("'x'"));
    const QString insert = vlozRiadok(QStringLiteral("ObjUpravySumyX"), QStringLiteral("ObjUpravySumy"), {}, v);
    EXPECT_EQ(insert, QStringLiteral("insert into ObjUpravySumyX (objtmst,povp_dan,datum_zmeny) values ('k1',12.50,'01.02.2026')"));
    ASSERT_TRUE(exec(insert));
    EXPECT_EQ(value(QStringLiteral("select objtmst from ObjUpravySumyX where datum_zmeny='01.02.2026'")).toString().trimmed(),
              QStringLiteral("k1"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select povp_dan from ObjUpravySumyX")).toDouble(), 12.5);
}

TEST(YearTablesTest, TheRollOverMakesTheFifteenLineColumnsFromTheTenLineYear)
{
    const auto stlpce = [](const TvarTabulky &tvar) {
        QStringList n;
        for (const Stlpec &s : stlpceTabulky(QStringLiteral("objednavky"), tvar))
            n << s.meno;
        return n;
    };
    const QString lines = QStringLiteral(
        "zmluva, predmet10 as predmet11, predmet10 as predmet12, predmet10 as predmet13, predmet10 as predmet14,"
        " predmet10 as predmet15, mnozstvo10 as mnozstvo12, mnozstvo10 as mnozstvo13, mnozstvo10 as mnozstvo14,"
        " mnozstvo10 as mnozstvo15, mj10 as mj11, mj10 as mj12, mj10 as mj13, mj10 as mj14, mj10 as mj15,"
        " jcena10 as jcena11, jcena10 as jcena12, jcena10 as jcena13, jcena10 as jcena14, jcena10 as jcena15,"
        " spolu10 as spolu11, spolu10 as spolu12, spolu10 as spolu13, spolu10 as spolu14, spolu10 as spolu15,"
        " mnozstvo11 as mnozstvospolu");
    // The demo's ten-line year: every optional column, in the ordinary installation's order.
    const QStringList demoYear = stlpce(demo());
    const QString head = demoYear.mid(0, demoYear.indexOf(QStringLiteral("cmbOdberatel")) + 1).join(QStringLiteral(", "));
    // After the lines, the ten-line year's columns that follow cmbOdberatel but the contract,
    // which goes before the lines, as the description lists them.
    const auto zaRiadkami = [](const QStringList &rok) {
        QStringList za = rok.mid(rok.indexOf(QStringLiteral("cmbOdberatel")) + 1);
        za.removeOne(QStringLiteral("zmluva"));
        return za;
    };
    EXPECT_EQ(zaRiadkami(demoYear).mid(0, 4), (QStringList{"chkbezDPH", "cfaktury", "DatZverej", "StavObehu"}));
    EXPECT_EQ(stlpceObjednavok15(demoYear), head + QStringLiteral(", ") + lines + QStringLiteral(", ") + zaRiadkami(demoYear).join(QStringLiteral(", ")));
    // A year before 2019 without the optional columns.
    const QStringList older = stlpce({2015, false, false, false, false});
    EXPECT_EQ(zaRiadkami(older).value(0), QStringLiteral("DatZverej"));
    EXPECT_EQ(stlpceObjednavok15(older), head + QStringLiteral(", ") + lines + QStringLiteral(", ") + zaRiadkami(older).join(QStringLiteral(", ")));
}
