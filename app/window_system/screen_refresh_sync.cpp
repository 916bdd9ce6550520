#include "screen_refresh_sync.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {
// What a screen that does not tell its rate is taken to run at: the commonest rate, and a
// screen that is in fact quicker still sees the beat at its pace, only fewer of its frames.
constexpr double FallbackRefreshRate = 60;
// Rates outside these are no screen's: Xvfb and some drivers report 0, or nonsense.
constexpr double SlowestRefreshRate = 1;
constexpr double QuickestRefreshRate = 1000;
} // namespace

std::chrono::nanoseconds ScreenRefreshSync::refreshInterval(const QWidget& area) const {
    const QScreen* screen = area.screen();
    const double reported = screen ? screen->refreshRate() : 0;
    const double rate =
        std::isfinite(reported) && reported >= SlowestRefreshRate && reported <= QuickestRefreshRate
            ? reported
            : FallbackRefreshRate;
    return std::chrono::nanoseconds(std::llround(1e9 / rate));
}
