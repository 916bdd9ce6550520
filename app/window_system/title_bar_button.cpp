#include "title_bar_button.h"

#include <QPainter>

namespace {
constexpr qreal GlyphSize = 10;
constexpr qreal GlyphPen = 1.25;
constexpr qreal BackdropRadius = 3;
const QColor GlyphActive{0x2b, 0x2f, 0x35};
const QColor GlyphInactive{0x8e, 0x93, 0x9a};
const QColor Hovered{0xd4, 0xd8, 0xde};
const QColor Pressed{0xbd, 0xc2, 0xca};
// Close is the one button that ends something: it warns in red before it is let go.
const QColor CloseHovered{0xd8, 0x3b, 0x3b};
const QColor ClosePressed{0xb0, 0x2a, 0x2a};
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
            close ? (pressed ? ClosePressed : CloseHovered) : (pressed ? Pressed : Hovered);
        painter.setPen(Qt::NoPen);
        painter.setBrush(backdrop);
        painter.drawRoundedRect(QRectF(rect()), BackdropRadius, BackdropRadius);
    }

    QColor ink = isActiveWindow() ? GlyphActive : GlyphInactive;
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
