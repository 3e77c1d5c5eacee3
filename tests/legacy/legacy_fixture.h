/*
 * Builds the state a fee test starts from and takes it down again. SetUp runs the base fixture,
 * loads the schema, fills the globals and then overrides some of them, and only after that
 * connects and creates the shell. A test then chooses its kind of register by calling objekty or
 * hostKalendara, which set further global values, and reads results back from the database. The
 * steps under test take their settings from these globals, so a value has to be set before the
 * step that needs it runs.
 */
#pragma once

// An office with the fee register's and the registry exchange's tables (data/schema/legacy.sql),
// both connections and the shell open, a test presenter, and the host's named values of
// one register: code 10001, the selection of all taxpayers of evidpopl.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "legacy/Poplatky.h"
#include "platform/gui/testing.h"
#include "support/office_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include "support/test_paths.h"

class LegacyFixture : public OfficeFixture {
protected:
    void SetUp() override
    {
        OfficeFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the flag is
        // checked here before the database is used.
        if (HasFatalFailure())
            return;
        QFile schema((testpaths::sourceDir() + QStringLiteral("/data/schema/legacy.sql")));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        ASSERT_TRUE(runScript(QString::fromUtf8(schema.readAll())));
        NAPLNGLOBAL();
        naplnPremenne();
        // pripoj takes no arguments, so the data source and the other globals must be in place
        // before it is called.
        g_dataSource = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        G_LOGGED_USER = QStringLiteral("NOVAK");
        ASSERT_TRUE(pripoj());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        premNastav(QStringLiteral("G_INDKS"), QVariantList{QStringLiteral("10001")});
        premNastav(QStringLiteral("EVIDSTMT"), QStringLiteral("select rodcis from evidpopl"));
        premNastav(QStringLiteral("G_ZURNAL"), true);
        // Taxpayers 7 and 8 exist in each test of this fixture; a test that adds its own should
        // pick other numbers.
        exec(QStringLiteral("insert into evidpopl (rodcis,priezvisko,prav,ulica,meno,titul,rc) values (7,'Kováč','.F.','Hlavná 1','Ján','','800101/1234')"));
        exec(QStringLiteral("insert into evidpopl (rodcis,priezvisko,prav,ulica,meno,titul,rc) values (8,'Stavby s.r.o.','.T.','Dlhá 2','','','')"));
    }
    void TearDown() override
    {
        // The shell goes first, while what the base fixture set up still exists.
        shell_.reset();
        NAPLNGLOBAL();
        naplnPremenne();
        OfficeFixture::TearDown();
    }

    double num(const QString &select) { return value(select).toDouble(); }

    // The host's object tables: byt alone.
    void objekty()
    {
        G_FEE_TABLES = {QStringLiteral("byt")};
        G_FEE_LIST = {1};
    }
    // The host's values of a property-tax register that keeps calendars, due dates 1 to 4.
    void hostKalendara()
    {
        objekty();
        premNastav(QStringLiteral("G_DANZNEHN"), true);
        premNastav(QStringLiteral("G_FLIMIT"), QVariantList{500.0});
        premNastav(QStringLiteral("G_INDSPLATKY"), QVariantList{QStringLiteral("a")});
        premNastav(QStringLiteral("G_AKTDATUM"), QStringLiteral("2026.03.01 "));
        premNastav(QStringLiteral("A_ROK"), QStringLiteral("2026"));
        for (int i = 1; i <= 4; ++i)
            premNastav(QStringLiteral("G_DATSPL%1").arg(i), QVariantList{QStringLiteral("31.0%1.2026").arg(i + 2)});
    }

    std::string boxes() const
    {
        std::string all;
        // One line per box, ready to be streamed into a failed expectation.
        for (const QString &b : presenter_.captionsAndTexts())
            all += b.toStdString() + "\n";
        return all;
    }

    gui::testing::TestPresenter presenter_;
    std::unique_ptr<SHELLOKNO> shell_;
};
