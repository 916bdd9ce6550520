#pragma once

#include "check.h"

#include <cstdint>
#include <span>
#include <vector>

// Reads the file's markers and returns every way it departs from the shipped
// frame format (empty when it keeps to it). Decodes nothing.
std::vector<Problem> checkJpegFormat(std::span<const std::uint8_t> bytes);
