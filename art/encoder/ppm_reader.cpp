/*
 * Parses a binary P6 PPM from a stream into an RgbImage: the magic, width, height and maximum
 * value, each of which may follow whitespace and # comments, then the raw raster. Every departure
 * from that throws std::runtime_error.
 */
#include "ppm_reader.h"

#include <stdexcept>
#include <string>

namespace {

// POV-Ray puts its version and the render date in comments, so they must be skipped.
void skipSpaceAndComments(std::istream& in) {
    for (;;) {
        const int c = in.peek();
        if (c == '#') {
            std::string comment;
            // getline drops the rest of the line, including its newline.
            std::getline(in, comment);
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            in.get();
        } else {
            return;
        }
    }
}

int readHeaderNumber(std::istream& in) {
    skipSpaceAndComments(in);
    int value = -1;
    // A failed read and a zero or negative value both throw, so width and height are at least 1.
    if (!(in >> value) || value <= 0)
        throw std::runtime_error("PPM header holds no positive number where one belongs");
    return value;
}

} // namespace

RgbImage readPpm(std::istream& in) {
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6')
        throw std::runtime_error("not a binary PPM (P6)");
    RgbImage image;
    image.width = readHeaderNumber(in);
    image.height = readHeaderNumber(in);
    // Only a maximum of exactly 255 is accepted, so each sample is one byte.
    if (readHeaderNumber(in) != 255)
        throw std::runtime_error("PPM samples are not 8-bit");
    // Exactly one byte is consumed rather than all following whitespace, since the first raster
    // bytes may themselves equal space or newline codes.
    in.get(); // the single whitespace byte before the raster
    image.pixels.resize(image.rowBytes() * static_cast<std::size_t>(image.height));
    if (!in.read(reinterpret_cast<char*>(image.pixels.data()),
                 static_cast<std::streamsize>(image.pixels.size())))
        throw std::runtime_error("PPM raster is shorter than its header says");
    return image;
}
