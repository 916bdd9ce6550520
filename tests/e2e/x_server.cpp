#include "x_server.h"

#include "server_process.h"

#include <QDeadlineTimer>

namespace {
constexpr int StartTimeoutMs = 15'000;
} // namespace

bool XServer::start(QSize screen) {
    // With -displayfd the server picks a free display itself and writes its number to our
    // stdout, so parallel test programs never race for the same display.
    process_.start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!process_.waitForStarted(StartTimeoutMs)) {
        error_ = QStringLiteral("cannot start Xvfb: %1").arg(process_.errorString());
        return false;
    }
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            error_ = QStringLiteral("Xvfb named no display: %1")
                         .arg(QString::fromLocal8Bit(process_.readAllStandardError()));
            stop();
            return false;
        }
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(process_.readLine()).trimmed();
    return true;
}

void XServer::stop() {
    stopServerProcess(process_);
}
