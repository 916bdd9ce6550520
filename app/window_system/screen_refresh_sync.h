#pragma once

#include "screen_sync.h"

// The sync for a window on a real screen, which repaints at its own refresh rate.
class ScreenRefreshSync : public ScreenSync {
public:
    std::chrono::nanoseconds refreshInterval(const QWidget& area) const override;
};
