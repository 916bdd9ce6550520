/*
 * Drives a MainForm through Qt's event loop on a fake clock. A zero-interval timer calls turn() on
 * every loop turn. Each turn does one of four things: posts the scripted input due after the
 * passes so far, sends Escape at the pass limit, fires the armed deadline after moving now_ to its
 * time, or jumps 10 s and posts input to end a wait. The form's seams read now_ and store each
 * deadline's callback and armed time in the driver, so only the last deadline made and the last
 * time armed count. FakeScreen records the frame on show and the time of each frame once the loop
 * has started, and an event filter counts paints.
 */
#include "loop_driver.h"

#include "key_rules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Far more turns of the event loop than any script needs: a program that has not ended by then
// never will.
constexpr int MostTurns = 1'000'000;
// The exit status when MostTurns run out. Tests that expect status 0 then fail instead of hanging.
constexpr int NeverEnded = -1;
constexpr auto WaitedBeforeInput = 10s;

// The pictures are decoded on the first call and shared by every driver in the test process.
const PictureHolders& decodedOnce() {
    static const PictureHolders holders = decodePictureHolders();
    return holders;
}

// Posted, not sent: the event queues and arrives on a later pump, which is how input lands during
// a pass's pause.
void postMouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QCoreApplication::postEvent(
        &target, new QMouseEvent(type, at, target.mapToGlobal(at), button, held, Qt::NoModifier));
}

void postKey(QWidget& target, int key, const QString& text,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
}

// For "click:300,492", the text after the first colon is split on the comma, giving (300, 492).
QPointF pointOf(const QString& token) {
    const QStringList xy = token.section(':', 1).split(',');
    return {xy.at(0).toDouble(), xy.at(1).toDouble()};
}

} // namespace

class LoopDriver::FakeDeadline final : public Deadline {
public:
    // A later deadline replaces this callback in the driver.
    FakeDeadline(LoopDriver& driver, std::function<void()> reached) : driver_(driver) {
        driver_.reached_ = std::move(reached);
    }
    // Arming with nullopt clears the time, so turn() waits for input instead of firing.
    void arm(std::optional<FrameLoop::Time> at) override { driver_.armed_ = at; }

private:
    LoopDriver& driver_;
};

// A screen that repaints every `refresh` (zero: as often as frames come), and tells the driver
// of each frame drawn.
class LoopDriver::FakeScreen final : public ScreenSync {
public:
    FakeScreen(LoopDriver& driver, std::chrono::nanoseconds refresh)
        : driver_(driver), refresh_(refresh) {}
    std::chrono::nanoseconds refreshInterval(const QWidget&) const override { return refresh_; }
    // frameDrawn can run while MainForm::makeIn is still building `form`, so formMade_ keeps
    // `form` from being read before it is bound.
    void frameDrawn() override {
        if (driver_.formMade_ && driver_.form.loop().started()) {
            driver_.shown << driver_.frameOnShow();
            driver_.shownAt << driver_.now_;
        }
    }

private:
    LoopDriver& driver_;
    std::chrono::nanoseconds refresh_;
};

// A zero refresh tells FakeScreen to repaint as often as frames come.
LoopDriver::LoopDriver(WindowSystem system) : LoopDriver(system, {}) {}

LoopDriver::LoopDriver(std::chrono::nanoseconds refresh)
    : LoopDriver(runningWindowSystem(), refresh) {}

// The clock and deadline members are declared before `window` and `form`, so they are set up
// before makeIn calls the seams.
LoopDriver::LoopDriver(WindowSystem system, std::chrono::nanoseconds refresh)
    : window(system), form(MainForm::makeIn(window, decodedOnce(), fakeLoopSeams(),
                                            std::make_unique<FakeScreen>(*this, refresh))) {
    formMade_ = true;
    form.picture1().installEventFilter(this);
    // A zero timer fires whenever the queued events have been handled, which makes one turn() per
    // pass of the event loop.
    turnTimer_ = startTimer(0);
}

LoopDriver::~LoopDriver() = default;

LoopSeams LoopDriver::fakeLoopSeams() {
    // The lambdas capture `this`, so the seams are only valid while the driver lives.
    return {
        .now = [this] { return now_; },
        .makeDeadline = [this](std::function<void()> reached) -> std::unique_ptr<Deadline> {
            return std::make_unique<FakeDeadline>(*this, std::move(reached));
        },
    };
}

QList<int> LoopDriver::run(int passes, const Script& events) {
    passLimit = passes;
    script = events;
    // take(0) yields an empty string when the script has no pass-0 entry, and post() then sends
    // nothing.
    post(form.picture1(), script.take(0));
    form.OnActivate();
    exec();
    return shown;
}

void LoopDriver::exec() {
    // Reset on each exec, so a second run gets a fresh allowance.
    turnsLeft_ = MostTurns;
    // Holds the value given to QCoreApplication::exit: the program's own status, or NeverEnded.
    exitStatus = QCoreApplication::exec();
}

int LoopDriver::frameOnShow() const {
    const auto& frames = form.holders();
    const QImage* picture = form.picture1().picture();
    const auto found = std::find_if(frames.begin(), frames.end(),
                                    [&](const PictureHolder& h) { return &h.picture == picture; });
    // Matches by address: a picture that no holder owns, or no picture at all, gives -1.
    return found == frames.end() ? -1 : static_cast<int>(found - frames.begin());
}

bool LoopDriver::eventFilter(QObject*, QEvent* event) {
    // Paints during set-up and the first expose are not counted.
    if (event->type() == QEvent::Paint && form.loop().started())
        ++paints;
    // The event still reaches the area.
    return false;
}

void LoopDriver::timerEvent(QTimerEvent* event) {
    if (event->timerId() == turnTimer_ && !form.loop().ended())
        turn();
}

void LoopDriver::turn() {
    // frames()[1] stays null until activation begins filling the table. The first counted set-up
    // turn records the focus.
    if (!form.loop().started()) {
        if (!form.frames()[1])
            return; // not activated yet
        if (setUpTurns++ == 0)
            focusAtFirstTurn = QApplication::focusWidget();
        shownDuringSetUp << frameOnShow();
        return;
    }
    // Only turns after the loop has started use up the budget.
    if (--turnsLeft_ < 0) {
        QCoreApplication::exit(NeverEnded);
        return;
    }
    // The input of the passes that have run comes during the pause of the last of them; it
    // arrives before the next turn.
    bool posted = false;
    // QMap keeps the keys sorted. With passes() at 2, every remaining entry keyed 0 to 2 is posted
    // now, in key order.
    while (!script.isEmpty() && script.firstKey() <= form.loop().passes()) {
        post(form.picture1(), script.take(script.firstKey()));
        posted = true;
    }
    // Queued behind any due script input, so that input is still read before Escape.
    if (!escaped_ && form.loop().passes() >= passLimit) {
        post(form.picture1(), QStringLiteral("esc"));
        escaped_ = posted = true;
    }
    // The deadline is held back one turn so the posted events arrive before the next pass.
    if (posted)
        return;
    if (armed_) {
        // The clock never runs back. With now_ at 1h+5ms, the deadline armed for 1h+3ms and
        // wakeLate 0, now_ stays at 1h+5ms. The reset comes before the call, so a re-arm made in
        // the callback is kept.
        now_ = std::max(now_, *armed_ + wakeLate);
        armed_.reset();
        reached_();
        return;
    }
    // The loop waits for input: the next comes well after the pump that began the wait, even
    // at the start-up pace.
    now_ += WaitedBeforeInput;
    // The next entry is posted whatever its key: the pass it was meant for never ran while the
    // beat stood still.
    if (!script.isEmpty()) {
        post(form.picture1(), script.take(script.firstKey()));
    } else if (!escaped_) {
        post(form.picture1(), QStringLiteral("esc"));
        escaped_ = true;
    }
}

void LoopDriver::post(QWidget& target, const QString& events) {
    const QPointF centre = QRectF(target.rect()).center();
    // Every token of one string is posted at once, so all of them arrive in the same pump.
    for (const QString& token : events.split(' ', Qt::SkipEmptyParts)) {
        const QString name = token.section(':', 0, 0);
        if (name == "click" || name == "dclick") {
            const QPointF at = token.contains(':') ? pointOf(token) : centre;
            postMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            postMouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            // Press, release, double-click, release: the order in which a real double-click
            // arrives.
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
            // Sent to the top-level window, as a window manager's close request would be.
            QCoreApplication::postEvent(target.window(), new QCloseEvent);
        } else if (token == "esc") {
            postKey(target, Qt::Key_Escape, QString(QChar(EscapeCode)));
        } else if (token == "space") {
            postKey(target, Qt::Key_Space, QStringLiteral(" "));
        } else if (token == "shift") {
            // Shift carries no text, so it types no character.
            postKey(target, Qt::Key_Shift, QString());
        } else if (token == "kp+") {
            postKey(target, Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier);
        } else if (token.size() == 1) {
            // Letter key codes are the upper-case code points, so 'a' becomes Qt::Key_A while
            // keeping "a" as its text.
            postKey(target, token.at(0).toUpper().unicode(), token);
        } else {
            // A mistyped script aborts the run at once.
            qFatal("the loop driver knows no input \"%s\"", qPrintable(token));
        }
    }
}
