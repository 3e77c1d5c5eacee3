#pragma once

// The decimals of an order's numbers, worked out here and nowhere else: the form, its row, the
// printed work tables and the direct print take them from these functions.
//
// Line totals are computed, stored, shown and printed with 4 decimals where the office keeps
// them so (the orders table's spolu1 has 4), else with 2; a print template that prints fewer
// starts from them (printing/ZaklOknoTlac).
//
// Unit prices are typed, shown, computed, stored and printed with the decimals the orders
// table keeps them with (jcena1's, 2 to 4), so that what the clerk sees and the print shows is
// what the row holds. The settings row asks for 4 (JEDCENA4) or 3 (JEDCENA3), else 2; what it
// asks counts only where the table was not looked at, and the form tells the clerk when it
// asks for more than the table keeps.

namespace sql {
class Select;
}

int desatinySpoluRiadkov();
int desatinyJednotkovychCien();
int ziadaneDesatinyJednotkovychCien();

// The orders table's decimals, read from the columns of a select of the year's orders table
// (G_QUANTITY_DECIMALS, G_TOTAL_DECIMALS and the unit prices'); forgotten again at a reset.
void zistiDesatinyObjednavok(const sql::Select &objednavky);
void zabudniDesatinyObjednavok();
