#pragma once

#include <QColor>

// The colours of the program's own title bar, those of the desktop's header bar in its light
// and its dark style. Ink (the caption, the glyphs and the buttons' circles) is translucent, as
// the desktop's is: black or white over whatever bar colour lies beneath.
struct TitleBarPalette {
    QColor bar;
    // The bar of a window that is not the active one; its ink is drawn at half its opacity.
    QColor barInactive;
    // The bar's bottom row, between it and the window's content.
    QColor separator;
    QColor ink;
    QColor button;
    QColor buttonHovered;
    QColor buttonPressed;

    static const TitleBarPalette& light();
    static const TitleBarPalette& dark();
};

// The opacity of the ink of a window that is not the active one.
inline constexpr qreal InactiveInkOpacity = 0.5;
