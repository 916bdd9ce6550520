#pragma once

#include <QObject>

class QWidget;

// Keeps a top-level window out of the larger states. Its size hints tell every window manager
// that it keeps one size, yet some maximize or fullscreen a window all the same (an X11 window
// manager from its own menu, a compositor from its own keys): a state that the window system
// imposes is turned back at once.
class FixedSizeGuard : public QObject {
public:
    explicit FixedSizeGuard(QWidget& topLevel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& topLevel_;
};
