#pragma once

// The register window of the demo office started as one of its users
// (register/register_window_fixture.h), with the shipped order templates in the office's
// template folder "vzory", the print engines registered and the register's print buttons in
// place, and the documents "shown" recorded instead of being opened on the desktop.

#include "register/register_window_fixture.h"

#include "print_fixture.h"
#include "printing/ZaklOknoTlac.h"

class RegisterPrintFixture : public RegisterWindowFixture {
protected:
    void SetUp() override
    {
        RegisterWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        kopirujVzoryObjednavok(filePath(QStringLiteral("vzory/Objed")));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &shown_, "open");
        registrujTlac();
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        RegisterWindowFixture::TearDown();
    }

    OTVORENE shown_;

private:
    const PrikazyTlace tlac_;
    const NaMieste<PrikazyTlaceZakl> tlacNaMieste_{tlac_};
};
