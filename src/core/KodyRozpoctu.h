#pragma once

// The nine codes of a budget line and the width of each: the budget (rozp2004) and every
// document table keep them as fixed-width char columns of these widths (the document tables
// as core/TabulkyRoka describes them), the accounting postings' key columns hold them joined
// (budget/SpojeUctovnictva), and the budget check pads a line's codes to them. Statements
// compare the codes joined on both sides, so they agree only while every place takes its
// widths from here.

#include <string_view>

struct KodRozpoctu {
    const char *stlpec;
    int sirka;
};

inline constexpr KodRozpoctu kodyRozpoctu[9] = {
    {"pol", 6}, {"od", 2}, {"sk", 1}, {"tr", 1}, {"pt", 1}, {"hs", 4}, {"ucet", 6}, {"zdroj", 4}, {"kodeu", 7},
};

// The width of the code of that column; a name that is not one of the nine does not compile.
consteval int sirkaKodu(std::string_view stlpec)
{
    for (const KodRozpoctu &k : kodyRozpoctu)
        if (stlpec == k.stlpec)
            return k.sirka;
    throw "not a code of a budget line";
}

// The column's type as a table's DDL declares it: "char(6)" for pol.
consteval const char *typKodu(std::string_view stlpec)
{
    constexpr const char *typy[] = {"char(0)", "char(1)", "char(2)", "char(3)", "char(4)",
                                    "char(5)", "char(6)", "char(7)", "char(8)", "char(9)"};
    return typy[sirkaKodu(stlpec)];
}
