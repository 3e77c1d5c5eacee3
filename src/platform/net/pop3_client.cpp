#include "platform/net/pop3_client.h"

namespace net {

namespace {

constexpr quint16 pop3Port = 110;
constexpr quint16 pop3sPort = 995;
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
    status_ = handler;
    channel_.setStatusHandler(std::move(handler), status::Pop3Waiting);
}

bool Pop3Client::isConnected() const
{
    return channel_.isOpen();
}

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

Result<QByteArray> Pop3Client::readMultiLine(bool reportBytes)
{
    Result<QByteArray> result;
    qint64 unreported = 0;
    for (;;) {
        Result<QByteArray> line = channel_.readLine();
        if (!line.ok()) {
            result.error = line.error;
            return result;
        }
        if (line.value == ".")
            break;
        // A line the server began with a dot carries one more dot.
        if (line.value.startsWith('.'))
            line.value.remove(0, 1);
        if (result.value.size() + line.value.size() + 2 > maxMailBytes) {
            // Not waited for to its end: the connection is closed, the mail stays on the server.
            channel_.close();
            result.error = {ErrorKind::TooLarge,
                            QStringLiteral("The POP3 server %1 sent an answer larger than %2 MB.")
                                .arg(endpoint_.host)
                                .arg(maxMailBytes / (1024 * 1024)),
                            {}};
            result.value.clear();
            return result;
        }
        result.value += line.value;
        result.value += "\r\n";
        if (reportBytes)
            unreported += line.value.size() + 2;
        if (unreported >= reportEvery) {
            channel_.report(status::Pop3Received, QString::number(unreported));
            unreported = 0;
        }
    }
    if (unreported > 0)
        channel_.report(status::Pop3Received, QString::number(unreported));
    return result;
}

Result<bool> Pop3Client::offersStls()
{
    Result<bool> result;
    Result<QByteArray> reply = command("CAPA");
    if (reply.ok())
        reply = readMultiLine(false); // the capabilities are no mail the user waits for
    if (!reply.ok()) {
        // A server without CAPA (RFC 1939 only) offers no STLS either.
        if (reply.error.kind != ErrorKind::Server)
            result.error = reply.error;
        return result;
    }
    for (const QByteArray &line : reply.value.split('\n')) {
        if (line.trimmed().toUpper() == "STLS")
            result.value = true;
    }
    return result;
}

Error Pop3Client::connectToServer()
{
    if (Error error = channel_.open(endpoint_, pop3Port, pop3sPort))
        return error;
    Result<QByteArray> greeting = readStatus(QStringLiteral("the connection"));
    if (!greeting.ok()) {
        channel_.close();
        return greeting.error;
    }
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
    if (!user.ok() && user.error.kind == ErrorKind::Server) {
        QString reply = user.error.serverReply;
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
    return reply.ok() ? readMultiLine() : reply;
}

Result<QList<std::pair<int, QByteArray>>> Pop3Client::listing(const QByteArray &verb)
{
    Result<QList<std::pair<int, QByteArray>>> result;
    const Result<QByteArray> reply = multiLineCommand(verb);
    if (!reply.ok()) {
        result.error = reply.error;
        return result;
    }
    for (const QByteArray &line : reply.value.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        bool numberOk = false;
        const int number = parts[0].toInt(&numberOk);
        if (numberOk)
            result.value.append({number, parts[1]});
    }
    return result;
}

Result<QList<Pop3ListEntry>> Pop3Client::list()
{
    const Result<QList<std::pair<int, QByteArray>>> lines = listing("LIST");
    Result<QList<Pop3ListEntry>> result;
    result.error = lines.error;
    for (const auto &[number, size] : lines.value) {
        bool sizeOk = false;
        const qint64 bytes = size.toLongLong(&sizeOk);
        if (sizeOk)
            result.value.append(Pop3ListEntry{number, bytes});
    }
    return result;
}

Result<QList<Pop3UidEntry>> Pop3Client::uidl()
{
    const Result<QList<std::pair<int, QByteArray>>> lines = listing("UIDL");
    Result<QList<Pop3UidEntry>> result;
    result.error = lines.error;
    for (const auto &[number, uid] : lines.value)
        result.value.append(Pop3UidEntry{number, QString::fromLatin1(uid)});
    return result;
}

Result<QByteArray> Pop3Client::top(int number, int lines)
{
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
    if (!channel_.isOpen())
        return {};
    Result<QByteArray> reply = command("QUIT");
    channel_.close();
    return reply.error;
}

void Pop3Client::abort()
{
    channel_.close();
}

} // namespace net
