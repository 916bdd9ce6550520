#pragma once

#include <vector>

// The benchmark's summaries of repeated runs. Both are NaN for no values.

// The middle value; for an even count, the mean of the two middle ones.
double median(std::vector<double> values);

// The nearest-rank percentile: the smallest value that at least `share` (0 to 1) of the
// values do not exceed. share 1 is the largest value.
double percentile(std::vector<double> values, double share);
