// The order's companion row (objednavkyRRRR_1) of the two installations that keep one: the
// VAT rate of "Lomnava", the workflow text of "Lindavka", written with the order's row.

#include "orders/W_Objednavky.h"
#include "orders/W_ObjednavkyPomocne.h"

#include "core/Funkcie.h"
#include "core/ProfilInstalacie.h"
#include "core/SQLUtility.h"
#include "core/Shell.h"
#include "platform/rt/numbers.h"
#include "platform/sql/sql.h"

#include <optional>

using namespace doklad;
using namespace objednavky;

namespace {

// A new companion row: the VAT rate of "Lomnava" or the workflow text of "Lindavka".
QString vlozSpolocnika(const QString &table, const QString &number, const QString &percDph, const QString &reserva2)
{
    HodnotyRiadku v;
    v.nastav(QStringLiteral("cislo"), number);
    v.nastav(QStringLiteral("PercDPH"), percDph);
    v.nastav(QStringLiteral("reserva1"), QStringLiteral("0"));
    v.nastav(QStringLiteral("reserva2"), reserva2);
    return vlozRiadok(table, QStringLiteral("objednavky_1"), {}, v);
}

} // namespace

// The companion row of the two installations that keep one; true when nothing was due or
// the statement ran, through the save's step (its caller's transaction, which ends with the
// order row's).
bool W_OBJEDNAVKY::zapisSpolocnik(PrikazyKroku &krok, bool insert, const QString &number)
{
    // Only two installations keep the companion table; elsewhere it need not exist.
    const ProfilInstalacie profil = profilInstalacie();
    if (!profil.spolocnikSadzbaDph && !profil.predmetObehu)
        return true;
    const QString table = QStringLiteral("objednavky") + G_TABLE_SUFFIX + QStringLiteral("_1");
    const qlonglong percDph = qlonglong(rt::round(num(QStringLiteral("PERCDPH")), 0));
    const QString obeh = OBEH_PREDMET().toString();
    // A change counts the order's companion rows in the save's transaction, after the office's
    // lock of money: another workstation's row stored meanwhile is changed, never doubled. A
    // count that failed (shown) fails the save.
    int count = 0;
    if (!insert) {
        const std::optional<int> pocet = SELECTPOCET(krok.spojenie(), table, QStringLiteral("cislo=") + number);
        if (!pocet)
            return false;
        count = *pocet;
    }
    // Nothing due leaves the statement unset; an insert that could not be built is empty
    // (and has said so) and fails.
    std::optional<QString> stmt;
    if (profil.spolocnikSadzbaDph) {
        if (count != 0)
            stmt = QStringLiteral("update ") + table + QStringLiteral(" set PercDPH=") + sql::number(percDph) +
                   QStringLiteral(" where cislo=") + number;
        else if (percDph > 0)
            stmt = vlozSpolocnika(table, number, sql::number(percDph), QStringLiteral("''"));
    } else if (profil.predmetObehu) {
        if (count != 0)
            stmt = QStringLiteral("update ") + table + QStringLiteral(" set reserva2=") + sql::quote(obeh.trimmed()) +
                   QStringLiteral(" where cislo=") + number;
        else if (!obeh.trimmed().isEmpty())
            stmt = vlozSpolocnika(table, number, QStringLiteral("''"), sql::quote(insert ? obeh.trimmed() : obeh));
    }
    return !stmt || (!stmt->isEmpty() && krok.STMTEXEC(*stmt));
}
