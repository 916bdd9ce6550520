#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a top-level window at its one size, and offers the window system nothing else. The
// size hints tell every window manager so, yet some offer maximize or fullscreen all the same:
// the title bar that Qt draws on Wayland has a maximize button whatever the hints say, and an
// X11 window manager may offer fullscreen from its own menu or keys. A request from Qt's title
// bar is taken back before the compositor acts on it; a state that the window system imposes
// all the same is turned back at once.
class FixedSizeWindow : public QObject {
public:
    FixedSizeWindow(QWidget& window, QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
};
