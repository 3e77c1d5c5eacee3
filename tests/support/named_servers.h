#pragma once

// A workstation of the tests names the test's own servers on this computer, each with its
// port, in its settings (SLUZBY_SERVERY for the services' gateway, EMAIL_SERVERY for the mail
// servers), as an office names its gateway and its mail servers: for as long as an object of
// this class lives, each server a test starts is added to its list. A test of the lists
// themselves writes them after starting its servers, or holds none of this.

#include "core/Funkcie.h"
#include "support/server_hooks.h"

#include <QString>

class NamedTestServers
{
public:
    NamedTestServers()
    {
        loopbackServerListening() = [](quint16 port) { pridaj(QStringLiteral("SLUZBY_SERVERY"), port); };
        scriptedServerListening() = [](quint16 port) { pridaj(QStringLiteral("EMAIL_SERVERY"), port); };
    }
    ~NamedTestServers()
    {
        loopbackServerListening() = nullptr;
        scriptedServerListening() = nullptr;
    }
    NamedTestServers(const NamedTestServers &) = delete;
    NamedTestServers &operator=(const NamedTestServers &) = delete;

    // "127.0.0.1:port" added to the list `setting` of the workstation's INI, on both start paths.
    static void pridaj(const QString &setting, quint16 port)
    {
        const QString server = QStringLiteral("127.0.0.1:%1").arg(port);
        for (QHash<QString, QString> *ini : {&g_objednavkyIni, &g_parameurGeneral}) {
            const QString list = ini->value(setting).trimmed();
            ini->insert(setting, list.isEmpty() ? server : list + u' ' + server);
        }
    }
};
