/*
 * checkFrameSet reads each numbered frame from dir, runs the marker check on its bytes and decodes
 * it, and collects every finding in one report together with the file sizes. Only when all frames
 * decode at the shipped size does it compare them: the still rows against a majority reference,
 * the steps between neighbours around the loop, and every pair for likeness. The comparison
 * helpers treat frames[i] as frame i, which holds only because no frame was left out. They also
 * read rows without checking image sizes, and they rely on that same size check.
 */
#include "frame_set_check.h"

#include "frame_files.h"
#include "frame_format.h"
#include "jpeg_decoder.h"
#include "jpeg_format_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using frame_format::kFrameCount;

// Builds the two-file form of Finding.file: both file names joined by " & ".
std::string pairName(int a, int b) {
    return frameFileName(a) + " & " + frameFileName(b);
}

std::string formatted(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Mean absolute difference per channel value over the rows where the wings move.
double movingPartDifference(const RgbImage& a, const RgbImage& b) {
    // count covers rows 0 to kLastMovingRow, that is kLastMovingRow + 1 rows of rowBytes() each,
    // so both images must hold at least that many bytes.
    const std::size_t count = a.rowBytes() * (frame_format::kLastMovingRow + 1);
    long long total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += std::abs(a.pixels[i] - b.pixels[i]);
    return static_cast<double>(total) / static_cast<double>(count);
}

// Returns the first row from kFirstStillRow down where a and b differ, or -1.
int firstDifferentStillRow(const RgbImage& a, const RgbImage& b) {
    // Compares whole rows byte for byte, so a single changed value anywhere in the rows from
    // kFirstStillRow down is caught.
    for (int y = frame_format::kFirstStillRow; y < a.height; ++y)
        if (std::memcmp(a.row(y), b.row(y), a.rowBytes()) != 0)
            return y;
    return -1;
}

// Judges the still rows against the frame most others agree with, so a
// single changed frame is the one named, whichever it is.
void checkStillRows(const std::vector<RgbImage>& frames, FrameSetReport& report) {
    // For each frame, counts how many frames (itself included) match its still rows, and the
    // strict > keeps the lowest index on ties. If only frame 5 changed, every other frame counts
    // 17 and frame 5 counts 1, so frame 0 becomes the reference and only frame 5 is named.
    int reference = 0, mostAgreeing = -1;
    for (int i = 0; i < kFrameCount; ++i) {
        int agreeing = 0;
        for (int j = 0; j < kFrameCount; ++j)
            agreeing += firstDifferentStillRow(frames[i], frames[j]) < 0;
        if (agreeing > mostAgreeing) {
            mostAgreeing = agreeing;
            reference = i;
        }
    }
    // Each frame that differs from the reference gets its own finding, which gives its first
    // differing row.
    for (int i = 0; i < kFrameCount; ++i) {
        const int row = firstDifferentStillRow(frames[i], frames[reference]);
        if (row >= 0)
            report.findings.push_back(
                {frameFileName(i),
                 {Check::StillRows,
                  "row " + std::to_string(row) + " differs from " + frameFileName(reference)}});
    }
}

void checkNeighbourSteps(const std::vector<RgbImage>& frames, FrameSetReport& report) {
    // Step i pairs frame i with frame (i + 1) % kFrameCount, which closes the loop from the last
    // frame back to frame 0.
    for (int i = 0; i < kFrameCount; ++i)
        report.neighbourSteps.push_back(
            movingPartDifference(frames[i], frames[(i + 1) % kFrameCount]));
    // minmax_element returns the first smallest and the last largest step. With a smallest step of
    // 2.0 the limit is 2.6, so a largest of 2.7 fails. Only that one pair is reported, however
    // many steps exceed the limit.
    const auto [smallest, largest] =
        std::minmax_element(report.neighbourSteps.begin(), report.neighbourSteps.end());
    if (*largest > frame_format::kMaxStepRatio * *smallest) {
        const int low = static_cast<int>(smallest - report.neighbourSteps.begin());
        const int high = static_cast<int>(largest - report.neighbourSteps.begin());
        report.findings.push_back(
            {pairName(high, (high + 1) % kFrameCount),
             {Check::NeighbourSteps, "step " + formatted(*largest) + " is more than " +
                                         formatted(frame_format::kMaxStepRatio) +
                                         " times the step " + formatted(*smallest) + " of " +
                                         pairName(low, (low + 1) % kFrameCount)}});
    }
}

void checkNoneAlike(const std::vector<RgbImage>& frames, FrameSetReport& report) {
    // -1 means no pair yet, so the first pair is always taken; a later pair replaces it only when
    // it is strictly closer.
    report.closestPair = -1;
    for (int i = 0; i < kFrameCount; ++i) {
        for (int j = i + 1; j < kFrameCount; ++j) {
            const double difference = movingPartDifference(frames[i], frames[j]);
            if (report.closestPair < 0 || difference < report.closestPair) {
                report.closestPair = difference;
                report.closestPairFiles = pairName(i, j);
            }
            // Every pair below kAlikeBelow is reported, not only the closest one; 18 frames give
            // 153 pairs.
            if (difference < frame_format::kAlikeBelow)
                report.findings.push_back(
                    {pairName(i, j),
                     {Check::Alike, "they differ by only " + formatted(difference)}});
        }
    }
}

} // namespace

FrameSetReport checkFrameSet(const std::filesystem::path& dir) {
    FrameSetReport report;
    std::vector<RgbImage> frames;
    for (int i = 0; i < kFrameCount; ++i) {
        const std::string name = frameFileName(i);
        const auto bytes = readFile(dir / name);
        // A size of 0 for an unreadable file keeps sizes lined up with frame numbers.
        report.sizes.push_back(bytes ? bytes->size() : 0);
        if (!bytes) {
            report.findings.push_back({name, {Check::Missing, "cannot be read"}});
            continue;
        }
        // Format problems do not stop decoding, so both kinds of finding are collected for the
        // same file.
        for (Problem& problem : checkJpegFormat(*bytes))
            report.findings.push_back({name, std::move(problem)});
        try {
            RgbImage image = decodeJpeg(*bytes);
            // A frame of another size is left out here without a finding of its own, and that
            // alone keeps the comparisons below from running.
            if (image.width == frame_format::kWidth && image.height == frame_format::kHeight)
                frames.push_back(std::move(image));
        } catch (const std::exception& e) {
            report.findings.push_back({name, {Check::Decode, e.what()}});
        }
    }
    // Comparing frames needs all of them, decoded at the shipped size.
    if (static_cast<int>(frames.size()) == kFrameCount) {
        checkStillRows(frames, report);
        checkNeighbourSteps(frames, report);
        checkNoneAlike(frames, report);
    }
    return report;
}
