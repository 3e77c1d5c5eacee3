#pragma once

// A small HTTP server on the loopback interface for the service tests: it answers each
// request with the next canned answer (the last one repeats), records what it received,
// and stops by itself after a while or when the test ends.

#include "support/server_hooks.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <sys/socket.h>

#include <functional>


// How the server ends a connection whose request it read without answering it.
enum class Drop {
    None,  // answers (or, silent, keeps the connection open)
    Reset, // aborts the connection: the client sees a reset
    Close, // closes the connection cleanly: the client sees its end
};

struct CannedAnswer {
    CannedAnswer(int status = 200, QByteArray body = {}, bool silent = false, QByteArray headers = {},
                 Drop drop = Drop::None)
        : status(status), body(std::move(body)), silent(silent), headers(std::move(headers)), drop(drop)
    {
    }
    CannedAnswer(Drop drop) : CannedAnswer(200, {}, false, {}, drop) {}
    int status;
    QByteArray body;
    bool silent;        // accept the request and never answer
    QByteArray headers; // further header lines, each ending in CR LF
    Drop drop;          // read the request, then drop the connection without a word
    // A length to announce in place of the body's: the server sends the headers and the body
    // it has, then keeps the connection open, as a gateway still sending would.
    qint64 announcedLength = -1;
};

struct ReceivedRequest {
    QByteArray method;
    QByteArray target; // path, or the absolute address / host:port a proxy gets
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;
};

class LoopbackServer : public QObject
{
public:
    explicit LoopbackServer(QList<CannedAnswer> answers);
    ~LoopbackServer() override;

    quint16 port() const { return server_.serverPort(); }
    QString url(const QString &path = QStringLiteral("/")) const;
    const QList<ReceivedRequest> &received() const { return received_; }

private:
    void onConnection();
    void onData(QTcpSocket *socket);

    QTcpServer server_;
    QTimer lifetime_;
    QList<CannedAnswer> answers_;
    QList<ReceivedRequest> received_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};


inline LoopbackServer::LoopbackServer(QList<CannedAnswer> answers) : answers_(std::move(answers))
{
    server_.listen(QHostAddress::LocalHost);
    if (loopbackServerListening())
        loopbackServerListening()(server_.serverPort());
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackServer::onConnection);
    // Bounded: whatever a test does, the server is gone after half a minute.
    lifetime_.setSingleShot(true);
    connect(&lifetime_, &QTimer::timeout, &server_, &QTcpServer::close);
    lifetime_.start(30000);
}

inline LoopbackServer::~LoopbackServer()
{
    server_.close();
}

inline QString LoopbackServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

inline void LoopbackServer::onConnection()
{
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

inline void LoopbackServer::onData(QTcpSocket *socket)
{
    QByteArray &buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    ReceivedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    const CannedAnswer answer = answers_.value(std::min<qsizetype>(received_.size(), answers_.size() - 1));
    received_.append(request);
    if (answer.drop == Drop::Reset) {
        // A zero linger makes the close a reset, as a crashed gateway or a cut line gives it.
        const linger hard{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
        return;
    }
    if (answer.drop == Drop::Close) {
        socket->disconnectFromHost();
        return;
    }
    if (answer.silent)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Canned\r\n";
    response += "Content-Type: application/json\r\n" + answer.headers;
    const qint64 announced = answer.announcedLength >= 0 ? answer.announcedLength : answer.body.size();
    response += "Content-Length: " + QByteArray::number(announced) + "\r\nConnection: close\r\n\r\n";
    // The headers leave first, before a large body is queued behind them.
    socket->write(response);
    socket->flush();
    socket->write(answer.body);
    if (answer.announcedLength < 0)
        socket->disconnectFromHost();
}

// A port on the loopback interface that nothing listens on.
inline quint16 closedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
