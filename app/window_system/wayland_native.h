#pragma once

#include <chrono>

class QMargins;
class QWindow;
struct wl_display;
struct wl_event_queue;
struct wl_registry;

// What Qt's Wayland platform holds of the connection: its `name` resource ("wl_display"), or
// the one of `window` ("surface"). Null where Qt does not run on Wayland.
void* waylandNativeResource(const char* name, QWindow* window = nullptr);

// The compositor's registry, answering on `queue`, a queue of the program's own: a roundtrip
// on it dispatches nothing of Qt's. What is bound from it answers there too, until it is moved
// to Qt's default queue (wl_proxy_set_queue with none).
wl_registry* registryOnQueue(wl_display* display, wl_event_queue* queue);

// A compositor answers a frame callback within a refresh or two of its screen. It does not
// answer at all while the window cannot be seen (minimised, or on another workspace): frames
// are sent again after this long, so that the window is up to date when it is seen again.
inline constexpr std::chrono::milliseconds LongestWaitForScreen{100};

// Qt's own request to a Wayland window that `margins` of its surface lie outside the window: Qt
// then gives the compositor the window's geometry without them, and grows or shrinks the
// surface by the change, keeping the window's geometry. Null where Qt does not run on Wayland.
using WindowMarginsSetter = void (*)(QWindow*, const QMargins&);
WindowMarginsSetter waylandWindowMarginsSetter();
