/*
 * Runs the program under a real tiling desktop, sway or i3 as E2E_DESKTOP chooses, on the test's
 * own X server. prepare() loads the frames, starts the X server and the desktop, and parks the
 * pointer; launch() then starts a program and finds its new window in the desktop's tree. The
 * desktop is driven and read through its message tool over the IPC socket found at start-up, and
 * the pointer through xdotool, both with toolEnvironment_. Every started program stays in
 * programs_, so its output can go into failure messages and all of them are killed on destruction
 * before the desktop is stopped.
 */
#include "tiling_desktop.h"

#include "flyer_session.h"
#include "launch_environment.h"
#include "polling.h"
#include "server_process.h"
#include "tool_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The desktop gets longer to bring up its sockets than a process gets to start or to die after a
// kill.
constexpr auto StartTimeout = 20s;
constexpr int LaunchTimeoutMs = 5'000;
constexpr int KillTimeoutMs = 5'000;

// sway will not run as root: there it runs as nobody, with a runtime folder of nobody's own.
constexpr uid_t Nobody = 65534;

// A window counts as the program's only when its app_id (sway) or window class (i3) equals this.
const QString ProgramId = QStringLiteral("quorvanel-flyer");

// Known borders and no bar, wallpaper or gaps: the tiles are exactly where the tree says,
// and nothing on the screen changes but what the windows do. The background is a colour no
// frame and no part of the window has.
const QString SwayConfig = QStringLiteral(R"(xwayland disable
default_border normal
default_floating_border normal
font pango:monospace 8
output * bg #204060 solid_color
output * resolution %1x%2
gaps inner 0
gaps outer 0
focus_follows_mouse no
)");
// %1 takes the IPC socket path, so i3 listens exactly where startI3 waits for it.
const QString I3Config = QStringLiteral(R"(# i3 config file (v4)
ipc-socket %1
default_border normal
default_floating_border normal
font pango:monospace 8
focus_follows_mouse no
)");

// Off every window, in the screen's bottom-right corner, the pointer sets no focus and no pace.
constexpr QPoint PointerParking{1023, 767};

// Succeeds only if every byte of the UTF-8 text was written.
bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// The program's window, wherever the desktop keeps it: in the workspace's tiles, or floating
// (within a floating container on i3).
void collectViews(const QJsonObject& node, bool floating, TilingDesktop::Kind kind,
                  QList<DesktopView>& views) {
    // sway identifies the window by app_id and i3 by its X window class.
    const bool ours = kind == TilingDesktop::Kind::Sway
                          ? node.value(QLatin1String("app_id")).toString() == ProgramId
                          : node.value(QLatin1String("window_properties"))
                                    .toObject()
                                    .value(QLatin1String("class"))
                                    .toString() == ProgramId;
    if (ours) {
        // A missing key reads as an empty object, which gives an all-zero rectangle.
        const auto rect = [&node](const char* key) {
            const QJsonObject r = node.value(QLatin1String(key)).toObject();
            return QRect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
                         r.value(QLatin1String("width")).toInt(),
                         r.value(QLatin1String("height")).toInt());
        };
        // Both trees give the window's rectangle relative to its container's.
        const QRect window = rect("window_rect");
        // The id comes as a JSON number, so it is read as a double. The on-screen rectangle is
        // window_rect moved by the node's rect: window_rect at (0, 18) inside a rect at (512, 0)
        // gives (512, 18).
        views.append({static_cast<qint64>(node.value(QLatin1String("id")).toDouble()),
                      node.value(QLatin1String("name")).toString(),
                      window.translated(rect("rect").topLeft()), floating,
                      node.value(QLatin1String("fullscreen_mode")).toInt() != 0,
                      node.value(QLatin1String("border")).toString()});
    }
    // Tiled children keep the caller's floating flag and floating children set it, so a window
    // inside a floating container on i3 still counts as floating.
    for (const QJsonValue child : node.value(QLatin1String("nodes")).toArray())
        collectViews(child.toObject(), floating, kind, views);
    for (const QJsonValue child : node.value(QLatin1String("floating_nodes")).toArray())
        collectViews(child.toObject(), true, kind, views);
}

} // namespace

TilingDesktop::~TilingDesktop() {
    killPrograms();
    stopServerProcess(desktop_);
}

QString TilingDesktop::name() const {
    return kind_ == Kind::Sway ? QStringLiteral("sway") : QStringLiteral("i3");
}

// Criteria matching every window of the program, ending in a space so that a command can follow
// directly.
QString TilingDesktop::allPrograms() const {
    return (kind_ == Kind::Sway ? QStringLiteral("[app_id=%1] ") : QStringLiteral("[class=%1] "))
        .arg(ProgramId);
}

bool TilingDesktop::prepare() {
    const QString desktop = qEnvironmentVariable("E2E_DESKTOP");
    if (desktop != QLatin1String("sway") && desktop != QLatin1String("i3"))
        return fail(QStringLiteral("E2E_DESKTOP is \"%1\"; it must be sway or i3").arg(desktop));
    kind_ = desktop == QLatin1String("sway") ? Kind::Sway : Kind::I3;

    if (!runtimeDir_.isValid())
        return fail(QStringLiteral("cannot make a runtime folder"));
    // The program's folder is owner-only, as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    if (!QDir(runtimeDir_.path()).mkdir(QStringLiteral("program")) ||
        !QFile::setPermissions(runtimeDir_.filePath(QStringLiteral("program")),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(QStringLiteral("cannot make the program's runtime folder"));
    if (!frames_.load(QStringLiteral(FLYER_FRAMES_DIR)))
        return fail(frames_.error());
    if (!server_.start(screen_))
        return fail(server_.error());
    if (!display_.open(server_.display()))
        return fail(display_.error());
    toolEnvironment_ = launchEnvironment();
    toolEnvironment_.insert(QStringLiteral("DISPLAY"), server_.display());
    // The tools then reach only this test's servers: DISPLAY names the test's X server, and the
    // message tools get the socket through -s rather than from any session socket the test
    // inherited.
    for (const char* name : {"WAYLAND_DISPLAY", "SWAYSOCK", "I3SOCK"})
        toolEnvironment_.remove(QLatin1String(name));

    const QString config = runtimeDir_.filePath(QStringLiteral("desktop.conf"));
    // startSway and startI3 set error_ themselves on failure, so no second message is needed here.
    if (kind_ == Kind::Sway ? !startSway(config) : !startI3(config))
        return false;
    // The pointer goes to the corner so that no window gets focus or pace from it before a test
    // moves it.
    if (!hands({QStringLiteral("mousemove"), QString::number(PointerParking.x()),
                QString::number(PointerParking.y())}))
        return fail(QStringLiteral("cannot park the pointer"));
    return true;
}

bool TilingDesktop::startSway(const QString& config) {
    // Others may pass through the runtime folder to sway's own and read its config.
    const QString swayDir = runtimeDir_.filePath(QStringLiteral("sway"));
    const bool asRoot = geteuid() == 0;
    // The outer folder can be passed through by anyone but listed only by its owner, while sway's
    // own folder is owner-only and, under root, handed to nobody, so sway running as nobody can
    // use it as its runtime folder. The config takes the screen's size as the output resolution.
    if (!QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ExeGroup |
                                                       QFile::ExeOther) ||
        !QDir(runtimeDir_.path()).mkdir(QStringLiteral("sway")) ||
        !QFile::setPermissions(swayDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        (asRoot && chown(QFile::encodeName(swayDir).constData(), Nobody, Nobody) != 0) ||
        !writeFile(config, SwayConfig.arg(screen_.width()).arg(screen_.height())))
        return fail(QStringLiteral("cannot make sway's runtime folder and config"));

    QProcessEnvironment environment = toolEnvironment_;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), swayDir);
    // HOME points to the same folder, which is one that sway's user owns.
    environment.insert(QStringLiteral("HOME"), swayDir);
    // sway draws into a window on the test's X server with the software renderer and starts
    // without input devices of its own; its input comes through that X window.
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("x11"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    desktop_.setProcessEnvironment(environment);
    desktop_.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList sway{QStringLiteral("sway"), QStringLiteral("-c"), config};
    // setpriv also clears root's supplementary groups before it runs sway as nobody.
    if (asRoot) {
        desktop_.start(QStringLiteral("setpriv"),
                       QStringList{QStringLiteral("--reuid=%1").arg(Nobody),
                                   QStringLiteral("--regid=%1").arg(Nobody),
                                   QStringLiteral("--clear-groups"), QStringLiteral("--")} +
                           sway);
    } else {
        desktop_.start(sway.first(), sway.mid(1));
    }
    if (!desktop_.waitForStarted(LaunchTimeoutMs))
        return fail(QStringLiteral("cannot start sway: %1").arg(desktop_.errorString()));

    // sway names its sockets after its process and the first free display.
    const QDir dir(swayDir);
    // Sockets are not regular files, so listing them needs QDir::System. The poll ends once both
    // sockets are found or sway has exited; its result is not checked, because waitForDesktop
    // judges the outcome.
    pollFor(
        [&] {
            const QStringList ipc =
                dir.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            const QStringList wayland = dir.entryList({QStringLiteral("wayland-?")}, QDir::System);
            if (!ipc.isEmpty() && !wayland.isEmpty()) {
                ipcSocket_ = dir.filePath(ipc.first());
                waylandSocket_ = dir.filePath(wayland.first());
            }
            return desktop_.state() != QProcess::Running || !waylandSocket_.isEmpty();
        },
        StartTimeout);
    return waitForDesktop();
}

bool TilingDesktop::startI3(const QString& config) {
    // i3 is told its socket path in the config, so there is nothing to search for.
    ipcSocket_ = runtimeDir_.filePath(QStringLiteral("i3-ipc.sock"));
    if (!writeFile(config, I3Config.arg(ipcSocket_)))
        return fail(QStringLiteral("cannot write i3's config"));
    desktop_.setProcessEnvironment(toolEnvironment_);
    desktop_.setProcessChannelMode(QProcess::MergedChannels);
    desktop_.start(QStringLiteral("i3"), {QStringLiteral("-c"), config});
    if (!desktop_.waitForStarted(LaunchTimeoutMs))
        return fail(QStringLiteral("cannot start i3: %1").arg(desktop_.errorString()));
    pollFor([&] { return desktop_.state() != QProcess::Running || QFile::exists(ipcSocket_); },
            StartTimeout);
    return waitForDesktop();
}

// Up once it answers on its socket.
bool TilingDesktop::waitForDesktop() {
    // The desktop is up only if it is running, a socket is known, and get_version gets an answer;
    // runTool's empty optional reads as false.
    const bool answers =
        desktop_.state() == QProcess::Running && !ipcSocket_.isEmpty() &&
        runTool(toolEnvironment_, messageTool(),
                messageArguments() << QStringLiteral("-t") << QStringLiteral("get_version"));
    if (answers)
        return true;
    // A zero wait collects whatever the merged channels already hold without an event loop, so the
    // message carries the desktop's own words before it is stopped.
    desktop_.waitForReadyRead(0);
    const QString said = QString::fromLocal8Bit(desktop_.readAll());
    stopServerProcess(desktop_);
    return fail(QStringLiteral("%1 did not come up; it said:\n%2").arg(name(), said));
}

QString TilingDesktop::messageTool() const {
    return kind_ == Kind::Sway ? QStringLiteral("swaymsg") : QStringLiteral("i3-msg");
}

// A fresh list on each call, so callers can append to it with <<.
QStringList TilingDesktop::messageArguments() const {
    return {QStringLiteral("-s"), ipcSocket_};
}

QProcessEnvironment TilingDesktop::programEnvironment() const {
    QProcessEnvironment environment = toolEnvironment_;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       runtimeDir_.filePath(QStringLiteral("program")));
    // i3 manages X11 windows, so the program uses xcb on the test's X server. Under sway it uses
    // Wayland, and once DISPLAY is removed it cannot reach the X server.
    if (kind_ == Kind::I3) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }
    // The socket sits in sway's runtime folder, not the program's.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // An absolute path, which libwayland uses as given instead of looking for it under
    // XDG_RUNTIME_DIR.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandSocket_);
    environment.remove(QStringLiteral("DISPLAY"));
    return environment;
}

std::optional<qint64> TilingDesktop::launch() {
    // These are the window ids that exist before the start; the first id not among them is taken
    // as the new program's window. If the tree cannot be read now, every window found later counts
    // as new.
    QList<qint64> known;
    if (const auto listed = views()) {
        for (const DesktopView& view : *listed)
            known << view.id;
    }
    // The entry is added before the start, so a program that fails to start is still killed and
    // reported later.
    auto& program = programs_.emplace_back(Program{std::make_unique<QProcess>(), {}}).process;
    program->setProcessEnvironment(programEnvironment());
    program->setProcessChannelMode(QProcess::MergedChannels);
    program->start(QStringLiteral(FLYER_PROGRAM), {});
    if (!program->waitForStarted(LaunchTimeoutMs)) {
        fail(QStringLiteral("cannot start the program: %1").arg(program->errorString()));
        return std::nullopt;
    }
    const std::optional<qint64> id = pollFor(
        [&]() -> std::optional<qint64> {
            if (program->state() != QProcess::Running)
                return std::nullopt;
            for (const DesktopView& view : views().value_or(QList<DesktopView>())) {
                if (!known.contains(view.id))
                    return view.id;
            }
            return std::nullopt;
        },
        PassTimeout);
    // The message carries what every started program has said, not just this one.
    if (!id)
        fail(QStringLiteral("%1 lists no new window of the program; the programs said: %2")
                 .arg(name(), programOutput()));
    return id;
}

void TilingDesktop::killPrograms() {
    for (const Program& program : programs_) {
        // Waiting after the kill lets the process be reaped before its QProcess is destroyed.
        program.process->kill();
        program.process->waitForFinished(KillTimeoutMs);
    }
    programs_.clear();
}

QString TilingDesktop::programOutput() const {
    QString said;
    // Each call adds newly read bytes to the entry's stored output, so a later call still shows
    // everything said before.
    for (Program& program : programs_) {
        // Takes in what the program wrote, and its end if it has ended, without an event loop.
        program.process->waitForFinished(0);
        program.output += program.process->readAll();
        said += QString::fromLocal8Bit(program.output);
        if (program.process->state() == QProcess::NotRunning) {
            // The ending is added after the output, for a program that is no longer running.
            said += program.process->exitStatus() == QProcess::CrashExit
                        ? QStringLiteral("[it crashed]\n")
                        : QStringLiteral("[it ended with status %1]\n")
                              .arg(program.process->exitCode());
        }
    }
    return said;
}

// True when xdotool ran and succeeded; its output is discarded.
bool TilingDesktop::hands(const QStringList& words) const {
    return runTool(toolEnvironment_, QStringLiteral("xdotool"), words).has_value();
}

bool TilingDesktop::command(const QString& command) const {
    const std::optional<QString> answer =
        runTool(toolEnvironment_, messageTool(), messageArguments() << command);
    if (!answer)
        return false;
    // The tool answers with a JSON array holding one result per command in the string, and a
    // single unsuccessful result fails the whole command. An answer that is not an array gives no
    // results and counts as success.
    for (const QJsonValue result : QJsonDocument::fromJson(answer->toUtf8()).array()) {
        if (!result.toObject().value(QLatin1String("success")).toBool()) {
            qWarning("%s refused \"%s\": %s", qPrintable(name()), qPrintable(command),
                     qPrintable(*answer));
            return false;
        }
    }
    return true;
}

// Returns while the tool may still be running; the caller owns the process and gets null if it did
// not start.
std::unique_ptr<QProcess> TilingDesktop::startCommand(const QString& command) const {
    auto tool = std::make_unique<QProcess>();
    tool->setProcessEnvironment(toolEnvironment_);
    tool->start(messageTool(), messageArguments() << command);
    return tool->waitForStarted(LaunchTimeoutMs) ? std::move(tool) : nullptr;
}

// Empty only when the tool fails; output that does not parse gives an empty list.
std::optional<QList<DesktopView>> TilingDesktop::views() const {
    const std::optional<QString> tree =
        runTool(toolEnvironment_, messageTool(),
                messageArguments() << QStringLiteral("-t") << QStringLiteral("get_tree"));
    if (!tree)
        return std::nullopt;
    QList<DesktopView> found;
    collectViews(QJsonDocument::fromJson(tree->toUtf8()).object(), false, kind_, found);
    return found;
}

// Reads the whole tree again on each call; an unreadable tree reads as no such window.
std::optional<DesktopView> TilingDesktop::view(qint64 id) const {
    for (const DesktopView& view : views().value_or(QList<DesktopView>())) {
        if (view.id == id)
            return view;
    }
    return std::nullopt;
}

// The name carries the desktop and the test process's pid, so runs side by side do not overwrite
// each other's screenshots.
QString TilingDesktop::save(const QImage& image, const QString& what) const {
    const QString path = QDir::temp().filePath(QStringLiteral("e2e-%1-%2-%3.png")
                                                   .arg(name())
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(what));
    return image.save(path) ? QStringLiteral("saved as ") + path : QStringLiteral("no screenshot");
}

// Records the reason and returns false, so callers can write return fail(...).
bool TilingDesktop::fail(const QString& why) {
    error_ = why;
    return false;
}
