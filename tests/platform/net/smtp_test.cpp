/*
 * Runs the SMTP client against a ScriptedServer and checks the order of commands, the text sent
 * after DATA and the kind of error that comes back. One send() covers a whole session from the
 * greeting to QUIT. The server keeps the two streams apart: command lines go to commands, the mail
 * text to data, and both are complete only after finish().
 */
#include "platform/net/message.h"
#include "platform/net/smtp_client.h"

#include "scripted_server.h"

#include <gtest/gtest.h>

using namespace net;

namespace {

// The scripts expect this helloName after EHLO and HELO where they spell the name out.
SmtpSettings loopback(quint16 port, int timeoutMs = 5000)
{
    SmtpSettings settings;
    settings.endpoint.host = QStringLiteral("127.0.0.1");
    settings.endpoint.port = port;
    settings.endpoint.timeoutMs = timeoutMs;
    settings.endpoint.clearTextAllowed = true; // the scripted server speaks in clear
    settings.helloName = QStringLiteral("urad");
    return settings;
}

// Turns recorded DATA text back into the mail. The input must end with "\r\n.\r\n":
// "a\r\n..b\r\n.\r\n" is cut to "a\r\n..b", loses one dot in the second line and gets its line end
// back, giving "a\r\n.b\r\n".
QByteArray unstuff(QByteArray data)
{
    data.chop(5); // "\r\n.\r\n"
    QByteArray out;
    for (const QByteArray &line : data.split('\n'))
        out += (line.startsWith('.') ? line.mid(1) : line) + '\n';
    out.chop(1);
    return out + "\r\n";
}

} // namespace

TEST(SmtpClient, SendsWithAuthLoginAndDotStuffing)
{
    // The server offers only LOGIN, so user name and password follow as two base64 lines, each a
    // step of its own.
    ScriptedServer server("220 mail ready", {
                                                {"EHLO urad", "250-mail\n250-AUTH LOGIN\n250 8BITMIME"},
                                                {"AUTH LOGIN", "334 VXNlcm5hbWU6"},
                                                {QByteArray("jan").toBase64(), "334 UGFzc3dvcmQ6"},
                                                {QByteArray("heslo").toBase64(), "235 ok"},
                                                {"MAIL FROM:<jan@urad.sk>", "250 ok"},
                                                {"RCPT TO:<a@b.sk>", "250 ok"},
                                                {"RCPT TO:<c@d.sk>", "250 ok"},
                                                {"DATA", "354 go on", true, "250 queued"},
                                                {"QUIT", "221 bye"},
                                            });
    SmtpSettings settings = loopback(server.port());
    settings.authenticate = true;
    settings.userName = QStringLiteral("jan");
    settings.password = QStringLiteral("heslo");
    SmtpClient client(settings);
    qint64 sent = 0;
    client.setStatusHandler([&](int code, const QString &text) {
        if (code == status::SmtpSent)
            sent += text.toLongLong();
        return true;
    });
    // Has a line that starts with a dot, a line that is only a dot, which unstuffed would end the
    // mail early, and a last line with a bare LF, which has to arrive as CR LF.
    const QByteArray message = "Subject: x\r\n\r\n.starts with a dot\r\n.\r\nlast\n";
    // Display names stay out of the envelope: MAIL FROM and RCPT TO carry only the address from
    // the angle brackets.
    const Error error = client.send(QStringLiteral("Ján <jan@urad.sk>"),
                                    {QStringLiteral("a@b.sk"), QStringLiteral("Cyril <c@d.sk>")}, message);
    EXPECT_FALSE(error) << error.text.toStdString();
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    EXPECT_TRUE(server.data.contains("\r\n..starts with a dot\r\n..\r\nlast\r\n.\r\n"));
    EXPECT_EQ(unstuff(server.data), QByteArray("Subject: x\r\n\r\n.starts with a dot\r\n.\r\nlast\r\n"));
    // The reports count the bytes as sent: the 42 of the message grow by two stuffed dots, one CR
    // and the three of the closing line to 48.
    EXPECT_EQ(sent, server.data.size());
}

// After the refused EHLO the client greets again with HELO. That reply lists no log-on methods,
// and AUTH PLAIN is used nevertheless.
TEST(SmtpClient, AuthPlainWhenOfferedAndHeloForAnOlderServer)
{
    // The length 10 (1 + 3 + 1 + 5) is given with the AUTH PLAIN text because it holds NUL bytes;
    // without it the array would stop at the first one and be empty.
    ScriptedServer server("220 ready", {
                                           {"EHLO urad", "502 not implemented"},
                                           {"HELO urad", "250 hello"},
                                           {"AUTH PLAIN " + QByteArray("\0jan\0heslo", 10).toBase64(), "235 ok"},
                                           {"MAIL FROM:<jan@urad.sk>", "250 ok"},
                                           {"RCPT TO:<a@b.sk>", "250 ok"},
                                           {"DATA", "354 go on", true, "250 queued"},
                                           {"QUIT", "221 bye"},
                                       });
    SmtpSettings settings = loopback(server.port());
    settings.authenticate = true;
    settings.userName = QStringLiteral("jan");
    settings.password = QStringLiteral("heslo");
    EXPECT_FALSE(SmtpClient(settings).send(QStringLiteral("jan@urad.sk"), {QStringLiteral("a@b.sk")}, "x"));
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
}

TEST(SmtpClient, ErrorsAsValues)
{
    struct Case {
        const char *name;
        QList<Step> script;
        ErrorKind kind;
        const char *replyPart;
    };
    // Steps match by prefix, so "EHLO" alone accepts whatever name follows. With PLAIN and LOGIN
    // both offered, PLAIN is expected.
    const QList<Case> cases = {
        {"recipient refused",
         {{"EHLO", "250 ok"}, {"MAIL FROM", "250 ok"}, {"RCPT TO:<a@b.sk>", "550 no such user"}},
         ErrorKind::Server,
         "550 no such user"},
        {"log-on refused",
         {{"EHLO", "250-x\n250 AUTH PLAIN LOGIN"}, {"AUTH PLAIN", "535 bad credentials heslo"}},
         ErrorKind::Authentication,
         "535 bad credentials"},
        {"mail refused after DATA",
         {{"EHLO", "250 ok"}, {"MAIL FROM", "250 ok"}, {"RCPT TO", "250 ok"}, {"DATA", "354 go", true, "554 spam"}},
         ErrorKind::Server,
         "554 spam"},
    };
    for (const Case &c : cases) {
        ScriptedServer server("220 ready", c.script);
        SmtpSettings settings = loopback(server.port());
        // Only this script has an AUTH step; in the others a log-on would arrive where MAIL FROM
        // is expected.
        settings.authenticate = QByteArray(c.name) == "log-on refused";
        settings.userName = QStringLiteral("jan");
        settings.password = QStringLiteral("heslo");
        const Error error = SmtpClient(settings).send(QStringLiteral("jan@urad.sk"), {QStringLiteral("a@b.sk")}, "x");
        EXPECT_EQ(error.kind, c.kind) << c.name;
        EXPECT_TRUE(error.serverReply.contains(QLatin1String(c.replyPart)))
            << c.name << error.serverReply.toStdString();
        EXPECT_FALSE(error.text.contains(QStringLiteral("heslo"))) << c.name;
    }
}

TEST(SmtpClient, SilentServerTimesOut)
{
    ScriptedServer server("220 ready", {Step::silence("EHLO")});
    const Error error =
        SmtpClient(loopback(server.port(), 300)).send(QStringLiteral("a@b.sk"), {QStringLiteral("c@d.sk")}, "x");
    EXPECT_EQ(error.kind, ErrorKind::Timeout);
}

// The addresses of to, cc and bcc each get a RCPT TO, in that order.
TEST(SmtpClient, SendsAMessageObjectToAllItsRecipientsWithoutBcc)
{
    ScriptedServer server("220 ready", {
                                           {"EHLO", "250 ok"},
                                           {"MAIL FROM:<jan@urad.sk>", "250 ok"},
                                           {"RCPT TO:<a@b.sk>", "250 ok"},
                                           {"RCPT TO:<c@d.sk>", "250 ok"},
                                           {"RCPT TO:<skryty@e.sk>", "250 ok"},
                                           {"DATA", "354 go", true, "250 ok"},
                                           {"QUIT", "221 bye"},
                                       });
    Message mail;
    mail.fromAddress = QStringLiteral("jan@urad.sk");
    mail.to = {QStringLiteral("Anna <a@b.sk>")};
    mail.cc = {QStringLiteral("c@d.sk")};
    mail.bcc = {QStringLiteral("skryty@e.sk")};
    mail.subject = QStringLiteral("Objednávka");
    mail.body = QStringLiteral("Text");
    EXPECT_FALSE(SmtpClient(loopback(server.port())).send(mail));
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    // The Bcc recipient shows up in the envelope commands only, not in the text that the other
    // recipients get to read.
    EXPECT_FALSE(server.data.contains("skryty"));
    EXPECT_TRUE(server.data.contains("To: Anna <a@b.sk>"));
}
