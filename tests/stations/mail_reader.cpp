// Reads one received mail of a hostile shape in a process of its own, so that the test that
// starts it (HostileMail) sees what the reading really costs: the peak resident size over the
// parse above what was resident before it, never the parser's own count. The shape is
// MAIL_SHAPE ("fields": the mail's header of countless small fields, "partfields": the same
// in a part's header, "parameters": a Content-Type of countless parameters on folded lines,
// "to": a To of countless addresses on folded lines), its size MAIL_MB.
// Written to the output: "<mail bytes> <KiB resident before> <KiB peak>".

#include "platform/net/message.h"
#include "support/station.h"

#include <cstdio>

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
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        ASSERT_TRUE(clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) << "the peak cannot be reset";
        clear.close();
        const long before = statusKiB("VmRSS:");
        const net::Message parsed = net::Message::parse(mail);
        const long peak = statusKiB("VmHWM:");
        EXPECT_EQ(parsed.subject, QStringLiteral("Zmluva"));
        EXPECT_EQ(parsed.body.trimmed(), QStringLiteral("Dobry den"));
        if (shape == "to") {
            // Every address is there, the first ones each an entry of their own.
            ASSERT_EQ(parsed.to.size(), net::Message::maxAddresses + 1);
            EXPECT_EQ(parsed.to.first(), QStringLiteral("x0@y.sk"));
            EXPECT_EQ(parsed.to.join(QStringLiteral(", ")).count(u'@'), addresses);
            EXPECT_TRUE(parsed.to.last().endsWith(QStringLiteral("@y.sk, z@y.sk")));
        }
        std::printf("%lld %ld %ld\n", static_cast<long long>(mail.size()), before, peak);
    });
}
