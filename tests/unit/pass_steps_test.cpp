/*
 * Checks the frame-stepping functions on MotionState. advanceFrame is tested over a table of
 * motions, and advanceFrames against that many single passes. beatStandsStill is tested against
 * what one pass actually shows, setStartValues against which fields it may overwrite, and
 * countingSteps against sample delay counts. everyMotion builds each combination of the given
 * commands, the three running directions and every frame, and the exhaustive tests loop over it.
 */
#include "pass_steps.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <utility>

class PassStepsTest : public QObject {
    Q_OBJECT

private slots:
    void onePass_data();
    void onePass();
    void noInputRunsForwardForEver();
    void passesCountedOutInOneStepMatchSinglePasses();
    void standsStillExactlyWhenPassesShowTheSameFrame();
    void startValuesOverwriteOnlyCommandAndPace();
    void countingSteps_data();
    void countingSteps();
};

namespace {
// The four MotionState fields a pass reads and writes, in a form the data rows can
// brace-initialise; Q_DECLARE_METATYPE below lets QTest columns carry it.
struct Motion {
    int frame, command, forward, reverse;
};

// Each of these commands in every running direction, on every frame.
QList<MotionState> everyMotion(std::initializer_list<int> commandsToTry) {
    QList<MotionState> all;
    for (const int command : commandsToTry) {
        // Both 0 is the start-up run; forward and reverse are never both set here.
        for (const auto& [forward, reverse] : {std::pair{0, 0}, {1, 0}, {0, 1}}) {
            for (int frame = 0; frame < FrameCount; ++frame) {
                MotionState m;
                m.FrameIndex = frame;
                m.Command = command;
                m.Forward = forward;
                m.Reverse = reverse;
                all << m;
            }
        }
    }
    return all;
}
} // namespace
Q_DECLARE_METATYPE(Motion)

void PassStepsTest::onePass_data() {
    using namespace commands;
    QTest::addColumn<Motion>("before");
    QTest::addColumn<Motion>("after");

    QTest::newRow("start-up run moves one forward")
        << Motion{0, Running, 0, 0} << Motion{1, Running, 0, 0};
    QTest::newRow("start-up run wraps 17 to 0")
        << Motion{17, Running, 0, 0} << Motion{0, Running, 0, 0};
    QTest::newRow("running forward") << Motion{5, Running, 1, 0} << Motion{6, Running, 1, 0};
    QTest::newRow("running backward") << Motion{5, Running, 0, 1} << Motion{4, Running, 0, 1};
    QTest::newRow("running backward wraps 0 to 17")
        << Motion{0, Running, 0, 1} << Motion{17, Running, 0, 1};
    QTest::newRow("stopped stays") << Motion{5, Stopped, 0, 0} << Motion{5, Stopped, 0, 0};

    // RunForward moves two frames in that pass and leaves the command Running with only Forward
    // set, as 5 to 7, or 16 to 0 across the wrap.
    QTest::newRow("run forward moves two")
        << Motion{5, RunForward, 0, 0} << Motion{7, Running, 1, 0};
    QTest::newRow("run forward wraps 16 to 0")
        << Motion{16, RunForward, 0, 0} << Motion{0, Running, 1, 0};
    QTest::newRow("run forward while reversing")
        << Motion{5, RunForward, 0, 1} << Motion{7, Running, 1, 0};
    QTest::newRow("run forward when stopped")
        << Motion{5, RunForward, 0, 0} << Motion{7, Running, 1, 0};
    QTest::newRow("run backward moves two")
        << Motion{5, RunBackward, 0, 0} << Motion{3, Running, 0, 1};
    QTest::newRow("run backward wraps 1 to 17")
        << Motion{1, RunBackward, 0, 0} << Motion{17, Running, 0, 1};
    QTest::newRow("run backward while forward")
        << Motion{5, RunBackward, 1, 0} << Motion{3, Running, 0, 1};

    // A step after a keyed run in either direction keeps the frame, clears both directions and
    // stops; in the start-up run it moves one frame first.
    QTest::newRow("2 after run forward stops on show")
        << Motion{5, StepForward, 1, 0} << Motion{5, Stopped, 0, 0};
    QTest::newRow("2 after run backward stops on show")
        << Motion{5, StepForward, 0, 1} << Motion{5, Stopped, 0, 0};
    QTest::newRow("2 in start-up run steps and stops")
        << Motion{5, StepForward, 0, 0} << Motion{6, Stopped, 0, 0};
    QTest::newRow("2 when stopped wraps 17 to 0")
        << Motion{17, StepForward, 0, 0} << Motion{0, Stopped, 0, 0};
    QTest::newRow("-2 after run forward stops on show")
        << Motion{5, StepBack, 1, 0} << Motion{5, Stopped, 0, 0};
    QTest::newRow("-2 after run backward stops on show")
        << Motion{5, StepBack, 0, 1} << Motion{5, Stopped, 0, 0};
    QTest::newRow("-2 in start-up run steps back")
        << Motion{5, StepBack, 0, 0} << Motion{4, Stopped, 0, 0};
    QTest::newRow("-2 when stopped wraps 0 to 17")
        << Motion{0, StepBack, 0, 0} << Motion{17, Stopped, 0, 0};
}

void PassStepsTest::onePass() {
    QFETCH(Motion, before);
    QFETCH(Motion, after);
    MotionState m;
    m.FrameIndex = before.frame;
    m.Command = before.command;
    m.Forward = before.forward;
    m.Reverse = before.reverse;

    // advanceFrame both returns the new frame and writes it into FrameIndex.
    QCOMPARE(advanceFrame(m), after.frame);
    QCOMPARE(m.FrameIndex, after.frame);
    QCOMPARE(m.Command, after.command);
    QCOMPARE(m.Forward, after.forward);
    QCOMPARE(m.Reverse, after.reverse);
}

void PassStepsTest::noInputRunsForwardForEver() {
    MotionState m;
    setStartValues(m);
    // After pass p the frame must be p modulo FrameCount, so the start values run forward one
    // frame a pass from frame 0, here for three turns of the beat.
    for (int pass = 1; pass <= 3 * FrameCount; ++pass)
        QCOMPARE(advanceFrame(m), pass % FrameCount);
}

void PassStepsTest::passesCountedOutInOneStepMatchSinglePasses() {
    using namespace commands;
    // Every command a pump can leave, in every motion; runs of passes up to two turns of the
    // beat, and the long runs a refresh holds at the quickest paces.
    QList<qint64> runs;
    // Runs from 1 to 2·FrameCount+1 meet every remainder modulo the frame count at least twice.
    for (qint64 passes = 1; passes <= 2 * FrameCount + 1; ++passes)
        runs << passes;
    runs << 5556 << 100003;
    for (const MotionState& start :
         everyMotion({StepBack, RunBackward, Stopped, Running, StepForward, RunForward})) {
        for (const qint64 passes : runs) {
            MotionState one = start;
            for (qint64 pass = 0; pass < passes; ++pass)
                advanceFrame(one);
            MotionState all = start;
            // Both the returned frame and, below, the whole state must match the pass-by-pass run.
            QCOMPARE(advanceFrames(all, passes), one.FrameIndex);
            // Compared with == rather than QCOMPARE so that a failure can name the starting motion
            // and the run length.
            if (!(all == one))
                QFAIL(qPrintable(
                    QStringLiteral("%1 passes from frame %2, command %3, forward %4, reverse %5")
                        .arg(passes)
                        .arg(start.FrameIndex)
                        .arg(start.Command)
                        .arg(start.Forward)
                        .arg(start.Reverse)));
        }
    }
}

void PassStepsTest::standsStillExactlyWhenPassesShowTheSameFrame() {
    // Every motion a pass can leave behind it, on every frame.
    for (const MotionState& before : everyMotion({commands::Stopped, commands::Running})) {
        MotionState m = before;
        // True when one pass from this motion leaves the frame where it was.
        const bool sameFrame = advanceFrame(m) == before.FrameIndex;
        // beatStandsStill must predict that from the state alone, without running the pass.
        QCOMPARE(beatStandsStill(before), sameFrame);
        // Nothing changed, so the pass after it shows the same frame again.
        if (sameFrame)
            QCOMPARE(m, before);
    }
}

void PassStepsTest::startValuesOverwriteOnlyCommandAndPace() {
    // What handlers may have written during the set-up's pumps.
    MotionState m;
    m.Command = commands::StepBack;
    m.DelayCount = 42;
    m.MouseMode = 1;
    m.LastY = 3.5f;
    m.SavedCommand = commands::RunForward;

    // A copy in which only Command and DelayCount differ from what the handlers left.
    MotionState expected = m;
    expected.Command = commands::Running;
    expected.DelayCount = 1000000;
    setStartValues(m);
    QCOMPARE(m, expected);
}

// The rows count the whole part plus one for a count of zero or more: 123.7 gives 123 + 1 = 124,
// and 0.5 gives 1. Any negative count, or NaN, gives 0.
void PassStepsTest::countingSteps_data() {
    QTest::addColumn<float>("delayCount");
    QTest::addColumn<qint64>("steps");

    QTest::newRow("zero") << 0.0f << qint64{1};
    QTest::newRow("start-up") << 1000000.0f << qint64{1000001};
    QTest::newRow("pointer mode") << 10000.0f << qint64{10001};
    QTest::newRow("fraction counts its whole part and one") << 123.7f << qint64{124};
    QTest::newRow("fraction below one") << 0.5f << qint64{1};
    QTest::newRow("negative fraction") << -0.5f << qint64{0};
    QTest::newRow("negative") << -1000.0f << qint64{0};
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << qint64{0};
}

void PassStepsTest::countingSteps() {
    QFETCH(float, delayCount);
    QFETCH(qint64, steps);
    // The slot of the same name hides the free function inside the class, so the call names the
    // global one.
    QCOMPARE(::countingSteps(delayCount), steps);
}

QTEST_APPLESS_MAIN(PassStepsTest)
#include "pass_steps_test.moc"
