#pragma once

// The office as a workstation of the user NOVAK opens it to publish: the user by login and
// by code, the office's name and its login at the publication service.

#include "support/workstation_fixture.h"

class PublicationFixture : public WorkstationFixture {
protected:
    void prepareGlobals() override
    {
        G_USER_CODE = QStringLiteral("NOVAK");
        G_LOGGED_USER = QStringLiteral("NOVAK");
        G_OFFICE_NAME = QStringLiteral("Obec Vzorová");
        G_PUBLICATION_LOGIN = QStringLiteral("obec");
        G_PUBLICATION_PASSWORD = QStringLiteral("Zver-Heslo-1");
    }
};
