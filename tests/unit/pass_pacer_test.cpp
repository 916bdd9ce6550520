#include "pass_pacer.h"

#include <QStringList>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A clock that moves only when told to: by the work of a pass, by a wait for input, or by a
// sleep, which ends exactly at its deadline.
struct FakeTime {
    PassPacer::Clock::time_point now{};
    QList<qint64> sleptUntilUs;

    PassPacer::Timing timing() {
        return {.now = [this] { return now; },
                .waitUntil =
                    [this](PassPacer::Clock::time_point deadline) {
                        QVERIFY2(deadline > now, "a sleep into the past");
                        now = deadline;
                        sleptUntilUs << microseconds();
                    }};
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
    // (3 µs each); "wait N": the loop waits N µs for input instead of pausing.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<qint64>>("pausesEndAt"); // µs on the clock
    QTest::addColumn<QList<qint64>>("sleepsUntil");

    QTest::newRow("the first pause runs from its own start")
        << "work 100, pause 10" << QList<qint64>{130} << QList<qint64>{130};
    QTest::newRow("a pass's work comes out of the next pause")
        << "pause 10, work 12, pause 10, work 29, pause 10" << QList<qint64>{30, 60, 90}
        << QList<qint64>{30, 60, 90};
    QTest::newRow("an overrun waits not at all and restarts the chain")
        << "pause 10, work 50, pause 10, work 5, pause 10" << QList<qint64>{30, 80, 110}
        << QList<qint64>{30, 110};
    QTest::newRow("a deadline met exactly waits not at all")
        << "pause 10, work 30, pause 10, pause 10" << QList<qint64>{30, 60, 90}
        << QList<qint64>{30, 90};
    QTest::newRow("0 steps wait not at all and restart the chain")
        << "pause 10, work 5, pause 0, work 5, pause 10" << QList<qint64>{30, 35, 65}
        << QList<qint64>{30, 65};
    QTest::newRow("a chain from the clock's zero")
        << "pause 0, work 5, pause 10" << QList<qint64>{0, 30} << QList<qint64>{30};
    QTest::newRow("after a wait for input the chain runs from the wait's end")
        << "pause 10, wait 1000, work 4, pause 10, work 4, pause 10"
        << QList<qint64>{30, 1060, 1090} << QList<qint64>{30, 1060, 1090};
}

void PassPacerTest::deadlines() {
    QFETCH(QString, script);
    QFETCH(QList<qint64>, pausesEndAt);
    QFETCH(QList<qint64>, sleepsUntil);
    FakeTime time;
    PassPacer pacer(time.timing());
    QList<qint64> ends;
    for (const QString& action : script.split(QStringLiteral(", "))) {
        const QString verb = action.section(' ', 0, 0);
        const int amount = action.section(' ', 1).toInt();
        if (verb == "work") {
            time.now += amount * 1us;
        } else if (verb == "wait") {
            time.now += amount * 1us;
            pacer.restart();
        } else {
            QCOMPARE(verb, QStringLiteral("pause"));
            pacer.pause(amount);
            ends << time.microseconds();
        }
    }
    QCOMPARE(ends, pausesEndAt);
    QCOMPARE(time.sleptUntilUs, sleepsUntil);
}

QTEST_APPLESS_MAIN(PassPacerTest)
#include "pass_pacer_test.moc"
