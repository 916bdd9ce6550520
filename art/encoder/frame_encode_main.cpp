// frame-encode <in.ppm> <out.jpg>: writes one rendered frame in the shipped JPEG format.
#include "jpeg_encoder.h"
#include "ppm_reader.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

// Exits with 2 on wrong usage and 1 on any failure to read, parse, encode or write, printing the
// input name and the reason.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: frame-encode <in.ppm> <out.jpg>\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot open for reading");
        const auto bytes = encodeJpeg(readPpm(in));
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A file that failed to open leaves the stream failed, so the write and the flush both
        // fail and end up here.
        if (!out.flush())
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "frame-encode: " << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
