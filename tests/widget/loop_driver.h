#pragma once

#include "main_form.h"
#include "program_window.h"

#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// Runs a MainForm on fake loop seams: a pause takes no time but, as the real one, handles the
// events that arrive during it, pass by pass where passes are counted out together, and ends
// with the pass in which input came; a wait for input handles what is posted and returns even
// when nothing is; ending the program only records the request. A script posts input events at
// the end of a pass, so that they arrive during its pause, or with inputDuringPause false just
// after it.
class LoopDriver : public QObject {
public:
    // Input posted before the pump of a pass, by pass number; pass 0 is before the set-up,
    // so its events arrive in the set-up's first pump. Events are space-separated tokens:
    // a single character is typed ("+", "."), "space", "esc", "shift" (a key with no
    // character), "kp+" (keypad plus), "click" and "dclick" (at the centre, or at pixel X, Y
    // as "click:X,Y"), "press:X,Y" and "release:X,Y" (the left button's halves of a click),
    // "move:X,Y" at pixel (X, Y) of the display area's own widget, border included, and
    // "drag:X,Y" (the same with a button held), "close" (the window manager asks the window to
    // close).
    using Script = QMap<int, QString>;

    // The form in the program's window for `system`: on the offscreen platform a bare
    // top-level window, or the program's own frame for Wayland.
    explicit LoopDriver(WindowSystem system = runningWindowSystem());
    // The same on a screen that repaints every `refresh`: passes quicker than that are counted
    // out together.
    explicit LoopDriver(std::chrono::nanoseconds refresh);

    // Runs the set-up and at most `passes` passes, then ends the program with Escape if no
    // input of the script did. Returns the frame drawn before each pause.
    QList<int> run(int passes, const Script& script = {});

    // The frame on show, or -1 for none.
    int frameOnShow() const;

    ProgramWindow window;
    MainForm& form; // owned by the window
    int passLimit = 0;
    bool inputDuringPause = true;
    int setUpPumps = 0;
    QList<int> shownDuringSetUp;   // the frame on show at each pump of the set-up
    QList<int> framesFilledAtPump; // Frames entries filled when each set-up pump ran
    QWidget* focusAtFirstPump = nullptr;
    QList<qint64> pauses;            // counting steps a pass asked for at each pause
    QList<int> waits;                // the passes (from 1) that waited for input instead of pumping
    QList<int> shown;                // the frame drawn before each pause
    QList<int> paints;               // how often the display area painted before each pause
    QList<int> motionChangedInPause; // the passes whose pause let input change the motion
    QList<bool> pauseEndedEarly;     // for each pause: input ended it before its last pass
    // After each pump of the loop, the pass (from 1) it followed and the motion it left.
    QList<std::pair<int, MotionState>> afterPump;
    std::optional<int> exitStatus;
    Script script;

    static void post(QWidget& target, const QString& events);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LoopDriver(WindowSystem system, std::chrono::nanoseconds refresh);
    LoopSeams fakeLoopSeams();
    void onPump();
    std::int64_t onPause(std::int64_t steps, std::int64_t passes,
                         const std::function<bool()>& inputCame);
    void onWait();
    void postInputOfPass(int pass);
    void recordPump();

    int paintsSincePause_ = 0;
    int passesRun_ = 0;
};
