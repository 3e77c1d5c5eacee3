#pragma once

// The demo office's register (RegisterWindowFixture, which gives the shell's commands back
// when the test ends) with the reconciliation's commands handed over to the shell, and the
// reconciliation in place for the register, the budget page and the money path while the test
// runs; the accounting tables by name.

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
        kontroly_.emplace();
        registrujKontroly();
    }
    void TearDown() override
    {
        kontroly_.reset();
        RegisterWindowFixture::TearDown();
    }

    // A table of the accounting database.
    QString acc(const QString &t) const { return accountingDatabase() + QStringLiteral(".dbo.") + t; }

private:
    std::optional<KontrolyNaMieste> kontroly_;
};
