#pragma once

#include <chrono>
#include <optional>

// When a surface that shows a new picture every refresh asks the compositor to say when it has
// shown one (a frame callback), and when it holds its pictures back. Every answer wakes Qt's
// reader threads and the program, several times over, so the surface asks now and then rather
// than with every picture: often enough to notice soon that the compositor shows it no more (a
// minimised window, another workspace), and from then on it sends one picture only each time
// the question goes unanswered, until an answer says it is seen again.
class ShownChecks {
public:
    using Clock = std::chrono::steady_clock;
    // How long a surface that was seen goes without asking.
    static constexpr std::chrono::milliseconds AskEvery{500};
    // How long an answer may take before the surface is taken to be seen no more: a compositor
    // that shows it answers within a refresh or two, even on a busy machine.
    static constexpr std::chrono::milliseconds AnswerWithin{50};

    // Whether a picture sent at `now` asks, where no question is outstanding.
    bool asks(Clock::time_point now) const { return unanswered_ || now - answered_ >= AskEvery; }
    void asked(Clock::time_point now) {
        if (!unanswered_)
            unanswered_ = now;
    }
    void answered(Clock::time_point now) {
        unanswered_.reset();
        answered_ = now;
    }
    // Whether the compositor seems to show the surface no more: a question has gone unanswered
    // for too long.
    bool unseen(Clock::time_point now) const {
        return unanswered_ && now - *unanswered_ > AnswerWithin;
    }

private:
    std::optional<Clock::time_point> unanswered_; // since when
    Clock::time_point answered_{};
};
