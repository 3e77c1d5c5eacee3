/*
 * Speaks POP3 over a single channel and turns the server's answers into values or errors. An
 * operation writes one line through command(), readStatus() judges the status line, and where more
 * lines follow readLines() hands them one by one to a callback that builds the result. logOn()
 * connects and settles encryption before the account is named, and the mailbox commands count on
 * it having succeeded. Calls share the channel, so an answer must be read to its end before the
 * next command is written.
 */
#include "platform/net/pop3_client.h"

namespace net {

namespace {

constexpr quint16 pop3Port = 110;
constexpr quint16 pop3sPort = 995;
// Progress is gathered up to this many bytes, so that the handler is not called for every line of
// a mail.
constexpr qint64 reportEvery = 4096;

QString replyText(const QByteArray &line)
{
    return QString::fromUtf8(line).trimmed();
}

} // namespace

Pop3Client::Pop3Client(Endpoint endpoint) : endpoint_(std::move(endpoint)) {}

Pop3Client::~Pop3Client()
{
    abort();
}

void Pop3Client::setStatusHandler(StatusHandler handler)
{
    // The copy comes before the move: in the other order status_ would be filled from a handler
    // already moved away.
    status_ = handler;
    channel_.setStatusHandler(std::move(handler), status::Pop3Waiting);
}

bool Pop3Client::isConnected() const
{
    return channel_.isOpen();
}

// Judges one status line by its prefix. "-ERR" becomes a Server error, which callers treat as a
// plain refusal (offersStls() and logOn() both test for it); a line with neither prefix is a
// Protocol error. The raw line stays in the value in both cases.
Result<QByteArray> Pop3Client::readStatus(const QString &shownCommand)
{
    Result<QByteArray> reply = channel_.readLine();
    if (!reply.ok())
        return reply;
    if (reply.value.startsWith("+OK"))
        return reply;
    const QString text = replyText(reply.value);
    if (reply.value.startsWith("-ERR"))
        reply.error = {ErrorKind::Server, QStringLiteral("The POP3 server refused %1: %2").arg(shownCommand, text),
                       text};
    else
        reply.error = {ErrorKind::Protocol,
                       QStringLiteral("Unexpected reply of the POP3 server to %1: %2").arg(shownCommand, text), text};
    return reply;
}

// shownCommand replaces the command line in error texts; a caller whose line holds a secret must
// pass it, since an empty one quotes the line itself.
Result<QByteArray> Pop3Client::command(const QByteArray &line, const QString &shownCommand)
{
    const QString shown = shownCommand.isEmpty() ? QString::fromUtf8(line) : shownCommand;
    channel_.beginCommand();
    if (Error error = channel_.writeLine(line)) {
        Result<QByteArray> result;
        result.error = error;
        return result;
    }
    return readStatus(shown);
}

Error Pop3Client::readLines(const std::function<void(QByteArrayView)> &take, bool reportBytes)
{
    qint64 unreported = 0;
    qint64 total = 0;
    for (;;) {
        Result<QByteArray> line = channel_.readLine();
        if (!line.ok())
            return line.error;
        // Tested before the extra dot is removed: a mail line holding a single dot arrives as ".."
        // and becomes "." below, without ending the answer.
        if (line.value == ".")
            break;
        // A line the server began with a dot carries one more dot.
        QByteArrayView text(line.value);
        if (text.startsWith('.'))
            text = text.sliced(1);
        // The 2 stands for the CR LF that readMultiLine() puts back, so the bound applies to the
        // size of the finished mail.
        total += text.size() + 2;
        if (total > maxMailBytes) {
            // Not waited for to its end: the connection is closed, the mail stays on the server.
            channel_.close();
            return {ErrorKind::TooLarge,
                    QStringLiteral("The POP3 server %1 sent an answer larger than %2 MB.")
                        .arg(endpoint_.host)
                        .arg(maxMailBytes / (1024 * 1024)),
                    {}};
        }
        take(text);
        if (reportBytes)
            unreported += text.size() + 2;
        // With lines of 70 characters, counted as 72 bytes, the first report comes after 57 lines
        // and says 4104. It gives the bytes since the last report, not a running total.
        if (unreported >= reportEvery) {
            channel_.report(status::Pop3Received, QString::number(unreported));
            unreported = 0;
        }
    }
    if (unreported > 0)
        channel_.report(status::Pop3Received, QString::number(unreported));
    return {};
}

Result<QByteArray> Pop3Client::readMultiLine(bool reportBytes)
{
    Result<QByteArray> result;
    result.error = readLines(
        [&result](QByteArrayView line) {
            result.value.append(line);
            result.value.append("\r\n");
        },
        reportBytes);
    // A mail cut off by an error is dropped, so that a caller cannot take the part received for
    // the whole.
    if (result.error)
        result.value.clear();
    return result;
}

Result<bool> Pop3Client::offersStls()
{
    Result<bool> result;
    const Result<QByteArray> reply = command("CAPA");
    Error error = reply.error;
    if (reply.ok()) {
        // Each line looked at as it comes; the capabilities are no mail the user waits for.
        error = readLines(
            [&result](QByteArrayView line) {
                if (line.trimmed().compare("STLS", Qt::CaseInsensitive) == 0)
                    result.value = true;
            },
            false);
    }
    if (error) {
        // An STLS line seen before the answer broke off does not count.
        result.value = false;
        // A server without CAPA (RFC 1939 only) offers no STLS either.
        if (error.kind != ErrorKind::Server)
            result.error = error;
    }
    return result;
}

Error Pop3Client::connectToServer()
{
    if (Error error = channel_.open(endpoint_, pop3Port, pop3sPort))
        return error;
    // The server speaks first, so the greeting is read before any command; it has the form of a
    // status line.
    Result<QByteArray> greeting = readStatus(QStringLiteral("the connection"));
    if (!greeting.ok()) {
        channel_.close();
        return greeting.error;
    }
    // With StartTls the upgrade is asked for without CAPA, and a refusal ends the connection. With
    // Tls both conditions stay false and no STLS is sent.
    bool upgrade = endpoint_.security == Security::StartTls;
    if (endpoint_.security == Security::None) {
        // A plain connection is upgraded whenever the server offers it; the log-on goes in
        // clear only when the settings allow it.
        const Result<bool> offered = offersStls();
        if (!offered.ok()) {
            channel_.close();
            return offered.error;
        }
        if (!offered.value && !endpoint_.clearTextAllowed) {
            channel_.close();
            return {ErrorKind::ClearText,
                    QStringLiteral("The POP3 server %1 offers no encrypted connection (STLS) and the log-on in "
                                   "clear is not allowed.")
                        .arg(endpoint_.host),
                    {}};
        }
        // Once STLS is offered it is used even where clear text is allowed, and a failed upgrade
        // is returned as an error, not followed by a log-on in clear.
        upgrade = offered.value;
    }
    if (upgrade) {
        Result<QByteArray> stls = command("STLS");
        if (!stls.ok()) {
            channel_.close();
            return stls.error;
        }
        if (Error error = channel_.startTls())
            return error;
    }
    return {};
}

Error Pop3Client::logOn(const QString &account, const QString &password)
{
    // Checked before connecting: each value becomes part of one command line, and a line break
    // inside it would start a second command.
    if (account.contains(u'\r') || account.contains(u'\n') || password.contains(u'\r') || password.contains(u'\n'))
        return {
            ErrorKind::Authentication, QStringLiteral("The account name or the password contains a line break."), {}};
    if (!channel_.isOpen()) {
        if (Error error = connectToServer())
            return error;
    }
    Result<QByteArray> user = command("USER " + account.toUtf8());
    if (user.ok()) {
        // The password is never shown: the command is named, not quoted.
        user = command("PASS " + password.toUtf8(), QStringLiteral("the password"));
    }
    // Only a refusal by the server becomes an Authentication error; a time-out or a dropped
    // connection keeps its own kind. The connection is not closed here, so another logOn() can go
    // straight to USER.
    if (!user.ok() && user.error.kind == ErrorKind::Server) {
        QString reply = user.error.serverReply;
        // A server may repeat the password in its reply. An empty one is skipped because replacing
        // an empty string would insert the stars between all characters.
        if (!password.isEmpty())
            reply.replace(password, QStringLiteral("***"));
        return {ErrorKind::Authentication,
                QStringLiteral("The POP3 server refused the log-on of %1: %2").arg(account, reply), reply};
    }
    return user.error;
}

Result<Pop3Stat> Pop3Client::stat()
{
    Result<Pop3Stat> result;
    Result<QByteArray> reply = command("STAT");
    if (!reply.ok()) {
        result.error = reply.error;
        return result;
    }
    // "+OK 3 12000" splits into three words and gives count 3 and bytes 12000; words after these
    // are ignored. With fewer than three words both flags stay false and the reply is a Protocol
    // error.
    const QList<QByteArray> parts = reply.value.simplified().split(' ');
    bool countOk = false, bytesOk = false;
    if (parts.size() >= 3) {
        result.value.count = parts[1].toInt(&countOk);
        result.value.bytes = parts[2].toLongLong(&bytesOk);
    }
    if (!countOk || !bytesOk)
        result.error = {ErrorKind::Protocol,
                        QStringLiteral("Unexpected reply of the POP3 server to STAT: %1").arg(replyText(reply.value)),
                        replyText(reply.value)};
    return result;
}

Result<QByteArray> Pop3Client::multiLineCommand(const QByteArray &line)
{
    Result<QByteArray> reply = command(line);
    // After a refusal no lines follow, and waiting for the closing dot would last until the
    // time-out.
    return reply.ok() ? readMultiLine() : reply;
}

Error Pop3Client::listing(const QByteArray &verb, const std::function<void(int, QByteArrayView)> &take)
{
    const Result<QByteArray> reply = command(verb);
    if (!reply.ok())
        return reply.error;
    return readLines([&take](QByteArrayView line) {
        // The first two words of the line, read where they lie.
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
        qsizetype at = 0;
        // Each call skips blanks and returns the next word, so "2  340 x" yields "2", then "340",
        // and the rest is not looked at. At the end of the line it returns an empty view. The
        // views point into the line and hold only while take runs.
        const auto word = [&] {
            while (at < line.size() && blank(line[at]))
                ++at;
            const qsizetype from = at;
            while (at < line.size() && !blank(line[at]))
                ++at;
            return line.sliced(from, at - from);
        };
        const QByteArrayView first = word();
        const QByteArrayView second = word();
        if (second.isEmpty())
            return;
        bool numberOk = false;
        const int number = first.toInt(&numberOk);
        if (numberOk)
            take(number, second);
    });
}

Result<QList<Pop3ListEntry>> Pop3Client::list()
{
    Result<QList<Pop3ListEntry>> result;
    result.error = listing("LIST", [&result](int number, QByteArrayView size) {
        bool sizeOk = false;
        const qint64 bytes = size.toLongLong(&sizeOk);
        // An entry whose size does not read as a number is left out and the listing goes on.
        if (sizeOk)
            result.value.append(Pop3ListEntry{number, bytes});
    });
    if (result.error)
        result.value.clear();
    return result;
}

Result<Pop3UidList> Pop3Client::uidl()
{
    Result<Pop3UidList> result;
    result.error = listing("UIDL", [&result](int number, QByteArrayView uid) { result.value.append(number, uid); });
    // As in list(), a broken answer gives an empty list, so that missing entries are not mistaken
    // for mails gone from the server.
    if (result.error)
        result.value = Pop3UidList();
    return result;
}

Result<QByteArray> Pop3Client::top(int number, int lines)
{
    // A negative line count is sent as 0, which asks for the header alone.
    return multiLineCommand("TOP " + QByteArray::number(number) + ' ' + QByteArray::number(qMax(0, lines)));
}

Result<QByteArray> Pop3Client::retrieve(int number)
{
    return multiLineCommand("RETR " + QByteArray::number(number));
}

Error Pop3Client::remove(int number)
{
    return command("DELE " + QByteArray::number(number)).error;
}

Error Pop3Client::quit()
{
    // Quitting without a connection counts as success.
    if (!channel_.isOpen())
        return {};
    Result<QByteArray> reply = command("QUIT");
    // Closed whatever the reply was; a failure of QUIT is still returned, since the marked mails
    // may then not have been deleted.
    channel_.close();
    return reply.error;
}

void Pop3Client::abort()
{
    channel_.close();
}

} // namespace net
