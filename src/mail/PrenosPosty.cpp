/*
 * Downloads mails from the POP3 server into the store and sends stored mails over SMTP, with a
 * progress window over both. neodoslane gathers record numbers and a total size in the form odosli
 * takes them. odosli loads each record, has prilohaNemozeOdist judge its attachments, asks the
 * clerk, sends, and only then marks the record. Reading records moves the cursor of the store's
 * own table, so the current record matters to whoever shares the store.
 */
#include "mail/PrenosPosty.h"

#include "core/UTILITY.h"
#include "mail/EmailConfig.h"
#include "mail/EmailStore.h"
#include "mail/MyPop.h"
#include "mail/ProgressWindow.h"
#include "platform/gui/presenter.h"
#include "platform/rt/files.h"

#include <QDir>

// `zmena` is called without a test for emptiness, so it must hold a callable. The store may be
// null; the methods check for that.
PRENOSPOSTY::PRENOSPOSTY(QWidget *okno, EMAILSTORE *store, std::function<void(const char *box)> zmena)
    : okno_(okno), store_(store), zmena_(std::move(zmena))
{
}

// One box at the end reports the whole run: `failure` and `caption` keep only the last problem, a
// later one replacing an earlier one. An empty `failure` means nothing is said.
void PRENOSPOSTY::prijmiVsetko()
{
    QString failure, caption;
    MYPOP pop(okno_, mailSetting(mailPopServer).toString());
    // The window's Cancel stops the transfer at any moment, the log-on included.
    PROGRESSWINDOW progress(okno_, QStringLiteral("Download EMails"), QStringLiteral("Logging on to mail server..."));
    progress.AVIRESOURCE(QStringLiteral("WebReceiveAVI"));
    progress.SHOW();
    pop.PROGRESS(&progress, false);
    if (!pop.LogOn(mailSetting(mailAccount).toString(), mailSetting(mailPassword).toString())) {
        caption = QStringLiteral("Email Download Failure");
        failure = pop.LastError().kind == net::ErrorKind::Cancelled ? QStringLiteral("The log-on was cancelled.")
                                                                    : QStringLiteral("Failed to log on to a server - TRY AGAIN LATER");
    } else {
        pop.GetStatus();
        const int count = pop.MailCount();
        progress.setCaption(QStringLiteral("Download %1 EMail%2").arg(count).arg(count == 1 ? "" : "s"));
        // The bar is scaled in bytes, not in mails, so one large mail moves it steadily. COUNT
        // also restarts the clock, which keeps the log-on out of the time estimate.
        progress.COUNT(double(pop.TotalBytes()));
        pop.PROGRESS(&progress);
        int received = 0;
        for (int i = 1; i <= count; ++i) {
            progress.MESSAGE(QStringLiteral("Downloading %1 of %2").arg(i).arg(count));
            if (pop.GetMail(i)) {
                // Without a store `stored` is false, so the mail is neither counted nor deleted on
                // the server.
                const bool stored = store_ && store_->ADDRECEIVEDEMAIL(pop.Email())->lastStored();
                received += stored ? 1 : 0;
                zmena_(nullptr);
                // A mail that did not reach the store stays on the server.
                if (stored && mailSetting(mailDeleteMail).toBool() && !pop.DeleteMail(i)) {
                    // The mail is stored and counted by now, so the loop goes on to the next one.
                    caption = QStringLiteral("Email Deletion Failure");
                    failure = QStringLiteral("Could not delete the message from the server.");
                }
            } else if (pop.LastError().kind == net::ErrorKind::TooLarge || pop.LastError().kind == net::ErrorKind::Timeout) {
                // The connection is gone: the mail and those after it stay on the server.
                caption = QStringLiteral("Email Download Failure");
                failure = pop.ErrorDescription();
                break;
            } else if (pop.LastError().kind != net::ErrorKind::Cancelled) {
                // Only this mail is skipped; the following ones are still tried.
                caption = QStringLiteral("Email Download Failure");
                failure = QStringLiteral("Email no longer available on server");
            }
            // Asked after the mail has been dealt with, so one that arrived whole before Cancel is
            // kept and counted. With Cancel during the third mail's download and two stored before
            // it, the box says 2.
            if (progress.CANCEL()) {
                caption = QStringLiteral("Email Download Interrupted");
                failure = QStringLiteral("Only retrieved %1 emails.").arg(received);
                break;
            }
        }
    }
    progress.ENDDIALOG();
    // `progress` is declared after `pop` and so destroyed before it; `pop` must not keep a pointer
    // to it.
    pop.PROGRESS(nullptr);
    pop.Disconnect();
    pop.Close();
    if (!failure.isEmpty())
        gui::messageBox(failure, caption, gui::Icon::Information, gui::Buttons::Ok);
}

// Attachments with their data in memory, or without a stored path, are passed over. The first
// reason found ends the search.
QString prilohaNemozeOdist(const CEmail &mail)
{
    // A stored mail's attachments go only from the mail store, as the file opened shows it.
    for (const net::Attachment &attachment : mail.attachments)
        if (attachment.data.isEmpty() && !attachment.storedPath.isEmpty()) {
            if (const QString dovod = dovodNeodoslaniaZPosty(attachment.storedPath); !dovod.isEmpty())
                return dovod;
            QString skutocna, preco;
            if (!rt::readFileToSend(attachment.storedPath, rt::maxSentFileBytes, &skutocna, &preco))
                return QStringLiteral("Súbor ") + QDir::toNativeSeparators(attachment.storedPath) + u' ' + preco
                       + QStringLiteral(", neodošle sa.");
            // The path of the file really opened takes the same test as the recorded one, because
            // a link can make the two differ.
            if (const QString dovod = dovodNeodoslaniaZPosty(skutocna); !dovod.isEmpty())
                return dovod;
        }
    return {};
}

// One mail that fails or is declined makes the whole result false, but the others in the list are
// still tried.
bool PRENOSPOSTY::odosli(const QList<int> &records, double totalSize)
{
    EMAILSTORE *mailStore = store_;
    if (records.isEmpty())
        return true;
    if (!mailStore)
        return false;
    dbf::Table &table = mailStore->server();
    // The loop moves the shared cursor; it is put back here once the sending is over.
    const int remembered = table.recordNumber();
    MYSMTP smtp(okno_, nullptr, mailSetting(mailSmtpServer).toString());
    smtp.SecureSMTP = mailSetting(mailSmtpAuth).toBool();
    // The log-on's password was not read without the mail key: every mail stays unsent.
    QString problem = emailChybaKluca();
    if (problem.isEmpty())
        problem = emailStarsiTvar(QStringLiteral("SMTPPASSWD"));
    // A server without authentication needs no password, so a key problem stops the run only when
    // SecureSMTP is on.
    if (smtp.SecureSMTP && !problem.isEmpty()) {
        OZT(QStringLiteral("Zabezpečenie pošty"), problem);
        return false;
    }
    smtp.UserName = mailSetting(mailSmtpName).toString();
    smtp.PassWord = mailSetting(mailSmtpPasswd).toString();
    PROGRESSWINDOW progress(okno_, QStringLiteral("Zasielanie emailu"), QString(), totalSize);
    progress.AVIRESOURCE(QStringLiteral("WebSendAVI"));
    progress.SHOW();
    smtp.PROGRESS(&progress);
    bool result = true;
    const int count = int(records.size());
    for (int i = 1; i <= count; ++i) {
        progress.MESSAGE(QStringLiteral("Zaslanie %1  %2").arg(i).arg(count));
        if (!table.goTo(records.at(i - 1))) {
            result = false;
            continue;
        }
        // GETEMAIL is given no record number: the goTo above chooses the mail.
        CEmail mail = mailStore->GETEMAIL();
        smtp.Email = mail;
        bool sent = false;
        if (const QString dovod = prilohaNemozeOdist(mail); !dovod.isEmpty()) {
            // The store's record names the files; a file it names outside the folders the
            // workstation sends from stays here, and so does the mail.
            OZT(QStringLiteral("Zasielanie emailu"), QStringLiteral("Predmet: ") + mail.subject + u'\n' + dovod);
            result = false;
            continue;
        }
        // A No shows the mail's main fields instead and leaves `sent` false, so the record is not
        // marked.
        if (OZNAMOTAZKA(QStringLiteral("EmailWindowMain - oSmtp:SendMail()"), QStringLiteral("Chceš naozaj poslať ?"))) {
            sent = smtp.SendMail();
        } else {
            OZT(mailSetting(mailSmtpName).toString(),
                QStringLiteral("Predmet:") + mail.subject + u'\n' + QStringLiteral("From:") + mail.fromName + u'\n'
                    + QStringLiteral("Komu:") + (mail.to.isEmpty() ? QString() : mail.to.first()) + u'\n'
                    + QStringLiteral("Email:") + mail.body + u'\n' + QStringLiteral("Haeder:") + mail.mailHeader + u'\n');
        }
        if (!sent) {
            // A mail that did not go stays as it was: unsent, in its box, sent again later.
            result = false;
            continue;
        }
        // The cursor is set again before the writes, since the question and the sending lie
        // between them and the first goTo, and put names no record.
        table.goTo(records.at(i - 1));
        table.put(QStringLiteral("BOXID"), mailStore->APPLYSENTBOXRULES());
        // The header left in smtp.Email after sending is preferred; the loaded one stands in when
        // that is empty.
        table.put(QStringLiteral("E_HEADER"), smtp.Email.mailHeader.isEmpty() ? mail.mailHeader : smtp.Email.mailHeader);
        table.put(QStringLiteral("E_SENT"), true);
        if (!mailStore->commitShown())
            result = false;
    }
    smtp.PROGRESS(nullptr);
    progress.ENDDIALOG();
    table.goTo(remembered);
    if (result) {
        zmena_("BOX02");
        gui::messageBox((count == 1 ? QStringLiteral("Email bol ") : QStringLiteral("Emaily boli "))
                            + QStringLiteral(" úspešne zaslaný"),
                        QStringLiteral("OK..."), gui::Icon::Information, gui::Buttons::Ok, gui::Answer::Ok, okno_);
    } else {
        gui::messageBox(count == 1 ? QStringLiteral("Email nebol úspešne zaslaný") : QStringLiteral("Emaily neboli úspešne zaslané"),
                        QStringLiteral("Error..."), gui::Icon::Information, gui::Buttons::Ok, gui::Answer::Ok, okno_);
    }
    return result;
}

// `total` must not be null, as it is written before anything is tested. The records come in the
// order of the BOXDATE index, and the table stays in that order afterwards.
QList<int> PRENOSPOSTY::neodoslane(double *total)
{
    QList<int> records;
    *total = 0;
    if (!store_)
        return records;
    dbf::Table &table = store_->server();
    table.refresh();
    table.setOrder(QStringLiteral("BOXDATE"));
    table.setScope(QStringLiteral("BOX02"), QStringLiteral("BOX02"));
    for (table.goTop(); !table.eof(); table.skip()) {
        records << table.recordNumber();
        *total += store_->MAILSIZE();
    }
    // With the scope left on, the table's other users would see nothing but BOX02.
    table.clearScope();
    return records;
}
