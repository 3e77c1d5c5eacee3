#include "documents/UlozenieDokladu.h"

#include "budget/SubRozpocet.h"
#include "budget/W_CerpRozp.h"
#include "core/Funkcie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "core/UTILITY.h"
#include "platform/sql/sql.h"

#include <functional>
#include <memory>

namespace {

std::function<void()> &odlozenaKontrola()
{
    static std::function<void()> f;
    return f;
}

} // namespace

bool PRIPRAVPOMROZPOCET()
{
    if (G_ACCOUNTING_CONTROL || POMROZPOCETEXISTUJE())
        return true;
    if (SERVIS_VYTVOR_POMROZPOCET(false) && AKTUALIZUJPOMROZPOCET() && POMROZPOCETEXISTUJE())
        return true;
    OZT(QStringLiteral("UPOZORNENIE"),
        QStringLiteral("Pracovná tabuľka rozpočtu ") + G_BUDGET_HELPER_TABLE
            + QStringLiteral(" sa nedá vytvoriť. Skontrolujte pripojenie k databáze a spustite program znova."));
    return false;
}

void KONTROLUJDOKLAD(gui::Window *form, const QVariant &tmst, double amount)
{
    auto check = std::make_shared<W_CERPROZP>(form, tmst, nullptr, amount);
    odlozenaKontrola() = [check] { check->Show(); };
}

void UKAZKONTROLUDOKLADU()
{
    std::function<void()> ukaz;
    std::swap(ukaz, odlozenaKontrola());
    if (ukaz)
        ukaz();
}

QString VLOZDOKLAD(const std::function<QString(const QString &kluc)> &insert, const std::function<bool()> &zakaz)
{
    QString key;
    bool zamietnuty = false;
    {
        TRANSAKCIA t;
        key = G_SHELL->VLOZNOVYRIADOK(insert);
        if (key.isEmpty())
            return QString();
        zamietnuty = G_ACCOUNTING_CONTROL && zakaz();
        if (zamietnuty)
            t.ROLLBACK();
        else if (!t.COMMIT())
            key.clear();
    }
    // The dialog shows once the transaction has ended.
    UKAZKONTROLUDOKLADU();
    return zamietnuty ? QStringLiteral("BAD") : key;
}
