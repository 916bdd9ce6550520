#include "loop_driver.h"
#include "title_bar_palette.h"
#include "wayland_window_frame.h"
#include "window_shadow.h"
#include "window_title_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// The desktop's header bar at scale 1, as measured beside a program of its own: 46 px and a
// 1-px separator; its window buttons 34 px squares, 6 px from the window's edge.
constexpr int BarHeight = 47;
constexpr int ButtonSize = 34;
constexpr int SideMargin = 6;
constexpr int TitlePx = 15;
constexpr int SmallestCaptionPx = 9;
// Between a group of buttons and the title, and around the title.
constexpr int TitleSpace = 6 + 12;

// A top-level window with the program's caption, holding nothing but a title bar.
struct BarWindow : QWidget {
    explicit BarWindow(int width) : bar(*this) {
        setWindowTitle(MainForm::Caption);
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

QAbstractButton* button(WindowTitleBar& bar, const char* name) {
    return bar.findChild<QAbstractButton*>(QLatin1String(name));
}

// The bar as it draws itself, on nothing: where it draws nothing, it is transparent.
QImage drawn(WindowTitleBar& bar) {
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The right-most column of the bar's caption area in which the caption left dark pixels.
int lastInkColumn(WindowTitleBar& bar) {
    const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int x = bar.width() - 1; x >= 0; --x)
        for (int y = 0; y < BarHeight - 1; ++y)
            if (qGray(image.pixel(x, y)) < 128 && !bar.childAt(x, y))
                return x;
    return -1;
}

// The extreme grey of the caption's ink: the darkest on a light bar, the lightest on a dark one.
int captionInk(const QImage& image, QRect caption, bool dark) {
    int ink = dark ? 0 : 255;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x)
            ink = dark ? std::max(ink, qGray(image.pixel(x, y)))
                       : std::min(ink, qGray(image.pixel(x, y)));
    return ink;
}

QString namesOf(const QList<QAbstractButton*>& buttons) {
    QStringList names;
    for (const QAbstractButton* b : buttons)
        names << QStringLiteral("%1@%2").arg(b->objectName()).arg(b->x());
    return names.join(QLatin1Char(' '));
}

bool near(QRgb pixel, int grey) {
    return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - grey) <= 2 &&
           std::abs(qGreen(pixel) - grey) <= 2 && std::abs(qBlue(pixel) - grey) <= 2;
}

QString describe(QRgb pixel) {
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(qRed(pixel))
        .arg(qGreen(pixel))
        .arg(qBlue(pixel))
        .arg(qAlpha(pixel));
}

} // namespace

using CloseAction = std::function<void(WaylandWindowFrame&)>;
Q_DECLARE_METATYPE(CloseAction)

class TitleBarTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheWholeCaption_data();
    void showsTheWholeCaption();
    void placesTheDesktopsButtons_data();
    void placesTheDesktopsButtons();
    void buttonsMinimizeAndClose();
    void drawsTheDesktopsLook_data();
    void drawsTheDesktopsLook();
    void frameHoldsTheProgramWindow();
    void frameFollowsWhoDrawsTheTitleBar_data();
    void frameFollowsWhoDrawsTheTitleBar();
    void closingTheFrameEndsTheProgram_data();
    void closingTheFrameEndsTheProgram();
};

void TitleBarTest::showsTheWholeCaption_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("the program's window") << 704;
    QTest::newRow("wide enough for the desktop's bold title") << 1600;
    QTest::newRow("too narrow even for the smallest size") << 300;
}

void TitleBarTest::showsTheWholeCaption() {
    QFETCH(int, width);
    BarWindow window(width);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowTitleBar& bar = window.bar;
    const QRect caption = bar.captionRect();
    // Clear of the close button at the right, and of the bar's edge at the left.
    QVERIFY2(caption.left() >= SideMargin + 12, qPrintable(QString::number(caption.left())));
    QVERIFY(caption.right() < button(bar, "close")->x() - TitleSpace);

    const QFont font = bar.captionFont();
    const int advance = QFontMetrics(font).horizontalAdvance(MainForm::Caption);
    QVERIFY2(
        advance <= caption.width(),
        qPrintable(QStringLiteral("%1 px of text in %2 px").arg(advance).arg(caption.width())));
    QVERIFY(font.pixelSize() >= SmallestCaptionPx && font.pixelSize() <= TitlePx);
    // Bold at the desktop's title size where the caption fits so; otherwise regular, at the
    // largest size that fits.
    QFont bold = font;
    bold.setPixelSize(TitlePx);
    bold.setBold(true);
    const int freeWidth = button(bar, "close")->x() - TitleSpace - (SideMargin + 12);
    const bool boldFits = QFontMetrics(bold).horizontalAdvance(MainForm::Caption) <= freeWidth;
    QCOMPARE(font.bold(), boldFits);
    if (boldFits)
        QCOMPARE(font.pixelSize(), TitlePx);
    if (!font.bold() && font.pixelSize() < TitlePx && font.stretch() == QFont::AnyStretch) {
        QFont larger = font;
        larger.setPixelSize(font.pixelSize() + 1);
        QVERIFY(QFontMetrics(larger).horizontalAdvance(MainForm::Caption) > freeWidth);
    }
    // Centred on the bar where it fits there, as the desktop centres its titles.
    if (boldFits)
        QVERIFY(std::abs(caption.center().x() - width / 2) <= 1);

    // Drawn up to its last letter ("ESC to Quit" included), and not beyond.
    const int ink = lastInkColumn(bar);
    QVERIFY2(
        ink > caption.left() + advance - 8 && ink <= caption.left() + advance + 1,
        qPrintable(
            QStringLiteral("ink ends at %1, text at %2").arg(ink).arg(caption.left() + advance)));
}

void TitleBarTest::placesTheDesktopsButtons_data() {
    QTest::addColumn<QString>("setting");
    // Each button's name and left edge in a 704-px bar, left to right.
    QTest::addColumn<QString>("buttons");
    const int right = 704 - SideMargin - ButtonSize;
    QTest::newRow("close alone, where the desktop does not say")
        << QString() << QStringLiteral("close@%1").arg(right);
    QTest::newRow("minimize and close at the right")
        << ":minimize,close"
        << QStringLiteral("minimize@%1 close@%2").arg(right - ButtonSize - 3).arg(right);
    QTest::newRow("close and minimize at the left")
        << "close,minimize:"
        << QStringLiteral("close@%1 minimize@%2").arg(SideMargin).arg(SideMargin + ButtonSize + 3);
    QTest::newRow("no close: the window keeps one all the same")
        << "minimize:" << QStringLiteral("minimize@%1 close@%2").arg(SideMargin).arg(right);
}

void TitleBarTest::placesTheDesktopsButtons() {
    QFETCH(QString, setting);
    QFETCH(QString, buttons);
    BarWindow window(704);
    if (!setting.isNull())
        window.bar.setButtonLayout(TitleBarButtonLayout::fromDesktopSetting(setting));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowTitleBar& bar = window.bar;
    QList<QAbstractButton*> found = bar.findChildren<QAbstractButton*>();
    std::sort(found.begin(), found.end(),
              [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
    QCOMPARE(namesOf(found), buttons);
    for (const QAbstractButton* b : found) {
        // Round, centred on the 46 px above the separator, and never in the keyboard's way.
        QCOMPARE(b->size(), QSize(ButtonSize, ButtonSize));
        QCOMPARE(b->y() + ButtonSize / 2, (BarHeight - 1) / 2);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    // The caption keeps clear of the buttons on both sides.
    for (const QAbstractButton* b : found)
        QVERIFY(
            !bar.captionRect().intersects(b->geometry().adjusted(-TitleSpace, 0, TitleSpace, 0)));
}

void TitleBarTest::buttonsMinimizeAndClose() {
    BarWindow window(704);
    window.bar.setButtonLayout(TitleBarButtonLayout::fromDesktopSetting(u":minimize,close"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowTitleBar& bar = window.bar;

    // A double-click on the bar maximizes nothing.
    QTest::mouseDClick(&bar, Qt::LeftButton, {}, bar.captionRect().center());
    QCoreApplication::processEvents();
    QCOMPARE(window.windowHandle()->windowStates(), Qt::WindowNoState);

    QTest::mouseClick(button(bar, "minimize"), Qt::LeftButton);
    QTRY_VERIFY(window.windowHandle()->windowStates() & Qt::WindowMinimized);
    QVERIFY(window.isVisible());

    QTest::mouseClick(button(bar, "close"), Qt::LeftButton);
    QCOMPARE(window.closeEvents, 1);
    QVERIFY(!window.isVisible());
}

void TitleBarTest::drawsTheDesktopsLook_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("active");
    // The greys of the desktop's header bar, measured: the bar, its separator, the close
    // button's circle, and the caption's ink.
    QTest::addColumn<int>("barGrey");
    QTest::addColumn<int>("separatorGrey");
    QTest::addColumn<int>("circleGrey");
    QTest::addColumn<int>("inkGrey");
    QTest::newRow("light") << false << true << 235 << 203 << 217 << 47;
    QTest::newRow("light, inactive") << false << false << 250 << 203 << 240 << 150;
    QTest::newRow("dark") << true << true << 48 << 29 << 68 << 255;
    QTest::newRow("dark, inactive") << true << false << 36 << 29 << 47 << 146;
}

void TitleBarTest::drawsTheDesktopsLook() {
    QFETCH(bool, dark);
    QFETCH(bool, active);
    QFETCH(int, barGrey);
    QFETCH(int, separatorGrey);
    QFETCH(int, circleGrey);
    QFETCH(int, inkGrey);
    // Wide enough for the caption in regular weight at a size whose stems are whole pixels.
    BarWindow window(1600);
    window.bar.setLook(dark ? TitleBarPalette::dark() : TitleBarPalette::light());
    if (active) {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    } else {
        window.bar.show();
    }
    WindowTitleBar& bar = window.bar;
    const QImage image = drawn(bar);
    const int middle = (BarHeight - 1) / 2;

    // The bar: flat, 46 px and the separator, with nothing around it.
    const int clear = WindowTitleBar::CornerRadius + 2;
    for (int y = 0; y < BarHeight - 1; ++y)
        QVERIFY2(
            near(image.pixel(clear, y), barGrey),
            qPrintable(QStringLiteral("row %1: %2").arg(y).arg(describe(image.pixel(clear, y)))));
    QVERIFY2(near(image.pixel(clear, BarHeight - 1), separatorGrey),
             qPrintable(describe(image.pixel(clear, BarHeight - 1))));
    QCOMPARE(image.height(), BarHeight);
    // Its top corners rounded by about 12 px: the corner pixels are the desktop's, the bar is
    // whole from there on.
    for (int x : {0, bar.width() - 1}) {
        QCOMPARE(qAlpha(image.pixel(x, 0)), 0);
        QVERIFY(qAlpha(image.pixel(x, 2)) < 128);
        QVERIFY(near(image.pixel(x, WindowTitleBar::CornerRadius), barGrey));
    }
    QVERIFY(near(image.pixel(WindowTitleBar::CornerRadius, 0), barGrey));

    // The close button: a 24-px circle around its glyph, and the bar around the circle.
    const QPoint close = button(bar, "close")->geometry().center() + QPoint(1, 1);
    QCOMPARE(close.y(), middle);
    QVERIFY2(near(image.pixel(close + QPoint(8, 0)), circleGrey),
             qPrintable(describe(image.pixel(close + QPoint(8, 0)))));
    QVERIFY(near(image.pixel(close + QPoint(0, -10)), circleGrey));
    QVERIFY(near(image.pixel(close + QPoint(13, 0)), barGrey));
    QVERIFY(near(image.pixel(close + QPoint(0, 13)), barGrey));
    // Its glyph in the caption's ink.
    QVERIFY(std::abs(qGray(image.pixel(close)) - qGray(image.pixel(close + QPoint(8, 0)))) > 60);

    const int ink = captionInk(image, bar.captionRect(), dark);
    QVERIFY2(std::abs(ink - inkGrey) <= 3, qPrintable(QString::number(ink)));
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
    frame.keepShadowOutOfWindow();
    // The window, as the compositor counts it, lies inside the shadow: the title bar, and the
    // form below it.
    const QMargins shadow = WindowShadow::margins();
    const QRect window(QPoint(shadow.left(), shadow.top()), QSize(704, BarHeight + 493));
    QCOMPARE(frame.windowRect(), window);
    QCOMPARE(frame.windowSize(), window.size());
    QCOMPARE(frame.titleBar().geometry(), QRect(window.topLeft(), QSize(704, BarHeight)));
    QCOMPARE(form.geometry(), QRect(window.topLeft() + QPoint(0, BarHeight), QSize(704, 493)));
    QCOMPARE(frame.size(), window.size().grownBy(shadow));
    // The compositor, not Qt, holds the frame to that size (wayland_size_hints.h): Qt takes any
    // size the compositor imposes.
    QCOMPARE(frame.sizeHint(), frame.size());
    QCOMPARE(frame.minimumSize(), QSize(0, 0));
    QCOMPARE(frame.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(form.windowHandle(), nullptr);

    // The shadow: darkest beside the window, lighter further out, and stronger below the window
    // than above it; nothing at all at the frame's corners. The bar's rounded corners show it.
    const QImage drawn = frame.grab().toImage();
    const auto shade = [&](QPoint at) { return qAlpha(drawn.pixel(at)); };
    const int middle = window.center().y();
    QVERIFY2(shade({window.right() + 1, middle}) > 40,
             qPrintable(QString::number(shade({window.right() + 1, middle}))));
    QVERIFY(shade({window.right() + 1, middle}) > shade({window.right() + 16, middle}));
    QVERIFY(shade({window.right() + 16, middle}) > shade({window.right() + 40, middle}));
    QCOMPARE(shade({window.right() + 46, middle}), 0);
    QCOMPARE(shade({window.left() - 1, middle}), shade({window.right() + 1, middle}));
    QVERIFY(shade({window.center().x(), window.bottom() + 8}) >
            shade({window.center().x(), window.top() - 8}));
    QCOMPARE(shade({0, 0}), 0);
    QVERIFY(shade(window.topLeft()) < 128);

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
    // The size the compositor is told right after, and the frame's own, shadow included: the
    // client's 493 rows take 3 more below them to make the window whole device pixels at 1.25,
    // 1.5 and 1.75.
    const QSize window = ownTitleBar ? QSize(704, BarHeight + 493) : QSize(704, 496);
    const QMargins shadow = ownTitleBar ? WindowShadow::margins() : QMargins();
    const QSize own = window.grownBy(shadow);
    QCOMPARE(frame.windowSize(), window);
    QCOMPARE(frame.sizeHint(), own);
    QCOMPARE(frame.titleBar().isVisible(), ownTitleBar);
    const QSize size = imposed.isValid() ? imposed : own;
    QTRY_COMPARE(frame.size(), size);
    if (!imposed.isValid()) {
        // The compositor's configure that brings the change may carry the window's size from
        // before it.
        frame.resize(ownTitleBar ? QSize(704, 496) : QSize(704, BarHeight + 493));
        QCoreApplication::processEvents();
        QCOMPARE(frame.size(), own);
    }
    // The form takes all that the title bar and the shadow leave but the rows below it at the
    // window's own size, or the whole frame.
    const QMargins around = shadow + QMargins(0, ownTitleBar ? BarHeight : 0, 0,
                                              !ownTitleBar && !imposed.isValid() ? 3 : 0);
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
