#include "input_times.h"

using namespace std::chrono_literals;

namespace {
// No input waits this long to be read but on a machine that has stopped.
constexpr auto LongestPlausibleWait = 1s;
} // namespace

InputTimes::Time InputTimes::came(std::uint64_t stampMs, Time readAt) {
    if (stampMs == 0)
        return readAt;
    const auto stamp = std::chrono::milliseconds(static_cast<std::int64_t>(stampMs));
    const std::chrono::nanoseconds readOffset = readAt.time_since_epoch() - stamp;
    if (!offset_ || *offset_ > readOffset || readOffset - *offset_ > LongestPlausibleWait) {
        offset_ = readOffset;
        return readAt;
    }
    return Time(stamp + *offset_);
}
