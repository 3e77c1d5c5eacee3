/*
 * Settles how many decimals an order's quantities, line totals and unit prices carry.
 * zistiDesatinyObjednavok stores what the table's columns say, and the getters turn that into a
 * usable count, falling back to the settings for unit prices.
 */
#include "core/DesatinyObjednavky.h"

#include "core/Funkcie.h"
#include "platform/sql/sql.h"

#include <algorithm>
#include <optional>

namespace {
// The decimals of the orders table's unit prices; nothing where the table was not looked at
// (0 is a table's own: whole units).
std::optional<int> g_desatinyCienTabulky;
} // namespace

int desatinySpoluRiadkov()
{
    return G_TOTAL_DECIMALS == 4 ? 4 : 2;
}

int ziadaneDesatinyJednotkovychCien()
{
    return G_UNIT_PRICE_4_DECIMALS ? 4 : G_UNIT_PRICE_3_DECIMALS ? 3 : 2;
}

int desatinyJednotkovychCien()
{
    // A column with 0 decimals gives 2 and one with 6 gives 4.
    if (g_desatinyCienTabulky)
        return std::clamp(*g_desatinyCienTabulky, 2, 4);
    return ziadaneDesatinyJednotkovychCien();
}

void zistiDesatinyObjednavok(const sql::Select &objednavky)
{
    // Without this reset a column missing from this select would keep the previous table's
    // decimals.
    zabudniDesatinyObjednavok();
    if (objednavky.fieldPos(QStringLiteral("mnozstvo1")) > 0)
        G_QUANTITY_DECIMALS = objednavky.fieldDecimals(QStringLiteral("mnozstvo1")) == 2 ? 2 : 0;
    // The 0 is only a mark for "not 4"; desatinySpoluRiadkov turns it into 2.
    if (objednavky.fieldPos(QStringLiteral("spolu1")) > 0)
        G_TOTAL_DECIMALS = objednavky.fieldDecimals(QStringLiteral("spolu1")) == 4 ? 4 : 0;
    if (objednavky.fieldPos(QStringLiteral("jcena1")) > 0)
        g_desatinyCienTabulky = objednavky.fieldDecimals(QStringLiteral("jcena1"));
}

void zabudniDesatinyObjednavok()
{
    G_QUANTITY_DECIMALS = 0;
    G_TOTAL_DECIMALS = 0;
    g_desatinyCienTabulky.reset();
}
