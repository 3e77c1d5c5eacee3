/*
 * Carries a line-based client connection over a socket, in clear or under TLS, for one command at
 * a time. Connecting, reading a line and writing wait in slices of at most 100 ms; between slices
 * the status handler may cancel, if a waiting code is set, and the command's time is checked. That
 * time comes from a shared clock and byte count, which beginCommand restarts, so it belongs before
 * a command's writes and reads. Received bytes pass from the socket into one buffer, from which
 * readLine cuts lines.
 */
#include "platform/net/channel.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace net::detail {

// Closing here can still call the status handler and wait up to a second, so whatever the handler
// uses must outlive the channel.
Channel::~Channel()
{
    close();
}

// Drops the connection at once, unsent data included, so after such an error the channel must be
// opened again. The caller's text is built before the abort and can quote the socket's own error.
Error Channel::fail(ErrorKind kind, const QString &text)
{
    socket_.abort();
    return {kind, text, {}};
}

// The handler's answer false means cancel; without a handler the work goes on.
bool Channel::report(int code, const QString &text)
{
    return status_ ? status_(code, text) : true;
}

namespace {
// The longest single wait; between waits the status handler may cancel.
constexpr int sliceMs = 100;
} // namespace

// open calls this itself; startTls, readLine and write do not, so without a call they go on using
// up the time of the command before.
void Channel::beginCommand()
{
    clock_.start();
    moved_ = 0;
}

qint64 Channel::remainingMs() const
{
    // Unread bytes count as well as moved ones, so data already here extends the time before its
    // line is handed out. Each bytesPerSecond bytes add one second to the timeout.
    const qint64 allowed = qint64(std::max(1, endpoint_.timeoutMs))
                           + (moved_ + (buffer_.size() - readAt_) + socket_.bytesAvailable()) * 1000 / bytesPerSecond;
    return allowed - (clock_.isValid() ? clock_.elapsed() : 0);
}

int Channel::nextWaitMs() const
{
    // With 5000 ms left the wait is 100, with 30 left it is 30. Past the deadline it is 1, never
    // zero or negative, since Qt's blocking waits take -1 as no limit.
    return int(std::clamp<qint64>(remainingMs(), 1, sliceMs));
}

// Returns an empty error once the socket is connected and, if asked for, encrypted. A socket that
// falls back to unconnected has failed, which is told apart from one still trying.
Error Channel::waitForConnection(bool encrypted, quint16 port)
{
    const auto done = [&] {
        return socket_.state() == QAbstractSocket::ConnectedState && (!encrypted || socket_.isEncrypted());
    };
    while (!done()) {
        if (socket_.state() == QAbstractSocket::UnconnectedState)
            return fail(encrypted ? ErrorKind::Tls : ErrorKind::Connection,
                        (encrypted ? QStringLiteral("Cannot open an encrypted connection to %1:%2: %3")
                                   : QStringLiteral("Cannot connect to %1:%2: %3"))
                            .arg(endpoint_.host)
                            .arg(port)
                            .arg(socket_.errorString()));
        if (waitingCode_ != 0 && !report(waitingCode_, QString()))
            return fail(ErrorKind::Cancelled, QStringLiteral("The transfer was cancelled."));
        // The handler may have run the event loop and so completed the connection; without this
        // look a finished attempt could be reported as timed out.
        if (done())
            break;
        if (remainingMs() <= 0)
            return fail(ErrorKind::Timeout, (encrypted ? QStringLiteral("Cannot open an encrypted connection to %1:%2: %3")
                                                       : QStringLiteral("Cannot connect to %1:%2: %3"))
                                                .arg(endpoint_.host)
                                                .arg(port)
                                                .arg(QStringLiteral("the server did not answer in time")));
        // A short wait in an event loop of its own: a blocking wait for the connection would
        // give the attempt up at its end.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&socket_, &QAbstractSocket::stateChanged, &loop, &QEventLoop::quit);
        QObject::connect(&socket_, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
        QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        timer.start(nextWaitMs());
        // Any of the three socket signals or the timer ends the wait, and the loop above then
        // judges by the socket's state, not by which signal came. User input stays queued
        // meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return {};
}

void Channel::clearBuffer()
{
    // Both offsets point into the buffer and must go back to zero with it.
    buffer_.clear();
    readAt_ = 0;
    scannedTo_ = 0;
}

// Ends any earlier connection first. Connecting and the TLS handshake share one time allowance,
// and the handler's answers to Resolving and Connected are ignored.
Error Channel::open(const Endpoint &endpoint, quint16 defaultPlainPort, quint16 defaultTlsPort)
{
    close();
    clearBuffer();
    endpoint_ = endpoint;
    beginCommand();
    if (endpoint.host.trimmed().isEmpty())
        return {ErrorKind::Connection, QStringLiteral("No server is given."), {}};
    // Port 0 selects the default. Only Security::Tls takes the TLS port; any other security starts
    // in clear on the plain one.
    const quint16 port = endpoint.port != 0                   ? endpoint.port
                         : endpoint.security == Security::Tls ? defaultTlsPort
                                                              : defaultPlainPort;
    if (!endpoint.caCertificates.isEmpty()) {
        QSslConfiguration configuration = socket_.sslConfiguration();
        QList<QSslCertificate> authorities = configuration.caCertificates();
        // Added to the authorities already configured, not put in their place.
        authorities += endpoint.caCertificates;
        configuration.setCaCertificates(authorities);
        socket_.setSslConfiguration(configuration);
    }
    // Set before connecting, and it holds for a later startTls too: a certificate that fails
    // verification ends the handshake.
    socket_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // No more is taken from the server than one line: a longer one is refused, never kept.
    socket_.setReadBufferSize(maxLineBytes);
    report(status::Resolving, endpoint.host);
    const bool tls = endpoint.security == Security::Tls;
    if (tls && !QSslSocket::supportsSsl())
        return {ErrorKind::Tls, QStringLiteral("TLS is not available on this computer."), {}};
    if (tls)
        socket_.connectToHostEncrypted(endpoint.host.trimmed(), port);
    else
        socket_.connectToHost(endpoint.host.trimmed(), port);
    if (Error error = waitForConnection(tls, port))
        return error;
    report(status::Connected, endpoint.host);
    return {};
}

// Turns the open clear connection into an encrypted one, within the time of the command under way.
Error Channel::startTls()
{
    if (!QSslSocket::supportsSsl())
        return fail(ErrorKind::Tls, QStringLiteral("TLS is not available on this computer."));
    // Whatever came in clear after the server's consent is not read as if it came encrypted.
    clearBuffer();
    socket_.startClientEncryption();
    const QString host = endpoint_.host;
    const Error error = waitForConnection(true, socket_.peerPort());
    // Only a failed handshake is reworded; a timeout, a cancellation or success is passed on as it
    // is.
    if (error.kind == ErrorKind::Tls)
        return {ErrorKind::Tls, QStringLiteral("The connection to %1 could not be encrypted: %2").arg(host, socket_.errorString()), {}};
    return error;
}

bool Channel::isOpen() const
{
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void Channel::close()
{
    if (socket_.state() != QAbstractSocket::UnconnectedState) {
        report(status::Closing, QString());
        socket_.disconnectFromHost();
        // With nothing left to send the socket may already be unconnected; otherwise pending data
        // gets up to a second to leave before the abort.
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.waitForDisconnected(1000);
        socket_.abort();
    }
}

qsizetype Channel::bufferedLineEnd()
{
    const qsizetype from = std::max(readAt_, scannedTo_);
    const char *start = buffer_.constData() + from;
    const void *found = memchr(start, '\n', size_t(buffer_.size() - from));
    // The index counts from the start of the buffer, not from where the search began.
    if (found)
        return static_cast<const char *>(found) - buffer_.constData();
    // Remembered so that a long line arriving in pieces is not searched from its start each time.
    scannedTo_ = buffer_.size();
    return -1;
}

void Channel::takeIn()
{
    // What is left of the buffer is part of one line: it moves to the front before more comes.
    if (readAt_ > 0) {
        buffer_.remove(0, readAt_);
        // Relies on the search having reached the buffer's end, so it is not below readAt_: with
        // 10 bytes, readAt_ 6 and scannedTo_ 10, 4 bytes remain and scannedTo_ becomes 4.
        scannedTo_ -= readAt_;
        readAt_ = 0;
    }
    // The one byte beyond the limit leaves room for the newline of a longest line, and lets
    // readLine recognise a longer one.
    const qint64 room = maxLineBytes + 1 - buffer_.size();
    if (room > 0 && socket_.bytesAvailable() > 0)
        buffer_ += socket_.read(std::min<qint64>(room, socket_.bytesAvailable()));
}

// Returns the next line without its ending. An empty line is a valid result, so callers must look
// at the error, not at the value.
Result<QByteArray> Channel::readLine()
{
    Result<QByteArray> result;
    if (!asked_.isValid())
        asked_.start();
    qsizetype lineEnd = bufferedLineEnd();
    while (lineEnd < 0) {
        takeIn();
        lineEnd = bufferedLineEnd();
        if (lineEnd >= 0)
            break;
        if (buffer_.size() > maxLineBytes) {
            result.error = fail(ErrorKind::TooLarge, QStringLiteral("The server %1 sent a line longer than %2 KB.")
                                                         .arg(endpoint_.host)
                                                         .arg(maxLineBytes / 1024));
            return result;
        }
        // Checked after the buffer, so complete lines that came before the server closed are still
        // delivered; an unfinished last one is not.
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            result.error = fail(ErrorKind::Connection, QStringLiteral("The server closed the connection."));
            return result;
        }
        if (Error error = askToGoOn()) {
            result.error = error;
            return result;
        }
        // The status handler may run the event loop (to keep a window alive), which
        // reads what has arrived into the socket's buffer; waiting now would wait for
        // further data that the server never sends, so look at the buffer again first.
        if (socket_.bytesAvailable() > 0)
            continue;
        // The command's whole time, however slowly the server sends.
        if (remainingMs() <= 0) {
            result.error = fail(ErrorKind::Timeout, QStringLiteral("The server %1 did not answer in time.").arg(endpoint_.host));
            return result;
        }
        socket_.waitForReadyRead(nextWaitMs());
    }
    // However fast the lines come, the handler is asked as often as between waits.
    if (asked_.elapsed() >= sliceMs) {
        asked_.start();
        if (waitingCode_ != 0 && !report(waitingCode_, QString())) {
            result.error = fail(ErrorKind::Cancelled, QStringLiteral("The transfer was cancelled."));
            return result;
        }
    }
    // A line costs its own bytes.
    qsizetype contentEnd = lineEnd;
    while (contentEnd > readAt_ && buffer_.at(contentEnd - 1) == '\r')
        --contentEnd;
    // For "250 OK\r\n" at offset 0 the newline is at 7 and the content ends at 6; the value has 6
    // bytes, while moved_ and readAt_ advance by 8.
    result.value = buffer_.mid(readAt_, contentEnd - readAt_);
    moved_ += lineEnd + 1 - readAt_;
    readAt_ = lineEnd + 1;
    scannedTo_ = readAt_;
    return result;
}

Error Channel::askToGoOn()
{
    asked_.start();
    if (waitingCode_ != 0 && !report(waitingCode_, QString()))
        return fail(ErrorKind::Cancelled, QStringLiteral("The transfer was cancelled."));
    if (remainingMs() <= 0)
        return fail(ErrorKind::Timeout, QStringLiteral("The server %1 did not answer in time.").arg(endpoint_.host));
    return {};
}

// Returns when the socket has nothing left to send, not merely when the bytes are queued.
Error Channel::write(const QByteArray &bytes)
{
    if (!isOpen())
        return {ErrorKind::NotConnected, QStringLiteral("There is no connection to the server."), {}};
    if (socket_.write(bytes) != bytes.size())
        return fail(ErrorKind::Connection, QStringLiteral("Cannot send to the server: %1").arg(socket_.errorString()));
    // Only what the server has taken counts for the command's further time.
    const qint64 before = moved_;
    const qint64 pending = socket_.bytesToWrite();
    while (socket_.bytesToWrite() > 0) {
        // Set from the starting count, not added up, so repeated passes count nothing twice: of
        // 1000 bytes with 400 still waiting, 600 count. The bounds keep other queued data from
        // counting as more than this write.
        moved_ = before + std::max<qint64>(0, std::min<qint64>(bytes.size(), pending - socket_.bytesToWrite()));
        if (socket_.state() != QAbstractSocket::ConnectedState)
            return fail(ErrorKind::Connection, QStringLiteral("The server closed the connection."));
        if (waitingCode_ != 0 && !report(waitingCode_, QString()))
            return fail(ErrorKind::Cancelled, QStringLiteral("The transfer was cancelled."));
        if (remainingMs() <= 0)
            return fail(ErrorKind::Timeout, QStringLiteral("The server %1 did not take the data in time.").arg(endpoint_.host));
        socket_.waitForBytesWritten(nextWaitMs());
    }
    // The last wait may empty the queue after the count was last set, so the full size is entered
    // here.
    moved_ = before + bytes.size();
    return {};
}

} // namespace net::detail
