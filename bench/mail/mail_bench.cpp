// The parse of a received mail (the mail client's reading of what the POP3 server sent) at
// two shapes of the same size: its attachment 25 multiparts deep (each level a
// multipart/mixed of its own boundary, the deep mail the mail client's bound lets through)
// and flat, one multipart with the text and the attachment, padded by a preamble to the deep
// one's size. The two are parsed alternately in each iteration. Reported: each shape's
// processor and wall time (`deep_...`, `flat_...`), `ratio` of the processor medians, the
// bytes the parser made and the most it held at once (`deep_copied_MiB`, `deep_held_MiB`, the
// flat's beside them; the parser's own count), and the process's peak resident size over each
// shape's last parse above what was resident before it (`deep_peak_rss_MiB`, ...). The
// mail's size is OBJEDNAVKY_BENCH_MAIL_MB (8 MB unless set; the mail client takes at most 64).
// No office is made.

#include "bench_office.h"
#include "platform/net/message.h"
#include "platform/net/pop3_client.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <future>
#include <thread>

namespace {

qsizetype mailBytes()
{
    const int mb = qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_MAIL_MB");
    return qsizetype(mb > 0 ? mb : 8) * 1024 * 1024;
}

// The mail with its attachment `levels` multiparts deep, padded to `size` bytes when given.
QByteArray nestedMail(int levels, const QByteArray &attachment, qsizetype size = 0)
{
    QByteArray body;
    QByteArray tail;
    QByteArray contentType = "Content-Type: multipart/mixed; boundary=\"b0\"\r\n";
    for (int level = 0; level < levels; ++level) {
        const QByteArray b = "b" + QByteArray::number(level);
        body += contentType + "\r\n";
        if (level == 0)
            body += "PREAMBLE\r\n";
        body += "--" + b + "\r\n";
        if (level == 0)
            body += "Content-Type: text/plain; charset=utf-8\r\n\r\nDobry den\r\n--" + b + "\r\n";
        tail = "\r\n--" + b + "--\r\n" + tail;
        contentType = "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(level + 1) + "\"\r\n";
    }
    QByteArray leaf = "Content-Type: application/pdf; name=\"zmluva.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray encoded = attachment.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        leaf += encoded.mid(at, 76) + "\r\n";
    QByteArray mail = "From: dodavatel@firma.sk\r\nSubject: Zmluva\r\nMIME-Version: 1.0\r\n" + body + leaf + tail;
    if (size > mail.size())
        mail.insert(mail.indexOf("PREAMBLE") + 8, QByteArray(size - mail.size(), 'x'));
    return mail;
}

struct Shape {
    const char *name;
    QByteArray mail;
    bench::Runs runs;
    net::Message::ParseRun last;
    long peakKiB = 0;
};

void BM_ParseOfADeepAndAFlatMailOfTheSameSize(benchmark::State &state)
{
    // The attachment's base64 is about the whole mail.
    QByteArray attachment(mailBytes() * 3 / 4, Qt::Uninitialized);
    for (qsizetype i = 0; i < attachment.size(); ++i)
        attachment[i] = char((i * 7919) >> 3);
    Shape deep{"deep", nestedMail(25, attachment), {}, {}, 0};
    Shape flat{"flat", nestedMail(1, attachment, deep.mail.size()), {}, {}, 0};
    attachment.clear();
    bool fine = true;
    for (auto _ : state) {
        for (Shape *shape : {&deep, &flat}) {
            bench::resetPeakResident();
            const long before = bench::residentKiB();
            fine = shape->runs.timed([shape] {
                       shape->last = {};
                       const net::Message mail = net::Message::parse(shape->mail, &shape->last);
                       benchmark::DoNotOptimize(mail.attachments.size());
                       return mail.attachments.size() == 1 && mail.attachments[0].fileName == QLatin1String("zmluva.pdf");
                   })
                   && fine;
            shape->peakKiB = bench::peakResidentKiB() - before;
        }
    }
    if (!fine)
        state.SkipWithError("a mail was not read whole");
    state.counters["mail_MiB"] = double(deep.mail.size()) / (1024 * 1024);
    for (const Shape *shape : {&deep, &flat}) {
        const std::string name = shape->name;
        shape->runs.report(state, name);
        state.counters[name + "_copied_MiB"] = double(shape->last.bytesCopied) / (1024 * 1024);
        state.counters[name + "_held_MiB"] = double(shape->last.peakBytesHeld) / (1024 * 1024);
        state.counters[name + "_peak_rss_MiB"] = double(shape->peakKiB) / 1024;
    }
    state.counters["ratio"] = bench::ratio(deep.runs, flat.runs);
}
BENCHMARK(BM_ParseOfADeepAndAFlatMailOfTheSameSize)->Unit(benchmark::kMillisecond)->Iterations(5);

qsizetype hostileBytes()
{
    const int mb = qEnvironmentVariableIntValue("OBJEDNAVKY_BENCH_HOSTILE_MAIL_MB");
    return qsizetype(mb > 0 ? mb : 60) * 1024 * 1024;
}

// A mail of `size` bytes: "fields" a header of countless small fields, "lines" a body of
// one-character lines, "flat" a text and a base64 attachment.
QByteArray hostileMail(const QByteArray &shape, qsizetype size)
{
    QByteArray mail;
    mail.reserve(size + 1024);
    mail += "From: dodavatel@firma.sk\r\nSubject: Zmluva\r\nMIME-Version: 1.0\r\n";
    if (shape == "fields") {
        while (mail.size() < size)
            mail += "X-F: v\r\n";
        mail += "\r\nDobry den\r\n";
    } else if (shape == "lines") {
        mail += "Content-Type: text/plain\r\n\r\n";
        while (mail.size() < size)
            mail += "y\r\n";
    } else {
        mail += "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nDobry den\r\n"
                "--b\r\nContent-Type: application/pdf; name=\"zmluva.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray line = QByteArray(57, 'z').toBase64() + "\r\n";
        while (mail.size() < size - 8)
            mail += line;
        mail += "--b--\r\n";
    }
    return mail;
}

// A POP3 server on the loopback interface, on a thread of its own, that logs anyone on and
// answers RETR with the mail (dot-stuffed) as fast as the client takes it, for `sessions`
// sessions one after another.
class MailServer
{
public:
    MailServer(const QByteArray &mail, int sessions)
    {
        QByteArray reply = "+OK\r\n";
        reply.reserve(mail.size() + mail.size() / 16 + 16);
        for (qsizetype at = 0; at < mail.size();) {
            qsizetype end = mail.indexOf('\n', at);
            end = end < 0 ? mail.size() : end + 1;
            if (mail.at(at) == '.')
                reply += '.';
            reply += QByteArrayView(mail.constData() + at, end - at);
            at = end;
        }
        reply += ".\r\n";
        std::promise<quint16> port;
        std::future<quint16> ready = port.get_future();
        thread_ = std::thread([reply = std::move(reply), sessions, &port] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            port.set_value(server.serverPort());
            for (int s = 0; s < sessions && server.waitForNewConnection(60000); ++s) {
                std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
                socket->write("+OK ready\r\n");
                for (;;) {
                    while (!socket->canReadLine() && socket->waitForReadyRead(60000)) {
                    }
                    const QByteArray command = socket->readLine().trimmed().toUpper();
                    if (command.isEmpty() || command.startsWith("QUIT"))
                        break;
                    if (command.startsWith("RETR")) {
                        for (qsizetype at = 0; at < reply.size(); at += 1024 * 1024) {
                            socket->write(reply.mid(at, 1024 * 1024));
                            while (socket->bytesToWrite() > 4 * 1024 * 1024 && socket->waitForBytesWritten(60000)) {
                            }
                        }
                    } else {
                        socket->write(command.startsWith("CAPA") ? "-ERR no\r\n" : "+OK\r\n");
                    }
                    socket->flush();
                }
                while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(60000)) {
                }
                socket->disconnectFromHost();
            }
        });
        port_ = ready.get();
    }
    ~MailServer() { thread_.join(); }
    quint16 port() const { return port_; }

private:
    std::thread thread_;
    quint16 port_ = 0;
};

struct HostileShape {
    const char *name;
    QByteArray mail;
    bench::Runs parse;
    bench::Runs received;
    long parseKiB = 0;
    long receivedKiB = 0;
};

void BM_HeaderFieldsAndShortLinesBesideAFlatMail(benchmark::State &state)
{
    HostileShape shapes[] = {{"fields", hostileMail("fields", hostileBytes()), {}, {}, 0, 0},
                             {"lines", hostileMail("lines", hostileBytes()), {}, {}, 0, 0},
                             {"flat", hostileMail("flat", hostileBytes()), {}, {}, 0, 0}};
    const auto read = [](const net::Message &mail) {
        benchmark::DoNotOptimize(mail.body.size());
        return mail.subject == QLatin1String("Zmluva");
    };
    bool fine = true;
    for (auto _ : state) {
        for (HostileShape &shape : shapes) {
            MailServer server(shape.mail, 1);
            bench::resetPeakResident();
            long before = bench::residentKiB();
            fine = shape.parse.timed([&] { return read(net::Message::parse(shape.mail)); }) && fine;
            shape.parseKiB = bench::peakResidentKiB() - before;
            bench::resetPeakResident();
            before = bench::residentKiB();
            fine = shape.received.timed([&] {
                       net::Endpoint endpoint;
                       endpoint.host = QStringLiteral("127.0.0.1");
                       endpoint.port = server.port();
                       endpoint.clearTextAllowed = true;
                       endpoint.timeoutMs = 60000;
                       net::Pop3Client client(endpoint);
                       if (client.logOn(QStringLiteral("obec"), QStringLiteral("heslo")))
                           return false;
                       const net::Result<QByteArray> raw = client.retrieve(1);
                       const bool whole = raw.ok() && raw.value.size() == shape.mail.size() + 2 - (shape.mail.endsWith("\r\n") ? 2 : 0);
                       const bool ok = whole && read(net::Message::parse(raw.value));
                       client.quit();
                       return ok;
                   })
                   && fine;
            shape.receivedKiB = bench::peakResidentKiB() - before;
        }
    }
    if (!fine)
        state.SkipWithError("a mail was not received or read whole");
    state.counters["mail_MiB"] = double(hostileBytes()) / (1024 * 1024);
    for (const HostileShape &shape : shapes) {
        const std::string name = shape.name;
        shape.parse.report(state, name + "_parse");
        shape.received.report(state, name + "_received");
        state.counters[name + "_parse_peak_rss_MiB"] = double(shape.parseKiB) / 1024;
        state.counters[name + "_received_peak_rss_MiB"] = double(shape.receivedKiB) / 1024;
    }
    state.counters["fields_parse_ratio"] = bench::ratio(shapes[0].parse, shapes[2].parse);
    state.counters["lines_received_ratio"] = bench::ratio(shapes[1].received, shapes[2].received);
}
BENCHMARK(BM_HeaderFieldsAndShortLinesBesideAFlatMail)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] { return true; });
}
