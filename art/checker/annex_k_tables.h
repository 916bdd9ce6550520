#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The example tables of the JPEG standard's Annex K, which baseline encoders
// without tuning use and which the frames must carry.
namespace annex_k {

// Quantizers in natural (row by row) order.
extern const std::array<std::uint8_t, 64> kLuminanceQuant;
extern const std::array<std::uint8_t, 64> kChrominanceQuant;

// A quantization table scaled by percent: halves round up, nothing below 1.
std::array<int, 64> scaledQuant(const std::array<std::uint8_t, 64>& table, int percent);

// Maps a position in a DQT segment (zigzag order) to its natural-order index.
const std::array<int, 64>& zigzagToNatural();

struct HuffmanTable {
    std::array<std::uint8_t, 16> counts; // codes of each length 1..16
    std::vector<std::uint8_t> symbols;
};

// tableClass 0 is DC, 1 is AC; id 0 is luminance, 1 chrominance.
// Returns nullptr for any other pair.
const HuffmanTable* huffmanTable(int tableClass, int id);

} // namespace annex_k
