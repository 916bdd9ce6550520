#pragma once

#include "watched_run.h"

#include <string>

// weston, the reference Wayland compositor, as a client of the X server that DISPLAY names:
// what it composites shows in an X window of its own, where the frame counter sees it, and the
// programs measured on it reach it through WAYLAND_DISPLAY. It needs XDG_RUNTIME_DIR, a private
// directory for its socket. It is stopped when this ends.
class WestonCompositor {
public:
    // Starts it, its output drawn at `scale` device pixels a logical one, and returns once its
    // desktop is on the screen. Its own messages go to errorLog. Throws std::runtime_error when
    // it does not come up.
    WestonCompositor(const std::string& errorLog, int scale);
    ~WestonCompositor();
    WestonCompositor(const WestonCompositor&) = delete;
    WestonCompositor& operator=(const WestonCompositor&) = delete;

    const DisplayServer& server() const { return server_; }

private:
    DisplayServer server_;
};
