// Start-up on the demo office: the shell window with its caption and menu, the start and
// end records, the single-instance lock and the first start in a new year.

#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "core/UTILITY.h"
#include "support/index_count.h"
#include "support/office_fixture.h"
#include "platform/gui/menu.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class StartTest : public DemoOfficeFixture {
protected:
    QString protokol(int yearOffset = 0) const
    {
        return accountingDatabase() + QStringLiteral(".dbo.protokol") + QString::number(year().toInt() + yearOffset);
    }
    bool exists(const QString &table) { return count(QStringLiteral("sysobjects"), QStringLiteral("name='") + table + u'\'') > 0; }
    static std::string boxes(const gui::testing::TestPresenter &p)
    {
        std::string all;
        for (const QString &b : p.captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }
};

// The handlers' and recipients' lists hold the codebook's names as stored (only the spaces after
// them dropped), each row's kind told as the database's `druh='vybavuje'` tells it.
TEST_F(StartTest, TheContactListsHoldTheCodebooksNamesAndKindsAsTheDatabaseReadsThem)
{
    ASSERT_TRUE(exec(QStringLiteral("delete from vybavuje")));
    const struct {
        const char16_t *meno;
        const char16_t *druh;
    } riadky[] = {
        {u" Anna Nová", u"vybavuje"},      // a blank before the name is the name's
        {u"Beáta Malá   ", u"VYBAVUJE  "}, // spaces after either are not; the kind's case aside
        {u"Cyril Veľký", u"vybavuje\t"},  // a tab after the kind makes it another kind
        {u"Dana Stará", nullptr},
    };
    for (const auto &r : riadky)
        ASSERT_TRUE(exec(QStringLiteral("insert into vybavuje (meno, druh) values (") + sql::quote(QString::fromUtf16(r.meno))
                         + QStringLiteral(", ") + (r.druh ? sql::quote(QString::fromUtf16(r.druh)) : QStringLiteral("null"))
                         + QStringLiteral(")")));
    ASSERT_EQ(count(QStringLiteral("vybavuje"), QStringLiteral("druh='vybavuje'")), 2);
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie()) << boxes(presenter);
    EXPECT_EQ(G_HANDLERS, (QStringList{QStringLiteral(" Anna Nová"), QStringLiteral("Beáta Malá")}));
    EXPECT_EQ(G_RECIPIENTS, (QStringList{QStringLiteral("Cyril Veľký"), QStringLiteral("Dana Stará")}));
    app.shell()->close();
}

TEST_F(StartTest, DemoOfficeShowsTheShellAndLogsStartAndEnd)
{
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie()) << boxes(presenter);
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);

    SHELLOKNO *shell = app.shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(G_SHELL.data(), shell);
    EXPECT_TRUE(shell->isVisible());
    const QString office = value(QStringLiteral("select Verzia from nastavenia")).toString().trimmed();
    ASSERT_FALSE(office.isEmpty());
    EXPECT_EQ(shell->windowTitle(), office + QStringLiteral("  Objednávky [2021.1209]  SPRAVCA"));
    EXPECT_TRUE(G_APP_TITLE.startsWith(office));

    gui::Menu *menu = shell->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->caption(SHELLOKNO::idmObjednavky), QStringLiteral("&Objednávky"));
    EXPECT_EQ(menu->caption(SHELLOKNO::idmFinKontrola), QStringLiteral("&Finančná kontrola"));
    for (int id : {29439, 29440, 29441})
        EXPECT_FALSE(menu->hasItem(id)) << id;

    // Settings of the demo office and the year's orders table.
    EXPECT_EQ(G_YEAR, year());
    EXPECT_EQ(G_TABLE_SUFFIX, suffix());
    EXPECT_EQ(G_USER_CODE, QStringLiteral("SPRAVCA"));
    EXPECT_EQ(G_LOGGED_USER, QStringLiteral("SPRAVCA"));
    EXPECT_EQ(G_ACCOUNTING_DATABASE, accountingDatabase());
    EXPECT_TRUE(G_HAS_INVOICE_COLUMN);
    EXPECT_TRUE(G_HAS_NO_VAT_COLUMN);
    EXPECT_EQ(G_QUANTITY_DECIMALS, 2);
    EXPECT_EQ(G_BUDGET_HELPER_TABLE, QStringLiteral("##PomRozpocet_SPRAVCA"));
    EXPECT_EQ(G_MAYOR_LIMIT, 5000);
    EXPECT_EQ(G_HANDLERS, (QStringList{QStringLiteral("Eva Lukáčová"), QStringLiteral("Mária Kováčová"),
                                       QStringLiteral("Peter Horváth")}));
    EXPECT_EQ(G_RECIPIENTS, QStringList{QStringLiteral("Ing. Jozef Baláž, starosta")});
    EXPECT_EQ(G_GDPR, QStringLiteral("NIE"));
    EXPECT_TRUE(G_ADDRESS_BOOK);
    EXPECT_TRUE(G_PRINT_THROUGH_SQL);
    EXPECT_EQ(G_TEMPLATE_DIR, QStringLiteral("vzory"));
    EXPECT_NE(G_READ_CONNECTION, nullptr);
    EXPECT_NE(G_WRITE_CONNECTION, nullptr);
    EXPECT_NE(G_NOTICE_WINDOW.data(), nullptr);
    EXPECT_NE(G_WAIT_WINDOW.data(), nullptr);

    EXPECT_EQ(count(protokol(), QStringLiteral("uzivatel='SPRAVCA' and akcia='Start Objednávky'")), 1);
    EXPECT_EQ(count(protokol()), 1);

    shell->close();
    EXPECT_EQ(count(protokol(), QStringLiteral("akcia='Koniec Objednávky'")), 1);
    EXPECT_EQ(count(protokol()), 2);
}

TEST_F(StartTest, SecondInstanceOnTheSameUzivIniIsRefused)
{
    gui::testing::TestPresenter presenter;
    auto first = std::make_unique<APP>();
    ASSERT_TRUE(first->spustenie()) << boxes(presenter);

    // A second program on the same uziv.ini: its lock is refused before it connects.
    APP second;
    EXPECT_FALSE(second.spustenie());
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_TRUE(presenter.boxes()[0].text.contains(QStringLiteral("je už spustený")));
}

TEST_F(StartTest, FirstStartInANewYearCreatesItsTablesFromThePreviousYears)
{
    const int next = year().toInt() + 1;
    const QString n = QString::number(next);
    ASSERT_FALSE(exists(QStringLiteral("objednavky") + n));

    gui::testing::TestPresenter presenter;
    APP app;
    app.nastavDnes(QDate(next, 1, 2));
    // The accounting system has no protocol table of the new year yet: start-up says so.
    presenter.answer(gui::Answer::Ok);
    ASSERT_TRUE(app.spustenie()) << boxes(presenter);
    EXPECT_EQ(G_YEAR, n);

    for (const QString &base : {QStringLiteral("objednavky"), QStringLiteral("dod_zmluvy"), QStringLiteral("rozne"),
                               QStringLiteral("platobne"), QStringLiteral("ObjUpravySumy")}) {
        const QStringList before = columns(base + year());
        ASSERT_FALSE(before.isEmpty()) << base.toStdString();
        EXPECT_EQ(columns(base + n), before) << base.toStdString();
        EXPECT_EQ(count(base + n), 0) << base.toStdString();
        EXPECT_EQ(exists(base + n + QStringLiteral("_delete")), exists(base + year() + QStringLiteral("_delete")));
    }
    EXPECT_EQ(columns(QStringLiteral("objednavky") + n + QStringLiteral("_delete")), columns(QStringLiteral("objednavky") + year()));
    // The orders table of the new year has its indexes.
    EXPECT_GE(indexCount(connectionSettings().dataSource, QStringLiteral("objednavky") + n), 14);
    // The probes read the new table.
    EXPECT_TRUE(G_HAS_INVOICE_COLUMN);
    ASSERT_EQ(presenter.boxes().size(), 1u) << boxes(presenter);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Iba upozornenie"));
    EXPECT_EQ(presenter.boxes()[0].text, QStringLiteral("Protokol činností na tento rok v databáze účtovníctva neexistuje."));
}

} // namespace

namespace {

class StartHooksTest : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        saved_ = rozsirenia();
    }
    void TearDown() override
    {
        rozsirenia() = saved_;
        DemoOfficeFixture::TearDown();
    }
    void appendToParameur(const QByteArray &lines)
    {
        QFile ini(filePath(QStringLiteral("PARAMEUR.INI")));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(lines);
    }
    ShellRozsirenia saved_;
};

TEST_F(StartHooksTest, LaterSubsystemsAreCalledInTheirOrder)
{
    // The signature pictures' folder is the workstation's: a folder the settings row names
    // (here a database writer's network path) is never looked into.
    appendToParameur("KontrolaUcto=ano\r\nPODPIS=c:\\podpisy\r\n");
    exec(QStringLiteral("update nastavenia set Podpis='\\\\cudzi.sk\\podpisy'"));
    QStringList calls;
    rozsirenia().zrusEmailObjekty = [&] { calls << QStringLiteral("mail end"); };
    rozsirenia().EMAILINITIALISEAPPLICATION = [&] { calls << QStringLiteral("mail"); };
    rozsirenia().prihlasenie = [&] {
        calls << QStringLiteral("login ") + G_USER_CODE;
        G_USER_CODE = QStringLiteral("REFERENT");
        G_LOGGED_USER = QStringLiteral("REFERENT");
        G_USER_NAME = QStringLiteral("Peter Horváth");
        return true;
    };
    rozsirenia().SERVIS_VYTVOR_POMTLACROZPOCET = [&] { calls << QStringLiteral("pomtlac"); };
    rozsirenia().SERVIS_VYTVOR_POMROZPOCET = [&](bool notice) {
        calls << QStringLiteral("pomrozpocet ") + (notice ? QStringLiteral("T") : QStringLiteral("F"));
    };
    rozsirenia().AKTUALIZUJPOMROZPOCET = [&] { calls << QStringLiteral("refill"); };
    rozsirenia().ROZPOCETCERPANIE = [&] {
        calls << QStringLiteral("drawing");
        return true;
    };
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie());
    EXPECT_TRUE(G_ACCOUNTING_CONTROL);
    // The mail client drops the objects of an earlier start before it makes its own, and
    // nothing of the start drops them afterwards.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("mail end"), QStringLiteral("mail"), QStringLiteral("login SPRAVCA"),
                                  QStringLiteral("pomtlac"), QStringLiteral("pomrozpocet F"), QStringLiteral("refill"),
                                  QStringLiteral("drawing")}));
    // What belongs to the user follows the login.
    EXPECT_EQ(G_BUDGET_HELPER_TABLE, QStringLiteral("##PomRozpocet_REFERENT"));
    EXPECT_TRUE(app.shell()->windowTitle().endsWith(QStringLiteral("  REFERENT")));
    EXPECT_EQ(G_SIGNATURE_FILE, QStringLiteral("c:\\podpisy\\empty.jpg"));
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.protokol") + year(), QStringLiteral("uzivatel='REFERENT'")), 1);
}

// The statement monitor (every statement in a Yes/No box, copied to the clipboard) and the
// trace are the workstation's own switches: rows MONITOR and DEBUG of the office database
// switch neither on a start with uziv.ini, whose PARAMEUR.INI says nothing of them; the
// workstation's PARAMEUR.INI does.
TEST_F(StartHooksTest, TheMonitorIsTheWorkstationsOwnSwitch)
{
    QFile ini(filePath(QStringLiteral("PARAMEUR.INI")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QByteArray lines;
    for (const QByteArray &line : ini.readAll().split('\n'))
        if (!line.trimmed().startsWith("MONITOR") && !line.trimmed().isEmpty())
            lines += line + '\n';
    ini.close();
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(lines);
    ini.close();
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('MONITOR', 'ano')"));
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('DEBUG', 'ALL DEBUG_TLAC')"));
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie());
    EXPECT_TRUE(g_startedWithUzivIni);
    EXPECT_FALSE(G_SQL_MONITOR);
    EXPECT_TRUE(G_DEBUG_KINDS.isEmpty()) << G_DEBUG_KINDS.toStdString();
    for (const QString &box : presenter.captionsAndTexts())
        EXPECT_FALSE(box.startsWith(QStringLiteral("Monitor"))) << box.toStdString();

    // The workstation's own INI switches them.
    g_parameurGeneral.insert(QStringLiteral("MONITOR"), QStringLiteral("ano"));
    g_parameurGeneral.insert(QStringLiteral("DEBUG"), QStringLiteral("DEBUG_TLAC"));
    odvodNastavenia({});
    EXPECT_TRUE(G_SQL_MONITOR);
    EXPECT_EQ(G_DEBUG_KINDS, QStringLiteral("DEBUG_TLAC"));
    G_SQL_MONITOR = false;
    G_DEBUG_KINDS.clear();
}

TEST_F(StartHooksTest, TheApplicationObjectsEndDropsTheMailClientsObjectsWhileTheApplicationRuns)
{
    QStringList calls;
    rozsirenia().zrusEmailObjekty = [&] {
        calls << (QCoreApplication::instance() ? QStringLiteral("mail end") : QStringLiteral("mail end too late"));
    };
    {
        gui::testing::TestPresenter presenter;
        APP app;
        ASSERT_TRUE(app.spustenie());
        calls.clear();
    }
    EXPECT_EQ(calls, QStringList{QStringLiteral("mail end")});
}

TEST_F(StartHooksTest, AFailedLoginEndsTheProgram)
{
    rozsirenia().prihlasenie = [] { return false; };
    gui::testing::TestPresenter presenter;
    APP app;
    EXPECT_FALSE(app.spustenie());
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.protokol") + year()), 0);
}

TEST_F(StartHooksTest, WithoutALoginNobodyGetsIn)
{
    rozsirenia().prihlasenie = nullptr;
    gui::testing::TestPresenter presenter;
    APP app;
    EXPECT_FALSE(app.spustenie());
    ASSERT_EQ(presenter.captionsAndTexts().size(), 1);
    EXPECT_TRUE(presenter.captionsAndTexts().front().contains(QStringLiteral("Prihlásenie nie je k dispozícii")))
        << presenter.captionsAndTexts().front().toStdString();
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.protokol") + year()), 0);
}

TEST_F(StartHooksTest, UpdateCheckStartsNothingWithoutANewerVersion)
{
    exec(QStringLiteral("update nastavenia set NovaVerziaFTP='.T.'"));
    QStringList asked;
    rozsirenia().VERSIONCHECK = [&](const QString &module, const QString &version, const QString &folder,
                                    const std::function<bool()> &) {
        asked << module << version << folder;
        return false;
    };
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("objednavka"), QStringLiteral("2021.1209"), QDir::currentPath()}));
}

// A newer version runs its installer only when the user agrees, and the program ends for it;
// a "No" starts the program as it is.
TEST_F(StartHooksTest, AnInstallerRunsOnlyWhenTheUserAgrees)
{
    exec(QStringLiteral("update nastavenia set NovaVerziaFTP='.T.'"));
    rozsirenia().VERSIONCHECK = [](const QString &, const QString &, const QString &folder,
                                   const std::function<bool()> &agree) {
        // A verified download is written only when the user agrees: here a script that
        // marks that it ran.
        if (!agree())
            return false;
        QFile installer(QDir(folder).filePath(QStringLiteral("objednavka.exe")));
        EXPECT_TRUE(installer.open(QIODevice::WriteOnly));
        installer.write("#!/bin/sh\ntouch installer-ran\n");
        installer.close();
        installer.setPermissions(installer.permissions() | QFileDevice::ExeOwner);
        return true;
    };
    const QString marker = QDir::current().filePath(QStringLiteral("installer-ran"));
    for (const gui::Answer answer : {gui::Answer::No, gui::Answer::Yes}) {
        gui::testing::TestPresenter presenter;
        presenter.answer(answer);
        APP app;
        // Started, the installer replaces the program, which ends.
        EXPECT_EQ(app.spustenie(), answer == gui::Answer::No);
        ASSERT_FALSE(presenter.captionsAndTexts().empty());
        EXPECT_EQ(presenter.captionsAndTexts().front(),
                  QStringLiteral("Nová verzia: Je k dispozícii nová verzia programu. Nainštalovať ju teraz ?"));
        if (answer == gui::Answer::No) {
            QThread::msleep(300);
            EXPECT_FALSE(QFile::exists(marker));
        } else {
            for (int i = 0; i < 100 && !QFile::exists(marker); ++i)
                QThread::msleep(50);
            EXPECT_TRUE(QFile::exists(marker));
        }
    }
    rozsirenia().VERSIONCHECK = nullptr;
}

} // namespace

namespace {

class SchemaUpgradeTest : public StartTest {};

TEST_F(SchemaUpgradeTest, MissingSettingsColumnsAreAdded)
{
    ASSERT_TRUE(exec(QStringLiteral("alter table nastavenia drop column NovaVerziaFTP")));
    ASSERT_TRUE(exec(QStringLiteral("alter table nastavenia drop column Zverejni_cmb_aj_TextovuCast")));
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie());
    // Read on a connection of the program: it sees the columns added on the maintenance
    // connection.
    sql::Select probe(*G_READ_CONNECTION, QStringLiteral("select * from nastavenia"));
    ASSERT_TRUE(probe.execute());
    EXPECT_EQ(probe.fieldCount(), 18);
    EXPECT_GT(probe.fieldPos(QStringLiteral("NovaVerziaFTP")), 0);
    EXPECT_GT(probe.fieldPos(QStringLiteral("Zverejni_cmb_aj_TextovuCast")), 0);
    EXPECT_EQ(probe.recCount(), 1);
    EXPECT_TRUE(presenter.boxes().empty());
}

// An older office: its year's orders and miscellaneous documents were made from a year before
// the workflow state (StavObehu), and its orders have no column of orders without VAT. The
// start gives each table, and its _delete table, the column the program describes for the
// year, after the columns the table has; the rows keep their values; the optional column the
// office never added stays away.
TEST_F(SchemaUpgradeTest, AnOlderOfficesYearTablesGetTheDescribedColumnsTheyLack)
{
    const QString orders = QStringLiteral("objednavky") + suffix();
    const QString misc = QStringLiteral("rozne") + suffix();
    for (const QString &t : QStringList{orders, orders + QStringLiteral("_delete"), misc, misc + QStringLiteral("_delete")})
        ASSERT_TRUE(exec(QStringLiteral("alter table ") + t + QStringLiteral(" drop column StavObehu")));
    for (const QString &t : QStringList{orders, orders + QStringLiteral("_delete")})
        ASSERT_TRUE(exec(QStringLiteral("alter table ") + t + QStringLiteral(" drop column chkbezDPH")));
    const QStringList olderOrders = columns(orders);
    const int rows = count(orders);
    const double sum = value(QStringLiteral("select sum(p_dan) from ") + orders).toDouble();
    ASSERT_GT(rows, 0);

    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie());
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);

    EXPECT_EQ(columns(orders), olderOrders + QStringList{QStringLiteral("StavObehu")});
    EXPECT_EQ(columns(orders + QStringLiteral("_delete")), columns(orders));
    EXPECT_EQ(columns(misc).last(), QStringLiteral("StavObehu"));
    EXPECT_EQ(columns(misc + QStringLiteral("_delete")), columns(misc));
    EXPECT_FALSE(columns(orders).contains(QStringLiteral("chkbezDPH"), Qt::CaseInsensitive));
    EXPECT_EQ(count(orders), rows);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("select sum(p_dan) from ") + orders).toDouble(), sum);
    EXPECT_EQ(count(orders, QStringLiteral("StavObehu is null")), rows);
    // The column takes what the workflow writes, and a row still moves whole.
    ASSERT_TRUE(exec(QStringLiteral("update ") + orders + QStringLiteral(" set StavObehu='Schválená' where cislo=1")));
    ASSERT_TRUE(exec(presun(QStringLiteral("objednavky"), orders + QStringLiteral("_delete"), orders, QStringLiteral("cislo=1"))));
    EXPECT_EQ(value(QStringLiteral("select StavObehu from ") + orders + QStringLiteral("_delete where cislo=1")).toString(),
              QStringLiteral("Schválená"));
    // The upgrade run again finds nothing to add.
    const QStringList upgraded = columns(orders);
    ASSERT_NE(app.shell(), nullptr);
    EXPECT_TRUE(app.shell()->DOPLNSTRUKTURUTABULIEK());
    EXPECT_EQ(columns(orders), upgraded);
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
}

// The first start after an office is switched over to fifteen item lines upgrades its year's
// orders tables, which takes long in a large year: the wait window shows each step as it
// comes (the table, the column added of how many, the orders' conversion) and is gone when
// the shell is up.
TEST_F(SchemaUpgradeTest, ALongUpgradeAtStartShowsItsProgress)
{
    ASSERT_TRUE(exec(QStringLiteral("update nastavenia set Verzia='Harvino'")));
    const QString orders = QStringLiteral("objednavky") + suffix();
    ASSERT_FALSE(columns(orders).contains(QStringLiteral("predmet15"), Qt::CaseInsensitive));

    // What the wait window shows while the start-up runs, each change of its lines once.
    QStringList shown;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!G_WAIT_WINDOW || !G_WAIT_WINDOW->isVisible())
            return;
        const QString lines = G_WAIT_WINDOW->line1() + QStringLiteral(" | ") + G_WAIT_WINDOW->line2();
        if (shown.isEmpty() || shown.last() != lines)
            shown << lines;
    });
    watch.start();
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie()) << boxes(presenter);
    watch.stop();
    EXPECT_TRUE(presenter.boxes().empty()) << boxes(presenter);
    ASSERT_TRUE(columns(orders).contains(QStringLiteral("predmet15"), Qt::CaseInsensitive));

    const QString table = QStringLiteral("Úprava tabuľky ") + orders + QStringLiteral(" | ");
    const QStringList steps = shown.filter(table);
    ASSERT_GE(steps.size(), 3) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(steps.first().startsWith(table + QStringLiteral("Pridáva sa stĺpec ")) && steps.first().contains(QStringLiteral(" (1 z ")))
        << steps.first().toStdString();
    EXPECT_TRUE(shown.contains(table + QStringLiteral("Objednávky sa prevádzajú na pätnásť riadkov")))
        << shown.join(u'\n').toStdString();
    ASSERT_NE(G_WAIT_WINDOW, nullptr);
    EXPECT_FALSE(G_WAIT_WINDOW->isVisible()) << "the wait window stayed after the start: "
                                             << G_WAIT_WINDOW->line1().toStdString();
}

// The first start after an office is switched over to fifteen item lines shows the steps of
// its upgrade over the program's window (not over an empty screen), in its middle.
TEST_F(SchemaUpgradeTest, TheUpgradeAtStartShowsOverTheProgramsWindow)
{
    ASSERT_TRUE(exec(QStringLiteral("update nastavenia set Verzia='Harvino'")));
    // Each moment the wait window shows: whether the program's window was shown beneath it,
    // and whether the wait window's middle stood off that window's (by more than the few
    // points its frame may take).
    int moments = 0;
    int overNothing = 0;
    int offCentre = 0;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!G_WAIT_WINDOW || !G_WAIT_WINDOW->isVisible() || !G_SHELL)
            return;
        ++moments;
        if (!G_SHELL->isVisible())
            ++overNothing;
        else if ((G_WAIT_WINDOW->frameGeometry().center() - G_SHELL->frameGeometry().center()).manhattanLength() > 10)
            ++offCentre;
    });
    watch.start();
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie()) << boxes(presenter);
    watch.stop();
    ASSERT_GT(moments, 0);
    EXPECT_EQ(overNothing, 0) << "of " << moments;
    EXPECT_EQ(offCentre, 0) << "of " << moments;
}

} // namespace
