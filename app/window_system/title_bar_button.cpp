#include "title_bar_button.h"

#include "title_bar_palette.h"

#include <QPainter>

namespace {
constexpr qreal GlyphSize = 10;
constexpr qreal GlyphPen = 1.25;
constexpr qreal BackdropRadius = 3;
} // namespace

TitleBarButton::TitleBarButton(Glyph glyph, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph) {
    // The keyboard belongs to the display area alone.
    setFocusPolicy(Qt::NoFocus);
    setObjectName(glyph == Glyph::Close ? QStringLiteral("close") : QStringLiteral("minimize"));
    setAccessibleName(glyph == Glyph::Close ? tr("Close") : tr("Minimize"));
}

void TitleBarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool close = glyph_ == Glyph::Close;
    const bool pressed = isDown();
    const bool hovered = underMouse() || pressed;
    if (hovered) {
        const QColor backdrop =
            close ? (pressed ? TitleBarPalette::ClosePressed : TitleBarPalette::CloseHovered)
                  : (pressed ? TitleBarPalette::ButtonPressed : TitleBarPalette::ButtonHovered);
        painter.setPen(Qt::NoPen);
        painter.setBrush(backdrop);
        painter.drawRoundedRect(QRectF(rect()), BackdropRadius, BackdropRadius);
    }

    QColor ink = isActiveWindow() ? TitleBarPalette::GlyphActive : TitleBarPalette::Inactive;
    if (close && hovered)
        ink = Qt::white;
    painter.setPen(QPen(ink, GlyphPen, Qt::SolidLine, Qt::RoundCap));
    const QRectF glyph(QPointF(0, 0), QSizeF(GlyphSize, GlyphSize));
    const QRectF at = glyph.translated(QRectF(rect()).center() - glyph.center());
    if (close) {
        painter.drawLine(at.topLeft(), at.bottomRight());
        painter.drawLine(at.bottomLeft(), at.topRight());
    } else {
        painter.drawLine(QPointF(at.left(), at.bottom() - GlyphPen),
                         QPointF(at.right(), at.bottom() - GlyphPen));
    }
}

void TitleBarButton::enterEvent(QEnterEvent* event) {
    update();
    QAbstractButton::enterEvent(event);
}

void TitleBarButton::leaveEvent(QEvent* event) {
    update();
    QAbstractButton::leaveEvent(event);
}
