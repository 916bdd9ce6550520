#include "main_form.h"
#include "real_loop_seams.h"
#include "wayland_window_frame.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool creatingApplication = false;
QtMessageHandler qtDefaultHandler = nullptr;

// Qt aborts with a core dump when it cannot reach a display; the viewer gets a message and a
// plain failure status instead.
void reportFatalAndExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        qtDefaultHandler(type, context, text);
        return;
    }
    if (creatingApplication) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* x11 = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "quorvanel-flyer: cannot open its window: no display could be reached "
                     "(WAYLAND_DISPLAY is \"%s\", DISPLAY is \"%s\"). Start it from a desktop "
                     "session, or set WAYLAND_DISPLAY to a running Wayland compositor or DISPLAY "
                     "to a running X server.\n",
                     wayland ? wayland : "", x11 ? x11 : "");
    } else {
        std::fprintf(stderr, "quorvanel-flyer: %s\n", qPrintable(text));
    }
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char** argv) {
    // Whatever Qt has to say reaches the terminal under the program's name.
    qSetMessagePattern(
        QStringLiteral("quorvanel-flyer: %{if-category}%{category}: %{endif}%{message}"));
    qtDefaultHandler = qInstallMessageHandler(reportFatalAndExit);
    creatingApplication = true;
    QApplication app(argc, argv);
    creatingApplication = false;
    prepareApplication();

    PictureHolders holders;
    try {
        holders = decodePictureHolders();
    } catch (const FrameDecodeError& error) {
        std::fprintf(stderr, "quorvanel-flyer: %s. The program ends.\n", error.what());
        return EXIT_FAILURE;
    }

    // On Wayland the window's title bar is the program's own (see wayland_window_frame.h); on
    // X11 the window manager's.
    std::unique_ptr<WaylandWindowFrame> frame;
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        frame = std::make_unique<WaylandWindowFrame>();
    MainForm form(std::move(holders), realPlatform(), frame.get());
    QWidget& window = frame ? frame->hold(form) : form;
    window.show();
    // A bare X server has no window manager to activate the window.
    window.activateWindow();
    return app.exec();
}
