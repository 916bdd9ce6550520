#include "beat_runs.h"
#include "fresh_flyer_test.h"

#include <QTest>

#include <array>

using namespace std::chrono_literals;

namespace {

enum class Request { MaximizeKeys, FullscreenKeys, TitleBarDoubleClick };

// However slow the pace, time for the compositor to ask, the program to answer and the
// compositor to draw the outcome.
constexpr auto SettleTime = 500ms;

// Client rectangles around the picture, in which nothing changes while the window keeps its
// size: the display area's sunken border and background row. A window grown by a maximize or
// fullscreen request shows other pixels there. (Nothing outside the window, nor its title bar:
// weston may put the window back elsewhere, with its shadow over another part of the desktop,
// and the bar turns paler or darker with the window's activation.)
constexpr std::array Surroundings{
    QRect(0, 0, 2, 493),   // left
    QRect(702, 0, 2, 493), // right
    QRect(0, 492, 704, 1), // bottom
};

// The window and what lies around it, for a failure message.
constexpr QRect Around = QRect(QPoint(0, 0), ClientSize).marginsAdded(QMargins(40, 60, 40, 40));

// Between the caption's segments, clear of the buttons.
constexpr QPoint TitleBarMiddle{230, -14};

} // namespace

Q_DECLARE_METATYPE(Request)

// What a Wayland compositor may ask of the window beyond what X11 tests can: the window keeps
// its fixed size through maximize and fullscreen requests, at once even at the start-up pace,
// and goes on with the beat. The program's title bar offers neither, so weston's own key
// bindings make the requests.
class CompositorTest : public FreshFlyerTest {
    Q_OBJECT

private slots:
    void keepsItsSizeAndBeatThroughARequest_data() {
        QTest::addColumn<Request>("request");
        QTest::newRow("weston's maximize keys, Super+Shift+M") << Request::MaximizeKeys;
        QTest::newRow("weston's fullscreen keys, Super+Shift+F") << Request::FullscreenKeys;
        // Many desktops maximize a window on a double-click on its title bar; the program's
        // own bar does nothing, and the double-click that ends the program is the picture's.
        QTest::newRow("double-click on the title bar") << Request::TitleBarDoubleClick;
    }

    void keepsItsSizeAndBeatThroughARequest() {
        QFETCH(Request, request);
        const QList<QImage> before = surroundings();

        switch (request) {
        case Request::MaximizeKeys:
            QVERIFY(session_.typeKey(QStringLiteral("super+shift+m")));
            break;
        case Request::FullscreenKeys:
            QVERIFY(session_.typeKey(QStringLiteral("super+shift+f")));
            break;
        case Request::TitleBarDoubleClick:
            QVERIFY2(session_.movePointer(TitleBarMiddle), qPrintable(session_.error()));
            QVERIFY(session_.doubleClick());
            break;
        }
        QVERIFY2(!session_.waitForEnd(SettleTime),
                 qPrintable("the program ended: " + session_.output()));
        const QString output = session_.output();
        QVERIFY2(!output.contains(QStringLiteral("error"), Qt::CaseInsensitive),
                 qPrintable(output));
        QVERIFY2(session_.locate(), qPrintable(session_.error()));
        const QList<QImage> after = surroundings();
        for (qsizetype i = 0; i < after.size(); ++i) {
            QVERIFY2(!after[i].isNull() && after[i] == before[i],
                     qPrintable(QStringLiteral("the client area's surroundings changed at "
                                               "(%1, %2) (%3)")
                                    .arg(Surroundings[i].x())
                                    .arg(Surroundings[i].y())
                                    .arg(session_.saveScreenshot(Around, "request"))));
        }
        // The start-up run goes on, at the pace the pointer sets to show it quickly.
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        QVERIFY(beatRuns());
    }

private:
    bool beatRuns() {
        const QList<Sighting> seen = watchRun(session_.watch(), 1, ChangesToWatch, PassTimeout);
        if (runsIn(1, seen, ChangesToWatch))
            return true;
        qWarning("the beat does not run: %s; the program %s", listFrames(seen).constData(),
                 session_.isRunning() ? "runs" : qPrintable("ended: " + session_.output()));
        return false;
    }

    QList<QImage> surroundings() const {
        QList<QImage> pixels;
        for (const QRect& rect : Surroundings)
            pixels << session_.grabScreen(rect);
        return pixels;
    }
};

QTEST_GUILESS_MAIN(CompositorTest)
#include "tst_e2e_wayland_compositor.moc"
