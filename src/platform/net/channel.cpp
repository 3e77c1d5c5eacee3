#include "platform/net/channel.h"

#include <QSslConfiguration>

namespace net::detail {

Channel::~Channel()
{
    close();
}

Error Channel::fail(ErrorKind kind, const QString &text)
{
    socket_.abort();
    return {kind, text, {}};
}

bool Channel::report(int code, const QString &text)
{
    return status_ ? status_(code, text) : true;
}

Error Channel::open(const Endpoint &endpoint, quint16 defaultPlainPort, quint16 defaultTlsPort)
{
    close();
    endpoint_ = endpoint;
    if (endpoint.host.trimmed().isEmpty())
        return {ErrorKind::Connection, QStringLiteral("No server is given."), {}};
    const quint16 port = endpoint.port != 0                   ? endpoint.port
                         : endpoint.security == Security::Tls ? defaultTlsPort
                                                              : defaultPlainPort;
    if (!endpoint.caCertificates.isEmpty()) {
        QSslConfiguration configuration = socket_.sslConfiguration();
        QList<QSslCertificate> authorities = configuration.caCertificates();
        authorities += endpoint.caCertificates;
        configuration.setCaCertificates(authorities);
        socket_.setSslConfiguration(configuration);
    }
    socket_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    report(status::Resolving, endpoint.host);
    if (endpoint.security == Security::Tls) {
        if (!QSslSocket::supportsSsl())
            return {ErrorKind::Tls, QStringLiteral("TLS is not available on this computer."), {}};
        socket_.connectToHostEncrypted(endpoint.host.trimmed(), port);
        if (!socket_.waitForEncrypted(endpoint.timeoutMs)) {
            const bool timedOut = socket_.error() == QAbstractSocket::SocketTimeoutError;
            return fail(timedOut ? ErrorKind::Timeout : ErrorKind::Tls,
                        QStringLiteral("Cannot open an encrypted connection to %1:%2: %3")
                            .arg(endpoint.host)
                            .arg(port)
                            .arg(socket_.errorString()));
        }
    } else {
        socket_.connectToHost(endpoint.host.trimmed(), port);
        if (!socket_.waitForConnected(endpoint.timeoutMs)) {
            const bool timedOut = socket_.error() == QAbstractSocket::SocketTimeoutError;
            return fail(
                timedOut ? ErrorKind::Timeout : ErrorKind::Connection,
                QStringLiteral("Cannot connect to %1:%2: %3").arg(endpoint.host).arg(port).arg(socket_.errorString()));
        }
    }
    report(status::Connected, endpoint.host);
    return {};
}

Error Channel::startTls()
{
    if (!QSslSocket::supportsSsl())
        return fail(ErrorKind::Tls, QStringLiteral("TLS is not available on this computer."));
    socket_.startClientEncryption();
    if (!socket_.waitForEncrypted(endpoint_.timeoutMs))
        return fail(ErrorKind::Tls, QStringLiteral("The connection to %1 could not be encrypted: %2")
                                        .arg(endpoint_.host, socket_.errorString()));
    return {};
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
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.waitForDisconnected(1000);
        socket_.abort();
    }
}

Result<QByteArray> Channel::readLine()
{
    Result<QByteArray> result;
    while (!socket_.canReadLine()) {
        if (socket_.state() != QAbstractSocket::ConnectedState && socket_.bytesAvailable() == 0) {
            result.error = fail(ErrorKind::Connection, QStringLiteral("The server closed the connection."));
            return result;
        }
        if (waitingCode_ != 0 && !report(waitingCode_, QString())) {
            result.error = fail(ErrorKind::Cancelled, QStringLiteral("The transfer was cancelled."));
            return result;
        }
        // The status handler may run the event loop (to keep a window alive), which
        // reads what has arrived into the socket's buffer; waiting now would wait for
        // further data that the server never sends, so look at the buffer again first.
        if (socket_.canReadLine())
            break;
        if (!socket_.waitForReadyRead(endpoint_.timeoutMs)) {
            if (socket_.canReadLine())
                break;
            const bool timedOut = socket_.error() == QAbstractSocket::SocketTimeoutError
                                  || socket_.state() == QAbstractSocket::ConnectedState;
            result.error = fail(timedOut ? ErrorKind::Timeout : ErrorKind::Connection,
                                timedOut ? QStringLiteral("The server %1 did not answer in time.").arg(endpoint_.host)
                                         : QStringLiteral("The server closed the connection."));
            return result;
        }
    }
    QByteArray line = socket_.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    result.value = line;
    return result;
}

Error Channel::write(const QByteArray &bytes)
{
    if (!isOpen())
        return {ErrorKind::NotConnected, QStringLiteral("There is no connection to the server."), {}};
    if (socket_.write(bytes) != bytes.size())
        return fail(ErrorKind::Connection, QStringLiteral("Cannot send to the server: %1").arg(socket_.errorString()));
    while (socket_.bytesToWrite() > 0) {
        if (!socket_.waitForBytesWritten(endpoint_.timeoutMs)) {
            const bool timedOut = socket_.state() == QAbstractSocket::ConnectedState;
            return fail(timedOut ? ErrorKind::Timeout : ErrorKind::Connection,
                        timedOut ? QStringLiteral("The server %1 did not take the data in time.").arg(endpoint_.host)
                                 : QStringLiteral("The server closed the connection."));
        }
    }
    return {};
}

} // namespace net::detail
