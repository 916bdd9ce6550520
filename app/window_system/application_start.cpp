#include "application_start.h"

#include "qt_platform.h"

#include <cstdio>
#include <cstdlib>
#include <wayland-client.h>

namespace {

bool creatingApplication = false;
// Qt names a platform plugin it does not have in a warning before its fatal error.
QString missingPlatformPlugin;
QtMessageHandler qtDefaultHandler = nullptr;

// Qt's Wayland platform would load its EGL buffer integration, and with it a GL driver of tens
// of megabytes, only to learn whether it could draw window decorations with it; the program
// draws its own title bar and no OpenGL. Told that no decoration is wanted, Qt loads no buffer
// integration until something asks for OpenGL. A user's own choice of buffer integration, or
// of decorations, is left to Qt as it was.
void keepWaylandFromLoadingGl() {
    if (qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION") ||
        qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        return;
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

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

Application startApplication(int& argc, char** argv) {
    qSetMessagePattern(
        QStringLiteral("quorvanel-flyer: %{if-category}%{category}: %{endif}%{message}"));
    qtDefaultHandler = qInstallMessageHandler(reportFatalAndExit);
    keepWaylandFromLoadingGl();
    creatingApplication = true;
    Application application(new QApplication(argc, argv));
    creatingApplication = false;
    return application;
}

void ApplicationEnd::operator()(QApplication* application) const {
    // On a broken connection the roundtrip fails at once.
    if (auto* display = waylandDisplay())
        wl_display_roundtrip(display);
    delete application;
}
