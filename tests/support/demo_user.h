#pragma once

// The demo office's administrator as the document forms' tests and the test workstation log
// on: the pictures registered, the user's code, name and rights, the office's name and its
// address book on.

#include "core/Funkcie.h"
#include "core/Shell.h"

inline void PRIHLASSPRAVCUVZOROVEJOBCE()
{
    registrujObrazky();
    G_LOGGED_USER = QStringLiteral("SPRAVCA");
    G_USER_CODE = QStringLiteral("SPRAVCA");
    G_USER_NAME = QStringLiteral("Mária Kováčová");
    G_PRIVILEGED_USER = true;
    G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
    G_ADDRESS_BOOK = true;
}
