/*
 * Checks ShownFrameGrouping, which decides how many pacer passes count out as one shown frame and
 * how many pause steps they take together. next takes the steps of one pass, or a MotionState, and
 * the screen's refresh period. One grouping carries state between calls, so the many-frame tests
 * reuse one while the first-frame rows each start fresh. Also checked: pace over a second,
 * reaching every beat position, dropping a carry after a slow pass, and going pass by pass when
 * the beat stands still.
 */
#include "pass_pacer.h"
#include "shown_frame_grouping.h"

#include <QTest>

#include <bitset>

using namespace std::chrono_literals;

namespace {
constexpr std::chrono::nanoseconds Refresh60Hz{16'666'667};
constexpr qint64 LongestPause = qint64{1} << 62; // countingSteps' most
} // namespace

// Registered so QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(std::chrono::nanoseconds)
Q_DECLARE_METATYPE(ShownPasses)
Q_DECLARE_METATYPE(MotionState)

class ShownFrameGroupingTest : public QObject {
    Q_OBJECT

private slots:
    void firstShownFrame_data();
    void firstShownFrame();
    void shownFramesKeepTheCountsPaceAtTheRefreshRate();
    void shownFramesVisitTheWholeBeat_data();
    void shownFramesVisitTheWholeBeat();
    void aSlowPassDropsWhatAQuickOneCarried();
    void aBeatThatStandsStillGoesPassByPass_data();
    void aBeatThatStandsStillGoesPassByPass();
};

void ShownFrameGroupingTest::firstShownFrame_data() {
    QTest::addColumn<qint64>("stepsPerPass");
    QTest::addColumn<std::chrono::nanoseconds>("refresh");
    QTest::addColumn<ShownPasses>("expected");

    // A zero refresh means no screen: every pass is its own shown frame.
    QTest::newRow("no screen: count 0 drawn every pass") << qint64{1} << 0ns << ShownPasses{1, 1};
    // With no screen 0 steps stay 0, while with a screen (below) they count as one step.
    QTest::newRow("no screen: a negative count keeps no steps")
        << qint64{0} << 0ns << ShownPasses{1, 0};
    QTest::newRow("start-up pace") << qint64{1000001} << Refresh60Hz << ShownPasses{1, 1000001};
    QTest::newRow("bottom-right, longer than a refresh")
        << qint64{8517} << Refresh60Hz << ShownPasses{1, 8517};
    QTest::newRow("a pass of exactly one refresh")
        << qint64{5000} << std::chrono::nanoseconds{15ms} << ShownPasses{1, 5000};
    // At 3 µs a step, 2138 steps last 6414 µs. Two passes take 12,828 µs and a third would run
    // past 16,667 µs, giving 2 passes of 4276 steps.
    QTest::newRow("middle of the picture: two whole passes in the first refresh")
        << qint64{2138} << Refresh60Hz << ShownPasses{2, 4276};
    // Count 0 is one step a pass: 5555 steps of 3 µs take 16,665 µs, and one more would run past
    // the refresh.
    QTest::newRow("count 0") << qint64{1} << Refresh60Hz << ShownPasses{5555, 5555};
    QTest::newRow("a negative count goes as one step")
        << qint64{0} << Refresh60Hz << ShownPasses{5555, 5555};
    QTest::newRow("the longest pause")
        << LongestPause << Refresh60Hz << ShownPasses{1, LongestPause};
}

void ShownFrameGroupingTest::firstShownFrame() {
    QFETCH(qint64, stepsPerPass);
    QFETCH(std::chrono::nanoseconds, refresh);
    QFETCH(ShownPasses, expected);
    const ShownPasses shown = ShownFrameGrouping().next(stepsPerPass, refresh);
    QCOMPARE(shown.passes, expected.passes);
    QCOMPARE(shown.pauseSteps, expected.pauseSteps);
}

void ShownFrameGroupingTest::shownFramesKeepTheCountsPaceAtTheRefreshRate() {
    // Every pace quicker than a refresh, at the rates screens run at: a second's worth of shown
    // frames lasts a second to within one pass, and each stands for a refresh to within one.
    for (const std::chrono::nanoseconds refresh : {Refresh60Hz, 19'600'000ns, 6'944'444ns}) {
        // Dividing durations gives a plain count; the +1 takes the loop to a pass just longer than
        // a refresh.
        const qint64 quickest = refresh / CountingStepLength + 1;
        // Every count up to 100, then every 37th.
        for (qint64 steps = 1; steps <= quickest; steps += steps < 100 ? 1 : 37) {
            const std::chrono::nanoseconds pass = steps * CountingStepLength;
            ShownFrameGrouping grouping;
            std::chrono::nanoseconds total{};
            // Truncated: at 60 Hz, 60 × 16,666,667 ns overshoots a second, so 59 frames.
            const int frames = static_cast<int>(1s / refresh);
            for (int frame = 0; frame < frames; ++frame) {
                const ShownPasses shown = grouping.next(steps, refresh);
                const std::chrono::nanoseconds shownFor = shown.pauseSteps * CountingStepLength;
                QCOMPARE(shown.pauseSteps, shown.passes * steps);
                QVERIFY(shown.passes >= 1);
                // Only a pass shorter than a refresh lets a shown frame come within one pass of
                // the refresh length.
                if (pass < refresh)
                    QVERIFY2(shownFor > refresh - pass && shownFor < refresh + pass,
                             qPrintable(QStringLiteral("%1 steps a pass: shown for %2 ns")
                                            .arg(steps)
                                            .arg(shownFor.count())));
                total += shownFor;
            }
            // When a pass outlasts a refresh, each frame is one pass long, so each frame asks for
            // the longer of the two. The total may fall short by under one pass but never exceed
            // it.
            const std::chrono::nanoseconds asked = frames * std::max(refresh, pass);
            QVERIFY2(total > asked - pass && total <= asked,
                     qPrintable(QStringLiteral("%1 steps a pass: %2 frames took %3 ns")
                                    .arg(steps)
                                    .arg(frames)
                                    .arg(total.count())));
        }
    }
}

void ShownFrameGroupingTest::shownFramesVisitTheWholeBeat_data() {
    QTest::addColumn<qint64>("stepsPerPass");
    QTest::newRow("count 0") << qint64{1};
    QTest::newRow("count 100") << qint64{101};
    QTest::newRow("count 532") << qint64{533};
    QTest::newRow("count 2,137") << qint64{2138};
    QTest::newRow("count 4,801") << qint64{4802};
}

void ShownFrameGroupingTest::shownFramesVisitTheWholeBeat() {
    // A fixed number of passes a shown frame would show only the frames it is a step of (a
    // beat that seems to stand, or to flicker between a few), however quick its pace.
    QFETCH(qint64, stepsPerPass);
    ShownFrameGrouping grouping;
    // One bit for each of the 18 frames the beat wraps through, so passes % 18 is where the beat
    // stands after each refresh.
    std::bitset<18> seen;
    qint64 passes = 0;
    // 180 refreshes is three seconds at 60 Hz.
    for (int refresh = 0; refresh < 3 * 60; ++refresh) {
        passes += grouping.next(stepsPerPass, Refresh60Hz).passes;
        seen.set(static_cast<std::size_t>(passes % 18));
    }
    QVERIFY2(seen.all(), qPrintable(QString::fromStdString(seen.to_string())));
}

void ShownFrameGroupingTest::aSlowPassDropsWhatAQuickOneCarried() {
    ShownFrameGrouping grouping;
    // The 1000001-step pass outlasts a refresh and leaves no carry, so the next quick pass gets
    // the same 2 passes as a first call.
    QCOMPARE(grouping.next(2138, Refresh60Hz), (ShownPasses{2, 4276}));
    QCOMPARE(grouping.next(1000001, Refresh60Hz), (ShownPasses{1, 1000001}));
    QCOMPARE(grouping.next(2138, Refresh60Hz), (ShownPasses{2, 4276}));
}

void ShownFrameGroupingTest::aBeatThatStandsStillGoesPassByPass_data() {
    // All at count 0, which fills a 60 Hz refresh with 5,555 passes.
    QTest::addColumn<MotionState>("motion");
    QTest::addColumn<qint64>("passes");
    const auto motion = [](int command, int forward, int reverse) {
        // Designated initialisers must follow MotionState's declaration order, hence Reverse
        // before Forward.
        return MotionState{.Command = command, .Reverse = reverse, .Forward = forward};
    };
    QTest::newRow("stopped") << motion(commands::Stopped, 0, 0) << qint64{1};
    QTest::newRow("a step when stopped") << motion(commands::StepForward, 0, 0) << qint64{1};
    QTest::newRow("a stop of a keyed run") << motion(commands::StepBack, 1, 0) << qint64{1};
    QTest::newRow("the start-up run") << motion(commands::Running, 0, 0) << qint64{5555};
    QTest::newRow("running backward") << motion(commands::Running, 0, 1) << qint64{5555};
    QTest::newRow("a run key when stopped") << motion(commands::RunBackward, 0, 0) << qint64{5555};
}

void ShownFrameGroupingTest::aBeatThatStandsStillGoesPassByPass() {
    QFETCH(MotionState, motion);
    QFETCH(qint64, passes);
    // Each pass is one step here, so passes and pauseSteps come out equal.
    QCOMPARE(ShownFrameGrouping().next(motion, Refresh60Hz), (ShownPasses{passes, passes}));
}

QTEST_APPLESS_MAIN(ShownFrameGroupingTest)
#include "shown_frame_grouping_test.moc"
