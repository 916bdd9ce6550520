#include "fixed_size_guard.h"

#include "x11_motif_hints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {
constexpr Qt::WindowStates LargerStates = Qt::WindowMaximized | Qt::WindowFullScreen;
}

FixedSizeWindow::FixedSizeWindow(QWidget& window, QSize size) : topLevel_(*window.window()) {
    window.setFixedSize(size);
    topLevel_.winId();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        offerOnlyMoveMinimizeAndClose(topLevel_);
    topLevel_.installEventFilter(this);
}

bool FixedSizeWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window system has put the window in a state. Restoring it is asked for once the
    // window has drawn itself in that state: a compositor may overlook a request that comes
    // between its answer and the window's first drawing after it.
    if (watched == &topLevel_ && event->type() == QEvent::WindowStateChange &&
        (topLevel_.windowState() & LargerStates)) {
        QMetaObject::invokeMethod(
            this, [this] { topLevel_.windowHandle()->setWindowStates(Qt::WindowNoState); },
            Qt::QueuedConnection);
    }
    return false;
}
