#include "core/PomocneSluzby.h"

#include "core/Funkcie.h"
#include "core/KlucHesiel.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

services::ProxySettings proxyZverejnenia()
{
    services::ProxySettings p;
    p.systemDefault = G_PUBLICATION_PROXY_DEFAULT;
    p.host = G_PUBLICATION_PROXY_URL;
    p.port = G_PUBLICATION_PROXY_PORT;
    p.login = G_PUBLICATION_PROXY_LOGIN;
    p.password = G_PUBLICATION_PROXY_PASSWORD;
    p.named = problemProxy(p).isEmpty();
    // The system's proxy, which the system's settings choose, is judged as the call finds it.
    p.systemProxyProblem = [](const QString &host, int port) { return problemProxyServera(host, port); };
    return p;
}

services::ServiceSettings pomocneSluzby()
{
    services::ServiceSettings s;
    s.url = PARAMSAM(QStringLiteral("SLUZBY_URL"), true);
    s.login = PARAMSAM(QStringLiteral("SLUZBY_MENO"), true);
    s.password = odsifruj(QStringLiteral("SLUZBY_HESLO"), PARAMSAM(QStringLiteral("SLUZBY_HESLO"), true));
    s.proxy = proxyZverejnenia();
    return s;
}

namespace {
// The entries of the workstation's list `setting`, lower-cased.
QStringList zoznamStanice(const QString &setting)
{
    QStringList zoznam = nastavenieStanice(setting).toLower().split(QRegularExpression(QStringLiteral("[,;\\s]+")),
                                                                    Qt::SkipEmptyParts);
    // An IPv6 address in brackets without a port is the address.
    for (QString &polozka : zoznam)
        if (polozka.size() > 2 && polozka.startsWith(u'[') && polozka.endsWith(u']'))
            polozka = polozka.mid(1, polozka.size() - 2);
    return zoznam;
}

// The host with its port as a list names it ("srv.urad.sk:8443", "[::1]:8080").
QString sPortom(const QString &host, int port)
{
    return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + QString::number(port);
}

// Where the list is said: the workstation's own INI.
QString miestoNastavenia(const QString &setting)
{
    return QStringLiteral("nastavení ") + setting
           + QStringLiteral(" tejto stanice (objednavky.ini, pri štarte s uziv.ini PARAMEUR.INI)");
}
} // namespace

bool hostVZozname(const QString &setting, const QString &host, int port, std::initializer_list<int> standardne)
{
    const QString h = host.trimmed().toLower();
    if (h.isEmpty() || port <= 0)
        return false;
    // No list names nothing: this computer is no exception, since any of its programs may
    // listen on a port.
    const QStringList povolene = zoznamStanice(setting);
    if (povolene.contains(sPortom(h, port)))
        return true;
    return povolene.contains(h) && std::find(standardne.begin(), standardne.end(), port) != standardne.end();
}

QString problemZoznamu(const QString &setting, const QString &host, int port, std::initializer_list<int> standardne,
                       const QString &coSaNeposiela)
{
    const QString h = host.trimmed().toLower();
    // What the list would have to name: the host alone on a standard port of the service.
    const bool standardny = std::find(standardne.begin(), standardne.end(), port) != standardne.end();
    const QString adresa = h.isEmpty() ? QStringLiteral("(bez mena)") : port > 0 && !standardny ? sPortom(h, port) : h;
    QString text = QStringLiteral("Server ") + adresa + QStringLiteral(" nie je uvedený v ") + miestoNastavenia(setting)
                   + QStringLiteral(", ") + coSaNeposiela + QStringLiteral(" sa mu neposielajú");
    if (zoznamStanice(setting).isEmpty())
        text += QStringLiteral(".\nNastavenie ") + setting + QStringLiteral(" nie je zapísané: bez neho sa ") + coSaNeposiela
                + QStringLiteral(" neposielajú nikam, ani na tento počítač. Ak ich má dostať server ") + adresa
                + QStringLiteral(", zapíšte ho do nastavenia ") + setting + u'.';
    return text;
}

QString problemHostu(const QString &host, int port, std::initializer_list<int> standardne)
{
    const QString h = host.trimmed().toLower();
    if (hostVZozname(QStringLiteral("SLUZBY_SERVERY"), h, port, standardne))
        return {};
    return problemZoznamu(QStringLiteral("SLUZBY_SERVERY"), h, port, standardne, QStringLiteral("prihlasovacie údaje"));
}

std::optional<QString> problemServeraSql(const QString &server, const QString &pripojeny)
{
    int port = 0;
    QString instancia;
    const std::optional<QString> host = services::sqlServerHost(server, &port, &instancia);
    if (!host)
        return std::nullopt;
    if (host->isEmpty())
        return QString();
    // The port a name reaches: the one it gives, else the default instance's 1433; a named
    // instance without one, whatever port its server gives it.
    const auto portMena = [](int dany, const QString &ktora) { return dany > 0 ? dany : ktora.isEmpty() ? 1433 : 0; };
    int portPripojenia = 0;
    QString instanciaPripojenia;
    const QString hostPripojenia =
        services::sqlServerHost(pripojeny, &portPripojenia, &instanciaPripojenia).value_or(QString());
    // The connected server is its host's one instance on its one port: another port or instance
    // of that machine is whoever listens there.
    if (!hostPripojenia.isEmpty() && hostPripojenia == *host && instancia == instanciaPripojenia
        && portMena(port, instancia) == portMena(portPripojenia, instanciaPripojenia))
        return QString();
    // A "host" of the list: the server's usual port, 1433, or the one its instance's name
    // leads to; another port given after a comma only for "host:port".
    return problemHostu(*host, port > 0 ? port : 1433, {1433});
}

QString problemProxyServera(const QString &proxyHost, int port)
{
    const QString host = proxyHost.trimmed().toLower();
    if (host.isEmpty())
        return {};
    // The proxy gets every request whole, logins included: only one the workstation's list
    // names. On this computer any program may listen on a port, so there the list must name
    // the proxy's port too; elsewhere "host" alone names its usual port, 8080.
    const int naPorte = port > 0 ? port : 8080;
    const bool tuNaPocitaci = services::isLoopbackHost(host);
    if (hostVZozname(QStringLiteral("SLUZBY_SERVERY"), host, naPorte, {}) ||
        (!tuNaPocitaci && hostVZozname(QStringLiteral("SLUZBY_SERVERY"), host, naPorte, {8080})))
        return {};
    return problemZoznamu(QStringLiteral("SLUZBY_SERVERY"), host, naPorte,
                          tuNaPocitaci ? std::initializer_list<int>{} : std::initializer_list<int>{8080},
                          QStringLiteral("požiadavky ani prihlasovacie údaje"));
}

QString problemProxy(const services::ProxySettings &proxy)
{
    int port = 0;
    const QString host = services::proxyHost(proxy, &port);
    return problemProxyServera(host, port);
}

QString problemSluzby(const QString &url, std::initializer_list<const char *> hesla)
{
    QString problem = services::checkServiceUrl(url);
    if (problem.isEmpty()) {
        const QUrl adresa(url.trimmed());
        const int standardny = adresa.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ? 80 : 443;
        problem = problemHostu(adresa.host(), adresa.port(standardny), {standardny});
    }
    if (problem.isEmpty())
        problem = problemProxy(proxyZverejnenia());
    for (const char *heslo : hesla)
        if (problem.isEmpty())
            problem = necitatelneHeslo(QString::fromLatin1(heslo));
    return problem;
}

QString problemPomocnychSluzieb(const services::ServiceSettings &settings)
{
    return problemSluzby(settings.url, {"SLUZBY_HESLO", "ZVER_PROXY_HESLO"});
}
