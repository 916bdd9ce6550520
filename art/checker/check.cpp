/*
 * Maps each Check to the short name it is reported under. Each case returns a string literal, so
 * the returned view stays valid for as long as the program runs.
 */
#include "check.h"

std::string_view checkName(Check check) {
    switch (check) {
    case Check::Missing:
        return "missing";
    case Check::FileSize:
        return "file size";
    case Check::Structure:
        return "marker structure";
    case Check::Jfif:
        return "JFIF header";
    case Check::Density:
        return "density";
    case Check::Thumbnail:
        return "thumbnail";
    case Check::ExtraSegment:
        return "extra segment";
    case Check::Quantization:
        return "quantization tables";
    case Check::Baseline:
        return "baseline";
    case Check::Dimensions:
        return "dimensions";
    case Check::Sampling:
        return "sampling";
    case Check::Huffman:
        return "Huffman tables";
    case Check::Restart:
        return "restart markers";
    case Check::Scan:
        return "scan";
    case Check::EndOfImage:
        return "end of image";
    case Check::Decode:
        return "decode";
    case Check::StillRows:
        return "still rows";
    case Check::NeighbourSteps:
        return "neighbour steps";
    case Check::Alike:
        return "frames alike";
    }
    // Reached only for a value that matches no enumerator, such as an integer cast to Check; the
    // switch has no default, so this is returned instead.
    return "unknown";
}
