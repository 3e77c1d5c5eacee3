#pragma once

// The service commands of the shell window that belong to the administration, and the
// registration of the administration's start-up and shell hooks.

// SHELLOKNO:SERVIS_MONITOR: switches the SQL trace (G_SQL_MONITOR) over and says so in
// the box "Oznam": "Monitor zapnutý" or "Monitor vypnutý".
void SERVIS_MONITOR();

// Hands the login (prihlasenie) to start-up and the service commands to the shell
// window (rozsirenia()). The program calls it once before the application starts.
void registrujAdmin();
