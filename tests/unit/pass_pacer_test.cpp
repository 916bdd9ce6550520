/*
 * Runs PassPacer against a scripted fake clock and checks three things: when each pause ends,
 * which deadlines it slept until, and how many passes each pause counted. FakeTime hands the pacer
 * a Timing. Its now reads the fake time, and its waitUntil moves that time forward, either to the
 * next queued input (asking the pacer's callback whether to stop there) or to the deadline. The
 * test loop moves the clock itself for work and waits, and calls restart after a wait. It queues
 * input times, and for each pause it clears inputCame and passes a callback that reads it.
 */
#include "pass_pacer.h"

#include <QStringList>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A clock that moves only when told to: by the work of a pass, by a wait for input, or by a
// sleep, which ends exactly at its deadline, or when input comes before it.
struct FakeTime {
    PassPacer::Clock::time_point now{};
    QList<qint64> inputAtUs; // when input will come, in order
    bool inputCame = false;
    // Deadlines of sleeps that ran to their end, in µs; a wait cut short by input adds nothing
    // here.
    QList<qint64> sleptUntilUs;

    PassPacer::Timing timing() {
        return {
            .now = [this] { return now; },
            .waitUntil =
                [this](PassPacer::Clock::time_point deadline, const PassPacer::InputCame& came) {
                    // On failure QVERIFY2 returns from the function it sits in, which the
                    // bool-returning waitUntil cannot accept. Inside a void lambda, a failure is
                    // recorded and the wait still goes on.
                    [&] { QVERIFY2(deadline > now, "a sleep into the past"); }();
                    // Only input strictly before the deadline cuts in; input at the deadline stays
                    // queued for a later wait. This is how input at 60 falls into the pass after
                    // the one ending at 60.
                    while (!inputAtUs.isEmpty() && at(inputAtUs.first()) < deadline) {
                        // The max keeps the clock from going back when queued input lies in the
                        // past, as input at 0 does once the clock has moved.
                        now = std::max(now, at(inputAtUs.takeFirst()));
                        inputCame = true;
                        // If the pacer's callback says stop, the wait ends at the input's time and
                        // is not recorded as a sleep.
                        if (came())
                            return false;
                    }
                    now = deadline;
                    sleptUntilUs << microseconds();
                    return true;
                }};
    }

    static PassPacer::Clock::time_point at(qint64 us) {
        return PassPacer::Clock::time_point{} + us * 1us;
    }

    qint64 microseconds() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch())
            .count();
    }
};

} // namespace

class PassPacerTest : public QObject {
    Q_OBJECT

private slots:
    void deadlines_data();
    void deadlines();
};

void PassPacerTest::deadlines_data() {
    // "work N": the pass draws and pumps for N µs; "pause N": a pause of N counting steps
    // (3 µs each); "pause N xP": the pauses of P such passes, counted out together; "wait N":
    // the loop waits N µs for input instead of pausing; "input T": input will come at T µs.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<qint64>>("pausesEndAt"); // µs on the clock
    QTest::addColumn<QList<qint64>>("sleepsUntil");
    QTest::addColumn<QList<qint64>>("passesPaused");

    QTest::newRow("the first pause runs from its own start")
        << "work 100, pause 10" << QList<qint64>{130} << QList<qint64>{130} << QList<qint64>{1};
    // The first pause ends at 30 (10 steps of 3 µs), and the next deadline is 30 + 30 = 60 whether
    // the work took 12 µs or 29.
    QTest::newRow("a pass's work comes out of the next pause")
        << "pause 10, work 12, pause 10, work 29, pause 10" << QList<qint64>{30, 60, 90}
        << QList<qint64>{30, 60, 90} << QList<qint64>{1, 1, 1};
    // Work 50 after 30 puts the clock at 80, past the deadline 60. The pause ends at 80 without
    // sleeping, and the next deadline is 80 + 30 = 110.
    QTest::newRow("an overrun waits not at all and restarts the chain")
        << "pause 10, work 50, pause 10, work 5, pause 10" << QList<qint64>{30, 80, 110}
        << QList<qint64>{30, 110} << QList<qint64>{1, 1, 1};
    QTest::newRow("a deadline met exactly waits not at all")
        << "pause 10, work 30, pause 10, pause 10" << QList<qint64>{30, 60, 90}
        << QList<qint64>{30, 90} << QList<qint64>{1, 1, 1};
    QTest::newRow("0 steps wait not at all and restart the chain")
        << "pause 10, work 5, pause 0, work 5, pause 10" << QList<qint64>{30, 35, 65}
        << QList<qint64>{30, 65} << QList<qint64>{1, 1, 1};
    QTest::newRow("a chain from the clock's zero")
        << "pause 0, work 5, pause 10" << QList<qint64>{0, 30} << QList<qint64>{30}
        << QList<qint64>{1, 1};
    QTest::newRow("after a wait for input the chain runs from the wait's end")
        << "pause 10, wait 1000, work 4, pause 10, work 4, pause 10"
        << QList<qint64>{30, 1060, 1090} << QList<qint64>{30, 1060, 1090} << QList<qint64>{1, 1, 1};

    QTest::newRow("passes counted out together pause as long as one after the other")
        << "pause 10 x5, work 7, pause 10 x2" << QList<qint64>{150, 210} << QList<qint64>{150, 210}
        << QList<qint64>{5, 2};
    // Five passes of 30 µs end at 30, 60, 90, 120 and 150. Input at 45 lies in the second, so the
    // pause ends at 60 after 2 passes.
    QTest::newRow("input ends them with the pass in which it came")
        << "input 45, pause 10 x5" << QList<qint64>{60} << QList<qint64>{60} << QList<qint64>{2};
    QTest::newRow("input at the end of a pass came in the next")
        << "input 60, pause 10 x5" << QList<qint64>{90} << QList<qint64>{90} << QList<qint64>{3};
    QTest::newRow("input in the first pass")
        << "input 0, pause 10 x5" << QList<qint64>{30} << QList<qint64>{30} << QList<qint64>{1};
    QTest::newRow("input in the last pass")
        << "input 149, pause 10 x5" << QList<qint64>{150} << QList<qint64>{150} << QList<qint64>{5};
    QTest::newRow("more input in the same pass")
        << "input 31, input 40, input 59, pause 10 x5" << QList<qint64>{60} << QList<qint64>{60}
        << QList<qint64>{2};
    QTest::newRow("the chain goes on from the pass in which input came")
        << "input 45, pause 10 x5, work 3, input 100, pause 10 x5" << QList<qint64>{60, 120}
        << QList<qint64>{60, 120} << QList<qint64>{2, 2};
    // Pass ends run from the chain at 30, so input at 55 lies in the pass ending at 60, the first.
    QTest::newRow("the pass in which input came counts from the chain, not the pause's start")
        << "pause 10, work 20, input 55, pause 10 x5" << QList<qint64>{30, 60}
        << QList<qint64>{30, 60} << QList<qint64>{1, 1};
}

void PassPacerTest::deadlines() {
    QFETCH(QString, script);
    QFETCH(QList<qint64>, pausesEndAt);
    QFETCH(QList<qint64>, sleepsUntil);
    QFETCH(QList<qint64>, passesPaused);
    FakeTime time;
    PassPacer pacer(time.timing());
    QList<qint64> ends;
    QList<qint64> paused;
    for (const QString& action : script.split(QStringLiteral(", "))) {
        const QStringList words = action.split(' ');
        const QString verb = words.at(0);
        const int amount = words.at(1).toInt();
        if (verb == "work") {
            time.now += amount * 1us;
        } else if (verb == "wait") {
            time.now += amount * 1us;
            pacer.restart();
        } else if (verb == "input") {
            time.inputAtUs << amount;
        } else {
            QCOMPARE(verb, QStringLiteral("pause"));
            // "x5" loses its leading x; with no third word the pause covers one pass.
            const int passes = words.size() > 2 ? words.at(2).mid(1).toInt() : 1;
            // Cleared before each pause so input delivered during an earlier pause does not end
            // this one.
            time.inputCame = false;
            paused << pacer.pause(amount, passes, [&] { return time.inputCame; });
            ends << time.microseconds();
        }
    }
    QCOMPARE(ends, pausesEndAt);
    QCOMPARE(time.sleptUntilUs, sleepsUntil);
    QCOMPARE(paused, passesPaused);
}

QTEST_APPLESS_MAIN(PassPacerTest)
#include "pass_pacer_test.moc"
