/*
 * Lets the administration plug into start-up and the shell window by storing its function pointers
 * in the shared extension record, before either needs them.
 */
#include "admin/Servis.h"

#include "admin/W_Kody.h"
#include "core/Funkcie.h"
#include "core/Shell.h"
#include "core/UTILITY.h"

void SERVIS_MONITOR()
{
    G_SQL_MONITOR = !G_SQL_MONITOR;
    OZT(QStringLiteral("Oznam"), G_SQL_MONITOR ? QStringLiteral("Monitor zapnutý") : QStringLiteral("Monitor vypnutý"));
}

void registrujAdmin()
{
    ShellRozsirenia &r = rozsirenia();
    r.prihlasenie = &prihlasenie;
    r.prikazyTlacidiel.insert(QStringLiteral("SERVIS_MONITOR"), &SERVIS_MONITOR);
}
