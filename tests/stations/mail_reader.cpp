// Reads one received mail of a hostile shape in a process of its own, so that the test that
// starts it (HostileMail) sees what the reading really costs: the peak resident size over the
// parse above what was resident before it, never the parser's own count, and the most time
// (the thread's own, so that a loaded machine does not lengthen it) that passed without the
// reading asking whether to go on. The shape is MAIL_SHAPE ("fields": the mail's header of
// countless small fields, "partfields": the same in a part's header, "parameters": a
// Content-Type of countless parameters on folded lines, "namedparameters": the same with
// parameters named as those the reading uses, "to": a To of countless addresses on folded
// lines, "encodedwords": a Subject of countless encoded words in charsets nobody knows, on
// folded lines, "list": a POP3 server's LIST answer of countless entries), its size MAIL_MB.
// Written to the output: "<mail bytes> <KiB resident before> <KiB peak> <longest ms unasked>".

#include "platform/net/message.h"
#include "platform/net/pop3_client.h"
#include "support/station.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <ctime>
#include <future>
#include <thread>

namespace {

long statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
    return -1;
}

// The longest stretch of this thread's own time between two asks.
class Asks
{
public:
    void asked()
    {
        const double now = threadMs();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    void start() { first_ = last_ = threadMs(); }
    double totalMs() const { return last_ - first_; }
    double longestMs() const { return longest_; }

private:
    static double threadMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
    }
    double first_ = 0;
    double last_ = 0;
    double longest_ = 0;
};

// A POP3 server on the loopback interface that logs any account on and answers LIST with
// `entries` lines of "<number> <size>", made as they are sent.
class ListingServer
{
public:
    explicit ListingServer(qint64 bytes)
    {
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        thread_ = std::thread([this, bytes, &port] { serve(bytes, port); });
        port_ = ready.get();
    }
    ~ListingServer() { thread_.join(); }
    quint16 port() const { return port_; }
    qint64 entries() const { return entries_; }

private:
    void serve(qint64 bytes, std::promise<quint16> &port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(60000))
            return;
        QTcpSocket *socket = server.nextPendingConnection();
        const auto send = [socket](const QByteArray &text) {
            socket->write(text);
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(60000)) {
            }
        };
        send("+OK ready\r\n");
        while (socket->state() == QAbstractSocket::ConnectedState) {
            if (!socket->canReadLine() && !socket->waitForReadyRead(60000))
                return;
            while (socket->canReadLine()) {
                const QByteArray command = socket->readLine().trimmed().toUpper();
                if (command.startsWith("CAPA")) {
                    send("-ERR\r\n");
                } else if (command.startsWith("LIST")) {
                    send("+OK\r\n");
                    QByteArray piece;
                    for (qint64 sent = 0; sent < bytes;) {
                        piece.clear();
                        while (piece.size() < 64 * 1024) {
                            ++entries_;
                            piece += QByteArray::number(entries_) + ' ' + QByteArray::number(entries_ % 100000) + "\r\n";
                        }
                        send(piece);
                        sent += piece.size();
                    }
                    send(".\r\n");
                } else if (command.startsWith("QUIT")) {
                    send("+OK\r\n");
                    socket->waitForDisconnected(5000);
                    return;
                } else {
                    send("+OK\r\n");
                }
            }
        }
    }

    std::thread thread_;
    quint16 port_ = 0;
    qint64 entries_ = 0;
};

// The peak resident size can be measured from here on.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) << "the peak cannot be reset";
}

} // namespace

int main(int argc, char **argv)
{
    return stanica::spusti(argc, argv, [] {
        const QByteArray shape = qgetenv("MAIL_SHAPE");
        const qsizetype size = qsizetype(qgetenv("MAIL_MB").toInt()) * 1024 * 1024;
        ASSERT_GT(size, 0);
        QByteArray mail;
        mail.reserve(size + 4096);
        mail += "From: dodavatel@firma.sk\r\nSubject: Zmluva\r\n";
        qsizetype addresses = 0;
        if (shape == "fields" || shape == "partfields") {
            if (shape == "partfields")
                mail += "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n";
            while (mail.size() < size)
                mail += "X-F: v\r\n";
            mail += "Content-Type: text/plain\r\n\r\nDobry den\r\n";
            if (shape == "partfields")
                mail += "--b--\r\n";
        } else if (shape == "parameters") {
            mail += "Content-Type: text/plain; charset=utf-8";
            for (int i = 0; mail.size() < size; ++i)
                mail += ";\r\n x" + QByteArray::number(i % 1000) + "=v";
            mail += "\r\n\r\nDobry den\r\n";
        } else if (shape == "namedparameters") {
            // Parameters named as those the reading uses, plain and numbered (some past the
            // numbers a name may run to), on a hundred folded lines.
            mail += "Content-Type: application/pdf";
            const qsizetype lineBytes = size / 100;
            qsizetype lineStart = mail.size();
            for (int i = 0; mail.size() < size; ++i) {
                mail += i % 2 == 0 ? QByteArray("; name=v") : "; name*" + QByteArray::number(i % 2000) + "=v";
                if (mail.size() - lineStart > lineBytes) {
                    mail += "\r\n ";
                    lineStart = mail.size();
                }
            }
            mail += "; name=\"zmluva.pdf\"\r\n\r\nDobry den\r\n";
        } else if (shape == "encodedwords") {
            // Encoded words in charsets nobody knows, a hundred thousand names, on folded lines.
            mail = "From: dodavatel@firma.sk\r\nSubject: =?utf-8?B?Wm1sdXZh?=";
            qsizetype lineStart = mail.size();
            while (mail.size() < size) {
                mail += " =?x-" + QByteArray::number(addresses++ % 100000) + "?B?YQ==?=";
                if (mail.size() - lineStart > size / 600) {
                    mail += "\r\n";
                    lineStart = mail.size();
                }
            }
            mail += "\r\nContent-Type: text/plain\r\n\r\nDobry den\r\n";
        } else if (shape == "list") {
            ListingServer server(size);
            net::Pop3Client client({QStringLiteral("127.0.0.1"), server.port(), net::Security::None, true, 120000, {}});
            Asks asks;
            client.setStatusHandler([&asks](int code, const QString &) {
                if (code == net::status::Pop3Waiting)
                    asks.asked();
                return true;
            });
            ASSERT_FALSE(client.logOn(QStringLiteral("obec"), QStringLiteral("heslo")).isError());
            resetPeak();
            const long before = statusKiB("VmRSS:");
            asks.start();
            const net::Result<QList<net::Pop3ListEntry>> list = client.list();
            asks.asked();
            const long peak = statusKiB("VmHWM:");
            client.quit();
            ASSERT_TRUE(list.ok()) << list.error.text.toStdString();
            ASSERT_EQ(list.value.size(), server.entries());
            EXPECT_EQ(list.value.last().number, server.entries());
            EXPECT_EQ(list.value.last().size, server.entries() % 100000);
            std::printf("%lld %ld %ld %.0f %.0f\n", static_cast<long long>(size), before, peak, asks.longestMs(), asks.totalMs());
            return;
        } else if (shape == "to") {
            mail += "To: ";
            while (mail.size() < size) {
                mail += "x" + QByteArray::number(addresses % 100) + "@y.sk,";
                mail += ++addresses % 8 == 0 ? "\r\n " : " ";
            }
            mail += "z@y.sk\r\n\r\nDobry den\r\n";
            ++addresses;
        } else {
            FAIL() << "MAIL_SHAPE names no shape: " << shape.constData();
        }
        resetPeak();
        const long before = statusKiB("VmRSS:");
        Asks asks;
        net::Message::ParseRun run;
        run.goOn = [&asks] {
            asks.asked();
            return true;
        };
        asks.start();
        const net::Message parsed = net::Message::parse(mail, &run);
        asks.asked();
        const long peak = statusKiB("VmHWM:");
        ASSERT_FALSE(run.stopped);
        if (shape == "encodedwords") {
            EXPECT_EQ(parsed.subject, QStringLiteral("Zmluva") + QString(addresses, u'a'));
        } else {
            EXPECT_EQ(parsed.subject, QStringLiteral("Zmluva"));
        }
        if (shape == "namedparameters") {
            ASSERT_EQ(parsed.attachments.size(), 1);
            EXPECT_TRUE(parsed.attachments[0].fileName.startsWith(QStringLiteral("zmluva.pdfvvv")));
            EXPECT_EQ(parsed.attachments[0].data.trimmed(), QByteArray("Dobry den"));
        } else {
            EXPECT_EQ(parsed.body.trimmed(), QStringLiteral("Dobry den"));
        }
        if (shape == "to") {
            // Every address is there, the first ones each an entry of their own.
            ASSERT_EQ(parsed.to.size(), net::Message::maxAddresses + 1);
            EXPECT_EQ(parsed.to.first(), QStringLiteral("x0@y.sk"));
            EXPECT_EQ(parsed.to.join(QStringLiteral(", ")).count(u'@'), addresses);
            EXPECT_TRUE(parsed.to.last().endsWith(QStringLiteral("@y.sk, z@y.sk")));
        }
        std::printf("%lld %ld %ld %.0f %.0f\n", static_cast<long long>(mail.size()), before, peak, asks.longestMs(), asks.totalMs());
    });
}
