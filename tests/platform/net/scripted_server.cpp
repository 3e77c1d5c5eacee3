/*
 * Plays the server side of one mail session on a thread of its own. The constructor starts the
 * thread, which listens, accepts one connection and works through the steps, and returns once the
 * port is known. The thread fills commands, data and mismatch without a lock, so a test may read
 * them only after finish() has joined it.
 */
#include "scripted_server.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <future>
#include "support/test_paths.h"

namespace {

constexpr int waitMs = 5000;

QByteArray testFile(const char *name)
{
    QFile file((testpaths::sourceDir() + QStringLiteral("/tests/platform/net/")) + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the descriptor of the accepted connection, so that it can become a TLS socket.
class DescriptorServer : public QTcpServer
{
public:
    qintptr descriptor = -1;

protected:
    // The base class would wrap the descriptor in a QTcpSocket; storing it instead leaves it for
    // the QSslSocket to take over.
    void incomingConnection(qintptr socketDescriptor) override { descriptor = socketDescriptor; }
};

// "+OK\nx" becomes "+OK\r\nx\r\n". The last line gets its end here too, so a text that finishes
// with LF would gain an empty line.
QByteArray lines(const QByteArray &text)
{
    QByteArray out;
    for (const QByteArray &line : text.split('\n'))
        out += line + "\r\n";
    return out;
}

} // namespace

QSslCertificate testCertificate()
{
    return QSslCertificate(testFile("test_server.crt"), QSsl::Pem);
}

ScriptedServer::ScriptedServer(QByteArray greeting, QList<Step> steps, ServerTls tls)
    : tls_(tls), greeting_(std::move(greeting)), steps_(std::move(steps))
{
    std::promise<quint16> port;
    std::future<quint16> ready = port.get_future();
    thread_ = std::thread([this, &port] {
        // Server and socket are created on this thread because Qt sockets belong to the thread
        // that makes them. With no event loop here, the waitFor calls do the reading and writing.
        DescriptorServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(waitMs) || server.descriptor < 0)
            return;
        auto socket = std::make_unique<QSslSocket>();
        socket->setSocketDescriptor(server.descriptor);
        socket->setLocalCertificate(testCertificate());
        socket->setPrivateKey(QSslKey(testFile("test_server.key"), QSsl::Rsa));
        auto encrypt = [&] {
            socket->startServerEncryption();
            return socket->waitForEncrypted(waitMs);
        };
        if (tls_ == ServerTls::Implicit && !encrypt())
            return;
        auto send = [&](const QByteArray &text) {
            socket->write(lines(text));
            socket->waitForBytesWritten(waitMs);
        };
        auto readLine = [&](QByteArray *line) {
            while (!socket->canReadLine()) {
                if (!socket->waitForReadyRead(waitMs))
                    return false;
            }
            *line = socket->readLine();
            return true;
        };
        send(greeting_);
        for (const Step &step : steps_) {
            QByteArray line;
            if (!readLine(&line))
                break;
            line.chop(line.endsWith("\r\n") ? 2 : 1);
            commands.append(line);
            // The line is recorded before this check, so commands also holds the one that did not
            // match.
            if (!line.startsWith(step.expect)) {
                mismatch = QString::fromUtf8(line);
                send("500 unexpected");
                break;
            }
            if (step.silent) {
                socket->waitForDisconnected(waitMs);
                break;
            }
            send(step.reply);
            if (step.startTls && !encrypt())
                break;
            if (step.data) {
                while (!data.endsWith("\r\n.\r\n")) {
                    // Part of the text may already be buffered, and waiting for new data would
                    // then run into the time limit.
                    if (!socket->bytesAvailable() && !socket->waitForReadyRead(waitMs))
                        break;
                    data += socket->readAll();
                }
                send(step.dataReply);
            }
        }
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForDisconnected(500);
    });
    port_ = ready.get();
    if (scriptedServerListening())
        scriptedServerListening()(port_);
}

ScriptedServer::~ScriptedServer()
{
    finish();
}

void ScriptedServer::finish()
{
    // The destructor calls this again after a test did, and a thread can be joined only once.
    if (thread_.joinable())
        thread_.join();
}

quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
