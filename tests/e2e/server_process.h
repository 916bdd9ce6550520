#pragma once

#include <QProcess>

// Ends a display server the test started: asked to end, it cleans up after itself (its
// sockets, its own helper clients); one that does not end in time is killed.
inline void stopServerProcess(QProcess& process) {
    constexpr int StopTimeoutMs = 5'000;
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(StopTimeoutMs)) {
        process.kill();
        process.waitForFinished(StopTimeoutMs);
    }
}
