/*
 * Summarises repeated runs. Each function sorts its own copy of the values, so the caller's order
 * is left untouched.
 */
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

double median(std::vector<double> values) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    // Example: five values, share 0.9, give ceil(4.5) = 5, the largest value. Share 0 gives rank
    // 0, which is raised to 1, the smallest value.
    return values[std::min(std::max<std::size_t>(rank, 1), values.size()) - 1];
}
