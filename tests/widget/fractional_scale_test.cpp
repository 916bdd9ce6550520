#include "loop_driver.h"

#include <QTest>

// The window at a scale that is no whole number (QT_SCALE_FACTOR=1.5), drawn by Qt alone as on
// the offscreen platform: the picture is resampled once to the device pixels inside the border
// and drawn onto them one to one, with no row or column repeated, and the border's device
// pixels end where the picture's begin.
class FractionalScaleTest : public QObject {
    Q_OBJECT

private slots:

    void thePictureIsResampledOntoTheDevicePixelsInsideTheBorder() {
        LoopDriver driver;
        QCOMPARE(driver.run(1), QList<int>{1});
        const double scale = driver.form.devicePixelRatioF();
        QCOMPARE(scale, 1.5);
        QImage drawn = driver.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        drawn.setDevicePixelRatio(1);
        const QImage expected =
            driver.form.holders()[1]
                .picture.convertToFormat(QImage::Format_RGB32)
                .scaled(QSize(1050, 735), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        // The border's 2 logical pixels are 3 device pixels; the picture starts at the fourth.
        QCOMPARE(drawn.copy(3, 3, 1050, 735), expected);
        QCOMPARE(drawn.pixelColor(2, 300), QColor(DisplayArea::SunkenEdge::InnerTopLeft));
        QCOMPARE(drawn.pixelColor(300, 2), QColor(DisplayArea::SunkenEdge::InnerTopLeft));
    }
};

QTEST_MAIN(FractionalScaleTest)
#include "fractional_scale_test.moc"
