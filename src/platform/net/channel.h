#pragma once

// A line-oriented connection for the mail protocols: blocking reads and writes
// with a time-out, optional TLS from the start or after an upgrade command.
// Used by the POP3 and SMTP clients only.

#include "platform/net/net.h"

#include <QByteArray>
#include <QSslSocket>

namespace net::detail {

class Channel
{
public:
    Channel() = default;
    ~Channel();
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;

    void setStatusHandler(StatusHandler handler, int waitingCode)
    {
        status_ = std::move(handler);
        waitingCode_ = waitingCode;
    }

    Error open(const Endpoint &endpoint, quint16 defaultPlainPort, quint16 defaultTlsPort);
    // Upgrades the open plain connection to TLS (after STLS / STARTTLS was
    // accepted).
    Error startTls();
    bool isOpen() const;
    bool isEncrypted() const { return socket_.isEncrypted(); }
    void close();

    // One line without its CR LF; an error on time-out, a dropped connection or a
    // cancel.
    Result<QByteArray> readLine();
    // Writes bytes as they are; waits until they are sent.
    Error write(const QByteArray &bytes);
    // Writes a command line (CR LF is added).
    Error writeLine(const QByteArray &line) { return write(line + "\r\n"); }

    // Reports a status; false when the handler asked to stop.
    bool report(int code, const QString &text);

private:
    Error fail(ErrorKind kind, const QString &text);

    QSslSocket socket_;
    Endpoint endpoint_;
    StatusHandler status_;
    int waitingCode_ = 0;
};

} // namespace net::detail
