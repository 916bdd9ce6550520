/*
 * Paints a window button itself: a circle whose colour follows press and hover, with a cross or a
 * bar on it, all faded while the window is inactive. A palette set through setLook shows at the
 * next repaint, which setLook asks for.
 */
#include "title_bar_button.h"

#include <QPainter>

namespace {
// The desktop's window button: a 34-px square around a 24-px circle around a 16-px symbol.
constexpr QSize ButtonSize{34, 34};
constexpr qreal CircleDiameter = 24;
constexpr qreal GlyphSize = 8;
constexpr qreal GlyphPen = 2;
} // namespace

TitleBarButton::TitleBarButton(WindowButton role, QWidget* parent)
    : QAbstractButton(parent), role_(role) {
    // The keyboard belongs to the display area alone.
    setFocusPolicy(Qt::NoFocus);
    // Only Close is told apart; any other role is named and drawn as minimize.
    const bool close = role == WindowButton::Close;
    setObjectName(close ? QStringLiteral("close") : QStringLiteral("minimize"));
    setAccessibleName(close ? tr("Close") : tr("Minimize"));
}

void TitleBarButton::setLook(const TitleBarPalette& palette) {
    // Only the address is kept: light() and dark() hand out statics that last the whole program.
    palette_ = &palette;
    update();
}

QSize TitleBarButton::sizeHint() const {
    return ButtonSize;
}

void TitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isActiveWindow())
        painter.setOpacity(InactiveInkOpacity);
    // Pressed wins over hovered, which wins over the resting colour.
    const QColor circle = isDown()       ? palette_->buttonPressed
                          : underMouse() ? palette_->buttonHovered
                                         : palette_->button;
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(centre, CircleDiameter / 2, CircleDiameter / 2);

    painter.setPen(QPen(palette_->ink, GlyphPen, Qt::SolidLine, Qt::FlatCap));
    const QRectF glyph(centre - QPointF(GlyphSize, GlyphSize) / 2, QSizeF(GlyphSize, GlyphSize));
    if (role_ == WindowButton::Close) {
        painter.drawLine(glyph.topLeft(), glyph.bottomRight());
        painter.drawLine(glyph.bottomLeft(), glyph.topRight());
    } else {
        // Raising the line by half the pen keeps its whole stroke on or above the glyph's bottom
        // edge.
        const qreal y = glyph.bottom() - GlyphPen / 2;
        painter.drawLine(QPointF(glyph.left(), y), QPointF(glyph.right(), y));
    }
}

void TitleBarButton::enterEvent(QEnterEvent* event) {
    // Repainting here and on leave lets the circle take or drop its hovered colour.
    update();
    QAbstractButton::enterEvent(event);
}

void TitleBarButton::leaveEvent(QEvent* event) {
    update();
    QAbstractButton::leaveEvent(event);
}
