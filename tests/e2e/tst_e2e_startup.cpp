#include "beat_runs.h"
#include "fresh_flyer_test.h"
#include "main_form.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Half the start-up pace of 3 s: no slow machine makes two frames arrive this close, and
// frame 1, which follows the set-up at once, comes sooner.
constexpr auto StartUpPaceAtLeast = 1500ms;
// Frames 0 to 3: the set-up's, the one that follows at once, and two at the start-up pace.
constexpr int StartUpChanges = 3;

// Weston shows the program's window inside its own output window.
constexpr char X11Only[] = "only on X11 is the program's window an X window of its own";

// The text of a string property as xprop prints it: NAME = "text".
QString quotedValue(const QString& xpropLine) {
    const qsizetype first = xpropLine.indexOf(QLatin1Char('"'));
    const qsizetype last = xpropLine.lastIndexOf(QLatin1Char('"'));
    return first >= 0 && last > first ? xpropLine.mid(first + 1, last - first - 1) : QString();
}

// A number that xwininfo prints after a label, or -1 if it prints none.
int xwininfoNumber(const QString& report, const QString& label) {
    const QRegularExpression line(QRegularExpression::escape(label) +
                                  QStringLiteral(":\\s*(\\d+)"));
    const QRegularExpressionMatch match = line.match(report);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

class StartUpTest : public FreshFlyerTest {
    Q_OBJECT

private slots:
    void titleCarriesTheCaption_data() {
        QTest::addColumn<QString>("property");
        QTest::newRow("ICCCM name") << QStringLiteral("WM_NAME");
        QTest::newRow("EWMH name") << QStringLiteral("_NET_WM_NAME");
    }

    void titleCarriesTheCaption() {
        if (session_.onWayland())
            QSKIP(X11Only);
        QFETCH(QString, property);
        const std::optional<QString> printed = session_.runTool(
            QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(session_.window()),
                                      QStringLiteral("-notype"), property});
        QVERIFY(printed);
        const QString caption = quotedValue(*printed);
        QCOMPARE(caption, MainForm::Caption);
    }

    void windowHasAFixedClientSizeAtTheOrigin() {
        if (session_.onWayland())
            QSKIP(X11Only);
        const QString id = QString::number(session_.window());
        const std::optional<QString> info =
            session_.runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        QVERIFY(info);
        QCOMPARE(xwininfoNumber(*info, QStringLiteral("Absolute upper-left X")), 0);
        QCOMPARE(xwininfoNumber(*info, QStringLiteral("Absolute upper-left Y")), 0);
        QCOMPARE(xwininfoNumber(*info, QStringLiteral("Width")), ClientSize.width());
        QCOMPARE(xwininfoNumber(*info, QStringLiteral("Height")), ClientSize.height());

        // A window manager would honour the size hints: the least and the largest size agree.
        const std::optional<QString> hints =
            session_.runTool(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS")});
        QVERIFY(hints);
        QVERIFY2(hints->contains(QStringLiteral("minimum size: 704 by 493")), qPrintable(*hints));
        QVERIFY2(hints->contains(QStringLiteral("maximum size: 704 by 493")), qPrintable(*hints));
    }

    void offersOnlyMoveMinimizeAndClose() {
        if (session_.onWayland())
            QSKIP(X11Only);
        // _MOTIF_WM_HINTS: flags (functions, decorations), functions (move, minimize, close),
        // decorations (border, title, menu, minimize): no resize, no maximize.
        const std::optional<QString> hints = session_.runTool(
            QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(session_.window()),
                                      QStringLiteral("_MOTIF_WM_HINTS")});
        QVERIFY(hints);
        QVERIFY2(hints->contains(QStringLiteral("= 0x3, 0x2c, 0x3a, 0x0, 0x0")),
                 qPrintable(*hints));
    }

    void borderIsASunkenEdge() {
        // The lines of the display area's edge that the window shows: the bottom ones lie
        // below it. Darker above and to the left, lighter on the right.
        const QImage client = session_.watch().grabClient();
        QCOMPARE(client.size(), ClientSize);
        using Edge = DisplayArea::SunkenEdge;
        const struct {
            QRect line;
            QColor colour;
        } lines[] = {
            {{0, 0, 703, 1}, Edge::OuterTopLeft},       {{0, 0, 1, 493}, Edge::OuterTopLeft},
            {{1, 1, 701, 1}, Edge::InnerTopLeft},       {{1, 1, 1, 492}, Edge::InnerTopLeft},
            {{703, 0, 1, 493}, Edge::OuterBottomRight}, {{702, 1, 1, 492}, Edge::InnerBottomRight},
        };
        for (const auto& [line, colour] : lines) {
            for (int y = line.top(); y <= line.bottom(); ++y)
                for (int x = line.left(); x <= line.right(); ++x)
                    QVERIFY2(client.pixelColor(x, y) == colour,
                             qPrintable(QStringLiteral("(%1, %2) is %3, not %4")
                                            .arg(x)
                                            .arg(y)
                                            .arg(client.pixelColor(x, y).name(), colour.name())));
        }
    }

    void takesTheKeyboardFocusWithoutAWindowManager() {
        if (session_.onWayland())
            QSKIP(X11Only);
        const std::optional<QString> focus =
            session_.runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        QVERIFY(focus);
        QCOMPARE(focus->trimmed(), QString::number(session_.window()));
    }

    void showsEveryFrameInTurnAtTheStartUpPaceUntilAStepKey() {
        const FrameWatch watch = session_.watch();
        if (qEnvironmentVariableIsSet("WINDOW_SCREENSHOT"))
            QVERIFY(session_.screenshot().save(qEnvironmentVariable("WINDOW_SCREENSHOT")));

        // The first pass's frame 1 (the launch waits for it), then 2, 3 ...
        const QList<Sighting> seen =
            watch.watchChanges(StartUpChanges, (StartUpChanges + 1) * PassTimeout);
        QVERIFY2(seen.size() == StartUpChanges + 1, listFrames(seen).constData());
        QVERIFY2(seen.first().frame == 1, listFrames(seen).constData());
        for (qsizetype i = 1; i < seen.size(); ++i) {
            QVERIFY2(seen[i].frame == seen[i - 1].frame + 1, listFrames(seen).constData());
            // The first sighting is only when the watch began: the pace shows after it.
            if (i == 1)
                continue;
            const auto gap =
                std::chrono::duration_cast<std::chrono::milliseconds>(seen[i].at - seen[i - 1].at);
            QVERIFY2(gap >= StartUpPaceAtLeast,
                     qPrintable(QStringLiteral("frame %1 followed frame %2 after %3 ms")
                                    .arg(seen[i].frame)
                                    .arg(seen[i - 1].frame)
                                    .arg(gap.count())));
        }

        // The start-up run was set going by no key, so "." steps one frame on and stops.
        // The pointer makes the following passes quick, so the stop shows at once.
        const int last = seen.last().frame;
        QVERIFY(session_.typeKey(QStringLiteral("period")));
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        QVERIFY2(watch.frameOnShow() == last, "the key must arrive within one start-up pass");
        QVERIFY2(watch.waitForFrame(last + 1, PassTimeout), qPrintable(watch.describe()));
        QVERIFY2(watch.staysOn(last + 1), qPrintable(watch.describe()));
    }

    // The pointer jumps from outside the window onto the picture and rests there: some
    // compositors report only its arrival, and that alone sets the pace. At the start-up pace
    // so many changes would take five times as long.
    void aJumpOntoThePictureSetsThePace() {
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        const QList<Sighting> seen = watchRun(session_.watch(), 1, ChangesToWatch, PassTimeout);
        QVERIFY2(runsIn(1, seen, ChangesToWatch), listFrames(seen).constData());
    }
};

QTEST_GUILESS_MAIN(StartUpTest)
#include "tst_e2e_startup.moc"
