#pragma once

#include "frame_catalogue.h"
#include "x_display.h"
#include "x_server.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// The program's window as a tiling desktop's tree lists it.
struct DesktopView {
    // The container's id, for [con_id=…] criteria.
    qint64 id = 0;
    // The title the desktop shows.
    QString name;
    // Where the program's own pixels lie on the screen: the tile, or the floating window,
    // without the desktop's title bar and border.
    QRect content;
    bool floating = false;
    bool fullscreen = false;
    // "normal" where the desktop draws a title bar; sway says "csd" for a window that asked
    // to draw its own.
    QString border;
};

// A tiling desktop on a private Xvfb with any number of the program's windows on it, chosen
// by E2E_DESKTOP:
//   sway: the program a Wayland client of sway, whose output is one X window that covers the
//   Xvfb's screen;
//   i3: the program's X windows, managed by i3 on the Xvfb itself.
// Both take commands in the same language and list their windows in the same tree, and in
// both the Xvfb's root window shows the whole screen in the desktop's own coordinates.
// Whatever is still running when the desktop goes is killed.
class TilingDesktop {
public:
    enum class Kind { Sway, I3 };

    // On a screen of `screen`, which sway's output covers too.
    explicit TilingDesktop(QSize screen = XServer::DefaultScreen) : screen_(screen) {}
    ~TilingDesktop();
    TilingDesktop(const TilingDesktop&) = delete;
    TilingDesktop& operator=(const TilingDesktop&) = delete;

    // Reads the frames and starts the X server and the desktop; once per test program.
    bool prepare();
    // Starts one more program and waits until the desktop lists its window; its id.
    std::optional<qint64> launch();
    void killPrograms();
    // Why the last prepare() or launch() failed.
    const QString& error() const { return error_; }

    Kind kind() const { return kind_; }
    QString name() const;
    QSize screenSize() const { return screen_; }
    // Criteria that pick every window of the program, for a command.
    QString allPrograms() const;
    static QString only(qint64 id) { return QStringLiteral("[con_id=%1] ").arg(id); }
    bool command(const QString& command) const;
    // The same, left running while the test looks at the screen; null if it cannot start.
    std::unique_ptr<QProcess> startCommand(const QString& command) const;

    // The viewer's hands on the X server that shows the desktop, in xdotool's words.
    bool hands(const QStringList& words) const;

    std::optional<QList<DesktopView>> views() const;
    std::optional<DesktopView> view(qint64 id) const;

    // The X server that shows the whole screen in its root window.
    const XDisplay& display() const { return display_; }
    // The pixels of rect, in screen coordinates.
    QImage grab(const QRect& rect) const { return display_.grab(display_.root(), rect); }
    // For a failure message: saves an image in the temporary folder under a name with `what`
    // in it, and says where.
    QString save(const QImage& image, const QString& what) const;
    QString saveScreenshot(const QRect& rect, const QString& what) const {
        return save(grab(rect.intersected(QRect(QPoint(), screenSize()))), what);
    }
    const FrameCatalogue& frames() const { return frames_; }
    // What the programs have written so far, for a failure message.
    QString programOutput() const;

private:
    bool fail(const QString& why);
    bool startSway(const QString& config);
    bool startI3(const QString& config);
    bool waitForDesktop();
    QString messageTool() const;
    QStringList messageArguments() const;
    QProcessEnvironment programEnvironment() const;

    Kind kind_ = Kind::Sway;
    QSize screen_;
    XServer server_;
    XDisplay display_;
    FrameCatalogue frames_;
    QTemporaryDir runtimeDir_;
    QProcessEnvironment toolEnvironment_;
    QProcess desktop_;
    // sway's IPC and Wayland sockets, or i3's IPC socket.
    QString ipcSocket_;
    QString waylandSocket_;
    struct Program {
        std::unique_ptr<QProcess> process;
        // All it has written: a failure message may ask for it more than once.
        QByteArray output;
    };
    mutable std::vector<Program> programs_;
    QString error_;
};
