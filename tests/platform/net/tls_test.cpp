/*
 * Covers how the POP3 and SMTP clients reach an encrypted session: TLS from the first byte, an
 * upgrade that was asked for, and one used because the server offers it. It also covers the
 * refusals, when no upgrade is offered or the certificate is not trusted. The scripted server
 * presents its own certificate, and trusting() gives the client the same one to check it against.
 * Where an upgrade takes place, the script puts the log-on after it, so a password sent earlier
 * would break the session.
 */
#include "platform/net/pop3_client.h"
#include "platform/net/smtp_client.h"

#include "scripted_server.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QThread>

#include <gtest/gtest.h>

using namespace net;

namespace {

// clearTextAllowed keeps its default here; the test that depends on it sets it itself.
Endpoint trusting(quint16 port, Security security)
{
    Endpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = port;
    endpoint.security = security;
    endpoint.timeoutMs = 5000;
    endpoint.caCertificates = {testCertificate()};
    return endpoint;
}

} // namespace

class Tls : public ::testing::Test
{
protected:
    // GTEST_SKIP and a failed ASSERT both return from here and keep the test body from running. An
    // unreadable certificate file yields a null certificate, so that failure shows up here and not
    // as a puzzling handshake error.
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
        ASSERT_FALSE(testCertificate().isNull());
    }
};

TEST_F(Tls, Pop3ImplicitTls)
{
    // With TLS from the start there is nothing to negotiate, so the script has no CAPA step and
    // begins with USER.
    ScriptedServer server("+OK secure", {{"USER a", "+OK"}, {"PASS b", "+OK"}, {"STAT", "+OK 0 0"}, {"QUIT", "+OK"}},
                          ServerTls::Implicit);
    Pop3Client client(trusting(server.port(), Security::Tls));
    const Error error = client.logOn(QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_FALSE(error) << error.text.toStdString();
    EXPECT_EQ(client.stat().value.count, 0);
    EXPECT_FALSE(client.quit());
}

TEST_F(Tls, Pop3UpgradedWithStls)
{
    // The upgrade was asked for, so the client sends STLS without CAPA first. The server answers
    // it in clear and only then starts the handshake; USER and PASS are read through the encrypted
    // socket.
    ScriptedServer server("+OK ready", {Step::upgrade("STLS", "+OK begin TLS"), {"USER a", "+OK"}, {"PASS b", "+OK"}});
    Pop3Client client(trusting(server.port(), Security::StartTls));
    const Error error = client.logOn(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_FALSE(error) << error.text.toStdString();
    // The script is at its end while the client is still connected, so this can take the 500 ms
    // the server leaves for closing.
    server.finish();
    EXPECT_EQ(server.commands, (QList<QByteArray>{"STLS", "USER a", "PASS b"}));
}

// Without a security chosen, a POP3 server that lists STLS among its capabilities gets
// the log-on encrypted.
TEST_F(Tls, Pop3OfferedStlsIsUsed)
{
    // CAPA is asked once, in clear, and not repeated after the handshake.
    ScriptedServer server("+OK ready", {{"CAPA", "+OK\nUSER\nSTLS\nUIDL\n."},
                                        Step::upgrade("STLS", "+OK begin TLS"),
                                        {"USER a", "+OK"},
                                        {"PASS b", "+OK"}});
    Pop3Client client(trusting(server.port(), Security::None));
    const Error error = client.logOn(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_FALSE(error) << error.text.toStdString();
    server.finish();
    EXPECT_EQ(server.commands, (QList<QByteArray>{"CAPA", "STLS", "USER a", "PASS b"}));
}

// A server that offers no upgrade gets neither the password nor the mail in clear unless
// the endpoint allows it; then the session goes on as before.
TEST_F(Tls, ServerWithoutUpgradeIsRefusedUnlessClearTextIsAllowed)
{
    // Both settings run against two POP3 and two SMTP servers, eight sessions in all.
    for (const bool allowed : {false, true}) {
        // POP3: one without CAPA at all, one whose capabilities lack STLS.
        for (const Step &capabilities : {Step("CAPA", "-ERR unknown command"), plainCapabilities()}) {
            // The USER and PASS steps serve the allowed round. In the refused one the client drops
            // the connection after CAPA, which ends the server's wait for the next line.
            ScriptedServer server("+OK ready", {capabilities, {"USER a", "+OK"}, {"PASS b", "+OK"}});
            Endpoint endpoint = trusting(server.port(), Security::None);
            endpoint.clearTextAllowed = allowed;
            Pop3Client client(endpoint);
            const Error error = client.logOn(QStringLiteral("a"), QStringLiteral("b"));
            server.finish();
            if (allowed) {
                EXPECT_FALSE(error) << error.text.toStdString();
                EXPECT_EQ(server.commands, (QList<QByteArray>{"CAPA", "USER a", "PASS b"}));
            } else {
                EXPECT_EQ(error.kind, ErrorKind::ClearText) << error.text.toStdString();
                EXPECT_EQ(server.commands, QList<QByteArray>{"CAPA"});
                EXPECT_FALSE(client.isConnected());
            }
        }
        // SMTP: EHLO without STARTTLS, and an older server that knows only HELO.
        for (const QList<Step> &greeting : {QList<Step>{{"EHLO", "250-x\n250 AUTH PLAIN"}},
                                            QList<Step>{{"EHLO", "500 what"}, {"HELO", "250 x"}}}) {
            ScriptedServer server("220 ready", greeting + QList<Step>{{"AUTH PLAIN", "235 ok"},
                                                                      {"MAIL FROM:<a@b.sk>", "250 ok"},
                                                                      {"RCPT TO:<c@d.sk>", "250 ok"},
                                                                      {"DATA", "354 go", true, "250 ok"},
                                                                      {"QUIT", "221 bye"}});
            SmtpSettings settings;
            settings.endpoint = trusting(server.port(), Security::None);
            settings.endpoint.clearTextAllowed = allowed;
            settings.authenticate = true;
            settings.userName = QStringLiteral("a");
            settings.password = QStringLiteral("b");
            const Error error = SmtpClient(settings).send(QStringLiteral("a@b.sk"), {QStringLiteral("c@d.sk")}, "x");
            server.finish();
            if (allowed) {
                EXPECT_FALSE(error) << error.text.toStdString();
                EXPECT_TRUE(server.data.contains("x"));
            } else {
                EXPECT_EQ(error.kind, ErrorKind::ClearText) << error.text.toStdString();
                // Only the greeting got through: one command for the EHLO server, two where HELO
                // followed. Neither AUTH nor QUIT was sent.
                EXPECT_EQ(server.commands.size(), greeting.size());
                EXPECT_TRUE(server.data.isEmpty());
            }
        }
    }
}

// Asked for, or merely offered by the server on a plain connection: the log-on and the mail
// travel encrypted either way.
TEST_F(Tls, SmtpStartTlsThenLogOn)
{
    for (const Security security : {Security::StartTls, Security::None}) {
        // The client has to send EHLO again after the handshake: what the server listed before TLS
        // no longer holds, and AUTH PLAIN appears only in the second answer.
        ScriptedServer server("220 ready", {{"EHLO", "250-x\n250 STARTTLS"},
                                            Step::upgrade("STARTTLS", "220 go ahead"),
                                            {"EHLO", "250-x\n250 AUTH PLAIN"},
                                            {"AUTH PLAIN", "235 ok"},
                                            {"MAIL FROM:<a@b.sk>", "250 ok"},
                                            {"RCPT TO:<c@d.sk>", "250 ok"},
                                            {"DATA", "354 go", true, "250 ok"},
                                            {"QUIT", "221 bye"}});
        SmtpSettings settings;
        settings.endpoint = trusting(server.port(), security);
        settings.authenticate = true;
        settings.userName = QStringLiteral("a");
        settings.password = QStringLiteral("b");
        const Error error = SmtpClient(settings).send(QStringLiteral("a@b.sk"), {QStringLiteral("c@d.sk")}, "x");
        EXPECT_FALSE(error) << error.text.toStdString();
        server.finish();
        // A session that ends early leaves mismatch empty, so the check of error above is needed
        // as well.
        EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    }
}

// Encrypted replies that the event loop (run by the status handler) has already
// taken in and decrypted are read without waiting for more.
TEST_F(Tls, SmtpReplyTakenInByTheEventLoopWhileWaitingIsRead)
{
    ScriptedServer server("220 ready", {{"EHLO", "250 x"},
                                        {"MAIL FROM:<a@b.sk>", "250 ok"},
                                        {"RCPT TO:<c@d.sk>", "250 ok"},
                                        {"DATA", "354 go", true, "250 ok"},
                                        {"QUIT", "221 bye"}},
                          ServerTls::Implicit);
    SmtpSettings settings;
    settings.endpoint = trusting(server.port(), Security::Tls);
    // Longer than the 5 s the server waits for a command, so a client that waits for data it
    // already holds loses the session.
    settings.endpoint.timeoutMs = 30000;
    SmtpClient client(settings);
    client.setStatusHandler([](int code, const QString &) {
        if (code == status::SmtpWaiting) {
            QThread::msleep(20); // lets the reply arrive first
            QCoreApplication::processEvents();
        }
        return true;
    });
    const Error error = client.send(QStringLiteral("a@b.sk"), {QStringLiteral("c@d.sk")}, "x");
    EXPECT_FALSE(error) << error.text.toStdString();
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    // EHLO, MAIL FROM, RCPT TO, DATA and QUIT; the mail text goes to data and is not counted.
    EXPECT_EQ(server.commands.size(), 5);
}

// The connection is set up as in Pop3ImplicitTls except for the emptied list of trusted
// certificates, so the missing trust alone turns the log-on into a Tls error.
TEST_F(Tls, UntrustedCertificateIsRefused)
{
    ScriptedServer server("+OK secure", {{"USER a", "+OK"}}, ServerTls::Implicit);
    Endpoint endpoint = trusting(server.port(), Security::Tls);
    endpoint.caCertificates.clear();
    Pop3Client client(endpoint);
    EXPECT_EQ(client.logOn(QStringLiteral("a"), QStringLiteral("b")).kind, ErrorKind::Tls);
}
