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

namespace {

// A mail of the text and one attachment, its attachment `levels` multiparts deep (each level
// a multipart/mixed of its own boundary), padded by a preamble to `size` bytes when given.
QByteArray nestedMail(int levels, const QByteArray &attachment, qsizetype size = 0)
{
    QByteArray head = "From: a@b.sk\r\nSubject: hlboka\r\nMIME-Version: 1.0\r\n";
    QByteArray tail;
    QByteArray contentType = "Content-Type: multipart/mixed; boundary=\"b0\"\r\n";
    QByteArray body;
    for (int level = 0; level < levels; ++level) {
        const QByteArray b = "b" + QByteArray::number(level);
        body += contentType + "\r\n";
        if (level == 0 && size > 0)
            body += "PREAMBLE\r\n";
        body += "--" + b + "\r\n";
        if (level == 0)
            body += "Content-Type: text/plain; charset=utf-8\r\n\r\nDobry den\r\n--" + b + "\r\n";
        tail = "\r\n--" + b + "--\r\n" + tail;
        contentType = "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(level + 1) + "\"\r\n";
    }
    QByteArray leaf = "Content-Type: application/octet-stream; name=\"data.bin\"\r\n"
                      "Content-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray encoded = attachment.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        leaf += encoded.mid(at, 76) + "\r\n";
    QByteArray mail = head + body + leaf + tail;
    if (size > mail.size())
        mail.insert(mail.indexOf("PREAMBLE") + 8, QByteArray(size - mail.size(), 'x'));
    return mail;
}

} // namespace

// The parser's cost is the mail's size, not its nesting: a mail whose attachment lies 25
// multiparts deep holds and copies no more than a flat one of the same size while it is read
// (counted by the parser where it makes a buffer), and the deep attachment keeps its name.
TEST(Message, ADeeplyNestedMailCostsWhatAFlatOneCosts)
{
    QByteArray attachment(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < attachment.size(); ++i)
        attachment[i] = char((i * 7919) >> 3);
    const QByteArray deep = nestedMail(25, attachment);
    const QByteArray flat = nestedMail(1, attachment, deep.size());
    ASSERT_EQ(flat.size(), deep.size());

    Message::ParseRun deepRun;
    Message::ParseRun flatRun;
    const Message deepMail = Message::parse(deep, &deepRun);
    const Message flatMail = Message::parse(flat, &flatRun);
    for (const Message *mail : {&deepMail, &flatMail}) {
        EXPECT_EQ(mail->body, QStringLiteral("Dobry den"));
        ASSERT_EQ(mail->attachments.size(), 1);
        EXPECT_EQ(mail->attachments[0].fileName, QStringLiteral("data.bin"));
        EXPECT_TRUE(mail->attachments[0].data == attachment);
    }
    // A few hundred bytes of boundaries and headers more, never a copy of a part per level.
    EXPECT_LE(deepRun.peakBytesHeld, flatRun.peakBytesHeld + 16 * 1024);
    EXPECT_LE(deepRun.bytesCopied, flatRun.bytesCopied + 16 * 1024);
    EXPECT_LE(deepRun.peakBytesHeld, 2 * deep.size());
    EXPECT_GE(deepRun.peakBytesHeld, attachment.size()); // the attachment it keeps is counted
}

// Where a part ends, whatever the nesting: its own level's boundary line, an enclosing level's
// (which ends every level within it), or the mail's end; a boundary an enclosing level uses
// leaves the inner multipart no parts; the epilogue after a closing line is skipped. The
// parse can be stopped between parts.
TEST(Message, PartsEndWhereTheirBoundariesSay)
{
    struct Case {
        const char *name;
        QByteArray body;          // after the mail's header (multipart/mixed, boundary "o")
        QStringList attachments;  // name=content of each attachment
    };
    const QByteArray inner = "Content-Type: multipart/mixed; boundary=\"i\"\r\n\r\n";
    auto part = [](const char *name, const char *text) -> QByteArray {
        return QByteArray("Content-Type: application/x-a; name=\"") + name + "\"\r\n\r\n" + text;
    };
    const Case cases[] = {
        {"an outer boundary ends the inner level",
         "--o\r\n" + inner + "--i\r\n" + part("a", "A1\r\nA2") + "\r\n--o\r\n" + part("b", "B") + "\r\n--o--\r\n",
         {"a=A1\r\nA2", "b=B"}},
        {"the inner level closed, its epilogue skipped",
         "--o\r\n" + inner + "--i\r\n" + part("a", "A") + "\r\n--i--\r\n--i\r\nepilog\r\n--o\r\n" + part("b", "B")
             + "\r\n--o--\r\n",
         {"a=A", "b=B"}},
        {"an inner multipart of the outer boundary has no parts",
         "--o\r\nContent-Type: multipart/mixed; boundary=\"o\"\r\n\r\n--o\r\n" + part("a", "A") + "\r\n--o--\r\n",
         {"a=A"}},
        {"a mail cut short keeps its last part", "--o\r\n" + inner + "--i\r\n" + part("a", "A\r\n"), {"a=A\r\n"}},
        {"a closing line with blanks", "--o\r\n" + part("a", "A") + "\r\n--o \t--  \r\n--o\r\n" + part("b", "B"), {"a=A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Message mail =
            Message::parse("Subject: x\r\nContent-Type: multipart/mixed; boundary=\"o\"\r\n\r\npreamble\r\n" + c.body);
        QStringList got;
        for (const Attachment &a : mail.attachments)
            got << a.fileName + u'=' + QString::fromLatin1(a.data);
        EXPECT_EQ(got, c.attachments);
    }

    QByteArray many = "Content-Type: multipart/mixed; boundary=\"o\"\r\n\r\n";
    for (int i = 0; i < 10; ++i)
        many += "--o\r\n" + part("p", "P") + "\r\n";
    int asked = 0;
    Message::ParseRun run;
    run.goOn = [&asked] { return ++asked < 3; };
    const Message stopped = Message::parse(many, &run);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(stopped.attachments.size(), 3);
}
