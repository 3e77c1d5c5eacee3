#pragma once

// The settings of the helper services and the checks made before a login goes to one: the
// publication's proxy, which every service goes through, and the gateway of the other
// services (the parameter keys SLUZBY_URL, SLUZBY_MENO and SLUZBY_HESLO, the password stored
// sealed as ZVER_HESLO is). The services' adapters (the business register in
// addressbook, the others in publication) read them here.

#include "platform/services/clients.h"

#include <QString>

#include <initializer_list>
#include <optional>

// The publication proxy settings (G_PUBLICATION_PROXY_...).
services::ProxySettings proxyZverejnenia();
// The gateway of the helper services other than publication.
services::ServiceSettings pomocneSluzby();

// Why a login may not go to the host and port: the hosts the services, their proxy and the
// databases handed to them are reached at come from the office database, which more people
// can write than should receive the passwords, so a host must be one the workstation's own INI
// names in SLUZBY_SERVERY (hosts separated by commas or blanks; "host:port" for that port,
// "host" for the service's standard ports `standardne`). With none named, nothing is sent
// anywhere, this computer included, and the message says which setting to write.
QString problemHostu(const QString &host, int port, std::initializer_list<int> standardne);
// Why a database login may not be handed to a service for the SQL server `server` (a name the
// office database gives, read in the forms the server's ODBC driver takes): SLUZBY_SERVERY
// must name its host on the port the name gives ("host" for 1433, the port of a name without
// one), unless it is the server this workstation is connected to, `pripojeny` (as the
// connection names it), on the same instance and port. Empty when it may; nothing when the
// name reads as no server's.
std::optional<QString> problemServeraSql(const QString &server, const QString &pripojeny);
// Whether the workstation's own list `setting` (hosts separated by commas, semicolons or
// blanks, in objednavky.ini, or PARAMEUR.INI when started with uziv.ini) names the host on the
// port: an entry "host:port" names it on that port, an entry "host" on the service's standard
// ports `standardne` only. Without the setting nothing is named, this computer included.
bool hostVZozname(const QString &setting, const QString &host, int port, std::initializer_list<int> standardne);
// What to tell the clerk when the list `setting` does not name the host and port: which server
// is not named (the host alone on a standard port of the service, `standardne`, else with
// its port), and with no list that nothing is sent anywhere and which setting to write.
// `coSaNeposiela` says what is not sent ("prihlasovacie údaje").
QString problemZoznamu(const QString &setting, const QString &host, int port, std::initializer_list<int> standardne,
                       const QString &coSaNeposiela);
// Why a proxy at the host and port (0: 8080) may not be used: every request passes through
// it, with or without a proxy login, so it must be named in SLUZBY_SERVERY ("host:port", or
// "host" for the port 8080; on this computer only as "host:port"). Empty when it may.
QString problemProxyServera(const QString &host, int port);
// The same for the publication's own proxy (ZVER_PROXY_URL, ZVER_PROXY_PORT, rows of the
// office database). Empty when it may, or none is set.
QString problemProxy(const services::ProxySettings &proxy);
// Why a service cannot be called: its address, a host of it or its proxy that the
// workstation does not name, or a password of it stored sealed (the parameters
// `hesla`) that cannot be read for want of the key setting. Empty when the call may go.
QString problemSluzby(const QString &url, std::initializer_list<const char *> hesla);
// The same for the gateway of the helper services.
QString problemPomocnychSluzieb(const services::ServiceSettings &settings);
