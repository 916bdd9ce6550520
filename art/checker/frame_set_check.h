#pragma once

#include "check.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Finding {
    std::string file; // a file name, or two joined by " & " for a pair
    Problem problem;
};

struct FrameSetReport {
    std::vector<Finding> findings;
    std::vector<std::uintmax_t> sizes;  // per frame, 0 if missing
    std::vector<double> neighbourSteps; // step i is frame i to frame i + 1 (17 to 0)
    double closestPair = 0;             // smallest difference between any two frames
    std::string closestPairFiles;

    bool passed() const { return findings.empty(); }
};

// Checks the eighteen frames in dir: the format of each file, then, once all
// decode, the still rows, the evenness of the beat and that no two are alike.
FrameSetReport checkFrameSet(const std::filesystem::path& dir);
