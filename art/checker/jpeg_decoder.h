#pragma once

#include "rgb_image.h"

#include <cstdint>
#include <span>

// Decodes a JPEG as the program will see it. Throws std::runtime_error on a
// file libjpeg cannot read.
RgbImage decodeJpeg(std::span<const std::uint8_t> bytes);
