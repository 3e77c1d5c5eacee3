#pragma once

// A small HTTP server on the loopback interface for the service tests: it answers each
// request with the next canned answer (the last one repeats), records what it received,
// and stops by itself after a while or when the test ends.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

struct CannedAnswer {
    int status = 200;
    QByteArray body;
    bool silent = false; // accept the request and never answer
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

// A port on the loopback interface that nothing listens on.
quint16 closedLoopbackPort();
