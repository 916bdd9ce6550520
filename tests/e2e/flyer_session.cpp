#include "flyer_session.h"

#include "blank_cursor_theme.h"
#include "launch_environment.h"
#include "polling.h"
#include "tool_run.h"

#include <QDir>
#include <QRegularExpression>

namespace {

constexpr int StartTimeoutMs = 10'000;
constexpr int KillTimeoutMs = 5'000;
const QString WindowNamePattern = QStringLiteral("ESC to Quit");

// Off the window, near the bottom-right corner of the bare X server's 1024 × 768 screen, no
// move reaches the program before the test makes one.
constexpr QPoint XPointerParking{1000, 740};

// Weston's output in logical pixels: room for the window with its title bar and its shadow
// (796 × 632 in all) below weston's panel wherever weston places it, for weston places a
// window's whole surface, shadow and all, below the panel. The X screen holds the output window
// at its scale exactly, so that every pointer position lies over weston.
QSize westonOutput(double scale) {
    return scale == 1 ? QSize(1280, 800) : QSize(800, 700);
}
// On weston's panel, away from its launcher and clock, where no window goes.
QPoint westonPointerParking(double scale) {
    return QPoint(westonOutput(scale).width() / 2, 4) * scale;
}

} // namespace

FlyerSession::~FlyerSession() {
    kill();
}

bool FlyerSession::prepare() {
    const QString platform = qEnvironmentVariable("E2E_PLATFORM", QStringLiteral("xcb"));
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return fail(
            QStringLiteral("E2E_PLATFORM is \"%1\"; it must be xcb or wayland").arg(platform));
    wayland_ = platform == QLatin1String("wayland");
    scale_ =
        qEnvironmentVariableIsSet("E2E_SCALE") ? qEnvironmentVariable("E2E_SCALE").toDouble() : 1;
    if (scale_ < 1 || (wayland_ && !isWholeScale(scale_)))
        return fail(
            QStringLiteral("E2E_SCALE must be a number from 1, and a whole one on Wayland"));

    if (!runtimeDir_.isValid())
        return fail(QStringLiteral("cannot make a runtime folder for the program"));
    if (!frames_.load(QStringLiteral(FLYER_FRAMES_DIR)))
        return fail(frames_.error());
    if (!server_.start(wayland_ ? westonOutput(scale_) * scale_ : XServer::DefaultScreen * scale_))
        return fail(server_.error());
    if (!display_.open(server_.display()))
        return fail(display_.error());
    toolEnvironment_ = launchEnvironment();
    toolEnvironment_.insert(QStringLiteral("DISPLAY"), server_.display());
    return !wayland_ || startWeston();
}

bool FlyerSession::startWeston() {
    if (!writeBlankCursorTheme(runtimeDir_.filePath(QStringLiteral("cursors"))))
        return fail(QStringLiteral("cannot write the blank pointer theme"));
    if (!weston_.start(waylandEnvironment(), westonOutput(scale_), static_cast<int>(scale_)))
        return fail(weston_.error());
    view_ = {weston_.window(), QPoint(), scale_};
    return true;
}

// What weston and its clients share: the runtime folder and the blank pointer.
QProcessEnvironment FlyerSession::waylandEnvironment() const {
    QProcessEnvironment environment = toolEnvironment_;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    environment.insert(QStringLiteral("XCURSOR_PATH"),
                       runtimeDir_.filePath(QStringLiteral("cursors")));
    environment.insert(QStringLiteral("XCURSOR_THEME"), BlankCursorTheme);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

QProcessEnvironment FlyerSession::programEnvironment() const {
    QProcessEnvironment environment = wayland_ ? waylandEnvironment() : toolEnvironment_;
    // The program says which path its pictures take to the screen, and what input reaches it.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("flyer.picture.debug=true;flyer.input.debug=true"));
    // The test itself runs offscreen; the program must reach the display server.
    if (!wayland_) {
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // A screen of high density, as Qt on X11 knows it: the same window, larger.
        if (scale_ != 1)
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale_));
        return environment;
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), Weston::socketName());
    environment.remove(QStringLiteral("DISPLAY"));
    return environment;
}

bool FlyerSession::launch() {
    return launch(QStringLiteral(FLYER_PROGRAM));
}

bool FlyerSession::launch(const QString& program) {
    kill();
    // Weston takes a moment to draw the desktop where the last program's window was, and the
    // new window must not be looked for in the old one's place.
    if (wayland_ && !pollFor([this] { return !findClientArea(); }, PassTimeout))
        return fail(QStringLiteral("the last program's window stays on weston's output"));
    if (wayland_ && !lineUpWestonPointer())
        return fail(QStringLiteral("cannot line weston's pointer up with the X pointer"));
    const QPoint parking = wayland_ ? westonPointerParking(scale_) : XPointerParking;
    if (!runTool(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(parking.x()),
                  QString::number(parking.y())}))
        return fail(QStringLiteral("cannot park the pointer"));

    said_.clear();
    saidHandedOn_ = 0;
    program_.setProcessEnvironment(programEnvironment());
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(program, {});
    if (!program_.waitForStarted(StartTimeoutMs))
        return fail(QStringLiteral("cannot start the program: %1").arg(program_.errorString()));

    if (wayland_) {
        if (!locate())
            return false;
    } else {
        const std::optional<xcb_window_t> window =
            pollFor([this] { return isRunning() ? findWindow() : std::optional<xcb_window_t>(); },
                    PassTimeout);
        if (!window) {
            return fail(QStringLiteral("no window appeared; the program said: %1")
                            .arg(QString::fromLocal8Bit(program_.readAll())));
        }
        view_ = {*window, QPoint(), scale_};
    }
    if (!watch().waitForAnyFrame(PassTimeout))
        return fail(QStringLiteral("the window shows no frame: %1").arg(watch().describe()));
    // Until the frame loop runs, what the viewer does is overwritten by its start values (the
    // pace among them), as the design has it: its first pass shows frame 1.
    if (!watch().waitForFrame(1, PassTimeout))
        return fail(QStringLiteral("the frame loop did not start: %1").arg(watch().describe()));
    return true;
}

bool FlyerSession::locate() {
    if (!wayland_)
        return true;
    const std::optional<QPoint> origin = pollFor(
        [this] { return isRunning() ? findClientArea() : std::optional<QPoint>(); }, PassTimeout);
    if (origin) {
        view_.origin = *origin;
        return true;
    }
    const QString shot = QDir::temp().filePath(
        QStringLiteral("e2e-wayland-%1-no-picture.png").arg(program_.processId()));
    display_.grab(weston_.window(), QRect(QPoint(), westonOutput(scale_) * scale_)).save(shot);
    return fail(QStringLiteral("weston's output shows no frame of the program (saved as %1); "
                               "the program said: %2; weston said: %3")
                    .arg(shot, QString::fromLocal8Bit(program_.readAll()), weston_.log()));
}

std::optional<QPoint> FlyerSession::findClientArea() const {
    const QImage screen =
        display_.grab(weston_.window(), QRect(QPoint(), westonOutput(scale_) * scale_));
    const std::optional<QPoint> picture = frames_.findPicture(screen, static_cast<int>(scale_));
    if (!picture)
        return std::nullopt;
    return *picture - PictureRect.topLeft() * scale_;
}

QString FlyerSession::windowSystem() const {
    return wayland_ ? QStringLiteral("Wayland") : QStringLiteral("X11");
}

QImage FlyerSession::screenshot() const {
    const QRect client(QPoint(0, 0), ClientSize);
    return grabScreen(wayland_ ? client.marginsAdded(WaylandFrame) : client);
}

void FlyerSession::kill() {
    if (!isRunning())
        return;
    program_.kill();
    program_.waitForFinished(KillTimeoutMs);
}

void FlyerSession::stopServer() {
    if (wayland_)
        weston_.stop();
    else
        server_.stop();
}

QString FlyerSession::saveScreenshot(const QRect& rect, const QString& what) const {
    const QString path =
        QDir::temp().filePath(QStringLiteral("e2e-%1-%2.png").arg(program_.processId()).arg(what));
    return display_.grab(view_.window, view_.toWindow(rect)).save(path)
               ? QStringLiteral("saved as ") + path
               : QStringLiteral("no screenshot");
}

std::optional<QString> FlyerSession::runTool(const QString& program,
                                             const QStringList& arguments) const {
    return ::runTool(toolEnvironment_, program, arguments);
}

bool FlyerSession::dragTitleBar(QPoint from, QPoint by) const {
    // Held and moved in steps, as a hand would, and with the time a compositor takes to start
    // the move that the press asks for.
    const QStringList pause{QStringLiteral("sleep"), QStringLiteral("0.05")};
    QStringList chain = pointerMoveTo(from)
                        << QStringLiteral("mousedown") << QStringLiteral("1") << pause;
    for (int step = 1; step <= 3; ++step)
        chain << pointerMoveTo(from + by * step / 3) << pause;
    chain << QStringLiteral("mouseup") << QStringLiteral("1");
    // A move by the compositor can leave weston's pointer apart from the X pointer.
    return runTool(QStringLiteral("xdotool"), chain).has_value() &&
           (!wayland_ || lineUpWestonPointer());
}

QPoint FlyerSession::keptOnOutput(QPoint by) const {
    const QRect workArea = QRect(QPoint(), westonOutput(scale_) * scale_)
                               .adjusted(0, static_cast<int>(WestonPanelHeight * scale_), 0, 0);
    const QRect window = QRect(QPoint(), ClientSize).marginsAdded(WaylandFrame);
    const auto shown = [&](QPoint step) {
        return workArea.contains(view_.toWindow(window.translated(step)));
    };
    return {shown({by.x(), 0}) ? by.x() : -by.x(), shown({0, by.y()}) ? by.y() : -by.y()};
}

bool FlyerSession::typeKey(const QString& keysym) const {
    // Through XTEST to the window holding the input focus, as a keyboard would send it.
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keysym}).has_value();
}

bool FlyerSession::typeKeys(const QStringList& keysyms, std::chrono::milliseconds apart) const {
    return runTool(QStringLiteral("xdotool"),
                   QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                               QString::number(apart.count())} +
                       keysyms)
        .has_value();
}

QStringList FlyerSession::pointerMoveTo(QPoint client) const {
    const QPoint to = view_.toWindow(client);
    return {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(view_.window),
            QString::number(to.x()), QString::number(to.y())};
}

bool FlyerSession::lineUpWestonPointer() const {
    const QSize output = westonOutput(scale_) * scale_;
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("mousemove"), QString::number(output.width() - 1),
                    QString::number(output.height() - 1)})
        .has_value();
}

bool FlyerSession::movePointer(QPoint client) {
    listen();
    const std::optional<QPoint> before = pointerSeen();
    const qsizetype heardUpTo = said_.size();
    if (!runTool(QStringLiteral("xdotool"), pointerMoveTo(client)))
        return fail(QStringLiteral("xdotool cannot move the pointer"));
    // Only over the picture does the program tell where the pointer is; and where it already
    // saw the pointer, the window system reports no move.
    const auto near = [client](std::optional<QPoint> seen) {
        return seen && (*seen - client).manhattanLength() <= 2;
    };
    if (!PictureRect.contains(client) || near(before))
        return true;
    if (pollFor(
            [&] {
                listen();
                return near(pointerSeen(heardUpTo));
            },
            PassTimeout))
        return true;
    const std::optional<QPoint> seen = pointerSeen(heardUpTo);
    return fail(QStringLiteral("the program saw no pointer at (%1, %2) of its window%3")
                    .arg(client.x())
                    .arg(client.y())
                    .arg(seen ? QStringLiteral(", but at (%1, %2)").arg(seen->x()).arg(seen->y())
                              : QString()));
}

void FlyerSession::listen() {
    // Nothing reads the pipe for the process but a wait for it.
    program_.waitForReadyRead(0);
    said_ += QString::fromLocal8Bit(program_.readAll());
}

std::optional<QPoint> FlyerSession::pointerSeen(qsizetype from) const {
    static const QRegularExpression report(
        QStringLiteral("flyer\\.input: pointer (?:at \\((\\d+), (\\d+)\\)|left)"));
    std::optional<QPoint> seen;
    for (auto it = report.globalMatch(said_.mid(from)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        seen = match.hasCaptured(1)
                   ? std::optional(QPoint(match.captured(1).toInt(), match.captured(2).toInt()))
                   : std::nullopt;
    }
    return seen;
}

QString FlyerSession::output() {
    listen();
    return said_.mid(std::exchange(saidHandedOn_, said_.size()));
}

bool FlyerSession::click() const {
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

bool FlyerSession::doubleClick() const {
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                    QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")})
        .has_value();
}

bool FlyerSession::closeWindow() {
    if (!wayland_)
        return display_.requestClose(view_.window);
    // weston gives the pointer to the surface beneath it when it next draws its output, and a
    // press before then goes to the surface the pointer left. The button lights up once the
    // window has the pointer.
    const QRect button(CloseButton - QPoint(12, 12), QSize(25, 25));
    const QImage unlit = grabScreen(button);
    if (!movePointer(CloseButton))
        return false;
    pollFor([&] { return grabScreen(button) != unlit; }, PassTimeout);
    return click();
}

bool FlyerSession::waitForEnd(std::chrono::milliseconds timeout) {
    return program_.state() == QProcess::NotRunning ||
           program_.waitForFinished(static_cast<int>(timeout.count()));
}

QString FlyerSession::waitForOutput(const QString& text, std::chrono::milliseconds timeout) {
    listen();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!QStringView(said_).mid(saidHandedOn_).contains(text) && isRunning() &&
           std::chrono::steady_clock::now() < deadline) {
        program_.waitForReadyRead(static_cast<int>(PollInterval.count()));
        listen();
    }
    return output();
}

bool FlyerSession::fail(const QString& why) {
    error_ = why;
    return false;
}

std::optional<xcb_window_t> FlyerSession::findWindow() const {
    const std::optional<QString> found = runTool(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), WindowNamePattern});
    if (!found)
        return std::nullopt;
    bool isNumber = false;
    const xcb_window_t window = found->section(QLatin1Char('\n'), 0, 0).toUInt(&isNumber);
    return isNumber ? std::optional<xcb_window_t>(window) : std::nullopt;
}
