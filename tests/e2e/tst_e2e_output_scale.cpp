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
// on device pixels at 1.25, 1.5, 1.75 and 2. A compositor places a window to the nearest device
// pixel; off them, sway would stretch or shrink the buffer of Qt's own drawing by a row.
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

    // Moves the floating window so that its client area lies at ClientAt; why it does not.
    QString placeClient() const {
        // sway places the container; its title bar and border lie between that and the client,
        // and a window just started may get its title bar a moment after it is first listed.
        QPoint container = ClientAt;
        for (const QDeadlineTimer deadline(2s); !deadline.hasExpired(); QTest::qWait(50)) {
            if (!desktop_.command(TilingDesktop::only(id_) + QStringLiteral("move position %1 %2")
                                                                 .arg(container.x())
                                                                 .arg(container.y())))
                return QStringLiteral("sway did not move the window");
            const std::optional<DesktopView> view = desktop_.view(id_);
            if (!view)
                return QStringLiteral("the desktop lists no window of the program");
            if (view->content.topLeft() == ClientAt)
                return {};
            container += ClientAt - view->content.topLeft();
        }
        return QStringLiteral("the client area will not lie at (%1, %2)")
            .arg(ClientAt.x())
            .arg(ClientAt.y());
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

        const ClientView client{desktop_.display().root(), ClientAt * scale, scale};
        const FrameWatch watch(desktop_.display(), client, desktop_.frames());
        const QImage shown = watch.grab(PictureRect);
        const QString shot = desktop_.saveScreenshot(client.toWindow(QRect(QPoint(), ClientSize)),
                                                     QStringLiteral("scale-%1").arg(scale));
        QVERIFY2(!shown.isNull(),
                 qPrintable(QStringLiteral("a picture pixel is no block of identical screen "
                                           "pixels (%1)")
                                .arg(shot)));
        const FrameLikeness likeness = desktop_.frames().likeness(shown);
        QVERIFY2(likeness.difference <= likeness.allowed,
                 qPrintable(watch.describe() + QStringLiteral(" (%1)").arg(shot)));
        if (!isWholeScale(scale)) {
            const QString repeated = repeatedLines(
                shown, desktop_.frames().resampledFrame(likeness.closest, shown.size()));
            QVERIFY2(repeated.isEmpty(), qPrintable(repeated + QStringLiteral(" (%1)").arg(shot)));
        }
        const QString edge = sunkenEdgeFaults(
            desktop_.grab(client.toWindow(QRect(QPoint(), ClientSize)))
                .convertToFormat(QImage::Format_RGB32),
            scale);
        QVERIFY2(edge.isEmpty(), qPrintable(QStringLiteral("the edge is wrong:%1 (%2)")
                                                .arg(edge, shot)));
    }
};

QTEST_GUILESS_MAIN(OutputScaleTest)
#include "tst_e2e_output_scale.moc"
