#pragma once

// A fresh office with the program's two connections open on its database, the mail
// client's start-up run and a test presenter answering the boxes.

#include "core/Funkcie.h"
#include "core/Shell.h"
#include "mail/EmailConfig.h"
#include "platform/gui/testing.h"
#include "platform/sql/sql.h"
#include "support/named_servers.h"
#include "support/office_fixture.h"

#include <memory>

class MailFixture : public OfficeFixture
{
protected:
    const QString mailKey = QStringLiteral("Kluc pracoviska");

    void SetUp() override
    {
        OfficeFixture::SetUp();
        NAPLNGLOBAL();
        // The scripted mail servers speak in clear; the tests of the refusal take it back.
        g_objednavkyIni.insert(QStringLiteral("EMAIL_BEZ_SIFROVANIA"), QStringLiteral("ano"));
        // The workstation's key of the stored mail passwords, as its objednavky.ini gives it.
        g_objednavkyIni.insert(QStringLiteral("KLUC_EMAIL"), mailKey);
        // The files the tests attach lie in the working folder: the workstation's folder of
        // attachments.
        g_objednavkyIni.insert(QStringLiteral("PRILOHY"), folder());
        // The scripted mail servers each test starts, named with their ports.
        servers = std::make_unique<NamedTestServers>();
        G_MAIL_DATA_PATH.clear();
        read_ = std::make_unique<sql::Connection>(connectionSettings());
        write_ = std::make_unique<sql::Connection>(connectionSettings());
        ASSERT_TRUE(read_->connect() && read_->setAutoCommit(true));
        ASSERT_TRUE(write_->connect() && write_->setAutoCommit(false));
        G_READ_CONNECTION = read_.get();
        G_WRITE_CONNECTION = write_.get();
        registrujEmail();
        rozsirenia().EMAILINITIALISEAPPLICATION();
        presenter = std::make_unique<gui::testing::TestPresenter>();
    }
    void TearDown() override
    {
        servers.reset();
        presenter.reset();
        G_READ_CONNECTION = nullptr;
        G_WRITE_CONNECTION = nullptr;
        write_.reset();
        read_.reset();
        zrusEmailObjekty();
        g_objednavkyIni.remove(QStringLiteral("EMAIL_BEZ_SIFROVANIA"));
        g_objednavkyIni.remove(QStringLiteral("KLUC_EMAIL"));
        g_objednavkyIni.remove(QStringLiteral("PRESUN_STARYCH_HESIEL"));
        g_objednavkyIni.remove(QStringLiteral("PRILOHY"));
        g_objednavkyIni.remove(QStringLiteral("EMAIL_PRIECINOK"));
        g_objednavkyIni.remove(QStringLiteral("EMAIL_SERVERY"));
        G_MAIL_DATA_PATH.clear();
        OfficeFixture::TearDown();
    }

    QStringList boxes() const
    {
        QStringList shown;
        for (const auto &box : presenter->boxes())
            shown << box.caption + QStringLiteral(": ") + box.text;
        return shown;
    }

    std::unique_ptr<gui::testing::TestPresenter> presenter;
    std::unique_ptr<NamedTestServers> servers;

private:
    std::unique_ptr<sql::Connection> read_;
    std::unique_ptr<sql::Connection> write_;
};
