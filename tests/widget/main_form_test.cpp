#include "pass_steps.h"
#include "loop_driver.h"
#include "real_loop_seams.h"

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
    void initTestCase();
    void windowAndDisplayArea();
    void setUpShowsFrameZeroWhileFillingTheTable();
    void noInputRunsForwardAtTheStartUpPace();
    void inputBetweenPasses_data();
    void inputBetweenPasses();
    void pace_data();
    void pace();
    void waitsForInputWhileTheBeatStandsStill_data();
    void waitsForInputWhileTheBeatStandsStill();
    void inputInsideGroupedPasses_data();
    void inputInsideGroupedPasses();
    void realPauseServesEventsAsTheyCome();
    void realPauseEndsWithThePassInWhichInputCame();
    void realWaitReturnsOnceAnEventIsHandled();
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
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(std::chrono::nanoseconds)

void MainFormTest::initTestCase() {
    prepareForFrameLoop();
}

void MainFormTest::windowAndDisplayArea() {
    LoopDriver driver;
    MainForm& form = driver.form;
    // The caption's texts, each after the run of spaces that spreads them along the title bar.
    const QString title = form.windowTitle();
    QCOMPARE(title.size(), 120);
    const QRegularExpression segments(
        QStringLiteral("^ {4}Dremavik Pelvar {8}Quorvanel Flyer {8}Morvelune {21}"
                       "Use: \\./,\\+\\* mouse {13}ESC to Quit$"));
    QVERIFY2(segments.match(title).hasMatch(), qPrintable(title));
    QCOMPARE(form.minimumSize(), QSize(704, 493));
    QCOMPARE(form.maximumSize(), QSize(704, 493));
    const QList<QSize> iconSizes = form.windowIcon().availableSizes();
    QVERIFY2(iconSizes.contains(QSize(16, 16)) && iconSizes.contains(QSize(128, 128)),
             qPrintable(QString::number(iconSizes.size())));

    DisplayArea& area = form.picture1();
    QCOMPARE(area.objectName(), QStringLiteral("Picture1"));
    QCOMPARE(area.geometry(), QRect(0, 0, 704, 768));
    QCOMPARE(area.contentsRect(), QRect(2, 2, 700, 764));
    QCOMPARE(area.frameShape(), QFrame::WinPanel);
    QCOMPARE(area.frameShadow(), QFrame::Sunken);
    QCOMPARE(area.picture(), &form.holders()[0].picture);

    QCOMPARE(area.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(form.focusPolicy(), Qt::NoFocus);
    // The area runs past the view's bottom edge: its parent shows the top rows only.
    QCOMPARE(form.findChildren<QWidget*>().size(), 2);
    QCOMPARE(area.parentWidget()->parentWidget(), &form);
    QCOMPARE(area.parentWidget()->geometry(), QRect(0, 0, 704, 493));

    for (int i = 0; i < FrameCount; ++i) {
        QCOMPARE(form.holders()[i].name, QStringLiteral("Image%1").arg(i + 1));
        QCOMPARE(form.holders()[i].picture.size(), QSize(700, 490));
    }
}

void MainFormTest::setUpShowsFrameZeroWhileFillingTheTable() {
    LoopDriver driver;
    driver.run(1);

    QCOMPARE(driver.setUpPumps, 17);
    QCOMPARE(driver.shownDuringSetUp, Frames(17, 0));
    Frames filled;
    for (int entries = 2; entries <= FrameCount; ++entries)
        filled << entries;
    QCOMPARE(driver.framesFilledAtPump, filled);
    for (int i = 0; i < FrameCount; ++i)
        QCOMPARE(driver.form.frames()[i], &driver.form.holders()[i].picture);
}

void MainFormTest::noInputRunsForwardAtTheStartUpPace() {
    LoopDriver driver;
    Frames expected;
    for (int pass = 1; pass <= 40; ++pass)
        expected << pass % FrameCount;

    QCOMPARE(driver.run(40), expected);
    QCOMPARE(driver.pauses, QList<qint64>(40, 1000001));
    QCOMPARE(driver.exitStatus, 0);
}

void MainFormTest::inputBetweenPasses_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<Frames>("shown");

    QTest::newRow("no input") << Script{} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("+ is read at the next pass") << Script{{2, "+"}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow("+ twice in one pump") << Script{{2, "+ +"}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow(", as +") << Script{{2, ","}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow("keypad + as +") << Script{{2, "kp+"}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow("+ then a letter") << Script{{2, "+ a"}} << Frames{1, 2, 4, 5, 6};
    QTest::newRow("+ then . in one pump") << Script{{2, "+ ."}} << Frames{1, 2, 3, 3, 3};
    QTest::newRow("- runs backward") << Script{{2, "-"}} << Frames{1, 2, 0, 17, 16};
    QTest::newRow("Shift makes no character") << Script{{2, "shift"}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow(". in the start-up run steps and stops")
        << Script{{4, "."}} << Frames{1, 2, 3, 4, 5, 5, 5};
    QTest::newRow("* as .") << Script{{4, "*"}} << Frames{1, 2, 3, 4, 5, 5, 5};
    QTest::newRow("space as .") << Script{{4, "space"}} << Frames{1, 2, 3, 4, 5, 5, 5};
    QTest::newRow("/ in the start-up run steps back")
        << Script{{4, "/"}} << Frames{1, 2, 3, 4, 3, 3, 3};
    QTest::newRow(". after + stops on the frame on show")
        << Script{{2, "+"}, {4, "."}} << Frames{1, 2, 4, 5, 5, 5};
    QTest::newRow("/ after - stops on the frame on show")
        << Script{{2, "-"}, {4, "/"}} << Frames{1, 2, 0, 17, 17, 17};
    QTest::newRow("steps when stopped")
        << Script{{2, "."}, {3, "."}, {4, "/"}, {5, "/"}} << Frames{1, 2, 3, 4, 3, 2, 2};

    QTest::newRow("pointer mode entered while running after +")
        << Script{{1, "+"},
                  {3, "click"},
                  {5, "move:100,100"},
                  {6, "move:100,120"},
                  {7, "move:100,110"}}
        << Frames{1, 3, 4, 5, 6, 6, 7, 6, 6};
    QTest::newRow("pointer mode entered in the start-up run")
        << Script{{2, "click"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 4};
    QTest::newRow("leaving pointer mode resumes the saved direction")
        << Script{{1, "-"}, {2, "click"}, {3, "move:50,50"}, {4, "move:50,60"}, {5, "click"}}
        << Frames{1, 17, 16, 16, 17, 16, 15, 14};
    QTest::newRow("a key then a click in one pump")
        << Script{{2, "+ click"}, {4, "move:50,50"}, {5, "click"}}
        << Frames{1, 2, 4, 5, 5, 7, 8, 9};
    QTest::newRow("a click during the set-up")
        << Script{{0, "click"}, {3, "click"}} << Frames{1, 2, 3, 3, 3, 3};
    QTest::newRow("moves over the border raise nothing")
        << Script{{2, "click"}, {3, "move:1,100 move:702,50 move:300,1"}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("a click on the border is no click")
        << Script{{2, "click:1,200 click:300,1"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 5};
    // The window shows the area down to its row 492; the rest runs on below the window.
    QTest::newRow("a release on the last row the window shows is a click")
        << Script{{2, "press:300,300 release:300,492"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 4};
    QTest::newRow("a release just below the window is no click")
        << Script{{2, "press:300,300 release:300,493"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("a release far below the window is no click")
        << Script{{2, "press:300,300 release:300,600"}, {3, "move:50,50"}} << Frames{1, 2, 3, 4, 5};
    QTest::newRow("moves within one pump: the last decides")
        << Script{{2, "click"}, {3, "move:50,300 move:50,200"}} << Frames{1, 2, 3, 2, 2};
}

void MainFormTest::inputBetweenPasses() {
    QFETCH(Script, script);
    QFETCH(Frames, shown);
    // Input that arrives during a pause, which handles the window system's events, acts at the
    // same pass as input that arrives after it.
    for (const bool duringPause : {true, false}) {
        LoopDriver driver;
        driver.inputDuringPause = duringPause;
        QCOMPARE(driver.run(static_cast<int>(shown.size()), script), shown);
        const MotionState& m = driver.form.motion();
        QVERIFY(!(m.Forward == 1 && m.Reverse == 1));
        QCOMPARE(driver.motionChangedInPause, QList<int>());
    }
}

void MainFormTest::pace_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<qint64>("steps");

    // Pixel (352, 247) of the widget is (350, 245) of the picture.
    const qint64 middle = countingSteps(2136.0391f);
    QTest::newRow("start-up") << Script{} << qint64{1000001};
    QTest::newRow("middle of the picture") << Script{{2, "move:352,247"}} << middle;
    QTest::newRow("top-left corner") << Script{{2, "move:2,2"}} << qint64{1};
    QTest::newRow("set during the set-up, then overwritten")
        << Script{{0, "move:352,247"}} << qint64{1000001};
    // A move in pointer mode stops the beat; a run key sets it going again at that pace.
    QTest::newRow("pointer mode") << Script{{2, "click"}, {3, "move:352,247 +"}} << qint64{10001};
    QTest::newRow("two clicks keep the pace")
        << Script{{2, "move:352,247"}, {3, "click click"}} << middle;
    QTest::newRow("leaving pointer mode keeps its pace")
        << Script{{2, "click"}, {3, "move:50,50 click"}} << qint64{10001};
    QTest::newRow("dragged above the area: no counting, still a pump a pass")
        << Script{{2, "drag:100,-10"}} << qint64{0};
}

void MainFormTest::pace() {
    QFETCH(Script, script);
    QFETCH(qint64, steps);
    LoopDriver driver;
    driver.run(6, script);
    QCOMPARE(driver.shown.size(), 6);
    QCOMPARE(driver.pauses.last(), steps);
}

void MainFormTest::waitsForInputWhileTheBeatStandsStill_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<Frames>("shown");
    QTest::addColumn<QList<int>>("waits");

    QTest::newRow("from the stop on; + is read at the next pass")
        << Script{{2, "."}, {4, "+"}} << Frames{1, 2, 3, 3, 5, 6} << QList<int>{3, 4};
    QTest::newRow("a stop while running backward; - is read at the next pass")
        << Script{{1, "-"}, {3, "/"}, {5, "-"}} << Frames{1, 17, 16, 16, 16, 14, 13}
        << QList<int>{4, 5};
    QTest::newRow("a step when stopped is read at the next pass")
        << Script{{1, "."}, {3, "/"}} << Frames{1, 2, 2, 1, 1} << QList<int>{2, 3, 4, 5};
    QTest::newRow("pointer mode: each move steps at the next pass")
        << Script{{2, "click"}, {3, "move:50,50"}, {5, "move:50,60"}} << Frames{1, 2, 3, 4, 4, 5}
        << QList<int>{4, 5, 6};
    QTest::newRow("leaving pointer mode restores a running beat")
        << Script{{1, "+"}, {2, "click"}, {3, "move:50,50"}, {4, "click"}}
        << Frames{1, 3, 4, 4, 5, 6} << QList<int>{4};
    QTest::newRow("leaving pointer mode restores a stop")
        << Script{{0, "click"}, {3, "click"}} << Frames{1, 2, 3, 3, 3} << QList<int>{4, 5};
}

void MainFormTest::waitsForInputWhileTheBeatStandsStill() {
    QFETCH(Script, script);
    QFETCH(Frames, shown);
    QFETCH(QList<int>, waits);
    // Input that comes during the pause is handed on at its end, and the loop then pumps
    // instead of waiting: here it comes while the loop waits.
    LoopDriver driver;
    driver.inputDuringPause = false;
    QCOMPARE(driver.run(static_cast<int>(shown.size()), script), shown);
    QCOMPARE(driver.waits, waits);
    // Every pass pauses; one that leaves the beat standing still then waits instead of pumping.
    QCOMPARE(driver.pauses.size(), shown.size());
}

void MainFormTest::inputInsideGroupedPasses_data() {
    QTest::addColumn<std::chrono::nanoseconds>("refresh");
    QTest::addColumn<Script>("script");

    // The pointer at widget pixel (102, 42) makes passes of 101 counting steps, 55 of them to a
    // 60 Hz refresh, 110 to a 30 Hz one; the script counts passes, not drawn frames.
    const std::chrono::nanoseconds at60Hz{16'666'667};
    const std::chrono::nanoseconds at30Hz{33'333'333};
    QTest::newRow("a stop in the start-up run")
        << at60Hz << Script{{2, "move:102,42"}, {20, "."}, {40, "."}};
    QTest::newRow("+ and . in two passes of one drawn frame")
        << at60Hz << Script{{2, "move:102,42"}, {10, "+"}, {13, "."}, {30, "-"}, {31, "/"}};
    QTest::newRow("- then + a pass apart, then /")
        << at60Hz << Script{{2, "move:102,42"}, {60, "-"}, {61, "+"}, {100, "/"}};
    QTest::newRow("the pace changed inside a drawn frame")
        << at60Hz << Script{{2, "move:102,42"}, {5, "move:302,42"}, {7, "move:102,42"}};
    QTest::newRow("pointer mode entered and left while running")
        << at30Hz << Script{{2, "move:102,42 +"}, {7, "click"}, {9, "move:102,50"}, {12, "click"}};
}

void MainFormTest::inputInsideGroupedPasses() {
    QFETCH(std::chrono::nanoseconds, refresh);
    QFETCH(Script, script);
    constexpr int Passes = 150;
    // Where the screen shows one frame for many passes, input that comes during their pause is
    // handed on at the pump of the pass in which it came, as with a pass drawn at a time.
    LoopDriver single;
    single.run(Passes, script);
    LoopDriver grouped(refresh);
    grouped.run(Passes, script);
    QVERIFY2(grouped.pauseEndedEarly.contains(true),
             "no input came inside the passes of a drawn frame");

    QMap<int, MotionState> singleAfter;
    for (const auto& [pass, motion] : single.afterPump)
        singleAfter.insert(pass, motion);
    for (const auto& [pass, motion] : grouped.afterPump)
        QVERIFY2(singleAfter.value(pass) == motion,
                 qPrintable(QStringLiteral("after the pump of pass %1: frame %2 grouped, %3 single")
                                .arg(pass)
                                .arg(motion.FrameIndex)
                                .arg(singleAfter.value(pass).FrameIndex)));
    QCOMPARE(grouped.form.motion(), single.form.motion());
    // A drawn frame stands for the passes up to the pump that follows it: unless input ended
    // them early, it is the frame single passes show at the last of them.
    for (qsizetype i = 0; i < grouped.shown.size(); ++i) {
        if (grouped.pauseEndedEarly.at(i))
            continue;
        const int lastPass = grouped.afterPump.at(i).first;
        QCOMPARE(grouped.shown.at(i), single.shown.at(lastPass - 1));
    }
}

void MainFormTest::realPauseServesEventsAsTheyCome() {
    // What the window system sends during a pause (a close, an expose, a configure) is handled
    // as it comes, long before the pause of 300 ms ends, not at its end or at the pump after it.
    using Clock = std::chrono::steady_clock;
    QObject target;
    std::optional<Clock::time_point> handledAt;
    QTimer::singleShot(5ms, &target, [&] { handledAt = Clock::now(); });
    const Clock::time_point start = Clock::now();
    QCOMPARE(realLoopSeams().pause(100'000, 1, [] { return false; }), 1);
    const Clock::time_point end = Clock::now();
    QVERIFY(handledAt);
    QVERIFY2(end - *handledAt > 150ms, "the event waited for the pause's end");
    QVERIFY(end - start >= 300ms);
}

void MainFormTest::realPauseEndsWithThePassInWhichInputCame() {
    // 100 passes of 3 ms; input comes about 20 ms in, during the seventh.
    using Clock = std::chrono::steady_clock;
    QObject target;
    bool inputCame = false;
    QTimer::singleShot(20ms, &target, [&] { inputCame = true; });
    const Clock::time_point start = Clock::now();
    const std::int64_t paused = realLoopSeams().pause(1000, 100, [&] { return inputCame; });
    const Clock::time_point end = Clock::now();
    QVERIFY(inputCame);
    QVERIFY2(paused >= 6 && paused < 100, qPrintable(QString::number(paused)));
    QVERIFY(end - start >= paused * 3ms);
}

void MainFormTest::realWaitReturnsOnceAnEventIsHandled() {
    // Nothing is pending when the wait begins: it must block until the timer's event comes.
    QObject target;
    bool handled = false;
    QTimer::singleShot(20ms, &target, [&] { handled = true; });
    realLoopSeams().waitForEvents();
    QVERIFY(handled);
}

void MainFormTest::ending_data() {
    QTest::addColumn<Script>("script");
    QTest::addColumn<Frames>("shown");
    QTest::addColumn<int>("mouseMode");

    QTest::newRow("Escape with a command pending") << Script{{3, "+ esc"}} << Frames{1, 2, 3} << 0;
    QTest::newRow("double-click after its click") << Script{{3, "dclick"}} << Frames{1, 2, 3} << 1;
    QTest::newRow("window closed") << Script{{3, "close"}} << Frames{1, 2, 3} << 0;
    QTest::newRow("Escape during the set-up") << Script{{0, "esc"}} << Frames{} << 0;
    QTest::newRow("double-click during the set-up") << Script{{0, "dclick"}} << Frames{} << 1;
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
    if (shown.isEmpty())
        QCOMPARE(driver.setUpPumps, 1);
}

void MainFormTest::firstActivationStartsTheLoopOnce() {
    LoopDriver driver;
    driver.passLimit = 2;
    driver.window.topLevel().show();
    QVERIFY(QTest::qWaitFor([&] { return driver.exitStatus.has_value(); }));
    QCOMPARE(driver.focusAtFirstPump, &driver.form.picture1());
    QCOMPARE(driver.shown, Frames({1, 2}));

    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&driver.form, &activate);
    QCoreApplication::processEvents();
    QCOMPARE(driver.setUpPumps, 17);
    QCOMPARE(driver.shown.size(), 2);
}

void MainFormTest::showsFrameZeroBeforeTheFirstActivation() {
    // What the window paints when it is first exposed, before anything has activated it.
    LoopDriver driver;
    const QImage painted = driver.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(driver.setUpPumps, 0);
    const QImage frame0 = driver.form.holders()[0].picture.convertToFormat(QImage::Format_RGB32);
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
    form.setAttribute(Qt::WA_ShowWithoutActivating);
    driver.window.topLevel().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // As a window manager or a compositor imposes it.
    form.windowHandle()->setWindowStates(state);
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
    QVERIFY(QTest::qWaitForWindowExposed(&driver.form));
    QCOMPARE(driver.run(6, {{3, "."}}), Frames({1, 2, 3, 4, 4, 4}));
    QCOMPARE(driver.paints.mid(1), QList<int>({1, 1, 1, 0, 0}));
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
    QImage background(700, 764 - picture.height(), QImage::Format_RGB32);
    background.fill(area.palette().window().color());
    QCOMPARE(drawn.copy(QRect(2, 2 + picture.height(), 700, background.height())), background);
}

void MainFormTest::imposedSizeShowsThePictureWhole_data() {
    QTest::addColumn<QSize>("size"); // imposed on the form
    QTest::addColumn<QRect>("view"); // where the view lies in it
    QTest::newRow("larger: centred") << QSize(1396, 842) << QRect(346, 174, 704, 493);
    QTest::newRow("narrower: shrunk") << QSize(696, 842) << QRect(0, 177, 696, 487);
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
    frame.resize(size + (frame.size() - form.size()));
    QTRY_COMPARE(form.size(), size);
    // The pointer at the bottom-right pixel of the picture as shown: as slow as at the
    // picture's own bottom-right corner.
    const QSize shown = view.size() - QSize(4, 3);
    const QString corner = QStringLiteral("move:%1,%2").arg(shown.width() + 1).arg(shown.height() + 1);
    QCOMPARE(driver.run(3, {{2, corner}}), Frames({1, 2, 3}));
    LoopDriver ownSize;
    ownSize.run(3, {{2, "move:701,491"}});
    QCOMPARE(driver.pauses.last(), ownSize.pauses.last());

    const QImage drawn = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = form.palette().window().color();
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (!view.contains(x, y) && drawn.pixelColor(x, y) != fill)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(
                    drawn.pixelColor(x, y).name())));
    // The view is the fixed window's, with the picture whole inside its edge: resampled where
    // it is shrunk.
    const QImage own = ownSize.form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& picture = form.holders()[3].picture;
    const QImage expected =
        shown == picture.size()
            ? own.copy(QRect(QPoint(0, 0), view.size()))
            : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
    const QRect compared = shown == picture.size() ? view : QRect(view.topLeft() + QPoint(2, 2), shown);
    QCOMPARE(drawn.copy(compared), expected);
    QCOMPARE(drawn.pixelColor(view.topLeft()), QColor(DisplayArea::SunkenEdge::OuterTopLeft));
    QCOMPARE(drawn.pixelColor(view.bottomRight() - QPoint(0, 1)),
             QColor(DisplayArea::SunkenEdge::OuterBottomRight));
}

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
