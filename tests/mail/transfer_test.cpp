#include "mail/EmailStore.h"
#include "mail/MyPop.h"

#include "mail_fixture.h"
#include "platform/net/scripted_server.h"

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <future>
#include <thread>

namespace {

// An owner window that sees the status, as the mailbox window does.
class StatusOwner : public QObject, public InternetStatusOwner
{
public:
    bool INTERNETSTATUS(int code, const QString &text) override
    {
        seen << QStringLiteral("%1:%2").arg(code).arg(text);
        return answer;
    }
    QStringList seen;
    bool answer = true;
};

class Progress : public ProgressTarget
{
public:
    void STEPIT(qint64 bytes) override { stepped += bytes; }
    bool CANCEL() const override { return cancel; }
    qint64 stepped = 0;
    bool cancel = false;
};

QString loopback(quint16 port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

// A mail server on the loopback interface for one connection, which it serves as `serve`
// says on a thread of its own; every wait of it is bounded, so it stops by itself.
class HostileServer
{
public:
    explicit HostileServer(std::function<void(QTcpSocket &)> serve)
    {
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        thread_ = std::thread([serve = std::move(serve), &port] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            port.set_value(server.serverPort());
            if (!server.waitForNewConnection(5000))
                return;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            if (socket)
                serve(*socket);
        });
        port_ = ready.get();
        if (scriptedServerListening())
            scriptedServerListening()(port_);
    }
    ~HostileServer() { thread_.join(); }
    quint16 port() const { return port_; }

private:
    std::thread thread_;
    quint16 port_ = 0;
};

// A line the client sent, or empty when none came within a few seconds.
QByteArray commandOf(QTcpSocket &socket)
{
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(5000))
            return {};
    return socket.readLine().trimmed();
}

// Answers the log-on of any account (no STLS offered) and gives back the command after it.
QByteArray logOnAccepted(QTcpSocket &socket)
{
    socket.write("+OK ready\r\n");
    for (int i = 0; i < 3; ++i) {
        const QByteArray command = commandOf(socket);
        socket.write(command.startsWith("CAPA") ? "-ERR no\r\n" : "+OK\r\n");
        socket.waitForBytesWritten(5000);
    }
    return commandOf(socket);
}

// Sends the bytes in pieces as long as the client takes them, at most `limit`. A client on a
// loaded machine may take none for seconds (growing what it received): the server waits.
void flood(QTcpSocket &socket, const QByteArray &piece, qint64 limit)
{
    for (qint64 sent = 0; sent < limit && socket.state() == QAbstractSocket::ConnectedState; sent += piece.size()) {
        socket.write(piece);
        if (!socket.waitForBytesWritten(30000))
            break;
    }
    socket.waitForDisconnected(5000);
}

// A progress window whose Cancel the clerk presses a moment after the transfer began.
class CancelledSoon : public ProgressTarget
{
public:
    CancelledSoon() { clock.start(); }
    void STEPIT(qint64) override {}
    bool CANCEL() const override { return clock.elapsed() > 300; }
    QElapsedTimer clock;
};

// A mail from the office to a supplier, sent with the log-on.
void withLogOn(MYSMTP &smtp)
{
    smtp.SecureSMTP = true;
    smtp.UserName = QStringLiteral("obec");
    smtp.PassWord = QStringLiteral("smtpheslo");
    smtp.Email.fromAddress = QStringLiteral("obec@horka.sk");
    smtp.Email.to = {QStringLiteral("dodavatel@firma.sk")};
}

} // namespace

class MailTransfer : public MailFixture
{
};

TEST_F(MailTransfer, StatusForwardingAndProgress)
{
    StatusOwner owner;
    Progress progress;
    MYPOP pop(&owner, QStringLiteral("pop.obec.sk"));
    EXPECT_TRUE(pop.INTERNETSTATUS(40, QString())); // no progress window yet
    pop.PROGRESS(&progress);
    EXPECT_TRUE(pop.INTERNETSTATUS(41, QStringLiteral("120")));
    EXPECT_TRUE(pop.INTERNETSTATUS(41, QStringLiteral("abc")));
    EXPECT_TRUE(pop.INTERNETSTATUS(7, QStringLiteral("other")));
    EXPECT_EQ(progress.stepped, 120);
    progress.cancel = true;
    EXPECT_FALSE(pop.INTERNETSTATUS(40, QString()));
    EXPECT_EQ(owner.seen, (QStringList{"40:", "41:120", "41:abc", "7:other", "40:"}));

    // An owner without INTERNETSTATUS is dropped; SMTP then answers false to other codes.
    QObject plain;
    MYSMTP smtp(&plain, nullptr, QStringLiteral("smtp.obec.sk"));
    EXPECT_FALSE(smtp.INTERNETSTATUS(11, QString()));
    EXPECT_TRUE(smtp.INTERNETSTATUS(30, QString()));
    Progress sent;
    smtp.PROGRESS(&sent);
    EXPECT_FALSE(smtp.INTERNETSTATUS(31, QStringLiteral("64")));
    EXPECT_EQ(sent.stepped, 64);
    sent.cancel = true;
    EXPECT_FALSE(smtp.INTERNETSTATUS(30, QString()));
    EXPECT_EQ(smtp.TimeOut, 5000);
    EXPECT_TRUE(smtp.MailApplication.startsWith(QStringLiteral("Email Sample")));
}

TEST_F(MailTransfer, ReceivesIntoTheStoreAndDeletesOnTheServer)
{
    CEmail original;
    original.fromAddress = QStringLiteral("dodavatel@firma.sk");
    original.to = {QStringLiteral("obec@horka.sk")};
    original.subject = QStringLiteral("Cenová ponuka");
    original.body = QStringLiteral("Riadok\r\n.bodka\r\nkoniec");
    original.attachments.append({QStringLiteral("ponuka.pdf"), QStringLiteral("application/pdf"), "%PDF-1.4", {}, -1});
    const QByteArray text = onServer(original);

    ScriptedServer server("+OK ready", {
                                           plainCapabilities(), {"USER obec", "+OK"},
                                           {"PASS heslo", "+OK"},
                                           {"STAT", "+OK 1 " + QByteArray::number(text.size())},
                                           {"RETR 1", "+OK\n" + text + "\n."},
                                           {"DELE 1", "+OK"},
                                           {"QUIT", "+OK"},
                                       });
    StatusOwner owner;
    Progress progress;
    MYPOP pop(&owner, loopback(server.port()));
    ASSERT_TRUE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo"))) << pop.ErrorDescription().toStdString();
    ASSERT_TRUE(pop.GetStatus());
    EXPECT_EQ(pop.MailCount(), 1);
    pop.PROGRESS(&progress);
    ASSERT_TRUE(pop.GetMail(1));
    pop.PROGRESS(nullptr);
    EXPECT_GT(progress.stepped, 0);
    EXPECT_EQ(pop.Email().body, original.body);

    EMAILSTORE store;
    store.ADDRECEIVEDEMAIL(pop.Email());
    EXPECT_TRUE(pop.DeleteMail(1));
    pop.Disconnect();
    pop.Close();
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();

    const CEmail stored = store.GETEMAIL();
    EXPECT_EQ(stored.subject, QStringLiteral("Cenová ponuka"));
    ASSERT_EQ(stored.attachments.size(), 1);
    EXPECT_EQ(stored.attachments[0].content(), QByteArray("%PDF-1.4"));
    EXPECT_FALSE(owner.seen.isEmpty());
}

TEST_F(MailTransfer, RefusedLogOnKeepsThePasswordOutOfTheError)
{
    ScriptedServer server("+OK ready",
                          {plainCapabilities(), {"USER obec", "+OK"}, {"PASS ", "-ERR wrong password heslo"}});
    MYPOP pop(nullptr, loopback(server.port()));
    EXPECT_FALSE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo")));
    EXPECT_EQ(pop.LastError().kind, net::ErrorKind::Authentication);
    EXPECT_FALSE(pop.ErrorDescription().contains(QStringLiteral("heslo")));
}

TEST_F(MailTransfer, SendsWithLogOnAndTheMailerName)
{
    ScriptedServer server("220 ready", {
                                           {"EHLO horka.sk", "250-mail\n250 AUTH LOGIN"},
                                           {"AUTH LOGIN", "334 VXNlcm5hbWU6"},
                                           {QByteArray("obec").toBase64(), "334 UGFzc3dvcmQ6"},
                                           {QByteArray("smtpheslo").toBase64(), "235 ok"},
                                           {"MAIL FROM:<obec@horka.sk>", "250 ok"},
                                           {"RCPT TO:<dodavatel@firma.sk>", "250 ok"},
                                           {"DATA", "354 go", true, "250 queued"},
                                           {"QUIT", "221 bye"},
                                       });
    StatusOwner owner;
    MYSMTP smtp(&owner, nullptr, loopback(server.port()));
    smtp.SecureSMTP = true;
    smtp.UserName = QStringLiteral("obec");
    smtp.PassWord = QStringLiteral("smtpheslo");
    smtp.Email.fromAddress = QStringLiteral("obec@horka.sk");
    smtp.Email.fromName = QStringLiteral("Obec Hôrka");
    smtp.Email.to = {QStringLiteral("dodavatel@firma.sk")};
    smtp.Email.subject = QStringLiteral("Objednávka");
    smtp.Email.body = QStringLiteral(".bodka na začiatku");
    ASSERT_TRUE(smtp.SendMail()) << smtp.ErrorDescription().toStdString();
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    EXPECT_TRUE(server.data.contains("X-Mailer: Email Sample"));
    EXPECT_TRUE(server.data.contains("\r\n..bodka na za")) << server.data.constData();
    const CEmail received = CEmail::parse(server.data.left(server.data.size() - 5).replace("\r\n..", "\r\n."));
    EXPECT_EQ(received.body, QStringLiteral(".bodka na začiatku"));
    EXPECT_EQ(received.fromName, QStringLiteral("Obec Hôrka"));
}

// Without the setting, a server on the usual port gets the password and the mail only over
// an encrypted connection: it is used when the server offers it, and a server that offers
// none is left with a message before anything is sent.
TEST_F(MailTransfer, ClearTextOnlyWhenTheSettingsAllowIt)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    g_objednavkyIni.remove(QStringLiteral("EMAIL_BEZ_SIFROVANIA"));
    // The test server's certificate is trusted as an office's own authority would be.
    const QSslConfiguration systemDefault = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = systemDefault;
    trusting.addCaCertificate(testCertificate());
    QSslConfiguration::setDefaultConfiguration(trusting);

    {
        ScriptedServer server("+OK ready", {{"CAPA", "+OK\nUSER\nSTLS\n."},
                                            Step::upgrade("STLS", "+OK begin TLS"),
                                            {"USER obec", "+OK"},
                                            {"PASS heslo", "+OK"},
                                            {"QUIT", "+OK"}});
        MYPOP pop(nullptr, loopback(server.port()));
        EXPECT_TRUE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo"))) << pop.ErrorDescription().toStdString();
        pop.Disconnect();
        server.finish();
        EXPECT_EQ(server.commands, (QList<QByteArray>{"CAPA", "STLS", "USER obec", "PASS heslo", "QUIT"}));
    }
    {
        ScriptedServer server("220 ready", {{"EHLO", "250-mail\n250 STARTTLS"},
                                            Step::upgrade("STARTTLS", "220 go ahead"),
                                            {"EHLO", "250-mail\n250 AUTH PLAIN"},
                                            {"AUTH PLAIN", "235 ok"},
                                            {"MAIL FROM:<obec@horka.sk>", "250 ok"},
                                            {"RCPT TO:<dodavatel@firma.sk>", "250 ok"},
                                            {"DATA", "354 go", true, "250 queued"},
                                            {"QUIT", "221 bye"}});
        MYSMTP smtp(nullptr, nullptr, loopback(server.port()));
        withLogOn(smtp);
        EXPECT_TRUE(smtp.SendMail()) << smtp.ErrorDescription().toStdString();
        server.finish();
        EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();

    // Servers that offer no encryption, first refused, then taken in clear once allowed.
    const QString refusal = QStringLiteral("Zabezpečenie pošty: Server pošty 127.0.0.1 neponúka šifrované spojenie.\n"
                                           "Heslo ani pošta sa neposielajú nešifrovane, kým to nedovolí nastavenie "
                                           "EMAIL_BEZ_SIFROVANIA (ano).");
    for (const bool allowed : {false, true}) {
        presenter->clear();
        if (allowed)
            g_objednavkyIni.insert(QStringLiteral("EMAIL_BEZ_SIFROVANIA"), QStringLiteral("ano"));
        ScriptedServer pop3("+OK ready", {plainCapabilities(), {"USER obec", "+OK"}, {"PASS heslo", "+OK"}});
        MYPOP pop(nullptr, loopback(pop3.port()));
        EXPECT_EQ(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo")), allowed);
        pop3.finish();
        EXPECT_EQ(pop3.commands.size(), allowed ? 3 : 1);

        ScriptedServer smtpServer("220 ready", {{"EHLO", "250-mail\n250 AUTH PLAIN"},
                                                {"AUTH PLAIN", "235 ok"},
                                                {"MAIL FROM:<obec@horka.sk>", "250 ok"},
                                                {"RCPT TO:<dodavatel@firma.sk>", "250 ok"},
                                                {"DATA", "354 go", true, "250 queued"},
                                                {"QUIT", "221 bye"}});
        MYSMTP smtp(nullptr, nullptr, loopback(smtpServer.port()));
        withLogOn(smtp);
        EXPECT_EQ(smtp.SendMail(), allowed);
        smtpServer.finish();
        EXPECT_EQ(smtpServer.data.isEmpty(), !allowed);
        if (!allowed) {
            EXPECT_EQ(smtpServer.commands, (QList<QByteArray>{"EHLO horka.sk"}));
        }
        EXPECT_EQ(boxes(), (allowed ? QStringList() : QStringList{refusal, refusal}));
    }
    QSslConfiguration::setDefaultConfiguration(systemDefault);
}

TEST_F(MailTransfer, ServerSettingChoosesPortAndSecurity)
{
    EXPECT_EQ(mailEndpoint(QStringLiteral("pop.obec.sk"), 1000).port, 0);
    EXPECT_EQ(mailEndpoint(QStringLiteral("pop.obec.sk:995"), 1000).security, net::Security::Tls);
    EXPECT_EQ(mailEndpoint(QStringLiteral("smtp.obec.sk:587"), 1000).security, net::Security::StartTls);
    EXPECT_EQ(mailEndpoint(QStringLiteral(" smtp.obec.sk:25 "), 1000).host, QStringLiteral("smtp.obec.sk"));
    EXPECT_EQ(mailEndpoint(QStringLiteral("smtp.obec.sk:x"), 1000).host, QStringLiteral("smtp.obec.sk:x"));
    for (const auto &[value, allowed] : {std::pair{"ano", true}, {"ANO", true}, {"nie", false}, {"", false}}) {
        g_objednavkyIni.insert(QStringLiteral("EMAIL_BEZ_SIFROVANIA"), QString::fromLatin1(value));
        EXPECT_EQ(mailEndpoint(QStringLiteral("pop.obec.sk"), 1000).clearTextAllowed, allowed) << value;
    }
}

// No mail server can flood the mailbox or hold it: a line is bounded (a greeting of 16 MB
// without a line end ends the connection at once), so is a mail (one larger than the store
// keeps is not taken whole into memory), and so is each command's whole time (a greeting sent
// a byte at a time, each in time for the last byte's wait, does not keep the log-on waiting);
// Cancel stops the log-on at any moment, however long the time-out.
TEST_F(MailTransfer, AMailServerCannotFloodOrHoldTheMailbox)
{
    {
        HostileServer server([](QTcpSocket &socket) { flood(socket, "+OK " + QByteArray(64 * 1024, 'x'), 16 * 1024 * 1024); });
        MYPOP pop(nullptr, loopback(server.port()), 0, -1, 20000);
        EXPECT_FALSE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo")));
        EXPECT_EQ(pop.LastError().kind, net::ErrorKind::TooLarge) << pop.ErrorDescription().toStdString();
        pop.Close();
    }
    {
        HostileServer server([](QTcpSocket &socket) {
            if (logOnAccepted(socket).startsWith("RETR")) {
                socket.write("+OK\r\n");
                flood(socket, QByteArray(998, 'y') + "\r\n", 80 * 1024 * 1024);
            }
        });
        MYPOP pop(nullptr, loopback(server.port()), 0, -1, 20000);
        ASSERT_TRUE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo"))) << pop.ErrorDescription().toStdString();
        EXPECT_FALSE(pop.GetMail(1));
        EXPECT_EQ(pop.LastError().kind, net::ErrorKind::TooLarge) << pop.ErrorDescription().toStdString();
        pop.Close();
    }
    {
        // 80 bytes, one every 200 ms: 16 s in all, against a limit of 1 s for the greeting.
        HostileServer server([](QTcpSocket &socket) {
            const QByteArray greeting = "+OK " + QByteArray(74, 'z') + "\r\n";
            for (char c : greeting) {
                socket.write(&c, 1);
                socket.waitForBytesWritten(1000);
                if (socket.waitForDisconnected(200))
                    return;
            }
            socket.waitForDisconnected(5000);
        });
        QElapsedTimer clock;
        clock.start();
        MYPOP pop(nullptr, loopback(server.port()), 0, -1, 1000);
        EXPECT_FALSE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo")));
        EXPECT_EQ(pop.LastError().kind, net::ErrorKind::Timeout) << pop.ErrorDescription().toStdString();
        EXPECT_LT(clock.elapsed(), 10000);
        pop.Close();
    }
    {
        // A server that never greets, a time-out of a minute, and Cancel pressed.
        HostileServer server([](QTcpSocket &socket) { socket.waitForDisconnected(10000); });
        CancelledSoon progress;
        MYPOP pop(nullptr, loopback(server.port()), 0, -1, 60000);
        pop.PROGRESS(&progress, false);
        EXPECT_FALSE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo")));
        EXPECT_EQ(pop.LastError().kind, net::ErrorKind::Cancelled) << pop.ErrorDescription().toStdString();
        pop.Close();
    }
}

// Cancel is heard however the server sends: here a mail (and a mail's header, for the list of
// headers) of countless one-character lines that come as fast as the client takes them, the
// socket's buffer never empty. Cancel, pressed once the first bytes came, ends the transfer
// long before the mail's end; the mail stays on the server.
TEST_F(MailTransfer, CancelIsHeardWhateverTheServerSends)
{
    // A progress window whose Cancel the clerk presses once bytes have come.
    struct CancelledOnceBytesCome : ProgressTarget {
        void STEPIT(qint64 bytes) override { received += bytes; }
        bool CANCEL() const override { return received > 0; }
        qint64 received = 0;
    };
    const qint64 mailBytes = 60 * 1024 * 1024;
    QByteArray lines;
    for (int i = 0; i < 16 * 1024; ++i)
        lines += "y\r\n";
    for (const char *command : {"RETR", "TOP"}) {
        SCOPED_TRACE(command);
        HostileServer server([&](QTcpSocket &socket) {
            if (logOnAccepted(socket).startsWith(command)) {
                socket.write("+OK\r\nSubject: x\r\n");
                flood(socket, lines, mailBytes);
            }
        });
        MYPOP pop(nullptr, loopback(server.port()), 0, -1, 60000);
        ASSERT_TRUE(pop.LogOn(QStringLiteral("obec"), QStringLiteral("heslo"))) << pop.ErrorDescription().toStdString();
        CancelledOnceBytesCome progress;
        pop.PROGRESS(&progress, true);
        if (QByteArray(command) == "RETR")
            EXPECT_FALSE(pop.GetMail(1));
        else
            EXPECT_TRUE(pop.GetMailTop(1).mailHeader.isEmpty());
        EXPECT_EQ(pop.LastError().kind, net::ErrorKind::Cancelled) << pop.ErrorDescription().toStdString();
        EXPECT_LT(progress.received, mailBytes / 2);
        pop.Close();
    }
}
