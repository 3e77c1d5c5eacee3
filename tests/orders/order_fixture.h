#pragma once

// The document-form test base (support/document_fixture.h) with the order forms registered
// with the register's protocol, the order's handlers and recipients, and the budget check of
// the test in place of the system's. FORM is the ten-line form or the fifteen-line one.

#include "orders/W_Objednavky.h"
#include "orders/W_Objednavky15.h"
#include "support/document_fixture.h"

template <class FORM>
class OrderFormFixture : public DocumentFormFixture<FORM> {
    using Base = DocumentFormFixture<FORM>;

protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        this->agenda_ = QStringLiteral("objednavky");
        G_AGENDA_TABLE = QStringLiteral("objednavky");
        G_GDPR = QStringLiteral("NIE");
        G_HANDLERS = {QStringLiteral("Mária Kováčová"), QStringLiteral("Peter Horváth")};
        G_RECIPIENTS = {QStringLiteral("Ing. Jozef Baláž, starosta")};
        REGISTRUJOBJEDNAVKY();
        NASTAVKONTROLUROZPOCTU(this->kontrolaTestu());
    }
    void TearDown() override
    {
        NASTAVKONTROLUROZPOCTU({});
        Base::TearDown();
    }

    // The year's orders table.
    QString objednavky() const { return QStringLiteral("objednavky") + this->suffix(); }

    FORM *openNew() { return Base::openNew(QStringLiteral("objednavky")); }
    // Puts the register's list on the order of that number and runs "Zmena" or "Kópia"; the
    // list is the year's orders table unless another is named.
    FORM *openRow(int cislo, bool copy, const QString &table = QString())
    {
        this->positionOnRow(QStringLiteral("objednavky"),
                            QStringLiteral("select * from ") + (table.isEmpty() ? objednavky() : table) +
                                QStringLiteral(" order by cislo"),
                            QStringLiteral("cislo"), cislo);
        if (copy)
            ZAZNAMKOPIA(this->reg());
        else
            ZAZNAMZMENA(this->reg());
        return this->form();
    }

    // A column of the year's order that meets the condition.
    using Base::col;
    QVariant col(const QString &column, const QString &where) { return this->colWhere(objednavky(), column, where); }
};

using OrderFixture = OrderFormFixture<W_OBJEDNAVKY>;
