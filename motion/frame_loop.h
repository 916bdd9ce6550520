#pragma once

#include "motion_state.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

// One input of the viewer's to the display area, held by the loop until the pump that hands it
// on. Pointer positions are in display units; the buttons and modifier keys are the window
// system's, unread by the rules.
struct Input {
    enum class Kind { Key, PointerMove, Click, DoubleClick };
    Kind kind = Kind::Key;
    std::int16_t code = 0; // Key
    float x = 0;           // PointerMove
    float y = 0;
    int buttons = 0;
    int modifiers = 0;

    friend bool operator==(const Input&, const Input&) = default;
};

// The frame loop, stepped by time rather than by a thread that pauses. Each pass runs the steps
// of pass_steps.h and then pauses for its counting steps, one after the other from the moment
// the loop starts; at the pump that ends a pause every input that came during that pass is
// handed on, in the order it came. After a pump that hands on nothing and leaves the beat
// standing still, every further pass would show the same frame: the loop waits for the next
// input instead, hands it on the moment it comes, and runs the next pass from then.
//
// Nothing here waits. The owner tells the loop the inputs with the times they came and, when
// it wakes, the time now; the loop runs the passes that have begun by then, in closed form where
// no input falls between them, and says when the owner must next wake: when a pass will show
// another frame (no sooner than a screen refresh after the last frame shown, for the screen
// could not show the frames between) or when a pump will hand on an input.
class FrameLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;
    // Called at a pump for each input it hands on, before the next pass.
    using HandOn = std::function<void(const Input&)>;

    // A frame put on the screen, and when.
    struct Shown {
        Time at;
        int frame = 0;
    };

    explicit FrameLoop(HandOn handOn) : handOn_(std::move(handOn)) {}

    MotionState& motion() { return motion_; }
    const MotionState& motion() const { return motion_; }

    // The set-up is over: the start values, and the first pass at `at`.
    void start(Time at);
    bool started() const { return started_; }
    // An input that came at `came`. Before the loop starts it is handed on at once, as a pump of
    // the set-up does. After, it waits for the pump of the pass during which it came; one that
    // came before the last pass run (read late, on a busy machine) comes after it instead, and so
    // do the ones that came just after it, by as much, so that inputs that came apart stay apart.
    void input(Time came, const Input& input);
    // Runs every pass that has begun by `now`, and the pumps before them.
    void runUntil(Time now);
    // No pass, pump or wakeup after this: the program ends.
    void end() { ended_ = true; }
    bool ended() const { return ended_; }

    // The passes run so far.
    std::int64_t passes() const { return passes_; }
    // Whether the loop waits for input, the beat standing still.
    bool waiting() const { return waiting_; }
    // When the owner must next wake and run the loop, after `shown` was put on the screen of
    // `refresh` (zero where nothing limits how often frames are seen); none while nothing will
    // change until an input comes. Waking sooner does no harm.
    std::optional<Time> nextWake(Shown shown, std::chrono::nanoseconds refresh) const;
    // When a frame put on the screen at `now` counts as shown, the one before having been shown
    // as `before`: at the wakeup `woke` it was due at, where the owner woke for it late by less
    // than a refresh, so that late wakeups do not add up to fewer frames than the screen shows.
    static Time shownAt(Shown before, std::optional<Time> woke, Time now,
                        std::chrono::nanoseconds refresh);

    // The length of a pass: a pass of no counting steps goes as one of a single step, since no
    // screen could tell them apart.
    static std::chrono::nanoseconds passLength(float delayCount);

private:
    struct Pending {
        Time at;
        Input input;
    };
    void handOnFirst();
    // The pass that begins at the pump just over, and the ones after it that begin by `now` and
    // before the next input.
    void runPasses(Time now);

    HandOn handOn_;
    MotionState motion_;
    bool started_ = false;
    bool ended_ = false;
    bool waiting_ = false;
    bool handedOn_ = false; // at the pump after the last pass
    std::int64_t passes_ = 0;
    Time lastPass_{}; // when the last pass run began
    Time pump_{};     // the pump after it; while waiting, when the wait began
    std::deque<Pending> pending_;
    Time lastPlaced_{};
    std::chrono::nanoseconds lag_{};
};
