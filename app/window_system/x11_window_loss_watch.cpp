/*
 * Watches the application's native events for the destruction of the given window and calls the
 * callback when it comes. The filter is added on construction and removed on destruction, and it
 * never consumes an event.
 */
#include "x11_window_loss_watch.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

X11WindowLossWatch::X11WindowLossWatch(const QWidget& window, std::function<void()> onLoss)
    : window_(window), onLoss_(std::move(onLoss)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowLossWatch::~X11WindowLossWatch() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11WindowLossWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; with it masked off, those count too.
    constexpr int SentByClient = 0x80;
    if ((event->response_type & ~SentByClient) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == window_.internalWinId())
        onLoss_();
    return false;
}
