#pragma once

#include "frame_files.h"

#include <cstdint>

// What every shipped frame must be. The program shows the pictures at their
// own size and swaps only the part above the masts while the wings beat.
namespace frame_format {

inline constexpr int kFrameCount = 18;
inline constexpr int kWidth = FrameWidth;
inline constexpr int kHeight = FrameHeight;
inline constexpr int kDensityDpi = 96;
inline constexpr int kQualityScalePercent = 50; // libjpeg's quality 75
inline constexpr std::uintmax_t kMinFileBytes = 35096;
inline constexpr std::uintmax_t kMaxFileBytes = 38188;
// Rows from here down are the same picture in every frame.
inline constexpr int kFirstStillRow = 241;
// Neighbour steps are measured over the rows above the still part.
inline constexpr int kLastMovingRow = 240;
inline constexpr double kMaxStepRatio = 1.3;
// Two frames closer than this (mean difference per channel value) look alike.
inline constexpr double kAlikeBelow = 0.5;

} // namespace frame_format
