#pragma once

// The document-form test base (support/document_fixture.h) with the contract form
// registered with the register's protocol and a budget check of the test's own.

#include "documents/W_DodZmluvy.h"
#include "register/ZaklOknoDotaz.h"
#include "support/document_fixture.h"

class ContractFixture : public DocumentFormFixture<W_DODZMLUVY> {
protected:
    void SetUp() override
    {
        DocumentFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        G_AGENDA_TABLE = QStringLiteral("dod_zmluvy");
        agenda_ = QStringLiteral("dod_zmluvy");
        buildBudgetTable(false);
        if (HasFatalFailure())
            return;
        registrujDodZmluvy();
        // The budget check of the test, which also counts the contracts the save's own
        // connection sees while it runs.
        nahradKontroluRozpoctu(QStringLiteral("dod_zmluvy"), kontrolaTestu([this] { return zmluvyNaZapisovom(); }));
    }
    void TearDown() override
    {
        obnovKontroluRozpoctu(QStringLiteral("dod_zmluvy"));
        DocumentFormFixture::TearDown();
    }

    W_DODZMLUVY *openNew() { return DocumentFormFixture::openNew(QStringLiteral("dod_zmluvy")); }
    // Puts the register's list on the contract with that key and runs "Zmena".
    W_DODZMLUVY *openRow(const QString &key)
    {
        return DocumentFormFixture::openRow(QStringLiteral("dod_zmluvy"),
                                            QStringLiteral("dod_zmluvy") + year() +
                                                (deleted_ ? QStringLiteral("_delete") : QString()),
                                            key);
    }

    // A stored contract of the year (in the delete table when asked).
    QString ulozZmluvu(bool vymazana = false)
    {
        const QString key = QStringLiteral("01 Mar 2026 10:00:00:000");
        QStringList v = {sql::quote(key), "'7'", "'Stavby Juh s.r.o.'", "'Južná 3'", "'040 11 Košice'", "'X1'",
                         "'.T.'", "'Z-2026/4'", "'15.03.2026'", "'Oprava strechy'", "'31.12.2026'", "1000.00",
                         "300.00", "250.00", "750.00", "'Pozn.'", "'01'", "'1'", "'1'", "'6'", "'633006'", "'0100'"};
        for (int i = 0; i < 12; ++i)
            v << QStringLiteral("5");
        for (int i = 0; i < 12; ++i)
            v << QStringLiteral("'01.01.2026'");
        for (int i = 0; i < 12; ++i)
            v << QStringLiteral("6");
        v << "'Stará položka'" << "'vzor'" << "4" << "2" << "'.T.'" << "'501000'" << "'41  '" << "10.00" << "'1.1    '"
          << "'36111111'" << "'F1'" << "'schválená'";
        exec(QStringLiteral("insert into dod_zmluvy") + year() + (vymazana ? QStringLiteral("_delete") : QString()) +
             QStringLiteral(" values (") + v.join(u',') + u')');
        return key;
    }

    using DocumentFormFixture::col;
    QVariant col(const QString &column, const QString &key) { return col(QStringLiteral("dod_zmluvy"), column, key); }
    int zmluvy() { return count(QStringLiteral("dod_zmluvy") + year()); }

    // The contracts of the year as the save's own (write) connection sees them: with the
    // uncommitted new row of a save in progress.
    int zmluvyNaZapisovom()
    {
        sql::Select sel(*G_WRITE_CONNECTION, QStringLiteral("select pocet=count(*) from dod_zmluvy") + year());
        return sel.execute() ? sel.value(QStringLiteral("pocet")).toInt() : -1;
    }
};
