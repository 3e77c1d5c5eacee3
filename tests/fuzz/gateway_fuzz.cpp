// The gateway's answers, mutated, as the service clients read them over HTTP.

#include "mutator.h"

#include "platform/services/clients.h"
#include "platform/services/loopback_server.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Fuzz, AnyGatewayAnswerIsReadOrRefused)
{
    const QList<QByteArray> seeds = {
        R"({"ok":true,"identifier":123456,"publishedAt":"2024-03-05"})",
        R"({"ok":true,"hits":[{"ID":"7","ICO":31322832,"NAZOV":"Papier, s.r.o.","AKTIVNY":true}]})",
        R"({"ok":true,"newer":true,"version":"2022.0101","signature":"AAAA","installer":{"name":"x.exe","data":"TVo="}})",
        R"({"ok":false,"error":"Nesprávne údaje"})",
    };
    QList<QByteArray> answers;
    // Each answer is a real HTTP round trip, slow under the sanitizers: a tenth of the inputs.
    fuzz::run(seeds, [&](const QByteArray &input) { answers.append(input); }, qMax(10, fuzz::inputCount() / 10));
    QList<CannedAnswer> canned;
    for (const QByteArray &answer : answers)
        canned.append({200, answer});
    LoopbackServer server(canned);
    services::ServiceSettings settings;
    settings.url = server.url(QStringLiteral("/brana"));
    settings.timeoutMs = 5000;
    QTemporaryDir dir;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        switch (i % 3) {
        case 0: {
            services::PublicationRequest request;
            request.number = 1;
            const services::PublicationResult result = services::PublicationClient(settings).publish(request);
            EXPECT_TRUE(result.ok || !result.error.isEmpty());
            break;
        }
        case 1:
            services::BusinessRegisterClient(settings).searchByCompanyNumber(QStringLiteral("31322832"));
            break;
        default: {
            const services::UpdateCheckResult result =
                services::UpdateClient(settings).check(QStringLiteral("objednavka"), QStringLiteral("1"), dir.path(),
                                                       QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="),
                                                       [] { return true; });
            // No signature made with that key exists: nothing is ever written.
            EXPECT_FALSE(result.newer);
            EXPECT_TRUE(QDir(dir.path()).isEmpty());
        }
        }
    }
}
