#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

// A private Xvfb for one test program: no window manager and a 24-bit screen, so that the
// pixels read back from a window are exactly the pixels drawn into it.
class XServer {
public:
    XServer() = default;
    ~XServer() { stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    static constexpr QSize DefaultScreen{1024, 768};

    // Starts the server with a screen of this size and waits until it names its display; on
    // failure error() says why.
    bool start(QSize screen = DefaultScreen);
    void stop();

    // ":N", valid after a successful start().
    const QString& display() const { return display_; }
    const QString& error() const { return error_; }

private:
    QProcess process_;
    QString display_;
    QString error_;
};
