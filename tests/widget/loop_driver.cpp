#include "loop_driver.h"

#include "key_rules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {

const PictureHolders& decodedOnce() {
    static const PictureHolders holders = decodePictureHolders();
    return holders;
}

void postMouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QCoreApplication::postEvent(
        &target, new QMouseEvent(type, at, target.mapToGlobal(at), button, held, Qt::NoModifier));
}

void postKey(QWidget& target, int key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
}

// A screen that repaints at a fixed rate.
class FixedRefresh : public ScreenSync {
public:
    explicit FixedRefresh(std::chrono::nanoseconds refresh) : refresh_(refresh) {}
    std::chrono::nanoseconds refreshInterval(const QWidget&) const override { return refresh_; }

private:
    std::chrono::nanoseconds refresh_;
};

// A screen that refreshes every `refresh`; none, for the window's own, where it is zero.
std::unique_ptr<ScreenSync> screenOf(std::chrono::nanoseconds refresh) {
    if (refresh.count() == 0)
        return nullptr;
    return std::make_unique<FixedRefresh>(refresh);
}

QPointF pointOf(const QString& token) {
    const QStringList xy = token.section(':', 1).split(',');
    return {xy.at(0).toDouble(), xy.at(1).toDouble()};
}

} // namespace

LoopDriver::LoopDriver(WindowSystem system) : LoopDriver(system, {}) {}

LoopDriver::LoopDriver(std::chrono::nanoseconds refresh)
    : LoopDriver(runningWindowSystem(), refresh) {}

LoopDriver::LoopDriver(WindowSystem system, std::chrono::nanoseconds refresh)
    : window(system),
      form(MainForm::makeIn(window, decodedOnce(), fakeLoopSeams(), screenOf(refresh))) {
    form.picture1().installEventFilter(this);
}

bool LoopDriver::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint)
        ++paintsSincePause_;
    return false;
}

LoopSeams LoopDriver::fakeLoopSeams() {
    return {
        .pause =
            [this](std::int64_t steps, std::int64_t passes,
                   const std::function<bool()>& inputCame) {
                return onPause(steps, passes, inputCame);
            },
        .pumpEvents = [this] { onPump(); },
        .waitForEvents = [this] { onWait(); },
        .endProgram = [this](int status) { exitStatus = status; },
    };
}

QList<int> LoopDriver::run(int passes, const Script& events) {
    passLimit = passes;
    script = events;
    post(form.picture1(), script.value(0));
    form.OnActivate();
    return shown;
}

int LoopDriver::frameOnShow() const {
    const auto& frames = form.holders();
    const QImage* picture = form.picture1().picture();
    const auto found = std::find_if(frames.begin(), frames.end(),
                                    [&](const PictureHolder& h) { return &h.picture == picture; });
    return found == frames.end() ? -1 : static_cast<int>(found - frames.begin());
}

void LoopDriver::onPump() {
    if (shown.isEmpty()) {
        if (++setUpPumps == 1)
            focusAtFirstPump = QApplication::focusWidget();
        shownDuringSetUp << frameOnShow();
        const auto& frames = form.frames();
        framesFilledAtPump << static_cast<int>(
            std::count_if(frames.begin(), frames.end(), [](const QImage* f) { return f; }));
    }
    QCoreApplication::processEvents();
    recordPump();
}

std::int64_t LoopDriver::onPause(std::int64_t steps, std::int64_t passes,
                                 const std::function<bool()>& inputCame) {
    pauses << steps;
    shown << frameOnShow();
    paints << std::exchange(paintsSincePause_, 0);
    const MotionState before = form.motion();
    const int first = passesRun_ + 1;
    std::int64_t paused = 0;
    while (paused < passes && !(paused > 0 && inputCame())) {
        ++paused;
        ++passesRun_;
        if (inputDuringPause)
            postInputOfPass(passesRun_);
        QCoreApplication::processEvents();
    }
    if (!inputDuringPause)
        for (int pass = first; pass <= passesRun_; ++pass)
            postInputOfPass(pass);
    pauseEndedEarly << (paused < passes);
    if (form.motion() != before)
        motionChangedInPause << passesRun_;
    return paused;
}

void LoopDriver::onWait() {
    // In place of the pump, after the pass's pause.
    waits << passesRun_;
    QCoreApplication::processEvents();
    recordPump();
}

void LoopDriver::postInputOfPass(int pass) {
    post(form.picture1(), script.value(pass));
    if (pass >= passLimit)
        post(form.picture1(), QStringLiteral("esc"));
}

void LoopDriver::recordPump() {
    if (passesRun_ > 0)
        afterPump << std::pair{passesRun_, form.motion()};
}

void LoopDriver::post(QWidget& target, const QString& events) {
    const QPointF centre = QRectF(target.rect()).center();
    for (const QString& token : events.split(' ', Qt::SkipEmptyParts)) {
        const QString name = token.section(':', 0, 0);
        if (name == "click" || name == "dclick") {
            const QPointF at = token.contains(':') ? pointOf(token) : centre;
            postMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            postMouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            if (name == "dclick") {
                postMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
                postMouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            }
        } else if (name == "press") {
            postMouse(target, QEvent::MouseButtonPress, pointOf(token), Qt::LeftButton,
                      Qt::LeftButton);
        } else if (name == "release") {
            postMouse(target, QEvent::MouseButtonRelease, pointOf(token), Qt::LeftButton,
                      Qt::NoButton);
        } else if (token.startsWith("move:") || token.startsWith("drag:")) {
            const Qt::MouseButtons held = token.startsWith("drag:") ? Qt::LeftButton : Qt::NoButton;
            postMouse(target, QEvent::MouseMove, pointOf(token), Qt::NoButton, held);
        } else if (token == "close") {
            QCoreApplication::postEvent(target.window(), new QCloseEvent);
        } else if (token == "esc") {
            postKey(target, Qt::Key_Escape, QString(QChar(EscapeCode)));
        } else if (token == "space") {
            postKey(target, Qt::Key_Space, QStringLiteral(" "));
        } else if (token == "shift") {
            postKey(target, Qt::Key_Shift, QString());
        } else if (token == "kp+") {
            postKey(target, Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier);
        } else if (token.size() == 1) {
            postKey(target, token.at(0).toUpper().unicode(), token);
        } else {
            qFatal("the loop driver knows no input \"%s\"", qPrintable(token));
        }
    }
}
