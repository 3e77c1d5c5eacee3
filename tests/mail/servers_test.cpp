// Whoever writes the office database chooses the mail settings row and the parameter table,
// never where a workstation logs on or how: the servers are those its own INI names, clear text
// is its own INI's setting, and a password stored in an older form after the office recorded
// its key is neither read nor sent.

#include "mail/EmailConfig.h"
#include "mail/MyPop.h"
#include "platform/rt/crypt.h"
#include "platform/rt/seal.h"

#include "../platform/net/scripted_server.h"
#include "mail_fixture.h"

#include <functional>

namespace {

QString loopback(quint16 port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

// What reached the two servers of one try.
struct Received {
    QList<QByteArray> pop;
    QList<QByteArray> smtp;
    QByteArray data;
};

} // namespace

class MailServers : public MailFixture
{
protected:
    // These tests write the workstation's list themselves: "{pop}" and "{smtp}" in it stand
    // for the two servers of a try, with their ports.
    void SetUp() override
    {
        MailFixture::SetUp();
        servers.reset();
    }
    void TearDown() override
    {
        g_startedWithUzivIni = false;
        g_parameurGeneral.clear();
        MailFixture::TearDown();
    }

    QString passwords()
    {
        return value(QStringLiteral("select PASSWORD from EmailConfig")).toString() + u'|'
               + value(QStringLiteral("select SMTPPASSWD from EmailConfig")).toString();
    }

    // The settings read as the settings dialog reads them, then a log-on to the POP3 server and
    // a mail through the SMTP server of the row, both on the loopback interface.
    Received tryBoth()
    {
        ScriptedServer pop("+OK ready", {plainCapabilities(), {"USER obec", "+OK"}, {"PASS pop-heslo", "+OK"}, {"QUIT", "+OK"}});
        ScriptedServer smtp("220 ready", {{"EHLO", "250-mail\n250 AUTH PLAIN"},
                                          {"AUTH PLAIN", "235 ok"},
                                          {"MAIL FROM:<obec@horka.sk>", "250 ok"},
                                          {"RCPT TO:<dodavatel@firma.sk>", "250 ok"},
                                          {"DATA", "354 go", true, "250 queued"},
                                          {"QUIT", "221 bye"}});
        for (QHash<QString, QString> *ini : {&g_objednavkyIni, &g_parameurGeneral})
            if (ini->contains(QStringLiteral("EMAIL_SERVERY")))
                ini->insert(QStringLiteral("EMAIL_SERVERY"), ini->value(QStringLiteral("EMAIL_SERVERY"))
                                                                 .replace(QStringLiteral("{pop}"), loopback(pop.port()))
                                                                 .replace(QStringLiteral("{smtp}"), loopback(smtp.port())));
        EXPECT_TRUE(exec(QStringLiteral("update EmailConfig set POPSERVER=") + sql::quote(loopback(pop.port()))
                         + QStringLiteral(", SMTPSERVER=") + sql::quote(loopback(smtp.port()))
                         + QStringLiteral(", ACCOUNT='obec', SMTPAUTH=1, SMTPNAME='obec'")));
        EXPECT_TRUE(GETEMAILCONFIG()) << boxes().join(u'\n').toStdString();
        {
            MYPOP client(nullptr, mailSetting(mailPopServer).toString());
            if (client.LogOn(mailSetting(mailAccount).toString(), mailSetting(mailPassword).toString()))
                client.Disconnect();
        }
        {
            MYSMTP client(nullptr, nullptr, mailSetting(mailSmtpServer).toString());
            client.SecureSMTP = mailSetting(mailSmtpAuth).toBool();
            client.UserName = mailSetting(mailSmtpName).toString();
            client.PassWord = mailSetting(mailSmtpPasswd).toString();
            client.Email.fromAddress = QStringLiteral("obec@horka.sk");
            client.Email.to = {QStringLiteral("dodavatel@firma.sk")};
            client.SendMail();
        }
        pop.finish();
        smtp.finish();
        return {pop.commands, smtp.commands, smtp.data};
    }
};

// A row of the office's mail settings chooses the servers, the workstation's EMAIL_SERVERY
// whether its log-on and mail go there: an entry "host:port" names that port, "host" alone the
// protocol's standard ports, and with no list nothing goes anywhere, this computer included.
TEST_F(MailServers, ALoginGoesOnlyToAHostAndPortTheWorkstationNames_MailServers)
{
    // The office's passwords, sealed under its key, which it has recorded.
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=")
                     + sql::quote(emailZasifruj(QStringLiteral("PASSWORD"), QStringLiteral("pop-heslo")))
                     + QStringLiteral(", SMTPPASSWD=")
                     + sql::quote(emailZasifruj(QStringLiteral("SMTPPASSWD"), QStringLiteral("smtp-heslo")))));
    ASSERT_EQ(value(QStringLiteral("select count(*) from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'")).toInt(), 1);
    const QString sealed = passwords();

    struct Case {
        const char *name;
        std::function<void()> write; // the database writer's change, or the workstation's settings
        bool reaches;
    };
    const Case cases[] = {
        {"the servers the workstation names with their ports",
         [] { g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("{pop}, {smtp}")); }, true},
        {"no list: no server, this computer neither", [] {}, false},
        {"a server the workstation does not name",
         [] { g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("mail.obec.sk, smtp.obec.sk")); }, false},
        {"a port the workstation does not name",
         [] { g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("127.0.0.1:1")); }, false},
        {"this computer named without the ports: only the protocols' standard ports",
         [] { g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("127.0.0.1 localhost")); }, false},
        {"clear text switched on by the database on a uziv.ini start",
         [this] {
             g_objednavkyIni.remove(QStringLiteral("EMAIL_BEZ_SIFROVANIA"));
             g_startedWithUzivIni = true;
             g_parameurGeneral.insert(QStringLiteral("KLUC_EMAIL"), mailKey);
             g_parameurGeneral.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("{pop} {smtp}"));
             exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('EMAIL_BEZ_SIFROVANIA', 'ano')"));
         },
         false},
        {"passwords written in the older scrambled form",
         [this] {
             g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("{pop} {smtp}"));
             exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(QString(60, u'!'))
                  + QStringLiteral(", SMTPPASSWD=") + sql::quote(rt::crypt(QStringLiteral("smtp-heslo"), mailKey)));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_objednavkyIni.insert(QStringLiteral("EMAIL_BEZ_SIFROVANIA"), QStringLiteral("ano"));
        g_objednavkyIni.remove(QStringLiteral("EMAIL_SERVERY"));
        g_startedWithUzivIni = false;
        g_parameurGeneral.clear();
        ASSERT_TRUE(exec(QStringLiteral("delete from PARAMSAM where KOD='EMAIL_BEZ_SIFROVANIA'")));
        ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(sealed.section(u'|', 0, 0))
                         + QStringLiteral(", SMTPPASSWD=") + sql::quote(sealed.section(u'|', 1))));
        c.write();
        const QString stored = passwords();
        presenter->clear();

        const Received got = tryBoth();
        if (c.reaches) {
            EXPECT_TRUE(got.pop.contains("PASS pop-heslo")) << got.pop.size();
            EXPECT_FALSE(got.data.isEmpty());
            continue;
        }
        for (const QByteArray &line : got.pop + got.smtp)
            EXPECT_FALSE(line.startsWith("USER") || line.startsWith("PASS") || line.startsWith("AUTH")
                         || line.startsWith("MAIL"))
                << line.toStdString();
        EXPECT_TRUE(got.data.isEmpty());
        // Nothing decoded, nothing written back.
        EXPECT_EQ(passwords(), stored);
        EXPECT_FALSE(boxes().isEmpty());
        for (const QString &box : boxes())
            EXPECT_TRUE(box.startsWith(QStringLiteral("Zabezpečenie pošty: "))) << box.toStdString();
    }
    // The older form is refused in words, never read into the settings.
    EXPECT_EQ(mailSetting(mailPassword).toString(), QString());
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QString());
    EXPECT_TRUE(boxes().join(u'\n').contains(QStringLiteral("staršom tvare"))) << boxes().join(u'\n').toStdString();
}

// A mail server on an IPv6 address is named as the INI writes it: in brackets before a port,
// or alone; the server setting is read the same way, and an address without brackets has no
// port.
TEST_F(MailServers, AnIpv6MailServerIsNamedAsTheIniWritesIt)
{
    struct Case {
        const char *server;  // the office's server setting
        const char *list;    // EMAIL_SERVERY
        const char *host;    // where the client connects
        int port;            // 0: the protocol's usual one
        bool allowed;        // for receiving
    };
    const Case cases[] = {
        {"[::1]:2110", "[::1]:2110", "::1", 2110, true},
        {"[::1]:2110", "::1", "::1", 2110, false},
        {"[::1]:2110", "[::1]:2111 127.0.0.1:2110", "::1", 2110, false},
        {"[::1]", "[::1]", "::1", 0, true},
        {"::1", "::1", "::1", 0, true},
        {"[fe80::1]:995", "[FE80::1]", "fe80::1", 995, true},
        {"mail.obec.sk:2110", "mail.obec.sk:2110", "mail.obec.sk", 2110, true},
        {"mail.obec.sk:x", "mail.obec.sk", "mail.obec.sk:x", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QString::fromLatin1(c.list));
        const net::Endpoint endpoint = mailEndpoint(QString::fromLatin1(c.server), 1000);
        EXPECT_EQ(endpoint.host, QString::fromLatin1(c.host));
        EXPECT_EQ(endpoint.port, c.port);
        const QString problem = mailServerProblem(endpoint, false);
        EXPECT_EQ(problem.isEmpty(), c.allowed) << problem.toStdString();
    }
    // The refusal names the server as the list would have to.
    g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("::1"));
    EXPECT_TRUE(mailServerProblem(mailEndpoint(QStringLiteral("[::1]:2110"), 1000), false)
                    .startsWith(QStringLiteral("Server [::1]:2110 nie je uvedený v nastavení EMAIL_SERVERY")));
}

// The office's mail passwords moved to seals (said to the clerk); then a database writer
// deletes the check record of the mail key and writes both passwords in the older scrambled
// form. The workstation remembers that the office seals them: neither server gets a log-on,
// nothing is read or sealed again, no new check record is made, and the clerk is told that
// the record is missing.
TEST_F(MailServers, NoWayBackToOlderForms)
{
    // The administrator asked this workstation to move the office's older forms.
    g_objednavkyIni.insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
    g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("{pop} {smtp}"));
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(rt::crypt(QStringLiteral("pop-heslo"), mailKey))
                     + QStringLiteral(", SMTPPASSWD=") + sql::quote(rt::crypt(QStringLiteral("smtp-heslo"), mailKey))));
    Received got = tryBoth();
    EXPECT_TRUE(got.pop.contains("PASS pop-heslo"));
    EXPECT_FALSE(got.data.isEmpty());
    ASSERT_EQ(value(QStringLiteral("select count(*) from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'")).toInt(), 1);
    EXPECT_TRUE(boxes().join(u'\n').contains(
        QStringLiteral("Upozornenie: Uložené heslá úradu boli zapečatené kľúčom KLUC_EMAIL tejto stanice")))
        << boxes().join(u'\n').toStdString();

    exec(QStringLiteral("delete from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'"));
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(rt::crypt(QStringLiteral("AAAAAAAA"), QStringLiteral("x")))
                     + QStringLiteral(", SMTPPASSWD=") + sql::quote(rt::crypt(QStringLiteral("BBBBBBBB"), QStringLiteral("y")))));
    const QString starsie = passwords();
    presenter->clear();
    g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("{pop} {smtp}"));
    got = tryBoth();
    for (const QByteArray &line : got.pop + got.smtp)
        EXPECT_FALSE(line.startsWith("USER") || line.startsWith("PASS") || line.startsWith("AUTH") || line.startsWith("MAIL"))
            << line.toStdString();
    EXPECT_TRUE(got.data.isEmpty());
    EXPECT_EQ(passwords(), starsie);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'")).toInt(), 0);
    EXPECT_EQ(mailSetting(mailPassword).toString(), QString());
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QString());
    EXPECT_TRUE(emailChybaKluca().contains(QStringLiteral("chýba kontrola ich kľúča KLUC_EMAIL"))) << emailChybaKluca().toStdString();
    ASSERT_FALSE(boxes().isEmpty());
    for (const QString &box : boxes())
        EXPECT_TRUE(box.startsWith(QStringLiteral("Zabezpečenie pošty: ")) && box.contains(QStringLiteral("chýba kontrola")))
            << box.toStdString();
}

// A workstation that never saw the office's mail passwords sealed (a new working folder, no
// zapecatene_urady.ini) and whose INI does not ask for the move: a database writer deletes the
// check record of the mail key and writes both passwords in the older scrambled form. Neither
// server gets a log-on, nothing is read or sealed again, no check record is made, and the
// clerk is told in words which setting would move older forms. Where the administrator asks
// for the move (PRESUN_STARYCH_HESIEL=ano), the older forms are moved as before.
TEST_F(MailServers, NoWayBackOnAnyWorkstation)
{
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=")
                     + sql::quote(emailZasifruj(QStringLiteral("PASSWORD"), QStringLiteral("pop-heslo")))
                     + QStringLiteral(", SMTPPASSWD=")
                     + sql::quote(emailZasifruj(QStringLiteral("SMTPPASSWD"), QStringLiteral("smtp-heslo")))));
    ASSERT_EQ(value(QStringLiteral("select count(*) from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'")).toInt(), 1);
    // A new working folder: the workstation remembers no office.
    QFile::remove(filePath(QStringLiteral("zapecatene_urady.ini")));

    exec(QStringLiteral("delete from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'"));
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(rt::crypt(QStringLiteral("AAAAAAAA"), QStringLiteral("x")))
                     + QStringLiteral(", SMTPPASSWD=") + sql::quote(rt::crypt(QStringLiteral("BBBBBBBB"), QStringLiteral("y")))));
    const QString starsie = passwords();
    presenter->clear();
    g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("{pop} {smtp}"));
    Received got = tryBoth();
    for (const QByteArray &line : got.pop + got.smtp)
        EXPECT_FALSE(line.startsWith("USER") || line.startsWith("PASS") || line.startsWith("AUTH") || line.startsWith("MAIL"))
            << line.toStdString();
    EXPECT_TRUE(got.data.isEmpty());
    EXPECT_EQ(passwords(), starsie);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'")).toInt(), 0);
    EXPECT_EQ(mailSetting(mailPassword).toString(), QString());
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QString());
    ASSERT_FALSE(boxes().isEmpty());
    for (const QString &box : boxes())
        EXPECT_TRUE(box.startsWith(QStringLiteral("Zabezpečenie pošty: ")) && box.contains(QStringLiteral("PRESUN_STARYCH_HESIEL=ano")))
            << box.toStdString();

    // The administrator's move: the older forms are read and sealed, the record made.
    g_objednavkyIni.insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(rt::crypt(QStringLiteral("pop-heslo"), mailKey))
                     + QStringLiteral(", SMTPPASSWD=") + sql::quote(rt::crypt(QStringLiteral("smtp-heslo"), mailKey))));
    presenter->clear();
    g_objednavkyIni.insert(QStringLiteral("EMAIL_SERVERY"), QStringLiteral("{pop} {smtp}"));
    got = tryBoth();
    EXPECT_TRUE(got.pop.contains("PASS pop-heslo"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'")).toInt(), 1);
}
