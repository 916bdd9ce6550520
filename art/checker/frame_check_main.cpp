// frame-check <dir>: vouches for the eighteen frames in dir, or says what is wrong.
#include "frame_files.h"
#include "frame_format.h"
#include "frame_set_check.h"

#include <algorithm>
#include <cstdio>

namespace {

// Always prints the per-frame sizes. The step and likeness figures are printed only when
// checkFrameSet got as far as comparing frames; otherwise neighbourSteps is empty.
void printFigures(const FrameSetReport& report) {
    std::printf("sizes (bytes, %ju to %ju allowed):\n", frame_format::kMinFileBytes,
                frame_format::kMaxFileBytes);
    for (int i = 0; i < frame_format::kFrameCount; ++i)
        std::printf("  %s %ju\n", frameFileName(i).c_str(),
                    report.sizes[static_cast<std::size_t>(i)]);
    if (report.neighbourSteps.empty())
        return;
    std::printf("neighbour steps (mean |difference| per channel value, rows 0-%d):\n",
                frame_format::kLastMovingRow);
    // The last line wraps around, so with 18 steps it reads 17 -> 0.
    for (std::size_t i = 0; i < report.neighbourSteps.size(); ++i)
        std::printf("  %2zu -> %2zu  %.3f\n", i, (i + 1) % report.neighbourSteps.size(),
                    report.neighbourSteps[i]);
    // The printed ratio is the same largest-over-smallest figure that checkNeighbourSteps tests
    // against kMaxStepRatio.
    const auto [low, high] =
        std::minmax_element(report.neighbourSteps.begin(), report.neighbourSteps.end());
    std::printf("  min %.3f  max %.3f  ratio %.3f (at most %.2f)\n", *low, *high, *high / *low,
                frame_format::kMaxStepRatio);
    std::printf("closest pair: %s, %.3f apart (alike below %.2f)\n",
                report.closestPairFiles.c_str(), report.closestPair, frame_format::kAlikeBelow);
}

} // namespace

// Exits with 2 on wrong usage, 1 when there is any finding and 0 when the set passes. Findings go
// to stderr before the figures go to stdout, so a failing set still shows its figures.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame-check <dir>\n");
        return 2;
    }
    const FrameSetReport report = checkFrameSet(argv[1]);
    for (const Finding& finding : report.findings)
        std::fprintf(stderr, "FAIL %s: %s: %s\n", finding.file.c_str(),
                     std::string(checkName(finding.problem.check)).c_str(),
                     finding.problem.detail.c_str());
    printFigures(report);
    if (!report.passed()) {
        std::fprintf(stderr, "frame-check: %zu problem(s) in %s\n", report.findings.size(),
                     argv[1]);
        return 1;
    }
    std::printf("frame-check: all %d frames in %s pass\n", frame_format::kFrameCount, argv[1]);
    return 0;
}
