#pragma once

#include <string>
#include <string_view>

// Each rule a frame set must keep; a failure names the one it broke.
enum class Check {
    Missing,
    FileSize,
    Structure,
    Jfif,
    Density,
    Thumbnail,
    ExtraSegment,
    Quantization,
    Baseline,
    Dimensions,
    Sampling,
    Huffman,
    Restart,
    Scan,
    EndOfImage,
    Decode,
    StillRows,
    NeighbourSteps,
    Alike,
};

std::string_view checkName(Check check);

struct Problem {
    Check check;
    std::string detail;
};
