#pragma once

// The decimals an order's line totals are computed, stored, shown and printed with: 4 where the
// office keeps the totals with four decimals (the orders table's spolu1 has them), else 2. The
// form, its row and every print take them from here; a print template that prints fewer starts
// from them (printing/ZaklOknoTlac). The unit prices' decimals: desatinyJednotkovychCien
// (core/Funkcie.h).
int desatinySpoluRiadkov();
