#include "fixed_size_guard.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {
constexpr Qt::WindowStates LargerStates = Qt::WindowMaximized | Qt::WindowFullScreen;
}

FixedSizeGuard::FixedSizeGuard(QWidget& topLevel, Restore restore)
    : topLevel_(topLevel), restore_(restore) {
    topLevel_.installEventFilter(this);
}

bool FixedSizeGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &topLevel_ || event->type() != QEvent::WindowStateChange)
        return false;
    if (!(topLevel_.windowState() & LargerStates)) {
        // Back at its size: drawn again as it was.
        topLevel_.setUpdatesEnabled(true);
        return false;
    }
    QWidget* window = &topLevel_;
    const auto restore = [window] {
        window->windowHandle()->setWindowStates(Qt::WindowNoState);
    };
    if (restore_ == Restore::AtOnce) {
        // Nothing is drawn at the imposed size: what the screen showed there stays until the
        // window manager has put the window back.
        topLevel_.setUpdatesEnabled(false);
        restore();
        return false;
    }
    // Restoring it is asked for once the window has drawn itself in that state: a compositor
    // may overlook a request that comes between its answer and the window's first drawing
    // after it.
    QMetaObject::invokeMethod(window, restore, Qt::QueuedConnection);
    return false;
}
