#pragma once

// The accounting system's keys and joins as the recomputation and the row-log mapping name them.

// The links by which an order's run reaches the accounting system's rows, each written once:
// the run's statements join by them, and the orders the rows written since its last run reach
// are found by them from the rows the engine logged. Each link names the columns of the row
// that names another (`z`) and of the row named (`na`); the row log keeps `logovane`, the
// columns of the links a table's rows take part in.
struct Spoj {
    const char *z;
    const char *na;
};
// A journal line (trans_dc<year>) settles the invoice (predpisy) that its IDPAR names.
constexpr Spoj riadokFaktury{"IDPAR", "idvl"};
// A posting (trans_ro<year>) belongs to the journal line that its IDPOLro names.
constexpr Spoj rozpisRiadku{"IDPOLro", "IDdc"};
// A hand pair (trans_dc_fk) names the postings whose header and line number joined into one
// text (str() writes the number) are its own id and line number joined, and with its posting
// id filled the one of them whose id it is as well.
constexpr Spoj parRozpisov{"id+str(porro)", "IDHLro+str(porro)"};
constexpr Spoj parRozpisu{"id+str(porro)+idpolro", "IDHLro+str(porro)+IDPOLro"};
// An invoice and a hand pair name their documents by the numbers in their pairing column.
constexpr const char *parovaciStlpec = "objed";
