/*
 * Runs the POP3 client against a ScriptedServer on the loopback interface and checks what its
 * calls return and which commands reach the server. A script lists the commands in the order the
 * client has to send them, and the client connects to the port the server picked. An Error tests
 * as true on failure, hence the EXPECT_FALSE around calls that should succeed. The server's
 * records are read only after finish() has joined its thread.
 */
#include "platform/net/pop3_client.h"

#include "scripted_server.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

using namespace net;

namespace {

Endpoint loopback(quint16 port, int timeoutMs = 5000)
{
    Endpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = port;
    endpoint.timeoutMs = timeoutMs;
    endpoint.clearTextAllowed = true; // the scripted server speaks in clear
    return endpoint;
}

// Dot-stuffed as it travels, and without a final line end, because the RETR step appends "\n."
// itself.
const QByteArray mailOnServer = "Subject: test\n"
                                "\n"
                                "..one dot stuffed\n"
                                "...\n"
                                "end";

} // namespace

TEST(Pop3Client, LogsOnListsRetrievesWithDotUnstuffingAndDeletes)
{
    ScriptedServer server("+OK ready", {
                                           plainCapabilities(),
                                           {"USER jan", "+OK"},
                                           {"PASS tajne heslo", "+OK logged in"},
                                           {"STAT", "+OK 2 320"},
                                           {"LIST", "+OK 2 messages\n1 120\n2 200\n."},
                                           {"UIDL", "+OK\n1 aa1\n2 bb2\n."},
                                           {"RETR 2", "+OK 200 octets\n" + mailOnServer + "\n."},
                                           {"DELE 2", "+OK deleted"},
                                           {"QUIT", "+OK bye"},
                                       });
    Pop3Client client(loopback(server.port()));
    ASSERT_FALSE(client.logOn(QStringLiteral("jan"), QStringLiteral("tajne heslo")));

    const Result<Pop3Stat> stat = client.stat();
    ASSERT_TRUE(stat.ok()) << stat.error.text.toStdString();
    EXPECT_EQ(stat.value.count, 2);
    EXPECT_EQ(stat.value.bytes, 320);

    const Result<QList<Pop3ListEntry>> list = client.list();
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list.value.size(), 2);
    EXPECT_EQ(list.value[1].number, 2);
    EXPECT_EQ(list.value[1].size, 200);

    const Result<Pop3UidList> uids = client.uidl();
    ASSERT_TRUE(uids.ok());
    ASSERT_EQ(uids.value.size(), 2);
    EXPECT_EQ(uids.value.at(0).uid, QStringLiteral("aa1"));
    EXPECT_EQ(uids.value.at(1).number, 2);
    // uid() takes a position counted from 0, not a message number: uid(1) is the second entry,
    // bb2, which belongs to message 2.
    EXPECT_EQ(uids.value.uid(1), QStringLiteral("bb2"));

    const Result<QByteArray> mail = client.retrieve(2);
    ASSERT_TRUE(mail.ok()) << mail.error.text.toStdString();
    // Each stuffed line loses one dot, so "..one" becomes ".one" and "..." becomes "..". The
    // closing "." is not part of the mail, and the lines come back with CR LF.
    EXPECT_EQ(mail.value, QByteArray("Subject: test\r\n\r\n.one dot stuffed\r\n..\r\nend\r\n"));

    EXPECT_FALSE(client.remove(2));
    EXPECT_FALSE(client.quit());
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    // mismatch stays empty when a session merely stops early, so the count matters too: CAPA,
    // USER, PASS, STAT, LIST, UIDL, RETR, DELE and QUIT make 9.
    EXPECT_EQ(server.commands.size(), 9);
}

// The server repeats the password in its refusal, and the client has to keep it out of both the
// message text and the quoted reply.
TEST(Pop3Client, RefusedLogOnIsAnAuthenticationErrorWithoutThePassword)
{
    ScriptedServer server("+OK ready", {
                                           plainCapabilities(),
                                           {"USER jan", "+OK"},
                                           {"PASS ", "-ERR invalid password tajne"},
                                       });
    Pop3Client client(loopback(server.port()));
    const Error error = client.logOn(QStringLiteral("jan"), QStringLiteral("tajne"));
    EXPECT_EQ(error.kind, ErrorKind::Authentication);
    EXPECT_TRUE(error.text.contains(QStringLiteral("jan")));
    EXPECT_FALSE(error.text.contains(QStringLiteral("tajne"))) << error.text.toStdString();
    EXPECT_FALSE(error.serverReply.contains(QStringLiteral("tajne")));
}

TEST(Pop3Client, ServerErrorReplyAndTopAndTheirCommands)
{
    ScriptedServer server("+OK ready", {
                                           plainCapabilities(),
                                           {"USER a", "+OK"},
                                           {"PASS b", "+OK"},
                                           {"TOP 1 0", "+OK\nSubject: hello\n\n."},
                                           {"RETR 9", "-ERR no such message"},
                                           {"QUIT", "+OK"},
                                       });
    Pop3Client client(loopback(server.port()));
    ASSERT_FALSE(client.logOn(QStringLiteral("a"), QStringLiteral("b")));
    const Result<QByteArray> top = client.top(1, 0);
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(top.value, QByteArray("Subject: hello\r\n\r\n"));
    // An -ERR answer is a single line with no closing ".", so the client must not read on for a
    // mail body. The QUIT that follows shows that the session outlives such an error.
    const Result<QByteArray> missing = client.retrieve(9);
    EXPECT_EQ(missing.error.kind, ErrorKind::Server);
    EXPECT_EQ(missing.error.serverReply, QStringLiteral("-ERR no such message"));
    EXPECT_FALSE(client.quit());
}

// The client's 300 ms run out long before the 5 s the server spends waiting for the connection to
// close. A timeout also ends the connection on the client's side.
TEST(Pop3Client, SilentServerTimesOut)
{
    ScriptedServer server("+OK ready", {plainCapabilities(), Step::silence("USER a")});
    Pop3Client client(loopback(server.port(), 300));
    const Error error = client.logOn(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(error.kind, ErrorKind::Timeout);
    EXPECT_FALSE(client.isConnected());
}

TEST(Pop3Client, NoServerIsAConnectionError)
{
    Pop3Client client(loopback(closedPort()));
    EXPECT_EQ(client.logOn(QStringLiteral("a"), QStringLiteral("b")).kind, ErrorKind::Connection);
}

TEST(Pop3Client, StatusHandlerSeesTheBytesAndCanCancel)
{
    QByteArray big;
    for (int i = 0; i < 400; ++i)
        big += "line " + QByteArray::number(i) + " of a long mail body\n";
    // The last LF goes because the step adds "\n." after the text; keeping it would put an empty
    // line at the end of the mail.
    big.chop(1);
    ScriptedServer server("+OK ready", {
                                           plainCapabilities(),
                                           {"USER a", "+OK"},
                                           {"PASS b", "+OK"},
                                           {"RETR 1", "+OK\n" + big + "\n."},
                                           {"RETR 2", "+OK\nx\n."},
                                       });
    Pop3Client client(loopback(server.port()));
    qint64 received = 0;
    bool cancel = false;
    client.setStatusHandler([&](int code, const QString &text) {
        if (code == status::Pop3Received)
            received += text.toLongLong();
        return !(code == status::Pop3Waiting && cancel);
    });
    ASSERT_FALSE(client.logOn(QStringLiteral("a"), QStringLiteral("b")));
    const Result<QByteArray> mail = client.retrieve(1);
    ASSERT_TRUE(mail.ok());
    // The 400 lines come to 11890 bytes with CR LF: 27 per line plus 1090 digits. The reports are
    // increments that must add up to exactly that, without the status line or the closing ".".
    EXPECT_EQ(received, mail.value.size());
    cancel = true;
    // The handler now answers false at a wait, which ends the call as Cancelled although the
    // script has a reply for RETR 2.
    EXPECT_EQ(client.retrieve(2).error.kind, ErrorKind::Cancelled);
}

// The mail window runs the event loop while the client waits. When the reply has
// arrived before that, the event loop takes it into the socket's buffer and the
// client must not then wait for more: the server would give up on the session.
TEST(Pop3Client, ReplyTakenInByTheEventLoopWhileWaitingIsRead)
{
    ScriptedServer server("+OK ready", {
                                           plainCapabilities(),
                                           {"USER a", "+OK"},
                                           {"PASS b", "+OK"},
                                           {"RETR 1", "+OK\nSubject: x\n\nbody\n."},
                                           {"DELE 1", "+OK"},
                                           {"QUIT", "+OK"},
                                       });
    // 30 s is longer than the 5 s the server waits for the next command, so a client that
    // overlooked the buffered reply would still be waiting when the server gives up.
    Pop3Client client(loopback(server.port(), 30000));
    client.setStatusHandler([](int code, const QString &) {
        if (code == status::Pop3Waiting) {
            QThread::msleep(20); // lets the reply arrive first
            QCoreApplication::processEvents();
        }
        return true;
    });
    ASSERT_FALSE(client.logOn(QStringLiteral("a"), QStringLiteral("b")));
    const Result<QByteArray> mail = client.retrieve(1);
    ASSERT_TRUE(mail.ok()) << mail.error.text.toStdString();
    EXPECT_EQ(mail.value, QByteArray("Subject: x\r\n\r\nbody\r\n"));
    const Error removed = client.remove(1);
    EXPECT_FALSE(removed) << removed.text.toStdString();
    EXPECT_FALSE(client.quit());
    server.finish();
    // The list stands in parentheses because the preprocessor would otherwise split the macro's
    // arguments at its commas.
    EXPECT_EQ(server.commands, (QList<QByteArray>{"CAPA", "USER a", "PASS b", "RETR 1", "DELE 1", "QUIT"}));
}

// Nothing listens on the port, so trying to connect would give ErrorKind::Connection;
// Authentication shows that the name is checked first. Sent as it is, the name would arrive as two
// commands, "USER a" and "DELE 1".
TEST(Pop3Client, LineBreakInTheAccountIsRefusedBeforeAnythingIsSent)
{
    Pop3Client client(loopback(closedPort()));
    EXPECT_EQ(client.logOn(QStringLiteral("a\r\nDELE 1"), QStringLiteral("b")).kind, ErrorKind::Authentication);
}
