#pragma once

// A line-oriented connection for the mail protocols: blocking reads and writes
// with a time-out, optional TLS from the start or after an upgrade command.
// Used by the POP3 and SMTP clients only.

#include "platform/net/net.h"

#include <QByteArray>
#include <QElapsedTimer>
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

    // The longest line a server may send; a longer one ends the connection (TooLarge).
    static constexpr qint64 maxLineBytes = 1024 * 1024;
    // Bytes a command may move for each further second beyond the endpoint's time-out.
    static constexpr qint64 bytesPerSecond = 8 * 1024;

    // Connects; the connection, its encryption and the greeting that follows are one command.
    Error open(const Endpoint &endpoint, quint16 defaultPlainPort, quint16 defaultTlsPort);
    // Starts a command's clock: all its writes and reads together get the endpoint's time-out
    // (and the time its bytes allow, see bytesPerSecond).
    void beginCommand();
    // Upgrades the open plain connection to TLS (after STLS / STARTTLS was
    // accepted).
    Error startTls();
    bool isOpen() const;
    bool isEncrypted() const { return socket_.isEncrypted(); }
    void close();

    // One line without its CR LF; an error on the command's time-out, a dropped connection,
    // a line longer than maxLineBytes or a cancel. Every wait is short and asks the status
    // handler whether to go on, and so does a line that comes when the handler was last asked
    // a wait's time ago, so that a cancel is seen at any moment, however fast lines come.
    Result<QByteArray> readLine();
    // Writes bytes as they are; waits until they are sent.
    Error write(const QByteArray &bytes);
    // Writes a command line (CR LF is added).
    Error writeLine(const QByteArray &line) { return write(line + "\r\n"); }

    // Reports a status; false when the handler asked to stop.
    bool report(int code, const QString &text);

private:
    Error fail(ErrorKind kind, const QString &text);
    // What is left of the command's time, in milliseconds (at most one short wait's worth
    // when `slice`).
    qint64 remainingMs() const;
    int nextWaitMs() const;
    // Waits until the connection is made (and encrypted when `encrypted`); the status handler
    // is asked between short waits.
    Error waitForConnection(bool encrypted, quint16 port);

    // Where the buffered bytes hold a line end (from the last place looked at on); -1 when
    // they hold none.
    qsizetype bufferedLineEnd();
    // Moves what is left of the buffer (part of a line) to its front and adds what the socket
    // has, up to one line's bound.
    void takeIn();
    // While waiting: asks the status handler whether to go on and looks at the command's
    // time; an error when either says to stop.
    Error askToGoOn();
    // Forgets what was received and not read.
    void clearBuffer();

    QSslSocket socket_;
    // Received bytes, read line by line: a line is cut out of it, never given a buffer of the
    // bound's size of its own. Bytes before readAt_ are read; scannedTo_ holds no line end.
    QByteArray buffer_;
    qsizetype readAt_ = 0;
    qsizetype scannedTo_ = 0;
    QElapsedTimer asked_; // since the status handler was last asked
    Endpoint endpoint_;
    StatusHandler status_;
    int waitingCode_ = 0;
    QElapsedTimer clock_; // since the command began
    qint64 moved_ = 0;    // bytes the command has read and written
};

} // namespace net::detail
