// Publication of a demo order from its row against a loopback publication service: the
// identifier written back, a refusal or a "No" leaving the row as it was, the automatic
// publication without questions, and the withdrawal.

#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "platform/gui/testing.h"
#include "platform/services/loopback_server.h"
#include "publication/Zverejnenie.h"
#include "support/office_fixture.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class ZverejnenieTest : public DemoOfficeFixture {
protected:
    void SetUp() override
    {
        DemoOfficeFixture::SetUp();
        if (HasFatalFailure())
            return;
        NAPLNGLOBAL();
        G_DATA_SOURCE = filePath(QStringLiteral("objednavky.db"));
        G_ACCOUNTING_DATABASE = accountingDatabase();
        G_YEAR = year();
        G_TABLE_SUFFIX = suffix();
        G_USER_CODE = QStringLiteral("NOVAK");
        G_LOGGED_USER = QStringLiteral("NOVAK");
        G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
        G_PUBLICATION_LOGIN = QStringLiteral("obec");
        G_PUBLICATION_PASSWORD = QStringLiteral("Zver-Heslo-1");
        ASSERT_TRUE(PRIPOJ());
        shell_ = std::make_unique<SHELLOKNO>();
        G_SHELL = shell_.get();
        presenter_ = std::make_unique<gui::testing::TestPresenter>();
        key_ = value(QStringLiteral("select tmst from objednavky") + suffix() + QStringLiteral(" where cislo=1")).toString();
        ASSERT_FALSE(key_.isEmpty());
    }
    void TearDown() override
    {
        presenter_.reset();
        shell_.reset();
        NAPLNGLOBAL();
        DemoOfficeFixture::TearDown();
    }

    // idzverejnene, chkzverejnit and datzverej of order 1.
    QString state(int cislo = 1)
    {
        const QString w = QStringLiteral(" from objednavky") + suffix() + QStringLiteral(" where cislo=") + QString::number(cislo);
        return QString::number(value(QStringLiteral("select idzverejnene") + w).toLongLong()) + u'|'
               + value(QStringLiteral("select chkzverejnit") + w).toString().trimmed() + u'|'
               + value(QStringLiteral("select datzverej") + w).toString().trimmed();
    }
    QString today() const { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

    std::unique_ptr<SHELLOKNO> shell_;
    std::unique_ptr<gui::testing::TestPresenter> presenter_;
    QString key_;
};

} // namespace

TEST_F(ZverejnenieTest, APublishedOrderCarriesTheReturnedIdentifier)
{
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    const QString before = state();
    ASSERT_EQ(before, QStringLiteral("0|.F.|"));
    presenter_->answer(gui::Answer::Yes);
    EXPECT_TRUE(ZVEREJNITFUNCTION(false, key_));
    EXPECT_EQ(state(), QStringLiteral("9001|.T.|") + today());
    ASSERT_EQ(server.received().size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(server.received().first().body).object();
    EXPECT_EQ(sent.value("number").toInt(), 1);
    EXPECT_EQ(sent.value("street").toString(), QStringLiteral("Hlavná 45"));
    const auto boxes = presenter_->boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Chceš naozaj zverejnenie tejto objednávky ?"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Číslo : 1\r\nAdresa : Hlavná 45,040 01 Košice\r\nPredmet : \r\n"
                                                        "Popis : Všeobecný materiál\r\nSuma : 157.00\r\n")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Dát.plnenia : 22.01.") + year()));
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("DPH : DPH sa neuplatňuje\r\nDátum zverejnenia : ") + today() + QStringLiteral("\r\n")));
    EXPECT_EQ(boxes[1].caption, QStringLiteral("Objednávka č.1"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Objednávka bola zverejnená"));
}

TEST_F(ZverejnenieTest, ARefusalOrANoLeavesTheOrderUnpublished)
{
    {
        LoopbackServer server({{200, R"({"ok":false,"error":"Neplatné IČO dodávateľa"})"}});
        G_ZVER_URL = server.url(QStringLiteral("/register"));
        presenter_->answer(gui::Answer::Yes);
        EXPECT_FALSE(ZVEREJNITFUNCTION(false, key_));
        EXPECT_EQ(server.received().size(), 1);
        EXPECT_EQ(state(), QStringLiteral("0|.F.|"));
    }
    {
        LoopbackServer server({{200, R"({"ok":true,"identifier":5})"}});
        G_ZVER_URL = server.url(QStringLiteral("/register"));
        presenter_->answer(gui::Answer::No);
        EXPECT_FALSE(ZVEREJNITFUNCTION(false, key_));
        EXPECT_TRUE(server.received().isEmpty());
        EXPECT_EQ(state(), QStringLiteral("0|.F.|"));
    }
    presenter_->clear();
    G_ZVER_URL.clear();
    EXPECT_FALSE(ZVEREJNITFUNCTION(false, key_));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Nie je naplnená G_ZVER_URL - zverejnenie je blokované"));
}

TEST_F(ZverejnenieTest, AnAutomaticPublicationAsksNothingAndIsLogged)
{
    const QString protokol = accountingDatabase() + QStringLiteral(".dbo.protokol") + year();
    const int logged = count(protokol);
    LoopbackServer server({{200, R"({"ok":true,"identifier":77})"}, {200, R"({"ok":false,"error":"chyba"})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    EXPECT_TRUE(AUTOMATICKYZVEREJNIT(key_));
    EXPECT_EQ(state(), QStringLiteral("77|.T.|") + today());
    const QString key2 = value(QStringLiteral("select tmst from objednavky") + suffix() + QStringLiteral(" where cislo=2")).toString();
    EXPECT_FALSE(AUTOMATICKYZVEREJNIT(key2));
    EXPECT_EQ(state(2), QStringLiteral("0|.F.|"));
    EXPECT_EQ(count(protokol), logged + 2);
    for (const auto &b : presenter_->boxes())
        EXPECT_NE(b.caption, QStringLiteral("Objednávka č.1"));
}

TEST_F(ZverejnenieTest, ARepublicationKeepsTheStoredDateAndAWithdrawalResetsTheRow)
{
    exec(QStringLiteral("update objednavky") + suffix()
         + QStringLiteral(" set idzverejnene=40, chkzverejnit='.T.', datzverej='03.02.2021' where cislo=1"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":41})"}, {200, R"({"ok":true})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    presenter_->answer(gui::Answer::Yes);
    EXPECT_TRUE(ZVEREJNITFUNCTION(false, key_));
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Objednávka už bola zverejnená"));
    EXPECT_EQ(state(), QStringLiteral("41|.T.|03.02.2021"));

    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    EXPECT_EQ(ZRUSZVEREJNENIE(key_), ZRUSENIE_ZRUSENE);
    EXPECT_EQ(state(), QStringLiteral("0|.F.|"));
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].text, QStringLiteral("Zverejnenie Objednávky bolo zrušené"));

    presenter_->clear();
    EXPECT_EQ(ZRUSZVEREJNENIE(key_), ZRUSENIE_STOP);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Objednávka nebola zverejnená"));
    EXPECT_EQ(server.received().size(), 2);
}
