#pragma once

// The demo office as a workstation opens it: the system's globals reset, the field formats
// registered, the data source, the accounting database and the year set, both connections
// open, the shell and a test presenter. A fixture sets what it needs of the user and the
// office in prepareGlobals(), which runs before the connections open; an office without the
// demo's data overrides withDemoData().

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "fieldformats/SPEC.h"
#include "platform/gui/testing.h"
#include "support/named_servers.h"
#include "support/office_fixture.h"

#include <gtest/gtest.h>

#include <memory>

class WorkstationFixture : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        NAPLNGLOBAL();
        nastavFormaty();
        registerFieldFormats();
        g_dataSource = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        nastavRok(QDate::currentDate());
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        prepareGlobals();
        ASSERT_TRUE(pripoj());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        presenter_ = std::make_unique<gui::testing::TestPresenter>();
        servers_ = std::make_unique<NamedTestServers>();
    }
    void TearDown() override
    {
        presenter_.reset();
        shell_.reset();
        servers_.reset();
        NAPLNGLOBAL();
        DemoOfficeFixture::TearDown();
    }

    // The user's and the office's globals a fixture needs before the connections open.
    virtual void prepareGlobals() {}

    // The key (tmst) of the year's order by its number.
    QString tmst(int cislo)
    {
        return value(QStringLiteral("select tmst from objednavky") + suffix() + QStringLiteral(" where cislo=")
                     + QString::number(cislo))
            .toString();
    }

    // The helper services' gateway at a test's loopback server, as an office sets it in its
    // parameter table.
    template <class SERVER>
    void gateway(const SERVER &server)
    {
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SLUZBY_URL', '%1')")
                 .arg(server.url(QStringLiteral("/brana"))));
    }

    std::unique_ptr<NamedTestServers> servers_;
    std::unique_ptr<SHELLOKNO> shell_;
    std::unique_ptr<gui::testing::TestPresenter> presenter_;
};
