#pragma once

#include "main_form.h"
#include "program_window.h"

#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Runs a MainForm in Qt's event loop on a fake clock: the form's deadline is reached at once,
// the clock jumping to the time it was armed for, so that no pass waits. A script posts input
// events once a pass has run, so that they come during its pause; input for a pass that never
// runs, because the beat stands still and the loop waits, comes 10 s later.
// Once the script is spent, or `passLimit` passes have run, Escape ends the program, and the
// event loop returns with its status as it does in the program.
class LoopDriver : public QObject {
    // Declared first: the form arms its deadline and draws its first frame as it is made.
    class FakeDeadline;
    class FakeScreen;
    // What the form's deadline was last armed for, and what it calls once that is reached.
    std::optional<FrameLoop::Time> armed_;
    std::function<void()> reached_;
    FrameLoop::Time now_ = FrameLoop::Time{} + std::chrono::hours(1);
    bool formMade_ = false;

public:
    // Input posted once the pass of this number has run; pass 0 is before the set-up, so its
    // events arrive in the set-up's first pump. Events are space-separated tokens: a single
    // character is typed ("+", "."), "space", "esc", "shift" (a key with no character), "kp+"
    // (keypad plus), "click" and "dclick" (at the centre, or at pixel X, Y as "click:X,Y"),
    // "press:X,Y" and "release:X,Y" (the left button's halves of a click), "move:X,Y" at pixel
    // (X, Y) of the display area's own widget, border included, and "drag:X,Y" (the same with
    // a button held), "close" (the window manager asks the window to close).
    using Script = QMap<int, QString>;

    // The form in the program's window for `system`: on the offscreen platform a bare
    // top-level window, or the program's own frame for Wayland.
    explicit LoopDriver(WindowSystem system = runningWindowSystem());
    // The same on a screen that repaints every `refresh`.
    explicit LoopDriver(std::chrono::nanoseconds refresh);
    ~LoopDriver() override;

    // Activates the form and runs Qt's event loop until the program ends. Returns the frames the
    // loop put on show, in turn.
    QList<int> run(int passes, const Script& script = {});
    // Runs Qt's event loop until the program ends, however it started.
    void exec();

    // The frame on show, or -1 for none.
    int frameOnShow() const;
    // The loop's clock.
    FrameLoop::Time now() const { return now_; }

    ProgramWindow window;
    MainForm& form; // owned by the window
    int passLimit = 100;
    std::chrono::nanoseconds wakeLate{}; // how long after its time the deadline wakes the form
    int setUpTurns = 0;          // turns of the event loop between activation and the first pass
    QList<int> shownDuringSetUp; // the frame on show at each of them
    QWidget* focusAtFirstTurn = nullptr;
    QList<int> shown; // the frames put on show once the loop runs
    QList<FrameLoop::Time> shownAt;
    int paints = 0; // paints of the display area once the loop runs
    std::optional<int> exitStatus;
    Script script;

    static void post(QWidget& target, const QString& events);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    LoopDriver(WindowSystem system, std::chrono::nanoseconds refresh);
    LoopSeams fakeLoopSeams();
    // One turn of the event loop: input due, or the deadline reached, or input to end a wait.
    void turn();

    int turnTimer_ = 0;
    bool escaped_ = false;
    int turnsLeft_ = 0;
};
