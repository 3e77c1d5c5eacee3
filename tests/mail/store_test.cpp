#include "mail/EmailConfig.h"
#include "mail/EmailStore.h"

#include "mail_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using gui::Answer;

namespace {

CEmail receivedMail()
{
    CEmail mail;
    mail.fromAddress = QStringLiteral("dodavatel@firma.sk");
    mail.fromName = QStringLiteral("Ján Dodávateľ");
    mail.to = {QStringLiteral("Obec Hôrka <obec@horka.sk>"), QStringLiteral("starosta@horka.sk")};
    mail.subject = QStringLiteral("Faktúra č. 12/2026");
    mail.body = QStringLiteral("Dobrý deň,\r\nv prílohe posielame faktúru.\r\n");
    mail.bodyHtml = QStringLiteral("<p>Dobrý deň</p>");
    mail.priority = 2;
    for (int i = 1; i <= 3; ++i)
        mail.attachments.append({QStringLiteral("príloha%1.txt").arg(i),
                                 QStringLiteral("text/plain"),
                                 QByteArray(i * 10, char('a' + i)),
                                 {},
                                 -1});
    // As it comes from the server: parsed from its transmission text.
    return CEmail::parse(mail.toBytes());
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class MailStore : public MailFixture
{
};

TEST_F(MailStore, ReceivedMailRoundTripThroughTheTableAndTheAttachmentFiles)
{
    CEmail mail = receivedMail();
    const qint64 size = mail.size;
    {
        EMAILSTORE store;
        ASSERT_TRUE(store.isOpen()) << boxes().join(u'\n').toStdString();
        store.ADDRECEIVEDEMAIL(mail);
    }
    EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("posta/EMAIL.DBF"))))
        << "without the setting the store is the folder posta in the working folder";
    EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("posta/EMAIL.DBT"))));
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("EMAIL.DBF"))));

    EMAILSTORE store;
    dbf::Table &t = store.server();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.get("BOXID").toString(), QStringLiteral("BOX01"));
    EXPECT_EQ(t.get("E_DATE").toDate(), QDate::currentDate());
    EXPECT_EQ(t.get("E_TIME").toString().size(), 8);
    EXPECT_EQ(t.get("E_USER").toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(t.get("E_TO").toString(), QStringLiteral("Obec Hôrka <obec@horka.sk>"));
    EXPECT_EQ(t.get("E_FROM").toString(), QStringLiteral("Ján Dodávateľ"));
    EXPECT_TRUE(t.get("E_UNREAD").toBool());
    EXPECT_EQ(t.get("E_SUBJECT").toString(), QStringLiteral("Faktúra č. 12/2026"));
    EXPECT_EQ(t.get("E_PRIORITY").toInt(), 2);
    EXPECT_EQ(store.MAILSIZE(), double(size));
    EXPECT_TRUE(t.get("E_HEADER").toString().contains(QStringLiteral("Subject: =?UTF-8?B?")));
    EXPECT_TRUE(t.get("E_ATCH").toBool());
    EXPECT_FALSE(t.get("E_SENT").toBool());

    const CEmail back = store.GETEMAIL();
    EXPECT_EQ(back.subject, QStringLiteral("Faktúra č. 12/2026"));
    EXPECT_EQ(back.fromAddress, QStringLiteral("dodavatel@firma.sk"));
    EXPECT_EQ(back.to, mail.to);
    EXPECT_EQ(back.body, mail.body);
    EXPECT_EQ(back.bodyHtml, mail.bodyHtml);
    ASSERT_EQ(back.attachments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.attachments[i].fileName, QStringLiteral("príloha%1.txt").arg(i + 1));
        EXPECT_EQ(back.attachments[i].content(), QByteArray((i + 1) * 10, char('a' + i + 1)));
        EXPECT_EQ(QFileInfo(back.attachments[i].storedPath).absolutePath(), filePath(QStringLiteral("posta/Data")))
            << "the attachments live in the store's folder Data";
    }

    // Deleting removes the three files, hides the record, and the purge packs it away.
    const QStringList stored = {back.attachments[0].storedPath, back.attachments[1].storedPath,
                                back.attachments[2].storedPath};
    EXPECT_TRUE(store.DELETE());
    ASSERT_TRUE(t.commit());
    for (const QString &path : stored)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_TRUE(t.goTop());
    EXPECT_TRUE(t.eof());
    ASSERT_TRUE(t.pack());
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(presenter->boxes().empty()) << boxes().join(u'\n').toStdString();
}

TEST_F(MailStore, OutgoingMailWithoutRecipientsBodyOrAttachments)
{
    g_objednavkyIni.insert(QStringLiteral("EMAIL_PRIECINOK"), filePath(QStringLiteral("schranka")));
    EMAILSTORE store;
    EXPECT_TRUE(QFileInfo(filePath(QStringLiteral("schranka/Data"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("schranka/EMAIL.DBF"))));
    CEmail mail;
    mail.fromAddress = QStringLiteral("obec@horka.sk");
    mail.fromName = QStringLiteral("Obec Hôrka");
    mail.subject = QStringLiteral("Bez adresáta");
    EXPECT_TRUE(store.ADDEMAILFORTRANSMISSION(mail));
    EXPECT_TRUE(mail.mailHeader.contains(QStringLiteral("From: ")));

    EMAILSTORE other; // a second store on the same table sees the committed record
    dbf::Table &t = other.server();
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.get("BOXID").toString(), QStringLiteral("BOX02"));
    EXPECT_FALSE(t.get("E_UNREAD").toBool());
    EXPECT_EQ(t.get("E_TO").toString(), QString());
    EXPECT_EQ(t.get("E_BODY").toString(), QString());
    EXPECT_FALSE(t.get("E_ATCH").toBool());
    EXPECT_EQ(t.get("E_ATTACHS").toString(), QString());
    EXPECT_GT(other.MAILSIZE(), 0);
    const CEmail back = other.GETEMAIL();
    EXPECT_EQ(back.subject, QStringLiteral("Bez adresáta"));
    EXPECT_EQ(back.body, QString());
    EXPECT_TRUE(back.attachments.isEmpty());
    EXPECT_TRUE(other.DELETE());
    EXPECT_TRUE(QDir(filePath(QStringLiteral("schranka/Data"))).isEmpty());
    g_objednavkyIni.remove(QStringLiteral("EMAIL_PRIECINOK"));
    EXPECT_EQ(store.APPLYSENTBOXRULES(), QStringLiteral("BOX04"));
    EXPECT_EQ(store.APPLYINBOXRULES(), QStringLiteral("BOX01"));
}

// A line break in a header value would let whoever typed it write header lines of their
// own: such a mail is refused when it is stored, not later when it is sent.
TEST_F(MailStore, MailWithALineBreakInItsHeaderIsNotStored)
{
    const QString refusal = QStringLiteral("Pošta - chyba: Email sa neuloží: adresa, predmet alebo názov prílohy obsahuje "
                                           "zalomenie riadku.\nOpravte ho a uložte email znova.");
    const std::pair<const char *, std::function<void(CEmail &)>> cases[] = {
        {"To", [](CEmail &m) { m.to = {QStringLiteral("a@b.sk\r\nBcc: vsetci@firma.sk")}; }},
        {"Subject", [](CEmail &m) { m.subject = QStringLiteral("Objednávka\nBcc: vsetci@firma.sk"); }},
        {"From name", [](CEmail &m) { m.fromName = QStringLiteral("Obec\rX-Spam: no"); }},
        {"attachment", [](CEmail &m) { m.attachments.append({QStringLiteral("a\n.pdf"), {}, "%PDF", {}, -1}); }},
    };
    EMAILSTORE store;
    CEmail good = receivedMail();
    ASSERT_TRUE(store.ADDEMAILFORTRANSMISSION(good));
    const int outbox = store.server().recordNumber();
    const QString storedHeader = store.server().get("E_HEADER").toString();
    for (const auto &[what, spoil] : cases) {
        presenter->clear();
        CEmail mail = receivedMail();
        mail.mailHeader.clear();
        spoil(mail);
        EXPECT_FALSE(store.ADDEMAILFORTRANSMISSION(mail)) << what;
        EXPECT_FALSE(store.lastStored()) << what;
        // The Outbox mail written anew keeps what it was.
        EXPECT_FALSE(store.replaceEmail(outbox, mail)) << what;
        EXPECT_EQ(boxes(), (QStringList{refusal, refusal})) << what;
        // Nor is it written as a mail file.
        store.SENDMAILASFILE(filePath(QStringLiteral("vystup.eml")), mail);
        EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("vystup.eml")))) << what;

        EMAILSTORE other;
        ASSERT_EQ(other.server().recordCount(), 1) << what;
        ASSERT_TRUE(other.server().goTo(outbox));
        EXPECT_EQ(other.server().get("E_HEADER").toString(), storedHeader) << what;
    }
    // Only the good mail's three attachments reached the attachment folder.
    EXPECT_EQ(QDir(filePath(QStringLiteral("posta/Data"))).entryList(QDir::Files).size(), 3);
}

TEST_F(MailStore, SaveAsPlainTextHtmlOrMailFile)
{
    EMAILSTORE store;
    CEmail mail = receivedMail();
    mail.bodyHtml.clear();
    store.ADDRECEIVEDEMAIL(mail);
    const QString existing = filePath(QStringLiteral("stary.htm"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("povodny obsah");
    }
    const struct {
        const char *name;
        Answer replace;
        const char *box; // expected box text, or empty
        bool written;
    } cases[] = {
        {"posta.txt", Answer::Yes, "", true},
        {"POSTA2.TXT", Answer::Yes, "", true},
        {"posta.html", Answer::Yes, "Contents is empty, no file save!", false},
        {"sprava", Answer::Yes, "Contents is empty, no file save!", false},
        {"posta.htm", Answer::Yes, "Contents is empty, no file save!", false},
        {"stary.htm", Answer::No, "Do you wish to replace the existing file ?", false},
        {"posta.eml", Answer::Yes, "", true},
    };
    for (const auto &c : cases) {
        presenter->clear();
        const QString path = filePath(QString::fromLatin1(c.name));
        presenter->answerFile(path);
        presenter->answer(c.replace);
        store.FILESAVEAS(nullptr);
        if (*c.box) {
            ASSERT_EQ(presenter->boxes().size(), 1u) << c.name;
            EXPECT_EQ(presenter->boxes()[0].text, QString::fromUtf8(c.box)) << c.name;
            EXPECT_EQ(presenter->boxes()[0].caption, QStringLiteral("FILE EXISTENCE WARNING"));
        } else {
            EXPECT_TRUE(presenter->boxes().empty()) << c.name;
        }
        EXPECT_EQ(QFileInfo::exists(path), c.written || QString::fromLatin1(c.name) == u"stary.htm") << c.name;
    }
    EXPECT_EQ(QString::fromUtf8(fileBytes(filePath(QStringLiteral("posta.txt")))), mail.body);
    EXPECT_EQ(fileBytes(existing), QByteArray("povodny obsah"));
    const CEmail saved = CEmail::parse(fileBytes(filePath(QStringLiteral("posta.eml"))));
    EXPECT_EQ(saved.subject, mail.subject);
    ASSERT_EQ(saved.attachments.size(), 3);
    EXPECT_EQ(saved.attachments[2].data, QByteArray(30, 'd'));

    // Replacing an existing file with nothing keeps the file.
    presenter->clear();
    presenter->answerFile(existing);
    presenter->answer(Answer::Yes);
    store.FILESAVEAS(nullptr);
    EXPECT_EQ(fileBytes(existing), QByteArray("povodny obsah"));
    EXPECT_EQ(presenter->boxes().size(), 2u);

    // A mail given by a window is saved instead of the current record.
    presenter->clear();
    CEmail own;
    own.body = QStringLiteral("vlastný text");
    presenter->answerFile(filePath(QStringLiteral("vlastny.txt")));
    store.FILESAVEAS(nullptr, &own);
    EXPECT_EQ(QString::fromUtf8(fileBytes(filePath(QStringLiteral("vlastny.txt")))), own.body);
}

// A received mail is stored with all its attachments or not at all: when the store's folder
// of attachments cannot take them, or one is beyond the store's bound, no record of the mail
// stays in EMAIL.DBF and no file of it in the folder, and the box says that the mail was not
// stored. Received again (it stays on the server), it is refused again, never stored twice.
// Once the folder can take it, it is stored whole.
TEST_F(MailStore, AMailIsStoredWholeOrNotAtAll)
{
    // The mails EMAIL.DBF holds, read from the file as it is.
    const auto ulozene = [this] {
        dbf::Table t;
        QStringList mails;
        if (!t.open(filePath(QStringLiteral("posta/EMAIL.DBF")), dbf::Table::OpenMode::ReadOnly))
            return QStringList{QStringLiteral("?")};
        t.setSkipDeleted(true);
        for (bool r = t.goTop(); r && !t.eof(); r = t.skip())
            mails << t.get(QStringLiteral("E_SUBJECT")).toString().trimmed();
        return mails;
    };
    const auto subory = [this] {
        return QDir(filePath(QStringLiteral("posta/Data"))).entryList(QDir::Files | QDir::System | QDir::Hidden);
    };
    EMAILSTORE store;
    ASSERT_TRUE(store.isOpen());
    // The folder of attachments turned into a file while the mailbox is open: no attachment
    // can be written.
    ASSERT_TRUE(QDir(filePath(QStringLiteral("posta/Data"))).removeRecursively());
    {
        QFile prekazka(filePath(QStringLiteral("posta/Data")));
        ASSERT_TRUE(prekazka.open(QIODevice::WriteOnly));
    }
    for (int kontrola = 1; kontrola <= 2; ++kontrola) {
        SCOPED_TRACE(kontrola);
        presenter->clear();
        CEmail mail = receivedMail();
        EXPECT_FALSE(store.ADDRECEIVEDEMAIL(mail)->lastStored());
        EXPECT_EQ(ulozene(), QStringList());
        const QStringList shown = boxes();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Pošta - chyba: Email \"Faktúra č. 12/2026\" sa neuložil ani s prílohami")))
            << shown[0].toStdString();
    }

    // A folder again, and an attachment past the bound after three that fit: none of them stays.
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("posta/Data"))));
    ASSERT_TRUE(QDir().mkdir(filePath(QStringLiteral("posta/Data"))));
    presenter->clear();
    {
        CEmail mail = receivedMail();
        mail.attachments.append({QStringLiteral("velka.bin"), QStringLiteral("application/octet-stream"),
                                 QByteArray(net::Storage::maxFileBytes() + 1, 'x'), {}, -1});
        EXPECT_FALSE(store.ADDRECEIVEDEMAIL(mail)->lastStored());
    }
    EXPECT_EQ(ulozene(), QStringList());
    EXPECT_EQ(subory(), QStringList());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("velka.bin"))) << boxes()[0].toStdString();

    presenter->clear();
    CEmail mail = receivedMail();
    EXPECT_TRUE(store.ADDRECEIVEDEMAIL(mail)->lastStored());
    EXPECT_EQ(ulozene(), QStringList{QStringLiteral("Faktúra č. 12/2026")});
    EXPECT_EQ(subory().size(), 3);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();

    // The memo file's header damaged (its next free block inside the stored texts): the next
    // mail is refused in words, with none of its files, and the stored one keeps its texts.
    {
        QFile memo(filePath(QStringLiteral("posta/EMAIL.DBT")));
        ASSERT_TRUE(memo.open(QIODevice::ReadWrite));
        ASSERT_EQ(memo.write(QByteArray("\x01\0\0\0", 4)), 4);
    }
    presenter->clear();
    CEmail next = receivedMail();
    next.subject = QStringLiteral("Druhá faktúra");
    EXPECT_FALSE(store.ADDRECEIVEDEMAIL(next)->lastStored());
    EXPECT_EQ(ulozene(), QStringList{QStringLiteral("Faktúra č. 12/2026")});
    EXPECT_EQ(subory().size(), 3);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Pošta - chyba: Email \"Druhá faktúra\" sa neuložil.")))
        << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("Damaged memo file"))) << boxes()[0].toStdString();
    ASSERT_TRUE(store.server().goTo(1));
    const CEmail stored = store.GETEMAIL();
    EXPECT_EQ(stored.subject, QStringLiteral("Faktúra č. 12/2026"));
    EXPECT_EQ(stored.body, receivedMail().body);
}

// A received mail whose parts cannot be told apart (an inner boundary that is the outer one's
// with "--" after it) is stored whole as its one attachment, and the box says so.
TEST_F(MailStore, AMailWhosePartsCannotBeToldApartIsStoredWholeAndSaid)
{
    const QByteArray raw = "From: dodavatel@firma.sk\r\nSubject: Zmluvy\r\n"
                           "Content-Type: multipart/mixed; boundary=\"a\"\r\n\r\n--a\r\n"
                           "Content-Type: multipart/mixed; boundary=\"a--\"\r\n\r\n--a--\r\n"
                           "Content-Type: application/pdf; name=\"zmluva.pdf\"\r\n\r\nPDF\r\n--a----\r\n--a--\r\n";
    EMAILSTORE store;
    ASSERT_TRUE(store.isOpen());
    presenter->clear();
    CEmail mail = CEmail::parse(raw);
    ASSERT_TRUE(store.ADDRECEIVEDEMAIL(mail)->lastStored());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0], QStringLiteral("Pošta - chyba: Časti správy \"Zmluvy\" sa nedajú od seba rozlíšiť (hranice jej "
                                         "častí sa zhodujú); správa sa uložila celá ako jedna príloha part1.eml."));
    ASSERT_EQ(mail.attachments.size(), 1);
    EXPECT_EQ(fileBytes(mail.attachments[0].storedPath), raw);
}
