#include "platform/rt/numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rt {

double round(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The shortest decimal text that reads back as the same double is the number the
    // user typed or the database stored; rounding that text avoids binary artefacts.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    const double exact = std::strtod(buffer, nullptr);
    const double scale = std::pow(10.0, decimals);
    char scaled[64];
    std::snprintf(scaled, sizeof scaled, "%.15g", exact * scale);
    double shifted = std::strtod(scaled, nullptr);
    shifted = shifted < 0 ? -std::floor(-shifted + 0.5) : std::floor(shifted + 0.5);
    return shifted / scale;
}

} // namespace rt
