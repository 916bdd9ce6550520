#pragma once

#include "drawing.h"
#include "figures.h"

#include <cstddef>
#include <string>
#include <vector>

// Draw-to-screen delays: from the moment a pass starts drawing its frame (the program's
// CLOCK_MONOTONIC) to the moment the X server's report of that frame's drawing in the watched
// window reaches the benchmark (the same clock).
struct ScreenDelays {
    std::vector<double> delaysNs;  // one a pass whose frame was seen
    std::vector<double> periodsNs; // from each of those passes' start to the next one's
    int late = 0;                  // frames seen only once the next pass had started drawing
    double latestAfterNextNs = 0;  // how long after that start the latest of them was seen
    int unseen = 0;                // passes for which no drawing of a frame came
    int replaced = 0;              // passes whose frame a newer one replaced before a repaint
};

// Adds the passes first to last of a run. drawStartsNs holds every pass of the run, in order;
// each of these passes drew one new frame, of frameArea pixels, and the first of them came
// after a pause in which everything drawn before it reached the screen. drawings are the
// watched window's, in order. The k-th drawing that covers a frame's area from the first
// pass's start on shows the k-th pass's frame; a drawing from before a pass's start, or
// smaller than a frame (a pointer, say), shows none of them.
void addScreenDelays(ScreenDelays& into, const std::vector<double>& drawStartsNs, std::size_t first,
                     std::size_t last, const std::vector<Drawing>& drawings, double frameArea);

// The same at paces quicker than the screen's refresh, where a frame can be replaced before any
// repaint shows it, so that the k-th drawing need not show the k-th pass's frame. drawEndsNs
// holds when each pass had handed its frame over (the pause's entry). Each pass is paired with
// the first drawing that covers a frame's area after its own frame was handed over; when the
// next pass's frame had been handed over too by then, that drawing shows the newer one, and
// this pass counts as replaced.
void addNewestFrameDelays(ScreenDelays& into, const std::vector<double>& drawStartsNs,
                          const std::vector<double>& drawEndsNs, std::size_t first,
                          std::size_t last, const std::vector<Drawing>& drawings,
                          double frameArea);

// The table's figure for one pace from the delays gathered at it: the median period, the
// median, 95th percentile and largest delay, all in ms, and the late and unseen frames.
DelayFigure delayFigure(const std::string& pace, const ScreenDelays& delays);
