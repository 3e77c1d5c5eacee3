#pragma once

// The document-form test base (support/document_fixture.h) with the miscellaneous and
// voucher forms registered with the register's protocol (and the register's correction
// command), the cash desk's payment kinds, and the helpers these forms' tests share.

#include "documents/Korekcia.h"
#include "documents/W_Platobne.h"
#include "documents/W_Rozne.h"
#include "support/document_fixture.h"

class DocumentsFixture : public DocumentFormFixture<RoznePlatobneOkno> {
protected:
    void SetUp() override
    {
        DocumentFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        agenda_ = QStringLiteral("rozne");
        G_EURO = false;
        G_EURO_RATE = 30.126;
        // The budget lines the forms offer come from the user's work table.
        buildBudgetTable(true);
        if (HasFatalFailure())
            return;
        // The payment kinds of the cash desk.
        paymentKinds({QStringLiteral("Hotovosť"), QStringLiteral("Bankový prevod")});
        registrujRoznePlatobne();
    }

    using DocumentFormFixture::openRow;
    using DocumentFormFixture::positionOn;
    // Puts the register's list on the row of that key (no row: nothing current).
    void positionOn(const QString &agenda, const QString &tmst)
    {
        positionOn(agenda, agenda + (agenda == u"objednavky" ? suffix() : year()), tmst);
    }
    RoznePlatobneOkno *openRow(const QString &agenda, const QString &tmst)
    {
        positionOn(agenda, tmst);
        zaznamZmena(reg());
        return form();
    }

    // Runs a statement on the system's write connection and commits it (the budget work
    // table is the connections' own).
    void writeExec(const QString &statement)
    {
        ASSERT_TRUE(G_SHELL->STMTEXEC(statement));
        G_SHELL->COMMIT();
    }
};
