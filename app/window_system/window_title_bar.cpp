#include "window_title_bar.h"

#include "qt_platform.h"
#include "title_bar_button.h"
#include "title_bar_palette.h"

#include <QEvent>
#include <QIcon>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {
constexpr int BarHeight = 28;
constexpr int IconSize = 16;
constexpr int IconLeft = 7;
constexpr int CaptionGap = 7;
constexpr QSize ButtonSize{30, 22};
constexpr int ButtonMargin = 3;
constexpr int ButtonGap = 2;
constexpr int LargestCaptionPx = 13;
constexpr int SmallestCaptionPx = 9;

constexpr qreal InactiveIconOpacity = 0.55;

// The font in which all of `caption` fits into `width` pixels: `font` at the largest pixel size
// at which it fits, or, for a width that not even the smallest size fits, at the smallest size
// narrowed until it does: the caption is shown whole, never cut off.
QFont fittedCaptionFont(QFont font, const QString& caption, int width) {
    for (int size = LargestCaptionPx; size >= SmallestCaptionPx; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(caption) <= width)
            return font;
    }
    // A bar not laid out yet has no width to fit.
    if (width <= 0)
        return font;
    // Glyph widths round to whole pixels, so the proportional stretch may still be too wide.
    int stretch = std::max(1, width * 100 / QFontMetrics(font).horizontalAdvance(caption));
    font.setStretch(stretch);
    while (stretch > 1 && QFontMetrics(font).horizontalAdvance(caption) > width)
        font.setStretch(--stretch);
    return font;
}

} // namespace

WindowTitleBar::WindowTitleBar(QWidget& window)
    : QWidget(&window), window_(window),
      minimize_(new TitleBarButton(TitleBarButton::Glyph::Minimize, this)),
      close_(new TitleBarButton(TitleBarButton::Glyph::Close, this)) {
    setFixedHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    // The compositor's minimized state, and the same close as the compositor's own.
    connect(minimize_, &QAbstractButton::clicked, this,
            [this] { window_.windowHandle()->showMinimized(); });
    connect(close_, &QAbstractButton::clicked, this, [this] { window_.close(); });
    window.installEventFilter(this);
}

QSize WindowTitleBar::sizeHint() const {
    return minimumSizeHint();
}

QSize WindowTitleBar::minimumSizeHint() const {
    return {IconLeft + IconSize + 2 * CaptionGap + 2 * ButtonSize.width() + ButtonGap +
                ButtonMargin,
            BarHeight};
}

QRect WindowTitleBar::captionRect() const {
    const int left = IconLeft + IconSize + CaptionGap;
    return QRect(left, 0, minimize_->x() - CaptionGap - left, BarHeight);
}

bool WindowTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowTitleChange)
        fitCaption();
    if (watched == &window_ && event->type() == QEvent::WindowIconChange)
        update();
    return false;
}

bool WindowTitleBar::event(QEvent* event) {
    // The window passes the compositor's activation on to its children.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

void WindowTitleBar::resizeEvent(QResizeEvent*) {
    const int top = (BarHeight - ButtonSize.height()) / 2;
    close_->setGeometry(
        QRect(QPoint(width() - ButtonMargin - ButtonSize.width(), top), ButtonSize));
    minimize_->setGeometry(
        QRect(QPoint(close_->x() - ButtonGap - ButtonSize.width(), top), ButtonSize));
    fitCaption();
}

void WindowTitleBar::fitCaption() {
    captionFont_ = fittedCaptionFont(font(), window_.windowTitle(), captionRect().width());
    update();
}

void WindowTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool active = isActiveWindow();
    if (active) {
        QLinearGradient shade(0, 0, 0, BarHeight);
        shade.setColorAt(0, TitleBarPalette::BarActiveTop);
        shade.setColorAt(1, TitleBarPalette::BarActiveBottom);
        painter.fillRect(rect(), shade);
    } else {
        painter.fillRect(rect(), TitleBarPalette::BarInactive);
    }
    // Filled rather than stroked: a whole row of device pixels at any scale of the screen.
    painter.fillRect(QRect(0, BarHeight - 1, width(), 1), TitleBarPalette::Separator);

    if (!active)
        painter.setOpacity(InactiveIconOpacity);
    const QRect icon(IconLeft, (BarHeight - IconSize) / 2, IconSize, IconSize);
    window_.windowIcon().paint(&painter, icon);
    painter.setOpacity(1);

    // The title's runs of spaces are its own: drawn as they are, never trimmed or elided.
    painter.setFont(captionFont_);
    painter.setPen(active ? TitleBarPalette::CaptionActive : TitleBarPalette::Inactive);
    painter.drawText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     window_.windowTitle());
}

void WindowTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    QWindow* window = window_.windowHandle();
    // The compositor takes the pointer for the move and keeps the button's release to itself.
    // Qt would go on thinking the button held, and hand every later move of the pointer to the
    // bar it was pressed on, none to the picture; it is told of the release here instead.
    if (window->startSystemMove())
        tellLeftButtonReleased(*window, event->scenePosition(), event->globalPosition());
}
