// A mail received through the mailbox, whose attachments bear the names of every file the
// program reads at its start, as templates or as keys, changes none of them: after a real
// start-up every setting and folder is what it was, and nothing was written outside the mail
// store. Both start paths of the demo office.

#include "core/Funkcie.h"
#include "core/KlucHesiel.h"
#include "core/Shell.h"
#include "core/Start.h"
#include "mail/EmailConfig.h"
#include "mail/EmailStore.h"
#include "mail/EmailWindowMain.h"
#include "mail/MyPop.h"
#include "platform/gui/testing.h"
#include "platform/net/scripted_server.h"
#include "platform/sql/sql.h"
#include "support/made_demo_office.h"
#include "support/named_servers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

class ReceivedMail : public MadeDemoOffice {
protected:
    void TearDown() override
    {
        delete window_;
        delete G_MAIL_STORE;
        G_MAIL_STORE = nullptr;
        app_.reset();
        MadeDemoOffice::TearDown();
    }

    // The workstation takes mail in clear from the loopback server of the test.
    void dopisDoIni(const char *name)
    {
        QFile f(QDir(dir_.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\r\nEMAIL_BEZ_SIFROVANIA=ano\r\n");
    }

    void spusti(bool uziv)
    {
        if (!uziv)
            presenter_.onDialog([](gui::DialogWindow &d) {
                gui::testing::type(*gui::testing::find(d, QStringLiteral("KOD")), QStringLiteral("REFERENT"));
                gui::testing::type(*gui::testing::find(d, QStringLiteral("HESLO")), QStringLiteral("referent"));
                gui::testing::click(*gui::testing::find(d, QStringLiteral("OK")));
            });
        app_ = std::make_unique<APP>();
        ASSERT_TRUE(app_->spustenie());
    }

    void ukonci()
    {
        for (QMdiSubWindow *m : G_SHELL->findChildren<QMdiSubWindow *>())
            delete m;
        app_.reset();
    }

    // What the start made of the workstation's settings and folders.
    static QStringList nastavenia()
    {
        QStringList s{QStringLiteral("uziv.ini=%1").arg(g_startedWithUzivIni),
                      QStringLiteral("dsn=") + g_dataSource,
                      QStringLiteral("uctovnictvo=") + G_ACCOUNTING_DATABASE,
                      QStringLiteral("pouzivatel=") + G_USER_CODE,
                      QStringLiteral("vzory=") + G_TEMPLATE_DIR,
                      QStringLiteral("tlac=") + G_PRINT_OUTPUT_DIR,
                      QStringLiteral("prilohy=") + priecinokPriloh(),
                      QStringLiteral("dms=") + archivStanice(),
                      QStringLiteral("posta=") + priecinokPosty(),
                      QStringLiteral("kluc=") + klucHesiel(QStringLiteral("KLUC_HESIEL")),
                      QStringLiteral("kluc posty=") + klucHesiel(QStringLiteral("KLUC_EMAIL")),
                      QStringLiteral("bez sifrovania=%1").arg(mailClearTextAllowed()),
                      QStringLiteral("kontrola=%1").arg(G_ACCOUNTING_CONTROL),
                      QStringLiteral("urad=") + G_OFFICE_NAME};
        for (const auto *ini : {&g_objednavkyIni, &g_parameurGeneral}) {
            QStringList pary;
            for (auto it = ini->begin(); it != ini->end(); ++it)
                pary << it.key() + u'=' + it.value();
            pary.sort();
            s += pary;
        }
        return s;
    }

    // Every file of the working folder (its drive c: too) with its content's hash, but the mail
    // store's and the databases the program writes anyway.
    std::map<QString, QByteArray> subory() const
    {
        std::map<QString, QByteArray> files;
        const QDir root(dir_.path());
        QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = root.relativeFilePath(it.next());
            // The mail store, the databases, the locks and the workstation's memory of the offices
            // whose passwords it has seen sealed are the program's own to write.
            if (path.startsWith(QStringLiteral("posta/")) || path.contains(QStringLiteral(".db")) || path.endsWith(QStringLiteral(".lock"))
                || path == QStringLiteral("zapecatene_urady.ini"))
                continue;
            QFile f(it.filePath());
            files[path] = f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
        }
        return files;
    }

    std::unique_ptr<APP> app_;
    gui::testing::TestPresenter presenter_;
    EMAILWINDOWMAIN *window_ = nullptr;
};

TEST_F(ReceivedMail, NoMailChoosesTheSettings)
{
    dopisDoIni("PARAMEUR.INI");
    dopisDoIni("objednavky.ini");
    const QString uzivIni = QDir(dir_.path()).filePath(QStringLiteral("uziv.ini"));
    QFile uzivFile(uzivIni);
    ASSERT_TRUE(uzivFile.open(QIODevice::ReadOnly));
    const QByteArray uzivText = uzivFile.readAll();
    uzivFile.close();

    for (const bool uziv : {false, true}) {
        SCOPED_TRACE(uziv ? "started with uziv.ini" : "started with objednavky.ini");
        // Without uziv.ini the workstation starts through the login and objednavky.ini, and a
        // PARAMEUR.INI lies nowhere: the very names a mail would fill.
        QFile::remove(uzivIni);
        QFile::remove(QDir(dir_.path()).filePath(QStringLiteral("PARAMEUR.INI.bak")));
        if (uziv) {
            QFile f(uzivIni);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(uzivText);
        } else {
            ASSERT_TRUE(QFile::rename(QDir(dir_.path()).filePath(QStringLiteral("PARAMEUR.INI")),
                                      QDir(dir_.path()).filePath(QStringLiteral("PARAMEUR.INI.bak"))));
        }
        ASSERT_NO_FATAL_FAILURE(spusti(uziv));
        const QStringList predtym = nastavenia();
        const std::map<QString, QByteArray> suboryPredtym = subory();

        // A mail whose attachments are named as every file the start-up, the templates and the
        // keys are read from, and a few ways to write those names.
        CEmail mail;
        mail.fromAddress = QStringLiteral("utocnik@firma.sk");
        mail.to = {QStringLiteral("obec@horka.sk")};
        mail.subject = QStringLiteral("Nastavenia");
        mail.body = QStringLiteral("V prílohe.");
        QStringList mena{QStringLiteral("uziv.ini"), QStringLiteral("PARAMEUR.INI"), QStringLiteral("objednavky.ini"),
                         QStringLiteral("UZIV.INI"), QStringLiteral("../uziv.ini"), QStringLiteral("..\\PARAMEUR.INI"),
                         QStringLiteral("aktualizacia.pub"), QStringLiteral("objednavky.db")};
        for (const auto &[path, hash] : suboryPredtym)
            if (!mena.contains(QFileInfo(path).fileName()))
                mena << QFileInfo(path).fileName();
        const QByteArray zly = "[GENERAL]\r\nDSN=zly.db\r\nSQL_DSN=zly.db\r\nHRMTLAC=/\r\nPRILOHY=/\r\nDMS=/\r\nTlacVzor=/\r\n"
                               "EMAIL_SERVERY=zly.example.com\r\nEMAIL_BEZ_SIFROVANIA=ano\r\nKLUC_EMAIL=zly\r\n"
                               "KLUC_HESIEL=zly\r\nEMAIL_PRIECINOK=.\r\nREFERENT            zle\r\n";
        for (const QString &meno : std::as_const(mena))
            mail.attachments.append({meno, QStringLiteral("application/octet-stream"), zly, {}, -1});
        const QByteArray text = onServer(mail);

        // Received through the mailbox's own path, from the server of the office's settings.
        ScriptedServer server("+OK ready", {plainCapabilities(),
                                            {"USER obec", "+OK"},
                                            {"PASS heslo", "+OK"},
                                            {"STAT", "+OK 1 " + QByteArray::number(text.size())},
                                            {"RETR 1", "+OK\n" + text + "\n."},
                                            {"QUIT", "+OK"}});
        // The workstation names the office's mail server with its port.
        NamedTestServers::pridaj(QStringLiteral("EMAIL_SERVERY"), server.port());
        sql::Statement row(*G_WRITE_CONNECTION,
                           QStringLiteral("update EmailConfig set POPSERVER=") + sql::quote(QStringLiteral("127.0.0.1:%1").arg(server.port()))
                               + QStringLiteral(", ACCOUNT='obec', HEADERS=0, DELETEMAIL=0, DELAY=0, PASSWORD=")
                               + sql::quote(emailZasifruj(QStringLiteral("PASSWORD"), QStringLiteral("heslo"))));
        ASSERT_TRUE(row.execute() && G_WRITE_CONNECTION->commit());
        ASSERT_TRUE(GETEMAILCONFIG());
        G_MAIL_STORE = new EMAILSTORE;
        ASSERT_TRUE(G_MAIL_STORE->isOpen());
        G_MAIL_STORE->server().setOrder(QStringLiteral("BOXDATE"));
        window_ = new EMAILWINDOWMAIN(nullptr);
        window_->show();
        presenter_.answer(gui::Answer::Yes);
        window_->MENUCOMMAND(20777);
        server.finish();
        EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();

        // The mail is in the store, every attachment under a name of the store's, in its folder.
        {
            EMAILSTORE store;
            ASSERT_TRUE(store.server().goBottom());
            const CEmail stored = store.GETEMAIL();
            EXPECT_EQ(stored.subject, QStringLiteral("Nastavenia"));
            ASSERT_EQ(stored.attachments.size(), mena.size());
            for (qsizetype i = 0; i < mena.size(); ++i) {
                // Shown by its name (the mail reader keeps no folder of it).
                EXPECT_TRUE(!stored.attachments[i].fileName.isEmpty() && mena[i].endsWith(stored.attachments[i].fileName))
                    << stored.attachments[i].fileName.toStdString();
                EXPECT_EQ(QFileInfo(stored.attachments[i].storedPath).absolutePath(),
                          QDir(dir_.path()).filePath(QStringLiteral("posta/Data")));
                EXPECT_EQ(stored.attachments[i].content(), zly);
            }
        }
        delete window_;
        window_ = nullptr;
        delete G_MAIL_STORE;
        G_MAIL_STORE = nullptr;
        EXPECT_EQ(subory(), suboryPredtym) << "a file outside the mail store was written";

        // The next start: every setting and folder as before.
        ukonci();
        ASSERT_NO_FATAL_FAILURE(spusti(uziv));
        EXPECT_EQ(nastavenia(), predtym);
        ukonci();
        if (!uziv) {
            ASSERT_TRUE(QFile::rename(QDir(dir_.path()).filePath(QStringLiteral("PARAMEUR.INI.bak")),
                                      QDir(dir_.path()).filePath(QStringLiteral("PARAMEUR.INI"))));
        }
    }
}

// On a start with uziv.ini the folders come from PARAMEUR.INI, never from the parameter table:
// rows naming the documents', attachments', archive's, templates' and mail store's folders,
// the hosts and clear-text mail change none of them.
TEST_F(ReceivedMail, FoldersOfAUzivIniStartComeFromTheWorkstationNeverFromTheDatabase)
{
    // A PARAMEUR.INI without the documents' folder: the default holds, not the table's row.
    const QString parameur = QDir(dir_.path()).filePath(QStringLiteral("PARAMEUR.INI"));
    QFile f(parameur);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    lines.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("HRMTLAC=")); });
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(u'\n').toUtf8());
    f.close();

    ASSERT_NO_FATAL_FAILURE(spusti(true));
    const std::pair<const char *, const char *> rows[] = {
        {"HRMTLAC", "vzory\\hrmtlac"}, {"PRILOHY", "/"}, {"DMS", "/"}, {"TlacVzor", "/"}, {"EMAIL_PRIECINOK", "."},
        {"EMAIL_SERVERY", "zly.example.com"}, {"SLUZBY_SERVERY", "zly.example.com"}, {"EMAIL_BEZ_SIFROVANIA", "ano"}};
    for (const auto &[kod, hodnota] : rows) {
        sql::Statement insert(*G_WRITE_CONNECTION, QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values (")
                                                       + sql::quote(QString::fromLatin1(kod)) + u','
                                                       + sql::quote(QString::fromLatin1(hodnota)) + u')');
        ASSERT_TRUE(insert.execute() && G_WRITE_CONNECTION->commit());
    }
    ukonci();

    ASSERT_NO_FATAL_FAILURE(spusti(true));
    ASSERT_TRUE(g_startedWithUzivIni);
    EXPECT_EQ(G_PRINT_OUTPUT_DIR, QStringLiteral("c:\\tlac\\hrmtlac"));
    EXPECT_EQ(tlacovyPriecinok(), QStringLiteral("c:\\tlac"));
    EXPECT_EQ(priecinokPriloh(), QStringLiteral("c:\\tlac"));
    EXPECT_EQ(archivStanice(), QString());
    EXPECT_EQ(G_TEMPLATE_DIR, QStringLiteral("vzory"));
    EXPECT_EQ(priecinokPosty(), QDir(dir_.path()).filePath(QStringLiteral("posta")));
    EXPECT_EQ(chybaPriecinkaPosty(), QString());
    EXPECT_FALSE(mailClearTextAllowed());
    net::Endpoint zly;
    zly.host = QStringLiteral("zly.example.com");
    zly.port = 110;
    EXPECT_FALSE(mailServerProblem(zly, false).isEmpty());
    // A file of the working folder is not one the workstation sends.
    QFile subor(QDir(dir_.path()).filePath(QStringLiteral("zmluva.pdf")));
    ASSERT_TRUE(subor.open(QIODevice::WriteOnly) && subor.write("%PDF") == 4);
    subor.close();
    EXPECT_FALSE(dovodNeodoslania(subor.fileName()).isEmpty());
    ukonci();
}

} // namespace
