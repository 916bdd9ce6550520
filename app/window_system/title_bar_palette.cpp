#include "title_bar_palette.h"

namespace {

// Ink at `alpha` of its full strength, the way the desktop's style sheet thins it.
QColor inkAt(QColor ink, qreal alpha) {
    ink.setAlphaF(static_cast<float>(ink.alphaF() * alpha));
    return ink;
}

const QColor LightInk = inkAt(Qt::black, 0.8);
const QColor DarkInk = Qt::white;

} // namespace

const TitleBarPalette& TitleBarPalette::light() {
    static const TitleBarPalette palette{
        .bar = QColor(235, 235, 235),
        .barInactive = QColor(250, 250, 250),
        .separator = QColor(203, 203, 203),
        .ink = LightInk,
        .button = inkAt(LightInk, 0.1),
        .buttonHovered = inkAt(LightInk, 0.15),
        .buttonPressed = inkAt(LightInk, 0.3),
    };
    return palette;
}

const TitleBarPalette& TitleBarPalette::dark() {
    static const TitleBarPalette palette{
        .bar = QColor(48, 48, 48),
        .barInactive = QColor(36, 36, 36),
        .separator = QColor(29, 29, 29),
        .ink = DarkInk,
        .button = inkAt(DarkInk, 0.1),
        .buttonHovered = inkAt(DarkInk, 0.15),
        .buttonPressed = inkAt(DarkInk, 0.3),
    };
    return palette;
}
