/*
 * Checks the rules that turn input into motion: keys set a pending command, Escape asks to end,
 * window pixels become display units, pointer moves either set the pace or step by direction, and
 * clicks toggle pointer mode while saving and restoring the motion. Most tests build a
 * MotionState, apply one rule and compare the whole state, so any stray field change fails. The
 * last test feeds a long seeded mix of all inputs, with advanceFrame after each batch, and checks
 * the invariants a pass must restore.
 */
#include "key_rules.h"
#include "pass_steps.h"
#include "pointer_rules.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

class InputRulesTest : public QObject {
    Q_OBJECT

private slots:
    void keyChar_data();
    void keyChar();
    void escapeEndsAndLeavesThePendingCommand();
    void toDisplayUnits_data();
    void toDisplayUnits();
    void normalModePace_data();
    void normalModePace();
    void paceThatIsNotFiniteIsAnError_data();
    void paceThatIsNotFiniteIsAnError();
    void pointerModeStep_data();
    void pointerModeStep();
    void lastYCarriesAcrossPointerModePeriods();
    void clickSavesAndRestoresTheMotion();
    void mixedInputKeepsTheMotionConsistent();
};

void InputRulesTest::keyChar_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("command");

    // Because keyChar sets Command to Running first, rows that map to nothing expect Running back.
    const int unchanged = commands::Running;
    QTest::newRow("+") << int{'+'} << commands::RunForward;
    QTest::newRow(",") << int{','} << commands::RunForward;
    QTest::newRow("-") << int{'-'} << commands::RunBackward;
    QTest::newRow("/") << int{'/'} << commands::StepBack;
    QTest::newRow("*") << int{'*'} << commands::StepForward;
    QTest::newRow("space") << int{' '} << commands::StepForward;
    QTest::newRow(".") << int{'.'} << commands::StepForward;
    QTest::newRow("letter") << int{'a'} << unchanged;
    QTest::newRow("digit") << int{'5'} << unchanged;
    QTest::newRow("Enter") << int{'\r'} << unchanged;
    QTest::newRow("=") << int{'='} << unchanged;
    // A raw key code is never taken as a command number.
    QTest::newRow("code 3 is not the command 3") << 3 << unchanged;
    QTest::newRow("negative code") << -1 << unchanged;
}

void InputRulesTest::keyChar() {
    QFETCH(int, code);
    QFETCH(int, command);
    MotionState m;
    m.Command = commands::Running;
    MotionState expected = m;
    expected.Command = command;

    // Every row, including unknown keys, reports Handled; only Escape reports otherwise.
    QCOMPARE(applyKeyChar(m, static_cast<std::int16_t>(code)), KeyOutcome::Handled);
    QCOMPARE(m, expected);
}

void InputRulesTest::escapeEndsAndLeavesThePendingCommand() {
    MotionState m;
    m.Command = commands::RunForward;
    const MotionState before = m;
    // Escape ends the program without consuming or clearing the pending RunForward.
    QCOMPARE(applyKeyChar(m, EscapeCode), KeyOutcome::EndProgram);
    QCOMPARE(m, before);
}

void InputRulesTest::toDisplayUnits_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");

    QTest::newRow("first pixel") << QPoint(0, 0) << 0.0f << 0.0f;
    // From these rows, y grows 10 units per 256 rows (490 gives 19.140625) and x in proportion to
    // the column.
    QTest::newRow("half the width, row 256") << QPoint(350, 256) << 7.4414039f << 10.0f;
    QTest::newRow("last pixel inside the window") << QPoint(699, 490) << 14.861546f << 19.140625f;
}

void InputRulesTest::toDisplayUnits() {
    QFETCH(QPoint, pixel);
    QFETCH(float, x);
    QFETCH(float, y);
    const DisplayPoint point = ::toDisplayUnits(pixel.x(), pixel.y());
    QCOMPARE(point.x, x);
    QCOMPARE(point.y, y);
}

void InputRulesTest::normalModePace_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<float>("pace");

    QTest::newRow("top edge") << QPoint(400, 0) << 0.0f;
    QTest::newRow("left edge") << QPoint(0, 300) << 0.0f;
    // The pace is x times 30 times y: (350,245) gives about 7.4414 × 30 × 9.5703 ≈ 2136.
    QTest::newRow("middle of the picture") << QPoint(350, 245) << 2136.0f;
    QTest::newRow("bottom-right of the picture") << QPoint(699, 489) << 8516.0f;
    // A row above the area gives a negative y and so a negative pace: 2.126 × 30 × -0.3906 ≈ -25.
    QTest::newRow("above the area, button held") << QPoint(100, -10) << -25.0f;
}

void InputRulesTest::normalModePace() {
    QFETCH(QPoint, pixel);
    QFETCH(float, pace);
    MotionState m;
    m.Command = commands::RunForward;
    const DisplayPoint point = ::toDisplayUnits(pixel.x(), pixel.y());

    QCOMPARE(applyPointerMove(m, point.x, point.y), PointerOutcome::Handled);
    // Formed exactly, rounded once: the same as a double product rounded to float.
    QCOMPARE(m.DelayCount, static_cast<float>(double{point.x} * 30 * double{point.y}));
    // The tolerance of 1 covers the rounding of the table values.
    QVERIFY2(qAbs(m.DelayCount - pace) < 1, qPrintable(QString::number(m.DelayCount)));
    // Outside pointer mode a move changes only the pace, never the command or LastY.
    QCOMPARE(m.Command, commands::RunForward);
    QCOMPARE(m.LastY, 0.0f);
}

void InputRulesTest::paceThatIsNotFiniteIsAnError_data() {
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    constexpr float most = std::numeric_limits<float>::max();
    // max × max overflows to infinity, and infinity × 0 gives NaN; each must be refused with
    // DelayCount left at 123.
    QTest::newRow("overflow") << most << most;
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << 1.0f;
    QTest::newRow("infinite times zero") << std::numeric_limits<float>::infinity() << 0.0f;
}

void InputRulesTest::paceThatIsNotFiniteIsAnError() {
    QFETCH(float, x);
    QFETCH(float, y);
    MotionState m;
    m.DelayCount = 123;
    QCOMPARE(applyPointerMove(m, x, y), PointerOutcome::FloatingPointError);
    QCOMPARE(m.DelayCount, 123.0f);
}

void InputRulesTest::pointerModeStep_data() {
    QTest::addColumn<float>("lastY");
    QTest::addColumn<float>("y");
    QTest::addColumn<int>("command");

    // With LastY still 0, any move at or below the top compares as down and steps forward.
    QTest::newRow("first move anywhere") << 0.0f << 12.5f << commands::StepForward;
    QTest::newRow("down") << 5.0f << 6.0f << commands::StepForward;
    // A level move counts as down, because the comparison is greater-or-equal.
    QTest::newRow("level") << 5.0f << 5.0f << commands::StepForward;
    QTest::newRow("up") << 5.0f << 4.96f << commands::StepBack;
}

void InputRulesTest::pointerModeStep() {
    QFETCH(float, lastY);
    QFETCH(float, y);
    QFETCH(int, command);
    MotionState m;
    m.MouseMode = 1;
    m.LastY = lastY;
    m.Command = commands::RunForward;

    QCOMPARE(applyPointerMove(m, 7.0f, y), PointerOutcome::Handled);
    QCOMPARE(m.Command, command);
    // In pointer mode the pace is always set to 10000, whatever x is.
    QCOMPARE(m.DelayCount, 10000.0f);
    QCOMPARE(m.LastY, y);
}

void InputRulesTest::lastYCarriesAcrossPointerModePeriods() {
    // Leave pointer mode low in the display, move up in the normal mode, come back: the
    // first move compares with the last pointer-mode move, so a move down still steps back.
    MotionState m;
    // Click into pointer mode, then move to y 18, which sets LastY to 18; click out; a normal-mode
    // move to y 2 leaves LastY at 18; click in again; y 15 is below 18, so the motion steps back.
    applyClick(m);
    applyPointerMove(m, 3, 18);
    applyClick(m);
    applyPointerMove(m, 3, 2);
    QCOMPARE(m.LastY, 18.0f);
    applyClick(m);
    applyPointerMove(m, 3, 15);
    QCOMPARE(m.Command, commands::StepBack);
    QCOMPARE(m.LastY, 15.0f);
}

void InputRulesTest::clickSavesAndRestoresTheMotion() {
    MotionState m;
    m.Command = commands::RunForward;
    m.Forward = 0;
    m.Reverse = 1;
    m.DelayCount = 77;
    m.FrameIndex = 9;

    // Entering pointer mode stores Command and Reverse.
    applyClick(m);
    QCOMPARE(m.MouseMode, 1);
    QCOMPARE(m.SavedCommand, commands::RunForward);
    QCOMPARE(m.SavedReverse, 1);

    m.Command = commands::StepBack;
    m.Reverse = 0;
    m.FrameIndex = 4;
    // Leaving pointer mode restores Command, Forward and Reverse, overwriting the changes made in
    // pointer mode.
    applyClick(m);
    QCOMPARE(m.MouseMode, 0);
    QCOMPARE(m.Command, commands::RunForward);
    QCOMPARE(m.Forward, 0);
    QCOMPARE(m.Reverse, 1);
    // Neither the frame nor the pace is part of the saved motion.
    QCOMPARE(m.FrameIndex, 4);
    QCOMPARE(m.DelayCount, 77.0f);
}

void InputRulesTest::mixedInputKeepsTheMotionConsistent() {
    // The fixed seed makes any failure repeat.
    QRandomGenerator random(20261212);
    const QByteArray keys = "+,-/*. a";
    MotionState m;
    setStartValues(m);
    for (int pass = 0; pass < 100000; ++pass) {
        // Zero to two inputs arrive before each pass.
        for (int input = random.bounded(3); input > 0; --input) {
            switch (random.bounded(3)) {
            case 0:
                applyKeyChar(m, keys.at(random.bounded(keys.size())));
                break;
            case 1: {
                // The bounds 700 and 491 cover columns 0 to 699 and rows 0 to 490, the window
                // range used above.
                const DisplayPoint p = ::toDisplayUnits(random.bounded(700), random.bounded(491));
                applyPointerMove(m, p.x, p.y);
                break;
            }
            default:
                applyClick(m);
            }
        }
        advanceFrame(m);
        // After every pass the motion never runs both ways, the frame stays in range, and any
        // pending command has settled to Stopped or Running.
        QVERIFY(!(m.Forward == 1 && m.Reverse == 1));
        QVERIFY(m.FrameIndex >= 0 && m.FrameIndex < FrameCount);
        QVERIFY(m.Command == commands::Stopped || m.Command == commands::Running);
    }
}

QTEST_APPLESS_MAIN(InputRulesTest)
#include "input_rules_test.moc"
