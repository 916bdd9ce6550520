/*
 * Runs the system's tools with a time limit and checks an installed desktop entry.
 * desktopEntryProblems runs desktop-file-validate first, then reads Exec and Icon straight from
 * the file, and returns the first problem it finds.
 */
#include "desktop_tools.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace {
constexpr int ToolTimeoutMs = 60'000;
} // namespace

QString run(const QString& program, const QStringList& arguments, int* status,
            const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On timeout the process is killed and waited for, so its exit status reads as a crash and
    // *status becomes -1.
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The channels are merged, so this holds standard output and error together.
    return QString::fromLocal8Bit(process.readAll());
}

namespace {

// The value of key in the desktop entry's [Desktop Entry] group; null when it has none.
QString desktopEntryValue(const QString& entry, const QString& key) {
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream lines(&file);
    bool inMainGroup = false;
    const QString prefix = key + QLatin1Char('=');
    for (QString line; lines.readLineInto(&line);) {
        // Each line that starts with '[' opens a new group; keys count only inside [Desktop
        // Entry], and the first match is returned as written, with no trimming or unquoting.
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

} // namespace

QString desktopEntryProblems(const QString& entry, const QString& exec) {
    int status = 0;
    const QString complaints = run(QStringLiteral("desktop-file-validate"), {entry}, &status);
    // Any output at all fails, including warnings that leave the exit code at 0.
    if (status != 0 || !complaints.isEmpty())
        return QStringLiteral("desktop-file-validate: ") + complaints;
    const QString hasExec = desktopEntryValue(entry, QStringLiteral("Exec"));
    // The comparison is exact, so the quotes around a path must match too.
    if (hasExec != exec)
        return QStringLiteral("Exec is %1, not %2").arg(hasExec, exec);
    const QString icon = desktopEntryValue(entry, QStringLiteral("Icon"));
    if (icon != QLatin1String("quorvanel-flyer"))
        return QStringLiteral("Icon is %1, not quorvanel-flyer").arg(icon);
    return {};
}
