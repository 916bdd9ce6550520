#pragma once

#include <QImage>
#include <QRect>
#include <QString>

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

    // The root window: its pixels are the whole screen, whatever windows lie on it.
    xcb_window_t root() const;

    // WM_DELETE_WINDOW through WM_PROTOCOLS, as a window manager's close button sends it.
    bool requestClose(xcb_window_t window) const;

    // Covers rect of `window` (window coordinates) with a black window of the test's own, as
    // another window dragged over it would, and takes the cover away again: the server then
    // asks `window` to draw the uncovered part anew. Both return once the server has done it.
    xcb_window_t cover(xcb_window_t window, const QRect& rect) const;
    void uncover(xcb_window_t cover) const;

    const QString& error() const { return error_; }

private:
    bool hasRgb32Pixels() const;
    void roundTrip() const;
    xcb_atom_t atom(const char* name) const;

    xcb_connection_t* connection_ = nullptr;
    QString error_;
};
