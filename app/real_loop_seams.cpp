/*
 * Gives the frame loop its real clock and deadlines: each deadline is a monotonic timer file that
 * Qt's event loop watches, so the loop wakes at one absolute time without a thread of its own.
 */
#include "loop_seams.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

class TimerFileDeadline final : public Deadline {
public:
    explicit TimerFileDeadline(std::function<void()> reached)
        : reached_(std::move(reached)),
          file_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
        if (file_ < 0)
            qFatal("cannot make the timer that paces the frames: %s", std::strerror(errno));
        notifier_ = std::make_unique<QSocketNotifier>(file_, QSocketNotifier::Read);
        // The file becomes readable once the armed time passes, and reading it makes it unreadable
        // again; only a full eight-byte read calls reached_.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            // Nothing to read where the deadline was armed anew since it passed.
            if (read(file_, &expirations, sizeof expirations) == sizeof expirations)
                reached_();
        });
    }
    // The notifier goes first, so it never watches a closed descriptor.
    ~TimerFileDeadline() override {
        notifier_.reset();
        close(file_);
    }
    TimerFileDeadline(const TimerFileDeadline&) = delete;
    TimerFileDeadline& operator=(const TimerFileDeadline&) = delete;

    // Each call replaces the armed time; an empty `at` leaves `when` zeroed, which disarms. For
    // example, 2.5 s after boot gives it_value {2, 500000000}.
    void arm(std::optional<FrameLoop::Time> at) override {
        itimerspec when{};
        if (at) {
            // steady_clock is CLOCK_MONOTONIC; a time of zero would disarm the timer instead.
            const auto ns =
                std::max<std::int64_t>(1, std::chrono::nanoseconds(at->time_since_epoch()).count());
            when.it_value = {static_cast<time_t>(ns / 1'000'000'000),
                             static_cast<long>(ns % 1'000'000'000)};
        }
        if (timerfd_settime(file_, TFD_TIMER_ABSTIME, &when, nullptr) != 0)
            qFatal("cannot set the timer that paces the frames: %s", std::strerror(errno));
    }

private:
    std::function<void()> reached_;
    int file_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

LoopSeams realLoopSeams() {
    return {
        .now = [] { return FrameLoop::Clock::now(); },
        .makeDeadline = [](std::function<void()> reached) -> std::unique_ptr<Deadline> {
            return std::make_unique<TimerFileDeadline>(std::move(reached));
        },
    };
}
