#include "weston.h"

#include "server_process.h"

#include "polling.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {
constexpr auto StartTimeout = 20s;
constexpr int LaunchTimeoutMs = 5'000;
} // namespace

bool Weston::start(const QProcessEnvironment& environment, QSize output, int scale) {
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // Pixman draws exactly what the clients drew, and no idle time means the screen is never
    // blanked or locked in the middle of a test.
    process_.start(QStringLiteral("weston"),
                   {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                    QStringLiteral("--no-config"), QStringLiteral("--idle-time=0"),
                    QStringLiteral("--socket=") + socketName(),
                    QStringLiteral("--width=%1").arg(output.width()),
                    QStringLiteral("--height=%1").arg(output.height()),
                    QStringLiteral("--scale=%1").arg(scale)});
    if (!process_.waitForStarted(LaunchTimeoutMs))
        return fail(QStringLiteral("cannot start weston: %1").arg(process_.errorString()));

    // The output's X window is named in the log; clients can connect once the socket exists.
    const QRegularExpression windowLine(QStringLiteral("x11 output \\d+x\\d+, window id (\\d+)"));
    const QString socket =
        environment.value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/') + socketName();
    const bool ready = pollFor(
        [&] {
            const QRegularExpressionMatch match = windowLine.match(log());
            if (match.hasMatch())
                window_ = match.captured(1).toUInt();
            return process_.state() != QProcess::Running ||
                   (window_ != XCB_WINDOW_NONE && QFileInfo::exists(socket));
        },
        StartTimeout);
    if (!ready || process_.state() != QProcess::Running)
        return fail(QStringLiteral("weston did not come up; it said:\n%1").arg(log()));
    return true;
}

void Weston::stop() {
    stopServerProcess(process_);
}

QString Weston::log() {
    process_.waitForReadyRead(0);
    log_ += process_.readAll();
    return QString::fromLocal8Bit(log_);
}

bool Weston::fail(const QString& why) {
    error_ = why;
    stop();
    return false;
}
