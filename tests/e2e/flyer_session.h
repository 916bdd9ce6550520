#pragma once

#include "client_view.h"
#include "frame_catalogue.h"
#include "frame_watch.h"
#include "weston.h"
#include "x_display.h"
#include "x_server.h"

#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

// Longest wait for what the program does at its next pass; at the start-up pace a pass
// takes 3 s.
inline constexpr std::chrono::milliseconds PassTimeout{10'000};

// Near the picture's bottom-right corner the pointer sets nearly the slowest pace it can,
// 25.4 ms a frame: quick to react, yet slow enough that successive looks catch successive
// frames.
inline constexpr QPoint SlowestPacePoint{700, 489};

// On Wayland the program draws its window's frame itself: above the client area, a 47-px title
// bar with the close button at its right end, and a shadow outside the window.
inline constexpr QMargins WaylandFrame{0, 47, 0, 0};
inline constexpr QPoint CloseButton{680, -24};

// The program running on a private display server, with the viewer's hands on it (xdotool)
// and eyes (the pixels of its client area). The environment chooses the server, so that the
// same tests run on both:
//   E2E_PLATFORM=xcb (or unset): the program's own window on a bare Xvfb;
//   E2E_PLATFORM=wayland: the program as a client of weston, which runs on an Xvfb, draws
//   its output into one X window and takes its input from there;
//   E2E_SCALE: the scale of the screen (1 unless given): weston's output scale, a whole
//   number, or Qt's scale factor on X11, which may be a fraction (1.5).
// Whatever is still running when the session goes is killed.
class FlyerSession {
public:
    FlyerSession() = default;
    ~FlyerSession();
    FlyerSession(const FlyerSession&) = delete;
    FlyerSession& operator=(const FlyerSession&) = delete;

    // Starts the display server and reads the frames; once per test program.
    bool prepare();
    // Starts a fresh program, with the pointer away from its window, and waits until the
    // window shows the frame loop's first frame. Without a path, the program of this build.
    bool launch();
    bool launch(const QString& program);
    void kill();
    bool isRunning() const { return program_.state() != QProcess::NotRunning; }
    // Why the last prepare(), launch() or locate() failed.
    const QString& error() const { return error_; }

    bool onWayland() const { return wayland_; }
    // Device pixels to the program's logical one.
    double scale() const { return scale_; }
    const FrameCatalogue& frames() const { return frames_; }
    // "X11" or "Wayland", as Qt names the connection.
    QString windowSystem() const;
    // The program's window on X11.
    xcb_window_t window() const { return view_.window; }
    // Finds the client area again, after the compositor may have moved it.
    bool locate();
    FrameWatch watch() const { return FrameWatch(display_, view_, frames_); }
    // The pixels of rect in client coordinates, as the screen shows them, at the output's
    // scale.
    QImage grabScreen(const QRect& rect) const {
        return display_.grab(view_.window, view_.toWindow(rect));
    }
    // Covers the client area with a window of the test's own, and takes it away again.
    xcb_window_t coverClientArea() const {
        return display_.cover(view_.window, view_.toWindow(QRect(QPoint(0, 0), ClientSize)));
    }
    void uncover(xcb_window_t cover) const { display_.uncover(cover); }
    // The window as the viewer sees it: on Wayland with the frame the program draws.
    QImage screenshot() const;
    // For a failure message: saves what the screen shows of rect (client coordinates) in the
    // temporary folder under a name with `what` in it, and says where.
    QString saveScreenshot(const QRect& rect, const QString& what) const;
    // A tool's standard output, if it succeeded; X tools reach the X server.
    std::optional<QString> runTool(const QString& program, const QStringList& arguments) const;

    // xdotool's words for a move of the pointer to a point of the client area.
    QStringList pointerMoveTo(QPoint client) const;

    bool typeKey(const QString& keysym) const;
    // The keys one after another, each pressed `apart` after the one before was released.
    bool typeKeys(const QStringList& keysyms, std::chrono::milliseconds apart) const;
    // Moves the pointer to a point of the client area, or of the title bar above it (at
    // negative y). A move onto the picture fails, saying so, unless the program sees the
    // pointer arrive there.
    bool movePointer(QPoint client);
    bool click() const;
    bool doubleClick() const;
    // Closes the window as the desktop would: on X11 with the close request a window manager
    // sends, on Wayland with the close button of the window's title bar.
    bool closeWindow();

    // Where the title bar that the program draws on Wayland lies on the screen that the test
    // reads; empty on X11, where no window manager gives the window one.
    QRect titleBarOnScreen() const {
        return wayland_ ? view_.toWindow(
                              QRect(0, -WaylandFrame.top(), ClientSize.width(), WaylandFrame.top()))
                        : QRect();
    }
    // Drags the title bar, from a point of it (in client coordinates), by `by`.
    bool dragTitleBar(QPoint from, QPoint by) const;
    // `by`, turned round on each axis on which a drag by it would carry part of the window off
    // weston's output or under its panel, wherever weston placed the window: the test finds the
    // window only by its whole picture, and weston holds its pointer to the output.
    QPoint keptOnOutput(QPoint by) const;
    // The client area's top-left corner on the screen that the test reads.
    QPoint clientOrigin() const { return view_.origin; }

    // Takes the display server away under the running program, as a lost connection would.
    void stopServer();
    qint64 processId() const { return program_.processId(); }
    // What the program has written to its standard output and error since the last call.
    QString output();
    // The program's output from now until it holds `text`, it ends, or `timeout` passes.
    QString waitForOutput(const QString& text, std::chrono::milliseconds timeout);

    bool waitForEnd(std::chrono::milliseconds timeout);
    QProcess::ExitStatus exitStatus() const { return program_.exitStatus(); }
    int exitCode() const { return program_.exitCode(); }

private:
    bool fail(const QString& why);
    bool startWeston();
    // Weston's pointer follows the X pointer's steps, clamped at its output's edges, so after
    // a jump the two can lie apart by a fixed offset, and the program sees the pointer
    // elsewhere or not at all. A step to the output's top-left corner and one to its
    // bottom-right clamp weston's onto the X pointer; from there every step inside the output
    // keeps them together.
    bool lineUpWestonPointer() const;
    // Reads what the program has said into said_.
    void listen();
    // The pixel of the display area at which the program last saw the pointer, if it has not
    // seen it leave since.
    std::optional<QPoint> pointerSeen(qsizetype from = 0) const;
    QProcessEnvironment waylandEnvironment() const;
    QProcessEnvironment programEnvironment() const;
    std::optional<xcb_window_t> findWindow() const;
    std::optional<QPoint> findClientArea() const;

    bool wayland_ = false;
    double scale_ = 1;
    XServer server_;
    Weston weston_;
    XDisplay display_;
    FrameCatalogue frames_;
    QTemporaryDir runtimeDir_;
    QProcessEnvironment toolEnvironment_;
    QProcess program_;
    ClientView view_;
    // Everything the program has said, and how much of it output() has handed on.
    QString said_;
    qsizetype saidHandedOn_ = 0;
    QString error_;
};
