#include "platform/net/message.h"
#include "platform/net/storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace net;

TEST(Message, BuildAndParseRoundTripWithSlovakTextAndAnAttachment)
{
    Message mail;
    mail.fromAddress = QStringLiteral("referent@urad.sk");
    mail.fromName = QStringLiteral("Ľubomír Šťastný");
    mail.to = {QStringLiteral("Žofia Čierna <zofia@dodavatel.sk>"), QStringLiteral("sklad@dodavatel.sk")};
    mail.cc = {QStringLiteral("\"Novák, Ján\" <novak@urad.sk>")};
    mail.subject = QStringLiteral("Objednávka č. 15/2026 – žltý kôň úpel ďábelské ódy, dlhý "
                                  "predmet nad sedemdesiat znakov");
    mail.body = QStringLiteral("Dobrý deň,\nposielame objednávku.\n.bodka na "
                               "začiatku riadku\nriadok s medzerou na konci \n")
                + QString(100, u'á') + QStringLiteral("\nS pozdravom");
    mail.priority = 1;
    QByteArray binary;
    for (int i = 0; i < 1000; ++i)
        binary += char(i % 256);
    mail.attachments.append({QStringLiteral("Príloha č.1.pdf"), QStringLiteral("application/pdf"), binary, {}, -1});

    const QByteArray raw = mail.toBytes();
    for (const QByteArray &line : raw.split('\n'))
        EXPECT_LE(line.size(), 78) << line.constData();
    for (const char c : raw)
        ASSERT_TRUE(quint8(c) < 0x80) << "the message is 7-bit";

    const Message back = Message::parse(raw);
    EXPECT_EQ(back.subject, mail.subject);
    EXPECT_EQ(back.fromName, mail.fromName);
    EXPECT_EQ(back.fromAddress, mail.fromAddress);
    EXPECT_EQ(back.to, mail.to);
    EXPECT_EQ(back.cc, QStringList{QStringLiteral("Novák, Ján <novak@urad.sk>")});
    EXPECT_EQ(back.priority, 1);
    EXPECT_EQ(back.body, QString(mail.body).replace(u'\n', QStringLiteral("\r\n")));
    ASSERT_EQ(back.attachments.size(), 1);
    EXPECT_EQ(back.attachments[0].fileName, QStringLiteral("Príloha č.1.pdf"));
    EXPECT_EQ(back.attachments[0].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(back.attachments[0].data, binary);
    EXPECT_EQ(back.size, raw.size());
    EXPECT_TRUE(back.mailHeader.contains(QStringLiteral("Subject: =?UTF-8?B?")));
}

TEST(Message, HtmlBodyGoesBesideThePlainOne)
{
    Message mail;
    mail.fromAddress = QStringLiteral("a@b.sk");
    mail.body = QStringLiteral("čistý text");
    mail.bodyHtml = QStringLiteral("<p>Ťažký <b>text</b></p>");
    const Message back = Message::parse(mail.toBytes());
    EXPECT_EQ(back.body, mail.body);
    EXPECT_EQ(back.bodyHtml, mail.bodyHtml);
    EXPECT_TRUE(back.attachments.isEmpty());
}

TEST(Message, HeaderTextDecoding)
{
    const struct {
        QByteArray raw;
        QString text;
    } cases[] = {
        {"=?UTF-8?B?xb5sdcWlb3XEjWvDvSBrw7TFiA==?=", QStringLiteral("žluťoučký kôň")},
        {"=?windows-1250?Q?=9Eiadost_o_=E8iastku?=", QStringLiteral("žiadost o čiastku")},
        {"=?ISO-8859-2?Q?=B9koln=FD_=BBah?=", QStringLiteral("školný ťah")},
        {"=?utf-8?q?a?= =?utf-8?q?b?=  c", QStringLiteral("ab  c")},
        {"Re: plain text", QStringLiteral("Re: plain text")},
        {"=?x-unknown?B?w6HDqQ==?=", QStringLiteral("áé")},
        {"=?UTF-8?B?broken", QStringLiteral("=?UTF-8?B?broken")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeHeaderText(c.raw), c.text) << c.raw.constData();
}

TEST(Message, ParsesAReceivedMailInWindows1250WithRfc2231FileName)
{
    const QByteArray raw = "From: =?windows-1250?Q?J=E1n_Kov=E1=E8?= <jan@firma.sk>\r\n"
                           "To: urad@obec.sk\r\n"
                           "Subject: =?iso-8859-2?B?qWtvbGVuaWU=?=\r\n"
                           "Date: Tue, 1 Dec 2026 10:15:00 +0100 (CET)\r\n"
                           "X-Priority: 5 (Lowest)\r\n"
                           "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
                           "\r\n"
                           "preamble\r\n"
                           "--b1\r\n"
                           "Content-Type: multipart/alternative; boundary=b2\r\n"
                           "\r\n"
                           "--b2\r\n"
                           "Content-Type: text/plain; charset=windows-1250\r\n"
                           "Content-Transfer-Encoding: quoted-printable\r\n"
                           "\r\n"
                           "Fakt=FAra v pr=EDlohe, dlh=FD riadok rozdelen=FD =\r\n"
                           "m=E4kk=FDm zlomom.\r\n"
                           "--b2\r\n"
                           "Content-Type: text/html; charset=\"iso-8859-2\"\r\n"
                           "Content-Transfer-Encoding: 8bit\r\n"
                           "\r\n"
                           "<p>\xbb\x61\xbe</p>\r\n"
                           "--b2--\r\n"
                           "--b1\r\n"
                           "Content-Type: application/octet-stream\r\n"
                           "Content-Transfer-Encoding: base64\r\n"
                           "Content-Disposition: attachment; "
                           "filename*=UTF-8''fakt%C3%BAra%20%C4%8D.1.xml\r\n"
                           "\r\n"
                           "PD94bWw/Pg==\r\n"
                           "--b1\r\n"
                           "Content-Type: image/png\r\n"
                           "Content-Transfer-Encoding: base64\r\n"
                           "\r\n"
                           "iVBORw==\r\n"
                           "--b1--\r\n";
    const Message mail = Message::parse(raw);
    EXPECT_EQ(mail.fromName, QStringLiteral("Ján Kováč"));
    EXPECT_EQ(mail.fromAddress, QStringLiteral("jan@firma.sk"));
    EXPECT_EQ(mail.to, QStringList{QStringLiteral("urad@obec.sk")});
    EXPECT_EQ(mail.subject, QStringLiteral("Školenie"));
    EXPECT_EQ(mail.date.toUTC(), QDateTime(QDate(2026, 12, 1), QTime(9, 15), Qt::UTC));
    EXPECT_EQ(mail.priority, 5);
    EXPECT_EQ(mail.body, QStringLiteral("Faktúra v prílohe, dlhý riadok rozdelený mäkkým zlomom."));
    EXPECT_EQ(mail.bodyHtml, QStringLiteral("<p>ťaž</p>"));
    ASSERT_EQ(mail.attachments.size(), 2);
    EXPECT_EQ(mail.attachments[0].fileName, QStringLiteral("faktúra č.1.xml"));
    EXPECT_EQ(mail.attachments[0].data, QByteArray("<?xml?>"));
    EXPECT_EQ(mail.attachments[1].fileName, QStringLiteral("part2.png"));
    EXPECT_EQ(mail.attachments[1].contentType, QStringLiteral("image/png"));
}

TEST(Message, QuotedPrintableKeepsBytesAndLineLimits)
{
    const QByteArray text =
        QString(QStringLiteral("riadok s = a medzerou na konci \t\n") + QString(200, u'x') + QStringLiteral("\nkoniec"))
            .toUtf8();
    const QByteArray encoded = encodeQuotedPrintable(text);
    for (const QByteArray &line : encoded.split('\n'))
        EXPECT_LE(line.size(), 77);
    EXPECT_EQ(decodeQuotedPrintable(encoded), QByteArray(text).replace("\n", "\r\n"));
}

// The store names its files itself: a mail's names (a path, a name the program reads, the
// same name twice, a long one or one with an odd extension) never choose one, and the mail
// keeps them for display.
TEST(Storage, SavesAttachmentsInsideItsFolderUnderNamesOfItsOwnAndDeletesThem)
{
    QTemporaryDir dir;
    Storage storage(dir.path() + QStringLiteral("/Data"));
    Message mail;
    mail.attachments.append({QStringLiteral("../../mimo.txt"), QStringLiteral("text/plain"), "A", {}, -1});
    mail.attachments.append({QStringLiteral("C:\\Windows\\win.ini"), {}, "BB", {}, -1});
    mail.attachments.append({QStringLiteral("mimo.txt"), {}, "CCC", {}, -1});
    mail.attachments.append({QStringLiteral("uziv.ini"), {}, "DDDD", {}, -1});
    mail.attachments.append({QStringLiteral("zmluva.p d f"), {}, "EEEEE", {}, -1});
    ASSERT_TRUE(storage.saveAttachments(mail)) << storage.error().toStdString();
    const QDir data(dir.path() + QStringLiteral("/Data"));
    const QStringList files = data.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 5);
    const char *const endings[] = {".txt", ".ini", ".txt", ".ini", ""};
    for (int i = 0; i < 5; ++i) {
        const QString stored = QFileInfo(mail.attachments[i].storedPath).fileName();
        EXPECT_TRUE(files.contains(stored)) << stored.toStdString();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("priloha-"))) << stored.toStdString();
        EXPECT_EQ(QFileInfo(stored).completeSuffix(), QString::fromLatin1(endings[i]).mid(1)) << stored.toStdString();
        EXPECT_EQ(QFileInfo(mail.attachments[i].storedPath).absolutePath(), data.absolutePath());
    }
    EXPECT_EQ(mail.attachments[3].fileName, QStringLiteral("uziv.ini"));
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/mimo.txt")));

    const QString info = attachmentInfo(mail);
    Message again;
    setAttachmentInfo(again, info);
    ASSERT_EQ(again.attachments.size(), 5);
    EXPECT_EQ(again.attachments[1].fileName, QStringLiteral("C:\\Windows\\win.ini"));
    EXPECT_EQ(again.attachments[2].content(), QByteArray("CCC"));
    EXPECT_EQ(again.attachments[2].size, 3);
    // A stored mail is sent with its stored attachments.
    again.fromAddress = QStringLiteral("a@b.sk");
    EXPECT_EQ(Message::parse(again.toBytes()).attachments.value(2).data, QByteArray("CCC"));

    for (int n = 5; n >= 1; --n)
        EXPECT_TRUE(deleteAttachment(again, n));
    EXPECT_TRUE(data.entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(deleteAttachment(again, 1));
}

TEST(Message, BlindCopiesStayInTheStoredHeaderButNeverTravel)
{
    Message mail;
    mail.fromAddress = QStringLiteral("a@b.sk");
    mail.to = {QStringLiteral("c@d.sk")};
    mail.bcc = {QStringLiteral("Skrytý <skryty@e.sk>")};
    mail.writeHeader();
    Message stored;
    stored.mailHeader = mail.mailHeader;
    stored.readHeader();
    EXPECT_EQ(stored.bcc, mail.bcc);
    EXPECT_FALSE(stored.toBytes().contains("skryty"));
    EXPECT_TRUE(Message::parse(stored.toBytes()).bcc.isEmpty());
}
