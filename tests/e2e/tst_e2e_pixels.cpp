#include "fresh_flyer_test.h"
#include "picture_checks.h"

#include <QTest>

#include <QRandomGenerator>

#include <bitset>
#include <cmath>
#include <thread>

using namespace std::chrono_literals;

namespace {
// At the fastest pace the screen shows every frame many times over within a second or two, and
// looks find them all within this long, or within this many looks where a busy machine makes
// looks slow (each look finds some frame at random; this many all but never miss one), up to the
// longest a test may take.
constexpr auto AllFramesWithin = 15s;
constexpr int LooksForAllFrames = 300;
constexpr auto LongestLooking = 120s;
// At count 0 each refresh shows the frame a fixed number of passes on: looks that came at a
// steady multiple of the refresh would see the same few frames over and over. A random wait of
// up to a refresh between looks breaks that step.
constexpr int MostMicrosecondsBetweenLooks = 17'000;
} // namespace

// What reaches the screen is the decoded frames themselves: each look shows one of them
// whole, pixel for pixel, never a torn mix of two; on an output at a whole scale, each picture
// pixel is a block of identical screen pixels, and at any other scale the screen shows each
// frame resampled once, by a good filter, to the device pixels it covers.
class PixelsTest : public FreshFlyerTest {
    Q_OBJECT

private slots:
    void everyLookAtTheFastestPaceShowsAWholeFrame() {
        // The picture's first pixel sets a count of 0: the beat changes frame at every pass.
        QVERIFY2(session_.movePointer(PictureRect.topLeft()), qPrintable(session_.error()));
        const FrameWatch watch = session_.watch();
        std::bitset<FrameCount> seen;
        int looks = 0;
        const auto start = std::chrono::steady_clock::now();
        const auto looking = [&] {
            const auto now = std::chrono::steady_clock::now();
            return now < start + LongestLooking &&
                   (now < start + AllFramesWithin || looks < LooksForAllFrames);
        };
        while (!seen.all() && looking()) {
            const FrameLikeness likeness = watch.likeness();
            ++looks;
            if (likeness.closest < 0 || likeness.difference > likeness.allowed) {
                const QString shot =
                    session_.saveScreenshot(PictureRect, QStringLiteral("look-%1").arg(looks));
                QFAIL(
                    qPrintable(QStringLiteral("look %1 shows no frame whole (%2): %3; the program "
                                              "%4")
                                   .arg(looks)
                                   .arg(shot, watch.describe(),
                                        session_.isRunning()
                                            ? QStringLiteral("runs")
                                            : QStringLiteral("ended: ") + session_.output())));
            }
            seen.set(static_cast<std::size_t>(likeness.closest));
            std::this_thread::sleep_for(std::chrono::microseconds(
                QRandomGenerator::global()->bounded(MostMicrosecondsBetweenLooks)));
        }
        QVERIFY2(
            seen.all(),
            qPrintable(
                QStringLiteral("%1 looks saw only %2 of the frames").arg(looks).arg(seen.count())));
    }

    // The window system's own path carries the pictures once the beat runs (on Wayland its
    // subsurface is made at the first frame after the window is shown), with no fall back to
    // Qt's backing store: the other cases here then check the pixels that path shows.
    void thePicturesTakeTheWindowSystemsOwnPath() {
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        const QString said = session_.waitForOutput(
            QStringLiteral("flyer.picture: the pictures are shown from"), PassTimeout);
        QVERIFY2(said.contains(QStringLiteral("the pictures are shown from")) &&
                     !said.contains(QStringLiteral("backing store")),
                 qPrintable(QStringLiteral("the program said: ") + said));
    }

    // Another window over the program's takes its pixels away; once it goes, the frame on
    // show is back, whole, with no pass of the beat to draw it.
    void aCoveredWindowShowsTheFrameOnShowOnceUncovered() {
        // The set-up is over once frame 1 shows; a step then stops the beat on frame 2.
        const FrameWatch watch = session_.watch();
        QVERIFY2(watch.waitForFrame(1, PassTimeout), qPrintable(watch.describe()));
        QVERIFY(session_.typeKey(QStringLiteral("period")));
        constexpr int stoppedOn = 2;
        QVERIFY2(watch.waitForFrame(stoppedOn, PassTimeout), qPrintable(watch.describe()));

        const xcb_window_t cover = session_.coverClientArea();
        const bool covered = !watch.frameOnShow().has_value();
        session_.uncover(cover);
        QVERIFY2(covered, "the cover left the frame in sight");
        QVERIFY2(watch.waitForFrame(stoppedOn, PassTimeout), qPrintable(watch.describe()));
        QVERIFY2(watch.staysOn(stoppedOn), qPrintable(watch.describe()));
    }

    // A scale that is no whole number: the screen shows the frame resampled as a good filter
    // does it, not its pixels repeated (some rows and columns twice, the others once), and not
    // resampled twice over.
    void aFractionalScaleShowsTheFrameResampledOnce() {
        if (isWholeScale(session_.scale()))
            QSKIP("at a whole scale each picture pixel is a block of screen pixels");
        const FrameWatch watch = session_.watch();
        QVERIFY2(watch.waitForFrame(1, PassTimeout), qPrintable(watch.describe()));
        QVERIFY(session_.typeKey(QStringLiteral("period")));
        constexpr int stoppedOn = 2;
        QVERIFY2(watch.waitForFrame(stoppedOn, PassTimeout), qPrintable(watch.describe()));

        const QImage shown = session_.grabScreen(PictureRect).convertToFormat(QImage::Format_RGB32);
        const FrameLikeness likeness = watch.likeness();
        const QString shot = session_.saveScreenshot(PictureRect, QStringLiteral("resampled"));
        QVERIFY2(likeness.closest == stoppedOn && likeness.difference <= likeness.allowed,
                 qPrintable(watch.describe() + QStringLiteral(", ") + shot));

        const QImage& reference = session_.frames().resampledFrame(stoppedOn, shown.size());
        const QString repeated = repeatedLines(shown, reference);
        QVERIFY2(repeated.isEmpty(), qPrintable(repeated + QStringLiteral(" (%1)").arg(shot)));
    }

    // The sunken edge at the output's scale: each of its two lines covers whole device pixels in
    // its own colour, as many as the scale gives it, give or take the device pixel where its
    // ends round, and the two together as many as the scale gives the border, with nothing else
    // between them.
    void theSunkenEdgeCoversWholeDevicePixels() {
        const double scale = session_.scale();
        const QRect client(QPoint(0, 0), ClientSize);
        const QImage shown = session_.grabScreen(client).convertToFormat(QImage::Format_RGB32);
        const QString wrong = sunkenEdgeFaults(shown, scale);
        QVERIFY2(wrong.isEmpty(),
                 qPrintable(QStringLiteral("at scale %1 the edge is wrong:%2 (%3)")
                                .arg(scale)
                                .arg(wrong, session_.saveScreenshot(QRect(0, 0, 40, 40),
                                                                    QStringLiteral("edge")))));
    }
};

QTEST_GUILESS_MAIN(PixelsTest)
#include "tst_e2e_pixels.moc"
