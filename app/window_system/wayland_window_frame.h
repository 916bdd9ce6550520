#pragma once

#include <QWidget>

#include <memory>

class QVBoxLayout;
class WindowTitleBar;

// The program's window on Wayland. Qt's own title bar there always offers maximize, and
// centres the caption in a large font that cuts off both ends of it; this frameless top-level
// asks the compositor for no decoration either, and draws a title bar of the program's own
// above the window it holds, inside a thin outline. It takes that window's title and icon, and
// closing it closes that window: the frame lives exactly as long as the window inside. Where
// the compositor draws the window's title bar itself (wayland_decoration_mode.h), the frame
// draws neither and is just the window it holds.
class WaylandWindowFrame : public QWidget {
    Q_OBJECT

public:
    WaylandWindowFrame();

    // Shows `client` below the title bar, at `size` unless the compositor imposes another size
    // on the frame, and owns it from now on.
    QWidget& hold(std::unique_ptr<QWidget> client, QSize size);
    // The frame around the client at its own size: the size the compositor is told it keeps.
    QSize sizeHint() const override;

    WindowTitleBar& titleBar() { return *titleBar_; }
    // Shows or hides the title bar and the outline. A frame at its own size takes its new one
    // at once, so that the compositor can be told it; a size that the compositor imposed stays.
    void showOwnDecoration(bool shown);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* layout_;
    WindowTitleBar* titleBar_;
    QWidget* client_ = nullptr;
    QSize clientSize_;
    // The frame's own size before its title bar last came or went, until its next resize.
    QSize formerOwnSize_;
};
