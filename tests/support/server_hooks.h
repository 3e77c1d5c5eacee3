#pragma once

// What a fixture does when a test's server on the loopback interface starts listening: the
// system's fixtures name it in the workstation's settings, as an office names its gateway
// (SLUZBY_SERVERY) and its mail servers (EMAIL_SERVERY). Unset, nothing is done.

#include <QtGlobal>

#include <functional>

// The services' HTTP server (LoopbackServer).
inline std::function<void(quint16)> &loopbackServerListening()
{
    static std::function<void(quint16)> hook;
    return hook;
}

// A POP3 or SMTP server (ScriptedServer).
inline std::function<void(quint16)> &scriptedServerListening()
{
    static std::function<void(quint16)> hook;
    return hook;
}
