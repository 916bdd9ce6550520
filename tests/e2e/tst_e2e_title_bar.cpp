#include "fake_settings_portal.h"
#include "flyer_session.h"
#include "polling.h"

#include <QTest>

#include <array>

using namespace std::chrono_literals;

namespace {

// Time for the desktop's settings to reach the running program, and for it to draw them.
constexpr auto LookTime = 2s;

// The desktop's header bar and window shadow at scale 1, as measured beside a libadwaita
// program (gnome-calculator) on weston: the bar's 46 px and 1-px separator above the client
// area, its top corners rounded by 12 px, the close button's 24-px grey circle.
constexpr int BarTop = -WaylandFrame.top();
constexpr int CornerRadius = 12;
constexpr int CircleRadius = 12;
// Where the bar shows nothing but itself: clear of the corners, the caption and the buttons.
constexpr int BarColumn = 14;
// Where a button at the bar's left end would have its centre.
constexpr QPoint LeftButtonCentre{23, BarTop + 23};

// How much of the desktop's light the active window's shadow takes, at distances from the
// window's edge, measured around that program.
struct ShadowAt {
    int distance;
    double side;
    double below;
};
constexpr std::array MeasuredShadow{ShadowAt{1, 0.23, 0.25}, ShadowAt{8, 0.09, 0.11},
                                    ShadowAt{16, 0.044, 0.062}, ShadowAt{32, 0.008, 0.012},
                                    ShadowAt{48, 0, 0}};
constexpr double ShadowTolerance = 0.03;

struct Look {
    int bar;
    int separator;
    int circle;
    int barInactive;
};
constexpr Look LightLook{235, 203, 217, 250};
constexpr Look DarkLook{48, 29, 68, 36};

bool near(QRgb pixel, int grey) {
    return std::abs(qRed(pixel) - grey) <= 2 && std::abs(qGreen(pixel) - grey) <= 2 &&
           std::abs(qBlue(pixel) - grey) <= 2;
}

QString describe(QRgb pixel) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// The share of the light that `shaded` takes from `bare`, over all their pixels.
double shadeOf(const QImage& shaded, const QImage& bare) {
    double before = 0;
    double after = 0;
    for (int y = 0; y < bare.height(); ++y)
        for (int x = 0; x < bare.width(); ++x) {
            const QRgb b = bare.pixel(x, y);
            const QRgb s = shaded.pixel(x, y);
            before += qRed(b) + qGreen(b) + qBlue(b);
            after += qRed(s) + qGreen(s) + qBlue(s);
        }
    return before > 0 ? 1 - after / before : 0;
}

} // namespace

// The program's own title bar on weston, which draws none, against the desktop's header bar:
// its height, colours, corners, buttons and shadow, light and dark, as the desktop's settings
// portal says, and its change while the program runs.
class TitleBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { session_.kill(); }
    void wearsTheDesktopsHeaderBar_data();
    void wearsTheDesktopsHeaderBar();
    void castsTheDesktopsShadow();
    void leavesTheShadowOutOfItsGeometry();
    void shadowTakesNoPointer();
    void followsTheDesktopsStyleWhileRunning();

private:
    QRgb pixel(QPoint client) const {
        const QImage image = session_.grabScreen(QRect(client, QSize(1, 1)));
        return image.isNull() ? 0 : image.pixel(0, 0);
    }
    // Waits until the bar shows `grey`: the desktop's settings reach the program a moment
    // after its window is up.
    bool barTurns(int grey) const {
        return pollFor([&] { return near(pixel({BarColumn, BarTop + 23}), grey); }, LookTime);
    }
    QString barSays() const { return describe(pixel({BarColumn, BarTop + 23})); }
    // Holds Super and drags the pointer from a point (client coordinates) by `by`.
    bool superDrag(QPoint from, QPoint by) const {
        const QStringList pause{QStringLiteral("sleep"), QStringLiteral("0.05")};
        QStringList chain = session_.pointerMoveTo(from);
        chain << pause << QStringLiteral("keydown") << QStringLiteral("super")
              << QStringLiteral("mousedown") << QStringLiteral("1") << pause;
        for (int step = 1; step <= 3; ++step)
            chain << session_.pointerMoveTo(from + by * step / 3) << pause;
        chain << QStringLiteral("mouseup") << QStringLiteral("1") << QStringLiteral("keyup")
              << QStringLiteral("super");
        return session_.runTool(QStringLiteral("xdotool"), chain).has_value();
    }
    bool launchWith(uint colorScheme) {
        portal_.setColorScheme(colorScheme);
        return session_.launch();
    }

    FakeSettingsPortal portal_;
    FlyerSession session_;
};

void TitleBarTest::initTestCase() {
    QVERIFY2(portal_.start(), qPrintable(portal_.error()));
    // The program, and weston with it, reach the test's portal as the desktop's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", portal_.address().toLocal8Bit());
    QVERIFY2(session_.prepare(), qPrintable(session_.error()));
    if (!session_.onWayland())
        QSKIP("on X11 the window manager draws the title bar");
}

void TitleBarTest::wearsTheDesktopsHeaderBar_data() {
    QTest::addColumn<uint>("colorScheme");
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("separator");
    QTest::addColumn<int>("circle");
    QTest::newRow("light") << FakeSettingsPortal::PrefersLight << LightLook.bar
                           << LightLook.separator << LightLook.circle;
    QTest::newRow("dark") << FakeSettingsPortal::PrefersDark << DarkLook.bar << DarkLook.separator
                          << DarkLook.circle;
}

void TitleBarTest::wearsTheDesktopsHeaderBar() {
    QFETCH(uint, colorScheme);
    QFETCH(int, bar);
    QFETCH(int, separator);
    QFETCH(int, circle);
    QVERIFY2(launchWith(colorScheme), qPrintable(session_.error()));
    QVERIFY2(barTurns(bar), qPrintable(barSays()));
    const QString shot = session_.saveScreenshot(
        QRect(0, BarTop, ClientSize.width(), -BarTop).adjusted(-30, -30, 30, 10), "title-bar");

    // 46 px of bar and the separator, right above the client area; the desktop above them.
    for (int y = BarTop; y < -1; ++y)
        QVERIFY2(near(pixel({BarColumn, y}), bar),
                 qPrintable(QStringLiteral("row %1 is %2; %3")
                                .arg(y)
                                .arg(describe(pixel({BarColumn, y})), shot)));
    QVERIFY2(near(pixel({BarColumn, -1}), separator), qPrintable(describe(pixel({BarColumn, -1}))));
    QVERIFY2(!near(pixel({BarColumn, BarTop - 1}), bar), qPrintable(shot));

    // The top corners rounded: the desktop at the very corner, the bar a radius in.
    for (int x : {0, ClientSize.width() - 1}) {
        QVERIFY2(!near(pixel({x, BarTop}), bar), qPrintable(shot));
        QVERIFY2(!near(pixel({x, BarTop + 2}), bar), qPrintable(shot));
        QVERIFY2(near(pixel({x, BarTop + CornerRadius}), bar), qPrintable(shot));
    }
    QVERIFY2(near(pixel({CornerRadius, BarTop}), bar), qPrintable(shot));

    // Close alone, at the right end: a grey circle around its glyph, the bar around it. The
    // desktop says nothing of its buttons here.
    const QPoint close = CloseButton + QPoint(1, 0);
    QVERIFY2(near(pixel(close + QPoint(8, 0)), circle), qPrintable(shot));
    QVERIFY2(near(pixel(close + QPoint(0, 9)), circle), qPrintable(shot));
    QVERIFY2(near(pixel(close + QPoint(CircleRadius + 2, 0)), bar), qPrintable(shot));
    QVERIFY2(near(pixel(close - QPoint(CircleRadius + 3, 0)), bar), qPrintable(shot));
    QVERIFY2(!near(pixel(close), circle), qPrintable(shot));
    QVERIFY2(near(pixel(LeftButtonCentre), bar), qPrintable(shot));

    QVERIFY(session_.closeWindow());
    QVERIFY2(session_.waitForEnd(LookTime), "the close button did not end the program");
    QCOMPARE(session_.exitCode(), 0);
}

void TitleBarTest::castsTheDesktopsShadow() {
    QVERIFY2(launchWith(FakeSettingsPortal::PrefersLight), qPrintable(session_.error()));
    QVERIFY2(barTurns(LightLook.bar), qPrintable(barSays()));
    // Strips beside and below the window, along its middle.
    const int height = ClientSize.height();
    const int width = ClientSize.width();
    const auto strips = [&](int distance) {
        return std::array{QRect(width - 1 + distance, height / 2 - 100, 1, 200),
                          QRect(-distance, height / 2 - 100, 1, 200),
                          QRect(width / 2 - 100, height - 1 + distance, 200, 1)};
    };
    std::vector<std::array<QImage, 3>> shaded;
    for (const ShadowAt& at : MeasuredShadow) {
        std::array<QImage, 3> images;
        for (std::size_t i = 0; i < 3; ++i)
            images[i] = session_.grabScreen(strips(at.distance)[i]);
        shaded.push_back(images);
    }
    // The desktop without the window, for the light it had there.
    session_.kill();
    QVERIFY(pollFor(
        [&] {
            return !near(pixel({BarColumn, BarTop + 23}), LightLook.bar);
        },
        PassTimeout));
    for (std::size_t d = 0; d < MeasuredShadow.size(); ++d) {
        const ShadowAt& at = MeasuredShadow[d];
        const std::array<double, 3> expected{at.side, at.side, at.below};
        for (std::size_t i = 0; i < 3; ++i) {
            const QImage bare = session_.grabScreen(strips(at.distance)[i]);
            QVERIFY(!bare.isNull() && !shaded[d][i].isNull());
            const double shade = shadeOf(shaded[d][i], bare);
            QVERIFY2(
                std::abs(shade - expected[i]) <= ShadowTolerance,
                qPrintable(QStringLiteral("%1 px from the window's %2: %3 of the light, not %4")
                               .arg(at.distance)
                               .arg(i == 2 ? "bottom" : "side")
                               .arg(shade)
                               .arg(expected[i])));
        }
    }
}

void TitleBarTest::leavesTheShadowOutOfItsGeometry() {
    QVERIFY2(launchWith(FakeSettingsPortal::PrefersLight), qPrintable(session_.error()));
    QVERIFY2(barTurns(LightLook.bar), qPrintable(barSays()));
    // Dragged by its title bar far above the panel, the window stops with the top of its
    // geometry at the panel's edge: there the bar begins, not the shadow above it.
    const QPoint from{BarColumn + 100, BarTop + 23};
    QVERIFY(session_.dragTitleBar(from, {0, -session_.clientOrigin().y() - 100}));
    const bool stopped = pollFor(
        [&] {
            return session_.locate() && session_.clientOrigin().y() + BarTop == WestonPanelHeight;
        },
        LookTime);
    QVERIFY2(stopped, qPrintable(QStringLiteral("the bar's top is at %1, the panel ends at %2")
                                     .arg(session_.clientOrigin().y() + BarTop)
                                     .arg(WestonPanelHeight)));
}

void TitleBarTest::shadowTakesNoPointer() {
    QVERIFY2(launchWith(FakeSettingsPortal::PrefersLight), qPrintable(session_.error()));
    QVERIFY2(barTurns(LightLook.bar), qPrintable(barSays()));
    const QPoint before = session_.clientOrigin();
    // weston moves the window under the pointer on Super and a drag: over the shadow beside
    // the window, the pointer is over the desktop, and nothing moves.
    QVERIFY(superDrag({ClientSize.width() + 8, ClientSize.height() / 2}, {-60, 50}));
    QTest::qWait(300);
    QVERIFY(session_.locate());
    QCOMPARE(session_.clientOrigin(), before);
    // Over the window itself, the window moves.
    QVERIFY(superDrag({ClientSize.width() - 8, ClientSize.height() / 2}, {-60, 50}));
    QVERIFY(pollFor(
        [&] { return session_.locate() && session_.clientOrigin() == before + QPoint(-60, 50); },
        LookTime));
}

void TitleBarTest::followsTheDesktopsStyleWhileRunning() {
    QVERIFY2(launchWith(FakeSettingsPortal::PrefersLight), qPrintable(session_.error()));
    QVERIFY2(barTurns(LightLook.bar), qPrintable(barSays()));
    portal_.setColorScheme(FakeSettingsPortal::PrefersDark);
    QVERIFY2(barTurns(DarkLook.bar), qPrintable(barSays()));
    QVERIFY2(near(pixel({BarColumn, -1}), DarkLook.separator),
             qPrintable(describe(pixel({BarColumn, -1}))));
    portal_.setColorScheme(FakeSettingsPortal::PrefersLight);
    QVERIFY2(barTurns(LightLook.bar), qPrintable(barSays()));
    // The beat goes on through the changes.
    QVERIFY(session_.watch().waitForAnyFrame(PassTimeout));
}

QTEST_GUILESS_MAIN(TitleBarTest)
#include "tst_e2e_title_bar.moc"
