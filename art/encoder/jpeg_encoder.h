#pragma once

#include "rgb_image.h"

#include <cstdint>
#include <vector>

// How a frame is written. The defaults are the shipped format; the other
// settings exist so the checker's tests can make files that break it.
struct EncoderOptions {
    int quality = 75;
    int densityUnit = 1; // dots per inch
    int densityX = 96;
    int densityY = 96;
    bool optimizeHuffman = false;
    int restartInterval = 0; // in MCUs; 0 writes no restart markers
    bool progressive = false;
    bool subsampleChroma = true; // false gives 4:4:4
};

// Throws std::runtime_error if libjpeg rejects the picture.
std::vector<std::uint8_t> encodeJpeg(const RgbImage& image, const EncoderOptions& options = {});
