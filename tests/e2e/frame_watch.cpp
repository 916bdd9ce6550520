#include "frame_watch.h"

#include "polling.h"

namespace {
using Clock = std::chrono::steady_clock;
}

QImage FrameWatch::grabClient() const {
    return display_.grab(window_, QRect(QPoint(0, 0), ClientSize));
}

std::optional<int> FrameWatch::frameOnShow() const {
    return frames_.identify(display_.grab(window_, PictureRect));
}

QString FrameWatch::describe() const {
    const FrameLikeness likeness = frames_.likeness(display_.grab(window_, PictureRect));
    return QStringLiteral("the picture on show is closest to frame %1 (mean difference %2, "
                          "next closest %3)")
        .arg(likeness.closest)
        .arg(likeness.difference)
        .arg(likeness.runnerUpDifference);
}

std::optional<int> FrameWatch::waitForAnyFrame(std::chrono::milliseconds timeout) const {
    return pollFor([this] { return frameOnShow(); }, timeout);
}

bool FrameWatch::waitForFrame(int frame, std::chrono::milliseconds timeout) const {
    return pollFor([this, frame] { return frameOnShow() == frame; }, timeout);
}

bool FrameWatch::staysOn(int frame) const {
    // A stopped beat is still drawn on every pass, always with the same pixels, so even a
    // look that catches no clean frame means the beat has moved.
    const auto end = Clock::now() + SteadySpan;
    do {
        if (frameOnShow() != frame)
            return false;
        std::this_thread::sleep_for(PollInterval);
    } while (Clock::now() < end);
    return true;
}

std::optional<int> FrameWatch::waitForSteadyFrame(std::chrono::milliseconds timeout) const {
    std::optional<int> steady;
    auto since = Clock::now();
    return pollFor(
        [&]() -> std::optional<int> {
            const std::optional<int> frame = frameOnShow();
            if (!frame || frame != steady) {
                steady = frame;
                since = Clock::now();
                return std::nullopt;
            }
            return Clock::now() - since >= SteadySpan ? steady : std::nullopt;
        },
        timeout);
}

QList<Sighting> FrameWatch::watchChanges(int changes, std::chrono::milliseconds timeout) const {
    QList<Sighting> seen;
    pollFor(
        [&] {
            const std::optional<int> frame = frameOnShow();
            if (frame && (seen.isEmpty() || seen.last().frame != *frame))
                seen.append({*frame, Clock::now()});
            return seen.size() > changes;
        },
        timeout);
    return seen;
}
