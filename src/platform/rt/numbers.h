#pragma once

#include <QString>

namespace rt {

// Rounds half away from zero on the decimal digits as written, so 2.675 gives 2.68 and
// 1.005 gives 1.01 although neither is exact in binary. Used wherever an amount is
// stored or shown.
double round(double value, int decimals);

} // namespace rt
