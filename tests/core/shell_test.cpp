// The shell window's commands on the demo office: agenda commands, publication marks,
// the print dispatcher, the menu classes of the other windows, the INI start-up paths and
// the parameter lookup.

#include "core/Funkcie.h"
#include "core/KlucHesiel.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "core/UTILITY.h"
#include "platform/gui/images.h"
#include "platform/gui/menu.h"
#include "platform/gui/testing.h"
#include "platform/gui/window.h"
#include "platform/os/paths.h"
#include "platform/rt/crypt.h"
#include "platform/rt/seal.h"
#include "platform/sql/sql.h"
#include "support/office_fixture.h"
#include "support/older_seal.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

class ShellTest : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        saved_ = rozsirenia();
        app_ = std::make_unique<APP>();
        ASSERT_TRUE(app_->spustenie()) << boxes();
        presenter_.clear();
    }
    void TearDown() override
    {
        app_.reset();
        rozsirenia() = saved_;
        DemoOfficeFixture::TearDown();
    }
    std::string boxes() const
    {
        std::string all;
        for (const QString &b : presenter_.captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }
    SHELLOKNO *shell() const { return app_->shell(); }

    gui::testing::TestPresenter presenter_;
    std::unique_ptr<APP> app_;
    ShellRozsirenia saved_;
};

TEST_F(ShellTest, AgendaCommandsWithoutTheRegisterSayItIsNotAvailable)
{
    G_RESTRICTION_LIST = QStringLiteral("'0100'");
    G_REGISTER_FILTER = QStringLiteral("cislo>1");
    EXPECT_TRUE(shell()->runCommand(SHELLOKNO::idmObjednavky));
    EXPECT_EQ(G_AGENDA_TABLE, QStringLiteral("objednavky"));
    EXPECT_EQ(G_ACTIVE_RESTRICTION, QStringLiteral("'0100'"));
    EXPECT_TRUE(G_REGISTER_FILTER.isEmpty());
    ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes();
    EXPECT_EQ(presenter_.boxes()[0].caption, QStringLiteral("Upozornenie"));
    EXPECT_TRUE(presenter_.boxes()[0].text.contains(QStringLiteral("nie je v tejto verzii programu k dispozícii")));

    presenter_.clear();
    EXPECT_TRUE(shell()->runCommand(SHELLOKNO::idmFinKontrola));
    // The window is built under its own agenda; the user's agenda stands afterwards.
    EXPECT_EQ(G_AGENDA_TABLE, QStringLiteral("objednavky"));
    EXPECT_EQ(presenter_.boxes().size(), 1u) << boxes();

    // The commands of the removed items stay.
    for (const auto &[method, agenda] : {std::pair{"_DODÁVATEĽSKÉ_ZMLUVY", "dod_zmluvy"}, std::pair{"_RÔZNE", "rozne"},
                                         std::pair{"_PLATOBNÉ_POUKAZY", "platobne"}}) {
        EXPECT_TRUE(shell()->dispatchCommand(QString::fromUtf8(method)));
        EXPECT_EQ(G_AGENDA_TABLE, QString::fromUtf8(agenda));
    }
}

// A register window of the later subsystem, as far as the shell sees it.
class REGISTER : public gui::DataWindow
{
public:
    explicit REGISTER(QWidget *owner) : gui::DataWindow(owner, QStringLiteral("W_ZAKL"), {300, 200})
    {
        on(QStringLiteral("STAVRIADOK"), [this] { statusShown = isVisible(); });
        on(QStringLiteral("BTNOBNOVIT"), [this] { ++refreshes; });
    }
    const QString agenda = G_AGENDA_TABLE;
    bool statusShown = false;
    int refreshes = 0;
};

// "Objednávky" brings the open register of orders forward, its list read again, instead of
// opening a second one over it; a register command of another agenda opens a new window each
// time, and once the orders' register is closed the command opens a new one.
TEST_F(ShellTest, TheOrdersCommandBringsItsOpenRegisterForward)
{
    int created = 0;
    rozsirenia().W_ZAKL = [&](QWidget *owner) -> QWidget * {
        ++created;
        EXPECT_EQ(owner, shell());
        return new REGISTER(owner);
    };
    rozsirenia().agendaRegistra = [](const QWidget *w) {
        const auto *r = dynamic_cast<const REGISTER *>(w);
        return r ? r->agenda : QString();
    };
    shell()->_OBJEDNÁVKY();
    auto *orders = dynamic_cast<REGISTER *>(G_REGISTER_WINDOW.data());
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->agenda, QStringLiteral("objednavky"));
    EXPECT_TRUE(orders->isVisible());
    EXPECT_TRUE(orders->statusShown);
    EXPECT_EQ(orders->mdiFrame()->pos(), QPoint(0, 0));
    shell()->_RÔZNE();
    shell()->_RÔZNE();
    EXPECT_EQ(created, 3);
    EXPECT_NE(shell()->activeWindow(), orders);

    shell()->_OBJEDNÁVKY();
    EXPECT_EQ(created, 3);
    EXPECT_EQ(G_REGISTER_WINDOW.data(), orders);
    EXPECT_EQ(shell()->activeWindow(), orders);
    EXPECT_EQ(orders->refreshes, 1);
    EXPECT_EQ(shell()->childWindows().size(), 3);

    // A minimised register comes back to its size.
    orders->mdiFrame()->showMinimized();
    shell()->_OBJEDNÁVKY();
    EXPECT_EQ(created, 3);
    EXPECT_FALSE(orders->mdiFrame()->isMinimized());
    EXPECT_EQ(shell()->activeWindow(), orders);

    // Closed, it is opened anew.
    QPointer<REGISTER> closed = orders;
    orders->closeWindow();
    QCoreApplication::processEvents();
    shell()->_OBJEDNÁVKY();
    EXPECT_EQ(created, 4);
    EXPECT_NE(G_REGISTER_WINDOW.data(), closed.data());
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
}

TEST_F(ShellTest, OrdersCommandMarksOrdersOverdueForPublication)
{
    const QString t = QStringLiteral("objednavky") + suffix();
    const QString old = QDate::currentDate().addDays(-40).toString(QStringLiteral("dd.MM.yyyy"));
    const QString recent = QDate::currentDate().addDays(-3).toString(QStringLiteral("dd.MM.yyyy"));
    exec(QStringLiteral("delete from ") + t);
    exec(QStringLiteral("insert into ") + t + QStringLiteral(" (tmst, cislo, DatVystav, chkzverejnit) values ('k1', 1, '") + old + QStringLiteral("', '.F.')"));
    exec(QStringLiteral("insert into ") + t + QStringLiteral(" (tmst, cislo, DatVystav, chkzverejnit) values ('k2', 2, '") + recent + QStringLiteral("', '.F.')"));
    exec(QStringLiteral("insert into ") + t + QStringLiteral(" (tmst, cislo, DatVystav, chkzverejnit) values ('k3', 3, '") + recent + QStringLiteral("', '>30')"));
    exec(QStringLiteral("insert into ") + t + QStringLiteral(" (tmst, cislo, DatVystav, chkzverejnit) values ('k4', 4, '") + old + QStringLiteral("', '.T.')"));
    exec(QStringLiteral("insert into ") + t + QStringLiteral(" (tmst, cislo, DatVystav, chkzverejnit) values ('k5', 5, '  .  .    ', '.F.')"));
    const QString lastYear = QDate::currentDate().addYears(-1).addDays(20).toString(QStringLiteral("dd.MM.yyyy"));
    exec(QStringLiteral("insert into ") + t + QStringLiteral(" (tmst, cislo, DatVystav, chkzverejnit) values ('k6', 6, '") + lastYear + QStringLiteral("', '.F.')"));
    G_PUBLICATION_DAYS = 30;
    rozsirenia().W_ZAKL = [](QWidget *owner) -> QWidget * { return new QWidget(owner); };
    shell()->_OBJEDNÁVKY();
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
    auto flag = [&](const char *key) {
        return value(QStringLiteral("select chkzverejnit from ") + t + QStringLiteral(" where tmst='") + QLatin1String(key) + u'\'')
            .toString()
            .trimmed();
    };
    EXPECT_EQ(flag("k1"), QStringLiteral(">30"));
    EXPECT_EQ(flag("k2"), QStringLiteral(".F."));
    EXPECT_EQ(flag("k3"), QStringLiteral(".F."));
    EXPECT_EQ(flag("k4"), QStringLiteral(".T."));
    EXPECT_EQ(flag("k5"), QStringLiteral(".F."));
    EXPECT_EQ(flag("k6"), QStringLiteral(">30"));
}

TEST_F(ShellTest, ThePrintDispatcherHandsEachKindOfTemplateToItsPrinter)
{
    // The scratch folder is emptied first: c:\tlac with an absolute output folder.
    G_PRINT_OUTPUT_DIR = QStringLiteral("c:\\tlac\\hrmtlac");
    const QString scratch = os::mapPath(QStringLiteral("c:\\tlac"));
    QDir().mkpath(scratch);
    QFile f(scratch + QStringLiteral("/stary.doc"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    G_DEBUG_KINDS = QStringLiteral("DEBUG_TLAC");
    G_TEMPLATE_DIR = QStringLiteral("c:\\vzory");
    QStringList calls;
    bool inArchive = false;
    rozsirenia().HLADAJDOKUMENTDMS = [&](const QString &path, const QVariant &number, const QString &kind) {
        calls << QStringLiteral("DMS ") + path + u' ' + number.toString() + u' ' + kind;
        return inArchive;
    };
    rozsirenia().RUNWORD = [&](const QString &path, const QString &mode, const QVariant &number, bool onlyDms) {
        calls << QStringLiteral("WORD ") + path + u' ' + mode + u' ' + number.toString() + (onlyDms ? QStringLiteral(" T") : QStringLiteral(" F"));
    };
    rozsirenia().PREZERANIEZOSTAVY = [&](const QString &path, const QVariant &, const QVariant &, const QVariant &) {
        calls << QStringLiteral("RPT ") + path;
    };

    EXPECT_EQ(shell()->TLAC(QStringLiteral("DOC"), QStringLiteral("Objedsql\\obj.docx"), 15), QString());
    EXPECT_FALSE(QFile::exists(scratch + QStringLiteral("/stary.doc")));
    inArchive = true;
    EXPECT_EQ(shell()->TLAC(QStringLiteral("doc"), QStringLiteral("d:\\ine\\obj.docx"), 16, QStringLiteral("prednosta"), true),
              QStringLiteral("existuje v DMS"));
    EXPECT_EQ(shell()->TLAC(QStringLiteral("rpt"), QStringLiteral("zoznam.rpt"), 0), QString());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("DMS c:\\vzory\\Objedsql\\obj.docx 15 "),
                                  QStringLiteral("WORD c:\\vzory\\Objedsql\\obj.docx TlacHromadna 15 F"),
                                  QStringLiteral("DMS d:\\ine\\obj.docx 16 prednosta"),
                                  QStringLiteral("RPT c:\\vzory\\zoznam.rpt")}));
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
    // Each print leaves its trace: two rows, one of the print found in the archive.
    EXPECT_EQ(count(QStringLiteral("debugwrite")), 5);
    EXPECT_EQ(value(QStringLiteral("select txt2 from debugwrite where txt3 like 'IbaDMS:áno%'")).toString().trimmed(),
              QStringLiteral("TlacVzor:d:\\ine\\obj.docx Cislo:16 druh:prednosta"));

    EXPECT_EQ(shell()->TLAC(QStringLiteral("xls"), QStringLiteral("a.xls"), 1), QString());
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_EQ(presenter_.captionsAndTexts()[0], QStringLiteral("Upozornenie: Neznámy typ vzoru xls"));

    // Without the merge engine the print says so instead of pretending.
    presenter_.clear();
    rozsirenia().RUNWORD = nullptr;
    inArchive = false;
    shell()->TLAC(QStringLiteral("doc"), QStringLiteral("a.docx"), 1);
    ASSERT_EQ(presenter_.boxes().size(), 1u);
    EXPECT_TRUE(presenter_.boxes()[0].text.contains(QStringLiteral("nie je v tejto verzii")));
}

TEST_F(ShellTest, EndCommandClosesTheShellWithTheEndRecord)
{
    const QString protokol = accountingDatabase() + QStringLiteral(".dbo.protokol") + year();
    EXPECT_TRUE(shell()->isVisible());
    shell()->_KONIEC();
    EXPECT_FALSE(shell()->isVisible());
    EXPECT_EQ(count(protokol, QStringLiteral("akcia='Koniec Objednávky'")), 1);
}

// A window of a later subsystem with the menu classes of the core.
class FORMULAR : public gui::DataWindow
{
public:
    explicit FORMULAR(QWidget *owner) : gui::DataWindow(owner, QStringLiteral("FORMULAR"), {200, 100})
    {
        on(QStringLiteral("OBJOK"), [this] { calls << QStringLiteral("OBJOK"); });
        on(QStringLiteral("OBJOPUSTIŤ"), [this] { calls << QStringLiteral("OBJOPUSTIŤ"); });
        on(QStringLiteral("RÔZNE_DOPREDU"), [this] { calls << QStringLiteral("DOPREDU"); });
    }
    QStringList calls;
};

TEST_F(ShellTest, MenuClassesRunTheWindowsMethodsAndGoOnToTheShell)
{
    FORMULAR form(shell());
    gui::Menu *edit = form.setMenu(OBJEDITMENU::items());
    form.setToolBar(OBJEDITMENU::toolbar());
    EXPECT_EQ(edit->caption(26623), QStringLiteral("&Návrat"));
    EXPECT_EQ(edit->method(26624), QStringLiteral("OBJOK"));
    EXPECT_TRUE(form.runCommand(26624));
    EXPECT_TRUE(form.runCommand(26623));
    EXPECT_EQ(form.calls, (QStringList{QStringLiteral("OBJOK"), QStringLiteral("OBJOPUSTIŤ")}));

    FORMULAR reg(shell());
    gui::Menu *menu = reg.setMenu(OBJEDMENU::items());
    EXPECT_EQ(menu->method(6784), QStringLiteral("_TLAČ"));
    EXPECT_EQ(menu->itemIds(6779), (QList<int>{6780, 6781, 6782, 6783}));
    EXPECT_TRUE(reg.runCommand(6780));
    EXPECT_EQ(reg.calls, QStringList{QStringLiteral("DOPREDU")});

    // The context menu's "Monitor" goes on to the shell, which has no service commands yet.
    reg.setContextMenu(SHELLMANKONTMENU::items());
    reg.contextMenu()->trigger(27907);
    ASSERT_EQ(presenter_.boxes().size(), 1u) << boxes();
    EXPECT_TRUE(presenter_.boxes()[0].text.contains(QStringLiteral("SERVIS_MONITOR")));

    // A service command a later subsystem registers is found by its name.
    int monitor = 0;
    rozsirenia().prikazyTlacidiel.insert(QStringLiteral("SERVIS_MONITOR"), [&] { ++monitor; });
    rozsirenia().prikazyTlacidiel.insert(QStringLiteral("NASTAVZVYSOKOBJEDNAVKY"), [&] { monitor += 10; });
    reg.contextMenu()->trigger(27907);
    EXPECT_EQ(monitor, 1);
    // Commands registered before the shell is made are the shell's methods too.
    SHELLOKNO other;
    EXPECT_TRUE(other.dispatchCommand(QStringLiteral("NastavZvysokObjednavky")));
    EXPECT_EQ(monitor, 11);

    EXPECT_FALSE(gui::image(QStringLiteral("IMGFILTER")).isNull());
    EXPECT_FALSE(gui::image(QStringLiteral("IMGSkipBottom")).isNull());
}

TEST_F(ShellTest, ParameterLookupPrefersParameurIni)
{
    exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('SKUSKA', ' hodnota z tabulky ')"));
    exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('TlacVzor', 'z tabulky')"));
    EXPECT_EQ(PARAMSAM(QStringLiteral("SKUSKA")), QStringLiteral("HODNOTA Z TABULKY"));
    EXPECT_EQ(PARAMSAM(QStringLiteral("SKUSKA"), true), QStringLiteral("hodnota z tabulky"));
    // PARAMEUR.INI [GENERAL] of the demo office names the template folder.
    EXPECT_EQ(PARAMSAM(QStringLiteral("TlacVzor"), true), QStringLiteral("vzory"));
    EXPECT_EQ(PARAMSAM(QStringLiteral("NEEXISTUJE")), QString());
    EXPECT_EQ(READ_DUNOBASE_PARAMSAM(), QStringLiteral("DEMO"));
    EXPECT_TRUE(presenter_.boxes().empty()) << boxes();
}

class StartPathTest : public DemoOfficeFixture {
protected:
    // The workstation of these tests is the one the administrator asked to move the office's
    // passwords from their older forms, on either start.
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *ini : {"objednavky.ini", "PARAMEUR.INI"}) {
            QFile f(filePath(QString::fromLatin1(ini)));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write("\r\nPRESUN_STARYCH_HESIEL=ano\r\n");
        }
    }
    // objednavky.ini with the key of the stored passwords the test names (none when empty).
    void nastavKlucHesiel(const QString &kluc)
    {
        QFile f(filePath(QStringLiteral("objednavky.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        text.remove(QRegularExpression(QStringLiteral("^KLUC_HESIEL=[^\\r\\n]*\\r?\\n?"), QRegularExpression::MultilineOption));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((text + (kluc.isEmpty() ? QString() : QStringLiteral("\r\nKLUC_HESIEL=") + kluc + QStringLiteral("\r\n")))
                    .toUtf8());
    }
};

TEST_F(StartPathTest, WithoutUzivIniTheObjednavkyIniPathIsTaken)
{
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("uziv.ini"))));
    gui::testing::TestPresenter presenter;
    APP app;
    ASSERT_TRUE(app.spustenie());
    EXPECT_FALSE(g_startedWithUzivIni);
    EXPECT_EQ(G_USER_CODE, QStringLiteral("SPRAVCA"));
    EXPECT_EQ(G_ACCOUNTING_DATABASE, accountingDatabase());
    EXPECT_EQ(G_TEMPLATE_DIR, QStringLiteral("vzory"));
    EXPECT_TRUE(G_BLOCK_PUBLICATION);
    // Without uziv.ini there is no single-instance lock: a second program starts too.
    APP second;
    EXPECT_TRUE(second.spustenie());
    EXPECT_TRUE(presenter.boxes().empty());
}

TEST_F(StartPathTest, StoredPasswordsAreReadWithTheWorkstationsKeyOnEitherStartAndNeverWithAnotherOne)
{
    // The publication password is stored scrambled under the key the case names; it is read
    // at start-up with the key of the start's own INI file, never with a row of the office
    // database.
    struct Pripad {
        const char *name;
        bool uzivIni;
        const char *objednavkyIni; // a line added to objednavky.ini
        const char *parameurIni;   // a line added to PARAMEUR.INI
        bool riadokVDatabaze;      // a parameter row KLUC_HESIEL holds the key
        const char *kluc;          // the key the password is read with; null: none is set
    };
    const Pripad pripady[] = {
        {"ordinary start: objednavky.ini", false, "KLUC_HESIEL=Kluc z ini", "", false, "Kluc z ini"},
        {"start with uziv.ini: PARAMEUR.INI", true, "", "KLUC_HESIEL=Kluc parameur", false, "Kluc parameur"},
        {"ordinary start: a key row in the database only", false, "", "", true, nullptr},
        {"start with uziv.ini: a key row in the database only", true, "", "", true, nullptr},
        {"ordinary start without any key", false, "", "", false, nullptr},
        {"start with uziv.ini without any key", true, "", "", false, nullptr},
    };
    const auto precitaj = [this](const char *name) {
        QFile f(filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const auto zapis = [this](const char *name, const QByteArray &text) {
        QFile f(filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    // The office's files without the keys the fixture gave them.
    const auto bezKlucov = [](QByteArray text) {
        return QString::fromUtf8(text)
            .remove(QRegularExpression(QStringLiteral("^KLUC_[A-Z]+=[^\\r\\n]*\\r?\\n?"), QRegularExpression::MultilineOption))
            .toUtf8();
    };
    const QByteArray objednavky = bezKlucov(precitaj("objednavky.ini"));
    const QByteArray parameur = bezKlucov(precitaj("PARAMEUR.INI"));
    const QByteArray uziv = precitaj("uziv.ini");
    const QString heslo = QStringLiteral("Zver-Heslo-7");
    const QString presun = QStringLiteral("Uložené heslá úradu boli zapečatené kľúčom KLUC_HESIEL tejto stanice");
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.name);
        zapis("objednavky.ini", objednavky + "\r\n" + p.objednavkyIni + "\r\n");
        zapis("PARAMEUR.INI", parameur + "\r\n" + p.parameurIni + "\r\n");
        if (p.uzivIni)
            zapis("uziv.ini", uziv);
        else
            QFile::remove(filePath(QStringLiteral("uziv.ini")));
        exec(QStringLiteral("delete from PARAMSAM where KOD='KLUC_HESIEL'"));
        // Each case an office of its own key: no record of an earlier case's key, in the
        // database or in the workstation's memory of sealed offices.
        exec(QStringLiteral("delete from PARAMSAM where KOD='KONTROLA_KLUC_HESIEL'"));
        QFile::remove(filePath(QStringLiteral("zapecatene_urady.ini")));
        if (p.riadokVDatabaze)
            exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('KLUC_HESIEL', 'Kluc v databaze')"));
        const QString ulozene = rt::crypt(heslo, QString::fromLatin1(p.kluc ? p.kluc : "Kluc v databaze"));
        exec(QStringLiteral("update PARAMSAM set HODNOTA=") + sql::quote(ulozene) + QStringLiteral(" where KOD='ZVER_HESLO'"));

        gui::testing::TestPresenter presenter;
        {
            APP app;
            ASSERT_TRUE(app.spustenie());
            EXPECT_EQ(g_startedWithUzivIni, p.uzivIni);
            // With the key the start moves the office to seals and says so; without one it
            // says nothing.
            if (p.kluc) {
                ASSERT_EQ(presenter.boxes().size(), 1u);
                EXPECT_TRUE(presenter.boxes()[0].text.startsWith(presun)) << presenter.boxes()[0].text.toStdString();
            } else {
                EXPECT_TRUE(presenter.boxes().empty());
            }
            if (p.kluc) {
                EXPECT_EQ(klucHesiel(QStringLiteral("KLUC_HESIEL")), QString::fromLatin1(p.kluc));
                EXPECT_EQ(G_PUBLICATION_PASSWORD, heslo);
                EXPECT_EQ(necitatelneHeslo(QStringLiteral("ZVER_HESLO")), QString());
            } else {
                EXPECT_EQ(klucHesiel(QStringLiteral("KLUC_HESIEL")), QString());
                EXPECT_EQ(G_PUBLICATION_PASSWORD, QString());
                EXPECT_EQ(odsifruj(QStringLiteral("ZVER_HESLO"), ulozene), QString());
                const QString sprava = necitatelneHeslo(QStringLiteral("ZVER_HESLO"));
                EXPECT_TRUE(sprava.contains(QStringLiteral("KLUC_HESIEL"))) << sprava.toStdString();
                EXPECT_TRUE(sprava.contains(QStringLiteral("ZVER_HESLO"))) << sprava.toStdString();
                // An empty stored password needs no key.
                EXPECT_EQ(necitatelneHeslo(QStringLiteral("SLUZBY_HESLO")), QString());
            }
            // The stored row is sealed once a key opens it, and left as it is without one.
            const QString teraz = value(QStringLiteral("select HODNOTA from PARAMSAM where KOD='ZVER_HESLO'")).toString();
            if (p.kluc)
                EXPECT_EQ(odsifruj(QStringLiteral("ZVER_HESLO"), teraz), heslo) << teraz.toStdString();
            else
                EXPECT_EQ(teraz, ulozene);
        }
    }
}

// The older routine scrambles each position of a password by a shift that depends on the key
// and the position only, so one password and its stored form give the shifts, and with them
// every other password stored under the key. Start-up reads such forms once with the older
// routine and writes them back sealed; from then on a known password and its stored form
// reveal no other, neither by those shifts nor by a key stream the forms would share.
TEST_F(StartPathTest, StoredPasswordsAreSealedOnceAndOneKnownPasswordRevealsNoOther)
{
    const QString kluc = QStringLiteral("Kluc stanice 4b1e");
    nastavKlucHesiel(kluc);
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("uziv.ini"))));
    const QString znamy = QStringLiteral("Zverejnenie-Heslo-77"); // ZVER_HESLO, the one an attacker knows
    const std::pair<const char *, QString> ine[] = {{"SLUZBY_HESLO", QStringLiteral("Brana-Heslo-2")},
                                                    {"DMS_HESLO", QStringLiteral("Db-Heslo-9")},
                                                    {"PDF_HESLO", QStringLiteral("Pdf-Heslo-3")}};
    const auto uloz = [this](const char *kod, const QString &hodnota) {
        exec(QStringLiteral("delete from PARAMSAM where KOD='%1'").arg(QLatin1String(kod)));
        exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('%1', ").arg(QLatin1String(kod)) + sql::quote(hodnota) + u')');
    };
    const auto ulozene = [this](const char *kod) {
        return value(QStringLiteral("select HODNOTA from PARAMSAM where KOD='%1'").arg(QLatin1String(kod))).toString();
    };
    // The two ways one known pair could open another stored form: the older routine's shifts
    // for each position, and the bytes of a key stream shared by the forms.
    const auto cezPosuny = [](const QString &heslo, const QString &forma, const QString &ina) {
        const QByteArray p = heslo.toLatin1(), c = forma.toLatin1(), x = ina.toLatin1();
        QByteArray out;
        for (qsizetype i = 0; i < x.size() && i < p.size() && i < c.size(); ++i) {
            const int posun = (p[i] - 0x21) + (c[i] - 0x21);
            out += char(0x21 + (((posun - (x[i] - 0x21)) % 94) + 94) % 94);
        }
        return QString::fromLatin1(out);
    };
    const auto cezPrud = [](const QString &heslo, const QString &forma, const QString &ina) {
        const QByteArray p = heslo.toLatin1();
        const QByteArray c = QByteArray::fromBase64(forma.mid(6).toLatin1());
        const QByteArray x = QByteArray::fromBase64(ina.mid(6).toLatin1());
        QByteArray out;
        for (qsizetype i = 0; i < p.size() && 24 + i < c.size() && 24 + i < x.size(); ++i)
            out += char(p[i] ^ c[24 + i] ^ x[24 + i]);
        return QString::fromLatin1(out);
    };

    uloz("ZVER_HESLO", rt::crypt(znamy, kluc));
    for (const auto &[kod, heslo] : ine)
        uloz(kod, rt::crypt(heslo, kluc));
    // Scrambled, one known pair opens every other password.
    for (const auto &[kod, heslo] : ine)
        ASSERT_EQ(cezPosuny(znamy, ulozene("ZVER_HESLO"), ulozene(kod)), heslo) << kod;

    gui::testing::TestPresenter presenter;
    std::map<QString, QString> zapecatene;
    const QString presun = QStringLiteral("Uložené heslá úradu boli zapečatené kľúčom KLUC_HESIEL tejto stanice");
    {
        APP app;
        ASSERT_TRUE(app.spustenie());
        // The move to seals is said to the clerk, once.
        ASSERT_EQ(presenter.boxes().size(), 1u);
        EXPECT_TRUE(presenter.boxes()[0].text.startsWith(presun)) << presenter.boxes()[0].text.toStdString();
        EXPECT_EQ(G_PUBLICATION_PASSWORD, znamy);
        for (const char *kod : {"ZVER_HESLO", "SLUZBY_HESLO", "DMS_HESLO", "PDF_HESLO"})
            zapecatene[QString::fromLatin1(kod)] = ulozene(kod);
    }
    // Opened as the office's check record of the key opens them, each in its own place.
    const auto kontrola = rt::sealKeyFor(
        kluc, value(QStringLiteral("select HODNOTA from PARAMSAM where KOD='KONTROLA_KLUC_HESIEL'")).toString());
    ASSERT_TRUE(kontrola);
    const auto otvor = [&](const QString &forma, const char *kod) {
        return rt::unseal(forma, *kontrola, QStringLiteral("PARAMSAM.") + QLatin1String(kod));
    };
    EXPECT_EQ(otvor(zapecatene["ZVER_HESLO"], "ZVER_HESLO"), znamy);
    for (const auto &[kod, heslo] : ine) {
        SCOPED_TRACE(kod);
        const QString forma = zapecatene[QString::fromLatin1(kod)];
        EXPECT_TRUE(rt::isSealed(forma)) << forma.toStdString();
        EXPECT_EQ(otvor(forma, kod), heslo);
        EXPECT_NE(cezPosuny(znamy, zapecatene["ZVER_HESLO"], forma), heslo);
        EXPECT_FALSE(cezPrud(znamy, zapecatene["ZVER_HESLO"], forma).startsWith(heslo.left(4)));
    }

    // Read once: the next start reads the sealed forms as they are and writes nothing.
    {
        APP app;
        ASSERT_TRUE(app.spustenie());
        EXPECT_EQ(G_PUBLICATION_PASSWORD, znamy);
        for (const auto &[kod, forma] : zapecatene)
            EXPECT_EQ(ulozene(kod.toLatin1().constData()), forma) << kod.toStdString();
        for (const auto &[kod, heslo] : ine)
            EXPECT_EQ(odsifruj(QString::fromLatin1(kod), zapecatene[QString::fromLatin1(kod)]), heslo) << kod;
        // Under another key a sealed password does not open, and the program says so.
        g_objednavkyIni.insert(QStringLiteral("KLUC_HESIEL"), QStringLiteral("iny kluc"));
        EXPECT_EQ(odsifruj(QStringLiteral("DMS_HESLO"), zapecatene["DMS_HESLO"]), QString());
        EXPECT_TRUE(necitatelneHeslo(QStringLiteral("DMS_HESLO")).contains(QStringLiteral("nezhoduje s kľúčom úradu")));
    }
    EXPECT_EQ(presenter.boxes().size(), 1u);
}

// One office, one key: a workstation whose key is not the office's, started against an office
// of stored passwords in every form (the older scrambled one, the older seal, the seal), reads
// none of them, writes no byte of them and says that its key differs. The office's own key
// seals them once; a seal moved to another parameter does not open.
TEST_F(StartPathTest, OneKeyOneOffice_AnotherKeyChangesNoStoredByteAndASealOpensOnlyInItsPlace)
{
    const QString kluc = QStringLiteral("Kluc uradu 5c");
    const auto nastavKluc = [this](const QString &k) { nastavKlucHesiel(k); };
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("uziv.ini"))));
    const auto uloz = [this](const char *kod, const QString &hodnota) {
        exec(QStringLiteral("delete from PARAMSAM where KOD='%1'").arg(QLatin1String(kod)));
        exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('%1', ").arg(QLatin1String(kod)) + sql::quote(hodnota) + u')');
    };
    const auto ulozene = [this](const char *kod) {
        return value(QStringLiteral("select HODNOTA from PARAMSAM where KOD='%1'").arg(QLatin1String(kod))).toString();
    };
    // Every byte of the parameter table, as the database keeps it.
    const auto tabulka = [this] {
        QStringList riadky;
        sql::Select s(db(), QStringLiteral("select KOD, HODNOTA, POPIS from PARAMSAM order by KOD, HODNOTA"));
        EXPECT_TRUE(s.execute());
        for (bool r = s.first(); r; r = s.next())
            riadky << s.value(1).toString() + u'|' + s.value(2).toString() + u'|' + s.value(3).toString();
        return riadky;
    };
    const auto spusti = [](QString *upozornenie) {
        gui::testing::TestPresenter presenter;
        APP app;
        EXPECT_TRUE(app.spustenie());
        const QString heslo = G_PUBLICATION_PASSWORD;
        for (const auto &box : presenter.boxes())
            *upozornenie += box.caption + QStringLiteral(": ") + box.text + u'\n';
        return heslo;
    };

    // An office of the earlier version: no record of its key, an older scrambled password and
    // older seals. A first start without any key writes what any start writes.
    uloz("ZVER_HESLO", rt::crypt(QStringLiteral("Zver-Heslo-1"), kluc));
    uloz("SLUZBY_HESLO", olderSeal(QStringLiteral("Brana-Heslo-2"), kluc));
    uloz("DMS_HESLO", olderSeal(QStringLiteral("Db-Heslo-3"), kluc));
    nastavKluc(QString());
    QString upozornenie;
    spusti(&upozornenie);
    const QStringList predtym = tabulka();

    nastavKluc(QStringLiteral("Iny kluc"));
    upozornenie.clear();
    EXPECT_EQ(spusti(&upozornenie), QString());
    EXPECT_EQ(tabulka(), predtym);
    EXPECT_TRUE(upozornenie.contains(QStringLiteral("nezhoduje s kľúčom úradu"))) << upozornenie.toStdString();

    // The office's key: every password sealed once, in its own place, and the key recorded.
    nastavKluc(kluc);
    upozornenie.clear();
    EXPECT_EQ(spusti(&upozornenie), QStringLiteral("Zver-Heslo-1"));
    // Said to the clerk; the older seals proved the key, so no older forms were put aside.
    EXPECT_EQ(upozornenie, QStringLiteral("Upozornenie: Uložené heslá úradu boli zapečatené kľúčom KLUC_HESIEL tejto stanice "
                                          "a úrad si uložil jeho kontrolu (parameter KONTROLA_KLUC_HESIEL). Heslo uložené "
                                          "odteraz v staršom tvare sa už nečíta ani neposiela.\n"));
    const QString zaznam = ulozene("KONTROLA_KLUC_HESIEL");
    EXPECT_TRUE(zaznam.startsWith(QStringLiteral("$kontrola1$"))) << zaznam.toStdString();
    EXPECT_FALSE(zaznam.contains(kluc));
    const auto klucUradu = rt::sealKeyFor(kluc, zaznam);
    ASSERT_TRUE(klucUradu);
    const std::pair<const char *, const char *> hesla[] = {
        {"ZVER_HESLO", "Zver-Heslo-1"}, {"SLUZBY_HESLO", "Brana-Heslo-2"}, {"DMS_HESLO", "Db-Heslo-3"}};
    for (const auto &[kod, heslo] : hesla) {
        EXPECT_TRUE(rt::isSealed(ulozene(kod))) << kod;
        EXPECT_EQ(rt::unseal(ulozene(kod), *klucUradu, QStringLiteral("PARAMSAM.") + QLatin1String(kod)),
                  QString::fromLatin1(heslo))
            << kod;
    }

    // An office that knows its key: another workstation's key reads nothing, writes nothing,
    // and an older scrambled password stored meanwhile stays as it is.
    uloz("PDF_HESLO", rt::crypt(QStringLiteral("Pdf-Heslo-4"), kluc));
    const QStringList zapecatene = tabulka();
    nastavKluc(QStringLiteral("Iny kluc"));
    upozornenie.clear();
    EXPECT_EQ(spusti(&upozornenie), QString());
    EXPECT_EQ(tabulka(), zapecatene);
    EXPECT_TRUE(upozornenie.contains(QStringLiteral("Kľúč uložených hesiel KLUC_HESIEL tejto stanice")))
        << upozornenie.toStdString();
    {
        gui::testing::TestPresenter presenter;
        APP app;
        ASSERT_TRUE(app.spustenie());
        EXPECT_EQ(odsifruj(QStringLiteral("PDF_HESLO"), ulozene("PDF_HESLO")), QString());
        EXPECT_EQ(zapecatHeslo(QStringLiteral("KLUC_HESIEL"), QStringLiteral("PARAMSAM.ZVER_HESLO"), QStringLiteral("x")),
                  QString());
        EXPECT_TRUE(necitatelneHeslo(QStringLiteral("ZVER_HESLO")).contains(QStringLiteral("nezhoduje s kľúčom úradu")));
    }
    EXPECT_EQ(tabulka(), zapecatene);

    // With the office's key again: the older form written after the office recorded its key is
    // someone's write, not the office's password: refused and said, never read or written
    // back. A seal moved to another parameter does not open there.
    nastavKluc(kluc);
    upozornenie.clear();
    spusti(&upozornenie);
    EXPECT_EQ(tabulka(), zapecatene);
    EXPECT_TRUE(upozornenie.contains(QStringLiteral("Heslo z parametra PDF_HESLO je v databáze uložené v staršom tvare")))
        << upozornenie.toStdString();
    {
        gui::testing::TestPresenter presenter;
        APP app;
        ASSERT_TRUE(app.spustenie());
        EXPECT_EQ(odsifruj(QStringLiteral("PDF_HESLO"), ulozene("PDF_HESLO")), QString());
        EXPECT_TRUE(necitatelneHeslo(QStringLiteral("PDF_HESLO")).contains(QStringLiteral("staršom tvare")));
    }
    uloz("PDF_HESLO", QString());
    uloz("DMS_HESLO", ulozene("ZVER_HESLO"));
    {
        gui::testing::TestPresenter presenter;
        APP app;
        ASSERT_TRUE(app.spustenie());
        EXPECT_EQ(G_PUBLICATION_PASSWORD, QStringLiteral("Zver-Heslo-1"));
        EXPECT_EQ(odsifruj(QStringLiteral("DMS_HESLO"), ulozene("DMS_HESLO")), QString());
        EXPECT_TRUE(necitatelneHeslo(QStringLiteral("DMS_HESLO")).contains(QStringLiteral("nedá otvoriť")));
        EXPECT_TRUE(presenter.boxes().empty());
    }

    // The office's record of its key taken away: no workstation makes another one over the
    // seals it cannot check, and none writes.
    exec(QStringLiteral("delete from PARAMSAM where KOD='KONTROLA_KLUC_HESIEL'"));
    uloz("PDF_HESLO", rt::crypt(QStringLiteral("Pdf-Heslo-4"), kluc));
    const QStringList bezZaznamu = tabulka();
    for (const QString &k : {QStringLiteral("Iny kluc"), kluc}) {
        nastavKluc(k);
        upozornenie.clear();
        EXPECT_EQ(spusti(&upozornenie), QString());
        EXPECT_EQ(tabulka(), bezZaznamu);
        EXPECT_TRUE(upozornenie.contains(QStringLiteral("chýba kontrola ich kľúča KLUC_HESIEL"))) << upozornenie.toStdString();
    }
}

TEST_F(StartPathTest, WithoutAnyIniFileTheProgramEnds)
{
    for (const char *name : {"uziv.ini", "objednavky.ini"})
        ASSERT_TRUE(QFile::remove(filePath(QString::fromLatin1(name))));
    gui::testing::TestPresenter presenter;
    APP app;
    EXPECT_FALSE(app.spustenie());
    ASSERT_EQ(presenter.boxes().size(), 1u);
    EXPECT_EQ(presenter.boxes()[0].caption, QStringLiteral("Chyba"));
}

TEST_F(StartPathTest, AFailedConnectionEndsTheProgramWithItsMessage)
{
    QFile ini(filePath(QStringLiteral("PARAMEUR.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[GENERAL]\r\nDSN=chyba/neexistuje/objednavky.db\r\nUCTZDROJ=uctovnictvo\r\n");
    ini.close();
    gui::testing::TestPresenter presenter;
    APP app;
    EXPECT_FALSE(app.spustenie());
    ASSERT_FALSE(presenter.boxes().empty());
    EXPECT_EQ(presenter.boxes().back().caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(presenter.boxes().back().text.contains(QStringLiteral("Nepodarilo sa pripojiť")));
}

TEST_F(StartPathTest, NoBoxShowsThePasswordOfAConnectionString)
{
    QFile ini(filePath(QStringLiteral("PARAMEUR.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[GENERAL]\r\nDSN=DSN=neexistujuci_zdroj;UID=obj;PWD=tajne123\r\nUCTZDROJ=ucto\r\n");
    ini.close();
    gui::testing::TestPresenter presenter;
    APP app;
    EXPECT_FALSE(app.spustenie());
    ASSERT_FALSE(presenter.boxes().empty());
    for (const QString &box : presenter.captionsAndTexts())
        EXPECT_FALSE(box.contains(QStringLiteral("tajne123"))) << box.toStdString();
    EXPECT_TRUE(presenter.boxes().back().text.contains(QStringLiteral("PWD=***")));
}

} // namespace
