#include "core/PomocneSluzby.h"

#include "core/Funkcie.h"
#include "core/KlucHesiel.h"

#include <QRegularExpression>
#include <QUrl>

services::ProxySettings proxyZverejnenia()
{
    services::ProxySettings p;
    p.systemDefault = G_PUBLICATION_PROXY_DEFAULT;
    p.host = G_PUBLICATION_PROXY_URL;
    p.port = G_PUBLICATION_PROXY_PORT;
    p.login = G_PUBLICATION_PROXY_LOGIN;
    p.password = G_PUBLICATION_PROXY_PASSWORD;
    p.named = problemProxy(p).isEmpty();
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
    return nastavenieStanice(setting).toLower().split(QRegularExpression(QStringLiteral("[,;\\s]+")),
                                                      Qt::SkipEmptyParts);
}
} // namespace

bool hostVZozname(const QString &setting, const QString &host, int port)
{
    const QString h = host.trimmed().toLower();
    if (h.isEmpty())
        return false;
    const QStringList povolene = zoznamStanice(setting);
    if (povolene.isEmpty())
        return services::isLoopbackHost(h);
    return povolene.contains(h) || (port > 0 && povolene.contains(QString(h + u':' + QString::number(port))));
}

QString problemHostu(const QString &host, const QString &inam)
{
    const QString h = host.trimmed().toLower();
    if (hostVZozname(QStringLiteral("SLUZBY_SERVERY"), h) || (!h.isEmpty() && h == inam.toLower()))
        return {};
    return QStringLiteral("Server %1 nie je uvedený v nastavení SLUZBY_SERVERY tejto stanice (objednavky.ini, pri "
                          "štarte s uziv.ini PARAMEUR.INI), prihlasovacie údaje sa mu neposielajú")
        .arg(h);
}

QString problemProxy(const services::ProxySettings &proxy)
{
    int port = 0;
    const QString host = services::proxyHost(proxy, &port).toLower();
    if (host.isEmpty())
        return {};
    // The proxy gets every request whole, logins included: only one the workstation's list
    // names, never by the list's default of this computer. On this computer any program may
    // listen on a port, so there the list must name the proxy's port too.
    const QStringList povolene = zoznamStanice(QStringLiteral("SLUZBY_SERVERY"));
    const int naPorte = port > 0 ? port : 8080;
    const QString sPortom = host + u':' + QString::number(naPorte);
    if (povolene.contains(sPortom) || (!services::isLoopbackHost(host) && povolene.contains(host)))
        return {};
    return QStringLiteral("Server %1 nie je uvedený v nastavení SLUZBY_SERVERY tejto stanice (objednavky.ini, pri "
                          "štarte s uziv.ini PARAMEUR.INI)%2, cez tento proxy server sa nič neposiela")
        .arg(services::isLoopbackHost(host) ? sPortom : host,
             services::isLoopbackHost(host) ? QStringLiteral(" aj s portom") : QString());
}

QString problemSluzby(const QString &url, std::initializer_list<const char *> hesla)
{
    QString problem = services::checkServiceUrl(url);
    if (problem.isEmpty())
        problem = problemHostu(QUrl(url.trimmed()).host());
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
