#include "frame_loop.h"

#include "pass_steps.h"

#include <algorithm>

using namespace std::chrono_literals;

std::chrono::nanoseconds FrameLoop::passLength(float delayCount) {
    // Far beyond any pace the viewer can set, and far from overflowing the clock.
    constexpr std::int64_t LongestPass = std::int64_t{1} << 40;
    return std::clamp<std::int64_t>(countingSteps(delayCount), 1, LongestPass) * CountingStepLength;
}

void FrameLoop::start(Time at) {
    setStartValues(motion_);
    started_ = true;
    pump_ = at;
    // No pump lies between the start values and the first pass: what comes from now on is
    // handed on after it.
    lastPass_ = at;
}

void FrameLoop::input(Time came, const Input& input) {
    if (ended_)
        return;
    if (!started_) {
        handOn_(input);
        return;
    }
    // The pumps before the last pass run are over; while the loop waits, none is since the
    // wait began.
    const Time open = waiting_ ? pump_ : lastPass_ + 1ns;
    // An input that came after every one placed so far is placed by its own time; one that
    // came before the last placed keeps the shift that moved those.
    if (came >= lastPlaced_)
        lag_ = {};
    Time placed = came + lag_;
    if (placed < open) {
        lag_ = open - came;
        placed = open;
    }
    placed = std::max(placed, lastPlaced_);
    lastPlaced_ = placed;
    pending_.push_back({placed, input});
}

void FrameLoop::runUntil(Time now) {
    if (!started_)
        return;
    while (!ended_) {
        if (waiting_) {
            if (pending_.empty() || pending_.front().at > now)
                return;
            pump_ = std::max(pump_, pending_.front().at);
            waiting_ = false;
        }
        if (pump_ > now)
            return;
        while (!ended_ && !pending_.empty() && pending_.front().at <= pump_)
            handOnFirst();
        if (ended_)
            return;
        if (!handedOn_ && beatStandsStill(motion_)) {
            waiting_ = true;
            continue;
        }
        runPasses(now);
    }
}

void FrameLoop::handOnFirst() {
    const Input input = pending_.front().input;
    pending_.pop_front();
    handedOn_ = true;
    handOn_(input);
}

void FrameLoop::runPasses(Time now) {
    lastPass_ = pump_;
    advanceFrame(motion_);
    ++passes_;
    handedOn_ = false;
    const std::chrono::nanoseconds length = passLength(motion_.DelayCount);
    pump_ += length;
    // A beat standing still goes on only if the pump after this pass hands something on.
    if (beatStandsStill(motion_))
        return;
    // The command is consumed: every later pass moves the frame alike, up to the one that must
    // wait for the next input's pump.
    Time last = now;
    if (!pending_.empty())
        last = std::min(last, pending_.front().at - 1ns);
    if (pump_ > last)
        return;
    const std::int64_t more = (last - pump_) / length + 1;
    advanceFrames(motion_, more);
    passes_ += more;
    lastPass_ = pump_ + (more - 1) * length;
    pump_ += more * length;
}

std::optional<FrameLoop::Time> FrameLoop::nextWake(Shown shown,
                                                   std::chrono::nanoseconds refresh) const {
    if (!started_ || ended_)
        return std::nullopt;
    std::optional<Time> wake;
    const auto atLatest = [&wake](Time at) { wake = wake ? std::min(*wake, at) : at; };
    if (!pending_.empty())
        atLatest(waiting_ ? pending_.front().at : std::max(pending_.front().at, pump_));

    std::optional<Time> frameChanges;
    if (motion_.FrameIndex != shown.frame) {
        frameChanges = shown.at;
    } else if (!waiting_) {
        MotionState next = motion_;
        advanceFrame(next);
        if (next.FrameIndex != motion_.FrameIndex)
            frameChanges = pump_;
        else if (!beatStandsStill(next))
            frameChanges = pump_ + passLength(next.DelayCount);
    }
    if (frameChanges)
        atLatest(std::max(*frameChanges, shown.at + refresh));
    return wake;
}

FrameLoop::Time FrameLoop::shownAt(Shown before, std::optional<Time> woke, Time now,
                                   std::chrono::nanoseconds refresh) {
    if (!woke)
        return now;
    const Time due = std::max(*woke, before.at + refresh);
    return due <= now && now - due < refresh ? due : now;
}
