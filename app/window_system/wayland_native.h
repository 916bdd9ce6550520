#pragma once

#include <chrono>

struct wl_display;
struct wl_event_queue;
struct wl_registry;

// The compositor's registry, answering on `queue`, a queue of the program's own: a roundtrip
// on it dispatches nothing of Qt's. What is bound from it answers there too, until it is moved
// to Qt's default queue (wl_proxy_set_queue with none).
wl_registry* registryOnQueue(wl_display* display, wl_event_queue* queue);

// A compositor answers a frame callback within a refresh or two of its screen. It does not
// answer at all while the window cannot be seen (minimised, or on another workspace): frames
// are sent again after this long, so that the window is up to date when it is seen again.
inline constexpr std::chrono::milliseconds LongestWaitForScreen{100};

