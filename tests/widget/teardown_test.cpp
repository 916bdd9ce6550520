#include "program_start.h"
#include "weston.h"
#include "x_server.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

// The program started as it starts itself, on a real X server or, with TEARDOWN_PLATFORM set
// to "wayland", as a client of weston; after a few passes Escape ends it, and the start takes
// everything down again in its own order: the form, the window-system objects that watch and
// show it, the window, the application. Built with the address sanitizer, any object that
// outlives what it refers to, or is deleted twice, fails it.

namespace {

constexpr int PassesBeforeEscape = 20;

int fail(const QString& why) {
    std::fprintf(stderr, "teardown_test: %s\n", qPrintable(why));
    return EXIT_FAILURE;
}

// Real pumps with no pause between them; Escape goes to the window once the loop has run a
// while, and the end leaves Qt's event loop so that the start can take the window down.
LoopSeams escapeAfterAFewPasses() {
    struct Pumps {
        int count = 0;
        bool escaped = false;
    };
    auto pumps = std::make_shared<Pumps>();
    return {
        .pause = [](std::int64_t, std::int64_t passes,
                    const std::function<bool()>&) { return passes; },
        .pumpEvents =
            [pumps] {
                QWidget* focus = QApplication::focusWidget();
                if (!pumps->escaped && ++pumps->count >= PassesBeforeEscape && focus) {
                    pumps->escaped = true;
                    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress,
                                                                     Qt::Key_Escape, Qt::NoModifier,
                                                                     QStringLiteral("\x1b")));
                }
                QCoreApplication::processEvents();
            },
        .waitForEvents = [] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); },
        .endProgram = [](int status) { QCoreApplication::exit(status); },
    };
}

} // namespace

int main(int argc, char** argv) {
    const bool wayland = qEnvironmentVariable("TEARDOWN_PLATFORM") == QLatin1String("wayland");
    XServer server;
    if (!server.start())
        return fail(server.error());
    QTemporaryDir runtimeDir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    Weston weston;
    if (wayland && !weston.start(environment, {800, 600}, 1))
        return fail(weston.error());

    qputenv("DISPLAY", server.display().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", wayland ? "wayland" : "xcb");
    if (wayland)
        qputenv("WAYLAND_DISPLAY", Weston::socketName().toLocal8Bit());
    const int status = runProgram(argc, argv, escapeAfterAFewPasses());
    if (status != 0)
        return fail(QStringLiteral("the program ended with status %1").arg(status));
    return EXIT_SUCCESS;
}
