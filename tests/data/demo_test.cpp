// The demo office: its INI files, users, budget with drawing, suppliers and orders, and
// make-demo, which ./run calls to create it.

#include "support/office_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <sodium.h>
#include "support/test_paths.h"

namespace {

class DemoOffice : public DemoOfficeFixture {};

QString readLatin1(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll());
}

// The value of KEY= in an INI text, before a "//" comment, trimmed.
QString iniValue(const QString &text, const QString &key)
{
    for (const QString &line : text.split(u'\n')) {
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            QString v = line.mid(eq + 1);
            const int comment = v.indexOf(QStringLiteral("//"));
            if (comment >= 0)
                v.truncate(comment);
            return v.trimmed();
        }
    }
    return QString();
}

TEST_F(DemoOffice, UzivIniNamesThePrivilegedUserWithItsPassword)
{
    const QString text = readLatin1(filePath("uziv.ini"));
    const QString line = text.split(u'\n').value(0);
    ASSERT_GE(line.size(), 28);
    const QString code = line.left(20).trimmed();
    const QString password = line.mid(20, 8).trimmed();
    EXPECT_EQ(code, "SPRAVCA");
    EXPECT_EQ(count("fin_kody", "KOD='" + code + "' and PRIVILEG='.T.'"), 1);
    // The table keeps a salted slow hash of the password, never the password.
    const QVariant stored = value("select HESLO from fin_kody where KOD='" + code + "'");
    EXPECT_TRUE(stored.toString().startsWith(QStringLiteral("$argon2id$"))) << stored.toString().toStdString();
    const QByteArray hash = stored.toString().toLatin1();
    const QByteArray typed = password.toUtf8();
    ASSERT_GE(sodium_init(), 0);
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), typed.constData(), static_cast<unsigned long long>(typed.size())), 0);
}

TEST_F(DemoOffice, IniFilesNameTheDatabasesOfTheFolder)
{
    const QString params = readLatin1(filePath("PARAMEUR.INI"));
    EXPECT_TRUE(params.startsWith("[GENERAL]"));
    const QString objednavky = readLatin1(filePath("objednavky.ini"));
    const struct {
        QString dataSource;
        QString accounting;
    } cases[] = {
        {iniValue(params, "DSN"), iniValue(params, "UCTZDROJ")},
        {iniValue(objednavky, "SQL_DSN"), iniValue(objednavky, "SQL_UCTZDROJ")},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(QFileInfo::exists(filePath(c.dataSource))) << c.dataSource.toStdString();
        EXPECT_TRUE(QFileInfo::exists(filePath(c.accounting + ".db"))) << c.accounting.toStdString();
        // The data source, as the start-up reads it, opens the system's database with the
        // accounting database attached under its name.
        sql::ConnectionSettings settings = sql::ConnectionSettings::fromDataSource(c.dataSource);
        settings.attach << c.accounting;
        EXPECT_EQ(settings.resolvedEngine(), "sqlite");
        sql::Connection connection(settings);
        ASSERT_TRUE(connection.connect()) << connection.lastError().text().toStdString();
        sql::Select s(connection, "select count(*) from rozp2004");
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
        EXPECT_EQ(s.value(1).toInt(), 40);
    }
    EXPECT_EQ(count("fin_kody", "KOD='" + iniValue(objednavky, "SQL_KOD") + "'"), 1);
}

TEST_F(DemoOffice, HasAPrivilegedAndARestrictedUser)
{
    EXPECT_EQ(count("fin_kody"), 2);
    EXPECT_EQ(count("fin_kody", "PRIVILEG='.T.' and OBMEDZENIE=''"), 1);
    EXPECT_EQ(value("select OBMEDZENIE from fin_kody where PRIVILEG='.F.'").toString(), "0300,0400");
    // The restricted user's centres have budget lines of the year.
    EXPECT_EQ(count("rozp2004", "rok='" + year() + "' and hs in ('0300','0400')"), 20);
}

TEST_F(DemoOffice, SettingsRowParametersAndContacts)
{
    EXPECT_EQ(count("nastavenia"), 1);
    EXPECT_EQ(value("select Verzia from nastavenia").toString(), "Obec Vzorová");
    EXPECT_EQ(value("select ADRESAR from nastavenia").toString(), ".T.");
    EXPECT_EQ(value("select HODNOTA from PARAMSAM where KOD='PROVIZORIUM" + year() + "'").toString(), "NIE");
    EXPECT_EQ(count("vybavuje", "druh='vybavuje'"), 3);
    EXPECT_EQ(count("vybavuje", "druh<>'vybavuje'"), 1);
}

TEST_F(DemoOffice, BudgetOfTheYearOverFourCentresWithItsDrawing)
{
    const QString year = "rok='" + this->year() + "'";
    EXPECT_EQ(count("rozp2004", year + " and UZIV=' ' and AKT='A' and rozbor='' and org=''"), 40);
    EXPECT_EQ(value("select count(distinct hs) from rozp2004 where " + year).toInt(), 4);
    EXPECT_EQ(count("stred", year), 4);
    EXPECT_EQ(count("rozp2004", year + " and pol not in (select pol from rozp2004 where pol >= '6')"), 0);
    EXPECT_EQ(count("rozp2004", year + " and kodeu not in (select kod from pr_program where " + year + ")"), 0);
    // Each line's drawing is the sum of its counted postings; most lines have some.
    const QString postings = "(select sum(sumaro) from trans_ro" + this->year()
                             + " where STAVro in ('N','V','U') and EKro=pol and HSro=hs"
                               " and ANAro=ucet and ZDROJro=zdroj and PROGro=kodeu and ODro=od)";
    EXPECT_EQ(count("rozp2004", year + " and cerp_rs > 0 and abs(cerp_rs - " + postings + ") > 0.001"), 0);
    EXPECT_GE(count("rozp2004", year + " and cerp_rs > 0"), 20);
    EXPECT_EQ(count("rozp2004", year + " and cerp_rs > ru"), 0);
    // Every posting belongs to a journal line of a header; invoice lines name an invoice.
    EXPECT_EQ(count("trans_ro" + this->year(), "IDPOLro not in (select IDdc from trans_dc" + this->year() + ")"), 0);
    EXPECT_EQ(count("trans_dc" + this->year(), "IDHLdc not in (select id from trans_hl" + this->year() + ")"), 0);
    EXPECT_EQ(count("trans_dc" + this->year(), "IDPAR<>'' and IDPAR not in (select idvl from predpisy)"), 0);
    EXPECT_GE(count("predpisy", "dat_pln like '%" + this->year() + "'"), 20);
}

TEST_F(DemoOffice, BudgetAnswersTheSystemsStatementsByFixedWidths)
{
    // The budget-line list: one text per line, cut at fixed positions by the forms.
    sql::Select list(db(), "select pol+' '+popis+' '+od+' '+sk+' '+tr+' '+pt+' '+hs+' '+ucet+' '+zdroj+' '+kodeu"
                           " as riadrozp from " + accountingDatabase() + ".dbo.rozp2004 where rok='" + year()
                           + "' and UZIV=' ' and AKT='A' and  convert(int,left(pol,1))>=6 and  rozbor=''"
                             " and len(org)=0 order by HS,POL");
    ASSERT_TRUE(list.execute()) << list.errorInfo().text().toStdString();
    EXPECT_EQ(list.recCount(), 40);
    QStringList centres;
    for (bool more = list.recCount() > 0; more; more = list.next() && !list.eof()) {
        const QString line = list.value("riadrozp").toString();
        EXPECT_EQ(line.size(), 81) << line.toStdString();
        if (!centres.contains(line.mid(57, 4)))
            centres << line.mid(57, 4);
    }
    EXPECT_EQ(centres, QStringList({"0100", "0200", "0300", "0400"}));

    // The drawing: postings meet their lines by the concatenated nine-part key.
    const QString keyed = "pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu in (select EKro+FKro+HSro+ANAro+ZDROJro+PROGro"
                          " from trans_ro" + year() + " where STAVro IN ('N','V','U'))";
    EXPECT_EQ(count(accountingDatabase() + ".dbo.rozp2004", "rok='" + year() + "' and " + keyed),
              count(accountingDatabase() + ".dbo.rozp2004", "rok='" + year() + "' and cerp_rs>0"));
    // The orders' remaining sums meet the budget lines by the same key.
    EXPECT_EQ(count("objednavky" + suffix(), "pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu in (select "
                    "pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu from " + accountingDatabase() + ".dbo.rozp2004)"),
              6);
}

TEST_F(DemoOffice, TwelveSuppliersInBothAddressLists)
{
    EXPECT_EQ(count("ADRESAR"), 12);
    EXPECT_EQ(value("select count(distinct ICO_ORG) from ADRESAR").toInt(), 12);
    EXPECT_EQ(count("ADRESAR", "ICO_ORG not like '" + QString(8, u'_') + "' or NAZFIR1='' or PSCMES=''"), 0);
    EXPECT_EQ(count("ADRESY"), 12);
    // The older list keeps the IČO right-aligned in 11 characters.
    EXPECT_EQ(count("ADRESY", "ICO not like '   %'"), 0);
}

TEST_F(DemoOffice, OrdersNameTheirSuppliersAndBudgetLines)
{
    const QString orders = "objednavky" + suffix();
    EXPECT_EQ(count(orders), 6);
    EXPECT_EQ(value("select count(distinct cislo) from " + orders).toInt(), 6);
    EXPECT_EQ(value("select count(distinct tmst) from " + orders).toInt(), 6);
    EXPECT_EQ(count(orders, "tmst not like '" + QString(24, u'_') + "'"), 0);
    // rodcis is the supplier's address-book number, ico_rc its IČO.
    const QString o = orders + ".";
    EXPECT_EQ(count(orders, "not exists (select 1 from ADRESAR a where a.ID_ADR=cast(" + o + "rodcis as int)"
                            " and a.ICO_ORG=" + o + "ico_rc and a.NAZFIR1=" + o + "priezvisko)"),
              0);
    EXPECT_EQ(count(orders, "not exists (select 1 from rozp2004 r where r.rok='" + year() + "' and r.pol="
                                + o + "pol and r.hs=" + o + "hs and r.od=" + o + "od and r.sk=" + o
                                + "sk and r.tr=" + o + "tr and r.pt=" + o + "pt and r.ucet=" + o
                                + "ucet and r.zdroj=" + o + "zdroj and r.kodeu=" + o + "kodeu)"),
              0);
    // The total is the sum of the line totals, and the remainder is the unpaid total.
    EXPECT_EQ(count(orders, "abs(p_dan - (spolu1+spolu2+spolu3+spolu4+spolu5+spolu6+spolu7+spolu8"
                            "+spolu9+spolu10)) > 0.001"),
              0);
    EXPECT_EQ(count(orders, "zvysp_dan <> p_dan - uhrfakt"), 0);
    // The waste collection order is paired with a paid invoice of its supplier.
    EXPECT_EQ(count("predpisy", "objed='3' and ico=(select rodcis from " + orders + " where cislo=3)"), 1);
}

TEST(MakeDemo, CreatesTheOfficeOnceAndLeavesItAfterwards)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString office = dir.filePath("var/demo");
    const QString tool = testpaths::binaryDir() + "/tools/demo/make-demo";
    auto run = [&](const QStringList &args) {
        QProcess p;
        p.start(tool, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    ASSERT_EQ(run({"--if-missing", office}), 0);
    for (const QString &name : officedata::iniFileNames() + QStringList{"objednavky.db", "uctovnictvo.db"})
        EXPECT_TRUE(QFileInfo::exists(office + "/" + name)) << name.toStdString();

    // A change the user made survives the next start.
    {
        sql::Connection c(officedata::systemSettings(office));
        ASSERT_TRUE(c.connect());
        sql::Statement s(c, "update nastavenia set Verzia='Obec Zmenená'");
        ASSERT_TRUE(s.execute()) << s.errorInfo().text().toStdString();
    }
    EXPECT_EQ(run({"--if-missing", office}), 0);
    EXPECT_NE(run({office}), 0); // without --if-missing an existing office is refused
    sql::Connection c(officedata::systemSettings(office));
    ASSERT_TRUE(c.connect());
    sql::Select s(c, "select Verzia from nastavenia");
    ASSERT_TRUE(s.execute());
    EXPECT_EQ(s.value(1).toString(), "Obec Zmenená");
    sql::Select orders(c, "select count(*) from objednavky" + QString::number(officedata::YearNames::currentYear()));
    ASSERT_TRUE(orders.execute()) << orders.errorInfo().text().toStdString();
    EXPECT_EQ(orders.value(1).toInt(), 6);
}

// The tool finds the data folder from the build folder above it; a copy outside any build
// folder says so and makes no office, unless the environment names the data folder.
TEST(MakeDemo, OutsideABuildFolderNeedsTheDataFolderNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tool = dir.filePath("make-demo");
    ASSERT_TRUE(QFile::copy(testpaths::binaryDir() + "/tools/demo/make-demo", tool));
    ASSERT_TRUE(QFile::setPermissions(tool, QFile::permissions(tool) | QFileDevice::ExeOwner));
    auto run = [&](const QString &office, const QString &dataDir, QString *errors) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("OBJEDNAVKY_DATA_DIR");
        if (!dataDir.isEmpty())
            env.insert("OBJEDNAVKY_DATA_DIR", dataDir);
        p.setProcessEnvironment(env);
        p.start(tool, {office});
        EXPECT_TRUE(p.waitForFinished(60000));
        *errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString errors;
    const QString refused = dir.filePath("refused");
    EXPECT_NE(run(refused, QString(), &errors), 0);
    EXPECT_TRUE(errors.contains("OBJEDNAVKY_DATA_DIR")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused + "/objednavky.db"));
    EXPECT_FALSE(QFileInfo::exists(refused + "/uziv.ini"));

    const QString made = dir.filePath("made");
    EXPECT_EQ(run(made, testpaths::sourceDir() + "/data", &errors), 0) << errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(made + "/objednavky.db"));
}

} // namespace
