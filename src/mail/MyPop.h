#pragma once

// MYPOP and MYSMTP: the client's POP3 and SMTP connections, one per transfer command. They
// forward every transfer status to their owner, advance the progress window with the
// bytes transferred and let its Cancel button stop the transfer.

#include "mail/EmailStore.h"
#include "platform/net/pop3_client.h"
#include "platform/net/smtp_client.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// An owner that wants to see the transfer status (the mailbox window).
class InternetStatusOwner
{
public:
    virtual ~InternetStatusOwner() = default;
    virtual bool INTERNETSTATUS(int code, const QString &text) = 0;
};

// What the transfer clients use of the progress window (PROGRESSWINDOW).
class ProgressTarget
{
public:
    virtual ~ProgressTarget() = default;
    virtual void STEPIT(qint64 bytes) = 0;
    virtual bool CANCEL() const = 0;
};

// A server setting "host" or "host:port": the port chooses the security (995 and 465
// implicit TLS, 587 STARTTLS), the protocol's usual port otherwise. On the usual port the
// connection is upgraded whenever the server offers it; a server that offers no upgrade
// is refused (with a message) unless mailClearTextAllowed().
net::Endpoint mailEndpoint(const QString &server, int timeoutMs);
// The setting EMAIL_BEZ_SIFROVANIA of the workstation's INI (objednavky.ini, or PARAMEUR.INI
// when started with uziv.ini; never the office database) is "ano": the log-on and the mail
// may go in clear to a server that offers no encryption. Off when unset.
bool mailClearTextAllowed();
// Why the mail of this workstation may not go to the server (log-on and receiving, or with
// `sending` sending): the server comes from the office database, and only one that the
// workstation's own setting EMAIL_SERVERY names is reached ("host:port" for that port, "host"
// for the protocol's standard ports: 110 and 995 to receive, 25, 465 and 587 to send). Without
// the setting no server is reached, this computer included, and the message says so. Empty
// when it may.
QString mailServerProblem(const net::Endpoint &endpoint, bool sending);

class MYPOP
{
public:
    // The owner is kept only when it has INTERNETSTATUS. The further values are those of
    // the platform client: port (0 = by the server setting), security and time-out in
    // milliseconds (0 = 30 s).
    MYPOP(QObject *owner, const QString &server, int port = 0, int security = -1, int timeoutMs = 0);
    ~MYPOP();

    // The progress window whose Cancel stops the transfer at any wait, the log-on included;
    // `countBytes`: its bar advances with the bytes of the mails received.
    void PROGRESS(ProgressTarget *window, bool countBytes = true)
    {
        progress_ = window;
        countBytes_ = countBytes;
    }
    bool INTERNETSTATUS(int code, const QString &text);

    // The operations of the platform's POP3 client.
    bool LogOn(const QString &account, const QString &password);
    bool GetStatus();
    int MailCount() const { return mailCount_; }
    qint64 TotalBytes() const { return totalBytes_; }
    bool GetMail(int number);
    CEmail &Email() { return email_; }
    bool DeleteMail(int number);
    // Sizes of the mails by number (LIST).
    QList<net::Pop3ListEntry> GetList();
    // The header of mail n as a mail object (TOP n 0); an empty mail after a failure.
    CEmail GetMailTop(int number);
    net::Pop3UidList GetListIDs();
    // QUIT: the mails marked for deletion are removed.
    void Disconnect();
    void Close();
    // What went wrong last; never holds a password.
    const net::Error &LastError() const { return error_; }
    QString ErrorDescription() const { return error_.text; }

private:
    bool check(const net::Error &error);
    // Reads a received mail (or its header) in the window's thread: between its parts, and
    // within a long part or header, the window is painted and its Cancel heard. False, with
    // the error, when Cancel stopped it.
    bool read(const QByteArray &raw, CEmail *mail);

    InternetStatusOwner *owner_ = nullptr;
    QPointer<QObject> ownerObject_;
    ProgressTarget *progress_ = nullptr;
    bool countBytes_ = true;
    net::Pop3Client client_;
    net::Error error_;
    int mailCount_ = 0;
    qint64 totalBytes_ = 0;
    CEmail email_;
};

class MYSMTP
{
public:
    // The mail may be null; the further value is the port (0 = by the server setting).
    MYSMTP(QObject *owner, const CEmail *mail, const QString &server, int port = 0);

    void PROGRESS(ProgressTarget *window) { progress_ = window; }
    bool INTERNETSTATUS(int code, const QString &text);

    // Settings of the platform's SMTP client.
    bool SecureSMTP = false; // the server wants a log-on
    QString UserName;
    QString PassWord;
    int TimeOut = 5000; // milliseconds for one reply
    QString MailApplication;
    CEmail Email;

    // Sends Email to its recipients; false after a failure (LastError()).
    bool SendMail();
    const net::Error &LastError() const { return error_; }
    QString ErrorDescription() const { return error_.text; }

private:
    InternetStatusOwner *owner_ = nullptr;
    QPointer<QObject> ownerObject_;
    ProgressTarget *progress_ = nullptr;
    QString server_;
    int port_ = 0;
    net::Error error_;
};
