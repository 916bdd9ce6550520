/*
 * Parses a floor client's rate word. FloorAtRefresh becomes 0; any other word must parse in full
 * as a finite rate above 0, such as "39.1".
 */
#include "floor_rate.h"

#include "report_names.h"

#include <cmath>
#include <cstdlib>

std::optional<double> parseFloorRate(const std::string& word) {
    if (word == reports::FloorAtRefresh)
        return 0;
    char* end = nullptr;
    const double rate = std::strtod(word.c_str(), &end);
    // The empty-word check is needed because strtod on "" leaves end at the terminator and returns
    // 0.
    if (word.empty() || *end != '\0' || !std::isfinite(rate) || rate <= 0)
        return std::nullopt;
    return rate;
}
