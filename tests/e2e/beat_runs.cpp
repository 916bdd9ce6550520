#include "beat_runs.h"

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
    for (qsizetype i = 1; i < seen.size(); ++i) {
        const int steps = stepsIn(direction, seen[i - 1].frame, seen[i].frame);
        if (steps < 1 || steps > MostStepsBetweenLooks)
            return false;
    }
    return true;
}

double millisecondsPerFrame(const QList<Sighting>& seen) {
    // The first sighting is only the frame on show when the watch began. The steps between
    // later looks count the frames that came and went unseen.
    int frames = 0;
    for (qsizetype i = 2; i < seen.size(); ++i)
        frames += stepsForward(seen[i - 1].frame, seen[i].frame);
    const std::chrono::duration<double, std::milli> span = seen.last().at - seen[1].at;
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
