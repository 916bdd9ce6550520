#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

#include <xcb/xcb.h>

// weston's panel along the top of its output, in logical pixels. weston keeps a window that the
// program itself moves from reaching above it: the top of the window's geometry stops at the
// panel's bottom edge.
inline constexpr int WestonPanelHeight = 32;

// Weston, the reference Wayland compositor, running as a client of a private X server: its
// output is one X window that shows what it composited, and the keys and pointer moves the X
// server delivers to that window reach weston's seat, which passes them on to the client
// that has the focus.
class Weston {
public:
    Weston() = default;
    ~Weston() { stop(); }
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // Starts weston with an output of `output` logical pixels drawn at `scale`, and waits
    // until its socket is there and its output window named; on failure error() says why.
    // The environment names the X display (DISPLAY) and the folder for the socket
    // (XDG_RUNTIME_DIR), and passes on to weston's own clients, its desktop among them.
    bool start(const QProcessEnvironment& environment, QSize output, int scale);
    void stop();

    // The name clients find the socket by in their XDG_RUNTIME_DIR.
    static QString socketName() { return QStringLiteral("flyer-e2e"); }
    xcb_window_t window() const { return window_; }
    // What weston has written so far.
    QString log();
    const QString& error() const { return error_; }

private:
    bool fail(const QString& why);

    QProcess process_;
    QByteArray log_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    QString error_;
};
