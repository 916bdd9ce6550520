#pragma once

#include <QProcess>
#include <QString>

// A private Xvfb for one test program: no window manager and a 24-bit screen, so that the
// pixels read back from a window are exactly the pixels the program drew.
class XServer {
public:
    XServer() = default;
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server and waits until it names its display; on failure error() says why.
    bool start();
    void stop();

    // ":N", valid after a successful start().
    const QString& display() const { return display_; }
    const QString& error() const { return error_; }

private:
    QProcess process_;
    QString display_;
    QString error_;
};
