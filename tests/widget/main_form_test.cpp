/*
 * Tests MainForm through LoopDriver. It covers the fixed geometry of the window and display area,
 * the set-up that fills the frame table, and which frames passes show for scripted keys and mouse
 * input. It also checks the pause between passes on the driver's fake clock, how the program ends,
 * painting, and the layout under imposed window states and sizes. Each test builds its own driver,
 * so the form and clock start fresh. Data rows give the script as a map from pass number to input
 * tokens, and the frames expected from pass 1 on. Only
 * realDeadlineWakesAtItsTimeWhileEventsAreServed uses the real seams and clock.
 */
#include "loop_driver.h"
#include "pass_steps.h"

#include <QApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <optional>

using namespace std::chrono_literals;

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void windowAndDisplayArea();
    void setUpShowsFrameZeroWhileFillingTheTable();
    void noInputRunsForwardAtTheStartUpPace();
    void inputBetweenPasses_data();
    void inputBetweenPasses();
    void pace_data();
    void pace();
    void aBeatStandingStillRunsNoPassUntilInputComes();
    void quickPassesShowOneFrameARefresh_data();
    void quickPassesShowOneFrameARefresh();
    void realDeadlineWakesAtItsTimeWhileEventsAreServed();
    void ending_data();
    void ending();
    void firstActivationStartsTheLoopOnce();
    void showsFrameZeroBeforeTheFirstActivation();
    void largerStatesAreTurnedBack_data();
    void largerStatesAreTurnedBack();
    void onlyANewFrameIsPainted();
    void sunkenEdgeAroundAnUntouchedPicture_data();
    void sunkenEdgeAroundAnUntouchedPicture();
    void imposedSizeShowsThePictureWhole_data();
    void imposedSizeShowsThePictureWhole();
};

using Script = LoopDriver::Script;
using Frames = QList<int>;
// Needed so Script and nanoseconds can be test-data columns.
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(std::chrono::nanoseconds)

void MainFormTest::windowAndDisplayArea() {
    LoopDriver driver;
    MainForm& form = driver.form;
    // The caption's texts, each after the run of spaces that spreads them along the title bar.
    const QString title = form.windowTitle();
    // The regular expression pins every text and run of spaces; the size check gives a plainer
    // message when the total alone is off.
    QCOMPARE(title.size(), 120);
    const QRegularExpression segments(
        QStringLiteral("^ {4}Dremavik Pelvar {8}Quorvanel Flyer {8}Morvelune {21}"
                       "Use: \\./,\\+\\* mouse {13}ESC to Quit$"));
    QVERIFY2(segments.match(title).hasMatch(), qPrintable(title));
    // Equal minimum and maximum fix the size. 704 is the 700-pixel picture plus a 2-pixel edge on
    // each side, and 493 is the view the taller area is cut to.
    QCOMPARE(form.minimumSize(), QSize(704, 493));
    QCOMPARE(form.maximumSize(), QSize(704, 493));
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    QVERIFY2(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(128, 128)),
             qPrintable(QString::number(iconSizes.size())));

    DisplayArea& area = form.picture1();
    QCOMPARE(area.objectName(), QStringLiteral("Picture1"));
    // The area is taller than the form, and its contents are inset 2 pixels on every side by the
    // frame.
    QCOMPARE(area.geometry(), QRect(0, 0, 704, 768));
    QCOMPARE(area.contentsRect(), QRect(2, 2, 700, 764));
    QCOMPARE(area.frameShape(), QFrame::WinPanel);
    QCOMPARE(area.frameShadow(), QFrame::Sunken);
    // Before any activation the area shows holder 0.
    QCOMPARE(area.picture(), &form.holders()[0].picture);

    // Keys reach the area, where the driver posts them, and never the form itself.
    QCOMPARE(area.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form.focusPolicy(), Qt::NoFocus);
    // The area runs past the view's bottom edge: its parent shows the top rows only.
    QCOMPARE(form.findChildren<QWidget*>().size(), 2);
    QCOMPARE(area.parentWidget()->parentWidget(), &form);
    QCOMPARE(area.parentWidget()->geometry(), QRect(0, 0, 704, 493));

    // One holder per frame, named Image1 upward, each 700 by 490.
    for (int i = 0; i < FrameCount; ++i) {
        QCOMPARE(form.holders()[i].name, QStringLiteral("Image%1").arg(i + 1));
        QCOMPARE(form.holders()[i].picture.size(), QSize(700, 490));
    }
}

void MainFormTest::setUpShowsFrameZeroWhileFillingTheTable() {
    LoopDriver driver;
    driver.run(1);
    // A turn of Qt's event loop after each entry of the table from the second on.
    QVERIFY2(driver.setUpTurns >= FrameCount - 2, qPrintable(QString::number(driver.setUpTurns)));
    // Every set-up turn must still show frame 0: filling the table puts no other frame on show.
    QCOMPARE(driver.shownDuringSetUp, Frames(driver.setUpTurns, 0));
    for (int i = 0; i < FrameCount; ++i)
        QCOMPARE(driver.form.frames()[i], &driver.form.holders()[i].picture);
}

void MainFormTest::noInputRunsForwardAtTheStartUpPace() {
    LoopDriver driver;
    Frames expected;
    for (int pass = 1; pass <= 40; ++pass)
        expected << pass % FrameCount;

    QCOMPARE(driver.run(40), expected);
    for (qsizetype i = 1; i < driver.shownAt.size(); ++i)
        QCOMPARE(driver.shownAt[i] - driver.shownAt[i - 1], 1'000'001 * CountingStepLength);
    // Escape at the pass limit ends the program with status 0.
    QCOMPARE(driver.exitStatus, 0);
}

void MainFormTest::inputBetweenPasses_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<Frames>("shown");

    QTest::newRow("no input") << Script{} << Frames{1, 2, 3, 4, 5};
    // The pass that reads + moves two frames, from 2 to 4; the passes after it move one each.
    QTest::newRow("+ is read at the next pass") << Script{{2, "+"}} << Frames{1, 2, 4, 5, 6};
    // A repeated + in one pump counts as one.
    QTest::newRow("+ twice in one pump") << Script{{2, "+ +"}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow(", as +") << Script{{2, ","}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow("keypad + as +") << Script{{2, "kp+"}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow("+ then a letter") << Script{{2, "+ a"}} << Frames{1, 2, 4, 5, 6};
    // Read together, the . wins: the pass shows 3 and the beat stops.
    QTest::newRow("+ then . in one pump") << Script{{2, "+ ."}} << Frames{1, 2, 3};
    // Backward with a wrap: the reading pass moves two back, from 2 to 0, then 17 and 16 follow.
    QTest::newRow("- runs backward") << Script{{2, "-"}} << Frames{1, 2, 0, 17, 16};
    QTest::newRow("Shift makes no character") << Script{{2, "shift"}} << Frames{1, 2, 3, 4, 5};
    // Pass 5 shows 5 and the beat stops there. The extra passes inputBetweenPasses allows then
    // check that nothing more is shown.
    QTest::newRow(". in the start-up run steps and stops")
        << Script{{4, "."}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("* as .") << Script{{4, "*"}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("space as .") << Script{{4, "space"}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("/ in the start-up run steps back") << Script{{4, "/"}} << Frames{1, 2, 3, 4, 3};
    QTest::newRow(". after + stops on the frame on show")
        << Script{{2, "+"}, {4, "."}} << Frames{1, 2, 4, 5};
    QTest::newRow("/ after - stops on the frame on show")
        << Script{{2, "-"}, {4, "/"}} << Frames{1, 2, 0, 17};
    // While stopped, each input runs one pass: . steps forward, / steps back.
    QTest::newRow("steps when stopped")
        << Script{{2, "."}, {3, "."}, {4, "/"}, {5, "/"}} << Frames{1, 2, 3, 4, 3, 2};

    QTest::newRow("pointer mode entered while running after +") << Script{{1, "+"},
                                                                          {3, "click"},
                                                                          {5, "move:100,100"},
                                                                          {6, "move:100,120"},
                                                                          {7, "move:100,110"}}
                                                                << Frames{1, 3, 4, 5, 6, 7, 6};
    QTest::newRow("pointer mode entered in the start-up run")
        << Script{{2, "click"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4};
    QTest::newRow("leaving pointer mode resumes the saved direction")
        << Script{{1, "-"}, {2, "click"}, {3, "move:50,50"}, {4, "move:50,60"}, {5, "click"}}
        << Frames{1, 17, 16, 17, 16, 15, 14};
    QTest::newRow("a key then a click in one pump")
        << Script{{2, "+ click"}, {4, "move:50,50"}, {5, "click"}} << Frames{1, 2, 4, 5, 7, 8, 9};
    QTest::newRow("a click during the set-up")
        << Script{{0, "click"}, {3, "click"}} << Frames{1, 2, 3};
    // The edge is 2 pixels wide, so x 1 and 702 and y 1 lie on it. Moves there leave the run
    // going.
    QTest::newRow("moves over the border raise nothing")
        << Script{{2, "click"}, {3, "move:1,100 move:702,50 move:300,1"}} << Frames{1, 2, 3, 4, 5};
    // Clicks on the edge do not enter pointer mode, so the later move does not stop the beat.
    QTest::newRow("a click on the border is no click")
        << Script{{2, "click:1,200 click:300,1"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 5};
    // The window shows the area down to its row 492; the rest runs on below the window.
    QTest::newRow("a release on the last row the window shows is a click")
        << Script{{2, "press:300,300 release:300,492"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4};
    // Row 493 is the first row below the 704 by 493 view.
    QTest::newRow("a release just below the window is no click")
        << Script{{2, "press:300,300 release:300,493"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("a release far below the window is no click")
        << Script{{2, "press:300,300 release:300,600"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 5};
    // Read at pass 4, only the move to 200 counts, taking the frame back to 2.
    QTest::newRow("moves within one pump: the last decides")
        << Script{{2, "click"}, {3, "move:50,300 move:50,200"}} << Frames{1, 2, 3, 2};
}

void MainFormTest::inputBetweenPasses() {
    QFETCH(Script, script);
    QFETCH(Frames, shown);
    // A beat that stands still shows nothing more, however many passes are let run.
    LoopDriver driver;
    // Runs two passes beyond the expected list but compares only the listed frames; the extra
    // passes expose a beat that should stand still but does not.
    QCOMPARE(driver.run(static_cast<int>(shown.size()) + 2, script).mid(0, shown.size()), shown);
    const MotionState& m = driver.form.motion();
    if (beatStandsStill(m))
        QCOMPARE(driver.shown.size(), shown.size());
    // Forward and Reverse are never both 1, whatever the input.
    QVERIFY(!(m.Forward == 1 && m.Reverse == 1));
}

void MainFormTest::pace_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<qint64>("steps");

    // Pixel (352, 247) of the widget is (350, 245) of the picture.
    const qint64 middle = countingSteps(2136.0391f);
    QTest::newRow("start-up") << Script{} << qint64{1000001};
    QTest::newRow("middle of the picture") << Script{{2, "move:352,247"}} << middle;
    // The picture's top-left pixel gives a pause of a single step.
    QTest::newRow("top-left corner") << Script{{2, "move:2,2"}} << qint64{1};
    // A move during set-up is overwritten by the start-up pace.
    QTest::newRow("set during the set-up, then overwritten")
        << Script{{0, "move:352,247"}} << qint64{1000001};
    // A move in pointer mode stops the beat; a run key sets it going again at that pace.
    QTest::newRow("pointer mode") << Script{{2, "click"}, {3, "move:352,247 +"}} << qint64{10001};
    QTest::newRow("two clicks keep the pace")
        << Script{{2, "move:352,247"}, {3, "click click"}} << middle;
    QTest::newRow("leaving pointer mode keeps its pace")
        << Script{{2, "click"}, {3, "move:50,50 click"}} << qint64{10001};
    // Dragging above the area counts no steps, but the pause still lasts one step.
    QTest::newRow("dragged above the area: no counting, still a pump a pass")
        << Script{{2, "drag:100,-10"}} << qint64{0};
}

void MainFormTest::pace() {
    QFETCH(Script, script);
    QFETCH(qint64, steps);
    LoopDriver driver;
    driver.run(6, script);
    QCOMPARE(countingSteps(driver.form.motion().DelayCount), steps);
    // The last two passes shown, a pause apart; a pause of no counting steps goes as one.
    const qsizetype last = driver.shownAt.size() - 1;
    // A run of 0 steps still takes max(0, 1) = 1 step length on the clock.
    QCOMPARE(driver.shownAt[last] - driver.shownAt[last - 1],
             std::max<qint64>(steps, 1) * CountingStepLength);
}

void MainFormTest::aBeatStandingStillRunsNoPassUntilInputComes() {
    LoopDriver driver;
    // "." stops the beat at pass 3; "+", meant for pass 4, comes only 10 s into the wait that
    // follows, and the pass that reads it runs from then on.
    QCOMPARE(driver.run(6, {{2, "."}, {4, "+"}}), Frames({1, 2, 3, 5, 6, 7}));
    // Six passes ran; the pass that read + skipped frame 4.
    QCOMPARE(driver.form.loop().passes(), 6);
    // Exactly the 10 s jump turn() makes before posting input to end a wait.
    QCOMPARE(driver.shownAt[3] - driver.shownAt[2], 10s);
    // After that, the start-up pace resumes.
    QCOMPARE(driver.shownAt[4] - driver.shownAt[3], 1'000'001 * CountingStepLength);
}

void MainFormTest::quickPassesShowOneFrameARefresh_data() {
    QTest::addColumn<std::chrono::nanoseconds>("wakeLate");
    QTest::newRow("woken on time") << std::chrono::nanoseconds{};
    // Late wakeups, as on a busy machine, do not add up: the frames keep the screen's rate.
    QTest::newRow("woken 3 ms late") << std::chrono::nanoseconds(3ms);
}

void MainFormTest::quickPassesShowOneFrameARefresh() {
    // At the top-left corner a pass lasts a counting step: some 5,500 of them a refresh.
    constexpr std::chrono::nanoseconds Refresh{16'666'667};
    LoopDriver driver(Refresh);
    QFETCH(std::chrono::nanoseconds, wakeLate);
    driver.wakeLate = wakeLate;
    // At about 5,500 passes a refresh, 100,000 passes give about 18 refreshes, hence the check for
    // at least 15 frames.
    driver.run(100'000, {{2, "move:2,2"}});
    QVERIFY2(driver.shown.size() >= 15, qPrintable(QString::number(driver.shown.size())));
    // Starts at 3 so that gaps from before the move at pass 2 are skipped. Each gap must fall
    // between one refresh and one refresh plus a step, and neighbouring frames must differ.
    for (qsizetype i = 3; i < driver.shownAt.size(); ++i) {
        QVERIFY(driver.shownAt[i] - driver.shownAt[i - 1] >= Refresh);
        QVERIFY(driver.shownAt[i] - driver.shownAt[i - 1] < Refresh + CountingStepLength);
        QVERIFY(driver.shown[i] != driver.shown[i - 1]);
    }
}

void MainFormTest::realDeadlineWakesAtItsTimeWhileEventsAreServed() {
    // What the window system sends meanwhile (a close, an expose, a configure) is handled as it
    // comes; the deadline wakes the event loop once its time has passed, and only the time last
    // armed counts.
    const LoopSeams seams = realLoopSeams();
    QEventLoop loop;
    int reached = 0;
    std::optional<FrameLoop::Time> reachedAt;
    const std::unique_ptr<Deadline> deadline = seams.makeDeadline([&] {
        ++reached;
        reachedAt = seams.now();
        loop.quit();
    });
    std::optional<FrameLoop::Time> handledAt;
    QObject target;
    // Fires during the wait, well before the deadline.
    QTimer::singleShot(5ms, &target, [&] { handledAt = seams.now(); });
    const FrameLoop::Time start = seams.now();
    deadline->arm(start + 20ms);
    deadline->arm(std::nullopt);
    // Arming twice, clearing, then arming again must give one wake at the last time only.
    deadline->arm(start + 300ms);
    loop.exec();
    QCOMPARE(reached, 1);
    // The wake never comes before its time.
    QVERIFY(*reachedAt >= start + 300ms);
    QVERIFY(handledAt && *handledAt < start + 300ms);
}

void MainFormTest::ending_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<Frames>("shown");
    QTest::addColumn<int>("mouseMode");

    // The pending + is never read: Escape ends the program first.
    QTest::newRow("Escape with a command pending") << Script{{3, "+ esc"}} << Frames{1, 2, 3} << 0;
    // The click inside the double-click entered pointer mode before the program ended.
    QTest::newRow("double-click after its click") << Script{{3, "dclick"}} << Frames{1, 2, 3} << 1;
    QTest::newRow("window closed") << Script{{3, "close"}} << Frames{1, 2, 3} << 0;
    // With nothing shown, the loop never started.
    QTest::newRow("Escape during the set-up") << Script{{0, "esc"}} << Frames{} << 0;
    QTest::newRow("double-click during the set-up") << Script{{0, "dclick"}} << Frames{} << 1;
    // A double-click on the edge neither ends the program nor enters pointer mode.
    QTest::newRow("Escape after a double-click on the border")
        << Script{{3, "dclick:702,100"}, {4, "esc"}} << Frames{1, 2, 3, 4} << 0;
}

void MainFormTest::ending() {
    QFETCH(Script, script);
    QFETCH(Frames, shown);
    QFETCH(int, mouseMode);
    LoopDriver driver;
    QCOMPARE(driver.run(10, script), shown);
    QCOMPARE(driver.exitStatus, 0);
    QCOMPARE(driver.form.motion().MouseMode, mouseMode);
    // The loop counts as started exactly when a frame was shown.
    QCOMPARE(driver.form.loop().started(), !shown.isEmpty());
}

void MainFormTest::firstActivationStartsTheLoopOnce() {
    LoopDriver driver;
    driver.passLimit = 2;
    // Here the platform's activation of the shown window starts the loop, not OnActivate. exec()
    // posts no script, and passLimit ends the run after pass 2.
    driver.window.topLevel().show();
    driver.exec();
    QCOMPARE(driver.exitStatus, 0);
    // At the first set-up turn the area already holds the focus.
    QCOMPARE(driver.focusAtFirstTurn, &driver.form.picture1());
    QCOMPARE(driver.shown, Frames({1, 2}));

    const int setUpTurns = driver.setUpTurns;
    QEvent activate(QEvent::WindowActivate);
    // A second activation adds no set-up turns and runs no pass.
    QApplication::sendEvent(&driver.form, &activate);
    QCoreApplication::processEvents();
    QCOMPARE(driver.setUpTurns, setUpTurns);
    QCOMPARE(driver.form.loop().passes(), 2);
}

void MainFormTest::showsFrameZeroBeforeTheFirstActivation() {
    // What the window paints when it is first exposed, before anything has activated it.
    LoopDriver driver;
    const QImage painted = driver.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // No set-up turn has run, so nothing has activated the form.
    QCOMPARE(driver.setUpTurns, 0);
    const QImage frame0 = driver.form.holders()[0].picture.convertToFormat(QImage::Format_RGB32);
    // The picture is drawn at the contents' top-left, (2, 2).
    QCOMPARE(painted.copy(QRect(QPoint(2, 2), QSize(700, 490))), frame0);
}

void MainFormTest::largerStatesAreTurnedBack_data() {
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximized") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

void MainFormTest::largerStatesAreTurnedBack() {
    QFETCH(Qt::WindowState, state);
    LoopDriver driver;
    MainForm& form = driver.form;
    // Showing without activating keeps the loop from starting.
    form.setAttribute(Qt::WA_ShowWithoutActivating);
    driver.window.topLevel().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // As a window manager or a compositor imposes it.
    form.windowHandle()->setWindowStates(state);
    // The form turns the imposed state back to normal and keeps its fixed size.
    QTRY_COMPARE(form.windowHandle()->windowStates(), Qt::WindowNoState);
    QCOMPARE(form.windowState(), Qt::WindowNoState);
    QTRY_COMPARE(form.size(), QSize(704, 493));
    QCOMPARE(form.minimumSize(), QSize(704, 493));
    QCOMPARE(form.maximumSize(), QSize(704, 493));
    QCOMPARE(form.picture1().geometry(), QRect(0, 0, 704, 768));
}

void MainFormTest::onlyANewFrameIsPainted() {
    LoopDriver driver;
    driver.window.topLevel().show();
    // Shown and exposed first, so the paints counted come from passes alone.
    QVERIFY(QTest::qWaitForWindowExposed(&driver.form));
    // A frame painted a pass, and nothing while the beat stands still.
    QCOMPARE(driver.run(6, {{3, "."}}), Frames({1, 2, 3, 4}));
    // Four frames give four paints.
    QCOMPARE(driver.paints, 4);
}

void MainFormTest::sunkenEdgeAroundAnUntouchedPicture_data() {
    QTest::addColumn<QRect>("line"); // in the display area's own pixels
    QTest::addColumn<QColor>("colour");

    // The area is 704 × 768: each side has an outer line and an inner one. Where two lines meet
    // at a corner, the lighter lines of the bottom and right run to the end.
    using Edge = DisplayArea::SunkenEdge;
    const QColor outerTopLeft(Edge::OuterTopLeft);
    const QColor innerTopLeft(Edge::InnerTopLeft);
    const QColor outerBottomRight(Edge::OuterBottomRight);
    const QColor innerBottomRight(Edge::InnerBottomRight);
    QTest::newRow("outer top") << QRect(0, 0, 703, 1) << outerTopLeft;
    QTest::newRow("outer left") << QRect(0, 0, 1, 767) << outerTopLeft;
    QTest::newRow("inner top") << QRect(1, 1, 701, 1) << innerTopLeft;
    QTest::newRow("inner left") << QRect(1, 1, 1, 765) << innerTopLeft;
    QTest::newRow("outer right") << QRect(703, 0, 1, 768) << outerBottomRight;
    QTest::newRow("outer bottom") << QRect(0, 767, 704, 1) << outerBottomRight;
    QTest::newRow("inner right") << QRect(702, 1, 1, 766) << innerBottomRight;
    QTest::newRow("inner bottom") << QRect(1, 766, 702, 1) << innerBottomRight;
}

void MainFormTest::sunkenEdgeAroundAnUntouchedPicture() {
    QFETCH(QRect, line);
    QFETCH(QColor, colour);
    LoopDriver driver;
    QCOMPARE(driver.run(1), Frames{1});
    DisplayArea& area = driver.form.picture1();
    // The grab covers the whole 704 by 768 area, including the rows below the window.
    const QImage drawn = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(704, 768));

    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            QVERIFY2(drawn.pixelColor(x, y) == colour,
                     qPrintable(QStringLiteral("(%1, %2) is %3")
                                    .arg(x)
                                    .arg(y)
                                    .arg(drawn.pixelColor(x, y).name())));
    // Inside the edge the picture is drawn pixel for pixel, the background below it.
    const QImage& picture = driver.form.holders()[1].picture;
    QCOMPARE(drawn.copy(QRect(QPoint(2, 2), picture.size())),
             picture.convertToFormat(QImage::Format_RGB32));
    // 764 content rows minus the picture's 490 leaves 274 rows of background.
    QImage background(700, 764 - picture.height(), QImage::Format_RGB32);
    background.fill(area.palette().window().color());
    QCOMPARE(drawn.copy(QRect(2, 2 + picture.height(), 700, background.height())), background);
}

void MainFormTest::imposedSizeShowsThePictureWhole_data() {
    QTest::addColumn<QSize>("size"); // imposed on the form
    QTest::addColumn<QRect>("view"); // where the view lies in it
    // The view keeps 704 by 493 and is centred: (1396 - 704) / 2 = 346 across, and (842 - 493) / 2
    // gives 174 down.
    QTest::newRow("larger: centred") << QSize(1396, 842) << QRect(346, 174, 704, 493);
    // Shrunk to 696 wide with the same proportions, it is 487 high and (842 - 487) / 2 gives 177
    // down.
    QTest::newRow("narrower: shrunk") << QSize(696, 842) << QRect(0, 177, 696, 487);
    // Shrunk to 418 high, it is 597 wide and (900 - 597) / 2 gives 151 across.
    QTest::newRow("lower: shrunk") << QSize(900, 418) << QRect(151, 0, 597, 418);
}

void MainFormTest::imposedSizeShowsThePictureWhole() {
    QFETCH(QSize, size);
    QFETCH(QRect, view);
    // As a tiling compositor imposes a size on the program's frame.
    LoopDriver driver(WindowSystem::Wayland);
    MainForm& form = driver.form;
    QWidget& frame = driver.window.topLevel();
    frame.setAttribute(Qt::WA_ShowWithoutActivating);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The frame's decorations are added, so the form itself receives `size`.
    frame.resize(size + (frame.size() - form.size()));
    QTRY_COMPARE(form.size(), size);
    // The pointer at the bottom-right pixel of the picture as shown: as slow as at the
    // picture's own bottom-right corner.
    const QSize shown = view.size() - QSize(4, 3);
    const QString corner =
        QStringLiteral("move:%1,%2").arg(shown.width() + 1).arg(shown.height() + 1);
    QCOMPARE(driver.run(3, {{2, corner}}), Frames({1, 2, 3}));
    LoopDriver ownSize;
    ownSize.run(3, {{2, "move:701,491"}});
    // The same delay as at the fixed window's corner: the shown position is mapped back onto the
    // picture.
    QCOMPARE(driver.form.motion().DelayCount, ownSize.form.motion().DelayCount);

    const QImage drawn = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = form.palette().window().color();
    // Everything outside the view is the window's fill colour.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (!view.contains(x, y) && drawn.pixelColor(x, y) != fill)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3")
                                     .arg(x)
                                     .arg(y)
                                     .arg(drawn.pixelColor(x, y).name())));
    // The view is the fixed window's, with the picture whole inside its edge: resampled where
    // it is shrunk.
    const QImage own = ownSize.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& picture = form.holders()[3].picture;
    const QImage expected =
        shown == picture.size()
            ? own.copy(QRect(QPoint(0, 0), view.size()))
            : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
    const QRect compared =
        shown == picture.size() ? view : QRect(view.topLeft() + QPoint(2, 2), shown);
    QCOMPARE(drawn.copy(compared), expected);
    // The view's top-left pixel is the outer edge.
    QCOMPARE(drawn.pixelColor(view.topLeft()), QColor(DisplayArea::SunkenEdge::OuterTopLeft));
    QCOMPARE(drawn.pixelColor(view.bottomRight() - QPoint(0, 1)),
             QColor(DisplayArea::SunkenEdge::OuterBottomRight));
}

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
