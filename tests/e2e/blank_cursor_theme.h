#pragma once

#include <QString>

// Weston composites the pointer into the pixels it puts on the screen, where it would hide a
// piece of the picture under it. A program given this theme (XCURSOR_PATH = dir,
// XCURSOR_THEME = BlankCursorTheme) shows a pointer that is fully transparent. The theme is
// named as the one Qt falls back to, so that it serves even where Qt ignores XCURSOR_THEME.
inline const QString BlankCursorTheme = QStringLiteral("default");

// Writes the theme into dir; false if it cannot.
bool writeBlankCursorTheme(const QString& dir);
