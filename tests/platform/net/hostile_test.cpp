#include "platform/net/message.h"
#include "platform/net/smtp_client.h"
#include "platform/net/storage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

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
