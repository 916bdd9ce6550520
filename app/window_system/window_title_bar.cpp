#include "window_title_bar.h"

#include "qt_platform.h"
#include "title_bar_button.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>

namespace {
// The desktop's header bar at scale 1: 46 px, and a 1-px separator below.
constexpr int BarHeight = 47;
constexpr int SeparatorHeight = 1;
// Around the bar's contents (the desktop's 7 px, less the 1 px by which its header bar reaches
// past each side of the window), between its groups of buttons and the title, and between the
// buttons of a group.
constexpr int SideMargin = 6;
constexpr int GroupSpacing = 6;
constexpr int ButtonSpacing = 3;
constexpr int CaptionPadding = 12;

// The desktop's title: its interface font (Cantarell up to GNOME 47, Adwaita Sans from 48) at
// 11 points, 15 px at 96 dpi, in bold; the program's own font where neither is installed.
const QStringList DesktopFontFamilies{QStringLiteral("Adwaita Sans"), QStringLiteral("Cantarell")};
constexpr int TitlePx = 15;
constexpr int SmallestCaptionPx = 9;

bool fits(const QFont& font, const QString& caption, int width) {
    return QFontMetrics(font).horizontalAdvance(caption) <= width;
}

// The font in which all of `caption` fits into `width` pixels. The desktop's title font where
// the caption fits in it. Otherwise regular weight, at the title's size or, where even that is
// too wide, at the largest smaller size that fits: bold letters take about a tenth more room,
// and the same caption in regular weight is drawn larger, and reads better, than in bold. For a
// width that not even the smallest size fits, that size narrowed until it does: the caption is
// shown whole, never cut off, and its runs of spaces are its own.
QFont fittedCaptionFont(QFont font, const QString& caption, int width) {
    font.setFamilies(DesktopFontFamilies + QStringList{font.family()});
    font.setPixelSize(TitlePx);
    font.setBold(true);
    if (fits(font, caption, width))
        return font;
    font.setBold(false);
    for (int size = TitlePx; size >= SmallestCaptionPx; --size) {
        font.setPixelSize(size);
        if (fits(font, caption, width))
            return font;
    }
    // A bar not laid out yet has no width to fit.
    if (width <= 0)
        return font;
    // Glyph widths round to whole pixels, so the proportional stretch may still be too wide.
    int stretch = std::max(1, width * 100 / QFontMetrics(font).horizontalAdvance(caption));
    font.setStretch(stretch);
    while (stretch > 1 && !fits(font, caption, width))
        font.setStretch(--stretch);
    return font;
}

// The width a group of buttons takes, with the spacing between it and the title.
int groupWidth(const QList<TitleBarButton*>& buttons) {
    if (buttons.isEmpty())
        return 0;
    int width = GroupSpacing + ButtonSpacing * static_cast<int>(buttons.size() - 1);
    for (const TitleBarButton* button : buttons)
        width += button->sizeHint().width();
    return width;
}

} // namespace

WindowTitleBar::WindowTitleBar(QWidget& window) : QWidget(&window), window_(window) {
    setFixedHeight(BarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setButtonLayout(TitleBarButtonLayout::closeAlone());
    window.installEventFilter(this);
}

void WindowTitleBar::setLook(const TitleBarPalette& palette) {
    palette_ = &palette;
    for (TitleBarButton* button : findChildren<TitleBarButton*>())
        button->setLook(palette);
    update();
}

void WindowTitleBar::setButtonLayout(const TitleBarButtonLayout& layout) {
    if (layout == buttonLayout_)
        return;
    buttonLayout_ = layout;
    qDeleteAll(leftButtons_ + rightButtons_);
    const auto make = [this](const QList<WindowButton>& roles) {
        QList<TitleBarButton*> buttons;
        for (WindowButton role : roles) {
            auto* button = new TitleBarButton(role, this);
            button->setLook(*palette_);
            // The compositor's minimized state, and the same close as the compositor's own.
            if (role == WindowButton::Close)
                connect(button, &QAbstractButton::clicked, this, [this] { window_.close(); });
            else
                connect(button, &QAbstractButton::clicked, this,
                        [this] { window_.windowHandle()->showMinimized(); });
            button->show();
            buttons << button;
        }
        return buttons;
    };
    leftButtons_ = make(layout.left);
    rightButtons_ = make(layout.right);
    placeButtons();
}

QSize WindowTitleBar::sizeHint() const {
    return minimumSizeHint();
}

QSize WindowTitleBar::minimumSizeHint() const {
    return {2 * SideMargin + groupWidth(leftButtons_) + groupWidth(rightButtons_) +
                2 * CaptionPadding,
            BarHeight};
}

bool WindowTitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::WindowTitleChange)
        fitCaption();
    return false;
}

bool WindowTitleBar::event(QEvent* event) {
    // The window passes the compositor's activation on to its children.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

void WindowTitleBar::resizeEvent(QResizeEvent*) {
    placeButtons();
}

void WindowTitleBar::placeButtons() {
    const int contentHeight = BarHeight - SeparatorHeight;
    int x = SideMargin;
    for (TitleBarButton* button : leftButtons_) {
        const QSize size = button->sizeHint();
        button->setGeometry(QRect(QPoint(x, (contentHeight - size.height()) / 2), size));
        x += size.width() + ButtonSpacing;
    }
    x = width() - SideMargin;
    for (auto button = rightButtons_.rbegin(); button != rightButtons_.rend(); ++button) {
        const QSize size = (*button)->sizeHint();
        x -= size.width();
        (*button)->setGeometry(QRect(QPoint(x, (contentHeight - size.height()) / 2), size));
        x -= ButtonSpacing;
    }
    fitCaption();
}

void WindowTitleBar::fitCaption() {
    const int left = SideMargin + groupWidth(leftButtons_) + CaptionPadding;
    const int right = width() - SideMargin - groupWidth(rightButtons_) - CaptionPadding;
    const QString caption = window_.windowTitle();
    captionFont_ = fittedCaptionFont(font(), caption, right - left);
    const int advance = QFontMetrics(captionFont_).horizontalAdvance(caption);
    const int centred = (width() - advance) / 2;
    const int x = std::max(left, std::min(centred, right - advance));
    captionRect_ = QRect(x, 0, advance, BarHeight - SeparatorHeight);
    update();
}

void WindowTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = isActiveWindow();
    // Square at the bottom, where the window's content meets the bar.
    QPainterPath bar;
    bar.setFillRule(Qt::WindingFill);
    bar.addRoundedRect(QRectF(0, 0, width(), 2 * CornerRadius), CornerRadius, CornerRadius);
    bar.addRect(QRectF(0, CornerRadius, width(), height() - CornerRadius));
    painter.fillPath(bar.simplified(), active ? palette_->bar : palette_->barInactive);
    // Filled rather than stroked: a whole row of device pixels at any scale of the screen.
    painter.fillRect(QRect(0, height() - SeparatorHeight, width(), SeparatorHeight),
                     palette_->separator);

    // The title's runs of spaces are its own: drawn as they are, never trimmed or elided.
    if (!active)
        painter.setOpacity(InactiveInkOpacity);
    painter.setFont(captionFont_);
    painter.setPen(palette_->ink);
    painter.drawText(captionRect_, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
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
