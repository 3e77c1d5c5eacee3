#pragma once

// Common types of the mail transfer layer: where a server is, how the
// connection is secured, the status reports a transfer gives while it runs, and
// errors as values. Nothing in this layer throws, and no password ever appears
// in an error text or a log.

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>

namespace net {

enum class Security {
    None,     // plain connection
    StartTls, // plain connection upgraded with STLS (POP3) or STARTTLS (SMTP)
    Tls,      // implicit TLS from the first byte (POP3S 995, SMTPS 465)
};

struct Endpoint {
    QString host;
    quint16 port = 0; // 0 = the protocol's usual port for the security chosen
    Security security = Security::None;
    // With Security::None the connection is upgraded (STLS, STARTTLS) whenever the server
    // offers it; a server that offers no upgrade is refused (ErrorKind::ClearText) unless
    // this allows the log-on and the mail to go in clear.
    bool clearTextAllowed = false;
    // The longest a command may take whole (its write and all of its reply, the connection and
    // the greeting too), however slowly the server sends; a further second for every 8 KB
    // the command moves (a large mail on a slow line).
    int timeoutMs = 30000;
    // Extra certificate authorities trusted besides the system's (a server with
    // an office's own certificate). The peer is always verified.
    QList<QSslCertificate> caCertificates;
};

enum class ErrorKind {
    None,
    Connection,     // host not found, refused, dropped
    Timeout,        // no reply within the time-out
    Tls,            // the encrypted connection could not be made or verified
    Protocol,       // a reply the protocol does not allow
    Server,         // a negative reply of the server
    Authentication, // the server refused the log-on
    Cancelled,      // the status handler asked to stop
    NotConnected,   // a command without a connection
    File,           // a file could not be read or written
    ClearText,      // the server offers no encryption and clear text is not allowed
    TooLarge,       // a line, a reply or a mail beyond its bound
};

struct Error {
    ErrorKind kind = ErrorKind::None;
    QString text;        // what went wrong, in English, for a message box
    QString serverReply; // the server's reply line when there was one

    bool isError() const { return kind != ErrorKind::None; }
    explicit operator bool() const { return isError(); }
};

template <typename T> struct Result {
    T value{};
    Error error;
    bool ok() const { return !error.isError(); }
};

// Status codes a transfer reports to its handler. The handler's answer matters
// for the waiting codes only: false stops the transfer (ErrorKind::Cancelled).
namespace status {
constexpr int Resolving = 10; // text: host
constexpr int Connected = 11; // text: host
constexpr int Closing = 12;
constexpr int SmtpWaiting = 30;  // before each wait for the SMTP server; may cancel
constexpr int SmtpSent = 31;     // text: bytes of the message sent since the last report
constexpr int Pop3Waiting = 40;  // before each wait for the POP3 server; may cancel
constexpr int Pop3Received = 41; // text: bytes received since the last report
} // namespace status

using StatusHandler = std::function<bool(int code, const QString &text)>;

} // namespace net
