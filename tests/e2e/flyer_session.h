#pragma once

#include "frame_catalogue.h"
#include "frame_watch.h"
#include "x_display.h"
#include "x_server.h"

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

// Over the picture's bottom-right pixel the pointer sets the slowest pace it can, 25.5 ms a
// frame: quick to react, yet slow enough that successive looks catch successive frames.
inline constexpr QPoint SlowestPacePoint{701, 491};

// The program running on a private X server, with the viewer's hands on it (xdotool) and
// eyes (the window's pixels). Whatever is still running when it goes is killed.
class FlyerSession {
public:
    FlyerSession() = default;
    ~FlyerSession();
    FlyerSession(const FlyerSession&) = delete;
    FlyerSession& operator=(const FlyerSession&) = delete;

    // Starts the X server and reads the frames; once per test program.
    bool prepare();
    // Starts a fresh program, with the pointer away from its window, and waits until the
    // window shows a frame. Without a path, the program of this build.
    bool launch();
    bool launch(const QString& program);
    void kill();
    bool isRunning() const { return program_.state() != QProcess::NotRunning; }
    // Why the last prepare() or launch() failed.
    const QString& error() const { return error_; }

    xcb_window_t window() const { return window_; }
    FrameWatch watch() const { return FrameWatch(display_, window_, frames_); }
    // An X tool's standard output, if it succeeded.
    std::optional<QString> runTool(const QString& program, const QStringList& arguments) const;

    bool typeKey(const QString& keysym) const;
    bool movePointer(QPoint client) const;
    bool click() const;
    bool doubleClick() const;
    bool requestClose() const { return display_.requestClose(window_); }

    // Takes the X server away under the running program, as a lost connection would.
    void stopServer() { server_.stop(); }
    qint64 processId() const { return program_.processId(); }
    // What the program has written to its standard output and error so far.
    QString output() { return QString::fromLocal8Bit(program_.readAll()); }

    bool waitForEnd(std::chrono::milliseconds timeout);
    QProcess::ExitStatus exitStatus() const { return program_.exitStatus(); }
    int exitCode() const { return program_.exitCode(); }

private:
    bool fail(const QString& why);
    std::optional<xcb_window_t> findWindow() const;

    XServer server_;
    XDisplay display_;
    FrameCatalogue frames_;
    QTemporaryDir runtimeDir_;
    QProcessEnvironment toolEnvironment_;
    QProcess program_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    QString error_;
};
