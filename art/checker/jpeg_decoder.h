#pragma once

#include "rgb_image.h"

#include <cstdint>
#include <span>

// Decodes a JPEG as the program will see it. Throws std::runtime_error on a
// file libjpeg cannot read or can read only by papering over damage.
RgbImage decodeJpeg(std::span<const std::uint8_t> bytes);
