#pragma once

// A mail server on the loopback interface for one session, speaking from a
// script: it sends the greeting, then for each step reads one command line,
// checks that it begins as expected and sends the reply. It runs on a thread of
// its own, waits at most a few seconds for anything and stops by itself.

#include "support/server_hooks.h"

#include "platform/net/message.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <thread>

struct Step {
    Step(QByteArray e, QByteArray r) : expect(std::move(e)), reply(std::move(r)) {}
    Step(QByteArray e, QByteArray r, bool, QByteArray afterData)
        : expect(std::move(e)), reply(std::move(r)), data(true), dataReply(std::move(afterData))
    {
    }
    // After the reply the server starts TLS (STLS, STARTTLS).
    static Step upgrade(QByteArray e, QByteArray r)
    {
        Step step(std::move(e), std::move(r));
        step.startTls = true;
        return step;
    }
    static Step silence(QByteArray e)
    {
        Step step(std::move(e), {});
        step.silent = true;
        return step;
    }

    QByteArray expect;    // the command line must begin with this
    QByteArray reply;     // sent after it (CR LF added to each line)
    bool data = false;    // after the reply read the DATA text up to "<CRLF>.<CRLF>" ...
    QByteArray dataReply; // ... and then send this
    bool silent = false;  // send nothing; wait until the client goes away
    bool startTls = false;
};

// A POP3 server's answer to CAPA that offers no STLS: it speaks in clear only.
inline Step plainCapabilities()
{
    return {"CAPA", "+OK\nUSER\nTOP\nUIDL\n."};
}

enum class ServerTls {
    None,     // plain; a step may upgrade
    Implicit, // TLS from the first byte
};

// A mail as a server holds it: LF line ends and dot-stuffed, ready for a RETR reply.
inline QByteArray onServer(const net::Message &mail)
{
    QByteArray text;
    for (const QByteArray &line : mail.toBytes().split('\n'))
        text += (line.startsWith('.') ? "." + line : line) + '\n';
    text.replace("\r\n", "\n");
    text.chop(1);
    return text;
}

// The test server's certificate (localhost, 127.0.0.1), for the client to trust.
QSslCertificate testCertificate();

class ScriptedServer
{
public:
    ScriptedServer(QByteArray greeting, QList<Step> steps, ServerTls tls = ServerTls::None);
    ~ScriptedServer();

    quint16 port() const { return port_; }
    // Waits until the session is over; then the records below are complete.
    void finish();

    QList<QByteArray> commands; // every line received outside DATA
    QByteArray data;            // the DATA text as received (still dot-stuffed)
    QString mismatch;           // the first line that did not match its step

private:
    void run();

    ServerTls tls_ = ServerTls::None;
    QByteArray greeting_;
    QList<Step> steps_;
    quint16 port_ = 0;
    std::thread thread_;
};

// A port on which nothing listens.
quint16 closedPort();
