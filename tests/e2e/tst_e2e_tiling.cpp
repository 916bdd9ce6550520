#include "flyer_session.h"
#include "polling.h"
#include "tiling_desktop.h"

#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// Time for the desktop to ask for a size and the program to draw at it, whatever its pace.
constexpr auto SettleTimeout = 5s;
// How long after a fullscreen request the screen is watched for a window of the screen's size.
constexpr auto FullscreenWatch = 1s;
// Both desktops put a window in its fullscreen state, and show it so, before the window can
// answer: sway for a refresh or two, until it hears the program's request to leave that state;
// i3 moves the window to the screen's corner for a few milliseconds, though the program draws
// nothing at the screen's size. That much is the least any program can show.
constexpr auto FullscreenAnswer = 100ms;
// The screen's edges, clear of every floating window, which a fullscreen window would cover.
constexpr int EdgeWidth = 4;

// A scaled picture is compared with the frames resampled by QImage's smooth scaling, as a mean
// absolute difference per colour channel. At the tiles' scale of about 0.72 another good
// resample (bilinear, as QPainter's smooth pixmap transform does it) differs by about 0.45;
// nearest-neighbour sampling, or the wrong frame, by 1.3 or more.
constexpr double ScaledMatchLimit = 1.0;

// What the window with its fixed size shows: the display area's border, a frame, the
// background row; and the colour of that row, which fills a tile around the view.
struct FixedView {
    QImage client;
    QRgb fill = 0;
};

// Where the view lies in a tile of `tile` size: whole and centred, at its own size where the
// tile holds it, else with the picture scaled down to fit, keeping its proportions.
QRect viewInTile(QSize tile) {
    QSize view = ClientSize;
    if (tile.width() < ClientSize.width() || tile.height() < ClientSize.height()) {
        const QSize chrome = ClientSize - FrameSize;
        const double scale = std::min(double(tile.width() - chrome.width()) / FrameSize.width(),
                                      double(tile.height() - chrome.height()) / FrameSize.height());
        view = QSize(int(std::lround(FrameSize.width() * scale)),
                     int(std::lround(FrameSize.height() * scale))) +
               chrome;
    }
    return {QPoint((tile.width() - view.width()) / 2, (tile.height() - view.height()) / 2), view};
}

// For a failure message: where a tile shows a frame at its own size, if it does.
QString framesAt(const QImage& tile, const FrameCatalogue& frames) {
    const std::optional<QPoint> picture = frames.findPicture(tile, 1);
    return picture ? QStringLiteral("; a frame at its own size lies at (%1, %2)")
                         .arg(picture->x())
                         .arg(picture->y())
                   : QString();
}

// The pixel of the fixed view that a pixel of the view's border and background row at another
// size shows: the border's corners and edges keep their place at each side.
QPoint fixedViewPixel(QPoint at, QSize view) {
    const auto map = [](int position, int length, int fixedLength, int before, int after) {
        return position < before            ? position
               : position >= length - after ? position - length + fixedLength
                                            : fixedLength / 2;
    };
    const int borderWidth = PictureRect.left();
    const int belowPicture = ClientSize.height() - PictureRect.bottom() - 1;
    return {map(at.x(), view.width(), ClientSize.width(), borderWidth, borderWidth),
            map(at.y(), view.height(), ClientSize.height(), borderWidth, belowPicture)};
}

QString describePixel(QPoint at, QRgb shown, QRgb wanted) {
    return QStringLiteral("(%1, %2) is #%3, not #%4")
        .arg(at.x())
        .arg(at.y())
        .arg(shown & 0xffffff, 6, 16, QLatin1Char('0'))
        .arg(wanted & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

// The program on a tiling desktop, which floats its window of a fixed size by itself and
// tiles it on request: the desktop's title bar over it, the view centred in a tile and scaled
// down to fit a small one, the fixed size again once floated, and no fullscreen window.
class TilingTest : public QObject {
    Q_OBJECT

    TilingDesktop desktop_;

    // Where the window with its fixed size shows its client area and a frame exactly, or why it
    // does not.
    QString checkFixedWindow(const DesktopView& view) const {
        // On Wayland the window is 3 rows taller than its client area, 496 in all, which makes
        // it whole device pixels at the fractional scales 1.25, 1.5 and 1.75.
        const QSize fixed =
            desktop_.kind() == TilingDesktop::Kind::Sway ? ClientSize + QSize(0, 3) : ClientSize;
        if (view.content.size() != fixed) {
            return QStringLiteral("the window is %1 x %2, not %3 x %4 (%5's border: %6)")
                .arg(view.content.width())
                .arg(view.content.height())
                .arg(fixed.width())
                .arg(fixed.height())
                .arg(desktop_.name(), view.border);
        }
        const QImage picture = desktop_.grab(PictureRect.translated(view.content.topLeft()));
        if (!desktop_.frames().identify(picture)) {
            const FrameLikeness likeness = desktop_.frames().likeness(picture);
            return QStringLiteral("the window shows no frame exactly: closest is frame %1 (mean "
                                  "difference %2)")
                .arg(likeness.closest)
                .arg(likeness.difference);
        }
        return {};
    }

    // Polls the window until `check` finds nothing wrong; fails with what it found last.
    template <typename Check>
    bool settles(qint64 id, Check check, const QString& what, QString& failure) const {
        QRect shown(QPoint(), desktop_.screenSize());
        const bool settled = pollFor(
            [&] {
                const std::optional<DesktopView> view = desktop_.view(id);
                failure = view ? check(*view)
                               : QStringLiteral("the window is gone; the programs said: ") +
                                     desktop_.programOutput();
                if (view)
                    shown = view->content;
                return failure.isEmpty();
            },
            SettleTimeout);
        if (!settled)
            failure += QStringLiteral(" (%1)").arg(desktop_.saveScreenshot(shown, what));
        return settled;
    }

    bool floatsAtItsFixedSize(qint64 id, const QString& what, QString& failure) const {
        return settles(
            id,
            [this](const DesktopView& view) {
                return view.floating ? checkFixedWindow(view)
                                     : QStringLiteral("the window does not float");
            },
            what, failure);
    }

    // Finds the fixed view on the screen by its picture, wherever the window draws it.
    std::optional<FixedView> fixedViewOnScreen(QString& failure) const {
        const QRect screen(QPoint(), desktop_.screenSize());
        const std::optional<QPoint> picture = pollFor(
            [&] { return desktop_.frames().findPicture(desktop_.grab(screen), 1); }, SettleTimeout);
        if (!picture) {
            failure = QStringLiteral("the screen shows no frame (%1)")
                          .arg(desktop_.saveScreenshot(screen, "no-frame"));
            return std::nullopt;
        }
        FixedView fixed{desktop_.grab(QRect(*picture - PictureRect.topLeft(), ClientSize))};
        const int lastRow = ClientSize.height() - 1;
        fixed.fill = fixed.client.pixel(PictureRect.left(), lastRow);
        for (int x = PictureRect.left(); x <= PictureRect.right(); ++x) {
            if (fixed.client.pixel(x, lastRow) != fixed.fill) {
                failure = QStringLiteral("the fixed window's background row is not one colour: ") +
                          describePixel({x, lastRow}, fixed.client.pixel(x, lastRow), fixed.fill);
                return std::nullopt;
            }
        }
        return fixed;
    }

    // What is wrong with the tile's pixels, if anything: the view at its place, the border
    // and background row as the fixed window shows them, a frame in the picture, the fill
    // colour everywhere else.
    QString checkTile(const DesktopView& view, const FixedView& fixed) const {
        if (view.floating)
            return QStringLiteral("the window still floats");
        const QImage tile = desktop_.grab(view.content);
        if (tile.isNull())
            return QStringLiteral("the tile cannot be read");
        const QRect viewRect = viewInTile(tile.size());
        const QRect picture = viewRect.marginsRemoved(QMargins(
            PictureRect.left(), PictureRect.top(), ClientSize.width() - 1 - PictureRect.right(),
            ClientSize.height() - 1 - PictureRect.bottom()));
        const QString where = QStringLiteral("in the %1 x %2 tile, the view %3 x %4 at (%5, %6): ")
                                  .arg(tile.width())
                                  .arg(tile.height())
                                  .arg(viewRect.width())
                                  .arg(viewRect.height())
                                  .arg(viewRect.x())
                                  .arg(viewRect.y());
        for (int y = 0; y < tile.height(); ++y) {
            for (int x = 0; x < tile.width(); ++x) {
                const QPoint at(x, y);
                if (picture.contains(at))
                    continue;
                const QRgb wanted = viewRect.contains(at)
                                        ? fixed.client.pixel(fixedViewPixel(at - viewRect.topLeft(),
                                                                            viewRect.size()))
                                        : fixed.fill;
                if (tile.pixel(at) != wanted)
                    return where + describePixel(at, tile.pixel(at), wanted) +
                           framesAt(tile, desktop_.frames());
            }
        }
        const QImage shown = tile.copy(picture);
        if (picture.size() == FrameSize) {
            if (!desktop_.frames().identify(shown))
                return where + QStringLiteral("the picture shows no frame exactly");
            return {};
        }
        const FrameLikeness likeness = desktop_.frames().resampledLikeness(shown);
        if (likeness.difference > ScaledMatchLimit) {
            return where + QStringLiteral("the scaled picture is closest to frame %1, with a mean "
                                          "difference of %2 (at most %3 allowed)")
                               .arg(likeness.closest)
                               .arg(likeness.difference)
                               .arg(ScaledMatchLimit);
        }
        return {};
    }

    // The screen's edges, outside any floating window.
    QList<QImage> screenEdges() const {
        const QSize screen = desktop_.screenSize();
        QList<QImage> edges;
        for (const QRect& edge : {QRect(0, 0, screen.width(), EdgeWidth),
                                  QRect(0, screen.height() - EdgeWidth, screen.width(), EdgeWidth),
                                  QRect(0, 0, EdgeWidth, screen.height()),
                                  QRect(screen.width() - EdgeWidth, 0, EdgeWidth, screen.height())})
            edges << desktop_.grab(edge);
        return edges;
    }

    std::optional<qint64> launch() {
        const std::optional<qint64> id = desktop_.launch();
        if (!id)
            qWarning("%s", qPrintable(desktop_.error()));
        return id;
    }

private slots:
    void initTestCase() { QVERIFY2(desktop_.prepare(), qPrintable(desktop_.error())); }
    void cleanup() { desktop_.killPrograms(); }

    // The window floats by itself, at exactly its client area's size: the desktop draws the
    // title bar, with the program's whole caption, and the program draws none of its own.
    void floatsWithTheDesktopsTitleBar() {
        const std::optional<qint64> id = launch();
        QVERIFY(id);
        QString failure;
        QVERIFY2(floatsAtItsFixedSize(*id, "floating", failure), qPrintable(failure));
        const std::optional<DesktopView> view = desktop_.view(*id);
        QVERIFY(view);
        QCOMPARE(view->border, QStringLiteral("normal"));
        QCOMPARE(view->name, MainForm::Caption);
    }

    void showsTheViewInEachTile_data() {
        QTest::addColumn<int>("windows");
        QTest::addColumn<QString>("layout");
        // Whether a tile is as wide and as high as the view at its own size: the case is about
        // the tile's shape, and makes sure of it.
        QTest::addColumn<bool>("fitsWidth");
        QTest::addColumn<bool>("fitsHeight");
        QTest::newRow("alone") << 1 << QString() << true << true;
        QTest::newRow("side by side") << 2 << QStringLiteral("splith") << false << true;
        QTest::newRow("stacked") << 2 << QStringLiteral("splitv") << true << false;
    }

    void showsTheViewInEachTile() {
        QFETCH(int, windows);
        QFETCH(QString, layout);
        QFETCH(bool, fitsWidth);
        QFETCH(bool, fitsHeight);
        QList<qint64> ids;
        QString failure;
        std::optional<FixedView> fixed;
        for (int i = 0; i < windows; ++i) {
            const std::optional<qint64> id = launch();
            QVERIFY(id);
            ids << *id;
            // Read before a second window can cover the first.
            if (!fixed)
                fixed = fixedViewOnScreen(failure);
            QVERIFY2(fixed, qPrintable(failure));
        }
        QVERIFY(desktop_.command(desktop_.allPrograms() + QStringLiteral("floating disable")));
        if (!layout.isEmpty())
            QVERIFY(desktop_.command(TilingDesktop::only(ids.first()) + QStringLiteral("layout ") +
                                     layout));
        for (int i = 0; i < windows; ++i) {
            const auto shaped = [&] {
                const std::optional<DesktopView> view = desktop_.view(ids[i]);
                return view && !view->floating &&
                       (view->content.width() >= ClientSize.width()) == fitsWidth &&
                       (view->content.height() >= ClientSize.height()) == fitsHeight;
            };
            QVERIFY2(pollFor(shaped, SettleTimeout),
                     qPrintable(QStringLiteral("%1 gave window %2 no tile of the case's shape")
                                    .arg(desktop_.name())
                                    .arg(i + 1)));
        }
        for (int i = 0; i < windows; ++i) {
            const bool shown = settles(
                ids[i], [&](const DesktopView& view) { return checkTile(view, *fixed); },
                QStringLiteral("%1-tile-%2")
                    .arg(QString::fromUtf8(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('-')))
                    .arg(i + 1),
                failure);
            QVERIFY2(shown, qPrintable(QStringLiteral("window %1: %2").arg(i + 1).arg(failure)));
        }
    }

    // Floated again once it has drawn itself in the tile, the window takes its own size
    // again. (Toggled quicker than the program answers, sway may take the tile's size for the
    // floating window, with nothing that tells the program that it floats.)
    void floatsAgainAtItsFixedSize() {
        const std::optional<qint64> id = launch();
        QVERIFY(id);
        QString failure;
        const std::optional<FixedView> fixed = fixedViewOnScreen(failure);
        QVERIFY2(fixed, qPrintable(failure));
        QVERIFY(desktop_.command(TilingDesktop::only(*id) + QStringLiteral("floating disable")));
        QVERIFY2(settles(
                     *id, [&](const DesktopView& view) { return checkTile(view, *fixed); },
                     "tiled-before-floating", failure),
                 qPrintable(failure));
        QVERIFY(desktop_.command(TilingDesktop::only(*id) + QStringLiteral("floating enable")));
        QVERIFY2(floatsAtItsFixedSize(*id, "floated-again", failure), qPrintable(failure));
    }

    // Dragged by the desktop's title bar, the window still takes the pointer's pace at once:
    // the drag left nothing of itself with the program.
    void pointerSetsThePaceAfterADragByTheDesktopsTitleBar() {
        const std::optional<qint64> id = launch();
        QVERIFY(id);
        QString failure;
        QVERIFY2(floatsAtItsFixedSize(*id, "before-drag", failure), qPrintable(failure));
        const QRect before = desktop_.view(*id)->content;
        const auto at = [](QPoint point) {
            return QStringList{QStringLiteral("mousemove"), QString::number(point.x()),
                               QString::number(point.y())};
        };
        // Held and moved in steps, as a hand would, on the middle of the title bar.
        const QPoint grip(before.center().x(), before.top() - 6);
        const QStringList pause{QStringLiteral("sleep"), QStringLiteral("0.05")};
        QStringList drag = at(grip) << QStringLiteral("mousedown") << QStringLiteral("1") << pause;
        for (int step = 1; step <= 3; ++step)
            drag << at(grip + QPoint(20, 15) * step) << pause;
        drag << QStringLiteral("mouseup") << QStringLiteral("1");
        QVERIFY(desktop_.hands(drag));
        QVERIFY(pollFor(
            [&] {
                const std::optional<DesktopView> view = desktop_.view(*id);
                return view && view->content.topLeft() != before.topLeft();
            },
            SettleTimeout));
        const QRect moved = desktop_.view(*id)->content;

        // The picture's first pixel sets the fastest pace, from the end of the pass on show:
        // every frame within a few seconds, where the start-up pace shows one each 3 s.
        QVERIFY(desktop_.hands(at(moved.topLeft() + PictureRect.topLeft())));
        QSet<int> seen;
        const auto end = std::chrono::steady_clock::now() + PassTimeout;
        while (seen.size() < FrameCount && std::chrono::steady_clock::now() < end)
            if (const std::optional<int> frame = desktop_.frames().identify(
                    desktop_.grab(PictureRect.translated(moved.topLeft()))))
                seen.insert(*frame);
        QVERIFY2(seen.size() == FrameCount,
                 qPrintable(QStringLiteral("%1 s after the pointer came, only %2 frames showed")
                                .arg(PassTimeout.count() / 1000)
                                .arg(seen.size())));
    }

    // The window asked to fill the screen keeps its fixed size: the screen shows no window of
    // its size, which would cover the screen's edges, for longer than the desktop takes to
    // hear the program's answer.
    void neverShowsAFullscreenWindow() {
        const std::optional<qint64> id = launch();
        QVERIFY(id);
        const QRect screen(QPoint(), desktop_.screenSize());
        QVERIFY(pollFor([&] { return desktop_.frames().findPicture(desktop_.grab(screen), 1); },
                        SettleTimeout));
        const QList<QImage> before = screenEdges();

        // The request runs while the test looks.
        const std::unique_ptr<QProcess> request =
            desktop_.startCommand(TilingDesktop::only(*id) + QStringLiteral("fullscreen enable"));
        QVERIFY(request);
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        int looks = 0;
        int covered = 0;
        Clock::duration firstCovered{};
        Clock::duration lastCovered{};
        QImage shot;
        while (Clock::now() - start < FullscreenWatch) {
            const QList<QImage> edges = screenEdges();
            const auto at = Clock::now() - start;
            ++looks;
            if (edges == before)
                continue;
            if (covered++ == 0) {
                firstCovered = at;
                shot = desktop_.grab(screen);
            }
            lastCovered = at;
        }
        QVERIFY(request->waitForFinished());
        QCOMPARE(request->exitCode(), 0);
        const auto ms = [](Clock::duration span) {
            return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
        };
        if (covered > 0 && lastCovered - firstCovered > FullscreenAnswer)
            QFAIL(qPrintable(QStringLiteral("%1 of %2 looks found the screen's edges covered, "
                                            "from %3 ms to %4 ms after the request (the first %5)")
                                 .arg(covered)
                                 .arg(looks)
                                 .arg(ms(firstCovered))
                                 .arg(ms(lastCovered))
                                 .arg(desktop_.save(shot, "fullscreen"))));

        QString failure;
        QVERIFY2(settles(
                     *id,
                     [this](const DesktopView& view) {
                         return view.fullscreen ? QStringLiteral("the window is still fullscreen")
                                                : checkFixedWindow(view);
                     },
                     "after-fullscreen", failure),
                 qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(TilingTest)
#include "tst_e2e_tiling.moc"
