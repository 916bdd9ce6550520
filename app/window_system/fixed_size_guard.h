#pragma once

#include <QObject>

class QWidget;

// Keeps a top-level window out of the larger states. Its size hints tell every window manager
// that it keeps one size, yet some maximize or fullscreen a window all the same (an X11 window
// manager from its own menu, a compositor from its own keys): a state that the window system
// imposes is turned back at once.
class FixedSizeGuard : public QObject {
public:
    // When the restoring is asked for: at once, where the window system takes it at any time
    // (X11), or after the window's next drawing (Wayland).
    enum class Restore { AtOnce, AfterDrawing };

    FixedSizeGuard(QWidget& topLevel, Restore restore);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& topLevel_;
    Restore restore_;
};
