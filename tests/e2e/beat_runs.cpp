#include "beat_runs.h"

#include "polling.h"

#include <algorithm>

namespace {

// Looks at a running beat land a frame or a few apart. Nine or more steps forward between
// two looks could as well be steps back.
constexpr int MostStepsBetweenLooks = FrameCount / 2 - 1;

int stepsIn(int direction, int from, int to) {
    return direction > 0 ? stepsForward(from, to) : stepsForward(to, from);
}

} // namespace

bool runsIn(int direction, const QList<Sighting>& seen, int changes) {
    if (seen.size() <= changes)
        return false;
    for (qsizetype i = seen.size() - changes; i < seen.size(); ++i) {
        const int steps = stepsIn(direction, seen[i - 1].frame, seen[i].frame);
        if (steps < 1 || steps > MostStepsBetweenLooks)
            return false;
    }
    return true;
}

QList<Sighting> watchRun(const FrameWatch& watch, int direction, int changes,
                         std::chrono::milliseconds timeout) {
    QList<Sighting> seen;
    pollFor(
        [&] {
            const std::optional<int> frame = watch.frameOnShow();
            if (frame && (seen.isEmpty() || seen.last().frame != *frame))
                seen.append({*frame, std::chrono::steady_clock::now()});
            return runsIn(direction, seen, changes);
        },
        timeout);
    return seen;
}

double millisecondsPerFrame(const QList<Sighting>& seen, int changes) {
    // The first sighting is only the frame on show when the watch began, and the run measured
    // begins with a change. The steps between later looks count the frames that came and went
    // unseen.
    const qsizetype first = std::max<qsizetype>(1, seen.size() - changes);
    int frames = 0;
    for (qsizetype i = first + 1; i < seen.size(); ++i)
        frames += stepsForward(seen[i - 1].frame, seen[i].frame);
    const std::chrono::duration<double, std::milli> span = seen.last().at - seen[first].at;
    return span.count() / frames;
}

QByteArray listFrames(const QList<Sighting>& seen) {
    QByteArray text("frames seen (at ms):");
    for (const Sighting& sighting : seen) {
        const auto at =
            std::chrono::duration_cast<std::chrono::milliseconds>(sighting.at - seen.first().at);
        text +=
            ' ' + QByteArray::number(sighting.frame) + " (" + QByteArray::number(at.count()) + ')';
    }
    return text;
}
