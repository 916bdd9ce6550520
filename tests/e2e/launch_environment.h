#pragma once

#include <QProcessEnvironment>

// The environment a test starts the program and the tools around it with: the test's own, less
// what Qt Test sets for the test process alone, so that the program runs as a user starts it.
// Qt Test's QT_QTESTLIB_RUNNING tells Qt's Wayland platform that it runs inside a Qt test, and
// there Qt (6.11 does, 6.8 did not) attaches a blank buffer of its own after any expose that
// the window answers with no new buffer, as a window does whose widgets have nothing to repaint
// while the compositor still holds their last buffer: after a compositor's configure, the window
// would show black but for the subsurface that shows the picture, which no user ever sees.
inline QProcessEnvironment launchEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QTESTLIB_RUNNING"));
    return environment;
}
