#include "beat_runs.h"
#include "fresh_flyer_test.h"
#include "polling.h"

#include <QTest>

#include <thread>

using namespace std::chrono_literals;

namespace {

// However slow the pace, the window answers the window system this quickly.
constexpr auto AnswerTime = 500ms;

// On the caption, clear of the buttons.
constexpr QPoint OnTheCaption{230, -14};
// A drag of the title bar, turned round where the window has no room for it.
constexpr QPoint DragBy{150, 60};

} // namespace

// The window answers the window system while the frame loop pauses, at the slowest pace: its
// title bar, a close, an expose. The viewer's input to the picture still waits for the pass.
class WindowAnswersTest : public FreshFlyerTest {
    Q_OBJECT

    // Right after a pass has begun, so that its pause has most of its 3 s still to go.
    bool passHasJustBegun() const {
        const std::optional<int> frame = session_.watch().waitForAnyFrame(PassTimeout);
        return frame && session_.watch().waitForFrame((*frame + 1) % FrameCount, PassTimeout);
    }

    // For a failure message: where the client area is now, or why it is not found.
    QString whereIsTheWindow(QPoint before) {
        if (!session_.locate())
            return session_.error();
        return QStringLiteral("the client area is at (%1, %2), was at (%3, %4)")
            .arg(session_.clientOrigin().x())
            .arg(session_.clientOrigin().y())
            .arg(before.x())
            .arg(before.y());
    }

private slots:
    void titleBarDragMovesTheWindow() {
        if (!session_.onWayland())
            QSKIP("on X11 the window manager draws and moves the title bar");
        QVERIFY(passHasJustBegun());
        const QPoint before = session_.clientOrigin();
        const QPoint by = session_.keptOnOutput(DragBy);
        QVERIFY(session_.dragTitleBar(OnTheCaption, by));
        const bool moved =
            pollFor([&] { return session_.locate() && session_.clientOrigin() == before + by; },
                    AnswerTime);
        QVERIFY2(moved, qPrintable(whereIsTheWindow(before)));
    }

    // The compositor takes the pointer for the move and keeps the button's release: afterwards
    // the pointer over the picture sets the pace as it did before.
    void pointerSetsThePaceAfterATitleBarDrag() {
        if (!session_.onWayland())
            QSKIP("on X11 the window manager draws and moves the title bar");
        const QPoint before = session_.clientOrigin();
        QVERIFY(session_.dragTitleBar(OnTheCaption, session_.keptOnOutput(DragBy)));
        QVERIFY2(pollFor([&] { return session_.locate() && session_.clientOrigin() != before; },
                         AnswerTime),
                 qPrintable(whereIsTheWindow(before)));
        QVERIFY2(session_.movePointer(SlowestPacePoint), qPrintable(session_.error()));
        const QList<Sighting> seen = watchRun(session_.watch(), 1, ChangesToWatch, PassTimeout);
        QVERIFY2(runsIn(1, seen, ChangesToWatch), listFrames(seen).constData());
    }

    void closeEndsTheProgramAtOnce() {
        QVERIFY(passHasJustBegun());
        const auto asked = std::chrono::steady_clock::now();
        QVERIFY(session_.closeWindow());
        QVERIFY2(session_.waitForEnd(AnswerTime + 250ms), "the program is still running");
        const auto took = std::chrono::steady_clock::now() - asked;
        QCOMPARE(session_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(session_.exitCode(), 0);
        QVERIFY2(
            took < AnswerTime,
            qPrintable(
                QStringLiteral("ended after %1 ms")
                    .arg(std::chrono::duration_cast<std::chrono::milliseconds>(took).count())));
    }

    void uncoveredWindowShowsTheFrameOnShow() {
        if (session_.onWayland())
            QSKIP("a compositor keeps the pixels of a covered window");
        QVERIFY(passHasJustBegun());
        const std::optional<int> frame = session_.watch().frameOnShow();
        QVERIFY(frame);
        const xcb_window_t cover = session_.coverClientArea();
        std::this_thread::sleep_for(100ms);
        session_.uncover(cover);
        // Well within the pass, which still has seconds to go.
        QVERIFY2(session_.watch().waitForFrame(*frame, AnswerTime),
                 qPrintable(session_.saveScreenshot(PictureRect, "uncovered") + ": " +
                            session_.watch().describe()));
    }
};

QTEST_GUILESS_MAIN(WindowAnswersTest)
#include "tst_e2e_window_answers.moc"
