#include "fixed_size_guard.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
constexpr Qt::WindowStates LargerStates = Qt::WindowMaximized | Qt::WindowFullScreen;
}

FixedSizeGuard::FixedSizeGuard(QWidget& topLevel) : topLevel_(topLevel) {
    topLevel_.installEventFilter(this);
}

bool FixedSizeGuard::eventFilter(QObject* watched, QEvent* event) {
    // The window system has put the window in a state. Restoring it is asked for once the
    // window has drawn itself in that state: a compositor may overlook a request that comes
    // between its answer and the window's first drawing after it.
    if (watched == &topLevel_ && event->type() == QEvent::WindowStateChange &&
        (topLevel_.windowState() & LargerStates)) {
        QWidget* window = &topLevel_;
        QMetaObject::invokeMethod(
            window, [window] { window->windowHandle()->setWindowStates(Qt::WindowNoState); },
            Qt::QueuedConnection);
    }
    return false;
}
