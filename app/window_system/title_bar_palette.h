#pragma once

#include <QColor>

// The colours of the program's own title bar and its buttons, active and inactive.
namespace TitleBarPalette {
inline const QColor BarActiveTop{0xf7, 0xf8, 0xfa};
inline const QColor BarActiveBottom{0xe1, 0xe5, 0xea};
inline const QColor BarInactive{0xee, 0xf0, 0xf2};
inline const QColor Separator{0xbc, 0xc1, 0xc8};
inline const QColor CaptionActive{0x1d, 0x20, 0x24};
inline const QColor GlyphActive{0x2b, 0x2f, 0x35};
// The caption and the glyphs of a window that is not the active one.
inline const QColor Inactive{0x8e, 0x93, 0x9a};
inline const QColor ButtonHovered{0xd4, 0xd8, 0xde};
inline const QColor ButtonPressed{0xbd, 0xc2, 0xca};
// Close is the one button that ends something: it warns in red before it is let go.
inline const QColor CloseHovered{0xd8, 0x3b, 0x3b};
inline const QColor ClosePressed{0xb0, 0x2a, 0x2a};
} // namespace TitleBarPalette
