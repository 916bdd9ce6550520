#include "main_form.h"
#include "program_window.h"
#include "real_loop_seams.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool creatingApplication = false;
// Qt names a platform plugin it does not have in a warning before its fatal error.
QString missingPlatformPlugin;
QtMessageHandler qtDefaultHandler = nullptr;

void reportCannotOpenWindow(const QString& qtSays) {
    if (!missingPlatformPlugin.isEmpty()) {
        std::fprintf(stderr,
                     "quorvanel-flyer: cannot open its window: %s. Install Qt's platform plugins "
                     "(qt6-qpa-plugins, qt6-wayland), or unset QT_QPA_PLATFORM to let Qt choose "
                     "one. Qt says: %s\n",
                     qPrintable(missingPlatformPlugin), qPrintable(qtSays));
        return;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "quorvanel-flyer: cannot open its window: no display could be reached "
                 "(WAYLAND_DISPLAY is \"%s\", DISPLAY is \"%s\"). Start it from a desktop "
                 "session, or set WAYLAND_DISPLAY to a running Wayland compositor or DISPLAY to "
                 "a running X server. Qt says: %s\n",
                 wayland ? wayland : "", x11 ? x11 : "", qPrintable(qtSays));
}

// Qt aborts with a core dump when it cannot open its window; the viewer gets a message that
// says why, with Qt's own words, and a plain failure status instead.
void reportFatalAndExit(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (creatingApplication && text.startsWith(QLatin1String("Could not find the Qt platform")))
            missingPlatformPlugin = text;
        qtDefaultHandler(type, context, text);
        return;
    }
    if (creatingApplication)
        reportCannotOpenWindow(text);
    else
        std::fprintf(stderr, "quorvanel-flyer: %s\n", qPrintable(text));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

} // namespace

int main(int argc, char** argv) {
    // Whatever Qt has to say reaches the terminal under the program's name.
    qSetMessagePattern(
        QStringLiteral("quorvanel-flyer: %{if-category}%{category}: %{endif}%{message}"));
    qtDefaultHandler = qInstallMessageHandler(reportFatalAndExit);
    keepWaylandFromLoadingGl();
    creatingApplication = true;
    QApplication app(argc, argv);
    creatingApplication = false;
    prepareForFrameLoop();

    ProgramWindow window;
    PictureHolders holders;
    try {
        holders = decodePictureHolders(QStringLiteral(":/frames"),
                                       window.pictureMemory(FrameCount, FrameSize));
    } catch (const FrameDecodeError& error) {
        std::fprintf(stderr, "quorvanel-flyer: %s. The program ends.\n", error.what());
        return EXIT_FAILURE;
    }

    MainForm form(std::move(holders), realLoopSeams(), window);
    window.showAndActivate();
    return app.exec();
}
