#pragma once

#include "window_shadow.h"

#include <QMargins>
#include <QWidget>

#include <memory>

class QVBoxLayout;
class WindowTitleBar;

// The program's window on Wayland. Qt's own title bar there always offers maximize, and
// centres the caption in a large font that cuts off both ends of it; this frameless top-level
// asks the compositor for no decoration either, and draws a title bar of the program's own
// (window_title_bar.h) above the window it holds, and a soft shadow around both. The shadow is
// no part of the window for the compositor: it lies outside the window's geometry, and the
// pointer over it reaches whatever lies beneath. The frame takes the held window's title and
// icon, and closing it closes that window: the frame lives exactly as long as the window
// inside. Where the compositor draws the window's title bar itself
// (wayland_decoration_mode.h), the frame draws neither title bar nor shadow and is just the
// window it holds. At its own size, the window is a few rows taller than the client where that
// makes it whole device pixels at fractional scales; the rows show the window's background.
class WaylandWindowFrame : public QWidget {
    Q_OBJECT

public:
    WaylandWindowFrame();

    // Shows `client` below the title bar, at `size` unless the compositor imposes another size
    // on the frame, and owns it from now on.
    QWidget& hold(std::unique_ptr<QWidget> client, QSize size);
    // The frame around the client at its own size, shadow included: the size of its surface.
    QSize sizeHint() const override;
    // The window at its own size as the compositor counts it: without the shadow.
    QSize windowSize() const;
    // Where the window lies in the frame, inside the shadow.
    QRect windowRect() const;

    WindowTitleBar& titleBar() { return *titleBar_; }
    // Shows or hides the title bar and the shadow. A frame at its own size takes its new one
    // at once, so that the compositor can be told it; a size that the compositor imposed stays.
    void showOwnDecoration(bool shown);
    // Tells Qt's Wayland window, once it is shown, which margins of its surface are shadow, so
    // that the compositor counts the window without them and the pointer over them reaches what
    // lies beneath. A frame at its own size keeps it.
    void keepShadowOutOfWindow();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QMargins shadowMargins() const;
    // The title bar and the client at its own size.
    QSize heldSize() const;
    // Lays the title bar and the client out inside the shadow.
    void layOut(bool atOwnSize);
    // Tells Qt's Wayland window of a new shadow, and resizes the frame to its own size where
    // `toOwnSize` says so; otherwise the window keeps its geometry.
    void applyShadow(bool toOwnSize);
    void updateInputRegion();

    QVBoxLayout* layout_;
    WindowTitleBar* titleBar_;
    QWidget* client_ = nullptr;
    QSize clientSize_;
    WindowShadow shadow_;
    // The shadow as Qt's Wayland window counts it out of the window's geometry.
    QMargins qtShadow_;
    // The frame's own size before its title bar last came or went, until a size other than
    // its own comes.
    QSize formerOwnSize_;
};
