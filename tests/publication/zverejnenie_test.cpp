// Publication of a demo order from its row against a loopback publication service: the
// identifier written back, a refusal or a "No" leaving the row as it was, the automatic
// publication without questions, and the withdrawal.

#include "platform/services/loopback_server.h"
#include "publication/DMS.h"
#include "publication/Zverejnenie.h"
#include "publication_fixture.h"
#include "support/test_paths.h"

#include "core/Shell.h"
#include "platform/rt/ini.h"
#include "platform/sql/trace.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

class ZverejnenieTest : public PublicationFixture {
protected:
    void SetUp() override
    {
        PublicationFixture::SetUp();
        if (HasFatalFailure())
            return;
        key_ = tmst(1);
        ASSERT_FALSE(key_.isEmpty());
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
    // The mark of the order in the office database: stav|idzverejnene|pouzivatel, empty
    // without one.
    QString mark(int cislo)
    {
        const QString w = QStringLiteral(" from ObjZverejnenie where tabulka='objednavky") + suffix()
                          + QStringLiteral("' and tmst=") + sql::quote(tmst(cislo));
        if (count(QStringLiteral("ObjZverejnenie"), QStringLiteral("tmst=") + sql::quote(tmst(cislo))) == 0)
            return QString();
        return value(QStringLiteral("select stav") + w).toString().trimmed() + u'|'
               + QString::number(value(QStringLiteral("select idzverejnene") + w).toLongLong()) + u'|'
               + value(QStringLiteral("select pouzivatel") + w).toString().trimmed();
    }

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
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Nie je nastavená adresa služby zverejňovania (parameter ZVER_URL) - zverejnenie je blokované"));
}

TEST_F(ZverejnenieTest, AnAutomaticPublicationAsksNothingAndIsLogged)
{
    const QString protokol = accountingDatabase() + QStringLiteral(".dbo.protokol") + year();
    const int logged = count(protokol);
    LoopbackServer server({{200, R"({"ok":true,"identifier":77})"}, {200, R"({"ok":false,"error":"chyba"})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    EXPECT_TRUE(AUTOMATICKYZVEREJNIT(key_));
    EXPECT_EQ(state(), QStringLiteral("77|.T.|") + today());
    const QString key2 = tmst(2);
    EXPECT_FALSE(AUTOMATICKYZVEREJNIT(key2));
    EXPECT_EQ(state(2), QStringLiteral("0|.F.|"));
    EXPECT_EQ(count(protokol), logged + 2);
    for (const auto &b : presenter_->boxes())
        EXPECT_NE(b.caption, QStringLiteral("Objednávka č.1"));
}

// An order's `location` is a row of the office database, which more people can write than
// should choose this computer's files: the publication sends a scan only from the folders the
// workstation's INI names (PRILOHY, the archive root DMS, the documents' folder), and never
// the program's own settings, keys or databases. A loopback register counts the requests.
TEST_F(ZverejnenieTest, NothingLeavesUnasked_APublicationSendsNoFileTheWorkstationDoesNotName)
{
    priecinkyStanice();
    const QStringList odmietnute = PublicationFixture::odmietnute() + QStringList{QStringLiteral("prilohy/chyba.pdf")};
    const auto nastav = [this](const QString &location) {
        exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set location=") + sql::quote(location)
             + QStringLiteral(" where cislo=1"));
    };
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}, {200, R"({"ok":true,"identifier":9002})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    for (const QString &subor : odmietnute) {
        SCOPED_TRACE(subor.toStdString());
        presenter_->clear();
        nastav(filePath(subor));
        EXPECT_FALSE(AUTOMATICKYZVEREJNIT(key_));
        EXPECT_TRUE(server.received().isEmpty());
        EXPECT_EQ(state(), QStringLiteral("0|.F.|"));
        EXPECT_EQ(mark(1), QString());
        bool povedane = false;
        QString boxy;
        for (const auto &box : presenter_->boxes()) {
            povedane = povedane
                       || (box.text.contains(QStringLiteral("Objednávka č. 1:"))
                           && box.text.contains(QDir::toNativeSeparators(filePath(subor))));
            boxy += box.caption + QStringLiteral(": ") + box.text + u'\n';
        }
        EXPECT_TRUE(povedane) << boxy.toStdString();
    }
    // The case beside them: a scan in the attachment folder, reached through a link into it,
    // and one in the archive go.
    nastav(filePath(QStringLiteral("ine/prilohy/sken.pdf")));
    EXPECT_TRUE(AUTOMATICKYZVEREJNIT(key_));
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(server.received().first().body).object().value("scan").toObject().value("name").toString(),
              QStringLiteral("sken.pdf"));
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set idzverejnene=0, chkzverejnit='.F.' where cislo=2"));
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set location=")
         + sql::quote(filePath(QStringLiteral("archiv/zmluva.pdf"))) + QStringLiteral(" where cislo=2"));
    EXPECT_TRUE(AUTOMATICKYZVEREJNIT(tmst(2)));
    EXPECT_EQ(server.received().size(), 2);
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
    EXPECT_EQ(zrusZverejnenie(key_), zrusenieZrusene);
    EXPECT_EQ(state(), QStringLiteral("0|.F.|"));
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    EXPECT_EQ(presenter_->boxes()[1].text, QStringLiteral("Zverejnenie Objednávky bolo zrušené"));

    presenter_->clear();
    EXPECT_EQ(zrusZverejnenie(key_), zrusenieStop);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Objednávka nebola zverejnená"));
    EXPECT_EQ(server.received().size(), 2);
}

TEST_F(ZverejnenieTest, TheAutomaticRunPublishesEachDueOrderOnce)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit='>14' where cislo in (2,3)"));
    const int logged = count(accountingDatabase() + QStringLiteral(".dbo.protokol") + year());
    LoopbackServer server({{200, R"({"ok":true,"identifier":501})"}, {200, R"({"ok":true,"identifier":502})"},
                           {200, R"({"ok":true,"identifier":503})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    // Blocked publication runs nothing.
    G_BLOCK_PUBLICATION = true;
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_TRUE(server.received().isEmpty());
    G_BLOCK_PUBLICATION = false;

    // Registered at program start, the shell's hook at the opening of the agenda runs it.
    const ShellRozsirenia saved = rozsirenia();
    rozsirenia() = ShellRozsirenia();
    registrujDms();
    ASSERT_TRUE(rozsirenia().AUTZVEREJNENIE);
    rozsirenia().AUTZVEREJNENIE();
    rozsirenia() = saved;
    EXPECT_EQ(state(2), QStringLiteral("501|.T.|") + today());
    EXPECT_EQ(state(3), QStringLiteral("502|.T.|") + today());
    EXPECT_EQ(state(1), QStringLiteral("0|.F.|"));
    EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->captionsAndTexts().front().toStdString();
    // Nothing is due any more: a second run publishes nothing.
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(server.received().size(), 2);
    EXPECT_EQ(count(accountingDatabase() + QStringLiteral(".dbo.protokol") + year(), QStringLiteral("1=1")), 2 + logged);
}

TEST_F(ZverejnenieTest, AWriteBackThatFailsSaysTheOrderIsPublished)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit='>14' where cislo=2"));
    // The write-back of the identifier is refused by the database: another order holds it.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=601 where cislo=5"));
    exec(QStringLiteral("create unique index zverejnene_raz on ") + o
         + QStringLiteral(" (idzverejnene) where idzverejnene is not null"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":601})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(server.received().size(), 1);
    const auto boxes = presenter_->boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, QStringLiteral("Objednávka č.2"));
    EXPECT_TRUE(boxes.back().text.startsWith(
        QStringLiteral("Objednávka bola zverejnená (identifikátor 601), ale identifikátor sa do objednávky nepodarilo uložiť.")))
        << boxes.back().text.toStdString();
    // The order is no longer due, so the same run or the next one does not publish it again.
    EXPECT_EQ(state(2), QStringLiteral("0|.F.|"));
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(server.received().size(), 1);

    // The same from the register's command.
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    EXPECT_FALSE(ZVEREJNITFUNCTION(false, key_));
    EXPECT_TRUE(presenter_->boxes().back().text.startsWith(QStringLiteral("Objednávka bola zverejnená (identifikátor 601)")));
    EXPECT_EQ(state(), QStringLiteral("0|.F.|"));
}

TEST_F(ZverejnenieTest, AFailedWriteBackIsKeptAndTheNextOpeningsNeverPublishTheOrderAgain)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    // Only order 2 is overdue for publication.
    G_PUBLICATION_DAYS = 14;
    exec(QStringLiteral("update ") + o + QStringLiteral(" set DatVystav=") + sql::quote(today()));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set DatVystav=")
         + sql::quote(QDate::currentDate().addDays(-30).toString(QStringLiteral("dd.MM.yyyy"))) + QStringLiteral(" where cislo=2"));
    // The database refuses the write-back: another order holds the identifier the register
    // gives.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=601 where cislo=5"));
    exec(QStringLiteral("create unique index zverejnene_raz on ") + o
         + QStringLiteral(" (idzverejnene) where idzverejnene is not null"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":601})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    const ShellRozsirenia saved = rozsirenia();
    rozsirenia() = ShellRozsirenia();
    registrujDms();
    // The register window itself is not needed here.
    rozsirenia().W_ZAKL = [](QWidget *) -> QWidget * { return nullptr; };

    // The opening of the orders publishes order 2; its row does not take the identifier.
    G_SHELL->_OBJEDNÁVKY();
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(server.received().first().body).object().value("number").toInt(), 2);
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_TRUE(presenter_->boxes().back().text.contains(QStringLiteral("Zapíše sa pri najbližšom otvorení objednávok")))
        << presenter_->boxes().back().text.toStdString();
    EXPECT_EQ(state(2), QStringLiteral("0|.F.|"));
    // The office database keeps the answer for every workstation.
    EXPECT_EQ(mark(2), QStringLiteral("zverejnene|601|NOVAK"));

    // The next opening, the database still refusing: the order is overdue again, but the
    // register has it, and it is not sent.
    presenter_->clear();
    G_SHELL->_OBJEDNÁVKY();
    EXPECT_EQ(server.received().size(), 1);
    // Nor by the register's command: that one changes the register's entry 601.
    presenter_->answer(gui::Answer::Yes);
    EXPECT_FALSE(ZVEREJNITFUNCTION(false, tmst(2)));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(server.received().at(1).body).object().value("identifier").toInt(), 601);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Objednávka už bola zverejnená"));

    // The database takes writes again: the next opening writes the kept answer into the row
    // and publishes nothing.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL where cislo=5"));
    presenter_->clear();
    G_SHELL->_OBJEDNÁVKY();
    EXPECT_EQ(server.received().size(), 2);
    EXPECT_EQ(state(2), QStringLiteral("601|.T.|") + today());
    EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->captionsAndTexts().front().toStdString();
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(server.received().size(), 2);
    EXPECT_TRUE(rt::readProfileString(filePath(QStringLiteral("ZVEREJNENIE.INI")), o, tmst(2)).isEmpty());
    EXPECT_EQ(count(QStringLiteral("ObjZverejnenie")), 0);
    rozsirenia() = saved;
}

// The opening of the orders marks afresh the orders overdue for publication: it writes only
// where a row's mark is not the one it gives, and an opening with nothing to change writes
// nothing (it takes no write lock). Order 2 was issued 30 days ago, the others today.
TEST_F(ZverejnenieTest, TheOpeningChangesPublicationMarksOnlyWhereARowNeedsIt)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set DatVystav=") + sql::quote(today()));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set DatVystav=")
         + sql::quote(QDate::currentDate().addDays(-30).toString(QStringLiteral("dd.MM.yyyy"))) + QStringLiteral(" where cislo=2"));
    const ShellRozsirenia saved = rozsirenia();
    rozsirenia() = ShellRozsirenia();
    rozsirenia().W_ZAKL = [](QWidget *) -> QWidget * { return nullptr; };
    const struct {
        const char *pripad;
        int dni;
        const char *znaky;  // chkzverejnit of orders 2 and 3 before
        const char *potom;  // and after the opening
        int zapisy;         // the updates it sends
    } pripady[] = {
        {"no publication, no mark", 0, ".F.|.F.", ".F.|.F.", 0},
        {"no publication, a mark left", 0, ">14|.F.", ".F.|.F.", 1},
        {"the overdue order marked already", 14, ">14|.F.", ">14|.F.", 0},
        {"the overdue order not yet marked", 14, ".F.|.F.", ">14|.F.", 1},
        {"a mark of other days, and one on an order not overdue", 14, ">7|>14", ">14|.F.", 2},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.pripad);
        G_PUBLICATION_DAYS = p.dni;
        const QStringList znaky = QString::fromLatin1(p.znaky).split(u'|');
        for (int i = 0; i < 2; ++i)
            exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit=") + sql::quote(znaky.at(i)) + QStringLiteral(" where cislo=")
                 + QString::number(i + 2));
        int zapisy = 0;
        sql::setStatementTrace([&zapisy](const sql::Connection &, sql::TraceKind kind, const QString &text) {
            if (kind == sql::TraceKind::Statement && text.simplified().startsWith(QLatin1String("update"), Qt::CaseInsensitive))
                ++zapisy;
        });
        presenter_->clear();
        G_SHELL->_OBJEDNÁVKY();
        sql::setStatementTrace({});
        EXPECT_EQ(zapisy, p.zapisy);
        EXPECT_EQ(value(QStringLiteral("select chkzverejnit from ") + o + QStringLiteral(" where cislo=2")).toString().trimmed() + u'|'
                      + value(QStringLiteral("select chkzverejnit from ") + o + QStringLiteral(" where cislo=3")).toString().trimmed(),
                  QString::fromLatin1(p.potom));
        EXPECT_TRUE(presenter_->boxes().empty()) << presenter_->captionsAndTexts().front().toStdString();
    }
    rozsirenia() = saved;
}

TEST_F(ZverejnenieTest, AKeptAnswerWhoseOrderIsGoneStaysKeptUntilTheOrderIsBack)
{
    // The register published order 2 as 601; the row did not take it, and the order was
    // moved to the deleted ones meanwhile. An opening finds no row for the answer: the
    // answer stays kept (it is not written anywhere), and the restored order takes it.
    const QString o = QStringLiteral("objednavky") + suffix();
    const QString ini = filePath(QStringLiteral("ZVEREJNENIE.INI"));
    const QString key = tmst(2);
    ASSERT_TRUE(rt::writeProfileString(ini, o, key.trimmed(), QStringLiteral("zverejnene|601|02.02.2026|0||NOVAK")));
    exec(presun(QStringLiteral("objednavky"), o + QStringLiteral("_delete"), o, QStringLiteral("cislo=2")));
    exec(QStringLiteral("delete from ") + o + QStringLiteral(" where cislo=2"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":777})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));

    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_FALSE(rt::readProfileString(ini, o, key.trimmed()).isEmpty());

    exec(presun(QStringLiteral("objednavky"), o, o + QStringLiteral("_delete"), QStringLiteral("tmst=") + sql::quote(key)));
    exec(QStringLiteral("delete from ") + o + QStringLiteral("_delete"));
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(state(2), QStringLiteral("601|.T.|02.02.2026"));
    EXPECT_TRUE(rt::readProfileString(ini, o, key.trimmed()).isEmpty());
    EXPECT_TRUE(server.received().isEmpty());
}

// The register's gateway fails in a way that leaves it unknown whether the order was
// entered: a first publication stays marked as sent and is not sent again unasked; a change
// of a published order leaves nothing marked, its identifier being known.
TEST_F(ZverejnenieTest, AFirstPublicationWhoseAnswerIsLostStaysMarkedAndIsNotSentAgainUnasked)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit='>14' where cislo=2"));
    LoopbackServer server({{502, "Bad gateway"}, {200, R"({"ok":true,"identifier":77})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(server.received().size(), 1);
    ASSERT_FALSE(presenter_->boxes().empty());
    EXPECT_EQ(presenter_->boxes().back().caption, QStringLiteral("Objednávka č.2"));
    EXPECT_TRUE(presenter_->boxes().back().text.startsWith(QStringLiteral("Nie je isté, či register objednávku zverejnil.")))
        << presenter_->boxes().back().text.toStdString();
    EXPECT_EQ(mark(2), QStringLiteral("odoslane|0|NOVAK"));

    exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit='>14' where cislo=2"));
    presenter_->clear();
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(server.received().size(), 1);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Automatické zverejnenie"));
    EXPECT_EQ(state(2), QStringLiteral("0|.F.|"));

    exec(QStringLiteral("update ") + o
         + QStringLiteral(" set idzverejnene=40, chkzverejnit='.T.', datzverej='03.02.2021' where cislo=1"));
    LoopbackServer zmena({{502, "Bad gateway"}});
    G_ZVER_URL = zmena.url(QStringLiteral("/register"));
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    EXPECT_FALSE(ZVEREJNITFUNCTION(false, key_));
    EXPECT_EQ(zmena.received().size(), 1);
    EXPECT_EQ(mark(1), QString());
    EXPECT_EQ(state(), QStringLiteral("40|.T.|03.02.2021"));
}

// At the installation that names the publishing user on the order, an answer written later
// names the user who published, from this workstation's kept answer as from the office
// database's (another workstation's), whoever opens the orders.
TEST_F(ZverejnenieTest, AnAnswerWrittenLaterNamesThePublishingUserAsTheImmediateWriteDoes)
{
    struct Pripad {
        const char *nazov;
        bool zabudniPracovisko; // the answer is not on this workstation: another one published
    };
    for (const Pripad &p : {Pripad{"vlastna", false}, Pripad{"ina stanica", true}}) {
        SCOPED_TRACE(p.nazov);
        const QString o = QStringLiteral("objednavky") + suffix();
        G_OFFICE_NAME = QStringLiteral("Tarvesko");
        G_LOGGED_USER = QStringLiteral("NOVAK");
        exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL, chkzverejnit='.F.', datzverej='', "
                                                            "cmbVybavuje='Mária Kováčová', cmbOdberatel='Ing. Jozef Baláž'"));
        exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=601 where cislo=5"));
        exec(QStringLiteral("create unique index zverejnene_raz on ") + o
         + QStringLiteral(" (idzverejnene) where idzverejnene is not null"));
        LoopbackServer server({{200, R"({"ok":true,"identifier":601})"}});
        G_ZVER_URL = server.url(QStringLiteral("/register"));
        presenter_->clear();
        presenter_->answer(gui::Answer::Yes);
        EXPECT_FALSE(ZVEREJNITFUNCTION(false, key_));
        EXPECT_EQ(value(QStringLiteral("select cmbOdberatel from ") + o + QStringLiteral(" where cislo=1")).toString().trimmed(),
                  QStringLiteral("Ing. Jozef Baláž"));
        if (p.zabudniPracovisko) {
            ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("ZVEREJNENIE.INI"))));
        }
        exec(QStringLiteral("drop index zverejnene_raz on ") + o);
        G_LOGGED_USER = QStringLiteral("SPRAVCA");
        EXPECT_EQ(AUTZVEREJNENIE(), 0);
        EXPECT_EQ(state(), QStringLiteral("601|.T.|") + today());
        EXPECT_EQ(value(QStringLiteral("select cmbOdberatel from ") + o + QStringLiteral(" where cislo=1")).toString().trimmed(),
                  QStringLiteral("NOVAK"));
        EXPECT_EQ(mark(1), QString());
        EXPECT_EQ(server.received().size(), 1);
    }
}

TEST_F(ZverejnenieTest, AWithdrawalWhoseRowCannotBeWrittenIsKeptUntilTheRowSaysIt)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    // Order 1 is published as 40; the row cannot take the withdrawal: another order holds
    // the identifier 0 under a unique index.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL"));
    exec(QStringLiteral("update ") + o
         + QStringLiteral(" set idzverejnene=40, chkzverejnit='.T.', datzverej='03.02.2021' where cislo=1"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=0 where cislo=5"));
    exec(QStringLiteral("create unique index zverejnene_raz on ") + o
         + QStringLiteral(" (idzverejnene) where idzverejnene is not null"));
    LoopbackServer server({{200, R"({"ok":true})"}, {200, R"({"ok":true,"identifier":41})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));

    presenter_->answer(gui::Answer::Yes);
    EXPECT_EQ(zrusZverejnenie(key_), zrusenieStop);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_TRUE(presenter_->boxes().back().text.startsWith(
        QStringLiteral("Zverejnenie objednávky bolo zrušené, ale objednávku sa nepodarilo opraviť.")))
        << presenter_->boxes().back().text.toStdString();
    // The register no longer has the order: a second withdrawal is not sent, and a new
    // publication makes a new entry (no identifier sent) that the row then takes.
    presenter_->clear();
    EXPECT_EQ(zrusZverejnenie(key_), zrusenieStop);
    EXPECT_EQ(presenter_->boxes().back().text, QStringLiteral("Objednávka nebola zverejnená"));
    EXPECT_EQ(server.received().size(), 1);
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL where cislo=5"));
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    EXPECT_TRUE(ZVEREJNITFUNCTION(false, key_));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(server.received().at(1).body).object().value("identifier").toInt(), 0);
    EXPECT_EQ(state(), QStringLiteral("41|.T.|") + today());

    // Or, without a new publication, the next opening of the orders corrects the row.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=0 where cislo=5"));
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    EXPECT_EQ(zrusZverejnenie(key_), zrusenieStop);
    EXPECT_EQ(state(), QStringLiteral("41|.T.|") + today());
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL where cislo=5"));
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_EQ(state(), QStringLiteral("0|.F.|"));
    EXPECT_EQ(server.received().size(), 3);
}

TEST_F(ZverejnenieTest, AReadOnlyUserNeitherPublishesNorWithdraws)
{
    exec(QStringLiteral("update objednavky") + suffix()
         + QStringLiteral(" set idzverejnene=40, chkzverejnit='.T.', datzverej='03.02.2021' where cislo=1"));
    exec(QStringLiteral("update objednavky") + suffix() + QStringLiteral(" set chkzverejnit='>14' where cislo=2"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":41})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    G_READ_ONLY_USER = true;
    presenter_->answer(gui::Answer::Yes);
    EXPECT_FALSE(ZVEREJNITFUNCTION(false, key_));
    EXPECT_EQ(zrusZverejnenie(key_), zrusenieStop);
    EXPECT_EQ(AUTZVEREJNENIE(), 0);
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(state(), QStringLiteral("40|.T.|03.02.2021"));
    ASSERT_EQ(presenter_->boxes().size(), 2u);
    for (const auto &b : presenter_->boxes())
        EXPECT_EQ(b.text, QStringLiteral("Nemáte oprávnenie na zmenu údajov"));
}

// ---------------------------------------------------------------------------------------
// Several workstations opening the orders agenda at once: each runs the automatic
// publication in a process of its own against the same database.

namespace {

const char *const kOfficeVariable = "OBJEDNAVKY_AUTZVEREJNENIE_OFFICE";
const char *const kUrlVariable = "OBJEDNAVKY_AUTZVEREJNENIE_URL";

// A workstation of the office, a process of its own (tests/stations/publication-station).
QString stanica()
{
    return testpaths::binaryDir() + QStringLiteral("/tests/stations/publication-station");
}

} // namespace

TEST_F(ZverejnenieTest, TheAutomaticRunOfSeveralWorkstationsPublishesEachOrderOnce)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    exec(QStringLiteral("update ") + o + QStringLiteral(" set chkzverejnit='>14' where cislo in (1,2,3,4)"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":900})"}});
    std::vector<std::unique_ptr<QProcess>> workstations;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kOfficeVariable), folder());
        env.insert(QString::fromLatin1(kUrlVariable), server.url(QStringLiteral("/register")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(stanica(), {QStringLiteral("automaticka")});
        ASSERT_TRUE(p->waitForStarted());
        workstations.push_back(std::move(p));
    }
    // The server answers in this process while the workstations run.
    QElapsedTimer clock;
    clock.start();
    auto running = [&] {
        for (const auto &p : workstations)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    while (running() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (const auto &p : workstations) {
        ASSERT_EQ(p->state(), QProcess::NotRunning);
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    EXPECT_EQ(server.received().size(), 4);
    EXPECT_EQ(count(o, QStringLiteral("idzverejnene=900 and chkzverejnit='.T.'")), 4);
    EXPECT_EQ(count(o, QStringLiteral("Left(chkzverejnit,1)='>'")), 0);
}

// ---------------------------------------------------------------------------------------
// Two workstations of one office, each a process of its own with its own working folder,
// opening the orders agenda one after the other: the overdue marking and the automatic
// publication of the agenda's opening, against the same database and the same register.

namespace {

const char *const kUserVariable = "OBJEDNAVKY_ZVEREJNENIE_USER";

} // namespace

namespace {

class ZverejnenieManyProcesses : public ZverejnenieTest {
protected:
    void SetUp() override
    {
        ZverejnenieTest::SetUp();
        if (HasFatalFailure())
            return;
        // Only order 2 is overdue for publication at the opening of the orders.
        const QString o = QStringLiteral("objednavky") + suffix();
        exec(QStringLiteral("update ") + o + QStringLiteral(" set DatVystav=") + sql::quote(today()));
        exec(QStringLiteral("update ") + o + QStringLiteral(" set DatVystav=")
             + sql::quote(QDate::currentDate().addDays(-30).toString(QStringLiteral("dd.MM.yyyy"))) + QStringLiteral(" where cislo=2"));
    }

    // Workstation `n` (its own working folder) of the user opens the orders agenda.
    std::unique_ptr<QProcess> open(int n, const QString &user, const LoopbackServer &server)
    {
        const QString dir = QDir(folder()).filePath(QStringLiteral("stanica") + QString::number(n));
        QDir().mkpath(dir);
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kOfficeVariable), folder());
        env.insert(QString::fromLatin1(kUrlVariable), server.url(QStringLiteral("/register")));
        env.insert(QString::fromLatin1(kUserVariable), user);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(stanica(), {QStringLiteral("otvor")});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // Runs the events (the register's answers) until `done` or two minutes have passed.
    static bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }

    // The boxes a workstation showed, once it has ended.
    static QStringList boxes(QProcess &p)
    {
        EXPECT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }));
        const QByteArray out = p.readAll();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        QStringList found;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("BOX "))
                found << QString::fromUtf8(line.mid(4)).trimmed();
        return found;
    }
};

} // namespace

TEST_F(ZverejnenieManyProcesses, AFailedWriteBackOnOneWorkstationIsWrittenByAnotherAndTheOrderIsNeverSentAgain)
{
    const QString o = QStringLiteral("objednavky") + suffix();
    // The database refuses workstation 1's write-back: another order holds the identifier
    // the register gives.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL"));
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=601 where cislo=5"));
    exec(QStringLiteral("create unique index zverejnene_raz on ") + o
         + QStringLiteral(" (idzverejnene) where idzverejnene is not null"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":601})"}});

    auto ws1 = open(1, QStringLiteral("NOVAK"), server);
    const QStringList shown1 = boxes(*ws1);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(server.received().first().body).object().value("number").toInt(), 2);
    // The database's refusal, then what it means for the order.
    ASSERT_FALSE(shown1.isEmpty());
    EXPECT_TRUE(shown1.last().startsWith(QStringLiteral("Objednávka č.2: Objednávka bola zverejnená (identifikátor 601)")))
        << shown1.last().toStdString();
    EXPECT_EQ(state(2), QStringLiteral("0|.F.|"));

    // Workstation 2, where the database still refuses: the order is overdue again, but it
    // is not sent, and nothing is asked or told.
    auto ws2 = open(2, QStringLiteral("SPRAVCA"), server);
    EXPECT_TRUE(boxes(*ws2).isEmpty());
    EXPECT_EQ(server.received().size(), 1);
    EXPECT_EQ(mark(2), QStringLiteral("zverejnene|601|NOVAK"));

    // The database takes writes again: workstation 2's next opening writes workstation 1's
    // answer into the row and sends nothing.
    exec(QStringLiteral("update ") + o + QStringLiteral(" set idzverejnene=NULL where cislo=5"));
    ws2 = open(2, QStringLiteral("SPRAVCA"), server);
    EXPECT_TRUE(boxes(*ws2).isEmpty());
    EXPECT_EQ(server.received().size(), 1);
    EXPECT_EQ(state(2), QStringLiteral("601|.T.|") + today());
    EXPECT_EQ(mark(2), QString());
}

TEST_F(ZverejnenieManyProcesses, APublicationCutOffOnOneWorkstationIsToldOnAnotherAndSentAgainOnlyWhenTheClerkSaysSo)
{
    // The register takes workstation 1's order and never answers: workstation 1 ends in the
    // middle of the publication.
    LoopbackServer server({{200, {}, true}, {200, R"({"ok":true,"identifier":602})"}});
    auto ws1 = open(1, QStringLiteral("NOVAK"), server);
    ASSERT_TRUE(waitFor([&] { return !server.received().isEmpty(); }));
    ws1->kill();
    ASSERT_TRUE(ws1->waitForFinished(30000));
    EXPECT_EQ(mark(2), QStringLiteral("odoslane|0|NOVAK"));

    // Workstation 2 opens the orders: the order is overdue, but it is not sent; the clerk is
    // told who started its publication.
    auto ws2 = open(2, QStringLiteral("SPRAVCA"), server);
    const QStringList shown = boxes(*ws2);
    EXPECT_EQ(server.received().size(), 1);
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Automatické zverejnenie: Tieto objednávky sa automaticky nezverejnili")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("č.2 - začal používateľ NOVAK na pracovisku ") + QSysInfo::machineHostName()))
        << shown[0].toStdString();
    EXPECT_EQ(state(2), QStringLiteral("0|.F.|"));

    // A publication by hand asks first; No sends nothing.
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    presenter_->answer(gui::Answer::No);
    EXPECT_FALSE(ZVEREJNITFUNCTION(false, tmst(2)));
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Objednávka sa zverejňuje"));
    EXPECT_TRUE(presenter_->boxes().front().text.startsWith(
        QStringLiteral("Zverejnenie objednávky č.2 začal používateľ NOVAK na pracovisku ")))
        << presenter_->boxes().front().text.toStdString();
    EXPECT_EQ(server.received().size(), 1);
    EXPECT_EQ(mark(2), QStringLiteral("odoslane|0|NOVAK"));

    // Yes: the order is sent, its row takes the answer and the mark goes.
    presenter_->clear();
    presenter_->answer(gui::Answer::Yes);
    presenter_->answer(gui::Answer::Yes);
    EXPECT_TRUE(ZVEREJNITFUNCTION(false, tmst(2)));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(state(2), QStringLiteral("602|.T.|") + today());
    EXPECT_EQ(mark(2), QString());
}
