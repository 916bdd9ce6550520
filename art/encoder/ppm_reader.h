#pragma once

#include "rgb_image.h"

#include <istream>

// Reads a binary (P6) PPM with 8-bit samples, as POV-Ray writes with +FP.
// Throws std::runtime_error on anything else.
RgbImage readPpm(std::istream& in);
