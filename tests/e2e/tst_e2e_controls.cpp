#include "beat_runs.h"
#include "flyer_session.h"

#include <QTest>

#include <array>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// About a second of a run at the paces the pointer sets below.
constexpr int PaceChangesToWatch = 30;
// Two looks may each come a little late, and a busy machine may delay a pass: the pace seen
// lies within these shares of the count's.
constexpr double QuickestPaceShare = 0.8;
constexpr double SlowestPaceShare = 1.25;

// In pointer mode each move steps one frame: back when the pointer goes up, else forward.
// The first move of the mode goes as low as any earlier move went, so it always counts as
// forward.
constexpr QPoint FirstPointerModeSpot{350, SlowestPacePoint.y()};
struct PointerStep {
    QPoint to;
    int steps;
};
constexpr std::array PointerSteps{
    PointerStep{{350, 250}, -1}, // up
    PointerStep{{350, 100}, -1}, // up again
    PointerStep{{500, 100}, 1},  // level
    PointerStep{{500, 489}, 1},  // down
};

} // namespace

// One program serves all the cases: each starts and ends with the beat stopped and the
// pointer at the slowest pace, so no case waits out another start-up pass.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(session_.prepare(), qPrintable(session_.error())); }

    void init() {
        if (session_.isRunning())
            return;
        QVERIFY2(session_.launch(), qPrintable(session_.error()));
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        QVERIFY(session_.typeKey(QStringLiteral("period")));
        QVERIFY2(watch().waitForFrame(2, PassTimeout), qPrintable(watch().describe()));
    }

    void cleanup() {
        // A failed case may leave the beat anywhere; the next one starts afresh.
        if (QTest::currentTestFailed())
            session_.kill();
    }

    void stepKeyMovesOneFrameAndStops_data() {
        QTest::addColumn<QString>("keysym");
        QTest::addColumn<int>("steps");
        QTest::newRow(".") << QStringLiteral("period") << 1;
        QTest::newRow("*") << QStringLiteral("asterisk") << 1;
        QTest::newRow("space") << QStringLiteral("space") << 1;
        QTest::newRow("keypad *") << QStringLiteral("KP_Multiply") << 1;
        QTest::newRow("/") << QStringLiteral("slash") << -1;
        QTest::newRow("keypad /") << QStringLiteral("KP_Divide") << -1;
        QTest::newRow("other character") << QStringLiteral("a") << 0;
        QTest::newRow("tab") << QStringLiteral("Tab") << 0;
    }

    void stepKeyMovesOneFrameAndStops() {
        QFETCH(QString, keysym);
        QFETCH(int, steps);
        const std::optional<int> from = watch().waitForSteadyFrame(PassTimeout);
        QVERIFY2(from, qPrintable(watch().describe()));

        QVERIFY(session_.typeKey(keysym));
        const int to = frameAfter(*from, steps);
        QVERIFY2(watch().waitForFrame(to, PassTimeout), qPrintable(watch().describe()));
        QVERIFY2(watch().staysOn(to), qPrintable(watch().describe()));
    }

    void stepKeysTypedQuickerThanTheRefreshEachStep_data() {
        QTest::addColumn<QString>("keysym");
        QTest::addColumn<int>("steps");
        QTest::newRow(".") << QStringLiteral("period") << 1;
        QTest::newRow("/") << QStringLiteral("slash") << -1;
    }

    // At the top-left corner's pace a screen refresh holds thousands of passes; keys 5 ms
    // apart come in passes of their own all the same, and each steps the beat.
    void stepKeysTypedQuickerThanTheRefreshEachStep() {
        QFETCH(QString, keysym);
        QFETCH(int, steps);
        constexpr int Tries = 10;
        constexpr int Keys = 4;
        QVERIFY2(session_.movePointer(PictureRect.topLeft()), qPrintable(session_.error()));
        QStringList missed;
        for (int attempt = 0; attempt < Tries; ++attempt) {
            const std::optional<int> from = watch().waitForSteadyFrame(PassTimeout);
            QVERIFY2(from, qPrintable(watch().describe()));
            QVERIFY(session_.typeKeys(QStringList(Keys, keysym), 5ms));
            const std::optional<int> to = watch().waitForSteadyFrame(PassTimeout);
            QVERIFY2(to, qPrintable(watch().describe()));
            if (*to != frameAfter(*from, Keys * steps))
                missed << QStringLiteral("from %1 to %2").arg(*from).arg(*to);
        }
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("%1 of %2 tries went astray: %3")
                                                  .arg(missed.size())
                                                  .arg(Tries)
                                                  .arg(missed.join(QStringLiteral(", ")))));
    }

    void runKeyRunsUntilAStopKey_data() {
        QTest::addColumn<QString>("runKey");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("stopKey");
        QTest::newRow("+ then .") << QStringLiteral("plus") << 1 << QStringLiteral("period");
        QTest::newRow(", then space") << QStringLiteral("comma") << 1 << QStringLiteral("space");
        QTest::newRow("keypad + then *")
            << QStringLiteral("KP_Add") << 1 << QStringLiteral("asterisk");
        QTest::newRow("+ then /") << QStringLiteral("plus") << 1 << QStringLiteral("slash");
        QTest::newRow("- then /") << QStringLiteral("minus") << -1 << QStringLiteral("slash");
        QTest::newRow("keypad - then .")
            << QStringLiteral("KP_Subtract") << -1 << QStringLiteral("period");
    }

    void runKeyRunsUntilAStopKey() {
        QFETCH(QString, runKey);
        QFETCH(int, direction);
        QFETCH(QString, stopKey);
        QVERIFY2(watch().waitForSteadyFrame(PassTimeout), qPrintable(watch().describe()));

        QVERIFY(session_.typeKey(runKey));
        const QList<Sighting> seen = watchRun(watch(), direction, ChangesToWatch, PassTimeout);
        QVERIFY2(runsIn(direction, seen, ChangesToWatch), listFrames(seen).constData());

        QVERIFY(session_.typeKey(stopKey));
        QVERIFY2(watch().waitForSteadyFrame(PassTimeout), qPrintable(watch().describe()));
    }

    void runKeepsThePaceThePointerSets_data() {
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<double>("paceMs");
        // A frame for every refresh of a 60 Hz screen, and quicker ones the screen cannot all
        // show: the beat keeps the count's pace all the same.
        QTest::newRow("near the bottom-right corner") << SlowestPacePoint << 25.4;
        QTest::newRow("near the middle of the right edge") << QPoint(700, 245) << 12.7;
        QTest::newRow("halfway across, three-quarters down") << QPoint(352, 363) << 9.45;
    }

    void runKeepsThePaceThePointerSets() {
        QFETCH(QPoint, spot);
        QFETCH(double, paceMs);
        QVERIFY2(watch().waitForSteadyFrame(PassTimeout), qPrintable(watch().describe()));

        QVERIFY2(session_.movePointer(spot), qPrintable(session_.error()));
        QVERIFY(session_.typeKey(QStringLiteral("plus")));
        const QList<Sighting> seen = watchRun(watch(), 1, PaceChangesToWatch, PassTimeout);
        QVERIFY2(runsIn(1, seen, PaceChangesToWatch), listFrames(seen).constData());
        const double measured = millisecondsPerFrame(seen, PaceChangesToWatch);
        QVERIFY2(measured >= QuickestPaceShare * paceMs && measured <= SlowestPaceShare * paceMs,
                 qPrintable(QStringLiteral("%1 ms a frame, %2 asked; %3")
                                .arg(measured)
                                .arg(paceMs)
                                .arg(QString::fromLatin1(listFrames(seen)))));

        QVERIFY(session_.typeKey(QStringLiteral("period")));
        QVERIFY2(watch().waitForSteadyFrame(PassTimeout), qPrintable(watch().describe()));
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
    }

    void pointerModeStepsAndRestoresTheMotion_data() {
        QTest::addColumn<QString>("runKey");
        QTest::addColumn<int>("direction");
        QTest::newRow("from a stopped beat") << QString() << 0;
        QTest::newRow("from a forward run") << QStringLiteral("plus") << 1;
        QTest::newRow("from a backward run") << QStringLiteral("minus") << -1;
    }

    void pointerModeStepsAndRestoresTheMotion() {
        QFETCH(QString, runKey);
        QFETCH(int, direction);
        const std::optional<int> from = watch().waitForSteadyFrame(PassTimeout);
        QVERIFY2(from, qPrintable(watch().describe()));
        if (direction != 0) {
            QVERIFY(session_.typeKey(runKey));
            const QList<Sighting> seen = watchRun(watch(), direction, ChangesToWatch, PassTimeout);
            QVERIFY2(runsIn(direction, seen, ChangesToWatch), listFrames(seen).constData());
        }

        QVERIFY(session_.click());
        // The first move stops a beat that a run key set going, and steps a stopped one.
        QVERIFY2(session_.movePointer(FirstPointerModeSpot), qPrintable(session_.error()));
        if (direction == 0)
            QVERIFY2(watch().waitForFrame(frameAfter(*from, 1), PassTimeout),
                     qPrintable(watch().describe()));
        const std::optional<int> stoppedOn = watch().waitForSteadyFrame(PassTimeout);
        QVERIFY2(stoppedOn, qPrintable(watch().describe()));

        int frame = *stoppedOn;
        for (const PointerStep& step : PointerSteps) {
            QVERIFY2(session_.movePointer(step.to), qPrintable(session_.error()));
            frame = frameAfter(frame, step.steps);
            QVERIFY2(watch().waitForFrame(frame, PassTimeout), qPrintable(watch().describe()));
            QVERIFY2(watch().staysOn(frame), qPrintable(watch().describe()));
        }

        QVERIFY(session_.click());
        if (direction != 0) {
            const QList<Sighting> seen = watchRun(watch(), direction, ChangesToWatch, PassTimeout);
            QVERIFY2(runsIn(direction, seen, ChangesToWatch), listFrames(seen).constData());
            QVERIFY(session_.typeKey(QStringLiteral("period")));
            const std::optional<int> stop = watch().waitForSteadyFrame(PassTimeout);
            QVERIFY2(stop, qPrintable(watch().describe()));
            frame = *stop;
        }
        // Out of pointer mode a move only sets the pace again.
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        QVERIFY2(watch().staysOn(frame), qPrintable(watch().describe()));
    }

    // In pointer mode a move anywhere over the picture steps the beat by one frame, so a
    // step shows that the move reached the program, up to the picture's last column and rows,
    // which a frame around the window must not cut out of its pointer input.
    void pointerReachesEveryCornerOfThePicture_data() {
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("top-left") << PictureRect.topLeft();
        QTest::newRow("top-right") << PictureRect.topRight();
        QTest::newRow("bottom-left") << PictureRect.bottomLeft();
        QTest::newRow("bottom-right") << PictureRect.bottomRight();
    }

    void pointerReachesEveryCornerOfThePicture() {
        QFETCH(QPoint, corner);
        const std::optional<int> from = watch().waitForSteadyFrame(PassTimeout);
        QVERIFY2(from, qPrintable(watch().describe()));
        // Far from every corner, so that no two clicks make a double-click.
        QVERIFY2(session_.movePointer(PictureRect.center()), qPrintable(session_.error()));
        QVERIFY(session_.click());

        // Forward or back, as the corner lies below or above the last move of pointer mode.
        QVERIFY2(session_.movePointer(corner), qPrintable(session_.error()));
        const std::optional<int> to = watch().waitForSteadyFrame(PassTimeout);
        QVERIFY2(to, qPrintable(watch().describe()));
        const bool stepped = *to == frameAfter(*from, 1) || *to == frameAfter(*from, -1);

        QVERIFY(session_.click());
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        QVERIFY2(stepped, qPrintable(QStringLiteral("the move to (%1, %2) went from frame %3 to %4")
                                         .arg(corner.x())
                                         .arg(corner.y())
                                         .arg(*from)
                                         .arg(*to)));
    }

private:
    FrameWatch watch() const { return session_.watch(); }

    FlyerSession session_;
};

QTEST_GUILESS_MAIN(ControlsTest)
#include "tst_e2e_controls.moc"
