#pragma once

#include "frame_watch.h"

#include <QByteArray>
#include <QList>

// Enough changes to tell a run from a stray step.
inline constexpr int ChangesToWatch = 6;

// True if the beat changed at least `changes` times, every time by a small step in the
// direction: +1 forward, -1 back.
bool runsIn(int direction, const QList<Sighting>& seen, int changes);

// The time a frame stays on show in a forward run, from the first change seen to the last.
double millisecondsPerFrame(const QList<Sighting>& seen);

// The frames seen and when, for a failure message.
QByteArray listFrames(const QList<Sighting>& seen);
