#pragma once

// The mail client's start-up hooks, its settings row EmailConfig with the process-wide
// settings array (core's G_MAIL_SETTINGS), and its own small SQL functions. The mail
// client's process-wide values are core's (core/Posta.h).

#include "mail/Posta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace sql {
class Connection;
class Select;
} // namespace sql
namespace net {
class Dialer;
}
class CONTAINER;
class MYSTORAGE;
class EMAILSTORE;

// Item n (from 1) of G_MAIL_SETTINGS; an empty value when there is none.
QVariant mailSetting(int item);

// Settings item numbers.
enum MailSettingItem {
    mailAddress = 1,
    mailSmtpServer,
    mailPopServer,
    mailFullname,
    mailAccount,
    mailPassword,
    mailAttachPath,
    mailHeaders,
    mailDeleteMail,
    mailDelay,
    mailSmtpAuth,
    mailSmtpName,
    mailSmtpPasswd,
    mailStartInbox,
};

// The process-wide objects G_MAIL_WINDOWS, G_MAIL_ATTACHMENT_STORE and G_MAIL_DIALER;
// null before start-up.
CONTAINER *mailWindows();
MYSTORAGE *mailAttachmentStore();
net::Dialer *mailDialer();

// Start-up: a new settings array of 14 empty items.
void EMAILSETUSERINFO();
// Start-up: the table driver of the whole process. Tables here always open with what
// they need, and the mail store hides deleted records itself, so nothing is left to set.
void EMAILINITIALISEAPPLICATION();
// The whole start-up of the mail client in its order: the two hooks, then the window
// register, the attachment store and the dial-up object.
void emailStartup();
// The dial-up object's owner notification (codes 1, 2, 5 ask the user; others give true).
bool emailNotify(int code, net::Dialer *dialer);

// Reads the settings row into G_MAIL_SETTINGS; creates the table with a default row when
// it cannot be read and the user agrees. True when the array now holds the row.
bool GETEMAILCONFIG();
// The executed select standing on its first row, or nothing after a failure (shown).
std::unique_ptr<sql::Select> EMAILSQLSEL(const QString &statement);
// Runs a statement on the write connection; neither commits nor rolls back.
bool EMAILSTMTEXEC(const QString &statement, bool showErrors = true);
// True when the commit went through (a refused one is shown).
bool EMAILCOMMIT();
void EMAILROLLBACK();

// The key of the stored mail passwords: the workstation's setting KLUC_EMAIL (see
// klucHesiel). Empty when it holds none.
QString emailKluc();
// The message for the user when no mail key is set or it is not the office's (the stored mail
// passwords cannot be read or written); empty when they can.
QString emailChybaKluca();
// The message for the user when the settings row's password of the column ("PASSWORD",
// "SMTPPASSWD") is in an older form while the office already keeps its key's check record:
// such a value is refused, never read or sent (core/KlucHesiel.h). Empty otherwise.
QString emailStarsiTvar(const QString &column);
// A password of the column as the table keeps it (trimmed, sealed for its column under the
// key; an empty one stays empty) and back, both as core/KlucHesiel.h seals every stored
// password. Both give an empty text when no key is set or it is not the office's, and a
// sealed form that does not open gives one too.
QString emailZasifruj(const QString &column, const QString &password);
// The older seals of the row (olderSeals) tell a key that is not the office's while the
// office has no record of its key.
QString emailOdsifruj(const QString &column, const QString &stored, const QStringList &olderSeals = {});
// The width of the password columns, which a sealed password needs.
constexpr int sirkaHesla = 200;
// Widens the password columns of an older office's table (char(20)) so that a sealed password
// fits; true when they are wide enough.
bool emailSirokeHesla();

// Hands the mail client's start-up and the drop of its objects to core's registry
// (registrujSubsystemy calls it).
void registrujEmail();
