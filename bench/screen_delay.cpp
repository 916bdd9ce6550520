/*
 * Measures how long each pass's frame took to reach the screen by pairing passes with the watched
 * window's frame-sized drawings, adding each pass's delay, its period and whether it was late into
 * one ScreenDelays. addScreenDelays pairs passes with drawings in order, while
 * addNewestFrameDelays lets a newer frame take over a drawing. Both walk a single forward-only
 * cursor over drawings. delayFigure then turns the gathered nanoseconds into one row of
 * millisecond figures.
 */
#include "screen_delay.h"

#include "statistics.h"

#include <algorithm>

namespace {

// Pass `pass`'s frame reached the screen at onScreen.
void addShown(ScreenDelays& into, const std::vector<double>& drawStartsNs, std::size_t pass,
              double onScreen) {
    // Delay runs from the pass's draw start to the drawing's arrival; for example, a start at 100
    // ms seen at 120 ms gives 20 ms.
    const double start = drawStartsNs[pass];
    into.delaysNs.push_back(onScreen - start);
    // Only a pass with a following pass gets a period and a lateness check, so the run's final
    // pass records a delay alone.
    if (pass + 1 < drawStartsNs.size()) {
        const double next = drawStartsNs[pass + 1];
        into.periodsNs.push_back(next - start);
        // For example, if the next pass starts at 116.7 ms and the frame is seen at 120 ms, it
        // counts as late by 3.3 ms.
        if (onScreen >= next) {
            ++into.late;
            into.latestAfterNextNs = std::max(into.latestAfterNextNs, onScreen - next);
        }
    }
}

// The first drawing from `from` on that covers a frame and comes at or after `ns`.
std::size_t nextFrameDrawing(const std::vector<Drawing>& drawings, std::size_t from, double ns,
                             double frameArea) {
    // Returns drawings.size() when no later drawing is both large enough and recent enough.
    while (from < drawings.size() &&
           (drawings[from].area < frameArea || static_cast<double>(drawings[from].atNs) < ns))
        ++from;
    return from;
}

} // namespace

void addScreenDelays(ScreenDelays& into, const std::vector<double>& drawStartsNs, std::size_t first,
                     std::size_t last, const std::vector<Drawing>& drawings, double frameArea) {
    // Because the cursor only moves forward, each drawing shows at most one pass.
    std::size_t seen = 0;
    for (std::size_t pass = first; pass <= last && pass < drawStartsNs.size(); ++pass) {
        seen = nextFrameDrawing(drawings, seen, drawStartsNs[pass], frameArea);
        if (seen == drawings.size()) {
            // Every pass from this one to last counts as unseen; for example, pass 7 with last 9
            // adds 3.
            into.unseen += static_cast<int>(last - pass + 1);
            return;
        }
        addShown(into, drawStartsNs, pass, static_cast<double>(drawings[seen++].atNs));
    }
}

void addNewestFrameDelays(ScreenDelays& into, const std::vector<double>& drawStartsNs,
                          const std::vector<double>& drawEndsNs, std::size_t first,
                          std::size_t last, const std::vector<Drawing>& drawings,
                          double frameArea) {
    // Taking the shorter list keeps both drawStartsNs and drawEndsNs indexes in range.
    const std::size_t passes = std::min(drawStartsNs.size(), drawEndsNs.size());
    std::size_t seen = 0;
    for (std::size_t pass = first; pass <= last && pass < passes; ++pass) {
        seen = nextFrameDrawing(drawings, seen, drawEndsNs[pass], frameArea);
        if (seen == drawings.size()) {
            // Clamping to passes - 1 stops nonexistent passes being counted; for example, 5
            // passes, last 9 and pass 3 add min(9, 4) - 3 + 1 = 2.
            into.unseen += static_cast<int>(std::min(last, passes - 1) - pass + 1);
            return;
        }
        const auto onScreen = static_cast<double>(drawings[seen].atNs);
        // The next frame was ready too: this drawing shows it, and this one was never shown.
        if (pass + 1 < passes && drawEndsNs[pass + 1] <= onScreen) {
            ++into.replaced;
            // seen stays put, so the next pass is paired with this same drawing.
            continue;
        }
        ++seen;
        addShown(into, drawStartsNs, pass, onScreen);
    }
}

DelayFigure delayFigure(const std::string& pace, const ScreenDelays& delays) {
    const auto ms = [](double ns) { return ns / 1e6; };
    // The field order must match DelayFigure's; percentile 1 gives the largest delay.
    return {pace,
            ms(median(delays.periodsNs)),
            ms(median(delays.delaysNs)),
            ms(percentile(delays.delaysNs, 0.95)),
            ms(percentile(delays.delaysNs, 1)),
            static_cast<int>(delays.delaysNs.size()),
            delays.late,
            ms(delays.latestAfterNextNs),
            delays.unseen,
            delays.replaced};
}
