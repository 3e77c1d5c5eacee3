#include "mail/Container.h"
#include "mail/EmailConfig.h"
#include "mail/EmailStore.h"
#include "platform/net/dialer.h"
#include "platform/rt/crypt.h"
#include "platform/rt/seal.h"

#include "mail_fixture.h"
#include "support/older_seal.h"

#include <sqlite3.h>

using gui::Answer;

class MailSettings : public MailFixture
{
};

TEST_F(MailSettings, StartUpLeavesFourteenEmptyItemsAndMakesTheObjects)
{
    ASSERT_EQ(G_MAIL_SETTINGS.size(), 14);
    for (const QVariant &item : G_MAIL_SETTINGS)
        EXPECT_FALSE(item.isValid());
    EXPECT_FALSE(mailSetting(6).isValid());
    EXPECT_FALSE(mailSetting(15).isValid());
    ASSERT_NE(mailWindows(), nullptr);
    ASSERT_NE(mailAttachmentStore(), nullptr);
    ASSERT_NE(mailDialer(), nullptr);
    EXPECT_TRUE(mailDialer()->verifyConnection());
    EXPECT_TRUE(presenter->boxes().empty());
}

TEST_F(MailSettings, RowRoundTripWithScrambledPasswords)
{
    // What the settings dialog writes: every value quoted, the passwords scrambled.
    const QString pop = QStringLiteral("tajné'heslo");
    const QString smtp = QStringLiteral("  smtp heslo 2 ");
    ASSERT_TRUE(EMAILSTMTEXEC(
        QStringLiteral("update EmailConfig set Address = ") + sql::quote(QStringLiteral(" obec@obec.sk "))
        + QStringLiteral(", SmtpServer = ") + sql::quote(QStringLiteral("smtp.obec.sk:587"))
        + QStringLiteral(", Fullname = ") + sql::quote(QStringLiteral("Ľuboš Ťažký")) + QStringLiteral(", PASSWORD = ")
        + sql::quote(emailZasifruj(QStringLiteral("PASSWORD"), pop)) + QStringLiteral(", SMTPPASSWD = ") + sql::quote(emailZasifruj(QStringLiteral("SMTPPASSWD"), smtp))
        + QStringLiteral(", HEADERS = 2, DELETEMAIL = 1, DELAY = 15, SMTPAUTH = 1, STARTINBOX = 0")));
    EMAILCOMMIT();
    // The table keeps the passwords sealed under the mail key.
    const QString stored = value(QStringLiteral("select PASSWORD from EmailConfig")).toString();
    EXPECT_NE(stored.trimmed(), pop);
    EXPECT_TRUE(rt::isSealed(stored)) << stored.toStdString();
    EXPECT_EQ(emailOdsifruj(QStringLiteral("PASSWORD"), stored), pop);
    // Sealed for its column: in the other one it does not open.
    EXPECT_EQ(emailOdsifruj(QStringLiteral("SMTPPASSWD"), stored), QString());

    ASSERT_TRUE(GETEMAILCONFIG()) << boxes().join(u'\n').toStdString();
    const QVariantList expected = {QStringLiteral("obec@obec.sk"),
                                   QStringLiteral("smtp.obec.sk:587"),
                                   QStringLiteral("pop3.example.com"),
                                   QStringLiteral("Ľuboš Ťažký"),
                                   QStringLiteral("obec"),
                                   pop,
                                   QStringLiteral("c:\\posta"),
                                   false,
                                   true,
                                   15,
                                   true,
                                   QStringLiteral("Meno Priezvisko"),
                                   QStringLiteral("smtp heslo 2"),
                                   false};
    ASSERT_EQ(G_MAIL_SETTINGS.size(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(G_MAIL_SETTINGS[i], expected[i]) << "item " << i + 1;
    EXPECT_EQ(G_MAIL_SETTINGS[9].toInt(), 15);
    EXPECT_TRUE(presenter->boxes().empty()) << boxes().join(u'\n').toStdString();
}

// An older office keeps the mail passwords scrambled in char(20) columns: reading the settings
// takes them with the older routine once, widens the columns and writes them back sealed;
// the next reading takes the sealed forms as they are.
TEST_F(MailSettings, ScrambledPasswordsOfAnOlderOfficeAreReadOnceAndWrittenBackSealed)
{
    // This workstation is the one the administrator asked to move the office's older forms.
    g_objednavkyIni.insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
    for (const char *column : {"PASSWORD", "SMTPPASSWD"})
        ASSERT_TRUE(exec(QStringLiteral("alter table EmailConfig alter column %1 char(20) NOT NULL").arg(QLatin1String(column))));
    const QString pop = QStringLiteral("pop-Heslo-1");
    const QString smtp = QStringLiteral("smtp-Heslo-22");
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(rt::crypt(pop, mailKey))
                     + QStringLiteral(", SMTPPASSWD=") + sql::quote(rt::crypt(smtp, mailKey))));

    ASSERT_TRUE(GETEMAILCONFIG()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(G_MAIL_SETTINGS.value(5).toString(), pop);
    EXPECT_EQ(G_MAIL_SETTINGS.value(12).toString(), smtp);
    const QString popUlozene = value(QStringLiteral("select PASSWORD from EmailConfig")).toString();
    const QString smtpUlozene = value(QStringLiteral("select SMTPPASSWD from EmailConfig")).toString();
    EXPECT_TRUE(rt::isSealed(popUlozene)) << popUlozene.toStdString();
    EXPECT_EQ(emailOdsifruj(QStringLiteral("PASSWORD"), popUlozene), pop) << popUlozene.toStdString();
    EXPECT_EQ(emailOdsifruj(QStringLiteral("SMTPPASSWD"), smtpUlozene), smtp) << smtpUlozene.toStdString();

    ASSERT_TRUE(GETEMAILCONFIG());
    EXPECT_EQ(G_MAIL_SETTINGS.value(5).toString(), pop);
    EXPECT_EQ(G_MAIL_SETTINGS.value(12).toString(), smtp);
    EXPECT_EQ(value(QStringLiteral("select PASSWORD from EmailConfig")).toString(), popUlozene);
    EXPECT_EQ(value(QStringLiteral("select SMTPPASSWD from EmailConfig")).toString(), smtpUlozene);
    // The move is said to the clerk once; with only scrambled forms, which open under any key,
    // their older forms are put aside first.
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Upozornenie: Uložené heslá úradu boli zapečatené kľúčom KLUC_EMAIL tejto "
                                                   "stanice")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("stare_hesla.ini"))) << shown[0].toStdString();
}

TEST_F(MailSettings, MissingTableIsCreatedWithTheDefaultRowWhenTheUserAgrees)
{
    ASSERT_TRUE(exec(QStringLiteral("drop table EmailConfig")));
    presenter->answer(Answer::Ok); // the select's error
    presenter->answer(Answer::No);
    EXPECT_FALSE(GETEMAILCONFIG());
    EXPECT_EQ(value(QStringLiteral("select count(*) from sysobjects where name = 'EmailConfig'")).toInt(), 0);
    EXPECT_FALSE(mailSetting(1).isValid());
    ASSERT_EQ(presenter->boxes().size(), 2u);
    EXPECT_EQ(presenter->boxes()[0].caption, QStringLiteral("Chyba pri čítaní z databázy"));
    EXPECT_FALSE(presenter->boxes()[0].text.contains(QStringLiteral("SELECT")));
    EXPECT_EQ(boxes()[1], QStringLiteral("Chyba pri čítaní nastavení pošty: Chceš vytvoriť nové nastavenia pošty?"));

    presenter->clear();
    presenter->answer(Answer::Ok);
    presenter->answer(Answer::Yes);
    ASSERT_TRUE(GETEMAILCONFIG()) << boxes().join(u'\n').toStdString();
    EXPECT_EQ(columns(QStringLiteral("EmailConfig")),
              (QStringList{"ADDRESS", "SMTPSERVER", "POPSERVER", "FULLNAME", "ACCOUNT", "PASSWORD", "ATTACHPATH",
                           "HEADERS", "DELETEMAIL", "DELAY", "SMTPAUTH", "SMTPNAME", "SMTPPASSWD", "STARTINBOX"}));
    {
        // Wide enough for a sealed password: the mail client need not widen the new table.
        sql::Select widths(db(), QStringLiteral("select PASSWORD, SMTPPASSWD from EmailConfig"));
        ASSERT_TRUE(widths.execute());
        EXPECT_EQ(widths.fieldLength(QStringLiteral("PASSWORD")), sirkaHesla);
        EXPECT_EQ(widths.fieldLength(QStringLiteral("SMTPPASSWD")), sirkaHesla);
    }
    EXPECT_EQ(count(QStringLiteral("EmailConfig")), 1);
    // No password of the program's own: without the setting EMAIL_HESLO the row has none.
    EXPECT_EQ(mailSetting(mailPassword).toString(), QString());
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QString());
    EXPECT_EQ(mailSetting(mailAttachPath).toString(), QStringLiteral("c:\\posta"));
    EXPECT_EQ(mailSetting(mailHeaders).toBool(), false);
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 3) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("UPOZORNENIE: Boli vytvorené nové nastavenia pošty s preddefinovanými údajmi,\n"
                                       "pred zaslaním emailu je nutné nastaviť poštu v súlade\n"
                                       " s parametrami Vašej organizácie"));

    // The office's setting gives the row its password, stored scrambled.
    g_objednavkyIni.insert(QStringLiteral("EMAIL_HESLO"), QStringLiteral("39k5w2rq"));
    ASSERT_TRUE(exec(QStringLiteral("drop table EmailConfig")));
    presenter->answer(Answer::Ok);
    presenter->answer(Answer::Yes);
    ASSERT_TRUE(GETEMAILCONFIG()) << boxes().join(u'\n').toStdString();
    g_objednavkyIni.remove(QStringLiteral("EMAIL_HESLO"));
    EXPECT_EQ(mailSetting(mailPassword).toString(), QStringLiteral("39k5w2rq"));
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QStringLiteral("39k5w2rq"));
    EXPECT_NE(value(QStringLiteral("select PASSWORD from EmailConfig")).toString().trimmed(),
              QStringLiteral("39k5w2rq"));
}

TEST_F(MailSettings, EmptyTableKeepsTheEarlierSettings)
{
    ASSERT_TRUE(GETEMAILCONFIG());
    ASSERT_TRUE(exec(QStringLiteral("delete from EmailConfig")));
    EXPECT_FALSE(GETEMAILCONFIG());
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Chyba: Nastavenia pošty v databáze sú prázdne; správca ich musí vytvoriť znova.")});
    EXPECT_EQ(mailSetting(mailAccount).toString(), QStringLiteral("obec"));
}

TEST_F(MailSettings, StatementsMonitorErrorsAndEmptyStatements)
{
    EXPECT_FALSE(EMAILSTMTEXEC(QStringLiteral("   ")));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Chyba pri zápise: Do databázy nie je čo zapísať; nič nebolo zapísané.")});

    presenter->clear();
    EXPECT_FALSE(EMAILSTMTEXEC(QStringLiteral("update NoSuchTable set a = 1"), false));
    EXPECT_TRUE(presenter->boxes().empty());
    EXPECT_FALSE(EMAILSTMTEXEC(QStringLiteral("update NoSuchTable set a = 1")));
    ASSERT_EQ(presenter->boxes().size(), 2u);
    EXPECT_EQ(boxes()[1], QStringLiteral("Chyba pri zápise: Zmena sa do databázy nezapísala."));
    EMAILROLLBACK();

    presenter->clear();
    G_SQL_MONITOR = true;
    presenter->answer(Answer::No);
    EXPECT_TRUE(EMAILSTMTEXEC(QStringLiteral("update EmailConfig set DELAY = 5")));
    EMAILCOMMIT();
    EXPECT_TRUE(G_SQL_MONITOR);
    ASSERT_EQ(presenter->boxes().size(), 1u);
    EXPECT_EQ(presenter->boxes()[0].caption, QStringLiteral("Monitor"));
    EXPECT_EQ(presenter->boxes()[0].buttons, gui::Buttons::YesNo);
    G_SQL_MONITOR = false;
    EXPECT_EQ(value(QStringLiteral("select DELAY from EmailConfig")).toInt(), 5);
}

// A commit of the settings that the database refuses leaves nothing pending on the write
// connection: the change is gone, not stored with whatever commits next on that connection.
TEST_F(MailSettings, ARefusedCommitOfTheSettingsIsRolledBack)
{
    const int before = value(QStringLiteral("select DELAY from EmailConfig")).toInt();
    // Every change of the settings drags a row whose deferred reference the commit refuses.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(filePath(QStringLiteral("objednavky.db")).toUtf8().constData(), &db), SQLITE_OK);
    const int made = sqlite3_exec(db,
                                  "create table nikde (x int primary key);"
                                  "create table zlyhanie (c int references nikde(x) deferrable initially deferred);"
                                  "create trigger zlyhanie_commitu after update on EmailConfig begin insert into zlyhanie values (1); end;",
                                  nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(made, SQLITE_OK);
    ASSERT_TRUE(sql::Statement(*G_WRITE_CONNECTION, QStringLiteral("PRAGMA foreign_keys=ON")).execute());

    ASSERT_TRUE(EMAILSTMTEXEC(QStringLiteral("update EmailConfig set DELAY = ") + QString::number(before + 7)));
    EXPECT_FALSE(EMAILCOMMIT());
    EXPECT_FALSE(presenter->boxes().empty());
    // The connection's next commit stores nothing of the refused change.
    EXPECT_TRUE(G_WRITE_CONNECTION->commit());
    EXPECT_EQ(value(QStringLiteral("select DELAY from EmailConfig")).toInt(), before);
}

TEST_F(MailSettings, DialUpNotifications)
{
    net::Dialer dialer;
    EXPECT_FALSE(emailNotify(1, &dialer));
    presenter->answer(Answer::Yes);
    EXPECT_TRUE(emailNotify(2, &dialer));
    presenter->answer(Answer::No);
    EXPECT_FALSE(emailNotify(5, &dialer));
    EXPECT_TRUE(emailNotify(3, &dialer));
    EXPECT_TRUE(emailNotify(4, &dialer));
    EXPECT_EQ(boxes(),
              (QStringList{QStringLiteral("Connection error: No internet connection available!"),
                           QStringLiteral("Hang up: Shall the modem internet connection be hanged up now?"),
                           QStringLiteral("Hang up all: Shall all modem internet connections be hanged up now?")}));
    EXPECT_EQ(presenter->boxes()[0].icon, gui::Icon::Error);
}

TEST_F(MailSettings, TheWindowRegisterHoldsEachWindowOnce)
{
    CONTAINER container;
    QObject a, b;
    container.REGISTER(&a);
    container.REGISTER(&b);
    container.REGISTER(&a);
    EXPECT_EQ(container.ELEMENTS().size(), 2);
    EXPECT_EQ(container.__FIND(&b), 2);
    container.UNREGISTER(&a);
    EXPECT_EQ(container.__FIND(&b), 1);
    EXPECT_EQ(container.__FIND(&a), 0);
}

// One office, one key: a workstation whose mail key is not the office's reads the settings
// row without its passwords, writes no byte of them, seals nothing a clerk types and says why;
// the office's key seals them once, each for its column.
TEST_F(MailSettings, OneKeyOneOffice_AnotherMailKeyChangesNoStoredByteAndASealOpensOnlyInItsColumn)
{
    // This workstation is the one the administrator asked to move the office's older forms.
    g_objednavkyIni.insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
    const auto riadok = [this]() -> QString {
        return value(QStringLiteral("select PASSWORD from EmailConfig")).toString() + u'|'
               + value(QStringLiteral("select SMTPPASSWD from EmailConfig")).toString() + u'|'
               + value(QStringLiteral("select count(*) from PARAMSAM where KOD='KONTROLA_KLUC_EMAIL'")).toString();
    };
    // An office of the earlier version: an older scrambled password and an older seal.
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set PASSWORD=") + sql::quote(rt::crypt(QStringLiteral("pop-Heslo-1"), mailKey))
                     + QStringLiteral(", SMTPPASSWD=") + sql::quote(olderSeal(QStringLiteral("smtp-Heslo-2"), mailKey))));
    const QString predtym = riadok();
    g_objednavkyIni.insert(QStringLiteral("KLUC_EMAIL"), QStringLiteral("Iny kluc"));
    ASSERT_TRUE(GETEMAILCONFIG());
    EXPECT_EQ(mailSetting(mailPassword).toString(), QString());
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QString());
    EXPECT_EQ(emailZasifruj(QStringLiteral("PASSWORD"), QStringLiteral("nove")), QString());
    EXPECT_TRUE(emailChybaKluca().contains(QStringLiteral("nezhoduje s kľúčom úradu"))) << emailChybaKluca().toStdString();
    EXPECT_EQ(riadok(), predtym);

    // The office's key: both sealed for their columns, and the key recorded.
    g_objednavkyIni.insert(QStringLiteral("KLUC_EMAIL"), mailKey);
    ASSERT_TRUE(GETEMAILCONFIG());
    EXPECT_EQ(mailSetting(mailPassword).toString(), QStringLiteral("pop-Heslo-1"));
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QStringLiteral("smtp-Heslo-2"));
    const QString pop = value(QStringLiteral("select PASSWORD from EmailConfig")).toString();
    const QString smtp = value(QStringLiteral("select SMTPPASSWD from EmailConfig")).toString();
    EXPECT_TRUE(rt::isSealed(pop) && rt::isSealed(smtp)) << pop.toStdString() << ' ' << smtp.toStdString();
    EXPECT_EQ(emailChybaKluca(), QString());
    const QString zapecatene = riadok();

    // Another key against an office that knows its key: nothing read, nothing written.
    g_objednavkyIni.insert(QStringLiteral("KLUC_EMAIL"), QStringLiteral("Iny kluc"));
    ASSERT_TRUE(GETEMAILCONFIG());
    EXPECT_EQ(mailSetting(mailPassword).toString(), QString());
    EXPECT_EQ(emailZasifruj(QStringLiteral("PASSWORD"), QStringLiteral("nove")), QString());
    EXPECT_TRUE(emailChybaKluca().contains(QStringLiteral("nezhoduje s kľúčom úradu")));
    EXPECT_EQ(riadok(), zapecatene);

    // A seal moved to the other column does not open there.
    g_objednavkyIni.insert(QStringLiteral("KLUC_EMAIL"), mailKey);
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set SMTPPASSWD=") + sql::quote(pop)));
    ASSERT_TRUE(GETEMAILCONFIG());
    EXPECT_EQ(mailSetting(mailPassword).toString(), QStringLiteral("pop-Heslo-1"));
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QString());
    // Only the move to seals was said.
    ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Upozornenie: Uložené heslá úradu boli zapečatené kľúčom KLUC_EMAIL")));
}
