// A workstation of an office, a process of its own (the publication's tests start several at
// once against one database and one register):
//
//   publication-station automaticka   the automatic publication of what is due, as NOVAK
//   publication-station otvor         the orders agenda opened as OBJEDNAVKY_ZVEREJNENIE_USER
//                                     with the overdue limit of 14 days; every box it showed
//                                     is written as a line "BOX <caption>: <text>"
//
// The office's folder is in OBJEDNAVKY_AUTZVEREJNENIE_OFFICE and the register's address in
// OBJEDNAVKY_AUTZVEREJNENIE_URL. A box of the automatic publication fails the station.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "officedata.h"
#include "platform/gui/testing.h"
#include "publication/DMS.h"
#include "publication/Zverejnenie.h"
#include "support/station.h"

#include <QDir>
#include <QUrl>

#include <cstdio>

namespace {

// The workstation of the office in the environment's folder: the user, this year's tables
// and the register's address as the starting test set them, both connections open.
bool pripojStanicu(const QString &office, const QString &user)
{
    NAPLNGLOBAL();
    g_dataSource = QDir(office).filePath(QStringLiteral("objednavky.db"));
    G_ACCOUNTING_DATABASE = QString::fromLatin1(officedata::accountingDatabaseName);
    G_YEAR = QString::number(officedata::YearNames::currentYear());
    G_TABLE_SUFFIX = G_YEAR;
    G_USER_CODE = user;
    G_LOGGED_USER = user;
    G_ZVER_URL = qEnvironmentVariable("OBJEDNAVKY_AUTZVEREJNENIE_URL");
    // The workstation names the register's server on this computer with its port.
    const QUrl adresa(G_ZVER_URL);
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("%1:%2").arg(adresa.host()).arg(adresa.port()));
    return pripoj();
}

void publikuj(const QString &office)
{
    ASSERT_TRUE(pripojStanicu(office, QStringLiteral("NOVAK")));
    SHELLOKNO shell;
    G_SHELL = &shell;
    gui::testing::TestPresenter presenter;
    AUTZVEREJNENIE();
    for (const QString &b : presenter.captionsAndTexts())
        ADD_FAILURE() << b.toStdString();
    G_SHELL = nullptr;
    NAPLNGLOBAL();
}

void otvorObjednavky(const QString &office)
{
    ASSERT_FALSE(qEnvironmentVariable("OBJEDNAVKY_ZVEREJNENIE_USER").isEmpty()) << "OBJEDNAVKY_ZVEREJNENIE_USER names no user";
    ASSERT_TRUE(pripojStanicu(office, qEnvironmentVariable("OBJEDNAVKY_ZVEREJNENIE_USER")));
    G_PUBLICATION_DAYS = 14;
    SHELLOKNO shell;
    G_SHELL = &shell;
    gui::testing::TestPresenter presenter;
    rozsirenia() = ShellRozsirenia();
    registrujDms();
    rozsirenia().W_ZAKL = [](QWidget *) -> QWidget * { return nullptr; };
    shell._OBJEDNÁVKY();
    for (const QString &b : presenter.captionsAndTexts())
        std::printf("BOX %s\n", qPrintable(QString(b).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))));
    std::fflush(stdout);
    G_SHELL = nullptr;
    NAPLNGLOBAL();
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    return stanica::spusti(argc, argv, [&mode] {
        const QString office = qEnvironmentVariable("OBJEDNAVKY_AUTZVEREJNENIE_OFFICE");
        ASSERT_FALSE(office.isEmpty()) << "OBJEDNAVKY_AUTZVEREJNENIE_OFFICE names no office";
        if (mode == "automaticka")
            publikuj(office);
        else if (mode == "otvor")
            otvorObjednavky(office);
        else
            ADD_FAILURE() << "usage: publication-station automaticka|otvor";
    });
}
