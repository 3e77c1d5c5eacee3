#pragma once

// The demo office's register (RegisterWindowFixture, which gives the command tables back
// when the test ends) with the reconciliation's commands handed over to the register, the
// shell and the budget page, and the register's recomputations; the accounting tables by
// name.

#include "reconciliation/Kontroly.h"
#include "reconciliation/PrikazyKontrol.h"
#include "register/ZaklOknoDotaz.h"
#include "register/register_window_fixture.h"

class ReconciliationFixture : public RegisterWindowFixture {
protected:
    void SetUp() override
    {
        RegisterWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        registrujKontroly();
    }
    void TearDown() override
    {
        prepoctyRegistra() = PrepoctyZakl();
        RegisterWindowFixture::TearDown();
    }

    // A table of the accounting database.
    QString acc(const QString &t) const { return accountingDatabase() + QStringLiteral(".dbo.") + t; }
};
