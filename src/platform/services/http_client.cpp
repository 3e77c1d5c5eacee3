/*
 * Sends one JSON request to a configured web service, waits for the answer and sorts the ending
 * into a result value. post takes the call through in order: address and proxy checks, building
 * the request, a local event loop that waits, then the verdict on what came back. The functions
 * around it check addresses, reduce a SQL Server name to a host, and turn files into JSON fields
 * and back to disk. The settings belong to each client, while the waiter that lets a user
 * interrupt a call is one pointer shared by all clients, so it has to be set before the call it
 * should serve.
 */
#include "platform/services/http_client.h"
#include "platform/rt/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <cstring>
#include <utility>

namespace services {

QString displayUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Returns empty text when the address may be used, otherwise the message for the user. post asks
// this before anything else, so a bad address never reaches the network.
QString checkServiceUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Adresa služby nie je zadaná");
    // Strict mode reports malformed text as invalid where the default mode would try to repair it.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address without a scheme, such as "server/api", ends here too. The message goes through
    // displayUrl so that a password typed into the address is not repeated, and shows "?" when
    // nothing printable is left.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QStringLiteral("Neplatná adresa služby: %1").arg(displayUrl(url).isEmpty() ? QStringLiteral("?") : displayUrl(url));
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        return QStringLiteral("Adresa služby %1 musí začínať https:// - prihlasovacie údaje sa posielajú iba "
                              "šifrovaným spojením (http je dovolené len na tomto počítači)")
            .arg(displayUrl(url));
    return QString();
}

// Blank input gives an empty string, a name in no known form gives nullopt, anything else gives
// the host in lower case. For example "tcp:SRV1\Sales,1433" gives "srv1", port 1433 and endpoint
// "sales". The port stays 0 when none is written. Both outputs are optional and mean something
// only when a host is returned, since they may be filled before the host is refused.
std::optional<QString> sqlServerHost(const QString &server, int *port, QString *endpoint)
{
    if (port)
        *port = 0;
    if (endpoint)
        endpoint->clear();
    QString which;
    QString name = server.trimmed();
    if (name.isEmpty())
        return QString();
    static const QRegularExpression protocol(QStringLiteral("^(tcp|np|lpc|admin):"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch prefix = protocol.match(name);
    const QString given = prefix.hasMatch() ? prefix.captured(1).toLower() : QString();
    // Without a prefix the captured length is 0, so the name stays whole.
    name = name.mid(prefix.capturedLength());

    QString host;
    if (name.startsWith(QLatin1String("\\\\"))) {
        // A named pipe: \\host\pipe\name..., the host "." being this computer.
        static const QRegularExpression pipe(QStringLiteral("^\\\\\\\\([^\\\\]+)\\\\pipe(\\\\[A-Za-z0-9_$#.-]+)+$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = pipe.match(name);
        // A pipe goes only with the np: prefix or none; "tcp:\\srv\pipe\sql\query" contradicts
        // itself and is refused.
        if ((!given.isEmpty() && given != QLatin1String("np")) || !m.hasMatch())
            return std::nullopt;
        host = m.captured(1);
        // Takes everything after the host, so \\SRV\pipe\sql\query gives the endpoint
        // "\pipe\sql\query".
        which = name.mid(m.capturedEnd(1)).toLower();
    } else {
        // [host][\instance][,port]; no host before a port is this computer's server.
        static const QRegularExpression form(
            QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^\\\\,\\[\\]]*)(\\\\[A-Za-z0-9_$#-]+)?(,\\s*([0-9]{1,5}))?$"));
        const QRegularExpressionMatch m = form.match(name);
        if (!m.hasMatch())
            return std::nullopt;
        // The pattern admits up to five digits, so 0 and values such as 99999 still have to be
        // excluded here.
        if (m.hasCaptured(4) && (m.captured(4).toInt() < 1 || m.captured(4).toInt() > 65535))
            return std::nullopt;
        host = m.captured(1).trimmed();
        // Drops the leading backslash of the instance; with no instance the text stays empty.
        which = m.captured(2).mid(1).toLower();
        if (port && m.hasCaptured(4))
            *port = m.captured(4).toInt();
        // ",1433" means port 1433 on this computer. An instance without a host, or a bare prefix
        // such as "tcp:", names no server and is refused.
        if (host.isEmpty()) {
            if (!m.hasCaptured(4) || m.hasCaptured(2))
                return std::nullopt;
            if (endpoint)
                *endpoint = given == QLatin1String("admin") ? QStringLiteral("admin:") : QString();
            return QStringLiteral("localhost");
        }
        // QHostAddress does not parse the brackets, so "[::1]" must become "::1" before the
        // address test below.
        if (host.startsWith(u'['))
            host = host.mid(1, host.size() - 2);
    }
    if (endpoint)
        *endpoint = given == QLatin1String("admin") ? QStringLiteral("admin:") + which : which;
    host = host.toLower();
    if (host == QLatin1String(".") || host == QLatin1String("(local)") || host == QLatin1String("(localdb)")
        || host == QLatin1String("localhost"))
        return QStringLiteral("localhost");
    // Writing the parsed address out again gives one spelling per address: "0:0:0:0:0:0:0:1"
    // becomes "::1". A loopback address stays an address here and is not turned into "localhost".
    const QHostAddress address(host);
    if (!address.isNull())
        return address.toString();
    // A DNS or NetBIOS name.
    static const QRegularExpression dnsName(QStringLiteral("^[a-z0-9_]([a-z0-9_-]*[a-z0-9_])?(\\.[a-z0-9_]([a-z0-9_-]*[a-z0-9_])?)*$"));
    // Each dot-separated label must begin and end with a letter, digit or underscore, so "srv-"
    // and "a..b" are refused.
    if (!dnsName.match(host).hasMatch())
        return std::nullopt;
    return host;
}

// JSON cannot hold raw bytes, so the content travels as base64; fileFromJson reads the same two
// fields back.
QJsonObject fileToJson(const FilePayload &file)
{
    return QJsonObject{{QStringLiteral("name"), file.name},
                       {QStringLiteral("data"), QString::fromLatin1(file.data.toBase64())}};
}

// Fills `file` only on success; on failure it keeps its former content. `error` may be null,
// `file` may not.
bool fileFromJson(const QJsonValue &value, FilePayload *file, QString *error)
{
    const QJsonObject object = value.toObject();
    const QString name = object.value(QLatin1String("name")).toString();
    // The name comes from the service and later becomes part of a path. Separators, a colon and
    // the dot names are refused so that it cannot point to another folder or drive.
    const bool bareName = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                          !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                          !name.contains(QLatin1Char(':'));
    if (!value.isObject() || !bareName || !object.value(QLatin1String("data")).isString()) {
        if (error)
            *error = QStringLiteral("Služba vrátila neplatný súbor (chýba meno súboru alebo jeho obsah)");
        return false;
    }
    // By default Qt skips characters that are not base64 and would yield a silently damaged file;
    // this option makes such text a failure instead.
    const auto decoded = QByteArray::fromBase64Encoding(object.value(QLatin1String("data")).toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        if (error)
            *error = QStringLiteral("Služba vrátila neplatný obsah súboru %1").arg(name);
        return false;
    }
    file->name = name;
    file->data = *decoded;
    return true;
}

// Returns the path written, or empty text on failure. The name is cut to its last part again
// because a payload need not have come through fileFromJson.
QString saveFile(const FilePayload &file, const QString &folder, QString *error)
{
    const QString path = QDir(folder).filePath(QFileInfo(file.name).fileName());
    rt::OwnerOnlySaveFile out(path);
    // The order matters: a short write counts as failure and stops before the commit.
    if (!out.open(QIODevice::WriteOnly) || out.write(file.data) != file.data.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("Súbor %1 sa nepodarilo zapísať").arg(QDir::toNativeSeparators(path));
        return QString();
    }
    return path;
}

namespace {
// Not owned and read without a lock: the waiter must outlive the calls it serves and be set on the
// thread that makes them.
CallWaiter *currentWaiter = nullptr;
} // namespace

// Hands back the previous waiter so that the caller can restore it afterwards; null means calls
// run without one.
CallWaiter *setCallWaiter(CallWaiter *waiter)
{
    return std::exchange(currentWaiter, waiter);
}

HttpJsonClient::HttpJsonClient(ServiceSettings settings) : settings_(std::move(settings)) {}

// Masks the service password, the proxy password and the caller's own secrets. Text from the
// service or the network layer may repeat what was sent, so it passes through here before it
// becomes an error message.
QString HttpJsonClient::clean(QString text, const QStringList &secrets) const
{
    QStringList all = secrets;
    all << settings_.password << settings_.proxy.password;
    for (const QString &secret : std::as_const(all)) {
        // Replacing an empty string would insert the stars between all characters of the message.
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

namespace {

// The host and port of the proxy the settings name ("proxy.office.sk", "proxy:3128",
// "http://proxy:3128"); the port 0 when none is given.
QString namedProxy(const ProxySettings &settings, int *port)
{
    QString host = settings.host.trimmed();
    *port = settings.port;
    if (host.contains(QLatin1String("://"))) {
        const QUrl url(host);
        host = url.host();
        if (*port <= 0)
            *port = url.port(0);
    } else if (host.count(QLatin1Char(':')) == 1) {
        // Exactly one colon means host:port; an IPv6 address has more and is kept whole. A port
        // that is not a number is dropped and the host still used.
        bool numeric = false;
        const int given = host.section(QLatin1Char(':'), 1).toInt(&numeric);
        host = host.section(QLatin1Char(':'), 0, 0);
        if (numeric && *port <= 0)
            *port = given;
    }
    return host;
}

} // namespace

// Empty text means that no proxy is named, either because the system's choice applies or because
// none was entered. The port is then 0 as well.
QString proxyHost(const ProxySettings &settings, int *port)
{
    int given = 0;
    const QString host = settings.systemDefault ? QString() : namedProxy(settings, &given).trimmed();
    if (port)
        *port = host.isEmpty() ? 0 : given;
    return host;
}

namespace {

QNetworkProxy proxyFor(const ProxySettings &settings, const QUrl &target)
{
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    // A service on this computer is reached directly: no proxy stands between the workstation
    // and itself.
    if (isLoopbackHost(target.host()))
        return proxy;
    if (settings.systemDefault) {
        // The list can hold an entry that says "no proxy", which is why the type is tested again
        // before the login is added.
        const auto list = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(target));
        if (!list.isEmpty())
            proxy = list.first();
    } else if (int port = 0; !proxyHost(settings, &port).isEmpty()) {
        const QString host = proxyHost(settings);
        // A named proxy without a port gets 8080.
        proxy = QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port > 0 ? port : 8080));
    }
    if (proxy.type() != QNetworkProxy::NoProxy && !settings.login.isEmpty()) {
        proxy.setUser(settings.login);
        proxy.setPassword(settings.password);
    }
    return proxy;
}

// The request's body, readable once. The network layer resends a request by itself when the
// connection ends before an answer, having rewound the body; a service that may have carried
// the request out must not get it a second time (one press, one publication), so once any of
// the body was taken it cannot be rewound, and the call ends with the connection's failure.
class OneShotBody : public QIODevice
{
public:
    // Opened at once, because the network manager needs a body that is already readable.
    explicit OneShotBody(QByteArray data) : data_(std::move(data)) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return data_.size(); }
    // Only moves forward succeed. Rewinding to 0 works while nothing has been read; after 10 bytes
    // it fails, and that failure is what prevents a second sending.
    bool seek(qint64 pos) override { return pos >= this->pos() && QIODevice::seek(pos); }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // Serves bytes from the current position, which QIODevice itself advances after this
        // returns. At the end of the data n is 0.
        const qint64 n = std::min<qint64>(max, data_.size() - pos());
        if (n <= 0)
            return n == 0 ? 0 : -1;
        std::memcpy(out, data_.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray data_;
};

} // namespace

// Blocks until an answer, a failure, the timeout or the user's stop. `secrets` are further texts
// to mask in messages. outcomeUnknown is set on those endings where the service may have carried
// out the request, so a caller must not simply repeat such a call.
CallResult HttpJsonClient::post(const QString &path, const QJsonObject &request, const QStringList &secrets) const
{
    CallResult result;
    if (const QString problem = checkServiceUrl(settings_.url); !problem.isEmpty()) {
        result.error = clean(problem, secrets);
        return result;
    }
    // This runs before the loopback exemption in proxyFor, so an unlisted proxy host stops calls
    // to a local service too.
    if (const QString proxy = proxyHost(settings_.proxy);
        !proxy.isEmpty() && !settings_.proxy.named) {
        result.error = QStringLiteral("Proxy server %1 nie je uvedený v nastaveniach tejto stanice, cez neho sa nič "
                                      "neposiela")
                           .arg(proxy);
        return result;
    }
    // The event loop and the network classes need a running application object.
    if (!QCoreApplication::instance()) {
        result.error = QStringLiteral("Služba sa nedá volať bez bežiacej aplikácie");
        return result;
    }

    QUrl base(settings_.url.trimmed());
    // The login travels in the Authorization header only, never in the address.
    base = base.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString basePath = base.path();
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    QUrl url = base;
    url.setPath(basePath + relative);
    const QString shown = displayUrl(url);

    QNetworkRequest httpRequest(url);
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    httpRequest.setRawHeader("Accept", "application/json");
    // Redirects are not followed, so the login and the body go only to the configured address. A
    // 3xx answer ends below as an HTTP error.
    httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Sent with the first request, without waiting for a 401; either part alone is enough.
    if (!settings_.login.isEmpty() || !settings_.password.isEmpty()) {
        const QByteArray pair = (settings_.login + QLatin1Char(':') + settings_.password).toUtf8();
        httpRequest.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }

    const QNetworkProxy proxy = proxyFor(settings_.proxy, url);
    if (settings_.proxy.systemDefault && proxy.type() != QNetworkProxy::NoProxy) {
        // The system's settings chose this proxy; the caller says whether it may get the call.
        QString problem = settings_.proxy.systemProxyProblem
                              ? settings_.proxy.systemProxyProblem(proxy.hostName(), proxy.port())
                              : QStringLiteral("Proxy server systému %1:%2 nie je uvedený v nastaveniach tejto stanice, cez "
                                               "neho sa nič neposiela")
                                    .arg(proxy.hostName())
                                    .arg(proxy.port());
        // Empty text from the callback permits the proxy. Without a callback the proxy is refused,
        // and in both cases this is settled before any data leaves.
        if (!problem.isEmpty()) {
            result.error = clean(problem, secrets);
            return result;
        }
    }
    QNetworkAccessManager manager;
    manager.setProxy(proxy);

    // The reply reads from this local object while sending, so it must live until the reply is
    // deleted.
    OneShotBody requestBody(QJsonDocument(request).toJson(QJsonDocument::Compact));
    httpRequest.setHeader(QNetworkRequest::ContentLengthHeader, requestBody.size());
    QNetworkReply *reply = manager.post(httpRequest, &requestBody);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // The limit covers the whole call and is not extended by arriving data. Aborting makes the
    // reply finish, which ends the loop.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bool tooLarge = false;
    // An unknown total arrives as -1 and never exceeds the bound, so then only the received bytes
    // count. The flag is set before the abort so that signals raised by it do not abort again.
    const auto checkSize = [&](qint64 received, qint64 total) {
        if (!tooLarge && (received > maxAnswerSize || total > maxAnswerSize)) {
            tooLarge = true;
            reply->abort();
        }
    };
    // The bound is seen in what comes first: the length the headers announce, else the first
    // bytes past it. The answer is never waited for to its end, nor kept beyond the bound.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known)
            checkSize(0, length);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, checkSize);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { checkSize(reply->bytesAvailable(), -1); });
    // One byte above the bound, so that an oversized answer can still be told from one that fits
    // exactly.
    reply->setReadBufferSize(maxAnswerSize + 1);
    timer.start(std::max(1, settings_.timeoutMs));
    bool stopped = false;
    // A reply that has already finished would not signal again, and the loop would have nothing to
    // end it.
    if (!reply->isFinished()) {
        // With a waiter the user may stop waiting (its window keeps the input from the
        // others); without one the input waits until the call ends.
        CallWaiter *waiter = currentWaiter;
        // The pointer was copied so that begin and end reach the same waiter even if another is
        // set while events run. The callback refers to local variables of this call, so the waiter
        // must not use it after end.
        if (waiter)
            waiter->begin(shown, [&] {
                if (!reply->isFinished()) {
                    stopped = true;
                    reply->abort();
                }
            });
        loop.exec(waiter ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        if (waiter)
            waiter->end();
    }
    timer.stop();

    // Stays 0 when no HTTP answer arrived; the branches below rely on that.
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply may be closed, hence the test before reading. Reading one byte past the
    // bound lets the size check below catch what the signals missed.
    const QByteArray body = reply->isOpen() && !tooLarge ? reply->read(maxAnswerSize + 1) : QByteArray();
    const QNetworkReply::NetworkError networkError = reply->error();
    const QString networkText = reply->errorString();
    // Everything needed has been copied out above. Deleting the reply here also ends its use of
    // requestBody and the manager while both still exist.
    delete reply;

    // The three endings caused by our own abort are judged before the network error, because an
    // abort leaves an error of its own that would hide the real reason.
    if (tooLarge || body.size() > maxAnswerSize) {
        result.error = clean(QStringLiteral("Služba %1 vrátila odpoveď väčšiu ako %2 MB")
                                 .arg(shown)
                                 .arg(maxAnswerSize / (1024 * 1024)),
                             secrets);
        // The status is cleared so that a 200 on an answer that was thrown away does not look like
        // success.
        result.httpStatus = 0;
        result.outcomeUnknown = true;
        return result;
    }
    if (stopped) {
        result.stopped = true;
        result.outcomeUnknown = true;
        result.error = clean(QStringLiteral("Čakanie na odpoveď služby %1 bolo prerušené - nie je isté, či služba "
                                            "požiadavku vykonala")
                                 .arg(shown),
                             secrets);
        return result;
    }
    if (timedOut) {
        result.outcomeUnknown = true;
        // Whole seconds are shown as such: 30000 gives "30 s", 1500 gives "1500 ms".
        const int ms = std::max(1, settings_.timeoutMs);
        const QString time = ms % 1000 == 0 ? QString::number(ms / 1000) + QStringLiteral(" s")
                                            : QString::number(ms) + QStringLiteral(" ms");
        result.error = clean(QStringLiteral("Služba %1 neodpovedala do %2").arg(shown, time), secrets);
        return result;
    }

    QJsonParseError parseError;
    // Parsed before the status is judged, because an error answer may carry the service's own
    // explanation. Anything but an object leaves the answer empty, and later lookups then find
    // nothing.
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    const bool isObject = parseError.error == QJsonParseError::NoError && document.isObject();
    if (isObject)
        result.answer = document.object();

    if (result.httpStatus == 0) {
        // No HTTP answer at all: refused, unknown host, TLS failure, proxy failure.
        QString reason;
        switch (networkError) {
        case QNetworkReply::ConnectionRefusedError:
            reason = QStringLiteral("spojenie bolo odmietnuté");
            break;
        case QNetworkReply::HostNotFoundError:
            reason = QStringLiteral("server sa nenašiel");
            break;
        case QNetworkReply::SslHandshakeFailedError:
            reason = QStringLiteral("zabezpečené spojenie sa nepodarilo nadviazať");
            break;
        case QNetworkReply::RemoteHostClosedError:
        // The resend error is what a refused rewind of OneShotBody leads to, so it reads to the
        // user as a broken connection.
        case QNetworkReply::ContentReSendError:
            reason = QStringLiteral("spojenie sa prerušilo skôr, ako prišla odpoveď");
            break;
        default:
            reason = networkText;
        }
        // Only a connection never made leaves the service surely untouched.
        switch (networkError) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::SslHandshakeFailedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::ProtocolUnknownError:
            break;
        default:
            result.outcomeUnknown = true;
        }
        result.error = clean(QStringLiteral("Spojenie so službou %1 zlyhalo: %2").arg(shown, reason), secrets);
        return result;
    }

    const QString serviceError = result.answer.value(QLatin1String("error")).toString().trimmed();
    if (result.httpStatus < 200 || result.httpStatus > 299) {
        // A 500 with an HTML page leaves the outcome open, while a 500 whose JSON holds a boolean
        // "ok" is the service's own verdict. A 4xx or 503 is taken as not carried out.
        result.outcomeUnknown = result.httpStatus >= 500 && result.httpStatus != 503
                                && !result.answer.value(QLatin1String("ok")).isBool();
        if (result.httpStatus == 401 || result.httpStatus == 403)
            result.error = QStringLiteral("Služba %1 odmietla prihlásenie (HTTP %2)").arg(shown).arg(result.httpStatus);
        else
            result.error = QStringLiteral("Služba %1 vrátila chybu HTTP %2").arg(shown).arg(result.httpStatus);
        if (!serviceError.isEmpty())
            result.error += QStringLiteral(": ") + serviceError;
        result.error = clean(result.error, secrets);
        return result;
    }
    // A 200 alone proves nothing, since a gateway's login page can return it too. "ok" must be a
    // real boolean; 1 or "true" is not accepted.
    if (!isObject || !result.answer.value(QLatin1String("ok")).isBool()) {
        result.error = clean(QStringLiteral("Služba %1 vrátila neplatnú odpoveď (očakávaný objekt JSON s položkou \"ok\")")
                                 .arg(shown), secrets);
        result.outcomeUnknown = true;
        return result;
    }
    // A clear refusal by the service: the outcome is known, and its own text is shown when it gave
    // one.
    if (!result.answer.value(QLatin1String("ok")).toBool()) {
        result.serviceRefused = true;
        result.error = clean(serviceError.isEmpty() ? QStringLiteral("Služba %1 odmietla požiadavku").arg(shown)
                                                    : serviceError, secrets);
        return result;
    }
    // The only place that reports success; the caller finds the service's fields in the answer.
    result.ok = true;
    return result;
}

} // namespace services
