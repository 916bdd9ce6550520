#include "desktop_tools.h"
#include "polling.h"
#include "x_server.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

// Installs the build into a scratch prefix, as a packager or a user installing under ~/.local
// would, and checks what a desktop needs to offer the program in its menus and start it.
class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installsTheProgram();
    void desktopEntryIsValid();
    void menuEntryStartsTheProgram();
    void icons_data();
    void icons();

private:
    QString program() const { return prefix_.filePath("bin/quorvanel-flyer"); }
    QString entry() const { return prefix_.filePath("share/applications/quorvanel-flyer.desktop"); }

    // A space in the prefix, as in a home folder's name, makes the entry quote the path.
    QTemporaryDir prefix_{QDir::tempPath() + QStringLiteral("/install test-XXXXXX")};
};

namespace {

// The window's title holds this reminder.
const QString WindowNamePattern = QStringLiteral("ESC to Quit");
// For the window to show, and for a key to act at the next pass (3 s at the start-up pace).
constexpr std::chrono::milliseconds ProgramTimeout{10'000};

// The environment of a desktop session on display whose PATH lacks the prefix's bin folder,
// as a session's often lacks ~/.local/bin. Qt picks its platform by itself there: the
// offscreen one that this test runs on is no session's.
QProcessEnvironment desktopSession(const QString& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

QString readLog(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// A process that is gone, or a zombie that nobody has reaped yet, has ended.
bool hasEnded(qint64 processId) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    return fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace

void InstallTest::initTestCase() {
    QVERIFY(prefix_.isValid());
    int status = 0;
    const QString output =
        run(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", prefix_.path()}, &status);
    QVERIFY2(status == 0, qPrintable(output));
}

void InstallTest::installsTheProgram() {
    const QFileInfo installed(program());
    QVERIFY(installed.isFile());
    QVERIFY(installed.isExecutable());
}

void InstallTest::desktopEntryIsValid() {
    // The path that was installed to, quoted for its space.
    const QString problems = desktopEntryProblems(entry(), '"' + program() + '"');
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void InstallTest::menuEntryStartsTheProgram() {
    XServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    const QProcessEnvironment session = desktopSession(server.display());
    QVERIFY(!session.value("PATH").contains(prefix_.path()));
    QTemporaryDir runtimeDir;
    QProcessEnvironment launcher = session;
    launcher.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());

    // The program keeps the launcher's standard error after gio has ended, as it keeps a
    // desktop session's log: a file, not a pipe that closes with gio and kills it when it
    // writes.
    QProcess gio;
    gio.setProcessEnvironment(launcher);
    const QString log = runtimeDir.filePath(QStringLiteral("launched.log"));
    gio.setStandardOutputFile(log);
    gio.setStandardErrorFile(log, QIODevice::Append);
    gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry()});
    QVERIFY2(gio.waitForFinished() && gio.exitCode() == 0, qPrintable(readLog(log)));

    // gio leaves the program running on its own: the window tells its process.
    const auto windowProcess = [&]() -> std::optional<qint64> {
        int found = 0;
        const QString windows =
            run("xdotool", {"search", "--name", WindowNamePattern, "getwindowpid", "%1"}, &found,
                session);
        bool isNumber = false;
        const qint64 processId = windows.trimmed().toLongLong(&isNumber);
        return found == 0 && isNumber ? std::optional<qint64>(processId) : std::nullopt;
    };
    const std::optional<qint64> processId = pollFor(windowProcess, ProgramTimeout);
    QVERIFY2(processId, qPrintable("no window of the program appeared: " + readLog(log)));
    // A key reaches the program once its window holds the focus, which it takes itself.
    const auto focusedWindowProcess = [&] {
        int found = 0;
        const QString focused = run("xdotool", {"getwindowfocus", "getwindowpid"}, &found, session);
        return found == 0 && focused.trimmed().toLongLong() == *processId;
    };
    QVERIFY2(pollFor(focusedWindowProcess, ProgramTimeout), "the program's window took no focus");

    int status = 0;
    const QString output = run("xdotool", {"key", "Escape"}, &status, session);
    QVERIFY2(status == 0, qPrintable(output));
    const bool ended = pollFor([&] { return hasEnded(*processId); }, ProgramTimeout);
    if (!ended)
        ::kill(static_cast<pid_t>(*processId), SIGKILL);
    QVERIFY2(ended, "Escape did not end the program");
}

void InstallTest::icons_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void InstallTest::icons() {
    QFETCH(int, size);
    const QImage icon(prefix_.filePath(
        QStringLiteral("share/icons/hicolor/%1x%1/apps/quorvanel-flyer.png").arg(size)));
    QCOMPARE(icon.size(), QSize(size, size));
}

QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
