#pragma once

#include <QString>

// Weston composites the pointer into the pixels it puts on the screen, where it would hide a
// piece of the picture under it. Clients given this theme (XCURSOR_PATH = dir,
// XCURSOR_THEME = BlankCursorTheme) show a pointer that is fully transparent: the program
// over its window, and weston's desktop over the panel until the program sets its own. The
// theme is named as the one clients fall back to, so that it serves even where one ignores
// XCURSOR_THEME.
inline const QString BlankCursorTheme = QStringLiteral("default");

// Writes the theme into dir; false if it cannot.
bool writeBlankCursorTheme(const QString& dir);
