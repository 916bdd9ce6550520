#include "main_form.h"
#include "platform_operations.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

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

    MainForm form(std::move(holders), realPlatform());
    form.show();
    // A bare X server has no window manager to activate the window.
    form.activateWindow();
    return app.exec();
}
