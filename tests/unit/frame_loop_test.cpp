// The frame loop stepped by time: when passes run, which pump hands each input on, when the
// owner must wake, and where the window system's time stamps place inputs.
#include "frame_loop.h"
#include "input_times.h"
#include "key_rules.h"
#include "pass_steps.h"
#include "pointer_rules.h"

#include <QTest>

#include <vector>

using namespace std::chrono_literals;
using Time = FrameLoop::Time;

namespace {
const Time T0 = Time{} + 1000s;

// A loop whose pumps hand keys and pointer moves to the program's rules, recording at which
// pass each input was handed on.
struct Driven {
    FrameLoop loop{[this](const Input& input) {
        handedOnAtPass.push_back(loop.passes());
        if (input.kind == Input::Kind::Key)
            applyKeyChar(loop.motion(), input.code);
        else
            applyPointerMove(loop.motion(), input.x, input.y);
    }};
    std::vector<std::int64_t> handedOnAtPass;

    // Starts the loop and sets the pace as the pointer would: `steps` counting steps a pass.
    explicit Driven(float delayCount = StartDelayCount) {
        loop.start(T0);
        loop.motion().DelayCount = delayCount;
    }
    void key(Time came, char character) {
        loop.input(came, {.kind = Input::Kind::Key, .code = character});
    }
};

std::chrono::nanoseconds passOf(float delayCount) {
    return FrameLoop::passLength(delayCount);
}
} // namespace

class FrameLoopTest : public QObject {
    Q_OBJECT

private slots:
    void firstPassRunsAtTheStartAndTheNextAfterItsPause() {
        FrameLoop loop{[](const Input&) {}};
        loop.start(T0);
        loop.runUntil(T0);
        QCOMPARE(loop.passes(), 1);
        QCOMPARE(loop.motion().FrameIndex, 1);
        const auto pass = passOf(StartDelayCount);
        QCOMPARE(pass, 1'000'001 * CountingStepLength);
        QCOMPARE(loop.nextWake({T0, 1}, 16ms), T0 + pass);
        loop.runUntil(T0 + pass - 1ns);
        QCOMPARE(loop.passes(), 1);
        loop.runUntil(T0 + pass);
        QCOMPARE(loop.motion().FrameIndex, 2);
    }

    void inputBeforeTheStartIsHandedOnAtOnce() {
        std::vector<Input> handed;
        FrameLoop loop{[&handed](const Input& input) { handed.push_back(input); }};
        loop.input(T0, {.kind = Input::Kind::Click});
        QCOMPARE(handed.size(), 1u);
    }

    void inputActsAtThePumpOfThePassInWhichItCame() {
        Driven d(999); // 3 ms passes
        d.loop.runUntil(T0);
        d.key(T0 + 1ms, '.');
        d.loop.runUntil(T0 + 2ms);
        QVERIFY(d.handedOnAtPass.empty());
        QCOMPARE(d.loop.nextWake({T0, 1}, 0ns), T0 + 3ms);
        d.loop.runUntil(T0 + 3ms);
        QCOMPARE(d.handedOnAtPass, std::vector<std::int64_t>{1});
        // The start-up run steps one frame and stops.
        QCOMPARE(d.loop.motion().FrameIndex, 2);
        QVERIFY(beatStandsStill(d.loop.motion()));
    }

    void quickPassesAreCountedOutTogether() {
        Driven d(0); // a pass a counting step
        d.loop.runUntil(T0 + 1s);
        const std::int64_t passes = 1s / CountingStepLength + 1;
        QCOMPARE(d.loop.passes(), passes);
        QCOMPARE(d.loop.motion().FrameIndex, passes % FrameCount);
        // The screen shows one frame a refresh.
        QCOMPARE(d.loop.nextWake({T0 + 1s, d.loop.motion().FrameIndex}, 16ms), T0 + 1s + 16ms);
    }

    void aBeatStandingStillWaitsForInputAndGoesOnFromIt() {
        Driven d(999);
        d.key(T0 + 1ms, '.');
        d.loop.runUntil(T0 + 1s);
        QCOMPARE(d.loop.passes(), 2);
        QVERIFY(d.loop.waiting());
        QCOMPARE(d.loop.nextWake({T0 + 3ms, 2}, 0ns), std::nullopt);
        // Handed on the moment it comes, and the next pass runs from then.
        d.key(T0 + 2s, '.');
        QCOMPARE(d.loop.nextWake({T0 + 3ms, 2}, 0ns), T0 + 2s);
        d.loop.runUntil(T0 + 2s);
        QCOMPARE(d.handedOnAtPass, (std::vector<std::int64_t>{1, 2}));
        QCOMPARE(d.loop.motion().FrameIndex, 3);
    }

    void keysReadLateKeepTheirSpacing() {
        Driven d(0);
        d.loop.runUntil(T0 + 30ms);
        // Four keys 5 ms apart, read only now, the first two stamped before what the loop has
        // run: each still comes in a pump of its own, and each steps.
        for (int k = 0; k < 4; ++k)
            d.key(T0 + 20ms + k * 5ms, '.');
        d.loop.runUntil(T0 + 60ms);
        QCOMPARE(d.handedOnAtPass.size(), 4u);
        for (std::size_t k = 1; k < 4; ++k)
            QVERIFY(d.handedOnAtPass[k] > d.handedOnAtPass[k - 1]);
        QVERIFY(d.loop.waiting());
    }

    void keysReadLateInARunningBeatActAtTheirShiftedPumps() {
        Driven d(999); // 3 ms passes, at 0, 3, ... 30 ms by now
        d.loop.runUntil(T0 + 30ms);
        QCOMPARE(d.loop.passes(), 11);
        // Stamped 20 and 26 ms: the first comes just after the last pass run, the second as
        // long after it as it came after the first.
        d.key(T0 + 20ms, '+');
        d.key(T0 + 26ms, '+');
        d.loop.runUntil(T0 + 100ms);
        QCOMPARE(d.handedOnAtPass, (std::vector<std::int64_t>{11, 13}));
    }

    void endingStopsEverything() {
        FrameLoop loop{[](const Input&) {}};
        loop.start(T0);
        loop.end();
        loop.runUntil(T0 + 10s);
        QCOMPARE(loop.passes(), 0);
        QCOMPARE(loop.nextWake({T0, 0}, 0ns), std::nullopt);
    }

    void passLength_data() {
        QTest::addColumn<float>("delayCount");
        QTest::addColumn<qint64>("steps");
        QTest::newRow("count 0: one step") << 0.0f << qint64{1};
        QTest::newRow("below 0: no steps, taken as one") << -5.0f << qint64{1};
        QTest::newRow("bottom-right pixel") << 8516.0f << qint64{8517};
        QTest::newRow("far beyond any pace: bounded") << 1e30f << (qint64{1} << 40);
    }

    void passLength() {
        QFETCH(float, delayCount);
        QFETCH(qint64, steps);
        QCOMPARE(FrameLoop::passLength(delayCount), steps * CountingStepLength);
    }

    void stampsPlaceInputsOnTheProgramsClock() {
        InputTimes times;
        const Time read = T0 + 50ms;
        // The first input teaches the clocks' difference; one read later is placed by its stamp.
        QCOMPARE(times.came(7000, read), read);
        QCOMPARE(times.came(7005, read + 20ms), read + 5ms);
        // A stamp that would lie after its reading shows the difference was smaller.
        QCOMPARE(times.came(7100, read + 90ms), read + 90ms);
        QCOMPARE(times.came(7110, read + 100ms), read + 100ms);
        // No stamp, and a clock that wrapped.
        QCOMPARE(times.came(0, read + 200ms), read + 200ms);
        QCOMPARE(times.came(3, read + 300ms), read + 300ms);
    }
};

QTEST_APPLESS_MAIN(FrameLoopTest)
#include "frame_loop_test.moc"
