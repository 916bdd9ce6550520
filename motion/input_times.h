#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// The window system stamps each input with the time it came, in milliseconds of a clock of its
// own (the X server's, the compositor's), which may run from another origin than the program's
// and wrap. Read late on a busy machine, inputs that came apart are still told apart by their
// stamps. The difference between the two clocks is taken as the smallest seen between an
// input's stamp and the moment it was read, which approaches the true one as inputs come.
class InputTimes {
public:
    using Time = std::chrono::steady_clock::time_point;

    // When, on the program's clock, an input stamped `stampMs` came that was read at `readAt`.
    // An input with no stamp (0), or one that cannot be placed (a stamp after the reading, or
    // one far before it: a clock that wrapped or jumped), came when it was read.
    Time came(std::uint64_t stampMs, Time readAt);

private:
    std::optional<std::chrono::nanoseconds> offset_;
};
