#include "flyer_session.h"

#include "polling.h"

namespace {

constexpr int ToolTimeoutMs = 10'000;
constexpr int KillTimeoutMs = 5'000;
// Off the window, on the 1024 × 768 screen: no move reaches the program before the test
// makes one.
constexpr QPoint PointerParking{1000, 740};
const QString WindowNamePattern = QStringLiteral("ESC to Quit");

} // namespace

FlyerSession::~FlyerSession() {
    kill();
}

bool FlyerSession::prepare() {
    if (!runtimeDir_.isValid())
        return fail(QStringLiteral("cannot make a runtime folder for the program"));
    if (!frames_.load(QStringLiteral(FLYER_FRAMES_DIR)))
        return fail(frames_.error());
    if (!server_.start())
        return fail(server_.error());
    if (!display_.open(server_.display()))
        return fail(display_.error());
    toolEnvironment_ = QProcessEnvironment::systemEnvironment();
    toolEnvironment_.insert(QStringLiteral("DISPLAY"), server_.display());
    return true;
}

bool FlyerSession::launch() {
    return launch(QStringLiteral(FLYER_PROGRAM));
}

bool FlyerSession::launch(const QString& program) {
    kill();
    if (!runTool(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QString::number(PointerParking.x()),
                  QString::number(PointerParking.y())}))
        return fail(QStringLiteral("cannot park the pointer"));

    QProcessEnvironment environment = toolEnvironment_;
    // The test itself runs offscreen; the program must reach the X server.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    program_.setProcessEnvironment(environment);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(program, {});
    if (!program_.waitForStarted(ToolTimeoutMs))
        return fail(QStringLiteral("cannot start the program: %1").arg(program_.errorString()));

    const std::optional<xcb_window_t> window = pollFor(
        [this] { return isRunning() ? findWindow() : std::optional<xcb_window_t>(); }, PassTimeout);
    if (!window) {
        return fail(QStringLiteral("no window appeared; the program said: %1")
                        .arg(QString::fromLocal8Bit(program_.readAll())));
    }
    window_ = *window;
    if (!watch().waitForAnyFrame(PassTimeout))
        return fail(QStringLiteral("the window shows no frame: %1").arg(watch().describe()));
    return true;
}

void FlyerSession::kill() {
    if (!isRunning())
        return;
    program_.kill();
    program_.waitForFinished(KillTimeoutMs);
}

std::optional<QString> FlyerSession::runTool(const QString& program,
                                             const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment_);
    tool.start(program, arguments);
    if (!tool.waitForFinished(ToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished(KillTimeoutMs);
        return std::nullopt;
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

bool FlyerSession::typeKey(const QString& keysym) const {
    // Through XTEST to the window holding the input focus, as a keyboard would send it.
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keysym}).has_value();
}

bool FlyerSession::movePointer(QPoint client) const {
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(window_), QString::number(client.x()),
                    QString::number(client.y())})
        .has_value();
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

bool FlyerSession::waitForEnd(std::chrono::milliseconds timeout) {
    return program_.state() == QProcess::NotRunning ||
           program_.waitForFinished(static_cast<int>(timeout.count()));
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
