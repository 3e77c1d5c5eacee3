#pragma once

// The JSON-over-HTTP call every service client is built on. A call blocks its caller (the
// system's code is single-threaded and calls a service as it would call a library method)
// by running a local event loop until the answer arrives or the timeout passes. Results and
// errors are values; nothing throws. See README.md for the protocol.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace services {

// How a service is reached through a proxy. With none of these set, no proxy is used.
struct ProxySettings {
    bool systemDefault = false; // the system's proxy configuration for the service's address
    QString host;               // "proxy.office.sk" or "http://proxy.office.sk:8080"
    int port = 0;               // 0: the port in `host`, else 8080
    QString login;
    QString password;
    // The caller's word that the workstation's own settings name the proxy (`host`, `port`):
    // every request, its login and the service's too, passes through the proxy, so a call
    // through one they do not name is refused before any byte is sent.
    bool named = false;
    // With `systemDefault`: why the proxy the system's settings give for a call (its host and
    // port) may not get it; empty when it may. The system's proxy gets every request whole
    // too, so without this check a call the system sends through a proxy is refused.
    std::function<QString(const QString &host, int port)> systemProxyProblem;
};

// The host and port (0 when none is given) of the settings' own proxy, with or without a
// login; empty when the system's proxy is used or none is set.
QString proxyHost(const ProxySettings &settings, int *port = nullptr);

// Where a service is and who calls it. Comes from the caller's settings, never from code.
struct ServiceSettings {
    QString url; // base address of the service's gateway; https, or http on this computer only
    QString login;
    QString password;
    ProxySettings proxy;
    int timeoutMs = 60000;
};

// The largest answer a call accepts (an installer travels in one, in base64); a larger one is
// cut off and reported, never read whole.
constexpr qint64 maxAnswerSize = 128 * 1024 * 1024;

// The outcome of one call. `ok` false: `error` holds a text for the user's message box (in
// the system's language; never a password). `answer` is the service's JSON object (also on
// a service error, for any details it gave).
struct CallResult {
    bool ok = false;
    QString error;
    QJsonObject answer;
    int httpStatus = 0;
    bool serviceRefused = false; // the service answered by the protocol with "ok": false
    // The request may have reached the service and been carried out, but its answer was
    // lost or cannot be read (no answer in time, the connection dropped after the request,
    // a server or gateway error, an answer outside the protocol). False when the service
    // surely did nothing: no connection, a refusal by the protocol, a client error (4xx) or
    // "service unavailable" (503).
    bool outcomeUnknown = false;
    bool stopped = false; // the user stopped waiting for the answer
};

// A file carried in a request or an answer: {"name": ..., "data": base64}.
struct FilePayload {
    QString name;
    QByteArray data;
};

// The address without user name, password or query, as it may be shown.
QString displayUrl(const QUrl &url);
// True when the host is this computer (localhost, 127.0.0.0/8, ::1).
bool isLoopbackHost(const QString &host);
// Checks the settings' address: not empty, valid, https or loopback http. Empty when fine,
// else the message.
QString checkServiceUrl(const QString &url);

// The host an SQL server's name leads to, read in every form the SQL Server ODBC driver
// takes: "srv", "srv\inst", "srv,1433", "srv\inst,1433", behind a protocol "tcp:", "np:",
// "lpc:" or "admin:", a named pipe "\\srv\pipe\sql\query", an IPv6 address (in brackets
// or not), and this computer as "(local)", ".", "localhost", "(localdb)" or no host before a
// port (",1433"), given back as "localhost". Lower case; empty for a blank name. Nothing for
// a name that reads as none of these: where it would lead is unknown.
// `port`, when given: the port the name gives after a comma, 0 when it gives none.
// `endpoint`, when given: which of the host's servers the name reaches besides its port, in
// lower case: empty for the default instance, the instance's name, the pipe ("\pipe\sql\query"),
// or "admin:" before either for the administrators' connection.
std::optional<QString> sqlServerHost(const QString &server, int *port = nullptr, QString *endpoint = nullptr);

// Encodes and decodes the file form of the protocol. fileFromJson refuses a missing or
// invalid name (a bare file name is required: no folders, not "." or "..") and bad base64.
QJsonObject fileToJson(const FilePayload &file);
bool fileFromJson(const QJsonValue &value, FilePayload *file, QString *error);
// Writes a received file into a folder under its bare name; returns the full path, or an
// empty text and the message.
QString saveFile(const FilePayload &file, const QString &folder, QString *error);

// What the program shows while a call waits for its answer. The system installs one that
// shows its wait window with a way to stop waiting; without one a call waits with the
// user's input held back (the windows are still painted).
class CallWaiter
{
public:
    virtual ~CallWaiter() = default;
    // The request went out to the service at `shown` (its address as it may be shown).
    // `stop` ends the wait: the call then fails, told as stopped by the user, its outcome
    // unknown. The waiter must keep the user's input from every other window meanwhile.
    virtual void begin(const QString &shown, const std::function<void()> &stop) = 0;
    // The call ended; `stop` is no longer to be called.
    virtual void end() = 0;
};
// Installs the waiter for every call of the process (nullptr: none); returns the one before.
CallWaiter *setCallWaiter(CallWaiter *waiter);

class HttpJsonClient
{
public:
    explicit HttpJsonClient(ServiceSettings settings);

    // POSTs `request` as JSON to <url>/<path> and waits for the JSON answer.
    // Success: HTTP 2xx with a JSON object whose "ok" is true.
    // `secrets` are further values of the request (a database password) that no message may
    // show.
    CallResult post(const QString &path, const QJsonObject &request, const QStringList &secrets = {}) const;

    const ServiceSettings &settings() const { return settings_; }

private:
    QString clean(QString text, const QStringList &secrets = {}) const; // removes every secret
    ServiceSettings settings_;
};

} // namespace services
