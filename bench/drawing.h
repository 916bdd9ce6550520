#pragma once

#include <cstdint>

// One drawing in the watched window as the X server reported it: when it reached the
// benchmark (CLOCK_MONOTONIC) and the area it covered, clipped to the window.
struct Drawing {
    std::int64_t atNs;
    double area;
};
