#include "platform/services/loopback_server.h"
#include "platform/services/clients.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sodium.h>

using namespace services;

namespace {

const QString kPassword = QStringLiteral("Tajne-Heslo-123");

ServiceSettings settingsFor(const LoopbackServer &server)
{
    ServiceSettings s;
    s.url = server.url(QStringLiteral("/brana"));
    s.login = QStringLiteral("obec");
    s.password = kPassword;
    s.timeoutMs = 10000;
    return s;
}

QJsonObject body(const LoopbackServer &server, int index = 0)
{
    return QJsonDocument::fromJson(server.received().value(index).body).object();
}

QByteArray b64(const QByteArray &data)
{
    return data.toBase64();
}

// A key pair made for the test, as the program's maker makes one; the public key in base64.
struct SigningKey {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    SigningKey()
    {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
    }
    QString publicText() const
    {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toBase64());
    }
    QByteArray sign(const QByteArray &data) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()), secretKey);
        return signature.toBase64();
    }
};

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

PublicationRequest order()
{
    PublicationRequest r;
    r.number = 42;
    r.issueDate = QStringLiteral("10.03.2021");
    r.performanceDate = QStringLiteral("24.03.2021");
    r.description = QStringLiteral("Kancelárske potreby");
    r.companyNumber = QStringLiteral("31322832");
    r.name = QStringLiteral("Papier, s.r.o.");
    r.address = QStringLiteral("Hlavná 12,811 01 Mesto");
    r.amount = 123.45;
    r.vatIncluded = true;
    r.signatory = QStringLiteral("Novák");
    r.street = QStringLiteral("Hlavná 12");
    r.postcode = QStringLiteral("811 01");
    r.town = QStringLiteral("Mesto");
    r.country = QStringLiteral("SR");
    return r;
}

} // namespace

TEST(PublicationClient, PublishesTheOrderAndReturnsTheIdentifier)
{
    QTemporaryDir dir;
    const QString scan = dir.filePath(QStringLiteral("sken.pdf"));
    QFile f(scan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF scan");
    f.close();

    LoopbackServer server({{200, R"({"ok":true,"identifier":9001})"}});
    PublicationRequest r = order();
    r.scanPath = scan;
    r.subject = QStringLiteral("Predmet");
    const PublicationResult result = PublicationClient(settingsFor(server)).publish(r);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.identifier, 9001);
    EXPECT_EQ(server.received().first().target, "/brana/publication/publish");
    const QJsonObject sent = body(server);
    EXPECT_EQ(sent.value("number").toInt(), 42);
    EXPECT_EQ(sent.value("identifier").toInt(), 0);
    EXPECT_EQ(sent.value("description").toString(), QStringLiteral("Kancelárske potreby"));
    EXPECT_DOUBLE_EQ(sent.value("amount").toDouble(), 123.45);
    EXPECT_EQ(sent.value("vatIncluded"), QJsonValue(true));
    EXPECT_EQ(sent.value("legalPerson"), QJsonValue(true));
    EXPECT_EQ(sent.value("subject").toString(), QStringLiteral("Predmet"));
    EXPECT_FALSE(sent.contains("storedPublicationDate"));
    EXPECT_FALSE(sent.contains("changedBy"));
    EXPECT_EQ(sent.value("scan").toObject().value("name").toString(), QStringLiteral("sken.pdf"));
    EXPECT_EQ(sent.value("scan").toObject().value("data").toString().toLatin1(), b64("%PDF scan"));
}

TEST(PublicationClient, ARepublicationCarriesTheChangeAndAMissingVatMarkIsNull)
{
    LoopbackServer server({{200, R"({"ok":true,"identifier":"77"})"}});
    PublicationRequest r = order();
    r.identifier = 77;
    r.vatIncluded.reset();
    r.changedBy = QStringLiteral("Ján Novák");
    r.changeReason = QStringLiteral("Oprava");
    const PublicationResult result = PublicationClient(settingsFor(server)).publish(r);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.identifier, 77);
    const QJsonObject sent = body(server);
    EXPECT_TRUE(sent.value("vatIncluded").isNull());
    EXPECT_EQ(sent.value("changedBy").toString(), QStringLiteral("Ján Novák"));
    EXPECT_EQ(sent.value("changeReason").toString(), QStringLiteral("Oprava"));
    EXPECT_FALSE(sent.contains("scan"));
}

TEST(PublicationClient, FailuresGiveNoIdentifier)
{
    struct Case {
        QByteArray answer;
        QString expected;
        bool unknown; // the register said it published, but not as what
    };
    const QList<Case> cases = {
        {R"({"ok":false,"error":"Neplatné IČO"})", QStringLiteral("Neplatné IČO"), false},
        {R"({"ok":true})", QStringLiteral("chýba identifikátor zverejnenia"), true},
        {R"({"ok":true,"identifier":0})", QStringLiteral("chýba identifikátor zverejnenia"), true},
        {R"({"ok":true,"identifier":-3})", QStringLiteral("chýba identifikátor zverejnenia"), true},
    };
    for (const Case &c : cases) {
        LoopbackServer server({{200, c.answer}});
        const PublicationResult result = PublicationClient(settingsFor(server)).publish(order());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.identifier, 0);
        EXPECT_TRUE(result.error.contains(c.expected)) << result.error.toStdString();
        EXPECT_EQ(result.outcomeUnknown, c.unknown) << c.answer.toStdString();
    }
}

TEST(PublicationClient, AnUnreadableScanStopsBeforeAnythingIsSent)
{
    LoopbackServer server({{200, R"({"ok":true,"identifier":1})"}});
    PublicationRequest r = order();
    r.scanPath = QStringLiteral("/nikde/sken.pdf");
    const PublicationResult result = PublicationClient(settingsFor(server)).publish(r);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Príloha "))) << result.error.toStdString();
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(PublicationClient, AWithdrawalNamesThePublicationAndReportsTheRegistersRefusal)
{
    LoopbackServer server({{200, R"({"ok":true})"}, {200, R"({"ok":false,"error":"Zverejnenie neexistuje"})"}});
    const PublicationClient client(settingsFor(server));
    const Outcome done = client.withdraw(9001, QStringLiteral("korvat"));
    EXPECT_TRUE(done.ok) << done.error.toStdString();
    EXPECT_EQ(server.received().first().target, "/brana/publication/withdraw");
    EXPECT_EQ(body(server).value("identifier").toInt(), 9001);
    EXPECT_EQ(body(server).value("provider").toString(), QStringLiteral("korvat"));
    const Outcome refused = client.withdraw(9001);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("Zverejnenie neexistuje"));
}

TEST(PublicationClient, PublishedOnceWhenTheConnectionDropsAfterTheRequest)
{
    // The register may have carried out a request whose answer never came: the call is not
    // sent again by itself, whether the line was reset or closed, for a publication, a
    // withdrawal and an archive store alike; the caller learns that the outcome is unknown.
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("objednavka_00042.docx"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK docx");
    f.close();
    const ArchiveDatabase db{QStringLiteral("SERVER\\SQL"), QStringLiteral("Dunobase"), QStringLiteral("dunobase"),
                             QStringLiteral("qj"), QStringLiteral("Db-Heslo-9")};
    for (const Drop drop : {Drop::Reset, Drop::Close}) {
        SCOPED_TRACE(drop == Drop::Reset ? "reset" : "close");
        {
            LoopbackServer server({drop, {200, R"({"ok":true,"identifier":7})"}});
            const PublicationResult result = PublicationClient(settingsFor(server)).publish(order());
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.identifier, 0);
            EXPECT_TRUE(result.outcomeUnknown);
            EXPECT_TRUE(result.error.startsWith(QStringLiteral("Spojenie so službou "))) << result.error.toStdString();
            EXPECT_EQ(server.received().size(), 1);
        }
        {
            LoopbackServer server({drop, {200, R"({"ok":true})"}});
            EXPECT_FALSE(PublicationClient(settingsFor(server)).withdraw(9001).ok);
            EXPECT_EQ(server.received().size(), 1);
        }
        {
            LoopbackServer server({drop, {200, R"({"ok":true,"id":314})"}});
            EXPECT_FALSE(ArchiveClient(settingsFor(server)).store(db, QStringLiteral("novak"), {}, doc).ok);
            EXPECT_EQ(server.received().size(), 1);
        }
    }
}

TEST(BusinessRegisterClient, SearchesAndLoadsTheExtract)
{
    LoopbackServer server({
        {200, R"({"ok":true,"hits":[{"id":"a1","ICO":"31322832","OBCHODNEMENO":"Stará firma"},
                                     {"id":"b2","ICO":"31322832","OBCHODNEMENO":"Papier, s.r.o.","SIDLO_PSC":"81101"}]})"},
        {200, R"({"ok":true,"entry":{"SIDLO_ULICA":"Hlavná","sidlo_cislo_orientacne":"12","DEN_ZAPISU":"01.02.1995"}})"},
    });
    const BusinessRegisterClient client(settingsFor(server));
    const BusinessRegisterSearch search = client.searchByCompanyNumber(QStringLiteral(" 31322832 "));
    ASSERT_TRUE(search.ok) << search.error.toStdString();
    EXPECT_EQ(body(server).value("ico").toString(), QStringLiteral("31322832"));
    ASSERT_EQ(search.hits.size(), 2);
    EXPECT_EQ(search.hits[0].value(QStringLiteral("OBCHODNEMENO")), QStringLiteral("Stará firma"));
    EXPECT_EQ(search.hits[1].id, QStringLiteral("b2"));

    const BusinessRegisterExtract extract = client.loadExtract(search.hits[1]);
    ASSERT_TRUE(extract.ok) << extract.error.toStdString();
    EXPECT_EQ(server.received()[1].target, "/brana/business-register/extract");
    EXPECT_EQ(body(server, 1).value("id").toString(), QStringLiteral("b2"));
    EXPECT_EQ(extract.entry.value(QStringLiteral("OBCHODNEMENO")), QStringLiteral("Papier, s.r.o."));
    EXPECT_EQ(extract.entry.value(QStringLiteral("SIDLO_PSC")), QStringLiteral("81101"));
    EXPECT_EQ(extract.entry.value(QStringLiteral("SIDLO_ULICA")), QStringLiteral("Hlavná"));
    EXPECT_EQ(extract.entry.value(QStringLiteral("SIDLO_CISLO_ORIENTACNE")), QStringLiteral("12"));
    EXPECT_EQ(extract.entry.value(QStringLiteral("DEN_ZAPISU")), QStringLiteral("01.02.1995"));
}

TEST(BusinessRegisterClient, NoHitIsSuccessAndABrokenListIsAnError)
{
    LoopbackServer server({{200, R"({"ok":true,"hits":[]})"}, {200, R"({"ok":true,"hits":{}})"},
                           {200, R"({"ok":true,"hits":[1]})"}});
    const BusinessRegisterClient client(settingsFor(server));
    const BusinessRegisterSearch none = client.searchByCompanyNumber(QStringLiteral("1"));
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.hits.isEmpty());
    EXPECT_FALSE(client.searchByCompanyNumber(QStringLiteral("1")).ok);
    const BusinessRegisterSearch broken = client.searchByCompanyNumber(QStringLiteral("1"));
    EXPECT_FALSE(broken.ok);
    EXPECT_TRUE(broken.hits.isEmpty());
}

TEST(ArchiveClient, StoresTheDocumentWithItsMetadata)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("objednavka_00042.docx"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK docx");
    f.close();

    LoopbackServer server({{200, R"({"ok":true,"id":314})"}});
    const ArchiveDatabase db{QStringLiteral("SERVER\\SQL"), QStringLiteral("Dunobase"), QStringLiteral("dunobase"),
                             QStringLiteral("qj"), QStringLiteral("Db-Heslo-9")};
    const ArchiveStoreResult result = ArchiveClient(settingsFor(server))
                                          .store(db, QStringLiteral("novak"),
                                                 {{QStringLiteral("EVC"), QStringLiteral("42")},
                                                  {QStringLiteral("SUMA"), 123.45},
                                                  {QStringLiteral("ROK"), QStringLiteral("2021")}},
                                                 doc);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.id, 314);
    EXPECT_EQ(server.received().first().target, "/brana/archive/store");
    const QJsonObject sent = body(server);
    EXPECT_EQ(sent.value("user").toString(), QStringLiteral("novak"));
    EXPECT_EQ(sent.value("connection").toObject().value("server").toString(), QStringLiteral("SERVER\\SQL"));
    EXPECT_EQ(sent.value("connection").toObject().value("alias").toString(), QStringLiteral("Dunobase"));
    EXPECT_EQ(sent.value("connection").toObject().value("database").toString(), QStringLiteral("dunobase"));
    EXPECT_EQ(sent.value("metadata").toObject().value("EVC").toString(), QStringLiteral("42"));
    EXPECT_DOUBLE_EQ(sent.value("metadata").toObject().value("SUMA").toDouble(), 123.45);
    EXPECT_EQ(sent.value("file").toObject().value("name").toString(), QStringLiteral("objednavka_00042.docx"));
    EXPECT_EQ(sent.value("file").toObject().value("data").toString().toLatin1(), b64("PK docx"));
}

TEST(ArchiveClient, AStoreErrorNamesTheCauseButNotTheDatabasePassword)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("a.docx"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    LoopbackServer server({{200, R"({"ok":false,"error":"Login failed for qj with Db-Heslo-9"})"}});
    const ArchiveDatabase db{{}, QStringLiteral("Dunobase"), QStringLiteral("d"), QStringLiteral("qj"),
                             QStringLiteral("Db-Heslo-9")};
    const ArchiveStoreResult result = ArchiveClient(settingsFor(server)).store(db, {}, {}, doc);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Login failed for qj with ***"));
    EXPECT_EQ(result.id, 0);
    // A missing document is refused before anything is sent.
    EXPECT_FALSE(ArchiveClient(settingsFor(server)).store(db, {}, {}, dir.filePath(QStringLiteral("nie.docx"))).ok);
    EXPECT_EQ(server.received().size(), 1);
}

TEST(ArchiveClient, FetchesAStoredDocumentIntoTheFolder)
{
    QTemporaryDir dir;
    const QByteArray answer = R"({"ok":true,"file":{"name":"objednavka_00042.docx","data":")" + b64("obsah") + "\"}}";
    LoopbackServer server({{200, answer}, {200, R"({"ok":true,"file":{"name":"../../x.docx","data":""}})"}});
    const ArchiveClient client(settingsFor(server));
    const ArchiveFetchResult result = client.fetch({}, 314, dir.path());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(body(server).value("id").toInt(), 314);
    EXPECT_EQ(result.path, QDir(dir.path()).filePath(QStringLiteral("objednavka_00042.docx")));
    EXPECT_EQ(readAll(result.path), QStringLiteral("obsah"));
    const ArchiveFetchResult escaped = client.fetch({}, 314, dir.path());
    EXPECT_FALSE(escaped.ok);
    EXPECT_TRUE(escaped.path.isEmpty());
}

namespace {
// The user's answer to the question whether to install.
const std::function<bool()> yes = [] { return true; };
} // namespace

TEST(UpdateClient, NoNewerVersionWritesNothing)
{
    QTemporaryDir dir;
    LoopbackServer server({{200, R"({"ok":true,"newer":false})"}});
    const UpdateCheckResult result = UpdateClient(settingsFor(server))
                                         .check(QStringLiteral("objednavka"), QStringLiteral("2021.1209"), dir.path(),
                                                SigningKey().publicText(), yes);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_FALSE(result.newer);
    EXPECT_EQ(server.received().first().target, "/brana/update/check");
    EXPECT_EQ(body(server).value("module").toString(), QStringLiteral("objednavka"));
    EXPECT_EQ(body(server).value("version").toString(), QStringLiteral("2021.1209"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(UpdateClient, ANewerVersionLeavesTheInstallerUnderTheModulesName)
{
    QTemporaryDir dir;
    const SigningKey key;
    const QByteArray installer = "MZ installer";
    const QByteArray sha = QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex();
    const QByteArray signature = key.sign(signedUpdate(QStringLiteral("objednavka"), QStringLiteral("2022.0101"), installer));
    LoopbackServer server({{200, R"({"ok":true,"newer":true,"version":"2022.0101","sha256":")" + sha +
                                     R"(","signature":")" + signature +
                                     R"(","installer":{"name":"setup-2022.exe","data":")" + b64(installer) + "\"}}"},
                           {200, R"({"ok":true,"newer":true,"version":"2022.0101","sha256":")" + sha +
                                     R"(","signature":")" + signature +
                                     R"(","installer":{"name":"setup-2022.exe","data":")" + b64(installer) + "\"}}"}});
    // Verified, but the user says no: the working folder stays as it was.
    const UpdateCheckResult refused = UpdateClient(settingsFor(server))
                                          .check(QStringLiteral("objednavka"), QStringLiteral("2021.1209"), dir.path(),
                                                 key.publicText(), [] { return false; });
    ASSERT_TRUE(refused.ok) << refused.error.toStdString();
    EXPECT_TRUE(refused.newer);
    EXPECT_TRUE(refused.installerPath.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const UpdateCheckResult result = UpdateClient(settingsFor(server))
                                         .check(QStringLiteral("objednavka"), QStringLiteral("2021.1209"), dir.path(),
                                                key.publicText(), yes);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.newer);
    EXPECT_EQ(result.installerPath, QDir(dir.path()).filePath(QStringLiteral("objednavka.exe")));
    EXPECT_EQ(readAll(result.installerPath).toLatin1(), installer);
}

// Whoever answers in the gateway's place cannot have a program kept to run: only an
// installer signed with the program's key is written.
TEST(UpdateClient, OnlyAnInstallerSignedWithTheProgramsKeyIsKept)
{
    const SigningKey office;
    const SigningKey stranger;
    const QByteArray installer = signedUpdate(QStringLiteral("objednavka"), QStringLiteral("2"), "MZ installer");
    const QByteArray other = signedUpdate(QStringLiteral("objednavka"), QStringLiteral("2"), "MZ something else");
    struct Case {
        const char *what;
        QByteArray signature;
        QString key;
        QString expected;
    };
    const QList<Case> cases = {
        {"no key set", office.sign(installer), QString(), QStringLiteral("chýba")},
        {"key not base64 of 32 bytes", office.sign(installer), QStringLiteral("abc"), QStringLiteral("neplatný")},
        {"no signature", QByteArray(), office.publicText(), QStringLiteral("podpis nesúhlasí")},
        {"signed by another key", stranger.sign(installer), office.publicText(), QStringLiteral("podpis nesúhlasí")},
        {"signature of other data", office.sign(other), office.publicText(), QStringLiteral("podpis nesúhlasí")},
        {"signature cut", office.sign(installer).left(40), office.publicText(), QStringLiteral("podpis nesúhlasí")},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        LoopbackServer server({{200, R"({"ok":true,"newer":true,"version":"2","signature":")" + c.signature +
                                         R"(","installer":{"name":"x.exe","data":")" + b64("MZ installer") + "\"}}"}});
        const UpdateCheckResult result =
            UpdateClient(settingsFor(server)).check(QStringLiteral("objednavka"), QStringLiteral("1"), dir.path(), c.key, yes);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.newer) << c.what;
        EXPECT_TRUE(result.installerPath.isEmpty()) << c.what;
        EXPECT_TRUE(result.error.contains(c.expected)) << c.what << ": " << result.error.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.what;
    }
}

// The signature covers the module, the version and the bytes: an older installer of the module,
// signed with the program's key in its day, replayed by whoever answers in the gateway's place,
// is refused as not newer, and one whose answer claims another version or module than was signed
// does not verify.
TEST(UpdateClient, AnOlderOrEqualSignedVersionIsRefused)
{
    const SigningKey key;
    const QByteArray installer = "MZ older installer";
    const QString module = QStringLiteral("objednavka");
    const struct {
        const char *what;
        QString offered;     // the answer's "version"
        QByteArray signedAs; // what the maker signed
        QString expected;    // empty: written
    } cases[] = {
        {"an older version re-signed", QStringLiteral("2021.0101"), signedUpdate(module, QStringLiteral("2021.0101"), installer),
         QStringLiteral("ponúknutá verzia 2021.0101 nie je novšia ako nainštalovaná verzia 2021.1209")},
        {"the installed version", QStringLiteral("2021.1209"), signedUpdate(module, QStringLiteral("2021.1209"), installer),
         QStringLiteral("nie je novšia")},
        {"the installed version with a zero", QStringLiteral("2021.1209.0"),
         signedUpdate(module, QStringLiteral("2021.1209.0"), installer), QStringLiteral("nie je novšia")},
        {"an older one's signature under a newer version", QStringLiteral("2022.0101"),
         signedUpdate(module, QStringLiteral("2021.0101"), installer), QStringLiteral("podpis nesúhlasí")},
        {"the bytes alone signed", QStringLiteral("2022.0101"), installer, QStringLiteral("podpis nesúhlasí")},
        {"another module's installer", QStringLiteral("2022.0101"),
         signedUpdate(QStringLiteral("uctovnictvo"), QStringLiteral("2022.0101"), installer), QStringLiteral("podpis nesúhlasí")},
        {"a version that is no number", QStringLiteral("2022.01a"), signedUpdate(module, QStringLiteral("2022.01a"), installer),
         QStringLiteral("číslo verzie \"2022.01a\" sa nedá prečítať")},
        {"a newer version", QStringLiteral("2021.1210"), signedUpdate(module, QStringLiteral("2021.1210"), installer), QString()},
        {"a newer version of more parts", QStringLiteral("2021.1209.1"),
         signedUpdate(module, QStringLiteral("2021.1209.1"), installer), QString()},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        LoopbackServer server({{200, R"({"ok":true,"newer":true,"version":")" + c.offered.toUtf8() + R"(","signature":")"
                                         + key.sign(c.signedAs) + R"(","installer":{"name":"x.exe","data":")"
                                         + b64(installer) + "\"}}"}});
        const UpdateCheckResult result =
            UpdateClient(settingsFor(server)).check(module, QStringLiteral("2021.1209"), dir.path(), key.publicText(), yes);
        if (c.expected.isEmpty()) {
            ASSERT_TRUE(result.ok) << c.what << ": " << result.error.toStdString();
            EXPECT_EQ(readAll(result.installerPath).toLatin1(), installer) << c.what;
            continue;
        }
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.newer) << c.what;
        EXPECT_TRUE(result.error.contains(c.expected)) << c.what << ": " << result.error.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << c.what;
    }
}

TEST(UpdateClient, ABrokenInstallerIsNotLeftToRun)
{
    struct Case {
        QByteArray answer;
        QString expected;
    };
    const QList<Case> cases = {
        {R"({"ok":true,"newer":true,"sha256":"00ff","installer":{"name":"x.exe","data":"TVo="}})",
         QStringLiteral("kontrolný súčet")},
        {R"({"ok":true,"newer":true})", QStringLiteral("neplatný súbor")},
        {R"({"ok":true,"newer":"ano"})", QStringLiteral("newer")},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        LoopbackServer server({{200, c.answer}});
        const UpdateCheckResult result = UpdateClient(settingsFor(server))
                                             .check(QStringLiteral("objednavka"), QStringLiteral("1"), dir.path(),
                                                    SigningKey().publicText(), yes);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.newer);
        EXPECT_TRUE(result.error.contains(c.expected)) << result.error.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(OrdersPdfClient, SendsTheQueryAndRangeAndSavesThePdf)
{
    QTemporaryDir dir;
    LoopbackServer server(
        {{200, R"({"ok":true,"file":{"name":"objednavky.pdf","data":")" + b64("%PDF-1.7") + "\"}}"}});
    const PdfDatabase db{QStringLiteral("SERVER\\SQL"), QStringLiteral("dunobase_lindavka"), QStringLiteral("pdf"),
                         QStringLiteral("Db-Heslo-9")};
    const OrdersPdfResult result = OrdersPdfClient(settingsFor(server))
                                       .make(QStringLiteral("select * from objednavky2021"), QStringLiteral("01.01.2021"),
                                             QStringLiteral("31.01.2021"), false, db, dir.path());
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(readAll(result.path), QStringLiteral("%PDF-1.7"));
    EXPECT_EQ(server.received().first().target, "/brana/orders-pdf/make");
    const QJsonObject sent = body(server);
    EXPECT_EQ(sent.value("query").toString(), QStringLiteral("select * from objednavky2021"));
    EXPECT_EQ(sent.value("firstDate").toString(), QStringLiteral("01.01.2021"));
    EXPECT_EQ(sent.value("lastDate").toString(), QStringLiteral("31.01.2021"));
    EXPECT_EQ(sent.value("flag"), QJsonValue(false));
    EXPECT_EQ(sent.value("connection").toObject().value("database").toString(), QStringLiteral("dunobase_lindavka"));
}

TEST(HostileAnswers, AnAnswerBeyondTheLimitIsRefusedUnread)
{
    LoopbackServer server({{200, R"({"ok":true,"pad":")" + QByteArray(maxAnswerSize + 16, 'x') + "\"}"}});
    const CallResult result = HttpJsonClient(settingsFor(server)).post(QStringLiteral("update/check"), {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("väčšiu ako 128 MB"))) << result.error.toStdString();
    EXPECT_TRUE(result.answer.isEmpty());
}

// The bound is seen in what comes first: an answer whose headers announce more than the limit
// is refused on its headers, while the gateway is still sending (here: sends nothing more),
// not once the call's time is up.
TEST(HostileAnswers, AnAnswerAnnouncedBeyondTheLimitIsRefusedOnItsHeaders)
{
    for (const QByteArray &start : {QByteArray(), QByteArray(R"({"ok":true,"pad":")")}) {
        CannedAnswer answer(200, start);
        answer.announcedLength = maxAnswerSize + 16;
        LoopbackServer server({answer});
        const CallResult result = HttpJsonClient(settingsFor(server)).post(QStringLiteral("update/check"), {});
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QStringLiteral("väčšiu ako 128 MB"))) << result.error.toStdString();
        EXPECT_TRUE(result.answer.isEmpty());
    }
}

TEST(HostileAnswers, NumbersBeyondAWholeNumberAreTakenAsMissing)
{
    for (const QByteArray &number : {QByteArray("1e300"), QByteArray("-1e300"), QByteArray("12.5"),
                                    QByteArray("9.3e18"), QByteArray("1e-300")}) {
        LoopbackServer server({{200, R"({"ok":true,"identifier":)" + number + "}"}});
        const PublicationResult result = PublicationClient(settingsFor(server)).publish(order());
        EXPECT_FALSE(result.ok) << number.constData();
        EXPECT_TRUE(result.error.contains(QStringLiteral("identifikátor"))) << result.error.toStdString();
    }
}

#ifdef Q_OS_UNIX
#include <unistd.h>

// The scan and the document are judged as the client opened them, not by the name the caller
// checked: a name that leads elsewhere through a linked folder, a link in the file's place and a
// second name of a file are refused, and nothing is sent.
TEST(SentFiles, AFileGoesOnlyAsTheJudgeSeesTheFileOpened)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(d.mkpath(QStringLiteral("prilohy")) && d.mkpath(QStringLiteral("inde")));
    for (const char *name : {"prilohy/sken.pdf", "inde/objednavky.ini"}) {
        QFile f(d.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("%PDF") == 4);
    }
    const auto path = [&d](const char *name) { return QFile::encodeName(d.filePath(QString::fromLatin1(name))); };
    ASSERT_EQ(::symlink(path("inde").constData(), path("prilohy/odkaz").constData()), 0);
    ASSERT_EQ(::symlink(path("inde/objednavky.ini").constData(), path("prilohy/vymeneny.pdf").constData()), 0);
    ASSERT_EQ(::link(path("inde/objednavky.ini").constData(), path("prilohy/druhe_meno.pdf").constData()), 0);
    const QString prilohy = QFileInfo(d.filePath(QStringLiteral("prilohy"))).canonicalFilePath() + u'/';
    setSentFileCheck([prilohy](const QString &realPath) {
        return realPath.startsWith(prilohy) ? QString() : QStringLiteral("mimo priečinka príloh: ") + realPath;
    });
    for (const char *name : {"prilohy/odkaz/objednavky.ini", "prilohy/vymeneny.pdf", "prilohy/druhe_meno.pdf"}) {
        SCOPED_TRACE(name);
        LoopbackServer server({{200, R"({"ok":true,"identifier":1})"}});
        PublicationRequest r = order();
        r.scanPath = d.filePath(QString::fromLatin1(name));
        EXPECT_FALSE(PublicationClient(settingsFor(server)).publish(r).ok);
        const ArchiveDatabase db{{}, QStringLiteral("Dunobase"), QStringLiteral("d"), QStringLiteral("qj"), QStringLiteral("x")};
        EXPECT_FALSE(ArchiveClient(settingsFor(server)).store(db, {}, {}, r.scanPath).ok);
        EXPECT_TRUE(server.received().isEmpty());
    }
    LoopbackServer server({{200, R"({"ok":true,"identifier":1})"}});
    PublicationRequest r = order();
    r.scanPath = d.filePath(QStringLiteral("prilohy/sken.pdf"));
    EXPECT_TRUE(PublicationClient(settingsFor(server)).publish(r).ok);
    setSentFileCheck({});
}
#endif
