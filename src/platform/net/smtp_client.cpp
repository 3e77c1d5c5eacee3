/*
 * Sends one mail over SMTP in a connection opened for it and closed afterwards. The public send()
 * calls gather the recipients and the message bytes, and Session::run() takes them through the
 * dialogue: greeting, EHLO, encryption, log-on, sender and recipients, then the text. Each step
 * needs the one before it, so the first error ends the run and is returned as a value. Replies are
 * read by read() and judged by their first digit in command(), while the EHLO reply is kept to
 * decide on encryption and the log-on method.
 */
#include "platform/net/smtp_client.h"

#include "platform/net/channel.h"
#include "platform/net/message.h"

namespace net {

namespace {

constexpr quint16 smtpPort = 25;
constexpr quint16 smtpsPort = 465;
constexpr qint64 chunkSize = 4096;

// One whole reply, whose continuation lines are gathered under a single code. text() joins them
// into one line for error messages, such as "550 No such user".
struct Reply {
    int code = 0;
    QList<QByteArray> lines; // the texts after the code
    QString text() const
    {
        QStringList parts;
        for (const QByteArray &line : lines)
            parts << QString::fromUtf8(line).trimmed();
        return QString::number(code) + u' ' + parts.join(u' ');
    }
};

class Session
{
public:
    // The most lines of one reply (a reply's line is bounded by the channel).
    static constexpr int maxReplyLines = 100;

    // The settings are held by reference, so they must outlive the session.
    Session(const SmtpSettings &settings, const StatusHandler &status) : settings_(settings)
    {
        channel_.setStatusHandler(status, status::SmtpWaiting);
    }

    // Gathers lines until one has no '-' after its code. "250-SIZE 1000" gives code 250 and the
    // text "SIZE 1000" and reading goes on; "250 OK" ends the reply, and so does a bare "250",
    // whose text is empty. When the codes differ, that of the last line stands.
    Result<Reply> read()
    {
        Result<Reply> result;
        for (;;) {
            Result<QByteArray> line = channel_.readLine();
            if (!line.ok()) {
                result.error = line.error;
                return result;
            }
            bool ok = false;
            const int code = line.value.left(3).toInt(&ok);
            if (!ok || line.value.size() < 3) {
                result.error = {
                    ErrorKind::Protocol,
                    QStringLiteral("Unexpected reply of the SMTP server: %1").arg(QString::fromUtf8(line.value)),
                    QString::fromUtf8(line.value)};
                return result;
            }
            result.value.code = code;
            // Tested before the line is added: 100 lines are accepted, and the 101st closes the
            // connection, because the rest of the reply would otherwise be read as the answer to a
            // later command.
            if (result.value.lines.size() >= maxReplyLines) {
                channel_.close();
                result.error = {ErrorKind::TooLarge,
                                QStringLiteral("The SMTP server sent a reply of more than %1 lines.").arg(maxReplyLines),
                                {}};
                return result;
            }
            result.value.lines.append(line.value.mid(4));
            if (line.value.size() == 3 || line.value.at(3) != '-')
                return result;
        }
    }

    // Sends a command and expects a reply of the given class (2 = 2xx, 3 = 3xx).
    Result<Reply> command(const QByteArray &line, int expectedClass, const QString &shown)
    {
        Result<Reply> result;
        channel_.beginCommand();
        if (Error error = channel_.writeLine(line)) {
            result.error = error;
            return result;
        }
        result = read();
        // Whole-number division leaves the class: 250 gives 2 and 354 gives 3. A code of another
        // class is a Server error even when it is not a failure code, as the dialogue could not go
        // on from it.
        if (result.ok() && result.value.code / 100 != expectedClass) {
            const QString text = result.value.text();
            result.error = {ErrorKind::Server, QStringLiteral("The SMTP server refused %1: %2").arg(shown, text), text};
        }
        return result;
    }

    // Falls back to HELO only when the server refuses EHLO; after a time-out or a lost connection
    // a second command would be pointless.
    Result<Reply> hello()
    {
        const QByteArray name = settings_.helloName.isEmpty() ? QByteArray("localhost") : settings_.helloName.toUtf8();
        Result<Reply> reply = command("EHLO " + name, 2, QStringLiteral("EHLO"));
        if (!reply.ok() && reply.error.kind == ErrorKind::Server)
            reply = command("HELO " + name, 2, QStringLiteral("HELO"));
        return reply;
    }

    // Looks for a keyword at the start of a line of the EHLO reply and, when an argument is given,
    // for that word anywhere in the same line. "AUTH LOGIN PLAIN" thus offers AUTH with PLAIN. The
    // line is put in upper case, so keyword and argument must be passed in upper case.
    static bool offers(const Reply &ehlo, const QByteArray &keyword, const QByteArray &argument = {})
    {
        for (const QByteArray &line : ehlo.lines) {
            const QList<QByteArray> words = line.toUpper().simplified().split(' ');
            if (words.isEmpty() || (words.first() != keyword && words.first() != keyword + '='))
                continue;
            if (argument.isEmpty() || words.contains(argument))
                return true;
        }
        return false;
    }

    Error authenticate(const Reply &ehlo)
    {
        const QByteArray user = settings_.userName.toUtf8();
        const QByteArray password = settings_.password.toUtf8();
        Result<Reply> reply;
        // PLAIN is preferred, and is also tried when the server names neither method; LOGIN is
        // used only when it is offered and PLAIN is not.
        if (offers(ehlo, "AUTH", "PLAIN") || !offers(ehlo, "AUTH", "LOGIN")) {
            // The token is a zero byte, the user, a zero byte and the password: user "u" and
            // password "p" give "AHUAcA==". The first zero byte is built by count, as a QByteArray
            // made from the literal would be empty.
            const QByteArray token = QByteArray(QByteArray(1, '\0') + user + '\0' + password).toBase64();
            reply = command("AUTH PLAIN " + token, 2, QStringLiteral("the log-on"));
        } else {
            // LOGIN takes three steps: the server answers the command and the user name with 3xx
            // and the password with 2xx. Each step is sent only if the one before was accepted.
            reply = command("AUTH LOGIN", 3, QStringLiteral("the log-on"));
            if (reply.ok())
                reply = command(user.toBase64(), 3, QStringLiteral("the log-on"));
            if (reply.ok())
                reply = command(password.toBase64(), 2, QStringLiteral("the log-on"));
        }
        if (!reply.ok() && reply.error.kind == ErrorKind::Server) {
            QString text = reply.error.serverReply;
            // Hides the password if the server repeats it; an empty one is skipped, since
            // replacing an empty string would put stars between all characters.
            if (!settings_.password.isEmpty())
                text.replace(settings_.password, QStringLiteral("***"));
            return {ErrorKind::Authentication,
                    QStringLiteral("The SMTP server refused the log-on of %1: %2").arg(settings_.userName, text), text};
        }
        return reply.error;
    }

    // Sends the text after DATA was accepted. For example "a", LF, ".b" goes out as "a", CR LF,
    // "..b", CR LF and then the closing dot line. Without the doubled dot, a line of a single dot
    // in the mail would end it early.
    Error sendData(const QByteArray &message)
    {
        // Line ends become CR LF and a line that begins with a dot gets one more.
        QByteArray data;
        // Room for about 2 percent of growth, 1028 bytes for a mail of 1000; a guess that only
        // saves reallocations, as the array grows when it needs more.
        data.reserve(message.size() + message.size() / 50 + 8);
        bool lineStart = true;
        for (qsizetype i = 0; i < message.size(); ++i) {
            const char c = message.at(i);
            if (c == '\r' && i + 1 < message.size() && message.at(i + 1) == '\n')
                continue; // the LF that follows writes the line end
            // A CR without an LF after it counts as a line end too, also as the last byte of the
            // mail.
            if (c == '\n' || c == '\r') {
                data += "\r\n";
                lineStart = true;
                continue;
            }
            if (lineStart && c == '.')
                data += '.';
            data += c;
            lineStart = false;
        }
        // The closing dot must stand on a line of its own, so an unfinished last line is ended
        // first. An empty mail sends the dot line alone.
        if (!lineStart)
            data += "\r\n";
        data += ".\r\n";
        // Begun once for all the chunks and the reply, not for each chunk.
        channel_.beginCommand();
        for (qsizetype at = 0; at < data.size(); at += chunkSize) {
            const QByteArray chunk = data.mid(at, chunkSize);
            if (Error error = channel_.write(chunk))
                return error;
            // Each report gives the size of its own chunk, doubled dots and added line ends
            // included: 10000 bytes are reported as 4096, 4096 and 1808.
            channel_.report(status::SmtpSent, QString::number(chunk.size()));
        }
        Result<Reply> reply = read();
        if (reply.ok() && reply.value.code / 100 != 2) {
            const QString text = reply.value.text();
            reply.error = {ErrorKind::Server, QStringLiteral("The SMTP server refused the mail: %1").arg(text), text};
        }
        return reply.error;
    }

    Error run(const QString &from, const QStringList &recipients, const QByteArray &message)
    {
        if (recipients.isEmpty())
            return {ErrorKind::Protocol, QStringLiteral("The mail has no recipient."), {}};
        // Checked before connecting, since the addresses are placed in command lines, where a line
        // break would start another command.
        for (const QString &address : recipients + QStringList{from, settings_.userName, settings_.password}) {
            if (address.contains(u'\r') || address.contains(u'\n'))
                return {ErrorKind::Protocol,
                        QStringLiteral("An address, user name or password contains a line break."),
                        {}};
        }
        if (Error error = channel_.open(settings_.endpoint, smtpPort, smtpsPort))
            return error;
        Result<Reply> greeting = read();
        // Only 220 will do here, not any 2xx code.
        if (greeting.ok() && greeting.value.code != 220) {
            const QString text = greeting.value.text();
            greeting.error = {ErrorKind::Server, QStringLiteral("The SMTP server refused the connection: %1").arg(text),
                              text};
        }
        if (!greeting.ok())
            return greeting.error;
        Result<Reply> ehlo = hello();
        if (!ehlo.ok())
            return ehlo.error;
        // A plain connection is upgraded whenever the server offers it, so that neither the
        // log-on nor the mail crosses the network in clear; they go in clear only when the
        // settings allow it.
        const bool offered = offers(ehlo.value, "STARTTLS");
        if (settings_.endpoint.security == Security::None && !offered && !settings_.endpoint.clearTextAllowed)
            return {ErrorKind::ClearText,
                    QStringLiteral("The SMTP server %1 offers no encrypted connection (STARTTLS) and sending in "
                                   "clear is not allowed.")
                        .arg(settings_.endpoint.host),
                    {}};
        // With StartTls the command is sent even if the server did not list it, and a refusal ends
        // the run. With Tls neither condition holds, the connection being encrypted from its
        // start.
        if (settings_.endpoint.security == Security::StartTls
            || (settings_.endpoint.security == Security::None && offered)) {
            Result<Reply> start = command("STARTTLS", 2, QStringLiteral("STARTTLS"));
            if (!start.ok())
                return start.error;
            if (Error error = channel_.startTls())
                return error;
            // The server has to be greeted again after the upgrade: what it offered before no
            // longer counts, and many servers offer AUTH only once encrypted. The new reply
            // replaces the old one for authenticate().
            ehlo = hello();
            if (!ehlo.ok())
                return ehlo.error;
        }
        if (settings_.authenticate) {
            if (Error error = authenticate(ehlo.value))
                return error;
        }
        Result<Reply> step = command("MAIL FROM:<" + addressOf(from).toUtf8() + '>', 2, QStringLiteral("the sender"));
        // One refused recipient stops the whole mail: the loop breaks, DATA is not sent and nobody
        // receives it. The refusal left in step is what the caller gets.
        for (const QString &recipient : recipients) {
            if (!step.ok())
                break;
            step = command("RCPT TO:<" + addressOf(recipient).toUtf8() + '>', 2,
                           QStringLiteral("the recipient %1").arg(addressOf(recipient)));
        }
        if (step.ok())
            step = command("DATA", 3, QStringLiteral("DATA"));
        if (!step.ok())
            return step.error;
        if (Error error = sendData(message))
            return error;
        // The mail is taken; a failing QUIT does not undo that.
        command("QUIT", 2, QStringLiteral("QUIT"));
        return {};
    }

    void close() { channel_.close(); }

private:
    const SmtpSettings &settings_;
    detail::Channel channel_;
};

} // namespace

QString addressOf(const QString &mailbox)
{
    const qsizetype open = mailbox.lastIndexOf(u'<');
    const qsizetype close = mailbox.lastIndexOf(u'>');
    if (open >= 0 && close > open)
        return mailbox.mid(open + 1, close - open - 1).trimmed();
    return mailbox.trimmed();
}

SmtpClient::SmtpClient(SmtpSettings settings) : settings_(std::move(settings)) {}

Error SmtpClient::send(const QString &from, const QStringList &recipients, const QByteArray &message)
{
    Session session(settings_, status_);
    Error error = session.run(from, recipients, message);
    // run() returns from many places without closing, so the connection is closed here for all of
    // them.
    session.close();
    return error;
}

Error SmtpClient::send(const Message &message)
{
    QStringList recipients;
    // Blind copies become recipients here, which is the only way they get the mail, as the message
    // text does not name them. Entries without an address are skipped; an address listed twice is
    // passed on twice.
    for (const QStringList *list : {&message.to, &message.cc, &message.bcc}) {
        for (const QString &entry : *list) {
            if (!addressOf(entry).isEmpty())
                recipients << addressOf(entry);
        }
    }
    // Must come before toBytes(), which returns nothing in this case, so that an empty mail would
    // be sent.
    if (const QString problem = message.headerProblem(); !problem.isEmpty())
        return {ErrorKind::Protocol, problem, {}};
    return send(message.fromAddress, recipients, message.toBytes());
}

} // namespace net
