#include "fresh_flyer_test.h"

#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString Caption = QStringLiteral(
    "    Dremavik Pelvar        Quorvanel Flyer        Morvelune                     "
    "Use: ./,+* mouse             ESC to Quit");

// Half the start-up pace of 3 s: no slow machine makes two frames arrive this close.
constexpr auto StartUpPaceAtLeast = 1500ms;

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
        QFETCH(QString, property);
        const std::optional<QString> printed = session_.runTool(
            QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(session_.window()),
                                      QStringLiteral("-notype"), property});
        QVERIFY(printed);
        const QString caption = quotedValue(*printed);
        QCOMPARE(caption, Caption);
        QCOMPARE(caption.size(), 120);
    }

    void windowHasAFixedClientSizeAtTheOrigin() {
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

    void borderIsASunkenEdge() {
        // The lines of the display area's edge that the window shows: the bottom ones lie
        // below it. Darker above and to the left, lighter on the right.
        const QImage client = session_.watch().grabClient();
        QCOMPARE(client.size(), ClientSize);
        const struct {
            QRect line;
            QColor colour;
        } lines[] = {
            {{0, 0, 703, 1}, QColor(128, 128, 128)},   {{0, 0, 1, 493}, QColor(128, 128, 128)},
            {{1, 1, 701, 1}, QColor(64, 64, 64)},      {{1, 1, 1, 492}, QColor(64, 64, 64)},
            {{703, 0, 1, 493}, QColor(255, 255, 255)}, {{702, 1, 1, 492}, QColor(212, 212, 212)},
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
        const std::optional<QString> focus =
            session_.runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        QVERIFY(focus);
        QCOMPARE(focus->trimmed(), QString::number(session_.window()));
    }

    void beatsAtTheStartUpPaceUntilAStepKey() {
        const FrameWatch watch = session_.watch();
        const std::optional<int> first = watch.frameOnShow();
        QVERIFY2(first == 0 || first == 1, qPrintable(watch.describe()));
        QVERIFY(watch.grabClient().save(QStringLiteral(WINDOW_SCREENSHOT)));

        // Frame 1 follows the set-up at once; the pace shows between the frames after it.
        QVERIFY2(watch.waitForFrame(2, PassTimeout), qPrintable(watch.describe()));
        const auto frame2Seen = std::chrono::steady_clock::now();
        QVERIFY2(watch.waitForFrame(3, PassTimeout), qPrintable(watch.describe()));
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - frame2Seen);
        QVERIFY2(
            gap >= StartUpPaceAtLeast,
            qPrintable(QStringLiteral("frame 3 followed frame 2 after %1 ms").arg(gap.count())));

        // The start-up run was set going by no key, so "." steps one frame on and stops.
        // The pointer makes the following passes quick, so the stop shows at once.
        QVERIFY(session_.typeKey(QStringLiteral("period")));
        QVERIFY(session_.movePointer(SlowestPacePoint));
        QVERIFY2(watch.frameOnShow() == 3, "the key must arrive within one start-up pass");
        QVERIFY2(watch.waitForFrame(4, PassTimeout), qPrintable(watch.describe()));
        QVERIFY2(watch.staysOn(4), qPrintable(watch.describe()));
    }
};

QTEST_GUILESS_MAIN(StartUpTest)
#include "tst_e2e_startup.moc"
