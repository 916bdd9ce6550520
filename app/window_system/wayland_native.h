#pragma once

#include <chrono>

class QWindow;

// What Qt's Wayland platform holds of the connection: its `name` resource ("wl_display"), or
// the one of `window` ("surface"). Null where Qt does not run on Wayland.
void* waylandNativeResource(const char* name, QWindow* window = nullptr);

// A compositor answers a frame callback within a refresh or two of its screen. It does not
// answer at all while the window cannot be seen (minimised, or on another workspace): frames
// are sent again after this long, so that the window is up to date when it is seen again.
inline constexpr std::chrono::milliseconds LongestWaitForScreen{100};
