// The benchmark counts a frame on the screen as the area of the part that changes between the
// program's frames: that part, and the frames it comes from.

#include "frame_pictures.h"

#include <QTest>

#include <vector>

namespace {

// Every test picture is 7 by 5 pixels in one colour, so each expected rectangle below can be read
// straight off the pixel coordinates; Format_RGB32 lets setPixel take a QRgb as it is.
QImage plain(QRgb colour) {
    QImage frame(7, 5, QImage::Format_RGB32);
    frame.fill(colour);
    return frame;
}

// The frame arrives by value and QImage detaches on setPixel, so a shared base such as sky stays
// plain for the other rows that use it.
QImage withPixel(QImage frame, QPoint at, QRgb colour) {
    frame.setPixel(at, colour);
    return frame;
}

} // namespace

using Frames = std::vector<QImage>;

class BenchHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void changingPart_data() {
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QRect>("expected");
        const QImage sky = plain(0xff3c5a78);
        QTest::newRow("one frame") << Frames{sky} << QRect();
        QTest::newRow("all alike") << Frames{sky, sky, sky} << QRect();
        QTest::newRow("one pixel")
            << Frames{sky, withPixel(sky, {3, 2}, 0xffffffff), sky} << QRect(3, 2, 1, 1);
        // Changes at x 0 and x 6 of row 1, in different frames, join into one rectangle spanning
        // the full width 7.
        QTest::newRow("first and last pixel of a row, in different frames")
            << Frames{sky, withPixel(sky, {0, 1}, 0), withPixel(sky, {6, 1}, 0)}
            << QRect(0, 1, 7, 1);
        // The two-point QRect constructor is inclusive, so corners (1,0) and (5,4) give a 5 by 5
        // rectangle.
        QTest::newRow("corners apart")
            << Frames{sky, withPixel(sky, {1, 0}, 0), withPixel(sky, {5, 4}, 0)}
            << QRect(QPoint(1, 0), QPoint(5, 4));
        // A change seen only in the first frame still counts towards the changing part.
        QTest::newRow("a change against the first frame only")
            << Frames{withPixel(sky, {2, 3}, 0), sky, sky} << QRect(2, 3, 1, 1);
    }
    void changingPart() {
        QFETCH(Frames, frames);
        QFETCH(QRect, expected);
        // The leading :: picks the free function rather than this slot of the same name.
        QCOMPARE(::changingPart(frames), expected);
    }

    // Real frames must change somewhere, only inside the picture, and never over the whole
    // picture.
    void theProgramsFramesChangeInsideThePicture() {
        const Frames frames = loadFrames(FLYER_FRAMES_DIR);
        QCOMPARE(frames.size(), std::size_t{18});
        const QRect part = ::changingPart(frames);
        QVERIFY(!part.isEmpty());
        QVERIFY(frames[0].rect().contains(part));
        QVERIFY(part != frames[0].rect());
    }

    // A missing directory yields an empty list, not a failure.
    void aMissingFrameLoadsNone() { QVERIFY(loadFrames(QStringLiteral("/nonexistent")).empty()); }
};

QTEST_GUILESS_MAIN(BenchHelpersTest)
#include "bench_helpers_test.moc"
