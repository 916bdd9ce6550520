#include "title_bar_palette.h"

namespace {

// Ink at `alpha` of its full strength, the way the desktop's style sheet thins it.
QColor inkAt(QColor ink, qreal alpha) {
    ink.setAlphaF(static_cast<float>(ink.alphaF() * alpha));
    return ink;
}

// The buttons' circles are the ink, thinned: more as the pointer comes over them, and more again
// as they are pressed.
TitleBarPalette paletteOf(QColor bar, QColor barInactive, QColor separator, QColor ink) {
    return {bar, barInactive, separator, ink, inkAt(ink, 0.1), inkAt(ink, 0.15), inkAt(ink, 0.3)};
}

} // namespace

const TitleBarPalette& TitleBarPalette::light() {
    static const TitleBarPalette palette = paletteOf(QColor(235, 235, 235), QColor(250, 250, 250),
                                                     QColor(203, 203, 203), inkAt(Qt::black, 0.8));
    return palette;
}

const TitleBarPalette& TitleBarPalette::dark() {
    static const TitleBarPalette palette =
        paletteOf(QColor(48, 48, 48), QColor(36, 36, 36), QColor(29, 29, 29), Qt::white);
    return palette;
}
