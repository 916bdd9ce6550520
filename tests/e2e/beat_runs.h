#pragma once

#include "frame_watch.h"

#include <QByteArray>
#include <QList>

// Enough changes to tell a run from a stray step.
inline constexpr int ChangesToWatch = 6;

// True if the last `changes` changes of the beat were each a small step in the direction: +1
// forward, -1 back.
bool runsIn(int direction, const QList<Sighting>& seen, int changes);

// The frames the beat shows one after another, starting with the one on show, until the last
// `changes` changes make a run in `direction` or the timeout has passed. A busy machine can hold
// back the program, which then shows its frame until it catches up with the beat's pace, or the
// looks, which then come far apart: a step between two looks that cannot be read (as many
// frames on as back) begins the run afresh.
QList<Sighting> watchRun(const FrameWatch& watch, int direction, int changes,
                         std::chrono::milliseconds timeout);

// The time a frame stays on show in the forward run at the end of `seen`, `changes` changes
// long, from its first change seen to its last.
double millisecondsPerFrame(const QList<Sighting>& seen, int changes);

// The frames seen and when, for a failure message.
QByteArray listFrames(const QList<Sighting>& seen);
