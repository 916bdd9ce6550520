#pragma once

#include <QAbstractNativeEventFilter>

#include <functional>

class QWidget;

// Tells when another client destroys the window outright (as `xdotool windowclose` does)
// instead of asking it to close: Qt would carry on drawing into a window that is gone.
class WindowLossFilter : public QAbstractNativeEventFilter {
public:
    WindowLossFilter(const QWidget& window, std::function<void()> onLoss);
    ~WindowLossFilter() override;
    WindowLossFilter(const WindowLossFilter&) = delete;
    WindowLossFilter& operator=(const WindowLossFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    const QWidget& window_;
    std::function<void()> onLoss_;
};
