/*
 * Runs one tool under the given environment and waits up to ten seconds; a normal end with status
 * zero yields its standard output, and any other outcome is killed, warned about with its output,
 * and yields nothing.
 */
#include "tool_run.h"

#include <QProcess>

namespace {
constexpr int ToolTimeoutMs = 10'000;
constexpr int KillTimeoutMs = 5'000;
} // namespace

std::optional<QString> runTool(const QProcessEnvironment& environment, const QString& program,
                               const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    const bool ended = tool.waitForFinished(ToolTimeoutMs);
    if (ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return QString::fromUtf8(tool.readAllStandardOutput());
    // A tool that never started also fails to end in time, so the start failure is checked first
    // to give the truer reason.
    const QString how = tool.error() == QProcess::FailedToStart ? tool.errorString()
                        : !ended ? QStringLiteral("did not end within %1 ms").arg(ToolTimeoutMs)
                        : tool.exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("crashed")
                            : QStringLiteral("ended with status %1").arg(tool.exitCode());
    // Ends a tool still running, so that what it wrote can be read for the warning.
    tool.kill();
    tool.waitForFinished(KillTimeoutMs);
    qWarning("%s %s: %s; it wrote: %s%s", qPrintable(program), qPrintable(arguments.join(' ')),
             qPrintable(how), tool.readAllStandardOutput().constData(),
             tool.readAllStandardError().constData());
    return std::nullopt;
}
