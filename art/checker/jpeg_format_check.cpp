/*
 * Checks a JPEG's marker structure against the shipped frame format without decoding it.
 * FormatChecker walks the segments from SOI, hands each payload to the handler for its marker and
 * steps over the entropy-coded data after SOS. Once the walk ends, it reports any required part it
 * never saw. Handlers record what they find in shared fields (sawJfif_, definedQuant_,
 * definedHuffman_, sawFrame_, scans_, componentIds_), which later handlers and checkCompleteness
 * read, so sos depends on sof0 having run first. Problems collect in problems_ through report,
 * which drops repeats.
 */
#include "jpeg_format_check.h"

#include "annex_k_tables.h"
#include "frame_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD;
constexpr std::uint8_t kSof0 = 0xC0, kDht = 0xC4, kApp0 = 0xE0, kCom = 0xFE;

// Reads a big-endian 16-bit value: bytes 0x01 0x2C give 300. The caller makes sure that at + 1 is
// in range.
int word(Bytes b, std::size_t at) {
    return b[at] << 8 | b[at + 1];
}

// Formats only the low byte as two uppercase hex digits, so 0xE1 gives "0xE1" and any higher bits
// are dropped.
std::string hex(int value) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 15] + digits[value & 15];
}

class FormatChecker {
public:
    explicit FormatChecker(Bytes bytes) : bytes_(bytes) {}

    // A wrong size is noted and checking goes on. A missing SOI stops here, because no segment
    // after it could be located.
    std::vector<Problem> run() {
        if (bytes_.size() < frame_format::kMinFileBytes ||
            bytes_.size() > frame_format::kMaxFileBytes)
            report(Check::FileSize, std::to_string(bytes_.size()) + " bytes, outside " +
                                        std::to_string(frame_format::kMinFileBytes) + " to " +
                                        std::to_string(frame_format::kMaxFileBytes));
        if (bytes_.size() < 2 || bytes_[0] != 0xFF || bytes_[1] != kSoi) {
            report(Check::Structure, "does not start with SOI");
            return problems_;
        }
        walkSegments();
        checkCompleteness();
        return problems_;
    }

private:
    // Repeats are detected by detail text alone. A problem raised many times, such as one report
    // per RST marker inside the scan, is kept once, while distinct texts under the same Check all
    // stay.
    void report(Check check, std::string detail) {
        const bool known = std::any_of(problems_.begin(), problems_.end(),
                                       [&](const Problem& p) { return p.detail == detail; });
        if (!known)
            problems_.push_back({check, std::move(detail)});
    }

    // at starts just past SOI. The walk stops at EOI, at a stray byte or at a segment that
    // overruns the file. Running out of bytes without EOI leaves sawEoi_ false for
    // checkCompleteness to report.
    void walkSegments() {
        std::size_t at = 2;
        while (at + 1 < bytes_.size()) {
            if (bytes_[at] != 0xFF) {
                report(Check::Structure, "stray byte at offset " + std::to_string(at));
                return;
            }
            const std::uint8_t marker = bytes_[at + 1];
            if (marker == 0xFF) { // fill byte before a marker
                ++at;
                continue;
            }
            // at now points at the segment's length field.
            at += 2;
            if (marker == kEoi) {
                sawEoi_ = true;
                // EOI must be the last two bytes of the file.
                if (at != bytes_.size())
                    report(Check::Structure, "data after EOI");
                return;
            }
            // RST markers carry no length field, so the walk moves straight on to the next marker.
            if (marker >= 0xD0 && marker <= 0xD7) {
                report(Check::Restart, "RST marker outside the scan");
                continue;
            }
            // The length counts its own two bytes, so a value below 2 is invalid and the payload
            // is the length - 2 bytes after it. With at = 20 and a length of 16, the payload is
            // bytes 22 to 35 and the next marker sits at 36.
            if (at + 2 > bytes_.size() || word(bytes_, at) < 2 ||
                at + word(bytes_, at) > bytes_.size()) {
                report(Check::Structure, "segment " + hex(marker) + " runs past the end");
                return;
            }
            const std::size_t length = static_cast<std::size_t>(word(bytes_, at));
            segment(marker, bytes_.subspan(at + 2, length - 2));
            // Cleared after the handler runs, so app0 sees firstSegment_ true only for the segment
            // directly after SOI.
            firstSegment_ = false;
            at += length;
            // Entropy-coded data follows the SOS header with no length, so it is scanned for the
            // next real marker.
            if (marker == kSos)
                at = skipEntropyData(at);
        }
    }

    // The order of the tests matters. DHT (0xC4) lies inside 0xC1 to 0xCF and is tested first.
    // 0xC8 is excluded from that range, so it falls through to the unexpected-marker report. APP1
    // to APP15 and COM count as extra segments.
    void segment(std::uint8_t marker, Bytes payload) {
        if (marker == kApp0)
            app0(payload);
        else if ((marker > kApp0 && marker <= 0xEF) || marker == kCom)
            report(Check::ExtraSegment, "segment " + hex(marker) + " (APPn or COM) present");
        else if (marker == kDqt)
            dqt(payload);
        else if (marker == kDht)
            dht(payload);
        else if (marker == kSof0)
            sof0(payload);
        else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC8)
            report(Check::Baseline, "frame or coding marker " + hex(marker) + " is not baseline");
        else if (marker == kDri)
            report(Check::Restart, "DRI segment present");
        else if (marker == kSos)
            sos(payload);
        else
            report(Check::Structure, "unexpected marker " + hex(marker));
    }

    // The payload is "JFIF\0", the major and minor version, the density unit, the 16-bit X and Y
    // density, then the thumbnail width and height: 14 bytes in all when there is no thumbnail.
    // Only the first segment after SOI may be APP0, and only once.
    void app0(Bytes p) {
        if (!firstSegment_ || sawJfif_) {
            report(Check::ExtraSegment, "APP0 segment other than the leading JFIF header");
            return;
        }
        if (p.size() < 14 || std::memcmp(p.data(), "JFIF\0", 5) != 0) {
            report(Check::Jfif, "first APP0 is not a JFIF header");
            return;
        }
        sawJfif_ = true;
        if (p[5] != 1 || p[6] != 1)
            report(Check::Jfif, "JFIF version " + std::to_string(p[5]) + "." +
                                    std::to_string(p[6]) + ", not 1.01");
        const int units = p[7], x = word(p, 8), y = word(p, 10);
        if (units != 1 || x != frame_format::kDensityDpi || y != frame_format::kDensityDpi)
            report(Check::Density, "density " + std::to_string(x) + " x " + std::to_string(y) +
                                       " in unit " + std::to_string(units) + ", not 96 x 96 dpi");
        if (p[12] != 0 || p[13] != 0 || p.size() != 14)
            report(Check::Thumbnail, "JFIF header carries a thumbnail");
    }

    // A DQT segment may hold several tables. Each is one byte of precision and id, followed by 64
    // entry bytes, or 128 for any nonzero precision. Unwanted tables are still stepped over so
    // that later tables in the segment are checked.
    void dqt(Bytes p) {
        std::size_t at = 0;
        while (at < p.size()) {
            const int precision = p[at] >> 4, id = p[at] & 15;
            const std::size_t entries = precision == 0 ? 64 : 128;
            if (at + 1 + entries > p.size()) {
                report(Check::Structure, "DQT segment too short");
                return;
            }
            if (precision != 0 || id > 1)
                report(Check::Quantization, "table " + std::to_string(id) + " is not an 8-bit " +
                                                "luminance or chrominance table");
            else
                compareQuant(id, p.subspan(at + 1, 64));
            at += 1 + entries;
        }
    }

    // DQT entries come in zigzag order, and natural[k] gives the row-major index of zigzag
    // position k, printed as (index / 8, index % 8). Only the first mismatch is reported. The
    // table counts as defined even when it differs, so it is not also reported as missing.
    void compareQuant(int id, Bytes zigzag) {
        definedQuant_[id] = true;
        const auto expected =
            annex_k::scaledQuant(id == 0 ? annex_k::kLuminanceQuant : annex_k::kChrominanceQuant,
                                 frame_format::kQualityScalePercent);
        const auto& natural = annex_k::zigzagToNatural();
        for (int k = 0; k < 64; ++k) {
            const int index = natural[k];
            if (zigzag[k] != expected[index]) {
                report(Check::Quantization,
                       "table " + std::to_string(id) + " entry (" + std::to_string(index / 8) +
                           "," + std::to_string(index % 8) + ") is " + std::to_string(zigzag[k]) +
                           ", expected " + std::to_string(expected[index]));
                return;
            }
        }
    }

    // Each table is one byte of class and id, then 16 code-length counts, then as many symbols as
    // the counts add up to; counts summing to 12 make a 29-byte table. Fewer than 17 bytes left
    // over end the loop and are reported as trailing bytes.
    void dht(Bytes p) {
        std::size_t at = 0;
        while (at + 17 <= p.size()) {
            const int tableClass = p[at] >> 4, id = p[at] & 15;
            std::size_t symbols = 0;
            for (int i = 0; i < 16; ++i)
                symbols += p[at + 1 + i];
            if (at + 17 + symbols > p.size()) {
                report(Check::Structure, "DHT segment too short");
                return;
            }
            compareHuffman(tableClass, id, p.subspan(at + 1, 16), p.subspan(at + 17, symbols));
            at += 17 + symbols;
        }
        if (at != p.size())
            report(Check::Structure, "DHT segment has trailing bytes");
    }

    // Slot tableClass * 2 + id puts DC 0, DC 1, AC 0 and AC 1 in slots 0 to 3. The counts are
    // compared over their 16 entries. The symbols are compared end to end, so a list of a
    // different length also counts as different.
    void compareHuffman(int tableClass, int id, Bytes counts, Bytes symbols) {
        const std::string name =
            std::string(tableClass == 0 ? "DC" : "AC") + " table " + std::to_string(id);
        const annex_k::HuffmanTable* expected = annex_k::huffmanTable(tableClass, id);
        if (expected == nullptr) {
            report(Check::Huffman, name + " is not one of the four standard tables");
            return;
        }
        definedHuffman_[tableClass * 2 + id] = true;
        if (!std::equal(counts.begin(), counts.end(), expected->counts.begin()) ||
            !std::equal(symbols.begin(), symbols.end(), expected->symbols.begin(),
                        expected->symbols.end()))
            report(Check::Huffman, name + " differs from the standard table");
    }

    // The payload is the sample precision, the 16-bit height then width, the component count, and
    // 3 bytes per component (id, sampling as horizontal << 4 | vertical, quantization table), so
    // three components make 15 bytes. A second SOF0 is reported and otherwise ignored.
    void sof0(Bytes p) {
        if (sawFrame_) {
            report(Check::Structure, "second frame header");
            return;
        }
        sawFrame_ = true;
        if (p.size() < 6 || p.size() != 6 + 3 * static_cast<std::size_t>(p[5])) {
            report(Check::Structure, "SOF0 segment has the wrong length");
            return;
        }
        if (p[0] != 8)
            report(Check::Baseline, std::to_string(p[0]) + "-bit samples, not 8");
        const int height = word(p, 1), width = word(p, 3);
        if (width != frame_format::kWidth || height != frame_format::kHeight)
            report(Check::Dimensions,
                   std::to_string(width) + " x " + std::to_string(height) + ", not 700 x 490");
        if (p[5] != 3) {
            report(Check::Sampling, std::to_string(p[5]) + " components, not 3");
            return;
        }
        // Luminance is sampled 2x2 against 1x1 for each chroma component, and uses table 0 while
        // both chroma components use table 1.
        static constexpr std::array<int, 3> sampling = {0x22, 0x11, 0x11};
        static constexpr std::array<int, 3> quantTable = {0, 1, 1};
        for (int c = 0; c < 3; ++c) {
            const Bytes component = p.subspan(6 + 3 * static_cast<std::size_t>(c), 3);
            // The ids are kept so that sos can check the scan names the same components in the
            // same order.
            componentIds_[c] = component[0];
            if (component[1] != sampling[c])
                report(Check::Sampling, "component " + std::to_string(c) + " samples " +
                                            std::to_string(component[1] >> 4) + "x" +
                                            std::to_string(component[1] & 15) + ", not " +
                                            std::to_string(sampling[c] >> 4) + "x" +
                                            std::to_string(sampling[c] & 15));
            if (component[2] != quantTable[c])
                report(Check::Quantization, "component " + std::to_string(c) +
                                                " uses quantization table " +
                                                std::to_string(component[2]));
        }
    }

    // The payload is the component count, then an id and a DC << 4 | AC table byte per component,
    // then spectral start, spectral end and the approximation byte. With three components that is
    // 10 bytes, so p[7] to p[9] are the last three. Any scan after the first is counted and
    // reported but not inspected.
    void sos(Bytes p) {
        ++scans_;
        if (scans_ > 1) {
            report(Check::Scan, "more than one scan");
            return;
        }
        if (p.empty() || p[0] != 3 || p.size() != 4 + 2 * static_cast<std::size_t>(p[0])) {
            report(Check::Scan, "the scan does not hold all three components");
            return;
        }
        static constexpr std::array<int, 3> tables = {0x00, 0x11, 0x11};
        for (int c = 0; c < 3; ++c) {
            if (p[1 + 2 * c] != componentIds_[c])
                report(Check::Scan,
                       "scan component " + std::to_string(c) + " is not the frame's component");
            if (p[2 + 2 * c] != tables[c])
                report(Check::Huffman, "scan component " + std::to_string(c) +
                                           " uses Huffman tables " + hex(p[2 + 2 * c]));
        }
        // A baseline scan covers coefficients 0 to 63 in one pass, with no successive
        // approximation.
        if (p[7] != 0 || p[8] != 63 || p[9] != 0)
            report(Check::Baseline, "scan is a spectral or successive approximation pass");
    }

    // Returns the offset of the marker that ends the entropy-coded data.
    std::size_t skipEntropyData(std::size_t at) {
        while (at + 1 < bytes_.size()) {
            if (bytes_[at] != 0xFF) {
                ++at;
                continue;
            }
            const std::uint8_t next = bytes_[at + 1];
            if (next == 0x00 || next == 0xFF) {
                ++at;
            } else if (next >= 0xD0 && next <= 0xD7) {
                report(Check::Restart, "RST markers in the scan");
                at += 2;
            } else {
                return at;
            }
        }
        return bytes_.size();
    }

    // Runs even when the walk stopped early, so a truncated file also reports every part it never
    // reached. For Huffman, all four slots must be set.
    void checkCompleteness() {
        if (!sawJfif_)
            report(Check::Jfif, "no JFIF header");
        if (!definedQuant_[0] || !definedQuant_[1])
            report(Check::Quantization, "luminance or chrominance table missing");
        if (std::count(definedHuffman_.begin(), definedHuffman_.end(), true) != 4)
            report(Check::Huffman, "not all four standard tables defined");
        if (!sawFrame_)
            report(Check::Baseline, "no baseline frame header (SOF0)");
        if (scans_ == 0)
            report(Check::Scan, "no scan");
        if (!sawEoi_)
            report(Check::EndOfImage, "no EOI marker at the end");
    }

    // A view of the caller's bytes, which must outlive the checker.
    Bytes bytes_;
    std::vector<Problem> problems_;
    bool firstSegment_ = true;
    bool sawJfif_ = false;
    bool sawFrame_ = false;
    bool sawEoi_ = false;
    int scans_ = 0;
    std::array<bool, 2> definedQuant_{};
    std::array<bool, 4> definedHuffman_{};
    // -1 matches no byte, so a scan that comes before any frame header fails the component check.
    std::array<int, 3> componentIds_{-1, -1, -1};
};

} // namespace

// Each call builds a fresh checker, so no state carries over between files.
std::vector<Problem> checkJpegFormat(std::span<const std::uint8_t> bytes) {
    return FormatChecker(bytes).run();
}
