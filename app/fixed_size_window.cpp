#include "fixed_size_window.h"

#include "wayland_state_requests.h"
#include "x11_motif_hints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {
constexpr Qt::WindowStates LargerStates = Qt::WindowMaximized | Qt::WindowFullScreen;
}

FixedSizeWindow::FixedSizeWindow(QWidget& window, QSize size) : window_(window) {
    window.setFixedSize(size);
    window.winId();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        offerOnlyMoveMinimizeAndClose(window);
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        takeBackLargerStateRequests(*window.windowHandle());
    window.installEventFilter(this);
}

bool FixedSizeWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window system has put the window in a state. Restoring it is asked for once the
    // window has drawn itself in that state: a compositor may overlook a request that comes
    // between its answer and the window's first drawing after it.
    if (watched == &window_ && event->type() == QEvent::WindowStateChange &&
        (window_.windowState() & LargerStates)) {
        QMetaObject::invokeMethod(
            this, [this] { window_.windowHandle()->setWindowStates(Qt::WindowNoState); },
            Qt::QueuedConnection);
    }
    return false;
}
