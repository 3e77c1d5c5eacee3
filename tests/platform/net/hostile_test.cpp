#include "platform/net/message.h"
#include "platform/net/smtp_client.h"
#include "platform/net/storage.h"

#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "support/test_paths.h"

using namespace net;

namespace {

QByteArray headerOf(const QByteArray &bytes, const QByteArray &name)
{
    for (const QByteArray &line : bytes.split('\n'))
        if (line.startsWith(QByteArray(name + ": ")))
            return line.mid(name.size() + 2).trimmed();
    return {};
}

} // namespace

TEST(HostileMail, TheDateHeaderCarriesAValidZone)
{
    const struct {
        int offsetSeconds;
        const char *expected;
    } cases[] = {{0, "+0000"}, {3600, "+0100"}, {7200, "+0200"}, {-(3 * 3600 + 1800), "-0330"}, {20700, "+0545"}};
    for (const auto &c : cases) {
        Message mail;
        mail.fromAddress = QStringLiteral("a@b.sk");
        mail.to = {QStringLiteral("c@d.sk")};
        mail.date = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1), QTimeZone(c.offsetSeconds));
        const QByteArray date = headerOf(mail.toBytes(), "Date");
        EXPECT_EQ(date, QByteArray("Tue, 5 Mar 2024 09:07:01 ") + c.expected);
        EXPECT_EQ(Message::parse(mail.toBytes()).date.toSecsSinceEpoch(), mail.date.toSecsSinceEpoch()) << date.constData();
    }
}

TEST(HostileMail, ALineBreakInAnyHeaderValueIsRefused)
{
    const QString injected = QStringLiteral("x@y.sk\r\nBcc: all@everyone.sk");
    const std::pair<const char *, void (*)(Message &, const QString &)> cases[] = {
        {"To", [](Message &m, const QString &v) { m.to << v; }},
        {"Cc", [](Message &m, const QString &v) { m.cc << v; }},
        {"Bcc", [](Message &m, const QString &v) { m.bcc << v; }},
        {"From", [](Message &m, const QString &v) { m.fromAddress = v; }},
        {"From name", [](Message &m, const QString &v) { m.fromName = v; }},
        {"Reply-To", [](Message &m, const QString &v) { m.replyTo = v; }},
        {"Subject", [](Message &m, const QString &v) { m.subject = QStringLiteral("Hi\n") + v; }},
        {"X-Mailer", [](Message &m, const QString &v) { m.mailer = v; }},
        {"attachment", [](Message &m, const QString &v) { m.attachments.append({v, {}, "A", {}, -1}); }},
    };
    for (const auto &[what, spoil] : cases) {
        Message mail;
        mail.fromAddress = QStringLiteral("a@b.sk");
        mail.to = {QStringLiteral("c@d.sk")};
        spoil(mail, injected);
        EXPECT_FALSE(mail.headerProblem().isEmpty()) << what;
        EXPECT_FALSE(mail.writeHeader()) << what;
        EXPECT_TRUE(mail.mailHeader.isEmpty()) << what;
        EXPECT_TRUE(mail.toBytes().isEmpty()) << what;
        // Refused before any connection is made (the endpoint does not exist).
        SmtpSettings settings;
        settings.endpoint.host = QStringLiteral("192.0.2.1");
        settings.endpoint.timeoutMs = 100;
        const Error error = SmtpClient(settings).send(mail);
        EXPECT_EQ(error.kind, ErrorKind::Protocol) << what;
        EXPECT_TRUE(error.text.contains(QStringLiteral("line break"))) << what << error.text.toStdString();
    }
}

TEST(HostileMail, LongAttachmentNamesKeepTheirTypeAndHiddenTypesAreRefused)
{
    const QString longPdf = QStringLiteral("evil.exe") + QString(200, u' ') + QStringLiteral(".pdf");
    EXPECT_TRUE(hidesExtension(longPdf));
    EXPECT_TRUE(hidesExtension(QStringLiteral("faktura\u202Efdp.exe")));
    EXPECT_FALSE(hidesExtension(QStringLiteral("Faktúra 2024  marec.pdf")));
    EXPECT_FALSE(hidesExtension(QStringLiteral("zmluva.v2.pdf")));

    const QString name = safeFileName(QString(300, u'a') + QStringLiteral(".pdf"));
    EXPECT_EQ(name.size(), 120);
    EXPECT_TRUE(name.endsWith(QStringLiteral("aaa.pdf")));
    EXPECT_EQ(safeFileName(QStringLiteral("zmluva.pdf. . ")), QStringLiteral("zmluva.pdf"));
    EXPECT_EQ(safeFileName(QStringLiteral("a\u202Eb.txt")), QStringLiteral("a_b.txt"));
    // A device's name with blanks or dots after it names the device too.
    const std::pair<const char *, const char *> devices[] = {
        {"CON .pdf", "_CON .pdf"},     {"nul. .txt", "_nul. .txt"},     {"Com1  .doc", "_Com1  .doc"}, {"aux ", "_aux"},
        {"LPT1..pdf", "_LPT1..pdf"}, {"CONTRACT.pdf", "CONTRACT.pdf"}, {"con x.pdf", "con x.pdf"},
    };
    for (const auto &[name, stored] : devices)
        EXPECT_EQ(safeFileName(QString::fromLatin1(name)), QString::fromLatin1(stored)) << name;

    QTemporaryDir dir;
    Storage storage(dir.path());
    Message mail;
    mail.attachments.append({longPdf, {}, "MZ", {}, -1});
    mail.attachments.append({QStringLiteral("faktura.pdf"), {}, "%PDF", {}, -1});
    EXPECT_FALSE(storage.saveAttachments(mail));
    EXPECT_TRUE(storage.error().contains(QStringLiteral("hides the type"))) << storage.error().toStdString();
    ASSERT_EQ(mail.attachments.size(), 1);
    EXPECT_EQ(mail.attachments.first().fileName, QStringLiteral("faktura.pdf"));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFileInfo(mail.attachments.first().storedPath).fileName(), files.first());
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("priloha-")) && files.first().endsWith(QStringLiteral(".pdf")));
}

// A message of a hundred thousand tiny parts keeps the first parts and counts the rest,
// instead of handing the mail store a file for each.
TEST(HostileMail, AMessageOfCountlessPartsKeepsOnlyTheFirst)
{
    QByteArray raw = "From: a@b.sk\r\nTo: c@d.sk\r\nSubject: x\r\nMIME-Version: 1.0\r\n"
                     "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    const int parts = 100000;
    for (int i = 0; i < parts; ++i)
        raw += "--b\r\nContent-Type: application/octet-stream; name=\"p.bin\"\r\n\r\nx\r\n";
    raw += "--b--\r\n";
    const Message m = Message::parse(raw);
    EXPECT_EQ(m.attachments.size(), Message::maxParts);
    EXPECT_EQ(m.partsLeftOut, parts - Message::maxParts);
}

// A header costs its size and hears Cancel wherever it is: a mail of countless small header
// fields (in its own header or in a part's), one whose Content-Type has countless parameters
// (of names the reading passes over, or of those it reads), one whose To holds countless
// addresses and one whose Subject holds countless encoded words in unknown charsets, on folded
// lines, and a POP3 server's LIST answer of countless entries, are read, each in a process of
// its own, with a peak resident size above what was resident before (the mail itself) of a
// few times the mail, never tens of times, and the reading asks whether to go on throughout,
// at least every second of its own time (a Cancel pressed meanwhile is heard then); the parse
// is stopped inside such a header when asked to, its fields not read.
TEST(HostileMail, AMailsHeaderCostsItsSize)
{
    const int mailMb = 16;
    for (const char *shape : {"fields", "partfields", "parameters", "namedparameters", "to", "encodedwords", "list"}) {
        SCOPED_TRACE(shape);
        QProcess reader;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MAIL_SHAPE"), QString::fromLatin1(shape));
        env.insert(QStringLiteral("MAIL_MB"), QString::number(mailMb));
        reader.setProcessEnvironment(env);
        reader.start(testpaths::binaryDir() + QStringLiteral("/tests/stations/mail-reader"), QStringList());
        ASSERT_TRUE(reader.waitForFinished(300000));
        const QByteArray out = reader.readAllStandardOutput();
        ASSERT_EQ(reader.exitCode(), 0) << out.toStdString() << reader.readAllStandardError().toStdString();
        const QList<QByteArray> figures = out.trimmed().split('\n').last().split(' ');
        ASSERT_EQ(figures.size(), 5) << out.toStdString();
        const double mailKiB = figures[0].toDouble() / 1024;
        const double aboveKiB = figures[2].toDouble() - figures[1].toDouble();
        // The header kept as text (two bytes a character) and an address list's rest as one
        // entry beside it, a listing's numbers; a byte array or a string per line, field,
        // parameter or address is ten times more.
#ifndef __SANITIZE_ADDRESS__
        EXPECT_LT(aboveKiB, 5 * mailKiB) << "peak " << aboveKiB / 1024 << " MiB above a mail of " << mailKiB / 1024 << " MiB";
#else
        // Under the address sanitizer every block carries red zones and freed blocks wait in
        // its quarantine: the peak measures the sanitizer, not the reading.
        (void)aboveKiB;
#endif
        // Asked every MB or so, each a few milliseconds' work, throughout the reading (a
        // listing's reading asks between its waits for the server); unasked, a reading of this
        // size runs for seconds. The reader's own processor time, which a loaded machine does
        // not lengthen.
        const double unaskedMs = figures[3].toDouble();
        const double readingMs = figures[4].toDouble();
        EXPECT_LT(unaskedMs, 1000) << "ms of the reader's own time without asking whether to go on";
        if (QByteArray(shape) != "list") {
            EXPECT_LT(unaskedMs, readingMs / 4) << "ms without asking, of " << readingMs << " ms of reading";
        }
    }

    QByteArray header = "From: a@b.sk\r\nSubject: x\r\n";
    for (int i = 0; i < 200000; ++i)
        header += "X-F: v\r\n";
    const QByteArray own = header + "\r\nbody\r\n";
    const QByteArray inPart = "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n" + header + "\r\nbody\r\n--b--\r\n";
    for (const QByteArray *mail : {&own, &inPart}) {
        int asked = 0;
        Message::ParseRun run;
        run.goOn = [&asked] { return ++asked < 2; };
        const Message stopped = Message::parse(*mail, &run);
        EXPECT_TRUE(run.stopped);
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(stopped.body.isEmpty());
        EXPECT_TRUE(stopped.attachments.isEmpty());
    }
}

// A multipart inside another whose boundary is the outer one's with "--" after it (or the
// reverse) has boundary lines that read as both: its parts cannot be told apart, so the mail is
// kept whole as its one attachment, never read as parts that vanish. A boundary merely
// beginning like the outer one is no such case.
TEST(HostileMail, AMailWhosePartsCannotBeToldApartIsKeptWhole)
{
    auto mail = [](const QByteArray &outer, const QByteArray &inner) -> QByteArray {
        auto part = [](const char *name) -> QByteArray {
            return QByteArray("Content-Type: application/pdf; name=\"") + name + "\"\r\n\r\n" + name + "\r\n";
        };
        return "From: a@b.sk\r\nSubject: Zmluvy\r\nContent-Type: multipart/mixed; boundary=\"" + outer + "\"\r\n\r\n--"
               + outer + "\r\nContent-Type: multipart/mixed; boundary=\"" + inner + "\"\r\n\r\n--" + inner + "\r\n"
               + part("a.pdf") + "--" + inner + "\r\n" + part("b.pdf") + "--" + inner + "--\r\n--" + outer + "\r\n"
               + part("c.pdf") + "--" + outer + "--\r\n";
    };
    for (const auto &[outer, inner] : {std::pair<QByteArray, QByteArray>{"a", "a--"}, {"a--", "a"}, {"a", "a --"}}) {
        SCOPED_TRACE(outer.toStdString() + " / " + inner.toStdString());
        const QByteArray raw = mail(outer, inner);
        Message::ParseRun run;
        const Message m = Message::parse(raw, &run);
        EXPECT_FALSE(run.stopped);
        EXPECT_TRUE(m.keptWhole);
        EXPECT_EQ(m.subject, QStringLiteral("Zmluvy"));
        ASSERT_EQ(m.attachments.size(), 1);
        EXPECT_EQ(m.attachments[0].fileName, QStringLiteral("part1.eml"));
        EXPECT_EQ(m.attachments[0].contentType, QStringLiteral("message/rfc822"));
        EXPECT_EQ(m.attachments[0].data, raw);
    }
    const Message apart = Message::parse(mail("a", "a-b"));
    EXPECT_FALSE(apart.keptWhole);
    QStringList names;
    for (const Attachment &a : apart.attachments)
        names << a.fileName;
    EXPECT_EQ(names, (QStringList{"a.pdf", "b.pdf", "c.pdf"}));
}
