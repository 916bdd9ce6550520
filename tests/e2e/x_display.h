#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>

#include <xcb/xcb.h>

// The test's own connection to the X server: it reads a window's pixels far faster than a
// screenshot tool can (fast enough to follow a running beat), and it sends the close request
// that a window manager would send, which none of the installed tools can.
class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay() { close(); }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // On failure error() says why.
    bool open(const QString& display);
    void close();

    // The pixels of rect, in window coordinates, as the server holds them now; a null image
    // when the window cannot be read.
    QImage grab(xcb_window_t window, const QRect& rect) const;

    // WM_DELETE_WINDOW through WM_PROTOCOLS, as a window manager's close button sends it.
    bool requestClose(xcb_window_t window) const;

    // Covers the whole screen with a window of one colour, as another program's window would
    // cover the windows below it, for a while; then takes it away again.
    bool coverScreen(std::chrono::milliseconds span) const;

    const QString& error() const { return error_; }

private:
    bool hasRgb32Pixels() const;
    xcb_atom_t atom(const char* name) const;

    xcb_connection_t* connection_ = nullptr;
    QString error_;
};
