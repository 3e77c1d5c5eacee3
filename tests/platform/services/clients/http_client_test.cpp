#include "platform/services/loopback_server.h"
#include "platform/services/http_client.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace services;

namespace {

const QString kPassword = QStringLiteral("Tajne-Heslo-123");
const QString kProxyPassword = QStringLiteral("Proxy-Heslo-456");

ServiceSettings settingsFor(const QString &url)
{
    ServiceSettings s;
    s.url = url;
    s.login = QStringLiteral("obec");
    s.password = kPassword;
    s.timeoutMs = 10000;
    return s;
}

void expectNoSecret(const QString &error)
{
    EXPECT_FALSE(error.contains(kPassword)) << error.toStdString();
    EXPECT_FALSE(error.contains(kProxyPassword)) << error.toStdString();
}

} // namespace

TEST(HttpJsonClient, PostsJsonWithTheLoginInTheHeaderAndReadsTheAnswer)
{
    LoopbackServer server({{200, R"({"ok":true,"identifier":17})"}});
    const HttpJsonClient client(settingsFor(server.url(QStringLiteral("/brana/v1"))));
    const CallResult result = client.post(QStringLiteral("publication/publish"),
                                          QJsonObject{{QStringLiteral("cislo"), QStringLiteral("Číslo 42")}});
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.answer.value(QLatin1String("identifier")).toInt(), 17);
    ASSERT_EQ(server.received().size(), 1);
    const ReceivedRequest &request = server.received().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/brana/v1/publication/publish");
    EXPECT_TRUE(request.headers.value("content-type").startsWith("application/json"));
    EXPECT_EQ(request.headers.value("authorization"), "Basic " + ("obec:" + kPassword).toUtf8().toBase64());
    // The password goes in the header only, never in the body.
    EXPECT_FALSE(request.body.contains(kPassword.toUtf8()));
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object().value(QLatin1String("cislo")).toString(),
              QStringLiteral("Číslo 42"));
}

TEST(HttpJsonClient, NoLoginSendsNoAuthorization)
{
    LoopbackServer server({{200, R"({"ok":true})"}});
    ServiceSettings s = settingsFor(server.url());
    s.login.clear();
    s.password.clear();
    ASSERT_TRUE(HttpJsonClient(s).post(QStringLiteral("x"), {}).ok);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_FALSE(server.received().first().headers.contains("authorization"));
}

TEST(HttpJsonClient, AnswersThatAreNotSuccessGiveAClearMessageWithoutThePassword)
{
    struct Case {
        int status;
        QByteArray body;
        QString expected;
        bool unknown; // the service may have done it all the same
    };
    const QList<Case> cases = {
        {200, R"({"ok":false,"error":"Objednávka s týmto číslom už je zverejnená"})",
         QStringLiteral("Objednávka s týmto číslom už je zverejnená"), false},
        {200, R"({"ok":false})", QStringLiteral("odmietla požiadavku"), false},
        // A service that echoes the password in its error never gets it shown.
        {200, R"({"ok":false,"error":"zlé heslo Tajne-Heslo-123"})", QStringLiteral("zlé heslo ***"), false},
        {200, "<html>gateway</html>", QStringLiteral("neplatnú odpoveď"), true},
        {200, R"({"identifier":5})", QStringLiteral("neplatnú odpoveď"), true},
        {200, R"([1,2])", QStringLiteral("neplatnú odpoveď"), true},
        {200, "", QStringLiteral("neplatnú odpoveď"), true},
        {500, R"({"ok":false,"error":"databáza nedostupná"})", QStringLiteral("HTTP 500: databáza nedostupná"), false},
        {500, "", QStringLiteral("vrátila chybu HTTP 500"), true},
        {502, "Bad gateway", QStringLiteral("vrátila chybu HTTP 502"), true},
        {503, "", QStringLiteral("vrátila chybu HTTP 503"), false},
        {504, "", QStringLiteral("vrátila chybu HTTP 504"), true},
        {401, "", QStringLiteral("odmietla prihlásenie (HTTP 401)"), false},
        {302, "", QStringLiteral("HTTP 302"), false},
    };
    for (const Case &c : cases) {
        LoopbackServer server({{c.status, c.body}});
        const CallResult result = HttpJsonClient(settingsFor(server.url())).post(QStringLiteral("x"), {});
        EXPECT_FALSE(result.ok) << c.body.toStdString();
        EXPECT_TRUE(result.error.contains(c.expected)) << result.error.toStdString() << " / " << c.body.toStdString();
        // Only a protocol answer of the service itself counts as the service's refusal.
        EXPECT_EQ(result.serviceRefused, c.status == 200 && c.body.startsWith(R"({"ok":false)")) << c.body.toStdString();
        EXPECT_EQ(result.outcomeUnknown, c.unknown) << c.status << ' ' << c.body.toStdString();
        expectNoSecret(result.error);
    }
}

TEST(HttpJsonClient, ASilentServiceEndsAtTheTimeout)
{
    LoopbackServer server({{200, "", true}});
    ServiceSettings s = settingsFor(server.url());
    s.timeoutMs = 300;
    const CallResult result = HttpJsonClient(s).post(QStringLiteral("update/check"), {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("Služba %1 neodpovedala do 300 ms").arg(server.url(QStringLiteral("/update/check"))));
    EXPECT_EQ(server.received().size(), 1);
    // The service got the request: what it did is not known.
    EXPECT_TRUE(result.outcomeUnknown);
}

TEST(HttpJsonClient, ARefusedConnectionIsNamed)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closedLoopbackPort());
    const CallResult result = HttpJsonClient(settingsFor(url)).post(QStringLiteral("x"), {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Spojenie so službou http://127.0.0.1:")));
    EXPECT_TRUE(result.error.endsWith(QStringLiteral("zlyhalo: spojenie bolo odmietnuté"))) << result.error.toStdString();
    EXPECT_FALSE(result.outcomeUnknown);
    expectNoSecret(result.error);
}

TEST(HttpJsonClient, PasswordsTravelOnlyOverHttpsOrToThisComputer)
{
    struct Case {
        QString url;
        QString expected; // empty: the address is accepted
    };
    const QList<Case> cases = {
        {QStringLiteral("https://register.example.sk/api"), {}},
        {QStringLiteral("http://localhost:8080/api"), {}},
        {QStringLiteral("http://127.0.0.1/"), {}},
        {QStringLiteral("http://127.8.9.10/"), {}},
        {QStringLiteral("http://[::1]:9000/"), {}},
        {QStringLiteral("http://register.example.sk/api"),
         QStringLiteral("Adresa služby http://register.example.sk/api musí začínať https://")},
        {QStringLiteral("HTTP://10.1.2.3/"), QStringLiteral("musí začínať https://")},
        {QStringLiteral("http://obec:Tajne-Heslo-123@10.1.2.3/x"), QStringLiteral("Adresa služby http://10.1.2.3/x")},
        {QStringLiteral("ftp://files.example.sk/"), QStringLiteral("Neplatná adresa služby")},
        {QStringLiteral("register.example.sk"), QStringLiteral("Neplatná adresa služby")},
        {QStringLiteral("   "), QStringLiteral("Adresa služby nie je zadaná")},
    };
    for (const Case &c : cases) {
        const QString problem = checkServiceUrl(c.url);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(problem.isEmpty()) << c.url.toStdString() << ": " << problem.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.contains(c.expected)) << c.url.toStdString() << ": " << problem.toStdString();
        // The call itself refuses before anything is sent, with the same message.
        const CallResult result = HttpJsonClient(settingsFor(c.url)).post(QStringLiteral("x"), {});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, problem);
        expectNoSecret(result.error);
    }
}

TEST(HttpJsonClient, FurtherSecretsOfTheRequestAreNotShown)
{
    LoopbackServer server({{200, R"({"ok":false,"error":"login qj/Db-Heslo-9 failed"})"}});
    const CallResult result = HttpJsonClient(settingsFor(server.url()))
                                  .post(QStringLiteral("x"), {}, {QStringLiteral("Db-Heslo-9")});
    EXPECT_EQ(result.error, QStringLiteral("login qj/*** failed"));
}

TEST(HttpJsonClient, TheConfiguredProxyCarriesTheCall)
{
    // The loopback server stands as the office's proxy: a call to an https service reaches
    // it as a tunnel request for the service's host, and a refused tunnel is an error.
    LoopbackServer proxy({{403, ""}});
    ServiceSettings s = settingsFor(QStringLiteral("https://register.example.sk/api"));
    s.proxy.host = QStringLiteral("127.0.0.1");
    s.proxy.port = proxy.port();
    s.proxy.login = QStringLiteral("proxyuser");
    s.proxy.password = kProxyPassword;
    // A proxy the caller has not said the workstation names gets nothing.
    const CallResult unnamed = HttpJsonClient(s).post(QStringLiteral("publication/publish"), {});
    EXPECT_EQ(unnamed.error, QStringLiteral("Proxy server 127.0.0.1 nie je uvedený v nastaveniach tejto stanice, cez "
                                            "neho sa nič neposiela"));
    EXPECT_TRUE(proxy.received().isEmpty());
    s.proxy.named = true;
    const CallResult result = HttpJsonClient(s).post(QStringLiteral("publication/publish"), {});
    EXPECT_FALSE(result.ok);
    expectNoSecret(result.error);
    ASSERT_GE(proxy.received().size(), 1);
    EXPECT_EQ(proxy.received().first().method, "CONNECT");
    EXPECT_EQ(proxy.received().first().target, "register.example.sk:443");
}

TEST(HttpJsonClient, ProxyAddressMayCarrySchemeAndPort)
{
    LoopbackServer proxy({{403, ""}});
    ServiceSettings s = settingsFor(QStringLiteral("https://register.example.sk/api"));
    s.proxy.host = QStringLiteral("http://127.0.0.1:%1").arg(proxy.port());
    s.proxy.named = true;
    EXPECT_FALSE(HttpJsonClient(s).post(QStringLiteral("x"), {}).ok);
    ASSERT_GE(proxy.received().size(), 1);
    EXPECT_EQ(proxy.received().first().method, "CONNECT");
}

TEST(HttpJsonClient, FilesComeBackOnlyUnderABareName)
{
    struct Case {
        QJsonValue value;
        bool accepted;
    };
    const QString data = QString::fromLatin1(QByteArray("%PDF-1.4").toBase64());
    const QList<Case> cases = {
        {QJsonObject{{"name", "objednavky.pdf"}, {"data", data}}, true},
        {QJsonObject{{"name", "../objednavky.pdf"}, {"data", data}}, false},
        {QJsonObject{{"name", "C:\\tlac\\x.pdf"}, {"data", data}}, false},
        {QJsonObject{{"name", ".."}, {"data", data}}, false},
        {QJsonObject{{"name", ""}, {"data", data}}, false},
        {QJsonObject{{"name", "x.pdf"}, {"data", "***"}}, false},
        {QJsonObject{{"name", "x.pdf"}}, false},
        {QJsonValue(QStringLiteral("x.pdf")), false},
    };
    for (const Case &c : cases) {
        FilePayload file;
        QString error;
        EXPECT_EQ(fileFromJson(c.value, &file, &error), c.accepted) << QJsonDocument(c.value.toObject()).toJson().toStdString();
        if (c.accepted)
            EXPECT_EQ(file.data, QByteArray("%PDF-1.4"));
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

TEST(HttpJsonClient, TheProxyLoginAnswersTheProxysChallenge)
{
    LoopbackServer proxy({{407, "", false, "Proxy-Authenticate: Basic realm=\"urad\"\r\n"}, {403, ""}});
    ServiceSettings s = settingsFor(QStringLiteral("https://register.example.sk/api"));
    s.proxy.host = QStringLiteral("127.0.0.1");
    s.proxy.port = proxy.port();
    s.proxy.login = QStringLiteral("proxyuser");
    s.proxy.password = kProxyPassword;
    s.proxy.named = true;
    const CallResult result = HttpJsonClient(s).post(QStringLiteral("x"), {});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("Spojenie so službou https://register.example.sk/api/x zlyhalo: ")))
        << result.error.toStdString();
    expectNoSecret(result.error);
    ASSERT_EQ(proxy.received().size(), 2);
    EXPECT_EQ(proxy.received()[1].headers.value("proxy-authorization"),
              "Basic " + ("proxyuser:" + kProxyPassword).toUtf8().toBase64());
}
