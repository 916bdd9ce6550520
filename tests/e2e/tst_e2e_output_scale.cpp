#include "frame_watch.h"
#include "picture_checks.h"
#include "tiling_desktop.h"

#include <QDeadlineTimer>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Room for the floating window at every scale up to 2.
constexpr QSize Screen{1600, 1200};
// How long after the output's scale changes the picture must be exact again.
constexpr auto AfterAChange = 1s;
// Where the window's client area floats, in the output's logical pixels: a multiple of 4 lies
// on device pixels at 1.25, 1.5, 1.75 and 2.
constexpr QPoint ClientAt{40, 40};

} // namespace

// sway's output changes its scale while the program runs, the beat standing still: a second
// later the screen shows the frame at the new scale as the program shows it from the start at
// that scale, pixel for pixel at a whole scale, resampled once by a good filter at any other,
// with the sunken edge on whole device pixels.
class OutputScaleTest : public QObject {
    Q_OBJECT

    TilingDesktop desktop_{Screen};
    qint64 id_ = 0;

    // Moves the floating window so that its client area lies at `at`; why it does not.
    QString placeClient(QPoint at = ClientAt) const {
        // sway places the container; its title bar and border lie between that and the client,
        // and a window just started may get its title bar a moment after it is first listed.
        QPoint container = at;
        for (const QDeadlineTimer deadline(2s); !deadline.hasExpired(); QTest::qWait(50)) {
            if (!desktop_.command(
                    TilingDesktop::only(id_) +
                    QStringLiteral("move position %1 %2").arg(container.x()).arg(container.y())))
                return QStringLiteral("sway did not move the window");
            const std::optional<DesktopView> view = desktop_.view(id_);
            if (!view)
                return QStringLiteral("the desktop lists no window of the program");
            if (view->content.topLeft() == at)
                return {};
            container += at - view->content.topLeft();
        }
        return QStringLiteral("the client area will not lie at (%1, %2)").arg(at.x()).arg(at.y());
    }

    // What is wrong with the picture on the screen, with the client area at `at` on an output
    // at `scale`: the frame as the program shows it from the start at that scale, pixel for
    // pixel at a whole scale and resampled once by a good filter at any other, with the sunken
    // edge on whole device pixels.
    QString pictureFaults(QPoint at, double scale) const {
        // sway puts a client area that starts between device pixels on the nearer one, and on
        // the next one down from halfway, as rounding does.
        const ClientView client{desktop_.display().root(), at * scale, scale};
        const FrameWatch watch(desktop_.display(), client, desktop_.frames());
        const QImage shown = watch.grab(PictureRect);
        const QString shot = desktop_.saveScreenshot(
            client.toWindow(QRect(QPoint(), ClientSize)),
            QStringLiteral("scale-%1-at-%2-%3").arg(scale).arg(at.x()).arg(at.y()));
        if (shown.isNull())
            return QStringLiteral("a picture pixel is no block of identical screen pixels (%1)")
                .arg(shot);
        const FrameLikeness likeness = desktop_.frames().likeness(shown);
        if (likeness.difference > likeness.allowed)
            return watch.describe() + QStringLiteral(" (%1)").arg(shot);
        if (!isWholeScale(scale)) {
            const QString repeated = repeatedLines(
                shown, desktop_.frames().resampledFrame(likeness.closest, shown.size()));
            if (!repeated.isEmpty())
                return repeated + QStringLiteral(" (%1)").arg(shot);
        }
        const QString edge =
            sunkenEdgeFaults(desktop_.grab(client.toWindow(QRect(QPoint(), ClientSize)))
                                 .convertToFormat(QImage::Format_RGB32),
                             scale);
        if (!edge.isEmpty())
            return QStringLiteral("the edge is wrong:%1 (%2)").arg(edge, shot);
        return {};
    }

private slots:
    void initTestCase() {
        QVERIFY2(desktop_.prepare(), qPrintable(desktop_.error()));
        if (desktop_.kind() != TilingDesktop::Kind::Sway)
            QSKIP("the output's scale is sway's to change");
        const std::optional<qint64> id = desktop_.launch();
        QVERIFY2(id, qPrintable(desktop_.error()));
        id_ = *id;
        const QString placed = placeClient();
        QVERIFY2(placed.isEmpty(), qPrintable(placed));
        const FrameWatch watch(desktop_.display(), {desktop_.display().root(), ClientAt, 1},
                               desktop_.frames());
        QVERIFY2(watch.waitForAnyFrame(5s), qPrintable(watch.describe()));
        // The beat stands still, so that every look compares one frame.
        QVERIFY(desktop_.hands({QStringLiteral("key"), QStringLiteral("period")}));
        QVERIFY2(watch.waitForSteadyFrame(5s), qPrintable(watch.describe()));
    }

    void cleanupTestCase() { desktop_.killPrograms(); }

    void showsThePictureExactlyAfterAScaleChange_data() {
        QTest::addColumn<double>("scale");
        // One after another, from scale 1: up, between fractional scales, and back.
        for (const double scale : {2.0, 1.5, 1.25, 1.75, 1.0})
            QTest::addRow("%g", scale) << scale;
    }

    void showsThePictureExactlyAfterAScaleChange() {
        QFETCH(double, scale);
        QVERIFY(desktop_.command(QStringLiteral("output * scale %1").arg(scale)));
        const QString placed = placeClient();
        QVERIFY2(placed.isEmpty(), qPrintable(placed));
        QTest::qWait(static_cast<int>(std::chrono::milliseconds(AfterAChange).count()));
        if (!isWholeScale(scale) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0))
            QSKIP("this Qt draws a fractional scale at the next whole one, which the compositor "
                  "shrinks");
        const QString faults = pictureFaults(ClientAt, scale);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // Floating between device pixels at 1.5, where a window half a device pixel down would
    // have its surface one row shorter than at the next position, the picture is as sharp and
    // whole as on them.
    void showsOneSharpPictureBetweenDevicePixels_data() {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("odd x") << QPoint(41, 40);
        QTest::newRow("odd y") << QPoint(40, 41);
        QTest::newRow("odd x and y") << QPoint(43, 45);
    }

    void showsOneSharpPictureBetweenDevicePixels() {
        QFETCH(QPoint, at);
        if (QT_VERSION < QT_VERSION_CHECK(6, 5, 0))
            QSKIP("this Qt draws a fractional scale at the next whole one, which the compositor "
                  "shrinks");
        constexpr double Scale = 1.5;
        QVERIFY(desktop_.command(QStringLiteral("output * scale %1").arg(Scale)));
        const QString placed = placeClient(at);
        QVERIFY2(placed.isEmpty(), qPrintable(placed));
        QTest::qWait(static_cast<int>(std::chrono::milliseconds(AfterAChange).count()));
        const QString faults = pictureFaults(at, Scale);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
};

QTEST_GUILESS_MAIN(OutputScaleTest)
#include "tst_e2e_output_scale.moc"
