#pragma once

#include <vector>

// The benchmark's arithmetic: summaries of repeated runs, and CPU time as a share of one core.

// CPU time over the wall time it was spent in, in % of one core.
inline double percentOfCore(double cpuNs, double wallNs) {
    return 100 * cpuNs / wallNs;
}

// CPU time a frame at so many frames a second, in % of one core, and back.
inline double percentOfCoreAt(double cpuNsPerFrame, double framesPerSecond) {
    return percentOfCore(cpuNsPerFrame * framesPerSecond, 1e9);
}
inline double cpuNsPerFrameAt(double percent, double framesPerSecond) {
    return percent / percentOfCoreAt(1, framesPerSecond);
}

// Both summaries are NaN for no values.

// The middle value; for an even count, the mean of the two middle ones.
double median(std::vector<double> values);

// The nearest-rank percentile: the smallest value that at least `share` (0 to 1) of the
// values do not exceed. share 1 is the largest value.
double percentile(std::vector<double> values, double share);
