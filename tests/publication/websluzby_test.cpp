// The system's helper-service adapters (publication, withdrawal, business register, update
// check, archive) over a loopback gateway, with the office's settings, database and shell.

#include "addressbook/ObchodnyRegister.h"
#include "core/Connect.h"
#include "core/Funkcie.h"
#include "core/KlucHesiel.h"
#include "core/PomocneSluzby.h"
#include "core/Shell.h"
#include "platform/gui/testing.h"
#include "platform/rt/crypt.h"
#include "platform/rt/seal.h"
#include "platform/services/loopback_server.h"
#include "platform/sql/sql.h"
#include "publication/WebSluzby.h"
#include "publication_fixture.h"
#include "support/opened_documents.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

class WebSluzbyTest : public PublicationFixture {
protected:
    bool withDemoData() const override { return false; }

    // The workstation's key of the stored passwords, and the database logins of the archive
    // and of the orders PDF as an office keeps them (the passwords scrambled under the key).
    const QString kluc = QStringLiteral("Kluc uradu");
    void SetUp() override
    {
        PublicationFixture::SetUp();
        if (HasFatalFailure())
            return;
        g_objednavkyIni.insert(QStringLiteral("KLUC_HESIEL"), kluc);
        // The office keeps the passwords below in the older form: this workstation is the one
        // its administrator asked to move them to seals.
        g_objednavkyIni.insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
        // The documents these tests send lie in the working folder: it is the workstation's
        // folder of attachments.
        g_objednavkyIni.insert(QStringLiteral("PRILOHY"), folder());
        for (const auto &[kod, hodnota] : {std::pair{"DMS_LOGIN", QStringLiteral("qj")},
                                           std::pair{"DMS_HESLO", rt::crypt(QStringLiteral("Db-Heslo-9"), kluc)},
                                           std::pair{"PDF_LOGIN", QStringLiteral("sa")},
                                           std::pair{"PDF_HESLO", rt::crypt(QStringLiteral("Pdf-Heslo-3"), kluc)}})
            exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('%1', ").arg(QLatin1String(kod))
                 + sql::quote(hodnota) + u')');
    }
    void TearDown() override
    {
        g_objednavkyIni.remove(QStringLiteral("KLUC_HESIEL"));
        g_objednavkyIni.remove(QStringLiteral("PRESUN_STARYCH_HESIEL"));
        g_objednavkyIni.remove(QStringLiteral("SLUZBY_SERVERY"));
        PublicationFixture::TearDown();
    }

    static QJsonObject body(const LoopbackServer &server, int index = 0)
    {
        return QJsonDocument::fromJson(server.received().value(index).body).object();
    }

    // The 19 publication values of an order.
    QVariantList hodnoty(qint64 id, const QVariant &dph = QStringLiteral("T"), const QString &scan = QString()) const
    {
        return {id, 42, QStringLiteral("10.03.2021"), QStringLiteral("24.03.2021"), QStringLiteral("Kancelárske potreby"),
                QStringLiteral("31322832"), QStringLiteral("Papier, s.r.o."), QStringLiteral("Hlavná 12,811 01 Mesto"),
                123.45, QStringLiteral("pozn."), scan, dph, QStringLiteral("Z-7/2021"), QStringLiteral("Novák"),
                QStringLiteral("Hlavná 12"), QStringLiteral("811 01"), QStringLiteral("Mesto"),
                QStringLiteral("Predmet"), QStringLiteral("12.03.2021")};
    }

    std::vector<QString> boxes() const { return presenter_->captionsAndTexts(); }
};

} // namespace

TEST_F(WebSluzbyTest, TheNewerProviderGetsTheOrderWithItsScanAndGivesTheIdentifier)
{
    ASSERT_TRUE(writeFile(QStringLiteral("sken.pdf"), "%PDF"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}});
    G_ZVER_URL = server.url(QStringLiteral("/register"));

    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0, QStringLiteral("T"), filePath(QStringLiteral("sken.pdf")))), 9001);
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received().first().headers.value("authorization"), "Basic " + QByteArray("obec:Zver-Heslo-1").toBase64());
    const QJsonObject sent = body(server);
    EXPECT_EQ(sent.value("number").toInt(), 42);
    EXPECT_EQ(sent.value("identifier").toInt(), 0);
    EXPECT_EQ(sent.value("vatIncluded"), QJsonValue(false)); // "T": amounts without VAT
    EXPECT_EQ(sent.value("issueDate").toString(), QStringLiteral("10.03.2021"));
    EXPECT_EQ(sent.value("street").toString(), QStringLiteral("Hlavná 12"));
    EXPECT_EQ(sent.value("country").toString(), QStringLiteral("SR"));
    EXPECT_EQ(sent.value("scan").toObject().value("name").toString(), QStringLiteral("sken.pdf"));
    // Values 18 and 19 and the change do not reach the newer provider's first publication.
    EXPECT_FALSE(sent.contains("subject"));
    EXPECT_FALSE(sent.contains("storedPublicationDate"));
    EXPECT_FALSE(sent.contains("changedBy"));
}

TEST_F(WebSluzbyTest, ARepublicationCarriesTheUsersNameAndNoScan)
{
    exec(QStringLiteral("insert into fin_kody (KOD, MENO) values ('NOVAK', 'Ján Novák ')"));
    LoopbackServer server({{200, R"({"ok":true,"identifier":77})"}});
    G_ZVER_URL = server.url();
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(77, false, QStringLiteral("c:\\tlac\\sken.pdf"))), 77);
    const QJsonObject sent = body(server);
    EXPECT_EQ(sent.value("changedBy").toString(), QStringLiteral("Ján Novák"));
    EXPECT_EQ(sent.value("changeReason").toString(), QStringLiteral("Oprava"));
    EXPECT_FALSE(sent.contains("scan"));
    EXPECT_TRUE(sent.value("vatIncluded").isNull()); // the order forms' logical: no mark
}

TEST_F(WebSluzbyTest, TheOlderProviderGetsSubjectAndStoredDateOnlyWithItsNewerInterface)
{
    struct Case {
        QDate libraryDate;
        bool withSubject;
    };
    for (const Case &c : {Case{QDate(2021, 4, 1), true}, Case{QDate(2021, 3, 31), false}, Case{QDate(), false}}) {
        LoopbackServer server({{200, R"({"ok":true,"identifier":5})"}});
        G_ZVER_URL = server.url();
        G_PUBLICATION_CHANNEL = QStringLiteral("KorVat");
        G_OLD_HELPER_DLL_DATE = c.libraryDate;
        EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0, QStringLiteral("F"))), 5);
        const QJsonObject sent = body(server);
        EXPECT_EQ(sent.value("provider").toString(), QStringLiteral("korvat"));
        EXPECT_EQ(sent.value("vatIncluded"), QJsonValue(true));
        EXPECT_EQ(sent.value("address").toString(), QStringLiteral("Hlavná 12,811 01 Mesto"));
        EXPECT_EQ(sent.value("contract").toString(), QStringLiteral("Z-7/2021"));
        EXPECT_EQ(sent.contains("subject"), c.withSubject);
        EXPECT_EQ(sent.value("storedPublicationDate").toString(), c.withSubject ? QStringLiteral("12.03.2021") : QString());
    }
}

TEST_F(WebSluzbyTest, APublicationThatFailsIsShownAndGivesZero)
{
    struct Case {
        QString url;
        QByteArray answer;
        QString text;
    };
    LoopbackServer server({{200, R"({"ok":false,"error":"Neplatné IČO dodávateľa"})"}});
    // A port of this computer where nothing listens, which the workstation names.
    const quint16 zatvoreny = closedLoopbackPort();
    NamedTestServers::pridaj(QStringLiteral("SLUZBY_SERVERY"), zatvoreny);
    const QList<Case> cases = {
        {QString(), {}, QStringLiteral("Adresa služby nie je zadaná")},
        {QStringLiteral("http://register.example.sk/"), {}, QStringLiteral("musí začínať https://")},
        {server.url(), {}, QStringLiteral("Neplatné IČO dodávateľa")},
        {QStringLiteral("http://127.0.0.1:%1/").arg(zatvoreny), {}, QStringLiteral("spojenie bolo odmietnuté")},
    };
    for (const Case &c : cases) {
        presenter_->clear();
        G_ZVER_URL = c.url;
        EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
        ASSERT_EQ(presenter_->boxes().size(), 1u) << c.url.toStdString();
        EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Zverejnenie objednávky - chyba"));
        EXPECT_TRUE(presenter_->boxes().front().text.contains(c.text)) << presenter_->boxes().front().text.toStdString();
        EXPECT_FALSE(presenter_->boxes().front().text.contains(G_PUBLICATION_PASSWORD));
    }
}

TEST_F(WebSluzbyTest, AServiceCallShowsTheWaitWindowAndTheClerkCanStopWaiting)
{
    // The register takes the request and never answers: the wait window names the service,
    // keeps the input from the other windows, and its button ends the wait; the order is
    // told as possibly published (its outcome unknown), and nothing is sent again.
    LoopbackServer server(QList<CannedAnswer>{CannedAnswer(200, {}, true)});
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    registrujWebSluzby();
    QString shownAddress;
    bool modal = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (server.received().isEmpty())
            return; // the request is still on its way
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *okno = qobject_cast<CAKANIESLUZBY *>(w);
            if (!okno || !okno->isVisible())
                continue;
            poll.stop();
            shownAddress = okno->adresa();
            modal = okno->windowModality() == Qt::ApplicationModal;
            gui::testing::click((*okno)[QStringLiteral("PRERUSIT")]);
        }
    });
    poll.start();
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), -1);
    poll.stop();
    services::setCallWaiter(nullptr);
    EXPECT_TRUE(shownAddress.startsWith(server.url(QStringLiteral("/register")))) << shownAddress.toStdString();
    EXPECT_TRUE(modal);
    EXPECT_EQ(server.received().size(), 1);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_TRUE(presenter_->boxes().front().text.contains(QStringLiteral("bolo prerušené")))
        << presenter_->boxes().front().text.toStdString();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *okno = qobject_cast<CAKANIESLUZBY *>(w);
        EXPECT_FALSE(okno && okno->isVisible());
    }
}

TEST_F(WebSluzbyTest, AWithdrawalIsDoneQuietlyAndARefusalIsShown)
{
    LoopbackServer server({{200, R"({"ok":true})"}, {200, R"({"ok":false,"error":"Zverejnenie neexistuje"})"}});
    G_ZVER_URL = server.url();
    EXPECT_TRUE(ZRUSENIEZVEREJNENIAOBJEDNAVKY(9001));
    EXPECT_EQ(body(server).value("identifier").toInt(), 9001);
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(ZRUSENIEZVEREJNENIAOBJEDNAVKY(9001));
    EXPECT_EQ(boxes(), std::vector<QString>{QStringLiteral("Zrušenie zverejnenia objednavky - Chyba: Zverejnenie neexistuje")});
}

TEST_F(WebSluzbyTest, TheBusinessRegisterGivesTheLastHitWithItsExtract)
{
    LoopbackServer server({
        {200, R"({"ok":true,"hits":[{"id":"1","OBCHODNEMENO":"Stará"},{"id":"2","ICO":"31322832","OBCHODNEMENO":"Papier"}]})"},
        {200, R"({"ok":true,"entry":{"SIDLO_ULICA":"Hlavná","SIDLO_PSC":"811 01","SIDLO_MESTO":"Mesto"}})"},
    });
    gateway(server);
    const auto entry = ORSR(QStringLiteral("31322832"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value(QStringLiteral("OBCHODNEMENO")), QStringLiteral("Papier"));
    EXPECT_EQ(entry->value(QStringLiteral("SIDLO_ULICA")), QStringLiteral("Hlavná"));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(server.received()[1].target, "/brana/business-register/extract");
    EXPECT_EQ(body(server, 1).value("id").toString(), QStringLiteral("2"));
}

TEST_F(WebSluzbyTest, AHitWithoutANameIsGivenWithoutTheExtract)
{
    LoopbackServer server({{200, R"({"ok":true,"hits":[{"id":"9","ICO":"1"}]})"}});
    gateway(server);
    const auto entry = ORSR(QStringLiteral("1"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value(QStringLiteral("ICO")), QStringLiteral("1"));
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(WebSluzbyTest, NothingFoundIsSilentButAnUnreachableRegisterIsNamed)
{
    {
        LoopbackServer server({{200, R"({"ok":true,"hits":[]})"}, {200, R"({"ok":false,"error":"IČO neexistuje"})"}});
        gateway(server);
        EXPECT_FALSE(ORSR(QStringLiteral("1")).has_value());
        EXPECT_FALSE(ORSR(QStringLiteral("1")).has_value());
        EXPECT_TRUE(boxes().empty());
    }
    const quint16 zatvoreny = closedLoopbackPort();
    NamedTestServers::pridaj(QStringLiteral("SLUZBY_SERVERY"), zatvoreny);
    exec(QStringLiteral("update paramsam set hodnota='http://127.0.0.1:%1/' where kod='SLUZBY_URL'").arg(zatvoreny));
    EXPECT_FALSE(ORSR(QStringLiteral("1")).has_value());
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Upozornenie"));
    EXPECT_TRUE(presenter_->boxes().front().text.startsWith(QStringLiteral("Obchodný register SR: Spojenie so službou")));
}

TEST_F(WebSluzbyTest, TheUpdateCheckIsRegisteredAndLeavesOnlyASignedInstaller)
{
    ASSERT_GE(sodium_init(), 0);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    QByteArray signature(crypto_sign_BYTES, '\0');
    const QByteArray signedText = services::signedUpdate(QStringLiteral("objednavka"), QStringLiteral("2022.0101"), "MZ");
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(signedText.constData()), quint64(signedText.size()), secretKey);
    const QByteArray answer = R"({"ok":true,"newer":true,"version":"2022.0101","signature":")" + signature.toBase64()
                              + R"(","installer":{"name":"x.exe","data":")" + QByteArray("MZ").toBase64() + "\"}}";
    LoopbackServer server({{200, answer}, {200, answer}, {200, answer}});
    gateway(server);
    rozsirenia().VERSIONCHECK = nullptr;
    registrujWebSluzby();
    ASSERT_TRUE(bool(rozsirenia().VERSIONCHECK));

    const QString keyText = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toBase64());
    const QString keepKeyFile = suborKlucaAktualizacie();
    suborKlucaAktualizacie() = filePath(QStringLiteral("aktualizacia.pub"));
    int asked = 0;
    const auto yes = [&] { return ++asked > 0; };

    // The key the program ships with is the only one: a key written into the office's
    // parameters (as whoever can write the database could) is not read, and nothing is kept.
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('AKTUALIZACIA_KLUC', %1)").arg(sql::quote(keyText)));
    EXPECT_FALSE(rozsirenia().VERSIONCHECK(QStringLiteral("objednavka"), QStringLiteral("2021.1209"), folder(), yes));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("objednavka.exe"))));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes().front().startsWith(QStringLiteral("Kontrola verzie programu - chyba: Nová verzia programu sa nenainštaluje")))
        << boxes().front().toStdString();

    // With the program's key: verified, and written only once the user said yes.
    ASSERT_TRUE(writeFile(QStringLiteral("aktualizacia.pub"), keyText.toLatin1()));
    EXPECT_FALSE(rozsirenia().VERSIONCHECK(QStringLiteral("objednavka"), QStringLiteral("2021.1209"), folder(),
                                           [] { return false; }));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("objednavka.exe"))));
    EXPECT_TRUE(rozsirenia().VERSIONCHECK(QStringLiteral("objednavka"), QStringLiteral("2021.1209"), folder(), yes));
    rozsirenia().VERSIONCHECK = nullptr;
    suborKlucaAktualizacie() = keepKeyFile;
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(filePath(QStringLiteral("objednavka.exe"))));
    EXPECT_EQ(body(server).value("version").toString(), QStringLiteral("2021.1209"));
}

TEST_F(WebSluzbyTest, AnUpdateCheckWithoutAGatewaySaysSoAndStartUpGoesOn)
{
    EXPECT_FALSE(VERSIONCHECK(QStringLiteral("objednavka"), QStringLiteral("2021.1209")));
    EXPECT_EQ(boxes(), std::vector<QString>{QStringLiteral("Kontrola verzie programu - chyba: Adresa služby nie je zadaná")});
}

TEST_F(WebSluzbyTest, TheArchiveStoresTheDocumentWithItsMetadataRow)
{
    ASSERT_TRUE(writeFile(QStringLiteral("objednavka_00042.docx"), "PK"));
    LoopbackServer server({{200, R"({"ok":true,"id":314})"}});
    gateway(server);
    const int id = WS_ZAPISDODMS(QStringLiteral("12 Mar 2021 10:00:00:000"), 42, QStringLiteral("NOVAK"),
                                 filePath(QStringLiteral("objednavka_00042.docx")), QStringLiteral("položková"),
                                 QStringLiteral("Papier"), QStringLiteral("Kancelária"), QStringLiteral("pozn."),
                                 QStringLiteral("Novák"), QStringLiteral("Horváth"), QStringLiteral("Papier, s.r.o."),
                                 123.45, 17);
    EXPECT_EQ(id, 314);
    EXPECT_TRUE(boxes().empty());
    const QJsonObject sent = body(server);
    EXPECT_EQ(server.received().first().target, "/brana/archive/store");
    EXPECT_EQ(sent.value("user").toString(), QStringLiteral("NOVAK"));
    const QJsonObject connection = sent.value("connection").toObject();
    EXPECT_EQ(connection.value("alias").toString(), QStringLiteral("Dunobase"));
    EXPECT_EQ(connection.value("database").toString(), accountingDatabase());
    EXPECT_EQ(connection.value("login").toString(), QStringLiteral("qj"));
    const QJsonObject m = sent.value("metadata").toObject();
    EXPECT_EQ(m.value("ID_EXT_APP").toString(), QStringLiteral("12 Mar 2021 10:00:00:000"));
    EXPECT_EQ(m.value("DRUH").toString(), QStringLiteral("Objednávka"));
    EXPECT_EQ(m.value("EVC").toString(), QStringLiteral("42"));
    EXPECT_EQ(m.value("EVC_DOKLAD").toString(), QStringLiteral("%1").arg(QStringLiteral("42"), 20));
    EXPECT_EQ(m.value("ROK").toString(), year());
    EXPECT_DOUBLE_EQ(m.value("SUMA").toDouble(), 123.45);
    EXPECT_EQ(m.value("PRISTUP").toString(), QStringLiteral("READ"));
    EXPECT_EQ(sent.value("file").toObject().value("name").toString(), QStringLiteral("objednavka_00042.docx"));
}

// The archive files a document only from the folders the workstation's INI names (the
// archive root DMS, the attachment folder PRILOHY, the documents' folder), and never the
// program's own settings, keys or databases; a loopback gateway counts the requests.
TEST_F(WebSluzbyTest, NothingLeavesUnasked_TheArchiveFilesNoFileTheWorkstationDoesNotName)
{
    priecinkyStanice();
    LoopbackServer server({{200, R"({"ok":true,"id":314})"}});
    gateway(server);
    const auto uloz = [](const QString &subor) {
        return WS_ZAPISDODMS(QStringLiteral("12 Mar 2021 10:00:00:000"), 42, QStringLiteral("NOVAK"), subor,
                             QStringLiteral("položková"), {}, {}, {}, {}, {}, {}, 10, 17);
    };
    for (const QString &subor : odmietnute()) {
        SCOPED_TRACE(subor.toStdString());
        presenter_->clear();
        const QString cesta = filePath(subor);
        EXPECT_EQ(uloz(cesta), -1);
        EXPECT_TRUE(server.received().isEmpty());
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Zápis do archívu dokumentov - chyba: Objednávka č. 42: Súbor ")
                                          + QDir::toNativeSeparators(cesta)))
            << boxes()[0].toStdString();
    }
    // The case beside them: the document in the archive goes.
    presenter_->clear();
    EXPECT_EQ(uloz(filePath(QStringLiteral("archiv/zmluva.pdf"))), 314);
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(WebSluzbyTest, AStoredDocumentWhoseVersionMarkFailsIsStillStored)
{
    ASSERT_TRUE(writeFile(QStringLiteral("objednavka_00042.docx"), "PK"));
    // The version column cannot be written: the archive has stored the document already.
    ASSERT_TRUE(exec(QStringLiteral("alter table ") + accountingDatabase() + QStringLiteral(".dbo.DMS_METADATA drop column verzia")));
    LoopbackServer server({{200, R"({"ok":true,"id":314})"}});
    gateway(server);
    EXPECT_EQ(WS_ZAPISDODMS(QStringLiteral("12 Mar 2021 10:00:00:000"), 42, QStringLiteral("NOVAK"),
                            filePath(QStringLiteral("objednavka_00042.docx")), QStringLiteral("položková"), {}, {}, {}, {}, {},
                            {}, 10, 17),
              314);
    EXPECT_EQ(server.received().size(), 1);
    // The failed update was said.
    EXPECT_FALSE(presenter_->boxes().empty());
}

TEST_F(WebSluzbyTest, AnArchiveStoreThatFailsGivesMinusOne)
{
    ASSERT_TRUE(writeFile(QStringLiteral("a.docx")));
    LoopbackServer server({{200, R"({"ok":false,"error":"Súbor sa nepodarilo uložiť"})"}});
    gateway(server);
    EXPECT_EQ(WS_ZAPISDODMS(QStringLiteral("t"), 42, QStringLiteral("NOVAK"), filePath(QStringLiteral("a.docx")),
                            QStringLiteral("textová"), {}, {}, {}, {}, {}, {}, 0, 0),
              -1);
    ASSERT_EQ(presenter_->boxes().size(), 1u);
    EXPECT_EQ(presenter_->boxes().front().caption, QStringLiteral("Zápis do archívu dokumentov - chyba"));
    EXPECT_EQ(presenter_->boxes().front().text, QStringLiteral("Súbor sa nepodarilo uložiť"));
}

TEST_F(WebSluzbyTest, TheOrdersPdfSendsTheQueryWithTheDatabaseSettings)
{
    // The PDF the service refuses is not shown; the request carries the installation's
    // database, whose login is a setting with the value it always had.
    LoopbackServer server({{200, R"({"ok":false,"error":"Žiadne objednávky v období"})"}});
    gateway(server);
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('PDF_SERVER', 'SRV\\SQL')"));
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("127.0.0.1:%1 srv").arg(server.port()));
    DARARE2008SLUZBAOBJEDNAVKY(QStringLiteral("select * from objednavky2021"), QStringLiteral("01.01.2021"),
                               QStringLiteral("31.01.2021"), false);
    EXPECT_EQ(boxes(), std::vector<QString>{QStringLiteral("Zoznam objednávok v PDF - chyba: Žiadne objednávky v období")});
    const QJsonObject sent = body(server);
    EXPECT_EQ(server.received().first().target, "/brana/orders-pdf/make");
    EXPECT_EQ(sent.value("query").toString(), QStringLiteral("select * from objednavky2021"));
    EXPECT_EQ(sent.value("flag"), QJsonValue(false));
    const QJsonObject connection = sent.value("connection").toObject();
    EXPECT_EQ(connection.value("server").toString(), QStringLiteral("SRV\\SQL"));
    EXPECT_EQ(connection.value("database").toString(), QStringLiteral("dunobase_lindavka"));
    EXPECT_EQ(connection.value("login").toString(), QStringLiteral("sa"));
}

TEST_F(WebSluzbyTest, TheArchiveShowAsksForTheDocumentOnTheConfiguredServer)
{
    // At the Lomnava installation the server is the parameter NAZOV_SERVERA.
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('NAZOV_SERVERA', ' SRV\\DMS ')"));
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("127.0.0.1 srv"));
    LoopbackServer server({{200, R"({"ok":false,"error":"Dokument 314 neexistuje"})"}});
    gateway(server);
    EXPECT_TRUE(WS_ZOBRAZDMS(314));
    EXPECT_EQ(boxes(), std::vector<QString>{QStringLiteral("Zobrazenie dokumentu z archívu - chyba: Dokument 314 neexistuje")});
    EXPECT_EQ(server.received().first().target, "/brana/archive/fetch");
    EXPECT_EQ(body(server).value("id").toInt(), 314);
    EXPECT_EQ(body(server).value("connection").toObject().value("server").toString(), QStringLiteral("SRV\\DMS"));
}

TEST_F(WebSluzbyTest, TheArchiveWithoutAGatewaySaysSo)
{
    EXPECT_FALSE(WS_ZOBRAZDMS(314));
    EXPECT_EQ(WS_ZAPISDODMS(QStringLiteral("t"), 42, {}, filePath(QStringLiteral("a.docx")), {}, {}, {}, {}, {}, {},
                            {}, 0, 0),
              -1);
    EXPECT_EQ(boxes(), (std::vector<QString>{QStringLiteral("Archív dokumentov - chyba: Adresa služby nie je zadaná"),
                                             QStringLiteral("Archív dokumentov - chyba: Adresa služby nie je zadaná")}));
}

TEST_F(WebSluzbyTest, WithoutTheirLoginSettingsTheArchiveAndThePdfAreRefused)
{
    // The office's settings carry the logins; the program holds none of its own.
    exec(QStringLiteral("delete from PARAMSAM where KOD in ('DMS_HESLO','PDF_LOGIN')"));
    LoopbackServer server({{200, R"({"ok":true,"id":1})"}});
    gateway(server);
    EXPECT_FALSE(WS_ZOBRAZDMS(314));
    DARARE2008SLUZBAOBJEDNAVKY(QStringLiteral("select * from objednavky2021"), QStringLiteral("01.01.2021"),
                               QStringLiteral("31.01.2021"), false);
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_EQ(boxes(), (std::vector<QString>{
                           QStringLiteral("Zobrazenie dokumentu z archívu - chyba: Nie je nastavené prihlásenie k databáze (parametre DMS_LOGIN a DMS_HESLO)"),
                           QStringLiteral("Zoznam objednávok v PDF - chyba: Nie je nastavené prihlásenie k databáze "
                                          "(parametre PDF_LOGIN a PDF_HESLO)")}));
}

TEST_F(WebSluzbyTest, TheServicesPasswordsAreReadWithTheWorkstationsKeyAndWithoutOneNoCallGoes)
{
    // The gateway's password stored scrambled, as the parameter table keeps it.
    const auto ulozHeslo = [this](const char *kod, const QString &heslo) {
        exec(QStringLiteral("delete from paramsam where kod='%1'").arg(QLatin1String(kod)));
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('%1', ").arg(QLatin1String(kod))
             + sql::quote(rt::crypt(heslo, kluc)) + u')');
    };
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SLUZBY_MENO', 'brana')"));
    ulozHeslo("SLUZBY_HESLO", QStringLiteral("Brana-Heslo-2"));
    {
        LoopbackServer server({{200, R"({"ok":false,"error":"Dokument 314 neexistuje"})"}});
        gateway(server);
        EXPECT_TRUE(WS_ZOBRAZDMS(314));
        ASSERT_EQ(server.received().size(), 1);
        EXPECT_EQ(server.received().first().headers.value("authorization"),
                  "Basic " + QByteArray("brana:Brana-Heslo-2").toBase64());
        exec(QStringLiteral("delete from paramsam where kod='SLUZBY_URL'"));
    }

    // No key in objednavky.ini: a key row in the office's parameters (where whoever reads the
    // passwords reads it too) is not taken, and the program has no key of its own.
    g_objednavkyIni.remove(QStringLiteral("KLUC_HESIEL"));
    exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('KLUC_HESIEL', ") + sql::quote(kluc) + u')');
    ulozHeslo("ZVER_HESLO", QStringLiteral("Zver-Heslo-1"));
    presenter_->clear();
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}});
    gateway(server);
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    EXPECT_FALSE(WS_ZOBRAZDMS(314));
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
    EXPECT_TRUE(server.received().isEmpty());
    const std::vector<QString> shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Archív dokumentov - chyba: Nie je nastavený kľúč uložených hesiel KLUC_HESIEL")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("SLUZBY_HESLO")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Zverejnenie objednávky - chyba: Nie je nastavený kľúč")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("ZVER_HESLO")));
    for (const QString &b : shown)
        EXPECT_FALSE(b.contains(QStringLiteral("Heslo-"))) << b.toStdString();
}

TEST_F(WebSluzbyTest, AnArchivedFileIsShownOnlyWhenItIsADocument)
{
    // What the archive sends is written under the name it gives; only a document is handed
    // to the desktop, never a desktop entry or a script.
    OpenedDocuments opened;
    const QString data = QString::fromLatin1(QByteArray("[Desktop Entry]\nExec=sh\n").toBase64());
    const char *const names[] = {"zmluva.pdf", "zmluva.desktop", "spusti.sh"};
    QList<CannedAnswer> answers;
    for (const char *name : names)
        answers.push_back({200, QStringLiteral(R"({"ok":true,"file":{"name":"%1","data":"%2"}})")
                                    .arg(QLatin1String(name), data)
                                    .toUtf8()});
    LoopbackServer server(answers);
    gateway(server);
    for (const char *name : names) {
        SCOPED_TRACE(name);
        presenter_->clear();
        opened.files.clear();
        EXPECT_TRUE(WS_ZOBRAZDMS(314));
        if (QByteArray(name).endsWith(".pdf")) {
            EXPECT_TRUE(boxes().empty());
            ASSERT_EQ(opened.files.size(), 1);
            EXPECT_TRUE(opened.files[0].endsWith(QLatin1String(name)));
        } else {
            EXPECT_TRUE(opened.files.isEmpty());
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Zobrazenie dokumentu z archívu - chyba: Súbor ")));
            EXPECT_TRUE(boxes()[0].endsWith(QLatin1String(name) +
                                            QStringLiteral(" nie je dokument (program, skript alebo neznámy typ "
                                                           "súboru) - nebude otvorený")));
        }
    }
}

// A document the service sends is written into a new folder of the user's own: a link that
// someone made beforehand in the temporary folder under the usual name leads it nowhere else.
TEST_F(WebSluzbyTest, AFetchedDocumentIsWrittenOnlyIntoItsOwnNewFolder)
{
    const QString temp = filePath(QStringLiteral("tmp"));
    const QString elsewhere = filePath(QStringLiteral("inde"));
    ASSERT_TRUE(QDir().mkpath(temp) && QDir().mkpath(elsewhere));
    for (const char *name : {"objednavky-dms", "objednavky-pdf"})
        ASSERT_TRUE(QFile::link(elsewhere, QDir(temp).filePath(QString::fromLatin1(name))));
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    const QByteArray file = R"({"ok":true,"file":{"name":"dokument.pdf","data":"JVBERi0xLjQ="}})";
    LoopbackServer server({{200, file}, {200, file}});
    gateway(server);
    OpenedDocuments opened;
    EXPECT_TRUE(WS_ZOBRAZDMS(314));
    DARARE2008SLUZBAOBJEDNAVKY(QStringLiteral("select * from objednavky2021"), QStringLiteral("01.01.2021"),
                               QStringLiteral("31.01.2021"), false);
    qputenv("TMPDIR", savedTemp);
    EXPECT_TRUE(boxes().empty()) << boxes().front().toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    ASSERT_EQ(opened.files.size(), 2);
    for (const QString &path : opened.files) {
        const QFileInfo info(path);
        const QString folder = info.dir().dirName();
        EXPECT_TRUE(folder.startsWith(QStringLiteral("objednavky-"))) << path.toStdString();
        EXPECT_NE(folder, QStringLiteral("objednavky-dms"));
        EXPECT_NE(folder, QStringLiteral("objednavky-pdf"));
        EXPECT_EQ(QFileInfo(info.dir().path()).dir().canonicalPath(), QFileInfo(temp).canonicalFilePath()) << path.toStdString();
        EXPECT_FALSE(QFileInfo(info.dir().path()).isSymLink()) << path.toStdString();
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(written.readAll(), QByteArray("%PDF-1.4"));
    }
}

// The services' address is a row of the office database; the workstation's own INI names the
// hosts its logins may go to. An address only the database chose gets no request with the
// password, whichever service is called.
TEST_F(WebSluzbyTest, AServicesHostOnlyTheDatabaseNamesGetsNoPassword)
{
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SLUZBY_MENO', 'brana')"));
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('SLUZBY_HESLO', ")
         + sql::quote(rt::crypt(QStringLiteral("Brana-Heslo-2"), kluc)) + u')');
    G_PUBLICATION_LOGIN = QStringLiteral("zver");
    G_PUBLICATION_PASSWORD = QStringLiteral("Zver-Heslo-1");
    LoopbackServer server({{200, R"({"ok":true,"identifier":9001,"hits":[]})"}});
    gateway(server); // http://127.0.0.1:port/brana, as a database writer set it
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("sluzby.urad.sk, localhost, 127.0.0.1"));
    EXPECT_FALSE(WS_ZOBRAZDMS(314));
    EXPECT_FALSE(ORSR(QStringLiteral("31322832")).has_value());
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
    EXPECT_FALSE(ZRUSENIEZVEREJNENIAOBJEDNAVKY(9001));
    for (const ReceivedRequest &r : server.received()) {
        EXPECT_FALSE(r.headers.contains("authorization")) << r.target.toStdString();
        EXPECT_FALSE(r.body.contains("Heslo")) << r.target.toStdString();
    }
    const std::vector<QString> shown = boxes();
    ASSERT_EQ(shown.size(), 4u);
    for (const QString &b : shown)
        EXPECT_TRUE(b.contains(QStringLiteral("Server 127.0.0.1:%1 nie je uvedený v nastavení SLUZBY_SERVERY").arg(server.port())))
            << b.toStdString();

    // Once the workstation names the host, the login goes there.
    presenter_->clear();
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("sluzby.urad.sk 127.0.0.1:%1").arg(server.port()));
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 9001);
    EXPECT_TRUE(WS_ZOBRAZDMS(314));
    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(server.received()[1].headers.value("authorization"), "Basic " + QByteArray("brana:Brana-Heslo-2").toBase64());
    g_objednavkyIni.remove(QStringLiteral("SLUZBY_SERVERY"));
}

// Other secrets the office database could send elsewhere: the proxy's login goes only to a
// proxy host the workstation names, and the archive's and the PDF's database logins only for
// an SQL server it names or is connected to. No request carries a password the database
// directed to another host; once the workstation names the hosts, the calls go.
TEST_F(WebSluzbyTest, TheProxyAndTheDatabasesLoginsGoOnlyToHostsTheWorkstationNames)
{
    G_PUBLICATION_LOGIN = QStringLiteral("zver");
    G_PUBLICATION_PASSWORD = QStringLiteral("Zver-Heslo-1");
    LoopbackServer server({{200, R"({"ok":false,"error":"Nič"})"}, {200, R"({"ok":false,"error":"Nič"})"},
                           {200, R"({"ok":false,"error":"Nič"})"}});
    gateway(server);
    G_ZVER_URL = server.url(QStringLiteral("/register"));
    G_OFFICE_NAME = QStringLiteral("Lomnava");
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('NAZOV_SERVERA', 'sql.cudzi.sk\\DMS')"));
    exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('PDF_SERVER', 'tcp:zly.server.sk,1433')"));
    const QString pdfQuery = QStringLiteral("select * from objednavky2021");
    auto callAll = [&] {
        presenter_->clear();
        WS_ZOBRAZDMS(314);
        DARARE2008SLUZBAOBJEDNAVKY(pdfQuery, QStringLiteral("01.01.2021"), QStringLiteral("31.01.2021"), false);
        ZVEREJNENIEOBJEDNAVKY(hodnoty(0));
        return boxes();
    };

    // The proxy with its login, on a host only the database names: nothing goes anywhere.
    G_PUBLICATION_PROXY_DEFAULT = false;
    G_PUBLICATION_PROXY_URL = QStringLiteral("http://proxy.cudzi.sk:3128");
    G_PUBLICATION_PROXY_LOGIN = QStringLiteral("proxy");
    G_PUBLICATION_PROXY_PASSWORD = QStringLiteral("Proxy-Heslo-4");
    for (const QString &b : callAll())
        EXPECT_TRUE(b.contains(QStringLiteral("Server proxy.cudzi.sk:3128 nie je uvedený v nastavení SLUZBY_SERVERY"))) << b.toStdString();
    EXPECT_TRUE(server.received().isEmpty());

    // Without the proxy, the archive's and the PDF's servers are the database's choice.
    G_PUBLICATION_PROXY_URL.clear();
    EXPECT_EQ(callAll(), (std::vector<QString>{
                             QStringLiteral("Zobrazenie dokumentu z archívu - chyba: Server sql.cudzi.sk nie je uvedený v nastavení SLUZBY_SERVERY tejto "
                                            "stanice (objednavky.ini, pri štarte s uziv.ini PARAMEUR.INI), prihlasovacie "
                                            "údaje sa mu neposielajú"),
                             QStringLiteral("Zoznam objednávok v PDF - chyba: Server zly.server.sk nie je uvedený v "
                                            "nastavení SLUZBY_SERVERY tejto stanice (objednavky.ini, pri štarte s uziv.ini "
                                            "PARAMEUR.INI), prihlasovacie údaje sa mu neposielajú"),
                             QStringLiteral("Zverejnenie objednávky - chyba: Nič")}));
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received()[0].target, "/register/publication/publish");
    for (const ReceivedRequest &r : server.received()) {
        EXPECT_FALSE(r.body.contains("Db-Heslo-9")) << r.target.toStdString();
        EXPECT_FALSE(r.body.contains("Pdf-Heslo-3")) << r.target.toStdString();
        EXPECT_FALSE(r.body.contains("Proxy-Heslo-4")) << r.target.toStdString();
    }

    // The workstation names the hosts: the archive and the PDF get their logins.
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("127.0.0.1:%1, sql.cudzi.sk; zly.server.sk").arg(server.port()));
    EXPECT_EQ(callAll(), (std::vector<QString>{QStringLiteral("Zobrazenie dokumentu z archívu - chyba: Nič"),
                                              QStringLiteral("Zoznam objednávok v PDF - chyba: Nič"),
                                              QStringLiteral("Zverejnenie objednávky - chyba: Nič")}));
    ASSERT_EQ(server.received().size(), 4);
    EXPECT_EQ(body(server, 1).value("connection").toObject().value("password").toString(), QStringLiteral("Db-Heslo-9"));
    EXPECT_EQ(body(server, 2).value("connection").toObject().value("password").toString(), QStringLiteral("Pdf-Heslo-3"));
    G_PUBLICATION_PROXY_LOGIN.clear();
    G_PUBLICATION_PROXY_PASSWORD.clear();
}

// The SQL server a database login goes to is read in every form the server's ODBC driver
// takes, and the login goes only where the workstation says (SLUZBY_SERVERY names the gateway
// and srv.urad.sk here, this computer as localhost): each name below, set by a database writer
// as the orders PDF's or the archive's server, either reaches the gateway with its login or
// is refused with a message naming the host, or, unreadable, the name itself.
TEST_F(WebSluzbyTest, EveryFormOfAnSqlServersNameIsReadAndOnlyANamedHostGetsTheLogin)
{
    struct Pripad {
        const char *server;
        const char *host; // the host the login would go to; nullptr: the name cannot be read
        bool posle;
    };
    const Pripad pripady[] = {
        {"srv.urad.sk", "srv.urad.sk", true},
        {"SRV.urad.sk\\SQL2019", "srv.urad.sk", true},
        {"srv.urad.sk,1433", "srv.urad.sk", true},
        {"tcp:srv.urad.sk\\SQL,1433", "srv.urad.sk", true},
        {"admin:srv.urad.sk", "srv.urad.sk", true},
        {"lpc:srv.urad.sk", "srv.urad.sk", true},
        {"np:\\\\srv.urad.sk\\pipe\\sql\\query", "srv.urad.sk", true},
        {"\\\\srv.urad.sk\\pipe\\MSSQL$SQL\\sql\\query", "srv.urad.sk", true},
        {"(local)", "localhost", true},
        {".\\SQLEXPRESS", "localhost", true},
        {",1433", "localhost", true},
        {"tcp:,1433", "localhost", true},
        {"np:\\\\.\\pipe\\sql\\query", "localhost", true},
        {"zly.server.sk", "zly.server.sk", false},
        {"tcp:zly.server.sk,1433", "zly.server.sk", false},
        {"\\\\zly.server.sk\\pipe\\sql\\query", "zly.server.sk", false},
        {"np:\\\\zly.server.sk\\pipe\\sql\\query", "zly.server.sk", false},
        {"lpc:zly.server.sk\\SQL", "zly.server.sk", false},
        {"[fe80::1],1433", "fe80::1", false},
        {"10.0.0.7\\SQL", "10.0.0.7", false},
        {",zly.server.sk", nullptr, false},
        {"tcp:,zly.server.sk", nullptr, false},
        {"srv.urad.sk,zly.server.sk", nullptr, false},
        {"srv.urad.sk;Server=zly.server.sk", nullptr, false},
        {"via:srv.urad.sk", nullptr, false},
        {"srv.urad.sk,70000", nullptr, false},
        {"\\\\srv.urad.sk\\zdielane\\x", nullptr, false},
        {"np:srv.urad.sk\\SQL\\navyse", nullptr, false},
        {"zly.server.sk:1433", nullptr, false},
        {"srv.urad.sk,1500", "srv.urad.sk:1500", false}, // "srv.urad.sk" names the usual port only
        {"http://zly.server.sk", nullptr, false},
        {"\\SQL", nullptr, false},
    };
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("127.0.0.1 srv.urad.sk localhost"));
    LoopbackServer server({{200, R"({"ok":false,"error":"Nič"})"}});
    gateway(server);
    G_OFFICE_NAME = QStringLiteral("Lomnava"); // the archive's server is the parameter NAZOV_SERVERA
    int poslane = 0;
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.server);
        exec(QStringLiteral("delete from paramsam where kod in ('PDF_SERVER', 'NAZOV_SERVERA')"));
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('PDF_SERVER', ") + sql::quote(QString::fromUtf8(p.server)) + u')');
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('NAZOV_SERVERA', ") + sql::quote(QString::fromUtf8(p.server)) + u')');
        presenter_->clear();
        DARARE2008SLUZBAOBJEDNAVKY(QStringLiteral("select * from objednavky2021"), QStringLiteral("01.01.2021"),
                                   QStringLiteral("31.01.2021"), false);
        WS_ZOBRAZDMS(314);
        const std::vector<QString> shown = boxes();
        ASSERT_EQ(shown.size(), 2u);
        if (p.posle) {
            poslane += 2;
            ASSERT_EQ(server.received().size(), poslane);
            EXPECT_EQ(body(server, poslane - 2).value("connection").toObject().value("password").toString(), QStringLiteral("Pdf-Heslo-3"));
            EXPECT_EQ(body(server, poslane - 1).value("connection").toObject().value("password").toString(), QStringLiteral("Db-Heslo-9"));
            EXPECT_EQ(body(server, poslane - 1).value("connection").toObject().value("server").toString(), QString::fromUtf8(p.server));
            continue;
        }
        EXPECT_EQ(server.received().size(), poslane);
        const QString sprava = p.host ? QStringLiteral("Server %1 nie je uvedený v nastavení SLUZBY_SERVERY").arg(QLatin1String(p.host))
                                      : QStringLiteral("Názov servera SQL %1 sa nedá prečítať, prihlasovacie údaje sa mu neposielajú")
                                            .arg(QString::fromUtf8(p.server));
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Zoznam objednávok v PDF - chyba: ") + sprava)) << shown[0].toStdString();
        EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Zobrazenie dokumentu z archívu - chyba: ") + sprava)) << shown[1].toStdString();
    }
}

// The SQL server the workstation is connected to gets a database login without being listed,
// but only on the instance and port the connection uses: another port or instance of that
// machine is whoever listens there, and must be named in SLUZBY_SERVERY like any host (here
// only the gateway). Each name below is the archive's or the orders PDF's server as a database
// writer sets it, beside the connection's own name.
TEST_F(WebSluzbyTest, TheDatabasesServerGetsALoginOnlyOnItsPort)
{
    struct Pripad {
        const char *pripojeny; // the connection's server
        const char *server;    // the name the office database gives
        const char *odmietnuty; // the server the refusal names; nullptr: the login goes
    };
    const Pripad pripady[] = {
        {"srv01", "SRV01,18955", "srv01:18955"},
        {"srv01", "tcp:srv01,1", "srv01:1"},
        {"srv01", "srv01\\SQLEXPRESS", "srv01"},
        {"srv01", "admin:srv01", "srv01"},
        {"srv01", "np:\\\\srv01\\pipe\\sql\\query", "srv01"},
        {"srv01", "srv02", "srv02"},
        {"srv01", "srv01", nullptr},
        {"srv01", "SRV01,1433", nullptr},
        {"srv01", "tcp:srv01,1433", nullptr},
        {"SRV01\\SQLEXPRESS", "srv01\\sqlexpress", nullptr},
        {"SRV01\\SQLEXPRESS", "srv01", "srv01"},
        {"SRV01\\SQLEXPRESS", "srv01\\SQLEXPRESS,1433", "srv01"},
        {"srv01,18955", "tcp:srv01,18955", nullptr},
        {"srv01,18955", "srv01", "srv01"},
    };
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("gateway.urad.sk"));
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(std::string(p.pripojeny) + " / " + p.server);
        const std::optional<QString> problem =
            problemServeraSql(QString::fromUtf8(p.server), QString::fromUtf8(p.pripojeny));
        ASSERT_TRUE(problem.has_value());
        if (!p.odmietnuty) {
            EXPECT_EQ(*problem, QString());
            continue;
        }
        EXPECT_TRUE(problem->startsWith(QStringLiteral("Server %1 nie je uvedený v nastavení SLUZBY_SERVERY")
                                            .arg(QLatin1String(p.odmietnuty))))
            << problem->toStdString();
    }
    // Once the list names the machine's other port, that port gets it too.
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("gateway.urad.sk srv01:18955"));
    EXPECT_EQ(problemServeraSql(QStringLiteral("SRV01,18955"), QStringLiteral("srv01")), QString());
}

// The publication's proxy is two rows of the office database (ZVER_PROXY_URL, ZVER_PROXY_PORT),
// and every request passes through a proxy whole, the logins in it too. Here a database writer
// names its own listener on this computer as the proxy, with no proxy login: whether the
// workstation's list of hosts is empty or names this computer, neither the publication nor the
// business register's lookup through the gateway sends it a byte, and the clerk is told why.
// Once the list names the proxy with its port, the calls go; to the gateway on this computer
// directly, never through a proxy.
TEST_F(WebSluzbyTest, NoDatabaseRowChoosesWhereALoginGoes)
{
    const QByteArray answer = R"({"ok":true,"identifier":9001,"hits":[]})";
    LoopbackServer sluzba({{200, answer}});
    LoopbackServer zapisovatel({{200, answer}});
    gateway(sluzba);
    const std::pair<const char *, QString> riadky[] = {
        {"SLUZBY_MENO", QStringLiteral("brana")},
        {"SLUZBY_HESLO", rt::crypt(QStringLiteral("Brana-Heslo-2"), kluc)},
        {"ZVER_URL", sluzba.url(QStringLiteral("/register"))},
        {"ZVER_MENO", QStringLiteral("zver")},
        {"ZVER_HESLO", rt::crypt(QStringLiteral("Zver-Heslo-1"), kluc)},
        {"ZVER_PROXY_URL", QStringLiteral("127.0.0.1")},
        {"ZVER_PROXY_PORT", QString::number(zapisovatel.port())}};
    for (const auto &[kod, hodnota] : riadky)
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('%1', ").arg(QLatin1String(kod))
             + sql::quote(hodnota) + u')');
    odvodNastavenia({});
    ASSERT_EQ(G_PUBLICATION_PROXY_PORT, zapisovatel.port());

    const QString proxy = QStringLiteral("127.0.0.1:%1").arg(zapisovatel.port());
    // The gateway itself is named with its port: what is refused is the proxy. With no list
    // nothing goes anywhere at all.
    const QString brana = QStringLiteral("127.0.0.1:%1").arg(sluzba.port());
    for (const QString &servery :
         {QString(), QString(QStringLiteral("127.0.0.1 ") + brana), QString(QStringLiteral("localhost, 127.0.0.1, ") + brana)}) {
        SCOPED_TRACE(servery.toStdString());
        g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), servery);
        presenter_->clear();
        EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
        EXPECT_FALSE(ORSR(QStringLiteral("31322832")).has_value());
        EXPECT_TRUE(zapisovatel.received().isEmpty());
        EXPECT_TRUE(sluzba.received().isEmpty());
        const std::vector<QString> shown = boxes();
        ASSERT_EQ(shown.size(), 2u);
        for (const QString &b : shown)
            EXPECT_TRUE(servery.isEmpty() ? b.contains(QStringLiteral("Nastavenie SLUZBY_SERVERY nie je zapísané"))
                                          : b.contains(QStringLiteral("Server %1 nie je uvedený v nastavení SLUZBY_SERVERY").arg(proxy)))
                << b.toStdString();
    }

    // The proxy's login changes nothing.
    G_PUBLICATION_PROXY_LOGIN = QStringLiteral("proxy");
    G_PUBLICATION_PROXY_PASSWORD = QStringLiteral("Proxy-Heslo-4");
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("127.0.0.1 ") + brana);
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
    EXPECT_TRUE(zapisovatel.received().isEmpty());

    // Named with its port, the proxy may be used; the gateway on this computer is reached
    // without it.
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), brana + u' ' + proxy);
    presenter_->clear();
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 9001);
    ORSR(QStringLiteral("31322832"));
    EXPECT_TRUE(zapisovatel.received().isEmpty());
    ASSERT_EQ(sluzba.received().size(), 2);
    EXPECT_EQ(sluzba.received()[0].headers.value("authorization"), "Basic " + QByteArray("zver:Zver-Heslo-1").toBase64());
    EXPECT_EQ(sluzba.received()[1].headers.value("authorization"), "Basic " + QByteArray("brana:Brana-Heslo-2").toBase64());
    G_PUBLICATION_PROXY_LOGIN.clear();
    G_PUBLICATION_PROXY_PASSWORD.clear();
}

// The office moved to seals (said to the clerk once, at that start); then a database writer
// deletes the check record of the key and writes the publication's password in the older
// scrambled form, which, read with the key, would give the key away. The workstation remembers
// that the office's passwords are sealed: it reads nothing, seals nothing, makes no new check
// record, sends nothing and says that the record is missing.
TEST_F(WebSluzbyTest, NoWayBackToOlderForms)
{
    LoopbackServer sluzba({{200, R"({"ok":true,"identifier":9001})"}});
    const std::pair<const char *, QString> riadky[] = {{"ZVER_URL", sluzba.url(QStringLiteral("/register"))},
                                                       {"ZVER_MENO", QStringLiteral("zver")},
                                                       {"ZVER_HESLO", rt::crypt(QStringLiteral("Zver-Heslo-1"), kluc)}};
    for (const auto &[kod, hodnota] : riadky)
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('%1', ").arg(QLatin1String(kod))
             + sql::quote(hodnota) + u')');
    const auto ulozene = [this](const char *kod) {
        return value(QStringLiteral("select hodnota from paramsam where kod='%1'").arg(QLatin1String(kod))).toString();
    };

    // The first start with the key: the move to seals, said to the clerk.
    const QString presun = zapecatHeslaParametrov();
    EXPECT_TRUE(presun.startsWith(QStringLiteral("Uložené heslá úradu boli zapečatené kľúčom KLUC_HESIEL tejto stanice")))
        << presun.toStdString();
    ASSERT_TRUE(rt::isSealed(ulozene("ZVER_HESLO")));
    ASSERT_FALSE(ulozene("KONTROLA_KLUC_HESIEL").isEmpty());
    odvodNastavenia({});
    EXPECT_EQ(G_PUBLICATION_PASSWORD, QStringLiteral("Zver-Heslo-1"));
    // A later start says nothing more.
    EXPECT_EQ(zapecatHeslaParametrov(), QString());

    // The writer's way back.
    const QString starsi = rt::crypt(QStringLiteral("AAAAAAAAAAAAAAAA"), QStringLiteral("hocijaky"));
    exec(QStringLiteral("delete from paramsam where kod='KONTROLA_KLUC_HESIEL'"));
    exec(QStringLiteral("update paramsam set hodnota=") + sql::quote(starsi) + QStringLiteral(" where kod='ZVER_HESLO'"));
    const QString start = zapecatHeslaParametrov();
    EXPECT_TRUE(start.contains(QStringLiteral("chýba kontrola ich kľúča KLUC_HESIEL"))) << start.toStdString();
    EXPECT_EQ(ulozene("ZVER_HESLO"), starsi);
    EXPECT_EQ(ulozene("KONTROLA_KLUC_HESIEL"), QString());
    odvodNastavenia({});
    EXPECT_EQ(G_PUBLICATION_PASSWORD, QString());
    presenter_->clear();
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
    EXPECT_TRUE(sluzba.received().isEmpty());
    const std::vector<QString> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("chýba kontrola ich kľúča KLUC_HESIEL"))) << shown[0].toStdString();
    // Nor when the seals' other passwords are gone too: the workstation's memory holds.
    exec(QStringLiteral("update paramsam set hodnota='' where kod in ('DMS_HESLO','PDF_HESLO')"));
    EXPECT_TRUE(zapecatHeslaParametrov().contains(QStringLiteral("chýba kontrola ich kľúča KLUC_HESIEL")));
    EXPECT_EQ(ulozene("ZVER_HESLO"), starsi);
    EXPECT_EQ(ulozene("KONTROLA_KLUC_HESIEL"), QString());
    odvodNastavenia({});
    EXPECT_EQ(G_PUBLICATION_PASSWORD, QString());
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
    EXPECT_TRUE(sluzba.received().isEmpty());
}

// A row of the office database names where the publication goes (ZVER_URL, here a program
// listening on a port of this computer), the workstation's SLUZBY_SERVERY whether the login
// goes there: "host:port" names that port, "host" alone the service's standard port (443 for
// https, 80 for http), and with no list nothing goes anywhere, this computer included, and
// the clerk is told which setting to write. The system's proxy (ZVER_PROXY_DEFAULT) gets a
// call only where the list names it too.
TEST_F(WebSluzbyTest, ALoginGoesOnlyToAHostAndPortTheWorkstationNames)
{
    servers_.reset(); // this test writes the list itself
    LoopbackServer naslucha({{200, R"({"ok":true,"identifier":9001})"}});
    const QString tu = QStringLiteral("127.0.0.1:%1").arg(naslucha.port());
    G_ZVER_URL = naslucha.url(QStringLiteral("/register"));
    G_PUBLICATION_LOGIN = QStringLiteral("zver");
    G_PUBLICATION_PASSWORD = QStringLiteral("Zver-Heslo-1");
    struct Pripad {
        QString servery;
        bool posle;
        const char *sprava; // what the box says when nothing goes
    };
    const Pripad pripady[] = {
        {QString(), false, "Nastavenie SLUZBY_SERVERY nie je zapísané"},
        {QStringLiteral("localhost"), false, "nie je uvedený v nastavení SLUZBY_SERVERY"},
        {QStringLiteral("127.0.0.1"), false, "nie je uvedený v nastavení SLUZBY_SERVERY"},
        {QStringLiteral("127.0.0.1:%1").arg(naslucha.port() == 1 ? 2 : 1), false, "nie je uvedený v nastavení SLUZBY_SERVERY"},
        {QStringLiteral("sluzby.urad.sk, ") + tu, true, nullptr},
    };
    qsizetype prijate = 0;
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.servery.toStdString());
        g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), p.servery);
        presenter_->clear();
        EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), p.posle ? 9001 : 0);
        if (p.posle) {
            ASSERT_EQ(naslucha.received().size(), ++prijate);
            EXPECT_EQ(naslucha.received().last().headers.value("authorization"),
                      "Basic " + QByteArray("zver:Zver-Heslo-1").toBase64());
            continue;
        }
        EXPECT_EQ(naslucha.received().size(), prijate);
        const std::vector<QString> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("Server ") + tu)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(p.sprava))) << shown[0].toStdString();
    }

    // The system's proxy (here a program on this computer, as the system's settings give it).
    LoopbackServer proxy({CannedAnswer(502)});
    const QString proxyTu = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    qputenv("https_proxy", QStringLiteral("http://%1").arg(proxyTu).toLatin1());
    G_PUBLICATION_PROXY_DEFAULT = true;
    G_ZVER_URL = QStringLiteral("https://sluzby.urad.sk/register");
    for (const QString &servery : {QStringLiteral("sluzby.urad.sk"), QStringLiteral("sluzby.urad.sk 127.0.0.1")}) {
        SCOPED_TRACE(servery.toStdString());
        g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), servery);
        presenter_->clear();
        EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
        EXPECT_TRUE(proxy.received().isEmpty());
        const std::vector<QString> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("Server %1 nie je uvedený v nastavení SLUZBY_SERVERY").arg(proxyTu)))
            << shown[0].toStdString();
    }
    // Named with its port, the system's proxy gets the call (and, being none, fails it).
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("sluzby.urad.sk ") + proxyTu);
    EXPECT_LE(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
    ASSERT_FALSE(proxy.received().isEmpty());
    for (const ReceivedRequest &r : proxy.received()) {
        EXPECT_EQ(r.method, "CONNECT");
        EXPECT_EQ(r.target, "sluzby.urad.sk:443");
    }
    qunsetenv("https_proxy");
    G_PUBLICATION_PROXY_DEFAULT = false;
    EXPECT_EQ(naslucha.received().size(), prijate);
}

// A workstation that has never seen the office's passwords sealed (a new working folder: no
// zapecatene_urady.ini) and whose INI does not ask for the move to seals: a database writer
// deletes the check record of the key, writes the publication's password in the older
// scrambled form (read with the key it would give the key away) and points the publication
// at a port of this computer the workstation names. Nothing is read, sealed again or sent, no
// check record is made, and the start and the publication say in words which setting would
// move older forms.
TEST_F(WebSluzbyTest, NoWayBackOnAnyWorkstation)
{
    servers_.reset();
    LoopbackServer sluzba({{200, R"({"ok":true,"identifier":9001})"}});
    g_objednavkyIni.insert(QStringLiteral("SLUZBY_SERVERY"), QStringLiteral("127.0.0.1:%1").arg(sluzba.port()));
    g_objednavkyIni.remove(QStringLiteral("PRESUN_STARYCH_HESIEL"));
    const QString zapecatene =
        zapecatHeslo(QStringLiteral("KLUC_HESIEL"), QStringLiteral("PARAMSAM.ZVER_HESLO"), QStringLiteral("Zver-Heslo-1"));
    ASSERT_TRUE(rt::isSealed(zapecatene));
    const std::pair<const char *, QString> riadky[] = {{"ZVER_URL", sluzba.url(QStringLiteral("/register"))},
                                                       {"ZVER_MENO", QStringLiteral("zver")},
                                                       {"ZVER_HESLO", zapecatene}};
    for (const auto &[kod, hodnota] : riadky)
        exec(QStringLiteral("insert into paramsam (kod, hodnota) values ('%1', ").arg(QLatin1String(kod))
             + sql::quote(hodnota) + u')');
    const auto ulozene = [this](const char *kod) {
        return value(QStringLiteral("select hodnota from paramsam where kod='%1'").arg(QLatin1String(kod))).toString();
    };
    ASSERT_FALSE(ulozene("KONTROLA_KLUC_HESIEL").isEmpty());
    odvodNastavenia({});
    ASSERT_EQ(G_PUBLICATION_PASSWORD, QStringLiteral("Zver-Heslo-1"));
    // A new working folder: the workstation remembers no office.
    QFile::remove(filePath(QStringLiteral("zapecatene_urady.ini")));

    // The writer's way back.
    const QString starsi = rt::crypt(QStringLiteral("AAAAAAAAAAAAAAAA"), QStringLiteral("hocijaky"));
    exec(QStringLiteral("delete from paramsam where kod='KONTROLA_KLUC_HESIEL'"));
    exec(QStringLiteral("update paramsam set hodnota=") + sql::quote(starsi) + QStringLiteral(" where kod='ZVER_HESLO'"));
    const QString start = zapecatHeslaParametrov();
    EXPECT_TRUE(start.contains(QStringLiteral("z parametra ZVER_HESLO je v databáze uložené v staršom tvare")))
        << start.toStdString();
    EXPECT_TRUE(start.contains(QStringLiteral("PRESUN_STARYCH_HESIEL=ano"))) << start.toStdString();
    EXPECT_FALSE(start.contains(QStringLiteral("boli zapečatené"))) << start.toStdString();
    EXPECT_EQ(ulozene("ZVER_HESLO"), starsi);
    EXPECT_EQ(ulozene("KONTROLA_KLUC_HESIEL"), QString());
    odvodNastavenia({});
    EXPECT_EQ(G_PUBLICATION_PASSWORD, QString());
    presenter_->clear();
    EXPECT_EQ(ZVEREJNENIEOBJEDNAVKY(hodnoty(0)), 0);
    EXPECT_TRUE(sluzba.received().isEmpty());
    const std::vector<QString> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("PRESUN_STARYCH_HESIEL=ano"))) << shown[0].toStdString();
    EXPECT_EQ(ulozene("KONTROLA_KLUC_HESIEL"), QString());
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("zapecatene_urady.ini"))));
}
