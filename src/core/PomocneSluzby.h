#pragma once

// The settings of the helper services and the checks made before a login goes to one: the
// publication's proxy, which every service goes through, and the gateway of the other
// services (the parameter keys SLUZBY_URL, SLUZBY_MENO and SLUZBY_HESLO, the password stored
// sealed as ZVER_HESLO is). The services' adapters (the business register in
// addressbook, the others in publication) read them here.

#include "platform/services/clients.h"

#include <QString>

#include <initializer_list>

// The publication proxy settings (G_PUBLICATION_PROXY_...).
services::ProxySettings proxyZverejnenia();
// The gateway of the helper services other than publication.
services::ServiceSettings pomocneSluzby();

// Why a login may not go to the host: the hosts the services, their proxy and the databases
// handed to them are reached at come from the office database, which more people can write
// than should receive the passwords, so a host must be one the workstation's own INI names in
// SLUZBY_SERVERY (hosts separated by commas or blanks). With none named, only this computer
// gets a login. `inam` is a host the workstation reaches by its own settings besides.
QString problemHostu(const QString &host, const QString &inam = QString());
// Whether the workstation's own list `setting` (hosts separated by commas, semicolons or
// blanks, in objednavky.ini, or PARAMEUR.INI when started with uziv.ini) names the host: an
// entry "host" names it on every port, an entry "host:port" on that port only (port 0: on
// none). Without the setting only this computer is named.
bool hostVZozname(const QString &setting, const QString &host, int port = 0);
// Why the publication's own proxy (ZVER_PROXY_URL, ZVER_PROXY_PORT, rows of the office
// database) may not be used: every request passes through it, with or without a proxy login,
// so it must be named in SLUZBY_SERVERY ("host" or "host:port"; on this computer only as
// "host:port", the port 8080 when the rows give none). Empty when it may, or none is set.
QString problemProxy(const services::ProxySettings &proxy);
// Why a service cannot be called: its address, a host of it or its proxy that the
// workstation does not name, or a password of it stored sealed (the parameters
// `hesla`) that cannot be read for want of the key setting. Empty when the call may go.
QString problemSluzby(const QString &url, std::initializer_list<const char *> hesla);
// The same for the gateway of the helper services.
QString problemPomocnychSluzieb(const services::ServiceSettings &settings);
