#include "mail/MyPop.h"

#include "core/Funkcie.h"
#include "core/PomocneSluzby.h"
#include "core/UTILITY.h"
#include "mail/EmailConfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

InternetStatusOwner *statusOwner(QObject *owner)
{
    return dynamic_cast<InternetStatusOwner *>(owner);
}

// The number a status text carries; 0 for a text that is not a number.
qint64 bytesOf(const QString &text)
{
    bool ok = false;
    const qint64 bytes = text.trimmed().toLongLong(&ok);
    return ok ? bytes : 0;
}

// Says why a server that would take the password or the mail only in clear was left.
void showClearTextRefused(const net::Error &error, const QString &host)
{
    if (error.kind != net::ErrorKind::ClearText)
        return;
    OZT(QStringLiteral("Zabezpečenie pošty"),
        QStringLiteral("Server pošty %1 neponúka šifrované spojenie.\n"
                       "Heslo ani pošta sa neposielajú nešifrovane, kým to nedovolí nastavenie %2 (ano).")
            .arg(host, QStringLiteral("EMAIL_BEZ_SIFROVANIA")));
}

} // namespace

QString mailServerProblem(const net::Endpoint &endpoint, bool sending)
{
    // The port the client connects to: the one given, or the protocol's usual one for the
    // security chosen. "host" alone in the list names the protocol's standard ports.
    const bool tls = endpoint.security == net::Security::Tls;
    const int port = endpoint.port > 0 ? endpoint.port : sending ? (tls ? 465 : 25) : (tls ? 995 : 110);
    const bool named = sending ? hostVZozname(QStringLiteral("EMAIL_SERVERY"), endpoint.host, port, {25, 465, 587})
                               : hostVZozname(QStringLiteral("EMAIL_SERVERY"), endpoint.host, port, {110, 995});
    if (named)
        return {};
    return problemZoznamu(QStringLiteral("EMAIL_SERVERY"), endpoint.host, port,
                          sending ? std::initializer_list<int>{25, 465, 587} : std::initializer_list<int>{110, 995},
                          QStringLiteral("prihlásenie, heslo ani pošta"));
}

bool mailClearTextAllowed()
{
    // The workstation's own INI only: a row of the office database does not lower it.
    return jeAno(nastavenieStanice(QStringLiteral("EMAIL_BEZ_SIFROVANIA")));
}

net::Endpoint mailEndpoint(const QString &server, int timeoutMs)
{
    net::Endpoint endpoint;
    QString host = server.trimmed();
    // "host:port", "[IPv6 address]:port" or "[IPv6 address]"; an IPv6 address without
    // brackets has no port. A port that does not read leaves the name as it stands.
    QString name = host;
    QString port;
    bool portGiven = false;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close > 0 && (close + 1 == host.size() || host.at(close + 1) == u':')) {
            name = host.mid(1, close - 1);
            portGiven = close + 1 < host.size();
            port = host.mid(close + 2);
        }
    } else if (host.count(u':') == 1 && host.indexOf(u':') > 0) {
        name = host.section(u':', 0, 0);
        port = host.section(u':', 1);
        portGiven = true;
    }
    bool ok = true;
    const int number = portGiven ? port.toInt(&ok) : 0;
    if (ok && portGiven && number > 0 && number < 65536)
        endpoint.port = quint16(number);
    if (ok && (!portGiven || (number > 0 && number < 65536)))
        host = name;
    endpoint.host = host;
    endpoint.security = endpoint.port == 995 || endpoint.port == 465 ? net::Security::Tls
                        : endpoint.port == 587                       ? net::Security::StartTls
                                                                     : net::Security::None;
    endpoint.timeoutMs = timeoutMs;
    endpoint.clearTextAllowed = mailClearTextAllowed();
    return endpoint;
}

MYPOP::MYPOP(QObject *owner, const QString &server, int port, int security, int timeoutMs)
    : owner_(statusOwner(owner)), ownerObject_(owner_ ? owner : nullptr)
{
    net::Endpoint endpoint = mailEndpoint(server, timeoutMs > 0 ? timeoutMs : 30000);
    if (port > 0)
        endpoint.port = quint16(port);
    if (security >= 0)
        endpoint.security = net::Security(security);
    client_.setEndpoint(endpoint);
    client_.setStatusHandler([this](int code, const QString &text) { return INTERNETSTATUS(code, text); });
}

MYPOP::~MYPOP()
{
    client_.abort();
}

bool MYPOP::INTERNETSTATUS(int code, const QString &text)
{
    if (owner_ && ownerObject_)
        owner_->INTERNETSTATUS(code, text);
    if (!progress_)
        return true;
    if (code == net::status::Pop3Received) {
        if (countBytes_)
            progress_->STEPIT(bytesOf(text));
        return true;
    }
    if (code == net::status::Pop3Waiting) {
        QCoreApplication::processEvents();
        return !progress_->CANCEL();
    }
    return true;
}

bool MYPOP::check(const net::Error &error)
{
    error_ = error;
    return !error.isError();
}

bool MYPOP::LogOn(const QString &account, const QString &password)
{
    // The settings' password was not read without the mail key: no log-on with an empty one.
    QString problem = emailChybaKluca();
    if (problem.isEmpty())
        problem = emailStarsiTvar(QStringLiteral("PASSWORD"));
    if (!problem.isEmpty()) {
        OZT(QStringLiteral("Zabezpečenie pošty"), problem);
        error_ = net::Error{net::ErrorKind::Authentication, problem, {}};
        return false;
    }
    // The server comes from the office database: the workstation's own list says whether the
    // account and its password may go to it.
    problem = mailServerProblem(client_.endpoint(), false);
    if (!problem.isEmpty()) {
        OZT(QStringLiteral("Zabezpečenie pošty"), problem);
        error_ = net::Error{net::ErrorKind::Authentication, problem, {}};
        return false;
    }
    if (check(client_.logOn(account, password)))
        return true;
    showClearTextRefused(error_, client_.endpoint().host);
    return false;
}

bool MYPOP::GetStatus()
{
    const net::Result<net::Pop3Stat> stat = client_.stat();
    if (!check(stat.error))
        return false;
    mailCount_ = stat.value.count;
    totalBytes_ = stat.value.bytes;
    return true;
}

bool MYPOP::read(const QByteArray &raw, CEmail *mail)
{
    // Asked every few thousand lines and after each part; the window is painted and its
    // Cancel heard a few times a second, not at every ask.
    net::Message::ParseRun run;
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    run.goOn = [this, &sinceEvents] {
        if (!progress_ || sinceEvents.elapsed() < 50)
            return true;
        QCoreApplication::processEvents();
        sinceEvents.restart();
        return !progress_->CANCEL();
    };
    *mail = CEmail::parse(raw, &run);
    if (run.stopped) {
        *mail = CEmail();
        error_ = net::Error{net::ErrorKind::Cancelled, QStringLiteral("The download was cancelled."), {}};
        return false;
    }
    return true;
}

bool MYPOP::GetMail(int number)
{
    const net::Result<QByteArray> raw = client_.retrieve(number);
    if (!check(raw.error))
        return false;
    // The mail stays on the server when Cancel stopped its reading.
    CEmail mail;
    if (!read(raw.value, &mail))
        return false;
    email_ = std::move(mail);
    return true;
}

bool MYPOP::DeleteMail(int number)
{
    return check(client_.remove(number));
}

QList<net::Pop3ListEntry> MYPOP::GetList()
{
    const net::Result<QList<net::Pop3ListEntry>> list = client_.list();
    check(list.error);
    return list.value;
}

CEmail MYPOP::GetMailTop(int number)
{
    const net::Result<QByteArray> top = client_.top(number, 0);
    if (!check(top.error))
        return CEmail();
    CEmail header;
    read(top.value, &header);
    return header;
}

net::Pop3UidList MYPOP::GetListIDs()
{
    const net::Result<net::Pop3UidList> ids = client_.uidl();
    check(ids.error);
    return ids.value;
}

void MYPOP::Disconnect()
{
    if (client_.isConnected())
        check(client_.quit());
}

void MYPOP::Close()
{
    client_.abort();
}

MYSMTP::MYSMTP(QObject *owner, const CEmail *mail, const QString &server, int port)
    : owner_(statusOwner(owner)), ownerObject_(owner_ ? owner : nullptr), server_(server), port_(port)
{
    if (mail)
        Email = *mail;
    MailApplication = QStringLiteral("Email Sample - Objednavky");
}

bool MYSMTP::INTERNETSTATUS(int code, const QString &text)
{
    bool answer = false;
    if (owner_ && ownerObject_)
        answer = owner_->INTERNETSTATUS(code, text);
    if (code == net::status::SmtpSent) {
        if (progress_)
            progress_->STEPIT(bytesOf(text));
        return answer;
    }
    if (code == net::status::SmtpWaiting) {
        QCoreApplication::processEvents();
        return progress_ ? !progress_->CANCEL() : true;
    }
    return answer;
}

bool MYSMTP::SendMail()
{
    net::SmtpSettings settings;
    settings.endpoint = mailEndpoint(server_, TimeOut);
    if (port_ > 0)
        settings.endpoint.port = quint16(port_);
    settings.authenticate = SecureSMTP;
    settings.userName = UserName;
    settings.password = PassWord;
    const QString sender = Email.fromAddress.trimmed();
    settings.helloName = sender.contains(u'@') ? sender.section(u'@', 1) : QString();
    QString problem = mailServerProblem(settings.endpoint, true);
    // A log-on's password that was not read (no key, another key, an older form) is not sent
    // empty in its place.
    if (problem.isEmpty() && SecureSMTP)
        problem = emailChybaKluca();
    if (problem.isEmpty() && SecureSMTP)
        problem = emailStarsiTvar(QStringLiteral("SMTPPASSWD"));
    if (!problem.isEmpty()) {
        OZT(QStringLiteral("Zabezpečenie pošty"), problem);
        error_ = net::Error{net::ErrorKind::Authentication, problem, {}};
        return false;
    }
    net::SmtpClient client(settings);
    client.setStatusHandler([this](int code, const QString &text) { return INTERNETSTATUS(code, text); });
    CEmail mail = Email;
    mail.mailer = MailApplication;
    error_ = client.send(mail);
    showClearTextRefused(error_, settings.endpoint.host);
    return !error_.isError();
}
