// The description of the per-year tables and of the fee register's instalment calendar:
// the tables the schema scripts make are the ones it describes, its inserts name their
// columns whatever order an office's table keeps them in, and the year roll-over makes a
// fifteen-line orders table by it.

#include "core/Shell.h"
#include "core/TabulkyRoka.h"
#include "officedata.h"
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

TEST(YearTablesTest, TheSchemaScriptsMakeTheDescribedTables)
{
    const QString system = skript("system_year.sql");
    const QString orders15 = skript("orders15_year.sql");
    const QString feeRegister = skript("legacy.sql");
    ASSERT_FALSE(system.isEmpty());
    ASSERT_FALSE(orders15.isEmpty());
    ASSERT_FALSE(feeRegister.isEmpty());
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.patnast ? " (fifteen lines)" : ""));
        EXPECT_EQ(ddlStlpcov(QLatin1String(c.description), demo(c.patnast)), ddlSkriptu(c.script, QLatin1String(c.table)));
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
    struct Case {
        TvarTabulky tvar;
        const char *table;
        int count;
        QStringList tail;
    };
    const Case cases[] = {
        {{2010, false, false, false, false}, "objednavky", 85, {"cmbOdberatel", "zmluva", "DatZverej"}},
        {{2011, false, false, false, false}, "objednavky", 89, {"cmbOdberatel", "zmluva", "DatZverej"}},
        {{2019, true, false, false, false}, "objednavky", 91, {"chkbezDPH", "zmluva", "DatZverej", "StavObehu"}},
        {{2019, true, true, true, false}, "Objednavky", 93, {"cfaktury", "DatZverej", "StavObehu", "dico"}},
        {{2019, true, true, true, true}, "objednavky", 117, {"mnozstvospolu", "chkbezDPH", "cfaktury", "DatZverej", "StavObehu"}},
        {{2010, false, true, false, false}, "rozne", 23, {"kodeu", "cfaktury"}},
        {{2019, false, false, false, false}, "platobne_delete", 27, {"MesiacPlnenia", "kodeu", "ico_rc"}},
        {{2019, false, true, false, false}, "dod_zmluvy", 70, {"ico_rc", "cfaktury", "StavObehu"}},
        {{}, "objednavky_1", 4, {"cislo", "PercDPH", "reserva1", "reserva2"}},
        {{}, "ObjUpravySumy", 3, {"objtmst", "povp_dan", "datum_zmeny"}},
        {{}, "splatky", 130, {"ulava", "zaloha", "datzmeny", "odpis"}},
        {{}, "neznama", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.tvar.rok));
        QStringList n = names(c.table, c.tvar);
        EXPECT_EQ(n.size(), c.count);
        EXPECT_EQ(n.mid(n.size() - c.tail.size()), c.tail);
        EXPECT_EQ(n.removeDuplicates(), 0);
    }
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
    EXPECT_EQ(vlozRiadok(QStringLiteral("ObjUpravySumyX"), QStringLiteral("ObjUpravySumy"), {}, v), QString())
        << "a row without every column's value is not written";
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
    EXPECT_EQ(stlpceObjednavok15(demoYear),
              head + QStringLiteral(", ") + lines + QStringLiteral(", chkbezDPH, cfaktury, DatZverej, StavObehu"));
    // A year before 2019 without the optional columns.
    const QStringList older = stlpce({2015, false, false, false, false});
    EXPECT_EQ(stlpceObjednavok15(older), head + QStringLiteral(", ") + lines + QStringLiteral(", DatZverej"));
}
