#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

// Tells when another client destroys the window outright (as `xdotool windowclose` does)
// instead of asking it to close: Qt would carry on drawing into a window that is gone.
class X11WindowLossWatch : public QAbstractNativeEventFilter {
public:
    X11WindowLossWatch(const QWidget& window, std::function<void()> onLoss);
    ~X11WindowLossWatch() override;
    X11WindowLossWatch(const X11WindowLossWatch&) = delete;
    X11WindowLossWatch& operator=(const X11WindowLossWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
    std::function<void()> onLoss_;
};
