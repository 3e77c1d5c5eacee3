#pragma once

// An SMTP client (RFC 5321): EHLO (HELO for an older server), STARTTLS or
// implicit TLS, AUTH PLAIN or AUTH LOGIN, MAIL FROM, RCPT TO, DATA with
// dot-stuffing, QUIT. send() blocks until the server has taken the mail or
// refused it; while it waits it reports status::SmtpWaiting (the handler may
// cancel by answering false), and while the mail is sent it reports
// status::SmtpSent with the bytes sent.

#include "platform/net/net.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace net {

class Message;

struct SmtpSettings {
    Endpoint endpoint;
    QString helloName;         // the name given in EHLO; empty = "localhost"
    bool authenticate = false; // log on with the user name and password
    QString userName;
    QString password;
};

class SmtpClient
{
public:
    explicit SmtpClient(SmtpSettings settings = {});

    void setSettings(const SmtpSettings &settings) { settings_ = settings; }
    const SmtpSettings &settings() const { return settings_; }
    void setStatusHandler(StatusHandler handler) { status_ = std::move(handler); }

    // Sends the message text (a complete Internet message; its line ends become
    // CR LF) from the sender address to each recipient address, in one session.
    Error send(const QString &from, const QStringList &recipients, const QByteArray &message);
    // Sends the mail built from the message object: the sender is its From
    // address, the recipients are those of To, Cc and Bcc (Bcc is not written
    // into the message).
    Error send(const Message &message);

private:
    SmtpSettings settings_;
    StatusHandler status_;
};

// The address part of "Name <address>" or of a bare address, trimmed.
QString addressOf(const QString &mailbox);

} // namespace net
