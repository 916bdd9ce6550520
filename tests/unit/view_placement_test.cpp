#include "view_placement.h"

#include <QTest>

#include <cmath>

// The program's view: a 700 × 490 picture in a 2-px border, one background row below it.
constexpr int PictureWidth = 700;
constexpr int PictureHeight = 490;
constexpr ViewFrame Frame{.border = 2, .rowsBelow = 1};

class ViewPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void shownPixelsKeepThePicturesMeasure();
    void deviceSpansMeetWithNoGapOrOverlap_data();
    void deviceSpansMeetWithNoGapOrOverlap();
    void wholeDeviceCoverEndsOnDevicePixelEdges_data();
    void wholeDeviceCoverEndsOnDevicePixelEdges();
};

void ViewPlacementTest::placement_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("view");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("its own size") << QSize(704, 493) << QRect(0, 0, 704, 493) << QSize(700, 490);
    // Odd leftovers leave the extra pixel on the right and below.
    QTest::newRow("larger, centred")
        << QSize(1396, 871) << QRect(346, 189, 704, 493) << QSize(700, 490);
    QTest::newRow("one pixel wider") << QSize(705, 493) << QRect(0, 0, 704, 493) << QSize(700, 490);
    QTest::newRow("narrower") << QSize(696, 871) << QRect(0, 192, 696, 487) << QSize(692, 484);
    QTest::newRow("shorter") << QSize(1396, 418) << QRect(399, 0, 597, 418) << QSize(593, 415);
    QTest::newRow("both smaller") << QSize(400, 400) << QRect(0, 60, 400, 280) << QSize(396, 277);
    QTest::newRow("nothing left") << QSize(3, 3) << QRect(0, 0, 5, 4) << QSize(1, 1);
}

void ViewPlacementTest::placement() {
    QFETCH(QSize, window);
    QFETCH(QRect, view);
    QFETCH(QSize, picture);
    const ViewPlacement placed =
        placeView(window.width(), window.height(), PictureWidth, PictureHeight, Frame);
    QCOMPARE(QRect(placed.left, placed.top, placed.width, placed.height), view);
    QCOMPARE(QSize(placed.pictureWidth, placed.pictureHeight), picture);
}

void ViewPlacementTest::shownPixelsKeepThePicturesMeasure() {
    // At its own size, every pixel is itself, beyond the picture too.
    for (int x : {-5, 0, 699, 750})
        QCOMPARE(unscaledPixel(x, 700, 700), x);
    // Shrunk, the first and last shown pixels still reach the picture's first and last, and
    // pixels beyond it keep counting at the shown measure.
    QCOMPARE(unscaledPixel(0, 350, 700), 0);
    QCOMPARE(unscaledPixel(349, 350, 700), 699);
    QCOMPARE(unscaledPixel(-1, 350, 700), -2);
    QCOMPARE(unscaledPixel(691, 692, 700), 699);
}

void ViewPlacementTest::deviceSpansMeetWithNoGapOrOverlap_data() {
    QTest::addColumn<double>("scale");
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0})
        QTest::addRow("%g", scale) << scale;
}

void ViewPlacementTest::deviceSpansMeetWithNoGapOrOverlap() {
    QFETCH(double, scale);
    // The border's two lines, then the picture, then the row below, from any start in the
    // window: each begins where the one before ends, and each is as long as the scale makes
    // it, give or take the device pixel its ends round to.
    for (int origin = 0; origin < 8; ++origin) {
        int logical = origin;
        int device = deviceSpan(origin, 0, scale).start;
        for (int length : {1, 1, PictureWidth, 1}) {
            const DeviceSpan span = deviceSpan(logical, length, scale);
            QCOMPARE(span.start, device);
            QVERIFY(std::abs(span.length - length * scale) < 1);
            logical += length;
            device = span.start + span.length;
        }
    }
    // The picture inside the border of a window at the screen's origin: 2 logical pixels in.
    const DeviceSpan picture = deviceSpan(2, PictureWidth, scale);
    QCOMPARE(picture.start, static_cast<int>(std::lround(2 * scale)));
    QCOMPARE(picture.length, static_cast<int>(std::lround(PictureWidth * scale)));
}

void ViewPlacementTest::wholeDeviceCoverEndsOnDevicePixelEdges_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("step"); // the shortest logical span with whole device ends
    QTest::addRow("1") << 1.0 << 1;
    QTest::addRow("1.25") << 1.25 << 4;
    QTest::addRow("1.5") << 1.5 << 2;
    QTest::addRow("1.75") << 1.75 << 4;
    QTest::addRow("2") << 2.0 << 1;
    QTest::addRow("4/3") << 160.0 / 120 << 3;
    QTest::addRow("none within 120 pixels") << 1.0001 << 0;
}

void ViewPlacementTest::wholeDeviceCoverEndsOnDevicePixelEdges() {
    QFETCH(double, scale);
    QFETCH(int, step);
    for (int deviceStart : {0, 1, 3, 94, 95}) {
        for (int deviceLength : {1, 5, 895}) {
            const std::optional<LogicalSpan> cover =
                wholeDeviceCover(deviceStart, deviceLength, scale);
            QCOMPARE(cover.has_value(), step > 0);
            if (!cover)
                continue;
            QCOMPARE(cover->start % step, 0);
            QCOMPARE(cover->length % step, 0);
            // It covers the device pixels, and is no longer than it must be at each end.
            const double first = cover->start * scale;
            const double end = (cover->start + cover->length) * scale;
            QVERIFY(first <= deviceStart && first > deviceStart - step * scale);
            QVERIFY(end >= deviceStart + deviceLength &&
                    end < deviceStart + deviceLength + step * scale);
        }
    }
}

QTEST_APPLESS_MAIN(ViewPlacementTest)
#include "view_placement_test.moc"
