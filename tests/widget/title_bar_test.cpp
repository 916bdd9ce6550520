#include "loop_driver.h"
#include "wayland_window_frame.h"
#include "window_title_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

constexpr int SmallestCaptionPx = 9;
constexpr int LargestCaptionPx = 13;

// A top-level window with the program's caption and icon, holding nothing but a title bar.
struct BarWindow : QWidget {
    explicit BarWindow(int width) : bar(*this) {
        setWindowTitle(MainForm::Caption);
        setWindowIcon(QIcon(QStringLiteral(":/icon/16.png")));
        bar.setGeometry(0, 0, width, bar.sizeHint().height());
        resize(bar.size());
    }
    void closeEvent(QCloseEvent* event) override {
        ++closeEvents;
        QWidget::closeEvent(event);
    }
    WindowTitleBar bar;
    int closeEvents = 0;
};

QAbstractButton& button(WindowTitleBar& bar, const char* name) {
    auto* found = bar.findChild<QAbstractButton*>(QLatin1String(name));
    Q_ASSERT(found);
    return *found;
}

// The right-most column of the bar's caption area in which the caption left dark pixels.
int lastInkColumn(WindowTitleBar& bar) {
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect caption = bar.captionRect();
    for (int x = caption.right(); x >= caption.left(); --x)
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                return x;
    return -1;
}

} // namespace

using CloseAction = std::function<void(WaylandWindowFrame&)>;
Q_DECLARE_METATYPE(CloseAction)

class TitleBarTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheWholeCaption_data();
    void showsTheWholeCaption();
    void offersMinimizeAndCloseOnly();
    void frameHoldsTheProgramWindow();
    void frameFollowsWhoDrawsTheTitleBar_data();
    void frameFollowsWhoDrawsTheTitleBar();
    void closingTheFrameEndsTheProgram_data();
    void closingTheFrameEndsTheProgram();
};

void TitleBarTest::showsTheWholeCaption_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("the program's window") << 704;
    QTest::newRow("wide enough for the largest size") << 1600;
    QTest::newRow("too narrow even for the smallest size") << 300;
}

void TitleBarTest::showsTheWholeCaption() {
    QFETCH(int, width);
    BarWindow window(width);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowTitleBar& bar = window.bar;
    const QRect caption = bar.captionRect();
    QVERIFY(caption.left() >= 16);
    QVERIFY(caption.right() < button(bar, "minimize").x());

    const QFont font = bar.captionFont();
    const int advance = QFontMetrics(font).horizontalAdvance(MainForm::Caption);
    QVERIFY2(
        advance <= caption.width(),
        qPrintable(QStringLiteral("%1 px of text in %2 px").arg(advance).arg(caption.width())));
    QVERIFY(font.pixelSize() >= SmallestCaptionPx && font.pixelSize() <= LargestCaptionPx);
    if (font.pixelSize() < LargestCaptionPx && font.stretch() == QFont::AnyStretch) {
        QFont larger = font;
        larger.setPixelSize(font.pixelSize() + 1);
        QVERIFY(QFontMetrics(larger).horizontalAdvance(MainForm::Caption) > caption.width());
    }

    // Drawn up to its last letter ("ESC to Quit" included), and not beyond.
    const int ink = lastInkColumn(bar);
    QVERIFY2(
        ink > caption.left() + advance - 8 && ink <= caption.left() + advance + 1,
        qPrintable(
            QStringLiteral("ink ends at %1, text at %2").arg(ink).arg(caption.left() + advance)));
}

void TitleBarTest::offersMinimizeAndCloseOnly() {
    BarWindow window(704);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowTitleBar& bar = window.bar;
    QStringList buttons;
    for (const QAbstractButton* b : bar.findChildren<QAbstractButton*>()) {
        buttons << b->objectName();
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(buttons, QStringList({"minimize", "close"}));

    // A double-click on the bar maximizes nothing.
    QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.captionRect().center());
    QCoreApplication::processEvents();
    QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowNoState);

    QTest::mouseClick(&button(bar, "minimize"), Qt::LeftButton);
    QTRY_VERIFY(window.windowHandle()->windowStates() & Qt::WindowMinimized);
    QVERIFY(window.isVisible());

    QTest::mouseClick(&button(bar, "close"), Qt::LeftButton);
    QCOMPARE(window.closeEvents, 1);
    QVERIFY(!window.isVisible());
}

void TitleBarTest::frameHoldsTheProgramWindow() {
    LoopDriver driver(WindowSystem::Wayland);
    WaylandWindowFrame& frame = *driver.window.waylandFrame();
    MainForm& form = driver.form;
    QCOMPARE(&driver.window.topLevel(), &frame);
    driver.passLimit = 2;

    QVERIFY(frame.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(frame.windowTitle(), MainForm::Caption);
    QCOMPARE(frame.windowIcon().cacheKey(), form.windowIcon().cacheKey());
    // The form is drawn into the frame's window, and has none of its own.
    QVERIFY(!form.testAttribute(Qt::WA_NativeWindow));

    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const int barHeight = frame.titleBar().height();
    QCOMPARE(frame.titleBar().geometry(), QRect(1, 1, 704, barHeight));
    QCOMPARE(form.geometry(), QRect(1, 1 + barHeight, 704, 493));
    QCOMPARE(frame.size(), QSize(706, 495 + barHeight));
    // The compositor, not Qt, holds the frame to that size (wayland_size_hints.h): Qt takes any
    // size the compositor imposes.
    QCOMPARE(frame.sizeHint(), frame.size());
    QCOMPARE(frame.minimumSize(), QSize(0, 0));
    QCOMPARE(frame.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(form.windowHandle(), nullptr);

    // The frame's activation starts the form's set-up, with the display area in focus.
    driver.exec();
    QCOMPARE(driver.exitStatus, 0);
    QCOMPARE(driver.focusAtFirstTurn, &form.picture1());
    QCOMPARE(driver.shown, QList<int>({1, 2}));
}

void TitleBarTest::frameFollowsWhoDrawsTheTitleBar_data() {
    QTest::addColumn<bool>("ownTitleBar");
    QTest::addColumn<QSize>("imposed");
    QTest::newRow("the compositor's") << false << QSize();
    QTest::newRow("the program's again") << true << QSize();
    QTest::newRow("the compositor's, at a size it imposed") << false << QSize(900, 700);
}

void TitleBarTest::frameFollowsWhoDrawsTheTitleBar() {
    QFETCH(bool, ownTitleBar);
    QFETCH(QSize, imposed);
    LoopDriver driver(WindowSystem::Wayland);
    WaylandWindowFrame& frame = *driver.window.waylandFrame();
    frame.setAttribute(Qt::WA_ShowWithoutActivating);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    if (imposed.isValid()) {
        frame.resize(imposed);
        QTRY_COMPARE(frame.size(), imposed);
    }

    frame.showOwnDecoration(false);
    if (ownTitleBar)
        frame.showOwnDecoration(true);
    // The size the compositor is told right after.
    const int barHeight = frame.titleBar().sizeHint().height();
    const QSize own = ownTitleBar ? QSize(706, 495 + barHeight) : QSize(704, 493);
    QCOMPARE(frame.sizeHint(), own);
    QCOMPARE(frame.titleBar().isVisible(), ownTitleBar);
    const QSize size = imposed.isValid() ? imposed : own;
    QTRY_COMPARE(frame.size(), size);
    if (!imposed.isValid()) {
        // The compositor's configure that brings the change may carry the size from before it.
        frame.resize(ownTitleBar ? QSize(704, 493) : QSize(706, 495 + barHeight));
        QCoreApplication::processEvents();
        QCOMPARE(frame.size(), own);
    }
    // The form takes all that the title bar and the outline leave, or the whole frame.
    const QMargins around = ownTitleBar ? QMargins(1, 1 + barHeight, 1, 1) : QMargins();
    QTRY_COMPARE(driver.form.geometry(), QRect(QPoint(), size).marginsRemoved(around));
}

void TitleBarTest::closingTheFrameEndsTheProgram_data() {
    QTest::addColumn<CloseAction>("close");
    QTest::newRow("close button") << CloseAction([](WaylandWindowFrame& frame) {
        QTest::mouseClick(frame.titleBar().findChild<QAbstractButton*>("close"), Qt::LeftButton);
    });
    QTest::newRow("the compositor's close") << CloseAction([](WaylandWindowFrame& frame) {
        QCloseEvent event;
        QCoreApplication::sendEvent(frame.windowHandle(), &event);
    });
}

void TitleBarTest::closingTheFrameEndsTheProgram() {
    QFETCH(CloseAction, close);
    LoopDriver driver(WindowSystem::Wayland);
    WaylandWindowFrame& frame = *driver.window.waylandFrame();
    frame.setAttribute(Qt::WA_ShowWithoutActivating);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));

    QTimer::singleShot(0, &frame, [&] { close(frame); });
    driver.exec();
    QCOMPARE(driver.exitStatus, 0);
    QVERIFY(!frame.isVisible());
}

QTEST_MAIN(TitleBarTest)
#include "title_bar_test.moc"
