// The mail client's windows driven as a user would, against the loopback POP3 and SMTP
// servers, with the results checked in EMAIL.DBF and on the server.

#include "mail/ChooseDownload.h"
#include "mail/Contacts.h"
#include "mail/Container.h"
#include "mail/EmailConfigDialog.h"
#include "mail/AttachmentsDialog.h"
#include "mail/AttachmentList.h"
#include "mail/EmailComposeDialog.h"
#include "mail/EmailDisplayDialog.h"
#include "mail/EmailWindowMain.h"
#include "mail/MailCommon.h"
#include "mail/MailViewers.h"
#include "mail/ProgressWindow.h"
#include "platform/gui/status_bar.h"
#include "platform/net/storage.h"
#include "platform/rt/crypt.h"
#include "platform/rt/files.h"
#include "platform/rt/seal.h"

#include "../platform/net/scripted_server.h"
#include "mail_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include "support/test_paths.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using gui::Answer;

namespace {

QString loopback(quint16 port)
{
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

// The default letter is an incoming one: from the supplier to the office. A test that sends it
// must replace `to`, and usually the sender as well. Sender name and address differ on purpose of
// the checks: the mailbox list shows "Dodávateľ", the properties dialog the address. The body is
// built from the subject, so "Druhá" gives "Text listu Druhá", a text that later checks spell out.
CEmail letter(const QString &subject, const QString &from = QStringLiteral("dodavatel@firma.sk"))
{
    CEmail mail;
    mail.fromAddress = from;
    mail.fromName = QStringLiteral("Dodávateľ");
    mail.to = {QStringLiteral("obec@horka.sk")};
    mail.subject = subject;
    mail.body = QStringLiteral("Text listu ") + subject;
    return mail;
}

// Makes the folder before handing out the path, because saving a grabbed picture does not create
// folders and would simply return false. The pictures go to the build tree and not to the test's
// own folder.
QString picturePath(const QString &name)
{
    const QString folder = testpaths::binaryDir() + QStringLiteral("/pictures/mail");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

// An SMTP session that takes one mail from the office to the supplier.
QList<Step> oneMailAccepted()
{
    // The EHLO answer offers no AUTH, so the script fits only a mail sent without log-on. The
    // `true` in the DATA step makes the server take the mail's text after "354 go" and then answer
    // "250 queued". The address lines are fixed: a mail with another sender, another recipient or
    // a second recipient shows up as a mismatch.
    return {{"EHLO horka.sk", "250 mail"},
            {"MAIL FROM:<obec@horka.sk>", "250 ok"},
            {"RCPT TO:<dodavatel@firma.sk>", "250 ok"},
            {"DATA", "354 go", true, "250 queued"},
            {"QUIT", "221 bye"}};
}

// A server session of the header chooser's fetch: two mails, "uid-aaa" and "uid-bbb".
QList<Step> headerFetch(const char *firstSubject, const char *secondSubject)
{
    // STAT, LIST and UIDL must agree, as a real server's would: two mails, 100 + 200 = 300 bytes.
    // "TOP n 0" asks for the header and no body lines, hence the blank line right before the
    // closing dot. The subjects go in as the plain bytes of the literals.
    return {plainCapabilities(), {"USER obec", "+OK"},
            {"PASS heslo", "+OK"},
            {"STAT", "+OK 2 300"},
            {"LIST", "+OK\n1 100\n2 200\n."},
            {"UIDL", "+OK\n1 uid-aaa\n2 uid-bbb\n."},
            {"TOP 1 0", "+OK\nFrom: a@firma.sk\nSubject: " + QByteArray(firstSubject) + "\n\n."},
            {"TOP 2 0", "+OK\nFrom: b@firma.sk\nSubject: " + QByteArray(secondSubject) + "\n\n."},
            {"QUIT", "+OK"}};
}

// A server session of the chooser's processing or id list: the log-on, STAT, the UIDL answer
// (its lines after "+OK"), then `rest`.
QList<Step> withIds(const QByteArray &stat, const QByteArray &ids, const QList<Step> &rest)
{
    // The arguments are put into the answers as they stand: a stat of "1 200" is sent as "+OK 1
    // 200", and ids of "1 uid-bbb" as a UIDL listing of one line closed by a dot. `rest` has to
    // include the QUIT when the session is expected to end with one.
    return QList<Step>{plainCapabilities(), {"USER obec", "+OK"}, {"PASS heslo", "+OK"}, {"STAT", "+OK " + stat},
                       {"UIDL", "+OK\n" + ids + "\n."}}
           + rest;
}

// Finds a visible top-level window by its class, or gives null, so callers check the result before
// using it. A window that was closed but not yet destroyed is skipped because it is hidden. Qt
// promises no order for the top-level list, so with two windows of one class open the result may
// be either; such tests take the window from mailWindows()->ELEMENTS() instead.
template<class W>
W *openWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<W *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

} // namespace

// Each test scripts the servers and the answers first and then calls a window's method, because
// that call runs to its end, dialogs and transfers included, before it returns. settings() points
// the client at the servers, open() makes the store and the mailbox, store() puts mails into the
// table, and records() reads the table back through a handle of its own.
class MailWindows : public MailFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because settings() below already asks for folder().
        MailFixture::SetUp();
        G_MAIL_COMPOSE_FULL = false;
        // Both servers start as ports nobody listens on, so a test that connects without scripting
        // a server gets a failed connection and not a real mail server.
        settings(closedPort(), closedPort());
    }
    void TearDown() override
    {
        // Guarded pointers are collected before anything is deleted: deleting one window may
        // destroy another one in the list, and a plain pointer to it would dangle.
        QList<QPointer<QWidget>> open;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open << widget;
        for (const QPointer<QWidget> &widget : open) {
            if (widget && qobject_cast<EMAILDIALOG *>(widget.data()))
                delete widget.data();
        }
        // Windows that asked to be deleted later are destroyed only when this event is delivered,
        // and no event loop runs here to do it. They have to be gone before the mailbox window and
        // the store are deleted below.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window goes before the store, since its list shows the store's records. Both
        // pointers may still be null when a test did not call open(); delete accepts that.
        // Resetting the globals keeps one test's store and compose form from reaching the next.
        delete window;
        window = nullptr;
        delete G_MAIL_STORE;
        G_MAIL_STORE = nullptr;
        G_MAIL_COMPOSE_FULL = false;
        MailFixture::TearDown();
    }
    // Two files no mail may take: one in a folder of its own (`elsewhere`), outside the folders
    // the workstation sends files from, and the office's INI, one of the program's own.
    void filesNotToSend(const QTemporaryDir &elsewhere, QStringList &paths)
    {
        // ASSERT macros return from the function they stand in, which must therefore return
        // nothing; that is why the paths come back through a parameter. The caller wraps the call
        // in ASSERT_NO_FATAL_FAILURE, as otherwise it would go on with an empty list.
        ASSERT_TRUE(elsewhere.isValid());
        QFile outside(elsewhere.filePath(QStringLiteral("cudzi.pdf")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly) && outside.write("%PDF") == 4);
        outside.close();
        // The INI is written only when it does not exist, so one that a test or the fixture
        // already put there keeps its content.
        if (!QFile::exists(filePath(QStringLiteral("objednavky.ini")))) {
            ASSERT_TRUE(writeFile(QStringLiteral("objednavky.ini"), "[GENERAL]\r\n"));
        }
        paths = {outside.fileName(), filePath(QStringLiteral("objednavky.ini"))};
    }

    // Replaces the whole settings list, so a single item changed earlier is lost: change it after
    // this call. Note the order: the parameters are POP then SMTP, while the list holds the SMTP
    // server second and the POP server third. The mailXxx constants count from one, hence the "-
    // 1" wherever they index the list. The delay is in minutes.
    void settings(quint16 pop, quint16 smtp, bool headers = false, bool deleteMail = false, double delay = 0)
    {
        G_MAIL_SETTINGS = {QStringLiteral("obec@horka.sk"), loopback(smtp), loopback(pop), QStringLiteral("Obec Hôrka"),
                           QStringLiteral("obec"), QStringLiteral("heslo"), folder(), headers, deleteMail, delay, false,
                           QStringLiteral("obec"), QString(), true};
    }

    // Opens the mailbox and its header chooser on the mails of `headers` (two of them), runs
    // `use` on the chooser once it listed them, and waits until the servers' sessions are over.
    void inChooser(ScriptedServer &headers, const QList<ScriptedServer *> &others,
                   const std::function<void(CHOOSEDOWNLOADDIALOG &)> &use, bool deleteMail = false)
    {
        // The chooser's later sessions go to other servers, because a scripted server plays one
        // session. `use` therefore changes the POP server's setting while the chooser is open,
        // just before pressing the button that connects.
        settings(headers.port(), closedPort(), true, deleteMail);
        open();
        presenter->answer(Answer::Yes); // "Download all available headers"
        presenter->onDialog([&](gui::DialogWindow &d) {
            auto &chooser = static_cast<CHOOSEDOWNLOADDIALOG &>(d);
            QApplication::processEvents(); // the header fetch once the chooser is on screen
            // A failed ASSERT leaves only this lambda: `use` is then skipped, while the code after
            // SENDRECEIVE still runs.
            ASSERT_EQ(chooser["LISTVIEW1"].rowCount(), 2);
            use(chooser);
        });
        // Returns only after the chooser has closed, so the answer and the dialog handler above
        // must be in place before it. Mismatches are read after finish(), when the server's
        // session is over.
        window->SENDRECEIVE();
        for (ScriptedServer *server : QList<ScriptedServer *>{&headers} + others) {
            server->finish();
            EXPECT_TRUE(server->mismatch.isEmpty()) << server->mismatch.toStdString();
        }
    }

    EMAILWINDOWMAIN *open()
    {
        // The store must exist and be ordered before the window is made, as the window lists its
        // mails. START() leaves the store in the same order, which another test checks.
        G_MAIL_STORE = new EMAILSTORE;
        G_MAIL_STORE->server().setOrder(QStringLiteral("BOXDATE"));
        window = new EMAILWINDOWMAIN(nullptr);
        window->show();
        return window;
    }

    // Stores mails in a box, as the windows find them.
    void store(const QString &box, const QList<CEmail> &mails, bool sent = false)
    {
        // A store object of its own, apart from G_MAIL_STORE. It can therefore fill the table
        // before open(), and during a test it plays another window or program that writes to the
        // same files.
        EMAILSTORE mailStore;
        // Copied on purpose of the next step: writeHeader() changes the mail, and the caller's
        // list is constant.
        for (CEmail mail : mails) {
            mail.writeHeader();
            ASSERT_TRUE(mailStore.ADDEMAIL(mail, box, QStringLiteral("ADMIN"), box == u"BOX01"));
            // put() writes to the current record, which after ADDEMAIL is the mail just added. Any
            // move in the table between the two lines would mark another mail.
            mailStore.server().put(QStringLiteral("E_SENT"), sent);
        }
        // Makes the records visible to the other handles on the table, which the windows and
        // records() use.
        ASSERT_TRUE(mailStore.server().commit());
    }

    // (box, subject, sent) of every record not deleted, in record order.
    QStringList records()
    {
        // Opens the table file afresh and read-only, so the checks see what was really written,
        // not what a window holds in memory. A row reads like "BOX04 Objednávka 17/2026 sent".
        dbf::Table table;
        EXPECT_TRUE(table.open(filePath(QStringLiteral("posta/EMAIL.DBF")), dbf::Table::OpenMode::ReadOnly));
        QStringList rows;
        // Record numbers start at 1, and the count includes records that are marked deleted but
        // not yet packed away, so those are left out one by one.
        for (int n = 1; n <= table.recordCount(); ++n) {
            table.goTo(n);
            if (!table.isDeleted())
                rows << table.get(QStringLiteral("BOXID")).toString() + u' ' + table.get(QStringLiteral("E_SUBJECT")).toString()
                            + (table.get(QStringLiteral("E_SENT")).toBool() ? QStringLiteral(" sent") : QString());
        }
        return rows;
    }

    // The subjects as the list control shows them, in row order. Compared with records() this
    // tells a wrong display from wrong data.
    QStringList listed()
    {
        QStringList subjects;
        gui::Control &list = window->ODCEMAILLISTVIEW();
        for (int row = 0; row < list.rowCount(); ++row)
            subjects << list.cellText(row, QStringLiteral("E_SUBJECT"));
        return subjects;
    }

    // Sends the compose window's mail, confirmed, to a server that takes it; what the
    // server received.
    QByteArray sendAccepted(EMAILCOMPOSEDIALOG *compose)
    {
        // The mail must go from the office to the supplier alone, as the script expects. The new
        // port is set before SENDMAIL so that this attempt reaches the new server; the compose
        // window itself stays the same, which lets a test retry a failed send.
        ScriptedServer server("220 ready", oneMailAccepted());
        settings(closedPort(), server.port());
        presenter->answer(Answer::Yes); // "Chceš naozaj poslať ?"
        compose->SENDMAIL();
        server.finish();
        EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
        return server.data;
    }

    // Send in the compose window, the server refusing the recipient.
    void sendRefused(EMAILCOMPOSEDIALOG *compose)
    {
        // The script ends with the 550 and mismatches are not checked here, so how the client
        // leaves the session after the refusal is left open. The callers check what matters: the
        // mail's box and the window that stays open.
        ScriptedServer server("220 ready", {{"EHLO horka.sk", "250 mail"},
                                            {"MAIL FROM:<obec@horka.sk>", "250 ok"},
                                            {"RCPT TO:<dodavatel@firma.sk>", "550 unknown user"}});
        settings(closedPort(), server.port());
        presenter->answer(Answer::Yes); // "Chceš naozaj poslať ?"
        compose->SENDMAIL();
        server.finish();
    }

    // The mail, alone in the Inbox, opened in a display window from the mailbox window.
    EMAILDISPLAYDIALOG *readAlone(const CEmail &mail)
    {
        // The mail must be stored before open(), so that the list already holds it as row 0.
        // Returns null when no display window came up.
        store(QStringLiteral("BOX01"), {mail});
        open();
        window->ODCEMAILLISTVIEW().selectRow(0);
        window->MAILREAD();
        return openWindow<EMAILDISPLAYDIALOG>();
    }

    // A new mail in the compose window's full form.
    EMAILCOMPOSEDIALOG *composeNewMail()
    {
        // The flag has to be set before NEWMAIL, which builds the window in the form the flag
        // names. TearDown() sets it back.
        G_MAIL_COMPOSE_FULL = true;
        window->NEWMAIL();
        return openWindow<EMAILCOMPOSEDIALOG>();
    }

    // Takes the name of a tree item, not of a box: "INBOX" stands for BOX01, "OUTBOX" for BOX02,
    // "DELETED" for BOX03, "SENTITEMS" for BOX04.
    void choose(const char *folderItem)
    {
        window->ODCEMAILTREEVIEW().selectTreeItem(QString::fromLatin1(folderItem));
    }

    // Null until open(). TearDown() deletes it, so a test may close the window but must not delete
    // it.
    EMAILWINDOWMAIN *window = nullptr;
};

// The values are picked to break a careless save: an apostrophe would end an SQL text early, and
// leading or trailing blanks must not stay in the name. One dialog is used for both the refused
// and the accepted OK, which shows that a refusal keeps it open for a correction.
TEST_F(MailWindows, SettingsDialogMasksPasswordsQuotesValuesAndRefusesAnOverflowingDelay)
{
    open();
    presenter->onDialog([](gui::DialogWindow &d) {
        auto &dialog = static_cast<EMAILCONFIG &>(d);
        EXPECT_EQ(qobject_cast<QLineEdit *>(dialog["SLEPASSWORD"].widget())->echoMode(), QLineEdit::Password);
        EXPECT_EQ(qobject_cast<QLineEdit *>(dialog["SLESMTPPASSWORD"].widget())->echoMode(), QLineEdit::Password);
        dialog["SLEFULLNAME"].setValue(QStringLiteral("  O'Brien"));
        dialog["SLEPASSWORD"].setValue(QStringLiteral("ta'jné"));
        dialog["SLEDIRECTORY"].setValue(QStringLiteral("c:\\posta  "));
        dialog["PERIOD"].setValue(QStringLiteral("71583"));
        // The delay in milliseconds would be 71,583 × 60,000 = 4,294,980,000, while an unsigned
        // 32-bit number ends at 4,294,967,295. One minute less, 4,294,920,000, still fits.
        dialog.PBOK(); // refused: 71,583 minutes do not fit the timer
        EXPECT_TRUE(dialog.isRunning());
        dialog["PERIOD"].setValue(QStringLiteral("1"));
        dialog["AUTHENTICATION"].setChecked(false);
        dialog.SETSMTPAUTHENTICATION(false);
        EXPECT_FALSE(dialog["SLESMTPUSERNAME"].isEnabled());
        dialog.PBOK();
        EXPECT_FALSE(dialog.isRunning());
    });
    window->CONFIG();
    EXPECT_EQ(value(QStringLiteral("select FULLNAME from EmailConfig")).toString().trimmed(), QStringLiteral("O'Brien"));
    // Only the corrected delay reached the table; the refused 71583 left no trace.
    EXPECT_EQ(value(QStringLiteral("select DELAY from EmailConfig")).toInt(), 1);
    EXPECT_EQ(mailSetting(mailPassword).toString(), QStringLiteral("ta'jné"));
    EXPECT_EQ(mailSetting(mailFullname).toString(), QStringLiteral("O'Brien"));
    // The column must not hold the password as typed. The line above shows that the program still
    // gets the real one back when it reads its settings.
    EXPECT_NE(value(QStringLiteral("select PASSWORD from EmailConfig")).toString().trimmed(), QStringLiteral("ta'jné"));
    // The owner's timer took the new interval at once.
    EXPECT_TRUE(window->receiveTimer().isActive());
    // One minute from the dialog, in milliseconds. The window was opened with a delay of 0, so
    // this timer can only come from the saved settings.
    EXPECT_EQ(window->receiveTimer().interval(), 60000);
    ASSERT_FALSE(presenter->boxes().empty());
    EXPECT_EQ(presenter->boxes().front().caption, QStringLiteral("Chyba"));
}

TEST_F(MailWindows, TheMailKeyIsTheWorkstationsSettingAndWithoutOneNoPasswordIsReadStoredOrUsed)
{
    // This workstation is the one the administrator asked to move the office's older forms.
    g_objednavkyIni.insert(QStringLiteral("PRESUN_STARYCH_HESIEL"), QStringLiteral("ano"));
    // The passwords stored under the key of the workstation's objednavky.ini.
    ASSERT_TRUE(exec(QStringLiteral("update EmailConfig set SMTPAUTH=1, PASSWORD=")
                     + sql::quote(rt::crypt(QStringLiteral("pop-heslo"), mailKey)) + QStringLiteral(", SMTPPASSWD=")
                     + sql::quote(rt::crypt(QStringLiteral("smtp-heslo"), mailKey))));
    // Reading the settings does two things here: it unscrambles the older form written above and
    // stores the passwords again as seals. The key and the permission to move them must both be in
    // the INI before this call.
    ASSERT_TRUE(GETEMAILCONFIG());
    EXPECT_EQ(mailSetting(mailPassword).toString(), QStringLiteral("pop-heslo"));
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QStringLiteral("smtp-heslo"));
    // The move to seals is said.
    ASSERT_EQ(presenter->boxes().size(), 1u);
    EXPECT_TRUE(presenter->captionsAndTexts()[0].startsWith(QStringLiteral("Upozornenie: Uložené heslá úradu boli zapečatené")));
    presenter->clear();
    // A password makes the round trip without its outer blanks: " x1 " comes back as "x1".
    EXPECT_EQ(emailOdsifruj(QStringLiteral("PASSWORD"), emailZasifruj(QStringLiteral("PASSWORD"), QStringLiteral(" x1 "))),
              QStringLiteral("x1"));
    // Taken after the move, so these are the sealed texts. They are compared at the end of the
    // dialog part to prove that saving without a key did not touch them.
    const QString pop = value(QStringLiteral("select PASSWORD from EmailConfig")).toString();
    const QString smtp = value(QStringLiteral("select SMTPPASSWD from EmailConfig")).toString();

    // No key in the workstation's file: a key row in the office database (where whoever reads
    // the passwords could read it too) is not taken, and nothing is unscrambled or scrambled
    // with a key of the program's own.
    g_objednavkyIni.remove(QStringLiteral("KLUC_EMAIL"));
    // The right key, but in the wrong place: if the program took it from the database, the
    // passwords would be readable and the empty results below would fail.
    ASSERT_TRUE(exec(QStringLiteral("insert into PARAMSAM (KOD, HODNOTA) values ('KLUC_EMAIL', ") + sql::quote(mailKey)
                     + u')'));
    ASSERT_TRUE(GETEMAILCONFIG());
    EXPECT_EQ(mailSetting(mailPassword).toString(), QString());
    EXPECT_EQ(mailSetting(mailSmtpPasswd).toString(), QString());
    // Without a key the result is empty, not the password in some weaker form. A caller must treat
    // the empty text as a refusal and not store it.
    EXPECT_EQ(emailZasifruj(QStringLiteral("PASSWORD"), QStringLiteral("x1")), QString());
    EXPECT_TRUE(presenter->boxes().empty());
    const QString keyBox = QStringLiteral("Zabezpečenie pošty: Nie je nastavený kľúč uložených hesiel KLUC_EMAIL");

    // The settings dialog says so, refuses a typed password with the text kept, and saves the
    // rest leaving the stored passwords as they are.
    open();
    presenter->onDialog([&](gui::DialogWindow &d) {
        auto &dialog = static_cast<EMAILCONFIG &>(d);
        // The message about the missing key comes before the user can type anything, so it is
        // already the one box there. The refused OK adds the second.
        ASSERT_EQ(presenter->boxes().size(), 1u);
        EXPECT_TRUE(presenter->captionsAndTexts()[0].startsWith(keyBox)) << presenter->captionsAndTexts()[0].toStdString();
        dialog["SLEFULLNAME"].setValue(QStringLiteral("Obec Hôrka"));
        dialog["SLEPASSWORD"].setValue(QStringLiteral("nove-heslo"));
        dialog.PBOK();
        EXPECT_TRUE(dialog.isRunning());
        EXPECT_EQ(dialog["SLEPASSWORD"].text(), QStringLiteral("nove-heslo"));
        ASSERT_EQ(presenter->boxes().size(), 2u);
        EXPECT_EQ(presenter->boxes()[1].caption, QStringLiteral("Chyba"));
        EXPECT_TRUE(presenter->boxes()[1].text.contains(QStringLiteral("KLUC_EMAIL")));
        // An emptied password field means "leave the stored one", so this OK passes without a key
        // and the name is saved.
        dialog["SLEPASSWORD"].setValue(QString());
        dialog.PBOK();
        EXPECT_FALSE(dialog.isRunning());
    });
    window->CONFIG();
    EXPECT_EQ(value(QStringLiteral("select FULLNAME from EmailConfig")).toString().trimmed(), QStringLiteral("Obec Hôrka"));
    EXPECT_EQ(value(QStringLiteral("select PASSWORD from EmailConfig")).toString(), pop);
    EXPECT_EQ(value(QStringLiteral("select SMTPPASSWD from EmailConfig")).toString(), smtp);

    // Receiving logs on with no empty password; sending with log-on leaves every mail unsent.
    settings(closedPort(), closedPort());
    // Must follow settings(), which would set the item back. It turns on the log-on for sending,
    // without which SMTP would need no password and the missing key would not matter.
    G_MAIL_SETTINGS[mailSmtpAuth - 1] = true;
    presenter->clear();
    window->CHECKEMAILS();
    ASSERT_FALSE(presenter->boxes().empty());
    // settings() has just put a password into memory, and still the first thing said is that the
    // key is missing.
    EXPECT_TRUE(presenter->captionsAndTexts()[0].startsWith(keyBox));
    store(QStringLiteral("BOX02"), {letter(QStringLiteral("Na odoslanie"))});
    presenter->clear();
    EXPECT_FALSE(window->SENDEMAILS(1));
    ASSERT_EQ(presenter->boxes().size(), 1u); // not even asked whether to send
    EXPECT_TRUE(presenter->captionsAndTexts()[0].startsWith(keyBox));
    EXPECT_EQ(records(), (QStringList{"BOX02 Na odoslanie"}));
}

// The mail store's record names its attachments' files: one outside the store's folder (here
// the office's INI, or a file elsewhere), or inside it as a second name or a link of another
// file, keeps the mail unsent, without even asking, and says which.
TEST_F(MailWindows, NothingLeavesUnasked_AMailWhoseStoredAttachmentLiesElsewhereIsNotSent)
{
    QTemporaryDir elsewhere;
    QStringList notToSend;
    ASSERT_NO_FATAL_FAILURE(filesNotToSend(elsewhere, notToSend));
#ifdef Q_OS_UNIX
    // Inside the store: the office's INI under a second name, and a link to it.
    const QString data = filePath(QStringLiteral("posta/Data"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString ini = filePath(QStringLiteral("objednavky.ini"));
    // A second name made by a hard link lies truly inside the store's folder: resolving the path
    // leads nowhere else, so a check of the folder alone would let it pass. The symbolic link on
    // the next line is the other case, where the resolved path does lead outside.
    ASSERT_EQ(::link(QFile::encodeName(ini).constData(), QFile::encodeName(data + QStringLiteral("/druhe.pdf")).constData()), 0);
    ASSERT_TRUE(QFile::link(ini, data + QStringLiteral("/odkaz.pdf")));
    notToSend << data + QStringLiteral("/druhe.pdf") << data + QStringLiteral("/odkaz.pdf");
#endif
    open();
    settings(closedPort(), closedPort());
    for (const QString &path : std::as_const(notToSend)) {
        SCOPED_TRACE(path.toStdString());
        CEmail mail = letter(QStringLiteral("Zmluva"));
        net::Attachment attachment;
        // The attachment is given by its stored path and has no content of its own, which is how
        // the record comes to name a file the store did not write.
        attachment.storedPath = path;
        attachment.fileName = QStringLiteral("zmluva.pdf");
        attachment.size = 4;
        mail.attachments.append(attachment);
        store(QStringLiteral("BOX02"), {mail});
        // Mails of the earlier rounds are still in the Outbox, as none was sent, so this list
        // grows by one with each path. The comparison after the attempt covers them all.
        const QStringList before = records();
        presenter->clear();
        EXPECT_FALSE(window->SENDEMAILS(int(before.size())));
        ASSERT_FALSE(presenter->boxes().empty());
        EXPECT_TRUE(presenter->captionsAndTexts()[0].startsWith(QStringLiteral("Zasielanie emailu: Predmet: Zmluva\nSúbor ")
                                                                + QDir::toNativeSeparators(path)))
            << presenter->captionsAndTexts()[0].toStdString();
        // The refusal must come before the question, not after it: a clerk who is asked and says
        // yes would believe the mail had gone.
        for (const QString &text : presenter->captionsAndTexts())
            EXPECT_FALSE(text.contains(QStringLiteral("Chceš naozaj poslať"))) << text.toStdString();
        EXPECT_EQ(records(), before);
    }
}

TEST_F(MailWindows, MailboxShowsEachBoxInDateOrderWithItsButtons)
{
    store(QStringLiteral("BOX01"), {letter(QStringLiteral("Faktúra")), letter(QStringLiteral("Ponuka"))});
    store(QStringLiteral("BOX02"), {letter(QStringLiteral("Objednávka"))});
    store(QStringLiteral("BOX04"), {letter(QStringLiteral("Odoslaná"))}, true);
    open();
    // Start at the Inbox (settings item 14).
    EXPECT_EQ(window->MAILBOX, QStringLiteral("BOX01"));
    EXPECT_EQ(listed(), (QStringList{"Faktúra", "Ponuka"}));
    gui::Control &list = window->ODCEMAILLISTVIEW();
    EXPECT_EQ(list.columnCaption(QStringLiteral("E_FROM")), QStringLiteral("From"));
    // The column shows the sender's name where there is one, not the address.
    EXPECT_EQ(list.cellText(0, QStringLiteral("E_FROM")), QStringLiteral("Dodávateľ"));
    EXPECT_EQ(list.rowImage(0), 2); // unread
    window->resize(900, 500);
    ASSERT_TRUE(window->grab().save(picturePath(QStringLiteral("mailbox.png"))));

    struct Case {
        const char *item;
        const char *box;
        QStringList subjects;
        bool reply, forward, empty, remove;
    };
    // The tree item, its box, the expected subjects, then whether Reply, Forward, Empty and Delete
    // are enabled. Reply is for received mail only, Empty needs a box that can be emptied, and the
    // tree's root, which holds no mails, allows no Delete. The Inbox comes after other boxes, so
    // its buttons must be switched back on and not merely left as they were at the start.
    const Case cases[] = {
        {"OUTBOX", "BOX02", {"Objednávka"}, false, false, false, true},
        {"SENTITEMS", "BOX04", {"Odoslaná"}, false, true, false, true},
        {"DELETED", "BOX03", {}, false, false, true, true},
        {"INBOX", "BOX01", {"Faktúra", "Ponuka"}, true, true, false, true},
        {"EMAILNAME", "ROOT", {}, false, false, true, false},
    };
    for (const Case &c : cases) {
        choose(c.item);
        EXPECT_EQ(window->MAILBOX, QString::fromLatin1(c.box)) << c.item;
        EXPECT_EQ(listed(), c.subjects) << c.item;
        gui::ToolBar *bar = window->toolBar();
        EXPECT_EQ(bar->isButtonEnabled(20773), c.reply) << c.item;
        EXPECT_EQ(bar->isButtonEnabled(20774), c.forward) << c.item;
        EXPECT_EQ(bar->isButtonEnabled(20779), c.empty) << c.item;
        EXPECT_EQ(bar->isButtonEnabled(20778), c.remove) << c.item;
    }
    choose("SENTITEMS");
    // The column keeps its key E_FROM in Sent Items and only its caption changes, so code that
    // looks up the cell by key works in every box.
    EXPECT_EQ(list.columnCaption(QStringLiteral("E_FROM")), QStringLiteral("To"));
    EXPECT_EQ(list.rowImage(0), 3);

    // The status line: transfer progress codes are not shown, others as five digits.
    window->INTERNETSTATUS(41, QStringLiteral("100"));
    EXPECT_TRUE(window->statusBar()->message().isEmpty());
    window->INTERNETSTATUS(5, QString(100, u'x') + QStringLiteral("\r\n"));
    // The text is cut to 64 characters and its line end dropped, so the 100 letters sent in come
    // out as 64 after the five-digit code.
    EXPECT_EQ(window->statusBar()->message(), QStringLiteral("00005: ") + QString(64, u'x'));
}

TEST_F(MailWindows, TimerReceivesEveryIntervalAndAnOverflowingDelaySetsNoTimer)
{
    // An empty mailbox is enough: the test is about the timer starting a whole session, from
    // log-on to QUIT.
    ScriptedServer server("+OK ready", {plainCapabilities(),
                                        {"USER obec", "+OK"},
                                        {"PASS heslo", "+OK"},
                                        {"STAT", "+OK 0 0"},
                                        {"QUIT", "+OK"}});
    settings(server.port(), closedPort(), false, false, 1);
    open();
    EXPECT_TRUE(window->receiveTimer().isActive());
    EXPECT_EQ(window->receiveTimer().interval(), 60000);
    presenter->answer(Answer::Yes); // "Download all available mail in full"
    // The timer itself fires (its interval shortened for the test) and receives.
    window->receiveTimer().start(20);
    QElapsedTimer waited;
    waited.start();
    // Receiving runs inside the timer's event, so once the question is recorded and processEvents
    // returns, the session is finished too. The five seconds bound the wait if the timer does not
    // fire.
    while (presenter->boxes().empty() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    server.finish();
    ASSERT_EQ(presenter->boxes().size(), 1u);
    EXPECT_EQ(presenter->boxes().front().caption, QStringLiteral("Download all available mail in full"));
    // start(20) above also changed the timer's interval, so 60,000 here shows that receiving set
    // the timer anew.
    EXPECT_EQ(window->receiveTimer().interval(), 60000); // the full interval again after receiving
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    EXPECT_EQ(window->dispatchTimer(501), 0);
    EXPECT_TRUE(window->receiveTimer().isActive());

    // Set directly, past the dialog that would refuse it. Cut to 32 bits, 4,294,980,000 ms would
    // become 12,704, and the mailbox would receive about every 13 seconds; no timer at all is the
    // rule instead.
    G_MAIL_SETTINGS[mailDelay - 1] = 71583.0;
    window->KILLTHETIMER();
    window->SETMYTIMER();
    EXPECT_FALSE(window->receiveTimer().isActive());
}

TEST_F(MailWindows, ReceivesIntoTheInboxAndKeepsTheStoreWholeWhenTheServerFails)
{
    const QByteArray first = onServer(letter(QStringLiteral("Prvá")));
    const QByteArray second = onServer(letter(QStringLiteral("Druhá")));
    {
        // Mail 2 is gone: mail 1 is stored and deleted on the server, mail 2 is reported.
        ScriptedServer server("+OK ready", {
                                               plainCapabilities(), {"USER obec", "+OK"},
                                               {"PASS heslo", "+OK"},
                                               {"STAT", "+OK 2 " + QByteArray::number(first.size() + second.size())},
                                               {"RETR 1", "+OK\n" + first + "\n."},
                                               {"DELE 1", "+OK"},
                                               {"RETR 2", "-ERR no such message"},
                                               {"QUIT", "+OK"},
                                           });
        // The delete setting is on, so a DELE must follow a mail that was stored. The script has
        // DELE 1 directly after RETR 1 and before RETR 2: a mail is finished with before the next
        // is asked for.
        settings(server.port(), closedPort(), false, true);
        open();
        presenter->answer(Answer::Yes);
        window->MENUCOMMAND(20777);
        server.finish();
        EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
        EXPECT_EQ(records(), (QStringList{"BOX01 Prvá"}));
        EXPECT_EQ(listed(), (QStringList{"Prvá"}));
        EXPECT_EQ(presenter->captionsAndTexts().back(),
                  QStringLiteral("Email Download Failure: Email no longer available on server"));
    }
    {
        // The server goes away after the first mail: that mail is stored whole, nothing is
        // deleted on the server (its QUIT never came), the second is not half stored.
        ScriptedServer server("+OK ready", {
                                               plainCapabilities(), {"USER obec", "+OK"},
                                               {"PASS heslo", "+OK"},
                                               {"STAT", "+OK 2 " + QByteArray::number(first.size() + second.size())},
                                               {"RETR 1", "+OK\n" + second + "\n."},
                                               {"DELE 1", "+OK"},
                                           });
        // The same mailbox window goes on with a new server; the script simply stops after DELE 1,
        // which is where the connection ends.
        settings(server.port(), closedPort(), false, true);
        presenter->answer(Answer::Yes);
        window->SENDRECEIVE();
        server.finish();
        EXPECT_FALSE(server.commands.contains("QUIT"));
        EXPECT_EQ(records(), (QStringList{"BOX01 Prvá", "BOX01 Druhá"}));
        EMAILSTORE check;
        // A fresh store reads the second record from disk. Trimmed, because the received body may
        // end with a line break that the original does not have.
        check.server().goTo(2);
        EXPECT_EQ(check.GETEMAIL().body.trimmed(), QStringLiteral("Text listu Druhá"));
    }
}

TEST_F(MailWindows, ComposeSendsFromTheOutboxAndAFailedSendIsNeitherMarkedNorStoredTwice)
{
    open();
    auto *compose = composeNewMail();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ((*compose)["BODY"].text(), QStringLiteral("Vlož text emailu"));
    // Three files chosen at once, the second unreadable: the other two are attached.
    QFile one(filePath(QStringLiteral("cennik.pdf"))), three(filePath(QStringLiteral("zmluva.txt")));
    ASSERT_TRUE(one.open(QIODevice::WriteOnly) && one.write("%PDF") == 4);
    ASSERT_TRUE(three.open(QIODevice::WriteOnly) && three.write("zmluva") == 6);
    one.close();
    three.close();
    // Several files chosen at once arrive as one text with a line feed between the paths. The
    // middle one, chyba.doc, was never created, which makes it unreadable.
    presenter->answerFile(one.fileName() + u'\n' + filePath(QStringLiteral("chyba.doc")) + u'\n' + three.fileName());
    compose->ATTACHBUTTON();
    EXPECT_EQ(compose->NATTACHMENTS, 2u);
    EXPECT_EQ(presenter->captionsAndTexts().back(), QStringLiteral("Attachment Error: ") + filePath(QStringLiteral("chyba.doc")));
    // A file outside the folders the workstation sends files from, or one of the program's
    // own, is not attached.
    QTemporaryDir elsewhere;
    QStringList notToSend;
    ASSERT_NO_FATAL_FAILURE(filesNotToSend(elsewhere, notToSend));
    for (const QString &path : std::as_const(notToSend)) {
        presenter->answerFile(path);
        compose->ATTACHBUTTON();
        // The count stays at the two good files from before, so a refusal neither adds the file
        // nor drops those already attached.
        EXPECT_EQ(compose->NATTACHMENTS, 2u);
        EXPECT_TRUE(presenter->captionsAndTexts().back().startsWith(QStringLiteral("Attachment Error: Súbor ")
                                                                    + QDir::toNativeSeparators(path)))
            << presenter->captionsAndTexts().back().toStdString();
    }
    EXPECT_TRUE((*compose)["ATTACHMENTS"].isVisible());
    (*compose)["TOMLE"].setValue(QStringLiteral("dodavatel@firma.sk"));
    (*compose)["SUBJECTSLE"].setValue(QStringLiteral("Objednávka 17/2026"));
    (*compose)["BODY"].setValue(QStringLiteral("Objednávame u Vás tovar."));
    compose->resize(700, 450);
    ASSERT_TRUE(compose->grab().save(picturePath(QStringLiteral("compose.png"))));
    {
        // The server refuses the recipient: the mail stays unsent in the Outbox.
        sendRefused(compose);
        // The mail is stored in the Outbox before the transfer is tried, so a refused recipient
        // does not lose it. The retry below must then use this same record: one mail at the end,
        // not two.
        EXPECT_EQ(records(), (QStringList{"BOX02 Objednávka 17/2026"}));
        EXPECT_TRUE(compose->isVisible());
        EXPECT_EQ(presenter->captionsAndTexts().back(), QStringLiteral("Error: Failed TO transmit email - try again"));
    }
    {
        const QByteArray data = sendAccepted(compose);
        EXPECT_TRUE(data.contains("Objedn")) << data.constData();
        EXPECT_TRUE(data.contains("cennik.pdf"));
    }
    // One mail, now in Sent Items and marked as sent.
    EXPECT_EQ(records(), (QStringList{"BOX04 Objednávka 17/2026 sent"}));
    // The texts are compared letter by letter, including the two blanks after "bol".
    EXPECT_EQ(presenter->captionsAndTexts().back(), QStringLiteral("OK...: Email bol  úspešne zaslaný"));
}

TEST_F(MailWindows, AMailSentFromTheOutboxIsNotSentAgainFromItsComposeWindow)
{
    open();
    auto *compose = composeNewMail();
    ASSERT_NE(compose, nullptr);
    (*compose)["TOMLE"].setValue(QStringLiteral("dodavatel@firma.sk"));
    (*compose)["SUBJECTSLE"].setValue(QStringLiteral("Objednávka 18/2026"));
    (*compose)["BODY"].setValue(QStringLiteral("Objednávame u Vás tovar."));
    {
        // The first send fails: the mail waits in the Outbox, the window stays open.
        sendRefused(compose);
        EXPECT_EQ(records(), (QStringList{"BOX02 Objednávka 18/2026"}));
        ASSERT_TRUE(compose->isVisible());
    }
    {
        // The mailbox sends it from the Outbox.
        ScriptedServer server("220 ready", oneMailAccepted());
        settings(closedPort(), server.port());
        presenter->answer(Answer::Yes); // "Send all 1 unsent messages now..."
        presenter->answer(Answer::Yes); // "Chceš naozaj poslať ?"
        window->SENDALLMAIL();
        server.finish();
        EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
        // The record moved to Sent Items while the compose window still holds the same mail as
        // unsent. That is the state the next step needs.
        EXPECT_EQ(records(), (QStringList{"BOX04 Objednávka 18/2026 sent"}));
    }
    {
        // Send in the compose window still open: nothing is stored or sent again, and the
        // clerk is told the mail has gone.
        presenter->answer(Answer::Yes);
        // No server is scripted for this attempt. The window has to find out from the stored
        // record that its mail is sent, not from its own memory of the failed try.
        compose->SENDMAIL();
        EXPECT_EQ(records(), (QStringList{"BOX04 Objednávka 18/2026 sent"}));
        EXPECT_EQ(presenter->captionsAndTexts().back(),
                  QStringLiteral("OK...: Email už bol zaslaný (z priečinka Outbox) - znova sa neposiela"));
    }
}

TEST_F(MailWindows, RestrictedComposeAndTheToFieldThatMustNotBeEmpty)
{
    store(QStringLiteral("BOX01"), {letter(QStringLiteral("Otázka"))});
    open();
    window->ODCEMAILLISTVIEW().selectRow(0);
    window->MAILREPLY();
    // SetUp() left the full form switched off, so the reply opens in the restricted one: the
    // recipient is fixed, and Bcc and Print are missing.
    auto *compose = openWindow<EMAILCOMPOSEDIALOG>();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->caption(), QStringLiteral(" Reply To: Otázka"));
    EXPECT_EQ((*compose)["SUBJECTSLE"].text(), QStringLiteral("Re: Otázka"));
    EXPECT_EQ((*compose)["TOMLE"].text(), QStringLiteral("Dodávateľ <dodavatel@firma.sk>"));
    EXPECT_TRUE((*compose)["BODY"].text().contains(QStringLiteral("> Text listu Otázka")));
    EXPECT_TRUE((*compose)["TOMLE"].isReadOnly());
    EXPECT_FALSE((*compose)["BCCMLE"].isVisible());
    EXPECT_EQ(compose->toolBar()->button(40448), nullptr); // no Print in the restricted form
    compose->SENDMAILLATER();
    EXPECT_EQ(records(), (QStringList{"BOX01 Otázka", "BOX02 Re: Otázka"}));
    // Gives a close that was only posted the chance to run; without it the mailbox would still
    // look open even if it were about to end.
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible()); // send-later leaves the mailbox open

    window->ODCEMAILLISTVIEW().selectRow(0);
    window->MAILFORWARD();
    // The reply window closed when its mail was put aside for later, so the one compose window
    // still visible is the forward's.
    compose = openWindow<EMAILCOMPOSEDIALOG>();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ((*compose)["SUBJECTSLE"].text(), QStringLiteral("Fwd: Otázka"));
    EXPECT_TRUE((*compose)["TOMLE"].text().isEmpty());
    EXPECT_FALSE(compose->ACCEPTANDSAVEEMAIL());
    EXPECT_EQ(presenter->captionsAndTexts().back(), QStringLiteral("Error: Sorry - you must supply at least a dummy 'TO' name"));
    EXPECT_EQ(records().size(), 2);
    // A line break in the subject is refused once, and nothing is stored.
    (*compose)["TOMLE"].setValue(QStringLiteral("dodavatel@firma.sk"));
    (*compose)["SUBJECTSLE"].setValue(QStringLiteral("Fwd: Otázka\nBcc: vsetci@firma.sk"));
    // Counted beforehand so that exactly one new message is proved. The subject's line break would
    // otherwise start a header line of its own, here a Bcc to other people.
    const qsizetype shown = presenter->boxes().size();
    EXPECT_FALSE(compose->ACCEPTANDSAVEEMAIL());
    EXPECT_EQ(presenter->boxes().size(), shown + 1);
    EXPECT_TRUE(presenter->captionsAndTexts().back().startsWith(QStringLiteral("Pošta - chyba: Email sa neuloží")));
    EXPECT_EQ(records().size(), 2);
    // "Koniec" in the restricted form ends the mailbox window too.
    compose->MENUCOMMAND(40453);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MailWindows, DeleteMovesToDeletedAndEmptyingPacksTheTable)
{
    store(QStringLiteral("BOX01"), {letter(QStringLiteral("A")), letter(QStringLiteral("B")), letter(QStringLiteral("C"))});
    open();
    window->ODCEMAILLISTVIEW().selectRow(1);
    presenter->answer(Answer::Yes);
    window->EMAILDELETE();
    EXPECT_EQ(listed(), (QStringList{"A", "C"}));
    // Deleting changes the box of the record in place. The order of the records, and so the number
    // of each mail, stays the same until the table is packed.
    EXPECT_EQ(records(), (QStringList{"BOX01 A", "BOX03 B", "BOX01 C"}));
    // Two selected: one question, both moved.
    window->ODCEMAILLISTVIEW().selectRow(0);
    // Selects both rows through the tree widget itself, since selectRow() is for one row. A single
    // answer is scripted for the two mails, so a question per mail would show.
    if (auto *tree = qobject_cast<QTreeWidget *>(window->ODCEMAILLISTVIEW().widget()))
        tree->selectAll();
    presenter->answer(Answer::Yes);
    window->EMAILDELETE();
    EXPECT_TRUE(listed().isEmpty());
    choose("DELETED");
    EXPECT_EQ(listed(), (QStringList{"A", "B", "C"}));
    presenter->answer(Answer::Yes);
    window->EMPTYDELETED();
    EXPECT_TRUE(listed().isEmpty());
    dbf::Table table;
    ASSERT_TRUE(table.open(filePath(QStringLiteral("posta/EMAIL.DBF")), dbf::Table::OpenMode::ReadOnly));
    // recordCount() also counts records that are only marked deleted; zero therefore means the
    // table was really packed.
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(MailWindows, DisplayShowsTheBodyWithoutRemoteContentAndActsOnItsOwnMail)
{
    CEmail html = letter(QStringLiteral("Pozvánka"));
    // The remote picture would tell its server that the mail was read, and the script would add
    // text to the page. The attachment's name tries to climb out of the folder with "..\..\" and
    // ends in a program.
    html.bodyHtml = QStringLiteral("<html><body><h1>Pozvánka</h1><img src=\"http://tracker.example/p.png\">"
                                   "<script>document.write('x')</script></body></html>");
    html.attachments.append({QStringLiteral("..\\..\\program.exe"), QStringLiteral("application/octet-stream"), "MZ", {}, -1});
    store(QStringLiteral("BOX01"), {html, letter(QStringLiteral("Iná"))});
    open();
    window->ODCEMAILLISTVIEW().selectRow(0);
    window->MAILREAD();
    EXPECT_EQ(window->ODCEMAILLISTVIEW().rowImage(0), 1); // read now
    auto *display = openWindow<EMAILDISPLAYDIALOG>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(mailWindows()->ELEMENTS().size(), 1);
    WEBBROWSER *browser = display->webBrowser();
    EXPECT_TRUE(browser->fileShown().endsWith(QStringLiteral("temp.htm")));
    // The page is not written as a temp file directly in the shared temporary folder, where its
    // name could be foreseen, although the name itself still ends in temp.htm.
    EXPECT_FALSE(browser->fileShown().startsWith(GETTEMPFILEPATH() + QStringLiteral("temp")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Pozvánka")));
    // Asks for the picture directly, as the text view would while drawing. An invalid answer means
    // that nothing was loaded, without any network being needed.
    EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://tracker.example/p.png"))).isValid());
    EXPECT_EQ(display->toolBar()->buttonIds().contains(40458), true);
    ASSERT_TRUE(display->grab().save(picturePath(QStringLiteral("display.png"))));

    // The list's selection moves on; the reply still answers the mail shown.
    window->ODCEMAILLISTVIEW().selectRow(1);
    display->MAILREPLY();
    auto *compose = openWindow<EMAILCOMPOSEDIALOG>();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ((*compose)["SUBJECTSLE"].text(), QStringLiteral("Re: Pozvánka"));
    // The display window's end is delivered here. The list keeps guarded pointers, so afterwards
    // its entry is either taken out or null; both are accepted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(mailWindows()->ELEMENTS().isEmpty() || mailWindows()->ELEMENTS().first().isNull());
}

TEST_F(MailWindows, ClosingTheMailboxEndsItsDisplayWindows)
{
    store(QStringLiteral("BOX01"), {letter(QStringLiteral("A")), letter(QStringLiteral("B"))});
    open();
    for (int row : {0, 1}) {
        window->ODCEMAILLISTVIEW().selectRow(row);
        window->MAILREAD();
    }
    EXPECT_EQ(mailWindows()->ELEMENTS().size(), 2);
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openWindow<EMAILDISPLAYDIALOG>(), nullptr);
}

TEST_F(MailWindows, HeaderChooserAddressesTickedMailsByIdentityAndDeletesOnlyWhatCameIn)
{
    CEmail wanted = letter(QStringLiteral("Chcená"));
    const QByteArray wantedText = onServer(wanted);
    // Row 0 of the chooser is uid-aaa and row 1 uid-bbb, with the server numbers 1 and 2 of that
    // moment. The number is good for this session only.
    ScriptedServer headers("+OK ready", headerFetch("Nechcená", "Chcená"));
    // Meanwhile another program took mail 1: the wanted mail is number 1 now.
    ScriptedServer process("+OK ready", withIds("1 200", "1 uid-bbb",
                                                {{"RETR 1", "+OK\n" + wantedText + "\n."}, {"DELE 1", "+OK"}, {"QUIT", "+OK"}}));
    // Row 1 was mail 2 when it was listed. In the second session its id, uid-bbb, stands at number
    // 1, so the script expects RETR 1 and DELE 1; a client that kept the old number would ask for
    // mail 2 and be caught as a mismatch.
    inChooser(
        headers, {&process},
        [&](CHOOSEDOWNLOADDIALOG &chooser) {
            gui::Control &list = chooser["LISTVIEW1"];
            EXPECT_EQ(list.cellText(1, QStringLiteral("MAILSUBJECT")), QStringLiteral("Chcená"));
            EXPECT_TRUE(chooser["DELETEDOWNLOADEDMAIL"].isChecked());
            chooser.toggleRow(1);
            EXPECT_TRUE(chooser.isTicked(1));
            EXPECT_FALSE(chooser.isTicked(0));
            // Changed just before OK, which opens the second session. Until then the setting
            // points at the header server, whose session has ended.
            G_MAIL_SETTINGS[mailPopServer - 1] = loopback(process.port());
            presenter->answer(Answer::Yes); // "Download selected headers ?"
            chooser.OKBUTTON();
            EXPECT_FALSE(chooser.isRunning());
        },
        true);
    EXPECT_EQ(records(), (QStringList{"BOX01 Chcená"}));
    EXPECT_EQ(listed(), (QStringList{"Chcená"}));
}

TEST_F(MailWindows, ImportReadsWholeLongLinesAndSaveAsWritesTheBody)
{
    CEmail mail = letter(QStringLiteral("Dlhý riadok"));
    // 700 letters and " koniec" make 707 characters without a line break, long enough to show a
    // reader that cuts lines at a fixed length.
    mail.body = QString(700, u'x') + QStringLiteral(" koniec");
    QFile file(filePath(QStringLiteral("import.eml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mail.toBytes());
    file.close();
    open();
    presenter->answerFile(file.fileName());
    window->IMPORTMAIL();
    EXPECT_EQ(listed(), (QStringList{"Dlhý riadok"}));
    EMAILSTORE check;
    check.server().goTo(1);
    // One line of 707 characters arrives whole (the mail's own line end may follow it).
    EXPECT_EQ(check.GETEMAIL().body.trimmed(), mail.body);

    window->ODCEMAILLISTVIEW().selectRow(0);
    presenter->answerFile(filePath(QStringLiteral("ulozene.txt")));
    window->FILESAVEAS();
    QFile saved(filePath(QStringLiteral("ulozene.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).trimmed(), mail.body);
}

TEST_F(MailWindows, AddressBookCreatesAContactOnceBesideTheMailStore)
{
    open();
    auto *compose = composeNewMail();
    ASSERT_NE(compose, nullptr);
    (*compose)["CCMLE"].setValue(QStringLiteral("a@b.sk"));
    // The handler of the inner dialog is registered inside the outer one, before PBNEW opens it,
    // because PBNEW does not return until the entry dialog is closed.
    presenter->onDialog([&](gui::DialogWindow &d) {
        auto &lookup = static_cast<ADDRESSFROMBOOK &>(d);
        presenter->onDialog([](gui::DialogWindow &e) {
            auto &entry = static_cast<EMAILADDRESSBOOK &>(e);
            entry["CONTACT"].setValue(QStringLiteral("Ján Kováč"));
            entry["COMPANY"].setValue(QStringLiteral("Firma"));
            entry["EMAIL"].setValue(QStringLiteral("jan@firma"));
            entry.PBSAVE(); // no "." in the address
            entry["EMAIL"].setValue(QStringLiteral("jan@firma.sk"));
            entry.PBSAVE();
            entry["PHONE"].setValue(QStringLiteral("0900 111 222"));
            // After the first good save the dialog knows its record, so this one updates it. The
            // single record with the phone number, checked at the end, proves it.
            entry.PBSAVE(); // the same contact again, not a second one
        });
        lookup.PBNEW();
        lookup["SLELOOKUP"].setValue(QStringLiteral("Ján"));
        gui::Event event;
        event.control = &lookup["SLELOOKUP"];
        // Setting the value from code is followed by an explicit change event, the one a typed
        // letter would cause; it moves the list to the contact that PBMOVE then takes.
        lookup.EDITCHANGE(event);
        lookup.PBMOVE();
        lookup.PBOK();
    });
    compose->CCBUTTON();
    // The chosen contact is appended after "; " to what was already in the field, with its name in
    // quotation marks.
    EXPECT_EQ((*compose)["CCMLE"].text(), QStringLiteral("a@b.sk; \"Ján Kováč\" <jan@firma.sk>"));
    EXPECT_EQ(presenter->captionsAndTexts().back(), QStringLiteral("Error: The Email address is in an invalid format"));
    dbf::Table contacts;
    ASSERT_TRUE(contacts.open(filePath(QStringLiteral("CONTACTS.DBF")), dbf::Table::OpenMode::ReadOnly));
    // get() below reads the record the table stands on after opening, the first and here the sole
    // one.
    EXPECT_EQ(contacts.recordCount(), 1);
    EXPECT_EQ(contacts.get(QStringLiteral("PHONE")).toString(), QStringLiteral("0900 111 222"));
}

TEST(MailPieces, SizeTextProgressAndSafeAttachmentNames)
{
    struct SizeCase {
        QVariant size;
        bool trim;
        const char *text;
    };
    // The limits sit at the edges. Up to 1023 the bytes are shown as they are, from 1024 in KB,
    // and from 10,485,760 (10 × 1024 × 1024) in MB. Fractions are dropped, not rounded: 1536 bytes
    // give 1KB, and one byte under 10 MB gives 10239KB. Numbers are padded to seven places unless
    // trimming is asked for; a size that is already a text is only trimmed, or left alone.
    const SizeCase sizes[] = {
        {0.0, false, "      0"},         {1023.0, false, "   1023"},    {1024.0, false, "    1KB"},
        {10485759.0, false, "10239KB"},  {10485760.0, false, "   10MB"}, {1536.0, true, "1KB"},
        {QStringLiteral(" 7 "), true, "7"}, {QStringLiteral(" 7 "), false, " 7 "},
    };
    for (const SizeCase &c : sizes)
        EXPECT_EQ(FILESIZESTRING(c.size, c.trim), QString::fromLatin1(c.text)) << c.text;

    PROGRESSWINDOW progress(nullptr, QStringLiteral("Test"), QString());
    EXPECT_TRUE(progress.STEPIT(quint32(1))); // no count yet: nothing moves
    EXPECT_EQ(progress.POSITION(), 0u);
    progress.COUNT(4.0);
    QStringList percents;
    // Five steps against a count of four: the fifth goes past the end and must stay at 100 %, not
    // show 125 %.
    for (int i = 0; i < 5; ++i) {
        progress.STEPIT(quint32(1));
        percents << progress["TXTPERCENT"].caption();
    }
    EXPECT_EQ(percents, (QStringList{"25 %", "50 %", "75 %", "100 %", "100 %"}));
    progress.PSHCANCEL();
    // The result tells the caller whether to go on: true before Cancel, false after it. A loop
    // that ignores it would not stop.
    EXPECT_FALSE(progress.STEPIT(quint32(1)));
    // Ending the window twice must do no harm, since both the transfer's end and the user may
    // close it.
    progress.ENDDIALOG();
    progress.ENDDIALOG();

    QTemporaryDir dir;
    CEmail mail;
    mail.attachments.append({QStringLiteral("x"), QString(), "data", {}, -1});
    // Attachments are numbered from 1 here. The name given is a path that climbs two folders up,
    // yet the file has to land directly in the chosen folder.
    const QString written = saveAttachmentAs(mail, dir.path(), QStringLiteral("../../etc/passwd"), 1);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(QFileInfo(written).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // The last ending decides, so a ".pdf" before ".exe" does not hide the program, and capital
    // letters make no difference.
    EXPECT_TRUE(isRunnableAttachment(QStringLiteral("faktura.pdf.exe")));
    EXPECT_TRUE(isRunnableAttachment(QStringLiteral("skript.SH")));
    EXPECT_FALSE(isRunnableAttachment(QStringLiteral("faktura.pdf")));
}

TEST_F(MailWindows, StartOpensTheMailboxAndViewersShowTheirText)
{
    G_MAIL_SETTINGS[mailPassword - 1] = QStringLiteral("heslo");
    // This window is not kept in `window`, so TearDown() does not delete it; the test closes it
    // itself and delivers the deletion below.
    EMAILWINDOWMAIN *started = EMAILWINDOWMAIN::START();
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(started->isVisible());
    ASSERT_NE(G_MAIL_STORE, nullptr);
    EXPECT_EQ(G_MAIL_STORE->server().order(), QStringLiteral("BOXDATE"));
    // With the settings complete, the start opens the mailbox straight away, without sending the
    // user to a dialog first.
    EXPECT_EQ(presenter->dialogsRun(), 0);
    presenter->onDialog([](gui::DialogWindow &d) { d.endDialog(1); });
    started->MENUCOMMAND(20780);
    EXPECT_EQ(presenter->dialogsRun(), 1);
    MESSAGESOURCEDIALOG source(nullptr, QStringLiteral("From: a@b.sk\r\nSubject: x"));
    EXPECT_EQ(source.caption(), QStringLiteral("Message Source"));
    // The text field may give line ends back as CR LF, so the CRs are removed before comparing.
    EXPECT_EQ(source["INFO"].text().remove(u'\r'), QStringLiteral("From: a@b.sk\nSubject: x"));
    started->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The store belongs to the started mailbox and goes with it, but only once the deferred
    // deletion has been delivered.
    EXPECT_EQ(G_MAIL_STORE, nullptr);
}

TEST_F(MailWindows, ReadStatePropertiesAndTheOutboxRun)
{
    store(QStringLiteral("BOX01"), {letter(QStringLiteral("Nová"))});
    store(QStringLiteral("BOX04"), {letter(QStringLiteral("Poslaná"))}, true);
    open();
    gui::Control &list = window->ODCEMAILLISTVIEW();
    list.selectRow(0);
    window->TOGGLEREAD();
    // Row pictures: 2 is an unread mail, 1 a read one, 3 a sent one. Toggling twice leads back to
    // 2.
    EXPECT_EQ(list.rowImage(0), 1);
    window->TOGGLEREAD();
    EXPECT_EQ(list.rowImage(0), 2);
    presenter->onDialog([](gui::DialogWindow &d) {
        auto &properties = static_cast<EMAILPROPERTIESDIALOG &>(d);
        EXPECT_EQ(properties["TITLEINFOTEXT"].caption(), QStringLiteral("Nová"));
        EXPECT_EQ(properties["FROMINFOTEXT"].caption(), QStringLiteral("dodavatel@firma.sk"));
        EXPECT_EQ(properties["LOCATIONTEXT"].caption(), QStringLiteral("BOX01"));
        EXPECT_EQ(properties["FROMINFOTEXT1"].caption(), QStringLiteral("Mail Message"));
    });
    window->SHOWEMAILPROPERTIES();
    EXPECT_EQ(presenter->dialogsRun(), 1);
    // A sent mail keeps its state.
    choose("SENTITEMS");
    list.selectRow(0);
    window->TOGGLEREAD();
    EXPECT_EQ(list.rowImage(0), 3);
    EXPECT_EQ(records(), (QStringList{"BOX01 Nová", "BOX04 Poslaná sent"}));
    // An empty Outbox: nothing to ask, nothing sent.
    window->SENDALLMAIL();
    EXPECT_TRUE(presenter->boxes().empty());
    // The reply menu drops down under its button; a command without a button opens nothing.
    EXPECT_TRUE(SHOWBUTTONMENU(window->toolBar(), 20773, window->replyMenu()));
    window->replyMenu()->popup()->hide();
    EXPECT_FALSE(SHOWBUTTONMENU(window->toolBar(), 12345, window->replyMenu()));
}

TEST_F(MailWindows, AttachmentsAreSavedInsideTheChosenFolderAndProgramsAreNeverOpened)
{
    CEmail mail = letter(QStringLiteral("Prílohy"));
    mail.attachments.append({QStringLiteral("..\\..\\faktura.pdf"), QStringLiteral("application/pdf"), "%PDF", {}, -1});
    mail.attachments.append({QStringLiteral("setup.exe"), QStringLiteral("application/octet-stream"), "MZ", {}, -1});
    // Two kinds of attachment: a harmless one whose name climbs out of the folder, and a program
    // with a plain name. The first tests where files are saved, the second what may be opened.
    auto *display = readAlone(mail);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->NATTACHMENTS, 2u);
    const QString target = filePath(QStringLiteral("ulozene"));
    QDir().mkpath(target);
    presenter->onDialog([&](gui::DialogWindow &d) {
        auto &dialog = static_cast<ATTACHMENTSDIALOG &>(d);
        gui::Control &attachments = dialog["ATTACHMENTS"];
        ASSERT_EQ(attachments.rowCount(), 2);
        dialog["LOCATION"].setValue(target);
        dialog.SELECTALLBUTTON();
        dialog.SAVEBUTTON();
        // Opening the program: the warning, "Open", and then a refusal instead of a start.
        attachments.selectRow(1);
        // Registered just before OPENBUTTON, which shows the warning and waits for it. "Proceed"
        // is locked until a choice is entered, so a quick Enter cannot open the attachment.
        presenter->onDialog([](gui::DialogWindow &a) {
            auto &ask = static_cast<ATTACHMENTASKDIALOG &>(a);
            EXPECT_FALSE(ask["PROCEEDBUTTON"].isEnabled());
            ask["USERCHOICE"].setValue(QStringLiteral("O"));
            ask.PROCEEDBUTTON();
        });
        dialog.OPENBUTTON();
        dialog.CLOSEBUTTON();
    });
    display->MENUCOMMAND(40458);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/faktura.pdf")));
    // Saving a program is allowed; it is opening it from the mail that is refused.
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/setup.exe")));
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("../faktura.pdf"))));
    // Two folders above the target is where the sender's "..\..\" would have led. The file must be
    // found only under its bare name inside the target.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/../../faktura.pdf")));
    EXPECT_EQ(presenter->captionsAndTexts().back().left(16), QStringLiteral("File Open Error:"));
}

TEST_F(MailWindows, OutboxRunSendsTheAcceptedMailAndKeepsTheDeclinedOneUnsent)
{
    // letter() writes to the office, so sender and recipient are turned round to match the SMTP
    // script.
    CEmail first = letter(QStringLiteral("Prvá"), QStringLiteral("obec@horka.sk"));
    first.to = {QStringLiteral("dodavatel@firma.sk")};
    CEmail second = first;
    second.subject = QStringLiteral("Druhá");
    store(QStringLiteral("BOX02"), {first, second});
    ScriptedServer server("220 ready", oneMailAccepted());
    settings(closedPort(), server.port());
    open();
    presenter->answer(Answer::Yes); // "Send all 2 unsent messages now..."
    // The answers are used up in order: one for the whole run, then one for each mail. The server
    // script covers a single mail, so sending the declined one would also show as a mismatch.
    presenter->answer(Answer::Yes); // the first: send
    presenter->answer(Answer::No);  // the second: declined
    window->SENDALLMAIL();
    server.finish();
    EXPECT_TRUE(server.mismatch.isEmpty()) << server.mismatch.toStdString();
    EXPECT_EQ(records(), (QStringList{"BOX04 Prvá sent", "BOX02 Druhá"}));
    const auto shown = presenter->captionsAndTexts();
    EXPECT_EQ(shown.front(), QStringLiteral("Send all 2 unsent messages now...: Confirm Transmission"));
    // One declined mail is enough for the run to end with the message that the mails were not all
    // sent, although the first went out and is marked.
    EXPECT_EQ(shown.back(), QStringLiteral("Error...: Emaily neboli úspešne zaslané"));
}

TEST_F(MailWindows, HeaderChooserDeletesByIdentityAndListsTheIdentities)
{
    ScriptedServer headers("+OK ready", headerFetch("Prvá", "Druhá"));
    ScriptedServer ids("+OK ready", withIds("2 300", "1 uid-aaa\n2 uid-bbb", {{"QUIT", "+OK"}}));
    // A new mail came in front: "uid-aaa" is number 2 now.
    ScriptedServer remove("+OK ready",
                          withIds("3 400", "1 uid-new\n2 uid-aaa\n3 uid-bbb", {{"DELE 2", "+OK"}, {"QUIT", "+OK"}}));
    // Three sessions, three servers: the header list, the list of ids, and the deletion. Before
    // each button that connects, the setting is moved to the next port.
    inChooser(headers, {&ids, &remove}, [&](CHOOSEDOWNLOADDIALOG &chooser) {
        G_MAIL_SETTINGS[mailPopServer - 1] = loopback(ids.port());
        presenter->onDialog([](gui::DialogWindow &viewer) {
            EXPECT_EQ(viewer.caption(), QStringLiteral("Mail IDs"));
            EXPECT_TRUE(viewer["INFO"].text().contains(QStringLiteral("   2      uid-bbb")));
        });
        chooser.TESTMAILIDBUTTON();
        chooser["SELECTIONOPTIONS"].setValue(QStringLiteral("DELETE"));
        // Select all, then invert, leaves nothing ticked; toggling row 0 then ticks uid-aaa alone.
        // Had either button failed, uid-bbb would be deleted as well and the script, which expects
        // just DELE 2, would report it.
        chooser.SELECTALLBUTTON();
        chooser.INVERTSELECTIONBUTTON();
        chooser.toggleRow(0);
        G_MAIL_SETTINGS[mailPopServer - 1] = loopback(remove.port());
        presenter->answer(Answer::Yes); // "Delete selected headers ?"
        chooser.OKBUTTON();
    });
    // The choice DELETE removes mails on the server without fetching them, so nothing arrives in
    // the store.
    EXPECT_TRUE(records().isEmpty());
}

// A server that gives one id to two mails, or names one mail number with two ids, is not
// trusted with either mail: the ticked mails are refused in words, none fetched.
TEST_F(MailWindows, HeaderChooserRefusesAMailWhoseIdTheServerRepeats)
{
    ScriptedServer headers("+OK ready", headerFetch("Prvá", "Druhá"));
    // Numbers 1 and 2 share uid-aaa, and number 3 carries both uid-bbb and uid-ccc, so neither
    // ticked mail can be matched to one number. Only QUIT follows the ids: any RETR would be a
    // mismatch.
    ScriptedServer process("+OK ready", withIds("3 300", "1 uid-aaa\n2 uid-aaa\n3 uid-bbb\n3 uid-ccc", {{"QUIT", "+OK"}}));
    inChooser(headers, {&process}, [&](CHOOSEDOWNLOADDIALOG &chooser) {
        chooser.SELECTALLBUTTON();
        G_MAIL_SETTINGS[mailPopServer - 1] = loopback(process.port());
        presenter->answer(Answer::Yes); // "Download selected headers ?"
        chooser.OKBUTTON();
    });
    EXPECT_TRUE(records().isEmpty());
    const QString refused = QStringLiteral("Email Download Failure - Email ID not unique on server\r\n");
    const auto shown = presenter->captionsAndTexts();
    // One refusal for each of the two ticked mails, joined into a single message. It is looked for
    // among all the messages, so others may come before or after it.
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("Email Process Failure: ") + refused + refused), shown.end())
        << QStringList(shown.begin(), shown.end()).join(u'|').toStdString();
}

TEST_F(MailWindows, CancelStopsTheDownloadAndKeepsWhatCameInWhole)
{
    open();
    {
        // Cancel pressed as soon as the progress window is on screen: the log-on stops.
        ScriptedServer server("+OK ready", {plainCapabilities(), {"USER obec", "+OK"}, {"PASS heslo", "+OK"}});
        settings(server.port(), closedPort());
        // A zero timer fires the next time events are processed, which is during the log-on, once
        // SENDRECEIVE has shown its progress window. It has to be started beforehand because
        // SENDRECEIVE does not return until it is over.
        QTimer::singleShot(0, [] {
            if (auto *progress = openWindow<PROGRESSWINDOW>())
                progress->PSHCANCEL();
        });
        presenter->answer(Answer::Yes);
        window->SENDRECEIVE();
        server.finish();
        // USER may already have gone out when Cancel is heard, but the password must not follow
        // it.
        EXPECT_FALSE(server.commands.contains("PASS heslo"));
        EXPECT_EQ(presenter->captionsAndTexts().back(), QStringLiteral("Email Download Failure: The log-on was cancelled."));
        EXPECT_TRUE(records().isEmpty());
    }
    const QByteArray first = onServer(letter(QStringLiteral("Prvá")));
    ScriptedServer server("+OK ready", {plainCapabilities(), {"USER obec", "+OK"},
                                        {"PASS heslo", "+OK"},
                                        {"STAT", "+OK 3 900"},
                                        {"RETR 1", "+OK\n" + first + "\n."},
                                        {"QUIT", "+OK"}});
    settings(server.port(), closedPort());
    // The user presses Cancel once the download has begun.
    QTimer press;
    // Fires again and again until the progress window's caption speaks of the three mails that
    // STAT announced, that is, until the log-on is over. Pressing earlier would repeat the case
    // above.
    QObject::connect(&press, &QTimer::timeout, [&press] {
        auto *progress = openWindow<PROGRESSWINDOW>();
        if (progress && progress->caption().startsWith(QStringLiteral("Download 3"))) {
            progress->PSHCANCEL();
            press.stop();
        }
    });
    press.start(0);
    presenter->answer(Answer::Yes);
    window->SENDRECEIVE();
    press.stop();
    server.finish();
    EXPECT_FALSE(server.commands.contains("RETR 2"));
    // What the message counts is what the Inbox holds.
    const QStringList stored = records();
    // Cancel may come before or after mail 1 is complete, so both outcomes are valid; half a mail
    // is not. For the same reason the script's mismatch is not checked. The number in the message
    // must match whichever of the two happened.
    EXPECT_TRUE(stored.isEmpty() || stored == QStringList{QStringLiteral("BOX01 Prvá")});
    EXPECT_EQ(presenter->captionsAndTexts().back(),
              QStringLiteral("Email Download Interrupted: Only retrieved %1 emails.").arg(stored.size()));
}

// ---------------------------------------------------------------------------------------
// A pack of EMAIL.DBF renumbers its records; the windows keep to their own mails.

TEST_F(MailWindows, ComposeRetryAfterPackStoresOverItsOwnMailOnly)
{
    store(QStringLiteral("BOX03"), {letter(QStringLiteral("Starý"))});
    open();
    auto *compose = composeNewMail();
    ASSERT_NE(compose, nullptr);
    (*compose)["TOMLE"].setValue(QStringLiteral("dodavatel@firma.sk"));
    (*compose)["SUBJECTSLE"].setValue(QStringLiteral("Objednávka 18/2026"));
    presenter->answer(Answer::Yes); // "Chceš naozaj poslať ?": no server listens, the send fails
    compose->SENDMAIL();
    ASSERT_TRUE(compose->isVisible());
    // Record 1 is the old deleted mail, so the compose window's mail is number 2. The rest of the
    // test makes that number wrong.
    EXPECT_EQ(compose->storedRecord(), 2);
    // Meanwhile another window leaves its own unsent mail, and the Deleted box is emptied:
    // the compose window's mail is record 1 now, the other mail record 2.
    store(QStringLiteral("BOX02"), {letter(QStringLiteral("Cudzí list"))});
    choose("DELETED");
    presenter->answer(Answer::Yes);
    window->EMPTYDELETED();
    // Packing removed record 1 and moved the others up. Number 2, which the compose window
    // remembered, is now somebody else's mail; a retry that trusted it would overwrite "Cudzí
    // list".
    ASSERT_EQ(records(), (QStringList{"BOX02 Objednávka 18/2026", "BOX02 Cudzí list"}));

    const QByteArray data = sendAccepted(compose);
    EXPECT_TRUE(data.contains("Objedn")) << data.constData();
    EXPECT_EQ(records(), (QStringList{"BOX04 Objednávka 18/2026 sent", "BOX02 Cudzí list"}));
}

TEST_F(MailWindows, DisplayActsOnItsOwnMailAfterPack)
{
    store(QStringLiteral("BOX03"), {letter(QStringLiteral("Zmazaný"))});
    store(QStringLiteral("BOX01"), {letter(QStringLiteral("A")), letter(QStringLiteral("B"))});
    open();
    // Takes the newest entry of the list of display windows, since openWindow() could not tell
    // three windows of one class apart.
    auto read = [this](const char *folderItem, int row) {
        choose(folderItem);
        window->ODCEMAILLISTVIEW().selectRow(row);
        window->MAILREAD();
        return qobject_cast<EMAILDISPLAYDIALOG *>(mailWindows()->ELEMENTS().last().data());
    };
    // Guarded pointers, because a display window may close itself when its mail is deleted or
    // answered.
    QPointer<EMAILDISPLAYDIALOG> gone = read("DELETED", 0);
    QPointer<EMAILDISPLAYDIALOG> b = read("INBOX", 1);
    QPointer<EMAILDISPLAYDIALOG> a = read("INBOX", 0);
    ASSERT_TRUE(gone && a && b);
    // At this point Zmazaný is record 1, A is 2 and B is 3. After the pack A is 1 and B is 2, and
    // the new mail C gets the number 3 that B's window remembers. Deleting by number would hit C.
    EXPECT_EQ(b->record(), 3);
    // The Deleted box is emptied (A and B become records 1 and 2) and a new mail takes
    // record 3.
    presenter->answer(Answer::Yes);
    window->EMPTYDELETED();
    store(QStringLiteral("BOX01"), {letter(QStringLiteral("C"))});
    ASSERT_EQ(records(), (QStringList{"BOX01 A", "BOX01 B", "BOX01 C"}));

    presenter->clear();
    gone->DELETEMAIL(); // its mail is packed away: said so, nothing moved
    EXPECT_EQ(boxes(), (QStringList{"Email: Email sa v schránke už nenachádza - bol medzitým vymazaný."}));
    EXPECT_EQ(records(), (QStringList{"BOX01 A", "BOX01 B", "BOX01 C"}));

    presenter->answer(Answer::Yes); // "Move this message to the Deleted Box"
    b->DELETEMAIL();
    // B was moved and C, now under B's old number, was left alone.
    EXPECT_EQ(records(), (QStringList{"BOX01 A", "BOX03 B", "BOX01 C"}));

    a->MAILREPLY();
    auto *compose = openWindow<EMAILCOMPOSEDIALOG>();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ((*compose)["SUBJECTSLE"].text(), QStringLiteral("Re: A"));
    EXPECT_EQ(records(), (QStringList{"BOX01 A", "BOX03 B", "BOX01 C"}));
}

TEST_F(MailWindows, EveryAllowedDelayArmsTheReceiveTimer)
{
    open();
    // A Qt timer takes a signed 32-bit count of milliseconds, up to 2,147,483,647. 35,791 minutes
    // are 2,147,460,000 and fit; 35,792 are 2,147,520,000 and do not, so from there on the delay
    // has to be run in parts.
    for (double minutes : {1.0, 35791.0, 35792.0, double(mailMaxDelay)}) {
        SCOPED_TRACE(minutes);
        G_MAIL_SETTINGS[mailDelay - 1] = minutes;
        window->KILLTHETIMER();
        window->SETMYTIMER();
        EXPECT_TRUE(window->receiveTimer().isActive());
        // Widened before multiplying; the product of the longer delays does not fit an int.
        const qint64 delay = qint64(minutes) * 60000;
        EXPECT_LE(window->receiveDueInMs(), delay);
        // Five seconds of slack for the time that passes between setting the timer and asking it.
        EXPECT_GT(window->receiveDueInMs(), delay - 5000);
    }
    // The longest delay runs in parts: the end of a part does not receive, the end of the
    // last one does, and the next full delay starts.
    const qint64 longest = qint64(mailMaxDelay) * 60000;
    auto waitFor = [](const std::function<bool()> &done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The first part ends at once: the rest of the delay is still to wait.
    const qint64 first = window->receiveTimer().remainingTime();
    window->receiveTimer().start(1);
    waitFor([&] { return window->receiveDueInMs() < longest - first; });
    EXPECT_GT(window->receiveDueInMs(), longest - first - 5000);
    EXPECT_TRUE(presenter->boxes().empty());
    // Every part but the last ends at once: the last one receives.
    presenter->answer(Answer::No); // "Download all available mail in full"
    // While more is due than the timer's current interval, this part is not the last. Each is cut
    // short and its event handled, which arms the next. The box check ends the loop at once if a
    // part should receive too early.
    while (presenter->boxes().empty() && window->receiveDueInMs() > window->receiveTimer().interval()) {
        window->receiveTimer().start(0);
        QApplication::processEvents();
    }
    EXPECT_TRUE(presenter->boxes().empty());
    window->receiveTimer().start(1);
    // The answer No queued above declines the download, so no server is needed; the question alone
    // proves that the last part did receive.
    waitFor([&] { return !presenter->boxes().empty(); });
    ASSERT_EQ(presenter->boxes().size(), 1u);
    EXPECT_EQ(presenter->boxes().front().caption, QStringLiteral("Download all available mail in full"));
    EXPECT_GT(window->receiveDueInMs(), longest - 5000);
}

TEST_F(MailWindows, BodyLinksWalkTheMailsOwnPlacesBackAndForth)
{
    CEmail mail = letter(QStringLiteral("Dlhý list"));
    mail.bodyHtml = QStringLiteral("<html><body><p><a href=\"#dole\">Na koniec</a> <a href=\"http://tracker.example/x\">Von</a></p>");
    // Two hundred paragraphs make the mail taller than its window; otherwise the link's target
    // would need no scrolling and every position would be 0.
    for (int i = 1; i <= 200; ++i)
        mail.bodyHtml += QStringLiteral("<p>Riadok %1</p>").arg(i);
    mail.bodyHtml += QStringLiteral("<p><a name=\"dole\">Koniec</a></p></body></html>");
    auto *display = readAlone(mail);
    ASSERT_NE(display, nullptr);
    WEBBROWSER *browser = display->webBrowser();
    QScrollBar *bar = browser->verticalScrollBar();
    // Lets the window lay out its text first, as the scroll positions mean nothing before that.
    QApplication::processEvents();
    ASSERT_EQ(bar->value(), 0);

    display->MENUCOMMAND(40454); // "Back Pge" with no earlier place
    EXPECT_EQ(bar->value(), 0);
    // The click is sent as the browser's own signal. A link that leads out of the mail adds no
    // place to the history and does not scroll.
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("http://tracker.example/x"))); // never opened
    EXPECT_EQ(browser->history().size(), 1);
    EXPECT_EQ(bar->value(), 0);
    Q_EMIT browser->anchorClicked(QUrl(QStringLiteral("#dole")));
    const int bottom = bar->value();
    EXPECT_GT(bottom, 0);
    display->MENUCOMMAND(40454);
    EXPECT_EQ(bar->value(), 0);
    display->MENUCOMMAND(40455); // "Fwd Page"
    EXPECT_EQ(bar->value(), bottom);
    display->MENUCOMMAND(40455); // no later place
    EXPECT_EQ(bar->value(), bottom);
    // The empty entry is the top of the mail, where the history begins. Going back and forth moves
    // between the places and does not add or drop any.
    EXPECT_EQ(browser->history(), (QStringList{QString(), QStringLiteral("dole")}));
    EXPECT_TRUE(presenter->boxes().empty());
}

#ifdef Q_OS_UNIX
// The mail's print file is the process's own: a link someone placed as Email.txt in the shared
// temporary folder leads the print nowhere, and the file is its owner's alone.
TEST_F(MailWindows, ThePrintFileIsPrivateAndFollowsNoLinkPlacedForIt)
{
    QTemporaryDir elsewhere;
    QFile target(elsewhere.filePath(QStringLiteral("cudzi.txt")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write("povodny") == 7);
    target.close();
    const QString placed = GETTEMPFILEPATH() + QStringLiteral("Email.txt");
    // The link is placed only where nothing exists yet, so a user's own file is not touched.
    // exists() follows links and says false for one that leads nowhere, hence the separate
    // isSymLink(). If the name is taken, the test goes on without the link and must not remove
    // what it finds.
    const bool ownLink = !QFileInfo::exists(placed) && !QFileInfo(placed).isSymLink()
                         && QFile::link(target.fileName(), placed);
    open();
    auto *compose = composeNewMail();
    ASSERT_NE(compose, nullptr);
    compose->PRINTMAIL();
    const QString printed = EMAILCOMPOSEDIALOG::printFilePath();
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_NE(QFileInfo(printed).absolutePath(), QFileInfo(placed).absolutePath());
    // Qt reports the current user's rights beside the owner's, so the user bits are masked out
    // first. What remains must be read and write for the owner and nothing else.
    EXPECT_EQ(QFile::permissions(printed) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folder is closed to group and others as well; otherwise they could list it or reach the
    // file by name.
    EXPECT_EQ(QFile::permissions(QFileInfo(printed).absolutePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup
                                                                      | QFileDevice::ExeOther | QFileDevice::ExeGroup),
              QFileDevice::Permissions());
    QFile back(printed);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const QByteArray text = back.readAll();
    EXPECT_TRUE(text.contains("Reply-To: obec@horka.sk")) << text.toStdString();
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    // The content is unchanged, so the print did not run through the link into this file.
    EXPECT_EQ(target.readAll(), QByteArray("povodny"));
    if (ownLink)
        QFile::remove(placed);
}

#endif

// The attachments dialog saves where the workstation's INI says or the clerk chooses, never
// into the folder the office database's mail settings give; a sender's name never becomes one
// of the workstation's own files, a device or a way through a link, and an existing file is
// replaced only when the clerk says so.
TEST_F(MailWindows, AReceivedAttachmentNeverOverwritesTheWorkstationsFiles)
{
    G_MAIL_SETTINGS[mailAttachPath - 1] = folder(); // the database's choice
    // Gives "(none)" for a file that cannot be opened, so a missing file is not mistaken for an
    // empty one.
    const auto obsah = [this](const char *name) {
        QFile file(filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    ASSERT_TRUE(writeFile(QStringLiteral("objednavky.ini"), "SQL_DSN=objednavky.db\r\n"));
    ASSERT_TRUE(writeFile(QStringLiteral("zmluva.pdf"), "%PDF povodna"));
    ASSERT_TRUE(writeFile(QStringLiteral("ine.txt"), "ine"));
    // A link inside the chosen folder to another file there. Saving an attachment as odkaz.pdf by
    // simply opening that name would overwrite ine.txt.
    ASSERT_TRUE(QFile::link(filePath(QStringLiteral("ine.txt")), filePath(QStringLiteral("odkaz.pdf"))));
    CEmail mail = letter(QStringLiteral("Prílohy"));
    // Three groups of names: the workstation's own files, one of them with a path in front; names
    // already present in the folder, a link and a plain file; and device names, which mean a
    // device on Windows even with an ending.
    for (const char *name : {"objednavky.ini", "C:\\objednavky\\kluc.pem", "objednavky.db", "odkaz.pdf", "zmluva.pdf", "CON",
                             "NUL.pdf", "com1.txt"})
        mail.attachments.append({QString::fromLatin1(name), QStringLiteral("application/octet-stream"), "od odosielatela", {}, -1});
    auto *display = readAlone(mail);
    ASSERT_NE(display, nullptr);
    presenter->onDialog([&](gui::DialogWindow &d) {
        auto &dialog = static_cast<ATTACHMENTSDIALOG &>(d);
        // The field is empty although the database's setting names a folder, so the place to save
        // has to be chosen by the clerk.
        EXPECT_EQ(dialog["LOCATION"].text(), QString());
        dialog["LOCATION"].setValue(folder()); // the clerk's choice
        dialog.SELECTALLBUTTON();
        // At the first save zmluva.pdf is the one existing file that may be replaced at all, so
        // one answer is enough. The second save asks about it first, and that is the question the
        // Yes below answers.
        presenter->answer(Answer::No);
        dialog.SAVEBUTTON();
        EXPECT_EQ(obsah("zmluva.pdf"), QByteArray("%PDF povodna"));
        presenter->answer(Answer::Yes);
        dialog.SAVEBUTTON();
        dialog.CLOSEBUTTON();
    });
    display->MENUCOMMAND(40458);
    EXPECT_EQ(obsah("objednavky.ini"), QByteArray("SQL_DSN=objednavky.db\r\n"));
    EXPECT_EQ(obsah("ine.txt"), QByteArray("ine"));
    EXPECT_TRUE(QFileInfo(filePath(QStringLiteral("odkaz.pdf"))).isSymLink());
    // The path in front of the sender's name is dropped before the name is judged; what is left,
    // kluc.pem, is refused.
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("kluc.pem"))));
    EXPECT_EQ(obsah("zmluva.pdf"), QByteArray("od odosielatela"));
    // A device name gets an underscore in front and is saved as an ordinary file, so the
    // attachment is not lost.
    for (const char *device : {"_CON", "_NUL.pdf", "_com1.txt"})
        EXPECT_EQ(obsah(device), QByteArray("od odosielatela")) << device;

    // The first save asks about the clerk's file, the second about it and the files the
    // first one saved; each time the refused names are listed with their reasons.
    std::vector<QString> shown = presenter->captionsAndTexts();
    // One question and one list of refusals from the first save, then four questions and one list
    // from the second: 1 + 1 + 4 + 1 = 7.
    ASSERT_EQ(shown.size(), 7u) << QStringList(shown.begin(), shown.end()).join(u'\n').toStdString();
    const auto otazka = [this](const char *name) {
        return QStringLiteral("Uloženie prílohy: Súbor %1 už existuje. Nahradiť ho prílohou?")
            .arg(QDir::toNativeSeparators(filePath(QString::fromLatin1(name))));
    };
    EXPECT_EQ(shown[0], otazka("zmluva.pdf"));
    EXPECT_EQ(shown[2], otazka("zmluva.pdf"));
    EXPECT_EQ(shown[3], otazka("_CON"));
    EXPECT_EQ(shown[4], otazka("_NUL.pdf"));
    EXPECT_EQ(shown[5], otazka("_com1.txt"));
    for (const QString &refused : {shown[1], shown[6]}) {
        EXPECT_TRUE(refused.startsWith(QStringLiteral("Chyba: Prílohu nebolo možné uložiť do "))) << refused.toStdString();
        for (const char *name : {"objednavky.ini má meno súboru nastavení", "kluc.pem má meno súboru",
                                 "objednavky.db má meno súboru", "odkaz.pdf by sa zapísala cez odkaz"})
            EXPECT_TRUE(refused.contains(QString::fromUtf8(name))) << refused.toStdString();
    }
}

// An attachment is saved whole or not at all: one whose stored file has grown past the bound
// is refused in words, never written short (empty), while the others are saved.
TEST_F(MailWindows, AnAttachmentIsSavedWholeOrRefused)
{
    CEmail mail = letter(QStringLiteral("Veľká príloha"));
    mail.attachments.append({QStringLiteral("velka.pdf"), QStringLiteral("application/pdf"), "%PDF velka", {}, -1});
    mail.attachments.append({QStringLiteral("mala.pdf"), QStringLiteral("application/pdf"), "%PDF mala", {}, -1});
    auto *display = readAlone(mail);
    ASSERT_NE(display, nullptr);
    QString velka;
    {
        EMAILSTORE check;
        check.server().goTop();
        // The path is read back from the stored record, because the store chooses the file's name
        // itself. The inner block closes this extra store before the file is changed.
        velka = check.GETEMAIL().attachments.value(0).storedPath;
    }
    ASSERT_FALSE(velka.isEmpty());
    {
        QFile file(velka);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // One byte over the bound, the smallest size that must be refused. The file is enlarged
        // after the mail was stored and opened, so the check has to happen when the attachment is
        // read for saving.
        ASSERT_TRUE(file.resize(rt::maxSentFileBytes + 1));
    }
    const QString target = filePath(QStringLiteral("ulozene"));
    ASSERT_TRUE(QDir().mkpath(target));
    presenter->onDialog([&](gui::DialogWindow &d) {
        auto &dialog = static_cast<ATTACHMENTSDIALOG &>(d);
        dialog["LOCATION"].setValue(target);
        dialog.SELECTALLBUTTON();
        dialog.SAVEBUTTON();
        dialog.CLOSEBUTTON();
    });
    display->MENUCOMMAND(40458);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/velka.pdf")));
    QFile mala(target + QStringLiteral("/mala.pdf"));
    ASSERT_TRUE(mala.open(QIODevice::ReadOnly));
    EXPECT_EQ(mala.readAll(), QByteArray("%PDF mala"));
    // One message for the whole save, naming the refused file; the good attachment was saved
    // without a word.
    ASSERT_EQ(presenter->boxes().size(), 1u);
    EXPECT_TRUE(presenter->captionsAndTexts()[0].contains(QStringLiteral("velka.pdf sa nedá prečítať z pošty (súbor je väčší ako 64 MB)")))
        << presenter->captionsAndTexts()[0].toStdString();
}
